#include "shell/session.h"

#include "db/database.h"

namespace kv {

const WubiTable& Session::wubi() const {
    if (!wubi_.isLoaded()) wubi_.load(*conn_);
    return wubi_;
}

void Session::reloadSettings() { settings_.reload(*conn_); }

void Session::reloadRights() {
    login_.userRights = conn_->scalarText(QStringLiteral("SELECT kv_qx FROM vm64_users WHERE dlxm=:n ORDER BY id LIMIT 1"),
                                          {{QStringLiteral("n"), login_.currentUser}});
}

}  // namespace kv

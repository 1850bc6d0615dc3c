/*
 * Fills the session's cached tables from conn_; after repoint() the settings keep their old values
 * until reloadSettings() runs.
 */
#include "shell/session.h"

#include "db/database.h"

namespace kv {

const WubiTable& Session::wubi() const {
    if (!wubi_.isLoaded()) wubi_.load(*conn_);
    return wubi_;
}

void Session::reloadSettings() { settings_.reload(*conn_); }

}  // namespace kv

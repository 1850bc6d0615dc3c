/*
 * Writes log rows over the session's own connection, with the user and computer name taken from
 * its login state.
 */
#include "shell/actionlog.h"

#include "db/database.h"
#include "shell/session.h"
#include "text/formats.h"

namespace kv {

void writeLog(const Session& session, const QString& action) {
    // Read once, so rq and sj describe the same instant even when midnight falls between them.
    const QDateTime now = session.clock().now();
    session.conn().exec(
        QStringLiteral("INSERT INTO kv_xtgl_xtrz (yh, gnmk, rq, sj, jsj) VALUES (:yh, :gnmk, :rq, :sj, :jsj)"),
        {{QStringLiteral("yh"), session.login().currentUser},
         {QStringLiteral("gnmk"), action},
         {QStringLiteral("rq"), fmt::date(now.date())},
         {QStringLiteral("sj"), fmt::time(now.time())},
         {QStringLiteral("jsj"), session.login().computerName}});
}

}  // namespace kv

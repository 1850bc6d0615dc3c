/*
 * Carries out the steps around a login period on the session's current connection: log row,
 * settings, rights, tips flag and exit backup. startLoginPeriod() and changeUser() both finish
 * with refreshRights(), which finds the user by the name in the login state, so that name must be
 * set before either reads the rights.
 */
#include "shell/shellrules.h"

#include "db/database.h"
#include "db/dataplace.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"

namespace kv {

bool ShellRules::startLoginPeriod(Session& session, const QString& computerName) {
    LoginState& s = session.loginState();
    s.computerName = computerName;
    // One clock reading serves both the log row and loginDate, so a login around midnight cannot
    // give them different days.
    const QDateTime now = session.clock().now();
    writeLog(session, QStringLiteral("登录系统：") + fmt::date(now.date()) + u' ' + fmt::time(now.time()));
    session.reloadSettings();
    s.loginDate = fmt::loginDate(now.date());
    return refreshRights(session);
}

// If several rows share the login name, the one with the lowest id supplies the rights.
bool ShellRules::refreshRights(Session& session) {
    const auto row = session.conn().selectOne(
        QStringLiteral("SELECT kv_qx FROM vm64_users WHERE dlxm=:n ORDER BY id LIMIT 1"),
        {{QStringLiteral("n"), session.login().currentUser}});
    if (!row) return false;
    session.loginState().userRights = row->text(QStringLiteral("kv_qx"));
    return true;
}

// count(*) yields a row even for an empty table, so no match reads as 0 and gives false.
bool ShellRules::tipsWanted(Session& session) {
    return session.conn()
               .scalar(QStringLiteral("SELECT count(*) FROM vm64_back_rq WHERE vm_bs='1'"))
               .toInt() > 0;
}

void ShellRules::setTipsWanted(Session& session, bool wanted) {
    session.conn().exec(QStringLiteral("UPDATE vm64_back_rq SET vm_bs = :b WHERE vm_rq1 = 'soft' AND vm_rq2 = 'ware'"),
                        {{QStringLiteral("b"), wanted ? QStringLiteral("1") : QStringLiteral("0")}});
}

void ShellRules::changeUser(Session& session, const QString& name, const QString& kind) {
    session.loginState().currentUser = name;
    session.loginState().currentUserKind = kind;
    refreshRights(session);
}

QString ShellRules::exitBackup(Session& session, const QString& backupDir) {
    return backupDatabase(session.conn(), backupDir, session.login().accountSetDb, session.clock().now());
}

}  // namespace kv

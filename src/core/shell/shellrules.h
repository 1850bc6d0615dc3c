#pragma once

#include <QDateTime>
#include <QString>

namespace kv {

class Session;

// What the main window does around a login period.
class ShellRules {
public:
    // Starts the login period: computer name, the log row "登录系统：…", the settings cache,
    // LoginDate, the rights. Returns false when the user's row is gone (rights stay as they were).
    static bool startLoginPeriod(Session& session, const QString& computerName);
    // Re-reads UserRights of CurrentUser; false (nothing changed) when the user has no row.
    static bool refreshRights(Session& session);
    // The tips window is wanted after login (vm64_back_rq has a row with vm_bs "1").
    static bool tipsWanted(Session& session);
    // Stores the tips flag (the row keyed "soft"/"ware"; a database without it stores nothing).
    static void setTipsWanted(Session& session, bool wanted);
    // A change of user: the new user's name and kind, then the rights. The account set, the login
    // date, the computer and the settings stay.
    static void changeUser(Session& session, const QString& name, const QString& kind);
    // The exit backup of the current account set into the data folder's BACKUPDATA.
    static QString exitBackup(Session& session, const QString& backupDir);
};

}  // namespace kv

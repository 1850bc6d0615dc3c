#pragma once

#include <QString>

namespace kv {

// Who is working, on which account set, on which computer, since which day, with which rights.
// Written only by the login, the change of user and the main window; read everywhere else.
struct LoginState {
    QString currentUser;      // dlxm of the logged-in user
    QString currentUserKind;  // kv_yhbs: "0" ordinary, "1" built-in
    QString computerName;
    QString loginDate;        // "yyyyMMdd", fixed at login
    QString userRights;       // RightsString (kv_qx)
    QString accountSetDb;     // database name of the chosen account set
    QString accountSetName;   // its display name

    bool isBuiltInUser() const { return currentUserKind == QStringLiteral("1"); }
};

}  // namespace kv

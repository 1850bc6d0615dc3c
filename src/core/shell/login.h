#pragma once

#include "db/error.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

class Database;

struct AccountSet {
    qint64 id = 0;
    QString ztdm;   // code shown as "帐套编号"
    QString ztmc;   // display name
    QString ztsjk;  // database name
    QString ztsj;   // creation date
};

struct LoginUser {
    qint64 id = 0;
    QString dlxm;
    QString kvYhbs;  // "0" ordinary, "1" built-in
};

// Start-up and login: the account-set list, the login names, the password check.
class LoginRules {
public:
    // Rows of vm64_ztgl in ascending id order.
    static QList<AccountSet> accountSets(Database& mainDb);
    // Ordinary users who may log in, in id order (built-in users type their name).
    static QStringList loginNames(Database& db);
    // Checks name and password against vm64_users; a user who may not log in fails like a wrong
    // password. A legacy clear-text password that matches is replaced by its hash.
    static Result<LoginUser> authenticate(Database& db, const QString& name, const QString& password);
    // F5 of the login window: clears every logged-in mark.
    static void resetLoggedInMarks(Database& db);
    // The password check of the lock screen and similar: the stored hash of this user.
    static bool checkPassword(Database& db, const QString& name, const QString& password);
};

}  // namespace kv

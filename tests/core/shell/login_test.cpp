/*
 * Covers who is offered at login, which name and password pairs are accepted, the move from
 * clear-text passwords to hashes, and the reset of the logged-in marks. One test runs through a
 * single temporary database, and its order matters: the clear-text user must not log in before the
 * block that looks at the stored password, because a successful login rewrites it.
 */
#include "support/fixture.h"

#include "shell/login.h"
#include "shell/passwords.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {
// Each user starts with kv_dlbs '1', which gives the reset at the end of the test something to
// clear. The password goes in exactly as given, so the caller decides between a hash and clear
// text.
void addUser(Database& db, const QString& name, const QString& password, const QString& mayLogIn, const QString& kind) {
    db.insertRow(QStringLiteral("vm64_users"), {{QStringLiteral("dlxm"), name},
                                               {QStringLiteral("dlmm"), password},
                                               {QStringLiteral("kv_syxt"), mayLogIn},
                                               {QStringLiteral("kv_yhbs"), kind},
                                               {QStringLiteral("kv_dlbs"), QStringLiteral("1")}});
}
}  // namespace

TEST(Login, NamesChecksAndLegacyPasswords) {
    test::TempDb t;
    Database& db = t.db();
    // The admin row is already in a new database, so it only gets a known password here.
    db.exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h WHERE dlxm='admin'"), {{QStringLiteral("h"), passwords::hash(QStringLiteral("pw0"))}});
    addUser(db, QStringLiteral("张三"), passwords::hash(QStringLiteral("pw1")), QStringLiteral("是"), QStringLiteral("0"));
    addUser(db, QStringLiteral("李四"), QStringLiteral("old"), QStringLiteral("是"), QStringLiteral("0"));  // clear text from before
    addUser(db, QStringLiteral("王五"), passwords::hash(QStringLiteral("pw3")), QStringLiteral("否"), QStringLiteral("0"));

    // Only ordinary users who may log in are listed, in id order.
    EXPECT_EQ(LoginRules::loginNames(db), QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));

    struct Case { const char* name; const char* password; const char* message; };
    const Case cases[] = {
        {"", "x", "【用户名称】不能为空！"},
        {"张三", "", "【用户密码】不能为空！"},
        {"张三", "wrong", "您输入的用户或密码不正确？"},
        {"nobody", "pw1", "您输入的用户或密码不正确？"},
        {"王五", "pw3", "您输入的用户或密码不正确？"},   // may not log in
        {"张三", "pw1", ""},
        {"admin", "pw0", ""},                            // built-in: not listed, but typed
        {"张三' OR '1'='1", "x' OR '1'='1", "您输入的用户或密码不正确？"},
    };
    // An empty message stands for success. An unknown name, a wrong password and a user who may
    // not log in all get the same text, so the answer does not tell which of them it was.
    for (const Case& c : cases) {
        const auto r = LoginRules::authenticate(db, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        EXPECT_EQ(r.message(), QString::fromUtf8(c.message)) << c.name;
    }
    EXPECT_EQ(LoginRules::authenticate(db, QStringLiteral("admin"), QStringLiteral("pw0")).value().kvYhbs, QStringLiteral("1"));

    // A clear-text password from before is accepted once and replaced by its hash.
    EXPECT_TRUE(LoginRules::authenticate(db, QStringLiteral("李四"), QStringLiteral("old")));
    // Read straight from the table, since the login result alone would not show that the column
    // had changed.
    const QString stored = db.scalarText(QStringLiteral("SELECT dlmm FROM vm64_users WHERE dlxm='李四'"));
    EXPECT_TRUE(passwords::isHash(stored));
    // The same typed password now has to pass by way of the stored hash.
    EXPECT_TRUE(LoginRules::authenticate(db, QStringLiteral("李四"), QStringLiteral("old")));
    EXPECT_FALSE(LoginRules::authenticate(db, QStringLiteral("李四"), stored));  // the hash itself is no password

    // F5 clears every logged-in mark.
    LoginRules::resetLoggedInMarks(db);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_users WHERE kv_dlbs='1'")).toInt(), 0);
}

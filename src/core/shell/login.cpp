/*
 * Reads the account sets from the main database and checks logins against vm64_users. The class
 * keeps no state, so callers pass the connection each time. authenticate() returns empty input and
 * failed checks as an Error inside its Result instead of throwing them. Clear-text passwords turn
 * into hashes one user at a time, at that user's next successful login.
 */
#include "shell/login.h"

#include "db/database.h"
#include "shell/passwords.h"

namespace kv {

QList<AccountSet> LoginRules::accountSets(Database& mainDb) {
    QList<AccountSet> out;
    for (const Row& r : mainDb.select(QStringLiteral("SELECT * FROM vm64_ztgl ORDER BY id ASC")))
        out.append({r.id(), r.text(QStringLiteral("ztdm")), r.text(QStringLiteral("ztmc")), r.text(QStringLiteral("ztsjk")),
                    r.text(QStringLiteral("ztsj"))});
    return out;
}

QStringList LoginRules::loginNames(Database& db) {
    QStringList out;
    for (const Row& r : db.select(QStringLiteral(
             "SELECT dlxm FROM vm64_users WHERE kv_syxt='是' AND kv_yhbs='0' ORDER BY id ASC")))
        out << r.text(QStringLiteral("dlxm"));
    return out;
}

Result<LoginUser> LoginRules::authenticate(Database& db, const QString& name, const QString& password) {
    if (name.isEmpty()) return Error(QStringLiteral("【用户名称】不能为空！"), QStringLiteral("C_name"));
    if (password.isEmpty()) return Error(QStringLiteral("【用户密码】不能为空！"), QStringLiteral("C_password"));
    // Shared by the missing-row and the wrong-password exits, so the message does not tell which
    // of the two failed.
    const Error wrong(QStringLiteral("您输入的用户或密码不正确？"), QStringLiteral("C_name"));
    // Should a name occur twice, the lowest id among the rows that may log in decides.
    const auto row = db.selectOne(
        QStringLiteral("SELECT id, dlxm, dlmm, kv_yhbs FROM vm64_users WHERE dlxm=:n AND kv_syxt='是' ORDER BY id LIMIT 1"),
        {{QStringLiteral("n"), name}});
    if (!row) return wrong;
    const QString stored = row->text(QStringLiteral("dlmm"));
    if (!passwords::verify(stored, password)) return wrong;
    if (!passwords::isHash(stored)) {
        // Matching the old text as well keeps this from overwriting a password that another
        // program changed since the row was read.
        db.exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h WHERE id=:id AND dlmm=:old"),
                {{QStringLiteral("h"), passwords::hash(password)}, {QStringLiteral("id"), row->id()},
                 {QStringLiteral("old"), stored}});
    }
    return LoginUser{row->id(), row->text(QStringLiteral("dlxm")), row->text(QStringLiteral("kv_yhbs"))};
}

void LoginRules::resetLoggedInMarks(Database& db) {
    db.exec(QStringLiteral("UPDATE vm64_users SET kv_dlbs='0' WHERE kv_dlbs='1'"));
}

bool LoginRules::checkPassword(Database& db, const QString& name, const QString& password) {
    const auto row = db.selectOne(QStringLiteral("SELECT dlmm FROM vm64_users WHERE dlxm=:n ORDER BY id LIMIT 1"),
                                  {{QStringLiteral("n"), name}});
    // `row` is tested first, so an unknown name gives false. Nothing is written here: a matching
    // clear text stays as stored.
    return row && passwords::verify(row->text(QStringLiteral("dlmm")), password);
}

}  // namespace kv

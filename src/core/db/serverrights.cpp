/*
 * Asks the server's catalogs whether the acting role holds the rights a piece of work needs, and
 * throws an Error when it does not. The checks change nothing, so they serve only if called before
 * the work. The two on an account set return at once when the set is not on the server; the two
 * that take an admin connection query it straight away. The refusals name the login and end with
 * the same advice to ask the administrator.
 */
#include "db/serverrights.h"

#include "db/database.h"

namespace kv::serverrights {

namespace {

const QString kAskAdmin = QStringLiteral("请数据库管理员按使用说明（README）中数据库服务器一节给这个用户所需的权限：每台电脑的登录用户都是拥有帐套数据库的角色的成员。");

// session_user stays the name logged in with even after SET ROLE, whereas the privilege functions
// below, given no user, test current_user.
QString login(Database& db) { return db.scalarText(QStringLiteral("SELECT session_user")); }

// "t" or "t等n个表".
QString someTables(const QStringList& tables) {
    if (tables.size() == 1) return tables.first();
    // The count includes the table named: a, b and c give "a等3个表". The list must not be empty, as
    // first() needs an element.
    return QStringLiteral("%1等%2个表").arg(tables.first()).arg(tables.size());
}

}  // namespace

void requireTableUse(Database& db, const QString& shownName) {
    if (!db.onServer()) return;
    QStringList refused;
    // NOT around the four rights joined by AND lists a table that lacks even one of them, such as
    // one that may be read but not deleted from.
    for (const Row& r : db.select(QStringLiteral(
             "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
             "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND NOT (has_table_privilege(c.oid, 'SELECT') "
             "AND has_table_privilege(c.oid, 'INSERT') AND has_table_privilege(c.oid, 'UPDATE') AND has_table_privilege(c.oid, 'DELETE')) "
             "ORDER BY c.relname")))
        refused << r.text(QStringLiteral("relname"));
    if (refused.isEmpty()) return;
    throw Error(QStringLiteral("数据库用户“%1”没有使用帐套数据库“%2”的权限：不能读写表%3。\n\n%4")
                    .arg(login(db), shownName, someTables(refused), kAskAdmin));
}

void requireSchemaChange(Database& db, const QString& shownName, const QStringList& tables, bool newTables) {
    if (!db.onServer()) return;
    if (newTables && !db.scalar(QStringLiteral("SELECT has_schema_privilege(current_schema(), 'CREATE')")).toBool())
        throw Error(QStringLiteral("数据库用户“%1”不能为新版本补充帐套数据库“%2”的表结构：没有在其中建立表的权限（CREATE）。\n\n%3")
                        .arg(login(db), shownName, kAskAdmin));
    QStringList notOwned;
    // Goes through every table before throwing, so that the message can give the full count.
    for (const QString& t : tables) {
        const bool owner = db.scalar(QStringLiteral("SELECT pg_has_role(c.relowner, 'USAGE') FROM pg_class c JOIN pg_namespace n "
                                                    "ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND c.relname = lower(:t)"),
                                     {{QStringLiteral("t"), t}})
                               .toBool();
        if (!owner) notOwned << t.toLower();
    }
    if (notOwned.isEmpty()) return;
    throw Error(QStringLiteral("数据库用户“%1”不能为新版本补充帐套数据库“%2”的表结构：不是表%3的所有者，也不是其所有者角色的成员。\n\n%4")
                    .arg(login(db), shownName, someTables(notOwned), kAskAdmin));
}

void requireCreateDatabase(Database& admin, const QString& shownName) {
    // PostgreSQL does not pass CREATEDB on through membership, so the acting role's own row
    // decides.
    if (admin.scalar(QStringLiteral("SELECT rolcreatedb OR rolsuper FROM pg_roles WHERE rolname = current_user")).toBool()) return;
    throw Error(QStringLiteral("数据库用户“%1”没有建立数据库的权限（CREATEDB），不能建立数据库“%2”。\n\n%3").arg(login(admin), shownName, kAskAdmin));
}

void requireOwner(Database& admin, const QString& database, const QString& shownName, bool copying) {
    // A database marked as a template may be copied without owning it, but renaming or dropping it
    // still takes ownership.
    const auto owner = admin.selectOne(QStringLiteral("SELECT pg_has_role(datdba, 'USAGE') OR (:copy AND datistemplate) AS mine "
                                                      "FROM pg_database WHERE datname = :n"),
                                       {{QStringLiteral("n"), database}, {QStringLiteral("copy"), copying}});
    // No row means that no database has this name; that passes here.
    if (!owner || owner->value(QStringLiteral("mine")).toBool()) return;
    throw Error(QStringLiteral("数据库用户“%1”不是数据库“%2”的所有者，也不是其所有者角色的成员，%3。\n\n%4")
                    .arg(login(admin), shownName, copying ? QStringLiteral("不能用它建立新的数据库") : QStringLiteral("不能删除或替换它"), kAskAdmin));
}

}  // namespace kv::serverrights

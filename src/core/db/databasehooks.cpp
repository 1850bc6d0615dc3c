// The places where a file and the server answer the same question in their own words.
#include "db/database.h"
#include "db/serverschema.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kv {

// Reads a database's schema, rewrites fragments of SQL and does upkeep for either an SQLite file
// or a PostgreSQL database, with onServer() choosing the branch. The catalog queries feed one
// shared result shape, so tables() and other callers need not know which kind answered. On the
// server all tables come before the indexes and a table's SQL text stays empty, since PostgreSQL
// keeps no CREATE TABLE text; a file gives both kinds in rowid order with their stored SQL.
std::vector<Database::SchemaObject> Database::schemaObjects() {
    std::vector<SchemaObject> out;
    if (onServer()) {
        // Tables in the order they were made; indexes of our own (not those behind a key).
        for (const Row& r : select(QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                  "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') ORDER BY c.oid")))
            out.push_back({QStringLiteral("table"), r.text(QStringLiteral("relname")), r.text(QStringLiteral("relname")), {}});
        for (const Row& r : select(QStringLiteral(
                 "SELECT i.relname AS name, t.relname AS tbl, pg_get_indexdef(x.indexrelid) AS def FROM pg_index x "
                 "JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid "
                 "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = current_schema() "
                 "AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = x.indexrelid) ORDER BY i.oid")))
            out.push_back({QStringLiteral("index"), r.text(QStringLiteral("name")), r.text(QStringLiteral("tbl")),
                           r.text(QStringLiteral("def"))});
        return out;
    }
    // Indexes SQLite makes itself (sql IS NULL) come with their table.
    for (const Row& r : select(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                              "WHERE type IN ('table', 'index') AND sql IS NOT NULL "
                                              "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")))
        out.push_back({r.text(QStringLiteral("type")), r.text(QStringLiteral("name")), r.text(QStringLiteral("tbl_name")),
                       r.text(QStringLiteral("sql"))});
    return out;
}

QStringList Database::tables() {
    QStringList out;
    for (const SchemaObject& o : schemaObjects())
        if (o.type == QLatin1String("table")) out << o.name;
    return out;
}

QString Database::columnDeclaration(const QString& table, const QString& column) {
    // PostgreSQL folds unquoted names to lower case, hence lower(:t). Its pg_attribute also lists
    // system columns (attnum below 1) and keeps dropped ones, so both are filtered out.
    const QString sql =
        onServer() ? QStringLiteral("SELECT a.attname AS name, format_type(a.atttypid, a.atttypmod) AS type, "
                                    "pg_get_expr(d.adbin, d.adrelid) AS dflt_value FROM pg_attribute a "
                                    "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                    "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                                    "WHERE n.nspname = current_schema() AND c.relname = lower(:t) AND a.attnum > 0 AND NOT a.attisdropped")
                   : QStringLiteral("SELECT name, type, dflt_value FROM pragma_table_info(:t)");
    for (const Row& r : select(sql, {{QStringLiteral(":t"), table}})) {
        if (r.text(QStringLiteral("name")).compare(column, Qt::CaseInsensitive) != 0) continue;
        // The caller's spelling goes into the result, not the catalog's. Only name, type and
        // default are rebuilt: NOT NULL, keys and collation are not carried over.
        QString decl = checkedIdentifier(column);
        const QString type = r.text(QStringLiteral("type"));
        // The server names some types in two words ("double precision"); a file's type is one name.
        if (!type.isEmpty()) decl += u' ' + (onServer() ? type : checkedIdentifier(type));
        // A default is an SQL literal written by our own schema files, never user text.
        if (!r.isNull(QStringLiteral("dflt_value"))) decl += QStringLiteral(" DEFAULT ") + r.text(QStringLiteral("dflt_value"));
        return decl;
    }
    // An unknown table ends here too, because both queries then simply return no rows.
    throw Error(QStringLiteral("数据库中没有列 %1.%2").arg(table, column));
}

QString Database::ownWords(const QString& schemaStatement) const {
    return onServer() ? serverStatement(schemaStatement) : schemaStatement;
}

bool Database::sameDatabase(const Database& other) const {
    if (this == &other) return true;
    if (backend_ != other.backend_) return false;
    if (onServer()) return path_ == other.path_;
    const QString a = QFileInfo(path_).canonicalFilePath();
    // canonicalFilePath resolves links and relative parts, but is empty for a file that does not
    // exist; without the isEmpty test two missing files would count as the same.
    return !a.isEmpty() && a == QFileInfo(other.path_).canonicalFilePath();
}

// PostgreSQL sorts NULL as larger than any value, SQLite as smaller, so each sort item gets an
// explicit placement to keep both orders alike.
QString Database::withNullsAsSmallest(const QString& order) const {
    if (!onServer()) return order;  // SQLite's own placement
    // For "price DESC" group 1 is "price" and group 3 "DESC"; with no direction group 3 is empty,
    // which counts as ascending below.
    static const QRegularExpression item(QStringLiteral(R"(^(.*?)(\s+(ASC|DESC))?$)"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression nulls(QStringLiteral(R"(\bNULLS\s+(FIRST|LAST)\s*$)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rowId(QStringLiteral(R"(^(\w+\.)?id$)"), QRegularExpression::CaseInsensitiveOption);
    QStringList items;
    for (const QString& i : orderByItems(order)) {
        const auto m = item.match(i);
        // An item with its own NULLS clause must not get a second one. The id test looks at group
        // 1, so "t.id DESC" is also left as written, while "order_id" is not.
        if (nulls.match(i).hasMatch() || rowId.match(m.captured(1).trimmed()).hasMatch()) {
            items << i;
            continue;
        }
        items << i + nullsAsSmallest(m.captured(3).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0);
    }
    return items.join(QStringLiteral(", "));
}

// Moves the write-ahead log into the main file and empties it; createFromTemplate calls this
// before it deletes the -wal file and renames the database.
void Database::checkpoint() {
    if (!onServer()) exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void Database::compact() {
    if (!onServer()) {
        checkpoint();
        // Leaving WAL mode needs the only connection to the file. The mode is not switched back
        // here.
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    // Fails inside an open transaction on either kind of database.
    exec(QStringLiteral("VACUUM"));
}

}  // namespace kv

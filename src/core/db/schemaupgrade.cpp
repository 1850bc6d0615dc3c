#include "db/schemaupgrade.h"

#include "db/database.h"

#include <QFileInfo>
#include <QSet>

namespace kv {

namespace {

struct SchemaObject {
    QString type;  // "table" or "index"
    QString name;
    QString table;
    QString sql;
};

std::vector<SchemaObject> schemaObjects(Database& db) {
    std::vector<SchemaObject> out;
    // Indexes SQLite makes itself (sql IS NULL) come with their table.
    for (const Row& r : db.select(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                 "WHERE type IN ('table', 'index') AND sql IS NOT NULL "
                                                 "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")))
        out.push_back({r.text(QStringLiteral("type")), r.text(QStringLiteral("name")), r.text(QStringLiteral("tbl_name")),
                       r.text(QStringLiteral("sql"))});
    return out;
}

// The column's declaration as ALTER TABLE ADD COLUMN takes it: its type and default.
QString columnDeclaration(Database& tmpl, const QString& table, const QString& column) {
    for (const Row& r : tmpl.select(QStringLiteral("SELECT name, type, dflt_value FROM pragma_table_info(:t)"),
                                    {{QStringLiteral(":t"), table}})) {
        if (r.text(QStringLiteral("name")) != column) continue;
        QString decl = checkedIdentifier(column);
        const QString type = r.text(QStringLiteral("type"));
        if (!type.isEmpty()) decl += u' ' + checkedIdentifier(type);
        // A default is an SQL literal written by our own schema files, never user text.
        if (!r.isNull(QStringLiteral("dflt_value"))) decl += QStringLiteral(" DEFAULT ") + r.text(QStringLiteral("dflt_value"));
        return decl;
    }
    throw Error(QStringLiteral("模板数据库中没有列 %1.%2").arg(table, column));
}

}  // namespace

QStringList upgradeToTemplate(Database& db, const QString& templatePath) {
    if (!QFileInfo::exists(templatePath)) throw Error(QStringLiteral("找不到模板数据库：%1").arg(templatePath));
    auto tmpl = Database::open(templatePath, Database::Open::MustExist);

    QSet<QString> haveTables;
    QSet<QString> haveIndexes;
    for (const SchemaObject& o : schemaObjects(db)) (o.type == QLatin1String("table") ? haveTables : haveIndexes).insert(o.name);

    const std::vector<SchemaObject> wanted = schemaObjects(*tmpl);
    QStringList added;
    Transaction tx(db);
    for (const SchemaObject& o : wanted) {
        if (o.type != QLatin1String("table")) continue;
        if (!haveTables.contains(o.name)) {
            db.execScript(o.sql);
            added << QStringLiteral("table %1").arg(o.name);
            continue;
        }
        const QStringList have = db.columns(o.name);
        for (const QString& c : tmpl->columns(o.name)) {
            if (have.contains(c, Qt::CaseInsensitive)) continue;
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(checkedIdentifier(o.name), columnDeclaration(*tmpl, o.name, c)));
            added << QStringLiteral("column %1.%2").arg(o.name, c);
        }
    }
    for (const SchemaObject& o : wanted) {
        if (o.type != QLatin1String("index") || haveIndexes.contains(o.name)) continue;
        db.execScript(o.sql);
        added << QStringLiteral("index %1").arg(o.name);
    }
    tx.commit();
    return added;
}

}  // namespace kv

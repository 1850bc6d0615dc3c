#include "db/schemaupgrade.h"

#include "db/database.h"
#include "db/serverrights.h"
#include "db/serverschema.h"

#include <QFileInfo>
#include <QSet>

namespace kv {

bool addedByLaterVersion(const QString& table, const QString& column) {
    // How a sales return's refund was settled, kept since it makes the bill's cost and profit.
    static const QStringList added{QStringLiteral("vm64_xsgl_khzl_th.th_fs")};
    return added.contains(table + u'.' + column, Qt::CaseInsensitive);
}

QStringList upgradeToTemplate(Database& db, const QString& templatePath) {
    if (!QFileInfo::exists(templatePath)) throw Error(QStringLiteral("找不到模板数据库：%1").arg(templatePath));
    auto tmpl = Database::open(templatePath, Database::Open::ReadOnly);
    // The server's functions (amounts read from texts) as this version writes them.
    QStringList added;
    if (refreshServerFunctions(db)) added << QStringLiteral("functions");
    // How the server keeps the tables of sets made before this version (its words only).
    added << refreshServerStorage(db);

    const std::vector<Database::SchemaObject> wanted = tmpl->schemaObjects();
    // The server's indexes keep NULL where this version's lists sort it.
    added << refreshServerIndexOrder(db, wanted);
    added << refreshServerStatistics(db, wanted);

    // Names compared without case: the server keeps them in lower case.
    QSet<QString> haveTables;
    QSet<QString> haveIndexes;
    for (const Database::SchemaObject& o : db.schemaObjects())
        (o.type == QLatin1String("table") ? haveTables : haveIndexes).insert(o.name.toLower());

    // What is missing, asked first: on the server only the tables' owner may add to them.
    QStringList changedTables;
    bool newTables = false;
    for (const Database::SchemaObject& o : wanted) {
        if (o.type == QLatin1String("table")) {
            if (!haveTables.contains(o.name.toLower())) {
                newTables = true;
                continue;
            }
            const QStringList have = db.columns(o.name);
            for (const QString& c : tmpl->columns(o.name))
                if (!have.contains(c, Qt::CaseInsensitive) && !changedTables.contains(o.name)) changedTables << o.name;
        } else if (!haveIndexes.contains(o.name.toLower()) && haveTables.contains(o.table.toLower()) && !changedTables.contains(o.table)) {
            changedTables << o.table;
        }
    }
    if (!newTables && changedTables.isEmpty()) return added;
    serverrights::requireSchemaChange(db, db.filePath(), changedTables, newTables);

    Transaction tx(db);
    for (const Database::SchemaObject& o : wanted) {
        if (o.type != QLatin1String("table")) continue;
        if (!haveTables.contains(o.name.toLower())) {
            db.execScript(db.ownWords(o.sql));
            added << QStringLiteral("table %1").arg(o.name);
            continue;
        }
        const QStringList have = db.columns(o.name);
        for (const QString& c : tmpl->columns(o.name)) {
            if (have.contains(c, Qt::CaseInsensitive)) continue;
            db.exec(db.ownWords(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(checkedIdentifier(o.name), tmpl->columnDeclaration(o.name, c))));
            added << QStringLiteral("column %1.%2").arg(o.name, c);
        }
    }
    for (const Database::SchemaObject& o : wanted) {
        if (o.type != QLatin1String("index") || haveIndexes.contains(o.name.toLower())) continue;
        db.execScript(db.ownWords(o.sql));
        added << QStringLiteral("index %1").arg(o.name);
    }
    tx.commit();
    return added;
}

}  // namespace kv

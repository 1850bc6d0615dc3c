#include "restore/restorerules.h"

#include "db/database.h"
#include "db/dataplace.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

QStringList RestoreRules::databases(const DataPlace& place) {
    QStringList out;
    for (const QFileInfo& f : QDir(place.dir()).entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)) {
        const QString name = f.completeBaseName();
        if (name.contains(QStringLiteral("Kvwxdb")) && DataPlace::isValidDbName(name)) out << name;
    }
    return out;
}

void RestoreRules::backup(const DataPlace& place, const QString& dbName, const QString& file) {
    auto db = place.openDatabase(dbName);
    backupDatabaseTo(*db, file);
}

void RestoreRules::restore(const DataPlace& place, const QString& dbName, const QString& file) {
    if (!QFileInfo(file).isFile()) throw Error(QStringLiteral("备份文件不存在：%1").arg(file));
    auto db = place.openDatabase(dbName);
    db->exec(QStringLiteral("ATTACH DATABASE :f AS bak"), {{QStringLiteral("f"), file}});
    try {
        QStringList backupTables;
        for (const Row& r : db->select(QStringLiteral("SELECT name FROM bak.sqlite_master WHERE type='table'")))
            backupTables << r.text(QStringLiteral("name"));
        if (!backupTables.contains(QStringLiteral("vm64_users")) || !backupTables.contains(QStringLiteral("vm64_ztgl")))
            throw Error(QStringLiteral("所选文件不是本系统的数据库备份：%1").arg(file));

        Transaction tx(*db);
        for (const Row& r : db->select(QStringLiteral(
                 "SELECT name FROM main.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"))) {
            const QString table = checkedIdentifier(r.text(QStringLiteral("name")));
            db->exec(QStringLiteral("DELETE FROM main.%1").arg(table));
            if (!backupTables.contains(table)) continue;
            QStringList common;
            const QStringList backupColumns = [&] {
                QStringList cols;
                for (const Row& c : db->select(QStringLiteral("SELECT name FROM pragma_table_info(:t, 'bak')"),
                                               {{QStringLiteral("t"), table}}))
                    cols << c.text(QStringLiteral("name"));
                return cols;
            }();
            for (const QString& c : db->columns(table))
                if (backupColumns.contains(c)) common << checkedIdentifier(c);
            if (common.isEmpty()) continue;
            const QString cols = common.join(u',');
            db->exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM bak.%1").arg(table, cols));
        }
        if (backupTables.contains(QStringLiteral("sqlite_sequence"))) {
            db->exec(QStringLiteral("DELETE FROM main.sqlite_sequence"));
            db->exec(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) SELECT name, seq FROM bak.sqlite_sequence"));
        }
        tx.commit();
    } catch (...) {
        try {
            db->exec(QStringLiteral("DETACH DATABASE bak"));
        } catch (const DbError&) {
        }
        throw;
    }
    db->exec(QStringLiteral("DETACH DATABASE bak"));
}

}  // namespace kv

#include "restore/restorerules.h"

#include "db/database.h"
#include "db/dataplace.h"
#include "db/schemaupgrade.h"
#include "db/servertools.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace kv {

const QString RestoreRules::kNotOurs = QStringLiteral("数据库还原失败，请检查您选择的备份文件是否正确？");

namespace {

QStringList tableNames(Database& db, const QString& schema) {
    QStringList out;
    for (const Row& r : db.select(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'")
                                      .arg(checkedIdentifier(schema))))
        out << r.text(QStringLiteral("name"));
    return out;
}

QStringList columnNames(Database& db, const QString& table, const QString& schema) {
    QStringList out;
    for (const Row& c : db.select(QStringLiteral("SELECT name FROM pragma_table_info(:t, :s)"),
                                  {{QStringLiteral("t"), table}, {QStringLiteral("s"), schema}}))
        out << c.text(QStringLiteral("name"));
    return out;
}

void detach(Database& db, const QString& schema) {
    try {
        db.exec(QStringLiteral("DETACH DATABASE %1").arg(checkedIdentifier(schema)));
    } catch (const DbError&) {
    }
}

// The template's tables, each with its columns (names in lower case: the server keeps them so); a
// column a later version added is no mark of a set of this system (a backup of an earlier one lacks it).
QMap<QString, QStringList> templateShape(const QString& templatePath) {
    QMap<QString, QStringList> shape;
    auto tmpl = Database::open(templatePath, Database::Open::ReadOnly);
    for (const QString& t : tmpl->tables()) {
        QStringList cols;
        for (const QString& c : tmpl->columns(t))
            if (!addedByLaterVersion(t, c)) cols << c.toLower();
        shape.insert(t.toLower(), cols);
    }
    return shape;
}

// Whether a database has every table of the template with every column the template gives it.
bool hasShape(Database& db, const QMap<QString, QStringList>& shape) {
    QStringList tables;
    for (const QString& t : db.tables()) tables << t.toLower();
    for (auto it = shape.cbegin(); it != shape.cend(); ++it) {
        if (!tables.contains(it.key())) return false;
        QStringList have;
        for (const QString& c : db.columns(it.key())) have << c.toLower();
        for (const QString& c : it.value())
            if (!have.contains(c)) return false;
    }
    return true;
}

// A dump of the server: read whole, nothing in it but what a dump of this system's own schema
// holds, and every table of the template in it with every column.
Status checkServerDump(const QString& file, const QString& templatePath) {
    QString own;
    try {
        own = DataPlace::serverTemplate(templatePath);
    } catch (const Error& e) {
        return e;  // the server's answer (unreachable, a right missing), not the file's fault
    }
    try {
        if (!servertools::foreignEntry(file, own).isEmpty()) return Error(RestoreRules::kNotOurs);
        QMap<QString, QStringList> present;
        const auto dumped = servertools::tablesInDump(file);
        for (auto it = dumped.cbegin(); it != dumped.cend(); ++it) {
            QStringList cols;
            for (const QString& c : it.value()) cols << c.toLower();
            present.insert(it.key().toLower(), cols);
        }
        const auto shape = templateShape(templatePath);
        for (auto it = shape.cbegin(); it != shape.cend(); ++it) {
            if (!present.contains(it.key())) return Error(RestoreRules::kNotOurs);
            for (const QString& c : it.value())
                if (!present.value(it.key()).contains(c)) return Error(RestoreRules::kNotOurs);
        }
    } catch (const Error&) {
        return Error(RestoreRules::kNotOurs);
    }
    return Status::ok();
}

}  // namespace

QStringList RestoreRules::databases(const DataPlace& place) { return place.databases(); }

void RestoreRules::backup(const DataPlace& place, const QString& dbName, const QString& file) {
    auto db = place.openDatabase(dbName);
    backupDatabaseTo(*db, file);
}

Status RestoreRules::checkBackupFile(const DataPlace& place, const QString& file, const QString& templatePath) {
    if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile())
        return Error(QStringLiteral("找不到模板数据库：%1").arg(templatePath));
    const QFileInfo info(file);
    if (!info.isFile() || info.size() == 0) return Error(kNotOurs);
    // A backup of the other back end is no backup of this one.
    if (place.onServer()) return checkServerDump(file, templatePath);
    try {
        auto scratch = Database::open(QStringLiteral(":memory:"), Database::Open::CreateIfMissing);
        scratch->exec(QStringLiteral("ATTACH DATABASE :f AS tpl"), {{QStringLiteral("f"), templatePath}});
        scratch->exec(QStringLiteral("ATTACH DATABASE :f AS bak"), {{QStringLiteral("f"), file}});
        // A truncated or damaged file fails here, before a row of the set is touched.
        if (scratch->scalarText(QStringLiteral("PRAGMA bak.quick_check")) != QStringLiteral("ok")) return Error(kNotOurs);
        const QStringList present = tableNames(*scratch, QStringLiteral("bak"));
        for (const QString& table : tableNames(*scratch, QStringLiteral("tpl"))) {
            if (!present.contains(table)) return Error(kNotOurs);
            const QStringList have = columnNames(*scratch, table, QStringLiteral("bak"));
            for (const QString& c : columnNames(*scratch, table, QStringLiteral("tpl")))
                if (!have.contains(c) && !addedByLaterVersion(table, c)) return Error(kNotOurs);
        }
    } catch (const Error&) {
        return Error(kNotOurs);
    }
    return Status::ok();
}

Status RestoreRules::checkRestore(const DataPlace& place, const QString& dbName, const QString& file,
                                  const QString& templatePath) {
    return capture([&] {
        {
            // Whether the set is free, first: taken and given back, only the answer counts here.
            const auto held = place.lockForRestore(dbName);
            place.requireAlone(dbName);
        }
        if (Status s = checkBackupFile(place, file, templatePath); !s) throw s.error();
    });
}

QString RestoreRules::question(const QString& dbName, const QString& file) {
    return QStringLiteral("还原后数据库【%1】中现有的数据将全部被备份文件中的数据替换！\n\n备份文件：%2\n\n"
                          "还原之前系统会先把现有的数据备份到BACKUPDATA文件夹。\n\n您确定要还原吗？")
        .arg(dbName, QDir::toNativeSeparators(file));
}

Result<QString> RestoreRules::restore(const DataPlace& place, const QString& dbName, const QString& file,
                                      const QString& templatePath, const QDateTime& at) {
    return capture([&]() -> QString {
        const auto held = place.lockForRestore(dbName);
        // Another station on the set (its tool, a psql session) would keep the restored data
        // from taking its place: refused before anything is loaded.
        place.requireAlone(dbName);
        if (Status s = checkBackupFile(place, file, templatePath); !s) throw s.error();
        auto db = place.openDatabase(dbName);

        QString safety;
        try {
            makePrivateFolder(place.backupDir());
            safety = backupDatabase(*db, place.backupDir(), dbName, at);
        } catch (const Error& e) {
            throw Error(QStringLiteral("还原之前备份现有数据失败，数据库没有还原！\n\n%1").arg(e.message()));
        }
        if (place.onServer()) {
            db.reset();
            const auto shape = templateShape(templatePath);
            try {
                place.replaceFromDump(dbName, file, templatePath, [&](Database& fresh) { return hasShape(fresh, shape); }, kNotOurs);
            } catch (const servertools::ConnectionError&) {
                throw;  // the server, not the file
            } catch (const Error& e) {
                if (e.message() == kNotOurs) throw;
                throw Error(kNotOurs + QStringLiteral("\n\n") + e.message());
            }
            return safety;
        }

        db->exec(QStringLiteral("ATTACH DATABASE :f AS bak"), {{QStringLiteral("f"), file}});
        try {
            const QStringList backupTables = tableNames(*db, QStringLiteral("bak"));
            Transaction tx(*db);
            for (const QString& t : tableNames(*db, QStringLiteral("main"))) {
                const QString table = checkedIdentifier(t);
                db->exec(QStringLiteral("DELETE FROM main.%1").arg(table));
                if (!backupTables.contains(table)) continue;
                const QStringList backupColumns = columnNames(*db, table, QStringLiteral("bak"));
                QStringList common;
                for (const QString& c : db->columns(table))
                    if (backupColumns.contains(c)) common << checkedIdentifier(c);
                if (common.isEmpty()) continue;
                const QString cols = common.join(u',');
                db->exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM bak.%1").arg(table, cols));
            }
            if (db->scalar(QStringLiteral("SELECT count(*) FROM bak.sqlite_master WHERE name='sqlite_sequence'")).toInt() > 0) {
                db->exec(QStringLiteral("DELETE FROM main.sqlite_sequence"));
                db->exec(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) SELECT name, seq FROM bak.sqlite_sequence"));
            }
            tx.commit();
        } catch (const DbError&) {
            detach(*db, QStringLiteral("bak"));
            throw Error(kNotOurs);
        } catch (...) {
            detach(*db, QStringLiteral("bak"));
            throw;
        }
        detach(*db, QStringLiteral("bak"));
        return safety;
    });
}

}  // namespace kv

// The template database is built from db/schema: it holds every table and column the schema
// files create, and the rows a new database is delivered with.
#include "support/fixture.h"

#include "db/dataplace.h"
#include "shell/passwords.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// table -> columns, read from the CREATE TABLE statements of the schema files.
QMap<QString, QStringList> tablesInSchemaFiles() {
    QMap<QString, QStringList> out;
    static const QRegularExpression create(QStringLiteral(R"(CREATE TABLE (\w+) \(([^;]*)\);)"));
    for (const QString& file : test::schemaFiles()) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = create.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            QStringList cols;
            for (const QString& line : m.captured(2).split(u',')) cols << line.trimmed().section(u' ', 0, 0);
            out.insert(m.captured(1), cols);
        }
    }
    return out;
}

}  // namespace

TEST(Template, HasEveryTableAndColumnOfTheSchemaFiles) {
    test::TempDb t;
    const auto expected = tablesInSchemaFiles();
    ASSERT_GT(expected.size(), 50);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        EXPECT_TRUE(t.db().hasTable(it.key())) << it.key().toStdString();
        // The server keeps names written without quotes in lower case, and gives a table without
        // a key of its own the row id SQLite keeps unseen.
        const auto named = [](const QStringList& names) { return test::onServer() ? names.join(u',').toLower() : names.join(u','); };
        QStringList have = t.db().columns(it.key());
        if (test::onServer() && !it.value().contains(QStringLiteral("id")) && have.value(0) == QStringLiteral("id")) have.removeFirst();
        EXPECT_EQ(named(have), named(it.value())) << it.key().toStdString();
    }
    // Ids are never reused.
    t.db().exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('x')"));
    const qint64 id = t.db().scalar(QStringLiteral("SELECT max(id) FROM vm64_zd_cksz")).toLongLong();
    t.db().exec(QStringLiteral("DELETE FROM vm64_zd_cksz WHERE id=:id"), {{QStringLiteral("id"), id}});
    EXPECT_EQ(t.db().insert(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('y')"), {}), id + 1);
}

TEST(Template, DeliveredRows) {
    test::TempDb t;
    Database& db = t.db();
    // One row in each one-row settings table; the hidden tax value is set so parameters can be saved.
    for (const char* table : {"vm64_xtxz_qyxx", "vm64_xtsz_xtcs", "vm64_xtsz_cstwo", "vm64_back_rq"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt(), 1) << table;
    EXPECT_FALSE(db.scalarText(QStringLiteral("SELECT sjcs FROM vm64_xtsz_xtcs")).isEmpty());
    const auto tips = db.selectOne(QStringLiteral("SELECT * FROM vm64_back_rq"));
    EXPECT_EQ(tips->text(QStringLiteral("vm_rq1")), QStringLiteral("soft"));
    EXPECT_EQ(tips->text(QStringLiteral("vm_rq2")), QStringLiteral("ware"));
    EXPECT_EQ(tips->text(QStringLiteral("vm_bs")), QStringLiteral("1"));

    const auto set = db.selectOne(QStringLiteral("SELECT * FROM vm64_ztgl"));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->text(QStringLiteral("ztsjk")), QStringLiteral("Kvwxdb"));
    EXPECT_EQ(set->text(QStringLiteral("ztbs")), QStringLiteral("YES"));

    // The built-in user holds every right and has no password in the template.
    const auto admin = db.selectOne(QStringLiteral("SELECT * FROM vm64_users WHERE kv_yhbs='1'"));
    ASSERT_TRUE(admin);
    const QString rights = admin->text(QStringLiteral("kv_qx"));
    EXPECT_TRUE(rights.startsWith(QStringLiteral("*qx1@,*qx2@,")));
    EXPECT_TRUE(rights.endsWith(QStringLiteral(",*qx605@")));
    EXPECT_EQ(rights.count(u'@'), 605);
    EXPECT_TRUE(admin->isNull(QStringLiteral("dlmm")));

    // Five-stroke codes for every GB2312 character (the 6763 of levels one and two).
    EXPECT_GE(db.scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_code")).toInt(), 6763);
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT CH_WBJM FROM kv_xtgl_code WHERE CH_HZ='客'")), QStringLiteral("PTKF"));

    // The meaningful dictionary entries exist.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_fkfs WHERE fkfs='挂帐'")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_fplx WHERE fplx='增值税发票'")).toInt(), 1);
}

TEST(DataPlace, FirstStartMakesFolderAndMainDatabaseWithHashedAdminPassword) {
    QTemporaryDir tmp;
    const DataPlace place(tmp.filePath(QStringLiteral("data")));
    qputenv("KV_ADMIN_PASSWORD", "s3cret");
    place.ensureReady(test::templatePath());
    qunsetenv("KV_ADMIN_PASSWORD");
    EXPECT_TRUE(QFileInfo(place.backupDir()).isDir());
    ASSERT_TRUE(place.exists(DataPlace::kMainDb));
    auto db = place.openDatabase(DataPlace::kMainDb);
    const QString stored = db->scalarText(QStringLiteral("SELECT dlmm FROM vm64_users WHERE dlxm='admin'"));
    EXPECT_TRUE(passwords::isHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(passwords::verify(stored, QStringLiteral("s3cret")));
    EXPECT_FALSE(passwords::verify(stored, QStringLiteral("admin")));
    // A second start keeps the database as it is.
    db->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('二号库')"));
    db.reset();
    place.ensureReady(test::templatePath());
    EXPECT_EQ(place.openDatabase(DataPlace::kMainDb)
                  ->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc='二号库'"))
                  .toInt(),
              1);
}

TEST(DataPlace, DatabaseNamesAreNeverPaths) {
    const DataPlace place(QStringLiteral("/tmp/x"));
    for (const char* bad : {"../etc/passwd", "a/b", "", "Kvwxdb;DROP", "名"})
        EXPECT_THROW(place.databasePath(QString::fromUtf8(bad)), Error) << bad;
    EXPECT_EQ(place.databasePath(QStringLiteral("Kvwxdb3")), QStringLiteral("/tmp/x/Kvwxdb3.db"));
    EXPECT_THROW(place.openDatabase(QStringLiteral("Kvwxdb9")), DbError);
}

TEST(Backup, CopiesTheDatabaseUnderItsTimeStampedName) {
    test::TempDb t;
    t.db().exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('''); DROP TABLE x; --')"));
    const QString file = backupDatabase(t.db(), t.dir(), QStringLiteral("Kvwxdb"),
                                        QDateTime(QDate(2026, 12, 14), QTime(8, 5, 9)));
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("Kvwxdb_20261214080509.bak"));
    auto copy = t.openBackup(file);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz")).toInt(),
              t.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz")).toInt());
    // The same second again does not overwrite the first copy: it gets a name of its own.
    const QString again = backupDatabase(t.db(), t.dir(), QStringLiteral("Kvwxdb"), QDateTime(QDate(2026, 12, 14), QTime(8, 5, 9)));
    EXPECT_EQ(QFileInfo(again).fileName(), QStringLiteral("Kvwxdb_20261214080509_2.bak"));
    EXPECT_EQ(t.openBackup(file)->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz")).toInt(),
              t.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz")).toInt());
    EXPECT_THROW(backupDatabase(t.db(), t.dir() + QStringLiteral("/missing"), QStringLiteral("Kvwxdb"),
                                QDateTime::currentDateTime()),
                 Error);
}

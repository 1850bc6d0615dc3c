// A database made by an earlier version gets what the template has and it lacks; its rows stay.
#include "support/fixture.h"

#include "db/schemaupgrade.h"
#include "restore/restorerules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

TEST(SchemaUpgrade, AddsMissingTablesColumnsAndIndexesAndKeepsRows) {
    test::TempDb t;
    Database& db = t.db();
    // The shared reference prices before they were tied to their set by its key: no ztid, and so
    // no index over it either.
    const QString indexed = QStringLiteral("ix_kv_jbxx_ljckje_all_set");

    // An older database: one table missing, one column missing, one index missing, rows present.
    db.exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('升级前的库')"));
    db.exec(QStringLiteral("DROP TABLE vm64_zd_bmxx"));
    db.exec(QStringLiteral("DROP INDEX %1").arg(indexed));
    db.exec(QStringLiteral("ALTER TABLE kv_jbxx_ljckje_all DROP COLUMN ztid"));

    const QStringList added = upgradeToTemplate(db, test::templatePath());
    EXPECT_TRUE(added.contains(QStringLiteral("table vm64_zd_bmxx")));
    EXPECT_TRUE(added.contains(QStringLiteral("column kv_jbxx_ljckje_all.ztid")));
    EXPECT_TRUE(added.contains(QStringLiteral("index %1").arg(indexed)));
    EXPECT_TRUE(db.hasTable(QStringLiteral("vm64_zd_bmxx")));
    EXPECT_TRUE(db.columns(QStringLiteral("kv_jbxx_ljckje_all")).contains(QStringLiteral("ztid")));
    int indexes = 0;
    for (const Database::SchemaObject& o : db.schemaObjects()) indexes += o.type == QLatin1String("index") && o.name == indexed;
    EXPECT_EQ(indexes, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc='升级前的库'")).toInt(), 1);

    // Up to date: nothing more to add.
    EXPECT_TRUE(upgradeToTemplate(db, test::templatePath()).isEmpty());
}

// On the server the functions that read amounts are the program's own too: an earlier version's
// (here: every text through the slow parser) are made anew, and read every text as before.
TEST(SchemaUpgrade, OnTheServerAnEarlierVersionsFunctionsAreMadeAnew) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    test::TempDb t;
    Database& db = t.db();
    const QString body = QStringLiteral("SELECT prosrc FROM pg_proc WHERE oid = to_regprocedure('kv_units(text)')");
    const QString current = db.scalarText(body);
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION kv_units(t text) RETURNS bigint LANGUAGE sql IMMUTABLE PARALLEL SAFE "
                           "AS $f$ SELECT kv_units_parse(t) $f$"));
    db.exec(QStringLiteral("COMMENT ON FUNCTION kv_units(text) IS NULL"));
    EXPECT_EQ(upgradeToTemplate(db, test::templatePath()), QStringList{QStringLiteral("functions")});
    EXPECT_EQ(db.scalarText(body), current);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT kv_units('-12.5')")).toLongLong(), -125000);
    EXPECT_TRUE(upgradeToTemplate(db, test::templatePath()).isEmpty());
}

TEST(SchemaUpgrade, MissingTemplateIsAnError) {
    test::TempDb t;
    EXPECT_THROW(upgradeToTemplate(t.db(), t.dir() + QStringLiteral("/none.db")), Error);
}

// The template is only ever read: an installed program keeps it in a folder its users cannot
// write to, so it must be readable without a write-ahead log beside it, and no use of it (a new
// main set, the upgrade of a set, the check of a backup) may change it or leave files beside it.
TEST(SchemaUpgrade, TheTemplateIsOnlyRead) {
    QFile built(test::templatePath());
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QByteArray bytes = built.readAll();
    // Header bytes 18 and 19: the file's write and read versions, 1 for a rollback journal.
    ASSERT_GT(bytes.size(), 100);
    EXPECT_EQ(bytes.mid(18, 2), QByteArray("\x01\x01", 2)) << "the template is built in write-ahead-log mode";

    QTemporaryDir share;
    const QString tpl = share.filePath(QStringLiteral("Kvwxdb.template.db"));
    ASSERT_TRUE(QFile::copy(test::templatePath(), tpl));
    {
        test::TempPlace p;
        p.place().ensureReady(tpl);
        auto db = p.place().openDatabase(DataPlace::kMainDb);
        upgradeToTemplate(*db, tpl);
        const QString bak = backupDatabase(*db, p.dir(), DataPlace::kMainDb, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        const Status checked = RestoreRules::checkBackupFile(p.place(), bak, tpl);
        EXPECT_TRUE(checked.isOk()) << checked.message().toStdString();
    }
    QFile after(tpl);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == bytes) << "the template was written to";
    EXPECT_EQ(QDir(share.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Kvwxdb.template.db")});
}

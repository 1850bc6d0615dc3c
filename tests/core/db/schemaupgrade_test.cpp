// A database made by an earlier version gets what the template has and it lacks; its rows stay.
#include "support/fixture.h"

#include "db/schemaupgrade.h"
#include "restore/restorerules.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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
    // The functions an earlier release calls still answer, so that a shop can upgrade its stations
    // one at a time.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT kv_times(CAST(22900 AS bigint), CAST(11550 AS bigint))")).toLongLong(), 26450);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT kv_times(CAST(22900 AS bigint), CAST(11550 AS bigint), 2)")).toLongLong(), 26400);
    EXPECT_TRUE(upgradeToTemplate(db, test::templatePath()).isEmpty());
}

// On the server an index keeps NULL before every value, as SQLite does and as every list sorts
// it, so that it serves a list's order; a set made before that, whose indexes keep NULL after
// every value, gets its indexes made anew when it is opened (the case-free ones serve matches
// only and stay as they are).
TEST(SchemaUpgrade, OnTheServerIndexesKeepNullWhereTheListsSortIt) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    test::TempDb t;
    Database& db = t.db();
    const auto definition = [&](const char* index) {
        return db.scalarText(QStringLiteral("SELECT pg_get_indexdef(to_regclass(:i))"), {{QStringLiteral(":i"), QString::fromLatin1(index)}});
    };
    EXPECT_TRUE(definition("ix_vm64_xsgl_xsd_ljmc_zh").endsWith(QStringLiteral("(ljmc COLLATE zh NULLS FIRST)")));
    EXPECT_TRUE(definition("ix_vm64_xsgl_xsd_kd_vm_dh_kd_vm_name").endsWith(QStringLiteral("(vm_dh NULLS FIRST, kd NULLS FIRST, vm_name NULLS FIRST)")));
    EXPECT_FALSE(definition("ix_vm64_xsgl_xsd_ljmc_nocase").contains(QStringLiteral("NULLS")));

    // As an earlier version made them; rows present.
    db.exec(QStringLiteral("INSERT INTO vm64_xsgl_xsd (ljdh, ljmc) VALUES ('P1', NULL), ('P2', '机油')"));
    db.exec(QStringLiteral("DROP INDEX ix_vm64_xsgl_xsd_ljmc_zh"));
    db.exec(QStringLiteral("CREATE INDEX ix_vm64_xsgl_xsd_ljmc_zh ON vm64_xsgl_xsd (ljmc COLLATE zh)"));
    db.exec(QStringLiteral("DROP INDEX ix_vm64_xsgl_xsd_kd_vm_dh_kd_vm_name"));
    db.exec(QStringLiteral("CREATE INDEX ix_vm64_xsgl_xsd_kd_vm_dh_kd_vm_name ON vm64_xsgl_xsd_kd (vm_dh, kd, vm_name)"));
    const QStringList made = upgradeToTemplate(db, test::templatePath());
    EXPECT_EQ(made.size(), 2) << made.join(u',').toStdString();
    EXPECT_TRUE(made.contains(QStringLiteral("index ix_vm64_xsgl_xsd_ljmc_zh")));
    EXPECT_TRUE(made.contains(QStringLiteral("index ix_vm64_xsgl_xsd_kd_vm_dh_kd_vm_name")));
    EXPECT_TRUE(definition("ix_vm64_xsgl_xsd_ljmc_zh").endsWith(QStringLiteral("(ljmc COLLATE zh NULLS FIRST)")));
    EXPECT_TRUE(definition("ix_vm64_xsgl_xsd_kd_vm_dh_kd_vm_name").endsWith(QStringLiteral("(vm_dh NULLS FIRST, kd NULLS FIRST, vm_name NULLS FIRST)")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")).toInt(), 2);
    EXPECT_TRUE(upgradeToTemplate(db, test::templatePath()).isEmpty());
}

// On the server the stock table keeps room in its pages: a change of quantities, which touches no
// indexed column, stays in the row's page and leaves the table's many indexes alone. A set made
// before that, with full pages, gets the room when it is opened.
TEST(SchemaUpgrade, OnTheServerTheStockTableKeepsRoomForChangesInPlace) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    test::TempDb t;
    Database& db = t.db();
    const QString options = QStringLiteral("SELECT coalesce(array_to_string(reloptions, ','), '') FROM pg_class "
                                           "WHERE relname = 'vm64_xsgl_xsd' AND relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())");
    EXPECT_EQ(db.scalarText(options), QStringLiteral("fillfactor=85"));
    db.exec(QStringLiteral("ALTER TABLE vm64_xsgl_xsd RESET (fillfactor)"));
    EXPECT_EQ(upgradeToTemplate(db, test::templatePath()), QStringList{QStringLiteral("storage vm64_xsgl_xsd")});
    EXPECT_EQ(db.scalarText(options), QStringLiteral("fillfactor=85"));
    EXPECT_TRUE(upgradeToTemplate(db, test::templatePath()).isEmpty());

    // A stock of 1,000 parts, then one row of every page lowered, as a posting lowers the rows of
    // its lines: each change made in place.
    {
        Transaction tx(db);
        QList<Params> rows;
        for (int i = 0; i < 1000; ++i)
            rows << Params{{QStringLiteral("ljdh"), QStringLiteral("P%1").arg(i, 5, 10, QChar(u'0'))},
                           {QStringLiteral("ljdh_ty"), QStringLiteral("@@P%1").arg(i)},
                           {QStringLiteral("ljmc"), QStringLiteral("机油滤清器%1").arg(i % 50)},
                           {QStringLiteral("ljmc_ty"), QStringLiteral("@@JYLQQ")},
                           {QStringLiteral("wbdm"), QStringLiteral("@@IMIY")},
                           {QStringLiteral("cx"), QStringLiteral("车型%1").arg(i % 9)},
                           {QStringLiteral("cd"), QStringLiteral("广州")},
                           {QStringLiteral("kcfl"), QStringLiteral("滤清器类")},
                           {QStringLiteral("kcsl"), QStringLiteral("50")},
                           {QStringLiteral("ckjj"), QStringLiteral("12.5")},
                           {QStringLiteral("lsjg"), QStringLiteral("16.8")}};
        db.insertRows(QStringLiteral("vm64_xsgl_xsd"), rows);
        tx.commit();
    }
    Transaction tx(db);
    const int lowered = db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '49' WHERE id IN "
                                               "(SELECT min(id) FROM vm64_xsgl_xsd GROUP BY (ctid::text::point)[0])"));
    EXPECT_GT(lowered, 10);
    const auto r = db.selectOne(QStringLiteral("SELECT n_tup_upd, n_tup_hot_upd FROM pg_stat_xact_user_tables WHERE relname = 'vm64_xsgl_xsd'"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(QStringLiteral("n_tup_upd")).toInt(), lowered);
    EXPECT_EQ(r->value(QStringLiteral("n_tup_hot_upd")).toInt(), lowered);
}

// On the server the bill numbers lowered have figures of their own, so that the server counts
// the bills a kind's pattern ('%XS%') matches: most of a year's bills, not a few. A set made
// before that gets them when it is opened, gathered at once.
TEST(SchemaUpgrade, OnTheServerTheBillNumbersLoweredHaveFigures) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    test::TempDb t;
    Database& db = t.db();
    const QString have = QStringLiteral("SELECT count(*) FROM pg_statistic_ext WHERE stxname = 'ix_vm64_xsgl_khzl_vm_dh_lower' "
                                        "AND stxnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())");
    EXPECT_EQ(db.scalar(have).toInt(), 1);
    {
        Transaction tx(db);
        QList<Params> rows;
        for (int i = 0; i < 200; ++i)
            rows << Params{{QStringLiteral("vm_dh"), (i % 10 ? QStringLiteral("XS") : QStringLiteral("BJ")) + QStringLiteral("20260101-%1").arg(i, 5, 10, QChar(u'0'))},
                           {QStringLiteral("kd"), QStringLiteral("1")}};
        db.insertRows(QStringLiteral("vm64_xsgl_khzl"), rows);
        tx.commit();
    }
    db.exec(QStringLiteral("DROP STATISTICS ix_vm64_xsgl_khzl_vm_dh_lower"));
    db.exec(QStringLiteral("ANALYZE vm64_xsgl_khzl"));
    EXPECT_EQ(upgradeToTemplate(db, test::templatePath()), QStringList{QStringLiteral("statistics ix_vm64_xsgl_khzl_vm_dh_lower")});
    EXPECT_EQ(db.scalar(have).toInt(), 1);
    // Gathered: the server counts the sales bills of the pattern within a few of the 180.
    const QString plan = db.scalarText(QStringLiteral("EXPLAIN SELECT * FROM vm64_xsgl_khzl WHERE vm_dh LIKE '%XS%'"));
    static const QRegularExpression rows(QStringLiteral(R"(rows=(\d+))"));
    const auto m = rows.match(plan);
    ASSERT_TRUE(m.hasMatch()) << plan.toStdString();
    EXPECT_NEAR(m.captured(1).toInt(), 180, 10) << plan.toStdString();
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

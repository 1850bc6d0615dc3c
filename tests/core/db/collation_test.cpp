// Names sort as a Chinese reader expects: by pinyin, on every connection, in every list that is
// ordered by a name, in sorted grids and in the line numbers that follow them.
#include "support/fixture.h"

#include "db/collation.h"
#include "db/listquery.h"
#include "db/templatebuilder.h"
#include "inventory/orderbill.h"
#include "inventory/stockquery.h"
#include "inventory/stocktake.h"
#include "sales/salesbill.h"
#include "stockin/stockinbill.h"
#include "stockin/stockinlookups.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace {

// Part names given in an order that is neither pinyin nor code point order; `kPinyin` is the
// order a Chinese reader expects (an quan dai, huo hua sai, ji you, lun tai, sha che pian,
// zhou cheng), with Latin and digits before the Chinese names.
const char* const kShuffled[] = {"轴承", "机油", "刹车片", "ABS泵", "安全带", "轮胎", "火花塞", "5W30机油"};
const QStringList kPinyin{QStringLiteral("5W30机油"), QStringLiteral("ABS泵"),  QStringLiteral("安全带"),
                          QStringLiteral("火花塞"),   QStringLiteral("机油"),   QStringLiteral("轮胎"),
                          QStringLiteral("刹车片"),   QStringLiteral("轴承")};

QStringList column(Database& db, const QString& sql, const Params& params = {}) {
    QStringList out;
    QSqlQuery q = db.prepare(sql, params);
    Database::run(q);
    while (q.next()) out << q.value(0).toString();
    return out;
}

// Every row of a list as its grid gets them, one field.
QStringList listed(const ListQuery& q, const QString& field) {
    QStringList out;
    QSqlQuery rows = q.run();
    while (rows.next()) out << rows.value(field).toString();
    return out;
}

void addStock(Database& db, const char* table) {
    int n = 0;
    for (const char* name : kShuffled) {
        ++n;
        db.insertRow(QString::fromLatin1(table),
                     {{QStringLiteral("ljdh"), QStringLiteral("P%1").arg(n)},
                      {QStringLiteral("ljmc"), QString::fromUtf8(name)},
                      {QStringLiteral("cx"), QString::fromUtf8(name)},
                      {QStringLiteral("kcsl"), QString::number(n)},
                      {QStringLiteral("ckjj"), QStringLiteral("1")}});
    }
}

}  // namespace

TEST(NameCollation, OrdersByPinyinNotByCodePoint) {
    test::TempDb t;
    Database& db = t.db();
    db.exec(QStringLiteral("CREATE TEMP TABLE names (n TEXT)"));
    for (const char* name : kShuffled) db.exec(QStringLiteral("INSERT INTO names VALUES (:n)"), {{QStringLiteral("n"), QString::fromUtf8(name)}});
    EXPECT_EQ(column(db, QStringLiteral("SELECT n FROM names ORDER BY ") + collatedByName(QStringLiteral("n"))), kPinyin);
    // Code point order would put 刹 (U+5239) before 安 (U+5B89): the collation is what sorts.
    EXPECT_NE(column(db, QStringLiteral("SELECT n FROM names ORDER BY n")), kPinyin);

    // 甲 乙 丙 丁 by their readings jia, yi, bing, ding; Latin letters ignore case before their
    // accents and case; texts the collator holds equal still have one order, by their bytes.
    struct Case {
        const char* a;
        const char* b;
    };
    const Case lessThan[] = {{"丙", "丁"}, {"丁", "甲"}, {"甲", "乙"}, {"9", "A"}, {"a", "B"}, {"Z", "阿"},
                             {"", "a"},    {"机", "机油"}, {"a", "A"}};
    for (const Case& c : lessThan) {
        SCOPED_TRACE(c.a + std::string(" < ") + c.b);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT :a < :b COLLATE zh"),
                            {{QStringLiteral("a"), QString::fromUtf8(c.a)}, {QStringLiteral("b"), QString::fromUtf8(c.b)}})
                      .toInt(),
                  1);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT :b < :a COLLATE zh"),
                            {{QStringLiteral("a"), QString::fromUtf8(c.a)}, {QStringLiteral("b"), QString::fromUtf8(c.b)}})
                      .toInt(),
                  0);
    }
    // Equal only when the texts are the same.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT '机油' = '机油' COLLATE zh")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 'a' = 'A' COLLATE zh")).toInt(), 0);
}

TEST(TextOrder, TextsCompareByTheirBytesWhateverTheServersLocale) {
    // Without the name collation texts compare as in a data file, by their bytes, also on a server
    // set up in a language's locale (which may pass over '-' and '.'): the day's numbers lie
    // between "XS<date>-" and "XS<date>.", a time "9:05:07" sorts after "10:00:00".
    test::TempDb t;
    Database& db = t.db();
    db.exec(QStringLiteral("CREATE TEMP TABLE numbers (n TEXT)"));
    for (const char* n : {"XS20261214-0010", "XS202612140003", "XS20261214-0002", "XS20261214.", "xs20261214-0001", "XS20261213-0099",
                          "XS20261214-", "9:05:07", "10:00:00", "B", "a"})
        db.exec(QStringLiteral("INSERT INTO numbers VALUES (:n)"), {{QStringLiteral("n"), QString::fromUtf8(n)}});
    EXPECT_EQ(column(db, QStringLiteral("SELECT n FROM numbers WHERE n >= :lo AND n < :hi ORDER BY n"),
                     {{QStringLiteral("lo"), QStringLiteral("XS20261214-")}, {QStringLiteral("hi"), QStringLiteral("XS20261214.")}}),
              (QStringList{QStringLiteral("XS20261214-"), QStringLiteral("XS20261214-0002"), QStringLiteral("XS20261214-0010")}));
    EXPECT_EQ(column(db, QStringLiteral("SELECT n FROM numbers ORDER BY n")),
              (QStringList{QStringLiteral("10:00:00"), QStringLiteral("9:05:07"), QStringLiteral("B"), QStringLiteral("XS20261213-0099"),
                           QStringLiteral("XS20261214-"), QStringLiteral("XS20261214-0002"), QStringLiteral("XS20261214-0010"),
                           QStringLiteral("XS20261214."), QStringLiteral("XS202612140003"), QStringLiteral("a"),
                           QStringLiteral("xs20261214-0001")}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM numbers WHERE n > 'XS20261214-0002' AND n <= 'XS20261214.'")).toInt(), 2);
}

TEST(NameCollation, EveryConnectionKnowsItAndTheNameIndexesServe) {
    test::TempDb t;
    // Another program on the same file writes into tables whose indexes use the collation.
    auto other = t.openAnother();
    addStock(*other, "vm64_xsgl_xsd");
    addStock(*other, "vm64_ljzldy");
    other->insertRow(QStringLiteral("kv_khgl_khda"), {{QStringLiteral("khmc"), QStringLiteral("张三汽修")}});
    other->insertRow(QStringLiteral("kv_khgl_gysda"), {{QStringLiteral("khmc"), QStringLiteral("安达配件")}});
    if (!t.db().onServer()) {
        EXPECT_EQ(t.db().scalarText(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
    // The server plans by its statistics: a few rows are read and sorted in memory. Whether the
    // index can serve shows when scanning the table is the dearer way.
    if (t.db().onServer()) t.db().exec(QStringLiteral("SET enable_seqscan = off"));

    // The first page of a list by name comes straight from the index, with no sort of all rows
    // (NULL placed as the lists place it, as the smallest name).
    struct Case {
        const char* table;
        const char* column;
        const char* index;
    };
    const Case cases[] = {{"vm64_xsgl_xsd", "ljmc", "ix_vm64_xsgl_xsd_ljmc_zh"},
                          {"vm64_ljzldy", "ljmc", "ix_vm64_ljzldy_ljmc_zh"},
                          {"kv_khgl_khda", "khmc", "ix_kv_khgl_khda_khmc_zh"},
                          {"kv_khgl_gysda", "khmc", "ix_kv_khgl_gysda_khmc_zh"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString order = t.db().withNullsAsSmallest(columnSortOrder(QString::fromLatin1(c.column), false, false));
        QStringList plan;
        const bool server = t.db().onServer();
        for (const Row& r : t.db().select(QStringLiteral("%1 SELECT * FROM %2 ORDER BY %3 LIMIT 50")
                                               .arg(server ? QStringLiteral("EXPLAIN") : QStringLiteral("EXPLAIN QUERY PLAN"),
                                                    QString::fromLatin1(c.table), order)))
            plan << (server ? r.value(QStringLiteral("QUERY PLAN")).toString() : r.text(QStringLiteral("detail")));
        const QString text = plan.join(u'\n');
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.index))) << text.toStdString();
        // The server may finish the order by the key behind the name (an incremental sort of
        // rows the index already brings by name); a sort of all rows it must not need.
        static const QRegularExpression fullSort(QStringLiteral(R"((^|->\s+)Sort\s+\()"), QRegularExpression::MultilineOption);
        EXPECT_FALSE(server ? text.contains(fullSort) : text.contains(QStringLiteral("TEMP B-TREE"))) << text.toStdString();
    }
}

TEST(NameCollation, TheTemplateIsBuiltWithTheNameIndexes) {
    // The template tool's own connection registers the collation, or the schema would not load.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    const QString wubi = dir.filePath(QStringLiteral("wubi.yaml"));
    {
        QFile f(wubi);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("---\nname: wubi86\n...\n\xe6\x9c\xba\tsm\t1\n");
    }
    buildTemplate(path, test::schemaFiles(), wubi);
    auto db = Database::open(path);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE '%COLLATE zh%'")).toInt(), 4);
    addStock(*db, "vm64_xsgl_xsd");
    EXPECT_EQ(column(*db, QStringLiteral("SELECT ljmc FROM vm64_xsgl_xsd ORDER BY ") + columnSortOrder(QStringLiteral("ljmc"), false, false)),
              kPinyin);
}

TEST(NameCollation, ListsOrderedByNameFollowPinyin) {
    test::SessionFixture fx;
    Database& db = fx.db();
    addStock(db, "vm64_xsgl_xsd");
    addStock(db, "vm64_ljzldy");
    auto all = [](ListQuery& q) {
        q.setFilter(Filter());
        return &q;
    };
    struct Case {
        const char* what;
        std::function<QStringList()> names;
    };
    const Case cases[] = {
        {"sales bill stock search", [&] { return listed(*all(*sales::stockQuery(db)), QStringLiteral("ljmc")); }},
        {"stock-in part entry, stock", [&] { return listed(*all(*stockin::entrySearchQuery(db, stockin::PartSource::Stock)), QStringLiteral("ljmc")); }},
        {"stock-in part entry, catalogue",
         [&] { return listed(*all(*stockin::entrySearchQuery(db, stockin::PartSource::Catalogue)), QStringLiteral("ljmc")); }},
        {"stock-take picker", [&] { return listed(*all(*inventory::StockTakeRules(fx.session()).pickerQuery()), QStringLiteral("ljmc")); }},
        {"order bill search",
         [&] { return listed(*all(*inventory::OrderBillRules(fx.session()).searchQuery(inventory::PartSource::Stock)), QStringLiteral("ljmc")); }},
        {"order bill catalogue names",
         [&] { return listed(*all(*inventory::OrderBillRules(fx.session()).catalogueNamesQuery()), QStringLiteral("ljmc")); }},
        {"stock vehicle models", [&] { return sales::stockVehicleModels(db); }},
        {"stock list print by name",
         [&] {
             QStringList out;
             for (const auto& r : inventory::StockQueryRules(fx.session()).listRows(Filter(), QStringLiteral("ljmc"), false)) out << r.ljmc;
             return out;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.names(), kPinyin);
    }
    // The live part-name list, names beginning with the text.
    addStock(db, "vm64_xsgl_xsd");  // every name twice: listed once
    db.insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljmc"), QStringLiteral("机油泵")}});
    db.insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljmc"), QStringLiteral("机油尺")}});
    auto names = sales::partNameQuery(db, QStringLiteral("机油"));
    EXPECT_EQ(listed(*names, QStringLiteral("ljmc")),
              (QStringList{QStringLiteral("机油"), QStringLiteral("机油泵"), QStringLiteral("机油尺")}));  // beng < chi
}

TEST(NameCollation, SortedGridsAndTheLineNumbersThatFollowThem) {
    test::SessionFixture fx;
    Database& db = fx.db();
    addStock(db, "vm64_xsgl_xsd");
    // A title click sorts a text column by name, both ways, and a number column by value.
    auto q = sales::stockQuery(db);
    q->setFilter(Filter());
    const auto field = [&](const char* name) {
        for (int i = 0; i < q->columns().size(); ++i)
            if (q->columns()[i].field == QLatin1String(name)) return i;
        return -1;
    };
    q->setSort(field("ljmc"), false);
    EXPECT_EQ(listed(*q, QStringLiteral("ljmc")), kPinyin);
    q->setSort(field("ljmc"), true);
    QStringList reversed = kPinyin;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(listed(*q, QStringLiteral("ljmc")), reversed);
    q->setSort(field("kcsl"), true);
    EXPECT_EQ(listed(*q, QStringLiteral("kcsl")).first(), QStringLiteral("8"));

    // A stock-in bill's lines renumbered by the name title: the stored numbers follow the same
    // order as the grid sorted by that title.
    int n = 0;
    for (const char* name : kShuffled)
        db.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"), {{QStringLiteral("vm_dh"), QStringLiteral("RK1")},
                                                           {QStringLiteral("xh"), QString::number(++n)},
                                                           {QStringLiteral("ljmc"), QString::fromUtf8(name)},
                                                           {QStringLiteral("kd"), QStringLiteral("0")},
                                                           {QStringLiteral("sfrk"), QStringLiteral("0")}});
    stockin::StockInBillRules(fx.session()).renumberBy(QStringLiteral("RK1"), QStringLiteral("ljmc"), false);
    EXPECT_EQ(column(db, QStringLiteral("SELECT ljmc FROM vm64_rkgl_rkd_kd WHERE vm_dh = 'RK1' ORDER BY CAST(xh AS INTEGER)")), kPinyin);
}

namespace {

// Runs the sqlite3 shell on `file` with `script` on its input; its standard output, or a failure
// with what it wrote to its error output.
struct ShellRun {
    bool ok = false;
    QStringList lines;
    QString errors;
};

ShellRun sqliteShell(const QString& file, const QString& script) {
    ShellRun out;
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        out.errors = QStringLiteral("the sqlite3 shell is missing (./scripts/setup installs it)");
        return out;
    }
    QProcess p;
    p.start(shell, {QStringLiteral("-batch"), QStringLiteral("-bail"), file});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        out.errors = QStringLiteral("the sqlite3 shell did not finish");
        return out;
    }
    out.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    out.lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    out.errors = QString::fromUtf8(p.readAllStandardError());
    return out;
}

// Names of every kind the collator has to order: Chinese by pinyin (with characters of several
// readings), Latin letters in both cases and with accents, digits half- and full-width, blanks
// and punctuation, and texts it holds equal that still differ in their bytes.
QStringList mixedNames() {
    const QStringList pieces = QStringLiteral("机 油 泵 刹 车 片 安 全 带 轮 胎 火 花 塞 轴 承 重 长 行 阿 啊 "
                                              "A a B b Z z É é 0 5 9 ０ ５ Ｂ ｂ - （ ） · _")
                                   .split(u' ');
    QStringList names;
    quint32 seed = 20261214;
    for (int i = 0; i < 400; ++i) {
        QString name;
        seed = seed * 1664525u + 1013904223u;
        const int length = 1 + int(seed >> 28) % 5;
        for (int k = 0; k < length; ++k) {
            seed = seed * 1664525u + 1013904223u;
            name += pieces[int((seed >> 8) % quint32(pieces.size()))];
        }
        names << name;
    }
    names << QString() << QStringLiteral("") << QStringLiteral(" ") << QStringLiteral("ABS泵") << QStringLiteral("abs泵") << QStringLiteral("ＡＢＳ泵")
          << QStringLiteral("ABS泵");
    return names;
}

}  // namespace

// An account set is an ordinary SQLite file: with the collation extension loaded, the sqlite3
// shell reads it, checks it whole (the name indexes included) and orders names as the program.
TEST(NameCollation, TheSqliteShellChecksASetWithTheExtension) {
    test::TempDb t;
    if (t.db().onServer()) GTEST_SKIP() << "the server's databases are not files";
    Database& db = t.db();
    const QStringList names = mixedNames();
    {
        Transaction tx(db);
        for (const QString& n : names) {
            db.insertRow(QStringLiteral("vm64_ljzldy"), {{QStringLiteral("ljdh"), QStringLiteral("P")}, {QStringLiteral("ljmc"), n}});
            db.insertRow(QStringLiteral("kv_khgl_khda"), {{QStringLiteral("khmc"), n}});
        }
        tx.commit();
    }
    // The program's order, each name as the shell's quote() writes it (NULL for a name not given).
    const QString programOrder =
        column(db, QStringLiteral("SELECT quote(ljmc) FROM vm64_ljzldy ORDER BY ") + collatedByName(QStringLiteral("ljmc")) + QStringLiteral(", id"))
            .join(u'\n');
    db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));

    // Without the extension the shell cannot even check the file.
    const ShellRun bare = sqliteShell(t.path(), QStringLiteral("PRAGMA integrity_check;\n"));
    EXPECT_FALSE(bare.ok);
    EXPECT_TRUE(bare.errors.contains(QStringLiteral("no such collation sequence: zh"))) << bare.errors.toStdString();

    // With it: the check passes (it also finds index entries out of the collation's order), and
    // the names come in the program's order, from the name index and from a sort of its own.
    const QString load = QStringLiteral(".load %1\n").arg(QStringLiteral(KV_ZH_EXTENSION));
    const ShellRun check = sqliteShell(t.path(), load + QStringLiteral("PRAGMA integrity_check;\n"));
    ASSERT_TRUE(check.ok) << check.errors.toStdString();
    EXPECT_EQ(check.lines, QStringList{QStringLiteral("ok")});
    struct Case {
        const char* what;
        const char* sql;
    };
    const Case orders[] = {
        {"through the name index", "SELECT quote(ljmc) FROM vm64_ljzldy ORDER BY ljmc COLLATE zh, id;"},
        {"sorted by the extension", "SELECT quote(ljmc) FROM vm64_ljzldy NOT INDEXED ORDER BY ljmc COLLATE zh, id;"},
        {"the customers' index", "SELECT quote(khmc) FROM kv_khgl_khda ORDER BY khmc COLLATE zh, id;"},
    };
    for (const Case& c : orders) {
        SCOPED_TRACE(c.what);
        const ShellRun run = sqliteShell(t.path(), load + QString::fromUtf8(c.sql) + u'\n');
        ASSERT_TRUE(run.ok) << run.errors.toStdString();
        EXPECT_EQ(run.lines.join(u'\n').toStdString(), programOrder.toStdString());
    }
    // Code point order differs: the extension is what orders.
    const ShellRun plain = sqliteShell(t.path(), QStringLiteral("SELECT quote(ljmc) FROM vm64_ljzldy NOT INDEXED ORDER BY ljmc, id;\n"));
    ASSERT_TRUE(plain.ok) << plain.errors.toStdString();
    EXPECT_NE(plain.lines.join(u'\n'), programOrder);
    // A rebuilt index (REINDEX) is still the one the program reads.
    const ShellRun reindex = sqliteShell(t.path(), load + QStringLiteral("REINDEX zh;\nPRAGMA integrity_check;\n"));
    ASSERT_TRUE(reindex.ok) << reindex.errors.toStdString();
    EXPECT_EQ(reindex.lines, QStringList{QStringLiteral("ok")});
    EXPECT_EQ(t.db().scalarText(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

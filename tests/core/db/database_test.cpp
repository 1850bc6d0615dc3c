#include "db/listquery.h"
#include "support/fixture.h"

#include <QSqlQueryModel>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace kv;

namespace {
int count(Database& db, const QString& name) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc=:n"), {{QStringLiteral("n"), name}})
        .toInt();
}
}  // namespace

TEST(Database, UserTextIsBoundNeverSql) {
    test::TempDb t;
    const QString evil = QStringLiteral("x'); DELETE FROM vm64_users; --");
    t.db().insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), evil}});
    EXPECT_EQ(count(t.db(), evil), 1);
    EXPECT_EQ(t.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_users")).toInt(), 1);
    EXPECT_THROW(t.db().insertRow(QStringLiteral("vm64_zd_cksz; DROP TABLE x"), {{QStringLiteral("ckmc"), evil}}), DbError);
    EXPECT_THROW(t.db().updateRow(QStringLiteral("vm64_zd_cksz"), 1, {{QStringLiteral("ckmc=1 --"), evil}}), DbError);
}

TEST(Database, NullReadsAsEmptyText) {
    test::TempDb t;
    const qint64 id = t.db().insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QVariant()}});
    const auto row = t.db().selectOne(QStringLiteral("SELECT * FROM vm64_zd_cksz WHERE id=:id"), {{QStringLiteral("id"), id}});
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isNull(QStringLiteral("ckmc")));
    EXPECT_EQ(row->text(QStringLiteral("ckmc")), QStringLiteral(""));
    EXPECT_EQ(t.db().updateRow(QStringLiteral("vm64_zd_cksz"), id + 1000, {{QStringLiteral("ckmc"), QStringLiteral("z")}}), 0);
}

// An empty text is stored as "", however the caller made it: a null QString (QString(), a field
// never set) is bound as the empty text, through every way a value reaches a statement, also when
// a statement runs again with new values. Only an invalid QVariant binds NULL.
TEST(Database, AnEmptyTextIsStoredAsAnEmptyText) {
    test::TempDb t;
    Database& db = t.db();
    const QString empty;  // null
    ASSERT_TRUE(empty.isNull());
    const qint64 a = db.insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), empty}, {QStringLiteral("bz"), QString()}});
    const qint64 b = db.insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QStringLiteral("x")}, {QStringLiteral("bz"), QStringLiteral("y")}});
    db.updateRow(QStringLiteral("vm64_zd_cksz"), b, {{QStringLiteral("bz"), empty}});
    for (int i = 0; i < 2; ++i)  // the second run reuses the statement where the back end keeps it
        db.exec(QStringLiteral("UPDATE vm64_zd_cksz SET ckmc = :m WHERE id = :id"), {{QStringLiteral("m"), i ? empty : QStringLiteral("z")}, {QStringLiteral("id"), b}});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE id IN (:a, :b) AND (ckmc IS NULL OR bz IS NULL)"),
                        {{QStringLiteral("a"), a}, {QStringLiteral("b"), b}}).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE id IN (:a, :b) AND ckmc = '' AND bz = ''"),
                        {{QStringLiteral("a"), a}, {QStringLiteral("b"), b}}).toInt(), 2);
    // A comparison with an empty text finds the empty texts.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc = :m"), {{QStringLiteral("m"), empty}}).toInt(), 2);
    const qint64 c = db.insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QVariant()}});
    EXPECT_TRUE(db.selectOne(QStringLiteral("SELECT ckmc FROM vm64_zd_cksz WHERE id = :id"), {{QStringLiteral("id"), c}})->isNull(QStringLiteral("ckmc")));
}

TEST(Database, AnEmptyTextBindsAsATextNeverAsNull) {
    // A default-made QString is "null" to Qt's drivers; bound as NULL it would equal nothing (an
    // empty name prefix found no database at all on the server).
    test::TempDb t;
    const qint64 id = t.db().insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QString()}});
    EXPECT_FALSE(t.db().selectOne(QStringLiteral("SELECT ckmc FROM vm64_zd_cksz WHERE id=:id"), {{QStringLiteral("id"), id}})->isNull(QStringLiteral("ckmc")));
    const QString none;
    for (const QString& sql : {QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc=:p AND id=:id"),
                               QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE substr(ckmc, 1, length(:p))=:p AND id=:id")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(t.db().scalar(sql, {{QStringLiteral("p"), none}, {QStringLiteral("id"), id}}).toInt(), 1);
        // The same statement again (prepared once on the server, the value bound anew).
        EXPECT_EQ(t.db().scalar(sql, {{QStringLiteral("p"), none}, {QStringLiteral("id"), id}}).toInt(), 1);
    }
    // A null QVariant still binds NULL.
    EXPECT_EQ(t.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc=:p"), {{QStringLiteral("p"), QVariant()}}).toInt(), 0);
}

// On the server a statement is kept prepared and only run again. One that matches a pattern given
// as a value is planned for the pattern it runs with every time, never once for any pattern (which
// takes a pattern to match a few rows: a year of bills of one kind would be joined to their lines
// row by row). Both answer alike every time.
TEST(Database, OnTheServerAPatternGivenAsAValueIsPlannedForEachValue) {
    test::TempDb t;
    Database& db = t.db();
    if (!db.onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    db.insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QStringLiteral("XS一号库")}});
    const QString pattern = QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc LIKE :m");
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(db.scalar(pattern, {{QStringLiteral("m"), i % 2 ? QStringLiteral("%xs%") : QStringLiteral("%BJ%")}}).toInt(), i % 2);
    const auto r = db.selectOne(QStringLiteral("SELECT count(*) AS n, coalesce(sum(generic_plans), 0) AS g, coalesce(sum(custom_plans), 0) AS c "
                                               "FROM pg_prepared_statements WHERE statement LIKE '%WHERE lower(ckmc) LIKE%'"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(QStringLiteral("n")).toInt(), 1);
    EXPECT_EQ(r->value(QStringLiteral("g")).toInt(), 0);
    EXPECT_GE(r->value(QStringLiteral("c")).toInt(), 1);
}

// A failed statement is told by its kind, never by the words of its message: the server writes
// them in its own locale's language ("bigint 超出范围" on a Chinese shop's server). A value beyond
// the range of its type is an amount out of range, on every way a statement runs; any other
// failure carries the driver's text, and from the server its SQLSTATE.
TEST(Database, FailuresAreToldByTheirKindNotByTheirWords) {
    test::TempDb t;
    Database& db = t.db();
    try {
        db.exec(QStringLiteral("SELECT nosuchcolumn FROM vm64_users"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nosuchcolumn"))) << e.what();
    }

    const QString beyond = QStringLiteral("SELECT abs(CAST(:n AS BIGINT)) AS a FROM vm64_users");
    const Params lowest{{QStringLiteral(":n"), qint64(INT64_MIN)}};
    EXPECT_THROW(db.scalar(beyond, lowest), MoneyRangeError);
    EXPECT_THROW(db.scalar(beyond, lowest), MoneyRangeError);  // the statement prepared before, run again
    EXPECT_THROW(db.scalar(QStringLiteral("SELECT abs(CAST(-9223372036854775807 - 1 AS BIGINT))")), MoneyRangeError);
    QSqlQuery q = db.prepare(beyond, lowest);
    EXPECT_THROW(Database::run(q), MoneyRangeError);
    ListQuery list(db, QStringLiteral("FROM vm64_users"), {{QStringLiteral("a"), QStringLiteral("数")}}, QStringLiteral("id"),
                   QStringLiteral("id, abs(CAST(:n AS BIGINT)) AS a"));
    Filter all;
    all.raw(QStringLiteral("1 = 1"), lowest);
    list.setFilter(all);
    QSqlQueryModel model;
    EXPECT_THROW(list.fill(model), MoneyRangeError);

    // A row after the first that fails: on a file the rows are computed as they are read, and a
    // statement without values streams them from the server.
    const Params user{{QStringLiteral("dlxm"), QStringLiteral("张三")}, {QStringLiteral("dlmm"), QString()}};
    db.insertRow(QStringLiteral("vm64_users"), user);
    EXPECT_THROW(db.select(QStringLiteral("SELECT abs(-9223372036854775807 - 1 + CASE WHEN id = (SELECT max(id) FROM vm64_users) "
                                          "THEN 0 ELSE 1 END) AS a FROM vm64_users")),
                 MoneyRangeError);
    try {
        db.insertRow(QStringLiteral("vm64_users"), user);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.state(), db.onServer() ? QStringLiteral("23505") : QString()) << e.what();
    }
}

// A statement reading all columns of a table answers with all of them, the same the second time
// (on the server it is prepared once with the columns written out), also when another program
// adds a column to the table meanwhile; after a change of the table made here the new column is
// read too. Joins and statements of other forms answer as they are written.
TEST(Database, AllColumnsOfATableReadAlikeAfterTheTableChanges) {
    test::TempDb t;
    Database& db = t.db();
    db.insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QStringLiteral("一号库")}});
    const QString all = QStringLiteral("SELECT * FROM vm64_zd_cksz WHERE ckmc = :n ORDER BY id");
    const QString withMore = QStringLiteral("SELECT *, upper(ckmc) || :x AS shown FROM vm64_zd_cksz WHERE ckmc = :n");
    const Params n{{QStringLiteral(":n"), QStringLiteral("一号库")}};
    const auto names = [](const Row& r) {
        QStringList out;
        for (int i = 0; i < r.record().count(); ++i) out << r.record().fieldName(i);
        return out;
    };
    const auto columns = [&](const Row& r) { return names(r).join(u','); };
    const auto first = db.selectOne(all, n);
    ASSERT_TRUE(first);
    const QString before = columns(*first);
    EXPECT_TRUE(before.split(u',').contains(QStringLiteral("ckmc"))) << before.toStdString();
    for (int round = 0; round < 2; ++round) {
        const auto again = db.selectOne(all, n);
        ASSERT_TRUE(again);
        EXPECT_EQ(columns(*again), before);
        EXPECT_EQ(again->text(QStringLiteral("ckmc")), QStringLiteral("一号库"));
        const auto more = db.selectOne(withMore, {{QStringLiteral(":n"), QStringLiteral("一号库")}, {QStringLiteral(":x"), QStringLiteral("!")}});
        ASSERT_TRUE(more);
        EXPECT_EQ(more->text(QStringLiteral("shown")), QStringLiteral("一号库!"));
        EXPECT_EQ(columns(*more), before + QStringLiteral(",shown"));
    }

    // On the server the star is written out, so the statement is prepared once per connection.
    if (db.onServer()) {
        StatementLog log;
        db.selectOne(all, n);
        ASSERT_EQ(log.statements().size(), 1);
        EXPECT_FALSE(log.statements().first().contains(u'*')) << log.statements().first().toStdString();
        EXPECT_TRUE(log.statements().first().contains(QStringLiteral("ckmc"))) << log.statements().first().toStdString();
    }

    // On the server another station adds a column (a newer program upgrading the set): the
    // statements prepared here go on answering. (A data file is one computer's.)
    if (db.onServer()) {
        t.openAnother()->exec(QStringLiteral("ALTER TABLE vm64_zd_cksz ADD COLUMN kv_bz1 TEXT"));
        const auto afterOther = db.selectOne(all, n);
        ASSERT_TRUE(afterOther);
        EXPECT_EQ(afterOther->text(QStringLiteral("ckmc")), QStringLiteral("一号库"));
    }
    // A change made here: the new column is read from now on.
    db.exec(QStringLiteral("ALTER TABLE vm64_zd_cksz ADD COLUMN kv_bz2 TEXT"));
    const auto afterOwn = db.selectOne(all, n);
    ASSERT_TRUE(afterOwn);
    EXPECT_EQ(names(*afterOwn).contains(QStringLiteral("kv_bz1")), db.onServer());
    EXPECT_TRUE(names(*afterOwn).contains(QStringLiteral("kv_bz2")));

    // Two tables: every column of both.
    const auto joined = db.selectOne(QStringLiteral("SELECT * FROM vm64_zd_cksz a JOIN vm64_users u ON u.id = :one WHERE a.ckmc = :n"),
                                     {{QStringLiteral(":one"), 1}, {QStringLiteral(":n"), QStringLiteral("一号库")}});
    ASSERT_TRUE(joined);
    EXPECT_TRUE(names(*joined).contains(QStringLiteral("dlxm")));
    EXPECT_TRUE(names(*joined).contains(QStringLiteral("ckmc")));
}

TEST(Transaction, RollsBackWhenNotCommitted) {
    test::TempDb t;
    try {
        Transaction tx(t.db());
        t.db().insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QStringLiteral("半途")}});
        t.db().exec(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
        tx.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(count(t.db(), QStringLiteral("半途")), 0);
    EXPECT_EQ(t.db().transactionDepth(), 0);

    {
        Transaction tx(t.db());
        t.db().insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QStringLiteral("外层")}});
        {
            Transaction inner(t.db());
            t.db().insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QStringLiteral("内层")}});
        }  // inner not committed: only its own rows go
        tx.commit();
    }
    EXPECT_EQ(count(t.db(), QStringLiteral("外层")), 1);
    EXPECT_EQ(count(t.db(), QStringLiteral("内层")), 0);
}

TEST(Transaction, SecondProgramWaitsForTheLockInsteadOfFailing) {
    test::TempDb t;
    std::atomic<bool> holding{false};
    std::thread other([&] {
        auto db = t.openAnother();
        Transaction tx(*db);
        db->insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QStringLiteral("甲")}});
        holding = true;
        QThread::msleep(400);
        tx.commit();
    });
    while (!holding) QThread::msleep(5);
    QElapsedTimer timer;
    timer.start();
    {
        Transaction tx(t.db());  // waits until the other commits
        t.db().insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QStringLiteral("乙")}});
        tx.commit();
    }
    other.join();
    EXPECT_GE(timer.elapsed(), 200);
    EXPECT_EQ(count(t.db(), QStringLiteral("甲")), 1);
    EXPECT_EQ(count(t.db(), QStringLiteral("乙")), 1);
}

TEST(Like, EscapesWildcardsTypedByTheUser) {
    test::TempDb t;
    for (const char* n : {"100%纯", "1000纯", "a_b", "axb"})
        t.db().insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QString::fromUtf8(n)}});
    auto hits = [&](const QString& typed) {
        return t.db()
            .scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc LIKE :p ESCAPE '\\'"),
                    {{QStringLiteral("p"), likeContains(typed)}})
            .toInt();
    };
    EXPECT_EQ(hits(QStringLiteral("0%")), 1);
    EXPECT_EQ(hits(QStringLiteral("a_")), 1);
    EXPECT_EQ(hits(QStringLiteral("纯")), 2);
}

TEST(SqlScript, SplitsOnSemicolonsOutsideQuotesCommentsAndFunctionBodies) {
    struct Case {
        QString script;
        QStringList statements;
    };
    const std::vector<Case> cases{
        {QStringLiteral("CREATE TABLE a (x TEXT);\nINSERT INTO a VALUES ('1;2');"),
         {QStringLiteral("CREATE TABLE a (x TEXT)"), QStringLiteral("INSERT INTO a VALUES ('1;2')")}},
        {QStringLiteral("-- a note; still a note\nSELECT 'it''s; fine';"), {QStringLiteral("SELECT 'it''s; fine'")}},
        {QStringLiteral("/* block; comment */ SELECT 1; ;  ;SELECT 2"), {QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")}},
        {QStringLiteral("CREATE FUNCTION f() RETURNS int AS $f$ BEGIN RETURN 1; END $f$ LANGUAGE plpgsql; SELECT f();"),
         {QStringLiteral("CREATE FUNCTION f() RETURNS int AS $f$ BEGIN RETURN 1; END $f$ LANGUAGE plpgsql"), QStringLiteral("SELECT f()")}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitSqlScript(c.script), c.statements) << c.script.toStdString();
}

// A bill's lines written, changed and numbered in a few statements, whatever their number: the
// values bound by place over more than one statement when they pass the back end's limit, an
// empty text stored as "" and every row's own values where they belong.
TEST(ManyRows, WrittenChangedAndNumberedInAFewStatements) {
    test::TempDb t;
    Database& db = t.db();
    constexpr int kLines = 2600;  // 12 values a line: more than one statement's worth
    QList<Params> lines;
    for (int i = 0; i < kLines; ++i) {
        Params p;
        p.insert(QStringLiteral("vm_dh"), QStringLiteral("RK-1"));
        p.insert(QStringLiteral("xh"), QStringLiteral("0"));
        p.insert(QStringLiteral("ljdh"), QStringLiteral("P%1").arg(i, 5, 10, QChar(u'0')));
        p.insert(QStringLiteral("ljmc"), QStringLiteral("配件%1").arg(i % 7));
        p.insert(QStringLiteral("cx"), QStringLiteral("车型"));
        p.insert(QStringLiteral("cd"), QStringLiteral("产地"));
        p.insert(QStringLiteral("dw"), QStringLiteral("个"));
        p.insert(QStringLiteral("kw"), QString());  // a box left empty
        p.insert(QStringLiteral("kcsl"), QString::number(i % 9 + 1));
        p.insert(QStringLiteral("ckjj"), QStringLiteral("12.50"));
        p.insert(QStringLiteral("lsjg"), QStringLiteral("18"));
        p.insert(QStringLiteral("kd"), QStringLiteral("0"));
        lines << p;
    }
    Transaction tx(db);
    StatementLog log;
    EXPECT_EQ(db.insertRows(QStringLiteral("vm64_rkgl_rkd_kd"), lines), kLines);
    EXPECT_EQ(log.statements().size(), 2);

    const std::vector<Row> ids = db.select(QStringLiteral("SELECT id, ljdh FROM vm64_rkgl_rkd_kd ORDER BY id"));
    ASSERT_EQ(ids.size(), size_t(kLines));
    EXPECT_EQ(ids.front().text(QStringLiteral("ljdh")), QStringLiteral("P00000"));
    EXPECT_EQ(ids.back().text(QStringLiteral("ljdh")), QStringLiteral("P02599"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE kw = ''")).toInt(), kLines);

    log.clear();
    QList<std::pair<qint64, Params>> changes;
    for (const Row& r : ids) changes.push_back({r.id(), {{QStringLiteral("kcsl"), r.text(QStringLiteral("ljdh")).mid(1)}}});
    EXPECT_EQ(db.updateRows(QStringLiteral("vm64_rkgl_rkd_kd"), changes), kLines);
    EXPECT_EQ(log.statements().size(), 1);
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT kcsl FROM vm64_rkgl_rkd_kd WHERE ljdh = 'P01234'")), QStringLiteral("01234"));

    // Numbered by code from the last: P02599 is line 1.
    log.clear();
    EXPECT_EQ(db.numberRows(QStringLiteral("vm64_rkgl_rkd_kd"), QStringLiteral("xh"), QStringLiteral("vm_dh = :dh"),
                            {{QStringLiteral(":dh"), QStringLiteral("RK-1")}}, QStringLiteral("ljdh DESC")),
              kLines);
    EXPECT_EQ(log.statements().size(), 2);
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT xh FROM vm64_rkgl_rkd_kd WHERE ljdh = 'P02599'")), QStringLiteral("1"));
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT xh FROM vm64_rkgl_rkd_kd WHERE ljdh = 'P00000'")), QString::number(kLines));
    tx.commit();
}

// A list of rows or of values reaches a statement with every text as it was given (quotes,
// backslashes, commas, braces, the word NULL, an empty or a null text, Chinese) and whole numbers
// as numbers. On the server the statement is the same whatever the number of rows, so it is
// prepared and planned once.
TEST(ManyRows, ListsKeepEveryValueAsGivenAndOneStatementServesAnyLength) {
    test::TempDb t;
    Database& db = t.db();
    const QStringList texts{QStringLiteral("a\"b"), QStringLiteral("c\\d\\"), QStringLiteral("e,f"), QStringLiteral("{g}"), QStringLiteral("NULL"),
                            QStringLiteral(""), QString(), QStringLiteral(" 东风 "), QStringLiteral("x'); DROP TABLE vm64_users; --")};
    QStringList sql;
    for (int rows : {int(texts.size()), 300}) {
        SCOPED_TRACE(rows);
        db.exec(QStringLiteral("DELETE FROM vm64_zd_cksz"));
        QList<QVariantList> list;
        QVariantList names;
        for (int i = 0; i < rows; ++i) {
            const QString text = texts[i % texts.size()];
            const qint64 id = db.insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QStringLiteral("旧")}});
            list.push_back({id, text, qint64(i) * 10000000000LL});
            names << text;
        }
        Params p;
        StatementLog log;
        EXPECT_EQ(db.exec(QStringLiteral("UPDATE vm64_zd_cksz SET ckmc = v.column2, bz = CAST(v.column3 AS TEXT) FROM (%1) AS v WHERE vm64_zd_cksz.id = v.column1")
                              .arg(db.rowsList(list, QStringLiteral("r"), p)),
                          p),
                  rows);
        sql << log.statements();
        for (const QVariantList& r : list) {
            const auto row = db.selectOne(QStringLiteral("SELECT ckmc, bz FROM vm64_zd_cksz WHERE id = :id"), {{QStringLiteral(":id"), r[0]}});
            ASSERT_TRUE(row);
            EXPECT_FALSE(row->isNull(QStringLiteral("ckmc")));
            EXPECT_EQ(row->text(QStringLiteral("ckmc")), r[1].toString());
            EXPECT_EQ(row->text(QStringLiteral("bz")), QString::number(r[2].toLongLong()));
        }
        Params q;
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc IN (%1)").arg(db.valuesList(names, QStringLiteral("v"), q)), q).toInt(),
                  rows);
    }
    if (db.onServer()) {
        EXPECT_EQ(sql.first(), sql.last());
    }
}

// Changes run together: each one's rows changed, in one statement on the server (marks named
// alike in two changes, or one name the beginning of another, keep their own values, and a mark
// written inside a quoted text is text), one after the other on a file.
TEST(Database, ChangesRunTogetherEachWithItsOwnValues) {
    test::TempDb t;
    Database& db = t.db();
    const qint64 a = db.insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QStringLiteral("甲")}});
    const qint64 b = db.insertRow(QStringLiteral("vm64_zd_cksz"), {{QStringLiteral("ckmc"), QStringLiteral("乙")}});
    Transaction tx(db);
    StatementLog log;
    const QList<int> changed = db.execTogether(
        {Database::rowUpdate(QStringLiteral("vm64_zd_cksz"), a, {{QStringLiteral("bz"), QStringLiteral("一")}}),
         {QStringLiteral("UPDATE vm64_zd_cksz SET bz = :v1 || ':v1' || :v10 WHERE id = :v"),
          {{QStringLiteral(":v"), b}, {QStringLiteral(":v1"), QStringLiteral("二")}, {QStringLiteral(":v10"), QStringLiteral("十")}}},
         Database::rowInsert(QStringLiteral("vm64_zd_bmxx"), {{QStringLiteral("bmmc"), QStringLiteral("配件部")}}),
         {QStringLiteral("DELETE FROM vm64_zd_bmxx WHERE bmmc = :v1"), {{QStringLiteral(":v1"), QStringLiteral("无此部")}}}});
    EXPECT_EQ(changed, (QList<int>{1, 1, 1, 0}));
    EXPECT_EQ(log.statements().size(), db.onServer() ? 1 : 4);
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT bz FROM vm64_zd_cksz WHERE id = :id"), {{QStringLiteral(":id"), a}}), QStringLiteral("一"));
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT bz FROM vm64_zd_cksz WHERE id = :id"), {{QStringLiteral(":id"), b}}), QStringLiteral("二:v1十"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_bmxx WHERE bmmc = '配件部'")).toInt(), 1);
    tx.commit();
}

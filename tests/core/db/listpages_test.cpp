// A list read a page at a time (every grid, on a file and on the server): every row once, in the
// list's order, with only a few pages held however long the list is.
#include "support/fixture.h"

#include "db/listpages.h"
#include "db/listquery.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// `n` stock rows; the names repeat every seven rows, so an order by name alone has ties.
void addStock(Database& db, int n) {
    Transaction tx(db);
    QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO vm64_xsgl_xsd (ljdh, ljmc, kcsl) VALUES (:d, :m, :s)"));
    for (int i = 1; i <= n; ++i) {
        q.bindValue(QStringLiteral(":d"), QStringLiteral("P%1").arg(i, 5, 10, QChar(u'0')));
        q.bindValue(QStringLiteral(":m"), QStringLiteral("配件%1").arg(i % 7));
        q.bindValue(QStringLiteral(":s"), QString::number(i));
        Database::run(q);
    }
    tx.commit();
}

ListQuery stockList(Database& db, const QString& order) {
    return ListQuery(db, QStringLiteral("FROM vm64_xsgl_xsd"),
                     {{QStringLiteral("ljdh"), QStringLiteral("零件编码")}, {QStringLiteral("ljmc"), QStringLiteral("零件名称")}}, order);
}

// The ids of the list read in one statement, in its total order.
QList<qint64> idsInOneGo(const ListQuery& list) {
    QList<qint64> ids;
    QSqlQuery q = list.page(0, 1000000);
    while (q.next()) ids << q.value(0).toLongLong();
    return ids;
}

}  // namespace

TEST(ListQuery, TheOrderOfPagesIsTotal) {
    test::TempDb t;
    struct Case {
        const char* order;
        const char* total;
    };
    const Case cases[] = {
        {"id DESC", "id DESC"},
        {"id", "id"},
        {"", "id"},
        {"vm_dh DESC", "vm_dh DESC, id"},
        {"vm_dh DESC, CAST(xh AS REAL), id", "vm_dh DESC, CAST(xh AS REAL), id"},
        {"CAST(xh AS NUMERIC), id asc", "CAST(xh AS NUMERIC), id asc"},
        {"kid", "kid, id"},                                // a name that merely ends in "id"
        {"coalesce(a, 'x, id')", "coalesce(a, 'x, id'), id"},  // commas inside brackets and quotes
    };
    for (const Case& c : cases)
        EXPECT_EQ(stockList(t.db(), QString::fromLatin1(c.order)).totalOrder(), QString::fromLatin1(c.total)) << c.order;

    // A sorted column keeps its own tie-break by id.
    ListQuery sorted = stockList(t.db(), QStringLiteral("id DESC"));
    sorted.setSort(1, true);
    EXPECT_TRUE(sorted.totalOrder().endsWith(QStringLiteral(", id")));
    EXPECT_TRUE(sorted.pageSql(512, 256).endsWith(QStringLiteral(" LIMIT 256 OFFSET 512")));
    // Within the list's limit: the page at its end is short, one past it empty.
    sorted.setLimit(600);
    EXPECT_TRUE(sorted.pageSql(512, 256).endsWith(QStringLiteral(" LIMIT 88 OFFSET 512")));
    EXPECT_TRUE(sorted.pageSql(700, 256).endsWith(QStringLiteral(" LIMIT 0 OFFSET 700")));
}

TEST(ListPages, EveryRowOnceInOrderWithAFewPagesHeld) {
    test::TempDb t;
    addStock(t.db(), 3000);
    // By name only (ties broken by the id), by the name column sorted descending, newest first.
    for (const int sort : {-1, 2, 0}) {
        ListQuery list = stockList(t.db(), sort == 0 ? QStringLiteral("id DESC") : QStringLiteral("ljmc"));
        if (sort > 0) list.setSort(sort - 1, true);
        const QList<qint64> expected = idsInOneGo(list);
        ASSERT_EQ(expected.size(), 3000);

        ListPages pages(nullptr, 100, 3);
        pages.load(list, list.count());
        EXPECT_EQ(pages.rowCount(), 3000);  // the whole list for the scroll bar, one page read
        EXPECT_EQ(pages.pagesRead(), 1);
        EXPECT_EQ(pages.columnCount(), 3);
        EXPECT_EQ(pages.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ljdh"));

        QList<qint64> seen;
        for (int r = 0; r < pages.rowCount(); ++r) {
            seen << pages.data(pages.index(r, 0)).toLongLong();
            ASSERT_LE(pages.pagesHeld(), 3);
        }
        EXPECT_EQ(seen, expected) << "sort " << sort;
        EXPECT_EQ(QSet<qint64>(seen.cbegin(), seen.cend()).size(), 3000);
        EXPECT_EQ(pages.pagesRead(), 30);  // each page once on the way down
        EXPECT_EQ(pages.mostPagesHeld(), 3);

        // Back to the top: the first page was given up and is read again; the held ones are not.
        const int before = pages.pagesRead();
        EXPECT_EQ(pages.data(pages.index(2999, 0)).toLongLong(), expected.last());
        EXPECT_EQ(pages.data(pages.index(0, 0)).toLongLong(), expected.first());
        EXPECT_EQ(pages.pagesRead(), before + 1);
        EXPECT_EQ(pages.record(1234).value(QStringLiteral("id")).toLongLong(), expected[1234]);
        EXPECT_EQ(pages.record(1234).value(QStringLiteral("ljdh")).toString(),
                  t.db().scalarText(QStringLiteral("SELECT ljdh FROM vm64_xsgl_xsd WHERE id = :i"), {{QStringLiteral("i"), expected[1234]}}));
        EXPECT_LE(pages.pagesHeld(), 3);
    }
}

TEST(ListPages, LimitEmptyListAndAPageThatCannotBeRead) {
    test::TempDb t;
    addStock(t.db(), 500);
    ListQuery list = stockList(t.db(), QStringLiteral("id DESC"));
    list.setLimit(150);
    ListPages pages(nullptr, 100, 2);
    pages.load(list, list.count());
    EXPECT_EQ(pages.rowCount(), 150);
    EXPECT_EQ(pages.data(pages.index(149, 1)).toString(), QStringLiteral("P00351"));
    EXPECT_FALSE(pages.data(pages.index(150, 1)).isValid());

    // No rows: the fields are known all the same (the grid sets up its columns from them).
    Filter none;
    none.nothing();
    ListQuery empty = stockList(t.db(), QStringLiteral("id DESC"));
    empty.setFilter(none);
    pages.load(empty, 0);
    EXPECT_EQ(pages.rowCount(), 0);
    EXPECT_EQ(pages.columnCount(), 3);

    // A page that cannot be read leaves its rows empty and says why; the held page still shows.
    ListQuery all = stockList(t.db(), QStringLiteral("id DESC"));
    pages.load(all, all.count());
    t.db().exec(QStringLiteral("DROP TABLE vm64_xsgl_xsd"));
    EXPECT_EQ(pages.data(pages.index(0, 1)).toString(), QStringLiteral("P00500"));
    EXPECT_FALSE(pages.data(pages.index(450, 1)).isValid());
    EXPECT_FALSE(pages.lastError().isEmpty());
    const int reads = pages.pagesRead();
    EXPECT_FALSE(pages.data(pages.index(451, 1)).isValid());
    EXPECT_EQ(pages.pagesRead(), reads);  // not asked again while painting
    // Loading a list that cannot be read fails at once.
    EXPECT_THROW(pages.load(all, 500), DbError);
    EXPECT_EQ(pages.rowCount(), 0);
}

TEST(ListPages, OnePageIsOneStatement) {
    test::TempDb t;
    addStock(t.db(), 300);
    ListQuery list = stockList(t.db(), QStringLiteral("id DESC"));
    ListPages pages(nullptr, 100, 2);
    StatementLog log;
    pages.load(list, 300);
    for (int r = 0; r < 100; ++r) pages.data(pages.index(r, 1));
    EXPECT_EQ(log.statements().size(), 1);
    pages.data(pages.index(250, 1));
    EXPECT_EQ(log.statements().size(), 2);
    // The last page is the first of the reversed order: read without skipping a row.
    EXPECT_EQ(log.count({QStringLiteral("FROM vm64_xsgl_xsd"), QStringLiteral("LIMIT 100")}), 2);
    EXPECT_EQ(log.count({QStringLiteral("OFFSET")}), 0);
    EXPECT_EQ(pages.data(pages.index(299, 1)).toString(), QStringLiteral("P00001"));
    EXPECT_EQ(pages.data(pages.index(200, 1)).toString(), QStringLiteral("P00100"));
}

namespace {

// Stock rows whose sort keys have gaps: names, quantities and bill numbers NULL, empty or
// repeating, so that an order on them has ties and NULLs that the id breaks; quantities also
// below zero, whole, empty, no number at all (read as 0) and beyond what a double holds (read as
// the largest or the smallest number, or 0).
void addStockWithGaps(Database& db, int n) {
    Transaction tx(db);
    QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO vm64_xsgl_xsd (ljdh, ljmc, cx, kcsl) VALUES (:d, :m, :c, :s)"));
    const QString names[] = {QStringLiteral("刹车片"), QStringLiteral("机油"), QStringLiteral("Abc"), QStringLiteral("abc"), QString()};
    for (int i = 1; i <= n; ++i) {
        q.bindValue(QStringLiteral(":d"), QStringLiteral("P%1").arg(i, 5, 10, QChar(u'0')));
        // Every 11th name NULL, every 13th empty.
        q.bindValue(QStringLiteral(":m"), i % 11 == 0 ? QVariant() : i % 13 == 0 ? QVariant(QStringLiteral("")) : QVariant(names[i % 4] + QString::number(i % 3)));
        q.bindValue(QStringLiteral(":c"), i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("车型%1").arg(i % 5)));
        const QString quantity = i % 19 == 0   ? QString()
                                 : i % 37 == 0 ? QStringLiteral("1e400")
                                 : i % 41 == 0 ? QStringLiteral("-1e400")
                                 : i % 43 == 0 ? QStringLiteral("1e-400")
                                 : i % 23 == 0 ? QStringLiteral("-%1").arg(i % 9)
                                 : i % 29 == 0 ? QStringLiteral("约%1").arg(i % 4)
                                 : i % 31 == 0 ? QString::number(i % 40)
                                               : QString::number(i % 40) + QStringLiteral(".5");
        q.bindValue(QStringLiteral(":s"), i % 17 == 0 ? QVariant() : QVariant(quantity));
        Database::run(q);
    }
    tx.commit();
}

// The ids of rows `from` .. `to` (either way round) read through the pages, one row at a time.
QList<qint64> idsThrough(const ListPages& pages, int from, int to) {
    QList<qint64> ids;
    for (int r = from;; r += from <= to ? 1 : -1) {
        ids << pages.data(pages.index(r, 0)).toLongLong();
        if (r == to) break;
    }
    if (from > to) std::reverse(ids.begin(), ids.end());
    return ids;
}

}  // namespace

// A page next to a held one is read from that page's sort key, never by skipping rows: down the
// list from its start, up from its end (Ctrl+End), and around a jump to its middle, which alone
// is read by offset. The rows are those of the list read in one statement, in its order, with
// NULLs, empty texts, ties and the name collation placed as the ORDER BY places them; and that
// order is one on both back ends: NULL sorts as the smallest value (first ascending, last
// descending), as an order that ranks the NULLs itself says.
TEST(ListPages, NeighbourPagesAreReadByTheirSortKey) {
    test::TempDb t;
    const int n = 2345;
    addStockWithGaps(t.db(), n);
    struct Case {
        const char* what;
        const char* order;  // the list's own order
        int sortColumn;     // a column sorted by a title click (-1: none)
        bool descending;
        const char* reference;  // the same order with the NULLs ranked by the order itself
        const char* from = "FROM vm64_xsgl_xsd";
        bool filtered = false;  // only the rows of the first five parts' codes left out
    };
#define KV_NULLS_FIRST(e) "CASE WHEN " e " IS NULL THEN 0 ELSE 1 END, "
#define KV_NULLS_LAST(e) "CASE WHEN " e " IS NULL THEN 1 ELSE 0 END, "
    const Case cases[] = {
        {"newest first", "id DESC", -1, false, "id DESC"},
        {"name ascending", "id DESC", 1, false, KV_NULLS_FIRST("ljmc") "ljmc COLLATE zh, id"},
        {"name descending", "id DESC", 1, true, KV_NULLS_LAST("ljmc") "ljmc COLLATE zh DESC, id"},
        {"quantity as a number, ascending", "id DESC", 2, false, KV_NULLS_FIRST("kcsl") "CAST(kcsl AS REAL), id"},
        {"quantity as a number, descending", "id DESC", 2, true, KV_NULLS_LAST("kcsl") "CAST(kcsl AS REAL) DESC, id"},
        {"two text keys, one descending", "cx DESC, ljmc", -1, false, KV_NULLS_LAST("cx") "cx DESC, " KV_NULLS_FIRST("ljmc") "ljmc, id"},
        {"a number and a name", "CAST(kcsl AS REAL), ljmc COLLATE zh DESC, id DESC", -1, false,
         KV_NULLS_FIRST("kcsl") "CAST(kcsl AS REAL), " KV_NULLS_LAST("ljmc") "ljmc COLLATE zh DESC, id DESC"},
        {"a whole number descending", "CAST(kcsl AS INTEGER) DESC, id", -1, false, KV_NULLS_LAST("kcsl") "CAST(kcsl AS INTEGER) DESC, id"},
        // A list over a join (as the histories and statistics are) and a filtered list.
        {"quantity as a number over a join", "id DESC", 2, false, KV_NULLS_FIRST("kcsl") "CAST(kcsl AS REAL), id",
         "FROM (SELECT s.id AS id, s.ljdh, s.ljmc, s.kcsl, s.cx FROM vm64_xsgl_xsd s LEFT JOIN vm64_zd_jldw d ON d.jldw = s.dw) AS t"},
        {"quantity as a number, filtered", "id DESC", 2, true, KV_NULLS_LAST("kcsl") "CAST(kcsl AS REAL) DESC, id", "FROM vm64_xsgl_xsd",
         true},
    };
#undef KV_NULLS_FIRST
#undef KV_NULLS_LAST
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListQuery list(t.db(), QString::fromLatin1(c.from),
                       {{QStringLiteral("ljdh"), QStringLiteral("零件编码")},
                        {QStringLiteral("ljmc"), QStringLiteral("零件名称")},
                        {QStringLiteral("kcsl"), QStringLiteral("数量"), 60, ListColumn::Align::Right, true}},
                       QString::fromLatin1(c.order));
        if (c.sortColumn >= 0) list.setSort(c.sortColumn, c.descending);
        if (c.filtered) {
            Filter f;
            f.raw(QStringLiteral("ljdh NOT IN (:a, :b, :c, :d, :e)"),
                  {{QStringLiteral("a"), QStringLiteral("P00001")}, {QStringLiteral("b"), QStringLiteral("P00002")},
                   {QStringLiteral("c"), QStringLiteral("P00003")}, {QStringLiteral("d"), QStringLiteral("P00004")},
                   {QStringLiteral("e"), QStringLiteral("P00005")}});
            list.setFilter(f);
        }
        ASSERT_FALSE(list.orderKeys().isEmpty());
        const QList<qint64> expected = idsInOneGo(list);
        const int rows = n - (c.filtered ? 5 : 0);
        ASSERT_EQ(expected.size(), rows);
        QList<qint64> ranked;
        for (const Row& r : t.db().select(QStringLiteral("SELECT id %1 %2 ORDER BY %3")
                                              .arg(QString::fromLatin1(c.from), list.filter().where(), QString::fromLatin1(c.reference)),
                                          list.filter().params()))
            ranked << r.id();
        EXPECT_EQ(expected, ranked);

        ListPages pages(nullptr, 100, 3);
        StatementLog log;
        pages.load(list, rows);
        EXPECT_EQ(pages.columnCount(), 4);  // the list's fields, not its keys
        EXPECT_EQ(idsThrough(pages, 0, rows - 1), expected);
        // Up from the last row, as after Ctrl+End.
        EXPECT_EQ(idsThrough(pages, rows - 1, 0), expected);
        EXPECT_EQ(log.count({QStringLiteral("OFFSET")}), 0) << log.statements().join(u'\n').toStdString();
        EXPECT_LE(pages.mostPagesHeld(), 3);

        // A jump to the middle, then both ways from it: the jump alone skips rows.
        log.clear();
        EXPECT_EQ(idsThrough(pages, 1250, 1549), expected.mid(1250, 300));
        EXPECT_EQ(idsThrough(pages, 1249, 1000), expected.mid(1000, 250));
        EXPECT_EQ(log.count({QStringLiteral("OFFSET")}), 1) << log.statements().join(u'\n').toStdString();
        // Nearer the end than the start: counted from the end.
        log.clear();
        EXPECT_EQ(pages.record(2100).value(QStringLiteral("id")).toLongLong(), expected[2100]);
        EXPECT_EQ(log.count({QStringLiteral("OFFSET %1").arg(rows - 2200)}), 1) << log.statements().join(u'\n').toStdString();
        EXPECT_EQ(idsThrough(pages, 2099, 2000), expected.mid(2000, 100));
        EXPECT_EQ(idsThrough(pages, 2200, rows - 1), expected.mid(2200, rows - 2200));
    }
}

// On the server a list sorted by name, with NULL as the smallest name, reads its pages through the
// name index, from either end: no page sorts the whole list (checked on the statements the grid
// sends, as the server would run them over many rows).
TEST(ListPages, OnTheServerANameSortedPageIsReadThroughTheNameIndex) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    test::TempDb t;
    Database& db = t.db();
    addStockWithGaps(db, 2000);
    db.exec(QStringLiteral("ANALYZE vm64_xsgl_xsd"));
    db.exec(QStringLiteral("SET enable_seqscan = off"));
    static const QRegularExpression fullSort(QStringLiteral(R"((^|->)\s*Sort\s+\()"), QRegularExpression::MultilineOption);
    for (const bool descending : {false, true}) {
        ListQuery list = stockList(db, QStringLiteral("id DESC"));
        list.setSort(1, descending);
        for (const bool fromEnd : {false, true}) {
            SCOPED_TRACE(std::string(descending ? "descending" : "ascending") + (fromEnd ? ", from the end" : ", from the start"));
            Params params;
            const QString sql = list.keyedPageSql({}, 0, 256, fromEnd, false, &params);
            ASSERT_TRUE(params.isEmpty());
            QStringList plan;
            for (const Row& r : db.select(QStringLiteral("EXPLAIN ") + sql)) plan << r.record().value(0).toString();
            const QString text = plan.join(u'\n');
            EXPECT_TRUE(text.contains(QStringLiteral("ix_vm64_xsgl_xsd_ljmc_zh"))) << text.toStdString();
            EXPECT_FALSE(fullSort.match(text).hasMatch()) << text.toStdString();
        }
    }
    db.exec(QStringLiteral("RESET enable_seqscan"));
}

// A list cut by its limit ends where the limit says, read down or jumped to its end.
TEST(ListPages, ALimitedListEndsAtItsLimit) {
    test::TempDb t;
    addStockWithGaps(t.db(), 700);
    ListQuery list = stockList(t.db(), QStringLiteral("id DESC"));
    list.setSort(1, false);
    list.setLimit(250);
    const QList<qint64> expected = idsInOneGo(list);
    ASSERT_EQ(expected.size(), 250);
    ListPages pages(nullptr, 100, 2);
    pages.load(list, list.count());
    EXPECT_EQ(pages.rowCount(), 250);
    EXPECT_EQ(idsThrough(pages, 249, 0), expected);
    EXPECT_EQ(idsThrough(pages, 0, 249), expected);
}

// A list run before it is counted holds its first page until the count comes; a short first page
// is the whole list. A count below the rows read (rows deleted meanwhile) shortens the list.
TEST(ListPages, FirstPageBeforeTheCount) {
    test::TempDb t;
    addStock(t.db(), 300);
    ListQuery list = stockList(t.db(), QStringLiteral("id DESC"));
    ListPages pages(nullptr, 100, 2);
    StatementLog log;
    pages.loadUncounted(list);
    EXPECT_FALSE(pages.counted());
    EXPECT_EQ(pages.rowCount(), 100);
    EXPECT_EQ(log.statements().size(), 1);
    EXPECT_EQ(pages.data(pages.index(0, 1)).toString(), QStringLiteral("P00300"));
    pages.setRows(300);
    EXPECT_TRUE(pages.counted());
    EXPECT_EQ(pages.rowCount(), 300);
    EXPECT_EQ(pages.data(pages.index(299, 1)).toString(), QStringLiteral("P00001"));
    pages.setRows(50);
    EXPECT_EQ(pages.rowCount(), 50);
    EXPECT_FALSE(pages.data(pages.index(50, 1)).isValid());

    struct Case {
        int limit;
        const char* condition;
        int rows;
        bool counted;
    };
    const Case cases[] = {{0, "CAST(kcsl AS INTEGER) <= 99", 99, true},
                          {0, "CAST(kcsl AS INTEGER) <= 100", 100, false},  // a full page: more may follow
                          {100, nullptr, 100, true},
                          {60, nullptr, 60, true},
                          {0, "1 = 0", 0, true}};
    for (const Case& c : cases) {
        ListQuery q = stockList(t.db(), QStringLiteral("id DESC"));
        q.setLimit(c.limit);
        Filter f;
        if (c.condition) f.raw(QString::fromLatin1(c.condition));
        q.setFilter(f);
        pages.loadUncounted(q);
        EXPECT_EQ(pages.rowCount(), c.rows) << c.limit << " " << (c.condition ? c.condition : "");
        EXPECT_EQ(pages.counted(), c.counted) << c.limit << " " << (c.condition ? c.condition : "");
        EXPECT_EQ(pages.columnCount(), 3);
    }
}

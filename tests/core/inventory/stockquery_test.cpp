// The stock query: its filters and totals, deleting a row, re-pricing the listed rows, the stock
// list rows, and the stock edit with its field groups.
#include "inventoryfixture.h"

#include "inventory/stockquery.h"
#include "text/formats.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::inventory;
using kv::test::count;
using kv::test::stockRow;

namespace {

// The rows are stored in the order a, b, c, d, and tests that list them newest first rely on it. f
// must stay declared above rules: members are built in declaration order, and rules takes its
// session from f. The constructor body then fills the table through the same fixture, so a test
// starts with exactly four rows and knows each by its id.
struct Stock {
    test::SessionFixture f;
    StockQueryRules rules{f.session()};
    Database& db() { return f.db(); }
    qint64 a, b, c, d;
    Stock() {
        // Short codes are stored behind an "@@" mark, while the searches below give them without
        // it: "JYLQQ" has to find "@@JYLQQ". The values work out to 5 × 10 = 50 in purchase and 5
        // × 15 = 75 in sales.
        a = stockRow(db(), QStringLiteral("JY-100"), QStringLiteral("机油滤清器"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"),
                     {{QStringLiteral("ljdh_ty"), QStringLiteral("@@JY-100")}, {QStringLiteral("ljmc_ty"), QStringLiteral("@@JYLQQ")},
                      {QStringLiteral("wbdm"), QStringLiteral("@@SIIY")}, {QStringLiteral("kcfl"), QStringLiteral("发动机配件")},
                      {QStringLiteral("cx"), QStringLiteral("桑塔纳")}, {QStringLiteral("pmzjf"), QStringLiteral("博世")},
                      {QStringLiteral("vm_rq"), QStringLiteral("2026-12-01")}});
        // The row with a fractional quantity and a fractional price: 2.5 × 30 = 75 and 2.5 × 45.5
        // = 113.75. It is the one whose amounts would show a quantity cut to a whole number.
        b = stockRow(db(), QStringLiteral("SC-200"), QStringLiteral("刹车片"), QStringLiteral("2.5"), QStringLiteral("30"), QStringLiteral("45.5"),
                     {{QStringLiteral("ljmc_ty"), QStringLiteral("@@SCP")}, {QStringLiteral("kcfl"), QStringLiteral("制动配件")},
                      {QStringLiteral("cx"), QStringLiteral("捷达")}, {QStringLiteral("kw"), QStringLiteral("B-2")},
                      {QStringLiteral("vm_rq"), QStringLiteral("2026-12-10")}});
        // The underscore in the code is a wildcard in SQL LIKE, so a search for it tests the
        // escaping. The negative quantity makes this row take away from the totals: -1 × 8 = -8
        // and -1 × 12 = -12.
        c = stockRow(db(), QStringLiteral("X_1"), QStringLiteral("火花塞"), QStringLiteral("-1"), QStringLiteral("8"), QStringLiteral("12"),
                     {{QStringLiteral("ljmc_ty"), QStringLiteral("@@HHS")}, {QStringLiteral("cd"), QStringLiteral("进口")},
                      {QStringLiteral("vm_rq"), QStringLiteral("2026-12-14")}});
        // The code holds %, the other LIKE wildcard, and both prices are empty with a quantity of
        // 0. The name is also the beginning of a's name, which lets the cases tell an exact name
        // from a prefix. It shares its date with c, so a search for that day must return two rows.
        d = stockRow(db(), QStringLiteral("X%2"), QStringLiteral("机油"), QStringLiteral("0"), QString(), QString(),
                     {{QStringLiteral("vm_rq"), QStringLiteral("2026-12-14")}});
    }
    // Runs the list query under the filter made from the search and collects the first result
    // column, which is the row id. The order of the result is kept, so comparing with an expected
    // list checks the sorting as well as the filtering.
    QList<qint64> ids(const StockSearch& s) {
        auto q = rules.stockQuery();
        q->setFilter(stockFilter(s));
        QSqlQuery r = q->run();
        QList<qint64> out;
        while (r.next()) out << r.value(0).toLongLong();
        return out;
    }
    // The column name is pasted into the statement because SQL cannot bind an identifier; callers
    // pass fixed names from the tests only. The id is a value and is bound.
    QString text(qint64 id, const char* column) {
        return db().scalarText(QStringLiteral("SELECT %1 FROM vm64_xsgl_xsd WHERE id = :id").arg(QString::fromLatin1(column)),
                               {{QStringLiteral(":id"), id}});
    }
};

// A default search sets no condition and lists the whole table; text conditions added to it match
// by prefix or, for the class, anywhere in the text.
StockSearch fuzzy() { return StockSearch(); }
// The same empty search, but with its text conditions compared whole: "JY" no longer finds JY-100.
StockSearch exact() {
    StockSearch s;
    s.exact = true;
    return s;
}

}  // namespace

// The expected lists are written with the ids of the fixture, so s has to be built before the
// table of cases. An empty list means that the search must find nothing, not that the case is
// unchecked.
TEST(StockQuery, FiltersAsATableOfCases) {
    Stock s;
    struct Case {
        const char* what;
        StockSearch search;
        QList<qint64> expected;  // newest first
    };
    // Takes the search by value, lets the lambda change that copy and returns it. A case can thus
    // be written as one expression that names only the fields it sets.
    auto with = [](StockSearch x, auto set) {
        set(x);
        return x;
    };
    // The pairs of cases mark the borders. "X%" read as a wildcard would find both X_1 and X%2,
    // but only d is expected. More than 5 and less than 5 leaves out a, whose quantity is exactly
    // 5, so both bounds are strict. The date range from the 1st to the 10th returns a and b, which
    // lie on its two ends, so dates are inclusive.
    const Case cases[] = {
        {"nothing before the first search", StockSearch::nothing(), {}},
        {"all", fuzzy(), {s.d, s.c, s.b, s.a}},
        {"code prefix", with(fuzzy(), [](StockSearch& x) { x.ljdh = QStringLiteral("jy"); }), {s.a}},
        {"code inside is no match", with(fuzzy(), [](StockSearch& x) { x.ljdh = QStringLiteral("100"); }), {}},
        {"code % is a character", with(fuzzy(), [](StockSearch& x) { x.ljdh = QStringLiteral("X%"); }), {s.d}},
        {"code _ is a character", with(fuzzy(), [](StockSearch& x) { x.ljdh = QStringLiteral("X_"); }), {s.c}},
        {"name prefix", with(fuzzy(), [](StockSearch& x) { x.ljmc = QStringLiteral("机油"); }), {s.d, s.a}},
        {"name inside is no match", with(fuzzy(), [](StockSearch& x) { x.ljmc = QStringLiteral("滤清"); }), {}},
        {"ShortCode prefix", with(fuzzy(), [](StockSearch& x) { x.ljmc = QStringLiteral("scp"); }), {s.b}},
        {"WubiCode", with(fuzzy(), [](StockSearch& x) { x.ljmc = QStringLiteral("SII"); }), {s.a}},
        {"exact name", with(exact(), [](StockSearch& x) { x.ljmc = QStringLiteral("机油"); }), {s.d}},
        {"exact ShortCode", with(exact(), [](StockSearch& x) { x.ljmc = QStringLiteral("JYLQQ"); }), {s.a}},
        {"exact code prefix is no match", with(exact(), [](StockSearch& x) { x.ljdh = QStringLiteral("JY"); }), {}},
        {"class contains", with(fuzzy(), [](StockSearch& x) { x.kcfl = QStringLiteral("制动"); }), {s.b}},
        {"class exact", with(exact(), [](StockSearch& x) { x.kcfl = QStringLiteral("制动"); }), {}},
        {"model", with(fuzzy(), [](StockSearch& x) { x.cx = QStringLiteral("捷"); }), {s.b}},
        {"origin", with(fuzzy(), [](StockSearch& x) { x.cd = QStringLiteral("进口"); }), {s.c}},
        {"location", with(fuzzy(), [](StockSearch& x) { x.kw = QStringLiteral("B-"); }), {s.b}},
        {"brand", with(fuzzy(), [](StockSearch& x) { x.pmzjf = QStringLiteral("博"); }), {s.a}},
        {"more than", with(fuzzy(), [](StockSearch& x) { x.more = QStringLiteral("2"); }), {s.b, s.a}},
        {"less than", with(fuzzy(), [](StockSearch& x) { x.less = QStringLiteral("1"); }), {s.d, s.c}},
        {"5 and 5 exclusive", with(fuzzy(), [](StockSearch& x) { x.more = x.less = QStringLiteral("5"); }), {}},
        {"only the second date: that day", with(fuzzy(), [](StockSearch& x) { x.to = QDate(2026, 12, 10); }), {s.b}},
        {"only the first date: that day", with(fuzzy(), [](StockSearch& x) { x.from = QDate(2026, 12, 14); }), {s.d, s.c}},
        {"a range", with(fuzzy(), [](StockSearch& x) { x.from = QDate(2026, 12, 1); x.to = QDate(2026, 12, 10); }), {s.b, s.a}},
        {"conditions together", with(fuzzy(), [](StockSearch& x) { x.ljmc = QStringLiteral("机"); x.more = QStringLiteral("1"); }), {s.a}},
    };
    for (const Case& c : cases) EXPECT_EQ(s.ids(c.search), c.expected) << c.what;
}

TEST(StockQuery, TotalsAndTheirFooters) {
    Stock s;
    // The four quantities give 5 + 2.5 - 1 + 0 = 6.5. Row d has no prices and still counts as a
    // row, adding 0 to each sum.
    const StockTotals all = s.rules.totals(stockFilter(fuzzy()));
    EXPECT_EQ(all.rows, 4);
    EXPECT_EQ(all.quantity.text(), QStringLiteral("6.5"));  // rows with zero and negative stock count
    EXPECT_EQ(all.purchase.rounded(4).text(), QStringLiteral("117"));   // 50 + 75 − 8 + 0
    EXPECT_EQ(all.sales.rounded(4).text(), QStringLiteral("176.75"));   // 75 + 113.75 − 12 + 0
    // The margin is sales less purchase: 176.75 - 117 = 59.75.
    EXPECT_EQ(all.margin().rounded(4).text(), QStringLiteral("59.75"));
    // A search that finds no row yields totals of zero, not an error, so that the footers can be
    // shown before the first search.
    const StockTotals none = s.rules.totals(stockFilter(StockSearch::nothing()));
    EXPECT_EQ(none.rows, 0);
    EXPECT_TRUE(none.purchase.isZero());

    // Handing the totals to the query is what puts footers on its columns; the query does not work
    // them out itself.
    auto q = s.rules.stockQuery(&all);
    QStringList footers;
    for (const ListColumn& c : q->columns()) footers << c.footer;
    // Labels and figures take turns in neighbouring columns, so a figure stands one place after
    // its label. A column added or moved among the first twelve shifts these pairs, and the fixed
    // indexes 7 and 11 below with them.
    EXPECT_EQ(footers.mid(0, 12), (QStringList{QStringLiteral("合计"), QString(), QStringLiteral("品种总数："), QStringLiteral("4"),
                                              QStringLiteral("总数量："), QStringLiteral("6.5"), QStringLiteral("进货总金额："),
                                              QStringLiteral("￥117.00"), QStringLiteral("销售总金额："), QStringLiteral("￥176.75"),
                                              QStringLiteral("利润："), QStringLiteral("￥59.75")}));
    auto empty = s.rules.stockQuery(&none);
    // Column 7 carries the purchase amount and column 11 the margin. With nothing listed both show
    // a formatted zero, not an empty text.
    EXPECT_EQ(empty->columns()[7].footer, QStringLiteral("￥0.00"));
    EXPECT_EQ(empty->columns()[11].footer, QStringLiteral("￥0.00"));
    EXPECT_TRUE(s.rules.stockQuery()->columns()[0].footer.isEmpty());  // the stock edit: no footer
}

// Large products are summed exactly, in SQL; a text that is no number stops the totals with the
// part and the column named.
TEST(StockQuery, TotalsBeyondTheRangeOfTheSqlSumsAndTextsThatAreNoNumbers) {
    Stock s;
    // 400000 × 400000 is 160000000000. With both factors counted in ten-thousandths the product on
    // the way would be 1.6 × 10^19, above the roughly 9.22 × 10^18 that a signed 64-bit integer
    // holds.
    stockRow(s.db(), QStringLiteral("BIG-1"), QStringLiteral("发动机总成"), QStringLiteral("400000"), QStringLiteral("400000"),
             QStringLiteral("500000.5"));
    const StockTotals big = s.rules.totals(stockFilter(fuzzy()));
    EXPECT_EQ(big.rows, 5);
    EXPECT_EQ(big.quantity.text(), QStringLiteral("400006.5"));
    EXPECT_EQ(big.purchase.rounded(4).text(), QStringLiteral("160000000117"));      // 400000 × 400000 + 117
    EXPECT_EQ(big.sales.rounded(4).text(), QStringLiteral("200000200176.75"));      // 400000 × 500000.5 + 176.75
    // The stock list print sums the rows it prints, as the totals are formed.
    StockTotals printed;
    // The last argument is filled with the sums of the rows returned. The comparisons that follow
    // take the figures unrounded, so the two ways of adding up must agree to the last digit.
    s.rules.listRows(stockFilter(fuzzy()), QStringLiteral("ljmc"), false, &printed);
    EXPECT_EQ(printed.rows, big.rows);
    EXPECT_EQ(printed.quantity, big.quantity);
    EXPECT_EQ(printed.purchase, big.purchase);
    EXPECT_EQ(printed.sales, big.sales);

    // This row stays in the table to the end of the test. From here on a search over all rows is
    // refused, which is why the later checks narrow the search by name.
    stockRow(s.db(), QStringLiteral("BAD-1"), QStringLiteral("轮胎"), QStringLiteral("2"), QStringLiteral("12a"), QStringLiteral("15"));
    EXPECT_EQ(test::errorOf([&] { s.rules.totals(stockFilter(fuzzy())); }),
              QStringLiteral("零件编码为【BAD-1】的记录中，【进货单价】“12a”不是数字，不能合计！"));
    // The same cell stops the list too, but the message ends differently: it says that the rows
    // cannot be printed instead of that they cannot be totalled.
    EXPECT_EQ(test::errorOf([&] { s.rules.listRows(stockFilter(fuzzy()), QStringLiteral("ljmc"), false, &printed); }),
              QStringLiteral("零件编码为【BAD-1】的记录中，【进货单价】“12a”不是数字，不能打印！"));
    // A search that leaves the bad row out is summed as before.
    StockSearch oil;
    // The prefix finds a and d: 5 × 10 plus 0 × an empty price gives 50. The names of the large
    // row and of the bad row begin otherwise.
    oil.ljmc = QStringLiteral("机油");
    EXPECT_EQ(s.rules.totals(stockFilter(oil)).purchase.rounded(4).text(), QStringLiteral("50"));

    // A quantity near the top of the range is summed exactly; times a price it leaves the range,
    // with the same message on a file and on a server that speaks its own language.
    const qint64 lowest = stockRow(s.db(), QStringLiteral("MIN-1"), QStringLiteral("最低库存配件"), QStringLiteral("-900000000000000000"),
                                   QStringLiteral("0"), QStringLiteral("0"));
    // Both prices of this row are 0, so at first only the quantity is put to the test.
    StockSearch edge;
    edge.ljmc = QStringLiteral("最低库存");
    EXPECT_EQ(s.rules.totals(stockFilter(edge)).quantity.text(), QStringLiteral("-900000000000000000"));
    // Only the purchase price changes. The quantity that was summed a moment ago now gives
    // -900000000000000000 × 10, and it is this product that is refused.
    s.db().updateRow(QStringLiteral("vm64_xsgl_xsd"), lowest, {{QStringLiteral("ckjj"), QStringLiteral("10")}});
    EXPECT_EQ(test::errorOf([&] { s.rules.totals(stockFilter(edge)); }), QStringLiteral("金额或数量超出允许的范围！"));
}

// The totals are each row's products added up whole, whatever the quantity's form: a blank before
// it, a minus sign, decimals, none at all; a quantity that is no number is named.
TEST(StockQuery, TotalsAreEachRowsProductsAddedUpWhole) {
    Stock s;
    // The numbers beside the rows are the purchase and sales products, whole. A row without a
    // quantity or without a price adds nothing to the sum concerned.
    const struct {
        const char* kcsl;
        const char* ckjj;
        const char* lsjg;
    } rows[] = {
        {"3", "1.25", "2"},       // 3.75        6
        {"3", "2.125", "2.5"},    // 6.375       7.5
        {" 3", "1", "1"},         // 3           3
        {"", "7", "9"},           // no quantity: counted, never summed
        {"12.5", "0.1", "0.01"},  // 1.25        0.125
        {"-2.25", "4", "4.001"},  // -9          -9.00225
        {"0.5", "3.333", ""},     // 1.6665      no price
    };
    // The rows share one code and one name, and the search finds them by the name. The texts go in
    // as they stand in the table above, with the leading blank of " 3" and the empty strings.
    for (const auto& r : rows)
        stockRow(s.db(), QStringLiteral("MIX"), QStringLiteral("混合数量"), QString::fromUtf8(r.kcsl), QString::fromUtf8(r.ckjj),
                 QString::fromUtf8(r.lsjg));
    StockSearch mixed;
    mixed.ljmc = QStringLiteral("混合数量");
    const StockTotals t = s.rules.totals(stockFilter(mixed));
    // The row with the empty quantity is one of the seven, although it adds to none of the sums.
    EXPECT_EQ(t.rows, 7);
    // 3 + 3 + 3 + 12.5 - 2.25 + 0.5 = 19.75.
    EXPECT_EQ(t.quantity.text(), QStringLiteral("19.75"));
    // Compared without rounding, because rounding row by row would show only here: 3.75 + 6.38 + 3
    // + 1.25 - 9 + 1.67 makes 7.05, not 7.0415.
    EXPECT_EQ(t.purchase, Exact::parse(u"7.0415"));
    EXPECT_EQ(t.sales, Exact::parse(u"7.62275"));
    // The count known beforehand: the same sums.
    const StockTotals counted = s.rules.totals(stockFilter(mixed), 7);
    EXPECT_EQ(counted.purchase, t.purchase);
    EXPECT_EQ(counted.sales, t.sales);

    // "1e5" is in the list because common number parsers accept an exponent; as a quantity it must
    // be refused like plain letters.
    for (const char* bad : {"1e5", "ab", "--1"}) {
        const qint64 id = stockRow(s.db(), QStringLiteral("BAD-Q"), QStringLiteral("混合数量"), QString::fromUtf8(bad), QStringLiteral("1"),
                                   QStringLiteral("1"));
        EXPECT_EQ(test::errorOf([&] { s.rules.totals(stockFilter(mixed)); }),
                  QStringLiteral("零件编码为【BAD-Q】的记录中，【数量】“%1”不是数字，不能合计！").arg(QString::fromUtf8(bad)))
            << bad;
        // The bad row is taken out again before the next pass. Otherwise two bad rows would stand
        // in the table, and the message could name the text of the earlier one.
        s.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), id}});
    }
}

// The row count and the log are checked together: one row goes, three stay, and the deletion is
// the last entry in the log.
TEST(StockQuery, DeleteTouchesOneRowAndLogs) {
    Stock s;
    s.rules.deleteRow(s.b);
    EXPECT_EQ(count(s.db(), QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), 3);
    EXPECT_EQ(test::lastLog(s.db()), QStringLiteral("库存查询(删除)"));
    // The row is already gone. Deleting it again has to raise an error instead of passing as a
    // deletion of nothing.
    EXPECT_THROW(s.rules.deleteRow(s.b), Error);
}

TEST(StockReprice, FactorsOnTheListedRows) {
    Stock s;
    StockSearch sel = fuzzy();
    // The third character matters: "机油" alone would also list d, and the count of 1 below would
    // not hold.
    sel.ljmc = QStringLiteral("机油滤");
    // The factors stand in the order purchase, retail, wholesale, transfer. From a purchase price
    // of 10 they give 10.00, 13.00, 12.00 and 11.00.
    const int n = s.rules.reprice(stockFilter(sel), {QStringLiteral("1"), QStringLiteral("1.3"), QStringLiteral("1.2"), QStringLiteral("1.1")});
    EXPECT_EQ(n, 1);
    // Each price and amount is written with its _px twin. The amounts follow the new prices: 5 ×
    // 10 = 50.00 and 5 × 13 = 65.00. The quantity and the date of the row stay as they were.
    const struct {
        const char* column;
        const char* value;
    } expected[] = {{"ckjj", "10.00"},      {"ckjj_px", "10.00"},  {"jh_zje", "50.00"}, {"jh_zje_px", "50.00"}, {"lsjg", "13.00"},
                    {"lsjg_zje", "65.00"}, {"lsjg_px", "13.00"}, {"pfjg", "12.00"},    {"pfjg_px", "12.00"},   {"tbjg", "11.00"},
                    {"tbjg_px", "11.00"},  {"kcsl", "5"},        {"vm_rq", "2026-12-01"}};
    for (const auto& e : expected) EXPECT_EQ(s.text(s.a, e.column), QString::fromUtf8(e.value)) << e.column;
    EXPECT_EQ(s.text(s.b, "ckjj"), QStringLiteral("30"));  // not listed: untouched

    // Compounding: each run starts from the present purchase price.
    s.rules.reprice(stockFilter(sel), {QStringLiteral("1.1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
    EXPECT_EQ(s.text(s.a, "ckjj"), QStringLiteral("11.00"));
    s.rules.reprice(stockFilter(sel), {QStringLiteral("1.1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
    EXPECT_EQ(s.text(s.a, "ckjj"), QStringLiteral("12.10"));
    // The selling prices start from the purchase price as it stood before the run. This run raised
    // it from 11.00 to 12.10, and retail at factor 1 is 11.00, not 12.10.
    EXPECT_EQ(s.text(s.a, "lsjg"), QStringLiteral("11.00"));

    // A fractional quantity, a negative quantity and an empty price.
    s.rules.reprice(stockFilter(fuzzy()), {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("1"), QStringLiteral("1")});
    // Row b, with its 2.5 on hand: 2.5 × 30 = 75.00 in purchase, and at a retail price of 30 × 1.5
    // = 45 the sales value below is 112.50.
    EXPECT_EQ(s.text(s.b, "jh_zje"), QStringLiteral("75.00"));
    EXPECT_EQ(s.text(s.b, "lsjg_zje"), QStringLiteral("112.50"));
    EXPECT_EQ(s.text(s.c, "jh_zje"), QStringLiteral("-8.00"));
    // An empty purchase price counts as zero and is written out as such, so the column is no
    // longer empty after the run.
    EXPECT_EQ(s.text(s.d, "ckjj"), QStringLiteral("0.00"));
    // The search before the first query re-prices nothing.
    EXPECT_EQ(s.rules.reprice(stockFilter(StockSearch::nothing()), {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")}), 0);
}

// A purchase price of more decimals than its twin (goods bought at 1.2375) stays whole through a
// re-pricing, as the stock keeps it: at 1 it is the same price, at another factor the product in
// full, unless that has no more than two decimals; a two-decimal price is re-based to the fen as
// ever. Twin and value rounded once.
TEST(StockReprice, APriceOfMoreDecimalsStaysWhole) {
    // The value comes from the unrounded product, not from the rounded price. 10.01 × 1.15 =
    // 11.5115 is stored as 11.51, yet 200 × 11.5115 gives 2302.30, where 200 × 11.51 would give
    // 2302.00. For 2.64495 the twin is 2.64; rounding first to 2.645 and then again would make it
    // 2.65.
    const struct {
        const char* ckjj;  // of 200 on hand
        const char* f1;
        const char* expected;  // ckjj|ckjj_px|jh_zje|jh_zje_px
    } cases[] = {
        {"1.2375", "1", "1.2375|1.24|247.50|247.50"},   {"1.2375", "1.1", "1.36125|1.36|272.25|272.25"},
        {"1.2375", "4", "4.95|4.95|990.00|990.00"},     {"2.64495", "1", "2.64495|2.64|528.99|528.99"},
        {"10.01", "1.15", "11.51|11.51|2302.30|2302.30"}, {"10", "1", "10.00|10.00|2000.00|2000.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ckjj) + " x " + c.f1);
        // A fresh stock for each case, because a re-pricing changes the very price the next case
        // would start from.
        Stock s;
        s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '200', ckjj = :c WHERE id = :id"),
                    {{QStringLiteral(":c"), QString::fromLatin1(c.ckjj)}, {QStringLiteral(":id"), s.a}});
        StockSearch sel = fuzzy();
        sel.ljmc = QStringLiteral("机油滤");
        s.rules.reprice(stockFilter(sel), {QString::fromLatin1(c.f1), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
        QStringList got;
        for (const char* column : {"ckjj", "ckjj_px", "jh_zje", "jh_zje_px"}) got << s.text(s.a, column);
        EXPECT_EQ(got.join(u'|'), QString::fromLatin1(c.expected));
    }
}

TEST(StockReprice, ALargeProductIsExactAndOneBeyondTheRangeIsRefused) {
    Stock s;
    // 100 000 × 1 000 000.01: the product of their ten-thousandths leaves 64 bits on the way, the
    // amount itself does not.
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '100000', ckjj = '1000000.01' WHERE id = :id"), {{QStringLiteral(":id"), s.a}});
    StockSearch sel = fuzzy();
    sel.ljmc = QStringLiteral("机油滤");
    s.rules.reprice(stockFilter(sel), {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
    // At factor 1 throughout, retail equals the purchase price, so both values are the same
    // product.
    EXPECT_EQ(s.text(s.a, "jh_zje"), QStringLiteral("100000001000.00"));
    EXPECT_EQ(s.text(s.a, "lsjg_zje"), QStringLiteral("100000001000.00"));
    // A product beyond the range of amounts: refused, nothing written.
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '10000000000000' WHERE id = :id"), {{QStringLiteral(":id"), s.a}});
    // All rows are listed this time, not just a. One product out of range has to stop the run for
    // the others as well.
    EXPECT_THROW(s.rules.reprice(stockFilter(fuzzy()), {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}),
                 MoneyRangeError);
    // Still the amount from the run before, although the stored quantity is now far larger. Row b
    // keeps its text "30"; a write would have left "30.00".
    EXPECT_EQ(s.text(s.a, "jh_zje"), QStringLiteral("100000001000.00"));
    EXPECT_EQ(s.text(s.b, "ckjj"), QStringLiteral("30"));
}

// The check needs no database and reports one fault at a time. With retail and wholesale both
// empty only retail is named, so the order of the checks decides what the user reads first. The
// field returned is the column name of the factor at fault; a valid set leaves message and field
// empty.
TEST(StockReprice, FactorChecksInTheirOrder) {
    struct Case {
        PriceFactors f;
        const char* message;
        const char* field;
    } cases[] = {
        {{"", "1", "1", "1"}, "进货单价系数不能为空！", "ckjj"},
        {{"1", "", "", "1"}, "零售价格系数不能为空！", "lsjg"},
        {{"1", "1", "", "1"}, "批发价格系数不能为空！", "pfjg"},
        {{"1", "1", "1", ""}, "调拨价格系数不能为空！", "tbjg"},
        {{"1", "1.2.3", "1", "1"}, "零售价格系数必须是数字！", "lsjg"},
        {{"1", "1.2", "1", "1"}, "", ""},
    };
    for (const Case& c : cases) {
        const Status s = StockQueryRules::checkFactors(c.f);
        EXPECT_EQ(s.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(s.field(), QString::fromLatin1(c.field));
    }
}

TEST(StockReprice, AFailureRollsEveryRowBack) {
    Stock s;
    // The trigger fails on the update of c alone, so other rows of the same run may already have
    // been written when the error comes.
    test::failWrites(s.db(), QStringLiteral("kv_test_fail"), QStringLiteral("BEFORE UPDATE ON vm64_xsgl_xsd"), QStringLiteral("disk full"), QStringLiteral("OLD.ljdh = 'X_1'"));
    EXPECT_THROW(s.rules.reprice(stockFilter(fuzzy()), {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")}),
                 Error);
    // The old texts are the proof of the rollback: a row that had kept its new price would read
    // "20.00" here and "60.00" for b.
    EXPECT_EQ(s.text(s.a, "ckjj"), QStringLiteral("10"));
    EXPECT_EQ(s.text(s.b, "ckjj"), QStringLiteral("30"));
}

TEST(StockList, RowsInTheChosenOrder) {
    Stock s;
    // Returns the part codes in listed order, so that a sorting can be compared as a plain list of
    // texts.
    auto codes = [&](const QString& field, bool desc) {
        QStringList out;
        for (const StockListRow& r : s.rules.listRows(stockFilter(fuzzy()), field, desc)) out << r.ljdh;
        return out;
    };
    EXPECT_EQ(codes(QStringLiteral("kcsl"), false),
              (QStringList{QStringLiteral("X_1"), QStringLiteral("X%2"), QStringLiteral("SC-200"), QStringLiteral("JY-100")}));
    // Descending by id is newest first, the reverse of the order in which the fixture stored the
    // rows.
    EXPECT_EQ(codes(QStringLiteral("id"), true),
              (QStringList{QStringLiteral("X%2"), QStringLiteral("X_1"), QStringLiteral("SC-200"), QStringLiteral("JY-100")}));
    // Four rows returned also show that the text was not run as part of the statement.
    EXPECT_EQ(codes(QStringLiteral("1; DROP TABLE vm64_xsgl_xsd"), false).size(), 4);  // an unknown field sorts by name
    // Sorted by code, JY-100 comes before SC-200 and the two codes beginning with X, so the front
    // row is a with its price of 10.
    const std::vector<StockListRow> rows = s.rules.listRows(stockFilter(fuzzy()), QStringLiteral("ljdh"), false);
    EXPECT_EQ(rows.front().ckjj_px, QStringLiteral("10.00"));  // twins missing: the price as "0.00"
}

TEST(StockEdit, GroupsWriteOnlyTheirFields) {
    Stock s;
    // The values typed differ from what the row holds, in every field checked below. A field
    // written outside its group therefore shows up at once.
    stock::PartRecord typed;
    typed.ljdh = QStringLiteral("NEW");
    typed.ljmc = QStringLiteral("新名称");
    typed.ljjm = QStringLiteral("XMC");
    typed.wbdm = QStringLiteral("UQT");
    typed.cx = QStringLiteral("新车型");
    typed.cd = QStringLiteral("新产地");
    typed.kw = QStringLiteral("Z-9");
    typed.kcsl = QStringLiteral("9");
    typed.ckjj = QStringLiteral("12");
    typed.lsjg = QStringLiteral("20");
    typed.pfjg = QStringLiteral("18");
    typed.tbjg = QStringLiteral("16");
    struct Case {
        EditGroup group;
        QStringList changed;
    } cases[] = {
        {EditGroup::Location, {QStringLiteral("kw")}},
        {EditGroup::Origin, {QStringLiteral("cd")}},
        {EditGroup::Model, {QStringLiteral("cx")}},
        {EditGroup::Price, {QStringLiteral("ckjj"), QStringLiteral("lsjg"), QStringLiteral("pfjg"), QStringLiteral("tbjg")}},
        {EditGroup::None, {}},
    };
    // Each group starts from a new database and a new row, so no case sees what another one saved.
    for (const Case& c : cases) {
        test::SessionFixture f;
        const qint64 id = stockRow(f.db(), QStringLiteral("OLD"), QStringLiteral("旧名称"), QStringLiteral("5"), QStringLiteral("10"));
        // The quantity is typed as 9 but read as 5, and none of these groups may write it.
        // EditGroup::None goes through the same save: it changes no field of the part, yet still
        // stamps the row and logs.
        StockQueryRules(f.session()).updateRow(id, c.group, typed, {{QStringLiteral("kcsl"), QStringLiteral("5")}});
        const Row r = *f.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), id}});
        SCOPED_TRACE(modeOf(c.group).toStdString());
        EXPECT_EQ(r.text(QStringLiteral("ljmc")), QStringLiteral("旧名称"));
        EXPECT_EQ(r.text(QStringLiteral("kcsl")), QStringLiteral("5"));
        EXPECT_EQ(r.text(QStringLiteral("kw")), c.changed.contains(QStringLiteral("kw")) ? QStringLiteral("Z-9") : QStringLiteral("A-01"));
        EXPECT_EQ(r.text(QStringLiteral("cd")), c.changed.contains(QStringLiteral("cd")) ? QStringLiteral("新产地") : QStringLiteral("国产"));
        EXPECT_EQ(r.text(QStringLiteral("cx")), c.changed.contains(QStringLiteral("cx")) ? QStringLiteral("新车型") : QStringLiteral("轿车"));
        const bool prices = c.changed.contains(QStringLiteral("ckjj"));
        // A price that is written gets two decimals, while one left alone keeps its text: "12"
        // becomes "12.00" and "10" stays "10".
        EXPECT_EQ(r.text(QStringLiteral("ckjj")), prices ? QStringLiteral("12.00") : QStringLiteral("10"));
        // Every save recomputes the amounts and stamps who wrote it when.
        EXPECT_EQ(r.text(QStringLiteral("jh_zje")), prices ? QStringLiteral("60.00") : QStringLiteral("50.00"));
        // Retail is 20 when prices are saved and the 18 stored with the row otherwise: 5 × 20 =
        // 100.00 or 5 × 18 = 90.00.
        EXPECT_EQ(r.text(QStringLiteral("lsjg_zje_px")), prices ? QStringLiteral("100.00") : QStringLiteral("90.00"));
        EXPECT_EQ(r.text(QStringLiteral("vm_rq")), QStringLiteral("2026-12-14"));
        EXPECT_EQ(r.text(QStringLiteral("vm_name")), QStringLiteral("admin"));
        EXPECT_EQ(test::lastLog(f.db()), QStringLiteral("库存修改(修改)"));
    }
}

// A group that leaves the quantity or the prices as stored recomputes the row's amounts from
// them: a stored quantity or price that is no number leaves those amounts as they stand, never
// empty, and the texts themselves stay.
TEST(StockEdit, AnAmountIsNotRecomputedFromAQuantityOrPriceThatIsNoNumber) {
    stock::PartRecord typed;
    typed.ljdh = QStringLiteral("OLD");
    typed.ljmc = QStringLiteral("旧名称");
    typed.ljjm = QStringLiteral("JMC");
    typed.cd = QStringLiteral("新产地");
    typed.kcsl = QStringLiteral("5");
    typed.ckjj = typed.lsjg = typed.pfjg = typed.tbjg = QStringLiteral("10");
    // Each amount depends on its own two factors. A bad quantity holds back both, so 51.00 and
    // 91.00 stay. A bad purchase price holds back only the purchase amount, and sales are
    // recomputed as 5 × 18 = 90.00. With a bad retail price it is the other way round.
    const struct {
        const char* column;
        const char* purchase;  // jh_zje after the edit
        const char* sales;     // lsjg_zje
    } cases[] = {{"kcsl", "51.00", "91.00"}, {"ckjj", "51.00", "90.00"}, {"lsjg", "50.00", "91.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        test::SessionFixture f;
        const qint64 id = stockRow(f.db(), QStringLiteral("OLD"), QStringLiteral("旧名称"), QStringLiteral("5"), QStringLiteral("10"));
        // Amounts as stored apart from what the row computes (5 × 10, 5 × 18), to tell them apart.
        f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET jh_zje = '51.00', jh_zje_px = '51.00', lsjg_zje = '91.00', lsjg_zje_px = '91.00'"));
        f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET %1 = '面议'").arg(QLatin1String(c.column)));
        // Only the origin belongs to this group. The sound quantity and prices in the typed record
        // must not replace the stored text that is no number.
        StockQueryRules(f.session()).updateRow(id, EditGroup::Origin, typed, {});
        const Row r = *f.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), id}});
        EXPECT_EQ(r.text(QStringLiteral("cd")), QStringLiteral("新产地"));
        EXPECT_EQ(r.text(QString::fromLatin1(c.column)), QStringLiteral("面议"));
        for (const char* amount : {"jh_zje", "jh_zje_px"}) EXPECT_EQ(r.text(QString::fromLatin1(amount)), QString::fromLatin1(c.purchase)) << amount;
        for (const char* amount : {"lsjg_zje", "lsjg_zje_px"}) EXPECT_EQ(r.text(QString::fromLatin1(amount)), QString::fromLatin1(c.sales)) << amount;
    }
}

TEST(StockEdit, AllWritesWhatWasTypedOverTheRowAsRead) {
    test::SessionFixture f;
    // The typed record sets neither stock limit. The lower one is then taken from this parameter,
    // 2, and since the parameter for the upper one is empty, the row gets 100.
    test::setParameters(f, {{QStringLiteral("kcsx"), QString()}, {QStringLiteral("kcxx"), QStringLiteral("2")}});
    const qint64 id = stockRow(f.db(), QStringLiteral("OLD"), QStringLiteral("旧名称"), QStringLiteral("10"), QStringLiteral("3"));
    stock::PartRecord typed;
    typed.ljdh = QStringLiteral("jy-1");
    typed.ljmc = QStringLiteral("机油");
    typed.ljjm = QStringLiteral("JY");
    typed.wbdm = QStringLiteral("SI");
    typed.kcsl = QStringLiteral("12.345");  // rounded to two decimals
    typed.ckjj = QStringLiteral("3");
    typed.lsjg = QStringLiteral("5");
    typed.pfjg = QStringLiteral("4");
    typed.tbjg = QStringLiteral("4");
    // As the grid showed the row (prices "0.00" there, "3" stored: the same amount).
    const Params asRead{{QStringLiteral("ljdh"), QStringLiteral("OLD")}, {QStringLiteral("ljmc"), QStringLiteral("旧名称")},
                        {QStringLiteral("kcsl"), QStringLiteral("10")},  {QStringLiteral("ckjj"), QStringLiteral("3.00")},
                        {QStringLiteral("kw"), QStringLiteral("A-01")},  {QStringLiteral("id"), QString::number(id)}};
    StockQueryRules(f.session()).updateRow(id, EditGroup::All, typed, asRead);
    const Row r = *f.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), id}});
    EXPECT_EQ(r.text(QStringLiteral("kcsl")), QStringLiteral("12.35"));
    // Formed from the rounded quantity: 12.35 × 3 = 37.05. The 12.345 that was typed would have
    // given 37.04.
    EXPECT_EQ(r.text(QStringLiteral("jh_zje")), QStringLiteral("37.05"));
    // The search codes are written anew from the typed texts, with the "@@" mark in front. The
    // part code keeps its lower case.
    EXPECT_EQ(r.text(QStringLiteral("ljmc_ty")), QStringLiteral("@@JY"));
    EXPECT_EQ(r.text(QStringLiteral("wbdm")), QStringLiteral("@@SI"));
    EXPECT_EQ(r.text(QStringLiteral("ljdh_ty")), QStringLiteral("@@jy-1"));
    EXPECT_EQ(r.text(QStringLiteral("kcsx")), QStringLiteral("100"));
    EXPECT_EQ(r.text(QStringLiteral("kcxx")), QStringLiteral("2"));

    // A part without a name is refused. The name is put back afterwards so that the next error can
    // only come from the row being gone.
    typed.ljmc.clear();
    EXPECT_THROW(StockQueryRules(f.session()).updateRow(id, EditGroup::All, typed, {}), Error);
    typed.ljmc = QStringLiteral("机油");
    f.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd"));
    // Counted before the attempt, because the successful save above has already left its own log
    // row.
    const int logs = count(f.db(), QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz"));
    EXPECT_THROW(StockQueryRules(f.session()).updateRow(id, EditGroup::All, typed, {}), Error);
    EXPECT_EQ(count(f.db(), QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), logs);  // nothing half done
}

// A quantity or price the dialog gives back as it was read (nobody typed over it) stays as stored,
// to the last decimal, with its twin, and the amounts follow it; one typed over is written as typed.
TEST(StockEdit, AFigureNobodyTypedOverStaysAsStored) {
    // A figure is untouched if it is the same number, not the same text: "2.50" given back for
    // "2.5" leaves "2.5" stored. Taken as typed, 4.995 would be rounded to two decimals, and the
    // amount would be 50.00 instead of 4.995 × 10 = 49.95.
    const struct {
        const char* name;
        EditGroup group;
        const char* kcsl;  // stored, then as the dialog gives it back
        const char* givenKcsl;
        const char* lsjg;
        const char* lsjgPx;
        const char* givenLsjg;
        const char* row;  // kcsl|lsjg|lsjg_px|jh_zje after the save
    } cases[] = {
        {"untouched, 全部", EditGroup::All, "4.995", "4.995", "127.005", "127.01", "127.005", "4.995|127.005|127.01|49.95"},
        {"untouched, 价格", EditGroup::Price, "4.995", "4.995", "127.005", "127.01", "127.005", "4.995|127.005|127.01|49.95"},
        {"the same numbers as the boxes show them", EditGroup::All, "2.5", "2.50", "12.5", "12.50", "12.50", "2.5|12.5|12.50|25.00"},
        {"typed over", EditGroup::All, "4.995", "5", "127.005", "127.01", "127.01", "5|127.01|127.01|50.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SessionFixture f;
        const qint64 id = stockRow(f.db(), QStringLiteral("OLD"), QStringLiteral("旧名称"), QString::fromLatin1(c.kcsl), QStringLiteral("10"),
                                   QString::fromLatin1(c.lsjg), {{QStringLiteral("lsjg_px"), QString::fromLatin1(c.lsjgPx)}});
        Params asRead;
        // Reads the row as the dialog would have received it, column by column. The table holds a
        // single row, so the statement needs no condition.
        for (const char* column : {"ljdh", "ljmc", "kcfl", "cx", "dw", "cd", "pmzjf", "kcsl", "ckjj", "lsjg", "pfjg", "tbjg", "kw", "kcsx",
                                   "kcxx", "bz"})
            asRead.insert(QString::fromLatin1(column), f.db().scalarText(QStringLiteral("SELECT %1 FROM vm64_xsgl_xsd").arg(QLatin1String(column))));
        // The record starts as a copy of the stored row. What is set after it is all that the user
        // changed or the boxes gave back.
        stock::PartRecord typed = stock::partRecordOf(*f.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd")));
        typed.ljjm = QStringLiteral("JMC");
        typed.bz = QStringLiteral("换包装");
        typed.kcsl = QString::fromLatin1(c.givenKcsl);
        typed.lsjg = QString::fromLatin1(c.givenLsjg);
        StockQueryRules(f.session()).updateRow(id, c.group, typed, asRead);
        // Joining with || gives null as soon as one part is null, so the comparison also fails if
        // a save leaves one of the four columns null.
        EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT kcsl || '|' || lsjg || '|' || lsjg_px || '|' || jh_zje FROM vm64_xsgl_xsd")),
                  QString::fromLatin1(c.row));
    }
}

// Another station changed the row between the dialog's opening and its save: nothing is written
// (not even the log row) and the user reads why. A change outside the group's fields is no conflict.
TEST(StockEdit, ARowChangedSinceItWasReadIsRefused) {
    // What decides is whether the changed column belongs to the group being saved. A changed
    // quantity stops a save of all fields but not one of the location alone.
    struct Case {
        const char* name;
        EditGroup group;
        const char* column;  // changed by the other station
        const char* value;
        bool refused;
    } cases[] = {
        {"sale lowered the quantity", EditGroup::All, "kcsl", "2", true},
        {"price changed", EditGroup::All, "ckjj", "4", true},
        {"location changed", EditGroup::All, "kw", "B-7", true},
        {"price changed, editing prices", EditGroup::Price, "lsjg", "9", true},
        {"quantity changed, editing the location", EditGroup::Location, "kcsl", "2", false},
        {"location changed, editing the origin", EditGroup::Origin, "kw", "B-7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SessionFixture f;
        const qint64 id = stockRow(f.db(), QStringLiteral("OLD"), QStringLiteral("旧名称"), QStringLiteral("3"), QStringLiteral("10"),
                                   QStringLiteral("15"));
        // These values must be read before the other station writes. They are the only trace of
        // what the user saw, and the save compares them with the row as it stands then.
        Params asRead;
        for (const char* column : {"ljdh", "ljmc", "kcfl", "cx", "dw", "cd", "pmzjf", "kcsl", "ckjj", "lsjg", "pfjg", "tbjg", "kw", "kcsx",
                                   "kcxx", "bz"})
            asRead.insert(QString::fromLatin1(column), f.db().scalarText(QStringLiteral("SELECT %1 FROM vm64_xsgl_xsd").arg(QLatin1String(column))));
        // A second connection to the same database, so the change reaches the row without passing
        // through the session under test.
        const auto other = f.temp().openAnother();  // the other station
        other->exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET %1 = :v").arg(QLatin1String(c.column)),
                    {{QStringLiteral(":v"), QString::fromLatin1(c.value)}});
        // Read after the other station's change, so the record already holds the new purchase
        // price in the "price changed" case. The save is refused all the same: the comparison goes
        // by asRead, not by the record typed.
        stock::PartRecord typed = stock::partRecordOf(*f.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd")));
        typed.ljjm = QStringLiteral("JMC");
        typed.kcsl = QStringLiteral("10");
        typed.kw = QStringLiteral("C-3");
        typed.cd = QStringLiteral("进口");
        typed.lsjg = QStringLiteral("20");
        const int logs = count(f.db(), QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz"));
        if (c.refused) {
            // Caught by hand because the wording is checked as well as the error. ADD_FAILURE
            // covers the path on which nothing is thrown, which would otherwise pass unnoticed.
            try {
                StockQueryRules(f.session()).updateRow(id, c.group, typed, asRead);
                ADD_FAILURE() << "a stale write was stored";
            } catch (const Error& e) {
                EXPECT_EQ(e.message(), QStringLiteral("该库存记录已被其他用户修改，修改没有保存，请重新查询后再修改！"));
            }
            // The other station's value is still there, so the refused save did not overwrite it.
            EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT %1 FROM vm64_xsgl_xsd").arg(QLatin1String(c.column))), QString::fromLatin1(c.value));
            EXPECT_EQ(count(f.db(), QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), logs);
        } else {
            StockQueryRules(f.session()).updateRow(id, c.group, typed, asRead);
            // The typed record holds a different value for this column, 10 for the quantity or C-3
            // for the location. Finding the other station's value shows that the save wrote only
            // the fields of its group.
            EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT %1 FROM vm64_xsgl_xsd").arg(QLatin1String(c.column))), QString::fromLatin1(c.value));
        }
    }
}

// A mode is the short text form of a group, and the two functions translate in opposite
// directions. An empty mode means a dialog with nothing to edit. The four price fields are those
// that the group test above expects to change.
TEST(StockEdit, ModesAndTheirFields) {
    EXPECT_EQ(editGroupOf(QStringLiteral("jg")), EditGroup::Price);
    EXPECT_EQ(editGroupOf(QString()), EditGroup::None);
    EXPECT_EQ(modeOf(EditGroup::All), QStringLiteral("qb"));
    EXPECT_EQ(editableFields(EditGroup::Price).size(), 4);
    EXPECT_TRUE(editableFields(EditGroup::All).contains(QStringLiteral("kcsl")));
    EXPECT_TRUE(editableFields(EditGroup::None).isEmpty());
}

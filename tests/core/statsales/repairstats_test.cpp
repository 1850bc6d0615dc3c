// The repair order statistics: which orders are listed, the three figures, the detail lines,
// the delete of an order and the list print's statement.
#include "salesshop.h"

#include "repair/repairprint.h"
#include "stats/repairstats.h"

#include <gtest/gtest.h>

using namespace kv;
using stats::RepairStatsRules;
using stats::RepairStatsSearch;

namespace {

// The day most orders of the shop below are dated; searches for a single day use the same date.
const QString kToday = QStringLiteral("2026-12-14");

// Five orders, of which three are settled repair orders: 1000 and 500 on the 14th and 300 on the
// 10th, 1800 together. The other two, one still open and one with a GJ number, must stay out of
// each result.
struct Shop : test::SalesShop {
    Shop() {
        // Two orders keep their method as an earlier release stored it, with a blank behind it.
        order(QStringLiteral("WX202612140001"), QStringLiteral("京A12345"), QStringLiteral("华通物流"), kToday, "1000", "0");
        // The only order with money still owed. Its method ends in the wide space U+3000, which an
        // SQL trim() without a character list leaves in place.
        order(QStringLiteral("WX202612140002"), QStringLiteral("京B88888"), QStringLiteral("宏达运输"), kToday, "500", "200",
              {{QStringLiteral("vm_fkfs"), QStringLiteral("微信\u3000")}});
        // Inserted after the two orders of the 14th, so it is newer by id though older by date.
        // Its owed amount is "0.00", which must count as nothing owed just like "0".
        order(QStringLiteral("WX202612100001"), QStringLiteral("京A12345"), QStringLiteral("华通物流"), QStringLiteral("2026-12-10"), "300", "0.00",
              {{QStringLiteral("vm_fkfs"), QStringLiteral("现金 ")}, {QStringLiteral("vm_fplx"), QStringLiteral("增值税发票\t")}});
        order(QStringLiteral("WX202612140003"), QStringLiteral("京C00001"), QStringLiteral("华通物流"), kToday, "90", "0",
              {{QStringLiteral("kd"), QStringLiteral("0")}});
        // Settled like the others, so its number is all that marks it as no repair order.
        order(QStringLiteral("GJ202612140001"), QStringLiteral("京A12345"), QStringLiteral("华通物流"), kToday, "777", "0");
    }
    RepairStatsRules rules() { return RepairStatsRules(f.session()); }
    // Runs a search the way the list does and returns the order numbers in the order the query
    // gives them, so callers can check the sorting as well.
    QStringList listed(const RepairStatsSearch& s) {
        auto r = rules();
        auto q = r.ordersQuery();
        q->setFilter(r.filter(s));
        QStringList out;
        QSqlQuery rows = q->run();
        while (rows.next()) out << rows.value(QStringLiteral("vm_dh")).toString();
        // The query's separate count has to agree with the rows it really returns.
        EXPECT_EQ(q->count(), out.size());
        return out;
    }
};

TEST(RepairStats, SettledRepairOrdersOnlyNeverEstimatesOrOpenOrders) {
    Shop shop;
    RepairStatsSearch today;
    today.to = QDate(2026, 12, 14);
    // Only the end date is set, and the order of the 10th is missing: a lone end date means that
    // one day. The later inserted order comes first.
    EXPECT_EQ(shop.listed(today), (QStringList{"WX202612140002", "WX202612140001"}));
    EXPECT_EQ(shop.listed({}).size(), 3);
    // Even the full number, typed exactly, does not bring out an estimate or an open order.
    for (const char* typed : {"GJ202612140001", "WX202612140003"}) {
        RepairStatsSearch s;
        s.exact = true;
        s.number = QString::fromLatin1(typed);
        EXPECT_TRUE(shop.listed(s).isEmpty()) << typed;
    }
}

TEST(RepairStats, PlateExactNeedsTheCodeAsStoredFuzzyFindsPart) {
    Shop shop;
    // An exact search takes the plate itself or its whole code with the leading @@, so JA12345
    // without it finds nothing. A fuzzy search accepts a piece of the code, and 888 occurs only in
    // the plate of the 500 order.
    const struct {
        bool exact;
        const char* plate;
        int expected;
    } cases[] = {{true, "京A12345", 2}, {true, "@@JA12345", 2}, {true, "JA12345", 0}, {false, "JA123", 2}, {false, "A123", 2},
                 {false, "888", 1}};
    for (const auto& c : cases) {
        RepairStatsSearch s;
        s.exact = c.exact;
        s.plate = QString::fromUtf8(c.plate);
        EXPECT_EQ(shop.listed(s).size(), c.expected) << c.plate;
    }
    // An exact company condition stays within the settled repair orders.
    RepairStatsSearch company;
    company.exact = true;
    company.company = QStringLiteral("华通物流");
    // The company is on four of the five orders, but one is open and one is an estimate, which
    // leaves two.
    EXPECT_EQ(shop.listed(company).size(), 2);
}

TEST(RepairStats, SettledChoiceAndDictionaryFilters) {
    Shop shop;
    RepairStatsSearch no;
    no.settled = QStringLiteral("否");
    // Only this order has an amount owed, 200 of 500.
    EXPECT_EQ(shop.listed(no), QStringList{"WX202612140002"});
    RepairStatsSearch yes;
    yes.settled = QStringLiteral("是");
    // Two includes the order whose owed amount is stored as "0.00".
    EXPECT_EQ(shop.listed(yes).size(), 2);
    RepairStatsSearch clerk;
    clerk.exact = true;
    clerk.clerk = QStringLiteral("老赵");
    clerk.repairClass = QStringLiteral("保养");
    clerk.policy = QStringLiteral("BD01");
    clerk.model = QStringLiteral("桑塔纳");
    // The four conditions hold values that the helper gives to each order by default, so all three
    // settled ones match.
    EXPECT_EQ(shop.listed(clerk).size(), 3);
    clerk.model = QStringLiteral("捷达");
    // The conditions apply together: one that fails is enough to empty the list.
    EXPECT_TRUE(shop.listed(clerk).isEmpty());
}

TEST(RepairStats, MethodAndInvoiceTypeFoundAsEitherSideKeepsThemPadded) {
    Shop shop;
    // Each case names the orders in list order and the receivable they add up to. The order of the
    // 10th stands first in the 现金 case because it was inserted later, so the list does not go by
    // date.
    const struct {
        bool exact;
        const char* method;
        const char* invoiceType;
        QStringList orders;
        const char* receivable;
    } cases[] = {
        {true, "现金", "", {"WX202612100001", "WX202612140001"}, "1300"},
        {true, "微信", "", {"WX202612140002"}, "500"},
        {true, "微信\u3000", "", {"WX202612140002"}, "500"},  // chosen from a dictionary row kept so
        {true, "微", "", {}, "0"},
        {false, " 微", "", {"WX202612140002"}, "500"},
        {true, "", "增值税发票", {"WX202612100001"}, "300"},
        {true, "现金", "普通发票", {"WX202612140001"}, "1000"},
    };
    for (const auto& c : cases) {
        RepairStatsSearch s;
        s.exact = c.exact;
        s.method = QString::fromUtf8(c.method);
        s.invoiceType = QString::fromUtf8(c.invoiceType);
        EXPECT_EQ(shop.listed(s), c.orders) << c.method << " / " << c.invoiceType;
        auto r = shop.rules();
        // The figures use the same filter as the list: the two 现金 orders give 1000 + 300 = 1300.
        // With no order found the sum must be 0.
        EXPECT_EQ(r.figures(r.filter(s)).receivable, Money::parse(QString::fromLatin1(c.receivable)).value()) << c.method;
    }
}

TEST(RepairStats, FiguresCountSavedLabourCommissionAndAllPartsCost) {
    Shop shop;
    shop.part(QStringLiteral("WX202612140001"), "1", "300");
    shop.part(QStringLiteral("WX202612140001"), "2", "200");
    shop.labour(QStringLiteral("WX202612140001"), "1", "50", "1");
    // This line has kd "0", so its 40 must not reach the commission.
    shop.labour(QStringLiteral("WX202612140001"), "2", "40", "0");
    shop.part(QStringLiteral("GJ202612140001"), "1", "999");  // an estimate's lines never count
    RepairStatsSearch one;
    one.exact = true;
    one.number = QStringLiteral("WX202612140001");
    auto r = shop.rules();
    const stats::RepairFigures f = r.figures(r.filter(one));
    EXPECT_EQ(f.commission.fixed(2), QStringLiteral("50.00"));
    EXPECT_EQ(f.partsCost.fixed(2), QStringLiteral("500.00"));
    // Receivable 1000 less commission 50 and parts cost 500 leaves 450.
    EXPECT_EQ(f.profit.fixed(2), QStringLiteral("450.00"));
    const stats::RepairFigures all = r.figures(r.filter({}));
    EXPECT_EQ(all.receivable.text(), QStringLiteral("1800"));
    // The other two orders have no lines, so 1800 - 50 - 500 = 1250. The estimate's 999 would show
    // up here if it were counted.
    EXPECT_EQ(all.profit.text(), QStringLiteral("1250"));
}

TEST(RepairStats, DeleteRemovesTheOrderAndItsLinesInOneGo) {
    Shop shop;
    const QString n = QStringLiteral("WX202612140002");
    shop.labour(n, "1", "10", "1");
    shop.part(n, "1", "20");
    shop.other(n, "1", "5");
    // A part of another order, which has to survive the delete.
    shop.part(QStringLiteral("WX202612140001"), "1", "300");
    const qint64 id = shop.db().scalar(QStringLiteral("SELECT id FROM kv_wxgl_wxd WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}).toLongLong();
    ASSERT_TRUE(shop.rules().deleteOrder(id));
    // The header and the three line tables are linked only by vm_dh, so each one is checked for
    // that number.
    for (const char* t : {"kv_wxgl_wxd", "kv_wxgl_wxd_wxxm", "kv_wxgl_wxd_wxpj", "kv_wxgl_wxd_qtxm"})
        EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM %1 WHERE vm_dh = :n").arg(QString::fromLatin1(t)), {{QStringLiteral(":n"), n}}), 0) << t;
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 1);
    // The id is gone now, and a second delete must report that instead of passing as a success.
    const Status again = shop.rules().deleteOrder(id);
    EXPECT_FALSE(again);
    EXPECT_EQ(again.message(), QStringLiteral("该单据已不存在，请重新查询！"));
}

TEST(RepairStats, DeleteFailingMidwayLeavesTheOrderWhole) {
    Shop shop;
    const QString n = QStringLiteral("WX202612140001");
    shop.part(n, "1", "300");
    // Blocks the delete of the header row only; the lines could still be deleted.
    test::failWrites(shop.db(), QStringLiteral("no_delete"), QStringLiteral("BEFORE DELETE ON kv_wxgl_wxd"), QStringLiteral("locked"));
    const qint64 id = shop.db().scalar(QStringLiteral("SELECT id FROM kv_wxgl_wxd WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}).toLongLong();
    EXPECT_FALSE(shop.rules().deleteOrder(id));
    // Should the lines go before the header, only a rollback can bring this row back.
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}), 1);
}

TEST(RepairStats, DetailLinesByNumberInLineOrder) {
    Shop shop;
    const QString n = QStringLiteral("WX202612140001");
    shop.part(n, "10", "1");
    shop.part(n, "2", "2");
    shop.part(QStringLiteral("WX202612140002"), "1", "3");
    auto q = RepairStatsRules::linesOf(n);
    auto parts = shop.rules().partsQuery();
    parts->setFilter(q);
    QSqlQuery rows = parts->run();
    QStringList xh;
    while (rows.next()) xh << rows.value(QStringLiteral("xh")).toString();
    EXPECT_EQ(xh, (QStringList{"2", "10"}));
    auto none = shop.rules().labourQuery();
    // An empty number, as when no order is chosen, must give no lines rather than all of them.
    none->setFilter(RepairStatsRules::linesOf(QString()));
    EXPECT_EQ(none->count(), 0);
}

TEST(RepairStats, ListPrintFollowsTheGridOrderAndDates) {
    Shop shop;
    auto r = shop.rules();
    RepairStatsSearch s;
    s.plate = QStringLiteral("京A");
    auto listed = r.ordersQuery();
    listed->setFilter(r.filter(s));
    listed->setSort(14, false);  // 应收金额 ascending
    // The sort is given by position, so the test stops here if the columns have moved and 14 is
    // another field.
    ASSERT_EQ(listed->columns().at(14).field, QStringLiteral("ysje"));
    // Filter and sort are taken over from the list query, so the print shows the same rows in the
    // same order as the grid.
    const repair::RepairListPrint p = r.listPrint(*listed, QDate(2026, 12, 1), QDate(2026, 12, 14));
    EXPECT_EQ(p.dateRange, QStringLiteral("日期从：2026-12-01 至：2026-12-14"));
    QSqlQuery q = shop.db().prepare(repair::listStatement(p), p.params);
    Database::run(q);
    QStringList amounts;
    while (q.next()) amounts << q.value(QStringLiteral("ysje")).toString();
    // Compared as text, "1000" would come before "300".
    EXPECT_EQ(amounts, (QStringList{"300", "1000"}));  // as numbers, the grid's order
    // Column -1 drops the chosen sort, and the list goes back to newest first.
    listed->setSort(-1, false);
    // The parameters of the first print still fit, because only the sort has changed and not the
    // filter.
    QSqlQuery newest = shop.db().prepare(repair::listStatement(r.listPrint(*listed, {}, {})), p.params);
    Database::run(newest);
    ASSERT_TRUE(newest.next());
    // Of the two 京A orders this one was inserted last, so it leads in spite of its earlier date.
    EXPECT_EQ(newest.value(QStringLiteral("vm_dh")).toString(), QStringLiteral("WX202612100001"));
    EXPECT_EQ(RepairStatsRules::dateRangeText({}, {}), QStringLiteral("日期：未指定日期"));
    // With only an end date the heading names a single day, in line with how the search treats it.
    EXPECT_EQ(RepairStatsRules::dateRangeText({}, QDate(2026, 12, 14)), QStringLiteral("日期：2026-12-14"));
}

}  // namespace

// One test of "owes nothing" across the settlement lists, the statistics, the ledger and the
// reminder; and the columns a payment in full writes, per kind of bill.
#include "financefixture.h"

#include "admin/reminderrules.h"
#include "finance/ledger.h"
#include "stats/repairstats.h"
#include "stats/salesstats.h"
#include "stats/stockstats.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::finance;

namespace {

qint64 countOf(ListQuery& q, const Filter& f) {
    q.setFilter(f);
    return q.count();
}

}  // namespace

TEST(OwedNothing, EveryScreenAgreesOnZeroInAnyForm) {
    test::FinanceShop shop;
    const QDate day(2026, 12, 14);
    // The same four owed texts on posted stock-in bills, settled sales bills and settled repair
    // orders, each due for debt-chasing today: three owe nothing, one owes 12.5.
    const char* owed[] = {"0", "0.00", "0.0", "12.5"};
    const Params due{{QStringLiteral("nd_sj_bs"), QStringLiteral("1")}, {QStringLiteral("nd_sj1"), QStringLiteral("2026-12-14")}};
    for (int i = 0; i < 4; ++i) {
        const QString seq = QStringLiteral("2026121%1-0001").arg(i);
        shop.bill(SettlementKind::StockInPayable, QStringLiteral("RK") + seq, QStringLiteral("宏达汽配"), "100", "0", owed[i]);
        shop.bill(SettlementKind::SalesReceivable, QStringLiteral("XS") + seq, QStringLiteral("顺风车行"), "100", "0", owed[i],
                  QStringLiteral("2026-12-14"), {}, due);
        shop.bill(SettlementKind::RepairReceivable, QStringLiteral("WX") + seq, QStringLiteral("李四"), "100", "0", owed[i],
                  QStringLiteral("2026-12-14"), {}, due);
    }
    Session& s = shop.f.session();

    // The settlement lists show only the bill that owes something.
    for (SettlementKind k : {SettlementKind::StockInPayable, SettlementKind::SalesReceivable, SettlementKind::RepairReceivable}) {
        SettlementRules r = shop.rules(k);
        EXPECT_EQ(countOf(*r.billsQuery(), r.billFilter({})), 1) << settlementVariant(k).caption.toStdString();
    }
    // 是否结清 of the statistics and of the ledger: "是" three, "否" one, none given four.
    struct Settled {
        const char* value;
        qint64 bills;
    };
    for (const Settled& c : {Settled{"是", 3}, Settled{"否", 1}, Settled{"", 4}}) {
        const QString v = QString::fromUtf8(c.value);
        SCOPED_TRACE(c.value);
        stats::StockStatsRules stock(s, stats::StockStatsKind::StockIn);
        stats::StockBillSearch ss;
        ss.settled = v;
        EXPECT_EQ(countOf(*stock.billsQuery(), stock.billFilter(ss)), c.bills);
        stats::SalesStatsRules sales(s, stats::SalesStatsKind::Sales);
        stats::SalesStatsSearch sa;
        sa.settled = v;
        EXPECT_EQ(countOf(*sales.billsQuery(), sales.billFilter(sa)), c.bills);
        stats::RepairStatsRules repair(s);
        stats::RepairStatsSearch rs;
        rs.settled = v;
        rs.from = rs.to = day;
        EXPECT_EQ(countOf(*repair.ordersQuery(), repair.filter(rs)), c.bills);
        LedgerRules ledger(s);
        LedgerSearch ls;
        ls.settled = v;
        EXPECT_EQ(countOf(*ledger.payablesQuery(), ledger.payablesFilter(ls)), c.bills);
        EXPECT_EQ(countOf(*ledger.receivablesQuery(), ledger.receivablesFilter(ls)), c.bills);
        // The ledger's totals count what is owed: 12.5 on either side unless only settled bills are listed.
        const Money expected = *c.value && c.bills == 3 ? Money() : *Money::parse(QStringLiteral("12.5"));
        EXPECT_EQ(ledger.totals(ls).receivable, expected);
        EXPECT_EQ(ledger.totals(ls).payable, expected);
    }
    // The reminder lists the debts due today that are still owed.
    EXPECT_EQ(ReminderRules::list(shop.db(), ReminderRules::Page::SalesDebt, day)->count(), 1);
    EXPECT_EQ(ReminderRules::list(shop.db(), ReminderRules::Page::RepairDebt, day)->count(), 1);
}

TEST(FullPayment, EachKindWritesItsPaidColumnAndOwedTwin) {
    struct Case {
        SettlementKind kind;
        const char* pay;
        const char* paid;     // paid column / twin after the payment
        const char* owed;     // owed column / twin after the payment
    };
    const Case cases[] = {
        // Paid in full: the paid column takes the kind's full amount; the owed twin as the kind's row of the table gives it.
        {SettlementKind::SalesReceivable, "150", "200.00/200.00", "0/0.00"},
        {SettlementKind::StockInPayable, "150", "200.00/200.00", "0/0"},
        {SettlementKind::StockInReturnRefund, "150", "200.00/200.00", "0/0.00"},
        {SettlementKind::SalesReturnRefund, "160", "200.00/200.00", "0/0"},
        {SettlementKind::RepairReceivable, "150", "200.00/200.00", "0/0.00"},
        // Partly paid: paid grows, owed falls, both "0.00".
        {SettlementKind::StockInPayable, "100", "100.00/100.00", "50.00/50.00"},
        {SettlementKind::SalesReceivable, "100", "150.00/150.00", "50.00/50.00"},
    };
    for (const Case& c : cases) {
        const SettlementVariant& v = settlementVariant(c.kind);
        SCOPED_TRACE(v.caption.toStdString() + " " + c.pay);
        test::FinanceShop shop;
        qint64 id = 0;
        if (c.kind == SettlementKind::StockInPayable) {
            // A posted bill of 200, a return of 50 set off against it: 150 owed, nothing paid.
            id = shop.bill(c.kind, QStringLiteral("RK20261214-0001"), QStringLiteral("宏达汽配"), "150", "0", "150",
                           QStringLiteral("2026-12-14"), {},
                           {{QStringLiteral("vm_yfje"), QStringLiteral("200")}, {QStringLiteral("kv_thje"), QStringLiteral("50")}});
        } else {
            const QString number = v.isRepair() ? QStringLiteral("WX20261214-0001") : QStringLiteral("XS20261214-0001");
            id = shop.bill(c.kind, number, QStringLiteral("顺风车行"), "200", "50", "150", QStringLiteral("2026-12-14"),
                           QStringLiteral("XS20261201-0001"));
        }
        SettlementRules rules = shop.rules(c.kind);
        const auto shown = rules.bill(id);
        ASSERT_TRUE(shown);
        const auto out = rules.settle(*shown, test::payment(c.pay));
        ASSERT_TRUE(out) << out.message().toStdString();
        auto pair = [&](const QString& column) {
            return shop.column(c.kind, id, column) + u'/' + shop.column(c.kind, id, column + QStringLiteral("_px"));
        };
        EXPECT_EQ(pair(v.paid), QString::fromLatin1(c.paid));
        EXPECT_EQ(pair(v.owed), QString::fromLatin1(c.owed));
    }
}

TEST(FullPayment, SettleAllPaysEveryBillToItsFullAmount) {
    test::FinanceShop shop;
    const qint64 a = shop.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261214-0001"), QStringLiteral("宏达汽配"), "150", "0",
                               "150", QStringLiteral("2026-12-14"), {},
                               {{QStringLiteral("vm_yfje"), QStringLiteral("200")}, {QStringLiteral("kv_thje"), QStringLiteral("50")}});
    const qint64 b = shop.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261214-0002"), QStringLiteral("宏达汽配"), "80.5", "30",
                               "50.5");
    SettlementRules rules = shop.rules(SettlementKind::StockInPayable);
    const Filter listed = rules.billFilter({});
    const auto n = rules.settleAll(listed, rules.owedTotal(listed), test::payment("200.5"));
    ASSERT_TRUE(n) << n.message().toStdString();
    EXPECT_EQ(*n, 2);
    for (const auto& [id, paid] : {std::pair{a, "200.00"}, std::pair{b, "80.50"}}) {
        EXPECT_EQ(shop.column(SettlementKind::StockInPayable, id, QStringLiteral("vm_sfje")), QString::fromLatin1(paid));
        EXPECT_EQ(shop.column(SettlementKind::StockInPayable, id, QStringLiteral("vm_sfje_px")), QString::fromLatin1(paid));
        EXPECT_EQ(shop.column(SettlementKind::StockInPayable, id, QStringLiteral("vm_sqje")) + u'/' +
                      shop.column(SettlementKind::StockInPayable, id, QStringLiteral("vm_sqje_px")),
                  QStringLiteral("0/0.00"));
    }
}

// The operating statement: the ten sums over the chosen days and the four derived figures.
#include "statstockfixture.h"

#include "stats/operatingstatement.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::stats;
using test::statstock::put;

namespace {

// QString::fromUtf8 decodes the full-width ￥ and the Chinese text, so the expected strings can be
// compared with the QString values that come back.
QString S(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// The three rows all fall on the last day of the chosen range, so the figures come out right only
// if the end day is included. Tables without a matching row have to add zero.
TEST(OperatingStatement, TheWorkedExample) {
    test::SessionFixture f;
    Database& db = f.db();
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "XS20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"kv_ysje", "800"}, {"kv_cbj", "500"}});
    put(db, "vm64_xsgl_khzl_th", {{"vm_dh_th", "XSTH20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"kv_ytje", "100"}, {"kv_cbj", "60"}});
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RK20261214-0001"}, {"kd", "2"}, {"vm_rq", "2026-12-14"}, {"vm_yfje", "300"}});
    const OperatingFigures o = OperatingStatementRules(f.session()).compute(QDate(2026, 11, 14), QDate(2026, 12, 14));
    // 800 − 500 = 300; the sales return plays no part in this figure.
    EXPECT_EQ(OperatingStatementRules::label(o.salesProfit()), S("￥300.00"));
    // 300 − 100 + 60 = 260: the return takes its amount off and gives its cost back.
    EXPECT_EQ(OperatingStatementRules::label(o.netSalesProfit()), S("￥260.00"));
    EXPECT_EQ(OperatingStatementRules::label(o.netPurchase()), S("￥300.00"));
    // 800 − 500 − 100 − 300 = −100. The 60 of return cost is not added back here, and the minus
    // sign stands behind the currency mark.
    EXPECT_EQ(OperatingStatementRules::label(o.netProfit()), S("￥-100.00"));
}

TEST(OperatingStatement, RowsStatesAndDays) {
    test::SessionFixture f;
    Database& db = f.db();
    // Sales: a quotation counts nowhere, a transfer bill counts, an open bill does not.
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "XS20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"kv_ysje", "100.1"}, {"kv_cbj", "60"}});
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "BJ20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"kv_ysje", "1000"}, {"kv_cbj", "900"}});
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "DB20261113-0001"}, {"kd", "1"}, {"vm_rq", "2026-11-13"}, {"kv_ysje", "0.2"}, {"kv_cbj", "0.1"}});
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "XS20261214-0002"}, {"kd", "0"}, {"vm_rq", "2026-12-14"}, {"kv_ysje", "50"}, {"kv_cbj", "5"}});
    put(db, "vm64_xsgl_khzl_th", {{"vm_dh_th", "XSTH20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"kv_ytje", "10"}, {"kv_cbj", "6"}});
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RK20261214-0001"}, {"kd", "2"}, {"vm_rq", "2026-12-14"}, {"vm_yfje", "30"}});
    // In this table kd "2" is the state that counts, while the sales and return tables use "1". If
    // this held bill slipped in, stockIn would be 1029 instead of 30.
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RK20261214-0002"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"vm_yfje", "999"}});
    put(db, "vm64_rkgl_khzl_th", {{"vm_dh_th", "RKTH20261214-0001"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"kv_ytje", "3"}});
    put(db, "vqnd_cwgl_qtsr", {{"rq", "2026-12-14"}, {"je", "7"}});
    put(db, "vqnd_cwgl_qtsr", {{"rq", "2026/12/14"}, {"je", "1000"}});  // another date form: never matches a day
    put(db, "vm64_users_gzb", {{"ffrq", "2026-12-14"}, {"sfje", "2"}});
    put(db, "vqnd_cwgl_gdzc", {{"cgrq", "2026-12-14"}, {"je", "1"}});
    put(db, "vqnd_cwgl_qtzc", {{"rq", "2026-11-13"}, {"je", "0.5"}});
    const OperatingStatementRules rules(f.session());

    // With one date missing, the other stands for a single day and not for an open-ended range:
    // the sale of 0.2 on 2026-11-13 is earlier than this date and still stays out.
    const OperatingFigures today = rules.compute(QDate(), QDate(2026, 12, 14));
    EXPECT_EQ(today.sales, Money::parse(u"100.1").value());
    EXPECT_EQ(today.salesCost, Money::fromInt(60));
    EXPECT_EQ(today.returns, Money::fromInt(10));
    EXPECT_EQ(today.returnCost, Money::fromInt(6));
    EXPECT_EQ(today.stockIn, Money::fromInt(30));
    EXPECT_EQ(today.stockInReturns, Money::fromInt(3));
    EXPECT_EQ(today.otherIncome, Money::fromInt(7));
    EXPECT_EQ(today.wages, Money::fromInt(2));
    EXPECT_EQ(today.fixedAssets, Money::fromInt(1));
    EXPECT_TRUE(today.otherExpenses.isZero());
    // 100.1 − 60 − 10 − 30 + 3 + 7 − 2 − 1 − 0 = 7.1: the return cost stays out.
    EXPECT_EQ(today.netProfit(), Money::parse(u"7.1").value());
    // 100.1 − 60 − 10 + 6 = 36.1; here the return cost is added back, unlike in netProfit.
    EXPECT_EQ(today.netSalesProfit(), Money::parse(u"36.1").value());

    // The same single-day rule with only the start date given: the bills of 2026-12-14 are later
    // and stay out, so stockIn is zero.
    const OperatingFigures first = rules.compute(QDate(2026, 11, 13), QDate());
    EXPECT_EQ(first.sales, Money::parse(u"0.2").value());
    EXPECT_EQ(first.otherExpenses, Money::parse(u"0.5").value());
    EXPECT_TRUE(first.stockIn.isZero());
    EXPECT_EQ(OperatingStatementRules::label(first.stockIn), S("￥0.00"));

    // Without any date there is no day filter, so the row dated 2026/12/14 counts as well: 7 +
    // 1000 = 1007. The kd and quotation rules still hold, which keeps sales at 100.1 + 0.2 =
    // 100.3.
    const OperatingFigures everything = rules.compute(QDate(), QDate());
    EXPECT_EQ(everything.sales, Money::parse(u"100.3").value());
    EXPECT_EQ(everything.otherIncome, Money::fromInt(1007));

    // Both end days belong to the range, since 0.2 lies on the first and 100.1 on the last. The
    // slash-dated income drops out again as soon as dates are given.
    const OperatingFigures range = rules.compute(QDate(2026, 11, 13), QDate(2026, 12, 14));
    EXPECT_EQ(range.sales, Money::parse(u"100.3").value());
    EXPECT_EQ(range.otherIncome, Money::fromInt(7));

    // Calling log() adds a row to the log table; the highest id picks the newest one, whose gnmk
    // must hold the title of this report.
    rules.log();
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), S("经营情况报表(统计)"));
}

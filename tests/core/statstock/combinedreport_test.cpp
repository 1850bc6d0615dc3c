// The combined statistics report laid out from a small shop: sections, payment-method blocks,
// subtotals, totals, the closing profit, the filters and the empty dictionary.
#include "statstockfixture.h"

#include "stats/combinedreport.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::stats;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

QStringList cells(const CombinedReport& r, int row) {
    QStringList out;
    for (int c = 1; c < CombinedReport::kColumns; ++c) out << r.cell(row, c);
    return out;
}

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out << S(i);
    return out;
}

struct CombinedTest : ::testing::Test {
    test::SessionFixture f;
    void SetUp() override {
        test::statstock::stockBills(f.db());
        test::statstock::salesBills(f.db());
        test::statstock::methods(f.db(), {"现金", "挂帐"});
    }
    CombinedReport build(const CombinedSearch& s) { return CombinedReportRules(f.session()).build(s); }
};

}  // namespace

TEST_F(CombinedTest, AllFourKinds) {
    const CombinedReport r = build({});
    // Headings two rows below the previous 合计, blocks in dictionary order.
    EXPECT_EQ(r.heading, (std::array<int, 6>{1, 14, 26, 36, 48, 59}));
    EXPECT_EQ(r.total, (std::array<int, 6>{12, 24, 34, 46, 57, 70}));
    EXPECT_EQ(r.grand, 72);
    EXPECT_EQ(r.rowCount(), 83);
    EXPECT_TRUE(cells(r, 0).join(QString()).isEmpty());

    // [采购入库]: posted stock-in lines (kd 2), the held bill left out, newest bill first.
    EXPECT_EQ(r.cell(1, 1), S("[采购入库]"));
    EXPECT_EQ(r.cell(2, 1), S("支付方式:现金"));
    EXPECT_EQ(cells(r, 3), list({"单据编号", "发票类型", "日期", "单位名称", "零件编码", "零件名称", "成本", "金额", "利润"}));
    EXPECT_EQ(cells(r, 4), list({"RK20261214-0001", "普通发票", "2026-12-14", "华通汽配", "SCP-01", "刹车片", "100.00", "×", "×"}));
    EXPECT_EQ(cells(r, 5), list({"小计", "", "", "", "", "", "￥100.00", "", ""}));
    EXPECT_EQ(r.cell(6, 1), S("支付方式:挂帐"));
    EXPECT_EQ(r.cell(8, 1), S("RDB20261214-0001"));
    EXPECT_EQ(r.cell(9, 1), S("RK20261110-0004"));
    EXPECT_EQ(r.cell(10, 7), S("1,234.50"));
    EXPECT_EQ(r.cell(11, 7), S("￥1,295.00"));
    EXPECT_EQ(cells(r, 12), list({"合计", "", "", "", "", "", "￥1,395.00", "", ""}));
    EXPECT_TRUE(cells(r, 13).join(QString()).isEmpty());

    // [销售出库]: cost, sale and profit per line; the transfer-out bill counts too.
    EXPECT_EQ(r.cell(14, 1), S("[销售出库]"));
    EXPECT_EQ(r.cell(16, 8), S("销售"));
    QStringList parts{r.cell(17, 5), r.cell(18, 5)};
    parts.sort();
    EXPECT_EQ(parts, list({"JY-01", "SCP-01"}));
    EXPECT_EQ(cells(r, 19), list({"小计", "", "", "", "", "", "￥500.00", "￥800.00", "￥300.00"}));
    EXPECT_EQ(cells(r, 22), list({"DB20261214-0001", "普通发票", "2026-12-14", "客户乙", "JY-01", "机油", "30.00", "40.00", "10.00"}));
    EXPECT_EQ(cells(r, 24), list({"合计", "", "", "", "", "", "￥530.00", "￥840.00", "￥310.00"}));

    // [销售退货]: a method without documents still has its block with ￥0.00.
    EXPECT_EQ(cells(r, 29), list({"XSTH20261214-0001", "普通发票", "2026-12-14", "客户甲", "SCP-01", "刹车片", "×", "100.00", "×"}));
    EXPECT_EQ(r.cell(31, 1), S("支付方式:挂帐"));
    EXPECT_EQ(r.cell(32, 1), S("单据编号"));
    EXPECT_EQ(cells(r, 33), list({"小计", "", "", "", "", "", "", "￥0.00", ""}));
    EXPECT_EQ(r.cell(34, 8), S("￥100.00"));

    // [入库退货]: posted returns (kd 1) whatever their number; the open one left out.
    EXPECT_EQ(r.cell(39, 1), S("XSTH20261214-0001"));
    EXPECT_EQ(r.cell(40, 1), S("RKTH20261214-0001"));
    EXPECT_EQ(r.cell(41, 8), S("￥28.00"));
    EXPECT_EQ(r.cell(46, 8), S("￥78.00"));

    // [应收款结算]: freight/discount apart; the payable discount keeps its plain form.
    EXPECT_EQ(cells(r, 51), list({"XS20261214-0001", "普通发票", "2026-12-14", "客户甲", "800.00", "10.00/1,234.50", "800.00", "700.00",
                                  "100.00"}));
    EXPECT_EQ(cells(r, 52), list({"小计", "", "", "", "￥800.00", "￥10.00/￥1,234.50", "￥800.00", "￥700.00", "￥100.00"}));
    EXPECT_EQ(cells(r, 57), list({"合计", "", "", "", "￥840.00", "￥10.00/￥1,234.50", "￥840.00", "￥700.00", "￥100.00"}));
    EXPECT_EQ(cells(r, 62), list({"RK20261214-0001", "普通发票", "2026-12-14", "华通汽配", "100.00", "5.00/2.00", "103.00", "103.00", "0.00"}));
    EXPECT_EQ(r.cell(68, 6), S("0.00/1234.50"));
    EXPECT_EQ(cells(r, 70), list({"合计", "", "", "", "￥1,395.00", "￥5.00/￥1,236.50", "￥1,398.00", "￥1,337.50", "￥50.50"}));

    // 总计: (R − S) − (P − Q).
    const QStringList labels{r.cell(72, 1), r.cell(73, 1), r.cell(74, 1), r.cell(75, 1), r.cell(76, 1), r.cell(77, 1), r.cell(78, 1), r.cell(79, 1)};
    EXPECT_EQ(labels, list({"总计", "应收款:", "销售退货:", "-", "应付款:", "入库退货:", "-", "总利润:"}));
    const QStringList values{r.cell(73, 2), r.cell(74, 2), r.cell(75, 2), r.cell(76, 2), r.cell(77, 2), r.cell(78, 2), r.cell(79, 2)};
    EXPECT_EQ(values, list({"￥840.00", "￥100.00", "￥740.00", "￥1,398.00", "￥78.00", "￥1,320.00", "-￥580.00"}));
    EXPECT_EQ(r.profit(), Money::fromInt(-580));
}

// Beside each amount as shown, the report keeps its full figure for the export: a stored line of
// "100.005" shows 100.01, and its subtotal and total are the exact sums; cells that are no single
// figure (texts, "运费/优惠") keep none.
TEST_F(CombinedTest, EachAmountKeepsItsFullFigureBesideTheShownOne) {
    f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET jh_zje = '100.005' WHERE vm_dh = 'RK20261214-0001'"));
    const CombinedReport r = build({});
    struct Case {
        int row, column;
        const char* shown;
        const char* value;
    };
    const Case cases[] = {
        {4, 7, "100.01", "100.005"},       // the line
        {5, 7, "￥100.01", "100.005"},     // 小计
        {12, 7, "￥1,395.01", "1395.005"}, // 合计
        {22, 7, "30.00", "30"},            // a sale's cost, sale and profit
        {22, 9, "10.00", "10"},
        {51, 5, "800.00", "800"},          // a receivable
        {51, 6, "10.00/1,234.50", ""},     // freight and discount in one cell
        {4, 1, "RK20261214-0001", ""},
        {4, 8, "×", ""},
        {79, 2, "-￥580.00", "-580"},      // 总利润 (from the bills' headers)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(r.cell(c.row, c.column), S(c.shown));
        EXPECT_EQ(r.value(c.row, c.column), S(c.value));
    }
}

TEST_F(CombinedTest, AQuotationIsNeitherASaleNorAReceivable) {
    test::statstock::put(f.db(), "vm64_xsgl_khzl", {{"vm_dh", "BJ20261214-0002"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"wldw", "客户丙"},
                                                    {"vm_fkfs", "现金"}, {"vm_fplx", "普通发票"}, {"kv_pjje", "999"}, {"kv_ysje", "999"}});
    test::statstock::put(f.db(), "vm64_xsgl_xsd_kd",
                         {{"vm_dh", "BJ20261214-0002"}, {"ljdh", "JY-01"}, {"ljmc", "机油"}, {"cbj_hj", "1"}, {"sxsj_hj", "999"}});
    const CombinedReport r = build({});
    for (int row = 0; row < r.rowCount(); ++row) EXPECT_NE(r.cell(row, 1), S("BJ20261214-0002")) << row;
    EXPECT_EQ(r.profit(), Money::fromInt(-580));  // as without it
}

TEST_F(CombinedTest, ChosenKindsOnly) {
    struct Case {
        const char* what;
        bool cg, xs, th, js;
        std::vector<std::pair<int, const char*>> headings;
        int rows;
    };
    const std::vector<Case> cases = {
        {"采购 alone: two empty rows below its 合计, no 总计", true, false, false, false, {{1, "[采购入库]"}}, 15},
        {"退货 alone builds both return sections", false, false, true, false, {{1, "[销售退货]"}, {11, "[入库退货]"}}, 24},
        {"结算 alone builds both settlement sections", false, false, false, true, {{1, "[应收款结算]"}, {12, "[应付款结算]"}}, 26},
    };
    for (const Case& c : cases) {
        CombinedSearch s;
        s.purchase = c.cg, s.sales = c.xs, s.returns = c.th, s.settlement = c.js;
        const CombinedReport r = build(s);
        for (const auto& [row, text] : c.headings) EXPECT_EQ(r.cell(row, 1), S(text)) << c.what;
        EXPECT_EQ(r.rowCount(), c.rows) << c.what;
        EXPECT_EQ(r.grand, -1) << c.what;
    }
    CombinedSearch none;
    none.purchase = none.sales = none.returns = none.settlement = false;
    try {
        build(none);
        FAIL() << "a search without any kind must fail";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), S("请选择您要统计的项目！\r\r(采购－销售－退货－结算)至少选择其中一项"));
    }
}

TEST_F(CombinedTest, FiltersAndDates) {
    CombinedSearch s;
    s.ljdh = QStringLiteral("SCP");  // fuzzy: part of the code
    s.to = QDate(2026, 12, 14);      // only today
    const CombinedReport r = build(s);
    // 采购: only today's SCP line (现金); the 挂帐 block of today has no SCP line.
    EXPECT_EQ(r.cell(4, 5), S("SCP-01"));
    EXPECT_EQ(r.cell(5, 1), S("小计"));
    EXPECT_EQ(r.cell(8, 1), S("小计"));
    EXPECT_EQ(r.cell(8, 7), S("￥0.00"));
    // The settlement sections ignore the part filters but keep the date.
    const int receivable = r.heading[size_t(CombinedSection::Receivable)];
    EXPECT_EQ(r.cell(receivable + 3, 1), S("XS20261214-0001"));
    EXPECT_EQ(r.cell(r.total[size_t(CombinedSection::Payable)], 7), S("￥153.50"));  // today's bills: 103 + 50.5

    CombinedSearch exact;
    exact.exact = true;
    exact.ljdh = QStringLiteral("SCP");
    exact.wldw = S("客户甲");
    exact.fplx = S("普通");  // the invoice type always matches as "contains"
    const CombinedReport e = build(exact);
    EXPECT_EQ(e.cell(e.total[size_t(CombinedSection::Purchase)], 7), S("￥0.00"));
    EXPECT_EQ(e.cell(e.total[size_t(CombinedSection::Receivable)], 7), S("￥800.00"));
}

TEST_F(CombinedTest, MethodsOutsideTheDictionaryAndAnEmptyDictionary) {
    test::statstock::put(f.db(), "vm64_rkgl_danju", {{"vm_dh", "RK20261214-0009"}, {"kd", "2"}, {"vm_rq", "2026-12-14"}, {"vm_fkfs", ""},
                                                     {"vm_yfje", "5000"}});
    CombinedSearch s;
    s.purchase = s.sales = s.returns = false;
    const CombinedReport settlement = build(s);
    // The payable 合计 leaves out the bill of no method.
    EXPECT_EQ(settlement.cell(settlement.total[size_t(CombinedSection::Payable)], 7), S("￥1,398.00"));

    test::statstock::methods(f.db(), {});
    const CombinedReport r = build({});
    EXPECT_EQ(r.heading, (std::array<int, 6>{1, 3, 5, 7, 9, 11}));
    EXPECT_EQ(r.total, (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(r.grand, 13);
    EXPECT_EQ(r.cell(14, 2), S("￥0.00"));
    EXPECT_EQ(r.cell(20, 2), S("￥0.00"));
    EXPECT_EQ(r.rowCount(), 24);
}

TEST(CombinedFormats, GroupedAmounts) {
    EXPECT_EQ(groupedAmount(Money::parse(u"1234.5").value()), S("1,234.50"));
    EXPECT_EQ(groupedAmount(Money::parse(u"-1234567.005").value()), S("-1,234,567.01"));
    EXPECT_EQ(groupedAmount(Money()), S("0.00"));
    EXPECT_EQ(CombinedReportRules::empty().rowCount(), 2);
}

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

QStringList list(const std::vector<const char*>& items) {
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
    // The lines of one bill in the order they were entered (they carry no line number here).
    EXPECT_EQ((QStringList{r.cell(17, 5), r.cell(18, 5)}), list({"SCP-01", "JY-01"}));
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

// Beside each amount as shown, the report keeps its full figure for the export, in the same cell:
// a stored line of "100.005" shows 100.01, and its subtotal and total are the exact sums; every
// summed column of every kind of section keeps its own figure (a settlement row's 应收, 已收 and
// 尚欠 are 800, 700 and 100, never a neighbour's); cells that are no single figure (texts,
// "运费/优惠") keep none.
TEST_F(CombinedTest, EachAmountKeepsItsFullFigureBesideTheShownOne) {
    f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET jh_zje = '100.005' WHERE vm_dh = 'RK20261214-0001'"));
    const CombinedReport r = build({});
    struct Case {
        int row, column;
        const char* shown;
        const char* value;
    };
    const Case cases[] = {
        {4, 7, "100.01", "100.005"},       // [采购入库]: the line
        {5, 7, "￥100.01", "100.005"},     // 小计
        {12, 7, "￥1,395.01", "1395.005"}, // 合计
        {17, 7, "300.00", "300"},          // [销售出库]: a sale's cost, sale and profit
        {17, 8, "500.00", "500"},
        {17, 9, "200.00", "200"},
        {22, 9, "10.00", "10"},
        {19, 9, "￥300.00", "300"},
        {24, 8, "￥840.00", "840"},
        {29, 8, "100.00", "100"},          // [销售退货]
        {34, 8, "￥100.00", "100"},
        {40, 8, "20.00", "20"},            // [入库退货]
        {46, 8, "￥78.00", "78"},
        {51, 5, "800.00", "800"},          // [应收款结算]: 配件, 应收, 已收, 尚欠
        {51, 7, "800.00", "800"},
        {51, 8, "700.00", "700"},
        {51, 9, "100.00", "100"},
        {52, 8, "￥700.00", "700"},
        {57, 9, "￥100.00", "100"},
        {66, 5, "50.50", "50.5"},          // [应付款结算]: a bill on account, nothing paid
        {66, 7, "50.50", "50.5"},
        {66, 8, "0.00", "0"},
        {66, 9, "50.50", "50.5"},
        {70, 8, "￥1,337.50", "1337.5"},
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

// The lines of one bill follow their line numbers, as numbers (2 before 10), on every back end;
// lines of one number in the order they were entered.
TEST_F(CombinedTest, TheLinesOfABillFollowTheirLineNumbers) {
    Database& db = f.db();
    db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET xh = CASE ljdh WHEN 'SCP-01' THEN '10' ELSE '2' END WHERE vm_dh = 'XS20261214-0001'"));
    for (const char* code : {"A003", "I01", "A002"})
        test::statstock::put(db, "vm64_xsgl_xsd_kd", {{"vm_dh", "XS20261214-0001"}, {"xh", "3"}, {"ljdh", code}, {"ljmc", "机油"},
                                                       {"cbj_hj", "0"}, {"sxsj_hj", "0"}});
    CombinedSearch s;
    s.purchase = s.returns = s.settlement = false;
    const CombinedReport r = build(s);
    QStringList codes;
    for (int row = 4; row < 9; ++row) codes << r.cell(row, 5);
    EXPECT_EQ(codes, list({"JY-01", "A003", "I01", "A002", "SCP-01"}));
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

namespace {

// The blocks of a section as its "支付方式:" rows name them.
QStringList blocks(const CombinedReport& r, CombinedSection section) {
    QStringList out;
    const int from = r.heading[size_t(section)], to = r.total[size_t(section)];
    for (int row = from + 1; row < to; ++row)
        if (r.cell(row, 1).startsWith(S("支付方式:"))) out << r.cell(row, 1).mid(5);
    return out;
}

// How many data rows of a section carry the document number.
int rowsOf(const CombinedReport& r, CombinedSection section, const char* number) {
    int n = 0;
    for (int row = r.heading[size_t(section)] + 1; row < r.total[size_t(section)]; ++row) n += r.cell(row, 1) == S(number);
    return n;
}

}  // namespace

// Every posted document of the period stands in exactly one block, whatever its method: the
// dictionary's methods in its order (a name it lists twice is one block), then the methods the
// documents carry that it does not list (typed ones, a renamed row's old name), in the order of
// names, the empty method last as "（空）" (NULL too). Every total is the sum of the documents.
TEST_F(CombinedTest, EveryPostedDocumentIsInExactlyOneBlock) {
    using test::statstock::put;
    Database& db = f.db();
    // A stock-in bill of an earlier release posted without a method; sales bills under a method
    // typed ("微信"), an emptied one and one of no method at all (NULL).
    put(db, "vm64_rkgl_danju", {{"vm_dh", "RK20261214-0009"}, {"kd", "2"}, {"vm_rq", "2026-12-14"}, {"vm_fkfs", ""}, {"vm_pjzje", "5000"},
                                {"vm_yfje", "5000"}, {"vm_sfje", "0"}, {"vm_sqje", "5000"}});
    put(db, "vm64_rkgl_rkd_kd", {{"vm_dh", "RK20261214-0009"}, {"ljdh", "DP-01"}, {"ljmc", "刹车盘"}, {"jh_zje", "5000"}});
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "XS20261214-0005"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"wldw", "客户丙"}, {"vm_fkfs", "微信"},
                               {"kv_pjje", "60"}, {"kv_ysje", "60"}, {"kv_ssje", "60"}, {"kv_sqje", "0"}});
    put(db, "vm64_xsgl_xsd_kd", {{"vm_dh", "XS20261214-0005"}, {"ljdh", "JY-01"}, {"ljmc", "机油"}, {"cbj_hj", "40"}, {"sxsj_hj", "60"}});
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "XS20261214-0006"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"wldw", "客户丙"}, {"vm_fkfs", ""},
                               {"kv_pjje", "30"}, {"kv_ysje", "30"}, {"kv_sqje", "30"}});
    put(db, "vm64_xsgl_xsd_kd", {{"vm_dh", "XS20261214-0006"}, {"ljdh", "JY-01"}, {"ljmc", "机油"}, {"cbj_hj", "20"}, {"sxsj_hj", "30"}});
    put(db, "vm64_xsgl_khzl", {{"vm_dh", "XS20261214-0007"}, {"kd", "1"}, {"vm_rq", "2026-12-14"}, {"wldw", "客户丙"}, {"kv_pjje", "7"},
                               {"kv_ysje", "7"}, {"kv_sqje", "7"}});
    put(db, "vm64_xsgl_xsd_kd", {{"vm_dh", "XS20261214-0007"}, {"ljdh", "JY-01"}, {"ljmc", "机油"}, {"cbj_hj", "5"}, {"sxsj_hj", "7"}});

    struct Case {
        const char* what;
        std::vector<const char*> dictionary;
        std::vector<const char*> sales, payable, salesReturns;
    };
    const Case cases[] = {
        {"a name listed twice is one block", {"现金", "挂帐", "现金"}, {"现金", "挂帐", "微信", "（空）"}, {"现金", "挂帐", "（空）"}, {"现金", "挂帐"}},
        {"a row renamed: its old name's bills keep a block of their own", {"现金", "挂账"}, {"现金", "挂账", "挂帐", "微信", "（空）"},
         {"现金", "挂账", "挂帐", "（空）"}, {"现金", "挂账"}},
        {"an empty dictionary: the documents' methods in the order of names", {}, {"挂帐", "微信", "现金", "（空）"}, {"挂帐", "现金", "（空）"},
         {"现金"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec(QStringLiteral("DELETE FROM vm64_zd_fkfs"));
        for (const char* m : c.dictionary) test::statstock::put(db, "vm64_zd_fkfs", {{"fkfs", m}});
        const CombinedReport r = build({});
        EXPECT_EQ(blocks(r, CombinedSection::Sales), list(c.sales));
        EXPECT_EQ(blocks(r, CombinedSection::Receivable), list(c.sales));
        EXPECT_EQ(blocks(r, CombinedSection::Payable), list(c.payable));
        EXPECT_EQ(blocks(r, CombinedSection::Purchase), list(c.payable));
        EXPECT_EQ(blocks(r, CombinedSection::SalesReturn), list(c.salesReturns));
        for (const char* bill : {"XS20261214-0001", "XS20261214-0005", "XS20261214-0006", "XS20261214-0007", "DB20261214-0001"})
            EXPECT_EQ(rowsOf(r, CombinedSection::Receivable, bill), 1) << bill;
        for (const char* bill : {"XS20261214-0005", "XS20261214-0006", "XS20261214-0007"}) EXPECT_EQ(rowsOf(r, CombinedSection::Sales, bill), 1) << bill;
        for (const char* bill : {"RK20261214-0001", "RK20261214-0009", "RDB20261214-0001"}) {
            EXPECT_EQ(rowsOf(r, CombinedSection::Payable, bill), 1) << bill;
            EXPECT_EQ(rowsOf(r, CombinedSection::Purchase, bill), 1) << bill;
        }
        // The totals are the documents': 840 + 60 + 30 + 7 receivable, 1398 + 5000 payable.
        EXPECT_EQ(cells(r, r.total[size_t(CombinedSection::Purchase)]), list({"合计", "", "", "", "", "", "￥6,395.00", "", ""}));
        EXPECT_EQ(cells(r, r.total[size_t(CombinedSection::Sales)]), list({"合计", "", "", "", "", "", "￥595.00", "￥937.00", "￥342.00"}));
        EXPECT_EQ(cells(r, r.total[size_t(CombinedSection::Receivable)]),
                  list({"合计", "", "", "", "￥937.00", "￥10.00/￥1,234.50", "￥937.00", "￥760.00", "￥137.00"}));
        EXPECT_EQ(r.cell(r.total[size_t(CombinedSection::Payable)], 7), S("￥6,398.00"));
        EXPECT_EQ(r.profit(), Money::fromInt(837 - 6320));  // (937 − 100) − (6398 − 78)
        // And each 合计 is the sum of its section's 小计 rows.
        for (int section = 0; section < kCombinedSections; ++section) {
            const int column = section == int(CombinedSection::SalesReturn) || section == int(CombinedSection::StockInReturn) ? 8 : 7;
            Money subtotals;
            for (int row = r.heading[size_t(section)]; row < r.total[size_t(section)]; ++row)
                if (r.cell(row, 1) == S("小计")) subtotals += *Money::parse(r.value(row, column));
            EXPECT_EQ(subtotals.text(), r.value(r.total[size_t(section)], column)) << section;
        }
    }
    // The empty block shows as "（空）" with its bills under it.
    test::statstock::methods(db, {"现金", "挂帐"});
    const CombinedReport r = build({});
    const int empty = r.total[size_t(CombinedSection::Receivable)] - 5;  // its heading, titles, two bills, 小计
    EXPECT_EQ(r.cell(empty, 1), S("支付方式:（空）"));
    EXPECT_EQ(r.cell(empty + 4, 7), S("￥37.00"));

    // A method is its name without the blanks around it, in the dictionary (an earlier release
    // stored "微信　") and on the bills alike: names that read alike are one block.
    test::statstock::methods(db, {"现金", "挂帐", "微信\u3000"});
    db.exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET vm_fkfs = '\u3000' WHERE vm_dh = 'XS20261214-0006'"));
    db.exec(QStringLiteral("UPDATE vm64_rkgl_danju SET vm_fkfs = '现金 ' WHERE vm_dh = 'RK20261214-0009'"));
    const CombinedReport alike = build({});
    EXPECT_EQ(blocks(alike, CombinedSection::Receivable), list({"现金", "挂帐", "微信", "（空）"}));
    EXPECT_EQ(blocks(alike, CombinedSection::Payable), list({"现金", "挂帐", "微信"}));
    for (const char* bill : {"XS20261214-0005", "XS20261214-0006", "XS20261214-0007"}) EXPECT_EQ(rowsOf(alike, CombinedSection::Receivable, bill), 1) << bill;
    EXPECT_EQ(rowsOf(alike, CombinedSection::Payable, "RK20261214-0009"), 1);
    const int wechat = alike.total[size_t(CombinedSection::Receivable)] - 9;  // 微信: its row, titles, one bill, 小计; then （空）
    EXPECT_EQ(alike.cell(wechat, 1), S("支付方式:微信"));
    EXPECT_EQ(alike.cell(wechat + 2, 1), S("XS20261214-0005"));
    EXPECT_EQ(alike.cell(wechat + 3, 7), S("￥60.00"));
    EXPECT_EQ(alike.cell(wechat + 8, 7), S("￥37.00"));  // the （空） block keeps the bill whose method is a blank
    EXPECT_EQ(alike.cell(alike.total[size_t(CombinedSection::Receivable)], 7), S("￥937.00"));
    EXPECT_EQ(alike.cell(alike.total[size_t(CombinedSection::Payable)], 7), S("￥6,398.00"));
}

// With an empty dictionary and no document in the period, each ticked section is its heading
// alone, without a 合计 row; the 总计 block still closes the report, all ￥0.00.
TEST_F(CombinedTest, AnEmptyDictionaryAndNoDocuments) {
    test::statstock::methods(f.db(), {});
    CombinedSearch s;
    s.to = QDate(2020, 1, 1);  // a day without documents
    const CombinedReport r = build(s);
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

// The sales, quotation and sales-return statistics: which headers and lines each variant lists
// under each filter, the exact totals, the log texts and the text prints.
#include "salesshop.h"

#include "shell/session.h"
#include "shell/settingscache.h"
#include "stats/salesstats.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace kv;
using stats::SalesStatsKind;
using stats::SalesStatsRules;
using stats::SalesStatsSearch;

namespace {

// The day stands in the data as a date and as text, since filters take a QDate while bills store
// the text. Both constants have to name the same day, and the bill numbers and expected prints
// below repeat it.
const QDate kToday(2026, 12, 14);
const QString kTodayText = QStringLiteral("2026-12-14");

// Runs one list query and returns a single column in row order, so tests can check which rows come
// and in what sequence. The filter has to be set before run() and count(), as both work under it.
QStringList listed(const std::unique_ptr<ListQuery>& q, const Filter& f, const QString& field) {
    q->setFilter(f);
    QStringList out;
    QSqlQuery r = q->run();
    while (r.next()) out << r.value(field).toString();
    // Every listing also checks that count() agrees with the rows fetched. EXPECT rather than
    // ASSERT, because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_EQ(q->count(), out.size());
    return out;
}

// The data shared by the tests of this file. Each bill or line that must stay out of a list has
// amounts of its own, so one that slips in shows in the totals as well. The order of the calls
// matters: the lists come back in reverse order of entry.
struct Shop : test::SalesShop {
    Shop() {
        bill(QStringLiteral("XS20261214-0001"), QStringLiteral("华通汽修"), kTodayText, "100", "60", "0");
        // Its method and type kept with a blank behind them, as an earlier release stored them.
        bill(QStringLiteral("XS20261214-0002"), QStringLiteral("宏达运输"), kTodayText, "250.5", "200", "50.5",
             {{QStringLiteral("vm_fkfs"), QStringLiteral("转帐 ")}, {QStringLiteral("vm_fplx"), QStringLiteral("增值税发票\u3000")}});
        // Dated four days earlier but entered third, which tells order of entry apart from order
        // of date or number.
        bill(QStringLiteral("XS20261210-0001"), QStringLiteral("华通汽修"), QStringLiteral("2026-12-10"), "80", "50", "0.00");
        bill(QStringLiteral("XS20261214-0003"), QStringLiteral("华通汽修"), kTodayText, "10", "5", "0.0");
        // kd 0 leaves this bill open. Its 999 would stand out in any sum that counted it.
        bill(QStringLiteral("XS20261214-0004"), QStringLiteral("华通汽修"), kTodayText, "999", "1", "0", {{QStringLiteral("kd"), QStringLiteral("0")}});
        // Settled like the sales bills but numbered BJ, so it belongs to the quotation list and to
        // no sales list.
        bill(QStringLiteral("BJ20261214-0001"), QStringLiteral("华通汽修"), kTodayText, "70", "0", "70");
        // A settled DB bill is listed neither as a sale nor as a quotation here.
        bill(QStringLiteral("DB20261214-0001"), QStringLiteral("华通汽修"), kTodayText, "30", "20", "0");
        line(QStringLiteral("XS20261214-0001"), QStringLiteral("A100"), QStringLiteral("机油滤清器"), "2", "30", "20");
        line(QStringLiteral("XS20261214-0001"), QStringLiteral("B200"), QStringLiteral("刹车片"), "1", "40", "20");
        // The last argument keeps this line unsettled though its bill is settled. Its 4 × 5 = 20
        // must be missing from the line totals.
        line(QStringLiteral("XS20261214-0001"), QStringLiteral("C300"), QStringLiteral("火花塞"), "4", "5", "2", QStringLiteral("0"));
        // 3 × 66.6667 gives a cost of 200.0001 while the bill's header says 200, so a total shows
        // whether it was summed from lines or from headers, and whether a decimal was lost.
        line(QStringLiteral("XS20261214-0002"), QStringLiteral("A100"), QStringLiteral("机油滤清器"), "3", "83.5", "66.6667");
        // A line of the open bill: it must stay out because of its header.
        line(QStringLiteral("XS20261214-0004"), QStringLiteral("A100"), QStringLiteral("机油滤清器"), "9", "9", "9");
        line(QStringLiteral("BJ20261214-0001"), QStringLiteral("A100"), QStringLiteral("机油滤清器"), "1", "70", "0");
    }
    SalesStatsRules rules(SalesStatsKind k = SalesStatsKind::Sales) { return SalesStatsRules(f.session(), k); }
    // Lists bill numbers under a search. The number column comes from the variant, because a
    // return is listed by its own number and not by that of the bill it returns.
    QStringList bills(SalesStatsKind k, const SalesStatsSearch& s) {
        auto r = rules(k);
        return listed(r.billsQuery(), r.billFilter(s), r.variant().number);
    }
    // Lists one column of the line query, by default the part code. Tests ask for a header column
    // such as vm_dh or wldw to see which bill a line came with.
    QStringList lines(SalesStatsKind k, const SalesStatsSearch& s, const QString& field = QStringLiteral("ljdh")) {
        auto r = rules(k);
        return listed(r.linesQuery(), r.lineFilter(s), field);
    }
};

// A default search sets no condition, so what it lists is restricted by the variant's own rules
// alone.
SalesStatsSearch all() { return {}; }
// Only the end date is set, which means that single day and not everything up to it.
SalesStatsSearch todayOnly() {
    SalesStatsSearch s;
    s.to = kToday;
    return s;
}

TEST(SalesStats, EachModeListsOnlyItsSettledBillsNewestFirst) {
    Shop shop;
    // The order is that of entry, last first: the bill of 10 December stands second because it was
    // entered third. The open bill, the quotation and the DB bill are missing.
    EXPECT_EQ(shop.bills(SalesStatsKind::Sales, all()),
              (QStringList{"XS20261214-0003", "XS20261210-0001", "XS20261214-0002", "XS20261214-0001"}));
    EXPECT_EQ(shop.bills(SalesStatsKind::Quotation, all()), QStringList{"BJ20261214-0001"});
    // An open bill stays out even when its number is typed.
    SalesStatsSearch s;
    s.exact = true;
    s.number = QStringLiteral("XS20261214-0004");
    EXPECT_TRUE(shop.bills(SalesStatsKind::Sales, s).isEmpty());
}

TEST(SalesStats, DatePickersGiveDayRangeOrNothing) {
    Shop shop;
    EXPECT_EQ(shop.bills(SalesStatsKind::Sales, todayOnly()).size(), 3);
    SalesStatsSearch from;
    // A start date alone is one day too: the three bills of 14 December are later and still not
    // listed.
    from.from = QDate(2026, 12, 10);
    EXPECT_EQ(shop.bills(SalesStatsKind::Sales, from), QStringList{"XS20261210-0001"});
    SalesStatsSearch range;
    // With both dates set the range includes both ends, so the bills of the 10th and of the 14th
    // all count: 1 + 3 = 4.
    range.from = QDate(2026, 12, 10);
    range.to = kToday;
    EXPECT_EQ(shop.bills(SalesStatsKind::Sales, range).size(), 4);
    SalesStatsSearch none;
    // Starting one day later drops just the bill of the 10th, from 4 to 3.
    range.from = QDate(2026, 12, 11);
    EXPECT_EQ(shop.bills(SalesStatsKind::Sales, range).size(), 3);
}

TEST(SalesStats, SettledChoiceComparesTheStoredText) {
    Shop shop;
    SalesStatsSearch yes;
    yes.settled = QStringLiteral("是");
    // "0", "0.00" and "0.0" all owe nothing: one test everywhere.
    EXPECT_EQ(shop.bills(SalesStatsKind::Sales, yes), (QStringList{"XS20261214-0003", "XS20261210-0001", "XS20261214-0001"}));
    // Only the bill owing 50.5 is left. The quotation owes 70 but is not a sale, so the two
    // answers together give the four settled sales bills.
    SalesStatsSearch no;
    no.settled = QStringLiteral("否");
    EXPECT_EQ(shop.bills(SalesStatsKind::Sales, no), (QStringList{"XS20261214-0002"}));
}

TEST(SalesStats, CustomerExactByNameOrShortCodeFuzzyByPart) {
    Shop shop;
    // The 3 are the settled sales bills of 华通汽修; its open bill, quotation and DB bill never count.
    // An exact search takes the whole name or the whole short code in either letter case, so 华通
    // finds nothing until the search is fuzzy.
    const struct {
        bool exact;
        const char* typed;
        int expected;
    } cases[] = {
        {true, "华通汽修", 3}, {true, "HTQX", 3}, {true, "htqx", 3}, {true, "华通", 0},
        {false, "华通", 3},    {false, "TQ", 3},  {false, "运输", 1}, {false, "100%", 0},
    };
    for (const auto& c : cases) {
        SalesStatsSearch s;
        s.exact = c.exact;
        s.partner = QString::fromUtf8(c.typed);
        EXPECT_EQ(shop.bills(SalesStatsKind::Sales, s).size(), c.expected) << c.typed << " exact " << c.exact;
    }
}

TEST(SalesStats, MethodAndInvoiceTypeFoundWhateverBlanksEitherSideKeeps) {
    Shop shop;
    // Blanks are ignored around the stored text and around the typed one, the ideographic space
    // included. An exact search still compares the whole name: 转 does not find 转帐.
    const struct {
        bool exact;
        const char* method;
        const char* invoiceType;
        QStringList bills;
        QStringList lines;
    } cases[] = {
        {true, "转帐", "", {"XS20261214-0002"}, {"A100"}},
        {true, "\u3000转帐", "", {"XS20261214-0002"}, {"A100"}},  // chosen from a dictionary row kept so
        {true, "转", "", {}, {}},
        {true, "", "增值税发票", {"XS20261214-0002"}, {"A100"}},
        {true, "现金", "普通发票", {"XS20261214-0003", "XS20261210-0001", "XS20261214-0001"}, {"A100", "B200"}},
    };
    for (const auto& c : cases) {
        SalesStatsSearch s;
        s.exact = c.exact;
        s.method = QString::fromUtf8(c.method);
        s.invoiceType = QString::fromUtf8(c.invoiceType);
        EXPECT_EQ(shop.bills(SalesStatsKind::Sales, s), c.bills) << c.method << " / " << c.invoiceType;
        // The same search runs on the lines, where method and invoice type come from the header.
        // The cash case lists three bills but only two lines, as the other two bills have no lines
        // and C300 is unsettled.
        EXPECT_EQ(shop.lines(SalesStatsKind::Sales, s), c.lines) << c.method << " / " << c.invoiceType;
    }
}

TEST(SalesStats, LinesOnlySettledLinesOfSettledBillsOfTheMode) {
    Shop shop;
    // Lines follow their bills, newest first, and inside a bill they keep the order of entry. Bill
    // 0001 appears twice, for A100 and B200, and not a third time for C300.
    EXPECT_EQ(shop.lines(SalesStatsKind::Sales, all(), QStringLiteral("vm_dh")),
              (QStringList{"XS20261214-0002", "XS20261214-0001", "XS20261214-0001"}));
    EXPECT_EQ(shop.lines(SalesStatsKind::Quotation, all()), QStringList{"A100"});
    // The header's columns come with each line.
    EXPECT_EQ(shop.lines(SalesStatsKind::Sales, all(), QStringLiteral("wldw")).first(), QStringLiteral("宏达运输"));
}

TEST(SalesStats, LinePartNameMatchesWubiInBothModes) {
    Shop shop;
    // The 3 is every listed sales line, two of A100 and one of B200, so the typed code has to
    // match in exact mode as well, where a part of a name would not.
    for (bool exact : {true, false}) {
        SalesStatsSearch s;
        s.exact = exact;
        s.partName = QStringLiteral("WBX");
        EXPECT_EQ(shop.lines(SalesStatsKind::Sales, s).size(), 3) << exact;
    }
    SalesStatsSearch code;
    code.exact = true;
    code.partCode = QStringLiteral("A100");
    // A100 stands on four bills, but only two of them are settled sales; the others are the open
    // bill and the quotation.
    EXPECT_EQ(shop.lines(SalesStatsKind::Sales, code).size(), 2);
    // A condition on the header and one on the line apply together: 滤清 alone would list two lines,
    // and the customer leaves the one of bill 0002.
    SalesStatsSearch customer;
    customer.partner = QStringLiteral("宏达");
    customer.partName = QStringLiteral("滤清");
    EXPECT_EQ(shop.lines(SalesStatsKind::Sales, customer), QStringList{"A100"});
}

TEST(SalesStats, TotalsAreExactOverEveryListedRow) {
    Shop shop;
    auto r = shop.rules();
    const stats::BillTotals b = r.billTotals(r.billFilter(all()));
    // 100 + 250.5 + 80 + 10, from the headers. This is 90 more than the line sales below, because
    // the bills of 80 and 10 have no lines.
    EXPECT_EQ(b.parts.text(), QStringLiteral("440.5"));
    EXPECT_EQ(b.cost.text(), QStringLiteral("315"));
    EXPECT_EQ(b.profit.text(), QStringLiteral("125.5"));
    const stats::LineTotals l = r.lineTotals(r.lineFilter(all()));
    EXPECT_EQ(l.sales.text(), QStringLiteral("350.5"));      // 60 + 40 + 250.5
    EXPECT_EQ(l.cost.text(), QStringLiteral("260.0001"));    // 40 + 20 + 200.0001
    EXPECT_EQ(l.profit.text(), QStringLiteral("90.4999"));
    // Nothing listed: zero.
    SalesStatsSearch none;
    // A number that no bill carries, so the sum runs over no rows at all and must still give a
    // usable amount.
    none.number = QStringLiteral("nothing");
    EXPECT_TRUE(r.billTotals(r.billFilter(none)).parts.isZero());
}

TEST(SalesStats, LogTextsByModeAndTab) {
    Shop shop;
    // Tab 0 is named 单据 and tab 1 明细; the variant gives the first part of the text and the caller
    // the action in brackets.
    EXPECT_EQ(shop.rules().logText(0, QStringLiteral("查询")), QStringLiteral("销售单统计－单据(查询)"));
    EXPECT_EQ(shop.rules(SalesStatsKind::Quotation).logText(1, QStringLiteral("导出")), QStringLiteral("销售报价单统计－明细(导出)"));
    EXPECT_EQ(shop.rules(SalesStatsKind::SalesReturn).logText(0, QStringLiteral("打印")), QStringLiteral("销售退货单统计－单据(打印)"));
    // Each call goes through a rules object of its own, yet both entries end up in the shop's log,
    // in the order written.
    shop.rules().logOpened();
    shop.rules().log(1, QStringLiteral("查询"));
    EXPECT_EQ(shop.logs(), (QStringList{"001", "销售单统计－明细(查询)"}));
}

TEST(SalesStats, PrintDateTexts) {
    const QDate a(2026, 11, 14), b(2026, 12, 14);
    EXPECT_EQ(stats::printDateText(a, b), QStringLiteral("开单日期从：2026-11-14 至：2026-12-14"));
    // One date alone reads the same whichever picker holds it, just as the filter treats it as a
    // single day.
    EXPECT_EQ(stats::printDateText(a, {}), QStringLiteral("开单日期：2026-11-14"));
    EXPECT_EQ(stats::printDateText({}, b), QStringLiteral("开单日期：2026-12-14"));
    EXPECT_EQ(stats::printDateText({}, {}), QStringLiteral("开单日期：未指定日期"));
}

// ---- Sales returns ----

struct ReturnShop : Shop {
    // Shop's constructor runs first, so all sales data is present too and must not show among the
    // returns. The source bills named here are not among Shop's bills: a return is found by the
    // number it stores, without its source bill.
    ReturnShop() {
        salesReturn(QStringLiteral("XSTH20261214-0001"), QStringLiteral("XS20261201-0007"), QStringLiteral("华通汽修"), kTodayText, "60", "0");
        salesReturn(QStringLiteral("XSTH20261214-0002"), QStringLiteral("XS20261202-0001"), QStringLiteral("宏达运输"), kTodayText, "30", "30");
        // Left open by its last argument. It owes nothing and shares its customer with the return
        // before it, so it would show up in the settled and customer searches if open returns were
        // let in.
        salesReturn(QStringLiteral("XSTH20261214-0003"), QStringLiteral("XS20261202-0002"), QStringLiteral("宏达运输"), kTodayText, "0", "0",
                    QStringLiteral("0"));
        returnLine(QStringLiteral("XSTH20261214-0001"), QStringLiteral("XS20261201-0007"), QStringLiteral("机油滤清器"), "2", "30");
        returnLine(QStringLiteral("XSTH20261214-0002"), QStringLiteral("XS20261202-0001"), QStringLiteral("刹车片"), "1", "30");
        returnLine(QStringLiteral("XSTH20261214-0003"), QStringLiteral("XS20261202-0002"), QStringLiteral("刹车片"), "5", "30");
    }
};

TEST(SalesReturnStats, PostedReturnsFoundByOwnOrSourceNumberOnBothTabs) {
    ReturnShop shop;
    EXPECT_EQ(shop.bills(SalesStatsKind::SalesReturn, todayOnly()), (QStringList{"XSTH20261214-0002", "XSTH20261214-0001"}));
    for (bool exact : {true, false}) {
        SalesStatsSearch own;
        own.exact = exact;
        // returnNumber searches the return's own number, vm_dh_th, while number searches the
        // source bill's, vm_dh. Both must give one result in exact and fuzzy mode, on bills and on
        // lines.
        own.returnNumber = QStringLiteral("XSTH20261214-0001");
        EXPECT_EQ(shop.bills(SalesStatsKind::SalesReturn, own), QStringList{"XSTH20261214-0001"});
        EXPECT_EQ(shop.lines(SalesStatsKind::SalesReturn, own, QStringLiteral("vm_dh_th")), QStringList{"XSTH20261214-0001"});
        SalesStatsSearch source;
        source.exact = exact;
        source.number = QStringLiteral("XS20261202-0001");
        EXPECT_EQ(shop.bills(SalesStatsKind::SalesReturn, source), QStringList{"XSTH20261214-0002"});
        EXPECT_EQ(shop.lines(SalesStatsKind::SalesReturn, source, QStringLiteral("vm_dh")), QStringList{"XS20261202-0001"});
    }
    // The open return's lines never show; the lines' own kd is not looked at.
    EXPECT_EQ(shop.lines(SalesStatsKind::SalesReturn, all(), QStringLiteral("vm_dh_th")),
              (QStringList{"XSTH20261214-0002", "XSTH20261214-0001"}));
    SalesStatsSearch settled;
    settled.settled = QStringLiteral("是");
    // Return 0002 owes 30 and is left out; 0003 owes nothing but is open.
    EXPECT_EQ(shop.bills(SalesStatsKind::SalesReturn, settled), QStringList{"XSTH20261214-0001"});
    SalesStatsSearch customer;
    customer.exact = true;
    customer.partner = QStringLiteral("HDYS");
    EXPECT_EQ(shop.lines(SalesStatsKind::SalesReturn, customer, QStringLiteral("ljmc")), QStringList{"刹车片"});
}

// ---- Text prints ----

QStringList decodedLines(const QByteArray& bytes) {
    // The prints are GBK bytes. The printer's control codes are plain ASCII and decode to the same
    // characters, so they can be compared inside the text.
    QStringDecoder dec("GBK");
    return QString(dec.decode(bytes)).split(QStringLiteral("\r\n"));
}

TEST(SalesStatsText, BillListLayoutFeedsAndTotals) {
    Shop shop;
    SettingsCache settings;
    settings.qyxx.qymc = QStringLiteral("科沃汽配");
    // The 2 gives the two ESC j lines near the start, which put the title at l[4]. The 3 of kv_zzs
    // gives the three lines of a single space at the end.
    settings.cstwo.kv_tzs = QStringLiteral("2");
    settings.cstwo.kv_zzs = QStringLiteral("3");
    auto r = shop.rules();
    SalesStatsSearch s = todayOnly();
    const Filter f = r.billFilter(s);
    const QByteArray bytes = r.billText(f, QString(), stats::printDateText({}, kToday), QString(), settings);
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x1b\x40\r\n\x1b\x6a\x32\r\n\x1b\x6a\x32\r\n\x1c\x26\r\n")));
    EXPECT_TRUE(bytes.endsWith("\r\n \r\n \r\n \r\n"));
    const QStringList l = decodedLines(bytes);
    // Title: FS W 1, (48 - 8) / 2 spaces, the name and the title.
    EXPECT_EQ(l[4], QStringLiteral("\x1c\x57\x01") + QString(20, u' ') + QStringLiteral("科沃汽配-销售清单"));
    // Fields are padded by GBK bytes, two for each Chinese character: the customer takes 18 bytes
    // and 27 spaces, the date 20 and 20. A customer or method not given prints as 全部客户 or 全部方式.
    EXPECT_EQ(l[7], QStringLiteral("客户名称：全部客户") + QString(27, u' ') + QStringLiteral("开单日期：2026-12-14") + QString(20, u' ') +
                        QStringLiteral("付款方式：全部方式"));
    EXPECT_EQ(l[8], QString(106, u'-'));
    EXPECT_TRUE(l[9].startsWith(QStringLiteral("序号-单据编号---------开单日期---客户名称")));
    // The newest bill comes first, numbered 1. Its columns are padded to 5, 17, 11, 24, 9 and four
    // times 10 bytes, which add up to the 106 of the rule. The owed amount stored as "0.0" prints
    // as 0.00.
    EXPECT_EQ(l[10], QStringLiteral("1    XS20261214-0003  2026-12-14 华通汽修                现金     10.00     5.00      5.00      0.00      "));
    // The three bills of the day fill l[10] to l[12], so the closing rule must follow here.
    EXPECT_EQ(l[13], QString(106, u'-'));
    // 10 + 250.5 + 100 = 360.50, less the cost 5 + 200 + 60 = 265.00, leaves 95.50. The bill of 10
    // December is outside the filter.
    EXPECT_EQ(l[14], QStringLiteral("合计：  配件金额：￥360.50   配件成本：￥265.00   配件利润：￥95.50"));
    EXPECT_EQ(l[16], QString(80, u' ') + QStringLiteral("Korvex软件(400-860-1234)"));
}

TEST(SalesStatsText, LineListQuotationTitleAndLongNamesShiftTheLine) {
    Shop shop;
    // Eleven Chinese characters make 22 bytes, four more than the name column holds. The line has
    // to be added before the text is made, and it enters the totals too.
    shop.line(QStringLiteral("BJ20261214-0001"), QStringLiteral("D400"), QStringLiteral("前挡风玻璃密封胶条总成"), "1", "5", "1");
    SettingsCache settings;
    settings.qyxx.qymc = QStringLiteral("科沃汽配");
    settings.cstwo.kv_ztdx_tz = QStringLiteral("中号字体");
    auto r = shop.rules(SalesStatsKind::Quotation);
    const Filter f = r.lineFilter(all());
    const QStringList l = decodedLines(r.lineText(f, QStringLiteral("华通汽修"), stats::printDateText({}, {}), settings));
    // No feed count is set, so the title moves up to l[2]. The medium font changes the command
    // before it, and the 20 spaces stay although this title is longer: only the company name's 8
    // bytes are centred.
    EXPECT_EQ(l[2], QStringLiteral("\x1c\x0e") + QString(20, u' ') + QStringLiteral("科沃汽配-配件报价清单"));
    EXPECT_EQ(l[5], QStringLiteral("客户名称：华通汽修") + QString(49, u' ') + QStringLiteral("开单日期：未指定日期"));
    // A name longer than its 18 bytes is written whole, no space after it.
    EXPECT_TRUE(l.join(u'\n').contains(QStringLiteral("D400           前挡风玻璃密封胶条总成捷达")));
    // The sales are 70 + 5 and the cost 0 + 1, so the profit is 75 − 1 = 74.
    EXPECT_TRUE(l.join(u'\n').contains(QStringLiteral("合计：  销售总额：￥75.00   成本总额：￥1.00   利润总额：￥74.00")));
}

TEST(SalesStatsText, BadFeedSettingIsRefusedBeforeAnythingIsWritten) {
    Shop shop;
    SettingsCache settings;
    settings.cstwo.kv_tzs = QStringLiteral("两行");
    auto r = shop.rules();
    // Built outside the expectation, so only an error from billText itself can satisfy the test.
    const Filter f = r.billFilter(all());
    EXPECT_THROW(r.billText(f, {}, {}, {}, settings), Error);
}

// The list prints show an amount "0.00" and never count one that is no number: the bill print's
// and the text prints' totals name the bill and the column by its caption, and nothing is printed;
// a cell of the text print that is not totalled shows it as stored.
TEST(SalesStatsPrint, AnAmountThatIsNoNumberIsNamedOrShownAsItStands) {
    Shop shop;
    auto r = shop.rules();
    // The filter holds conditions and not rows, so it is built once and each print below reads the
    // amounts as the updates have left them.
    const Filter f = r.billFilter(todayOnly());
    shop.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET kv_pjje = '面议', kv_pjje_px = '' WHERE vm_dh = 'XS20261214-0003'"));
    EXPECT_EQ(test::errorOf([&] { r.billPrint(f); }), QStringLiteral("单据编号为【XS20261214-0003】的记录中，【配件金额】“面议”不是数字，不能打印！"));
    SettingsCache settings;
    // A valid feed count, so the refusal can only come from the amount.
    settings.cstwo.kv_tzs = QStringLiteral("0");
    EXPECT_EQ(test::errorOf([&] { r.billText(f, QString(), QString(), QString(), settings); }),
              QStringLiteral("单据编号为【XS20261214-0003】的记录中，【配件金额】“面议”不是数字，不能打印！"));
    // The profit is totalled as well (its total is the sum of the printed profits).
    shop.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET kv_pjje = '10', kv_pjlr = '面议' WHERE vm_dh = 'XS20261214-0003'"));
    EXPECT_EQ(test::errorOf([&] { r.billText(f, QString(), QString(), QString(), settings); }),
              QStringLiteral("单据编号为【XS20261214-0003】的记录中，【配件利润】“面议”不是数字，不能打印！"));
    // The profit becomes a number again, leaving the owed amount as the only text. The print has
    // no total of that column, so it goes through and shows 面议 in the cell.
    shop.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET kv_pjlr = '5', kv_sqje = '面议' WHERE vm_dh = 'XS20261214-0003'"));
    const QStringList l = decodedLines(r.billText(f, QString(), QString(), QString(), settings));
    EXPECT_TRUE(l.join(u'\n').contains(QStringLiteral("XS20261214-0003  2026-12-14 华通汽修                现金     10.00     5.00      5.00      面议"))) << l.join(u'\n').toStdString();
    // The line list's totals likewise, named by the bill of the line.
    shop.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET cbj_hj = '询价' WHERE vm_dh = 'XS20261214-0002'"));
    EXPECT_EQ(test::errorOf([&] { r.lineText(r.lineFilter(all()), QString(), QString(), settings); }),
              QStringLiteral("单据编号为【XS20261214-0002】的记录中，【进货金额】“询价”不是数字，不能打印！"));
}

}  // namespace

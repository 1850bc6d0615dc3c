// The stock-in and stock-in return statistics: the filters of both pages as tables of cases, the
// exact totals, the log texts, the print rows and the text print.
#include "statstockfixture.h"

#include "shell/settingscache.h"
#include "stats/stockstats.h"

#include <QSqlQueryModel>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using namespace kv::stats;

namespace {

// Reads the literal as UTF-8, which the Chinese texts need; a Latin-1 reading would turn one
// Chinese character into three wrong ones.
QString S(const char* s) { return QString::fromUtf8(s); }

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out << S(i);
    return out;
}

// The rows of a list as "field" values, in the list's order; the count agrees.
QStringList rows(std::unique_ptr<ListQuery> q, const Filter& f, const QString& field) {
    // The filter goes in before both the fill and the count, so the rows and count() answer the
    // same search.
    q->setFilter(f);
    QSqlQueryModel model;
    // QSqlQueryModel may hold just a first batch of rows after the fill. The loop that follows
    // fetches the rest; without it rowCount() could fall short of count() on a long list.
    q->fill(model);
    while (model.canFetchMore()) model.fetchMore();
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.record(r).value(field).toString();
    // A wrong count is recorded as a failure but does not stop the helper, so the caller still
    // compares the rows themselves.
    EXPECT_EQ(q->count(), out.size());
    return out;
}

// A fixed day instead of the clock: the "today" cases expect numbers such as RDB20261214-0001
// whenever the tests are run.
const QDate kToday(2026, 12, 14);

// Builds a search in one expression, so that it can stand inside a table of cases. `exact` is set
// before the setter runs, and what the setter does not touch keeps the default of T.
template <class T>
T with(bool exact, const std::function<void(T&)>& set) {
    T s;
    s.exact = exact;
    set(s);
    return s;
}

// Googletest makes a new fixture object for each test and calls SetUp before the body, so the
// bills are written before a rules object reads them. The tests then follow one path: a search
// struct goes through billFilter or lineFilter, and the resulting Filter feeds a list query, a
// total or a print.
struct StockStatsTest : ::testing::Test {
    test::SessionFixture f;
    void SetUp() override { test::statstock::stockBills(f.db()); }
    StockStatsRules rules(StockStatsKind k) { return StockStatsRules(f.session(), k); }
};

}  // namespace

TEST_F(StockStatsTest, StockInBillFilters) {
    // `expected` is compared as an ordered list, so a wrong order fails just as a missing or extra
    // bill does. `what` is printed with a failure to tell which case it was.
    struct Case {
        const char* what;
        StockBillSearch s;
        QStringList expected;
    };
    using B = StockBillSearch;
    const std::vector<Case> cases = {
        {"no date: every posted bill, RDB beside RK, newest first, never the held one", {},
         list({"RDB20261214-0001", "RK20261110-0004", "RK20261201-0002", "RK20261214-0001"})},
        {"the opening filter: only today ticked", with<B>(false, [](B& s) { s.to = kToday; }), list({"RDB20261214-0001", "RK20261214-0001"})},
        {"only from: that day", with<B>(false, [](B& s) { s.from = QDate(2026, 12, 1); }), list({"RK20261201-0002"})},
        {"both: the range, both days included",
         with<B>(false, [](B& s) { s.from = QDate(2026, 12, 1), s.to = kToday; }),
         list({"RDB20261214-0001", "RK20261201-0002", "RK20261214-0001"})},
        {"exact supplier by pinyin initials", with<B>(true, [](B& s) { s.wldw = S("htqp"); }), list({"RK20261201-0002", "RK20261214-0001"})},
        {"exact supplier needs the whole name", with<B>(true, [](B& s) { s.wldw = S("华通"); }), {}},
        {"fuzzy supplier: part of the name", with<B>(false, [](B& s) { s.wldw = S("远东"); }), list({"RDB20261214-0001", "RK20261110-0004"})},
        {"fuzzy supplier: part of the ShortCode", with<B>(false, [](B& s) { s.wldw = S("YD"); }), list({"RDB20261214-0001", "RK20261110-0004"})},
        {"supplier code", with<B>(true, [](B& s) { s.khdh = S("GYS001"); }), list({"RK20261201-0002", "RK20261214-0001"})},
        {"contact by initials", with<B>(true, [](B& s) { s.lxr = S("WW"); }), list({"RK20261201-0002"})},
        {"fuzzy bill number", with<B>(false, [](B& s) { s.vm_dh = S("RDB"); }), list({"RDB20261214-0001"})},
        {"payment method", with<B>(true, [](B& s) { s.fkfs = S("现金"); }), list({"RK20261214-0001"})},
        {"payment method kept \"现金 \" by an earlier release, chosen from a row kept \"现金　\"",
         with<B>(true, [](B& s) { s.fkfs = S("现金\u3000"); }), list({"RK20261214-0001"})},
        {"invoice type", with<B>(false, [](B& s) { s.fplx = S("增值"); }), list({"RK20261201-0002"})},
        {"handler", with<B>(true, [](B& s) { s.ywy = S("赵六"); }), list({"RDB20261214-0001"})},
        {"settled: owed 0, 0.00 or 0.0 alike", with<B>(false, [](B& s) { s.settled = S("是"); }),
         list({"RK20261110-0004", "RK20261201-0002", "RK20261214-0001"})},
        {"not settled: something owed", with<B>(false, [](B& s) { s.settled = S("否"); }), list({"RDB20261214-0001"})},
        {"typed % is a character, not a wildcard", with<B>(false, [](B& s) { s.wldw = S("%"); }), {}},
    };
    for (const Case& c : cases) {
        const StockStatsRules r = rules(StockStatsKind::StockIn);
        // The query and the filter come from the same rules object, so both belong to the same
        // kind of bill. EXPECT lets the remaining cases run after one has failed.
        EXPECT_EQ(rows(r.billsQuery(), r.billFilter(c.s), QStringLiteral("vm_dh")), c.expected) << c.what;
    }
}

// The lines are searched by their own fields and by those of the bill they belong to. A condition
// on the header brings in the lines of the bills it matches: handler 李 gives SCP-01 and SCP-02,
// while payment method 现金 gives SCP-01 alone.
TEST_F(StockStatsTest, StockInLineFilters) {
    struct Case {
        const char* what;
        StockLineSearch s;
        QStringList expected;  // part codes
    };
    using L = StockLineSearch;
    // The order is descending by the number as text, so the RDB bill comes last here although it
    // leads the list of bills. With today's date, RK20261214-0001 gives SCP-01 first and
    // RDB20261214-0001 gives JL-01 after it.
    const std::vector<Case> cases = {
        {"no date: lines of posted bills by bill number descending", {}, list({"SCP-01", "SCP-02", "LQ-01", "JL-01"})},
        {"today", with<L>(false, [](L& s) { s.to = kToday; }), list({"SCP-01", "JL-01"})},
        {"part name by its wubi code, fuzzy", with<L>(false, [](L& s) { s.ljmc = S("RA"); }), list({"SCP-01", "SCP-02"})},
        {"part name by its wubi code, exact", with<L>(true, [](L& s) { s.ljmc = S("SIIX"); }), list({"JL-01"})},
        {"part name exact", with<L>(true, [](L& s) { s.ljmc = S("刹车片"); }), list({"SCP-01"})},
        {"part name fuzzy", with<L>(false, [](L& s) { s.ljmc = S("机油"); }), list({"JL-01"})},
        {"part code", with<L>(true, [](L& s) { s.ljdh = S("LQ-01"); }), list({"LQ-01"})},
        {"supplier of the header", with<L>(true, [](L& s) { s.wldw = S("YDPJ"); }), list({"LQ-01", "JL-01"})},
        {"handler of the header", with<L>(false, [](L& s) { s.ywy = S("李"); }), list({"SCP-01", "SCP-02"})},
        {"payment method of the header, kept \"现金 \"", with<L>(true, [](L& s) { s.fkfs = S("现金"); }), list({"SCP-01"})},
    };
    for (const Case& c : cases) {
        const StockStatsRules r = rules(StockStatsKind::StockIn);
        EXPECT_EQ(rows(r.linesQuery(), r.lineFilter(c.s), QStringLiteral("ljdh")), c.expected) << c.what;
    }
}

TEST_F(StockStatsTest, ReturnFilters) {
    using B = StockBillSearch;
    using L = StockLineSearch;
    const StockStatsRules r = rules(StockStatsKind::Return);
    // The rows are told apart by the return's own number. `vm_dh` in the same tables is the
    // stock-in bill that the goods came in on, and the searches below use both.
    const QString th = QStringLiteral("vm_dh_th");
    // Open returns and numbers without "RKTH" never show.
    EXPECT_EQ(rows(r.billsQuery(), r.billFilter({}), th), list({"RKTH20261213-0002", "RKTH20261214-0001"}));
    EXPECT_EQ(rows(r.billsQuery(), r.billFilter(with<B>(false, [](B& s) { s.to = kToday; })), th), list({"RKTH20261214-0001"}));
    // Searches by the number of the stock-in bill and expects the return made against it, whose
    // own number is a different one.
    EXPECT_EQ(rows(r.billsQuery(), r.billFilter(with<B>(true, [](B& s) { s.vm_dh = S("RK20261214-0001"); })), th),
              list({"RKTH20261213-0002"}));
    // The two answers to "settled" split the two returns between them: this one takes
    // RKTH20261214-0001 and the next takes the other, so no return is lost or shown twice.
    EXPECT_EQ(rows(r.billsQuery(), r.billFilter(with<B>(false, [](B& s) { s.settled = S("是"); })), th), list({"RKTH20261214-0001"}));
    EXPECT_EQ(rows(r.billsQuery(), r.billFilter(with<B>(false, [](B& s) { s.settled = S("否"); })), th), list({"RKTH20261213-0002"}));
    EXPECT_EQ(rows(r.billsQuery(), r.billFilter(with<B>(true, [](B& s) { s.khdh = S("GYS001"); })), th),
              list({"RKTH20261213-0002", "RKTH20261214-0001"}));
    // A method kept "挂帐　" by an earlier release, and chosen from a dictionary row kept alike.
    EXPECT_EQ(rows(r.billsQuery(), r.billFilter(with<B>(true, [](B& s) { s.fkfs = S("挂帐"); })), th), list({"RKTH20261213-0002"}));
    EXPECT_EQ(rows(r.billsQuery(), r.billFilter(with<B>(true, [](B& s) { s.fkfs = S("挂帐　"); })), th), list({"RKTH20261213-0002"}));

    // Lines come with the higher return number first, the reverse of the bills above.
    EXPECT_EQ(rows(r.linesQuery(), r.lineFilter({}), th), list({"RKTH20261214-0001", "RKTH20261213-0002"}));
    EXPECT_EQ(rows(r.linesQuery(), r.lineFilter(with<L>(true, [](L& s) { s.ljmc = S("RAT"); })), th),
              list({"RKTH20261214-0001", "RKTH20261213-0002"}));
    // "1201" occurs in neither return number, so the match can come only from the number of the
    // stock-in bill, such as RK20261201-0002.
    EXPECT_EQ(rows(r.linesQuery(), r.lineFilter(with<L>(false, [](L& s) { s.vm_dh = S("1201"); })), th), list({"RKTH20261214-0001"}));
    EXPECT_EQ(rows(r.linesQuery(), r.lineFilter(with<L>(true, [](L& s) { s.vm_dh_th = S("RKTH20261213-0002"); })), th),
              list({"RKTH20261213-0002"}));
    EXPECT_EQ(rows(r.linesQuery(), r.lineFilter(with<L>(true, [](L& s) { s.fkfs = S("挂帐"); })), th), list({"RKTH20261213-0002"}));
}

TEST_F(StockStatsTest, TotalsAreExact) {
    const StockStatsRules r = rules(StockStatsKind::StockIn);
    // One Filter serves the rules' totals and a list query alike, which is what lets a page show a
    // total for exactly the rows it lists.
    const Filter all = r.billFilter({});
    EXPECT_EQ(r.billPartsTotal(all), Money::parse(u"1395").value());   // 100 + 1234.5 + 10 + 50.5
    // The whole 50.5 comes from RDB20261214-0001, the one bill that the "not settled" case finds;
    // the other three owe nothing.
    EXPECT_EQ(r.billOwedTotal(all), Money::parse(u"50.5").value());
    // The lines add up to the same 1395 as the headers' parts amounts, so the two pages agree when
    // neither has a filter.
    EXPECT_EQ(r.linePurchaseTotal(r.lineFilter({})), Money::parse(u"1395").value());
    auto q = r.billsQuery();
    q->setFilter(all);
    EXPECT_EQ(q->sum(QStringLiteral("vm_yhje")), Money::parse(u"1236.5").value());

    const StockStatsRules back = rules(StockStatsKind::Return);
    auto lines = back.linesQuery();
    lines->setFilter(back.lineFilter({}));
    EXPECT_EQ(lines->sum(QStringLiteral("thdj_hj")), Money::fromInt(70));
    // Quantities are summed by the same routine as amounts, so a count of two also comes back as
    // Money.
    EXPECT_EQ(lines->sum(QStringLiteral("sl")), Money::fromInt(2));
}

TEST_F(StockStatsTest, LogTextsAndDictionaries) {
    // The text is the title of the kind, a full-width dash, the page, and the action in brackets.
    // The kind changes the title alone, as the next line shows for returns.
    EXPECT_EQ(rules(StockStatsKind::StockIn).logText(S("单据"), S("查询")), S("入库单统计－单据(查询)"));
    EXPECT_EQ(rules(StockStatsKind::Return).logText(S("明细"), S("导出")), S("入库退货单统计－明细(导出)"));
    rules(StockStatsKind::StockIn).log(S("明细"), S("打印"));
    // Takes the newest log row by id, so rows logged earlier in the session do not matter.
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), S("入库单统计－明细(打印)"));

    test::statstock::methods(f.db(), {"挂帐", "现金"});
    EXPECT_EQ(rules(StockStatsKind::StockIn).paymentMethods(), list({"挂帐", "现金"}));
    f.db().exec(QStringLiteral("UPDATE vm64_users SET kv_yhbs = '0' WHERE dlxm = 'admin'"));
    // Looks for the one user changed above and leaves room for others in the list.
    EXPECT_TRUE(rules(StockStatsKind::StockIn).handlers().contains(S("admin")));
}

// A single date is printed as that day, whichever of the two boxes held it, and not as an open
// range; this matches the filters, where one date alone selects that day. Two dates give "从 … 至",
// and two null dates give a text of their own instead of an empty one.
TEST(StockStatsDates, DateTextOfThePrints) {
    const QDate a(2026, 11, 14), b(2026, 12, 14);
    EXPECT_EQ(stockStatsDateText(S("入库日期"), a, QDate()), S("入库日期：2026-11-14"));
    EXPECT_EQ(stockStatsDateText(S("入库日期"), QDate(), b), S("入库日期：2026-12-14"));
    EXPECT_EQ(stockStatsDateText(S("入库日期"), a, b), S("入库日期从：2026-11-14 至：2026-12-14"));
    EXPECT_EQ(stockStatsDateText(S("开单日期"), QDate(), QDate()), S("开单日期：未指定日期"));
}

TEST_F(StockStatsTest, PrintRowsFollowTheGridOrderWithTheirOwnTotals) {
    const StockStatsRules r = rules(StockStatsKind::StockIn);
    const Filter today = r.billFilter(with<StockBillSearch>(false, [](StockBillSearch& s) { s.to = kToday; }));
    const StockBillPrint bills = r.billPrint(today);
    // ASSERT and not EXPECT: the lines below index into the rows, which would be undefined on a
    // shorter vector.
    ASSERT_EQ(bills.rows.size(), 2u);
    EXPECT_EQ(bills.rows[0].vm_dh, S("RDB20261214-0001"));
    // The print row carries the amount as plain text, "50.5"; the two decimals are added when the
    // text is laid out, as "100" becomes "100.00" in the byte test below.
    EXPECT_EQ(bills.rows[0].vm_pjzje, S("50.5"));
    // The totals are those of the rows printed: the database's sums of the same search.
    EXPECT_EQ(bills.partsTotal, r.billPartsTotal(today));
    EXPECT_EQ(bills.owedTotal, r.billOwedTotal(today));
    const StockLinePrint lines = r.linePrint(r.lineFilter({}));
    ASSERT_EQ(lines.rows.size(), 4u);
    // The first and last rows are those of SCP-01 and JL-01, the same ends as in the grid's case
    // without a date.
    EXPECT_EQ(lines.rows[0].ljmc, S("刹车片"));
    EXPECT_EQ(lines.rows[3].ljmc, S("机油滤清器"));
    EXPECT_EQ(lines.purchaseTotal, Money::parse(u"1395").value());
}

namespace {

// The print text is GBK. One line can be decoded by itself because a line feed is never the second
// byte of a GBK character, so splitting at '\n' cuts no character in half.
QString decode(const QByteArray& b) { return QStringDecoder("GBK").decode(b); }

// The settings hold their numbers as text, so a bad one comes to light only when a print reads it;
// the failure test below changes this copy to show that.
SettingsCache printSettings() {
    SettingsCache s;
    s.qyxx.qymc = S("华通汽修");
    s.cstwo.kv_tzs = QStringLiteral("1");
    s.cstwo.kv_zzs = QStringLiteral("2");
    // With this font the title starts with FS SO; with 大号字体 it starts with FS W 1, as the second
    // test expects.
    s.cstwo.kv_ztdx_tz = S("中号字体");
    return s;
}

}  // namespace

TEST(StockStatsText, BillListBytes) {
    // The title expected below takes the company name from the settings, 华通汽修, and not the first
    // field given here.
    StockStatsPrintHead head{S("ignored"), S("全部供应商"), S("入库日期：2026-12-14"), S("全部方式")};
    // The second row holds two edge cases: a supplier of 21 characters, 42 bytes in GBK against a
    // column of 35, and an empty owed amount, which is printed as 0.00.
    std::vector<StockBillPrintRow> rows{{S("RK20261214-0001"), S("2026-12-14"), S("华通汽配"), S("现金"), S("100"), S("0")},
                                        {S("RK20261214-0002"), S("2026-12-14"), S("一个名字非常非常长的汽车配件供应商有限公司"), S("挂帐"),
                                         S("1234.5"), S("")}};
    const QByteArray bytes = stockBillListText(head, rows, Money::parse(u"1334.5").value(), printSettings(), S("Korvex软件(1)"));
    // Splitting at '\n' leaves the '\r' on each part, which is why the expected lines end in one.
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(lines[0], QByteArray("\x1b\x40\r", 3));
    EXPECT_EQ(lines[1], QByteArray("\x1b\x6a\x32\r", 4));
    EXPECT_EQ(lines[2], QByteArray("\x1c\x26\r", 3));
    // (48 - 8 bytes of the company name) / 2 = 20 spaces after FS SO.
    EXPECT_EQ(lines[3], QByteArray("\x1c\x0e", 2) + QByteArray(20, ' ') + QStringEncoder("GBK").encode(S("华通汽修-入库清单")) + "\r");
    // The command contains a zero byte, so the length has to be given; without it QByteArray would
    // stop there and lose the '\r'.
    EXPECT_EQ(lines[4], QByteArray("\x1c\x57\x00\r", 4));
    EXPECT_EQ(lines[5], QByteArray(" \r"));
    // Padding is counted in GBK bytes, two for a Chinese character: the supplier's 10 bytes and 25
    // spaces make 35, and the date text's 20 bytes and 20 spaces make 40.
    EXPECT_EQ(decode(lines[6]), S("供应商名称：全部供应商") + QString(25, u' ') + S("入库日期：2026-12-14") + QString(20, u' ') +
                                    S("付款方式：全部方式\r"));
    EXPECT_EQ(lines[7], QByteArray(106, '-') + "\r");
    EXPECT_EQ(decode(lines[8]), S("序号-单据编号") + QString(9, u'-') + S("入库日期---供应商名称") + QString(25, u'-') +
                                    S("付款方式--配件金额------尚欠金额------\r"));
    // The supplier takes 8 bytes and 27 spaces, again 35, so the payment method starts in the same
    // place for any name that fits.
    EXPECT_EQ(decode(lines[9]), S("1    RK20261214-0001  2026-12-14 华通汽配") + QString(27, u' ') + S("现金      100.00        0.00          \r"));
    // A supplier longer than its 35 bytes is written whole and pushes the rest to the right.
    EXPECT_TRUE(decode(lines[10]).contains(S("供应商有限公司挂帐      1234.50       0.00")));
    EXPECT_EQ(decode(lines[12]), QString(65, u' ') + S("合计：  配件金额：￥1334.50\r"));
    EXPECT_EQ(decode(lines[14]), QString(80, u' ') + S("Korvex软件(1)\r"));
    EXPECT_EQ(lines[15], QByteArray(" \r"));
    EXPECT_EQ(lines[16], QByteArray(" \r"));
    EXPECT_EQ(lines.size(), 18);  // the last split part is empty
}

TEST(StockStatsText, LineListBytesAndFailures) {
    StockStatsPrintHead head{S(""), S("华通汽配"), S("开单日期：未指定日期"), S("")};
    std::vector<StockLinePrintRow> rows{{S("SCP-01"), S("刹车片"), S("轿车"), S("国产"), S("2"), S("个"), S("50"), S("100")}};
    SettingsCache s = printSettings();
    s.cstwo.kv_ztdx_tz = S("大号字体");
    const QByteArray bytes = stockLineListText(head, rows, Money::fromInt(100), s, S("Korvex软件(1)"));
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_TRUE(lines[3].startsWith(QByteArray("\x1c\x57\x01", 3)));
    EXPECT_TRUE(decode(lines[3]).endsWith(S("华通汽修-配件入库清单\r")));
    // With this list the heading ends after the date: it has no payment method part, and the
    // supplier is padded further, 8 bytes and 47 spaces.
    EXPECT_EQ(decode(lines[6]), S("供应商名称：华通汽配") + QString(47, u' ') + S("开单日期：未指定日期\r"));
    // The price and the amount get two decimals, while the quantity "2" is printed as it stands.
    EXPECT_EQ(decode(lines[9]), S("1      SCP-01            刹车片                轿车       国产     2     个    50.00        100.00       \r"));
    EXPECT_EQ(decode(lines[11]), QString(65, u' ') + S("合计：   进货总额：￥100.00\r"));

    // A setting that is not a whole number, or an amount that is not a number, prints nothing.
    s.cstwo.kv_tzs = S("两");
    EXPECT_THROW(stockLineListText(head, rows, Money(), s, S("x")), Error);
    // Puts a valid number back, so that the next failure can come only from the amount.
    s.cstwo.kv_tzs = S("0");
    rows[0].jh_zje = S("abc");
    // The lambda takes `rows` by reference and so sees the changed amount. The message names the
    // part code, the column and the text found there, which is enough to find the record.
    EXPECT_EQ(test::errorOf([&] { stockLineListText(head, rows, Money(), s, S("x")); }),
              S("零件编码为【SCP-01】的记录中，【进货金额】“abc”不是数字，不能打印！"));
}

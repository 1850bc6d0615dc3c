// What a sales return does to the sales bills it comes from: the stored forms of the amounts it
// writes, a reopened bill keeping the return's effect, stock lines whose location looks like an
// urgent part's, and one return holding goods of one bill only.
#include "salesreturnfixture.h"

#include "sales/urgentparts.h"
#include "stats/salesstats.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;
using kv::sales::ReturnSettle;

namespace {

using Expected = std::vector<std::pair<const char*, const char*>>;

void expectColumns(const std::function<QString(const QString&)>& read, const Expected& expected, const char* what) {
    for (const auto& [column, value] : expected) EXPECT_EQ(read(QString::fromLatin1(column)), QString::fromUtf8(value)) << what << " " << column;
}

// Each amount of the return's header and of the bill it was set off against is stored formatted
// "0.00" together with its `_px` twin; settled together, the return owes "0" (twin "0.00").
TEST(SalesReturnBills, AmountsAreStoredInTheirFormsWithTheirTwins) {
    struct Case {
        const char* what;
        const char* fkfs;
        const char* paid;
        ReturnSettle choice;
        Expected header;  // the return's
        Expected bill;    // the sales bill's (empty: untouched)
    };
    // The bill: 5 x A100 at 20 on account (cost 62.50, profit 37.50, owes 100). The return: 1 at
    // 12.5 (cost 12.50).
    const std::vector<Case> cases = {
        {"together on account",
         "挂帐",
         "0",
         ReturnSettle::Together,
         {{"kv_ytje", "12.50"}, {"kv_ytje_px", "12.50"}, {"kv_bcfk", "0.00"}, {"kv_bcfk_px", "0.00"}, {"kv_ssje", "12.50"},
          {"kv_ssje_px", "12.50"}, {"kv_sqje", "0"}, {"kv_sqje_px", "0.00"}, {"kv_cbj", "12.50"}, {"kv_cbj_px", "12.50"}},
         {{"kv_thje", "12.50"}, {"kv_thje_px", "12.50"}, {"kv_cbj", "50.00"}, {"kv_cbj_px", "50.00"}, {"kv_pjlr", "37.50"},
          {"kv_pjlr_px", "37.50"}, {"kv_sqje", "87.50"}, {"kv_sqje_px", "87.50"}, {"kv_ysje_true", "87.50"},
          {"kv_ysje_true_px", "87.50"}}},
        {"alone on account",
         "挂帐",
         "0",
         ReturnSettle::Alone,
         {{"kv_ytje", "12.50"}, {"kv_ytje_px", "12.50"}, {"kv_bcfk", "0.00"}, {"kv_ssje", "0.00"}, {"kv_ssje_px", "0.00"},
          {"kv_sqje", "12.50"}, {"kv_sqje_px", "12.50"}, {"kv_cbj", "12.50"}},
         {}},
        {"alone paid in full",
         "现金",
         "12.5",
         ReturnSettle::Alone,
         {{"kv_ytje", "12.50"}, {"kv_bcfk", "12.50"}, {"kv_bcfk_px", "12.50"}, {"kv_ssje", "12.50"}, {"kv_sqje", "0.00"},
          {"kv_sqje_px", "0.00"}},
         {}},
    };
    for (const Case& c : cases) {
        ReturnShop s;
        const QString bill = s.settledBill({{s.a100, "5", "20"}}, QStringLiteral("挂帐"));
        const QString before = s.header(bill, QStringLiteral("kv_sqje"));
        const QString n = s.newReturn();
        s.returns().addLine(n, s.lineOf(bill, 1), QStringLiteral("1"), QStringLiteral("12.5"));
        s.post(n, returnHeader(bill, QString::fromUtf8(c.fkfs), Money::parse(QString::fromLatin1(c.paid)).value()), c.choice);
        expectColumns([&](const QString& col) { return s.returnHeader(n, col); }, c.header, c.what);
        expectColumns([&](const QString& col) { return s.header(bill, col); }, c.bill, c.what);
        if (c.bill.empty()) {
            EXPECT_EQ(s.header(bill, QStringLiteral("kv_sqje")), before) << c.what;
        }
    }
}

// The case found by a clerk: 10 x 10 at cost 6 sold on account, 3 returned and set off against the
// bill. Reopening the bill (which saves it) kept bringing back cost 60 and profit 40.
TEST(SalesReturnBills, AReopenedBillKeepsWhatTheReturnDidToItsHeader) {
    ReturnShop s;
    const qint64 oil = s.stock(QStringLiteral("D400"), QStringLiteral("机油"), QStringLiteral("20"), QStringLiteral("6"), QStringLiteral("10"));
    const QString bill = s.settledBill({{oil, "10", "10"}}, QStringLiteral("挂帐"));
    const qint64 line = s.lineOf(bill, 1);
    const QString n = s.newReturn();
    s.returns().addLine(n, line, QStringLiteral("3"), QStringLiteral("10"));
    s.post(n, returnHeader(bill, QStringLiteral("挂帐")), ReturnSettle::Together);

    const char* const five[] = {"kv_cbj", "kv_pjlr", "kv_thje", "kv_sqje", "kv_ysje_true"};
    auto stored = [&] {
        QStringList out;
        for (const char* c : five) {
            const QString col = QString::fromLatin1(c);
            out << Money::parse(s.header(bill, col)).value().fixed(2) + u'/' + s.header(bill, col + QStringLiteral("_px"));
        }
        return out.join(u' ');
    };
    const QString afterReturn = QStringLiteral("42.00/42.00 28.00/28.00 30.00/30.00 70.00/70.00 70.00/70.00");
    ASSERT_EQ(stored(), afterReturn);

    // Opened again (打开, 已结束开单) as often as a clerk likes: each opening saves the bill.
    sales::ReopenedBill opened;
    for (int i = 0; i < 3; ++i) {
        opened = s.rules().reopen(bill, s.newBill());
        ASSERT_TRUE(s.rules().save(bill, opened.header));
        EXPECT_EQ(stored(), afterReturn) << "opening " << i + 1;
    }
    EXPECT_EQ(opened.state.returnOffset, Money::fromInt(30));
    EXPECT_EQ(opened.state.returnedCost, Money::fromInt(18));  // the window's 配件成本 shows 60 - 18

    // Later changes of the lines move cost and profit by the change itself.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* expected;
    };
    qint64 added = 0;
    const std::vector<Step> steps = {
        {"sale price 10 -> 12",
         [&] { s.rules().updateLine(line, {QStringLiteral("D400"), QStringLiteral("机油"), {}, {}, QStringLiteral("10"), QStringLiteral("12"),
                                           QStringLiteral("12"), QStringLiteral("6")}); },
         "42.00/42.00 48.00/48.00 30.00/30.00 90.00/90.00 90.00/90.00"},
        {"a line added (1 x 10, cost 6)", [&] { added = s.sell(bill, s.c300, QStringLiteral("1"), QStringLiteral("10")); },
         "48.00/48.00 52.00/52.00 30.00/30.00 100.00/100.00 100.00/100.00"},
        {"its cost corrected to 7", [&] {
             s.rules().updateLine(added, {QStringLiteral("C300"), QStringLiteral("火花塞"), {}, {}, QStringLiteral("1"), QStringLiteral("10"),
                                          QStringLiteral("10"), QStringLiteral("7")});
         },
         "49.00/49.00 51.00/51.00 30.00/30.00 100.00/100.00 100.00/100.00"},
        {"that line deleted", [&] { s.rules().deleteLine(bill, added); },
         "42.00/42.00 48.00/48.00 30.00/30.00 90.00/90.00 90.00/90.00"},
    };
    for (const Step& st : steps) {
        st.change();
        ASSERT_TRUE(s.rules().save(bill, opened.header)) << st.what;
        EXPECT_EQ(stored(), QString::fromLatin1(st.expected)) << st.what;
    }
    // The edited line keeps what the return took off its own profit: (12 - 6) x 10 - (30 - 18).
    EXPECT_EQ(s.line(line, QStringLiteral("kv_pjlr_px")), QStringLiteral("48.00"));

    // A bill nothing was set off against is saved from its lines as before.
    const QString plain = s.settledBill({{oil, "2", "10"}}, QStringLiteral("挂帐"));
    const QString m = s.newReturn();
    s.returns().addLine(m, s.lineOf(plain, 1), QStringLiteral("1"), QStringLiteral("10"));
    s.post(m, returnHeader(plain, QStringLiteral("挂帐")), ReturnSettle::Alone);
    s.rules().save(plain, s.rules().reopen(plain, s.newBill()).header);
    EXPECT_EQ(s.header(plain, QStringLiteral("kv_cbj_px")), QStringLiteral("12.00"));
    EXPECT_EQ(s.header(plain, QStringLiteral("kv_pjlr_px")), QStringLiteral("8.00"));
}

// Returns of a half piece settled together with the bill, and the bill opened (which saves it)
// after each: 2 x PC-3 (cost 2.29) at 7.13 on account, 配件成本 4.58, 配件利润 9.68. The bill's cost
// and profit are those of the goods left on it, made from every decimal and rounded once, so no
// save and no later return rounds them again: 0.5 back leaves 1.5 x 2.29 = 3.435 (3.44) and
// 10.695 - 3.435 = 7.26; another 0.5 leaves 2.29 and 4.84, what the one piece left holds
// (7.13 - 2.29). A save that changes nothing writes nothing.
TEST(SalesReturnBills, ReturnsSettledTogetherLeaveTheBillsCostAndProfitOfTheGoodsLeftThroughEverySave) {
    ReturnShop s;
    const qint64 pc3 = s.stock(QStringLiteral("PC-3"), QStringLiteral("活塞环"), QStringLiteral("10"), QStringLiteral("2.29"), QStringLiteral("7.13"));
    const QString bill = s.settledBill({{pc3, "2", "7.13"}}, QStringLiteral("挂帐"));
    const qint64 line = s.lineOf(bill, 1);
    auto stored = [&] {
        QStringList out;
        for (const char* c : {"kv_cbj", "kv_pjlr"}) {
            const QString col = QString::fromLatin1(c);
            out << s.header(bill, col) + u'/' + s.header(bill, col + QStringLiteral("_px"));
        }
        return out.join(u' ');
    };
    auto wholeRow = [&] {
        const auto r = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), bill}});
        QStringList out;
        for (int i = 0; r && i < r->record().count(); ++i) out << r->record().fieldName(i) + u'=' + r->record().value(i).toString();
        return out.join(u'|');
    };
    ASSERT_EQ(stored(), QStringLiteral("4.58/4.58 9.68/9.68"));
    auto returnHalf = [&] {
        const QString n = s.newReturn();
        s.returns().addLine(n, line, QStringLiteral("0.5"), QStringLiteral("7.13"));
        s.post(n, returnHeader(bill, QStringLiteral("挂帐")), ReturnSettle::Together);
    };
    auto openAndSave = [&](const char* expected, const char* what) {
        for (int i = 0; i < 2; ++i) {
            const QString before = wholeRow();
            const sales::ReopenedBill opened = s.rules().reopen(bill, s.newBill());
            ASSERT_TRUE(s.rules().save(bill, opened.header)) << what;
            EXPECT_EQ(stored(), QString::fromLatin1(expected)) << what << ", opening " << i + 1;
            EXPECT_EQ(wholeRow(), before) << what << ", opening " << i + 1;
        }
    };
    returnHalf();
    EXPECT_EQ(stored(), QStringLiteral("3.44/3.44 7.26/7.26"));
    openAndSave("3.44/3.44 7.26/7.26", "after the first return");
    returnHalf();
    EXPECT_EQ(stored(), QStringLiteral("2.29/2.29 4.84/4.84"));
    EXPECT_EQ(s.line(line, QStringLiteral("kv_pjlr_px")), QStringLiteral("4.84"));  // the piece left: 7.13 - 2.29
    openAndSave("2.29/2.29 4.84/4.84", "after the second return");
    // 销售单统计 lists and totals the bill at what it keeps.
    const stats::SalesStatsRules r(s.f.session(), stats::SalesStatsKind::Sales);
    auto list = r.billsQuery();
    list->setFilter(r.billFilter({}));
    const QList<Money> sums = list->sums({QStringLiteral("kv_cbj"), QStringLiteral("kv_pjlr")});
    EXPECT_EQ(sums.value(0).fixed(2) + u' ' + sums.value(1).fixed(2), QStringLiteral("2.29 4.84"));
    // The window's 配件成本 shows the lines' cost less what the returns took: 4.58 - 2.29.
    EXPECT_EQ(s.rules().reopen(bill, s.newBill()).state.returnedCost, Money::parse(QStringLiteral("2.29")).value());
}

// A bill's 配件成本 and 配件利润 are those of the goods left on it, each line's share made once from
// every decimal of its quantity, prices and the returns settled with the bill, and rounded once;
// the sales line's own profit is its sale less every posted return of it, however it was settled,
// in whatever order the returns came. Opened and saved again, nothing moves.
TEST(SalesReturnBills, TheCostAndProfitAreThoseOfTheGoodsLeft) {
    struct Sold {
        const char* code;
        const char* cost;
        const char* qty;
        const char* price;  // "U": an urgent part (bought in at `cost`)
        bool urgent = false;
    };
    struct Back {
        int line;  // 1, 2 ... in the bill's order
        const char* qty;
    };
    struct Case {
        const char* what;
        std::vector<Sold> sold;
        std::vector<std::vector<Back>> returns;  // each one posted on its own
        ReturnSettle choice;
        const char* before;  // the bill's cost and profit twins when settled
        const char* after;   // and after the returns
        const char* lines;   // each line's profit, stored and twin
    };
    const std::vector<Case> cases = {
        {"1.5 x 7.13 at cost 2.28, 0.5 back", {{"PC-1", "2.28", "1.5", "7.13"}}, {{{1, "0.5"}}}, ReturnSettle::Together,
         "3.42 7.28", "2.28 4.85", "4.85/4.85"},
        {"1.5 x 7.13 at cost 2.29, 0.5 back", {{"PC-2", "2.29", "1.5", "7.13"}}, {{{1, "0.5"}}}, ReturnSettle::Together,
         "3.44 7.26", "2.29 4.84", "4.84/4.84"},
        {"0.5 x 7.13 at cost 2.29, all of it back", {{"PC-2", "2.29", "0.5", "7.13"}}, {{{1, "0.5"}}}, ReturnSettle::Together,
         "1.15 2.42", "0.00 0.00", "0.00/0.00"},
        {"ten at 1.2375, all back", {{"PX-1", "1.2375", "10", "2.5"}}, {{{1, "10"}}}, ReturnSettle::Together,
         "12.38 12.62", "0.00 0.00", "0.00/0.00"},
        {"five lines, an urgent part among them, three of them partly back",
         {{"BK-1", "12.50", "2", "18.50"}, {"BK-2", "199.99", "1.5", "219.99"}, {"BK-3", "2.29", "3", "7.13"}, {"BK-4", "6", "2", "10.01"},
          {"JJ-1", "20.50", "2", "35", true}},
         {{{1, "1"}, {2, "0.5"}, {5, "1"}}}, ReturnSettle::Together,
         "384.86 93.54", "251.86 63.04", "6.00/6.00 20.00/20.00 14.52 8.02 29"},
        {"ten at 2.64495 sold at 5.55, one back", {{"IM-1", "2.64495", "10", "5.55"}}, {{{1, "1"}}}, ReturnSettle::Together,
         "26.45 29.05", "23.80 26.15", "26.14545/26.15"},
        {"2 x 7.13 at cost 2.28, 0.5 back twice, together", {{"PC-1", "2.28", "2", "7.13"}}, {{{1, "0.5"}}, {{1, "0.5"}}},
         ReturnSettle::Together, "4.56 9.70", "2.28 4.85", "4.85/4.85"},
        {"2 x 7.13 at cost 2.28, 0.5 back twice, alone", {{"PC-1", "2.28", "2", "7.13"}}, {{{1, "0.5"}}, {{1, "0.5"}}},
         ReturnSettle::Alone, "4.56 9.70", "4.56 9.70", "4.85/4.85"},
        {"2 x 5.00 at cost 2.29, 0.3333 then 0.333 back", {{"PC-2", "2.29", "2", "5"}}, {{{1, "0.3333"}}, {{1, "0.333"}}},
         ReturnSettle::Together, "4.58 5.42", "3.05 3.61", "3.614327/3.61"},
        {"2 x 5.00 at cost 2.29, 0.333 then 0.3333 back", {{"PC-2", "2.29", "2", "5"}}, {{{1, "0.333"}}, {{1, "0.3333"}}},
         ReturnSettle::Alone, "4.58 5.42", "4.58 5.42", "3.614327/3.61"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReturnShop s;
        const QString bill = s.newBill();
        for (const Sold& l : c.sold) {
            if (l.urgent) {
                sales::UrgentEntry e;
                e.ljdh = QString::fromLatin1(l.code);
                e.ljmc = QStringLiteral("急件");
                e.sl = QString::fromLatin1(l.qty);
                e.sxsj = e.kddj = QString::fromLatin1(l.price);
                e.nhsl = e.sl;
                e.nhdj = QString::fromLatin1(l.cost);
                e.nhrq = QStringLiteral("2026-12-13");
                sales::UrgentPartRules(s.f.session()).addUrgentLine(bill, e);
                continue;
            }
            const qint64 row = s.stock(QString::fromLatin1(l.code), QStringLiteral("配件"), QStringLiteral("100"), QString::fromLatin1(l.cost),
                                       QString::fromLatin1(l.price));
            s.sell(bill, row, QString::fromLatin1(l.qty), QString::fromLatin1(l.price));
        }
        ASSERT_TRUE(s.rules().settle(bill, salesHeader(QStringLiteral("张记修理厂"), QStringLiteral("挂帐"))));
        auto figures = [&] { return s.header(bill, QStringLiteral("kv_cbj_px")) + u' ' + s.header(bill, QStringLiteral("kv_pjlr_px")); };
        auto texts = [&] { return s.header(bill, QStringLiteral("kv_cbj")) + u' ' + s.header(bill, QStringLiteral("kv_pjlr")); };
        EXPECT_EQ(figures(), QString::fromLatin1(c.before));
        const QString settledTexts = texts();
        for (const auto& back : c.returns) {
            const QString n = s.newReturn();
            for (const Back& b : back) {
                const qint64 line = s.lineOf(bill, b.line);
                s.returns().addLine(n, line, QString::fromLatin1(b.qty), s.line(line, QStringLiteral("sxsj")));
            }
            s.post(n, returnHeader(bill, QStringLiteral("挂帐")), c.choice);
            EXPECT_EQ(s.returnHeader(n, QStringLiteral("th_fs")), c.choice == ReturnSettle::Together ? QStringLiteral("0") : QStringLiteral("1"));
        }
        EXPECT_EQ(figures(), QString::fromLatin1(c.after));
        // Goods back with the bill: both figures in the "0.00" form beside their twins; returns
        // settled alone leave the bill's texts as its settling wrote them.
        const QString stored = texts();
        EXPECT_EQ(stored, c.choice == ReturnSettle::Together ? QString::fromLatin1(c.after) : settledTexts);
        QStringList profits;
        for (int i = 1; i <= int(c.sold.size()); ++i) {
            const qint64 line = s.lineOf(bill, i);
            const QString px = s.line(line, QStringLiteral("kv_pjlr_px"));
            const QString whole = s.line(line, QStringLiteral("kv_pjlr"));
            // A line no return reached keeps the form it was entered with.
            profits << (s.line(line, QStringLiteral("kv_sfth")) == QStringLiteral("1") ? whole + u'/' + px : whole);
        }
        EXPECT_EQ(profits.join(u' '), QString::fromLatin1(c.lines));
        // Opened (which saves it) and its lines saved again with nothing typed: nothing moves.
        const sales::ReopenedBill opened = s.rules().reopen(bill, s.newBill());
        for (int i = 1; i <= int(c.sold.size()); ++i) {
            const auto l = s.rules().line(s.lineOf(bill, i));
            if (l->isUrgent()) continue;
            s.rules().updateLine(l->id, {l->ljdh, l->ljmc, l->cx, l->cd, l->sl, l->sxsj, l->kddj, l->cbj});
        }
        ASSERT_TRUE(s.rules().save(bill, opened.header));
        EXPECT_EQ(figures(), QString::fromLatin1(c.after)) << "saved again";
        EXPECT_EQ(texts(), stored) << "saved again";
        QStringList again;
        for (int i = 1; i <= int(c.sold.size()); ++i) again << s.line(s.lineOf(bill, i), QStringLiteral("kv_pjlr_px"));
        QStringList was;
        for (const QString& p : profits) was << Money::parse(p.section(u'/', -1)).value().fixed(2);
        EXPECT_EQ(again, was) << "lines saved again";
    }
}

// Returns posted before the return's header kept how it was settled (th_fs empty) are told by the
// refunds the bill keeps (kv_thje): a save of such a bill makes its cost and profit from the goods
// the returns settled with it left, never from the others.
TEST(SalesReturnBills, ReturnsPostedBeforeTheirSettlingWasKeptAreToldByTheBillsRefunds) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, ReturnSettle>> returns;  // quantity of line 1 back, how settled
        const char* after;
    };
    // 4 x 7.13 at cost 2.29 on account: 9.16 / 19.36.
    const std::vector<Case> cases = {
        {"one together", {{"1", ReturnSettle::Together}}, "6.87 14.52"},
        {"one alone", {{"1", ReturnSettle::Alone}}, "9.16 19.36"},
        {"together, then alone", {{"1", ReturnSettle::Together}, {"0.5", ReturnSettle::Alone}}, "6.87 14.52"},
        {"alone, then together", {{"1", ReturnSettle::Alone}, {"0.5", ReturnSettle::Together}}, "8.02 16.94"},
        {"both together", {{"1", ReturnSettle::Together}, {"0.5", ReturnSettle::Together}}, "5.73 12.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReturnShop s;
        const qint64 row = s.stock(QStringLiteral("PC-2"), QStringLiteral("活塞环"), QStringLiteral("10"), QStringLiteral("2.29"), QStringLiteral("7.13"));
        const QString bill = s.settledBill({{row, "4", "7.13"}}, QStringLiteral("挂帐"));
        for (const auto& [qty, choice] : c.returns) {
            const QString n = s.newReturn();
            s.returns().addLine(n, s.lineOf(bill, 1), QString::fromLatin1(qty), QStringLiteral("7.13"));
            s.post(n, returnHeader(bill, QStringLiteral("挂帐")), choice);
        }
        auto figures = [&] { return s.header(bill, QStringLiteral("kv_cbj_px")) + u' ' + s.header(bill, QStringLiteral("kv_pjlr_px")); };
        ASSERT_EQ(figures(), QString::fromLatin1(c.after));
        // As a set of an earlier release holds them.
        s.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl_th SET th_fs = NULL"));
        s.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET kv_cbj = '0', kv_cbj_px = '0.00', kv_pjlr = '0', kv_pjlr_px = '0.00' WHERE vm_dh = :dh"),
                    {{QStringLiteral(":dh"), bill}});
        ASSERT_TRUE(s.rules().save(bill, s.rules().reopen(bill, s.newBill()).header));
        EXPECT_EQ(figures(), QString::fromLatin1(c.after));
    }
}

// Stock booked from urgent left-overs keeps the location "JJ**"; a line sold from such a stock row
// is a stock line all the same, and a return gives its quantity back to that row.
TEST(SalesReturnBills, AStockLineWithAnUrgentLookingLocationGoesBackToStock) {
    ReturnShop s;
    const qint64 pump = s.stock(QStringLiteral("SB-01"), QStringLiteral("水泵总成"), QStringLiteral("5"), QStringLiteral("80"),
                                QStringLiteral("120"), QStringLiteral("JJ**"));
    const QString bill = s.settledBill({{pump, "2", "120"}});
    ASSERT_EQ(s.kcsl(pump), QStringLiteral("3"));
    const qint64 line = s.lineOf(bill, 1);
    ASSERT_EQ(s.line(line, QStringLiteral("kw")), QStringLiteral("JJ**"));
    EXPECT_FALSE(s.rules().line(line)->isUrgent());

    const QString n = s.newReturn();
    const qint64 id = s.returns().addLine(n, line, QStringLiteral("1"), QStringLiteral("120"));
    EXPECT_EQ(s.returnLine(id, QStringLiteral("glid_kc")), QString::number(pump));
    s.post(n, returnHeader(bill, QStringLiteral("现金"), Money::fromInt(120)));
    EXPECT_EQ(s.kcsl(pump), QStringLiteral("4"));
    EXPECT_EQ(s.line(line, QStringLiteral("kv_sfth")), QStringLiteral("1"));
    EXPECT_EQ(s.line(line, QStringLiteral("kv_pjlr_px")), QStringLiteral("40.00"));  // 80 - (120 - 80)
    EXPECT_EQ(s.header(bill, QStringLiteral("kv_sfth")), QStringLiteral("1"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd WHERE vm_dh = 'XSTH'")), 0);  // no second row

    // Editing such a line reaches no urgent record of the bill.
    s.db().insertRow(QStringLiteral("vm64_xsgl_xsd_jj"), {{QStringLiteral("vm_dh"), bill},
                                                          {QStringLiteral("glid"), QString::number(line)},
                                                          {QStringLiteral("ckjj"), QStringLiteral("55")}});
    s.rules().updateLine(line, {QStringLiteral("SB-01"), QStringLiteral("水泵总成"), {}, {}, QStringLiteral("2"), QStringLiteral("120"),
                                QStringLiteral("120"), QStringLiteral("81")});
    EXPECT_EQ(s.text(QStringLiteral("SELECT ckjj FROM vm64_xsgl_xsd_jj")), QStringLiteral("55"));
    EXPECT_EQ(s.line(line, QStringLiteral("kv_pjlr_px")), QStringLiteral("38.00"));  // (120 - 81) x 2 - (120 - 80)
}

// Bill A loaded, a line returned; bill B loaded, a line of B: refused. The refund of A's goods is
// set off against A only, and the header names A even when the window shows B.
TEST(SalesReturnBills, OneReturnTakesGoodsOfOneBill) {
    ReturnShop s;
    const QString a = s.settledBill({{s.a100, "5", "20"}}, QStringLiteral("挂帐"));
    const QString b = s.settledBill({{s.b200, "2", "220"}}, QStringLiteral("挂帐"));
    const QString n = s.newReturn();
    s.returns().addLine(n, s.lineOf(a, 1), QStringLiteral("2"), QStringLiteral("20"));
    try {
        s.returns().addLine(n, s.lineOf(b, 1), QStringLiteral("1"), QStringLiteral("220"));
        ADD_FAILURE() << "a line of a second bill was taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("本退货单已有销售单【%1】的退货配件，一张退货单只能退一张销售单的配件！\n\n"
                                              "请先将本退货单结款，再退销售单【%2】的配件。")
                                   .arg(a, b));
    }
    EXPECT_EQ(s.line(s.lineOf(b, 1), QStringLiteral("sl_th")), QStringLiteral("0"));
    EXPECT_EQ(s.returns().totals(n).count, 1);
    // Choosing bill B in the window is refused the same way; bill A may be chosen again.
    EXPECT_EQ(s.returns().heldBill(n), a);
    EXPECT_EQ(capture([&] { s.returns().requireSameBill(n, b); }).message(),
              QStringLiteral("本退货单已有销售单【%1】的退货配件，一张退货单只能退一张销售单的配件！\n\n"
                             "请先将本退货单结款，再退销售单【%2】的配件。")
                  .arg(a, b));
    EXPECT_TRUE(capture([&] { s.returns().requireSameBill(n, a); }));
    EXPECT_TRUE(capture([&] { s.returns().requireSameBill(s.newReturn(), b); }));  // a return without lines takes any bill

    s.post(n, returnHeader(b, QStringLiteral("挂帐")), ReturnSettle::Together);
    EXPECT_EQ(s.returnHeader(n, QStringLiteral("vm_dh")), a);
    EXPECT_EQ(s.header(a, QStringLiteral("kv_sqje")), QStringLiteral("60.00"));
    EXPECT_EQ(s.header(b, QStringLiteral("kv_sqje")), QStringLiteral("440"));
    EXPECT_EQ(s.header(b, QStringLiteral("kv_thje")), QStringLiteral("0.00"));

    // A return written before the rule, holding lines of both bills: never set off against one
    // of them; settled alone it posts.
    const QString mixed = s.newReturn();
    s.returns().addLine(mixed, s.lineOf(a, 1), QStringLiteral("1"), QStringLiteral("20"));
    s.db().exec(QStringLiteral("INSERT INTO vm64_xsgl_xsd_kd_th (vm_dh_th, vm_dh, xh, sl, thdj, thdj_hj, cbj_hj, glid, glid_kc) "
                               "VALUES (:th, :dh, '2', '1', '220', '220', '150', :g, :k)"),
                {{QStringLiteral(":th"), mixed}, {QStringLiteral(":dh"), b}, {QStringLiteral(":g"), QString::number(s.lineOf(b, 1))},
                 {QStringLiteral(":k"), QString::number(s.b200)}});
    try {
        s.post(mixed, returnHeader(a, QStringLiteral("挂帐")), ReturnSettle::Together);
        ADD_FAILURE() << "a return of two bills was set off against one";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("请选择单独结算"))) << e.message().toStdString();
    }
    EXPECT_EQ(s.returns().state(mixed), QStringLiteral("0"));
    EXPECT_EQ(s.header(a, QStringLiteral("kv_sqje")), QStringLiteral("60.00"));
    EXPECT_EQ(s.header(b, QStringLiteral("kv_sqje")), QStringLiteral("440"));
    s.post(mixed, returnHeader(b, QStringLiteral("挂帐")), ReturnSettle::Alone);
    EXPECT_EQ(s.returnHeader(mixed, QStringLiteral("kv_sqje")), QStringLiteral("240.00"));
    EXPECT_EQ(s.header(a, QStringLiteral("kv_sqje")), QStringLiteral("60.00"));
    EXPECT_EQ(s.header(b, QStringLiteral("kv_sqje")), QStringLiteral("440"));
}

}  // namespace

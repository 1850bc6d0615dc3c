// Amounts on a stock-in bill: what the boxes cannot hold is refused before anything is stored, and
// the window's total, the stored header and the print show one exact sum.
#include "stockinfixture.h"

#include "stockin/stockinprint.h"
#include "text/formats.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::stock;
using namespace kv::stockin;

TEST(StockInAmounts, ALineBeyondTheBoxesIsRefusedAndNothingIsStored) {
    struct Case {
        const char* name;
        const char* qty;
        const char* price;
        const char* field;  // "" when accepted
        const char* amount; // jh_zje stored when accepted
    };
    const Case cases[] = {
        {"the wrapped case: 100000000 x 10000000", "100000000", "10000000", "kcsl", ""},
        {"quantity one digit beyond", "1000000", "1", "kcsl", ""},
        {"negative quantity one digit beyond", "-1000000", "1", "kcsl", ""},
        {"price one digit beyond", "1", "100000000", "ckjj", ""},
        {"the largest line a bill's amounts hold", "9999.99", "99999999.99", "", "999998999900.00"},
        {"the most negative such line", "-9999.99", "99999999.99", "", "-999998999900.00"},
        // The boxes take it, but 配件金额 could not hold it: refused by the bill, nothing stored.
        {"the largest line the boxes allow", "999999.99", "99999999.99", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SessionFixture f;
        const QString n = reserveDocNumber(f.session(), DocKind::RK);
        StockInBillRules bill(f.session());
        const PartRecord r = test::part(QStringLiteral("A1"), QStringLiteral("机油"), QString::fromLatin1(c.qty), QString::fromLatin1(c.price));
        const Status s = capture([&] { bill.addLine(n, r); });
        EXPECT_EQ(s.field(), QString::fromLatin1(c.field));
        EXPECT_EQ(checkPartRecord(r).field(), QString::fromLatin1(c.field));
        const int lines = f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")).toInt();
        if (!c.amount) {
            EXPECT_EQ(s.message(), QStringLiteral("金额或数量超出允许的范围！"));
            EXPECT_EQ(lines, 0);
        } else if (*c.field) {
            EXPECT_TRUE(s.message().endsWith(QStringLiteral("超出允许的范围！"))) << s.message().toStdString();
            EXPECT_EQ(lines, 0);
        } else {
            ASSERT_TRUE(s) << s.message().toStdString();
            EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT jh_zje || '/' || jh_zje_px FROM vm64_rkgl_rkd_kd")),
                      QString::fromLatin1(c.amount) + u'/' + QString::fromLatin1(c.amount));
        }
    }
}

// Lines near the top of what a bill's amounts hold: the window's total, the saved and the posted
// header, the payables row and the print agree to the cent.
TEST(StockInAmounts, WindowStoredAndPrintedTotalsAgreeToTheCent) {
    test::SessionFixture f;
    const QString n = reserveDocNumber(f.session(), DocKind::RK);
    StockInBillRules bill(f.session());
    bill.addLine(n, test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("9000.99"), QStringLiteral("99999999.99")));
    bill.addLine(n, test::part(QStringLiteral("A2"), QStringLiteral("刹车片"), QStringLiteral("333.33"), QStringLiteral("12345678.91")));
    bill.addLine(n, test::part(QStringLiteral("A3"), QStringLiteral("火花塞"), QStringLiteral("3"), QStringLiteral("0.01")));
    // 900098999909.9901 + 4115185151.0703 + 0.03
    const QString expected = QStringLiteral("904214185061.09");
    const LineSummary window = bill.openLines(n);
    EXPECT_EQ(window.count, 3);
    EXPECT_EQ(fmt::px(window.parts), expected);

    stockin::BillHeader h = test::header(QStringLiteral("汽配城"), QStringLiteral("现金"));
    bill.save(n, h);
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT vm_pjzje_px FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}),
              expected);

    h.sfje = window.parts;
    const PostResult posted = StockPosting(f.session()).post(n, h);
    EXPECT_EQ(fmt::px(posted.amounts.parts), expected);
    const auto head = f.db().selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}});
    ASSERT_TRUE(head);
    for (const char* c : {"vm_pjzje", "vm_pjzje_px", "vm_yfje_px", "kv_ysje_true_px"})
        EXPECT_EQ(Money::parse(head->text(QString::fromLatin1(c))).value().fixed(2), expected) << c;
    EXPECT_EQ(fmt::px(Money::parse(readStockInBillPrint(f.db(), n).vm_pjzje).value()), expected);
    // The payables journal records the same payment.
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT vm_sfje_px FROM vm64_cwgl_yfkjl WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}),
              expected);
}

// Lines that each fit but together add up beyond what the bill's 配件金额 can hold (12 whole
// digits): the line that takes the bill's total out of range is refused with the system's message,
// and nothing of it is stored; an edit that would do the same leaves the line as it was.
TEST(StockInAmounts, ALineThatTakesTheTotalOutOfRangeIsRefused) {
    test::SessionFixture f;
    const QString n = reserveDocNumber(f.session(), DocKind::RK);
    StockInBillRules bill(f.session());
    // Ten lines of 1000 x 99999999: 999999990000 yuan, 9999.9999 below the top.
    for (int i = 0; i < 10; ++i)
        bill.addLine(n, test::part(QStringLiteral("A%1").arg(i), QStringLiteral("机油"), QStringLiteral("1000"), QStringLiteral("99999999")));
    EXPECT_EQ(fmt::px(bill.openLines(n).parts), QStringLiteral("999999990000.00"));
    const QString lines = QStringLiteral("SELECT count(*) || '/' || group_concat(ckjj, ',') FROM vm64_rkgl_rkd_kd");
    const QString before = f.db().scalarText(lines);

    const Status added = capture([&] { bill.addLine(n, test::part(QStringLiteral("B1"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("10000"))); });
    EXPECT_EQ(added.message(), QStringLiteral("金额或数量超出允许的范围！"));
    const qint64 first = f.db().scalar(QStringLiteral("SELECT min(id) FROM vm64_rkgl_rkd_kd")).toLongLong();
    const Status edited = capture([&] {
        bill.updateLine(first, test::part(QStringLiteral("A0"), QStringLiteral("机油"), QStringLiteral("1001"), QStringLiteral("99999999")));
    });
    EXPECT_EQ(edited.message(), QStringLiteral("金额或数量超出允许的范围！"));
    EXPECT_EQ(f.db().scalarText(lines), before);
    // What still fits is taken.
    EXPECT_TRUE(capture([&] { bill.addLine(n, test::part(QStringLiteral("B1"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("9999.99"))); }));
    EXPECT_EQ(fmt::px(bill.openLines(n).parts), QStringLiteral("999999999999.99"));
}

// A line whose amount ends in half a fen (as an older program may have stored it: 0.5 x 13.75 =
// 6.875): the bill's figures are taken to the fen as its boxes show them, so a bill paid in full
// (实付金额 = 应付金额 = 6.88) owes nothing when it is saved and when it is posted.
TEST(StockInAmounts, PaidInFullOwesNothingWhenALineEndsInHalfAFen) {
    for (const bool post : {false, true}) {
        SCOPED_TRACE(post ? "post" : "save");
        test::SessionFixture f;
        const QString n = reserveDocNumber(f.session(), DocKind::RK);
        StockInBillRules bill(f.session());
        bill.addLine(n, test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("0.5"), QStringLiteral("13.75")));
        f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET jh_zje = '6.875' WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}});
        EXPECT_EQ(bill.openLines(n).parts.text(), QStringLiteral("6.875"));

        stockin::BillHeader h = test::header(QStringLiteral("汽配城"), QStringLiteral("现金"));
        EXPECT_EQ(computeAmounts(bill.openLines(n).parts, h.yf, h.yhje, Money(), Money()).payable.text(), QStringLiteral("6.88"));
        h.sfje = *Money::parse(QStringLiteral("6.88"));  // 实付金额 as the window fills its box
        if (post) StockPosting(f.session()).post(n, h);
        else bill.save(n, h);
        EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT vm_pjzje || '@' || vm_yfje || '@' || vm_sfje || '@' || vm_sqje || '@' || vm_sqje_px "
                                                   "FROM vm64_rkgl_danju WHERE vm_dh = :n"),
                                    {{QStringLiteral(":n"), n}}),
                  QStringLiteral("6.88@6.88@6.88@0@0.00"));
        if (post) {
            EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT vm_sfje_px || '@' || vm_sqje_px FROM vm64_cwgl_yfkjl WHERE vm_dh = :n"),
                                        {{QStringLiteral(":n"), n}}),
                      QStringLiteral("6.88@0.00"));
        }
    }
}

// A line written back by 修改: a figure handed back as the line stores it (nobody typed over it)
// keeps its text to the last decimal, its twin and the amounts computed from every decimal of it;
// a typed price is written "0.00", a typed quantity as typed.
TEST(StockInAmounts, ALineWrittenBackKeepsTheFiguresNobodyTypedOver) {
    struct Case {
        const char* name;
        const char* kcsl;  // handed back
        const char* ckjj;
        const char* lsjg;
        const char* stored;  // kcsl|ckjj|ckjj_px|jh_zje|lsjg|lsjg_px|lsjg_zje|pfjg|pfjg_px afterwards
        const char* total;   // 配件金额 of the bill
    };
    const Case cases[] = {
        {"nothing typed", "21.117", "2.35", "2.64495", "21.117|2.35|2.35|49.62|2.64495|2.64|55.85|1.62495|1.62", "49.62"},
        {"the same figures in other forms", "21.1170", "2.350", "2.644950", "21.117|2.35|2.35|49.62|2.64495|2.64|55.85|1.62495|1.62",
         "49.62"},
        {"a quantity typed", "3", "2.35", "2.64495", "3|2.35|2.35|7.05|2.64495|2.64|7.93|1.62495|1.62", "7.05"},
        {"a retail price typed", "21.117", "2.35", "2.64", "21.117|2.35|2.35|49.62|2.64|2.64|55.75|1.62495|1.62", "49.62"},
        {"a cost typed", "21.117", "2.5", "2.64495", "21.117|2.50|2.50|52.79|2.64495|2.64|55.85|1.62495|1.62", "52.79"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SessionFixture f;
        const QString n = reserveDocNumber(f.session(), DocKind::RK);
        StockInBillRules bill(f.session());
        const qint64 id = bill.addLine(n, test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("1"), QStringLiteral("1")));
        // The line as the sheet import stores it: prices as the cells render them, twins and amounts
        // rounded once from every decimal.
        f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET kcsl = '21.117', sl_kts = '21.117', ckjj = '2.35', ckjj_px = '2.35', "
                                   "jh_zje = '49.62', jh_zje_px = '49.62', lsjg = '2.64495', lsjg_px = '2.64', lsjg_zje = '55.85', "
                                   "lsjg_zje_px = '55.85', pfjg = '1.62495', pfjg_px = '1.62', tbjg = '1.62495', tbjg_px = '1.62' "
                                   "WHERE id = :id"),
                    {{QStringLiteral(":id"), id}});
        PartRecord r = *bill.line(id);
        r.ljjm = QStringLiteral("JY");
        r.kcsl = QString::fromLatin1(c.kcsl);
        r.ckjj = QString::fromLatin1(c.ckjj);
        r.lsjg = QString::fromLatin1(c.lsjg);
        bill.updateLine(id, r);
        EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT kcsl || '|' || ckjj || '|' || ckjj_px || '|' || jh_zje || '|' || lsjg || '|' || "
                                                   "lsjg_px || '|' || lsjg_zje || '|' || pfjg || '|' || pfjg_px FROM vm64_rkgl_rkd_kd WHERE id = :id"),
                                    {{QStringLiteral(":id"), id}}),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT sl_kts FROM vm64_rkgl_rkd_kd WHERE id = :id"), {{QStringLiteral(":id"), id}}),
                  QString::fromLatin1(c.stored).section(u'|', 0, 0));
        EXPECT_EQ(bill.openLines(n).parts.fixed(2), QString::fromLatin1(c.total));
    }
}

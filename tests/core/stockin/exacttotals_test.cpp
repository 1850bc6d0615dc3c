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

// 结款 of a stock-in return: the stock row found by the return's match key, the refund record,
// netting against the stock-in bill, the tax split, all in one transaction that runs once.
#include "returnfixture.h"

#include "text/amountinwords.h"
#include "text/formats.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

using namespace kv;
using namespace kv::stockin;

namespace {

// OtherLocationFirst goes in through the fixture's callback, so that its row gets a lower id than
// the bill's own row; the other states are made after the bill is posted and before the return is
// entered. With None the stock stays at A100:10 and B200:4.
enum class Setup {
    None,
    SecondBillOtherPrice,   // the same part came in again at 14.50 after the bill
    OtherLocationFirst,     // an older row of the part at the same price in another location
    StockGone,              // the part's stock row was deleted meanwhile
    StockSold,              // the part was sold down to 1 meanwhile
};

struct Case {
    const char* name;
    // One character per setting in the order given here, "1" for on: "10000" finds the stock row
    // by code, "01100" by name and model.
    const char* flags;  // ljdh ljmc cx cd kw
    // With "0" a part keeps one row across prices, so a second bill of 10 brings A100 to 20; with
    // "1" the same bill adds a second row of 10.
    const char* jjrk;
    Setup setup;
    char line;          // 'A' or 'B'
    const char* qty;
    const char* price;
    const char* fkfs;
    // Left empty, the line gets no tax split and its three tax columns read as "@@".
    const char* fplx;
    SettleChoice choice;
    // expected
    const char* stock;      // code:quantity of every stock row, in id order
    const char* head;       // kv_ytje@kv_bcfk@kv_ssje@kv_sqje of the return
    // 1 where money is paid back at posting, 0 for 挂帐; r.refundRecorded must agree with it.
    int refundRecords;
    const char* bill;       // vm_sqje@kv_thje@kv_ysje_true of the stock-in bill
    const char* tax;        // bhsj_px@se_px@bhse_px of the line ("@@" without a rate)
    // One note when no stock row was found, one when the row went below zero. Neither keeps the
    // return from being posted.
    int notes;
};

}  // namespace

// The bill is 10 × 12.5 + 4 × 150 = 725, all of it owed. Returning one B200 on account and
// settling together lowers the debt to 575.00; paid in cash, the debt stays at 725.00, though
// 150.00 is still recorded as returned. In the VAT case 113 / 1.13 = 100 is the net price, so 3 ×
// 113 = 339 splits into 300 net and 39 tax.
TEST(ReturnPosting, TableOfCases) {
    const auto alone = SettleChoice::Alone;
    const auto together = SettleChoice::Together;
    // The stock figures of the second-bill cases: in one shared row 10 + 10 - 3 = 17; with a row
    // per price the one at 12.50 goes from 10 to 7 and the one at 14.50 keeps its 10. In the
    // location case the older row goes from 5 to 3 and the bill's own row keeps 10.
    const Case cases[] = {
        {"cash, settled alone: refund record, stock down by the code key", "10000", "1", Setup::None, 'A', "2", "12.5", "现金", "",
         alone, "A100:8 B200:4", "25.00@25.00@25.00@0.00", 1, "725@0@725", "@@", 0},
        {"on account, settled alone: the return stays owed", "10000", "1", Setup::None, 'A', "2", "12.5", "挂帐", "", alone,
         "A100:8 B200:4", "25.00@0.00@0.00@25.00", 0, "725@0@725", "@@", 0},
        {"on account, settled together: netted against the bill", "10000", "1", Setup::None, 'B', "1", "150", "挂帐", "", together,
         "A100:10 B200:3", "150.00@0.00@150.00@0", 0, "575.00@150.00@575.00", "@@", 0},
        {"cash, settled together: refunded now, nothing to net", "10000", "1", Setup::None, 'B', "1", "150", "现金", "", together,
         "A100:10 B200:3", "150.00@150.00@150.00@0", 1, "725.00@150.00@725.00", "@@", 0},
        {"VAT invoice: the lines get their tax split", "11000", "1", Setup::None, 'A', "3", "113", "转帐", "增值税发票", alone,
         "A100:7 B200:4", "339.00@339.00@339.00@0.00", 1, "725@0@725", "100.0000@39.0000@300.0000", 0},
        {"mean price moved on: the part's row is lowered", "10000", "0", Setup::SecondBillOtherPrice, 'A', "3", "12.5", "挂帐", "",
         alone, "A100:17 B200:4", "37.50@0.00@0.00@37.50", 0, "725@0@725", "@@", 0},
        {"one row per price: the line's own batch is lowered", "10000", "1", Setup::SecondBillOtherPrice, 'A', "3", "12.5", "挂帐", "",
         alone, "A100:7 B200:4 A100:10", "37.50@0.00@0.00@37.50", 0, "725@0@725", "@@", 0},
        {"storage location never counts: the first row of the part", "10001", "1", Setup::OtherLocationFirst, 'A', "2", "12.5", "挂帐",
         "", alone, "A100:3 A100:10 B200:4", "25.00@0.00@0.00@25.00", 0, "725@0@725", "@@", 0},
        {"name and model key", "01100", "2", Setup::None, 'B', "4", "150", "挂帐", "", alone, "A100:10 B200:0", "600.00@0.00@0.00@600.00", 0,
         "725@0@725", "@@", 0},
        {"no stock row: posted, and said so", "10000", "1", Setup::StockGone, 'B', "1", "150", "挂帐", "", alone, "A100:10",
         "150.00@0.00@0.00@150.00", 0, "725@0@725", "@@", 1},
        {"sold meanwhile: stock goes below zero, and said so", "10000", "1", Setup::StockSold, 'A', "2", "12.5", "挂帐", "", alone,
         "A100:-1 B200:4", "25.00@0.00@0.00@25.00", 0, "725@0@725", "@@", 1},
    };
    // Each case builds a new shop, so row ids, bill amounts and stock start out the same and no
    // case depends on the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString flags = QString::fromLatin1(c.flags);
        auto flag = [&](int i) { return QString(flags[i]); };
        const Params settings{{QStringLiteral("ljdh"), flag(0)}, {QStringLiteral("ljmc"), flag(1)}, {QStringLiteral("cx"), flag(2)},
                              {QStringLiteral("cd"), flag(3)},   {QStringLiteral("kw"), flag(4)},   {QStringLiteral("jjrk"), QString::fromLatin1(c.jjrk)}};
        // The extra row has to exist before the bill is posted: the case is about the first row in
        // id order, and a row added later would come after the bill's own.
        test::ReturnShop shop(settings, [&](Database& db) {
            if (c.setup == Setup::OtherLocationFirst)
                test::stockRow(db, {{QStringLiteral("ljdh"), QStringLiteral("A100")}, {QStringLiteral("ljmc"), QStringLiteral("机油滤清器")},
                                    {QStringLiteral("kw"), QStringLiteral("二号库")}, {QStringLiteral("kcsl"), QStringLiteral("5")},
                                    {QStringLiteral("ckjj"), QStringLiteral("12.50")}});
        });
        Database& db = shop.db();
        if (c.setup == Setup::SecondBillOtherPrice)
            shop.postBill({test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("10"), QStringLiteral("14.5"),
                                      QStringLiteral("18"), QStringLiteral("一号库"))});
        if (c.setup == Setup::StockGone) db.exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE ljdh = 'B200'"));
        if (c.setup == Setup::StockSold) db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '1' WHERE ljdh = 'A100'"));

        const QString n = shop.newReturn();
        StockInReturnRules rules = shop.rules();
        rules.addLine(n, c.line == 'A' ? shop.lineA : shop.lineB, QString::fromLatin1(c.qty), QString::fromLatin1(c.price));
        // Read after the line is entered, because paidFor derives the payment from it: the whole
        // refund for 现金 and 转帐, nothing for 挂帐. Two pieces at 12.5 give 25.00 or 0.00.
        const Money refund = rules.totals(n).refund;
        const QString fkfs = QString::fromUtf8(c.fkfs);
        const Money paid = paidFor(fkfs, refund);
        const ReturnPostResult r = ReturnPosting(shop.f.session()).post(n, test::returnHeader(fkfs, paid, QString::fromUtf8(c.fplx)), c.choice);

        EXPECT_EQ(r.lines, 1);
        EXPECT_EQ(r.vm_dh, shop.bill);
        EXPECT_EQ(shop.stock(), QString::fromLatin1(c.stock));
        const Params nth{{QStringLiteral(":n"), n}};
        // In SQL, || yields NULL as soon as one operand is NULL, so a column the posting failed to
        // fill spoils the whole text and cannot slip through.
        EXPECT_EQ(shop.text(QStringLiteral("SELECT kv_ytje || '@' || kv_bcfk || '@' || kv_ssje || '@' || kv_sqje FROM vm64_rkgl_khzl_th "
                                           "WHERE vm_dh_th = :n"),
                            nth),
                  QString::fromLatin1(c.head));
        // r.owed is what the payment leaves open, before netting. In this table the bill owes more
        // than the return, so settling together takes all of it and the header keeps 0.00; settled
        // alone, the header keeps r.owed.
        EXPECT_EQ(shop.text(QStringLiteral("SELECT kd || vm_dh || vm_fkfs || kv_sqje_px FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :n"), nth),
                  QStringLiteral("1") + shop.bill + fkfs + fmt::px(r.owed - (r.settledTogether ? r.owed : Money())));
        EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yfkjl_th WHERE vm_dh_th = :n"), nth), c.refundRecords);
        EXPECT_EQ(r.refundRecorded, c.refundRecords == 1);
        // COALESCE lets a bill without any returned amount read as 0, which is what the cases
        // settled alone expect.
        EXPECT_EQ(shop.text(QStringLiteral("SELECT vm_sqje || '@' || COALESCE(kv_thje, '0') || '@' || kv_ysje_true FROM vm64_rkgl_danju "
                                           "WHERE vm_dh = :b"),
                            {{QStringLiteral(":b"), shop.bill}}),
                  QString::fromLatin1(c.bill));
        EXPECT_EQ(shop.text(QStringLiteral("SELECT COALESCE(bhsj_px, '') || '@' || COALESCE(se_px, '') || '@' || COALESCE(bhse_px, '') "
                                           "FROM vm64_rkgl_rkd_kd_th WHERE vm_dh_th = :n"),
                            nth),
                  QString::fromLatin1(c.tax));
        EXPECT_EQ(int(r.stockNotes.size()), c.notes) << r.stockNotes.join(u'|').toStdString();
        // The stock-in line and bill are marked returned; the quantities moved at entry stay.
        EXPECT_EQ(shop.text(QStringLiteral("SELECT kv_sfth FROM vm64_rkgl_rkd_kd WHERE id = :id"),
                            {{QStringLiteral(":id"), c.line == 'A' ? shop.lineA : shop.lineB}}),
                  QStringLiteral("1"));
        EXPECT_EQ(shop.text(QStringLiteral("SELECT kv_sfth FROM vm64_rkgl_danju WHERE vm_dh = :b"), {{QStringLiteral(":b"), shop.bill}}),
                  QStringLiteral("1"));
        // Entering the line already moved sl_th, so posting must leave it alone; counting the
        // quantity again would show 4 where 2 was returned.
        EXPECT_EQ(shop.text(QStringLiteral("SELECT sl_th FROM vm64_rkgl_rkd_kd WHERE id = :id"),
                            {{QStringLiteral(":id"), c.line == 'A' ? shop.lineA : shop.lineB}}),
                  QString::fromLatin1(c.qty));
    }
}

// A return of a line bought at a price of more decimals than its twin (1.2375, as a transferred
// order line keeps it) lowers the batch kept at that whole price, not the one at 1.24 before it;
// a batch the stock keeps at that price to the fen (as postings of old left it) comes next, before
// any other row of the part. The batch's value follows at its whole price.
TEST(ReturnPosting, ALineOfALongerPriceLowersTheBatchOfItsWholePrice) {
    // Rows are matched by code, with one row per price. The shop ends up with A100 at 12.50, B200,
    // A100 at 1.24 and A100 at 1.2375, so the wanted batch is the last of three that share the
    // code.
    test::ReturnShop shop({{QStringLiteral("ljdh"), QStringLiteral("1")}, {QStringLiteral("ljmc"), QStringLiteral("0")},
                           {QStringLiteral("cx"), QStringLiteral("0")}, {QStringLiteral("cd"), QStringLiteral("0")},
                           {QStringLiteral("kw"), QStringLiteral("0")}, {QStringLiteral("jjrk"), QStringLiteral("1")}});
    Database& db = shop.db();
    shop.postBill({test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("10"), QStringLiteral("1.24"))});
    const QString rk = reserveDocNumber(shop.f.session(), DocKind::RK);
    StockInBillRules(shop.f.session()).addLine(rk, test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("100"),
                                                              QStringLiteral("1.24")));
    // The price is changed on the entered line before the bill is posted, so that the posting
    // builds the batch from 1.2375. The line's amounts have to follow: 100 × 1.2375 = 123.75.
    db.exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET ckjj = '1.2375', jh_zje = '123.75', jh_zje_px = '123.75' WHERE vm_dh = :dh"),
            {{QStringLiteral(":dh"), rk}});
    stock::StockPosting(shop.f.session()).post(rk, test::header(QStringLiteral("宏达汽配"), QStringLiteral("挂帐")));
    ASSERT_EQ(shop.stock(), QStringLiteral("A100:10 B200:4 A100:10 A100:100"));
    const qint64 line = shop.lineOf(rk, QStringLiteral("A100"));
    // Enters and posts a new return of the same stock-in line on every call, at the price the
    // rules propose for that line instead of a figure typed here.
    auto giveBack = [&](const char* qty) {
        const QString n = shop.newReturn();
        StockInReturnRules rules = shop.rules();
        rules.addLine(n, line, QString::fromLatin1(qty), rules.proposal(line)->thdj);
        ReturnPosting(shop.f.session()).post(n, test::returnHeader(QStringLiteral("挂帐")), SettleChoice::Alone);
    };
    giveBack("5");
    EXPECT_EQ(shop.stock(), QStringLiteral("A100:10 B200:4 A100:10 A100:95"));
    // 95 × 1.2375 = 117.5625, kept as 117.56; reckoned at 1.24 it would be 117.80. The quantity 95
    // picks out the row, as no other row holds it.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT ckjj || '|' || jh_zje || '|' || jh_zje_px FROM vm64_xsgl_xsd WHERE kcsl = '95'")),
              QStringLiteral("1.2375|117.56|117.56"));
    // No batch at 1.2375 (an older posting kept it as 1.24): the first batch at 1.24, before the
    // part's first row (at 12.50).
    db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET ckjj = '1.24' WHERE kcsl = '95'"));
    // Two batches now stand at 1.24, one of 10 and one of 95. The lower id wins, so 10 becomes 5,
    // while the row at 12.50, which comes before both, is passed over because its price differs.
    giveBack("5");
    EXPECT_EQ(shop.stock(), QStringLiteral("A100:10 B200:4 A100:5 A100:95"));
}

// 2 × 12.5 + 149.99 = 174.99 is due, 100 is paid and 74.99 stays owed. Both the refund record and
// the return's header have to carry that remainder.
TEST(ReturnPosting, TheRefundRecordCarriesTheReturn) {
    test::ReturnShop shop;
    const QString n = shop.newReturn();
    StockInReturnRules rules = shop.rules();
    rules.addLine(n, shop.lineA, QStringLiteral("2"), QStringLiteral("12.5"));
    rules.addLine(n, shop.lineB, QStringLiteral("1"), QStringLiteral("149.99"));
    // Part paid now: 100 of 174.99.
    const ReturnPostResult r =
        ReturnPosting(shop.f.session()).post(n, test::returnHeader(QStringLiteral("现金"), Money::fromInt(100)), SettleChoice::Alone);
    EXPECT_EQ(r.refund, *Money::parse(QStringLiteral("174.99")));
    // No WHERE is needed: the shop is new, so the table holds just the record of this return.
    const auto rec = shop.db().selectOne(QStringLiteral("SELECT * FROM vm64_cwgl_yfkjl_th"));
    ASSERT_TRUE(rec);
    const auto t = [&](const char* c) { return rec->text(QString::fromLatin1(c)); };
    EXPECT_EQ(t("vm_dh_th"), n);
    EXPECT_EQ(t("vm_dh"), shop.bill);
    // Each amount is kept twice, as plain text and, in the _px column, with two decimals. The paid
    // sum shows the difference: 100 beside 100.00.
    EXPECT_EQ(t("kv_ytje") + u'/' + t("kv_ytje_px"), QStringLiteral("174.99/174.99"));
    EXPECT_EQ(t("kv_ssje") + u'/' + t("kv_ssje_px"), QStringLiteral("100/100.00"));
    EXPECT_EQ(t("kv_sqje") + u'/' + t("kv_sqje_px"), QStringLiteral("74.99/74.99"));
    // The words spell out the whole refund of 174.99, not the 100 paid now.
    EXPECT_EQ(t("vm_rmb"), amountInWords(*Money::parse(QStringLiteral("174.99"))));
    EXPECT_EQ(t("wldw_ty"), QStringLiteral("@@HDQP"));
    EXPECT_EQ(t("lxr_ty"), QStringLiteral("@@WJL"));
    EXPECT_EQ(t("kv_zy") + t("vm_fkfs") + t("vm_ywy") + t("vm_name"), QStringLiteral("质量问题现金adminadmin"));
    // The refund record writes the hour without a leading zero, while the header checked below has
    // 09:05:07. Both forms are expected as they stand, so giving them one shared format would
    // break one of the two.
    EXPECT_EQ(t("vm_jsrq") + u' ' + t("vm_rq") + u' ' + t("vm_sj"), QStringLiteral("2026-12-14 2026-12-14 9:05:07"));
    const auto head = shop.db().selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :n"), {{QStringLiteral(":n"), n}});
    EXPECT_EQ(head->text(QStringLiteral("vm_time")), QStringLiteral("09:05:07"));
    EXPECT_EQ(head->text(QStringLiteral("vm_name")), QStringLiteral("admin"));
    EXPECT_EQ(head->text(QStringLiteral("wldw_ty")), QStringLiteral("@@HDQP"));
    EXPECT_EQ(head->text(QStringLiteral("kv_sqje_px")), QStringLiteral("74.99"));
    // The supplier is on file from the stock-in bill: nothing added.
    EXPECT_FALSE(r.supplierAdded);
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM kv_khgl_gysda")), 1);
}

// Netting takes the smaller of the two debts: the return owes 150, the bill 100, so 100 is netted.
// The bill falls to 0.00 and the return keeps 50.00. kv_thje still counts the full 150, whereas
// kv_ysje_true drops by the netted part alone, 725 - 100 = 625.
TEST(ReturnPosting, NettingNeverTakesMoreThanTheBillOwes) {
    test::ReturnShop shop;
    // The bill was mostly paid meanwhile: it owes 100 more.
    shop.db().exec(QStringLiteral("UPDATE vm64_rkgl_danju SET vm_sqje = '100', vm_sqje_px = '100.00'"));
    const QString n = shop.newReturn();
    shop.rules().addLine(n, shop.lineB, QStringLiteral("1"), QStringLiteral("150"));
    const ReturnPostResult r = ReturnPosting(shop.f.session()).post(n, test::returnHeader(QStringLiteral("挂帐")), SettleChoice::Together);
    EXPECT_TRUE(r.settledTogether);
    EXPECT_EQ(shop.text(QStringLiteral("SELECT vm_sqje || '@' || kv_thje || '@' || kv_ysje_true FROM vm64_rkgl_danju")),
              QStringLiteral("0.00@150.00@625.00"));
    // The rest stays owed on the return, for the return settlement.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kv_ssje || '@' || kv_sqje FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :n"), {{QStringLiteral(":n"), n}}),
              QStringLiteral("100.00@50.00"));
    // A bill that owes nothing any more is not touched: the return is settled alone.
    EXPECT_FALSE(shop.rules().billOwes(shop.bill));
    // Together is a request, not a guarantee. With nothing left on the bill the posting settles
    // alone and says so in settledTogether; the bill keeps its 150.00 of returns and the new 12.50
    // stays owed on the return.
    const QString n2 = shop.newReturn();
    shop.rules().addLine(n2, shop.lineA, QStringLiteral("1"), QStringLiteral("12.5"));
    const ReturnPostResult r2 = ReturnPosting(shop.f.session()).post(n2, test::returnHeader(QStringLiteral("挂帐")), SettleChoice::Together);
    EXPECT_FALSE(r2.settledTogether);
    EXPECT_EQ(shop.text(QStringLiteral("SELECT vm_sqje || '@' || kv_thje FROM vm64_rkgl_danju")), QStringLiteral("0.00@150.00"));
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kv_sqje FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :n"), {{QStringLiteral(":n"), n2}}),
              QStringLiteral("12.50"));
}

// Lines that add up to half a fen (0.5 x 13.75 = 6.875 and 110.58): 应退金额 is 117.46 as the
// window shows it, and a return paid in full owes nothing, in the header, the refund record and the
// stock-in bill it is netted against.
TEST(ReturnPosting, PaidInFullOwesNothingWhenTheLinesEndInHalfAFen) {
    const auto alone = SettleChoice::Alone;
    const auto together = SettleChoice::Together;
    // On account and settled together, the bill falls by the rounded refund, 725 - 117.46 =
    // 607.54. Paid in cash and settled together, it stays at 725.00, because the payment leaves
    // nothing to net.
    struct Case {
        const char* fkfs;
        const char* paid;  // 本次付款 as the window fills it
        SettleChoice choice;
        const char* head;    // kv_ytje@kv_bcfk@kv_ssje@kv_sqje of the return
        const char* record;  // kv_ytje@kv_ssje@kv_sqje of the refund record ("" none)
        const char* bill;    // vm_sqje@kv_thje@kv_ysje_true of the stock-in bill
    } cases[] = {
        {"现金", "117.46", alone, "117.46@117.46@117.46@0.00", "117.46@117.46@0", "725@0@725"},
        {"现金", "117.46", together, "117.46@117.46@117.46@0", "117.46@117.46@0", "725.00@117.46@725.00"},
        // Paid by the caller to the fourth decimal: taken to the fen as the box holds it.
        {"转帐", "117.455", alone, "117.46@117.46@117.46@0.00", "117.46@117.46@0", "725@0@725"},
        {"挂帐", "0", together, "117.46@0.00@117.46@0", "", "607.54@117.46@607.54"},
        {"挂帐", "0", alone, "117.46@0.00@0.00@117.46", "", "725@0@725"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fkfs) + (c.choice == together ? " together" : " alone"));
        test::ReturnShop shop;
        const QString n = shop.newReturn();
        StockInReturnRules rules = shop.rules();
        rules.addLine(n, shop.lineA, QStringLiteral("0.5"), QStringLiteral("13.75"));
        rules.addLine(n, shop.lineB, QStringLiteral("1"), QStringLiteral("110.58"));
        // The totals keep the exact sum, 6.875 + 110.58 = 117.455, and the posting rounds it to
        // 117.46 before it works out what is owed. Setting a payment of 117.46 against the
        // unrounded sum would leave a difference of 0.005.
        EXPECT_EQ(rules.totals(n).refund.text(), QStringLiteral("117.455"));
        const ReturnPostResult r = ReturnPosting(shop.f.session())
                                       .post(n, test::returnHeader(QString::fromUtf8(c.fkfs), *Money::parse(QString::fromLatin1(c.paid))), c.choice);
        EXPECT_EQ(r.refund.text(), QStringLiteral("117.46"));
        const Params nth{{QStringLiteral(":n"), n}};
        EXPECT_EQ(shop.text(QStringLiteral("SELECT kv_ytje || '@' || kv_bcfk || '@' || kv_ssje || '@' || kv_sqje FROM vm64_rkgl_khzl_th "
                                           "WHERE vm_dh_th = :n"),
                            nth),
                  QString::fromLatin1(c.head));
        // The conditional binds more loosely than ||, so 0.00 is expected if there is a refund
        // record or the return was netted. That leaves 挂帐 settled alone as the one case that still
        // owes 117.46.
        EXPECT_EQ(shop.text(QStringLiteral("SELECT kv_sqje_px FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :n"), nth),
                  *c.record || c.choice == together ? QStringLiteral("0.00") : QStringLiteral("117.46"));
        // For 挂帐 there is no record to find, and the expected text is then empty.
        EXPECT_EQ(shop.text(QStringLiteral("SELECT kv_ytje || '@' || kv_ssje || '@' || kv_sqje FROM vm64_cwgl_yfkjl_th WHERE vm_dh_th = :n"), nth),
                  QString::fromLatin1(c.record));
        if (*c.record) {
            EXPECT_EQ(shop.text(QStringLiteral("SELECT kv_sqje_px FROM vm64_cwgl_yfkjl_th WHERE vm_dh_th = :n"), nth), QStringLiteral("0.00"));
        }
        EXPECT_EQ(shop.text(QStringLiteral("SELECT vm_sqje || '@' || COALESCE(kv_thje, '0') || '@' || kv_ysje_true FROM vm64_rkgl_danju "
                                           "WHERE vm_dh = :b"),
                            {{QStringLiteral(":b"), shop.bill}}),
                  QString::fromLatin1(c.bill));
    }
}

// The second call has to fail before it moves anything: the stock stays at 10 - 2 = 8 with one
// refund record, where a posting that ran twice would leave 6 and two records.
TEST(ReturnPosting, AReturnIsPostedOnce) {
    test::ReturnShop shop;
    const QString n = shop.newReturn();
    shop.rules().addLine(n, shop.lineA, QStringLiteral("2"), QStringLiteral("12.5"));
    ReturnPosting posting(shop.f.session());
    const auto h = test::returnHeader(QStringLiteral("现金"), Money::fromInt(25));
    posting.post(n, h, SettleChoice::Alone);
    EXPECT_EQ(test::failure([&] { posting.post(n, h, SettleChoice::Alone); }), QStringLiteral("退货单【%1】已经结款，不能重复结款！").arg(n));
    EXPECT_EQ(shop.stock(), QStringLiteral("A100:8 B200:4"));
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yfkjl_th")), 1);
    // A posted return's lines are fixed: no entry, edit or delete moves anything any more.
    const qint64 line = shop.rules().lineFor(n, shop.lineA);
    EXPECT_EQ(test::failure([&] { shop.rules().addLine(n, shop.lineB, QStringLiteral("1"), QStringLiteral("150")); }),
              QStringLiteral("退货单【%1】已经结款，不能再修改！").arg(n));
    EXPECT_EQ(test::failure([&] { shop.rules().updateLine(line, QStringLiteral("1"), QStringLiteral("12.5")); }),
              QStringLiteral("退货单【%1】已经结款，不能再修改！").arg(n));
    EXPECT_EQ(test::failure([&] { shop.rules().deleteLine(n, line); }), QStringLiteral("退货单【%1】已经结款，不能再修改！").arg(n));
    EXPECT_EQ(test::failure([&] { shop.rules().dropLines(n); }), QStringLiteral("退货单【%1】已经结款，不能再修改！").arg(n));
    shop.rules().discard(n);  // closing a window on a posted number deletes nothing
    // Unlike the edits above, discard and abandon raise no error on a posted return; abandon
    // answers false. The line still reads 2 returned and 8 left of its 10.
    EXPECT_FALSE(shop.rules().abandon(n));
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("2/8"));
    EXPECT_EQ(shop.rules().state(n), QStringLiteral("1"));
}

// None of these refusals may leave a trace, so the test ends by checking that the return is still
// in state 0 and the stock unchanged.
TEST(ReturnPosting, RefusesWhatCannotBePosted) {
    test::ReturnShop shop;
    ReturnPosting posting(shop.f.session());
    const QString n = shop.newReturn();
    auto h = test::returnHeader();
    EXPECT_EQ(test::failure([&] { posting.post(n, h, SettleChoice::Alone); }), QStringLiteral("退货单【%1】没有退货的配件！").arg(n));
    EXPECT_EQ(test::failure([&] { posting.post(QStringLiteral("RKTH20261214-9999"), h, SettleChoice::Alone); }),
              QStringLiteral("退货单【RKTH20261214-9999】已不存在，不能结款！"));
    // The header checks, in their order, with the field to focus.
    struct Check {
        // Empties one field of the header. A plain function pointer is enough, because the lambdas
        // in the table capture nothing.
        void (*blank)(ReturnHeader&);
        const char* message;
        const char* field;
    };
    const Check checks[] = {
        {[](ReturnHeader& x) { x.wldw = QStringLiteral("  "); }, "【供应商名称】不能为空！", "wldw"},
        {[](ReturnHeader& x) { x.fkfs.clear(); }, "【付款方式】不能为空！", "vm_fkfs"},
        {[](ReturnHeader& x) { x.vm_rq.clear(); }, "【退货日期】不能为空！", "vm_rq"},
    };
    // From here on the return has a line, so the refusal of an empty return cannot stand in for a
    // header check. All three fields are then blanked at once, which makes the order of the checks
    // visible: each round must name the first field that is still blank.
    shop.rules().addLine(n, shop.lineA, QStringLiteral("1"), QStringLiteral("12.5"));
    ReturnHeader all = h;
    for (const Check& c : checks) c.blank(all);
    for (const Check& c : checks) {
        try {
            posting.post(n, all, SettleChoice::Alone);
            // Reached when post throws nothing; without this a check that had gone missing would
            // pass unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.field(), QString::fromLatin1(c.field));
        }
        // Filled again, the next check speaks.
        if (QString::fromLatin1(c.field) == QStringLiteral("wldw")) all.wldw = h.wldw;
        // The date is last in the table and is not filled in again, so the header is incomplete in
        // every round and the return stays unposted.
        if (QString::fromLatin1(c.field) == QStringLiteral("vm_fkfs")) all.fkfs = h.fkfs;
    }
    EXPECT_EQ(shop.rules().state(n), QStringLiteral("0"));
    EXPECT_EQ(shop.stock(), QStringLiteral("A100:10 B200:4"));
}

// The header combines a payment, a VAT invoice, a supplier not yet on file and settling together,
// so that a single failure shows whether each kind of write is undone.
TEST(ReturnPosting, AFailureInTheMiddleLeavesNothingPosted) {
    test::ReturnShop shop;
    Database& db = shop.db();
    const QString n = shop.newReturn();
    StockInReturnRules rules = shop.rules();
    rules.addLine(n, shop.lineA, QStringLiteral("2"), QStringLiteral("12.5"));
    rules.addLine(n, shop.lineB, QStringLiteral("1"), QStringLiteral("150"));
    // The database refuses the second line's returned mark, after the first line lowered its
    // stock, the header was written and the tax split made.
    test::failWrites(db, QStringLiteral("kv_test_fail"), QStringLiteral("BEFORE UPDATE OF kv_sfth ON vm64_rkgl_rkd_kd"), QStringLiteral("returned mark refused"), QStringLiteral("OLD.ljdh = 'B200'"));
    const auto h = test::returnHeader(QStringLiteral("现金"), *Money::parse(QStringLiteral("175")), QStringLiteral("增值税发票"),
                                      QStringLiteral("新供应商"));
    const QString message = test::failure([&] { ReturnPosting(shop.f.session()).post(n, h, SettleChoice::Together); });
    EXPECT_TRUE(message.contains(QStringLiteral("returned mark refused"))) << message.toStdString();
    // The failed posting must have closed its own transaction. Were it still open, the checks
    // below would read unfinished writes on the same connection.
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(shop.stock(), QStringLiteral("A100:10 B200:4"));
    // kd is 0 again, and the two dashes stand for a supplier and a refund amount that are NULL, as
    // before the posting.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kd || COALESCE(wldw, '-') || COALESCE(kv_ytje, '-') FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :n"),
                        {{QStringLiteral(":n"), n}}),
              QStringLiteral("0--"));
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd_th WHERE se_px IS NOT NULL")), 0);
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE kv_sfth = '1'")), 0);
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE kv_sfth = '1'")), 0);
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yfkjl_th")), 0);
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM kv_khgl_gysda WHERE khmc = '新供应商'")), 0);
    // The entry moves stay as they were entered.
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("2/8"));

    // Once the cause is gone the same return posts completely, once.
    test::dropTrigger(db, QStringLiteral("kv_test_fail"));
    const ReturnPostResult r = ReturnPosting(shop.f.session()).post(n, h, SettleChoice::Together);
    EXPECT_EQ(r.lines, 2);
    // The rollback took the new supplier out as well, so the repeated posting adds it and reports
    // it.
    EXPECT_TRUE(r.supplierAdded);
    EXPECT_EQ(shop.stock(), QStringLiteral("A100:8 B200:3"));
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yfkjl_th")), 1);
    // The tax within each line's amount at 13%: 25 × 13 / 113 = 2.8761 and 150 × 13 / 113 =
    // 17.2566, together 20.1327.
    EXPECT_EQ(fmt::tax(r.se_hj), QStringLiteral("20.1327"));
    EXPECT_EQ(test::failure([&] { ReturnPosting(shop.f.session()).post(n, h, SettleChoice::Together); }),
              QStringLiteral("退货单【%1】已经结款，不能重复结款！").arg(n));
}

// Two programs post returns out of the same stock row at the same moment: every unit leaves.
TEST(ReturnPosting, TwoConnectionsReturningFromOneStockRowLoseNothing) {
    // If both connections read a quantity of 10 and each wrote back 9, one returned unit would be
    // lost. With eight returns of one piece, the row has to end at exactly 10 - 8 = 2.
    test::ReturnShop shop;
    const QString path = shop.f.temp().path();
    const int returns = 8;
    QStringList numbers;
    for (int i = 0; i < returns; ++i) {
        const QString n = shop.newReturn();
        shop.rules().addLine(n, shop.lineA, QStringLiteral("1"), QStringLiteral("12.5"));
        numbers << n;
    }
    // Entry alone has moved all eight pieces on the stock-in line, 8 returned and 2 left; the
    // stock row is lowered later, by the postings.
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("8/2"));
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    auto worker = [&](int first) {
        // first is captured by value because worker returns before the thread has run, and its
        // parameter is gone by then. The names captured by reference belong to the test, which
        // waits for both threads.
        return QThread::create([&, first] {
            try {
                // Each thread sets up a connection, clock and session of its own before the common
                // start, so that the time this takes does not keep the postings apart.
                auto db = test::openDatabase(path);
                FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
                Session s(*db, *db, clock);
                s.loginState().currentUser = QStringLiteral("admin");
                s.loginState().loginDate = QStringLiteral("20261214");
                s.reloadSettings();
                ++ready;
                test::waitForOthers(ready, 2);
                // Steps of two share out the numbers, 0, 2, 4, 6 to one thread and 1, 3, 5, 7 to
                // the other. No return is posted twice; what the threads compete for is the stock
                // row and the bill.
                for (int i = first; i < returns; i += 2)
                    ReturnPosting(s).post(numbers[i], test::returnHeader(QStringLiteral("现金"), *Money::parse(QStringLiteral("12.5"))),
                                          SettleChoice::Together);
            } catch (const std::exception& e) {
                // An exception must not leave the thread's function, so it is counted and reported
                // here.
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    };
    // QThread::create returns a thread that is not yet running and belongs to the caller. Both are
    // waited for before the checks, which read what they wrote, and before the pointers delete
    // them, since a QThread must not be destroyed while it runs.
    std::unique_ptr<QThread> a(worker(0)), b(worker(1));
    a->start();
    b->start();
    a->wait();
    b->wait();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(shop.stock(), QStringLiteral("A100:2 B200:4"));
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_khzl_th WHERE kd = '1'")), returns);
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yfkjl_th")), returns);
    // Each return netted its share against the bill: 8 × 12.5 returned.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kv_thje FROM vm64_rkgl_danju")), QStringLiteral("100.00"));
}

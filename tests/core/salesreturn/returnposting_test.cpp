// Posting of a sales return: header, set-off against the sales bill, stock back, urgent parts,
// refund record and customer file, all in one transaction.
#include "salesreturnfixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace kv;
using namespace kv::test;
using kv::sales::ReturnSettle;

namespace {

// A bill of 5 x A100 at 20 = 100, settled on account: it still owes 100. Its stock row is at 0.
struct Posting : ::testing::Test {
    // GoogleTest builds a new fixture object for each TEST_F, so each test has its own shop member
    // and no bill or return is handed on through the fixture.
    ReturnShop s;
    QString bill;
    // Row id of the bill's first line, not its position on the bill. It stays 0 until SetUp has
    // settled the bill, and the returns are drawn from it.
    qint64 line = 0;

    // Runs before each test body. The bill must be settled first, because its number is what
    // lineOf needs to find the line.
    void SetUp() override {
        bill = s.settledBill({{s.a100, "5", "20"}}, QStringLiteral("挂帐"));
        line = s.lineOf(bill, 1);
    }
    // A return of 3 at 10 (30) from the bill's line.
    QString returnOf30() {
        // The return is only opened and filled here, not posted: each test picks its own header
        // and way of settling. Two calls give two separate returns drawn from the same sales line.
        const QString n = s.newReturn();
        s.returns().addLine(n, line, QStringLiteral("3"), QStringLiteral("10"));
        return n;
    }
    // Counts the whole refund table rather than the rows of one return, so an expected 0 also
    // shows that settling the sales bills wrote nothing there.
    int refunds() { return s.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl_th")); }
};

// Nothing is paid out, so the whole 30 is set off: the bill goes from owing 100 to owing 70 and
// the return itself owes nothing. The bill's cost, its profit, the sales line and the stock have
// to follow in the same posting.
TEST_F(Posting, OnAccountSettledTogetherLowersWhatTheBillOwes) {
    // The starting point of all the figures below, so a different value ends the test at once. It
    // is compared as text: the settled bill holds "100", while a posting that settles with the
    // bill writes the amount back with two decimals.
    ASSERT_EQ(s.header(bill, QStringLiteral("kv_sqje")), QStringLiteral("100"));
    // Profit and cost are read before posting because the posting overwrites both. The checks
    // further down are differences from these two values.
    const Money profitBefore = Money::parse(s.header(bill, QStringLiteral("kv_pjlr"))).value();
    const Money costBefore = Money::parse(s.header(bill, QStringLiteral("kv_cbj"))).value();
    const QString n = returnOf30();
    // No paid amount is given, and Together asks for the refund to be taken off the bill. The
    // result then names the bill it was settled with and the amount set off.
    const auto r = s.post(n, returnHeader(bill, QStringLiteral("挂帐")), ReturnSettle::Together);
    EXPECT_EQ(r.settledWith, bill);
    EXPECT_EQ(r.setOff, Money::fromInt(30));
    // Goods came back but no money went out, so there is no refund to record.
    EXPECT_FALSE(r.refundRecorded);

    // 100 - 30 = 70. The amount owed is held in several columns of the bill which must move
    // together; the text comparison also pins the two decimals.
    EXPECT_EQ(s.header(bill, QStringLiteral("kv_sqje")), QStringLiteral("70.00"));
    EXPECT_EQ(s.header(bill, QStringLiteral("kv_sqje_px")), QStringLiteral("70.00"));
    EXPECT_EQ(s.header(bill, QStringLiteral("kv_ysje_true")), QStringLiteral("70.00"));
    // The bill also carries the value of what came back, here the full 30 of the return.
    EXPECT_EQ(s.header(bill, QStringLiteral("kv_thje")), QStringLiteral("30.00"));
    // Cost 3 x 12.50 = 37.50 leaves the bill; its profit falls by 30 - 37.50.
    EXPECT_EQ(Money::parse(s.header(bill, QStringLiteral("kv_cbj"))).value(), costBefore - Money::parse(QStringLiteral("37.5")).value());
    // Taking 30 of sales and 37.50 of cost off the bill raises its profit by 7.50, because the
    // goods were taken back for less than they cost.
    EXPECT_EQ(Money::parse(s.header(bill, QStringLiteral("kv_pjlr"))).value(), profitBefore + Money::parse(QStringLiteral("7.5")).value());
    EXPECT_EQ(s.header(bill, QStringLiteral("kv_sfth")), QStringLiteral("1"));

    // Expected columns of the posted return. A nullptr stands for the bill's number, which is
    // known only at run time. kv_ssje is 30.00 although kv_bcfk is 0.00: the set-off counts as
    // settled just like money paid, which leaves kv_sqje at 0.
    const std::pair<const char*, const char*> header[] = {
        {"kd", "1"},           {"vm_dh", nullptr},      {"wldw", "张记修理厂"}, {"wldw_ty", "@@ZJXLC"}, {"lxr", "张师傅"},
        {"vm_rq", "2026-12-14"}, {"vm_fkfs", "挂帐"},     {"vm_zy", "质量问题"},   {"kv_ytje", "30.00"},  {"kv_ytje_px", "30.00"},
        {"kv_bcfk", "0.00"},   {"kv_ssje", "30.00"},    {"kv_sqje", "0"},        {"kv_sqje_px", "0.00"}, {"kv_cbj", "37.50"},
        {"vm_name", "admin"},  {"vm_time", "09:05:07"}};
    // EXPECT rather than ASSERT, with the column name in the message, so one run reports every
    // column that differs.
    for (const auto& [column, value] : header)
        EXPECT_EQ(s.returnHeader(n, QString::fromLatin1(column)), value ? QString::fromUtf8(value) : bill) << column;

    // The goods are back in stock; the sales line is marked and its profit lowered.
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("3"));
    // The mark goes on the single sales line as well as on the bill's header, which was checked
    // above.
    EXPECT_EQ(s.line(line, QStringLiteral("kv_sfth")), QStringLiteral("1"));
    EXPECT_EQ(s.line(line, QStringLiteral("kv_pjlr")), QStringLiteral("45.00"));  // 37.50 + 7.50
    EXPECT_EQ(s.line(line, QStringLiteral("kv_pjlr_px")), QStringLiteral("45.00"));
    EXPECT_EQ(refunds(), 0);
}

// The refund of 30 is paid in cash at posting, so nothing is left to set off even though Together
// is asked for. The bill goes on owing 100, and the money paid out goes into the refund table.
TEST_F(Posting, PaidOutAtPostingLeavesTheBillAndRecordsTheRefund) {
    const QString n = returnOf30();
    const auto r = s.post(n, returnHeader(bill, QStringLiteral("现金"), Money::fromInt(30)), ReturnSettle::Together);
    // Settled alone and paid in full: nothing owed, in the "0.00" form.
    const QString alone = returnOf30();
    // The result is not needed: this second return is there for its stored form and for the second
    // refund row counted below.
    s.post(alone, returnHeader(bill, QStringLiteral("现金"), Money::fromInt(30)), ReturnSettle::Alone);
    EXPECT_EQ(s.returnHeader(alone, QStringLiteral("kv_sqje")), QStringLiteral("0.00"));
    // Set-off covers only the part of the refund not yet paid: 30 - 30 = 0.
    EXPECT_EQ(r.setOff, Money());
    // Compared as an amount, not as text, since settling together may rewrite an unchanged 100 as
    // "100.00".
    EXPECT_EQ(Money::parse(s.header(bill, QStringLiteral("kv_sqje"))).value(), Money::fromInt(100));
    // Settled together the return stores a plain "0", where the return settled alone stores
    // "0.00". The two forms are deliberate expectations, so a change to the formatting of either
    // path shows up here.
    EXPECT_EQ(s.returnHeader(n, QStringLiteral("kv_sqje")), QStringLiteral("0"));
    EXPECT_EQ(s.returnHeader(n, QStringLiteral("kv_ssje")), QStringLiteral("30.00"));
    // One row for each of the two returns. It is an ASSERT because the row read next is
    // dereferenced without a check of its own.
    ASSERT_EQ(refunds(), 2);
    // The lowest id is the record of the return posted first, so the rows below are compared with
    // that return and not with the one settled alone.
    const auto row = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_cwgl_yskjl_th ORDER BY id LIMIT 1"));
    // Here nullptr stands for the return's own number. The record writes some values differently
    // from the return's header: the hour has no leading zero ("9:05:07" against "09:05:07"), and
    // kv_ytje is "30" while kv_ytje_px is "30.00". vm_rmb spells the paid amount out in words.
    const std::pair<const char*, const char*> expected[] = {
        {"vm_dh_th", nullptr}, {"vm_jsrq", "2026-12-14"}, {"wldw_ty", "@@ZJXLC"}, {"lxr_ty", "@@ZSF"}, {"kv_zy", "质量问题"},
        {"kv_ytje", "30"},     {"kv_ytje_px", "30.00"},   {"kv_ssje", "30"},      {"kv_sqje", "0"},     {"kv_sqje_px", "0.00"},
        {"vm_ywy", "admin"},   {"vm_rmb", "叁拾圆整"},    {"vm_sj", "9:05:07"},   {"vm_fkfs", "现金"}};
    for (const auto& [column, value] : expected)
        EXPECT_EQ(row->text(QString::fromLatin1(column)), value ? QString::fromUtf8(value) : n) << column;
}

// A line that ends in half a fen (0.5 x 13.75 = 6.875): 应退金额 is 6.88 as the window shows it,
// and a return paid in full owes nothing, in the header and the refund record; on account, the
// bill it is set off against owes 6.88 less.
TEST_F(Posting, PaidInFullOwesNothingWhenTheLineEndsInHalfAFen) {
    // One way of settling the same return of 6.875. The expected figures are joined with @ so that
    // a whole record is compared in one go, including the number of decimals in each part.
    struct Case {
        const char* fkfs;
        const char* paid;  // 实付金额 as the window fills it
        ReturnSettle choice;
        const char* head;    // kv_ytje@kv_bcfk@kv_ssje@kv_sqje of the return
        const char* record;  // kv_ytje@kv_ssje@kv_sqje of the refund record ("" none)
        // Text again: "100" where the bill is left alone, "100.00" where settling together writes
        // it back unchanged, and 100 - 6.88 = 93.12 where the refund is set off.
        const char* billOwes;
    } cases[] = {
        {"现金", "6.88", ReturnSettle::Alone, "6.88@6.88@6.88@0.00", "6.88@6.88@0", "100"},
        {"现金", "6.88", ReturnSettle::Together, "6.88@6.88@6.88@0", "6.88@6.88@0", "100.00"},
        {"挂帐", "0", ReturnSettle::Together, "6.88@0.00@6.88@0", "", "93.12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fkfs) + (c.choice == ReturnSettle::Together ? " together" : " alone"));
        // A new shop for each case instead of the fixture's, so that the bill starts at 100 and
        // its line at 5 each time.
        ReturnShop shop;
        const QString b = shop.settledBill({{shop.a100, "5", "20"}}, QStringLiteral("挂帐"));
        const QString n = shop.newReturn();
        // 0.5 x 13.75 = 6.875, exactly between two fen. If the refund were rounded but the amount
        // owed were worked out from 6.875, a return paid in full with 6.88 would be left with a
        // difference.
        shop.returns().addLine(n, shop.lineOf(b, 1), QStringLiteral("0.5"), QStringLiteral("13.75"));
        const auto r = shop.post(n, returnHeader(b, QString::fromUtf8(c.fkfs), *Money::parse(QString::fromLatin1(c.paid))), c.choice);
        EXPECT_EQ(r.refund.text(), QStringLiteral("6.88"));
        // Comparing with a std::string compares the characters; two char pointers would only
        // compare addresses. The result's owed is the refund less the money paid, before any
        // set-off: on account it is 6.88, although the return's header ends at 0 once the bill has
        // taken it.
        EXPECT_EQ(r.owed.text(), c.paid == std::string("0") ? QStringLiteral("6.88") : QStringLiteral("0"));
        QStringList head;
        for (const char* column : {"kv_ytje", "kv_bcfk", "kv_ssje", "kv_sqje"}) head << shop.returnHeader(n, QString::fromLatin1(column));
        EXPECT_EQ(head.join(u'@'), QString::fromLatin1(c.head));
        // Looked up by the return's number. The on-account case pays nothing out and so has no
        // row, and the lookup then gives an empty text, as its expected record says.
        EXPECT_EQ(shop.text(QStringLiteral("SELECT kv_ytje || '@' || kv_ssje || '@' || kv_sqje FROM vm64_cwgl_yskjl_th WHERE vm_dh_th = :n"),
                            {{QStringLiteral(":n"), n}}),
                  QString::fromLatin1(c.record));
        EXPECT_EQ(shop.header(b, QStringLiteral("kv_sqje")), QString::fromLatin1(c.billOwes));
    }
}

// The same return as in the first test but settled alone: with no set-off and nothing paid, the
// whole 30 stays owed on the return and the bill is not touched.
TEST_F(Posting, SettledAloneOnAccountKeepsTheWholeRefundOwed) {
    const QString n = returnOf30();
    s.post(n, returnHeader(bill, QStringLiteral("挂帐")), ReturnSettle::Alone);
    EXPECT_EQ(s.returnHeader(n, QStringLiteral("kv_sqje")), QStringLiteral("30.00"));
    // Neither paid nor set off, so nothing counts as settled yet.
    EXPECT_EQ(s.returnHeader(n, QStringLiteral("kv_ssje")), QStringLiteral("0.00"));
    // Still "100" without decimals: settling alone does not even rewrite the bill's amount.
    EXPECT_EQ(s.header(bill, QStringLiteral("kv_sqje")), QStringLiteral("100"));
    EXPECT_EQ(refunds(), 0);
    // A bill fully paid takes no set-off even when asked.
    const QString paid = s.settledBill({{s.b200, "1", "220"}});
    const QString m = s.newReturn();
    s.returns().addLine(m, s.lineOf(paid, 1), QStringLiteral("1"), QStringLiteral("220"));
    const auto r = s.post(m, returnHeader(paid, QStringLiteral("挂帐")), ReturnSettle::Together);
    // Set-off needs a bill that still owes something. The request is dropped without an error, and
    // the empty number tells the caller that no bill took part.
    EXPECT_TRUE(r.settledWith.isEmpty());
    EXPECT_EQ(s.returnHeader(m, QStringLiteral("kv_sqje")), QStringLiteral("220.00"));
}

// The set-off is the smaller of the unpaid refund and what the bill owes, here min(150, 100) =
// 100. Without that limit the bill would end at -50.
TEST_F(Posting, SetOffNeverExceedsWhatTheBillOwes) {
    // The bill owes 100; a return of 5 at 30 = 150 on account.
    const QString n = s.newReturn();
    s.returns().addLine(n, line, QStringLiteral("5"), QStringLiteral("30"));
    const auto r = s.post(n, returnHeader(bill, QStringLiteral("挂帐")), ReturnSettle::Together);
    EXPECT_EQ(r.setOff, Money::fromInt(100));
    EXPECT_EQ(s.header(bill, QStringLiteral("kv_sqje")), QStringLiteral("0.00"));
    // The rest stays owed on the return: 150 - 100 = 50. Only the part that was set off, 100,
    // counts as settled in kv_ssje.
    EXPECT_EQ(s.returnHeader(n, QStringLiteral("kv_sqje")), QStringLiteral("50.00"));
    EXPECT_EQ(s.returnHeader(n, QStringLiteral("kv_ssje")), QStringLiteral("100.00"));
}

// The sales line still points at a stock row that no longer exists. Posting has to make a new row
// for the goods, or the 3 pieces would come back to nowhere.
TEST_F(Posting, AStockRowGoneSinceTheSaleIsMadeAgain) {
    // Deleted after the bill was settled, so the sales line keeps the old id and the part's
    // details while the row behind them is gone.
    s.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), s.a100}});
    const QString n = returnOf30();
    const auto r = s.post(n, returnHeader(bill));
    // The count in the result tells a row made anew from one whose quantity was merely raised.
    EXPECT_EQ(r.newStockRows, 1);
    const auto row = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE vm_dh = 'XSTH'"));
    ASSERT_TRUE(row);
    // The new row holds just the returned goods: 3 pieces at cost 12.5, 37.5 in all. Its lsjg is
    // 20 and not the 10 at which the goods were taken back.
    const std::pair<const char*, const char*> expected[] = {
        {"ljdh", "A100"}, {"ljmc", "机油滤清器"}, {"kw", "A-01"},    {"kcsl", "3"},     {"ckjj", "12.5"}, {"ckjj_px", "12.50"},
        {"lsjg", "20"},   {"jh_zje", "37.5"},    {"pfjg", "0"},      {"tbjg_px", "0.00"}, {"kcsx", "50"},  {"kcxx", "1"},
        {"sfrk", "1"},    {"vm_name", "admin"},  {"vm_rq", "2026-12-14"}};
    for (const auto& [column, value] : expected) EXPECT_EQ(row->text(QString::fromLatin1(column)), QString::fromUtf8(value)) << column;
}

// Urgent parts have no stock row. Their own record keeps what was sold (xssl) and what is left
// over (kcsl), and a return moves the quantity from one to the other. The two returns of 1 take
// the record from 2/0 to 1/1 and then out of the table.
TEST_F(Posting, UrgentPartsMoveFromSoldToLeftOverAndNeverIntoStock) {
    // An urgent line of 2 on a settled bill, with its record.
    const QString urgentBill = s.settledBill({{s.c300, "1", "10"}});
    // Written straight into the sales lines after the bill was settled. Glid 0 means that no stock
    // row belongs to it, and JJ** stands in the place of a shelf.
    const qint64 urgent = s.db().insertRow(QStringLiteral("vm64_xsgl_xsd_kd"),
                                           {{QStringLiteral("vm_dh"), urgentBill}, {QStringLiteral("xh"), QStringLiteral("2")},
                                            {QStringLiteral("glid"), QStringLiteral("0")}, {QStringLiteral("ljdh"), QStringLiteral("U1")},
                                            {QStringLiteral("ljmc"), QStringLiteral("急件")}, {QStringLiteral("kw"), QStringLiteral("JJ**")},
                                            {QStringLiteral("sl"), QStringLiteral("2")}, {QStringLiteral("sl_th"), QStringLiteral("0")},
                                            {QStringLiteral("sl_kts"), QStringLiteral("2")}, {QStringLiteral("sxsj"), QStringLiteral("50")},
                                            {QStringLiteral("cbj"), QStringLiteral("30")}, {QStringLiteral("kv_pjlr"), QStringLiteral("40")}});
    // In this table glid holds the id of the sales line, not of a stock row, so the record can be
    // inserted only once the line has its id.
    s.db().insertRow(QStringLiteral("vm64_xsgl_xsd_jj"), {{QStringLiteral("vm_dh"), urgentBill},
                                                          {QStringLiteral("glid"), QString::number(urgent)},
                                                          {QStringLiteral("xssl"), QStringLiteral("2")},
                                                          {QStringLiteral("kcsl"), QStringLiteral("0")}});
    // Taken before posting. A part that went into stock by mistake would most likely get a new
    // row, which the count after posting would show.
    const int stockRows = s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd"));
    const QString n = s.newReturn();
    const qint64 id = s.returns().addLine(n, urgent, QStringLiteral("1"), QStringLiteral("50"));
    // The return line takes over the missing stock link from the sales line, along with the JJ**
    // place checked next.
    EXPECT_EQ(s.returnLine(id, QStringLiteral("glid_kc")), QStringLiteral("0"));
    EXPECT_EQ(s.returnLine(id, QStringLiteral("kw")), QStringLiteral("JJ**"));
    s.post(n, returnHeader(urgentBill));
    const Params key{{QStringLiteral(":dh"), urgentBill}};
    // Left over 0 + 1 = 1 and sold 2 - 1 = 1; together they still make the 2 of the line.
    EXPECT_EQ(s.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd_jj WHERE vm_dh = :dh"), key), QStringLiteral("1"));
    EXPECT_EQ(s.text(QStringLiteral("SELECT xssl FROM vm64_xsgl_xsd_jj WHERE vm_dh = :dh"), key), QStringLiteral("1"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), stockRows);
    EXPECT_EQ(s.line(urgent, QStringLiteral("kv_sfth")), QString());  // urgent lines are not marked
    // The profit of the urgent line stays as it was, unlike that of a stock line, which the
    // posting adjusts.
    EXPECT_EQ(s.line(urgent, QStringLiteral("kv_pjlr")), QStringLiteral("40"));

    // The rest of it: the record goes.
    const QString m = s.newReturn();
    // This takes the sold quantity from 1 to 0, and a record with nothing sold any more is deleted
    // rather than kept at 0.
    s.returns().addLine(m, urgent, QStringLiteral("1"), QStringLiteral("50"));
    s.post(m, returnHeader(urgentBill));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj WHERE vm_dh = :dh"), key), 0);
}

// An urgent part's record moves its quantities from sold to left over by arithmetic: one that is
// no number stops the posting, naming it, and nothing is written (neither record nor return).
TEST(SalesReturnUrgentRecords, AQuantityThatIsNoNumberStopsThePosting) {
    // Each of the two quantities is made bad in turn, with the other one left valid, so the
    // message has to name the right column by its caption.
    for (const auto& [column, caption] : {std::pair{"kcsl", "数量"}, {"xssl", "销售数量"}}) {
        SCOPED_TRACE(column);
        ReturnShop shop;
        const QString urgentBill = shop.settledBill({{shop.c300, "1", "10"}});
        const qint64 urgent = shop.db().insertRow(QStringLiteral("vm64_xsgl_xsd_kd"),
                                                  {{QStringLiteral("vm_dh"), urgentBill}, {QStringLiteral("xh"), QStringLiteral("2")},
                                                   {QStringLiteral("glid"), QStringLiteral("0")}, {QStringLiteral("ljdh"), QStringLiteral("U1")},
                                                   {QStringLiteral("ljmc"), QStringLiteral("急件")}, {QStringLiteral("kw"), QStringLiteral("JJ**")},
                                                   {QStringLiteral("sl"), QStringLiteral("2")}, {QStringLiteral("sl_th"), QStringLiteral("0")},
                                                   {QStringLiteral("sl_kts"), QStringLiteral("2")}, {QStringLiteral("sxsj"), QStringLiteral("50")},
                                                   {QStringLiteral("kddj"), QStringLiteral("50")}, {QStringLiteral("cbj"), QStringLiteral("30")}});
        // A valid record to begin with: 2 sold, 0 left over.
        Params record{{QStringLiteral("vm_dh"), urgentBill}, {QStringLiteral("glid"), QString::number(urgent)}, {QStringLiteral("ljdh"), QStringLiteral("U1")},
                      {QStringLiteral("ljmc"), QStringLiteral("急件")},  {QStringLiteral("xssl"), QStringLiteral("2")},       {QStringLiteral("kcsl"), QStringLiteral("0")}};
        // Replaces the good value under the same key, so exactly one quantity of the record cannot
        // be read.
        record.insert(QString::fromLatin1(column), QStringLiteral("待查"));
        shop.db().insertRow(QStringLiteral("vm64_xsgl_xsd_jj"), record);
        const QString n = shop.newReturn();
        shop.returns().addLine(n, urgent, QStringLiteral("1"), QStringLiteral("50"));
        // The message gives the part's code, the caption of the column and the text found there,
        // which is enough to find and correct the record.
        EXPECT_EQ(test::errorOf([&] { shop.post(n, returnHeader(urgentBill)); }),
                  QStringLiteral("零件编码为【U1】的记录中，【%1】“待查”不是数字，不能结款！").arg(QString::fromUtf8(caption)));
        // Both columns are read together to show that the readable one was not moved either: a
        // half-done move would change the 2 or the 0.
        EXPECT_EQ(shop.text(QStringLiteral("SELECT kcsl || '/' || xssl FROM vm64_xsgl_xsd_jj")),
                  QString::fromLatin1(column) == QStringLiteral("kcsl") ? QStringLiteral("待查/2") : QStringLiteral("0/待查"));
        // State 0 is a return not yet posted, so it can be posted again once the record is put
        // right.
        EXPECT_EQ(shop.returns().state(n), QStringLiteral("0"));
    }
}

TEST_F(Posting, VatSplitOnlyWithARate) {
    // The type as the window names it: stored so, or stored by an earlier release with blanks
    // around its name (the same type).
    s.db().insertRow(QStringLiteral("vm64_zd_fplx"), {{QStringLiteral("fplx"), QStringLiteral(" 专票\u3000")}, {QStringLiteral("sl"), QStringLiteral("13")}});
    // Both names must lead to a 13% rate. The second is found only if blanks around the stored
    // name are ignored, the wide ideographic one (U+3000) included.
    for (const char* type : {"增值税发票", "专票"}) {
        SCOPED_TRACE(type);
        // Prices include the tax: 2 x 113 = 226, which splits into 226 / 1.13 = 200 of goods and
        // 26 of tax.
        const QString vatBill = s.settledBill({{s.b200, "2", "113"}});
        const QString n = s.newReturn();
        const qint64 id = s.returns().addLine(n, s.lineOf(vatBill, 1), QStringLiteral("2"), QStringLiteral("113"));
        sales::SalesReturnHeader h = returnHeader(vatBill);
        h.fplx = QString::fromUtf8(type);
        const auto r = s.post(n, h);
        EXPECT_EQ(r.goods, Money::fromInt(200));
        EXPECT_EQ(r.tax, Money::fromInt(26));
        // The split is stored on the return line with four decimals, as the price without tax (113
        // / 1.13 = 100) and as the amounts of the whole line (200 and 26).
        for (const auto& [column, value] : {std::pair{"bhsj", "100.0000"}, {"bhsj_px", "100.0000"}, {"se", "26.0000"}, {"se_px", "26.0000"},
                                            {"hsdj_px", "113.0000"}, {"bhse", "200.0000"}, {"bhse_px", "200.0000"}})
            EXPECT_EQ(s.returnLine(id, QString::fromLatin1(column)), QString::fromLatin1(value)) << column;
    }

    // A type with rate 0, one not in the dictionary and an empty type: no split, totals 0.
    for (const char* type : {"普通发票", "无此发票", ""}) {
        const QString m = s.newReturn();
        const qint64 lid = s.returns().addLine(m, line, QStringLiteral("1"), QStringLiteral("20"));
        sales::SalesReturnHeader plain = returnHeader(bill);
        plain.fplx = QString::fromUtf8(type);
        const auto p = s.post(m, plain);
        EXPECT_TRUE(p.goods.isZero() && p.tax.isZero()) << type;
        // The column stays unset instead of being filled with zeros, so a line without a split can
        // be told from one whose split is 0.
        EXPECT_EQ(s.returnLine(lid, QStringLiteral("bhse_px")), QString()) << type;
    }
}

// The split reads the return line's price with every decimal it has (a line that keeps 1.23745 as
// stored, not its twin 1.24), as the stock-in bill of the goods split it: the whole and each half
// book the same tax as that bill.
TEST_F(Posting, VatSplitReadsTheLinesWholePrice) {
    const qint64 plugs = s.stock(QStringLiteral("H500"), QStringLiteral("火花塞"), QStringLiteral("200"), QStringLiteral("1"), QStringLiteral("1.5"));
    struct Case {
        std::vector<const char*> returned;  // one return after the other, of the 100 sold
        const char* split;                  // se|bhse|hsdj|bhsj of each
    };
    // 100 x 1.23745 = 123.745; divided by 1.13 that is 109.5088, which leaves 14.2362 of tax. A
    // half is 61.8725, split into 54.7544 and 7.1181, and twice those gives the whole again. With
    // the price rounded to 1.24 the goods would come to 109.7345.
    const Case cases[] = {
        {{"100"}, "14.2362|109.5088|1.2375|1.0951"},
        {{"50", "50"}, "7.1181|54.7544|1.2375|1.0951 7.1181|54.7544|1.2375|1.0951"},
    };
    for (const Case& c : cases) {
        // A new bill of 100 for each case, so the two halves are drawn from a line from which
        // nothing has been returned.
        const QString vatBill = s.settledBill({{plugs, "100", "1.24"}});
        QStringList split;
        for (const char* q : c.returned) {
            const QString n = s.newReturn();
            const qint64 id = s.returns().addLine(n, s.lineOf(vatBill, 1), QString::fromLatin1(q), QStringLiteral("1.24"));
            const Money quantity = Money::parse(QString::fromLatin1(q)).value();
            // The line is added at 1.24 and then given its long price directly in the table. The
            // line's total is changed with it, so price and total still agree when the posting
            // reads them.
            s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd_th SET thdj = '1.23745', thdj_hj = :hj WHERE id = :id"),
                        {{QStringLiteral(":hj"), fmt::amount(quantity * Money::parse(QStringLiteral("1.23745")).value())},
                         {QStringLiteral(":id"), id}});
            sales::SalesReturnHeader h = returnHeader(vatBill);
            h.fplx = QStringLiteral("增值税发票");
            const auto r = s.post(n, h);
            QStringList columns;
            for (const char* column : {"se", "bhse", "hsdj", "bhsj"}) {
                columns << s.returnLine(id, QString::fromLatin1(column));
                // Each column and its _px twin must hold the same text; last() is the value
                // appended just above.
                EXPECT_EQ(s.returnLine(id, QString::fromLatin1(column) + QStringLiteral("_px")), columns.last()) << column;
            }
            split << columns.join(u'|');
            // The return has one line, so its totals in the result must equal that line's stored
            // split.
            EXPECT_EQ(fmt::tax(r.tax), s.returnLine(id, QStringLiteral("se_px")));
            EXPECT_EQ(fmt::tax(r.goods), s.returnLine(id, QStringLiteral("bhse_px")));
        }
        EXPECT_EQ(split.join(u' '), QString::fromLatin1(c.split));
    }
}

// Settled together, the bill's cost and profit become those of the goods left on it, from every
// decimal, each rounded once: 2 × PC-3 at cost 2.29 (配件成本 4.58) sold at 5, 0.5 returned: 1.5 ×
// 2.29 = 3.435 of cost (3.44) and 7.50 − 3.435 = 4.065 of profit (4.07).
TEST_F(Posting, SettledTogetherLeavesTheBillTheCostAndProfitOfTheGoodsLeft) {
    // A cost of 2.29 is chosen because half a piece then costs 1.145, which ends in half a fen.
    const qint64 pc3 = s.stock(QStringLiteral("PC-3"), QStringLiteral("活塞环"), QStringLiteral("10"), QStringLiteral("2.29"), QStringLiteral("5"));
    const QString onAccount = s.settledBill({{pc3, "2", "5"}}, QStringLiteral("挂帐"));
    // 2 x 2.29 = 4.58, the cost from which the returned part is taken off.
    ASSERT_EQ(s.header(onAccount, QStringLiteral("kv_cbj")), QStringLiteral("4.58"));
    const Money profit = Money::parse(s.header(onAccount, QStringLiteral("kv_pjlr"))).value();  // 10 − 4.58
    const QString n = s.newReturn();
    s.returns().addLine(n, s.lineOf(onAccount, 1), QStringLiteral("0.5"), QStringLiteral("5"));
    const auto r = s.post(n, returnHeader(onAccount, QStringLiteral("挂帐")), ReturnSettle::Together);
    EXPECT_EQ(r.settledWith, onAccount);
    // 4.58 - 1.145 = 3.435, rounded up to 3.44. Taking off the return's already rounded cost of
    // 1.15 would give 3.43, a fen less than the goods left on the bill.
    EXPECT_EQ(s.header(onAccount, QStringLiteral("kv_cbj")), QStringLiteral("3.44"));
    EXPECT_EQ(s.header(onAccount, QStringLiteral("kv_cbj_px")), QStringLiteral("3.44"));
    // 5.42 − (2.50 − 1.145) = 4.065, rounded once.
    EXPECT_EQ(s.header(onAccount, QStringLiteral("kv_pjlr")),
              (profit - Money::parse(QStringLiteral("2.5")).value() + Money::parse(QStringLiteral("1.145")).value()).fixed(2));
    // The literal stands beside the calculated figure so that a change in how fixed(2) rounds a
    // half cannot shift both sides unnoticed.
    EXPECT_EQ(s.header(onAccount, QStringLiteral("kv_pjlr")), QStringLiteral("4.07"));
    EXPECT_EQ(s.header(onAccount, QStringLiteral("kv_pjlr_px")), QStringLiteral("4.07"));
    // What it owes and what came back: 10 − 2.50, on account.
    for (const char* column : {"kv_sqje", "kv_sqje_px", "kv_ysje_true", "kv_ysje_true_px"})
        EXPECT_EQ(s.header(onAccount, QString::fromLatin1(column)), QStringLiteral("7.50")) << column;
    EXPECT_EQ(s.header(onAccount, QStringLiteral("kv_thje")), QStringLiteral("2.50"));
    // The return itself keeps its cost to the fen, as the window shows it.
    EXPECT_EQ(s.returnHeader(n, QStringLiteral("kv_cbj")), QStringLiteral("1.15"));
}

// Posting adds a customer whose name is not yet in the file, leaves a known one alone and ignores
// a missing name. Three returns are posted here and the file must grow by one row.
TEST_F(Posting, UnknownCustomersJoinTheFileOnce) {
    auto customers = [&](const QString& name) {
        return s.count(QStringLiteral("SELECT count(*) FROM kv_khgl_khda WHERE khmc = :mc"), {{QStringLiteral(":mc"), name}});
    };
    // Taken after SetUp, so the customer added by settling the bill is already part of this
    // number.
    const int before = s.count(QStringLiteral("SELECT count(*) FROM kv_khgl_khda"));
    ASSERT_EQ(customers(QStringLiteral("张记修理厂")), 1);  // the sales bill's settle added it
    s.post(returnOf30(), returnHeader(bill));
    EXPECT_EQ(customers(QStringLiteral("张记修理厂")), 1);

    const QString n = s.newReturn();
    s.returns().addLine(n, line, QStringLiteral("1"), QStringLiteral("20"));
    // The return may name another customer than the bill it came from; it is the name in the
    // return's header that is looked up and added.
    const auto r = s.post(n, returnHeader(bill, QStringLiteral("现金"), {}, QStringLiteral("新客户甲")));
    EXPECT_TRUE(r.customerAdded);
    const auto row = s.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_khda WHERE khmc = '新客户甲'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("khmc_ty")), QStringLiteral("@@XKHJ"));
    EXPECT_EQ(row->text(QStringLiteral("khdm")), QStringLiteral("K001"));
    EXPECT_EQ(row->text(QStringLiteral("lxr_ty")), QStringLiteral("@@ZSF"));
    EXPECT_EQ(row->text(QStringLiteral("tzwl")), QStringLiteral("否"));
    // Only the start of this code is checked; the rest is left open by this test.
    EXPECT_TRUE(row->text(QStringLiteral("wbdm")).startsWith(QStringLiteral("@@")));

    // No customer name: no nameless customer row.
    const QString m = s.newReturn();
    s.returns().addLine(m, line, QStringLiteral("1"), QStringLiteral("20"));
    EXPECT_FALSE(s.post(m, returnHeader(bill, QStringLiteral("现金"), {}, QString())).customerAdded);
    // The total count also catches a row added under some other name, which a count by name would
    // miss.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_khgl_khda")), before + 1);
}

// A refused posting must leave the return as it was, so the same return is tried again and again
// with a different obstacle. That it can still be posted in the end, under another number, shows
// that the refusals left its line whole.
TEST_F(Posting, RefusalsChangeNothing) {
    const QString n = returnOf30();
    sales::SalesReturnHeader noDate = returnHeader(bill);
    noDate.vm_rq.clear();
    // Caught by hand rather than with EXPECT_THROW, because both the message and the field it
    // belongs to are checked.
    try {
        s.post(n, noDate);
        FAIL() << "posted without a date";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("【退货日期】不能为空！"));
        EXPECT_EQ(e.field(), QStringLiteral("vm_rq"));
    }
    // Without a payment method the return would stand in no block of the reports: refused,
    // naming the box, and nothing changes.
    const QString billRow = QStringLiteral("SELECT kv_sqje || '/' || kv_thje || '/' || COALESCE(kv_sfth, '') FROM vm64_xsgl_khzl WHERE vm_dh = :dh");
    // The bill's figures before the refused attempts, joined into one text that is compared after
    // each of them.
    const QString owed = s.text(billRow, {{QStringLiteral(":dh"), bill}});
    // A method made of blanks alone must be refused as well, so a check for a missing text is not
    // enough.
    for (const char* fkfs : {"", "  "}) {
        try {
            s.post(n, returnHeader(bill, QString::fromLatin1(fkfs), Money::fromInt(30)));
            // ADD_FAILURE lets the loop go on to the next value and the checks below, where FAIL
            // would leave the test.
            ADD_FAILURE() << "posted without a payment method";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("【付款方式】不能为空！"));
            EXPECT_EQ(e.field(), QStringLiteral("vm_fkfs"));
        }
        EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("0"));
        EXPECT_EQ(s.returns().state(n), QStringLiteral("0"));
        EXPECT_EQ(refunds(), 0);
        EXPECT_EQ(s.text(billRow, {{QStringLiteral(":dh"), bill}}), owed);
    }
    // Taken over by another window of the user: its header is gone, nothing is posted.
    const QString other = s.newReturn();
    // The unfinished line moves over to the other return. The old number must then fail to post,
    // or the same 3 pieces could come back twice, once under each number.
    s.returns().adoptUnfinished(other, {});
    EXPECT_THROW(s.post(n, returnHeader(bill)), Error);
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("0"));
    EXPECT_EQ(s.returns().state(other), QStringLiteral("0"));
    // The line arrived with the other return and is still waiting there after the failed posting.
    EXPECT_EQ(s.returns().totals(other).count, 1);

    // Posted under its new number, the line brings its 3 pieces into stock, from 0 to 3.
    s.post(other, returnHeader(bill));
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("3"));
    // Without this refusal a second posting would raise the stock from 3 to 6.
    EXPECT_THROW(s.post(other, returnHeader(bill)), Error);  // posted once only
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("3"));
    EXPECT_THROW(s.post(s.newReturn(), returnHeader(bill)), Error);  // no lines
}

// Two failures in the middle of a posting: a write that the database rejects and a value that
// cannot be read. In both the return must stay unposted, as if the attempt had not been made.
TEST_F(Posting, AFailureRollsEverythingBack) {
    const QString n = returnOf30();
    // The refund record is the last write but one: its failure undoes the stock and the header.
    test::failWrites(s.db(), QStringLiteral("no_refund"), QStringLiteral("BEFORE INSERT ON vm64_cwgl_yskjl_th"), QStringLiteral("disk full"));
    // The refund is paid in cash on purpose: the failing trigger sits on the refund table, and a
    // return with nothing paid out would not write there.
    EXPECT_THROW(s.post(n, returnHeader(bill, QStringLiteral("现金"), Money::fromInt(30))), Error);
    EXPECT_EQ(s.returns().state(n), QStringLiteral("0"));
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("0"));
    // The mark on the sales line is unset again, so the line does not look returned while the
    // return is still open.
    EXPECT_EQ(s.line(line, QStringLiteral("kv_sfth")), QString());
    EXPECT_EQ(refunds(), 0);
    // A line whose quantity is no number stops the posting too.
    test::dropTrigger(s.db(), QStringLiteral("no_refund"));
    // There is one return line in this shop, so no WHERE is needed. With the trigger gone, the
    // error that follows has to come from the quantity.
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd_th SET sl = 'x'"));
    EXPECT_THROW(s.post(n, returnHeader(bill)), Error);
    EXPECT_EQ(s.returns().state(n), QStringLiteral("0"));
}

}  // namespace

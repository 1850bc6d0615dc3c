// The stock-in bill's rules: amounts, lines and their numbers, hold, void, close and reopen,
// the line and stock record edits, and the look-up searches.
#include "stockinfixture.h"

#include "stockin/stockinlookups.h"
#include "text/formats.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::stock;
using namespace kv::stockin;

namespace {

// Gives the first column of each row as text, in the order the SQL returns them, so a statement
// whose result is compared as a list needs its own ORDER BY.
QStringList column(Database& db, const QString& sql, const Params& p = {}) {
    QStringList out;
    for (const Row& r : db.select(sql, p)) out << r.record().value(0).toString();
    return out;
}

// Sets the filter on the caller's query, runs it and collects one field in the order the rows
// arrive. The query is taken by reference, so one object can serve several searches in a test, and
// it still holds the last filter afterwards.
QStringList listed(ListQuery& q, const Filter& f, const QString& field) {
    q.setFilter(f);
    QSqlQuery r = q.run();
    QStringList out;
    while (r.next()) out << r.value(field).toString();
    return out;
}

// Reads the text of the log row with the highest id. It has to be called straight after the action
// under test, before another action writes its own log row.
QString lastLog(Database& db) { return db.scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")); }

}  // namespace

// These functions work from the letters in front of the number: RK and RDB both start with R, so
// one letter could not tell them apart. "RK1" is enough for a log text, and a kind that is neither
// of the two gets an empty right.
TEST(StockInBill, KindsRightsAndLogTexts) {
    EXPECT_EQ(billKindOf(QStringLiteral("RK20261214-0001")), BillKind::StockIn);
    EXPECT_EQ(billKindOf(QStringLiteral("RDB20261214-0001")), BillKind::TransferIn);
    EXPECT_EQ(billKindOf(QStringLiteral("XS20261214-0001")), BillKind::Other);
    EXPECT_EQ(logText(QStringLiteral("RK1"), QStringLiteral("保存")), QStringLiteral("入库单(保存)"));
    EXPECT_EQ(logText(QStringLiteral("RDB1"), QStringLiteral("入库并打印")), QStringLiteral("入库调拨单(入库并打印)"));
    EXPECT_EQ(rightFor(BillCommand::Post, BillKind::StockIn), QStringLiteral("qx82"));
    EXPECT_EQ(rightFor(BillCommand::Post, BillKind::TransferIn), QStringLiteral("qx119"));
    EXPECT_EQ(rightFor(BillCommand::Import, BillKind::StockIn), QStringLiteral("qx399"));
    EXPECT_EQ(rightFor(BillCommand::Import, BillKind::TransferIn), QStringLiteral("qx398"));
    EXPECT_EQ(rightFor(BillCommand::Transfer, BillKind::TransferIn), QStringLiteral("qx112"));
    EXPECT_EQ(rightFor(BillCommand::Query, BillKind::Other), QString());
}

TEST(StockInBill, AmountsAreExact) {
    // The figures are held as decimal text and parsed into Money, so sums such as 0.1 + 0.2 are
    // compared exactly and not through a double. tax is the stored figure with two decimals,
    // taxShown the one with up to four.
    struct A { const char* parts; const char* yf; const char* yh; const char* method; const char* rate;
               const char* payable; const char* paid; const char* owed; const char* tax; const char* taxShown; };
    // Tax is contained in the payable amount: payable × rate / (100 + rate). For parts 100 and
    // freight 13 at 13 that is 113 × 13 / 113 = 13, which shows that freight is part of the base;
    // for 234 at 17 it is 234 × 17 / 117 = 34. The row with an empty payment method counts as
    // unpaid, just as on account does.
    const A cases[] = {
        {"0.1", "0.2", "0", "现金", "0", "0.3", "0.3", "0", "0", "0"},
        {"100", "12.5", "2.5", "挂帐", "0", "110", "0", "110", "0", "0"},
        // On account as an earlier dictionary stored it, with a blank behind: read as the sales bill reads it.
        {"100", "12.5", "2.5", "挂帐\u3000", "0", "110", "0", "110", "0", "0"},
        {"100", "13", "0", "", "13", "113", "0", "113", "13", "13"},
        {"234", "0", "0", "转帐", "17", "234", "234", "0", "34", "34"},
        {"10", "0", "0", "现金", "13", "10", "10", "0", "1.15", "1.1504"},
        // 100.70 × 13 / 113 = 11.58495…: stored to the fen once (11.58), shown to four decimals once.
        {"100.7", "0", "0", "现金", "13", "100.7", "100.7", "0", "11.58", "11.585"},
    };
    for (const A& a : cases) {
        // The payable amount is worked out here first because paidFor needs it before
        // computeAmounts can run: 100 + 12.5 − 2.5 = 110. computeAmounts then derives it again
        // from the same parts, and the two must agree.
        const Money payable = *Money::parse(QString::fromLatin1(a.parts)) + *Money::parse(QString::fromLatin1(a.yf)) -
                              *Money::parse(QString::fromLatin1(a.yh));
        // Gives the full payable amount for cash or transfer and 0 for on account or an empty
        // method, so in these cases owed is either 0 or the whole payable.
        const Money paid = paidFor(QString::fromUtf8(a.method), payable);
        const BillAmounts r = computeAmounts(*Money::parse(QString::fromLatin1(a.parts)), *Money::parse(QString::fromLatin1(a.yf)),
                                             *Money::parse(QString::fromLatin1(a.yh)), paid, *Money::parse(QString::fromLatin1(a.rate)));
        // text() drops trailing zeros, so 11.5850 reads "11.585". The last row guards the rounding
        // order: rounding the shown 11.585 once more, half up, would give 11.59 and not the stored
        // 11.58.
        EXPECT_EQ(r.payable.text(), QString::fromLatin1(a.payable)) << a.parts;
        EXPECT_EQ(r.paid.text(), QString::fromLatin1(a.paid)) << a.parts;
        EXPECT_EQ(r.owed.text(), QString::fromLatin1(a.owed)) << a.parts;
        EXPECT_EQ(r.tax.text(), QString::fromLatin1(a.tax)) << a.parts;
        EXPECT_EQ(r.taxShown.text(), QString::fromLatin1(a.taxShown)) << a.parts;
    }
}

// Only the first failing check is reported, with its message and the name of the field concerned.
// The order is therefore part of the behaviour, and moving a check changes what the user is told
// first.
TEST(StockInBill, EntryChecksInTheirOrder) {
    // A plain function pointer is enough because the lambdas below capture nothing.
    struct C { void (*spoil)(PartRecord&); const char* message; const char* field; };
    // The rows that spoil two fields fix the order: name before quantity, quantity before purchase
    // price, retail price before short code. A quantity of one blank counts as empty, and "1,5" is
    // refused because a comma is not read as a decimal point.
    const C cases[] = {
        {[](PartRecord& r) { r.ljmc.clear(); r.kcsl.clear(); }, "零件名称不能为空！", "ljmc"},
        {[](PartRecord& r) { r.kcsl = QStringLiteral(" "); r.ckjj.clear(); }, "数量不能为空！", "kcsl"},
        {[](PartRecord& r) { r.ckjj.clear(); }, "进货单价不能为空！", "ckjj"},
        {[](PartRecord& r) { r.lsjg.clear(); r.ljjm.clear(); }, "零售价格不能为空！", "lsjg"},
        {[](PartRecord& r) { r.pfjg.clear(); }, "批发价格不能为空！", "pfjg"},
        {[](PartRecord& r) { r.tbjg.clear(); }, "调拨价格不能为空！", "tbjg"},
        {[](PartRecord& r) { r.ljjm.clear(); }, "零件简码不能为空！", "ljjm"},
        {[](PartRecord& r) { r.kcsl = QStringLiteral("两个"); }, "数量必须是数字！", "kcsl"},
        {[](PartRecord& r) { r.pfjg = QStringLiteral("1,5"); }, "批发价格必须是数字！", "pfjg"},
    };
    for (const C& c : cases) {
        // Built anew for each case, so that a field spoiled by one case cannot set off the message
        // of the next.
        PartRecord r = test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("1"), QStringLiteral("2"));
        c.spoil(r);
        const Status s = checkPartRecord(r);
        EXPECT_EQ(s.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(s.field(), QString::fromLatin1(c.field));
    }
    // The same record unspoiled must pass; otherwise the failures above could come from the
    // fixture's values and not from the spoiled field.
    EXPECT_TRUE(checkPartRecord(test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("1"), QStringLiteral("2"))));
}

// Checks what addLine derives from a record: the amounts, the prefixed search codes, the stock
// limits and the next line number.
TEST(StockInBill, AddedLinesCarryTheirValuesAndNumbers) {
    test::SessionFixture f;
    // Both limit settings are blanked so that the first line shows the values used without them,
    // 100 and 1.
    test::setParameters(f, {{QStringLiteral("kcsx"), QString()}, {QStringLiteral("kcxx"), QString()}});
    Database& db = f.db();
    StockInBillRules bill(f.session());
    const QString n = reserveDocNumber(f.session(), DocKind::RK);
    PartRecord r = test::part(QStringLiteral("A1"), QStringLiteral("机油滤清器"), QStringLiteral("2.5"), QStringLiteral("12.5"));
    // Set by hand to show that the stored code comes from this field: it is expected in ljmc_ty as
    // "@@JYLQQ".
    r.ljjm = QStringLiteral("JYLQQ");
    const qint64 id = bill.addLine(n, r);
    const auto l = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd WHERE id = :id"), {{QStringLiteral(":id"), id}});
    ASSERT_TRUE(l);
    // Line amounts are quantity times price: 2.5 × 12.5 = 31.25, and a retail amount of 45.00
    // means a retail price of 18. Prices are stored with two decimals while the quantity keeps its
    // own form. The null entry stands for the bill number, known only at run time. Date and time
    // are literals, so the fixture's clock must stand at that moment.
    const std::pair<const char*, const char*> expected[] = {
        {"vm_dh", nullptr}, {"xh", "1"}, {"kcsl", "2.5"}, {"sl_th", "0"}, {"sl_kts", "2.5"}, {"ckjj", "12.50"},
        {"ckjj_px", "12.50"}, {"jh_zje", "31.25"}, {"lsjg_zje", "45.00"}, {"pfjg", "16.00"}, {"tbjg_px", "14.00"},
        {"ljdh_ty", "@@A1"}, {"ljmc_ty", "@@JYLQQ"}, {"wbdm", "@@WB"}, {"kcsx", "100"}, {"kcxx", "1"}, {"kd", "0"},
        {"bs", "0"}, {"sfrk", "0"}, {"se", "0"}, {"bhse_px", "0"}, {"vm_name", "admin"}, {"vm_rq", "2026-12-14"},
        {"vm_sj", "9:05:07"},
    };
    for (const auto& [col, value] : expected)
        EXPECT_EQ(l->text(QString::fromLatin1(col)), value ? QString::fromUtf8(value) : n) << col;

    // Numbers follow the highest number of the bill as a number, whoever entered the lines.
    for (int i = 2; i <= 10; ++i) bill.addLine(n, r);
    db.exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET vm_name = '李四' WHERE xh = '10'"));
    bill.addLine(n, r);
    // Takes the newest row by id. Sorting by xh would not do, because it holds text and "9" sorts
    // after "11".
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT xh FROM vm64_rkgl_rkd_kd ORDER BY id DESC LIMIT 1")), QStringLiteral("11"));

    // Typed limits win over the settings.
    r.kcsx = QStringLiteral("30");
    r.kcxx = QStringLiteral("3");
    const qint64 typed = bill.addLine(n, r);
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT kcsx || '/' || kcxx FROM vm64_rkgl_rkd_kd WHERE id = :id"), {{QStringLiteral(":id"), typed}}),
              QStringLiteral("30/3"));
    // The settings now hold 80 and 5 and the record's own limits are cleared below, so the line
    // has to fall back to the settings. The order is typed value, then setting, then 100 and 1.
    test::setParameters(f, {{QStringLiteral("kcsx"), QStringLiteral("80")}, {QStringLiteral("kcxx"), QStringLiteral("5")}});
    r.kcsx.clear();
    r.kcxx.clear();
    const qint64 fromSettings = bill.addLine(n, r);
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT kcsx || '/' || kcxx FROM vm64_rkgl_rkd_kd WHERE id = :id"), {{QStringLiteral(":id"), fromSettings}}),
              QStringLiteral("80/5"));

    // Thirteen lines were added: 1 + 9 + 1 + 1 + 1. Each comes to 31.25, so the parts total is 13
    // × 31.25 = 406.25. The line given to the other user is counted too.
    const LineSummary s = bill.openLines(n);
    EXPECT_EQ(s.count, 13);
    EXPECT_EQ(s.parts.text(), QStringLiteral("406.25"));
}

// Line numbers must stay 1, 2, 3… without a gap after a deletion, and must follow the chosen
// column after a sort. The rows themselves keep their ids; only xh is rewritten.
TEST(StockInBill, DeleteAndTitleSortRenumberTheLines) {
    test::SessionFixture f;
    Database& db = f.db();
    StockInBillRules bill(f.session());
    const QString n = reserveDocNumber(f.session(), DocKind::RK);
    const qint64 a = bill.addLine(n, test::part(QStringLiteral("C3"), QStringLiteral("火花塞"), QStringLiteral("1"), QStringLiteral("1")));
    const qint64 b = bill.addLine(n, test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("1"), QStringLiteral("1")));
    bill.addLine(n, test::part(QStringLiteral("B2"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("1")));
    // Removes the middle one of three lines, so B2 has to move from number 3 to 2 while C3 stays
    // at 1.
    bill.deleteLine(n, b);
    const QString byId = QStringLiteral("SELECT ljdh || xh FROM vm64_rkgl_rkd_kd WHERE vm_dh = :n ORDER BY id");
    EXPECT_EQ(column(db, byId, {{QStringLiteral(":n"), n}}), QStringList({QStringLiteral("C31"), QStringLiteral("B22")}));
    // The last argument selects descending order. Ascending puts B2 before C3, so B2 gets 1 and C3
    // gets 2; the descending call below turns this round.
    bill.renumberBy(n, QStringLiteral("ljdh"), false);
    EXPECT_EQ(column(db, byId, {{QStringLiteral(":n"), n}}), QStringList({QStringLiteral("C32"), QStringLiteral("B21")}));
    bill.renumberBy(n, QStringLiteral("ljdh"), true);
    EXPECT_EQ(column(db, byId, {{QStringLiteral(":n"), n}}), QStringList({QStringLiteral("C31"), QStringLiteral("B22")}));
    // Deleting the same id again must raise an error and not pass as a deletion of nothing. A try
    // block is used because the message is checked as well; FAIL is reached only if nothing was
    // thrown.
    try {
        bill.deleteLine(n, b);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("该配件已入库或已被删除！"));
    }
    // The sort key is a column name, not a value, so a text that names no column has to end in a
    // DbError.
    EXPECT_THROW(bill.renumberBy(n, QStringLiteral("ljdh; DROP TABLE x"), false), DbError);
    (void)a;
}

// Covers two separate edits: a line of an open bill through updateLine, and a row already in stock
// through updateStockRecord. Both recompute the amounts and write a log row, but under different
// titles.
TEST(StockInBill, LineAndStockRecordEditsWriteTheirRowAndLog) {
    test::SessionFixture f;
    Database& db = f.db();
    StockInBillRules bill(f.session());
    const QString n = reserveDocNumber(f.session(), DocKind::RDB);
    const qint64 id = bill.addLine(n, test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("1"), QStringLiteral("1")));
    // The record is read back in the form the entry boxes use: the short code comes without the
    // "@@" it is stored with.
    PartRecord r = *bill.line(id);
    EXPECT_EQ(r.ljjm, QStringLiteral("JY"));
    r.kcsl = QStringLiteral("4");
    r.ckjj = QStringLiteral("2.5");
    bill.updateLine(id, r);
    EXPECT_EQ(lastLog(db), QStringLiteral("入库调拨单(修改)"));
    // Quantity 4 at 2.5 gives the new amount 10.00, and sl_kts follows the quantity. The line
    // number and bill number are read as well, because an edit must leave both as they were.
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT kcsl || '/' || sl_kts || '/' || jh_zje || '/' || xh || '/' || vm_dh FROM vm64_rkgl_rkd_kd")),
              QStringLiteral("4/4/10.00/1/") + n);

    // A posted line is no longer edited here.
    db.exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET sfrk = '1'"));
    EXPECT_THROW(bill.updateLine(id, r), Error);

    const qint64 stock = test::stockRow(db, {{QStringLiteral("ljdh"), QStringLiteral("A1")}, {QStringLiteral("kcsl"), QStringLiteral("9")}});
    r.kcsl = QStringLiteral("7");
    updateStockRecord(f.session(), stock, r);
    EXPECT_EQ(lastLog(db), QStringLiteral("库存查询(修改)"));
    // The amount is recomputed from the edited record, 7 × 2.50 = 17.50; the earlier quantity of 9
    // plays no part in it.
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT kcsl || '/' || ckjj || '/' || jh_zje_px FROM vm64_xsgl_xsd")), QStringLiteral("7/2.50/17.50"));
    // An id without a row must throw. An UPDATE that matches nothing is no error in SQL, so the
    // rule has to notice this itself.
    EXPECT_THROW(updateStockRecord(f.session(), stock + 100, r), Error);
}

// save computes the header's amounts from the stored lines and the figures in the header passed
// in, then marks the bill as held with kd 1.
TEST(StockInBill, SaveHoldsTheBillWithItsAmountTexts) {
    test::SessionFixture f;
    Database& db = f.db();
    StockInBillRules bill(f.session());
    const QString n = reserveDocNumber(f.session(), DocKind::RK);
    bill.addLine(n, test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("2"), QStringLiteral("5.25")));
    BillHeader h = test::header(QStringLiteral("汽配城"), QStringLiteral("现金"), QStringLiteral("增值税发票"));
    h.yf = *Money::parse(QStringLiteral("2"));
    // A part payment, although the method is cash: save must keep the 10 as given and book the
    // rest as owed, not replace it by the full amount.
    h.sfje = Money::fromInt(10);
    bill.save(n, h);
    const auto row = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}});
    // Parts are 2 × 5.25 = 10.5; with freight 2 the payable is 12.5, and after paying 10 there is
    // 2.5 owed. Tax at 13 is 12.5 × 13 / 113 = 1.438…, stored as 1.44. The plain columns drop
    // trailing zeros while their _px twins keep two decimals, so both forms have to be written
    // together.
    const std::pair<const char*, const char*> expected[] = {
        {"kd", "1"}, {"vm_pjzje", "10.5"}, {"vm_pjzje_px", "10.50"}, {"vm_yf", "2"}, {"vm_yhje", "0"}, {"vm_yfje", "12.5"},
        {"vm_sfje", "10"}, {"vm_sqje", "2.5"}, {"vm_sqje_px", "2.50"}, {"vm_se", "1.44"}, {"vm_se_px", "1.44"},
        {"kv_thje", "0"}, {"kv_thje_px", "0.00"}, {"kv_ysje_true", "12.5"}, {"kv_ysje_true_px", "12.50"},
        {"wldw", "汽配城"}, {"wldw_ty", "@@QPC"}, {"lxr_ty", "@@WJL"}, {"vm_fkfs", "现金"}, {"vm_fplx", "增值税发票"},
        {"vm_fph", "FP-1"}, {"vm_ywy", "张三"}, {"vm_rq", "2026-12-14"},
    };
    for (const auto& [col, value] : expected) EXPECT_EQ(row->text(QString::fromLatin1(col)), QString::fromUtf8(value)) << col;
    // Holding a bill changes the header only. Its lines keep kd and sfrk at 0, so they still count
    // as open and not as taken into stock.
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT kd || sfrk FROM vm64_rkgl_rkd_kd")), QStringLiteral("00"));

    // Held bills come back as saved.
    const auto held = bill.heldBill(n);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->wldw, QStringLiteral("汽配城"));
    EXPECT_EQ(held->sfje.text(), QStringLiteral("10"));
    EXPECT_EQ(held->fplx, QStringLiteral("增值税发票"));

    // An emptied date box holds the bill with the empty date, never with today's it does not show.
    BillHeader undated = h;
    undated.vm_rq.clear();
    bill.save(n, undated);
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT vm_rq FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}),
              QStringLiteral("1899-12-30"));
    EXPECT_EQ(bill.heldBill(n)->vm_rq, QStringLiteral("1899-12-30"));

    // A header deleted meanwhile, or a posted bill, is not written.
    db.exec(QStringLiteral("UPDATE vm64_rkgl_danju SET kd = '2'"));
    EXPECT_THROW(bill.save(n, h), Error);
    EXPECT_THROW(bill.save(QStringLiteral("RK20261214-0999"), h), Error);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju")).toInt(), 1);
}

// Follows a number through its life: reserved with a placeholder header, released by abandon or
// voidBill, and kept for good once the bill is posted.
TEST(StockInBill, VoidCloseAndNewNumbers) {
    test::SessionFixture f;
    Database& db = f.db();
    StockInBillRules bill(f.session());
    const QString n = reserveDocNumber(f.session(), DocKind::RK);
    EXPECT_EQ(n, QStringLiteral("RK20261214-0001"));
    // Closing without lines deletes the placeholder; the number can be made again.
    EXPECT_TRUE(bill.abandon(n));
    // newNumber takes just the kind from the text it is given. RK gets 0001 back because that
    // number was freed, and RDB20261214-0007 also leads to 0001 because no transfer bill exists
    // yet. A prefix of another kind gives an empty string.
    EXPECT_EQ(bill.newNumber(n), QStringLiteral("RK20261214-0001"));
    EXPECT_EQ(bill.newNumber(QStringLiteral("RDB20261214-0007")), QStringLiteral("RDB20261214-0001"));
    EXPECT_EQ(bill.newNumber(QStringLiteral("XS20261214-0001")), QString());

    bill.addLine(n, test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_FALSE(bill.abandon(n));  // a bill with lines is not abandoned silently
    // Voiding removes the lines together with the header, so no line is left behind under a number
    // that may be given out again.
    bill.voidBill(n);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}).toInt(), 0);

    // A posted bill is never voided or abandoned.
    const QString posted = reserveDocNumber(f.session(), DocKind::RK);
    bill.addLine(posted, test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("1"), QStringLiteral("1")));
    StockPosting(f.session()).post(posted, test::header());
    // On a posted bill voidBill does nothing and does not throw, so a caller cannot tell from the
    // call that the bill is still there. The checks below confirm that header and line survived.
    bill.voidBill(posted);
    EXPECT_FALSE(bill.abandon(posted));
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT kd FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), posted}}), QStringLiteral("2"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :n"), {{QStringLiteral(":n"), posted}}).toInt(), 1);
}

// Builds two held stock-in bills, one held transfer bill and two bare placeholders, then narrows
// the list by kind, date, supplier and number.
TEST(StockInBill, ReopenListsOnlySavedBillsOfTheKind) {
    test::SessionFixture f;
    Database& db = f.db();
    StockInBillRules bill(f.session());
    // Saves a header without lines, which is allowed and enough for the list, since the filters
    // here look only at header columns.
    auto saved = [&](DocKind kind, const QString& supplier) {
        const QString n = reserveDocNumber(f.session(), kind);
        bill.save(n, test::header(supplier));
        return n;
    };
    const QString a = saved(DocKind::RK, QStringLiteral("汽配城"));
    const QString b = saved(DocKind::RK, QStringLiteral("宏达汽配"));
    const QString c = saved(DocKind::RDB, QStringLiteral("汽配城"));
    const QString live = reserveDocNumber(f.session(), DocKind::RK);  // another window's placeholder
    const QString current = reserveDocNumber(f.session(), DocKind::RK);
    // Gives the later bill b an earlier date than a. The list still shows b first, so "newest"
    // follows the order in which the bills were made and not vm_rq.
    db.exec(QStringLiteral("UPDATE vm64_rkgl_danju SET vm_rq = '2026-12-01' WHERE vm_dh = :n"), {{QStringLiteral(":n"), b}});

    // The filter is taken by value because the window's current number is written into it; the
    // filters shared between the checks below stay unchanged.
    auto list = [&](HeldBillFilter h) {
        h.currentNumber = current;
        auto q = heldBillsQuery(db);
        return listed(*q, heldBillsFilter(h), QStringLiteral("vm_dh"));
    };
    HeldBillFilter all;
    all.useTo = false;
    EXPECT_EQ(list(all), QStringList({b, a}));  // newest first, no placeholder, not the current bill
    HeldBillFilter transfer = all;
    transfer.stockIn = false;
    EXPECT_EQ(list(transfer), QStringList({c}));
    // With just the default end date in use, the filter means that one day and not "up to that
    // day": bill b of 1 December is missing from the list for the 14th.
    HeldBillFilter today;
    today.to = QDate(2026, 12, 14);
    EXPECT_EQ(list(today), QStringList({a}));
    HeldBillFilter pastDay;
    pastDay.to = QDate(2026, 12, 1);
    EXPECT_EQ(list(pastDay), QStringList({b}));
    // With both ends in use it becomes a range, and the end day is included: bill a is dated on
    // the 14th itself.
    HeldBillFilter range = all;
    range.useFrom = range.useTo = true;
    range.from = QDate(2026, 11, 14);
    range.to = QDate(2026, 12, 14);
    EXPECT_EQ(list(range), QStringList({b, a}));
    // The supplier can be found by short code in either case. "hd" fits the start of HDQP, but
    // with exact set the whole code is needed, so "hd" finds nothing and "HDQP" does.
    HeldBillFilter byCode = all;
    byCode.wldw = QStringLiteral("hd");
    EXPECT_EQ(list(byCode), QStringList({b}));
    byCode.exact = true;
    EXPECT_EQ(list(byCode), QStringList());
    byCode.wldw = QStringLiteral("HDQP");
    EXPECT_EQ(list(byCode), QStringList({b}));
    // A part of the number is enough. The transfer bill ends in -0001 too, but the kind filter
    // keeps it out.
    HeldBillFilter byNumber = all;
    byNumber.rkdh = QStringLiteral("-0001");
    EXPECT_EQ(list(byNumber), QStringList({a}));
    (void)live;
}

// takeUp returns the held bill's header and deletes the placeholder of the window's current bill.
// Every refusal must come before that deletion takes effect, or the window would be left without a
// bill.
TEST(StockInBill, TakingUpAHeldBillReplacesTheWindowsPlaceholder) {
    test::SessionFixture f;
    Database& db = f.db();
    StockInBillRules bill(f.session());
    const QString held = reserveDocNumber(f.session(), DocKind::RK);
    bill.addLine(held, test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("1"), QStringLiteral("1")));
    bill.save(held, test::header());
    const QString current = reserveDocNumber(f.session(), DocKind::RK);

    // Open lines on the window's bill must be saved or voided first: nothing is orphaned.
    const qint64 line = bill.addLine(current, test::part(QStringLiteral("B1"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_THROW(bill.takeUp(held, current), Error);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), current}}).toInt(), 1);
    bill.deleteLine(current, line);

    // A held bill whose 运输费用 is no number is not taken up: its box would show 0 and a save write it.
    db.exec(QStringLiteral("UPDATE vm64_rkgl_danju SET vm_yf = '待定' WHERE vm_dh = :n"), {{QStringLiteral(":n"), held}});
    EXPECT_EQ(test::errorOf([&] { bill.takeUp(held, current); }),
              QStringLiteral("单据编号为【%1】的记录中，【运输费用】“待定”不是数字，不能打开！").arg(held));
    // The placeholder must still be there after the refusal, because the window goes on working
    // with it.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), current}}).toInt(), 1);
    db.exec(QStringLiteral("UPDATE vm64_rkgl_danju SET vm_yf = '0' WHERE vm_dh = :n"), {{QStringLiteral(":n"), held}});

    // Succeeds now that the line is deleted and the freight is a number again. The held bill keeps
    // its own line, and just the window's empty header disappears.
    const BillHeader h = bill.takeUp(held, current);
    EXPECT_EQ(h.wldw, QStringLiteral("汽配城"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), current}}).toInt(), 0);
    EXPECT_EQ(bill.openLines(held).count, 1);
    // A bill that is no longer held is not taken up.
    StockPosting(f.session()).post(held, h);
    const QString other = reserveDocNumber(f.session(), DocKind::RK);
    EXPECT_THROW(bill.takeUp(held, other), Error);
}

TEST(StockInBill, HandlersAndInvoiceRates) {
    test::SessionFixture f;
    Database& db = f.db();
    db.exec(QStringLiteral("INSERT INTO vm64_users (dlxm, dlxm_ty, kv_yhbs) VALUES ('张三', '@@ZS', '0'), ('李四', '@@LS', '0')"));
    StockInBillRules bill(f.session());
    EXPECT_EQ(bill.handlers(), QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));
    // The typed code is matched without regard to case and from the start of the stored code. "s"
    // occurs in both ZS and LS but begins neither, so it finds nobody.
    EXPECT_EQ(bill.handlerByCode(QStringLiteral("ls")), QStringLiteral("李四"));
    EXPECT_EQ(bill.handlerByCode(QStringLiteral("z")), QStringLiteral("张三"));
    EXPECT_EQ(bill.handlerByCode(QStringLiteral("s")), QString());  // "@@" + text must be inside the code
    EXPECT_EQ(bill.handlerByCode(QStringLiteral("x")), QString());
    EXPECT_EQ(bill.invoiceRate(QStringLiteral("增值税发票")).text(), QStringLiteral("13"));
    EXPECT_EQ(bill.invoiceRate(QStringLiteral("手写发票")).text(), QStringLiteral("0"));
    // A rate that is no number is never taken as no tax.
    db.insertRow(QStringLiteral("vm64_zd_fplx"), {{QStringLiteral("fplx"), QStringLiteral("旧发票")}, {QStringLiteral("sl"), QStringLiteral("十三")}});
    EXPECT_EQ(test::errorOf([&] { bill.invoiceRate(QStringLiteral("旧发票")); }),
              QStringLiteral("发票类型为【旧发票】的记录中，【税率】“十三”不是数字，不能计算税金！"));
    // A type an earlier release stored with blanks around its name is found by the name the bill
    // keeps trimmed; a type stored exactly stays the one found before such a twin.
    db.insertRow(QStringLiteral("vm64_zd_fplx"), {{QStringLiteral("fplx"), QStringLiteral(" 专用发票\u3000")}, {QStringLiteral("sl"), QStringLiteral("17")}});
    // This twin differs from the seeded type by one trailing blank and carries 17. The lookup must
    // still answer 13, so the exact name has to be tried before the trimmed one.
    db.insertRow(QStringLiteral("vm64_zd_fplx"), {{QStringLiteral("fplx"), QStringLiteral("增值税发票 ")}, {QStringLiteral("sl"), QStringLiteral("17")}});
    EXPECT_EQ(bill.invoiceRate(QStringLiteral("专用发票")).text(), QStringLiteral("17"));
    EXPECT_EQ(bill.invoiceRate(QStringLiteral("增值税发票")).text(), QStringLiteral("13"));
    // The beginning of a type's name is not enough: the name must match as a whole, and one that
    // is not found gives 0 instead of an error.
    EXPECT_EQ(bill.invoiceRate(QStringLiteral("专用")).text(), QStringLiteral("0"));
    EXPECT_EQ(bill.dictionary(Dictionary::PaymentMethod).first(), QStringLiteral("现金"));
    EXPECT_EQ(bill.dictionary(Dictionary::Location), QStringList({QStringLiteral("一号库")}));
}

// The supplier box accepts a piece of the name, the short code or the complete five-stroke code in
// the same field, and the filter has to try them side by side.
TEST(StockInLookups, SupplierSearches) {
    test::SessionFixture f;
    Database& db = f.db();
    const WubiTable& wubi = f.session().wubi();
    for (const QString& name : {QStringLiteral("宏达汽配"), QStringLiteral("汽配城"), QStringLiteral("东风配件")}) {
        // The contact's short code is the same dummy for all three suppliers, so a hit by contact
        // further down can only come from the contact's name.
        db.insertRow(QStringLiteral("kv_khgl_gysda"), {{QStringLiteral("khmc"), name}, {QStringLiteral("khmc_ty"), shortCode(name)},
                                                       {QStringLiteral("wbdm"), wubi.code(name)},
                                                       {QStringLiteral("lxr"), name == QStringLiteral("汽配城") ? QStringLiteral("欧阳明") : QStringLiteral("王五")},
                                                       {QStringLiteral("lxr_ty"), QStringLiteral("@@X")}});
    }
    auto byName = supplierQuery(db, SupplierSearch::ByName);
    const QString f1 = QStringLiteral("khmc");
    // Both names contain the text, one at its start and one at its end. The later entry comes
    // first in the result.
    EXPECT_EQ(listed(*byName, supplierFilter(SupplierSearch::ByName, QStringLiteral("汽配")), f1),
              QStringList({QStringLiteral("汽配城"), QStringLiteral("宏达汽配")}));
    EXPECT_EQ(listed(*byName, supplierFilter(SupplierSearch::ByName, QStringLiteral("hdqp")), f1), QStringList({QStringLiteral("宏达汽配")}));
    const QString full = wubi.initials(QStringLiteral("东风配件"));
    EXPECT_EQ(listed(*byName, supplierFilter(SupplierSearch::ByName, full.toLower()), f1), QStringList({QStringLiteral("东风配件")}));
    // Two letters of the five-stroke code must not match as such, but they may happen to occur in
    // the short code. The expected value is therefore computed from the short code and not fixed
    // to false.
    EXPECT_EQ(listed(*byName, supplierFilter(SupplierSearch::ByName, full.left(2).toLower()), f1).contains(QStringLiteral("东风配件")),
              shortCode(QStringLiteral("东风配件")).contains(full.left(2), Qt::CaseInsensitive));
    // Empty input lists nothing, so an untouched box does not bring up the whole table. The third
    // argument asks for the full list on purpose.
    EXPECT_TRUE(listed(*byName, supplierFilter(SupplierSearch::ByName, QString()), f1).isEmpty());
    EXPECT_EQ(listed(*byName, supplierFilter(SupplierSearch::ByName, QString(), true), f1).size(), 3);
    auto byContact = supplierQuery(db, SupplierSearch::ByContact);
    EXPECT_EQ(listed(*byContact, supplierFilter(SupplierSearch::ByContact, QStringLiteral("阳")), f1), QStringList({QStringLiteral("汽配城")}));
    // A typed percent sign is looked for as a character. Taken as a LIKE wildcard it would list
    // all three suppliers.
    EXPECT_EQ(listed(*byContact, supplierFilter(SupplierSearch::ByContact, QStringLiteral("%")), f1), QStringList());
}

// Two searches are covered: the part search with several boxes, and the quick search of the entry
// line with one text and a switch between code and name.
TEST(StockInLookups, PartSearches) {
    test::SessionFixture f;
    Database& db = f.db();
    const WubiTable& wubi = f.session().wubi();
    // Catalogue and stock share these column names, so one helper fills both tables.
    auto add = [&](const QString& table, const QString& code, const QString& name, const QString& cx) {
        db.insertRow(table, {{QStringLiteral("ljdh"), code}, {QStringLiteral("ljdh_ty"), shortCode(code)}, {QStringLiteral("ljmc"), name},
                             {QStringLiteral("ljmc_ty"), shortCode(name)}, {QStringLiteral("wbdm"), wubi.code(name)}, {QStringLiteral("cx"), cx},
                             {QStringLiteral("kcsl"), QStringLiteral("3")}});
    };
    const QString cat = QStringLiteral("vm64_ljzldy");
    add(cat, QStringLiteral("JY-01"), QStringLiteral("机油"), QStringLiteral("轿车"));
    add(cat, QStringLiteral("JL-02"), QStringLiteral("机油滤清器"), QStringLiteral("客车"));
    add(cat, QStringLiteral("SC-03"), QStringLiteral("刹车片"), QStringLiteral("轿车"));
    add(QStringLiteral("vm64_xsgl_xsd"), QStringLiteral("SC-03"), QStringLiteral("刹车片"), QStringLiteral("轿车"));

    auto q = partSearchQuery(db, PartSource::Catalogue);
    const QString m = QStringLiteral("ljmc");
    PartFilter p;
    p.ljdh = QStringLiteral("j");
    EXPECT_EQ(listed(*q, partSearchFilter(p), m), QStringList({QStringLiteral("机油滤清器"), QStringLiteral("机油")}));
    p.ljdh = QStringLiteral("jl");
    EXPECT_EQ(listed(*q, partSearchFilter(p), m), QStringList({QStringLiteral("机油滤清器")}));
    // Starts again from an empty filter; a code left over from the step before would narrow the
    // name search as well.
    p = PartFilter();
    p.ljmc = QStringLiteral("scp");  // pinyin initials
    EXPECT_EQ(listed(*q, partSearchFilter(p), m), QStringList({QStringLiteral("刹车片")}));
    p.ljmc = wubi.initials(QStringLiteral("刹车片"));
    p.exact = true;
    EXPECT_EQ(listed(*q, partSearchFilter(p), m), QStringList({QStringLiteral("刹车片")}));
    p = PartFilter();
    // Filled boxes are combined with AND. The name fits two parts, and the vehicle text leaves the
    // one for 客车.
    p.ljmc = QStringLiteral("机油");
    p.cx = QStringLiteral("客");
    EXPECT_EQ(listed(*q, partSearchFilter(p), m), QStringList({QStringLiteral("机油滤清器")}));
    // exact applies to both boxes: the full name now fits only the first part, and 客 is not the
    // whole of 客车, so nothing is left.
    p.exact = true;
    EXPECT_EQ(listed(*q, partSearchFilter(p), m), QStringList());
    auto stock = partSearchQuery(db, PartSource::Stock);
    // An empty Filter sets no condition. The single row shows that this source reads the stock
    // table, not the catalogue with its three parts.
    EXPECT_EQ(listed(*stock, Filter(), QStringLiteral("kcsl")), QStringList({QStringLiteral("3")}));

    auto entry = entrySearchQuery(db, PartSource::Catalogue);
    // The first argument chooses the field: true searches the part code, where JY fits JY-01 but
    // not JL-02; false searches the name and its codes. The rows come in the opposite order to the
    // part search above.
    EXPECT_EQ(listed(*entry, entrySearchFilter(true, QStringLiteral("JY")), m), QStringList({QStringLiteral("机油")}));
    EXPECT_EQ(listed(*entry, entrySearchFilter(false, QStringLiteral("机")), m),
              QStringList({QStringLiteral("机油"), QStringLiteral("机油滤清器")}));
    EXPECT_EQ(listed(*entry, entrySearchFilter(false, QStringLiteral("jy")), m),
              QStringList({QStringLiteral("机油"), QStringLiteral("机油滤清器")}));
    EXPECT_EQ(listed(*entry, entrySearchFilter(false, wubi.initials(QStringLiteral("刹车片"))), m), QStringList({QStringLiteral("刹车片")}));
    // A part of the five-stroke code is no WubiCode: only the ShortCode could still match.
    const QString partial = wubi.initials(QStringLiteral("刹车片")).left(1);
    // As with the suppliers, the expectation is computed: one letter may match if the part's short
    // code happens to begin with it.
    EXPECT_EQ(listed(*entry, entrySearchFilter(false, partial), m).contains(QStringLiteral("刹车片")),
              shortCode(QStringLiteral("刹车片")).startsWith(QStringLiteral("@@") + partial, Qt::CaseInsensitive));
    EXPECT_TRUE(listed(*entry, entrySearchFilter(true, QString()), m).isEmpty());
}

// A line entered or changed without the window's boxes checks the totals with the header's own
// freight, discount and payment: one that is no number is named, never read as 0 (and nothing is
// written).
TEST(StockInBill, AHeaderFigureThatIsNoNumberStopsTheLineThatChecksIt) {
    const struct {
        const char* column;
        const char* caption;
    } cases[] = {{"vm_yf", "运输费用"}, {"vm_yhje", "优惠金额"}, {"vm_sfje", "实付金额"}};
    for (const auto& c : cases) {
        // Puts the column's name into failure messages, since all three cases run through the same
        // checks. The fixture below is new for each case, so a column spoiled in one does not
        // affect the next.
        SCOPED_TRACE(c.column);
        test::SessionFixture f;
        Database& db = f.db();
        StockInBillRules bill(f.session());
        const QString n = reserveDocNumber(f.session(), DocKind::RK);
        const qint64 line = bill.addLine(n, test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("1"), QStringLiteral("10")));
        // The column name is put into the text because a placeholder can bind values only; the
        // bill number is bound as usual.
        db.exec(QStringLiteral("UPDATE vm64_rkgl_danju SET %1 = '待定' WHERE vm_dh = :n").arg(QString::fromLatin1(c.column)), {{QStringLiteral(":n"), n}});
        // Fills %1 and %2 and leaves %3 open. The checks below put in the action that was refused,
        // which differs between adding and changing a line.
        const QString message = QStringLiteral("单据编号为【%1】的记录中，【%2】“待定”不是数字，不能%3！").arg(n, QString::fromUtf8(c.caption));
        EXPECT_EQ(test::errorOf([&] { bill.addLine(n, test::part(QStringLiteral("B1"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("5"))); }),
                  message.arg(QStringLiteral("开单")));
        EXPECT_EQ(test::errorOf([&] { bill.updateLine(line, test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("2"), QStringLiteral("10"))); }),
                  message.arg(QStringLiteral("修改")));
        // One text proves both refusals: B1 is not in the list, and A1 still has quantity 1 and
        // not the 2 of the refused change.
        EXPECT_EQ(db.scalarText(QStringLiteral("SELECT group_concat(ljdh || ':' || kcsl) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}),
                  QStringLiteral("A1:1"));
    }
}

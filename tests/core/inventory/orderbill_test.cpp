// The purchase order bill's rules: lines from the three dialogs, their numbers, hold, void,
// abandon, the issue in one transaction, and re-opening an earlier order.
#include "inventoryfixture.h"

#include "text/formats.h"
#include "text/searchcodes.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::inventory;
using kv::test::count;
using kv::test::orderHeader;
using kv::test::picked;

namespace {

// The members are initialised in the order they are declared: the rules need the session of f, and
// number needs the rules. Building an Order therefore already reserves a number and writes its
// placeholder header, which each test then works on.
struct Order {
    test::SessionFixture f;
    OrderBillRules rules{f.session()};
    QString number = rules.newNumber();
    Database& db() { return f.db(); }
    // Dereferences the result unchecked, so the id must be that of an existing line.
    Row line(qint64 id) { return *rules.line(id); }
    // A column name cannot be a bound value, so it is pasted into the statement with arg; the
    // order number is bound as usual.
    QString header(const QString& column) {
        return db().scalarText(QStringLiteral("SELECT %1 FROM vm64_dhgl_danju WHERE vm_dh = :dh").arg(column),
                               {{QStringLiteral(":dh"), number}});
    }
};

}  // namespace

// newNumber writes a header with kd 1, the user and the time before anything else is entered. That
// stored row is why a second call gives a higher number.
TEST(OrderBill, NumbersRunOnAcrossDaysAndPlaceholderIsHeld) {
    Order o;
    EXPECT_EQ(o.number, QStringLiteral("DH20261214-0001"));
    EXPECT_EQ(o.header(QStringLiteral("kd")), QStringLiteral("1"));
    EXPECT_EQ(o.header(QStringLiteral("vm_name")), QStringLiteral("admin"));
    EXPECT_EQ(o.header(QStringLiteral("vm_sj")), QStringLiteral("9:05:07"));
    // The date in the number follows the login date, as the clock is not moved here. The running
    // part does not restart with the new day: 0001 is followed by 0002.
    o.f.session().loginState().loginDate = QStringLiteral("20261215");
    EXPECT_EQ(o.rules.newNumber(), QStringLiteral("DH20261215-0002"));
}

// A picked line gets its search codes from the name and the part number, and its amount from
// quantity times price: 3 × 12.5 = 37.5. The price and amount columns keep the plain value, while
// their _px twins hold it with two decimals, 12.50 and 37.50.
TEST(OrderBill, PickedLineStoresItsAmountsAndCodes) {
    Order o;
    const qint64 id = o.rules.addLine(o.number, LineDialog::Picked, picked(QStringLiteral("B100"), QStringLiteral("机油滤清器"),
                                                                           QStringLiteral("3"), QStringLiteral("12.5"), QStringLiteral("77")));
    const Row r = o.line(id);
    EXPECT_EQ(r.text(QStringLiteral("xh")), QStringLiteral("1"));
    EXPECT_EQ(r.text(QStringLiteral("kd")), QStringLiteral("0"));
    EXPECT_EQ(r.text(QStringLiteral("glid")), QStringLiteral("77"));
    EXPECT_EQ(r.text(QStringLiteral("kcsl")), QStringLiteral("3"));
    EXPECT_EQ(r.text(QStringLiteral("ckjj")), QStringLiteral("12.5"));
    EXPECT_EQ(r.text(QStringLiteral("ckjj_px")), QStringLiteral("12.50"));
    EXPECT_EQ(r.text(QStringLiteral("jh_zje")), QStringLiteral("37.5"));
    EXPECT_EQ(r.text(QStringLiteral("jh_zje_px")), QStringLiteral("37.50"));
    EXPECT_EQ(r.text(QStringLiteral("ljmc_ty")), shortCode(QStringLiteral("机油滤清器")));
    EXPECT_EQ(r.text(QStringLiteral("ljdh_ty")), QStringLiteral("@@B100"));
    // A picked line stores the hour with a leading zero, unlike the header and the manual line,
    // which store 9:05:07 for the same moment.
    EXPECT_EQ(r.text(QStringLiteral("vm_sj")), QStringLiteral("09:05:07"));
    EXPECT_EQ(r.text(QStringLiteral("vm_rq")), QStringLiteral("2026-12-14"));
    EXPECT_TRUE(r.text(QStringLiteral("bhsj")).isEmpty());  // the split comes with the issue
    // The lookup returns the line's id when glid, part number and name all fit, and 0 when there
    // is no such line. The next check changes the glid alone, the last one keeps the glid and
    // changes the part.
    EXPECT_EQ(o.rules.lineWithGlid(o.number, QStringLiteral("77"), QStringLiteral("B100"), QStringLiteral("机油滤清器")), id);
    EXPECT_EQ(o.rules.lineWithGlid(o.number, QStringLiteral("78"), QStringLiteral("B100"), QStringLiteral("机油滤清器")), 0);
    // A catalogue record with the same id is another part.
    EXPECT_EQ(o.rules.lineWithGlid(o.number, QStringLiteral("77"), QStringLiteral("C1"), QStringLiteral("火花塞")), 0);
}

// The manual dialog takes its search codes from the user. They are stored with @@ in front, so SCP
// becomes @@SCP, and are not replaced by a code derived from the name as on a picked line.
TEST(OrderBill, ManualLineKeepsTheTypedSearchCodesAndNoGlid) {
    Order o;
    OrderLineInput in = picked(QStringLiteral("X1"), QStringLiteral("刹车片"), QStringLiteral("2"), QStringLiteral("30"));
    in.ljjm = QStringLiteral("SCP");
    in.wbdm = QStringLiteral("RAT");
    in.bz = QStringLiteral("前轮");
    in.glid = QStringLiteral("5");  // a manual line never carries one
    const Row r = o.line(o.rules.addLine(o.number, LineDialog::Manual, in));
    EXPECT_EQ(r.text(QStringLiteral("ljmc_ty")), QStringLiteral("@@SCP"));
    EXPECT_EQ(r.text(QStringLiteral("wbdm")), QStringLiteral("@@RAT"));
    EXPECT_EQ(r.text(QStringLiteral("bz")), QStringLiteral("前轮"));
    EXPECT_TRUE(r.text(QStringLiteral("glid")).isEmpty());
    EXPECT_FALSE(r.isNull(QStringLiteral("glid")));  // an empty text, not NULL
    EXPECT_EQ(r.text(QStringLiteral("vm_sj")), QStringLiteral("9:05:07"));
}

// checkLine is static and works on the input alone, so no session or database is needed. Each
// refused row breaks one rule, and the expected field tells the dialog where the fault is. Zero
// counts as empty in the four spellings 0, 00, 0.0 and 0.00, while 0.5 passes. PickedEdit refuses
// the same quantity as Picked but with a wording of its own.
TEST(OrderBill, DialogChecksInTheirOrder) {
    struct Case {
        LineDialog dialog;
        const char* ljmc;
        const char* kcsl;
        const char* ckjj;
        const char* ljjm;
        const char* message;  // "" passes
        const char* field;
    } cases[] = {
        {LineDialog::Picked, "", "1", "10", "", "【零件名称】不能为空！", "ljmc"},
        {LineDialog::Picked, "滤芯", "", "10", "", "【进货数量】不能为空！", "kcsl"},
        {LineDialog::Picked, "滤芯", "0", "10", "", "【进货数量】不能为空！", "kcsl"},
        {LineDialog::Picked, "滤芯", "00", "10", "", "【进货数量】不能为空！", "kcsl"},
        {LineDialog::Picked, "滤芯", "0.0", "10", "", "【进货数量】不能为空！", "kcsl"},
        {LineDialog::Picked, "滤芯", "0.00", "10", "", "【进货数量】不能为空！", "kcsl"},
        {LineDialog::PickedEdit, "滤芯", "0", "10", "", "【订货数量】不能为空！", "kcsl"},
        {LineDialog::Picked, "滤芯", "0.5", "10", "", "", ""},
        {LineDialog::Picked, "滤芯", "1", "0", "", "【进货单价】不能为空！", "ckjj"},
        {LineDialog::Picked, "滤芯", "1", "0.00", "", "【进货单价】不能为空！", "ckjj"},
        {LineDialog::Manual, "", "1", "1", "LX", "零件名称不能为空！", "ljmc"},
        {LineDialog::Manual, "滤芯", "1", "1", "", "零件简码不能为空！", "ljjm"},
        {LineDialog::Manual, "滤芯", "0", "0", "LX", "", ""},  // quantity and price unchecked
    };
    for (const Case& c : cases) {
        OrderLineInput in;
        in.ljmc = QString::fromUtf8(c.ljmc);
        in.kcsl = QString::fromLatin1(c.kcsl);
        in.ckjj = QString::fromLatin1(c.ckjj);
        in.ljjm = QString::fromLatin1(c.ljjm);
        const Status s = OrderBillRules::checkLine(c.dialog, in);
        SCOPED_TRACE(std::string(c.ljmc) + "/" + c.kcsl + "/" + c.ckjj);
        EXPECT_EQ(s.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(s.field(), QString::fromLatin1(c.field));
    }
}

TEST(OrderBill, LineNumbersRunOnAndCloseUpAfterDelete) {
    Order o;
    QList<qint64> ids;
    for (int i = 1; i <= 10; ++i)
        ids << o.rules.addLine(o.number, LineDialog::Picked,
                               picked(QStringLiteral("P%1").arg(i), QStringLiteral("件%1").arg(i), QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_EQ(o.line(ids[9]).text(QStringLiteral("xh")), QStringLiteral("10"));  // "10" after "9"
    o.rules.deleteLine(o.number, ids[1]);
    // Sorted by id, not by xh, so the result also shows that the new numbers follow the order of
    // entry.
    EXPECT_EQ(test::column(o.db(), QStringLiteral("SELECT xh FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh ORDER BY id"),
                           {{QStringLiteral(":dh"), o.number}}),
              (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // Nine lines of quantity 1 at price 1 remain, hence count 9 and amount 9.
    const OrderLineSummary s = o.rules.summary(o.number);
    EXPECT_EQ(s.count, 9);
    EXPECT_EQ(s.amount.text(), QStringLiteral("9"));
    // The line is already gone: a second delete raises an error instead of passing as a delete of
    // nothing.
    EXPECT_THROW(o.rules.deleteLine(o.number, ids[1]), Error);
}

TEST(OrderBill, TitleSortNumbersLinesInTheShownOrder) {
    Order o;
    for (const char* n : {"B件", "C件", "A件"})
        o.rules.addLine(o.number, LineDialog::Picked, picked(QString(), QString::fromUtf8(n), QStringLiteral("1"), QStringLiteral("1")));
    // With false as the last argument the lines are numbered upwards by name: they were entered as
    // B, C, A and get the numbers 2, 3, 1.
    o.rules.renumberBy(o.number, QStringLiteral("ljmc"), false);
    // xh is compared as a number. As text, "10" would sort before "2" as soon as an order has ten
    // lines.
    EXPECT_EQ(test::column(o.db(), QStringLiteral("SELECT ljmc FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh ORDER BY CAST(xh AS REAL)"),
                           {{QStringLiteral(":dh"), o.number}}),
              (QStringList{QStringLiteral("A件"), QStringLiteral("B件"), QStringLiteral("C件")}));
}

TEST(OrderBill, EditOverwritesTheLineAndFailsWhenItIsGone) {
    Order o;
    const qint64 id = o.rules.addLine(o.number, LineDialog::Picked,
                                      picked(QStringLiteral("B1"), QStringLiteral("滤芯"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("9")));
    // Moves the clock to the next day so that the date stamped by the edit differs from that of
    // the entry. The login date stays as it was, which shows that vm_rq of a line follows the
    // clock.
    o.f.clock().set(QDateTime(QDate(2026, 12, 15), QTime(8, 1, 2)));
    // This input has an empty glid, yet the line keeps the 9 it was entered with: the edit
    // rewrites the amounts, 4 × 2.25 = 9.00, but not the link.
    o.rules.updateLine(id, LineDialog::PickedEdit, picked(QStringLiteral("B1"), QStringLiteral("滤芯"), QStringLiteral("4"), QStringLiteral("2.25")));
    const Row r = o.line(id);
    EXPECT_EQ(r.text(QStringLiteral("kcsl")), QStringLiteral("4"));
    EXPECT_EQ(r.text(QStringLiteral("jh_zje_px")), QStringLiteral("9.00"));
    EXPECT_EQ(r.text(QStringLiteral("glid")), QStringLiteral("9"));  // unchanged
    EXPECT_EQ(r.text(QStringLiteral("vm_rq")), QStringLiteral("2026-12-15"));
    o.rules.deleteLine(o.number, id);
    // An edit of a line that was deleted in the meantime must fail loudly; otherwise the typed
    // values would be lost unnoticed.
    EXPECT_THROW(o.rules.updateLine(id, LineDialog::PickedEdit, picked(QString(), QStringLiteral("滤芯"), QStringLiteral("1"), QStringLiteral("1"))),
                 Error);
}

// Walks one order through its states: held empty, held with a line, refused without a date, not
// abandoned while it has a line, then voided. The steps build on each other, so their order
// matters.
TEST(OrderBill, HoldVoidAndAbandon) {
    Order o;
    OrderHeader empty;
    empty.vm_rq = QStringLiteral("2026-12-14");
    o.rules.hold(o.number, empty);  // an empty order without supplier can be held
    EXPECT_EQ(o.header(QStringLiteral("kd")), QStringLiteral("1"));
    EXPECT_EQ(o.header(QStringLiteral("vm_pjzje")), QStringLiteral("0.00"));

    o.rules.addLine(o.number, LineDialog::Picked, picked(QStringLiteral("B1"), QStringLiteral("滤芯"), QStringLiteral("2"), QStringLiteral("10")));
    o.rules.hold(o.number, orderHeader());
    EXPECT_EQ(o.header(QStringLiteral("wldw_ty")), shortCode(QStringLiteral("宁波远通贸易")));
    // The header total is taken from the stored lines at each hold: 0.00 before the line was
    // added, now 2 × 10 = 20.00.
    EXPECT_EQ(o.header(QStringLiteral("vm_pjzje")), QStringLiteral("20.00"));
    EXPECT_EQ(o.header(QStringLiteral("vm_pjzje_px")), QStringLiteral("20.00"));
    // A complete header except for the date. The supplier may be missing when holding, as the
    // first hold showed, but the date may not.
    OrderHeader noDate = orderHeader();
    noDate.vm_rq.clear();
    try {
        o.rules.hold(o.number, noDate);
        // Reached when hold does not throw; FAIL then ends the test at once.
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("订货日期不能为空！"));
        EXPECT_EQ(e.field(), QStringLiteral("vm_rq"));
    }
    EXPECT_FALSE(o.rules.abandon(o.number));  // it has lines

    // Another user's line on the same order goes with the void too.
    o.db().exec(QStringLiteral("UPDATE vm64_dhgl_dhd_kd SET vm_name = '李四'"));
    // The void goes by the order number and removes the header together with its lines, whoever
    // entered them.
    o.rules.voidOrder(o.number);
    EXPECT_EQ(count(o.db(), QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd")), 0);
    EXPECT_EQ(count(o.db(), QStringLiteral("SELECT count(*) FROM vm64_dhgl_danju")), 0);

    const QString fresh = o.rules.newNumber();
    EXPECT_EQ(fresh, QStringLiteral("DH20261214-0001"));  // the voided number is handed out again
    // Without lines the placeholder may go: abandon deletes the header and returns true. With
    // lines it returned false, and the order was left for the void.
    EXPECT_TRUE(o.rules.abandon(fresh));
    EXPECT_EQ(count(o.db(), QStringLiteral("SELECT count(*) FROM vm64_dhgl_danju")), 0);
}

// The order gets a line first, because an issue without lines is refused too and would hide the
// header checks. Each case then spoils one header field. All of them use the same order, which
// works because a refused issue leaves it open with kd 1.
TEST(OrderBill, IssueHeaderChecksInTheirOrder) {
    Order o;
    o.rules.addLine(o.number, LineDialog::Picked, picked(QStringLiteral("B1"), QStringLiteral("滤芯"), QStringLiteral("1"), QStringLiteral("10")));
    struct Case {
        const char* supplier;
        const char* date;
        const char* fkfs;
        const char* message;
        const char* field;
    } cases[] = {
        {"", "2026-12-14", "现金", "供应商名称不能为空！", "wldw"},
        {"汽配城", "", "现金", "订货日期不能为空！", "vm_rq"},
        {"汽配城", "2026-12-14", "", "付款方式不能为空！", "fkfs"},
    };
    for (const Case& c : cases) {
        OrderHeader h = orderHeader(QString::fromUtf8(c.supplier));
        h.vm_rq = QString::fromLatin1(c.date);
        h.fkfs = QString::fromUtf8(c.fkfs);
        try {
            o.rules.issue(o.number, h, kOrderOpen);
            // Reached when the issue is not refused. ADD_FAILURE records this and goes on, so the
            // remaining cases still run.
            ADD_FAILURE() << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.field(), QString::fromLatin1(c.field));
        }
    }
    EXPECT_EQ(o.header(QStringLiteral("kd")), QStringLiteral("1"));
}

// Covers a first issue with VAT, a refused repeat, and a second issue after the order was
// re-opened as issued. The same new supplier name is used throughout, so the count at the end
// shows that it was stored once.
TEST(OrderBill, IssueSplitsVatAddsTheSupplierOnceAndIsNotRepeated) {
    Order o;
    o.rules.addLine(o.number, LineDialog::Picked, picked(QStringLiteral("B1"), QStringLiteral("滤芯"), QStringLiteral("2"), QStringLiteral("113")));
    const IssueResult r = o.rules.issue(o.number, orderHeader(QStringLiteral("新供应商"), QStringLiteral("增值税发票")), kOrderOpen);
    EXPECT_TRUE(r.split);
    // The price of 113 includes 13 percent tax: 113 / 1.13 = 100 for one piece, 200 for two. The
    // rest of the 226 is the tax, 26.
    EXPECT_EQ(r.goodsExTax.text(), QStringLiteral("200"));
    EXPECT_EQ(r.tax.text(), QStringLiteral("26"));
    EXPECT_TRUE(r.supplierAdded);
    const Row l = *o.db().selectOne(QStringLiteral("SELECT * FROM vm64_dhgl_dhd_kd"));
    // The split columns hold four decimals, and their _px twins hold the same text, unlike the
    // price columns, whose twins have two.
    EXPECT_EQ(l.text(QStringLiteral("bhsj")), QStringLiteral("100.0000"));
    EXPECT_EQ(l.text(QStringLiteral("bhsj_px")), QStringLiteral("100.0000"));
    EXPECT_EQ(l.text(QStringLiteral("se")), QStringLiteral("26.0000"));
    EXPECT_EQ(l.text(QStringLiteral("hsdj")), QStringLiteral("113.0000"));
    EXPECT_EQ(l.text(QStringLiteral("bhse_px")), QStringLiteral("200.0000"));
    EXPECT_EQ(o.header(QStringLiteral("kd")), QStringLiteral("2"));
    EXPECT_EQ(o.header(QStringLiteral("vm_pjzje")), QStringLiteral("226.00"));
    EXPECT_EQ(o.header(QStringLiteral("vm_fph")), QStringLiteral("FP-9"));
    // The supplier record is filled from the order header: the code G001 and the contact come from
    // there, the search code is derived from the contact's name.
    const Row s = *o.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_gysda WHERE khmc = '新供应商'"));
    EXPECT_EQ(s.text(QStringLiteral("tzwl")), QStringLiteral("否"));
    EXPECT_EQ(s.text(QStringLiteral("khdm")), QStringLiteral("G001"));
    EXPECT_EQ(s.text(QStringLiteral("lxr_ty")), shortCode(QStringLiteral("王经理")));

    // Issuing the same order again is refused unless it was re-opened as an issued order.
    EXPECT_THROW(o.rules.issue(o.number, orderHeader(QStringLiteral("新供应商")), kOrderOpen), Error);
    const IssueResult again = o.rules.issue(o.number, orderHeader(QStringLiteral("新供应商")), kOrderIssued);
    EXPECT_FALSE(again.split);  // no invoice type: no split, the sums are zero
    EXPECT_TRUE(again.goodsExTax.isZero());
    EXPECT_FALSE(again.supplierAdded);
    EXPECT_EQ(count(o.db(), QStringLiteral("SELECT count(*) FROM kv_khgl_gysda WHERE khmc = '新供应商'")), 1);
    // The lines keep the split of the earlier issue.
    EXPECT_EQ(o.db().scalarText(QStringLiteral("SELECT bhse FROM vm64_dhgl_dhd_kd")), QStringLiteral("200.0000"));
}

// Two different causes: first the header exists but has no lines, then the void has removed the
// header itself.
TEST(OrderBill, IssueWithoutLinesOrHeaderIsRefused) {
    Order o;
    EXPECT_THROW(o.rules.issue(o.number, orderHeader(), kOrderOpen), Error);
    o.rules.voidOrder(o.number);
    EXPECT_THROW(o.rules.issue(o.number, orderHeader(), kOrderOpen), Error);
}

TEST(OrderBill, AFailureInsideTheIssueLeavesNothingHalfDone) {
    Order o;
    o.rules.addLine(o.number, LineDialog::Picked, picked(QStringLiteral("B1"), QStringLiteral("滤芯"), QStringLiteral("1"), QStringLiteral("113")));
    o.rules.addLine(o.number, LineDialog::Picked, picked(QStringLiteral("B2"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("50")));
    // The supplier file refuses the new supplier: the split and the header must not stay behind.
    test::failWrites(o.db(), QStringLiteral("kv_test_fail"), QStringLiteral("BEFORE INSERT ON kv_khgl_gysda"), QStringLiteral("disk full"));
    // The supplier has to be a new one, since a known name causes no insert and the trigger would
    // not fire. The invoice type is needed as well, so that there is a split to undo.
    EXPECT_THROW(o.rules.issue(o.number, orderHeader(QStringLiteral("新供应商"), QStringLiteral("增值税发票")), kOrderOpen), Error);
    EXPECT_EQ(o.header(QStringLiteral("kd")), QStringLiteral("1"));
    EXPECT_TRUE(o.header(QStringLiteral("wldw")).isEmpty());
    // bhsj is NULL until a line has been split, so this counts the split lines: 0 after the
    // failure, 2 after the repeated issue.
    EXPECT_EQ(count(o.db(), QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd WHERE bhsj IS NOT NULL")), 0);
    test::dropTrigger(o.db(), QStringLiteral("kv_test_fail"));
    // The same call with kOrderOpen now succeeds, which also shows that the failed attempt left
    // the order open and its lines usable.
    EXPECT_NO_THROW(o.rules.issue(o.number, orderHeader(QStringLiteral("新供应商"), QStringLiteral("增值税发票")), kOrderOpen));
    EXPECT_EQ(count(o.db(), QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd WHERE bhsj IS NOT NULL")), 2);
}

// Re-opening an order drops the number that was reserved for a new one, including a line already
// entered on it. The header and the state come back as stored, so the caller knows to issue with
// kOrderIssued later.
TEST(OrderBill, TakeUpReplacesTheFreshPlaceholder) {
    Order o;
    o.rules.addLine(o.number, LineDialog::Picked, picked(QStringLiteral("B1"), QStringLiteral("滤芯"), QStringLiteral("1"), QStringLiteral("10")));
    o.rules.issue(o.number, orderHeader(QStringLiteral("汽配城"), QStringLiteral("增值税发票")), kOrderOpen);
    const QString fresh = o.rules.newNumber();
    o.rules.addLine(fresh, LineDialog::Picked, picked(QStringLiteral("B9"), QStringLiteral("雨刮"), QStringLiteral("1"), QStringLiteral("10")));
    QString state;
    const OrderHeader h = o.rules.takeUp(o.number, fresh, &state);
    EXPECT_EQ(state, kOrderIssued);
    EXPECT_EQ(h.wldw, QStringLiteral("汽配城"));
    EXPECT_EQ(h.fplx, QStringLiteral("增值税发票"));
    EXPECT_EQ(h.fph, QStringLiteral("FP-9"));
    EXPECT_EQ(count(o.db(), QStringLiteral("SELECT count(*) FROM vm64_dhgl_danju WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), fresh}}), 0);
    EXPECT_EQ(count(o.db(), QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), fresh}}), 0);
    // The rate is looked up by the name of the invoice type. An unknown name gives zero and no
    // error.
    EXPECT_EQ(o.rules.invoiceRate(h.fplx).text(), QStringLiteral("13"));
    EXPECT_TRUE(o.rules.invoiceRate(QStringLiteral("没有的发票")).isZero());
    // A number without a stored order is refused with an error instead of returning an empty
    // header.
    EXPECT_THROW(o.rules.takeUp(QStringLiteral("DH00000000-9999"), o.number), Error);
}

TEST(OrderBill, SearchFiltersOfTheLookups) {
    test::SessionFixture f;
    Database& db = f.db();
    // A1 has 8 in stock and both search codes, A2 has 3 and the short code alone, B_1 has 20 and
    // neither. The cases below tell the rows apart by these differences.
    test::stockRow(db, QStringLiteral("A1"), QStringLiteral("机油滤清器"), QStringLiteral("8"), QStringLiteral("10"),
                   QStringLiteral("18"), {{QStringLiteral("ljmc_ty"), QStringLiteral("@@JYLQQ")}, {QStringLiteral("wbdm"), QStringLiteral("@@IMIY")}});
    test::stockRow(db, QStringLiteral("A2"), QStringLiteral("机油滤清器"), QStringLiteral("3"), QStringLiteral("10"),
                   QStringLiteral("18"), {{QStringLiteral("ljmc_ty"), QStringLiteral("@@JYLQQ")}});
    test::stockRow(db, QStringLiteral("B_1"), QStringLiteral("刹车片"), QStringLiteral("20"), QStringLiteral("30"));
    db.insertRow(QStringLiteral("vm64_ljzldy"), {{QStringLiteral("ljdh"), QStringLiteral("C1")}, {QStringLiteral("ljmc"), QStringLiteral("火花塞")},
                                                 {QStringLiteral("ljdh_ty"), QStringLiteral("@@C1")}});
    OrderBillRules rules(f.session());
    // An OrderSearch carries both the source and the filter, so this one helper runs searches in
    // the stock and in the catalogue. It gives the part numbers in the order of the query.
    auto names = [&](const OrderSearch& s) {
        auto q = rules.searchQuery(s.source);
        q->setFilter(s.filter);
        QSqlQuery r = q->run();
        QStringList out;
        while (r.next()) out << r.value(QStringLiteral("ljdh")).toString();
        return out;
    };
    // The lookups are filled by position, so a field added to StockLookup in the middle would
    // shift the values. The leading bool asks for an exact match: 机油 then finds nothing, while the
    // full name finds two rows. Both quantity bounds are exclusive: with 3 and 20, A2 at 3 and B_1
    // at 20 drop out and A1 at 8 stays. With no field filled, the whole stock is listed.
    struct Case {
        StockLookup lookup;
        QStringList expected;
    } cases[] = {
        {{false, {}, QStringLiteral("JYL"), {}, {}, QStringLiteral("5"), {}}, {QStringLiteral("A1")}},  // ShortCode and more than 5
        {{false, {}, QStringLiteral("IMI"), {}, {}, {}, {}}, {QStringLiteral("A1")}},                  // WubiCode
        {{false, {}, {}, {}, {}, QStringLiteral("3"), QStringLiteral("20")}, {QStringLiteral("A1")}},  // strictly between
        {{false, QStringLiteral("_"), {}, {}, {}, {}, {}}, {QStringLiteral("B_1")}},                   // "_" is a character
        {{true, {}, QStringLiteral("机油"), {}, {}, {}, {}}, {}},
        {{true, {}, QStringLiteral("机油滤清器"), {}, {}, {}, {}}, {QStringLiteral("A1"), QStringLiteral("A2")}},
        {{false, {}, {}, {}, {}, {}, {}}, {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B_1")}},
    };
    for (const Case& c : cases) {
        QStringList got = names(OrderBillRules::stockLookup(c.lookup));
        // Sorted because these cases are about which rows are found, not about the order of the
        // list.
        got.sort();
        EXPECT_EQ(got, c.expected) << c.lookup.ljmc.toStdString() << c.lookup.more.toStdString();
    }
    // An empty code does not limit the list, and a small c finds C1, so case is ignored.
    EXPECT_EQ(names(OrderBillRules::catalogueByCode(QString())), QStringList{QStringLiteral("C1")});
    EXPECT_EQ(names(OrderBillRules::catalogueByCode(QStringLiteral("c"))), QStringList{QStringLiteral("C1")});
    EXPECT_EQ(names(OrderBillRules::stockByName(QStringLiteral("机油"))).size(), 2);
    // The name is matched from its beginning: 机油 finds both oil filters, while 油, which stands
    // inside the same names, finds none.
    EXPECT_TRUE(names(OrderBillRules::stockByName(QStringLiteral("油"))).isEmpty());
}

// The VAT split starts from the price of a line as typed, every decimal of it (12.345, not its twin
// 12.35): the line's tax and amount without tax add up to its amount. The amount without tax is the
// unrounded unit price times the quantity. The lines of every user on the number are split and
// counted in the sums.
TEST(OrderBill, IssueSplitsFromTheLinesWholePriceAtTheTypesRate) {
    // Traced for the second case: 12.345 / 1.17 = 10.55128…, stored as 10.5513. Times 3 the
    // unrounded value gives 31.6538, where the rounded one would give 31.6539. The tax is the rest
    // of the amount, 37.035 − 31.6538 = 5.3812. In the last case the amount is 9.99 × 0.5 = 4.995,
    // of which 4.8495 is without tax and 0.1455 is tax.
    struct Case {
        const char* fplx;
        const char* rate;
        const char* ckjj;
        const char* kcsl;
        const char* bhsj;
        const char* se;
        const char* hsdj;
        const char* bhse;
    } cases[] = {
        {"增值税发票", nullptr, "113", "2", "100.0000", "26.0000", "113.0000", "200.0000"},
        {"专用发票17", "17", "12.345", "3", "10.5513", "5.3812", "12.3450", "31.6538"},  // 37.035 in all
        {"增值税发票", nullptr, "1.2375", "100", "1.0951", "14.2367", "1.2375", "109.5133"},  // 123.75, not 124.00
        {"小规模发票", "3", "9.99", "0.5", "9.6990", "0.1455", "9.9900", "4.8495"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fplx);
        Order o;
        // A null rate marks a type that is already in the fixture's settings; for the others the
        // type and its rate are added before the issue looks them up.
        if (c.rate)
            o.db().insertRow(QStringLiteral("vm64_zd_fplx"), {{QStringLiteral("fplx"), QString::fromUtf8(c.fplx)},
                                                               {QStringLiteral("sl"), QString::fromLatin1(c.rate)}});
        o.rules.addLine(o.number, LineDialog::Picked,
                        picked(QStringLiteral("B1"), QStringLiteral("滤芯"), QString::fromLatin1(c.kcsl), QString::fromLatin1(c.ckjj)));
        const IssueResult r = o.rules.issue(o.number, orderHeader(QStringLiteral("汽配城"), QString::fromUtf8(c.fplx)), kOrderOpen);
        const Row l = *o.db().selectOne(QStringLiteral("SELECT * FROM vm64_dhgl_dhd_kd"));
        // Goes through four columns and checks each together with its _px twin, which must hold
        // the same text.
        for (const auto& [column, expected] : {std::pair{"bhsj", c.bhsj}, std::pair{"se", c.se}, std::pair{"hsdj", c.hsdj}, std::pair{"bhse", c.bhse}}) {
            EXPECT_EQ(l.text(QString::fromLatin1(column)), QString::fromLatin1(expected)) << column;
            EXPECT_EQ(l.text(QString::fromLatin1(column) + QStringLiteral("_px")), QString::fromLatin1(expected)) << column;
        }
        // There is one line, so the sums of the order must equal the values of that line once they
        // are written with four decimals.
        EXPECT_EQ(fmt::tax(r.goodsExTax), QString::fromLatin1(c.bhse));
        EXPECT_EQ(fmt::tax(r.tax), QString::fromLatin1(c.se));
    }

    // Two lines, one written by another user: both are split and summed.
    Order o;
    o.db().insertRow(QStringLiteral("vm64_zd_fplx"), {{QStringLiteral("fplx"), QStringLiteral("专用发票17")}, {QStringLiteral("sl"), QStringLiteral("17")}});
    o.rules.addLine(o.number, LineDialog::Picked, picked(QStringLiteral("B1"), QStringLiteral("滤芯"), QStringLiteral("3"), QStringLiteral("12.345")));
    const qint64 other =
        o.rules.addLine(o.number, LineDialog::Picked, picked(QStringLiteral("B2"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("10")));
    // Gives the second line another user and a kd that a normal entry does not write. A split
    // limited to the user's own lines or to kd 0 would miss it.
    o.db().exec(QStringLiteral("UPDATE vm64_dhgl_dhd_kd SET vm_name = '李四', kd = '9' WHERE id = :id"), {{QStringLiteral(":id"), other}});
    const IssueResult r = o.rules.issue(o.number, orderHeader(QStringLiteral("汽配城"), QStringLiteral("专用发票17")), kOrderOpen);
    EXPECT_EQ(fmt::tax(r.goodsExTax), QStringLiteral("40.2008"));  // 31.6538 + 8.5470
    EXPECT_EQ(fmt::tax(r.tax), QStringLiteral("6.8342"));          // 5.3812 + 1.4530
    // Shows that the other user's line was split, 10 − 8.5470 = 1.4530, and that the issue put its
    // kd back from 9 to 0.
    EXPECT_EQ(o.db().scalarText(QStringLiteral("SELECT se_px || '@' || kd FROM vm64_dhgl_dhd_kd WHERE id = :id"), {{QStringLiteral(":id"), other}}),
              QStringLiteral("1.4530@0"));
    // The total is rounded to two decimals, and the half goes up: 47.035 becomes 47.04.
    EXPECT_EQ(o.header(QStringLiteral("vm_pjzje")), QStringLiteral("47.04"));  // 12.345 × 3 + 10 = 47.035
}

// The order history: its lists and filters, deleting an order, the reopen list, the print data
// and the transfer of an order's lines into a stock-in bill.
#include "inventoryfixture.h"

#include "inventory/orderhistory.h"
#include "inventory/orderprint.h"
#include "stock/stockposting.h"
#include "stockin/stockinbill.h"
#include "text/searchcodes.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::inventory;
using kv::test::count;
using kv::test::orderHeader;
using kv::test::picked;

namespace {

// Both rule objects work on the session of f, so an order written through bill is at once visible
// to rules. f is declared first because the other two are built from it.
struct History {
    test::SessionFixture f;
    OrderBillRules bill{f.session()};
    OrderHistoryRules rules{f.session()};
    Database& db() { return f.db(); }

    // An issued order with lines of (code, quantity, price).
    QString issued(const QList<std::tuple<QString, QString, QString>>& lines, const QString& supplier = QStringLiteral("宁波远通贸易"),
                   const QString& fplx = QString()) {
        // Takes the same path as the bill itself: reserve a number, add the lines, issue. Each
        // part is named 配件 plus its code, and tests that need a matching stock row rely on that
        // name.
        const QString n = bill.newNumber();
        for (const auto& [code, q, p] : lines) bill.addLine(n, LineDialog::Picked, picked(code, QStringLiteral("配件") + code, q, p));
        bill.issue(n, orderHeader(supplier, fplx), kOrderOpen);
        return n;
    }
    // Reserves a stock-in number together with its open header. A transfer needs that header: it
    // refuses a number that has none.
    QString stockIn() { return reserveDocNumber(f.session(), DocKind::RK); }
    // Takes over the query, sets the filter before running it, and returns the field in the order
    // of the query. Comparing the result therefore checks the sorting of a list as well as its
    // content.
    QStringList listed(std::unique_ptr<ListQuery> q, const Filter& filter, const QString& field) {
        q->setFilter(filter);
        QSqlQuery r = q->run();
        QStringList out;
        while (r.next()) out << r.value(field).toString();
        return out;
    }
};

}  // namespace

// Follows two lines from an issued order into a stock-in bill and checks what is carried over,
// what is calculated anew, and what has to stay untouched elsewhere.
TEST(OrderTransfer, LinesGoToTheNamedStockInBillInEntryOrder) {
    History h;
    // The three factors turn the purchase price into sale prices: 10 × 1.2 = 12.00, 10 × 1.1 =
    // 11.00 and 10 × 1.05 = 10.50. Both stock limits are emptied so that the fixed defaults 100
    // and 1 appear.
    test::setParameters(h.f, {{QStringLiteral("xsjg"), QStringLiteral("1.2")},
                              {QStringLiteral("pfjg"), QStringLiteral("1.1")},
                              {QStringLiteral("tbjg"), QStringLiteral("1.05")},
                              {QStringLiteral("kcsx"), QString()},
                              {QStringLiteral("kcxx"), QString()}});
    const QString order = h.issued({{QStringLiteral("B2"), QStringLiteral("2"), QStringLiteral("10")},
                                    {QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("3.333")}});
    // Lines renumbered after a title sort keep their entry order in the transfer.
    h.bill.renumberBy(order, QStringLiteral("ljdh"), false);
    // A second open bill stands beside the target, so lines that went to any open bill instead of
    // the named one would be noticed.
    const QString other = h.stockIn();
    const QString rk = h.stockIn();

    // The return value is the number of lines appended.
    EXPECT_EQ(h.rules.transferToStockIn(order, rk), 2);
    const std::vector<Row> lines =
        h.db().select(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh ORDER BY id"), {{QStringLiteral(":dh"), rk}});
    ASSERT_EQ(lines.size(), 2u);
    const Row& a = lines[0];
    auto t = [](const Row& r, const char* c) { return r.text(QString::fromLatin1(c)); };
    EXPECT_EQ(t(a, "xh"), QStringLiteral("1"));
    EXPECT_EQ(t(a, "ljdh"), QStringLiteral("B2"));
    EXPECT_EQ(t(a, "kcsl"), QStringLiteral("2"));
    // The transferred line starts with nothing in sl_th and with its whole quantity in sl_kts.
    EXPECT_EQ(t(a, "sl_th"), QStringLiteral("0"));
    EXPECT_EQ(t(a, "sl_kts"), QStringLiteral("2"));
    EXPECT_EQ(t(a, "ckjj"), QStringLiteral("10.00"));
    EXPECT_EQ(t(a, "jh_zje"), QStringLiteral("20.00"));
    EXPECT_EQ(t(a, "lsjg"), QStringLiteral("12.00"));
    EXPECT_EQ(t(a, "lsjg_zje"), QStringLiteral("24.00"));
    EXPECT_EQ(t(a, "pfjg"), QStringLiteral("11.00"));
    EXPECT_EQ(t(a, "tbjg_px"), QStringLiteral("10.50"));
    EXPECT_EQ(t(a, "kcsx"), QStringLiteral("100"));
    EXPECT_EQ(t(a, "kcxx"), QStringLiteral("1"));
    // kd, sfrk and bs start at 0, and the bill's own rules count such a line as open, as the last
    // check of this test shows.
    EXPECT_EQ(t(a, "kd"), QStringLiteral("0"));
    EXPECT_EQ(t(a, "sfrk"), QStringLiteral("0"));
    EXPECT_EQ(t(a, "bs"), QStringLiteral("0"));
    EXPECT_EQ(t(a, "ljmc_ty"), shortCode(QStringLiteral("配件B2")));
    EXPECT_EQ(t(a, "vm_name"), QStringLiteral("admin"));
    EXPECT_EQ(t(a, "vm_sj"), QStringLiteral("9:05:07"));
    EXPECT_TRUE(t(a, "glid").isEmpty());
    const Row& b = lines[1];
    EXPECT_EQ(t(b, "xh"), QStringLiteral("2"));
    // A price of more decimals goes on whole beside its twin, as an imported line's does.
    EXPECT_EQ(t(b, "ckjj"), QStringLiteral("3.333"));
    EXPECT_EQ(t(b, "ckjj_px"), QStringLiteral("3.33"));
    EXPECT_EQ(t(b, "jh_zje"), QStringLiteral("3.33"));
    // 3.333 × 1.2 = 3.9996, which is rounded to two decimals.
    EXPECT_EQ(t(b, "lsjg"), QStringLiteral("4.00"));  // 3.333 × 1.2
    // Nothing went to the other bill, the supplier was not copied, the order is unchanged.
    EXPECT_EQ(count(h.db(), QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), other}}), 0);
    // The header of the stock-in bill is left alone; its supplier stays empty until someone enters
    // it.
    EXPECT_TRUE(h.db().scalarText(QStringLiteral("SELECT wldw FROM vm64_rkgl_danju WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), rk}}).isEmpty());
    // The order keeps kd 2, so the transfer does not mark it as used up.
    EXPECT_EQ(h.db().scalarText(QStringLiteral("SELECT kd FROM vm64_dhgl_danju WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), order}}),
              QStringLiteral("2"));
    // The stock-in bill sees them as its open lines.
    EXPECT_EQ(stockin::StockInBillRules(h.f.session()).openLines(rk).count, 2);
}

// The bill already has four lines of its own, so the first transfer continues with 5. The second
// transfer of the same order is not refused as a duplicate: it adds the line once more as number
// 6.
TEST(OrderTransfer, NumbersContinueAndASecondTransferAppendsAgain) {
    History h;
    const QString order = h.issued({{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("5")}});
    const QString rk = h.stockIn();
    stockin::StockInBillRules rkRules(h.f.session());
    stockin::PartRecord r;
    r.ljmc = QStringLiteral("已有");
    // The assignment chain sets the quantity and the four prices to 1.
    r.kcsl = r.ckjj = r.lsjg = r.pfjg = r.tbjg = QStringLiteral("1");
    r.ljjm = QStringLiteral("YY");
    for (int i = 0; i < 4; ++i) rkRules.addLine(rk, r);
    h.rules.transferToStockIn(order, rk);
    h.rules.transferToStockIn(order, rk);
    EXPECT_EQ(test::column(h.db(), QStringLiteral("SELECT xh FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh ORDER BY id"),
                           {{QStringLiteral(":dh"), rk}}),
              (QStringList{"1", "2", "3", "4", "5", "6"}));
}

// One condition is broken at a time: a missing bill, an order that was not issued, a bill that was
// already posted, and a price factor that is not a number. The final count shows that none of the
// four attempts left a line behind.
TEST(OrderTransfer, RefusedWhenTheBillOrTheOrderDoNotQualify) {
    History h;
    const QString order = h.issued({{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("5")}});
    const QString held = h.bill.newNumber();
    h.bill.addLine(held, LineDialog::Picked, picked(QStringLiteral("B"), QStringLiteral("配件"), QStringLiteral("1"), QStringLiteral("5")));
    const QString rk = h.stockIn();
    EXPECT_THROW(h.rules.transferToStockIn(order, QStringLiteral("RK20990101-0001")), Error);  // no such bill
    EXPECT_THROW(h.rules.transferToStockIn(held, rk), Error);                                   // not issued
    // Sets the state directly, because a real posting would need lines and a header. From here on
    // rk is of no use as an open bill, so the last attempt reserves a new one.
    h.db().exec(QStringLiteral("UPDATE vm64_rkgl_danju SET kd = '2' WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), rk}});
    EXPECT_THROW(h.rules.transferToStockIn(order, rk), Error);  // already posted
    // An unreadable factor has to stop the transfer, because the sale price cannot be calculated
    // without it.
    test::setParameters(h.f, {{QStringLiteral("xsjg"), QStringLiteral("abc")}});
    EXPECT_THROW(h.rules.transferToStockIn(order, h.stockIn()), Error);
    EXPECT_EQ(count(h.db(), QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")), 0);
}

TEST(OrderTransfer, AFailureMidwayAppendsNothing) {
    History h;
    const QString order = h.issued({{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("5")},
                                    {QStringLiteral("BAD"), QStringLiteral("1"), QStringLiteral("5")},
                                    {QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("5")}});
    const QString rk = h.stockIn();
    // The trigger fires for the part BAD alone, the second of three lines. The insert of A
    // succeeds before it, so an empty table afterwards proves that the earlier insert was rolled
    // back.
    test::failWrites(h.db(), QStringLiteral("kv_test_fail"), QStringLiteral("BEFORE INSERT ON vm64_rkgl_rkd_kd"), QStringLiteral("disk full"), QStringLiteral("NEW.ljdh = 'BAD'"));
    EXPECT_THROW(h.rules.transferToStockIn(order, rk), Error);
    EXPECT_EQ(count(h.db(), QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")), 0);
}

TEST(OrderHistory, BillAndPartFilters) {
    History h;
    const QString a = h.issued({{QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("10")}}, QStringLiteral("宁波远通贸易"));
    h.f.clock().set(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    const QString b = h.issued({{QStringLiteral("B1"), QStringLiteral("1"), QStringLiteral("4")}}, QStringLiteral("杭州汽配"));
    // orderHeader gives each order the date 2026-12-14, so the second one is moved to the next day
    // here for the date cases.
    h.db().exec(QStringLiteral("UPDATE vm64_dhgl_danju SET vm_rq = '2026-12-15' WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), b}});
    // Codes are stored with the @@ prefix, while the searches below pass SVKF or SV without it.
    h.db().exec(QStringLiteral("UPDATE vm64_dhgl_dhd_kd SET wbdm = '@@SVKF' WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), b}});
    const QString held = h.bill.newNumber();  // held orders are never listed

    // The fields are set by position: exact match, order number, supplier, and at the end the
    // first and last day. One day alone stands for just that day on either side: 12-15 as the last
    // day finds b and leaves out a, which is older. An exact search for DH20261214 finds nothing
    // because it is merely the start of a number, while 0002 in a fuzzy search finds b.
    struct BillCase {
        OrderBillSearch s;
        QStringList expected;
    } bills[] = {
        {{}, {b, a}},
        {{true, {}, QStringLiteral("nbytmy"), {}, {}, {}, {}, {}}, {a}}, // exact ShortCode, any case
        {{false, {}, QStringLiteral("NB"), {}, {}, {}, {}, {}}, {a}},    // fuzzy ShortCode
        {{false, {}, QStringLiteral("汽配"), {}, {}, {}, {}, {}}, {b}},
        {{false, {}, {}, {}, {}, {}, QDate(2026, 12, 14), {}}, {a}},     // one day
        {{false, {}, {}, {}, {}, {}, QDate(2026, 12, 14), QDate(2026, 12, 15)}, {b, a}},
        {{false, {}, {}, {}, {}, {}, {}, QDate(2026, 12, 15)}, {b}},
        {{true, QStringLiteral("DH20261214"), {}, {}, {}, {}, {}, {}}, {}},
        {{false, QStringLiteral("0002"), {}, {}, {}, {}, {}, {}}, {b}},
    };
    // The expected list is compared in order too: where both orders fit, the newer one comes
    // first.
    for (const BillCase& c : bills)
        EXPECT_EQ(h.listed(h.rules.billsQuery(), h.rules.billFilter(c.s), QStringLiteral("vm_dh")), c.expected) << c.s.wldw.toStdString();

    // The same pattern for the list of parts, which shows one row for each order line; both orders
    // have one line, so the order number identifies the row. Here the supplier is searched by a
    // piece of its name, 远通.
    struct PartCase {
        OrderPartSearch s;
        QStringList expected;
    } parts[] = {
        {{}, {b, a}},
        {{true, {}, QStringLiteral("SVKF"), {}, {}, {}, {}, {}}, {b}},   // exact WubiCode
        {{false, {}, QStringLiteral("SV"), {}, {}, {}, {}, {}}, {b}},    // fuzzy WubiCode prefix
        {{false, QStringLiteral("A"), {}, {}, {}, {}, {}, {}}, {a}},
        {{false, {}, {}, QStringLiteral("远通"), {}, {}, {}, {}}, {a}},
    };
    for (const PartCase& c : parts)
        EXPECT_EQ(h.listed(h.rules.partsQuery(), h.rules.partFilter(c.s), QStringLiteral("vm_dh")), c.expected) << c.s.ljmc.toStdString();
    EXPECT_FALSE(h.listed(h.rules.billsQuery(), h.rules.billFilter({}), QStringLiteral("vm_dh")).contains(held));
}

// A reserved number and a held order both have kd 1 and cannot be told apart by their state. The
// list therefore leaves out the one number that the search names as fresh, and shows the others
// with the newest first.
TEST(OrderHistory, ReopenListsHeldAndIssuedButNotTheFreshNumber) {
    History h;
    const QString issued = h.issued({{QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("10")}}, QStringLiteral("宁波远通贸易"));
    const QString held = h.bill.newNumber();
    h.bill.hold(held, orderHeader(QStringLiteral("杭州汽配")));
    const QString fresh = h.bill.newNumber();
    auto list = [&](const OrderReopenSearch& s) { return h.listed(h.rules.reopenQuery(), h.rules.reopenFilter(s), QStringLiteral("vm_dh")); };
    OrderReopenSearch s;
    s.freshNumber = fresh;
    s.to = QDate(2026, 12, 14);
    EXPECT_EQ(list(s), (QStringList{held, issued}));
    // The supplier's short code is NBYTMY, so NB fits at its beginning and B does not, although it
    // stands inside.
    s.wldw = QStringLiteral("NB");  // the ShortCode begins with it
    EXPECT_EQ(list(s), QStringList{issued});
    s.wldw = QStringLiteral("B");   // inside the ShortCode only: no match
    EXPECT_TRUE(list(s).isEmpty());
    s.wldw.clear();
    // Now the held order is named as fresh and drops out, while the number that really is unused
    // appears. The exclusion goes by the given number, not by whether an order is empty.
    s.freshNumber = held;
    EXPECT_EQ(list(s), (QStringList{fresh, issued}));  // another station's placeholder shows as held
}

// Deletes an issued order whose line belongs to another user, and checks that lines and header are
// gone and that the deletion is logged.
TEST(OrderHistory, DeleteRemovesAllLinesOfTheOrderInOneGo) {
    History h;
    const QString order = h.issued({{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("5")}});
    h.db().exec(QStringLiteral("UPDATE vm64_dhgl_dhd_kd SET vm_name = '李四'"));
    // A stock row of the same part. Ordering does not move stock, so deleting the order must leave
    // its quantity at 7.
    const qint64 stock = test::stockRow(h.db(), QStringLiteral("A"), QStringLiteral("配件A"), QStringLiteral("7"), QStringLiteral("5"));
    h.rules.deleteOrder(order);
    EXPECT_EQ(count(h.db(), QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd")), 0);
    EXPECT_EQ(count(h.db(), QStringLiteral("SELECT count(*) FROM vm64_dhgl_danju")), 0);
    EXPECT_EQ(h.db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), stock}}),
              QStringLiteral("7"));
    EXPECT_EQ(test::lastLog(h.db()), QStringLiteral("订货询价查询－单号(删除)"));
}

TEST(OrderHistory, PrintDataAndTaxSumsComeFromTheStoredOrder) {
    History h;
    // The supplier is stored before the order is issued, so the issue finds it by name and adds no
    // second record without the tax and bank data that the print needs.
    h.db().insertRow(QStringLiteral("kv_khgl_gysda"), {{QStringLiteral("khmc"), QStringLiteral("宁波远通贸易")},
                                                       {QStringLiteral("sh"), QStringLiteral("913302")},
                                                       {QStringLiteral("khzh"), QStringLiteral("3901")},
                                                       {QStringLiteral("khyh"), QStringLiteral("工行")}});
    // 2 × 113 = 226.00 in all, of which 200 is without tax and 26 is tax at 13 percent.
    const QString vat = h.issued({{QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("113")}}, QStringLiteral("宁波远通贸易"),
                                 QStringLiteral("增值税发票"));
    const QString plain = h.issued({{QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("9")}}, QStringLiteral("杭州汽配"));
    const stockin::BillPrintData d = readOrderPrint(h.db(), vat);
    EXPECT_TRUE(d.isVat());
    EXPECT_EQ(d.bhse_hj.text(), QStringLiteral("200"));
    EXPECT_EQ(d.se_hj.text(), QStringLiteral("26"));
    EXPECT_EQ(d.bank.sh, QStringLiteral("913302"));
    EXPECT_EQ(d.vm_pjzje, QStringLiteral("226.00"));
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0].bhsj_px, QStringLiteral("100.0000"));
    const stockin::BillPrintData p = readOrderPrint(h.db(), plain);
    EXPECT_TRUE(p.bhse_hj.isZero());  // lines without a split: zero, never another order's sums
    // The issue of this order added its supplier from the header, which has no tax number, so the
    // print finds the supplier but no value for it.
    EXPECT_TRUE(p.bank.sh.isEmpty());
    Money g, t;
    h.rules.taxSums(vat, g, t);
    EXPECT_EQ(g.text(), QStringLiteral("200"));
    // g and t still hold 200 and 26 from the call before. taxSums has to overwrite them with zero
    // for an order without a split and must not leave them as they are.
    h.rules.taxSums(plain, g, t);
    EXPECT_TRUE(g.isZero() && t.isZero());
    EXPECT_THROW(readOrderPrint(h.db(), QStringLiteral("DH0")), Error);
}

// An order line at a price of more decimals than its twin (100 × 1.2375 under 增值税发票), issued,
// transferred (转入) and posted (入库): the stock row keeps the price whole beside its twin and is
// valued from it, rounded once; a row of the part at 1.24 is another batch.
TEST(OrderTransfer, AnOrderLineOfALongerPriceReachesTheStockWhole) {
    // The first case posts 100 pieces twice at one price: the row grows to 200 and is valued at
    // 200 × 1.2375 = 247.50, where the rounded price would give 248.00. In the second case the 10
    // pieces at 1.24 keep their own row and value, although the _px twin of both rows reads 1.24.
    const struct {
        const char* name;
        bool startAt124;  // 10 of the part in stock at 1.24 before
        int orders;       // each issued, transferred into a stock-in bill of its own and posted
        const char* rows;  // kcsl|ckjj|ckjj_px|jh_zje|jh_zje_px of the part's stock rows, in id order
    } cases[] = {
        {"posted twice: one row of 200 at 1.2375", false, 2, "200|1.2375|1.24|247.50|247.50"},
        {"a row of 10 at 1.24 receiving it: two rows, 12.40 and 123.75", true, 1,
         "10|1.24|1.24|12.40|12.40 / 100|1.2375|1.24|123.75|123.75"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        History h;
        // Under these settings two postings at 1.2375 end in one row, while goods at 1.24 stay in
        // a row of their own.
        test::setParameters(h.f, {{QStringLiteral("ljdh"), QStringLiteral("1")}, {QStringLiteral("ljmc"), QStringLiteral("0")},
                                  {QStringLiteral("cx"), QStringLiteral("0")}, {QStringLiteral("cd"), QStringLiteral("0")},
                                  {QStringLiteral("kw"), QStringLiteral("0")}, {QStringLiteral("jjrk"), QStringLiteral("1")}});
        // The twin and the amounts are given here because stockRow does not fill them. A NULL
        // among them would make the joined text of the row NULL, and group_concat would skip the
        // row.
        if (c.startAt124)
            test::stockRow(h.db(), QStringLiteral("A6"), QStringLiteral("配件A6"), QStringLiteral("10"), QStringLiteral("1.24"), QStringLiteral("18"),
                           {{QStringLiteral("ckjj_px"), QStringLiteral("1.24")}, {QStringLiteral("jh_zje"), QStringLiteral("12.40")},
                            {QStringLiteral("jh_zje_px"), QStringLiteral("12.40")}});
        for (int i = 0; i < c.orders; ++i) {
            const QString order = h.issued({{QStringLiteral("A6"), QStringLiteral("100"), QStringLiteral("1.2375")}}, QStringLiteral("宁波远通贸易"),
                                           QStringLiteral("增值税发票"));
            const QString rk = h.stockIn();
            // ASSERT ends the test here, since posting a bill without the line would make the
            // later checks meaningless.
            ASSERT_EQ(h.rules.transferToStockIn(order, rk), 1);
            stockin::BillHeader head;
            head.vm_rq = QStringLiteral("2026-12-14");
            head.wldw = QStringLiteral("宁波远通贸易");
            head.fkfs = QStringLiteral("挂帐");
            head.fplx = QStringLiteral("增值税发票");
            // Posts the bill that was just filled. With the twin price its total would be 124.00
            // instead of 123.75.
            stock::StockPosting(h.f.session()).post(rk, head);
            // The bill owes what the goods cost: 100 × 1.2375.
            EXPECT_EQ(h.db().scalarText(QStringLiteral("SELECT vm_pjzje FROM vm64_rkgl_danju WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), rk}}),
                      QStringLiteral("123.75"));
        }
        // The inner SELECT puts the rows in id order before they are joined, so the older batch
        // comes first in the text.
        EXPECT_EQ(h.db().scalarText(QStringLiteral("SELECT group_concat(kcsl || '|' || ckjj || '|' || ckjj_px || '|' || jh_zje || '|' || jh_zje_px, ' / ') "
                                                   "FROM (SELECT * FROM vm64_xsgl_xsd WHERE ljdh = 'A6' ORDER BY id)")),
                  QString::fromUtf8(c.rows));
    }
}

// The stock limits of a transferred line: the order line's own, else the configured default,
// else 100 and 1.
TEST(OrderTransfer, StockLimitsFromTheLineTheSettingsOrTheFixedDefaults) {
    // The two limits are settled independently of each other. In the last case the line brings 80
    // for the upper one, while its lower one is empty and takes the configured 5, so the result is
    // 80/5.
    struct Case {
        const char* lineSx;
        const char* lineXx;
        const char* setSx;
        const char* setXx;
        const char* kcsx;
        const char* kcxx;
    } cases[] = {
        {"", "", "", "", "100", "1"},
        {"", "", "50", "5", "50", "5"},
        {"80", "8", "50", "5", "80", "8"},
        {"80", "", "", "5", "80", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lineSx) + "/" + c.lineXx + "/" + c.setSx + "/" + c.setXx);
        History h;
        test::setParameters(h.f, {{QStringLiteral("kcsx"), QString::fromLatin1(c.setSx)}, {QStringLiteral("kcxx"), QString::fromLatin1(c.setXx)}});
        const QString order = h.issued({{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("5")}});
        // The order lines built by issued carry no limits, so they are written afterwards. The
        // UPDATE has no WHERE because the one line of this order is the only one in the table.
        h.db().exec(QStringLiteral("UPDATE vm64_dhgl_dhd_kd SET kcsx = :sx, kcxx = :xx"),
                    {{QStringLiteral(":sx"), QString::fromLatin1(c.lineSx)}, {QStringLiteral(":xx"), QString::fromLatin1(c.lineXx)}});
        const QString rk = h.stockIn();
        ASSERT_EQ(h.rules.transferToStockIn(order, rk), 1);
        EXPECT_EQ(h.db().scalarText(QStringLiteral("SELECT kcsx || '/' || kcxx FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), rk}}),
                  QString::fromLatin1(c.kcsx) + QStringLiteral("/") + QString::fromLatin1(c.kcxx));
    }

    // An order without lines appends nothing and is no failure.
    History h;
    const QString empty = h.bill.newNumber();
    // An issue refuses an order without lines, so the issued state is set directly to reach this
    // case. The transfer then returns 0 and does not throw.
    h.db().exec(QStringLiteral("UPDATE vm64_dhgl_danju SET kd = '2' WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), empty}});
    EXPECT_EQ(h.rules.transferToStockIn(empty, h.stockIn()), 0);
}

// The stock-in, transfer-in and return histories: the filters of both pages as tables of cases,
// deleting a bill with what hangs on its number in one transaction, and the reprint data.
#include "historyfixture.h"

#include "stockin/stockinhistory.h"

#include <QSqlQueryModel>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::stockin;

namespace {

// Needed for the Chinese literals, which would be garbled if read as Latin-1.
QString S(const char* s) { return QString::fromUtf8(s); }

// The rows of a list as "field" values joined, in the list's order.
QStringList rows(std::unique_ptr<ListQuery> q, const Filter& f, const QString& field) {
    // The filter has to be set before both fill and count, since the two are compared below.
    q->setFilter(f);
    QSqlQueryModel model;
    // QSqlQueryModel may load only a first block of rows when the database driver does not report
    // the result size, so the rest is fetched before rowCount is used.
    q->fill(model);
    while (model.canFetchMore()) model.fetchMore();
    QStringList out;
    // A field name that is not in the record gives an empty string here and no error, so a
    // misspelt field shows up as a list of blanks.
    for (int r = 0; r < model.rowCount(); ++r) out << model.record(r).value(field).toString();
    // Checks in passing that the separate count agrees with the rows shown. The check is not
    // fatal, so the caller still gets the list to compare.
    EXPECT_EQ(q->count(), out.size());
    return out;
}

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out << S(i);
    return out;
}

// A fixed day that matches the bills dated 2026-12-14 in the fixture, so the date cases do not
// depend on the clock.
const QDate kToday(2026, 12, 14);

}  // namespace

// Each case turns a search into a filter with billFilter, runs it through billsQuery and compares
// the numbers in order. The database is filled once and shared by the cases.
TEST(StockInHistory, BillFilters) {
    test::SessionFixture f;
    test::historyBills(f.db());
    struct Case {
        const char* what;
        HistoryKind kind;
        BillSearch s;
        QStringList expected;
    };
    // Sets the match mode first and then lets the case fill in just the fields it is about; the
    // others keep their defaults and must not narrow the list.
    const auto search = [](bool exact, std::function<void(BillSearch&)> set) {
        BillSearch s;
        s.exact = exact;
        set(s);
        return s;
    };
    // Newest first means the bill written last, not the latest date: RK20261110-0004 has the
    // earliest date but was inserted after the others, so it leads. A single date, from or to,
    // selects just that day; with from 2026-12-01 alone the bill of 2026-12-14 stays out. Short
    // codes are stored with @@ in front and in capitals, yet hdqp must match @@HDQP even in an
    // exact search.
    const std::vector<Case> cases = {
        {"no filter: posted RK bills only, newest first", HistoryKind::StockIn, {}, list({"RK20261110-0004", "RK20261201-0002", "RK20261214-0001"})},
        {"the kind RDB lists no RK bill", HistoryKind::Transfer, {}, list({"RDB20261214-0001"})},
        {"only to: that day", HistoryKind::StockIn, search(false, [](BillSearch& s) { s.to = kToday; }), list({"RK20261214-0001"})},
        {"only from: that day", HistoryKind::StockIn, search(false, [](BillSearch& s) { s.from = QDate(2026, 12, 1); }),
         list({"RK20261201-0002"})},
        {"both: the range, inclusive", HistoryKind::StockIn,
         search(false, [](BillSearch& s) { s.from = QDate(2026, 12, 1); s.to = kToday; }), list({"RK20261201-0002", "RK20261214-0001"})},
        {"exact number", HistoryKind::StockIn, search(true, [](BillSearch& s) { s.vm_dh = S("RK20261214-0001"); }), list({"RK20261214-0001"})},
        {"exact number: a part matches nothing", HistoryKind::StockIn, search(true, [](BillSearch& s) { s.vm_dh = S("0001"); }), {}},
        {"fuzzy number: contained", HistoryKind::StockIn, search(false, [](BillSearch& s) { s.vm_dh = S("0001"); }), list({"RK20261214-0001"})},
        {"typed wildcard is text", HistoryKind::StockIn, search(false, [](BillSearch& s) { s.vm_dh = S("%"); }), {}},
        {"fuzzy supplier by short code, lower case", HistoryKind::StockIn, search(false, [](BillSearch& s) { s.wldw = S("qpc"); }),
         list({"RK20261201-0002"})},
        {"exact supplier by name", HistoryKind::StockIn, search(true, [](BillSearch& s) { s.wldw = S("宏达汽配"); }),
         list({"RK20261110-0004", "RK20261214-0001"})},
        {"exact supplier by short code", HistoryKind::StockIn, search(true, [](BillSearch& s) { s.wldw = S("hdqp"); }),
         list({"RK20261110-0004", "RK20261214-0001"})},
        {"exact supplier: part of the name is not enough", HistoryKind::StockIn, search(true, [](BillSearch& s) { s.wldw = S("宏达"); }), {}},
        {"fuzzy supplier by part of the name", HistoryKind::StockIn, search(false, [](BillSearch& s) { s.wldw = S("宏达"); }),
         list({"RK20261110-0004", "RK20261214-0001"})},
        {"supplier code", HistoryKind::StockIn, search(true, [](BillSearch& s) { s.khdh = S("G002"); }), list({"RK20261201-0002"})},
        {"contact by short code", HistoryKind::StockIn, search(true, [](BillSearch& s) { s.lxr = S("LJL"); }), list({"RK20261201-0002"})},
        {"payment, handler", HistoryKind::StockIn, search(true, [](BillSearch& s) { s.fkfs = S("现金"); s.ywy = S("张三"); }),
         list({"RK20261214-0001"})},
        {"fuzzy invoice type", HistoryKind::StockIn, search(false, [](BillSearch& s) { s.fplx = S("发票"); }),
         list({"RK20261110-0004", "RK20261214-0001"})},
        {"exact invoice type, also kept with a tab behind it", HistoryKind::StockIn,
         search(true, [](BillSearch& s) { s.fplx = S("普通发票"); }), list({"RK20261110-0004"})},
        {"returns: posted only, newest first", HistoryKind::Return, {}, list({"RKTH20261201-0003", "RKTH20261214-0001"})},
        {"returns: by the stock-in bill", HistoryKind::Return, search(true, [](BillSearch& s) { s.vm_dh = S("RK20261201-0002"); }),
         list({"RKTH20261201-0003"})},
        {"returns: fuzzy return number", HistoryKind::Return, search(false, [](BillSearch& s) { s.vm_dh_th = S("1214"); }),
         list({"RKTH20261214-0001"})},
        {"returns: supplier code and dates", HistoryKind::Return,
         search(true, [](BillSearch& s) { s.khdh = S("G001"); s.from = QDate(2026, 12, 1); s.to = kToday; }), list({"RKTH20261214-0001"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The kind is fixed when the rules are built, so each case needs its own object.
        StockInHistoryRules r(f.session(), c.kind);
        // A return row carries both its own number and that of the stock-in bill, so returns are
        // identified by vm_dh_th; vm_dh would name the source bill.
        EXPECT_EQ(rows(r.billsQuery(), r.billFilter(c.s), c.kind == HistoryKind::Return ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh")),
                  c.expected);
    }
}

// The same approach for single lines. Supplier, date, handler and contact are not written on the
// fixture's lines, so those cases pass only if the filter also looks at the header of the bill.
TEST(StockInHistory, PartFilters) {
    test::SessionFixture f;
    test::historyBills(f.db());
    struct Case {
        const char* what;
        HistoryKind kind;
        PartSearch s;
        QStringList expected;  // number / part code
    };
    const auto search = [](bool exact, std::function<void(PartSearch&)> set) {
        PartSearch s;
        s.exact = exact;
        set(s);
        return s;
    };
    // JY-5W30 stands on four stock-in lines, but the exact code case expects two: the held bill
    // and the transfer-in bill drop out. Here the order does follow the bill, 20261214 before
    // 20261201, unlike the list of bills. The search for 车 must find only 刹车片, although the
    // fixture writes 轿车 into cx on each stock-in line.
    const std::vector<Case> cases = {
        {"exact code: posted lines of RK bills, newest bill first", HistoryKind::StockIn,
         search(true, [](PartSearch& s) { s.ljdh = S("JY-5W30"); }), list({"RK20261214-0001/JY-5W30", "RK20261201-0002/JY-5W30"})},
        {"exact name by its short code", HistoryKind::StockIn, search(true, [](PartSearch& s) { s.ljmc = S("jy"); }),
         list({"RK20261214-0001/JY-5W30", "RK20261201-0002/JY-5W30"})},
        {"exact name by its five-stroke code", HistoryKind::StockIn, search(true, [](PartSearch& s) { s.ljmc = S("SI"); }),
         list({"RK20261214-0001/JY-5W30", "RK20261201-0002/JY-5W30"})},
        {"exact name: part of it is not enough", HistoryKind::StockIn, search(true, [](PartSearch& s) { s.ljmc = S("车"); }), {}},
        {"fuzzy name", HistoryKind::StockIn, search(false, [](PartSearch& s) { s.ljmc = S("车"); }), list({"RK20261214-0001/SCP-01"})},
        {"fuzzy five-stroke code from its start", HistoryKind::StockIn, search(false, [](PartSearch& s) { s.ljmc = S("si"); }),
         list({"RK20261214-0001/JY-5W30", "RK20261201-0002/JY-5W30"})},
        {"fuzzy code", HistoryKind::StockIn, search(false, [](PartSearch& s) { s.ljdh = S("5w"); }),
         list({"RK20261214-0001/JY-5W30", "RK20261201-0002/JY-5W30"})},
        {"supplier and dates", HistoryKind::StockIn,
         search(true, [](PartSearch& s) { s.wldw = S("宏达汽配"); s.from = QDate(2026, 11, 1); s.to = QDate(2026, 11, 30); }),
         list({"RK20261110-0004/LQ-01"})},
        {"handler", HistoryKind::StockIn, search(false, [](PartSearch& s) { s.ywy = S("李"); }), list({"RK20261201-0002/JY-5W30"})},
        {"exact invoice type of the bill, kept with a tab behind it", HistoryKind::StockIn,
         search(true, [](PartSearch& s) { s.fplx = S("普通发票"); }), list({"RK20261110-0004/LQ-01"})},
        {"transfer-in kind", HistoryKind::Transfer, {}, list({"RDB20261214-0001/JY-5W30"})},
        {"return lines, by the stock-in bill", HistoryKind::Return, search(true, [](PartSearch& s) { s.vm_dh = S("RK20261214-0001"); }),
         list({"RKTH20261214-0001/JY-5W30"})},
        {"return lines, fuzzy return number and part", HistoryKind::Return,
         search(false, [](PartSearch& s) { s.vm_dh_th = S("RKTH"); s.ljmc = S("机油"); }),
         list({"RKTH20261214-0001/JY-5W30", "RKTH20261201-0003/JY-5W30"})},
        {"return lines, contact", HistoryKind::Return, search(true, [](PartSearch& s) { s.lxr = S("王经理"); }),
         list({"RKTH20261214-0001/JY-5W30"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StockInHistoryRules r(f.session(), c.kind);
        // The query is kept in a variable because the count is needed after the fill, and rows()
        // would take it over and return one field only.
        auto q = r.partsQuery();
        q->setFilter(r.partFilter(c.s));
        QSqlQueryModel model;
        q->fill(model);
        QStringList got;
        const QString number = c.kind == HistoryKind::Return ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh");
        // Joins two fields into one text, such as RK20261214-0001/JY-5W30, so that a right part on
        // the wrong bill also fails. The few rows of the fixture fit into the model's first block.
        for (int i = 0; i < model.rowCount(); ++i)
            got << model.record(i).value(number).toString() + u'/' + model.record(i).value(QStringLiteral("ljdh")).toString();
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(q->count(), c.expected.size());
    }
}

// The list is sorted by line number, so JY-5W30 comes first although SCP-01 was written first.
TEST(StockInHistory, LinesOfTheSelectedBillWithFooterSums) {
    test::SessionFixture f;
    test::historyBills(f.db());
    StockInHistoryRules r(f.session(), HistoryKind::StockIn);
    auto q = r.billLinesQuery();
    EXPECT_EQ(rows(r.billLinesQuery(), r.linesOf(S("RK20261214-0001")), QStringLiteral("ljdh")), list({"JY-5W30", "SCP-01"}));
    q->setFilter(r.linesOf(S("RK20261214-0001")));
    // The sums cover the filtered bill only: 8 + 10 = 18 pieces, 2 + 0 = 2 returned, and 360 + 250
    // = 610 as the amount.
    EXPECT_EQ(q->sum(QStringLiteral("kcsl")).text(), QStringLiteral("18"));
    EXPECT_EQ(q->sum(QStringLiteral("sl_th")).text(), QStringLiteral("2"));
    EXPECT_EQ(q->sum(QStringLiteral("jh_zje")).text(), QStringLiteral("610"));
    // With no bill selected the list must be empty; an empty number must not drop the condition
    // and show the lines of all bills.
    EXPECT_EQ(rows(r.billLinesQuery(), r.linesOf(QString()), QStringLiteral("ljdh")), QStringList());
    StockInHistoryRules ret(f.session(), HistoryKind::Return);
    // For returns linesOf takes the return number, and the amount of a line is in thdj_hj: 2
    // pieces at 45.
    EXPECT_EQ(rows(ret.billLinesQuery(), ret.linesOf(S("RKTH20261214-0001")), QStringLiteral("thdj_hj")), list({"90"}));
}

// Goes through the six tables that hold rows under the number, then checks what must remain. The
// fixture gives the bill at least one row in each, so a table that is left out shows as a count
// above 0.
TEST(StockInHistory, DeletingABillTakesEverythingOnItsNumberButNoStock) {
    test::SessionFixture f;
    test::historyBills(f.db());
    const auto count = [&](const char* sql) { return f.db().scalar(QString::fromUtf8(sql)).toInt(); };
    StockInHistoryRules(f.session(), HistoryKind::StockIn).deleteBill(S("RK20261214-0001"));
    EXPECT_EQ(count("SELECT count(*) FROM vm64_rkgl_danju WHERE vm_dh = 'RK20261214-0001'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = 'RK20261214-0001'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM vm64_rkgl_khzl_th WHERE vm_dh = 'RK20261214-0001'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM vm64_rkgl_rkd_kd_th WHERE vm_dh = 'RK20261214-0001'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM vm64_cwgl_yfkjl WHERE vm_dh = 'RK20261214-0001'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM vm64_cwgl_yfkjl_th"), 0);
    // Other bills, the held bill with the same supplier, and the stock stay.
    EXPECT_EQ(count("SELECT count(*) FROM vm64_rkgl_danju"), 4);
    // Six lines were written and two belonged to the deleted bill.
    EXPECT_EQ(count("SELECT count(*) FROM vm64_rkgl_rkd_kd"), 4);
    EXPECT_EQ(count("SELECT count(*) FROM vm64_cwgl_yfkjl"), 1);
    // Three returns less one: the placeholder, which has no stock-in number, and the return of the
    // second bill remain.
    EXPECT_EQ(count("SELECT count(*) FROM vm64_rkgl_khzl_th"), 2);
    // The bill had brought in 8 pieces of this part, but deleting it is no reversal, so the stock
    // stays at 12.
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("12"));
    // The log entry of the deletion, which names the page and the action.
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz")), S("入库查询－单号(删除)"));
}

TEST(StockInHistory, DeletingIsAllOrNothing) {
    test::SessionFixture f;
    test::historyBills(f.db());
    // Another program keeps the payment records from being deleted.
    test::failWrites(f.db(), QStringLiteral("keep_payments"), QStringLiteral("BEFORE DELETE ON vm64_cwgl_yfkjl"), QStringLiteral("payments are locked"));
    // The database error has to reach the caller and must not be swallowed after the rollback.
    EXPECT_THROW(StockInHistoryRules(f.session(), HistoryKind::StockIn).deleteBill(S("RK20261214-0001")), DbError);
    // Both lines and the return must still be there, whichever table is deleted from first.
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = 'RK20261214-0001'")).toInt(), 2);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_khzl_th WHERE vm_dh = 'RK20261214-0001'")).toInt(), 1);
    // A failed deletion must not leave a log entry that says it happened.
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt(), 0);
    // A transaction left open here would take in whatever is written next.
    EXPECT_EQ(f.db().transactionDepth(), 0);
}

TEST(StockInHistory, DeletingAReturnGivesNothingBack) {
    test::SessionFixture f;
    test::historyBills(f.db());
    // The same method, but for this kind the number is that of the return, not of the stock-in
    // bill.
    StockInHistoryRules(f.session(), HistoryKind::Return).deleteBill(S("RKTH20261214-0001"));
    const auto count = [&](const char* sql) { return f.db().scalar(QString::fromUtf8(sql)).toInt(); };
    EXPECT_EQ(count("SELECT count(*) FROM vm64_rkgl_khzl_th WHERE vm_dh_th = 'RKTH20261214-0001'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM vm64_rkgl_rkd_kd_th WHERE vm_dh_th = 'RKTH20261214-0001'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM vm64_cwgl_yfkjl_th"), 0);
    // The placeholder and the return of the second bill stay.
    EXPECT_EQ(count("SELECT count(*) FROM vm64_rkgl_khzl_th"), 2);
    // The source line keeps its returned and returnable quantities, the bill its flag.
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT sl_th || '/' || sl_kts || '/' || kv_sfth FROM vm64_rkgl_rkd_kd "
                                               "WHERE vm_dh = 'RK20261214-0001' AND ljdh = 'JY-5W30'")),
              QStringLiteral("2/6/1"));
    // The 2 returned pieces are not booked back into stock either.
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("12"));
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz")), S("入库退货查询－单号(删除)"));
}

TEST(StockInHistory, ReprintDataComesFromTheStoredBill) {
    test::SessionFixture f;
    test::historyBills(f.db());
    // The fixture has no supplier record, so one is added here. Its khmc equals the wldw of the
    // bill, the one inserted value the two have in common.
    f.db().exec(QStringLiteral("INSERT INTO kv_khgl_gysda (khmc, sh, khzh, khyh) VALUES ('宏达汽配', '91330000X', '6222', '工商银行')"));
    StockInHistoryRules r(f.session(), HistoryKind::StockIn);
    const BillPrintData d = r.printData(S("RK20261214-0001"));
    EXPECT_TRUE(d.isVat());
    EXPECT_EQ(d.vm_yfje, QStringLiteral("610"));
    EXPECT_EQ(d.bank.sh, QStringLiteral("91330000X"));
    // Fatal, because the next check reads the first element.
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_EQ(d.lines[0].ljdh, QStringLiteral("JY-5W30"));  // by line number
    // The totals are added up from the lines: 31.8584 + 221.2389 = 253.0973, and for the tax
    // 4.1416 + 28.7611 = 32.9027.
    EXPECT_EQ(d.bhse_hj.fixed(4), QStringLiteral("253.0973"));
    EXPECT_EQ(d.se_hj.fixed(4), QStringLiteral("32.9027"));
    // The next bill has no tax split: its totals are 0, never those of the bill before.
    const BillPrintData other = r.printData(S("RK20261201-0002"));
    // Uses the same rules object as the first bill on purpose, so a total carried over from one
    // call to the next would show.
    EXPECT_TRUE(other.bhse_hj.isZero());
    EXPECT_TRUE(other.se_hj.isZero());

    const BillPrintData ret = StockInHistoryRules(f.session(), HistoryKind::Return).printData(S("RKTH20261214-0001"));
    EXPECT_EQ(ret.vm_ywy, QStringLiteral("admin"));  // the user printing it
    // Taken from kv_ytje, since the return is stored without a vm_yfje.
    EXPECT_EQ(ret.vm_yfje, QStringLiteral("90"));
    EXPECT_EQ(ret.se_hj.fixed(4), QStringLiteral("10.3540"));
    // An unknown number raises an error and does not give an empty bill to print.
    EXPECT_THROW(r.printData(S("RK20991231-0001")), Error);
}

// Needs no bills: the log text is built from the kind, the subject and the action, and the rights
// come from a fixed record for each kind.
TEST(StockInHistory, LogTextsAndRightsByKind) {
    test::SessionFixture f;
    EXPECT_EQ(StockInHistoryRules(f.session(), HistoryKind::StockIn).logText(S("单号"), S("查询")), S("入库查询－单号(查询)"));
    EXPECT_EQ(StockInHistoryRules(f.session(), HistoryKind::Transfer).logText(S("配件"), S("导出")), S("入库调拨查询－配件(导出)"));
    EXPECT_EQ(StockInHistoryRules(f.session(), HistoryKind::Return).logText(S("单号"), S("打旧单")), S("入库退货查询－单号(打旧单)"));
    // Takes a different right from each kind, so mixed-up records or fields are noticed.
    EXPECT_EQ(historyVariant(HistoryKind::Transfer).reprintRight, QStringLiteral("qx406"));
    EXPECT_EQ(historyVariant(HistoryKind::Return).exportPartsRight, QStringLiteral("qx143"));
    EXPECT_EQ(historyVariant(HistoryKind::StockIn).deleteRight, QStringLiteral("qx88"));
}

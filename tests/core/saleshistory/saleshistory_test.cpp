// The sales, quotation, transfer and sales return histories: the filters of their pages as tables
// of cases, the statement page's lower lists, the goods and tax amounts of a bill, and deleting a
// bill or a return with what is recorded against it, in one transaction.
#include "saleshistoryfixture.h"

#include "sales/saleshistory.h"

#include <QSqlQueryModel>

#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using namespace kv::sales;

namespace {

// Expected texts hold Chinese characters, so the literals are decoded as UTF-8; a Latin-1
// conversion would garble them and no comparison with a stored value could match.
QString S(const char* s) { return QString::fromUtf8(s); }

// The rows of a list as "field" values, in the list's order; the count agrees with them.
QStringList rows(std::unique_ptr<ListQuery> q, const Filter& f, const QString& field) {
    // The filter goes in before fill and count, so both work on the same restricted list. The
    // query is taken by value and dies with this call, which is why callers ask the rules for a
    // new one each time.
    q->setFilter(f);
    QSqlQueryModel model;
    // QSqlQueryModel loads a large result in batches when the driver can't report its size, and
    // rowCount covers only the rows fetched so far. The loop that follows fetches the rest before
    // the rows are read.
    q->fill(model);
    while (model.canFetchMore()) model.fetchMore();
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.record(r).value(field).toString();
    // The separate count must give the number of rows actually read. A mismatch is recorded
    // without ending the test, and the rows still go back to the caller for its own comparison.
    EXPECT_EQ(q->count(), out.size());
    return out;
}

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out << S(i);
    return out;
}

// The date the fixture gives to its settled bills and the posted return numbered 20261214. It is a
// constant rather than the clock, so the date cases give the same result on any day.
const QDate kToday(2026, 12, 14);

// Also used to read single stored values such as a stock quantity, not only count(*).
// QVariant::toInt turns null or unreadable text into 0, so an expected 0 is weaker evidence than
// an expected 12 or 2.
int count(Database& db, const char* sql) { return db.scalar(QString::fromUtf8(sql)).toInt(); }

}  // namespace

// Runs the cases against one seeded database. The cases only read, so they can share it and don't
// depend on each other's order.
TEST(SalesHistory, BillFilters) {
    test::SessionFixture f;
    test::salesHistoryBills(f.db());
    struct Case {
        const char* what;
        HistoryKind kind;
        BillSearch s;
        QStringList expected;
    };
    // Builds the criteria for one case: exact is set first, then the callback fills only the
    // fields under test. Fields left alone keep their defaults and must not narrow the list; cases
    // written as {} use the defaults throughout.
    const auto search = [](bool exact, std::function<void(BillSearch&)> set) {
        BillSearch s;
        s.exact = exact;
        set(s);
        return s;
    };
    // A single date means that one day, whichever end it is typed in: from = 1 December alone
    // leaves out the later bill of the 14th, and to = 14 December alone leaves out the earlier
    // ones. Short codes are stored as "@@ZSQX", so typing zsqx has to match regardless of case and
    // of the leading signs. A lone % must find nothing, because as a live wildcard it would match
    // the bill numbers. The open bill XS20261214-0003 appears in no expected list.
    const std::vector<Case> cases = {
        {"no filter: settled sales only, newest first", HistoryKind::Sale, {},
         list({"XS20261010-0004", "XS20261201-0002", "XS20261214-0001"})},
        {"quotations list no sale", HistoryKind::Quotation, {}, list({"BJ20261214-0001"})},
        {"transfers list no sale", HistoryKind::Transfer, {}, list({"DB20261214-0001"})},
        {"only to: that day; the open bill of the day is not listed", HistoryKind::Sale,
         search(false, [](BillSearch& s) { s.to = kToday; }), list({"XS20261214-0001"})},
        {"only from: that single day", HistoryKind::Sale, search(false, [](BillSearch& s) { s.from = QDate(2026, 12, 1); }),
         list({"XS20261201-0002"})},
        {"both: the range, inclusive", HistoryKind::Sale,
         search(false, [](BillSearch& s) { s.from = QDate(2026, 12, 1); s.to = kToday; }), list({"XS20261201-0002", "XS20261214-0001"})},
        {"exact number", HistoryKind::Sale, search(true, [](BillSearch& s) { s.vm_dh = S("XS20261201-0002"); }), list({"XS20261201-0002"})},
        {"exact number: a part of it finds nothing", HistoryKind::Sale, search(true, [](BillSearch& s) { s.vm_dh = S("0002"); }), {}},
        {"fuzzy number", HistoryKind::Sale, search(false, [](BillSearch& s) { s.vm_dh = S("0002"); }), list({"XS20261201-0002"})},
        {"a typed wildcard is text", HistoryKind::Sale, search(false, [](BillSearch& s) { s.vm_dh = S("%"); }), {}},
        {"exact customer by its short code, typed in lower case", HistoryKind::Sale,
         search(true, [](BillSearch& s) { s.wldw = S("zsqx"); }), list({"XS20261010-0004", "XS20261214-0001"})},
        {"exact customer: part of the code is not enough", HistoryKind::Sale, search(true, [](BillSearch& s) { s.wldw = S("zs"); }), {}},
        {"fuzzy customer: the code contains zs", HistoryKind::Sale, search(false, [](BillSearch& s) { s.wldw = S("zs"); }),
         list({"XS20261010-0004", "XS20261214-0001"})},
        {"fuzzy customer by part of the name", HistoryKind::Sale, search(false, [](BillSearch& s) { s.wldw = S("车行"); }),
         list({"XS20261201-0002"})},
        {"customer code", HistoryKind::Sale, search(true, [](BillSearch& s) { s.khdh = S("K002"); }), list({"XS20261201-0002"})},
        {"contact by short code", HistoryKind::Sale, search(true, [](BillSearch& s) { s.lxr = S("wjl"); }), list({"XS20261214-0001"})},
        {"payment and salesman", HistoryKind::Sale, search(true, [](BillSearch& s) { s.fkfs = S("挂帐"); s.ywy = S("李四"); }),
         list({"XS20261201-0002"})},
        {"fuzzy invoice type", HistoryKind::Sale, search(false, [](BillSearch& s) { s.fplx = S("发票"); }),
         list({"XS20261010-0004", "XS20261214-0001"})},
        {"exact invoice type, also kept \"普通发票　\"", HistoryKind::Sale, search(true, [](BillSearch& s) { s.fplx = S("普通发票"); }),
         list({"XS20261010-0004"})},
        {"returns: posted only, newest first", HistoryKind::Return, {}, list({"XSTH20261201-0003", "XSTH20261214-0001"})},
        {"returns: by the sales bill", HistoryKind::Return, search(true, [](BillSearch& s) { s.vm_dh = S("XS20261201-0002"); }),
         list({"XSTH20261201-0003"})},
        {"returns: fuzzy return number", HistoryKind::Return, search(false, [](BillSearch& s) { s.vm_dh_th = S("1214"); }),
         list({"XSTH20261214-0001"})},
        {"returns: today only, the open return is not listed", HistoryKind::Return, search(false, [](BillSearch& s) { s.to = kToday; }),
         list({"XSTH20261214-0001"})},
        {"returns: customer code and contact", HistoryKind::Return,
         search(true, [](BillSearch& s) { s.khdh = S("K001"); s.lxr = S("王经理"); }), list({"XSTH20261214-0001"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rules are built for one kind, which decides the bills the queries return: the empty
        // search gives sales, quotations, transfers or returns depending on this argument alone.
        SalesHistoryRules r(f.session(), c.kind);
        // A return row carries two numbers: vm_dh is the sales bill it was made against, and
        // vm_dh_th is its own. Comparing returns by vm_dh would show the sale instead of the
        // return.
        const QString key = c.kind == HistoryKind::Return ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh");
        EXPECT_EQ(rows(r.billsQuery(), r.billFilter(c.s), key), c.expected);
        // The statement page lists the same bills with the same filters.
        if (c.kind != HistoryKind::Return) {
            // Returns are left out of this check. The filter is built again from the same
            // criteria, so a difference between the two pages shows up under the same case name.
            EXPECT_EQ(rows(r.statementQuery(), r.billFilter(c.s), key), c.expected);
        }
    }
}

// Does for single part lines what the bill test does for whole bills. Lines are compared as
// "number/part code", since a part such as JY-5W30 occurs on several bills and a bill can hold
// several parts.
TEST(SalesHistory, PartFilters) {
    test::SessionFixture f;
    test::salesHistoryBills(f.db());
    struct Case {
        const char* what;
        HistoryKind kind;
        PartSearch s;
        QStringList expected;  // number/part code
    };
    const auto search = [](bool exact, std::function<void(PartSearch&)> set) {
        PartSearch s;
        s.exact = exact;
        set(s);
        return s;
    };
    const std::vector<Case> cases = {
        {"settled lines of settled sales, newest bill first, by line number", HistoryKind::Sale, {},
         list({"XS20261214-0001/JY-5W30", "XS20261214-0001/SCP-01", "XS20261201-0002/JY-5W30", "XS20261010-0004/LQ-01"})},
        {"exact code", HistoryKind::Sale, search(true, [](PartSearch& s) { s.ljdh = S("JY-5W30"); }),
         list({"XS20261214-0001/JY-5W30", "XS20261201-0002/JY-5W30"})},
        {"exact name by its short code", HistoryKind::Sale, search(true, [](PartSearch& s) { s.ljmc = S("scp"); }),
         list({"XS20261214-0001/SCP-01"})},
        {"exact name by its five-stroke letters", HistoryKind::Sale, search(true, [](PartSearch& s) { s.ljmc = S("SI"); }),
         list({"XS20261214-0001/JY-5W30", "XS20261201-0002/JY-5W30"})},
        {"fuzzy name: five-stroke codes starting with the letters", HistoryKind::Sale, search(false, [](PartSearch& s) { s.ljmc = S("S"); }),
         list({"XS20261214-0001/JY-5W30", "XS20261214-0001/SCP-01", "XS20261201-0002/JY-5W30"})},
        {"fuzzy name: inside a five-stroke code is not its start", HistoryKind::Sale, search(false, [](PartSearch& s) { s.ljmc = S("AT"); }),
         {}},
        {"customer and dates", HistoryKind::Sale,
         search(true, [](PartSearch& s) { s.wldw = S("张三汽修"); s.from = QDate(2026, 9, 14); s.to = kToday; }),
         list({"XS20261214-0001/JY-5W30", "XS20261214-0001/SCP-01", "XS20261010-0004/LQ-01"})},
        {"salesman", HistoryKind::Sale, search(false, [](PartSearch& s) { s.ywy = S("李"); }), list({"XS20261201-0002/JY-5W30"})},
        {"exact invoice type of the bill, kept \"普通发票　\"", HistoryKind::Sale, search(true, [](PartSearch& s) { s.fplx = S("普通发票"); }),
         list({"XS20261010-0004/LQ-01"})},
        {"quotations", HistoryKind::Quotation, {}, list({"BJ20261214-0001/JY-5W30"})},
        {"returns: lines of posted returns", HistoryKind::Return, {},
         list({"XSTH20261214-0001/JY-5W30", "XSTH20261201-0003/JY-5W30"})},
        {"returns: by sales bill and return number", HistoryKind::Return,
         search(false, [](PartSearch& s) { s.vm_dh = S("1201"); s.vm_dh_th = S("XSTH"); }), list({"XSTH20261201-0003/JY-5W30"})},
        {"returns: customer by code, exact", HistoryKind::Return, search(true, [](PartSearch& s) { s.wldw = S("lsch"); }),
         list({"XSTH20261201-0003/JY-5W30"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SalesHistoryRules r(f.session(), c.kind);
        // The model is filled here rather than through rows because two fields of each record are
        // joined. There is no fetch loop, as the few seeded rows fit in the model's first batch.
        auto q = r.partsQuery();
        q->setFilter(r.partFilter(c.s));
        QSqlQueryModel model;
        q->fill(model);
        QStringList got;
        const QString key = c.kind == HistoryKind::Return ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh");
        for (int i = 0; i < model.rowCount(); ++i)
            got << model.record(i).value(key).toString() + u'/' + model.record(i).value(QStringLiteral("ljdh")).toString();
        EXPECT_EQ(got, c.expected);
        // The count has to respect the part filter as well, including the cases that expect an
        // empty list.
        EXPECT_EQ(q->count(), got.size());
    }
}

TEST(SalesHistory, LinesReturnsAndFooterSums) {
    test::SessionFixture f;
    test::salesHistoryBills(f.db());
    SalesHistoryRules r(f.session(), HistoryKind::Sale);
    // The lines of a bill by line number taken as a number (1, 2, 10); the open line is listed too.
    auto lines = r.billLinesQuery();
    // The line numbers are stored as text and inserted as 2, 1, 10. Text order would give 1, 10, 2
    // and insertion order 2, 1, 10, so only a numeric sort passes.
    EXPECT_EQ(rows(r.billLinesQuery(), r.linesOf(S("XS20261214-0001")), QStringLiteral("xh")), list({"1", "2", "10"}));
    lines->setFilter(r.linesOf(S("XS20261214-0001")));
    // 360 + 250 + 0 = 610. The unsettled line is part of the list and adds its 0.
    EXPECT_EQ(lines->sum(QStringLiteral("kddj_hj")).text(), QStringLiteral("610"));
    // Only the JY-5W30 line has returned units: 2 + 0 + 0 = 2.
    EXPECT_EQ(lines->sum(QStringLiteral("sl_th")).text(), QStringLiteral("2"));
    // An empty number, as when no bill is selected, must give an empty list and not the lines of
    // every bill.
    EXPECT_TRUE(rows(r.billLinesQuery(), r.linesOf(QString()), QStringLiteral("xh")).isEmpty());
    // The statement page: the return lines written against the bill.
    EXPECT_EQ(rows(r.statementReturnsQuery(), r.returnsOf(S("XS20261214-0001")), QStringLiteral("vm_dh_th")), list({"XSTH20261214-0001"}));
    EXPECT_EQ(rows(r.statementLinesQuery(), r.linesOf(S("XS20261201-0002")), QStringLiteral("ljdh")), list({"JY-5W30"}));

    // Returns: lines of a return; footer sums of 退货单价 and 退货金额.
    SalesHistoryRules rr(f.session(), HistoryKind::Return);
    auto returnLines = rr.billLinesQuery();
    returnLines->setFilter(rr.linesOf(S("XSTH20261214-0001")));
    EXPECT_EQ(returnLines->sum(QStringLiteral("thdj")).text(), QStringLiteral("45"));
    // The return has one line of 2 units at 45, so the unit price sums to 45 and the amount to 90.
    EXPECT_EQ(returnLines->sum(QStringLiteral("thdj_hj")).text(), QStringLiteral("90"));
    auto parts = rr.partsQuery();
    parts->setFilter(rr.partFilter({}));
    // With no criteria the two posted return lines remain, and their unit prices add up to 45 + 42
    // = 87, whatever the quantities.
    EXPECT_EQ(parts->sum(QStringLiteral("thdj")).text(), QStringLiteral("87"));
}

TEST(SalesHistory, GoodsAndTaxAmountsOfABill) {
    test::SessionFixture f;
    test::salesHistoryBills(f.db());
    SalesHistoryRules r(f.session(), HistoryKind::Sale);
    const GoodsTaxSums s = r.sums(S("XS20261214-0001"));
    // 318.5841 + 221.2389 = 539.8230, printed without the trailing zero; the tax is 41.4159 +
    // 28.7611 = 70.1770. Together they give the bill's 610. The third line has no split and does
    // not disturb the sums, because the first line has one.
    EXPECT_EQ(s.goods.text(), QStringLiteral("539.823"));
    EXPECT_EQ(s.tax.text(), QStringLiteral("70.177"));
    // A bill without lines, and one whose first line carries no split, give 0.
    EXPECT_TRUE(r.sums(S("XS20261214-9999")).goods.isZero());
    const GoodsTaxSums none = r.sums(S("XS20261201-0002"));
    EXPECT_TRUE(none.goods.isZero());
    EXPECT_TRUE(none.tax.isZero());
    // A split that is no number is named by the bill and its caption, never summed as nothing.
    f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET se_px_kddj = 'abc' WHERE vm_dh = 'XS20261214-0001' AND xh = '2'"));
    EXPECT_EQ(test::errorOf([&] { r.sums(S("XS20261214-0001")); }),
              S("单据编号为【XS20261214-0001】的记录中，【税额】“abc”不是数字，不能合计！"));
    f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET bhse_px_kddj = '' WHERE vm_dh = 'XS20261214-0001' AND xh = '1'"));
    EXPECT_TRUE(r.sums(S("XS20261214-0001")).goods.isZero());

    SalesHistoryRules rr(f.session(), HistoryKind::Return);
    const GoodsTaxSums t = rr.sums(S("XSTH20261214-0001"));
    // Returns keep their split in bhse_px and se_px instead of the sales columns. 79.646 + 10.354
    // gives the 90 of the returned goods.
    EXPECT_EQ(t.goods.text(), QStringLiteral("79.646"));
    EXPECT_EQ(t.tax.text(), QStringLiteral("10.354"));
}

TEST(SalesHistory, DeletingASaleTakesEverythingOnItsNumberButNoStock) {
    test::SessionFixture f;
    Database& db = f.db();
    test::salesHistoryBills(db);
    SalesHistoryRules r(f.session(), HistoryKind::Sale);
    // The second argument is the page the command came from. It does not select what is deleted
    // but ends up in the log entry checked further down.
    r.deleteBill(S("XS20261214-0001"), S("对帐"));
    for (const char* table : {"vm64_xsgl_khzl", "vm64_xsgl_xsd_kd", "vm64_xsgl_khzl_th", "vm64_xsgl_xsd_kd_th", "vm64_cwgl_yskjl",
                              "vm64_cwgl_yskjl_th", "vm64_xsgl_xsd_jj"}) {
        SCOPED_TRACE(table);
        // A table name can't be a bound value, so it is put into the text from the fixed list
        // above. Return and refund rows carry the sale's number in vm_dh too, so one condition
        // serves all the tables.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE vm_dh = 'XS20261214-0001'").arg(QString::fromLatin1(table))).toInt(), 0);
    }
    // The other bills, their returns and receipts, and the stock stay.
    EXPECT_EQ(count(db, "SELECT count(*) FROM vm64_xsgl_khzl"), 5);
    // Both returns of the second sale stay, the posted one and the one still open.
    EXPECT_EQ(count(db, "SELECT count(*) FROM vm64_xsgl_khzl_th WHERE vm_dh = 'XS20261201-0002'"), 2);
    EXPECT_EQ(count(db, "SELECT count(*) FROM vm64_cwgl_yskjl"), 1);
    EXPECT_EQ(count(db, "SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'JY-5W30'"), 12);
    // The newest log row, taken by the highest id, must combine the kind's caption, the page
    // passed in and the action.
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), S("销售查询－对帐(删除)"));
    // Not listed any more.
    EXPECT_TRUE(rows(r.billsQuery(), r.billFilter({}), QStringLiteral("vm_dh")).indexOf(S("XS20261214-0001")) < 0);
    // A number that is not there, or none, deletes nothing.
    r.deleteBill(QString(), S("单号"));
    // Still the five headers left by the first deletion: an empty number must not turn into a
    // condition that matches rows.
    EXPECT_EQ(count(db, "SELECT count(*) FROM vm64_xsgl_khzl"), 5);
}

TEST(SalesHistory, DeletingAReturnLeavesTheSaleAndStock) {
    test::SessionFixture f;
    Database& db = f.db();
    test::salesHistoryBills(db);
    SalesHistoryRules r(f.session(), HistoryKind::Return);
    r.deleteBill(S("XSTH20261214-0001"), S("单号"));
    // The three tables are checked by the return's own number, since vm_dh would also bring in
    // other returns of the same sale.
    EXPECT_EQ(count(db, "SELECT count(*) FROM vm64_xsgl_khzl_th WHERE vm_dh_th = 'XSTH20261214-0001'"), 0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM vm64_xsgl_xsd_kd_th WHERE vm_dh_th = 'XSTH20261214-0001'"), 0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM vm64_cwgl_yskjl_th WHERE vm_dh_th = 'XSTH20261214-0001'"), 0);
    // What the posting wrote stays: returned quantity and flag of the sold line, the bill's amounts.
    EXPECT_EQ(count(db, "SELECT sl_th FROM vm64_xsgl_xsd_kd WHERE vm_dh = 'XS20261214-0001' AND ljdh = 'JY-5W30'"), 2);
    // The sale keeps its returned amount of 90 after the return's own rows have gone, just as
    // sl_th stays at 2; deleting history does not reverse a posting.
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT kv_thje FROM vm64_xsgl_khzl WHERE vm_dh = 'XS20261214-0001'")), QStringLiteral("90"));
    EXPECT_EQ(count(db, "SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'JY-5W30'"), 12);
    // Three return headers were seeded and two remain. Both receipts of the sales are untouched,
    // because only the refund belonged to the return.
    EXPECT_EQ(count(db, "SELECT count(*) FROM vm64_xsgl_khzl_th"), 2);
    EXPECT_EQ(count(db, "SELECT count(*) FROM vm64_cwgl_yskjl"), 2);
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), S("销售退货查询－单号(删除)"));
}

TEST(SalesHistory, ADeleteThatFailsHalfwayLeavesEverything) {
    test::SessionFixture f;
    Database& db = f.db();
    test::salesHistoryBills(db);
    // The last statement (the header) fails: the lines deleted before it come back.
    test::failWrites(db, QStringLiteral("keep_header"), QStringLiteral("BEFORE DELETE ON vm64_xsgl_khzl"), QStringLiteral("locked"));
    SalesHistoryRules r(f.session(), HistoryKind::Sale);
    // The error has to reach the caller as DbError; a swallowed failure would look like a finished
    // deletion.
    EXPECT_THROW(r.deleteBill(S("XS20261214-0001"), S("单号")), DbError);
    // All three lines, the return header and the receipt are back, so the deletes share one
    // transaction with the header.
    EXPECT_EQ(count(db, "SELECT count(*) FROM vm64_xsgl_xsd_kd WHERE vm_dh = 'XS20261214-0001'"), 3);
    EXPECT_EQ(count(db, "SELECT count(*) FROM vm64_xsgl_khzl_th WHERE vm_dh = 'XS20261214-0001'"), 1);
    EXPECT_EQ(count(db, "SELECT count(*) FROM vm64_cwgl_yskjl WHERE vm_dh = 'XS20261214-0001'"), 1);
    // The log must not report a deletion that was rolled back.
    EXPECT_EQ(count(db, "SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk LIKE '%删除%'"), 0);
}

TEST(SalesHistory, KindsRightsAndLogTexts) {
    test::SessionFixture f;
    struct Case {
        HistoryKind kind;
        const char* log;
        const char* rights;  // delete, print, reprint, export, part print, part export, statement delete/print/export
        const char* firstPage;
    };
    // Returns have no rights for the statement page, so the last three entries are empty. Joining
    // nine entries with blanks then leaves three blanks after qx224; trimming that text would
    // break the comparison.
    const std::vector<Case> cases = {
        {HistoryKind::Sale, "销售查询－对帐(导出)", "qx158 qx159 qx400 qx160 qx161 qx162 qx163 qx164 qx165", "销售单号"},
        {HistoryKind::Quotation, "报价查询－对帐(导出)", "qx180 qx181 qx401 qx182 qx183 qx184 qx185 qx186 qx187", "报价单号"},
        {HistoryKind::Transfer, "调拨查询－对帐(导出)", "qx202 qx203 qx402 qx204 qx205 qx206 qx207 qx208 qx209", "调拨单号"},
        {HistoryKind::Return, "销售退货查询－对帐(导出)", "qx219 qx220 qx403 qx221 qx223 qx224   ", "销售退货单号"},
    };
    for (const Case& c : cases) {
        const HistoryVariant& v = historyVariant(c.kind);
        SCOPED_TRACE(v.marker.toStdString());
        EXPECT_EQ(SalesHistoryRules(f.session(), c.kind).logText(S("对帐"), S("导出")), S(c.log));
        // The order must follow the one noted at the rights field of Case, because the joined text
        // is compared as a whole.
        const QStringList r{v.deleteRight,       v.printBillsRight,      v.reprintRight,         v.exportBillsRight, v.printPartsRight,
                            v.exportPartsRight,  v.deleteStatementRight, v.printStatementRight, v.exportStatementRight};
        EXPECT_EQ(r.join(u' '), S(c.rights));
        // value(0) yields an empty string when there are no titles, so a missing title fails the
        // comparison instead of stopping the program.
        EXPECT_EQ(v.pageTitles.value(0), S(c.firstPage));
    }
    // The marker is read regardless of case, and an empty one falls back to sales.
    EXPECT_EQ(historyKindOf(QStringLiteral("BJ")), HistoryKind::Quotation);
    EXPECT_EQ(historyKindOf(QStringLiteral("db")), HistoryKind::Transfer);
    EXPECT_EQ(historyKindOf(QString()), HistoryKind::Sale);
}

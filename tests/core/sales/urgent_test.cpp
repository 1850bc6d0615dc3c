// Urgent parts: the bill's urgent line with its record, and the handling of the records (booking
// the left-over into stock, dropping them).
#include "salesfixture.h"

#include "sales/urgentparts.h"
#include "stock/quantitysql.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::sales;

namespace {

// The defaults are sized so that results are easy to trace: 2 used of 5 fetched leaves 3, a cost
// of 2 x 80.5 is 161, and the left-over is worth 3 x 80.5, or 241.5. Tests vary only the name and
// the two quantities, so changing any other value here breaks the expected columns further down.
UrgentEntry urgent(const QString& ljmc = QStringLiteral("水泵总成"), const QString& sl = QStringLiteral("2"),
                   const QString& nhsl = QStringLiteral("5")) {
    UrgentEntry e;
    e.ljdh = QStringLiteral("SB-01");
    e.ljmc = ljmc;
    e.cx = QStringLiteral("桑塔纳");
    e.cd = QStringLiteral("上海");
    e.dw = QStringLiteral("个");
    e.sl = sl;
    e.sxsj = QStringLiteral("120");
    e.kddj = QStringLiteral("130");
    e.nhsl = nhsl;
    e.nhdj = QStringLiteral("80.5");
    e.nhrq = QStringLiteral("2026-12-13");
    e.nhr = QStringLiteral("李四");
    e.ghdw = QStringLiteral("汽配城三号");
    return e;
}

// Each Shop starts with no urgent records, log rows or catalogue records, which is why tests can
// compare whole-table counts with small fixed numbers. Keep one Shop per scenario, or those counts
// add up.
struct Shop : test::SalesShop {
    // A new rules object is built for every call, so anything one call leaves for the next, such
    // as a record being handled, has to come from the database or the session.
    UrgentPartRules urgentRules() { return UrgentPartRules(f.session()); }
    // A column name cannot be a bound parameter, so it is spliced into the SQL and only the id is
    // bound. Pass plain column names from the test code.
    QString record(qint64 id, const QString& column) {
        return text(QStringLiteral("SELECT %1 FROM vm64_xsgl_xsd_jj WHERE id = :id").arg(column), {{QStringLiteral(":id"), id}});
    }
    // Matches the whole gnmk text, so a log row with a different wording counts as 0.
    int logRows(const QString& text) {
        return count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = :t"), {{QStringLiteral(":t"), text}});
    }
    // Runs the page's real query with the real filter and keeps only the names, in the order the
    // query returns them. Comparing the result therefore checks the sort order as well as the
    // selection.
    QStringList listed(UrgentPage page, const UrgentFilter& filter) {
        auto q = urgentQuery(db(), page);
        q->setFilter(urgentFilter(filter));
        QStringList out;
        QSqlQuery r = q->run();
        while (r.next()) out << r.value(QStringLiteral("ljmc")).toString();
        return out;
    }
    // A record written straight into the table (as a repair order's urgent part would be).
    qint64 rawRecord(const QString& dh, const QString& glid, const QString& ljdh, const QString& ljmc, const QString& kcsl,
                     const QString& jjcl = {}) {
        // The left-over kcsl is stored as passed and is not worked out from the fixed nhsl 3 and
        // xssl 1. That lets a test plant values such as "-1", "0.0" or plain words, and lets it
        // choose glid freely, even one shared with another bill.
        Params p{{QStringLiteral("vm_dh"), dh},        {QStringLiteral("glid"), glid},
                 {QStringLiteral("ljdh"), ljdh},       {QStringLiteral("ljdh_ty"), shortCode(ljdh)},
                 {QStringLiteral("ljmc"), ljmc},       {QStringLiteral("ljmc_ty"), shortCode(ljmc)},
                 {QStringLiteral("wbdm"), f.session().wubi().code(ljmc)},
                 {QStringLiteral("kw"), QStringLiteral("JJ**")}, {QStringLiteral("ckjj"), QStringLiteral("30")},
                 {QStringLiteral("lsjg"), QStringLiteral("45")}, {QStringLiteral("nhsl"), QStringLiteral("3")},
                 {QStringLiteral("xssl"), QStringLiteral("1")},  {QStringLiteral("kcsl"), kcsl},
                 {QStringLiteral("cx"), QStringLiteral("捷达")},  {QStringLiteral("cd"), QStringLiteral("一汽")},
                 {QStringLiteral("dw"), QStringLiteral("只")}};
        // The default argument is a null QString, so the column is left out of the insert. An
        // empty but non-null string is written as an empty text, which gives tests two different
        // ways to plant a record that is not handled.
        if (!jjcl.isNull()) p.insert(QStringLiteral("jjcl"), jjcl);
        return db().insertRow(QStringLiteral("vm64_xsgl_xsd_jj"), p);
    }
};

// Sells an ordinary part first and then adds the urgent one to the same bill, so that numbering,
// stock and totals are checked with both kinds of line present.
TEST(UrgentLine, ASalesBillGetsTheLineAndTheRecordWithoutTouchingStock) {
    Shop s;
    const QString n = s.newBill();
    s.sell(n, s.a100, QStringLiteral("1"));
    const UrgentLineResult r = s.urgentRules().addUrgentLine(n, urgent());
    ASSERT_NE(r.lineId, 0);
    ASSERT_NE(r.recordId, 0);

    // The _hj totals are price times sl: 2 x 120 is 240, 2 x 130 is 260 and 2 x 80.5 is 161. Plain
    // columns keep the short text, while _px columns pad to two decimals and sxsj_px_zzs to four.
    // The line gets xh 2 because the stock line already holds 1. The typed nhrq stays 2026-12-13,
    // apart from the entry stamp of the 14th.
    const std::pair<const char*, QString> line[] = {
        {"vm_dh", n},           {"glid", "0"},          {"xh", "2"},             {"kd", "0"},
        {"kcsl_kc", "0"},       {"kw", "JJ**"},         {"ljdh", "SB-01"},       {"ljdh_ty", "@@SB-01"},
        {"ljmc", "水泵总成"},   {"ljmc_ty", shortCode(QStringLiteral("水泵总成"))},
        {"wbdm", s.f.session().wubi().code(QStringLiteral("水泵总成"))},
        {"cx", "桑塔纳"},       {"cd", "上海"},         {"dw", "个"},            {"sl", "2"},
        {"sl_th", "0"},         {"sl_kts", "2"},        {"sxsj", "120"},         {"sxsj_px", "120.00"},
        {"sxsj_px_zzs", "120.0000"}, {"sxsj_hj", "240"}, {"sxsj_hj_px", "240.00"}, {"kddj", "130"},
        {"kddj_px", "130.00"},  {"kddj_hj", "260"},     {"kddj_hj_px", "260.00"}, {"nhsl", "5"},
        {"jhdj", "80.5"},       {"cbj", "80.5"},        {"cbj_px", "80.50"},     {"cbj_hj", "161"},
        {"cbj_hj_px", "161.00"}, {"bhsj", "0"},         {"se_px", "0"},          {"bhse_px_kddj", "0"},
        {"nhrq", "2026-12-13"}, {"nhr", "李四"},        {"ghdw", "汽配城三号"}, {"vm_name", "admin"},
        {"vm_rq", "2026-12-14"}, {"vm_sj", "09:05:07"},
    };
    // EXPECT lets the loop run on after a mismatch, and the streamed column name tells which of
    // the many fields differed.
    for (const auto& [col, value] : line) EXPECT_EQ(s.line(r.lineId, QString::fromLatin1(col)), value) << col;

    // The record takes its cost ckjj from nhdj and its lsjg from sxsj (120), not from kddj (130).
    // Its kcsl is the left-over, 5 fetched minus 2 used, which is 3. An empty jjcl marks it as not
    // yet handled.
    const std::pair<const char*, QString> rec[] = {
        {"vm_dh", n},        {"ljdh", "SB-01"},  {"ljmc", "水泵总成"}, {"kw", "JJ**"},   {"ckjj", "80.5"},
        {"lsjg", "120"},     {"pfjg", "0.00"},   {"dljg", "0.00"},     {"tbjg", "0.00"}, {"nhsl", "5"},
        {"xssl", "2"},       {"kcsl", "3"},      {"nhrq", "2026-12-13"}, {"nhr", "李四"}, {"ghdw", "汽配城三号"},
        {"vm_rq", "2026-12-14"}, {"vm_sj", "09:05:07"}, {"jjcl", ""},
    };
    for (const auto& [col, value] : rec) EXPECT_EQ(s.record(r.recordId, QString::fromLatin1(col)), value) << col;
    // glid ties the record to its bill line; later edits and deletes of the line find the record
    // through it together with the bill number.
    EXPECT_EQ(s.record(r.recordId, QStringLiteral("glid")), QString::number(r.lineId));
    // Stock: only the stock line took its quantity.
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("4"));
    // The fixture brings three stock rows, so an unchanged 3 shows that entering an urgent part
    // creates no stock row. That happens only when the left-over is booked.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), 3);
    EXPECT_EQ(s.logRows(QStringLiteral("销售单(急件)")), 1);
    // The bill's totals count the urgent line like any other.
    const LineTotals t = s.rules().lineTotals(n);
    // The 240 is 2 at sxsj 120. Had the total followed kddj, the urgent line would add 260
    // instead.
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(t.parts.text(), QStringLiteral("250"));  // 10 + 240
}

// The letters at the front of the bill number choose the behaviour. XS and DB get a record and a
// log row with their own wording, BJ gets the log row but no record, and WX gets the record but no
// log row. All four get the bill line.
TEST(UrgentLine, KindsDecideTheRecordAndTheLogRow) {
    struct Case {
        const char* number;
        bool record;
        const char* log;
    };
    const Case cases[] = {
        {"XS20261214-0007", true, "销售单(急件)"},
        {"BJ20261214-0007", false, "报价单(急件)"},
        {"DB20261214-0007", true, "调拨单(急件)"},
        {"WX20261214-0007", true, nullptr},
    };
    for (const Case& c : cases) {
        // A new Shop per case keeps the whole-table counts below at exactly 0 or 1.
        Shop s;
        const QString n = QString::fromLatin1(c.number);
        // The bill row is inserted directly because addUrgentLine refuses a number that has no
        // bill, and this way any prefix can be tried.
        s.db().insertRow(QStringLiteral("vm64_xsgl_khzl"), {{QStringLiteral("vm_dh"), n}, {QStringLiteral("save_bs"), QStringLiteral("0")}});
        const UrgentLineResult r = s.urgentRules().addUrgentLine(n, urgent());
        EXPECT_NE(r.lineId, 0) << c.number;
        // A recordId of 0 means that no record was made, so callers must check it before using it
        // as an id.
        EXPECT_EQ(r.recordId != 0, c.record) << c.number;
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj")), c.record ? 1 : 0) << c.number;
        // Counts all log rows whatever their text, so an extra row with another wording fails here
        // even when the exact match below succeeds.
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), c.log ? 1 : 0) << c.number;
        if (c.log) {
            EXPECT_EQ(s.logRows(QString::fromUtf8(c.log)), 1) << c.number;
        }
    }
}

TEST(UrgentLine, LeftOverQuantitiesAndChecks) {
    struct Case {
        const char* sl;
        const char* nhsl;
        const char* kcsl;
    };
    // The left-over is nhsl minus sl and may go below zero: 2 fetched and 6 used gives -4, which
    // is stored as it is and not cut to 0. Empty quantities count as 0 on both sides.
    const Case cases[] = {{"2", "5", "3"}, {"4", "4", "0"}, {"6", "2", "-4"}, {"", "", "0"}, {"0", "3", "3"}};
    Shop s;
    const QString n = s.newBill();
    for (const Case& c : cases) {
        const UrgentLineResult r = s.urgentRules().addUrgentLine(n, urgent(QStringLiteral("水泵"), QString::fromLatin1(c.sl), QString::fromLatin1(c.nhsl)));
        EXPECT_EQ(s.record(r.recordId, QStringLiteral("kcsl")), QString::fromLatin1(c.kcsl)) << c.sl << "/" << c.nhsl;
        // The test on the first character picks out the empty entry, which the line stores as "0"
        // rather than as an empty text.
        EXPECT_EQ(s.line(r.lineId, QStringLiteral("sl")), QString::fromLatin1(*c.sl ? c.sl : "0"));
    }
    // All five cases share one bill, so each line must have taken the next xh after the last.
    EXPECT_EQ(s.text(QStringLiteral("SELECT group_concat(xh) FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}}),
              QStringLiteral("1,2,3,4,5"));

    // Refused before anything is written.
    const int lines = s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd"));
    try {
        // A name made only of spaces is treated as empty. The error also carries the field name,
        // so the test pins both the message and the field it belongs to.
        s.urgentRules().addUrgentLine(n, urgent(QStringLiteral("  ")));
        FAIL() << "an empty part name was taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("【零件名称】不能为空！"));
        EXPECT_EQ(e.field(), QStringLiteral("ljmc"));
    }
    UrgentEntry bad = urgent();
    // A price with a trailing letter is refused as a whole; it is not read as 8.
    bad.nhdj = QStringLiteral("8x");
    EXPECT_THROW(s.urgentRules().addUrgentLine(n, bad), Error);
    EXPECT_THROW(s.urgentRules().addUrgentLine(QStringLiteral("XS20261214-0099"), urgent()), Error);  // no such bill
    // Both tables are counted because one entry writes to both. The record count stays at the 5
    // from the cases above, so none of the three refusals left a line without a record or a record
    // without a line.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), lines);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj")), 5);
}

// A repair order's urgent record may carry the same line id: the sales bill's commands reach only
// the record of their own bill.
TEST(UrgentLine, EditAndDeleteOfTheLineReachOnlyItsOwnRecord) {
    Shop s;
    const QString n = s.newBill();
    const UrgentLineResult r = s.urgentRules().addUrgentLine(n, urgent());
    // This record shares the line id, code and name with the sales bill's record and differs in
    // the bill number. A lookup by glid alone would hit both.
    const qint64 repair = s.rawRecord(QStringLiteral("WX20261214-0001"), QString::number(r.lineId), QStringLiteral("SB-01"),
                                      QStringLiteral("水泵总成"), QStringLiteral("2"));
    // The quantity rises from 2 to 3 and the cost drops from 80.5 to 78 in one edit, so the checks
    // below can show that the cost reaches the record while xssl stays at 2.
    s.rules().updateLine(r.lineId, {QStringLiteral("SB-01"), QStringLiteral("水泵总成"), QStringLiteral("桑塔纳"), QStringLiteral("上海"),
                                    QStringLiteral("3"), QStringLiteral("120"), QStringLiteral("130"), QStringLiteral("78")});
    EXPECT_EQ(s.record(r.recordId, QStringLiteral("ckjj")), QStringLiteral("78"));
    // 30 is the cost rawRecord planted, so the edit passed the repair order's record by.
    EXPECT_EQ(s.record(repair, QStringLiteral("ckjj")), QStringLiteral("30"));
    // The record keeps what was sold at entry; only returns move it.
    EXPECT_EQ(s.record(r.recordId, QStringLiteral("xssl")), QStringLiteral("2"));
    // Deleting the line takes its record along; the repair order's record with the same glid has
    // to survive.
    s.rules().deleteLine(n, r.lineId);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj WHERE id = :id"), {{QStringLiteral(":id"), r.recordId}}), 0);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj WHERE id = :id"), {{QStringLiteral(":id"), repair}}), 1);
}

TEST(UrgentHandling, ListsByStateAndTypedText) {
    Shop s;
    s.rawRecord(QStringLiteral("XS20261214-0001"), QStringLiteral("1"), QStringLiteral("SB-01"), QStringLiteral("水泵总成"), QStringLiteral("2"));
    s.rawRecord(QStringLiteral("WX20261214-0001"), QStringLiteral("1"), QStringLiteral("LQ-77"), QStringLiteral("冷却风扇"), QStringLiteral("0"));
    // This record still has 1 left but is marked handled, so it must show up under Handled and not
    // under Waiting: the mark outweighs the quantity.
    s.rawRecord(QStringLiteral("XS20261214-0002"), QStringLiteral("4"), QStringLiteral("SB-02"), QStringLiteral("水箱"), QStringLiteral("1"),
                QStringLiteral("1"));
    // Here jjcl is an empty text, while the first two records leave the column out. Both forms
    // have to count as not handled.
    s.rawRecord(QStringLiteral("XS20261214-0003"), QStringLiteral("5"), QStringLiteral("DH-10"), QStringLiteral("点火线圈"), QStringLiteral("-1"),
                QStringLiteral(""));
    using S = UrgentState;
    struct Case {
        UrgentPage page;
        S state;
        const char* ljdh;
        const char* ljmc;
        const char* expected;  // newest first
    };
    // Typed text matches anywhere and without regard to case, as "sb" finds SB-01 and SB-02. If
    // the typed % reached LIKE as a wildcard, that case would list all four records instead of
    // none. Open on the Return page ignores the quantity and leaves out just the handled record.
    const Case cases[] = {
        {UrgentPage::StockIn, S::Waiting, "", "", "水泵总成"},
        {UrgentPage::StockIn, S::NothingLeft, "", "", "点火线圈,冷却风扇"},  // sold more than fetched: nothing to book
        {UrgentPage::StockIn, S::Handled, "", "", "水箱"},
        {UrgentPage::StockIn, S::All, "", "", "点火线圈,水箱,冷却风扇,水泵总成"},
        {UrgentPage::StockIn, S::All, "sb", "", "水箱,水泵总成"},           // the code contains the text
        {UrgentPage::StockIn, S::All, "", "泵", "水泵总成"},                // the name contains it
        {UrgentPage::StockIn, S::All, "", "lqf", "冷却风扇"},               // so does the ShortCode
        {UrgentPage::StockIn, S::All, "", "%", ""},                          // a typed % is a character
        {UrgentPage::Return, S::Open, "", "", "点火线圈,冷却风扇,水泵总成"},  // every record not handled
    };
    for (const Case& c : cases) {
        // The filter is built anew for each case, so text typed in one case cannot narrow the
        // next.
        UrgentFilter f;
        f.state = c.state;
        f.ljdh = QString::fromUtf8(c.ljdh);
        f.ljmc = QString::fromUtf8(c.ljmc);
        EXPECT_EQ(s.listed(c.page, f).join(u','), QString::fromUtf8(c.expected)) << c.ljdh << c.ljmc << int(c.state);
    }
    // The WubiCode matches the letters typed after its "@@".
    const QString wubi = s.f.session().wubi().code(QStringLiteral("冷却风扇"));
    // Guards the slice below: with the "@@" prefix and more than 3 characters in all, mid(2, 2) is
    // sure to give two real letters. An empty text would filter nothing and let the test pass for
    // no reason.
    ASSERT_TRUE(wubi.startsWith(QStringLiteral("@@")) && wubi.size() > 3);
    UrgentFilter byWubi;
    byWubi.state = S::All;
    byWubi.ljmc = wubi.mid(2, 2);
    // Checks for membership instead of an exact list, because other names may share the two
    // letters.
    EXPECT_TRUE(s.listed(UrgentPage::StockIn, byWubi).contains(QStringLiteral("冷却风扇")));
}

TEST(UrgentHandling, BookingOneMakesAStockRowOfItsOwnAndACatalogueRecordWhenMissing) {
    Shop s;
    const QString n = s.newBill();
    // The shared name tempts a merge with A100; the code SB-01 differs from it. The default
    // quantities leave 3 to book.
    const UrgentLineResult r = s.urgentRules().addUrgentLine(n, urgent(QStringLiteral("机油滤清器")));  // the name of stock row A100
    const int stockRows = s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd"));
    ASSERT_TRUE(s.urgentRules().bookIntoStock(r.recordId));

    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), stockRows + 1);
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("5"));  // never merged with a row of the same name
    // The highest id is the row just booked, since the count above grew by exactly one.
    const auto row = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd ORDER BY id DESC LIMIT 1"));
    ASSERT_TRUE(row);
    // The value jh_zje is left-over times cost, 3 x 80.5, or 241.5. The row carries "XSTH" in
    // vm_dh instead of the bill's number, and its kcsx 50 and kcxx 1 are not taken from the entry.
    const std::pair<const char*, QString> expected[] = {
        {"vm_dh", "XSTH"},   {"ljdh", "SB-01"},     {"ljmc", "机油滤清器"}, {"kw", "JJ**"},     {"cx", "桑塔纳"},
        {"cd", "上海"},       {"dw", "个"},          {"kcsl", "3"},          {"ckjj", "80.5"},   {"ckjj_px", "80.50"},
        {"lsjg", "120"},      {"lsjg_px", "120.00"}, {"jh_zje", "241.5"},    {"jh_zje_px", "241.50"},
        {"pfjg", "0"},        {"pfjg_px", "0.00"},   {"tbjg", "0"},          {"tbjg_px", "0.00"}, {"kcsx", "50"},
        {"kcxx", "1"},        {"sfrk", "1"},         {"vm_name", "admin"},   {"vm_rq", "2026-12-14"}, {"vm_sj", "09:05:07"},
        {"ljdh_ty", "@@SB-01"},
    };
    for (const auto& [col, value] : expected) EXPECT_EQ(row->text(QString::fromLatin1(col)), value) << col;
    EXPECT_EQ(s.record(r.recordId, QStringLiteral("jjcl")), QStringLiteral("1"));
    const auto cat = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_ljzldy WHERE ljdh = 'SB-01'"));
    ASSERT_TRUE(cat);
    // Compares the catalogue record with the stock row instead of with literals, so the two must
    // agree in every listed column, stamps included.
    for (const char* col : {"ljmc", "ljmc_ty", "wbdm", "cx", "cd", "dw", "ckjj", "lsjg", "vm_name", "vm_rq", "vm_sj"})
        EXPECT_EQ(cat->text(QString::fromLatin1(col)), row->text(QString::fromLatin1(col))) << col;

    // Handled once: a second booking does nothing.
    EXPECT_FALSE(s.urgentRules().bookIntoStock(r.recordId));
    // The second call returned false instead of throwing. An already handled record and a missing
    // one both count as nothing to do, unlike a record without a left-over, which raises an error.
    EXPECT_TRUE(s.urgentRules().isHandled(r.recordId));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), stockRows + 1);
    EXPECT_FALSE(s.urgentRules().bookIntoStock(999));  // gone

    // The same code and name is known now; the same name under another code is not.
    const qint64 same = s.rawRecord(n, QStringLiteral("90"), QStringLiteral("SB-01"), QStringLiteral("机油滤清器"), QStringLiteral("1"));
    // Same name as the first part but another code, so it must get a catalogue record of its own.
    const qint64 other = s.rawRecord(n, QStringLiteral("91"), QStringLiteral("SB-09"), QStringLiteral("机油滤清器"), QStringLiteral("1"));
    ASSERT_TRUE(s.urgentRules().bookIntoStock(same));
    // Still 1, because the catalogue already had SB-01 with this name from the first booking.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_ljzldy")), 1);
    ASSERT_TRUE(s.urgentRules().bookIntoStock(other));
    // The lookup takes the code into account; a match on the name alone would have left this at 1.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_ljzldy")), 2);
}

TEST(UrgentHandling, BookingAllTakesEveryRecordWithALeftOverAndDeletingAllEmptiesTheTable) {
    Shop s;
    // The three records cover the cases that matter for booking all: 2 left over, nothing left
    // over, and 4 left over but already handled. Only the first may be booked.
    s.rawRecord(QStringLiteral("XS20261214-0001"), QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("甲"), QStringLiteral("2"));
    s.rawRecord(QStringLiteral("WX20261214-0001"), QStringLiteral("1"), QStringLiteral("A2"), QStringLiteral("乙"), QStringLiteral("0"));
    const qint64 handled =
        s.rawRecord(QStringLiteral("XS20261214-0002"), QStringLiteral("2"), QStringLiteral("A3"), QStringLiteral("丙"), QStringLiteral("4"), QStringLiteral("1"));
    const int stockRows = s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd"));
    // The return value is the number of records booked, not the number looked at.
    EXPECT_EQ(s.urgentRules().bookAllIntoStock(), 1);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), stockRows + 1);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd WHERE ljdh = 'A2'")), 0);  // nothing left: no row of 0
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd WHERE ljdh = 'A3'")), 0);
    // The two are the record planted as handled and A1, which was just booked. A2 had nothing to
    // book and is left unmarked.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj WHERE jjcl = '1'")), 2);
    // A repeated run finds nothing, because booking marked A1 as handled; without the mark its
    // stock would be added twice.
    EXPECT_EQ(s.urgentRules().bookAllIntoStock(), 0);

    s.rawRecord(QStringLiteral("XS20261214-0003"), QStringLiteral("3"), QStringLiteral("A4"), QStringLiteral("丁"), QStringLiteral("1"));
    // Four records exist at this point, so removing one leaves 3.
    s.urgentRules().deleteRecord(handled);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj")), 3);
    // deleteAll returns how many it removed and does not spare open records: A4 still has 1 left
    // over and goes too, without any stock being booked.
    EXPECT_EQ(s.urgentRules().deleteAll(), 3);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj")), 0);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), 0);  // handling writes no log rows
}

// More sold than fetched leaves a negative left-over: such a record is not waiting, and neither
// booking makes a stock row of it (today's fault: a stock row of -2 worth -60).
TEST(UrgentHandling, ANegativeOrZeroLeftOverIsNeverBookedIntoStock) {
    Shop s;
    const QString n = s.newBill();
    // 3 fetched minus 5 used gives the left-over of -2.
    const UrgentLineResult over = s.urgentRules().addUrgentLine(n, urgent(QStringLiteral("水泵总成"), QStringLiteral("5"), QStringLiteral("3")));
    ASSERT_EQ(s.record(over.recordId, QStringLiteral("kcsl")), QStringLiteral("-2"));
    // "0.0" is a zero that differs from the text "0", so the left-over has to be judged as a
    // number and not by comparing texts.
    const qint64 zero = s.rawRecord(n, QStringLiteral("77"), QStringLiteral("LQ-77"), QStringLiteral("冷却风扇"), QStringLiteral("0.0"));
    const qint64 left = s.rawRecord(n, QStringLiteral("78"), QStringLiteral("SB-02"), QStringLiteral("水箱"), QStringLiteral("1"));
    const int stockRows = s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd"));

    // A filter left untouched stands on Waiting, so only the record with 1 left over is listed.
    UrgentFilter waiting;
    EXPECT_EQ(s.listed(UrgentPage::StockIn, waiting), QStringList{QStringLiteral("水箱")});
    UrgentFilter nothing;
    nothing.state = UrgentState::NothingLeft;
    // The extra parentheses keep the macro from splitting the braced list at its comma. The zero
    // record comes first because it was added later.
    EXPECT_EQ(s.listed(UrgentPage::StockIn, nothing), (QStringList{QStringLiteral("冷却风扇"), QStringLiteral("水泵总成")}));

    // One by one: refused with a message, nothing written, the record still waiting.
    for (const qint64 id : {over.recordId, zero}) {
        try {
            s.urgentRules().bookIntoStock(id);
            // ADD_FAILURE notes the problem and goes on, so the second id is still tried; FAIL
            // would leave the test at once.
            ADD_FAILURE() << "booked a record with nothing left over";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("此急件没有剩余数量"))) << e.message().toStdString();
        }
        // The refusal must come without setting the mark, or the record would drop out of the open
        // ones although nothing was booked.
        EXPECT_FALSE(s.urgentRules().isHandled(id));
    }
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), stockRows);

    // All at once: only the record with a left-over.
    EXPECT_EQ(s.urgentRules().bookAllIntoStock(), 1);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), stockRows + 1);
    // Looks at the whole stock table, not just the new row. unitsOf turns each column into an SQL
    // expression that can be compared with 0 as a number.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd WHERE ") + stock::unitsOf(QStringLiteral("kcsl")) +
                      QStringLiteral(" <= 0 OR ") + stock::unitsOf(QStringLiteral("jh_zje")) + QStringLiteral(" < 0")),
              0);
    EXPECT_TRUE(s.urgentRules().isHandled(left));
    EXPECT_FALSE(s.urgentRules().isHandled(over.recordId));
}

}  // namespace

// A record whose left-over is no number is named, never taken for "nothing left": booking it, alone
// or with all the others, is refused and nothing is booked.
TEST(UrgentHandling, ALeftOverThatIsNoNumberIsNamedNotBooked) {
    Shop s;
    // The left-over is a word. Read as 0, it would pass for "nothing left" and slip out of sight.
    const qint64 id = s.rawRecord(QStringLiteral("XS20261214-0001"), QStringLiteral("5"), QStringLiteral("SB-01"), QStringLiteral("水泵总成"),
                                  QStringLiteral("待查"));
    // A sound record with 1 left over stands next to the bad one, to show what happens to it when
    // all are booked together.
    const qint64 left = s.rawRecord(QStringLiteral("XS20261214-0001"), QStringLiteral("6"), QStringLiteral("SB-02"), QStringLiteral("水箱"),
                                    QStringLiteral("1"));
    const int stockRows = s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd"));
    // The message quotes both the part code and the stored text, so the user can find the record
    // and see what has to be corrected.
    const QString named = QStringLiteral("零件编码为【SB-01】的记录中，【数量】“待查”不是数字，不能放入库存！");
    EXPECT_EQ(test::errorOf([&] { s.urgentRules().bookIntoStock(id); }), named);
    // One unreadable left-over stops the whole run. SB-02 could be booked on its own, yet it stays
    // unhandled and no stock row is added, so there is no partly booked state.
    EXPECT_EQ(test::errorOf([&] { s.urgentRules().bookAllIntoStock(); }), named);
    EXPECT_FALSE(s.urgentRules().isHandled(id));
    EXPECT_FALSE(s.urgentRules().isHandled(left));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), stockRows);
}

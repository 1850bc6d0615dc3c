// Posting a stock-in bill into stock: the match key, the cost rules, the catalogue, the tax
// split, the payables journal and the supplier file, as one transaction.
#include "stockinfixture.h"

#include "text/amountinwords.h"
#include "text/formats.h"
#include "text/tax.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace kv;
using namespace kv::stock;
using namespace kv::stockin;

namespace {

QString text(Database& db, const QString& sql, const Params& p = {}) { return db.scalarText(sql, p); }
// An empty result converts to 0 here, so this suits count(*) queries. It can't tell a missing row
// from a stored zero.
int count(Database& db, const QString& sql, const Params& p = {}) { return db.scalar(sql, p).toInt(); }

// Every row of the tables a posting writes, as text.
QString postedTables(Database& db) {
    // Builds a snapshot to compare before and after a refused posting. Rows are ordered by id and
    // each is prefixed with its table name, so two snapshots are equal when no row was added,
    // removed or changed. NULL and empty text read the same in it, because both become an empty
    // string.
    QStringList out;
    // A table that posting starts to write has to be added here, otherwise the checks that a
    // refusal wrote nothing no longer cover it.
    for (const char* table : {"vm64_rkgl_danju", "vm64_rkgl_rkd_kd", "vm64_xsgl_xsd", "vm64_ljzldy", "vm64_cwgl_yfkjl", "kv_khgl_gysda"}) {
        for (const Row& r : db.select(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QString::fromLatin1(table)))) {
            QStringList fields;
            for (int i = 0; i < r.record().count(); ++i) fields << r.record().value(i).toString();
            out << QString::fromLatin1(table) + QStringLiteral(": ") + fields.join(u'|');
        }
    }
    return out.join(u'\n');
}

// The stock row every case starts with, and the catalogue as other screens leave it: record 1
// belongs to another part, so a catalogue that followed the stock by equal ids would write there.
struct Shop {
    // The fixture is declared first because the constructor body inserts through it. Each Shop
    // starts from its own fresh database, so the cases share neither rows nor ids nor bill
    // numbers.
    test::SessionFixture f;
    qint64 stockId = 0;
    qint64 otherRecord = 0;
    qint64 ownRecord = 0;
    Shop() {
        // The insert order matters. The other part goes into the catalogue first and so takes the
        // id that the first stock row will also get, while the part's own record takes the next
        // one. Swapping these two inserts would make the ids line up and hide a catalogue update
        // that goes by stock id.
        otherRecord = f.db().insertRow(QStringLiteral("vm64_ljzldy"),
                                       {{QStringLiteral("ljdh"), QStringLiteral("B200")}, {QStringLiteral("ljmc"), QStringLiteral("刹车片")},
                                        {QStringLiteral("kcsl"), QStringLiteral("7")}, {QStringLiteral("ckjj"), QStringLiteral("30.00")}});
        // This record agrees with the stock row below in all five columns that can form the match
        // key, so whichever flags a case sets, the two belong together. Changing one of those
        // values here means changing it in the stock row too.
        ownRecord = f.db().insertRow(QStringLiteral("vm64_ljzldy"),
                                     {{QStringLiteral("ljdh"), QStringLiteral("A100")}, {QStringLiteral("ljmc"), QStringLiteral("机油滤清器")},
                                      {QStringLiteral("cx"), QStringLiteral("轿车")}, {QStringLiteral("cd"), QStringLiteral("国产")},
                                      {QStringLiteral("kw"), QStringLiteral("一号库")}, {QStringLiteral("kcsl"), QStringLiteral("10")},
                                      {QStringLiteral("ckjj"), QStringLiteral("10.00")}});
        stockId = test::stockRow(f.db(), {{QStringLiteral("ljdh"), QStringLiteral("A100")},
                                          {QStringLiteral("ljmc"), QStringLiteral("机油滤清器")},
                                          {QStringLiteral("cx"), QStringLiteral("轿车")},
                                          {QStringLiteral("cd"), QStringLiteral("国产")},
                                          {QStringLiteral("kw"), QStringLiteral("一号库")},
                                          {QStringLiteral("kcsx"), QStringLiteral("50")},
                                          {QStringLiteral("kcsl"), QStringLiteral("10")},
                                          {QStringLiteral("ckjj"), QStringLiteral("10.00")},
                                          {QStringLiteral("lsjg"), QStringLiteral("15.00")},
                                          {QStringLiteral("vm_dh"), QStringLiteral("RK20261201-0001")}});
        EXPECT_EQ(stockId, otherRecord);  // the ids of the two tables have drifted apart
    }
    // Reserving already leaves a header behind: a number that was merely reserved is later refused
    // for having no lines, while one that was never reserved is refused as no longer existing.
    QString newBill(DocKind kind = DocKind::RK) { return reserveDocNumber(f.session(), kind); }
};

// The literals are turned into QStrings where they are used. Fields that may hold Chinese text go
// through fromUtf8 and plain ASCII figures through fromLatin1; a Chinese value read with
// fromLatin1 would arrive garbled.
struct Line {
    const char* ljdh;
    const char* ljmc;
    const char* cx;
    const char* kw;
    const char* kcsl;
    const char* ckjj;
};

// One row of the table below: the settings, the single line that is posted, how it is paid and
// invoiced, then the state expected afterwards. The figures are kept as text because the tables
// store them as text, so "12.5" and "12.50" count as different results.
struct Case {
    const char* name;
    // Five characters, one for each column in the order given, where '1' puts the column into the
    // match key. "10001" matches on code and location.
    const char* flags;  // ljdh ljmc cx cd kw
    // The cost rule: "0" takes the mean of the old and the new price, "1" keeps one stock row per
    // price, and "2" leaves the cost of a row already there as it is.
    const char* jjrk;
    Line line;
    const char* fkfs;
    const char* fplx;
    bool matched;          // the line raised the existing stock row
    const char* kcsl;      // the stock row of the line afterwards
    const char* ckjj;
    // Counted by the code on the line, not by the row that was raised. With the name key, line
    // A999 raises the row of A100, which keeps its own code, so the expected count for A999 is 0.
    int partRows;          // stock rows of part code A100 (or the line's code) afterwards
};

}  // namespace

// Posts one line under each combination of match key and cost rule and follows it through every
// table that posting writes. The expected totals, taxes and payments are worked out from the
// case's own figures, so a new case needs only its row in the table.
TEST(StockPosting, TableOfCases) {
    // The mean is that of the two prices and takes no account of quantities: 10 pieces at 10.00
    // raised by 2 at 12 cost (10 + 12) / 2 = 11.00, where a weighted mean would give 10.33. With
    // 12.01 the mean is 11.005, which rounds half up to 11.01. A row that a line newly creates
    // takes the line's price under every rule, as 9.00 does under rule "2".
    const Case cases[] = {
        {"code key, mean price", "10000", "0", {"A100", "机油滤清器", "轿车", "一号库", "2", "12"}, "现金", "", true, "12", "11.00", 1},
        {"code key, mean rounds half up", "10000", "0", {"A100", "机油滤清器", "轿车", "一号库", "2", "12.01"}, "挂帐", "", true, "12", "11.01", 1},
        {"one row per price, new price", "10000", "1", {"A100", "机油滤清器", "轿车", "一号库", "2", "12"}, "挂帐", "", false, "2", "12.00", 2},
        {"one row per price, same price", "10000", "1", {"A100", "机油滤清器", "轿车", "一号库", "2.5", "10"}, "现金", "增值税发票", true, "12.5", "10.00", 1},
        {"manual price keeps the old one", "10000", "2", {"A100", "机油滤清器", "轿车", "一号库", "2", "12"}, "转帐", "增值税发票", true, "12", "10.00", 1},
        {"location in the key, other location", "10001", "0", {"A100", "机油滤清器", "轿车", "二号库", "2", "12"}, "挂帐", "", false, "2", "12.00", 2},
        {"location in the key, same location", "10001", "0", {"A100", "机油滤清器", "轿车", "一号库", "2", "12"}, "挂帐", "", true, "12", "11.00", 1},
        {"no flag set: the code alone", "00000", "2", {"A100", "机滤", "客车", "", "3", "9"}, "挂帐", "", true, "13", "10.00", 1},
        {"name key, other code", "01000", "2", {"A999", "机油滤清器", "轿车", "", "1", "9"}, "挂帐", "", true, "11", "10.00", 0},
        {"code and name, other name", "11000", "2", {"A100", "机滤", "轿车", "", "1", "9"}, "挂帐", "", false, "1", "9.00", 2},
        {"model and origin, other model", "00110", "2", {"A100", "机油滤清器", "客车", "", "1", "9"}, "挂帐", "", false, "1", "9.00", 2},
        {"a part not in stock", "11000", "0", {"C300", "火花塞", "轿车", "", "4", "25"}, "现金", "增值税发票", false, "4", "25.00", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Shop for each case, since posting changes the stock row, the catalogue and the
        // supplier file that the next case expects untouched.
        Shop shop;
        Database& db = shop.f.db();
        const QString flags = QString::fromLatin1(c.flags);
        auto flag = [&](int i) { return QString(flags[i]); };
        // All five flags and the cost rule are set in every case, so no result depends on the
        // defaults of a new database. This has to come before the posting, which takes its match
        // key and cost rule from these settings.
        test::setParameters(shop.f, {{QStringLiteral("ljdh"), flag(0)}, {QStringLiteral("ljmc"), flag(1)},
                                     {QStringLiteral("cx"), flag(2)}, {QStringLiteral("cd"), flag(3)},
                                     {QStringLiteral("kw"), flag(4)}, {QStringLiteral("jjrk"), QString::fromLatin1(c.jjrk)}});
        const QString n = shop.newBill();
        StockInBillRules bill(shop.f.session());
        // The builder fixes origin and model to the values of the stock row. Only the model is
        // replaced afterwards, so in these cases the origin agrees every time and can't be what
        // separates two rows.
        stockin::PartRecord r = test::part(QString::fromUtf8(c.line.ljdh), QString::fromUtf8(c.line.ljmc),
                                           QString::fromLatin1(c.line.kcsl), QString::fromLatin1(c.line.ckjj),
                                           QStringLiteral("18"), QString::fromUtf8(c.line.kw));
        r.cx = QString::fromUtf8(c.line.cx);
        bill.addLine(n, r);

        BillHeader h = test::header(QStringLiteral("汽配城"), QString::fromUtf8(c.fkfs), QString::fromUtf8(c.fplx));
        h.yf = Money::fromInt(5);
        h.yhje = Money::fromInt(1);
        // The amount is rounded to the fen before yf adds 5 and yhje takes off 1, so the payable
        // is the parts plus 4. For 2 at 12 that is 24.00 for the parts and 28.00 to pay.
        const Money parts = (*Money::parse(QString::fromLatin1(c.line.kcsl)) * *Money::parse(QString::fromLatin1(c.line.ckjj))).rounded(2);
        // The amount paid follows from the payment method. A bill on account leaves it at zero,
        // and the journal check further down branches on exactly that.
        h.sfje = paidFor(h.fkfs, parts.rounded(2) + Money::fromInt(4));
        const PostResult res = StockPosting(shop.f.session()).post(n, h);
        EXPECT_EQ(res.lines, 1);

        // Stock.
        const QString code = QString::fromUtf8(c.line.ljdh);
        // The row can't be looked up by the line's code, because a row matched by name carries
        // another code. A matched line is read through the known id, a new row as the newest one
        // with a different id.
        const auto stock = db.selectOne(
            c.matched ? QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE id = :id")
                      : QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE id <> :id ORDER BY id DESC LIMIT 1"),
            {{QStringLiteral(":id"), shop.stockId}});
        // A failed ASSERT leaves the whole test function, so the remaining cases don't run. That
        // is accepted here because the lines below dereference the row.
        ASSERT_TRUE(stock);
        EXPECT_EQ(stock->text(QStringLiteral("kcsl")), QString::fromLatin1(c.kcsl));
        EXPECT_EQ(stock->text(QStringLiteral("ckjj")), QString::fromLatin1(c.ckjj));
        EXPECT_EQ(stock->text(QStringLiteral("ckjj_px")), QString::fromLatin1(c.ckjj));
        const Money qty = *Money::parse(QString::fromLatin1(c.kcsl));
        // The value is recomputed from the quantity and cost after posting, not added up from the
        // old value and the line: 12 at 11.00 is 132.00, although 100.00 plus 24.00 would be
        // 124.00.
        EXPECT_EQ(stock->text(QStringLiteral("jh_zje")), fmt::px(qty * *Money::parse(QString::fromLatin1(c.ckjj))));
        // The retail price is replaced by the line's, not averaged as the cost is, and the total
        // under it covers the whole quantity: 12 pieces at 18 make 216.00, including the 10 that
        // stood at 15.00.
        EXPECT_EQ(stock->text(QStringLiteral("lsjg")), QStringLiteral("18.00"));
        EXPECT_EQ(stock->text(QStringLiteral("lsjg_zje_px")), fmt::px(qty * Money::fromInt(18)));
        EXPECT_EQ(stock->text(QStringLiteral("pfjg")), QStringLiteral("16.00"));
        EXPECT_EQ(stock->text(QStringLiteral("tbjg_px")), QStringLiteral("14.00"));
        EXPECT_EQ(stock->text(QStringLiteral("vm_dh")), n);
        EXPECT_EQ(stock->text(QStringLiteral("rkd_qz")), n);
        EXPECT_EQ(stock->text(QStringLiteral("sfrk")), QStringLiteral("1"));
        EXPECT_EQ(stock->text(QStringLiteral("vm_rq")), QStringLiteral("2026-12-14"));
        EXPECT_EQ(stock->text(QStringLiteral("vm_sj")), QStringLiteral("9:05:07"));
        // Raising a row changes its figures and bill data but not what describes the part. In the
        // case matched by code alone the line says 机滤 and the model 客车, yet the row keeps its own
        // name. A new row takes its description from the line and gets the stock limits 100 and 1.
        if (c.matched) {
            EXPECT_EQ(stock->text(QStringLiteral("ljmc")), QStringLiteral("机油滤清器"));  // part columns stay
            EXPECT_EQ(stock->text(QStringLiteral("kcsx")), QStringLiteral("50"));
            EXPECT_EQ(res.newStockRows, 0);
        } else {
            EXPECT_EQ(stock->text(QStringLiteral("ljdh")), code);
            EXPECT_EQ(stock->text(QStringLiteral("ljmc")), QString::fromUtf8(c.line.ljmc));
            EXPECT_EQ(stock->text(QStringLiteral("ljmc_ty")), shortCode(QString::fromUtf8(c.line.ljmc)));
            EXPECT_EQ(stock->text(QStringLiteral("wbdm")), shop.f.session().wubi().code(QString::fromUtf8(c.line.ljmc)));
            EXPECT_EQ(stock->text(QStringLiteral("kcsx")), QStringLiteral("100"));
            EXPECT_EQ(stock->text(QStringLiteral("kcxx")), QStringLiteral("1"));
            EXPECT_EQ(res.newStockRows, 1);
            // The existing row is untouched.
            EXPECT_EQ(text(db, QStringLiteral("SELECT kcsl || '@' || ckjj || '@' || vm_dh FROM vm64_xsgl_xsd WHERE id = :id"),
                           {{QStringLiteral(":id"), shop.stockId}}),
                      QStringLiteral("10@10.00@RK20261201-0001"));
        }
        EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd WHERE ljdh = :d"), {{QStringLiteral(":d"), code}}),
                  c.partRows);

        // Catalogue: the record of the same key follows the stock row; the other part's record,
        // whose id equals the stock row's, is never written.
        EXPECT_EQ(text(db, QStringLiteral("SELECT ljdh || '@' || kcsl || '@' || ckjj FROM vm64_ljzldy WHERE id = :id"),
                       {{QStringLiteral(":id"), shop.otherRecord}}),
                  QStringLiteral("B200@7@30.00"));
        // Found by its new figures, since the match key differs from case to case. No case ends at
        // 10 or at 7 pieces, the quantities the two catalogue records start with, so a record
        // found here must have been written by this posting.
        const auto rec = db.selectOne(QStringLiteral("SELECT * FROM vm64_ljzldy WHERE kcsl = :q AND ckjj = :p ORDER BY id DESC LIMIT 1"),
                                      {{QStringLiteral(":q"), QString::fromLatin1(c.kcsl)}, {QStringLiteral(":p"), QString::fromLatin1(c.ckjj)}});
        ASSERT_TRUE(rec) << "no catalogue record follows the stock row";
        EXPECT_EQ(rec->text(QStringLiteral("jh_zje_px")), stock->text(QStringLiteral("jh_zje_px")));
        EXPECT_EQ(rec->text(QStringLiteral("lsjg")), QStringLiteral("18.00"));
        EXPECT_EQ(rec->text(QStringLiteral("vm_name")), QStringLiteral("admin"));

        // Lines and header.
        EXPECT_EQ(text(db, QStringLiteral("SELECT kd || sfrk FROM vm64_rkgl_rkd_kd WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}),
                  QStringLiteral("01"));
        const auto head = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}});
        ASSERT_TRUE(head);
        // Header amounts are stored in two forms: the plain column holds the short text, such as
        // 28 or 5, and its _px twin holds two decimals, such as 28.00 or 1.00. The choice between
        // fmt::amount and fmt::px below follows the column.
        const Money payable = parts.rounded(2) + Money::fromInt(4);
        EXPECT_EQ(head->text(QStringLiteral("kd")), QStringLiteral("2"));
        EXPECT_EQ(head->text(QStringLiteral("vm_pjzje")), fmt::amount(parts.rounded(2)));
        EXPECT_EQ(head->text(QStringLiteral("vm_yf")), QStringLiteral("5"));
        EXPECT_EQ(head->text(QStringLiteral("vm_yhje_px")), QStringLiteral("1.00"));
        EXPECT_EQ(head->text(QStringLiteral("vm_yfje")), fmt::amount(payable));
        EXPECT_EQ(head->text(QStringLiteral("kv_ysje_true_px")), fmt::px(payable));
        EXPECT_EQ(head->text(QStringLiteral("kv_thje")), QStringLiteral("0"));
        EXPECT_EQ(head->text(QStringLiteral("wldw_ty")), QStringLiteral("@@QPC"));

        // Tax: the split of the line and the header's tax at the rate of the bill's invoice type.
        const bool vat = QString::fromUtf8(c.fplx) == QStringLiteral("增值税发票");
        const auto line = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}});
        if (vat) {
            const TaxSplit t = splitTax(*Money::parse(line->text(QStringLiteral("ckjj_px"))), *Money::parse(line->text(QStringLiteral("kcsl"))),
                                        Money::fromInt(13));
            EXPECT_EQ(line->text(QStringLiteral("se")), fmt::tax(t.se));
            EXPECT_EQ(line->text(QStringLiteral("bhse_px")), fmt::tax(t.bhse));
            // The header's tax is taken on the whole payable, so it isn't the sum of the line
            // taxes. For 2.5 at 10 the line's 25.00 contains 2.8761 of tax, while the payable of
            // 29.00 contains 3.34.
            EXPECT_EQ(head->text(QStringLiteral("vm_se_px")), fmt::px(taxOf(payable, Money::fromInt(13))));
            EXPECT_EQ(res.se_hj, t.se.rounded(4));
        } else {
            EXPECT_EQ(line->text(QStringLiteral("se")), QStringLiteral("0"));
            EXPECT_EQ(head->text(QStringLiteral("vm_se")), QStringLiteral("0"));
        }

        // Payables journal: what was paid now, nothing on account.
        const bool paid = !h.sfje.isZero();
        EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM vm64_cwgl_yfkjl WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}),
                  paid ? 1 : 0);
        EXPECT_EQ(res.paymentRecorded, paid);
        if (paid) {
            const auto j = db.selectOne(QStringLiteral("SELECT * FROM vm64_cwgl_yfkjl WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}});
            EXPECT_EQ(j->text(QStringLiteral("vm_sfje")), fmt::px(payable));
            EXPECT_EQ(j->text(QStringLiteral("vm_sqje")), QStringLiteral("0.00"));
            EXPECT_EQ(j->text(QStringLiteral("vm_yf")), QStringLiteral("5.00"));
            EXPECT_EQ(j->text(QStringLiteral("vm_rmb")), amountInWords(payable));
            EXPECT_EQ(j->text(QStringLiteral("vm_ph")), QStringLiteral("FP-1"));
            EXPECT_EQ(j->text(QStringLiteral("lxr_ty")), QStringLiteral("@@WJL"));
        }
        // The supplier joined the supplier file.
        EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM kv_khgl_gysda WHERE khmc = '汽配城' AND tzwl = '否' AND khdm = 'G001'")), 1);
    }
}

// A line of a price of more decimals than its twin (an imported sheet row, a transferred order line,
// or a line of the entry panel or the line dialog whose price was proposed from a stock row or a
// catalogue record that holds it so: "1.2375" beside "1.24") makes or raises a stock row that keeps
// the price whole beside its twin and is valued from it, rounded once; its catalogue record follows
// with the same figures, and its tax split adds up to the line's amount. Two-decimal prices stay as
// they always were stored. Under one row per price the whole price is the key: 1.2375 never raises
// the row at 1.24.
TEST(StockPosting, ALongerPriceIsKeptWholeByTheStockRowItMakesOrRaises) {
    // One line to post, on a bill of its own. The third member is an expected value written out by
    // hand; when it is left out, only the figures computed from quantity and price are checked.
    struct Bill {
        const char* kcsl;
        const char* ckjj;  // as the price box showed it
        const char* line = nullptr;  // ckjj|ckjj_px|jh_zje|jh_zje_px of the line as added, when checked
    };
    // Local to this test and unrelated to the Case above: here several bills are posted one after
    // the other onto the same part, and the expectation covers all the rows of that part.
    struct Case {
        const char* name;
        const char* jjrk;
        const char* start;  // "kcsl@ckjj" of a stock row of the part (and its catalogue record) there before, or none
        std::vector<Bill> bills;  // one bill each, posted in turn
        const char* rows;  // kcsl|ckjj|ckjj_px|jh_zje|jh_zje_px of the part's stock rows (and catalogue records), in id order
        const char* split = nullptr;  // bhsj|bhse|se of the newest bill's line, the bills posted under 增值税发票 (13 %)
    };
    // What gives a longer price away is the total. 24 pieces at 0.125 are worth 3.00, but at the
    // rounded 0.13 they would be 3.12. The mean keeps its decimals when a longer price takes part,
    // (10 + 12.345) / 2 = 11.1725, worth 134.07 for 12 pieces. Between two-decimal prices it is
    // rounded first: 11.005 becomes 11.01, worth 132.12.
    const Case cases[] = {
        {"one row per price: 100 at 1.2375 posted twice", "1", nullptr, {{"100", "1.2375"}, {"100", "1.2375"}},
         "200|1.2375|1.24|247.50|247.50"},
        {"one row per price: a line at the proposed 1.2375 under a VAT invoice", "1", "100@1.2375",
         {{"100", "1.2375", "1.2375|1.24|123.75|123.75"}}, "200|1.2375|1.24|247.50|247.50", "1.0951|109.5133|14.2367"},
        {"mean: a line at the proposed 1.2375 under a VAT invoice", "0", "100@1.2375",
         {{"100", "1.2375", "1.2375|1.24|123.75|123.75"}}, "200|1.2375|1.24|247.50|247.50", "1.0951|109.5133|14.2367"},
        {"one row per price: a line at the proposed 12.50 stays 12.50", "1", "10@12.50",
         {{"10", "12.50", "12.50|12.50|125.00|125.00"}}, "20|12.50|12.50|250.00|250.00", "11.0619|110.6195|14.3805"},
        {"one row per price: a line at the proposed 12.345", "1", nullptr, {{"8", "12.345", "12.345|12.35|98.76|98.76"}},
         "8|12.345|12.35|98.76|98.76"},
        {"one row per price: a row at 1.24 is not the row of 1.2375", "1", "10@1.24", {{"100", "1.2375"}},
         "10|1.24|1.24|12.40|12.40 / 100|1.2375|1.24|123.75|123.75"},
        {"one row per price: 1.24 raises its own row beside the one at 1.2375", "1", "10@1.24", {{"100", "1.2375"}, {"100", "1.24"}},
         "110|1.24|1.24|136.40|136.40 / 100|1.2375|1.24|123.75|123.75"},
        {"one row per price: three decimals", "1", nullptr, {{"8", "12.345"}, {"8", "12.345"}}, "16|12.345|12.35|197.52|197.52"},
        {"one row per price: a price below its twin's half fen", "1", nullptr, {{"12", "0.125"}, {"12", "0.125"}}, "24|0.125|0.13|3.00|3.00"},
        {"one row per price: two decimals as ever", "1", nullptr, {{"10", "12.5", "12.50|12.50|125.00|125.00"}, {"10", "12.50"}},
         "20|12.50|12.50|250.00|250.00"},
        {"mean: a longer price takes part whole", "0", "10@10.00", {{"2", "12.345"}}, "12|11.1725|11.17|134.07|134.07"},
        {"mean: two decimals rounded to the fen as ever", "0", "10@10.00", {{"2", "12.01"}}, "12|11.01|11.01|132.12|132.12"},
        {"mean: 100 at 1.2375 posted twice", "0", nullptr, {{"100", "1.2375"}, {"100", "1.2375"}}, "200|1.2375|1.24|247.50|247.50"},
        {"mean: a row at 2.64495 raised at 2.64495", "0", "10@2.64495", {{"10", "2.64495"}}, "20|2.64495|2.64|52.90|52.90"},
        {"manual: the row's longer price stays", "2", "10@2.64495", {{"2", "3"}}, "12|2.64495|2.64|31.74|31.74"},
        {"manual: the first price stays whole", "2", nullptr, {{"100", "1.2375"}, {"100", "1.3"}}, "200|1.2375|1.24|247.50|247.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SessionFixture f;
        Database& db = f.db();
        // The code is the only part column in the key, so under rule "1" nothing but the price can
        // separate two rows of this part.
        test::setParameters(f, {{QStringLiteral("ljdh"), QStringLiteral("1")}, {QStringLiteral("ljmc"), QStringLiteral("0")},
                                {QStringLiteral("cx"), QStringLiteral("0")}, {QStringLiteral("cd"), QStringLiteral("0")},
                                {QStringLiteral("kw"), QStringLiteral("0")}, {QStringLiteral("jjrk"), QString::fromLatin1(c.jjrk)}});
        // The row and its record as an earlier posting left them.
        if (c.start) {
            const QStringList start = QString::fromLatin1(c.start).split(u'@');
            // parse returns an optional that is dereferenced unchecked, so the start text must be
            // "quantity@price" with two valid numbers.
            const Money q = *Money::parse(start[0]), p = *Money::parse(start[1]);
            // vm_name is deliberately left out of these values. The loop further down recognises a
            // catalogue record that no posting has touched by its empty vm_name, and setting one
            // here would make it check such a record for posted values.
            Params row{{QStringLiteral("ljdh"), QStringLiteral("P7")},       {QStringLiteral("ljmc"), QStringLiteral("火花塞")},
                       {QStringLiteral("kcsl"), start[0]},                   {QStringLiteral("ckjj"), start[1]},
                       {QStringLiteral("ckjj_px"), fmt::px(p)},              {QStringLiteral("jh_zje"), fmt::px(q * p)},
                       {QStringLiteral("jh_zje_px"), fmt::px(q * p)},        {QStringLiteral("lsjg"), QStringLiteral("18.00")},
                       {QStringLiteral("lsjg_zje"), fmt::px(q * Money::fromInt(18))}};
            // The record is inserted before the bill number joins the map, so the number goes into
            // the stock row only.
            db.insertRow(QStringLiteral("vm64_ljzldy"), row);
            row.insert(QStringLiteral("vm_dh"), QStringLiteral("RK20261201-0001"));
            test::stockRow(db, row);
        }
        QStringList numbers;
        // The cases that check the tax split need an invoice type with a rate; the others use the
        // default header, on account and without an invoice type. The same header serves every
        // bill of a case.
        const stockin::BillHeader header =
            c.split ? test::header(QStringLiteral("汽配城"), QStringLiteral("现金"), QStringLiteral("增值税发票")) : test::header();
        for (const Bill& b : c.bills) {
            const QString n = reserveDocNumber(f.session(), DocKind::RK);
            // The price as its box showed it: the line keeps it as an imported row or a transferred
            // order line keeps it, whole beside its twin, its amount from it.
            const qint64 line = StockInBillRules(f.session()).addLine(
                n, test::part(QStringLiteral("P7"), QStringLiteral("火花塞"), QString::fromLatin1(b.kcsl), QString::fromLatin1(b.ckjj)));
            const QString lineFigures =
                text(db, QStringLiteral("SELECT ckjj || '|' || ckjj_px || '|' || jh_zje || '|' || jh_zje_px FROM vm64_rkgl_rkd_kd WHERE id = :id"),
                     {{QStringLiteral(":id"), line}});
            const Money q = *Money::parse(QString::fromLatin1(b.kcsl)), p = *Money::parse(QString::fromLatin1(b.ckjj));
            // The computed expectation checks every line, but it uses the project's own
            // formatters. The literal on the next line, where a case gives one, fixes the text
            // independently, for example that a price typed as 12.5 is kept as "12.50".
            EXPECT_EQ(lineFigures, QStringList({fmt::wholePrice(p), fmt::px(p), fmt::px(q * p), fmt::px(q * p)}).join(u'|'));
            if (b.line) EXPECT_EQ(lineFigures, QString::fromLatin1(b.line));
            StockPosting(f.session()).post(n, header);
            // The numbers are kept in posting order. The last one leads to the newest line, and
            // the whole list tells rows written by these bills from the row that was there before.
            numbers << n;
        }
        if (c.split) {
            // The split of the newest line adds up to its amount: net and tax of its own whole price.
            const auto l = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd WHERE vm_dh = :n"), {{QStringLiteral(":n"), numbers.last()}});
            ASSERT_TRUE(l);
            EXPECT_EQ(l->text(QStringLiteral("bhsj")) + u'|' + l->text(QStringLiteral("bhse")) + u'|' + l->text(QStringLiteral("se")),
                      QString::fromLatin1(c.split));
            // Net and tax are each stored with four decimals and still have to meet the amount
            // exactly: 109.5133 + 14.2367 = 123.7500, the 123.75 of 100 pieces at 1.2375.
            // Splitting the rounded 1.24 would lead to 124.00.
            EXPECT_EQ((*Money::parse(l->text(QStringLiteral("bhse"))) + *Money::parse(l->text(QStringLiteral("se")))).fixed(2),
                      l->text(QStringLiteral("jh_zje")));
        }
        // Stock and catalogue are held to the same expected text, so a figure that reaches only
        // one of the two tables fails under that table's name in the trace.
        for (const char* table : {"vm64_xsgl_xsd", "vm64_ljzldy"}) {
            SCOPED_TRACE(table);
            QStringList rows;
            for (const Row& r : db.select(QStringLiteral("SELECT * FROM %1 WHERE ljdh = 'P7' ORDER BY id").arg(QString::fromLatin1(table)))) {
                QStringList figures;
                for (const char* column : {"kcsl", "ckjj", "ckjj_px", "jh_zje", "jh_zje_px"}) figures << r.text(QString::fromLatin1(column));
                rows << figures.join(u'|');
                // Every other column the posting writes, on the rows it wrote (the row and record
                // there before may be untouched).
                const bool stock = QString::fromLatin1(table) == QStringLiteral("vm64_xsgl_xsd");
                // A stock row is skipped when its bill number is not among those posted here, a
                // catalogue record when no user name was written on it. This happens where 1.2375
                // leaves the row at 1.24 alone; that row's main figures were still collected
                // above.
                if (stock ? !numbers.contains(r.text(QStringLiteral("vm_dh"))) : r.text(QStringLiteral("vm_name")).isEmpty()) continue;
                const Money q = *Money::parse(r.text(QStringLiteral("kcsl")));
                // The expected retail, wholesale and other prices are the defaults of the part
                // builder, so changing those defaults changes this list. Only the retail total
                // depends on the row's quantity: 200 pieces at 18 give 3600.00.
                const std::pair<const char*, QString> written[] = {
                    {"lsjg", "18.00"},     {"lsjg_px", "18.00"},       {"lsjg_zje", fmt::px(q * Money::fromInt(18))},
                    {"lsjg_zje_px", fmt::px(q * Money::fromInt(18))}, {"pfjg", "16.00"},   {"pfjg_px", "16.00"},
                    {"tbjg", "14.00"},     {"tbjg_px", "14.00"},       {"vm_name", "admin"},
                    {"vm_rq", "2026-12-14"}, {"vm_sj", "9:05:07"},
                };
                for (const auto& [column, value] : written) EXPECT_EQ(r.text(QString::fromLatin1(column)), value) << column;
                if (stock) {
                    EXPECT_EQ(r.text(QStringLiteral("rkd_qz")), r.text(QStringLiteral("vm_dh")));
                    EXPECT_EQ(r.text(QStringLiteral("sfrk")), QStringLiteral("1"));
                }
            }
            EXPECT_EQ(rows.join(QStringLiteral(" / ")), QString::fromLatin1(c.rows));
        }
        // The newest bill's number is on the rows it raised or made.
        EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd WHERE vm_dh = :n"), {{QStringLiteral(":n"), numbers.last()}}), 1);
    }
}

// The price includes the tax, so it is divided by 1 plus the rate: 117 / 1.17 = 100 net per piece,
// and two pieces carry 200 net and 34 tax. hsdj gives the price back with the tax still in it.
TEST(StockPosting, TaxSplitOfOneLine) {
    const TaxSplit t = splitTax(Money::fromInt(117), Money::fromInt(2), Money::fromInt(17));
    EXPECT_EQ(fmt::tax(t.bhsj), QStringLiteral("100.0000"));
    EXPECT_EQ(fmt::tax(t.se), QStringLiteral("34.0000"));
    EXPECT_EQ(fmt::tax(t.hsdj), QStringLiteral("117.0000"));
    EXPECT_EQ(fmt::tax(t.bhse), QStringLiteral("200.0000"));
    const TaxSplit u = splitTax(Money::fromInt(12), Money::fromInt(2), Money::fromInt(13));
    EXPECT_EQ(fmt::tax(u.bhsj), QStringLiteral("10.6195"));
    EXPECT_EQ(fmt::tax(u.se), QStringLiteral("2.7611"));
    // The net total comes from the line's full amount, 24 / 1.13 = 21.2389. Doubling the rounded
    // unit price 10.6195 would give 21.2390, and together with the tax of 2.7611 that would miss
    // 24.0000 by one in the last place.
    EXPECT_EQ(fmt::tax(u.bhse), QStringLiteral("21.2389"));
}

// The columns come out in a fixed order, with the price last. When neither code, name, model nor
// origin is flagged, the code is put in, so the location alone never forms a key: only kw flagged
// gives "ljdh,kw". The price joins under rule "1" and also when the rule is empty, but not under
// "0" or "2".
TEST(StockPosting, MatchKeyFromSettings) {
    struct K { const char* ljdh; const char* ljmc; const char* cx; const char* cd; const char* kw; const char* jjrk; const char* key; };
    const K keys[] = {
        {"1", "0", "0", "0", "0", "0", "ljdh"},           {"0", "0", "1", "1", "0", "2", "cx,cd"},
        {"0", "0", "0", "0", "0", "0", "ljdh"},           {"0", "0", "0", "0", "1", "1", "ljdh,kw,ckjj"},
        {"1", "1", "1", "1", "1", "1", "ljdh,ljmc,cx,cd,kw,ckjj"}, {"0", "1", "0", "1", "0", "", "ljmc,cd,ckjj"},
    };
    for (const K& k : keys) {
        ParameterSettings p;
        p.ljdh = QString::fromLatin1(k.ljdh);
        p.ljmc = QString::fromLatin1(k.ljmc);
        p.cx = QString::fromLatin1(k.cx);
        p.cd = QString::fromLatin1(k.cd);
        p.kw = QString::fromLatin1(k.kw);
        p.jjrk = QString::fromLatin1(k.jjrk);
        EXPECT_EQ(StockMatchKey::fromSettings(p).columns().join(u','), QString::fromLatin1(k.key));
    }
}

TEST(StockPosting, QuantitiesAddUpExactlyInTheDatabase) {
    struct Q { const char* stock; const char* line; const char* sum; };
    // The pairs cover what goes wrong with binary fractions or careless text: 0.1 + 0.2 must not
    // become 0.30000000000000004, 10.5 + 1.5 must read "12" and not "12.0", negative stock moves
    // towards zero, an empty quantity counts as 0, and 99999.9999 + 0.0001 carries through every
    // digit.
    const Q sums[] = {{"0.1", "0.2", "0.3"}, {"10.5", "1.5", "12"}, {"-3", "2", "-1"}, {"-0.5", "0.25", "-0.25"},
                      {"", "2", "2"},       {"99999.9999", "0.0001", "100000"}};
    for (const Q& q : sums) {
        test::SessionFixture f;
        // With the cost kept by hand the price is not part of the key and isn't recomputed, so the
        // quantity is the only thing under test.
        test::setParameters(f, {{QStringLiteral("jjrk"), QStringLiteral("2")}});
        test::stockRow(f.db(), {{QStringLiteral("ljdh"), QStringLiteral("A1")}, {QStringLiteral("kcsl"), QString::fromLatin1(q.stock)},
                                {QStringLiteral("ckjj"), QStringLiteral("1.00")}});
        const QString n = reserveDocNumber(f.session(), DocKind::RK);
        StockInBillRules(f.session()).addLine(n, test::part(QStringLiteral("A1"), QStringLiteral("垫片"), QString::fromLatin1(q.line),
                                                            QStringLiteral("1")));
        StockPosting(f.session()).post(n, test::header());
        // The query names no row because the table is meant to hold just the one inserted above.
        // The starting quantity is printed on failure to identify the pair.
        EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QString::fromLatin1(q.sum)) << q.stock;
    }
}

TEST(StockPosting, AFailureInTheMiddleLeavesNothingPosted) {
    Shop shop;
    Database& db = shop.f.db();
    const QString n = shop.newBill();
    // Three lines, with the one that fails in the middle: one part already in stock, one that the
    // catalogue will refuse, and one new part that would otherwise post. An undo of the failing
    // line alone would leave the first line's 2 pieces behind.
    StockInBillRules bill(shop.f.session());
    bill.addLine(n, test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("2"), QStringLiteral("10")));
    bill.addLine(n, test::part(QStringLiteral("BAD"), QStringLiteral("坏件"), QStringLiteral("1"), QStringLiteral("5")));
    bill.addLine(n, test::part(QStringLiteral("C300"), QStringLiteral("火花塞"), QStringLiteral("4"), QStringLiteral("25")));
    // The catalogue refuses the second line's record: the database fails after the first line
    // raised its stock and while the second one is half done.
    test::failWrites(db, QStringLiteral("kv_test_fail"), QStringLiteral("BEFORE INSERT ON vm64_ljzldy"), QStringLiteral("catalogue refused"), QStringLiteral("NEW.ljdh = 'BAD'"));
    // The supplier is new, something is paid and the invoice type carries tax, so a complete
    // posting would also write the supplier file, the journal and the tax columns. Without these
    // the zero counts below would prove nothing.
    BillHeader h = test::header(QStringLiteral("新供应商"), QStringLiteral("现金"), QStringLiteral("增值税发票"));
    h.sfje = Money::fromInt(45);
    try {
        StockPosting(shop.f.session()).post(n, h);
        FAIL() << "the posting must fail";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("catalogue refused"))) << e.what();
    }
    // The error must also have closed the transaction. If one were still open, the checks below
    // would read uncommitted data and the second attempt would not start from a clean state.
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(text(db, QStringLiteral("SELECT kcsl || '@' || ckjj || '@' || vm_dh FROM vm64_xsgl_xsd WHERE id = :id"),
                   {{QStringLiteral(":id"), shop.stockId}}),
              QStringLiteral("10@10.00@RK20261201-0001"));
    // One stock row and two catalogue records are exactly what Shop created, so neither BAD nor
    // C300 has left a row in either table.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), 1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM vm64_ljzldy")), 2);
    EXPECT_EQ(text(db, QStringLiteral("SELECT kcsl FROM vm64_ljzldy WHERE id = :id"), {{QStringLiteral(":id"), shop.ownRecord}}),
              QStringLiteral("10"));
    // The tax columns are checked along with the posted mark, because the split is written to the
    // lines too and has to be undone with the rest. The header must likewise be back at kd 1
    // without a supplier.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE sfrk = '1' OR se <> '0'")), 0);
    EXPECT_EQ(text(db, QStringLiteral("SELECT kd || '@' || COALESCE(wldw, '') FROM vm64_rkgl_danju WHERE vm_dh = :n"),
                   {{QStringLiteral(":n"), n}}),
              QStringLiteral("1@"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM vm64_cwgl_yfkjl")), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM kv_khgl_gysda")), 0);

    // Once the cause is gone the same bill posts completely, once.
    test::dropTrigger(db, QStringLiteral("kv_test_fail"));
    // The same number and header are posted again without re-entering a line, which works only if
    // the failed attempt left the bill open. The stock ends at 10 + 2 = 12; had the first attempt
    // survived in part, it would be 14.
    const PostResult r = StockPosting(shop.f.session()).post(n, h);
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(text(db, QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), shop.stockId}}),
              QStringLiteral("12"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE sfrk = '1'")), 3);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM kv_khgl_gysda WHERE khmc = '新供应商'")), 1);
}

TEST(StockPosting, ABillIsPostedOnce) {
    Shop shop;
    const QString n = shop.newBill();
    StockInBillRules(shop.f.session()).addLine(n, test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("2"), QStringLiteral("10")));
    // One object serves both attempts, so the refusal has to come from the state of the bill and
    // not from building a new StockPosting.
    StockPosting posting(shop.f.session());
    posting.post(n, test::header());
    try {
        posting.post(n, test::header());
        FAIL() << "a second posting must be refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据【%1】已经入库，不能重复入库！").arg(n));
    }
    // 12 is 10 plus the line's 2. A second posting that got through before being refused would
    // show 14 here.
    EXPECT_EQ(shop.f.db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'A100' AND ckjj = '10.00'")),
              QStringLiteral("12"));
    EXPECT_EQ(shop.f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_khgl_gysda")).toInt(), 1);
}

TEST(StockPosting, RefusesWhatCannotBePosted) {
    Shop shop;
    StockPosting posting(shop.f.session());
    const QString empty = shop.newBill();
    // Returns the text of the refusal, or an empty string when the bill was posted, so an
    // unexpected success shows up as a mismatch against the expected message. The same bill can be
    // tried again and again because each refusal leaves it open.
    auto message = [&](const QString& n, const BillHeader& h) {
        try {
            posting.post(n, h);
        } catch (const Error& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(message(empty, test::header()), QStringLiteral("单据【%1】没有要入库的配件！").arg(empty));
    BillHeader noDate = test::header();
    noDate.vm_rq.clear();
    // The bill still has no lines at this point and yet the message is about the date, so the date
    // is checked before the lines are looked at. Adding the line earlier would lose this check of
    // the order.
    EXPECT_EQ(message(empty, noDate), QStringLiteral("入库日期不能为空！"));
    EXPECT_EQ(message(QStringLiteral("RK20261214-9999"), test::header()), QStringLiteral("单据【RK20261214-9999】已不存在，不能入库！"));
    // A line whose quantity is not a number (an imported row) stops the whole posting.
    StockInBillRules(shop.f.session()).addLine(empty, test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("1"), QStringLiteral("10")));
    // The value is written straight into the table, so it gets there without passing through
    // addLine. There is no WHERE because this is the only line in the database.
    shop.f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET kcsl = 'x'"));
    EXPECT_TRUE(message(empty, test::header()).contains(QStringLiteral("数量不是数字")));
    EXPECT_EQ(shop.f.db().scalarText(QStringLiteral("SELECT kd FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), empty}}),
              QStringLiteral("1"));
    // A retail price that is no number ("面议") goes into stock neither as 0 nor at all.
    shop.f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET kcsl = '1', lsjg = '面议'"));
    // COALESCE keeps a row without a retail price in the list. Without it the NULL would spread to
    // the row's whole text, and group_concat would leave the row out of the comparison unnoticed.
    const QString stock = QStringLiteral("SELECT group_concat(kcsl || '@' || COALESCE(lsjg, ''), '|') FROM vm64_xsgl_xsd");
    const QString before = shop.f.db().scalarText(stock);
    EXPECT_EQ(message(empty, test::header()), QStringLiteral("零件编码为【A100】的记录中，【零售价格】“面议”不是数字，不能入库！"));
    EXPECT_EQ(shop.f.db().scalarText(stock), before);
    EXPECT_EQ(shop.f.db().scalarText(QStringLiteral("SELECT kd FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), empty}}),
              QStringLiteral("1"));
    // A bill without a payment method would stand in no block of the reports: refused before
    // anything is written, naming its box.
    shop.f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET lsjg = '18'"));
    // Taken after the repair and before the attempts, so that it records the bill as open with one
    // good line.
    const QString all = postedTables(shop.f.db());
    for (const char* fkfs : {"", "  "}) {
        // An invoice type and a payment are given so that a posting which checked the method too
        // late would already have written tax or a journal row, and the snapshot would show it. A
        // method made only of blanks counts as none.
        BillHeader noMethod = test::header(QStringLiteral("汽配城"), QString::fromLatin1(fkfs), QStringLiteral("增值税发票"));
        noMethod.sfje = Money::fromInt(10);
        try {
            posting.post(empty, noMethod);
            ADD_FAILURE() << "posted without a payment method";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("【付款方式】不能为空！"));
            // The error carries the field's name besides its text, and that name has to stay equal
            // to the header's member name for the box to be found.
            EXPECT_EQ(e.field(), QStringLiteral("fkfs"));
        }
        EXPECT_EQ(postedTables(shop.f.db()), all);
    }
    // With one, the same bill posts.
    posting.post(empty, test::header());
    EXPECT_EQ(shop.f.db().scalarText(QStringLiteral("SELECT kd || vm_fkfs FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), empty}}),
              QStringLiteral("2挂帐"));
}

TEST(StockPosting, SuppliersJoinTheFileOnceAndNeverWithoutAName) {
    Shop shop;
    StockInBillRules bill(shop.f.session());
    StockPosting posting(shop.f.session());
    // The same supplier twice, then none, then only blanks. All four bills must post; a missing
    // supplier is no reason to refuse, it just adds nothing to the file.
    for (const QString& supplier : {QStringLiteral("宏达汽配"), QStringLiteral("宏达汽配"), QString(), QStringLiteral("  ")}) {
        const QString n = shop.newBill();
        bill.addLine(n, test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("1"), QStringLiteral("10")));
        const PostResult r = posting.post(n, test::header(supplier));
        // Only the first bill may report a new supplier. It is recognised by its number: Shop
        // starts with a fresh database, so the first reserved number ends in 0001 and the second
        // bill of the same supplier in 0002.
        EXPECT_EQ(r.supplierAdded, supplier == QStringLiteral("宏达汽配") && n.endsWith(QStringLiteral("0001")));
    }
    EXPECT_EQ(shop.f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_khgl_gysda")).toInt(), 1);
    const auto s = shop.f.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_gysda"));
    EXPECT_EQ(s->text(QStringLiteral("khmc_ty")), QStringLiteral("@@HDQP"));
    EXPECT_EQ(s->text(QStringLiteral("wbdm")), shop.f.session().wubi().code(QStringLiteral("宏达汽配")));
    EXPECT_EQ(s->text(QStringLiteral("lxr")), QStringLiteral("王经理"));
}

TEST(StockPosting, PartPaymentAndTheRateOfTheBillsOwnInvoiceType) {
    Shop shop;
    Database& db = shop.f.db();
    // The rate changed in the dictionary after the invoice type was chosen: posting uses the
    // rate of the bill's own type as it stands now.
    db.exec(QStringLiteral("UPDATE vm64_zd_fplx SET sl = '17' WHERE fplx = '增值税发票'"));
    // The other document kind goes through the same posting and the same tables, so its lines,
    // journal row and header are read just like those of an RK bill.
    const QString n = shop.newBill(DocKind::RDB);
    StockInBillRules(shop.f.session()).addLine(n, test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("2"), QStringLiteral("117")));
    BillHeader h = test::header(QStringLiteral("汽配城"), QStringLiteral("现金"), QStringLiteral("增值税发票"));
    // Less than the payable: 2 pieces at 117 make 234, so 100 is paid and 134 remains owed. Both
    // the journal and the header keep that remainder, as "134.00" and "134". The tax covers the
    // full 234, which at 17 % contains 34, and not just the part paid.
    h.sfje = Money::fromInt(100);
    const PostResult r = StockPosting(shop.f.session()).post(n, h);
    EXPECT_EQ(fmt::tax(r.bhse_hj), QStringLiteral("200.0000"));
    EXPECT_EQ(fmt::tax(r.se_hj), QStringLiteral("34.0000"));
    const auto line = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd"));
    EXPECT_EQ(line->text(QStringLiteral("bhsj")), QStringLiteral("100.0000"));
    EXPECT_EQ(line->text(QStringLiteral("hsdj_px")), QStringLiteral("117.0000"));
    const auto j = db.selectOne(QStringLiteral("SELECT * FROM vm64_cwgl_yfkjl"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->text(QStringLiteral("vm_sfje")), QStringLiteral("100.00"));
    EXPECT_EQ(j->text(QStringLiteral("vm_sqje")), QStringLiteral("134.00"));
    EXPECT_EQ(j->text(QStringLiteral("vm_se")), QStringLiteral("34.00"));
    EXPECT_EQ(j->text(QStringLiteral("vm_rmb")), amountInWords(Money::fromInt(234)));  // the payable, not the payment
    const auto head = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}});
    EXPECT_EQ(head->text(QStringLiteral("vm_sqje")), QStringLiteral("134"));
    EXPECT_EQ(head->text(QStringLiteral("vm_se")), QStringLiteral("34"));
}

// Dictionary names an earlier release stored with blanks around them are the names the bill keeps
// trimmed: the posting taxes 100 at the 17 % of " 专用发票 " and files the bill under "挂帐".
TEST(StockPosting, NamesStoredWithBlanksAroundThemAreTheNamesTheBillKeeps) {
    Shop shop;
    Database& db = shop.f.db();
    // Only the dictionary's name has blanks here; the header below uses the trimmed one. Looking
    // up the rate by exact text would find no row and the bill would carry no tax.
    db.insertRow(QStringLiteral("vm64_zd_fplx"), {{QStringLiteral("fplx"), QStringLiteral(" 专用发票 ")}, {QStringLiteral("sl"), QStringLiteral("17")}});
    const QString n = shop.newBill();
    StockInBillRules(shop.f.session()).addLine(n, test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("1"), QStringLiteral("100")));
    // The payment method ends in an ideographic space, so trimming has to cover Unicode blanks and
    // not just the ASCII one. The tax of 100 at 17 % is 100 × 17 / 117 = 14.5299 on the line and
    // 14.53 on the header.
    const PostResult r =
        StockPosting(shop.f.session()).post(n, test::header(QStringLiteral("汽配城"), QStringLiteral("挂帐\u3000"), QStringLiteral("专用发票")));
    EXPECT_EQ(fmt::tax(r.se_hj), QStringLiteral("14.5299"));
    EXPECT_EQ(text(db, QStringLiteral("SELECT se FROM vm64_rkgl_rkd_kd WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}), QStringLiteral("14.5299"));
    const auto head = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}});
    ASSERT_TRUE(head);
    EXPECT_EQ(head->text(QStringLiteral("vm_se")), QStringLiteral("14.53"));
    EXPECT_EQ(head->text(QStringLiteral("vm_fplx")), QStringLiteral("专用发票"));
    EXPECT_EQ(head->text(QStringLiteral("vm_fkfs")), QStringLiteral("挂帐"));
}

TEST(StockPosting, ThePostingMovesExactlyTheOpenLinesItMarks) {
    Shop shop;
    Database& db = shop.f.db();
    const QString n = shop.newBill();
    StockInBillRules bill(shop.f.session());
    bill.addLine(n, test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("2"), QStringLiteral("10")));
    // A line entered by another user on the same bill (a held bill reopened by someone else).
    db.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"),
                 {{QStringLiteral("vm_dh"), n}, {QStringLiteral("xh"), QStringLiteral("2")}, {QStringLiteral("ljdh"), QStringLiteral("A100")},
                  {QStringLiteral("ljmc"), QStringLiteral("机油滤清器")}, {QStringLiteral("kcsl"), QStringLiteral("3")},
                  {QStringLiteral("ckjj"), QStringLiteral("10.00")}, {QStringLiteral("ckjj_px"), QStringLiteral("10.00")},
                  {QStringLiteral("jh_zje"), QStringLiteral("30.00")}, {QStringLiteral("kd"), QStringLiteral("0")},
                  {QStringLiteral("sfrk"), QStringLiteral("0")}, {QStringLiteral("vm_name"), QStringLiteral("李四")}});
    // The count before posting and the number of lines posted must agree. The stock then shows 10
    // + 2 + 3 = 15, the header the total 20 + 30 = 50, and no open line is left.
    EXPECT_EQ(bill.openLines(n).count, 2);
    const PostResult r = StockPosting(shop.f.session()).post(n, test::header());
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), shop.stockId}}),
              QStringLiteral("15"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE sfrk = '1'")).toInt(), 2);
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT vm_pjzje FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}),
              QStringLiteral("50"));
    EXPECT_EQ(bill.openLines(n).count, 0);
}

// Two programs post into the same stock row at the same moment: both quantities arrive.
TEST(StockPosting, TwoConnectionsPostingIntoOneStockRowLoseNothing) {
    Shop shop;
    const QString path = shop.f.temp().path();
    StockInBillRules bill(shop.f.session());
    // Bill i holds i + 1 pieces, so each bill adds a different quantity and the final sum tells
    // which one got lost. All of them are prepared on this thread before the workers start, which
    // leaves only the posting itself to run side by side.
    const int bills = 6;
    QStringList numbers;
    for (int i = 0; i < bills; ++i) {
        const QString n = shop.newBill();
        bill.addLine(n, test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QString::number(i + 1), QStringLiteral("10")));
        numbers << n;
    }
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    auto worker = [&](int first) {
        // The worker is created but not started. The start index is captured by value because the
        // outer lambda has returned by the time the thread runs; everything else is captured by
        // reference and has to outlive both threads, which the two waits below ensure.
        return QThread::create([&, first] {
            try {
                // Each thread opens its own connection to the same database file, since a Qt SQL
                // connection may be used only from the thread that created it. Each also needs its
                // own session, logged in and with its settings loaded, before it can post.
                auto db = test::openDatabase(path);
                FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
                Session s(*db, *db, clock);
                s.loginState().currentUser = QStringLiteral("admin");
                s.loginState().loginDate = QStringLiteral("20261214");
                s.reloadSettings();
                ++ready;
                // Both workers wait here until the other has opened its database. Without this the
                // first could finish its three bills before the second had begun, and the two
                // would not compete for the row.
                test::waitForOthers(ready, 2);
                // One worker takes bills 0, 2 and 4, the other 1, 3 and 5. No bill is shared, so
                // the stock row and its catalogue record are what they contend for.
                for (int i = first; i < bills; i += 2) StockPosting(s).post(numbers[i], test::header());
            } catch (const std::exception& e) {
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    };
    std::unique_ptr<QThread> a(worker(0)), b(worker(1));
    a->start();
    b->start();
    // Both threads have to finish before the pointers go out of scope, as destroying a running
    // QThread aborts the program. The results are read only after this point.
    a->wait();
    b->wait();
    EXPECT_EQ(failures.load(), 0);
    // 10 + 1 + 2 + ... + 6
    EXPECT_EQ(shop.f.db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), shop.stockId}}),
              QStringLiteral("31"));
    // Besides the sum, every bill must be closed and every line marked, so a bill that added its
    // quantity without being completed would still be noticed.
    EXPECT_EQ(shop.f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE kd = '2'")).toInt(), bills);
    EXPECT_EQ(shop.f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE sfrk = '1'")).toInt(), bills);
}

// A bill that holds a part several times posts line after line, as if each line were a bill of
// its own: the stock row and its catalogue record add up every line, the mean price is taken
// line by line, the retail price is the last line's; a new part made by one line is raised by
// the next.
TEST(StockPosting, APartTwiceInOneBillIsRaisedLineAfterLine) {
    Shop shop;
    Database& db = shop.f.db();
    test::setParameters(shop.f, {{QStringLiteral("ljdh"), QStringLiteral("1")}, {QStringLiteral("ljmc"), QStringLiteral("0")},
                                 {QStringLiteral("cx"), QStringLiteral("0")}, {QStringLiteral("cd"), QStringLiteral("0")},
                                 {QStringLiteral("kw"), QStringLiteral("0")}, {QStringLiteral("jjrk"), QStringLiteral("0")}});
    const QString n = shop.newBill();
    StockInBillRules bill(shop.f.session());
    struct L { const char* code; const char* name; const char* qty; const char* price; const char* retail; };
    // The two parts alternate, so a part's lines are never next to each other. Each line must
    // start from what the previous line of the same part left, and a posting that read the stock
    // once and applied that reading to every line would keep only part of the changes.
    const L lines[] = {{"A100", "机油滤清器", "2", "12", "18"},   {"C300", "火花塞", "4", "25", "19"}, {"A100", "机油滤清器", "3", "13", "20"},
                       {"C300", "火花塞", "1", "27", "21"},        {"A100", "机油滤清器", "1", "12.01", "22"}};
    for (const L& l : lines)
        bill.addLine(n, test::part(QString::fromLatin1(l.code), QString::fromUtf8(l.name), QString::fromLatin1(l.qty),
                                   QString::fromLatin1(l.price), QString::fromLatin1(l.retail)));
    const PostResult r = StockPosting(shop.f.session()).post(n, test::header());
    EXPECT_EQ(r.lines, 5);
    // C300 appears on two lines but counts once as a new stock row and once as a new record: its
    // first line creates both and the second raises them.
    EXPECT_EQ(r.newStockRows, 1);
    EXPECT_EQ(r.newCatalogueRecords, 1);
    // A100: 10 at 10.00, +2 at 12 -> 11.00, +3 at 13 -> 12.00, +1 at 12.01 -> 12.01 (half up).
    // C300: new with 4 at 25, +1 at 27 -> 26.00.
    const char* const columns = "kcsl || '@' || ckjj || '@' || jh_zje || '@' || lsjg || '@' || lsjg_zje";
    // The totals follow the final figures, 16 × 12.01 = 192.16 and 16 × 22 = 352.00. The order of
    // the lines affects the cost, because every step halves the weight of what came before.
    EXPECT_EQ(text(db, QStringLiteral("SELECT %1 FROM vm64_xsgl_xsd WHERE id = :id").arg(QLatin1String(columns)),
                   {{QStringLiteral(":id"), shop.stockId}}),
              QStringLiteral("16@12.01@192.16@22.00@352.00"));
    // The mean of 25 and 27 is 26.00, although 4 pieces came at one price and 1 at the other; a
    // weighted mean would be 25.40. Five pieces give 130.00 at cost and 105.00 at retail.
    EXPECT_EQ(text(db, QStringLiteral("SELECT %1 FROM vm64_xsgl_xsd WHERE ljdh = 'C300'").arg(QLatin1String(columns))),
              QStringLiteral("5@26.00@130.00@21.00@105.00"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), 2);
    // The catalogue follows: the part's own record and one new record, the other part's untouched.
    EXPECT_EQ(text(db, QStringLiteral("SELECT %1 FROM vm64_ljzldy WHERE id = :id").arg(QLatin1String(columns)),
                   {{QStringLiteral(":id"), shop.ownRecord}}),
              QStringLiteral("16@12.01@192.16@22.00@352.00"));
    EXPECT_EQ(text(db, QStringLiteral("SELECT %1 FROM vm64_ljzldy WHERE ljdh = 'C300'").arg(QLatin1String(columns))),
              QStringLiteral("5@26.00@130.00@21.00@105.00"));
    EXPECT_EQ(text(db, QStringLiteral("SELECT ljdh || '@' || kcsl FROM vm64_ljzldy WHERE id = :id"), {{QStringLiteral(":id"), shop.otherRecord}}),
              QStringLiteral("B200@7"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :n AND kd = '0' AND sfrk = '1'"),
                    {{QStringLiteral(":n"), n}}),
              5);
}

// A posting costs the same statements for a bill of 3 lines as for one of 60 (a shop's network
// pays for each of them), under every cost rule and with the tax split.
TEST(StockPosting, StatementsDoNotGrowWithTheLines) {
    for (const char* jjrk : {"0", "1", "2"}) {
        SCOPED_TRACE(jjrk);
        Shop shop;
        test::setParameters(shop.f, {{QStringLiteral("jjrk"), QString::fromLatin1(jjrk)}});
        // Posts a bill of the given size and returns how many statements the posting took. One
        // line raises the existing part and the others create new ones, so both paths are counted.
        auto statementsFor = [&](int lines) {
            const QString n = shop.newBill();
            StockInBillRules bill(shop.f.session());
            // The part on stock, then new parts.
            bill.addLine(n, test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("1"), QStringLiteral("10")));
            // The codes contain the size of the bill, so the runs of 2, 3 and 60 lines never share
            // a part and every such line makes a new stock row. Calling this twice with the same
            // size would raise rows instead, and the expected count of new rows would not hold.
            for (int i = 1; i < lines; ++i)
                bill.addLine(n, test::part(QStringLiteral("N%1-%2").arg(lines).arg(i), QStringLiteral("新件%1").arg(i), QStringLiteral("2"),
                                           QStringLiteral("3.5")));
            // Started only after the lines are entered. Adding them takes statements for each
            // line, which would make the count grow with the bill.
            StatementLog log;
            const PostResult r = StockPosting(shop.f.session()).post(n, test::header(QStringLiteral("汽配城"), QStringLiteral("现金"),
                                                                                       QStringLiteral("增值税发票")));
            EXPECT_EQ(r.lines, lines);
            EXPECT_EQ(r.newStockRows, lines - 1);
            return log.statements().size();
        };
        // Its count is thrown away. A first posting also inserts the supplier, which the later
        // ones don't, and comparing with it would mix that difference into the result.
        statementsFor(2);  // the supplier joins the file here
        const qsizetype few = statementsFor(3);
        EXPECT_EQ(statementsFor(60), few);
        // 10 plus one piece from each of the three bills. The line's price of 10 equals the row's
        // 10.00, so the same row is raised under all three cost rules.
        EXPECT_EQ(shop.f.db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), shop.stockId}}),
                  QStringLiteral("13"));
    }
}

// The stock row a line raises has its quantity (and, costed by the mean or kept by hand, its cost)
// computed with in the database: one that is no number is never turned into NULL nor its value
// into one of 0 pieces. The posting is refused, naming the part and the column, and nothing is
// written, under every cost rule that reads it.
TEST(StockPosting, AStockRowFigureThatIsNoNumberIsNeverRaised) {
    const struct {
        const char* jjrk;
        const char* column;
        const char* caption;
    } cases[] = {
        {"0", "kcsl", "数量"}, {"1", "kcsl", "数量"}, {"2", "kcsl", "数量"}, {"0", "ckjj", "进货单价"}, {"2", "ckjj", "进货单价"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.jjrk) + " " + c.column);
        Shop shop;
        test::setParameters(shop.f, {{QStringLiteral("ljdh"), QStringLiteral("1")}, {QStringLiteral("ljmc"), QStringLiteral("0")},
                                     {QStringLiteral("cx"), QStringLiteral("0")}, {QStringLiteral("cd"), QStringLiteral("0")},
                                     {QStringLiteral("kw"), QStringLiteral("0")}, {QStringLiteral("jjrk"), QString::fromLatin1(c.jjrk)}});
        const QString n = shop.newBill();
        StockInBillRules(shop.f.session()).addLine(n, test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("2"), QStringLiteral("10")));
        // The stock row is changed after the line has been added, so the line itself is valid and
        // only the figure already in stock can cause the refusal.
        shop.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET %1 = '待定' WHERE id = :id").arg(QString::fromLatin1(c.column)),
                         {{QStringLiteral(":id"), shop.stockId}});
        // Shop leaves jh_zje of its row unset, hence the COALESCE; a NULL would empty the text
        // both before and after, and the comparison would hold whatever had happened.
        const QString stock = QStringLiteral("SELECT group_concat(kcsl || '@' || ckjj || '@' || COALESCE(jh_zje, ''), '|') FROM vm64_xsgl_xsd");
        const QString before = text(shop.f.db(), stock);
        EXPECT_EQ(test::errorOf([&] { StockPosting(shop.f.session()).post(n, test::header()); }),
                  QStringLiteral("零件编码为【A100】的记录中，【%1】“待定”不是数字，不能入库！").arg(QString::fromUtf8(c.caption)));
        // The text must still be there unchanged, not replaced by 0 or by the line's own figure,
        // and the bill must still be open so that it can be posted once the row has been
        // corrected.
        EXPECT_EQ(text(shop.f.db(), stock), before);
        EXPECT_EQ(text(shop.f.db(), QStringLiteral("SELECT kd FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}),
                  QStringLiteral("1"));
    }
}

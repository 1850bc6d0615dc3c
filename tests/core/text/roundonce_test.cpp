// Every computed figure is rounded once, to the decimals of the figure written: the exact product
// (or product and quotient) of the C++ arithmetic and of kv_times in SQL, on both back ends; a
// stored figure of more decimals read whole by every reader of it; totals summed from the full
// figures of their lines.
#include "core/repair/repairfixture.h"
#include "core/stockreturn/returnfixture.h"
#include "db/amountsql.h"
#include "inventory/orderbill.h"
#include "inventory/orderhistory.h"
#include "inventory/stockquery.h"
#include "inventory/stocktake.h"
#include "masterdata/excelimport.h"
#include "masterdata/financeregisters.h"
#include "masterdata/referenceprices.h"
#include "repair/repairqueries.h"
#include "sales/directstockin.h"
#include "stats/stockstats.h"
#include "stockin/stockinhistory.h"
#include "stockin/stockinimport.h"
#include "support/fixture.h"
#include "text/formats.h"
#include "text/tax.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace kv;

namespace {

// Gives the tests exact amounts from ASCII literals. No number of decimals is passed, so
// m("2.64495") keeps all five of them. The parse result is used without a check, so the text must
// be one that Money::parse accepts.
Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// a × b (/ c) to the fen; the exact values lie just below a half fen, where rounding to four
// decimals first gave one fen too much (too little when negative).
struct Case {
    // Shown by SCOPED_TRACE when a case fails. It plays no part in the arithmetic, so the products
    // quoted in it have to be kept in step with the factors by hand.
    const char* what;
    const char* a;
    const char* b;
    const char* divisor;  // nullptr: a plain product
    // The expected amount with exactly two decimals. It is compared as text as well as by value,
    // so it has to read "4.50" and not "4.5".
    const char* fen;
};
// Worked through: 2.35 × 21.117 = 49.62495, which by way of four decimals becomes 49.6250 and then
// 49.63. The quotient 1309.1 / 113 = 11.58495… would likewise pass through 11.5850 and end at
// 11.59. A new row shows the difference only if its exact value rounds up to a half fen at the
// fourth decimal. The last two rows lie on the half itself (0.005) and fix the direction of
// rounding instead.
const Case kCases[] = {
    {"price from a factor: 2.29 × 1.155 = 2.64495", "2.29", "1.155", nullptr, "2.64"},
    {"the tax in 100.70 at 13 %: 100.70 × 13 / 113 = 11.5849…", "100.70", "13", "113", "11.58"},
    {"an imported line: 2.35 × 21.117 = 49.62495", "2.35", "21.117", nullptr, "49.62"},
    {"an imported line: 12.357 × 5.14 = 63.51498", "12.357", "5.14", nullptr, "63.51"},
    {"repair tax: 100.23 × 0.065 = 6.51495", "100.23", "0.065", nullptr, "6.51"},
    {"commission: 100.11 × 4.5 / 100 = 4.50495", "100.11", "4.5", "100", "4.50"},
    {"negative: −2.29 × 1.155 = −2.64495", "-2.29", "1.155", nullptr, "-2.64"},
    {"a half fen exactly rounds away from zero: 0.5 × 0.01", "0.5", "0.01", nullptr, "0.01"},
    {"and so below zero", "-0.5", "0.01", nullptr, "-0.01"},
};

}  // namespace

TEST(RoundOnce, TheCppArithmetic) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The result stays an Exact through the multiplication and the division, so nothing is
        // rounded before the two checks below. The product is formed first: 100.11 × 4.5 =
        // 450.495, then / 100 = 4.50495.
        const Exact e = c.divisor ? m(c.a) * m(c.b) / m(c.divisor) : m(c.a) * m(c.b);
        // The same figure is checked twice, once as the text shown and once as the value computed,
        // so that the two ways of rounding cannot drift apart.
        EXPECT_EQ(fmt::px(e), QString::fromLatin1(c.fen));
        EXPECT_EQ(e.rounded(2), m(c.fen));
    }
    // The tax of a bill and its "0.0000" twin, written from the two-decimal tax.
    EXPECT_EQ(fmt::tax(taxOf(m("100.70"), m("13")).rounded(2)), QStringLiteral("11.5800"));
    // Taken from the unrounded tax, 11.58495… becomes 11.5850 at four decimals. Beside a tax
    // column holding 11.58 that twin would disagree, which is why the line above rounds to two
    // decimals before formatting.
    EXPECT_EQ(fmt::tax(taxOf(m("100.70"), m("13"))), QStringLiteral("11.5850"));
    // Three factors at once (a re-priced amount: base × factor × quantity).
    EXPECT_EQ(fmt::px(m("2.29") * m("1.155") * m("1")), QStringLiteral("2.64"));
    // The quantity of 3 tells a late rounding from an early one. Rounding the price first gives
    // 2.64 × 3 = 7.92, or 2.65 × 3 = 7.95 by way of four decimals, and neither is 7.93.
    EXPECT_EQ(fmt::px(m("2.29") * m("1.155") * m("3")), QStringLiteral("7.93"));  // 7.93485
}

TEST(RoundOnce, TextsWithMoreDecimalsThanFour) {
    // A stored text read for a two-decimal figure is rounded once, from the text itself.
    EXPECT_EQ(Money::parse(u"2.64495", 2), m("2.64"));
    // The half itself goes up, while 2.64495 on the line above lies below it and stays at 2.64.
    // Together the two lines fix the boundary.
    EXPECT_EQ(Money::parse(u"2.645", 2), m("2.65"));
    // Below zero the rule is the mirror image: the exact value is nearer to -2.64, and only -2.645
    // or beyond would become -2.65.
    EXPECT_EQ(Money::parse(u"-2.64495", 2), m("-2.64"));
    EXPECT_EQ(Money::parse(u"2.64495", 4), m("2.645"));  // to four decimals when four are asked for
    EXPECT_EQ(Money::parse(u"2.64495")->text(), QStringLiteral("2.64495"));  // every decimal, unless fewer are asked for
    // This text has more decimals than the twenty that Money holds. Rounded to twenty places first
    // it would become 0.005 and then 0.01, so the digits beyond the twentieth have to be taken
    // into account before the one rounding.
    EXPECT_EQ(Money::parse(u"0.0049999999999999999999999", 2), Money());
    EXPECT_EQ(Money::parse(u"0.0050000000000000000000001", 2), m("0.01"));
    EXPECT_EQ(fmt::moneyCell(QStringLiteral("2.64495")), QStringLiteral("2.64"));
    // Every decimal takes part in a product.
    EXPECT_EQ(fmt::px(*Exact::parse(u"2.64495") * m("1")), QStringLiteral("2.64"));
    // If the factor were read to four decimals, it would be 2.6450, the product 7.935 and the
    // result 7.94. The expected 7.93 therefore proves that the fifth decimal of the text reaches
    // the multiplication.
    EXPECT_EQ(fmt::px(*Exact::parse(u"2.64495") * m("3")), QStringLiteral("7.93"));  // 7.93485
    // Decimals far beyond what is kept still decide a rounding they touch.
    EXPECT_EQ(Exact::parse(u"2.6449999999999999999999999")->rounded(2), m("2.64"));
    // A half rounds up in any case, so this line would pass even if the last digit were dropped.
    // The line above is the sensitive one: there, losing the tail by rounding would turn 2.64 into
    // 2.65.
    EXPECT_EQ(Exact::parse(u"2.6450000000000000000000001")->rounded(2), m("2.65"));
    EXPECT_FALSE(Exact::parse(u"12a"));
    // An empty text is refused here, whereas the SQL product further down reads an empty parameter
    // as 0. C++ code that wants empty to mean zero has to decide that before it calls parse.
    EXPECT_FALSE(Exact::parse(u""));
}

// The exact SQL products on the database this test runs on: the file here, the server when PGHOST
// names one. The factors are texts with every decimal they have.
TEST(RoundOnce, TheProductInSql) {
    test::TempDb t;
    Database& db = t.db();
    // Results are fetched as text, so the number of decimals is checked along with the value:
    // "0.00" and "0" are different answers here.
    auto sql = [&](const QString& expr, const Params& p) { return db.scalarText(QStringLiteral("SELECT ") + expr, p); };
    // These are pieces of SQL text around the placeholders, not values. They are built once and
    // put into each statement below, while the figures arrive through the parameters of each call.
    const QString a = amountsql::figureParam(QStringLiteral(":a")), b = amountsql::figureParam(QStringLiteral(":b")),
                  c = amountsql::figureParam(QStringLiteral(":c"));
    for (const Case& k : kCases) {
        // The SQL checked here only multiplies, so the cases with a divisor are left to the test
        // of the C++ arithmetic above.
        if (k.divisor) continue;
        SCOPED_TRACE(k.what);
        // One parameter set serves all the statements of the loop. The third factor is bound even
        // for the products of two factors, which do not mention it.
        const Params p{{QStringLiteral(":a"), QString::fromLatin1(k.a)}, {QStringLiteral(":b"), QString::fromLatin1(k.b)},
                       {QStringLiteral(":c"), QStringLiteral("3")}};
        EXPECT_EQ(sql(amountsql::product(a, b, 2), p), QString::fromLatin1(k.fen));
        // From here on the expected text is computed by the C++ arithmetic, so the two
        // implementations are held against each other. At four decimals 2.29 × 1.155 is 2.6450 on
        // both sides, although the same product at two decimals is 2.64 and not 2.65.
        EXPECT_EQ(sql(amountsql::product(a, b, 4), p), (m(k.a) * m(k.b)).fixed(4));
        // The third factor goes into the same call, so the product of all three is rounded once:
        // 2.64495 × 3 = 7.93485 gives 7.93. Nesting a rounded product of two would give 2.64 × 3 =
        // 7.92.
        EXPECT_EQ(sql(amountsql::product(a, b, c, 2), p), (m(k.a) * m(k.b) * Money::fromInt(3)).fixed(2));
        // The product in full.
        EXPECT_EQ(sql(amountsql::times(a, b), p), (m(k.a) * m(k.b)).rounded(Money::kDecimals).text());
    }
    // A factor of the settings with five decimals takes part whole: 50.00 × 1.16667 = 58.3335.
    EXPECT_EQ(sql(amountsql::product(a, b, 2), {{QStringLiteral(":a"), QStringLiteral("50.00")}, {QStringLiteral(":b"), QStringLiteral("1.16667")}}),
              QStringLiteral("58.33"));
    // A product of more than twenty decimals just below a half fen: 0.99999999999999999999 × 0.005 =
    // 0.00499999999999999999995 is 0.00, never 0.01 by way of twenty decimals.
    EXPECT_EQ(sql(amountsql::product(a, b, 2), {{QStringLiteral(":a"), QStringLiteral("0.99999999999999999999")}, {QStringLiteral(":b"), QStringLiteral("0.005")}}),
              QStringLiteral("0.00"));
    // The C++ side of the same product, after held() has brought it into a Money. The nearest
    // amount at twenty decimals is 0.005, which would then round to 0.01. So held() must not
    // simply round to nearest, or a later rounding to the fen goes wrong.
    EXPECT_EQ((*Money::parse(u"0.99999999999999999999") * *Money::parse(u"0.005")).held().fixed(2), QStringLiteral("0.00"));
    // The mean of two prices: (10.00 + 20.00995) / 2 = 15.004975.
    EXPECT_EQ(sql(amountsql::product(amountsql::plus(a, b), QStringLiteral("'0.5'"), 2),
                  {{QStringLiteral(":a"), QStringLiteral("10.00")}, {QStringLiteral(":b"), QStringLiteral("20.00995")}}),
              QStringLiteral("15.00"));
    // A text that is no number makes the product NULL; an empty one reads as 0.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT ") + amountsql::product(a, b, 2), {{QStringLiteral(":a"), QStringLiteral("面议")}, {QStringLiteral(":b"), QStringLiteral("2")}})
                    .isNull());
    EXPECT_EQ(sql(amountsql::product(a, b, 2), {{QStringLiteral(":a"), QString()}, {QStringLiteral(":b"), QStringLiteral("2")}}), QStringLiteral("0.00"));
    // Figures compared exactly: 2.64495 is not 2.645.
    const auto compared = [&](const char* x, const char* op, const char* y) {
        // The CASE turns the comparison into 1 or 0, so it is read the same way whichever type a
        // back end gives a condition. A comparison that comes out NULL takes the ELSE branch and
        // reads as false.
        return db.scalar(QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(amountsql::compareFigures(a, QString::fromLatin1(op), b)),
                         {{QStringLiteral(":a"), QString::fromLatin1(x)}, {QStringLiteral(":b"), QString::fromLatin1(y)}})
                   .toInt() == 1;
    };
    // The two figures are equal once rounded to four decimals (both 2.6450). This line and the
    // next fail if the comparison rounds its sides first.
    EXPECT_FALSE(compared("2.64495", "=", "2.645"));
    EXPECT_TRUE(compared("2.64495", "<", "2.645"));
    // A trailing zero makes no difference, so the sides are compared as numbers. A comparison of
    // the texts would call these two unequal.
    EXPECT_TRUE(compared("2.6450", "=", "2.645"));
}

// --- a stored figure of five decimals, and sums of full figures, through the rules ---

namespace {

// For literals that may hold Chinese text or signs such as "￥". They are UTF-8, and the fromLatin1
// used for plain figures would turn each of their bytes into a character of its own.
QString zh(const char* s) { return QString::fromUtf8(s); }

// A shop whose stock-in bills come from a sheet, each price cell kept as it renders ("2.64495").
struct SheetShop {
    // All the helpers work through this one session and its database, so a bill made by one of
    // them can be returned, transferred or read by the next. References obtained from db() must
    // not outlive the shop.
    test::SessionFixture f;
    Database& db() { return f.db(); }
    QString text(const QString& sql, const Params& p = {}) { return db().scalarText(sql, p); }

    // One sheet row: code, name, quantity, cost, retail, wholesale.
    using SheetRow = std::array<const char*, 6>;
    // A stock-in bill of these rows, imported and posted on account; returns its number.
    QString postImported(const QList<SheetRow>& rows, const stockin::BillHeader& header = test::header()) {
        ImportSheet s;
        s.sheetName = QStringLiteral("Sheet1");
        // The headings stand in the order of the cells of a SheetRow. Cells are matched to
        // headings by position, so a change in one needs the same change in the other.
        s.columns = {zh("编码"), zh("名称"), zh("数量"), zh("进价"), zh("零售"), zh("批发")};
        for (const SheetRow& r : rows) {
            QStringList cells;
            // Cells are passed on as text and never as numbers, so the import receives "1.23745"
            // with all its decimals. An empty literal becomes an empty cell.
            for (const char* c : r) cells << zh(c);
            s.records << cells;
        }
        // Each pair leads from a column of the bill's lines to a heading of the sheet. The
        // headings repeat those in s.columns.
        const ColumnMap map{{QStringLiteral("ljdh"), zh("编码")}, {QStringLiteral("ljmc"), zh("名称")},
                            {QStringLiteral("kcsl"), zh("数量")}, {QStringLiteral("ckjj"), zh("进价")},
                            {QStringLiteral("lsjg"), zh("零售")}, {QStringLiteral("pfjg"), zh("批发")}};
        // The order matters: the number is reserved first because the lines are stored under it,
        // and the posting comes last because it works on the lines already stored under that
        // number.
        const QString n = reserveDocNumber(f.session(), DocKind::RK);
        stockin::StockInImportRules(f.session()).importLines(n, s, map);
        stock::StockPosting(f.session()).post(n, header);
        return n;
    }
    // Returns the line with the lowest id. The bills passed to it in this file have one line each.
    // With several lines it would pick the first and say nothing of the others.
    qint64 lineOf(const QString& bill) {
        return db().scalar(QStringLiteral("SELECT id FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh ORDER BY id LIMIT 1"), {{QStringLiteral(":dh"), bill}})
            .toLongLong();
    }
    // A posted return of the whole of a stock-in line (or of `quantity`) at the price the entry
    // dialog proposes, under the invoice type given.
    QString postReturnOf(qint64 stockInLine, const QString& fplx = QString(), const QString& quantity = QString()) {
        stockin::StockInReturnRules rules(f.session());
        const QString n = rules.newNumber();
        // The proposal is asked for before the line is added, because its price, and its quantity
        // when the caller gives none, go into the line. The price is passed on exactly as offered,
        // so any rounding in the proposal would show in the split of the return.
        const auto offered = rules.proposal(stockInLine);
        rules.addLine(n, stockInLine, quantity.isEmpty() ? offered->sl : quantity, offered->thdj);
        lastReturn = stockin::ReturnPosting(f.session()).post(n, test::returnHeader(QStringLiteral("挂帐"), {}, fplx), stockin::SettleChoice::Alone);
        return n;
    }
    // Overwritten by each postReturnOf. returnSplit takes its lines from the number it is given
    // but its totals from here, so it has to be called before the next return is posted.
    stockin::ReturnPostResult lastReturn;  // of the latest postReturnOf
    // The tax split of a return's lines, "se|bhse|hsdj|bhsj" line after line (a twin that differs
    // from its column is told), then the goods and tax totals the posting hands to the VAT print.
    QString returnSplit(const QString& number) {
        QStringList out;
        for (const Row& r : db().select(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd_th WHERE vm_dh_th = :th ORDER BY id"),
                                        {{QStringLiteral(":th"), number}})) {
            QStringList split;
            for (const char* c : {"se", "bhse", "hsdj", "bhsj"}) {
                const QString column = QString::fromLatin1(c);
                split << r.text(column);
                // A twin that agrees adds nothing, so an expected text without "≠" also proves
                // that all the twins match. A column of 14.2362 whose twin held 14.24 would read
                // "14.2362≠14.24".
                if (r.text(column + QStringLiteral("_px")) != r.text(column)) split.last() += QStringLiteral("≠") + r.text(column + QStringLiteral("_px"));
            }
            out << split.join(u'|');
        }
        // The totals follow in the order se, bhse, as in the lines. For a return of a single line
        // the pair after the equals sign must therefore repeat the first two figures before it.
        return out.join(QStringLiteral(" / ")) + QStringLiteral(" = ") + fmt::tax(lastReturn.se_hj) + u'|' + fmt::tax(lastReturn.bhse_hj);
    }
    // An order of one line of 火花塞 to 宁波远通贸易, issued under the invoice type; returns its number.
    QString issuedOrder(const char* code, const char* quantity, const char* price, const QString& fplx = QString()) {
        // The line is stored under the new number first. The header, and with it the invoice type,
        // comes only with issue, so a figure that depends on the invoice type is to be read after
        // this helper has returned.
        inventory::OrderBillRules orders(f.session());
        const QString order = orders.newNumber();
        inventory::OrderLineInput in;
        in.ljdh = QString::fromLatin1(code);
        in.ljmc = zh("火花塞");
        in.kcsl = QString::fromLatin1(quantity);
        in.ckjj = QString::fromLatin1(price);
        orders.addLine(order, inventory::LineDialog::Picked, in);
        inventory::OrderHeader h;
        h.vm_rq = QStringLiteral("2026-12-14");
        h.wldw = zh("宁波远通贸易");
        h.fkfs = zh("挂帐");
        h.fplx = fplx;
        orders.issue(order, h, inventory::kOrderOpen);
        return order;
    }
    // The order's lines transferred (转入) into a new stock-in bill; returns the bill's number.
    QString transferred(const QString& order) {
        // The bill is only filled here, not posted. A reader that needs posted figures calls
        // StockPosting on the returned number itself, and can look at the transferred line before
        // doing so.
        const QString rk = reserveDocNumber(f.session(), DocKind::RK);
        inventory::OrderHistoryRules(f.session()).transferToStockIn(order, rk);
        return rk;
    }
    // A list's footer sums as the grid shows them ("￥2.64"), in the order of `fields`.
    static QString footers(ListQuery& q, const QStringList& fields) {
        // The caller sets the filter on the query beforehand. Sums are added up in full and
        // brought to the fen only by fmt::yuan.
        QStringList out;
        for (const Money& m : q.sums(fields)) out << fmt::yuan(m);
        return out.join(u'|');
    }
};

// The table name goes in for %1 and the part code is fixed, so a reader that uses this text has to
// import its part as A4. In SQL, joining with a NULL gives NULL, so one missing figure spoils the
// whole text instead of passing unnoticed.
const QString kStockFigures = QStringLiteral("SELECT ckjj || '|' || jh_zje || '|' || lsjg || '|' || lsjg_zje || '|' || pfjg FROM %1 WHERE ljdh = 'A4'");

}  // namespace

// A price stored with five decimals ("2.64495", as a sheet cell renders it) read by each kind of
// reader: every figure made from it is rounded once, to 2.64 (to four decimals first it would be
// 2.6450 and then 2.65), or it is kept as stored where it is handed on. On the database of the
// test run: SQL sums and the mean price run on the server too.
TEST(RoundOnce, AStoredFigureOfFiveDecimalsThroughEveryReader) {
    // Quantity 1 makes the amount equal to the price, so both show the same rounding. The
    // wholesale price 1.62495 is a second such figure: 1.62 when rounded once, 1.63 by way of
    // 1.6250.
    const SheetShop::SheetRow plug{"A4", "火花塞", "1", "2.64495", "2.64495", "1.62495"};
    struct Reader {
        const char* what;
        // Builds its own data in the shop it is given and returns the figures read, joined into
        // one text. One comparison then covers them all, and a failure shows them side by side.
        std::function<QString(SheetShop&)> read;
        const char* expected;
    };
    const Reader readers[] = {
        {"posting: the stock row's prices and amounts (ckjj kept whole, jh_zje, lsjg, lsjg_zje, pfjg)",
         [&](SheetShop& s) {
             // The stock row keeps the cost as imported, because later figures are computed from
             // it. The amounts and the two selling prices are final figures and go to the fen.
             s.postImported({plug});
             return s.text(kStockFigures.arg(QStringLiteral("vm64_xsgl_xsd")));
         },
         "2.64495|2.64|2.64|2.64|1.62"},
        {"posting: the part record follows its stock row",
         [&](SheetShop& s) {
             s.postImported({plug});
             return s.text(kStockFigures.arg(QStringLiteral("vm64_ljzldy")));
         },
         "2.64495|2.64|2.64|2.64|1.62"},
        {"posting under 增值税发票 (13 %): 100 × an imported 1.23745 is split at the line's own price (se, bhse, hsdj, bhsj)",
         [](SheetShop& s) {
             // The line comes to 100 × 1.23745 = 123.745. Of that, × 13 / 113 gives 14.23615… and
             // / 1.13 gives 109.50884…, written 14.2362 and 109.5088, which add up to 123.745
             // again. Starting from the price rounded to 1.2375 would give 14.2367 and 109.5133
             // instead.
             const QString bill = s.postImported({{"A4", "火花塞", "100", "1.23745", "", ""}}, test::header(zh("汽配城"), zh("挂帐"), zh("增值税发票")));
             return s.text(QStringLiteral("SELECT se || '|' || bhse || '|' || hsdj || '|' || bhsj FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"),
                           {{QStringLiteral(":dh"), bill}});
         },
         "14.2362|109.5088|1.2375|1.0951"},
        {"its return under 增值税发票, whole and in two halves: split at the line's own price, as the bill booked it (se, bhse, hsdj, bhsj "
         "with their twins; the totals of the VAT print)",
         [](SheetShop& s) {
             const auto vat = test::header(zh("汽配城"), zh("挂帐"), zh("增值税发票"));
             const QString whole = s.postReturnOf(s.lineOf(s.postImported({{"A4", "火花塞", "100", "1.23745", "", ""}}, vat)), zh("增值税发票"));
             // The split of the first return is read at once, before the halves below replace the
             // totals kept in lastReturn.
             QStringList out{s.returnSplit(whole)};
             const qint64 line = s.lineOf(s.postImported({{"A5", "火花塞", "100", "1.23745", "", ""}}, vat));
             // Each half comes to 50 × 1.23745 = 61.8725 and splits into 7.1181 and 54.7544. Twice
             // that is 14.2362 and 109.5088, so two partial returns take back exactly what the
             // bill booked.
             for (int half = 0; half < 2; ++half) out << s.returnSplit(s.postReturnOf(line, zh("增值税发票"), QStringLiteral("50")));
             return out.join(QStringLiteral(" // "));
         },
         "14.2362|109.5088|1.2375|1.0951 = 14.2362|109.5088 // 7.1181|54.7544|1.2375|1.0951 = 7.1181|54.7544 // "
         "7.1181|54.7544|1.2375|1.0951 = 7.1181|54.7544"},
        {"return proposal: the stock-in price is offered as stored",
         [&](SheetShop& s) {
             // Offering 2.64 would do no harm for one piece, but 100 pieces would come back at
             // 264.00 instead of 264.495. The price therefore has to be handed on with all its
             // decimals.
             const auto offered = stockin::StockInReturnRules(s.f.session()).proposal(s.lineOf(s.postImported({plug})));
             return offered->billPrice + u'|' + offered->thdj;
         },
         "2.64495|2.64495"},
        {"text print: 入库单统计－明细, 进货单价 and 进货金额",
         [&](SheetShop& s) {
             s.postImported({plug});
             const stats::StockStatsRules rules(s.f.session(), stats::StockStatsKind::StockIn);
             const stats::StockLinePrint p = rules.linePrint(rules.lineFilter({}));
             SettingsCache settings = s.f.session().settings();
             settings.cstwo.kv_tzs = settings.cstwo.kv_zzs = QStringLiteral("0");
             const QByteArray bytes = stats::stockLineListText({}, p.rows, p.purchaseTotal, settings, QStringLiteral("Korvex"));
             // The line of the part: its last two fields are the price and the amount.
             QStringDecoder gbk("GBK");
             // The bytes can be cut at line breaks before they are decoded, because the second
             // byte of a GBK character is never a line feed. The first line that starts with "1 "
             // is taken as the line of the part.
             for (const QByteArray& line : bytes.split('\n')) {
                 if (!line.startsWith("1 ")) continue;
                 // Runs of blanks count as one separator, so padding between the columns does not
                 // matter. Counting from the end also keeps the result right if a field before the
                 // last two contains a blank.
                 const QStringList fields = QString(gbk.decode(line)).trimmed().split(u' ', Qt::SkipEmptyParts);
                 return fields.mid(fields.size() - 2).join(u'|');
             }
             // Reached when no such line was printed. The empty text then fails the comparison
             // with "2.64|2.64".
             return QString();
         },
         "2.64|2.64"},
        {"footer: 入库查询, the lines' 进货单价 and 进货总金额",
         [&](SheetShop& s) {
             const QString bill = s.postImported({plug});
             stockin::StockInHistoryRules rules(s.f.session(), stockin::HistoryKind::StockIn);
             // The filter narrows the list to the bill just posted, and it has to be set before
             // the sums are asked for.
             auto q = rules.billLinesQuery();
             q->setFilter(rules.linesOf(bill));
             return SheetShop::footers(*q, {QStringLiteral("ckjj"), QStringLiteral("jh_zje")});
         },
         "￥2.64|￥2.64"},
        {"footer: 入库退货单统计－明细, 退货单价, 退货金额, 进货单价 and 进货金额 of one posted return row",
         [&](SheetShop& s) {
             s.postReturnOf(s.lineOf(s.postImported({plug})));
             const stats::StockStatsRules rules(s.f.session(), stats::StockStatsKind::Return);
             auto q = rules.linesQuery();
             q->setFilter(rules.lineFilter({}));
             return SheetShop::footers(*q, {QStringLiteral("thdj"), QStringLiteral("thdj_hj"), QStringLiteral("ckjj"), QStringLiteral("jh_zje")});
         },
         "￥2.64|￥2.64|￥2.64|￥2.64"},
        {"footer: 库存查询, 进货总金额 of a stock row priced 2.64495",
         [&](SheetShop& s) {
             test::stockRow(s.db(), {{QStringLiteral("ljdh"), QStringLiteral("A4")}, {QStringLiteral("kcsl"), QStringLiteral("1")},
                                     {QStringLiteral("ckjj"), QStringLiteral("2.64495")}, {QStringLiteral("lsjg"), QStringLiteral("2.64495")}});
             const auto footers = inventory::StockQueryRules::totalsFooters(inventory::StockQueryRules(s.f.session()).totals(Filter()));
             // The two footers are picked by position, so a change in the order of the totals
             // shows up here. A position that does not exist gives an empty text and fails the
             // comparison.
             return footers.value(2).second + u'|' + footers.value(3).second;
         },
         "￥2.64|￥2.64"},
        {"mean price (均价入库): a stock row at 2.64495 raised by a line at 2.64495 keeps it whole",
         [&](SheetShop& s) {
             test::setParameters(s.f, {{QStringLiteral("ljdh"), QStringLiteral("1")}, {QStringLiteral("ljmc"), QStringLiteral("0")},
                                       {QStringLiteral("cx"), QStringLiteral("0")}, {QStringLiteral("cd"), QStringLiteral("0")},
                                       {QStringLiteral("kw"), QStringLiteral("0")}, {QStringLiteral("jjrk"), QStringLiteral("0")}});
             test::stockRow(s.db(), {{QStringLiteral("ljdh"), QStringLiteral("A4")}, {QStringLiteral("ljmc"), zh("火花塞")},
                                     {QStringLiteral("kcsl"), QStringLiteral("1")}, {QStringLiteral("ckjj"), QStringLiteral("2.64495")},
                                     {QStringLiteral("sfrk"), QStringLiteral("1")}});
             // The row goes from 1 to 2 pieces and the mean is (2.64495 + 2.64495) / 2 = 2.64495.
             // The amount comes from that full mean: 2 × 2.64495 = 5.2899, so 5.29. A mean of 2.64
             // would have given 5.28.
             s.postImported({plug});
             return s.text(QStringLiteral("SELECT kcsl || '|' || ckjj || '|' || jh_zje FROM vm64_xsgl_xsd WHERE ljdh = 'A4'"));
         },
         "2|2.64495|5.29"},
        {"mean price (均价入库): a stock row at 10.00 raised by an imported 20.00995, the mean whole",
         [&](SheetShop& s) {
             test::setParameters(s.f, {{QStringLiteral("ljdh"), QStringLiteral("1")}, {QStringLiteral("ljmc"), QStringLiteral("0")},
                                       {QStringLiteral("cx"), QStringLiteral("0")}, {QStringLiteral("cd"), QStringLiteral("0")},
                                       {QStringLiteral("kw"), QStringLiteral("0")}, {QStringLiteral("jjrk"), QStringLiteral("0")}});
             test::stockRow(s.db(), {{QStringLiteral("ljdh"), QStringLiteral("A4")}, {QStringLiteral("ljmc"), zh("火花塞")},
                                     {QStringLiteral("kcsl"), QStringLiteral("1")}, {QStringLiteral("ckjj"), QStringLiteral("10.00")},
                                     {QStringLiteral("sfrk"), QStringLiteral("1")}});
             // The mean is 30.00995 / 2 = 15.004975 and is stored whole. Its amount, 2 × 15.004975
             // = 30.00995, gives 30.01, whereas a mean cut to 15.00 would lose a fen and give
             // 30.00.
             s.postImported({{"A4", "火花塞", "1", "20.00995", "25", "22"}});
             return s.text(QStringLiteral("SELECT kcsl || '|' || ckjj || '|' || jh_zje FROM vm64_xsgl_xsd WHERE ljdh = 'A4'"));
         },
         "2|15.004975|30.01"},
        {"factor proposal: 直销入库 prices a stored 2.64495 at the factor 1",
         [](SheetShop&) { return sales::priceByFactor(QStringLiteral("2.64495"), QStringLiteral("1")); }, "2.64"},
        {"factor proposal: an order line at 2.64495 transferred into a stock-in bill at the factors 1",
         [](SheetShop& s) {
             // With the factors at 1 each proposed price is the stored cost itself, so the
             // expected 2.64 tests the rounding and nothing else. The cost of the new line stays
             // at 2.64495.
             test::setParameters(s.f, {{QStringLiteral("xsjg"), QStringLiteral("1")}, {QStringLiteral("pfjg"), QStringLiteral("1")},
                                       {QStringLiteral("tbjg"), QStringLiteral("1")}});
             const QString rk = s.transferred(s.issuedOrder("A4", "1", "2.64495"));
             return s.text(QStringLiteral("SELECT ckjj || '|' || jh_zje || '|' || lsjg || '|' || pfjg || '|' || tbjg FROM vm64_rkgl_rkd_kd "
                                          "WHERE vm_dh = :dh"),
                           {{QStringLiteral(":dh"), rk}});
         },
         "2.64495|2.64|2.64|2.64|2.64"},
        {"an order line typed 100 × 1.2375 under 增值税发票 (13 %): issued (se, bhse, hsdj), transferred (ckjj, ckjj_px, jh_zje), "
         "posted (the stock-in line's se and bhse, the stock row's value)",
         [](SheetShop& s) {
             // Typed with four decimals, the line is worth exactly 123.75, which splits into
             // 14.23672… and 109.51327…. These are the figures expected at issue and again after
             // posting.
             const QString order = s.issuedOrder("A6", "100", "1.2375", zh("增值税发票"));
             const QString issued = s.text(QStringLiteral("SELECT se || '|' || bhse || '|' || hsdj FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh"),
                                           {{QStringLiteral(":dh"), order}});
             const QString rk = s.transferred(order);
             const Params dh{{QStringLiteral(":dh"), rk}};
             // Read before the posting, to show the transferred line on its own. The price stays
             // 1.2375 beside its two-decimal twin 1.24, and the amount is made from the former:
             // 123.75, not the 124.00 of 100 × 1.24.
             const QString transferred = s.text(QStringLiteral("SELECT ckjj || '|' || ckjj_px || '|' || jh_zje FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), dh);
             stock::StockPosting(s.f.session()).post(rk, test::header(zh("汽配城"), zh("挂帐"), zh("增值税发票")));
             const QString posted = s.text(QStringLiteral("SELECT se || '|' || bhse FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), dh) + u'|' +
                                    s.text(QStringLiteral("SELECT jh_zje FROM vm64_xsgl_xsd WHERE ljdh = 'A6'"));
             return issued + QStringLiteral(" // ") + transferred + QStringLiteral(" // ") + posted;
         },
         "14.2367|109.5133|1.2375 // 1.2375|1.24|123.75 // 14.2367|109.5133|123.75"},
        {"零件参考价格 导入: the cost cell kept in both price tables, shown to the fen",
         [](SheetShop& s) {
             ImportSheet sheet;
             sheet.sheetName = QStringLiteral("Sheet1");
             sheet.columns = {zh("名称"), zh("进价")};
             sheet.records = {{zh("火花塞"), QStringLiteral("2.64495")}};
             ReferencePriceRules(s.f.session()).importSheet(sheet, {{QStringLiteral("ljmc"), zh("名称")}, {QStringLiteral("cbdj"), zh("进价")}});
             // No WHERE is needed, since the sheet has a single record. The stored text is read
             // back unchanged from both tables, and only moneyCell, applied here for display,
             // brings it to the fen.
             const QString own = s.text(QStringLiteral("SELECT cbdj FROM kv_jbxx_ljckje"));
             return own + u'|' + s.text(QStringLiteral("SELECT cbdj FROM kv_jbxx_ljckje_all")) + u'|' + fmt::moneyCell(own);
         },
         "2.64495|2.64495|2.64"},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.what);
        // Each reader gets a shop of its own. Most of them use the part code A4, so in a shared
        // one the stock left by one reader could change the quantities and mean prices of the
        // next.
        SheetShop shop;
        EXPECT_EQ(r.read(shop), zh(r.expected));
    }
}

// Totals of lines whose figures are kept in full: each is the sum of the full figures, rounded
// once where it is shown or stored "0.00"; the lines rounded first would miss it by a fen. On the
// database of the test run (the sums are SQL's).
TEST(RoundOnce, TotalsAreSumsOfTheFullLineFigures) {
    struct Total {
        const char* what;
        // Sets up its own data, so the cases do not depend on one another or on their order.
        std::function<QString()> total;
        const char* expected;
    };
    const Total totals[] = {
        {"盘点: 12.357 × 5.14 counted 12, 3 and 0 (盈亏额 1.83498 + 48.09498 + 63.51498, 进货金额 3 × 63.51498)",
         [] {
             test::SessionFixture f;
             inventory::StockTakeRules rules(f.session());
             const QString n = rules.newNumber();
             const qint64 row = test::stockRow(f.db(), {{QStringLiteral("ljdh"), QStringLiteral("A2")}, {QStringLiteral("kcsl"), QStringLiteral("12.357")},
                                                        {QStringLiteral("ckjj"), QStringLiteral("5.14")}, {QStringLiteral("sfrk"), QStringLiteral("1")}});
             // The same stock row is counted three times, with differences of 0.357, 9.357 and
             // 12.357. At 5.14 the full figures add up to 113.44494, so 113.44, where lines
             // rounded first give 1.83 + 48.09 + 63.51 = 113.43. The purchase total is 190.54494,
             // so 190.54 against 3 × 63.51 = 190.53.
             for (const char* counted : {"12", "3", "0"}) rules.pick(n, row, QString::fromLatin1(counted));
             inventory::StockTakeHeader h;
             h.vm_rq = QStringLiteral("2026-12-14");
             rules.save(n, h);
             return f.db().scalarText(QStringLiteral("SELECT vm_yke || '|' || vm_jhdj_hj FROM vm64_kcgl_pdd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}});
         },
         "113.44|190.54"},
        {"盘点: two rows 5 × 1.57 counted 3.965 (盈亏额 1.62495 each)",
         [] {
             test::SessionFixture f;
             inventory::StockTakeRules rules(f.session());
             const QString n = rules.newNumber();
             // Each row is short by 5 − 3.965 = 1.035, worth 1.62495 at 1.57. Twice that is
             // 3.2499, so 3.25. Two lines rounded to 1.62 would give 3.24.
             for (int i = 0; i < 2; ++i)
                 rules.pick(n,
                            test::stockRow(f.db(), {{QStringLiteral("ljdh"), QStringLiteral("B%1").arg(i)}, {QStringLiteral("kcsl"), QStringLiteral("5")},
                                                    {QStringLiteral("ckjj"), QStringLiteral("1.57")}, {QStringLiteral("sfrk"), QStringLiteral("1")}}),
                            QStringLiteral("3.965"));
             inventory::StockTakeHeader h;
             h.vm_rq = QStringLiteral("2026-12-14");
             rules.save(n, h);
             return f.db().scalarText(QStringLiteral("SELECT vm_yke FROM vm64_kcgl_pdd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}});
         },
         "3.25"},
        {"订货单 配件金额: two lines 1.155 at 2.29 (2.64495 each)",
         [] {
             test::SessionFixture f;
             inventory::OrderBillRules rules(f.session());
             const QString n = rules.newNumber();
             for (const char* code : {"C1", "C2"}) {
                 inventory::OrderLineInput in;
                 in.ljdh = QString::fromLatin1(code);
                 in.ljmc = zh("机油");
                 in.kcsl = QStringLiteral("1.155");
                 in.ckjj = QStringLiteral("2.29");
                 rules.addLine(n, inventory::LineDialog::Picked, in);
             }
             inventory::OrderHeader h;
             h.vm_rq = QStringLiteral("2026-12-14");
             rules.hold(n, h);
             // The summary hands out the sum in full, 5.2899, and the saved order holds it as
             // 5.29. Two lines of 2.64 each would have come to 5.28.
             return rules.summary(n).amount.text() + u'|' +
                    f.db().scalarText(QStringLiteral("SELECT vm_pjzje || '|' || vm_pjzje_px FROM vm64_dhgl_danju WHERE vm_dh = :dh"),
                                      {{QStringLiteral(":dh"), n}});
         },
         "5.2899|5.29|5.29"},
        {"入库退货: IM-1 21.117 at 2.35 and IM-3 1.001 at 4.95, posted on account and returned whole (the bill's 尚欠 at posting, "
         "应退金额, the return's 应退 and 尚欠, the refund record, the bill's 尚欠 and 退货金额 after): on account alone, in cash "
         "alone, on account netted against the bill",
         [] {
             const struct {
                 const char* fkfs;
                 stockin::SettleChoice choice;
             } ways[] = {{"挂帐", stockin::SettleChoice::Alone}, {"现金", stockin::SettleChoice::Alone}, {"挂帐", stockin::SettleChoice::Together}};
             QStringList out;
             for (const auto& way : ways) {
                 // A new shop for each way of settling, because the netted return clears what is
                 // owed on the bill and must not affect the other two.
                 test::ReturnShop shop;
                 const QString bill = shop.postBill({test::part(QStringLiteral("IM-1"), zh("机油"), QStringLiteral("21.117"), QStringLiteral("2.35")),
                                                     test::part(QStringLiteral("IM-3"), zh("刹车油"), QStringLiteral("1.001"), QStringLiteral("4.95"))});
                 const Params dh{{QStringLiteral(":dh"), bill}};
                 // Kept before the return is made: the same column is read again at the end, and
                 // after netting it stands at 0.00.
                 const QString owedAtPosting = shop.text(QStringLiteral("SELECT vm_sqje FROM vm64_rkgl_danju WHERE vm_dh = :dh"), dh);
                 stockin::StockInReturnRules rules = shop.rules();
                 const QString n = shop.newReturn();
                 for (const char* code : {"IM-1", "IM-3"}) {
                     const qint64 line = shop.lineOf(bill, QString::fromLatin1(code));
                     const auto offered = rules.proposal(line);
                     rules.addLine(n, line, offered->sl, offered->thdj);
                 }
                 const Money due = rules.totals(n).refund;
                 const bool cash = zh(way.fkfs) == zh("现金");
                 // A cash return states the amount paid, which has to be a whole number of fen:
                 // 54.5799 becomes 54.58, and nothing stays owed. On account no payment is given
                 // and the full 54.58 stays open.
                 stockin::ReturnPosting(shop.f.session()).post(n, test::returnHeader(zh(way.fkfs), cash ? due.rounded(2) : Money()), way.choice);
                 const Params th{{QStringLiteral(":n"), n}};
                 // MAX over no rows still gives one row, holding NULL, which COALESCE turns into
                 // "-". A return without a refund record is thus told apart from one with a record
                 // of zero. When netted, 54.58 − 54.57 leaves the 0.01 of the third group.
                 out << owedAtPosting + u'|' + due.text() + u'|' +
                            shop.text(QStringLiteral("SELECT kv_ytje || '|' || kv_sqje FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :n"), th) + u'|' +
                            shop.text(QStringLiteral("SELECT COALESCE(MAX(kv_ytje || '|' || kv_ssje), '-') FROM vm64_cwgl_yfkjl_th WHERE vm_dh_th = :n"), th) +
                            u'|' + shop.text(QStringLiteral("SELECT vm_sqje || '@' || kv_thje FROM vm64_rkgl_danju WHERE vm_dh = :dh"), dh);
             }
             return out.join(QStringLiteral(" / "));
         },
         // The bill sums its lines' two-decimal amounts (49.62 + 4.95); the return sums the full products
         // (49.62495 + 4.95495), so netting it against the bill leaves the supplier one fen to refund.
         "54.57|54.5799|54.58|54.58|-|54.57@0 / 54.57|54.5799|54.58|0.00|54.58|54.58|54.57@0 / 54.57|54.5799|54.58|0.01|-|0.00@54.58"},
        {"工时提成: 100.23 and 100.11 at 4.5 % (4.51035 + 4.50495): the query's footer and the wage proposal",
         [] {
             test::Workshop w;
             repair::RepairLineRules lines(w.f.session());
             for (const char* amount : {"100.23", "100.11"}) {
                 const qint64 id = lines.saveLabour(w.labour(QStringLiteral("BY01"), zh("保养"), QString::fromLatin1(amount), QString::fromLatin1(amount),
                                                             zh("正常开单"), QStringLiteral("4.5")));
                 // The commission is looked up by the mechanic's name, so the name given here has
                 // to be the same as in the user row and in the wage proposal below.
                 lines.assignMechanic(id, zh("李师傅"));
             }
             repair::RepairOrderRules(w.f.session()).save(w.order, w.header());
             repair::RepairQueryRules queries(w.f.session());
             auto q = queries.listQuery(repair::RepairList::Commission);
             repair::ListFilter in;
             in.to = QDate(2026, 12, 14);
             q->setFilter(repair::RepairQueryRules::filter(repair::RepairList::Commission, in));
             // The fixed parts of the wage are round figures, so the decimals of the total come
             // from the commission alone: 3000 + 200 + 9.0153 = 3209.0153.
             w.db().insertRow(QStringLiteral("vm64_users"), {{QStringLiteral("dlxm"), zh("李师傅")}, {QStringLiteral("kv_yhbs"), QStringLiteral("0")},
                                                             {QStringLiteral("kv_gz"), QStringLiteral("3000")}, {QStringLiteral("kv_jt"), QStringLiteral("200")}});
             const WageProposal wage = FinanceRegisterRules(w.f.session(), RegisterKind::Wages).proposeWage(zh("李师傅"));
             // The footer shows the sum to the fen while the proposal passes it on in full. Shares
             // rounded line by line would add up to 4.51 + 4.50 = 9.01 instead of 9.02.
             return fmt::yuan(q->sum(QStringLiteral("tcgz"))) + u'|' + wage.tcgz + u'|' + wage.sfje;
         },
         "￥9.02|9.0153|3209.0153"},
    };
    for (const Total& t : totals) {
        SCOPED_TRACE(t.what);
        // Computed once and kept, because each call would set up its data anew and the text is
        // needed both for the comparison and for the failure message.
        const QString got = t.total();
        EXPECT_EQ(got, zh(t.expected)) << got.toStdString();
    }
}

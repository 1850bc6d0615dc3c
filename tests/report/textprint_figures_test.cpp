// The figures of every text print ("打印退纸"): a quantity, price or amount wider than its column,
// or exactly as wide, is printed whole with one space before what follows; one that fits keeps
// its column as before. Each print reads its documents from a fresh database through its own reader.
#include "inventory/orderprint.h"
#include "layouts/inventory/orderprints.h"
#include "sales/salesprint.h"
#include "sales/salesreturnprint.h"
#include "shell/settingscache.h"
#include "stats/salesstats.h"
#include "stats/stockstats.h"
#include "stockin/stockinprint.h"
#include "support/fixture.h"
#include "text/money.h"
#include "text/textcolumns.h"
#include "textprint/backfeedtextprint.h"
#include "textprint/salesreturntextprint.h"
#include "textprint/salestextprint.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kv;
using namespace kv::report;

namespace {

QByteArray gbk(const QString& s) {
    QStringEncoder e("GBK");
    return e.encode(s);
}

QList<QByteArray> linesOf(const QByteArray& bytes) {
    QList<QByteArray> out = bytes.split('\n');
    out.removeLast();
    for (QByteArray& l : out) l.chop(1);
    return out;
}

// Three lines printed by every bill: the first with the quantity 100.25 at the price 2.29, the
// second with figures wider than their columns or exactly as wide, the third with figures that
// fit. The figures need not agree with each other: the prints show them as stored.
struct WideLine {
    const char* xh;
    const char* code;
    const char* qty;
    const char* price;
    const char* amount;
    const char* bhsj;
    const char* bhse;
    const char* se;
    const char* hsdj;
};
const WideLine kLines[] = {
    {"1", "W-1", "100.25", "2.29", "229.57", "2.0265", "203.1575", "26.4105", "2.2900"},
    {"2", "W-2", "999999.9999", "1234567.891", "123456789012.5", "1234567.8901", "12345678.0000", "99999.9999", "123456789.1234"},
    {"3", "W-3", "1", "123456.78", "123456.78", "109253.7876", "109253.7876", "14202.9924", "123456.7800"},
};

// The columns of a kind of line table.
struct LineColumns {
    const char* qty;
    const char* price;
    const char* amount;
    const char* bhsj;
    const char* bhse;
    const char* se;
    const char* hsdj;
};
const LineColumns kStockInColumns{"kcsl", "ckjj", "jh_zje", "bhsj_px", "bhse_px", "se_px", "hsdj_px"};  // stock-in and order lines
const LineColumns kReturnColumns{"sl", "thdj", "thdj_hj", "bhsj_px", "bhse_px", "se_px", "hsdj_px"};
const LineColumns kSalesColumns{"sl", "kddj", "kddj_hj", "bhsj_px_kddj", "bhse_px_kddj", "se_px_kddj", "kddj_px_zzs"};

QString L(const char* s) { return QString::fromUtf8(s); }
QString twoDecimals(const char* s) { return Money::parse(L(s)).value().fixed(2); }

// The three lines into `table` under document `number`; `extra` adds columns of that table.
void addLines(Database& db, const char* table, const char* numberColumn, const QString& number, const LineColumns& c,
              const std::function<void(Params&, const WideLine&)>& extra = {}) {
    for (const WideLine& w : kLines) {
        Params p{{L(numberColumn), number},
                 {QStringLiteral("xh"), L(w.xh)},
                 {QStringLiteral("ljdh"), L(w.code)},
                 {QStringLiteral("ljmc"), QStringLiteral("宽数字件")},
                 {QStringLiteral("cx"), QStringLiteral("通用")},
                 {QStringLiteral("cd"), QStringLiteral("国产")},
                 {QStringLiteral("dw"), QStringLiteral("个")},
                 {QStringLiteral("kw"), QStringLiteral("K1")},
                 {L(c.qty), L(w.qty)},
                 {L(c.price), L(w.price)},
                 {L(c.price) + QStringLiteral("_px"), twoDecimals(w.price)},
                 {L(c.amount), L(w.amount)},
                 {L(c.amount) + QStringLiteral("_px"), twoDecimals(w.amount)},
                 {L(c.bhsj), L(w.bhsj)},
                 {L(c.bhse), L(w.bhse)},
                 {L(c.se), L(w.se)},
                 {L(c.hsdj), L(w.hsdj)}};
        if (extra) extra(p, w);
        db.insertRow(L(table), p);
    }
}

// The sales lines' columns the sales statistics print, settled.
void salesStatsColumns(Params& p, const WideLine& w) {
    struct Stats {
        const char* code;
        const char* sxsj_px;
        const char* cbj_px;
        const char* cbj_hj;
        const char* kv_pjlr;
    } const stats[] = {{"W-1", "2.29", "1.5", "150.38", "79.19"},
                       {"W-2", "1234567.89", "1234567.8", "98765432.1", "5"},
                       {"W-3", "123456.78", "100", "100", "123356.78"}};
    for (const Stats& s : stats) {
        if (qstrcmp(s.code, w.code) != 0) continue;
        p[QStringLiteral("kd")] = QStringLiteral("1");
        p[QStringLiteral("sxsj_px")] = L(s.sxsj_px);
        p[QStringLiteral("sxsj_hj")] = L(w.amount);
        p[QStringLiteral("sxsj_hj_px")] = twoDecimals(w.amount);
        p[QStringLiteral("cbj_px")] = L(s.cbj_px);
        p[QStringLiteral("cbj_hj")] = L(s.cbj_hj);
        p[QStringLiteral("cbj_hj_px")] = L(s.cbj_hj);
        p[QStringLiteral("kv_pjlr")] = L(s.kv_pjlr);
    }
}

const QString kStockIn = QStringLiteral("RK20261214-0101");
const QString kStockInVat = QStringLiteral("RK20261214-0102");
const QString kStockReturn = QStringLiteral("RKTH20261215-0101");
const QString kStockReturnVat = QStringLiteral("RKTH20261215-0102");
const QString kSale = QStringLiteral("XS20261214-0101");
const QString kSaleVat = QStringLiteral("XS20261214-0102");
const QString kSaleReturn = QStringLiteral("XSTH20261214-0101");
const QString kSaleReturnVat = QStringLiteral("XSTH20261214-0102");
const QString kOrder = QStringLiteral("DH20261214-0101");
const QString kOrderVat = QStringLiteral("DH20261214-0102");
const QString kPlainInvoice = QStringLiteral("普通发票");
const QString kVatInvoice = QStringLiteral("增值税发票");

// Every kind of document with the three lines, a plain and a VAT one each; the plain stock-in bill
// and sales bill carry a freight of 12345678.90 and owe wide amounts in the statistics.
struct WideFigures {
    test::SessionFixture f;
    SettingsCache settings;

    WideFigures() {
        settings.qyxx.qymc = QStringLiteral("恒通汽配");
        settings.cstwo.kv_tzs = QStringLiteral("0");
        settings.cstwo.kv_zzs = QStringLiteral("0");
        settings.cstwo.kv_ztdx_tz = QStringLiteral("中号字体");
        Database& d = f.db();
        auto header = [&d](const char* table, Params p) {
            p[QStringLiteral("vm_rq")] = QStringLiteral("2026-12-14");
            p[QStringLiteral("wldw")] = QStringLiteral("华东汽配");
            p[QStringLiteral("vm_fkfs")] = QStringLiteral("现金");
            d.insertRow(L(table), p);
        };
        for (const auto& [number, fplx, freight, parts, owed] :
             {std::tuple{kStockIn, kPlainInvoice, "12345678.9", "123456789012.5", "1234567890.123"},
              std::tuple{kStockInVat, kVatInvoice, "0", "1000", "0"}}) {
            header("vm64_rkgl_danju", {{QStringLiteral("vm_dh"), number}, {QStringLiteral("kd"), QStringLiteral("2")},
                                       {QStringLiteral("vm_fplx"), fplx}, {QStringLiteral("vm_yf"), L(freight)},
                                       {QStringLiteral("vm_yhje"), QStringLiteral("5")}, {QStringLiteral("vm_pjzje"), L(parts)},
                                       {QStringLiteral("vm_yfje"), QStringLiteral("1000")}, {QStringLiteral("vm_sqje"), L(owed)}});
            addLines(d, "vm64_rkgl_rkd_kd", "vm_dh", number, kStockInColumns);
        }
        for (const auto& [number, fplx] : {std::pair{kStockReturn, kPlainInvoice}, std::pair{kStockReturnVat, kVatInvoice}}) {
            header("vm64_rkgl_khzl_th", {{QStringLiteral("vm_dh_th"), number}, {QStringLiteral("kd"), QStringLiteral("1")},
                                         {QStringLiteral("vm_dh"), kStockIn}, {QStringLiteral("vm_fplx"), fplx},
                                         {QStringLiteral("kv_ytje"), QStringLiteral("1000")}});
            addLines(d, "vm64_rkgl_rkd_kd_th", "vm_dh_th", number, kReturnColumns);
        }
        for (const auto& [number, fplx, freight, parts, cost, profit] :
             {std::tuple{kSale, kPlainInvoice, "12345678.9", "123456789.5", "1234567.8", "12.5"},
              std::tuple{kSaleVat, kVatInvoice, "0", "0", "0", "0"}}) {
            header("vm64_xsgl_khzl", {{QStringLiteral("vm_dh"), number}, {QStringLiteral("kd"), QStringLiteral("1")},
                                      {QStringLiteral("vm_fplx"), fplx}, {QStringLiteral("kv_ysfy"), L(freight)},
                                      {QStringLiteral("kv_yhje"), QStringLiteral("5")}, {QStringLiteral("kv_kdj"), QStringLiteral("1000")},
                                      {QStringLiteral("kv_pjje"), L(parts)}, {QStringLiteral("kv_cbj"), L(cost)},
                                      {QStringLiteral("kv_pjlr"), L(profit)}, {QStringLiteral("kv_sqje"), QStringLiteral("0")}});
            addLines(d, "vm64_xsgl_xsd_kd", "vm_dh", number, kSalesColumns, salesStatsColumns);
        }
        for (const auto& [number, fplx] : {std::pair{kSaleReturn, kPlainInvoice}, std::pair{kSaleReturnVat, kVatInvoice}}) {
            header("vm64_xsgl_khzl_th", {{QStringLiteral("vm_dh_th"), number}, {QStringLiteral("kd"), QStringLiteral("1")},
                                         {QStringLiteral("vm_dh"), kSale}, {QStringLiteral("vm_fplx"), fplx},
                                         {QStringLiteral("kv_ytje"), QStringLiteral("1000")}});
            addLines(d, "vm64_xsgl_xsd_kd_th", "vm_dh_th", number, kReturnColumns);
        }
        for (const auto& [number, fplx] : {std::pair{kOrder, kPlainInvoice}, std::pair{kOrderVat, kVatInvoice}}) {
            header("vm64_dhgl_danju", {{QStringLiteral("vm_dh"), number}, {QStringLiteral("kd"), QStringLiteral("2")},
                                       {QStringLiteral("vm_fplx"), fplx}, {QStringLiteral("vm_pjzje"), QStringLiteral("1000")}});
            addLines(d, "vm64_dhgl_dhd_kd", "vm_dh", number, kStockInColumns);
        }
    }

    stockin::BillPrintData stockIn(const QString& n) { return stockin::readStockInBillPrint(f.db(), n); }
    stockin::BillPrintData stockReturn(const QString& n) { return stockin::readReturnBillPrint(f.db(), n, QStringLiteral("admin")); }
    sales::SalesPrintData sale(const QString& n) { return sales::readSalesBillPrint(f.db(), n); }
    sales::SalesReturnPrintData saleReturn(const QString& n) { return sales::readSalesReturnPrint(f.db(), n, QStringLiteral("admin")); }
    stockin::BillPrintData order(const QString& n) { return inventory::readOrderPrint(f.db(), n); }

    QByteArray stockBillList() {
        stats::StockStatsRules r(f.session(), stats::StockStatsKind::StockIn);
        const stats::StockBillPrint p = r.billPrint(r.billFilter({}));
        return stats::stockBillListText({}, p.rows, p.partsTotal, settings, QStringLiteral("Korvex软件"));
    }
    QByteArray stockLineList() {
        stats::StockStatsRules r(f.session(), stats::StockStatsKind::StockIn);
        const stats::StockLinePrint p = r.linePrint(r.lineFilter({}));
        return stats::stockLineListText({}, p.rows, p.purchaseTotal, settings, QStringLiteral("Korvex软件"));
    }
    QByteArray salesBillList() {
        stats::SalesStatsRules r(f.session(), stats::SalesStatsKind::Sales);
        return r.billText(r.billFilter({}), QString(), QString(), QString(), settings);
    }
    QByteArray salesLineList() {
        stats::SalesStatsRules r(f.session(), stats::SalesStatsKind::Sales);
        return r.lineText(r.lineFilter({}), QString(), QString(), settings);
    }
};

// What every printed line holding `key` shows from byte `at` on.
struct Printed {
    const char* key;
    const char* from;
};

// The bills' lines from the quantity on (quantity 6 wide, price 10, amount 12, then 货位), ...
const std::vector<Printed> kPlainRows{{"W-1", "100.25 2.29      229.57      K1"},
                                  {"W-2", "999999.9999 1234567.89 123456789012.50 K1"},
                                  {"W-3", "1     123456.78 123456.78   K1"}};
// ... the sales bill's (quantity 5 wide) ...
const std::vector<Printed> kSalesPlainRows{{"W-1", "100.25 2.29      229.57      K1"},
                                       {"W-2", "999999.9999 1234567.89 123456789012.50 K1"},
                                       {"W-3", "1    123456.78 123456.78   K1"}};
// ... and the VAT layouts' (quantity 5, ex-tax price, ex-tax amount and tax 10, price with tax 12).
const std::vector<Printed> kVatRows{{"W-1", "100.25 2.0265    203.1575  26.4105   2.2900      K1"},
                                {"W-2", "999999.9999 1234567.8901 12345678.0000 99999.9999 123456789.1234 K1"},
                                {"W-3", "1    109253.7876 109253.7876 14202.9924 123456.7800 K1"}};

}  // namespace

TEST(TextPrintFigures, AFigureInItsColumnIsNeverCut) {
    const struct {
        const char* figure;
        int width;
        const char* printed;
    } cases[] = {
        {"2.29", 10, "2.29      "},
        {"", 5, "     "},
        {"100.2", 5, "100.2 "},       // exactly as wide: a space still parts it from the next column
        {"100.25", 5, "100.25 "},     // wider: whole, then one space
        {"999999.9999", 6, "999999.9999 "},
        {"1", 0, "1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        EXPECT_EQ(figureColumn(QByteArray(c.figure), c.width), QByteArray(c.printed));
    }
    // Widths count GBK bytes: "￥" takes two.
    EXPECT_EQ(figureColumn(gbk(QStringLiteral("￥5.00")), 12), gbk(QStringLiteral("￥5.00")) + QByteArray(6, ' '));
    EXPECT_EQ(figureColumn(gbk(QStringLiteral("￥12345678.90")), 12), gbk(QStringLiteral("￥12345678.90 ")));
}

// Every text print with the wide figures: each figure whole with a space before the next column,
// the columns before the figures where their layouts put them, and the figures of the freight and
// goods lines likewise.
TEST(TextPrintFigures, EveryTextPrintShowsEachFigureWholeWithASpaceAfterIt) {
    WideFigures w;
    const SettingsCache& s = w.settings;
    const QByteArray stockFreight = gbk(QStringLiteral("运费：￥12345678.90 优惠：￥5.00      小计："));
    const QByteArray goods = gbk(QStringLiteral("【货款：￥12455134.9451 税款："));  // 15 wide: exactly its column
    const struct Case {
        const char* print;
        std::function<QByteArray()> bytes;
        int at;  // where the first figure column begins
        std::vector<Printed> rows;
        QByteArray contains;
    } cases[] = {
        {"stock-in plain", [&] { return backFeedTextPlain(w.stockIn(kStockIn), s); }, 7 + 18 + 22 + 11 + 9 + 6, kPlainRows, stockFreight},
        {"stock-in VAT", [&] { return backFeedTextVat(w.stockIn(kStockInVat), s); }, 7 + 16 + 18 + 8 + 5, kVatRows, goods},
        {"stock-in return plain", [&] { return backFeedTextPlain(w.stockReturn(kStockReturn), s); }, 7 + 18 + 22 + 11 + 9 + 6, kPlainRows, {}},
        {"stock-in return VAT", [&] { return backFeedTextVat(w.stockReturn(kStockReturnVat), s); }, 7 + 16 + 18 + 8 + 5, kVatRows, goods},
        {"sales plain", [&] { return salesTextPlain(w.sale(kSale), s); }, 5 + 18 + 22 + 17 + 8 + 5, kSalesPlainRows,
         gbk(QStringLiteral("运费：￥12345678.90 优惠：￥5.00       小  计："))},
        {"sales VAT", [&] { return salesTextVat(w.sale(kSaleVat), s); }, 5 + 15 + 18 + 12 + 5, kVatRows, goods},
        {"sales reprint plain", [&] { return salesReprintTextPlain(w.sale(kSale), s); }, 7 + 18 + 22 + 11 + 9 + 6, kPlainRows, stockFreight},
        {"sales reprint VAT", [&] { return salesReprintTextVat(w.sale(kSaleVat), s); }, 7 + 16 + 18 + 8 + 5, kVatRows, goods},
        {"sales return plain", [&] { return salesReturnTextPlain(w.saleReturn(kSaleReturn), s); }, 7 + 18 + 22 + 11 + 9 + 6, kPlainRows, {}},
        {"sales return VAT", [&] { return salesReturnTextVat(w.saleReturn(kSaleReturnVat), s); }, 7 + 16 + 18 + 8 + 5, kVatRows, goods},
        {"order plain", [&] { return orderTextPlain(w.order(kOrder), s); }, 7 + 18 + 22 + 12 + 9 + 6, kPlainRows, {}},
        {"order VAT", [&] { return orderTextVat(w.order(kOrderVat), s); }, 7 + 16 + 18 + 9 + 5, kVatRows, goods},
        // The statistics lists: amounts 14 wide (bill list); quantity 6, unit 6, price and amount 13 (line list).
        {"stock-in statistics bills", [&] { return w.stockBillList(); }, 5 + 17 + 11 + 35 + 10,
         {{"RK20261214-0101", "123456789012.50 1234567890.12 "}, {"RK20261214-0102", "1000.00       0.00          "}}, {}},
        {"stock-in statistics lines", [&] { return w.stockLineList(); }, 7 + 18 + 22 + 11 + 9,
         {{"W-1", "100.25 个    2.29         229.57       "},
          {"W-2", "999999.9999 个    1234567.89   123456789012.50 "},
          {"W-3", "1     个    123456.78    123456.78    "}},
         {}},
        // Amounts 10 wide (bill list); quantity 5, prices 10, selling amount 11, cost amount 10, profit last.
        {"sales statistics bills", [&] { return w.salesBillList(); }, 5 + 17 + 11 + 24 + 9,
         {{"XS20261214-0101", "123456789.50 1234567.80 12.50     0.00      "}}, {}},
        {"sales statistics lines", [&] { return w.salesLineList(); }, 5 + 15 + 18 + 14,
         {{"W-1", "100.25 2.29      229.57     1.50      150.38    79.19"},
          {"W-2", "999999.9999 1234567.89 123456789012.50 1234567.80 98765432.10 5.00"},
          {"W-3", "1    123456.78 123456.78  100.00    100.00    123356.78"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.print);
        QByteArray bytes;
        ASSERT_NO_THROW(bytes = c.bytes());
        const QList<QByteArray> lines = linesOf(bytes);
        for (const Printed& r : c.rows) {
            SCOPED_TRACE(r.key);
            int found = 0;
            for (const QByteArray& line : lines) {
                if (!line.contains(r.key)) continue;
                ++found;
                EXPECT_EQ(line.mid(c.at), gbk(L(r.from))) << "[" << line.mid(c.at).toStdString() << "]";
            }
            EXPECT_GT(found, 0);
        }
        if (!c.contains.isEmpty()) {
            EXPECT_TRUE(bytes.contains(c.contains));
        }
    }
}

// The sales bill's text print still cuts a long name to its column, on whole characters only: a
// character that would be split is left out and its byte printed as a space; the figures after
// it stay whole and in their places.
TEST(TextPrintFigures, ANameIsCutOnWholeCharactersWhileTheFiguresStayWhole) {
    WideFigures w;
    const QString name = QStringLiteral("A前刹车片陶瓷加长型号特");  // 23 bytes
    w.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET ljmc = :n WHERE ljdh = 'W-1'"), {{QStringLiteral(":n"), name}});
    const struct {
        const char* print;
        QByteArray bytes;
        int nameAt;
        QByteArray name;  // as cut and padded to its column
        int figuresAt;
        const char* figures;
    } cases[] = {
        {"plain", salesTextPlain(w.sale(kSale), w.settings), 5 + 18, gbk(QStringLiteral("A前刹车片陶瓷加长型号 ")), 75,
         "100.25 2.29      229.57      K1"},
        {"VAT", salesTextVat(w.sale(kSaleVat), w.settings), 5 + 15, gbk(QStringLiteral("A前刹车片陶瓷加长 ")), 55,
         "100.25 2.0265    203.1575  26.4105   2.2900      K1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.print);
        int found = 0;
        for (const QByteArray& line : linesOf(c.bytes)) {
            if (!line.contains("W-1")) continue;
            ++found;
            EXPECT_EQ(line.mid(c.nameAt, c.name.size()), c.name);
            EXPECT_EQ(line.mid(c.figuresAt), QByteArray(c.figures));
        }
        EXPECT_EQ(found, 1);
    }
}

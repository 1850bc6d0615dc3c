/*
 * Reads a stored stock-in bill or stock-in return into a BillPrintData that the prints can use
 * without going back to the database. Both full reads take the same path: the header row, a check
 * of its figures, the supplier's bank by the header's `wldw`, the lines in order, then the tax
 * sums. The order matters, because the invoice type read from the header decides whether the
 * lines' tax split is checked and summed. A missing header or a refused figure leaves by an Error,
 * so a caller gets complete data or none.
 */
#include "stockin/stockinprint.h"

#include "db/amountsql.h"
#include "db/database.h"
#include "db/rowfields.h"
#include "returns/returnrules.h"

#include <span>

namespace kv::stockin {

namespace {

const QString kVatInvoice = QStringLiteral("增值税发票");

using L = BillPrintLine;

// Copies the texts as stored and parses nothing. A caller that needs the figures to be numbers
// runs checkLineFigures on the row first, as readPrintLines does; stockInPrintLineOf does not.
BillPrintLine lineFrom(const Row& r, bool isReturn) {
    BillPrintLine l;
    readTexts(r, l, {{&L::xh, "xh"}, {&L::ljdh, "ljdh"}, {&L::ljmc, "ljmc"}, {&L::cx, "cx"}, {&L::cd, "cd"}, {&L::dw, "dw"},
                     {&L::kw, "kw"}, {&L::bhsj_px, "bhsj_px"}, {&L::bhse_px, "bhse_px"}, {&L::se_px, "se_px"},
                     {&L::hsdj_px, "hsdj_px"}});
    // A return row also holds `ckjj` and `jh_zje`, but there they are the purchase cost that
    // addLine copied over. Reading them for a return would print the cost in place of the refund
    // price and amount.
    if (isReturn)
        readTexts(r, l, {{&L::kcsl, "sl"}, {&L::ckjj, "thdj"}, {&L::ckjj_px, "thdj_px"}, {&L::jh_zje, "thdj_hj"},
                         {&L::jh_zje_px, "thdj_hj_px"}});
    else
        readTexts(r, l, {{&L::kcsl, "kcsl"}, {&L::ckjj, "ckjj"}, {&L::ckjj_px, "ckjj_px"}, {&L::jh_zje, "jh_zje"},
                         {&L::jh_zje_px, "jh_zje_px"}});
    return l;
}

// The header fields every supplier bill prints, from its header row.
using D = BillPrintData;
void readHeaderTexts(const Row& h, BillPrintData& d) {
    readTexts(h, d, {{&D::wldw, "wldw"}, {&D::lxdh, "lxdh"}, {&D::vm_rq, "vm_rq"}, {&D::fkfs, "vm_fkfs"}, {&D::fplx, "vm_fplx"}});
}

const QString kPrint = QStringLiteral("打印");

// The figures of a line the prints show or compute with, checked before anything is printed: a
// text that is no number stops the print, naming the part and the column.
void checkLineFigures(const Row& r, bool isReturn, bool vat) {
    static constexpr amountsql::FigureColumn stockIn[] = {
        {"kcsl", "数量"}, {"ckjj", "进货单价"}, {"ckjj_px", "进货单价"}, {"jh_zje", "进货金额"}, {"jh_zje_px", "进货金额"}};
    amountsql::checkPartFigures(r, isReturn ? std::span(returns::kPrintedLineFigures) : std::span(stockIn), kPrint);
    // The stock-in lines hold the same tax split as the return lines.
    if (vat) amountsql::checkPartFigures(r, returns::kPrintedTaxSplit, kPrint);
}

std::vector<BillPrintLine> readPrintLines(Database& db, const QString& table, const QString& numberColumn, const QString& number,
                                          bool isReturn, bool vat) {
    std::vector<BillPrintLine> out;
    // Only the number can be bound; table and column names cannot, so they are put in as text from
    // the two fixed callers below. The cast makes line "10" follow line "9", and `id` settles
    // equal line numbers.
    for (const Row& r : db.select(QStringLiteral("SELECT * FROM %1 WHERE %2 = :dh ORDER BY CAST(xh AS NUMERIC), id").arg(table, numberColumn),
                                  {{QStringLiteral(":dh"), number}})) {
        // The check comes before the copy: one refused row throws, and the lines collected so far
        // go with it.
        checkLineFigures(r, isReturn, vat);
        out.push_back(lineFrom(r, isReturn));
    }
    return out;
}

// The header's figures a print shows or computes with, named by the bill's number (`key`).
void checkHeaderFigures(const Row& h, const QString& key, const QString& number, std::initializer_list<std::pair<const char*, const char*>> figures) {
    // The parsed value is dropped on purpose; the call is made for the Error it throws.
    for (const auto& [column, caption] : figures)
        amountsql::figure(h.text(QString::fromLatin1(column)), key, number, QString::fromUtf8(caption), kPrint);
}

}  // namespace

bool BillPrintData::isVat() const { return fplx.trimmed() == kVatInvoice; }  // a type stored with blanks around it too

BillPrintLine stockInPrintLineOf(const Row& line) { return lineFrom(line, false); }

BillPrintData readBillPrintHeader(const Row& header) {
    BillPrintData d;
    readHeaderTexts(header, d);
    // These columns are read here and not in readHeaderTexts because a return names them
    // differently or goes without: its number is in `vm_dh_th` and its memo in `vm_zy`.
    readTexts(header, d, {{&D::vm_dh, "vm_dh"}, {&D::fph, "vm_fph"}, {&D::zy, "zy"}, {&D::vm_ywy, "vm_ywy"}, {&D::vm_pjzje, "vm_pjzje"}});
    return d;
}

std::vector<BillPrintLine> readStockInPrintLines(Database& db, const QString& number, bool vat) {
    return readPrintLines(db, QStringLiteral("vm64_rkgl_rkd_kd"), QStringLiteral("vm_dh"), number, false, vat);
}

std::vector<BillPrintLine> readReturnPrintLines(Database& db, const QString& number, bool vat) {
    return readPrintLines(db, QStringLiteral("vm64_rkgl_rkd_kd_th"), QStringLiteral("vm_dh_th"), number, true, vat);
}

SupplierBank readSupplierBank(Database& db, const QString& wldw) {
    SupplierBank b;
    const auto row = db.selectOne(QStringLiteral("SELECT sh, khzh, khyh FROM kv_khgl_gysda WHERE khmc = :mc "
                                                 "ORDER BY id LIMIT 1"),
                                  {{QStringLiteral(":mc"), wldw}});
    if (row) {
        b.sh = row->text(QStringLiteral("sh"));
        b.khzh = row->text(QStringLiteral("khzh"));
        b.khyh = row->text(QStringLiteral("khyh"));
    }
    return b;
}

void sumTaxTotals(BillPrintData& data) {
    // Starting from zero lets the sums be taken again on the same data without doubling. Two VAT
    // lines with `se_px` "13.0000" and "6.5000" give se_hj 19.5.
    data.bhse_hj = Money();
    data.se_hj = Money();
    if (!data.isVat()) return;
    for (const BillPrintLine& l : data.lines) {
        data.bhse_hj += amountsql::partFigure(l.bhse_px, l.ljdh, l.ljmc, QStringLiteral("不含税额"), kPrint);
        data.se_hj += amountsql::partFigure(l.se_px, l.ljdh, l.ljmc, QStringLiteral("税额"), kPrint);
    }
}

BillPrintData readStockInBillPrint(Database& db, const QString& number) {
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                {{QStringLiteral(":dh"), number}});
    if (!h) throw Error(QStringLiteral("单据【%1】不存在！").arg(number));
    BillPrintData d = readBillPrintHeader(*h);
    readTexts(*h, d, {{&D::vm_yf, "vm_yf"}, {&D::vm_yhje, "vm_yhje"}, {&D::vm_yfje, "vm_yfje"}});
    checkHeaderFigures(*h, QStringLiteral("单据编号"), d.vm_dh,
                       {{"vm_pjzje", "配件金额"}, {"vm_yf", "运输费用"}, {"vm_yhje", "优惠金额"}, {"vm_yfje", "应付金额"}});
    d.bank = readSupplierBank(db, d.wldw);
    d.lines = readStockInPrintLines(db, number, d.isVat());
    sumTaxTotals(d);
    return d;
}

BillPrintData readReturnBillPrint(Database& db, const QString& number, const QString& currentUser) {
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :dh ORDER BY id LIMIT 1"),
                                {{QStringLiteral(":dh"), number}});
    if (!h) throw Error(QStringLiteral("单据【%1】不存在！").arg(number));
    BillPrintData d;
    // The default kind is StockIn, so a return has to set its own.
    d.kind = BillPrintData::Kind::Return;
    readHeaderTexts(*h, d);
    readTexts(*h, d, {{&D::vm_dh, "vm_dh_th"}, {&D::zy, "vm_zy"}, {&D::vm_yfje, "kv_ytje"}});
    d.vm_ywy = currentUser;
    // Freight, discount and parts amount belong to stock-in bills only. A return gets "0" and not
    // an empty text, and being constants they need no check below.
    d.vm_pjzje = QStringLiteral("0");
    d.vm_yf = QStringLiteral("0");
    d.vm_yhje = QStringLiteral("0");
    checkHeaderFigures(*h, QStringLiteral("退货单号"), d.vm_dh, {{"kv_ytje", "应退金额"}});
    d.bank = readSupplierBank(db, d.wldw);
    d.lines = readReturnPrintLines(db, number, d.isVat());
    sumTaxTotals(d);
    return d;
}

}  // namespace kv::stockin

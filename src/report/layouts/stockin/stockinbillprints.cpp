/*
 * Lays out stock-in bills, transfer-in bills and stock-in returns as Documents. layoutStockInBill
 * chooses among four layouts by the bill's kind and isVat(); each builds a form, its labels and
 * its rows and leaves the stacking of the bands to form.build. The header's money fields arrive as
 * text and are parsed while the labels are made, so a bad figure throws before the layout begins.
 * Return labels are the stock-in labels with some fields replaced.
 */
#include "layouts/stockin/stockinbillprints.h"

#include "db/amountsql.h"
#include "layouts/billprinttemplate.h"
#include "text/amountinwords.h"
#include "text/money.h"

namespace kv::report {

namespace {

using stockin::BillPrintData;
using stockin::BillPrintLine;
using T = BillPrintTemplate;

// A figure of the bill's header: an empty text reads 0; one that is no number stops the print,
// named by the bill's number (nothing is laid out).
Money headerFigure(const BillPrintData& bill, const QString& text, const char* caption) {
    // The kind decides which caption the error message gives to the bill's number.
    const bool isReturn = bill.kind == BillPrintData::Kind::Return;
    return amountsql::figure(text, isReturn ? QStringLiteral("退货单号") : QStringLiteral("单据编号"), bill.vm_dh, QString::fromUtf8(caption),
                             QStringLiteral("打印"));
}

QString yuan(Money m, int decimals) { return QStringLiteral("￥") + m.fixed(decimals); }

// The labels the stock-in bill window writes before the preview.
T::Labels stockInLabels(const BillPrintData& bill, bool vat) {
    const int decimals = vat ? 4 : 2;
    T::Labels l;
    // A transfer-in bill is known by the prefix RDB of its number; for a return the title chosen
    // here is replaced later by returnLabels.
    l.setDocument(bill.vm_dh.startsWith(QLatin1String("RDB")) ? QStringLiteral("入 库 调 拨 单") : QStringLiteral("入 库 单"),
                  QStringLiteral("供货单位："), bill.vm_dh, bill, bill.vm_ywy);
    l.invoiceNo = bill.fph;
    const bool isReturn = bill.kind == BillPrintData::Kind::Return;
    // Both figures are parsed for returns too, so text that is no number stops a return's print
    // although its form shows neither.
    const Money freight = headerFigure(bill, bill.vm_yf, "运输费用");
    const Money discount = headerFigure(bill, bill.vm_yhje, "优惠金额");
    // The row appears when either figure is not zero. The parsed amounts are compared, so a field
    // holding 0.00 counts as zero just like an empty one.
    l.freightRow = !(freight.isZero() && discount.isZero());
    l.discount = yuan(discount, decimals);
    l.freight = yuan(freight, decimals);
    // The payable is parsed last; its caption in an error message follows the kind, refund or
    // payment.
    l.setTotals(vat, bill.bhse_hj, bill.se_hj, bill.bank, headerFigure(bill, bill.vm_yfje, isReturn ? "应退金额" : "应付金额"));
    return l;
}

// The labels the return window writes: no freight row, the return reason as memo, no invoice number.
T::Labels returnLabels(const BillPrintData& bill, bool vat) {
    // Starts from the stock-in labels so that party, date, handler and totals are filled in one
    // place. The overrides have to come after that call, which sets the same fields.
    T::Labels l = stockInLabels(bill, vat);
    l.title = QStringLiteral("入 库 退 货 单");
    l.partyCaption = QStringLiteral("退货单位：");
    l.freightRow = false;
    l.discount.clear();
    l.freight.clear();
    l.invoiceNo.clear();
    return l;
}

}  // namespace

// Ten cells matched by position to T::plainColumns(). Returns use the same rows, so a changed cell
// shows on both forms.
std::vector<QStringList> stockInPlainRows(const BillPrintData& bill) {
    return rowsOf(bill.lines, [](const BillPrintLine& l) -> QStringList {
        return {l.xh, l.ljdh, l.ljmc, l.cx, l.cd, l.kcsl, l.dw, l.ckjj_px, l.jh_zje_px, l.kw};
    });
}

// Eleven cells for T::vatColumns(), without cd and with the price split into net price, net
// amount, tax and price with tax.
std::vector<QStringList> stockInVatRows(const BillPrintData& bill) {
    return rowsOf(bill.lines, [](const BillPrintLine& l) -> QStringList {
        return {l.xh, l.ljdh, l.ljmc, l.cx, l.kcsl, l.dw, l.bhsj_px, l.bhse_px, l.se_px, l.hsdj_px, l.kw};
    });
}

Document layoutRkdPrint(const BillPrintData& bill, const SettingsCache& settings,
                        const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Plain, T::plainColumns(), settings, pictures);
    return form.build(QStringLiteral("入库单"), stockInLabels(bill, false), stockInPlainRows(bill));
}

Document layoutRkdPrintZzs(const BillPrintData& bill, const SettingsCache& settings,
                           const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Vat, T::vatColumns(), settings, pictures);
    return form.build(QStringLiteral("入库单"), stockInLabels(bill, true), stockInVatRows(bill));
}

Document layoutRkthPrint(const BillPrintData& bill, const SettingsCache& settings,
                         const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Plain, T::plainColumns(), settings, pictures);
    // Returns pass the last argument themselves, 64.0 here and 70.0 on the VAT form, while the
    // stock-in layouts leave it at its default.
    return form.build(QStringLiteral("入库退货单"), returnLabels(bill, false), stockInPlainRows(bill), 64.0);
}

Document layoutRkthPrintZzs(const BillPrintData& bill, const SettingsCache& settings,
                            const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Vat, T::vatColumns(), settings, pictures);
    return form.build(QStringLiteral("入库退货单"), returnLabels(bill, true), stockInVatRows(bill), 70.0);
}

Document layoutStockInBill(const BillPrintData& bill, const SettingsCache& settings,
                           const std::vector<PrintPicture>& pictures) {
    const bool vat = bill.isVat();
    // Kind is tested first, then the form: a return with isVat() true goes to layoutRkthPrintZzs.
    if (bill.kind == BillPrintData::Kind::Return)
        return vat ? layoutRkthPrintZzs(bill, settings, pictures) : layoutRkthPrint(bill, settings, pictures);
    return vat ? layoutRkdPrintZzs(bill, settings, pictures) : layoutRkdPrint(bill, settings, pictures);
}

Document stockInBillDocument(Database& db, const SettingsCache& settings, const QString& number) {
    const BillPrintData bill = stockin::readStockInBillPrint(db, number);
    return layoutStockInBill(bill, settings, billPictures(db, settings));
}

Document stockInReturnDocument(Database& db, const SettingsCache& settings, const QString& number,
                               const QString& currentUser) {
    // The two entry points differ just in the reader; from here bill.kind steers the choice of
    // layout.
    const BillPrintData bill = stockin::readReturnBillPrint(db, number, currentUser);
    return layoutStockInBill(bill, settings, billPictures(db, settings));
}

}  // namespace kv::report

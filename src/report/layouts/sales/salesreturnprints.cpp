/*
 * Lays out a sales return as a Document, plain or VAT by ret.isVat(). The way is that of the sales
 * bill: a row function fills the cells for the chosen column set, returnLabels supplies the texts,
 * and build stacks the bands. The document block comes from salesHeaderBand, so a change there
 * moves this form as well.
 */
#include "layouts/sales/salesreturnprints.h"

#include "engine/band.h"
#include "layouts/billprinttemplate.h"
#include "layouts/sales/salesbillprints.h"
#include "text/amountinwords.h"
#include "text/money.h"

namespace kv::report {

namespace {

using sales::SalesReturnPrintData;
using sales::SalesReturnPrintLine;
using T = BillPrintTemplate;

// Same ten positions as the plain sales row, with the return price and amount in the price cells.
std::vector<QStringList> plainRows(const SalesReturnPrintData& ret) {
    return rowsOf(ret.lines, [](const SalesReturnPrintLine& l) -> QStringList {
        return {l.xh, l.ljdh, l.ljmc, l.cx, l.cd, l.sl, l.dw, l.thdj_px, l.thdj_hj_px, l.kw};
    });
}

// Eleven cells in the order of T::vatColumns(); a cell added or moved here needs the same change
// in the columns.
std::vector<QStringList> vatRows(const SalesReturnPrintData& ret) {
    return rowsOf(ret.lines, [](const SalesReturnPrintLine& l) -> QStringList {
        return {l.xh, l.ljdh, l.ljmc, l.cx, l.sl, l.dw, l.bhsj_px, l.bhse_px, l.se_px, l.hsdj_px, l.kw};
    });
}

T::Labels returnLabels(const SalesReturnPrintData& ret, bool vat) {
    T::Labels l;
    // ret.handler is printed where the sales bill shows its vm_ywy. The invoice number, discount
    // and freight stay at the defaults of Labels.
    l.setDocument(QStringLiteral("销 售 退 货 单"), QStringLiteral("退货单位："), ret.vm_dh_th, ret, ret.handler);
    l.freightRow = false;  // no discount and freight on a return
    l.setTotals(vat, ret.goods, ret.tax, ret.bank, ret.refund);
    return l;
}

Document build(const T& form, const SalesReturnPrintData& ret, bool vat, const std::vector<QStringList>& rows) {
    const T::Labels labels = returnLabels(ret, vat);
    Report report;
    report.setReportHeader(form.titleBand());
    report.setPageHeader(salesHeaderBand(form, labels));
    for (const QStringList& r : rows) report.addDetail(form.detailBand(r));
    // The second argument differs by form and is the same pair that the stock-in returns pass; the
    // sales bill leaves it at the default.
    report.setSummary(form.summaryBand(labels, vat ? 70.0 : 64.0));
    Document doc = report.layout(QStringLiteral("销售退货单"));
    for (const QString& w : form.warnings()) doc.addWarning(w);
    return doc;
}

}  // namespace

Document layoutXsthPrint(const SalesReturnPrintData& ret, const SettingsCache& settings, const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Plain, T::plainColumns(), settings, pictures);
    return build(form, ret, false, plainRows(ret));
}

Document layoutXsthPrintZzs(const SalesReturnPrintData& ret, const SettingsCache& settings, const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Vat, T::vatColumns(), settings, pictures);
    return build(form, ret, true, vatRows(ret));
}

Document layoutSalesReturn(const SalesReturnPrintData& ret, const SettingsCache& settings, const std::vector<PrintPicture>& pictures) {
    return ret.isVat() ? layoutXsthPrintZzs(ret, settings, pictures) : layoutXsthPrint(ret, settings, pictures);
}

Document salesReturnDocument(Database& db, const SettingsCache& settings, const QString& number, const QString& currentUser) {
    // currentUser goes to the reader, not to the layout, so the layout functions need nothing
    // beyond the data.
    const SalesReturnPrintData ret = sales::readSalesReturnPrint(db, number, currentUser);
    return layoutSalesReturn(ret, settings, billPictures(db, settings));
}

}  // namespace kv::report

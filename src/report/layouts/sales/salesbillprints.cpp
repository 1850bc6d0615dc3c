/*
 * Turns the print data of one sales bill into a laid-out Document, in a plain or a VAT form.
 * layoutSalesBill picks the form by bill.isVat(). Each form joins a template variant and its
 * column set to the row function that fills the cells, and build then stacks title, page header,
 * detail rows and summary. Column set, row function and vat flag belong together and have to
 * change together. salesHeaderBand works from the form and the labels alone, so other bills can
 * use it too.
 */
#include "layouts/sales/salesbillprints.h"

#include "engine/printfont.h"
#include "layouts/billprinttemplate.h"
#include "text/amountinwords.h"
#include "text/money.h"

namespace kv::report {

namespace {

using sales::SalesKind;
using sales::SalesPrintData;
using sales::SalesPrintLine;
using T = BillPrintTemplate;

// Cells are tied to the columns by position alone, so the order here has to follow
// T::plainColumns(): ten cells a line.
std::vector<QStringList> plainRows(const SalesPrintData& bill) {
    return rowsOf(bill.lines, [](const SalesPrintLine& l) -> QStringList {
        return {l.xh, l.ljdh, l.ljmc, l.cx, l.cd, l.sl, l.dw, l.kddj_px, l.kddj_hj_px, l.kw};
    });
}

// Eleven cells for T::vatColumns(): cd is dropped, and the two price cells of the plain row give
// way to four.
std::vector<QStringList> vatRows(const SalesPrintData& bill) {
    return rowsOf(bill.lines, [](const SalesPrintLine& l) -> QStringList {
        return {l.xh, l.ljdh, l.ljmc, l.cx, l.sl, l.dw, l.bhsj_px_kddj, l.bhse_px_kddj, l.se_px_kddj, l.kddj_px_zzs, l.kw};
    });
}

QString yuan(Money m, int decimals) { return QStringLiteral("￥") + m.fixed(decimals); }

T::Labels salesLabels(const SalesPrintData& bill, bool vat) {
    // Discount and freight are printed with four decimals on the VAT form and two on the plain
    // one: 12.5 reads ￥12.5000 or ￥12.50.
    const int decimals = vat ? 4 : 2;
    const SalesKind kind = bill.kind();
    T::Labels l;
    // A kind that is neither quotation nor transfer gets the sales title. A transfer has its own
    // title but keeps the caption 购货单位：.
    l.setDocument(kind == SalesKind::Quotation  ? QStringLiteral("报 价 单")
                  : kind == SalesKind::Transfer ? QStringLiteral("调 拨 单")
                                                : QStringLiteral("销 售 单"),
                  kind == SalesKind::Quotation ? QStringLiteral("询价单位：") : QStringLiteral("购货单位："), bill.vm_dh, bill, bill.vm_ywy);
    l.invoiceNo = bill.fph;
    l.freightRow = bill.hasFreightRow();
    l.discount = yuan(bill.discount, decimals);
    l.freight = yuan(bill.freight, decimals);
    l.setTotals(vat, bill.billedExTax, bill.billedTax, bill.bank, bill.total());
    return l;
}

}  // namespace

// The document block of the sales forms (three groups a row) and the column titles.
Band salesHeaderBand(const T& form, const T::Labels& l) {
    const bool vat = form.variant() == T::Variant::Vat;
    TextStyle base;
    base.family = defaultPrintFamily();
    base.pointSize = 10;
    // The header has to end above the title rule at h - 22. VAT: three lines from 33 at pitch 18
    // end at 87, the rule is at 88. Plain: two lines from 34 at pitch 20 end at 72, the rule is at
    // 78.
    const double h = vat ? 110 : 100;
    Band b(h);
    b.addText(QRectF(0, 0, T::kBandWidth, 32), l.title, form.titleStyle(), Qt::AlignCenter);

    // The caption's width is estimated by its character count, not measured: 单号： has 3 characters,
    // 3 * 13.5 + 2 = 42.5, so in the third group its value starts at 542.5.
    auto captionWidth = [](const QString& caption) { return caption.size() * 13.5 + 2; };
    auto pair = [&](double x, double y, const QString& caption, const QString& value, double valueRight) {
        const double w = captionWidth(caption);
        b.addText(QRectF(x, y, w, 18), caption, base);
        b.addText(QRectF(x + w, y, valueRight - x - w, 18), value, base);
    };
    const double x1 = 0, x2 = 250, x3 = 500;
    const double pitch = vat ? 18 : 20;
    double y = vat ? 33 : 34;
    pair(x1, y, l.partyCaption, l.party, x2 - 4);
    pair(x2, y, vat ? QStringLiteral("电话：") : QStringLiteral("联系电话："), l.phone, x3 - 4);
    pair(x3, y, QStringLiteral("单号："), l.number, T::kBandWidth);
    y += pitch;
    pair(x1, y, QStringLiteral("付款方式："), l.payment, x2 - 4);
    if (vat) pair(x2, y, QStringLiteral("税号："), l.taxNo, x3 - 4);
    else pair(x2, y, QStringLiteral("发票类型："), l.invoiceType, x3 - 4);
    pair(x3, y, QStringLiteral("日期："), l.date, T::kBandWidth);
    if (vat) {
        y += pitch;
        pair(x1, y, QStringLiteral("开户银行："), l.bank, x2 - 4);
        pair(x2, y, QStringLiteral("帐号："), l.account, x3 - 4);
        pair(x3, y, QStringLiteral("发票类型："), l.invoiceType, T::kBandWidth);
    }

    // Column titles between two rules, a rule between neighbouring columns; a column switched
    // off leaves its place empty.
    const auto& cols = form.columns();
    // Left edge of a column, summed over the columns before it, hidden ones included. With
    // cols.size() it gives the right edge of the table.
    auto left = [&](std::size_t index) {
        double x = 0;
        for (std::size_t i = 0; i < index; ++i) x += cols[i].width;
        return x;
    };
    const double top = h - 22;
    const double right = left(cols.size());
    b.addHLine(top, 0, right);
    b.addVLine(0, top, h);
    // A shown column draws its own left rule. Column 0 does not, since the table's left border is
    // already there, and the right border follows after the loop.
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (!form.columnShown(i)) continue;
        const double x = left(i);
        if (i > 0) b.addVLine(x, top, h);
        b.addText(QRectF(x + 3, top, cols[i].width - 6, 22), cols[i].title, base, Qt::AlignCenter);
    }
    b.addVLine(right, top, h);
    b.addHLine(h, 0, right);
    return b;
}

namespace {

// vat has to agree with form.variant(): the labels go by the flag, the header band by the variant.
Document build(const T& form, const SalesPrintData& bill, bool vat, const std::vector<QStringList>& rows) {
    const T::Labels labels = salesLabels(bill, vat);
    Report report;
    report.setReportHeader(form.titleBand());
    report.setPageHeader(salesHeaderBand(form, labels));
    for (const QStringList& r : rows) report.addDetail(form.detailBand(r));
    report.setSummary(form.summaryBand(labels));
    Document doc = report.layout(QStringLiteral("销售单"));
    // The form's own warnings are not part of the layout result, so they are copied to the
    // document for the caller to see.
    for (const QString& w : form.warnings()) doc.addWarning(w);
    return doc;
}

}  // namespace

Document layoutXsdPrint(const SalesPrintData& bill, const SettingsCache& settings, const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Plain, T::plainColumns(), settings, pictures);
    return build(form, bill, false, plainRows(bill));
}

Document layoutXsdPrintZzs(const SalesPrintData& bill, const SettingsCache& settings, const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Vat, T::vatColumns(), settings, pictures);
    return build(form, bill, true, vatRows(bill));
}

Document layoutSalesBill(const SalesPrintData& bill, const SettingsCache& settings, const std::vector<PrintPicture>& pictures) {
    return bill.isVat() ? layoutXsdPrintZzs(bill, settings, pictures) : layoutXsdPrint(bill, settings, pictures);
}

Document salesBillDocument(Database& db, const SettingsCache& settings, const QString& number) {
    // The bill is read before the pictures, so a number that does not exist fails before pictures
    // are loaded.
    const SalesPrintData bill = sales::readSalesBillPrint(db, number);
    return layoutSalesBill(bill, settings, billPictures(db, settings));
}

}  // namespace kv::report

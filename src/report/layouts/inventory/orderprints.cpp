/*
 * Lays out an order as a paged document or as printer text. The paged path goes from orderDocument
 * through one of the two layout functions, which hand BillPrintTemplate the labels, and rows built
 * by the stock-in layout. The text path goes from printOrderText through orderTextPlain or
 * orderTextVat, which build the whole byte string before it is sent. On both paths isVat() chooses
 * the form, and the order amount is parsed by partsAmount, so an invalid amount ends either print
 * with an error before any result is returned.
 */
#include "layouts/inventory/orderprints.h"

#include "db/amountsql.h"
#include "db/error.h"
#include "layouts/billprinttemplate.h"
#include "layouts/stockin/stockinbillprints.h"
#include "text/amountinwords.h"
#include "text/money.h"
#include "textprint/backfeedtextprint.h"
#include "textprint/textbytes.h"

namespace kv::report {

namespace {

using stockin::BillPrintData;
using stockin::BillPrintLine;
using T = BillPrintTemplate;
using namespace textprint;

// Names the paged document and is handed to the text opening; the heading set in labels() is a
// separate, spaced form.
const QString kCaption = QStringLiteral("订货单");

// The order's parts amount, printed in figures and in words: one that is no number stops the print,
// naming the order, never printed as 0.
Money partsAmount(const BillPrintData& o) {
    return amountsql::figure(o.vm_pjzje, QStringLiteral("单据编号"), o.vm_dh, QStringLiteral("配件金额"), QStringLiteral("打印"));
}

// A line's figure printed "0.00": one that is no number stops the print, naming the part.
Money lineFigure(const BillPrintLine& l, const QString& text, const QString& caption) {
    // A part whose code is blank or only spaces is named by its part name instead, so the error
    // still points at a line the user can find.
    return amountsql::figure(text, l.ljdh.trimmed().isEmpty() ? QStringLiteral("零件名称") : QStringLiteral("零件编码"),
                             l.ljdh.trimmed().isEmpty() ? l.ljmc : l.ljdh, caption, QStringLiteral("打印"));
}

// Parses the amount before filling anything, so a bad figure throws here and no half-filled labels
// reach the template. The VAT sums are passed for the plain form too; `vat` tells setTotals which
// form is wanted.
T::Labels labels(const BillPrintData& o, bool vat) {
    const Money amount = partsAmount(o);
    T::Labels l;
    l.setDocument(QStringLiteral("订 货 单"), QStringLiteral("供货单位："), o.vm_dh, o, o.vm_ywy);
    l.invoiceNo = o.fph;
    l.freightRow = false;  // an order has neither discount nor freight
    l.setTotals(vat, o.bhse_hj, o.se_hj, o.bank, amount);
    return l;
}

// --- text prints ---

QByteArray footerNote(const SettingsCache& s, int width) {
    // `width` is the column where the credit starts, and it counts the asterisks as well as the
    // note. The callers pass the column of the third caption in the two lines above, so the credit
    // lines up with it.
    return padded(QStringLiteral("*** ") + s.qyxx.zjxx + QStringLiteral(" ***"), width) + gbk(brandCredit());
}

// Shared by both text forms. Its captions take 10 GBK bytes, so with fields of 35 and 25 the third
// caption starts at column 10 + 35 + 10 + 25 = 80. The lines below it repeat these widths to stay
// aligned.
QByteArray partyLine(const BillPrintData& o) {
    return gbk(QStringLiteral("供货单位：")) + padded(o.wldw, 35) + gbk(QStringLiteral("联系电话：")) + padded(o.lxdh, 25) +
           gbk(QStringLiteral("订货日期：")) + gbk(o.vm_rq);
}

// Run i follows caption i, and a caption without a run ends the line. A caption's GBK bytes plus
// its run must equal the width of the field printed below it: 零件编码 takes 8 bytes, and a run of 10
// makes the 18 used for ljdh in the plain form.
QByteArray columnLine(const QStringList& captions, const QList<int>& runs) {
    QByteArray out;
    for (int i = 0; i < captions.size(); ++i) {
        out += gbk(captions[i]);
        if (i < runs.size()) out += dashes(runs[i]);
    }
    return out;
}

}  // namespace

// The rows come from the stock-in layout, so a change to stockInPlainRows shows in this print as
// well.
Document layoutOrderPrint(const BillPrintData& order, const SettingsCache& settings, const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Plain, T::plainColumns(), settings, pictures);
    return form.build(kCaption, labels(order, false), stockInPlainRows(order), 64.0);
}

Document layoutOrderPrintZzs(const BillPrintData& order, const SettingsCache& settings, const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Vat, T::vatColumns(), settings, pictures);
    return form.build(kCaption, labels(order, true), stockInVatRows(order), 70.0);
}

// The pictures are fetched here, before the form is chosen, which keeps the two layout functions
// free of database access.
Document orderDocument(Database& db, const BillPrintData& order, const SettingsCache& settings) {
    const std::vector<PrintPicture> pictures = billPictures(db, settings);
    return order.isVat() ? layoutOrderPrintZzs(order, settings, pictures) : layoutOrderPrint(order, settings, pictures);
}

QByteArray orderTextPlain(const BillPrintData& o, const SettingsCache& s) {
    TextOut out;
    writeOpening(out, s, true, kCaption, kPrinterFaultPrefix);
    out.line(partyLine(o));
    out.line(gbk(QStringLiteral("付款方式：")) + padded(o.fkfs, 35) + gbk(QStringLiteral("发票类型：")) + padded(o.fplx, 25) +
            gbk(QStringLiteral("单据编号：")) + gbk(o.vm_dh));
    out.line(rule());
    out.line(columnLine({QStringLiteral("序号"), QStringLiteral("零件编码"), QStringLiteral("零件名称"), QStringLiteral("车型"),
                        QStringLiteral("产地"), QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("单价"),
                        QStringLiteral("金额"), QStringLiteral("货位")},
                       {3, 10, 14, 8, 5, 2, 2, 6, 8}));
    int n = 0;
    for (const BillPrintLine& l : o.lines) {
        // These widths pair with the runs in the heading above; change both together. Price and
        // amount are parsed and printed with two decimals, so a bad one throws, while the quantity
        // goes out as the text it was given.
        out.line(figureColumn(QString::number(++n), 7) + padded(l.ljdh, 18) + padded(l.ljmc, 22) + padded(l.cx, 12) +
                padded(l.cd, 9) + padded(l.dw, 6) + figureColumn(l.kcsl, 6) +
                figureColumn(lineFigure(l, l.ckjj, QStringLiteral("进货单价")).fixed(2), 10) +
                figureColumn(lineFigure(l, l.jh_zje, QStringLiteral("进货金额")).fixed(2), 12) + gbk(l.kw));
    }
    out.line(rule());
    // Words and figures come from this one value, so they cannot disagree about the amount.
    const Money amount = partsAmount(o);
    out.line(gbk(QStringLiteral("金额大写：")) + padded(amountInWords(amount), 72) + gbk(QStringLiteral("合计：")) +
            gbk(QStringLiteral("￥") + amount.fixed(2)));
    out.line(rule());
    out.line(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(QStringLiteral("电    话：")) + padded(s.qyxx.dh, 32) +
            gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    // The 32 blanks leave room for the signature and match the phone field above. The third
    // caption therefore starts at 6 + 35 + 10 + 32 = 83, the width given to footerNote.
    out.line(gbk(QStringLiteral("摘要：")) + padded(o.zy, 35) + gbk(QStringLiteral("客户签字：")) + QByteArray(32, ' ') +
            gbk(QStringLiteral("业务员：")) + gbk(o.vm_ywy));
    out.line(footerNote(s, 83));
    writeClosing(out, s, kPrinterFaultPrefix);
    return out.bytes();
}

QByteArray orderTextVat(const BillPrintData& o, const SettingsCache& s) {
    TextOut out;
    writeOpening(out, s, false, kCaption, kPrinterFaultPrefix);
    out.line(partyLine(o));
    out.line(gbk(QStringLiteral("税    号：")) + padded(o.bank.sh, 35) + gbk(QStringLiteral("银行帐号：")) + padded(o.bank.khzh, 25) +
            gbk(QStringLiteral("发票类型：")) + gbk(o.fplx));
    out.line(gbk(QStringLiteral("付款方式：")) + padded(o.fkfs, 35) + gbk(QStringLiteral("开户银行：")) + padded(o.bank.khyh, 25) +
            gbk(QStringLiteral("单据编号：")) + gbk(o.vm_dh));
    out.line(rule());
    // Eleven captions with ten runs, narrower than in the plain form: 不含税价 takes 8 bytes, plus 2
    // gives the 10 of its field.
    out.line(columnLine({QStringLiteral("序号"), QStringLiteral("零件编码"), QStringLiteral("零件名称"), QStringLiteral("车型"),
                        QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("不含税价"), QStringLiteral("不含税额"),
                        QStringLiteral("税额"), QStringLiteral("含税单价"), QStringLiteral("货位")},
                       {3, 8, 10, 5, 1, 1, 2, 2, 6, 4}));
    int n = 0;
    for (const BillPrintLine& l : o.lines) {
        // Unlike the plain form, the line figures are printed as the prepared texts, without
        // parsing them here.
        out.line(figureColumn(QString::number(++n), 7) + padded(l.ljdh, 16) + padded(l.ljmc, 18) + padded(l.cx, 9) +
                padded(l.dw, 5) + figureColumn(l.kcsl, 5) + figureColumn(l.bhsj_px, 10) + figureColumn(l.bhse_px, 10) +
                figureColumn(l.se_px, 10) + figureColumn(l.hsdj_px, 12) + gbk(l.kw));
    }
    out.line(rule());
    out.line(gbk(QStringLiteral("【货款：")) + figureColumn(QStringLiteral("￥") + o.bhse_hj.fixed(4), 15) + gbk(QStringLiteral("税款：")) +
            gbk(QStringLiteral("￥") + o.se_hj.fixed(4) + QStringLiteral("】")));
    const Money amount = partsAmount(o);
    out.line(gbk(QStringLiteral("金额大写：")) + padded(amountInWords(amount), 72) + gbk(QStringLiteral("合计：")) +
            gbk(QStringLiteral("￥") + amount.fixed(4)));
    out.line(rule());
    out.line(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(QStringLiteral("电  话：")) + padded(s.qyxx.dh, 32) +
            gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    // The phone caption is two blanks shorter here than in the plain form, so the third column
    // starts at 6 + 35 + 8 + 32 = 81, and the footer uses 81 too.
    out.line(gbk(QStringLiteral("摘要：")) + padded(o.zy, 35) + gbk(QStringLiteral("业务员：")) + padded(o.vm_ywy, 32) +
            gbk(QStringLiteral("发票号：")) + gbk(o.fph));
    out.line(footerNote(s, 81));
    writeClosing(out, s, kPrinterFaultPrefix);
    return out.bytes();
}

// The text is complete before the device is addressed, so an error in a figure or a character
// sends nothing to the printer.
void printOrderText(const BillPrintData& order, const SettingsCache& settings) {
    const QByteArray bytes = order.isVat() ? orderTextVat(order, settings) : orderTextPlain(order, settings);
    sendTextPrint(bytes, TextPrintTarget::fromSettings(settings.cstwo));
}

}  // namespace kv::report

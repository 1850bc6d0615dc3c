/*
 * Turns a sales bill, quotation or transfer bill into GBK text for a dot-matrix printer, as a
 * current print or as a reprint from the history, each with a plain and a VAT layout. The two
 * families share the opening, the tax lines, the bottom and the closing, but cut texts
 * differently: the current print by bytes through field, the reprint mostly by characters through
 * column. They also take freight, discount and total from different members of the bill. All text
 * is collected in a local TextOut, and only printSalesText passes finished bytes on to a device.
 */
#include "textprint/salestextprint.h"

#include "db/amountsql.h"
#include "text/amountinwords.h"
#include "textprint/backfeedtextprint.h"
#include "textprint/textbytes.h"

namespace kv::report {

namespace {

using sales::SalesKind;
using sales::SalesPrintData;
using sales::SalesPrintLine;
using namespace textprint;

// The first `width` bytes of the text, whole characters only.
QByteArray cut(const QString& text, int width) {
    QByteArray out;
    // The loop stops at the first character that does not fit, even if a narrower one follows.
    // With width 5, 刹车片A gives 刹车 (4 bytes), since 片 would make 6; field then adds one space.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is encoded as one character, because gbk could make nothing of half a
        // pair.
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Encoding comes before the width test, so the first character past the limit must still
        // exist in GBK, while those after it are not looked at.
        const QByteArray b = gbk(text.mid(i, len));
        if (out.size() + b.size() > width) break;
        out += b;
        i += len - 1;
    }
    return out;
}

// The first `count` characters of the text (a Chinese character counts one), not cut by bytes.
QString cutChars(const QString& text, int count) {
    qsizetype end = 0;
    // Counts characters but moves through UTF-16 units, stepping over a surrogate pair at once so
    // that the cut cannot fall inside it. Nothing is encoded here; 18 Chinese characters pass a
    // limit of 18 and later take 36 bytes.
    for (int n = 0; n < count && end < text.size(); ++n) end += text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

// X cut to `width` bytes and padded to it.
QByteArray field(const QString& value, int width) { return padded(cut(value, width), width); }
// X cut to `width` characters and padded to `width` bytes (the reprint's columns).
QByteArray column(const QString& value, int width) { return padded(cutChars(value, width), width); }

// A line's price or amount as its column prints it: the whole stored figure with two decimals. A
// text that is no number stops the print (nothing is sent), naming the part and the column; an
// empty one prints 0.00.
QString printedFigure(const SalesPrintLine& l, const QString& stored, const char* caption) {
    return amountsql::partFigure(stored, l.ljdh, l.ljmc, QString::fromUtf8(caption), QStringLiteral("打印")).fixed(2);
}

// A figure of the bill's header as the reprint prints it: named by the bill's number.
Money headerFigure(const SalesPrintData& b, const QString& text, const char* caption) {
    // Returns Money and not text, because the reprint still has to calculate its total from these
    // figures.
    return amountsql::figure(text, QStringLiteral("单据编号"), b.vm_dh, QString::fromUtf8(caption), QStringLiteral("打印"));
}

// Every kind other than quotation and transfer gets the sales title, so a new SalesKind would
// print as 销售单 until it has a branch here and in dateLabel.
QString kindTitle(SalesKind k) {
    return k == SalesKind::Quotation ? QStringLiteral("报价单") : k == SalesKind::Transfer ? QStringLiteral("调拨单") : QStringLiteral("销售单");
}

void writeOpening(TextOut& out, const SettingsCache& s, bool plain, SalesKind kind) {
    textprint::writeOpening(out, s, plain, kindTitle(kind), kPrinterFaultPrefix);
}

QString dateLabel(SalesKind k) {
    return k == SalesKind::Quotation  ? QStringLiteral("报价日期：")
           : k == SalesKind::Transfer ? QStringLiteral("调拨日期：")
                                      : QStringLiteral("销售日期：");
}

// A transfer bill shares the buyer's label with a sale; only a quotation differs.
QString partyLabel(SalesKind k) { return k == SalesKind::Quotation ? QStringLiteral("询价单位：") : QStringLiteral("购货单位："); }

QByteArray customerLine(const SalesPrintData& b) {
    // Only the telephone is cut, which keeps a long one from pushing the date away. A customer
    // name over 35 bytes still moves the rest of the line.
    return gbk(partyLabel(b.kind())) + padded(b.wldw, 35) + gbk(QStringLiteral("联系电话：")) + padded(cut(b.lxdh, 26), 26) +
           gbk(dateLabel(b.kind())) + gbk(b.vm_rq);
}

QByteArray freightLine(const SalesPrintData& b, int decimals) {
    const QByteArray f = gbk(yuan(b.freight, decimals));
    const QByteArray d = gbk(yuan(b.discount, decimals));
    // The last label starts at byte 83 (46 + 6 + 12 + 6 + 13), the same place as in totalLine (10
    // + 73), so 小  计 stands above 合  计 and their amounts line up.
    return spaces(46) + gbk(QStringLiteral("运费：")) + figureColumn(f, 12) + gbk(QStringLiteral("优惠：")) + figureColumn(d, 13) +
           gbk(QStringLiteral("小  计：")) + gbk(yuan(b.billed, decimals));
}

QByteArray totalLine(const SalesPrintData& b, int decimals) {
    // The words and the digits both come from total(), so they cannot name different sums. 73
    // bytes hold 36 Chinese characters; longer words move the figure to the right.
    return gbk(QStringLiteral("金额大写：")) + padded(amountInWords(b.total()), 73) + gbk(QStringLiteral("合  计：")) +
           gbk(yuan(b.total(), decimals));
}

// The VAT layouts' two lines of the customer's tax data, payment and number.
void writeVatParty(TextOut& out, const SalesPrintData& b) {
    // The widths 35 and 26 repeat those of the customer line, so the third labels stand at byte 81
    // in all three lines.
    out.line(gbk(QStringLiteral("税    号：")) + padded(b.bank.sh, 35) + gbk(QStringLiteral("银行帐号：")) + padded(b.bank.khzh, 26) +
             gbk(QStringLiteral("发票类型：")) + gbk(b.fplx));
    out.line(gbk(QStringLiteral("付款方式：")) + padded(b.fkfs, 35) + gbk(QStringLiteral("开户银行：")) + padded(b.bank.khyh, 26) +
             gbk(QStringLiteral("单据编号：")) + gbk(b.vm_dh));
}

QByteArray goodsLine(const SalesPrintData& b) {
    return gbk(QStringLiteral("【货款：")) + figureColumn(yuan(b.billedExTax, 4), 15) + gbk(QStringLiteral("税款：")) + gbk(yuan(b.billedTax, 4)) +
           gbk(QStringLiteral("】"));
}

// Address, memo and footer after the last rule.
void writeBottom(TextOut& out, const SalesPrintData& b, const SettingsCache& s, bool vat) {
    // 电    话： takes 10 bytes like 客户签字： below it, and 电  话： takes 8 like 业务员：. The last label
    // therefore starts at 83 in the plain layout and at 81 in the VAT layout, the numbers given to
    // footerLine.
    out.line(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(vat ? QStringLiteral("电  话：") : QStringLiteral("电    话：")) +
             padded(s.qyxx.dh, 32) + gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    if (vat)
        out.line(gbk(QStringLiteral("摘要：")) + padded(b.zy, 35) + gbk(QStringLiteral("业务员：")) + padded(b.vm_ywy, 32) +
                 gbk(QStringLiteral("发票号：")) + gbk(b.fph));
    else
        out.line(gbk(QStringLiteral("摘要：")) + padded(b.zy, 35) + gbk(QStringLiteral("客户签字：")) + spaces(32) +
                 gbk(QStringLiteral("业务员：")) + gbk(b.vm_ywy));
    out.line(footerLine(s, vat ? 81 : 83));
}

void writeClosing(TextOut& out, const SettingsCache& s) { textprint::writeClosing(out, s, kPrinterFaultPrefix); }

}  // namespace

QByteArray salesTextPlain(const SalesPrintData& b, const SettingsCache& s) {
    TextOut out;
    writeOpening(out, s, true, b.kind());
    out.line(customerLine(b));
    out.line(gbk(QStringLiteral("付款方式：")) + padded(b.fkfs, 35) + gbk(QStringLiteral("发票类型：")) + padded(b.fplx, 26) +
             gbk(QStringLiteral("单据编号：")) + gbk(b.vm_dh));
    out.line(rule());
    out.line(heading({{"序号", 1}, {"零件编码", 10}, {"零件名称", 14}, {"车型", 13}, {"产地", 4}, {"单位", 1}, {"数量", 1},
                      {"单价", 6}, {"金额", 7}},
                     "货位-"));
    int n = 0;
    for (const SalesPrintLine& l : b.lines) {
        const QString no = QString::number(++n);
        // Both figures are converted before the row is added; a text that is no number throws here
        // and the local TextOut is dropped with all earlier rows.
        const QString price = printedFigure(l, l.kddj, "开单单价");
        const QString amount = printedFigure(l, l.kddj_hj, "开单金额");
        out.line(figureColumn(no, 5) + field(l.ljdh, 18) + field(l.ljmc, 22) + field(l.cx, 17) + field(l.cd, 8) + field(l.dw, 5) +
                 figureColumn(l.sl, 5) + figureColumn(price, 10) + figureColumn(amount, 12) + cut(l.kw, 5));
    }
    out.line(rule());
    // The bill decides through hasFreightRow whether the line appears, unlike the reprint, which
    // compares the stored texts.
    if (b.hasFreightRow()) out.line(freightLine(b, 2));
    out.line(totalLine(b, 2));
    out.line(rule());
    writeBottom(out, b, s, false);
    writeClosing(out, s);
    return out.bytes();
}

QByteArray salesTextVat(const SalesPrintData& b, const SettingsCache& s) {
    TextOut out;
    writeOpening(out, s, false, b.kind());
    out.line(customerLine(b));
    writeVatParty(out, b);
    out.line(rule());
    out.line(heading({{"序号", 1}, {"零件编码", 7}, {"零件名称", 10}, {"车型", 8}, {"单位", 1}, {"数量", 1}, {"不含税价", 2},
                      {"不含税额", 2}, {"税额", 6}, {"含税单价", 4}},
                     "货位"));
    int n = 0;
    for (const SalesPrintLine& l : b.lines) {
        const QString no = QString::number(++n);
        // The columns before 货位 add up to 102 bytes, and the 4 left for the location make 106. An
        // overlong figure still widens its row, as figureColumn does not cut.
        out.line(figureColumn(no, 5) + field(l.ljdh, 15) + field(l.ljmc, 18) + field(l.cx, 12) + field(l.dw, 5) +
                 figureColumn(l.sl, 5) + figureColumn(l.bhsj_px_kddj, 10) + figureColumn(l.bhse_px_kddj, 10) +
                 figureColumn(l.se_px_kddj, 10) + figureColumn(l.kddj_px_zzs, 12) + cut(l.kw, 4));
    }
    out.line(rule());
    if (b.hasFreightRow()) out.line(freightLine(b, 4));
    out.line(goodsLine(b));
    out.line(totalLine(b, 4));
    out.line(rule());
    writeBottom(out, b, s, true);
    writeClosing(out, s);
    return out.bytes();
}

QByteArray salesText(const SalesPrintData& bill, const SettingsCache& settings) {
    return bill.isVat() ? salesTextVat(bill, settings) : salesTextPlain(bill, settings);
}

// --- the history reprint ---

namespace {

// The reprint's part: customer line (the telephone cut by characters), heading, lines, freight and
// total; `vat` picks the columns and the number format.
void writeReprintBody(TextOut& out, const SalesPrintData& b, bool vat) {
    // Same line as customerLine except for column in place of cut: a telephone of 26 ASCII
    // characters fills its place exactly, wider characters push the date to the right.
    out.line(gbk(partyLabel(b.kind())) + padded(b.wldw, 35) + gbk(QStringLiteral("联系电话：")) + column(b.lxdh, 26) +
             gbk(dateLabel(b.kind())) + gbk(b.vm_rq));
    if (vat)
        writeVatParty(out, b);
    else
        out.line(gbk(QStringLiteral("付款方式：")) + padded(b.fkfs, 35) + gbk(QStringLiteral("发票类型：")) + padded(b.fplx, 26) +
                 gbk(QStringLiteral("单据编号：")) + gbk(b.vm_dh));
    out.line(rule());
    if (vat)
        out.line(heading({{"序号", 3}, {"零件编码", 8}, {"零件名称", 10}, {"车型", 4}, {"单位", 1}, {"数量", 1}, {"不含税价", 2},
                          {"不含税额", 2}, {"税额", 6}, {"含税单价", 4}},
                         "货位"));
    else
        out.line(heading({{"序号", 3}, {"零件编码", 10}, {"零件名称", 14}, {"车型", 7}, {"产地", 5}, {"单位", 2}, {"数量", 2},
                          {"单价", 6}, {"金额", 8}},
                         "货位"));
    int n = 0;
    for (const SalesPrintLine& l : b.lines) {
        const QByteArray no = figureColumn(QString::number(++n), 7);
        if (vat) {
            // Each column uses one number for two limits, characters kept and bytes padded. A unit
            // of 5 Chinese characters passes the cut whole and takes 10 bytes, so the row grows by
            // 5.
            out.line(no + column(l.ljdh, 16) + column(l.ljmc, 18) + column(l.cx, 8) + column(l.dw, 5) + figureColumn(l.sl, 5) +
                     figureColumn(l.bhsj_px_kddj, 10) + figureColumn(l.bhse_px_kddj, 10) + figureColumn(l.se_px_kddj, 10) +
                     figureColumn(l.kddj_px_zzs, 12) + gbk(cutChars(l.kw, 5)));
        } else {
            const QString price = printedFigure(l, l.kddj, "开单单价");
            const QString amount = printedFigure(l, l.kddj_hj, "开单金额");
            out.line(no + column(l.ljdh, 18) + column(l.ljmc, 22) + column(l.cx, 11) + column(l.cd, 9) + column(l.dw, 6) +
                     figureColumn(l.sl, 6) + figureColumn(price, 10) + figureColumn(amount, 12) + gbk(cutChars(l.kw, 5)));
        }
    }
    out.line(rule());
    const int decimals = vat ? 4 : 2;
    // All three are converted before the freight line is considered, since the total below needs
    // them even when that line is left out.
    const Money freight = headerFigure(b, b.storedFreight, "运输费用");
    const Money discount = headerFigure(b, b.storedDiscount, "优惠金额");
    const Money billed = headerFigure(b, b.storedBilled, "开单金额");
    // This compares texts, not amounts: a stored "0.00" is not "0" and still brings the line out.
    if (!(b.storedFreight == QStringLiteral("0") && b.storedDiscount == QStringLiteral("0")))
        out.line(spaces(46) + gbk(QStringLiteral("运费：")) + figureColumn(yuan(freight, decimals), 11) + gbk(QStringLiteral("优惠：")) +
                 figureColumn(yuan(discount, decimals), 12) + gbk(QStringLiteral("小计：")) + gbk(yuan(billed, decimals)));
    if (vat) out.line(goodsLine(b));
    // With 100 billed, 10 freight and 5 discount the total is 105. It comes from the stored header
    // texts, while goodsLine above takes its sums from other members of the bill.
    const Money total = billed + freight - discount;
    // The four decimals are fixed here and do not follow `decimals`, so the plain reprint shows
    // two on its freight line and four on its total.
    out.line(gbk(QStringLiteral("金额大写：")) + padded(amountInWords(total), 71) + gbk(QStringLiteral("合计：")) + gbk(yuan(total, 4)));
    out.line(rule());
}

// The layout is the caller's choice and is not checked against the invoice type. `vat` has to
// reach the body and the bottom alike, and writeOpening takes it inverted, as `plain`.
QByteArray reprint(const SalesPrintData& b, const SettingsCache& s, bool vat) {
    TextOut out;
    writeOpening(out, s, !vat, b.kind());
    writeReprintBody(out, b, vat);
    writeBottom(out, b, s, vat);
    writeClosing(out, s);
    return out.bytes();
}

}  // namespace

QByteArray salesReprintTextPlain(const SalesPrintData& bill, const SettingsCache& settings) { return reprint(bill, settings, false); }

QByteArray salesReprintTextVat(const SalesPrintData& bill, const SettingsCache& settings) { return reprint(bill, settings, true); }

QByteArray salesReprintText(const SalesPrintData& bill, const SettingsCache& settings) {
    return reprint(bill, settings, bill.isVat());
}

void printSalesText(const SalesPrintData& bill, const SettingsCache& settings) {
    // Both arguments are complete before sendTextPrint starts, so an Error from making the text or
    // reading the target leaves the device untouched.
    sendTextPrint(salesText(bill, settings), TextPrintTarget::fromSettings(settings.cstwo));
}

}  // namespace kv::report

/*
 * Builds the GBK bytes of a sales return in a plain or a VAT layout, without touching a printer.
 * Each layout appends its lines to a local TextOut in paper order: opening, customer data,
 * heading, one row per part, sums, address and footer, closing. The bytes are handed back only at
 * the end, so an Error thrown on the way discards the whole text. Heading gaps and row widths are
 * separate numbers that have to be changed together.
 */
#include "textprint/salesreturntextprint.h"

#include "db/amountsql.h"
#include "text/amountinwords.h"
#include "textprint/textbytes.h"

namespace kv::report {

namespace {

using sales::SalesReturnPrintData;
using sales::SalesReturnPrintLine;
using namespace textprint;

// The text print of the returns: the common pieces with the trade bills' printer-fault words.
void writeOpening(TextOut& out, const SettingsCache& s, bool plain) {
    textprint::writeOpening(out, s, plain, QStringLiteral("销售退货单"), kPrinterFaultPrefix);
}

// A line's price or amount with two decimals; a text that is no number stops the print (nothing
// is sent), naming the part and the column.
QString printedFigure(const SalesReturnPrintLine& l, const QString& text, const char* caption) {
    return amountsql::partFigure(text, l.ljdh, l.ljmc, QString::fromUtf8(caption), QStringLiteral("打印")).fixed(2);
}

// The third label starts at byte 78 (10 + 35 + 10 + 23). The payment lines of both layouts use the
// same widths, so the labels stand under each other while no value overruns its column.
QByteArray customerLine(const SalesReturnPrintData& r) {
    return gbk(QStringLiteral("退货单位：")) + padded(r.wldw, 35) + gbk(QStringLiteral("联系电话：")) + padded(r.lxdh, 23) +
           gbk(QStringLiteral("退货日期：")) + gbk(r.vm_rq);
}

}  // namespace

QByteArray salesReturnTextPlain(const SalesReturnPrintData& r, const SettingsCache& s) {
    TextOut out;
    writeOpening(out, s, true);
    out.line(customerLine(r));
    out.line(gbk(QStringLiteral("付款方式：")) + padded(r.fkfs, 35) + gbk(QStringLiteral("发票类型：")) + padded(r.fplx, 23) +
             gbk(QStringLiteral("单据编号：")) + gbk(r.vm_dh_th));
    out.line(rule());
    // The number beside a caption is the gap after it: 零件编码 takes 8 bytes, and 8 + 10 gives the 18
    // of the row's part number column.
    out.line(heading({{"序号", 3}, {"零件编码", 10}, {"零件名称", 14}, {"车型", 7}, {"产地", 5}, {"单位", 2}, {"数量", 2},
                      {"单价", 6}, {"金额", 8}},
                     "货位"));
    int n = 0;
    for (const SalesReturnPrintLine& l : r.lines) {
        // A quantity of 6 bytes fills its column and gets one more space, which moves the rest of
        // that row one byte to the right.
        out.line(figureColumn(QString::number(++n), 7) + padded(l.ljdh, 18) + padded(l.ljmc, 22) + padded(l.cx, 11) +
                 padded(l.cd, 9) + padded(l.dw, 6) + figureColumn(l.sl, 6) + figureColumn(printedFigure(l, l.thdj, "退货单价"), 10) +
                 figureColumn(printedFigure(l, l.thdj_hj, "退货金额"), 12) + gbk(l.kw));
    }
    out.line(rule());
    // The total is the return's own refund and not a sum of the rows above, so a change to the row
    // figures does not change it.
    out.line(gbk(QStringLiteral("金额大写：")) + padded(amountInWords(r.refund), 71) + gbk(QStringLiteral("合计：")) + gbk(yuan(r.refund, 2)));
    out.line(rule());
    out.line(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(QStringLiteral("电    话：")) + padded(s.qyxx.dh, 32) +
             gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    out.line(gbk(QStringLiteral("摘要：")) + padded(r.zy, 35) + gbk(QStringLiteral("客户签字：")) + spaces(32) +
             gbk(QStringLiteral("业务员：")) + gbk(r.handler));
    // 83 is where the last label of the two lines above starts: 6 + 35 + 10 + 32.
    out.line(footerLine(s, 83));
    writeClosing(out, s, kPrinterFaultPrefix);
    return out.bytes();
}

QByteArray salesReturnTextVat(const SalesReturnPrintData& r, const SettingsCache& s) {
    TextOut out;
    writeOpening(out, s, false);
    out.line(customerLine(r));
    out.line(gbk(QStringLiteral("税    号：")) + padded(r.bank.sh, 35) + gbk(QStringLiteral("银行帐号：")) + padded(r.bank.khzh, 23) +
             gbk(QStringLiteral("发票类型：")) + gbk(r.fplx));
    out.line(gbk(QStringLiteral("付款方式：")) + padded(r.fkfs, 35) + gbk(QStringLiteral("开户银行：")) + padded(r.bank.khyh, 23) +
             gbk(QStringLiteral("单据编号：")) + gbk(r.vm_dh_th));
    out.line(rule());
    out.line(heading({{"序号", 3}, {"零件编码", 8}, {"零件名称", 10}, {"车型", 4}, {"单位", 1}, {"数量", 1}, {"不含税价", 2},
                      {"不含税额", 2}, {"税额", 6}, {"含税单价", 4}},
                     "货位"));
    int n = 0;
    for (const SalesReturnPrintLine& l : r.lines) {
        // The tax figures go out as the texts they are, without the number check and the two
        // decimals that printedFigure gives the plain layout.
        out.line(figureColumn(QString::number(++n), 7) + padded(l.ljdh, 16) + padded(l.ljmc, 18) + padded(l.cx, 8) +
                 padded(l.dw, 5) + figureColumn(l.sl, 5) + figureColumn(l.bhsj_px, 10) + figureColumn(l.bhse_px, 10) +
                 figureColumn(l.se_px, 10) + figureColumn(l.hsdj_px, 12) + gbk(l.kw));
    }
    out.line(rule());
    out.line(gbk(QStringLiteral("【货款：")) + figureColumn(yuan(r.goods, 4), 15) + gbk(QStringLiteral("税款：")) + gbk(yuan(r.tax, 4)) +
             gbk(QStringLiteral("】")));
    out.line(gbk(QStringLiteral("金额大写：")) + padded(amountInWords(r.refund), 71) + gbk(QStringLiteral("合计：")) + gbk(yuan(r.refund, 4)));
    out.line(rule());
    out.line(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(QStringLiteral("电  话：")) + padded(s.qyxx.dh, 32) +
             gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    out.line(gbk(QStringLiteral("摘要：")) + padded(r.zy, 35) + gbk(QStringLiteral("业务员：")) + padded(r.handler, 32) +
             gbk(QStringLiteral("发票号：")));
    // Two less than in the plain layout, because 电  话： takes 8 bytes here and not 10: 6 + 35 + 8 +
    // 32 = 81.
    out.line(footerLine(s, 81));
    writeClosing(out, s, kPrinterFaultPrefix);
    return out.bytes();
}

QByteArray salesReturnText(const SalesReturnPrintData& ret, const SettingsCache& settings) {
    return ret.isVat() ? salesReturnTextVat(ret, settings) : salesReturnTextPlain(ret, settings);
}

}  // namespace kv::report

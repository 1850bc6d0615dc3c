#include "textprint/salestextprint.h"

#include "db/error.h"
#include "layouts/billprinttemplate.h"
#include "text/amountinwords.h"
#include "text/money.h"
#include "textprint/backfeedtextprint.h"

#include "text/printable.h"

#include <QStringEncoder>

namespace kv::report {

namespace {

using sales::SalesKind;
using sales::SalesPrintData;
using sales::SalesPrintLine;

const QByteArray kInit("\x1b\x40", 2);              // ESC @
const QByteArray kReverseFeed("\x1b\x6a\x32", 3);   // ESC j 2
const QByteArray kChineseMode("\x1c\x26", 2);       // FS &
const QByteArray kDoubleWidth("\x1c\x0e", 2);       // FS SO
const QByteArray kQuadrupleOn("\x1c\x57\x01", 3);   // FS W 1
const QByteArray kQuadrupleOff("\x1c\x57\x00", 3);  // FS W 0
const QByteArray kCrLf("\r\n", 2);

QByteArray gbk(const QString& text) {
    QStringEncoder enc("GBK");
    if (!enc.isValid()) throw Error(QStringLiteral("系统缺少GBK编码，无法打印退纸。"));
    QByteArray out = enc.encode(printableText(text));
    if (!enc.hasError()) return out;
    for (const QChar ch : text) {
        QStringEncoder one("GBK");
        (void)one.encode(QString(ch));
        if (one.hasError())
            throw Error(QStringLiteral("打印内容中的字符“%1”不能用打印机的GBK字符集打印，请改用打印表格。").arg(ch));
    }
    throw Error(QStringLiteral("打印内容中有不能用打印机的GBK字符集打印的字符，请改用打印表格。"));
}

// The first `width` bytes of the text, whole characters only.
QByteArray cut(const QString& text, int width) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray b = gbk(text.mid(i, len));
        if (out.size() + b.size() > width) break;
        out += b;
        i += len - 1;
    }
    return out;
}

QByteArray spaces(qsizetype n) { return n > 0 ? QByteArray(n, ' ') : QByteArray(); }
// X followed by pad(n, X): spaces up to `width` bytes (none when X is as long or longer).
QByteArray padded(const QByteArray& value, int width) { return value + spaces(width - value.size()); }
QByteArray padded(const QString& value, int width) { return padded(gbk(value), width); }
// X cut to `width` bytes and padded to it.
QByteArray field(const QString& value, int width) { return padded(cut(value, width), width); }

int wholeSetting(const QString& text, const QString& caption) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) throw Error(QStringLiteral("未安装打印机或打印机驱动程序错误？\n打印设置【%1】“%2”不是有效的整数，未打印。").arg(caption, text));
    return v;
}

class TextOut {
public:
    void line(const QByteArray& bytes) { out_ += bytes + kCrLf; }
    void line(const QString& text) { line(gbk(text)); }
    const QByteArray& bytes() const { return out_; }

private:
    QByteArray out_;
};

QString kindTitle(SalesKind k) {
    return k == SalesKind::Quotation ? QStringLiteral("报价单") : k == SalesKind::Transfer ? QStringLiteral("调拨单") : QStringLiteral("销售单");
}

QString yuan(Money m, int decimals) { return QStringLiteral("￥") + m.fixed(decimals); }

void writeOpening(TextOut& out, const SettingsCache& s, bool plain, SalesKind kind) {
    const int back = wholeSetting(s.cstwo.kv_tzs, QStringLiteral("退纸行数"));
    if (plain) out.line(kInit);
    for (int i = 0; i < back; ++i) out.line(kReverseFeed);
    out.line(kChineseMode);
    const QByteArray name = gbk(s.qyxx.qymc);
    const QByteArray prefix = s.cstwo.kv_ztdx_tz == QStringLiteral("中号字体") ? kDoubleWidth : kQuadrupleOn;
    out.line(prefix + spaces((48 - name.size()) / 2) + name + gbk(kindTitle(kind)));
    out.line(kQuadrupleOff);
    out.line(QByteArray(" "));
}

QByteArray customerLine(const SalesPrintData& b) {
    const SalesKind k = b.kind();
    const QString party = k == SalesKind::Quotation ? QStringLiteral("询价单位：") : QStringLiteral("购货单位：");
    const QString date = k == SalesKind::Quotation  ? QStringLiteral("报价日期：")
                         : k == SalesKind::Transfer ? QStringLiteral("调拨日期：")
                                                    : QStringLiteral("销售日期：");
    return gbk(party) + padded(b.wldw, 35) + gbk(QStringLiteral("联系电话：")) + padded(cut(b.lxdh, 26), 26) + gbk(date) +
           gbk(b.vm_rq);
}

const QByteArray& rule() {
    static const QByteArray r(106, '-');
    return r;
}

QByteArray heading(const std::initializer_list<std::pair<const char*, int>>& titles, const char* last) {
    QByteArray out;
    for (const auto& [title, dashes] : titles) out += gbk(QString::fromUtf8(title)) + QByteArray(dashes, '-');
    return out + gbk(QString::fromUtf8(last));
}

QByteArray freightLine(const SalesPrintData& b, int decimals) {
    const QByteArray f = gbk(yuan(Money::parseOr(b.freight), decimals));
    const QByteArray d = gbk(yuan(Money::parseOr(b.discount), decimals));
    return spaces(46) + gbk(QStringLiteral("运费：")) + padded(f, 12) + gbk(QStringLiteral("优惠：")) + padded(d, 13) +
           gbk(QStringLiteral("小  计：")) + gbk(yuan(b.billed, decimals));
}

QByteArray totalLine(const SalesPrintData& b, int decimals) {
    return gbk(QStringLiteral("金额大写：")) + padded(amountInWords(b.total()), 73) + gbk(QStringLiteral("合  计：")) +
           gbk(yuan(b.total(), decimals));
}

QByteArray footerLine(const SettingsCache& s, int width) {
    const QString note = s.qyxx.zjxx.isEmpty() ? QString() : QStringLiteral("*** ") + s.qyxx.zjxx + QStringLiteral(" ***");
    return padded(note, width) + gbk(brandCredit());
}

void writeClosing(TextOut& out, const SettingsCache& s) {
    const int feed = wholeSetting(s.cstwo.kv_zzs, QStringLiteral("走纸行数"));
    for (int i = 0; i < feed; ++i) out.line(QByteArray(" "));
}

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
        const QString price = Money::parseOr(QString::fromLatin1(cut(l.kddj, 10))).fixed(2);
        const QString amount = Money::parseOr(QString::fromLatin1(cut(l.kddj_hj, 12))).fixed(2);
        out.line(padded(no, 5) + field(l.ljdh, 18) + field(l.ljmc, 22) + field(l.cx, 17) + field(l.cd, 8) + field(l.dw, 5) +
                 field(l.sl, 5) + padded(price, 10) + padded(amount, 12) + cut(l.kw, 5));
    }
    out.line(rule());
    if (b.hasFreightRow()) out.line(freightLine(b, 2));
    out.line(totalLine(b, 2));
    out.line(rule());
    out.line(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(QStringLiteral("电    话：")) + padded(s.qyxx.dh, 32) +
             gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    out.line(gbk(QStringLiteral("摘要：")) + padded(b.zy, 35) + gbk(QStringLiteral("客户签字：")) + spaces(32) +
             gbk(QStringLiteral("业务员：")) + gbk(b.vm_ywy));
    out.line(footerLine(s, 83));
    writeClosing(out, s);
    return out.bytes();
}

QByteArray salesTextVat(const SalesPrintData& b, const SettingsCache& s) {
    TextOut out;
    writeOpening(out, s, false, b.kind());
    out.line(customerLine(b));
    out.line(gbk(QStringLiteral("税    号：")) + padded(b.bank.sh, 35) + gbk(QStringLiteral("银行帐号：")) + padded(b.bank.khzh, 26) +
             gbk(QStringLiteral("发票类型：")) + gbk(b.fplx));
    out.line(gbk(QStringLiteral("付款方式：")) + padded(b.fkfs, 35) + gbk(QStringLiteral("开户银行：")) + padded(b.bank.khyh, 26) +
             gbk(QStringLiteral("单据编号：")) + gbk(b.vm_dh));
    out.line(rule());
    out.line(heading({{"序号", 1}, {"零件编码", 7}, {"零件名称", 10}, {"车型", 8}, {"单位", 1}, {"数量", 1}, {"不含税价", 2},
                      {"不含税额", 2}, {"税额", 6}, {"含税单价", 4}},
                     "货位"));
    int n = 0;
    for (const SalesPrintLine& l : b.lines) {
        const QString no = QString::number(++n);
        out.line(padded(no, 5) + field(l.ljdh, 15) + field(l.ljmc, 18) + field(l.cx, 12) + field(l.dw, 5) + field(l.sl, 5) +
                 field(l.bhsj_px_kddj, 10) + field(l.bhse_px_kddj, 10) + field(l.se_px_kddj, 10) + field(l.kddj_px_zzs, 12) +
                 cut(l.kw, 4));
    }
    out.line(rule());
    if (b.hasFreightRow()) out.line(freightLine(b, 4));
    out.line(gbk(QStringLiteral("【货款：")) + padded(yuan(b.billedExTax, 4), 15) + gbk(QStringLiteral("税款：")) +
             gbk(yuan(b.billedTax, 4)) + gbk(QStringLiteral("】")));
    out.line(totalLine(b, 4));
    out.line(rule());
    out.line(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(QStringLiteral("电  话：")) + padded(s.qyxx.dh, 32) +
             gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    out.line(gbk(QStringLiteral("摘要：")) + padded(b.zy, 35) + gbk(QStringLiteral("业务员：")) + padded(b.vm_ywy, 32) +
             gbk(QStringLiteral("发票号：")) + gbk(b.fph));
    out.line(footerLine(s, 81));
    writeClosing(out, s);
    return out.bytes();
}

QByteArray salesText(const SalesPrintData& bill, const SettingsCache& settings) {
    return bill.isVat() ? salesTextVat(bill, settings) : salesTextPlain(bill, settings);
}

void printSalesText(const SalesPrintData& bill, const SettingsCache& settings) {
    sendTextPrint(salesText(bill, settings), TextPrintTarget::fromSettings(settings.cstwo));
}

}  // namespace kv::report

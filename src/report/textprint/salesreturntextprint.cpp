#include "textprint/salesreturntextprint.h"

#include "db/error.h"
#include "layouts/billprinttemplate.h"
#include "text/amountinwords.h"
#include "text/money.h"

#include "text/printable.h"

#include <QStringEncoder>

namespace kv::report {

namespace {

using sales::SalesReturnPrintData;
using sales::SalesReturnPrintLine;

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

QByteArray spaces(qsizetype n) { return n > 0 ? QByteArray(n, ' ') : QByteArray(); }
// The value followed by spaces up to `width` bytes (none when it is as wide or wider).
QByteArray padded(const QString& value, int width) {
    const QByteArray b = gbk(value);
    return b + spaces(width - b.size());
}

int wholeSetting(const QString& text, const QString& caption) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) throw Error(QStringLiteral("未安装打印机或打印机驱动程序错误？\n打印设置【%1】“%2”不是有效的整数，未打印。").arg(caption, text));
    return v;
}

class TextOut {
public:
    void line(const QByteArray& bytes) { out_ += bytes + kCrLf; }
    const QByteArray& bytes() const { return out_; }

private:
    QByteArray out_;
};

const QByteArray& rule() {
    static const QByteArray r(106, '-');
    return r;
}

QByteArray heading(const std::initializer_list<std::pair<const char*, int>>& titles, const char* last) {
    QByteArray out;
    for (const auto& [title, dashes] : titles) out += gbk(QString::fromUtf8(title)) + QByteArray(dashes, '-');
    return out + gbk(QString::fromUtf8(last));
}

QString yuan(Money m, int decimals) { return QStringLiteral("￥") + m.fixed(decimals); }

void writeOpening(TextOut& out, const SettingsCache& s, bool plain) {
    const int back = wholeSetting(s.cstwo.kv_tzs, QStringLiteral("退纸行数"));
    if (plain) out.line(kInit);
    for (int i = 0; i < back; ++i) out.line(kReverseFeed);
    out.line(kChineseMode);
    const QByteArray name = gbk(s.qyxx.qymc);
    const QByteArray prefix = s.cstwo.kv_ztdx_tz == QStringLiteral("中号字体") ? kDoubleWidth : kQuadrupleOn;
    out.line(prefix + spaces((48 - name.size()) / 2) + name + gbk(QStringLiteral("销售退货单")));
    out.line(kQuadrupleOff);
    out.line(QByteArray(" "));
}

QByteArray customerLine(const SalesReturnPrintData& r) {
    return gbk(QStringLiteral("退货单位：")) + padded(r.wldw, 35) + gbk(QStringLiteral("联系电话：")) + padded(r.lxdh, 23) +
           gbk(QStringLiteral("退货日期：")) + gbk(r.vm_rq);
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

QByteArray salesReturnTextPlain(const SalesReturnPrintData& r, const SettingsCache& s) {
    TextOut out;
    writeOpening(out, s, true);
    out.line(customerLine(r));
    out.line(gbk(QStringLiteral("付款方式：")) + padded(r.fkfs, 35) + gbk(QStringLiteral("发票类型：")) + padded(r.fplx, 23) +
             gbk(QStringLiteral("单据编号：")) + gbk(r.vm_dh_th));
    out.line(rule());
    out.line(heading({{"序号", 3}, {"零件编码", 10}, {"零件名称", 14}, {"车型", 7}, {"产地", 5}, {"单位", 2}, {"数量", 2},
                      {"单价", 6}, {"金额", 8}},
                     "货位"));
    int n = 0;
    for (const SalesReturnPrintLine& l : r.lines) {
        out.line(padded(QString::number(++n), 7) + padded(l.ljdh, 18) + padded(l.ljmc, 22) + padded(l.cx, 11) + padded(l.cd, 9) +
                 padded(l.dw, 6) + padded(l.sl, 6) + padded(Money::parseOr(l.thdj).fixed(2), 10) +
                 padded(Money::parseOr(l.thdj_hj).fixed(2), 12) + gbk(l.kw));
    }
    out.line(rule());
    out.line(gbk(QStringLiteral("金额大写：")) + padded(amountInWords(r.refund), 71) + gbk(QStringLiteral("合计：")) + gbk(yuan(r.refund, 2)));
    out.line(rule());
    out.line(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(QStringLiteral("电    话：")) + padded(s.qyxx.dh, 32) +
             gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    out.line(gbk(QStringLiteral("摘要：")) + padded(r.zy, 35) + gbk(QStringLiteral("客户签字：")) + spaces(32) +
             gbk(QStringLiteral("业务员：")) + gbk(r.handler));
    out.line(footerLine(s, 83));
    writeClosing(out, s);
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
        out.line(padded(QString::number(++n), 7) + padded(l.ljdh, 16) + padded(l.ljmc, 18) + padded(l.cx, 8) + padded(l.dw, 5) +
                 padded(l.sl, 5) + padded(l.bhsj_px, 10) + padded(l.bhse_px, 10) + padded(l.se_px, 10) + padded(l.hsdj_px, 12) +
                 gbk(l.kw));
    }
    out.line(rule());
    out.line(gbk(QStringLiteral("【货款：")) + padded(yuan(r.goods, 4), 15) + gbk(QStringLiteral("税款：")) + gbk(yuan(r.tax, 4)) +
             gbk(QStringLiteral("】")));
    out.line(gbk(QStringLiteral("金额大写：")) + padded(amountInWords(r.refund), 71) + gbk(QStringLiteral("合计：")) + gbk(yuan(r.refund, 4)));
    out.line(rule());
    out.line(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(QStringLiteral("电  话：")) + padded(s.qyxx.dh, 32) +
             gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    out.line(gbk(QStringLiteral("摘要：")) + padded(r.zy, 35) + gbk(QStringLiteral("业务员：")) + padded(r.handler, 32) +
             gbk(QStringLiteral("发票号：")));
    out.line(footerLine(s, 81));
    writeClosing(out, s);
    return out.bytes();
}

QByteArray salesReturnText(const SalesReturnPrintData& ret, const SettingsCache& settings) {
    return ret.isVat() ? salesReturnTextVat(ret, settings) : salesReturnTextPlain(ret, settings);
}

}  // namespace kv::report

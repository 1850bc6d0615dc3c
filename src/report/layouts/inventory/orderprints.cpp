#include "layouts/inventory/orderprints.h"

#include "db/error.h"
#include "layouts/billprinttemplate.h"
#include "text/amountinwords.h"
#include "text/money.h"
#include "textprint/backfeedtextprint.h"

#include "text/printable.h"

#include <QStringEncoder>

namespace kv::report {

namespace {

using stockin::BillPrintData;
using stockin::BillPrintLine;
using T = BillPrintTemplate;

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

const QString kCaption = QStringLiteral("订货单");

std::vector<T::Column> plainColumns() {
    return {{QStringLiteral("序号"), 40, T::Switch::None, kCentre},
            {QStringLiteral("零件编码"), 104, T::Switch::None, kLeft},
            {QStringLiteral("零件名称"), 131, T::Switch::None, kLeft},
            {QStringLiteral("车型"), 102, T::Switch::VehicleModel, kLeft},
            {QStringLiteral("产地"), 59, T::Switch::Origin, kLeft},
            {QStringLiteral("数量"), 34, T::Switch::None, kRight},
            {QStringLiteral("单位"), 34, T::Switch::None, kCentre},
            {QStringLiteral("单价"), 76, T::Switch::None, kRight},
            {QStringLiteral("金额"), 87, T::Switch::None, kRight},
            {QStringLiteral("货位"), 48, T::Switch::Location, kLeft}};
}

std::vector<T::Column> vatColumns() {
    return {{QStringLiteral("序号"), 34, T::Switch::None, kCentre},
            {QStringLiteral("零件编码"), 91, T::Switch::None, kLeft},
            {QStringLiteral("零件名称"), 115, T::Switch::None, kLeft},
            {QStringLiteral("车型"), 75, T::Switch::VehicleModel, kLeft},
            {QStringLiteral("数量"), 36, T::Switch::None, kRight},
            {QStringLiteral("单位"), 34, T::Switch::None, kCentre},
            {QStringLiteral("不含税价"), 76, T::Switch::None, kRight},
            {QStringLiteral("不含税额"), 71, T::Switch::None, kRight},
            {QStringLiteral("税额"), 66, T::Switch::None, kRight},
            {QStringLiteral("含税单价"), 76, T::Switch::None, kRight},
            {QStringLiteral("货位"), 41, T::Switch::Location, kLeft}};
}

T::Labels labels(const BillPrintData& o, bool vat) {
    const Money amount = Money::parseOr(o.vm_pjzje);
    T::Labels l;
    l.title = QStringLiteral("订 货 单");
    l.partyCaption = QStringLiteral("供货单位：");
    l.number = o.vm_dh;
    l.party = o.wldw;
    l.phone = o.lxdh;
    l.date = o.vm_rq;
    l.payment = o.fkfs;
    l.invoiceType = o.fplx;
    l.memo = o.zy;
    l.handler = o.vm_ywy;
    l.invoiceNo = o.fph;
    l.freightRow = false;  // an order has neither discount nor freight
    if (vat) {
        l.goods = QStringLiteral("￥") + o.bhse_hj.fixed(4);
        l.tax = QStringLiteral("￥") + o.se_hj.fixed(4) + QStringLiteral("】");
        l.taxNo = o.bank.sh;
        l.account = o.bank.khzh;
        l.bank = o.bank.khyh;
    }
    l.total = QStringLiteral("￥") + amount.fixed(vat ? 4 : 2);
    l.totalInWords = amountInWords(amount);
    return l;
}

// --- text prints ---

QByteArray gbk(const QString& text) {
    QStringEncoder enc("GBK");
    if (!enc.isValid()) throw Error(QStringLiteral("系统缺少GBK编码，无法打印退纸。"));
    QByteArray out = enc.encode(printableText(text));
    if (enc.hasError()) throw Error(QStringLiteral("打印内容中有不能用打印机的GBK字符集打印的字符，请改用打印表格。"));
    return out;
}

// The value followed by spaces up to `width` bytes; a longer value is left as it is.
QByteArray padded(const QString& value, int width) {
    QByteArray out = gbk(value);
    if (out.size() < width) out.append(QByteArray(width - out.size(), ' '));
    return out;
}

QByteArray dashes(int n) { return QByteArray(n, '-'); }

int wholeSetting(const QString& text, const QString& caption) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) throw Error(QStringLiteral("未安装打印机或打印机驱动程序错误？\n打印设置【%1】“%2”不是有效的整数，未打印。").arg(caption, text));
    return v;
}

Money amountOf(const QString& text) {
    if (text.trimmed().isEmpty()) return Money();
    const auto m = Money::parse(text);
    if (!m) throw Error(QStringLiteral("未安装打印机或打印机驱动程序错误？\n金额“%1”不是有效的数字，未打印。").arg(text));
    return *m;
}

class Lines {
public:
    void add(const QByteArray& bytes) { out_ += bytes + QByteArray("\r\n", 2); }
    void add(const QString& text) { add(gbk(text)); }
    const QByteArray& bytes() const { return out_; }

private:
    QByteArray out_;
};

void opening(Lines& out, const SettingsCache& s, bool plain) {
    const int back = wholeSetting(s.cstwo.kv_tzs, QStringLiteral("退纸行数"));
    if (plain) out.add(QByteArray("\x1b\x40", 2));                       // ESC @
    for (int i = 0; i < back; ++i) out.add(QByteArray("\x1b\x6a\x32", 3));  // ESC j 2
    out.add(QByteArray("\x1c\x26", 2));                                   // FS &
    const QByteArray name = gbk(s.qyxx.qymc);
    const int pad = (48 - int(name.size())) / 2;
    const QByteArray size = s.cstwo.kv_ztdx_tz == QStringLiteral("中号字体") ? QByteArray("\x1c\x0e", 2) : QByteArray("\x1c\x57\x01", 3);
    out.add(size + QByteArray(pad > 0 ? pad : 0, ' ') + name + gbk(kCaption));
    out.add(QByteArray("\x1c\x57\x00", 3));  // FS W 0
    out.add(QByteArray(" "));
}

void closing(Lines& out, const SettingsCache& s) {
    const int feed = wholeSetting(s.cstwo.kv_zzs, QStringLiteral("走纸行数"));
    for (int i = 0; i < feed; ++i) out.add(QByteArray(" "));
}

QByteArray footerNote(const SettingsCache& s, int width) {
    return padded(QStringLiteral("*** ") + s.qyxx.zjxx + QStringLiteral(" ***"), width) + gbk(brandCredit());
}

QByteArray partyLine(const BillPrintData& o) {
    return gbk(QStringLiteral("供货单位：")) + padded(o.wldw, 35) + gbk(QStringLiteral("联系电话：")) + padded(o.lxdh, 25) +
           gbk(QStringLiteral("订货日期：")) + gbk(o.vm_rq);
}

QByteArray columnLine(const QStringList& captions, const QList<int>& runs) {
    QByteArray out;
    for (int i = 0; i < captions.size(); ++i) {
        out += gbk(captions[i]);
        if (i < runs.size()) out += dashes(runs[i]);
    }
    return out;
}

}  // namespace

Document layoutOrderPrint(const BillPrintData& order, const SettingsCache& settings, const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Plain, plainColumns(), settings, pictures);
    std::vector<QStringList> rows;
    for (const BillPrintLine& l : order.lines)
        rows.push_back({l.xh, l.ljdh, l.ljmc, l.cx, l.cd, l.kcsl, l.dw, l.ckjj_px, l.jh_zje_px, l.kw});
    return form.build(kCaption, labels(order, false), rows, 64.0);
}

Document layoutOrderPrintZzs(const BillPrintData& order, const SettingsCache& settings, const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Vat, vatColumns(), settings, pictures);
    std::vector<QStringList> rows;
    for (const BillPrintLine& l : order.lines)
        rows.push_back({l.xh, l.ljdh, l.ljmc, l.cx, l.kcsl, l.dw, l.bhsj_px, l.bhse_px, l.se_px, l.hsdj_px, l.kw});
    return form.build(kCaption, labels(order, true), rows, 70.0);
}

Document orderDocument(Database& db, const BillPrintData& order, const SettingsCache& settings) {
    std::vector<PrintPicture> pictures;
    if (settings.cstwo.kv_dyhb == QStringLiteral("是")) pictures = readPrintPictures(db);
    return order.isVat() ? layoutOrderPrintZzs(order, settings, pictures) : layoutOrderPrint(order, settings, pictures);
}

QByteArray orderTextPlain(const BillPrintData& o, const SettingsCache& s) {
    Lines out;
    opening(out, s, true);
    out.add(partyLine(o));
    out.add(gbk(QStringLiteral("付款方式：")) + padded(o.fkfs, 35) + gbk(QStringLiteral("发票类型：")) + padded(o.fplx, 25) +
            gbk(QStringLiteral("单据编号：")) + gbk(o.vm_dh));
    out.add(dashes(106));
    out.add(columnLine({QStringLiteral("序号"), QStringLiteral("零件编码"), QStringLiteral("零件名称"), QStringLiteral("车型"),
                        QStringLiteral("产地"), QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("单价"),
                        QStringLiteral("金额"), QStringLiteral("货位")},
                       {3, 10, 14, 8, 5, 2, 2, 6, 8}));
    int n = 0;
    for (const BillPrintLine& l : o.lines) {
        out.add(padded(QString::number(++n), 7) + padded(l.ljdh, 18) + padded(l.ljmc, 22) + padded(l.cx, 12) + padded(l.cd, 9) +
                padded(l.dw, 6) + padded(l.kcsl, 6) + padded(amountOf(l.ckjj).fixed(2), 10) +
                padded(amountOf(l.jh_zje).fixed(2), 12) + gbk(l.kw));
    }
    out.add(dashes(106));
    const Money amount = amountOf(o.vm_pjzje);
    out.add(gbk(QStringLiteral("金额大写：")) + padded(amountInWords(amount), 72) + gbk(QStringLiteral("合计：")) +
            gbk(QStringLiteral("￥") + amount.fixed(2)));
    out.add(dashes(106));
    out.add(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(QStringLiteral("电    话：")) + padded(s.qyxx.dh, 32) +
            gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    out.add(gbk(QStringLiteral("摘要：")) + padded(o.zy, 35) + gbk(QStringLiteral("客户签字：")) + QByteArray(32, ' ') +
            gbk(QStringLiteral("业务员：")) + gbk(o.vm_ywy));
    out.add(footerNote(s, 83));
    closing(out, s);
    return out.bytes();
}

QByteArray orderTextVat(const BillPrintData& o, const SettingsCache& s) {
    Lines out;
    opening(out, s, false);
    out.add(partyLine(o));
    out.add(gbk(QStringLiteral("税    号：")) + padded(o.bank.sh, 35) + gbk(QStringLiteral("银行帐号：")) + padded(o.bank.khzh, 25) +
            gbk(QStringLiteral("发票类型：")) + gbk(o.fplx));
    out.add(gbk(QStringLiteral("付款方式：")) + padded(o.fkfs, 35) + gbk(QStringLiteral("开户银行：")) + padded(o.bank.khyh, 25) +
            gbk(QStringLiteral("单据编号：")) + gbk(o.vm_dh));
    out.add(dashes(106));
    out.add(columnLine({QStringLiteral("序号"), QStringLiteral("零件编码"), QStringLiteral("零件名称"), QStringLiteral("车型"),
                        QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("不含税价"), QStringLiteral("不含税额"),
                        QStringLiteral("税额"), QStringLiteral("含税单价"), QStringLiteral("货位")},
                       {3, 8, 10, 5, 1, 1, 2, 2, 6, 4}));
    int n = 0;
    for (const BillPrintLine& l : o.lines) {
        out.add(padded(QString::number(++n), 7) + padded(l.ljdh, 16) + padded(l.ljmc, 18) + padded(l.cx, 9) + padded(l.dw, 5) +
                padded(l.kcsl, 5) + padded(l.bhsj_px, 10) + padded(l.bhse_px, 10) + padded(l.se_px, 10) + padded(l.hsdj_px, 12) +
                gbk(l.kw));
    }
    out.add(dashes(106));
    out.add(gbk(QStringLiteral("【货款：")) + padded(QStringLiteral("￥") + o.bhse_hj.fixed(4), 15) + gbk(QStringLiteral("税款：")) +
            gbk(QStringLiteral("￥") + o.se_hj.fixed(4) + QStringLiteral("】")));
    const Money amount = amountOf(o.vm_pjzje);
    out.add(gbk(QStringLiteral("金额大写：")) + padded(amountInWords(amount), 72) + gbk(QStringLiteral("合计：")) +
            gbk(QStringLiteral("￥") + amount.fixed(4)));
    out.add(dashes(106));
    out.add(gbk(QStringLiteral("地址：")) + padded(s.qyxx.dz, 35) + gbk(QStringLiteral("电  话：")) + padded(s.qyxx.dh, 32) +
            gbk(QStringLiteral("传  真：")) + gbk(s.qyxx.cz));
    out.add(gbk(QStringLiteral("摘要：")) + padded(o.zy, 35) + gbk(QStringLiteral("业务员：")) + padded(o.vm_ywy, 32) +
            gbk(QStringLiteral("发票号：")) + gbk(o.fph));
    out.add(footerNote(s, 81));
    closing(out, s);
    return out.bytes();
}

void printOrderText(const BillPrintData& order, const SettingsCache& settings) {
    const QByteArray bytes = order.isVat() ? orderTextVat(order, settings) : orderTextPlain(order, settings);
    sendTextPrint(bytes, TextPrintTarget::fromSettings(settings.cstwo));
}

}  // namespace kv::report

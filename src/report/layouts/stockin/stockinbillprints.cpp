#include "layouts/stockin/stockinbillprints.h"

#include "layouts/billprinttemplate.h"
#include "text/amountinwords.h"
#include "text/money.h"

namespace kv::report {

namespace {

using stockin::BillPrintData;
using stockin::BillPrintLine;
using T = BillPrintTemplate;

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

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

std::vector<QStringList> plainRows(const BillPrintData& bill) {
    std::vector<QStringList> rows;
    for (const BillPrintLine& l : bill.lines)
        rows.push_back({l.xh, l.ljdh, l.ljmc, l.cx, l.cd, l.kcsl, l.dw, l.ckjj_px, l.jh_zje_px, l.kw});
    return rows;
}

std::vector<QStringList> vatRows(const BillPrintData& bill) {
    std::vector<QStringList> rows;
    for (const BillPrintLine& l : bill.lines)
        rows.push_back({l.xh, l.ljdh, l.ljmc, l.cx, l.kcsl, l.dw, l.bhsj_px, l.bhse_px, l.se_px, l.hsdj_px, l.kw});
    return rows;
}

QString yuan(const QString& amountText, int decimals) {
    return QStringLiteral("￥") + Money::parseOr(amountText).fixed(decimals);
}

// An amount field reads "0" when it is empty or zero.
bool isZeroText(const QString& text) { return Money::parseOr(text).isZero(); }

// The labels the stock-in bill window writes before the preview.
T::Labels stockInLabels(const BillPrintData& bill, bool vat) {
    const int decimals = vat ? 4 : 2;
    T::Labels l;
    l.title = bill.vm_dh.startsWith(QLatin1String("RDB")) ? QStringLiteral("入 库 调 拨 单")
                                                          : QStringLiteral("入 库 单");
    l.partyCaption = QStringLiteral("供货单位：");
    l.number = bill.vm_dh;
    l.party = bill.wldw;
    l.phone = bill.lxdh;
    l.date = bill.vm_rq;
    l.payment = bill.fkfs;
    l.invoiceType = bill.fplx;
    l.memo = bill.zy;
    l.handler = bill.vm_ywy;
    l.invoiceNo = bill.fph;
    l.freightRow = !(isZeroText(bill.vm_yf) && isZeroText(bill.vm_yhje));
    l.discount = yuan(bill.vm_yhje, decimals);
    l.freight = yuan(bill.vm_yf, decimals);
    if (vat) {
        l.goods = QStringLiteral("￥") + bill.bhse_hj.fixed(4);
        l.tax = QStringLiteral("￥") + bill.se_hj.fixed(4) + QStringLiteral("】");
        l.taxNo = bill.bank.sh;
        l.account = bill.bank.khzh;
        l.bank = bill.bank.khyh;
    }
    l.total = yuan(bill.vm_yfje, decimals);
    l.totalInWords = amountInWords(Money::parseOr(bill.vm_yfje));
    return l;
}

// The labels the return window writes: no freight row, the return reason as memo, no invoice number.
T::Labels returnLabels(const BillPrintData& bill, bool vat) {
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

Document layoutRkdPrint(const BillPrintData& bill, const SettingsCache& settings,
                        const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Plain, plainColumns(), settings, pictures);
    return form.build(QStringLiteral("入库单"), stockInLabels(bill, false), plainRows(bill));
}

Document layoutRkdPrintZzs(const BillPrintData& bill, const SettingsCache& settings,
                           const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Vat, vatColumns(), settings, pictures);
    return form.build(QStringLiteral("入库单"), stockInLabels(bill, true), vatRows(bill));
}

Document layoutRkthPrint(const BillPrintData& bill, const SettingsCache& settings,
                         const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Plain, plainColumns(), settings, pictures);
    return form.build(QStringLiteral("入库退货单"), returnLabels(bill, false), plainRows(bill), 64.0);
}

Document layoutRkthPrintZzs(const BillPrintData& bill, const SettingsCache& settings,
                            const std::vector<PrintPicture>& pictures) {
    const T form(T::Variant::Vat, vatColumns(), settings, pictures);
    return form.build(QStringLiteral("入库退货单"), returnLabels(bill, true), vatRows(bill), 70.0);
}

Document layoutStockInBill(const BillPrintData& bill, const SettingsCache& settings,
                           const std::vector<PrintPicture>& pictures) {
    const bool vat = bill.isVat();
    if (bill.kind == BillPrintData::Kind::Return)
        return vat ? layoutRkthPrintZzs(bill, settings, pictures) : layoutRkthPrint(bill, settings, pictures);
    return vat ? layoutRkdPrintZzs(bill, settings, pictures) : layoutRkdPrint(bill, settings, pictures);
}

namespace {

std::vector<PrintPicture> picturesFor(Database& db, const SettingsCache& settings) {
    if (settings.cstwo.kv_dyhb != QStringLiteral("是")) return {};
    return readPrintPictures(db);
}

}  // namespace

Document stockInBillDocument(Database& db, const SettingsCache& settings, const QString& number) {
    const BillPrintData bill = stockin::readStockInBillPrint(db, number);
    return layoutStockInBill(bill, settings, picturesFor(db, settings));
}

Document stockInReturnDocument(Database& db, const SettingsCache& settings, const QString& number,
                               const QString& currentUser) {
    const BillPrintData bill = stockin::readReturnBillPrint(db, number, currentUser);
    return layoutStockInBill(bill, settings, picturesFor(db, settings));
}

}  // namespace kv::report

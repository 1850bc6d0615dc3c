#pragma once

#include "text/money.h"

#include <QString>
#include <QStringList>

namespace kv::repair {

// Work states of a repair order (the state label, stored in `dqzt` at each save).
inline const QString kStateReceived = QStringLiteral("接车");
inline const QString kStateDispatched = QStringLiteral("派工");
inline const QString kStateParts = QStringLiteral("领料");
inline const QString kStateInRepair = QStringLiteral("在修");
inline const QString kStateSettled = QStringLiteral("已结算");  // shown for a settled order, never stored
inline const QString kStateEstimate = QStringLiteral("估价");

// Entry modes: normal lines, and BigBillMode lines (billed amounts only, no stock).
inline const QString kNormalMode = QStringLiteral("正常开单");
inline const QString kBigBillMode = QStringLiteral("开大单");
// "正常开单" is normal; any other mode text is BigBillMode.
inline bool isBigBill(const QString& modeText) { return modeText != kNormalMode; }
// The mode text of a stored line (`kdd_bs` "否" normal, anything else BigBillMode).
inline QString modeOfLine(const QString& kdd_bs) { return kdd_bs == QStringLiteral("否") ? kNormalMode : kBigBillMode; }

// The payment method "挂帐" (on account).
inline const QString kOnAccount = QStringLiteral("挂帐");
// The storage location of an urgent part's line.
inline const QString kUrgentLocation = QStringLiteral("JJ**");

// Estimates share the tables; their numbers begin with "GJ". Their lines never move stock.
inline bool isEstimateNumber(const QString& number) { return number.trimmed().startsWith(QLatin1String("GJ")); }

// The three line tables of an order or estimate.
enum class LineKind { Labour, Parts, Other };
QString lineTable(LineKind kind);  // kv_wxgl_wxd_wxxm / _wxpj / _qtxm
// The code and name columns of a line table: the only titles of its grid that sort, and a sort by
// one of them numbers the lines in that order.
QStringList titleSortFields(LineKind kind);

// Running sums of the lines of one number: real and billed amounts per table.
struct LineSums {
    int labourLines = 0, partLines = 0, otherLines = 0;
    Money gsf, gsfBilled;             // labour: gsf, kdgs
    Money clf, clfBilled, clfCost;    // parts: xsje, kdje, ckje
    Money qtfy, qtfyBilled;           // other items: je, kdje
    int lines() const { return labourLines + partLines + otherLines; }
    Money billedTotal() const { return gsfBilled + clfBilled + qtfyBilled; }  // 开单总金额
};

// The amounts block of an order. Tax is added on top of the base at the multiplier `rate`:
//   base = gsf + clf + wjgf + qtfy - yhje; se = base x rate; ysje = base x (1 + rate);
//   sqje = ysje - ssje. Boxes keep two decimals.
struct OrderAmounts {
    Money gsf, clf, wjgf, qtfy, yhje;
    Money rate;
    Money base, se, ysje, ssje, sqje;
};
OrderAmounts computeOrderAmounts(Money gsf, Money clf, Money wjgf, Money qtfy, Money yhje, Money rate, Money ssje);
// What a chosen payment method pays at once: nothing on account (the method read without blanks
// around it), else everything due.
Money paidFor(const QString& method, Money due);

// The settlement sheet's billed totals: B = wjgf + labour + parts + other billed - yhje,
// tax B x rate, total B x (1 + rate).
struct BilledTotals {
    Money gsf, clf, qtfy, wjgf, yhje, se, total;
};
BilledTotals billedTotals(const LineSums& sums, Money wjgf, Money yhje, Money rate);

// A tax multiplier computed with: an empty text is 0; one that is no number ("17%") throws Error
// ("【税金率】“17%”不是数字，不能计算税金！", field se_z; `action` names what cannot be done: 保存,
// 结算 ...), never taken as no tax.
Money taxRate(const QString& text, const QString& action = QStringLiteral("计算税金"));

}  // namespace kv::repair

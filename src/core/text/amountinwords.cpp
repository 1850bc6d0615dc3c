/*
 * Writes an amount in Chinese capitals from its text at two decimals. The whole part grows
 * leftward from the units place, then 角 and 分, or 整, follow it.
 */
#include "text/amountinwords.h"

namespace kv {

namespace {
// Place i, counted from 1 at the units, finds its unit at index 12 + i: 圆 for 1, 万 for 5, 亿 for 9.
const QString kTable = QStringLiteral("零壹贰叁肆伍陆柒捌玖◇分角圆拾佰仟万拾佰仟亿拾佰仟万");
QString digit(int d) { return kTable.mid(d, 1); }
}  // namespace

QString amountInWords(Money x) {
    if (x.isZero()) return QStringLiteral("零");
    const Money a = x.abs();
    const QString s = a.fixed(2);
    const int n = int(s.size()) - 3;
    const bool belowOne = a < Money::fromInt(1);

    QString integer;
    bool zeroBelow = belowOne;
    for (int i = 1; i <= n; ++i) {
        const int b = s[n - i].unicode() - u'0';
        const bool keyPlace = i == 1 || i == 5 || i == 9;
        QString d, unit;
        // A run of zeros writes 零 once, at its lowest place, and never in a key place: 1005 gives
        // 壹仟零伍圆.
        if (b == 0) {
            if (!(zeroBelow || keyPlace)) d = digit(0);
            if (keyPlace && !(i == 1 && zeroBelow)) unit = kTable.mid(12 + i, 1);
        } else {
            d = digit(b);
            if (i <= 13) unit = kTable.mid(12 + i, 1);
        }
        integer.prepend(d + unit);
        zeroBelow = b == 0;
    }
    // An all-zero 万 group still wrote its unit: 100000000 arrives here as 壹亿万圆.
    integer.replace(QStringLiteral("亿万"), QStringLiteral("亿"));

    const int tenths = s[n + 1].unicode() - u'0';
    const int hundredths = s[n + 2].unicode() - u'0';
    const QString hundredthsText = hundredths > 0 ? digit(hundredths) + QStringLiteral("分") : QStringLiteral("整");
    QString tenthsText;
    if (tenths > 0)
        tenthsText = digit(tenths) + QStringLiteral("角");
    else if (hundredths != 0 && !belowOne)
        tenthsText = digit(0);

    return (x.isNegative() ? QStringLiteral("-") : QString()) + integer + tenthsText + hundredthsText;
}

QString amountInWords(double amount) { return amountInWords(Money::fromDouble(amount)); }

}  // namespace kv

#pragma once

#include "db/error.h"
#include "text/money.h"

#include <QList>
#include <QString>

// The system's limits of what quantity, price and amount boxes accept (whole digits; decimals as
// each box allows). Every box of such a figure takes its limit from here, and the rules that store
// a typed figure check it again (a value can also arrive without a box: a proposal, an import).
// Chosen so that everything computed from one entry fits: a quantity below 10^6 times a price
// below 10^8 is below 10^14 yuan (10^18 units), inside Money's range (about 9.2·10^18 units) and
// inside the whole digits that the exact SQL sums read (see db/amountsql.h); a price times a
// price factor of the settings is checked by Money itself. What many lines add up to is bounded by
// Money's range alone: beyond it a command stops with MoneyRangeError.
namespace kv::limits {

inline constexpr int kQuantityDigits = 6;  // quantities, stock limits
inline constexpr int kPriceDigits = 8;     // unit prices
inline constexpr int kAmountDigits = 12;   // amounts: freight, discounts, payments, wages

// 10^digits: the first magnitude with more than `digits` whole digits.
inline Money beyond(int digits) {
    std::int64_t p = 1;
    for (int i = 0; i < digits; ++i) p *= 10;
    return Money::fromInt(p);
}

// The largest magnitude a box with `digits` whole digits shows (four decimals, the finest a box has).
inline Money largest(int digits) { return beyond(digits) - Money::fromTenThousandths(1); }

inline bool within(Money value, int digits) { return value.abs() < beyond(digits); }

// "【数量】超出允许的范围！" on `field`.
inline Error outOfRange(const QString& caption, const QString& field) {
    return Error(QStringLiteral("【%1】超出允许的范围！").arg(caption), field);
}

// Refuses a value with more whole digits than allowed.
inline void check(Money value, int digits, const QString& caption, const QString& field) {
    if (!within(value, digits)) throw outOfRange(caption, field);
}

// A figure a bill stores in its header (a total, what is receivable, paid or owed), with the caption
// and the object name of the box that shows it.
struct Figure {
    QString caption;
    QString field;
    Money value;
};

// Every figure a bill stores is an amount: within kAmountDigits whole digits. A bill's totals are
// checked whenever anything they are computed from changes, in the command that changes it.
//
// While the bill is entered (a line added or changed, an amount typed): a change that would take a
// figure out of range is refused as a whole with MoneyRangeError ("金额或数量超出允许的范围！"),
// so that the line is not stored and the boxes stay as they were.
inline void requireEntered(const QList<Figure>& figures) {
    for (const Figure& f : figures)
        if (!within(f.value, kAmountDigits)) throw MoneyRangeError();
}
// When the bill is saved, posted or settled: "【应付金额】超出允许的范围！" on the first figure out of
// range; nothing is written.
inline void requireStored(const QList<Figure>& figures) {
    for (const Figure& f : figures) check(f.value, kAmountDigits, f.caption, f.field);
}

// What a bill window's header boxes hold while the bill is entered (stored only when it is saved):
// the lines it adds are checked against these, not against the header row.
struct TypedAmounts {
    Money freight;   // 运输费用 (the repair bills: 外加工费)
    Money discount;  // 优惠金额
    Money paid;      // 实付金额 / 实收金额
    Money rate;      // the repair bills: the tax multiplier added on top (0.17); else unused
};

// A factor or a rate (a price factor, a tax rate, a commission percentage) takes every decimal
// typed: each one takes part in what is computed from it, which is rounded once.
inline constexpr int kEveryDecimal = -1;

// What a box of such figures may hold while it is typed: up to `digits` whole digits, up to
// `decimals` decimals (any number of them for kEveryDecimal), and a leading "-" when `negative`
// ("-?[0-9]{0,8}(\.[0-9]{0,2})?").
inline QString pattern(int digits, int decimals, bool negative) {
    QString p = (negative ? QStringLiteral("-?") : QString()) + QStringLiteral("[0-9]{0,%1}").arg(digits);
    if (decimals == kEveryDecimal) p += QStringLiteral("(\\.[0-9]*)?");
    else if (decimals > 0) p += QStringLiteral("(\\.[0-9]{0,%1})?").arg(decimals);
    return p;
}

}  // namespace kv::limits

#pragma once

#include "db/error.h"
#include "text/money.h"

#include <QString>

// What the quantity, price and amount boxes accept (whole digits; decimals as each box allows).
// Chosen so that everything computed from one entry fits: a quantity below 10^6 times a price
// below 10^8 is below 10^14 yuan (10^18 units), inside Money's range (about 9.2·10^18 units) and
// inside the whole digits that the exact SQL sums read (see db/amountsql.h); a price times a
// price factor of the settings is checked by Money itself.
namespace kv::limits {

inline constexpr int kQuantityDigits = 6;
inline constexpr int kPriceDigits = 8;
inline constexpr int kAmountDigits = 12;

// The largest magnitude with `digits` whole digits (and four decimals).
inline Money largest(int digits) {
    std::int64_t u = Money::kScale;
    for (int i = 0; i < digits; ++i) u *= 10;
    return Money::fromUnits(u - 1);
}

// Refuses a value with more whole digits than allowed: "【数量】超出允许的范围！" on `field`.
inline void check(Money value, int digits, const QString& caption, const QString& field) {
    if (value.abs() > largest(digits)) throw Error(QStringLiteral("【%1】超出允许的范围！").arg(caption), field);
}

}  // namespace kv::limits

#pragma once

#include "db/error.h"

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace kv {

// An amount left the range of Money (about ±922 337 203 685 477): reported, never wrapped. A kv::Error,
// so a command that meets it stops with the message and its transaction is rolled back.
class MoneyRangeError : public Error {
public:
    MoneyRangeError();
};

// Exact decimal for money, prices, quantities and rates: a whole number of ten-thousandths
// (the finest stored form is the four-decimal tax text). Sums are exact (1.10 + 2.20 == 3.30);
// products and quotients round half away from zero to the fourth decimal. Never use a float for an amount that is stored or summed.
// Every operation whose result would leave the range throws MoneyRangeError instead of wrapping.
class Money {
public:
    static constexpr std::int64_t kScale = 10000;
    static constexpr int kDecimals = 4;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units);
    static constexpr Money fromInt(std::int64_t whole);
    static Money fromDouble(double value);

    // Parses a stored or typed amount: optional sign, digits, optional "." and decimals,
    // surrounding blanks allowed. Decimals beyond the fourth are rounded. Empty or bad -> nullopt.
    static std::optional<Money> parse(QStringView text);

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return double(units_) / double(kScale); }
    constexpr bool isZero() const { return units_ == 0; }
    constexpr bool isNegative() const { return units_ < 0; }
    constexpr Money abs() const;

    // Rounded to `decimals` places, half away from zero.
    Money rounded(int decimals) const;

    // Amount text: no thousands separator, no trailing zeros, zero is "0" ("12.5", "-3").
    QString text() const;
    // Exactly `decimals` places after rounding half away from zero ("12.50").
    QString fixed(int decimals) const;

    constexpr Money operator-() const;
    constexpr Money operator+(Money o) const;
    constexpr Money operator-(Money o) const;
    Money operator*(Money o) const;
    Money operator/(Money o) const;  // divisor zero -> zero
    // (a × b) / c rounded as those two operations round, with the product held exactly in between:
    // only the result has to fit (a tax share of a large amount). Divisor zero -> zero.
    static Money mulDiv(Money a, Money b, Money c);
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }

    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t units, int) : units_(units) {}
    std::int64_t units_ = 0;
};

constexpr Money Money::fromUnits(std::int64_t units) { return Money(units, 0); }
constexpr Money Money::fromInt(std::int64_t whole) {
    std::int64_t u = 0;
    if (__builtin_mul_overflow(whole, kScale, &u)) throw MoneyRangeError();
    return Money(u, 0);
}
constexpr Money Money::abs() const { return units_ < 0 ? -*this : *this; }
constexpr Money Money::operator-() const {
    if (units_ == INT64_MIN) throw MoneyRangeError();
    return Money(-units_, 0);
}
constexpr Money Money::operator+(Money o) const {
    std::int64_t u = 0;
    if (__builtin_add_overflow(units_, o.units_, &u)) throw MoneyRangeError();
    return Money(u, 0);
}
constexpr Money Money::operator-(Money o) const {
    std::int64_t u = 0;
    if (__builtin_sub_overflow(units_, o.units_, &u)) throw MoneyRangeError();
    return Money(u, 0);
}

}  // namespace kv

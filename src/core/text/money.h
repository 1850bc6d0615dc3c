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

class Exact;

// Exact decimal for money, prices, quantities and rates: a whole number of ten-thousandths
// (the finest stored form is the four-decimal tax text). Sums are exact (1.10 + 2.20 == 3.30).
// A product or a quotient of amounts is an Exact, held whole until it is rounded once, to the
// decimals of the figure it becomes (see Exact below). Never use a float for an amount that is
// stored or summed. Every operation whose result would leave the range throws MoneyRangeError
// instead of wrapping.
class Money {
public:
    static constexpr std::int64_t kScale = 10000;
    static constexpr int kDecimals = 4;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units);
    static constexpr Money fromInt(std::int64_t whole);
    static Money fromDouble(double value);

    // Parses a stored or typed amount: optional sign, digits, optional "." and decimals,
    // surrounding blanks allowed. Empty or bad -> nullopt. The text is rounded once, half away from
    // zero, to `decimals` places (at most four): an imported "2.64495" read for a "0.00" figure is
    // 2.64, where reading it to four places first and then to two would give 2.65.
    static std::optional<Money> parse(QStringView text, int decimals = kDecimals);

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
    // No operator* or operator/ here: `a * b` is an Exact (below), and the caller says to how many
    // decimals it is rounded, once.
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

// An exact figure made from amounts: a product, a quotient, a sum of products, held as a fraction
// of 128-bit whole numbers and rounded once, to the decimals of the figure it becomes: the "0.00"
// twin, a "0.0000" tax text, a two-decimal box. 2.29 × 1.155 = 2.64495 is 2.64 to the fen; rounded
// to four decimals first (2.6450) and then to two it would be 2.65.
//
//     const Money amount = (price * quantity).rounded(2);
//     const Money tax = (gross * rate / (hundred + rate)).rounded(2);
//
// An intermediate that leaves 128 bits, or a rounded result that leaves Money's range, throws
// MoneyRangeError. A divisor of zero gives zero, as the screens have always shown it.
class Exact {
public:
    Exact() = default;
    // An amount takes part as it is (implicit, so that Money * Money is an Exact).
    Exact(Money m);  // NOLINT(google-explicit-constructor)
    static Exact fromInt(std::int64_t whole);

    // Every decimal of a stored or typed text, exactly ("2.64495", "0.333333"): optional sign,
    // digits, optional "." and decimals, surrounding blanks allowed. Empty, bad, or a whole part
    // beyond Money's range -> nullopt.
    static std::optional<Exact> parse(QStringView text);

    // Rounded half away from zero to `decimals` places (0 to 4), once.
    Money rounded(int decimals) const;
    // The same as text with exactly `decimals` places ("2.64").
    QString fixed(int decimals) const { return rounded(decimals).fixed(decimals); }

    // Whether the figure has no more than `decimals` places (it is then held exactly by them).
    bool fitsDecimals(int decimals) const;
    bool isZero() const { return num_ == 0; }
    bool isNegative() const { return num_ < 0; }

    friend Exact operator*(const Exact& a, const Exact& b);
    friend Exact operator/(const Exact& a, const Exact& b);
    friend Exact operator+(const Exact& a, const Exact& b);
    friend Exact operator-(const Exact& a, const Exact& b);
    Exact operator-() const;
    Exact& operator+=(const Exact& o) { return *this = *this + o; }
    Exact& operator-=(const Exact& o) { return *this = *this - o; }
    friend bool operator==(const Exact& a, const Exact& b);
    friend std::strong_ordering operator<=>(const Exact& a, const Exact& b);

private:
    __extension__ typedef __int128 i128;
    Exact(i128 num, i128 den);
    i128 num_ = 0;  // the value is num_ / den_, den_ > 0, in lowest terms
    i128 den_ = 1;
};

Exact operator*(const Exact& a, const Exact& b);
Exact operator/(const Exact& a, const Exact& b);
Exact operator+(const Exact& a, const Exact& b);
Exact operator-(const Exact& a, const Exact& b);
// Two amounts multiplied or divided are exact (their sum stays a Money).
inline Exact operator*(Money a, Money b) { return Exact(a) * Exact(b); }
inline Exact operator/(Money a, Money b) { return Exact(a) / Exact(b); }

}  // namespace kv

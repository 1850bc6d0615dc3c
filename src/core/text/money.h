#pragma once

#include "db/error.h"

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

// An amount left the range of Money (about ±1 701 411 834 604 692 317): reported, never wrapped. A
// kv::Error, so a command that meets it stops with the message and its transaction is rolled back.
class MoneyRangeError : public Error {
public:
    MoneyRangeError();
};

class Exact;

// Exact decimal for money, prices, quantities, rates and factors: a whole number of 10^-20, so that
// every figure this system writes is held with every decimal it has: an imported price "2.64495",
// a factor "1.16667", a product "4.50495", a quotient written with 15 significant digits
// ("3.33333333333333"). A stored text is read whole and rounded only once, to the decimals of the
// figure it becomes (fmt::px, fixed(2), rounded(2)); never to four decimals first. Sums are exact
// (1.10 + 2.20 == 3.30). A product or a quotient of amounts is an Exact, held whole until it is
// rounded once (see Exact below). Never use a float for an amount that is stored or summed. Every
// operation whose result would leave the range throws MoneyRangeError instead of wrapping.
//
// A text with more than twenty decimals (the system writes none) is held to twenty with its last
// digit made odd where anything was dropped: any later rounding of it, to fewer places, is then
// what the whole text would give.
class Money {
public:
    // The decimals a figure holds.
    static constexpr int kDecimals = 20;
    // A whole part of more digits is no amount of this system.
    static constexpr int kWholeDigits = 18;

    constexpr Money() = default;
    static Money fromInt(std::int64_t whole);
    // A spin box's double, to four decimals (the finest any box shows).
    static Money fromDouble(double value);
    // A whole number of ten-thousandths (a quantity as SQL moves it).
    static Money fromTenThousandths(std::int64_t n);

    // Parses a stored or typed amount: optional sign, digits, optional "." and decimals,
    // surrounding blanks allowed. Empty or bad, or a whole part of more than kWholeDigits digits ->
    // nullopt. Every decimal is kept; with `decimals` given, the text is rounded once, half away
    // from zero, to that many places, from its own digits: "2.64495" read for a "0.00" figure is
    // 2.64.
    static std::optional<Money> parse(QStringView text, int decimals = kDecimals);
    // The same for the UTF-8 bytes of a text (the database's own functions read them so).
    static std::optional<Money> parseUtf8(std::string_view text, int decimals = kDecimals);

    // The figure in ten-thousandths, for the quantities that SQL moves as whole numbers of them.
    // A figure with more than four decimals, or one beyond 64 bits of them, is no such quantity:
    // MoneyRangeError, never a rounded number.
    std::int64_t tenThousandths() const;
    double toDouble() const;
    constexpr bool isZero() const { return v_ == 0; }
    constexpr bool isNegative() const { return v_ < 0; }
    Money abs() const;
    // How many decimals the figure has (0 for a whole number, "2.64495" 5).
    int decimalPlaces() const;
    // The figure as a whole number of 10^-places, without trailing zeros: 2.64495 is 264495 of
    // 10^-5 (the database's exact sums take figures so).
    struct Digits {
        __extension__ __int128 coef;
        int places;
    };
    Digits digits() const;
    // A text's figure as Digits straight from its characters (trailing zeros kept), as parseUtf8
    // reads it: for the database's sums, which read many texts.
    static std::optional<Digits> digitsOfUtf8(std::string_view text);

    // Rounded to `decimals` places, half away from zero.
    Money rounded(int decimals) const;

    // Amount text: no thousands separator, no trailing zeros, zero is "0" ("12.5", "-3", "2.64495").
    QString text() const;
    // Exactly `decimals` places after rounding half away from zero ("12.50").
    QString fixed(int decimals) const;

    Money operator-() const;
    Money operator+(Money o) const;
    Money operator-(Money o) const;
    // No operator* or operator/ here: `a * b` is an Exact (below), and the caller says to how many
    // decimals it is rounded, once.
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }

    constexpr auto operator<=>(const Money&) const = default;

private:
    friend class Exact;
    __extension__ typedef __int128 i128;
    static Money raw(i128 v) {
        Money m;
        m.v_ = v;
        return m;
    }
    i128 v_ = 0;  // the value in 10^-20
};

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

    // Every decimal of a stored or typed text ("2.64495", "0.333333"), as Money::parse reads it.
    static std::optional<Exact> parse(QStringView text);

    // Rounded half away from zero to `decimals` places (0 to Money::kDecimals), once.
    Money rounded(int decimals) const;
    // The same as text with exactly `decimals` places ("2.64").
    QString fixed(int decimals) const { return rounded(decimals).fixed(decimals); }
    // The figure to Money's twenty places, its last digit made odd where anything was dropped, as
    // Money holds a longer text: a later rounding to fewer places is what the whole figure gives.
    Money held() const;
    // The figure in full as a plain number text is written: every decimal where it ends within
    // 15 significant digits ("4.50495", "63.51498"), else rounded once to 15 significant digits
    // ("3.33333333333333" for 10 / 3); no trailing zeros.
    Money significant() const;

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

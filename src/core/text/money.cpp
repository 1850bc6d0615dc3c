#include "text/money.h"

#include <algorithm>
#include <cmath>

namespace kv {

MoneyRangeError::MoneyRangeError() : Error(QStringLiteral("金额或数量超出允许的范围！")) {}

namespace {

__extension__ typedef __int128 i128;

// a / b rounded half away from zero.
i128 divRound(i128 a, i128 b) {
    const bool neg = (a < 0) != (b < 0);
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    i128 q = a / b;
    if ((a % b) * 2 >= b) ++q;
    return neg ? -q : q;
}

// A result in units, or MoneyRangeError when it does not fit.
std::int64_t narrow(i128 units) {
    if (units > i128(INT64_MAX) || units < i128(INT64_MIN)) throw MoneyRangeError();
    return static_cast<std::int64_t>(units);
}

std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

}  // namespace

Money Money::fromDouble(double value) {
    const double u = std::round(value * double(kScale));
    // 2^63 is exactly representable; anything at or beyond it (or not a number) does not fit.
    if (!(u > -9223372036854775808.0 && u < 9223372036854775808.0)) throw MoneyRangeError();
    return fromUnits(static_cast<std::int64_t>(u));
}

namespace {

// The digits of a decimal text, taken apart: sign, whole part, up to kKeptDecimals decimals and
// whether any digit after those is not 0. Enough for every text an amount can be: a whole part of
// 15 digits with 21 decimals still fits 128 bits.
constexpr int kKeptDecimals = 21;

struct DecimalDigits {
    bool negative = false;
    i128 whole = 0;
    i128 frac = 0;      // the first `fracDigits` decimals as a whole number
    int fracDigits = 0;
    bool sticky = false;  // a decimal beyond those is not 0
};

std::optional<DecimalDigits> scanDecimal(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    DecimalDigits d;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        d.negative = text[0] == u'-';
        ++i;
    }
    bool anyDigit = false;
    const auto digit = [&](qsizetype k) { return text[k] >= u'0' && text[k] <= u'9'; };
    for (; i < text.size() && digit(i); ++i) {
        d.whole = d.whole * 10 + (text[i].unicode() - u'0');
        anyDigit = true;
        // A whole part beyond the range is not an amount this system can hold.
        if (d.whole > i128(INT64_MAX / Money::kScale)) return std::nullopt;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && digit(i); ++i) {
            anyDigit = true;
            const int v = text[i].unicode() - u'0';
            if (d.fracDigits < kKeptDecimals) {
                d.frac = d.frac * 10 + v;
                ++d.fracDigits;
            } else if (v != 0) {
                d.sticky = true;
            }
        }
    }
    if (!anyDigit || i != text.size()) return std::nullopt;
    return d;
}

i128 pow10w(int n) {
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

i128 checkedMul(i128 a, i128 b) {
    i128 r = 0;
    if (__builtin_mul_overflow(a, b, &r)) throw MoneyRangeError();
    return r;
}

i128 checkedAdd(i128 a, i128 b) {
    i128 r = 0;
    if (__builtin_add_overflow(a, b, &r)) throw MoneyRangeError();
    return r;
}

i128 gcdOf(i128 a, i128 b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        const i128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

}  // namespace

std::optional<Money> Money::parse(QStringView text, int decimals) {
    const auto d = scanDecimal(text);
    if (!d) return std::nullopt;
    decimals = std::clamp(decimals, 0, kDecimals);
    i128 kept = d->frac;
    int keptDigits = d->fracDigits;
    bool roundUp = false;
    if (keptDigits > decimals) {
        // Half away from zero on the text itself: the dropped decimals are half a step or more
        // exactly when twice them reach the step (what lies beyond the kept ones cannot change that).
        const i128 step = pow10w(keptDigits - decimals);
        const i128 dropped = kept % step;
        kept /= step;
        keptDigits = decimals;
        roundUp = dropped * 2 >= step;
    }
    i128 units = d->whole * kScale + (kept + (roundUp ? 1 : 0)) * pow10w(kDecimals - keptDigits);
    if (d->negative) units = -units;
    // A text beyond the range is not an amount this system can hold.
    if (units > i128(INT64_MAX) || units < i128(INT64_MIN)) return std::nullopt;
    return fromUnits(static_cast<std::int64_t>(units));
}

Money Money::rounded(int decimals) const {
    if (decimals >= kDecimals) return *this;
    const std::int64_t step = pow10(kDecimals - decimals);
    return fromUnits(narrow(divRound(units_, step) * step));
}

QString Money::fixed(int decimals) const {
    if (decimals > kDecimals) decimals = kDecimals;
    const Money r = rounded(decimals);
    // INT64_MIN has no positive twin in 64 bits: take the magnitude in 128.
    const i128 u = r.units_ < 0 ? -i128(r.units_) : i128(r.units_);
    const auto whole = static_cast<unsigned long long>(u / kScale);
    const auto frac = static_cast<std::int64_t>((u % kScale) / pow10(kDecimals - decimals));
    QString s = QString::number(whole);
    if (decimals > 0) s += u'.' + QString::number(frac).rightJustified(decimals, u'0');
    if (r.units_ < 0) s.prepend(u'-');
    return s;
}

QString Money::text() const {
    QString s = fixed(kDecimals);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    return s;
}

Exact::Exact(Money m) : Exact(i128(m.units()), i128(Money::kScale)) {}

bool Exact::fitsDecimals(int decimals) const {
    // In lowest terms, a fraction has a finite decimal form of d places when its divisor divides 10^d.
    return pow10w(std::clamp(decimals, 0, 30)) % den_ == 0;
}

Exact::Exact(i128 num, i128 den) {
    if (den == 0) return;  // a divisor of zero gives zero
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const i128 g = gcdOf(num, den);
    num_ = g > 1 ? num / g : num;
    den_ = g > 1 ? den / g : den;
}

Exact Exact::fromInt(std::int64_t whole) { return Exact(whole, 1); }

std::optional<Exact> Exact::parse(QStringView text) {
    const auto d = scanDecimal(text);
    if (!d) return std::nullopt;
    // Beyond the kept decimals only "more than that" matters to any rounding to four places or
    // fewer: a step in the next place stands for it.
    int digits = d->fracDigits;
    i128 frac = d->frac;
    if (d->sticky) {
        frac = frac * 10 + 1;
        ++digits;
    }
    const i128 den = pow10w(digits);
    i128 num = d->whole * den + frac;
    if (d->negative) num = -num;
    return Exact(num, den);
}

Money Exact::rounded(int decimals) const {
    decimals = std::clamp(decimals, 0, Money::kDecimals);
    const i128 scale = pow10w(decimals);
    // Whole steps and the rest apart, so that only the rest is scaled: it is below the divisor.
    const i128 whole = num_ / den_;
    const i128 rest = num_ % den_;
    const i128 steps = checkedAdd(checkedMul(whole, scale), divRound(checkedMul(rest, scale), den_));
    return Money::fromUnits(narrow(checkedMul(steps, pow10w(Money::kDecimals - decimals))));
}

Exact operator*(const Exact& a, const Exact& b) {
    // Cross-reduced first, so that the parts stay small.
    const Exact::i128 g1 = gcdOf(a.num_, b.den_);
    const Exact::i128 g2 = gcdOf(b.num_, a.den_);
    const auto div = [](Exact::i128 x, Exact::i128 g) { return g > 1 ? x / g : x; };
    return Exact(checkedMul(div(a.num_, g1), div(b.num_, g2)), checkedMul(div(a.den_, g2), div(b.den_, g1)));
}

Exact operator/(const Exact& a, const Exact& b) {
    if (b.num_ == 0) return Exact();
    return a * Exact(b.den_, b.num_);
}

Exact operator+(const Exact& a, const Exact& b) {
    if (a.den_ == b.den_) return Exact(checkedAdd(a.num_, b.num_), a.den_);
    const Exact::i128 g = gcdOf(a.den_, b.den_);
    const Exact::i128 da = a.den_ / g;
    const Exact::i128 db = b.den_ / g;
    return Exact(checkedAdd(checkedMul(a.num_, db), checkedMul(b.num_, da)), checkedMul(a.den_, db));
}

Exact Exact::operator-() const {
    Exact r = *this;
    r.num_ = -r.num_;
    return r;
}

Exact operator-(const Exact& a, const Exact& b) { return a + (-b); }

bool operator==(const Exact& a, const Exact& b) { return a.num_ == b.num_ && a.den_ == b.den_; }

std::strong_ordering operator<=>(const Exact& a, const Exact& b) {
    return checkedMul(a.num_, b.den_) <=> checkedMul(b.num_, a.den_);
}

}  // namespace kv

#include "text/money.h"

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

std::optional<Money> Money::parse(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool neg = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        neg = text[0] == u'-';
        ++i;
    }
    i128 whole = 0;
    i128 frac = 0;
    int fracDigits = 0;
    bool anyDigit = false;
    bool roundUp = false;
    const auto digit = [&](qsizetype k) { return text[k] >= u'0' && text[k] <= u'9'; };
    for (; i < text.size() && digit(i); ++i) {
        whole = whole * 10 + (text[i].unicode() - u'0');
        anyDigit = true;
        if (whole > i128(INT64_MAX / kScale)) return std::nullopt;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && digit(i); ++i) {
            anyDigit = true;
            const int d = text[i].unicode() - u'0';
            if (fracDigits < kDecimals) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (fracDigits == kDecimals) {
                roundUp = d >= 5;
                ++fracDigits;
            }
        }
    }
    if (!anyDigit || i != text.size()) return std::nullopt;
    const int used = fracDigits > kDecimals ? kDecimals : fracDigits;
    i128 units = whole * kScale + frac * pow10(kDecimals - used);
    if (roundUp) ++units;
    if (neg) units = -units;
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

Money Money::operator*(Money o) const {
    return fromUnits(narrow(divRound(i128(units_) * o.units_, kScale)));
}

Money Money::mulDiv(Money a, Money b, Money c) {
    if (c.units_ == 0) return Money();
    const i128 product = divRound(i128(a.units_) * b.units_, kScale);
    return fromUnits(narrow(divRound(product * kScale, c.units_)));
}

Money Money::operator/(Money o) const {
    if (o.units_ == 0) return Money();
    return fromUnits(narrow(divRound(i128(units_) * kScale, o.units_)));
}

}  // namespace kv

#include "text/money.h"

#include <cmath>

namespace kv {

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

std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

}  // namespace

Money Money::fromDouble(double value) {
    return fromUnits(static_cast<std::int64_t>(std::llround(value * double(kScale))));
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
    return fromUnits(static_cast<std::int64_t>(neg ? -units : units));
}

Money Money::parseOr(QStringView text) { return parseOr(text, Money()); }

Money Money::parseOr(QStringView text, Money fallback) {
    const auto m = parse(text);
    return m ? *m : fallback;
}

Money Money::rounded(int decimals) const {
    if (decimals >= kDecimals) return *this;
    const std::int64_t step = pow10(kDecimals - decimals);
    return fromUnits(static_cast<std::int64_t>(divRound(units_, step) * step));
}

QString Money::fixed(int decimals) const {
    if (decimals > kDecimals) decimals = kDecimals;
    const Money r = rounded(decimals);
    std::int64_t u = r.units_ < 0 ? -r.units_ : r.units_;
    const std::int64_t whole = u / kScale;
    std::int64_t frac = (u % kScale) / pow10(kDecimals - decimals);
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
    return fromUnits(static_cast<std::int64_t>(divRound(i128(units_) * o.units_, kScale)));
}

Money Money::operator/(Money o) const {
    if (o.units_ == 0) return Money();
    return fromUnits(static_cast<std::int64_t>(divRound(i128(units_) * kScale, o.units_)));
}

}  // namespace kv

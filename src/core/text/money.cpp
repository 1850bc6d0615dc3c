#include "text/money.h"

#include <algorithm>
#include <cmath>

namespace kv {

MoneyRangeError::MoneyRangeError() : Error(QStringLiteral("金额或数量超出允许的范围！")) {}

namespace {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

constexpr i128 pow10w(int n) {
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

constexpr i128 kOne = pow10w(Money::kDecimals);  // 1 in Money's steps

// a / b rounded half away from zero; b > 0.
i128 divRound(i128 a, i128 b) {
    const bool neg = a < 0;
    const u128 ua = neg ? u128(0) - u128(a) : u128(a);
    const u128 ub = u128(b);
    u128 q = ua / ub;
    const u128 r = ua % ub;
    if (r >= ub - r) ++q;  // half or more
    return neg ? -i128(q) : i128(q);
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

i128 checkedSub(i128 a, i128 b) {
    i128 r = 0;
    if (__builtin_sub_overflow(a, b, &r)) throw MoneyRangeError();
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

// The decimal digits of a magnitude ("0" for zero).
QString digitsOf(u128 v) {
    char buf[48];
    int i = 48;
    do {
        buf[--i] = char('0' + int(v % 10));
        v /= 10;
    } while (v != 0);
    return QString::fromLatin1(buf + i, 48 - i);
}

// The digits of a decimal text, taken apart: sign, whole part, up to kKeptDecimals decimals and
// whether any digit after those is not 0.
constexpr int kKeptDecimals = Money::kDecimals + 1;

struct DecimalDigits {
    bool negative = false;
    i128 whole = 0;
    i128 frac = 0;        // the first `fracDigits` decimals as a whole number
    int fracDigits = 0;
    bool sticky = false;  // a decimal beyond those is not 0
};

// Reads the characters [p, end) of any character type whose values are ASCII where they matter.
template <class Ch>
std::optional<DecimalDigits> scanDecimal(const Ch* p, const Ch* end) {
    DecimalDigits d;
    if (p != end && (*p == Ch('-') || *p == Ch('+'))) {
        d.negative = *p == Ch('-');
        ++p;
    }
    bool anyDigit = false;
    int wholeDigits = 0;
    const auto digit = [](Ch c) { return c >= Ch('0') && c <= Ch('9'); };
    for (; p != end && digit(*p); ++p) {
        anyDigit = true;
        const int v = int(*p - Ch('0'));
        if (wholeDigits == 0 && v == 0) continue;  // leading zeros
        // A whole part beyond the range is not an amount this system can hold.
        if (++wholeDigits > Money::kWholeDigits) return std::nullopt;
        d.whole = d.whole * 10 + v;
    }
    if (p != end && *p == Ch('.')) {
        ++p;
        for (; p != end && digit(*p); ++p) {
            anyDigit = true;
            const int v = int(*p - Ch('0'));
            if (d.fracDigits < kKeptDecimals) {
                d.frac = d.frac * 10 + v;
                ++d.fracDigits;
            } else if (v != 0) {
                d.sticky = true;
            }
        }
    }
    if (!anyDigit || p != end) return std::nullopt;
    return d;
}

// The figure of a text's digits, to `decimals` places: rounded half away from zero where fewer
// than Money's are asked for; to Money's own places with the last digit made odd where anything
// not 0 was dropped (so that a later rounding to fewer places is what the whole text gives).
i128 valueOf(const DecimalDigits& d, int decimals) {
    decimals = std::clamp(decimals, 0, Money::kDecimals);
    i128 kept = d.frac;
    int keptDigits = d.fracDigits;
    if (keptDigits > decimals) {
        const i128 step = pow10w(keptDigits - decimals);
        const i128 dropped = kept % step;
        kept /= step;
        keptDigits = decimals;
        if (decimals < Money::kDecimals) {
            // What lies beyond the kept decimals cannot move a rounding to fewer places than those.
            if (dropped * 2 >= step) ++kept;
        } else if (dropped != 0 || d.sticky) {
            kept |= 1;
        }
    }
    const i128 v = d.whole * kOne + kept * pow10w(Money::kDecimals - keptDigits);
    return d.negative ? -v : v;
}

}  // namespace

Money Money::fromInt(std::int64_t whole) { return raw(checkedMul(i128(whole), kOne)); }

Money Money::fromDouble(double value) {
    const double u = std::round(value * 10000.0);
    if (!(u > -1e30 && u < 1e30)) throw MoneyRangeError();
    const i128 v = checkedMul(i128(u), pow10w(Money::kDecimals - 4));
    if (v / kOne >= pow10w(kWholeDigits) || v / kOne <= -pow10w(kWholeDigits)) throw MoneyRangeError();
    return raw(v);
}

Money Money::fromTenThousandths(std::int64_t n) { return raw(i128(n) * pow10w(Money::kDecimals - 4)); }

std::optional<Money> Money::parse(QStringView text, int decimals) {
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const auto d = scanDecimal(text.utf16(), text.utf16() + text.size());
    if (!d) return std::nullopt;
    return raw(valueOf(*d, decimals));
}

std::optional<Money> Money::parseUtf8(std::string_view text, int decimals) {
    // ASCII blanks around the figure are dropped here; a text with other bytes at its ends (a
    // full-width blank) is read through the general reader, which knows every blank.
    const auto asciiBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && asciiBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && asciiBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    if ((static_cast<unsigned char>(text.front()) & 0x80) || (static_cast<unsigned char>(text.back()) & 0x80))
        return parse(QString::fromUtf8(text.data(), qsizetype(text.size())), decimals);
    const auto d = scanDecimal(text.data(), text.data() + text.size());
    if (!d) return std::nullopt;
    return raw(valueOf(*d, decimals));
}

std::optional<Money::Digits> Money::digitsOfUtf8(std::string_view text) {
    const auto asciiBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && asciiBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && asciiBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    if ((static_cast<unsigned char>(text.front()) & 0x80) || (static_cast<unsigned char>(text.back()) & 0x80)) {
        const auto m = parse(QString::fromUtf8(text.data(), qsizetype(text.size())));
        if (!m) return std::nullopt;
        return m->digits();
    }
    const auto d = scanDecimal(text.data(), text.data() + text.size());
    if (!d) return std::nullopt;
    // Decimals beyond Money's make its last one odd, as Money holds them.
    i128 frac = d->frac;
    int places = d->fracDigits;
    if (places > kDecimals) {
        const bool dropped = frac % 10 != 0 || d->sticky;
        frac /= 10;
        places = kDecimals;
        if (dropped) frac |= 1;
    }
    i128 coef = 0;
    if (__builtin_mul_overflow(d->whole, pow10w(places), &coef) || __builtin_add_overflow(coef, frac, &coef))
        return raw(valueOf(*d, kDecimals)).digits();  // a long whole part with many decimals: to Money's places
    return Digits{d->negative ? -coef : coef, places};
}

std::int64_t Money::tenThousandths() const {
    const i128 step = pow10w(Money::kDecimals - 4);
    if (v_ % step != 0) throw MoneyRangeError();
    const i128 n = v_ / step;
    if (n > i128(INT64_MAX) || n < i128(INT64_MIN)) throw MoneyRangeError();
    return static_cast<std::int64_t>(n);
}

double Money::toDouble() const { return double(static_cast<long double>(v_) / static_cast<long double>(kOne)); }

Money Money::abs() const { return v_ < 0 ? -*this : *this; }

int Money::decimalPlaces() const { return digits().places; }

Money::Digits Money::digits() const {
    Digits d{v_, Money::kDecimals};
    if (d.coef == 0) return {0, 0};
    // In steps of five places first: most figures have two decimals or none.
    while (d.places >= 5 && d.coef % 100000 == 0) {
        d.coef /= 100000;
        d.places -= 5;
    }
    while (d.places > 0 && d.coef % 10 == 0) {
        d.coef /= 10;
        --d.places;
    }
    return d;
}

Money Money::rounded(int decimals) const {
    if (decimals >= kDecimals) return *this;
    decimals = std::max(decimals, 0);
    const i128 step = pow10w(kDecimals - decimals);
    return raw(checkedMul(divRound(v_, step), step));
}

QString Money::fixed(int decimals) const {
    decimals = std::clamp(decimals, 0, kDecimals);
    const Money r = rounded(decimals);
    const u128 u = r.v_ < 0 ? u128(0) - u128(r.v_) : u128(r.v_);
    QString s = digitsOf(u / u128(kOne));
    if (decimals > 0) s += u'.' + digitsOf((u % u128(kOne)) / u128(pow10w(kDecimals - decimals))).rightJustified(decimals, u'0');
    if (r.v_ < 0) s.prepend(u'-');
    return s;
}

QString Money::text() const {
    QString s = fixed(decimalPlaces());
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    return s;
}

Money Money::operator-() const { return raw(checkedSub(0, v_)); }
Money Money::operator+(Money o) const { return raw(checkedAdd(v_, o.v_)); }
Money Money::operator-(Money o) const { return raw(checkedSub(v_, o.v_)); }

Exact::Exact(Money m) : Exact(m.v_, kOne) {}

bool Exact::fitsDecimals(int decimals) const {
    // In lowest terms, a fraction has a finite decimal form of d places when its divisor divides 10^d.
    return pow10w(std::clamp(decimals, 0, 30)) % den_ == 0;
}

Exact::Exact(i128 num, i128 den) {
    if (den == 0) return;  // a divisor of zero gives zero
    if (den < 0) {
        num = checkedSub(0, num);
        den = checkedSub(0, den);
    }
    const i128 g = gcdOf(num, den);
    num_ = g > 1 ? num / g : num;
    den_ = g > 1 ? den / g : den;
}

Exact Exact::fromInt(std::int64_t whole) { return Exact(whole, 1); }

std::optional<Exact> Exact::parse(QStringView text) {
    const auto m = Money::parse(text);
    if (!m) return std::nullopt;
    return Exact(*m);
}

Money Exact::held() const {
    if (fitsDecimals(Money::kDecimals)) return rounded(Money::kDecimals);
    // Truncated toward zero to twenty places, then the last digit odd.
    const Money r = rounded(Money::kDecimals);
    const Exact dropped = *this - Exact(r);
    i128 v = r.v_;
    const bool away = dropped.isNegative() != isNegative() && !dropped.isZero();  // rounded away from zero
    if (away) v += isNegative() ? 1 : -1;
    const i128 mag = v < 0 ? -v : v;
    const i128 odd = mag | 1;
    return Money::raw(v < 0 || (v == 0 && isNegative()) ? -odd : odd);
}

Money Exact::rounded(int decimals) const {
    decimals = std::clamp(decimals, 0, Money::kDecimals);
    // Long division, one decimal at a time: the rest stays below the divisor, so no step leaves the
    // 128 bits whatever the divisor of a product of long figures is.
    const bool neg = num_ < 0;
    const u128 n = neg ? u128(0) - u128(num_) : u128(num_);
    const u128 den = u128(den_);
    u128 steps = n / den;
    u128 rest = n % den;
    const u128 limit = u128(~u128(0)) >> 1;
    for (int i = 0; i < decimals; ++i) {
        if (steps > limit / 10) throw MoneyRangeError();
        // rest < den: rest * 10 leaves 128 bits only for a divisor beyond 1.7·10^37.
        if (rest > (~u128(0)) / 10) throw MoneyRangeError();
        rest *= 10;
        steps = steps * 10 + rest / den;
        rest %= den;
    }
    if (rest != 0 && rest >= den - rest) ++steps;  // half or more
    if (steps > limit) throw MoneyRangeError();
    const i128 v = checkedMul(i128(steps), pow10w(Money::kDecimals - decimals));
    return Money::raw(neg ? -v : v);
}

Money Exact::significant() const {
    if (num_ == 0) return Money();
    const u128 n = num_ < 0 ? u128(0) - u128(num_) : u128(num_);
    const u128 den = u128(den_);
    // The place of the first significant digit: 10^e <= |x| < 10^(e+1).
    int e = 0;
    if (const u128 whole = n / den; whole > 0) {
        for (u128 w = whole; w >= 10; w /= 10) ++e;
    } else {
        u128 r = n;
        e = -1;
        while (r <= (den - 1) / 10 && e > -Money::kDecimals - 1) {
            r *= 10;
            --e;
        }
    }
    return rounded(std::clamp(14 - e, 0, Money::kDecimals));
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
    r.num_ = checkedSub(0, r.num_);
    return r;
}

Exact operator-(const Exact& a, const Exact& b) { return a + (-b); }

bool operator==(const Exact& a, const Exact& b) { return a.num_ == b.num_ && a.den_ == b.den_; }

std::strong_ordering operator<=>(const Exact& a, const Exact& b) {
    if (a.den_ == b.den_) return a.num_ <=> b.num_;
    return checkedMul(a.num_, b.den_) <=> checkedMul(b.num_, a.den_);
}

}  // namespace kv

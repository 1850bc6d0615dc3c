#include "text/tax.h"

namespace kv {

Exact taxOf(Money gross, Money ratePercent) {
    if (ratePercent.isZero()) return {};
    // gross / (1 + r/100) × r/100 = gross × r / (100 + r).
    return gross * ratePercent / (Money::fromInt(100) + ratePercent);
}

TaxSplit splitTax(Money price, Money quantity, Money ratePercent) {
    // c − r·(c / (1 + r/100)) / 100 is c·100 / (100 + r); the line's tax is q·c·r / (100 + r).
    const Money hundred = Money::fromInt(100);
    const Money base = hundred + ratePercent;
    TaxSplit t;
    t.hsdj = price;
    t.bhsj = price * hundred / base;
    t.se = quantity * price * ratePercent / base;
    t.bhse = quantity * price * hundred / base;
    return t;
}

}  // namespace kv

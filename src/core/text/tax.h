#pragma once

#include "text/money.h"

namespace kv {

// The tax an amount with tax contains at a rate in per cent: amount / (1 + r/100) × r/100, exact;
// the caller rounds it once, to the decimals of the figure it writes. Zero at rate 0.
Exact taxOf(Money gross, Money ratePercent);

// The tax split of one line at a rate in per cent, exact: price without tax, the line's tax, the
// price with tax and the line amount without tax.
struct TaxSplit {
    Exact bhsj, se, hsdj, bhse;
};
TaxSplit splitTax(Money price, Money quantity, Money ratePercent);

}  // namespace kv

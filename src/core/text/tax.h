#pragma once

#include "text/money.h"

namespace kv {

// The tax an amount with tax contains at a rate in per cent: amount / (1 + r/100) × r/100, in one
// division so only the last (fourth) decimal is rounded. Zero at rate 0.
Money taxOf(Money gross, Money ratePercent);

// The tax split of one line at a rate in per cent: price without tax, the line's tax, the price
// with tax and the line amount without tax.
struct TaxSplit {
    Money bhsj, se, hsdj, bhse;
};
TaxSplit splitTax(Money price, Money quantity, Money ratePercent);

}  // namespace kv

#pragma once

#include "text/money.h"

#include <QString>

namespace kv {

// An amount as Chinese capital money text ("壹拾圆整", "伍角伍分"), as printed on bills.
QString amountInWords(Money amount);
QString amountInWords(double amount);

}  // namespace kv

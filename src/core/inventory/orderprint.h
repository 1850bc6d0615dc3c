#pragma once

#include "stockin/stockinprint.h"

#include <QString>

namespace kv {

class Database;

namespace inventory {

// An order prints in the form of a stock-in bill. The print data of a stored order (header, all
// lines by line number, the supplier's bank block, the VAT sums of the stored lines). Throws Error
// when the order does not exist, and when a line's tax split is no number (naming the part).
stockin::BillPrintData readOrderPrint(Database& db, const QString& number);

}  // namespace inventory
}  // namespace kv

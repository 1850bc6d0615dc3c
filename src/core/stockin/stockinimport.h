#pragma once

#include "masterdata/excelimport.h"
#include "text/entrylimits.h"

#include <QString>

#include <optional>

namespace kv {

class Session;

namespace stockin {

// The Excel import into a stock-in or transfer-in bill: each sheet row becomes one open line of
// the bill (vm64_rkgl_rkd_kd, `kd` and `sfrk` "0"), numbered on from the bill's highest line.
// Sixteen targets, map in kv_rkgl_excel. Unlike the entry panel the import proposes no prices
// from the price factors and takes no stock limits from the settings: an unmapped price is
// "0.00", an unmapped upper limit "50" and lower limit "1". This window writes no action-log rows.
class StockInImportRules {
public:
    explicit StockInImportRules(const Session& session) : s_(session) {}

    static const ImportDefinition& importDefinition();

    // Appends the sheet's rows to the bill `number` as open lines, all in one transaction.
    // Every row needs a part name; a mapped quantity or purchase price must be a number, the other
    // prices and the limits must be numbers when filled, each within what its box in the line
    // dialog takes (quantities and limits, prices: text/entrylimits.h), a quantity or a limit with
    // four decimals at most (what the stock holds; a cell with more is refused, never rounded). A
    // price is kept with every decimal its cell has, and its "0.00" twin is rounded once from it.
    // The bill's totals with the new lines must stay within the range of amounts, counted with
    // `typed`: the freight, discount and payment the bill window shows (without it, the header
    // row's; see requireTotalsInRange).
    // Throws Error (the bill is gone or posted, the map does not fit the sheet, MoneyRangeError for
    // the totals) or ImportRefused (failing rows, listed) with nothing written.
    // Returns the number of lines added.
    int importLines(const QString& number, const ImportSheet& sheet, const ColumnMap& map,
                    const std::optional<limits::TypedAmounts>& typed = std::nullopt);

private:
    const Session& s_;
};

}  // namespace stockin
}  // namespace kv

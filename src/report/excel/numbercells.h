#pragma once

#include <QString>

namespace kv::report {

// A TableSource that knows which of its values are amounts or quantities implements this beside
// TableSource: the workbook writer puts those values in as numbers a spreadsheet can sum. A
// source without it is written as texts throughout.
class NumberCells {
public:
    virtual ~NumberCells() = default;
    // Whether the value of `column` in the current row is an amount or a quantity.
    virtual bool isNumber(int column) const = 0;
    // The figure of such a cell with every decimal it holds, where the grid shows it rounded (a
    // stored "100.005" shown "100.01"); empty when the shown text is the value itself. The sheet
    // keeps this value and shows it as the grid does, so its sums equal the grid's footers.
    virtual QString value(int column) const {
        (void)column;
        return {};
    }
};

}  // namespace kv::report

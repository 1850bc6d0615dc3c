#pragma once

namespace kv::report {

// A TableSource that knows which of its values are amounts or quantities implements this beside
// TableSource: the workbook writer puts those values in as numbers a spreadsheet can sum. A
// source without it is written as texts throughout.
class NumberCells {
public:
    virtual ~NumberCells() = default;
    // Whether the value of `column` in the current row is an amount or a quantity.
    virtual bool isNumber(int column) const = 0;
};

}  // namespace kv::report

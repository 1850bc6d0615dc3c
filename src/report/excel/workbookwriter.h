#pragma once

#include "excel/tablesource.h"

#include <QString>

namespace kv::report {

// Writes the rows of `rows` into a new .xlsx workbook at `path` (one sheet "Sheet1"):
// row 1 holds the column titles in bold, each sheet column is as wide as the grid column
// (pixels / 7 characters), and every record follows as one row exactly as the grid shows it.
// Amounts and quantities (the cells named by a source that is also NumberCells) go in as
// numbers a spreadsheet can sum, each with its full value (NumberCells::value: a stored "20.125"
// stays 20.125) and a number format that shows it as the grid does ("20.13" two decimals,
// "1,234.50" its separators), so the sheet's sums equal the grid's footers; every other value is
// text, so codes and document numbers that look like numbers ("001") stay texts. All records of the source are
// written, in its order. Returns the number of records written.
//
// The workbook is written to a temporary file beside `path` and renamed over it at the end, so
// a failure leaves neither a half-written file nor a damaged earlier file of that name.
// Throws kv::Error with a message for the user when the file cannot be written; an error thrown
// by the source passes through unchanged (with nothing left on disk).
int writeWorkbook(const QString& path, TableSource& rows);

}  // namespace kv::report

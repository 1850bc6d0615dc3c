#pragma once

// Internal to the workbook reader: one function per file kind.

#include "excel/workbookreader.h"

namespace kv::report::excel_detail {

Workbook readXlsx(const QString& path);
Workbook readXls(const QString& path);
// Puts the results stored with the formulas of the .xls workbook at `path` into its cells as read
// so far (FreeXL leaves them empty); before the sheets are trimmed.
void readFormulaResults(const QString& path, Workbook& book);

// Drops empty cells at the ends of rows and empty rows at the end of the sheet.
void trimSheet(WorkbookSheet& sheet);
QString shownPath(const QString& path);

}  // namespace kv::report::excel_detail

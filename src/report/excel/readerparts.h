#pragma once

// Internal to the workbook reader: one function per file kind.

#include "excel/workbookreader.h"

namespace kv::report::excel_detail {

Workbook readXlsx(const QString& path);
Workbook readXls(const QString& path);

// Drops empty cells at the ends of rows and empty rows at the end of the sheet.
void trimSheet(WorkbookSheet& sheet);
QString shownPath(const QString& path);

}  // namespace kv::report::excel_detail

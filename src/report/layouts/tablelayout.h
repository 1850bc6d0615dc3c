#pragma once

#include "engine/document.h"
#include "excel/tablesource.h"

#include <QString>

namespace kv::report {

// What a list print shows besides the list itself.
struct TablePrint {
    bool titled = true;       // the title above the list (without it the title only names the document)
    bool pageNumbers = true;  // "第n页 共m页" at the foot of every page
};

// The print of a list grid: the title, the column titles on every page, one line per row in the
// grid's columns and alignments, the grid's footer row (合计 and its sums) under the last row, the
// number of rows at the end and "第n页 共m页" at the foot of every page.
//
// Every column is as wide as its widest text (title, values, footer), so nothing printed is ever
// cut; room left over goes to the columns the grid shows wider. A list too wide for portrait paper
// is printed landscape, and one too wide for that in a smaller type, all its texts whole.
Document tableDocument(const QString& title, TableSource& rows, const TablePrint& look = {});

}  // namespace kv::report

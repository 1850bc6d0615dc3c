#pragma once

#include "engine/document.h"
#include "excel/tablesource.h"

#include <QString>

namespace kv::report {

// The print of a list grid: the title, the column titles on every page, one line per row in
// the grid's columns (widths scaled to the paper; landscape when the grid is wide), the number of
// rows at the end and "第n页 共m页" at the foot of every page.
Document tableDocument(const QString& title, TableSource& rows);

}  // namespace kv::report

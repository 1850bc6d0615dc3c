#pragma once

#include "excel/tablesource.h"
#include "layouts/tablelayout.h"

#include <QString>

class QWidget;

namespace kv::ui {

// Prints the rows of a list as a table under `title`, with the list's footer row under them,
// through the print preview. `look` leaves off the title or the page numbers for the prints whose
// screens have none.
void printRows(QWidget* parent, const QString& title, kv::report::TableSource& rows, const kv::report::TablePrint& look = {});

}  // namespace kv::ui

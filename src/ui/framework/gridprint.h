#pragma once

#include "excel/tablesource.h"

#include <QString>

class QWidget;

namespace kv::ui {

// Prints the rows of a list as a table under `title`, through the print preview.
void printRows(QWidget* parent, const QString& title, kv::report::TableSource& rows);

}  // namespace kv::ui

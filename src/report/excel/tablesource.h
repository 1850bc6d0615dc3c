#pragma once

#include <QList>
#include <QString>

namespace kv::report {

struct TableColumn {
    QString title;    // the grid's column title
    int widthPx = 0;  // the grid column's width in pixels
};

// The rows of a list as the grid shows them, all of them (not only those fetched for display).
class TableSource {
public:
    virtual ~TableSource() = default;
    virtual QList<TableColumn> columns() const = 0;
    // Moves to the next row (the first on the first call); false after the last.
    virtual bool next() = 0;
    // The value of `column` in the current row, as text exactly as the grid shows it.
    virtual QString text(int column) const = 0;
};

}  // namespace kv::report

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kv::report {

struct TableColumn {
    QString title;    // the grid's column title
    int widthPx = 0;  // the grid column's width in pixels
    Qt::Alignment align = Qt::AlignLeft;  // how the grid places the column's values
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
    // The grid's footer row, one text per column ("合计", the sums) as the grid shows it under its
    // rows; empty when the grid has no footer. Prints carry it, exports leave it out.
    virtual QStringList footer() const { return {}; }
};

}  // namespace kv::report

#pragma once

#include "excel/numbercells.h"
#include "excel/tablesource.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace kv::report {

// A TableSource over rows already in memory (a bill's lines, a computed statistic). Its values
// are texts unless the caller says which cells hold amounts or quantities.
class ListTableSource : public TableSource, public NumberCells {
public:
    ListTableSource(QList<TableColumn> columns, QList<QStringList> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}

    QList<TableColumn> columns() const override { return columns_; }
    bool next() override { return ++current_ < rows_.size(); }
    QString text(int column) const override {
        if (current_ < 0 || current_ >= rows_.size()) return {};
        const QStringList& r = rows_.at(current_);
        return column >= 0 && column < r.size() ? r.at(column) : QString();
    }
    bool isNumber(int column) const override { return numberCells_ && numberCells_(current_, column); }
    QString value(int column) const override {
        if (current_ < 0 || current_ >= values_.size()) return {};
        const QStringList& r = values_.at(current_);
        return column >= 0 && column < r.size() ? r.at(column) : QString();
    }
    // The full figures of the number cells, row by row as the rows (empty texts: the shown text is
    // the value).
    void setValues(QList<QStringList> values) { values_ = std::move(values); }
    // Starts the walk again from the first row.
    void rewind() { current_ = -1; }
    QStringList footer() const override { return footer_; }
    void setFooter(QStringList footer) { footer_ = std::move(footer); }
    // Which cells hold amounts or quantities (row and column count from 0; none by default).
    void setNumberCells(std::function<bool(qsizetype row, int column)> numberCells) { numberCells_ = std::move(numberCells); }

private:
    QList<TableColumn> columns_;
    QList<QStringList> rows_;
    QList<QStringList> values_;
    QStringList footer_;
    qsizetype current_ = -1;
    std::function<bool(qsizetype, int)> numberCells_;
};

}  // namespace kv::report

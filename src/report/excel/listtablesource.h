#pragma once

#include "excel/tablesource.h"

#include <QList>
#include <QStringList>

namespace kv::report {

// A TableSource over rows already in memory (a bill's lines, a computed statistic).
class ListTableSource : public TableSource {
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
    // Starts the walk again from the first row.
    void rewind() { current_ = -1; }

private:
    QList<TableColumn> columns_;
    QList<QStringList> rows_;
    qsizetype current_ = -1;
};

}  // namespace kv::report

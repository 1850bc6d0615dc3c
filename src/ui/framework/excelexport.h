#pragma once

#include "excel/numbercells.h"
#include "excel/tablesource.h"

#include <QList>
#include <QString>

class QTableView;
class QWidget;

namespace kv::ui {

// The export command of every list ("导出", F11): asks for the file with a save dialog (Excel
// workbooks *.xlsx; "文件已经存在，是否覆盖？" before replacing a file), writes all rows of `rows`
// with their column titles and widths, and reports "数据成功导出到Excel！"; a failure is shown
// in an error box and leaves no file behind. Cancelling writes nothing. The grid itself is not
// touched, so its current row stays where it was. `suggestedName` (without folder) is offered
// in the dialog. True when the file was written; the caller writes its action-log row.
bool ExportGridToExcel(QWidget* parent, kv::report::TableSource& rows, const QString& suggestedName = {});

// The rows of a table view as it shows them: its visible columns in screen order, with their
// header titles and widths, and every row of its model in the view's order (a model that loads
// lazily is asked for the rest). Walks the model only; the view's current row is not changed.
// A cell the view aligns to the right holds an amount or a quantity (the grids of this system
// align exactly those so); its model's edit value is the figure the sheet keeps.
class ViewTableSource : public kv::report::TableSource, public kv::report::NumberCells {
public:
    explicit ViewTableSource(const QTableView& view);

    QList<kv::report::TableColumn> columns() const override { return columns_; }
    bool next() override;
    QString text(int column) const override;
    bool isNumber(int column) const override;
    // The model's edit value of the cell (a list's stored text, every decimal of it).
    QString value(int column) const override;

private:
    const QTableView& view_;
    QList<kv::report::TableColumn> columns_;
    QList<int> logical_;
    int row_ = -1;
};

}  // namespace kv::ui

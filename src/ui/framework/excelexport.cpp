/*
 * Writes the rows a table view shows to an .xlsx workbook the user names. ExportGridToExcel
 * settles the file name, asks before overwriting and hands a row source to the writer, reporting
 * the outcome. ViewTableSource is such a source: it fixes the visible columns when built, then
 * next() moves to a visible row and the cell readers answer for that row. The view must outlive
 * it.
 */
#include "framework/excelexport.h"
#include "framework/filedialogs.h"

#include "framework/messages.h"

#include "db/error.h"
#include "excel/workbookwriter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>

namespace kv::ui {

namespace {

// The workbook is always an .xlsx file: a typed ".xls" becomes ".xlsx", any other ending gets it.
QString workbookName(const QString& chosen) {
    // Case is ignored and the typed ending kept: "a.XLSX" stays, "a.xls" becomes "a.xlsx", and
    // "a.csv" becomes "a.csv.xlsx".
    if (chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) return chosen;
    if (chosen.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) return chosen + QLatin1Char('x');
    return chosen + QStringLiteral(".xlsx");
}

// Ties the override cursor to a scope, so it's taken back on an exception too. Qt stacks these
// cursors, so each set needs exactly one restore; a copy would restore twice.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

bool ExportGridToExcel(QWidget* parent, kv::report::TableSource& rows, const QString& suggestedName) {
    QFileDialog dialog(parent, QStringLiteral("导出到Excel"));
    dialog.setObjectName(QStringLiteral("SaveDialog_excel"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Microsoft Excel 工作簿 (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);  // asked below, once the name is final
    const QString chosen = runFileDialog(dialog, suggestedName.isEmpty() ? QString() : workbookName(suggestedName));
    if (chosen.isEmpty()) return false;

    // The name is completed again because the user may have changed the suggestion. The overwrite
    // question must follow, as "a.xls" is written to "a.xlsx" and that is the file to look for.
    const QString path = workbookName(chosen);
    if (QFileInfo(path).isFile() && !askYesNo(parent, kCaption, QStringLiteral("文件已经存在，是否覆盖？"), QMessageBox::Information, QMessageBox::No))
        return false;

    try {
        // Lives only inside the try block: unwinding restores the cursor before a handler shows
        // its message.
        WaitCursor wait;
        kv::report::writeWorkbook(path, rows);
    } catch (const kv::Error& e) {
        error(parent, kCaption, e.message());
        return false;
    } catch (const std::exception& e) {
        error(parent, kCaption, QStringLiteral("导出Excel文件失败：%1").arg(QString::fromLocal8Bit(e.what())));
        return false;
    }
    info(parent, kCaption, QStringLiteral("数据成功导出到Excel！"));
    return true;
}

// Walks the header in the order seen on screen, so columns the user dragged are exported where
// they stand. logical_ and columns_ grow together: entry n of both describes exported column n.
// With logical columns shown as 2, 0, 1 and 0 hidden, logical_ is {2, 1}. Later moves or hiding
// aren't followed.
ViewTableSource::ViewTableSource(const QTableView& view) : view_(view) {
    const QHeaderView* header = view.horizontalHeader();
    const QAbstractItemModel* model = view.model();
    if (!model) return;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || view.isColumnHidden(logical)) continue;
        logical_ << logical;
        columns_.append({model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString(),
                         header->sectionSize(logical)});
    }
}

bool ViewTableSource::next() {
    QAbstractItemModel* model = view_.model();
    if (!model) return false;
    // Advances before looking, so call it before reading the first cell. A model that loads in
    // portions is asked for more once the row passes those loaded; the end is reached only when it
    // has no more to fetch. Hidden rows are skipped.
    for (++row_;; ++row_) {
        while (row_ >= model->rowCount() && model->canFetchMore(QModelIndex())) model->fetchMore(QModelIndex());
        if (row_ >= model->rowCount()) return false;
        if (!view_.isRowHidden(row_)) return true;
    }
}

QString ViewTableSource::text(int column) const {
    const QAbstractItemModel* model = view_.model();
    if (!model || column < 0 || column >= logical_.size()) return {};
    return model->index(row_, logical_.at(column)).data(Qt::DisplayRole).toString();
}

// Takes the edit role where text() takes the display role, so a model can give the raw value here
// and the formatted one there.
QString ViewTableSource::value(int column) const {
    const QAbstractItemModel* model = view_.model();
    if (!model || column < 0 || column >= logical_.size()) return {};
    const QVariant v = model->index(row_, logical_.at(column)).data(Qt::EditRole);
    return v.isNull() ? QString() : v.toString();
}

bool ViewTableSource::isNumber(int column) const {
    const QAbstractItemModel* model = view_.model();
    if (!model || column < 0 || column >= logical_.size()) return false;
    // Judges by how the cell is aligned, not by its content: right-aligned means number. A model
    // may return the alignment as Qt::Alignment or as a plain integer, so both are unpacked; a
    // cell with none counts as text.
    const QVariant align = model->index(row_, logical_.at(column)).data(Qt::TextAlignmentRole);
    if (!align.isValid()) return false;
    const Qt::Alignment a = align.metaType() == QMetaType::fromType<Qt::Alignment>() ? align.value<Qt::Alignment>()
                                                                                     : Qt::Alignment(align.toInt());
    return a.testFlag(Qt::AlignRight);
}

}  // namespace kv::ui

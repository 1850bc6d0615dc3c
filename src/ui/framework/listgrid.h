#pragma once

#include "db/listquery.h"
#include "excel/tablesource.h"

#include <QColor>
#include <QHash>
#include <QIdentityProxyModel>
#include <QSqlRecord>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace kv {
class ListPages;
}

namespace kv::ui {

// The model of a list grid: the rows of a ListQuery, never read all at once. A page of rows at a
// time in the list's total order, a few pages held only (kv::ListPages), alike on a file and on the
// server. The row's id is model column 0 and stays hidden.
class ListModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit ListModel(QObject* parent = nullptr);
    void setColumns(const QList<ListColumn>& columns) { columns_ = columns; }
    // Runs the list; `rows` is its number of rows (the count).
    void load(const ListQuery& query, qint64 rows);
    // Runs the list before it is counted, its first rows read at once. Returns the number of rows
    // when these are all of them (the list needs no count), else -1: the count follows (setCount).
    qint64 loadUncounted(const ListQuery& query);
    void setCount(qint64 rows);
    // The fields of a row with their values.
    QSqlRecord record(int row) const;
    // The pages the list is read in.
    const ListPages* pages() const;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<ListColumn> columns_;
    ListPages* pages_;
};

// A list grid over a ListQuery: click-to-sort titles (sorted by the database), a footer with the
// sums of the summed columns, and the count label "共有[n]条记录". Rows are read a page at a time.
class ListGrid : public QWidget {
    Q_OBJECT
public:
    // `name` is the grid's object name (DBGridEh_kh), `caption` its accessible name.
    ListGrid(const QString& name, const QString& caption, QWidget* parent = nullptr);

    void setQuery(std::unique_ptr<ListQuery> query);
    ListQuery* query() const { return query_.get(); }
    // Only the titles of these fields sort the grid; a click on any other title leaves the grid and
    // its sort marker as they are. By default every title sorts.
    void sortOnlyBy(const QStringList& fields) { sortable_ = fields; }
    // Every title sorts but those of these fields (a click leaves the grid and its marker as they are).
    void sortExcept(const QStringList& fields) { unsortable_ = fields; }

    // Runs the query with this filter: the first row current, count and footers anew. The first
    // rows are drawn before a long list is counted; a list of less than a page is counted by its
    // rows alone. A screen that has counted the rows already passes the count, which is then not
    // asked again.
    void run(const Filter& filter, std::optional<qint64> rows = std::nullopt);
    // As run, but a long list is counted by `counter`, a statement of the screen's own that counts
    // the rows with figures of its own in the same pass; when it has no count the grid counts.
    using Counter = std::function<std::optional<qint64>()>;
    void runCounted(const Filter& filter, const Counter& counter);
    // Runs the query again and keeps the current row (or the last one when the list got shorter).
    void refreshKeepPosition(std::optional<qint64> rows = std::nullopt);

    int rowCount() const;  // the rows of the whole result (from the count)
    int currentRow() const;
    // Selects a row and brings it into view up or down; the grid keeps its sideways position and
    // the column the user is on.
    void setCurrentRow(int row);
    qint64 currentId() const;
    // Text of a field in the current row ("" without a current row).
    QString currentText(const QString& field) const;

    QTableView* view() const { return view_; }
    ListModel* model() const { return model_; }
    QLabel* countLabel() const { return count_; }
    // The footer's text of a column, and that text as drawn under the column now: a text wider than
    // its column widens the column; where the user narrowed the column again or it is partly out of
    // view, the text is shortened with a visible mark ("…") and shown whole as the cell's tip, never
    // cut at an edge.
    QString footerText(int column) const;
    QString footerShown(int column) const;
    // The footer's sum of a field as read with the last search (none when it failed or the field
    // is not summed).
    std::optional<Money> footerSum(const QString& field) const;
    // Puts a text of the caller's own into a footer cell (until the next run).
    void setFooterText(int column, const QString& text);

    // Draws the grid as it stands at once, before the caller goes on with longer work (a screen
    // that sums a long list after listing it shows the rows meanwhile).
    void paintNow();

    // Keeps the first `n` shown columns in place while the grid scrolls sideways (0: none). A screen
    // that hides or shows columns itself calls it again afterwards.
    void setFrozenColumns(int n);
    QTableView* frozenView() const { return frozen_; }
    // The footer row's background (the statistics lists draw it yellow).
    void setFooterBackground(const QColor& color);
    // Every row of the result as the grid shows it (for export and print), in one statement run
    // when the first row is read.
    std::unique_ptr<report::TableSource> allRows() const;

signals:
    void currentRowChanged(int row);  // the selected row changed (RowFollowDraw)
    void activated(int row);          // double-click or Enter on a row

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(int keepRow);
    void showLoaded(int keepRow);
    // The footer's texts; its sums read now unless given (read with the count).
    void updateFooter(const std::optional<QList<Money>>& sums = std::nullopt);
    void fitFooter();
    // The fields the footer sums, in the order of its columns.
    QStringList summedFields() const;
    // The list's count and its footer's sums in one statement; when the sums fail (a text that is no
    // number) the count alone, and no sums: the footer then says what failed.
    std::optional<QList<Money>> countWithSums(const Counter& counter = {});
    void runUncounted(const Counter& counter);
    void sortBy(int column);
    void showSortMarker();
    void syncFrozen();
    // The column the user was last on, when it is still shown; else the first shown one.
    int shownColumn() const;

    std::unique_ptr<ListQuery> query_;
    ListModel* model_;
    QTableView* view_;
    class FooterBar* footer_;
    QLabel* count_;
    qint64 total_ = 0;
    QStringList footerTexts_;
    QHash<QString, Money> footerSums_;
    QTableView* frozen_ = nullptr;
    int frozenCount_ = 0;
    bool syncingFrozen_ = false;
    std::optional<QStringList> sortable_;
    QStringList unsortable_;
    int column_ = 1;  // the model column last current (the hidden id is column 0)
};

}  // namespace kv::ui

#pragma once

#include "db/listquery.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlRecord>
#include <QVector>

#include <memory>

namespace kv {

// The rows of a list read a page at a time, as a grid shows them, on a file as on the server. A
// list of 200,000 rows read in one statement would be held whole by the program (the server's
// driver hands a result over whole; Qt's model of a file keeps every row it has read), and the
// first rows would wait for the last. Here a page is `pageRows` rows of the list in its total
// order, read when a row of it is first wanted; at most `maxPages` pages are held, the one used
// longest ago given up first, so what is held does not grow with the list. The model has the
// list's number of rows from the start (its count), so the grid's scroll bar shows the whole list
// and Ctrl+End goes to its last row at once.
//
// A page next to a held one is read from that page's first or last row's sort key (the rows after
// it, or before it in the reversed order), so a page costs the same at the end of a long list as
// at its start; a page far from any held one (a jump) is read once by its offset, from the end of
// the list in the reversed order when that is nearer, and its neighbours by key again.
//
// Each page is a statement of its own: rows written between two pages by another station may
// shift the later pages by a row (as after a refresh).
class ListPages : public QAbstractTableModel {
public:
    static constexpr int kPageRows = 256;
    static constexpr int kMaxPages = 8;

    explicit ListPages(QObject* parent = nullptr, int pageRows = kPageRows, int maxPages = kMaxPages);
    ~ListPages() override;

    // Runs the list: its first page is read at once; `rows` is the list's number of rows (its
    // count, within its limit). Throws DbError when the first page cannot be read.
    void load(const ListQuery& query, qint64 rows);
    // Runs a list not counted yet: its first page is read at once and is all the list holds until
    // it is counted (setRows). A first page shorter than a page, or one that reaches the list's
    // limit, is the whole list: then the list is counted by it and `counted()` says so.
    void loadUncounted(const ListQuery& query);
    bool counted() const { return counted_; }
    // The list's number of rows, counted after its first page was read.
    void setRows(qint64 rows);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // A value of a row (Qt::DisplayRole and Qt::EditRole); reads the row's page when it is not
    // held. A page that cannot be read leaves its rows empty.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The fields of a row with their values (empty without such a row).
    QSqlRecord record(int row) const;
    // Figures of what was read: pages held now, the most held at once, statements run so far.
    int pagesHeld() const { return int(pages_.size()); }
    int mostPagesHeld() const { return mostHeld_; }
    int pagesRead() const { return reads_; }
    int pageRows() const { return pageRows_; }
    // The message of the last page that could not be read ("" when none failed).
    const QString& lastError() const { return lastError_; }

private:
    struct Page {
        QVector<QVector<QVariant>> rows;
        QVariantList firstKey, lastKey;  // sort keys of the first and the last row
        quint64 used = 0;
    };
    // The rows a page may hold (fewer at the end of a counted list).
    int rowsOfPage(int page) const;
    const Page* pageOf(int row) const;
    void read(int page) const;

    int pageRows_;
    int maxPages_;
    std::unique_ptr<ListQuery> query_;
    qint64 rows_ = 0;
    bool counted_ = true;
    mutable QSqlRecord fields_;
    mutable QHash<int, Page> pages_;
    mutable quint64 clock_ = 0;
    mutable int mostHeld_ = 0;
    mutable int reads_ = 0;
    mutable QString lastError_;
};

}  // namespace kv

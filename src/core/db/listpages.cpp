#include "db/listpages.h"

#include <QtGlobal>

#include <QSqlQuery>

#include <algorithm>

namespace kv {

ListPages::ListPages(QObject* parent, int pageRows, int maxPages)
    : QAbstractTableModel(parent), pageRows_(std::max(1, pageRows)), maxPages_(std::max(2, maxPages)) {}

ListPages::~ListPages() = default;

void ListPages::load(const ListQuery& query, qint64 rows) {
    beginResetModel();
    pages_.clear();
    fields_ = QSqlRecord();
    lastError_.clear();
    query_ = std::make_unique<ListQuery>(query);
    rows_ = std::max<qint64>(0, rows);
    if (query.limit() > 0) rows_ = std::min<qint64>(rows_, query.limit());
    counted_ = true;
    try {
        // The first page also names the fields, with or without rows.
        read(0);
    } catch (...) {
        pages_.clear();
        rows_ = 0;
        endResetModel();
        throw;
    }
    endResetModel();
}

void ListPages::loadUncounted(const ListQuery& query) {
    beginResetModel();
    pages_.clear();
    fields_ = QSqlRecord();
    lastError_.clear();
    query_ = std::make_unique<ListQuery>(query);
    rows_ = 0;
    counted_ = false;  // the first page is read whole
    try {
        read(0);
    } catch (...) {
        pages_.clear();
        counted_ = true;
        endResetModel();
        throw;
    }
    const auto first = pages_.constFind(0);
    rows_ = first == pages_.constEnd() ? 0 : first->rows.size();
    counted_ = rows_ < pageRows_ || (query.limit() > 0 && rows_ >= query.limit());
    endResetModel();
}

void ListPages::setRows(qint64 rows) {
    if (!query_) return;
    rows = std::max<qint64>(0, rows);
    if (query_->limit() > 0) rows = std::min<qint64>(rows, query_->limit());
    counted_ = true;
    if (rows > rows_) {
        beginInsertRows({}, int(rows_), int(rows - 1));
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        // Rows deleted by another station between the first page and the count.
        beginRemoveRows({}, int(rows), int(rows_ - 1));
        rows_ = rows;
        endRemoveRows();
    }
}

void ListPages::clear() {
    beginResetModel();
    pages_.clear();
    fields_ = QSqlRecord();
    query_.reset();
    rows_ = 0;
    counted_ = true;
    endResetModel();
}

int ListPages::rowsOfPage(int page) const {
    const qint64 start = qint64(page) * pageRows_;
    qint64 n = pageRows_;
    if (counted_) n = std::min<qint64>(n, rows_ - start);
    if (query_->limit() > 0) n = std::min<qint64>(n, query_->limit() - start);
    return int(std::max<qint64>(0, n));
}

void ListPages::read(int page) const {
    const qint64 start = qint64(page) * pageRows_;
    const int want = rowsOfPage(page);
    const bool keyed = query_->keyColumns() > 0;
    const bool limited = query_->limit() > 0;
    const auto above = pages_.constFind(page - 1);
    const auto below = pages_.constFind(page + 1);
    QVariantList from;  // the key read on from (none: by offset)
    qint64 offset = start;
    bool backward = false;
    if (keyed && page > 0 && above != pages_.constEnd() && above->rows.size() == pageRows_) {
        // On from the page above: the rows after its last one.
        from = above->lastKey;
    } else if (keyed && !limited && below != pages_.constEnd() && !below->rows.isEmpty()) {
        // Back from the page below: the rows before its first one, nearest first.
        from = below->firstKey;
        backward = true;
    } else if (keyed && !limited && counted_ && page > 0 && rows_ - start - want < start) {
        // A jump nearer the end than the start: counted from the end in the reversed order.
        offset = rows_ - start - want;
        backward = true;
    }
    const int keys = query_->keyColumns();
    Page p;
    p.rows.reserve(want);
    QVariantList firstKey, lastKey;
    const auto take = [&](QSqlQuery& q) {
        ++reads_;
        if (fields_.isEmpty()) {
            QSqlRecord all = q.record();
            for (int i = 0; i < keys && all.count() > 0; ++i) all.remove(all.count() - 1);
            all.clearValues();
            fields_ = all;
        }
        const int n = fields_.count();
        while (Database::next(q)) {
            QVector<QVariant> row(n);
            for (int i = 0; i < n; ++i) row[i] = q.value(i);
            p.rows.push_back(std::move(row));
            QVariantList key;
            key.reserve(keys);
            for (int i = 0; i < keys; ++i) key << (q.isNull(n + i) ? QVariant() : q.value(n + i));
            if (p.rows.size() == 1) firstKey = key;
            lastKey = std::move(key);
        }
        q.finish();
    };
    {
        // The share of the list's rows beyond the key read from: those after the page above, or
        // those before the page below.
        const double beyond = !counted_ || rows_ <= 0 ? 1.0 : backward ? double(start + want) / double(rows_) : double(rows_ - start) / double(rows_);
        QSqlQuery q = from.isEmpty() ? query_->keyedPage({}, offset, want, backward) : query_->keyedPage(from, 0, want, backward, false, beyond);
        take(q);
    }
    // The rows whose first key is NULL come after the values, and the page reaches them.
    if (!from.isEmpty() && p.rows.size() < want && query_->firstKeyNullsFollow(from, backward)) {
        QSqlQuery q = query_->keyedPage(from, 0, want - int(p.rows.size()), backward, true);
        take(q);
    }
    if (backward) {
        std::reverse(p.rows.begin(), p.rows.end());
        std::swap(firstKey, lastKey);
    }
    p.firstKey = std::move(firstKey);
    p.lastKey = std::move(lastKey);
    while (pages_.size() >= maxPages_) {
        auto oldest = std::min_element(pages_.begin(), pages_.end(), [](const Page& a, const Page& b) { return a.used < b.used; });
        pages_.erase(oldest);
    }
    p.used = ++clock_;
    pages_.insert(page, std::move(p));
    mostHeld_ = std::max(mostHeld_, int(pages_.size()));
}

const ListPages::Page* ListPages::pageOf(int row) const {
    if (!query_ || row < 0 || row >= rows_) return nullptr;
    const int page = row / pageRows_;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        try {
            read(page);
        } catch (const Error& e) {
            // Painting cannot stop for a message: the page's rows stay empty (and are not asked
            // for again) until the list is run anew.
            lastError_ = e.message();
            qWarning("kv: list page %d not read: %s", page, e.what());
            pages_.insert(page, Page{{}, {}, {}, ++clock_});
        }
        it = pages_.find(page);
        if (it == pages_.end()) return nullptr;
    }
    it->used = ++clock_;
    return &*it;
}

int ListPages::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_); }

int ListPages::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fields_.count(); }

QVariant ListPages::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const Page* p = pageOf(index.row());
    const int at = index.row() % pageRows_;
    if (!p || at >= p->rows.size()) return {};
    return p->rows[at].value(index.column());
}

QVariant ListPages::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return section >= 0 && section < fields_.count() ? QVariant(fields_.fieldName(section)) : QVariant();
    return section + 1;
}

QSqlRecord ListPages::record(int row) const {
    QSqlRecord r = fields_;
    const Page* p = pageOf(row);
    const int at = row % pageRows_;
    if (!p || at >= p->rows.size()) return r;
    for (int i = 0; i < r.count(); ++i) r.setValue(i, p->rows[at].value(i));
    return r;
}

}  // namespace kv

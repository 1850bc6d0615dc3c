#include "framework/listgrid.h"

#include "db/listpages.h"
#include "excel/numbercells.h"
#include "text/formats.h"

#include <QColor>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QSqlRecord>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace kv::ui {

namespace {

Qt::Alignment alignmentOf(ListColumn::Align a) {
    switch (a) {
        case ListColumn::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
        case ListColumn::Align::Center: return Qt::AlignCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

ListModel::ListModel(QObject* parent) : QIdentityProxyModel(parent) {
    pages_ = new kv::ListPages(this);
    setSourceModel(pages_);
}

void ListModel::load(const ListQuery& query, qint64 rows) { pages_->load(query, rows); }

qint64 ListModel::loadUncounted(const ListQuery& query) {
    pages_->loadUncounted(query);
    return pages_->counted() ? pages_->rowCount() : -1;
}

void ListModel::setCount(qint64 rows) { pages_->setRows(rows); }

QSqlRecord ListModel::record(int row) const { return pages_->record(row); }

const kv::ListPages* ListModel::pages() const { return pages_; }

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole) {
        const int c = index.column() - 1;
        if (c >= 0 && c < columns_.size()) return QVariant::fromValue(alignmentOf(columns_[c].align));
        return {};
    }
    const int c = index.column() - 1;
    if (role == Qt::DisplayRole) {
        const QVariant v = QIdentityProxyModel::data(index, role);
        if (v.isNull()) return QString();
        if (c >= 0 && c < columns_.size() && columns_[c].money) return fmt::moneyCell(v.toString(), columns_[c].thousands);
        return v.toString();
    }
    if (role == Qt::ForegroundRole && c >= 0 && c < columns_.size() && !columns_[c].color.isEmpty())
        return QColor(columns_[c].color);
    return QIdentityProxyModel::data(index, role);
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 1 && section - 1 < columns_.size())
        return columns_[section - 1].title;
    return QIdentityProxyModel::headerData(section, orientation, role);
}

// The footer row under the grid: one text per column, placed under its section. A text is drawn
// whole or, where its column is too narrow or partly out of view, shortened with a visible mark
// ("…") and shown whole as the cell's tip: never cut at an edge, where a figure would read as
// another one ("0,009,388.04" for 22,100,009,388.04).
class FooterBar : public QWidget {
public:
    FooterBar(QTableView* view, QWidget* parent) : QWidget(parent), view_(view) {
        setFixedHeight(fontMetrics().height() + 8);
    }
    void setTexts(const QStringList& texts, const QList<ListColumn>& columns) {
        texts_ = texts;
        columns_ = columns;
        update();
    }
    QString text(int column) const { return texts_.value(column); }
    // The text as drawn now ("" when its column is out of view).
    QString shownText(int column) const {
        const QRect cell = visibleCell(column);
        return cell.isEmpty() ? QString() : shown(column, cell.width());
    }
    // The room a footer text needs in its column: the text and the margins either side.
    int widthFor(int column) const {
        const QString t = texts_.value(column);
        return t.isEmpty() ? 0 : fontMetrics().horizontalAdvance(t) + 2 * kMargin + 1;
    }
    void setFrozen(QTableView* frozen) { frozen_ = frozen; }
    void setBackground(const QColor& c) {
        background_ = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), background_.isValid() ? QBrush(background_) : palette().window());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(rect().topLeft(), rect().topRight());
        for (int i = 0; i < texts_.size() && i < columns_.size(); ++i) {
            const QRect cell = visibleCell(i);
            if (texts_[i].isEmpty() || cell.width() <= 2 * kMargin) continue;
            p.setPen(columns_[i].footerColor.isEmpty() ? palette().color(QPalette::WindowText) : QColor(columns_[i].footerColor));
            p.drawText(cell.adjusted(kMargin, 0, -kMargin, 0),
                       alignmentOf(columns_[i].align == ListColumn::Align::Left ? ListColumn::Align::Right : columns_[i].align),
                       shown(i, cell.width()));
        }
    }

    bool event(QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return QWidget::event(e);
        const auto* help = static_cast<QHelpEvent*>(e);
        int column = -1;
        for (int i = 0; i < texts_.size() && column < 0; ++i)
            if (visibleCell(i).contains(help->pos())) column = i;
        const QString t = texts_.value(column);
        if (column >= 0 && shownText(column) != t)
            QToolTip::showText(help->globalPos(), t, this);
        else
            QToolTip::hideText();
        return true;
    }

private:
    static constexpr int kMargin = 3;

    // The text in a cell `width` wide: whole when it fits, else shortened with the mark.
    QString shown(int column, int width) const {
        const QString t = texts_.value(column);
        const int room = width - 2 * kMargin;
        if (t.isEmpty() || fontMetrics().horizontalAdvance(t) <= room) return t;
        return fontMetrics().elidedText(t, Qt::ElideRight, std::max(0, room));
    }

    // The part of column i's footer cell in view: a frozen column in the frozen part, the others
    // in the room beside it (empty when hidden or scrolled out of view).
    QRect visibleCell(int i) const {
        const bool hasFrozen = frozen_ && frozen_->isVisibleTo(view_);
        const bool inFrozen = hasFrozen && !frozen_->isColumnHidden(i + 1);
        const QHeaderView* h = inFrozen ? frozen_->horizontalHeader() : view_->horizontalHeader();
        if (i < 0 || h->isSectionHidden(i + 1)) return {};
        const int x0 = view_->frameWidth() + (view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0);
        const int from = x0 + (inFrozen || !hasFrozen ? 0 : frozen_->width());
        const int to = x0 + (inFrozen ? frozen_->width() : view_->viewport()->width());
        const int left = std::max(from, x0 + h->sectionViewportPosition(i + 1));
        const int right = std::min(to, x0 + h->sectionViewportPosition(i + 1) + h->sectionSize(i + 1));
        return right > left ? QRect(left, 0, right - left, height()) : QRect();
    }

    QTableView* view_;
    QTableView* frozen_ = nullptr;
    QColor background_;
    QStringList texts_;
    QList<ListColumn> columns_;
};

namespace {

// All rows of the list as it stands, read once, as the grid shows them. The statement runs at the
// first row asked for, not before: on the server its rows stream in while they are read (never
// held whole), and no other statement may run on the connection meanwhile, so a dialog asking
// for a file name comes first.
class QueryRows : public report::TableSource, public report::NumberCells {
public:
    QueryRows(const ListQuery& list, QList<report::TableColumn> columns, QList<QString> fields)
        : list_(std::make_unique<ListQuery>(list)), columns_(std::move(columns)), fields_(std::move(fields)) {}
    QList<report::TableColumn> columns() const override { return columns_; }
    bool next() override {
        if (list_) {
            q_ = list_->run();
            list_.reset();
        }
        if (!Database::next(q_)) return false;
        if (indexes_.isEmpty()) {
            const QSqlRecord rec = q_.record();
            for (const QString& f : fields_) indexes_ << rec.indexOf(f);
        }
        return true;
    }
    QString text(int column) const override {
        if (column < 0 || column >= indexes_.size() || indexes_[column] < 0) return {};
        const QVariant v = q_.value(indexes_[column]);
        if (v.isNull()) return {};
        return money_.value(column) ? fmt::moneyCell(v.toString(), thousands_.value(column)) : v.toString();
    }
    bool isNumber(int column) const override { return numbers_.value(column); }
    // The stored text itself: an amount shown to the fen keeps every decimal in the sheet.
    QString value(int column) const override {
        if (!numbers_.value(column) || column < 0 || column >= indexes_.size() || indexes_[column] < 0) return {};
        const QVariant v = q_.value(indexes_[column]);
        return v.isNull() ? QString() : v.toString();
    }
    QStringList footer() const override { return footer_; }
    QStringList footer_;
    QList<bool> money_;
    QList<bool> thousands_;
    QList<bool> numbers_;

private:
    std::unique_ptr<ListQuery> list_;
    QSqlQuery q_;
    QList<report::TableColumn> columns_;
    QList<QString> fields_;
    QList<int> indexes_;
};

// The frozen part: a second view over the grid's model and selection lying over the grid's left
// edge. It never scrolls up or down on its own: it shows the rows at the grid's own vertical
// offset, taken after every move of the grid. (A scroll bar of its own, set to the grid's value,
// would not do: at the end of a list the last row is put flush with the bottom edge, an offset that
// no value of the bar names, so the frozen cells would sit off their rows there.)
class FrozenView : public QTableView {
public:
    explicit FrozenView(QTableView* grid) : QTableView(grid), grid_(grid) {}

    void setWidth(int width) {
        width_ = width;
        follow();
    }

    // Takes the grid's place (from the top of its titles to the bottom of its rows, never over its
    // scroll bar), its vertical offset and its row height.
    void follow() {
        const int frame = grid_->frameWidth();
        const QRect rows = grid_->viewport()->geometry();
        const QRect place(frame, frame, width_, std::max(0, rows.bottom() + 1 - frame));
        const int titles = std::max(0, rows.top() - frame);
        if (horizontalHeader()->minimumHeight() != titles || horizontalHeader()->maximumHeight() != titles)
            horizontalHeader()->setFixedHeight(titles);
        if (geometry() != place) setGeometry(place);
        QHeaderView* mine = verticalHeader();
        const QHeaderView* theirs = grid_->verticalHeader();
        if (mine->defaultSectionSize() != theirs->defaultSectionSize()) mine->setDefaultSectionSize(theirs->defaultSectionSize());
        bool moved = false;
        if (mine->offset() != theirs->offset()) {
            mine->setOffset(theirs->offset());
            moved = true;
        }
        // Sideways it always shows its first columns.
        if (horizontalHeader()->offset() != 0) {
            horizontalHeader()->setOffset(0);
            moved = true;
        }
        if (moved) viewport()->update();
    }

protected:
    void scrollContentsBy(int dx, int dy) override {
        QTableView::scrollContentsBy(dx, dy);
        follow();
    }
    void updateGeometries() override {
        QTableView::updateGeometries();
        follow();
    }
    // The grid brings a row into view; this part follows it.
    void scrollTo(const QModelIndex&, ScrollHint) override {}
    // The wheel over the frozen part scrolls the grid.
    void wheelEvent(QWheelEvent* e) override {
        QCoreApplication::sendEvent(grid_->viewport(), e);
        e->accept();
    }

private:
    QTableView* grid_;
    int width_ = 0;
};

// The grid's own view. With frozen columns it scrolls sideways a whole column at a time and
// places the first scrolling column right beside the frozen part, so that no column is ever
// shown cut by the frozen part's edge ("55.00" for 555.00).
class GridView : public QTableView {
public:
    using QTableView::QTableView;

    void setFrozen(int n, FrozenView* part) {
        frozen_ = n;
        part_ = part;
        if (n > 0) setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        updateGeometries();
    }

protected:
    void updateGeometries() override {
        QTableView::updateGeometries();
        if (frozen_ > 0) {
            // The last value shows the last columns whole in the room beside the frozen part.
            const QList<int> cols = scrolling();
            const QHeaderView* h = horizontalHeader();
            const int room = viewport()->width() - frozenWidth(cols);
            int first = int(cols.size());
            for (int used = 0; first > 0 && used + h->sectionSize(cols[first - 1]) <= room; --first)
                used += h->sectionSize(cols[first - 1]);
            const int last = std::max(0, std::min(first, int(cols.size()) - 1));
            horizontalScrollBar()->setRange(0, last);
            horizontalScrollBar()->setPageStep(std::max(1, int(cols.size()) - first));
            placeColumns();
        }
        if (part_) part_->follow();  // the rows may have moved (the last row kept at the bottom)
    }

    void scrollContentsBy(int dx, int dy) override {
        QTableView::scrollContentsBy(dx, dy);
        if (frozen_ > 0 && dx) placeColumns();
        if (part_ && dy) part_->follow();
    }

    void scrollTo(const QModelIndex& index, ScrollHint hint) override {
        const int before = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        if (frozen_ <= 0 || !index.isValid()) return;
        // Sideways: bring the column whole into the room beside the frozen part (a frozen column
        // is always in view).
        const QList<int> cols = scrolling();
        const int at = int(cols.indexOf(index.column()));
        int value = before;
        if (at >= 0) {
            const QHeaderView* h = horizontalHeader();
            const int room = viewport()->width() - frozenWidth(cols);
            if (at < value) value = at;
            while (value < at && h->sectionPosition(cols[at]) + h->sectionSize(cols[at]) - h->sectionPosition(cols[value]) > room)
                ++value;
        }
        horizontalScrollBar()->setValue(value);
        placeColumns();
    }

private:
    // The shown columns that scroll, in their visual order: all but the first `frozen_` shown ones.
    QList<int> scrolling() const {
        QList<int> out;
        const QHeaderView* h = horizontalHeader();
        int shown = 0;
        for (int visual = 0; visual < h->count(); ++visual) {
            const int logical = h->logicalIndex(visual);
            if (h->isSectionHidden(logical) || shown++ < frozen_) continue;
            out << logical;
        }
        return out;
    }
    int frozenWidth(const QList<int>& cols) const { return cols.isEmpty() ? 0 : horizontalHeader()->sectionPosition(cols[0]); }
    // Scroll value v puts the v-th scrolling column at the frozen part's right edge.
    void placeColumns() {
        const QList<int> cols = scrolling();
        if (cols.isEmpty()) return;
        QHeaderView* h = horizontalHeader();
        const int v = std::clamp(horizontalScrollBar()->value(), 0, int(cols.size()) - 1);
        const int offset = h->sectionPosition(cols[v]) - frozenWidth(cols);
        if (h->offset() != offset) {
            h->setOffset(offset);
            viewport()->update();
        }
    }

    int frozen_ = 0;
    FrozenView* part_ = nullptr;
};

}  // namespace

ListGrid::ListGrid(const QString& name, const QString& caption, QWidget* parent) : QWidget(parent) {
    model_ = new ListModel(this);
    view_ = new GridView(this);
    view_->setObjectName(name);
    view_->setAccessibleName(caption);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(true);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->horizontalHeader()->setSortIndicatorShown(true);
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);  // the rows' room changes with the scroll bars
    footer_ = new FooterBar(view_, this);
    footer_->setObjectName(name + QStringLiteral("_footer"));
    count_ = new QLabel(QStringLiteral("共有[0]条记录"), this);
    count_->setObjectName(name + QStringLiteral("_count"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
    layout->addSpacing(2);
    layout->addWidget(count_);

    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { sortBy(section - 1); });
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { emit currentRowChanged(cur.isValid() ? cur.row() : -1); });
    // The column the user is on outlives the rows: a list read anew keeps it.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cur) {
        if (cur.isValid()) column_ = cur.column();
    });
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit activated(i.row()); });
}

void ListGrid::setQuery(std::unique_ptr<ListQuery> query) {
    query_ = std::move(query);
    model_->setColumns(query_->columns());
}

void ListGrid::run(const Filter& filter, std::optional<qint64> rows) {
    query_->setFilter(filter);
    if (!rows) return runUncounted({});
    total_ = *rows;
    fill(0);
    count_->setText(QStringLiteral("共有[%1]条记录").arg(total_));
    updateFooter();
}

void ListGrid::runCounted(const Filter& filter, const Counter& counter) {
    query_->setFilter(filter);
    runUncounted(counter);
}

void ListGrid::runUncounted(const Counter& counter) {
    // The first rows before the count: the user sees them while a long list is counted.
    const qint64 all = model_->loadUncounted(*query_);
    total_ = all >= 0 ? all : model_->rowCount();
    showLoaded(0);
    std::optional<QList<Money>> sums;
    if (all < 0) {
        count_->clear();  // not the last list's count meanwhile
        paintNow();
        try {
            sums = countWithSums(counter);
        } catch (...) {
            count_->setText(QStringLiteral("共有[%1]条记录").arg(total_));  // the rows shown
            throw;
        }
        model_->setCount(total_);
    }
    count_->setText(QStringLiteral("共有[%1]条记录").arg(total_));
    updateFooter(sums);
}

std::optional<QList<Money>> ListGrid::countWithSums(const Counter& counter) {
    if (counter) {
        if (const std::optional<qint64> n = counter()) {
            total_ = *n;
            return std::nullopt;  // the footer's sums, if any, on their own
        }
    }
    try {
        const amountsql::CountedSums c = query_->countAndSums(summedFields());
        total_ = c.rows;
        return c.sums;
    } catch (const Error&) {
        total_ = query_->count();
        return std::nullopt;
    }
}

void ListGrid::refreshKeepPosition(std::optional<qint64> rows) {
    const int row = currentRow();
    std::optional<QList<Money>> sums;
    if (rows)
        total_ = *rows;
    else
        sums = countWithSums();
    fill(row < 0 ? 0 : row);
    // The count is the list's as read now: a row added or deleted in place changes it.
    count_->setText(QStringLiteral("共有[%1]条记录").arg(total_));
    updateFooter(sums);
}

void ListGrid::fill(int keepRow) {
    model_->load(*query_, total_);
    showLoaded(keepRow);
}

void ListGrid::showLoaded(int keepRow) {
    if (view_->isColumnHidden(0) == false) {
        view_->setColumnHidden(0, true);
        const auto& cols = query_->columns();
        for (int i = 0; i < cols.size(); ++i) view_->setColumnWidth(i + 1, cols[i].width);
    }
    // Fields the query selects beyond its columns (read by name, never shown).
    for (int i = 1; i < model_->columnCount(); ++i) view_->setColumnHidden(i, i > query_->columns().size());
    syncFrozen();
    while (model_->rowCount() <= keepRow && model_->canFetchMore({})) model_->fetchMore({});
    const int rows = model_->rowCount();
    if (rows == 0) {
        emit currentRowChanged(-1);
        return;
    }
    setCurrentRow(keepRow < rows ? keepRow : rows - 1);
}

int ListGrid::rowCount() const { return int(total_); }

int ListGrid::currentRow() const {
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ListGrid::setCurrentRow(int row) {
    while (model_->rowCount() <= row && model_->canFetchMore({})) model_->fetchMore({});
    if (row < 0 || row >= model_->rowCount()) return;
    // The row comes into view up or down; sideways the grid stays where the user left it, on the
    // column they were on. A list read anew after a title click (or a refresh) thus keeps the
    // clicked title under the mouse, also when Ctrl+End or the scroll bar had moved the grid to
    // its last columns.
    QScrollBar* sideways = view_->horizontalScrollBar();
    const int at = sideways->value();
    const QModelIndex i = model_->index(row, shownColumn());
    view_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(i);
    sideways->setValue(at);
}

int ListGrid::shownColumn() const {
    if (column_ > 0 && column_ < model_->columnCount() && !view_->isColumnHidden(column_)) return column_;
    for (int c = 1; c < model_->columnCount(); ++c)
        if (!view_->isColumnHidden(c)) return c;
    return 1;
}

qint64 ListGrid::currentId() const {
    const int row = currentRow();
    return row < 0 ? 0 : model_->data(model_->index(row, 0), Qt::EditRole).toLongLong();
}

QString ListGrid::currentText(const QString& field) const {
    const int row = currentRow();
    if (row < 0) return {};
    const QVariant v = model_->record(row).value(field);
    return v.isNull() ? QString() : v.toString();
}

QString ListGrid::footerText(int column) const { return footer_->text(column); }

QString ListGrid::footerShown(int column) const { return footer_->shownText(column); }

void ListGrid::fitFooter() {
    // A footer text wider than its column widens the column: a figure is shown whole.
    for (int i = 0; i < footerTexts_.size(); ++i) {
        const int needed = footer_->widthFor(i);
        if (!view_->isColumnHidden(i + 1) && needed > view_->columnWidth(i + 1)) view_->setColumnWidth(i + 1, needed);
    }
}

void ListGrid::setFooterText(int column, const QString& text) {
    if (!query_ || column < 0 || column >= footerTexts_.size()) return;
    footerTexts_[column] = text;
    footer_->setVisible(true);
    footer_->setTexts(footerTexts_, query_->columns());
    fitFooter();
}

QStringList ListGrid::summedFields() const {
    QStringList fields;
    for (const ListColumn& c : query_->columns())
        if (!c.footerCount && c.footerSum) fields << c.field;
    return fields;
}

std::optional<Money> ListGrid::footerSum(const QString& field) const {
    const auto i = footerSums_.constFind(field);
    if (i == footerSums_.cend()) return std::nullopt;
    return *i;
}

void ListGrid::updateFooter(const std::optional<QList<Money>>& known) {
    footerSums_.clear();
    const QList<ListColumn>& cols = query_->columns();
    // The fixed texts and the count first, the sums empty: a sum that fails (a text that is no
    // number) leaves no sum of the list shown before under these rows.
    footerTexts_.clear();
    for (const ListColumn& c : cols) footerTexts_ << (c.footerCount ? QString::number(total_) : c.footerSum ? QString() : c.footer);
    footer_->setVisible(std::any_of(cols.cbegin(), cols.cend(),
                                    [](const ListColumn& c) { return c.footerSum || c.footerCount || !c.footer.isEmpty(); }));
    footer_->setTexts(footerTexts_, cols);
    QStringList withSums = footerTexts_;
    // Every sum of the footer in one statement: one pass over the list, one round trip.
    QList<int> summed;
    QStringList fields;
    for (int i = 0; i < cols.size(); ++i)
        if (!cols[i].footerCount && cols[i].footerSum) {
            summed << i;
            fields << cols[i].field;
        }
    const QList<Money> sums = known ? *known : query_->sums(fields);
    for (qsizetype k = 0; k < summed.size(); ++k) {
        const ListColumn& c = cols[summed[k]];
        footerSums_.insert(c.field, sums.value(k));
        withSums[summed[k]] = c.plainSum ? sums.value(k).text() : fmt::yuan(sums.value(k));
    }
    footerTexts_ = withSums;
    footer_->setTexts(footerTexts_, cols);
    fitFooter();
}

void ListGrid::sortBy(int column) {
    if (!query_ || column < 0 || column >= query_->columns().size()) return;
    const QString& field = query_->columns()[column].field;
    if ((sortable_ && !sortable_->contains(field)) || unsortable_.contains(field)) {
        showSortMarker();  // the header moved its marker on the click: it goes back
        return;
    }
    const bool desc = query_->sortColumn() == column ? !query_->sortDescending() : false;
    query_->setSort(column, desc);
    showSortMarker();
    fill(0);
}

void ListGrid::showSortMarker() {
    const int section = query_ && query_->sortColumn() >= 0 ? query_->sortColumn() + 1 : -1;
    const Qt::SortOrder order = query_ && query_->sortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder;
    view_->horizontalHeader()->setSortIndicator(section, order);
    if (frozen_) frozen_->horizontalHeader()->setSortIndicator(section, order);
}

void ListGrid::setFrozenColumns(int n) {
    frozenCount_ = n;
    if (n > 0 && !frozen_) {
        // A second view over the same model and selection lies over the left edge of the grid and
        // shows only the frozen columns; it scrolls up and down with the grid, never sideways.
        frozen_ = new FrozenView(view_);
        frozen_->setObjectName(view_->objectName() + QStringLiteral("_frozen"));
        frozen_->setModel(model_);
        frozen_->setSelectionModel(view_->selectionModel());
        frozen_->setFocusPolicy(Qt::NoFocus);
        // The frozen part never has the focus: both parts draw the current row alike whether or
        // not the grid has it.
        QPalette pal = view_->palette();
        for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
            pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
        view_->setPalette(pal);
        frozen_->setPalette(pal);
        frozen_->setFrameShape(QFrame::NoFrame);
        frozen_->setSelectionBehavior(QAbstractItemView::SelectRows);
        frozen_->setSelectionMode(QAbstractItemView::SingleSelection);
        frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        frozen_->setAlternatingRowColors(true);
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollMode(view_->verticalScrollMode());
        frozen_->setAutoScroll(false);  // the grid scrolls, this part follows it
        frozen_->verticalHeader()->hide();
        frozen_->verticalHeader()->setDefaultSectionSize(view_->verticalHeader()->defaultSectionSize());
        frozen_->horizontalHeader()->setSectionsClickable(true);
        frozen_->horizontalHeader()->setSortIndicatorShown(true);
        frozen_->horizontalHeader()->setSortIndicator(view_->horizontalHeader()->sortIndicatorSection(),
                                                      view_->horizontalHeader()->sortIndicatorOrder());
        frozen_->horizontalHeader()->setHighlightSections(false);
        frozen_->horizontalHeader()->setFixedHeight(view_->horizontalHeader()->height());
        view_->viewport()->stackUnder(frozen_);
        // A title click on the frozen part is a title click on the grid (screens may handle it).
        connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, view_->horizontalHeader(),
                &QHeaderView::sectionClicked);
        connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            // Only the user's drags; the frozen part's own set-up follows the grid, not the other way.
            if (!syncingFrozen_ && size > 0 && view_->columnWidth(logical) != size) view_->setColumnWidth(logical, size);
        });
        connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { syncFrozen(); });
        connect(view_->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { syncFrozen(); });
        connect(view_->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { syncFrozen(); });
        connect(frozen_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit activated(i.row()); });
        footer_->setFrozen(frozen_);
        frozen_->show();
    }
    if (frozen_) frozen_->setVisible(n > 0);
    static_cast<GridView*>(view_)->setFrozen(n, n > 0 ? static_cast<FrozenView*>(frozen_) : nullptr);
    syncFrozen();
}

void ListGrid::setFooterBackground(const QColor& color) { footer_->setBackground(color); }

void ListGrid::paintNow() {
    if (!isVisible()) return;
    for (QWidget* w : {static_cast<QWidget*>(view_->viewport()), static_cast<QWidget*>(footer_), static_cast<QWidget*>(count_)})
        w->repaint();
    if (frozen_ && frozen_->isVisible()) frozen_->viewport()->repaint();
}

void ListGrid::syncFrozen() {
    if (!frozen_ || frozenCount_ <= 0 || syncingFrozen_) return;
    syncingFrozen_ = true;
    const QHeaderView* h = view_->horizontalHeader();
    int shown = 0;
    int width = 0;
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        const bool keep = !view_->isColumnHidden(logical) && shown < frozenCount_;
        frozen_->setColumnHidden(logical, !keep);
        if (!keep) continue;
        frozen_->setColumnWidth(logical, view_->columnWidth(logical));
        width += view_->columnWidth(logical);
        ++shown;
    }
    static_cast<FrozenView*>(frozen_)->setWidth(width);
    footer_->update();
    syncingFrozen_ = false;
}

std::unique_ptr<report::TableSource> ListGrid::allRows() const {
    QList<report::TableColumn> cols;
    QList<QString> fields;
    QList<bool> money, thousands, numbers;
    // The footer as it stands under the grid: its fixed texts and the sums of the last search.
    QStringList footer;
    for (int i = 0; i < query_->columns().size(); ++i) {
        const ListColumn& c = query_->columns()[i];
        if (view_->isColumnHidden(i + 1)) continue;
        cols.append({c.title, view_->columnWidth(i + 1), alignmentOf(c.align)});
        if (!footer_->isHidden()) footer << footerTexts_.value(i);
        fields << c.field;
        money << c.money;
        thousands << c.thousands;
        // Amounts and quantities are the columns the grid sums, sorts as numbers or shows as money.
        numbers << (c.numeric || c.money || c.footerSum);
    }
    auto rows = std::make_unique<QueryRows>(*query_, cols, fields);
    rows->money_ = money;
    rows->thousands_ = thousands;
    rows->numbers_ = numbers;
    rows->footer_ = footer;
    return rows;
}

bool ListGrid::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == view_ || watched == view_->viewport()) && event->type() == QEvent::Resize) syncFrozen();
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && currentRow() >= 0) {
            emit activated(currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kv::ui

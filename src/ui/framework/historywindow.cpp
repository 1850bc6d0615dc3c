/*
 * Runs the search windows over past bills, with one tab per page and on each a filter panel beside
 * its grid. The constructor makes the commands and an empty tab box; pages are added afterwards,
 * and the order of adding gives each its number: 0 for the bills with their lines, 1 for the
 * parts. That number picks the panel and the grid and forms the suffix of the filters' names, by
 * which the read functions find them again. A command acts on the current tab, and a kv::Error
 * from querying, printing or exporting ends in an error box.
 */
#include "framework/historywindow.h"

#include "framework/commandkeys.h"
#include "framework/datefield.h"
#include "framework/excelexport.h"
#include "framework/filterpanel.h"
#include "framework/forms.h"
#include "framework/gridprint.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "shell/session.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// Paints in red the rows whose kv_sfth field holds "1".
class ReturnedRowsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The view must show a ListModel directly. With another model in between the cast gives
        // null and the row keeps its normal colours.
        const auto* model = qobject_cast<const kv::ui::ListModel*>(index.model());
        if (model && model->record(index.row()).value(QStringLiteral("kv_sfth")).toString() == QStringLiteral("1")) {
            option->palette.setColor(QPalette::Text, Qt::red);
            // A selected row is drawn with the highlighted text colour, so it needs its own pale
            // red to stay marked against the selection.
            option->palette.setColor(QPalette::HighlightedText, QColor(255, 200, 200));
        }
    }
};

}  // namespace

// The view does not take ownership of a delegate, so it is made the parent here. A delegate set on
// the view earlier is replaced.
void markReturnedRows(ListGrid* grid) { grid->view()->setItemDelegate(new ReturnedRowsDelegate(grid->view())); }

// This must run before a page is added: addPage() needs tabs_, and buildPanel() ends its Enter
// order in query_.
HistoryWindow::HistoryWindow(AppContext& ctx, QWidget* parent, bool returns, const Design& design)
    : QDialog(parent), ctx_(ctx), returns_(returns), numberField_(design.numberField) {
    setObjectName(design.screen);
    setWindowTitle(design.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // A history serving several kinds reads its kind from a hidden box; the return histories have none.
    if (!design.kindText.isEmpty()) kindBox_ = form::hiddenEdit(QStringLiteral("vm_dh_bs"), this, design.kindText);
    // The box starts empty, so onDemand() is false until "1" is put in.
    onDemand_ = form::hiddenEdit(design.onDemandBox, this);

    // --- commands ---
    query_ = form::button(QStringLiteral("Btn_cx"), QStringLiteral("查询(Ins)"), this);
    cancel_ = form::button(QStringLiteral("Btn_qx"), QStringLiteral("取消(F4)"), this);
    delete_ = form::button(QStringLiteral("Btn_sc"), QStringLiteral("删除(F3)"), this);
    print_ = form::button(QStringLiteral("Btn_dy"), QStringLiteral("打印(F9)"), this);
    reprint_ = form::button(design.reprintButton, QStringLiteral("打旧单(F10)"), this);
    export_ = form::button(QStringLiteral("Btn_dc"), QStringLiteral("导出(F11)"), this);
    quit_ = form::button(QStringLiteral("Btn_tc"), QStringLiteral("退出(Esc)"), this);
    connect(query_, &QPushButton::clicked, this, &HistoryWindow::query);
    connect(cancel_, &QPushButton::clicked, this, &HistoryWindow::cancel);
    connect(delete_, &QPushButton::clicked, this, &HistoryWindow::deleteBill);
    connect(print_, &QPushButton::clicked, this, &HistoryWindow::printList);
    connect(reprint_, &QPushButton::clicked, this, &HistoryWindow::reprint);
    connect(export_, &QPushButton::clicked, this, &HistoryWindow::exportList);
    connect(quit_, &QPushButton::clicked, this, &QDialog::reject);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {query_, cancel_, delete_, print_, reprint_, export_}) commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(quit_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(tabs_, 1);
}

// Adds the two standard pages, bills first and parts second. The order matters, because
// partSearch() and the filter names take the parts page to be number 1. A title missing from
// `tabTitles` gives a tab without text.
void HistoryWindow::addBillPages(const Grids& grids, std::unique_ptr<ListQuery> billsQuery, std::unique_ptr<ListQuery> linesQuery,
                                 std::unique_ptr<ListQuery> partsQuery, const QStringList& tabTitles) {
    auto* split = new QSplitter(Qt::Vertical, this);
    bills_ = new ListGrid(grids.bills, grids.billsTitle, split);
    bills_->setQuery(std::move(billsQuery));
    lines_ = new ListGrid(grids.lines, QStringLiteral("单据明细"), split);
    lines_->setQuery(std::move(linesQuery));
    split->addWidget(bills_);
    split->addWidget(lines_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // The splitter fills the page, but the grid recorded as the page's list is the upper one, the
    // bills.
    addPage(tabTitles.value(0), split, bills_);

    parts_ = new ListGrid(grids.parts, grids.partsTitle, this);
    parts_->setQuery(std::move(partsQuery));
    // The lines of every bill: the bill's number stays in view while the grid scrolls sideways.
    parts_->setFrozenColumns(1);
    addPage(tabTitles.value(1), parts_, parts_);
    // Connected after both pages are in, so the change to the first tab while the window is being
    // built does not arrive here. shown_ holds back later changes until it is set.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (shown_) pageShown(index);
    });
}

// The count before the tab is added is the new page's index, and the object name counts from 1:
// page 0 becomes TabSheet1. panels_, lists_ and the tabs grow together and must stay in step,
// since one index serves all three.
void HistoryWindow::addPage(const QString& title, QWidget* content, ListGrid* list) {
    const int page = tabs_->count();
    auto* w = new QWidget(tabs_);
    w->setObjectName(QStringLiteral("TabSheet%1").arg(page + 1));
    FilterPanel* p = makePanel(page);
    p->setParent(w);
    panels_ << p;
    lists_ << list;
    content->setParent(w);
    auto* layout = new QHBoxLayout(w);
    layout->addWidget(p);
    layout->addWidget(content, 1);
    tabs_->addTab(w, title);
}

// Lists the filters of a page in the order they appear. Names made by `def` end in the page number
// except on page 0: wldw, wldw1, wldw2. ljdh and ljmc have no suffix, as they occur on the parts
// page alone. A name changed here must also be changed in readBillSearch() or readPartSearch().
QList<HistoryWindow::FilterDef> HistoryWindow::filterDefs(int page, const Captions& captions) const {
    const QString n = page == 0 ? QString() : QString::number(page);
    const auto def = [&n](const char* name, const QString& caption, FilterKind kind) {
        return FilterDef{QString::fromLatin1(name) + n, caption, kind};
    };
    QList<FilterDef> defs;
    if (page == 1) {
        defs << FilterDef{QStringLiteral("ljdh"), QStringLiteral("零件编码"), Plain} << FilterDef{QStringLiteral("ljmc"), QStringLiteral("零件名称"), Part};
    } else if (returns_) {
        defs << def("vm_dh_th", QStringLiteral("退货单号"), Plain) << def("vm_dh", captions.bill, Plain);
    } else {
        defs << def("vm_dh", QStringLiteral("单据编号"), Plain);
    }
    defs << def("wldw", captions.partner, Partner);
    if (page != 1) defs << def("khdh", captions.code, Plain);
    defs << def("lxr", QStringLiteral("联 系 人"), Contact) << def("vm_fkfs", QStringLiteral("付款方式"), PaymentMethod)
         << def("vm_fplx", QStringLiteral("发票类型"), InvoiceType);
    // A return history has no vm_ywy box, so its search gets "" for that field. On its parts page
    // the two bill numbers come last, because the part's code and name took the first places.
    if (!returns_) defs << def("vm_ywy", QStringLiteral("业 务 员"), Person);
    else if (page == 1) defs << def("vm_dh_th", QStringLiteral("退货单号"), Plain) << def("vm_dh", captions.bill, Plain);
    return defs;
}

FilterPanel* HistoryWindow::buildPanel(const QList<FilterDef>& defs, const QString& dates, const QString& fromCaption,
                                       const QString& exactName, const QString& fuzzyName, int width) {
    // The panel being built is not in panels_ yet, so the present count is the index it will get.
    // Building it after it had been appended would give the look-ups the wrong page.
    const int page = panels_.size();
    auto* p = new FilterPanel(this);
    for (const FilterDef& def : defs) {
        const QString& name = def.name;
        const QString& caption = def.caption;
        switch (def.kind) {
            case PaymentMethod:
            case InvoiceType:
            case Person: {
                QStringList items;
                // If the choices cannot be read, the message is shown and the list is still added,
                // empty. The user can type into it, and the other boxes are built as usual.
                try {
                    items = listItems(def.kind);
                } catch (const kv::Error& e) {
                    error(this, kCaption, e.message());
                }
                p->addList(name, caption, items);
                break;
            }
            case Partner:
            case Contact:
            case Part:
                // The kind and the page are copied into the handler, since `def` is gone by the
                // time the button is clicked.
                p->addLookup(name, caption, placeholder(def.kind), [this, kind = def.kind, page] { openLookup(kind, page); });
                break;
            case Plain:
                p->addEdit(name, caption);
                break;
        }
    }
    // End goes to the last list of the bill filters.
    p->setEndField((returns_ ? QStringLiteral("vm_fplx") : QStringLiteral("vm_ywy")) + (page == 0 ? QString() : QString::number(page)));
    // The suffix of the date boxes comes from the caller and is not derived from the page.
    // Searches reach these boxes through from() and to(), so their names play no part in reading
    // them.
    p->addDates(QStringLiteral("vm_rq1") + dates, QStringLiteral("vm_rq2") + dates, fromCaption);
    p->addModes(exactName, fuzzyName);
    // Comes after all boxes have been added. Enter in the last chained box goes on to the query
    // button.
    p->finish(width, {query_});
    return p;
}

// Keys for the buttons and for moving about. Esc needs no entry here, because a QDialog closes on
// it by itself. Without `exportKey` F11 is left free, while the export button still works by
// mouse.
void HistoryWindow::installKeys(bool exportKey, const std::function<void()>& pageUp, const std::function<void()>& pageDown) {
    auto* keys = new CommandKeys(this);
    keys->press(QKeySequence(Qt::Key_Insert), query_);
    keys->press(QKeySequence(Qt::Key_F4), cancel_);
    keys->press(QKeySequence(Qt::Key_F3), delete_);
    keys->press(QKeySequence(Qt::Key_F9), print_);
    keys->press(QKeySequence(Qt::Key_F10), reprint_);
    if (exportKey) keys->press(QKeySequence(Qt::Key_F11), export_);
    // The panel is looked up when the key is pressed, so Home and End follow the tab in front.
    keys->add(QKeySequence(Qt::Key_Home), [this] { panel(currentPage())->focusFirst(); });
    keys->add(QKeySequence(Qt::Key_End), [this] { panel(currentPage())->focusEnd(); });
    keys->add(QKeySequence(Qt::Key_PageUp), pageUp);
    keys->add(QKeySequence(Qt::Key_PageDown), pageDown);
}

QString HistoryWindow::pageWord(int page) {
    return page == 0 ? QStringLiteral("单号") : page == 1 ? QStringLiteral("配件") : QStringLiteral("对帐");
}

HistoryBillSearch HistoryWindow::billSearch(int page) const {
    return readBillSearch(*panel(page), page == 0 ? QString() : QString::number(page));
}

HistoryPartSearch HistoryWindow::partSearch() const { return readPartSearch(*panel(1)); }

// `n` must be the suffix the panel's boxes were named with, "" for page 0 or "2" for page 2. A box
// that is not found gives "" without an error, which lets one function read panels with different
// sets of filters but also means that a wrong suffix passes silently as empty conditions. The
// panel needs its date range.
HistoryBillSearch readBillSearch(const FilterPanel& panel, const QString& n) {
    const FilterPanel* f = &panel;
    HistoryBillSearch s;
    s.exact = f->exact();
    s.vm_dh_th = f->text(QStringLiteral("vm_dh_th"));
    s.vm_dh = f->text(QStringLiteral("vm_dh") + n);
    s.wldw = f->text(QStringLiteral("wldw") + n);
    s.khdh = f->text(QStringLiteral("khdh") + n);
    s.lxr = f->text(QStringLiteral("lxr") + n);
    s.fkfs = f->text(QStringLiteral("vm_fkfs") + n);
    s.fplx = f->text(QStringLiteral("vm_fplx") + n);
    s.ywy = f->text(QStringLiteral("vm_ywy") + n);
    s.from = f->from()->value();
    s.to = f->to()->value();
    return s;
}

// The parts page has a fixed number, so the suffix 1 is written into the names. It has no khdh
// box, and none is read.
HistoryPartSearch readPartSearch(const FilterPanel& panel) {
    const FilterPanel* f = &panel;
    HistoryPartSearch s;
    s.exact = f->exact();
    s.ljdh = f->text(QStringLiteral("ljdh"));
    s.ljmc = f->text(QStringLiteral("ljmc"));
    s.wldw = f->text(QStringLiteral("wldw1"));
    s.lxr = f->text(QStringLiteral("lxr1"));
    s.fkfs = f->text(QStringLiteral("vm_fkfs1"));
    s.fplx = f->text(QStringLiteral("vm_fplx1"));
    s.ywy = f->text(QStringLiteral("vm_ywy1"));
    s.vm_dh_th = f->text(QStringLiteral("vm_dh_th1"));
    s.vm_dh = f->text(QStringLiteral("vm_dh1"));
    s.from = f->from()->value();
    s.to = f->to()->value();
    return s;
}

int HistoryWindow::currentPage() const { return tabs_->currentIndex(); }

// Spaces around the text do not matter, but it must be exactly "1"; an empty box or "0" means off.
bool HistoryWindow::onDemand() const { return onDemand_->text().trimmed() == QStringLiteral("1"); }

QString HistoryWindow::selectedNumber() const {
    // The current row, also while the grid is being filled (its count follows afterwards).
    return bills_->currentText(numberField_);
}

void HistoryWindow::resetDates(int page) { panel(page)->resetDates(ctx_.session.clock().today()); }

void HistoryWindow::query() { queryPage(currentPage()); }

// Queries one page and then places the focus. The typed dates are checked first, and if they are
// not taken the query does not run. An error ends the method before the row count is looked at, so
// the focus is not moved on account of old rows.
void HistoryWindow::queryPage(int page) {
    if (!typedDatesTaken({panel(page)->from(), panel(page)->to()})) return;
    try {
        runQuery(page);
    } catch (const kv::Error& e) {
        error(this, kCaption, e.message());
        return;
    }
    ListGrid* list = pageList(page);
    if (list->rowCount() == 0) {
        follow(page);
        // Nothing was found, so the focus goes back to the first filter for another try.
        panel(page)->focusFirst();
    } else if (page == 1 && onDemand()) {
        // In on-demand mode the parts page keeps the focus among the filters even when rows were
        // found. wldw1 is one of the boxes filterDefs() gives to page 1.
        panel(1)->field(QStringLiteral("wldw1"))->setFocus();
    } else {
        list->view()->setFocus();
    }
}

// The dates are reset separately because clear() does not touch them. The exact or fuzzy choice
// stays as it was, and no new query is run. In the other histories the focus is left where it is.
void HistoryWindow::cancel() {
    const int page = currentPage();
    panel(page)->clear();
    resetDates(page);
    if (returns_) panel(page)->focusFirst();
}

// The button's state is tested here too, so a call that does not come from a click also respects a
// disabled command.
void HistoryWindow::printList() {
    if (!print_->isEnabled()) return;
    const int page = currentPage();
    try {
        // On the first page this gives the bills without their lines. `rows` owns the source and
        // must live until printRows() has read it.
        auto rows = pageList(page)->allRows();
        printRows(this, windowTitle() + QStringLiteral("－") + tabs_->tabText(page), *rows);
        // Comes after the print, so an error while gathering or printing the rows leaves no log
        // entry.
        log(page, QStringLiteral("打印"));
    } catch (const kv::Error& e) {
        error(this, kCaption, e.message());
    }
}

void HistoryWindow::exportList() {
    if (!export_->isEnabled()) return;
    const int page = currentPage();
    try {
        auto rows = pageList(page)->allRows();
        // The tab's title alone is offered as the file name, without the window title that the
        // print puts in front. If gathering the rows fails, neither the dialog nor the log is
        // reached.
        ExportGridToExcel(this, *rows, tabs_->tabText(page));
        log(page, QStringLiteral("导出"));
    } catch (const kv::Error& e) {
        error(this, kCaption, e.message());
    }
}

}  // namespace kv::ui

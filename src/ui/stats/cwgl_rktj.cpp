/*
 * Runs one window for two kinds of statistics, with the differences taken from the variant v_ and
 * from filterDefs. The constructor builds both pages from buildPage; the first show then fills
 * dates and drop-downs, applies the rights and runs the first search. A search turns the filter
 * fields into a kv::Filter, keeps it in billFilter_ or lineFilter_ and runs the grid with it. The
 * stock-in prints read their rows again through that kept filter, while the return print and the
 * export take the rows of the grid. Most commands work on the page that current() names.
 */
#include "stats/cwgl_rktj.h"

#include "framework/billwindow.h"
#include "framework/commandkeys.h"
#include "framework/datefield.h"
#include "framework/excelexport.h"
#include "framework/filterpanel.h"
#include "framework/historywindow.h"
#include "framework/gridprint.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "layouts/billprinttemplate.h"
#include "masterdata/ljmc_search.h"
#include "framework/preview.h"
#include "framework/textprinting.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "stats/stockstatsprints.h"
#include "textprint/backfeedtextprint.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::stats::StockStatsKind;
using kv::stats::StockStatsRules;

namespace {

// The order matters. The last three kinds are the drop-downs, and showEvent computes kind -
// PaymentMethod as an index into its lists: 4, 5 and 6 become 0, 1 and 2. Plain must stay 0, the
// value read from a widget that has no kind set.
enum FilterKind { Plain, Supplier, Contact, Part, PaymentMethod, InvoiceType, Handler };

// One filter field: name becomes the object name by which its text is read later, label is the
// UTF-8 caption, and kind decides which sort of field buildPage adds.
struct FilterDef {
    const char* name;
    const char* label;
    FilterKind kind;
};

// The filters of a page in the order they are added to the panel. Page 1 here is the second tab,
// whose names mostly end in "1" to keep them apart from those of the first. The lists are static,
// so the returned reference stays valid.
const QList<FilterDef>& filterDefs(bool returns, int page) {
    static const QList<FilterDef> stockInBills = {
        {"vm_dh", "单据编号", Plain},      {"wldw", "供应商名称", Supplier},        {"khdh", "供应商代码", Plain},
        {"lxr", "联系人", Contact},        {"vm_fkfs", "付款方式", PaymentMethod}, {"vm_fplx", "发票类型", InvoiceType},
        {"vm_ywy", "业务员", Handler}};
    static const QList<FilterDef> stockInLines = {
        {"ljdh", "零件编码", Plain},        {"ljmc", "零件名称", Part},              {"wldw1", "供应商名称", Supplier},
        {"lxr1", "联系人", Contact},        {"vm_fkfs1", "付款方式", PaymentMethod}, {"vm_fplx1", "发票类型", InvoiceType},
        {"vm_ywy1", "业 务 员", Handler}};
    static const QList<FilterDef> returnBills = {
        {"vm_dh_th", "退货单号", Plain},  {"vm_dh", "入库单号", Plain},            {"wldw", "供应商名称", Supplier},
        {"khdh", "供应商代码", Plain},    {"lxr", "联 系 人", Contact},            {"vm_fkfs", "付款方式", PaymentMethod},
        {"vm_fplx", "发票类型", InvoiceType}};
    static const QList<FilterDef> returnLines = {
        {"ljdh", "零件编码", Plain},       {"ljmc", "零件名称", Part},              {"wldw1", "供应商名称", Supplier},
        {"lxr1", "联系人", Contact},       {"vm_fkfs1", "付款方式", PaymentMethod}, {"vm_fplx1", "发票类型", InvoiceType},
        {"vm_dh_th1", "退货单号", Plain},  {"vm_dh1", "入库单号", Plain}};
    if (returns) return page == 0 ? returnBills : returnLines;
    return page == 0 ? stockInBills : stockInLines;
}

}  // namespace

// The grids are created before buildPage, which moves each into its page. v_ is a reference to the
// variant of this kind, and that variant has to outlive the window.
StockStatsWindow::StockStatsWindow(kv::ui::AppContext& ctx, QWidget* parent, StockStatsKind kind)
    : QDialog(parent), ctx_(ctx), v_(kv::stats::stockStatsVariant(kind)) {
    setObjectName(v_.screen);
    setWindowTitle(v_.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    const StockStatsRules r = rules();
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    bills_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_dh"), v_.billPage, this);
    bills_->setFrozenColumns(1);
    bills_->setFooterBackground(QColor(255, 255, 0));
    bills_->setQuery(r.billsQuery());
    lines_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xspj"), v_.linePage, this);
    lines_->setFrozenColumns(1);
    lines_->setFooterBackground(QColor(255, 255, 0));
    lines_->setQuery(r.linesQuery());
    for (int page = 0; page < 2; ++page) {
        QWidget* w = buildPage(page);
        tabs_->addTab(w, page == 0 ? v_.billPage : v_.linePage);
    }
    // A change of tab before the first show is ignored: dates and drop-downs are not filled yet,
    // and showEvent searches the current page itself.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (shown_) pageShown(index);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tabs_, 1);

    // --- keys: the commands of the page shown ---
    auto* keys = new kv::ui::CommandKeys(this);
    const auto key = [keys](const QKeySequence& k, const std::function<void()>& f) { keys->add(k, f); };
    // Takes a member of Page, not a button, so the page is looked up when the key is pressed and
    // one key serves both tabs. A disabled button is not clicked, which makes the user's rights
    // hold for the keys as well.
    const auto pressed = [this](QPushButton* Page::*button) {
        return [this, button] {
            QPushButton* b = pages_[current()].*button;
            if (b && b->isEnabled()) b->click();
        };
    };
    key(QKeySequence(Qt::Key_Insert), pressed(&Page::query));
    key(QKeySequence(Qt::Key_F4), pressed(&Page::cancel));
    key(QKeySequence(Qt::Key_F9), pressed(&Page::print));
    key(QKeySequence(Qt::Key_F11), pressed(&Page::exportButton));
    key(QKeySequence(Qt::Key_Home), [this] { pages_[current()].filters->focusFirst(); });
    key(QKeySequence(Qt::Key_End), [this] { pages_[current()].filters->focusEnd(); });
    // On the first page the key goes to the grid, on the second to the first filter, but only for
    // stock-in; on the second page of the returns it does nothing.
    key(QKeySequence(Qt::Key_PageUp), [this] {
        if (current() == 0) bills_->view()->setFocus();
        else if (!v_.isReturn()) pages_[1].filters->focusFirst();
    });
    key(QKeySequence(Qt::Key_PageDown), [this] { (current() == 0 ? bills_ : lines_)->view()->setFocus(); });
    resize(1000, 640);
}

// Any index other than 1, even the -1 of a tab widget without pages, counts as page 0, so the
// result is always a valid index into pages_.
int StockStatsWindow::current() const { return tabs_->currentIndex() == 1 ? 1 : 0; }

// Creates the buttons, filters and layout of one page and stores what later commands need in
// pages_[page]. The order of the filter fields follows filterDefs, with the dates, 是否结清 on the
// first page, and the mode buttons added after them.
QWidget* StockStatsWindow::buildPage(int page) {
    Page& p = pages_[page];
    auto* w = new QWidget(tabs_);
    w->setObjectName(page == 0 ? QStringLiteral("TabSheet1") : QStringLiteral("TabSheet2"));

    // Commands of the page.
    const auto button = [w](const QString& name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), w);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    // The buttons are named xpBitBtn1 to xpBitBtn4 on the first page and xpBitBtn6 to xpBitBtn9 on
    // the second.
    const int base = page == 0 ? 1 : 6;
    p.query = button(QStringLiteral("xpBitBtn%1").arg(base), "查询(Ins)");
    p.cancel = button(QStringLiteral("xpBitBtn%1").arg(base + 1), "取消(F4)");
    p.print = button(QStringLiteral("xpBitBtn%1").arg(base + 2), "打印(F9)");
    p.exportButton = button(QStringLiteral("xpBitBtn%1").arg(base + 3), "导出(F11)");
    connect(p.query, &QPushButton::clicked, this, page == 0 ? &StockStatsWindow::queryBills : &StockStatsWindow::queryLines);
    connect(p.cancel, &QPushButton::clicked, this, &StockStatsWindow::cancel);
    connect(p.print, &QPushButton::clicked, this, &StockStatsWindow::printList);
    connect(p.exportButton, &QPushButton::clicked, this, &StockStatsWindow::exportList);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {p.query, p.cancel, p.print, p.exportButton}) commands->addWidget(b);
    if (!v_.isReturn()) {
        p.textPrint = button(page == 0 ? QStringLiteral("Btn_dytz") : QStringLiteral("Btn_dytz1"), "打印退纸");
        // The button stays out of sight; printList clicks it when the settings ask for this print
        // style. For returns it is not created, and textPrint stays null.
        p.textPrint->hide();
        connect(p.textPrint, &QPushButton::clicked, this, &StockStatsWindow::textPrint);
    }
    commands->addStretch();

    // Filters.
    auto* box = new kv::ui::FilterPanel(w);
    p.filters = box;
    box->alignCaptionsRight();
    for (const FilterDef& def : filterDefs(v_.isReturn(), page)) {
        const QString name = QString::fromLatin1(def.name);
        const QString caption = QString::fromUtf8(def.label);
        if (def.kind == PaymentMethod || def.kind == InvoiceType || def.kind == Handler) {
            // The kind travels with the combo box as a property, so that showEvent can tell which
            // list belongs in it.
            box->addList(name, caption)->setProperty("filterKind", def.kind);
        } else if (def.kind == Plain) {
            box->addEdit(name, caption);
        } else if (def.kind == Part) {
            box->addLookup(name, caption, QStringLiteral("名称/简码"), [this] { openPartLookup(); });
        } else {
            // Supplier and Contact are the two kinds left here; both open a supplier lookup, each
            // with its own screen.
            const QString screen = def.kind == Supplier ? QStringLiteral("TForm_rkgl_khcx") : QStringLiteral("TForm_rkgl_khcx_lxr");
            box->addLookup(name, caption, QStringLiteral("名称/简码"), [this, screen, page] { openSupplierLookup(screen, page); });
        }
    }
    // Gives vm_fplx or vm_fplx1 for returns and vm_ywy or vm_ywy1 for stock-in. These have to
    // match names in filterDefs.
    box->setEndField((v_.isReturn() ? QStringLiteral("vm_fplx") : QStringLiteral("vm_ywy")) + (page == 0 ? QString() : QStringLiteral("1")));

    // The date fields of the second page end in "_1", unlike the other filters there, which end in
    // "1".
    const QString suffix = page == 0 ? QString() : QStringLiteral("_1");
    box->addDates(QStringLiteral("vm_rq1") + suffix, QStringLiteral("vm_rq2") + suffix,
                  !v_.isReturn() && page == 0 ? QStringLiteral("日 期 从") : QStringLiteral("日期从"));
    if (page == 0) {
        // Only the first page has this box; on the second, settled stays null and must be tested
        // before use. Index -1 and the blank first item both give an empty text, meaning no choice
        // was made.
        p.settled = new QComboBox(box);
        p.settled->setObjectName(QStringLiteral("vm_sfjq"));
        p.settled->addItems({QString(), QStringLiteral("是"), QStringLiteral("否")});
        p.settled->setCurrentIndex(-1);
        box->addRow(QStringLiteral("是否结清"), p.settled);
    }
    const QString radio = page == 0 ? QString() : QStringLiteral("1");
    box->addModes(QStringLiteral("R_jq") + radio, QStringLiteral("R_mh") + radio);
    // Enter along the filters and on to 查询 (the stock-in bills pass 是否结清 too); Left goes back.
    QList<QWidget*> tail;
    if (page == 0 && !v_.isReturn()) tail << p.settled;
    box->finish(250, tail << p.query);

    kv::ui::ListGrid* grid = page == 0 ? bills_ : lines_;
    grid->setParent(w);
    grid->view()->setAccessibleName(page == 0 ? v_.billPage : v_.linePage);
    auto* body = new QHBoxLayout;
    body->addWidget(box);
    body->addWidget(grid, 1);
    auto* layout = new QVBoxLayout(w);
    layout->addLayout(commands);
    layout->addLayout(body, 1);
    return w;
}

// A new rules object is made for each command from the session and the kind; the window keeps
// none.
StockStatsRules StockStatsWindow::rules() const { return StockStatsRules(ctx_.session, v_.kind); }

QString StockStatsWindow::pageWord() const { return current() == 0 ? QStringLiteral("单据") : QStringLiteral("明细"); }

// Both dates are set from the session clock's today, not from the system date directly.
void StockStatsWindow::resetDates(int page) {
    pages_[page].filters->resetDates(ctx_.session.clock().today());
}

// The work below is done on the first show only. The dates have to be set before the search at the
// end, which reads them.
void StockStatsWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    resetDates(0);
    resetDates(1);
    // The drop-downs, each in id order.
    try {
        const StockStatsRules r = rules();
        // All lists are read before any box is filled, so an error leaves every drop-down empty.
        // The handlers are not read for returns, whose pages have no Handler filter.
        const QStringList lists[3] = {r.paymentMethods(), r.invoiceTypes(), v_.isReturn() ? QStringList() : r.handlers()};
        for (Page& p : pages_)
            for (QWidget* w : p.filters->fields()) {
                const int kind = w->property("filterKind").toInt();
                auto* c = qobject_cast<QComboBox*>(w);
                // Skips edits and also combo boxes without the property, whose kind reads as 0;
                // their items must not be cleared.
                if (!c || kind < PaymentMethod) continue;
                c->clear();
                c->addItems(lists[kind - PaymentMethod]);
                c->setCurrentIndex(-1);
            }
    } catch (const kv::Error& ex) {
        // After the message the window goes on: the rights are still applied and the search still
        // runs.
        kv::ui::error(this, kv::ui::kCaption, ex.message());
    }
    applyRights();
    if (current() == 1) queryLines();
    else queryBills();
}

// The second page is searched again each time it is opened, and the focus then moves to its first
// filter, overriding where queryLines put it. Going back to the first page keeps its list and only
// applies the rights.
void StockStatsWindow::pageShown(int index) {
    applyRights();
    if (index == 1) {
        queryLines();
        pages_[1].filters->focusFirst();
    }
}

// Sets the print and export buttons of the current page only, so it has to run again after each
// change of tab. printList and exportList test these buttons, which makes the rights hold for
// direct calls too.
void StockStatsWindow::applyRights() {
    const bool bills = current() == 0;
    Page& p = pages_[current()];
    p.print->setEnabled(kv::hasRight(ctx_.session, bills ? v_.printBillsRight : v_.printLinesRight));
    p.exportButton->setEnabled(kv::hasRight(ctx_.session, bills ? v_.exportBillsRight : v_.exportLinesRight));
}

kv::stats::StockBillSearch StockStatsWindow::billSearch() const {
    kv::stats::StockBillSearch s;
    // readBillSearch supplies only the base part, so it is assigned through a base reference; the
    // settled choice is added separately.
    static_cast<kv::HistoryBillSearch&>(s) = kv::ui::readBillSearch(*pages_[0].filters, QString());
    s.settled = pages_[0].settled->currentText();
    return s;
}

kv::stats::StockLineSearch StockStatsWindow::lineSearch() const { return kv::ui::readPartSearch(*pages_[1].filters); }

void StockStatsWindow::query() {
    if (current() == 1) queryLines();
    else queryBills();
}

// Checks the dates, logs the search, builds the filter and runs the grid. With a refused date
// nothing is logged, and the former list and filter stay.
void StockStatsWindow::queryBills() {
    if (!datesTaken(0)) return;
    try {
        const StockStatsRules r = rules();
        r.log(QStringLiteral("单据"), QStringLiteral("查询"));
        // Kept so that a later print uses the filter of this search, even if the fields have been
        // changed since.
        billFilter_ = r.billFilter(billSearch());
        bills_->run(billFilter_);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    // With nothing found the user is taken back to the filters to change them; otherwise to the
    // grid to move through the rows.
    if (bills_->rowCount() == 0) pages_[0].filters->focusFirst();
    else bills_->view()->setFocus();
}

// Takes the same steps as queryBills for the second page, with lineFilter_ and the line grid.
void StockStatsWindow::queryLines() {
    if (!datesTaken(1)) return;
    try {
        const StockStatsRules r = rules();
        r.log(QStringLiteral("明细"), QStringLiteral("查询"));
        lineFilter_ = r.lineFilter(lineSearch());
        lines_->run(lineFilter_);
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (lines_->rowCount() == 0) pages_[1].filters->focusFirst();
    else lines_->view()->setFocus();
}

// Puts the fields of the current page back to their starting state but does not search: the grid
// and the kept filter stay until the next query.
void StockStatsWindow::cancel() {
    const int page = current();
    Page& p = pages_[page];
    p.filters->clear();
    if (p.settled) p.settled->setCurrentIndex(-1);
    resetDates(page);
    if (v_.isReturn()) p.filters->focusFirst();
}

// Gathers the heading of a stock-in print from the settings and the fields of the page. An empty
// supplier is printed as 全部供应商, so the paper says that no supplier was chosen. The caller gives
// the caption that goes before the dates.
kv::stats::StockStatsPrintHead StockStatsWindow::printHead(int page, const QString& dateCaption) const {
    const Page& p = pages_[page];
    kv::stats::StockStatsPrintHead h;
    h.title = ctx_.session.settings().qyxx.qymc + (page == 0 ? QStringLiteral("－入库清单") : QStringLiteral("－配件入库清单"));
    const QString supplier = p.filters->text(page == 0 ? QStringLiteral("wldw") : QStringLiteral("wldw1"));
    h.supplier = supplier.isEmpty() ? QStringLiteral("全部供应商") : supplier;
    h.dateText = kv::stats::stockStatsDateText(dateCaption, p.filters->from()->value(), p.filters->to()->value());
    const QString payment = p.filters->text(QStringLiteral("vm_fkfs"));
    h.payment = payment.isEmpty() ? QStringLiteral("全部方式") : payment;
    return h;
}

bool StockStatsWindow::datesTaken(int page) {
    return kv::ui::typedDatesTaken({pages_[page].filters->from(), pages_[page].filters->to()});
}

void StockStatsWindow::printList() {
    const int page = current();
    // The button's state carries the right to print, so a user without it gets no further, even
    // when this is called directly.
    if (!pages_[page].print->isEnabled()) return;
    // The print names the date bounds: one typed that is no date is refused by name, as 查询
    // refuses it, and nothing is printed.
    if (!datesTaken(page)) return;
    kv::ui::ListGrid* grid = page == 0 ? bills_ : lines_;
    try {
        const StockStatsRules r = rules();
        if (v_.isReturn()) {
            // The grid as shown with its footer, without a title of its own, then the log row; on an
            // empty grid too.
            auto rows = grid->allRows();
            kv::report::TablePrint look;
            look.titled = false;
            kv::ui::printRows(this, windowTitle() + QStringLiteral("－") + tabs_->tabText(page), *rows, look);
            r.log(pageWord(), QStringLiteral("打印"));
            return;
        }
        // For stock-in an empty list ends here, before the question is asked and before anything
        // is logged.
        if (grid->rowCount() == 0) return;
        if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确定要打印吗？"))) return;
        if (ctx_.session.settings().cstwo.kv_dyys == QStringLiteral("打印退纸")) {
            // click() works although the button is hidden, because it is enabled. The button
            // exists here, since returns have left the function above.
            pages_[page].textPrint->click();
            return;
        }
        // On this path the log row is written before the rows are read and the preview opens, so
        // it stays even if the preview is closed without printing. Returns are logged after their
        // print.
        r.log(pageWord(), QStringLiteral("打印"));
        const kv::stats::StockStatsPrintHead head = printHead(page, QStringLiteral("入库日期"));
        // The list of the last search, its totals read with its rows.
        if (page == 0) {
            const kv::stats::StockBillPrint p = r.billPrint(billFilter_);
            const kv::report::Document doc = kv::ui::stockBillListDocument(head, p.rows, p.partsTotal, p.owedTotal);
            kv::ui::showPreview(this, doc, QStringLiteral("入库统计打印"));
        } else {
            const kv::stats::StockLinePrint p = r.linePrint(lineFilter_);
            const kv::report::Document doc = kv::ui::stockLineListDocument(head, p.rows, p.purchaseTotal);
            kv::ui::showPreview(this, doc, QStringLiteral("入库配件统计打印"));
        }
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

// Returns have no text print, so the call does nothing for them. The dates and the row count are
// tested here as well, since the function is public and can be called without printList.
void StockStatsWindow::textPrint() {
    if (v_.isReturn()) return;
    const int page = current();
    if (!datesTaken(page)) return;
    if ((page == 0 ? bills_ : lines_)->rowCount() == 0) return;
    const kv::SettingsCache& settings = ctx_.session.settings();
    // The list of the last search with the totals of its rows, read as they are printed.
    kv::ui::printText(
        this,
        [&] {
            const StockStatsRules r = rules();
            if (page == 0) {
                const kv::stats::StockBillPrint p = r.billPrint(billFilter_);
                return kv::stats::stockBillListText(printHead(0, QStringLiteral("入库日期")), p.rows, p.partsTotal, settings,
                                                    kv::report::brandCredit());
            }
            const kv::stats::StockLinePrint p = r.linePrint(lineFilter_);
            return kv::stats::stockLineListText(printHead(1, QStringLiteral("开单日期")), p.rows, p.purchaseTotal, settings,
                                                kv::report::brandCredit());
        },
        settings);
}

// Unlike the stock-in prints, this makes no check for an empty grid and asks no question.
void StockStatsWindow::exportList() {
    const int page = current();
    if (!pages_[page].exportButton->isEnabled()) return;
    if (!datesTaken(page)) return;
    try {
        auto rows = (page == 0 ? bills_ : lines_)->allRows();
        kv::ui::ExportGridToExcel(this, *rows, v_.caption + QStringLiteral("－") + tabs_->tabText(page));
        // Logged only after the export has returned, so one that throws a kv::Error leaves no log
        // row.
        rules().log(pageWord(), QStringLiteral("导出"));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void StockStatsWindow::openSupplierLookup(const QString& screen, int page) {
    kv::ui::ScreenArgs args;
    // The screen receives the variant's tag for the page that opened it, under the name form_bs;
    // each page has its own tag.
    args.texts.insert(QStringLiteral("form_bs"), page == 0 ? v_.supplierTag : v_.supplierTagLines);
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("供应商查询"));
}

// The part name filter exists only on the second page, so its text is read from there whatever tab
// is current, and what has been typed is passed to the lookup.
void StockStatsWindow::openPartLookup() {
    kv::ui::openPartNameLookup(ctx_, this, v_.partTag, pages_[1].filters->text(QStringLiteral("ljmc")));
}

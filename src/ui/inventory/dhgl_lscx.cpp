/*
 * Lists stored purchase orders on two tabs, whole orders with the lines of the selected one and
 * single order lines, and can delete, reprint, print, export or move an order into a stock-in
 * bill. Each tab has its own panel and buttons in filters_, indexed by tab. A query goes from the
 * panel through a search struct and an OrderHistoryRules filter to the grid; a row change in the
 * order grid reloads the line grid. The hidden boxes convert and vm_rk_dh set the mode and must be
 * filled before the first show.
 */
#include "inventory/dhgl_lscx.h"

#include "framework/billwindow.h"
#include "framework/commandkeys.h"
#include "framework/datefield.h"
#include "framework/excelexport.h"
#include "framework/gridprint.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/filterpanel.h"
#include "framework/forms.h"
#include "framework/historywindow.h"
#include "inventory/orderhistory.h"
#include "layouts/inventory/orderprints.h"
#include "masterdata/ljmc_search.h"
#include "framework/preview.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "textprint/backfeedtextprint.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kv::inventory;
namespace form = kv::ui::form;

namespace {

// Selects the box that buildFilters makes: Plain a simple edit, Handler a list read through the
// rules, the other three an edit with a look-up.
enum Kind { Plain, Supplier, Contact, Part, Handler };

// One box of a filter panel. The label is decoded as UTF-8, name and tag as Latin-1, so those two
// must stay plain ASCII. buildFilters hands the tag on for Supplier and Contact only; partLookup
// passes its own.
struct FilterDef {
    const char* name;
    const char* label;
    Kind kind;
    const char* tag;  // CallerTag of the look-up
};

// Page 0 gets the order boxes, any other index the part boxes. Boxes that occur on both pages
// carry a 1 on the second, as wldw and wldw1, which keeps the names distinct within the dialog.
const QList<FilterDef>& filterDefs(int page) {
    static const QList<FilterDef> bills = {{"vm_dh", "单据编号", Plain, ""},
                                           {"wldw", "供应商名称", Supplier, "dhlscx"},
                                           {"khdh", "供应商代码", Plain, ""},
                                           {"lxr", "联 系 人", Contact, "dhlscx"},
                                           {"vm_ywy", "业 务 员", Handler, ""}};
    static const QList<FilterDef> parts = {{"ljdh", "零件编码", Plain, ""},
                                           {"ljmc", "零件名称", Part, "dhlscx"},
                                           {"wldw1", "供应商名称", Supplier, "dhlscx1"},
                                           {"lxr1", "联 系 人", Contact, "dhlscx1"},
                                           {"vm_ywy1", "业 务 员", Handler, ""}};
    return page == 0 ? bills : parts;
}

// The order pages filter by part of the boxes of the histories.
OrderBillSearch billSearch(const kv::HistoryBillSearch& h) { return {h.exact, h.vm_dh, h.wldw, h.khdh, h.lxr, h.ywy, h.from, h.to}; }
// The braces fill by position, so the values must follow the member order of the search struct;
// several are texts, and a swap among those would still compile.
OrderPartSearch partSearch(const kv::HistoryPartSearch& h) { return {h.exact, h.ljdh, h.ljmc, h.wldw, h.lxr, h.ywy, h.from, h.to}; }

// The name under which the log records a tab's actions.
QString page(int index) { return index == 0 ? QStringLiteral("单号") : QStringLiteral("配件"); }

}  // namespace

TForm_dhgl_lscx::TForm_dhgl_lscx(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_dhgl_lscx"));
    setWindowTitle(QStringLiteral("订货历史查询"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    convert_ = form::hiddenEdit(QStringLiteral("convert"), this);
    stockInNumber_ = form::hiddenEdit(QStringLiteral("vm_rk_dh"), this);

    const OrderHistoryRules rules(ctx_.session);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));

    // Page 1: the orders with the lines of the selected one.
    auto* billPage = new QWidget(tabs_);
    billPage->setObjectName(QStringLiteral("TabSheet1"));
    bills_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_dh"), QStringLiteral("订货单"), billPage);
    bills_->setQuery(rules.billsQuery());
    lines_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_pj"), QStringLiteral("订货明细"), billPage);
    lines_->setQuery(rules.billLinesQuery());
    auto* split = new QSplitter(Qt::Vertical, billPage);
    split->addWidget(bills_);
    split->addWidget(lines_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* billLayout = new QHBoxLayout(billPage);
    billLayout->addWidget(buildFilters(0));
    billLayout->addWidget(split, 1);

    // Page 2: lines of all issued orders.
    auto* partPage = new QWidget(tabs_);
    partPage->setObjectName(QStringLiteral("TabSheet2"));
    parts_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_xspj"), QStringLiteral("订货配件"), partPage);
    parts_->setQuery(rules.partsQuery());
    // Keeps the first column in view while the list is scrolled sideways.
    parts_->setFrozenColumns(1);
    auto* partLayout = new QHBoxLayout(partPage);
    partLayout->addWidget(buildFilters(1));
    partLayout->addWidget(parts_, 1);

    tabs_->addTab(billPage, QStringLiteral("订货单号"));
    tabs_->addTab(partPage, QStringLiteral("订货配件"));
    // Before the first show a tab switch queries nothing; showEvent queries whichever tab is
    // current then, after setting dates and rights.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (shown_) pageShown(index);
    });
    connect(bills_, &kv::ui::ListGrid::currentRowChanged, this, &TForm_dhgl_lscx::followBill);
    connect(bills_, &kv::ui::ListGrid::activated, this, &TForm_dhgl_lscx::transfer);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);

    // Presses a button only if it could be clicked with the mouse. A button on the hidden tab is
    // not visible, so F10 does nothing while the parts tab is open.
    const auto pressed = [](QPushButton* b) {
        return [b] {
            if (b->isEnabled() && b->isVisible()) b->click();
        };
    };
    auto* keys = new kv::ui::CommandKeys(this);
    const auto key = [keys](const QKeySequence& k, const std::function<void()>& f) { keys->add(k, f); };
    key(QKeySequence(Qt::Key_Insert), [this] { query(); });
    key(QKeySequence(Qt::Key_F4), [this] { cancel(); });
    key(QKeySequence(Qt::Key_F3), [this] {
        if (tabs_->currentIndex() == 0 && delete_->isEnabled()) deleteBill();
    });
    key(QKeySequence(Qt::Key_F9), [this] {
        QPushButton* b = filters_[tabs_->currentIndex()].print;
        if (b->isEnabled()) printList();
    });
    key(QKeySequence(Qt::Key_F11), [this] {
        QPushButton* b = filters_[tabs_->currentIndex()].exportButton;
        if (b->isEnabled()) exportList();
    });
    // pressed() copies the pointer here, so buildFilters(0), which creates reprint_, must have run
    // before this line.
    key(QKeySequence(Qt::Key_F10), pressed(reprint_));
    // Calls transfer() and not the button, which is hidden outside conversion; transfer() tests
    // the mode itself.
    key(QKeySequence(Qt::Key_F1), [this] { transfer(); });
    key(QKeySequence(Qt::Key_Home), [this] { filters_[tabs_->currentIndex()].panel->focusFirst(); });
    key(QKeySequence(Qt::Key_End), [this] { filters_[tabs_->currentIndex()].panel->fields().last()->setFocus(); });
    key(QKeySequence(Qt::Key_PageUp), [this] {
        if (tabs_->currentIndex() == 0) bills_->view()->setFocus();
        else filters_[1].panel->focusFirst();
    });
    key(QKeySequence(Qt::Key_PageDown), [this] { (tabs_->currentIndex() == 0 ? lines_ : parts_)->view()->setFocus(); });
    resize(1180, 660);
}

// Fills filters_[pageIndex] and returns the panel, which moves from the dialog to the tab page
// when the caller adds it to that page's layout. Page 0 also creates delete_, reprint_ and
// transfer_, which showEvent and applyRights use without a null test.
QWidget* TForm_dhgl_lscx::buildFilters(int pageIndex) {
    Filters& f = filters_[pageIndex];
    auto* box = new kv::ui::FilterPanel(this);
    f.panel = box;
    for (const FilterDef& def : filterDefs(pageIndex)) {
        const QString name = QString::fromLatin1(def.name);
        const QString caption = QString::fromUtf8(def.label);
        const QString tag = QString::fromLatin1(def.tag);
        if (def.kind == Handler) {
            QStringList handlers;
            // A failed read is reported and leaves an empty handler list, so the screen can still
            // be opened.
            try {
                handlers = OrderHistoryRules(ctx_.session).handlers();
            } catch (const kv::Error& e) {
                kv::ui::error(this, kv::ui::kCaption, e.message());
            }
            box->addList(name, caption, handlers);
        } else if (def.kind == Plain) {
            box->addEdit(name, caption);
        } else if (def.kind == Part) {
            box->addLookup(name, caption, {}, [this] { partLookup(); });
        } else {
            const QString screen = def.kind == Supplier ? QStringLiteral("TForm_rkgl_khcx") : QStringLiteral("TForm_rkgl_khcx_lxr");
            // Screen and tag are captured by value, because these locals end with the loop pass
            // while the look-up runs later.
            box->addLookup(name, caption, {}, [this, screen, tag] { supplierLookup(screen, tag); });
        }
    }
    // Page 0 has vm_rq1 and vm_rq2, page 1 has vm_rq1_1 and vm_rq2_1. The mode buttons and the
    // quit button take a plain 1 instead, as in R_jq1.
    const QString suffix = pageIndex == 0 ? QString() : QStringLiteral("_1");
    box->addDates(QStringLiteral("vm_rq1") + suffix, QStringLiteral("vm_rq2") + suffix);
    const QString radio = pageIndex == 0 ? QString() : QStringLiteral("1");
    box->addModes(QStringLiteral("R_jq") + radio, QStringLiteral("R_mh") + radio);

    // name(1, 6) gives xpBitBtn1 on page 0 and xpBitBtn6 on page 1. Number 5 belongs to the delete
    // button, which exists on page 0 only.
    auto name = [pageIndex](int first, int second) { return QStringLiteral("xpBitBtn%1").arg(pageIndex == 0 ? first : second); };
    f.query = form::button(name(1, 6), QStringLiteral("查询(Ins)"), box);
    f.cancel = form::button(name(2, 7), QStringLiteral("取消(F4)"), box);
    f.print = form::button(name(3, 8), QStringLiteral("打印(F9)"), box);
    f.exportButton = form::button(name(4, 9), QStringLiteral("导出(F11)"), box);
    connect(f.query, &QPushButton::clicked, this, &TForm_dhgl_lscx::query);
    connect(f.cancel, &QPushButton::clicked, this, &TForm_dhgl_lscx::cancel);
    connect(f.print, &QPushButton::clicked, this, &TForm_dhgl_lscx::printList);
    connect(f.exportButton, &QPushButton::clicked, this, &TForm_dhgl_lscx::exportList);
    auto* grid = new QGridLayout;
    grid->addWidget(f.query, 0, 0);
    grid->addWidget(f.cancel, 0, 1);
    grid->addWidget(f.print, 1, 0);
    grid->addWidget(f.exportButton, 1, 1);
    if (pageIndex == 0) {
        delete_ = form::button(QStringLiteral("xpBitBtn5"), QStringLiteral("删除(F3)"), box);
        reprint_ = form::button(QStringLiteral("dy_old"), QStringLiteral("打旧单(F10)"), box);
        transfer_ = form::button(QStringLiteral("Btn_rk"), QStringLiteral("入库(F1)"), box);
        transfer_->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; color: #b00000; }"));
        connect(delete_, &QPushButton::clicked, this, &TForm_dhgl_lscx::deleteBill);
        connect(reprint_, &QPushButton::clicked, this, &TForm_dhgl_lscx::reprint);
        connect(transfer_, &QPushButton::clicked, this, &TForm_dhgl_lscx::transfer);
        grid->addWidget(delete_, 2, 0);
        grid->addWidget(reprint_, 2, 1);
        grid->addWidget(transfer_, 3, 0, 1, 2);
    }
    auto* quit = form::button(QStringLiteral("Btn_tc") + radio, QStringLiteral("退出(Esc)"), box);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    box->body()->addLayout(grid);
    box->body()->addStretch(1);
    box->body()->addWidget(quit);
    box->finish(270, {f.query}, false);
    return box;
}

// Blanks around the word are ignored but case counts: " yes " turns conversion on, "Yes" or an
// empty box leaves the screen for viewing.
bool TForm_dhgl_lscx::isConversion() const { return convert_->text().trimmed() == QStringLiteral("yes"); }

// An empty result means that no order is chosen; delete, reprint and transfer stop on it.
QString TForm_dhgl_lscx::selectedNumber() const { return bills_->currentText(QStringLiteral("vm_dh")); }

// Today comes from the session's clock, not from QDate::currentDate().
void TForm_dhgl_lscx::resetDates(int pageIndex) {
    filters_[pageIndex].panel->resetDates(ctx_.session.clock().today());
}

// The set-up waits for the first show because the constructor creates convert and vm_rk_dh empty
// and the opener can fill them only afterwards. Later shows keep filters and rows as they are.
void TForm_dhgl_lscx::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    transfer_->setVisible(isConversion());
    // With stock-in number R5 the title becomes 订货历史查询【转入入库单 R5】.
    if (isConversion()) setWindowTitle(windowTitle() + QStringLiteral("【转入入库单 ") + stockInNumber_->text() + QStringLiteral("】"));
    // Both pages get their dates before the first query, which reads them from the panel.
    resetDates(0);
    resetDates(1);
    applyRights();
    filters_[0].panel->focusFirst();
    if (tabs_->currentIndex() == 1) queryParts();
    else queryBills();
}

// The parts list is queried anew on each visit, while the orders tab keeps the rows and selection
// it had.
void TForm_dhgl_lscx::pageShown(int index) {
    applyRights();
    if (index == 1) queryParts();
}

// Rights are held as the enabled state of the buttons. The handlers of these buttons test that
// state again, since a shortcut can reach them without a click. The rights are read anew at each
// tab change.
void TForm_dhgl_lscx::applyRights() {
    auto allowed = [this](const char* code) { return kv::hasRight(ctx_.session, QString::fromLatin1(code)); };
    delete_->setEnabled(allowed("qx106"));
    filters_[0].print->setEnabled(allowed("qx107"));
    reprint_->setEnabled(allowed("qx405"));
    filters_[0].exportButton->setEnabled(allowed("qx108"));
    filters_[1].print->setEnabled(allowed("qx109"));
    filters_[1].exportButton->setEnabled(allowed("qx110"));
}

// Runs on each row change of the order grid, and from queryPage when no order was found.
void TForm_dhgl_lscx::followBill() {
    try {
        lines_->run(OrderHistoryRules::linesOf(selectedNumber()));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_dhgl_lscx::query() {
    if (tabs_->currentIndex() == 1) queryParts();
    else queryBills();
}

void TForm_dhgl_lscx::queryBills() { queryPage(0); }

void TForm_dhgl_lscx::queryParts() { queryPage(1); }

// Shared by both tabs. Afterwards the focus is in the list if it has rows, otherwise in the first
// filter box, ready for other conditions.
void TForm_dhgl_lscx::queryPage(int pageIndex) {
    const kv::ui::FilterPanel& f = *filters_[pageIndex].panel;
    kv::ui::ListGrid* list = pageIndex == 0 ? bills_ : parts_;
    // A false result ends the query before anything is logged or read; the list keeps its rows.
    if (!kv::ui::typedDatesTaken({f.from(), f.to()})) return;
    try {
        const OrderHistoryRules rules(ctx_.session);
        // Logged before the query runs, so a query that then fails has its entry too, and a
        // failing log entry stops the query.
        rules.log(page(pageIndex), QStringLiteral("查询"));
        list->run(pageIndex == 0 ? rules.billFilter(billSearch(kv::ui::readBillSearch(f, QString())))
                                 : rules.partFilter(partSearch(kv::ui::readPartSearch(f))));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    if (list->rowCount() == 0) {
        // Reloads the lines for the now empty selection directly, without relying on a row signal
        // from an empty grid.
        if (pageIndex == 0) followBill();
        f.focusFirst();
    } else {
        list->view()->setFocus();
    }
}

// Resets the conditions of the current tab only. No query is run, so the list still shows the
// earlier result.
void TForm_dhgl_lscx::cancel() {
    const int pageIndex = tabs_->currentIndex();
    filters_[pageIndex].panel->clear();
    resetDates(pageIndex);
}

void TForm_dhgl_lscx::deleteBill() {
    if (tabs_->currentIndex() != 0 || !delete_->isEnabled()) return;
    const QString n = selectedNumber();
    if (n.isEmpty()) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("删除后数据将不能恢复，请慎重操作！！！\n\n确定要删除【%1】号单吗？").arg(n), QMessageBox::Warning, QMessageBox::No))
        return;
    try {
        // If the deletion throws, the refresh is skipped and the list stays as it was.
        OrderHistoryRules(ctx_.session).deleteOrder(n);
        // The order's lines follow the row the list keeps (the grid's row signal): read once, told once.
        bills_->refreshKeepPosition();
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

// Prints the selected order again from stored data, either as text for a back-feed printer or as a
// document in the preview, depending on the settings.
void TForm_dhgl_lscx::reprint() {
    if (!reprint_->isEnabled()) return;
    const QString n = selectedNumber();
    if (n.isEmpty()) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确定要打印【%1】号单吗？").arg(n))) return;
    try {
        // Logged before the order is read, so the entry stays even if reading or printing then
        // fails.
        OrderHistoryRules(ctx_.session).log(page(0), QStringLiteral("打旧单"));
        // Header values from the stored order, the VAT sums from its stored lines.
        const kv::stockin::BillPrintData data = readOrderPrint(ctx_.session.conn(), n);
        const kv::SettingsCache& settings = ctx_.session.settings();
        // The text way prints without a preview. The other way shows the document's warnings
        // first, joined into one message, and opens the preview regardless of them.
        if (kv::report::usesBackFeedText(settings.cstwo)) {
            kv::report::printOrderText(data, settings);
        } else {
            const kv::report::Document doc = kv::report::orderDocument(ctx_.session.conn(), data, settings);
            if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
            kv::ui::showPreview(this, doc, QStringLiteral("订货单") + n);
        }
    } catch (const kv::Error& e) {
        kv::ui::info(this, kv::ui::kCaption, e.message());
    }
    // Placed after the catch, so this window is asked to the front after a failure as well as
    // after a print.
    activateWindow();
}

void TForm_dhgl_lscx::printList() {
    const int pageIndex = tabs_->currentIndex();
    if (!filters_[pageIndex].print->isEnabled()) return;
    try {
        auto rows = (pageIndex == 0 ? bills_ : parts_)->allRows();
        kv::ui::printRows(this, windowTitle() + QStringLiteral("－") + tabs_->tabText(pageIndex), *rows);
        // Logged after the print call, so printing that throws leaves no entry, unlike a query or
        // a reprint.
        OrderHistoryRules(ctx_.session).log(page(pageIndex), QStringLiteral("打印"));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_dhgl_lscx::exportList() {
    const int pageIndex = tabs_->currentIndex();
    if (!filters_[pageIndex].exportButton->isEnabled()) return;
    try {
        auto rows = (pageIndex == 0 ? bills_ : parts_)->allRows();
        kv::ui::ExportGridToExcel(this, *rows, tabs_->tabText(pageIndex));
        // As with printing, an export that throws is not logged.
        OrderHistoryRules(ctx_.session).log(page(pageIndex), QStringLiteral("导出"));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
    }
}

void TForm_dhgl_lscx::transfer() {
    if (!isConversion()) return;  // from the main menu the order is only looked at
    const QString n = selectedNumber();
    if (n.isEmpty()) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确认将[%1]订货单转入到入库开单？").arg(n), QMessageBox::Warning)) return;
    // A failure is reported and the screen stays open, so another order can be chosen; the
    // stock-in bill reloads only after success.
    try {
        // The stock-in bill's totals with the order's lines are checked against what its window
        // shows, saved or not.
        OrderHistoryRules(ctx_.session).transferToStockIn(n, stockInNumber_->text(), kv::ui::typedAmountsOf(parentWidget()));
    } catch (const kv::Error& e) {
        kv::ui::error(this, kv::ui::kCaption, e.message());
        return;
    }
    // The stock-in bill that opened this screen shows its new lines, and no other window.
    if (QWidget* bill = parentWidget())
        if (auto* b = bill->findChild<QPushButton*>(QStringLiteral("Btn_lr_sx"))) b->click();
    accept();
}

// The tag travels as form_bs and differs by tab: dhlscx from the orders, dhlscx1 from the parts.
// Supplier and contact boxes share this method and differ in the screen they open.
void TForm_dhgl_lscx::supplierLookup(const QString& screen, const QString& tag) {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), tag);
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("供应商查询"));
}

// Only the parts panel has a part name box, hence the fixed index 1; the look-up receives the text
// typed there.
void TForm_dhgl_lscx::partLookup() {
    kv::ui::openPartNameLookup(ctx_, this, QStringLiteral("dhlscx"), filters_[1].panel->text(QStringLiteral("ljmc")));
}

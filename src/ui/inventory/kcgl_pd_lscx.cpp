/*
 * Lists saved stock-takes in an upper grid and the lines of the current one in a lower grid. On
 * the first show the rights, default dates and staff names are set, and then search runs with
 * them. search turns the typed conditions into a filter for the upper grid, whose row signal makes
 * follow load the matching lines. Deleting and printing work on the number in the current row,
 * while exporting takes the whole upper list. Database errors are caught in each command and shown
 * as a message, leaving the window open.
 */
#include "inventory/kcgl_pd_lscx.h"

#include "framework/datefield.h"
#include "framework/excelexport.h"
#include "framework/commandkeys.h"
#include "framework/filterpanel.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/forms.h"
#include "inventory/stocktake.h"
#include "layouts/inventory/inventoryprints.h"
#include "framework/preview.h"
#include "shell/rights.h"
#include "shell/session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace kv::inventory;
namespace form = kv::ui::form;

TForm_kcgl_pd_lscx::TForm_kcgl_pd_lscx(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_kcgl_pd_lscx"));
    setWindowTitle(QStringLiteral("盘点查询"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* box = new QGroupBox(QStringLiteral("[查询条件]"), this);
    auto* g = new QGridLayout(box);
    number_ = form::edit(QStringLiteral("vm_dh"), box);
    from_ = new kv::ui::DateField(QStringLiteral("vm_rq1"), box);
    to_ = new kv::ui::DateField(QStringLiteral("vm_rq2"), box);
    zg_ = form::combo(QStringLiteral("vm_zg"), false, box);
    jbr_ = form::combo(QStringLiteral("vm_jbr"), false, box);
    // This call assigns exact_ and fuzzy_, so it has to come before they are added to the layout
    // below.
    kv::ui::makeModeButtons(box, exact_, fuzzy_);
    form::place(g, 0, 0, QStringLiteral("盘点单号："), number_);
    form::place(g, 0, 1, QStringLiteral("日期从："), from_);
    form::place(g, 0, 2, QStringLiteral("至："), to_);
    form::place(g, 1, 0, QStringLiteral("主管："), zg_);
    form::place(g, 1, 1, QStringLiteral("经办人："), jbr_);
    // DateField: its date box is the label's buddy.
    for (QLabel* l : box->findChildren<QLabel*>())
        if (l->buddy() == from_) l->setBuddy(from_->edit());
        else if (l->buddy() == to_) l->setBuddy(to_->edit());
    auto* modes = new QHBoxLayout;
    modes->addWidget(exact_);
    modes->addWidget(fuzzy_);
    g->addLayout(modes, 1, 5);
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);

    find_ = form::button(QStringLiteral("xpBitBtn1"), QStringLiteral("查询(Ins)"), this);
    delete_ = form::button(QStringLiteral("xpBitBtn2"), QStringLiteral("删除(F3)"), this);
    cancel_ = form::button(QStringLiteral("xpBitBtn3"), QStringLiteral("取消(F4)"), this);
    print_ = form::button(QStringLiteral("xpBitBtn4"), QStringLiteral("打印(F9)"), this);
    export_ = form::button(QStringLiteral("xpBitBtn5"), QStringLiteral("导出(F11)"), this);
    QPushButton* quit = form::button(QStringLiteral("Btn_tc"), QStringLiteral("退出(Esc)"), this);
    connect(find_, &QPushButton::clicked, this, &TForm_kcgl_pd_lscx::search);
    connect(delete_, &QPushButton::clicked, this, &TForm_kcgl_pd_lscx::deleteTake);
    connect(cancel_, &QPushButton::clicked, this, &TForm_kcgl_pd_lscx::clear);
    connect(print_, &QPushButton::clicked, this, &TForm_kcgl_pd_lscx::print);
    connect(export_, &QPushButton::clicked, this, &TForm_kcgl_pd_lscx::exportList);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {find_, delete_, cancel_, print_, export_}) commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(quit);

    const StockTakeRules rules(ctx_.session);
    headers_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_pdd"), QStringLiteral("盘点单"), this);
    // Each grid gets its query once, here; later runs supply only a filter. Both must be set
    // before the first search.
    headers_->setQuery(rules.headersQuery());
    lines_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_pdd_mx"), QStringLiteral("盘点明细"), this);
    lines_->setQuery(rules.historyLinesQuery());
    // This connection keeps the two grids in step: moving in the upper one, or a reload that
    // changes its row, reads the lines again.
    connect(headers_, &kv::ui::ListGrid::currentRowChanged, this, &TForm_kcgl_pd_lscx::follow);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(headers_);
    split->addWidget(lines_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(commands);
    layout->addWidget(split, 1);

    auto* nav = new kv::ui::FieldNavigator(this);
    // The two date fields are left out of the field order, which goes from the number to the two
    // staff boxes and then to the search button.
    nav->setOrder({number_, zg_, jbr_, find_});
    auto* keys = new kv::ui::CommandKeys(this);
    keys->press(QKeySequence(Qt::Key_Insert), find_);
    keys->press(QKeySequence(Qt::Key_F3), delete_);
    keys->press(QKeySequence(Qt::Key_F4), cancel_);
    keys->press(QKeySequence(Qt::Key_F9), print_);
    keys->press(QKeySequence(Qt::Key_F11), export_);
    // These four keys only move the focus: to the first and last condition, the upper grid and the
    // lower grid.
    keys->add(QKeySequence(Qt::Key_Home), [this] { number_->setFocus(); });
    keys->add(QKeySequence(Qt::Key_End), [this] { jbr_->setFocus(); });
    keys->add(QKeySequence(Qt::Key_PageUp), [this] { headers_->view()->setFocus(); });
    keys->add(QKeySequence(Qt::Key_PageDown), [this] { lines_->view()->setFocus(); });
    resize(1100, 620);
}

// Sets the range to the month up to today, taking the day from the session's clock. On 15 May it
// starts at 15 April; on 31 March it starts on the last day of February, since QDate::addMonths
// shortens a day the month lacks.
void TForm_kcgl_pd_lscx::resetDates() {
    const QDate today = ctx_.session.clock().today();
    from_->set(today.addMonths(-1), false);
    to_->set(today, true);
}

void TForm_kcgl_pd_lscx::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    // Set before anything is loaded, so a failure below is not repeated on the next show, and
    // reopening the same window keeps the user's conditions and list.
    shown_ = true;
    delete_->setEnabled(kv::hasRight(ctx_.session, QStringLiteral("qx71")));
    print_->setEnabled(kv::hasRight(ctx_.session, QStringLiteral("qx72")));
    export_->setEnabled(kv::hasRight(ctx_.session, QStringLiteral("qx73")));
    resetDates();
    try {
        const QStringList staff = StockTakeRules(ctx_.session).staff();
        for (QComboBox* c : {zg_, jbr_}) {
            c->clear();
            c->addItems(staff);
            // Qt selects the first item when items are added to an empty combo box. Without this
            // reset the opening search would be limited to the first person in the staff list.
            c->setCurrentIndex(-1);
        }
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
    number_->setFocus();
    // Runs last because it reads the dates and combo boxes prepared above. It also runs when the
    // staff names could not be loaded.
    search();
}

// deleteTake and print both treat an empty text as no stock-take selected.
QString TForm_kcgl_pd_lscx::selectedNumber() const { return headers_->currentText(QStringLiteral("vm_dh")); }

// Runs as a slot on each row change as well as directly from search. The error is handled here
// because an exception must not leave a slot and pass through Qt's event handling.
void TForm_kcgl_pd_lscx::follow() {
    try {
        lines_->run(StockTakeRules::linesOf(selectedNumber()));
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
}

void TForm_kcgl_pd_lscx::search() {
    // When a typed date is not accepted, nothing is logged and both grids keep their contents.
    if (!kv::ui::typedDatesTaken({from_, to_})) return;
    StockTakeSearch s;
    s.exact = exact_->isChecked();
    s.vm_dh = number_->text();
    s.vm_zg = zg_->currentText();
    s.vm_jbr = jbr_->currentText();
    s.from = from_->value();
    s.to = to_->value();
    try {
        // The log entry shares the try block with the query, so a failure to log also stops the
        // search.
        StockTakeRules(ctx_.session).historyLog(QStringLiteral("查询"));
        headers_->run(StockTakeRules::historyFilter(s));
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
        return;
    }
    if (headers_->rowCount() > 0) {
        headers_->view()->setFocus();
    } else {
        // An empty result cannot be relied on to signal a row change, so the lines are read again
        // here; otherwise those of an earlier stock-take could stay under an empty list.
        follow();
        number_->setFocus();
    }
}

// Resets the conditions only: the grids keep their rows until the next search, and the exact or
// fuzzy choice stays as it was.
void TForm_kcgl_pd_lscx::clear() {
    number_->clear();
    zg_->setCurrentIndex(-1);
    jbr_->setCurrentIndex(-1);
    resetDates();
    number_->setFocus();
}

void TForm_kcgl_pd_lscx::deleteTake() {
    // The number is read once, so the stock-take deleted is the one named in the question. The
    // button's state is tested as well because this public method can be called without the
    // button, and that state carries the right set in showEvent.
    const QString n = selectedNumber();
    if (n.isEmpty() || !delete_->isEnabled()) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("删除后数据将不能恢复，请慎重操作！！！\n\n确定要删除【%1】号单吗？").arg(n), QMessageBox::Warning, QMessageBox::No))
        return;
    try {
        StockTakeRules(ctx_.session).deleteStockTake(n);
        // The lines follow the row the list keeps (the grid's row signal): read once, told once.
        headers_->refreshKeepPosition();
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
}

void TForm_kcgl_pd_lscx::print() {
    const QString n = selectedNumber();
    if (n.isEmpty() || !print_->isEnabled()) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您确定要打印盘点单吗？\n\n是－打印     否－不打印 "), QMessageBox::Information)) return;
    try {
        const StockTakeRules rules(ctx_.session);
        // Logged once the user agrees but before the data is read, so the entry remains even if
        // building the document then fails.
        rules.historyLog(QStringLiteral("打印"));
        const kv::report::Document doc =
            kv::report::stockTakeDocument(ctx_.session.settings().qyxx.qymc + QStringLiteral("－盘点单"), rules.printData(n));
        kv::ui::showPreview(this, doc, QStringLiteral("盘点单") + n);
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
}

void TForm_kcgl_pd_lscx::exportList() {
    if (!export_->isEnabled()) return;
    try {
        // Takes the stock-take list alone, without the lines of the lower grid. The log entry
        // follows the export here, so an export that throws is not logged.
        auto rows = headers_->allRows();
        kv::ui::ExportGridToExcel(this, *rows, windowTitle());
        StockTakeRules(ctx_.session).historyLog(QStringLiteral("导出"));
    } catch (const kv::Error& err) {
        kv::ui::error(this, kv::ui::kCaption, err.message());
    }
}

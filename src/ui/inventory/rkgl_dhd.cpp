/*
 * Runs the purchase order window: a supplier header, a search grid for picking parts, the lines
 * ordered so far, and the actions that hold, void, reopen and issue an order. A modal search hands
 * its filter to handOverSearch(), and a row picked from the result opens an entry dialog for a new
 * or an existing line. Data access goes through rules_ by the current number(), and user actions
 * stop when attempt() reports a failure. mode() and reopenedState_ separate a fresh order from a
 * reopened one. Issuing fills lastIssued_ and lastSums_, which printing uses instead of the
 * current number.
 */
#include "inventory/rkgl_dhd.h"

#include "framework/datebox.h"
#include "framework/fieldkeys.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/forms.h"
#include "inventory/orderhistory.h"
#include "layouts/inventory/orderprints.h"
#include "masterdata/khgl_khda_lrxg.h"
#include "framework/preview.h"
#include "shell/session.h"
#include "text/formats.h"
#include "text/searchcodes.h"
#include "textprint/backfeedtextprint.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using kv::Money;
using namespace kv::inventory;
namespace form = kv::ui::form;

namespace {

// Title of this window only. The message boxes name kv::ui::kCaption in full, which is a different
// constant, so dropping the qualifier there would change their title.
const QString kCaption = QStringLiteral("订单开单");

}  // namespace

TForm_rkgl_dhd::TForm_rkgl_dhd(kv::ui::AppContext& ctx, QWidget* parent)
    : BillWindow(ctx, parent, QStringLiteral("TForm_rkgl_dhd"), kCaption, QStringLiteral("dhdh"), QStringLiteral("订货单号："),
                 QStringLiteral("DBGridEh_kd"), QStringLiteral("订货配件")),
      rules_(ctx.session) {
    // The commands must exist before the header is built: buildHeader() looks up the SB_7 button
    // by name to end its Enter order.
    buildCommands();
    buildHeader();
    buildSearch();
    buildTotals();
    showPanelKeys();

    // Editing from the grid is tied to SB_2. A sort by ljdh or ljmc is passed to the rules object
    // with the order number, field and direction, so it concerns the lines of this order and not
    // just the view.
    setLineGridActions(QStringLiteral("SB_2"), [this] { editLine(); }, {QStringLiteral("ljdh"), QStringLiteral("ljmc")},
                       [this](const QString& field, bool descending) { rules_.renumberBy(number(), field, descending); });
    // Called by hand so that the buttons match the starting mode; without it both 打开 and 取消 would
    // be on view before the first mode change.
    modeChanged();
    resize(1080, 700);
}

void TForm_rkgl_dhd::buildCommands() {
    auto cmd = [this](const char* name, const char* text, QKeySequence key, auto run, bool toolbar = true) {
        return addCommand({QString::fromLatin1(name), QString::fromUtf8(text), key, {}}, run, toolbar);
    };
    // Triggering SB_1 orders nothing by itself, it just drops down the menu with the three ways to
    // order. The button is looked up at that moment because it comes into being with this command.
    QAction* order = cmd("SB_1", "订货", QKeySequence(), [this] {
        if (auto* b = findChild<QToolButton*>(QStringLiteral("SB_1"))) b->showMenu();
    });
    // The three menu entries are commands of their own, kept off the toolbar, so their shortcuts
    // work without the menu being open.
    QAction* byStock = cmd("K_kccx", "查库存订货", QKeySequence(Qt::Key_Insert), [this] { stockSearch(); }, false);
    QAction* byCatalogue = cmd("K_search", "查属性订货", QKeySequence(Qt::SHIFT | Qt::Key_Insert), [this] { catalogueSearch(); }, false);
    QAction* direct = cmd("K_direct", "直接订货", QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { directOrder(); }, false);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu_dh"));
    menu->addAction(byStock);
    menu->addAction(byCatalogue);
    menu->addAction(direct);
    if (auto* b = findChild<QToolButton*>(QStringLiteral("SB_1"))) {
        b->setMenu(menu);
        // This mode splits the button: the arrow opens the menu directly, while the button face
        // triggers SB_1, whose handler opens the same menu.
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    (void)order;
    cmd("SB_2", "修改", QKeySequence(Qt::Key_F2), [this] { editLine(); });
    cmd("SB_3", "删除", QKeySequence(Qt::Key_F3), [this] { deleteLine(); });
    cmd("SB_4", "保存", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    cmd("SB_5", "作废", QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] { voidOrder(); });
    cmd("SB_6", "打开", QKeySequence(Qt::CTRL | Qt::Key_D), [this] { openEarlier(); });
    cmd("SB_11", "取消", QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { leaveReopened(); });
    cmd("SB_7", "开单", QKeySequence(Qt::Key_F1), [this] { issue(); });
    cmd("B_2", "销售历史(F5)", QKeySequence(Qt::Key_F5), [this] { salesHistory(); });
    cmd("B_3", "进货历史(F6)", QKeySequence(Qt::Key_F6), [this] { stockInHistory(); });
    cmd("B_4", "往来帐(F7)", QKeySequence(Qt::Key_F7), [this] { ledger(); });
    cmd("B_5", "供应商资料(F8)", QKeySequence(Qt::Key_F8), [this] { supplierFile(); });
    cmd("SB_10", "退出", QKeySequence(), [this] { close(); });
    cmd("SB_8", "打印", QKeySequence(), [this] {});
    setCommandVisible(QStringLiteral("SB_8"), false);  // an order prints through 开单 only
    // searchGrid_, wldw_ and zy_ do not exist yet at this point. The handlers reach them through
    // this and run on a key press, by which time the constructor has built them.
    cmd("K_pgup", "上框", QKeySequence(Qt::Key_PageUp), [this] { searchGrid_->view()->setFocus(); }, false);
    cmd("K_pgdn", "下框", QKeySequence(Qt::Key_PageDown), [this] { lineGrid()->view()->setFocus(); }, false);
    cmd("K_home", "首焦点", QKeySequence(Qt::Key_Home), [this] { wldw_->setFocus(); }, false);
    cmd("K_end", "末焦点", QKeySequence(Qt::Key_End), [this] { zy_->setFocus(); }, false);

    // handOverSearch() finds this button by name and clicks it, so the name has to stay the same
    // in both places.
    addHiddenButton(QStringLiteral("Btn_cx"), QStringLiteral("查询"), [this] { runSearch(); });
    // The steps of 开单 as hidden commands: the posting (the new supplier is part of its
    // transaction) and the print dispatch of the order just issued.
    addHiddenButton(QStringLiteral("BitBtn_js"), QStringLiteral("开单"), [this] { issueNow(header()); });
    addHiddenButton(QStringLiteral("BitBtn_kh"), QStringLiteral("追加新客户"), [] {});
    // The three names share one action, a print of the order issued last in this window.
    // lastIssued_ is empty until an issue has succeeded, and until then the buttons do nothing.
    for (const char* name : {"BitBtn_dy", "BitBtn_dytz", "BitBtn_dyzzs"})
        addHiddenButton(QString::fromLatin1(name), QStringLiteral("是否打印"), [this] {
            if (!lastIssued_.isEmpty()) printOrder(lastIssued_, lastSums_);
        });
}

void TForm_rkgl_dhd::buildHeader() {
    QGridLayout* g = addHeaderGrid();
    QWidget* box = g->parentWidget();

    wldw_ = form::edit(QStringLiteral("wldw"), box);
    lxr_ = form::edit(QStringLiteral("lxr"), box);
    lxdh_ = form::edit(QStringLiteral("lxdh"), box);
    wldwCode_ = form::edit(QStringLiteral("wldw_code"), box);
    ywy_ = form::combo(QStringLiteral("vm_ywy"), true, box);
    date_ = form::dateEdit(QStringLiteral("vm_rq"), box);
    zy_ = form::edit(QStringLiteral("zy"), box);
    fkfs_ = form::combo(QStringLiteral("fkfs"), false, box);
    fplx_ = form::combo(QStringLiteral("fplx"), true, box);
    fph_ = form::edit(QStringLiteral("fph"), box);
    // These hidden boxes hold state as text: sfcx is "1" while the last search has rows, fplx_sl
    // is the rate of the invoice type, and kd and rkd_save_ok are set to "1" when an earlier order
    // is taken up.
    wldwTy_ = form::hiddenEdit(QStringLiteral("wldw_ty"), box);
    lxrTy_ = form::hiddenEdit(QStringLiteral("lxr_ty"), box);
    rate_ = form::hiddenEdit(QStringLiteral("fplx_sl"), box, QStringLiteral("0"));
    sfcx_ = form::hiddenEdit(QStringLiteral("sfcx"), box, QStringLiteral("0"));
    kd_ = form::hiddenEdit(QStringLiteral("kd"), box);
    saveOk_ = form::hiddenEdit(QStringLiteral("rkd_save_ok"), box);

    QToolButton* byName = form::lookupButton(QStringLiteral("Btn_wldw"), box);
    QToolButton* byContact = form::lookupButton(QStringLiteral("Btn_lxr"), box);
    connect(byName, &QToolButton::clicked, this, [this] { openSupplierLookup(QStringLiteral("TForm_rkgl_khcx")); });
    connect(byContact, &QToolButton::clicked, this, [this] { openSupplierLookup(QStringLiteral("TForm_rkgl_khcx_lxr")); });

    form::place(g, 0, 0, QStringLiteral("供应商名称"), wldw_, byName);
    form::place(g, 0, 1, QStringLiteral("联系人"), lxr_, byContact);
    form::place(g, 0, 2, QStringLiteral("联系电话"), lxdh_);
    form::place(g, 0, 3, QStringLiteral("供应商代号"), wldwCode_);
    form::place(g, 1, 0, QStringLiteral("业务员"), ywy_);
    form::place(g, 1, 1, QStringLiteral("订货日期"), date_);
    form::place(g, 1, 2, QStringLiteral("摘要"), zy_, nullptr, 2);
    form::place(g, 2, 0, QStringLiteral("付款方式"), fkfs_);
    form::place(g, 2, 1, QStringLiteral("发票类型"), fplx_);
    form::place(g, 2, 2, QStringLiteral("发票编号"), fph_);
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);

    // This list has three uses: the Enter order, the set of widgets under the event filter, and
    // the neighbour that the Right arrow moves to. Its sequence therefore decides the behaviour of
    // both keys.
    headerOrder_ = {wldw_, lxr_, lxdh_, wldwCode_, ywy_, date_, zy_, fkfs_, fplx_, fph_};
    nav_ = new kv::ui::FieldNavigator(this);
    QList<QWidget*> order = headerOrder_;
    order << findChild<QToolButton*>(QStringLiteral("SB_7"));  // Enter in 发票编号 issues
    nav_->setOrder(order);
    // Installed after the navigator: these handlers see the keys first.
    for (QWidget* w : headerOrder_) w->installEventFilter(this);

    // The signal also fires when code changes the text, which is why fills of the header set
    // filling_ around their work.
    connect(fplx_, &QComboBox::currentTextChanged, this, [this] { invoiceTypeChanged(); });
}

void TForm_rkgl_dhd::buildSearch() {
    searchGrid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_kc"), QStringLiteral("查询结果"), this);
    searchGrid_->countLabel()->hide();
    // Stock is just the starting source; runSearch() sets the query again according to the search
    // handed over.
    searchGrid_->setQuery(rules_.searchQuery(PartSource::Stock));
    searchGrid_->setMinimumHeight(150);
    searchGrid_->setMaximumHeight(230);
    connect(searchGrid_, &kv::ui::ListGrid::activated, this, &TForm_rkgl_dhd::pickSearchRow);
    entryLayout()->addWidget(searchGrid_);
}

void TForm_rkgl_dhd::buildTotals() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* countCaption = new QLabel(QStringLiteral("配件数量："), box);
    count_ = new QLabel(QStringLiteral("0"), box);
    count_->setObjectName(QStringLiteral("L_xssl"));
    count_->setMinimumWidth(50);
    countCaption->setBuddy(count_);
    amount_ = new kv::ui::AmountEdit(QStringLiteral("vm_pjzje"), box);
    amount_->setReadOnly(true);
    amount_->setFocusPolicy(Qt::NoFocus);
    amount_->setMaximumWidth(140);
    amount_->setValue(Money());
    auto* amountCaption = new QLabel(QStringLiteral("配件金额"), box);
    amountCaption->setBuddy(amount_);
    row->addWidget(countCaption);
    row->addWidget(count_);
    row->addSpacing(30);
    row->addWidget(amountCaption);
    row->addWidget(amount_);
    row->addStretch(1);
    totalsLayout()->addWidget(box);
}

// --- the bill window's hooks ---

std::unique_ptr<kv::ListQuery> TForm_rkgl_dhd::linesQuery() { return rules_.linesQuery(number()); }

int TForm_rkgl_dhd::openLineCount() { return rules_.lineCount(number()); }

void TForm_rkgl_dhd::calcTotals() {
    const OrderLineSummary s = rules_.summary(number());
    count_->setText(QString::number(s.count));
    // Kept as Money beside the box because issue() quotes this amount in its question.
    linesAmount_ = s.amount;
    amount_->setValue(s.amount);
}

QString TForm_rkgl_dhd::reserveNumber() { return rules_.newNumber(); }

void TForm_rkgl_dhd::abandonBill() { rules_.abandon(number()); }

// Leaving without saving goes through the same rules call as the 作废 command.
void TForm_rkgl_dhd::discardBill() { rules_.voidOrder(number()); }

bool TForm_rkgl_dhd::saveOnClose() {
    // Holding an order needs just the date check; supplier and payment method are not demanded
    // until issue().
    if (!kv::ui::heldDateTaken(date_, QStringLiteral("订货日期不能为空！"))) return false;
    kd_->clear();
    return attempt([this] { rules_.hold(number(), header()); });
}

QString TForm_rkgl_dhd::closeQuestion() const {
    return QStringLiteral("要在关闭之前保存对【订货单】的修改吗？\n\n是---保存退出,否---不保存退出,取消---返回   ");
}

QString TForm_rkgl_dhd::logText(const QString& action) const { return QStringLiteral("订货单(") + action + QStringLiteral(")"); }

QString TForm_rkgl_dhd::rightOf(const QString& name) const {
    // SB_1 and its three menu entries share one right, so the ways of ordering cannot be granted
    // separately. Commands not listed, such as 取消 and 退出, get an empty string.
    static const QHash<QString, QString> rights{
        {QStringLiteral("SB_1"), QStringLiteral("qx94")},     {QStringLiteral("K_kccx"), QStringLiteral("qx94")},
        {QStringLiteral("K_search"), QStringLiteral("qx94")}, {QStringLiteral("K_direct"), QStringLiteral("qx94")},
        {QStringLiteral("SB_2"), QStringLiteral("qx95")},     {QStringLiteral("SB_3"), QStringLiteral("qx96")},
        {QStringLiteral("SB_4"), QStringLiteral("qx97")},     {QStringLiteral("SB_5"), QStringLiteral("qx98")},
        {QStringLiteral("SB_6"), QStringLiteral("qx99")},     {QStringLiteral("SB_7"), QStringLiteral("qx100")},
        {QStringLiteral("B_2"), QStringLiteral("qx101")},     {QStringLiteral("B_3"), QStringLiteral("qx102")},
        {QStringLiteral("B_4"), QStringLiteral("qx103")},     {QStringLiteral("B_5"), QStringLiteral("qx104")},
    };
    return rights.value(name);
}

void TForm_rkgl_dhd::firstShow() {
    // Filling the invoice types changes the text of fplx_, and without this flag each change would
    // start a rate lookup. The rate box keeps the "0" it was built with.
    filling_ = true;
    sfcx_->setText(QStringLiteral("0"));
    kd_->clear();
    date_->setDate(ctx_.session.clock().today());
    form::fill(fkfs_, rules_.paymentMethods());
    // A list without free typing can be shown empty only through index -1. issue() then finds an
    // empty text and refuses it, where a preselected first entry would pass unnoticed.
    fkfs_->setCurrentIndex(-1);
    form::fill(fplx_, rules_.invoiceTypes());
    fplx_->setEditText(QString());
    form::fill(ywy_, rules_.handlers());
    ywy_->setEditText(QString());
    filling_ = false;
}

void TForm_rkgl_dhd::modeChanged() {
    const bool reopened = mode() == Mode::Reopened;
    // One of the two buttons is shown at a time: a reopened order has to be left before
    // openEarlier() agrees to open another.
    setCommandVisible(QStringLiteral("SB_6"), !reopened);
    setCommandVisible(QStringLiteral("SB_11"), reopened);
}

void TForm_rkgl_dhd::focusEntry() {
    if (isVisible()) searchGrid_->view()->setFocus();
}

bool TForm_rkgl_dhd::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    // The index is -1 for watched objects outside the header, which then go straight to the base
    // class.
    const int index = w ? int(headerOrder_.indexOf(w)) : -1;
    if (index >= 0 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Arrow keys can arrive with the keypad modifier set. Removing it makes the tests below
        // accept them, while Shift, Ctrl and Alt combinations are still left to the field.
        const auto mods = static_cast<QKeyEvent*>(event)->modifiers() & ~Qt::KeypadModifier;
        if (w == wldw_ && key == Qt::Key_Down && !mods) {
            openSupplierLookup(QStringLiteral("TForm_rkgl_khcx"));
            return true;
        }
        // The Right arrow moves on like Enter from every field but 发票编号 (at the end of a text).
        if (key == Qt::Key_Right && !mods && w != fph_) {
            // With the cursor inside the text the event goes on to the base, so the arrow moves
            // within the text as usual.
            if (kv::ui::cursorAtEnd(w)) {
                QWidget* next = headerOrder_.value(index + 1);
                if (next) {
                    next->setFocus();
                    // Selecting the text lets the next keystroke replace it. A combo box is not a
                    // QLineEdit and just gets the focus.
                    if (auto* n = qobject_cast<QLineEdit*>(next)) n->selectAll();
                }
                return true;
            }
        }
    }
    return BillWindow::eventFilter(watched, event);
}

// --- header ---

kv::inventory::OrderHeader TForm_rkgl_dhd::header() const {
    OrderHeader h;
    h.vm_rq = date_->storedText();  // a reopened order's stored date stays as it is unless one is picked
    // Trimming makes a supplier typed as blanks count as empty, which issue() then refuses. The
    // remark zy is passed on untrimmed.
    h.wldw = wldw_->text().trimmed();
    h.wldw_code = wldwCode_->text().trimmed();
    h.lxr = lxr_->text().trimmed();
    h.lxdh = lxdh_->text().trimmed();
    h.vm_ywy = ywy_->currentText().trimmed();
    h.zy = zy_->text();
    h.fkfs = fkfs_->currentText();
    h.fplx = fplx_->currentText().trimmed();
    h.fph = fph_->text().trimmed();
    return h;
}

void TForm_rkgl_dhd::clearHeader() {
    filling_ = true;  // ClearHeader leaves the rate as it is
    for (QLineEdit* e : {wldw_, wldwTy_, lxr_, lxrTy_, lxdh_, wldwCode_, zy_, fph_}) e->clear();
    ywy_->setEditText(QString());
    fkfs_->setCurrentIndex(-1);
    fplx_->setEditText(QString());
    // The amount is reset here as well as by the line reload, because callers differ in order:
    // moveOn() clears before it reloads, while leaveReopened() and voidOrder() clear afterwards.
    linesAmount_ = Money();
    amount_->setValue(Money());
    date_->setDate(ctx_.session.clock().today());
    filling_ = false;
}

void TForm_rkgl_dhd::invoiceTypeChanged() {
    if (filling_) return;
    // The type can be typed freely, so this may run for each keystroke; trimming makes the lookup
    // see the same text that header() stores.
    attempt([this] { rate_->setText(rules_.invoiceRate(fplx_->currentText().trimmed()).text()); });
}

bool TForm_rkgl_dhd::hasSupplier() const { return !wldw_->text().trimmed().isEmpty(); }

// --- the search grid ---

void TForm_rkgl_dhd::handOverSearch(const OrderSearch& search) {
    // Stored before the click because runSearch() reads it. It also stays for later:
    // pickSearchRow() ignores the grid until a search has been handed over.
    search_ = search;
    if (auto* b = findChild<QPushButton*>(QStringLiteral("Btn_cx"))) b->click();
}

void TForm_rkgl_dhd::runSearch() {
    if (!search_) return;
    attempt([this] {
        // The query is set anew on each run, since one search may look in a different source from
        // the one before.
        searchGrid_->setQuery(rules_.searchQuery(search_->source));
        searchGrid_->run(search_->filter);
    });
    // history() reads this flag to decide whether the current grid row may narrow the list it
    // opens.
    sfcx_->setText(searchGrid_->rowCount() > 0 ? QStringLiteral("1") : QStringLiteral("0"));
    searchGrid_->view()->setFocus();
}

void TForm_rkgl_dhd::stockSearch() {
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_dhgl_kccx"), {}, QStringLiteral("查询库存订货"));
}

void TForm_rkgl_dhd::catalogueSearch() {
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_dhgl_search"), {}, QStringLiteral("零件属性查询"));
}

void TForm_rkgl_dhd::openPickedDialog(const QString& screen, const kv::ui::ScreenArgs& args) {
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("订货开单"));
}

void TForm_rkgl_dhd::pickSearchRow() {
    // Until a search has been handed over, the grid has no result that a part could be picked
    // from.
    if (!search_ || searchGrid_->rowCount() == 0 || searchGrid_->currentRow() < 0) return;
    auto t = [this](const char* f) { return searchGrid_->currentText(QString::fromLatin1(f)); };
    const QString glid = QString::number(searchGrid_->currentId());
    kv::ui::ScreenArgs add;
    // The arguments for a new line start with quantity "1", and the price goes in twice: a row
    // with ckjj "12.50" sends "12.50" as both ckjg and ckjj.
    add.texts = {{QStringLiteral("vm_dh"), number()}, {QStringLiteral("ljdh"), t("ljdh")},     {QStringLiteral("ljmc"), t("ljmc")},
                 {QStringLiteral("cx"), t("cx")},     {QStringLiteral("cd"), t("cd")},         {QStringLiteral("dw"), t("dw")},
                 {QStringLiteral("kw"), t("kw")},     {QStringLiteral("kcfl"), t("kcfl")},     {QStringLiteral("pmzjf"), t("pmzjf")},
                 {QStringLiteral("id"), glid},        {QStringLiteral("kcsl"), QStringLiteral("1")},
                 {QStringLiteral("ckjg"), t("ckjj")}, {QStringLiteral("ckjj"), t("ckjj")}};
    // 0 stands for a part that is not on this order yet and leads straight to the entry dialog.
    // With a match the user decides between changing that line and adding a second one for the
    // same part.
    qint64 existing = 0;
    if (!attempt([&] { existing = rules_.lineWithGlid(number(), glid, t("ljdh"), t("ljmc")); })) return;
    if (existing == 0) {
        openPickedDialog(QStringLiteral("TForm_dhgl_kd"), add);
        return;
    }
    const auto answer = kv::ui::askYesNoCancel(
        this, kv::ui::kCaption, QStringLiteral("此零件已开单，是修改还是新增开单？\n\n是－修改   否－新增   取消－不开单 "), QMessageBox::Warning);
    if (answer == QMessageBox::No) {
        openPickedDialog(QStringLiteral("TForm_dhgl_kd"), add);
        return;
    }
    if (answer != QMessageBox::Yes) return;
    std::optional<kv::Row> line;
    // The line is read again by its id; if it cannot be read or no longer exists, no dialog opens.
    if (!attempt([&] { line = rules_.line(existing); }) || !line) return;
    openPickedDialog(QStringLiteral("TForm_dhgl_kd_xg"), pickedLineEditArgs(*line, existing, number()));
}

// Turns a stored line into the field names of the picked-line edit dialog. The quantity is sent
// twice, so a line of 5 gives "5" as sl_old, which keeps the old figure, and "5" as kcsl. cx and
// cd go out as cx_yw and cd_yw, and ckjj fills ckjg as well. The dialog is registered through
// withFields(), so each key is passed to its setField().
kv::ui::ScreenArgs TForm_rkgl_dhd::pickedLineEditArgs(const kv::Row& line, qint64 id, const QString& number) {
    auto l = [&line](const char* f) { return line.text(QString::fromLatin1(f)); };
    kv::ui::ScreenArgs edit;
    edit.texts = {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("glid"), l("glid")},
                  {QStringLiteral("sl_old"), l("kcsl")},       {QStringLiteral("ljdh"), l("ljdh")},
                  {QStringLiteral("ljmc"), l("ljmc")},         {QStringLiteral("cx_yw"), l("cx")},
                  {QStringLiteral("cd_yw"), l("cd")},          {QStringLiteral("dw"), l("dw")},
                  {QStringLiteral("kcfl"), l("kcfl")},         {QStringLiteral("kw"), l("kw")},
                  {QStringLiteral("pmzjf"), l("pmzjf")},       {QStringLiteral("kcsl"), l("kcsl")},
                  {QStringLiteral("ckjg"), l("ckjj")},         {QStringLiteral("ckjj"), l("ckjj")},
                  {QStringLiteral("vm_dh"), number}};
    return edit;
}

// --- lines ---

void TForm_rkgl_dhd::directOrder() {
    kv::ui::ScreenArgs args;
    // In this dialog id is a mode and not a row: "0" is sent for a new line, while lineEditArgs()
    // sends "1" and puts the row id into idz.
    args.texts = {{QStringLiteral("vm_dh"), number()}, {QStringLiteral("id"), QStringLiteral("0")}};
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_dhd_kd"), args, QStringLiteral("订货单开单"));
}

void TForm_rkgl_dhd::editLine() {
    // The grid calls this directly, without going through the button, so the enabled state of SB_2
    // has to be checked here.
    if (lineGrid()->rowCount() == 0 || !command(QStringLiteral("SB_2"))->isEnabled()) return;
    const qint64 id = lineGrid()->currentId();
    std::optional<kv::Row> line;
    if (id == 0 || !attempt([&] { line = rules_.line(id); }) || !line) return;
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_dhd_kd"), lineEditArgs(*line, id, number()), QStringLiteral("订货单开单"));
}

kv::ui::ScreenArgs TForm_rkgl_dhd::lineEditArgs(const kv::Row& line, qint64 id, const QString& number) {
    auto l = [&line](const char* f) { return line.text(QString::fromLatin1(f)); };
    kv::ui::ScreenArgs args;
    args.captionSuffix = QStringLiteral("【修改】");
    // ljjm and wbdm are sent without their first two characters, so a stored text "xxabc" arrives
    // as "abc", and one of two characters or fewer arrives empty. The names ljmc_ty and ljjm
    // differ on purpose of mapping: the first is the column, the second the dialog field.
    args.texts = {{QStringLiteral("ljdh"), l("ljdh")},   {QStringLiteral("ljmc"), l("ljmc")}, {QStringLiteral("cx"), l("cx")},
                  {QStringLiteral("kcfl"), l("kcfl")},   {QStringLiteral("cd"), l("cd")},     {QStringLiteral("dw"), l("dw")},
                  {QStringLiteral("pmzjf"), l("pmzjf")}, {QStringLiteral("kcsl"), l("kcsl")}, {QStringLiteral("ckjj"), l("ckjj")},
                  {QStringLiteral("kw"), l("kw")},       {QStringLiteral("bz"), l("bz")},     {QStringLiteral("idz"), QString::number(id)},
                  {QStringLiteral("id"), QStringLiteral("1")}, {QStringLiteral("vm_dh"), number},
                  {QStringLiteral("ljjm"), l("ljmc_ty").mid(2)}, {QStringLiteral("wbdm"), l("wbdm").mid(2)}};
    return args;
}

void TForm_rkgl_dhd::deleteLine() {
    if (lineGrid()->rowCount() == 0) return;
    const qint64 id = lineGrid()->currentId();
    // Without a current line there is nothing to ask about. After the question, the grid is
    // reloaded only when the deletion went through.
    if (id == 0) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确认删除该记录吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    if (attempt([&] { rules_.deleteLine(number(), id); })) reloadLines();
}

// --- the order ---

void TForm_rkgl_dhd::moveOn() {
    // Used once an order has been held or issued. The marks of a reopened order are removed before
    // the new number is fetched, and the lines are reloaded last because their query is built from
    // number().
    clearHeader();
    kd_->clear();
    saveOk_->clear();
    setMode(Mode::Normal);
    reopenedState_.clear();
    newNumber();
    reloadLines();
}

void TForm_rkgl_dhd::save() {
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确认要保存吗？"))) return;
    kd_->clear();
    if (!kv::ui::heldDateTaken(date_, QStringLiteral("订货日期不能为空！"))) return;
    // The window moves on only after the order has been stored. If hold() fails, number, header
    // and lines stay on screen and the save can be tried again.
    if (attempt([this] { rules_.hold(number(), header()); })) moveOn();
}

void TForm_rkgl_dhd::voidOrder() {
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您试图作废此单据，确认此项操作吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    if (!attempt([this] { rules_.voidOrder(number()); })) return;
    // A fresh order needs its new number and reload here, because leaveReopened() returns at once
    // in Normal mode. On the other path leaveReopened() does both and also resets the mode.
    if (mode() == Mode::Normal) {
        newNumber();
        reloadLines();
    } else {
        leaveReopened();
    }
    clearHeader();
}

void TForm_rkgl_dhd::leaveReopened() {
    // Calls neither hold() nor voidOrder(), so header changes that were not saved are dropped when
    // the reopened order is left.
    if (mode() != Mode::Reopened) return;
    newNumber();
    reloadLines();
    clearHeader();
    setMode(Mode::Normal);
    reopenedState_.clear();
    kd_->clear();
}

void TForm_rkgl_dhd::openEarlier() {
    // Only a fresh order may be exchanged for an earlier one; a reopened order has to be saved,
    // voided or left first.
    if (mode() != Mode::Normal) return;
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); })) return;
    // The fresh order's lines go with its number when another order is taken up: ask first.
    if (lines > 0 &&
        !kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("打开旧单将删除当前订货单中已录入的配件，确定要打开旧单吗？"), QMessageBox::Warning, QMessageBox::No))
        return;
    kv::ui::ScreenArgs args;
    // The fresh number goes along under its own key, vm_dh_new, to set it apart from the order
    // being looked for.
    args.texts.insert(QStringLiteral("vm_dh_new"), number());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_dhd_save"), args, QStringLiteral("查找旧单"));
}

bool TForm_rkgl_dhd::takeUpOrder(const QString& order) {
    OrderHeader h;
    QString state;
    // Everything is read before the window is touched: if the order cannot be taken up, the fresh
    // order stays as it was. takeUp() gets the fresh number as well, since that order is given up
    // in the exchange.
    if (!attempt([&] { h = rules_.takeUp(order, number(), &state); })) return false;
    setNumber(order);
    // Keeps the invoice type set below from starting its own lookup; the rate is fetched once,
    // after the fill.
    filling_ = true;
    wldw_->setText(h.wldw);
    // The short codes are worked out from the names here, as the header carries none.
    wldwTy_->setText(kv::shortCode(h.wldw));
    lxr_->setText(h.lxr);
    lxrTy_->setText(kv::shortCode(h.lxr));
    lxdh_->setText(h.lxdh);
    wldwCode_->setText(h.wldw_code);
    ywy_->setEditText(h.vm_ywy);
    // The order's own date as it is stored: one that is no "yyyy-MM-dd" date shows as it stands
    // and is kept (never today) until the user picks one; issuing asks for one.
    date_->setStored(h.vm_rq);
    zy_->setText(h.zy);
    form::setComboText(fkfs_, h.fkfs);
    fplx_->setEditText(h.fplx);
    fph_->setText(h.fph);
    filling_ = false;
    // The rate of the stored invoice type ("0" when the type is no longer in the dictionary).
    attempt([&] { rate_->setText(rules_.invoiceRate(h.fplx).text()); });
    kd_->setText(QStringLiteral("1"));
    saveOk_->setText(QStringLiteral("1"));
    // issueNow() compares this state with kOrderIssued to decide which state it expects to find,
    // so it must be that of the order just loaded.
    reopenedState_ = state;
    reloadLines();
    // The mode changes last, when number, header and lines already belong to the reopened order.
    setMode(Mode::Reopened);
    return true;
}

void TForm_rkgl_dhd::issue() {
    if (!command(QStringLiteral("SB_7"))->isEnabled()) return;
    // The header is collected once. What is checked here is exactly what issueNow() writes, even
    // though a question is put to the user in between.
    const OrderHeader h = header();
    // A stored date that is no date (kept as it stands while the order is only saved) is
    // refused here: an issued order carries a date.
    const QString noDate = h.vm_rq.isEmpty() ? QStringLiteral("订货日期不能为空！")
                                             : date_->noDateMessage(QStringLiteral("订货日期"), QStringLiteral("订货日期不能为空！"));
    // The checks run from top to bottom and stop at the first that fails, so the user sees one
    // message at a time with the focus on the box it concerns.
    const struct {
        bool empty;
        QString message;
        QWidget* field;
    } checks[] = {{h.wldw.isEmpty(), QStringLiteral("供应商名称不能为空！"), wldw_},
                  {!noDate.isEmpty(), noDate, date_},
                  {h.fkfs.isEmpty(), QStringLiteral("付款方式不能为空！"), fkfs_}};
    for (const auto& c : checks)
        if (c.empty) {
            kv::ui::info(this, kv::ui::kCaption, c.message);
            c.field->setFocus();
            return;
        }
    // The question shows the amount the order will keep, or none at all.
    if (!reloadLines() || lineGrid()->rowCount() == 0) return;
    // linesAmount_ is refreshed by calcTotals(), which is why the reload comes before the question
    // is put together.
    const QString question = QStringLiteral("本次开单情况如下：配件金额：￥") + kv::fmt::px(linesAmount_) +
                             QStringLiteral("\n\n您确定要开单吗？\n\n是-开单并打印   否-开单不打印   取消-继续开单");
    const auto answer = kv::ui::askYesNoCancel(this, kv::ui::kBillCaption, question, QMessageBox::Warning);
    // Cancelling, or closing the box, returns to the order with nothing written.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;
    // The command stays off while the order is being posted, so a second F1 cannot post it again.
    // It is switched on before the result is looked at, which lets a failed issue be repeated.
    setCommandEnabled(QStringLiteral("SB_7"), false);
    const bool ok = issueNow(h);
    setCommandEnabled(QStringLiteral("SB_7"), true);
    if (!ok) return;
    // Printing precedes moveOn() and uses the sums of this very issue. Its errors are handled
    // inside printOrder(), so an issued order is always left afterwards.
    if (answer == QMessageBox::Yes) printOrder(lastIssued_, lastSums_);
    moveOn();
}

bool TForm_rkgl_dhd::issueNow(const OrderHeader& h) {
    const QString n = number();
    IssueResult result;
    // A re-opened issued order is issued again on purpose; any other order only once.
    const QString expected = mode() == Mode::Reopened && reopenedState_ == kOrderIssued ? kOrderIssued : kOrderOpen;
    // A reopened order in state kOrderIssued is expected to be issued still, while a reopened
    // order that was merely held is expected to be open, just like a fresh one.
    if (!attempt([&] { result = rules_.issue(n, h, expected); })) return false;
    // Both values change only after a successful issue, so a failed attempt leaves the previous
    // order available to the hidden print buttons.
    lastIssued_ = n;
    lastSums_ = result;
    return true;
}

void TForm_rkgl_dhd::printOrder(const QString& n, const IssueResult& sums) {
    attempt([&] {
        kv::stockin::BillPrintData data = readOrderPrint(ctx_.session.conn(), n);
        // The VAT sums of this issue (zero without a split), not what older lines may carry.
        data.bhse_hj = sums.goodsExTax;
        data.se_hj = sums.tax;
        const kv::SettingsCache& settings = ctx_.session.settings();
        if (kv::report::usesBackFeedText(settings.cstwo)) {
            // Caught here so that trouble with the text print ends as a notice to the user and
            // does not travel on to attempt().
            try {
                kv::report::printOrderText(data, settings);
            } catch (const kv::Error& e) {
                kv::ui::info(this, kv::ui::kCaption, e.message());
            }
            // Leaves just the lambda; activateWindow() below still runs after a text print.
            return;
        }
        const kv::report::Document doc = kv::report::orderDocument(ctx_.session.conn(), data, settings);
        // Warnings are shown first but do not hold back the preview.
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, QStringLiteral("订货单") + n);
    });
    activateWindow();
}

// --- other screens ---

void TForm_rkgl_dhd::history(const QString& screen, const QString& kind, const QString& flag, const QString& caption) {
    // Two conditions, because the grid may hold rows from a search without one of them being
    // current.
    const bool searched = sfcx_->text() == QStringLiteral("1") && searchGrid_->currentRow() >= 0;
    // Needs a supplier or a picked part, so the history never opens without a filter. With a
    // supplier and no search just wldw1 is sent; with both, the part number and name narrow it
    // further.
    if (!hasSupplier() && !searched) return;
    kv::ui::ScreenArgs args;
    args.page = 1;
    // flag is itself used as the key: for the sales history this gives vm_dh_bs "XS" and His_xs
    // "1".
    args.texts = {{QStringLiteral("vm_dh_bs"), kind}, {flag, QStringLiteral("1")}};
    if (hasSupplier()) args.texts.insert(QStringLiteral("wldw1"), wldw_->text().trimmed());
    if (searched) {
        args.texts.insert(QStringLiteral("ljdh"), searchGrid_->currentText(QStringLiteral("ljdh")));
        args.texts.insert(QStringLiteral("ljmc"), searchGrid_->currentText(QStringLiteral("ljmc")));
    }
    kv::ui::openModalScreen(ctx_, this, screen, args, caption);
}

void TForm_rkgl_dhd::salesHistory() {
    history(QStringLiteral("TForm_xsgl_lscx"), QStringLiteral("XS"), QStringLiteral("His_xs"), QStringLiteral("销售历史"));
}

void TForm_rkgl_dhd::stockInHistory() {
    history(QStringLiteral("TForm_rkgl_lscx"), QStringLiteral("RK"), QStringLiteral("His_jh"), QStringLiteral("进货历史"));
}

void TForm_rkgl_dhd::ledger() {
    if (!hasSupplier()) return;
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("wldw"), wldw_->text().trimmed());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_cwgl_wlz"), args, QStringLiteral("往来帐"), [](QWidget* w) {
        // The option is looked up by name in the opened screen, and nothing is changed when it is
        // not there.
        if (auto* r = w->findChild<QRadioButton*>(QStringLiteral("R_jq"))) r->setChecked(true);
    });
}

void TForm_rkgl_dhd::supplierFile() {
    if (!hasSupplier()) return;
    // The supplier dialog in its bill mode: opens nothing when the supplier is not on file, and
    // nothing comes back into the order.
    kv::ui::editBillPartner(ctx_, this, kv::PartnerKind::Supplier, wldw_->text().trimmed());
}

void TForm_rkgl_dhd::openSupplierLookup(const QString& screen) {
    kv::ui::ScreenArgs args;
    // The name and the contact lookup send the same mark, so the two screens differ only in the
    // name passed in.
    args.texts.insert(QStringLiteral("form_bs"), QStringLiteral("dhd"));
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("供应商查询"));
}

/*
 * Runs the stock-take bill window: header boxes for range, date and remark, a grid of counted
 * lines, and a footer with staff boxes and read-only totals. The BillWindow base reaches the
 * stock-take data through the overridden hooks, which hand the current number() to the shared
 * rules_ object. Lines are read back by that number even before the header has been saved.
 * Finishing checks date and line count, asks about printing, saves, prints and then moves to a new
 * number. The boxes are cleared only once that new number has been obtained.
 */
#include "inventory/kcgl_pdd.h"

#include "framework/datebox.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/forms.h"
#include "layouts/inventory/inventoryprints.h"
#include "framework/preview.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using kv::Money;
using namespace kv::inventory;
namespace form = kv::ui::form;

TForm_kcgl_pdd::TForm_kcgl_pdd(kv::ui::AppContext& ctx, QWidget* parent)
    : BillWindow(ctx, parent, QStringLiteral("TForm_kcgl_pdd"), QStringLiteral("盘点单"), QStringLiteral("pddh"),
                 QStringLiteral("盘点单号："), QStringLiteral("DBGridEh_pd"), QStringLiteral("盘点配件")),
      rules_(ctx.session) {
    // Command names are plain ASCII and go through fromLatin1(), while captions and tips hold
    // Chinese text and need fromUtf8(); mixing the two up would garble the captions.
    auto cmd = [this](const char* name, const char* text, QKeySequence key, const char* tip, auto run, bool toolbar = true) {
        addCommand({QString::fromLatin1(name), QString::fromUtf8(text), key, QString::fromUtf8(tip)}, run, toolbar);
    };
    cmd("SB_1", "查询", QKeySequence(Qt::Key_Insert), "查询：Ins/0", [this] { pick(); });
    cmd("SB_2", "删除", QKeySequence(Qt::Key_F3), "删除：F3", [this] { deleteLine(); });
    cmd("SB_3", "盘点", QKeySequence(Qt::Key_F1), "盘点：F1", [this] { finish(); });
    cmd("SpeedButton1", "退出", QKeySequence(), "退出：Esc", [this] { close(); });
    cmd("K_pgdn", "下框", QKeySequence(Qt::Key_PageDown), "", [this] { lineGrid()->view()->setFocus(); }, false);
    addHiddenButton(QStringLiteral("BitBtn_pd"), QStringLiteral("取出盘点项"), [this] { reloadLines(); });
    // saveBill() runs here without a log action, so rules_.save() gets an empty text, whereas
    // finish() passes "开单".
    addHiddenButton(QStringLiteral("BitBtn_save"), QStringLiteral("保存"), [this] { saveBill(); });
    addHiddenButton(QStringLiteral("BitBtn_new_pdd"), QStringLiteral("开新单"), [this] { startNext(); });
    buildHeader();
    buildFooter();
    hintBar()->setText(QStringLiteral("下框→PageDown    首焦点→Home    末焦点→End"));
    // In the grid the numeric keypad's 0 opens the picker too.
    lineGrid()->view()->installEventFilter(this);
    resize(1020, 640);
}

void TForm_kcgl_pdd::buildHeader() {
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    pdfw_ = form::edit(QStringLiteral("vm_pdfw"), box);
    date_ = form::dateEdit(QStringLiteral("vm_rq"), box);
    pdsm_ = form::edit(QStringLiteral("vm_pdsm"), box);
    form::place(g, 0, 0, QStringLiteral("盘点范围："), pdfw_);
    form::place(g, 0, 1, QStringLiteral("盘点日期："), date_);
    form::place(g, 0, 2, QStringLiteral("盘点说明："), pdsm_);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 3);
    headerLayout()->addWidget(box);
}

void TForm_kcgl_pdd::buildFooter() {
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    zg_ = form::combo(QStringLiteral("vm_zg"), true, box);
    jbr_ = form::combo(QStringLiteral("vm_jbr"), true, box);
    operator_ = form::edit(QStringLiteral("vm_name"), box);
    // Read-only alone would still let Tab and the mouse put the cursor into a result box; NoFocus
    // keeps the keyboard path on the boxes that can be typed in.
    auto readOnly = [box](const char* name) {
        QLineEdit* e = form::edit(QString::fromLatin1(name), box);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #f3f3f3; }"));
        return e;
    };
    operator_->setReadOnly(true);
    operator_->setFocusPolicy(Qt::NoFocus);
    zcs_ = readOnly("vm_zcs");
    sjs_ = readOnly("vm_sjs");
    yks_ = readOnly("vm_yks");
    // These two are sums of money and take a Money through setValue(), unlike the three counts
    // above, which are shown as text. They are built outside the helper, so the loop below gives
    // them the same locked look.
    yke_ = new kv::ui::AmountEdit(QStringLiteral("vm_yke"), box);
    jhdjHj_ = new kv::ui::AmountEdit(QStringLiteral("vm_jhdj_hj"), box);
    for (kv::ui::AmountEdit* a : {yke_, jhdjHj_}) {
        a->setReadOnly(true);
        a->setFocusPolicy(Qt::NoFocus);
        a->setStyleSheet(QStringLiteral("QLineEdit { background: #f3f3f3; }"));
    }
    count_ = new QLabel(QStringLiteral("0"), box);
    count_->setObjectName(QStringLiteral("L_xm"));
    form::place(g, 0, 0, QStringLiteral("主管："), zg_);
    form::place(g, 0, 1, QStringLiteral("经办人："), jbr_);
    form::place(g, 0, 2, QStringLiteral("操作员："), operator_);
    form::place(g, 0, 3, QStringLiteral("项目："), count_);
    form::place(g, 1, 0, QStringLiteral("合计：帐存数"), zcs_);
    form::place(g, 1, 1, QStringLiteral("实际数"), sjs_);
    form::place(g, 1, 2, QStringLiteral("盈亏数"), yks_);
    form::place(g, 1, 3, QStringLiteral("盈亏额"), yke_);
    form::place(g, 1, 4, QStringLiteral("进货金额"), jhdjHj_);
    for (int c : {1, 3, 5, 7, 9}) g->setColumnStretch(c, 1);
    totalsLayout()->addWidget(box);

    auto* nav = new kv::ui::FieldNavigator(this);
    // The Enter order skips the date box and the result boxes. Home and End below jump to the
    // first and last entry of this list, so a change at either end of it has to be made there too.
    nav->setOrder({pdfw_, pdsm_, zg_, jbr_});
    auto home = [this] { pdfw_->setFocus(); };
    auto end = [this] { jbr_->setFocus(); };
    addCommand({QStringLiteral("K_home"), QStringLiteral("首焦点"), QKeySequence(Qt::Key_Home), {}}, home, false);
    addCommand({QStringLiteral("K_end"), QStringLiteral("末焦点"), QKeySequence(Qt::Key_End), {}}, end, false);
}

// --- the bill window's hooks ---

std::unique_ptr<kv::ListQuery> TForm_kcgl_pdd::linesQuery() { return rules_.linesQuery(number()); }

// Takes the count from the same totals call as calcTotals(), so the check in finish() and the
// number shown in the footer cannot follow different rules.
int TForm_kcgl_pdd::openLineCount() { return rules_.totals(number()).lines; }

// All the figures come from one totals() call made before the first box is written. If it throws,
// no box has changed, so the footer never mixes old and new figures.
void TForm_kcgl_pdd::calcTotals() {
    const StockTakeTotals t = rules_.totals(number());
    zcs_->setText(quantityText(t.zcs));
    sjs_->setText(quantityText(t.sjs));
    yks_->setText(quantityText(t.yks));
    yke_->setValue(t.yke);
    jhdjHj_->setValue(t.jhdj_hj);
    count_->setText(QString::number(t.lines));
}

QString TForm_kcgl_pdd::reserveNumber() { return rules_.newNumber(); }

void TForm_kcgl_pdd::abandonBill() { rules_.abandon(number()); }

void TForm_kcgl_pdd::discardBill() { rules_.discard(number()); }

// Returns false for a refused date as well as for a failed write, so the caller can tell that the
// bill was not saved.
bool TForm_kcgl_pdd::saveOnClose() { return saveBill(); }

QString TForm_kcgl_pdd::closeQuestion() const {
    return QStringLiteral("要在关闭之前保存对【") + windowTitle() + QStringLiteral("】的修改吗？");
}

QString TForm_kcgl_pdd::logText(const QString& action) const { return QStringLiteral("盘点单(") + action + QStringLiteral(")"); }

QString TForm_kcgl_pdd::rightOf(const QString& name) const {
    if (name == QStringLiteral("SB_1")) return QStringLiteral("qx67");
    if (name == QStringLiteral("SB_2")) return QStringLiteral("qx68");
    if (name == QStringLiteral("SB_3")) return QStringLiteral("qx69");
    return {};
}

void TForm_kcgl_pdd::firstShow() {
    date_->setDate(ctx_.session.clock().today());
    operator_->setText(ctx_.session.login().currentUser);
    const QStringList staff = rules_.staff();
    for (QComboBox* c : {zg_, jbr_}) {
        c->clear();
        c->addItems(staff);
        // Adding items to an empty combo box makes Qt select the first one. Without this reset the
        // first employee would stand there as if chosen and be saved with the bill.
        c->setEditText(QString());
    }
}

void TForm_kcgl_pdd::focusEntry() {
    // Qt remembers a focus request made on a hidden window and applies it when the window appears,
    // so a request is made only when the window is visible.
    if (isVisible()) lineGrid()->view()->setFocus();
}

bool TForm_kcgl_pdd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineGrid()->view() && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Both zeros arrive as Key_0 and only the keypad modifier tells them apart; the 0 of the
        // main row goes on to the grid.
        if (k->key() == Qt::Key_0 && (k->modifiers() & Qt::KeypadModifier)) {
            // This path does not pass through the button, so it has to ask for the enabled state
            // itself. The key is swallowed even when the command is disabled.
            if (command(QStringLiteral("SB_1"))->isEnabled()) pick();
            return true;
        }
    }
    return BillWindow::eventFilter(watched, event);
}

// --- commands ---

kv::inventory::StockTakeHeader TForm_kcgl_pdd::header() const {
    StockTakeHeader h;
    h.vm_rq = date_->storedText();
    h.vm_pdfw = pdfw_->text();
    h.vm_pdsm = pdsm_->text();
    // Both staff boxes accept free typing, so blanks around a name are cut off. Range and remark
    // are kept exactly as typed.
    h.vm_zg = zg_->currentText().trimmed();
    h.vm_jbr = jbr_->currentText().trimmed();
    return h;
}

void TForm_kcgl_pdd::pick() {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("vm_dh"), number());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_kcgl_pdcx"), args, QStringLiteral("盘点配件查询"));
}

void TForm_kcgl_pdd::deleteLine() {
    if (lineGrid()->rowCount() == 0) return;
    const qint64 id = lineGrid()->currentId();
    // An id of 0 is treated as no current line. The question below has No as its default, so a
    // stray Enter deletes nothing.
    if (id == 0) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("此零件正在盘点，确定要删除吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    if (attempt([&] { rules_.deleteLine(number(), id); })) reloadLines();
}

bool TForm_kcgl_pdd::dateTaken() { return kv::ui::dateTaken(date_, QStringLiteral("盘点日期"), QStringLiteral("【盘点日期】不能为空！")); }

bool TForm_kcgl_pdd::saveBill(const QString& logAction) {
    // The date is checked before the header is collected, so an unusable date never reaches
    // rules_.save().
    if (!dateTaken()) return false;
    const StockTakeHeader h = header();
    return attempt([&] { rules_.save(number(), h, logAction); });
}

void TForm_kcgl_pdd::finish() {
    if (!dateTaken()) return;
    int lines = 0;
    // lines stays 0 unless the count succeeds, so a failed count and a bill without lines both end
    // here, before the user is asked anything.
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    const auto answer = kv::ui::askYesNoCancel(
        this, kv::ui::kCaption, QStringLiteral("盘点前是否打印盘点单？\n\n是－打印  否－不打印  取消－继续盘点"), QMessageBox::Warning, QMessageBox::No);
    // Cancel, which is also what closing the box gives, goes back to the bill with nothing saved.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;
    const QString n = number();
    if (!saveBill(QStringLiteral("开单"))) return;
    // Printing has to follow the save because printBill() reads the stored data by number. A print
    // error stays inside printBill(), so the next bill is started either way.
    if (answer == QMessageBox::Yes) printBill(n);
    startNext();
}

void TForm_kcgl_pdd::printBill(const QString& n) {
    attempt([&] {
        const kv::report::Document doc =
            kv::report::stockTakeDocument(ctx_.session.settings().qyxx.qymc + QStringLiteral("－盘点单"), rules_.printData(n));
        kv::ui::showPreview(this, doc, QStringLiteral("盘点单") + n);
    });
    // Runs whether or not the preview could be shown, so that the bill window is in front again
    // afterwards.
    activateWindow();
}

void TForm_kcgl_pdd::clearFields() {
    // operator_ is left alone on purpose of use: it shows the logged-in user set in firstShow()
    // and stays the same from bill to bill.
    for (QLineEdit* e : {pdfw_, pdsm_}) e->clear();
    for (QComboBox* c : {zg_, jbr_}) c->setEditText(QString());
    date_->setDate(ctx_.session.clock().today());
}

void TForm_kcgl_pdd::startNext() {
    // The number comes first: if none can be obtained, the typed fields stay as they are. The
    // reload comes last because linesQuery() is built from number().
    if (!newNumber()) return;
    clearFields();
    reloadLines();
}

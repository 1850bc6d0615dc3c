/*
 * Runs the estimate window: header boxes for vehicle and customer, line tabs and a column of
 * amounts, all belonging to the document number held by the base window. Commands collect the
 * boxes through header() and pass number and header to rules_, with attempt() turning a failure
 * into an early return. sums_ is the shared copy of the line totals; the amount on screen, the
 * range check and the closing question are formed from it. Changing documents has a fixed order:
 * give the old number back, blank the header, take a new number, reload the lines.
 */
#include "repair/wxgl_gjd.h"

#include "framework/datebox.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"
#include "layouts/repair/repairprints.h"
#include "repair/wxgl_wxd.h"
#include "framework/preview.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::Money;
using namespace kv::repair;

namespace form = kv::ui::form;
using kv::ui::repairform::Cell;

namespace {

// Title of this window only. The message boxes below name kv::ui::kCaption in full, a different
// constant, so that qualifier has to stay.
const QString kCaption = QStringLiteral("估价单");

}  // namespace

// The build order matters: buildHeader() hangs the history buttons on actions that buildCommands()
// has registered, so the commands come first.
TForm_wxgl_gjd::TForm_wxgl_gjd(kv::ui::AppContext& ctx, QWidget* parent)
    : RepairBillWindow(ctx, parent, QStringLiteral("TForm_wxgl_gjd"), kCaption, QStringLiteral("gjdh"), QStringLiteral("估价单号："),
                       QStringLiteral("wx_gjd"), QStringLiteral("SB_8")),
      rules_(ctx.session) {
    buildCommands();
    buildHeader();
    buildTabs();
    hintBar()->setText(QStringLiteral("上框→PageUp  下框→PageDown  首焦点→Home  末焦点→End  维修项目→F5  维修材料→F6  其它项目→F7  估价→F1"));
    resize(1000, 700);
}

// --- building ---

void TForm_wxgl_gjd::buildCommands() {
    addDocumentCommands([this] { newEstimate(); }, [this] { openOrCancel(); }, [this] { save(); }, [this] { voidEstimate(); }, "维修材料", true);
    // These names are also the keys that rightOf() looks up, so a command renamed here must be
    // renamed there too.
    addCommands({{"SB_8", "修改", QKeySequence(Qt::Key_F2), [this] { editLine(); }},
                 {"SB_9", "删除", QKeySequence(Qt::Key_F3), [this] { deleteLine(); }},
                 {"SB_10", "估价", QKeySequence(Qt::Key_F1), [this] { finish(); }},
                 {"SB_11", "转维修单", QKeySequence(Qt::Key_F12), [this] { convert(); }},
                 {"SB_12", "打印", QKeySequence(Qt::Key_F9), [this] { print(); }},
                 {"SB_13", "退出", QKeySequence(), [this] { close(); }},  // Esc is the window's own key
                 {"SpeedButton1", "1.维修历史", QKeySequence(Qt::ALT | Qt::Key_1), [this] { repairHistory(); }, false},
                 {"SpeedButton2", "2.估价历史", QKeySequence(Qt::ALT | Qt::Key_2), [this] { estimateHistory(); }, false},
                 {"SpeedButton3", "3.投诉历史", QKeySequence(Qt::ALT | Qt::Key_3), [this] { complaintHistory(); }, false}},
                true);
    command(QStringLiteral("SB_13"))->setToolTip(QStringLiteral("退出：Esc"));  // Esc is the window's own key
    addTabKeys(3);
    addLineButtons(QStringLiteral("维修材料"));
    addHiddenButton(QStringLiteral("BitBtn_new_wxdh"), QStringLiteral("开新单"), [this] { newEstimate(); });
    addHiddenButton(QStringLiteral("Button1"), QStringLiteral("追加新客户"), [this] { addPlateToFile(); });
}

// Widgets are created first and wired last, because the watchers, the amount handler and the field
// order take the pointers as they stand at the time of the call.
void TForm_wxgl_gjd::buildHeader() {
    addBilledTotal();

    // The callback creates the extra fields inside the registration box and keeps them in members
    // for the wiring further down. The operator's name is read-only and takes focus by click
    // alone, so Tab passes over it while its text can still be selected and copied.
    QGroupBox* box = buildRegistration(3, QStringLiteral("里程(公里)"), [this](QWidget* in) {
        kdrq_ = kv::ui::repairform::dateEdit(QStringLiteral("kdrq"), in);
        jiaocherq_ = kv::ui::repairform::dateEdit(QStringLiteral("jiaocherq"), in);
        vmName_ = form::edit(QStringLiteral("vm_name"), in);
        vmName_->setReadOnly(true);
        vmName_->setFocusPolicy(Qt::ClickFocus);
        return QList<Cell>{Cell{}, {QStringLiteral("开单日期"), kdrq_}, {QStringLiteral("完工日期"), jiaocherq_}, {QStringLiteral("操作员"), vmName_}};
    });

    // 费用估算 and 快速查询 beside the registration.
    auto* money = new QGroupBox(QStringLiteral("费用估算"), this);
    money->setObjectName(QStringLiteral("GroupBox_fygs"));
    auto* m = new QGridLayout(money);
    m->setVerticalSpacing(3);
    buildLineAmounts(money);
    ysje_ = kv::ui::repairform::amountBox(QStringLiteral("ysje"), money);
    ysje_->setStyleSheet(QStringLiteral("QLineEdit { color: #b00000; font-weight: bold; }"));
    // One cell to a row, so the five amounts stand under each other in the narrow box.
    kv::ui::repairform::placeCells(m, 1, {Cell{QStringLiteral("材料估价"), clf_}, Cell{QStringLiteral("工时估价"), gsf_},
                                          Cell{QStringLiteral("其它估价"), qtfy_}, Cell{QStringLiteral("外加工费"), wjgf_},
                                          Cell{QStringLiteral("估价金额"), ysje_}});
    money->setFixedWidth(190);

    auto* quick = new QGroupBox(QStringLiteral("快速查询"), this);
    quick->setObjectName(QStringLiteral("GroupBox_kscx"));
    auto* q = new QVBoxLayout(quick);
    // A tool button with a default action takes its text, enabled state and click from that
    // action. Mouse and Alt+1 to Alt+3 therefore run the same handler, and disabling the command
    // greys the button too.
    for (const char* name : {"SpeedButton1", "SpeedButton2", "SpeedButton3"}) {
        auto* b = new QToolButton(quick);
        b->setObjectName(QString::fromLatin1(name));
        b->setDefaultAction(command(QString::fromLatin1(name)));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        q->addWidget(b);
    }
    q->addStretch(1);
    quick->setFixedWidth(110);

    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(money);
    row->addWidget(quick);
    headerLayout()->addLayout(row);

    watchVehicle({kdrq_, jiaocherq_});
    // Typing marks the document changed at once, but the amount is recomputed only while the box
    // holds text. Between deleting an old figure and typing the next one, the amount shown stays
    // as it was.
    kv::ui::onAmountEdited(wjgf_, [this] {
        markDirty();
        if (!wjgf_->text().isEmpty()) refreshAmount();
    });
    // On Enter or on leaving the box the text is rewritten from its parsed value, so the user sees
    // the figure that is really used in the amount.
    connect(wjgf_, &QLineEdit::editingFinished, wjgf_, [this] { wjgf_->setValue(wjgf_->value()); });

    nav_ = new kv::ui::FieldNavigator(this);
    // The operator's name and the computed amounts are left out of the order. It starts at cphm_
    // and ends at wjgf_, the same two boxes that Home and End jump to.
    nav_->setOrder({cphm_, khmc_, lxr_, khdm_, gsdz_, lxdh_, fdjh_, dpvin_, bsxh_, cx_, yc_, yb_, jclr_, lc_, kdrq_, jiaocherq_, wjgf_});
    form::key(this, QKeySequence(Qt::Key_Home), [this] { cphm_->setFocus(); });
    form::key(this, QKeySequence(Qt::Key_End), [this] { wjgf_->setFocus(); });
    form::key(this, QKeySequence(Qt::Key_PageUp), [this] { cphm_->setFocus(); });
}

// The cast is unchecked: the window's top layout must be a QBoxLayout that holds entryLayout()
// directly, or the stretch cannot be applied. The factor of 1 gives spare height to the line tabs.
void TForm_wxgl_gjd::buildTabs() {
    buildLineTabs(false);
    entryLayout()->addWidget(tabs_);
    static_cast<QBoxLayout*>(layout())->setStretchFactor(entryLayout(), 1);
}

// --- the bill window's hooks ---

int TForm_wxgl_gjd::openLineCount() { return rules_.lines(number()); }

QString TForm_wxgl_gjd::reserveNumber() { return rules_.newNumber(); }

// The same rules_ call that newEstimate() makes, so both ways of leaving a document treat one
// without lines alike.
void TForm_wxgl_gjd::abandonBill() { rules_.abandon(number()); }

// Looks up the right for a command name: "SB_10" gives "qx545". A name that is not in the table,
// such as "SB_13" for leaving the window, gives an empty string.
QString TForm_wxgl_gjd::rightOf(const QString& command) const {
    static const QHash<QString, QString> rights{
        {QStringLiteral("SB_1"), QStringLiteral("qx536")},          {QStringLiteral("SB_2"), QStringLiteral("qx537")},
        {QStringLiteral("SB_3"), QStringLiteral("qx538")},          {QStringLiteral("SB_4"), QStringLiteral("qx539")},
        {QStringLiteral("SB_5"), QStringLiteral("qx540")},          {QStringLiteral("SB_6"), QStringLiteral("qx541")},
        {QStringLiteral("SB_7"), QStringLiteral("qx542")},          {QStringLiteral("SB_8"), QStringLiteral("qx543")},
        {QStringLiteral("SB_9"), QStringLiteral("qx544")},          {QStringLiteral("SB_10"), QStringLiteral("qx545")},
        {QStringLiteral("SB_11"), QStringLiteral("qx546")},         {QStringLiteral("SB_12"), QStringLiteral("qx547")},
        {QStringLiteral("SpeedButton1"), QStringLiteral("qx548")},  {QStringLiteral("SpeedButton2"), QStringLiteral("qx549")},
        {QStringLiteral("SpeedButton3"), QStringLiteral("qx550")},
    };
    return rights.value(command);
}

void TForm_wxgl_gjd::firstShow() {
    // Qt selects the first item when an empty combo box is filled, a change nobody typed. filling_
    // marks it as the window's own doing, and clearHeader() then puts the form into its blank
    // state.
    filling_ = true;
    cx_->addItems(orders_.list(OrderList::VehicleType));
    filling_ = false;
    clearHeader();
    reloadLineGrid(LineKind::Parts);
    reloadLineGrid(LineKind::Other);
}

// --- amounts ---

void TForm_wxgl_gjd::calcTotals() {
    // While totals are held, sums_ and the amount keep their former values. Otherwise a failure
    // empties the amount and is thrown on, so callers must expect kv::Error; finish() wraps this
    // call in attempt() for that reason.
    if (totalsHeld()) return;
    try {
        showSums(false);
    } catch (const kv::Error&) {
        ysje_->clear();  // no amount from sums that could not be formed
        throw;
    }
    refreshAmount();
}

void TForm_wxgl_gjd::refreshAmount() {
    // The extra work typed and the lines' sums, refused together when a figure leaves the range.
    kv::limits::requireEntered(
        figuresOf(computeOrderAmounts(sums_.gsf, sums_.clf, wjgf_->value(), sums_.qtfy, Money(), Money(), Money()), sums_));
    // Reached only when the range check did not throw, so a refused figure leaves the previous
    // amount standing. finish() forms the amount in its question from the same call with the same
    // inputs.
    ysje_->setText(estimateAmount(sums_, wjgf_->value()).text());
}

// --- the header ---

EstimateHeader TForm_wxgl_gjd::header() const {
    // A snapshot of the boxes at this moment; edits made after the call do not reach it.
    EstimateHeader h;
    readHeader(h);
    return h;
}

// The amount boxes and sums_ have to be reset together, because refreshAmount() reads sums_ and
// not the boxes. With old sums of 300 left behind, the first figure typed as extra work would
// bring that 300 into the new estimate. The document number is not touched here.
void TForm_wxgl_gjd::clearHeader() {
    filling_ = true;
    clearHeaderFields();
    for (QLineEdit* e : {gsf_, clf_, qtfy_, ysje_}) e->setText(QStringLiteral("0"));
    sums_ = {};
    filling_ = false;
    showOpened(false);
    setCommandEnabled(QStringLiteral("SB_3"), false);
}

// --- commands ---

bool TForm_wxgl_gjd::save() {
    // Dates are checked before header() reads them. The new totals wait in a local and reach sums_
    // only after the rule succeeded, so a failed save leaves totals and amount alone.
    // saveOnClose() hands this result on to the base window.
    if (!headerDatesTaken()) return false;
    std::optional<LineSums> s;
    if (!attempt([&] { s = rules_.save(number(), header()); })) return false;
    sums_ = *s;
    refreshAmount();
    saved();
    return true;
}

void TForm_wxgl_gjd::newEstimate() {
    // An estimate without lines is not kept: its placeholder goes.
    attempt([this] { rules_.abandon(number()); });
    // abandon() above needs the old number and reloadAllLines() the new one, so newNumber() must
    // stay between them. A failed clean-up does not stop the new estimate, as the result of
    // attempt() is not looked at. Resetting converted_ lets unsavedChanges() watch the new
    // document.
    clearHeader();
    newNumber();
    converted_ = false;
    reloadAllLines();
    cphm_->setFocus();
}

void TForm_wxgl_gjd::openOrCancel() {
    // One command with two meanings, told apart by its caption: any text but 打开 means cancel,
    // which leaves the document for a fresh one. Whoever changes the caption must change this text
    // as well.
    if (command(QStringLiteral("SB_2"))->text() != QStringLiteral("打开")) {
        newEstimate();
        return;
    }
    kv::ui::ScreenArgs args;
    // The finder receives the number on screen so that its list can leave that document out. The
    // chosen one comes back through takeUpEstimate().
    args.texts.insert(QStringLiteral("vm_dh_new"), number());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_gjd_cxjd"), args, QStringLiteral("查找旧单"));
}

// No is the default button, so a stray Enter voids nothing. The document leaves the screen only
// after the rule has succeeded.
void TForm_wxgl_gjd::voidEstimate() {
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您试图作废此单据，确认此项操作吗？"), QMessageBox::Question, QMessageBox::No)) return;
    if (!attempt([this] { rules_.voidEstimate(number()); })) return;
    newEstimate();
}


// The gate shared by print() and finish(). A failed count or an estimate without lines ends it
// before the header is looked at. When the header is refused, focus goes to the widget whose
// object name equals the field in the status, so object names and field names must stay the same.
bool TForm_wxgl_gjd::checkPrintable() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return false;
    if (!headerDatesTaken()) return false;
    if (const kv::Status s = EstimateRules::checkFinish(header()); !s) {
        kv::ui::info(this, kv::ui::kCaption, s.message());
        if (QWidget* w = findChild<QWidget*>(s.field())) w->setFocus();
        return false;
    }
    return true;
}

void TForm_wxgl_gjd::showSheet() {
    // The sums are read again through rules_ and not taken from sums_, so the sheet does not
    // depend on what the window last computed. Warnings are shown first but do not stop the
    // preview.
    attempt([&] {
        const EstimateHeader h = header();
        const LineSums s = rules_.sums(number(), QStringLiteral("打印"));
        const kv::report::Document doc = kv::report::repairSheetDocument(ctx_.session.conn(), ctx_.session.settings(), RepairSheet::Estimate,
                                                                         rules_.sheetLabels(number(), h, s));
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, kv::report::repairSheetCaption(RepairSheet::Estimate) + number());
    });
    activateWindow();
}

void TForm_wxgl_gjd::print() {
    if (checkPrintable()) showSheet();
}

// Yes and No both finish the estimate and differ only in printing. Cancel, or closing the
// question, returns to editing with the estimate unfinished.
void TForm_wxgl_gjd::finish() {
    if (!checkPrintable()) return;
    // The question shows the amount the estimate will keep, or none at all.
    if (!attempt([this] { calcTotals(); })) return;
    const QString question = QStringLiteral("本次估价情况如下：估价金额：￥") + kv::fmt::px(estimateAmount(sums_, wjgf_->value())) +
                             QStringLiteral("\n\n您确定要结束估价吗？\n\n是－估价并打印  否－估价不打印  取消－继续开单");
    const auto answer = kv::ui::askYesNoCancel(this, kv::ui::kSettleCaption, question, QMessageBox::Warning);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;
    if (!attempt([&] { sums_ = rules_.finish(number(), header()); })) return;
    setCommandEnabled(QStringLiteral("SB_3"), false);
    // Printing must come before newEstimate(): showSheet() reads the number and the boxes, which
    // afterwards belong to the blank document.
    if (answer == QMessageBox::Yes) showSheet();
    newEstimate();
}

void TForm_wxgl_gjd::convert() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    if (!headerDatesTaken()) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您确认将【估价单】转成【维修单】吗？"), QMessageBox::Warning)) return;
    QString order;
    const EstimateHeader h = header();
    // The header goes along as it stands in the boxes, including edits not yet saved. It is passed
    // by pointer, so h has to outlive the call.
    if (!attempt([&] { order = rules_.convert(number(), &h); })) return;
    // Must be set before close() at the end: unsavedChanges() then answers false for an estimate
    // that has already become an order.
    converted_ = true;
    setCommandEnabled(QStringLiteral("SB_3"), false);
    // The order opens in a repair order window of its own, beside the main window.
    QWidget* owner = parentWidget();
    kv::ui::ScreenArgs args;
    args.docNumber = order;
    // The order window is given this window's parent, because as a child of this window it would
    // be destroyed together with it.
    QWidget* w = ctx_.screens.has(QStringLiteral("TForm_wxgl_wxd"))
                     ? ctx_.screens.create(QStringLiteral("TForm_wxgl_wxd"), ctx_, owner, args)
                     : nullptr;
    // A screen that is not registered gives null, and one of another class fails the cast. Both
    // end in the else branch, where deleting null does nothing and the user still learns the order
    // number.
    if (auto* o = qobject_cast<TForm_wxgl_wxd*>(w)) {
        // Changing window flags hides a widget in Qt, so this comes before show().
        o->setWindowFlag(Qt::Window, true);
        o->setAttribute(Qt::WA_DeleteOnClose);
        ctx_.windows.add(o, kv::ui::WindowRegistry::Kind::Document);
        o->show();
        o->takeUpOrder(order);
        o->raise();
        o->activateWindow();
    } else {
        delete w;
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("估价单已转成维修单【%1】。").arg(order));
    }
    close();
}

// Without a plate no window opens. An empty caption leaves args.caption unset and passes 历史查询 as
// the general title.
void TForm_wxgl_gjd::openHistory(const QString& screen, const QString& caption) {
    const QString plate = plateText();
    if (plate.isEmpty()) return;
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("cphm"), plate);
    if (!caption.isEmpty()) args.caption = caption;
    kv::ui::openModalScreen(ctx_, this, screen, args, caption.isEmpty() ? QStringLiteral("历史查询") : caption);
}

void TForm_wxgl_gjd::repairHistory() { openHistory(QStringLiteral("TForm_wxgl_wxls_jscx"), QStringLiteral("维修历史查询")); }
void TForm_wxgl_gjd::estimateHistory() { openHistory(QStringLiteral("TForm_wxgl_gjls"), {}); }
void TForm_wxgl_gjd::complaintHistory() { openHistory(QStringLiteral("TForm_wxgl_tsgl_lscx"), {}); }

void TForm_wxgl_gjd::addPlateToFile() {
    // Works from the boxes as typed; the estimate itself is not saved by this.
    const EstimateHeader h = header();
    attempt([&] { orders_.addVehicle(h); });
}

bool TForm_wxgl_gjd::takeUpEstimate(const QString& stored) {
    std::optional<StoredEstimate> e;
    // The callback fills e while the claim is being made, before anything on screen changes, so a
    // false return leaves the current estimate in place. Below, the number has to be set before
    // the lines are reloaded for it.
    if (!claimStored(stored, QStringLiteral("估价单【%1】已不存在！"), [&] { return (e = rules_.read(stored)).has_value(); })) return false;
    filling_ = true;
    setNumber(e->number);
    showHeader(e->header);
    vmName_->setText(e->vm_name);
    filling_ = false;
    // An estimate that was converted earlier can be opened again, but typing in it does not count
    // as an unsaved change.
    converted_ = e->converted();
    reloadAllLines();
    showOpened(true);
    setCommandEnabled(QStringLiteral("SB_3"), false);
    return true;
}

bool TForm_wxgl_gjd::unsavedChanges() const { return !converted_ && RepairBillWindow::unsavedChanges(); }

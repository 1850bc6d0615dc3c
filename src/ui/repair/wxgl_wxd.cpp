/*
 * Runs the window for one repair order, from its reserved number through repair work, settling and
 * printing, with the order's lines and the plate's history on tabs beside the amounts. The
 * constructor builds the widgets, firstShow fills the lists, and later edits pass through
 * calcTotals or refreshAmounts into the amount boxes. The boxes and labels hold the order while it
 * is open: header() gathers them for orders_, which does the saving, settling and voiding.
 * nextOrder and takeUpOrder replace the order on screen and keep filling_ set while they write the
 * boxes.
 */
#include "repair/wxgl_wxd.h"

#include "framework/datebox.h"
#include "framework/datefield.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "layouts/repair/repairprints.h"
#include "repair/numberingset.h"
#include "framework/preview.h"
#include "shell/session.h"
#include "text/amountinwords.h"
#include "text/formats.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QSignalBlocker>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using kv::Money;
using namespace kv::repair;
using kv::ui::repairform::Cell;

namespace form = kv::ui::form;

namespace {

const QString kCaption = QStringLiteral("维修单");
// These captions are also state. workOrSettle and printSheet compare the text of SB_11 with them
// to know which step the order is at, and openOrCancel does the same with SB_2. A button given any
// other wording would take the wrong branch. kCancel is only compared here, never set, so it must
// match the text the button receives from showOpened.
const QString kWork = QStringLiteral("施工");
const QString kSettle = QStringLiteral("结算");
const QString kCancel = QStringLiteral("取消");
// Marks a tax rate shown for one stored order only (it is no longer in the list).
constexpr int kOrderOnlyRate = 1;

}  // namespace

// The build steps depend on their order. buildTotals puts its panel into the row that buildTabs
// creates, and its Enter order lists boxes made in buildHeader, so it has to come last.
TForm_wxgl_wxd::TForm_wxgl_wxd(kv::ui::AppContext& ctx, QWidget* parent)
    : RepairBillWindow(ctx, parent, QStringLiteral("TForm_wxgl_wxd"), kCaption, QStringLiteral("wxdh"), QStringLiteral("维修单号："),
                       QStringLiteral("wxd"), QStringLiteral("SB_9")) {
    buildCommands();
    buildHeader();
    buildTabs();
    buildTotals();
    hintBar()->setText(QStringLiteral("首焦点→Home    实收金额→End    切换页面→Ctrl+1…6    表格→PageDown    开大单→F4"));
    resize(1340, 730);
}

// --- building ---

void TForm_wxgl_wxd::buildCommands() {
    addDocumentCommands([this] { newOrder(); }, [this] { openOrCancel(); }, [this] { save(); }, [this] { voidOrder(); }, "添加配件", false);
    // The SB_ names are keys: rightOf looks up the needed right by them, and command() finds the
    // action again to change its text or state.
    addCommands({{"SB_8", "派工", QKeySequence(Qt::Key_F8), [this] { dispatch(); }},
                 {"SB_9", "修改", QKeySequence(Qt::Key_F2), [this] { editLine(); }},
                 {"SB_10", "删除", QKeySequence(Qt::Key_F3), [this] { deleteLine(); }},
                 {"SB_11", "施工", QKeySequence(Qt::Key_F1), [this] { workOrSettle(); }},
                 {"SB_12", "接车单", QKeySequence(Qt::Key_F9), [this] { printSheet(RepairSheet::CheckIn); }},
                 {"SB_13", "派工单", QKeySequence(Qt::Key_F10), [this] { printSheet(RepairSheet::Dispatch); }},
                 {"SB_14", "领料单", QKeySequence(Qt::Key_F11), [this] { printSheet(RepairSheet::PartsIssue); }},
                 {"SB_15", "结算单", QKeySequence(Qt::Key_F12), [this] { printSheet(RepairSheet::Settlement); }},
                 {"SB_16", "开大单", QKeySequence(Qt::Key_F4), [this] { toggleMode(); }}},
                false);
    addTabKeys(6);
    addLineButtons(QStringLiteral("维修配件"));
    addHiddenButton(QStringLiteral("BitBtn_wxxm_ry"), QStringLiteral("派工刷新"), [this] { reloadLabourKeepRow(); });
    addHiddenButton(QStringLiteral("BitBtn_new_wxdh"), QStringLiteral("开新单"), [this] { nextOrder(); });
    addHiddenButton(QStringLiteral("BitBtn_wxls"), QStringLiteral("维修历史"), [this] { reloadHistory(); });
    addHiddenButton(QStringLiteral("Button1"), QStringLiteral("追加新客户"), [this] { addPlateToFile(); });
}

void TForm_wxgl_wxd::buildHeader() {
    // The number row: state, entry mode, last visit, billed total.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto* stateCaption = new QLabel(QStringLiteral("当前状态："), this);
    dqzt_ = label("dqzt", kStateReceived);
    dqzt_->setStyleSheet(QStringLiteral("QLabel { color: #0050a0; font-weight: bold; }"));
    stateCaption->setBuddy(dqzt_);
    kdd_ = label("L_kdd", kNormalMode);
    kdd_->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    // Reserves the width of the normal-mode text plus 16 pixels, so the widgets to its right do
    // not move when toggleMode puts in a shorter text.
    kdd_->setMinimumWidth(kdd_->fontMetrics().horizontalAdvance(kNormalMode) + 16);
    // kLastVisit is the text for "no earlier visit". The label stays hidden while it holds that
    // text and appears once plateLeft or takeUpOrder finds a real visit.
    scrqlc_ = label("L_scrqlc", RepairOrderRules::kLastVisit);
    scrqlc_->hide();
    numberRow()->addSpacing(16);
    numberRow()->addWidget(stateCaption);
    numberRow()->addWidget(dqzt_);
    numberRow()->addSpacing(16);
    numberRow()->addWidget(kdd_);
    numberRow()->addSpacing(16);
    numberRow()->addWidget(scrqlc_);
    addBilledTotal();

    QGroupBox* box = buildRegistration(4, QStringLiteral("里程 (公里)"), [this](QWidget* in) {
        jcry_ = form::combo(QStringLiteral("jcry"), true, in);
        wxfl_ = form::combo(QStringLiteral("wxfl"), true, in);
        jcrq_ = kv::ui::repairform::dateEdit(QStringLiteral("jcrq"), in);
        jiaocherq_ = kv::ui::repairform::dateEdit(QStringLiteral("jiaocherq"), in);
        // Hidden boxes: the series and dates for the next number.
        seriesOne_ = form::hiddenEdit(QStringLiteral("R_zt1"), in, QStringLiteral("1"));
        date1_ = form::hiddenEdit(QStringLiteral("wx_rq1"), in);
        date2_ = form::hiddenEdit(QStringLiteral("wx_rq2"), in);
        return QList<Cell>{{QStringLiteral("接车日期"), jcrq_}, {QStringLiteral("维修分类"), wxfl_},
                           {QStringLiteral("接车人员"), jcry_}, {QStringLiteral("交车日期"), jiaocherq_}};
    });
    headerLayout()->addWidget(box);

    // Needs the boxes created by the callback above, since the pointers are copied into the list
    // here.
    watchVehicle({jcry_, wxfl_, jcrq_, jiaocherq_});
    // Typing only sets the flag; the lookup waits until the plate is left, so it does not run for
    // each character. Writes by the program set the flag too, which is why the methods that load
    // the box clear it afterwards.
    connect(cphm_, &QLineEdit::textChanged, this, [this] { plateChanged_ = true; });
}

void TForm_wxgl_wxd::buildTabs() {
    // The line tabs must come first. They take indexes 0 to 2 and the pages added below take 3 to
    // 5, and both currentGrid and the tab-change handler rely on these numbers.
    buildLineTabs(true);

    // 维修历史: the plate's settled documents and the lines of the selected one.
    QVBoxLayout* history = addPage("TabSheet4", QStringLiteral("维修历史"));
    auto* split = new QSplitter(Qt::Vertical, this);
    historyGrid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_wxls"), QStringLiteral("维修历史"), split);
    historyTabs_ = new QTabWidget(split);
    historyTabs_->setObjectName(QStringLiteral("PageControl2"));
    const char* inner[] = {"维修项目", "维修材料", "其它项目"};
    const char* innerNames[] = {"DBGridEh_ls_wxxm", "DBGridEh_ls_wxpj", "DBGridEh_ls_qtxm"};
    for (int i = 0; i < 3; ++i) {
        historyLines_[i] = new kv::ui::ListGrid(QString::fromLatin1(innerNames[i]), QString::fromUtf8(inner[i]), historyTabs_);
        historyLines_[i]->countLabel()->hide();
        historyTabs_->addTab(historyLines_[i], QString::fromUtf8(inner[i]));
    }
    history->addWidget(split);
    connect(historyGrid_, &kv::ui::ListGrid::currentRowChanged, this, &TForm_wxgl_wxd::historyRowChanged);

    // 投诉历史: the plate's complaints with their texts.
    QVBoxLayout* complaints = addPage("TabSheet5", QStringLiteral("投诉历史"));
    complaintGrid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_tsls"), QStringLiteral("投诉历史"), this);
    complaints->addWidget(complaintGrid_, 1);
    auto* texts = new QHBoxLayout;
    auto text = [this, texts](const char* name, const QString& caption) {
        auto* v = new QVBoxLayout;
        auto* t = new QPlainTextEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setReadOnly(true);
        t->setMaximumHeight(70);
        auto* l = new QLabel(caption, this);
        l->setBuddy(t);
        v->addWidget(l);
        v->addWidget(t);
        texts->addLayout(v);
        return t;
    };
    tsnr_ = text("tsnr", QStringLiteral("故障问题"));
    gzzd_ = text("gzzd", QStringLiteral("故障诊断"));
    cljg_ = text("cljg", QStringLiteral("处理结果"));
    complaints->addLayout(texts);
    connect(complaintGrid_, &kv::ui::ListGrid::currentRowChanged, this, &TForm_wxgl_wxd::complaintRowChanged);

    // 完工欠款: settled orders of the plate still owing.
    owingGrid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_wgqk"), QStringLiteral("完工欠款"), this);
    addPage("TabSheet6", QStringLiteral("完工欠款"))->addWidget(owingGrid_);
    for (kv::ui::ListGrid* g : {historyGrid_, complaintGrid_, owingGrid_}) g->countLabel()->hide();
    // The three history pages are read again each time one is entered, so they show the plate as
    // it stands now, even if it was changed without being left. Moving from tab 3 to tab 4 reads
    // them again too.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (i >= 3) reloadHistory();
    });
    // Tabs on the left, the amounts and payment on the right.
    auto* row = new QHBoxLayout;
    // buildTotals fetches this row as item 0 of entryLayout, so nothing may be added to that
    // layout before it.
    row->addWidget(tabs_, 1);
    entryLayout()->addLayout(row);
    static_cast<QBoxLayout*>(layout())->setStretchFactor(entryLayout(), 1);
}

void TForm_wxgl_wxd::buildTotals() {
    auto* right = new QVBoxLayout;
    auto* money = new QGroupBox(QStringLiteral("费用合计"), this);
    money->setObjectName(QStringLiteral("GroupBox_fyhj"));
    auto* g = new QGridLayout(money);
    g->setVerticalSpacing(3);
    buildLineAmounts(money);
    se_ = kv::ui::repairform::amountBox(QStringLiteral("se"), money);
    ysje_ = kv::ui::repairform::amountBox(QStringLiteral("ysje"), money);
    sqje_ = kv::ui::repairform::amountBox(QStringLiteral("sqje"), money);
    // Never shown: it only carries amounts_.base as text. The visible amount due is ysje_.
    ysjeTrue_ = kv::ui::repairform::amountBox(QStringLiteral("ysje_true"), money);
    ysjeTrue_->hide();
    yhje_ = new kv::ui::NumberEdit(QStringLiteral("yhje"), kv::ui::NumberEdit::Kind::Amount, money);
    ssje_ = new kv::ui::NumberEdit(QStringLiteral("ssje"), kv::ui::NumberEdit::Kind::Amount, money);
    for (kv::ui::NumberEdit* e : {yhje_, ssje_}) e->setText(QStringLiteral("0"));
    seZ_ = form::combo(QStringLiteral("se_z"), false, money);
    kv::ui::repairform::placeCells(g, 2, {Cell{QStringLiteral("工 时 费"), gsf_}, Cell{QStringLiteral("材 料 费"), clf_},
                                          Cell{QStringLiteral("外加工费"), wjgf_}, Cell{QStringLiteral("其它费用"), qtfy_},
                                          Cell{QStringLiteral("优惠金额"), yhje_}, Cell{QStringLiteral("税金率："), seZ_},
                                          Cell{QStringLiteral("税    金"), se_}, Cell{QStringLiteral("应收金额"), ysje_},
                                          Cell{QStringLiteral("实收金额"), ssje_}, Cell{QStringLiteral("尚欠金额"), sqje_}});
    right->addWidget(money);

    auto* pay = new QGroupBox(QStringLiteral("结算信息"), this);
    pay->setObjectName(QStringLiteral("GroupBox_jsxx"));
    auto* p = new QGridLayout(pay);
    p->setVerticalSpacing(3);
    kdrq_ = kv::ui::repairform::dateEdit(QStringLiteral("kdrq"), pay);
    fplx_ = form::combo(QStringLiteral("vm_fplx"), true, pay);
    fkfs_ = form::combo(QStringLiteral("vm_fkfs"), true, pay);
    hzrq_ = new kv::ui::DateField(QStringLiteral("vm_hzrq"), pay);
    hfrq_ = new kv::ui::DateField(QStringLiteral("vm_hfrq"), pay);
    yhyy_ = form::edit(QStringLiteral("yhyy"), pay);
    zy_ = form::edit(QStringLiteral("zy"), pay);
    vmName_ = form::edit(QStringLiteral("vm_name"), pay);
    vmName_->setReadOnly(true);
    vmName_->setFocusPolicy(Qt::ClickFocus);
    fph_ = form::edit(QStringLiteral("vm_fph"), pay);
    kv::ui::repairform::placeCells(p, 2, {Cell{QStringLiteral("开单日期"), kdrq_}, Cell{QStringLiteral("付款方式"), fkfs_},
                                          Cell{QStringLiteral("发票类型"), fplx_}, Cell{QStringLiteral("发票号"), fph_},
                                          Cell{QStringLiteral("还帐日期"), hzrq_}, Cell{QStringLiteral("回访日期"), hfrq_},
                                          Cell{QStringLiteral("优惠原因"), yhyy_, nullptr, 2}, Cell{QStringLiteral("摘要"), zy_, nullptr, 2},
                                          Cell{QStringLiteral("操作员"), vmName_}});
    right->addWidget(pay);
    right->addStretch(1);
    for (QGroupBox* b : {money, pay}) b->setFixedWidth(420);
    // Item 0 is the row made in buildTabs. If another kind of item stood first, the cast would
    // give null.
    qobject_cast<QHBoxLayout*>(entryLayout()->itemAt(0)->layout())->addLayout(right);

    for (kv::ui::DateField* d : {hzrq_, hfrq_}) {
        connect(d->tick(), &QCheckBox::toggled, d->edit(), &QWidget::setEnabled);
        connect(d->tick(), &QCheckBox::toggled, this, &TForm_wxgl_wxd::markDirty);
        connect(d->edit(), &QDateEdit::dateChanged, this, &TForm_wxgl_wxd::markDirty);
    }
    connect(kdrq_, &QDateEdit::dateChanged, this, &TForm_wxgl_wxd::markDirty);
    connect(fplx_, &QComboBox::currentTextChanged, this, &TForm_wxgl_wxd::markDirty);
    connect(fkfs_, &QComboBox::currentTextChanged, this, &TForm_wxgl_wxd::markDirty);
    // Uses activated, which Qt sends only for a choice by the user. currentTextChanged above also
    // fires when a stored order is loaded, and paymentChosen would then overwrite the stored
    // received amount.
    connect(fkfs_, &QComboBox::activated, this, &TForm_wxgl_wxd::paymentChosen);
    // rateAt_ remembers the last rate row that was accepted. If row 1 is current and row 2 gives a
    // figure out of range, refreshAmounts throws before touching a box, attempt returns false and
    // row 1 is selected again with signals blocked, so this handler is not entered twice. While
    // filling_ is set, the new row is kept whatever the outcome.
    connect(seZ_, &QComboBox::currentTextChanged, this, [this] {
        if (attempt([this] { refreshAmounts(); }) || filling_) {
            rateAt_ = seZ_->currentIndex();
            markDirty();
            return;
        }
        // A rate that would take a figure out of range is refused: the rate chosen before comes back.
        const QSignalBlocker quiet(seZ_);
        seZ_->setCurrentIndex(rateAt_);
    });
    // Every header field counts: the invoice number, discount reason and summary are saved too.
    for (QLineEdit* e : {fph_, yhyy_, zy_}) connect(e, &QLineEdit::textChanged, this, &TForm_wxgl_wxd::markDirty);
    for (kv::ui::NumberEdit* e : {wjgf_, yhje_, ssje_}) {
        kv::ui::onAmountEdited(e, [this, e] {
            // An amount typed by hand must not be replaced when the amount due changes, so
            // following stops here until a payment method is chosen again.
            if (e == ssje_) paidFollows_ = false;
            refreshAmounts();
            markDirty();
        });
        // On leaving the box its text is rewritten from the value read out of it, so what is
        // displayed is what the calculation used.
        connect(e, &QLineEdit::editingFinished, e, [e] { e->setValue(e->value()); });
    }

    // Enter goes on (Left goes back) along the form.
    nav_ = new kv::ui::FieldNavigator(this);
    // The order here is the path of the Enter key, not the layout on screen. The two optional
    // dates take part with their inner edit boxes, because the navigator needs the widget that
    // gets the focus.
    nav_->setOrder({cphm_, khmc_, lxr_, khdm_, gsdz_, lxdh_, fdjh_, dpvin_, bsxh_, cx_, yc_, yb_, jclr_, lc_, jcrq_, wxfl_, jcry_,
                    jiaocherq_, kdrq_, fkfs_, fplx_, hzrq_->edit(), hfrq_->edit(), wjgf_, yhje_, ssje_, fph_, yhyy_, zy_});
    // The tax-rate list takes the colour box's keys: Enter to 邮编, Left to 车型.
    nav_->shareKeys(seZ_, yc_);
    form::key(this, QKeySequence(Qt::Key_Home), [this] { cphm_->setFocus(); });
    form::key(this, QKeySequence(Qt::Key_End), [this] { ssje_->setFocus(); });
    // Installed after the navigator, so leaving the plate by Enter is seen first.
    cphm_->installEventFilter(this);
}

// Looks the plate up once when it is left, by Enter or by losing the focus. The flag is cleared
// before plateLeft runs: Enter is followed by a loss of focus, and plateLeft may show a message
// that takes the focus as well, and either would start a second lookup. The event always goes on
// to the base class, so the navigator and normal editing still work.
bool TForm_wxgl_wxd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cphm_ && plateChanged_) {
        if (form::isEnter(event) || event->type() == QEvent::FocusOut) {
            plateChanged_ = false;
            plateLeft();
        }
    }
    return BillWindow::eventFilter(watched, event);
}

// --- the bill window's hooks ---

int TForm_wxgl_wxd::openLineCount() { return orders_.lines(number()); }

// One decision selects both the prefix and the date box, so a number never mixes the prefix of one
// series with the date of the other. If yearMonth cannot read the chosen box, today's date from
// the session clock is used instead.
QString TForm_wxgl_wxd::reserveNumber() {
    NumberingSet ns(ctx_.session);
    // The series the dialog chose, unless it has been switched off since.
    const bool one = ns.usesSeriesOne(seriesOne_->text() == QStringLiteral("1"));
    QString date = (one ? date1_ : date2_)->text().trimmed();
    if (!NumberingSet::yearMonth(date)) date = kv::fmt::date(ctx_.session.clock().today());
    return ns.reserve(ns.prefix(one), date);
}

void TForm_wxgl_wxd::abandonBill() { orders_.abandon(number()); }

// A command that is not in the table yields an empty string, so a new button needs its own entry
// here.
QString TForm_wxgl_wxd::rightOf(const QString& command) const {
    static const QHash<QString, QString> rights{
        {QStringLiteral("SB_1"), QStringLiteral("qx501")},   {QStringLiteral("SB_2"), QStringLiteral("qx502")},
        {QStringLiteral("SB_3"), QStringLiteral("qx503")},   {QStringLiteral("SB_4"), QStringLiteral("qx504")},
        {QStringLiteral("SB_5"), QStringLiteral("qx505")},   {QStringLiteral("SB_6"), QStringLiteral("qx506")},
        {QStringLiteral("SB_7"), QStringLiteral("qx507")},   {QStringLiteral("SB_8"), QStringLiteral("qx508")},
        {QStringLiteral("SB_9"), QStringLiteral("qx509")},   {QStringLiteral("SB_10"), QStringLiteral("qx510")},
        {QStringLiteral("SB_11"), QStringLiteral("qx511")},  {QStringLiteral("SB_12"), QStringLiteral("qx512")},
        {QStringLiteral("SB_13"), QStringLiteral("qx513")},  {QStringLiteral("SB_14"), QStringLiteral("qx514")},
        {QStringLiteral("SB_15"), QStringLiteral("qx515")},  {QStringLiteral("SB_16"), QStringLiteral("qx516")},
    };
    return rights.value(command);
}

// The lists have to be filled before clearHeader, which works on the rate list through
// dropOrderOnlyRates. filling_ is released first because clearHeader sets and clears it itself.
void TForm_wxgl_wxd::firstShow() {
    filling_ = true;
    const QStringList rates = orders_.list(OrderList::TaxRate);
    seZ_->clear();
    seZ_->addItems(rates);
    seZ_->setCurrentIndex(rates.isEmpty() ? -1 : 0);
    form::fill(wxfl_, orders_.list(OrderList::RepairClass));
    form::fill(jcry_, orders_.list(OrderList::Mechanic));
    form::fill(cx_, orders_.list(OrderList::VehicleType));
    form::fill(fplx_, orders_.list(OrderList::InvoiceType));
    form::fill(fkfs_, orders_.list(OrderList::PaymentMethod));
    // Adding items to an empty combo box can select the first one, so the texts are blanked to
    // start without a choice. The tax rate is left out on purpose of this loop and keeps its first
    // entry.
    for (QComboBox* c : {wxfl_, jcry_, cx_, fplx_, fkfs_}) c->setEditText(QString());
    filling_ = false;
    clearHeader();
    setCommandEnabled(QStringLiteral("SB_1"), false);  // 新建 once the order was saved
    reloadLineGrid(LineKind::Parts);
    reloadLineGrid(LineKind::Other);
    reloadHistory();
}

// --- lines and amounts ---

kv::ui::ListGrid* TForm_wxgl_wxd::currentGrid() const {
    // The cases follow the tab order from buildTabs. Null is returned when no tab is current, so
    // callers have to allow for it.
    switch (tabs_->currentIndex()) {
        case 0: return lineGrid();
        case 1: return partsGrid_;
        case 2: return otherGrid_;
        case 3: return historyGrid_;
        case 4: return complaintGrid_;
        case 5: return owingGrid_;
    }
    return nullptr;
}

// Forms the line sums again and then the amounts that rest on them. When the sums cannot be formed
// the figures are blanked and the error goes on to the caller; in workOrSettle this stops the
// settling before the question is asked.
void TForm_wxgl_wxd::calcTotals() {
    if (totalsHeld()) return;
    try {
        showSums(true);
    } catch (const kv::Error&) {
        showNoAmounts();  // no figure computed from sums that could not be formed
        throw;
    }
    // Reading the same lines again must not make the order look edited. With a base of 300 before
    // and after, nothing is marked; if a new line takes it to 450, the order becomes dirty.
    const Money before = amounts_.base;
    refreshAmounts();
    if (amounts_.base != before) markDirty();
}

// Has three outcomes that callers must keep apart: a number is used as it is, an empty box counts
// as a default Money, and text that is not a number gives nothing. The last one blanks the amounts
// instead of computing them.
std::optional<Money> TForm_wxgl_wxd::chosenRate() const {
    const QString text = seZ_->currentText().trimmed();
    if (text.isEmpty()) return Money();
    return Money::parse(text);
}

std::optional<kv::limits::TypedAmounts> TForm_wxgl_wxd::typedAmounts() const {
    // A rate that is no number gives no typed amounts: the line's rules then read the stored ones
    // and refuse the stored rate, naming it.
    const auto rate = chosenRate();
    if (!rate) return std::nullopt;
    return kv::limits::TypedAmounts{wjgf_->value(), yhje_->value(), ssje_->value(), *rate};
}

// amounts_ is reset together with the boxes, so later code cannot pick up figures that are no
// longer on screen. The typed amounts, such as the discount and the received amount, stay as they
// are.
void TForm_wxgl_wxd::showNoAmounts() {
    amounts_ = OrderAmounts();
    for (QLineEdit* e : {se_, ysje_, ysjeTrue_, sqje_}) e->clear();
}

// Computes everything into locals first and writes amounts_ and the boxes only after the range
// check. A refusal throws and leaves the previous, matching set of figures in place, which the
// rate handler counts on when it goes back to the old rate.
void TForm_wxgl_wxd::refreshAmounts() {
    const auto chosen = chosenRate();
    if (!chosen) {
        // A stored rate that is no number ("17%"): the tax and all that follows from it stay empty
        // until a rate is chosen, never computed as no tax; 保存 and 结算 refuse it.
        showNoAmounts();
        return;
    }
    const Money rate = *chosen;
    OrderAmounts a = computeOrderAmounts(sums_.gsf, sums_.clf, wjgf_->value(), sums_.qtfy, yhje_->value(), rate, ssje_->value());
    // The received amount follows the amount due only after a payment method asked for it. Say the
    // box holds 200 and the new amount due is 260: they differ, so paidFor is asked for the
    // payment against 260, and the amounts are computed a second time so that the amount still
    // owing matches the new payment. If both are already 260, the first result stands.
    const bool follows = paidFollows_ && ssje_->value() != a.ysje;
    const Money paid = follows ? paidFor(fkfs_->currentText(), a.ysje) : ssje_->value();
    if (follows) a = computeOrderAmounts(sums_.gsf, sums_.clf, wjgf_->value(), sums_.qtfy, yhje_->value(), rate, paid);
    // A figure out of range is refused before any box changes.
    kv::limits::requireEntered(figuresOf(a, sums_));
    if (follows) ssje_->setValue(paid);
    amounts_ = a;
    se_->setText(amounts_.se.text());
    ysje_->setText(amounts_.ysje.text());
    ysjeTrue_->setText(amounts_.base.text());
    sqje_->setText(amounts_.sqje.text());
}

// Choosing on-account ticks the repayment date, and through the tick's signal enables its edit
// box; any other method unticks it. On account, the received amount is set once and then left
// alone. For other methods it keeps following the amount due, so paidFollows_ has to be set before
// refreshAmounts reads it.
void TForm_wxgl_wxd::paymentChosen() {
    const bool onAccount = fkfs_->currentText().trimmed() == kOnAccount;
    hzrq_->tick()->setChecked(onAccount);
    paidFollows_ = !onAccount;
    // Without a rate what is due is unknown: the received amount follows once a rate is chosen.
    if (onAccount || chosenRate()) ssje_->setValue(paidFor(fkfs_->currentText(), amounts_.ysje));
    attempt([this] { refreshAmounts(); });
    markDirty();
}

// --- RepairDocument ---

QString TForm_wxgl_wxd::entryModeText() const { return kdd_->text(); }

void TForm_wxgl_wxd::saveAfterLineChange() { save(); }

// The label is what header() reads the state from, so the text put here is the text that gets
// stored.
void TForm_wxgl_wxd::setWorkState(const QString& state) {
    dqzt_->setText(state);
    markDirty();
}

// --- the header ---

OrderHeader TForm_wxgl_wxd::header() const {
    // Dates are taken as storedText, so a stored date that cannot be read passes through
    // unchanged, and the rate goes as its raw text so the rules can refuse a bad one by name. The
    // last-visit text is taken even while its label is hidden; an order without an earlier visit
    // therefore carries kLastVisit, which takeUpOrder recognises. The discount reason and summary
    // keep their spaces, unlike the other typed texts.
    OrderHeader h;
    readHeader(h);
    h.dqzt = dqzt_->text();
    h.jcrq = jcrq_->storedText();
    h.vm_fplx = fplx_->currentText().trimmed();
    h.vm_fkfs = fkfs_->currentText().trimmed();
    h.vm_fph = fph_->text().trimmed();
    h.wxfl = wxfl_->currentText().trimmed();
    h.jcry = jcry_->currentText().trimmed();
    h.yhyy = yhyy_->text();
    h.zy = zy_->text();
    h.scwxrq_lc = scrqlc_->text();
    h.vm_hzrq = hzrq_->storedText();
    h.vm_hfrq = hfrq_->storedText();
    h.yhje = yhje_->value();
    h.ssje = ssje_->value();
    h.se_z = seZ_->currentText();
    return h;
}

// To be asked before header() is used for saving, settling or a line change. The checks stop at
// the first group that is not taken.
bool TForm_wxgl_wxd::headerDatesTaken() {
    return RepairBillWindow::headerDatesTaken() && kv::ui::typedDatesTaken({jcrq_}) && kv::ui::typedDatesTaken({hzrq_, hfrq_});
}

void TForm_wxgl_wxd::clearHeader() {
    filling_ = true;
    const QDate today = ctx_.session.clock().today();
    clearHeaderFields();
    dqzt_->setText(kStateReceived);
    kdd_->setText(kNormalMode);
    scrqlc_->setText(RepairOrderRules::kLastVisit);
    scrqlc_->hide();
    for (QLineEdit* e : {fph_, yhyy_, zy_}) e->clear();
    for (QComboBox* c : {jcry_, wxfl_, fplx_, fkfs_}) c->setEditText(QString());
    jcrq_->setDate(today);
    // Both dates are only prepared here and count once ticked. addMonths stays within the shorter
    // month, so on 31 January the return-visit date becomes the last day of February.
    hzrq_->set(today.addDays(1), false);
    hfrq_->set(today.addMonths(1), false);
    // Disabled by hand because the tick sends toggled only when it changes; a tick that was
    // already off would leave the edit as it was.
    hzrq_->edit()->setEnabled(false);
    hfrq_->edit()->setEnabled(false);
    for (kv::ui::NumberEdit* e : {yhje_, ssje_}) e->setText(QStringLiteral("0"));
    dropOrderOnlyRates();  // the tax rate keeps its choice while it is still in the list
    paidFollows_ = false;
    // Reset after the plate box has been cleared, since that write sets the flag itself and
    // leaving the box would then start a lookup nobody asked for.
    plateChanged_ = false;
    filling_ = false;
    showOpened(false);
    command(QStringLiteral("SB_11"))->setText(kWork);
    // Settling and taking up a stored order both switch saving off, so each fresh order has to
    // switch it on again.
    setCommandEnabled(QStringLiteral("SB_3"), true);
}

void TForm_wxgl_wxd::plateLeft() {
    const QString plate = plateText();
    if (!plate.isEmpty()) {
        std::optional<QString> visit;
        attempt([&] { visit = orders_.lastVisit(plate); });
        // If the lookup fails or finds nothing, the label returns to its neutral text and is
        // hidden, so the visit of the plate entered before does not stay on screen.
        scrqlc_->setText(visit ? *visit : RepairOrderRules::kLastVisit);
        scrqlc_->setVisible(visit.has_value());
    }
    reloadHistory();
}

// Reads the three lists of the plate and then the lines of the selected document. Each list is
// read on its own, so one that fails does not keep the others from being shown, and only the first
// fault is reported.
void TForm_wxgl_wxd::reloadHistory() {
    const QString plate = plateText();
    QString fault;
    const auto read = [&fault](kv::ui::ListGrid* grid, std::unique_ptr<kv::ListQuery> query) {
        try {
            grid->setQuery(std::move(query));
            grid->run(grid->query()->filter());
        } catch (const kv::Error& e) {
            if (fault.isEmpty()) fault = e.message();
        }
    };
    // Filling the list can change its current row, which would read the document's lines through
    // historyRowChanged. The flag holds that back, as the lines are read once further down.
    readingHistory_ = true;
    read(historyGrid_, orders_.historyQuery(plate));
    readingHistory_ = false;
    read(complaintGrid_, orders_.complaintsQuery(plate));
    read(owingGrid_, orders_.owingQuery(plate));
    const QString lines = readHistoryLines();
    if (fault.isEmpty()) fault = lines;
    // Called directly so the three texts also follow when the new list is empty or its current row
    // index has not changed.
    complaintRowChanged();
    if (fault.isEmpty()) {
        historyTold_.clear();
        return;
    }
    // The same fault for the same plate is told once, so switching between the history tabs does
    // not repeat the message. Another plate or another fault is told again, and a reading without
    // faults clears the memory.
    const QString told = plate + u'\n' + fault;
    if (told == historyTold_) return;
    historyTold_ = told;
    kv::ui::error(this, kv::ui::kCaption, fault);
}

void TForm_wxgl_wxd::historyRowChanged() {
    if (readingHistory_) return;  // reloadHistory reads the lines once the list is read
    const QString fault = readHistoryLines();
    if (!fault.isEmpty()) kv::ui::error(this, kv::ui::kCaption, fault);
}

QString TForm_wxgl_wxd::readHistoryLines() {
    // Without a selected row the queries still run, with a control character in place of a number,
    // so the three grids are read anew and do not keep the lines of the document selected before.
    const QString n = historyGrid_->currentRow() >= 0 ? historyGrid_->currentText(QStringLiteral("vm_dh")) : QString();
    const LineKind kinds[] = {LineKind::Labour, LineKind::Parts, LineKind::Other};
    QString fault;
    for (int i = 0; i < 3; ++i) {
        try {
            historyLines_[i]->setQuery(orders_.historyLinesQuery(kinds[i], n.isEmpty() ? QStringLiteral("\x01") : n));
            historyLines_[i]->run(historyLines_[i]->query()->filter());
        } catch (const kv::Error& e) {
            if (fault.isEmpty()) fault = e.message();
        }
    }
    return fault;
}

void TForm_wxgl_wxd::complaintRowChanged() {
    const bool row = complaintGrid_->currentRow() >= 0;
    tsnr_->setPlainText(row ? complaintGrid_->currentText(QStringLiteral("tsnr")) : QString());
    gzzd_->setPlainText(row ? complaintGrid_->currentText(QStringLiteral("gzzd")) : QString());
    cljg_->setPlainText(row ? complaintGrid_->currentText(QStringLiteral("cljg")) : QString());
}

void TForm_wxgl_wxd::vehicleChosen(const QString& before) {
    // Skipped only when the plate was empty and still is. Choosing a vehicle with the same plate
    // still refreshes the visit and history. The flag is cleared first so that leaving the box
    // does not repeat the lookup.
    if (plateText() != before || !plateText().isEmpty()) {
        plateChanged_ = false;
        plateLeft();
    }
}

// --- commands ---

bool TForm_wxgl_wxd::lineChangeTaken() {
    // windowTaken reports a refusal as a Status. Throwing its error lets attempt show it like any
    // other failure and turns it into false.
    return headerDatesTaken() && attempt([&] {
               if (const kv::Status s = orders_.windowTaken(number(), header()); !s) throw s.error();
           });
}

bool TForm_wxgl_wxd::save() {
    if (!headerDatesTaken()) return false;
    std::optional<SaveResult> r;
    if (!attempt([&] { r = orders_.save(number(), header()); })) return false;
    // The sums returned by the save replace those in memory, so the amounts shown rest on the
    // lines as they were read for the saved order.
    sums_ = r->sums;
    refreshAmounts();
    saved();
    return true;
}

void TForm_wxgl_wxd::newOrder() {
    // The dialog opens the new window beside the main window (this one stays open).
    kv::ui::openModalScreen(ctx_, parentWidget(), QStringLiteral("TForm_wxd_zt"), {}, QStringLiteral("维修单开单"));
}

void TForm_wxgl_wxd::openOrCancel() {
    if (command(QStringLiteral("SB_2"))->text() == kCancel) {
        nextOrder();
        return;
    }
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("vm_dh_new"), number());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_cxjd"), args, QStringLiteral("查找旧单"));
}

void TForm_wxgl_wxd::voidOrder() {
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您试图作废此单据，确认此项操作吗？"), QMessageBox::Question, QMessageBox::No)) return;
    // The window moves on only after the voiding succeeded; a refused one leaves the order on
    // screen.
    if (!attempt([this] { orders_.voidOrder(number()); })) return;
    nextOrder();
}


void TForm_wxgl_wxd::dispatch() {
    if (lineGrid()->rowCount() == 0 || !lineChangeTaken()) return;
    tabs_->setCurrentIndex(0);
    // The dialog is given the id of the current line, so a row has to be current. The first is
    // taken when none is selected, and the check above guarantees that there is one.
    if (lineGrid()->currentRow() < 0) lineGrid()->setCurrentRow(0);
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("id"), QString::number(lineGrid()->currentId()));
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_pg_xz"), args, QStringLiteral("维修单[派工]"));
}

// One button serves two steps. The first press puts the order in repair and saves it; the next one
// checks, asks and settles. An order without lines does neither.
void TForm_wxgl_wxd::workOrSettle() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    QAction* settle = command(QStringLiteral("SB_11"));
    if (settle->text() == kWork) {
        setWorkState(kStateInRepair);
        // The caption changes only after a successful save, so an order whose save was refused
        // cannot go on to settling; the next press tries the first step again.
        if (save()) settle->setText(kSettle);
        return;
    }
    if (!headerDatesTaken()) return;
    const OrderHeader h = header();
    if (const kv::Status s = orders_.checkSettle(h); !s) {
        kv::ui::info(this, kv::ui::kCaption, s.message());
        // The rule names the field at fault and the box is found by its object name. The names
        // given to the boxes when they are built, such as vm_fkfs, therefore have to match the
        // field names in the rules.
        if (QWidget* w = findChild<QWidget*>(s.field())) w->setFocus();
        return;
    }
    // The question shows the figures the settling will write, or none at all.
    if (!attempt([this] { calcTotals(); })) return;
    const OrderAmounts& a = amounts_;
    const QString question =
        QStringLiteral("本次收银情况如下：应收金额：￥") + kv::fmt::px(a.ysje) + QStringLiteral("   \n") +
        QStringLiteral("                  实收金额：￥") + kv::fmt::px(a.ssje) + QStringLiteral("\n") +
        QStringLiteral("                  尚欠金额：￥") + kv::fmt::px(a.sqje) + QStringLiteral("\n\n") +
        QStringLiteral("付款方式：") + h.vm_fkfs + QStringLiteral("  发票类型：") + h.vm_fplx +
        QStringLiteral("\n\n您确定要结款吗？\n\n是－结款并打印  否－结款不打印  取消－继续开单");
    const auto answer = kv::ui::askYesNoCancel(this, kv::ui::kSettleCaption, question, QMessageBox::Warning);
    // Yes settles and prints, No settles without printing. Cancel, or any other answer, leaves
    // here before anything is written.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;
    if (!attempt([&] { orders_.settle(number(), h); })) return;
    setCommandEnabled(QStringLiteral("SB_3"), false);
    // Printing must come before nextOrder, because the sheet takes its number, texts and amounts
    // from the window and printSheet checks the caption of SB_11; clearHeader would have replaced
    // them all.
    if (answer == QMessageBox::Yes) printSheet(RepairSheet::Settlement);
    nextOrder();
}

RepairSheetLabels TForm_wxgl_wxd::sheetLabels(RepairSheet sheet) const {
    RepairSheetLabels l;
    l.dh = number();
    l.dw = khmc_->text().trimmed();
    l.lxdh = lxdh_->text().trimmed();
    l.khdz = gsdz_->text().trimmed();
    l.lxr = lxr_->text().trimmed();
    l.khdm = khdm_->text().trimmed();
    l.cphm = plateText();
    l.fdjh = fdjh_->text().trimmed();
    l.cx = cx_->currentText().trimmed();
    l.jcrq = jcrq_->storedText();
    l.lc = lc_->text().trimmed();
    l.dph = dpvin_->text().trimmed();
    l.yc = yc_->currentText().trimmed();
    l.jcr = jcry_->currentText().trimmed();
    l.bsxh = bsxh_->text().trimmed();
    l.jiaocherq = jiaocherq_->storedText();
    l.scrqlc = scrqlc_->text();
    // Only the settlement sheet carries payment details and money. Errors raised here reach the
    // attempt in printSheet, so no preview opens.
    if (sheet == RepairSheet::Settlement) {
        l.kdrq = kdrq_->storedText();
        l.fkfs = fkfs_->currentText().trimmed();
        l.fplx = fplx_->currentText().trimmed();
        l.fph = fph_->text().trimmed();
        // The lines' sums read now for the sheet, as the lines it prints: one that cannot be formed
        // stops the print, naming the line, never printing the totals as 0 or as read before.
        const BilledTotals b = billedTotals(orders_.sums(number(), QStringLiteral("打印")), wjgf_->value(), yhje_->value(),
                                            taxRate(seZ_->currentText(), QStringLiteral("打印")));
        l.gsf = kv::fmt::px(b.gsf);
        l.clf = kv::fmt::px(b.clf);
        l.qtfy = kv::fmt::px(b.qtfy);
        l.wjgf = kv::fmt::px(b.wjgf);
        l.yhje = kv::fmt::px(b.yhje);
        l.se = kv::fmt::px(b.se);
        l.hjje = kv::fmt::px(b.total);
        // The amount in words comes from the same total as the figure above it, so the two cannot
        // disagree on paper.
        l.rmbdx = kv::amountInWords(b.total);
    }
    return l;
}

// A sheet with nothing to show is skipped without a message. With no labour lines and three parts
// lines, the dispatch sheet does nothing while the parts sheet opens. The check-in sheet needs at
// least a plate, a customer or a contact, and the settlement sheet needs the order to have reached
// 结算.
void TForm_wxgl_wxd::printSheet(RepairSheet sheet) {
    switch (sheet) {
        case RepairSheet::CheckIn:
            if (plateText().isEmpty() && khmc_->text().trimmed().isEmpty() && lxr_->text().trimmed().isEmpty()) return;
            break;
        case RepairSheet::Dispatch:
            if (sums_.labourLines == 0) return;
            break;
        case RepairSheet::PartsIssue:
            if (sums_.partLines == 0) return;
            break;
        case RepairSheet::Settlement:
            if (command(QStringLiteral("SB_11"))->text() != kSettle) return;
            break;
        default: return;
    }
    attempt([&] {
        const kv::report::Document doc =
            kv::report::repairSheetDocument(ctx_.session.conn(), ctx_.session.settings(), sheet, sheetLabels(sheet));
        // Warnings are shown before the preview opens, and they do not prevent it.
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, kv::report::repairSheetCaption(sheet) + number());
    });
    activateWindow();
}

// The label is the mode itself, as entryModeText hands out its text. Taking up or starting an
// order returns it to normal.
void TForm_wxgl_wxd::toggleMode() { kdd_->setText(kdd_->text() == kNormalMode ? kBigBillMode : kNormalMode); }

// The new number has to be in place before the lines are reloaded, since they belong to the
// order's number. The history is read after the header is cleared, so that it no longer shows the
// last plate.
void TForm_wxgl_wxd::nextOrder() {
    clearHeader();
    newNumber();
    reloadAllLines();
    reloadHistory();
    cphm_->setFocus();
}

void TForm_wxgl_wxd::addPlateToFile() { attempt([this] { orders_.addVehicle(header()); }); }

bool TForm_wxgl_wxd::takeUpOrder(const QString& stored) {
    // Filled inside the callback given to claimStored. It may be used only after that call
    // returned true, which is what the access right below relies on.
    std::optional<StoredOrder> o;
    if (!claimStored(stored, QStringLiteral("维修单【%1】已不存在！"), [&] { return (o = orders_.read(stored)).has_value(); })) return false;
    const OrderHeader& h = o->header;
    filling_ = true;
    setNumber(o->number);
    showHeader(h);
    // A settled order shows the settled state, whatever state text was stored with it.
    dqzt_->setText(o->settled() ? kStateSettled : h.dqzt);
    kdd_->setText(kNormalMode);
    scrqlc_->setText(h.scwxrq_lc.isEmpty() ? RepairOrderRules::kLastVisit : h.scwxrq_lc);
    scrqlc_->setVisible(!h.scwxrq_lc.isEmpty() && h.scwxrq_lc != RepairOrderRules::kLastVisit);
    for (const auto& [e, v] : {std::pair{fph_, h.vm_fph}, {yhyy_, h.yhyy}, {zy_, h.zy}}) e->setText(v);
    form::setComboText(wxfl_, h.wxfl);
    form::setComboText(jcry_, h.jcry);
    form::setComboText(fkfs_, h.vm_fkfs);
    form::setComboText(fplx_, h.vm_fplx);
    // Stored dates as they stand: one that is no "yyyy-MM-dd" date is kept unless one is picked.
    jcrq_->setStored(h.jcrq);
    if (!h.vm_hzrq.isEmpty()) hzrq_->setStored(h.vm_hzrq);
    if (!h.vm_hfrq.isEmpty()) hfrq_->setStored(h.vm_hfrq);
    hzrq_->edit()->setEnabled(hzrq_->isTicked());
    hfrq_->edit()->setEnabled(hfrq_->isTicked());
    yhje_->setValue(h.yhje);
    ssje_->setValue(h.ssje);
    showRate(h.se_z);
    // The stored received amount must stay as it was, so it does not follow when the lines are
    // reloaded below and the amounts are computed again.
    paidFollows_ = false;
    plateChanged_ = false;
    filling_ = false;
    reloadAllLines();
    reloadHistory();
    // A stored order goes straight to the settling step; its next press of SB_11 does not pass
    // through 施工.
    command(QStringLiteral("SB_11"))->setText(kSettle);
    showOpened(true);
    setCommandEnabled(QStringLiteral("SB_3"), false);
    // A stored rate that is no number is shown as it stands and told once, at its box.
    if (!chosenRate()) attempt([this] { taxRate(seZ_->currentText()); });
    return true;
}

// Selects the stored rate by its exact text, then by equal value, and adds it only if both fail.
// With 0, 0.06 and 0.17 in the list, a stored 0.170 selects row 2, while 0.13 is added as row 3
// and marked for this order. A text such as 17% skips the comparison by value and is added as it
// stands. A blank rate counts as 0.
void TForm_wxgl_wxd::showRate(const QString& stored) {
    dropOrderOnlyRates();
    const QString text = stored.trimmed().isEmpty() ? QStringLiteral("0") : stored.trimmed();
    int at = seZ_->findText(text);
    // The same rate written another way ("0.170"); a rate that is no number matches none.
    const auto rate = Money::parse(text);
    for (int i = 0; rate && at < 0 && i < seZ_->count(); ++i)
        if (Money::parse(seZ_->itemText(i)) == rate) at = i;
    if (at < 0) {
        // Removed from the dictionary since (or never in it): shown for this order alone.
        seZ_->addItem(text, kOrderOnlyRate);
        at = seZ_->count() - 1;
    }
    seZ_->setCurrentIndex(at);
}

void TForm_wxgl_wxd::dropOrderOnlyRates() {
    // Read before the removal, because taking out the current row makes the combo box select
    // another one.
    const bool chosen = seZ_->currentData().toInt() == kOrderOnlyRate;
    // Runs from the end, so removing a row does not shift those still to be checked. Ordinary
    // rates carry no data, which reads as 0 and never equals the mark.
    for (int i = seZ_->count() - 1; i >= 0; --i)
        if (seZ_->itemData(i).toInt() == kOrderOnlyRate) seZ_->removeItem(i);
    // Only a choice that has just been removed falls back to the first rate, or to none if the
    // list is empty. A rate from the regular list stays selected for the next order.
    if (chosen) seZ_->setCurrentIndex(seZ_->count() > 0 ? 0 : -1);
}

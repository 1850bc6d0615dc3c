/*
 * Lets the user build a stock-in bill: part lines are written through rules_ under the current
 * number() as they are added, while the header stays in the boxes until header() gathers it for
 * saving or posting. calcTotals() takes the line sum into parts_, and refreshAmounts() combines it
 * with the freight, discount and paid boxes and the invoice rate into amounts_, which the
 * settlement question later shows. A saved or posted bill empties the header, goes back to Normal
 * mode, takes a new number and only then reloads the lines, because the line query depends on
 * number(). A held bill runs the other way: takeUpHeldBill() adopts its number, fills the boxes
 * and switches to Reopened mode. While code fills boxes itself, filling_ keeps the part search and
 * the invoice rate from reacting.
 */
#include "stockin/rkgl_rkd.h"
#include "masterdata/khgl_khda_lrxg.h"

#include "framework/datebox.h"
#include "framework/fieldkeys.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "layouts/stockin/stockinbillprints.h"
#include "framework/preview.h"
#include "shell/session.h"
#include "stock/stockposting.h"
#include "stockin/stockinprint.h"
#include "text/formats.h"
#include "text/searchcodes.h"
#include "textprint/backfeedtextprint.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>

using kv::Money;
using kv::ui::AmountEdit;
using namespace kv::stockin;
using kv::stock::PostResult;
using kv::stock::StockPosting;
using kv::ui::form::combo;
using kv::ui::form::edit;
using kv::ui::form::fill;
using kv::ui::form::isEnter;
using kv::ui::form::isKey;
using kv::ui::form::place;
using kv::ui::form::setComboText;

namespace {

const QString kCaption = QStringLiteral("入库单");

}  // namespace

TForm_rkgl_rkd::TForm_rkgl_rkd(kv::ui::AppContext& ctx, QWidget* parent)
    : BillWindow(ctx, parent, QStringLiteral("TForm_rkgl_rkd"), kCaption, QStringLiteral("rkdh"), QStringLiteral("入库单号："),
                 QStringLiteral("DBGridEh_kd"), QStringLiteral("入库配件")),
      rules_(ctx.session) {
    // The order of the four builders matters: buildTotals() comes last because it puts the header
    // boxes, the part_ boxes and the SB_7 button into the Enter chain and the event filter, so
    // they must exist by then.
    buildCommands();
    buildHeader();
    buildEntry();
    buildTotals();
    showPanelKeys();

    // The line grid: Enter or a double-click edits the line; the code and name titles renumber.
    setLineGridActions(QStringLiteral("SB_2"), [this] { editLine(); }, {QStringLiteral("ljdh"), QStringLiteral("ljmc")},
                       [this](const QString& field, bool descending) { rules_.renumberBy(number(), field, descending); });
    // Sets the starting state of the two commands that depend on the mode, so that SB_6 and SB_11
    // are not both visible before the first mode change.
    modeChanged();
    resize(1060, 700);
}

void TForm_rkgl_rkd::buildCommands() {
    // The name given here is the key used later by rightOf(), setCommandVisible(),
    // setCommandEnabled() and findChild(), so renaming a command means changing those places too.
    // The caption goes through fromUtf8 because it holds Chinese text, which fromLatin1 would
    // garble.
    auto cmd = [this](const char* name, const char* text, QKeySequence key, auto run, bool toolbar = true) {
        addCommand({QString::fromLatin1(name), QString::fromUtf8(text), key, {}}, run, toolbar);
    };
    cmd("SB_1", "查询", QKeySequence(Qt::Key_Insert), [this] { partSearch(); });
    cmd("SB_2", "修改", QKeySequence(Qt::Key_F2), [this] { editLine(); });
    cmd("SB_3", "删除", QKeySequence(Qt::Key_F3), [this] { deleteLine(); });
    cmd("SB_4", "保存", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    cmd("SB_5", "作废", QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] { voidBill(); });
    cmd("SB_6", "打开", QKeySequence(Qt::CTRL | Qt::Key_D), [this] { openHeld(); });
    cmd("SB_11", "取消", QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { leaveReopened(); });
    cmd("SB_7", "入库", QKeySequence(Qt::Key_F1), [this] { post(); });
    cmd("SB_0", "转入", QKeySequence(Qt::Key_F4), [this] { transfer(); });
    command(QStringLiteral("SB_0"))->setToolTip(QStringLiteral("订货单转入：F4"));
    cmd("SB_001", "导入", QKeySequence(), [this] { importLines(); });
    cmd("B_2", "销售历史(F5)", QKeySequence(Qt::Key_F5), [this] { salesHistory(); });
    cmd("B_3", "进货历史(F6)", QKeySequence(Qt::Key_F6), [this] { stockInHistory(); });
    cmd("B_4", "往来帐(F7)", QKeySequence(Qt::Key_F7), [this] { ledger(); });
    cmd("B_5", "供应商资料(F8)", QKeySequence(Qt::Key_F8), [this] { supplierFile(); });
    cmd("SB_10", "退出", QKeySequence(), [this] { close(); });
    // Prints lastPosted_ and not number(), since after posting the window already stands on a new
    // bill. Before the first posting lastPosted_ is empty and printBill() returns at once.
    cmd("SB_8", "打印", QKeySequence(), [this] { printBill(lastPosted_); });
    setCommandVisible(QStringLiteral("SB_8"), false);  // bills print after posting only
    // Keys without buttons.
    cmd("K_add", "添加", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { addLine(); }, false);
    // The K_ names have no entry in the table of rightOf(), so it returns an empty right for them.
    cmd("K_clear", "取消录入", QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { clearEntry(); }, false);
    cmd("K_sx", "查属性", QKeySequence(Qt::CTRL | Qt::Key_1), [this] { switchSource(PartSource::Catalogue); }, false);
    cmd("K_kc", "查库存", QKeySequence(Qt::CTRL | Qt::Key_2), [this] { switchSource(PartSource::Stock); }, false);
    cmd("K_pgup", "上框", QKeySequence(Qt::Key_PageUp), [this] { part_.ljdh->setFocus(); }, false);
    cmd("K_pgdn", "下框", QKeySequence(Qt::Key_PageDown), [this] { lineGrid()->view()->setFocus(); }, false);
    kv::ui::form::key(this, QKeySequence(Qt::Key_Home), [this] { wldw_->setFocus(); });
    kv::ui::form::key(this, QKeySequence(Qt::Key_End), [this] { sfje_->setFocus(); });

    addHiddenButton(QStringLiteral("BitBtn_jk"), QStringLiteral("结款"), [this] { postNow(); });
    addHiddenButton(QStringLiteral("BitBtn_sfdy"), QStringLiteral("是否打印"), [this] { printBill(lastPosted_); });
}

void TForm_rkgl_rkd::buildHeader() {
    QGridLayout* g = addHeaderGrid();
    QWidget* box = g->parentWidget();

    // The object names set here are used at run time: post() takes the field() of a failed check
    // and looks for the child widget of that name to move the focus there.
    date_ = kv::ui::form::dateEdit(QStringLiteral("vm_rq"), box);
    wldwCode_ = edit(QStringLiteral("wldw_code"), box);
    wldw_ = edit(QStringLiteral("wldw"), box);
    lxr_ = edit(QStringLiteral("lxr"), box);
    lxdh_ = edit(QStringLiteral("lxdh"), box);
    fkfs_ = combo(QStringLiteral("fkfs"), false, box);
    fplx_ = combo(QStringLiteral("fplx"), true, box);
    fph_ = edit(QStringLiteral("fph"), box);
    ywy_ = combo(QStringLiteral("vm_ywy"), true, box);
    yhyy_ = edit(QStringLiteral("yhyy"), box);
    zy_ = edit(QStringLiteral("zy"), box);
    // Hidden boxes the look-ups and the rate follow.
    wldwTy_ = edit(QStringLiteral("wldw_ty"), box);
    lxrTy_ = edit(QStringLiteral("lxr_ty"), box);
    // Shows the text of rateAmount_; the calculation itself uses rateAmount_ and does not read
    // this box back.
    rate_ = kv::ui::form::hiddenEdit(QStringLiteral("fplx_sl"), box, QStringLiteral("0"));
    for (QWidget* w : {static_cast<QWidget*>(wldwTy_), static_cast<QWidget*>(lxrTy_)}) w->hide();

    QToolButton* byName = kv::ui::form::lookupButton(QStringLiteral("Btn_wldw"), box);
    QToolButton* byContact = kv::ui::form::lookupButton(QStringLiteral("Btn_lxr"), box);
    connect(byName, &QToolButton::clicked, this, [this] { openSupplierLookup(QStringLiteral("TForm_rkgl_khcx")); });
    connect(byContact, &QToolButton::clicked, this, [this] { openSupplierLookup(QStringLiteral("TForm_rkgl_khcx_lxr")); });

    place(g, 0, 0, QStringLiteral("供应商名称"), wldw_, byName);
    place(g, 0, 1, QStringLiteral("联系人"), lxr_, byContact);
    place(g, 0, 2, QStringLiteral("联系电话"), lxdh_);
    place(g, 0, 3, QStringLiteral("供应商代号"), wldwCode_);
    place(g, 1, 0, QStringLiteral("付款方式"), fkfs_);
    place(g, 1, 1, QStringLiteral("发票类型"), fplx_);
    place(g, 1, 2, QStringLiteral("发票编号"), fph_);
    place(g, 1, 3, QStringLiteral("业务员"), ywy_);
    place(g, 2, 0, QStringLiteral("优惠原因"), yhyy_);
    place(g, 2, 1, QStringLiteral("摘  要"), zy_, nullptr, 3);
    // Four label and box pairs make eight grid columns, so the odd ones hold the boxes and share
    // the spare width.
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);

    // The number row: date beside the number, and the kind's marker picture.
    label2_ = new QLabel(QStringLiteral("入库日期："), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setBuddy(date_);
    // The date box was created inside the header box but is shown in the number row, so it moves
    // to the window itself.
    date_->setParent(this);
    auto* image1 = new QLabel(QStringLiteral("【入库】"), this);
    image1->setObjectName(QStringLiteral("Image1"));
    auto* image2 = new QLabel(QStringLiteral("【调拨】"), this);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->hide();
    for (QLabel* l : {image1, image2}) l->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; font-size: 15px; }"));
    numberRow()->addSpacing(20);
    numberRow()->addWidget(label2_);
    numberRow()->addWidget(date_);
    numberRow()->addStretch(1);
    numberRow()->addWidget(image1);
    numberRow()->addWidget(image2);

    headerNav_ = new kv::ui::FieldNavigator(this);

    // activated is raised only when the user picks an entry. clearHeader() and takeUpHeldBill()
    // can therefore set the payment method from code without replacing the paid amount.
    connect(fkfs_, &QComboBox::activated, this, [this] {
        // The old paid amount is kept because refreshAmounts() throws when a figure is out of
        // range. Putting it back leaves the box in agreement with amounts_, which has not changed
        // in that case.
        const Money before = sfje_->value();
        sfje_->setValue(paidFor(fkfs_->currentText(), amounts_.payable));
        if (!attempt([this] { refreshAmounts(false); })) sfje_->setValue(before);
    });
    // currentTextChanged is raised for typed text, picked entries and changes made by code alike,
    // which is why invoiceTypeChanged() has to test filling_.
    connect(fplx_, &QComboBox::currentTextChanged, this, [this] { invoiceTypeChanged(); });
}

void TForm_rkgl_rkd::buildEntry() {
    auto* box = new QGroupBox(QStringLiteral("配件录入"), this);
    box->setObjectName(QStringLiteral("Panel_lr"));
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    part_ = PartBoxes::make(box);
    // Remembers which box was searched last, as "ljdh" or "ljmc". escape() and switchSource() read
    // it to find the box that gets the focus or supplies the search text.
    searchedBy_ = kv::ui::form::hiddenEdit(QStringLiteral("ljdh_ljmc_bs"), box);
    add_ = kv::ui::form::button(QStringLiteral("xpBitBtn_add"), QStringLiteral("添加(Ctrl+A)"), box);
    clear_ = kv::ui::form::button(QStringLiteral("xpBitBtn_clear"), QStringLiteral("取消(Ctrl+Z)"), box);
    connect(add_, &QPushButton::clicked, this, &TForm_rkgl_rkd::addLine);
    connect(clear_, &QPushButton::clicked, this, &TForm_rkgl_rkd::clearEntry);

    kv::ui::form::placeRows(g, 6, {{QStringLiteral("零件编码"), part_.ljdh}, {QStringLiteral("零件名称"), part_.ljmc}, {QStringLiteral("货物分类"), part_.kcfl},
                                   {QStringLiteral("车    型"), part_.cx},   {QStringLiteral("计量单位"), part_.dw},   {QStringLiteral("产    地"), part_.cd},
                                   {QStringLiteral("品牌商标"), part_.pmzjf}, {QStringLiteral("数    量"), part_.kcsl}, {QStringLiteral("进货单价"), part_.ckjj},
                                   {QStringLiteral("零售价格"), part_.lsjg}, {QStringLiteral("批发价格"), part_.pfjg}, {QStringLiteral("调拨价格"), part_.tbjg},
                                   {QStringLiteral("货    位"), part_.kw},   {QStringLiteral("库存上限"), part_.kcsx}, {QStringLiteral("库存下限"), part_.kcxx},
                                   {QStringLiteral("备    注"), part_.bz},   {QStringLiteral("零件简码"), part_.ljjm}, {QStringLiteral("五笔代码"), part_.wbdm}});
    for (int c : {1, 3, 5, 7, 9, 11}) g->setColumnStretch(c, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add_);
    buttons->addWidget(clear_);
    // Eighteen fields at six pairs to a row fill rows 0 to 2, so the buttons take row 3 across all
    // twelve columns. A nineteenth field would start row 3 and the buttons would have to move
    // down.
    g->addLayout(buttons, 3, 0, 1, 12);
    entryLayout()->addWidget(box);

    // The inline part search under the entry fields.
    searchPanel_ = new QFrame(this);
    searchPanel_->setObjectName(QStringLiteral("Panel6"));
    searchPanel_->setFrameShape(QFrame::StyledPanel);
    bySx_ = new QRadioButton(QStringLiteral("查属性(Ctrl+1)"), searchPanel_);
    bySx_->setObjectName(QStringLiteral("R_sx"));
    bySx_->setChecked(true);
    byKc_ = new QRadioButton(QStringLiteral("查库存(Ctrl+2)"), searchPanel_);
    byKc_->setObjectName(QStringLiteral("R_kc"));
    auto* closeSearch = new QToolButton(searchPanel_);
    closeSearch->setObjectName(QStringLiteral("Image3"));
    closeSearch->setText(QStringLiteral("关闭"));
    // Clicking the close button must not take the focus out of the entry; escape() then decides
    // which box receives it.
    closeSearch->setFocusPolicy(Qt::NoFocus);
    searchGrid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_ljdh_ljmc"), QStringLiteral("零件查询"), searchPanel_);
    searchGrid_->countLabel()->hide();
    auto* top = new QHBoxLayout;
    top->addWidget(bySx_);
    top->addWidget(byKc_);
    top->addStretch(1);
    top->addWidget(closeSearch);
    auto* v = new QVBoxLayout(searchPanel_);
    v->setContentsMargins(4, 2, 4, 2);
    v->addLayout(top);
    v->addWidget(searchGrid_);
    searchPanel_->setFixedHeight(190);
    searchPanel_->hide();
    entryLayout()->addWidget(searchPanel_);
    connect(closeSearch, &QToolButton::clicked, this, [this] { escape(); });
    connect(bySx_, &QRadioButton::clicked, this, [this] { switchSource(PartSource::Catalogue); });
    connect(byKc_, &QRadioButton::clicked, this, [this] { switchSource(PartSource::Stock); });
    connect(searchGrid_, &kv::ui::ListGrid::activated, this, &TForm_rkgl_rkd::pickSearchRow);

    // textEdited is raised by typing only, so filling or clearing these boxes from code does not
    // start a search.
    connect(part_.ljdh, &QLineEdit::textEdited, this, [this] { searchParts(true); });
    connect(part_.ljmc, &QLineEdit::textEdited, this, [this] { searchParts(false); });
    // textChanged also covers changes made by code, so a name copied from the search list gets its
    // two codes as well. Clearing the name recomputes both codes from an empty text, and
    // clearEntry() does not touch them itself.
    connect(part_.ljmc, &QLineEdit::textChanged, this, [this](const QString& name) {
        part_.ljjm->setText(kv::pinyinInitials(name));
        part_.wbdm->setText(ctx_.session.wubi().initials(name));
    });

    entryNav_ = new kv::ui::FieldNavigator(this);
    // The chain leaves out ljjm and wbdm, which are derived from the name, and ends on the add
    // button, so the keyboard alone can complete a line.
    entryNav_->setOrder({part_.ljdh, part_.ljmc, part_.kcfl, part_.cx, part_.dw, part_.cd, part_.pmzjf, part_.kcsl, part_.ckjj,
                         part_.lsjg, part_.pfjg, part_.tbjg, part_.kw, part_.kcsx, part_.kcxx, part_.bz, add_});
}

void TForm_rkgl_rkd::buildTotals() {
    auto* box = new QGroupBox(QStringLiteral("费用结算"), this);
    box->setObjectName(QStringLiteral("GroupBox_fyjs"));
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    count_ = new QLabel(QStringLiteral("0"), box);
    count_->setObjectName(QStringLiteral("L_xssl"));
    count_->setMinimumWidth(40);
    pjzje_ = new AmountEdit(QStringLiteral("vm_pjzje"), box);
    yf_ = new AmountEdit(QStringLiteral("vm_yf"), box);
    yhje_ = new AmountEdit(QStringLiteral("vm_yhje"), box);
    yfje_ = new AmountEdit(QStringLiteral("vm_yfje"), box);
    sfje_ = new AmountEdit(QStringLiteral("vm_sfje"), box);
    sqje_ = new AmountEdit(QStringLiteral("vm_sqje"), box);
    se_ = edit(QStringLiteral("vm_se"), box);
    se_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // These four boxes show results written by refreshAmounts(), so they can be neither typed into
    // nor reached by Tab.
    for (QLineEdit* e : {static_cast<QLineEdit*>(pjzje_), static_cast<QLineEdit*>(yfje_), static_cast<QLineEdit*>(sqje_), se_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #f3f3f3; }"));
    }
    auto* countLabel = new QLabel(QStringLiteral("配件数量："), box);
    countLabel->setBuddy(count_);
    g->addWidget(countLabel, 0, 0);
    g->addWidget(count_, 0, 1);
    place(g, 0, 1, QStringLiteral("配件金额"), pjzje_);
    place(g, 0, 2, QStringLiteral("运输费用"), yf_);
    place(g, 0, 3, QStringLiteral("优惠金额"), yhje_);
    place(g, 1, 1, QStringLiteral("应付金额"), yfje_);
    place(g, 1, 2, QStringLiteral("实付金额"), sfje_);
    place(g, 1, 3, QStringLiteral("尚欠金额"), sqje_);
    place(g, 1, 0, QStringLiteral("税    额"), se_);
    totalsLayout()->addWidget(box);
    // The zeros go in before the edit handlers are connected, so no calculation can start while
    // the window is still being built.
    for (AmountEdit* a : {yf_, yhje_, sfje_}) a->setValue(Money());
    // Freight and discount change what is payable, so they let the paid amount follow. The paid
    // box passes false, or the figure just typed there would be overwritten with the payable one.
    kv::ui::onAmountEdited(yf_, [this] { refreshAmounts(true); });
    kv::ui::onAmountEdited(yhje_, [this] { refreshAmounts(true); });
    kv::ui::onAmountEdited(sfje_, [this] { refreshAmounts(false); });
    // Leaving the box writes its own value back, which turns whatever was typed into the normal
    // amount format. The box is also the context object, so the connection ends together with it.
    for (AmountEdit* a : {yf_, yhje_, sfje_}) connect(a, &QLineEdit::editingFinished, a, [a] { a->setValue(a->value()); });

    // The header's Enter order runs through the freight, discount and paid boxes.
    const QList<QWidget*> header{wldw_, lxr_, lxdh_, wldwCode_, fkfs_, fplx_, fph_, yf_, yhje_, sfje_, ywy_, date_, yhyy_, zy_};
    // The chain ends on the SB_7 button, found by its object name. If buildCommands() had not run
    // yet, findChild() would put a null pointer at the end of the chain.
    headerNav_->setOrder(header + QList<QWidget*>{findChild<QToolButton*>(QStringLiteral("SB_7"))});
    // The Right arrow moves along the same chain; in 摘要 it starts 入库 like Enter.
    kv::ui::setRightMoves(header);
    // Installed after the navigators, so these handlers see Enter first.
    for (QWidget* w : {static_cast<QWidget*>(part_.ljdh), static_cast<QWidget*>(part_.ljmc), static_cast<QWidget*>(part_.ckjj),
                       static_cast<QWidget*>(part_.lsjg), static_cast<QWidget*>(part_.pfjg), static_cast<QWidget*>(part_.tbjg),
                       static_cast<QWidget*>(ywy_)})
        w->installEventFilter(this);
}

// --- the bill window's hooks ---

std::unique_ptr<kv::ListQuery> TForm_rkgl_rkd::linesQuery() { return rules_.openLinesQuery(number()); }

int TForm_rkgl_rkd::openLineCount() { return rules_.openLineCount(number()); }

QString TForm_rkgl_rkd::reserveNumber() { return rules_.newNumber(number()); }

void TForm_rkgl_rkd::abandonBill() { rules_.abandon(number()); }

void TForm_rkgl_rkd::discardBill() { rules_.voidBill(number()); }

// Returns false when the date is refused or the save fails, so the caller can tell that the bill
// has not been stored. The header is read from the boxes at that moment.
bool TForm_rkgl_rkd::saveOnClose() {
    if (!kv::ui::heldDateTaken(date_, QStringLiteral("入库日期不能为空！"))) return false;
    return attempt([this] { rules_.save(number(), header()); });
}

QString TForm_rkgl_rkd::closeQuestion() const {
    return QStringLiteral("要在关闭之前保存对【入库单】的修改吗？\n\n是---保存退出,否---不保存退出,取消---返回   ");
}

QString TForm_rkgl_rkd::logText(const QString& action) const { return kv::stockin::logText(number(), action); }

QString TForm_rkgl_rkd::rightOf(const QString& name) const {
    // Built once, on the first call. Only the mapping from button name to command is kept; the
    // right itself is worked out on each call because it depends on kind().
    static const QHash<QString, BillCommand> commands{
        {QStringLiteral("SB_1"), BillCommand::Query},        {QStringLiteral("SB_2"), BillCommand::Edit},
        {QStringLiteral("SB_3"), BillCommand::Delete},       {QStringLiteral("SB_4"), BillCommand::Save},
        {QStringLiteral("SB_5"), BillCommand::Void},         {QStringLiteral("SB_6"), BillCommand::Open},
        {QStringLiteral("SB_7"), BillCommand::Post},         {QStringLiteral("SB_0"), BillCommand::Transfer},
        {QStringLiteral("SB_001"), BillCommand::Import},     {QStringLiteral("B_2"), BillCommand::SalesHistory},
        {QStringLiteral("B_3"), BillCommand::StockInHistory}, {QStringLiteral("B_4"), BillCommand::Ledger},
        {QStringLiteral("B_5"), BillCommand::SupplierFile},
    };
    const auto it = commands.constFind(name);
    // A name outside the table, such as "SB_10" or "K_add", gives an empty string. A name in the
    // table, such as "SB_7", goes on to rightFor() with the current kind.
    if (it == commands.cend()) return {};
    const QString right = kv::stockin::rightFor(*it, kind());
    // A number of neither kind grants nothing that needs a right.
    return right.isEmpty() ? QStringLiteral("qx-none") : right;
}

void TForm_rkgl_rkd::firstShow() {
    // Filling the invoice type box can raise currentTextChanged, which would read a rate for each
    // intermediate text. The flag holds that back until the lists are complete.
    filling_ = true;
    fill(part_.kcfl, rules_.dictionary(Dictionary::GoodsClass));
    fill(part_.cx, rules_.dictionary(Dictionary::VehicleModel));
    fill(part_.dw, rules_.dictionary(Dictionary::Unit));
    fill(part_.cd, rules_.dictionary(Dictionary::Origin));
    fill(part_.kw, rules_.dictionary(Dictionary::Location));
    fill(fkfs_, rules_.dictionary(Dictionary::PaymentMethod));
    fill(fplx_, rules_.dictionary(Dictionary::InvoiceType));
    fill(ywy_, rules_.handlers());
    filling_ = false;
    date_->setDate(ctx_.session.clock().today());
}

void TForm_rkgl_rkd::modeChanged() {
    // SB_6 and SB_11 take turns: a held bill is opened from Normal mode and left from Reopened
    // mode. openHeld() and leaveReopened() test the mode again themselves, so they do not depend
    // on what is visible.
    const bool reopened = mode() == Mode::Reopened;
    setCommandVisible(QStringLiteral("SB_6"), !reopened);
    setCommandVisible(QStringLiteral("SB_11"), reopened);
}

void TForm_rkgl_rkd::focusEntry() {
    // While the window is hidden the focus is left alone, so the method may be called before the
    // first show.
    if (isVisible()) part_.ljdh->setFocus();
}

bool TForm_rkgl_rkd::escape() {
    // False tells the caller that there was no panel to close and the key is still free for
    // another use. True means it was used up here, with the focus back in the box the search
    // started from.
    if (!searchPanel_->isVisible()) return false;
    showSearch(false);
    (searchedBy_->text() == QStringLiteral("ljmc") ? part_.ljmc : part_.ljdh)->setFocus();
    return true;
}

// --- amounts ---

void TForm_rkgl_rkd::calcTotals() {
    const LineSummary s = rules_.openLines(number());
    count_->setText(QString::number(s.count));
    // refreshAmounts() reads parts_, so the new sum has to be stored before the call. If the
    // resulting figures are refused, the old sum comes back, so later edits do not calculate with
    // a sum that was never accepted.
    const Money before = parts_;
    parts_ = s.parts;
    try {
        // False leaves the paid amount as entered when lines are added or removed; the payable and
        // owed figures are recomputed around it.
        refreshAmounts(false);
    } catch (const kv::Error&) {
        parts_ = before;
        // Passed on so that a caller can stop: post() relies on it to give up before asking the
        // settlement question.
        throw;
    }
}

void TForm_rkgl_rkd::refreshAmounts(bool paidFollows) {
    // This first pass is only for the payable figure, so zeros stand in for paid and rate. The
    // payable amount must be known before it can be decided what the paid amount becomes.
    const Money payable = computeAmounts(parts_, yf_->value(), yhje_->value(), Money(), Money()).payable;
    const QString method = fkfs_->currentText().trimmed();
    // The paid amount follows only when a payment method is chosen and it is not kOnAccount. If a
    // freight edit lifts the payable amount from 100 to 110, a bill with another method goes to
    // 110 paid, while one on account or without a method keeps the paid figure it had.
    const bool follows = paidFollows && !method.isEmpty() && method != kOnAccount;
    const BillAmounts a =
        computeAmounts(parts_, yf_->value(), yhje_->value(), follows ? payable : sfje_->value(), rateAmount_);
    // A figure out of range is refused before any box changes.
    kv::limits::requireEntered(figuresOf(a));
    // Written only now, after the check. The second pass was given payable directly, so the box
    // did not have to change before the figures were accepted.
    if (follows) sfje_->setValue(payable);
    // The payment method handler takes the payable amount from here and post() takes the figures
    // of its question, so amounts_ must change together with the boxes.
    amounts_ = a;
    pjzje_->setValue(amounts_.parts);
    yfje_->setValue(amounts_.payable);
    sqje_->setValue(amounts_.owed);
    se_->setText(kv::ui::yuan4(amounts_.taxShown));
}

void TForm_rkgl_rkd::invoiceTypeChanged() {
    // firstShow() and takeUpHeldBill() set the flag while they fill boxes; the latter calls this
    // method itself once it has finished.
    if (filling_) return;
    attempt([this] {
        // The rate is read before anything is assigned, so if the read fails, rateAmount_ and the
        // hidden box both keep their values and still agree.
        rateAmount_ = rules_.invoiceRate(fplx_->currentText().trimmed());
        rate_->setText(rateAmount_.text());
    });
    refreshAmounts(false);
}

std::optional<kv::limits::TypedAmounts> TForm_rkgl_rkd::typedAmounts() const {
    // Only the three amounts the user types are handed over; the derived ones are left out.
    return kv::limits::TypedAmounts{yf_->value(), yhje_->value(), sfje_->value()};
}

BillHeader TForm_rkgl_rkd::header() const {
    BillHeader h;
    h.vm_rq = date_->storedText();  // a reopened bill's stored date stays as it is unless one is picked
    h.wldw = wldw_->text().trimmed();
    h.wldw_code = wldwCode_->text().trimmed();
    h.lxr = lxr_->text().trimmed();
    h.lxdh = lxdh_->text().trimmed();
    h.vm_ywy = ywy_->currentText().trimmed();
    // The discount reason and the summary are taken exactly as typed, spaces included, unlike the
    // names, the phone number and the invoice fields, which are trimmed.
    h.yhyy = yhyy_->text();
    h.zy = zy_->text();
    h.fkfs = fkfs_->currentText();
    h.fplx = fplx_->currentText().trimmed();
    h.fph = fph_->text().trimmed();
    // The amounts come straight from the boxes and not from amounts_, so save() and post() first
    // turn blank boxes into zeros.
    h.yf = yf_->value();
    h.yhje = yhje_->value();
    h.sfje = sfje_->value();
    return h;
}

void TForm_rkgl_rkd::clearHeader() {
    for (QLineEdit* e : {wldw_, wldwTy_, lxr_, lxrTy_, lxdh_, wldwCode_, yhyy_, zy_, fph_}) e->clear();
    ywy_->setEditText(QString());
    // The payment method box is not editable and has no edit text to clear. Index -1 leaves it
    // blank, which refreshAmounts() treats as no method chosen.
    fkfs_->setCurrentIndex(-1);
    // Unless the box was already empty, this raises currentTextChanged, so the rate is read again
    // for an empty type and the previous bill's rate does not stay behind.
    fplx_->setEditText(QString());
    for (AmountEdit* a : {pjzje_, yf_, yhje_, yfje_, sfje_, sqje_}) a->setValue(Money());
    date_->setDate(ctx_.session.clock().today());
    // parts_ is not reset here, so the zeros just set are replaced by figures based on the last
    // line sum. They change once calcTotals() has read the lines of the current number.
    refreshAmounts(false);
}

// --- lines ---

PartRecord TForm_rkgl_rkd::entryRecord() const {
    // Amount boxes read as their number without trailing zeros; an empty box stays empty, a text that
    // is no number goes to the check.
    return part_.record([](const AmountEdit* a) { return a->figureText(); });
}

void TForm_rkgl_rkd::addLine() {
    const PartRecord r = entryRecord();
    const kv::Status check = checkPartRecord(r);
    if (!check) {
        kv::ui::info(this, kv::ui::kCaption, check.message());
        // The check names the offending field by its object name, which leads straight to the box
        // to correct.
        if (QWidget* w = findChild<QWidget*>(check.field())) w->setFocus();
        return;
    }
    // Disabled while the line is being written, so that another click on the button cannot add the
    // same line twice.
    add_->setEnabled(false);
    const bool ok = attempt([&] {
        // The log entry comes first within the same attempt, so if writing it fails the line is
        // not added either.
        log(QStringLiteral("添加"));
        rules_.addLine(number(), r, typedAmounts());
    });
    add_->setEnabled(true);
    // After a failure the entry keeps its contents, so the user can correct the line without
    // typing it again.
    if (!ok) return;
    reloadLines();
    clearEntry();
}

void TForm_rkgl_rkd::clearEntry() {
    for (QLineEdit* e : {part_.ljdh, part_.ljmc, part_.pmzjf, part_.kcsx, part_.kcxx, part_.bz}) e->clear();
    for (QComboBox* c : {part_.kcfl, part_.cx, part_.dw, part_.cd, part_.kw}) c->setEditText(QString());
    // These are emptied, not set to zero: entryRecord() passes an empty box on as empty, whereas a
    // zero would count as an entered figure.
    for (AmountEdit* a : {part_.kcsl, part_.ckjj, part_.lsjg, part_.pfjg, part_.tbjg}) a->clear();
    // Clearing from code does not raise textEdited, so searchParts() will not close the panel and
    // it has to be done here.
    showSearch(false);
    part_.ljdh->setFocus();
}

kv::ui::ScreenArgs TForm_rkgl_rkd::lineEditArgs(const kv::stockin::PartRecord& r, qint64 id) {
    kv::ui::ScreenArgs args;
    args.captionSuffix = QStringLiteral("【修改】");
    // The line's values travel as the text held in the record, without conversion to numbers, so a
    // price that is no number reaches the edit screen unchanged. The id tells which line is being
    // edited.
    args.texts = {{QStringLiteral("ljdh"), r.ljdh}, {QStringLiteral("ljmc"), r.ljmc}, {QStringLiteral("cx"), r.cx},
                  {QStringLiteral("kcfl"), r.kcfl}, {QStringLiteral("cd"), r.cd},     {QStringLiteral("dw"), r.dw},
                  {QStringLiteral("pmzjf"), r.pmzjf}, {QStringLiteral("kcsl"), r.kcsl}, {QStringLiteral("ckjj"), r.ckjj},
                  {QStringLiteral("lsjg"), r.lsjg}, {QStringLiteral("pfjg"), r.pfjg}, {QStringLiteral("tbjg"), r.tbjg},
                  {QStringLiteral("kw"), r.kw},     {QStringLiteral("kcsx"), r.kcsx}, {QStringLiteral("kcxx"), r.kcxx},
                  {QStringLiteral("bz"), r.bz},     {QStringLiteral("id"), QString::number(id)},
                  {QStringLiteral("bs"), QStringLiteral("rk_xg")}};
    return args;
}

void TForm_rkgl_rkd::editLine() {
    if (openLineCount() == 0) return;
    const qint64 id = lineGrid()->currentId();
    std::optional<PartRecord> r;
    // The line is read afresh by its id and not taken from the grid. If it is no longer there the
    // result is empty, and nothing opens.
    if (!attempt([&] { r = rules_.line(id); }) || !r) return;
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_rkd_xg"), lineEditArgs(*r, id), QStringLiteral("入库单开单"));
}

void TForm_rkgl_rkd::deleteLine() {
    if (openLineCount() == 0) return;
    const qint64 id = lineGrid()->currentId();
    // An id of 0 means that no line is selected.
    if (id == 0) return;
    // The default answer is No, so pressing Enter out of habit does not delete the line.
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确认删除该记录吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    if (!attempt([&] {
            rules_.deleteLine(number(), id);
            // Logged after the deletion, so a deletion that failed leaves no entry.
            log(QStringLiteral("删除"));
        }))
        return;
    reloadLines();
}

// --- the inline part search ---

void TForm_rkgl_rkd::searchParts(bool byCode) {
    if (filling_) return;
    QLineEdit* field = byCode ? part_.ljdh : part_.ljmc;
    // Set before the text is tested, so escape() and switchSource() know the right box even when
    // it has just been emptied.
    searchedBy_->setText(byCode ? QStringLiteral("ljdh") : QStringLiteral("ljmc"));
    const QString text = field->text().trimmed();
    // An emptied box closes the panel without running a query.
    if (text.isEmpty()) {
        showSearch(false);
        return;
    }
    attempt([&] {
        // The query is set on each search because switchSource() may have changed source_ while
        // the box was empty, when it returns before touching the grid.
        searchGrid_->setQuery(entrySearchQuery(ctx_.session.conn(), source_));
        searchGrid_->run(entrySearchFilter(byCode, text));
    });
    showSearch(searchGrid_->rowCount() > 0);
    // The panel may appear or vanish at each keystroke, and the focus has to stay in the box for
    // typing to go on.
    field->setFocus();
}

void TForm_rkgl_rkd::showSearch(bool show) { searchPanel_->setVisible(show); }

void TForm_rkgl_rkd::switchSource(PartSource source) {
    if (source == source_) return;  // the table already chosen
    source_ = source;
    // Checking a radio button from code does not raise clicked, so this cannot call itself again.
    // It is needed for Ctrl+1 and Ctrl+2, which arrive without a click on the button.
    const bool stock = source == PartSource::Stock;
    (stock ? byKc_ : bySx_)->setChecked(true);
    // Before the first search the hidden box is empty, and that counts as a search by code.
    const bool byCode = searchedBy_->text() != QStringLiteral("ljmc");
    QLineEdit* field = byCode ? part_.ljdh : part_.ljmc;
    if (field->text().trimmed().isEmpty()) return;
    // Changing the table does not open a panel that was closed: the state found here is applied
    // again after the query has run.
    const bool shown = searchPanel_->isVisible();
    attempt([&] {
        searchGrid_->setQuery(entrySearchQuery(ctx_.session.conn(), source));
        searchGrid_->run(entrySearchFilter(byCode, field->text().trimmed()));
    });
    showSearch(shown);
    if (searchGrid_->rowCount() > 0 && shown) searchGrid_->view()->setFocus();
    else field->setFocus();
}

void TForm_rkgl_rkd::pickSearchRow() {
    // A negative row means that nothing is selected, for example in an empty list.
    if (searchGrid_->currentRow() < 0) return;
    auto t = [this](const char* f) { return searchGrid_->currentText(QString::fromLatin1(f)); };
    filling_ = true;
    setComboText(part_.kcfl, t("kcfl"));
    setComboText(part_.cx, t("cx"));
    setComboText(part_.dw, t("dw"));
    setComboText(part_.cd, t("cd"));
    part_.pmzjf->setText(t("pmzjf"));
    // A stored price that is no number ("询价") shows as it is: the line is refused until it is typed over.
    part_.ckjj->setStored(t("ckjj"));
    part_.lsjg->setStored(t("lsjg"));
    part_.pfjg->setStored(t("pfjg"));
    part_.tbjg->setStored(t("tbjg"));
    setComboText(part_.kw, t("kw"));
    part_.bz->setText(t("bz"));
    part_.ljdh->setText(t("ljdh"));
    // Setting the name raises textChanged, so the pinyin and wubi codes are recomputed for the
    // chosen part.
    part_.ljmc->setText(t("ljmc"));
    filling_ = false;
    showSearch(false);
    // The quantity is not taken from the search row, so it is the next thing to enter. The two
    // stock limits also keep whatever their boxes held.
    part_.kcsl->setFocus();
}

// --- keys of the entry and the header ---

bool TForm_rkgl_rkd::enterInEntry(QWidget* w) {
    if (w == part_.ljdh || w == part_.ljmc) {
        // Enter in the code or name box accepts the text as typed: the panel closes and no row is
        // taken from it.
        showSearch(false);
        return false;
    }
    if (w == part_.ckjj || w == part_.lsjg || w == part_.pfjg || w == part_.tbjg) {
        // True swallows the Enter key. When entered() does not accept the price, the focus
        // therefore stays in that box.
        if (!part_.prices().entered(this, ctx_.session.settings().xtcs, w)) return true;
    } else if (w == ywy_) {
        const QString typed = ywy_->currentText().trimmed();
        // A text missing from the list is tried as a code. If it belongs to a handler, the name
        // replaces it; if not, the text stays as typed.
        if (!typed.isEmpty() && ywy_->findText(typed) < 0)
            attempt([&] {
                const QString name = rules_.handlerByCode(typed);
                if (!name.isEmpty()) ywy_->setEditText(name);
            });
    }
    return false;  // the navigator moves on
}

bool TForm_rkgl_rkd::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    // This filter runs ahead of the navigators, so its result decides about the move: true keeps
    // the focus where it is, false lets the navigator go to the next box.
    if (w && isEnter(event)) {
        if (w == part_.ljdh || w == part_.ljmc || w == part_.ckjj || w == part_.lsjg || w == part_.pfjg || w == part_.tbjg ||
            w == ywy_)
            return enterInEntry(w);
    }
    if ((w == part_.ljdh || w == part_.ljmc) && isKey(event, Qt::Key_Down) && searchPanel_->isVisible()) {
        searchGrid_->view()->setFocus();
        // Without a current row pickSearchRow() would do nothing, so the first row is selected
        // when the user enters the list.
        if (searchGrid_->currentRow() < 0) searchGrid_->setCurrentRow(0);
        return true;
    }
    return BillWindow::eventFilter(watched, event);
}

// --- the bill ---

bool TForm_rkgl_rkd::hasSupplier() const { return !wldw_->text().trimmed().isEmpty(); }

void TForm_rkgl_rkd::save() {
    if (!kv::ui::typedDatesTaken({date_})) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("确认要保存吗？"))) return;
    // A blank amount becomes a visible zero, so the box shows the same figure that is stored.
    for (AmountEdit* a : {yf_, yhje_, sfje_})
        if (a->text().trimmed().isEmpty()) a->setValue(Money());
    // Disabled until the save is over, so it cannot be started twice on the same number. It is
    // enabled again below whether the save worked or not.
    setCommandEnabled(QStringLiteral("SB_4"), false);
    const bool ok = attempt([this] {
        log(QStringLiteral("保存"));
        rules_.save(number(), header());
    });
    if (ok) {
        // Runs only after a successful save; otherwise the bill stays on screen as it was.
        // newNumber() must come before reloadLines(), or the saved bill's lines would be shown
        // again.
        clearHeader();
        setMode(Mode::Normal);
        newNumber();
        reloadLines();
    }
    setCommandEnabled(QStringLiteral("SB_4"), true);
}

void TForm_rkgl_rkd::voidBill() {
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您试图作废此单据，确认此项操作吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    if (!attempt([this] {
            log(QStringLiteral("作废"));
            rules_.voidBill(number());
        }))
        return;
    // In Normal mode the window only needs a fresh number and its empty line list. A reopened bill
    // goes through leaveReopened(), which does that and also returns the mode to Normal.
    if (mode() == Mode::Normal) {
        newNumber();
        reloadLines();
    } else {
        leaveReopened();
    }
    clearHeader();
}

void TForm_rkgl_rkd::openHeld() {
    // One held bill has to be left before another can be taken up.
    if (mode() != Mode::Normal) return;
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); })) return;
    if (lines > 0) {
        // The lines on this bill would be left without a window: save or void it first.
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("当前单据还有未入库的配件，请先保存或作废后再打开旧单！"));
        return;
    }
    kv::ui::ScreenArgs args;
    // For other kinds the entry is left out altogether, not sent empty.
    if (kind() == BillKind::StockIn) args.texts.insert(QStringLiteral("bs"), QStringLiteral("RK"));
    args.texts.insert(QStringLiteral("vm_dh_new"), number());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_rkd_save"), args, QStringLiteral("查找旧单"));
}

bool TForm_rkgl_rkd::takeUpHeldBill(const QString& heldNumber) {
    BillHeader h;
    // This comes before setNumber() because takeUp() needs both numbers: the held one and the one
    // the window is about to give up. If it fails, nothing on screen has changed.
    if (!attempt([&] { h = rules_.takeUp(heldNumber, number()); })) return false;
    setNumber(heldNumber);
    filling_ = true;
    wldw_->setText(h.wldw);
    wldwTy_->setText(kv::shortCode(h.wldw));
    lxr_->setText(h.lxr);
    lxrTy_->setText(kv::shortCode(h.lxr));
    lxdh_->setText(h.lxdh);
    wldwCode_->setText(h.wldw_code);
    ywy_->setEditText(h.vm_ywy);
    // The bill's own date as it is stored: one that is no "yyyy-MM-dd" date shows as it stands
    // and is kept (never today) until the user picks one; posting asks for one.
    date_->setStored(h.vm_rq);
    yhyy_->setText(h.yhyy);
    zy_->setText(h.zy);
    fph_->setText(h.fph);
    setComboText(fkfs_, h.fkfs);
    yf_->setValue(h.yf);
    yhje_->setValue(h.yhje);
    // The stored paid amount stands: the recalculation below runs with paidFollows false and does
    // not replace it with the payable figure.
    sfje_->setValue(h.sfje);
    filling_ = false;
    // Set after filling_ is off, so a changed text reads its rate. If the text equals what the box
    // already held no signal is raised, and the explicit call that follows covers that case.
    fplx_->setEditText(h.fplx);
    invoiceTypeChanged();  // the rate of the bill's own invoice type
    // Needs the held bill's number, set above, to load that bill's lines.
    reloadLines();
    setMode(Mode::Reopened);
    return true;
}

void TForm_rkgl_rkd::leaveReopened() {
    // In Normal mode this does nothing, so Ctrl+Delete does not disturb a bill that is being
    // entered.
    if (mode() != Mode::Reopened) return;
    newNumber();
    reloadLines();
    clearHeader();
    setMode(Mode::Normal);
}

bool TForm_rkgl_rkd::postNow() {
    std::optional<PostResult> r;
    // Copied so that the number posted and the number remembered for printing are the same one.
    const QString n = number();
    if (!attempt([&] { r = StockPosting(ctx_.session).post(n, header()); })) return false;
    // Set only after a successful posting, so a failure leaves the previous bill available for
    // printing.
    lastPosted_ = n;
    return true;
}

void TForm_rkgl_rkd::post() {
    int lines = 0;
    // A bill without lines is not posted, and neither is one whose lines could not be counted.
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    for (AmountEdit* a : {yf_, yhje_, sfje_})
        if (a->text().trimmed().isEmpty()) a->setValue(Money());
    if (!kv::ui::dateTaken(date_, QStringLiteral("入库日期"), QStringLiteral("入库日期不能为空！"))) return;
    // A bill without a payment method is refused before anything is asked.
    if (const kv::Status s = StockPosting::check(header()); !s) {
        kv::ui::info(this, kv::ui::kCaption, s.message());
        if (QWidget* w = findChild<QWidget*>(s.field())) w->setFocus();
        return;
    }
    // The question shows the figures the posting will write, or none at all.
    if (!attempt([this] { calcTotals(); })) return;
    // Stays disabled through the question and the posting. Each way out below has to enable it
    // again, or the bill could not be posted afterwards.
    setCommandEnabled(QStringLiteral("SB_7"), false);
    const BillAmounts& a = amounts_;
    const QString question =
        QStringLiteral("本次付款情况如下：应付金额：￥") + kv::fmt::px(a.payable) + QStringLiteral("   \n") +
        QStringLiteral("                  实付金额：￥") + kv::fmt::px(a.paid) + QStringLiteral("\n") +
        QStringLiteral("                  尚欠金额：￥") + kv::fmt::px(a.owed) + QStringLiteral("\n\n") +
        QStringLiteral("付款方式：") + fkfs_->currentText() + QStringLiteral("  发票类型：") + fplx_->currentText() +
        QStringLiteral("\n\n您确定要结款吗？\n\n是-结款并打印   否-结款不打印   取消-继续开单");
    const auto answer = kv::ui::askYesNoCancel(this, kv::ui::kSettleCaption, question, QMessageBox::Warning);
    // Closing the message box counts as cancelling: only Yes and No lead to a posting.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) {
        setCommandEnabled(QStringLiteral("SB_7"), true);
        return;
    }
    if (!postNow()) {
        setCommandEnabled(QStringLiteral("SB_7"), true);
        return;
    }
    // Printing uses the posted number and reads the bill from the database, so it does not depend
    // on the boxes cleared next.
    if (answer == QMessageBox::Yes) printBill(lastPosted_);
    clearHeader();
    setMode(Mode::Normal);
    newNumber();
    reloadLines();
    attempt([&] { log(answer == QMessageBox::Yes ? QStringLiteral("入库并打印") : QStringLiteral("入库未打印")); });
    setCommandEnabled(QStringLiteral("SB_7"), true);
}

void TForm_rkgl_rkd::printBill(const QString& n) {
    // An empty number means that nothing has been posted in this window yet.
    if (n.isEmpty()) return;
    attempt([&] {
        const kv::SettingsCache& settings = ctx_.session.settings();
        // The configured style decides the route: back-feed text goes straight to the printer,
        // while other styles build a document and show a preview first.
        if (kv::report::usesBackFeedText(settings.cstwo)) {
            kv::report::printBackFeedText(kv::stockin::readStockInBillPrint(ctx_.session.conn(), n), settings);
            return;
        }
        const kv::report::Document doc = kv::report::stockInBillDocument(ctx_.session.conn(), settings, n);
        // Warnings are shown but do not stop the preview.
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, kCaption + n);
    });
}

// --- other screens ---

void TForm_rkgl_rkd::partSearch() {
    // The search is logged only when openModalScreen() reports success, so a screen that did not
    // open leaves no entry.
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("vm_dh"), number());
    if (kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_ljzldy_cx"), args, QStringLiteral("零件查询")))
        attempt([this] { log(QStringLiteral("查询")); });
}

void TForm_rkgl_rkd::transfer() {
    kv::ui::ScreenArgs args;
    args.page = 0;
    // The order screen receives this bill's number in vm_rk_dh. The lines are reloaded afterwards
    // because a transfer can add to them.
    args.texts = {{QStringLiteral("convert"), QStringLiteral("yes")}, {QStringLiteral("vm_rk_dh"), number()}};
    if (kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_dhgl_lscx"), args, QStringLiteral("订货询价单查询"))) {
        attempt([this] { log(QStringLiteral("转入")); });
        reloadLines();
    }
}

void TForm_rkgl_rkd::importLines() {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("vm_dh"), number());
    if (kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_rkgl_excel"), args, QStringLiteral("导入"))) reloadLines();
}

void TForm_rkgl_rkd::salesHistory() {
    attempt([this] { log(QStringLiteral("销售历史查询")); });
    const bool lines = openLineCount() > 0;
    // There must be something to search by: a supplier name, at least one line, or both. With
    // both, the history is opened for that part and that supplier together.
    if (!hasSupplier() && !lines) return;
    kv::ui::ScreenArgs args;
    // Pages count from 0, so this opens the second one.
    args.page = 1;
    args.texts = {{QStringLiteral("vm_dh_bs"), QStringLiteral("XS")}, {QStringLiteral("His_xs"), QStringLiteral("1")}};
    if (hasSupplier()) args.texts.insert(QStringLiteral("wldw1"), wldw_->text().trimmed());
    if (lines) {
        // The part comes from the line selected in the grid, not from what is being typed in the
        // entry boxes.
        args.texts.insert(QStringLiteral("ljdh"), lineGrid()->currentText(QStringLiteral("ljdh")));
        args.texts.insert(QStringLiteral("ljmc"), lineGrid()->currentText(QStringLiteral("ljmc")));
    }
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_xsgl_lscx"), args, QStringLiteral("销售历史"));
}

void TForm_rkgl_rkd::stockInHistory() {
    attempt([this] { log(QStringLiteral("进货历史查询")); });
    const bool lines = openLineCount() > 0;
    if (!hasSupplier() && !lines) return;
    kv::ui::ScreenArgs args;
    args.page = 1;
    // The kind is always given as "RK", whatever the kind of the current bill.
    args.texts = {{QStringLiteral("vm_dh_bs"), QStringLiteral("RK")}, {QStringLiteral("His_jh"), QStringLiteral("1")}};
    if (hasSupplier()) args.texts.insert(QStringLiteral("wldw1"), wldw_->text().trimmed());
    if (lines) {
        args.texts.insert(QStringLiteral("ljdh"), lineGrid()->currentText(QStringLiteral("ljdh")));
        args.texts.insert(QStringLiteral("ljmc"), lineGrid()->currentText(QStringLiteral("ljmc")));
    }
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_rkgl_lscx"), args, QStringLiteral("进货历史"));
}

void TForm_rkgl_rkd::ledger() {
    if (!hasSupplier()) return;
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("wldw"), wldw_->text().trimmed());
    const bool opened = kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_cwgl_wlz"), args, QStringLiteral("往来帐"),
                                                [](QWidget* w) {
                                                    // Runs on the opened screen to choose its starting
                                                    // option; if the button is not found, the screen
                                                    // keeps its own default.
                                                    if (auto* r = w->findChild<QRadioButton*>(QStringLiteral("R_jq"))) r->setChecked(true);
                                                });
    if (opened) attempt([this] { log(QStringLiteral("往来帐查询")); });
}

void TForm_rkgl_rkd::supplierFile() {
    if (!hasSupplier()) return;
    qint64 id = 0;
    attempt([&] {
        log(QStringLiteral("供应商资料查询"));
        id = rules_.supplierId(wldw_->text().trimmed());
    });
    // The id serves only as a test: 0 means that no supplier has this name or that the reading
    // failed, and nothing is opened. The editor itself is called with the name.
    if (id == 0) return;
    kv::ui::editBillPartner(ctx_, this, kv::PartnerKind::Supplier, wldw_->text().trimmed());
}

void TForm_rkgl_rkd::openSupplierLookup(const QString& screen) {
    kv::ui::ScreenArgs args;
    // Both look-ups, by name and by contact, send the same caller tag; only the screen name
    // differs.
    args.texts.insert(QStringLiteral("form_bs"), QStringLiteral("rkd"));
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("供应商查询"));
}

/*
 * Runs the sales bill window: a stock search fills the upper grid, a chosen stock row becomes a
 * bill line, and the bill is then saved, settled, printed, voided or reopened. Line changes lead
 * to calcTotals(), which sums the lines through rules_, and on to recompute(), which derives
 * receivable, owed and tax. Boxes hold most of the state, so filling them fires change signals
 * that mark the bill dirty; code that loads or clears a bill resets the flag last. Database steps
 * run inside attempt(), and a false result stops the step.
 */
#include "sales/xsgl_xsd.h"

#include "framework/datebox.h"
#include "framework/fieldkeys.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"
#include "layouts/sales/salesbillprints.h"
#include "masterdata/khgl_khda_lrxg.h"
#include "sales/salesprint.h"
#include "framework/preview.h"
#include "shell/printpictures.h"
#include "shell/session.h"
#include "stockin/stockinbill.h"
#include "text/formats.h"
#include "text/tax.h"
#include "textprint/backfeedtextprint.h"
#include "textprint/salestextprint.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

using kv::Money;
using kv::ui::AmountEdit;
using namespace kv::sales;

namespace {

using kv::ui::form::edit;
using kv::ui::form::hiddenEdit;
using kv::ui::form::isEnter;
using kv::ui::form::place;

bool isPlainKey(QEvent* e, int key) { return kv::ui::form::isKey(e, key); }

// A method, type or salesman not in the list can be typed.
QComboBox* combo(const QString& name, QWidget* parent) {
    QComboBox* c = kv::ui::form::combo(name, true, parent);
    c->setMinimumWidth(100);
    return c;
}

// The cursor stands at the end (start) of the text, or the field has no text cursor.
using kv::ui::cursorAtEnd;

// An editable box can show typed text while no list entry is selected, so the selection and the
// text are both reset.
void clearCombo(QComboBox* c) {
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

// Lines of urgent parts are drawn in fuchsia. An urgent line is told by its link (from no stock
// row, `glid` "0"): a line sold from stock booked in from urgent left-overs keeps the location
// "JJ**" and is an ordinary stock line.
class UrgentLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call comes first because it fills the option from the model and could overwrite
    // colours set earlier. The highlighted colour is changed too, so an urgent line still stands
    // out when selected. An index from another model type keeps the ordinary colours.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const auto* m = qobject_cast<const kv::ui::ListModel*>(index.model()))
            if (m->record(index.row()).value(QStringLiteral("glid")).toString().trimmed() == QStringLiteral("0")) {
                option->palette.setColor(QPalette::Text, QColor(Qt::magenta));
                option->palette.setColor(QPalette::HighlightedText, QColor(255, 200, 255));
            }
    }
};

// Field names that applyPriceColumns() compares with the stock query's columns; these are the
// columns Space shows and hides.
const char* kPriceColumns[] = {"ckjj", "pfjg", "tbjg"};

}  // namespace

// The build order matters: buildTotals() puts header boxes into the key chain, so buildHeader()
// must have made them, and applyPriceColumns() reads the hidden open_close box as well as the
// stock grid's query.
TForm_xsgl_xsd::TForm_xsgl_xsd(kv::ui::AppContext& ctx, QWidget* parent)
    : BillWindow(ctx, parent, QStringLiteral("TForm_xsgl_xsd"), QStringLiteral("销售单"), QStringLiteral("xsdh"),
                 QStringLiteral("销售单号："), QStringLiteral("DBGridEh_kd"), QStringLiteral("销售配件")),
      rules_(ctx.session) {
    buildCommands();
    buildStockGrid();
    buildHeader();
    buildTotals();
    // An empty stock grid until a search is handed in.
    attempt([this] {
        kv::Filter none;
        // A filter that matches no row still lets the grid take its query, which
        // applyPriceColumns() needs in order to find the price columns.
        none.nothing();
        stock_->setQuery(stockQuery(ctx_.session.conn()));
        stock_->run(none);
    });
    applyPriceColumns();
    showPanelKeys();

    auto* caption = new QLabel(QStringLiteral("销售配件（回车或双击：修改；点击零件编码、零件名称标题：按此重排序号）"), this);
    caption->setObjectName(QStringLiteral("Label_kd"));
    caption->setBuddy(lineGrid()->view());
    entryLayout()->addWidget(caption);
    // A view does not take ownership of its delegate; making the view its parent frees it together
    // with the view.
    lineGrid()->view()->setItemDelegate(new UrgentLineDelegate(lineGrid()->view()));
    setLineGridActions(QStringLiteral("SB_2"), [this] { editLine(); }, {QStringLiteral("ljdh"), QStringLiteral("ljmc")},
                       [this](const QString& field, bool descending) { rules_.renumberBy(number(), field, descending); });
    // The stock grid takes the larger share of the height, the lines the rest.
    if (auto* main = qobject_cast<QBoxLayout*>(layout())) {
        main->setStretchFactor(headerLayout(), 5);
        main->setStretchFactor(lineGrid(), 4);
    }
    resize(1280, 690);
}

// --- building ---

void TForm_xsgl_xsd::buildCommands() {
    // The name given here is the key for everything else: command(), setCommandEnabled() and
    // rightOf() look a command up by it, so a rename must be made in all those places. A null hint
    // leaves the tooltip as addCommand() set it.
    auto cmd = [this](const char* name, const char* text, QKeySequence key, const char* hint, auto run, bool toolbar = true) {
        QAction* a = addCommand({QString::fromLatin1(name), QString::fromUtf8(text), key, {}}, run, toolbar);
        if (hint) a->setToolTip(QString::fromUtf8(hint));
        return a;
    };
    cmd("SB_1", "查询", QKeySequence(Qt::Key_Insert), "查询：Ins/0", [this] { partSearch(); });
    cmd("SB_2", "修改", QKeySequence(Qt::Key_F2), "修改：F2", [this] { editLine(); });
    cmd("SB_3", "删除", QKeySequence(Qt::Key_F3), "删除：F3", [this] { deleteLine(); });
    cmd("SB_4", "保存", QKeySequence(Qt::CTRL | Qt::Key_S), "保存：Ctrl+S", [this] { save(); });
    cmd("SB_5", "作废", QKeySequence(Qt::SHIFT | Qt::Key_Delete), "作废：Shift+Del", [this] { voidBill(); });
    cmd("SB_6", "打开", QKeySequence(Qt::CTRL | Qt::Key_O), "打开：Ctrl+O", [this] { openOrCancel(); });
    cmd("SB_7", "结款", QKeySequence(Qt::Key_F1), "结款：F1", [this] { settle(); });
    cmd("SB_01", "急件", QKeySequence(Qt::Key_F4), "急件：F4", [this] { urgentPart(); });
    cmd("B_2", "销售历史(F5)", QKeySequence(Qt::Key_F5), nullptr, [this] { salesHistory(); });
    cmd("B_3", "进货历史(F6)", QKeySequence(Qt::Key_F6), nullptr, [this] { stockInHistory(); });
    cmd("B_4", "往来帐(F7)", QKeySequence(Qt::Key_F7), nullptr, [this] { ledger(); });
    cmd("B_5", "客户档案(F8)", QKeySequence(Qt::Key_F8), nullptr, [this] { customerFile(); });
    cmd("SB_8", "打印", QKeySequence(), "打印：F9", [this] { printBill(); });
    setCommandVisible(QStringLiteral("SB_8"), false);  // a bill prints when it is settled
    cmd("SB_9", "退出", QKeySequence(), "退出：Esc", [this] { close(); });
    // Keys without buttons.
    cmd("K_new", "新建", QKeySequence(Qt::CTRL | Qt::Key_N), nullptr, [this] { newBillAsked(); }, false);
    cmd("K_ckje", "参考价格", QKeySequence(Qt::Key_F12), nullptr, [this] { referencePrices(); }, false);
    cmd("K_rk", "直销入库", QKeySequence(Qt::CTRL | Qt::Key_A), nullptr, [this] { directStockIn(); }, false);
    leaveKeyToInputBoxes(QStringLiteral("K_rk"));  // in a box Ctrl+A selects its text
    cmd("K_pgup", "上框", QKeySequence(Qt::Key_PageUp), nullptr, [this] { stock_->view()->setFocus(); }, false);
    cmd("K_pgdn", "下框", QKeySequence(Qt::Key_PageDown), nullptr, [this] { lineGrid()->view()->setFocus(); }, false);
    kv::ui::form::key(this, QKeySequence(Qt::Key_Home), [this] { wldw_->setFocus(); });
    kv::ui::form::key(this, QKeySequence(Qt::Key_End), [this] { ssje_->setFocus(); });

    // The hidden buttons run single steps by object name. Some skip what the visible command does
    // first: BitBtn_zf calls voidNow() without the question voidBill() asks, and BitBtn_new_xsdh
    // starts a new bill without the save that newBillAsked() insists on.
    addHiddenButton(QStringLiteral("BitBtn_kc"), QStringLiteral("查询"), [this] { runStockSearch(); });
    addHiddenButton(QStringLiteral("BitBtn_sx"), QStringLiteral("刷新"), [this] { refreshStock(); });
    addHiddenButton(QStringLiteral("BitBtn_kdsx"), QStringLiteral("刷新"), [this] { reloadBillLines(); });
    addHiddenButton(QStringLiteral("BitBtn_kdxgsx"), QStringLiteral("修改刷新"), [this] { refreshLinesKeepRow(); });
    addHiddenButton(QStringLiteral("BitBtn_kdxg_je"), QStringLiteral("修改取金额"), [this] { recomputeFromLines(); });
    addHiddenButton(QStringLiteral("BitBtn_new_xsdh"), QStringLiteral("开新单"), [this] { startNewBill(); });
    addHiddenButton(QStringLiteral("BitBtn_zf"), QStringLiteral("作废"), [this] { voidNow(); });
    addHiddenButton(QStringLiteral("BitBtn_dytz"), QStringLiteral("打印退纸"), [this] { textPrint(false); });
    addHiddenButton(QStringLiteral("BitBtn_dyzzs"), QStringLiteral("打印增值税"), [this] { textPrint(true); });
    addHiddenButton(QStringLiteral("BitBtn_rk"), QStringLiteral("直销入库"), [this] { directStockIn(); });
}

void TForm_xsgl_xsd::buildStockGrid() {
    auto* caption = new QLabel(QStringLiteral("库存配件（Ins：查询；回车或双击：开单；空格：显示或隐藏进货、批发、调拨单价）"), this);
    caption->setObjectName(QStringLiteral("Label_kc"));
    stock_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_kc"), QStringLiteral("库存配件"), this);
    stock_->countLabel()->hide();
    stock_->setMinimumHeight(150);
    caption->setBuddy(stock_->view());
    headerLayout()->addWidget(caption);
    headerLayout()->addWidget(stock_, 1);
    // Space and the keypad 0 are caught in eventFilter(), so the filter sits on the inner view,
    // which receives the keys, and not on the grid widget around it.
    stock_->view()->installEventFilter(this);
    connect(stock_, &kv::ui::ListGrid::activated, this, &TForm_xsgl_xsd::enterLineFromStock);
    connect(stock_, &kv::ui::ListGrid::currentRowChanged, this, &TForm_xsgl_xsd::stockRowChanged);
}

void TForm_xsgl_xsd::buildHeader() {
    QGridLayout* g = addHeaderGrid(2);
    QWidget* box = g->parentWidget();

    wldw_ = edit(QStringLiteral("wldw"), box);
    lxr_ = edit(QStringLiteral("lxr"), box);
    lxdh_ = edit(QStringLiteral("lxdh"), box);
    khdh_ = edit(QStringLiteral("khdh"), box);
    fkfs_ = combo(QStringLiteral("vm_fkfs"), box);
    fplx_ = combo(QStringLiteral("vm_fplx"), box);
    fph_ = edit(QStringLiteral("kv_fph"), box);
    ywy_ = combo(QStringLiteral("vm_ywy"), box);
    yhyy_ = edit(QStringLiteral("kv_yhyy"), box);
    zy_ = edit(QStringLiteral("kv_zy"), box);
    // The window's state, hidden.
    wldwTy_ = hiddenEdit(QStringLiteral("wldw_ty"), box);
    lxrTy_ = hiddenEdit(QStringLiteral("lxr_ty"), box);
    // These boxes hold state as text. fplx_sl mirrors rateAmount_, sql_cx keeps the text of the
    // last stock query, open_close is "1" while the price columns are shown, sfcx is "1" when the
    // last search found rows, and save_bs becomes "1" after a save.
    rate_ = hiddenEdit(QStringLiteral("fplx_sl"), box, QStringLiteral("0"));
    sqlCx_ = hiddenEdit(QStringLiteral("sql_cx"), box);
    openClose_ = hiddenEdit(QStringLiteral("open_close"), box, QStringLiteral("0"));
    sfcx_ = hiddenEdit(QStringLiteral("sfcx"), box, QStringLiteral("0"));
    saveBs_ = hiddenEdit(QStringLiteral("save_bs"), box);

    auto lookupButton = [box](const QString& name, const QString& tip) {
        QToolButton* b = kv::ui::form::lookupButton(name, box);
        b->setToolTip(tip);
        return b;
    };
    QToolButton* byName = lookupButton(QStringLiteral("Btn_wldw"), QStringLiteral("按客户名称查找客户（↓）"));
    QToolButton* byContact = lookupButton(QStringLiteral("Btn_lxr"), QStringLiteral("按联系人查找客户（↓）"));
    connect(byName, &QToolButton::clicked, this, [this] { openCustomerLookup(QStringLiteral("TForm_xsgl_khcx")); });
    connect(byContact, &QToolButton::clicked, this, [this] { openCustomerLookup(QStringLiteral("TForm_xsgl_khcx_lxr")); });

    place(g, 0, 0, QStringLiteral("客户名称："), wldw_, byName);
    place(g, 0, 1, QStringLiteral("联系人："), lxr_, byContact);
    place(g, 0, 2, QStringLiteral("联系电话："), lxdh_);
    place(g, 0, 3, QStringLiteral("客户代号："), khdh_);
    place(g, 1, 0, QStringLiteral("付款方式："), fkfs_);
    place(g, 1, 1, QStringLiteral("发票类型："), fplx_);
    place(g, 1, 2, QStringLiteral("发票编号："), fph_);
    place(g, 1, 3, QStringLiteral("业务员："), ywy_);
    place(g, 2, 0, QStringLiteral("优惠原因："), yhyy_);
    place(g, 2, 1, QStringLiteral("摘  要："), zy_, nullptr, 3);
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);

    // The number row: the date beside the number, the hints of the current stock row, the marker.
    date_ = kv::ui::form::dateEdit(QStringLiteral("vm_rq"), this);
    label2_ = new QLabel(QStringLiteral("销售日期："), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setBuddy(date_);
    costHint_ = new QLabel(this);
    costHint_->setObjectName(QStringLiteral("kv_cbjs"));
    costHint_->setToolTip(QStringLiteral("成本参考"));
    costHint_->setStyleSheet(QStringLiteral("QLabel { color: #707070; }"));
    lastPrice_ = new QLabel(this);
    lastPrice_->setObjectName(QStringLiteral("kv_scxsdj"));
    lastPrice_->setToolTip(QStringLiteral("此客户上次购买此配件的销售单价"));
    lastPrice_->setStyleSheet(QStringLiteral("QLabel { color: #0050a0; }"));
    numberRow()->addSpacing(20);
    numberRow()->addWidget(label2_);
    numberRow()->addWidget(date_);
    numberRow()->addSpacing(30);
    numberRow()->addWidget(costHint_);
    numberRow()->addSpacing(20);
    numberRow()->addWidget(lastPrice_);
    numberRow()->addStretch(1);
    const std::pair<const char*, const char*> markers[] = {{"Image1", "【销售】"}, {"Image2", "【报价】"}, {"Image3", "【调拨】"}};
    // All three labels are made here; applyKind() finds them by object name and shows the one that
    // fits the bill's kind, so the names must match there.
    for (const auto& [name, text] : markers) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; font-size: 15px; }"));
        numberRow()->addWidget(l);
    }

    // Typing a name by hand drops the ShortCode a pick list handed over.
    connect(wldw_, &QLineEdit::textEdited, wldwTy_, &QLineEdit::clear);
    // textEdited fires for the user's typing but not for setText(), so a name and code filled in
    // by the program, as in reopenBill(), stay together.
    connect(lxr_, &QLineEdit::textEdited, lxrTy_, &QLineEdit::clear);
    // textChanged also fires for setText(), so loading or clearing a bill marks it dirty. That is
    // why such code ends with setDirty(false) or a save.
    for (QLineEdit* e : {wldw_, lxr_, lxdh_, khdh_, yhyy_, zy_, fph_})
        connect(e, &QLineEdit::textChanged, this, [this] { setDirty(true); });
    connect(ywy_, &QComboBox::editTextChanged, this, [this] { setDirty(true); });
    connect(fkfs_, &QComboBox::activated, this, [this] { recompute(Follow::Always); });
    // Typing in the payment box refills the received amount at once. When the program sets the
    // text while the focus is elsewhere, the bill is only marked dirty and the amounts wait for
    // the caller.
    connect(fkfs_, &QComboBox::editTextChanged, this, [this] {
        setDirty(true);
        if (fkfs_->hasFocus()) recompute(Follow::Always);
    });
    // Unlike the payment box this reacts to program changes as well, so code that sets the type
    // and holds its own rate must store that rate afterwards.
    connect(fplx_, &QComboBox::editTextChanged, this, [this] { invoiceTypeChanged(); });
    wldw_->installEventFilter(this);
    // The last price shown for the current stock row is this customer's.
    connect(wldw_, &QLineEdit::editingFinished, this, &TForm_xsgl_xsd::stockRowChanged);
}

// Freight, discount and received are the amounts the user types. The parts sum, receivable, owed
// and tax are read-only and take no focus. The hidden kv_cbj and kv_kdj boxes only store the cost
// and billed sums that amounts() reads back.
void TForm_xsgl_xsd::buildTotals() {
    auto* box = new QGroupBox(QStringLiteral("费用结算"), this);
    box->setObjectName(QStringLiteral("GroupBox_fyjs"));
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    count_ = new QLabel(QStringLiteral("0"), box);
    count_->setObjectName(QStringLiteral("L_xssl"));
    count_->setMinimumWidth(50);
    pjje_ = new AmountEdit(QStringLiteral("kv_pjje"), box);
    ysfy_ = new AmountEdit(QStringLiteral("kv_ysfy"), box);
    yhje_ = new AmountEdit(QStringLiteral("kv_yhje"), box);
    ysje_ = new AmountEdit(QStringLiteral("kv_ysje"), box);
    ssje_ = new AmountEdit(QStringLiteral("kv_ssje"), box);
    sqje_ = new AmountEdit(QStringLiteral("kv_sqje"), box);
    cbj_ = new AmountEdit(QStringLiteral("kv_cbj"), box);
    kdj_ = new AmountEdit(QStringLiteral("kv_kdj"), box);
    cbj_->hide();
    kdj_->hide();
    tax_ = edit(QStringLiteral("kv_sl"), box);
    tax_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLineEdit* e : {static_cast<QLineEdit*>(pjje_), static_cast<QLineEdit*>(ysje_), static_cast<QLineEdit*>(sqje_), tax_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #f3f3f3; }"));
    }
    for (AmountEdit* a : {pjje_, ysfy_, yhje_, ysje_, ssje_, sqje_, cbj_, kdj_}) a->setValue(Money());
    tax_->setText(kv::ui::yuan4(Money()));
    auto* countLabel = new QLabel(QStringLiteral("配件数量："), box);
    countLabel->setBuddy(count_);
    g->addWidget(countLabel, 0, 0);
    g->addWidget(count_, 0, 1);
    place(g, 0, 1, QStringLiteral("配件金额"), pjje_);
    place(g, 0, 2, QStringLiteral("运输费用"), ysfy_);
    place(g, 0, 3, QStringLiteral("优惠金额"), yhje_);
    place(g, 0, 4, QStringLiteral("税    额"), tax_);
    place(g, 1, 1, QStringLiteral("应收金额"), ysje_);
    place(g, 1, 2, QStringLiteral("实收金额"), ssje_);
    place(g, 1, 3, QStringLiteral("尚欠金额"), sqje_);
    for (int c : {3, 5, 7, 9}) g->setColumnStretch(c, 1);
    totalsLayout()->addWidget(box);

    // A changed freight or discount pulls the received amount along when the method is a paying
    // one. An edit of the received box itself uses Keep, otherwise the recalculation would
    // overwrite what is being typed.
    kv::ui::onAmountEdited(ysfy_, [this] { recompute(Follow::IfPaying); });
    kv::ui::onAmountEdited(yhje_, [this] { recompute(Follow::IfPaying); });
    kv::ui::onAmountEdited(ssje_, [this] { recompute(Follow::Keep); });
    for (AmountEdit* a : {ysfy_, yhje_, ssje_}) {
        // Reformatting waits until editing ends, so the text does not shift under the cursor while
        // an amount is typed.
        connect(a, &QLineEdit::editingFinished, a, [a] { a->reformat(); });
        connect(a, &QLineEdit::textChanged, this, [this] { setDirty(true); });
    }

    // Enter and the arrows run through the header and the amounts; Enter in 摘要 settles.
    chain_ = {wldw_, lxr_, lxdh_, khdh_, fkfs_, fplx_, fph_, ysfy_, yhje_, ssje_, ywy_, date_, yhyy_, zy_};
    nav_ = new kv::ui::FieldNavigator(this);
    nav_->setOrder(chain_);
    // Installed after the navigator, so this window sees these keys first.
    for (QWidget* w : chain_) w->installEventFilter(this);
}

// --- the bill window's hooks ---

std::unique_ptr<kv::ListQuery> TForm_xsgl_xsd::linesQuery() { return rules_.linesQuery(number()); }

int TForm_xsgl_xsd::openLineCount() { return rules_.lineCount(number()); }

QString TForm_xsgl_xsd::reserveNumber() { return rules_.newNumber(number()); }

void TForm_xsgl_xsd::abandonBill() { rules_.abandon(number()); }

void TForm_xsgl_xsd::discardBill() {}  // the lines stay as entered: each was saved with its entry

bool TForm_xsgl_xsd::saveOnClose() { return save(); }

QString TForm_xsgl_xsd::closeQuestion() const {
    return QStringLiteral("要在关闭之前保存对【") + windowTitle() + QStringLiteral("】的修改吗？");
}

QString TForm_xsgl_xsd::logText(const QString& action) const { return kv::sales::logText(number(), action); }

// A name outside the table, such as SB_9 or K_new, returns an empty string. A command in the table
// whose right comes back empty for this kind returns "qx-none" instead, so the two cases stay
// distinct.
QString TForm_xsgl_xsd::rightOf(const QString& name) const {
    static const QHash<QString, SalesCommand> commands{
        {QStringLiteral("SB_1"), SalesCommand::Query},         {QStringLiteral("SB_01"), SalesCommand::Urgent},
        {QStringLiteral("SB_2"), SalesCommand::Edit},          {QStringLiteral("SB_3"), SalesCommand::Delete},
        {QStringLiteral("SB_4"), SalesCommand::Save},          {QStringLiteral("SB_5"), SalesCommand::Void},
        {QStringLiteral("SB_6"), SalesCommand::Open},          {QStringLiteral("SB_7"), SalesCommand::Settle},
        {QStringLiteral("B_2"), SalesCommand::SalesHistory},   {QStringLiteral("B_3"), SalesCommand::StockInHistory},
        {QStringLiteral("B_4"), SalesCommand::Ledger},         {QStringLiteral("B_5"), SalesCommand::CustomerFile},
    };
    // The direct-sale stock-in makes a posted stock-in bill: it needs the stock-in bill's right to post.
    if (name == QStringLiteral("K_rk")) return kv::stockin::rightFor(kv::stockin::BillCommand::Post, kv::stockin::BillKind::StockIn);
    const auto it = commands.constFind(name);
    if (it == commands.cend()) return {};
    const QString right = rightFor(*it, kind());
    // A number of another kind grants nothing that needs a right.
    return right.isEmpty() ? QStringLiteral("qx-none") : right;
}

// A sale needs no branch for its texts, because the constructor and buildHeader() already set
// them. Kinds other than quotation and transfer therefore keep the sale wording.
void TForm_xsgl_xsd::applyKind() {
    const SalesKind k = kind();
    if (k == SalesKind::Quotation) {
        setWindowTitle(QStringLiteral("报价单"));
        findChild<QLabel*>(QStringLiteral("Label1"))->setText(QStringLiteral("报价单号："));
        label2_->setText(QStringLiteral("报价日期："));
    } else if (k == SalesKind::Transfer) {
        setWindowTitle(QStringLiteral("调拨单"));
        findChild<QLabel*>(QStringLiteral("Label1"))->setText(QStringLiteral("调拨单号："));
        label2_->setText(QStringLiteral("调拨日期："));
    }
    findChild<QLabel*>(QStringLiteral("Image1"))->setVisible(k == SalesKind::Sale);
    findChild<QLabel*>(QStringLiteral("Image2"))->setVisible(k == SalesKind::Quotation);
    findChild<QLabel*>(QStringLiteral("Image3"))->setVisible(k == SalesKind::Transfer);
}

// Adding items to an empty combo box selects the first one, so the boxes are cleared after the
// lists are filled. Without that a new bill would start with a payment method, invoice type and
// salesman nobody chose.
void TForm_xsgl_xsd::firstShow() {
    applyKind();
    sfcx_->setText(QStringLiteral("0"));
    date_->setDate(ctx_.session.clock().today());
    fkfs_->addItems(rules_.paymentMethods());
    fplx_->addItems(rules_.invoiceTypes());
    ywy_->addItems(rules_.salesmen());
    for (QComboBox* c : {fkfs_, fplx_, ywy_}) clearCombo(c);
}

// Everything after the base call runs on the first show only. A later show, for instance after
// minimising, must not reset the dirty flag of a bill that is being edited.
void TForm_xsgl_xsd::showEvent(QShowEvent* e) {
    BillWindow::showEvent(e);
    if (opened_) return;
    opened_ = true;
    setDirty(false);  // nothing to save yet
    stock_->view()->setFocus();
}

void TForm_xsgl_xsd::focusEntry() {
    if (!isVisible()) return;
    stock_->view()->setFocus();
}

// The order of the tests matters. A voided bill closes at once, before its missing lines could
// make it look like an empty bill whose number is to be given back. If the lines cannot be counted
// the window stays open, since an empty bill cannot then be told from a filled one. Only a bill
// with lines and unsaved changes leads to the question, where any answer but yes or no keeps the
// window open.
void TForm_xsgl_xsd::closeEvent(QCloseEvent* e) {
    if (voided_) {
        e->accept();
        return;
    }
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); })) {
        e->ignore();
        return;
    }
    if (lines == 0) {
        // A bill without lines gives its number back (a placeholder, or a bill emptied of lines).
        if (attempt([this] { abandonBill(); })) e->accept();
        else e->ignore();
        return;
    }
    if (!isDirty()) {
        e->accept();
        return;
    }
    switch (kv::ui::askYesNoCancel(this, kv::ui::kCaption, closeQuestion(), QMessageBox::Warning)) {
        case QMessageBox::Yes:
            if (save()) e->accept();
            else e->ignore();
            return;
        case QMessageBox::No:
            e->accept();
            return;
        default:
            e->ignore();
            return;
    }
}

// --- state ---

bool TForm_xsgl_xsd::isDirty() const { return command(QStringLiteral("SB_4"))->isEnabled(); }

// There is no separate dirty field: the enabled state of the save command is the flag, and
// isDirty() reads it back.
void TForm_xsgl_xsd::setDirty(bool dirty) { setCommandEnabled(QStringLiteral("SB_4"), dirty); }

bool TForm_xsgl_xsd::hasCustomer() const { return !wldw_->text().trimmed().isEmpty(); }

// Collects what the boxes show now, saved or not. Names, codes and list texts are trimmed, while
// yhyy and zy keep their spaces. Saving, settling, deleting a line and the check before a line
// change all use this one reading.
SalesHeader TForm_xsgl_xsd::header() const {
    SalesHeader h;
    h.vm_rq = date_->storedText();  // a reopened bill's stored date stays as it is unless one is picked
    h.wldw = wldw_->text().trimmed();
    h.wldw_ty = wldwTy_->text().trimmed();
    h.lxr = lxr_->text().trimmed();
    h.lxr_ty = lxrTy_->text().trimmed();
    h.lxdh = lxdh_->text().trimmed();
    h.khdh = khdh_->text().trimmed();
    h.vm_ywy = ywy_->currentText().trimmed();
    h.fkfs = fkfs_->currentText().trimmed();
    h.fplx = fplx_->currentText().trimmed();
    h.fph = fph_->text().trimmed();
    h.yhyy = yhyy_->text();
    h.zy = zy_->text();
    h.freight = ysfy_->value();
    h.discount = yhje_->value();
    h.received = ssje_->value();
    return h;
}

// The tax comes from taxAmount_, the value recompute() rounded, because its box holds only
// formatted text; the other figures are read from their amount boxes.
SalesAmounts TForm_xsgl_xsd::amounts() const {
    SalesAmounts a;
    a.parts = pjje_->value();
    a.freight = ysfy_->value();
    a.discount = yhje_->value();
    a.receivable = ysje_->value();
    a.received = ssje_->value();
    a.owed = sqje_->value();
    a.cost = cbj_->value();
    a.billed = kdj_->value();
    a.tax = taxAmount_;
    return a;
}

// --- amounts ---

void TForm_xsgl_xsd::recompute(Follow follow) {
    // Parts 1000, freight 50 and discount 30 give a receivable of 1020. With 500 received and a
    // return offset of 100, the amount owed is 1020 - 500 - 100 = 420.
    const Money receivable = pjje_->value() + ysfy_->value() - yhje_->value();
    const QString method = fkfs_->currentText().trimmed();
    // An empty method and the on-account method both count as not paying, so Follow::IfPaying
    // leaves the received box alone for them.
    const bool paying = !method.isEmpty() && method != kOnAccount;
    // What the received box takes over (nothing while it is typed into).
    std::optional<Money> follows;
    // The settled amount comes before any Follow mode: once money is booked, neither a new method
    // nor a changed freight may alter what was received, and only the owed amount moves. With
    // Keep, or IfPaying without a paying method, follows stays empty and the box's own value
    // counts.
    if (settledReceived_) {
        follows = *settledReceived_;  // a settled bill keeps what it received
    } else if (follow == Follow::Always) {
        follows = receivedFor(method, receivable);
    } else if (follow == Follow::IfPaying && paying) {
        follows = receivable;
    }
    const Money received = follows.value_or(ssje_->value());
    const Money owed = receivable - received - returnOffset_;
    const Money tax = kv::taxOf(receivable, rateAmount_).rounded(2);
    // A figure out of range is refused before any box changes.
    kv::limits::requireEntered({{QStringLiteral("应收金额"), ysje_->objectName(), receivable},
                                {QStringLiteral("实收金额"), ssje_->objectName(), received},
                                {QStringLiteral("尚欠金额"), sqje_->objectName(), owed},
                                {QStringLiteral("税额"), tax_->objectName(), tax}});
    ysje_->setValue(receivable);
    // Written only when something takes the box over, so an amount the user is typing is not
    // reformatted under the cursor.
    if (follows) ssje_->setValue(received);
    sqje_->setValue(owed);
    taxAmount_ = tax;
    tax_->setText(kv::ui::yuan4(tax));
    // Each successful recalculation marks the bill dirty, even when no figure changed. A caller
    // that merely loads a bill has to clear the flag afterwards.
    setDirty(true);
}

std::optional<kv::limits::TypedAmounts> TForm_xsgl_xsd::typedAmounts() const {
    return kv::limits::TypedAmounts{ysfy_->value(), yhje_->value(), ssje_->value()};
}

// If the rate lookup fails, the former rate stays and the amounts are worked out again with it.
// Keep is used because the invoice type affects the tax, not what the customer paid.
void TForm_xsgl_xsd::invoiceTypeChanged() {
    attempt([this] {
        rateAmount_ = rules_.invoiceRate(fplx_->currentText());
        rate_->setText(rateAmount_.text());
    });
    recompute(Follow::Keep);
}

// Does not catch errors itself; recomputeFromLines() wraps it in attempt(). The cost of goods
// already returned is taken off, so a line cost of 800 with 200 returned shows 600. Always lets
// the received amount follow the new line total according to the payment method.
void TForm_xsgl_xsd::calcTotals() {
    const LineTotals t = rules_.lineTotals(number());
    count_->setText(t.quantity.text());
    if (t.count == 0) return;  // without lines the money fields stay as they are
    pjje_->setValue(t.parts);
    cbj_->setValue(t.cost - returnedCost_);
    kdj_->setValue(t.billed);
    recompute(Follow::Always);
}

// Sums the lines again just before the settle question, like calcTotals(), but with Keep, so a
// received amount the user typed by hand survives. False means a lookup or the range check failed,
// and settle() then stops before asking.
bool TForm_xsgl_xsd::figuresAddUp() {
    return attempt([this] {
        const LineTotals t = rules_.lineTotals(number(), QStringLiteral("结款"));
        if (t.count > 0) {
            pjje_->setValue(t.parts);
            cbj_->setValue(t.cost - returnedCost_);
            kdj_->setValue(t.billed);
        }
        recompute(Follow::Keep);
    });
}

void TForm_xsgl_xsd::reloadBillLines() { reloadLines(); }

// Keeps the current row while there are lines; with none left there is no position to keep and the
// grid is loaded afresh.
void TForm_xsgl_xsd::refreshLinesKeepRow() {
    attempt([this] {
        if (openLineCount() > 0) lineGrid()->refreshKeepPosition();
        else reloadLines();
    });
}

void TForm_xsgl_xsd::recomputeFromLines() {
    attempt([this] { calcTotals(); });
}

// --- the stock grid ---

void TForm_xsgl_xsd::takeStockSearch(const StockSearch& search) {
    // The stored search also marks that one was made: opening a line, reference prices and direct
    // stock-in do nothing while search_ is empty. Keeping it lets the hidden button run the same
    // search again.
    search_ = search;
    runStockSearch();
}

void TForm_xsgl_xsd::runStockSearch() {
    if (!search_) return;
    attempt([this] {
        auto q = stockQuery(ctx_.session.conn());
        // The SQL text must be read before the next line moves the query into the grid, because q
        // is null after that.
        sqlCx_->setText(q->sql());
        stock_->setQuery(std::move(q));
        stock_->run(stockFilter(*search_));
    });
    applyPriceColumns();
    // With rows found the focus goes to the grid, so Enter can open a line directly. With none,
    // the hints are cleared because they would describe a row that is no longer there, and sfcx
    // "0" keeps openHistory() from using a part.
    if (stock_->rowCount() > 0) {
        sfcx_->setText(QStringLiteral("1"));
        stock_->view()->setFocus();
    } else {
        costHint_->clear();
        lastPrice_->clear();
        sfcx_->setText(QStringLiteral("0"));
    }
}

void TForm_xsgl_xsd::refreshStock() {
    if (!search_ || stock_->rowCount() == 0) return;
    attempt([this] { stock_->refreshKeepPosition(); });
    applyPriceColumns();
}

// Column 0 of the view does not come from the query, so query column i is view column i + 1: a
// price field at index 4 is hidden as view column 5. It is called again after each new query, and
// nothing happens before the grid has one.
void TForm_xsgl_xsd::applyPriceColumns() {
    kv::ListQuery* q = stock_->query();
    if (!q) return;
    const bool shown = openClose_->text() == QStringLiteral("1");
    for (int i = 0; i < q->columns().size(); ++i)
        for (const char* f : kPriceColumns)
            if (q->columns()[i].field == QLatin1String(f)) stock_->view()->setColumnHidden(i + 1, !shown);
}

// Runs on a row change and also when editing of the customer name ends, because the last price
// depends on both the customer and the part. Without a current row both hints are emptied.
void TForm_xsgl_xsd::stockRowChanged() {
    if (stock_->currentRow() < 0) {
        costHint_->clear();
        lastPrice_->clear();
        return;
    }
    attempt([this] {
        costHint_->setText(rules_.costHint(stock_->currentText(QStringLiteral("ckjj"))));
        const QString last = rules_.lastPrice(wldw_->text(), stock_->currentId());
        lastPrice_->setText(last.isEmpty() ? QString() : QStringLiteral("上次售价：") + last);
    });
}

// The bill must accept a line change before anything opens. lineForStock() gives 0 when this stock
// row is not on the bill yet; otherwise the user chooses between changing the existing line and
// adding another from the same stock row. Cancel opens nothing.
void TForm_xsgl_xsd::enterLineFromStock() {
    if (!search_ || stock_->rowCount() == 0 || stock_->currentRow() < 0) return;
    if (!lineChangeTaken()) return;
    const qint64 stockId = stock_->currentId();
    qint64 existing = 0;
    if (!attempt([&] { existing = rules_.lineForStock(number(), stockId); })) return;
    if (existing == 0) {
        openLineDialog(false, stockId);
        return;
    }
    switch (kv::ui::askYesNoCancel(this, kv::ui::kCaption, QStringLiteral("此零件已开单，是修改还是新增开单？\n\n是－修改   否－新增   取消－不开单 "),
                                   QMessageBox::Warning)) {
        case QMessageBox::Yes: openLineDialog(true, existing); break;
        case QMessageBox::No: openLineDialog(false, stockId); break;
        default: break;
    }
}

// The id has two meanings: for editing it is the bill line's id, for a new line it is the stock
// row's id. A caller that mixes them up would open the wrong record.
void TForm_xsgl_xsd::openLineDialog(bool editing, qint64 id) {
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("id"), QString::number(id)},
                  {QStringLiteral("vm_dh"), number()},
                  {QStringLiteral("wldw"), wldw_->text().trimmed()}};
    kv::ui::openModalScreen(ctx_, this, editing ? QStringLiteral("TForm_xsgl_kd_xg") : QStringLiteral("TForm_xsgl_kd"), args,
                            editing ? QStringLiteral("销售开单[修改]") : QStringLiteral("销售开单"));
}

void TForm_xsgl_xsd::afterLineEntered() {
    refreshStock();
    reloadLines();
    save();
}

// The totals are recomputed before save(), because save() reads the amounts from the boxes and
// would otherwise store those from before the change. The stock grid is refreshed only if a search
// filled it, and both grids try to keep their position.
void TForm_xsgl_xsd::afterLineChanged() {
    if (search_) refreshStock();
    refreshLinesKeepRow();
    recomputeFromLines();
    save();
}

// --- lines ---

bool TForm_xsgl_xsd::lineChangeTaken() {
    // The typed date is tested first, and only then are the rules asked whether this header is
    // acceptable. A refusal is thrown so that attempt() reports it like any other error and
    // returns false.
    return kv::ui::typedDatesTaken({date_}) && attempt([&] {
               if (const kv::Status s = rules_.windowTaken(number(), header()); !s) throw s.error();
           });
}

// An id of 0 means that no line is current. The lines are counted first, so on an empty bill the
// command quietly does nothing.
void TForm_xsgl_xsd::editLine() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    const qint64 id = lineGrid()->currentId();
    if (id != 0 && lineChangeTaken()) openLineDialog(true, id);
}

// The checks come before the question, so the user is not asked about a deletion that would be
// refused anyway. No is the default button, and a stray Enter therefore keeps the line. After the
// deletion the lines and the stock grid are both read again.
void TForm_xsgl_xsd::deleteLine() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    const qint64 id = lineGrid()->currentId();
    if (id == 0 || !lineChangeTaken()) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("此零件已开单，您确定要删除吗？"), QMessageBox::Warning, QMessageBox::No)) return;
    if (!attempt([&] { rules_.deleteLine(number(), id, header()); })) return;
    reloadLines();
    refreshStock();
}

// --- save, settle, print ---

bool TForm_xsgl_xsd::save() {
    // Moving the focus away ends editing in the current box, so its editingFinished handlers, such
    // as the reformatting of an amount, run before header() reads the values.
    stock_->view()->setFocus();
    if (!kv::ui::typedDatesTaken({date_})) return false;
    std::optional<SaveResult> r;
    if (!attempt([&] { r = rules_.save(number(), header()); })) return false;
    // True here means that nothing stands in the way, not that something was written; closeEvent()
    // and newBillAsked() rely on that to go on. The dirty flag is left as it was.
    if (!r) return true;  // no lines: nothing to save
    saveBs_->setText(QStringLiteral("1"));
    billedExTax_ = r->billedExTax;
    billedTax_ = r->billedTax;
    setDirty(false);
    return true;
}

// Passes a row of gates, each of which can end it: lines present, not yet settled, a date, a
// payment method, correct figures and the user's answer. Only then are the money and the bill
// posted. After a success the bill is printed if asked for, and the window moves on to a new bill.
void TForm_xsgl_xsd::settle() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    const QString n = number();
    // A reopened settled bill is known from settledReceived_; otherwise the stored state is asked.
    // If that cannot be read, settling stops, because a second posting could not be ruled out.
    bool settled = settledReceived_.has_value();
    if (!settled && !attempt([&] { settled = rules_.state(n).settled; })) return;
    if (settled) {
        // Settled once: another settle would book the money twice.
        if (kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("单据【%1】已经结款，不能重复结款。\n\n要保存修改并重新打印此单据吗？").arg(n),
                             QMessageBox::Warning) &&
            save())
            printNumber(n);
        return;
    }
    if (!kv::ui::dateTaken(date_, QStringLiteral("销售日期"), QStringLiteral("【销售日期】不能为空！"))) return;
    // A bill without a payment method is refused before anything is asked.
    if (const kv::Status s = SalesBillRules::checkSettle(header()); !s) {
        kv::ui::info(this, kv::ui::kCaption, s.message());
        if (QWidget* w = findChild<QWidget*>(s.field())) w->setFocus();
        return;
    }
    // The question shows the figures the settling will write, or none at all.
    if (!figuresAddUp()) return;
    const SalesAmounts a = amounts();
    const QString question =
        QStringLiteral("本次收银情况如下：应收金额：￥") + kv::fmt::px(a.receivable) + QStringLiteral("   \n") +
        QStringLiteral("                  实收金额：￥") + kv::fmt::px(a.received) + QStringLiteral("\n") +
        QStringLiteral("                  尚欠金额：￥") + kv::fmt::px(a.owed) + QStringLiteral("\n\n") +
        QStringLiteral("付款方式：") + fkfs_->currentText() + QStringLiteral("  发票类型：") + fplx_->currentText() +
        QStringLiteral("\n\n您确定要结款吗？\n\n是－结款并打印  否－结款不打印  取消－继续开单");
    const auto answer = kv::ui::askYesNoCancel(this, kv::ui::kSettleCaption, question, QMessageBox::Warning);
    // Cancel and closing the box both leave the bill open for further entry.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;

    // While the posting runs the settle command is off. Its key does nothing then, and the Enter
    // and Right handling in the summary box tests the same flag, so a second settle cannot start
    // meanwhile. It is switched on again whether or not the posting succeeded.
    setCommandEnabled(QStringLiteral("SB_7"), false);
    std::optional<SettleResult> r;
    const bool ok = attempt([&] { r = rules_.settle(n, header()); });
    setCommandEnabled(QStringLiteral("SB_7"), true);
    if (!ok || !r) return;
    // The outcome and the number are stored before startNewBill() replaces the bill in the window.
    settle_ = *r;
    lastSettled_ = n;
    billedExTax_ = r->saved.billedExTax;
    billedTax_ = r->saved.billedTax;
    setDirty(false);
    if (answer == QMessageBox::Yes) printNumber(n);
    startNewBill();
    attempt([&] { log(answer == QMessageBox::Yes ? QStringLiteral("结款并打印") : QStringLiteral("结款未打印")); });
    activateWindow();
    stock_->view()->setFocus();
}

// Saving comes first because printNumber() reads the bill from the database and not from the
// boxes; a refused save prints nothing.
void TForm_xsgl_xsd::printBill() {
    if (!save()) return;
    printNumber(number());
}

// Takes the number as an argument and does not look at the window's own bill. The back-feed
// setting sends text directly to the printer; otherwise a preview opens, its title built from the
// kind the number itself tells.
void TForm_xsgl_xsd::printNumber(const QString& n) {
    const kv::SettingsCache& settings = ctx_.session.settings();
    if (kv::report::usesBackFeedText(settings.cstwo)) {
        try {
            kv::report::printSalesText(readSalesBillPrint(ctx_.session.conn(), n), settings);
        } catch (const kv::Error& e) {
            // The printer's trouble ends the print, not the settle.
            kv::ui::info(this, kv::ui::kCaption, e.message());
        }
        return;
    }
    attempt([&] {
        const kv::report::Document doc = kv::report::salesBillDocument(ctx_.session.conn(), settings, n);
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, kindName(kindOf(n)) + n);
    });
    activateWindow();
}

// Prints the bill as stored, so changes in the boxes that are not yet saved do not appear. The
// flag chooses between the VAT form and the plain one.
void TForm_xsgl_xsd::textPrint(bool vat) {
    try {
        const SalesPrintData data = readSalesBillPrint(ctx_.session.conn(), number());
        const kv::SettingsCache& settings = ctx_.session.settings();
        const QByteArray bytes = vat ? kv::report::salesTextVat(data, settings) : kv::report::salesTextPlain(data, settings);
        kv::report::sendTextPrint(bytes, kv::report::TextPrintTarget::fromSettings(settings.cstwo));
    } catch (const kv::Error& e) {
        kv::ui::info(this, kv::ui::kCaption, e.message());
    }
}

// --- void, new bill, open / cancel ---

void TForm_xsgl_xsd::voidBill() {
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您试图作废此单据，确认此项操作吗？"), QMessageBox::Question, QMessageBox::No)) return;
    voidNow();
}

// The flag has to be set before close(), since close() calls closeEvent() directly and that tests
// voided_ first. When voiding fails, the window and its dirty state stay as they were.
bool TForm_xsgl_xsd::voidNow() {
    if (!attempt([this] { rules_.voidBill(number()); })) return false;
    setDirty(false);
    voided_ = true;  // header and lines are gone: closing deletes nothing more
    close();
    return true;
}

// The order counts: emptying the invoice type fires invoiceTypeChanged(), which recomputes the
// amounts, so the settled amount and the return figures go first, and the amount boxes and the
// rate are zeroed after the combo boxes. The number, the stock grid and the stored search are
// untouched, and the dirty flag may end up set; callers take care of these.
void TForm_xsgl_xsd::clearBill(bool keepDate) {
    settledReceived_.reset();
    returnOffset_ = Money();
    returnedCost_ = Money();
    for (QLineEdit* e : {sqlCx_, saveBs_, wldw_, wldwTy_, lxr_, lxrTy_, lxdh_, khdh_, yhyy_, zy_, fph_}) e->clear();
    for (QComboBox* c : {ywy_, fkfs_, fplx_}) clearCombo(c);
    for (AmountEdit* a : {pjje_, ysfy_, yhje_, ysje_, ssje_, sqje_, cbj_, kdj_}) a->setValue(Money());
    ssje_->setReadOnly(false);
    rateAmount_ = taxAmount_ = Money();
    rate_->setText(QStringLiteral("0"));
    tax_->setText(kv::ui::yuan4(Money()));
    costHint_->clear();
    lastPrice_->clear();
    count_->setText(QStringLiteral("0"));
    billedExTax_ = billedTax_ = Money();
    // Only startNewBill() goes back to today; cancelling or opening a bill keeps the date until
    // something else sets it.
    if (!keepDate) date_->setDate(ctx_.session.clock().today());
    command(QStringLiteral("SB_6"))->setText(QStringLiteral("打开"));
    command(QStringLiteral("SB_6"))->setToolTip(QStringLiteral("打开：Ctrl+O"));
    setMode(Mode::Normal);
}

// Dropping the search makes the commands that need a stock row do nothing until the next search.
// The dirty flag is cleared at the very end, because emptying the boxes has set it on the way.
void TForm_xsgl_xsd::startNewBill() {
    search_.reset();
    clearBill(false);
    newNumber();
    // Both grids empty.
    attempt([this] {
        kv::Filter none;
        none.nothing();
        stock_->setQuery(stockQuery(ctx_.session.conn()));
        stock_->run(none);
    });
    applyPriceColumns();
    sfcx_->setText(QStringLiteral("0"));
    reloadLines();
    setDirty(false);
}

// A bill without lines is already as good as new, so nothing is asked. After a yes the current
// bill must save, otherwise it stays in the window.
void TForm_xsgl_xsd::newBillAsked() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您确定要新建【销售单】吗？"), QMessageBox::Warning)) return;
    if (!save()) return;
    startNewBill();
}

// One command with two roles, told apart by mode(): on a reopened bill it cancels, otherwise it
// opens the search for an old bill. Cancelling keeps the stock grid and its search, unlike
// startNewBill().
void TForm_xsgl_xsd::openOrCancel() {
    if (mode() == Mode::Reopened) {
        // 取消: the reopened bill stays as it was saved; a new bill of this kind starts, date kept.
        clearBill(true);
        newNumber();
        reloadLines();
        setDirty(false);
        return;
    }
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("vm_dh_new"), number());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_xsgl_cxjd"), args, QStringLiteral("查找旧单"));
}

// Returns false, with the present bill unchanged, when another visible window already shows the
// chosen bill or when reading it fails. Two windows on one bill could each save over the other's
// header. On success the boxes are cleared, filled from the stored header and saved.
bool TForm_xsgl_xsd::reopenBill(const QString& chosen) {
    const QString c = chosen.trimmed();
    // One bill, one window.
    for (QWidget* w : ctx_.windows.documents())
        if (auto* other = qobject_cast<TForm_xsgl_xsd*>(w); other && other != this && other->isVisible() && other->number() == c) {
            kv::ui::info(this, kv::ui::kCaption, QStringLiteral("单据【%1】已在另一个窗口中打开！").arg(c));
            return false;
        }
    ReopenedBill b;
    // Reading comes before clearBill(), so a bill that cannot be opened does not cost the user
    // what the window shows now.
    if (!attempt([&] { b = rules_.reopen(c, number()); })) return false;
    clearBill(true);
    setNumber(b.number);
    const SalesHeader& h = b.header;
    wldw_->setText(h.wldw);
    wldwTy_->setText(h.wldw_ty);
    lxr_->setText(h.lxr);
    lxrTy_->setText(h.lxr_ty);
    lxdh_->setText(h.lxdh);
    khdh_->setText(h.khdh);
    ywy_->setEditText(h.vm_ywy);
    // The bill's own date as it is stored: one that is no "yyyy-MM-dd" date shows as it stands
    // and is kept (never today) until the user picks one; settling asks for one.
    date_->setStored(h.vm_rq);
    fph_->setText(h.fph);
    yhyy_->setText(h.yhyy);
    zy_->setText(h.zy);
    ysfy_->setValue(h.freight);
    yhje_->setValue(h.discount);
    // The bill's own payment method first in the list and chosen; none chosen when it has none.
    if (!h.fkfs.isEmpty()) {
        // Removing the method before inserting it at the top avoids a second copy in the list. A
        // method the list does not know is added by the same step.
        const int at = fkfs_->findText(h.fkfs);
        if (at >= 0) fkfs_->removeItem(at);
        fkfs_->insertItem(0, h.fkfs);
        fkfs_->setCurrentIndex(0);
    }
    fplx_->setEditText(h.fplx);
    // Setting the invoice type above has already fired invoiceTypeChanged(), which looks up a rate
    // for it. The bill's own rate is stored after that, so it has the last word.
    rateAmount_ = b.rate;
    rate_->setText(b.rate.text());
    if (b.state.settled) {
        // From here recompute() takes the received amount from this value, and the box is locked
        // to match. For a receivable of 1000 with 600 received and a return offset of 100, it
        // shows 300 owed.
        settledReceived_ = b.state.received;
        ssje_->setReadOnly(true);
    }
    returnOffset_ = b.state.returnOffset;
    returnedCost_ = b.state.returnedCost;
    setMode(Mode::Reopened);
    command(QStringLiteral("SB_6"))->setText(QStringLiteral("取消"));
    command(QStringLiteral("SB_6"))->setToolTip(QStringLiteral("取消：Ctrl+O"));
    reloadLines();
    // Runs after the amounts, rate, settled state and offsets are in place, since it uses all of
    // them. The save that follows also clears the dirty flag raised by filling the boxes.
    recompute(Follow::IfPaying);
    save();
    return true;
}

// --- screens opened from the bill ---

void TForm_xsgl_xsd::partSearch() {
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_xsgl_search"), {}, QStringLiteral("零件查询"));
    attempt([this] { log(QStringLiteral("查询")); });
}

// An urgent part becomes a bill line as well, so the bill has to accept a change before the screen
// opens.
void TForm_xsgl_xsd::urgentPart() {
    if (!lineChangeTaken()) return;
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("vm_dh"), number());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_xsgl_jj"), args, QStringLiteral("急件"));
}

// Needs a customer, a found stock row or both, and passes on whichever is there: with a customer
// typed but no search made, only wldw1 goes along and the part is left out. The flag argument is
// the name of a screen parameter that is set to "1", not a value.
void TForm_xsgl_xsd::openHistory(const QString& screen, const QString& bs, const QString& flag, const QString& caption) {
    const bool customer = hasCustomer();
    const bool found = sfcx_->text() == QStringLiteral("1") && stock_->currentRow() >= 0;
    if (!customer && !found) return;
    kv::ui::ScreenArgs args;
    args.page = 1;
    args.texts = {{QStringLiteral("vm_dh_bs"), bs}, {flag, QStringLiteral("1")}};
    if (customer) args.texts.insert(QStringLiteral("wldw1"), wldw_->text().trimmed());
    if (found) {
        args.texts.insert(QStringLiteral("ljdh"), stock_->currentText(QStringLiteral("ljdh")));
        args.texts.insert(QStringLiteral("ljmc"), stock_->currentText(QStringLiteral("ljmc")));
    }
    kv::ui::openModalScreen(ctx_, this, screen, args, caption);
}

void TForm_xsgl_xsd::salesHistory() {
    attempt([this] { log(QStringLiteral("销售历史")); });
    openHistory(QStringLiteral("TForm_xsgl_lscx"), QStringLiteral("XS"), QStringLiteral("His_xs"), QStringLiteral("销售历史"));
}

void TForm_xsgl_xsd::stockInHistory() {
    attempt([this] { log(QStringLiteral("进货历史")); });
    openHistory(QStringLiteral("TForm_rkgl_lscx"), QStringLiteral("RK"), QStringLiteral("His_jh"), QStringLiteral("进货历史"));
}

// The callback ticks the R_jq button on the opened screen if it has one. The log entry is written
// only when the screen did open.
void TForm_xsgl_xsd::ledger() {
    if (!hasCustomer()) return;
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("wldw"), wldw_->text().trimmed());
    const bool opened = kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_cwgl_wlz"), args, QStringLiteral("往来帐"),
                                                [](QWidget* w) {
                                                    if (auto* r = w->findChild<QRadioButton*>(QStringLiteral("R_jq"))) r->setChecked(true);
                                                });
    if (opened) attempt([this] { log(QStringLiteral("往来帐")); });
}

void TForm_xsgl_xsd::customerFile() {
    if (!hasCustomer()) return;
    attempt([this] { log(QStringLiteral("客户档案")); });
    kv::ui::editBillPartner(ctx_, this, kv::PartnerKind::Customer, wldw_->text().trimmed());
}

void TForm_xsgl_xsd::referencePrices() {
    if (!search_ || stock_->rowCount() == 0 || stock_->currentRow() < 0) return;
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("ljmc"), stock_->currentText(QStringLiteral("ljmc")));
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_xsgl_ljckje"), args, QStringLiteral("参考价格"));
}

void TForm_xsgl_xsd::directStockIn() {
    if (!command(QStringLiteral("K_rk"))->isEnabled()) return;  // the hidden button is gated like the key
    if (!search_ || stock_->rowCount() == 0 || stock_->currentRow() < 0) return;
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("id"), QString::number(stock_->currentId())}, {QStringLiteral("sl"), QStringLiteral("1")}};
    for (const char* f : {"ljdh", "ljmc", "ckjj", "lsjg", "pfjg", "tbjg"})
        args.texts.insert(QString::fromLatin1(f), stock_->currentText(QString::fromLatin1(f)));
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_xsgl_rk"), args, QStringLiteral("直销入库"));
}

void TForm_xsgl_xsd::openCustomerLookup(const QString& screen) {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), QStringLiteral("xsd"));
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("客户查询"));
}

void TForm_xsgl_xsd::checkStoppedTrading() {
    // The warning box can shift the focus and so bring another FocusOut from the customer box. The
    // flag stops that event from raising the warning a second time. A failed lookup gives no
    // warning.
    if (checkingCustomer_ || !hasCustomer()) return;
    bool stopped = false;
    if (!attempt([&] { stopped = rules_.tradingStopped(wldw_->text()); }) || !stopped) return;
    checkingCustomer_ = true;
    kv::ui::warn(this, kv::ui::kCaption, QStringLiteral("您与此客户已停止往来，请慎重操作！"));
    checkingCustomer_ = false;
}

// --- keys ---

bool TForm_xsgl_xsd::enterInHeader(QWidget* w) {
    // Text that is not in the list is tried as a code and replaced by the name found for it; if
    // none is found, the text stays as typed. The amounts are recomputed after that replacement,
    // so they use the full method or type. Only the summary box returns true and ends the key
    // here.
    if (w == ywy_) {
        const QString typed = ywy_->currentText().trimmed();
        if (!typed.isEmpty() && ywy_->findText(typed) < 0)
            attempt([&] {
                const QString name = rules_.salesmanByCode(typed);
                if (!name.isEmpty()) ywy_->setEditText(name);
            });
    } else if (w == fkfs_) {
        const QString typed = fkfs_->currentText().trimmed();
        if (!typed.isEmpty() && fkfs_->findText(typed) < 0)
            attempt([&] {
                const QString method = rules_.paymentByCode(typed);
                if (!method.isEmpty()) fkfs_->setEditText(method);
            });
        recompute(Follow::Always);
    } else if (w == fplx_) {
        const QString typed = fplx_->currentText().trimmed();
        if (!typed.isEmpty() && fplx_->findText(typed) < 0)
            attempt([&] {
                const QString type = rules_.invoiceTypeByCode(typed);
                if (!type.isEmpty()) fplx_->setEditText(type);
            });
        invoiceTypeChanged();
    } else if (w == zy_) {
        if (command(QStringLiteral("SB_7"))->isEnabled()) settle();
        return true;
    }
    return false;  // the navigator moves on
}

// Returning true consumes an event. Keys of the stock grid come first, then the customer look-ups,
// then Enter and Right in the header chain; whatever is left goes to the base class.
bool TForm_xsgl_xsd::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w == stock_->view()) {
        if (isPlainKey(event, Qt::Key_Space)) {
            openClose_->setText(openClose_->text() == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1"));
            applyPriceColumns();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            // The modifier limits this to the 0 of the number pad; the one in the top row passes
            // on. The key is consumed even while the search command is disabled.
            if (k->key() == Qt::Key_0 && (k->modifiers() & Qt::KeypadModifier)) {
                if (command(QStringLiteral("SB_1"))->isEnabled()) partSearch();
                return true;
            }
        }
    }
    // The event is not consumed, so the box still handles its own loss of focus after the check.
    if (w == wldw_ && event->type() == QEvent::FocusOut) checkStoppedTrading();
    if (w && (w == wldw_ || w == lxr_) && isPlainKey(event, Qt::Key_Down)) {
        openCustomerLookup(w == wldw_ ? QStringLiteral("TForm_xsgl_khcx") : QStringLiteral("TForm_xsgl_khcx_lxr"));
        return true;
    }
    if (w && chain_.contains(w) && isEnter(event)) {
        // While the drop-down list is open, Enter belongs to the list, where it picks the entry.
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->view() && c->view()->isVisible()) return false;
        if (enterInHeader(w)) return true;
    }
    // Right at the end of a field moves on; in 摘要 it settles. The date keeps its arrows.
    if (w && w != date_ && chain_.contains(w) && isPlainKey(event, Qt::Key_Right) && cursorAtEnd(w)) {
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->view() && c->view()->isVisible()) return false;
        if (w == zy_) {
            if (command(QStringLiteral("SB_7"))->isEnabled()) settle();
            return true;
        }
        // The order of chain_ decides the target: from lxr_ at position 1 the focus goes to lxdh_
        // at 2. The last box, zy_, was dealt with above. Plain text boxes get their content
        // selected, so typing replaces it.
        const int i = int(chain_.indexOf(w));
        if (i + 1 < chain_.size()) {
            chain_[i + 1]->setFocus();
            if (auto* e = qobject_cast<QLineEdit*>(chain_[i + 1])) e->selectAll();
        }
        return true;
    }
    return BillWindow::eventFilter(watched, event);
}

#include "sales/xsgl_thd.h"

#include "framework/fieldkeys.h"
#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"
#include "layouts/sales/salesreturnprints.h"
#include "masterdata/khgl_khda_lrxg.h"
#include "sales/salesbill.h"
#include "sales/salesreturnprint.h"
#include "framework/preview.h"
#include "shell/rights.h"
#include "shell/session.h"
#include "text/formats.h"
#include "textprint/backfeedtextprint.h"
#include "textprint/salesreturntextprint.h"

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
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

using kv::Money;
using kv::ui::AmountEdit;
using namespace kv::sales;

namespace {

const QString kCaption = QStringLiteral("销售退货");
const QString kPrinterTrouble = QStringLiteral("未安装打印机或打印机驱动程序错误？");

QLineEdit* edit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QComboBox* combo(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);  // a method or type not in the dictionary can be typed
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(100);
    return c;
}

void place(QGridLayout* g, int row, int col, const QString& caption, QWidget* box, QWidget* extra = nullptr, int span = 1) {
    auto* l = new QLabel(caption, box->parentWidget());
    l->setBuddy(box);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(l, row, col * 2);
    if (extra) {
        auto* h = new QHBoxLayout;
        h->setSpacing(1);
        h->addWidget(box, 1);
        h->addWidget(extra);
        g->addLayout(h, row, col * 2 + 1, 1, span * 2 - 1);
    } else {
        g->addWidget(box, row, col * 2 + 1, 1, span * 2 - 1);
    }
}

bool isPlainKey(QEvent* e, int key) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    return k->key() == key && !(k->modifiers() & ~Qt::KeypadModifier);
}

// The cursor stands at the end (start) of the text, or the field has no text cursor.
using kv::ui::cursorAtEnd;
using kv::ui::cursorAtStart;

}  // namespace

TForm_xsgl_thd::TForm_xsgl_thd(kv::ui::AppContext& ctx, QWidget* parent)
    : BillWindow(ctx, parent, QStringLiteral("TForm_xsgl_thd"), kCaption, QStringLiteral("thdh"), QStringLiteral("退货单号："),
                 QStringLiteral("DBGridEh_th"), QStringLiteral("退货配件")),
      rules_(ctx.session) {
    buildCommands();
    buildHeader();
    buildUpper();
    buildTotals();
    hintBar()->setText(QStringLiteral("上框→PageUp    下框→PageDown    首焦点→Home    末焦点→End"));
    connect(lineGrid(), &kv::ui::ListGrid::activated, this, [this] {
        if (command(QStringLiteral("SB_2"))->isEnabled()) editLine();
    });
    connect(lineGrid()->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm_xsgl_thd::titleClicked);
    setBillChosen(false);
    resize(1000, 720);
}

void TForm_xsgl_thd::buildCommands() {
    auto cmd = [this](const char* name, const char* text, QKeySequence key, auto run, bool toolbar = true) {
        return addCommand({QString::fromLatin1(name), QString::fromUtf8(text), key, {}}, run, toolbar);
    };
    cmd("SB_1", "查询", QKeySequence(Qt::Key_Insert), [this] { search(); });
    cmd("SB_7", "取消", QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { cancelReturn(); });
    cmd("SB_2", "修改", QKeySequence(Qt::Key_F2), [this] { editLine(); });
    cmd("SB_3", "删除", QKeySequence(Qt::Key_F3), [this] { deleteLine(); });
    cmd("SB_4", "结款", QKeySequence(Qt::Key_F1), [this] { settle(); });
    cmd("SB_5", "打印", QKeySequence(), [this] { printReturn(lastPosted_); });
    setCommandVisible(QStringLiteral("SB_5"), false);  // a return prints when it is settled
    cmd("SB_6", "退出", QKeySequence(), [this] { close(); });
    // 快速查询: buttons in their group (built with the totals), keys here.
    cmd("SpeedButton1", "退货历史(F5)", QKeySequence(Qt::Key_F5), [this] { history(); }, false);
    cmd("SpeedButton2", "往来帐目(F6)", QKeySequence(Qt::Key_F6), [this] { ledger(); }, false);
    cmd("SpeedButton3", "客户档案(F7)", QKeySequence(Qt::Key_F7), [this] { customerFile(); }, false);
    cmd("K_pgup", "上框", QKeySequence(Qt::Key_PageUp), [this] { upper_->view()->setFocus(); }, false);
    cmd("K_pgdn", "下框", QKeySequence(Qt::Key_PageDown), [this] { lineGrid()->view()->setFocus(); }, false);
    auto* home = new QShortcut(QKeySequence(Qt::Key_Home), this, [this] { wldw_->setFocus(); });
    auto* end = new QShortcut(QKeySequence(Qt::Key_End), this, [this] { bcfk_->setFocus(); });
    home->setContext(Qt::WindowShortcut);
    end->setContext(Qt::WindowShortcut);

    addHiddenButton(QStringLiteral("BitBtn_kd"), QStringLiteral("取出数据"), [this] { loadBill(); });
    addHiddenButton(QStringLiteral("BitBtn_sx"), QStringLiteral("刷新"), [this] { refreshUpper(); });
    addHiddenButton(QStringLiteral("BitBtn_th"), QStringLiteral("退货取出"), [this] { reloadLines(); });
    addHiddenButton(QStringLiteral("BitBtn_save"), QStringLiteral("保存"), [this] { postNow(); });
    addHiddenButton(QStringLiteral("BitBtn_new_kd"), QStringLiteral("退货开新单"), [this] { startNext(); });
    addHiddenButton(QStringLiteral("BitBtn_dytz"), QStringLiteral("打印退纸"), [this] { printText(lastPosted_, false); });
    addHiddenButton(QStringLiteral("BitBtn_dyzzs"), QStringLiteral("打印增值税"), [this] { printText(lastPosted_, true); });
    // The posting adds an unknown customer itself; the button stays for screens that press it.
    addHiddenButton(QStringLiteral("BitBtn_kh"), QStringLiteral("追加新客户"), [] {});
}

void TForm_xsgl_thd::buildHeader() {
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    wldw_ = edit(QStringLiteral("wldw"), box);
    lxr_ = edit(QStringLiteral("lxr"), box);
    lxdh_ = edit(QStringLiteral("lxdh"), box);
    khdh_ = edit(QStringLiteral("khdh"), box);
    zy_ = edit(QStringLiteral("vm_zy"), box);
    fkfs_ = combo(QStringLiteral("vm_fkfs"), box);
    fplx_ = combo(QStringLiteral("vm_fplx"), box);
    // The window's state, hidden.
    wldwTy_ = edit(QStringLiteral("wldw_ty"), box);
    lxrTy_ = edit(QStringLiteral("lxr_ty"), box);
    vmDh_ = edit(QStringLiteral("vm_dh"), box);
    sfcx_ = edit(QStringLiteral("sfcx"), box);
    openClose_ = edit(QStringLiteral("open_close"), box);
    thFs_ = edit(QStringLiteral("th_fs"), box);
    costTotal_ = edit(QStringLiteral("E_thcb_hj"), box);
    fplxSl_ = edit(QStringLiteral("fplx_sl"), box);
    dyBs_ = edit(QStringLiteral("dy_bs"), box);
    sfcx_->setText(QStringLiteral("0"));
    openClose_->setText(QStringLiteral("0"));
    fplxSl_->setText(QStringLiteral("0"));
    costTotal_->setText(QStringLiteral("0"));
    for (QLineEdit* e : {wldwTy_, lxrTy_, vmDh_, sfcx_, openClose_, thFs_, costTotal_, fplxSl_, dyBs_}) e->hide();

    auto lookupButton = [box](const QString& name) {
        auto* b = new QToolButton(box);
        b->setObjectName(name);
        b->setText(QStringLiteral("…"));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    QToolButton* byName = lookupButton(QStringLiteral("Btn_wldw"));
    QToolButton* byContact = lookupButton(QStringLiteral("Btn_lxr"));
    connect(byName, &QToolButton::clicked, this, [this] { openCustomerLookup(QStringLiteral("TForm_xsgl_khcx")); });
    connect(byContact, &QToolButton::clicked, this, [this] { openCustomerLookup(QStringLiteral("TForm_xsgl_khcx_lxr")); });

    place(g, 0, 0, QStringLiteral("客户名称"), wldw_, byName);
    place(g, 0, 1, QStringLiteral("联系人"), lxr_, byContact);
    place(g, 0, 2, QStringLiteral("联系电话"), lxdh_);
    place(g, 0, 3, QStringLiteral("客户代码"), khdh_);
    place(g, 1, 0, QStringLiteral("结算方式"), fkfs_);
    place(g, 1, 1, QStringLiteral("发票类型"), fplx_);
    place(g, 1, 2, QStringLiteral("退货原因"), zy_, nullptr, 2);
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);
    headerLayout()->addWidget(box);

    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("vm_rq"));
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date_->setCalendarPopup(true);
    auto* dateLabel = new QLabel(QStringLiteral("日  期"), this);
    dateLabel->setObjectName(QStringLiteral("Label2"));
    dateLabel->setBuddy(date_);
    auto* marker = new QLabel(QStringLiteral("【销售退货】"), this);
    marker->setObjectName(QStringLiteral("Image1"));
    marker->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; font-size: 15px; }"));
    numberRow()->addSpacing(20);
    numberRow()->addWidget(dateLabel);
    numberRow()->addWidget(date_);
    numberRow()->addStretch(1);
    numberRow()->addWidget(marker);

    // A customer typed by hand has no ShortCode from a look-up.
    connect(wldw_, &QLineEdit::textEdited, wldwTy_, &QLineEdit::clear);
    connect(lxr_, &QLineEdit::textEdited, lxrTy_, &QLineEdit::clear);
    connect(fkfs_, &QComboBox::currentTextChanged, this, [this] { paymentRule(); });
}

void TForm_xsgl_thd::buildUpper() {
    upperCaption_ = new QLabel(this);
    upperCaption_->setObjectName(QStringLiteral("Label_kd"));
    upper_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_kd"), QStringLiteral("销售单配件"), this);
    upper_->setFrozenColumns(1);
    upper_->countLabel()->hide();
    upper_->setMinimumHeight(190);
    upperCaption_->setBuddy(upper_->view());
    entryLayout()->addWidget(upperCaption_);
    entryLayout()->addWidget(upper_);
    upper_->view()->installEventFilter(this);
    connect(upper_, &kv::ui::ListGrid::activated, this, &TForm_xsgl_thd::openSalesLine);
    auto* lower = new QLabel(QStringLiteral("退货配件（回车或双击：修改）"), this);
    lower->setObjectName(QStringLiteral("Label_th"));
    lower->setBuddy(lineGrid()->view());
    entryLayout()->addWidget(lower);
    showUpper(QString());
}

void TForm_xsgl_thd::buildTotals() {
    auto* row = new QHBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("费用结算"), this);
    box->setObjectName(QStringLiteral("GroupBox_fyjs"));
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    ytje_ = new AmountEdit(QStringLiteral("kv_ytje"), box);
    bcfk_ = new AmountEdit(QStringLiteral("kv_bcfk"), box);
    sqje_ = new AmountEdit(QStringLiteral("kv_sqje"), box);
    for (AmountEdit* a : {ytje_, sqje_}) {
        a->setReadOnly(true);
        a->setFocusPolicy(Qt::NoFocus);
        a->setStyleSheet(QStringLiteral("QLineEdit { background: #f3f3f3; }"));
    }
    count_ = new QLabel(QStringLiteral("0"), box);
    count_->setObjectName(QStringLiteral("L_thzs"));
    count_->setMinimumWidth(50);
    auto* countCaption = new QLabel(QStringLiteral("退货总数："), box);
    countCaption->setBuddy(count_);
    g->addWidget(countCaption, 0, 0, Qt::AlignRight);
    g->addWidget(count_, 0, 1);
    place(g, 0, 1, QStringLiteral("应退金额"), ytje_);
    place(g, 0, 2, QStringLiteral("实付金额"), bcfk_);
    place(g, 0, 3, QStringLiteral("尚欠金额"), sqje_);
    row->addWidget(box, 1);

    auto* quick = new QGroupBox(QStringLiteral("快速查询"), this);
    quick->setObjectName(QStringLiteral("GroupBox_kscx"));
    auto* q = new QHBoxLayout(quick);
    for (const char* name : {"SpeedButton1", "SpeedButton2", "SpeedButton3"}) {
        QAction* a = command(QString::fromLatin1(name));
        auto* b = new QPushButton(a->text(), quick);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        q->addWidget(b);
    }
    row->addWidget(quick);
    totalsLayout()->addLayout(row);
    connect(bcfk_, &QLineEdit::textChanged, this, [this] { paidChanged(); });
    connect(bcfk_, &QLineEdit::editingFinished, bcfk_, [this] { bcfk_->reformat(); });

    // Enter and the arrows run through the header; Enter in 退货原因 presses 结款.
    chain_ = {wldw_, lxr_, lxdh_, khdh_, fkfs_, fplx_, bcfk_, date_, zy_};
    nav_ = new kv::ui::FieldNavigator(this);
    QList<QWidget*> order = chain_;
    order << findChild<QToolButton*>(QStringLiteral("SB_4"));
    nav_->setOrder(order);
    // Installed after the navigator, so this window sees these keys first.
    for (QWidget* w : chain_) w->installEventFilter(this);
}

// --- the bill window's hooks ---

std::unique_ptr<kv::ListQuery> TForm_xsgl_thd::linesQuery() { return rules_.linesQuery(number()); }

int TForm_xsgl_thd::openLineCount() { return rules_.totals(number()).count; }

QString TForm_xsgl_thd::reserveNumber() { return rules_.newNumber(); }

void TForm_xsgl_thd::abandonBill() { rules_.abandon(number()); }

void TForm_xsgl_thd::discardBill() { rules_.discard(number()); }

bool TForm_xsgl_thd::saveOnClose() {
    // Settled when the user may; whatever the answers inside, the window closes: a return left
    // unposted stays stored as an open return that the next return window of the user takes over.
    if (kv::hasRight(ctx_.session, QStringLiteral("qx214"))) settleAndPost(false);
    return true;
}

QString TForm_xsgl_thd::closeQuestion() const { return QStringLiteral("要在关闭之前保存对【%1】的修改吗？").arg(windowTitle()); }

QString TForm_xsgl_thd::logText(const QString& action) const { return salesReturnLogText(action); }

QString TForm_xsgl_thd::rightOf(const QString& name) const {
    static const QHash<QString, QString> rights{
        {QStringLiteral("SB_1"), QStringLiteral("qx211")},         {QStringLiteral("SB_2"), QStringLiteral("qx212")},
        {QStringLiteral("SB_3"), QStringLiteral("qx213")},         {QStringLiteral("SB_4"), QStringLiteral("qx214")},
        {QStringLiteral("SpeedButton1"), QStringLiteral("qx215")}, {QStringLiteral("SpeedButton2"), QStringLiteral("qx216")},
        {QStringLiteral("SpeedButton3"), QStringLiteral("qx217")},
    };
    return rights.value(name);
}

QStringList TForm_xsgl_thd::liveNumbers() const {
    QStringList out{number()};
    for (QWidget* w : ctx_.windows.documents())
        if (auto* t = qobject_cast<TForm_xsgl_thd*>(w); t && t != this && t->isVisible()) out << t->number();
    return out;
}

void TForm_xsgl_thd::firstShow() {
    for (const char* name : {"SpeedButton1", "SpeedButton2", "SpeedButton3"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) b->setEnabled(command(QString::fromLatin1(name))->isEnabled());
    SalesBillRules bills(ctx_.session);
    fkfs_->addItems(bills.paymentMethods());
    fplx_->addItems(bills.invoiceTypes());
    for (QComboBox* c : {fkfs_, fplx_}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    date_->setDate(ctx_.session.clock().today());
    sfcx_->setText(QStringLiteral("0"));
    // The user's unfinished return that no open window shows continues here.
    const auto a = rules_.adoptUnfinished(number(), liveNumbers());
    if (!a) return;
    adopted_ = a->number;
    vmDh_->setText(a->vm_dh);
    setBillChosen(true);  // the upper grid stays empty until a bill is chosen again
}

void TForm_xsgl_thd::focusEntry() {
    if (!isVisible()) return;
    if (upper_->rowCount() > 0) upper_->view()->setFocus();
}

// --- the chosen sales bill ---

bool TForm_xsgl_thd::billChosen() const { return isCommandVisible(QStringLiteral("SB_7")); }

void TForm_xsgl_thd::setBillChosen(bool chosen) {
    setCommandVisible(QStringLiteral("SB_7"), chosen);
    // Only the 查询 button hides: Ins still searches, for another bill too.
    if (auto* bar = findChild<QToolBar*>(QStringLiteral("ToolBar_bill")))
        for (QAction* a : bar->actions())
            if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)); b && b->objectName() == QStringLiteral("SB_1"))
                a->setVisible(!chosen);
    upperCaption_->setText(chosen ? QStringLiteral("销售单配件（回车或双击：退货开单；空格：显示或隐藏成本价）")
                                  : QStringLiteral("销售单配件（按【查询(Ins)】选出要退货的销售单）"));
}

void TForm_xsgl_thd::showUpper(const QString& billNumber) {
    attempt([&] {
        upper_->setQuery(rules_.salesLinesQuery(billNumber));
        upper_->run(upper_->query()->filter());
    });
    applyCostColumn();
}

void TForm_xsgl_thd::applyCostColumn() {
    kv::ListQuery* q = upper_->query();
    if (!q) return;
    for (int i = 0; i < q->columns().size(); ++i)
        if (q->columns()[i].field == QStringLiteral("cbj"))
            upper_->view()->setColumnHidden(i + 1, openClose_->text() != QStringLiteral("1"));
}

void TForm_xsgl_thd::loadBill() {
    const QString bill = vmDh_->text().trimmed();
    std::optional<ReturnSource> s;
    if (!attempt([&] { s = rules_.source(bill); })) return;
    if (!s) {
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("销售单【%1】不存在或还没有结款，不能退货！").arg(bill));
        return;
    }
    showUpper(bill);
    setBillChosen(true);
    sfcx_->setText(QStringLiteral("1"));
    if (s->lines > 0) fillCustomer(*s);
    if (upper_->rowCount() > 0) {
        upper_->setCurrentRow(0);
        upper_->view()->setFocus();
    }
}

void TForm_xsgl_thd::refreshUpper() {
    if (!upper_->query() || upper_->rowCount() == 0) return;
    attempt([this] { upper_->refreshKeepPosition(); });
    applyCostColumn();
}

void TForm_xsgl_thd::fillCustomer(const ReturnSource& s) {
    wldw_->setText(s.wldw);
    wldwTy_->setText(s.wldw_ty);
    lxr_->setText(s.lxr);
    lxrTy_->setText(s.lxr_ty);
    lxdh_->setText(s.lxdh);
    khdh_->setText(s.khdh);
    fkfs_->setEditText(s.fkfs);
    fplx_->setEditText(s.fplx);
    paymentRule();
}

// --- lines ---

void TForm_xsgl_thd::openSalesLine() {
    if (vmDh_->text().trimmed().isEmpty() || upper_->rowCount() == 0 || upper_->currentRow() < 0) return;
    const qint64 salesLine = upper_->currentId();
    qint64 existing = 0;
    if (!attempt([&] { existing = rules_.lineFor(number(), salesLine); })) return;
    if (existing == 0) {
        openLineDialog(QStringLiteral("TForm_xsgl_thd_kd"), salesLine);
        return;
    }
    if (kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("此零件已退货，您是否要修改退货开单？\n\n是－修改退货开单    否－不开单"), QMessageBox::Warning))
        openLineDialog(QStringLiteral("TForm_xsgl_thd_kd_xg"), existing);
}

void TForm_xsgl_thd::openLineDialog(const QString& screen, qint64 id) {
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("vm_dh_th"), number()}};
    kv::ui::openModalScreen(ctx_, this, screen, args,
                            screen.endsWith(QStringLiteral("_xg")) ? QStringLiteral("退货开单修改") : QStringLiteral("销售退货开单"));
}

void TForm_xsgl_thd::editLine() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    const qint64 id = lineGrid()->currentId();
    if (id != 0) openLineDialog(QStringLiteral("TForm_xsgl_thd_kd_xg"), id);
}

void TForm_xsgl_thd::deleteLine() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    const qint64 id = lineGrid()->currentId();
    if (id == 0) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("此零件已开单，您确定要删除吗？"), QMessageBox::Warning)) return;
    if (!attempt([&] {
            rules_.deleteLine(number(), id);
            log(QStringLiteral("删除"));
        }))
        return;
    reloadLines();
    refreshUpper();  // 已退数 is back
}

void TForm_xsgl_thd::cancelReturn() {
    if (!billChosen()) return;
    if (!attempt([this] { rules_.dropLines(number()); })) return;
    showUpper(QString());
    setBillChosen(false);
    reloadLines();
    clearHeader();
}

void TForm_xsgl_thd::titleClicked(int section) {
    kv::ListQuery* q = lineGrid()->query();
    if (!q || section < 1 || section - 1 >= q->columns().size()) return;
    const QString field = q->columns()[section - 1].field;
    if (field != QStringLiteral("ljdh") && field != QStringLiteral("ljmc") && field != QStringLiteral("vm_dh")) return;
    // The line numbers follow the order the grid now shows: the printed return lists them so.
    attempt([&] {
        rules_.renumberBy(number(), field, q->sortDescending());
        lineGrid()->refreshKeepPosition();
    });
}

// --- amounts ---

void TForm_xsgl_thd::calcTotals() {
    const SalesReturnTotals t = rules_.totals(number());
    refund_ = t.refund.rounded(2);
    ytje_->setValue(refund_);
    count_->setText(t.quantity.text());
    costTotal_->setText(t.cost.text());
    paymentRule();
}

void TForm_xsgl_thd::paymentRule() {
    bcfk_->setValue(receivedFor(fkfs_->currentText().trimmed(), refund_));
    paidChanged();
}

void TForm_xsgl_thd::paidChanged() { sqje_->setValue(refund_ - bcfk_->value()); }

SalesReturnHeader TForm_xsgl_thd::header() const {
    SalesReturnHeader h;
    h.vm_dh = vmDh_->text().trimmed();
    h.vm_rq = date_->date().isValid() ? kv::fmt::date(date_->date()) : QString();
    h.wldw = wldw_->text().trimmed();
    h.wldw_ty = wldwTy_->text().trimmed();
    h.lxr = lxr_->text().trimmed();
    h.lxr_ty = lxrTy_->text().trimmed();
    h.lxdh = lxdh_->text().trimmed();
    h.khdh = khdh_->text().trimmed();
    h.fkfs = fkfs_->currentText().trimmed();
    h.fplx = fplx_->currentText().trimmed();
    h.zy = zy_->text();
    h.paid = bcfk_->value();
    return h;
}

void TForm_xsgl_thd::clearHeader() {
    for (QLineEdit* e : {vmDh_, wldw_, wldwTy_, lxr_, lxrTy_, lxdh_, khdh_, zy_}) e->clear();
    for (QComboBox* c : {fkfs_, fplx_}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    date_->setDate(ctx_.session.clock().today());
    refund_ = Money();
    for (AmountEdit* a : {ytje_, bcfk_, sqje_}) a->setValue(Money());
    count_->setText(QStringLiteral("0"));
    costTotal_->setText(QStringLiteral("0"));
}

// --- settling ---

QString TForm_xsgl_thd::settleBill() const {
    QString bill = lineGrid()->currentText(QStringLiteral("vm_dh"));
    if (bill.isEmpty()) bill = vmDh_->text().trimmed();
    return bill;
}

void TForm_xsgl_thd::settle() { settleAndPost(true); }

bool TForm_xsgl_thd::settleAndPost(bool startNextAfter) {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return false;
    const SalesReturnHeader h = header();
    if (h.vm_rq.isEmpty()) {
        kv::ui::info(this, kv::ui::kCaption, QStringLiteral("【退货日期】不能为空！"));
        date_->setFocus();
        return false;
    }
    const QString question =
        QStringLiteral("本次退款情况如下：应退金额：￥") + kv::fmt::px(ytje_->value()) + QStringLiteral("   \n") +
        QStringLiteral("                  本次付款：￥") + kv::fmt::px(bcfk_->value()) + QStringLiteral("\n") +
        QStringLiteral("                  尚欠金额：￥") + kv::fmt::px(sqje_->value()) + QStringLiteral("\n\n") +
        QStringLiteral("付款方式：") + h.fkfs + QStringLiteral("  发票类型：") + h.fplx +
        QStringLiteral("\n\n您确定要开单吗？\n\n是-开单并打印   否-开单不打印   取消-继续开单");
    const auto answer = kv::ui::askYesNoCancel(this, kv::ui::kBillCaption, question, QMessageBox::Warning);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return false;
    dyBs_->setText(answer == QMessageBox::Yes ? QStringLiteral("yes") : QStringLiteral("no"));

    setCommandEnabled(QStringLiteral("SB_4"), false);
    const QString n = number();
    lastPosted_.clear();
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("vm_dh"), settleBill());
    // The settle choice presses BitBtn_save of this window.
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_xsgl_thd_sel"), args, QStringLiteral("信息提示"));
    const bool posted = lastPosted_ == n;
    if (posted) {
        if (answer == QMessageBox::Yes) printReturn(n);
        if (startNextAfter) startNext();
        attempt([&] { log(answer == QMessageBox::Yes ? QStringLiteral("结款并打印") : QStringLiteral("结款未打印")); });
    }
    dyBs_->clear();
    setCommandEnabled(QStringLiteral("SB_4"), true);
    return posted;
}

bool TForm_xsgl_thd::postNow() {
    const QString n = number();
    const ReturnSettle choice = thFs_->text() == QStringLiteral("0") ? ReturnSettle::Together : ReturnSettle::Alone;
    SalesReturnPostResult r;
    if (!attempt([&] {
            fplxSl_->setText(SalesBillRules(ctx_.session).invoiceRate(fplx_->currentText().trimmed()).text());
            r = SalesReturnPosting(ctx_.session).post(n, header(), choice);
        }))
        return false;
    result_ = r;
    lastPosted_ = n;
    return true;
}

void TForm_xsgl_thd::startNext() {
    newNumber();
    clearHeader();
    showUpper(QString());
    sfcx_->setText(QStringLiteral("0"));
    setBillChosen(false);
    reloadLines();
}

void TForm_xsgl_thd::printReturn(const QString& n) {
    if (n.isEmpty()) return;
    const kv::SettingsCache& settings = ctx_.session.settings();
    if (kv::report::usesBackFeedText(settings.cstwo)) {
        // 打印增值税 for a VAT invoice, 打印退纸 for any other type.
        QString type;
        attempt([&] { type = readSalesReturnPrint(ctx_.session.conn(), n, ctx_.session.login().currentUser).fplx; });
        printText(n, type == kVatInvoice);
        return;
    }
    attempt([&] {
        const kv::report::Document doc =
            kv::report::salesReturnDocument(ctx_.session.conn(), settings, n, ctx_.session.login().currentUser);
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, QStringLiteral("销售退货单") + n);
    });
    activateWindow();
}

void TForm_xsgl_thd::printText(const QString& n, bool vat) {
    if (n.isEmpty()) return;
    try {
        const kv::SettingsCache& settings = ctx_.session.settings();
        const SalesReturnPrintData data = readSalesReturnPrint(ctx_.session.conn(), n, ctx_.session.login().currentUser);
        const QByteArray bytes = vat ? kv::report::salesReturnTextVat(data, settings) : kv::report::salesReturnTextPlain(data, settings);
        kv::report::sendTextPrint(bytes, kv::report::TextPrintTarget::fromSettings(settings.cstwo));
    } catch (const kv::Error& e) {
        // The printer's trouble ends the print, not the posting.
        kv::ui::info(this, kv::ui::kCaption, e.message().startsWith(kPrinterTrouble) ? e.message() : kPrinterTrouble + u'\n' + e.message());
    }
}

// --- other screens ---

bool TForm_xsgl_thd::hasCustomer() const { return !wldw_->text().trimmed().isEmpty(); }

void TForm_xsgl_thd::search() {
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_xsgl_xsth_cx"), {}, QStringLiteral("销售退货查询"));
}

void TForm_xsgl_thd::history() {
    const bool loaded = sfcx_->text() == QStringLiteral("1");
    if (hasCustomer() || loaded) {
        kv::ui::ScreenArgs args;
        args.page = 1;
        args.texts.insert(QStringLiteral("His_xs"), QStringLiteral("1"));
        if (hasCustomer()) args.texts.insert(QStringLiteral("wldw1"), wldw_->text().trimmed());
        if (loaded) {
            args.texts.insert(QStringLiteral("ljdh"), upper_->currentText(QStringLiteral("ljdh")));
            args.texts.insert(QStringLiteral("ljmc"), upper_->currentText(QStringLiteral("ljmc")));
        }
        kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_xsgl_thlscx"), args, QStringLiteral("退货历史"));
    }
    attempt([this] { log(QStringLiteral("退货历史")); });
}

void TForm_xsgl_thd::ledger() {
    if (!hasCustomer()) return;
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("wldw"), wldw_->text().trimmed());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_cwgl_wlz"), args, QStringLiteral("往来帐目"), [](QWidget* w) {
        if (auto* r = w->findChild<QRadioButton*>(QStringLiteral("R_jq"))) r->setChecked(true);
    });
    attempt([this] { log(QStringLiteral("往来帐目")); });
}

void TForm_xsgl_thd::customerFile() {
    if (!hasCustomer()) return;
    kv::ui::editBillPartner(ctx_, this, kv::PartnerKind::Customer, wldw_->text().trimmed());
    attempt([this] { log(QStringLiteral("客户档案")); });
}

void TForm_xsgl_thd::openCustomerLookup(const QString& screen) {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), QStringLiteral("xsthd"));
    const QString before = wldw_->text() + u'\n' + lxr_->text() + u'\n' + khdh_->text();
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("客户查询"));
    // A customer came back: on to the payment method (the closing pick list gave the focus back).
    activateWindow();
    if (wldw_->text() + u'\n' + lxr_->text() + u'\n' + khdh_->text() != before) fkfs_->setFocus();
}

// --- keys ---

bool TForm_xsgl_thd::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w == upper_->view()) {
        if (isPlainKey(event, Qt::Key_Space)) {
            openClose_->setText(openClose_->text() == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1"));
            applyCostColumn();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_0 && (k->modifiers() & Qt::KeypadModifier)) {
                if (command(QStringLiteral("SB_1"))->isEnabled()) search();
                return true;
            }
        }
    }
    // Down arrow in a customer box clicks its look-up button.
    if (w && (w == wldw_ || w == lxr_) && isPlainKey(event, Qt::Key_Down)) {
        openCustomerLookup(w == wldw_ ? QStringLiteral("TForm_xsgl_khcx") : QStringLiteral("TForm_xsgl_khcx_lxr"));
        return true;
    }
    // The date box keeps the arrows for its own sections.
    if (w && w != date_ && chain_.contains(w) && (isPlainKey(event, Qt::Key_Right) || isPlainKey(event, Qt::Key_Left))) {
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->view() && c->view()->isVisible()) return false;
        const int i = int(chain_.indexOf(w));
        if (isPlainKey(event, Qt::Key_Left)) {
            if (i == 0 || !cursorAtStart(w)) return false;
            chain_[i - 1]->setFocus();
            return true;
        }
        if (!cursorAtEnd(w)) return false;
        if (i + 1 < chain_.size()) {
            chain_[i + 1]->setFocus();
            if (auto* e = qobject_cast<QLineEdit*>(chain_[i + 1])) e->selectAll();
        } else if (command(QStringLiteral("SB_4"))->isEnabled()) {
            settle();
        }
        return true;
    }
    return BillWindow::eventFilter(watched, event);
}

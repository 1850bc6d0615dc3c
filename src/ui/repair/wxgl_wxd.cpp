#include "repair/wxgl_wxd.h"

#include "framework/datefield.h"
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

namespace {

const QString kCaption = QStringLiteral("维修单");
const QString kWork = QStringLiteral("施工");
const QString kSettle = QStringLiteral("结算");
const QString kOpen = QStringLiteral("打开");
const QString kCancel = QStringLiteral("取消");
// Marks a tax rate shown for one stored order only (it is no longer in the list).
constexpr int kOrderOnlyRate = 1;

QLineEdit* edit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QComboBox* combo(const QString& name, bool editable, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(80);
    return c;
}

QDateEdit* dateEdit(const QString& name, QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

QLineEdit* amountBox(const QString& name, QWidget* parent) {
    auto* e = edit(name, parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setText(QStringLiteral("0"));
    return e;
}

// A label and its box at (row, col) of a grid of label/box pairs; an optional button beside it.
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

void fill(QComboBox* c, const QStringList& items, bool choose) {
    const QString keep = c->currentText();
    c->clear();
    c->addItems(items);
    if (choose) c->setCurrentIndex(items.isEmpty() ? -1 : 0);
    else if (c->isEditable()) c->setEditText(keep);
    else c->setCurrentIndex(c->findText(keep));
}

void setComboText(QComboBox* c, const QString& text) {
    if (c->isEditable()) c->setEditText(text);
    else c->setCurrentIndex(c->findText(text));
}

QString dateText(const QDateEdit* d) { return kv::fmt::date(d->date()); }

}  // namespace

TForm_wxgl_wxd::TForm_wxgl_wxd(kv::ui::AppContext& ctx, QWidget* parent)
    : BillWindow(ctx, parent, QStringLiteral("TForm_wxgl_wxd"), kCaption, QStringLiteral("wxdh"), QStringLiteral("维修单号："),
                 QStringLiteral("DBGridEh_wxxm"), QStringLiteral("维修项目")),
      rules_(ctx.session) {
    buildCommands();
    buildHeader();
    buildTabs();
    buildTotals();
    hintBar()->setText(QStringLiteral("首焦点→Home    实收金额→End    切换页面→Ctrl+1…6    表格→PageDown    开大单→F4"));
    resize(1340, 730);
}

// --- building ---

void TForm_wxgl_wxd::buildCommands() {
    auto cmd = [this](const char* name, const char* text, QKeySequence key, auto run, bool toolbar = true) {
        addCommand({QString::fromLatin1(name), QString::fromUtf8(text), key, {}}, run, toolbar);
    };
    cmd("SB_1", "新建", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newOrder(); });
    cmd("SB_2", "打开", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openOrCancel(); });
    cmd("SB_3", "保存", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    cmd("SB_4", "作废", QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] { voidOrder(); });
    cmd("SB_5", "维修项目", QKeySequence(Qt::Key_F5), [this] { labourPicker(); });
    cmd("SB_6", "添加配件", QKeySequence(Qt::Key_F6), [this] { partsPicker(); });
    cmd("SB_7", "其它项目", QKeySequence(Qt::Key_F7), [this] { otherPicker(); });
    cmd("SB_8", "派工", QKeySequence(Qt::Key_F8), [this] { dispatch(); });
    cmd("SB_9", "修改", QKeySequence(Qt::Key_F2), [this] { editLine(); });
    cmd("SB_10", "删除", QKeySequence(Qt::Key_F3), [this] { deleteLine(); });
    cmd("SB_11", "施工", QKeySequence(Qt::Key_F1), [this] { workOrSettle(); });
    cmd("SB_12", "接车单", QKeySequence(Qt::Key_F9), [this] { printSheet(RepairSheet::CheckIn); });
    cmd("SB_13", "派工单", QKeySequence(Qt::Key_F10), [this] { printSheet(RepairSheet::Dispatch); });
    cmd("SB_14", "领料单", QKeySequence(Qt::Key_F11), [this] { printSheet(RepairSheet::PartsIssue); });
    cmd("SB_15", "结算单", QKeySequence(Qt::Key_F12), [this] { printSheet(RepairSheet::Settlement); });
    cmd("SB_16", "开大单", QKeySequence(Qt::Key_F4), [this] { toggleMode(); });
    for (int i = 1; i <= 6; ++i)
        addCommand({QStringLiteral("K_tab%1").arg(i), QStringLiteral("第%1页").arg(i), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + i)), {}},
                   [this, i] { tabs_->setCurrentIndex(i - 1); }, false);
    addCommand({QStringLiteral("K_pgdn"), QStringLiteral("表格"), QKeySequence(Qt::Key_PageDown), {}}, [this] {
        if (kv::ui::ListGrid* g = currentGrid()) g->view()->setFocus();
    }, false);

    addHiddenButton(QStringLiteral("BitBtn_wxxm"), QStringLiteral("维修项目"), [this] { reloadLineGrid(LineKind::Labour); });
    addHiddenButton(QStringLiteral("BitBtn_wxpj"), QStringLiteral("维修配件"), [this] { reloadLineGrid(LineKind::Parts); });
    addHiddenButton(QStringLiteral("BitBtn_qtxm"), QStringLiteral("其它项目"), [this] { reloadLineGrid(LineKind::Other); });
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
    kdd_->setMinimumWidth(kdd_->fontMetrics().horizontalAdvance(kNormalMode) + 16);
    scrqlc_ = label("L_scrqlc", RepairOrderRules::kLastVisit);
    scrqlc_->hide();
    auto* totalCaption = new QLabel(QStringLiteral("开单总金额："), this);
    kdje_ = label("L_kdje", QStringLiteral("￥0.00"));
    kdje_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; font-size: 15px; }"));
    totalCaption->setBuddy(kdje_);
    numberRow()->addSpacing(16);
    numberRow()->addWidget(stateCaption);
    numberRow()->addWidget(dqzt_);
    numberRow()->addSpacing(16);
    numberRow()->addWidget(kdd_);
    numberRow()->addSpacing(16);
    numberRow()->addWidget(scrqlc_);
    numberRow()->addStretch(1);
    numberRow()->addWidget(totalCaption);
    numberRow()->addWidget(kdje_);

    auto* box = new QGroupBox(QStringLiteral("接车登记"), this);
    box->setObjectName(QStringLiteral("GroupBox_jcdj"));
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    cphm_ = edit(QStringLiteral("cphm"), box);
    khdm_ = edit(QStringLiteral("khdm"), box);
    khmc_ = edit(QStringLiteral("khmc"), box);
    lxr_ = edit(QStringLiteral("lxr"), box);
    lxdh_ = edit(QStringLiteral("lxdh"), box);
    gsdz_ = edit(QStringLiteral("gsdz"), box);
    yb_ = edit(QStringLiteral("yb"), box);
    fdjh_ = edit(QStringLiteral("fdjh"), box);
    dpvin_ = edit(QStringLiteral("dpvin"), box);
    bsxh_ = edit(QStringLiteral("bsxh"), box);
    jclr_ = edit(QStringLiteral("jclr"), box);
    lc_ = edit(QStringLiteral("lc"), box);
    cx_ = combo(QStringLiteral("cx"), true, box);
    yc_ = combo(QStringLiteral("yc"), true, box);
    yc_->addItems({QStringLiteral("黑色"), QStringLiteral("银色"), QStringLiteral("白色"), QStringLiteral("蓝色"), QStringLiteral("红色"),
                   QStringLiteral("黄色"), QStringLiteral("咖啡色"), QStringLiteral("绿色"), QStringLiteral("紫色")});
    yc_->setEditText(QString());
    jcry_ = combo(QStringLiteral("jcry"), true, box);
    wxfl_ = combo(QStringLiteral("wxfl"), true, box);
    jcrq_ = dateEdit(QStringLiteral("jcrq"), box);
    jiaocherq_ = dateEdit(QStringLiteral("jiaocherq"), box);
    // Hidden boxes: ShortCodes from the pickers; series and dates for the next number.
    cphmTy_ = edit(QStringLiteral("cphm_ty"), box);
    khmcTy_ = edit(QStringLiteral("khmc_ty"), box);
    lxrTy_ = edit(QStringLiteral("lxr_ty"), box);
    seriesOne_ = edit(QStringLiteral("R_zt1"), box);
    date1_ = edit(QStringLiteral("wx_rq1"), box);
    date2_ = edit(QStringLiteral("wx_rq2"), box);
    for (QLineEdit* e : {cphmTy_, khmcTy_, lxrTy_, seriesOne_, date1_, date2_}) e->hide();
    seriesOne_->setText(QStringLiteral("1"));

    auto pickerButton = [this, box](const char* name, const char* screen) {
        auto* b = new QToolButton(box);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("…"));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, s = QString::fromLatin1(screen)] { openVehiclePicker(s); });
        return b;
    };
    place(g, 0, 0, QStringLiteral("车牌号码"), cphm_, pickerButton("Btn_cphm", "TForm_wxgl_wxd_cphm"));
    place(g, 0, 1, QStringLiteral("客户名称"), khmc_, pickerButton("Btn_khmc", "TForm_wxgl_wxd_khmc"));
    place(g, 0, 2, QStringLiteral("联系人"), lxr_, pickerButton("Btn_lxr", "TForm_wxgl_wxd_lxr"));
    place(g, 0, 3, QStringLiteral("保 单 号"), khdm_);
    place(g, 1, 0, QStringLiteral("客户地址"), gsdz_);
    place(g, 1, 1, QStringLiteral("联系电话"), lxdh_);
    place(g, 1, 2, QStringLiteral("发动机号"), fdjh_);
    place(g, 1, 3, QStringLiteral("底盘VIN"), dpvin_);
    place(g, 2, 0, QStringLiteral("变速箱号"), bsxh_);
    place(g, 2, 1, QStringLiteral("车    型"), cx_);
    place(g, 2, 2, QStringLiteral("颜色"), yc_);
    place(g, 2, 3, QStringLiteral("邮编"), yb_);
    place(g, 3, 0, QStringLiteral("送修人"), jclr_);
    place(g, 3, 1, QStringLiteral("里程 (公里)"), lc_);
    place(g, 3, 2, QStringLiteral("接车日期"), jcrq_);
    place(g, 3, 3, QStringLiteral("维修分类"), wxfl_);
    place(g, 4, 0, QStringLiteral("接车人员"), jcry_);
    place(g, 4, 1, QStringLiteral("交车日期"), jiaocherq_);
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);
    headerLayout()->addWidget(box);

    for (QLineEdit* e : {cphm_, khdm_, khmc_, lxr_, lxdh_, gsdz_, yb_, fdjh_, dpvin_, bsxh_, jclr_, lc_})
        connect(e, &QLineEdit::textChanged, this, &TForm_wxgl_wxd::markDirty);
    for (QComboBox* c : {cx_, yc_, jcry_, wxfl_}) connect(c, &QComboBox::currentTextChanged, this, &TForm_wxgl_wxd::markDirty);
    for (QDateEdit* d : {jcrq_, jiaocherq_}) connect(d, &QDateEdit::dateChanged, this, &TForm_wxgl_wxd::markDirty);
    connect(cphm_, &QLineEdit::textChanged, this, [this] { plateChanged_ = true; });
}

void TForm_wxgl_wxd::buildTabs() {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    auto page = [this](const char* name, const QString& caption) {
        auto* p = new QWidget(tabs_);
        p->setObjectName(QString::fromLatin1(name));
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(2, 2, 2, 2);
        tabs_->addTab(p, caption);
        return l;
    };
    // The base window's grid becomes the labour tab.
    static_cast<QBoxLayout*>(layout())->removeWidget(lineGrid());
    page("TabSheet1", QStringLiteral("维修项目"))->addWidget(lineGrid());
    partsGrid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_wxpj"), QStringLiteral("维修材料"), this);
    otherGrid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_qtxm"), QStringLiteral("其它项目"), this);
    page("TabSheet2", QStringLiteral("维修材料"))->addWidget(partsGrid_);
    page("TabSheet3", QStringLiteral("其它项目"))->addWidget(otherGrid_);
    const LineKind kinds[] = {LineKind::Labour, LineKind::Parts, LineKind::Other};
    for (LineKind k : kinds) {
        kv::ui::ListGrid* g = grid(k);
        g->countLabel()->hide();
        kv::ui::markBigBillRows(g);
        connect(g, &kv::ui::ListGrid::activated, this, [this] {
            if (command(QStringLiteral("SB_9"))->isEnabled()) editLine();
        });
        connect(g->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, k](int s) { titleClicked(k, s); });
    }

    // 维修历史: the plate's settled documents and the lines of the selected one.
    QVBoxLayout* history = page("TabSheet4", QStringLiteral("维修历史"));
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
    QVBoxLayout* complaints = page("TabSheet5", QStringLiteral("投诉历史"));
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
    page("TabSheet6", QStringLiteral("完工欠款"))->addWidget(owingGrid_);
    for (kv::ui::ListGrid* g : {historyGrid_, complaintGrid_, owingGrid_}) g->countLabel()->hide();
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (i >= 3) reloadHistory();
    });
    // Tabs on the left, the amounts and payment on the right.
    auto* row = new QHBoxLayout;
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
    gsf_ = amountBox(QStringLiteral("gsf"), money);
    clf_ = amountBox(QStringLiteral("clf"), money);
    qtfy_ = amountBox(QStringLiteral("qtfy"), money);
    se_ = amountBox(QStringLiteral("se"), money);
    ysje_ = amountBox(QStringLiteral("ysje"), money);
    sqje_ = amountBox(QStringLiteral("sqje"), money);
    ysjeTrue_ = amountBox(QStringLiteral("ysje_true"), money);
    ysjeTrue_->hide();
    wjgf_ = new kv::ui::NumberEdit(QStringLiteral("wjgf"), true, money);
    yhje_ = new kv::ui::NumberEdit(QStringLiteral("yhje"), true, money);
    ssje_ = new kv::ui::NumberEdit(QStringLiteral("ssje"), true, money);
    for (QLineEdit* e : {static_cast<QLineEdit*>(wjgf_), static_cast<QLineEdit*>(yhje_), static_cast<QLineEdit*>(ssje_)})
        e->setText(QStringLiteral("0"));
    seZ_ = combo(QStringLiteral("se_z"), false, money);
    place(g, 0, 0, QStringLiteral("工 时 费"), gsf_);
    place(g, 0, 1, QStringLiteral("材 料 费"), clf_);
    place(g, 1, 0, QStringLiteral("外加工费"), wjgf_);
    place(g, 1, 1, QStringLiteral("其它费用"), qtfy_);
    place(g, 2, 0, QStringLiteral("优惠金额"), yhje_);
    place(g, 2, 1, QStringLiteral("税金率："), seZ_);
    place(g, 3, 0, QStringLiteral("税    金"), se_);
    place(g, 3, 1, QStringLiteral("应收金额"), ysje_);
    place(g, 4, 0, QStringLiteral("实收金额"), ssje_);
    place(g, 4, 1, QStringLiteral("尚欠金额"), sqje_);
    right->addWidget(money);

    auto* pay = new QGroupBox(QStringLiteral("结算信息"), this);
    pay->setObjectName(QStringLiteral("GroupBox_jsxx"));
    auto* p = new QGridLayout(pay);
    p->setVerticalSpacing(3);
    kdrq_ = dateEdit(QStringLiteral("kdrq"), pay);
    fplx_ = combo(QStringLiteral("vm_fplx"), true, pay);
    fkfs_ = combo(QStringLiteral("vm_fkfs"), true, pay);
    hzrq_ = new kv::ui::DateField(QStringLiteral("vm_hzrq"), pay);
    hfrq_ = new kv::ui::DateField(QStringLiteral("vm_hfrq"), pay);
    yhyy_ = edit(QStringLiteral("yhyy"), pay);
    zy_ = edit(QStringLiteral("zy"), pay);
    vmName_ = edit(QStringLiteral("vm_name"), pay);
    vmName_->setReadOnly(true);
    vmName_->setFocusPolicy(Qt::ClickFocus);
    fph_ = edit(QStringLiteral("vm_fph"), pay);
    place(p, 0, 0, QStringLiteral("开单日期"), kdrq_);
    place(p, 0, 1, QStringLiteral("付款方式"), fkfs_);
    place(p, 1, 0, QStringLiteral("发票类型"), fplx_);
    place(p, 1, 1, QStringLiteral("发票号"), fph_);
    place(p, 2, 0, QStringLiteral("还帐日期"), hzrq_);
    place(p, 2, 1, QStringLiteral("回访日期"), hfrq_);
    place(p, 3, 0, QStringLiteral("优惠原因"), yhyy_, nullptr, 2);
    place(p, 4, 0, QStringLiteral("摘要"), zy_, nullptr, 2);
    place(p, 5, 0, QStringLiteral("操作员"), vmName_);
    right->addWidget(pay);
    right->addStretch(1);
    for (QGroupBox* b : {money, pay}) b->setFixedWidth(420);
    qobject_cast<QHBoxLayout*>(entryLayout()->itemAt(0)->layout())->addLayout(right);

    for (kv::ui::DateField* d : {hzrq_, hfrq_}) {
        connect(d->tick(), &QCheckBox::toggled, d->edit(), &QWidget::setEnabled);
        connect(d->tick(), &QCheckBox::toggled, this, &TForm_wxgl_wxd::markDirty);
        connect(d->edit(), &QDateEdit::dateChanged, this, &TForm_wxgl_wxd::markDirty);
    }
    connect(kdrq_, &QDateEdit::dateChanged, this, &TForm_wxgl_wxd::markDirty);
    connect(fplx_, &QComboBox::currentTextChanged, this, &TForm_wxgl_wxd::markDirty);
    connect(fkfs_, &QComboBox::currentTextChanged, this, &TForm_wxgl_wxd::markDirty);
    connect(fkfs_, &QComboBox::activated, this, &TForm_wxgl_wxd::paymentChosen);
    connect(seZ_, &QComboBox::currentTextChanged, this, [this] {
        refreshAmounts();
        markDirty();
    });
    // Every header field counts: the invoice number, discount reason and summary are saved too.
    for (QLineEdit* e : {fph_, yhyy_, zy_}) connect(e, &QLineEdit::textChanged, this, &TForm_wxgl_wxd::markDirty);
    for (kv::ui::NumberEdit* e : {wjgf_, yhje_, ssje_}) {
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (e == ssje_) paidFollows_ = false;
            refreshAmounts();
            markDirty();
        });
        connect(e, &QLineEdit::editingFinished, e, [e] { e->setValue(e->value()); });
    }

    // Enter goes on (Left goes back) along the form.
    nav_ = new kv::ui::FieldNavigator(this);
    nav_->setOrder({cphm_, khmc_, lxr_, khdm_, gsdz_, lxdh_, fdjh_, dpvin_, bsxh_, cx_, yc_, yb_, jclr_, lc_, jcrq_, wxfl_, jcry_,
                    jiaocherq_, kdrq_, fkfs_, fplx_, hzrq_->edit(), hfrq_->edit(), wjgf_, yhje_, ssje_, fph_, yhyy_, zy_});
    auto key = [this](QKeySequence k, auto f) {
        auto* s = new QShortcut(k, this, f);
        s->setContext(Qt::WindowShortcut);
    };
    key(QKeySequence(Qt::Key_Home), [this] { cphm_->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] { ssje_->setFocus(); });
    // Installed after the navigator, so leaving the plate by Enter is seen first.
    cphm_->installEventFilter(this);
}

bool TForm_wxgl_wxd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cphm_ && plateChanged_) {
        const bool enter = event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                                 static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        if (enter || event->type() == QEvent::FocusOut) {
            plateChanged_ = false;
            plateLeft();
        }
    }
    return BillWindow::eventFilter(watched, event);
}

// --- the bill window's hooks ---

std::unique_ptr<kv::ListQuery> TForm_wxgl_wxd::linesQuery() { return rules_.linesQuery(LineKind::Labour, number()); }

int TForm_wxgl_wxd::openLineCount() { return rules_.sums(number()).lines(); }

QString TForm_wxgl_wxd::reserveNumber() {
    NumberingSet ns(ctx_.session);
    const bool one = seriesOne_->text() == QStringLiteral("1");
    QString date = (one ? date1_ : date2_)->text().trimmed();
    if (!NumberingSet::yearMonth(date)) date = kv::fmt::date(ctx_.session.clock().today());
    return ns.reserve(ns.prefix(one), date);
}

void TForm_wxgl_wxd::abandonBill() { rules_.abandon(number()); }

QString TForm_wxgl_wxd::closeQuestion() const {
    return QStringLiteral("要在关闭之前保存对【") + windowTitle() + QStringLiteral("】的修改吗？");
}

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

void TForm_wxgl_wxd::firstShow() {
    filling_ = true;
    fill(seZ_, rules_.list(OrderList::TaxRate), true);
    fill(wxfl_, rules_.list(OrderList::RepairClass), false);
    fill(jcry_, rules_.list(OrderList::Mechanic), false);
    fill(cx_, rules_.list(OrderList::VehicleType), false);
    fill(fplx_, rules_.list(OrderList::InvoiceType), false);
    fill(fkfs_, rules_.list(OrderList::PaymentMethod), false);
    for (QComboBox* c : {wxfl_, jcry_, cx_, fplx_, fkfs_}) c->setEditText(QString());
    filling_ = false;
    clearHeader();
    setCommandEnabled(QStringLiteral("SB_1"), false);  // 新建 once the order was saved
    reloadLineGrid(LineKind::Parts);
    reloadLineGrid(LineKind::Other);
    reloadHistory();
}

void TForm_wxgl_wxd::focusEntry() {
    // The plate takes the focus once, when the window opens; later reloads leave it where it is.
    if (!isVisible() || !firstFocus_) return;
    firstFocus_ = false;
    cphm_->setFocus();
}

// --- lines and amounts ---

kv::ui::ListGrid* TForm_wxgl_wxd::grid(LineKind kind) const {
    switch (kind) {
        case LineKind::Labour: return lineGrid();
        case LineKind::Parts: return partsGrid_;
        case LineKind::Other: return otherGrid_;
    }
    return lineGrid();
}

LineKind TForm_wxgl_wxd::currentKind(bool* ok) const {
    const int i = tabs_->currentIndex();
    *ok = i >= 0 && i <= 2;
    return i == 1 ? LineKind::Parts : i == 2 ? LineKind::Other : LineKind::Labour;
}

kv::ui::ListGrid* TForm_wxgl_wxd::currentGrid() const {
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

void TForm_wxgl_wxd::reloadLineGrid(LineKind kind) {
    if (kind == LineKind::Labour) {
        reloadLines();
        return;
    }
    attempt([&] {
        kv::ui::ListGrid* g = grid(kind);
        g->setQuery(rules_.linesQuery(kind, number()));
        g->run(g->query()->filter());
        calcTotals();
    });
}

void TForm_wxgl_wxd::reloadLabourKeepRow() {
    attempt([this] {
        if (lineGrid()->query()) lineGrid()->refreshKeepPosition();
    });
}

void TForm_wxgl_wxd::calcTotals() {
    sums_ = rules_.sums(number());
    filling_ = true;
    gsf_->setText(sums_.labourLines ? sums_.gsf.rounded(2).text() : QStringLiteral("0"));
    clf_->setText(sums_.partLines ? sums_.clf.rounded(2).text() : QStringLiteral("0"));
    qtfy_->setText(sums_.otherLines ? sums_.qtfy.rounded(2).text() : QStringLiteral("0"));
    kdje_->setText(QStringLiteral("￥") + kv::fmt::px(sums_.billedTotal()));
    filling_ = false;
    const Money before = amounts_.base;
    refreshAmounts();
    if (amounts_.base != before) markDirty();
}

void TForm_wxgl_wxd::refreshAmounts() {
    const Money rate = rateOf(seZ_->currentText());
    amounts_ = computeOrderAmounts(sums_.gsf, sums_.clf, wjgf_->value(), sums_.qtfy, yhje_->value(), rate, ssje_->value());
    if (paidFollows_ && ssje_->value() != amounts_.ysje) {
        ssje_->setValue(paidFor(fkfs_->currentText(), amounts_.ysje));
        amounts_ = computeOrderAmounts(sums_.gsf, sums_.clf, wjgf_->value(), sums_.qtfy, yhje_->value(), rate, ssje_->value());
    }
    se_->setText(amounts_.se.text());
    ysje_->setText(amounts_.ysje.text());
    ysjeTrue_->setText(amounts_.base.text());
    sqje_->setText(amounts_.sqje.text());
}

void TForm_wxgl_wxd::paymentChosen() {
    const bool onAccount = fkfs_->currentText() == kOnAccount;
    hzrq_->tick()->setChecked(onAccount);
    paidFollows_ = !onAccount;
    ssje_->setValue(paidFor(fkfs_->currentText(), amounts_.ysje));
    refreshAmounts();
    markDirty();
}

void TForm_wxgl_wxd::markDirty() {
    if (!filling_) setCommandEnabled(QStringLiteral("SB_3"), true);
}

void TForm_wxgl_wxd::titleClicked(LineKind kind, int section) {
    kv::ListQuery* q = grid(kind)->query();
    if (!q || section < 1 || section - 1 >= q->columns().size()) return;
    const QString field = q->columns()[section - 1].field;
    // The line numbers follow the order the grid now shows (prints list the lines so).
    attempt([&] {
        rules_.renumberBy(kind, number(), field, q->sortDescending());
        grid(kind)->refreshKeepPosition();
    });
}

// --- RepairDocument ---

QString TForm_wxgl_wxd::entryModeText() const { return kdd_->text(); }

QString TForm_wxgl_wxd::plateText() const { return cphm_->text().trimmed(); }

void TForm_wxgl_wxd::saveAfterLineChange() { save(); }

void TForm_wxgl_wxd::setWorkState(const QString& state) {
    dqzt_->setText(state);
    markDirty();
}

// --- the header ---

OrderHeader TForm_wxgl_wxd::header() const {
    OrderHeader h;
    h.dqzt = dqzt_->text();
    h.kdrq = dateText(kdrq_);
    h.jcrq = dateText(jcrq_);
    h.jiaocherq = dateText(jiaocherq_);
    h.vm_fplx = fplx_->currentText().trimmed();
    h.vm_fkfs = fkfs_->currentText().trimmed();
    h.vm_fph = fph_->text().trimmed();
    h.wxfl = wxfl_->currentText().trimmed();
    h.jcry = jcry_->currentText().trimmed();
    h.cphm = cphm_->text().trimmed();
    h.cphm_ty = cphmTy_->text().trimmed();
    h.khmc = khmc_->text().trimmed();
    h.khmc_ty = khmcTy_->text().trimmed();
    h.khdm = khdm_->text().trimmed();
    h.lxr = lxr_->text().trimmed();
    h.lxr_ty = lxrTy_->text().trimmed();
    h.lxdh = lxdh_->text().trimmed();
    h.gsdz = gsdz_->text().trimmed();
    h.yb = yb_->text().trimmed();
    h.cx = cx_->currentText().trimmed();
    h.yc = yc_->currentText().trimmed();
    h.lc = lc_->text().trimmed();
    h.fdjh = fdjh_->text().trimmed();
    h.dpvin = dpvin_->text().trimmed();
    h.bsxh = bsxh_->text().trimmed();
    h.jclr = jclr_->text().trimmed();
    h.yhyy = yhyy_->text();
    h.zy = zy_->text();
    h.scwxrq_lc = scrqlc_->text();
    h.vm_hzrq = hzrq_->isTicked() ? kv::fmt::date(hzrq_->date()) : QString();
    h.vm_hfrq = hfrq_->isTicked() ? kv::fmt::date(hfrq_->date()) : QString();
    h.wjgf = wjgf_->value();
    h.yhje = yhje_->value();
    h.ssje = ssje_->value();
    h.se_z = seZ_->currentText();
    return h;
}

void TForm_wxgl_wxd::clearHeader() {
    filling_ = true;
    const QDate today = ctx_.session.clock().today();
    dqzt_->setText(kStateReceived);
    kdd_->setText(kNormalMode);
    scrqlc_->setText(RepairOrderRules::kLastVisit);
    scrqlc_->hide();
    for (QLineEdit* e : {cphm_, khdm_, khmc_, lxr_, lxdh_, gsdz_, yb_, fdjh_, dpvin_, bsxh_, jclr_, lc_, cphmTy_, khmcTy_, lxrTy_, fph_, yhyy_, zy_})
        e->clear();
    for (QComboBox* c : {cx_, yc_, jcry_, wxfl_, fplx_, fkfs_}) c->setEditText(QString());
    for (QDateEdit* d : {jcrq_, jiaocherq_, kdrq_}) d->setDate(today);
    hzrq_->set(today.addDays(1), false);
    hfrq_->set(today.addMonths(1), false);
    hzrq_->edit()->setEnabled(false);
    hfrq_->edit()->setEnabled(false);
    for (kv::ui::NumberEdit* e : {wjgf_, yhje_, ssje_}) e->setText(QStringLiteral("0"));
    dropOrderOnlyRates();  // the tax rate keeps its choice while it is still in the list
    vmName_->setText(ctx_.session.login().currentUser);
    kdje_->setText(QStringLiteral("￥0.00"));
    paidFollows_ = false;
    plateChanged_ = false;
    filling_ = false;
    command(QStringLiteral("SB_2"))->setText(kOpen);
    command(QStringLiteral("SB_11"))->setText(kWork);
    setCommandEnabled(QStringLiteral("SB_3"), true);
}

void TForm_wxgl_wxd::plateLeft() {
    const QString plate = plateText();
    if (!plate.isEmpty()) {
        std::optional<QString> visit;
        attempt([&] { visit = rules_.lastVisit(plate); });
        scrqlc_->setText(visit ? *visit : RepairOrderRules::kLastVisit);
        scrqlc_->setVisible(visit.has_value());
    }
    reloadHistory();
}

void TForm_wxgl_wxd::reloadHistory() {
    const QString plate = plateText();
    attempt([&] {
        historyGrid_->setQuery(rules_.historyQuery(plate));
        historyGrid_->run(historyGrid_->query()->filter());
        complaintGrid_->setQuery(rules_.complaintsQuery(plate));
        complaintGrid_->run(complaintGrid_->query()->filter());
        owingGrid_->setQuery(rules_.owingQuery(plate));
        owingGrid_->run(owingGrid_->query()->filter());
    });
    historyRowChanged();
    complaintRowChanged();
}

void TForm_wxgl_wxd::historyRowChanged() {
    const QString n = historyGrid_->currentRow() >= 0 ? historyGrid_->currentText(QStringLiteral("vm_dh")) : QString();
    const LineKind kinds[] = {LineKind::Labour, LineKind::Parts, LineKind::Other};
    attempt([&] {
        for (int i = 0; i < 3; ++i) {
            historyLines_[i]->setQuery(rules_.historyLinesQuery(kinds[i], n.isEmpty() ? QStringLiteral("\x01") : n));
            historyLines_[i]->run(historyLines_[i]->query()->filter());
        }
    });
}

void TForm_wxgl_wxd::complaintRowChanged() {
    const bool row = complaintGrid_->currentRow() >= 0;
    tsnr_->setPlainText(row ? complaintGrid_->currentText(QStringLiteral("tsnr")) : QString());
    gzzd_->setPlainText(row ? complaintGrid_->currentText(QStringLiteral("gzzd")) : QString());
    cljg_->setPlainText(row ? complaintGrid_->currentText(QStringLiteral("cljg")) : QString());
}

void TForm_wxgl_wxd::openVehiclePicker(const QString& screen) {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), QStringLiteral("wxd"));
    const QString before = plateText();
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("车辆查询"));
    if (plateText() != before || !plateText().isEmpty()) {
        plateChanged_ = false;
        plateLeft();
    }
}

// --- commands ---

bool TForm_wxgl_wxd::save() {
    std::optional<SaveResult> r;
    if (!attempt([&] { r = rules_.save(number(), header()); })) return false;
    sums_ = r->sums;
    refreshAmounts();
    setCommandEnabled(QStringLiteral("SB_3"), false);
    setCommandEnabled(QStringLiteral("SB_1"), true);
    setCommandEnabled(QStringLiteral("SB_2"), true);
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
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您试图作废此单据，确认此项操作吗？"))) return;
    if (!attempt([this] { rules_.voidOrder(number()); })) return;
    nextOrder();
}

void TForm_wxgl_wxd::labourPicker() {
    tabs_->setCurrentIndex(0);
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("vm_dh"), number()}, {QStringLiteral("kdd_bs"), kdd_->text()}, {QStringLiteral("cphm"), plateText()}};
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_wxmm_xz"), args, QStringLiteral("选择[维修项目]"));
}

void TForm_wxgl_wxd::partsPicker() {
    tabs_->setCurrentIndex(1);
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("vm_dh"), number()}, {QStringLiteral("kdd_bs"), kdd_->text()}, {QStringLiteral("cphm"), plateText()}};
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_wxll_xz"), args, QStringLiteral("选择[维修配件]"));
}

void TForm_wxgl_wxd::otherPicker() {
    tabs_->setCurrentIndex(2);
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("vm_dh"), number()}, {QStringLiteral("kdd_bs"), kdd_->text()}, {QStringLiteral("cphm"), plateText()}};
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_qtmm_xz"), args, QStringLiteral("选择[其它项目]"));
}

void TForm_wxgl_wxd::dispatch() {
    if (lineGrid()->rowCount() == 0) return;
    tabs_->setCurrentIndex(0);
    if (lineGrid()->currentRow() < 0) lineGrid()->setCurrentRow(0);
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("id"), QString::number(lineGrid()->currentId()));
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_pg_xz"), args, QStringLiteral("维修单[派工]"));
}

void TForm_wxgl_wxd::editLine() {
    bool lineTab = false;
    const LineKind kind = currentKind(&lineTab);
    kv::ui::ListGrid* g = grid(kind);
    if (!lineTab || g->rowCount() == 0 || g->currentRow() < 0) return;
    auto t = [g](const char* f) { return g->currentText(QString::fromLatin1(f)); };
    auto money = [&t](const char* f) { return Money::parseOr(t(f)).text(); };
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("vm_dh"), number()}, {QStringLiteral("kdd_bs"), modeOfLine(t("kdd_bs"))},
                  {QStringLiteral("id"), QString::number(g->currentId())}};
    QString screen;
    switch (kind) {
        case LineKind::Labour:
            screen = QStringLiteral("TForm_wxgl_wxxm_kd");
            for (const char* f : {"wxxmbm", "wxxmmc", "wxxmmc_ty", "bzgs", "tcbl"}) args.texts.insert(QString::fromLatin1(f), t(f));
            args.texts.insert(QStringLiteral("gsf"), money("gsf"));
            args.texts.insert(QStringLiteral("kdgs"), money("kdgs"));
            break;
        case LineKind::Parts:
            screen = QStringLiteral("TForm_wxgl_wxll_kd1");
            for (const char* f : {"glid", "ljdh", "ljmc", "cx", "cd", "sl", "hw"}) args.texts.insert(QString::fromLatin1(f), t(f));
            args.texts.insert(QStringLiteral("cphm"), plateText());
            args.texts.insert(QStringLiteral("xsdj"), money("xsdj"));
            args.texts.insert(QStringLiteral("kddj"), money("kddj"));
            args.texts.insert(QStringLiteral("ckjj"), money("ckjj"));
            args.texts.insert(QStringLiteral("cbdj"), money("ckjj"));
            args.texts.insert(QStringLiteral("sl_old"), t("sl"));
            break;
        case LineKind::Other:
            screen = QStringLiteral("TForm_wxgl_qtxm_kd");
            for (const char* f : {"qtxmdm", "qtxmmc", "qtxmmc_ty"}) args.texts.insert(QString::fromLatin1(f), t(f));
            args.texts.insert(QStringLiteral("je"), money("je"));
            args.texts.insert(QStringLiteral("kdje"), money("kdje"));
            break;
    }
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("修改"));
}

void TForm_wxgl_wxd::deleteLine() {
    bool lineTab = false;
    const LineKind kind = currentKind(&lineTab);
    kv::ui::ListGrid* g = grid(kind);
    if (!lineTab || g->rowCount() == 0 || g->currentRow() < 0) return;
    const QString question = kind == LineKind::Labour  ? QStringLiteral("此维修项目已开单，您确定要删除吗？")
                             : kind == LineKind::Parts ? QStringLiteral("此维修配件已开单，您确定要删除吗？")
                                                       : QStringLiteral("此其它项目已开单，您确定要删除吗？");
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, question, QMessageBox::Warning)) return;
    const qint64 id = g->currentId();
    if (!attempt([&] { rules_.deleteLine(kind, number(), id); })) return;
    reloadLineGrid(kind);
}

void TForm_wxgl_wxd::workOrSettle() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    QAction* settle = command(QStringLiteral("SB_11"));
    if (settle->text() == kWork) {
        setWorkState(kStateInRepair);
        if (save()) settle->setText(kSettle);
        return;
    }
    const OrderHeader h = header();
    if (const kv::Status s = rules_.checkSettle(h); !s) {
        kv::ui::info(this, kv::ui::kCaption, s.message());
        if (QWidget* w = findChild<QWidget*>(s.field())) w->setFocus();
        return;
    }
    refreshAmounts();
    const OrderAmounts& a = amounts_;
    const QString question =
        QStringLiteral("本次收银情况如下：应收金额：￥") + kv::fmt::px(a.ysje) + QStringLiteral("   \n") +
        QStringLiteral("                  实收金额：￥") + kv::fmt::px(a.ssje) + QStringLiteral("\n") +
        QStringLiteral("                  尚欠金额：￥") + kv::fmt::px(a.sqje) + QStringLiteral("\n\n") +
        QStringLiteral("付款方式：") + h.vm_fkfs + QStringLiteral("  发票类型：") + h.vm_fplx +
        QStringLiteral("\n\n您确定要结款吗？\n\n是－结款并打印  否－结款不打印  取消－继续开单");
    const auto answer = kv::ui::askYesNoCancel(this, kv::ui::kSettleCaption, question, QMessageBox::Warning);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;
    if (!attempt([&] { rules_.settle(number(), h); })) return;
    setCommandEnabled(QStringLiteral("SB_3"), false);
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
    l.jcrq = dateText(jcrq_);
    l.lc = lc_->text().trimmed();
    l.dph = dpvin_->text().trimmed();
    l.yc = yc_->currentText().trimmed();
    l.jcr = jcry_->currentText().trimmed();
    l.bsxh = bsxh_->text().trimmed();
    l.jiaocherq = dateText(jiaocherq_);
    l.scrqlc = scrqlc_->text();
    if (sheet == RepairSheet::Settlement) {
        l.kdrq = dateText(kdrq_);
        l.fkfs = fkfs_->currentText().trimmed();
        l.fplx = fplx_->currentText().trimmed();
        l.fph = fph_->text().trimmed();
        const BilledTotals b = billedTotals(sums_, wjgf_->value(), yhje_->value(), rateOf(seZ_->currentText()));
        l.gsf = kv::fmt::px(b.gsf);
        l.clf = kv::fmt::px(b.clf);
        l.qtfy = kv::fmt::px(b.qtfy);
        l.wjgf = kv::fmt::px(b.wjgf);
        l.yhje = kv::fmt::px(b.yhje);
        l.se = kv::fmt::px(b.se);
        l.hjje = kv::fmt::px(b.total);
        l.rmbdx = kv::amountInWords(b.total);
    }
    return l;
}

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
        if (!doc.warnings().isEmpty()) kv::ui::warn(this, kv::ui::kCaption, doc.warnings().join(u'\n'));
        kv::ui::showPreview(this, doc, kv::report::repairSheetCaption(sheet) + number());
    });
    activateWindow();
}

void TForm_wxgl_wxd::toggleMode() { kdd_->setText(kdd_->text() == kNormalMode ? kBigBillMode : kNormalMode); }

void TForm_wxgl_wxd::nextOrder() {
    clearHeader();
    newNumber();
    reloadLineGrid(LineKind::Labour);
    reloadLineGrid(LineKind::Parts);
    reloadLineGrid(LineKind::Other);
    reloadHistory();
    cphm_->setFocus();
}

void TForm_wxgl_wxd::addPlateToFile() { attempt([this] { rules_.addVehicle(header()); }); }

bool TForm_wxgl_wxd::takeUpOrder(const QString& stored) {
    std::optional<StoredOrder> o;
    int lines = 0;
    if (!attempt([&] {
            o = rules_.read(stored);
            if (!o) throw kv::Error(QStringLiteral("维修单【%1】已不存在！").arg(stored));
            claimDocument(stored);
            lines = openLineCount();
        }))
        return false;
    const QString previous = number();
    if (lines == 0 && previous != stored) attempt([&] { rules_.abandon(previous); });
    const OrderHeader& h = o->header;
    filling_ = true;
    setNumber(o->number);
    dqzt_->setText(o->settled() ? kStateSettled : h.dqzt);
    kdd_->setText(kNormalMode);
    scrqlc_->setText(h.scwxrq_lc.isEmpty() ? RepairOrderRules::kLastVisit : h.scwxrq_lc);
    scrqlc_->setVisible(!h.scwxrq_lc.isEmpty() && h.scwxrq_lc != RepairOrderRules::kLastVisit);
    const std::pair<QLineEdit*, QString> edits[] = {
        {cphm_, h.cphm}, {cphmTy_, h.cphm_ty}, {khmc_, h.khmc}, {khmcTy_, h.khmc_ty}, {lxr_, h.lxr}, {lxrTy_, h.lxr_ty},
        {khdm_, h.khdm}, {gsdz_, h.gsdz},      {lxdh_, h.lxdh}, {fdjh_, h.fdjh},        {dpvin_, h.dpvin}, {bsxh_, h.bsxh},
        {yb_, h.yb},     {jclr_, h.jclr},      {lc_, h.lc},     {fph_, h.vm_fph},       {yhyy_, h.yhyy},   {zy_, h.zy}};
    for (const auto& [e, v] : edits) e->setText(v);
    setComboText(cx_, h.cx);
    setComboText(yc_, h.yc);
    setComboText(wxfl_, h.wxfl);
    setComboText(jcry_, h.jcry);
    setComboText(fkfs_, h.vm_fkfs);
    setComboText(fplx_, h.vm_fplx);
    const QDate today = ctx_.session.clock().today();
    auto date = [&](const QString& t) {
        const QDate d = kv::fmt::parseDate(t);
        return d.isValid() ? d : today;
    };
    jcrq_->setDate(date(h.jcrq));
    jiaocherq_->setDate(date(h.jiaocherq));
    kdrq_->setDate(date(h.kdrq));
    if (!h.vm_hzrq.isEmpty()) hzrq_->set(date(h.vm_hzrq), true);
    if (!h.vm_hfrq.isEmpty()) hfrq_->set(date(h.vm_hfrq), true);
    hzrq_->edit()->setEnabled(hzrq_->isTicked());
    hfrq_->edit()->setEnabled(hfrq_->isTicked());
    wjgf_->setValue(h.wjgf);
    yhje_->setValue(h.yhje);
    ssje_->setValue(h.ssje);
    showRate(h.se_z);
    paidFollows_ = false;
    plateChanged_ = false;
    filling_ = false;
    reloadLineGrid(LineKind::Labour);
    reloadLineGrid(LineKind::Parts);
    reloadLineGrid(LineKind::Other);
    reloadHistory();
    command(QStringLiteral("SB_11"))->setText(kSettle);
    command(QStringLiteral("SB_2"))->setText(kCancel);
    setCommandEnabled(QStringLiteral("SB_3"), false);
    return true;
}

void TForm_wxgl_wxd::showRate(const QString& stored) {
    dropOrderOnlyRates();
    const QString text = stored.trimmed().isEmpty() ? QStringLiteral("0") : stored.trimmed();
    int at = seZ_->findText(text);
    for (int i = 0; at < 0 && i < seZ_->count(); ++i)
        if (rateOf(seZ_->itemText(i)) == rateOf(text)) at = i;
    if (at < 0) {
        // Removed from the dictionary since (or never in it): shown for this order alone.
        seZ_->addItem(text, kOrderOnlyRate);
        at = seZ_->count() - 1;
    }
    seZ_->setCurrentIndex(at);
}

void TForm_wxgl_wxd::dropOrderOnlyRates() {
    const bool chosen = seZ_->currentData().toInt() == kOrderOnlyRate;
    for (int i = seZ_->count() - 1; i >= 0; --i)
        if (seZ_->itemData(i).toInt() == kOrderOnlyRate) seZ_->removeItem(i);
    if (chosen) seZ_->setCurrentIndex(seZ_->count() > 0 ? 0 : -1);
}

void TForm_wxgl_wxd::closeEvent(QCloseEvent* e) {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); })) {
        e->ignore();
        return;
    }
    if (lines == 0) {
        // An order never begun gives its number back.
        if (attempt([this] { abandonBill(); })) e->accept();
        else e->ignore();
        return;
    }
    if (!command(QStringLiteral("SB_3"))->isEnabled()) {
        e->accept();
        return;
    }
    switch (kv::ui::askYesNoCancel(this, kv::ui::kCaption, closeQuestion(), QMessageBox::Warning)) {
        case QMessageBox::Yes:
            if (save()) e->accept();
            else e->ignore();
            return;
        case QMessageBox::No: e->accept(); return;
        default: e->ignore(); return;
    }
}

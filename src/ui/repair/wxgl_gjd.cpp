#include "repair/wxgl_gjd.h"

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

namespace {

const QString kCaption = QStringLiteral("估价单");
const QString kOpen = QStringLiteral("打开");
const QString kCancel = QStringLiteral("取消");

QLineEdit* edit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QComboBox* combo(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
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

void place(QGridLayout* g, int row, int col, const QString& caption, QWidget* box, QWidget* extra = nullptr) {
    auto* l = new QLabel(caption, box->parentWidget());
    l->setBuddy(box);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(l, row, col * 2);
    if (extra) {
        auto* h = new QHBoxLayout;
        h->setSpacing(1);
        h->addWidget(box, 1);
        h->addWidget(extra);
        g->addLayout(h, row, col * 2 + 1);
    } else {
        g->addWidget(box, row, col * 2 + 1);
    }
}

QString dateText(const QDateEdit* d) { return kv::fmt::date(d->date()); }

}  // namespace

TForm_wxgl_gjd::TForm_wxgl_gjd(kv::ui::AppContext& ctx, QWidget* parent)
    : BillWindow(ctx, parent, QStringLiteral("TForm_wxgl_gjd"), kCaption, QStringLiteral("gjdh"), QStringLiteral("估价单号："),
                 QStringLiteral("DBGridEh_wxxm"), QStringLiteral("维修项目")),
      rules_(ctx.session),
      lines_(ctx.session) {
    buildCommands();
    buildHeader();
    buildTabs();
    hintBar()->setText(QStringLiteral("上框→PageUp  下框→PageDown  首焦点→Home  末焦点→End  维修项目→F5  维修材料→F6  其它项目→F7  估价→F1"));
    resize(1000, 700);
}

// --- building ---

void TForm_wxgl_gjd::buildCommands() {
    auto cmd = [this](const char* name, const char* text, QKeySequence key, auto run, bool toolbar = true) {
        const QString t = QString::fromUtf8(text);
        return addCommand({QString::fromLatin1(name), t, key, t}, run, toolbar);
    };
    cmd("SB_1", "新建", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newEstimate(); });
    cmd("SB_2", "打开", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openOrCancel(); });
    cmd("SB_3", "保存", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    cmd("SB_4", "作废", QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] { voidEstimate(); });
    cmd("SB_5", "维修项目", QKeySequence(Qt::Key_F5), [this] { labourPicker(); });
    cmd("SB_6", "维修材料", QKeySequence(Qt::Key_F6), [this] { partsPicker(); });
    cmd("SB_7", "其它项目", QKeySequence(Qt::Key_F7), [this] { otherPicker(); });
    cmd("SB_8", "修改", QKeySequence(Qt::Key_F2), [this] { editLine(); });
    cmd("SB_9", "删除", QKeySequence(Qt::Key_F3), [this] { deleteLine(); });
    cmd("SB_10", "估价", QKeySequence(Qt::Key_F1), [this] { finish(); });
    cmd("SB_11", "转维修单", QKeySequence(Qt::Key_F12), [this] { convert(); });
    cmd("SB_12", "打印", QKeySequence(Qt::Key_F9), [this] { print(); });
    cmd("SB_13", "退出", QKeySequence(), [this] { close(); });  // Esc is the window's own key
    cmd("SpeedButton1", "1.维修历史", QKeySequence(Qt::ALT | Qt::Key_1), [this] { repairHistory(); }, false);
    cmd("SpeedButton2", "2.估价历史", QKeySequence(Qt::ALT | Qt::Key_2), [this] { estimateHistory(); }, false);
    cmd("SpeedButton3", "3.投诉历史", QKeySequence(Qt::ALT | Qt::Key_3), [this] { complaintHistory(); }, false);
    for (int i = 1; i <= 3; ++i)
        addCommand({QStringLiteral("K_tab%1").arg(i), QStringLiteral("第%1页").arg(i), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + i)), {}},
                   [this, i] { tabs_->setCurrentIndex(i - 1); }, false);
    addCommand({QStringLiteral("K_pgdn"), QStringLiteral("表格"), QKeySequence(Qt::Key_PageDown), {}},
               [this] { grid(currentKind())->view()->setFocus(); }, false);

    addHiddenButton(QStringLiteral("BitBtn_wxxm"), QStringLiteral("维修项目"), [this] { reloadLineGrid(LineKind::Labour); });
    addHiddenButton(QStringLiteral("BitBtn_wxpj"), QStringLiteral("维修材料"), [this] { reloadLineGrid(LineKind::Parts); });
    addHiddenButton(QStringLiteral("BitBtn_qtxm"), QStringLiteral("其它项目"), [this] { reloadLineGrid(LineKind::Other); });
    addHiddenButton(QStringLiteral("BitBtn_new_wxdh"), QStringLiteral("开新单"), [this] { newEstimate(); });
    addHiddenButton(QStringLiteral("Button1"), QStringLiteral("追加新客户"), [this] { addPlateToFile(); });
}

void TForm_wxgl_gjd::buildHeader() {
    auto* totalCaption = new QLabel(QStringLiteral("开单总金额："), this);
    kdje_ = new QLabel(QStringLiteral("￥0.00"), this);
    kdje_->setObjectName(QStringLiteral("L_kdje"));
    kdje_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; font-size: 15px; }"));
    totalCaption->setBuddy(kdje_);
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
    cx_ = combo(QStringLiteral("cx"), box);
    yc_ = combo(QStringLiteral("yc"), box);
    yc_->addItems({QStringLiteral("黑色"), QStringLiteral("银色"), QStringLiteral("白色"), QStringLiteral("蓝色"), QStringLiteral("红色"),
                   QStringLiteral("黄色"), QStringLiteral("咖啡色"), QStringLiteral("绿色"), QStringLiteral("紫色")});
    yc_->setEditText(QString());
    kdrq_ = dateEdit(QStringLiteral("kdrq"), box);
    jiaocherq_ = dateEdit(QStringLiteral("jiaocherq"), box);
    vmName_ = edit(QStringLiteral("vm_name"), box);
    vmName_->setReadOnly(true);
    vmName_->setFocusPolicy(Qt::ClickFocus);
    cphmTy_ = edit(QStringLiteral("cphm_ty"), box);
    khmcTy_ = edit(QStringLiteral("khmc_ty"), box);
    lxrTy_ = edit(QStringLiteral("lxr_ty"), box);
    for (QLineEdit* e : {cphmTy_, khmcTy_, lxrTy_}) e->hide();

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
    place(g, 1, 0, QStringLiteral("保 单 号"), khdm_);
    place(g, 1, 1, QStringLiteral("客户地址"), gsdz_);
    place(g, 1, 2, QStringLiteral("联系电话"), lxdh_);
    place(g, 2, 0, QStringLiteral("发动机号"), fdjh_);
    place(g, 2, 1, QStringLiteral("底盘VIN"), dpvin_);
    place(g, 2, 2, QStringLiteral("变速箱号"), bsxh_);
    place(g, 3, 0, QStringLiteral("车    型"), cx_);
    place(g, 3, 1, QStringLiteral("颜色"), yc_);
    place(g, 3, 2, QStringLiteral("邮编"), yb_);
    place(g, 4, 0, QStringLiteral("送修人"), jclr_);
    place(g, 4, 1, QStringLiteral("里程(公里)"), lc_);
    place(g, 5, 0, QStringLiteral("开单日期"), kdrq_);
    place(g, 5, 1, QStringLiteral("完工日期"), jiaocherq_);
    place(g, 5, 2, QStringLiteral("操作员"), vmName_);
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);

    // 费用估算 and 快速查询 beside the registration.
    auto* money = new QGroupBox(QStringLiteral("费用估算"), this);
    money->setObjectName(QStringLiteral("GroupBox_fygs"));
    auto* m = new QGridLayout(money);
    m->setVerticalSpacing(3);
    gsf_ = amountBox(QStringLiteral("gsf"), money);
    clf_ = amountBox(QStringLiteral("clf"), money);
    qtfy_ = amountBox(QStringLiteral("qtfy"), money);
    ysje_ = amountBox(QStringLiteral("ysje"), money);
    ysje_->setStyleSheet(QStringLiteral("QLineEdit { color: #b00000; font-weight: bold; }"));
    wjgf_ = new kv::ui::NumberEdit(QStringLiteral("wjgf"), true, money);
    wjgf_->setText(QStringLiteral("0"));
    place(m, 0, 0, QStringLiteral("材料估价"), clf_);
    place(m, 1, 0, QStringLiteral("工时估价"), gsf_);
    place(m, 2, 0, QStringLiteral("其它估价"), qtfy_);
    place(m, 3, 0, QStringLiteral("外加工费"), wjgf_);
    place(m, 4, 0, QStringLiteral("估价金额"), ysje_);
    money->setFixedWidth(190);

    auto* quick = new QGroupBox(QStringLiteral("快速查询"), this);
    quick->setObjectName(QStringLiteral("GroupBox_kscx"));
    auto* q = new QVBoxLayout(quick);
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

    for (QLineEdit* e : {cphm_, khdm_, khmc_, lxr_, lxdh_, gsdz_, yb_, fdjh_, dpvin_, bsxh_, jclr_, lc_})
        connect(e, &QLineEdit::textChanged, this, &TForm_wxgl_gjd::markDirty);
    for (QComboBox* c : {cx_, yc_}) connect(c, &QComboBox::currentTextChanged, this, &TForm_wxgl_gjd::markDirty);
    for (QDateEdit* d : {kdrq_, jiaocherq_}) connect(d, &QDateEdit::dateChanged, this, &TForm_wxgl_gjd::markDirty);
    connect(wjgf_, &QLineEdit::textEdited, this, [this] {
        markDirty();
        if (!wjgf_->text().isEmpty()) refreshAmount();
    });
    connect(wjgf_, &QLineEdit::editingFinished, wjgf_, [this] { wjgf_->setValue(wjgf_->value()); });

    nav_ = new kv::ui::FieldNavigator(this);
    nav_->setOrder({cphm_, khmc_, lxr_, khdm_, gsdz_, lxdh_, fdjh_, dpvin_, bsxh_, cx_, yc_, yb_, jclr_, lc_, kdrq_, jiaocherq_, wjgf_});
    auto key = [this](QKeySequence k, auto f) {
        auto* s = new QShortcut(k, this, f);
        s->setContext(Qt::WindowShortcut);
    };
    key(QKeySequence(Qt::Key_Home), [this] { cphm_->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] { wjgf_->setFocus(); });
    key(QKeySequence(Qt::Key_PageUp), [this] { cphm_->setFocus(); });
}

void TForm_wxgl_gjd::buildTabs() {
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
    static_cast<QBoxLayout*>(layout())->removeWidget(lineGrid());
    page("TabSheet1", QStringLiteral("维修项目"))->addWidget(lineGrid());
    partsGrid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_wxpj"), QStringLiteral("维修材料"), this);
    otherGrid_ = new kv::ui::ListGrid(QStringLiteral("DBGridEh_qtxm"), QStringLiteral("其它项目"), this);
    page("TabSheet2", QStringLiteral("维修材料"))->addWidget(partsGrid_);
    page("TabSheet3", QStringLiteral("其它项目"))->addWidget(otherGrid_);
    for (LineKind k : {LineKind::Labour, LineKind::Parts, LineKind::Other}) {
        kv::ui::ListGrid* g = grid(k);
        g->countLabel()->hide();
        connect(g, &kv::ui::ListGrid::activated, this, [this] {
            if (command(QStringLiteral("SB_8"))->isEnabled()) editLine();
        });
        connect(g->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, k](int s) { titleClicked(k, s); });
    }
    entryLayout()->addWidget(tabs_);
    static_cast<QBoxLayout*>(layout())->setStretchFactor(entryLayout(), 1);
}

// --- the bill window's hooks ---

std::unique_ptr<kv::ListQuery> TForm_wxgl_gjd::linesQuery() { return lines_.linesQuery(LineKind::Labour, number()); }

int TForm_wxgl_gjd::openLineCount() { return rules_.sums(number()).lines(); }

QString TForm_wxgl_gjd::reserveNumber() { return rules_.newNumber(); }

void TForm_wxgl_gjd::abandonBill() { rules_.abandon(number()); }

QString TForm_wxgl_gjd::closeQuestion() const {
    return QStringLiteral("要在关闭之前保存对【") + windowTitle() + QStringLiteral("】的修改吗？");
}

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
    filling_ = true;
    cx_->addItems(lines_.list(OrderList::VehicleType));
    filling_ = false;
    clearHeader();
    reloadLineGrid(LineKind::Parts);
    reloadLineGrid(LineKind::Other);
}

void TForm_wxgl_gjd::focusEntry() {
    if (!isVisible() || !firstFocus_) return;
    firstFocus_ = false;
    cphm_->setFocus();
}

// --- lines and amounts ---

kv::ui::ListGrid* TForm_wxgl_gjd::grid(LineKind kind) const {
    switch (kind) {
        case LineKind::Labour: return lineGrid();
        case LineKind::Parts: return partsGrid_;
        case LineKind::Other: return otherGrid_;
    }
    return lineGrid();
}

LineKind TForm_wxgl_gjd::currentKind() const {
    const int i = tabs_->currentIndex();
    return i == 1 ? LineKind::Parts : i == 2 ? LineKind::Other : LineKind::Labour;
}

void TForm_wxgl_gjd::reloadLineGrid(LineKind kind) {
    if (kind == LineKind::Labour) {
        reloadLines();
        return;
    }
    attempt([&] {
        kv::ui::ListGrid* g = grid(kind);
        g->setQuery(lines_.linesQuery(kind, number()));
        g->run(g->query()->filter());
        calcTotals();
    });
}

void TForm_wxgl_gjd::reloadLabourKeepRow() {
    attempt([this] {
        if (lineGrid()->query()) lineGrid()->refreshKeepPosition();
    });
}

void TForm_wxgl_gjd::calcTotals() {
    sums_ = rules_.sums(number());
    filling_ = true;
    gsf_->setText(sums_.labourLines ? sums_.gsf.text() : QStringLiteral("0"));
    clf_->setText(sums_.partLines ? sums_.clf.text() : QStringLiteral("0"));
    qtfy_->setText(sums_.otherLines ? sums_.qtfy.text() : QStringLiteral("0"));
    kdje_->setText(QStringLiteral("￥") + kv::fmt::px(sums_.billedTotal()));
    filling_ = false;
    refreshAmount();
}

void TForm_wxgl_gjd::refreshAmount() { ysje_->setText(estimateAmount(sums_, wjgf_->value()).text()); }

void TForm_wxgl_gjd::markDirty() {
    if (!filling_) setCommandEnabled(QStringLiteral("SB_3"), true);
}

void TForm_wxgl_gjd::titleClicked(LineKind kind, int section) {
    kv::ListQuery* q = grid(kind)->query();
    if (!q || section < 1 || section - 1 >= q->columns().size()) return;
    const QString field = q->columns()[section - 1].field;
    attempt([&] {
        lines_.renumberBy(kind, number(), field, q->sortDescending());
        grid(kind)->refreshKeepPosition();
    });
}

QString TForm_wxgl_gjd::plateText() const { return cphm_->text().trimmed(); }

// --- the header ---

EstimateHeader TForm_wxgl_gjd::header() const {
    EstimateHeader h;
    h.kdrq = dateText(kdrq_);
    h.jiaocherq = dateText(jiaocherq_);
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
    h.wjgf = wjgf_->value();
    return h;
}

void TForm_wxgl_gjd::clearHeader() {
    filling_ = true;
    const QDate today = ctx_.session.clock().today();
    for (QLineEdit* e : {cphm_, khdm_, khmc_, lxr_, lxdh_, gsdz_, yb_, fdjh_, dpvin_, bsxh_, jclr_, lc_, cphmTy_, khmcTy_, lxrTy_})
        e->clear();
    for (QComboBox* c : {cx_, yc_}) c->setEditText(QString());
    kdrq_->setDate(today);
    jiaocherq_->setDate(today);
    wjgf_->setText(QStringLiteral("0"));
    for (QLineEdit* e : {gsf_, clf_, qtfy_, ysje_}) e->setText(QStringLiteral("0"));
    vmName_->setText(ctx_.session.login().currentUser);
    kdje_->setText(QStringLiteral("￥0.00"));
    sums_ = {};
    filling_ = false;
    command(QStringLiteral("SB_2"))->setText(kOpen);
    setCommandEnabled(QStringLiteral("SB_3"), false);
}

void TForm_wxgl_gjd::openVehiclePicker(const QString& screen) {
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("form_bs"), QStringLiteral("wx_gjd"));
    kv::ui::openModalScreen(ctx_, this, screen, args, QStringLiteral("车辆查询"));
}

// --- commands ---

bool TForm_wxgl_gjd::save() {
    std::optional<LineSums> s;
    if (!attempt([&] { s = rules_.save(number(), header()); })) return false;
    sums_ = *s;
    refreshAmount();
    setCommandEnabled(QStringLiteral("SB_3"), false);
    setCommandEnabled(QStringLiteral("SB_1"), true);
    setCommandEnabled(QStringLiteral("SB_2"), true);
    return true;
}

void TForm_wxgl_gjd::newEstimate() {
    // An estimate without lines is not kept: its placeholder goes.
    attempt([this] { rules_.abandon(number()); });
    clearHeader();
    newNumber();
    converted_ = false;
    reloadLineGrid(LineKind::Labour);
    reloadLineGrid(LineKind::Parts);
    reloadLineGrid(LineKind::Other);
    cphm_->setFocus();
}

void TForm_wxgl_gjd::openOrCancel() {
    if (command(QStringLiteral("SB_2"))->text() != kOpen) {
        newEstimate();
        return;
    }
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("vm_dh_new"), number());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_gjd_cxjd"), args, QStringLiteral("查找旧单"));
}

void TForm_wxgl_gjd::voidEstimate() {
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您试图作废此单据，确认此项操作吗？"))) return;
    if (!attempt([this] { rules_.voidEstimate(number()); })) return;
    newEstimate();
}

void TForm_wxgl_gjd::openPicker(const QString& screen, int tab, const QString& caption) {
    tabs_->setCurrentIndex(tab);
    kv::ui::ScreenArgs args;
    args.texts = {{QStringLiteral("vm_dh"), number()}, {QStringLiteral("kdd_bs"), kNormalMode}, {QStringLiteral("cphm"), plateText()}};
    kv::ui::openModalScreen(ctx_, this, screen, args, caption);
}

void TForm_wxgl_gjd::labourPicker() { openPicker(QStringLiteral("TForm_wxgl_wxmm_xz"), 0, QStringLiteral("选择[维修项目]")); }
void TForm_wxgl_gjd::partsPicker() { openPicker(QStringLiteral("TForm_wxgl_wxll_xz"), 1, QStringLiteral("选择[维修配件]")); }
void TForm_wxgl_gjd::otherPicker() { openPicker(QStringLiteral("TForm_wxgl_qtmm_xz"), 2, QStringLiteral("选择[其它项目]")); }

void TForm_wxgl_gjd::editLine() {
    const LineKind kind = currentKind();
    kv::ui::ListGrid* g = grid(kind);
    if (g->rowCount() == 0 || g->currentRow() < 0) return;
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

void TForm_wxgl_gjd::deleteLine() {
    const LineKind kind = currentKind();
    kv::ui::ListGrid* g = grid(kind);
    if (g->rowCount() == 0 || g->currentRow() < 0) return;
    const QString question = kind == LineKind::Labour  ? QStringLiteral("此维修项目已开单，您确定要删除吗？")
                             : kind == LineKind::Parts ? QStringLiteral("此维修配件已开单，您确定要删除吗？")
                                                       : QStringLiteral("此其它项目已开单，您确定要删除吗？");
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, question, QMessageBox::Warning)) return;
    const qint64 id = g->currentId();
    if (!attempt([&] { lines_.deleteLine(kind, number(), id); })) return;
    reloadLineGrid(kind);
}

bool TForm_wxgl_gjd::checkPrintable() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return false;
    if (const kv::Status s = EstimateRules::checkFinish(header()); !s) {
        kv::ui::info(this, kv::ui::kCaption, s.message());
        if (QWidget* w = findChild<QWidget*>(s.field())) w->setFocus();
        return false;
    }
    return true;
}

void TForm_wxgl_gjd::showSheet() {
    attempt([&] {
        const EstimateHeader h = header();
        const LineSums s = rules_.sums(number());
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

void TForm_wxgl_gjd::finish() {
    if (!checkPrintable()) return;
    refreshAmount();
    const QString question = QStringLiteral("本次估价情况如下：估价金额：￥") + kv::fmt::px(estimateAmount(sums_, wjgf_->value())) +
                             QStringLiteral("\n\n您确定要结束估价吗？\n\n是－估价并打印  否－估价不打印  取消－继续开单");
    const auto answer = kv::ui::askYesNoCancel(this, kv::ui::kSettleCaption, question, QMessageBox::Warning);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;
    if (!attempt([&] { sums_ = rules_.finish(number(), header()); })) return;
    setCommandEnabled(QStringLiteral("SB_3"), false);
    if (answer == QMessageBox::Yes) showSheet();
    newEstimate();
}

void TForm_wxgl_gjd::convert() {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); }) || lines == 0) return;
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您确认将【估价单】转成【维修单】吗？"), QMessageBox::Warning)) return;
    QString order;
    const EstimateHeader h = header();
    if (!attempt([&] { order = rules_.convert(number(), &h); })) return;
    converted_ = true;
    setCommandEnabled(QStringLiteral("SB_3"), false);
    // The order opens in a repair order window of its own, beside the main window.
    QWidget* owner = parentWidget();
    kv::ui::ScreenArgs args;
    args.docNumber = order;
    QWidget* w = ctx_.screens.has(QStringLiteral("TForm_wxgl_wxd"))
                     ? ctx_.screens.create(QStringLiteral("TForm_wxgl_wxd"), ctx_, owner, args)
                     : nullptr;
    if (auto* o = qobject_cast<TForm_wxgl_wxd*>(w)) {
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
    const EstimateHeader h = header();
    attempt([&] {
        OrderHeader o;
        o.cphm = h.cphm;
        o.cphm_ty = h.cphm_ty;
        o.khmc = h.khmc;
        o.khmc_ty = h.khmc_ty;
        o.khdm = h.khdm;
        o.lxr = h.lxr;
        o.lxr_ty = h.lxr_ty;
        o.lxdh = h.lxdh;
        lines_.addVehicle(o);
    });
}

bool TForm_wxgl_gjd::takeUpEstimate(const QString& stored) {
    std::optional<StoredEstimate> e;
    int lines = 0;
    if (!attempt([&] {
            e = rules_.read(stored);
            if (!e) throw kv::Error(QStringLiteral("估价单【%1】已不存在！").arg(stored));
            claimDocument(stored);
            lines = openLineCount();
        }))
        return false;
    const QString previous = number();
    if (lines == 0 && previous != stored) attempt([&] { rules_.abandon(previous); });
    const EstimateHeader& h = e->header;
    filling_ = true;
    setNumber(e->number);
    // The stored outside work and ShortCodes come along, so a later save keeps this estimate's own.
    const std::pair<QLineEdit*, QString> edits[] = {
        {cphm_, h.cphm}, {cphmTy_, h.cphm_ty}, {khmc_, h.khmc}, {khmcTy_, h.khmc_ty}, {lxr_, h.lxr}, {lxrTy_, h.lxr_ty},
        {khdm_, h.khdm}, {gsdz_, h.gsdz},      {lxdh_, h.lxdh}, {fdjh_, h.fdjh},        {dpvin_, h.dpvin}, {bsxh_, h.bsxh},
        {yb_, h.yb},     {jclr_, h.jclr},      {lc_, h.lc},     {vmName_, e->vm_name}};
    for (const auto& [w, v] : edits) w->setText(v);
    cx_->setEditText(h.cx);
    yc_->setEditText(h.yc);
    const QDate today = ctx_.session.clock().today();
    auto date = [&](const QString& t) {
        const QDate d = kv::fmt::parseDate(t);
        return d.isValid() ? d : today;
    };
    kdrq_->setDate(date(h.kdrq));
    jiaocherq_->setDate(date(h.jiaocherq));
    wjgf_->setValue(h.wjgf);
    filling_ = false;
    converted_ = e->converted();
    reloadLineGrid(LineKind::Labour);
    reloadLineGrid(LineKind::Parts);
    reloadLineGrid(LineKind::Other);
    command(QStringLiteral("SB_2"))->setText(kCancel);
    setCommandEnabled(QStringLiteral("SB_3"), false);
    return true;
}

void TForm_wxgl_gjd::closeEvent(QCloseEvent* e) {
    int lines = 0;
    if (!attempt([&] { lines = openLineCount(); })) {
        e->ignore();
        return;
    }
    if (lines == 0) {
        if (attempt([this] { abandonBill(); })) e->accept();
        else e->ignore();
        return;
    }
    if (converted_ || !command(QStringLiteral("SB_3"))->isEnabled()) {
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

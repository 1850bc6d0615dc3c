#include "repair/wxgl_tsgl.h"

#include "framework/keyboard.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "repair/repairqueries.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kv::repair;

namespace {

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
    c->setMinimumWidth(90);
    return c;
}

QDateEdit* dateEdit(const QString& name, QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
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

}  // namespace

TForm_wxgl_tsgl::TForm_wxgl_tsgl(kv::ui::AppContext& ctx, QWidget* parent)
    : BillWindow(ctx, parent, QStringLiteral("TForm_wxgl_tsgl"), QStringLiteral("投诉登记"), QStringLiteral("tsdh"),
                 QStringLiteral("投诉单号："), QStringLiteral("DBGridEh_ts"), QStringLiteral("投诉")),
      rules_(ctx.session) {
    lineGrid()->hide();
    auto cmd = [this](const char* name, const char* text, QKeySequence key, auto run) {
        const QString t = QString::fromUtf8(text);
        addCommand({QString::fromLatin1(name), t, key, t}, run);
    };
    cmd("SB_1", "新增", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newComplaint(); });
    cmd("SB_2", "打开", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openOrCancel(); });
    cmd("SB_3", "保存", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    cmd("SB_4", "作废", QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] { voidComplaint(); });
    cmd("SB_6", "退出", QKeySequence(), [this] { close(); });

    // The date and the employee beside the number.
    tsrq_ = dateEdit(QStringLiteral("tsrq"), this);
    jbr_ = combo(QStringLiteral("jbr"), this);
    jbr_->setMinimumWidth(130);
    auto* l1 = new QLabel(QStringLiteral("投诉日期："), this);
    l1->setBuddy(tsrq_);
    auto* l2 = new QLabel(QStringLiteral("经手人："), this);
    l2->setBuddy(jbr_);
    numberRow()->addSpacing(20);
    numberRow()->addWidget(l1);
    numberRow()->addWidget(tsrq_);
    numberRow()->addSpacing(12);
    numberRow()->addWidget(l2);
    numberRow()->addWidget(jbr_);
    numberRow()->addStretch(1);

    auto* box = new QGroupBox(QStringLiteral("车辆档案"), this);
    box->setObjectName(QStringLiteral("GroupBox_clda"));
    auto* g = new QGridLayout(box);
    g->setVerticalSpacing(3);
    cphm_ = edit(QStringLiteral("cphm"), box);
    khmc_ = edit(QStringLiteral("khmc"), box);
    lxr_ = edit(QStringLiteral("lxr"), box);
    khdm_ = edit(QStringLiteral("khdm"), box);
    lxdh_ = edit(QStringLiteral("lxdh"), box);
    gsdz_ = edit(QStringLiteral("gsdz"), box);
    yb_ = edit(QStringLiteral("yb"), box);
    fdjh_ = edit(QStringLiteral("fdjh"), box);
    dpvin_ = edit(QStringLiteral("dpvin"), box);
    bsxh_ = edit(QStringLiteral("bsxh"), box);
    lc_ = edit(QStringLiteral("lc"), box);
    wxdh_ = edit(QStringLiteral("wxdh"), box);
    cx_ = combo(QStringLiteral("cx"), box);
    yc_ = combo(QStringLiteral("yc"), box);
    yc_->addItems({QStringLiteral("黑色"), QStringLiteral("银色"), QStringLiteral("白色"), QStringLiteral("蓝色"), QStringLiteral("红色"),
                   QStringLiteral("黄色"), QStringLiteral("咖啡色"), QStringLiteral("绿色"), QStringLiteral("紫色")});
    tsfl_ = combo(QStringLiteral("tsfl"), box);
    ccrq_ = dateEdit(QStringLiteral("ccrq"), box);
    cphmTy_ = edit(QStringLiteral("cphm_ty"), box);
    khmcTy_ = edit(QStringLiteral("khmc_ty"), box);
    lxrTy_ = edit(QStringLiteral("lxr_ty"), box);
    saveBs_ = edit(QStringLiteral("save_bs"), box);
    for (QLineEdit* e : {cphmTy_, khmcTy_, lxrTy_, saveBs_}) e->hide();
    saveBs_->setText(QStringLiteral("0"));
    auto pickerButton = [this, box](const char* name, const char* screen) {
        auto* b = new QToolButton(box);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("…"));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, s = QString::fromLatin1(screen)] {
            kv::ui::ScreenArgs args;
            args.texts.insert(QStringLiteral("form_bs"), QStringLiteral("tsgl"));
            kv::ui::openModalScreen(ctx_, this, s, args, QStringLiteral("车辆查询"));
        });
        return b;
    };
    place(g, 0, 0, QStringLiteral("车牌号码："), cphm_, pickerButton("Btn_cphm", "TForm_wxgl_wxd_cphm"));
    place(g, 0, 1, QStringLiteral("公司地址："), gsdz_);
    place(g, 0, 2, QStringLiteral("出厂日期："), ccrq_);
    place(g, 1, 0, QStringLiteral("客户名称："), khmc_, pickerButton("Btn_khmc", "TForm_wxgl_wxd_khmc"));
    place(g, 1, 1, QStringLiteral("邮政编码："), yb_);
    place(g, 1, 2, QStringLiteral("里程："), lc_);
    place(g, 2, 0, QStringLiteral("保 单 号："), khdm_);
    place(g, 2, 1, QStringLiteral("发动机号："), fdjh_);
    place(g, 2, 2, QStringLiteral("投诉分类："), tsfl_);
    place(g, 3, 0, QStringLiteral("联系电话："), lxdh_);
    place(g, 3, 1, QStringLiteral("底盘VIN："), dpvin_);
    place(g, 3, 2, QStringLiteral("维修单号："), wxdh_);
    place(g, 4, 0, QStringLiteral("联 系 人："), lxr_, pickerButton("Btn_lxr", "TForm_wxgl_wxd_lxr"));
    place(g, 4, 1, QStringLiteral("车型："), cx_);
    place(g, 4, 2, QStringLiteral("颜色："), yc_);
    place(g, 5, 0, QStringLiteral("变速箱号："), bsxh_);
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);
    headerLayout()->addWidget(box);

    auto memo = [this](const char* name, const QString& caption) {
        auto* t = new QPlainTextEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setTabChangesFocus(true);
        auto* l = new QLabel(caption, this);
        l->setBuddy(t);
        entryLayout()->addWidget(l);
        entryLayout()->addWidget(t, 1);
        return t;
    };
    tsnr_ = memo("tsnr", QStringLiteral("投诉内容（故障问题）"));
    gzzd_ = memo("gzzd", QStringLiteral("故障诊断"));
    cljg_ = memo("cljg", QStringLiteral("处理结果"));
    static_cast<QBoxLayout*>(layout())->setStretchFactor(entryLayout(), 1);
    hintBar()->setText(QStringLiteral("首焦点→Home  末焦点→End  投诉内容→PageUp  处理结果→PageDown  保存→Ctrl+S"));

    for (QLineEdit* e : {cphm_, khmc_, lxr_, khdm_, lxdh_, gsdz_, yb_, fdjh_, dpvin_, bsxh_, lc_, wxdh_})
        connect(e, &QLineEdit::textChanged, this, &TForm_wxgl_tsgl::markDirty);
    for (QComboBox* c : {jbr_, cx_, yc_, tsfl_}) connect(c, &QComboBox::currentTextChanged, this, &TForm_wxgl_tsgl::markDirty);
    for (QDateEdit* d : {tsrq_, ccrq_}) connect(d, &QDateEdit::dateChanged, this, &TForm_wxgl_tsgl::markDirty);
    for (QPlainTextEdit* t : {tsnr_, gzzd_, cljg_}) connect(t, &QPlainTextEdit::textChanged, this, &TForm_wxgl_tsgl::markDirty);

    nav_ = new kv::ui::FieldNavigator(this);
    nav_->setOrder({cphm_, gsdz_, khmc_, yb_, fdjh_, khdm_, lxdh_, dpvin_, lxr_, cx_, yc_, bsxh_, ccrq_, lc_, tsfl_, wxdh_});
    auto key = [this](QKeySequence k, auto f) {
        auto* s = new QShortcut(k, this, f);
        s->setContext(Qt::WindowShortcut);
    };
    key(QKeySequence(Qt::Key_Home), [this] { cphm_->setFocus(); });
    key(QKeySequence(Qt::Key_End), [this] { wxdh_->setFocus(); });
    key(QKeySequence(Qt::Key_PageUp), [this] { tsnr_->setFocus(); });
    key(QKeySequence(Qt::Key_PageDown), [this] { cljg_->setFocus(); });
    resize(900, 640);
}

std::unique_ptr<kv::ListQuery> TForm_wxgl_tsgl::linesQuery() {
    // The base window's grid stays hidden: a complaint has no lines.
    auto q = RepairQueryRules(ctx_.session).finderQuery(FinderKind::Complaints);
    kv::Filter f;
    f.raw(QStringLiteral("vm_dh = :ts_self"), {{QStringLiteral(":ts_self"), number()}});
    q->setFilter(f);
    return q;
}

QString TForm_wxgl_tsgl::reserveNumber() { return rules_.newNumber(); }

void TForm_wxgl_tsgl::abandonBill() { rules_.remove(number()); }

QString TForm_wxgl_tsgl::closeQuestion() const {
    return QStringLiteral("要在关闭之前保存对【") + windowTitle() + QStringLiteral("】的修改吗？");
}

QString TForm_wxgl_tsgl::rightOf(const QString& command) const {
    static const QHash<QString, QString> rights{{QStringLiteral("SB_1"), QStringLiteral("qx559")},
                                                {QStringLiteral("SB_2"), QStringLiteral("qx560")},
                                                {QStringLiteral("SB_3"), QStringLiteral("qx561")},
                                                {QStringLiteral("SB_4"), QStringLiteral("qx562")}};
    return rights.value(command);
}

void TForm_wxgl_tsgl::firstShow() {
    filling_ = true;
    cx_->addItems(rules_.list(ComplaintList::VehicleTypes));
    jbr_->addItems(rules_.list(ComplaintList::Employees));
    tsfl_->addItems(rules_.list(ComplaintList::Classes));
    filling_ = false;
    clear();
    setCommandEnabled(QStringLiteral("SB_1"), false);  // 新增 once this complaint was saved
    cphm_->setFocus();
}

bool TForm_wxgl_tsgl::isSaved() const { return saveBs_->text() == QStringLiteral("1"); }

void TForm_wxgl_tsgl::markDirty() {
    if (!filling_) setCommandEnabled(QStringLiteral("SB_3"), true);
}

void TForm_wxgl_tsgl::clear() {
    filling_ = true;
    const QDate today = ctx_.session.clock().today();
    for (QLineEdit* e : {cphm_, khmc_, lxr_, khdm_, lxdh_, gsdz_, yb_, fdjh_, dpvin_, bsxh_, lc_, wxdh_, cphmTy_, khmcTy_, lxrTy_})
        e->clear();
    for (QComboBox* c : {jbr_, cx_, yc_, tsfl_}) c->setEditText(QString());
    for (QPlainTextEdit* t : {tsnr_, gzzd_, cljg_}) t->clear();
    tsrq_->setDate(today);
    ccrq_->setDate(today);
    saveBs_->setText(QStringLiteral("0"));
    filling_ = false;
    command(QStringLiteral("SB_2"))->setText(kOpen);
    setCommandEnabled(QStringLiteral("SB_3"), false);
}

Complaint TForm_wxgl_tsgl::complaint() const {
    Complaint c;
    c.tsrq = kv::fmt::date(tsrq_->date());
    c.ccrq = kv::fmt::date(ccrq_->date());
    c.jbr = jbr_->currentText().trimmed();
    c.cphm = cphm_->text().trimmed();
    c.cphm_ty = cphmTy_->text().trimmed();
    c.khmc = khmc_->text().trimmed();
    c.khmc_ty = khmcTy_->text().trimmed();
    c.lxr = lxr_->text().trimmed();
    c.lxr_ty = lxrTy_->text().trimmed();
    c.khdm = khdm_->text().trimmed();
    c.lxdh = lxdh_->text().trimmed();
    c.gsdz = gsdz_->text().trimmed();
    c.yb = yb_->text().trimmed();
    c.fdjh = fdjh_->text().trimmed();
    c.dpvin = dpvin_->text().trimmed();
    c.bsxh = bsxh_->text().trimmed();
    c.cx = cx_->currentText().trimmed();
    c.yc = yc_->currentText().trimmed();
    c.lc = lc_->text().trimmed();
    c.tsfl = tsfl_->currentText().trimmed();
    c.wxdh = wxdh_->text().trimmed();
    c.tsnr = tsnr_->toPlainText();
    c.gzzd = gzzd_->toPlainText();
    c.cljg = cljg_->toPlainText();
    return c;
}

bool TForm_wxgl_tsgl::save() {
    const Complaint c = complaint();
    if (!attempt([&] { rules_.save(number(), c); })) return false;
    saveBs_->setText(QStringLiteral("1"));
    setCommandEnabled(QStringLiteral("SB_3"), false);
    setCommandEnabled(QStringLiteral("SB_1"), true);
    return true;
}

void TForm_wxgl_tsgl::newComplaint() {
    // A complaint never saved is not kept.
    if (!isSaved()) attempt([this] { rules_.remove(number()); });
    clear();
    newNumber();
    cphm_->setFocus();
}

void TForm_wxgl_tsgl::openOrCancel() {
    if (command(QStringLiteral("SB_2"))->text() != kOpen) {
        newComplaint();
        return;
    }
    kv::ui::ScreenArgs args;
    args.texts.insert(QStringLiteral("vm_dh_new"), number());
    kv::ui::openModalScreen(ctx_, this, QStringLiteral("TForm_wxgl_ts_cxjd"), args, QStringLiteral("查找旧单"));
}

void TForm_wxgl_tsgl::voidComplaint() {
    if (!kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("您试图作废此单据，确认此项操作吗？"))) return;
    if (!attempt([this] { rules_.remove(number()); })) return;
    saveBs_->setText(QStringLiteral("1"));  // nothing left to give back
    newComplaint();
}

bool TForm_wxgl_tsgl::takeUpComplaint(const QString& stored) {
    std::optional<Complaint> c;
    if (!attempt([&] {
            c = rules_.read(stored);
            if (!c) throw kv::Error(QStringLiteral("投诉单【%1】已不存在！").arg(stored));
            claimDocument(stored);
        }))
        return false;
    if (!isSaved() && number() != stored) attempt([this] { rules_.remove(number()); });
    filling_ = true;
    setNumber(stored.trimmed());
    // The stored ShortCodes come along, so a later save keeps this complaint's own.
    const std::pair<QLineEdit*, QString> edits[] = {
        {cphm_, c->cphm}, {cphmTy_, c->cphm_ty}, {khmc_, c->khmc}, {khmcTy_, c->khmc_ty}, {lxr_, c->lxr}, {lxrTy_, c->lxr_ty},
        {khdm_, c->khdm}, {gsdz_, c->gsdz},      {lxdh_, c->lxdh}, {fdjh_, c->fdjh},        {dpvin_, c->dpvin}, {bsxh_, c->bsxh},
        {yb_, c->yb},     {lc_, c->lc},          {wxdh_, c->wxdh}};
    for (const auto& [e, v] : edits) e->setText(v);
    cx_->setEditText(c->cx);
    yc_->setEditText(c->yc);
    jbr_->setEditText(c->jbr);
    tsfl_->setEditText(c->tsfl);
    const QDate today = ctx_.session.clock().today();
    auto date = [&](const QString& t) {
        const QDate d = kv::fmt::parseDate(t);
        return d.isValid() ? d : today;
    };
    tsrq_->setDate(date(c->tsrq));
    ccrq_->setDate(date(c->ccrq));
    tsnr_->setPlainText(c->tsnr);
    gzzd_->setPlainText(c->gzzd);
    cljg_->setPlainText(c->cljg);
    saveBs_->setText(QStringLiteral("1"));
    filling_ = false;
    command(QStringLiteral("SB_2"))->setText(kCancel);
    setCommandEnabled(QStringLiteral("SB_3"), false);
    return true;
}

void TForm_wxgl_tsgl::closeEvent(QCloseEvent* e) {
    if (!isSaved()) {
        // Never saved: its row goes without a question.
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

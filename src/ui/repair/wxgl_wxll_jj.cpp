#include "repair/wxgl_wxll_jj.h"
#include "framework/billwindow.h"
#include "framework/datebox.h"
#include "text/entrylimits.h"

#include "framework/messages.h"
#include "masterdata/ljmc_search.h"
#include "repair/repairurgent.h"
#include "shell/session.h"
#include "text/formats.h"

#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolButton>

using namespace kv::repair;

namespace {

QComboBox* listBox(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

}  // namespace

TForm_wxgl_wxll_jj::TForm_wxgl_wxll_jj(kv::ui::AppContext& ctx, QWidget* parent)
    : RepairLineDialog(ctx, parent, QStringLiteral("TForm_wxgl_wxll_jj"), QStringLiteral("维修领料－急件")) {
    addEdit(QStringLiteral("零件编码："), QStringLiteral("ljdh"));
    ljmc_ = addEdit(QStringLiteral("零件名称："), QStringLiteral("ljmc"));
    ljmc_->installEventFilter(this);
    auto* pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("Btn_ljmc"));
    pick->setText(QStringLiteral("零件名称查询(↓)…"));
    pick->setFocusPolicy(Qt::NoFocus);
    connect(pick, &QToolButton::clicked, this, &TForm_wxgl_wxll_jj::lookUpName);
    addRow(QString(), pick);
    fields_.removeAll(pick);
    cx_ = listBox(QStringLiteral("cx"), this);
    addRow(QStringLiteral("车    型："), cx_);
    cd_ = listBox(QStringLiteral("cd"), this);
    addRow(QStringLiteral("产    地："), cd_);
    sl_ = new kv::ui::NumberEdit(QStringLiteral("sl"), kv::ui::NumberEdit::Kind::Whole, this, kv::limits::kQuantityDigits);
    addRow(QStringLiteral("销售数量："), sl_);
    dw_ = listBox(QStringLiteral("dw"), this);
    addRow(QStringLiteral("单    位："), dw_);
    sxsj_ = new kv::ui::NumberEdit(QStringLiteral("sxsj"), kv::ui::NumberEdit::Kind::Price, this, kv::limits::kPriceDigits);
    addRow(QStringLiteral("销售单价："), sxsj_);
    kddj_ = new kv::ui::NumberEdit(QStringLiteral("kddj"), kv::ui::NumberEdit::Kind::Price, this, kv::limits::kPriceDigits);
    addRow(QStringLiteral("开单单价："), kddj_);
    nhsl_ = new kv::ui::NumberEdit(QStringLiteral("nhsl"), kv::ui::NumberEdit::Kind::Whole, this, kv::limits::kQuantityDigits);
    addRow(QStringLiteral("拿货数量："), nhsl_);
    nhdj_ = new kv::ui::NumberEdit(QStringLiteral("nhdj"), kv::ui::NumberEdit::Kind::Price, this, kv::limits::kPriceDigits);
    addRow(QStringLiteral("拿货单价："), nhdj_);
    nhrq_ = new kv::ui::DateBox(QStringLiteral("nhrq"), this);
    nhrq_->setDate(ctx.session.clock().today());
    addRow(QStringLiteral("拿货日期："), nhrq_);
    nhr_ = listBox(QStringLiteral("nhr"), this);
    addRow(QStringLiteral("拿 货 人："), nhr_);
    addEdit(QStringLiteral("供货单位："), QStringLiteral("ghdw"));
    for (const char* h : {"vm_dh", "kdd_bs"}) hidden(QString::fromLatin1(h));
    for (kv::ui::NumberEdit* n : {sl_, nhsl_}) {
        n->setMaximum(2000);  // what is fetched for one order: 0 to 2000
        n->setText(QStringLiteral("0"));
    }
    // The quantity used is what was fetched, and the real price what is billed, until changed.
    connect(sl_, &QLineEdit::textEdited, nhsl_, &QLineEdit::setText);
    connect(sxsj_, &QLineEdit::textEdited, kddj_, &QLineEdit::setText);
    for (kv::ui::NumberEdit* n : {sl_, nhsl_})
        connect(n, &QLineEdit::editingFinished, n, [n] {
            if (n->text().trimmed().isEmpty()) n->setText(QStringLiteral("0"));
        });
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this, [this] { clearFields(); });
    f4->setContext(Qt::WindowShortcut);
    finishFields();
}

void TForm_wxgl_wxll_jj::showEvent(QShowEvent* e) {
    RepairLineDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    try {
        RepairUrgentRules rules(ctx_.session);
        cx_->addItems(rules.list(UrgentList::VehicleTypes));
        cd_->addItems(rules.list(UrgentList::Origins));
        dw_->addItems(rules.list(UrgentList::Units));
        nhr_->addItems(rules.list(UrgentList::Employees));
    } catch (const kv::Error& err) {
        fail(err);
    }
    for (QComboBox* c : {cx_, cd_, dw_, nhr_}) c->setEditText(QString());
    findChild<QLineEdit*>(QStringLiteral("ljdh"))->setFocus();
}

void TForm_wxgl_wxll_jj::lookUpName() {
    // The look-up writes the chosen name into this dialog's ljmc.
    kv::ui::openPartNameLookup(ctx_, this, QStringLiteral("wxll_jj"), ljmc_->text().trimmed());
    ljmc_->setFocus();
}

bool TForm_wxgl_wxll_jj::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ljmc_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        lookUpName();
        return true;
    }
    return RepairLineDialog::eventFilter(watched, event);
}

void TForm_wxgl_wxll_jj::clearFields() {
    for (const char* f : {"ljdh", "ljmc", "ghdw"}) setField(QString::fromLatin1(f), QString());
    for (QComboBox* c : {cx_, cd_, dw_, nhr_}) c->setEditText(QString());
    for (kv::ui::NumberEdit* n : {sxsj_, kddj_, nhdj_}) n->clear();
    for (kv::ui::NumberEdit* n : {sl_, nhsl_}) n->setText(QStringLiteral("0"));
    findChild<QLineEdit*>(QStringLiteral("ljdh"))->setFocus();
}

void TForm_wxgl_wxll_jj::confirm() {
    if (!kv::ui::typedDatesTaken({nhrq_})) return;
    UrgentPartEntry e;
    e.vm_dh = field(QStringLiteral("vm_dh"));
    e.mode = field(QStringLiteral("kdd_bs"));
    e.typed = kv::ui::typedAmountsOf(parentWidget());
    e.window = openerHeader();
    e.ljdh = field(QStringLiteral("ljdh"));
    e.ljmc = field(QStringLiteral("ljmc"));
    e.cx = cx_->currentText();
    e.cd = cd_->currentText();
    e.dw = dw_->currentText();
    e.sl = sl_->value();
    e.sxsj = sxsj_->value();
    e.kddj = kddj_->value();
    e.nhsl = nhsl_->value();
    e.nhdj = nhdj_->value();
    e.nhrq = nhrq_->storedText();
    e.nhr = nhr_->currentText();
    e.ghdw = field(QStringLiteral("ghdw"));
    try {
        RepairUrgentRules(ctx_.session).add(e);
    } catch (const kv::Error& err) {
        fail(err);
        return;
    }
    const bool more = kv::ui::askYesNo(this, kv::ui::kCaption, QStringLiteral("数据已保存，是继续新增还是关闭窗口？\n\n是－继续新增   否－关闭窗口"));
    // The document shows the line at once; its totals are saved with its next save.
    handBack(LineKind::Parts, false);
    if (more) clearFields();
    else accept();
}

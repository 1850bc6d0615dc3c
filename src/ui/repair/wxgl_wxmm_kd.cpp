#include "repair/wxgl_wxmm_kd.h"

#include "repair/repairlines.h"
#include "shell/session.h"

#include <QLabel>

using kv::repair::LineKind;

TForm_wxgl_wxxm_kd::TForm_wxgl_wxxm_kd(kv::ui::AppContext& ctx, QWidget* parent)
    : RepairLineDialog(ctx, parent, QStringLiteral("TForm_wxgl_wxxm_kd"), QStringLiteral("维修项目－开单")) {
    addEdit(QStringLiteral("项目代码："), QStringLiteral("wxxmbm"), true);
    addEdit(QStringLiteral("项目名称："), QStringLiteral("wxxmmc"), true);
    bzgs_ = new kv::ui::NumberEdit(QStringLiteral("bzgs"), false, this);
    addRow(QStringLiteral("标准工时："), bzgs_);
    gsf_ = new kv::ui::NumberEdit(QStringLiteral("gsf"), true, this);
    addRow(QStringLiteral("金    额："), gsf_);
    kdgs_ = new kv::ui::NumberEdit(QStringLiteral("kdgs"), true, this);
    addRow(QStringLiteral("开单金额："), kdgs_);
    hint_ = addHint(QStringLiteral("上次金额："), QStringLiteral("L_scje"));
    for (const char* h : {"vm_dh", "wxxmmc_ty", "id", "kdd_bs", "tcbl", "cphm"}) hidden(QString::fromLatin1(h));
    connect(gsf_, &QLineEdit::textEdited, kdgs_, &QLineEdit::setText);
    finishFields();
}

void TForm_wxgl_wxxm_kd::showEvent(QShowEvent* e) {
    RepairLineDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    try {
        const auto h = kv::repair::RepairLineRules(ctx_.session).lastPrice(LineKind::Labour, field(QStringLiteral("cphm")), field(QStringLiteral("wxxmmc")));
        showHint(hint_, h ? h->amount : QString());
    } catch (const kv::Error&) {
        showHint(hint_, QString());
    }
    bzgs_->setFocus();
}

void TForm_wxgl_wxxm_kd::confirm() {
    kv::repair::LabourEntry e;
    e.id = field(QStringLiteral("id")).toLongLong();
    e.vm_dh = field(QStringLiteral("vm_dh"));
    e.mode = field(QStringLiteral("kdd_bs"));
    e.wxxmbm = field(QStringLiteral("wxxmbm"));
    e.wxxmmc = field(QStringLiteral("wxxmmc"));
    e.wxxmmc_ty = field(QStringLiteral("wxxmmc_ty"));
    e.bzgs = bzgs_->text();
    e.tcbl = field(QStringLiteral("tcbl"));
    e.gsf = gsf_->value();
    e.kdgs = kdgs_->value();
    try {
        kv::repair::RepairLineRules(ctx_.session).saveLabour(e);
    } catch (const kv::Error& err) {
        fail(err);
        return;
    }
    handBack(LineKind::Labour);
    accept();
}

TForm_wxgl_qtxm_kd::TForm_wxgl_qtxm_kd(kv::ui::AppContext& ctx, QWidget* parent)
    : RepairLineDialog(ctx, parent, QStringLiteral("TForm_wxgl_qtxm_kd"), QStringLiteral("其它项目－开单")) {
    addEdit(QStringLiteral("项目代码："), QStringLiteral("qtxmdm"), true);
    addEdit(QStringLiteral("项目名称："), QStringLiteral("qtxmmc"), true);
    je_ = new kv::ui::NumberEdit(QStringLiteral("je"), true, this);
    addRow(QStringLiteral("金    额："), je_);
    kdje_ = new kv::ui::NumberEdit(QStringLiteral("kdje"), true, this);
    addRow(QStringLiteral("开单金额："), kdje_);
    hint_ = addHint(QStringLiteral("上次金额："), QStringLiteral("L_scje"));
    for (const char* h : {"vm_dh", "qtxmmc_ty", "id", "kdd_bs", "cphm"}) hidden(QString::fromLatin1(h));
    connect(je_, &QLineEdit::textEdited, kdje_, &QLineEdit::setText);
    finishFields();
}

void TForm_wxgl_qtxm_kd::showEvent(QShowEvent* e) {
    RepairLineDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    try {
        const auto h = kv::repair::RepairLineRules(ctx_.session).lastPrice(LineKind::Other, field(QStringLiteral("cphm")), field(QStringLiteral("qtxmmc")));
        showHint(hint_, h ? h->amount : QString());
    } catch (const kv::Error&) {
        showHint(hint_, QString());
    }
    je_->setFocus();
}

void TForm_wxgl_qtxm_kd::confirm() {
    kv::repair::OtherEntry e;
    e.id = field(QStringLiteral("id")).toLongLong();
    e.vm_dh = field(QStringLiteral("vm_dh"));
    e.mode = field(QStringLiteral("kdd_bs"));
    e.qtxmdm = field(QStringLiteral("qtxmdm"));
    e.qtxmmc = field(QStringLiteral("qtxmmc"));
    e.qtxmmc_ty = field(QStringLiteral("qtxmmc_ty"));
    e.je = je_->value();
    e.kdje = kdje_->value();
    try {
        kv::repair::RepairLineRules(ctx_.session).saveOther(e);
    } catch (const kv::Error& err) {
        fail(err);
        return;
    }
    handBack(LineKind::Other);
    accept();
}

#include "repair/wxgl_wxll_kd.h"
#include "framework/billwindow.h"
#include "text/entrylimits.h"

#include "framework/forms.h"
#include "framework/keyboard.h"
#include "repair/repairlines.h"
#include "shell/session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using kv::repair::LineKind;

TForm_wxgl_wxll_kd::TForm_wxgl_wxll_kd(kv::ui::AppContext& ctx, QWidget* parent)
    : PricedLineDialog(ctx, parent, QStringLiteral("TForm_wxgl_wxll_kd"), QStringLiteral("维修配件－开单"), LineKind::Parts) {
    addEdit(QStringLiteral("零件编码："), QStringLiteral("ljdh"), true);
    addEdit(QStringLiteral("零件名称："), QStringLiteral("ljmc"), true);
    sl_ = new kv::ui::NumberEdit(QStringLiteral("sl"), kv::ui::NumberEdit::Kind::Whole, this, kv::limits::kQuantityDigits);
    addRow(QStringLiteral("销售数量："), sl_);
    xsdj_ = new kv::ui::NumberEdit(QStringLiteral("xsdj"), kv::ui::NumberEdit::Kind::Price, this, kv::limits::kPriceDigits);
    addRow(QStringLiteral("销售单价："), xsdj_);
    kddj_ = new kv::ui::NumberEdit(QStringLiteral("kddj"), kv::ui::NumberEdit::Kind::Price, this, kv::limits::kPriceDigits);
    addRow(QStringLiteral("开单单价："), kddj_);
    addPriceHint(QStringLiteral("上次销售单价："), QStringLiteral("L_scxsdj"));
    for (const char* h : {"vm_dh", "id", "ljmc_ty", "hw", "ckjj", "dw", "cx", "cd", "kdd_bs", "cphm"}) hidden(QString::fromLatin1(h));
    connect(xsdj_, &QLineEdit::textEdited, kddj_, &QLineEdit::setText);
    connect(sl_, &QLineEdit::editingFinished, sl_, [this] {
        if (sl_->text().trimmed().isEmpty()) sl_->setText(QStringLiteral("0"));
    });
    finishFields();
}

void TForm_wxgl_wxll_kd::firstShown() {
    showLastPrice(field(QStringLiteral("id")));
    sl_->setFocus();
    sl_->selectAll();
}

void TForm_wxgl_wxll_kd::confirm() {
    kv::repair::PartsEntry e;
    e.glid = field(QStringLiteral("id")).toLongLong();
    e.vm_dh = field(QStringLiteral("vm_dh"));
    e.mode = field(QStringLiteral("kdd_bs"));
    e.typed = kv::ui::typedAmountsOf(parentWidget());
    e.window = openerHeader();
    e.ljdh = field(QStringLiteral("ljdh"));
    e.ljmc = field(QStringLiteral("ljmc"));
    e.ljmc_ty = field(QStringLiteral("ljmc_ty"));
    e.cx = field(QStringLiteral("cx"));
    e.cd = field(QStringLiteral("cd"));
    e.dw = field(QStringLiteral("dw"));
    e.sl = sl_->value();
    e.xsdj = xsdj_->value();
    e.kddj = kddj_->value();
    if (!saves([&] { kv::repair::RepairLineRules(ctx_.session).addPart(e); })) return;
    // The picker shows the new quantity (its 库存刷新), the document its new line.
    if (parentWidget())
        if (auto* refresh = parentWidget()->findChild<QAbstractButton*>(QStringLiteral("BitBtn_kcsx"))) refresh->click();
    if (RepairDocument* d = repairDocumentOf(parentWidget())) {
        d->reloadLineGrid(LineKind::Parts);
        d->setWorkState(kv::repair::kStateParts);
        d->saveAfterLineChange();
    }
    accept();
}

TForm_wxgl_wxll_kd1::TForm_wxgl_wxll_kd1(kv::ui::AppContext& ctx, QWidget* parent)
    : PricedLineDialog(ctx, parent, QStringLiteral("TForm_wxgl_wxll_kd1"), QStringLiteral("维修配件－修改"), LineKind::Parts) {
    addEdit(QStringLiteral("零件编码："), QStringLiteral("ljdh"));
    addEdit(QStringLiteral("零件名称："), QStringLiteral("ljmc"));
    cx_ = kv::ui::form::combo(QStringLiteral("cx"), true, this);
    addRow(QStringLiteral("车    型："), cx_);
    cd_ = kv::ui::form::combo(QStringLiteral("cd"), true, this);
    addRow(QStringLiteral("产    地："), cd_);
    sl_ = new kv::ui::NumberEdit(QStringLiteral("sl"), kv::ui::NumberEdit::Kind::Whole, this, kv::limits::kQuantityDigits);
    addRow(QStringLiteral("销售数量："), sl_);
    xsdj_ = new kv::ui::NumberEdit(QStringLiteral("xsdj"), kv::ui::NumberEdit::Kind::Price, this, kv::limits::kPriceDigits);
    addRow(QStringLiteral("销售单价："), xsdj_);
    kddj_ = new kv::ui::NumberEdit(QStringLiteral("kddj"), kv::ui::NumberEdit::Kind::Price, this, kv::limits::kPriceDigits);
    addRow(QStringLiteral("开单单价："), kddj_);
    cbdj_ = new kv::ui::NumberEdit(QStringLiteral("cbdj"), kv::ui::NumberEdit::Kind::Price, this, kv::limits::kPriceDigits);
    addRow(QStringLiteral("成本单价："), cbdj_);
    cbdjLabel_ = qobject_cast<QLabel*>(findChildren<QLabel*>().last());
    addPriceHint(QStringLiteral("上次销售单价："), QStringLiteral("L_scxsdj"));
    for (const char* h : {"vm_dh", "id", "glid", "sl_old", "ckjj", "kdd_bs", "cphm", "hw"}) hidden(QString::fromLatin1(h));
    connect(xsdj_, &QLineEdit::textEdited, kddj_, &QLineEdit::setText);
    finishFields();
}

void TForm_wxgl_wxll_kd1::firstShown() {
    // The cost box is for urgent lines only.
    const bool urgent = field(QStringLiteral("hw")) == kv::repair::kUrgentLocation;
    cbdj_->setVisible(urgent);
    cbdjLabel_->setVisible(urgent);
    if (!urgent) fields_.removeAll(cbdj_);
    QList<QWidget*> order = fields_;
    order << okButton();
    nav_->setOrder(order);
    adjustSize();
    showLastPrice(field(QStringLiteral("glid")), field(QStringLiteral("id")).toLongLong());
    findChild<QLineEdit*>(QStringLiteral("ljdh"))->setFocus();
}

void TForm_wxgl_wxll_kd1::confirm() {
    kv::repair::PartsEntry e;
    e.id = field(QStringLiteral("id")).trimmed().toLongLong();
    e.vm_dh = field(QStringLiteral("vm_dh"));
    e.mode = field(QStringLiteral("kdd_bs"));
    e.typed = kv::ui::typedAmountsOf(parentWidget());
    e.window = openerHeader();
    e.ljdh = field(QStringLiteral("ljdh"));
    e.ljmc = field(QStringLiteral("ljmc"));
    e.cx = cx_->currentText().trimmed();
    e.cd = cd_->currentText().trimmed();
    e.sl = sl_->value();
    e.xsdj = xsdj_->value();
    e.kddj = kddj_->value();
    e.cbdj = cbdj_->value();
    saveAndHandBack([&] { kv::repair::RepairLineRules(ctx_.session).editPart(e); });
}

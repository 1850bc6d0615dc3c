/*
 * Dialog that adds or edits one reference price. The caller runs startNew() or startEdit() before
 * exec(); the hidden id box they set tells save() which case it has, 0 for a new price and the
 * row's id for an edit. save() collects the boxes through record() and passes them to rules_. A
 * new price leaves the dialog open with emptied boxes for the next one, while an edit closes it.
 * opened_ keeps the record as it stood when the edit began.
 */
#include "masterdata/jbxx_ljckje_add_xg.h"

#include "framework/billwindow.h"
#include "framework/forms.h"
#include "framework/messages.h"
#include "text/formats.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace kv;

TForm_jbxx_ljckje_add_xg::TForm_jbxx_ljckje_add_xg(ui::AppContext& ctx, QWidget* parent)
    : EditDialog(ctx, parent, QStringLiteral("TForm_jbxx_ljckje_add_xg"), ReferencePriceRules::kCaption), rules_(ctx.session) {
    id_ = ui::form::hiddenEdit(QStringLiteral("id"), this, QStringLiteral("0"));
    allId_ = ui::form::hiddenEdit(QStringLiteral("all_id"), this, QStringLiteral("0"));
    const auto edit = [this](const char* name) { return ui::form::edit(QString::fromLatin1(name), this); };
    khmc_ = edit("khmc");
    ljdh_ = edit("ljdh");
    ljmc_ = edit("ljmc");
    cx_ = edit("cx");
    cd_ = edit("cd");
    cbdj_ = new ui::AmountEdit(QStringLiteral("cbdj"), this, kv::limits::kPriceDigits);
    xsdj_ = new ui::AmountEdit(QStringLiteral("xsdj"), this, kv::limits::kPriceDigits);
    // The quantity box shows what it saves: a stored quantity as it stands ("20000", or "询价",
    // which the save refuses until a number is typed over it).
    sl_ = new ui::AmountEdit(QStringLiteral("sl"), this, kv::limits::kQuantityDigits);

    // Enter order: customer, code, name, model, origin, cost, sale price, quantity, 保存.
    addField(QStringLiteral("客户名称"), khmc_, 0, 2);
    addField(QStringLiteral("零件编码"), ljdh_, 0);
    addField(QStringLiteral("零件名称"), ljmc_, 0);
    addField(QStringLiteral("车    型"), cx_, 0);
    addField(QStringLiteral("产    地"), cd_, 0);
    addField(QStringLiteral("成本单价"), cbdj_, 1);
    addField(QStringLiteral("销售单价"), xsdj_, 1);
    addField(QStringLiteral("数    量"), sl_, 1);
    ljmc_->setPlaceholderText(QStringLiteral("必填"));
    saved_ = new QLabel(this);
    saved_->setObjectName(QStringLiteral("lb_saved"));
    addWidget(saved_, 0, 2);

    okButton()->setObjectName(QStringLiteral("BitBtn1"));
    okButton()->setText(QStringLiteral("保存(F1)"));
    if (auto* quit = findChild<QPushButton*>(QStringLiteral("Btn_tc"))) quit->setObjectName(QStringLiteral("BitBtn2"));
    clearFields();
    resize(560, sizeHint().height());
}

void TForm_jbxx_ljckje_add_xg::startNew() {
    // Forgets the record of an earlier edit when the same dialog goes on to a new price.
    opened_.reset();
    id_->setText(QStringLiteral("0"));
    allId_->setText(QStringLiteral("0"));
    setWindowTitle(ReferencePriceRules::kCaption + QStringLiteral("【新增】"));
    clearFields();
}

void TForm_jbxx_ljckje_add_xg::startEdit(const ReferencePrice& p) {
    setWindowTitle(ReferencePriceRules::kCaption + QStringLiteral("【修改】"));
    opened_ = p;
    id_->setText(QString::number(p.id));
    try {
        // A failed look-up is reported but does not stop the edit: the boxes below are filled all
        // the same.
        allId_->setText(QString::number(rules_.sharedId(p.id)));
    } catch (const Error& e) {
        ui::error(this, ui::kCaption, e.message());
    }
    khmc_->setText(p.khmc);
    ljdh_->setText(p.ljdh);
    ljmc_->setText(p.ljmc);
    cx_->setText(p.cx);
    cd_->setText(p.cd);
    // A stored price that is no number shows as it is: the save refuses it until it is typed over.
    cbdj_->setStored(p.cbdj);
    xsdj_->setStored(p.xsdj);
    sl_->setText(p.sl);
}

ReferencePrice TForm_jbxx_ljckje_add_xg::record() const {
    ReferencePrice p;
    // The hidden box holds "0" for a new price, which gives the id 0 that save() tests.
    p.id = id_->text().toLongLong();
    p.khmc = khmc_->text();
    p.ljdh = ljdh_->text();
    p.ljmc = ljmc_->text();
    p.cx = cx_->text();
    p.cd = cd_->text();
    p.cbdj = cbdj_->text();
    p.xsdj = xsdj_->text();
    p.sl = sl_->figureText();
    return p;
}

void TForm_jbxx_ljckje_add_xg::clearFields() {
    // saved_ is not cleared, because save() writes its message there just before calling this.
    for (QLineEdit* e : {khmc_, ljdh_, ljmc_, cx_, cd_}) e->clear();
    cbdj_->setValue(Money());
    xsdj_->setValue(Money());
    sl_->setText(QStringLiteral("0"));  // a new price's quantity unless typed
    khmc_->setFocus();
}

void TForm_jbxx_ljckje_add_xg::save() {
    const ReferencePrice p = record();
    // An edit sends the record as opened along with the new values; a new price has none to send.
    const Result<qint64> r = rules_.save(p, p.id != 0 ? opened_ : std::nullopt);
    if (!r) {
        // The boxes keep their contents and the dialog stays open, so the user can correct the
        // entry and save again.
        showFailure(r.status());
        return;
    }
    if (p.id != 0) {
        // Sent before accept(), so the list's refresh from editThrough() runs while the dialog is
        // still open.
        emit rowChanged();
        accept();
        return;
    }
    // p was filled before the boxes are emptied, so the name is still at hand.
    saved_->setText(QStringLiteral("已保存：%1").arg(p.ljmc.trimmed()));
    clearFields();
    emit rowAdded();
    // clearFields() has set this focus already, but rowAdded runs the list's query(), which sets a
    // focus of its own, so it is set again.
    khmc_->setFocus();
}

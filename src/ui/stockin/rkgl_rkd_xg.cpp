#include "stockin/rkgl_rkd_xg.h"

#include "framework/billwindow.h"
#include "framework/messages.h"
#include "inventory/stockquery.h"
#include "shell/session.h"
#include "stockin/stockinbill.h"
#include "text/formats.h"
#include "text/searchcodes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using kv::Money;
using kv::ui::AmountEdit;
using namespace kv::stockin;

namespace {

QComboBox* list(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QLineEdit* edit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

}  // namespace

TForm_rkd_xg::TForm_rkd_xg(kv::ui::AppContext& ctx, QWidget* parent)
    : EditDialog(ctx, parent, QStringLiteral("TForm_rkd_xg"), QStringLiteral("入库单开单")) {
    okButton()->setObjectName(QStringLiteral("xpBitBtn1"));
    if (auto* cancel = findChild<QPushButton*>(QStringLiteral("Btn_qx"))) cancel->setObjectName(QStringLiteral("xpBitBtn2"));
    ljdh_ = edit(QStringLiteral("ljdh"), this);
    ljmc_ = edit(QStringLiteral("ljmc"), this);
    kcfl_ = list(QStringLiteral("kcfl"), this);
    cx_ = list(QStringLiteral("cx"), this);
    dw_ = list(QStringLiteral("dw"), this);
    cd_ = list(QStringLiteral("cd"), this);
    pmzjf_ = edit(QStringLiteral("pmzjf"), this);
    kcsl_ = new AmountEdit(QStringLiteral("kcsl"), this, kv::limits::kQuantityDigits);
    ckjj_ = new AmountEdit(QStringLiteral("ckjj"), this, kv::limits::kPriceDigits);
    lsjg_ = new AmountEdit(QStringLiteral("lsjg"), this, kv::limits::kPriceDigits);
    pfjg_ = new AmountEdit(QStringLiteral("pfjg"), this, kv::limits::kPriceDigits);
    tbjg_ = new AmountEdit(QStringLiteral("tbjg"), this, kv::limits::kPriceDigits);
    kw_ = list(QStringLiteral("kw"), this);
    kcsx_ = edit(QStringLiteral("kcsx"), this);
    kcxx_ = edit(QStringLiteral("kcxx"), this);
    bz_ = edit(QStringLiteral("bz"), this);
    ljjm_ = edit(QStringLiteral("ljjm"), this);
    wbdm_ = edit(QStringLiteral("wbdm"), this);
    id_ = edit(QStringLiteral("id"), this);
    bs_ = edit(QStringLiteral("bs"), this);
    vmDh_ = edit(QStringLiteral("vm_dh"), this);
    for (QLineEdit* e : {id_, bs_, vmDh_}) e->hide();

    addField(QStringLiteral("零件编码"), ljdh_, 0);
    addField(QStringLiteral("零件名称"), ljmc_, 1);
    addField(QStringLiteral("货物分类"), kcfl_, 0);
    addField(QStringLiteral("车    型"), cx_, 1);
    addField(QStringLiteral("计量单位"), dw_, 0);
    addField(QStringLiteral("产    地"), cd_, 1);
    addField(QStringLiteral("品牌商标"), pmzjf_, 0);
    addField(QStringLiteral("数    量"), kcsl_, 1);
    addField(QStringLiteral("进货单价"), ckjj_, 0);
    addField(QStringLiteral("零售价格"), lsjg_, 1);
    addField(QStringLiteral("批发价格"), pfjg_, 0);
    addField(QStringLiteral("调拨价格"), tbjg_, 1);
    addField(QStringLiteral("货    位"), kw_, 0);
    addField(QStringLiteral("库存上限"), kcsx_, 1);
    addField(QStringLiteral("库存下限"), kcxx_, 0);
    addField(QStringLiteral("备    注"), bz_, 1);
    addField(QStringLiteral("零件简码"), ljjm_, 0);
    addField(QStringLiteral("五笔代码"), wbdm_, 1);
    // The search codes follow the name and stay editable, outside the Enter order.
    fields_.removeAll(ljjm_);
    fields_.removeAll(wbdm_);
    connect(ljmc_, &QLineEdit::textChanged, this, [this](const QString& name) {
        ljjm_->setText(kv::pinyinInitials(name));
        wbdm_->setText(ctx_.session.wubi().initials(name));
    });
    resize(560, 360);
}

void TForm_rkd_xg::setField(const QString& name, const QString& text) {
    QWidget* w = findChild<QWidget*>(name);
    if (!opened_.contains(name)) opened_.insert(name, text);  // what the row held when the dialog opened
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
    else if (auto* a = qobject_cast<AmountEdit*>(w)) a->setText(text.isEmpty() ? text : kv::fmt::px(Money::parseOr(text)));
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
}

QString TForm_rkd_xg::field(const QString& name) const {
    QWidget* w = findChild<QWidget*>(name);
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return {};
}

void TForm_rkd_xg::showEvent(QShowEvent* e) {
    EditDialog::showEvent(e);
    if (!listsFilled_) {
        listsFilled_ = true;
        // Each list holds its value first, then the dictionary's other entries.
        StockInBillRules rules(ctx_.session);
        const std::pair<QComboBox*, Dictionary> lists[] = {{kcfl_, Dictionary::GoodsClass}, {cx_, Dictionary::VehicleModel},
                                                           {dw_, Dictionary::Unit},         {cd_, Dictionary::Origin},
                                                           {kw_, Dictionary::Location}};
        try {
            for (const auto& [c, d] : lists) {
                const QString value = c->currentText();
                QStringList items{value};
                for (const QString& i : rules.dictionary(d))
                    if (i != value) items << i;
                c->clear();
                c->addItems(items);
                c->setCurrentIndex(0);
            }
        } catch (const kv::Error& err) {
            kv::ui::error(this, kv::ui::kCaption, err.message());
        }
    }
    for (QWidget* w : {static_cast<QWidget*>(ckjj_), static_cast<QWidget*>(lsjg_), static_cast<QWidget*>(pfjg_),
                       static_cast<QWidget*>(tbjg_)})
        w->installEventFilter(this);  // after the Enter order: the proposals come first
    (bs_->text().trimmed() == QStringLiteral("rk_ljzldy_kd") ? static_cast<QWidget*>(kcsl_) : ljdh_)->setFocus();
}

bool TForm_rkd_xg::enterIn(QWidget* w) {
    const kv::ParameterSettings& p = ctx_.session.settings().xtcs;
    auto filled = [](const AmountEdit* a) { return !a->text().trimmed().isEmpty(); };
    if (w == ckjj_) {
        if (!filled(ckjj_)) {
            kv::ui::info(this, kv::ui::kCaption, QStringLiteral("进货单价不能为空！"));
            ckjj_->setFocus();
            return true;
        }
        if (const auto f = Money::parse(p.xsjg)) lsjg_->setValue(ckjj_->value() * *f);
    } else if (w == lsjg_) {
        const auto f = Money::parse(p.pfjg);
        if (f && filled(lsjg_) && filled(ckjj_)) {
            lsjg_->reformat();
            pfjg_->setValue(ckjj_->value() * *f);
        }
    } else if (w == pfjg_) {
        const auto f = Money::parse(p.tbjg);
        if (f && filled(ckjj_) && filled(pfjg_)) {
            pfjg_->reformat();
            tbjg_->setValue(ckjj_->value() * *f);
        }
    } else if (w == tbjg_) {
        tbjg_->reformat();
    }
    return false;
}

bool TForm_rkd_xg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier))
            if (auto* w = qobject_cast<QWidget*>(watched)) return enterIn(w);
    }
    return EditDialog::eventFilter(watched, event);
}

PartRecord TForm_rkd_xg::record() const {
    auto number = [](const AmountEdit* a) { return a->text().trimmed().isEmpty() ? QString() : a->value().text(); };
    PartRecord r;
    r.ljdh = ljdh_->text().trimmed();
    r.ljmc = ljmc_->text().trimmed();
    r.kcfl = kcfl_->currentText().trimmed();
    r.cx = cx_->currentText().trimmed();
    r.dw = dw_->currentText().trimmed();
    r.cd = cd_->currentText().trimmed();
    r.pmzjf = pmzjf_->text().trimmed();
    r.kcsl = number(kcsl_);
    r.ckjj = number(ckjj_);
    r.lsjg = number(lsjg_);
    r.pfjg = number(pfjg_);
    r.tbjg = number(tbjg_);
    r.kw = kw_->currentText().trimmed();
    r.kcsx = kcsx_->text().trimmed();
    r.kcxx = kcxx_->text().trimmed();
    r.bz = bz_->text().trimmed();
    r.ljjm = ljjm_->text().trimmed();
    r.wbdm = wbdm_->text().trimmed();
    return r;
}

void TForm_rkd_xg::refreshOpener(const QString& button) {
    // The window that opened this dialog, or the one that opened the dialog that did.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* b = w->findChild<QAbstractButton*>(button)) {
            b->click();
            return;
        }
}

void TForm_rkd_xg::save() {
    const PartRecord r = record();
    const kv::Status check = checkPartRecord(r);
    if (!check) {
        showFailure(check);
        return;
    }
    okButton()->setEnabled(false);
    const QString mode = bs_->text().trimmed();
    const qint64 id = id_->text().trimmed().toLongLong();
    QString refresh;
    try {
        if (mode == QStringLiteral("rk_xg")) {
            StockInBillRules(ctx_.session).updateLine(id, r);
            refresh = QStringLiteral("Btn_xg_sx");
        } else if (mode == QStringLiteral("rk_ljzldy_kd")) {
            StockInBillRules(ctx_.session).addLine(vmDh_->text().trimmed(), r);
            refresh = QStringLiteral("Btn_lr_sx");
        } else if (mode == QStringLiteral("kc_xg")) {
            // Refused when another station changed the row since it was read (a sale, for one).
            kv::inventory::StockQueryRules(ctx_.session)
                .updateRow(id, kv::inventory::EditGroup::All, r, opened_, QStringLiteral("库存查询(修改)"));
            refresh = QStringLiteral("Btn_xg_sx");
        } else {
            return;  // no known mode: nothing is written
        }
    } catch (const kv::Error& e) {
        // Only Esc remains: the record may be half known to the opener; nothing is retried blindly.
        kv::ui::error(this, kv::ui::kCaption, QStringLiteral("添加数据产生错误：") + e.message());
        return;
    }
    refreshOpener(refresh);
    accept();
}

void TForm_rkd_xg::clearFields() {
    for (QLineEdit* e : {ljdh_, ljmc_, pmzjf_, kcsx_, kcxx_, bz_}) e->clear();
    for (QComboBox* c : {kcfl_, cx_, dw_, cd_, kw_}) c->setEditText(QString());
    for (AmountEdit* a : {kcsl_, ckjj_, lsjg_, pfjg_, tbjg_}) a->clear();
    ljdh_->setFocus();
}

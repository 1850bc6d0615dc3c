#include "inventory/rkd_xgN.h"

#include "framework/billwindow.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "framework/forms.h"
#include "shell/session.h"
#include "text/formats.h"
#include "text/searchcodes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kv::Money;
using kv::ui::AmountEdit;
using namespace kv::inventory;
namespace form = kv::ui::form;

TForm_rkd_xgN::TForm_rkd_xgN(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_rkd_xgN"));
    setWindowTitle(QStringLiteral("入库单开单"));
    ljdh_ = form::edit(QStringLiteral("ljdh"), this);
    ljmc_ = form::edit(QStringLiteral("ljmc"), this);
    ljjm_ = form::edit(QStringLiteral("ljjm"), this);
    wbdm_ = form::edit(QStringLiteral("wbdm"), this);
    kcfl_ = form::combo(QStringLiteral("kcfl"), true, this);
    cx_ = form::combo(QStringLiteral("cx"), true, this);
    dw_ = form::combo(QStringLiteral("dw"), true, this);
    cd_ = form::combo(QStringLiteral("cd"), true, this);
    pmzjf_ = form::edit(QStringLiteral("pmzjf"), this);
    kcsl_ = new AmountEdit(QStringLiteral("kcsl"), this, kv::limits::kQuantityDigits);
    ckjj_ = new AmountEdit(QStringLiteral("ckjj"), this, kv::limits::kPriceDigits);
    lsjg_ = new AmountEdit(QStringLiteral("lsjg"), this, kv::limits::kPriceDigits);
    pfjg_ = new AmountEdit(QStringLiteral("pfjg"), this, kv::limits::kPriceDigits);
    tbjg_ = new AmountEdit(QStringLiteral("tbjg"), this, kv::limits::kPriceDigits);
    kw_ = form::combo(QStringLiteral("kw"), true, this);
    kcsx_ = form::edit(QStringLiteral("kcsx"), this);
    kcxx_ = form::edit(QStringLiteral("kcxx"), this);
    bz_ = form::edit(QStringLiteral("bz"), this);
    id_ = form::hiddenEdit(QStringLiteral("id"), this);
    bs_ = form::hiddenEdit(QStringLiteral("bs"), this);

    auto* g = new QGridLayout;
    form::place(g, 0, 0, QStringLiteral("零件编码"), ljdh_);
    form::place(g, 0, 1, QStringLiteral("零件名称"), ljmc_);
    form::place(g, 1, 0, QStringLiteral("零件简码"), ljjm_);
    form::place(g, 1, 1, QStringLiteral("五笔代码"), wbdm_);
    form::place(g, 2, 0, QStringLiteral("货物分类"), kcfl_);
    form::place(g, 2, 1, QStringLiteral("车    型"), cx_);
    form::place(g, 3, 0, QStringLiteral("计量单位"), dw_);
    form::place(g, 3, 1, QStringLiteral("产    地"), cd_);
    form::place(g, 4, 0, QStringLiteral("品牌商标"), pmzjf_);
    form::place(g, 4, 1, QStringLiteral("数    量"), kcsl_);
    form::place(g, 5, 0, QStringLiteral("进货单价"), ckjj_);
    form::place(g, 5, 1, QStringLiteral("零售价格"), lsjg_);
    form::place(g, 6, 0, QStringLiteral("批发价格"), pfjg_);
    form::place(g, 6, 1, QStringLiteral("调拨价格"), tbjg_);
    form::place(g, 7, 0, QStringLiteral("货    位"), kw_);
    form::place(g, 7, 1, QStringLiteral("库存上限"), kcsx_);
    form::place(g, 8, 0, QStringLiteral("库存下限"), kcxx_);
    form::place(g, 8, 1, QStringLiteral("备    注"), bz_);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    fields_ = {{QStringLiteral("ljdh"), ljdh_},   {QStringLiteral("ljmc"), ljmc_}, {QStringLiteral("ljjm"), ljjm_},
               {QStringLiteral("wbdm"), wbdm_},   {QStringLiteral("kcfl"), kcfl_}, {QStringLiteral("cx"), cx_},
               {QStringLiteral("dw"), dw_},       {QStringLiteral("cd"), cd_},     {QStringLiteral("pmzjf"), pmzjf_},
               {QStringLiteral("kcsl"), kcsl_},   {QStringLiteral("ckjj"), ckjj_}, {QStringLiteral("lsjg"), lsjg_},
               {QStringLiteral("pfjg"), pfjg_},   {QStringLiteral("tbjg"), tbjg_}, {QStringLiteral("kw"), kw_},
               {QStringLiteral("kcsx"), kcsx_},   {QStringLiteral("kcxx"), kcxx_}, {QStringLiteral("bz"), bz_}};

    ok_ = form::button(QStringLiteral("xpBitBtn1"), QStringLiteral("确定(F1)"), this);
    QPushButton* cancel = form::button(QStringLiteral("xpBitBtn2"), QStringLiteral("取消(F4)"), this);
    connect(ok_, &QPushButton::clicked, this, &TForm_rkd_xgN::save);
    connect(cancel, &QPushButton::clicked, this, &TForm_rkd_xgN::clearGroup);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(buttons);

    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder({ljdh_, ljmc_, kcfl_, cx_, dw_, cd_, pmzjf_, kcsl_, ckjj_, lsjg_, pfjg_, tbjg_, kw_, kcsx_, kcxx_, bz_, ok_});
    for (QWidget* w : {static_cast<QWidget*>(ckjj_), static_cast<QWidget*>(lsjg_), static_cast<QWidget*>(pfjg_),
                       static_cast<QWidget*>(tbjg_)})
        w->installEventFilter(this);  // after the navigator: the price proposals come first
    keys_ = {QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_F4)};
    form::key(this, keys_[0], [this] {
        if (ok_->isEnabled()) save();
    });
    form::key(this, keys_[1], [this] { clearGroup(); });
    form::protectKeys(this, this);
    connect(ljmc_, &QLineEdit::textChanged, this, [this](const QString& name) {
        ljjm_->setText(kv::pinyinInitials(name));
        wbdm_->setText(ctx_.session.wubi().initials(name));
    });
    // A price is never empty: a cleared price reads 0.
    for (AmountEdit* a : {ckjj_, lsjg_, pfjg_, tbjg_}) connect(a, &QLineEdit::editingFinished, a, [a] { a->setValue(a->value()); });
    resize(560, 380);
}

void TForm_rkd_xgN::setField(const QString& name, const QString& text) {
    QWidget* w = findChild<QWidget*>(name);
    if (!opened_.contains(name)) opened_.insert(name, text);  // what the row held when the dialog opened
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
    else if (auto* a = qobject_cast<AmountEdit*>(w)) a->setValue(Money::parseOr(text));
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
}

QString TForm_rkd_xgN::field(const QString& name) const {
    QWidget* w = findChild<QWidget*>(name);
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return {};
}

EditGroup TForm_rkd_xgN::group() const { return editGroupOf(bs_->text()); }

bool TForm_rkd_xgN::eventFilter(QObject* watched, QEvent* event) {
    if (form::claimKeys(event, keys_)) return true;
    if (form::isEnter(event))
        if (auto* w = qobject_cast<QWidget*>(watched); w && enterIn(w)) return true;
    return QDialog::eventFilter(watched, event);
}

void TForm_rkd_xgN::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!listsFilled_) {
        listsFilled_ = true;
        for (AmountEdit* a : {kcsl_, ckjj_, lsjg_, pfjg_, tbjg_}) a->reformat();  // "0.00" whatever the opener wrote
        try {
            StockQueryRules rules(ctx_.session);
            for (auto [c, items] : {std::pair{kcfl_, rules.goodsClasses()}, std::pair{cx_, rules.vehicleModels()},
                                    std::pair{dw_, rules.units()}, std::pair{cd_, rules.origins()}, std::pair{kw_, rules.locations()}})
                form::fillValueFirst(c, c->currentText(), items);
        } catch (const kv::Error& err) {
            kv::ui::error(this, kv::ui::kCaption, err.message());
        }
        const EditGroup g = group();
        const QStringList editable = editableFields(g);
        for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
            const bool on = editable.contains(it.key());
            it.value()->setEnabled(on);
            if (on && g != EditGroup::All) it.value()->setStyleSheet(QStringLiteral("background: #ffff99;"));
        }
        if (!editable.isEmpty()) fields_.value(g == EditGroup::All ? QStringLiteral("ljdh") : editable.first())->setFocus();
        else ok_->setFocus();
    }
}

bool TForm_rkd_xgN::enterIn(QWidget* w) {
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
    } else if (w == tbjg_ && group() != EditGroup::Price) {
        tbjg_->reformat();
    }
    return false;  // the navigator moves on
}

kv::stockin::PartRecord TForm_rkd_xgN::record() const {
    auto price = [](const AmountEdit* a) { return a->value().text(); };  // an empty price reads 0
    kv::stockin::PartRecord r;
    r.ljdh = ljdh_->text().trimmed();
    r.ljmc = ljmc_->text().trimmed();
    r.kcfl = kcfl_->currentText().trimmed();
    r.cx = cx_->currentText().trimmed();
    r.dw = dw_->currentText().trimmed();
    r.cd = cd_->currentText().trimmed();
    r.pmzjf = pmzjf_->text().trimmed();
    r.kcsl = kcsl_->text().trimmed().isEmpty() ? QString() : kcsl_->value().text();
    r.ckjj = price(ckjj_);
    r.lsjg = price(lsjg_);
    r.pfjg = price(pfjg_);
    r.tbjg = price(tbjg_);
    r.kw = kw_->currentText().trimmed();
    r.kcsx = kcsx_->text().trimmed();
    r.kcxx = kcxx_->text().trimmed();
    r.bz = bz_->text().trimmed();
    r.ljjm = ljjm_->text().trimmed();
    r.wbdm = wbdm_->text().trimmed();
    return r;
}

void TForm_rkd_xgN::clearGroup() {
    const EditGroup g = group();
    if (g == EditGroup::None) return;
    if (g == EditGroup::All) {
        for (QLineEdit* e : {ljdh_, ljmc_, pmzjf_, kcsx_, kcxx_, bz_, static_cast<QLineEdit*>(kcsl_)}) e->clear();
        for (QComboBox* c : {kcfl_, cx_, dw_, cd_, kw_}) c->setEditText(QString());
    }
    if (g == EditGroup::All || g == EditGroup::Price)
        for (AmountEdit* a : {ckjj_, lsjg_, pfjg_, tbjg_}) a->setValue(Money());
    if (g == EditGroup::Origin) cd_->setEditText(QString());
    if (g == EditGroup::Model) cx_->setEditText(QString());
    if (g == EditGroup::Location) kw_->setEditText(QString());
    fields_.value(g == EditGroup::All ? QStringLiteral("ljdh") : editableFields(g).first())->setFocus();
}

void TForm_rkd_xgN::save() {
    const kv::stockin::PartRecord r = record();
    const kv::Status check = kv::stockin::checkPartRecord(r);
    if (!check) {
        kv::ui::info(this, kv::ui::kCaption, check.message());
        if (QWidget* w = findChild<QWidget*>(check.field()); w && w->isEnabled()) w->setFocus();
        return;
    }
    ok_->setEnabled(false);
    try {
        StockQueryRules(ctx_.session).updateRow(id_->text().trimmed().toLongLong(), group(), r, opened_);
    } catch (const kv::Error& e) {
        // The row is as it was (one transaction); only Esc remains.
        kv::ui::error(this, kv::ui::kCaption, QStringLiteral("添加数据产生错误：") + e.message());
        return;
    }
    // The stock edit that opened this dialog refreshes, and no other window.
    if (QWidget* opener = parentWidget())
        if (auto* b = opener->findChild<QPushButton*>(QStringLiteral("Btn_xg_sx"))) b->click();
    accept();
}

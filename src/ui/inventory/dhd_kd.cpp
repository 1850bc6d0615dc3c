/*
 * Dialog for one line of an order bill, used both to add lines and to change one. The opener fills
 * the boxes by name through setField, the hidden ones included, before showing it; `id` then
 * decides the mode. The first showing loads the choice lists, and confirm collects the boxes into
 * one input, has OrderBillRules check and write it, and clicks a refresh button on the parent.
 * After an addition the dialog stays open for the next line; after a change it closes.
 */
#include "inventory/dhd_kd.h"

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
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kv::Money;
using namespace kv::inventory;
namespace form = kv::ui::form;

TForm_dhd_kd::TForm_dhd_kd(kv::ui::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TForm_dhd_kd"));
    setWindowTitle(QStringLiteral("订货单开单"));
    ljdh_ = form::edit(QStringLiteral("ljdh"), this);
    ljmc_ = form::edit(QStringLiteral("ljmc"), this);
    kcfl_ = form::combo(QStringLiteral("kcfl"), true, this);
    cx_ = form::combo(QStringLiteral("cx"), true, this);
    dw_ = form::combo(QStringLiteral("dw"), true, this);
    cd_ = form::combo(QStringLiteral("cd"), true, this);
    pmzjf_ = form::edit(QStringLiteral("pmzjf"), this);
    kcsl_ = new kv::ui::AmountEdit(QStringLiteral("kcsl"), this, kv::limits::kQuantityDigits);
    ckjj_ = new kv::ui::AmountEdit(QStringLiteral("ckjj"), this, kv::limits::kPriceDigits);
    kw_ = form::combo(QStringLiteral("kw"), true, this);
    bz_ = form::edit(QStringLiteral("bz"), this);
    ljjm_ = form::edit(QStringLiteral("ljjm"), this);
    wbdm_ = form::edit(QStringLiteral("wbdm"), this);
    // Hidden boxes holding the dialog's state, reachable by name like the visible ones: `vm_dh`
    // goes to addLine, `idz` is the number updateLine gets, and `id` tells the two modes apart.
    for (const char* name : {"vm_dh", "id", "idz"}) form::hiddenEdit(QString::fromLatin1(name), this);

    auto* g = new QGridLayout;
    form::place(g, 0, 0, QStringLiteral("零件编码"), ljdh_);
    form::place(g, 0, 1, QStringLiteral("零件名称"), ljmc_);
    form::place(g, 1, 0, QStringLiteral("货物分类"), kcfl_);
    form::place(g, 1, 1, QStringLiteral("车    型"), cx_);
    form::place(g, 2, 0, QStringLiteral("计量单位"), dw_);
    form::place(g, 2, 1, QStringLiteral("产    地"), cd_);
    form::place(g, 3, 0, QStringLiteral("品牌商标"), pmzjf_);
    form::place(g, 3, 1, QStringLiteral("数    量"), kcsl_);
    form::place(g, 4, 0, QStringLiteral("进货单价"), ckjj_);
    form::place(g, 4, 1, QStringLiteral("货    位"), kw_);
    form::place(g, 5, 0, QStringLiteral("备    注"), bz_, nullptr, 2);
    form::place(g, 6, 0, QStringLiteral("零件简码"), ljjm_);
    form::place(g, 6, 1, QStringLiteral("五笔代码"), wbdm_);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    ok_ = form::button(QStringLiteral("Btn_sav"), QStringLiteral("确定(F1)"), this);
    QPushButton* cancel = form::button(QStringLiteral("Btn_close"), QStringLiteral("取消(F4)"), this);
    connect(ok_, &QPushButton::clicked, this, &TForm_dhd_kd::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(buttons);

    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder({ljdh_, ljmc_, kcfl_, cx_, dw_, cd_, pmzjf_, kcsl_, ckjj_, kw_, bz_, ok_});
    form::key(this, QKeySequence(Qt::Key_F1), [this] { confirm(); });
    form::key(this, QKeySequence(Qt::Key_F4), [this] { reject(); });
    // The search codes follow the name; the user may overtype them.
    connect(ljmc_, &QLineEdit::textChanged, this, [this](const QString& name) {
        // textChanged also fires when the program sets the name. An opener filling in stored codes
        // has to set `ljmc` before `ljjm` and `wbdm`, or they are computed over.
        ljjm_->setText(kv::pinyinInitials(name));
        wbdm_->setText(ctx_.session.wubi().initials(name));
    });
    for (kv::ui::AmountEdit* a : {kcsl_, ckjj_}) connect(a, &QLineEdit::editingFinished, a, [a] { a->reformatOrZero(); });
    resize(560, 300);
}

// "1", with or without blanks around it, means changing a line; any other text, the empty one
// included, means adding.
bool TForm_dhd_kd::isEdit() const { return field(QStringLiteral("id")).trimmed() == QStringLiteral("1"); }

// Puts the text in by the kind of box found under the name; a name without a box does nothing.
// AmountEdit is tested before QLineEdit, its base, so that figures go through setStored.
void TForm_dhd_kd::setField(const QString& name, const QString& text) {
    QWidget* w = findChild<QWidget*>(name);
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
    else if (auto* a = qobject_cast<kv::ui::AmountEdit*>(w)) {
        // A stored figure shows as the stored-figure boxes show it: never rounded ("4.995" stays),
        // and one that is no number as it is, for the check to refuse until it is typed over.
        a->setStored(text);
        if (text.trimmed().isEmpty()) a->setValue(kv::Money());  // an empty figure reads 0 ("0.00")
    }
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
}

QString TForm_dhd_kd::field(const QString& name) const {
    QWidget* w = findChild<QWidget*>(name);
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return {};
}

// Needs `id` and the line's texts in place beforehand, because the lists are filled according to
// the mode and around the text already shown. Later showings only move the focus.
void TForm_dhd_kd::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!listsFilled_) {
        // Set before the loading, so a dictionary that cannot be read is reported once and not
        // tried again at the next showing. Lists filled before the failure stay.
        listsFilled_ = true;
        // "0.00" whatever the opener wrote, but for a stored figure shown as it stands.
        for (kv::ui::AmountEdit* a : {kcsl_, ckjj_}) a->reformat();
        try {
            OrderBillRules rules(ctx_.session);
            const std::pair<QComboBox*, std::pair<const char*, const char*>> lists[] = {
                {kcfl_, {"vm64_zd_hwfl", "flmmc"}}, {cx_, {"vm64_zd_cllx", "cllx"}}, {dw_, {"vm64_zd_jldw", "jldw"}},
                {cd_, {"vm64_zd_spcd", "spcd"}},    {kw_, {"vm64_zd_cksz", "ckmc"}}};
            for (const auto& [c, source] : lists) {
                const QStringList items = rules.dictionary(QString::fromLatin1(source.first), QString::fromLatin1(source.second));
                if (isEdit()) {
                    form::fillValueFirst(c, c->currentText(), items);  // the line's text first
                } else {
                    // Adding items to an empty box selects the first of them. Blanking the edit
                    // text afterwards makes a new line start without a preset choice.
                    c->clear();
                    c->addItems(items);
                    c->setEditText(QString());
                }
            }
        } catch (const kv::Error& err) {
            kv::ui::error(this, kv::ui::kCaption, err.message());
        }
    }
    ljdh_->setFocus();
}

// The lists are read by their edit text, so a typed value that is not among the items counts. The
// two amounts come from figureText, not from the plain text of the box.
OrderLineInput TForm_dhd_kd::input() const {
    OrderLineInput in;
    in.ljdh = ljdh_->text();
    in.ljmc = ljmc_->text();
    in.kcfl = kcfl_->currentText();
    in.cx = cx_->currentText();
    in.dw = dw_->currentText();
    in.cd = cd_->currentText();
    in.pmzjf = pmzjf_->text();
    in.kcsl = kcsl_->figureText();
    in.ckjj = ckjj_->figureText();
    in.kw = kw_->currentText();
    in.bz = bz_->text();
    in.ljjm = ljjm_->text();
    in.wbdm = wbdm_->text();
    return in;
}

// `ljjm_` and `wbdm_` are not named here: clearing a filled name fires its textChanged handler,
// which computes both codes from the empty name. `vm_dh` is left alone, so the next line goes to
// the same bill.
void TForm_dhd_kd::clearLine() {
    for (QLineEdit* e : {ljdh_, ljmc_, pmzjf_, bz_, static_cast<QLineEdit*>(kcsl_), static_cast<QLineEdit*>(ckjj_)}) e->clear();
    for (QComboBox* c : {kcfl_, cx_, dw_, cd_, kw_}) c->setEditText(QString());
    ljdh_->setFocus();
}

// Clicking by object name spares the dialog from knowing the opener's class. Without a parent or a
// button of that name nothing happens, and click() has no effect on a disabled button.
void TForm_dhd_kd::refreshOpener(const QString& button) {
    if (QWidget* bill = parentWidget())
        if (auto* b = bill->findChild<QPushButton*>(button)) b->click();
}

// The boxes are read once, so the values that are checked are the values that are written,
// whatever happens to the boxes in between.
void TForm_dhd_kd::confirm() {
    const OrderLineInput in = input();
    const kv::Status check = OrderBillRules::checkLine(LineDialog::Manual, in);
    if (!check) {
        kv::ui::info(this, kv::ui::kCaption, check.message());
        // The check names the field it refused by the box's object name, which lets the focus go
        // straight there.
        if (QWidget* w = findChild<QWidget*>(check.field())) w->setFocus();
        return;
    }
    ok_->setEnabled(false);
    try {
        OrderBillRules rules(ctx_.session);
        if (isEdit()) rules.updateLine(field(QStringLiteral("idz")).trimmed().toLongLong(), LineDialog::Manual, in);
        else rules.addLine(field(QStringLiteral("vm_dh")), LineDialog::Manual, in);
    } catch (const kv::Error& err) {
        // Nothing is cleared on a failure: the typed line stays in the boxes and can be confirmed
        // again.
        ok_->setEnabled(true);
        kv::ui::error(this, kv::ui::kCaption, QStringLiteral("添加数据产生错误：") + err.message());
        return;
    }
    ok_->setEnabled(true);
    // A changed line ends the dialog with Accepted. The opener's `Btn_xg_sx` is clicked after
    // that, with the dialog already hidden; an added line uses `Btn_lr_sx` instead.
    if (isEdit()) {
        accept();
        refreshOpener(QStringLiteral("Btn_xg_sx"));
        return;
    }
    clearLine();
    refreshOpener(QStringLiteral("Btn_lr_sx"));
    // clearLine has set this focus already, but the opener's click handler runs in between and may
    // move it.
    ljdh_->setFocus();
}

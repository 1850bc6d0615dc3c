/*
 * Edits one order line for a picked part, appending a line or changing an existing one; edit_
 * selects the variant. Boxes are set by object name through setField, which has to happen before
 * the first show, because that show builds the lists around the texts it finds. Confirming gathers
 * the boxes into an OrderLineInput, checks it, writes it with addLine or updateLine and clicks the
 * parent's reload button. A failed check or write leaves the dialog open with its entries.
 */
#include "inventory/dhgl_kd.h"

#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "shell/session.h"
#include "text/entrylimits.h"
#include "text/money.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace kv::inventory;
namespace form = kv::ui::form;

PickedLineDialog::PickedLineDialog(kv::ui::AppContext& ctx, QWidget* parent, bool edit) : QDialog(parent), ctx_(ctx), edit_(edit) {
    setObjectName(edit ? QStringLiteral("TForm_dhgl_kd_xg") : QStringLiteral("TForm_dhgl_kd"));
    setWindowTitle(edit ? QStringLiteral("订货开单[修改]") : QStringLiteral("订货开单"));
    ljdh_ = form::edit(QStringLiteral("ljdh"), this);
    ljmc_ = form::edit(QStringLiteral("ljmc"), this);
    cx_ = form::combo(QStringLiteral("cx"), true, this);
    cd_ = form::combo(QStringLiteral("cd"), true, this);
    dw_ = form::combo(QStringLiteral("dw"), true, this);
    kcsl_ = form::edit(QStringLiteral("kcsl"), this);
    kcsl_->setValidator(new QRegularExpressionValidator(QRegularExpression(kv::limits::pattern(kv::limits::kQuantityDigits, 2, false)), kcsl_));
    ckjg_ = form::edit(QStringLiteral("ckjg"), this);
    // The reference price is for display only: it cannot be typed in or focused, and input() does
    // not read it.
    ckjg_->setReadOnly(true);
    ckjg_->setFocusPolicy(Qt::NoFocus);
    ckjj_ = form::edit(QStringLiteral("ckjj"), this);
    ckjj_->setValidator(new QRegularExpressionValidator(QRegularExpression(kv::limits::pattern(kv::limits::kPriceDigits, 4, false)), ckjj_));
    for (QLineEdit* e : {kcsl_, ckjg_, ckjj_}) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Hidden boxes the bill writes.
    for (const char* name : {"vm_dh", "id", "glid", "sl_old", "cx_yw", "cd_yw", "kcfl", "pmzjf", "kw"})
        form::hiddenEdit(QString::fromLatin1(name), this);

    // This variable has the same name as the namespace alias. form::button below still means the
    // namespace, because name lookup before :: ignores variables.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("零件编码"), ljdh_);
    form->addRow(QStringLiteral("零件名称"), ljmc_);
    form->addRow(QStringLiteral("车    型"), cx_);
    form->addRow(QStringLiteral("产    地"), cd_);
    form->addRow(QStringLiteral("单    位"), dw_);
    form->addRow(QStringLiteral("订货数量"), kcsl_);
    form->addRow(QStringLiteral("参考价格"), ckjg_);
    form->addRow(QStringLiteral("进货单价"), ckjj_);

    ok_ = form::button(QStringLiteral("xpBitBtn1"), QStringLiteral("确定(F1)"), this);
    QPushButton* cancel = form::button(QStringLiteral("xpBitBtn2"), QStringLiteral("取消(Esc)"), this);
    connect(ok_, &QPushButton::clicked, this, &PickedLineDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    auto* nav = new kv::ui::FieldNavigator(this);
    nav->setOrder({ljdh_, ljmc_, cx_, cd_, dw_, kcsl_, ckjj_, ok_});
    form::key(this, QKeySequence(Qt::Key_F1), [this] { confirm(); });
    // Leaving an empty quantity puts the default back: "1", or the line's old quantity.
    connect(kcsl_, &QLineEdit::editingFinished, this, [this] {
        // Blanks count as empty: with sl_old "12" a changed line gets 12 back, and a new line gets
        // 1.
        if (kcsl_->text().trimmed().isEmpty()) kcsl_->setText(edit_ ? field(QStringLiteral("sl_old")) : QStringLiteral("1"));
    });
    resize(360, 300);
}

// Looks the box up among the dialog's children. A combo box gets edit text, so a value missing
// from its list can be shown too; an unknown name is ignored.
void PickedLineDialog::setField(const QString& name, const QString& text) {
    QWidget* w = findChild<QWidget*>(name);
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
}

// An unknown name gives the same empty text as an empty box.
QString PickedLineDialog::field(const QString& name) const {
    QWidget* w = findChild<QWidget*>(name);
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return {};
}

void PickedLineDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!listsFilled_) {
        // Set before the reads, so after a failure the lists are not tried again on a later show.
        listsFilled_ = true;
        try {
            OrderBillRules rules(ctx_.session);
            // All three dictionaries are read before a list is changed, so a failed read leaves
            // the texts set by the bill in place.
            const QStringList models = rules.dictionary(QStringLiteral("vm64_zd_cllx"), QStringLiteral("cllx"));
            const QStringList origins = rules.dictionary(QStringLiteral("vm64_zd_spcd"), QStringLiteral("spcd"));
            const QStringList units = rules.dictionary(QStringLiteral("vm64_zd_jldw"), QStringLiteral("jldw"));
            if (!edit_) {
                // Each list keeps the picked row's text first, then the dictionary's other entries.
                form::fillValueFirst(cx_, cx_->currentText(), models);
                form::fillValueFirst(cd_, cd_->currentText(), origins);
                form::fillValueFirst(dw_, dw_->currentText(), units);
            } else {
                // The line's model and origin are put first and chosen; the unit starts with the line's.
                for (auto [c, old, items] : {std::tuple{cx_, field(QStringLiteral("cx_yw")), models},
                                             std::tuple{cd_, field(QStringLiteral("cd_yw")), origins}}) {
                    // Needs both a line id and an old value. With id "7" and an empty cx_yw, the
                    // list holds just the dictionary's models and the text is blank, not the first
                    // model.
                    if (!field(QStringLiteral("id")).isEmpty() && !old.isEmpty()) form::fillValueFirst(c, old, items);
                    else {
                        c->clear();
                        c->addItems(items);
                        c->setEditText(QString());
                    }
                }
                // Kept aside because refilling the emptied list would make the dictionary's first
                // unit current.
                const QString unit = dw_->currentText();
                dw_->clear();
                dw_->addItems(units);
                dw_->setEditText(unit);
            }
        } catch (const kv::Error& err) {
            kv::ui::error(this, kv::ui::kCaption, err.message());
        }
    }
    kcsl_->setFocus();
    kcsl_->selectAll();
}

OrderLineInput PickedLineDialog::input() const {
    OrderLineInput in;
    in.ljdh = ljdh_->text();
    in.ljmc = ljmc_->text();
    in.cx = cx_->currentText();
    in.cd = cd_->currentText();
    in.dw = dw_->currentText();
    in.kcfl = field(QStringLiteral("kcfl"));
    in.pmzjf = field(QStringLiteral("pmzjf"));
    in.kw = field(QStringLiteral("kw"));
    in.kcsl = kcsl_->text();
    in.ckjj = ckjj_->text();
    // The id box has two meanings: for a new line it holds the picked row's id, which becomes the
    // link; in a change it holds the order line's own key, so the link comes from glid.
    in.glid = field(edit_ ? QStringLiteral("glid") : QStringLiteral("id"));
    return in;
}

void PickedLineDialog::confirm() {
    const OrderLineInput in = input();
    const LineDialog kind = edit_ ? LineDialog::PickedEdit : LineDialog::Picked;
    // The static check runs before the database is involved. Its field() is used as an object
    // name, so the cursor lands in the box it names.
    const kv::Status check = OrderBillRules::checkLine(kind, in);
    if (!check) {
        kv::ui::info(this, kv::ui::kCaption, check.message());
        if (QWidget* w = findChild<QWidget*>(check.field())) w->setFocus();
        return;
    }
    try {
        OrderBillRules rules(ctx_.session);
        if (edit_) rules.updateLine(field(QStringLiteral("id")).trimmed().toLongLong(), kind, in);
        else rules.addLine(field(QStringLiteral("vm_dh")), kind, in);
    } catch (const kv::Error& err) {
        // Returns before the bill is told to reload, so the user can correct the entries and
        // confirm again.
        kv::ui::error(this, kv::ui::kCaption, err.message());
        return;
    }
    // The bill that opened this dialog reloads its lines, and no other.
    if (QWidget* bill = parentWidget())
        if (auto* b = bill->findChild<QPushButton*>(QStringLiteral("Btn_lr_sx"))) b->click();
    accept();
}

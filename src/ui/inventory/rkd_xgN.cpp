/*
 * Edits one stock row in a dialog where only the field group named by the hidden bs box is open
 * for input. The opener writes the row through setField(), which also keeps the first text given
 * for each field in opened_. The first showEvent() loads the dropdown lists and locks the other
 * fields, so the row and the mode must be written before the dialog is shown. Saving checks the
 * whole record, passes it on with opened_, and presses the opener's refresh button before closing.
 */
#include "inventory/rkd_xgN.h"

#include "framework/billwindow.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "framework/priceboxes.h"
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
    part_ = PartBoxes::make(this);
    // These hidden boxes carry the row id and the edit mode. Being named children, they are filled
    // through setField() just like the visible boxes.
    id_ = form::hiddenEdit(QStringLiteral("id"), this);
    bs_ = form::hiddenEdit(QStringLiteral("bs"), this);

    auto* g = new QGridLayout;
    form::placeRows(g, 2, {{QStringLiteral("零件编码"), part_.ljdh}, {QStringLiteral("零件名称"), part_.ljmc}, {QStringLiteral("零件简码"), part_.ljjm},
                           {QStringLiteral("五笔代码"), part_.wbdm}, {QStringLiteral("货物分类"), part_.kcfl}, {QStringLiteral("车    型"), part_.cx},
                           {QStringLiteral("计量单位"), part_.dw},   {QStringLiteral("产    地"), part_.cd},   {QStringLiteral("品牌商标"), part_.pmzjf},
                           {QStringLiteral("数    量"), part_.kcsl}, {QStringLiteral("进货单价"), part_.ckjj}, {QStringLiteral("零售价格"), part_.lsjg},
                           {QStringLiteral("批发价格"), part_.pfjg}, {QStringLiteral("调拨价格"), part_.tbjg}, {QStringLiteral("货    位"), part_.kw},
                           {QStringLiteral("库存上限"), part_.kcsx}, {QStringLiteral("库存下限"), part_.kcxx}, {QStringLiteral("备    注"), part_.bz}});
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // The keys must match the names returned by editableFields(), because showEvent() switches
    // fields on and off by this map. A box left out of it would stay editable in every mode.
    fields_ = {{QStringLiteral("ljdh"), part_.ljdh},   {QStringLiteral("ljmc"), part_.ljmc}, {QStringLiteral("ljjm"), part_.ljjm},
               {QStringLiteral("wbdm"), part_.wbdm},   {QStringLiteral("kcfl"), part_.kcfl}, {QStringLiteral("cx"), part_.cx},
               {QStringLiteral("dw"), part_.dw},       {QStringLiteral("cd"), part_.cd},     {QStringLiteral("pmzjf"), part_.pmzjf},
               {QStringLiteral("kcsl"), part_.kcsl},   {QStringLiteral("ckjj"), part_.ckjj}, {QStringLiteral("lsjg"), part_.lsjg},
               {QStringLiteral("pfjg"), part_.pfjg},   {QStringLiteral("tbjg"), part_.tbjg}, {QStringLiteral("kw"), part_.kw},
               {QStringLiteral("kcsx"), part_.kcsx},   {QStringLiteral("kcxx"), part_.kcxx}, {QStringLiteral("bz"), part_.bz}};

    ok_ = form::button(QStringLiteral("xpBitBtn1"), QStringLiteral("确定(F1)"), this);
    QPushButton* cancel = form::button(QStringLiteral("xpBitBtn2"), QStringLiteral("取消(F4)"), this);
    connect(ok_, &QPushButton::clicked, this, &TForm_rkd_xgN::save);
    connect(cancel, &QPushButton::clicked, this, &TForm_rkd_xgN::clearGroup);
    form::frame(this, g, {ok_, cancel});

    auto* nav = new kv::ui::FieldNavigator(this);
    // ljjm and wbdm are not in the Enter order because they are worked out from the part name
    // below. The order ends on the OK button.
    nav->setOrder({part_.ljdh, part_.ljmc, part_.kcfl, part_.cx, part_.dw, part_.cd, part_.pmzjf, part_.kcsl, part_.ckjj, part_.lsjg, part_.pfjg, part_.tbjg, part_.kw, part_.kcsx, part_.kcxx, part_.bz, ok_});
    // Only the four price boxes are watched. Qt calls the filter installed last before the earlier
    // ones, so returning true from eventFilter() keeps the Enter from the navigator.
    for (QWidget* w : {static_cast<QWidget*>(part_.ckjj), static_cast<QWidget*>(part_.lsjg), static_cast<QWidget*>(part_.pfjg),
                       static_cast<QWidget*>(part_.tbjg)})
        w->installEventFilter(this);  // after the navigator: the price proposals come first
    // A shortcut does not pass through the button, so it has to respect the disabled state that
    // save() sets itself.
    form::key(this, QKeySequence(Qt::Key_F1), [this] {
        if (ok_->isEnabled()) save();
    });
    form::key(this, QKeySequence(Qt::Key_F4), [this] { clearGroup(); });
    // textChanged also fires when setField() fills in the name, so both codes follow the name on
    // opening as well as on typing.
    connect(part_.ljmc, &QLineEdit::textChanged, this, [this](const QString& name) {
        part_.ljjm->setText(kv::pinyinInitials(name));
        part_.wbdm->setText(ctx_.session.wubi().initials(name));
    });
    // A price is never empty: a cleared price reads 0.
    for (AmountEdit* a : {part_.ckjj, part_.lsjg, part_.pfjg, part_.tbjg}) connect(a, &QLineEdit::editingFinished, a, [a] { a->reformatOrZero(); });
    resize(560, 380);
}

void TForm_rkd_xgN::setField(const QString& name, const QString& text) {
    QWidget* w = findChild<QWidget*>(name);
    // Only the first text per field is kept. Later calls change the box but not this reference,
    // which save() hands over beside the new record.
    if (!opened_.contains(name)) opened_.insert(name, text);  // what the row held when the dialog opened
    // The order of the casts matters: AmountEdit is itself a QLineEdit, so testing for QLineEdit
    // first would send figures through setText() and skip setStored().
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
    else if (auto* a = qobject_cast<AmountEdit*>(w)) {
        // A stored figure shows as the stored-figure boxes show it: never rounded ("4.995" stays),
        // and one that is no number as it is, for the save to refuse until it is typed over.
        a->setStored(text);
        // opened_ still holds the empty text in this case, although the box now shows a zero.
        if (text.trimmed().isEmpty()) a->setValue(kv::Money());  // an empty figure reads 0 ("0.00")
    }
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
}

QString TForm_rkd_xgN::field(const QString& name) const {
    QWidget* w = findChild<QWidget*>(name);
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    // Covers the amount boxes too, since they are line edits. An unknown name gives an empty
    // string, the same as an empty field.
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return {};
}

// Read from the hidden box on each call, not cached. The locking of the fields, however, is done
// once, on the first show.
EditGroup TForm_rkd_xgN::group() const { return editGroupOf(bs_->text()); }

bool TForm_rkd_xgN::eventFilter(QObject* watched, QEvent* event) {
    if (form::isEnter(event))
        if (auto* w = qobject_cast<QWidget*>(watched); w && enterIn(w)) return true;
    return QDialog::eventFilter(watched, event);
}

void TForm_rkd_xgN::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!listsFilled_) {
        // Set before the work starts, so an error while loading the lists is not repeated on a
        // later show and typed texts are not overwritten by a second fill.
        listsFilled_ = true;
        // "0.00" whatever the opener wrote, but for a stored figure shown as it stands.
        for (AmountEdit* a : {part_.kcsl, part_.ckjj, part_.lsjg, part_.pfjg, part_.tbjg}) a->reformat();
        try {
            StockQueryRules rules(ctx_.session);
            // The braces load all five lists before the loop begins. If one of them throws, no
            // combo box has been touched and the dialog goes on with the texts the opener wrote.
            for (auto [c, items] : {std::pair{part_.kcfl, rules.goodsClasses()}, std::pair{part_.cx, rules.vehicleModels()},
                                    std::pair{part_.dw, rules.units()}, std::pair{part_.cd, rules.origins()}, std::pair{part_.kw, rules.locations()}})
                form::fillValueFirst(c, c->currentText(), items);
        } catch (const kv::Error& err) {
            kv::ui::error(this, kv::ui::kCaption, err.message());
        }
        const EditGroup g = group();
        const QStringList editable = editableFields(g);
        for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
            const bool on = editable.contains(it.key());
            it.value()->setEnabled(on);
            // The yellow marks the few open fields of a partial mode; with the whole record open
            // there is nothing to point out.
            if (on && g != EditGroup::All) it.value()->setStyleSheet(QStringLiteral("background: #ffff99;"));
        }
        // Each name from editableFields() has to be a key of fields_, as value() gives a null
        // pointer for an unknown one.
        if (!editable.isEmpty()) fields_.value(g == EditGroup::All ? QStringLiteral("ljdh") : editable.first())->setFocus();
        else ok_->setFocus();
    }
}

bool TForm_rkd_xgN::enterIn(QWidget* w) {
    // Stopped (true) when the cost is empty; otherwise the navigator moves on.
    return !part_.prices().entered(this, ctx_.session.settings().xtcs, w, group() != EditGroup::Price);
}

kv::stock::PartRecord TForm_rkd_xgN::record() const {
    // An empty price reads 0; an empty quantity stays empty; a text that is no number goes to the check.
    return part_.record([this](const AmountEdit* a) {
        if (a->text().trimmed().isEmpty()) return a == part_.kcsl ? QString() : QStringLiteral("0");
        return a->figureText();
    });
}

void TForm_rkd_xgN::clearGroup() {
    const EditGroup g = group();
    // Leaving here also protects the last line, where first() must not be called on an empty list.
    if (g == EditGroup::None) return;
    if (g == EditGroup::All) {
        // ljjm and wbdm are missing from this list because clearing ljmc triggers the handler that
        // recomputes them.
        for (QLineEdit* e : {part_.ljdh, part_.ljmc, part_.pmzjf, part_.kcsx, part_.kcxx, part_.bz, static_cast<QLineEdit*>(part_.kcsl)}) e->clear();
        for (QComboBox* c : {part_.kcfl, part_.cx, part_.dw, part_.cd, part_.kw}) c->setEditText(QString());
    }
    // Prices are set to zero, not emptied, in line with the rule that a price box is never blank.
    if (g == EditGroup::All || g == EditGroup::Price)
        for (AmountEdit* a : {part_.ckjj, part_.lsjg, part_.pfjg, part_.tbjg}) a->setValue(Money());
    if (g == EditGroup::Origin) part_.cd->setEditText(QString());
    if (g == EditGroup::Model) part_.cx->setEditText(QString());
    if (g == EditGroup::Location) part_.kw->setEditText(QString());
    fields_.value(g == EditGroup::All ? QStringLiteral("ljdh") : editableFields(g).first())->setFocus();
}

void TForm_rkd_xgN::save() {
    const kv::stock::PartRecord r = record();
    const kv::Status check = kv::stock::checkPartRecord(r);
    if (!check) {
        kv::ui::info(this, kv::ui::kCaption, check.message());
        // The check covers the whole record, so the refused value may sit in a field this mode has
        // locked; focus then stays where it is. check.field() has to be the object name of the
        // box.
        if (QWidget* w = findChild<QWidget*>(check.field()); w && w->isEnabled()) w->setFocus();
        return;
    }
    // Blocks a second save by F1 or click while the write runs. A refused check returns earlier,
    // so the entry can be corrected and saved again.
    ok_->setEnabled(false);
    try {
        // group() tells the update which part of the record is meant, although the record holds
        // all fields. An id text that is not a number becomes 0 here.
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

/*
 * Edits one part record in a dialog whose hidden mode box decides where the record goes: over an
 * open bill line, onto a bill as a new line, or over a stock row. The opener fills the boxes by
 * object name through setField, and the first text written to each name is kept as the state to
 * compare a stock row with. Saving checks the record, writes it through the rules of its mode,
 * clicks the refresh button of a window further up the parent chain, and then closes.
 */
#include "stockin/rkgl_rkd_xg.h"

#include "framework/billwindow.h"
#include "framework/forms.h"
#include "framework/messages.h"
#include "framework/priceboxes.h"
#include "inventory/stockquery.h"
#include "shell/session.h"
#include "stockin/stockinbill.h"
#include "text/formats.h"
#include "text/searchcodes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using kv::Money;
using kv::ui::AmountEdit;
using namespace kv::stockin;

namespace form = kv::ui::form;

TForm_rkd_xg::TForm_rkd_xg(kv::ui::AppContext& ctx, QWidget* parent)
    : EditDialog(ctx, parent, QStringLiteral("TForm_rkd_xg"), QStringLiteral("入库单开单")) {
    okButton()->setObjectName(QStringLiteral("xpBitBtn1"));
    if (auto* cancel = findChild<QPushButton*>(QStringLiteral("Btn_qx"))) cancel->setObjectName(QStringLiteral("xpBitBtn2"));
    part_ = PartBoxes::make(this);
    id_ = form::hiddenEdit(QStringLiteral("id"), this);
    bs_ = form::hiddenEdit(QStringLiteral("bs"), this);
    vmDh_ = form::hiddenEdit(QStringLiteral("vm_dh"), this);

    addField(QStringLiteral("零件编码"), part_.ljdh, 0);
    addField(QStringLiteral("零件名称"), part_.ljmc, 1);
    addField(QStringLiteral("货物分类"), part_.kcfl, 0);
    addField(QStringLiteral("车    型"), part_.cx, 1);
    addField(QStringLiteral("计量单位"), part_.dw, 0);
    addField(QStringLiteral("产    地"), part_.cd, 1);
    addField(QStringLiteral("品牌商标"), part_.pmzjf, 0);
    addField(QStringLiteral("数    量"), part_.kcsl, 1);
    addField(QStringLiteral("进货单价"), part_.ckjj, 0);
    addField(QStringLiteral("零售价格"), part_.lsjg, 1);
    addField(QStringLiteral("批发价格"), part_.pfjg, 0);
    addField(QStringLiteral("调拨价格"), part_.tbjg, 1);
    addField(QStringLiteral("货    位"), part_.kw, 0);
    addField(QStringLiteral("库存上限"), part_.kcsx, 1);
    addField(QStringLiteral("库存下限"), part_.kcxx, 0);
    addField(QStringLiteral("备    注"), part_.bz, 1);
    addField(QStringLiteral("零件简码"), part_.ljjm, 0);
    addField(QStringLiteral("五笔代码"), part_.wbdm, 1);
    // The search codes follow the name and stay editable, outside the Enter order.
    fields_.removeAll(part_.ljjm);
    fields_.removeAll(part_.wbdm);
    // A name written by setField fires this as well as typing does. Stored codes that differ from
    // the computed ones therefore have to be written after the name, and codes edited by hand are
    // lost at the next change of the name.
    connect(part_.ljmc, &QLineEdit::textChanged, this, [this](const QString& name) {
        part_.ljjm->setText(kv::pinyinInitials(name));
        part_.wbdm->setText(ctx_.session.wubi().initials(name));
    });
    resize(560, 360);
}

void TForm_rkd_xg::setField(const QString& name, const QString& text) {
    QWidget* w = findChild<QWidget*>(name);
    // Later writes to the same name leave the first text in place: after "5" and then "7" for
    // kcsl, the box shows 7 and opened_ still holds 5. A name that matches no widget is recorded
    // here too, but shows nowhere.
    if (!opened_.contains(name)) opened_.insert(name, text);  // what the row held when the dialog opened
    // Amount boxes are tried before plain edits so that their text goes through setStored and not
    // setText.
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
    else if (auto* a = qobject_cast<AmountEdit*>(w)) a->setStored(text);  // a text that is no number shows as it is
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
        // Set before the dictionaries are read, so a failed read is reported once and not repeated
        // at the next show. The lists after the failing one stay unfilled, while the boxes keep
        // their values.
        listsFilled_ = true;
        // Each list holds its value first, then the dictionary's other entries.
        StockInBillRules rules(ctx_.session);
        const std::pair<QComboBox*, Dictionary> lists[] = {{part_.kcfl, Dictionary::GoodsClass}, {part_.cx, Dictionary::VehicleModel},
                                                           {part_.dw, Dictionary::Unit},         {part_.cd, Dictionary::Origin},
                                                           {part_.kw, Dictionary::Location}};
        try {
            for (const auto& [c, d] : lists) form::fillValueFirst(c, c->currentText(), rules.dictionary(d));
        } catch (const kv::Error& err) {
            kv::ui::error(this, kv::ui::kCaption, err.message());
        }
    }
    // Qt asks the filter installed last first. Installing it again at a later show moves it back
    // to the front and does not make it run twice.
    for (QWidget* w : {static_cast<QWidget*>(part_.ckjj), static_cast<QWidget*>(part_.lsjg), static_cast<QWidget*>(part_.pfjg),
                       static_cast<QWidget*>(part_.tbjg)})
        w->installEventFilter(this);  // after the Enter order: the proposals come first
    (bs_->text().trimmed() == QStringLiteral("rk_ljzldy_kd") ? static_cast<QWidget*>(part_.kcsl) : part_.ljdh)->setFocus();
}

bool TForm_rkd_xg::enterIn(QWidget* w) {
    // Stopped (true) when the cost is empty; otherwise the navigator moves on.
    return !part_.prices().entered(this, ctx_.session.settings().xtcs, w);
}

bool TForm_rkd_xg::eventFilter(QObject* watched, QEvent* event) {
    // Enter is answered here and not handed to the base filter. Returning false lets the key
    // travel on to the filters installed earlier, which is how the cursor gets to the next box.
    if (form::isEnter(event))
        if (auto* w = qobject_cast<QWidget*>(watched)) return enterIn(w);
    return EditDialog::eventFilter(watched, event);
}

PartRecord TForm_rkd_xg::record() const {
    return part_.record([](const AmountEdit* a) { return a->figureText(); });
}

// Each step up searches a whole window with its children, and the first match wins. From the part
// search, the search window has no Btn_lr_sx, so the walk goes on to the bill window behind it. If
// no ancestor has the button, nothing is clicked and the save still stands.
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
    // Disabled only after the check has passed, so a refused record can be corrected and saved
    // again, while a second press during the write cannot add the line twice.
    okButton()->setEnabled(false);
    const QString mode = bs_->text().trimmed();
    const qint64 id = id_->text().trimmed().toLongLong();
    QString refresh;
    try {
        if (mode == QStringLiteral("rk_xg")) {
            StockInBillRules(ctx_.session).updateLine(id, r, kv::ui::typedAmountsOf(parentWidget()));
            refresh = QStringLiteral("Btn_xg_sx");
        } else if (mode == QStringLiteral("rk_ljzldy_kd")) {
            StockInBillRules(ctx_.session).addLine(vmDh_->text().trimmed(), r, kv::ui::typedAmountsOf(parentWidget()));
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

// The hidden id, bs and vm_dh keep their values, so the emptied dialog still belongs to the same
// line and mode. The two search codes are not listed because emptying the name recomputes them.
void TForm_rkd_xg::clearFields() {
    for (QLineEdit* e : {part_.ljdh, part_.ljmc, part_.pmzjf, part_.kcsx, part_.kcxx, part_.bz}) e->clear();
    for (QComboBox* c : {part_.kcfl, part_.cx, part_.dw, part_.cd, part_.kw}) c->setEditText(QString());
    for (AmountEdit* a : {part_.kcsl, part_.ckjj, part_.lsjg, part_.pfjg, part_.tbjg}) a->clear();
    part_.ljdh->setFocus();
}

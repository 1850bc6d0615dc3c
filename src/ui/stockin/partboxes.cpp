/*
 * Creates the input boxes of a part record and reads them back into a kv::stock::PartRecord.
 * make() builds the widgets under one parent, and record() later collects their contents through
 * three tables that pair a record field with its box. The struct holds plain pointers, so copies
 * of it refer to the same widgets, which must still exist when record() runs.
 */
#include "stockin/partboxes.h"

#include "framework/billwindow.h"
#include "framework/forms.h"

#include <QComboBox>
#include <QLineEdit>

namespace form = kv::ui::form;
using kv::ui::AmountEdit;

PartBoxes PartBoxes::make(QWidget* parent) {
    PartBoxes b;
    b.ljdh = form::edit(QStringLiteral("ljdh"), parent);
    b.ljmc = form::edit(QStringLiteral("ljmc"), parent);
    b.kcfl = form::combo(QStringLiteral("kcfl"), true, parent);
    b.cx = form::combo(QStringLiteral("cx"), true, parent);
    b.dw = form::combo(QStringLiteral("dw"), true, parent);
    b.cd = form::combo(QStringLiteral("cd"), true, parent);
    b.pmzjf = form::edit(QStringLiteral("pmzjf"), parent);
    // kcsl takes the digits of a quantity; the four boxes after it take those of a price and are
    // the ones prices() hands out.
    b.kcsl = new AmountEdit(QStringLiteral("kcsl"), parent, kv::limits::kQuantityDigits);
    b.ckjj = new AmountEdit(QStringLiteral("ckjj"), parent, kv::limits::kPriceDigits);
    b.lsjg = new AmountEdit(QStringLiteral("lsjg"), parent, kv::limits::kPriceDigits);
    b.pfjg = new AmountEdit(QStringLiteral("pfjg"), parent, kv::limits::kPriceDigits);
    b.tbjg = new AmountEdit(QStringLiteral("tbjg"), parent, kv::limits::kPriceDigits);
    b.kw = form::combo(QStringLiteral("kw"), true, parent);
    b.kcsx = form::edit(QStringLiteral("kcsx"), parent);
    b.kcxx = form::edit(QStringLiteral("kcxx"), parent);
    b.bz = form::edit(QStringLiteral("bz"), parent);
    b.ljjm = form::edit(QStringLiteral("ljjm"), parent);
    b.wbdm = form::edit(QStringLiteral("wbdm"), parent);
    return b;
}

// Every box is dereferenced, so the struct must come from make(): a default-constructed one holds
// null pointers. `number` must not be an empty function, since calling that throws.
kv::stock::PartRecord PartBoxes::record(const std::function<QString(const AmountEdit*)>& number) const {
    using R = kv::stock::PartRecord;
    R r;
    // A new field needs a row in one of these three tables, otherwise the record leaves here with
    // that field still at its default.
    const std::pair<QString R::*, QLineEdit*> texts[] = {{&R::ljdh, ljdh}, {&R::ljmc, ljmc}, {&R::pmzjf, pmzjf}, {&R::kcsx, kcsx},
                                                         {&R::kcxx, kcxx}, {&R::bz, bz},     {&R::ljjm, ljjm},   {&R::wbdm, wbdm}};
    const std::pair<QString R::*, QComboBox*> lists[] = {{&R::kcfl, kcfl}, {&R::cx, cx}, {&R::dw, dw}, {&R::cd, cd}, {&R::kw, kw}};
    const std::pair<QString R::*, AmountEdit*> amounts[] = {{&R::kcsl, kcsl}, {&R::ckjj, ckjj}, {&R::lsjg, lsjg}, {&R::pfjg, pfjg},
                                                            {&R::tbjg, tbjg}};
    for (const auto& [field, box] : texts) r.*field = box->text().trimmed();
    // In an editable list currentText() is what was typed, even if it matches no entry.
    for (const auto& [field, box] : lists) r.*field = box->currentText().trimmed();
    for (const auto& [field, box] : amounts) r.*field = number(box);
    return r;
}

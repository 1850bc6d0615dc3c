#include "framework/priceboxes.h"

#include "framework/billwindow.h"
#include "framework/messages.h"
#include "shell/settingscache.h"

namespace kv::ui {

bool PriceBoxes::entered(QWidget* dialog, const ParameterSettings& p, QWidget* w, bool reformatTransfer) const {
    auto filled = [](const AmountEdit* a) { return !a->text().trimmed().isEmpty(); };
    if (w == cost) {
        if (!filled(cost)) {
            info(dialog, kCaption, QStringLiteral("进货单价不能为空！"));
            cost->setFocus();
            return false;
        }
        if (const auto f = Money::parse(p.xsjg)) retail->setValue(cost->value() * *f);
    } else if (w == retail) {
        const auto f = Money::parse(p.pfjg);
        if (f && filled(retail) && filled(cost)) {
            retail->reformat();
            wholesale->setValue(cost->value() * *f);
        }
    } else if (w == wholesale) {
        const auto f = Money::parse(p.tbjg);
        if (f && filled(cost) && filled(wholesale)) {
            wholesale->reformat();
            transfer->setValue(cost->value() * *f);
        }
    } else if (w == transfer && reformatTransfer) {
        transfer->reformat();
    }
    return true;
}

}  // namespace kv::ui

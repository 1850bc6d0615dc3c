/*
 * Handles Enter in one price box by writing at most the next one, so the prices fill step by step;
 * only a blank or non-numeric cost returns false, and other missing numbers or factors just skip
 * the proposal.
 */
#include "framework/priceboxes.h"

#include "framework/billwindow.h"
#include "framework/messages.h"
#include "shell/settingscache.h"

namespace kv::ui {

bool PriceBoxes::entered(QWidget* dialog, const ParameterSettings& p, QWidget* w, bool reformatTransfer) const {
    // Prices are proposed from a cost that is a number only (a stored "询价" proposes nothing).
    const auto costValue = cost->number();
    if (w == cost) {
        const bool empty = cost->text().trimmed().isEmpty();
        if (empty || !costValue) {
            info(dialog, kCaption, empty ? QStringLiteral("进货单价不能为空！") : QStringLiteral("进货单价必须是数字！"));
            cost->setFocus();
            return false;
        }
        // An unparsable factor leaves the retail price untouched; cost 12.5 with factor 1.3 gives
        // 16.25.
        if (const auto f = Money::parse(p.xsjg)) retail->setValue((*costValue * *f).rounded(2));
    } else if (w == retail) {
        const auto f = Money::parse(p.pfjg);
        // Without all three numbers even this box's own text stays as typed. The entered retail
        // price is checked but never multiplied.
        if (f && retail->number() && costValue) {
            retail->reformat();
            wholesale->setValue((*costValue * *f).rounded(2));
        }
    } else if (w == wholesale) {
        const auto f = Money::parse(p.tbjg);
        if (f && costValue && wholesale->number()) {
            wholesale->reformat();
            transfer->setValue((*costValue * *f).rounded(2));
        }
    } else if (w == transfer && reformatTransfer) {
        transfer->reformat();
    }
    return true;
}

}  // namespace kv::ui

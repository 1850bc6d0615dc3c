#pragma once

#include "framework/priceboxes.h"
#include "stock/partrecord.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

// The eighteen boxes of a part record, by their object names: the stock-in entry of the bill
// window and the record dialogs (入库单开单) hold the same fields.
struct PartBoxes {
    QLineEdit *ljdh = nullptr, *ljmc = nullptr, *pmzjf = nullptr, *kcsx = nullptr, *kcxx = nullptr, *bz = nullptr,
              *ljjm = nullptr, *wbdm = nullptr;
    QComboBox *kcfl = nullptr, *cx = nullptr, *dw = nullptr, *cd = nullptr, *kw = nullptr;
    kv::ui::AmountEdit *kcsl = nullptr, *ckjj = nullptr, *lsjg = nullptr, *pfjg = nullptr, *tbjg = nullptr;

    static PartBoxes make(QWidget* parent);

    kv::ui::PriceBoxes prices() const { return {ckjj, lsjg, pfjg, tbjg}; }
    // The record the boxes hold, trimmed; `number` gives the stored text of an amount box.
    kv::stock::PartRecord record(const std::function<QString(const kv::ui::AmountEdit*)>& number) const;
};

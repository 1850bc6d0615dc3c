#pragma once

class QWidget;

namespace kv {
struct ParameterSettings;
}

namespace kv::ui {

class AmountEdit;

// The four price boxes of a part record. Enter in one proposes the next from the cost by the
// factors of the parameter settings: 进货单价 -> 零售价格 (xsjg), 零售价格 -> 批发价格 (pfjg),
// 批发价格 -> 调拨价格 (tbjg); a box that proposed shows its own price "0.00".
struct PriceBoxes {
    AmountEdit* cost;
    AmountEdit* retail;
    AmountEdit* wholesale;
    AmountEdit* transfer;

    // Enter in `w`. False when the cost is empty ("进货单价不能为空！" in `dialog`, the focus on the
    // cost). `reformatTransfer`: Enter in 调拨价格 shows it "0.00".
    bool entered(QWidget* dialog, const ParameterSettings& p, QWidget* w, bool reformatTransfer = true) const;
};

}  // namespace kv::ui

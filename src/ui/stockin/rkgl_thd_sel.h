#pragma once

#include "returns/returnsettledialog.h"

// 信息提示 of the stock-in return: 退到原始入库单一起结算 nets the refund against what the shop
// still owes on the stock-in bill, 退到入库退货中单独结算 leaves it open on the return.
class TForm_rkgl_thd_sel : public kv::ui::ReturnSettleDialog {
    Q_OBJECT
public:
    TForm_rkgl_thd_sel(kv::ui::AppContext& ctx, QWidget* parent, const QString& billNumber);

protected:
    bool billOwes(const QString& billNumber) const override;
};

#pragma once

#include "returns/returnsettledialog.h"

// 信息提示 of the sales return: 退到原始销售单一起结算 sets the refund off against the sales bill,
// 退到销售退货中单独结算 leaves it on the return.
class TForm_xsgl_thd_sel : public kv::ui::ReturnSettleDialog {
    Q_OBJECT
public:
    TForm_xsgl_thd_sel(kv::ui::AppContext& ctx, QWidget* parent, const QString& billNumber);

protected:
    bool billOwes(const QString& billNumber) const override;
};

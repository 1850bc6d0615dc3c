#pragma once

#include "returns/returnlinedialog.h"

// The return line dialogs of the sales return (销售退货开单 TForm_xsgl_thd_kd, 退货开单修改
// TForm_xsgl_thd_kd_xg), proposing the whole returnable quantity at the sale price. A quantity
// above what is returnable or a price above the sale price is only warned about on leaving the box.
class TForm_xsgl_thd_kd : public kv::ui::ReturnLineDialog {
    Q_OBJECT
public:
    TForm_xsgl_thd_kd(kv::ui::AppContext& ctx, QWidget* parent, Variant variant, qint64 id, const QString& returnNumber);
};

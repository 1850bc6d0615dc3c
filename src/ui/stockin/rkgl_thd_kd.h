#pragma once

#include "returns/returnlinedialog.h"

// The return line dialogs of the stock-in return (入库退货开单 TForm_rkgl_thd_kd, 退货开单修改
// TForm_rkgl_thd_kd_xg), proposing the whole returnable quantity (shown as 可退数量) at the
// stock-in price; never more than is returnable.
class TForm_rkgl_thd_kd : public kv::ui::ReturnLineDialog {
    Q_OBJECT
public:
    TForm_rkgl_thd_kd(kv::ui::AppContext& ctx, QWidget* parent, Variant variant, qint64 id, const QString& returnNumber);
};

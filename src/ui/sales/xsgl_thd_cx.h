#pragma once

#include "stockin/returnsearch.h"

// 销售退货查询: the lines of settled sales and transfer bills to return against.
class TForm_xsgl_xsth_cx : public ReturnSearchDialog {
    Q_OBJECT
public:
    explicit TForm_xsgl_xsth_cx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

#pragma once

#include "stockin/returnsearch.h"

// 入库退货查询: the lines of posted stock-in bills to return against.
class TForm_rkgl_rkth_cx : public ReturnSearchDialog {
    Q_OBJECT
public:
    explicit TForm_rkgl_rkth_cx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

#pragma once

#include "stockin/rkgl_khcx.h"

// The supplier look-up by contact person.
class TForm_rkgl_khcx_lxr : public SupplierLookup {
    Q_OBJECT
public:
    explicit TForm_rkgl_khcx_lxr(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

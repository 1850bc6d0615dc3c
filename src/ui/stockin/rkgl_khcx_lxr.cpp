/*
 * Sets up the shared supplier look-up to search by contact, with matching tags.
 */
#include "stockin/rkgl_khcx_lxr.h"

TForm_rkgl_khcx_lxr::TForm_rkgl_khcx_lxr(kv::ui::AppContext& ctx, QWidget* parent)
    : SupplierLookup(ctx, parent, {"TForm_rkgl_khcx_lxr", kv::stockin::SupplierSearch::ByContact, "lxr", "联系人", &supplierTagsByContact()}) {}

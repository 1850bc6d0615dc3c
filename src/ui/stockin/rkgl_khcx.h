#pragma once

#include "framework/picklist.h"
#include "stockin/stockinlookups.h"

// The supplier look-ups (供应商查询), by name and by contact: the framework's pick list over the
// suppliers, with their tag tables.
class SupplierLookup : public kv::ui::PickList {
    Q_OBJECT
public:
    struct Variant {
        const char* className;
        kv::stockin::SupplierSearch by;
        const char* searchBox;      // khmc / lxr
        const char* searchCaption;  // 供应商名称 / 联系人
        const kv::ui::TagTable* tags;
    };

    SupplierLookup(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant);
};

// The tag tables: 22 tags by name, 20 by contact.
const kv::ui::TagTable& supplierTagsByName();
const kv::ui::TagTable& supplierTagsByContact();

class TForm_rkgl_khcx : public SupplierLookup {
    Q_OBJECT
public:
    explicit TForm_rkgl_khcx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

#pragma once

#include "framework/picklist.h"
#include "sales/customerlookup.h"

// The customer pick lists (客户查询), by name and by contact: the framework's pick list over the
// customers, with their tag tables.
class CustomerLookup : public kv::ui::PickList {
    Q_OBJECT
public:
    CustomerLookup(kv::ui::AppContext& ctx, QWidget* parent, kv::sales::CustomerSearch by);
};

// The tag tables: 17 tags by name, 16 by contact.
const kv::ui::TagTable& customerTagsByName();
const kv::ui::TagTable& customerTagsByContact();

class TForm_xsgl_khcx : public CustomerLookup {
    Q_OBJECT
public:
    explicit TForm_xsgl_khcx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

class TForm_xsgl_khcx_lxr : public CustomerLookup {
    Q_OBJECT
public:
    explicit TForm_xsgl_khcx_lxr(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

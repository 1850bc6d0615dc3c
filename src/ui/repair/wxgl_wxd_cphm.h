#pragma once

#include "framework/picklist.h"
#include "repair/repairlookups.h"

// The vehicle and customer pickers of the repair screens (车牌号码查询, 客户名称查询, 联系人查询):
// one design, three variants. The opener writes its CallerTag into the hidden `form_bs`; on OK
// the chosen vehicle goes into the controls the tag names, of the window that opened the picker
// (its parent) and no other: a document gets the whole vehicle and owner block, a list screen
// one search box. The list starts empty and follows the search box.
class VehiclePicker : public kv::ui::PickList {
    Q_OBJECT
public:
    VehiclePicker(kv::ui::AppContext& ctx, QWidget* parent, kv::repair::VehicleSearch by);
};

// The PickerCallerTag tables: 11 tags by plate, 11 by name, 10 by contact.
const kv::ui::TagTable& vehicleTagsByPlate();
const kv::ui::TagTable& vehicleTagsByName();
const kv::ui::TagTable& vehicleTagsByContact();

class TForm_wxgl_wxd_cphm : public VehiclePicker {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxd_cphm(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

class TForm_wxgl_wxd_khmc : public VehiclePicker {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxd_khmc(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

class TForm_wxgl_wxd_lxr : public VehiclePicker {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxd_lxr(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

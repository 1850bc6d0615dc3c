#pragma once

#include "framework/lookup.h"
#include "framework/screens.h"
#include "repair/repairlookups.h"

#include <QDialog>

class QLineEdit;

namespace kv::ui {
class ListGrid;
}

// The vehicle and customer pickers of the repair screens (车牌号码查询, 客户名称查询, 联系人查询):
// one design, three variants. The opener writes its CallerTag into the hidden `form_bs`; on OK
// the chosen vehicle goes into the controls the tag names, of the window that opened the picker
// (its parent) and no other: a document gets the whole vehicle and owner block, a list screen
// one search box. The list starts empty and follows the search box.
class VehiclePicker : public QDialog {
    Q_OBJECT
public:
    struct Variant {
        const char* className;
        const char* caption;
        kv::repair::VehicleSearch by;
        const char* searchBox;      // cphm / khmc / lxr
        const char* searchCaption;  // 车牌号码 / 客户名称 / 联系人
        const kv::ui::TagTable* tags;
    };

    VehiclePicker(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant);

    void confirm();     // 确定 (F1, Enter or double-click in the list)
    void addVehicle();  // 新增 (F2)
    kv::ui::ListGrid* grid() const { return grid_; }
    const kv::ui::TagTable& tags() const { return *variant_.tags; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(bool all);

    kv::ui::AppContext& ctx_;
    Variant variant_;
    QLineEdit* box_;
    QLineEdit* tag_;
    kv::ui::ListGrid* grid_;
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

#pragma once

#include "repair/repairpicker.h"

// The catalogue pickers of the repair documents: 选择[维修项目] over the labour catalogue and
// 选择[其它项目] over the other-item catalogue; one design, two variants. The opener writes its
// number, mode text and plate into the hidden `vm_dh`, `kdd_bs`, `cphm`; 选择 opens the line
// dialog for the chosen item, which writes into the opener; the picker stays open for the next one.
class CataloguePicker : public RepairPicker {
    Q_OBJECT
public:
    struct Items {
        const char* addCaption;  // 新增维修项目(F5) / 新增其它项目(F5)
        const char* addMode;     // xz_bs of the repair data definitions: "1" / "2"
        const char* dialog;      // the line dialog
    };

    CataloguePicker(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant, const Items& items);

    void choose() override;
    void addItem();     // 新增 (F5)

protected:
    QString priceKey() const override;

private:
    Items items_;
};

class TForm_wxgl_wxmm_xz : public CataloguePicker {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxmm_xz(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

class TForm_wxgl_qtmm_xz : public CataloguePicker {
    Q_OBJECT
public:
    explicit TForm_wxgl_qtmm_xz(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

#pragma once

#include "repair/repairpicker.h"

// 选择[维修配件]: the stock picker of the repair documents. Lists stock rows (also those with
// nothing on hand), newest first; 选择 opens 维修配件－开单 for the chosen row, 急件(F6) the
// urgent-part dialog; Space in the list swaps the quantity columns for the price columns. The
// hidden `vm_dh`, `kdd_bs`, `cphm` come from the opening document.
class TForm_wxgl_wxll_xz : public RepairPicker {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxll_xz(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void choose() override;  // 选择 (F1)
    void urgentPart();    // 急件 (F6)
    void refreshStock();  // BitBtn_kcsx 库存刷新: the same list again on the same row
    void swapColumns();   // Space in the list

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString priceKey() const override;
    void listed() override { applyColumns(); }

private:
    void applyColumns();

    QLineEdit* openClose_;
};

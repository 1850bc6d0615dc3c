#pragma once

#include "framework/screens.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace kv::ui {
class ListGrid;
}

// 选择[维修配件]: the stock picker of the repair documents. Lists stock rows (also those with
// nothing on hand), newest first; 选择 opens 维修配件－开单 for the chosen row, 急件(F6) the
// urgent-part dialog; Space in the list swaps the quantity columns for the price columns. The
// hidden `vm_dh`, `kdd_bs`, `cphm` come from the opening document.
class TForm_wxgl_wxll_xz : public QDialog {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxll_xz(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void query();         // 查询 (Ins)
    void clearQuery();    // 取消 (F4)
    void choose();        // 选择 (F1)
    void urgentPart();    // 急件 (F6)
    void refreshStock();  // BitBtn_kcsx 库存刷新: the same list again on the same row
    void swapColumns();   // Space in the list
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void typed(bool codeBox);
    void followRow();
    void applyColumns();

    kv::ui::AppContext& ctx_;
    QLineEdit *ljdh_, *ljmc_, *vmDh_, *kddBs_, *cphm_, *openClose_;
    kv::ui::ListGrid* grid_;
    QLabel* hint_;
    bool shown_ = false;
};

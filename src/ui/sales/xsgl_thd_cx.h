#pragma once

#include "framework/screens.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv::ui {
class DateField;
class FieldNavigator;
class ListGrid;
}  // namespace kv::ui

// 销售退货查询: the lines of settled sales and transfer bills to return against. 选择 hands the chosen row's
// bill to the return window that opened the search (its hidden `vm_dh` and BitBtn_kd), which loads
// the whole bill.
class TForm_xsgl_xsth_cx : public QDialog {
    Q_OBJECT
public:
    explicit TForm_xsgl_xsth_cx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void search();       // 查询 (Ins)
    void clearFilter();  // 取消 (F4)
    void choose();       // 选择 (F1, Enter or a double-click in the grid)
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void customerLookup(const QString& screen);
    void partLookup();

    kv::ui::AppContext& ctx_;
    QLineEdit *vmDh_, *wldw_, *lxr_, *ljdh_, *ljmc_, *khdm_;
    kv::ui::DateField *from_, *to_;
    QRadioButton *exact_, *fuzzy_;
    QPushButton *search_, *clear_, *choose_, *close_;
    kv::ui::ListGrid* grid_;
    kv::ui::FieldNavigator* nav_;
    bool shown_ = false;
};

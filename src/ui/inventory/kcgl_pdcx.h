#pragma once

#include "framework/screens.h"

#include <QDialog>
#include <QKeySequence>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kv::ui {
class ListGrid;
}

// 盘点配件查询: searches the posted stock rows and appends the chosen one, with the counted
// quantity, to the stock-take that opened it (whose lines and totals then reload). It stays open
// for further picks.
class TForm_kcgl_pdcx : public QDialog {
    Q_OBJECT
public:
    explicit TForm_kcgl_pdcx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void search();  // 查询 (Ins)
    void clear();   // 取消 (F4)
    void choose();  // 选择 (F1, Enter or double-click on a row)
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::AppContext& ctx_;
    QLineEdit *ljdh_, *ljmc_, *sjs_, *number_;
    QComboBox* cx_;
    QRadioButton *exact_, *fuzzy_;
    kv::ui::ListGrid* grid_;
    bool shown_ = false;
};

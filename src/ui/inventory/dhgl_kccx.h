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

class TForm_rkgl_dhd;

// 查询库存订货: a filter form over the stock table; 确定 hands the search to the order bill that
// opened it, which lists the rows in its search grid.
class TForm_dhgl_kccx : public QDialog {
    Q_OBJECT
public:
    explicit TForm_dhgl_kccx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
    void confirm();  // 确定 (F1)

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::AppContext& ctx_;
    QLineEdit *ljdh_, *ljmc_, *more_, *less_;
    QComboBox *cx_, *cd_;
    QRadioButton *exact_, *fuzzy_;
};

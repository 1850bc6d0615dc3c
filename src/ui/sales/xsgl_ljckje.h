#pragma once

#include "framework/screens.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv::ui {
class ListGrid;
}

// 零件参考价格 of the sales bill: the reference prices every account set recorded (which customer
// paid what for which part), read from the main database. Opened on the part name of the bill's
// current stock row and searched at once; read only.
class TForm_xsgl_ljckje : public QDialog {
    Q_OBJECT
public:
    explicit TForm_xsgl_ljckje(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void search();  // 查询 (Ins)
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::AppContext& ctx_;
    QLineEdit *khmc_, *ljdh_, *ljmc_;
    QRadioButton *exact_, *fuzzy_;
    QPushButton *search_, *quit_;
    kv::ui::ListGrid* grid_;
    bool shown_ = false;
};

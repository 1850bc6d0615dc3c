#pragma once

#include "framework/screens.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv::ui {
class FieldNavigator;
class ListGrid;
}  // namespace kv::ui

// 查找旧单: the held (saved, not posted) stock-in or transfer-in bills; the chosen one is taken up
// by the bill window that opened the dialog, in place of its fresh number.
class TForm_rkd_save : public QDialog {
    Q_OBJECT
public:
    explicit TForm_rkd_save(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void search();          // 查询 (Ins)
    void clearFilter();     // 取消 (F4)
    void takeUp();          // 选中返回 (Ctrl+S, Enter, double-click)
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void supplierLookup(const QString& screen);

    kv::ui::AppContext& ctx_;
    QLineEdit *rkdh_, *lxr_, *wldw_, *bs_, *current_;
    QDateEdit *from_, *to_;
    QCheckBox *useFrom_, *useTo_;
    QRadioButton *exact_, *fuzzy_;
    QPushButton *search_, *clear_, *take_, *close_;
    kv::ui::ListGrid* grid_;
    kv::ui::FieldNavigator* nav_;
    bool found_ = false;
    bool shown_ = false;
};

#pragma once

#include "framework/screens.h"

#include <QDialog>
#include <QKeySequence>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv::ui {
class DateField;
class ListGrid;
}  // namespace kv::ui

// 查找旧单: finds a held or issued purchase order and hands it to the order bill that opened it,
// which takes it up in place of its fresh number.
class TForm_dhd_save : public QDialog {
    Q_OBJECT
public:
    explicit TForm_dhd_save(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void search();       // 查询 (Ins)
    void clearFilter();  // 取消 (F4)
    void takeUp();       // 选中返回 (Ctrl+S, Enter or double-click on the list)
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void supplierLookup(const QString& screen);

    kv::ui::AppContext& ctx_;
    QLineEdit *rkdh_, *lxr_, *wldw_, *fresh_;
    kv::ui::DateField *from_, *to_;
    QRadioButton *exact_, *fuzzy_;
    QPushButton *search_, *clear_, *take_, *close_;
    kv::ui::ListGrid* grid_;
    QList<QKeySequence> keys_;
    bool shown_ = false;
    bool found_ = false;
};

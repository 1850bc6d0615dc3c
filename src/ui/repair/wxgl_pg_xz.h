#pragma once

#include "framework/screens.h"

#include <QDialog>

class QLineEdit;

namespace kv::ui {
class ListGrid;
}

// 维修单[派工]: assigns a mechanic to the labour line whose id the opener writes into the hidden
// `id`. 选择 writes the mechanic, reloads the opener's labour grid on the same line and sets its
// state to 派工.
class TForm_wxgl_pg_xz : public QDialog {
    Q_OBJECT
public:
    explicit TForm_wxgl_pg_xz(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void query();   // 查询(Ins): both boxes
    void clear();   // 消除(F4): both boxes empty, all mechanics
    void choose();  // 选择(F1) or a double-click
    kv::ui::ListGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void run(const QString& code, const QString& name);

    kv::ui::AppContext& ctx_;
    QLineEdit *code_, *name_, *id_;
    kv::ui::ListGrid* grid_;
    bool shown_ = false;
};

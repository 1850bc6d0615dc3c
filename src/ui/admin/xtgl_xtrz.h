/*
 * Declares the log list screen: overrides for querying, filtering and deleting on top of
 * ListScreen, plus pointers to its filter inputs, status label and two delete buttons.
 */
#pragma once

#include "framework/listscreen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::ui {
class DateField;
}

// The log viewer "系统日志".
class TForm_xtgl_xtrz : public kv::ui::ListScreen {
    Q_OBJECT
public:
    explicit TForm_xtgl_xtrz(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void query() override;
    void cancel() override;
    void remove() override;  // 删除 (F3)
    void clearAll();         // 全清 (Shift+Del)
    // A reload is a fresh query, so both requests share one code path.
    void reloadAll() override { query(); }

protected:
    kv::Filter filter() const override;
    bool filterTaken() override;
    void showEvent(QShowEvent* e) override;

private:
    void resetDates();

    QLineEdit* gnmk_;
    QComboBox* yh_;
    QLineEdit* jsj_;
    kv::ui::DateField* from_;
    kv::ui::DateField* to_;
    QLabel* status_;
    QPushButton* delete_;
    QPushButton* clear_;
};

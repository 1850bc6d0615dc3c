#pragma once

#include "framework/screens.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;
namespace kv::ui {
class DateBox;
}

// 维修单开单: chooses the numbering series (第一套单 / 第二套单) and its date, remembers the choice,
// reserves the NumberingSet number with its placeholder and opens a new repair order window on it
// beside the main window, without waiting. A series not in use cannot be chosen.
class TForm_wxd_zt : public QDialog {
    Q_OBJECT
public:
    explicit TForm_wxd_zt(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // 确定 (F1): the new order window, or nullptr when no number could be made (message shown).
    QWidget* confirm();
    QWidget* openedWindow() const { return opened_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::AppContext& ctx_;
    QRadioButton *series1_, *series2_;
    kv::ui::DateBox *date1_, *date2_;
    QLineEdit *prefix1_, *prefix2_;
    QWidget* opened_ = nullptr;
    bool shown_ = false;
};

namespace kv::ui {
// Opens a repair order window on a reserved number: the series flag and the two dates tell it
// how to make its next number. `parent` is the main window (or null). The window is registered
// as a document and shown without waiting.
QWidget* openRepairOrder(AppContext& ctx, QWidget* parent, const QString& number, bool seriesOne, const QString& date1,
                         const QString& date2);
}  // namespace kv::ui

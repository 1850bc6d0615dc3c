#pragma once

#include "admin/reminderrules.h"
#include "framework/screens.h"

#include <QDialog>

class QLabel;
class QTabWidget;
class QToolButton;

namespace kv::ui {
class ListGrid;
}

// The daily reminder "每日提醒": debts to chase and follow-up calls due today, stock short of or
// over its limits, insurance dates come.
class TForm_xtgl_mrtx : public QDialog {
    Q_OBJECT
public:
    TForm_xtgl_mrtx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    kv::ui::ListGrid* grid(kv::ReminderRules::Page page) const;
    void showPage(int page);
    void resetDunningDate();  // 重设追款日期 of the page shown
    void exportPage(kv::ReminderRules::Page page);
    void queryStock(kv::ReminderRules::Page page);  // 查询 of a stock page: all rows

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void load(int page, int limit);

    kv::ui::AppContext& ctx_;
    QTabWidget* tabs_;
    QList<kv::ui::ListGrid*> grids_;
    QList<QLabel*> captions_;
    QToolButton* resetRepair_;
    QToolButton* resetSales_;
    QList<QToolButton*> exports_;
    bool shown_ = false;
};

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

// 查找旧单: finds a bill written earlier and hands it to the bill window that opened the dialog,
// which takes it up in place of its fresh number. Filters: number `rkdh`, contact `lxr` and
// supplier `wldw` (each of the two with a supplier look-up), dates `vm_rq1` / `vm_rq2` with their
// tick boxes, exact or fuzzy match; 查询 (Ins), 取消 (F4), 选中返回 (Ctrl+S, Enter or double-click
// on the list), 关闭返回 (Esc). The hidden `vm_dh_new` holds the opener's fresh number. A variant
// names what differs; the kind of bill searches and takes up the chosen one.
class ReopenDialog : public QDialog {
    Q_OBJECT
public:
    struct Variant {
        QString className;
        QString numberCaption;  // 入库单号 / 订货单号
        QString gridCaption;
        QString lookupTag;      // the CallerTag of the supplier look-ups
        int filterWidth;
    };

    void search();       // 查询 (Ins)
    void clearFilter();  // 取消 (F4)
    virtual void takeUp() = 0;  // 选中返回
    ListGrid* grid() const { return grid_; }

protected:
    ReopenDialog(AppContext& ctx, QWidget* parent, const Variant& variant);
    void showEvent(QShowEvent* e) override;
    // Runs the kind's search on the grid with the filters.
    virtual void runSearch() = 0;
    // The chosen bill's number, empty when the last search found nothing or no row is chosen.
    QString chosenNumber() const;

    AppContext& ctx_;
    QLineEdit *rkdh_, *lxr_, *wldw_, *fresh_;
    DateField *from_, *to_;
    QRadioButton *exact_, *fuzzy_;

private:
    void supplierLookup(const QString& screen);

    Variant variant_;
    QPushButton *search_, *clear_, *take_, *close_;
    ListGrid* grid_;
    bool shown_ = false;
    bool found_ = false;
};

}  // namespace kv::ui

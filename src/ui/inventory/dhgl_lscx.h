#pragma once

#include "framework/screens.h"
#include "framework/widgetsfwd.h"

#include <QDialog>

// 订货历史查询: issued purchase orders by bill (page 订货单号, with the lines of the selected order)
// and by line (page 订货配件); deleting and reprinting an order, printing and exporting the lists.
// Opened by the stock-in bill's 转入 with `convert` "yes" and `vm_rk_dh` = that bill's number, its
// 入库 (F1, Enter or double-click on an order) appends the order's lines to that bill and refreshes
// it; from the main menu 入库 is hidden and those paths do nothing.
class TForm_dhgl_lscx : public QDialog {
    Q_OBJECT
public:
    explicit TForm_dhgl_lscx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void query();       // 查询 (Ins), on the page shown
    void queryBills();
    void queryParts();
    void cancel();      // 取消 (F4)
    void deleteBill();  // 删除 (F3), page 1
    void reprint();     // 打旧单 (F10)
    void printList();   // 打印 (F9)
    void exportList();  // 导出 (F11)
    void transfer();    // 入库 (F1), conversion mode only

    bool isConversion() const;
    QString selectedNumber() const;
    kv::ui::ListGrid* billGrid() const { return bills_; }
    kv::ui::ListGrid* lineGrid() const { return lines_; }
    kv::ui::ListGrid* partGrid() const { return parts_; }
    QTabWidget* pages() const { return tabs_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Filters {
        kv::ui::FilterPanel* panel = nullptr;
        QPushButton *query = nullptr, *cancel = nullptr, *print = nullptr, *exportButton = nullptr;
    };

    QWidget* buildFilters(int page);
    void queryPage(int page);
    void resetDates(int page);
    void applyRights();
    void followBill();
    void pageShown(int index);
    void supplierLookup(const QString& screen, const QString& tag);
    void partLookup();

    kv::ui::AppContext& ctx_;
    QLineEdit *convert_, *stockInNumber_;
    QTabWidget* tabs_;
    Filters filters_[2];
    kv::ui::ListGrid *bills_, *lines_, *parts_;
    QPushButton *delete_, *reprint_, *transfer_;
    bool shown_ = false;
};

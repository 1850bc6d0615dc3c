#pragma once

#include "framework/screens.h"
#include "framework/widgetsfwd.h"
#include "stats/stockstats.h"

#include <QDialog>

// The statistics of posted stock-in bills (TForm_cwgl_rktj, 入库单统计) and of posted returns to
// suppliers (TForm_cwgl_rkthtj, 入库退货单统计): one design. Page 1 (TabSheet1) lists the bill
// headers, page 2 (TabSheet2) the lines with their headers; each page has its own filters,
// commands, footers, print and export. The stock-in statistics print their lists as reports or,
// with the print style "打印退纸", as text to the bill printer; the return statistics print the
// grid as shown. Nothing is written but the action-log rows.
class StockStatsWindow : public QDialog {
    Q_OBJECT
public:
    StockStatsWindow(kv::ui::AppContext& ctx, QWidget* parent, kv::stats::StockStatsKind kind);

    const kv::stats::StockStatsVariant& variant() const { return v_; }

    // The commands of the page shown.
    void query();      // 查询 (Ins)
    void queryBills();
    void queryLines();
    void cancel();     // 取消 (F4)
    void printList();  // 打印 (F9)
    void textPrint();  // 打印退纸 (hidden button): the text print of the page's list
    void exportList(); // 导出 (F11)

    kv::ui::ListGrid* billGrid() const { return bills_; }
    kv::ui::ListGrid* lineGrid() const { return lines_; }
    QTabWidget* pages() const { return tabs_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Page {
        kv::ui::FilterPanel* filters = nullptr;
        QComboBox* settled = nullptr;  // vm_sfjq (page 1)
        QPushButton *query = nullptr, *cancel = nullptr, *print = nullptr, *exportButton = nullptr, *textPrint = nullptr;
    };

    QWidget* buildPage(int page);
    kv::stats::StockStatsRules rules() const;
    kv::stats::StockBillSearch billSearch() const;
    kv::stats::StockLineSearch lineSearch() const;
    kv::stats::StockStatsPrintHead printHead(int page, const QString& dateCaption) const;
    void pageShown(int index);
    void applyRights();
    void resetDates(int page);
    // Whether the page's date bounds can be read: one typed that is no date is refused by name
    // (查询, the prints and the export alike).
    bool datesTaken(int page);
    void openSupplierLookup(const QString& screen, int page);
    void openPartLookup();
    QString pageWord() const;  // "单据" / "明细"
    int current() const;

    kv::ui::AppContext& ctx_;
    const kv::stats::StockStatsVariant& v_;
    QTabWidget* tabs_;
    Page pages_[2];
    kv::ui::ListGrid* bills_;
    kv::ui::ListGrid* lines_;
    kv::Filter billFilter_, lineFilter_;  // of the last search of each page: what the prints print
    bool shown_ = false;
};

class TForm_cwgl_rktj : public StockStatsWindow {
    Q_OBJECT
public:
    explicit TForm_cwgl_rktj(kv::ui::AppContext& ctx, QWidget* parent = nullptr)
        : StockStatsWindow(ctx, parent, kv::stats::StockStatsKind::StockIn) {}
};

class TForm_cwgl_rkthtj : public StockStatsWindow {
    Q_OBJECT
public:
    explicit TForm_cwgl_rkthtj(kv::ui::AppContext& ctx, QWidget* parent = nullptr)
        : StockStatsWindow(ctx, parent, kv::stats::StockStatsKind::Return) {}
};

#pragma once

#include "framework/screens.h"
#include "framework/widgetsfwd.h"
#include "stats/salesstats.h"

#include <QDialog>

// The statistics of sales documents: one design for settled sales bills, finished quotations and
// posted sales returns. Tab 1 lists the headers, tab 2 the lines, each with its own filters,
// footer sums, print and export. Sales and quotations also total parts amount, cost and profit,
// print their lists as reports or as text for the dot-matrix printer, and open the statement of
// a bill on Enter or a double click. The screen only reads (and writes its action-log rows).
class SalesStatsScreen : public QDialog {
    Q_OBJECT
public:
    SalesStatsScreen(kv::ui::AppContext& ctx, QWidget* parent, kv::stats::SalesStatsKind kind);

    const kv::stats::SalesStatsVariant& variant() const { return v_; }
    kv::stats::SalesStatsRules rules() const;

    void queryBills();    // 查询 of tab 1
    void queryLines();    // 查询 of tab 2
    void cancel();        // 取消 (F4): the tab shown
    void printList();     // 打印 (F9): the tab shown
    void textPrint();     // 打印退纸: the tab shown (sales and quotations)
    void exportList();    // 导出 (F11): the tab shown
    void openStatement(); // Enter / double click on a bill (sales and quotations)

    kv::ui::ListGrid* billGrid() const { return bills_; }
    kv::ui::ListGrid* lineGrid() const { return lines_; }
    QTabWidget* pages() const { return tabs_; }
    const kv::stats::BillTotals& billTotals() const { return billTotals_; }
    const kv::stats::LineTotals& lineTotals() const { return lineTotals_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Filters {
        kv::ui::FilterPanel* panel = nullptr;  // boxes by the column they filter
        QComboBox* settled = nullptr;
    };

    QWidget* buildPage(int page);
    QWidget* buildFilters(int page);
    QPushButton* makeButton(const char* name, const QString& text);
    QString text(int page, const QString& key) const;
    QWidget* field(int page, const QString& key) const;
    kv::stats::SalesStatsSearch search(int page) const;
    void resetDates(int page);
    // Whether the page's date bounds can be read: one typed that is no date is refused by name
    // (查询, the prints and the export alike).
    bool datesTaken(int page);
    void fillLists();
    void applyRights(int page);
    void pageShown(int index);
    void openLookup(const QString& screen, const QString& tag, const QString& caption);
    void focusFirst(int page);
    kv::ui::ListGrid* grid(int page) const { return page == 0 ? bills_ : lines_; }

    kv::ui::AppContext& ctx_;
    const kv::stats::SalesStatsVariant& v_;
    QLineEdit* mode_;
    QTabWidget* tabs_;
    Filters filters_[2];
    kv::ui::ListGrid* bills_;
    kv::ui::ListGrid* lines_;
    QPushButton *query_[2], *cancel_[2], *print_[2], *export_[2], *textPrint_[2];
    kv::Filter billFilter_, lineFilter_;
    kv::stats::BillTotals billTotals_;
    kv::stats::LineTotals lineTotals_;
    bool shown_ = false;
};

// 销售单统计 / 销售报价单统计: the mode "XS" or "BJ" comes in the hidden box `vm_dh_bs`.
class TForm_cwgl_xstj : public SalesStatsScreen {
    Q_OBJECT
public:
    TForm_cwgl_xstj(kv::ui::AppContext& ctx, QWidget* parent, const QString& mode)
        : SalesStatsScreen(ctx, parent, mode == QStringLiteral("BJ") ? kv::stats::SalesStatsKind::Quotation : kv::stats::SalesStatsKind::Sales) {}
};

// 销售退货单统计.
class TForm_cwgl_xsthtj : public SalesStatsScreen {
    Q_OBJECT
public:
    explicit TForm_cwgl_xsthtj(kv::ui::AppContext& ctx, QWidget* parent = nullptr)
        : SalesStatsScreen(ctx, parent, kv::stats::SalesStatsKind::SalesReturn) {}
};

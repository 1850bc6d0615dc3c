#pragma once

#include "framework/screens.h"
#include "framework/widgetsfwd.h"
#include "stats/combinedreport.h"

#include <QAbstractTableModel>
#include <QDialog>

class QCheckBox;
class QFrame;
class QTableView;

namespace kv::ui {
class DateField;

// The cells of the combined report for its grid, with the report's colours and alignments:
// amounts right-aligned, section headings on yellow, 合计 rows and the 总计 block in red and
// blue. Row 0 and column 0 are the grid's fixed row and column. Rows are handed to the view in
// pages as it scrolls.
class CombinedReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CombinedReportModel(QObject* parent = nullptr);
    void setReport(kv::stats::CombinedReport report);
    const kv::stats::CombinedReport& report() const { return report_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The headers stand for the fixed row and column: grey and empty.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Whether a cell of the report, loaded or not, is drawn as an amount (to the right).
    bool isAmount(int row, int column) const;

private:
    struct Look {
        Qt::Alignment align = Qt::AlignLeft;
        QVariant fore, back;
    };
    Look look(int row, int col) const;

    kv::stats::CombinedReport report_;
    int loaded_ = 0;
};

}  // namespace kv::ui

// 综合统计报表: the movements of a period section by section and payment method by payment
// method — stock-in lines, sales lines, sales and stock-in return lines, receivables and
// payables — with subtotals, totals and, with all four kinds, the overall profit. Reads only.
class TForm_zh_tj : public QDialog {
    Q_OBJECT
public:
    explicit TForm_zh_tj(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    void search();      // 查询 (Ins)
    // Puts a report into the grid with the widths every search sets; the model's empty first row
    // and column stay hidden behind the headers that stand for them.
    void showReport(kv::stats::CombinedReport report);
    void clear();       // 取消 (F4)
    void toggleAll();   // 全选 (F10)
    void exportGrid();  // 导出 (F11)

    QTableView* grid() const { return grid_; }
    const kv::stats::CombinedReport& report() const { return model_->report(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void resetDates();

    kv::ui::AppContext& ctx_;
    QLineEdit *ljdh_, *ljmc_, *wldw_;
    QComboBox* fplx_;
    kv::ui::DateField *from_, *to_;
    QRadioButton *exact_, *fuzzy_;
    QCheckBox *cg_, *xs_, *th_, *js_;
    QPushButton *search_, *clear_, *quit_, *export_;
    QFrame* panel_;
    QTableView* grid_;
    kv::ui::CombinedReportModel* model_;
    bool shown_ = false;
};

#pragma once

#include "framework/screens.h"
#include "inventory/stockquery.h"

#include <QDate>
#include <QDialog>
#include <QKeySequence>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// 库存打印选项: prints the stock query's last search as a stock list (库存清单) with the chosen
// columns, order and totals, through the preview.
class TForm_kc_dy_sel : public QDialog {
    Q_OBJECT
public:
    explicit TForm_kc_dy_sel(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // The selection (the stock query's CurrentSql) and the stock query's stock-in date pickers.
    void setSelection(const kv::inventory::StockSearch& search, const QDate& from, bool fromTicked, const QDate& to,
                      bool toTicked);
    void confirm();     // 确定 (F1)
    void resetOrder();  // 取消 (F4): the sort choice back to its start values
    const kv::inventory::StockTotals& totals() const { return totals_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    kv::ui::AppContext& ctx_;
    std::optional<kv::inventory::StockSearch> selection_;
    QDate from_, to_;
    bool fromTicked_ = false, toTicked_ = false;
    kv::inventory::StockTotals totals_;
    QLineEdit *title_, *sql_;
    QList<QCheckBox*> columns_;
    QComboBox *field_, *direction_;
    QLabel* summary_;
    bool shown_ = false;
};

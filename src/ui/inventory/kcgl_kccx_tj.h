#pragma once

#include "framework/screens.h"
#include "inventory/stockquery.h"

#include <QDialog>
#include <QKeySequence>

#include <optional>

class QLineEdit;

// 库存查询调价: re-prices every stock row of the stock query's last search from its present
// purchase price times four factors, after two confirmations, in one transaction.
class Tkcgl_kccx_tj_Form : public QDialog {
    Q_OBJECT
public:
    explicit Tkcgl_kccx_tj_Form(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // The selection to re-price: the stock query's last search (its CurrentSql).
    void setSelection(const kv::inventory::StockSearch& search);
    void confirm();  // 确定 (F1)

protected:

private:
    kv::ui::AppContext& ctx_;
    std::optional<kv::inventory::StockSearch> selection_;
    QLineEdit *ckjj_, *lsjg_, *pfjg_, *tbjg_, *sql_;
};

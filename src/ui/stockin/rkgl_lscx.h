#pragma once

#include "framework/historywindow.h"
#include "framework/screens.h"
#include "stockin/stockinhistory.h"

// The histories of posted stock-in bills: one design for the stock-in / transfer-in history
// (TForm_rkgl_lscx, the hidden `vm_dh_bs` "RK" or "RDB" choosing the numbers, log texts and
// rights) and the stock-in return history (TForm_rkgl_thlscx). Page 1 lists the bill headers with
// the lines of the selected bill beneath; page 2 lists lines with their headers, searched by part.
// A posted bill can be deleted with everything on its number and reprinted in the configured
// print style; both lists print and export.
//
// Openers set the hidden `His_jh` "1" (with `wldw1` and / or `ljdh`, `ljmc`) to open page 2 on a
// supplier or a part: its dates then span the last three months and it matches exactly.
class StockInHistoryWindow : public kv::ui::HistoryWindow {
    Q_OBJECT
public:
    StockInHistoryWindow(kv::ui::AppContext& ctx, QWidget* parent, bool returns);

    kv::stockin::HistoryKind kind() const;

    // The commands (the rest are the history's).
    void queryBills();
    void queryParts();
    void deleteBill() override;  // 删除 (F3), page 1
    void reprint() override;     // 打旧单 (F10): the bill selected on page 1

protected:
    void showEvent(QShowEvent* e) override;
    kv::ui::FilterPanel* makePanel(int page) override;
    QStringList listItems(FilterKind kind) const override;
    void openLookup(FilterKind kind, int page) override;
    QString placeholder(FilterKind kind) const override;
    void runQuery(int page) override;
    void follow(int page) override;
    void pageShown(int index) override;
    void log(int page, const QString& action) const override;

private:
    kv::stockin::StockInHistoryRules rules() const;
    void applyRights();
    void followBill();
    QString tag() const;  // the callers' tag of the look-ups
};

class TForm_rkgl_lscx : public StockInHistoryWindow {
    Q_OBJECT
public:
    explicit TForm_rkgl_lscx(kv::ui::AppContext& ctx, QWidget* parent = nullptr) : StockInHistoryWindow(ctx, parent, false) {}
};

class TForm_rkgl_thlscx : public StockInHistoryWindow {
    Q_OBJECT
public:
    explicit TForm_rkgl_thlscx(kv::ui::AppContext& ctx, QWidget* parent = nullptr) : StockInHistoryWindow(ctx, parent, true) {}
};

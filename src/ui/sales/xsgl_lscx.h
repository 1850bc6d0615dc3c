#pragma once

#include "framework/historywindow.h"
#include "framework/screens.h"
#include "sales/saleshistory.h"

// The histories of the sales counter: one design for the sales / quotation / transfer history
// (TForm_xsgl_lscx, the hidden `vm_dh_bs` "XS", "BJ" or "DB" choosing the numbers, captions, log
// texts and rights) and the sales return history (TForm_xsgl_thlscx).
//   page 1  settled bills (returns: posted returns) with the lines of the selected one beneath;
//   page 2  lines with their headers, searched by part;
//   page 3  (not for returns) the statement: bills with their own filters, the lines of the
//           selected bill and the return lines written against it.
// A bill can be deleted with everything recorded on its number (stock stays), reprinted in the
// configured print style (the bill selected on page 1), and every page's list prints and exports.
//
// Openers set the hidden `His_xs` "1" (with `wldw1` and / or `ljdh`, `ljmc`) to open page 2 on a
// customer or a part: its dates then span the last three months and it matches exactly.
class SalesHistoryWindow : public kv::ui::HistoryWindow {
    Q_OBJECT
public:
    SalesHistoryWindow(kv::ui::AppContext& ctx, QWidget* parent, bool returns);

    kv::sales::HistoryKind kind() const;

    // The commands (the rest are the history's): delete on the bill and statement pages,
    // reprint the bill selected on page 1 whichever page is shown.
    void deleteBill() override;  // 删除 (F3)
    void reprint() override;     // 打旧单 (F10)

    kv::ui::ListGrid* statementGrid() const { return statement_; }
    kv::ui::ListGrid* statementLineGrid() const { return statementLines_; }
    kv::ui::ListGrid* statementReturnGrid() const { return statementReturns_; }
    // The goods and tax amounts of the lines of the bill selected on page 1 (zero when they could not
    // be formed). The VAT reprints sum them anew from the lines they print.
    kv::sales::GoodsTaxSums selectedSums() const { return sums_; }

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
    kv::sales::SalesHistoryRules rules() const;
    int pageCount() const { return returns_ ? 2 : 3; }
    void applyRights();
    void followBill();
    void followStatement();
    QString tag() const;  // the callers' tag of the look-ups

    kv::ui::ListGrid* statement_ = nullptr;
    kv::ui::ListGrid* statementLines_ = nullptr;
    kv::ui::ListGrid* statementReturns_ = nullptr;
    kv::sales::GoodsTaxSums sums_;
};

class TForm_xsgl_lscx : public SalesHistoryWindow {
    Q_OBJECT
public:
    explicit TForm_xsgl_lscx(kv::ui::AppContext& ctx, QWidget* parent = nullptr) : SalesHistoryWindow(ctx, parent, false) {}
};

class TForm_xsgl_thlscx : public SalesHistoryWindow {
    Q_OBJECT
public:
    explicit TForm_xsgl_thlscx(kv::ui::AppContext& ctx, QWidget* parent = nullptr) : SalesHistoryWindow(ctx, parent, true) {}
};

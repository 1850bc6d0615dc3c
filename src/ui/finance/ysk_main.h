#pragma once

#include "finance/settlement.h"
#include "framework/screens.h"
#include "framework/widgetsfwd.h"

#include <QDialog>

// The settlement screen: one design for the five kinds of open money (sales receivables, stock-in
// payables, sales-return and stock-in-return refunds, repair receivables), each kind a variant with
// its own tables, captions, rights and log texts. Page 1 lists the open bills with the payment
// records of the selected bill and hands one bill (单结) or all listed bills (查结) to the settlement
// dialogs; it deletes a bill with what hangs on it, sets the debt-chasing date of a receivable,
// opens the statement of a sales bill, and prints and exports the list. Page 2 searches the
// payment history.
class SettlementScreen : public QDialog {
    Q_OBJECT
public:
    SettlementScreen(kv::ui::AppContext& ctx, QWidget* parent, kv::finance::SettlementKind kind);

    const kv::finance::SettlementVariant& variant() const { return v_; }
    kv::finance::SettlementRules rules() const;

    // 查询 of page 1 (also run by the settlement dialogs on their opener) and of page 2.
    void queryBills();
    void queryHistory();
    void query();          // Ins: the page shown
    void cancel();         // 取消 (F4): the page shown
    void deleteBill();     // 删除 (F3)
    void settleOne();      // 单结 (F5)
    void settleAll();      // 查结 (F6)
    void chase();          // 追款 (F8)
    void openStatement();  // double-click / Enter on a bill (sales receivables)
    void printList();      // 打印 (F9): the page shown
    void exportList();     // 导出 (F11): the page shown
    void refreshRecords(); // BitBtn1 刷新: the payment records of the selected bill

    kv::ui::ListGrid* billGrid() const { return bills_; }
    kv::ui::ListGrid* recordGrid() const { return records_; }
    kv::ui::ListGrid* historyGrid() const { return history_; }
    QTabWidget* pages() const { return tabs_; }
    // The open-bill list of the last 查询 (its conditions and bound values).
    const kv::Filter& currentFilter() const { return current_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildFilters(int page);
    QWidget* buildPage(int page);
    QString text(int page, const QString& name) const;
    QWidget* field(int page, const QString& name) const;
    kv::finance::SettlementSearch search(int page) const;
    void resetDates(int page);
    void fillLists(int page);
    void pageShown(int index);
    void applyRights(int page);
    void openLookup(const QString& screen, int page);
    void refreshAfterChange();
    QPushButton* makeButton(const char* name, const QString& text);
    bool hasBills() const;

    kv::ui::AppContext& ctx_;
    const kv::finance::SettlementVariant& v_;
    QTabWidget* tabs_;
    kv::ui::FilterPanel* filters_[2] = {};
    kv::ui::ListGrid* bills_;
    kv::ui::ListGrid* records_;
    kv::ui::ListGrid* history_;
    QPushButton *query1_, *cancel1_, *delete_, *settle_, *settleAll_, *chase_ = nullptr, *print1_, *export1_;
    QPushButton *query2_, *cancel2_, *print2_, *export2_;
    QPushButton* refresh_;
    kv::Filter current_;
    bool shown_ = false;
};

class TForm_ysk_main : public SettlementScreen {
    Q_OBJECT
public:
    explicit TForm_ysk_main(kv::ui::AppContext& ctx, QWidget* parent = nullptr)
        : SettlementScreen(ctx, parent, kv::finance::SettlementKind::SalesReceivable) {}
};

class TForm_yfk_main : public SettlementScreen {
    Q_OBJECT
public:
    explicit TForm_yfk_main(kv::ui::AppContext& ctx, QWidget* parent = nullptr)
        : SettlementScreen(ctx, parent, kv::finance::SettlementKind::StockInPayable) {}
};

class TForm_ysk_th_main : public SettlementScreen {
    Q_OBJECT
public:
    explicit TForm_ysk_th_main(kv::ui::AppContext& ctx, QWidget* parent = nullptr)
        : SettlementScreen(ctx, parent, kv::finance::SettlementKind::SalesReturnRefund) {}
};

class TForm_yfk_th_main : public SettlementScreen {
    Q_OBJECT
public:
    explicit TForm_yfk_th_main(kv::ui::AppContext& ctx, QWidget* parent = nullptr)
        : SettlementScreen(ctx, parent, kv::finance::SettlementKind::StockInReturnRefund) {}
};

class TForm_wx_ysk_main : public SettlementScreen {
    Q_OBJECT
public:
    explicit TForm_wx_ysk_main(kv::ui::AppContext& ctx, QWidget* parent = nullptr)
        : SettlementScreen(ctx, parent, kv::finance::SettlementKind::RepairReceivable) {}
};

// A new screen of the kind, by its class name (nullptr for another name).
SettlementScreen* createSettlementScreen(const QString& className, kv::ui::AppContext& ctx, QWidget* parent);

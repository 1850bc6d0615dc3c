#pragma once

#include "framework/billwindow.h"
#include "stockin/returnposting.h"
#include "stockin/stockinreturn.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace kv::ui {
class FieldNavigator;
class ListGrid;
}  // namespace kv::ui

// The stock-in return (入库退货): goods of a posted stock-in bill sent back to the supplier. The
// bill is chosen in the return search (查询); its lines fill the upper grid, where Enter or a
// double-click opens the return line dialog; the lower grid lists the return's lines and the group
// 费用结算 its refund. 结款 posts the return (refund record, stock lowered) and prints it on
// request; the window then moves on to the next number. A new window takes over the user's
// unfinished return that no other window shows.
class TForm_rkgl_thd : public kv::ui::BillWindow {
    Q_OBJECT
public:
    explicit TForm_rkgl_thd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // --- commands ---
    void search();         // 查询 (Ins): the return search
    void editLine();       // 修改 (F2)
    void deleteLine();     // 删除 (F3)
    void settle();         // 结款 (F1): checks, question, settle choice, posting, print, next number
    void cancelReturn();   // 取消 (Ctrl+Del): drops the chosen bill and every entered line
    void history();        // 退货历史 (F5)
    void ledger();         // 往来帐目 (F6)
    void supplierFile();   // 供应商档案 (F7)

    // --- the hidden buttons other screens press ---
    void loadBill();       // BitBtn_kd: the bill whose number is in the hidden `vm_dh`
    void refreshUpper();   // BitBtn_sx: the upper grid again on the same row
    bool postNow();        // BitBtn_save: the posting with the settle choice in `th_fs`
    void startNext();      // BitBtn_new_kd: next number, empty header and grids
    void printReturn(const QString& number);  // SB_5: print dispatch of a posted return

    // Enter or a double-click on a stock-in line: the entry dialog, or the edit of its line.
    void openStockInLine();

    kv::stockin::ReturnHeader header() const;
    kv::ui::ListGrid* upperGrid() const { return upper_; }
    bool billChosen() const;
    QString lastPosted() const { return lastPosted_; }
    const kv::stockin::ReturnPostResult& lastResult() const { return result_; }
    QString adoptedNumber() const { return adopted_; }

protected:
    std::unique_ptr<kv::ListQuery> linesQuery() override;
    int openLineCount() override;
    void calcTotals() override;
    QString reserveNumber() override;
    void abandonBill() override;
    void discardBill() override;
    bool saveOnClose() override;
    QString closeQuestion() const override;
    QString logText(const QString& action) const override;
    QString rightOf(const QString& command) const override;
    void firstShow() override;
    void focusEntry() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCommands();
    void buildHeader();
    void buildUpper();
    void buildTotals();
    void setBillChosen(bool chosen);
    void showUpper(const QString& billNumber);
    void applyCostColumn();
    void paymentRule();  // 付款方式 changed or lines reloaded
    void paidChanged();  // 本次付款 typed
    void clearHeader();
    void fillSupplier(const kv::stockin::ReturnSource& s, bool withPayment);
    void enterSupplier(kv::stockin::StockInReturnRules::SupplierKey key, QLineEdit* box);
    void openSupplierLookup(const QString& screen);
    void openLineDialog(const QString& screen, qint64 id);
    void titleClicked(int section);
    bool hasSupplier() const;
    QStringList liveNumbers() const;

    kv::stockin::StockInReturnRules rules_;
    kv::stockin::ReturnPostResult result_;
    kv::Money refund_;
    QString lastPosted_;
    QString adopted_;

    QDateEdit* date_;
    QLineEdit *wldw_, *wldwTy_, *lxr_, *lxrTy_, *lxdh_, *khdh_, *zy_;
    QLineEdit *vmDh_, *sfcx_, *openClose_, *thFs_;
    QComboBox *fkfs_, *fplx_;
    kv::ui::AmountEdit *ytje_, *bcfk_, *sqje_;
    QLabel* count_;
    QLabel* upperCaption_;
    kv::ui::ListGrid* upper_;
    kv::ui::FieldNavigator* nav_;
    QList<QWidget*> chain_;
};

#pragma once

#include "framework/billwindow.h"
#include "sales/salesreturn.h"
#include "sales/salesreturnposting.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::ui {
class FieldNavigator;
class ListGrid;
}  // namespace kv::ui

// The sales return (销售退货): goods of settled sales or transfer bills taken back from the
// customer. A bill is chosen in the search (查询); its lines fill the upper grid, where Enter or a
// double-click opens the return line dialog; the lower grid lists the return's lines and the group
// 费用结算 its refund. 结款 posts the return (stock back, refund record, set-off against the bill on
// request) and prints it on request; the window then moves on to the next number. A new window
// takes over the user's unfinished return that no other window shows.
class TForm_xsgl_thd : public kv::ui::BillWindow {
    Q_OBJECT
public:
    explicit TForm_xsgl_thd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // --- commands ---
    void search();        // 查询 (Ins): the search of sales to return against
    void editLine();      // 修改 (F2)
    void deleteLine();    // 删除 (F3)
    void settle();        // 结款 (F1): checks, question, settle choice, posting, print, next number
    void cancelReturn();  // 取消 (Ctrl+Del): drops the chosen bill and every entered line
    void history();       // 退货历史 (F5)
    void ledger();        // 往来帐目 (F6)
    void customerFile();  // 客户档案 (F7)

    // --- the hidden buttons other screens press ---
    void loadBill();      // BitBtn_kd: the bill whose number is in the hidden `vm_dh`
    void refreshUpper();  // BitBtn_sx: the upper grid again on the same row
    bool postNow();       // BitBtn_save: the posting with the settle choice in `th_fs`
    void startNext();     // BitBtn_new_kd: next number, empty header and grids
    void printReturn(const QString& number);      // SB_5: print route of a posted return
    void printText(const QString& number, bool vat);  // BitBtn_dytz / BitBtn_dyzzs

    // Enter or a double-click on a sales line: the entry dialog, or the edit of its return line.
    void openSalesLine();

    kv::sales::SalesReturnHeader header() const;
    kv::ui::ListGrid* upperGrid() const { return upper_; }
    bool billChosen() const;
    QString lastPosted() const { return lastPosted_; }
    const kv::sales::SalesReturnPostResult& lastResult() const { return result_; }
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
    void paymentRule();  // 结算方式 changed or lines reloaded
    void paidChanged();  // 实付金额 typed
    void clearHeader();
    void fillCustomer(const kv::sales::ReturnSource& s);
    void openCustomerLookup(const QString& screen);
    void openLineDialog(const QString& screen, qint64 id);
    void titleClicked(int section);
    bool hasCustomer() const;
    QString settleBill() const;  // the sales bill of the current return line
    QStringList liveNumbers() const;
    bool settleAndPost(bool startNextAfter);

    kv::sales::SalesReturnRules rules_;
    kv::sales::SalesReturnPostResult result_;
    kv::Money refund_;
    QString lastPosted_;
    QString adopted_;

    QDateEdit* date_;
    QLineEdit *wldw_, *wldwTy_, *lxr_, *lxrTy_, *lxdh_, *khdh_, *zy_;
    QLineEdit *vmDh_, *sfcx_, *openClose_, *thFs_, *costTotal_, *fplxSl_, *dyBs_;
    QComboBox *fkfs_, *fplx_;
    kv::ui::AmountEdit *ytje_, *bcfk_, *sqje_;
    QLabel* count_;
    QLabel* upperCaption_;
    kv::ui::ListGrid* upper_;
    kv::ui::FieldNavigator* nav_;
    QList<QWidget*> chain_;
};

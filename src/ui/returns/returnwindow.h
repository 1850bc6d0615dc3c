#pragma once

#include "framework/billwindow.h"
#include "returns/returnrules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QDateEdit;
class QLabel;

namespace kv::ui {

class FieldNavigator;
class ListGrid;

// What tells the sales return from the stock-in return in their window: names, captions, screens,
// rights and the few habits each has kept.
struct ReturnWindowVariant {
    const char* objectName;      // TForm_xsgl_thd / TForm_rkgl_thd
    const char* caption;         // 销售退货 / 入库退货
    const char* marker;          // the red mark beside the date
    const char* upperTitle;      // 销售单配件 / 入库单配件
    const char* upperChosen;     // the upper grid's caption with a bill chosen
    const char* upperEmpty;      // ... and without
    const char* partnerCaption;  // 客户名称 / 供应商名称
    const char* codeCaption;     // 客户代码 / 供应商代码
    const char* methodCaption;   // 结算方式 / 付款方式
    const char* paidCaption;     // 实付金额 / 本次付款
    const char* fileCommand;     // 客户档案(F7) / 供应商档案(F7)
    const char* nameLookup;      // partner look-ups by name and by contact
    const char* contactLookup;
    const char* lookupTitle;
    const char* lookupTag;       // form_bs given to them
    const char* searchScreen;    // 查询
    const char* searchTitle;
    const char* entryScreen;     // the line dialog; its edit variant ends in "_xg"
    const char* entryTitle;
    const char* settleScreen;    // the settle choice
    const char* historyScreen;
    const char* historyTag;      // His_xs / His_jh
    const char* missingBill;     // "...【%1】..." for a bill that cannot be returned against
    std::array<const char*, 7> rights;  // SB_1 .. SB_4, SpeedButton1 .. SpeedButton3
    std::array<const char*, 3> sortable;  // columns whose title renumbers the lines ("" none)
    bool quickGroup;           // the 快速查询 buttons in their own group instead of the tool bar
    bool searchWhileChosen;    // Ins searches another bill while one is chosen (only the button hides)
    bool keepLoadedMark;       // `sfcx` stays "1" once a bill was loaded, for the window's life
    bool leftArrowBack;        // Left at the start of a box goes back along the header
    bool reloadAdoptedBill;    // a taken-over return shows its bill's lines at once
    bool focusAfterLookup;     // a partner from the look-up moves on to the payment method
    bool nextAfterCloseSettle; // settling on close moves on to a next number as 结款 does
    bool logLedgerAlways;      // 往来帐目 is logged even when the screen is not there
};

// The return window (销售退货, 入库退货): a bill is chosen in the search (查询); its lines fill the
// upper grid, where Enter or a double-click opens the return line dialog; the lower grid lists the
// return's lines and the group 费用结算 its refund. 结款 asks how to settle, posts the return and
// prints it on request; the window then moves on to the next number. A new window takes over the
// user's unfinished return that no other window shows.
class ReturnWindow : public BillWindow {
    Q_OBJECT
public:
    // --- commands ---
    void search();        // 查询 (Ins)
    void editLine();      // 修改 (F2)
    void deleteLine();    // 删除 (F3)
    void settle();        // 结款 (F1): checks, question, settle choice, posting, print, next number
    void cancelReturn();  // 取消 (Ctrl+Del): drops the chosen bill and every entered line
    void history();       // 退货历史 (F5)
    void ledger();        // 往来帐目 (F6)

    // --- the hidden buttons other screens press ---
    void loadBill();      // BitBtn_kd: the bill whose number is in the hidden `vm_dh`
    void refreshUpper();  // BitBtn_sx: the upper grid again on the same row
    bool postNow();       // BitBtn_save: the posting with the settle choice in `th_fs`
    void startNext();     // BitBtn_new_kd: next number, empty header and grids
    virtual void printReturn(const QString& number) = 0;         // SB_5: print route of a posted return
    virtual void printText(const QString& number, bool vat) = 0;  // BitBtn_dytz / BitBtn_dyzzs

    // Enter or a double-click on a line of the bill: the entry dialog, or the edit of its return line.
    void openBillLine();

    ListGrid* upperGrid() const { return upper_; }
    bool billChosen() const;
    QString lastPosted() const { return lastPosted_; }
    QString adoptedNumber() const { return adopted_; }

protected:
    ReturnWindow(AppContext& ctx, QWidget* parent, const ReturnWindowVariant& variant, std::unique_ptr<returns::ReturnRules> rules);

    // --- what each return does its own way ---
    virtual void fillLists() = 0;                                   // the payment methods and invoice types
    virtual bool headerAccepted() = 0;                              // the header's checks before 结款
    virtual QString settleBill() const = 0;                         // the bill the refund may be set off against
    virtual bool post(const QString& number, bool together) = 0;    // the posting; false when it failed
    virtual void posted(const QString&) {}                          // after a posting of 结款
    virtual void partnerFile() = 0;                                 // 客户档案 / 供应商档案 (F7)
    virtual Money paidFor(const QString& method, Money refund) const = 0;
    virtual bool partnerKey(QWidget*, QEvent*) { return false; }    // keys in the partner boxes
    // The totals just read; nullopt when they cannot be formed (a line's figure is no number).
    virtual void totalsShown(const std::optional<returns::ReturnTotals>&) {}
    virtual void headerCleared() {}
    virtual void settling(bool /*print*/) {}
    virtual void settleEnded() {}

    // --- the bill window's hooks ---
    std::unique_ptr<ListQuery> linesQuery() override;
    int openLineCount() override;
    void calcTotals() override;
    QString reserveNumber() override;
    void abandonBill() override;
    void discardBill() override;
    bool saveOnClose() override;
    QString closeQuestion() const override;
    QString rightOf(const QString& command) const override;
    void firstShow() override;
    void focusEntry() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    returns::ReturnRules& rules() const { return *rules_; }
    // The header fields both postings take, in the posting's own header type.
    template <class Header>
    Header headerFields() const;
    // 查询 hidden and 取消 shown, or back. `billHeld`: a bill is chosen (not only a return taken
    // over without one); unless the variant searches while a bill is chosen, Ins then rests too.
    void setBillChosen(bool chosen, bool billHeld);
    void setBillChosen(bool chosen) { setBillChosen(chosen, chosen); }
    void fillPartner(const returns::ReturnSource& s, bool withPayment);
    void openPartnerLookup(const QString& screen);
    bool hasPartner() const;
    bool settleAndPost(bool startNextAfter);
    QString headerDate() const;  // "yyyy-MM-dd", or what the box shows ("" when blank)
    Money paid() const;

    const ReturnWindowVariant& v_;
    std::optional<Money> refund_;  // 应退金额; none while the lines' total cannot be formed
    QString lastPosted_;
    QString adopted_;
    DateBox* date_;
    QLineEdit *wldw_, *wldwTy_, *lxr_, *lxrTy_, *lxdh_, *khdh_, *zy_;
    QLineEdit *vmDh_, *sfcx_, *openClose_, *thFs_;
    QComboBox *fkfs_, *fplx_;
    AmountEdit *ytje_, *bcfk_, *sqje_;
    QLabel* count_;
    QLabel* totalsNote_;  // L_hjts: why the totals show no figures
    QLabel* upperCaption_;
    ListGrid* upper_;
    FieldNavigator* nav_;
    QList<QWidget*> chain_;

private:
    void buildCommands();
    void buildHeader();
    void buildUpper();
    void buildTotals();
    void showUpper(const QString& billNumber);
    void applyCostColumn();
    // Refund and count of the stored lines; Error naming the line whose figure is no number, "…不能
    // `action`！", the boxes then left as they were.
    void showTotals(const QString& action);
    void showUnknownTotals(const QString& reason);  // no figures, and the reason under the grid
    void paymentRule();  // the payment method changed or lines reloaded
    void paidChanged();  // the paid amount typed
    void clearHeader();
    void openLineDialog(const QString& screen, qint64 id);
    QStringList liveNumbers() const;

    std::unique_ptr<returns::ReturnRules> rules_;
};

template <class Header>
Header ReturnWindow::headerFields() const {
    Header h;
    h.vm_rq = headerDate();
    h.wldw = wldw_->text().trimmed();
    h.wldw_ty = wldwTy_->text().trimmed();
    h.lxr = lxr_->text().trimmed();
    h.lxr_ty = lxrTy_->text().trimmed();
    h.lxdh = lxdh_->text().trimmed();
    h.khdh = khdh_->text().trimmed();
    h.fkfs = fkfs_->currentText().trimmed();
    h.fplx = fplx_->currentText().trimmed();
    h.zy = zy_->text();
    h.paid = paid();
    return h;
}

}  // namespace kv::ui

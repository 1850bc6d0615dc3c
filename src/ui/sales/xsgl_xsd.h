#pragma once

#include "framework/billwindow.h"
#include "sales/salesbill.h"

#include <QString>

#include <optional>

// The sales bill (销售单), quotation (报价单) and transfer bill (调拨单): one window, the kind taken
// from the number's prefix (XS / BJ / DB). The upper grid lists the stock rows the part search
// (Ins) found; Enter on a stock row enters a line, which on a sales or transfer bill takes the
// quantity from stock at once. Below: customer and payment, the bill's lines and the money group
// 费用结算. 结款 (F1) saves, settles with the receipt, adds an unknown customer, prints on request
// and starts the next bill of the same kind in the same window.
class TForm_xsgl_xsd : public kv::ui::BillWindow {
    Q_OBJECT
public:
    explicit TForm_xsgl_xsd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    kv::sales::SalesKind kind() const { return kv::sales::kindOf(number()); }

    // --- commands ---
    void partSearch();      // 查询 (SB_1, Ins, numeric-pad 0 in the stock grid)
    void urgentPart();      // 急件 (SB_01, F4)
    void editLine();        // 修改 (SB_2, F2, Enter on a line)
    void deleteLine();      // 删除 (SB_3, F3)
    bool save();            // 保存 (SB_4, Ctrl+S) and the save other commands run; false on failure
    void voidBill();        // 作废 (SB_5, Shift+Del): question, then BitBtn_zf
    void openOrCancel();    // 打开 / 取消 (SB_6, Ctrl+O)
    void settle();          // 结款 (SB_7, F1, Enter or Right in 摘要)
    void printBill();       // 打印 (SB_8, hidden): save, then print
    void newBillAsked();    // Ctrl+N
    void salesHistory();    // 销售历史 (B_2, F5)
    void stockInHistory();  // 进货历史 (B_3, F6)
    void ledger();          // 往来帐 (B_4, F7)
    void customerFile();    // 客户档案 (B_5, F8)
    void referencePrices(); // F12
    void directStockIn();   // Ctrl+A (BitBtn_rk)

    // --- the hidden buttons ---
    void runStockSearch();      // BitBtn_kc: the handed search into the stock grid
    void refreshStock();        // BitBtn_sx: the stock grid again on the same row
    void reloadBillLines();     // BitBtn_kdsx: lines and money fields
    void refreshLinesKeepRow(); // BitBtn_kdxgsx
    void recomputeFromLines();  // BitBtn_kdxg_je
    void startNewBill();        // BitBtn_new_xsdh (开新单)
    bool voidNow();             // BitBtn_zf: the void without question
    void textPrint(bool vat);   // BitBtn_dytz / BitBtn_dyzzs: the text print of this bill

    // --- what the dialogs opened from this window hand back ---
    void takeStockSearch(const kv::sales::StockSearch& search);  // part search (SqlHandOff)
    void afterLineEntered();  // entry dialog: stock grid, lines, save
    void afterLineChanged();  // edit dialog
    bool reopenBill(const QString& chosen);  // find-old-bill dialog
    // Enter or a double-click on a stock row: the entry (or the edit of the line already taken).
    void enterLineFromStock();
    // Whether a line may be entered, changed or deleted now: the save that follows it would take the
    // header (a date box typed that is no date, or a settled bill's emptied date or payment method,
    // is told and focused instead).
    bool lineChangeTaken();

    kv::sales::SalesHeader header() const;
    std::optional<kv::limits::TypedAmounts> typedAmounts() const override;
    kv::sales::SalesAmounts amounts() const;
    kv::ui::ListGrid* stockGrid() const { return stock_; }
    bool isDirty() const;
    bool hasStockSearch() const { return search_.has_value(); }
    QString lastSettled() const { return lastSettled_; }
    const kv::sales::SettleResult& lastSettle() const { return settle_; }
    kv::Money billedExTax() const { return billedExTax_; }
    kv::Money billedTax() const { return billedTax_; }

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
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    enum class Follow { Keep, IfPaying, Always };
    void buildCommands();
    void buildStockGrid();
    void buildHeader();
    void buildTotals();
    void applyKind();
    void setDirty(bool dirty);
    // The money fields again from the stored lines, keeping what was typed as received; false
    // (the message shown) when they do not add up.
    bool figuresAddUp();
    // The money rules: receivable from parts, freight and discount; the received amount as
    // `follow` says (a settled bill keeps what it received); owed; tax.
    void recompute(Follow follow);
    void invoiceTypeChanged();
    void stockRowChanged();
    void applyPriceColumns();
    void openLineDialog(bool edit, qint64 id);
    void clearBill(bool keepDate);
    void printNumber(const QString& n);
    void openCustomerLookup(const QString& screen);
    void checkStoppedTrading();
    bool enterInHeader(QWidget* w);
    bool hasCustomer() const;
    void openHistory(const QString& screen, const QString& bs, const QString& flag, const QString& caption);

    kv::sales::SalesBillRules rules_;
    std::optional<kv::sales::StockSearch> search_;
    std::optional<kv::Money> settledReceived_;  // a reopened settled bill: what it received
    kv::Money returnOffset_;
    kv::Money returnedCost_;  // what returns settled against a reopened bill took off its cost
    kv::Money billedExTax_, billedTax_;
    kv::sales::SettleResult settle_;
    QString lastSettled_;
    bool voided_ = false;
    bool checkingCustomer_ = false;
    bool opened_ = false;

    QLabel *label2_, *costHint_, *lastPrice_, *count_;
    kv::ui::DateBox* date_;
    QLineEdit *wldw_, *lxr_, *lxdh_, *khdh_, *fph_, *yhyy_, *zy_;
    QLineEdit *wldwTy_, *lxrTy_, *rate_, *sqlCx_, *openClose_, *sfcx_, *saveBs_;
    QComboBox *fkfs_, *fplx_, *ywy_;
    kv::ui::AmountEdit *pjje_, *ysfy_, *yhje_, *ysje_, *ssje_, *sqje_, *cbj_, *kdj_;
    QLineEdit* tax_;
    // The invoice rate and the tax the boxes fplx_sl and kv_sl show, as computed (never read back
    // from their texts).
    kv::Money rateAmount_, taxAmount_;
    kv::ui::ListGrid* stock_;
    kv::ui::FieldNavigator* nav_;
    QList<QWidget*> chain_;
};

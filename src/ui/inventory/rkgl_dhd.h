#pragma once

#include "framework/billwindow.h"
#include "inventory/orderbill.h"

#include <QString>

#include <optional>

// The purchase order / inquiry bill (订单开单, numbers "DH…"): the supplier header, the search
// grid that the order look-ups fill, the order's lines (added and changed through the three line
// dialogs), hold, void, re-open, issue (开单) with its print, and the histories on demand.
class TForm_rkgl_dhd : public kv::ui::BillWindow {
    Q_OBJECT
public:
    explicit TForm_rkgl_dhd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // --- commands ---
    void issue();            // 开单 (F1; Enter in 发票编号)
    // BitBtn_js: issues the order as the window shows it, without question or print.
    bool issueNow(const kv::inventory::OrderHeader& h);
    QString lastIssued() const { return lastIssued_; }
    void save();             // 保存 (Ctrl+S)
    void voidOrder();        // 作废 (Shift+Del)
    void openEarlier();      // 打开 (Ctrl+D)
    void leaveReopened();    // 取消 (Ctrl+Del)
    void stockSearch();      // 查库存订货 (Ins)
    void catalogueSearch();  // 查属性订货 (Shift+Ins)
    void directOrder();      // 直接订货 (Ctrl+Ins)
    void editLine();         // 修改 (F2)
    // What 修改 hands 订货单开单【修改】 (TForm_dhd_kd), and what 是－修改 on a part picked again hands
    // 订货开单[修改] (TForm_dhgl_kd_xg), of the order `number`'s line `id` read as `line`.
    static kv::ui::ScreenArgs lineEditArgs(const kv::Row& line, qint64 id, const QString& number);
    static kv::ui::ScreenArgs pickedLineEditArgs(const kv::Row& line, qint64 id, const QString& number);
    void deleteLine();       // 删除 (F3)
    void pickSearchRow();    // Enter / double-click in the search grid
    void salesHistory();     // 销售历史 (F5)
    void stockInHistory();   // 进货历史 (F6)
    void ledger();           // 往来帐 (F7)
    void supplierFile();     // 供应商资料 (F8)

    // The look-ups hand their search to the bill that opened them (Btn_cx runs it).
    void handOverSearch(const kv::inventory::OrderSearch& search);
    bool hasSearch() const { return search_.has_value(); }
    // The reopen dialog hands the chosen order to the bill that opened it. False on failure.
    bool takeUpOrder(const QString& number);
    // Prints a stored order as the issue does (report or text by the print settings).
    void printOrder(const QString& number, const kv::inventory::IssueResult& sums);

    kv::inventory::OrderHeader header() const;
    void clearHeader();  // ClearHeader: empties the header, the date becomes today
    kv::ui::ListGrid* searchGrid() const { return searchGrid_; }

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
    void modeChanged() override;
    void focusEntry() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCommands();
    void buildHeader();
    void buildSearch();
    void buildTotals();
    void runSearch();  // Btn_cx
    void invoiceTypeChanged();
    void openSupplierLookup(const QString& screen);
    void openPickedDialog(const QString& screen, const kv::ui::ScreenArgs& args);
    bool hasSupplier() const;
    void moveOn();  // after 保存 / 开单: a fresh number, new-order mode, empty header
    void history(const QString& screen, const QString& kind, const QString& flag, const QString& caption);

    kv::inventory::OrderBillRules rules_;
    std::optional<kv::inventory::OrderSearch> search_;
    QString reopenedState_;  // the stored state of a re-opened order
    QString lastIssued_;
    kv::inventory::IssueResult lastSums_;
    bool filling_ = false;

    kv::ui::DateBox* date_;
    QLineEdit *wldw_, *wldwTy_, *lxr_, *lxrTy_, *lxdh_, *wldwCode_, *zy_, *fph_, *rate_, *sfcx_, *kd_, *saveOk_;
    QComboBox *ywy_, *fkfs_, *fplx_;
    QLabel* count_;
    kv::ui::AmountEdit* amount_;
    kv::Money linesAmount_;  // what amount_ shows, as computed
    kv::ui::ListGrid* searchGrid_;
    kv::ui::FieldNavigator* nav_;
    QList<QWidget*> headerOrder_;
};

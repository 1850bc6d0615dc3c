#pragma once

#include "stockin/partboxes.h"
#include "framework/billwindow.h"
#include "stockin/stockinbill.h"
#include "stockin/stockinlookups.h"

#include <QString>

// The stock-in bill (入库单) and the transfer-in bill (入库调拨单): one window, the kind taken from
// the number's prefix (RK / RDB). Header and amounts, the line entry panel with its inline part
// search and price proposals, the line grid, hold, void, reopen, posting (入库) and its print.
class TForm_rkgl_rkd : public kv::ui::BillWindow {
    Q_OBJECT
public:
    explicit TForm_rkgl_rkd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    kv::stockin::BillKind kind() const { return kv::stockin::billKindOf(number()); }

    // --- commands ---
    void post();            // 入库 (F1): question, posting, print, next number
    void save();            // 保存 (Ctrl+S)
    void voidBill();        // 作废 (Shift+Del)
    void openHeld();        // 打开 (Ctrl+D)
    void leaveReopened();   // 取消 (Ctrl+Del)
    void addLine();         // 添加 (Ctrl+A)
    void clearEntry();      // 取消 (Ctrl+Z)
    void editLine();        // 修改 (F2)
    // What 修改 hands its line dialog (TForm_rkd_xg) of the line `id` read as `r`.
    static kv::ui::ScreenArgs lineEditArgs(const kv::stockin::PartRecord& r, qint64 id);
    void deleteLine();      // 删除 (F3)
    void partSearch();      // 查询 (Ins)
    void transfer();        // 转入 (F4)
    void importLines();     // 导入
    void salesHistory();    // 销售历史 (F5)
    void stockInHistory();  // 进货历史 (F6)
    void ledger();          // 往来帐 (F7)
    void supplierFile();    // 供应商资料 (F8)
    void printBill(const QString& number);  // print dispatch of a posted bill
    // BitBtn_jk: posts the bill as the window shows it, without question or print. True on success.
    bool postNow();

    // The reopen dialog hands a held bill to the window that opened it.
    bool takeUpHeldBill(const QString& heldNumber);

    kv::stockin::BillHeader header() const;
    std::optional<kv::limits::TypedAmounts> typedAmounts() const override;
    kv::stockin::BillAmounts amounts() const { return amounts_; }
    // Empties the header fields and the amounts; the date becomes today.
    void clearHeader();
    QString lastPosted() const { return lastPosted_; }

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
    bool escape() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildEntry();
    void buildTotals();
    void buildCommands();
    // Amount rules: recomputes payable, paid (when the method pays at once and `paidFollows`),
    // owed and tax from the boxes and the open lines' sum.
    void refreshAmounts(bool paidFollows);
    void invoiceTypeChanged();
    void searchParts(bool byCode);
    void showSearch(bool show);
    void pickSearchRow();
    void switchSource(kv::stockin::PartSource source);
    bool enterInEntry(QWidget* w);
    kv::stockin::PartRecord entryRecord() const;
    void openSupplierLookup(const QString& screen);
    bool hasSupplier() const;

    kv::stockin::StockInBillRules rules_;
    kv::stockin::BillAmounts amounts_;
    kv::Money parts_;
    QString lastPosted_;
    bool filling_ = false;
    kv::stockin::PartSource source_ = kv::stockin::PartSource::Catalogue;

    // header
    QLabel* label2_;
    kv::ui::DateBox* date_;
    QLineEdit *wldwCode_, *wldw_, *wldwTy_, *lxr_, *lxrTy_, *lxdh_, *fph_, *yhyy_, *zy_, *rate_;
    kv::Money rateAmount_;  // the invoice rate fplx_sl shows, as read (never read back from its text)
    QComboBox *fkfs_, *fplx_, *ywy_;
    // amounts
    QLabel* count_;
    kv::ui::AmountEdit *pjzje_, *yf_, *yhje_, *yfje_, *sfje_, *sqje_;
    QLineEdit* se_;
    // entry
    PartBoxes part_;
    QLineEdit* searchedBy_;
    QPushButton *add_, *clear_;
    QFrame* searchPanel_;
    QRadioButton *bySx_, *byKc_;
    kv::ui::ListGrid* searchGrid_;
    kv::ui::FieldNavigator* headerNav_;
    kv::ui::FieldNavigator* entryNav_;
};

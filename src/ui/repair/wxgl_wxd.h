#pragma once

#include "framework/widgetsfwd.h"
#include "repair/repairbill.h"
#include "repair/repairprint.h"

#include <QString>

// 维修单: one repair order at a time, identified by the number in `wxdh`. The vehicle and customer
// registration, the labour / parts / other-item lines on three tabs (BigBillMode lines red), the
// vehicle's history, complaints and open debts on three more, the amounts with tax on top, and
// the payment data. The dispatch dialog opened here writes back into this window only. The repair
// screens write no action log.
class TForm_wxgl_wxd : public RepairBillWindow {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // --- RepairDocument ---
    QString entryModeText() const override;
    void saveAfterLineChange() override;
    void setWorkState(const QString& state) override;
    std::optional<kv::repair::OrderHeader> windowHeader() const override { return header(); }

    // --- commands ---
    void newOrder();        // SB_1 新建 (Ctrl+N): the new-order dialog
    void openOrCancel();    // SB_2 打开 / 取消 (Ctrl+O)
    bool save();            // SB_3 保存 (Ctrl+S)
    void voidOrder();       // SB_4 作废 (Shift+Del)
    // SB_5 .. SB_7: labourPicker(), partsPicker(), otherPicker()
    void dispatch();        // SB_8 派工 (F8)
    // SB_9 修改 (F2) and SB_10 删除 (F3): editLine() and deleteLine()
    void workOrSettle();    // SB_11 施工 / 结算 (F1)
    void printSheet(kv::repair::RepairSheet sheet);  // SB_12 .. SB_15 (F9 .. F12)
    void toggleMode();      // SB_16 开大单 (F4)
    void nextOrder();       // BitBtn_new_wxdh 开新单
    void addPlateToFile();  // Button1 追加新客户
    // Shows a stored order (or an order converted from an estimate) in this window: header, lines,
    // state ("已结算" when settled); the untouched placeholder shown before is given back.
    bool takeUpOrder(const QString& number);

    kv::repair::OrderHeader header() const;
    kv::repair::OrderAmounts amounts() const { return amounts_; }
    std::optional<kv::limits::TypedAmounts> typedAmounts() const override;
    // The labels of a sheet as the window shows the order.
    kv::repair::RepairSheetLabels sheetLabels(kv::repair::RepairSheet sheet) const;

protected:
    int openLineCount() override;
    void calcTotals() override;
    QString reserveNumber() override;
    void abandonBill() override;
    bool saveOnClose() override { return save(); }
    bool headerDatesTaken() override;
    bool lineChangeTaken() override;
    QString rightOf(const QString& command) const override;
    void firstShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCommands();
    void buildHeader();
    void buildTabs();
    void buildTotals();
    void refreshAmounts();
    // The rate the box holds: an empty box is 0; nullopt for a stored rate that is no number.
    std::optional<kv::Money> chosenRate() const;
    // Empties the boxes computed from the sums and the rate.
    void showNoAmounts();
    void paymentChosen();
    void plateLeft();
    // Reads the plate's history, complaints and debts anew, with the lines of the selected past
    // order. Each list is read, also when another cannot form its totals; the failure is told
    // once for the plate: read again unchanged (the tab shown, the plate left again) it is not
    // told again.
    void reloadHistory();
    void historyRowChanged();
    // The lines of the selected past order; the first failure, or "".
    QString readHistoryLines();
    void complaintRowChanged();
    void clearHeader();
    // The tax rate list shows a stored order's own rate, added for that order when the list no
    // longer has it, so the window computes with what is stored.
    void showRate(const QString& stored);
    void dropOrderOnlyRates();
    void vehicleChosen(const QString& plateBefore) override;
    kv::ui::ListGrid* currentGrid() const override;

    kv::repair::OrderAmounts amounts_;
    bool paidFollows_ = false;
    bool plateChanged_ = false;

    // number row
    QLabel *dqzt_, *kdd_, *scrqlc_;
    // header
    QLineEdit *seriesOne_, *date1_, *date2_;
    QComboBox *jcry_, *wxfl_, *fplx_, *fkfs_, *seZ_;
    int rateAt_ = -1;  // the tax rate last accepted, given back when a new one is refused
    kv::ui::DateBox* jcrq_;
    kv::ui::DateField *hzrq_, *hfrq_;
    QLineEdit *yhyy_, *zy_, *fph_;
    // amounts
    QLineEdit *se_, *ysje_, *sqje_, *ysjeTrue_;
    kv::ui::NumberEdit *yhje_, *ssje_;
    // tabs
    kv::ui::ListGrid *historyGrid_, *complaintGrid_, *owingGrid_;
    QTabWidget* historyTabs_;
    kv::ui::ListGrid* historyLines_[3];
    bool readingHistory_ = false;  // the history list is being read: its row follows afterwards
    QString historyTold_;          // the plate and the failure last told by reloadHistory
    QPlainTextEdit *tsnr_, *gzzd_, *cljg_;
};

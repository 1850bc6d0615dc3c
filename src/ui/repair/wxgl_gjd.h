#pragma once

#include "repair/estimate.h"
#include "repair/repairbill.h"

#include <QString>

class QLineEdit;

// 估价单: prices a repair for a vehicle before any work. The same tables as a repair order under a
// "GJ" number; its lines are always entered in normal mode and never move stock; no tax, discount,
// payment or dispatch. 保存, 估价 (finish), 打印, 作废, 打开 an old estimate and 转维修单 (the
// estimate becomes a repair order, opened in its own window).
class TForm_wxgl_gjd : public RepairBillWindow {
    Q_OBJECT
public:
    explicit TForm_wxgl_gjd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // --- RepairDocument ---
    QString entryModeText() const override { return kv::repair::kNormalMode; }
    void saveAfterLineChange() override { save(); }
    void setWorkState(const QString&) override {}

    // --- commands ---
    void newEstimate();      // SB_1 新建 (Ctrl+N), also 开新单
    void openOrCancel();     // SB_2 打开 / 取消 (Ctrl+O)
    bool save();             // SB_3 保存 (Ctrl+S)
    void voidEstimate();     // SB_4 作废 (Shift+Del)
    // SB_5 .. SB_7: labourPicker(), partsPicker(), otherPicker()
    // SB_8 修改 (F2) and SB_9 删除 (F3): editLine() and deleteLine()
    void finish();           // SB_10 估价 (F1)
    void convert();          // SB_11 转维修单 (F12)
    void print();            // SB_12 打印 (F9)
    void repairHistory();    // SpeedButton1 (Alt+1)
    void estimateHistory();  // SpeedButton2 (Alt+2)
    void complaintHistory(); // SpeedButton3 (Alt+3)
    void addPlateToFile();   // Button1 追加新客户
    // Shows a stored estimate in this window (the find-old-estimate dialog); the untouched
    // placeholder shown before is given back. False when the estimate is gone.
    bool takeUpEstimate(const QString& stored);

    kv::repair::EstimateHeader header() const;

protected:
    int openLineCount() override;
    void calcTotals() override;
    QString reserveNumber() override;
    void abandonBill() override;
    bool saveOnClose() override { return save(); }
    QString rightOf(const QString& command) const override;
    void firstShow() override;
    bool unsavedChanges() const override;

private:
    void buildCommands();
    void buildHeader();
    void buildTabs();
    void clearHeader();
    void refreshAmount();
    void openHistory(const QString& screen, const QString& caption);
    bool checkPrintable();
    void showSheet();

    kv::repair::EstimateRules rules_;
    bool converted_ = false;
    QLineEdit* ysje_;
};

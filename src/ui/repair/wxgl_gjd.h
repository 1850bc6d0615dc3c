#pragma once

#include "framework/billwindow.h"
#include "repair/estimate.h"
#include "repair/repairdocument.h"
#include "repair/repairorder.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace kv::ui {
class FieldNavigator;
class ListGrid;
}  // namespace kv::ui

// 估价单: prices a repair for a vehicle before any work. The same tables as a repair order under a
// "GJ" number; its lines are always entered in normal mode and never move stock; no tax, discount,
// payment or dispatch. 保存, 估价 (finish), 打印, 作废, 打开 an old estimate and 转维修单 (the
// estimate becomes a repair order, opened in its own window). Pickers and line dialogs opened here
// write back into this window only.
class TForm_wxgl_gjd : public kv::ui::BillWindow, public RepairDocument {
    Q_OBJECT
public:
    explicit TForm_wxgl_gjd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // --- RepairDocument ---
    QString documentNumber() const override { return number(); }
    QString entryModeText() const override { return kv::repair::kNormalMode; }
    QString plateText() const override;
    void reloadLineGrid(kv::repair::LineKind kind) override;
    void reloadLabourKeepRow() override;
    void saveAfterLineChange() override { save(); }
    void setWorkState(const QString&) override {}

    // --- commands ---
    void newEstimate();      // SB_1 新建 (Ctrl+N), also 开新单
    void openOrCancel();     // SB_2 打开 / 取消 (Ctrl+O)
    bool save();             // SB_3 保存 (Ctrl+S)
    void voidEstimate();     // SB_4 作废 (Shift+Del)
    void labourPicker();     // SB_5 (F5)
    void partsPicker();      // SB_6 (F6)
    void otherPicker();      // SB_7 (F7)
    void editLine();         // SB_8 修改 (F2)
    void deleteLine();       // SB_9 删除 (F3)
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
    kv::repair::LineSums sums() const { return sums_; }
    kv::ui::ListGrid* grid(kv::repair::LineKind kind) const;
    QTabWidget* tabs() const { return tabs_; }

protected:
    std::unique_ptr<kv::ListQuery> linesQuery() override;
    int openLineCount() override;
    void calcTotals() override;
    QString reserveNumber() override;
    void abandonBill() override;
    void discardBill() override {}
    bool saveOnClose() override { return save(); }
    QString closeQuestion() const override;
    QString logText(const QString&) const override { return {}; }
    QString rightOf(const QString& command) const override;
    void firstShow() override;
    void focusEntry() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildCommands();
    void buildHeader();
    void buildTabs();
    void clearHeader();
    void markDirty();
    void refreshAmount();
    void openPicker(const QString& screen, int tab, const QString& caption);
    void openHistory(const QString& screen, const QString& caption);
    void openVehiclePicker(const QString& screen);
    void titleClicked(kv::repair::LineKind kind, int section);
    bool checkPrintable();
    void showSheet();
    kv::repair::LineKind currentKind() const;

    kv::repair::EstimateRules rules_;
    kv::repair::RepairOrderRules lines_;
    kv::repair::LineSums sums_;
    bool filling_ = false;
    bool firstFocus_ = true;
    bool converted_ = false;

    QLabel* kdje_;
    QLineEdit *cphm_, *khdm_, *khmc_, *lxr_, *lxdh_, *gsdz_, *yb_, *fdjh_, *dpvin_, *bsxh_, *jclr_, *lc_;
    QLineEdit *cphmTy_, *khmcTy_, *lxrTy_, *vmName_;
    QComboBox *cx_, *yc_;
    QDateEdit *kdrq_, *jiaocherq_;
    QLineEdit *gsf_, *clf_, *qtfy_, *ysje_;
    kv::ui::NumberEdit* wjgf_;
    QTabWidget* tabs_;
    kv::ui::ListGrid *partsGrid_, *otherGrid_;
    kv::ui::FieldNavigator* nav_;
};

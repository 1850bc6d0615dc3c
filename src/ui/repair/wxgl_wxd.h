#pragma once

#include "framework/billwindow.h"
#include "repair/repairdocument.h"
#include "repair/repairorder.h"
#include "repair/repairprint.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace kv::ui {
class DateField;
class FieldNavigator;
class ListGrid;
}  // namespace kv::ui

// 维修单: one repair order at a time, identified by the number in `wxdh`. The vehicle and customer
// registration, the labour / parts / other-item lines on three tabs (BigBillMode lines red), the
// vehicle's history, complaints and open debts on three more, the amounts with tax on top, and
// the payment data. Pickers, line dialogs and the dispatch dialog opened here write back into
// this window only. The repair screens write no action log.
class TForm_wxgl_wxd : public kv::ui::BillWindow, public RepairDocument {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxd(kv::ui::AppContext& ctx, QWidget* parent = nullptr);

    // --- RepairDocument ---
    QString documentNumber() const override { return number(); }
    QString entryModeText() const override;
    QString plateText() const override;
    void reloadLineGrid(kv::repair::LineKind kind) override;
    void reloadLabourKeepRow() override;
    void saveAfterLineChange() override;
    void setWorkState(const QString& state) override;

    // --- commands ---
    void newOrder();        // SB_1 新建 (Ctrl+N): the new-order dialog
    void openOrCancel();    // SB_2 打开 / 取消 (Ctrl+O)
    bool save();            // SB_3 保存 (Ctrl+S)
    void voidOrder();       // SB_4 作废 (Shift+Del)
    void labourPicker();    // SB_5 维修项目 (F5)
    void partsPicker();     // SB_6 添加配件 (F6)
    void otherPicker();     // SB_7 其它项目 (F7)
    void dispatch();        // SB_8 派工 (F8)
    void editLine();        // SB_9 修改 (F2)
    void deleteLine();      // SB_10 删除 (F3)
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
    kv::repair::LineSums sums() const { return sums_; }
    kv::ui::ListGrid* grid(kv::repair::LineKind kind) const;
    QTabWidget* tabs() const { return tabs_; }
    // The labels of a sheet as the window shows the order.
    kv::repair::RepairSheetLabels sheetLabels(kv::repair::RepairSheet sheet) const;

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCommands();
    void buildHeader();
    void buildTabs();
    void buildTotals();
    void refreshAmounts();
    void paymentChosen();
    void markDirty();
    void plateLeft();
    void reloadHistory();
    void historyRowChanged();
    void complaintRowChanged();
    void clearHeader();
    // The tax rate list shows a stored order's own rate, added for that order when the list no
    // longer has it, so the window computes with what is stored.
    void showRate(const QString& stored);
    void dropOrderOnlyRates();
    void titleClicked(kv::repair::LineKind kind, int section);
    void openVehiclePicker(const QString& screen);
    kv::repair::LineKind currentKind(bool* ok) const;
    kv::ui::ListGrid* currentGrid() const;

    kv::repair::RepairOrderRules rules_;
    kv::repair::LineSums sums_;
    kv::repair::OrderAmounts amounts_;
    bool filling_ = false;
    bool paidFollows_ = false;
    bool firstFocus_ = true;
    bool plateChanged_ = false;

    // number row
    QLabel *dqzt_, *kdd_, *scrqlc_, *kdje_;
    // header
    QLineEdit *cphm_, *khdm_, *khmc_, *lxr_, *lxdh_, *gsdz_, *yb_, *fdjh_, *dpvin_, *bsxh_, *jclr_, *lc_;
    QLineEdit *cphmTy_, *khmcTy_, *lxrTy_, *seriesOne_, *date1_, *date2_;
    QComboBox *cx_, *yc_, *jcry_, *wxfl_, *fplx_, *fkfs_, *seZ_;
    QDateEdit *jcrq_, *jiaocherq_, *kdrq_;
    kv::ui::DateField *hzrq_, *hfrq_;
    QLineEdit *yhyy_, *zy_, *vmName_, *fph_;
    // amounts
    QLineEdit *gsf_, *clf_, *qtfy_, *se_, *ysje_, *sqje_, *ysjeTrue_;
    kv::ui::NumberEdit *wjgf_, *yhje_, *ssje_;
    // tabs
    QTabWidget* tabs_;
    kv::ui::ListGrid *partsGrid_, *otherGrid_, *historyGrid_, *complaintGrid_, *owingGrid_;
    QTabWidget* historyTabs_;
    kv::ui::ListGrid* historyLines_[3];
    QPlainTextEdit *tsnr_, *gzzd_, *cljg_;
    kv::ui::FieldNavigator* nav_;
};

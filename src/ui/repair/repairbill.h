#pragma once

#include "repair/repairdocument.h"
#include "repair/repairform.h"
#include "repair/repairorder.h"

#include <QString>

#include <functional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QTabWidget;
class QVBoxLayout;

namespace kv::ui {
class FieldNavigator;
class ListGrid;
}  // namespace kv::ui

// What the repair order and the estimate windows share: the labour / parts / other-item lines on
// the first three tabs (the base window's grid is the labour tab), the pickers and line dialogs
// they open, the line commands 修改 and 删除, the sums of the lines, the header fields both keep
// (vehicle, sender, dates, outside work) and taking up a stored document. Pickers and line dialogs
// opened here write back into this window only.
class RepairBillWindow : public RepairFormWindow, public RepairDocument {
    Q_OBJECT
public:
    // `editCommand` is the command of 修改 (a double click on a line runs it while it is enabled).
    RepairBillWindow(kv::ui::AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption,
                     const QString& numberField, const QString& numberCaption, const QString& pickerForm, const QString& editCommand);

    // --- RepairDocument ---
    QString documentNumber() const override { return number(); }
    QString plateText() const override;
    void reloadLineGrid(kv::repair::LineKind kind) override;
    void reloadLabourKeepRow() override;

    void labourPicker();  // SB_5 维修项目 (F5)
    void partsPicker();   // SB_6 (F6)
    void otherPicker();   // SB_7 其它项目 (F7)
    void editLine();      // 修改 (F2): the line dialog of the current line
    void deleteLine();    // 删除 (F3)

    kv::repair::LineSums sums() const { return sums_; }
    // The extra work typed (the order adds its discount, received amount and tax rate).
    std::optional<kv::limits::TypedAmounts> typedAmounts() const override;
    kv::ui::ListGrid* grid(kv::repair::LineKind kind) const;
    QTabWidget* tabs() const { return tabs_; }

protected:
    std::unique_ptr<kv::ListQuery> linesQuery() override;
    void focusEntry() override;
    void closeEvent(QCloseEvent* e) override;

    // Building: 第1页.. (Ctrl+1..) and 表格 (PageDown) keys, the hidden reload buttons of the line
    // grids, 开单总金额 at the end of the number row, the line tabs, the amount boxes of the lines.
    // SB_1 新建 (Ctrl+N), SB_2 打开 (Ctrl+O), SB_3 保存 (Ctrl+S), SB_4 作废 (Shift+Del) running the
    // window's own, then the pickers SB_5 .. SB_7 (SB_6 captioned `partsText`).
    void addDocumentCommands(const std::function<void()>& create, const std::function<void()>& open, const std::function<void()>& save,
                             const std::function<void()>& remove, const char* partsText, bool tips);
    void addTabKeys(int pages);
    void addLineButtons(const QString& partsCaption);
    void addBilledTotal();
    // 接车登记 (GroupBox_jcdj): the vehicle boxes with the sender, then the cells `more` makes in
    // the box, `columns` pairs a row; `mileage` is the caption of 里程.
    QGroupBox* buildRegistration(int columns, const QString& mileage,
                                 const std::function<QList<kv::ui::repairform::Cell>(QWidget* box)>& more);
    void buildLineTabs(bool markBigBill);
    QVBoxLayout* addPage(const char* name, const QString& caption);
    void buildLineAmounts(QWidget* parent);
    // The grid PageDown goes to.
    virtual kv::ui::ListGrid* currentGrid() const;
    kv::repair::LineKind currentKind(bool* lineTab = nullptr) const;
    // The picker of a line kind on its tab, in this window's entry mode.
    void openPicker(const QString& screen, int tab, const QString& caption);

    void readHeader(kv::repair::RepairHeader& h) const;
    // Whether a line may be added, changed or deleted now, before a picker, a line dialog or the
    // delete question opens: the save that follows would take the header (a settled order's
    // emptied plate, payment method or date is told and focused instead).
    virtual bool lineChangeTaken() { return true; }
    // typedDatesTaken() of the header's dates: false, with the message shown and the focus on the
    // box, while one shows a typed text that is no date.
    virtual bool headerDatesTaken();
    void showHeader(const kv::repair::RepairHeader& h);
    // The shared part of a cleared header: vehicle, dates today, no outside work, this operator.
    void clearHeaderFields();
    // The sums of the lines into the amount boxes (`rounded`: to cents). A line figure that is no
    // number throws Error naming it; the boxes are then empty, never the sums of a document before.
    void showSums(bool rounded);
    // After a save: 保存 off, 新建 and 打开 on.
    void saved();
    // The three line grids again, and the totals once after them (a figure that is no number is
    // told once, not once a grid).
    void reloadAllLines();
    // True while reloadAllLines reads the grids: calcTotals then waits for the end.
    bool totalsHeld() const { return holdTotals_; }
    // Reads a stored document (`read` false: gone, the message `gone` names it) and claims it; the
    // untouched placeholder shown before is given back. False when it could not be taken up.
    bool claimStored(const QString& stored, const QString& gone, const std::function<bool()>& read);

    kv::repair::RepairOrderRules orders_;
    kv::repair::LineSums sums_;
    bool firstFocus_ = true;
    QLabel* kdje_;
    QLineEdit* vmName_;
    kv::ui::DateBox *kdrq_, *jiaocherq_;
    QLineEdit *gsf_, *clf_, *qtfy_;
    kv::ui::NumberEdit* wjgf_;
    QTabWidget* tabs_;
    kv::ui::ListGrid *partsGrid_, *otherGrid_;
    kv::ui::FieldNavigator* nav_;

private:
    QString editCommand_;
    bool holdTotals_ = false;
};

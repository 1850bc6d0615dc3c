#pragma once

#include "framework/billwindow.h"
#include "repair/vehicle.h"

#include <QDate>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QToolButton;

namespace kv::ui::repairform {

// A date box "yyyy-MM-dd" with its calendar; a stored date goes in by DateBox::setStored, so that
// one that is no date is kept as it stands.
DateBox* dateEdit(const QString& name, QWidget* parent);
// A read-only amount box, right-aligned, showing 0.
QLineEdit* amountBox(const QString& name, QWidget* parent);

// One labelled box of a grid of label/box pairs; a null box leaves its cell empty.
struct Cell {
    QString caption;
    QWidget* box = nullptr;
    QWidget* extra = nullptr;
    int span = 1;
};
// Places the cells row by row, `columns` pairs a row, from row `firstRow`.
void placeCells(QGridLayout* g, int columns, const QList<Cell>& cells, int firstRow = 0);

}  // namespace kv::ui::repairform

// What the repair documents with a vehicle (the repair order, the estimate, the complaint)
// share: the vehicle boxes and their picker buttons (车牌号码, 客户名称, 联系人 each open their
// vehicle search for this window, `pickerForm` telling which), the unsaved mark on 保存 (SB_3) and
// the question on closing with unsaved changes.
class RepairFormWindow : public kv::ui::BillWindow {
    Q_OBJECT
public:
    RepairFormWindow(kv::ui::AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption,
                     const QString& numberField, const QString& numberCaption, const QString& gridName, const QString& gridCaption,
                     const QString& pickerForm);

protected:
    // A command of the tool bar (or of the keys alone when not `toolbar`).
    struct CommandRow {
        const char* name;
        const char* text;
        QKeySequence key;
        std::function<void()> run;
        bool toolbar = true;
    };
    // The commands in their order; `tips`: each shows its text as its tip.
    void addCommands(std::initializer_list<CommandRow> rows, bool tips);
    // The vehicle boxes in `box`; the sender 送修人 (`jclr`) too when `withSender`. The ShortCode
    // boxes are hidden. The picker buttons are made here for the windows to place beside the boxes.
    void buildVehicleBoxes(QWidget* box, bool withSender);
    // Any change of a vehicle box (and of `others`) marks the window unsaved.
    void watchVehicle(const QList<QWidget*>& others = {});
    void readVehicle(kv::repair::Vehicle& v) const;
    // The stored ShortCodes come along, so a later save keeps the document's own.
    void showVehicle(const kv::repair::Vehicle& v);
    void clearVehicle();
    // After a vehicle search closed; `plateBefore` is the plate it was opened with.
    virtual void vehicleChosen(const QString& plateBefore) { Q_UNUSED(plateBefore); }

    void markDirty();
    virtual bool unsavedChanges() const;
    // SB_2 shows 打开 (a new document) or 取消 (a stored one).
    void showOpened(bool stored);
    // Closing with unsaved changes: Yes saves (a failed save keeps the window), No closes, Cancel stays.
    void closeAsking(QCloseEvent* e);
    QString closeQuestion() const override;
    bool saveOnClose() override = 0;
    // No keeps the stored document as it is; the repair screens write no action log.
    void discardBill() override {}
    QString logText(const QString&) const override { return {}; }

    bool filling_ = false;
    QLineEdit *cphm_, *khdm_, *khmc_, *lxr_, *lxdh_, *gsdz_, *yb_, *fdjh_, *dpvin_, *bsxh_, *lc_;
    QLineEdit* jclr_ = nullptr;
    QLineEdit *cphmTy_, *khmcTy_, *lxrTy_;
    QComboBox *cx_, *yc_;
    QToolButton *cphmPicker_, *khmcPicker_, *lxrPicker_;

private:
    QString pickerForm_;
};

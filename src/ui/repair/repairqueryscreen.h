#pragma once

#include "framework/screens.h"
#include "repair/repairqueries.h"

#include <QDialog>
#include <QHash>
#include <QKeySequence>
#include <QList>

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kv::ui {
class DateField;
class FieldNavigator;
class ListGrid;
}  // namespace kv::ui

// The repair query screens, one design in five variants: a filter panel at the top (name boxes
// with their vehicle pickers, dictionary lists, two ticked dates, exact/fuzzy), the list with
// footer sums, and under it the lines of the selected document (or a complaint's texts). The
// commands are buttons with keys and rights: 查询, 删除, 取消, 打印 (list), 打旧单 / 财务单 (sheets),
// 导出. They write no action log.
class RepairQueryScreen : public QDialog {
    Q_OBJECT
public:
    enum class Action { Query, Delete, Cancel, Export, PrintList, PrintOld, PrintShop, GridPrint };
    enum class Source { None, Picker, RepairClass, Mechanic, PaymentMethod, InvoiceType, VehicleType, ComplaintClass };
    struct Box {
        const char* name;
        const char* caption;
        Source source;
    };
    struct Button {
        const char* name;
        const char* caption;
        QKeySequence key;
        const char* right;
        Action action;
    };
    enum class Below { Nothing, Lines, ComplaintTexts };
    struct Variant {
        const char* className;
        const char* caption;
        kv::repair::RepairList list;
        const char* gridName;
        QList<Box> boxes;  // in their Enter order
        const char* fromCaption;
        const char* toCaption;
        QList<Button> buttons;
        Below below;
        const char* pickerTag;
        const char* printTitle;  // list print title; the sheet of 打旧单 follows the list
    };

    RepairQueryScreen(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant);

    void run(Action a);
    void query();
    void cancel();
    void removeCurrent();

    kv::ui::ListGrid* grid() const { return grid_; }
    kv::ui::ListGrid* linesGrid(kv::repair::LineKind kind) const;
    QAction* action(const QString& buttonName) const { return actions_.value(buttonName); }
    kv::ui::DateField* fromDate() const { return from_; }
    kv::ui::DateField* toDate() const { return to_; }
    // The filter of the last 查询 (the list print finds the same rows).
    const kv::Filter& lastFilter() const { return last_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rowChanged();
    // What is shown below the list for its current row (the three line grids or the complaint's
    // texts), each grid read also when another cannot form its totals; the first failure, or "".
    QString readBelow();
    // Tells the first failure of one search, once.
    void tell(const QString& fault);
    void resetDates();
    void printList();
    void printSheet(bool shop);
    kv::repair::ListFilter currentFilter() const;
    bool isComplaints() const { return variant_.list == kv::repair::RepairList::ComplaintHistory; }

    kv::ui::AppContext& ctx_;
    Variant variant_;
    kv::repair::RepairQueryRules rules_;
    QHash<QString, QWidget*> boxes_;
    QHash<QString, QAction*> actions_;
    kv::ui::DateField *from_, *to_;
    QRadioButton *exact_, *fuzzy_;
    QLineEdit* wage_;  // hidden yggz_bs
    kv::ui::ListGrid* grid_;
    QTabWidget* tabs_ = nullptr;
    kv::ui::ListGrid* lines_[3] = {nullptr, nullptr, nullptr};
    QPlainTextEdit *tsnr_ = nullptr, *gzzd_ = nullptr, *cljg_ = nullptr;
    kv::ui::FieldNavigator* nav_;
    kv::Filter last_;
    bool shown_ = false;
    bool cancelling_ = false;
    bool reading_ = false;  // the list is being read: what is below it follows afterwards
};

// 维修－在厂进度查询
class TForm_wxgl_wxls_jdcx : public RepairQueryScreen {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxls_jdcx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

// 维修－出厂结算查询 (also 维修历史查询 of an estimate)
class TForm_wxgl_wxls_jscx : public RepairQueryScreen {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxls_jscx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

// 估价历史查询
class TForm_wxgl_gjls : public RepairQueryScreen {
    Q_OBJECT
public:
    explicit TForm_wxgl_gjls(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

// 维修－工时提成查询 (`yggz_bs` "1" from the staff-wage dialog: the last month)
class TForm_wxgl_wxls_tccx : public RepairQueryScreen {
    Q_OBJECT
public:
    explicit TForm_wxgl_wxls_tccx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

// 投诉历史查询
class TForm_wxgl_tsgl_lscx : public RepairQueryScreen {
    Q_OBJECT
public:
    explicit TForm_wxgl_tsgl_lscx(kv::ui::AppContext& ctx, QWidget* parent = nullptr);
};

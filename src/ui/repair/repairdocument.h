#pragma once

#include "db/error.h"
#include "framework/screens.h"
#include "repair/repairorder.h"
#include "repair/repairtypes.h"
#include "text/money.h"

#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QString>

class QGridLayout;
class QLabel;
class QPushButton;
class QTableView;

namespace kv::ui {
class FieldNavigator;
class ListGrid;
}


// What a repair document window (the repair order, the estimate) offers the pickers, line
// dialogs and the dispatch dialog it opens. They reach it through their parents (the window that
// opened them, directly or through a picker), never as "the newest window of a class".
class RepairDocument {
public:
    virtual ~RepairDocument() = default;
    virtual QString documentNumber() const = 0;
    virtual QString entryModeText() const = 0;  // 正常开单 / 开大单
    virtual QString plateText() const = 0;
    // BitBtn_wxxm / BitBtn_wxpj / BitBtn_qtxm: one line grid and its sums again.
    virtual void reloadLineGrid(kv::repair::LineKind kind) = 0;
    // BitBtn_wxxm_ry: the labour grid again on the same line.
    virtual void reloadLabourKeepRow() = 0;
    // SB_3: the save a line dialog runs after changing a line.
    virtual void saveAfterLineChange() = 0;
    // The work state label (repair orders; an estimate keeps its own).
    virtual void setWorkState(const QString& state) = 0;
    // The header the window holds, for the line commands of a settled order
    // (RepairLineRules: requireWindowTaken); none for an estimate.
    virtual std::optional<kv::repair::OrderHeader> windowHeader() const { return std::nullopt; }
};

// The repair document that `w` belongs to: `w` itself or the nearest of its parents.
RepairDocument* repairDocumentOf(QWidget* w);

namespace kv::ui {

// A number box of the repair dialogs, as a user may type into it: a whole number (digits only,
// up to an optional maximum), a price (two decimals, no sign) or an amount (two decimals, a sign
// allowed); an empty box reads as 0. Its texts come from typing under that rule or from the
// figures a dialog is given, which show as they are stored and are read as numbers by the rules.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Whole, Price, Amount };
    // `wholeDigits` > 0 bounds the whole digits (kv::limits: quantities and prices, so that their
    // products fit).
    NumberEdit(const QString& objectName, Kind kind, QWidget* parent = nullptr, int wholeDigits = 0);
    // A whole-number box: the largest number it takes as it is typed (急件 0 to 2000).
    void setMaximum(qint64 maximum);
    // The box's number. What the validator lets in that is no number yet ("", "-", ".") is a box not
    // filled in, and reads 0 as an empty box does.
    Money value() const;
    void setValue(Money m) { setText(m.text()); }

private:
    Kind kind_;
    int digits_;
};

// Paints the rows of BigBillMode lines (field kdd_bs "是") red.
void markBigBillRows(ListGrid* grid);

// The line dialogs of the repair documents: labelled fields in Enter order (Left goes back)
// ending in 确定(F1), 取消(Esc) closes; hidden edits carry what the opener hands over.
class RepairLineDialog : public QDialog {
    Q_OBJECT
public:
    RepairLineDialog(AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption);

    // Sets a field (or hidden edit) by object name.
    void setField(const QString& name, const QString& text);
    QString field(const QString& name) const;
    QPushButton* okButton() const { return ok_; }
    // 确定 (F1).
    virtual void confirm() = 0;

protected:
    QLineEdit* addEdit(const QString& label, const QString& name, bool readOnly = false);
    void addRow(const QString& label, QWidget* editor);
    QLineEdit* hidden(const QString& name);
    // The last-price hint row: caption and value label `L_scje` (or another name).
    QLabel* addHint(const QString& caption, const QString& name);
    void showHint(QLabel* hint, const QString& amount);  // empty hides the row
    void finishFields();
    // Shows a rule's failure and focuses its field (a box of the document window: the dialog closes).
    void fail(const kv::Error& e);
    // The header of the document that opened the dialog (see RepairDocument::windowHeader).
    std::optional<kv::repair::OrderHeader> openerHeader() const;
    // Hands the line back to the document: its grid of `kind` again, then its save.
    void handBack(kv::repair::LineKind kind, bool save = true);

    AppContext& ctx_;
    QList<QWidget*> fields_;
    FieldNavigator* nav_;

private:
    QGridLayout* grid_;
    QPushButton* ok_;
    int rows_ = 0;
    QList<QWidget*> hintRow_;
};

}  // namespace kv::ui

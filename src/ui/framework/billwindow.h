#pragma once

#include "db/listquery.h"
#include "framework/screens.h"
#include "framework/widgetsfwd.h"
#include "text/entrylimits.h"
#include "text/money.h"

#include <QHash>
#include <QKeySequence>
#include <QLineEdit>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolBar;

namespace kv::ui {

class ListGrid;

// An amount box of a bill: numbers with at most two decimals (a typed space is ignored), shown
// "0.00"; an empty box or a lone "-" reads as 0. `wholeDigits` bounds what can be typed
// (kv::limits: quantities and prices have fewer digits, so that their product fits).
class AmountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountEdit(const QString& objectName, QWidget* parent = nullptr, int wholeDigits = limits::kAmountDigits);
    // The typed amount: an empty box, or one holding no digit yet ("-", "."), reads 0. A stored
    // text that is no number (setStored) is refused with an Error naming the box, never read as 0.
    Money value() const;
    void setValue(Money m);  // "0.00"
    // "0.00" of what was typed (nothing for an empty box or a text that is no number).
    void reformat();
    // As reformat, and an empty box reads "0.00".
    void reformatOrZero();
    // The box's number; nullopt for an empty box or a text that is no number.
    std::optional<Money> number() const;
    // A stored figure: a number shows "0.00", an empty text empty, and a text that is no number
    // ("询价") as it is stored, so that the user sees it and the record's check refuses it, never
    // as 0. A number with more decimals than the box shows ("12.345") also shows as it is stored:
    // "0.00" would round a figure nobody typed.
    void setStored(const QString& text);
    // The box as a record takes it: "" for an empty box, the number without trailing zeros, or a
    // text that is no number as it stands (for the record's check to refuse). A stored text shown
    // as it stands and not typed over is given back as it was stored, to the last digit.
    QString figureText() const;

private:
    bool shownAsStored() const;  // the box still shows a stored text as it stands
    QString storedAsIs_;         // that text (setStored), trimmed, if any
};

// Runs `recompute` after every change the user makes to the amount box `box` (typing, pasting,
// undoing). When it throws kv::Error (an amount that leaves the range: "金额或数量超出允许的范围！"),
// the user reads the message and the box is back at its text before the change, with `recompute`
// run again on it: a refused amount leaves neither itself nor anything computed from it behind.
void onAmountEdited(QLineEdit* box, const std::function<void()>& recompute);

// The typed header amounts of the bill window that `opener` belongs to (a line dialog's opener);
// none when it is no bill window.
std::optional<limits::TypedAmounts> typedAmountsOf(const QWidget* opener);

// The box a dialog's refusal names takes the focus: one of the dialog's own, or one of the bill
// window it was opened from (the bill's payment method): then the dialog closes, for the user to
// mend the bill first. Nothing for an empty field or one neither holds.
void focusRefusedBox(QDialog* dialog, const QString& field);

// "￥1,234.5600": an amount with thousands separators and four decimals (tax boxes).
QString yuan4(Money m);

// Opens a screen of the catalogue modally for `opener` (which becomes its parent, so the screen
// writes back into it and no other window), with the opener's arguments applied. `prepare` runs on
// the new screen before it is shown. When the screen is not part of this build the user reads
// "【caption】功能在本版本中尚未提供。" and false is returned.
bool openModalScreen(AppContext& ctx, QWidget* opener, const QString& screen, const ScreenArgs& args,
                     const QString& caption, const std::function<void(QWidget*)>& prepare = {});
// "【caption】功能在本版本中尚未提供。"
void screenNotAvailable(QWidget* parent, const QString& caption);

// The document window of the trade bills (stock-in, sales, returns, orders, stock-takes, repair
// orders). It stays open beside the main window and above it, and works on one number at a time:
//  - the number box (`numberBox`, with its caption label `Label1`) shows the bill's number; the
//    window owns that number's placeholder header;
//  - a toolbar of commands, each with its key and, when the bill kind asks for it, its right
//    (tested when the window is first shown; a command without the right stays disabled);
//  - the header area, the line-entry area, the line grid over the bill's open lines and the
//    totals area, which the document fills;
//  - the hidden commands that dialogs and look-ups press on the window that opened them:
//    `Btn_lr_sx` (reload the open lines and totals), `Btn_xg_sx` (totals and grid after a line
//    edit, keeping the row) and `Btn_newdh` (a new number for THIS window);
//  - the close path: a bill in normal mode without lines is abandoned (its placeholder deleted)
//    without a question; otherwise the document's close question: Yes saves (failure keeps the
//    window open), No discards a new bill (a reopened one stays as stored), Cancel stays.
// Documents implement the hooks below; rules and SQL stay in their rules classes.
class BillWindow : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Normal, Reopened };
    struct Command {
        QString name;      // object name of the toolbar button (SB_7)
        QString text;      // "入库"
        QKeySequence key;  // F1
        QString tip;       // the hint of the button, when set; else "入库：F1" (the text and the key)
    };

    // `numberBox` / `numberCaption`: the number box and its caption ("入库单号："); `gridName` /
    // `gridCaption`: the line grid's object name and accessible name.
    BillWindow(AppContext& ctx, QWidget* parent, const QString& objectName, const QString& caption,
               const QString& numberBox, const QString& numberCaption, const QString& gridName,
               const QString& gridCaption);

    QString number() const;
    void setNumber(const QString& number);
    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    ListGrid* lineGrid() const { return grid_; }

    // Btn_lr_sx: reloads the open lines (first row current) and the totals; focus to the entry.
    // False when they could not be read or do not add up (the message has been shown): a command
    // that asks about the figures then asks nothing.
    bool reloadLines();
    // Btn_xg_sx: totals, then the grid again on the same row (or the last one).
    void afterLineEdit();
    // Btn_newdh: reserves the next number of this window's kind and shows it. False when the
    // number cannot be made (the message has been shown).
    bool newNumber();

    // The freight, discount and paid amounts the header boxes show while the bill is entered: the
    // lines added to the bill are checked against them (none for a document without such boxes).
    virtual std::optional<limits::TypedAmounts> typedAmounts() const { return std::nullopt; }

    QAction* command(const QString& name) const { return commands_.value(name); }
    // Enables a command for the moment, within what its right allows.
    void setCommandEnabled(const QString& name, bool enabled);
    // Shows or hides a command's toolbar button (its key follows: a hidden command does not run).
    void setCommandVisible(const QString& name, bool visible);
    bool isCommandVisible(const QString& name) const;

protected:
    // --- provided by the document ---
    virtual std::unique_ptr<ListQuery> linesQuery() = 0;  // open lines of number()
    virtual int openLineCount() = 0;
    virtual void calcTotals() = 0;
    virtual QString reserveNumber() = 0;  // next number of this window's kind, placeholder made
    virtual void abandonBill() = 0;       // closed without lines: delete the placeholder
    virtual void discardBill() = 0;       // closed with No in normal mode
    virtual bool saveOnClose() = 0;       // closed with Yes; false keeps the window open
    virtual QString closeQuestion() const = 0;
    virtual QString logText(const QString& action) const = 0;
    virtual QString rightOf(const QString& command) const;  // "" when not gated
    virtual void firstShow() {}           // lists, defaults; runs before the first reload
    virtual void modeChanged() {}
    virtual void focusEntry() {}          // where the focus goes after a reload
    // Esc: true when the document used the key (closing a panel); otherwise the window closes.
    virtual bool escape() { return false; }

    // --- building blocks ---
    QAction* addCommand(const Command& c, const std::function<void()>& run, bool onToolbar = true);
    QPushButton* addHiddenButton(const QString& name, const QString& text, const std::function<void()>& run);
    QBoxLayout* headerLayout() const { return header_; }
    QBoxLayout* entryLayout() const { return entry_; }
    QBoxLayout* totalsLayout() const { return totals_; }
    QBoxLayout* numberRow() const { return numberRow_; }
    QLabel* hintBar() const { return hints_; }
    // "上框→PageUp    下框→PageDown    首焦点→Home    末焦点→End" in the hint bar (the panel keys).
    void showPanelKeys();
    // A grid for the header's captions and boxes, in a box of its own added to the header area; the
    // boxes take the grid's box (`parentWidget()`) as their parent.
    QGridLayout* addHeaderGrid(int topMargin = 0);
    // The line grid's conventions: Enter or a double click runs `edit` while command `editCommand`
    // is enabled; the titles sort as renumberByTitles says.
    void setLineGridActions(const QString& editCommand, const std::function<void()>& edit, const QStringList& renumberFields,
                            const std::function<void(const QString& field, bool descending)>& renumber);
    // Only the titles of `renumberFields` sort a line grid, and a click on one numbers the lines 1, 2,
    // 3 ... in the order the grid then shows (`renumber(field, descending)`), as the printed bill and
    // the next reload list them; the other titles take no click, so the grid never shows an order
    // its numbers do not follow.
    void renumberByTitles(ListGrid* grid, const QStringList& renumberFields,
                          const std::function<void(const QString& field, bool descending)>& renumber);
    // Runs a command; a kv::Error is shown (and its field focused). False on failure.
    bool attempt(const std::function<void()>& f);
    // The keys of the commands win over the keys of the grids (Ctrl+A there is the bill's command,
    // not "select all"); over the input boxes they win for every window (letWindowKeysWin). Called
    // once the grids exist.
    void protectCommandKeys();
    // The key of command `name` stays with a focused input box (Ctrl+A selects the box's text there)
    // and runs the command only elsewhere.
    void leaveKeyToInputBoxes(const QString& name);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Writes the action-log row of an action of this bill.
    void log(const QString& action);
    // Before a stored document is taken up here: takes its lease, throwing Error when a window of
    // another running program shows it.
    void claimDocument(const QString& number);

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

    AppContext& ctx_;

private:
    void applyRights();
    // Holds the lease of `number` (nothing for ""), giving back the one held before; `renew`
    // writes it again even when held.
    void holdNumber(const QString& number, bool renew);

    Mode mode_ = Mode::Normal;
    QLineEdit* number_;
    ListGrid* grid_;
    QToolBar* toolbar_;
    QBoxLayout* numberRow_;
    QBoxLayout* header_;
    QBoxLayout* entry_;
    QBoxLayout* totals_;
    QLabel* hints_;
    QHash<QString, QAction*> commands_;
    QHash<QString, QAction*> buttons_;  // toolbar entries
    QSet<QString> hidden_;
    QSet<QString> denied_;
    bool shown_ = false;
    QString leased_;  // the number whose lease this window holds
};

}  // namespace kv::ui

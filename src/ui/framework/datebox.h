#pragma once

#include <QDateEdit>

#include <initializer_list>

namespace kv::ui {

// A date box ("yyyy-MM-dd", with its calendar) that reads what it shows.
//
// Typing: the box takes what the shop types and judges the whole text, never key by key. Every
// deletion (BackSpace, Delete, cut) is taken, wherever the cursor stands, so the box can be emptied
// from anywhere. Digits and separators ("-", "/", ".") are taken as typed, up to the length of a
// date (ten characters, eight digits without separators); other keys are refused, and so is a
// separator typed at the end where none can go (after another, after the day, or after digits
// that are no year of four). A pasted text is trimmed of blanks and line breaks.
// The text reads as a date in the forms "2026-12-10", "2026-1-5", "2026/12/10", "2026.12.10" and
// "20261210"; any other text ("2026--16", "2026-13-01", "2026-2-30") is no date: it stays as
// typed and its readers refuse it by name, as does the box when it is left by the keyboard
// (refusesLeaving). Once the box is left or Enter is pressed, a date shows as "yyyy-MM-dd". Up and Down step the year, month or day where the text cursor stands (the day
// when all is selected); in a box that shows no date they give today.
//
// Stored texts: setStored() shows a stored "yyyy-MM-dd" date as that date. Any other stored text
// shows as it stands, an empty one (or the empty date "1899-12-30") blank, and is kept as it is:
// storedText() gives it back unchanged until the user types or picks a date. A date the user did
// not choose never takes the place of what was stored (today, or a date read out of "2024/6/1").
//
// Reading: storedText() and date() give what the box shows. A box that shows no date (blank, a
// stored text, or a typed text that is no date) gives no date(); noDateMessage() and
// typedTextMessage() are the refusals of its readers.
//
// Inside, a box showing no date stands on its lowest date (1899-12-30); dates before 1900 cannot
// be picked. The box stays a QDateEdit for its calendar and for the windows that address it as
// one; QDateTimeEdit's handling of the text by sections is not used.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(const QString& objectName, QWidget* parent = nullptr);

    void setStored(const QString& text);
    // Empties the box: it shows blank and storedText() is "".
    void clearDate() { setStored(QString()); }
    // What is saved: "yyyy-MM-dd" for the date shown; else what the box shows, as it stands ("" for
    // a blank box, the empty date when that was stored).
    QString storedText() const;
    // The date shown; an invalid date while the box shows none. (QDateEdit::date() gives the
    // box's lowest date then.)
    QDate date() const;
    // Whether the box shows nothing: emptied, or filled with an empty stored text (or the empty
    // date).
    bool isBlank() const;
    // Whether the box shows no date and the user has not typed since it was filled: blank, or a
    // stored text that is no date of its own.
    bool holdsStored() const;
    // Whether the box shows a text the user typed that is no date ("2026-1", "2026-2-30").
    bool holdsTypedText() const;
    // Why a document cannot be posted with this box: "" once it shows a date, else `empty` for a
    // blank box, or "【caption】“text”不是日期，请重新选择！" for a stored text (请重新输入 for a
    // typed one) that is no date.
    QString noDateMessage(const QString& caption, const QString& empty) const;
    // "【caption】“text”不是日期，请重新输入！" while the box shows a typed text that is no date,
    // the caption read off the box's label; else "".
    QString typedTextMessage() const;
    // The caption a user reads beside the box (its label, else its accessible name).
    QString caption() const;
    // Leaving the box by the keyboard (Tab, Shift+Tab, or a window's Enter and arrow keys to the
    // next field) while it shows a typed text that is no date: the user reads typedTextMessage()
    // and the box keeps the focus with its text selected; true then. A click elsewhere leaves the
    // box as it is (it may be 退出 or the calendar): saving or searching refuses the text then.
    bool refusesLeaving();

    // Empties the box, as clearDate().
    void clear() override;

    // Never refuses a text: the keys are weighed as they are typed (keyPressEvent), and the text is
    // judged as a whole by its readers. A pasted text is trimmed here.
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    QDateTime dateTimeFromText(const QString& text) const override;
    QString textFromDateTime(const QDateTime& dateTime) const override;
    StepEnabled stepEnabled() const override;
    void stepBy(int steps) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showsDate() const;
    // Whether the box takes `typed`, typed over the selection or at the cursor.
    bool takesTyping(const QString& typed) const;
    void takeTyped(const QString& text);
    // Shows the box's state again: a date as "yyyy-MM-dd", else its other text.
    void refresh();
    QString shownOther() const;

    // What the box shows while it shows no date: "" (blank), a stored text, or a typed text.
    QString other_;
    bool typed_ = false;      // other_ was typed by the user
    bool following_ = false;  // the value follows the text being typed: the text stays as it is
    bool hadFocus_ = false;
};

// Whether the boxes can be read. The first that shows a typed text that is no date is refused:
// its typedTextMessage() (caption "Korvex软件"), and the focus goes to it. Blank boxes and stored
// texts pass; their readers decide.
bool typedDatesTaken(std::initializer_list<DateBox*> boxes);
// Whether a document can be posted with the box's date: one that shows none is refused with its
// noDateMessage (`empty` for a blank box) and the focus goes to it.
bool dateTaken(DateBox* box, const QString& caption, const QString& empty);
// Whether a document can be held (saved without posting) with the box's date: a blank box is
// refused with `empty`, a typed text that is no date as typedDatesTaken refuses it; a stored text
// is held as it stands.
bool heldDateTaken(DateBox* box, const QString& empty);

}  // namespace kv::ui

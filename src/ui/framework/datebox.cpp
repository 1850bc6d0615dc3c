#include "framework/datebox.h"

#include "framework/messages.h"
#include "text/formats.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <array>

namespace kv::ui {

namespace {

// The lowest date of the box: while the box is on it, it shows no date.
const QDate kNoDate(1899, 12, 30);

// What a typed text is: nothing a date can grow from (a key that made it so is refused), the
// start of a date or a text of a date's shape that is none ("2026-2-30"), or a date.
enum class Reading { Bad, Partial, Whole };

struct Typed {
    Reading reading = Reading::Bad;
    QDate date;  // of a whole date
    // Where the year, month and day stand in the text: start and length (-1: not typed yet).
    std::array<int, 3> start{-1, -1, -1};
    std::array<int, 3> length{0, 0, 0};
};

bool isSeparator(QChar c) { return c == u'-' || c == u'/' || c == u'.'; }

// A month or day of one or two digits that a date can still take: "0" waits for its second
// digit, two digits lie within 1 … `most`.
bool takes(QStringView digits, int most) {
    if (digits.size() > 2) return false;
    if (digits.size() < 2) return true;
    const int v = digits.toInt();
    return v >= 1 && v <= most;
}

// Reads `text` as a shop types a date: "yyyy-M-d" with "-", "/" or "." (one kind of them), or
// "yyyyMMdd" without. Typing on at the end of the text (`atEnd`) goes in order: a separator needs
// the whole year before it and a month of its own before the next, and eight digits take a month
// from 01 and a day from 01. An edit inside the text may pass through a shorter year or an empty
// month on its way ("2-12-10" while a year is typed over).
Typed readTyped(const QString& text, bool atEnd) {
    Typed r;
    QChar separator;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') continue;
        if (!isSeparator(c)) return r;
        if (separator.isNull()) separator = c;
        else if (c != separator) return r;
    }
    QList<QStringView> parts;
    bool whole = false;
    if (separator.isNull()) {
        if (text.size() > 8) return r;
        const QStringView t(text);
        parts << t.left(4);
        if (t.size() > 4) parts << t.mid(4, 2);
        if (t.size() > 6) parts << t.mid(6);
        if (atEnd) {
            if (parts.size() > 1 && (parts[1].front() > u'1' || !takes(parts[1], 12))) return r;
            if (parts.size() > 2 && (parts[2].front() > u'3' || !takes(parts[2], 31))) return r;
        }
        whole = t.size() == 8;
    } else {
        parts = QStringView(text).split(separator);
        if (parts.size() > 3 || parts[0].size() > 4) return r;
        if (parts.size() > 1 && !takes(parts[1], 12)) return r;
        if (parts.size() > 2 && !takes(parts[2], 31)) return r;
        const bool monthDone = parts.size() == 3 && !parts[1].isEmpty() && parts[1] != u"0";
        if (atEnd && (parts[0].size() != 4 || (parts.size() == 3 && !monthDone))) return r;
        whole = monthDone && parts[0].size() == 4 && !parts[2].isEmpty() && parts[2] != u"0";
    }
    int at = 0;
    for (int i = 0; i < int(parts.size()); ++i) {
        r.start[i] = at;
        r.length[i] = int(parts[i].size());
        at += r.length[i] + (separator.isNull() ? 0 : 1);
    }
    r.reading = Reading::Partial;
    if (!whole) return r;
    r.date = QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    if (r.date.isValid() && r.date > kNoDate) r.reading = Reading::Whole;
    return r;
}

// Where the year, month and day stand in "yyyy-MM-dd".
constexpr std::array<int, 3> kShownStart{0, 5, 8};
constexpr std::array<int, 3> kShownLength{4, 2, 2};

}  // namespace

DateBox::DateBox(const QString& objectName, QWidget* parent) : QDateEdit(parent) {
    setObjectName(objectName);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(kNoDate);
    // The box reads its own text. QDateTimeEdit's handlers of its line edit would take the text
    // for sections of "yyyy-MM-dd" (a "-" after the year skips the month) and put the text back
    // to the last date whenever the cursor moves through a text that is no date yet.
    const bool own = disconnect(lineEdit(), SIGNAL(textChanged(QString)), this, SLOT(_q_editorTextChanged(QString))) &&
                     disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int,int)), this, SLOT(_q_editorCursorPositionChanged(int,int)));
    if (!own) qWarning("DateBox: the date edit's own handlers of its text are still connected");
    connect(lineEdit(), &QLineEdit::textEdited, this, &DateBox::takeTyped);
    calendarWidget()->installEventFilter(this);
    refresh();
}

bool DateBox::showsDate() const { return QDateEdit::date() != kNoDate; }

QString DateBox::shownOther() const { return other_.trimmed().isEmpty() || other_ == fmt::kEmptyDate ? QString() : other_; }

void DateBox::setStored(const QString& text) {
    const QDate d = fmt::parseDate(text);
    const bool isDate = d.isValid() && fmt::date(d) == text && d > kNoDate;
    other_ = isDate ? QString() : text;
    typed_ = false;
    setDate(isDate ? d : kNoDate);
    refresh();
}

QString DateBox::storedText() const { return showsDate() ? fmt::date(QDateEdit::date()) : other_; }

QDate DateBox::date() const { return showsDate() ? QDateEdit::date() : QDate(); }

bool DateBox::isBlank() const { return !showsDate() && shownOther().isEmpty(); }

bool DateBox::holdsStored() const { return !showsDate() && !typed_; }

bool DateBox::holdsTypedText() const { return !showsDate() && typed_ && !other_.isEmpty(); }

QString DateBox::noDateMessage(const QString& caption, const QString& empty) const {
    if (showsDate()) return {};
    if (isBlank()) return empty;
    const QString t = other_.trimmed();
    return (typed_ ? QStringLiteral("【%1】“%2”不是日期，请重新输入！") : QStringLiteral("【%1】“%2”不是日期，请重新选择！")).arg(caption, t);
}

QString DateBox::typedTextMessage() const {
    return holdsTypedText() ? noDateMessage(caption(), QString()) : QString();
}

QString DateBox::caption() const {
    // The label of the box, or of the widget it is the focus of (a DateField).
    for (const QLabel* l : window()->findChildren<QLabel*>())
        if (l->buddy() && (l->buddy() == this || l->buddy()->focusProxy() == this))
            return l->text().remove(u'&').remove(u'：').remove(u':').remove(u' ').remove(QChar(0x3000));
    return accessibleName().isEmpty() ? objectName() : accessibleName();
}

void DateBox::clear() { clearDate(); }

void DateBox::takeTyped(const QString& text) {
    const Typed r = readTyped(text, false);
    const bool whole = !text.isEmpty() && r.reading == Reading::Whole;
    other_ = whole ? QString() : text;
    typed_ = true;
    following_ = true;
    setDate(whole ? r.date : kNoDate);
    following_ = false;
}

void DateBox::refresh() {
    const QString t = textFromDateTime(dateTime());
    if (lineEdit()->text() == t) return;
    const QSignalBlocker b(lineEdit());
    lineEdit()->setText(t);
}

QValidator::State DateBox::validate(QString& input, int& pos) const {
    if (input.isEmpty()) return QValidator::Acceptable;
    if (holdsStored() && input == shownOther()) return QValidator::Acceptable;
    switch (readTyped(input, pos >= input.size()).reading) {
        case Reading::Whole: return QValidator::Acceptable;
        case Reading::Partial: return QValidator::Intermediate;
        case Reading::Bad: break;
    }
    return QValidator::Invalid;
}

// A text the box cannot take stays as typed: it is never made into another date.
void DateBox::fixup(QString&) const {}

QDateTime DateBox::dateTimeFromText(const QString& text) const {
    const Typed r = readTyped(text, false);
    return QDateTime(r.reading == Reading::Whole ? r.date : kNoDate, QTime(0, 0));
}

QString DateBox::textFromDateTime(const QDateTime& dateTime) const {
    if (following_) return lineEdit()->text();
    if (dateTime.date() == kNoDate) return shownOther();
    return fmt::date(dateTime.date());
}

QAbstractSpinBox::StepEnabled DateBox::stepEnabled() const {
    return isReadOnly() ? StepNone : StepEnabled(StepUpEnabled | StepDownEnabled);
}

void DateBox::stepBy(int steps) {
    int part = 2;
    QDate d = QDate::currentDate();
    if (showsDate()) {
        const QLineEdit* e = lineEdit();
        const Typed r = readTyped(e->text(), false);
        if (r.reading == Reading::Whole && e->selectedText() != e->text()) {
            const int at = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
            part = at <= r.start[0] + r.length[0] ? 0 : at <= r.start[1] + r.length[1] ? 1 : 2;
        }
        const QDate now = QDateEdit::date();
        d = part == 0 ? now.addYears(steps) : part == 1 ? now.addMonths(steps) : now.addDays(steps);
        if (!d.isValid() || d <= kNoDate || d > maximumDate()) return;
    }
    setDate(d);
    refresh();
    lineEdit()->setSelection(kShownStart[part], kShownLength[part]);
}

void DateBox::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
            refresh();
            e->ignore();
            emit editingFinished();
            return;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: e->ignore(); return;
        default: break;
    }
    // The first key typed into a stored text that is no date replaces it.
    if (holdsStored() && !e->text().isEmpty() && e->text().at(0).isPrint()) lineEdit()->selectAll();
    // Not QDateTimeEdit's keys: they work on sections of the text.
    QAbstractSpinBox::keyPressEvent(e);
}

void DateBox::focusInEvent(QFocusEvent* e) {
    // Not QDateTimeEdit's: it highlights a section of the text.
    QAbstractSpinBox::focusInEvent(e);
    // The first key typed starts a new date; a click places the cursor, and a window coming back
    // finds the box as it was left.
    switch (e->reason()) {
        case Qt::MouseFocusReason:
        case Qt::PopupFocusReason: break;
        case Qt::ActiveWindowFocusReason:
            if (hadFocus_) break;
            [[fallthrough]];
        default: selectAll();
    }
    hadFocus_ = true;
}

void DateBox::focusOutEvent(QFocusEvent* e) {
    QDateEdit::focusOutEvent(e);
    refresh();
}

// Tab leaves the box (QDateTimeEdit walks its sections first).
bool DateBox::focusNextPrevChild(bool next) { return QAbstractSpinBox::focusNextPrevChild(next); }

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    // A box that shows no date opens its calendar on today's month, not on 1899.
    if (watched == calendarWidget() && event->type() == QEvent::Show && !showsDate()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

bool typedDatesTaken(std::initializer_list<DateBox*> boxes) {
    for (DateBox* box : boxes) {
        if (!box) continue;
        const QString why = box->typedTextMessage();
        if (why.isEmpty()) continue;
        info(box->window(), kCaption, why);
        box->setFocus();
        box->selectAll();
        return false;
    }
    return true;
}

namespace {

bool refused(DateBox* box, const QString& why) {
    if (why.isEmpty()) return false;
    info(box->window(), kCaption, why);
    box->setFocus();
    return true;
}

}  // namespace

bool dateTaken(DateBox* box, const QString& caption, const QString& empty) { return !refused(box, box->noDateMessage(caption, empty)); }

bool heldDateTaken(DateBox* box, const QString& empty) {
    if (refused(box, box->isBlank() ? empty : QString())) return false;
    return typedDatesTaken({box});
}

}  // namespace kv::ui

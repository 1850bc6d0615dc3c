#include "framework/datebox.h"

#include "framework/messages.h"
#include "text/formats.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <array>

namespace kv::ui {

namespace {

// The lowest date of the box: while the box is on it, it shows no date.
const QDate kNoDate(1899, 12, 30);

bool isSeparator(QChar c) { return c == u'-' || c == u'/' || c == u'.'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The longest text a date is typed in: "yyyy-MM-dd", or "yyyyMMdd" without separators.
constexpr int kLongest = 10;
constexpr int kLongestDigits = 8;

// A text read as a date, and where its year, month and day stand: start and length.
struct Reading {
    QDate date;  // invalid: the text is no date
    std::array<int, 3> start{0, 4, 6};
    std::array<int, 3> length{4, 2, 2};
};

// Reads the whole of `text` as a shop types a date: "yyyy-M-d" with "-", "/" or "." (one kind of
// them), or "yyyyMMdd". Anything else, or a day the calendar does not have, is no date.
Reading readDate(const QString& text) {
    Reading r;
    if (text.size() == kLongestDigits && std::all_of(text.begin(), text.end(), isDigit)) {
        r.date = QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6).toInt());
    } else {
        const QChar separator = text.size() > 4 ? text.at(4) : QChar();
        if (!isSeparator(separator)) return r;
        const QList<QStringView> parts = QStringView(text).split(separator);
        if (parts.size() != 3 || parts[0].size() != 4) return r;
        int at = 0;
        for (int i = 0; i < 3; ++i) {
            const QStringView part = parts[i];
            if (part.isEmpty() || (i > 0 && part.size() > 2) || !std::all_of(part.begin(), part.end(), isDigit)) return r;
            r.start[i] = at;
            r.length[i] = int(part.size());
            at += r.length[i] + 1;
        }
        r.date = QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    }
    if (r.date.isValid() && r.date <= kNoDate) r.date = QDate();
    return r;
}

// Whether a separator typed at the end of `before` has a place there: after the year's four
// digits, or after the month's digits once the year is separated. Anywhere else (at the start,
// after another, after the day, in the middle of digits typed without separators) it is swallowed.
bool separatorFollows(const QString& before) {
    if (before.isEmpty() || !isDigit(before.back())) return false;
    const qsizetype separators = std::count_if(before.begin(), before.end(), isSeparator);
    return separators == 1 || (separators == 0 && before.size() == 4);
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

bool DateBox::takesTyping(const QString& typed) const {
    if (!std::all_of(typed.begin(), typed.end(), [](QChar c) { return isDigit(c) || isSeparator(c); })) return false;
    const QLineEdit* e = lineEdit();
    QString text = e->text();
    int at = e->cursorPosition();
    if (e->hasSelectedText()) {
        at = e->selectionStart();
        text.remove(at, e->selectionLength());
    }
    if (typed.size() == 1 && isSeparator(typed.front()) && at == text.size() && !separatorFollows(text)) return false;
    text.insert(at, typed);
    return text.size() <= kLongest && (text.size() <= kLongestDigits || std::any_of(text.begin(), text.end(), isSeparator));
}

void DateBox::takeTyped(const QString& text) {
    const QDate d = readDate(text).date;
    other_ = d.isValid() ? QString() : text;
    typed_ = true;
    following_ = true;
    setDate(d.isValid() ? d : kNoDate);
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
    // A text pasted with the blanks or the line break of the cell it was copied from.
    const QString trimmed = input.trimmed();
    if (trimmed.size() != input.size()) {
        qsizetype lead = 0;
        while (lead < input.size() && input.at(lead).isSpace()) ++lead;
        pos = int(qBound<qsizetype>(0, pos - lead, trimmed.size()));
        input = trimmed;
    }
    return readDate(input).date.isValid() ? QValidator::Acceptable : QValidator::Intermediate;
}

// A text the box cannot take stays as typed: it is never made into another date.
void DateBox::fixup(QString&) const {}

QDateTime DateBox::dateTimeFromText(const QString& text) const {
    const QDate d = readDate(text).date;
    return QDateTime(d.isValid() ? d : kNoDate, QTime(0, 0));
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
        const Reading r = readDate(e->text());
        if (r.date.isValid() && e->selectedText() != e->text()) {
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
    // A key that types: the first one typed into a stored text that is no date replaces it, as a
    // paste does; a key the box cannot take is swallowed. Every other key (BackSpace, Delete, cut,
    // the cursor keys) goes to the text as it is.
    const QString typed = e->text();
    const bool types = !typed.isEmpty() && typed.front().isPrint() &&
                       !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (holdsStored() && (types || e->matches(QKeySequence::Paste))) lineEdit()->selectAll();
    if (types && !isReadOnly() && !takesTyping(typed)) {
        e->accept();
        return;
    }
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

// Tab leaves the box (QDateTimeEdit walks its sections first), unless what was typed is no date.
bool DateBox::focusNextPrevChild(bool next) { return refusesLeaving() || QAbstractSpinBox::focusNextPrevChild(next); }

bool DateBox::refusesLeaving() {
    const QString why = typedTextMessage();
    if (why.isEmpty()) return false;
    info(window(), kCaption, why);
    setFocus();
    selectAll();
    return true;
}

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

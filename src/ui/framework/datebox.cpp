#include "framework/datebox.h"

#include "text/formats.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>

namespace kv::ui {

namespace {
// The lowest date of the box: while the box is on it, it shows the held text.
const QDate kHeldDate(1899, 12, 30);
}  // namespace

DateBox::DateBox(const QString& objectName, QWidget* parent) : QDateEdit(parent) {
    setObjectName(objectName);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(kHeldDate);
    setSpecialValueText(QStringLiteral(" "));
    calendarWidget()->installEventFilter(this);
}

void DateBox::setStored(const QString& text) {
    const QDate d = fmt::parseDate(text);
    if (d.isValid() && fmt::date(d) == text && d > kHeldDate) {
        held_.clear();
        setSpecialValueText(QStringLiteral(" "));
        setDate(d);
        return;
    }
    held_ = text;
    // A special text of blanks only counts as none: an empty date shows one blank.
    setSpecialValueText(text.trimmed().isEmpty() || text == fmt::kEmptyDate ? QStringLiteral(" ") : text);
    setDate(kHeldDate);
}

QString DateBox::storedText() const { return holdsStored() ? held_ : fmt::date(date()); }

bool DateBox::holdsStored() const { return date() == kHeldDate; }

QString DateBox::noDateMessage(const QString& caption, const QString& empty) const {
    if (!holdsStored()) return {};
    const QString t = held_.trimmed();
    if (t.isEmpty() || t == fmt::kEmptyDate) return empty;
    return QStringLiteral("【%1】“%2”不是日期，请重新选择！").arg(caption, t);
}

void DateBox::stepBy(int steps) {
    if (holdsStored()) {
        setDate(QDate::currentDate());
        return;
    }
    QDateEdit::stepBy(steps);
}

void DateBox::keyPressEvent(QKeyEvent* e) {
    if (holdsStored() && !e->text().isEmpty() && e->text().at(0).isDigit()) {
        setDate(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::YearSection);
    }
    QDateEdit::keyPressEvent(e);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    // A held box opens its calendar on today's month, not on 1899.
    if (watched == calendarWidget() && event->type() == QEvent::Show && holdsStored()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

}  // namespace kv::ui

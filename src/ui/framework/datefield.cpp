/*
 * Pairs a date box with a tick that decides whether its date counts. A user's change sets the tick
 * through a signal; filling by code blocks that signal and sets the tick itself.
 */
#include "framework/datefield.h"

#include "framework/datebox.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace kv::ui {

DateField::DateField(const QString& name, QWidget* parent) : QWidget(parent) {
    tick_ = new QCheckBox(this);
    tick_->setObjectName(QStringLiteral("C_") + name);
    edit_ = new DateBox(name, this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tick_);
    l->addWidget(edit_, 1);
    setFocusProxy(edit_);
    // Changing the date ticks the box: the user means it.
    connect(edit_, &QDateEdit::userDateChanged, tick_, [this] { tick_->setChecked(true); });
}

void DateField::set(const QDate& date, bool ticked) {
    // userDateChanged also follows setDate(), so without the blocker filling the box would tick it
    // even when `ticked` is false.
    const QSignalBlocker b(edit_);
    if (date.isValid()) edit_->setDate(date);
    else edit_->clearDate();
    tick_->setChecked(ticked);
}

void DateField::setStored(const QString& text) {
    const QSignalBlocker b(edit_);
    edit_->setStored(text);
    tick_->setChecked(true);
}

QString DateField::storedText() const { return isTicked() ? edit_->storedText() : QString(); }

QDate DateField::date() const { return edit_->date(); }
bool DateField::isTicked() const { return tick_->isChecked(); }

bool typedDatesTaken(std::initializer_list<DateField*> fields) {
    // Null and unticked fields pass. The one-box list picks the DateBox overload, which shows the
    // refusal; returning at once keeps it to one message.
    for (DateField* f : fields)
        if (f && f->isTicked() && !typedDatesTaken({f->edit()})) return false;
    return true;
}

}  // namespace kv::ui

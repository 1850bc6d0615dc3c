#pragma once

#include "framework/datebox.h"

#include <QDate>
#include <QWidget>

#include <initializer_list>

class QCheckBox;

namespace kv::ui {

// A date filter with its tick box: the date counts only while ticked. The date edit carries the
// object name given (rq1), the tick box that name with "C_" in front.
class DateField : public QWidget {
    Q_OBJECT
public:
    DateField(const QString& name, QWidget* parent = nullptr);

    // An invalid date empties the box.
    void set(const QDate& date, bool ticked);
    // A stored date, ticked: one that is no "yyyy-MM-dd" date shows as it stands and storedText()
    // gives it back unchanged unless a date is picked.
    void setStored(const QString& text);
    // What a document stores: the box's text while ticked (DateBox::storedText), else "".
    QString storedText() const;
    // The date the box shows (DateBox::date): invalid while it shows none.
    QDate date() const;
    bool isTicked() const;
    // The bound of a search: the date shown when ticked, else an invalid date (no bound). A box
    // left blank is no bound; one showing a typed text that is no date is refused by
    // typedDatesTaken() first.
    QDate value() const { return isTicked() ? date() : QDate(); }
    DateBox* edit() const { return edit_; }
    QCheckBox* tick() const { return tick_; }

private:
    QCheckBox* tick_;
    DateBox* edit_;
};

// typedDatesTaken() of the ticked fields: the first that shows a typed text that is no date is
// refused with a message naming it, and gets the focus.
bool typedDatesTaken(std::initializer_list<DateField*> fields);

}  // namespace kv::ui

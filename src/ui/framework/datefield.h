#pragma once

#include "framework/datebox.h"

#include <QDate>
#include <QWidget>

class QCheckBox;

namespace kv::ui {

// A date filter with its tick box: the date counts only while ticked. The date edit carries the
// object name given (rq1), the tick box that name with "C_" in front.
class DateField : public QWidget {
    Q_OBJECT
public:
    DateField(const QString& name, QWidget* parent = nullptr);

    void set(const QDate& date, bool ticked);
    // A stored date, ticked: one that is no "yyyy-MM-dd" date shows as it stands and storedText()
    // gives it back unchanged unless a date is picked.
    void setStored(const QString& text);
    // What a document stores: the box's text while ticked (DateBox::storedText), else "".
    QString storedText() const;
    QDate date() const;
    bool isTicked() const;
    // The date when ticked, else an invalid date.
    QDate value() const { return isTicked() ? date() : QDate(); }
    DateBox* edit() const { return edit_; }
    QCheckBox* tick() const { return tick_; }

private:
    QCheckBox* tick_;
    DateBox* edit_;
};

}  // namespace kv::ui

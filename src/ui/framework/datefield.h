#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace kv::ui {

// A date filter with its tick box: the date counts only while ticked. The date edit carries the
// object name given (rq1), the tick box that name with "C_" in front.
class DateField : public QWidget {
    Q_OBJECT
public:
    DateField(const QString& name, QWidget* parent = nullptr);

    void set(const QDate& date, bool ticked);
    QDate date() const;
    bool isTicked() const;
    // The date when ticked, else an invalid date.
    QDate value() const { return isTicked() ? date() : QDate(); }
    QDateEdit* edit() const { return edit_; }
    QCheckBox* tick() const { return tick_; }

private:
    QCheckBox* tick_;
    QDateEdit* edit_;
};

}  // namespace kv::ui

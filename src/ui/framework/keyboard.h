#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace kv::ui {

// The field order of a form: Enter moves to the next field (and clicks it when it is a push
// button; check boxes and radio buttons are fields like the others),
// the Left arrow moves back to the previous field when the cursor stands at the start of the text.
class FieldNavigator : public QObject {
    Q_OBJECT
public:
    explicit FieldNavigator(QObject* parent = nullptr) : QObject(parent) {}
    // Sets the order; the last field may be a button, which Enter then clicks.
    void setOrder(const QList<QWidget*>& fields);
    // Enter in `from` goes to `to` instead of the next field in the order.
    void setNext(QWidget* from, QWidget* to);
    // Enter that reaches the button `b` only gives it the focus; Enter on the button then presses it.
    void setFocusOnly(QWidget* b);
    // `extra` stands outside the order but takes the keys of `like`, a field of it: Enter goes where
    // Enter in `like` goes, Left where Left in `like` goes.
    void shareKeys(QWidget* extra, QWidget* like);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void go(QWidget* target);
    QList<QPointer<QWidget>> order_;
    QList<QPair<QPointer<QWidget>, QPointer<QWidget>>> jumps_;
    QList<QPointer<QWidget>> focusOnly_;
    QList<QPair<QPointer<QWidget>, QPointer<QWidget>>> shared_;
};

}  // namespace kv::ui

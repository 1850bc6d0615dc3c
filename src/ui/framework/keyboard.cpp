#include "framework/keyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>

namespace kv::ui {

void FieldNavigator::setOrder(const QList<QWidget*>& fields) {
    for (auto& w : order_)
        if (w) w->removeEventFilter(this);
    order_.clear();
    for (QWidget* w : fields) {
        order_.append(w);
        w->installEventFilter(this);
    }
}

void FieldNavigator::setNext(QWidget* from, QWidget* to) { jumps_.append(qMakePair(QPointer<QWidget>(from), QPointer<QWidget>(to))); }

void FieldNavigator::go(QWidget* target) {
    if (!target) return;
    if (auto* b = qobject_cast<QAbstractButton*>(target); b && !b->isCheckable()) {
        b->setFocus();
        if (b->isEnabled()) b->click();
        return;
    }
    target->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(target)) e->selectAll();
}

namespace {
bool cursorAtStart(QObject* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->cursorPosition() == 0 || e->text().isEmpty();
    if (auto* c = qobject_cast<QComboBox*>(w)) return !c->isEditable() || c->lineEdit()->cursorPosition() == 0;
    if (qobject_cast<QTextEdit*>(w)) return false;
    return true;
}
}  // namespace

bool FieldNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~(Qt::KeypadModifier)) return false;
    const int index = int(order_.indexOf(qobject_cast<QWidget*>(watched)));
    if (index < 0) return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter on a push button presses it; check boxes and radio buttons are fields: Enter moves on.
        if (auto* b = qobject_cast<QAbstractButton*>(watched); b && !b->isCheckable()) return false;
        if (auto* c = qobject_cast<QComboBox*>(watched); c && c->view() && c->view()->isVisible()) return false;
        for (const auto& j : jumps_)
            if (j.first == watched) {
                go(j.second);
                return true;
            }
        for (int i = index + 1; i < order_.size(); ++i)
            if (order_[i] && order_[i]->isEnabled() && order_[i]->isVisible()) {
                go(order_[i]);
                return true;
            }
        return false;
    }
    if (key->key() == Qt::Key_Left && cursorAtStart(watched)) {
        for (int i = index - 1; i >= 0; --i)
            if (order_[i] && order_[i]->isEnabled() && order_[i]->isVisible() &&
                !(qobject_cast<QAbstractButton*>(order_[i].data()) &&
                  !qobject_cast<QAbstractButton*>(order_[i].data())->isCheckable())) {
                order_[i]->setFocus();
                return true;
            }
    }
    return false;
}

}  // namespace kv::ui

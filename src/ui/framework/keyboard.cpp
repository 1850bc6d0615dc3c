#include "framework/keyboard.h"
#include "framework/fieldkeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>

#include <cstring>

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

void FieldNavigator::setFocusOnly(QWidget* b) { focusOnly_.append(b); }

void FieldNavigator::go(QWidget* target) {
    if (!target) return;
    if (auto* b = qobject_cast<QAbstractButton*>(target); b && !b->isCheckable() && !focusOnly_.contains(target)) {
        b->setFocus();
        if (b->isEnabled()) b->click();
        return;
    }
    target->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(target)) e->selectAll();
}

namespace {
// The line edit that holds the text cursor of a field, if it has one.
const QLineEdit* textOf(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e;
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable() ? c->lineEdit() : nullptr;
    return nullptr;
}
// The text of a date or number box: its cursor, or its highlighted section (a date box highlights
// the section it is on).
const QLineEdit* spinText(const QWidget* w) {
    return qobject_cast<const QAbstractSpinBox*>(w) ? w->findChild<const QLineEdit*>() : nullptr;
}
}  // namespace

bool cursorAtStart(const QWidget* w) {
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w)) {
        const QLineEdit* e = textOf(w);
        return !e || e->isReadOnly() || e->cursorPosition() == 0 || e->text().isEmpty();
    }
    if (qobject_cast<const QTextEdit*>(w)) return false;
    if (const QLineEdit* e = spinText(w)) return e->cursorPosition() == 0 || (e->hasSelectedText() && e->selectionStart() == 0);
    return true;
}

bool cursorAtEnd(const QWidget* w) {
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w)) {
        const QLineEdit* e = textOf(w);
        return !e || e->isReadOnly() || e->cursorPosition() == e->text().size();
    }
    if (qobject_cast<const QTextEdit*>(w)) return false;
    if (const QLineEdit* e = spinText(w))
        return e->cursorPosition() == e->text().size() || (e->hasSelectedText() && e->selectionEnd() == e->text().size());
    return true;
}

namespace {
class WindowKeys : public QObject {
public:
    WindowKeys(QWidget* window, const QList<QKeySequence>& keys) : QObject(window), keys_(keys) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        if (!keys_.contains(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()))) return false;
        event->ignore();  // not claimed by the box: the window's key runs
        return true;
    }

private:
    QList<QKeySequence> keys_;
};
}  // namespace

void letWindowKeysWin(QWidget* window, const QList<QKeySequence>& keys) {
    auto* filter = new WindowKeys(window, keys);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
            w->installEventFilter(filter);
}

namespace {
const char* const kRightMoves = "kvRightMoves";

// Qt's own dialogs (message boxes, file and print dialogs) are classes of Qt: their default button
// is what Enter presses there.
bool isQtDialog(const QObject* dialog) {
    const char* name = dialog->metaObject()->className();
    return name[0] == 'Q' && std::strcmp(name, "QDialog") != 0;
}

// Takes the Enter that reached a dialog of this program (no field or focused button took it)
// before QDialog hands it to its default button.
class DialogDefaults : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        if (!qobject_cast<QDialog*>(watched) || isQtDialog(watched)) return false;
        event->accept();
        return true;
    }
};
}  // namespace

void guardDialogDefaults(QApplication& app) {
    const QString name = QStringLiteral("kvDialogDefaults");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* guard = new DialogDefaults(&app);
    guard->setObjectName(name);
    app.installEventFilter(guard);
}

void setRightMoves(const QList<QWidget*>& fields) {
    for (QWidget* w : fields) w->setProperty(kRightMoves, true);
}

bool FieldNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~(Qt::KeypadModifier)) return false;
    const int index = int(order_.indexOf(qobject_cast<QWidget*>(watched)));
    if (index < 0) return false;
    // Enter on a push button presses it; check boxes and radio buttons are fields: Enter moves on.
    if (auto* b = qobject_cast<QAbstractButton*>(watched); b && !b->isCheckable() && key->key() != Qt::Key_Left)
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool right = key->key() == Qt::Key_Right && watched->property(kRightMoves).toBool() &&
                       cursorAtEnd(static_cast<QWidget*>(watched));
    if (enter || right) {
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
        return right;  // the Right arrow at the end of the last field goes nowhere
    }
    if (key->key() == Qt::Key_Left && cursorAtStart(static_cast<QWidget*>(watched))) {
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

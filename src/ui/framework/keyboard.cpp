#include "framework/keyboard.h"
#include "framework/datebox.h"
#include "framework/fieldkeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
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

void FieldNavigator::shareKeys(QWidget* extra, QWidget* like) {
    shared_.append(qMakePair(QPointer<QWidget>(extra), QPointer<QWidget>(like)));
    extra->installEventFilter(this);
}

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

const char* const kBoxKeepsKey = "kvBoxKeepsKey";

// Qt's own dialogs (message boxes, file and print dialogs) are classes of Qt: their default button
// is what Enter presses there, and their boxes keep their own keys.
bool isQtDialog(const QObject* dialog) {
    const char* name = dialog->metaObject()->className();
    return name[0] == 'Q' && std::strcmp(name, "QDialog") != 0;
}

bool isInputBox(const QObject* o) {
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
           qobject_cast<const QTextEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o);
}

// Whether a shortcut of context `context` on `owner` acts while `box` has the focus.
bool reaches(Qt::ShortcutContext context, const QWidget* owner, const QWidget* box) {
    if (!owner || !owner->isVisible() || !owner->isEnabled() || owner->window() != box->window()) return false;
    switch (context) {
        case Qt::WidgetShortcut: return false;  // the key of its own widget, not of the window
        case Qt::WidgetWithChildrenShortcut: return owner == box || owner->isAncestorOf(box);
        case Qt::WindowShortcut:
        case Qt::ApplicationShortcut: return true;
    }
    return false;
}

// Whether the window of `box` runs something on `key`.
bool windowCarries(const QWidget* box, const QKeySequence& key) {
    const QWidget* window = box->window();
    for (const QShortcut* s : window->findChildren<QShortcut*>())
        if (s->isEnabled() && s->keys().contains(key) && !s->property(kBoxKeepsKey).toBool() &&
            reaches(s->context(), qobject_cast<const QWidget*>(s->parent()), box))
            return true;
    QList<QAction*> actions = window->findChildren<QAction*>();
    actions += window->actions();
    for (const QAction* a : actions) {
        if (!a->isEnabled() || !a->isVisible() || !a->shortcuts().contains(key) || a->property(kBoxKeepsKey).toBool()) continue;
        for (const QObject* o : a->associatedObjects())
            if (reaches(a->shortcutContext(), qobject_cast<const QWidget*>(o), box)) return true;
    }
    return false;
}

// Takes the ShortcutOverride of a key that the focused box's window carries: the box does not
// claim it, so the window's shortcut runs.
class WindowKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !isInputBox(watched)) return false;
        const auto* box = static_cast<QWidget*>(watched);
        if (qobject_cast<const QDialog*>(box->window()) && isQtDialog(box->window())) return false;
        const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
        if (!windowCarries(box, key)) return false;
        event->ignore();
        return true;
    }
};

}  // namespace

void letWindowKeysWin(QApplication& app) {
    const QString name = QStringLiteral("kvWindowKeys");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* keys = new WindowKeys(&app);
    keys->setObjectName(name);
    app.installEventFilter(keys);
}

void leaveKeyToBoxes(QObject* shortcutOrCommand) { shortcutOrCommand->setProperty(kBoxKeepsKey, true); }

namespace {
const char* const kRightMoves = "kvRightMoves";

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
    // A field outside the order acts where the field whose keys it shares stands.
    QWidget* at = qobject_cast<QWidget*>(watched);
    for (const auto& sh : shared_)
        if (sh.first == watched && sh.second) at = sh.second;
    const int index = int(order_.indexOf(at));
    if (index < 0) return false;
    // Enter on a push button presses it; check boxes and radio buttons are fields: Enter moves on.
    if (auto* b = qobject_cast<QAbstractButton*>(watched); b && !b->isCheckable() && key->key() != Qt::Key_Left)
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool right = key->key() == Qt::Key_Right && watched->property(kRightMoves).toBool() &&
                       cursorAtEnd(static_cast<QWidget*>(watched));
    const bool left = key->key() == Qt::Key_Left && cursorAtStart(static_cast<QWidget*>(watched));
    // A date box that shows a typed text that is no date is not left: it says so.
    if (enter || right || left)
        if (auto* d = qobject_cast<DateBox*>(watched); d && d->refusesLeaving()) return true;
    if (enter || right) {
        if (auto* c = qobject_cast<QComboBox*>(watched); c && c->view() && c->view()->isVisible()) return false;
        for (const auto& j : jumps_)
            if (j.first == at) {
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
    if (left) {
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

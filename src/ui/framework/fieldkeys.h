#pragma once

#include <QKeySequence>
#include <QList>

class QApplication;
class QWidget;

namespace kv::ui {

// The text cursor of a field stands at the start (end) of its text; a field without a text cursor
// (a plain drop-down list, a check box) or a read-only box counts as both. In a date box a
// highlighted first (last) section counts as the start (end) too.
bool cursorAtStart(const QWidget* w);
bool cursorAtEnd(const QWidget* w);

// Where a screen's key chain says so, the Right arrow in these fields moves on like Enter along
// the FieldNavigator order they belong to (to the next field, or it clicks the button that ends
// the order), once the text cursor stands at the end of the text, so that editing inside a text
// still works.
void setRightMoves(const QList<QWidget*>& fields);

// The window's own keys win over the editing keys of its input boxes (Home, End, Shift+Del,
// Ctrl+A …), as the key menus of the screens do: while a box has the focus, a key that an enabled
// shortcut or command of the box's window carries goes to the window instead of the box. A key the
// window does not carry (or carries on a disabled command) stays with the box. Installed once for
// the whole program, so that every window's keys act from wherever its focus stands.
void letWindowKeysWin(QApplication& app);

// The key of `shortcutOrCommand` (a QShortcut or a QAction) stays with a focused input box and
// acts only elsewhere (Ctrl+A selects the text of a box).
void leaveKeyToBoxes(QObject* shortcutOrCommand);

// Enter that no field of a dialog took presses no button. Qt makes the first button of a dialog
// its default when the dialog is shown (or else the first button that gets the focus), so an
// Enter in any field would run a command nobody chose: 整库清空 right after the password, 退出 in
// a list. In this program a button answers Enter only while it has the focus itself; a window
// that gives Enter to a command does so by its own keys (a field order ending in the button, a
// shortcut). Installed once for the whole program; Qt's own dialogs (message boxes, file dialogs)
// keep their default buttons.
void guardDialogDefaults(QApplication& app);

}  // namespace kv::ui

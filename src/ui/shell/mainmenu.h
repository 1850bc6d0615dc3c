#pragma once

#include "framework/screens.h"

#include <QList>
#include <QString>

namespace kv::ui {

// One item of the main menu.
struct MainMenuItem {
    enum class Kind { Menu, Submenu, Modal, Document, Command };
    Kind kind;
    QString name;     // object name of the menu item (N4_1)
    QString caption;  // "1.入库单"
    QString right;    // right code, empty when not gated
    QString parent;   // object name of the menu or submenu it sits in
    QString screen;   // class name of the screen it opens
    ScreenArgs args;  // settings handed to the screen
};

// The nine menus and their items, in menu order.
const QList<MainMenuItem>& mainMenu();
const MainMenuItem* mainMenuItem(const QString& name);

// The twelve toolbar buttons: object name, caption, the item they click (empty: change of user).
struct ToolbarButton {
    QString name;
    QString caption;
    QString item;
};
const QList<ToolbarButton>& toolbarButtons();

}  // namespace kv::ui

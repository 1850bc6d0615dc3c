#pragma once

#include <QImage>

class QIcon;

namespace kv::ui {

enum class ProgramIcon {
    Workshop,  // P_kv
    Restore,   // KV_restore
};

// The two programs' icons, drawn by the program itself at `size` pixels square. The desktop's menu
// entries show the same pictures: the build renders them into the icon theme's files. Qt Gui only
// (no fonts, no application object needed).
QImage programIconImage(ProgramIcon which, int size);

// The icon in the sizes a window's title bar and task bar ask for.
QIcon programIcon(ProgramIcon which);

}  // namespace kv::ui

#include "framework/screens.h"

namespace kv::ui {

// The shell's own screens: change of user, lock screen, tips and about box.
void register_shell_screens(ScreenCatalog& catalog) {
    (void)catalog;
}

}  // namespace kv::ui

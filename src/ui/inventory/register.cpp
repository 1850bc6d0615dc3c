#include "framework/screens.h"

namespace kv::ui {

// The screens of this subsystem, by class name.
void register_inventory_screens(ScreenCatalog& catalog) {
    (void)catalog;
}

}  // namespace kv::ui

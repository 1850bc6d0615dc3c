#include "framework/screens.h"

namespace kv::ui {

// Each subsystem adds its screens here as they are built.
void registerAllScreens(ScreenCatalog& catalog) {
    (void)catalog;
}

}  // namespace kv::ui

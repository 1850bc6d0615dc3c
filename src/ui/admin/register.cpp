/*
 * Enters administration screens in the catalogue under their class names, each with a factory that
 * builds it on request.
 */
#include "framework/screens.h"

#include "admin/xtgl_sjdy.h"
#include "admin/xtgl_xgmm.h"
#include "admin/xtgl_xtsz.h"
#include "admin/xtgl_yhgl.h"

namespace kv::ui {

namespace {

// Serves screens whose constructor takes just the context and the parent; the screen arguments are
// ignored, so one that needs them has to have a factory of its own.
template <class Screen>
ScreenCatalog::Factory make() {
    return [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new Screen(ctx, parent); };
}

}  // namespace

// The screens of this subsystem, by class name.
void register_admin_screens(ScreenCatalog& catalog) {
    catalog.add(QStringLiteral("TForm_xtgl_sjdy"), make<TForm_xtgl_sjdy>());
    catalog.add(QStringLiteral("TForm_xtgl_xtsz"), make<TForm_xtgl_xtsz>());
    catalog.add(QStringLiteral("TForm_xtgl_yhgl"), make<TForm_xtgl_yhgl>());
    catalog.add(QStringLiteral("TForm_xtgl_xgmm"), make<TForm_xtgl_xgmm>());
}

}  // namespace kv::ui

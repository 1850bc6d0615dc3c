/*
 * Registers a factory for each of four shell dialogs under its class name, the same text the menu
 * table uses as screen, so the two spellings must agree.
 */
#include "framework/screens.h"
#include "shell/help_bbxx.h"
#include "shell/help_nzdm.h"
#include "shell/xtgl_ghyh.h"
#include "shell/xtgl_lock.h"

namespace kv::ui {

// The shell's own screens: change of user, lock screen, tips and about box.
void register_shell_screens(ScreenCatalog& catalog) {
    catalog.add(QStringLiteral("TForm_xtgl_ghyh"), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) {
        return new TForm_xtgl_ghyh(ctx, parent);
    });
    catalog.add(QStringLiteral("TForm_xtgl_lock"), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) {
        return new TForm_xtgl_lock(ctx, parent);
    });
    catalog.add(QStringLiteral("TForm_help_nzdm"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) {
        auto* w = new TForm_help_nzdm(ctx, parent);
        // A negative page falls back to the first one, so the dialog can also be opened without a
        // page: -1 becomes 0, 2 stays 2.
        w->showPage(args.page < 0 ? 0 : args.page);
        return w;
    });
    catalog.add(QStringLiteral("TForm_help_bbxx"), [](AppContext&, QWidget* parent, const ScreenArgs&) {
        return new TForm_help_bbxx(parent);
    });
}

}  // namespace kv::ui

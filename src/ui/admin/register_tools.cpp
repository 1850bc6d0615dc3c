/*
 * Enters the administration tools in the screen catalogue, each under its class name with a
 * function that creates the window when the catalogue calls it. The windows are created with the
 * caller's parent. Only the backup tool uses the screen arguments, to open at a given page.
 */
#include "admin/xtgl_backdata.h"
#include "admin/xtgl_mrtx.h"
#include "admin/xtgl_pmfbl.h"
#include "admin/xtgl_sjcsh.h"
#include "admin/xtgl_xtrz.h"
#include "framework/screens.h"

namespace kv::ui {

// The administration tools: backup, log viewer, daily reminder, screen resolution, data initialisation.
void register_admin_tool_screens(ScreenCatalog& catalog) {
    catalog.add(QStringLiteral("TForm_xtgl_backdata"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) {
        auto* w = new TForm_xtgl_backdata(ctx, parent);
        // A negative page means none was asked for and opens the first; 0 and above are passed on
        // as they are.
        w->showPage(args.page < 0 ? 0 : args.page);
        return w;
    });
    catalog.add(QStringLiteral("TForm_xtgl_mrtx"), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) {
        return new TForm_xtgl_mrtx(ctx, parent);
    });
    catalog.add(QStringLiteral("TForm_xtgl_pmfbl"), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) {
        return new TForm_xtgl_pmfbl(ctx, parent);
    });
    catalog.add(QStringLiteral("TForm_xtgl_sjcsh"), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) {
        return new TForm_xtgl_sjcsh(ctx, parent);
    });
    catalog.add(QStringLiteral("TForm_xtgl_xtrz"), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) {
        return new TForm_xtgl_xtrz(ctx, parent);
    });
}

}  // namespace kv::ui

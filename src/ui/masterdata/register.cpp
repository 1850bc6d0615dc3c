/*
 * Fills the screen catalogue with one factory for each master data screen, keyed by class name. A
 * factory runs when its screen is asked for and returns a new widget under the given parent. Only
 * the last one reads the screen arguments.
 */
#include "framework/screens.h"
#include "masterdata/jbxx_ljckje.h"
#include "masterdata/khgl_clda.h"
#include "masterdata/jbxx.h"
#include "masterdata/jbxx_wxsjdy.h"
#include "masterdata/khgl_khda.h"
#include "masterdata/ljzldy.h"

#include <algorithm>

namespace kv::ui {

// The screens of this subsystem, by class name.
void register_masterdata_screens(ScreenCatalog& catalog) {
    // Customers and suppliers share one class; the PartnerKind passed here tells them apart, so
    // the second key names no class of its own.
    catalog.add(QStringLiteral("TForm_khgl_khda"), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* {
        return new TForm_khgl_khda(ctx, parent, PartnerKind::Customer);
    });
    catalog.add(QStringLiteral("TForm_khgl_gysda"), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* {
        return new TForm_khgl_khda(ctx, parent, PartnerKind::Supplier);
    });
    catalog.add(QStringLiteral("TForm_khgl_clda"), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* {
        return new TForm_khgl_clda(ctx, parent);
    });
    catalog.add(QStringLiteral("TForm_ljzldy"), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* {
        return new TForm_ljzldy(ctx, parent);
    });
    catalog.add(QStringLiteral("TForm_jbxx_ljckje"), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* {
        return new TForm_jbxx_ljckje(ctx, parent);
    });
    catalog.add(QStringLiteral("TForm_jbxx_wxsjdy"), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* {
        return new TForm_jbxx_wxsjdy(ctx, parent);
    });
    catalog.add(QStringLiteral("TForm_jbxx"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        // The page number is clamped before the cast, so RegisterKind only receives 0 to 3: page 7
        // opens as 3 and -1 as 0.
        return new TForm_jbxx(ctx, parent, kv::RegisterKind(std::clamp(args.page, 0, 3)));
    });
}

}  // namespace kv::ui

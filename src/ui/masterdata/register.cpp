#include "framework/screens.h"
#include "masterdata/khgl_clda.h"
#include "masterdata/khgl_khda.h"
#include "masterdata/ljzldy.h"

namespace kv::ui {

// The screens of this subsystem, by class name.
void register_masterdata_screens(ScreenCatalog& catalog) {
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
}

}  // namespace kv::ui

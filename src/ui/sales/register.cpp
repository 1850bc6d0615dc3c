#include "framework/screens.h"
#include "sales/xsgl_cxjd.h"
#include "sales/xsgl_kd.h"
#include "sales/xsgl_khcx.h"
#include "sales/xsgl_search.h"
#include "sales/xsgl_xsd.h"

namespace kv::ui {

// The screens of this subsystem, by class name.
void register_sales_screens(ScreenCatalog& catalog) {
    catalog.add(QStringLiteral("TForm_xsgl_xsd"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* w = new TForm_xsgl_xsd(ctx, parent);
        if (!args.docNumber.isEmpty()) w->setNumber(args.docNumber);
        return w;
    });
    catalog.add(QStringLiteral("TForm_xsgl_search"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_search(ctx, parent); });
    catalog.add(QStringLiteral("TForm_xsgl_kd"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        return new TForm_xsgl_kd(ctx, parent, args.text(QStringLiteral("id")).toLongLong(), args.text(QStringLiteral("vm_dh")),
                                 args.text(QStringLiteral("wldw")));
    });
    catalog.add(QStringLiteral("TForm_xsgl_kd_xg"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        return new TForm_xsgl_kd_xg(ctx, parent, args.text(QStringLiteral("id")).toLongLong(), args.text(QStringLiteral("vm_dh")),
                                    args.text(QStringLiteral("wldw")));
    });
    catalog.add(QStringLiteral("TForm_xsgl_khcx"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_khcx(ctx, parent); });
    catalog.add(QStringLiteral("TForm_xsgl_khcx_lxr"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_khcx_lxr(ctx, parent); });
    catalog.add(QStringLiteral("TForm_xsgl_cxjd"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_cxjd(ctx, parent); });
}

}  // namespace kv::ui

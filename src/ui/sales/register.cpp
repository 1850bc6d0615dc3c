/*
 * Fills the screen catalog with factories for the sales screens, so that a screen can be opened by
 * its name without the opener including its header. The catalog holds functions, not widgets: a
 * screen is built with new when its factory is called, under the parent passed in. What a screen
 * needs is read from the arguments inside the factory, a document number from docNumber and other
 * values as named texts. Screens that need nothing leave the arguments unnamed.
 */
#include "framework/screens.h"
#include "sales/xsgl_cxjd.h"
#include "sales/xsgl_jj.h"
#include "sales/xsgl_jjcl.h"
#include "sales/xsgl_kd.h"
#include "sales/xsgl_khcx.h"
#include "sales/xsgl_ljckje.h"
#include "sales/xsgl_rk.h"
#include "sales/xsgl_lscx.h"
#include "sales/xsgl_search.h"
#include "sales/xsgl_thd.h"
#include "sales/xsgl_thd_cx.h"
#include "sales/xsgl_thd_kd.h"
#include "sales/xsgl_thd_sel.h"
#include "sales/xsgl_xsd.h"

namespace kv::ui {

// The screens of this subsystem, by class name.
void register_sales_screens(ScreenCatalog& catalog) {
    catalog.add(QStringLiteral("TForm_xsgl_xsd"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* w = new TForm_xsgl_xsd(ctx, parent);
        // The number is handed over after construction and only when there is one. An opening
        // without a number leaves the window as its constructor set it up.
        if (!args.docNumber.isEmpty()) w->setNumber(args.docNumber);
        return w;
    });
    catalog.add(QStringLiteral("TForm_xsgl_search"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_search(ctx, parent); });
    catalog.add(QStringLiteral("TForm_xsgl_kd"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        // toLongLong is called without its ok flag, so an id text that is empty or not a number
        // reaches the constructor as 0, while "12" arrives as 12.
        return new TForm_xsgl_kd(ctx, parent, args.text(QStringLiteral("id")).toLongLong(), args.text(QStringLiteral("vm_dh")),
                                 args.text(QStringLiteral("wldw")));
    });
    // A class of its own that takes the same three values as the line dialog above; the return
    // line dialogs further down share one class instead.
    catalog.add(QStringLiteral("TForm_xsgl_kd_xg"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        return new TForm_xsgl_kd_xg(ctx, parent, args.text(QStringLiteral("id")).toLongLong(), args.text(QStringLiteral("vm_dh")),
                                    args.text(QStringLiteral("wldw")));
    });
    catalog.add(QStringLiteral("TForm_xsgl_khcx"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_khcx(ctx, parent); });
    catalog.add(QStringLiteral("TForm_xsgl_khcx_lxr"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_khcx_lxr(ctx, parent); });
    catalog.add(QStringLiteral("TForm_xsgl_lscx"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_lscx(ctx, parent); });
    catalog.add(QStringLiteral("TForm_xsgl_thlscx"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_thlscx(ctx, parent); });
    // The sales return, its search, line dialogs and settle choice.
    catalog.add(QStringLiteral("TForm_xsgl_thd"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* w = new TForm_xsgl_thd(ctx, parent);
        if (!args.docNumber.isEmpty()) w->setNumber(args.docNumber);
        return w;
    });
    catalog.add(QStringLiteral("TForm_xsgl_xsth_cx"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_xsth_cx(ctx, parent); });
    using ReturnLineVariant = TForm_xsgl_thd_kd::Variant;
    // Two catalog names lead to one class, and only the variant tells them apart. The lambda
    // captures variant by value because the list of pairs is gone once the loop ends, while the
    // factory lives on in the catalog.
    for (const auto& [name, variant] : {std::pair{"TForm_xsgl_thd_kd", ReturnLineVariant::Entry},
                                        std::pair{"TForm_xsgl_thd_kd_xg", ReturnLineVariant::Edit}})
        catalog.add(QString::fromLatin1(name), [variant](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
            // The bill number travels here under vm_dh_th, not vm_dh as for the sales line
            // dialogs, so an opener has to fill that key.
            return new TForm_xsgl_thd_kd(ctx, parent, variant, args.text(QStringLiteral("id")).toLongLong(),
                                         args.text(QStringLiteral("vm_dh_th")));
        });
    catalog.add(QStringLiteral("TForm_xsgl_thd_sel"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        return new TForm_xsgl_thd_sel(ctx, parent, args.text(QStringLiteral("vm_dh")));
    });
    catalog.add(QStringLiteral("TForm_xsgl_cxjd"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_cxjd(ctx, parent); });
    catalog.add(QStringLiteral("TForm_xsgl_jj"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        return new TForm_xsgl_jj(ctx, parent, args.text(QStringLiteral("vm_dh")));
    });
    catalog.add(QStringLiteral("TForm_xsgl_jjcl"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_jjcl(ctx, parent); });
    catalog.add(QStringLiteral("TForm_xsgl_ljckje"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_ljckje(ctx, parent); });
    catalog.add(QStringLiteral("TForm_xsgl_rk"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_xsgl_rk(ctx, parent); });
}

}  // namespace kv::ui

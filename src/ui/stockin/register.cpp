/*
 * Fills the screen catalog with factories for the stock-in screens, keyed by class name. The
 * catalog receives functions, not widgets, so a screen is built when its factory runs, with the
 * context, parent and arguments of that call. Two factories here use the arguments; the others
 * leave that parameter unnamed and ignore it.
 */
#include "framework/screens.h"
#include "stockin/rkgl_excel.h"
#include "stockin/rkgl_khcx.h"
#include "stockin/rkgl_khcx_lxr.h"
#include "stockin/rkgl_ljzldy_cx.h"
#include "stockin/rkgl_lscx.h"
#include "stockin/rkgl_rkd.h"
#include "stockin/rkgl_rkd_save.h"
#include "stockin/rkgl_rkd_xg.h"

#include <QComboBox>

namespace kv::ui {

// Declared by hand instead of through a header, so the signature and namespace must match the
// definition or the program fails to link.
void register_stockreturn_screens(ScreenCatalog& catalog);  // register_return.cpp

// The screens of this subsystem, by class name.
void register_stockin_screens(ScreenCatalog& catalog) {
    catalog.add(QStringLiteral("TForm_rkgl_rkd"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* w = new TForm_rkgl_rkd(ctx, parent);
        // The number is set only after construction; without one the window stays as its
        // constructor left it.
        if (!args.docNumber.isEmpty()) w->setNumber(args.docNumber);
        return w;
    });
    catalog.add(QStringLiteral("TForm_rkd_xg"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* d = new TForm_rkd_xg(ctx, parent);
        // Lists and amounts are written here; the generic arguments cannot fill a list.
        for (auto it = args.texts.cbegin(); it != args.texts.cend(); ++it) d->setField(it.key(), it.value());
        return d;
    });
    catalog.add(QStringLiteral("TForm_ljzldy_cx"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_ljzldy_cx(ctx, parent); });
    catalog.add(QStringLiteral("TForm_rkd_save"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_rkd_save(ctx, parent); });
    catalog.add(QStringLiteral("TForm_rkgl_khcx"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_rkgl_khcx(ctx, parent); });
    catalog.add(QStringLiteral("TForm_rkgl_khcx_lxr"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_rkgl_khcx_lxr(ctx, parent); });
    catalog.add(QStringLiteral("TForm_rkgl_lscx"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_rkgl_lscx(ctx, parent); });
    // This class has no include of its own name; its declaration comes in through one of the
    // headers above.
    catalog.add(QStringLiteral("TForm_rkgl_thlscx"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_rkgl_thlscx(ctx, parent); });
    catalog.add(QStringLiteral("TForm_rkgl_excel"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_rkgl_excel(ctx, parent); });
    // Registering the return screens from here means that one call to register_stockin_screens()
    // covers both groups.
    register_stockreturn_screens(catalog);
}

}  // namespace kv::ui

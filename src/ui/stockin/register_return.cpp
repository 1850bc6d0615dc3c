/*
 * Adds the factories of the stock-in return screens to the catalog it is given. Arguments reach a
 * screen either through its constructor or, for the document number, through a setter afterwards.
 */
#include "framework/screens.h"
#include "stockin/rkgl_thd.h"
#include "stockin/rkgl_thd_cx.h"
#include "stockin/rkgl_thd_kd.h"
#include "stockin/rkgl_thd_sel.h"

namespace kv::ui {

// The screens of the stock-in return, by class name.
void register_stockreturn_screens(ScreenCatalog& catalog) {
    catalog.add(QStringLiteral("TForm_rkgl_thd"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* w = new TForm_rkgl_thd(ctx, parent);
        if (!args.docNumber.isEmpty()) w->setNumber(args.docNumber);
        return w;
    });
    catalog.add(QStringLiteral("TForm_rkgl_rkth_cx"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_rkgl_rkth_cx(ctx, parent); });
    using V = TForm_rkgl_thd_kd::Variant;
    // One class serves two catalog names that differ only in the variant. It is captured by value
    // because the factory runs long after the loop variable is gone.
    for (const auto& [name, variant] : {std::pair{"TForm_rkgl_thd_kd", V::Entry}, std::pair{"TForm_rkgl_thd_kd_xg", V::Edit}})
        catalog.add(QString::fromLatin1(name), [variant](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
            // toLongLong() turns "42" into 42, and empty or non-numeric text into 0.
            return new TForm_rkgl_thd_kd(ctx, parent, variant, args.text(QStringLiteral("id")).toLongLong(), args.text(QStringLiteral("vm_dh_th")));
        });
    catalog.add(QStringLiteral("TForm_rkgl_thd_sel"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        return new TForm_rkgl_thd_sel(ctx, parent, args.text(QStringLiteral("vm_dh")));
    });
}

}  // namespace kv::ui

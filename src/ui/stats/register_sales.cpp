/*
 * Ties each screen's class-name key to a factory that the catalog calls with the context, the
 * parent and the opening arguments.
 */
#include "framework/screens.h"
#include "stats/cwgl_wxtj.h"
#include "stats/cwgl_xstj.h"

namespace kv::ui {

// The statistics of sales, quotations, sales returns and repair orders, by class name.
void register_stats_sales_screens(ScreenCatalog& catalog) {
    // The mode must be exactly "BJ" to open the quotation statistics; any other text, an empty one
    // included, opens the settled sales.
    catalog.add(QStringLiteral("TForm_cwgl_xstj"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        return new TForm_cwgl_xstj(ctx, parent, args.text(QStringLiteral("vm_dh_bs")));
    });
    catalog.add(QStringLiteral("TForm_cwgl_xsthtj"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_cwgl_xsthtj(ctx, parent); });
    catalog.add(QStringLiteral("TForm_cwgl_wxtj"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_cwgl_wxtj(ctx, parent); });
    // OrderNo is set after construction, so the constructor cannot use it.
    catalog.add(QStringLiteral("TForm_cwgl_wxtj_mx"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* d = new TForm_cwgl_wxtj_mx(ctx, parent);
        d->OrderNo = args.text(QStringLiteral("OrderNo"));
        return d;
    });
}

}  // namespace kv::ui

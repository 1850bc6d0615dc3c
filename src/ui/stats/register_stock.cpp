/*
 * Ties four class-name keys to factories; each call builds a new dialog from the context and the
 * parent alone.
 */
#include "framework/screens.h"
#include "stats/cwgl_jyqkbb.h"
#include "stats/cwgl_rktj.h"
#include "stats/zh_tj.h"

namespace kv::ui {

// The stock-in statistics, the combined statistics report and the operating statement.
void register_stats_stock_screens(ScreenCatalog& catalog) {
    // The arguments stay unnamed in this and the other factories here: nothing the caller passes
    // reaches the dialog, so a screen that needs an opening value must take it in its lambda.
    catalog.add(QStringLiteral("TForm_cwgl_rktj"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_cwgl_rktj(ctx, parent); });
    catalog.add(QStringLiteral("TForm_cwgl_rkthtj"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_cwgl_rkthtj(ctx, parent); });
    catalog.add(QStringLiteral("TForm_zh_tj"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_zh_tj(ctx, parent); });
    catalog.add(QStringLiteral("TForm_cwgl_jyqkbb"),
                [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new TForm_cwgl_jyqkbb(ctx, parent); });
}

}  // namespace kv::ui

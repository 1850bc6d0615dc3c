/*
 * Fills one screen catalog by calling a registration function for each subsystem in turn.
 */
#include "framework/screens.h"

namespace kv::ui {

// These functions are declared here by hand, so their parameters must match the definitions: a
// mismatch still compiles and shows up only at link time. A new subsystem needs both a declaration
// here and a call in registerAllScreens, or its screens stay out of the catalog.
void register_admin_screens(ScreenCatalog& catalog);
void register_admin_tool_screens(ScreenCatalog& catalog);
void register_shell_screens(ScreenCatalog& catalog);
void register_masterdata_screens(ScreenCatalog& catalog);
void register_stockin_screens(ScreenCatalog& catalog);
void register_sales_screens(ScreenCatalog& catalog);
void register_repair_screens(ScreenCatalog& catalog);
void register_inventory_screens(ScreenCatalog& catalog);
void register_finance_screens(ScreenCatalog& catalog);
void register_stats_stock_screens(ScreenCatalog& catalog);
void register_stats_sales_screens(ScreenCatalog& catalog);

// Every subsystem registers the screens it has built.
void registerAllScreens(ScreenCatalog& catalog) {
    register_shell_screens(catalog);
    register_admin_screens(catalog);
    register_admin_tool_screens(catalog);
    register_masterdata_screens(catalog);
    register_stockin_screens(catalog);
    register_sales_screens(catalog);
    register_repair_screens(catalog);
    register_inventory_screens(catalog);
    register_finance_screens(catalog);
    register_stats_stock_screens(catalog);
    register_stats_sales_screens(catalog);
}

}  // namespace kv::ui

#include "framework/screens.h"
#include "repair/repairqueryscreen.h"
#include "repair/wxd_zt.h"
#include "repair/wxgl_cxjd.h"
#include "repair/wxgl_gjd.h"
#include "repair/wxgl_tsgl.h"
#include "repair/wxgl_wxll_jj.h"
#include "repair/wxgl_pg_xz.h"
#include "repair/wxgl_wxd.h"
#include "repair/wxgl_wxd_cphm.h"
#include "repair/wxgl_wxll_kd.h"
#include "repair/wxgl_wxll_xz.h"
#include "repair/wxgl_wxmm_kd.h"
#include "repair/wxgl_wxmm_xz.h"

namespace kv::ui {

namespace {

// A line dialog gets the opener's values through its fields (lists included).
template <class T>
QWidget* lineDialog(AppContext& ctx, QWidget* parent, const ScreenArgs& args) {
    auto* d = new T(ctx, parent);
    for (auto it = args.texts.cbegin(); it != args.texts.cend(); ++it) d->setField(it.key(), it.value());
    return d;
}

template <class T>
void add(ScreenCatalog& catalog, const char* name) {
    catalog.add(QString::fromLatin1(name), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new T(ctx, parent); });
}

}  // namespace

// The screens of this subsystem, by class name. Estimates, urgent parts, the old-order finder,
// complaints and the queries are added beside these; the order window offers them its commands
// (打开 opens TForm_wxgl_cxjd, 急件 of the stock picker TForm_wxgl_wxll_jj) and the
// RepairDocument interface.
void register_repair_screens(ScreenCatalog& catalog) {
    add<TForm_wxd_zt>(catalog, "TForm_wxd_zt");
    catalog.add(QStringLiteral("TForm_wxgl_wxd"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* w = new TForm_wxgl_wxd(ctx, parent);
        if (!args.docNumber.isEmpty()) w->setNumber(args.docNumber);
        return w;
    });
    add<TForm_wxgl_wxmm_xz>(catalog, "TForm_wxgl_wxmm_xz");
    add<TForm_wxgl_qtmm_xz>(catalog, "TForm_wxgl_qtmm_xz");
    add<TForm_wxgl_wxll_xz>(catalog, "TForm_wxgl_wxll_xz");
    add<TForm_wxgl_pg_xz>(catalog, "TForm_wxgl_pg_xz");
    add<TForm_wxgl_wxd_cphm>(catalog, "TForm_wxgl_wxd_cphm");
    add<TForm_wxgl_wxd_khmc>(catalog, "TForm_wxgl_wxd_khmc");
    add<TForm_wxgl_wxd_lxr>(catalog, "TForm_wxgl_wxd_lxr");
    catalog.add(QStringLiteral("TForm_wxgl_wxxm_kd"), lineDialog<TForm_wxgl_wxxm_kd>);
    catalog.add(QStringLiteral("TForm_wxgl_qtxm_kd"), lineDialog<TForm_wxgl_qtxm_kd>);
    catalog.add(QStringLiteral("TForm_wxgl_wxll_kd"), lineDialog<TForm_wxgl_wxll_kd>);
    catalog.add(QStringLiteral("TForm_wxgl_wxll_kd1"), lineDialog<TForm_wxgl_wxll_kd1>);
    // Estimates, complaints, the finders of old documents and the repair queries.
    catalog.add(QStringLiteral("TForm_wxgl_gjd"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* w = new TForm_wxgl_gjd(ctx, parent);
        if (!args.docNumber.isEmpty()) w->setNumber(args.docNumber);
        return w;
    });
    catalog.add(QStringLiteral("TForm_wxgl_tsgl"), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* w = new TForm_wxgl_tsgl(ctx, parent);
        if (!args.docNumber.isEmpty()) w->setNumber(args.docNumber);
        return w;
    });
    catalog.add(QStringLiteral("TForm_wxgl_wxll_jj"), lineDialog<TForm_wxgl_wxll_jj>);
    add<TForm_wxgl_cxjd>(catalog, "TForm_wxgl_cxjd");
    add<TForm_wxgl_gjd_cxjd>(catalog, "TForm_wxgl_gjd_cxjd");
    add<TForm_wxgl_ts_cxjd>(catalog, "TForm_wxgl_ts_cxjd");
    add<TForm_wxgl_wxls_jdcx>(catalog, "TForm_wxgl_wxls_jdcx");
    add<TForm_wxgl_wxls_jscx>(catalog, "TForm_wxgl_wxls_jscx");
    add<TForm_wxgl_gjls>(catalog, "TForm_wxgl_gjls");
    add<TForm_wxgl_wxls_tccx>(catalog, "TForm_wxgl_wxls_tccx");
    add<TForm_wxgl_tsgl_lscx>(catalog, "TForm_wxgl_tsgl_lscx");
}

}  // namespace kv::ui

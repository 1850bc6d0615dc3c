/*
 * Fills the screen catalogue of the inventory subsystem, pairing each class name with a factory
 * that builds the widget on demand. Three templates cover the ways a new screen takes its opening
 * arguments: not at all, text by text through setField(), or as an existing document number. The
 * registered names are the strings that windows pass to openModalScreen(), so both sides must be
 * changed together.
 */
#include "framework/screens.h"
#include "inventory/dhd_kd.h"
#include "inventory/dhd_save.h"
#include "inventory/dhgl_kccx.h"
#include "inventory/dhgl_kd.h"
#include "inventory/dhgl_lscx.h"
#include "inventory/dhgl_search.h"
#include "inventory/kc_dy_sel.h"
#include "inventory/kccx.h"
#include "inventory/kcgl_kccx_tj.h"
#include "inventory/kcgl_pd_lscx.h"
#include "inventory/kcgl_pdcx.h"
#include "inventory/kcgl_pdd.h"
#include "inventory/rkd_xgN.h"
#include "inventory/rkgl_dhd.h"

namespace kv::ui {

namespace {

template <class T>
void plain(ScreenCatalog& catalog, const char* name) {
    // The factory leaves the arguments unread. The new widget is handed to its parent, which
    // deletes it under Qt's ownership rule when there is one.
    catalog.add(QString::fromLatin1(name), [](AppContext& ctx, QWidget* parent, const ScreenArgs&) -> QWidget* { return new T(ctx, parent); });
}

// Dialogs whose lists and amount boxes are written field by field (the generic arguments fill
// plain edits only).
template <class T>
void withFields(ScreenCatalog& catalog, const char* name) {
    catalog.add(QString::fromLatin1(name), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* d = new T(ctx, parent);
        // The texts are written before the widget is returned, hence before it is shown.
        // TForm_rkd_xgN depends on this, as its first showEvent() reads the mode from a field set
        // here.
        for (auto it = args.texts.cbegin(); it != args.texts.cend(); ++it) d->setField(it.key(), it.value());
        return d;
    });
}

template <class T>
void document(ScreenCatalog& catalog, const char* name) {
    catalog.add(QString::fromLatin1(name), [](AppContext& ctx, QWidget* parent, const ScreenArgs& args) -> QWidget* {
        auto* w = new T(ctx, parent);
        // Without a document number the window keeps its own numbering; with one, the number is
        // set before the caller gets the window.
        if (!args.docNumber.isEmpty()) w->setNumber(args.docNumber);
        return w;
    });
}

}  // namespace

// The screens of this subsystem, by class name.
void register_inventory_screens(ScreenCatalog& catalog) {
    // Purchase orders and inquiries.
    document<TForm_rkgl_dhd>(catalog, "TForm_rkgl_dhd");
    plain<TForm_dhgl_kccx>(catalog, "TForm_dhgl_kccx");
    plain<TForm_dhgl_search>(catalog, "TForm_dhgl_search");
    withFields<TForm_dhgl_kd>(catalog, "TForm_dhgl_kd");
    withFields<TForm_dhgl_kd_xg>(catalog, "TForm_dhgl_kd_xg");
    withFields<TForm_dhd_kd>(catalog, "TForm_dhd_kd");
    plain<TForm_dhd_save>(catalog, "TForm_dhd_save");
    plain<TForm_dhgl_lscx>(catalog, "TForm_dhgl_lscx");
    // Stock.
    plain<TForm_kccx>(catalog, "TForm_kccx");
    plain<TForm_kcxg>(catalog, "TForm_kcxg");
    plain<Tkcgl_kccx_tj_Form>(catalog, "Tkcgl_kccx_tj_Form");
    plain<TForm_kc_dy_sel>(catalog, "TForm_kc_dy_sel");
    withFields<TForm_rkd_xgN>(catalog, "TForm_rkd_xgN");
    // Stock-takes.
    document<TForm_kcgl_pdd>(catalog, "TForm_kcgl_pdd");
    plain<TForm_kcgl_pdcx>(catalog, "TForm_kcgl_pdcx");
    plain<TForm_kcgl_pd_lscx>(catalog, "TForm_kcgl_pd_lscx");
}

}  // namespace kv::ui

/*
 * Builds the supplier look-up windows from one table of openers. The table is turned into two tag
 * tables, one for searching by supplier name and one for searching by contact; a tag tells which
 * window and boxes receive the picked supplier. SupplierLookup translates a short variant into the
 * full settings of the framework's pick list, and the concrete windows differ just in the variant
 * they pass.
 */
#include "stockin/rkgl_khcx.h"

#include "masterdata/khgl_khda_lrxg.h"

using kv::ui::CallerTag;
using kv::ui::TagTable;

namespace {

// For ASCII names such as tags, windows and boxes. Chinese captions need fromUtf8 instead, as
// Latin-1 would turn each of their bytes into a separate character.
QString L(const char* s) { return QString::fromLatin1(s); }

// An opener of the look-up. A bill (`codeBox` set) gets the whole supplier block, the code into
// `codeBox`, then the focus on `focus`; a list or statistics screen one value into one search box:
// the name into `nameBox`, the contact into `contactBox` (none: searched by name only).
struct Opener {
    const char* tag;
    const char* window;
    const char* codeBox;
    const char* focus;
    const char* nameBox;
    const char* contactBox;
};

// A window with two pages has two rows here, the second with a "1" at the end of tag and boxes:
// "rklscx" fills wldw or lxr, "rklscx1" fills wldw1 or lxr1 of the same window.
constexpr Opener kOpeners[] = {
    {"rkd", "TForm_rkgl_rkd", "wldw_code", "fkfs", nullptr, nullptr},
    {"dhd", "TForm_rkgl_dhd", "wldw_code", "vm_ywy", nullptr, nullptr},
    {"rklscx", "TForm_rkgl_lscx", nullptr, nullptr, "wldw", "lxr"},
    {"rklscx1", "TForm_rkgl_lscx", nullptr, nullptr, "wldw1", "lxr1"},
    {"yfk", "TForm_yfk_main", nullptr, nullptr, "wldw", "lxr"},
    {"yfk1", "TForm_yfk_main", nullptr, nullptr, "wldw1", "lxr1"},
    {"rkthd", "TForm_rkgl_thd", "khdh", "vm_fkfs", nullptr, nullptr},
    {"xsd_rk", "TForm_xsgl_rk", nullptr, nullptr, "wldw", nullptr},
    {"rkth_cx", "TForm_rkgl_rkth_cx", nullptr, nullptr, "wldw", "lxr"},
    {"rkthlscx", "TForm_rkgl_thlscx", nullptr, nullptr, "wldw", "lxr"},
    {"rkthlscx1", "TForm_rkgl_thlscx", nullptr, nullptr, "wldw1", "lxr1"},
    {"rkthlscx_tj", "TForm_cwgl_rkthtj", nullptr, nullptr, "wldw", "lxr"},
    {"rkthlscx_tj1", "TForm_cwgl_rkthtj", nullptr, nullptr, "wldw1", "lxr1"},
    {"rkthd_tj", "TForm_cwgl_rkthtj", nullptr, nullptr, "wldw", nullptr},
    {"dhd_save", "TForm_dhd_save", nullptr, nullptr, "wldw", "lxr"},
    {"rkd_save", "TForm_rkd_save", nullptr, nullptr, "wldw", "lxr"},
    {"dhlscx", "TForm_dhgl_lscx", nullptr, nullptr, "wldw", "lxr"},
    {"dhlscx1", "TForm_dhgl_lscx", nullptr, nullptr, "wldw1", "lxr1"},
    {"tj_rklscx", "TForm_cwgl_rktj", nullptr, nullptr, "wldw", "lxr"},
    {"tj_rklscx1", "TForm_cwgl_rktj", nullptr, nullptr, "wldw1", "lxr1"},
    {"yfk_th", "TForm_yfk_th_main", nullptr, nullptr, "wldw", "lxr"},
    {"yfk_th1", "TForm_yfk_th_main", nullptr, nullptr, "wldw1", "lxr1"},
};

// Bill rows go into both tables unchanged, since a bill takes the whole block however the supplier
// was found. Other rows need a box for the wanted value and are left out without one: "xsd_rk" and
// "rkthd_tj" have no contact box, so 22 rows give 22 tags by name and 20 by contact.
QList<CallerTag> tagsBy(bool byName) {
    QList<CallerTag> t;
    for (const Opener& o : kOpeners) {
        if (o.codeBox) {
            t << CallerTag{L(o.tag), L(o.window),
                           {{QStringLiteral("khmc"), QStringLiteral("wldw")}, {QStringLiteral("khmc_ty"), QStringLiteral("wldw_ty")},
                            {QStringLiteral("lxr"), QStringLiteral("lxr")},   {QStringLiteral("lxr_ty"), QStringLiteral("lxr_ty")},
                            {QStringLiteral("lxdh"), QStringLiteral("lxdh")}, {QStringLiteral("khdm"), L(o.codeBox)}},
                           L(o.focus)};
        } else if (const char* box = byName ? o.nameBox : o.contactBox) {
            t << kv::ui::searchBoxTag(o.tag, o.window, byName ? "khmc" : "lxr", box);
        }
    }
    return t;
}

}  // namespace

// Built at the first call and kept until the program ends, so the address stored in a variant
// stays valid for any window's lifetime.
const TagTable& supplierTagsByName() {
    static const TagTable t(tagsBy(true));
    return t;
}

const TagTable& supplierTagsByContact() {
    static const TagTable t(tagsBy(false));
    return t;
}

// The settings are put together in a lambda called on the spot because the base class needs them
// complete before this constructor's body runs. `by` is copied out first: the query and filter
// functions are kept in the settings, while `variant` may be a temporary that ends with the
// constructor call, as it is below.
SupplierLookup::SupplierLookup(kv::ui::AppContext& ctx, QWidget* parent, const Variant& variant)
    : kv::ui::PickList(ctx, parent, [&variant] {
          const kv::stockin::SupplierSearch by = variant.by;
          PickList::Variant v;
          v.className = L(variant.className);
          v.caption = QStringLiteral("供应商查询");
          v.gridCaption = QStringLiteral("供应商");
          v.searchBox = L(variant.searchBox);
          v.searchCaption = QString::fromUtf8(variant.searchCaption);
          v.tags = variant.tags;
          v.fields = {QStringLiteral("khmc"), QStringLiteral("khmc_ty"), QStringLiteral("lxr"),
                      QStringLiteral("lxr_ty"), QStringLiteral("lxdh"), QStringLiteral("khdm")};
          v.query = [by](kv::Database& db) { return kv::stockin::supplierQuery(db, by); };
          v.filter = [by](const QString& text, bool all) { return kv::stockin::supplierFilter(by, text.trimmed(), all); };
          v.add = [](kv::ui::AppContext& c, QWidget* w) { kv::ui::addPartner(c, w, kv::PartnerKind::Supplier); };
          v.showCount = true;
          v.width = by == kv::stockin::SupplierSearch::ByName ? 380 : 460;
          return v;
      }()) {}

TForm_rkgl_khcx::TForm_rkgl_khcx(kv::ui::AppContext& ctx, QWidget* parent)
    : SupplierLookup(ctx, parent, {"TForm_rkgl_khcx", kv::stockin::SupplierSearch::ByName, "khmc", "供应商名称", &supplierTagsByName()}) {}

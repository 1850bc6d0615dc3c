/*
 * Sets up the customer pick list in two variants, by name and by contact, together with the tables
 * that say where a picked customer goes in the window that asked for it. An opener is known by its
 * tag: the two bills receive a whole block of customer fields, while the list, statistics and
 * finance screens receive a single box. Both tables come from the same kOpeners rows, are built at
 * the first call and are shared by the pick lists from then on.
 */
#include "sales/xsgl_khcx.h"

#include "masterdata/khgl_khda_lrxg.h"

using kv::ui::CallerTag;
using kv::ui::TagTable;

namespace {

// For the plain ASCII tags, window and box names only; Chinese text would be garbled by
// fromLatin1() and goes through QStringLiteral.
QString L(const char* s) { return QString::fromLatin1(s); }

// A bill: the whole customer block, then the focus on its payment method.
CallerTag block(const char* tag, const char* window) {
    // Each pair holds the customer field first and the bill's box second: khmc goes to wldw, khdm
    // to khdh. The first names also appear in the lookup's v.fields; keep the two lists in step.
    return {L(tag), L(window),
            {{QStringLiteral("khmc"), QStringLiteral("wldw")}, {QStringLiteral("khmc_ty"), QStringLiteral("wldw_ty")},
             {QStringLiteral("lxr"), QStringLiteral("lxr")},   {QStringLiteral("lxr_ty"), QStringLiteral("lxr_ty")},
             {QStringLiteral("lxdh"), QStringLiteral("lxdh")}, {QStringLiteral("khdm"), QStringLiteral("khdh")}},
            QStringLiteral("vm_fkfs")};
}

// A list, statistics or finance screen: the box the name goes into, the box the contact goes into
// (none: the screen searches by name only).
struct Opener {
    const char* tag;
    const char* window;
    const char* nameBox;
    const char* contactBox;
};

// A window with several pages has one row per page, because the tag and the box names carry the
// page's suffix: the second page of TForm_xsgl_lscx asks with xslscx1 and is filled in wldw1 and
// lxr1.
constexpr Opener kOpeners[] = {
    {"xslscx", "TForm_xsgl_lscx", "wldw", "lxr"},
    {"xslscx1", "TForm_xsgl_lscx", "wldw1", "lxr1"},
    {"xslscx2", "TForm_xsgl_lscx", "wldw2", "lxr2"},
    {"xsth_cx", "TForm_xsgl_xsth_cx", "wldw", "lxr"},
    {"xsthlscx", "TForm_xsgl_thlscx", "wldw", "lxr"},
    {"xsthlscx1", "TForm_xsgl_thlscx", "wldw1", "lxr1"},
    {"ysk", "TForm_ysk_main", "wldw", "lxr"},
    {"ysk1", "TForm_ysk_main", "wldw1", "lxr1"},
    {"ysk_th", "TForm_ysk_th_main", "wldw", "lxr"},
    {"ysk_th1", "TForm_ysk_th_main", "wldw1", "lxr1"},
    {"tj_xslscx", "TForm_cwgl_xstj", "wldw", "lxr"},
    {"tj_xslscx1", "TForm_cwgl_xstj", "wldw1", "lxr1"},
    {"xsthlscx_tj", "TForm_cwgl_xsthtj", "wldw", "lxr"},
    {"xsthlscx_tj1", "TForm_cwgl_xsthtj", "wldw1", "lxr1"},
    {"xs_jj", "TForm_xsgl_jj", "ghdw", nullptr},
};

// A null box leaves the opener out. The two bills and 15 rows make 17 tags by name; xs_jj has no
// contact box, which makes 16 by contact.
QList<CallerTag> tagsBy(bool byName) {
    QList<CallerTag> t{block("xsd", "TForm_xsgl_xsd"), block("xsthd", "TForm_xsgl_thd")};
    for (const Opener& o : kOpeners)
        if (const char* box = byName ? o.nameBox : o.contactBox) t << kv::ui::searchBoxTag(o.tag, o.window, byName ? "khmc" : "lxr", box);
    return t;
}

}  // namespace

const TagTable& customerTagsByName() {
    // Static, so the address that CustomerLookup stores in v.tags stays valid after the call.
    static const TagTable t(tagsBy(true));
    return t;
}

const TagTable& customerTagsByContact() {
    static const TagTable t(tagsBy(false));
    return t;
}

CustomerLookup::CustomerLookup(kv::ui::AppContext& ctx, QWidget* parent, kv::sales::CustomerSearch by)
    : kv::ui::PickList(ctx, parent, [by] {
          // The lambda is called on the spot, as the base class needs the finished Variant in the
          // initializer list.
          const bool byName = by == kv::sales::CustomerSearch::ByName;
          Variant v;
          v.className = byName ? QStringLiteral("TForm_xsgl_khcx") : QStringLiteral("TForm_xsgl_khcx_lxr");
          v.caption = QStringLiteral("客户查询");
          v.gridCaption = QStringLiteral("客户");
          v.searchBox = byName ? QStringLiteral("khmc") : QStringLiteral("lxr");
          v.searchCaption = byName ? QStringLiteral("客户名称") : QStringLiteral("联系人");
          v.tags = byName ? &customerTagsByName() : &customerTagsByContact();
          v.fields = {QStringLiteral("khmc"), QStringLiteral("khmc_ty"), QStringLiteral("lxr"),
                      QStringLiteral("lxr_ty"), QStringLiteral("lxdh"), QStringLiteral("khdm")};
          // `by` is captured by value here and in the filter, since both functions outlive this
          // constructor call.
          v.query = [by](kv::Database& db) { return kv::sales::customerQuery(db, by); };
          v.filter = [by](const QString& text, bool all) { return kv::sales::customerFilter(by, text, all); };
          v.add = [](kv::ui::AppContext& c, QWidget* w) { kv::ui::addPartner(c, w, kv::PartnerKind::Customer); };
          v.addTip = QStringLiteral("新增客户");
          v.stretchLast = true;
          v.enterGoesToList = false;
          v.width = byName ? 400 : 480;
          return v;
      }()) {}

TForm_xsgl_khcx::TForm_xsgl_khcx(kv::ui::AppContext& ctx, QWidget* parent)
    : CustomerLookup(ctx, parent, kv::sales::CustomerSearch::ByName) {}

TForm_xsgl_khcx_lxr::TForm_xsgl_khcx_lxr(kv::ui::AppContext& ctx, QWidget* parent)
    : CustomerLookup(ctx, parent, kv::sales::CustomerSearch::ByContact) {}

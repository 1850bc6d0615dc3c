#include "repair/wxgl_wxd_cphm.h"

#include "masterdata/khgl_clda_lrxg.h"

#include <algorithm>
#include <iterator>

using kv::ui::CallerTag;
using kv::ui::TagTable;
using kv::repair::VehicleSearch;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// An opener of the pickers. A document (`focus` set) gets the fifteen vehicle and owner controls,
// then the focus; a list screen one value into one search box: the plate, the name or the contact
// into the box named for it (none: that picker is not offered there).
struct Opener {
    const char* tag;
    const char* window;
    const char* focus;
    const char* plateBox;
    const char* nameBox;
    const char* contactBox;
};

constexpr Opener kOpeners[] = {
    {"wxd", "TForm_wxgl_wxd", "jclr", nullptr, nullptr, nullptr},
    {"wx_gjd", "TForm_wxgl_gjd", "jclr", nullptr, nullptr, nullptr},
    {"tsgl", "TForm_wxgl_tsgl", "ccrq", nullptr, nullptr, nullptr},
    {"wx_jdcx", "TForm_wxgl_wxls_jdcx", nullptr, "cphm", "khmc", "lxr"},
    {"wx_jscx", "TForm_wxgl_wxls_jscx", nullptr, "cphm", "khmc", "lxr"},
    {"wx_jscx_gj", "TForm_wxgl_gjls", nullptr, "cphm", "khmc", "lxr"},
    {"wx_tccx", "TForm_wxgl_wxls_tccx", nullptr, "cphm", "khmc", nullptr},
    {"wx_tsls", "TForm_wxgl_tsgl_lscx", nullptr, "cphm", "khmc", "lxr"},
    {"wxd_tj", "TForm_cwgl_wxtj", nullptr, "cphm", "khmc", "lxr"},
    {"wxcw_tj", "TForm_wx_ysk_main", nullptr, "cphm", "wldw", "lxr"},
    {"wx_cw_jkls", "TForm_wx_ysk_main", nullptr, "cphm_1", "wldw1", "lxr1"},
};

QList<CallerTag> tagsBy(VehicleSearch by) {
    QList<CallerTag> t;
    for (const Opener& o : kOpeners) {
        if (o.focus) {
            QList<QPair<QString, QString>> f;
            for (const char* c : {"cphm", "cphm_ty", "khmc", "khmc_ty", "lxr", "lxr_ty", "khdm", "lxdh", "gsdz", "yb", "cx", "yc", "fdjh", "bsxh"})
                f.append({L(c), L(c)});
            f.append({QStringLiteral("dpwin"), QStringLiteral("dpvin")});
            t << CallerTag{L(o.tag), L(o.window), f, L(o.focus)};
            continue;
        }
        const char* field = by == VehicleSearch::Plate ? "cphm" : by == VehicleSearch::Name ? "khmc" : "lxr";
        const char* box = by == VehicleSearch::Plate ? o.plateBox : by == VehicleSearch::Name ? o.nameBox : o.contactBox;
        if (box) t << kv::ui::searchBoxTag(o.tag, o.window, field, box);
    }
    return t;
}

}  // namespace

const TagTable& vehicleTagsByPlate() {
    static const TagTable t(tagsBy(VehicleSearch::Plate));
    return t;
}

const TagTable& vehicleTagsByName() {
    static const TagTable t(tagsBy(VehicleSearch::Name));
    return t;
}

const TagTable& vehicleTagsByContact() {
    static const TagTable t(tagsBy(VehicleSearch::Contact));
    return t;
}

VehiclePicker::VehiclePicker(kv::ui::AppContext& ctx, QWidget* parent, VehicleSearch by)
    : kv::ui::PickList(ctx, parent, [by] {
          // What the three pickers differ in: class, caption, search box and its label, tags, width.
          struct Kind {
              VehicleSearch by;
              const char* className;
              const char* caption;
              const char* box;
              const char* boxCaption;
              const TagTable& (*tags)();
              int width;
          };
          static const Kind kinds[] = {
              {VehicleSearch::Plate, "TForm_wxgl_wxd_cphm", "车牌号码查询", "cphm", "车牌号码", &vehicleTagsByPlate, 340},
              {VehicleSearch::Name, "TForm_wxgl_wxd_khmc", "客户名称查询", "khmc", "客户名称", &vehicleTagsByName, 420},
              {VehicleSearch::Contact, "TForm_wxgl_wxd_lxr", "联系人查询", "lxr", "联系人", &vehicleTagsByContact, 500},
          };
          const Kind& k = *std::find_if(std::begin(kinds), std::end(kinds), [by](const Kind& x) { return x.by == by; });
          Variant v;
          v.className = L(k.className);
          v.caption = QString::fromUtf8(k.caption);
          v.searchBox = L(k.box);
          v.searchCaption = QString::fromUtf8(k.boxCaption);
          v.tags = &k.tags();
          v.width = k.width;
          v.gridCaption = v.caption;
          for (const char* f : {"cphm", "cphm_ty", "khmc", "khmc_ty", "lxr", "lxr_ty", "khdm", "lxdh", "gsdz", "yb", "cx", "yc", "fdjh", "dpwin", "bsxh"})
              v.fields << L(f);
          v.query = [by](kv::Database& db) { return kv::repair::vehicleQuery(db, by); };
          v.filter = [by](const QString& text, bool all) { return kv::repair::vehicleFilter(by, text, all); };
          v.add = [](kv::ui::AppContext& c, QWidget* w) { kv::ui::addVehicle(c, w); };
          v.addTip = QStringLiteral("新增客户");
          return v;
      }()) {}

TForm_wxgl_wxd_cphm::TForm_wxgl_wxd_cphm(kv::ui::AppContext& ctx, QWidget* parent) : VehiclePicker(ctx, parent, VehicleSearch::Plate) {}

TForm_wxgl_wxd_khmc::TForm_wxgl_wxd_khmc(kv::ui::AppContext& ctx, QWidget* parent) : VehiclePicker(ctx, parent, VehicleSearch::Name) {}

TForm_wxgl_wxd_lxr::TForm_wxgl_wxd_lxr(kv::ui::AppContext& ctx, QWidget* parent) : VehiclePicker(ctx, parent, VehicleSearch::Contact) {}

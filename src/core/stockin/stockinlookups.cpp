/*
 * Builds the lookup lists for suppliers, for parts from the catalogue or from stock, and for held
 * bills. Each lookup has two halves: a query function that fixes table, columns and sort order,
 * and a filter function that turns the search input into conditions with bound values. Where one
 * text may match a field or one of its codes, Alternatives joins the tests with OR. The filters
 * name columns and not tables, so one part filter serves both part sources.
 */
#include "stockin/stockinlookups.h"

#include "db/collation.h"
#include "db/database.h"
#include "text/formats.h"

namespace kv::stockin {

namespace {

using A = ListColumn::Align;

// Names the backslash as escape character, so a pattern can hold a literal % or _ by putting one
// before it. Without this clause LIKE has no escape character in SQLite.
const QString kLike = QStringLiteral(" ESCAPE '\\'");

// One bracketed OR group of a filter, with its own parameter names.
class Alternatives {
public:
    // Groups put into the same Filter need different prefixes, otherwise their parameters would
    // share names: partSearchFilter uses d and m, which gives :d0, :d1 and :m0, :m1, :m2.
    explicit Alternatives(QString prefix) : prefix_(std::move(prefix)) {}
    // column is pasted into the SQL and has to be a fixed name; only value is bound. With nocase
    // the comparison ignores case for ASCII letters.
    void equals(const QString& column, const QString& value, bool nocase = false) {
        terms_ << column + QStringLiteral(" = ") + bind(value) + (nocase ? QStringLiteral(" COLLATE NOCASE") : QString());
    }
    void like(const QString& column, const QString& pattern) { terms_ << column + QStringLiteral(" LIKE ") + bind(pattern) + kLike; }
    void addTo(Filter& f) const {
        if (!terms_.isEmpty()) f.raw(terms_.join(QStringLiteral(" OR ")), params_);
    }

private:
    QString bind(const QString& value) {
        const QString name = QStringLiteral(":%1%2").arg(prefix_).arg(params_.size());
        params_.insert(name, value);
        return name;
    }
    QString prefix_;
    QStringList terms_;
    Params params_;
};

// The full list has 16 columns for stock and 15 for the catalogue, which shows no quantity; the
// short list has the same six for both sources.
QList<ListColumn> partColumns(PartSource source, bool full) {
    QList<ListColumn> c{
        {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 110},
        {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 150},
        {QStringLiteral("cx"), QStringLiteral("车型"), 70},
        {QStringLiteral("cd"), QStringLiteral("产地"), 60},
    };
    if (full) c << ListColumn{QStringLiteral("dw"), QStringLiteral("单位"), 40};
    if (source == PartSource::Stock || !full) c << ListColumn{QStringLiteral("kcsl"), QStringLiteral("数量"), 55, A::Right, true};
    if (!full) {
        c << ListColumn{QStringLiteral("ckjj"), QStringLiteral("成本价"), 75, A::Right, true};
        return c;
    }
    // The four prices with two decimals (the search window shows them with thousands separators).
    auto price = [](const QString& field, const QString& title) {
        ListColumn p{field, title, 80, A::Right, true};
        p.money = true;
        return p;
    };
    c << price(QStringLiteral("ckjj"), QStringLiteral("进货单价")) << price(QStringLiteral("lsjg"), QStringLiteral("零售价格"))
      << price(QStringLiteral("pfjg"), QStringLiteral("批发价格")) << price(QStringLiteral("tbjg"), QStringLiteral("调拨价格"))
      << ListColumn{QStringLiteral("kcfl"), QStringLiteral("货物分类"), 80}
      << ListColumn{QStringLiteral("kw"), QStringLiteral("货位"), 60}
      << ListColumn{QStringLiteral("kcsx"), QStringLiteral("库存上限"), 60, A::Right, true}
      << ListColumn{QStringLiteral("kcxx"), QStringLiteral("库存下限"), 60, A::Right, true}
      << ListColumn{QStringLiteral("pmzjf"), QStringLiteral("品牌商标"), 80}
      << ListColumn{QStringLiteral("bz"), QStringLiteral("备注"), 100};
    return c;
}

// The select of a list: the id, the shown columns in their order (the grid reads them by
// position), then the further fields a hand-over reads by name.
QString selectOf(const QList<ListColumn>& columns, const QStringList& extras) {
    QStringList fields{QStringLiteral("id")};
    for (const ListColumn& c : columns) fields << c.field;
    // Skipping a field already listed avoids duplicates, and appending the rest leaves the shown
    // positions as they are. For a supplier search by name the result is id, khmc, khmc_ty, lxr,
    // lxr_ty, lxdh, khdm.
    for (const QString& e : extras)
        if (!fields.contains(e)) fields << e;
    return fields.join(QStringLiteral(", "));
}

// Every column of a part row that a hand-over copies, whatever the list shows.
const QStringList kPartFields{QStringLiteral("ljdh"), QStringLiteral("ljmc"), QStringLiteral("cx"),   QStringLiteral("cd"),
                              QStringLiteral("dw"),   QStringLiteral("kcsl"), QStringLiteral("ckjj"), QStringLiteral("lsjg"),
                              QStringLiteral("pfjg"), QStringLiteral("tbjg"), QStringLiteral("kcfl"), QStringLiteral("kw"),
                              QStringLiteral("kcsx"), QStringLiteral("kcxx"), QStringLiteral("pmzjf"), QStringLiteral("bz")};

QString partTable(PartSource s) {
    return s == PartSource::Catalogue ? QStringLiteral("FROM vm64_ljzldy") : QStringLiteral("FROM vm64_xsgl_xsd");
}

}  // namespace

// Searching by contact puts lxr in front as a shown column; otherwise it is still selected as an
// extra field, so both searches hand over the same data.
std::unique_ptr<ListQuery> supplierQuery(Database& db, SupplierSearch by) {
    QList<ListColumn> cols;
    if (by == SupplierSearch::ByContact) cols << ListColumn{QStringLiteral("lxr"), QStringLiteral("联系人"), 100};
    cols << ListColumn{QStringLiteral("khmc"), QStringLiteral("供应商名称"), 220};
    return std::make_unique<ListQuery>(db, QStringLiteral("FROM kv_khgl_gysda"), cols, QStringLiteral("id DESC"),
                                       selectOf(cols, {QStringLiteral("khmc"), QStringLiteral("khmc_ty"), QStringLiteral("lxr"),
                                                       QStringLiteral("lxr_ty"), QStringLiteral("lxdh"), QStringLiteral("khdm")}));
}

// all matters only while text is empty: it then decides between the whole list and no rows.
Filter supplierFilter(SupplierSearch by, const QString& text, bool all) {
    Filter f;
    if (text.isEmpty()) {
        if (!all) f.nothing();
        return f;
    }
    Alternatives a(QStringLiteral("s"));
    if (by == SupplierSearch::ByName) {
        a.like(QStringLiteral("khmc"), likeContains(text));
        a.like(QStringLiteral("khmc_ty"), likeContains(text));
        // wbdm has to match as a whole, with its "@@" mark, whereas the two tests above take a
        // pattern made to find the text anywhere.
        a.equals(QStringLiteral("wbdm"), QStringLiteral("@@") + text, true);
    } else {
        a.like(QStringLiteral("lxr"), likeContains(text));
        a.like(QStringLiteral("lxr_ty"), likeContains(text));
    }
    a.addTo(f);
    return f;
}

std::unique_ptr<ListQuery> partSearchQuery(Database& db, PartSource source) {
    const auto cols = partColumns(source, true);
    return std::make_unique<ListQuery>(db, partTable(source), cols, QStringLiteral("id DESC"), selectOf(cols, kPartFields));
}

// Shows the short list but still selects all of kPartFields, so a picked row also carries the
// prices and limits that are not shown. The order goes by part name, not by id.
std::unique_ptr<ListQuery> entrySearchQuery(Database& db, PartSource source) {
    const auto cols = partColumns(source, false);
    return std::make_unique<ListQuery>(db, partTable(source), cols, columnSortOrder(QStringLiteral("ljmc"), false, false), selectOf(cols, kPartFields));
}

// Code and name are each tested against the field itself and against its "@@" codes. For example,
// ljdh "ab1" looks for ab1 in ljdh or @@ab1 in ljdh_ty, as the whole value when exact and as its
// beginning otherwise.
Filter partSearchFilter(const PartFilter& p) {
    Filter f;
    if (!p.ljdh.isEmpty()) {
        Alternatives a(QStringLiteral("d"));
        const QString code = QStringLiteral("@@") + p.ljdh;
        if (p.exact) {
            a.equals(QStringLiteral("ljdh"), p.ljdh);
            a.equals(QStringLiteral("ljdh_ty"), code, true);
        } else {
            a.like(QStringLiteral("ljdh"), likePrefix(p.ljdh));
            a.like(QStringLiteral("ljdh_ty"), likePrefix(code));
        }
        a.addTo(f);
    }
    if (!p.ljmc.isEmpty()) {
        Alternatives a(QStringLiteral("m"));
        const QString code = QStringLiteral("@@") + p.ljmc;
        if (p.exact) {
            a.equals(QStringLiteral("ljmc"), p.ljmc);
            a.equals(QStringLiteral("ljmc_ty"), code, true);
            a.equals(QStringLiteral("wbdm"), code, true);
        } else {
            a.like(QStringLiteral("ljmc"), likePrefix(p.ljmc));
            a.like(QStringLiteral("ljmc_ty"), likePrefix(code));
            // Looks for "@@" plus the text anywhere in wbdm, so the text has to follow an "@@"
            // mark, but that mark need not be the first.
            a.like(QStringLiteral("wbdm"), likeContains(code));
        }
        a.addTo(f);
    }
    f.field(p.exact, QStringLiteral("cd"), p.cd);
    f.field(p.exact, QStringLiteral("cx"), p.cx);
    f.field(p.exact, QStringLiteral("kcfl"), p.kcfl);
    return f;
}

// Unlike supplierFilter this has no way to list everything: an empty text gives no rows. By code,
// only ljdh is tested and not ljdh_ty.
Filter entrySearchFilter(bool byCode, const QString& text) {
    Filter f;
    if (text.isEmpty()) {
        f.nothing();
        return f;
    }
    Alternatives a(QStringLiteral("e"));
    if (byCode) {
        a.like(QStringLiteral("ljdh"), likePrefix(text));
    } else {
        a.like(QStringLiteral("ljmc"), likePrefix(text));
        a.like(QStringLiteral("ljmc_ty"), likePrefix(QStringLiteral("@@") + text));
        // Takes the complete code only, where the inexact search of partSearchFilter also accepts
        // the start of one.
        a.equals(QStringLiteral("wbdm"), QStringLiteral("@@") + text, true);
    }
    a.addTo(f);
    return f;
}

std::unique_ptr<ListQuery> heldBillsQuery(Database& db) {
    return std::make_unique<ListQuery>(db, QStringLiteral("FROM vm64_rkgl_danju"),
                                       QList<ListColumn>{
                                           {QStringLiteral("vm_rq"), QStringLiteral("入库日期"), 85},
                                           {QStringLiteral("vm_dh"), QStringLiteral("入库单号"), 140},
                                           {QStringLiteral("wldw"), QStringLiteral("供应商名称"), 180},
                                           {QStringLiteral("lxr"), QStringLiteral("联系人"), 80},
                                           {QStringLiteral("vm_name"), QStringLiteral("操作人"), 70},
                                       },
                                       QStringLiteral("id DESC"));
}

Filter heldBillsFilter(const HeldBillFilter& h) {
    Filter f;
    // Held and really saved: saving writes the amounts, a bare placeholder has none.
    f.raw(QStringLiteral("kd = '1' AND vm_pjzje_px IS NOT NULL"));
    f.raw(QStringLiteral("vm_dh LIKE :hkind ESCAPE '\\'"),
          {{QStringLiteral("hkind"), likeContains(h.stockIn ? QStringLiteral("RK") : QStringLiteral("RDB"))}});
    // Keeps the current bill out of the list; with an empty current number the test excludes no
    // numbered bill.
    f.raw(QStringLiteral("vm_dh <> :hcur"), {{QStringLiteral("hcur"), h.currentNumber.trimmed()}});
    f.field(h.exact, QStringLiteral("vm_dh"), h.rkdh);
    for (const auto& [column, code, text] :
         {std::tuple{QStringLiteral("lxr"), QStringLiteral("lxr_ty"), h.lxr}, std::tuple{QStringLiteral("wldw"), QStringLiteral("wldw_ty"), h.wldw}}) {
        if (text.isEmpty()) continue;
        // The column name in the prefix keeps the parameters of the two groups apart: :hlxr0 and
        // :hwldw0.
        Alternatives a(QStringLiteral("h") + column);
        if (h.exact) {
            a.equals(column, text);
            a.equals(code, QStringLiteral("@@") + text, true);
        } else {
            a.like(column, likeContains(text));
            a.like(code, likeContains(QStringLiteral("@@") + text));
        }
        a.addTo(f);
    }
    // Two dates give a range, but a single one asks for exactly that day, not for everything after
    // or before it.
    if (h.useFrom && h.useTo) {
        f.dateFrom(QStringLiteral("vm_rq"), h.from);
        f.dateTo(QStringLiteral("vm_rq"), h.to);
    } else if (h.useFrom) {
        f.raw(QStringLiteral("vm_rq = :hfrom"), {{QStringLiteral("hfrom"), fmt::date(h.from)}});
    } else if (h.useTo) {
        f.raw(QStringLiteral("vm_rq = :hto"), {{QStringLiteral("hto"), fmt::date(h.to)}});
    }
    return f;
}

}  // namespace kv::stockin

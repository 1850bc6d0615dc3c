/*
 * Supplies the repair order statistics: the grid queries, the filter made from the search form,
 * the totals, the printed list and the delete. filter() turns the search into a Filter that the
 * caller sets on ordersQuery() and also hands to figures(), so grid and totals cover the same
 * orders. The detail queries read the line tables and are narrowed to one order by linesOf().
 * listPrint() takes filter and sorting back from the grid's query, so the paper follows the
 * screen. Orders and their lines are linked by the number vm_dh, not by id.
 */
#include "stats/repairstats.h"

#include "db/amountsql.h"
#include "db/collation.h"
#include "db/database.h"
#include "db/listcolumns.h"
#include "finance/settlement.h"
#include "shell/session.h"
#include "text/formats.h"

namespace kv::stats {

namespace {



using columns::first;
using columns::text;

// The footer sums of the repair statistics are red.
ListColumn redSum(ListColumn c) {
    // Colour is set only where a footer sum exists, so unit prices or other columns made without a
    // sum keep their default.
    if (c.footerSum) c.footerColor = QStringLiteral("red");
    return c;
}
// `sum` comes before `width` here but after it in columns::money. Both convert silently between
// bool and int, so swapped arguments would still compile.
ListColumn money(const char* field, const char* title, bool sum = true, int width = 78) { return redSum(columns::money(field, title, width, sum)); }
ListColumn quantity(const char* field, const char* title, int width = 60) { return redSum(columns::quantity(field, title, width)); }

QStringList column(Database& db, const QString& sql) {
    QStringList out;
    // The value is read under the name "v", so each SQL text passed in has to alias its column AS
    // v.
    for (const Row& r : db.select(sql)) out << r.text(QStringLiteral("v"));
    return out;
}

// Grid, receivable, order subquery and print all start from this one text, which keeps them on the
// same table.
const char* kOrders = "FROM kv_wxgl_wxd";

}  // namespace

RepairStatsRules::RepairStatsRules(const Session& session) : s_(session) {}

std::unique_ptr<ListQuery> RepairStatsRules::ordersQuery() const {
    ListColumn number = first("vm_dh", "维修单号", 130);
    // The number column is no amount and redSum() would pass it by, so its footer colour is set by
    // hand.
    number.footerColor = QStringLiteral("red");
    const QList<ListColumn> c{number,                          text("kdrq", "开单日期", 82),   text("cphm", "车牌号码", 82),
                              text("khmc", "公司名称", 150),   text("lxr", "联系人", 70),       text("khdm", "保单号", 90),
                              text("wxfl", "维修分类", 70),    text("jcry", "接车人", 60),      money("gsf", "工时费"),
                              money("clf", "材料费"),          money("qtfy", "其它项目费"),     money("wjgf", "外加工费"),
                              money("yhje", "优惠金额"),       money("se", "税金"),             money("ysje", "应收金额"),
                              money("ssje", "实收金额"),       money("sqje", "尚欠金额"),       money("kdzje", "开单总金额", true, 84),
                              text("vm_fkfs", "付款方式", 70), text("vm_fplx", "发票类型", 80), text("cx", "车型", 80),
                              text("yhyy", "优惠原因", 90),    text("zy", "摘要", 120)};
    return std::make_unique<ListQuery>(s_.conn(), QString::fromLatin1(kOrders), c, QStringLiteral("id DESC"));
}

Filter RepairStatsRules::filter(const RepairStatsSearch& s) const {
    Filter f;
    const bool x = s.exact;
    // This condition is added whatever the search holds, so an empty search still lists only
    // orders with kd '1' and "WX" in their number.
    f.raw(QStringLiteral("kd = '1' AND vm_dh LIKE '%WX%'"));
    f.field(x, QStringLiteral("vm_dh"), s.number.trimmed());
    // Plate, company and contact: the column or its ShortCode, the code as typed ("@@" included).
    const auto codeOrName = [&f, x](const QString& typed, const char* col, const char* code) {
        const QString t = typed.trimmed();
        if (t.isEmpty()) return;
        // The placeholder is built from the column name (":rs_cphm", ":rs_khmc", ":rs_lxr"), so
        // the three calls can stand in one statement without overwriting each other's value.
        const QString p = QStringLiteral(":rs_") + QString::fromLatin1(col);
        // In the exact case NOCASE belongs to the second comparison only: the name must match in
        // case, the code need not. The loose case searches both columns for the text anywhere, and
        // ESCAPE names the backslash as the sign that makes a typed % or _ literal.
        if (x)
            f.raw(QStringLiteral("%1 = %3 OR %2 = %3 COLLATE NOCASE").arg(QString::fromLatin1(col), QString::fromLatin1(code), p), {{p, t}});
        else
            f.raw(QStringLiteral("%1 LIKE %3 ESCAPE '\\' OR %2 LIKE %3 ESCAPE '\\'").arg(QString::fromLatin1(col), QString::fromLatin1(code), p),
                  {{p, likeContains(t)}});
    };
    codeOrName(s.plate, "cphm", "cphm_ty");
    codeOrName(s.company, "khmc", "khmc_ty");
    codeOrName(s.contact, "lxr", "lxr_ty");
    f.field(x, QStringLiteral("jcry"), s.clerk.trimmed());
    f.field(x, QStringLiteral("wxfl"), s.repairClass.trimmed());
    f.field(x, QStringLiteral("khdm"), s.policy.trimmed());
    f.chosenName(x, QStringLiteral("vm_fkfs"), s.method);
    f.chosenName(x, QStringLiteral("vm_fplx"), s.invoiceType);
    f.field(x, QStringLiteral("cx"), s.model.trimmed());
    // A single date is copied to both ends. With only `to` = 2024-03-05, a and b are both that
    // day, so the range shrinks to it; with no date both stay invalid.
    const QDate a = s.from.isValid() ? s.from : s.to;
    const QDate b = s.to.isValid() ? s.to : s.from;
    f.dateFrom(QStringLiteral("kdrq"), a);
    f.dateTo(QStringLiteral("kdrq"), b);
    // Any text other than these two, the empty one included, adds no condition on the amount owed.
    if (s.settled == QStringLiteral("是")) f.raw(amountsql::isZero(QStringLiteral("sqje")));
    else if (s.settled == QStringLiteral("否")) f.raw(amountsql::isNotZero(QStringLiteral("sqje")));
    return f;
}

RepairFigures RepairStatsRules::figures(const Filter& orders) const {
    Database& db = s_.conn();
    // The filter is embedded as a subquery, placeholders and all. Each statement that uses
    // `listed` must therefore be given orders.params() too, or its placeholders would have no
    // values.
    const QString listed = QStringLiteral("SELECT vm_dh %1 %2").arg(QString::fromLatin1(kOrders), orders.where());
    RepairFigures r;
    // Exact; a text that is not a number stops the figures naming the order and the column.
    const amountsql::Summed order{QStringLiteral("vm_dh"), QStringLiteral("单据编号")};
    r.receivable = amountsql::sum(db, QString::fromLatin1(kOrders), orders.where(), orders.params(), {{QStringLiteral("ysje"), QStringLiteral("应收金额")}}, order)
                       .value(0);
    // Labour lines count only with kd '1', on top of belonging to a listed order.
    r.commission = amountsql::sum(db, QStringLiteral("FROM kv_wxgl_wxd_wxxm"), QStringLiteral("WHERE kd = '1' AND vm_dh IN (%1)").arg(listed),
                                  orders.params(), {{QStringLiteral("tcgz"), QStringLiteral("提成工资")}}, order)
                       .value(0);
    r.partsCost = amountsql::sum(db, QStringLiteral("FROM kv_wxgl_wxd_wxpj"), QStringLiteral("WHERE vm_dh IN (%1)").arg(listed), orders.params(),
                                 {{QStringLiteral("ckje"), QStringLiteral("出库金额")}}, order)
                      .value(0);
    // A receivable of 1000.00 with 120.00 commission and 500.00 parts cost leaves a profit of
    // 380.00.
    r.profit = r.receivable - r.commission - r.partsCost;
    return r;
}

std::unique_ptr<ListQuery> RepairStatsRules::labourQuery() const {
    const ListColumn gsf = money("gsf", "工时费", true, 80);
    const QList<ListColumn> c{first("xh", "序号", 45),           text("vm_dh", "维修单号", 130), text("wxxmbm", "维修项目编码", 100),
                              text("wxxmmc", "维修项目名称", 160), quantity("bzgs", "标准工时"),    gsf,
                              text("zxr", "主修人", 70)};
    // The line number is cast because as text "10" would sort before "9"; id settles the order of
    // lines with equal numbers.
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM kv_wxgl_wxd_wxxm"), c, QStringLiteral("CAST(xh AS NUMERIC), id"));
}

std::unique_ptr<ListQuery> RepairStatsRules::partsQuery() const {
    const QList<ListColumn> c{first("xh", "序号", 45),     text("vm_dh", "维修单号", 130), text("ljdh", "零件编码", 100),
                              text("ljmc", "零件名称", 140), text("cx", "车型", 70),        text("cd", "产地", 60),
                              text("dw", "单位", 40),        quantity("sl", "数量", 50),    money("xsdj", "销售单价", true, 80),
                              money("xsje", "销售金额", true, 80)};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM kv_wxgl_wxd_wxpj"), c, QStringLiteral("CAST(xh AS NUMERIC), id"));
}

std::unique_ptr<ListQuery> RepairStatsRules::otherQuery() const {
    const QList<ListColumn> c{first("xh", "序号", 45), text("vm_dh", "维修单号", 130), text("qtxmdm", "其它项目代码", 110),
                              text("qtxmmc", "其它项目名称", 180), money("je", "金额", true, 80)};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM kv_wxgl_wxd_qtxm"), c, QStringLiteral("CAST(xh AS NUMERIC), id"));
}

Filter RepairStatsRules::linesOf(const QString& number) {
    Filter f;
    // Without a number the filter matches no row. Leaving the filter empty instead would show the
    // lines of every order in the detail grid.
    if (number.isEmpty()) f.nothing();
    else f.equals(QStringLiteral("vm_dh"), number);
    return f;
}

Status RepairStatsRules::deleteOrder(qint64 id) const {
    return capture([&] {
        Database& db = s_.conn();
        Transaction t(db);
        // The number is read first, inside the transaction, because the line tables know the order
        // only by vm_dh and it can't be looked up once the order row is gone.
        const auto order = db.selectOne(QStringLiteral("SELECT vm_dh FROM kv_wxgl_wxd WHERE id = :id"), {{QStringLiteral(":id"), id}});
        if (!order) throw Error(QStringLiteral("该单据已不存在，请重新查询！"));
        const Params number{{QStringLiteral(":dh"), order->text(QStringLiteral("vm_dh"))}};
        // Table names can't be bound as parameters, so they are put into the SQL text; they come
        // only from this fixed list.
        for (const char* table : {"kv_wxgl_wxd_wxxm", "kv_wxgl_wxd_wxpj", "kv_wxgl_wxd_qtxm"})
            db.exec(QStringLiteral("DELETE FROM %1 WHERE vm_dh = :dh").arg(QString::fromLatin1(table)), number);
        db.exec(QStringLiteral("DELETE FROM kv_wxgl_wxd WHERE id = :id"), {{QStringLiteral(":id"), id}});
        // Nothing is kept before this point: an error in any of the deletes leaves the block
        // without reaching the commit.
        t.commit();
    });
}

repair::RepairListPrint RepairStatsRules::listPrint(const ListQuery& listed, const QDate& from, const QDate& to) const {
    // The statement carries its own ordering (amounts sort as numbers, as in the grid), so the
    // report gets no order of its own to put in.
    QString order = QStringLiteral("id DESC");
    // A negative sort column means the user has not sorted the grid, and the print then keeps "id
    // DESC", the default order of ordersQuery().
    if (listed.sortColumn() >= 0) {
        const ListColumn& c = listed.columns().at(listed.sortColumn());
        order = listed.database().withNullsAsSmallest(columnSortOrder(c.field, c.numeric, listed.sortDescending()));
    }
    repair::RepairListPrint p;
    // The WHERE text still holds its placeholders, so p.params must travel with p.sql and come
    // from the same filter.
    p.sql = QStringLiteral("SELECT * %1 %2 ORDER BY %3").arg(QString::fromLatin1(kOrders), listed.filter().where(), order);
    p.params = listed.filter().params();
    p.dateRange = dateRangeText(from, to);
    return p;
}

QString RepairStatsRules::dateRangeText(const QDate& from, const QDate& to) {
    // The wording follows the meaning of the dates in filter(): a range only with both, otherwise
    // the one day that was given.
    if (from.isValid() && to.isValid()) return QStringLiteral("日期从：") + fmt::date(from) + QStringLiteral(" 至：") + fmt::date(to);
    if (from.isValid()) return QStringLiteral("日期：") + fmt::date(from);
    if (to.isValid()) return QStringLiteral("日期：") + fmt::date(to);
    return QStringLiteral("日期：未指定日期");
}

QStringList RepairStatsRules::clerks() const { return column(s_.conn(), QStringLiteral("SELECT ryxm AS v FROM kv_zd_wxry ORDER BY id")); }
QStringList RepairStatsRules::repairClasses() const {
    return column(s_.conn(), QStringLiteral("SELECT wxfl AS v FROM kv_zd_wxfl ORDER BY id"));
}
QStringList RepairStatsRules::paymentMethods() const { return finance::paymentMethodList(s_.conn(), true); }
QStringList RepairStatsRules::invoiceTypes() const { return finance::invoiceTypeList(s_.conn()); }
QStringList RepairStatsRules::vehicleModels() const {
    return column(s_.conn(), QStringLiteral("SELECT cllx AS v FROM vm64_zd_cllx ORDER BY id"));
}

}  // namespace kv::stats

/*
 * Builds the list behind each page of the daily reminder. The chosen page decides the table, the
 * columns and the sort order, and adds its conditions to one filter, which is attached to the
 * query after the switch. The two debt pages share the date condition from dueToday(), and the two
 * stock pages share their columns. The day is passed in by the caller rather than read from the
 * clock, so a list can be built for any date.
 */
#include "admin/reminderrules.h"

#include "db/amountsql.h"

#include "text/formats.h"

namespace kv {

namespace {

using A = ListColumn::Align;

// The title is read as UTF-8 because it holds Chinese text; the field and colour names are plain
// ASCII, for which Latin-1 is enough.
ListColumn money(const char* field, const char* title, const char* color) {
    return {QString::fromLatin1(field), QString::fromUtf8(title), 80, A::Right, true, false, true, QString::fromLatin1(color)};
}

// Bills whose debt-chasing date falls on the day.
QString dueToday() {
    // nd_sj_bs selects how the dates are read: '1' is the single day nd_sj1, '2' the range nd_sj1
    // to nd_sj2 with both ends included, '3' every day from nd_sj1 on. With the 10th and the 12th
    // stored, the 11th matches under '2' and '3' but not '1', and the 13th only under '3'. A bill
    // with another value or NULL there is never due.
    return QStringLiteral("(nd_sj_bs = '1' AND nd_sj1 = :today) OR (nd_sj_bs = '2' AND nd_sj1 <= :today AND :today <= nd_sj2)"
                          " OR (nd_sj_bs = '3' AND nd_sj1 <= :today)");
}

// The limits kcxx and kcsx that put a part on a stock page are not among the columns shown.
QList<ListColumn> stockColumns() {
    return {{QStringLiteral("ljdh"), QStringLiteral("零件编码"), 100}, {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 140},
            {QStringLiteral("cx"), QStringLiteral("车型"), 90},       {QStringLiteral("cd"), QStringLiteral("产地"), 70},
            {QStringLiteral("kcsl"), QStringLiteral("库存数量"), 70, A::Right, true, false},
            {QStringLiteral("dw"), QStringLiteral("单位"), 50},       {QStringLiteral("kw"), QStringLiteral("货位"), 70}};
}

}  // namespace

std::unique_ptr<ListQuery> ReminderRules::list(Database& db, Page page, const QDate& today, int limit) {
    // One binding serves every :today in a condition, so dueToday() can repeat the name.
    const Params t{{QStringLiteral("today"), fmt::date(today)}};
    // Stays null until a case fills it, and it is dereferenced after the switch, so a new Page
    // value needs its own case here.
    std::unique_ptr<ListQuery> q;
    Filter f;
    switch (page) {
        case Page::RepairDebt:
            q = std::make_unique<ListQuery>(
                db, QStringLiteral("FROM kv_wxgl_wxd"),
                QList<ListColumn>{{QStringLiteral("vm_dh"), QStringLiteral("单据编号"), 130}, {QStringLiteral("kdrq"), QStringLiteral("开单日期"), 90},
                                  {QStringLiteral("cphm"), QStringLiteral("车牌号码"), 90}, {QStringLiteral("lxr"), QStringLiteral("联系人"), 80},
                                  {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 100}, money("sqje", "尚欠金额", "red"),
                                  money("ssje", "已收金额", "blue"), money("ysje", "总金额", "fuchsia")},
                QStringLiteral("id DESC"));
            f.raw(dueToday(), t);
            // Without this a settled bill would keep appearing, since mode '3' of dueToday()
            // matches every day after its start.
            f.raw(amountsql::isNotZero(QStringLiteral("sqje")));
            break;
        case Page::RepairFollowUp:
            q = std::make_unique<ListQuery>(
                db, QStringLiteral("FROM kv_wxgl_wxd"),
                QList<ListColumn>{{QStringLiteral("vm_dh"), QStringLiteral("单据编号"), 130}, {QStringLiteral("kdrq"), QStringLiteral("开单日期"), 90},
                                  {QStringLiteral("cphm"), QStringLiteral("车牌号码"), 90}, {QStringLiteral("khmc"), QStringLiteral("客户名称"), 140},
                                  {QStringLiteral("lxr"), QStringLiteral("联系人"), 80}, {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 100},
                                  money("ysje", "总金额", "fuchsia")},
                QStringLiteral("id DESC"));
            // An exact match: the repair is listed on its follow-up day only and does not carry
            // over to the next. The amount owed plays no part.
            f.raw(QStringLiteral("vm_hfrq = :today"), t);
            break;
        case Page::SalesDebt:
            q = std::make_unique<ListQuery>(
                db, QStringLiteral("FROM vm64_xsgl_khzl"),
                QList<ListColumn>{{QStringLiteral("vm_dh"), QStringLiteral("单据编号"), 130}, {QStringLiteral("vm_rq"), QStringLiteral("销售日期"), 90},
                                  {QStringLiteral("wldw"), QStringLiteral("单位名称"), 160}, {QStringLiteral("lxr"), QStringLiteral("联系人"), 80},
                                  {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 100}, money("kv_sqje", "尚欠金额", "red"),
                                  money("kv_ysje_true", "应收金额", "blue")},
                QStringLiteral("id DESC"));
            // vm64_xsgl_khzl carries the same nd_sj columns as the repair bills, so the date
            // condition is reused unchanged; only the amount field differs.
            f.raw(dueToday(), t);
            f.raw(amountsql::isNotZero(QStringLiteral("kv_sqje")));
            break;
        case Page::StockShort:
            q = std::make_unique<ListQuery>(db, QStringLiteral("FROM vm64_xsgl_xsd"), stockColumns(), QStringLiteral("id DESC"));
            // A part whose lower limit is NULL or empty is left out. The comparison is strict:
            // with a limit of 5, a stock of 4 is listed and a stock of 5 is not.
            f.raw(QStringLiteral("COALESCE(kcxx, '') <> '' AND ") + amountsql::compareColumns(QStringLiteral("kcsl"), QStringLiteral("<"), QStringLiteral("kcxx")));
            q->setLimit(limit);
            break;
        case Page::StockOver:
            q = std::make_unique<ListQuery>(db, QStringLiteral("FROM vm64_xsgl_xsd"), stockColumns(), QStringLiteral("id DESC"));
            // The mirror of the page above: with an upper limit of 20, a stock of 21 is listed and
            // a stock of 20 is not.
            f.raw(QStringLiteral("COALESCE(kcsx, '') <> '' AND ") + amountsql::compareColumns(QStringLiteral("kcsl"), QStringLiteral(">"), QStringLiteral("kcsx")));
            q->setLimit(limit);
            break;
        // A vehicle appears from its bxfrq day on and stays listed until that date is changed; the
        // latest dates come first, and id settles ties.
        case Page::Insurance:
            q = std::make_unique<ListQuery>(
                db, QStringLiteral("FROM kv_khgl_clda"),
                QList<ListColumn>{{QStringLiteral("cphm"), QStringLiteral("车牌号码"), 90}, {QStringLiteral("khmc"), QStringLiteral("客户名称"), 140},
                                  {QStringLiteral("khdm"), QStringLiteral("保单号"), 100}, {QStringLiteral("bxfrq"), QStringLiteral("保险费日期"), 90},
                                  {QStringLiteral("lxr"), QStringLiteral("联系人"), 80}, {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 100},
                                  {QStringLiteral("gsdz"), QStringLiteral("公司地址"), 160}, {QStringLiteral("sj"), QStringLiteral("司机"), 70},
                                  {QStringLiteral("khlb"), QStringLiteral("客户类别"), 80}, {QStringLiteral("tzwl"), QStringLiteral("停止往来"), 60},
                                  {QStringLiteral("bz"), QStringLiteral("备注"), 120}},
                QStringLiteral("bxfrq DESC, id DESC"));
            // The empty date (1899-12-30) means no insurance date, not an old one.
            f.raw(QStringLiteral("bxfrq <= :today AND bxfrq > :nodate"),
                  {{QStringLiteral("today"), fmt::date(today)}, {QStringLiteral("nodate"), fmt::kEmptyDate}});
            break;
    }
    q->setFilter(f);
    return q;
}

}  // namespace kv

/*
 * Builds the read-only lists behind a sales bill statement: the bill's header, its lines, its
 * returns and the return lines. Each query method declares its columns with the small helpers,
 * then hands them to a ListQuery on the session's connection together with a table and a sort
 * order. None of the queries restricts itself to one bill; that condition comes separately from
 * the filter built at the end.
 */
#include "finance/statement.h"

#include "shell/session.h"

namespace kv::finance {

namespace {

using A = ListColumn::Align;

// Field names are plain ASCII column names, while titles hold Chinese text and must be decoded as
// UTF-8.
ListColumn text(const char* field, const char* title, int width) {
    return ListColumn{QString::fromLatin1(field), QString::fromUtf8(title), width};
}

// Differs from a quantity column only in the money mark and the wider default, so an amount
// declared with the wrong helper loses that mark.
ListColumn money(const char* field, const char* title, int width = 80) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, A::Right, true};
    c.money = true;
    return c;
}

ListColumn quantity(const char* field, const char* title, int width = 60) {
    return ListColumn{QString::fromLatin1(field), QString::fromUtf8(title), width, A::Right, true};
}

// Builds the select list by hand so that kv_sfth is fetched without being a visible column: fields
// xh and sl give "id, xh, sl, kv_sfth". Names go into the SQL as text, hence the identifier check.
QString withFlag(const QList<ListColumn>& columns) {
    QStringList fields{QStringLiteral("id")};
    for (const ListColumn& c : columns) fields << checkedIdentifier(c.field);
    fields << QStringLiteral("kv_sfth");
    return fields.join(QStringLiteral(", "));
}

}  // namespace

std::unique_ptr<ListQuery> StatementRules::headerQuery() const {
    const QList<ListColumn> c{text("vm_dh", "销售单号", 140),   text("vm_rq", "销售日期", 85),   text("wldw", "购货单位", 150),
                              money("kv_pjje", "配件金额"),      money("kv_ysfy", "运费", 70),     money("kv_yhje", "优惠金额"),
                              money("kv_ysje", "应收金额"),      money("kv_thje", "退货金额"),    money("kv_ysje_true", "实际应收"),
                              money("kv_sqje", "尚欠金额"),      money("kv_kdj", "开单金额"),     text("vm_ywy", "业务员", 70)};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_khzl"), c, QStringLiteral("id"), withFlag(c));
}

std::unique_ptr<ListQuery> StatementRules::linesQuery() const {
    const QList<ListColumn> c{quantity("xh", "序号", 45),     text("ljdh", "零件编码", 110),  text("ljmc", "零件名称", 150),
                              text("cx", "车型", 80),          text("cd", "产地", 70),          text("dw", "单位", 45),
                              quantity("sl", "数量"),          quantity("sl_th", "退货数量", 70), money("sxsj", "销售单价"),
                              money("sxsj_hj", "销售金额"),    money("kddj", "开单单价"),      money("kddj_hj", "开单金额")};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_xsd_kd"), c, QStringLiteral("CAST(xh AS INTEGER), id"),
                                       withFlag(c));
}

// Here vm_dh is the source sale and vm_dh_th the return's own number, so filtering by vm_dh can
// give several returns for one sale.
std::unique_ptr<ListQuery> StatementRules::returnsQuery() const {
    // The return reason is stored in vm_zy by the return's posting.
    const QList<ListColumn> c{text("vm_dh", "销售单号", 140),  text("vm_dh_th", "退货单号", 140), text("vm_rq", "退货日期", 85),
                              text("wldw", "退货单位", 150),   money("kv_ytje", "应退金额"),      money("kv_bcfk", "已付金额"),
                              text("vm_fkfs", "付款方式", 70), text("vm_fplx", "发票类型", 80),   text("vm_zy", "退货原因", 160)};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_khzl_th"), c, QStringLiteral("id"));
}

std::unique_ptr<ListQuery> StatementRules::returnLinesQuery() const {
    const QList<ListColumn> c{quantity("xh", "序号", 45),   text("ljdh", "零件编码", 110), text("ljmc", "零件名称", 150),
                              text("cx", "车型", 80),        text("cd", "产地", 70),         text("dw", "单位", 45),
                              quantity("sl", "退货数量", 70), money("thdj", "退货单价"),    money("thdj_hj", "退货金额")};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_xsd_kd_th"), c, QStringLiteral("id"));
}

// A blank number must match no rows; leaving the filter empty instead would list the bills of the
// whole table.
Filter StatementRules::ofBill(const QString& vm_dh) {
    Filter f;
    if (vm_dh.trimmed().isEmpty()) f.nothing();
    else f.equals(QStringLiteral("vm_dh"), vm_dh.trimmed());
    return f;
}

}  // namespace kv::finance

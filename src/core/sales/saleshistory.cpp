/*
 * Supplies the history pages of bills and returns with their list queries, filters, tax totals,
 * deletion and log texts. A SalesHistoryRules is tied at construction to one HistoryVariant, and
 * that entry steers its methods: the three bill kinds read the same tables and are told apart by
 * the marker inside the number, while returns have tables of their own. The query methods set no
 * filter themselves, so a caller pairs each with billFilter, partFilter, linesOf or returnsOf
 * before showing rows. Columns named in a filter must therefore exist in the FROM text of its
 * query.
 */
#include "sales/saleshistory.h"

#include "db/amountsql.h"

#include "db/database.h"
#include "db/droplists.h"
#include "db/historysearch.h"
#include "db/listcolumns.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"

namespace kv::sales {

namespace {

using columns::first;
using columns::selectOf;
using columns::text;
ListColumn money(const char* field, const char* title, int width = 80, bool sum = true) { return columns::money(field, title, width, sum); }
// The amounts of the sales lines of page 1 and the costs of page 2: ",0.00".
ListColumn grouped(const char* field, const char* title, int width = 80) { return columns::money(field, title, width, true, true); }
ListColumn quantity(const char* field, const char* title, int width = 55, bool sum = true) { return columns::quantity(field, title, width, sum); }

// A field that four of the bill queries fetch through selectOf without giving it a column, so that
// a row still carries it; partsQuery shows it as a column instead.
const QString kSfth = QStringLiteral("kv_sfth");

// Lines of sales bills with their header's fields; `h_kd` is the header's state.
const QString kSalesParts = QStringLiteral(
    "FROM (SELECT k.id AS id, k.kd AS kd, k.xh AS xh, k.ljdh AS ljdh, k.ljdh_ty AS ljdh_ty, k.ljmc AS ljmc, "
    "k.ljmc_ty AS ljmc_ty, k.wbdm AS wbdm, k.cx AS cx, k.cd AS cd, k.sl AS sl, k.dw AS dw, k.kw AS kw, k.sxsj AS sxsj, "
    "k.sxsj_hj AS sxsj_hj, k.sl_th AS sl_th, k.kddj AS kddj, k.kddj_hj AS kddj_hj, k.cbj AS cbj, k.cbj_hj AS cbj_hj, "
    "k.kv_sfth AS kv_sfth, h.wldw AS wldw, h.wldw_ty AS wldw_ty, h.lxr AS lxr, h.lxr_ty AS lxr_ty, h.vm_fkfs AS vm_fkfs, "
    "h.vm_fplx AS vm_fplx, h.vm_ywy AS vm_ywy, h.vm_name AS vm_name, h.vm_dh AS vm_dh, h.vm_rq AS vm_rq, h.kd AS h_kd "
    "FROM vm64_xsgl_xsd_kd k JOIN vm64_xsgl_khzl h ON h.vm_dh = k.vm_dh) AS t");

// Lines of sales returns with their header's fields.
const QString kReturnParts = QStringLiteral(
    "FROM (SELECT k.id AS id, k.kd AS kd, k.xh AS xh, k.ljdh AS ljdh, k.ljdh_ty AS ljdh_ty, k.ljmc AS ljmc, "
    "k.ljmc_ty AS ljmc_ty, k.wbdm AS wbdm, k.cx AS cx, k.cd AS cd, k.sl AS sl, k.dw AS dw, k.kw AS kw, k.sxsj AS sxsj, "
    "k.sxsj_hj AS sxsj_hj, k.thdj AS thdj, k.thdj_hj AS thdj_hj, h.wldw AS wldw, h.wldw_ty AS wldw_ty, h.lxr AS lxr, "
    "h.lxr_ty AS lxr_ty, h.vm_fkfs AS vm_fkfs, h.vm_fplx AS vm_fplx, h.vm_name AS vm_name, h.vm_dh_th AS vm_dh_th, "
    "h.vm_dh AS vm_dh, h.vm_rq AS vm_rq, h.kd AS h_kd "
    "FROM vm64_xsgl_xsd_kd_th k JOIN vm64_xsgl_khzl_th h ON h.vm_dh_th = k.vm_dh_th) AS t");

// Line numbers are cast before sorting, so 2 comes before 10, which a comparison of texts would
// reverse; id settles equal numbers. The names carry no table alias because partsQuery also
// appends this to its sort over a joined subselect.
const QString kByLineNumber = QStringLiteral("CAST(xh AS NUMERIC), id");

}  // namespace

// The returned reference points into a function-local static list, built on the first call and
// alive until the program ends, so SalesHistoryRules can keep it as a member.
const HistoryVariant& historyVariant(HistoryKind kind) {
    const auto L = [](const char* s) { return QString::fromUtf8(s); };
    // Entries stand in the order of the enumerators, because the lookup below goes by position.
    // The rights are plain strings filled in member order: for sales qx158 becomes deleteRight,
    // qx159 printBillsRight and qx400 reprintRight. Swapping two of them would still compile and
    // would gate the wrong command.
    static const QList<HistoryVariant> all = {
        {HistoryKind::Sale, L("XS"), L("销售查询"), {L("销售单号"), L("销售配件"), L("销售对帐")}, L("qx158"), L("qx159"),
         L("qx400"), L("qx160"), L("qx161"), L("qx162"), L("qx163"), L("qx164"), L("qx165")},
        {HistoryKind::Quotation, L("BJ"), L("报价查询"), {L("报价单号"), L("报价配件"), L("报价对帐")}, L("qx180"), L("qx181"),
         L("qx401"), L("qx182"), L("qx183"), L("qx184"), L("qx185"), L("qx186"), L("qx187")},
        {HistoryKind::Transfer, L("DB"), L("调拨查询"), {L("调拨单号"), L("调拨配件"), L("调拨对帐")}, L("qx202"), L("qx203"),
         L("qx402"), L("qx204"), L("qx205"), L("qx206"), L("qx207"), L("qx208"), L("qx209")},
        {HistoryKind::Return, L("XSTH"), L("销售退货查询"), {L("销售退货单号"), L("销售退货配件")}, L("qx219"), L("qx220"),
         L("qx403"), L("qx221"), L("qx223"), L("qx224"), {}, {}, {}},
    };
    // HistoryKind::Return has the value 3 and picks the fourth entry; a new kind without a row at
    // its place would read past the end.
    return all[int(kind)];
}

// Blanks and letter case are ignored, so " bj " gives Quotation. XSTH falls through to Sale like
// an empty text, so a return history has to be asked for with HistoryKind::Return directly.
HistoryKind historyKindOf(const QString& bs) {
    const QString k = bs.trimmed().toUpper();
    if (k == QStringLiteral("BJ")) return HistoryKind::Quotation;
    if (k == QStringLiteral("DB")) return HistoryKind::Transfer;
    return HistoryKind::Sale;
}

// Both members are references: the session must outlive this object, while the variant lives in
// the static list.
SalesHistoryRules::SalesHistoryRules(Session& session, HistoryKind kind) : s_(session), v_(historyVariant(kind)) {}

// Returns have their own header table and columns. For the other kinds the FROM text names no kind
// at all: without billFilter the list would mix sales bills, quotations and transfer bills.
std::unique_ptr<ListQuery> SalesHistoryRules::billsQuery() const {
    if (v_.isReturn()) {
        const QList<ListColumn> c{first("vm_dh_th", "退货单号", 140), text("vm_dh", "销售单号", 140), text("vm_rq", "开单日期", 85),
                                  text("wldw", "客户名称", 150),      text("lxr", "联系人", 70),       money("kv_ytje", "应退金额"),
                                  text("vm_fkfs", "付款方式", 70),    text("vm_fplx", "发票类型", 85), text("vm_name", "录入员", 60),
                                  text("vm_zy", "退货原因", 150)};
        return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_khzl_th"), c, QStringLiteral("id DESC"));
    }
    const QList<ListColumn> c{first("vm_dh", "单据编号", 140),  text("vm_rq", "开单日期", 85),   text("wldw", "客户名称", 150),
                              text("lxr", "联系人", 70),        money("kv_pjje", "配件金额"),    money("kv_ysfy", "运输费用"),
                              money("kv_yhje", "优惠金额"),     money("kv_ysje", "应收金额"),    money("kv_thje", "退货金额"),
                              money("kv_ysje_true", "实际应收"), text("vm_fkfs", "付款方式", 70), text("vm_fplx", "发票类型", 85),
                              text("vm_ywy", "业务员", 60),     text("vm_name", "录入员", 60),   text("kv_yhyy", "优惠原因", 90),
                              text("kv_zy", "摘要", 150)};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_khzl"), c, QStringLiteral("id DESC"),
                                       selectOf(c, {kSfth}));
}

std::unique_ptr<ListQuery> SalesHistoryRules::billLinesQuery() const {
    if (v_.isReturn()) {
        const QList<ListColumn> c{first("xh", "序号", 45),        text("ljdh", "零件编码", 110), text("ljmc", "零件名称", 140),
                                  text("cx", "车型", 80),          text("cd", "产地", 70),        quantity("sl", "数量"),
                                  text("dw", "单位", 45),          money("thdj", "退货单价"),    money("thdj_hj", "退货金额"),
                                  money("sxsj", "销售单价"),       money("sxsj_hj", "销售金额")};
        return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_xsd_kd_th"), c, kByLineNumber);
    }
    const QList<ListColumn> c{first("xh", "序号", 45),        text("ljdh", "零件编码", 110), text("ljmc", "零件名称", 140),
                              text("cx", "车型", 80),          text("cd", "产地", 70),        quantity("sl_th", "退数", 45),
                              quantity("sl", "数量", 45),      text("dw", "单位", 45),        grouped("sxsj", "销售单价"),
                              grouped("sxsj_hj", "销售金额"),  grouped("kddj", "开单单价"),  grouped("kddj_hj", "开单金额"),
                              grouped("cbj", "进货单价"),      grouped("cbj_hj", "进货金额")};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_xsd_kd"), c, kByLineNumber, selectOf(c, {kSfth}));
}

// Reads a join of lines and headers wrapped in a subselect, so that partFilter and the sort can
// use plain column names. Both tables have a kd, hence the header's is renamed h_kd. A column
// added here must be added to the subselect as well.
std::unique_ptr<ListQuery> SalesHistoryRules::partsQuery() const {
    if (v_.isReturn()) {
        const QList<ListColumn> c{first("vm_dh_th", "退货单号", 140), text("vm_rq", "开单日期", 85), text("wldw", "客户名称", 150),
                                  text("lxr", "联系人", 70),          text("ljdh", "零件编码", 110), text("ljmc", "零件名称", 140),
                                  text("cx", "车型", 80),             text("cd", "产地", 70),        quantity("sl", "数量"),
                                  text("dw", "单位", 45),             money("thdj", "退货单价"),    money("sxsj", "销售单价"),
                                  text("kw", "货位", 60),             text("vm_fkfs", "付款方式", 70), text("vm_fplx", "发票类型", 85),
                                  text("vm_name", "录入员", 60),      text("vm_dh", "销售单号", 140)};
        return std::make_unique<ListQuery>(s_.conn(), kReturnParts, c, QStringLiteral("vm_dh_th DESC, ") + kByLineNumber);
    }
    const QList<ListColumn> c{first("vm_dh", "单据编号", 140), text("vm_rq", "日期", 85),       text("wldw", "客户名称", 150),
                              text("lxr", "联系人", 70),       text("ljdh", "零件编码", 110),  text("ljmc", "零件名称", 140),
                              text("cx", "车型", 80),          text("cd", "产地", 70),         quantity("sl_th", "退数", 45),
                              quantity("sl", "数量", 45),      text("dw", "单位", 45),         money("sxsj", "销售单价"),
                              money("sxsj_hj", "销售金额"),    money("kddj", "开单单价"),     money("kddj_hj", "开单金额"),
                              grouped("cbj", "进货单价"),      grouped("cbj_hj", "进货金额"), text("kw", "货位", 60),
                              text("vm_fkfs", "付款方式", 70), text("vm_fplx", "发票类型", 85), text("vm_ywy", "业务员", 60),
                              text("vm_name", "录入员", 60),   text("kv_sfth", "是否退货", 65)};
    return std::make_unique<ListQuery>(s_.conn(), kSalesParts, c, QStringLiteral("vm_dh DESC, ") + kByLineNumber);
}

// Has no branch for returns: it reads the bill header table whatever the variant, so on a return
// history it would list bills.
std::unique_ptr<ListQuery> SalesHistoryRules::statementQuery() const {
    const QList<ListColumn> c{first("vm_dh", "单据编号", 140),  text("vm_rq", "日期", 85),        text("wldw", "客户名称", 150),
                              money("kv_pjje", "配件金额"),     money("kv_ysfy", "运输费用"),    money("kv_yhje", "优惠金额"),
                              money("kv_ysje", "应收金额"),     money("kv_thje", "退货金额"),    text("vm_fkfs", "付款方式", 70),
                              text("vm_fplx", "发票类型", 85),  text("kv_yhyy", "优惠原因", 90), text("kv_zy", "摘要", 150)};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_khzl"), c, QStringLiteral("id DESC"),
                                       selectOf(c, {kSfth}));
}

std::unique_ptr<ListQuery> SalesHistoryRules::statementLinesQuery() const {
    const QList<ListColumn> c{first("xh", "序号", 45),      text("ljdh", "零件编码", 110), text("ljmc", "零件名称", 130),
                              text("cx", "车型", 70),        text("cd", "产地", 60),        quantity("sl", "数量", 45),
                              text("dw", "单位", 45),        money("sxsj", "销售单价"),    money("sxsj_hj", "销售金额"),
                              money("kddj", "开单单价"),     money("kddj_hj", "开单金额")};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_xsd_kd"), c, kByLineNumber, selectOf(c, {kSfth}));
}

std::unique_ptr<ListQuery> SalesHistoryRules::statementReturnsQuery() const {
    const QList<ListColumn> c{first("xh", "序号", 45),          text("vm_dh_th", "退货单号", 140), text("vm_dh", "单据编号", 140),
                              text("ljdh", "零件编码", 110),     text("ljmc", "零件名称", 130),    text("cx", "车型", 70),
                              text("cd", "产地", 60),            quantity("sl", "退货数量", 60, false), text("dw", "单位", 45),
                              money("thdj", "退货单价"),         money("thdj_hj", "退货金额")};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_xsd_kd_th"), c, kByLineNumber);
}


Filter SalesHistoryRules::billFilter(const BillSearch& s) const {
    Filter f;
    addBillSearch(f, s, v_.isReturn(), v_.marker, "1", QStringLiteral("khdh"));
    return f;
}

// Fits the subselects of partsQuery only, since h_kd is a name made there. The marker test is
// needed because the bill kinds share their tables.
Filter SalesHistoryRules::partFilter(const PartSearch& s) const {
    Filter f;
    f.raw(QStringLiteral("h_kd = '1'"));
    if (v_.isReturn()) {
        f.contains(QStringLiteral("vm_dh_th"), v_.marker);
    } else {
        // For bills the line's own state must be '1' as well as the header's; the return branch
        // tests the header alone.
        f.raw(QStringLiteral("kd = '1'"));
        f.contains(QStringLiteral("vm_dh"), v_.marker);
    }
    addPartSearch(f, s, v_.isReturn());
    return f;
}

Filter SalesHistoryRules::linesOf(const QString& number) const { return linesOfNumber(number, v_.isReturn()); }

Filter SalesHistoryRules::returnsOf(const QString& number) const {
    Filter f;
    // Without this branch an empty number would be compared as a value and bring up return lines
    // whose vm_dh is blank.
    if (number.isEmpty()) f.nothing();
    else f.equals(QStringLiteral("vm_dh"), number);
    return f;
}

GoodsTaxSums SalesHistoryRules::sums(const QString& number) const {
    GoodsTaxSums out;
    if (number.isEmpty()) return out;
    const bool ret = v_.isReturn();
    const QString table = ret ? QStringLiteral("vm64_xsgl_xsd_kd_th") : QStringLiteral("vm64_xsgl_xsd_kd");
    const QString key = ret ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh");
    // Bills use the split at the billed price, returns their own columns. These constant names are
    // written into the SQL text, while the number is bound as :dh.
    const QString goods = ret ? QStringLiteral("bhse_px") : QStringLiteral("bhse_px_kddj");
    const QString tax = ret ? QStringLiteral("se_px") : QStringLiteral("se_px_kddj");
    Database& db = s_.conn();
    const Params p{{QStringLiteral(":dh"), number}};
    const auto firstLine = db.selectOne(
        QStringLiteral("SELECT %1 AS g FROM %2 WHERE %3 = :dh ORDER BY %4 LIMIT 1").arg(goods, table, key, kByLineNumber), p);
    if (!firstLine || firstLine->text(QStringLiteral("g")).isEmpty()) return out;
    // Summed exactly; a text that is not a number stops the totals naming the bill and the column.
    const QList<Money> s = amountsql::sum(db, QStringLiteral("FROM ") + table, QStringLiteral("WHERE %1 = :dh").arg(key), p,
                                          {{goods, QStringLiteral("不含税额")}, {tax, QStringLiteral("税额")}},
                                          {key, ret ? QStringLiteral("退货单号") : QStringLiteral("单据编号")});
    // Positions follow the column list given to sum: goods first, tax second.
    out.goods = s.value(0);
    out.tax = s.value(1);
    return out;
}

// An empty number does nothing and writes no log row. The statements list dependent rows first and
// the header last, and the bill's or return's own header statement also asks for kd = '1'. A new
// table that stores rows under the number needs its own statement here.
void SalesHistoryRules::deleteBill(const QString& number, const QString& page) {
    if (number.isEmpty()) return;
    // The two lists differ in key: a return is removed by vm_dh_th, so other returns against the
    // same bill stay, while a bill is removed by vm_dh, which also reaches the lines, headers and
    // refund rows of the returns made against it.
    if (v_.isReturn())
        deleteByNumber(s_.conn(), number, {QStringLiteral("DELETE FROM vm64_xsgl_xsd_kd_th WHERE vm_dh_th = :dh"),
                                           QStringLiteral("DELETE FROM vm64_cwgl_yskjl_th WHERE vm_dh_th = :dh"),
                                           QStringLiteral("DELETE FROM vm64_xsgl_khzl_th WHERE vm_dh_th = :dh AND kd = '1'")});
    else
        deleteByNumber(s_.conn(), number, {QStringLiteral("DELETE FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh"),
                                           QStringLiteral("DELETE FROM vm64_xsgl_xsd_kd_th WHERE vm_dh = :dh"),
                                           QStringLiteral("DELETE FROM vm64_xsgl_khzl_th WHERE vm_dh = :dh"),
                                           QStringLiteral("DELETE FROM vm64_cwgl_yskjl WHERE vm_dh = :dh"),
                                           QStringLiteral("DELETE FROM vm64_cwgl_yskjl_th WHERE vm_dh = :dh"),
                                           QStringLiteral("DELETE FROM vm64_xsgl_xsd_jj WHERE vm_dh = :dh"),
                                           QStringLiteral("DELETE FROM vm64_xsgl_khzl WHERE vm_dh = :dh AND kd = '1'")});
    // Reached only when the deletion came back without throwing, so a failed one leaves no entry.
    log(page, QStringLiteral("删除"));
}

QString SalesHistoryRules::logText(const QString& page, const QString& action) const {
    return v_.logPrefix + QStringLiteral("－") + page + QStringLiteral("(") + action + QStringLiteral(")");
}

void SalesHistoryRules::log(const QString& page, const QString& action) const { writeLog(s_, logText(page, action)); }

// The three drop-down lists are read through the session's connection on each call and are not
// kept here.
QStringList SalesHistoryRules::paymentMethods() const { return paymentMethodList(s_.conn()); }

QStringList SalesHistoryRules::invoiceTypes() const { return invoiceTypeList(s_.conn()); }

QStringList SalesHistoryRules::salesmen() const { return handlerList(s_.conn()); }

}  // namespace kv::sales

/*
 * Supplies the data side of three bill histories that share one set of rules. The kind given to
 * the constructor picks a fixed variant record, and the methods branch on isReturn(): returns have
 * their own tables, while stock-in and transfer bills share tables and are told apart by the
 * marker in their number. The query methods fix table, columns and sort order but set no condition
 * on status or marker, so each has to be paired with its filter: billsQuery with billFilter,
 * billLinesQuery with linesOf, partsQuery with partFilter.
 */
#include "stockin/stockinhistory.h"

#include "db/database.h"
#include "db/droplists.h"
#include "db/historysearch.h"
#include "db/listcolumns.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"

namespace kv::stockin {

namespace {

using columns::first;
using columns::selectOf;
using columns::text;
// Every amount of the stock-in and stock-in return histories is shown ",0.00".
ListColumn money(const char* field, const char* title, int width = 90, bool sum = true) { return columns::money(field, title, width, sum, true); }
ListColumn quantity(const char* field, const char* title, int width = 60, bool sum = true) { return columns::quantity(field, title, width, sum); }

// Lines and headers both have id, vm_dh and kd, so the join is wrapped in a subselect that gives
// each field one plain name, usable in columns, filters and sort orders without a table prefix.
// The header's status comes out as h_kd, which partFilter tests. Being an inner join, it drops a
// line whose number has no header.
const QString kStockInParts = QStringLiteral(
    "FROM (SELECT k.id AS id, k.xh AS xh, k.ljdh AS ljdh, k.ljdh_ty AS ljdh_ty, k.ljmc AS ljmc, k.ljmc_ty AS ljmc_ty, "
    "k.wbdm AS wbdm, k.cx AS cx, k.cd AS cd, k.kcsl AS kcsl, k.dw AS dw, k.kw AS kw, k.ckjj AS ckjj, k.jh_zje AS jh_zje, "
    "k.kv_sfth AS kv_sfth, k.sl_th AS sl_th, h.wldw AS wldw, h.wldw_ty AS wldw_ty, h.lxr AS lxr, h.lxr_ty AS lxr_ty, "
    "h.vm_fkfs AS vm_fkfs, h.vm_fplx AS vm_fplx, h.vm_ywy AS vm_ywy, h.vm_name AS vm_name, h.vm_dh AS vm_dh, "
    "h.vm_rq AS vm_rq, h.kd AS h_kd "
    "FROM vm64_rkgl_rkd_kd k JOIN vm64_rkgl_danju h ON h.vm_dh = k.vm_dh) AS t");

// Joined on the return number vm_dh_th, because several returns can carry the same vm_dh and a
// join on that would mix their lines. Here kd is the line's own value and h_kd the header's.
const QString kReturnParts = QStringLiteral(
    "FROM (SELECT k.id AS id, k.kd AS kd, k.xh AS xh, k.ljdh AS ljdh, k.ljdh_ty AS ljdh_ty, k.ljmc AS ljmc, "
    "k.ljmc_ty AS ljmc_ty, k.wbdm AS wbdm, k.cx AS cx, k.cd AS cd, k.sl AS sl, k.dw AS dw, k.kw AS kw, k.ckjj AS ckjj, "
    "k.jh_zje AS jh_zje, k.thdj AS thdj, k.thdj_hj AS thdj_hj, h.wldw AS wldw, h.wldw_ty AS wldw_ty, h.lxr AS lxr, "
    "h.lxr_ty AS lxr_ty, h.vm_fkfs AS vm_fkfs, h.vm_fplx AS vm_fplx, h.vm_name AS vm_name, h.vm_dh_th AS vm_dh_th, "
    "h.vm_dh AS vm_dh, h.vm_rq AS vm_rq, h.kd AS h_kd "
    "FROM vm64_rkgl_rkd_kd_th k JOIN vm64_rkgl_khzl_th h ON h.vm_dh_th = k.vm_dh_th) AS t");

}  // namespace

// The reference points into a static list built on the first call, so it stays valid afterwards
// and StockInHistoryRules can keep it as a member.
const HistoryVariant& historyVariant(HistoryKind kind) {
    // Entries stand in the order of HistoryKind, since the kind is the index below: Return is 2
    // and picks the third entry, RKTH. A new kind needs its entry at the same position. The right
    // codes follow the member order of HistoryVariant, so the third one, such as qx404, is
    // reprintRight and not exportBillsRight.
    static const QList<HistoryVariant> all = {
        {HistoryKind::StockIn, QStringLiteral("RK"), QStringLiteral("入库查询"), QStringLiteral("qx88"), QStringLiteral("qx89"),
         QStringLiteral("qx404"), QStringLiteral("qx90"), QStringLiteral("qx91"), QStringLiteral("qx92")},
        {HistoryKind::Transfer, QStringLiteral("RDB"), QStringLiteral("入库调拨查询"), QStringLiteral("qx125"),
         QStringLiteral("qx126"), QStringLiteral("qx406"), QStringLiteral("qx127"), QStringLiteral("qx128"),
         QStringLiteral("qx129")},
        {HistoryKind::Return, QStringLiteral("RKTH"), QStringLiteral("入库退货查询"), QStringLiteral("qx139"),
         QStringLiteral("qx140"), QStringLiteral("qx407"), QStringLiteral("qx141"), QStringLiteral("qx142"),
         QStringLiteral("qx143")},
    };
    return all[int(kind)];
}

StockInHistoryRules::StockInHistoryRules(Session& session, HistoryKind kind) : s_(session), v_(historyVariant(kind)) {}

// Lists headers by descending id. Held bills lie in vm64_rkgl_danju too, as do stock-in and
// transfer bills together, so the result is the wanted history only once billFilter is applied.
std::unique_ptr<ListQuery> StockInHistoryRules::billsQuery() const {
    if (v_.isReturn()) {
        const QList<ListColumn> c{first("vm_dh_th", "退货单号", 140), text("vm_dh", "入库单号", 140), text("vm_rq", "开单日期", 90),
                                  text("wldw", "供应商名称", 150), text("lxr", "联系人", 80), money("kv_ytje", "应退金额"),
                                  text("vm_fkfs", "付款方式", 80), text("vm_fplx", "发票类型", 90), text("vm_name", "录入员", 70),
                                  text("vm_zy", "退货原因", 160)};
        return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_rkgl_khzl_th"), c, QStringLiteral("id DESC"));
    }
    const QList<ListColumn> c{first("vm_dh", "单据编号", 140),  text("vm_rq", "开单日期", 90),    text("wldw", "供应商名称", 150),
                              text("lxr", "联系人", 80),        money("vm_pjzje", "配件金额"),    money("vm_yf", "运输费用"),
                              money("vm_yhje", "优惠金额"),     money("vm_yfje", "应付金额"),     text("vm_fkfs", "付款方式", 80),
                              text("vm_fplx", "发票类型", 90),  text("vm_ywy", "业务员", 70),     text("vm_name", "录入员", 70),
                              text("yhyy", "优惠原因", 100),    text("zy", "摘要", 160)};
    // kv_sfth is not a shown column; it is selected in addition, so that each row carries it.
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_rkgl_danju"), c, QStringLiteral("id DESC"),
                                       selectOf(c, {QStringLiteral("kv_sfth")}));
}

std::unique_ptr<ListQuery> StockInHistoryRules::billLinesQuery() const {
    // Line numbers are written as strings (see importLines), so they are cast before sorting: text
    // order would put "10" before "9". The id settles the order of lines with equal numbers.
    const QString order = QStringLiteral("CAST(xh AS NUMERIC), id");
    if (v_.isReturn()) {
        const QList<ListColumn> c{first("xh", "序号", 50),        text("ljdh", "零件编码", 110),  text("ljmc", "零件名称", 140),
                                  text("cx", "车型", 80),          text("cd", "产地", 70),         quantity("sl", "数量"),
                                  text("dw", "单位", 50),          money("thdj", "退货单价"),     money("thdj_hj", "退货金额"),
                                  money("ckjj", "进货单价"),       money("jh_zje", "进货金额")};
        return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_rkgl_rkd_kd_th"), c, order);
    }
    const QList<ListColumn> c{first("xh", "序号", 50),        text("ljdh", "零件编码", 110), text("ljmc", "零件名称", 140),
                              text("cx", "车型", 80),          text("cd", "产地", 70),        quantity("sl_th", "退数"),
                              quantity("kcsl", "数量"),        text("dw", "单位", 50),        money("ckjj", "进货单价"),
                              money("jh_zje", "进货总金额", 100), text("kw", "货位", 70),   text("kcfl", "货物分类", 90)};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_rkgl_rkd_kd"), c, order,
                                       selectOf(c, {QStringLiteral("kv_sfth")}));
}

// Sorting by bill number first keeps the lines of one bill together. The number is compared as
// text in descending order, so "newest first" holds as far as later bills have the greater number.
std::unique_ptr<ListQuery> StockInHistoryRules::partsQuery() const {
    if (v_.isReturn()) {
        const QList<ListColumn> c{first("vm_dh_th", "退货单号", 140), text("vm_rq", "开单日期", 90), text("wldw", "供应商名称", 150),
                                  text("lxr", "联系人", 80),          text("ljdh", "零件编码", 110), text("ljmc", "零件名称", 140),
                                  text("cx", "车型", 80),             text("cd", "产地", 70),        quantity("sl", "数量", 60, false),
                                  text("dw", "单位", 50),             money("thdj", "退货单价"),    money("thdj_hj", "退货金额"),
                                  money("ckjj", "进货单价"),          money("jh_zje", "进货金额"),  text("kw", "货位", 70),
                                  text("vm_fkfs", "付款方式", 80),    text("vm_fplx", "发票类型", 90), text("vm_name", "录入员", 70),
                                  text("vm_dh", "入库单号", 140)};
        return std::make_unique<ListQuery>(s_.conn(), kReturnParts, c, QStringLiteral("vm_dh_th DESC, CAST(xh AS NUMERIC), id"));
    }
    const QList<ListColumn> c{first("vm_dh", "单据编号", 140),  text("vm_rq", "日期", 90),        text("wldw", "供应商名称", 150),
                              text("lxr", "联系人", 80),        text("ljdh", "零件编码", 110),   text("ljmc", "零件名称", 140),
                              text("cx", "车型", 80),           text("cd", "产地", 70),          quantity("sl_th", "退数"),
                              quantity("kcsl", "数量"),         text("dw", "单位", 50),          money("ckjj", "进货单价"),
                              money("jh_zje", "进货总金额", 100), text("kw", "货位", 70),       text("vm_fkfs", "付款方式", 80),
                              text("vm_fplx", "发票类型", 90),  text("vm_ywy", "业务员", 70),    text("vm_name", "录入员", 70)};
    return std::make_unique<ListQuery>(s_.conn(), kStockInParts, c, QStringLiteral("vm_dh DESC, CAST(xh AS NUMERIC), id"),
                                       selectOf(c, {QStringLiteral("kv_sfth")}));
}


// The marker matters most for stock-in and transfer bills, which share both the table and the
// status "2".
Filter StockInHistoryRules::billFilter(const BillSearch& s) const {
    Filter f;
    // A stock-in return stands as "1" and names its supplier's code khdh; a posted bill "2", wldw_code.
    if (v_.isReturn()) addBillSearch(f, s, true, v_.marker, "1", QStringLiteral("khdh"));
    else addBillSearch(f, s, false, v_.marker, "2", QStringLiteral("wldw_code"));
    return f;
}

Filter StockInHistoryRules::linesOf(const QString& number) const { return linesOfNumber(number, v_.isReturn()); }

Filter StockInHistoryRules::partFilter(const PartSearch& s) const {
    Filter f;
    const QString number = v_.isReturn() ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh");
    // The status is tested on the header, not on the line: posted is "2" for a bill but "1" for a
    // return. On a bill header "1" means held, so the two values must not be swapped.
    f.raw(QStringLiteral("h_kd = :hkd"), {{QStringLiteral("hkd"), v_.isReturn() ? QStringLiteral("1") : QStringLiteral("2")}});
    // "RK" does not occur in "RDB", so the marker splits stock-in from transfer bills. It does
    // occur in "RKTH", but returns are read from another table.
    f.contains(number, v_.marker);
    addPartSearch(f, s, v_.isReturn());
    return f;
}

// A return is removed by its own number vm_dh_th, which leaves other returns of the same bill
// alone. A bill is removed by vm_dh, which the return tables carry as well, so one number reaches
// its lines, its returns and both kinds of money records.
void StockInHistoryRules::deleteBill(const QString& number) {
    // An empty number deletes nothing and writes no log row.
    if (number.isEmpty()) return;
    // In both lists the header comes last, after the rows that refer to it by number, and its
    // statement alone also tests kd: '1' for a return, '2' for a bill.
    if (v_.isReturn())
        deleteByNumber(s_.conn(), number, {QStringLiteral("DELETE FROM vm64_rkgl_rkd_kd_th WHERE vm_dh_th = :dh"),
                                           QStringLiteral("DELETE FROM vm64_cwgl_yfkjl_th WHERE vm_dh_th = :dh"),
                                           QStringLiteral("DELETE FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :dh AND kd = '1'")});
    else
        deleteByNumber(s_.conn(), number, {QStringLiteral("DELETE FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"),
                                           QStringLiteral("DELETE FROM vm64_rkgl_rkd_kd_th WHERE vm_dh = :dh"),
                                           QStringLiteral("DELETE FROM vm64_rkgl_khzl_th WHERE vm_dh = :dh"),
                                           QStringLiteral("DELETE FROM vm64_cwgl_yfkjl WHERE vm_dh = :dh"),
                                           QStringLiteral("DELETE FROM vm64_cwgl_yfkjl_th WHERE vm_dh = :dh"),
                                           QStringLiteral("DELETE FROM vm64_rkgl_danju WHERE vm_dh = :dh AND kd = '2'")});
    // Written after the deletes, so an exception from them leaves no log row. The row names page
    // and action but not the number of the bill.
    log(QStringLiteral("单号"), QStringLiteral("删除"));
}

BillPrintData StockInHistoryRules::printData(const QString& number) const {
    if (v_.isReturn()) return readReturnBillPrint(s_.conn(), number, s_.login().currentUser);
    return readStockInBillPrint(s_.conn(), number);
}

QString StockInHistoryRules::logText(const QString& page, const QString& action) const {
    return v_.logPrefix + QStringLiteral("－") + page + QStringLiteral("(") + action + QStringLiteral(")");
}

void StockInHistoryRules::log(const QString& page, const QString& action) const { writeLog(s_, logText(page, action)); }

QStringList StockInHistoryRules::paymentMethods() const { return paymentMethodList(s_.conn()); }

QStringList StockInHistoryRules::invoiceTypes() const { return invoiceTypeList(s_.conn()); }

QStringList StockInHistoryRules::handlers() const { return handlerList(s_.conn()); }

}  // namespace kv::stockin

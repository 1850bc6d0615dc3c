/*
 * Supplies the order history and reopen lists with their queries and filters, and handles
 * deletion, tax sums and the transfer into a stock-in bill. A query object carries table, columns
 * and sort order but no state condition: the filter built by the matching method adds the test on
 * `kd`, so a caller has to set that filter to see only issued orders. Order headers live in
 * vm64_dhgl_danju and their lines in vm64_dhgl_dhd_kd, tied by `vm_dh`. The two writing methods
 * each work inside one transaction and commit as their last database step, so an exception on the
 * way leaves nothing half done.
 */
#include "inventory/orderhistory.h"

#include "db/amountsql.h"
#include "db/database.h"
#include "db/historysearch.h"
#include "db/listcolumns.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "stockin/stockinbill.h"
#include "text/formats.h"
#include "text/searchcodes.h"

namespace kv::inventory {

namespace {

using columns::first;
using columns::text;
// The amounts of the order lists: ",0.00", summed "￥" with thousands separators.
ListColumn money(const char* field, const char* title, int width = 90) { return columns::money(field, title, width, true, true); }
ListColumn quantity(const char* field, const char* title, int width = 60) { return columns::quantity(field, title, width); }

// Both tables have a `vm_dh`, so the join is wrapped in a subselect that gives each column one
// plain name; filters and sort terms can then use these names without a table prefix. The header's
// state comes out as `h_kd`, the name partFilter tests. It is an inner join: a line whose header
// is missing does not appear.
const QString kParts = QStringLiteral(
    "FROM (SELECT k.id AS id, k.xh AS xh, k.ljdh AS ljdh, k.ljdh_ty AS ljdh_ty, k.ljmc AS ljmc, k.ljmc_ty AS ljmc_ty, "
    "k.wbdm AS wbdm, k.cx AS cx, k.cd AS cd, k.kcsl AS kcsl, k.dw AS dw, k.kw AS kw, k.ckjj AS ckjj, k.jh_zje AS jh_zje, "
    "h.wldw AS wldw, h.wldw_ty AS wldw_ty, h.lxr AS lxr, h.lxr_ty AS lxr_ty, h.vm_fkfs AS vm_fkfs, h.vm_fplx AS vm_fplx, "
    "h.vm_ywy AS vm_ywy, h.vm_name AS vm_name, h.vm_dh AS vm_dh, h.vm_rq AS vm_rq, h.kd AS h_kd "
    "FROM vm64_dhgl_dhd_kd k JOIN vm64_dhgl_danju h ON h.vm_dh = k.vm_dh) AS t");

// A name typed into a filter with its ShortCode twin: exact matches the name or "@@" + text;
// fuzzy finds the text in the name or "@@" + text in the code (the code begins with it).
void nameWithCode(Filter& f, bool exact, const QString& typed, const QString& nameColumn, const QString& codeColumn,
                  const QString& key) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return;
    if (exact) {
        f.name(true, t, nameColumn, codeColumn);
        return;
    }
    // The column names become part of the SQL text and therefore pass through checkedIdentifier,
    // while the typed text is only bound as a value. `key` keeps the parameter names apart when
    // one filter calls this twice: "ro_lxr" gives :ro_lxr_n and :ro_lxr_c, "ro_wldw" its own pair.
    f.raw(QStringLiteral("%1 LIKE :%3_n ESCAPE '\\' OR %2 LIKE :%3_c ESCAPE '\\'")
              .arg(checkedIdentifier(nameColumn), checkedIdentifier(codeColumn), key),
          {{key + QStringLiteral("_n"), likeContains(t)}, {key + QStringLiteral("_c"), likeContains(QStringLiteral("@@") + t)}});
}

// Turns a price factor of the settings into an amount, or throws with the caption and the faulty
// text, so that a broken setting is never taken as 0 or 1.
Money factor(const QString& setting, const QString& caption) {
    const auto f = Money::parse(setting);
    if (!f) throw Error(QStringLiteral("系统参数中的%1系数“%2”不是有效的数字，不能转入！").arg(caption, setting));
    return *f;
}

// The first text that is not blank wins, trimmed: the line's own limit, then the setting, then the
// fallback. A blank line limit with the setting " 50 " gives "50"; with both blank, "100" stays
// "100".
QString limitOf(const QString& line, const QString& setting, const char* fallback) {
    if (!line.trimmed().isEmpty()) return line.trimmed();
    if (!setting.trimmed().isEmpty()) return setting.trimmed();
    return QString::fromLatin1(fallback);
}

}  // namespace

// No filter is set here, so the restriction to issued orders takes effect only once the caller
// applies billFilter.
std::unique_ptr<ListQuery> OrderHistoryRules::billsQuery() const {
    const QList<ListColumn> c{first("vm_dh", "单据编号", 140),  text("vm_rq", "开单日期", 90),   text("wldw", "供应商名称", 150),
                              text("lxr", "联系人", 80),        text("lxdh", "联系电话", 100),   money("vm_pjzje", "配件金额"),
                              text("vm_ywy", "业务员", 70),     text("vm_fkfs", "付款方式", 80), text("vm_fplx", "发票类型", 90),
                              text("vm_name", "录入员", 70),    text("zy", "摘要", 160)};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_dhgl_danju"), c, QStringLiteral("id DESC"));
}

std::unique_ptr<ListQuery> OrderHistoryRules::billLinesQuery() const {
    const QList<ListColumn> c{first("xh", "序号", 50),        text("ljdh", "零件编码", 110), text("ljmc", "零件名称", 140),
                              text("cx", "车型", 80),          text("cd", "产地", 70),        quantity("kcsl", "数量"),
                              text("dw", "单位", 50),          money("ckjj", "进货单价"),    money("jh_zje", "进货总金额", 100),
                              text("kw", "货位", 70),          text("kcfl", "货物分类", 90)};
    // `xh` is cast because as text "10" would sort before "9"; `id` settles lines with equal
    // numbers.
    auto q = std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_dhgl_dhd_kd"), c, QStringLiteral("CAST(xh AS REAL), id"));
    // An empty number selects nothing, so the list stays empty until the caller sets the filter of
    // a chosen order.
    q->setFilter(linesOf(QString()));
    return q;
}

std::unique_ptr<ListQuery> OrderHistoryRules::partsQuery() const {
    const QList<ListColumn> c{first("vm_dh", "单据编号", 140), text("vm_rq", "日期", 90),       text("wldw", "供应商名称", 150),
                              text("lxr", "联系人", 80),       text("ljdh", "零件编码", 110),  text("ljmc", "零件名称", 140),
                              text("cx", "车型", 80),          text("cd", "产地", 70),         quantity("kcsl", "数量"),
                              text("dw", "单位", 50),          money("ckjj", "进货单价"),     money("jh_zje", "进货总金额", 100),
                              text("kw", "货位", 70),          text("vm_ywy", "业务员", 70),   text("vm_name", "录入员", 70)};
    // Sorting by the order number first keeps the lines of one order together; `id` is the line's
    // here, not the header's.
    return std::make_unique<ListQuery>(s_.conn(), kParts, c, QStringLiteral("vm_dh DESC, CAST(xh AS REAL), id"));
}

void OrderHistoryRules::addDates(Filter& f, const QString& column, const QDate& from, const QDate& to) const {
    addDayOrRange(f, column, from, to);
}

Filter OrderHistoryRules::billFilter(const OrderBillSearch& s) const {
    Filter f;
    // Fixed condition, independent of what the user typed: only issued orders are listed. The
    // typed conditions narrow this further.
    f.raw(QStringLiteral("kd = '2'"));
    f.field(s.exact, QStringLiteral("vm_dh"), s.vm_dh.trimmed());
    f.name(s.exact, s.wldw.trimmed(), QStringLiteral("wldw"), QStringLiteral("wldw_ty"));
    f.name(s.exact, s.lxr.trimmed(), QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    f.field(s.exact, QStringLiteral("wldw_code"), s.khdh.trimmed());
    f.field(s.exact, QStringLiteral("vm_ywy"), s.ywy.trimmed());
    addDates(f, QStringLiteral("vm_rq"), s.from, s.to);
    return f;
}

Filter OrderHistoryRules::linesOf(const QString& number) {
    Filter f;
    // Without an order number the filter must match no row; leaving it without a condition would
    // list the lines of all orders.
    if (number.isEmpty()) f.nothing();
    else f.equals(QStringLiteral("vm_dh"), number);
    return f;
}

Filter OrderHistoryRules::partFilter(const OrderPartSearch& s) const {
    Filter f;
    // This condition needs the alias from kParts, so the filter fits partsQuery and not the plain
    // tables.
    f.raw(QStringLiteral("h_kd = '2'"));
    f.name(s.exact, s.ljdh.trimmed(), QStringLiteral("ljdh"), QStringLiteral("ljdh_ty"));
    const QString ljmc = s.ljmc.trimmed();
    if (!ljmc.isEmpty()) {
        if (s.exact) {
            f.name(true, ljmc, QStringLiteral("ljmc"), QStringLiteral("ljmc_ty"), QStringLiteral("wbdm"));
        } else {
            // One bound value serves both the name and `ljmc_ty`, each searched at any position.
            // Only `wbdm` gets the "@@" prefix: typing "abc" looks for "abc" in the first two
            // columns and for "@@abc" in the third.
            f.raw(QStringLiteral("ljmc LIKE :op_name ESCAPE '\\' OR ljmc_ty LIKE :op_name ESCAPE '\\' "
                                 "OR wbdm LIKE :op_wubi ESCAPE '\\'"),
                  {{QStringLiteral("op_name"), likeContains(ljmc)}, {QStringLiteral("op_wubi"), likeContains(QStringLiteral("@@") + ljmc)}});
        }
    }
    f.name(s.exact, s.wldw.trimmed(), QStringLiteral("wldw"), QStringLiteral("wldw_ty"));
    f.name(s.exact, s.lxr.trimmed(), QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    f.field(s.exact, QStringLiteral("vm_ywy"), s.ywy.trimmed());
    addDates(f, QStringLiteral("vm_rq"), s.from, s.to);
    return f;
}

std::unique_ptr<ListQuery> OrderHistoryRules::reopenQuery() const {
    const QList<ListColumn> c{text("vm_rq", "订货日期", 90), text("vm_dh", "订货单号", 140), text("wldw", "供应商名称", 160),
                              text("lxr", "联系人", 80),      text("vm_name", "操作人", 70)};
    auto q = std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_dhgl_danju"), c, QStringLiteral("id DESC"));
    Filter none;
    // The list opens empty; rows appear once the caller replaces this filter with one from
    // reopenFilter.
    none.nothing();
    q->setFilter(none);
    return q;
}

Filter OrderHistoryRules::reopenFilter(const OrderReopenSearch& s) const {
    Filter f;
    f.raw(QStringLiteral("kd IN ('1', '2')"));
    // Keeps the order under `freshNumber` out of the list, whatever else was typed.
    f.raw(QStringLiteral("vm_dh <> :ro_fresh"), {{QStringLiteral("ro_fresh"), s.freshNumber.trimmed()}});
    f.field(s.exact, QStringLiteral("vm_dh"), s.vm_dh.trimmed());
    // The texts go in untrimmed because nameWithCode trims them and adds nothing for a blank one.
    nameWithCode(f, s.exact, s.lxr, QStringLiteral("lxr"), QStringLiteral("lxr_ty"), QStringLiteral("ro_lxr"));
    nameWithCode(f, s.exact, s.wldw, QStringLiteral("wldw"), QStringLiteral("wldw_ty"), QStringLiteral("ro_wldw"));
    addDates(f, QStringLiteral("vm_rq"), s.from, s.to);
    return f;
}

// A blank number returns at once, without a log row. Otherwise lines, header and log entry are
// handled before the commit, so a failure in any of them keeps the order.
void OrderHistoryRules::deleteOrder(const QString& number) {
    if (number.trimmed().isEmpty()) return;
    Database& db = s_.conn();
    const Params p{{QStringLiteral(":dh"), number.trimmed()}};
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh"), p);
    db.exec(QStringLiteral("DELETE FROM vm64_dhgl_danju WHERE vm_dh = :dh"), p);
    log(QStringLiteral("单号"), QStringLiteral("删除"));
    tx.commit();
}

int OrderHistoryRules::transferToStockIn(const QString& order, const QString& stockInNumber,
                                         const std::optional<limits::TypedAmounts>& typed) {
    const QString o = order.trimmed();
    const QString rk = stockInNumber.trimmed();
    const ParameterSettings& xtcs = s_.settings().xtcs;
    // All three factors are read before the transaction opens, so a bad setting stops the transfer
    // before any row is looked at.
    const Money retail = factor(xtcs.xsjg, QStringLiteral("零售价格"));
    const Money wholesale = factor(xtcs.pfjg, QStringLiteral("批发价格"));
    const Money transfer = factor(xtcs.tbjg, QStringLiteral("调拨价格"));
    // Read once, so that all appended lines carry the same date and time.
    const QDateTime now = s_.clock().now();
    const WubiTable& wubi = s_.wubi();
    Database& db = s_.conn();

    Transaction tx(db);
    // Both states are read inside the transaction that writes the lines, not taken from what a
    // window showed earlier.
    const auto bill = db.selectOne(QStringLiteral("SELECT kd FROM vm64_rkgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                   {{QStringLiteral(":dh"), rk}});
    if (rk.isEmpty() || !bill) throw Error(QStringLiteral("入库单【%1】已不存在，不能转入！").arg(rk));
    if (bill->text(QStringLiteral("kd")) == QStringLiteral("2")) throw Error(QStringLiteral("入库单【%1】已经入库，不能再转入！").arg(rk));
    const QString state =
        db.scalarText(QStringLiteral("SELECT kd FROM vm64_dhgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"), {{QStringLiteral(":dh"), o}});
    // An order that does not exist yields no "2" either and ends with the same message.
    if (state != QStringLiteral("2")) throw Error(QStringLiteral("订货单【%1】不是已开单的订货单，不能转入！").arg(o));

    // The cast makes the maximum numeric: among "9" and "12" it is 12, and the next line gets 13.
    // A bill without lines gives NULL, which becomes 0, so numbering starts at 1.
    qint64 xh = db.scalar(QStringLiteral("SELECT MAX(CAST(xh AS INTEGER)) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"),
                          {{QStringLiteral(":dh"), rk}})
                    .toLongLong();
    // Sorted by `id`, the order of entry, and not by `xh`: the lines are renumbered anyway.
    const std::vector<Row> lines =
        db.select(QStringLiteral("SELECT * FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh ORDER BY id"), {{QStringLiteral(":dh"), o}});
    const QString zero = QStringLiteral("0");
    const QString action = QStringLiteral("转入");
    for (const Row& l : lines) {
        auto t = [&l](const char* c) { return l.text(QString::fromLatin1(c)); };
        // A price or quantity that is no number ("询价") stops the whole transfer: nothing is appended.
        const Money price = amountsql::partFigure(l, QStringLiteral("ckjj"), QStringLiteral("进货单价"), action);
        const Money qty = amountsql::partFigure(l, QStringLiteral("kcsl"), QStringLiteral("数量"), action);
        const QString q = qty.text();
        // The price goes on whole (1.2375 beside its twin 1.24), as an imported line's does: the
        // posting splits the tax and values the stock from it, as the order did.
        // The retail price as the exact product: its line amount is rounded once, from it.
        const Exact lsjg = price * retail;
        // Amounts come from the unrounded price, not from the rounded twins. With price 1.2375,
        // quantity 8 and retail factor 1.3, `jh_zje` is 9.90 (1.24 × 8 would give 9.92), and
        // `lsjg` is 1.60875, shown as 1.61, with `lsjg_zje` 12.87 instead of 12.88. The search
        // codes are computed anew from number and name, not copied from the order.
        Params row{
            {QStringLiteral("xh"), QString::number(++xh)},
            {QStringLiteral("vm_dh"), rk},
            {QStringLiteral("ljdh_ty"), shortCode(t("ljdh"))},
            {QStringLiteral("ljmc_ty"), shortCode(t("ljmc"))},
            {QStringLiteral("wbdm"), wubi.code(t("ljmc"))},
            {QStringLiteral("kcsl"), q},
            {QStringLiteral("sl_th"), zero},
            {QStringLiteral("sl_kts"), q},
            {QStringLiteral("ckjj"), fmt::wholePrice(price)},
            {QStringLiteral("ckjj_px"), fmt::px(price)},
            {QStringLiteral("jh_zje"), fmt::px(price * qty)},
            {QStringLiteral("jh_zje_px"), fmt::px(price * qty)},
            {QStringLiteral("lsjg"), fmt::px(lsjg)},
            {QStringLiteral("lsjg_px"), fmt::px(lsjg)},
            {QStringLiteral("lsjg_zje"), fmt::px(lsjg * qty)},
            {QStringLiteral("lsjg_zje_px"), fmt::px(lsjg * qty)},
            {QStringLiteral("pfjg"), fmt::px(price * wholesale)},
            {QStringLiteral("pfjg_px"), fmt::px(price * wholesale)},
            {QStringLiteral("tbjg"), fmt::px(price * transfer)},
            {QStringLiteral("tbjg_px"), fmt::px(price * transfer)},
            {QStringLiteral("kcsx"), limitOf(t("kcsx"), xtcs.kcsx, "100")},
            {QStringLiteral("kcxx"), limitOf(t("kcxx"), xtcs.kcxx, "1")},
            {QStringLiteral("kd"), zero},
            {QStringLiteral("bs"), zero},
            {QStringLiteral("sfrk"), zero},
            {QStringLiteral("vm_name"), s_.login().currentUser},
            {QStringLiteral("vm_rq"), fmt::date(now.date())},
            {QStringLiteral("vm_sj"), fmt::shortTime(now.time())},
        };
        // These texts are taken over unchanged from the order line; a column missing from both
        // this list and the one above is not set by the transfer.
        for (const char* c : {"ljdh", "ljmc", "kcfl", "cx", "dw", "cd", "pmzjf", "kw", "bz"}) row.insert(QString::fromLatin1(c), t(c));
        db.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"), row);
    }
    // Has to stand after the inserts, so that the new lines count in the totals, and before the
    // commit, so that its exception still undoes them.
    stockin::requireTotalsInRange(db, rk, typed);
    tx.commit();
    return int(lines.size());
}

// Both results are set to zero first and then added to line by line, so after an exception they
// may hold partial sums and must not be used.
void OrderHistoryRules::taxSums(const QString& number, Money& goodsExTax, Money& tax) const {
    goodsExTax = Money();
    tax = Money();
    const std::vector<Row> lines = s_.conn().select(
        QStringLiteral("SELECT ljdh, ljmc, bhse_px, se_px FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh ORDER BY CAST(xh AS REAL), id"),
        {{QStringLiteral(":dh"), number.trimmed()}});
    // The first line by number decides for the whole order: if its `bhse_px` is empty, both sums
    // stay zero. If it is filled, every line has to carry valid figures. readOrderPrint decides
    // the same way.
    if (lines.empty() || lines.front().text(QStringLiteral("bhse_px")).isEmpty()) return;
    for (const Row& l : lines) {
        goodsExTax += amountsql::partFigure(l, QStringLiteral("bhse_px"), QStringLiteral("不含税额"), QStringLiteral("合计"));
        tax += amountsql::partFigure(l, QStringLiteral("se_px"), QStringLiteral("税额"), QStringLiteral("合计"));
    }
}

QString OrderHistoryRules::logText(const QString& page, const QString& action) {
    return QStringLiteral("订货询价查询－") + page + QStringLiteral("(") + action + QStringLiteral(")");
}

void OrderHistoryRules::log(const QString& page, const QString& action) const { writeLog(s_, logText(page, action)); }

// Queried anew at each call, so a change in the user table shows the next time the list is filled.
QStringList OrderHistoryRules::handlers() const {
    QStringList out;
    for (const Row& r : s_.conn().select(QStringLiteral("SELECT dlxm FROM vm64_users WHERE kv_yhbs = '0' ORDER BY id")))
        out << r.text(QStringLiteral("dlxm"));
    return out;
}

}  // namespace kv::inventory

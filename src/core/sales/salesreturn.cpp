/*
 * Takes goods of settled sales bills back: it finds sold lines, proposes and checks a quantity and
 * price, and writes the return lines. SalesReturnRules supplies the sales side and leaves shared
 * steps to its ReturnRules base, which kTables points at the right tables. addLine and updateLine
 * follow one path: check the entry, open a transaction, require an open return, move the quantity
 * on the sales line, write the return line, check the totals, commit. The sales line's quantities
 * and the return line thus change together or not at all.
 */
#include "sales/salesreturn.h"

#include "db/amountsql.h"
#include "db/collation.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "stock/quantitysql.h"
#include "text/formats.h"

namespace kv::sales {

using stock::unitsOf;
using stock::unitsText;

namespace {

const QString kLines = QStringLiteral("vm64_xsgl_xsd_kd_th");

Params th(const QString& number) { return returns::returnNumberParam(number); }

// What is still returnable on a sales line; a line written without it counts its quantity less
// what was returned.
const QString kReturnable = QStringLiteral("COALESCE(NULLIF(sl_kts, ''), sl)");

// Must stay below kLines and kReturnable: objects of one source file are initialised from top to
// bottom, and this one uses both. kReturnable goes in as an SQL expression, not as a column name.
const returns::ReturnTables kTables{QStringLiteral("vm64_xsgl_khzl_th"), kLines, QStringLiteral("vm64_xsgl_xsd_kd"), kReturnable, DocKind::XSTH,
                                    QStringLiteral("cbj_hj")};

// A price and its "0.00" twin, and the line amount at a quantity with its twin.
void putPriced(Params& row, const QString& column, Money price, Money quantity) {
    // The line amount is taken from the price as given, not from its twin: 0.333 at quantity 3
    // gives 0.999 and a twin of 1.00, where 0.33 would give 0.99. One call fills four columns, for
    // thdj also thdj_px, thdj_hj and thdj_hj_px.
    row.insert(column, fmt::amount(price));
    row.insert(column + QStringLiteral("_px"), fmt::px(price));
    row.insert(column + QStringLiteral("_hj"), fmt::amount(price * quantity));
    row.insert(column + QStringLiteral("_hj_px"), fmt::px(price * quantity));
}

// The sold line's real, billed and cost prices, carried onto the return line at its quantity; a
// price that is no number stops the return, never becomes 0.
void putSoldPrices(Params& row, const Row& sold, Money quantity) {
    // Sales lines and return lines both have these three columns, so addLine passes the sold line
    // and updateLine the return line itself. The caption is handed to partFigure to name the
    // column in its error.
    const std::pair<const char*, const char*> prices[] = {{"sxsj", "销售单价"}, {"kddj", "开单单价"}, {"cbj", "进货单价"}};
    for (const auto& [col, caption] : prices)
        putPriced(row, QString::fromLatin1(col),
                  amountsql::partFigure(sold, QString::fromLatin1(col), QString::fromUtf8(caption), QStringLiteral("退货")), quantity);
}

}  // namespace

QString salesReturnLogText(const QString& action) { return QStringLiteral("销售退货(") + action + QStringLiteral(")"); }

// The subselect's id is the sales line's, the key that draft and addLine look up. Lines with
// nothing left to return are listed too, since the WHERE text asks only for a settled bill that is
// no quotation; transfer bills pass it. SalesReturnRules::source tests the same two conditions, so
// a change belongs in both places.
std::unique_ptr<ListQuery> salesReturnSearchQuery(Database& db) {
    using A = ListColumn::Align;
    ListColumn sxsj{QStringLiteral("sxsj"), QStringLiteral("销售单价"), 75, A::Right, true};
    sxsj.money = true;
    ListColumn kddj{QStringLiteral("kddj"), QStringLiteral("开单单价"), 75, A::Right, true};
    kddj.money = true;
    QList<ListColumn> columns{
        {QStringLiteral("vm_dh"), QStringLiteral("单据编号"), 130},
        {QStringLiteral("vm_rq"), QStringLiteral("日期"), 85},
        {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 100},
        {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 130},
        {QStringLiteral("wldw"), QStringLiteral("客户名称"), 130},
        {QStringLiteral("sl"), QStringLiteral("数量"), 55, A::Right, true},
        {QStringLiteral("sl_kts"), QStringLiteral("可退数"), 55, A::Right, true},
        sxsj,
        kddj,
        {QStringLiteral("cd"), QStringLiteral("产地"), 60},
        {QStringLiteral("cx"), QStringLiteral("车型"), 70},
    };
    // Where header and line share a column name the header's value is shown.
    return std::make_unique<ListQuery>(
        db,
        QStringLiteral("FROM (SELECT l.id AS id, h.vm_dh AS vm_dh, h.vm_rq AS vm_rq, h.wldw AS wldw, h.wldw_ty AS wldw_ty, "
                       "h.lxr AS lxr, h.lxr_ty AS lxr_ty, h.khdh AS khdh, l.xh AS xh, l.ljdh AS ljdh, l.ljmc AS ljmc, "
                       "l.sl AS sl, COALESCE(NULLIF(l.sl_kts, ''), l.sl) AS sl_kts, l.sxsj AS sxsj, l.kddj AS kddj, "
                       "l.cd AS cd, l.cx AS cx "
                       "FROM vm64_xsgl_khzl h JOIN vm64_xsgl_xsd_kd l ON l.vm_dh = h.vm_dh "
                       "WHERE h.kd = '1' AND h.vm_dh NOT LIKE '%BJ%') AS r"),
        columns, QStringLiteral("vm_dh DESC, CAST(xh AS INTEGER), id"));
}

Filter salesReturnSearchFilter(const SalesReturnSearch& f) {
    Filter w;
    w.field(f.exact, QStringLiteral("vm_dh"), f.vm_dh.trimmed());
    w.name(f.exact, f.wldw.trimmed(), QStringLiteral("wldw"), QStringLiteral("wldw_ty"));
    w.name(f.exact, f.lxr.trimmed(), QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    w.field(f.exact, QStringLiteral("ljdh"), f.ljdh.trimmed());
    w.field(f.exact, QStringLiteral("ljmc"), f.ljmc.trimmed());
    // The search field is called khdm, but the column it is matched against is khdh.
    w.field(f.exact, QStringLiteral("khdh"), f.khdm.trimmed());
    // Both dates: the range; one alone: exactly that day.
    const QDate from = f.from.isValid() ? f.from : f.to;
    const QDate to = f.to.isValid() ? f.to : f.from;
    w.dateFrom(QStringLiteral("vm_rq"), from);
    w.dateTo(QStringLiteral("vm_rq"), to);
    return w;
}

CheckedReturnLine checkReturnLine(const QString& quantity, const QString& price) {
    CheckedReturnLine c = returns::checkReturnLine(quantity, price, true);
    // Both addLine and updateLine compute the line amount from this rounded price: 12.346 at
    // quantity 2 counts as 12.35 and gives 24.70, not 24.69.
    c.price = c.price.rounded(2);
    return c;
}

SalesReturnRules::SalesReturnRules(const Session& session) : ReturnRules(session, kTables) {}

std::optional<ReturnSource> SalesReturnRules::source(const QString& billNumber) const {
    Database& db = s_.conn();
    const Params dh{{QStringLiteral(":dh"), billNumber.trimmed()}};
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_khzl WHERE vm_dh = :dh ORDER BY id LIMIT 1"), dh);
    // A missing, unsettled or quotation bill gives no source. The BJ test looks anywhere in the
    // number and is case-sensitive, as QString::contains is by default.
    if (!h || h->text(QStringLiteral("kd")) != QStringLiteral("1") || h->text(QStringLiteral("vm_dh")).contains(QStringLiteral("BJ")))
        return std::nullopt;
    return sourceOf(db, *h, QStringLiteral("khdh"));
}

// Sets its own filter, so the list is restricted to the bill from the start, and an unknown number
// yields an empty list. It does not test whether the bill is settled; source does that.
std::unique_ptr<ListQuery> SalesReturnRules::billLinesQuery(const QString& billNumber) const {
    using A = ListColumn::Align;
    auto money = [](const char* field, const char* title) {
        ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), 75, A::Right, true};
        c.money = true;
        return c;
    };
    ListColumn cbj = money("cbj", "成本价");
    cbj.color = QStringLiteral("#a07000");
    auto q = std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_xsd_kd"),
                                         QList<ListColumn>{
                                             {QStringLiteral("xh"), QStringLiteral("序号"), 40, A::Center, true},
                                             {QStringLiteral("vm_dh"), QStringLiteral("单据编号"), 122},
                                             {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 95},
                                             {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 125},
                                             {QStringLiteral("cx"), QStringLiteral("车型"), 65},
                                             {QStringLiteral("cd"), QStringLiteral("产地"), 55},
                                             {QStringLiteral("sl"), QStringLiteral("销售数"), 55, A::Right, true},
                                             {QStringLiteral("sl_th"), QStringLiteral("已退数"), 55, A::Right, true},
                                             {QStringLiteral("dw"), QStringLiteral("单位"), 40},
                                             money("sxsj", "销售单价"),
                                             money("kddj", "开单单价"),
                                             cbj,
                                             {QStringLiteral("kw"), QStringLiteral("货位"), 60},
                                         },
                                         QStringLiteral("CAST(xh AS INTEGER), id"));
    Filter f;
    f.raw(QStringLiteral("vm_dh = :dh"), {{QStringLiteral(":dh"), billNumber.trimmed()}});
    q->setFilter(f);
    return q;
}

// False for an unknown bill, which the && tests before the row is read, and false for a zero or
// negative amount.
bool SalesReturnRules::billOwes(const QString& billNumber) const {
    // vm_dh is fetched beside the amount because documentFigure names the bill by its number when
    // the figure is not one.
    const auto bill = s_.conn().selectOne(QStringLiteral("SELECT vm_dh, kv_sqje FROM vm64_xsgl_khzl WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                          {{QStringLiteral(":dh"), billNumber.trimmed()}});
    // The refund is set off against this amount: one that is no number is named, never read as 0.
    return bill && amountsql::documentFigure(*bill, QStringLiteral("kv_sqje"), QStringLiteral("尚欠金额"), QStringLiteral("结款")) > Money();
}

std::unique_ptr<ListQuery> SalesReturnRules::linesQuery(const QString& number) const {
    using A = ListColumn::Align;
    // No amount per line and no footer: the return's totals are 应退金额 (rounded once from the
    // exact line amounts) and 退货总数 beside it.
    ListColumn price{QStringLiteral("thdj"), QStringLiteral("退货单价"), 75, A::Right, true};
    price.money = true;
    auto q = std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_xsd_kd_th"),
                                         QList<ListColumn>{
                                             {QStringLiteral("xh"), QStringLiteral("序号"), 40, A::Center, true},
                                             {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 110},
                                             {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 150},
                                             {QStringLiteral("cx"), QStringLiteral("车型"), 70},
                                             {QStringLiteral("cd"), QStringLiteral("产地"), 60},
                                             {QStringLiteral("sl"), QStringLiteral("数量"), 55, A::Right, true},
                                             {QStringLiteral("dw"), QStringLiteral("单位"), 40},
                                             price,
                                             {QStringLiteral("kw"), QStringLiteral("货位"), 60},
                                             {QStringLiteral("vm_dh"), QStringLiteral("单据编号"), 130},
                                         },
                                         QStringLiteral("CAST(xh AS INTEGER), id"));
    Filter f;
    f.raw(QStringLiteral("vm_dh_th = :th"), th(number));
    q->setFilter(f);
    return q;
}

// Takes the bill from the newest line of the return, by id; addLine admits goods of one bill only,
// so the other lines would name the same one. A given user narrows the search to lines that user
// last wrote, since updateLine replaces vm_name.
QString SalesReturnRules::billOf(const QString& number, const QString& user) const {
    Params p = th(number);
    QString sql = QStringLiteral("SELECT vm_dh FROM vm64_xsgl_xsd_kd_th WHERE vm_dh_th = :th");
    if (!user.isEmpty()) {
        sql += QStringLiteral(" AND vm_name = :u");
        p.insert(QStringLiteral(":u"), user);
    }
    return s_.conn().scalarText(sql + QStringLiteral(" ORDER BY id DESC LIMIT 1"), p);
}

std::optional<ReturnDraft> SalesReturnRules::draft(qint64 salesLineId) const {
    const auto l = s_.conn().selectOne(QStringLiteral("SELECT *, ") + kReturnable + QStringLiteral(" AS returnable FROM vm64_xsgl_xsd_kd WHERE id = :id"),
                                       {{QStringLiteral(":id"), salesLineId}});
    if (!l) return std::nullopt;
    ReturnDraft d;
    d.salesLineId = l->id();
    d.vm_dh = l->text(QStringLiteral("vm_dh"));
    d.ljdh = l->text(QStringLiteral("ljdh"));
    d.ljmc = l->text(QStringLiteral("ljmc"));
    // The quantities proposed and warned about: one that is no number is refused, never taken as 0.
    const returns::BillLineQuantities q = returns::billLineQuantities(*l, QStringLiteral("退货"));
    d.returnable = q.returnable.text();
    d.returned = q.returned.text();
    // The prices proposed are those the return will carry: one that is no number is refused here,
    // as the return line would refuse it, never offered as 0.
    const auto price = [&](const char* column, const char* caption) {
        return amountsql::partFigure(*l, QString::fromLatin1(column), QString::fromUtf8(caption), QStringLiteral("退货")).text();
    };
    d.sxsj = price("sxsj", "销售单价");
    d.kddj = price("kddj", "开单单价");
    d.cbj = price("cbj", "进货单价");
    return d;
}

std::optional<SalesReturnLine> SalesReturnRules::line(qint64 id) const {
    Database& db = s_.conn();
    const auto l = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_kd_th WHERE id = :id"), {{QStringLiteral(":id"), id}});
    if (!l) return std::nullopt;
    SalesReturnLine r;
    r.id = l->id();
    // On a return line glid is the id of the sales line it came from; a text that is no number
    // becomes 0 here, by toLongLong.
    r.salesLineId = l->value(QStringLiteral("glid")).toLongLong();
    for (auto [field, target] : {std::pair{"vm_dh_th", &r.vm_dh_th}, {"vm_dh", &r.vm_dh}, {"ljdh", &r.ljdh}, {"ljmc", &r.ljmc},
                                 {"kw", &r.kw}, {"sl", &r.sl}, {"sl_xs", &r.sl_xs}})
        *target = l->text(QString::fromLatin1(field));
    // The prices as they stand: the return price is a box the dialog checks before it saves.
    for (auto [field, target] : {std::pair{"thdj", &r.thdj}, {"kddj", &r.kddj}, {"cbj", &r.cbj}})
        *target = returns::shownFigure(l->text(QString::fromLatin1(field)));
    // The sale price is compared with and the limit computed from: figures that are no number are
    // refused when the dialog opens, never taken as 0.
    const QString action = QStringLiteral("修改");
    r.sxsj = amountsql::partFigure(*l, QStringLiteral("sxsj"), QStringLiteral("销售单价"), action).text();
    const Money own = amountsql::partFigure(*l, QStringLiteral("sl"), QStringLiteral("数量"), action);
    // The goods already on this line may stay on it, so they count towards the limit: with 7 still
    // returnable and 3 on this line it can be raised to 10. If the sales line is gone, the limit
    // is left as it was created.
    if (const auto q = billLineQuantities(db, r.salesLineId, action)) r.limit = (q->returnable + own).text();
    return r;
}

qint64 SalesReturnRules::addLine(const QString& number, qint64 salesLineId, const QString& quantity, const QString& price) {
    const CheckedReturnLine c = checkReturnLine(quantity, price);
    const QString n = number.trimmed();
    Database& db = s_.conn();
    // A throw below leaves before commit is reached, so the moved quantity and the new line are
    // given up together.
    Transaction tx(db);
    requireOpen(db, n);
    const auto l = db.selectOne(QStringLiteral("SELECT *, ") + kReturnable + QStringLiteral(" AS returnable FROM vm64_xsgl_xsd_kd WHERE id = :id"),
                                {{QStringLiteral(":id"), salesLineId}});
    if (!l) throw Error(QStringLiteral("该销售配件已不存在，不能退货！"));
    // Taking back more of the same goods has to go through updateLine, which keeps one line per
    // sales line on a return.
    if (lineFor(n, salesLineId)) throw Error(QStringLiteral("此零件已退货，请修改已开的退货单！"));
    // One return takes goods of one sales bill: its refund is set off against that bill alone.
    requireSameBill(n, l->text(QStringLiteral("vm_dh")));
    // The sales line's quantities move: one that is no number stops the return before anything is
    // written, never lets it through as 0.
    const returns::BillLineQuantities before = returns::billLineQuantities(*l, QStringLiteral("退货"));
    // The quantity goes over in ten-thousandths, so 2.5 is passed as 25000 and fractions stay
    // exact in an integer.
    moveReturned(db, salesLineId, c.quantity.tenThousandths(), QStringLiteral("退货"));

    const qint64 xh = nextLineNumber(db, n);
    // Read once, so that the stored date and time belong to the same moment even around midnight.
    const QDateTime now = s_.clock().now();
    // glid links the new line to its sales line; glid_kc takes the sales line's own glid, with "0"
    // for a blank. updateLine follows glid to find the quantities to move, so a wrong value would
    // shift the goods of another sale.
    Params row{
        {QStringLiteral("vm_dh_th"), n},
        {QStringLiteral("vm_dh"), l->text(QStringLiteral("vm_dh"))},
        {QStringLiteral("xh"), QString::number(xh)},
        {QStringLiteral("sl"), c.quantity.text()},
        {QStringLiteral("sl_xs"), before.returnable.text()},
        {QStringLiteral("pfjg"), l->text(QStringLiteral("pfjg"))},
        {QStringLiteral("dbjg"), l->text(QStringLiteral("dbjg"))},
        {QStringLiteral("glid"), QString::number(salesLineId)},
        {QStringLiteral("glid_kc"), l->text(QStringLiteral("glid")).trimmed().isEmpty() ? QStringLiteral("0") : l->text(QStringLiteral("glid"))},
        {QStringLiteral("vm_name"), s_.login().currentUser},
        {QStringLiteral("vm_rq"), fmt::date(now.date())},
        {QStringLiteral("vm_sj"), fmt::time(now.time())},
    };
    putPriced(row, QStringLiteral("thdj"), c.price, c.quantity);
    putSoldPrices(row, *l, c.quantity);
    // Copied texts, not a lookup: a later change of the sales line does not reach a return already
    // written.
    for (const char* col : {"ljdh", "ljdh_ty", "ljmc", "ljmc_ty", "cx", "cd", "dw", "kw"})
        row.insert(QString::fromLatin1(col), l->text(QString::fromLatin1(col)));
    const qint64 id = db.insertRow(kLines, row);
    // Comes after the insert so that the new line is part of what is checked; an error here still
    // precedes the commit.
    requireTotalsInRange(n, QStringLiteral("退货"));
    tx.commit();
    return id;
}

void SalesReturnRules::updateLine(qint64 id, const QString& quantity, const QString& price) {
    const CheckedReturnLine c = checkReturnLine(quantity, price);
    Database& db = s_.conn();
    Transaction tx(db);
    const auto l = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_kd_th WHERE id = :id"), {{QStringLiteral(":id"), id}});
    if (!l) throw Error(QStringLiteral("该退货配件已被删除，修改没有保存！"));
    requireOpen(db, l->text(QStringLiteral("vm_dh_th")));
    const QString action = QStringLiteral("修改");
    // Only the difference moves on the sales line: going from 3 to 5 passes 2, or 20000
    // ten-thousandths, and going from 5 to 3 passes minus 20000. The stored quantity must be a
    // number, or the difference would be wrong.
    const Money delta = c.quantity - amountsql::partFigure(*l, QStringLiteral("sl"), QStringLiteral("数量"), action);
    // A change of price alone leaves the sales line's quantities untouched.
    if (!delta.isZero()) moveReturned(db, l->value(QStringLiteral("glid")).toLongLong(), delta.tenThousandths(), action);
    const QDateTime now = s_.clock().now();
    // The quantity and the price nobody typed over keep the texts the line stores.
    const auto keptQuantity = fmt::keptFigure(quantity, l->text(QStringLiteral("sl")));
    const auto keptPrice = fmt::keptFigure(price, l->text(QStringLiteral("thdj")));
    Params row{
        {QStringLiteral("sl"), keptQuantity ? keptQuantity->text : c.quantity.text()},
        {QStringLiteral("vm_name"), s_.login().currentUser},
        {QStringLiteral("vm_rq"), fmt::date(now.date())},
        {QStringLiteral("vm_sj"), fmt::time(now.time())},
    };
    // Fills thdj with the rounded price along with its twin and the amounts, so the kept text has
    // to be inserted after it; the other order would lose it.
    putPriced(row, QStringLiteral("thdj"), c.price, c.quantity);
    if (keptPrice) row.insert(QStringLiteral("thdj"), keptPrice->text);
    // Here the prices come from the return line itself, so a sales price changed since the return
    // was written does not alter them; the amounts are recomputed for the new quantity.
    putSoldPrices(row, *l, c.quantity);
    db.updateRow(kLines, id, row);
    requireTotalsInRange(l->text(QStringLiteral("vm_dh_th")), action);
    tx.commit();
}

// The whole returnable quantity is proposed at the bill's price.
std::optional<returns::ReturnLineForm> SalesReturnRules::proposal(qint64 billLineId) const {
    const auto d = draft(billLineId);
    if (!d) return std::nullopt;
    // The form is filled by position: the limit and the sale price to compare with, then the
    // quantity and price to start from. That is why the same two values appear twice, while
    // entered takes the four from separate fields of the line.
    return returns::ReturnLineForm{d->ljdh, d->ljmc, d->returnable, d->sxsj, d->returnable, d->sxsj};
}

std::optional<returns::ReturnLineForm> SalesReturnRules::entered(qint64 id) const {
    const auto l = line(id);
    if (!l) return std::nullopt;
    return returns::ReturnLineForm{l->ljdh, l->ljmc, l->limit, l->sxsj, l->sl, l->thdj};
}

QString SalesReturnRules::adoptedBill(const QString& number, const QString& user) const { return billOf(number, user); }

// One arg call with both numbers replaces both places in a single pass, so a % sign inside the
// first number cannot be taken for a place.
QString SalesReturnRules::otherBillRefused(const QString& held, const QString& chosen) const {
    return QStringLiteral("本退货单已有销售单【%1】的退货配件，一张退货单只能退一张销售单的配件！\n\n"
                          "请先将本退货单结款，再退销售单【%2】的配件。")
        .arg(held, chosen);
}

}  // namespace kv::sales

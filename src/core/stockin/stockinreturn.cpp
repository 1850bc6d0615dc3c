/*
 * Carries out returns of stock-in lines to the supplier: it finds the bill or supplier, lists what
 * can go back, proposes a line and writes it. A return line and the returnable quantity of its
 * stock-in line change together in one transaction, so the two tables stay in step. A dialog for a
 * new line is filled by proposal and saved by addLine; one for an existing line is filled by
 * entered and saved by updateLine. The saving methods check everything again, since a dialog
 * reserves nothing while it is open. Stored texts used as figures are refused when they are no
 * number.
 */
#include "stockin/stockinreturn.h"

#include "db/amountsql.h"
#include "db/collation.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "stock/quantitysql.h"
#include "text/formats.h"

namespace kv::stockin {

namespace {

using stock::unitsOf;

const QString kLines = QStringLiteral("vm64_rkgl_rkd_kd_th");

// The queries below spell the placeholder `:th`, which has to stay the name bound here.
Params th(const QString& number) { return returns::returnNumberParam(number); }

// What is still returnable on a stock-in line; a line written without it counts its quantity.
const QString kReturnable = QStringLiteral("COALESCE(NULLIF(sl_kts, ''), kcsl)");

// Hands the tables and the returnable expression to the base class. It is built from kLines and
// kReturnable, so it must stay below them: objects in one source file are initialised in the order
// they are written.
const returns::ReturnTables kTables{QStringLiteral("vm64_rkgl_khzl_th"), kLines, QStringLiteral("vm64_rkgl_rkd_kd"), kReturnable, DocKind::RKTH};

// Builds the Error without throwing it, because the limit differs by caller: addLine names what
// the stock-in line still had, updateLine adds the quantity the return line already holds.
Error tooMuch(Money returnable) {
    return Error(QStringLiteral("退货数量不能大于可退数量【%1】！").arg(returnable.text()), QStringLiteral("sl"));
}

}  // namespace

StockInReturnRules::StockInReturnRules(const Session& session) : ReturnRules(session, kTables) {}

QString returnLogText(const QString& action) { return QStringLiteral("入库退货(") + action + QStringLiteral(")"); }

std::unique_ptr<ListQuery> returnSearchQuery(Database& db) {
    using A = ListColumn::Align;
    QList<ListColumn> columns{
        {QStringLiteral("vm_dh"), QStringLiteral("单据编号"), 130},
        {QStringLiteral("vm_rq"), QStringLiteral("日期"), 85},
        {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 100},
        {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 130},
        {QStringLiteral("wldw"), QStringLiteral("供应商名称"), 130},
        {QStringLiteral("kcsl"), QStringLiteral("数量"), 55, A::Right, true},
        {QStringLiteral("sl_kts"), QStringLiteral("可退数"), 55, A::Right, true},
        {QStringLiteral("ckjj_px"), QStringLiteral("进货单价"), 75, A::Right, true},
        {QStringLiteral("cd"), QStringLiteral("产地"), 60},
        {QStringLiteral("cx"), QStringLiteral("车型"), 70},
    };
    // The join is wrapped as `r` so that the filter and the sort can use bare column names.
    // `sl_kts` is already the returnable quantity here: a line of 10 with an empty `sl_kts` shows
    // 10, one with "0" shows 0. This repeats kReturnable with the `l.` prefix, so change both
    // together. The columns not displayed, such as `wldw_ty`, `lxr` and `wldw_code`, must stay
    // selected because returnSearchFilter uses them.
    return std::make_unique<ListQuery>(
        db,
        QStringLiteral("FROM (SELECT l.id AS id, d.vm_dh AS vm_dh, d.vm_rq AS vm_rq, d.wldw AS wldw, d.wldw_ty AS wldw_ty, "
                       "d.lxr AS lxr, d.lxr_ty AS lxr_ty, d.wldw_code AS wldw_code, l.xh AS xh, l.ljdh AS ljdh, l.ljmc AS ljmc, "
                       "l.ljmc_ty AS ljmc_ty, l.kcsl AS kcsl, COALESCE(NULLIF(l.sl_kts, ''), l.kcsl) AS sl_kts, "
                       "l.ckjj_px AS ckjj_px, l.cd AS cd, l.cx AS cx "
                       "FROM vm64_rkgl_danju d JOIN vm64_rkgl_rkd_kd l ON l.vm_dh = d.vm_dh WHERE d.kd = '2') AS r"),
        columns, QStringLiteral("vm_dh DESC, CAST(xh AS INTEGER), id"));
}

// The column names used here are those of the subquery in returnSearchQuery, so the filter fits
// only that list. Names are searched together with their `_ty` column, the other fields on a
// single one.
Filter returnSearchFilter(const ReturnSearchFilter& f) {
    Filter w;
    w.field(f.exact, QStringLiteral("vm_dh"), f.vm_dh.trimmed());
    w.name(f.exact, f.wldw.trimmed(), QStringLiteral("wldw"), QStringLiteral("wldw_ty"));
    w.name(f.exact, f.lxr.trimmed(), QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    w.field(f.exact, QStringLiteral("ljdh"), f.ljdh.trimmed());
    w.name(f.exact, f.ljmc.trimmed(), QStringLiteral("ljmc"), QStringLiteral("ljmc_ty"));
    w.field(f.exact, QStringLiteral("wldw_code"), f.khdm.trimmed());
    // Both dates: the range; one alone: exactly that day.
    const QDate from = f.from.isValid() ? f.from : f.to;
    // With neither date set, both ends stay invalid dates and are passed on as such.
    const QDate to = f.to.isValid() ? f.to : f.from;
    w.dateFrom(QStringLiteral("vm_rq"), from);
    w.dateTo(QStringLiteral("vm_rq"), to);
    return w;
}

std::optional<ReturnSource> StockInReturnRules::source(const QString& billNumber) const {
    Database& db = s_.conn();
    const Params dh{{QStringLiteral(":dh"), billNumber.trimmed()}};
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"), dh);
    // A bill whose `kd` is not "2", such as a held one with "1", is answered like a bill that does
    // not exist. returnSearchQuery lists by the same condition, so a bill found there is accepted
    // here.
    if (!h || h->text(QStringLiteral("kd")) != QStringLiteral("2")) return std::nullopt;
    // The column name tells sourceOf where this header keeps the supplier's code.
    return sourceOf(db, *h, QStringLiteral("wldw_code"));
}

std::unique_ptr<ListQuery> StockInReturnRules::billLinesQuery(const QString& billNumber) const {
    using A = ListColumn::Align;
    // Built apart from the list below because `money` is set by assignment after the other values.
    ListColumn cbj{QStringLiteral("cbj"), QStringLiteral("成本价"), 70, A::Right, true};
    cbj.money = true;
    auto q = std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_rkgl_rkd_kd"),
                                         QList<ListColumn>{
                                             {QStringLiteral("xh"), QStringLiteral("序号"), 40, A::Center, true},
                                             {QStringLiteral("vm_dh"), QStringLiteral("单据编号"), 130},
                                             {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 105},
                                             {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 140},
                                             {QStringLiteral("cx"), QStringLiteral("车型"), 65},
                                             {QStringLiteral("cd"), QStringLiteral("产地"), 55},
                                             {QStringLiteral("kcsl"), QStringLiteral("进货数"), 55, A::Right, true},
                                             {QStringLiteral("sl_th"), QStringLiteral("已退数"), 55, A::Right, true},
                                             {QStringLiteral("sl_kts"), QStringLiteral("可退数"), 55, A::Right, true},
                                             {QStringLiteral("dw"), QStringLiteral("单位"), 40},
                                             {QStringLiteral("ckjj_px"), QStringLiteral("进货单价"), 75, A::Right, true},
                                             cbj,
                                             {QStringLiteral("kw"), QStringLiteral("货位"), 60},
                                             {QStringLiteral("kcfl"), QStringLiteral("货物分类"), 80},
                                         },
                                         QStringLiteral("CAST(xh AS INTEGER), id"));
    Filter f;
    // The FROM covers the lines of every bill; this condition alone narrows the list to the one
    // asked for.
    f.raw(QStringLiteral("vm_dh = :dh"), {{QStringLiteral(":dh"), billNumber.trimmed()}});
    q->setFilter(f);
    return q;
}

bool StockInReturnRules::billOwes(const QString& billNumber) const {
    const auto bill = s_.conn().selectOne(QStringLiteral("SELECT vm_dh, vm_sqje FROM vm64_rkgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                          {{QStringLiteral(":dh"), billNumber.trimmed()}});
    // The refund is set off against this amount: one that is no number is named, never read as 0.
    return bill && amountsql::documentFigure(*bill, QStringLiteral("vm_sqje"), QStringLiteral("尚欠金额"), QStringLiteral("结款")) > Money();
}

// Finds one supplier for a text typed into the name, contact or code box. If several match, the
// lowest `id` is taken without asking; if none does, the result is empty.
std::optional<ReturnSource> StockInReturnRules::supplierByEnter(SupplierKey key, const QString& text) const {
    const QString t = text.trimmed();
    // Without this an empty name would be a prefix of every name, and pressing Enter in an empty
    // box would pick the first supplier on file.
    if (t.isEmpty()) return std::nullopt;
    QString where;
    Params p;
    switch (key) {
        case SupplierKey::Name:
            where = QStringLiteral("khmc_ty LIKE :c ESCAPE '\\' OR khmc LIKE :p ESCAPE '\\'");
            break;
        case SupplierKey::Contact:
            where = QStringLiteral("lxr_ty LIKE :c ESCAPE '\\' OR lxr LIKE :p ESCAPE '\\'");
            break;
        case SupplierKey::Code:
            where = QStringLiteral("khdm = :t");
            break;
    }
    // The parameters bound here must match the placeholders of the condition chosen above: `:t`
    // for the code, `:c` and `:p` for the other two. Typing "bj" as a name looks for "@@bj"
    // anywhere in `khmc_ty` or for a `khmc` that begins with "bj"; a code has to be equal as a
    // whole.
    if (key == SupplierKey::Code) {
        p.insert(QStringLiteral(":t"), t);
    } else {
        p.insert(QStringLiteral(":c"), likeContains(QStringLiteral("@@") + t));
        p.insert(QStringLiteral(":p"), likePrefix(t));
    }
    // The condition may contain an OR and stands without brackets. That works while it is the only
    // condition; adding an AND here needs brackets around `where`.
    const auto r = s_.conn().selectOne(QStringLiteral("SELECT * FROM kv_khgl_gysda WHERE ") + where + QStringLiteral(" ORDER BY id LIMIT 1"), p);
    if (!r) return std::nullopt;
    ReturnSource s;
    s.wldw = r->text(QStringLiteral("khmc"));
    s.wldw_ty = r->text(QStringLiteral("khmc_ty"));
    s.lxr = r->text(QStringLiteral("lxr"));
    s.lxr_ty = r->text(QStringLiteral("lxr_ty"));
    s.lxdh = r->text(QStringLiteral("lxdh"));
    // The supplier file's `khdm` goes into the field called `khdh`.
    s.khdh = r->text(QStringLiteral("khdm"));
    return s;
}

std::unique_ptr<ListQuery> StockInReturnRules::linesQuery(const QString& number) const {
    using A = ListColumn::Align;
    // No amount per line and no footer: the return's one total is 应退金额, rounded once from the
    // exact line amounts (the rounded line amounts added may differ from it by a fen).
    ListColumn price{QStringLiteral("thdj"), QStringLiteral("退货单价"), 75, A::Right, true};
    price.money = true;
    auto q = std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_rkgl_rkd_kd_th"),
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
    // The return's number is in `vm_dh_th`; `vm_dh` on the same row is the stock-in bill the part
    // came from.
    f.raw(QStringLiteral("vm_dh_th = :th"), th(number));
    q->setFilter(f);
    return q;
}

// The newest line can speak for the whole return because addLine calls requireSameBill before it
// stores a line.
QString StockInReturnRules::billOf(const QString& number) const {
    return s_.conn().scalarText(QStringLiteral("SELECT vm_dh FROM vm64_rkgl_rkd_kd_th WHERE vm_dh_th = :th ORDER BY id DESC LIMIT 1"),
                                th(number));
}

// Reads what a new return line would start from and writes nothing. The quantity may be gone by
// the time the user saves, which is why addLine reads it again. The row is passed whole to
// billLineQuantities, so the `returnable` alias has to stay in the select, as in addLine.
std::optional<ReturnDraft> StockInReturnRules::draft(qint64 stockInLineId) const {
    const auto l = s_.conn().selectOne(QStringLiteral("SELECT id, vm_dh, ljdh, ljmc, ckjj, sl_th, sl_kts, ") + kReturnable +
                                           QStringLiteral(" AS returnable FROM vm64_rkgl_rkd_kd WHERE id = :id"),
                                       {{QStringLiteral(":id"), stockInLineId}});
    if (!l) return std::nullopt;
    ReturnDraft d;
    d.stockInLineId = l->id();
    d.vm_dh = l->text(QStringLiteral("vm_dh"));
    d.ljdh = l->text(QStringLiteral("ljdh"));
    d.ljmc = l->text(QStringLiteral("ljmc"));
    // The quantity proposed and the most that may be returned: one that is no number is refused,
    // never taken as 0.
    d.returnable = returns::billLineQuantities(*l, QStringLiteral("退货")).returnable.text();
    // The price proposed is the bill's: one that is no number is refused here, as the return line
    // would refuse it, never offered as 0.
    d.price = amountsql::partFigure(*l, QStringLiteral("ckjj"), QStringLiteral("进货单价"), QStringLiteral("退货")).text();
    return d;
}

std::optional<ReturnLine> StockInReturnRules::line(qint64 id) const {
    Database& db = s_.conn();
    const auto l = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd_th WHERE id = :id"), {{QStringLiteral(":id"), id}});
    if (!l) return std::nullopt;
    ReturnLine r;
    r.id = l->id();
    // `glid` holds the `id` of the stock-in line as text, written by addLine.
    r.stockInLineId = l->value(QStringLiteral("glid")).toLongLong();
    r.vm_dh_th = l->text(QStringLiteral("vm_dh_th"));
    r.vm_dh = l->text(QStringLiteral("vm_dh"));
    r.ljdh = l->text(QStringLiteral("ljdh"));
    r.ljmc = l->text(QStringLiteral("ljmc"));
    r.sl = l->text(QStringLiteral("sl"));
    r.thdj = l->text(QStringLiteral("thdj"));
    r.ckjj = l->text(QStringLiteral("ckjj"));
    // The most that may be returned is computed from both quantities: one that is no number is
    // refused when the dialog opens, never taken as 0. A stock-in line gone offers this line's own.
    const QString action = QStringLiteral("修改");
    const Money own = amountsql::partFigure(*l, QStringLiteral("sl"), QStringLiteral("数量"), action);
    const auto q = billLineQuantities(db, r.stockInLineId, action);
    // The line's own quantity is already taken off the stock-in line, so it is added back to get
    // the limit for an edit. With 10 received, 4 on this line and 6 left, the user may enter up to
    // 10; if the stock-in line is gone, up to 4.
    r.returnable = ((q ? q->returnable : Money()) + own).text();
    return r;
}

// Adds one stock-in line to the return and gives the new line's `id`. The typed values are checked
// before the transaction opens; the state of the return and of the stock-in line is checked inside
// it, next to the writes that rely on it. Nothing counts until the commit at the end, so each
// Error on the way leaves both tables as they were.
qint64 StockInReturnRules::addLine(const QString& number, qint64 stockInLineId, const QString& quantity, const QString& price) {
    const returns::CheckedReturnLine c = returns::checkReturnLine(quantity, price, false);
    const QString n = number.trimmed();
    Database& db = s_.conn();
    Transaction tx(db);
    requireOpen(db, n);
    const auto l = db.selectOne(QStringLiteral("SELECT *, ") + kReturnable + QStringLiteral(" AS returnable FROM vm64_rkgl_rkd_kd WHERE id = :id"),
                                {{QStringLiteral(":id"), stockInLineId}});
    if (!l) throw Error(QStringLiteral("该入库配件已不存在，不能退货！"));
    // Only a line already booked into stock (`sfrk` "1") can be sent back.
    if (l->text(QStringLiteral("sfrk")) != QStringLiteral("1")) throw Error(QStringLiteral("该配件还没有入库，不能退货！"));
    // A stock-in line appears at most once on a return. To send back more of it, the existing line
    // is edited, which lets updateLine work with a plain difference.
    if (lineFor(n, stockInLineId)) throw Error(QStringLiteral("此零件已退货，请修改已开的退货单！"));
    const QString bill = l->text(QStringLiteral("vm_dh"));
    requireSameBill(n, bill);
    // The quantity leaves what is returnable, or nothing happens at all; a quantity of the line
    // that is no number stops the return, never lets it through as 0.
    const QString action = QStringLiteral("退货");
    // Has to be read before moveReturned changes the line: it is the limit named in the refusal
    // and is also stored as `sl_xs`.
    const returns::BillLineQuantities before = returns::billLineQuantities(*l, action);
    // Quantities are moved as whole ten-thousandths, so 2.5 pieces are passed as 25000. Any result
    // but 1 means that the stock-in line did not give up the quantity, for instance 7 asked with 6
    // left.
    if (moveReturned(db, stockInLineId, c.quantity.tenThousandths(), action, true) != 1) throw tooMuch(before.returnable);

    // The cost goes onto the return line: a cost that is no number stops the return, never 0.
    const Exact ckjj = amountsql::partFigure(*l, QStringLiteral("ckjj"), QStringLiteral("进货单价"), QStringLiteral("退货"));
    const qint64 xh = nextLineNumber(db, n);
    const QDateTime now = s_.clock().now();
    // Two pairs of figures are kept side by side: the refund (`thdj`, `thdj_hj`) and the cost
    // (`ckjj`, `jh_zje`). Three pieces bought at 10 and returned at 12.5 give a refund of 37.5 and
    // a cost of 30. `glid` points to the stock-in line, while `glid_kc` takes over that line's own
    // `glid`. Some prices change column name on the way: `lsjg` becomes `lsdj` and `tbjg` becomes
    // `dbjg`.
    Params row{
        {QStringLiteral("vm_dh_th"), n},
        {QStringLiteral("vm_dh"), bill},
        {QStringLiteral("xh"), QString::number(xh)},
        {QStringLiteral("glid"), QString::number(stockInLineId)},
        {QStringLiteral("glid_kc"), l->text(QStringLiteral("glid"))},
        {QStringLiteral("sl"), c.quantity.text()},
        {QStringLiteral("sl_xs"), before.returnable.text()},
        {QStringLiteral("thdj"), fmt::amount(c.price)},
        {QStringLiteral("thdj_px"), fmt::px(c.price)},
        {QStringLiteral("thdj_hj"), fmt::amount(c.price * c.quantity)},
        {QStringLiteral("thdj_hj_px"), fmt::px(c.price * c.quantity)},
        {QStringLiteral("ckjj"), l->text(QStringLiteral("ckjj"))},
        {QStringLiteral("ckjj_px"), fmt::px(ckjj)},
        {QStringLiteral("jh_zje"), fmt::amount(ckjj * c.quantity)},
        {QStringLiteral("jh_zje_px"), fmt::px(ckjj * c.quantity)},
        {QStringLiteral("lsdj"), l->text(QStringLiteral("lsjg"))},
        {QStringLiteral("pfjg"), l->text(QStringLiteral("pfjg"))},
        {QStringLiteral("dbjg"), l->text(QStringLiteral("tbjg"))},
        {QStringLiteral("vm_name"), s_.login().currentUser},
        {QStringLiteral("vm_rq"), fmt::date(now.date())},
        {QStringLiteral("vm_sj"), fmt::time(now.time())},
    };
    // These columns have the same name in both tables. They are copied because the return's list
    // and its print read the return table alone.
    for (const char* col : {"ljdh", "ljdh_ty", "ljmc", "ljmc_ty", "cx", "cd", "dw", "kw"})
        row.insert(QString::fromLatin1(col), l->text(QString::fromLatin1(col)));
    const qint64 id = db.insertRow(kLines, row);
    // Comes after the insert so that the totals include the new line, and before the commit so
    // that a refusal takes back both the line and the moved quantity.
    requireTotalsInRange(n, action);
    tx.commit();
    return id;
}

// Changes quantity and price of an existing return line; `id` is the return line's, not the
// stock-in line's. Only the difference in quantity is moved on the stock-in line.
void StockInReturnRules::updateLine(qint64 id, const QString& quantity, const QString& price) {
    const returns::CheckedReturnLine c = returns::checkReturnLine(quantity, price, false);
    Database& db = s_.conn();
    Transaction tx(db);
    const auto l = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd_th WHERE id = :id"), {{QStringLiteral(":id"), id}});
    if (!l) throw Error(QStringLiteral("该退货配件已被删除，修改没有保存！"));
    requireOpen(db, l->text(QStringLiteral("vm_dh_th")));
    const qint64 stockInLineId = l->value(QStringLiteral("glid")).toLongLong();
    const QString action = QStringLiteral("修改");
    const Money before = amountsql::partFigure(*l, QStringLiteral("sl"), QStringLiteral("数量"), action);
    // Going from 4 to 6 gives 2, which must still be returnable; going from 4 to 3 gives -1, which
    // hands one piece back.
    const Money delta = c.quantity - before;
    // A change of price alone skips the stock-in line, so it can be saved even when that line no
    // longer exists.
    if (!delta.isZero()) {
        const auto q = billLineQuantities(db, stockInLineId, action);
        if (!q) throw Error(QStringLiteral("该入库配件已不存在，不能修改退货数量！"));
        // The last argument is true only when more is being returned. The limit in the message
        // counts the line's old quantity: 6 left and 4 held make 10, the same figure that line()
        // offered to the dialog.
        if (moveReturned(db, stockInLineId, delta.tenThousandths(), action, delta > Money()) != 1) throw tooMuch(q->returnable + before);
    }
    const Money ckjj = amountsql::partFigure(*l, QStringLiteral("ckjj"), QStringLiteral("进货单价"), QStringLiteral("退货"));
    const QDateTime now = s_.clock().now();
    // A typed price is written with two decimals (12.50), where the entry keeps it as typed. The
    // quantity and the price nobody typed over, and the cost, which the dialog does not offer,
    // stay as the line stores them, to the last decimal ("21.117", "2.64495").
    const auto keptQuantity = fmt::keptFigure(quantity, l->text(QStringLiteral("sl")));
    const auto keptPrice = fmt::keptFigure(price, l->text(QStringLiteral("thdj")));
    // Both amounts are worked out again because each depends on the quantity. User, date and time
    // become those of this change, while the line number, the links to the stock-in line and
    // `sl_xs` are left as addLine wrote them.
    db.updateRow(kLines, id,
                 {{QStringLiteral("sl"), keptQuantity ? keptQuantity->text : c.quantity.text()},
                  {QStringLiteral("thdj"), keptPrice ? keptPrice->text : fmt::px(c.price)},
                  {QStringLiteral("thdj_px"), fmt::px(c.price)},
                  {QStringLiteral("ckjj"), l->text(QStringLiteral("ckjj")).trimmed()},
                  {QStringLiteral("ckjj_px"), fmt::px(ckjj)},
                  {QStringLiteral("thdj_hj"), fmt::amount(c.price * c.quantity)},
                  {QStringLiteral("thdj_hj_px"), fmt::px(c.price * c.quantity)},
                  {QStringLiteral("jh_zje"), fmt::amount(ckjj * c.quantity)},
                  {QStringLiteral("jh_zje_px"), fmt::px(ckjj * c.quantity)},
                  {QStringLiteral("vm_name"), s_.login().currentUser},
                  {QStringLiteral("vm_rq"), fmt::date(now.date())},
                  {QStringLiteral("vm_sj"), fmt::time(now.time())}});
    // Runs after the update so that the changed amounts are counted; an Error here also undoes the
    // quantity moved above.
    requireTotalsInRange(l->text(QStringLiteral("vm_dh_th")), action);
    tx.commit();
}

// The whole returnable quantity is proposed at the bill's price.
std::optional<returns::ReturnLineForm> StockInReturnRules::proposal(qint64 billLineId) const {
    const auto d = draft(billLineId);
    if (!d) return std::nullopt;
    // The values are positional: part code, part name, the limit and the bill's price, then the
    // quantity and price put into the boxes. Here the boxes start at the limit and the bill's
    // price; entered() fills the same order with the line's own `sl` and `thdj`.
    return returns::ReturnLineForm{d->ljdh, d->ljmc, d->returnable, d->price, d->returnable, d->price};
}

std::optional<returns::ReturnLineForm> StockInReturnRules::entered(qint64 id) const {
    // line() has already refused a quantity that is no number, so only the prices are left to deal
    // with here.
    const auto l = line(id);
    if (!l) return std::nullopt;
    // The stock-in price is compared with: one that is no number is refused when the dialog opens.
    // The return price is a box: shown as it stands, checked when saved.
    const QString ckjj = amountsql::figure(l->ckjj, QStringLiteral("零件编码"), l->ljdh, QStringLiteral("进货单价"), QStringLiteral("修改")).text();
    return returns::ReturnLineForm{l->ljdh, l->ljmc, l->returnable, ckjj, l->sl, returns::shownFigure(l->thdj)};
}

// The second argument is not used: the bill follows from the lines already stored on the return.
QString StockInReturnRules::adoptedBill(const QString& number, const QString&) const { return billOf(number); }

// Names the bill the return is already tied to (`held`); the other bill, the unnamed argument,
// does not appear in the message.
QString StockInReturnRules::otherBillRefused(const QString& held, const QString&) const {
    return QStringLiteral("一张退货单只能退一张入库单的配件，本单已在退【%1】！").arg(held);
}

}  // namespace kv::stockin

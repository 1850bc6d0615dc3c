/*
 * Enters bill lines for parts fetched from a supplier for a sale, and books what is left of them
 * into stock. addUrgentLine writes the bill line and, except on a quotation, a linked record whose
 * left-over is the fetched minus the sold quantity. Booking sets the record's mark `jjcl` and adds
 * a stock row, and a catalogue row where needed, in one transaction. The list filter and the
 * booking share the same SQL conditions for "not handled" and "something left", so the screen
 * shows as waiting what the booking would take.
 */
#include "sales/urgentparts.h"

#include "db/amountsql.h"
#include "db/error.h"
#include "sales/billfigures.h"
#include "sales/salesbill.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "stock/quantitysql.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/searchcodes.h"

namespace kv::sales {

// Stored as `kw` in the bill line and in the record; book copies it on to the stock row, so a
// booked left-over carries this location too.
const QString kUrgentLocation = QStringLiteral("JJ**");

namespace {

const QString kRecords = QStringLiteral("vm64_xsgl_xsd_jj");
// NULL and the empty text both mean not handled. Without COALESCE a NULL mark would compare as
// NULL and the record would drop out of the lists and the booking.
const QString kNotHandled = QStringLiteral("COALESCE(jjcl, '') = ''");

// Something is left over to book into stock: the left-over compared as a number ("0", "0.0", an
// empty text and a negative left-over, where more was sold than fetched, are nothing to book).
QString leftOver() { return stock::unitsOf(QStringLiteral("kcsl")) + QStringLiteral(" > 0"); }

// Gives the first column of each row in query order; a NULL arrives as an empty text, and
// duplicates are kept.
QStringList column(Database& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = db.prepare(sql);
    Database::run(q);
    while (Database::next(q)) out << q.value(0).toString();
    return out;
}

// A whole quantity box: empty is 0.
Money quantityOf(const QString& text, const QString& caption, const QString& field) {
    // Blanks alone count as empty too, so a box left blank gives 0 instead of the "必须是数字" error.
    if (text.trimmed().isEmpty()) return {};
    const auto q = Money::parse(text.trimmed());
    if (!q) throw Error(QStringLiteral("%1必须是数字！").arg(caption), field);
    limits::check(*q, limits::kQuantityDigits, caption, field);
    return *q;
}

// An amount box: empty counts as 0, kept to two decimals.
Money priceOf(const QString& text, const QString& caption, const QString& field) {
    if (text.trimmed().isEmpty()) return {};
    const auto p = Money::parse(text.trimmed());
    if (!p) throw Error(QStringLiteral("%1必须是数字！").arg(caption), field);
    // The limit is checked on the amount as typed; rounding follows, so 7.891 is checked as 7.891
    // and kept as 7.89.
    limits::check(*p, limits::kPriceDigits, caption, field);
    return p->rounded(2);
}

QString boxText(Money m) { return fmt::amount(m.rounded(2)); }

}  // namespace

// --- lists ---

std::unique_ptr<ListQuery> urgentQuery(Database& db, UrgentPage page) {
    using A = ListColumn::Align;
    auto money = [](const char* field, const char* title, int width) {
        ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, A::Right, true};
        c.money = true;
        return c;
    };
    // Unlike `money`, this leaves the column's money flag alone, since quantities are not amounts.
    auto qty = [](const char* field, const char* title) {
        return ListColumn{QString::fromLatin1(field), QString::fromUtf8(title), 62, A::Right, true};
    };
    QList<ListColumn> cols{
        {QStringLiteral("vm_dh"), QStringLiteral("单据编号"), 122},
        {QStringLiteral("nhrq"), QStringLiteral("拿货日期"), 85},
        {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 100},
        {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 130},
    };
    // The stock-in page needs fetched, sold and left-over quantity side by side, with both prices;
    // the other page shows only what was fetched, from whom, by whom and at what price.
    if (page == UrgentPage::StockIn) {
        cols << qty("nhsl", "拿货数量") << qty("xssl", "销售数量") << qty("kcsl", "剩余数量") << money("lsjg", "销售单价", 72)
             << money("ckjj", "拿货单价", 72) << ListColumn{QStringLiteral("ghdw"), QStringLiteral("供货单位"), 110}
             << ListColumn{QStringLiteral("nhr"), QStringLiteral("拿货人"), 60};
    } else {
        cols << ListColumn{QStringLiteral("ghdw"), QStringLiteral("供货单位"), 130} << ListColumn{QStringLiteral("nhr"), QStringLiteral("拿货人"), 70}
             << money("ckjj", "拿货单价", 72) << qty("nhsl", "拿货数量");
    }
    // jjcl rides along so the screen can tell a handled record without asking again.
    QStringList fields{QStringLiteral("id")};
    // The select list is built from the columns themselves, so a column added above is fetched
    // without a second change here.
    for (const ListColumn& c : cols) fields << c.field;
    fields << QStringLiteral("jjcl");
    return std::make_unique<ListQuery>(db, QStringLiteral("FROM vm64_xsgl_xsd_jj"), cols, QStringLiteral("id DESC"),
                                       fields.join(QStringLiteral(", ")));
}

Filter urgentFilter(const UrgentFilter& in) {
    Filter f;
    // A record with 5 fetched and 3 sold has 2 left and is Waiting; with 5 sold, or 6, it is
    // NothingLeft. Open takes both, and booking moves a record to Handled. A left-over that is no
    // number compares as NULL, so it matches neither of the first two states and shows under Open
    // and All.
    switch (in.state) {
        case UrgentState::Waiting: f.raw(kNotHandled + QStringLiteral(" AND ") + leftOver()); break;
        case UrgentState::NothingLeft: f.raw(kNotHandled + QStringLiteral(" AND NOT (") + leftOver() + QStringLiteral(")")); break;
        case UrgentState::Handled: f.raw(QStringLiteral("jjcl = '1'")); break;
        case UrgentState::Open: f.raw(kNotHandled); break;
        case UrgentState::All: break;
    }
    f.contains(QStringLiteral("ljdh"), in.ljdh.trimmed());
    // One entry searches the name, its short code and `wbdm`. The `wbdm` pattern is the typed text
    // with "@@" before it, so typing "ab" looks for "@@ab" there. A blank entry adds no condition.
    const QString n = in.ljmc.trimmed();
    if (!n.isEmpty())
        f.raw(QStringLiteral("(ljmc LIKE :u_n ESCAPE '\\' OR ljmc_ty LIKE :u_n ESCAPE '\\' OR wbdm LIKE :u_w ESCAPE '\\')"),
              {{QStringLiteral(":u_n"), likeContains(n)}, {QStringLiteral(":u_w"), likeContains(QStringLiteral("@@") + n)}});
    return f;
}

// This list and the next two keep the order of id, not of the alphabet.
QStringList UrgentPartRules::vehicleModels() const {
    return column(s_.conn(), QStringLiteral("SELECT cllx FROM vm64_zd_cllx ORDER BY id ASC"));
}

QStringList UrgentPartRules::origins() const { return column(s_.conn(), QStringLiteral("SELECT spcd FROM vm64_zd_spcd ORDER BY id ASC")); }

QStringList UrgentPartRules::units() const { return column(s_.conn(), QStringLiteral("SELECT jldw FROM vm64_zd_jldw ORDER BY id ASC")); }

QStringList UrgentPartRules::employees() const {
    return column(s_.conn(), QStringLiteral("SELECT dlxm FROM vm64_users WHERE kv_yhbs = '0' ORDER BY id ASC"));
}

// --- the urgent line ---

UrgentLineResult UrgentPartRules::addUrgentLine(const QString& number, const UrgentEntry& e,
                                                const std::optional<limits::TypedAmounts>& typed,
                                                const std::optional<SalesHeader>& window) {
    // The boxes are read and checked before the transaction opens, so a typing error touches no
    // data, and its Error carries the field it belongs to.
    const QString ljmc = e.ljmc.trimmed();
    if (ljmc.isEmpty()) throw Error(QStringLiteral("【零件名称】不能为空！"), QStringLiteral("ljmc"));
    const Money q = quantityOf(e.sl, QStringLiteral("销售数量"), QStringLiteral("sl"));
    const Money fetched = quantityOf(e.nhsl, QStringLiteral("拿货数量"), QStringLiteral("nhsl"));
    const Money s = priceOf(e.sxsj, QStringLiteral("销售单价"), QStringLiteral("sxsj"));
    const Money k = priceOf(e.kddj, QStringLiteral("开单单价"), QStringLiteral("kddj"));
    const Money c = priceOf(e.nhdj, QStringLiteral("拿货单价"), QStringLiteral("nhdj"));
    const QString n = number.trimmed();
    const QString ljdh = e.ljdh.trimmed();

    Database& db = s_.conn();
    // The checks on the bill, both inserts and the log entry belong to this one transaction,
    // committed at the very end; an Error thrown on the way means that neither line nor record is
    // kept.
    Transaction tx(db);
    // The window may still show a bill that is gone from the database; without this check the line
    // would be written with no header.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}}).toInt() == 0)
        throw Error(QStringLiteral("单据【%1】已不存在，不能开单！").arg(n));
    SalesBillRules::requireWindowTaken(db, n, window);
    // The numbers are compared as integers: as texts "9" is greater than "10", and the next line
    // would get 10 a second time. A bill without lines gives NULL, which reads as 0, so its first
    // line gets number 1.
    const qint64 last =
        db.scalar(QStringLiteral("SELECT MAX(CAST(xh AS INTEGER)) FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}})
            .toLongLong();
    // The clock is read once, so that the line and its record carry the same date and time.
    const QDateTime now = s_.clock().now();
    const QString zero = QStringLiteral("0");
    // The search codes are worked out once and go into both rows; a search then finds the line and
    // its record by the same codes.
    const QString ljdhTy = shortCode(ljdh);
    const QString ljmcTy = shortCode(ljmc);
    const QString wbdm = s_.wubi().code(ljmc);
    const QString nhrq = e.nhrq.trimmed();

    // The cost amount counts the sold quantity, not the fetched one: with 5 fetched at 12.50 and 4
    // sold, `cbj_hj` is 50.00, not 62.50. The fifth piece appears only as left-over in the record.
    Params line{
        {QStringLiteral("vm_dh"), n},
        {QStringLiteral("glid"), zero},
        {QStringLiteral("xh"), QString::number(last + 1)},
        {QStringLiteral("kd"), zero},
        {QStringLiteral("kcsl_kc"), zero},
        {QStringLiteral("ljdh"), ljdh},
        {QStringLiteral("ljdh_ty"), ljdhTy},
        {QStringLiteral("ljmc"), ljmc},
        {QStringLiteral("ljmc_ty"), ljmcTy},
        {QStringLiteral("wbdm"), wbdm},
        {QStringLiteral("cx"), e.cx.trimmed()},
        {QStringLiteral("cd"), e.cd.trimmed()},
        {QStringLiteral("dw"), e.dw.trimmed()},
        {QStringLiteral("kw"), kUrgentLocation},
        {QStringLiteral("sl"), q.text()},
        {QStringLiteral("sl_th"), zero},
        {QStringLiteral("sl_kts"), q.text()},
        {QStringLiteral("nhsl"), fetched.text()},
        {QStringLiteral("jhdj"), boxText(c)},
        {QStringLiteral("cbj"), boxText(c)},
        {QStringLiteral("cbj_px"), fmt::px(c)},
        {QStringLiteral("cbj_hj"), fmt::amount(c * q)},
        {QStringLiteral("cbj_hj_px"), fmt::px(c * q)},
        {QStringLiteral("nhrq"), nhrq},
        {QStringLiteral("nhr"), e.nhr.trimmed()},
        {QStringLiteral("ghdw"), e.ghdw.trimmed()},
        {QStringLiteral("vm_name"), s_.login().currentUser},
        {QStringLiteral("vm_rq"), fmt::date(now.date())},
        {QStringLiteral("vm_sj"), fmt::time(now.time())},
    };
    // These three helpers add their columns to `line`, so they have to run before the insert.
    putLinePrices(line, s, k, q);
    putNoTaxSplit(line);
    // The profit is reckoned from the sale price `s` and the fetched price `c`; the billed price
    // `k` goes only into putLinePrices.
    putLineProfit(line, newLineProfit(q, s, c), ProfitForm::Entered);

    UrgentLineResult r;
    // The line goes first because its new id becomes the `glid` of the record.
    r.lineId = db.insertRow(QStringLiteral("vm64_xsgl_xsd_kd"), line);
    // A quotation gets the line only, so there is nothing to book later. Otherwise `kcsl` starts
    // as fetched minus sold: 5 and 3 give 2, while 3 and 5 give -2, which is stored as it is and
    // counts as nothing left.
    if (kindOf(n) != SalesKind::Quotation) {
        r.recordId = db.insertRow(kRecords, {{QStringLiteral("vm_dh"), n},
                                             {QStringLiteral("glid"), QString::number(r.lineId)},
                                             {QStringLiteral("ljdh"), ljdh},
                                             {QStringLiteral("ljdh_ty"), ljdhTy},
                                             {QStringLiteral("ljmc"), ljmc},
                                             {QStringLiteral("ljmc_ty"), ljmcTy},
                                             {QStringLiteral("wbdm"), wbdm},
                                             {QStringLiteral("cx"), e.cx.trimmed()},
                                             {QStringLiteral("cd"), e.cd.trimmed()},
                                             {QStringLiteral("dw"), e.dw.trimmed()},
                                             {QStringLiteral("kw"), kUrgentLocation},
                                             {QStringLiteral("ckjj"), boxText(c)},
                                             {QStringLiteral("lsjg"), boxText(s)},
                                             {QStringLiteral("pfjg"), QStringLiteral("0.00")},
                                             {QStringLiteral("dljg"), QStringLiteral("0.00")},
                                             {QStringLiteral("tbjg"), QStringLiteral("0.00")},
                                             {QStringLiteral("nhsl"), fetched.text()},
                                             {QStringLiteral("xssl"), q.text()},
                                             {QStringLiteral("kcsl"), (fetched - q).text()},
                                             {QStringLiteral("nhrq"), nhrq},
                                             {QStringLiteral("nhr"), e.nhr.trimmed()},
                                             {QStringLiteral("ghdw"), e.ghdw.trimmed()},
                                             {QStringLiteral("vm_name"), s_.login().currentUser},
                                             {QStringLiteral("vm_rq"), fmt::date(now.date())},
                                             {QStringLiteral("vm_sj"), fmt::time(now.time())}});
    }
    // Runs after the insert so that the bill's totals include the new line; if it throws, the
    // commit below is not reached.
    SalesBillRules(s_).requireTotalsInRange(n, typed);
    // An empty log text means that no log entry is written for this bill.
    const QString log = logText(n, QStringLiteral("急件"));
    if (!log.isEmpty()) writeLog(s_, log);
    tx.commit();
    return r;
}

// --- handling ---

bool UrgentPartRules::isHandled(qint64 recordId) const {
    // Only the exact mark "1" counts as handled; an empty or NULL mark is still open.
    return s_.conn().scalarText(QStringLiteral("SELECT jjcl FROM vm64_xsgl_xsd_jj WHERE id = :id"), {{QStringLiteral(":id"), recordId}}) ==
           QStringLiteral("1");
}

// Writes the stock row and perhaps the catalogue row for one record. It neither checks nor sets
// `jjcl` and opens no transaction: the caller must have taken the mark already and must commit
// afterwards, or mark and stock could part.
void UrgentPartRules::book(Database& db, const Row& r) {
    const QDateTime now = s_.clock().now();
    const QString today = fmt::date(now.date());
    const QString time = fmt::time(now.time());
    const QString user = s_.login().currentUser;
    // The record's figures are copied into stock and the catalogue: one that is no number stops
    // the booking, never becomes 0.
    const QString action = QStringLiteral("放入库存");
    // All three figures are read before the first insert. With 2 left at a fetched price of 12.50
    // the stock row gets the quantity 2 and the amount 25.00.
    const Money left = amountsql::partFigure(r, QStringLiteral("kcsl"), QStringLiteral("数量"), action);
    const Money cost = amountsql::partFigure(r, QStringLiteral("ckjj"), QStringLiteral("进货单价"), action);
    const Money sale = amountsql::partFigure(r, QStringLiteral("lsjg"), QStringLiteral("销售单价"), action);
    // Reads a column as its stored text, for the columns that are copied without being computed
    // with.
    auto t = [&](const char* c) { return r.text(QString::fromLatin1(c)); };

    // A stock row of its own, never merged with another row of the same part.
    Params stock{
        {QStringLiteral("vm_dh"), QStringLiteral("XSTH")},
        {QStringLiteral("kcsl"), left.text()},
        {QStringLiteral("ckjj"), cost.text()},
        {QStringLiteral("ckjj_px"), fmt::px(cost)},
        {QStringLiteral("lsjg"), sale.text()},
        {QStringLiteral("lsjg_px"), fmt::px(sale)},
        {QStringLiteral("jh_zje"), fmt::amount(cost * left)},
        {QStringLiteral("jh_zje_px"), fmt::px(cost * left)},
        {QStringLiteral("pfjg"), QStringLiteral("0")},
        {QStringLiteral("pfjg_px"), QStringLiteral("0.00")},
        {QStringLiteral("tbjg"), QStringLiteral("0")},
        {QStringLiteral("tbjg_px"), QStringLiteral("0.00")},
        {QStringLiteral("kcsx"), QStringLiteral("50")},
        {QStringLiteral("kcxx"), QStringLiteral("1")},
        {QStringLiteral("sfrk"), QStringLiteral("1")},
        {QStringLiteral("vm_name"), user},
        {QStringLiteral("vm_rq"), today},
        {QStringLiteral("vm_sj"), time},
    };
    // The codes are copied from the record, not worked out again, so the stock row is found by the
    // same searches as the record.
    for (const char* c : {"ljdh", "ljdh_ty", "ljmc", "ljmc_ty", "wbdm", "cx", "cd", "dw", "kw"}) stock.insert(QString::fromLatin1(c), t(c));
    db.insertRow(QStringLiteral("vm64_xsgl_xsd"), stock);

    // The catalogue learns a part it does not know under this code and name.
    const int known = db.scalar(QStringLiteral("SELECT count(*) FROM vm64_ljzldy WHERE ljdh = :dh AND ljmc = :mc"),
                                {{QStringLiteral(":dh"), t("ljdh")}, {QStringLiteral(":mc"), t("ljmc")}})
                          .toInt();
    // Code and name must both match: a known code under another name gets a catalogue row of its
    // own. A part already known keeps its row unchanged, prices included. When bookAllIntoStock
    // meets the same new part twice, the second record finds the row of the first, giving two
    // stock rows but one catalogue row.
    if (known == 0) {
        Params record{
            {QStringLiteral("ckjj"), cost.text()},
            {QStringLiteral("lsjg"), sale.text()},
            {QStringLiteral("vm_name"), user},
            {QStringLiteral("vm_rq"), today},
            {QStringLiteral("vm_sj"), time},
        };
        // The location `kw` is left out here, as it belongs to the stock row and not to the part.
        for (const char* c : {"ljdh", "ljdh_ty", "ljmc", "ljmc_ty", "wbdm", "cx", "cd", "dw"}) record.insert(QString::fromLatin1(c), t(c));
        db.insertRow(QStringLiteral("vm64_ljzldy"), record);
    }
}

// Returns false when the record is gone or was already handled, and throws when it is open but has
// nothing left, so the caller can tell the two apart.
bool UrgentPartRules::bookIntoStock(qint64 recordId) {
    Database& db = s_.conn();
    Transaction tx(db);
    // This first read exists for the answer: the UPDATE below would change no row in either case
    // and could not say which one it was.
    const auto waiting = db.selectOne(QStringLiteral("SELECT ljdh, ljmc, kcsl FROM vm64_xsgl_xsd_jj WHERE id = :id AND ") + kNotHandled,
                                      {{QStringLiteral(":id"), recordId}});
    if (!waiting) return false;
    // What is left over is booked: a quantity that is no number is named, never read as nothing left.
    if (amountsql::partUnits(*waiting, QStringLiteral("kcsl"), QStringLiteral("数量"), QStringLiteral("放入库存")) <= Money())
        throw Error(QStringLiteral("此急件没有剩余数量（剩余数量：%1），不能放入库存！").arg(waiting->text(QStringLiteral("kcsl"))));
    // Handled once: the mark is taken first, so a second station finds nothing to book.
    if (db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd_jj SET jjcl = '1' WHERE id = :id AND ") + kNotHandled + QStringLiteral(" AND ") +
                    leftOver(),
                {{QStringLiteral(":id"), recordId}}) != 1)
        return false;
    // The whole record is read again after the mark is taken, as `waiting` holds just three
    // columns and was read before it.
    const auto r = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_jj WHERE id = :id"), {{QStringLiteral(":id"), recordId}});
    if (!r) return false;
    book(db, *r);
    // The commit follows book, so the mark and the stock row become lasting together; a figure
    // that book refuses leaves the record open.
    tx.commit();
    return true;
}

// Books the waiting records all together or not at all: one transaction spans the loop, and an
// Error in a later record also undoes those booked before it.
int UrgentPartRules::bookAllIntoStock() {
    Database& db = s_.conn();
    Transaction tx(db);
    // A waiting left-over that is no number stops the booking before anything is written, named,
    // never passed over as if nothing were left.
    if (const auto bad = db.selectOne(QStringLiteral("SELECT ljdh, ljmc, kcsl FROM vm64_xsgl_xsd_jj WHERE ") + kNotHandled + QStringLiteral(" AND ") +
                                      stock::unitsOf(QStringLiteral("kcsl")) + QStringLiteral(" IS NULL ORDER BY id LIMIT 1")))
        amountsql::partUnits(*bad, QStringLiteral("kcsl"), QStringLiteral("数量"), QStringLiteral("放入库存"));
    // The left-over condition skips a text that is no number, because NULL > 0 selects nothing;
    // that is why the query above has to look for such records first.
    const std::vector<Row> waiting = db.select(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_jj WHERE ") + kNotHandled + QStringLiteral(" AND ") +
                                               leftOver() + QStringLiteral(" ORDER BY id"));
    for (const Row& r : waiting) {
        // The id is enough here, since the select above, in the same transaction, took only open
        // records with something left.
        db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd_jj SET jjcl = '1' WHERE id = :id"), {{QStringLiteral(":id"), r.id()}});
        book(db, r);
    }
    tx.commit();
    // Counts records, not pieces: two records with 3 and 4 left give 2. With nothing waiting the
    // result is 0.
    return int(waiting.size());
}

// Deletes the record whatever its state, so a left-over not yet booked can no longer be booked.
// The statement names neither the bill line nor a stock row made from the record, and an unknown
// id is no error.
void UrgentPartRules::deleteRecord(qint64 recordId) {
    s_.conn().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd_jj WHERE id = :id"), {{QStringLiteral(":id"), recordId}});
}

// Takes open records as well as handled ones, and returns how many rows went.
int UrgentPartRules::deleteAll() { return s_.conn().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd_jj")); }

}  // namespace kv::sales

/*
 * Moves quantities between bill lines and the return lines drawn from them, and reads and prices a
 * return for settling. A return line holds its bill line's id in glid: moveReturned shifts a
 * quantity from returnable to returned, and dropAll gives all of a return's quantities back before
 * it deletes the lines. The statements take their table and column names from t_, so the same code
 * serves whichever document tables it describes. deleteLine, dropLines and discard each open one
 * transaction around helpers that open none, so any new caller of those helpers must do the same.
 * The free functions cut long value lists into statements that the back end can take.
 */
#include "returns/returnrules.h"

#include "db/amountsql.h"
#include "db/collation.h"
#include "db/rowfields.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "stock/quantitysql.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/tax.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace kv::returns {

using stock::unitsOf;
using stock::unitsText;

Params returnNumberParam(const QString& number) { return {{QStringLiteral(":th"), number.trimmed()}}; }

// Loads an open return in one of two ways: with no columns named, one select for the header and
// one for whole lines; otherwise a single joined statement. Both refuse in the same order, first a
// missing header, then a settled one (kd not "0"), then one without lines, so the caller sees the
// same error either way.
ReturnToPost returnToPost(Database& db, const QString& headers, const QString& lines, const QString& number,
                          const QString& goneMessage, const LinesRead& read) {
    Params th = read.params;
    th.insert(QStringLiteral(":th"), number);
    const QString posted = QStringLiteral("退货单【%1】已经结款，不能重复结款！").arg(number);
    const QString empty = QStringLiteral("退货单【%1】没有退货的配件！").arg(number);
    ReturnToPost r;
    if (read.columns.isEmpty()) {
        const auto head = db.selectOne(QStringLiteral("SELECT id, kd FROM ") + headers + QStringLiteral(" WHERE vm_dh_th = :th ORDER BY id LIMIT 1"), th);
        if (!head) throw Error(goneMessage.arg(number));
        if (head->text(QStringLiteral("kd")) != QStringLiteral("0")) throw Error(posted);
        r.headerId = head->id();
        r.lines = db.select(QStringLiteral("SELECT * FROM ") + lines + QStringLiteral(" WHERE vm_dh_th = :th ORDER BY CAST(xh AS REAL), id"), th);
        if (r.lines.empty()) throw Error(empty);
        return r;
    }
    // The header and its lines in one statement: no row when the header is gone, one without a
    // line when it has none.
    QStringList columns{QStringLiteral("h.id AS kv_header"), QStringLiteral("h.kd AS kv_kd")};
    // Each column keeps its plain name through the alias, so callers read joined rows as they read
    // whole ones. The line's id has to be among the columns read, because the loop below tells
    // real lines by it.
    for (const QString& c : read.columns) columns << QStringLiteral("l.%1 AS %1").arg(checkedIdentifier(c));
    columns << read.joined;
    const std::vector<Row> rows =
        db.select(QStringLiteral("SELECT %1 FROM (SELECT id, kd FROM %2 WHERE vm_dh_th = :th ORDER BY id LIMIT 1) AS h LEFT JOIN %3 l ON l.vm_dh_th = :th %4 "
                                 "ORDER BY CAST(l.xh AS REAL), l.id")
                      .arg(columns.join(QStringLiteral(", ")), checkedIdentifier(headers), checkedIdentifier(lines), read.joins),
                  th);
    if (rows.empty()) throw Error(goneMessage.arg(number));
    if (rows.front().text(QStringLiteral("kv_kd")) != QStringLiteral("0")) throw Error(posted);
    r.headerId = rows.front().value(QStringLiteral("kv_header")).toLongLong();
    // The left join gives a header without lines one row whose line columns are NULL. Dropping it
    // here is what lets the check below report an empty return.
    for (const Row& row : rows)
        if (!row.isNull(QStringLiteral("id"))) r.lines.push_back(row);
    if (r.lines.empty()) throw Error(empty);
    return r;
}

namespace {

// Values bound in one list on a file: well below what SQLite takes in one statement. The server
// takes each list as one array, of any length.
constexpr int kValuesPerList = 10000;

// The distinct values in lists, each as the text for "%1" of a statement and its bound values.
QList<std::pair<QString, Params>> boundLists(Database& db, const QVariantList& values) {
    // The key includes the type name, so a number 5 and a text "5" both stay in the list, while a
    // repeated value is bound once. The order of first appearance is kept.
    QVariantList distinct;
    QSet<QString> seen;
    for (const QVariant& v : values) {
        const QString k = QString::fromLatin1(v.typeName()) + u':' + v.toString();
        if (seen.contains(k)) continue;
        seen.insert(k);
        distinct << v;
    }
    QList<std::pair<QString, Params>> lists;
    // On a file 25,000 distinct values become lists of 10,000, 10,000 and 5,000; on the server
    // they stay one list. No values give no lists, so the callers then run no statement at all.
    const qsizetype per = db.onServer() ? std::max<qsizetype>(1, distinct.size()) : kValuesPerList;
    for (qsizetype first = 0; first < distinct.size(); first += per) {
        Params p;
        const QString list = db.valuesList(distinct.mid(first, per), QStringLiteral("v"), p);
        lists.push_back({list, p});
    }
    return lists;
}

}  // namespace

// Builds the statements without running them, one for each list, with the list put in place of
// "%1" in sql.
QList<Change> changesForValues(Database& db, const QString& sql, const QVariantList& values) {
    QList<Change> changes;
    for (const auto& [list, params] : boundLists(db, values)) changes.push_back({sql.arg(list), params});
    return changes;
}

// Returns the sum of the rows changed by all lists. It opens no transaction, so a caller that
// needs all lists or none must hold one.
int execForValues(Database& db, const QString& sql, const QVariantList& values) {
    int changed = 0;
    for (const Change& c : changesForValues(db, sql, values)) changed += db.exec(c.sql, c.params);
    return changed;
}

// An ORDER BY or LIMIT in sql works within each list, not over the whole result: with LIMIT 1 and
// three lists up to three rows come back.
std::vector<Row> selectForValues(Database& db, const QString& sql, const QVariantList& values) {
    std::vector<Row> rows;
    for (const auto& [list, params] : boundLists(db, values)) {
        std::vector<Row> part = db.select(sql.arg(list), params);
        rows.insert(rows.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    return rows;
}

// Runs several reads as one UNION ALL on the server and one by one on a file. The reads must
// therefore return the same number of columns with matching types, and a caller must not count on
// the order of rows between them. As the server binds everything in one statement, a parameter
// name used by two reads must carry the same value in both.
std::vector<Row> selectTogether(Database& db, const QList<ListRead>& reads) {
    std::vector<Row> rows;
    QStringList parts;
    Params params;
    for (qsizetype i = 0; i < reads.size(); ++i) {
        const ListRead& r = reads[i];
        const bool listed = r.sql.contains(QStringLiteral("%1"));
        // A read that expects a list but has no values can match nothing, so it is left out.
        if (listed && r.values.isEmpty()) continue;
        if (!db.onServer()) {
            // A file has no round trips to save, and binds two short lists of names faster than
            // one long one.
            for (const auto& [list, p] : listed ? boundLists(db, r.values) : QList<std::pair<QString, Params>>{{QString(), {}}}) {
                // A read without "%1" passes here exactly once with an empty list, so it runs with
                // its own parameters alone.
                Params all = r.params;
                all.insert(p);
                std::vector<Row> part = db.select(listed ? r.sql.arg(list) : r.sql, all);
                rows.insert(rows.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
            }
            continue;
        }
        Params p = r.params;
        // The read's index goes into the prefix, l0_ for the first and l1_ for the second, so that
        // the values of two lists do not overwrite each other in the shared parameters.
        parts << (listed ? r.sql.arg(db.valuesList(r.values, QStringLiteral("l%1_").arg(i), p)) : r.sql);
        params.insert(p);
    }
    // Nothing is left to run here on a file, or when every read was skipped for want of values.
    if (!parts.isEmpty()) {
        std::vector<Row> part = db.select(parts.join(QStringLiteral(" UNION ALL ")), params);
        rows.insert(rows.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    return rows;
}

// Sorts the indexes into rounds in which no key occurs twice: the keys A, B, A give the rounds [0,
// 1] and [2]. The nth appearance of a key goes into round n, counted from zero, so earlier lines
// are handled first.
QList<QList<int>> roundsByKey(const QStringList& keys) {
    QHash<QString, int> seen;
    QList<QList<int>> rounds;
    for (int i = 0; i < keys.size(); ++i) {
        const int round = seen[keys[i]]++;
        if (round >= rounds.size()) rounds.resize(round + 1);
        rounds[round] << i;
    }
    return rounds;
}

Money returnedQuantity(const Row& line) {
    const auto m = Money::parse(line.text(QStringLiteral("sl")));
    if (!m)
        throw Error(QStringLiteral("第%1行【%2】的数量不是数字，不能结款！").arg(line.text(QStringLiteral("xh")), line.text(QStringLiteral("ljmc"))));
    return *m;
}

// Builds updates of many rows by id from bound lists. In each row the id comes first, and sets
// refers to the values after it as v.column2, v.column3 and so on. All rows must be as wide as the
// first and hold each id once, since an UPDATE with FROM applies just one matching row to its
// target.
QList<Change> updatesFromList(Database& db, const QString& table, const QString& sets, const QList<QVariantList>& rows) {
    QList<Change> changes;
    if (rows.isEmpty()) return changes;
    const QString t = checkedIdentifier(table);
    const int perRow = int(rows.first().size());
    // The limit counts values, not rows: on a file, rows of five values go 2,000 to a statement.
    // The lower bound of 1 keeps the loop moving for very wide rows.
    const qsizetype chunk = db.onServer() ? rows.size() : std::max(1, kValuesPerList / perRow);
    for (qsizetype first = 0; first < rows.size(); first += chunk) {
        Params p;
        // The id is a whole number, so that the server compares it with the key as one.
        const QString list = db.rowsList(rows.mid(first, chunk), QStringLiteral("r"), p);
        // The three texts are filled in by one call, so a percent sign followed by a digit inside
        // sets or list is not taken for another place to fill.
        changes.push_back({QStringLiteral("UPDATE %1 SET %2 FROM (%3) AS v WHERE %1.id = v.column1").arg(t, sets, list), p});
    }
    return changes;
}

int updateFromList(Database& db, const QString& table, const QString& sets, const QList<QVariantList>& rows) {
    int changed = 0;
    for (const Change& c : updatesFromList(db, table, sets, rows)) changed += db.exec(c.sql, c.params);
    return changed;
}

// Splits each line's price and quantity at the tax rate and returns the updates that store the
// result. goods and tax are added to, not reset, so the caller must start them at the values it
// wants. A price or quantity that is no number throws before any update has been built.
QList<Change> taxSplits(Database& db, const QString& table, const std::vector<Row>& lines, Money rate, const QString& action, Money& goods,
                        Money& tax) {
    QList<QVariantList> split;
    for (const Row& l : lines) {
        const TaxSplit t = splitTax(amountsql::partFigure(l, QStringLiteral("thdj"), QStringLiteral("退货单价"), action), returnedQuantity(l), rate);
        // The order here must match the column numbers in the SET text below: after the id come
        // bhsj, se, hsdj and bhse as column2 to column5.
        split.push_back({l.id(), fmt::tax(t.bhsj), fmt::tax(t.se), fmt::tax(t.hsdj), fmt::tax(t.bhse)});
        // Each line is rounded to four decimals before it is added, so the totals are sums of
        // rounded line figures rather than a rounded sum.
        goods += t.bhse.rounded(4);
        tax += t.se.rounded(4);
    }
    return updatesFromList(db, table,
                           QStringLiteral("bhsj = v.column2, bhsj_px = v.column2, se = v.column3, se_px = v.column3, hsdj = v.column4, hsdj_px = v.column4, "
                                          "bhse = v.column5, bhse_px = v.column5"),
                           split);
}

// All lines are worked out before the first statement runs, so a bad figure stops the call with
// nothing written.
void writeTaxSplits(Database& db, const QString& table, const std::vector<Row>& lines, Money rate, const QString& action, Money& goods,
                    Money& tax) {
    for (const Change& c : taxSplits(db, table, lines, rate, action, goods, tax)) db.exec(c.sql, c.params);
}

namespace {

Params th(const QString& number) { return returnNumberParam(number); }

}  // namespace

// Checks the quantity fully before the price, so with both wrong the user is told of the quantity
// first. Each error carries the field it concerns, sl or thdj. Digit limits are tested before the
// sign, and negative values pass only when negatives is set.
CheckedReturnLine checkReturnLine(const QString& quantityText, const QString& priceText, bool negatives) {
    const QString q = quantityText.trimmed();
    QString withoutZeros = q;
    withoutZeros.remove(u'0');
    const QString qMissing = QStringLiteral("【退货数量】不能为空！");
    // An entry of zeros such as "0" or "0.00" shrinks to nothing or to "." and counts as not
    // filled in, before it is parsed. Other spellings of zero, such as "-0", are left to the
    // isZero test further down.
    if (withoutZeros.isEmpty() || withoutZeros == QStringLiteral(".")) throw Error(qMissing, QStringLiteral("sl"));
    const auto quantity = Money::parse(q);
    if (!quantity) throw Error(QStringLiteral("退货数量必须是数字！"), QStringLiteral("sl"));
    if (quantity->isZero()) throw Error(qMissing, QStringLiteral("sl"));
    limits::check(*quantity, limits::kQuantityDigits, QStringLiteral("退货数量"), QStringLiteral("sl"));
    if (!negatives && quantity->isNegative()) throw Error(QStringLiteral("退货数量不能小于零！"), QStringLiteral("sl"));
    const QString p = priceText.trimmed();
    const QString pMissing = QStringLiteral("【退货单价】不能为空！");
    if (p.isEmpty()) throw Error(pMissing, QStringLiteral("thdj"));
    const auto price = Money::parse(p);
    if (!price) throw Error(QStringLiteral("退货单价必须是数字！"), QStringLiteral("thdj"));
    if (price->isZero()) throw Error(pMissing, QStringLiteral("thdj"));
    limits::check(*price, limits::kPriceDigits, QStringLiteral("退货单价"), QStringLiteral("thdj"));
    if (!negatives && price->isNegative()) throw Error(QStringLiteral("退货单价不能小于零！"), QStringLiteral("thdj"));
    return {*quantity, *price};
}

// Refuses a return that is gone or settled. It reads through the connection it is given, so that
// callers can run it inside the transaction that makes the change.
void ReturnRules::requireOpen(Database& db, const QString& number) const {
    const auto h = db.selectOne(QStringLiteral("SELECT kd FROM ") + t_.header + QStringLiteral(" WHERE vm_dh_th = :th ORDER BY id LIMIT 1"), th(number));
    if (!h) throw Error(QStringLiteral("退货单【%1】已不存在！").arg(number.trimmed()));
    if (h->text(QStringLiteral("kd")) != QStringLiteral("0"))
        throw Error(QStringLiteral("退货单【%1】已经结款，不能再修改！").arg(number.trimmed()));
}

// Units are ten-thousandths: with 2 returned and 8 returnable, units of 30000 leave 5 and 5, and
// -30000 turns that back. Both columns are set in one UPDATE from the same old values, so what one
// gains the other loses.
int ReturnRules::moveReturned(Database& db, qint64 billLineId, qint64 units, const QString& action, bool guarded) const {
    const QString returnable = unitsOf(t_.returnable);
    const QString returned = unitsOf(QStringLiteral("sl_th"));
    // Both quantities must be numbers: arithmetic on a text that is no number would leave NULL.
    QString sql = QStringLiteral("UPDATE ") + t_.billLines + QStringLiteral(" SET sl_th = ") +
                  unitsText(QStringLiteral("(") + returned + QStringLiteral(" + :q)")) + QStringLiteral(", sl_kts = ") +
                  unitsText(QStringLiteral("(") + returnable + QStringLiteral(" - :q)")) + QStringLiteral(" WHERE id = :id AND ") + returned +
                  QStringLiteral(" IS NOT NULL AND ") + returnable + QStringLiteral(" IS NOT NULL");
    // Testing the returnable quantity in the UPDATE itself leaves no gap between check and move,
    // in which another return could take the same pieces. For negative units, a quantity given
    // back, the test matters little.
    if (guarded) sql += QStringLiteral(" AND ") + returnable + QStringLiteral(" >= :q");
    const int changed = db.exec(sql, {{QStringLiteral(":q"), units}, {QStringLiteral(":id"), billLineId}});
    // Not moved: the line is gone, too little is returnable, or a quantity is no number (named).
    if (changed == 0) billLineQuantities(db, billLineId, action);
    // A result of 0 means that the bill line is gone or, when guarded, that too little is
    // returnable. The caller has to act on it, because neither case throws.
    return changed;
}

std::optional<BillLineQuantities> ReturnRules::billLineQuantities(Database& db, qint64 billLineId, const QString& action) const {
    const auto l = db.selectOne(QStringLiteral("SELECT ljdh, ljmc, sl_th, sl_kts, ") + t_.returnable + QStringLiteral(" AS returnable FROM ") +
                                    t_.billLines + QStringLiteral(" WHERE id = :id"),
                                {{QStringLiteral(":id"), billLineId}});
    if (!l) return std::nullopt;
    return returns::billLineQuantities(*l, action);
}

// The row must carry sl_th, sl_kts and the alias returnable. Callers also use this function just
// for its refusal and ignore the result.
BillLineQuantities billLineQuantities(const Row& billLine, const QString& action) {
    // Both move by arithmetic in SQL (units): one beyond what that holds is refused as every other
    // overflow, never written back as NULL.
    BillLineQuantities q;
    q.returned = amountsql::partUnits(billLine, QStringLiteral("sl_th"), QStringLiteral("已退数量"), action);
    // Where the returnable quantity was never written, the line's own quantity stands for it.
    const bool written = !billLine.text(QStringLiteral("sl_kts")).isEmpty();
    // The value comes from returnable in both cases; an empty sl_kts merely changes the name by
    // which an error calls the figure.
    q.returnable = amountsql::partUnits(billLine, QStringLiteral("returnable"), written ? QStringLiteral("可退数量") : QStringLiteral("数量"), action);
    return q;
}

// A stored text that is no number is shown unchanged, so the user sees what the row really holds.
QString shownFigure(const QString& text) {
    const auto m = Money::parse(text);
    return m ? m->text() : text;
}

// Both amounts are rounded to cents before the subtraction, so the three figures always agree as
// shown. Paying 120.00 on a refund of 100.00 gives -20.00 owed; nothing is cut off at zero.
RefundAmounts refundAmounts(Money linesRefund, Money paid) {
    RefundAmounts a;
    a.refund = linesRefund.rounded(2);
    a.paid = paid.rounded(2);
    a.owed = a.refund - a.paid;
    return a;
}

QList<limits::Figure> figuresOf(Money refund, Money paid, Money owed) {
    return {{QStringLiteral("应退金额"), QStringLiteral("kv_ytje"), refund},
            {QStringLiteral("本次付款"), QStringLiteral("kv_bcfk"), paid},
            {QStringLiteral("尚欠金额"), QStringLiteral("kv_sqje"), owed}};
}

// The sums come back in the order of columns: 0 is the quantity, 1 the refund and 2 the cost. The
// cost is requested last and only where t_ names a column for it, so the first two positions hold
// for every kind.
ReturnTotals ReturnRules::totals(const QString& number, const QString& action) const {
    QList<amountsql::Summed> columns{{QStringLiteral("sl"), QStringLiteral("数量")}, {QStringLiteral("thdj_hj"), QStringLiteral("退货金额")}};
    if (!t_.cost.isEmpty()) columns.push_back({t_.cost, QStringLiteral("成本金额")});
    const amountsql::CountedSums s =
        amountsql::countAndSum(s_.conn(), QStringLiteral("FROM ") + t_.lines, QStringLiteral("WHERE vm_dh_th = :th"), th(number), columns,
                               {QStringLiteral("ljdh"), QStringLiteral("零件编码")}, action);
    ReturnTotals t;
    t.count = int(s.rows);
    t.quantity = s.sums.value(0);
    t.refund = s.sums.value(1);
    if (!t_.cost.isEmpty()) t.cost = s.sums.value(2);
    return t;
}

void ReturnRules::requireTotalsInRange(const QString& number, const QString& action) const {
    const ReturnTotals t = totals(number, action);
    limits::requireEntered({{QStringLiteral("应退金额"), QStringLiteral("kv_ytje"), t.refund},
                            {QStringLiteral("成本金额"), QString(), t.cost}});
}

ReturnSource ReturnRules::sourceOf(Database& db, const Row& header, const QString& codeColumn) const {
    ReturnSource s;
    readTexts(header, s, {{&ReturnSource::vm_dh, "vm_dh"}, {&ReturnSource::wldw, "wldw"}, {&ReturnSource::wldw_ty, "wldw_ty"},
                          {&ReturnSource::lxr, "lxr"}, {&ReturnSource::lxr_ty, "lxr_ty"}, {&ReturnSource::lxdh, "lxdh"},
                          {&ReturnSource::fkfs, "vm_fkfs"}, {&ReturnSource::fplx, "vm_fplx"}});
    s.khdh = header.text(codeColumn);
    // Counts every line of the bill, including those already returned in full.
    s.lines = db.scalar(QStringLiteral("SELECT count(*) FROM ") + t_.billLines + QStringLiteral(" WHERE vm_dh = :dh"),
                        {{QStringLiteral(":dh"), s.vm_dh}})
                  .toInt();
    return s;
}

qint64 ReturnRules::nextLineNumber(Database& db, const QString& number) const {
    return db.scalar(QStringLiteral("SELECT MAX(CAST(xh AS INTEGER)) FROM ") + t_.lines + QStringLiteral(" WHERE vm_dh_th = :th"), th(number))
               .toLongLong() +
           1;
}

void ReturnRules::renumber(Database& db, const QString& number, const QString& order) {
    db.numberRows(t_.lines, QStringLiteral("xh"), QStringLiteral("vm_dh_th = :th"), th(number), order);
}

// Gives the quantity of every line of a return back to its bill line (a bill line that no longer
// exists is skipped) and deletes the lines. The quantities go back by one UPDATE per round: a bill
// line that two return lines hold takes them one after the other.
int ReturnRules::dropAll(Database& db, const QString& number, const QString& action) {
    const std::vector<Row> lines = db.select(QStringLiteral("SELECT id, glid, sl, ljdh, ljmc FROM ") + t_.lines +
                                                 QStringLiteral(" WHERE vm_dh_th = :th ORDER BY CAST(xh AS REAL), id"),
                                             th(number));
    // These three lists run in step: index i in each belongs to the same return line, and the
    // rounds below work with that index.
    QStringList billLines;
    QVariantList billLineIds;
    std::vector<qint64> quantities;
    for (const Row& l : lines) {
        billLines << QString::number(l.value(QStringLiteral("glid")).toLongLong());
        billLineIds << l.value(QStringLiteral("glid")).toLongLong();
        // What each line gives back must be a number, or nothing is given back at all.
        quantities.push_back(amountsql::partFigure(l, QStringLiteral("sl"), QStringLiteral("数量"), action).tenThousandths());
    }
    // So must what the bill lines hold: arithmetic on a text that is no number would leave NULL.
    const QString returnable = unitsOf(t_.returnable);
    // Any row found here throws in the loop body, so a bad figure on one bill line stops the whole
    // drop before the first quantity moves.
    for (const Row& bad : selectForValues(db,
                                          QStringLiteral("SELECT ljdh, ljmc, sl_th, sl_kts, ") + t_.returnable + QStringLiteral(" AS returnable FROM ") +
                                              t_.billLines + QStringLiteral(" WHERE id IN (%1) AND (") + unitsOf(QStringLiteral("sl_th")) +
                                              QStringLiteral(" IS NULL OR ") + returnable + QStringLiteral(" IS NULL) ORDER BY id LIMIT 1"),
                                          billLineIds))
        returns::billLineQuantities(bad, action);
    // Works in the opposite direction to moveReturned: returned goes down and returnable goes up
    // by the same units. Bill lines that no longer exist match no row of the join.
    const QString sql = QStringLiteral("UPDATE ") + t_.billLines + QStringLiteral(" SET sl_th = ") +
                        unitsText(QStringLiteral("(") + unitsOf(QStringLiteral("sl_th")) + QStringLiteral(" - v.column2)")) + QStringLiteral(", sl_kts = ") +
                        unitsText(QStringLiteral("(") + returnable + QStringLiteral(" + v.column2)")) + QStringLiteral(" FROM (VALUES %1) AS v WHERE ") +
                        t_.billLines + QStringLiteral(".id = v.column1");
    // Take two return lines of 2 and 3 on a bill line with 5 returned and 1 returnable. The first
    // round leaves 3 and 3, the second 0 and 6. In a single UPDATE only one of the two quantities
    // would be applied.
    for (const QList<int>& round : roundsByKey(billLines)) {
        // The limit counts tuples here, and each binds an id and a quantity, so a full statement
        // holds 20,000 values.
        for (qsizetype first = 0; first < round.size(); first += kValuesPerList) {
            QStringList tuples;
            Params p;
            for (qsizetype k = first; k < std::min<qsizetype>(round.size(), first + kValuesPerList); ++k) {
                const int i = round[k];
                const QString m = QStringLiteral(":m%1_").arg(i);
                // The casts make both columns whole numbers for the join and the arithmetic,
                // whatever type the bound parameters arrive with. For index 5 the names are :m5_i
                // and :m5_q.
                tuples << QStringLiteral("(CAST(%1i AS BIGINT), CAST(%1q AS BIGINT))").arg(m);
                p.insert(m + QStringLiteral("i"), billLines[i].toLongLong());
                p.insert(m + QStringLiteral("q"), qint64(quantities[std::size_t(i)]));
            }
            db.exec(sql.arg(tuples.join(u',')), p);
        }
    }
    // The lines go last, after their quantities are back, and the header stays for the caller to
    // keep or delete.
    db.exec(QStringLiteral("DELETE FROM ") + t_.lines + QStringLiteral(" WHERE vm_dh_th = :th"), th(number));
    return int(lines.size());
}

// Returns 0 when the return has no line for this bill line, and the lowest id when it has several.
qint64 ReturnRules::lineFor(const QString& number, qint64 billLineId) const {
    Params p = th(number);
    p.insert(QStringLiteral(":glid"), QString::number(billLineId));
    return s_.conn()
        .scalar(QStringLiteral("SELECT id FROM ") + t_.lines + QStringLiteral(" WHERE vm_dh_th = :th AND glid = :glid ORDER BY id LIMIT 1"), p)
        .toLongLong();
}

int ReturnRules::lineCount(const QString& number) const {
    return s_.conn().scalar(QStringLiteral("SELECT count(*) FROM ") + t_.lines + QStringLiteral(" WHERE vm_dh_th = :th"), th(number)).toInt();
}

// Keeps a return to one bill by looking for a line from a different one. A return without lines
// passes, so its first line decides the bill.
void ReturnRules::requireSameBill(const QString& number, const QString& billNumber) const {
    Params p = th(number);
    p.insert(QStringLiteral(":dh"), billNumber.trimmed());
    const QString other = s_.conn().scalarText(
        QStringLiteral("SELECT vm_dh FROM ") + t_.lines + QStringLiteral(" WHERE vm_dh_th = :th AND vm_dh <> :dh ORDER BY id LIMIT 1"), p);
    if (!other.isEmpty()) throw Error(otherBillRefused(other, billNumber.trimmed()));
}

// One line is enough to name the bill as long as requireSameBill is asked before lines are added.
QString ReturnRules::heldBill(const QString& number) const {
    return s_.conn().scalarText(QStringLiteral("SELECT vm_dh FROM ") + t_.lines + QStringLiteral(" WHERE vm_dh_th = :th ORDER BY id LIMIT 1"),
                                th(number));
}

void ReturnRules::deleteLine(const QString& number, qint64 id) {
    Database& db = s_.conn();
    Transaction tx(db);
    requireOpen(db, number);
    Params p = th(number);
    p.insert(QStringLiteral(":id"), id);
    // The return's number is part of the condition, so an id that belongs to another return, whose
    // state was not checked above, is not found.
    const auto l = db.selectOne(QStringLiteral("SELECT glid, sl, ljdh, ljmc FROM ") + t_.lines + QStringLiteral(" WHERE id = :id AND vm_dh_th = :th"), p);
    if (!l) throw Error(QStringLiteral("该退货配件已被删除！"));
    // The quantity goes back to the bill line: never as 0 for a text that is no number.
    const QString action = QStringLiteral("删除");
    // The sign is turned, so a line of 3 pieces passes -30000. The result is ignored on purpose: a
    // line whose bill line is gone can still be deleted.
    moveReturned(db, l->value(QStringLiteral("glid")).toLongLong(),
                 -amountsql::partFigure(*l, QStringLiteral("sl"), QStringLiteral("数量"), action).tenThousandths(), action);
    db.exec(QStringLiteral("DELETE FROM ") + t_.lines + QStringLiteral(" WHERE id = :id"), {{QStringLiteral(":id"), id}});
    renumber(db, number, QStringLiteral("CAST(xh AS REAL), id"));
    tx.commit();
}

// Empties the return but keeps its header, so the same number can take new lines; discard removes
// both.
int ReturnRules::dropLines(const QString& number) {
    Database& db = s_.conn();
    Transaction tx(db);
    requireOpen(db, number);
    const int n = dropAll(db, number, QStringLiteral("取消"));
    tx.commit();
    return n;
}

// Writes the chosen sort order into the stored line numbers, so later reads ordered by xh follow
// it.
void ReturnRules::renumberBy(const QString& number, const QString& column, bool descending) {
    Database& db = s_.conn();
    Transaction tx(db);
    renumber(db, number, columnSortOrder(column, false, descending));
    tx.commit();
}

// Removes the header of a return that never got a line. With lines present it changes nothing and
// returns false, as it does when the header is missing or settled.
bool ReturnRules::abandon(const QString& number) {
    Database& db = s_.conn();
    Transaction tx(db);
    if (db.scalar(QStringLiteral("SELECT count(*) FROM ") + t_.lines + QStringLiteral(" WHERE vm_dh_th = :th"), th(number)).toInt() > 0) return false;
    const int n = db.exec(QStringLiteral("DELETE FROM ") + t_.header + QStringLiteral(" WHERE vm_dh_th = :th AND kd = '0'"), th(number));
    tx.commit();
    return n > 0;
}

void ReturnRules::discard(const QString& number) {
    Database& db = s_.conn();
    Transaction tx(db);
    // A settled or missing return is passed over quietly, where requireOpen would throw.
    if (state(number) == QStringLiteral("0")) {
        dropAll(db, number, QStringLiteral("取消"));
        db.exec(QStringLiteral("DELETE FROM ") + t_.header + QStringLiteral(" WHERE vm_dh_th = :th AND kd = '0'"), th(number));
    }
    tx.commit();
}

QString ReturnRules::newNumber() { return reserveDocNumber(s_, t_.kind); }

// Takes over the lines of an unfinished return under the given number, or returns nullopt with
// nothing changed when there is none to take.
std::optional<AdoptedReturn> ReturnRules::adoptUnfinished(const QString& number, const QStringList& liveNumbers) {
    const QString n = number.trimmed();
    Database& db = s_.conn();
    Transaction tx(db);
    // A return that a window of this or another running program shows is not the user's to take.
    const auto open = unfinishedToAdopt(s_, t_.kind, n, liveNumbers);
    if (!open) return std::nullopt;
    AdoptedReturn a;
    a.number = open->text(QStringLiteral("vm_dh_th"));
    // The bill is looked up while the lines still stand under their old number, before the update
    // below moves them.
    a.vm_dh = adoptedBill(a.number, s_.login().currentUser);
    const Params moved{{QStringLiteral(":th"), n}, {QStringLiteral(":old"), a.number}};
    // Only the document number changes. The lines keep their glid and quantity, so what the bill
    // lines count as returned stays right without a move.
    a.lines = db.exec(QStringLiteral("UPDATE ") + t_.lines + QStringLiteral(" SET vm_dh_th = :th WHERE vm_dh_th = :old"), moved);
    db.exec(QStringLiteral("DELETE FROM ") + t_.header + QStringLiteral(" WHERE id = :id"), {{QStringLiteral(":id"), open->id()}});
    adopted(s_, a.number);
    tx.commit();
    return a;
}

// Gives kd as text, "0" for an open return, from the header with the lowest id, the same one
// requireOpen judges.
QString ReturnRules::state(const QString& number) const {
    return s_.conn().scalarText(QStringLiteral("SELECT kd FROM ") + t_.header + QStringLiteral(" WHERE vm_dh_th = :th ORDER BY id LIMIT 1"),
                                th(number));
}

}  // namespace kv::returns

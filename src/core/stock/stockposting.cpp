#include "stock/stockposting.h"

#include "db/amountsql.h"
#include "shell/session.h"
#include "stock/quantitysql.h"
#include "text/amountinwords.h"
#include "text/formats.h"
#include "text/searchcodes.h"
#include "text/tax.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace kv::stock {

namespace {

// The posting of a stock-in or transfer-in bill reads the bill by the stock-in rules.
using stockin::BillAmounts;
using stockin::BillHeader;
using stockin::StockInBillRules;
using stockin::computeAmounts;
using stockin::headerValues;
using stockin::openLinesCondition;

const QString kStock = QStringLiteral("vm64_xsgl_xsd");
const QString kCatalogue = QStringLiteral("vm64_ljzldy");


struct KeySql {
    QString where;
    Params params;
};

// Equality on the key columns; an empty value also matches NULL. The values are bound under
// names that start with `prefix`. The price is the line's whole price text (fmt::wholePrice), as
// the stock row keeps it: "12.50" finds the row at "12.50", "1.2375" the row at "1.2375" and
// never the one at "1.24".
KeySql keyCondition(const StockMatchKey& key, const Row& line, const QString& price, const QString& prefix) {
    KeySql k;
    QStringList parts;
    for (const QString& c : key.columns()) {
        const QString value = c == QStringLiteral("ckjj") ? price : line.text(c);
        const QString p = prefix + c;
        k.params.insert(p, value);
        parts << (value.isEmpty() ? QStringLiteral("(%1 = %2 OR %1 IS NULL)").arg(c, p) : QStringLiteral("%1 = %2").arg(c, p));
    }
    k.where = parts.join(QStringLiteral(" AND "));
    return k;
}

// The key's values as one text: lines with equal texts find the same row.
QString keyText(const StockMatchKey& key, const Row& line, const QString& price) {
    QStringList values;
    for (const QString& c : key.columns()) values << (c == QStringLiteral("ckjj") ? price : line.text(c));
    return values.join(QChar(0x1f));
}

// One line of the bill on its way into stock.
struct Posted {
    const Row* line = nullptr;
    Money q, lsjg, pfjg, tbjg;
    Money price;  // the line's price with every decimal it has (an imported "2.64495")
    QString priceText;  // as a stock row keeps it: fmt::wholePrice ("12.50", "2.64495")
    QString key;
    qint64 stockId = 0;  // the stock row it raised; 0: it made one
    Money stockQty;
    Money stockPrice;
};

// Lines per statement of a look-up: a compound SELECT of SQLite takes at most 500 parts.
constexpr int kLookupsPerStatement = 400;

// The first row of `table` (by id) whose key equals each line's, in one statement per few hundred
// lines; 0 where none. Each look-up is the same indexed search a single line makes.
QList<qint64> firstRowsByKey(Database& db, const QString& table, const StockMatchKey& key, const QList<Posted*>& lines) {
    QList<qint64> out(lines.size(), 0);
    for (qsizetype first = 0; first < lines.size(); first += kLookupsPerStatement) {
        QStringList parts;
        Params p;
        const qsizetype end = std::min<qsizetype>(lines.size(), first + kLookupsPerStatement);
        for (qsizetype i = first; i < end; ++i) {
            const KeySql k = keyCondition(key, *lines[i]->line, lines[i]->priceText, QStringLiteral(":k%1_").arg(i));
            parts << QStringLiteral("SELECT %1 AS n, (SELECT id FROM %2 WHERE %3 ORDER BY id LIMIT 1) AS id").arg(i).arg(table, k.where);
            for (auto it = k.params.cbegin(); it != k.params.cend(); ++it) p.insert(it.key(), it.value());
        }
        for (const Row& r : db.select(parts.join(QStringLiteral(" UNION ALL ")), p))
            out[r.value(QStringLiteral("n")).toInt()] = r.value(QStringLiteral("id")).toLongLong();
    }
    return out;
}

Money numberOf(const Row& line, const QString& column) {
    const auto m = Money::parse(line.text(column));
    if (!m)
        throw Error(QStringLiteral("第%1行【%2】的%3不是数字，不能入库！")
                        .arg(line.text(QStringLiteral("xh")), line.text(QStringLiteral("ljmc")),
                             column == QStringLiteral("kcsl") ? QStringLiteral("数量") : QStringLiteral("价格")));
    return *m;
}

}  // namespace

StockMatchKey StockMatchKey::fromSettings(const ParameterSettings& xtcs) {
    const QString on = QStringLiteral("1");
    StockMatchKey k;
    k.ljdh = xtcs.ljdh == on;
    k.ljmc = xtcs.ljmc == on;
    k.cx = xtcs.cx == on;
    k.cd = xtcs.cd == on;
    if (!k.ljdh && !k.ljmc && !k.cx && !k.cd) k.ljdh = true;
    k.kw = xtcs.kw == on;
    k.price = costRuleOf(xtcs.jjrk) == CostRule::PerPrice;
    return k;
}

QStringList StockMatchKey::columns() const {
    QStringList c;
    if (ljdh) c << QStringLiteral("ljdh");
    if (ljmc) c << QStringLiteral("ljmc");
    if (cx) c << QStringLiteral("cx");
    if (cd) c << QStringLiteral("cd");
    if (kw) c << QStringLiteral("kw");
    if (price) c << QStringLiteral("ckjj");
    return c;
}

CostRule costRuleOf(const QString& jjrk) {
    if (jjrk == QStringLiteral("0")) return CostRule::Mean;
    if (jjrk == QStringLiteral("2")) return CostRule::Manual;
    return CostRule::PerPrice;
}

Status StockPosting::check(const BillHeader& header) {
    if (header.vm_rq.trimmed().isEmpty()) return Status::fail(QStringLiteral("入库日期不能为空！"), QStringLiteral("vm_rq"));
    if (header.fkfs.trimmed().isEmpty()) return Status::fail(QStringLiteral("【付款方式】不能为空！"), QStringLiteral("fkfs"));
    return Status::ok();
}

PostResult StockPosting::post(const QString& number, const BillHeader& header) {
    const QString n = number.trimmed();
    if (const Status s = check(header); !s) throw s.error();
    const QString user = s_.login().currentUser;
    const QDateTime now = s_.clock().now();
    const QString today = fmt::date(now.date());
    const QString time = fmt::shortTime(now.time());
    const ParameterSettings& xtcs = s_.settings().xtcs;
    const StockMatchKey key = StockMatchKey::fromSettings(xtcs);
    const CostRule rule = costRuleOf(xtcs.jjrk);
    const WubiTable& wubi = s_.wubi();
    StockInBillRules bill(s_);
    Database& db = s_.conn();
    const Params dh{{QStringLiteral(":dh"), n}};

    Transaction tx(db);  // holds the write lock until the end: nothing is half posted
    const auto head = db.selectOne(QStringLiteral("SELECT id, kd FROM vm64_rkgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"), dh);
    if (!head) throw Error(QStringLiteral("单据【%1】已不存在，不能入库！").arg(n));
    if (head->text(QStringLiteral("kd")) == QStringLiteral("2"))
        throw Error(QStringLiteral("单据【%1】已经入库，不能重复入库！").arg(n));
    const std::vector<Row> lines =
        db.select(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd WHERE ") + openLinesCondition() + QStringLiteral(" ORDER BY id"), dh);
    if (lines.empty()) throw Error(QStringLiteral("单据【%1】没有要入库的配件！").arg(n));

    PostResult result;
    // The same exact sum the window shows and the save stores.
    const Money parts = bill.openLines(n).parts;
    // The rate of the bill's own invoice type, as the dictionary holds it now.
    const Money rate = bill.invoiceRate(header.fplx);
    result.amounts = computeAmounts(parts, header.yf, header.yhje, header.sfje, rate);
    limits::requireStored(figuresOf(result.amounts));

    // Tax split of the lines: one statement for all of them. The price split is the line's own, with
    // every decimal it has (an imported "1.23745", not its twin 1.24): what the line's tax and net
    // amount add up to is the line's amount, quantity times that price.
    if (!header.fplx.isEmpty() && !rate.isZero()) {
        QList<std::pair<qint64, Params>> split;
        for (const Row& l : lines) {
            const TaxSplit t = splitTax(amountsql::partFigure(l, QStringLiteral("ckjj"), QStringLiteral("进货单价"), QStringLiteral("入库")),
                                        numberOf(l, QStringLiteral("kcsl")), rate);
            split.push_back({l.id(),
                             {{QStringLiteral("bhsj"), fmt::tax(t.bhsj)},
                              {QStringLiteral("bhsj_px"), fmt::tax(t.bhsj)},
                              {QStringLiteral("se"), fmt::tax(t.se)},
                              {QStringLiteral("se_px"), fmt::tax(t.se)},
                              {QStringLiteral("hsdj"), fmt::tax(t.hsdj)},
                              {QStringLiteral("hsdj_px"), fmt::tax(t.hsdj)},
                              {QStringLiteral("bhse"), fmt::tax(t.bhse)},
                              {QStringLiteral("bhse_px"), fmt::tax(t.bhse)}}});
            result.bhse_hj += t.bhse.rounded(4);
            result.se_hj += t.se.rounded(4);
        }
        db.updateRows(QStringLiteral("vm64_rkgl_rkd_kd"), split);
    }

    // Stock and catalogue. The lines go in rounds: a round takes the next line of each key, so a
    // part that a bill holds twice is raised twice, in the order of its lines, and every round
    // costs the same few statements whatever the number of lines (a bill without a part twice
    // is one round).
    std::vector<Posted> posted;
    posted.reserve(lines.size());
    QHash<QString, int> seen;
    QList<QList<Posted*>> rounds;
    for (const Row& l : lines) {
        Posted p;
        p.line = &l;
        p.q = numberOf(l, QStringLiteral("kcsl"));
        p.price = numberOf(l, QStringLiteral("ckjj"));
        // The prices go into stock as they are: one that is no number stops the posting, never 0.
        p.lsjg = amountsql::partFigure(l, QStringLiteral("lsjg"), QStringLiteral("零售价格"), QStringLiteral("入库"));
        p.pfjg = amountsql::partFigure(l, QStringLiteral("pfjg"), QStringLiteral("批发价格"), QStringLiteral("入库"));
        p.tbjg = amountsql::partFigure(l, QStringLiteral("tbjg"), QStringLiteral("调拨价格"), QStringLiteral("入库"));
        p.priceText = fmt::wholePrice(p.price);
        p.key = keyText(key, l, p.priceText);
        posted.push_back(p);
    }
    for (Posted& p : posted) {
        const int round = seen[p.key]++;
        if (round >= rounds.size()) rounds.resize(round + 1);
        rounds[round] << &p;
    }

    // Raising a stock row: one UPDATE for the round's matched rows, the new quantity and price
    // arithmetic on the stored ones (list columns: 1 id, 2 quantity units, 3 the line's price with
    // every decimal, 4 its text as the stock keeps it).
    const QString priceExpr = [&] {
        switch (rule) {
            case CostRule::Mean: {
                // The plain mean of the two prices, every decimal of both. Of two prices of no more
                // than two decimals it is rounded once to the fen (10.00 and 10.01 make 10.01); one
                // of more decimals takes part whole and so does the mean (10.00 and an imported
                // 20.00995 make 15.004975), to be stored as a computed figure (below).
                const QString mean = amountsql::times(amountsql::plus(QStringLiteral("ckjj"), QStringLiteral("v.column3")), QStringLiteral("'0.5'"));
                return QStringLiteral("CASE WHEN %1 AND %2 THEN %3 ELSE %4 END")
                    .arg(amountsql::fitsDecimals(QStringLiteral("ckjj"), 2), amountsql::fitsDecimals(QStringLiteral("v.column3"), 2),
                         amountsql::rounded(mean, 2), mean);
            }
            case CostRule::PerPrice: return QStringLiteral("v.column4");
            case CostRule::Manual: return QStringLiteral("ckjj");
        }
        return QStringLiteral("ckjj");
    }();
    const QString qtyExpr = unitsText(QStringLiteral("(") + unitsOf(QStringLiteral("kcsl")) + QStringLiteral(" + v.column2)"));
    // A row whose quantity or cost is no number is not raised (arithmetic on it would leave NULL,
    // and its amounts would be computed from nothing): it answers nothing and is named below.
    const QString raiseSql = QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = %1, ckjj = %2, vm_dh = :dh1, rkd_qz = :dh2, sfrk = '1', "
                                            "vm_name = :u, vm_rq = :rq, vm_sj = :sj FROM (VALUES %3) AS v "
                                            "WHERE vm64_xsgl_xsd.id = v.column1 AND ") +
                             amountsql::wellFormed(QStringLiteral("kcsl")) + QStringLiteral(" AND ") + amountsql::wellFormed(QStringLiteral("ckjj")) +
                             QStringLiteral(" RETURNING id, kcsl, ckjj");

    for (const QList<Posted*>& round : rounds) {
        const QList<qint64> matched = firstRowsByKey(db, kStock, key, round);
        QList<Posted*> raised;
        for (qsizetype i = 0; i < round.size(); ++i) {
            round[i]->stockId = matched[i];
            round[i]->stockQty = round[i]->q;
            round[i]->stockPrice = round[i]->price;
            if (matched[i]) raised << round[i];
        }
        for (qsizetype first = 0; first < raised.size(); first += kLookupsPerStatement) {
            QStringList tuples;
            Params p{{QStringLiteral(":dh1"), n}, {QStringLiteral(":dh2"), n}, {QStringLiteral(":u"), user},
                     {QStringLiteral(":rq"), today}, {QStringLiteral(":sj"), time}};
            QHash<qint64, Posted*> byId;
            for (qsizetype i = first; i < std::min<qsizetype>(raised.size(), first + kLookupsPerStatement); ++i) {
                const Posted& r = *raised[i];
                const QString m = QStringLiteral(":m%1_").arg(i);
                tuples << QStringLiteral("(CAST(%1i AS BIGINT), CAST(%1q AS BIGINT), CAST(%1c AS TEXT), %1p)").arg(m);
                p.insert(m + QStringLiteral("i"), r.stockId);
                p.insert(m + QStringLiteral("q"), qint64(r.q.tenThousandths()));
                p.insert(m + QStringLiteral("c"), r.price.text());
                p.insert(m + QStringLiteral("p"), r.priceText);
                byId.insert(r.stockId, raised[i]);
            }
            for (const Row& r : db.select(raiseSql.arg(qtyExpr, priceExpr, tuples.join(u',')), p)) {
                Posted* line = byId.take(r.id());
                if (!line) continue;
                // Written just now from numbers; read as the line's part.
                const QString code = line->line->text(QStringLiteral("ljdh"));
                line->stockQty = amountsql::figure(r.text(QStringLiteral("kcsl")), QStringLiteral("零件编码"), code, QStringLiteral("数量"), QStringLiteral("入库"));
                line->stockPrice =
                    amountsql::figure(r.text(QStringLiteral("ckjj")), QStringLiteral("零件编码"), code, QStringLiteral("进货单价"), QStringLiteral("入库"));
                // A mean of more than two decimals is kept as every computed figure is stored: in
                // full, or to 15 significant digits where it is longer (a mean taken again and again).
                if (rule == CostRule::Mean && line->stockPrice.decimalPlaces() > 2) line->stockPrice = Exact(line->stockPrice).significant();
            }
            // A matched row that was not raised holds a figure that is no number, or one beyond what
            // the arithmetic holds ("金额或数量超出允许的范围！"): the posting stops, naming it, and
            // nothing stays written; it is never posted as if raised.
            for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
                const auto bad = db.selectOne(QStringLiteral("SELECT ljdh, ljmc, kcsl, ckjj FROM vm64_xsgl_xsd WHERE id = :id"),
                                              {{QStringLiteral(":id"), it.key()}});
                if (!bad) continue;
                amountsql::partUnits(*bad, QStringLiteral("kcsl"), QStringLiteral("数量"), QStringLiteral("入库"));
                amountsql::partUnits(*bad, QStringLiteral("ckjj"), QStringLiteral("进货单价"), QStringLiteral("入库"));
            }
        }

        // The amounts of the raised rows, the new rows, the catalogue records that follow them.
        QList<std::pair<qint64, Params>> stockAmounts;
        QList<Params> newStock;
        QList<Params> newRecords;
        QList<std::pair<qint64, Params>> records;
        QList<Params> catalogueOf;
        QList<Params> partOf;
        for (Posted* r : round) {
            const Row& l = *r->line;
            // The row keeps its price whole beside the "0.00" twin, and is valued from it, rounded
            // once: 200 at 1.2375 are 247.50, never 200 × 1.24.
            const Params amounts{
                {QStringLiteral("ckjj"), fmt::wholePrice(r->stockPrice)},
                {QStringLiteral("ckjj_px"), fmt::px(r->stockPrice)},
                {QStringLiteral("jh_zje"), fmt::px(r->stockQty * r->stockPrice)},
                {QStringLiteral("jh_zje_px"), fmt::px(r->stockQty * r->stockPrice)},
                {QStringLiteral("lsjg"), fmt::px(r->lsjg)},
                {QStringLiteral("lsjg_px"), fmt::px(r->lsjg)},
                {QStringLiteral("lsjg_zje"), fmt::px(r->stockQty * r->lsjg)},
                {QStringLiteral("lsjg_zje_px"), fmt::px(r->stockQty * r->lsjg)},
                {QStringLiteral("pfjg"), fmt::px(r->pfjg)},
                {QStringLiteral("pfjg_px"), fmt::px(r->pfjg)},
                {QStringLiteral("tbjg"), fmt::px(r->tbjg)},
                {QStringLiteral("tbjg_px"), fmt::px(r->tbjg)},
                {QStringLiteral("vm_name"), user},
                {QStringLiteral("vm_rq"), today},
                {QStringLiteral("vm_sj"), time},
            };
            Params part{
                {QStringLiteral("ljdh"), l.text(QStringLiteral("ljdh"))},
                {QStringLiteral("ljmc"), l.text(QStringLiteral("ljmc"))},
                {QStringLiteral("ljdh_ty"), shortCode(l.text(QStringLiteral("ljdh")))},
                {QStringLiteral("ljmc_ty"), shortCode(l.text(QStringLiteral("ljmc")))},
                {QStringLiteral("wbdm"), wubi.code(l.text(QStringLiteral("ljmc")))},
            };
            for (const char* c : {"kcfl", "cx", "dw", "cd", "pmzjf", "kw", "kcsx", "kcxx", "bz"})
                part.insert(QString::fromLatin1(c), l.text(QString::fromLatin1(c)));

            if (r->stockId) {
                stockAmounts.push_back({r->stockId, amounts});
            } else {
                Params row = part;
                for (auto it = amounts.cbegin(); it != amounts.cend(); ++it) row.insert(it.key(), it.value());
                row.insert(QStringLiteral("kcsl"), l.text(QStringLiteral("kcsl")).trimmed());
                row.insert(QStringLiteral("vm_dh"), n);
                row.insert(QStringLiteral("rkd_qz"), n);
                row.insert(QStringLiteral("sfrk"), QStringLiteral("1"));
                newStock << row;
            }
            Params catalogue = amounts;
            catalogue.insert(QStringLiteral("kcsl"), r->stockId ? r->stockQty.text() : l.text(QStringLiteral("kcsl")).trimmed());
            catalogueOf << catalogue;
            partOf << part;
        }
        db.updateRows(kStock, stockAmounts);
        db.insertRows(kStock, newStock);
        result.newStockRows += int(newStock.size());

        // The catalogue record of the same key follows the stock row (made when there is none).
        const QList<qint64> recordIds = firstRowsByKey(db, kCatalogue, key, round);
        for (qsizetype i = 0; i < round.size(); ++i) {
            if (recordIds[i]) {
                records.push_back({recordIds[i], catalogueOf[i]});
            } else {
                Params rec = catalogueOf[i];
                for (auto it = partOf[i].cbegin(); it != partOf[i].cend(); ++it) rec.insert(it.key(), it.value());
                newRecords << rec;
            }
        }
        db.updateRows(kCatalogue, records);
        db.insertRows(kCatalogue, newRecords);
        result.newCatalogueRecords += int(newRecords.size());
        result.lines += int(round.size());
    }

    // Exactly the lines that moved stock are marked posted.
    QList<std::pair<qint64, Params>> marks;
    for (const Row& l : lines) marks.push_back({l.id(), {{QStringLiteral("kd"), QStringLiteral("0")}, {QStringLiteral("sfrk"), QStringLiteral("1")}}});
    db.updateRows(QStringLiteral("vm64_rkgl_rkd_kd"), marks);

    // The header: the window's fields, the amounts of the lines posted, posted.
    Params values = headerValues(header, result.amounts);
    values.insert(QStringLiteral("kd"), QStringLiteral("2"));
    db.updateRow(QStringLiteral("vm64_rkgl_danju"), head->id(), values);

    // Payables record of what was paid now.
    const BillAmounts& a = result.amounts;
    if (!a.paid.isZero()) {
        Params pay{
            {QStringLiteral("vm_dh"), n},
            {QStringLiteral("wldw"), header.wldw},
            {QStringLiteral("wldw_ty"), shortCode(header.wldw)},
            {QStringLiteral("wldw_code"), header.wldw_code},
            {QStringLiteral("lxr"), header.lxr},
            {QStringLiteral("lxr_ty"), shortCode(header.lxr)},
            {QStringLiteral("lxdh"), header.lxdh},
            {QStringLiteral("yhyy"), header.yhyy},
            {QStringLiteral("zy"), header.zy},
            {QStringLiteral("vm_fkfs"), header.fkfs.trimmed()},
            {QStringLiteral("vm_fplx"), header.fplx.trimmed()},
            {QStringLiteral("vm_ph"), header.fph},
            {QStringLiteral("vm_ywy"), header.vm_ywy},
            {QStringLiteral("vm_rmb"), amountInWords(a.payable)},
            {QStringLiteral("vm_name"), user},
            {QStringLiteral("vm_rq"), today},
            {QStringLiteral("vm_sj"), time},
        };
        const std::pair<const char*, Money> money[] = {{"vm_pjzje", a.parts}, {"vm_yf", a.freight}, {"vm_yhje", a.discount},
                                                       {"vm_yfje", a.payable}, {"vm_sfje", a.paid},  {"vm_sqje", a.owed},
                                                       {"vm_se", a.tax}};
        for (const auto& [column, value] : money) {
            pay.insert(QString::fromLatin1(column), fmt::px(value));
            pay.insert(QString::fromLatin1(column) + QStringLiteral("_px"), fmt::px(value));
        }
        db.insertRow(QStringLiteral("vm64_cwgl_yfkjl"), pay);
        result.paymentRecorded = true;
    }

    // A supplier not yet on file joins the supplier file (a bill without supplier adds nothing).
    if (!header.wldw.trimmed().isEmpty() && bill.supplierId(header.wldw) == 0) {
        db.insertRow(QStringLiteral("kv_khgl_gysda"),
                     {{QStringLiteral("khmc"), header.wldw},
                      {QStringLiteral("khmc_ty"), shortCode(header.wldw)},
                      {QStringLiteral("wbdm"), wubi.code(header.wldw)},
                      {QStringLiteral("khdm"), header.wldw_code},
                      {QStringLiteral("lxr"), header.lxr},
                      {QStringLiteral("lxr_ty"), shortCode(header.lxr)},
                      {QStringLiteral("lxdh"), header.lxdh},
                      {QStringLiteral("tzwl"), QStringLiteral("否")}});
        result.supplierAdded = true;
    }

    tx.commit();
    return result;
}

}  // namespace kv::stock

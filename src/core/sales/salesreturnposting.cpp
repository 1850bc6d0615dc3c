#include "sales/salesreturnposting.h"

#include "db/amountsql.h"
#include "db/database.h"
#include "returns/returnrules.h"
#include "sales/billfigures.h"
#include "sales/salesbill.h"
#include "shell/session.h"
#include "stock/quantitysql.h"
#include "text/amountinwords.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/searchcodes.h"
#include "text/tax.h"

#include <QHash>

#include <map>
#include <optional>
#include <vector>

namespace kv::sales {

using stock::unitsOf;
using stock::unitsText;

namespace {

// A line of an urgent part is told by its link: its sales line came from no stock row (`glid_kc`
// "0"). The location text says nothing: stock booked from urgent left-overs keeps "JJ**".
bool isUrgentLine(const Row& line) {
    const QString stock = line.text(QStringLiteral("glid_kc")).trimmed();
    return stock.isEmpty() || stock == QStringLiteral("0");
}

// Both stored forms of an amount "0.00" (the header's and the bill's columns at posting).
void putPx(Params& p, const QString& column, Money m) {
    p.insert(column, fmt::px(m));
    p.insert(column + QStringLiteral("_px"), fmt::px(m));
}

// An amount as its box shows it (two decimals, no trailing zeros) and its "0.00" twin.
void putBox(Params& p, const QString& column, Money m) {
    p.insert(column, fmt::amount(m.rounded(2)));
    p.insert(column + QStringLiteral("_px"), fmt::px(m));
}

Money quantityOf(const Row& line) { return returns::returnedQuantity(line); }

}  // namespace

Status SalesReturnPosting::check(const SalesReturnHeader& h) {
    if (h.vm_rq.trimmed().isEmpty()) return Status::fail(QStringLiteral("【退货日期】不能为空！"), QStringLiteral("vm_rq"));
    if (h.fkfs.trimmed().isEmpty()) return Status::fail(QStringLiteral("【付款方式】不能为空！"), QStringLiteral("vm_fkfs"));
    return Status::ok();
}

SalesReturnPostResult SalesReturnPosting::post(const QString& number, const SalesReturnHeader& h, ReturnSettle choice) {
    if (const Status s = check(h); !s) throw s.error();
    const QString n = number.trimmed();
    const QString user = s_.login().currentUser;
    const QDateTime now = s_.clock().now();
    const QString today = fmt::date(now.date());
    SalesBillRules bills(s_);
    Database& db = s_.conn();

    Transaction tx(db);  // holds the write lock until the end: nothing is half posted
    // Everything the posting reads before it writes, in one statement (one round trip on the
    // server): the header, its lines with the columns the posting reads, the sales line and the
    // stock row each line names as they stand now (the stock row's quantity with whether it is a
    // number: arithmetic on one that is not would leave NULL), and the rate of the invoice type.
    const QString type = h.fplx.trimmed();
    const QString kcsl = unitsOf(QStringLiteral("kcsl"));
    returns::LinesRead read;
    read.columns = QStringLiteral("id xh vm_dh glid glid_kc ljdh ljdh_ty ljmc ljmc_ty cx cd dw kw sl thdj thdj_hj cbj cbj_hj sxsj").split(u' ');
    read.joined = QStringList{QStringLiteral("k.id AS stock_id"),
                              QStringLiteral("k.ljdh AS stock_ljdh"), QStringLiteral("k.ljmc AS stock_ljmc"), QStringLiteral("k.kcsl AS stock_kcsl"),
                              QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END AS stock_counted").arg(unitsOf(QStringLiteral("k.kcsl"))),
                              QStringLiteral("(%1) AS kv_rate").arg(amountsql::invoiceRateQuery())};
    read.joins = QStringLiteral("LEFT JOIN vm64_xsgl_xsd k ON k.id = CAST(l.glid_kc AS INTEGER)");
    read.params = {{QStringLiteral(":t"), type}};
    const kv::returns::ReturnToPost open = kv::returns::returnToPost(
        db, QStringLiteral("vm64_xsgl_khzl_th"), QStringLiteral("vm64_xsgl_xsd_kd_th"), n, QStringLiteral("退货单【%1】已不存在（已由另一个退货窗口接管），不能结款！"), read);
    const std::vector<Row>& lines = open.lines;

    // The sales bills the lines come from: one return takes goods of one bill (its line entry sees
    // to it); a return holding lines of several bills (written before that rule) names none of them
    // alone and is never set off against one bill for another bill's goods.
    QStringList sources;
    for (const Row& l : lines)
        if (!sources.contains(l.text(QStringLiteral("vm_dh")))) sources << l.text(QStringLiteral("vm_dh"));
    const QString source = sources.size() == 1 ? sources.first() : h.vm_dh.trimmed();
    if (choice == ReturnSettle::Together && sources.size() > 1)
        throw Error(QStringLiteral("退货单【%1】中有%2等多张销售单的配件，不能退到原始销售单一起结算，请选择单独结算！")
                        .arg(n, QStringLiteral("【") + sources.join(QStringLiteral("】【")) + QStringLiteral("】")));

    SalesReturnPostResult r;
    r.lines = int(lines.size());
    // A figure that is no number stops the posting (one transaction: nothing stays written), never
    // counts as 0.
    const QString action = QStringLiteral("结款");
    auto figureOf = [&action](const Row& l, const char* column, const char* caption) {
        return amountsql::partFigure(l, QString::fromLatin1(column), QString::fromUtf8(caption), action);
    };
    Money linesRefund;
    for (const Row& l : lines) {
        quantityOf(l);
        linesRefund += figureOf(l, "thdj_hj", "退货金额");
        r.cost += figureOf(l, "cbj_hj", "成本金额");
    }
    // As the window shows them: a return paid in full owes nothing.
    const returns::RefundAmounts due = returns::refundAmounts(linesRefund, h.paid);
    r.refund = due.refund;
    r.paid = due.paid;
    r.owed = due.owed;
    // The return keeps its cost to the fen, as the window shows it.
    r.cost = r.cost.rounded(2);
    limits::requireStored(returns::figuresOf(r.refund, r.paid, r.owed));

    // The lines not of an urgent part mark their sales lines and bills returned and give their
    // quantities back to their stock rows.
    std::vector<const Row*> stocked, urgent;
    for (const Row& l : lines) (isUrgentLine(l) ? urgent : stocked).push_back(&l);
    QVariantList billNumbers;
    QList<qint64> soldIds;
    QStringList keys;  // each stocked line's stock row ("" when it names none)
    for (const Row* l : stocked) {
        soldIds << l->value(QStringLiteral("glid")).toLongLong();
        billNumbers << l->text(QStringLiteral("vm_dh"));
        const qint64 stockId = l->text(QStringLiteral("glid_kc")).trimmed().toLongLong();
        keys << (stockId > 0 ? QString::number(stockId) : QString());
    }

    // Settled together while the sales bill still owes money: the bill takes the goods off its cost
    // and profit and the refund off what it owes. Told before anything else is read of it.
    std::optional<Row> bill;
    Money billOwed;
    if (choice == ReturnSettle::Together && !source.isEmpty()) {
        bill = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_khzl WHERE vm_dh = :dh ORDER BY id LIMIT 1"), {{QStringLiteral(":dh"), source}});
        // The bill's figures are computed with: one that is no number stops the posting.
        if (bill) billOwed = amountsql::documentFigure(*bill, QStringLiteral("kv_sqje"), QStringLiteral("尚欠金额"), action);
    }
    const bool withBill = bill && billOwed > Money();

    // The sales lines the return's goods come from, with what returns posted before took back of
    // them: their profits are made again from all of it (and, settled with the bill, the bill's cost
    // and profit from all its lines). What this return takes back joins them.
    SalesParts parts = readSalesParts(db, sources, action, withBill ? nullptr : &soldIds);
    for (const Row& l : lines) {
        ReturnedGoods g;
        g.soldLine = l.value(QStringLiteral("glid")).toLongLong();
        g.bill = l.text(QStringLiteral("vm_dh"));
        g.returnNumber = n;
        g.refund = figureOf(l, "thdj_hj", "退货金额");
        g.cost = figureOf(l, "cbj_hj", "成本金额");
        g.refundDue = r.refund;
        g.withBill = withBill;
        parts.returned.push_back(g);
    }
    std::map<qint64, const SoldLine*> soldLines;  // the sales lines still there
    for (const SoldLine& l : parts.lines) soldLines.emplace(l.id, &l);

    // A line's stock row is the row its link names as read here (a link that is not a number names
    // none). Where the row joined to a line is not that one (it is gone, or the link's text reads
    // otherwise in SQL), the posting looks it up by the number.
    std::map<qint64, Row> stockRows;  // the stock rows still there, by id: ljdh, ljmc, kcsl, counted
    QVariantList stockMissing;
    for (std::size_t i = 0; i < stocked.size(); ++i) {
        const Row& l = *stocked[i];
        if (keys[qsizetype(i)].isEmpty()) continue;
        const qint64 stock = keys[qsizetype(i)].toLongLong();
        if (!l.isNull(QStringLiteral("stock_id")) && l.value(QStringLiteral("stock_id")).toLongLong() == stock)
            stockRows.emplace(stock, l);
        else
            stockMissing << stock;
    }
    for (const Row& found : returns::selectForValues(db,
                                                     QStringLiteral("SELECT id, ljdh AS stock_ljdh, ljmc AS stock_ljmc, kcsl AS stock_kcsl, "
                                                                    "CASE WHEN %1 IS NULL THEN 0 ELSE 1 END AS stock_counted FROM vm64_xsgl_xsd WHERE id IN (%2)")
                                                         .arg(kcsl, QStringLiteral("%1")),
                                                     stockMissing))
        stockRows.emplace(found.id(), found);

    // What the posting writes once every figure is checked, in one round trip on the server.
    QList<Change> writes;

    // Tax split of the lines, at the rate of the invoice type as it stands now.
    // The rate was read with the lines when a type has the exact name; a type stored earlier with
    // blanks around its name is looked up apart.
    const QVariant storedRate = lines.front().value(QStringLiteral("kv_rate"));
    const Money rate = type.isEmpty()          ? Money()
                       : storedRate.isNull()   ? amountsql::invoiceRate(db, type)
                                               : amountsql::invoiceRateOf(type, storedRate.toString());
    if (!type.isEmpty() && !rate.isZero())
        writes << returns::taxSplits(db, QStringLiteral("vm64_xsgl_xsd_kd_th"), lines, rate, action, r.goods, r.tax);

    // The header: the window's fields and the amounts, posted.
    Params values{
        {QStringLiteral("vm_dh_th"), n},
        {QStringLiteral("kd"), QStringLiteral("1")},
        {QStringLiteral("vm_dh"), source},
        {QStringLiteral("wldw"), h.wldw.trimmed()},
        {QStringLiteral("wldw_ty"), h.wldw_ty.trimmed().isEmpty() ? shortCode(h.wldw.trimmed()) : h.wldw_ty.trimmed()},
        {QStringLiteral("khdh"), h.khdh.trimmed()},
        {QStringLiteral("lxr"), h.lxr.trimmed()},
        {QStringLiteral("lxr_ty"), h.lxr_ty.trimmed().isEmpty() ? shortCode(h.lxr.trimmed()) : h.lxr_ty.trimmed()},
        {QStringLiteral("lxdh"), h.lxdh.trimmed()},
        {QStringLiteral("vm_rq"), h.vm_rq.trimmed()},
        {QStringLiteral("vm_fkfs"), h.fkfs.trimmed()},
        {QStringLiteral("vm_fplx"), h.fplx.trimmed()},
        {QStringLiteral("vm_zy"), h.zy},
        {QStringLiteral("vm_name"), user},
        {QStringLiteral("vm_time"), fmt::time(now.time())},
    };
    putPx(values, QStringLiteral("kv_ytje"), r.refund);
    putPx(values, QStringLiteral("kv_ssje"), r.paid);
    putPx(values, QStringLiteral("kv_bcfk"), r.paid);
    putPx(values, QStringLiteral("kv_sqje"), r.owed);
    putPx(values, QStringLiteral("kv_cbj"), r.cost);

    // How the refund was settled, for every later reckoning of the bill's cost and profit.
    values.insert(QStringLiteral("th_fs"), withBill ? QStringLiteral("0") : QStringLiteral("1"));

    // Settled together: what the return still owes is set off against what the customer still owes
    // on the sales bill, never more than that.
    Params billChanges;  // written once the lines' figures are checked, in line order
    Money billReturned;
    if (withBill) {
        auto stored = [&](const char* column, const char* caption) {
            return amountsql::documentFigure(*bill, QString::fromLatin1(column), QString::fromUtf8(caption), action);
        };
        Money setOff = r.owed > billOwed ? billOwed : r.owed;
        if (setOff < Money()) setOff = Money();
        billReturned = stored("kv_thje", "退货金额") + r.refund;
        putPx(billChanges, QStringLiteral("kv_thje"), billReturned);
        putPx(billChanges, QStringLiteral("kv_sqje"), billOwed - setOff);
        putPx(billChanges, QStringLiteral("kv_ysje_true"), stored("kv_ysje_true", "实际应收") - setOff);
        r.settledWith = bill->text(QStringLiteral("vm_dh"));
        r.setOff = setOff;
        const Money left = r.owed - setOff;
        if (left.isZero()) {
            values.insert(QStringLiteral("kv_sqje"), QStringLiteral("0"));
            values.insert(QStringLiteral("kv_sqje_px"), QStringLiteral("0.00"));
        } else {
            putPx(values, QStringLiteral("kv_sqje"), left);
        }
        putPx(values, QStringLiteral("kv_ssje"), r.paid + setOff);
    }
    writes << Database::rowUpdate(QStringLiteral("vm64_xsgl_khzl_th"), open.headerId, values);
    writes << returns::changesForValues(db, QStringLiteral("UPDATE vm64_xsgl_khzl SET kv_sfth = '1' WHERE vm_dh IN (%1)"), billNumbers);

    // A line gives its quantity back where its stock row is still there with a quantity that is a
    // number. A row that is there with one that is not stops the posting, naming it, rather than
    // take the part back as a new row beside it.
    auto counted = [](const Row& stock) { return stock.value(QStringLiteral("stock_counted")).toInt() == 1; };
    for (const auto& [id, stock] : stockRows) {  // the first such row by id
        if (counted(stock)) continue;
        amountsql::partUnits(stock.text(QStringLiteral("stock_kcsl")), stock.text(QStringLiteral("stock_ljdh")), stock.text(QStringLiteral("stock_ljmc")),
                             QStringLiteral("数量"), action);
        break;
    }
    std::vector<bool> moved(stocked.size(), false);
    QStringList movedKeys;
    for (std::size_t i = 0; i < stocked.size(); ++i) {
        const auto row = keys[qsizetype(i)].isEmpty() ? stockRows.end() : stockRows.find(keys[qsizetype(i)].toLongLong());
        moved[i] = row != stockRows.end() && counted(row->second);
        movedKeys << (moved[i] ? keys[qsizetype(i)] : QString());
    }

    // In line order, as the lines are told: the sales lines they return (a sales line returned by
    // two lines once), and a new stock row for each line whose row is gone. A figure that is no
    // number stops the posting here.
    QList<qint64> profitOrder;
    QHash<qint64, Exact> profits;
    QList<Params> newStock;
    for (std::size_t i = 0; i < stocked.size(); ++i) {
        const Row& l = *stocked[i];
        const Money q = quantityOf(l);
        const qint64 salesLine = l.value(QStringLiteral("glid")).toLongLong();
        if (soldLines.count(salesLine) && !profits.contains(salesLine)) {
            profits.insert(salesLine, lineProfit(*soldLines.at(salesLine), parts.returned));
            profitOrder << salesLine;
        }
        if (moved[i]) continue;
        // The stock row is gone since the sale: the part comes back as a new row.
        const Money cbj = figureOf(l, "cbj", "进货单价");
        const Money sxsj = figureOf(l, "sxsj", "销售单价");
        Params row{
            {QStringLiteral("vm_dh"), QStringLiteral("XSTH")},
            {QStringLiteral("kcsl"), q.text()},
            {QStringLiteral("ckjj"), fmt::amount(cbj)},
            {QStringLiteral("ckjj_px"), fmt::px(cbj)},
            {QStringLiteral("lsjg"), fmt::amount(sxsj)},
            {QStringLiteral("lsjg_px"), fmt::px(sxsj)},
            {QStringLiteral("jh_zje"), fmt::amount(q * cbj)},
            {QStringLiteral("jh_zje_px"), fmt::px(q * cbj)},
            {QStringLiteral("pfjg"), QStringLiteral("0")},
            {QStringLiteral("pfjg_px"), QStringLiteral("0.00")},
            {QStringLiteral("tbjg"), QStringLiteral("0")},
            {QStringLiteral("tbjg_px"), QStringLiteral("0.00")},
            {QStringLiteral("kcsx"), QStringLiteral("50")},
            {QStringLiteral("kcxx"), QStringLiteral("1")},
            {QStringLiteral("sfrk"), QStringLiteral("1")},
            {QStringLiteral("vm_name"), user},
            {QStringLiteral("vm_rq"), today},
            {QStringLiteral("vm_sj"), fmt::time(now.time())},
        };
        for (const char* col : {"ljdh", "ljdh_ty", "ljmc", "ljmc_ty", "cx", "cd", "dw", "kw"})
            row.insert(QString::fromLatin1(col), l.text(QString::fromLatin1(col)));
        newStock << row;
    }

    // The quantities go back by arithmetic on the stored ones, one UPDATE per round: a stock row
    // that two lines give back to takes them one after the other (the first round goes with the
    // other writes, a later one after them).
    const QString backSql = QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = ") + unitsText(QStringLiteral("(") + kcsl + QStringLiteral(" + v.column2)")) +
                            QStringLiteral(" FROM (%1) AS v WHERE vm64_xsgl_xsd.id = v.column1 AND ") + kcsl + QStringLiteral(" IS NOT NULL");
    QList<Change> laterRounds;
    bool firstRound = true;
    for (const QList<int>& round : returns::roundsByKey(movedKeys)) {
        QList<QVariantList> back;
        for (int i : round)
            if (!movedKeys[i].isEmpty()) back.push_back({movedKeys[i].toLongLong(), qint64(quantityOf(*stocked[std::size_t(i)]).tenThousandths())});
        if (back.isEmpty()) continue;
        Params p;
        const QString list = db.rowsList(back, QStringLiteral("b"), p);
        (firstRound ? writes : laterRounds).push_back({backSql.arg(list), p});
        firstRound = false;
    }

    // Settled with the bill: its cost and profit are those of the goods left on it (0.5 of 2 × 7.13
    // at cost 2.29 back leaves 3.435 of cost, 3.44, and 10.695 − 3.435 = 7.26 of profit).
    if (withBill) {
        putBillFigures(billChanges, billFigures(parts, source, billReturned));
        db.updateRow(QStringLiteral("vm64_xsgl_khzl"), bill->id(), billChanges);
    }

    // Each sales line's profit, made again from the line and every posted return of it, this one too.
    QList<QVariantList> soldMarks;
    for (qint64 id : profitOrder) {
        Params profit;
        putLineProfit(profit, profits.value(id), ProfitForm::Returned);
        soldMarks.push_back({id, profit.value(QStringLiteral("kv_pjlr")), profit.value(QStringLiteral("kv_pjlr_px"))});
    }
    writes << returns::updatesFromList(db, QStringLiteral("vm64_xsgl_xsd_kd"), QStringLiteral("kv_sfth = '1', kv_pjlr = v.column2, kv_pjlr_px = v.column3"),
                                       soldMarks);
    r.newStockRows = int(newStock.size());

    // Urgent-part records: what comes back moves from sold to left over; a record of which nothing
    // stays sold goes. One round per time a record is returned to (usually one), after the other
    // writes.
    const QString xssl = unitsOf(QStringLiteral("xssl"));
    const QString urgentSql = QStringLiteral("UPDATE vm64_xsgl_xsd_jj SET kcsl = ") + unitsText(QStringLiteral("(") + kcsl + QStringLiteral(" + v.column3)")) +
                              QStringLiteral(", xssl = ") + unitsText(QStringLiteral("(") + xssl + QStringLiteral(" - v.column3)")) +
                              QStringLiteral(" FROM (%1) AS v WHERE vm64_xsgl_xsd_jj.vm_dh = v.column1 AND vm64_xsgl_xsd_jj.glid = v.column2");
    const QString soldOutSql = QStringLiteral("DELETE FROM vm64_xsgl_xsd_jj WHERE ") + xssl +
                               QStringLiteral(" = 0 AND EXISTS (SELECT 1 FROM (%1) AS v "
                                              "WHERE vm64_xsgl_xsd_jj.vm_dh = v.column1 AND vm64_xsgl_xsd_jj.glid = v.column2)");
    QStringList urgentKeys;
    QVariantList urgentLinks;
    for (const Row* l : urgent) {
        urgentKeys << l->text(QStringLiteral("vm_dh")) + QChar(0x1f) + l->text(QStringLiteral("glid"));
        urgentLinks << l->text(QStringLiteral("glid"));
    }
    // The records' quantities are computed with: one that is no number stops the posting, never
    // becomes NULL.
    for (const Row& bad : returns::selectForValues(db,
                                                   QStringLiteral("SELECT vm_dh, glid, ljdh, ljmc, kcsl, xssl FROM vm64_xsgl_xsd_jj WHERE glid IN (%1) AND (") +
                                                       kcsl + QStringLiteral(" IS NULL OR ") + xssl + QStringLiteral(" IS NULL) ORDER BY id"),
                                                   urgentLinks)) {
        if (!urgentKeys.contains(bad.text(QStringLiteral("vm_dh")) + QChar(0x1f) + bad.text(QStringLiteral("glid")))) continue;
        amountsql::partUnits(bad, QStringLiteral("kcsl"), QStringLiteral("数量"), action);
        amountsql::partUnits(bad, QStringLiteral("xssl"), QStringLiteral("销售数量"), action);
    }

    // The refund paid out now.
    if (!r.paid.isZero()) {
        Params rec{
            {QStringLiteral("vm_dh_th"), n},
            {QStringLiteral("vm_dh"), source},
            {QStringLiteral("vm_jsrq"), today},
            {QStringLiteral("wldw"), h.wldw.trimmed()},
            {QStringLiteral("wldw_ty"), shortCode(h.wldw.trimmed())},
            {QStringLiteral("lxr"), h.lxr.trimmed()},
            {QStringLiteral("lxr_ty"), shortCode(h.lxr.trimmed())},
            {QStringLiteral("lxdh"), h.lxdh.trimmed()},
            {QStringLiteral("khdh"), h.khdh.trimmed()},
            {QStringLiteral("kv_zy"), h.zy},
            {QStringLiteral("vm_fkfs"), h.fkfs.trimmed()},
            {QStringLiteral("vm_fplx"), h.fplx.trimmed()},
            {QStringLiteral("vm_ywy"), user},
            {QStringLiteral("vm_rmb"), amountInWords(r.refund)},
            {QStringLiteral("vm_name"), user},
            {QStringLiteral("vm_rq"), h.vm_rq.trimmed()},
            {QStringLiteral("vm_sj"), fmt::shortTime(now.time())},
        };
        putBox(rec, QStringLiteral("kv_ytje"), r.refund);
        putBox(rec, QStringLiteral("kv_ssje"), r.paid);
        putBox(rec, QStringLiteral("kv_sqje"), r.owed);
        writes << Database::rowInsert(QStringLiteral("vm64_cwgl_yskjl_th"), rec);
        r.refundRecorded = true;
    }

    // A customer not yet on file joins the customer file (a return without customer adds nothing).
    const std::optional<Change> customer = bills.customerIfNew(h.wldw, h.khdh, h.lxr, h.lxdh);
    if (customer) writes << *customer;

    const QList<int> written = db.execTogether(writes);
    r.customerAdded = customer && written.last() > 0;
    for (const Change& c : laterRounds) db.exec(c.sql, c.params);
    db.insertRows(QStringLiteral("vm64_xsgl_xsd"), newStock);
    for (const QList<int>& round : returns::roundsByKey(urgentKeys)) {
        QList<QVariantList> moves, links;
        for (int i : round) {
            const Row& l = *urgent[i];
            moves.push_back({l.text(QStringLiteral("vm_dh")), l.text(QStringLiteral("glid")), qint64(quantityOf(l).tenThousandths())});
            links.push_back({l.text(QStringLiteral("vm_dh")), l.text(QStringLiteral("glid"))});
        }
        Params p, k;
        const QString moveList = db.rowsList(moves, QStringLiteral("u"), p);
        if (db.exec(urgentSql.arg(moveList), p) > 0) db.exec(soldOutSql.arg(db.rowsList(links, QStringLiteral("u"), k)), k);
    }

    tx.commit();
    return r;
}

}  // namespace kv::sales

#include "stockin/returnposting.h"

#include "db/amountsql.h"
#include "db/database.h"
#include "returns/returnrules.h"
#include "shell/session.h"
#include "stock/quantitysql.h"
#include "stock/stockposting.h"
#include "stockin/stockinbill.h"
#include "stockin/stockinreturn.h"
#include "text/amountinwords.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/searchcodes.h"
#include "text/tax.h"

#include <QHash>
#include <QMap>

#include <exception>
#include <vector>

namespace kv::stockin {

namespace {

using stock::StockMatchKey;
using stock::unitsOf;
using stock::unitsText;

// The two stored forms of an amount in the refund record: plain and its "0.00" twin.
void putAmount(Params& p, const QString& column, Money m) {
    p.insert(column, fmt::amount(m.rounded(2)));
    p.insert(column + QStringLiteral("_px"), fmt::px(m));
}

// An amount of the return header or of the bill settled with it: both forms "0.00".
void putPx(Params& p, const QString& column, Money m) {
    p.insert(column, fmt::px(m));
    p.insert(column + QStringLiteral("_px"), fmt::px(m));
}

// Lines per look-up of stock rows: keeps a statement's bound values far below what a back end takes.
constexpr int kLinesPerStatement = 400;

// The part columns of the return's match key (the storage location never counts).
QStringList partColumns(const StockMatchKey& key) {
    QStringList c;
    if (key.ljdh) c << QStringLiteral("ljdh");
    if (key.ljmc) c << QStringLiteral("ljmc");
    if (key.cx) c << QStringLiteral("cx");
    if (key.cd) c << QStringLiteral("cd");
    return c;
}

}  // namespace

void checkReturnHeader(const ReturnHeader& h) {
    if (h.wldw.trimmed().isEmpty()) throw Error(QStringLiteral("【供应商名称】不能为空！"), QStringLiteral("wldw"));
    if (h.fkfs.trimmed().isEmpty()) throw Error(QStringLiteral("【付款方式】不能为空！"), QStringLiteral("vm_fkfs"));
    if (h.vm_rq.trimmed().isEmpty()) throw Error(QStringLiteral("【退货日期】不能为空！"), QStringLiteral("vm_rq"));
}

ReturnPostResult ReturnPosting::post(const QString& number, const ReturnHeader& h, SettleChoice choice) {
    checkReturnHeader(h);
    const QString n = number.trimmed();
    const QString user = s_.login().currentUser;
    const QDateTime now = s_.clock().now();
    const QString today = fmt::date(now.date());
    const ParameterSettings& xtcs = s_.settings().xtcs;
    const StockMatchKey key = StockMatchKey::fromSettings(xtcs);
    const WubiTable& wubi = s_.wubi();
    StockInBillRules bills(s_);
    StockInReturnRules returns(s_);
    Database& db = s_.conn();

    Transaction tx(db);  // holds the write lock until the end: nothing is half posted
    const kv::returns::ReturnToPost open = kv::returns::returnToPost(
        db, QStringLiteral("vm64_rkgl_khzl_th"), QStringLiteral("vm64_rkgl_rkd_kd_th"), n, QStringLiteral("退货单【%1】已不存在，不能结款！"));
    const std::vector<Row>& lines = open.lines;

    ReturnPostResult r;
    r.vm_dh = returns.billOf(n);
    r.lines = int(lines.size());
    // A figure that is no number stops the posting (one transaction: nothing stays written), never
    // counts as 0.
    const QString action = QStringLiteral("结款");
    Money linesRefund;
    for (const Row& l : lines) {
        kv::returns::returnedQuantity(l);
        linesRefund += amountsql::partFigure(l, QStringLiteral("thdj_hj"), QStringLiteral("退货金额"), action);
    }
    // As the window shows them: a return paid in full owes nothing.
    const kv::returns::RefundAmounts due = kv::returns::refundAmounts(linesRefund, h.paid);
    r.refund = due.refund;
    r.paid = due.paid;
    r.owed = due.owed;
    limits::requireStored(returns::figuresOf(r.refund, r.paid, r.owed));

    // Tax split of the lines, at the rate of the return's invoice type as it stands now.
    const Money rate = bills.invoiceRate(h.fplx);
    if (!h.fplx.isEmpty() && !rate.isZero())
        kv::returns::writeTaxSplits(db, QStringLiteral("vm64_rkgl_rkd_kd_th"), lines, rate, action, r.bhse_hj, r.se_hj);

    // Settled together: what the return still owes is netted against what the shop still owes on
    // the stock-in bill, never more than that.
    Money netted;
    if (choice == SettleChoice::Together && !r.vm_dh.isEmpty()) {
        const auto bill = db.selectOne(QStringLiteral("SELECT id, kv_thje, vm_sqje, kv_ysje_true FROM vm64_rkgl_danju "
                                                      "WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                       {{QStringLiteral(":dh"), r.vm_dh}});
        auto stored = [&](const char* column, const char* caption) {
            return amountsql::figure(bill->text(QString::fromLatin1(column)), QStringLiteral("单据编号"), r.vm_dh,
                                     QString::fromUtf8(caption), action);
        };
        const Money billOwed = bill ? stored("vm_sqje", "尚欠金额") : Money();
        if (bill && billOwed > Money()) {
            netted = r.owed > billOwed ? billOwed : r.owed;
            if (netted < Money()) netted = Money();
            Params b;
            putPx(b, QStringLiteral("kv_thje"), stored("kv_thje", "退货金额") + r.refund);
            putPx(b, QStringLiteral("vm_sqje"), billOwed - netted);
            putPx(b, QStringLiteral("kv_ysje_true"), stored("kv_ysje_true", "实际应付") - netted);
            db.updateRow(QStringLiteral("vm64_rkgl_danju"), bill->id(), b);
            r.settledTogether = true;
        }
    }

    // The header: the window's fields and the amounts, posted.
    Params values{
        {QStringLiteral("vm_dh_th"), n},
        {QStringLiteral("kd"), QStringLiteral("1")},
        {QStringLiteral("vm_dh"), r.vm_dh},
        {QStringLiteral("wldw"), h.wldw.trimmed()},
        {QStringLiteral("wldw_ty"), h.wldw_ty.isEmpty() ? shortCode(h.wldw.trimmed()) : h.wldw_ty},
        {QStringLiteral("khdh"), h.khdh.trimmed()},
        {QStringLiteral("lxr"), h.lxr.trimmed()},
        {QStringLiteral("lxr_ty"), h.lxr_ty.isEmpty() ? shortCode(h.lxr.trimmed()) : h.lxr_ty},
        {QStringLiteral("lxdh"), h.lxdh.trimmed()},
        {QStringLiteral("vm_rq"), h.vm_rq},
        {QStringLiteral("vm_fkfs"), h.fkfs.trimmed()},
        {QStringLiteral("vm_fplx"), h.fplx.trimmed()},
        {QStringLiteral("vm_zy"), h.zy},
        {QStringLiteral("vm_name"), user},
        {QStringLiteral("vm_time"), fmt::time(now.time())},
    };
    putPx(values, QStringLiteral("kv_ytje"), r.refund);
    putPx(values, QStringLiteral("kv_bcfk"), r.paid);
    putPx(values, QStringLiteral("kv_ssje"), r.paid + netted);
    putPx(values, QStringLiteral("kv_sqje"), r.owed - netted);
    // Netted in full against the bill: nothing is owed on the return, stored '0' / '0.00'.
    if (r.settledTogether && netted == r.owed) values.insert(QStringLiteral("kv_sqje"), fmt::amount(Money()));
    db.updateRow(QStringLiteral("vm64_rkgl_khzl_th"), open.headerId, values);

    // Returned flags and stock, for all lines at once: the statements do not grow with the lines.
    QVariantList stockInLines, billNumbers;
    for (const Row& l : lines) {
        stockInLines << l.value(QStringLiteral("glid")).toLongLong();
        billNumbers << l.text(QStringLiteral("vm_dh"));
    }
    kv::returns::execForValues(db, QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET kv_sfth = '1' WHERE id IN (%1)"), stockInLines);
    kv::returns::execForValues(db, QStringLiteral("UPDATE vm64_rkgl_danju SET kv_sfth = '1' WHERE vm_dh IN (%1)"), billNumbers);

    // Each line's price with every decimal, and to the fen as its "0.00" text. A price that is no
    // number stops the posting at its line: the lines before it still lower their stock first, so
    // that the first fault in line order speaks.
    QStringList cents, prices;
    std::exception_ptr priceFault;
    for (const Row& l : lines) {
        try {
            const Money price = amountsql::partFigure(l, QStringLiteral("ckjj"), QStringLiteral("进货单价"), action);
            prices << price.text();
            // Rounded once from every decimal of its text ("2.64495" is 2.64).
            cents << fmt::px(price);
        } catch (...) {
            priceFault = std::current_exception();
            break;
        }
    }
    const std::size_t lowered = std::size_t(cents.size());  // the lines that reach the stock

    // A line lowers one stock row of its part (the match key's part columns): the batch at the
    // line's price first, the price in full (a line at 1.2375 finds the row kept at 1.2375 before
    // one at 1.24), then a row at that price to the fen (as older postings kept every price "0.00");
    // else the part's row that holds enough, else its first. Lines of one part go in rounds, one
    // after the other, as each sees what the line before it left; lines of different parts never
    // find the same row, so a round lowers them all by one UPDATE whose new quantity is arithmetic
    // on the stored one.
    const QStringList parts = partColumns(key);
    const QString kcsl = unitsOf(QStringLiteral("kcsl"));
    // A row whose quantity is no number is not lowered (arithmetic on it would leave NULL): it
    // answers nothing and is named below.
    const QString lowerSql = QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = ") + unitsText(QStringLiteral("(") + kcsl + QStringLiteral(" - v.column2)")) +
                             QStringLiteral(" FROM (VALUES %1) AS v WHERE vm64_xsgl_xsd.id = v.column1 AND ") + kcsl +
                             QStringLiteral(" IS NOT NULL RETURNING id, kcsl, ckjj, lsjg");
    QStringList partKeys;
    for (std::size_t i = 0; i < lowered; ++i) {
        QStringList texts;
        for (const QString& c : parts) texts << lines[i].text(c);
        partKeys << texts.join(QChar(0x1f));
    }
    struct Lowered {
        qint64 stockId = 0;  // 0: no stock row of the part
        QString kcsl, ckjj, lsjg;  // the row as the line left it
    };
    std::vector<Lowered> low(lowered);
    std::vector<qint64> quantities;
    for (std::size_t i = 0; i < lowered; ++i) quantities.push_back(kv::returns::returnedQuantity(lines[i]).tenThousandths());
    for (const QList<int>& round : kv::returns::roundsByKey(partKeys)) {
        for (qsizetype first = 0; first < round.size(); first += kLinesPerStatement) {
            const QList<int> chunk = round.mid(first, kLinesPerStatement);
            // One look-up per shape of key (which of the line's part columns are empty: an empty
            // value also finds NULL) over a list of the lines, so that the server plans it once
            // whatever the number of lines. List columns: 1 the line, 2 its quantity in units, 3 its
            // price to the fen ("0.00"), 4 its price in full, then its part columns that are not empty.
            QMap<QString, QList<int>> byShape;
            for (int i : chunk) {
                QString shape;
                for (const QString& c : parts) shape += lines[i].text(c).isEmpty() ? u'0' : u'1';
                byShape[shape] << i;
            }
            QStringList picks;
            Params p;
            for (auto it = byShape.cbegin(); it != byShape.cend(); ++it) {
                const QString& shape = it.key();
                QStringList conditions;
                int column = 5;
                for (qsizetype k = 0; k < parts.size(); ++k)
                    conditions << (shape[k] == u'0' ? QStringLiteral("(%1 = '' OR %1 IS NULL)").arg(parts[k])
                                                    : QStringLiteral("%1 = v.column%2").arg(parts[k]).arg(column++));
                QStringList tuples;
                for (int i : it.value()) {
                    const QString m = QStringLiteral(":p%1_").arg(i);
                    QStringList marks{QStringLiteral("CAST(%1n AS BIGINT)").arg(m), QStringLiteral("CAST(%1q AS BIGINT)").arg(m),
                                      QStringLiteral("CAST(%1c AS TEXT)").arg(m), QStringLiteral("CAST(%1w AS TEXT)").arg(m)};
                    p.insert(m + QStringLiteral("n"), i);
                    p.insert(m + QStringLiteral("q"), quantities[i]);
                    p.insert(m + QStringLiteral("c"), cents.at(i));
                    p.insert(m + QStringLiteral("w"), prices.at(i));
                    for (qsizetype k = 0; k < parts.size(); ++k) {
                        if (shape[k] == u'0') continue;
                        marks << m + parts[k];
                        p.insert(m + parts[k], lines[i].text(parts[k]));
                    }
                    tuples << u'(' + marks.join(u',') + u')';
                }
                // The first row in the order (price matches in full, or to the fen; holds enough;
                // id) is the least of rank * 10^15 + id (SQLite takes no outer column in a
                // subquery's ORDER BY).
                picks << QStringLiteral("SELECT v.column1 AS n, (SELECT min(((CASE WHEN (%2 AND %6) THEN 0 WHEN (%2 AND %3 = v.column3) THEN 1 "
                                        "ELSE 2 END) * 2 + (CASE WHEN %4 >= v.column2 THEN 0 ELSE 1 END)) * 1000000000000000 + id) % "
                                        "1000000000000000 FROM vm64_xsgl_xsd WHERE %1) AS id FROM (VALUES %5) AS v")
                             .arg(conditions.join(QStringLiteral(" AND ")), amountsql::wellFormed(QStringLiteral("ckjj")),
                                  amountsql::rounded(QStringLiteral("ckjj"), 2), kcsl, tuples.join(u','),
                                  amountsql::compareFigures(QStringLiteral("ckjj"), QStringLiteral("="), QStringLiteral("v.column4")));
            }
            QStringList tuples;
            Params q;
            QHash<qint64, int> lineOf;
            for (const Row& pick : db.select(picks.join(QStringLiteral(" UNION ALL ")), p)) {
                const qint64 stockId = pick.value(QStringLiteral("id")).toLongLong();
                if (stockId <= 0) continue;
                const int i = pick.value(QStringLiteral("n")).toInt();
                const QString m = QStringLiteral(":l%1_").arg(i);
                tuples << QStringLiteral("(CAST(%1i AS BIGINT), CAST(%1q AS BIGINT))").arg(m);
                q.insert(m + QStringLiteral("i"), stockId);
                q.insert(m + QStringLiteral("q"), quantities[i]);
                lineOf.insert(stockId, i);
            }
            if (tuples.isEmpty()) continue;
            for (const Row& row : db.select(lowerSql.arg(tuples.join(u',')), q)) {
                Lowered& x = low[lineOf.value(row.id())];
                x.stockId = row.id();
                x.kcsl = row.text(QStringLiteral("kcsl"));
                x.ckjj = row.text(QStringLiteral("ckjj"));
                x.lsjg = row.text(QStringLiteral("lsjg"));
                lineOf.remove(row.id());
            }
            // A row picked but not lowered holds a quantity that is no number: the posting stops,
            // naming it, and nothing stays written.
            if (!lineOf.isEmpty()) {
                QVariantList unlowered;
                for (auto it = lineOf.cbegin(); it != lineOf.cend(); ++it) unlowered << it.key();
                for (const Row& bad : kv::returns::selectForValues(
                         db, QStringLiteral("SELECT ljdh, ljmc, kcsl FROM vm64_xsgl_xsd WHERE id IN (%1) ORDER BY id LIMIT 1"), unlowered))
                    amountsql::partUnits(bad, QStringLiteral("kcsl"), QStringLiteral("数量"), action);
            }
        }
    }

    // In line order: what is said of each line, and the amounts of the rows lowered, which follow
    // their quantities (the stock table keeps them "0.00"; a row lowered twice keeps the last).
    QList<QVariantList> amounts;
    QHash<qint64, qsizetype> amountsOf;
    for (std::size_t i = 0; i < lowered; ++i) {
        const Row& l = lines[i];
        const QString what = QStringLiteral("第%1行【%2】").arg(l.text(QStringLiteral("xh")), l.text(QStringLiteral("ljmc")));
        const Lowered& x = low[i];
        if (!x.stockId) {
            r.stockNotes << what + QStringLiteral("在库存中没有找到，库存没有减少。");
            continue;
        }
        // The stock row's amounts are computed from its figures: one that is no number stops the posting.
        auto stockFigure = [&](const QString& text, const char* caption) {
            return amountsql::figure(text, QStringLiteral("零件编码"), l.text(QStringLiteral("ljdh")), QString::fromUtf8(caption), action);
        };
        const Money left = stockFigure(x.kcsl, "数量");
        const Money price = stockFigure(x.ckjj, "进货单价");
        const Money retail = stockFigure(x.lsjg, "零售价格");
        const QVariantList stockAmounts{x.stockId, fmt::px(left * price), fmt::px(left * retail)};
        if (amountsOf.contains(x.stockId)) {
            amounts[amountsOf.value(x.stockId)] = stockAmounts;
        } else {
            amountsOf.insert(x.stockId, amounts.size());
            amounts.push_back(stockAmounts);
        }
        if (left < Money()) r.stockNotes << what + QStringLiteral("退货后库存数量为%1。").arg(left.text());
    }
    if (priceFault) std::rethrow_exception(priceFault);
    kv::returns::updateFromList(db, QStringLiteral("vm64_xsgl_xsd"),
                                QStringLiteral("jh_zje = v.column2, jh_zje_px = v.column2, lsjg_zje = v.column3, lsjg_zje_px = v.column3"), amounts);

    // Refund record of what the supplier refunds now, whatever the settle choice.
    if (!r.paid.isZero()) {
        Params rec{
            {QStringLiteral("vm_dh_th"), n},
            {QStringLiteral("vm_dh"), r.vm_dh},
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
            {QStringLiteral("vm_rmb"), amountInWords(r.refund.rounded(2))},
            {QStringLiteral("vm_name"), user},
            {QStringLiteral("vm_rq"), h.vm_rq},
            {QStringLiteral("vm_sj"), fmt::shortTime(now.time())},
        };
        putAmount(rec, QStringLiteral("kv_ytje"), r.refund);
        putAmount(rec, QStringLiteral("kv_ssje"), r.paid);
        putAmount(rec, QStringLiteral("kv_sqje"), r.owed);
        db.insertRow(QStringLiteral("vm64_cwgl_yfkjl_th"), rec);
        r.refundRecorded = true;
    }

    // A supplier not yet on file joins the supplier file.
    const QString name = h.wldw.trimmed();
    if (bills.supplierId(name) == 0) {
        db.insertRow(QStringLiteral("kv_khgl_gysda"),
                     {{QStringLiteral("khmc"), name},
                      {QStringLiteral("khmc_ty"), shortCode(name)},
                      {QStringLiteral("wbdm"), wubi.code(name)},
                      {QStringLiteral("khdm"), h.khdh.trimmed()},
                      {QStringLiteral("lxr"), h.lxr.trimmed()},
                      {QStringLiteral("lxr_ty"), shortCode(h.lxr.trimmed())},
                      {QStringLiteral("lxdh"), h.lxdh.trimmed()},
                      {QStringLiteral("tzwl"), QStringLiteral("否")}});
        r.supplierAdded = true;
    }

    tx.commit();
    return r;
}

}  // namespace kv::stockin

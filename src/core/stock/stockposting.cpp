#include "stock/stockposting.h"

#include "db/amountsql.h"
#include "shell/session.h"
#include "stock/quantitysql.h"
#include "text/amountinwords.h"
#include "text/formats.h"
#include "text/searchcodes.h"
#include "text/tax.h"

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

// The "0.00" text of a number of cents held in the SQL expression `c`.
QString centsText(const QString& c) { return amountsql::fixedText(c, 2); }

qint64 centsOf(Money m) { return m.rounded(2).units() / (Money::kScale / 100); }

struct KeySql {
    QString where;
    Params params;
};

// Equality on the key columns; an empty value also matches NULL.
KeySql keyCondition(const StockMatchKey& key, const Row& line, const QString& pricePx) {
    KeySql k;
    QStringList parts;
    for (const QString& c : key.columns()) {
        const QString value = c == QStringLiteral("ckjj") ? pricePx : line.text(c);
        const QString p = QStringLiteral(":k_") + c;
        k.params.insert(p, value);
        parts << (value.isEmpty() ? QStringLiteral("(%1 = %2 OR %1 IS NULL)").arg(c, p) : QStringLiteral("%1 = %2").arg(c, p));
    }
    k.where = parts.join(QStringLiteral(" AND "));
    return k;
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

PostResult StockPosting::post(const QString& number, const BillHeader& header) {
    const QString n = number.trimmed();
    if (header.vm_rq.trimmed().isEmpty()) throw Error(QStringLiteral("入库日期不能为空！"), QStringLiteral("vm_rq"));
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

    // Tax split of the lines.
    if (!header.fplx.isEmpty() && !rate.isZero()) {
        QSqlQuery upd = db.prepare(QStringLiteral(
            "UPDATE vm64_rkgl_rkd_kd SET bhsj = :bhsj, bhsj_px = :bhsj, se = :se, se_px = :se, hsdj = :hsdj, "
            "hsdj_px = :hsdj, bhse = :bhse, bhse_px = :bhse WHERE id = :id"));
        for (const Row& l : lines) {
            const TaxSplit t = splitTax(Money::parseOr(l.text(QStringLiteral("ckjj_px"))), numberOf(l, QStringLiteral("kcsl")), rate);
            upd.bindValue(QStringLiteral(":bhsj"), fmt::tax(t.bhsj));
            upd.bindValue(QStringLiteral(":se"), fmt::tax(t.se));
            upd.bindValue(QStringLiteral(":hsdj"), fmt::tax(t.hsdj));
            upd.bindValue(QStringLiteral(":bhse"), fmt::tax(t.bhse));
            upd.bindValue(QStringLiteral(":id"), l.id());
            Database::run(upd);
            result.bhse_hj += t.bhse.rounded(4);
            result.se_hj += t.se.rounded(4);
        }
    }

    // Stock and catalogue, line by line.
    const QString priceExpr = [&] {
        switch (rule) {
            case CostRule::Mean: {
                const QString c = QStringLiteral("(") + amountsql::cents(QStringLiteral("ckjj")) + QStringLiteral(" + :p_cents)");
                const QString m = QStringLiteral("(CASE WHEN ") + c + QStringLiteral(" >= 0 THEN (") + c +
                                  QStringLiteral(" + 1) / 2 ELSE -((1 - ") + c + QStringLiteral(") / 2) END)");
                return centsText(m);
            }
            case CostRule::PerPrice: return QStringLiteral(":p_text");
            case CostRule::Manual: return QStringLiteral("ckjj");
        }
        return QStringLiteral("ckjj");
    }();
    const QString raiseSql =
        QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = %1, ckjj = %2, vm_dh = :dh1, rkd_qz = :dh2, sfrk = '1', "
                       "vm_name = :u, vm_rq = :rq, vm_sj = :sj "
                       "WHERE id = (SELECT id FROM vm64_xsgl_xsd WHERE %3 ORDER BY id LIMIT 1) RETURNING id, kcsl, ckjj");
    const QString qtyExpr = unitsText(QStringLiteral("(") + unitsOf(QStringLiteral("kcsl")) + QStringLiteral(" + :q_units)"));

    for (const Row& l : lines) {
        const Money q = numberOf(l, QStringLiteral("kcsl"));
        const Money price = numberOf(l, QStringLiteral("ckjj"));
        const Money lsjg = Money::parseOr(l.text(QStringLiteral("lsjg")));
        const Money pfjg = Money::parseOr(l.text(QStringLiteral("pfjg")));
        const Money tbjg = Money::parseOr(l.text(QStringLiteral("tbjg")));
        const KeySql k = keyCondition(key, l, fmt::px(price));

        // Raise the matching stock row: the new quantity is computed from the stored one.
        Params p = k.params;
        p.insert(QStringLiteral(":q_units"), qint64(q.units()));
        if (rule == CostRule::Mean) p.insert(QStringLiteral(":p_cents"), centsOf(price));
        if (rule == CostRule::PerPrice) p.insert(QStringLiteral(":p_text"), fmt::px(price));
        p.insert(QStringLiteral(":dh1"), n);
        p.insert(QStringLiteral(":dh2"), n);
        p.insert(QStringLiteral(":u"), user);
        p.insert(QStringLiteral(":rq"), today);
        p.insert(QStringLiteral(":sj"), time);
        QSqlQuery raise = db.prepare(raiseSql.arg(qtyExpr, priceExpr, k.where), p);
        Database::run(raise);
        qint64 stockId = 0;
        Money stockQty = q;
        Money stockPrice = price;
        if (raise.next()) {
            stockId = raise.value(0).toLongLong();
            stockQty = Money::parseOr(raise.value(1).toString());
            stockPrice = Money::parseOr(raise.value(2).toString());
        }
        raise.finish();

        const Params amounts{
            {QStringLiteral("ckjj"), fmt::px(stockPrice)},
            {QStringLiteral("ckjj_px"), fmt::px(stockPrice)},
            {QStringLiteral("jh_zje"), fmt::px(stockQty * stockPrice)},
            {QStringLiteral("jh_zje_px"), fmt::px(stockQty * stockPrice)},
            {QStringLiteral("lsjg"), fmt::px(lsjg)},
            {QStringLiteral("lsjg_px"), fmt::px(lsjg)},
            {QStringLiteral("lsjg_zje"), fmt::px(stockQty * lsjg)},
            {QStringLiteral("lsjg_zje_px"), fmt::px(stockQty * lsjg)},
            {QStringLiteral("pfjg"), fmt::px(pfjg)},
            {QStringLiteral("pfjg_px"), fmt::px(pfjg)},
            {QStringLiteral("tbjg"), fmt::px(tbjg)},
            {QStringLiteral("tbjg_px"), fmt::px(tbjg)},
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

        if (stockId) {
            db.updateRow(kStock, stockId, amounts);
        } else {
            Params row = part;
            for (auto it = amounts.cbegin(); it != amounts.cend(); ++it) row.insert(it.key(), it.value());
            row.insert(QStringLiteral("kcsl"), l.text(QStringLiteral("kcsl")).trimmed());
            row.insert(QStringLiteral("vm_dh"), n);
            row.insert(QStringLiteral("rkd_qz"), n);
            row.insert(QStringLiteral("sfrk"), QStringLiteral("1"));
            db.insertRow(kStock, row);
            ++result.newStockRows;
        }

        // The catalogue record of the same part follows the stock row.
        Params catalogue = amounts;
        catalogue.insert(QStringLiteral("kcsl"), stockId ? stockQty.text() : l.text(QStringLiteral("kcsl")).trimmed());
        const qint64 recordId =
            db.scalar(QStringLiteral("SELECT id FROM vm64_ljzldy WHERE %1 ORDER BY id LIMIT 1").arg(k.where), k.params).toLongLong();
        if (recordId) {
            db.updateRow(kCatalogue, recordId, catalogue);
        } else {
            for (auto it = part.cbegin(); it != part.cend(); ++it) catalogue.insert(it.key(), it.value());
            db.insertRow(kCatalogue, catalogue);
            ++result.newCatalogueRecords;
        }

        // Exactly this line moved stock: it is marked posted.
        db.exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET kd = '0', sfrk = '1' WHERE id = :id"), {{QStringLiteral(":id"), l.id()}});
        ++result.lines;
    }

    // The header: the window's fields, the amounts of the lines posted, posted.
    Params values = headerValues(s_, header, result.amounts);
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
            {QStringLiteral("vm_fkfs"), header.fkfs},
            {QStringLiteral("vm_fplx"), header.fplx},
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

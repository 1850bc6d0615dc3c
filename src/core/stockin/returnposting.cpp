#include "stockin/returnposting.h"

#include "db/amountsql.h"
#include "db/database.h"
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

namespace kv::stockin {

namespace {

using stock::StockMatchKey;
using stock::unitsOf;
using stock::unitsText;

Money numberOf(const Row& line, const QString& column, const QString& what) {
    const auto m = Money::parse(line.text(column));
    if (!m)
        throw Error(QStringLiteral("第%1行【%2】的%3不是数字，不能结款！")
                        .arg(line.text(QStringLiteral("xh")), line.text(QStringLiteral("ljmc")), what));
    return *m;
}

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
    for (const Row& l : lines) {
        numberOf(l, QStringLiteral("sl"), QStringLiteral("数量"));
        r.refund += amountsql::partFigure(l, QStringLiteral("thdj_hj"), QStringLiteral("退货金额"), action);
    }
    r.paid = h.paid;
    r.owed = r.refund - r.paid;
    limits::requireStored(returns::figuresOf(r.refund, r.paid, r.owed));

    // Tax split of the lines, at the rate of the return's invoice type as it stands now.
    const Money rate = bills.invoiceRate(h.fplx);
    if (!h.fplx.isEmpty() && !rate.isZero()) {
        QSqlQuery upd = db.prepare(QStringLiteral(
            "UPDATE vm64_rkgl_rkd_kd_th SET bhsj = :bhsj, bhsj_px = :bhsj, se = :se, se_px = :se, hsdj = :hsdj, "
            "hsdj_px = :hsdj, bhse = :bhse, bhse_px = :bhse WHERE id = :id"));
        for (const Row& l : lines) {
            const TaxSplit t = splitTax(amountsql::partFigure(l, QStringLiteral("thdj_px"), QStringLiteral("退货单价"), action),
                                        numberOf(l, QStringLiteral("sl"), QStringLiteral("数量")), rate);
            upd.bindValue(QStringLiteral(":bhsj"), fmt::tax(t.bhsj));
            upd.bindValue(QStringLiteral(":se"), fmt::tax(t.se));
            upd.bindValue(QStringLiteral(":hsdj"), fmt::tax(t.hsdj));
            upd.bindValue(QStringLiteral(":bhse"), fmt::tax(t.bhse));
            upd.bindValue(QStringLiteral(":id"), l.id());
            Database::run(upd);
            r.bhse_hj += t.bhse.rounded(4);
            r.se_hj += t.se.rounded(4);
        }
    }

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
        {QStringLiteral("vm_fkfs"), h.fkfs},
        {QStringLiteral("vm_fplx"), h.fplx},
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

    // Returned flags and stock.
    const QStringList parts = partColumns(key);
    const QString kcsl = unitsOf(QStringLiteral("kcsl"));
    const QString priceCents =
        QStringLiteral("(") + amountsql::wellFormed(QStringLiteral("ckjj")) + QStringLiteral(" AND ") + amountsql::cents(QStringLiteral("ckjj")) + QStringLiteral(" = :cents)");
    for (const Row& l : lines) {
        db.exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET kv_sfth = '1' WHERE id = :id"),
                {{QStringLiteral(":id"), l.value(QStringLiteral("glid")).toLongLong()}});
        db.exec(QStringLiteral("UPDATE vm64_rkgl_danju SET kv_sfth = '1' WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), l.text(QStringLiteral("vm_dh"))}});

        const Money q = numberOf(l, QStringLiteral("sl"), QStringLiteral("数量"));
        Params p{{QStringLiteral(":q"), qint64(q.units())}, {QStringLiteral(":cents"), qint64(amountsql::partFigure(l, QStringLiteral("ckjj"), QStringLiteral("进货单价"), action).rounded(2).units() / (Money::kScale / 100))}};
        QStringList conditions;
        for (const QString& c : parts) {
            const QString value = l.text(c);
            const QString mark = QStringLiteral(":k_") + c;
            p.insert(mark, value);
            conditions << (value.isEmpty() ? QStringLiteral("(%1 = %2 OR %1 IS NULL)").arg(c, mark) : QStringLiteral("%1 = %2").arg(c, mark));
        }
        const QString partKey = conditions.join(QStringLiteral(" AND "));
        // The batch at the line's price first; else the part's row that holds enough, else its first.
        const QString pick = QStringLiteral("SELECT id FROM vm64_xsgl_xsd WHERE ") + partKey + QStringLiteral(" ORDER BY CASE WHEN ") + priceCents +
                             QStringLiteral(" THEN 0 ELSE 1 END, CASE WHEN ") + kcsl + QStringLiteral(" >= :q THEN 0 ELSE 1 END, id LIMIT 1");
        QSqlQuery lower = db.prepare(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = ") + unitsText(QStringLiteral("(") + kcsl + QStringLiteral(" - :q)")) +
                                         QStringLiteral(" WHERE id = (") + pick + QStringLiteral(") RETURNING id, kcsl, ckjj, lsjg"),
                                     p);
        Database::run(lower);
        const QString what = QStringLiteral("第%1行【%2】").arg(l.text(QStringLiteral("xh")), l.text(QStringLiteral("ljmc")));
        if (!lower.next()) {
            lower.finish();
            r.stockNotes << what + QStringLiteral("在库存中没有找到，库存没有减少。");
            continue;
        }
        const qint64 stockId = lower.value(0).toLongLong();
        const QString stockText[] = {lower.value(1).toString(), lower.value(2).toString(), lower.value(3).toString()};
        lower.finish();
        // The stock row's amounts are computed from its figures: one that is no number stops the posting.
        auto stockFigure = [&](const QString& text, const char* caption) {
            return amountsql::figure(text, QStringLiteral("零件编码"), l.text(QStringLiteral("ljdh")), QString::fromUtf8(caption), action);
        };
        const Money left = stockFigure(stockText[0], "数量");
        const Money price = stockFigure(stockText[1], "进货单价");
        const Money retail = stockFigure(stockText[2], "零售价格");
        // The row's amounts follow its quantity (the stock table keeps them "0.00").
        db.updateRow(QStringLiteral("vm64_xsgl_xsd"), stockId,
                     {{QStringLiteral("jh_zje"), fmt::px(left * price)},
                      {QStringLiteral("jh_zje_px"), fmt::px(left * price)},
                      {QStringLiteral("lsjg_zje"), fmt::px(left * retail)},
                      {QStringLiteral("lsjg_zje_px"), fmt::px(left * retail)}});
        if (left < Money()) r.stockNotes << what + QStringLiteral("退货后库存数量为%1。").arg(left.text());
    }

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
            {QStringLiteral("vm_fkfs"), h.fkfs},
            {QStringLiteral("vm_fplx"), h.fplx},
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

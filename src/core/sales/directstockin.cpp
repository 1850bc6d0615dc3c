#include "sales/directstockin.h"

#include "db/amountsql.h"
#include "db/error.h"
#include "shell/actionlog.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "stock/quantitysql.h"
#include "stockin/stockinbill.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/searchcodes.h"

namespace kv::sales {

namespace {

// A price of the dialog: empty is 0, anything else must be a number. Taken as it is: a typed
// price has at most two decimals, and one handed over from the stock row that nobody typed over
// ("12.345" of an imported price) stays the stock row's own.
Money typedPrice(const QString& text, const QString& caption, const QString& field) {
    if (text.trimmed().isEmpty()) return {};
    const auto m = Money::parse(text.trimmed());
    if (!m) throw Error(QStringLiteral("%1必须是数字！").arg(caption), field);
    limits::check(*m, limits::kPriceDigits, caption, field);
    return *m;
}

}  // namespace

QString priceByFactor(const QString& ckjj, const QString& factor) {
    const auto f = Money::parse(factor.trimmed());
    const auto c = Money::parse(ckjj.trimmed());
    if (factor.trimmed().isEmpty() || !f || !c) return {};
    return fmt::px(*c * *f);
}

QString DirectStockInRules::nextNumber() const { return nextDocNumber(s_, DocKind::RK); }

std::optional<QString> DirectStockInRules::post(const DirectStockIn& in) {
    if (in.ckjj.trimmed().isEmpty()) throw Error(QStringLiteral("进货单价不能为空！"), QStringLiteral("ckjj"));
    Money qty = Money::fromInt(1);
    if (!in.sl.trimmed().isEmpty()) {
        const auto q = Money::parse(in.sl.trimmed());
        if (!q) throw Error(QStringLiteral("数量必须是数字！"), QStringLiteral("sl"));
        limits::check(*q, limits::kQuantityDigits, QStringLiteral("数量"), QStringLiteral("sl"));
        qty = *q;
    }
    const Money c = typedPrice(in.ckjj, QStringLiteral("进货单价"), QStringLiteral("ckjj"));
    const Money lsjg = typedPrice(in.lsjg, QStringLiteral("零售价格"), QStringLiteral("lsjg"));
    const Money pfjg = typedPrice(in.pfjg, QStringLiteral("批发价格"), QStringLiteral("pfjg"));
    const Money tbjg = typedPrice(in.tbjg, QStringLiteral("调拨价格"), QStringLiteral("tbjg"));
    const QString supplier = in.wldw.trimmed();
    // The bill it makes stores the line's amount as its 配件金额, 应付金额 and 尚欠金额.
    limits::requireStored(stockin::figuresOf(stockin::computeAmounts((c * qty).rounded(2), Money(), Money(), Money(), Money())));

    Database& db = s_.conn();
    Transaction tx(db);  // the outermost transaction holds the write lock: the number stays ours
    const auto stock = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), in.stockId}});
    if (!stock) return std::nullopt;
    // The stock row's quantity is raised by arithmetic: one that is no number, or beyond what the
    // arithmetic holds, stops the entry before anything is written, never becomes NULL (nor its
    // value one of 0 pieces) nor stays as it was.
    const QString action = QStringLiteral("入库");
    amountsql::partUnits(*stock, QStringLiteral("kcsl"), QStringLiteral("数量"), action);
    const QString n = nextDocNumber(s_, DocKind::RK);
    const QDateTime now = s_.clock().now();
    const QString zero = QStringLiteral("0");

    Params line{
        {QStringLiteral("vm_dh"), n},
        {QStringLiteral("xh"), QStringLiteral("1")},
        {QStringLiteral("glid"), QString::number(in.stockId)},
        {QStringLiteral("kcsl"), qty.text()},
        {QStringLiteral("sl_th"), zero},
        {QStringLiteral("sl_kts"), qty.text()},
        {QStringLiteral("ckjj"), c.text()},
        {QStringLiteral("ckjj_px"), fmt::px(c)},
        {QStringLiteral("jh_zje"), fmt::amount(c * qty)},
        {QStringLiteral("jh_zje_px"), fmt::px(c * qty)},
        {QStringLiteral("lsjg"), lsjg.text()},
        {QStringLiteral("lsjg_px"), fmt::px(lsjg)},
        {QStringLiteral("lsjg_zje"), fmt::amount(lsjg * qty)},
        {QStringLiteral("lsjg_zje_px"), fmt::px(lsjg * qty)},
        {QStringLiteral("pfjg"), pfjg.text()},
        {QStringLiteral("pfjg_px"), fmt::px(pfjg)},
        {QStringLiteral("tbjg"), tbjg.text()},
        {QStringLiteral("tbjg_px"), fmt::px(tbjg)},
        {QStringLiteral("kcsx"), QStringLiteral("100")},
        {QStringLiteral("kcxx"), QStringLiteral("1")},
        {QStringLiteral("kd"), zero},
        {QStringLiteral("bs"), zero},
        {QStringLiteral("sfrk"), QStringLiteral("1")},
        {QStringLiteral("vm_name"), s_.login().currentUser},
        {QStringLiteral("vm_rq"), fmt::date(now.date())},
        {QStringLiteral("vm_sj"), fmt::shortTime(now.time())},
    };
    for (const char* col : {"ljdh", "ljmc", "ljdh_ty", "ljmc_ty", "wbdm", "kcfl", "cx", "dw", "cd", "pmzjf", "kw", "bz"})
        line.insert(QString::fromLatin1(col), stock->text(QString::fromLatin1(col)));
    for (const char* col : {"bhsj", "bhsj_px", "bhse", "bhse_px", "se", "se_px", "hsdj", "hsdj_px"}) line.insert(QString::fromLatin1(col), zero);
    db.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"), line);

    // The whole amount stays owed to the supplier: the bill is on account (挂帐), as a stock-in
    // bill posted so, and stands in that block of the reports grouped by payment method.
    const QString a = fmt::px(qty * c);
    Params head{
        {QStringLiteral("vm_dh"), n},
        {QStringLiteral("kd"), QStringLiteral("2")},
        {QStringLiteral("vm_fkfs"), QStringLiteral("挂帐")},
        {QStringLiteral("wldw"), supplier},
        {QStringLiteral("wldw_ty"), shortCode(supplier)},
        {QStringLiteral("vm_rq"), fmt::date(now.date())},
    };
    for (const char* col : {"vm_pjzje", "vm_yfje", "vm_sqje", "kv_ysje_true"}) {
        head.insert(QString::fromLatin1(col), a);
        head.insert(QString::fromLatin1(col) + QStringLiteral("_px"), a);
    }
    for (const char* col : {"vm_yf", "vm_yhje", "vm_sfje", "vm_se", "kv_thje"}) {
        head.insert(QString::fromLatin1(col), zero);
        head.insert(QString::fromLatin1(col) + QStringLiteral("_px"), QStringLiteral("0.00"));
    }
    db.insertRow(QStringLiteral("vm64_rkgl_danju"), head);

    // The stock row: quantity raised in the database, the four prices (with their twins) as typed,
    // and its value (jh_zje) following the new quantity at the new purchase price.
    QSqlQuery up = db.prepare(
        QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = ") +
            stock::unitsText(QStringLiteral("(") + stock::unitsOf(QStringLiteral("kcsl")) + QStringLiteral(" + :q)")) +
            QStringLiteral(", ckjj = :c, ckjj_px = :cp, lsjg = :l, lsjg_px = :lp, pfjg = :p, pfjg_px = :pp, "
                           "tbjg = :t, tbjg_px = :tp WHERE id = :id RETURNING kcsl"),
        {{QStringLiteral(":q"), qint64(qty.tenThousandths())},
         {QStringLiteral(":c"), c.text()},
         {QStringLiteral(":cp"), fmt::px(c)},
         {QStringLiteral(":l"), lsjg.text()},
         {QStringLiteral(":lp"), fmt::px(lsjg)},
         {QStringLiteral(":p"), pfjg.text()},
         {QStringLiteral(":pp"), fmt::px(pfjg)},
         {QStringLiteral(":t"), tbjg.text()},
         {QStringLiteral(":tp"), fmt::px(tbjg)},
         {QStringLiteral(":id"), in.stockId}});
    Database::run(up);
    const Money stockQty = Database::next(up) ? amountsql::figure(up.value(0).toString(), QStringLiteral("零件编码"), stock->text(QStringLiteral("ljdh")),
                                                         QStringLiteral("数量"), action)
                                     : Money();
    up.finish();
    const QString value = fmt::px(stockQty * c);
    db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET jh_zje = :v, jh_zje_px = :v WHERE id = :id"),
            {{QStringLiteral(":v"), value}, {QStringLiteral(":id"), in.stockId}});
    writeLog(s_, stockin::logText(n, QStringLiteral("直销入库")));
    tx.commit();
    return n;
}

// --- reference prices ---

std::unique_ptr<ListQuery> referencePriceQuery(Database& connAll) {
    using A = ListColumn::Align;
    auto money = [](const char* field, const char* title) {
        ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), 75, A::Right, true};
        c.money = true;
        return c;
    };
    return std::make_unique<ListQuery>(connAll, QStringLiteral("FROM kv_jbxx_ljckje_all"),
                                       QList<ListColumn>{
                                           {QStringLiteral("zt_name"), QStringLiteral("帐套名称"), 100},
                                           {QStringLiteral("khmc"), QStringLiteral("客户名称"), 140},
                                           {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 100},
                                           {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 130},
                                           money("cbdj", "成本单价"),
                                           money("xsdj", "销售单价"),
                                           {QStringLiteral("sl"), QStringLiteral("数量"), 55, A::Right, true},
                                           {QStringLiteral("cx"), QStringLiteral("车型"), 80},
                                           {QStringLiteral("cd"), QStringLiteral("产地"), 60},
                                       },
                                       QStringLiteral("id"));
}

Filter referencePriceFilter(const ReferencePriceSearch& s) {
    Filter f;
    f.field(s.exact, QStringLiteral("khmc"), s.khmc.trimmed());
    f.field(s.exact, QStringLiteral("ljdh"), s.ljdh.trimmed());
    const QString n = s.ljmc.trimmed();
    if (n.isEmpty()) return f;
    if (s.exact)
        f.raw(QStringLiteral("(ljmc = :r_n OR ljmc_ty = :r_n COLLATE NOCASE OR wbdm = :r_n COLLATE NOCASE)"), {{QStringLiteral(":r_n"), n}});
    else
        f.raw(QStringLiteral("(ljmc LIKE :r_n ESCAPE '\\' OR ljmc_ty LIKE :r_n ESCAPE '\\' OR wbdm LIKE :r_n ESCAPE '\\')"),
              {{QStringLiteral(":r_n"), likeContains(n)}});
    return f;
}

}  // namespace kv::sales

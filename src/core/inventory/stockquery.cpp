#include "inventory/stockquery.h"

#include "db/amountsql.h"
#include "db/collation.h"
#include "db/rowcheck.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"
#include "text/searchcodes.h"

#include <tuple>

namespace kv::inventory {

namespace {

using A = ListColumn::Align;

// The footer cells that hold the figures of the stock query's totals (the row count, the quantity
// and the three values, each beside its caption) are painted blue; the stock edit has no footer.
ListColumn figuresBlue(ListColumn c) {
    static const QStringList figures{QStringLiteral("cd"), QStringLiteral("kcsl"), QStringLiteral("lsjg"), QStringLiteral("tbjg"),
                                     QStringLiteral("kw")};
    if (figures.contains(c.field)) c.footerColor = QStringLiteral("blue");
    return c;
}

ListColumn col(const char* field, const char* title, int width, const QString& footer = {}) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width};
    c.footer = footer;
    return figuresBlue(c);
}

ListColumn num(const char* field, const char* title, int width, const QString& footer = {}, bool money = false) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, A::Right, true};
    c.footer = footer;
    c.money = money;
    c.thousands = money;  // the prices ",0.00"
    return figuresBlue(c);
}

QStringList names(Database& db, const char* table, const char* column) {
    QStringList out;
    QSqlQuery q = db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(QString::fromLatin1(column), QString::fromLatin1(table)));
    Database::run(q);
    while (Database::next(q)) out << q.value(0).toString();
    return out;
}

}  // namespace

StockSearch StockSearch::nothing() {
    StockSearch s;
    s.nothing_ = true;
    return s;
}

Filter stockFilter(const StockSearch& s) {
    Filter f;
    if (s.isNothing()) {
        f.nothing();
        return f;
    }
    const QString ljdh = s.ljdh.trimmed(), ljmc = s.ljmc.trimmed();
    if (s.exact) {
        if (!ljdh.isEmpty()) f.name(true, ljdh, QStringLiteral("ljdh"), QStringLiteral("ljdh_ty"));
        if (!ljmc.isEmpty()) f.name(true, ljmc, QStringLiteral("ljmc"), QStringLiteral("ljmc_ty"), QStringLiteral("wbdm"));
    } else {
        if (!ljdh.isEmpty())
            f.raw(QStringLiteral("ljdh LIKE :sq_dh ESCAPE '\\' OR ljdh_ty LIKE :sq_dhty ESCAPE '\\'"),
                  {{QStringLiteral("sq_dh"), likePrefix(ljdh)}, {QStringLiteral("sq_dhty"), likePrefix(QStringLiteral("@@") + ljdh)}});
        if (!ljmc.isEmpty())
            f.raw(QStringLiteral("ljmc LIKE :sq_mc ESCAPE '\\' OR ljmc_ty LIKE :sq_mcty ESCAPE '\\' OR wbdm LIKE :sq_wb ESCAPE '\\'"),
                  {{QStringLiteral("sq_mc"), likePrefix(ljmc)},
                   {QStringLiteral("sq_mcty"), likePrefix(QStringLiteral("@@") + ljmc)},
                   {QStringLiteral("sq_wb"), likeContains(QStringLiteral("@@") + ljmc)}});
    }
    f.field(s.exact, QStringLiteral("kcfl"), s.kcfl.trimmed());
    f.field(s.exact, QStringLiteral("cx"), s.cx.trimmed());
    f.field(s.exact, QStringLiteral("cd"), s.cd.trimmed());
    f.field(s.exact, QStringLiteral("kw"), s.kw.trimmed());
    f.field(s.exact, QStringLiteral("pmzjf"), s.pmzjf.trimmed());
    const QString day = QStringLiteral("vm_rq");
    if (s.from.isValid() && s.to.isValid()) {
        f.dateFrom(day, s.from);
        f.dateTo(day, s.to);
    } else if (s.from.isValid()) {
        f.equals(day, fmt::date(s.from));
    } else if (s.to.isValid()) {
        f.equals(day, fmt::date(s.to));
    }
    if (const auto more = Money::parse(s.more))
        f.raw(amountsql::compareFigures(QStringLiteral("kcsl"), QStringLiteral(">"), amountsql::figureParam(QStringLiteral(":sq_more"))),
              {{QStringLiteral("sq_more"), more->text()}});
    if (const auto less = Money::parse(s.less))
        f.raw(amountsql::compareFigures(QStringLiteral("kcsl"), QStringLiteral("<"), amountsql::figureParam(QStringLiteral(":sq_less"))),
              {{QStringLiteral("sq_less"), less->text()}});
    return f;
}

EditGroup editGroupOf(const QString& mode) {
    const QString m = mode.trimmed();
    if (m == QStringLiteral("cd")) return EditGroup::Origin;
    if (m == QStringLiteral("cx")) return EditGroup::Model;
    if (m == QStringLiteral("jg")) return EditGroup::Price;
    if (m == QStringLiteral("kw")) return EditGroup::Location;
    if (m == QStringLiteral("qb")) return EditGroup::All;
    return EditGroup::None;
}

QString modeOf(EditGroup g) {
    switch (g) {
        case EditGroup::Origin: return QStringLiteral("cd");
        case EditGroup::Model: return QStringLiteral("cx");
        case EditGroup::Price: return QStringLiteral("jg");
        case EditGroup::Location: return QStringLiteral("kw");
        case EditGroup::All: return QStringLiteral("qb");
        case EditGroup::None: break;
    }
    return {};
}

QStringList editableFields(EditGroup g) {
    switch (g) {
        case EditGroup::Origin: return {QStringLiteral("cd")};
        case EditGroup::Model: return {QStringLiteral("cx")};
        case EditGroup::Price: return {QStringLiteral("ckjj"), QStringLiteral("lsjg"), QStringLiteral("pfjg"), QStringLiteral("tbjg")};
        case EditGroup::Location: return {QStringLiteral("kw")};
        case EditGroup::All:
            return {QStringLiteral("ljdh"), QStringLiteral("ljmc"), QStringLiteral("ljjm"), QStringLiteral("wbdm"),
                    QStringLiteral("kcfl"), QStringLiteral("cx"),   QStringLiteral("dw"),   QStringLiteral("cd"),
                    QStringLiteral("pmzjf"), QStringLiteral("kcsl"), QStringLiteral("ckjj"), QStringLiteral("lsjg"),
                    QStringLiteral("pfjg"), QStringLiteral("tbjg"), QStringLiteral("kw"),   QStringLiteral("kcsx"),
                    QStringLiteral("kcxx"), QStringLiteral("bz")};
        case EditGroup::None: break;
    }
    return {};
}

QList<std::pair<int, QString>> StockQueryRules::totalsFooters(const StockTotals& t) {
    return {{3, QString::number(t.rows)},
            {5, t.quantity.text()},
            {7, fmt::yuan(t.purchase.rounded(2))},
            {9, fmt::yuan(t.sales.rounded(2))},
            {11, fmt::yuan(t.margin().rounded(2))}};
}

std::unique_ptr<ListQuery> StockQueryRules::stockQuery(const StockTotals* totals) const {
    auto footer = [totals](const QString& text) { return totals ? text : QString(); };
    QList<ListColumn> c{
        col("ljdh", "零件编码", 110, footer(QStringLiteral("合计"))),
        col("ljmc", "零件名称", 150),
        col("cx", "车型", 80, footer(QStringLiteral("品种总数："))),
        col("cd", "产地", 70),
        col("dw", "单位", 60, footer(QStringLiteral("总数量："))),
        num("kcsl", "数量", 70),
        num("ckjj", "进货单价", 90, footer(QStringLiteral("进货总金额：")), true),
        num("lsjg", "零售价格", 100, {}, true),
        num("pfjg", "批发价格", 90, footer(QStringLiteral("销售总金额：")), true),
        num("tbjg", "调拨价格", 100, {}, true),
        col("kcfl", "货物分类", 80, footer(QStringLiteral("利润："))),
        col("kw", "货位", 100),
        num("kcsx", "库存上限", 65),
        num("kcxx", "库存下限", 65),
        col("pmzjf", "品牌商标", 80),
        col("vm_rq", "入库日期", 85),
        col("bz", "备注", 120),
    };
    // The figures only of totals that could be formed; otherwise the captions alone.
    if (totals && totals->known)
        for (const auto& [column, text] : totalsFooters(*totals)) c[column].footer = text;
    auto q = std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_xsd"), c, QStringLiteral("id DESC"));
    q->setFilter(stockFilter(StockSearch::nothing()));
    return q;
}

StockTotals StockQueryRules::totals(const Filter& f, std::optional<qint64> rows) const {
    // Exact: every decimal of each row's quantity and prices takes part and each product is summed
    // whole, so that the totals are rounded once, where they are shown. A text that is no number
    // stops the totals with the part and the column named.
    StockTotals t;
    if (rows && *rows == 0) return t;
    Database& db = s_.conn();
    const QString count = rows ? QString() : QStringLiteral("count(*) AS n, ");
    const auto statement = [&](amountsql::Reading reading) {
        if (db.onServer()) {
            // Each row's three texts read once: a text read costs the server far more than the
            // arithmetic, and merged into the statement the quantity would be read for each of its
            // three sums. The column that is never computed keeps the subquery apart (the server
            // merges none whose columns call a volatile function), and unlike OFFSET 0 it lets
            // each helper process add up its own share of the rows, so that the leading one need
            // not take every row's figures from them and add them alone.
            return QStringLiteral("SELECT %1CAST(sum(q) AS TEXT) AS q, CAST(sum(c * q) AS TEXT) AS p, CAST(sum(l * q) AS TEXT) AS s FROM "
                                  "(SELECT %3 AS q, %4 AS c, %5 AS l, CASE WHEN false THEN clock_timestamp() END AS apart "
                                  "FROM vm64_xsgl_xsd %2) AS u")
                .arg(count, f.where(), amountsql::serverFigure(db, QStringLiteral("kcsl"), reading),
                     amountsql::serverFigure(db, QStringLiteral("ckjj"), reading), amountsql::serverFigure(db, QStringLiteral("lsjg"), reading));
        }
        return QStringLiteral("SELECT %1%2 AS q, %3 AS p, %4 AS s FROM vm64_xsgl_xsd %5")
            .arg(count, amountsql::exactSum(db, QStringLiteral("kcsl")),
                 amountsql::exactSumOfProducts(db, QStringLiteral("ckjj"), QStringLiteral("kcsl")),
                 amountsql::exactSumOfProducts(db, QStringLiteral("lsjg"), QStringLiteral("kcsl")), f.where());
    };
    std::optional<Row> r;
    try {
        const std::vector<Row> found = amountsql::selectSums(db, statement, f.params());
        if (!found.empty()) r = found.front();
    } catch (const DbError& e) {
        if (!amountsql::isNotANumber(e)) throw;
        // Name the first row whose quantity or price is no number.
        const QString rest = (f.isEmpty() ? QStringLiteral("WHERE ") : f.where() + QStringLiteral(" AND ")) + QStringLiteral("NOT (") +
                             amountsql::isFigure(QStringLiteral("kcsl")) + QStringLiteral(" AND ") + amountsql::isFigure(QStringLiteral("ckjj")) +
                             QStringLiteral(" AND ") + amountsql::isFigure(QStringLiteral("lsjg")) + QStringLiteral(")");
        if (const auto bad = db.selectOne(QStringLiteral("SELECT ljdh, ljmc, kcsl, ckjj, lsjg FROM vm64_xsgl_xsd ") + rest + QStringLiteral(" LIMIT 1"),
                                          f.params())) {
            const QString action = QStringLiteral("合计");
            amountsql::partFigure(*bad, QStringLiteral("kcsl"), QStringLiteral("数量"), action);
            amountsql::partFigure(*bad, QStringLiteral("ckjj"), QStringLiteral("进货单价"), action);
            amountsql::partFigure(*bad, QStringLiteral("lsjg"), QStringLiteral("零售价格"), action);
        }
        throw;
    }
    if (!r) return t;
    t.rows = rows ? *rows : r->value(QStringLiteral("n")).toLongLong();
    t.quantity = amountsql::summed(r->value(QStringLiteral("q")));
    t.purchase = amountsql::summed(r->value(QStringLiteral("p")));
    t.sales = amountsql::summed(r->value(QStringLiteral("s")));
    // Totals beyond the range are refused here, as a sum beyond it is, not first where they are shown.
    (void)t.margin().rounded(2);
    return t;
}

QStringList StockQueryRules::goodsClasses() const { return names(s_.conn(), "vm64_zd_hwfl", "flmmc"); }
QStringList StockQueryRules::vehicleModels() const { return names(s_.conn(), "vm64_zd_cllx", "cllx"); }
QStringList StockQueryRules::origins() const { return names(s_.conn(), "vm64_zd_spcd", "spcd"); }
QStringList StockQueryRules::locations() const { return names(s_.conn(), "vm64_zd_cksz", "ckmc"); }
QStringList StockQueryRules::units() const { return names(s_.conn(), "vm64_zd_jldw", "jldw"); }

void StockQueryRules::log(const QString& action) const {
    writeLog(s_, QStringLiteral("库存查询(") + action + QStringLiteral(")"));
}

void StockQueryRules::deleteRow(qint64 id) {
    Database& db = s_.conn();
    Transaction tx(db);
    if (db.exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), id}}) != 1)
        throw Error(QStringLiteral("该库存记录已不存在！"));
    log(QStringLiteral("删除"));
    tx.commit();
}

Status StockQueryRules::checkFactors(const PriceFactors& f) {
    const struct {
        const QString* text;
        const char* field;
        const char* caption;
    } factors[] = {{&f.ckjj, "ckjj", "进货单价"}, {&f.lsjg, "lsjg", "零售价格"}, {&f.pfjg, "pfjg", "批发价格"}, {&f.tbjg, "tbjg", "调拨价格"}};
    for (const auto& x : factors)
        if (x.text->trimmed().isEmpty())
            return Status::fail(QString::fromUtf8(x.caption) + QStringLiteral("系数不能为空！"), QString::fromLatin1(x.field));
    for (const auto& x : factors) {
        const auto m = Money::parse(*x.text);
        if (!m || m->isNegative())
            return Status::fail(QString::fromUtf8(x.caption) + QStringLiteral("系数必须是数字！"), QString::fromLatin1(x.field));
    }
    return Status::ok();
}

int StockQueryRules::reprice(const Filter& selection, const PriceFactors& f) {
    const Status check = checkFactors(f);
    if (!check) throw check.error();
    // Each figure is rounded once, from the exact product of every decimal of the stored cost, the
    // quantity and the factor (a factor of the settings may have more than four): a price
    // base × f, an amount base × kcsl × f.
    const QString base = QStringLiteral("ckjj");
    const QString qty = QStringLiteral("kcsl");
    const QString f1 = amountsql::figureParam(QStringLiteral(":rp_f1"));
    const QString f2 = amountsql::figureParam(QStringLiteral(":rp_f2"));
    const QString p1 = amountsql::product(base, f1, 2);
    const QString p2 = amountsql::product(base, f2, 2);
    const QString p3 = amountsql::product(base, amountsql::figureParam(QStringLiteral(":rp_f3")), 2);
    const QString p4 = amountsql::product(base, amountsql::figureParam(QStringLiteral(":rp_f4")), 2);
    QStringList sets;
    auto set = [&sets](const char* column, const QString& expr) {
        sets << QString::fromLatin1(column) + QStringLiteral(" = ") + expr;
        sets << QString::fromLatin1(column) + QStringLiteral("_px = ") + expr;
    };
    // A purchase price of more than two decimals (bought at 1.2375) stays whole in the new one, as
    // the stock keeps it: 1.2375 × 1 is 1.2375, × 1.1 is 1.36125; a two-decimal one is re-based to
    // the fen, and so is a product that has no more decimals.
    const QString whole = amountsql::times(base, f1);
    sets << QStringLiteral("ckjj = CASE WHEN %1 OR %2 THEN %3 ELSE %4 END")
                .arg(amountsql::fitsDecimals(base, 2), amountsql::fitsDecimals(whole, 2), p1, whole);
    sets << QStringLiteral("ckjj_px = ") + p1;
    set("jh_zje", amountsql::product(base, qty, f1, 2));
    set("lsjg", p2);
    set("lsjg_zje", amountsql::product(base, f2, qty, 2));
    set("pfjg", p3);
    set("tbjg", p4);
    Params p = selection.params();
    p.insert(QStringLiteral(":rp_f1"), Money::parse(f.ckjj)->text());
    p.insert(QStringLiteral(":rp_f2"), Money::parse(f.lsjg)->text());
    p.insert(QStringLiteral(":rp_f3"), Money::parse(f.pfjg)->text());
    p.insert(QStringLiteral(":rp_f4"), Money::parse(f.tbjg)->text());
    Database& db = s_.conn();
    Transaction tx(db);
    // A listed row whose price or quantity is no number ("面议") stops the whole re-pricing before
    // anything is written, naming the part and the column: its prices never become empty or 0.
    const QString bad = (selection.isEmpty() ? QStringLiteral("WHERE ") : selection.where() + QStringLiteral(" AND ")) +
                        QStringLiteral("NOT (") + amountsql::wellFormed(QStringLiteral("ckjj")) + QStringLiteral(" AND ") +
                        amountsql::wellFormed(QStringLiteral("kcsl")) + QStringLiteral(")");
    if (const auto r = db.selectOne(QStringLiteral("SELECT ljdh, ljmc, ckjj, kcsl FROM vm64_xsgl_xsd ") + bad + QStringLiteral(" LIMIT 1"),
                                    selection.params())) {
        const QString action = QStringLiteral("调价");
        amountsql::partUnits(*r, QStringLiteral("ckjj"), QStringLiteral("进货单价"), action);
        amountsql::partUnits(*r, QStringLiteral("kcsl"), QStringLiteral("数量"), action);
    }
    const int n = db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET ") + sets.join(QStringLiteral(", ")) + u' ' + selection.where(), p);
    tx.commit();
    return n;
}

std::vector<StockListRow> StockQueryRules::listRows(const Filter& selection, const QString& sortField, bool descending,
                                                   StockTotals* totals) const {
    static const QStringList numeric{QStringLiteral("kcsl"), QStringLiteral("ckjj"), QStringLiteral("lsjg"), QStringLiteral("id")};
    static const QStringList allowed{QStringLiteral("ljdh"), QStringLiteral("ljmc"), QStringLiteral("cx"),   QStringLiteral("cd"),
                                     QStringLiteral("kcsl"), QStringLiteral("dw"),   QStringLiteral("ckjj"), QStringLiteral("lsjg"),
                                     QStringLiteral("kw"),   QStringLiteral("id")};
    const QString field = allowed.contains(sortField) ? sortField : QStringLiteral("ljmc");
    const QString key = numeric.contains(field) ? QStringLiteral("CAST(%1 AS REAL)").arg(field) : collatedByName(field);
    const QString dir = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    QSqlQuery q = s_.conn().prepare(
        QStringLiteral("SELECT ljdh, ljmc, cx, cd, kcsl, dw, ckjj_px, ckjj, lsjg_px, lsjg, kw FROM vm64_xsgl_xsd ") + selection.where() +
            QStringLiteral(" ORDER BY ") + key + dir + s_.conn().nullsAsSmallest(descending) + QStringLiteral(", id") + dir,
        selection.params());
    Database::run(q);
    std::vector<StockListRow> rows;
    auto t = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    if (totals) *totals = StockTotals();
    while (Database::next(q)) {
        if (totals) {
            const auto figure = [&](int i, const char* caption) {
                return amountsql::partFigure(t(i), t(0), t(1), QString::fromUtf8(caption), QStringLiteral("打印"));
            };
            const Money qty = figure(4, "数量");
            ++totals->rows;
            totals->quantity += qty;
            totals->purchase += figure(7, "进货单价") * qty;
            totals->sales += figure(9, "零售价格") * qty;
        }
        StockListRow r;
        r.ljdh = t(0);
        r.ljmc = t(1);
        r.cx = t(2);
        r.cd = t(3);
        r.kcsl = t(4);
        r.dw = t(5);
        // Rows written elsewhere may lack their twins: the price itself, as "0.00" (a price that is
        // no number as it stands, never "0.00").
        r.ckjj_px = t(6).isEmpty() ? fmt::moneyCell(t(7)) : t(6);
        r.lsjg_px = t(8).isEmpty() ? fmt::moneyCell(t(9)) : t(8);
        r.kw = t(10);
        rows.push_back(r);
    }
    return rows;
}

void StockQueryRules::updateRow(qint64 id, EditGroup group, const stock::PartRecord& r, const Params& asRead,
                                const QString& logText) {
    const Status check = stock::checkPartRecord(r);
    if (!check) throw check.error();

    QStringList sets;
    Params p;
    auto set = [&](const QString& column, const QVariant& value) {
        sets << column + QStringLiteral(" = :") + column;
        p.insert(QStringLiteral(":") + column, value);
    };
    auto setExpr = [&](const QString& column, const QString& expr) { sets << column + QStringLiteral(" = ") + expr; };

    const Money ckjj = *Money::parse(r.ckjj), lsjg = *Money::parse(r.lsjg), pfjg = *Money::parse(r.pfjg),
                tbjg = *Money::parse(r.tbjg);
    const bool prices = group == EditGroup::Price || group == EditGroup::All;
    // A quantity or price nobody typed over (given back as it was read, or as the same number) stays
    // as stored, to the last decimal ("4.995", "127.005"): neither it nor its twin is written.
    auto kept = [&asRead](const QString& column, const QString& given) {
        return asRead.contains(column) && fmt::keptAsStored(given, asRead.value(column).toString());
    };
    switch (group) {
        case EditGroup::Origin: set(QStringLiteral("cd"), r.cd); break;
        case EditGroup::Model: set(QStringLiteral("cx"), r.cx); break;
        case EditGroup::Location: set(QStringLiteral("kw"), r.kw); break;
        case EditGroup::All: {
            set(QStringLiteral("ljdh"), r.ljdh);
            set(QStringLiteral("ljmc"), r.ljmc);
            set(QStringLiteral("kcfl"), r.kcfl);
            set(QStringLiteral("cx"), r.cx);
            set(QStringLiteral("dw"), r.dw);
            set(QStringLiteral("cd"), r.cd);
            set(QStringLiteral("pmzjf"), r.pmzjf);
            set(QStringLiteral("kw"), r.kw);
            set(QStringLiteral("bz"), r.bz);
            set(QStringLiteral("ljdh_ty"), shortCode(r.ljdh));
            set(QStringLiteral("ljmc_ty"), QStringLiteral("@@") + r.ljjm);
            set(QStringLiteral("wbdm"), QStringLiteral("@@") + r.wbdm);
            break;
        }
        case EditGroup::Price:
        case EditGroup::None: break;
    }
    // Every mode writes the limits: the box's value, else the configured default, else "100" / "1"
    // (a row without limits gets them whichever group is corrected).
    {
        const ParameterSettings& xtcs = s_.settings().xtcs;
        auto limit = [](const QString& typed, const QString& setting, const char* fallback) {
            if (!typed.trimmed().isEmpty()) return typed.trimmed();
            if (!setting.trimmed().isEmpty()) return setting.trimmed();
            return QString::fromLatin1(fallback);
        };
        set(QStringLiteral("kcsx"), limit(r.kcsx, xtcs.kcsx, "100"));
        set(QStringLiteral("kcxx"), limit(r.kcxx, xtcs.kcxx, "1"));
    }
    if (prices) {
        for (const auto& [column, value, given] : {std::tuple{QStringLiteral("ckjj"), ckjj, r.ckjj}, std::tuple{QStringLiteral("lsjg"), lsjg, r.lsjg},
                                                   std::tuple{QStringLiteral("pfjg"), pfjg, r.pfjg}, std::tuple{QStringLiteral("tbjg"), tbjg, r.tbjg}}) {
            if (kept(column, given)) continue;
            // Typed: as the box shows it, whole, beside its twin (the boxes take two decimals).
            set(column, fmt::shownPrice(given)->text);
            set(column + QStringLiteral("_px"), fmt::px(value));
        }
    }

    // The quantity: the stored one, or (group All) the typed one, which replaces the quantity the
    // user saw; that it is still stored is checked below.
    QString qty = QStringLiteral("kcsl");
    if (group == EditGroup::All && !kept(QStringLiteral("kcsl"), r.kcsl)) {
        const Money typed = Money::parse(r.kcsl)->rounded(2);
        qty = amountsql::figureParam(QStringLiteral(":q_text"));
        p.insert(QStringLiteral(":q_text"), typed.text());
        set(QStringLiteral("kcsl"), typed.text());
    }
    const bool newCost = prices && !kept(QStringLiteral("ckjj"), r.ckjj), newRetail = prices && !kept(QStringLiteral("lsjg"), r.lsjg);
    const QString price = newCost ? amountsql::figureParam(QStringLiteral(":u_ckjj")) : QStringLiteral("ckjj");
    const QString retail = newRetail ? amountsql::figureParam(QStringLiteral(":u_lsjg")) : QStringLiteral("lsjg");
    if (newCost) p.insert(QStringLiteral(":u_ckjj"), ckjj.text());
    if (newRetail) p.insert(QStringLiteral(":u_lsjg"), lsjg.text());
    // Each amount rounded once from the exact product of the quantity and the price, every decimal
    // of a stored one taking part. A stored quantity or price that is no number leaves its amount as
    // it stands: the product is NULL then, and never replaces the stored text.
    const QString purchase = amountsql::product(price, qty, 2);
    const QString sales = amountsql::product(retail, qty, 2);
    for (const auto& [column, amount] : {std::pair{QStringLiteral("jh_zje"), purchase}, std::pair{QStringLiteral("jh_zje_px"), purchase},
                                         std::pair{QStringLiteral("lsjg_zje"), sales}, std::pair{QStringLiteral("lsjg_zje_px"), sales}})
        setExpr(column, QStringLiteral("COALESCE(%1, %2)").arg(amount, column));
    const QDateTime now = s_.clock().now();
    set(QStringLiteral("vm_name"), s_.login().currentUser);
    set(QStringLiteral("vm_rq"), fmt::date(now.date()));
    set(QStringLiteral("vm_sj"), fmt::shortTime(now.time()));
    p.insert(QStringLiteral(":row_id"), id);

    // What the group writes must still be what the user saw (the search codes follow the name).
    Params seen;
    for (const QString& column : editableFields(group))
        if (asRead.contains(column) && column != QStringLiteral("ljjm") && column != QStringLiteral("wbdm"))
            seen.insert(column, asRead.value(column));
    const QString gone = QStringLiteral("该库存记录已不存在，修改没有保存！");

    Database& db = s_.conn();
    Transaction tx(db);  // the check, the log row and the change, or nothing
    requireAsRead(db, QStringLiteral("vm64_xsgl_xsd"), id, seen,
                  QStringLiteral("该库存记录已被其他用户修改，修改没有保存，请重新查询后再修改！"), gone);
    writeLog(s_, logText);
    if (db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = :row_id"), p) != 1)
        throw Error(gone);
    tx.commit();
}

}  // namespace kv::inventory

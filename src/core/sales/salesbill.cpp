#include "sales/salesbill.h"

#include "sales/billfigures.h"

#include "db/amountsql.h"
#include "db/collation.h"
#include "db/rowfields.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "stock/quantitysql.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/searchcodes.h"
#include "text/tax.h"

#include <iterator>

namespace kv::sales {

const QString kOnAccount = QStringLiteral("挂帐");
const QString kVatInvoice = QStringLiteral("增值税发票");

namespace {

const QString kHeaders = QStringLiteral("vm64_xsgl_khzl");
const QString kLines = QStringLiteral("vm64_xsgl_xsd_kd");

using stock::unitsOf;
using stock::unitsText;

Params dh(const QString& number) { return {{QStringLiteral(":dh"), number.trimmed()}}; }

std::optional<Row> headerRow(Database& db, const QString& number) {
    return db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_khzl WHERE vm_dh = :dh ORDER BY id LIMIT 1"), dh(number));
}

// An amount box's text: rounded to two decimals, without trailing zeros.
QString boxText(Money m) { return fmt::amount(m.rounded(2)); }

// A quantity as typed: a number is required.
Money quantityOf(const QString& text) {
    const auto q = Money::parse(text.trimmed());
    if (!q) throw Error(QStringLiteral("销售数量必须是数字！"), QStringLiteral("sl"));
    limits::check(*q, limits::kQuantityDigits, QStringLiteral("销售数量"), QStringLiteral("sl"));
    return *q;
}

// A price box: empty counts as 0, anything else must be a number; kept to two decimals.
Money priceOf(const QString& text, const QString& caption, const QString& field) {
    if (text.trimmed().isEmpty()) return {};
    const auto p = Money::parse(text.trimmed());
    if (!p) throw Error(QStringLiteral("%1必须是数字！").arg(caption), field);
    limits::check(*p, limits::kPriceDigits, caption, field);
    return p->rounded(2);
}

// Moves `units` ten-thousandths into the stock row (negative: out of it), by arithmetic on the
// stored quantity. Returns the new quantity, or nullopt when the row is gone. A stored quantity
// that is no number is never moved (arithmetic on it would leave NULL): Error naming the part and
// the column, "…不能`action`！".
std::optional<Money> moveStock(Database& db, qint64 stockId, qint64 units, const QString& action) {
    const QString kcsl = unitsOf(QStringLiteral("kcsl"));
    QSqlQuery q = db.prepare(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = ") + unitsText(QStringLiteral("(") + kcsl + QStringLiteral(" + :q)")) +
                                 QStringLiteral(" WHERE id = :id AND ") + kcsl + QStringLiteral(" IS NOT NULL RETURNING ljdh, ljmc, kcsl"),
                             {{QStringLiteral(":q"), units}, {QStringLiteral(":id"), stockId}});
    Database::run(q);
    std::optional<Row> moved;
    if (Database::next(q)) moved = Row(q.record());
    q.finish();
    if (moved) return amountsql::partFigure(*moved, QStringLiteral("kcsl"), QStringLiteral("数量"), action);
    // Not moved: the row is gone, or its quantity is no number (named) or beyond what the arithmetic
    // holds (MoneyRangeError).
    if (const auto stock = db.selectOne(QStringLiteral("SELECT ljdh, ljmc, kcsl FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), stockId}}))
        amountsql::partUnits(*stock, QStringLiteral("kcsl"), QStringLiteral("数量"), action);
    return std::nullopt;
}

// The stock row a line came from (0: an urgent part, or none).
qint64 stockOf(const Row& line) {
    const QString g = line.text(QStringLiteral("glid")).trimmed();
    return g.isEmpty() ? 0 : g.toLongLong();
}

// What posted sales returns brought back to stock of each line of bill `number` already, by the
// line's id: summed exactly in one statement. A returned quantity that is no number stops the
// command (`action`), naming the return and the column ("退货单号为【XSTH…】的记录中，【数量】“abc”
// 不是数字，不能作废！"), never counts as nothing returned.
QHash<QString, Money> postedReturned(Database& db, const QString& number, const QString& action) {
    const QHash<QString, QList<Money>> sums = amountsql::sumBy(
        db,
        QStringLiteral("FROM (SELECT l.glid AS glid, l.sl AS sl, l.vm_dh_th AS vm_dh_th FROM vm64_xsgl_xsd_kd_th l "
                       "JOIN vm64_xsgl_khzl_th h ON h.vm_dh_th = l.vm_dh_th WHERE h.kd = '1' AND l.glid IN "
                       "(SELECT CAST(b.id AS TEXT) FROM vm64_xsgl_xsd_kd b WHERE b.vm_dh = :dh)) AS r"),
        QString(), dh(number), {{QStringLiteral("sl"), QStringLiteral("数量")}}, {QStringLiteral("vm_dh_th"), QStringLiteral("退货单号")},
        QStringLiteral("glid"), action);
    QHash<QString, Money> out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) out.insert(it.key(), it.value().value(0));
    return out;
}

// A line's profit at the quantity and prices it gets, less what the posted returns of it took back
// (billfigures.h): the line's returns read as every other reckoning reads them.
Exact profitOf(Database& db, const Row& line, Money quantity, Money price, Money cost, const QString& action) {
    const QList<qint64> only{line.id()};
    const SalesParts parts = readSalesParts(db, {line.text(QStringLiteral("vm_dh"))}, action, &only);
    SoldLine sold;
    sold.id = line.id();
    sold.urgent = stockOf(line) == 0;
    sold.quantity = quantity;
    sold.price = price;
    sold.cost = cost;
    return lineProfit(sold, parts.returned);
}

void renumber(Database& db, const QString& number, const QString& order) {
    db.numberRows(QStringLiteral("vm64_xsgl_xsd_kd"), QStringLiteral("xh"), QStringLiteral("vm_dh = :dh"), dh(number), order);
}

QString firstByCode(Database& db, const QString& table, const QString& column, const QString& typed) {
    if (typed.trimmed().isEmpty()) return {};
    return db.scalarText(QStringLiteral("SELECT %1 FROM %2 WHERE %1_ty LIKE :t ESCAPE '\\' ORDER BY id LIMIT 1")
                             .arg(checkedIdentifier(column), checkedIdentifier(table)),
                         {{QStringLiteral(":t"), likeContains(QStringLiteral("@@") + typed.trimmed())}});
}

QStringList column(Database& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = db.prepare(sql);
    Database::run(q);
    while (Database::next(q)) out << q.value(0).toString();
    return out;
}

// The header's figures that a command computes with: one that is no number stops it (`action`),
// naming the bill and the column, never reads as 0.
BillState stateOf(const Row& r, const QString& action) {
    auto stored = [&](const char* column, const char* caption) {
        return amountsql::documentFigure(r, QString::fromLatin1(column), QString::fromUtf8(caption), action);
    };
    BillState s;
    s.exists = true;
    s.saved = r.text(QStringLiteral("save_bs")) == QStringLiteral("1");
    s.settled = r.text(QStringLiteral("kd")) == QStringLiteral("1");
    s.received = stored("kv_ssje", "实收金额");
    s.returned = stored("kv_thje", "退货金额");
    // Returns settled against the bill lower its owed amount (and nothing else of the three);
    // later payments raise the received amount as much as they lower the owed one. Whatever else
    // the receivables settlement left on a settled bill (a full payment books the actual
    // receivable as received) stays too: the window shows the owed amount as stored.
    if (!s.returned.isZero() || s.settled)
        s.returnOffset = stored("kv_ysje", "应收金额") - s.received - stored("kv_sqje", "尚欠金额");
    return s;
}

// A settled bill saved again keeps what its settling asked of it: a date and a payment method (the
// statistics file it by both), never emptied afterwards. Throws the settle's Error, naming the box.
void requireTaken(const Row& head, const SalesHeader& h) {
    if (head.text(QStringLiteral("kd")) != QStringLiteral("1")) return;
    if (const Status s = SalesBillRules::checkSettle(h); !s) throw s.error();
}

// The columns of the header that hold figures: a stored text that reads as the same figure as the
// one a save would write stays as it is ("10.00" written by the receivables settlement is 10).
bool isFigureColumn(const QString& column) {
    static const QStringList figures{QStringLiteral("kv_pjje"), QStringLiteral("kv_ysfy"), QStringLiteral("kv_yhje"),
                                     QStringLiteral("kv_ysje"), QStringLiteral("kv_ssje"), QStringLiteral("kv_sqje"),
                                     QStringLiteral("kv_cbj"),  QStringLiteral("kv_kdj"),  QStringLiteral("kv_pjlr"),
                                     QStringLiteral("kv_sl"),   QStringLiteral("kv_thje"), QStringLiteral("kv_ysje_true")};
    QString c = column;
    if (c.endsWith(QStringLiteral("_px"))) c.chop(3);
    return figures.contains(c);
}

// Drops from `values` every column the stored row holds already (the same text, or the same figure):
// a save that changes nothing writes nothing.
void dropUnchanged(Params& values, const Row& stored) {
    for (auto it = values.begin(); it != values.end();) {
        const QString now = stored.text(it.key());
        const QString next = it.value().toString();
        bool same = now == next;
        if (!same && isFigureColumn(it.key())) {
            const auto a = Money::parse(now), b = Money::parse(next);
            same = a && b && *a == *b;
        }
        it = same ? values.erase(it) : std::next(it);
    }
}

SalesHeader headerOf(const Row& r, const QString& action) {
    SalesHeader h;
    readTexts(r, h, {{&SalesHeader::vm_rq, "vm_rq"},   {&SalesHeader::wldw, "wldw"},   {&SalesHeader::wldw_ty, "wldw_ty"},
                     {&SalesHeader::lxr, "lxr"},       {&SalesHeader::lxr_ty, "lxr_ty"}, {&SalesHeader::lxdh, "lxdh"},
                     {&SalesHeader::khdh, "khdh"},     {&SalesHeader::vm_ywy, "vm_ywy"}, {&SalesHeader::fkfs, "vm_fkfs"},
                     {&SalesHeader::fplx, "vm_fplx"},  {&SalesHeader::fph, "kv_fph"},    {&SalesHeader::yhyy, "kv_yhyy"},
                     {&SalesHeader::zy, "kv_zy"}});
    auto stored = [&](const char* column, const char* caption) {
        return amountsql::documentFigure(r, QString::fromLatin1(column), QString::fromUtf8(caption), action);
    };
    h.freight = stored("kv_ysfy", "运输费用");
    h.discount = stored("kv_yhje", "优惠金额");
    h.received = stored("kv_ssje", "实收金额");
    return h;
}

}  // namespace

// --- kinds ---

SalesKind kindOf(const QString& number) {
    const QString n = number.trimmed();
    if (n.startsWith(QStringLiteral("XSTH"))) return SalesKind::Other;
    if (n.startsWith(QStringLiteral("XS"))) return SalesKind::Sale;
    if (n.startsWith(QStringLiteral("BJ"))) return SalesKind::Quotation;
    if (n.startsWith(QStringLiteral("DB"))) return SalesKind::Transfer;
    return SalesKind::Other;
}

std::optional<DocKind> docKindOf(const QString& number) {
    switch (kindOf(number)) {
        case SalesKind::Sale: return DocKind::XS;
        case SalesKind::Quotation: return DocKind::BJ;
        case SalesKind::Transfer: return DocKind::DB;
        default: return std::nullopt;
    }
}

QString kindName(SalesKind kind) {
    switch (kind) {
        case SalesKind::Sale: return QStringLiteral("销售单");
        case SalesKind::Quotation: return QStringLiteral("报价单");
        case SalesKind::Transfer: return QStringLiteral("调拨单");
        default: return {};
    }
}

QString logText(const QString& number, const QString& action) {
    const QString name = kindName(kindOf(number));
    return name.isEmpty() ? QString() : name + QStringLiteral("(") + action + QStringLiteral(")");
}

bool movesStock(SalesKind kind) { return kind == SalesKind::Sale || kind == SalesKind::Transfer; }

QString rightFor(SalesCommand command, SalesKind kind) {
    int base = 0;
    switch (kind) {
        case SalesKind::Sale: base = 145; break;
        case SalesKind::Quotation: base = 167; break;
        case SalesKind::Transfer: base = 189; break;
        default: return {};
    }
    // The twelve commands hold consecutive codes per kind, in this order.
    static const SalesCommand order[] = {SalesCommand::Query,        SalesCommand::Urgent,         SalesCommand::Edit,
                                         SalesCommand::Delete,       SalesCommand::Save,           SalesCommand::Void,
                                         SalesCommand::Open,         SalesCommand::Settle,         SalesCommand::SalesHistory,
                                         SalesCommand::StockInHistory, SalesCommand::Ledger,       SalesCommand::CustomerFile};
    for (int i = 0; i < int(std::size(order)); ++i)
        if (order[i] == command) return QStringLiteral("qx%1").arg(base + i);
    return {};
}

// --- amounts ---

Money receivedFor(const QString& method, Money receivable) {
    const QString m = method.trimmed();
    return m.isEmpty() || m == kOnAccount ? Money() : receivable;
}

SalesAmounts computeAmounts(const LineTotals& lines, Money freight, Money discount, Money received, Money ratePercent,
                            Money returnOffset) {
    SalesAmounts a;
    a.parts = lines.parts.rounded(2);
    a.freight = freight.rounded(2);
    a.discount = discount.rounded(2);
    a.receivable = a.parts + a.freight - a.discount;
    a.received = received.rounded(2);
    a.owed = a.receivable - a.received - returnOffset;
    a.cost = lines.cost.rounded(2);
    a.billed = lines.billed.rounded(2);
    a.tax = taxOf(a.receivable, ratePercent).rounded(2);
    return a;
}

QList<limits::Figure> figuresOf(const SalesAmounts& a) {
    return {
        {QStringLiteral("配件金额"), QStringLiteral("kv_pjje"), a.parts},
        {QStringLiteral("运输费用"), QStringLiteral("kv_ysfy"), a.freight},
        {QStringLiteral("优惠金额"), QStringLiteral("kv_yhje"), a.discount},
        {QStringLiteral("应收金额"), QStringLiteral("kv_ysje"), a.receivable},
        {QStringLiteral("实收金额"), QStringLiteral("kv_ssje"), a.received},
        {QStringLiteral("尚欠金额"), QStringLiteral("kv_sqje"), a.owed},
        {QStringLiteral("配件成本"), QStringLiteral("kv_cbj"), a.cost},
        {QStringLiteral("开单金额"), QStringLiteral("kv_kdj"), a.billed},
        {QStringLiteral("税额"), QStringLiteral("kv_sl"), a.tax},
    };
}

void putLinePrices(Params& line, Money real, Money billed, Money q) {
    for (const auto& [column, price] : {std::pair{QStringLiteral("sxsj"), real}, std::pair{QStringLiteral("kddj"), billed}}) {
        line.insert(column, boxText(price));
        line.insert(column + QStringLiteral("_px"), fmt::px(price));
        line.insert(column + QStringLiteral("_px_zzs"), fmt::tax(price));
        line.insert(column + QStringLiteral("_hj"), fmt::amount(price * q));
        line.insert(column + QStringLiteral("_hj_px"), fmt::px(price * q));
    }
}

void putNoTaxSplit(Params& line) {
    for (const char* col : {"bhsj", "bhsj_px", "bhsj_kddj", "bhsj_px_kddj", "bhse", "bhse_px", "bhse_kddj", "bhse_px_kddj", "se",
                            "se_px", "se_kddj", "se_px_kddj"})
        line.insert(QString::fromLatin1(col), QStringLiteral("0"));
}

// --- searches ---

std::unique_ptr<ListQuery> stockQuery(Database& db) {
    using A = ListColumn::Align;
    auto money = [](const char* field, const char* title, int width) {
        ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, A::Right, true};
        c.money = true;
        return c;
    };
    return std::make_unique<ListQuery>(db, QStringLiteral("FROM vm64_xsgl_xsd"),
                                       QList<ListColumn>{
                                           {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 120},
                                           {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 160},
                                           {QStringLiteral("cx"), QStringLiteral("车型"), 80},
                                           {QStringLiteral("cd"), QStringLiteral("产地"), 60},
                                           {QStringLiteral("kw"), QStringLiteral("货位"), 60},
                                           {QStringLiteral("dw"), QStringLiteral("单位"), 40, A::Center},
                                           {QStringLiteral("kcsl"), QStringLiteral("数量"), 55, A::Right, true},
                                           money("lsjg", "销售单价", 75),
                                           money("ckjj", "进货单价", 75),
                                           money("pfjg", "批发单价", 75),
                                           money("tbjg", "调拨单价", 75),
                                           {QStringLiteral("zbq"), QStringLiteral("副厂码"), 90},
                                           {QStringLiteral("bz"), QStringLiteral("备注"), 120},
                                       },
                                       columnSortOrder(QStringLiteral("ljmc"), false, false));
}

Filter stockFilter(const StockSearch& s) {
    Filter f;
    // The typed values first (indexed), the stock condition, a computation on every row, last.
    const QString code = s.ljdh.trimmed();
    if (!code.isEmpty())
        f.raw(QStringLiteral("ljdh LIKE :s_dh ESCAPE '\\' OR ljdh_ty LIKE :s_dhty ESCAPE '\\'"),
              {{QStringLiteral(":s_dh"), likePrefix(code)}, {QStringLiteral(":s_dhty"), likePrefix(QStringLiteral("@@") + code)}});
    if (!s.ljmc.trimmed().isEmpty()) f.startsWith(QStringLiteral("ljmc"), s.ljmc.trimmed());
    if (!s.cx.trimmed().isEmpty()) f.startsWith(QStringLiteral("cx"), s.cx.trimmed());
    if (!s.kcfl.trimmed().isEmpty()) f.startsWith(QStringLiteral("kcfl"), s.kcfl.trimmed());
    // The quantity compared as a number ("00", "0.5" and "-1" are what they say).
    const QString q = unitsOf(QStringLiteral("kcsl"));
    if (s.stock == StockSearch::Stock::Positive) f.raw(q + QStringLiteral(" > 0"));
    if (s.stock == StockSearch::Stock::ZeroOrLess) f.raw(q + QStringLiteral(" <= 0"));
    return f;
}

std::unique_ptr<ListQuery> partNameQuery(Database& db, const QString& text) {
    const QString t = text.trimmed();
    // One row per name (its first stock row's id), the conditions inside the grouping. A ShortCode
    // holds "@@" only at its beginning, so "contains @@ + text" is "begins with": the index serves.
    const QString inner =
        t.isEmpty() ? QStringLiteral("1 = 0")
                    : QStringLiteral("ljmc LIKE :n_p ESCAPE '\\' OR ljmc_ty LIKE :n_c ESCAPE '\\' OR wbdm = :n_w COLLATE NOCASE");
    auto q = std::make_unique<ListQuery>(
        db,
        QStringLiteral("FROM (SELECT MIN(id) AS id, ljmc FROM vm64_xsgl_xsd WHERE ") + inner +
            QStringLiteral(" GROUP BY ljmc) AS n"),
        QList<ListColumn>{{QStringLiteral("ljmc"), QStringLiteral("零件名称"), 220}}, columnSortOrder(QStringLiteral("ljmc"), false, false));
    Filter f;
    if (!t.isEmpty())
        f.raw(QStringLiteral("1 = 1"), {{QStringLiteral(":n_p"), likePrefix(t)},
                                        {QStringLiteral(":n_c"), likePrefix(QStringLiteral("@@") + t)},
                                        {QStringLiteral(":n_w"), QStringLiteral("@@") + t}});
    q->setFilter(f);
    return q;
}

QStringList stockVehicleModels(Database& db) {
    return column(db, QStringLiteral("SELECT cx FROM vm64_xsgl_xsd GROUP BY cx ORDER BY ") + collatedByName(QStringLiteral("cx")) + QStringLiteral(" ASC"));
}

QStringList goodsClasses(Database& db) { return column(db, QStringLiteral("SELECT flmmc FROM vm64_zd_hwfl ORDER BY id ASC")); }

void rememberStockFilter(Database& db, StockSearch::Stock stock) {
    const QString value = stock == StockSearch::Stock::Positive     ? QStringLiteral("MAX")
                          : stock == StockSearch::Stock::ZeroOrLess ? QStringLiteral("MIN")
                                                                    : QStringLiteral("ALL");
    db.exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET kv_xskc_cx = :v"), {{QStringLiteral(":v"), value}});
}

void rememberSearchKey(Database& db, SearchKey key) {
    const QString value = key == SearchKey::Code ? QStringLiteral("LJDH") : key == SearchKey::VehicleModel ? QStringLiteral("CX") : QStringLiteral("LJMC");
    db.exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET kv_ljdh_ljmc = :v"), {{QStringLiteral(":v"), value}});
}

StockSearch::Stock stockFilterOf(const QString& remembered) {
    if (remembered == QStringLiteral("MAX")) return StockSearch::Stock::Positive;
    if (remembered == QStringLiteral("MIN")) return StockSearch::Stock::ZeroOrLess;
    return StockSearch::Stock::All;
}

SearchKey searchKeyOf(const QString& remembered) {
    if (remembered == QStringLiteral("LJDH")) return SearchKey::Code;
    if (remembered == QStringLiteral("CX")) return SearchKey::VehicleModel;
    return SearchKey::Name;
}

std::unique_ptr<ListQuery> oldBillsQuery(Database& db) {
    using A = ListColumn::Align;
    ListColumn amount{QStringLiteral("kv_ysje"), QStringLiteral("应收金额"), 80, A::Right, true};
    amount.money = true;
    return std::make_unique<ListQuery>(db, QStringLiteral("FROM vm64_xsgl_khzl"),
                                       QList<ListColumn>{
                                           {QStringLiteral("vm_dh"), QStringLiteral("单号"), 130},
                                           {QStringLiteral("wldw"), QStringLiteral("公司名称"), 170},
                                           {QStringLiteral("vm_rq"), QStringLiteral("日期"), 85},
                                           amount,
                                       },
                                       QStringLiteral("id DESC"));
}

Filter oldBillsFilter(const OldBillFilter& f) {
    Filter w;
    w.startsWith(QStringLiteral("vm_dh"), f.kind);
    w.raw(QStringLiteral("save_bs = '1'"));
    if (f.state == OldBillFilter::State::Open) w.raw(QStringLiteral("kd = '0'"));
    if (f.state == OldBillFilter::State::Settled) w.raw(QStringLiteral("kd = '1'"));
    w.field(false, QStringLiteral("vm_dh"), f.vm_dh.trimmed());
    w.field(false, QStringLiteral("wldw"), f.wldw.trimmed());
    w.field(false, QStringLiteral("khdh"), f.khdm.trimmed());
    w.field(false, QStringLiteral("lxr"), f.lxr.trimmed());
    return w;
}

// --- lists ---

QStringList SalesBillRules::paymentMethods() const {
    return column(s_.conn(), QStringLiteral("SELECT fkfs FROM vm64_zd_fkfs ORDER BY id ASC"));
}

QStringList SalesBillRules::invoiceTypes() const {
    return column(s_.conn(), QStringLiteral("SELECT fplx FROM vm64_zd_fplx ORDER BY id ASC"));
}

QStringList SalesBillRules::salesmen() const {
    return column(s_.conn(), QStringLiteral("SELECT dlxm FROM vm64_users WHERE kv_yhbs = '0' ORDER BY id ASC"));
}

QStringList SalesBillRules::vehicleModels() const {
    return column(s_.conn(), QStringLiteral("SELECT cllx FROM vm64_zd_cllx ORDER BY id ASC"));
}

QStringList SalesBillRules::origins() const {
    return column(s_.conn(), QStringLiteral("SELECT spcd FROM vm64_zd_spcd ORDER BY id ASC"));
}

QString SalesBillRules::salesmanByCode(const QString& typed) const {
    if (typed.trimmed().isEmpty()) return {};
    return s_.conn().scalarText(
        QStringLiteral("SELECT dlxm FROM vm64_users WHERE dlxm_ty LIKE :t ESCAPE '\\' ORDER BY id LIMIT 1"),
        {{QStringLiteral(":t"), likeContains(QStringLiteral("@@") + typed.trimmed())}});
}

QString SalesBillRules::paymentByCode(const QString& typed) const {
    return firstByCode(s_.conn(), QStringLiteral("vm64_zd_fkfs"), QStringLiteral("fkfs"), typed);
}

QString SalesBillRules::invoiceTypeByCode(const QString& typed) const {
    return firstByCode(s_.conn(), QStringLiteral("vm64_zd_fplx"), QStringLiteral("fplx"), typed);
}

Money SalesBillRules::invoiceRate(const QString& fplx) const { return amountsql::invoiceRate(s_.conn(), fplx); }

bool SalesBillRules::tradingStopped(const QString& customer) const {
    if (customer.trimmed().isEmpty()) return false;
    return s_.conn()
               .scalar(QStringLiteral("SELECT count(*) FROM kv_khgl_khda WHERE khmc = :mc AND tzwl = '是'"),
                       {{QStringLiteral(":mc"), customer.trimmed()}})
               .toInt() > 0;
}

namespace {

// The row of the customer file a customer not yet on file gets.
Params newCustomer(const WubiTable& wubi, const QString& name, const QString& code, const QString& contact, const QString& phone) {
    return {{QStringLiteral("khmc"), name},
            {QStringLiteral("khmc_ty"), shortCode(name)},
            {QStringLiteral("wbdm"), wubi.code(name)},
            {QStringLiteral("khdm"), code.trimmed()},
            {QStringLiteral("lxr"), contact.trimmed()},
            {QStringLiteral("lxr_ty"), shortCode(contact.trimmed())},
            {QStringLiteral("lxdh"), phone.trimmed()},
            {QStringLiteral("tzwl"), QStringLiteral("否")}};
}

}  // namespace

bool SalesBillRules::addCustomerIfNew(Database& db, const QString& name, const QString& code, const QString& contact,
                                      const QString& phone) const {
    const QString n = name.trimmed();
    if (n.isEmpty() || customerId(n) != 0) return false;
    db.insertRow(QStringLiteral("kv_khgl_khda"), newCustomer(s_.wubi(), n, code, contact, phone));
    return true;
}

std::optional<Change> SalesBillRules::customerIfNew(const QString& name, const QString& code, const QString& contact, const QString& phone) const {
    const QString n = name.trimmed();
    if (n.isEmpty()) return std::nullopt;
    const Params row = newCustomer(s_.wubi(), n, code, contact, phone);
    QStringList columns, values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << it.key();
        values << QStringLiteral("CAST(:%1 AS TEXT)").arg(it.key());
    }
    return Change{QStringLiteral("INSERT INTO kv_khgl_khda (%1) SELECT %2 WHERE NOT EXISTS (SELECT 1 FROM kv_khgl_khda WHERE khmc = :khmc)")
                      .arg(columns.join(u','), values.join(u',')),
                  row};
}

qint64 SalesBillRules::customerId(const QString& customer) const {
    if (customer.trimmed().isEmpty()) return 0;
    return s_.conn()
        .scalar(QStringLiteral("SELECT id FROM kv_khgl_khda WHERE khmc = :mc ORDER BY id LIMIT 1"),
                {{QStringLiteral(":mc"), customer.trimmed()}})
        .toLongLong();
}

// --- stock rows ---

namespace {

// The figures of a stock row that a sales line copies or computes with: its quantity (the stock
// left), its cost and its retail price (offered as the line's prices). One that is no number
// ("询价") stops the entry, naming the part and the column; it is never taken as 0.
struct StockFigures {
    Money kcsl, ckjj, lsjg;
};
StockFigures stockFigures(const Row& stock) {
    const QString action = QStringLiteral("开单");
    return {amountsql::partFigure(stock, QStringLiteral("kcsl"), QStringLiteral("数量"), action),
            amountsql::partFigure(stock, QStringLiteral("ckjj"), QStringLiteral("进货单价"), action),
            amountsql::partFigure(stock, QStringLiteral("lsjg"), QStringLiteral("销售单价"), action)};
}

}  // namespace

std::optional<StockDraft> SalesBillRules::stockRow(qint64 stockId) const {
    const auto r = s_.conn().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), stockId}});
    if (!r) return std::nullopt;
    StockDraft d;
    d.price = stockFigures(*r).lsjg;
    d.stockId = r->id();
    for (auto [field, target] : {std::pair{"ljdh", &d.ljdh}, {"ljdh_ty", &d.ljdh_ty}, {"ljmc", &d.ljmc}, {"ljmc_ty", &d.ljmc_ty},
                                 {"wbdm", &d.wbdm}, {"cx", &d.cx}, {"cd", &d.cd}, {"dw", &d.dw}, {"kw", &d.kw}, {"kcsl", &d.kcsl},
                                 {"ckjj", &d.ckjj}, {"lsjg", &d.lsjg}, {"pfjg", &d.pfjg}, {"tbjg", &d.tbjg}})
        *target = r->text(QString::fromLatin1(field));
    return d;
}

QString SalesBillRules::costHint(const QString& ckjj) const {
    const auto cost = ckjj.trimmed().isEmpty() ? std::optional<Money>(Money()) : Money::parse(ckjj);
    if (!cost) return ckjj;  // shown as the grid shows it
    const QString base = s_.settings().xtcs.kv_cbjs;
    const auto added = base.trimmed().isEmpty() ? std::optional<Money>(Money()) : Money::parse(base);
    return added ? (*cost + *added).text() : QString();
}

QString SalesBillRules::lastPrice(const QString& customer, qint64 stockId, qint64 exceptLine) const {
    if (customer.trimmed().isEmpty() || stockId == 0) return {};
    return s_.conn().scalarText(
        QStringLiteral("SELECT l.sxsj_px FROM vm64_xsgl_khzl h JOIN vm64_xsgl_xsd_kd l ON l.vm_dh = h.vm_dh "
                       "WHERE l.glid = :g AND h.wldw = :w AND h.kd = '1' AND l.id <> :x ORDER BY l.id DESC LIMIT 1"),
        {{QStringLiteral(":g"), QString::number(stockId)},
         {QStringLiteral(":w"), customer.trimmed()},
         {QStringLiteral(":x"), exceptLine}});
}

// --- lines ---

std::unique_ptr<ListQuery> SalesBillRules::linesQuery(const QString& number) const {
    using A = ListColumn::Align;
    auto q = std::make_unique<ListQuery>(
        s_.conn(), QStringLiteral("FROM vm64_xsgl_xsd_kd"),
        QList<ListColumn>{
            {QStringLiteral("xh"), QStringLiteral("序号"), 40, A::Center, true},
            {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 130},
            {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 180},
            {QStringLiteral("cx"), QStringLiteral("车型"), 90},
            {QStringLiteral("cd"), QStringLiteral("产地"), 70},
            {QStringLiteral("sl"), QStringLiteral("数量"), 60, A::Right, true},
            {QStringLiteral("dw"), QStringLiteral("单位"), 45, A::Center},
            {QStringLiteral("sxsj_px"), QStringLiteral("销售单价"), 85, A::Right, true},
            {QStringLiteral("kddj_px"), QStringLiteral("开单单价"), 85, A::Right, true},
        },
        QStringLiteral("CAST(xh AS INTEGER), id"),
        QStringLiteral("id, xh, ljdh, ljmc, cx, cd, sl, dw, sxsj_px, kddj_px, kw, glid"));
    Filter f;
    f.raw(QStringLiteral("vm_dh = :dh"), dh(number));
    q->setFilter(f);
    return q;
}

LineTotals SalesBillRules::lineTotals(const QString& number, const QString& action) const {
    const amountsql::CountedSums s = amountsql::countAndSum(
        s_.conn(), QStringLiteral("FROM vm64_xsgl_xsd_kd"), QStringLiteral("WHERE vm_dh = :dh"), dh(number),
        {{QStringLiteral("sl"), QStringLiteral("数量")},
         {QStringLiteral("sxsj_hj_px"), QStringLiteral("销售金额")},
         {QStringLiteral("cbj_hj_px"), QStringLiteral("成本金额")},
         {QStringLiteral("kddj_hj_px"), QStringLiteral("开单金额")}},
        {QStringLiteral("ljdh"), QStringLiteral("零件编码")}, action);
    LineTotals t;
    t.count = int(s.rows);
    t.quantity = s.sums.value(0);
    t.parts = s.sums.value(1);
    t.cost = s.sums.value(2);
    t.billed = s.sums.value(3);
    return t;
}

int SalesBillRules::lineCount(const QString& number) const {
    return s_.conn().scalar(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh"), dh(number)).toInt();
}

qint64 SalesBillRules::lineForStock(const QString& number, qint64 stockId) const {
    Params p = dh(number);
    p.insert(QStringLiteral(":g"), QString::number(stockId));
    return s_.conn().scalar(QStringLiteral("SELECT id FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh AND glid = :g ORDER BY id LIMIT 1"), p).toLongLong();
}

std::optional<SalesLine> SalesBillRules::line(qint64 id) const {
    const auto r = s_.conn().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_kd WHERE id = :id"), {{QStringLiteral(":id"), id}});
    if (!r) return std::nullopt;
    SalesLine l;
    l.id = r->id();
    for (auto [field, target] : {std::pair{"vm_dh", &l.vm_dh}, {"glid", &l.glid}, {"ljdh", &l.ljdh}, {"ljmc", &l.ljmc}, {"cx", &l.cx},
                                 {"cd", &l.cd}, {"dw", &l.dw}, {"kw", &l.kw}, {"sl", &l.sl}, {"sl_th", &l.sl_th}, {"sxsj", &l.sxsj},
                                 {"kddj", &l.kddj}, {"cbj", &l.cbj}})
        *target = r->text(QString::fromLatin1(field));
    // The dialog offers these figures and the change computes with them: never as 0 for a text
    // that is no number.
    const QString action = QStringLiteral("修改");
    auto figure = [&](const char* column, const char* caption) {
        return amountsql::partFigure(*r, QString::fromLatin1(column), QString::fromUtf8(caption), action);
    };
    l.quantity = figure("sl", "数量");
    figure("sl_th", "退货数量");
    l.price = figure("sxsj", "销售单价");
    l.billedPrice = figure("kddj", "开单单价");
    l.cost = figure("cbj", "进货单价");
    return l;
}

void SalesBillRules::requireTotalsInRange(const QString& number, const std::optional<limits::TypedAmounts>& typed,
                                          const QString& action) const {
    const auto head = headerRow(s_.conn(), number);
    if (!head) return;
    const BillState st = stateOf(*head, action);
    const SalesHeader stored = headerOf(*head, action);
    const limits::TypedAmounts h = typed ? *typed : limits::TypedAmounts{stored.freight, stored.discount, stored.received};
    // A settled bill has received what its receipts say, whatever the box shows.
    const Money received = st.settled ? st.received : h.paid;
    // The tax is a share of the receivable amount: within range whenever that is.
    limits::requireEntered(figuresOf(computeAmounts(lineTotals(number, action), h.freight, h.discount, received, Money(), st.returnOffset)));
}

qint64 SalesBillRules::addLine(const QString& number, qint64 stockId, const LineEntry& e,
                               const std::optional<limits::TypedAmounts>& typed, const std::optional<SalesHeader>& window) {
    if (e.ljmc.trimmed().isEmpty()) throw Error(QStringLiteral("【零件名称】不能为空！"), QStringLiteral("ljmc"));
    const Money q = quantityOf(e.sl);
    const Money s = priceOf(e.xsdj, QStringLiteral("销售单价"), QStringLiteral("xsdj"));
    const Money k = priceOf(e.kddj, QStringLiteral("开单单价"), QStringLiteral("kddj"));
    const QString n = number.trimmed();
    const SalesKind kind = kindOf(n);
    Database& db = s_.conn();
    Transaction tx(db);
    const auto head = headerRow(db, n);
    if (!head) throw Error(QStringLiteral("单据【%1】已不存在，不能开单！").arg(n));
    if (window) requireTaken(*head, *window);
    const auto stock = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), stockId}});
    if (!stock) throw Error(QStringLiteral("该库存配件已不存在，不能开单！"));
    const qint64 last = db.scalar(QStringLiteral("SELECT MAX(CAST(xh AS INTEGER)) FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh"), dh(n)).toLongLong();

    // The stock row's quantity and cost are copied and computed with: a text that is no number
    // ("面议") stops the entry before anything is written, never becomes 0.
    const StockFigures figures = stockFigures(*stock);
    const Money c = figures.ckjj;
    // The stock left after this line: the row's own quantity, lowered in the database.
    Money left = figures.kcsl - q;
    if (movesStock(kind)) {
        const auto moved = moveStock(db, stockId, -q.tenThousandths(), QStringLiteral("开单"));
        if (!moved) throw Error(QStringLiteral("该库存配件已不存在，不能开单！"));
        left = *moved;
    }

    const QDateTime now = s_.clock().now();
    const QString zero = QStringLiteral("0");
    Params row{
        {QStringLiteral("vm_dh"), n},
        {QStringLiteral("xh"), QString::number(last + 1)},
        {QStringLiteral("glid"), QString::number(stockId)},
        {QStringLiteral("ljdh"), e.ljdh.trimmed()},
        {QStringLiteral("ljmc"), e.ljmc.trimmed()},
        {QStringLiteral("sl"), q.text()},
        {QStringLiteral("sl_th"), zero},
        {QStringLiteral("sl_kts"), q.text()},
        {QStringLiteral("pfjg"), stock->text(QStringLiteral("pfjg"))},
        {QStringLiteral("dbjg"), stock->text(QStringLiteral("tbjg"))},
        {QStringLiteral("cbj"), fmt::amount(c)},
        {QStringLiteral("cbj_px"), fmt::px(c)},
        {QStringLiteral("cbj_hj"), fmt::amount(c * q)},
        {QStringLiteral("cbj_hj_px"), fmt::px(c * q)},
        {QStringLiteral("kw"), stock->text(QStringLiteral("kw"))},
        {QStringLiteral("kcsl_kc"), left.text()},
        {QStringLiteral("kd"), zero},
        {QStringLiteral("vm_name"), s_.login().currentUser},
        {QStringLiteral("vm_rq"), fmt::date(now.date())},
        {QStringLiteral("vm_sj"), fmt::time(now.time())},
    };
    for (const char* col : {"ljdh_ty", "ljmc_ty", "wbdm", "cx", "cd", "dw"})
        row.insert(QString::fromLatin1(col), stock->text(QString::fromLatin1(col)));
    putLinePrices(row, s, k, q);
    putNoTaxSplit(row);
    putLineProfit(row, newLineProfit(q, s, c), ProfitForm::Entered);
    const qint64 id = db.insertRow(kLines, row);
    requireTotalsInRange(n, typed);
    writeLog(s_, logText(n, QStringLiteral("开单")));
    tx.commit();
    return id;
}

void SalesBillRules::updateLine(qint64 id, const LineChange& ch, const std::optional<limits::TypedAmounts>& typed,
                                const std::optional<SalesHeader>& window) {
    if (ch.ljmc.trimmed().isEmpty()) throw Error(QStringLiteral("【零件名称】不能为空！"), QStringLiteral("ljmc"));
    Money q = quantityOf(ch.sl);
    Money s = priceOf(ch.xsdj, QStringLiteral("销售单价"), QStringLiteral("xsdj"));
    Money k = priceOf(ch.kddj, QStringLiteral("开单单价"), QStringLiteral("kddj"));
    Money c = priceOf(ch.cbdj, QStringLiteral("进货单价"), QStringLiteral("cbdj"));
    Database& db = s_.conn();
    Transaction tx(db);
    const auto l = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_kd WHERE id = :id"), {{QStringLiteral(":id"), id}});
    if (!l) throw Error(QStringLiteral("该配件已被删除，修改没有保存！"));
    requireWindowTaken(db, l->text(QStringLiteral("vm_dh")), window);
    // The quantity and the two prices handed back as the line stores them (nobody typed over them)
    // stay the stored figures, to the last decimal ("21.117", "2.64495"): their amounts are
    // computed from every decimal. A typed price is kept to two decimals.
    const auto keptQuantity = fmt::keptFigure(ch.sl, l->text(QStringLiteral("sl")));
    const auto keptPrice = fmt::keptFigure(ch.xsdj, l->text(QStringLiteral("sxsj")));
    const auto keptBilled = fmt::keptFigure(ch.kddj, l->text(QStringLiteral("kddj")));
    if (keptQuantity) q = keptQuantity->value;
    if (keptPrice) s = keptPrice->value;
    if (keptBilled) k = keptBilled->value;
    // The line's cost handed back as it is stored (nobody typed over it) stays the stored figure, to
    // the last decimal (three of an imported price): a typed one is kept to two decimals.
    const QString storedCost = l->text(QStringLiteral("cbj")).trimmed();
    const bool costKept = !storedCost.isEmpty() && fmt::keptAsStored(ch.cbdj, storedCost) && Money::parse(storedCost);
    if (costKept) c = *Money::parse(storedCost);
    const QString costText = costKept ? storedCost : boxText(c);
    const QString n = l->text(QStringLiteral("vm_dh"));
    // The stock takes the difference of the quantities: both are numbers to compute with.
    const Money returned = amountsql::partFigure(*l, QStringLiteral("sl_th"), QStringLiteral("退货数量"), QStringLiteral("修改"));
    if (q < returned)
        throw Error(QStringLiteral("销售数量不能小于已退货数量【%1】！").arg(returned.text()), QStringLiteral("sl"));
    const Money before = amountsql::partFigure(*l, QStringLiteral("sl"), QStringLiteral("数量"), QStringLiteral("修改"));
    // The line's profit keeps what posted returns took off it.
    const QString action = QStringLiteral("修改");
    const Exact profit = profitOf(db, *l, q, s, c, action);
    const QDateTime now = s_.clock().now();
    Params changed{{QStringLiteral("ljdh"), ch.ljdh.trimmed()},
                   {QStringLiteral("ljmc"), ch.ljmc.trimmed()},
                   {QStringLiteral("cx"), ch.cx.trimmed()},
                   {QStringLiteral("cd"), ch.cd.trimmed()},
                   {QStringLiteral("sl"), keptQuantity ? keptQuantity->text : q.text()},
                   {QStringLiteral("sl_kts"), (q - returned).text()},
                   {QStringLiteral("cbj"), costText},
                   {QStringLiteral("cbj_px"), fmt::px(c)},
                   {QStringLiteral("cbj_hj"), fmt::amount(c * q)},
                   {QStringLiteral("cbj_hj_px"), fmt::px(c * q)},
                   {QStringLiteral("vm_name"), s_.login().currentUser},
                   {QStringLiteral("vm_rq"), fmt::date(now.date())},
                   {QStringLiteral("vm_sj"), fmt::time(now.time())}};
    putLinePrices(changed, s, k, q);
    putLineProfit(changed, profit, ProfitForm::Entered);
    if (keptPrice) changed.insert(QStringLiteral("sxsj"), keptPrice->text);
    if (keptBilled) changed.insert(QStringLiteral("kddj"), keptBilled->text);
    db.updateRow(kLines, id, changed);
    // The stock row takes the difference; a row deleted meanwhile is skipped.
    const qint64 stockId = stockOf(*l);
    if (movesStock(kindOf(n)) && stockId != 0 && q != before) moveStock(db, stockId, (before - q).tenThousandths(), action);
    // An urgent part's cost follows the line (told by its link: it came from no stock row).
    if (stockId == 0)
        db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd_jj SET ckjj = :c WHERE vm_dh = :dh AND glid = :g"),
                {{QStringLiteral(":c"), costText}, {QStringLiteral(":dh"), n}, {QStringLiteral(":g"), QString::number(id)}});
    requireTotalsInRange(n, typed, action);
    writeLog(s_, logText(n, QStringLiteral("开单修改")));
    tx.commit();
}

void SalesBillRules::deleteLine(const QString& number, qint64 id, const std::optional<SalesHeader>& window) {
    const QString n = number.trimmed();
    Database& db = s_.conn();
    Transaction tx(db);
    Params p = dh(n);
    p.insert(QStringLiteral(":id"), id);
    const auto l = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_kd WHERE id = :id AND vm_dh = :dh"), p);
    if (!l) throw Error(QStringLiteral("该配件已被删除！"));
    requireWindowTaken(db, n, window);
    if (!amountsql::partFigure(*l, QStringLiteral("sl_th"), QStringLiteral("退货数量"), QStringLiteral("删除")).isZero())
        throw Error(QStringLiteral("此零件已有退货，不能删除！"));
    const qint64 stockId = stockOf(*l);
    if (stockId != 0) {
        // Stock takes back the line's quantity, which must be a number: never given back as 0.
        if (movesStock(kindOf(n)))
            moveStock(db, stockId, amountsql::partFigure(*l, QStringLiteral("sl"), QStringLiteral("数量"), QStringLiteral("删除")).tenThousandths(),
                      QStringLiteral("删除"));
    } else {
        db.exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd_jj WHERE vm_dh = :dh AND glid = :g"),
                {{QStringLiteral(":dh"), n}, {QStringLiteral(":g"), QString::number(id)}});
    }
    db.exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd_kd WHERE id = :id"), {{QStringLiteral(":id"), id}});
    renumber(db, n, QStringLiteral("CAST(xh AS REAL), id"));
    writeLog(s_, logText(n, QStringLiteral("删除")));
    tx.commit();
}

void SalesBillRules::renumberBy(const QString& number, const QString& column, bool descending) {
    Database& db = s_.conn();
    Transaction tx(db);
    renumber(db, number.trimmed(),
             columnSortOrder(column, false, descending));
    tx.commit();
}

// --- the bill ---

BillState SalesBillRules::state(const QString& number) const {
    const auto r = headerRow(s_.conn(), number);
    return r ? stateOf(*r, QStringLiteral("结款")) : BillState{};
}

SaveResult SalesBillRules::saveIn(Database& db, const QString& n, const SalesHeader& h, const Row& head) {
    const BillState st = stateOf(head, QStringLiteral("保存"));
    requireTaken(head, h);
    // The header is written from these sums: a line figure that is no number stops the save, naming
    // the part and the column.
    const LineTotals lines = lineTotals(n, QStringLiteral("保存"));
    const Money rate = invoiceRate(h.fplx);
    // A settled bill has received what its receipts say; a return settled against it keeps its share.
    const Money received = st.settled ? st.received : h.received;
    SaveResult result;
    SalesAmounts a = computeAmounts(lines, h.freight, h.discount, received, rate, st.returnOffset);
    // The actual receivable is what the bill left owing when it was settled, less what returns
    // took off it; payments through the receivables settlement never lower it. So a settled bill's
    // owed and actual receivable move only by a change of its receivable (a line changed since),
    // and stay as stored while it is unchanged. An open bill still owes what its boxes say.
    Money actual = a.owed;
    bool keepOwed = false;  // a settled bill whose receivable stayed: both kept as stored
    if (st.settled) {
        auto stored = [&](const char* column, const char* caption) {
            return amountsql::documentFigure(head, QString::fromLatin1(column), QString::fromUtf8(caption), QStringLiteral("保存"));
        };
        const Money change = a.receivable - stored("kv_ysje", "应收金额");
        keepOwed = change.isZero();
        a.owed = stored("kv_sqje", "尚欠金额") + change;
        if (!keepOwed) actual = stored("kv_ysje_true", "实际应收") + change;
    }
    // The cost and profit are made again from the lines and the returns settled with the bill.
    const BillFigures figures = billFigures(readSalesParts(db, {n}, QStringLiteral("保存")), n, st.returned);
    a.cost = figures.cost;
    limits::requireStored(figuresOf(a));
    result.amounts = a;

    Params values{
        {QStringLiteral("save_bs"), QStringLiteral("1")},
        {QStringLiteral("vm_rq"), h.vm_rq.trimmed()},
        {QStringLiteral("wldw"), h.wldw.trimmed()},
        {QStringLiteral("wldw_ty"), h.wldw_ty.trimmed().isEmpty() ? shortCode(h.wldw.trimmed()) : h.wldw_ty.trimmed()},
        {QStringLiteral("lxr"), h.lxr.trimmed()},
        {QStringLiteral("lxr_ty"), h.lxr_ty.trimmed().isEmpty() ? shortCode(h.lxr.trimmed()) : h.lxr_ty.trimmed()},
        {QStringLiteral("lxdh"), h.lxdh.trimmed()},
        {QStringLiteral("khdh"), h.khdh.trimmed()},
        {QStringLiteral("vm_ywy"), h.vm_ywy.trimmed()},
        {QStringLiteral("vm_fkfs"), h.fkfs.trimmed()},
        {QStringLiteral("vm_fplx"), h.fplx.trimmed()},
        {QStringLiteral("kv_fph"), h.fph.trimmed()},
        {QStringLiteral("kv_yhyy"), h.yhyy},
        {QStringLiteral("kv_zy"), h.zy},
        {QStringLiteral("kv_sl"), boxText(a.tax)},
        {QStringLiteral("kv_sl_px"), fmt::tax(a.tax)},
        {QStringLiteral("kv_thje"), st.returned.isZero() ? QStringLiteral("0.00") : head.text(QStringLiteral("kv_thje"))},
        {QStringLiteral("kv_ysje_true"), boxText(actual)},
        {QStringLiteral("kv_ysje_true_px"), fmt::px(actual)},
    };
    // 录入员: the user who entered the bill; a later save by another user keeps it.
    if (!st.saved) values.insert(QStringLiteral("vm_name"), s_.login().currentUser);
    const std::pair<const char*, Money> money[] = {{"kv_pjje", a.parts},     {"kv_ysfy", a.freight}, {"kv_yhje", a.discount},
                                                   {"kv_ysje", a.receivable}, {"kv_ssje", a.received}, {"kv_sqje", a.owed},
                                                   {"kv_kdj", a.billed}};
    for (const auto& [col, value] : money) {
        values.insert(QString::fromLatin1(col), boxText(value));
        values.insert(QString::fromLatin1(col) + QStringLiteral("_px"), fmt::px(value));
    }
    if (keepOwed)
        for (const char* col : {"kv_sqje", "kv_sqje_px", "kv_ysje_true", "kv_ysje_true_px"}) values.remove(QString::fromLatin1(col));
    putBillFigures(values, figures);
    dropUnchanged(values, head);
    if (!values.isEmpty()) db.updateRow(kHeaders, head.id(), values);

    // The VAT split of the lines, at the real and at the billed price, each with every decimal the
    // line holds (a price kept as stored, 2.64495, not its twin 2.64): what the split adds up to is
    // the line's amount.
    if (!h.fplx.trimmed().isEmpty() && !rate.isZero()) {
        QSqlQuery upd = db.prepare(QStringLiteral(
            "UPDATE vm64_xsgl_xsd_kd SET bhsj = :bhsj, bhsj_px = :bhsj, bhsj_kddj = :bhsjk, bhsj_px_kddj = :bhsjk, "
            "se = :se, se_px = :se, se_kddj = :sek, se_px_kddj = :sek, bhse = :bhse, bhse_px = :bhse, "
            "bhse_kddj = :bhsek, bhse_px_kddj = :bhsek WHERE id = :id"));
        const QString action = QStringLiteral("保存");
        for (const Row& l : db.select(QStringLiteral("SELECT id, ljdh, ljmc, sl, sxsj, kddj FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh "
                                                     "ORDER BY CAST(xh AS INTEGER), id"),
                                      dh(n))) {
            const Money q = amountsql::partFigure(l, QStringLiteral("sl"), QStringLiteral("数量"), action);
            const TaxSplit real =
                splitTax(amountsql::partFigure(l, QStringLiteral("sxsj"), QStringLiteral("销售单价"), action), q, rate);
            const TaxSplit billed =
                splitTax(amountsql::partFigure(l, QStringLiteral("kddj"), QStringLiteral("开单单价"), action), q, rate);
            upd.bindValue(QStringLiteral(":bhsj"), fmt::tax(real.bhsj));
            upd.bindValue(QStringLiteral(":bhsjk"), fmt::tax(billed.bhsj));
            upd.bindValue(QStringLiteral(":se"), fmt::tax(real.se));
            upd.bindValue(QStringLiteral(":sek"), fmt::tax(billed.se));
            upd.bindValue(QStringLiteral(":bhse"), fmt::tax(real.bhse));
            upd.bindValue(QStringLiteral(":bhsek"), fmt::tax(billed.bhse));
            upd.bindValue(QStringLiteral(":id"), l.id());
            Database::run(upd);
        }
    }
    // The VAT print's sums of the billed split, as the lines hold it now (without a rate, as an earlier
    // save left it): a split that is no number stops the save, never prints as nothing.
    const QList<Money> split = amountsql::sum(db, QStringLiteral("FROM vm64_xsgl_xsd_kd"), QStringLiteral("WHERE vm_dh = :dh"), dh(n),
                                              {{QStringLiteral("bhse_px_kddj"), QStringLiteral("不含税额")},
                                               {QStringLiteral("se_px_kddj"), QStringLiteral("税额")}},
                                              {QStringLiteral("ljdh"), QStringLiteral("零件编码")}, QStringLiteral("保存"));
    result.billedExTax = split.value(0);
    result.billedTax = split.value(1);
    writeLog(s_, logText(n, QStringLiteral("保存")));
    return result;
}

std::optional<SaveResult> SalesBillRules::save(const QString& number, const SalesHeader& h) {
    const QString n = number.trimmed();
    Database& db = s_.conn();
    Transaction tx(db);
    if (lineCount(n) == 0) return std::nullopt;
    const auto head = headerRow(db, n);
    if (!head) throw Error(QStringLiteral("单据【%1】已不存在，不能保存！").arg(n));
    SaveResult r = saveIn(db, n, h, *head);
    tx.commit();
    return r;
}

Status SalesBillRules::checkSettle(const SalesHeader& h) {
    if (h.vm_rq.trimmed().isEmpty()) return Status::fail(QStringLiteral("【销售日期】不能为空！"), QStringLiteral("vm_rq"));
    if (h.fkfs.trimmed().isEmpty()) return Status::fail(QStringLiteral("【付款方式】不能为空！"), QStringLiteral("vm_fkfs"));
    return Status::ok();
}

void SalesBillRules::requireWindowTaken(Database& db, const QString& number, const std::optional<SalesHeader>& window) {
    if (!window) return;
    if (const auto head = headerRow(db, number)) requireTaken(*head, *window);
}

Status SalesBillRules::windowTaken(const QString& number, const SalesHeader& window) const {
    return capture([&] { requireWindowTaken(s_.conn(), number, window); });
}

std::optional<SettleResult> SalesBillRules::settle(const QString& number, const SalesHeader& h) {
    const QString n = number.trimmed();
    const SalesKind kind = kindOf(n);
    Database& db = s_.conn();
    Transaction tx(db);
    if (lineCount(n) == 0) return std::nullopt;
    if (const Status s = checkSettle(h); !s) throw s.error();
    const auto head = headerRow(db, n);
    if (!head) throw Error(QStringLiteral("单据【%1】已不存在，不能结款！").arg(n));
    if (head->text(QStringLiteral("kd")) == QStringLiteral("1"))
        throw Error(QStringLiteral("单据【%1】已经结款，不能重复结款！").arg(n));

    SettleResult r;
    r.saved = saveIn(db, n, h, *head);
    // Settled once: the mark is set only on a bill still open.
    if (db.exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET kd = '1' WHERE id = :id AND COALESCE(kd, '') <> '1'"),
                {{QStringLiteral(":id"), head->id()}}) != 1)
        throw Error(QStringLiteral("单据【%1】已经结款，不能重复结款！").arg(n));

    const SalesAmounts& a = r.saved.amounts;
    const QDateTime now = s_.clock().now();
    if (kind != SalesKind::Quotation && !a.received.isZero()) {
        Params receipt{
            {QStringLiteral("vm_dh"), n},
            {QStringLiteral("vm_jsrq"), h.vm_rq.trimmed()},
            {QStringLiteral("wldw"), h.wldw.trimmed()},
            {QStringLiteral("wldw_ty"), shortCode(h.wldw.trimmed())},
            {QStringLiteral("lxr"), h.lxr.trimmed()},
            {QStringLiteral("lxr_ty"), shortCode(h.lxr.trimmed())},
            {QStringLiteral("lxdh"), h.lxdh.trimmed()},
            {QStringLiteral("khdh"), h.khdh.trimmed()},
            {QStringLiteral("kv_yhyy"), h.yhyy},
            {QStringLiteral("kv_zy"), h.zy},
            {QStringLiteral("vm_fkfs"), h.fkfs.trimmed()},
            {QStringLiteral("vm_fplx"), h.fplx.trimmed()},
            {QStringLiteral("vm_ph"), h.fph.trimmed()},
            {QStringLiteral("vm_ywy"), h.vm_ywy.trimmed()},
            {QStringLiteral("vm_name"), s_.login().currentUser},
            {QStringLiteral("vm_rq"), fmt::date(now.date())},
            {QStringLiteral("vm_sj"), fmt::shortTime(now.time())},
        };
        const std::pair<const char*, Money> money[] = {{"kv_pjje", a.parts},     {"kv_ysfy", a.freight},   {"kv_yhje", a.discount},
                                                       {"kv_ysje", a.receivable}, {"kv_ssje", a.received}, {"kv_sqje", a.owed}};
        for (const auto& [col, value] : money) {
            receipt.insert(QString::fromLatin1(col), boxText(value));
            receipt.insert(QString::fromLatin1(col) + QStringLiteral("_px"), fmt::px(value));
        }
        db.insertRow(QStringLiteral("vm64_cwgl_yskjl"), receipt);
        r.receiptRecorded = true;
    }
    db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET kd = '1' WHERE vm_dh = :dh"), dh(n));

    // A customer not yet on file joins the customer file (a bill without customer adds nothing).
    r.customerAdded = addCustomerIfNew(db, h.wldw, h.khdh, h.lxr, h.lxdh);
    tx.commit();
    return r;
}

void SalesBillRules::voidBill(const QString& number) {
    const QString n = number.trimmed();
    Database& db = s_.conn();
    Transaction tx(db);
    if (movesStock(kindOf(n))) {
        const QString action = QStringLiteral("作废");
        // Every quantity is read before any stock moves: one that is no number, of a line or of a
        // posted return of it, stops the voiding before anything is written; nothing is given back
        // as 0, nor as if nothing had been returned.
        struct Back {
            qint64 stockId;
            QString line;
            Money sold;
        };
        std::vector<Back> back;
        for (const Row& l : db.select(QStringLiteral("SELECT id, glid, sl, ljdh, ljmc FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh ORDER BY id"), dh(n)))
            if (const qint64 stockId = stockOf(l); stockId != 0)  // urgent parts never came from stock
                back.push_back({stockId, QString::number(l.id()), amountsql::partFigure(l, QStringLiteral("sl"), QStringLiteral("数量"), action)});
        // What the customer still has: a posted return brought its share back already.
        const QHash<QString, Money> returned = postedReturned(db, n, action);
        for (const Back& b : back)
            if (const Money q = b.sold - returned.value(b.line); !q.isZero()) moveStock(db, b.stockId, q.tenThousandths(), action);
    }
    for (const char* sql : {"DELETE FROM vm64_cwgl_yskjl WHERE vm_dh = :dh",
                            "DELETE FROM vm64_cwgl_xsthjl WHERE vm_dh = :dh",
                            "DELETE FROM vm64_cwgl_yskjl_th WHERE vm_dh = :dh",
                            "DELETE FROM vm64_xsgl_xsd_kd_th WHERE vm_dh = :dh",
                            "DELETE FROM vm64_xsgl_khzl_th WHERE vm_dh = :dh",
                            "DELETE FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh",
                            "DELETE FROM vm64_xsgl_khzl WHERE vm_dh = :dh",
                            "DELETE FROM vm64_xsgl_xsd_jj WHERE vm_dh = :dh"})
        db.exec(QString::fromLatin1(sql), dh(n));
    writeLog(s_, logText(n, QStringLiteral("作废")));
    tx.commit();
}

bool SalesBillRules::abandon(const QString& number) {
    const QString n = number.trimmed();
    Database& db = s_.conn();
    Transaction tx(db);
    if (lineCount(n) > 0) return false;
    db.exec(QStringLiteral("DELETE FROM vm64_xsgl_khzl WHERE vm_dh = :dh AND COALESCE(kd, '') <> '1'"), dh(n));
    tx.commit();
    return true;
}

QString SalesBillRules::newNumber(const QString& number) {
    const auto kind = docKindOf(number);
    if (!kind) return {};
    return reserveDocNumber(s_, *kind);
}

ReopenedBill SalesBillRules::reopen(const QString& chosen, const QString& currentNumber) {
    const QString c = chosen.trimmed();
    const QString cur = currentNumber.trimmed();
    Database& db = s_.conn();
    Transaction tx(db);
    const auto r = headerRow(db, c);
    if (!r || r->text(QStringLiteral("save_bs")) != QStringLiteral("1"))
        throw Error(QStringLiteral("单据【%1】已不存在或没有保存，不能打开！").arg(c));
    if (kindOf(c) != kindOf(cur)) throw Error(QStringLiteral("单据【%1】不是%2，不能在此打开！").arg(c, kindName(kindOf(cur))));
    // The boxes show these figures and a save writes them back: one that is no number is refused,
    // never shown (and saved) as 0.
    for (const auto& [column, caption] : {std::pair{"kv_ysfy", "运输费用"}, {"kv_yhje", "优惠金额"}, {"kv_ssje", "实收金额"}})
        amountsql::documentFigure(*r, QString::fromLatin1(column), QString::fromUtf8(caption), QStringLiteral("打开"));
    DocumentLease(db, s_.leaseHolder()).claim(c);  // not while a window of another program shows it
    // The window's former bill: a placeholder (or a bill whose lines were all deleted) goes.
    if (c != cur && lineCount(cur) == 0)
        db.exec(QStringLiteral("DELETE FROM vm64_xsgl_khzl WHERE vm_dh = :dh AND COALESCE(kd, '') <> '1'"), dh(cur));
    ReopenedBill b;
    b.number = c;
    const QString action = QStringLiteral("打开");
    b.header = headerOf(*r, action);
    b.rate = invoiceRate(b.header.fplx);
    b.state = stateOf(*r, action);
    if (!b.state.returned.isZero())
        b.state.returnedCost =
            lineTotals(c, action).cost.rounded(2) - billFigures(readSalesParts(db, {c}, action), c, b.state.returned).cost;
    tx.commit();
    return b;
}

}  // namespace kv::sales

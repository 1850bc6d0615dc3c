/*
 * Serves the statistics of sales bills, quotations and sales returns with one class, where a
 * SalesStatsVariant supplies the texts that differ by kind. billFilter() and lineFilter() turn the
 * search into a Filter for billsQuery() and linesQuery(), and the same Filter goes to the totals,
 * the print lists and the text exports, so that they cover the rows of the grid. The database adds
 * up the totals for the screen, while print and text export add up the rows they write as they
 * read them. An amount that is no number stops the sums with an error naming bill and column.
 */
#include "stats/salesstats.h"

#include "db/amountsql.h"

#include "db/database.h"
#include "db/listcolumns.h"
#include "finance/settlement.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "stats/statstext.h"
#include "text/formats.h"
#include "text/makercredit.h"
#include "text/varianttexts.h"

#include <tuple>
#include <utility>

namespace kv::stats {

namespace {



using columns::first;
using columns::selectOf;
using columns::text;

// An amount: "0.00", or ",0.00" with `thousands`; `footerColor` colours its footer sum.
ListColumn money(const char* field, const char* title, bool sum, int width = 82, const char* footerColor = "", bool thousands = false) {
    // `sum` stands before `width` here and after it in columns::money. A swapped pair would
    // compile, since bool and int convert to each other.
    ListColumn c = columns::money(field, title, width, sum, thousands);
    c.footerColor = QString::fromLatin1(footerColor);
    return c;
}
ListColumn grouped(const char* field, const char* title, bool sum, int width = 82, const char* footerColor = "") {
    // Differs from money() only in the thousands separators; field, sum and colour behave the
    // same.
    return money(field, title, sum, width, footerColor, true);
}

// The first column of a grid: "合计" in red.
ListColumn firstRed(const char* field, const char* title, int width) {
    ListColumn c = first(field, title, width);
    c.footerColor = QStringLiteral("red");
    return c;
}

ListColumn quantity(const char* field, const char* title, int width = 52) { return columns::quantity(field, title, width); }

// The texts of the kinds in the order of SalesStatsKind: sales, quotation, sales return.
const VariantText<SalesStatsVariant, 3> kTexts[] = {
    {&SalesStatsVariant::screenClass, {"TForm_cwgl_xstj", "TForm_cwgl_xstj", "TForm_cwgl_xsthtj"}},
    {&SalesStatsVariant::mode, {"XS", "BJ", "XSTH"}},
    {&SalesStatsVariant::caption, {"销售单统计", "销售报价单统计", "销售退货单统计"}},
    {&SalesStatsVariant::tab1, {"销售单据", "报价单号", "销售退货单据"}},
    {&SalesStatsVariant::tab2, {"销售明细", "报价配件", "销售退货明细"}},
    {&SalesStatsVariant::headerTable, {"vm64_xsgl_khzl", "vm64_xsgl_khzl", "vm64_xsgl_khzl_th"}},
    {&SalesStatsVariant::lineTable, {"vm64_xsgl_xsd_kd", "vm64_xsgl_xsd_kd", "vm64_xsgl_xsd_kd_th"}},
    {&SalesStatsVariant::number, {"vm_dh", "vm_dh", "vm_dh_th"}},
    {&SalesStatsVariant::printRight1, {"qx278", "qx286", "qx282"}},
    {&SalesStatsVariant::exportRight1, {"qx279", "qx287", "qx283"}},
    {&SalesStatsVariant::printRight2, {"qx280", "qx288", "qx284"}},
    {&SalesStatsVariant::exportRight2, {"qx281", "qx289", "qx285"}},
    {&SalesStatsVariant::nameTag1, {"tj_xslscx", "tj_xslscx", "xsthlscx_tj"}},
    {&SalesStatsVariant::nameTag2, {"tj_xslscx1", "tj_xslscx1", "xsthlscx_tj1"}},
    {&SalesStatsVariant::partTag, {"xstj", "xstj", "xsthtj"}},
    {&SalesStatsVariant::billTitle, {"－销售清单", "－报价清单", "－销售退货清单"}},
    {&SalesStatsVariant::lineTitle, {"－配件销售清单", "－配件报价清单", "－配件退货清单"}},
};

SalesStatsVariant make(SalesStatsKind kind) {
    // The kind's numeric value is the index into every row of kTexts. A new or reordered
    // SalesStatsKind needs the texts moved to match, or one kind would silently get the tables and
    // captions of another.
    SalesStatsVariant v;
    v.kind = kind;
    applyVariantTexts(v, kTexts, static_cast<std::size_t>(kind));
    return v;
}

// Besides laying out the grid, this list is where billTotals() and the exports look up captions
// for their error messages, so a changed title shows there too.
QList<ListColumn> salesBillColumns() {
    return {firstRed("vm_dh", "单据编号", 130),     text("vm_rq", "开单日期", 82),
            text("wldw", "客户名称", 150),          text("lxr", "联系人", 70),
            money("kv_pjlr", "配件利润", true, 82, "red"), grouped("kv_cbj", "配件成本", true),
            money("kv_pjje", "配件金额", true),     money("kv_ysfy", "运输费用", true),
            money("kv_yhje", "优惠金额", true),     money("kv_ysje", "应收金额", true),
            grouped("kv_thje", "退货金额", true),   grouped("kv_ysje_true", "实际应收", true),
            grouped("kv_ssje", "已收金额", true),   grouped("kv_sqje", "尚欠金额", true),
            text("vm_fkfs", "付款方式", 70),        text("vm_fplx", "发票类型", 80),
            text("vm_ywy", "业务员", 60),           text("vm_name", "录入员", 60),
            text("kv_yhyy", "优惠原因", 90),        text("kv_zy", "摘要", 120)};
}

QList<ListColumn> salesLineColumns() {
    // Built apart from the list because its footer colour must be set before it is copied in.
    ListColumn payment = text("vm_fkfs", "付款方式", 90);
    payment.footerColor = QStringLiteral("blue");  // the profit of the listed lines
    // Each field must be an alias in kSalesLines, the source these columns are selected from. Unit
    // prices carry no footer sum here; the amounts do.
    return {firstRed("vm_dh", "单据编号", 130), text("vm_rq", "日期", 82),
            text("wldw", "客户名称", 140),      text("lxr", "联系人", 70),
            text("ljdh", "零件编码", 100),      text("ljmc", "零件名称", 120),
            text("cx", "车型", 70),             text("cd", "产地", 60),
            text("dw", "单位", 40),             quantity("sl", "数量"),
            money("sxsj", "销售单价", false),   money("sxsj_hj", "销售金额", true),
            money("kddj", "开单单价", false),   money("kddj_hj", "开单金额", true),
            grouped("cbj", "进货单价", false),  grouped("cbj_hj", "进货金额", true, 82, "blue"),
            money("kv_pjlr", "利润", true, 82, "red"), text("kw", "货位", 60),
            payment,                            text("vm_fplx", "发票类型", 80),
            text("vm_ywy", "业务员", 60),       text("vm_name", "录入员", 60)};
}

// Starts with the return's own number, vm_dh_th. The number of the sale it goes back to, vm_dh, is
// an ordinary column.
QList<ListColumn> returnBillColumns() {
    return {firstRed("vm_dh_th", "退货单号", 140), text("vm_dh", "销售单号", 130),
            text("vm_rq", "开单日期", 82),        text("wldw", "客户名称", 150),
            text("lxr", "联系人", 70),            grouped("kv_ytje", "应退金额", true),
            grouped("kv_ssje", "已付金额", true), grouped("kv_sqje", "尚欠金额", true),
            text("vm_fkfs", "付款方式", 70),      text("vm_fplx", "发票类型", 80),
            text("vm_name", "录入员", 60),        text("vm_zy", "退货原因", 140)};
}

QList<ListColumn> returnLineColumns() {
    // Each field has to be an alias in kReturnLines. That source has no vm_ywy, so neither this
    // list nor the return branch of lineFilter() uses it.
    return {firstRed("vm_dh_th", "退货单号", 140), text("vm_rq", "开单日期", 82),
            text("wldw", "客户名称", 140),      text("lxr", "联系人", 70),
            text("ljdh", "零件编码", 100),      text("ljmc", "零件名称", 120),
            text("cx", "车型", 70),             text("cd", "产地", 60),
            quantity("sl", "数量"),             text("dw", "单位", 40),
            grouped("thdj", "退货单价", true),  grouped("thdj_hj", "退货金额", true),
            grouped("sxsj", "销售单价", true),  grouped("sxsj_hj", "销售金额", true),
            grouped("cbj", "进货单价", true),   grouped("cbj_hj", "进货金额", true),
            text("kw", "货位", 60),             text("vm_fkfs", "付款方式", 70),
            text("vm_fplx", "发票类型", 80),    text("vm_name", "录入员", 60),
            text("vm_dh", "销售单号", 130)};
}

// The line source: each line with the columns of its header, only lines of settled headers (and,
// on sales, settled lines).
const char* kSalesLines =
    "FROM (SELECT l.id AS id, h.vm_dh AS vm_dh, h.vm_rq AS vm_rq, h.wldw AS wldw, h.wldw_ty AS wldw_ty, h.lxr AS lxr, "
    "h.lxr_ty AS lxr_ty, h.vm_fkfs AS vm_fkfs, h.vm_fplx AS vm_fplx, h.vm_ywy AS vm_ywy, h.vm_name AS vm_name, "
    "l.ljdh AS ljdh, l.ljdh_ty AS ljdh_ty, l.ljmc AS ljmc, l.ljmc_ty AS ljmc_ty, l.wbdm AS wbdm, l.cx AS cx, l.cd AS cd, "
    "l.dw AS dw, l.kw AS kw, l.sl AS sl, l.sxsj AS sxsj, l.sxsj_px AS sxsj_px, l.sxsj_hj AS sxsj_hj, "
    "l.sxsj_hj_px AS sxsj_hj_px, l.kddj AS kddj, l.kddj_hj AS kddj_hj, l.cbj AS cbj, l.cbj_px AS cbj_px, "
    "l.cbj_hj AS cbj_hj, l.cbj_hj_px AS cbj_hj_px, l.kv_pjlr AS kv_pjlr, l.kv_pjlr_px AS kv_pjlr_px "
    "FROM vm64_xsgl_xsd_kd l JOIN vm64_xsgl_khzl h ON h.vm_dh = l.vm_dh WHERE h.kd = '1' AND l.kd = '1') AS t";

// The join is wrapped as a derived table so that filters and ORDER BY can use bare names: inside
// the join a plain vm_dh or id could mean either table. Line and header meet on the return number,
// and only the header's kd is tested here.
const char* kReturnLines =
    "FROM (SELECT l.id AS id, h.vm_dh_th AS vm_dh_th, h.vm_dh AS vm_dh, h.vm_rq AS vm_rq, h.wldw AS wldw, "
    "h.wldw_ty AS wldw_ty, h.lxr AS lxr, h.lxr_ty AS lxr_ty, h.vm_fkfs AS vm_fkfs, h.vm_fplx AS vm_fplx, "
    "h.vm_name AS vm_name, l.ljdh AS ljdh, l.ljdh_ty AS ljdh_ty, l.ljmc AS ljmc, l.ljmc_ty AS ljmc_ty, l.wbdm AS wbdm, "
    "l.cx AS cx, l.cd AS cd, l.dw AS dw, l.kw AS kw, l.sl AS sl, l.thdj AS thdj, l.thdj_hj AS thdj_hj, l.sxsj AS sxsj, "
    "l.sxsj_hj AS sxsj_hj, l.cbj AS cbj, l.cbj_hj AS cbj_hj "
    "FROM vm64_xsgl_xsd_kd_th l JOIN vm64_xsgl_khzl_th h ON h.vm_dh_th = l.vm_dh_th WHERE h.kd = '1') AS t";

}  // namespace

const SalesStatsVariant& salesStatsVariant(SalesStatsKind kind) {
    // Each variant is built once, on the first call, and lives until the program ends, so a caller
    // may keep the returned reference.
    static const SalesStatsVariant sales = make(SalesStatsKind::Sales);
    static const SalesStatsVariant quotation = make(SalesStatsKind::Quotation);
    static const SalesStatsVariant returns = make(SalesStatsKind::SalesReturn);
    switch (kind) {
        case SalesStatsKind::Sales: return sales;
        case SalesStatsKind::Quotation: return quotation;
        // Returns leave the switch and share the final return statement, which also gives every
        // path a result. A value outside the three kinds would be treated as a sales return.
        case SalesStatsKind::SalesReturn: break;
    }
    return returns;
}

QString printDateText(const QDate& from, const QDate& to) {
    // Says in words what addDates() filters: with only `to` = 2024-05-03 the heading names that
    // single day, not an open range.
    if (from.isValid() && to.isValid())
        return QStringLiteral("开单日期从：") + fmt::date(from) + QStringLiteral(" 至：") + fmt::date(to);
    if (from.isValid()) return QStringLiteral("开单日期：") + fmt::date(from);
    if (to.isValid()) return QStringLiteral("开单日期：") + fmt::date(to);
    return QStringLiteral("开单日期：未指定日期");
}

// The kv:: in front is needed: a bare makerCredit() inside this namespace would find this very
// function and call itself without end.
QString makerCredit() { return kv::makerCredit(); }

SalesStatsRules::SalesStatsRules(const Session& session, SalesStatsKind kind) : s_(session), v_(salesStatsVariant(kind)) {}

std::unique_ptr<ListQuery> SalesStatsRules::billsQuery() const {
    if (v_.isReturn())
        return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_khzl_th"), returnBillColumns(), QStringLiteral("id DESC"));
    // The list is used twice, for the shown columns and for the select list. The latter also
    // fetches the "_px" fields, which the grid does not show but twin() reads when the bills are
    // printed.
    const QList<ListColumn> c = salesBillColumns();
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_khzl"), c, QStringLiteral("id DESC"),
                                       selectOf(c, {QStringLiteral("kv_pjje_px"), QStringLiteral("kv_cbj_px"),
                                                    QStringLiteral("kv_pjlr_px"), QStringLiteral("kv_sqje_px")}));
}

// Bills come newest number first, while the lines inside one bill keep ascending id order, so a
// bill's lines stay together.
std::unique_ptr<ListQuery> SalesStatsRules::linesQuery() const {
    if (v_.isReturn())
        return std::make_unique<ListQuery>(s_.conn(), QString::fromUtf8(kReturnLines), returnLineColumns(),
                                           QStringLiteral("vm_dh_th DESC, id"));
    const QList<ListColumn> c = salesLineColumns();
    // The extra "_px" fields are for output: linePrint() reads them through twin(), and lineText()
    // reads those of price and cost directly.
    return std::make_unique<ListQuery>(s_.conn(), QString::fromUtf8(kSalesLines), c, QStringLiteral("vm_dh DESC, id"),
                                       selectOf(c, {QStringLiteral("sxsj_px"), QStringLiteral("sxsj_hj_px"), QStringLiteral("cbj_px"),
                                                    QStringLiteral("cbj_hj_px"), QStringLiteral("kv_pjlr_px")}));
}

void SalesStatsRules::addDates(Filter& f, const QString& column, const QDate& from, const QDate& to) const {
    // Both: the range; one alone: exactly that day.
    const QDate a = from.isValid() ? from : to;
    // With only `to` = 2024-05-03, a takes `to` and b is `to` already, so both bounds are the same
    // day. With neither date both remain invalid.
    const QDate b = to.isValid() ? to : from;
    f.dateFrom(column, a);
    f.dateTo(column, b);
}

Filter SalesStatsRules::billFilter(const SalesStatsSearch& s) const {
    Filter f;
    const bool x = s.exact;
    if (v_.isReturn()) {
        // Returns have a table of their own, so their number pattern is fixed and needs no bound
        // value.
        f.raw(QStringLiteral("kd = '1' AND vm_dh_th LIKE '%XSTH%'"));
        f.field(x, QStringLiteral("vm_dh_th"), s.returnNumber.trimmed());
        f.field(x, QStringLiteral("vm_dh"), s.number.trimmed());
    } else {
        // Sales and quotations share a table, and the variant's mode decides which are listed:
        // "XS" must occur in the number for sales, "BJ" for quotations.
        f.raw(QStringLiteral("kd = '1' AND vm_dh LIKE :mode"), {{QStringLiteral(":mode"), likeContains(v_.mode)}});
        f.field(x, QStringLiteral("vm_dh"), s.number.trimmed());
    }
    f.name(x, s.partner.trimmed(), QStringLiteral("wldw"), QStringLiteral("wldw_ty"));
    f.field(x, QStringLiteral("khdh"), s.code.trimmed());
    f.name(x, s.contact.trimmed(), QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    f.chosenName(x, QStringLiteral("vm_fkfs"), s.method);
    f.chosenName(x, QStringLiteral("vm_fplx"), s.invoiceType);
    // Only sales and quotations can be narrowed by vm_ywy; a salesman given for returns is
    // ignored.
    if (!v_.isReturn()) f.field(x, QStringLiteral("vm_ywy"), s.salesman.trimmed());
    addDates(f, QStringLiteral("vm_rq"), s.from, s.to);
    // Settled: the one test of "owes nothing" ("0", "0.00", "0.0" alike).
    if (s.settled == QStringLiteral("是")) f.raw(amountsql::isZero(QStringLiteral("kv_sqje")));
    else if (s.settled == QStringLiteral("否")) f.raw(amountsql::isNotZero(QStringLiteral("kv_sqje")));
    return f;
}

// Works on the aliases of kSalesLines and kReturnLines rather than on real tables. It needs no
// test of kd, because those sources have already dropped the rows that are not settled.
Filter SalesStatsRules::lineFilter(const SalesStatsSearch& s) const {
    Filter f;
    const bool x = s.exact;
    if (v_.isReturn()) f.raw(QStringLiteral("vm_dh_th LIKE '%XSTH%'"));
    else f.raw(QStringLiteral("vm_dh LIKE :mode"), {{QStringLiteral(":mode"), likeContains(v_.mode)}});
    f.name(x, s.partCode.trimmed(), QStringLiteral("ljdh"), QStringLiteral("ljdh_ty"));
    // The part name is also looked for in wbdm, a third column beside the name and its code.
    f.name(x, s.partName.trimmed(), QStringLiteral("ljmc"), QStringLiteral("ljmc_ty"), QStringLiteral("wbdm"));
    f.name(x, s.partner.trimmed(), QStringLiteral("wldw"), QStringLiteral("wldw_ty"));
    f.name(x, s.contact.trimmed(), QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    f.chosenName(x, QStringLiteral("vm_fkfs"), s.method);
    f.chosenName(x, QStringLiteral("vm_fplx"), s.invoiceType);
    // Return lines can be found by either number, that of the sale or that of the return. The
    // salesman test belongs to the other branch, as the return source offers no such column.
    if (v_.isReturn()) {
        f.field(x, QStringLiteral("vm_dh"), s.number.trimmed());
        f.field(x, QStringLiteral("vm_dh_th"), s.returnNumber.trimmed());
    } else {
        f.field(x, QStringLiteral("vm_ywy"), s.salesman.trimmed());
    }
    addDates(f, QStringLiteral("vm_rq"), s.from, s.to);
    return f;
}

namespace {

// The caption of a list's column, for the messages naming it.
QString captionOf(const QList<ListColumn>& columns, const QString& field) {
    // Among the bill columns "kv_pjje" gives "配件金额". A field that is not in the list comes back
    // unchanged, so a message always has some name to show.
    for (const ListColumn& c : columns)
        if (c.field == field) return c.title;
    return field;
}

// Exact sums of columns over the rows of a source and filter, in one pass; a text that is not a
// number stops the totals naming the bill and the column by their captions.
QList<Money> sumsOf(Database& db, const QString& from, const Filter& f, const QList<ListColumn>& columns,
                    const QStringList& fields, const QString& key) {
    QList<amountsql::Summed> summed;
    // The sums come back in the order of `fields`, and the callers pick them by position.
    // Reordering the fields means changing the value(n) calls as well.
    for (const QString& field : fields) summed.append({field, captionOf(columns, field)});
    return amountsql::sum(db, from, f.where(), f.params(), summed, {key, captionOf(columns, key)});
}

}  // namespace

BillTotals SalesStatsRules::billTotals(const Filter& bills) const {
    // The three columns summed below are not among those of return bills, so returns get default
    // totals without a query.
    if (v_.isReturn()) return {};
    const QList<Money> s = sumsOf(s_.conn(), QStringLiteral("FROM vm64_xsgl_khzl"), bills, salesBillColumns(),
                                  {QStringLiteral("kv_pjje"), QStringLiteral("kv_cbj"), QStringLiteral("kv_pjlr")}, QStringLiteral("vm_dh"));
    // The profit is the sum of the stored kv_pjlr values, not parts less cost; lineTotals()
    // derives its profit instead.
    return {s.value(0), s.value(1), s.value(2)};
}

LineTotals SalesStatsRules::lineTotals(const Filter& lines) const {
    // Source, column list and key switch together on the kind. The key must be an alias of the
    // chosen source, since it names the offending bill in an error.
    const QString from = QString::fromUtf8(v_.isReturn() ? kReturnLines : kSalesLines);
    const QList<Money> s = sumsOf(s_.conn(), from, lines, v_.isReturn() ? returnLineColumns() : salesLineColumns(),
                                  {QStringLiteral("sxsj_hj"), QStringLiteral("cbj_hj")}, v_.isReturn() ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh"));
    return lineTotals(s.value(0), s.value(1));
}

// Selling amounts of 500.00 with a cost of 320.00 give a profit of 180.00. Stored line profits
// play no part here.
LineTotals SalesStatsRules::lineTotals(Money sales, Money cost) { return {sales, cost, sales - cost}; }

QStringList SalesStatsRules::paymentMethods() const { return finance::paymentMethodList(s_.conn(), true); }
QStringList SalesStatsRules::invoiceTypes() const { return finance::invoiceTypeList(s_.conn()); }
QStringList SalesStatsRules::salesmen() const { return finance::handlerList(s_.conn()); }

QString SalesStatsRules::logText(int tab, const QString& action) const {
    // Tab 0 stands for the bills and any other value for the lines. For sales, tab 0 with the
    // action "打印" gives "销售单统计－单据(打印)".
    return v_.caption + (tab == 0 ? QStringLiteral("－单据(") : QStringLiteral("－明细(")) + action + QStringLiteral(")");
}

void SalesStatsRules::log(int tab, const QString& action) const { writeLog(s_, logText(tab, action)); }

void SalesStatsRules::logOpened() const { writeLog(s_, QStringLiteral("001")); }

QString SalesStatsRules::printTitle(int tab) const {
    // The variant titles begin with their own "－", so they are joined to the name without a
    // separator.
    return s_.settings().qyxx.qymc + (tab == 0 ? v_.billTitle : v_.lineTitle);
}

namespace {

// The "0.00" twin as stored, or the amount formatted when the twin is empty (a text that is no
// number as it stands, never "0.00").
QString twin(const QSqlQuery& q, const QString& field) {
    // For "kv_pjje" this reads "kv_pjje_px". A query that did not select the twin gives an invalid
    // value, hence an empty text, and the plain amount is formatted instead.
    const QString px = q.value(field + QStringLiteral("_px")).toString();
    return px.isEmpty() ? fmt::moneyCell(q.value(field).toString()) : px;
}

QString captionOf(const ListQuery& q, const QString& field) { return captionOf(q.columns(), field); }

// Runs the query once and builds cells and totals in the same pass. A row holds the `plain` fields
// first and then the `amounts`, whereas `sums` follows the order of `summed`, so the two are
// indexed differently.
PrintList printList(ListQuery& q, const QStringList& plain, const QStringList& amounts, const QStringList& summed) {
    PrintList out;
    // One zero per summed field is set up in advance, so sums[i] exists for each of them even when
    // no row is found.
    for (qsizetype i = 0; i < summed.size(); ++i) out.sums << Money();
    QSqlQuery rows = q.run();
    while (Database::next(rows)) {
        QStringList cells;
        for (const QString& f : plain) cells << rows.value(f).toString();
        for (const QString& f : amounts) cells << twin(rows, f);
        for (qsizetype i = 0; i < summed.size(); ++i) {
            // The printed total never counts a text that is not a number as 0.
            const QString t = twin(rows, summed[i]);
            // The sum parses the very text that twin() gives for the cell, so the total agrees
            // with the amounts a reader can add up on the paper.
            const auto m = Money::parse(t);
            // A single unreadable amount ends the whole print; no partial list is returned. The
            // bill is named by the query's first column, which therefore has to stay the bill
            // number.
            if (!m)
                throw amountsql::notANumber(captionOf(q, q.columns().first().field), rows.value(q.columns().first().field).toString(),
                                            captionOf(q, summed[i]), t, QStringLiteral("打印"));
            out.sums[i] += *m;
        }
        out.rows.push_back(cells);
    }
    return out;
}

}  // namespace

PrintList SalesStatsRules::billPrint(const Filter& bills) const {
    auto q = billsQuery();
    q->setFilter(bills);
    // One list serves as both the printed and the summed amounts. As four plain fields come first,
    // sums[0] belongs to cell 4 (kv_pjje) and sums[3] to cell 7 (kv_sqje).
    const QStringList amounts{QStringLiteral("kv_pjje"), QStringLiteral("kv_cbj"), QStringLiteral("kv_pjlr"), QStringLiteral("kv_sqje")};
    return printList(*q, {QStringLiteral("vm_dh"), QStringLiteral("vm_rq"), QStringLiteral("wldw"), QStringLiteral("vm_fkfs")}, amounts,
                     amounts);
}

PrintList SalesStatsRules::linePrint(const Filter& lines) const {
    auto q = linesQuery();
    q->setFilter(lines);
    // The unit prices are printed but not summed, so the positions differ: sums[0] belongs to cell
    // 5 (sxsj_hj), sums[1] to cell 7 (cbj_hj) and sums[2] to cell 8 (kv_pjlr).
    return printList(*q, {QStringLiteral("ljdh"), QStringLiteral("ljmc"), QStringLiteral("cx"), QStringLiteral("sl")},
                     {QStringLiteral("sxsj"), QStringLiteral("sxsj_hj"), QStringLiteral("cbj"), QStringLiteral("cbj_hj"), QStringLiteral("kv_pjlr")},
                     {QStringLiteral("sxsj_hj"), QStringLiteral("cbj_hj"), QStringLiteral("kv_pjlr")});
}

// Writes the bill list as fixed-width text. Partner, date text and method only fill the heading;
// the rows are chosen by `bills` alone, so the caller must pass texts that describe that filter.
QByteArray SalesStatsRules::billText(const Filter& bills, const QString& partner, const QString& dateText, const QString& method,
                                     const SettingsCache& settings) const {
    TextListWriter w(settings);
    const QString title = v_.kind == SalesStatsKind::Quotation ? QStringLiteral("-报价清单") : QStringLiteral("-销售清单");
    w.begin(title);
    // An empty partner or method means no restriction and is printed as "全部客户" or "全部方式".
    w.line(w.gbk(QStringLiteral("客户名称：")) + w.padded(partner.isEmpty() ? QStringLiteral("全部客户") : partner, 35) +
           w.padded(dateText, 40) + w.gbk(QStringLiteral("付款方式：") + (method.isEmpty() ? QStringLiteral("全部方式") : method)));
    w.rule();
    // These widths are repeated cell by cell in the row loop (5, 17, 11, 24, 9 and four times 10).
    // Changing one here without the other would shift the columns away from their headings.
    w.heading({{QStringLiteral("序号"), 5},
               {QStringLiteral("单据编号"), 17},
               {QStringLiteral("开单日期"), 11},
               {QStringLiteral("客户名称"), 24},
               {QStringLiteral("付款方式"), 9},
               {QStringLiteral("配件金额"), 10},
               {QStringLiteral("配件成本"), 10},
               {QStringLiteral("配件利润"), 10},
               {QStringLiteral("尚欠金额"), 10}});
    auto q = billsQuery();
    q->setFilter(bills);
    QSqlQuery rows = q->run();
    int n = 0;
    // Reads from the current row of `rows`, so it and the helpers built on it may be called only
    // after a successful next().
    const auto t = [&rows](const char* field) { return rows.value(QString::fromLatin1(field)).toString(); };
    // A cell shows its amount "0.00", or a text that is no number as it stands.
    const auto amount = [&t](const char* field) { return fmt::moneyCell(t(field)); };
    // The totals are those of the rows printed, read with them; the profit is the sum of the
    // printed profits.
    BillTotals totals;
    // Bill number and caption are passed along with the amount, so that an error can tell the user
    // which bill and which column to correct.
    const auto summed = [&](const char* field) {
        return amountsql::figure(t(field), captionOf(*q, QStringLiteral("vm_dh")), t("vm_dh"), captionOf(*q, QString::fromLatin1(field)),
                                 QStringLiteral("打印"));
    };
    while (Database::next(rows)) {
        // The totals are added before the row is written, from the same fields its cells show. The
        // amount owed is printed but has no total.
        totals.parts += summed("kv_pjje");
        totals.cost += summed("kv_cbj");
        totals.profit += summed("kv_pjlr");
        // The counter is raised inside the expression, so numbering starts at 1 and follows the
        // query's order.
        w.line(w.figure(QString::number(++n), 5) + w.padded(t("vm_dh"), 17) + w.padded(t("vm_rq"), 11) + w.padded(t("wldw"), 24) +
               w.padded(t("vm_fkfs"), 9) + w.figure(amount("kv_pjje"), 10) + w.figure(amount("kv_cbj"), 10) +
               w.figure(amount("kv_pjlr"), 10) + w.figure(amount("kv_sqje"), 10));
    }
    w.rule();
    w.line(w.gbk(QStringLiteral("合计：") + QStringLiteral("  配件金额：￥") + totals.parts.fixed(2) +
                 QStringLiteral("   配件成本：￥") + totals.cost.fixed(2) + QStringLiteral("   配件利润：￥") + totals.profit.fixed(2)));
    w.end(makerCredit());
    // The bytes are taken last, after end() has been given the closing credit.
    return w.bytes();
}

// The counterpart of billText() for single lines, with the same flow of heading, rows and totals.
// Partner and date text are again only printed and do not narrow the rows.
QByteArray SalesStatsRules::lineText(const Filter& lines, const QString& partner, const QString& dateText,
                                     const SettingsCache& settings) const {
    TextListWriter w(settings);
    const QString title = v_.kind == SalesStatsKind::Quotation ? QStringLiteral("-配件报价清单") : QStringLiteral("-配件销售清单");
    w.begin(title);
    w.line(w.gbk(QStringLiteral("客户名称：")) + w.padded(partner.isEmpty() ? QStringLiteral("全部客户") : partner, 57) +
           w.gbk(dateText));
    w.rule();
    // The row loop repeats these widths up to the cost amount. The profit, as the last cell, is
    // written without a width, so a long figure there pushes nothing out of place.
    w.heading({{QStringLiteral("序号"), 5},
               {QStringLiteral("零件编码"), 15},
               {QStringLiteral("零件名称"), 18},
               {QStringLiteral("车型"), 14},
               {QStringLiteral("数量"), 5},
               {QStringLiteral("销售单价"), 10},
               {QStringLiteral("销售金额"), 11},
               {QStringLiteral("成本单价"), 10},
               {QStringLiteral("成本金额"), 10},
               {QStringLiteral("利润"), 7}});
    auto q = linesQuery();
    q->setFilter(lines);
    QSqlQuery rows = q->run();
    int n = 0;
    const auto t = [&rows](const char* field) { return rows.value(QString::fromLatin1(field)).toString(); };
    const auto amount = [&t](const char* field) { return fmt::moneyCell(t(field)); };
    // The totals are those of the rows printed, read with them; the profit is the sum of the
    // printed profits (a returned line's profit is lowered, its selling amount is not).
    Money sales, cost, profit;
    const auto summed = [&](const char* field) {
        return amountsql::figure(t(field), captionOf(*q, QStringLiteral("vm_dh")), t("vm_dh"), captionOf(*q, QString::fromLatin1(field)),
                                 QStringLiteral("打印"));
    };
    while (Database::next(rows)) {
        // The sums read the plain fields, while the cells below show their "_px" twins for price,
        // selling amount and cost.
        sales += summed("sxsj_hj");
        cost += summed("cbj_hj");
        // Adding the stored profits can differ from sales less cost: a line sold for 100.00 at a
        // cost of 60.00 whose profit was lowered to 20.00 adds 20.00 here, where lineTotals()
        // would arrive at 40.00.
        profit += summed("kv_pjlr");
        // The selling price and amount are printed exactly as their twins are stored, whereas cost
        // and profit pass through the money format first.
        w.line(w.figure(QString::number(++n), 5) + w.padded(t("ljdh"), 15) + w.padded(t("ljmc"), 18) + w.padded(t("cx"), 14) +
               w.figure(t("sl"), 5) + w.figure(t("sxsj_px"), 10) + w.figure(t("sxsj_hj_px"), 11) + w.figure(amount("cbj_px"), 10) +
               w.figure(amount("cbj_hj_px"), 10) + w.gbk(amount("kv_pjlr")));
    }
    w.rule();
    // The three figures are totals of separate columns, so the profit printed here need not equal
    // the first less the second.
    w.line(w.gbk(QStringLiteral("合计：") + QStringLiteral("  销售总额：￥") + sales.fixed(2) + QStringLiteral("   成本总额：￥") +
                 cost.fixed(2) + QStringLiteral("   利润总额：￥") + profit.fixed(2)));
    w.end(makerCredit());
    return w.bytes();
}

}  // namespace kv::stats

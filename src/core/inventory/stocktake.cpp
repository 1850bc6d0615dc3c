/*
 * Runs a stock-take over two tables: a header in vm64_kcgl_pdd and its counted lines in
 * vm64_kcgl_pdd_kd, joined by the number in vm_dh. The header must exist before a line can be
 * picked; picking copies the stock row's present figures into a line, and saving sums the lines
 * into the header and sets its kd to '1'. That flag divides the methods: discard and abandon
 * remove headers without it, while the history filter lists only headers with it. Stock rows in
 * vm64_xsgl_xsd are read here and not changed. Writes run in a transaction that is committed last,
 * so a check that throws leaves before the commit.
 */
#include "inventory/stocktake.h"

#include "db/amountsql.h"
#include "db/collation.h"
#include "text/entrylimits.h"
#include "shell/actionlog.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "text/formats.h"

namespace kv::inventory {

namespace {

using A = ListColumn::Align;

// Binds the number trimmed, the same form in which pick stores it in vm_dh, so spaces typed around
// a number do not make a lookup miss.
Params dh(const QString& number) { return {{QStringLiteral(":dh"), number.trimmed()}}; }

// Field names are plain ASCII and go through fromLatin1; titles and footers hold Chinese text and
// need fromUtf8, or they would show as garbage. Without a footer argument the column keeps its
// default footer.
ListColumn text(const char* field, const char* title, int width, const char* footer = nullptr) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width};
    if (footer) c.footer = QString::fromUtf8(footer);
    return c;
}

ListColumn quantity(const char* field, const char* title, bool sum, int width = 60) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, A::Right, true, sum};
    c.plainSum = true;
    return c;
}

ListColumn money(const char* field, const char* title, bool sum, int width = 85) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, A::Right, true, sum};
    c.money = true;
    return c;
}

// Takes the first column of each row in the order the query returns them, so the ORDER BY of the
// caller's SQL is the order of the list.
QStringList names(Database& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = db.prepare(sql);
    Database::run(q);
    while (Database::next(q)) out << q.value(0).toString();
    return out;
}

}  // namespace

QString quantityText(Money m) { return m.text(); }
// Rounds only when the text is made: 12.346 becomes 12.35. quantityText above does not round, so a
// quantity keeps its decimals.
QString moneyText(Money m) { return m.rounded(2).text(); }

QStringList StockTakeRules::staff() const {
    return names(s_.conn(), QStringLiteral("SELECT dlxm FROM vm64_users WHERE kv_yhbs = '0' ORDER BY id"));
}

QStringList StockTakeRules::vehicleModels() const {
    return names(s_.conn(), QStringLiteral("SELECT cllx FROM vm64_zd_cllx ORDER BY id"));
}

// The columns carry no sums; the figures for one stock-take come from totals(). A blank number
// gives an empty grid, through linesOf.
std::unique_ptr<ListQuery> StockTakeRules::linesQuery(const QString& number) const {
    const QList<ListColumn> c{text("ljdh", "零件编码", 110),      text("ljmc", "零件名称", 150),    text("cx", "车型", 80),
                              text("cd", "产地", 60),              text("dw", "单位", 45),           text("kw", "货位", 60),
                              quantity("sl", "帐存数", false),     quantity("sjs", "实际数", false), quantity("yks", "盈亏数", false),
                              money("yke", "盈亏额", false),        money("jhdj", "进货单价", false), money("jhdj_hj", "进货金额", false)};
    auto q = std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_kcgl_pdd_kd"), c, QStringLiteral("id"));
    q->setFilter(linesOf(number));
    return q;
}

StockTakeTotals StockTakeRules::totals(const QString& number) const {
    // Exact; a text that is not a number stops the totals naming the part and the column.
    const QList<Money> m = amountsql::sum(s_.conn(), QStringLiteral("FROM vm64_kcgl_pdd_kd"), QStringLiteral("WHERE vm_dh = :dh"), dh(number),
                                          {{QStringLiteral("sl"), QStringLiteral("帐存数")},
                                           {QStringLiteral("sjs"), QStringLiteral("实际数")},
                                           {QStringLiteral("yks"), QStringLiteral("盈亏数")},
                                           {QStringLiteral("yke"), QStringLiteral("盈亏额")},
                                           {QStringLiteral("jhdj_hj"), QStringLiteral("进货金额")}},
                                          {QStringLiteral("ljdh"), QStringLiteral("零件编码")});
    StockTakeTotals t;
    // The sums do not tell how many lines there are, so the lines are counted by a query of their
    // own with the same condition.
    t.lines = s_.conn().scalar(QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd_kd WHERE vm_dh = :dh"), dh(number)).toInt();
    // The sums are read by position in the column list passed above: 0 is sl, 1 sjs, 2 yks, 3 yke,
    // 4 jhdj_hj. Moving or inserting a column there means renumbering here.
    t.zcs = m.value(0);
    t.sjs = m.value(1);
    t.yks = m.value(2);
    t.yke = m.value(3);
    t.jhdj_hj = m.value(4);
    return t;
}

// Adds one counted line to a stock-take and returns the new line's id. The typed count is checked
// first, before a transaction is opened; then the header and the stock row are looked up, and the
// line is built from the stock row and the count. Count errors also carry the field name "sjs".
qint64 StockTakeRules::pick(const QString& number, qint64 stockId, const QString& counted) {
    const auto sjs = Money::parse(counted);
    // A text that does not parse is refused rather than taken as 0, because 0 is a valid count: it
    // passes the sign check below and means that none of the part was found.
    if (!sjs) throw Error(QStringLiteral("实际数必须是数字！"), QStringLiteral("sjs"));
    // A count is never below nothing; and it stays within the quantity boxes' limits.
    if (sjs->isNegative()) throw Error(QStringLiteral("实际数不能小于0！"), QStringLiteral("sjs"));
    limits::check(*sjs, limits::kQuantityDigits, QStringLiteral("实际数"), QStringLiteral("sjs"));
    Database& db = s_.conn();
    Transaction tx(db);
    // Without this check a line could be written under a number that has no header, and save would
    // then refuse that number.
    if (!db.selectOne(QStringLiteral("SELECT id FROM vm64_kcgl_pdd WHERE vm_dh = :dh"), dh(number)))
        throw Error(QStringLiteral("盘点单【%1】已不存在！").arg(number.trimmed()));
    const auto row = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), stockId}});
    if (!row) throw Error(QStringLiteral("该库存记录已不存在！"));
    auto t = [&row](const char* c) { return row->text(QString::fromLatin1(c)); };
    // A book quantity or price that is no number ("面议") is refused, never counted as 0.
    const QString action = QStringLiteral("盘点");
    // The order is book quantity, counted quantity, purchase price. The difference and both
    // amounts stored below are derived from this one object, so they rest on the same three
    // figures.
    CountedLine line{amountsql::partFigure(*row, QStringLiteral("kcsl"), QStringLiteral("数量"), action), *sjs,
                     amountsql::partFigure(*row, QStringLiteral("ckjj"), QStringLiteral("进货单价"), action)};
    // The keys are bare column names because insertRow builds the statement from them; the ":"
    // form is for parameters of SQL written out by hand. sl and jhdj take the stock row's own
    // text, so the line records the book quantity and price as they stood at the pick, and later
    // changes to the stock row do not reach it.
    Params values{
        {QStringLiteral("vm_dh"), number.trimmed()},
        {QStringLiteral("sl"), t("kcsl")},
        {QStringLiteral("sjs"), sjs->text()},
        {QStringLiteral("yks"), line.yks().text()},
        {QStringLiteral("yke"), fmt::amount(line.yke())},
        {QStringLiteral("jhdj"), t("ckjj")},
        {QStringLiteral("jhdj_hj"), fmt::amount(line.jhdjHj())},
        {QStringLiteral("vm_name"), s_.login().currentUser},
        {QStringLiteral("vm_sj"), fmt::time(s_.clock().now().time())},
    };
    // These columns have the same names in the stock table and the line table, so one list serves
    // for reading and writing. The copies let the line be shown and printed without going back to
    // the stock row.
    for (const char* c : {"ljdh", "ljdh_ty", "ljmc", "ljmc_ty", "wbdm", "cx", "cd", "dw", "kw"}) values.insert(QString::fromLatin1(c), t(c));
    const qint64 id = db.insertRow(QStringLiteral("vm64_kcgl_pdd_kd"), values);
    tx.commit();
    return id;
}

void StockTakeRules::deleteLine(const QString& number, qint64 lineId) {
    Params p = dh(number);
    p.insert(QStringLiteral(":id"), lineId);
    Database& db = s_.conn();
    Transaction tx(db);
    // Both the id and the number must match, so an id belonging to another stock-take deletes
    // nothing. Any result but one row throws before the commit.
    if (db.exec(QStringLiteral("DELETE FROM vm64_kcgl_pdd_kd WHERE id = :id AND vm_dh = :dh"), p) != 1)
        throw Error(QStringLiteral("该盘点项已被删除！"));
    tx.commit();
}

// Writes the header from the typed fields and from totals formed anew from the stored lines. It
// can be called again on a saved stock-take, which then gets fresh totals. Lines and stock rows
// stay as they are.
void StockTakeRules::save(const QString& number, const StockTakeHeader& h, const QString& logAction) {
    if (h.vm_rq.trimmed().isEmpty()) throw Error(QStringLiteral("【盘点日期】不能为空！"), QStringLiteral("vm_rq"));
    Database& db = s_.conn();
    Transaction tx(db);
    const auto head = db.selectOne(QStringLiteral("SELECT id FROM vm64_kcgl_pdd WHERE vm_dh = :dh ORDER BY id LIMIT 1"), dh(number));
    if (!head) throw Error(QStringLiteral("盘点单【%1】已不存在，不能保存！").arg(number.trimmed()));
    // The totals are formed inside the transaction and before the update. If a line holds a figure
    // that is no number, this throws and the header keeps its old values and its old kd.
    const StockTakeTotals t = totals(number);
    // Setting kd to '1' marks the stock-take as saved: from then on historyFilter finds it, and
    // discard and abandon leave its header alone.
    db.updateRow(QStringLiteral("vm64_kcgl_pdd"), head->id(),
                 {{QStringLiteral("kd"), QStringLiteral("1")},
                  {QStringLiteral("vm_rq"), h.vm_rq.trimmed()},
                  {QStringLiteral("vm_pdfw"), h.vm_pdfw},
                  {QStringLiteral("vm_pdsm"), h.vm_pdsm},
                  {QStringLiteral("vm_zg"), h.vm_zg},
                  {QStringLiteral("vm_jbr"), h.vm_jbr},
                  {QStringLiteral("vm_zcs"), quantityText(t.zcs)},
                  {QStringLiteral("vm_sjs"), quantityText(t.sjs)},
                  {QStringLiteral("vm_yks"), quantityText(t.yks)},
                  {QStringLiteral("vm_yke"), moneyText(t.yke)},
                  {QStringLiteral("vm_jhdj_hj"), moneyText(t.jhdj_hj)},
                  {QStringLiteral("vm_name"), s_.login().currentUser},
                  {QStringLiteral("vm_sj"), fmt::time(s_.clock().now().time())}});
    // An empty action saves without a log row.
    if (!logAction.isEmpty()) log(logAction);
    tx.commit();
}

void StockTakeRules::discard(const QString& number) {
    Database& db = s_.conn();
    Transaction tx(db);
    // Only an unsaved stock-take: a saved one is deleted in the history.
    if (db.scalarText(QStringLiteral("SELECT kd FROM vm64_kcgl_pdd WHERE vm_dh = :dh ORDER BY id LIMIT 1"), dh(number)) == QStringLiteral("1"))
        return;
    db.exec(QStringLiteral("DELETE FROM vm64_kcgl_pdd_kd WHERE vm_dh = :dh"), dh(number));
    db.exec(QStringLiteral("DELETE FROM vm64_kcgl_pdd WHERE vm_dh = :dh"), dh(number));
    tx.commit();
}

// Removes a header that has no lines and was not saved, and returns true only if a header was
// really deleted. With even one line it returns false and changes nothing; discard is the way to
// drop the lines as well.
bool StockTakeRules::abandon(const QString& number) {
    Database& db = s_.conn();
    Transaction tx(db);
    if (db.scalar(QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd_kd WHERE vm_dh = :dh"), dh(number)).toInt() > 0) return false;
    // COALESCE lets a NULL kd count as unsaved. In SQL, NULL <> '1' is not true, so without it
    // such a header would stay behind.
    const int n = db.exec(QStringLiteral("DELETE FROM vm64_kcgl_pdd WHERE vm_dh = :dh AND COALESCE(kd, '0') <> '1'"), dh(number));
    tx.commit();
    return n > 0;
}

QString StockTakeRules::newNumber() { return reserveDocNumber(s_, DocKind::PD); }

void StockTakeRules::log(const QString& action) const { writeLog(s_, QStringLiteral("盘点单(") + action + QStringLiteral(")")); }

std::unique_ptr<ListQuery> StockTakeRules::pickerQuery() const {
    const QList<ListColumn> c{text("ljdh", "零件编码", 110), text("ljmc", "零件名称", 150), text("cx", "车型", 80),
                              text("cd", "产地", 60),         quantity("kcsl", "数量", false), text("dw", "单位", 45),
                              money("ckjj", "进货单价", false), text("kw", "货位", 60)};
    auto q = std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_xsd"), c, columnSortOrder(QStringLiteral("ljmc"), false, false));
    Filter none;
    // Starts with a filter that matches nothing, so the stock list is not loaded until the caller
    // sets a filter, such as the one from pickerFilter.
    none.nothing();
    q->setFilter(none);
    return q;
}

// The condition sfrk = '1' is set whatever the search holds, so a search with empty fields is
// still limited to those rows.
Filter StockTakeRules::pickerFilter(const StockPickSearch& s) {
    Filter f;
    f.raw(QStringLiteral("sfrk = '1'"));
    const QString ljdh = s.ljdh.trimmed(), ljmc = s.ljmc.trimmed(), cx = s.cx.trimmed();
    f.field(s.exact, QStringLiteral("ljdh"), ljdh);
    if (!ljmc.isEmpty()) {
        // The loose search looks for the text anywhere in ljmc or ljmc_ty, and for "@@" plus the
        // text anywhere in wbdm: typing "ab" looks for "ab" in the first two and "@@ab" in the
        // third. The ESCAPE clause makes the backslash the escape character of the patterns.
        if (s.exact)
            f.name(true, ljmc, QStringLiteral("ljmc"), QStringLiteral("ljmc_ty"), QStringLiteral("wbdm"));
        else
            f.raw(QStringLiteral("ljmc LIKE :pk_name ESCAPE '\\' OR ljmc_ty LIKE :pk_name ESCAPE '\\' OR wbdm LIKE :pk_wubi ESCAPE '\\'"),
                  {{QStringLiteral("pk_name"), likeContains(ljmc)}, {QStringLiteral("pk_wubi"), likeContains(QStringLiteral("@@") + ljmc)}});
    }
    f.field(s.exact, QStringLiteral("cx"), cx);
    return f;
}

std::unique_ptr<ListQuery> StockTakeRules::headersQuery() const {
    ListColumn number = text("vm_dh", "盘点单号", 140, "合计");
    number.footerColor = QStringLiteral("red");
    const QList<ListColumn> c{number, text("vm_rq", "盘点日期", 90),
                              quantity("vm_zcs", "帐存数", true),      quantity("vm_sjs", "实际数", true),
                              quantity("vm_yks", "盈亏数", true),      money("vm_yke", "盈亏额", true, 95),
                              money("vm_jhdj_hj", "进货金额", true, 100), text("vm_zg", "主管", 70),
                              text("vm_jbr", "经办人", 70),            text("vm_name", "操作员", 70),
                              text("vm_pdfw", "盘点范围", 120),         text("vm_pdsm", "盘点说明", 150)};
    // Highest number first; id settles the order of rows with the same number.
    auto q = std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_kcgl_pdd"), c, QStringLiteral("vm_dh DESC, id"));
    // A blank number makes linesOf match nothing, so the list is empty until a search sets its
    // filter.
    q->setFilter(linesOf(QString()));
    return q;
}

// Unlike linesQuery, this grid sums its figures in its own footer and shows the number on each
// line.
std::unique_ptr<ListQuery> StockTakeRules::historyLinesQuery() const {
    const QList<ListColumn> c{text("vm_dh", "盘点单号", 140, "合计"), text("ljdh", "零件编码", 110),
                              text("ljmc", "零件名称", 150),            text("cx", "车型", 80),
                              text("cd", "产地", 60),                   text("dw", "单位", 45),
                              quantity("sl", "帐存数", true),           quantity("sjs", "实际数", true),
                              quantity("yks", "盈亏数", true),          money("jhdj", "进货单价", true),
                              money("jhdj_hj", "进货金额", true, 95),    text("kw", "货位", 60)};
    auto q = std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_kcgl_pdd_kd"), c, QStringLiteral("id"));
    q->setFilter(linesOf(QString()));
    return q;
}

// Only saved stock-takes are found, since kd must be '1' for every search.
Filter StockTakeRules::historyFilter(const StockTakeSearch& s) {
    Filter f;
    f.raw(QStringLiteral("kd = '1'"));
    f.field(s.exact, QStringLiteral("vm_dh"), s.vm_dh.trimmed());
    f.field(s.exact, QStringLiteral("vm_zg"), s.vm_zg.trimmed());
    f.field(s.exact, QStringLiteral("vm_jbr"), s.vm_jbr.trimmed());
    const QString day = QStringLiteral("vm_rq");
    // Two valid dates form a range. One date alone means exactly that day, not an open range: with
    // only the 5th of March given as `from`, the 6th is not found. With neither, the date sets no
    // condition.
    if (s.from.isValid() && s.to.isValid()) {
        f.dateFrom(day, s.from);
        f.dateTo(day, s.to);
    } else if (s.from.isValid()) {
        f.equals(day, fmt::date(s.from));
    } else if (s.to.isValid()) {
        f.equals(day, fmt::date(s.to));
    }
    return f;
}

// A blank number matches nothing instead of dropping the condition, which would list the lines of
// all stock-takes. It fits headers and lines alike, because both tables hold the number in vm_dh.
Filter StockTakeRules::linesOf(const QString& number) {
    Filter f;
    if (number.trimmed().isEmpty()) f.nothing();
    else f.equals(QStringLiteral("vm_dh"), number.trimmed());
    return f;
}

// Deletes the lines, the saved header and writes the log row within one transaction. A blank
// number returns at once, without a log row. Stock quantities are not touched.
void StockTakeRules::deleteStockTake(const QString& number) {
    if (number.trimmed().isEmpty()) return;
    Database& db = s_.conn();
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM vm64_kcgl_pdd_kd WHERE vm_dh = :dh"), dh(number));
    db.exec(QStringLiteral("DELETE FROM vm64_kcgl_pdd WHERE vm_dh = :dh AND kd = '1'"), dh(number));
    historyLog(QStringLiteral("删除"));
    tx.commit();
}

void StockTakeRules::historyLog(const QString& action) const {
    writeLog(s_, QStringLiteral("盘点查询(") + action + QStringLiteral(")"));
}

// The totals are the header's stored texts as save wrote them, not summed again from the lines,
// while the lines are read as they are now.
StockTakePrint StockTakeRules::printData(const QString& number) const {
    Database& db = s_.conn();
    const auto h = db.selectOne(QStringLiteral("SELECT * FROM vm64_kcgl_pdd WHERE vm_dh = :dh ORDER BY id LIMIT 1"), dh(number));
    if (!h) throw Error(QStringLiteral("盘点单【%1】不存在！").arg(number.trimmed()));
    StockTakePrint p;
    auto t = [&h](const char* c) { return h->text(QString::fromLatin1(c)); };
    p.vm_dh = t("vm_dh");
    p.vm_rq = t("vm_rq");
    p.vm_pdfw = t("vm_pdfw");
    p.vm_pdsm = t("vm_pdsm");
    p.vm_zg = t("vm_zg");
    p.vm_jbr = t("vm_jbr");
    p.vm_name = t("vm_name");
    p.vm_zcs = t("vm_zcs");
    p.vm_sjs = t("vm_sjs");
    p.vm_yks = t("vm_yks");
    p.vm_yke = t("vm_yke");
    for (const Row& l : db.select(QStringLiteral("SELECT * FROM vm64_kcgl_pdd_kd WHERE vm_dh = :dh ORDER BY id"), dh(number))) {
        auto x = [&l](const char* c) { return l.text(QString::fromLatin1(c)); };
        // Filled by position, so the order must follow the fields of the print line's type; here
        // kw comes before dw, the reverse of the screen grid.
        p.lines.push_back({x("ljdh"), x("ljmc"), x("cx"), x("cd"), x("kw"), x("dw"), x("sl"), x("sjs"), x("yks"), x("yke")});
    }
    return p;
}

}  // namespace kv::inventory

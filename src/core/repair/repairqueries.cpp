/*
 * Builds the list queries, filter conditions and print statement behind the repair screens. A list
 * screen pairs listQuery(), which gives the table and columns, with filter(), which turns the
 * filled boxes and dates into bound conditions; finderQuery() and finderFilter() pair up the same
 * way for the finders. Both halves must be given the same list or finder kind, because the
 * conditions name columns of that kind's table. Repair orders and estimates share kv_wxgl_wxd and
 * are told apart by the letters in their number, WX or GJ, so the filter decides which of the two
 * a list shows. linesQuery() sets its own filter, and deleteDocument() is the one method here that
 * writes.
 */
#include "repair/repairqueries.h"

#include "db/collation.h"
#include "db/listcolumns.h"
#include "shell/session.h"
#include "text/formats.h"

namespace kv::repair {

namespace {

using Align = ListColumn::Align;

// The field is the SQL column name as well as the key of the list column: listOf() copies it into
// the select list as it stands, so it must exist in the table or subquery that the list reads.
ListColumn col(const char* field, const char* title, int width, Align align = Align::Left) {
    return columns::text(field, title, width, align);
}

// The footer sums of the repair lists are red (on the screens' yellow footer row).
const QString kSumColor = QStringLiteral("red");

// An amount: two decimals, summed in the footer ("￥1,234.50").
ListColumn money(const char* field, const char* title, int width, bool sum = true, const char* color = nullptr) {
    // The two colours are separate: `color` goes to the column itself, kSumColor to its footer
    // sum. A summed column given "blue" therefore has blue amounts above a red sum, and a column
    // without a sum gets no footer colour.
    ListColumn c = col(field, title, width, Align::Right);
    c.numeric = true;
    c.money = true;
    c.footerSum = sum;
    if (sum) c.footerColor = kSumColor;
    if (color) c.color = QString::fromLatin1(color);
    return c;
}

// A quantity or hours: a plain number, optionally summed.
ListColumn num(const char* field, const char* title, int width, bool sum = false) {
    // `money` is not set here, unlike in money(), and plainSum goes along with footerSum, so hours
    // of 1.5 and 2 are summed as a number and not as an amount of money.
    ListColumn c = col(field, title, width, Align::Right);
    c.numeric = true;
    c.footerSum = sum;
    c.plainSum = sum;
    if (sum) c.footerColor = kSumColor;
    return c;
}

// A rate as stored, with every decimal it has ("4.5", "1.16667"): the commission is computed from
// it whole, so two decimals of it would show another rate than the one the amount beside it has.
ListColumn rate(const char* field, const char* title, int width, const char* color) {
    // Built without a footer sum, since adding up percentages of different lines gives no
    // meaningful figure.
    ListColumn c = num(field, title, width);
    c.color = QString::fromLatin1(color);
    return c;
}

// Reads the bytes as Latin-1, which fits the ASCII names of columns and boxes. Chinese text passed
// through it would come out garbled and belongs in QStringLiteral.
QString L(const char* s) { return QString::fromLatin1(s); }

// Selects `id` first, then the field of each column, then the extra fields, which are fetched with
// the row but get no column of their own. The commission list thus selects "id, vm_dh, vm_kdrq,
// ... zxr, cphm, khmc, kdd_bs". Names are joined into the SQL unchecked, so callers pass fixed
// names and no typed text. Unless told otherwise the newest id comes first.
std::unique_ptr<ListQuery> listOf(Database& db, const QString& from, const QList<ListColumn>& columns, const QStringList& extra,
                                  const QString& order = QStringLiteral("id DESC")) {
    QStringList f{QStringLiteral("id")};
    for (const ListColumn& c : columns) f << c.field;
    f << extra;
    return std::make_unique<ListQuery>(db, from, columns, order, f.join(QStringLiteral(", ")));
}

// The labour lines of orders whose number contains "WX", marked for the commission (kd "1"),
// with their order's number, plate and customer and those codes.
const QString kCommissionFrom = QStringLiteral(
    "FROM (SELECT l.id AS id, h.vm_dh AS vm_dh, l.vm_kdrq AS vm_kdrq, l.wxxmbm AS wxxmbm, l.wxxmmc AS wxxmmc, "
    "l.bzgs AS bzgs, l.gsf AS gsf, l.tcbl AS tcbl, l.tcgz AS tcgz, l.zxr AS zxr, l.kdd_bs AS kdd_bs, "
    "h.cphm AS cphm, h.cphm_ty AS cphm_ty, h.khmc AS khmc, h.khmc_ty AS khmc_ty "
    "FROM kv_wxgl_wxd_wxxm l JOIN kv_wxgl_wxd h ON h.vm_dh = l.vm_dh "
    "WHERE l.kd = '1' AND h.vm_dh LIKE '%WX%') AS t");

}  // namespace

// Adds one condition over two columns, so a customer can be found by name or by short code. Blank
// text adds nothing, which leaves the list unrestricted by this box.
void nameCondition(Filter& f, bool exact, const QString& text, const QString& column, const QString& shortCodeColumn) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return;
    // Column names cannot be bound as parameters and go into the SQL text itself, so both are
    // checked before use.
    const QString c = checkedIdentifier(column);
    const QString ty = checkedIdentifier(shortCodeColumn);
    if (exact) {
        // The parameter names carry the column name (":nm_cphm", ":nm_khmc"), so the plate,
        // customer and contact conditions can sit in one filter without overwriting each other's
        // values. Calling this twice for the same column would reuse the same names.
        const QString v = QStringLiteral(":nm_") + c, code = QStringLiteral(":nc_") + c;
        f.raw(QStringLiteral("%1 = %2 OR %3 = %2 COLLATE NOCASE OR %3 = %4 COLLATE NOCASE").arg(c, v, ty, code),
              {{v, t}, {code, QStringLiteral("@@") + t}});
    } else {
        // One pattern serves both columns. The ESCAPE clause has to stay with likeContains(),
        // because SQLite's LIKE has no escape character unless one is named.
        const QString p = QStringLiteral(":nl_") + c;
        f.raw(QStringLiteral("%1 LIKE %2 ESCAPE '\\' OR %3 LIKE %2 ESCAPE '\\'").arg(c, p, ty), {{p, likeContains(t)}});
    }
}

// Compares dates as text, which works because "yyyy-MM-dd" sorts in calendar order. A from-date
// later than the to-date matches no row. The parameter names are fixed, so one filter can hold one
// date window.
void dateWindow(Filter& f, const QString& column, const QDate& from, const QDate& to) {
    const QString c = checkedIdentifier(column);
    if (from.isValid() && to.isValid()) {
        f.raw(QStringLiteral("%1 >= :dw_from AND %1 <= :dw_to").arg(c),
              {{QStringLiteral(":dw_from"), fmt::date(from)}, {QStringLiteral(":dw_to"), fmt::date(to)}});
    } else if (from.isValid() || to.isValid()) {
        // A single date means that day and not an open range: with only the to-date 2024-05-10
        // given, rows of 2024-05-09 are left out.
        f.raw(QStringLiteral("%1 = :dw_day").arg(c), {{QStringLiteral(":dw_day"), fmt::date(from.isValid() ? from : to)}});
    }
}

// Follows the same three cases as dateWindow(), so the printed line describes the condition that
// chose the rows. A change to one needs the same change in the other.
QString dateRangeText(const QDate& from, const QDate& to) {
    if (from.isValid() && to.isValid()) return QStringLiteral("日期从：") + fmt::date(from) + QStringLiteral(" 至：") + fmt::date(to);
    if (from.isValid() || to.isValid()) return QStringLiteral("日期：") + fmt::date(from.isValid() ? from : to);
    return QStringLiteral("日期：未指定日期");
}

DateDefaults defaultDates(RepairList which, const QDate& today, bool plateGiven, bool fromWage) {
    DateDefaults d;
    // addMonths() falls back to the last day of a shorter month: a month before 31 March is 28 or
    // 29 February.
    d.from = today.addMonths(-1);
    d.to = today;
    // The cases change only the ticks and start from the defaults, from-date off and to-date on.
    // The commission list ignores plateGiven, the history and settled lists ignore fromWage, and
    // the progress list ignores both.
    switch (which) {
        case RepairList::Commission:
            d.fromTicked = fromWage;
            break;
        case RepairList::Settled:
        case RepairList::EstimateHistory:
        case RepairList::ComplaintHistory:
            d.toTicked = !plateGiven;
            break;
        case RepairList::Progress:
            break;
    }
    return d;
}

// Returns the list with no condition set. The caller has to apply filter() for the same list;
// without it the three lists on kv_wxgl_wxd would show orders and estimates, settled or not, mixed
// together.
std::unique_ptr<ListQuery> RepairQueryRules::listQuery(RepairList which) const {
    Database& db = s_.conn();
    const QString header = QStringLiteral("FROM kv_wxgl_wxd");
    switch (which) {
        case RepairList::Progress:
            return listOf(db, header,
                          {col("vm_dh", "维修单号", 115), col("jcrq", "接车日期", 80), col("dqzt", "当前进度", 65),
                           col("cphm", "车牌号码", 80), col("khmc", "公司名称", 150), col("lxr", "联系人", 65),
                           col("wxfl", "维修分类", 65), col("jiaocherq", "交车日期", 80), col("jcry", "接车人", 60),
                           money("gsf", "工时费", 75), money("gsf_kd", "开单工时费", 80), money("clf", "材料费", 75),
                           money("clf_kd", "开单材料费", 80), money("qtfy", "其它项目费", 80), money("qtfy_kd", "其它项目开单费", 100),
                           money("wjgf", "外加工费", 75), money("yhje", "优惠金额", 75), money("se", "税金", 70),
                           money("ysje", "应收金额", 85)},
                          {});
        case RepairList::Settled:
            return listOf(db, header,
                          {col("vm_dh", "维修单号", 115), col("kdrq", "开单日期", 80), col("cphm", "车牌号码", 80),
                           col("khmc", "公司名称", 150), col("lxr", "联系人", 65), col("khdm", "保单号", 80),
                           col("wxfl", "维修分类", 65), col("jcrq", "接车日期", 80), col("jiaocherq", "交车日期", 80),
                           col("jcry", "接车人", 60), money("gsf", "工时费", 75, true, "blue"),
                           money("gsf_kd", "开单工时费", 80, true, "blue"), money("clf", "材料费", 75, true, "blue"),
                           money("clf_kd", "开单材料费", 80, true, "blue"), money("qtfy", "其它项目费", 80, true, "blue"),
                           money("qtfy_kd", "其它项目开单费", 100, true, "blue"), money("wjgf", "外加工费", 75, true, "blue"),
                           money("yhje", "优惠金额", 75, true, "blue"), money("ysje", "应收金额", 85, true, "blue"),
                           money("se", "税金", 70, true, "blue"), money("ssje", "实收金额", 85, true, "blue"),
                           money("sqje", "尚欠金额", 85, true, "blue"), money("kdzje", "开单总金额", 85, true, "blue"),
                           col("vm_fkfs", "付款方式", 70), col("vm_fplx", "发票类型", 80), col("vm_hzrq", "还款日期", 80),
                           col("vm_hfrq", "回访日期", 80), col("cx", "车型", 80), col("yhyy", "优惠原因", 100),
                           col("zy", "摘要", 120)},
                          {});
        case RepairList::EstimateHistory:
            return listOf(db, header,
                          {col("vm_dh", "维修单号", 115), col("kdrq", "开单日期", 80), col("cphm", "车牌号码", 80),
                           col("khmc", "公司名称", 150), col("lxr", "联系人", 65), col("khdm", "保单号", 80),
                           col("jiaocherq", "交车日期", 80), money("gsf", "工时费", 75), money("gsf_kd", "开单工时费", 80),
                           money("clf", "材料费", 75), money("clf_kd", "开单材料费", 80), money("qtfy", "其它项目费", 80),
                           money("qtfy_kd", "其它项目开单费", 100), money("wjgf", "外加工费", 75), money("ysje", "应收金额", 85),
                           money("kdzje", "开单总金额", 85)},
                          {});
        case RepairList::Commission:
            // The subquery is named t and gives each field one plain name, so the filter and the
            // sort can write vm_dh although both joined tables have that column.
            return listOf(db, kCommissionFrom,
                          {col("vm_dh", "维修单号", 120), col("vm_kdrq", "开单日期", 85), col("wxxmbm", "项目编码", 90),
                           col("wxxmmc", "项目名称", 180), num("bzgs", "工时", 60, true), money("gsf", "工时费", 90, true, "blue"),
                           rate("tcbl", "比率(%)", 70, "blue"), money("tcgz", "工时费提成", 95, true, "blue"),
                           col("zxr", "主修人", 80)},
                          {QStringLiteral("cphm"), QStringLiteral("khmc"), QStringLiteral("kdd_bs")});
        case RepairList::ComplaintHistory:
            // The complaint table's vm_dh is the complaint's own number; the repair order it
            // refers to is in wxdh. The three extra fields are fetched for each row without being
            // shown as columns.
            return listOf(db, QStringLiteral("FROM kv_wxgl_tsgl"),
                          {col("vm_dh", "投诉单号", 120), col("tsrq", "投诉日期", 80), col("tsfl", "投诉分类", 90),
                           col("cphm", "车牌号码", 80), col("khmc", "客户名称", 150), col("lxr", "联系人", 70),
                           col("lxdh", "联系电话", 100), col("gsdz", "地址", 160), col("ccrq", "出厂日期", 80),
                           col("wxdh", "维修单号", 115)},
                          {QStringLiteral("tsnr"), QStringLiteral("gzzd"), QStringLiteral("cljg")});
    }
    return nullptr;
}

// Starts with the fixed condition of the list, if it has one, then adds the boxes and last the
// date window. The lambdas read a box by its object name and tie it to a column; name() also
// searches the matching "_ty" short code column.
Filter RepairQueryRules::filter(RepairList which, const ListFilter& in) {
    Filter f;
    const bool exact = in.exact;
    auto field = [&](const char* box, const char* column) { f.field(exact, L(column), in.box(L(box))); };
    auto chosen = [&](const char* box, const char* column) { f.chosenName(exact, L(column), in.box(L(box))); };
    auto name = [&](const char* box, const char* column, const char* code) { nameCondition(f, exact, in.box(L(box)), L(column), L(code)); };
    switch (which) {
        case RepairList::Progress:
        case RepairList::Settled: {
            const bool settled = which == RepairList::Settled;
            // COALESCE keeps orders whose kd was never filled: in SQL, NULL <> '1' is not true, so
            // without it these unsettled orders would be missing from the progress list.
            f.raw(settled ? QStringLiteral("vm_dh LIKE '%WX%' AND kd = '1'") : QStringLiteral("vm_dh LIKE '%WX%' AND COALESCE(kd, '') <> '1'"));
            field("vm_dh", "vm_dh");
            name("cphm", "cphm", "cphm_ty");
            name("khmc", "khmc", "khmc_ty");
            name("lxr", "lxr", "lxr_ty");
            field("jcry", "jcry");
            field("wxfl", "wxfl");
            field("khdm", "khdm");
            // These boxes are read for the settled list only; values under the same names are
            // ignored for the progress list.
            if (settled) {
                chosen("vm_fkfs", "vm_fkfs");
                chosen("vm_fplx", "vm_fplx");
                field("cx", "cx");
            }
            dateWindow(f, settled ? QStringLiteral("kdrq") : QStringLiteral("jcrq"), in.from, in.to);
            break;
        }
        case RepairList::EstimateHistory:
            // An estimate that became a repair order lives on as that order.
            f.raw(QStringLiteral("kd = '1' AND vm_dh LIKE '%GJ%' AND COALESCE(zwxdh, '') = ''"));
            field("vm_dh", "vm_dh");
            name("cphm", "cphm", "cphm_ty");
            name("khmc", "khmc", "khmc_ty");
            name("lxr", "lxr", "lxr_ty");
            field("khdm", "khdm");
            dateWindow(f, QStringLiteral("kdrq"), in.from, in.to);
            break;
        // No fixed condition is needed here, because kCommissionFrom already keeps only lines with
        // kd '1' of orders with WX in their number. The date tested is the line's vm_kdrq, not a
        // date of the order header.
        case RepairList::Commission:
            field("vm_dh", "vm_dh");
            name("cphm", "cphm", "cphm_ty");
            name("khmc", "khmc", "khmc_ty");
            field("zxr", "zxr");
            dateWindow(f, QStringLiteral("vm_kdrq"), in.from, in.to);
            break;
        case RepairList::ComplaintHistory:
            name("cphm", "cphm", "cphm_ty");
            name("khmc", "khmc", "khmc_ty");
            name("lxr", "lxr", "lxr_ty");
            field("vm_dh", "vm_dh");
            field("tsfl", "tsfl");
            dateWindow(f, QStringLiteral("tsrq"), in.from, in.to);
            break;
    }
    return f;
}

std::unique_ptr<ListQuery> RepairQueryRules::linesQuery(LineKind kind, const QString& number) const {
    Database& db = s_.conn();
    const QString from = QStringLiteral("FROM ") + lineTable(kind);
    // The cast makes line numbers sort by value: as text, "10" would come before "2". The id
    // settles the order of lines that share a number.
    const QString order = QStringLiteral("CAST(xh AS INTEGER), id");
    std::unique_ptr<ListQuery> q;
    switch (kind) {
        case LineKind::Labour:
            q = listOf(db, from,
                       {num("xh", "序号", 40), col("vm_dh", "维修单号", 115), col("wxxmbm", "维修项目编码", 100),
                        col("wxxmmc", "维修项目名称", 190), num("bzgs", "标准工时", 70, true), money("gsf", "工时费", 80),
                        money("kdgs", "开单工时费", 85), col("zxr", "主修人", 70)},
                       {QStringLiteral("kdd_bs")}, order);
            break;
        case LineKind::Parts:
            q = listOf(db, from,
                       {num("xh", "序号", 40), col("vm_dh", "维修单号", 115), col("ljdh", "零件编码", 100),
                        col("ljmc", "零件名称", 150), col("cx", "车型", 80), col("cd", "产地", 60), col("dw", "单位", 40),
                        num("sl", "数量", 55, true), money("xsdj", "销售单价", 80), money("xsje", "销售金额", 85),
                        money("kddj", "开单单价", 80), money("kdje", "开单金额", 85)},
                       {QStringLiteral("kdd_bs")}, order);
            break;
        case LineKind::Other:
            q = listOf(db, from,
                       {num("xh", "序号", 40), col("vm_dh", "维修单号", 115), col("qtxmdm", "其它项目代码", 110),
                        col("qtxmmc", "其它项目名称", 220), money("je", "金额", 90), money("kdje", "开单金额", 90)},
                       {QStringLiteral("kdd_bs")}, order);
            break;
    }
    Filter f;
    // A number that was never chosen ("" with an empty list) matches nothing.
    f.raw(QStringLiteral("vm_dh = :ln_dh"), {{QStringLiteral(":ln_dh"), number.trimmed().isEmpty() ? QStringLiteral("\x01") : number.trimmed()}});
    // Unlike listQuery(), the result is already limited to one document. Setting another filter on
    // it must repeat the vm_dh condition, or lines of other documents appear.
    q->setFilter(f);
    return q;
}

// Matches the number exactly after trimming. A blank number returns before the transaction is
// opened, so nothing is deleted for it.
bool RepairQueryRules::deleteDocument(const QString& number) {
    const QString n = number.trimmed();
    if (n.isEmpty()) return false;
    Database& db = s_.conn();
    const Params p{{QStringLiteral(":dh"), n}};
    Transaction tx(db);
    // Counts rows from all four tables, so leftover lines without a header still make the result
    // true. A header with three labour and two parts lines gives 6.
    int gone = 0;
    for (const char* table : {"kv_wxgl_wxd_wxxm", "kv_wxgl_wxd_wxpj", "kv_wxgl_wxd_qtxm"})
        gone += db.exec(QStringLiteral("DELETE FROM %1 WHERE vm_dh = :dh").arg(QLatin1String(table)), p);
    gone += db.exec(QStringLiteral("DELETE FROM kv_wxgl_wxd WHERE vm_dh = :dh"), p);
    tx.commit();
    return gone > 0;
}

// The statement reads kv_wxgl_wxd, so both the filter and the sorted column of `shown` must name
// columns of that table. The where text holds only placeholders; its values travel in p.params and
// the two must stay together.
RepairListPrint RepairQueryRules::listPrint(const Filter& f, const ListQuery& shown, const QString& dateRange, const QString& title) {
    RepairListPrint p;
    p.params = f.params();
    QString order = QStringLiteral("id DESC");
    // A negative sort column means that the user has not sorted the grid, and id DESC then
    // applies. Otherwise the column's numeric flag goes into the sort, so the print orders amounts
    // the way the grid does.
    if (shown.sortColumn() >= 0) {
        const ListColumn& c = shown.columns().at(shown.sortColumn());
        order = shown.database().withNullsAsSmallest(columnSortOrder(c.field, c.numeric, shown.sortDescending()));
    }
    // The print follows the order shown on the screen, so the statement carries its own ORDER BY.
    p.sql = QStringLiteral("SELECT * FROM kv_wxgl_wxd %1 ORDER BY %2").arg(f.where(), order);
    p.order.clear();
    p.dateRange = dateRange;
    p.title = title;
    return p;
}

// Orders and estimates read the same table here and differ only through finderFilter(), so both
// calls need the same kind.
std::unique_ptr<ListQuery> RepairQueryRules::finderQuery(FinderKind kind) const {
    const QString from = kind == FinderKind::Complaints ? QStringLiteral("FROM kv_wxgl_tsgl") : QStringLiteral("FROM kv_wxgl_wxd");
    return listOf(s_.conn(), from, {col("vm_dh", "单号", 130), col("cphm", "车牌号码", 90), col("khmc", "公司名称", 190)}, {});
}

Filter RepairQueryRules::finderFilter(FinderKind kind, const QMap<QString, QString>& boxes, const QString& current,
                                      OrderFinderChoice choice) {
    Filter f;
    const QString here = current.trimmed();
    switch (kind) {
        case FinderKind::Orders: {
            // Estimates are looked up by their own fixed condition; the break leaves the switch,
            // so the series of the current number plays no part.
            if (choice == OrderFinderChoice::Estimates) {
                // Finished estimates not yet turned into an order.
                f.raw(QStringLiteral("vm_dh LIKE '%GJ%' AND save_bs = '1' AND kd = '1' AND COALESCE(zwxdh, '') = ''"));
                break;
            }
            // The series of the window: the first two letters of its number.
            const QString series = here.left(2);
            f.raw(QStringLiteral("vm_dh LIKE :fd_kind ESCAPE '\\' AND save_bs = '1'"),
                  {{QStringLiteral(":fd_kind"), likeContains(series.isEmpty() ? QStringLiteral("WX") : series)}});
            // The choice All adds nothing to the series condition and so lists open and settled
            // orders together.
            if (choice == OrderFinderChoice::Open) f.raw(QStringLiteral("COALESCE(kd, '') <> '1'"));
            else if (choice == OrderFinderChoice::Settled) f.raw(QStringLiteral("kd = '1'"));
            break;
        }
        case FinderKind::Estimates:
            f.raw(QStringLiteral("vm_dh LIKE '%GJ%' AND vm_dh <> :fd_here AND COALESCE(zwxdh, '') = ''"),
                  {{QStringLiteral(":fd_here"), here}});
            break;
        case FinderKind::Complaints:
            f.raw(QStringLiteral("vm_dh <> :fd_here"), {{QStringLiteral(":fd_here"), here}});
            break;
    }
    auto box = [&](const char* name) { return boxes.value(L(name)).trimmed(); };
    // Box and column names agree except for wldw, which searches the customer name khmc. The first
    // entry is written as std::pair because the element type of the whole list is deduced from it.
    for (const auto& [name, column] : {std::pair{"cphm", "cphm"}, {"vm_dh", "vm_dh"}, {"wldw", "khmc"}, {"khdm", "khdm"}, {"lxr", "lxr"}})
        if (!box(name).isEmpty()) f.contains(L(column), box(name));
    return f;
}

}  // namespace kv::repair

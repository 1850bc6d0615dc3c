/*
 * Reads, saves, settles, voids and lists repair orders, whose header in kv_wxgl_wxd and lines in
 * three tables are tied together by the number vm_dh. The header amounts are derived: readSums
 * adds up the stored lines, computeOrderAmounts joins them with the figures of the window, and
 * writeHeader stores the result. Saving and settling share that path; settling adds checks and
 * sets the header's kd to "1". Parts lines return the stock they hold before they are deleted.
 * Each writing command does its checks and writes inside one Transaction and commits last, so a
 * refusal leaves by an exception or an early return without a commit.
 */
#include "repair/repairorder.h"

#include "db/amountsql.h"
#include "db/collation.h"
#include "db/listcolumns.h"
#include "shell/session.h"
#include "stock/quantitysql.h"
#include "text/formats.h"
#include "text/searchcodes.h"

namespace kv::repair {

namespace {

const QString kHeader = QStringLiteral("kv_wxgl_wxd");
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

using Align = ListColumn::Align;

ListColumn col(const char* field, const char* title, int width, Align align = Align::Left) {
    return columns::text(field, title, width, align);
}

// Amounts are totalled in the footer unless `sum` is false; linesQuery passes false for the unit
// prices, whose total over several parts would say nothing.
ListColumn money(const char* field, const char* title, int width, bool sum = true) {
    ListColumn c = col(field, title, width, Align::Right);
    c.numeric = true;
    c.money = true;
    c.footerSum = sum;
    return c;
}

ListColumn num(const char* field, const char* title, int width, bool sum = false) {
    ListColumn c = col(field, title, width, Align::Right);
    c.numeric = true;
    c.footerSum = sum;
    c.plainSum = sum;
    return c;
}

// The `extra` fields are read with each row but get no column, so code can use them from the Row
// while the grid does not show them.
QString selectOf(const QList<ListColumn>& columns, const QStringList& extra) {
    QStringList f{QStringLiteral("id")};
    for (const ListColumn& c : columns) f << c.field;
    f << extra;
    return f.join(QStringLiteral(", "));
}

std::unique_ptr<ListQuery> query(Database& db, const QString& table, const QList<ListColumn>& columns,
                                 const QStringList& extra, const QString& order, const QString& condition,
                                 const Params& params) {
    // The restriction to a document or plate sits in the filter, not in the FROM text. Table,
    // order and condition enter the SQL unbound, so values belong in `params`.
    auto q = std::make_unique<ListQuery>(db, QStringLiteral("FROM ") + table, columns, order, selectOf(columns, extra));
    Filter f;
    f.raw(condition, params);
    q->setFilter(f);
    return q;
}

// Gives back to stock what a parts line holds (its `kc_sl`), by arithmetic in SQL. A held quantity
// or a stock quantity that is no number stops the command (`action`), naming it: nothing is given
// back as 0 and no stock quantity becomes empty.
void giveBack(Database& db, const Row& line, const QString& action) {
    // An urgent line has glid "0", and an empty or unreadable glid also converts to 0. Such a line
    // has no stock row to give anything back to.
    const qint64 glid = line.text(QStringLiteral("glid")).toLongLong();
    if (glid == 0) return;
    const Money held = amountsql::partFigure(line, QStringLiteral("kc_sl"), QStringLiteral("出库数量"), action);
    // Lines that took nothing from stock end here, so their stock row is neither read nor checked.
    if (held.isZero()) return;
    // The amount is positive, so stock rises: a held 2.5 is passed as 25000 ten-thousandths. The
    // result is not looked at, so a stock row that no longer exists does not stop the delete or
    // void.
    moveStock(db, glid, held.tenThousandths(), action);
}

// The urgent record of an urgent parts line.
void deleteUrgentRecord(Database& db, const QString& number, const Row& line) {
    // glid means two things here. On the parts line "0" marks it as urgent, while in
    // vm64_xsgl_xsd_jj the column holds the id of that parts line. Testing the text rather than a
    // number keeps a line with an empty glid from counting as urgent.
    if (line.text(QStringLiteral("glid")).trimmed() != QStringLiteral("0")) return;
    db.exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd_jj WHERE vm_dh = :dh AND glid = :g"),
            {{QStringLiteral(":dh"), number}, {QStringLiteral(":g"), QString::number(line.id())}});
}

void put(Params& p, const char* column, const QString& value) { p.insert(QString::fromLatin1(column), value); }

}  // namespace

const QString RepairOrderRules::kLastVisit = QStringLiteral("上次施工日期/里程：");

// Reads one of the small dictionary tables in the order of its ids, which is the order its entries
// were added. A new OrderList value needs its own case, since without one the table and column
// names stay null.
QStringList RepairOrderRules::list(OrderList which) const {
    struct Source {
        const char* table;
        const char* column;
    };
    Source s{};
    switch (which) {
        case OrderList::TaxRate: s = {"kv_zd_se", "se"}; break;
        case OrderList::RepairClass: s = {"kv_zd_wxfl", "wxfl"}; break;
        case OrderList::Mechanic: s = {"kv_zd_wxry", "ryxm"}; break;
        case OrderList::VehicleType: s = {"vm64_zd_cllx", "cllx"}; break;
        case OrderList::InvoiceType: s = {"vm64_zd_fplx", "fplx"}; break;
        case OrderList::PaymentMethod: s = {"vm64_zd_fkfs", "fkfs"}; break;
    }
    QStringList out;
    // Names of tables and columns cannot be bound as parameters. They can be put into the text
    // here because they come from the literals of the switch above and not from a caller.
    for (const Row& r : s_.conn().select(QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
                                             .arg(QLatin1String(s.column), QLatin1String(s.table))))
        out << r.text(QString::fromLatin1(s.column));
    // With an empty rate table the list still offers "0", so a window has a rate to choose.
    if (which == OrderList::TaxRate && out.isEmpty()) out << QStringLiteral("0");
    return out;
}

// --- lines ---

std::unique_ptr<ListQuery> RepairOrderRules::linesQuery(LineKind kind, const QString& number) const {
    const Params p{{QStringLiteral(":r_dh"), number.trimmed()}};
    const QString cond = QStringLiteral("vm_dh = :r_dh");
    // xh is stored as text, where "10" would sort before "2"; the cast puts the lines in number
    // order, and id settles the order of equal numbers.
    const QString order = QStringLiteral("CAST(xh AS INTEGER), id");
    Database& db = s_.conn();
    switch (kind) {
        case LineKind::Labour:
            return query(db, lineTable(kind),
                         {num("xh", "序号", 40), col("wxxmbm", "维修项目代码", 100), col("wxxmmc", "维修项目", 200),
                          num("bzgs", "标准工时", 70), money("gsf", "金额", 80), money("kdgs", "开单金额", 80),
                          col("zxr", "主修人", 80)},
                         {QStringLiteral("kdd_bs"), QStringLiteral("wxxmmc_ty"), QStringLiteral("tcbl")}, order, cond, p);
        case LineKind::Parts:
            return query(db, lineTable(kind),
                         {num("xh", "序号", 40), col("ljdh", "零件编码", 100), col("ljmc", "零件名称", 150),
                          col("cx", "车型", 80), col("cd", "产地", 60), col("dw", "单位", 40), num("sl", "数量", 50, true),
                          // The real price's title in these grids reads 销售单位.
                          money("xsdj", "销售单位", 75, false), money("kddj", "开单单价", 75, false), col("hw", "货位", 60)},
                         {QStringLiteral("kdd_bs"), QStringLiteral("glid"), QStringLiteral("ckjj"), QStringLiteral("ljmc_ty")},
                         order, cond, p);
        case LineKind::Other:
            return query(db, lineTable(kind),
                         {num("xh", "序号", 40), col("qtxmdm", "其它项目代码", 110), col("qtxmmc", "其它项目名称", 220),
                          money("je", "金额", 90), money("kdje", "开单金额", 90)},
                         {QStringLiteral("kdd_bs"), QStringLiteral("qtxmmc_ty")}, order, cond, p);
    }
    return nullptr;
}

int moveStock(Database& db, qint64 glid, qint64 units, const QString& action) {
    // The stored text is turned into units, the change is added, and the sum is turned back into
    // text: 10 in stock is 100000 units, plus 25000 gives 125000, stored as 12.5.
    const QString qty = stock::unitsText(QStringLiteral("(") + stock::unitsOf(QStringLiteral("kcsl")) + QStringLiteral(" + :u)"));
    // The wellFormed condition keeps the arithmetic off a quantity that is no number. Such a row
    // counts as not moved and keeps its text, and the lines below find out why.
    const int moved = db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = ") + qty + QStringLiteral(" WHERE id = :glid AND ") +
                                  amountsql::wellFormed(QStringLiteral("kcsl")),
                              {{QStringLiteral(":u"), units}, {QStringLiteral(":glid"), glid}});
    if (moved > 0) return moved;
    // Not moved: the stock row is gone, or its quantity is no number (named, nothing written) or
    // beyond what the arithmetic holds (MoneyRangeError).
    const auto row = db.selectOne(QStringLiteral("SELECT ljdh, ljmc, kcsl FROM vm64_xsgl_xsd WHERE id = :glid"), {{QStringLiteral(":glid"), glid}});
    // Called for the exception it throws; the value it returns is not needed.
    if (row) amountsql::partUnits(*row, QStringLiteral("kcsl"), QStringLiteral("数量"), action);
    return 0;
}

// Protects a settled order from losing what its settling required. Without a window, on an order
// whose kd is not "1", or on an estimate it lets everything pass; otherwise the window's header
// must satisfy checkSettle again. It throws and writes nothing, so callers place it before their
// first write.
void requireWindowTaken(const Row& head, const std::optional<OrderHeader>& window) {
    if (!window || head.text(QStringLiteral("kd")) != QStringLiteral("1") || isEstimateNumber(head.text(QStringLiteral("vm_dh")))) return;
    if (const Status s = RepairOrderRules::checkSettle(*window); !s) throw s.error();
}

// Finds the header a command works on, or throws the message for an estimate or a repair order,
// chosen by the form of the number. If a number occurs twice, the lowest id is taken; read() picks
// the same way, so the window and the commands work on the same row. Call it inside the command's
// transaction, or the header could be gone again before the write.
Row requireHeader(Database& db, const QString& number) {
    const QString n = number.trimmed();
    const auto head = db.selectOne(QStringLiteral("SELECT * FROM kv_wxgl_wxd WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                   {{QStringLiteral(":dh"), n}});
    if (head) return *head;
    if (isEstimateNumber(n)) throw Error(QStringLiteral("估价单【%1】已不存在（可能已在别处作废或删除），不能保存！").arg(n));
    throw Error(QStringLiteral("维修单【%1】已不存在（可能已在别处作废），不能保存！").arg(n));
}

// Adds the lines up in code instead of with SQL SUM, so that each figure is checked and one that
// is no number stops `action` with the line and column named, rather than counting as 0. Also
// counts the lines, which settling needs. A document without lines gives zero sums.
LineSums readSums(Database& db, const QString& number, const QString& action) {
    const Params p{{QStringLiteral(":dh"), number.trimmed()}};
    LineSums s;
    // A line is named by its item (labour, other) or part.
    auto m = [&action](const Row& r, const char* keyField, const char* keyCaption, const char* c, const char* caption) {
        return amountsql::figure(r.text(QString::fromLatin1(c)), QString::fromUtf8(keyCaption), r.text(QString::fromLatin1(keyField)),
                                 QString::fromUtf8(caption), action);
    };
    for (const Row& r : db.select(QStringLiteral("SELECT wxxmmc, gsf, kdgs FROM kv_wxgl_wxd_wxxm WHERE vm_dh = :dh"), p)) {
        ++s.labourLines;
        s.gsf += m(r, "wxxmmc", "维修项目", "gsf", "工时费");
        s.gsfBilled += m(r, "wxxmmc", "维修项目", "kdgs", "开单工时费");
    }
    for (const Row& r : db.select(QStringLiteral("SELECT ljmc, xsje, kdje, ckje FROM kv_wxgl_wxd_wxpj WHERE vm_dh = :dh"), p)) {
        ++s.partLines;
        s.clf += m(r, "ljmc", "零件名称", "xsje", "销售金额");
        s.clfBilled += m(r, "ljmc", "零件名称", "kdje", "开单金额");
        // The cost is kept apart from the two sales sums: it is stored as clf_cbj and does not
        // enter the amount the customer owes.
        s.clfCost += m(r, "ljmc", "零件名称", "ckje", "成本金额");
    }
    for (const Row& r : db.select(QStringLiteral("SELECT qtxmmc, je, kdje FROM kv_wxgl_wxd_qtxm WHERE vm_dh = :dh"), p)) {
        ++s.otherLines;
        s.qtfy += m(r, "qtxmmc", "其它项目", "je", "金额");
        s.qtfyBilled += m(r, "qtxmmc", "其它项目", "kdje", "开单金额");
    }
    return s;
}

// Counts without reading any amount, so abandon can tell whether a document is empty even where
// readSums would throw over a malformed figure.
int lineCount(Database& db, const QString& number) {
    return db
        .scalar(QStringLiteral("SELECT (SELECT count(*) FROM kv_wxgl_wxd_wxxm WHERE vm_dh = :dh1) + "
                               "(SELECT count(*) FROM kv_wxgl_wxd_wxpj WHERE vm_dh = :dh2) + "
                               "(SELECT count(*) FROM kv_wxgl_wxd_qtxm WHERE vm_dh = :dh3)"),
                {{QStringLiteral(":dh1"), number.trimmed()}, {QStringLiteral(":dh2"), number.trimmed()},
                 {QStringLiteral(":dh3"), number.trimmed()}})
        .toInt();
}

// The caption, field and value of the amounts to be range-checked, shared by the check of a line
// command and the check before a header is written. An amount left out of this list is checked by
// neither.
QList<limits::Figure> figuresOf(const OrderAmounts& a, const LineSums& s) {
    return {
        {QStringLiteral("工时费"), QStringLiteral("gsf"), a.gsf},
        {QStringLiteral("材料费"), QStringLiteral("clf"), a.clf},
        {QStringLiteral("外加工费"), QStringLiteral("wjgf"), a.wjgf},
        {QStringLiteral("其它费用"), QStringLiteral("qtfy"), a.qtfy},
        {QStringLiteral("优惠金额"), QStringLiteral("yhje"), a.yhje},
        {QStringLiteral("税金"), QStringLiteral("se"), a.se},
        {QStringLiteral("应收金额"), QStringLiteral("ysje"), a.ysje},
        {QStringLiteral("实收金额"), QStringLiteral("ssje"), a.ssje},
        {QStringLiteral("尚欠金额"), QStringLiteral("sqje"), a.sqje},
        {QStringLiteral("材料成本"), QStringLiteral("clf_cbj"), s.clfCost},
        {QStringLiteral("开单总金额"), QStringLiteral("kdzje"), s.billedTotal()},
    };
}

// Tests whether the document's totals still fit after a line has changed. It adds up the lines as
// they are stored, so the changed line must be written first, in a transaction that the exception
// can leave uncommitted.
void requireTotalsInRange(Database& db, const QString& number, const std::optional<limits::TypedAmounts>& typed) {
    const Row head = requireHeader(db, number.trimmed());
    const QString action = QStringLiteral("计算");
    const LineSums s = readSums(db, number, action);
    limits::TypedAmounts h;
    // The window may show amounts that have not been saved yet. They take precedence, since the
    // totals would otherwise be tested with older figures than those the next save writes. Without
    // them the stored header is read, and a malformed figure there is refused.
    if (typed) {
        h = *typed;
    } else {
        h.freight = amountsql::documentFigure(head, QStringLiteral("wjgf"), QStringLiteral("外加工费"), action);
        h.discount = amountsql::documentFigure(head, QStringLiteral("yhje"), QStringLiteral("优惠金额"), action);
        h.paid = amountsql::documentFigure(head, QStringLiteral("ssje"), QStringLiteral("实收金额"), action);
        h.rate = taxRate(head.text(QStringLiteral("se_z")));
    }
    limits::requireEntered(figuresOf(computeOrderAmounts(s.gsf, s.clf, h.freight, s.qtfy, h.discount, h.rate, h.paid), s));
}

LineSums RepairOrderRules::sums(const QString& number, const QString& action) const { return readSums(s_.conn(), number, action); }

int RepairOrderRules::lines(const QString& number) const { return lineCount(s_.conn(), number); }

// Keeps two number series: xh over all lines of the document and xh_wdd over those with kdd_bs
// '否'. For lines marked 否, 是, 否, xh becomes 1, 2, 3, while xh_wdd becomes 1 on the first and 2 on
// the third; the middle line's xh_wdd is not touched. The orders are pasted into SQL, so they must
// come from code. The caller provides the transaction.
void renumberLines(Database& db, LineKind kind, const QString& number, const QString& xhOrder, const QString& wddOrder) {
    const QString table = lineTable(kind);
    const Params p{{QStringLiteral(":dh"), number.trimmed()}};
    db.numberRows(table, QStringLiteral("xh"), QStringLiteral("vm_dh = :dh"), p, xhOrder);
    db.numberRows(table, QStringLiteral("xh_wdd"), QStringLiteral("vm_dh = :dh AND kdd_bs = '否'"), p, wddOrder);
}

bool RepairOrderRules::deleteLine(LineKind kind, const QString& number, qint64 lineId, const std::optional<OrderHeader>& window) {
    Database& db = s_.conn();
    const QString table = lineTable(kind);
    const QString n = number.trimmed();
    Transaction tx(db);
    // Id and number must both match, so a line id belonging to another document deletes nothing
    // and the command returns false.
    const auto line = db.selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = :id AND vm_dh = :dh").arg(table),
                                   {{QStringLiteral(":id"), lineId}, {QStringLiteral(":dh"), n}});
    if (!line) return false;
    // The header is looked up only when a window is given; without one, a line can be deleted even
    // if its header no longer exists.
    if (window) requireWindowTaken(requireHeader(db, n), window);
    if (kind == LineKind::Parts) {
        // Must come before the DELETE, because the held quantity is known from the line alone. If
        // that quantity or the stock figure is no number, this throws and the line stays.
        giveBack(db, *line, QStringLiteral("删除"));
        deleteUrgentRecord(db, n, *line);
    }
    db.exec(QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(table), {{QStringLiteral(":id"), lineId}});
    renumberLines(db, kind, n, QStringLiteral("CAST(xh AS INTEGER), id"), QStringLiteral("CAST(xh_wdd AS INTEGER), id"));
    tx.commit();
    return true;
}

void RepairOrderRules::renumberBy(LineKind kind, const QString& number, const QString& column, bool descending) {
    // The column name ends up in an ORDER BY, so only the fields listed for this kind are let
    // through; any other name is ignored without a message.
    if (!titleSortFields(kind).contains(column)) return;
    const QString order = columnSortOrder(column, false, descending);
    Database& db = s_.conn();
    Transaction tx(db);
    // One order serves both series, so the lines marked 否 follow each other in xh_wdd as they do
    // in xh.
    renumberLines(db, kind, number, order, order);
    tx.commit();
}

// --- the order ---

OrderAmounts RepairOrderRules::amounts(const QString& number, const OrderHeader& h) const {
    // A preview that writes nothing: stored lines combined with the figures the window holds now.
    // writeHeader does the same calculation again on its own, so the lines it finds at that moment
    // decide what is stored.
    const LineSums s = sums(number);
    return computeOrderAmounts(s.gsf, s.clf, h.wjgf, s.qtfy, h.yhje, taxRate(h.se_z), h.ssje);
}

// The common body of save and settle. It neither opens nor commits the transaction for the header,
// so it must be called within one. The refusals come first, then the header row, the labour lines
// and finally the vehicle file. It returns the sums and amounts it stored, which can differ from
// those last shown if lines were changed elsewhere.
SaveResult RepairOrderRules::writeHeader(Database& db, const QString& number, const OrderHeader& h, bool settle) {
    const QString n = number.trimmed();
    const Row head = requireHeader(db, n);
    // A rate that is no number (an order opened with a stored "17%") is refused before anything else.
    taxRate(h.se_z, settle ? QStringLiteral("结算") : QStringLiteral("保存"));
    SaveResult r;
    r.sums = readSums(db, n, settle ? QStringLiteral("结算") : QStringLiteral("保存"));
    // A settled order saved again keeps what its settling asked of it: a plate, a payment method
    // and a date (the statistics file it by them), never emptied afterwards.
    if (!settle) requireWindowTaken(head, h);
    if (settle) {
        // kd is read from the row inside the transaction, not from the window, so when two windows
        // settle the same order the second one is refused.
        if (head.text(QStringLiteral("kd")) == QStringLiteral("1"))
            throw Error(QStringLiteral("维修单【%1】已经结算，不能重复结算！").arg(n));
        if (r.sums.lines() == 0) throw Error(QStringLiteral("维修单【%1】没有维修项目、配件或其它项目，不能结算！").arg(n));
    }
    const Money rate = taxRate(h.se_z, settle ? QStringLiteral("结算") : QStringLiteral("保存"));
    // The arguments go by position: labour, parts, outside work, other items, discount, rate,
    // paid. Several share the type Money, so swapping two would compile and store wrong totals.
    r.amounts = computeOrderAmounts(r.sums.gsf, r.sums.clf, h.wjgf, r.sums.qtfy, h.yhje, rate, h.ssje);
    const OrderAmounts& a = r.amounts;
    // Comes before the first write and covers derived amounts too, such as the tax and the
    // balance, which can leave the range although each typed figure is within it.
    limits::requireStored(figuresOf(a, r.sums));
    // Taken once, so that vm_rq and vm_sj below describe the same moment even around midnight.
    const QDateTime now = s_.clock().now();

    Params v;
    put(v, "vm_dh", n);
    put(v, "save_bs", QStringLiteral("1"));
    put(v, "dqzt", h.dqzt);
    // These texts replace the stored ones even when empty, so the header passed in must be
    // complete: a field the caller forgot to fill is wiped in the table.
    for (const auto& [c, value] :
         {std::pair{"kdrq", h.kdrq}, {"jcrq", h.jcrq}, {"jiaocherq", h.jiaocherq}, {"vm_fplx", h.vm_fplx.trimmed()},
          {"vm_fkfs", h.vm_fkfs.trimmed()}, {"vm_fph", h.vm_fph}, {"wxfl", h.wxfl}, {"jcry", h.jcry}, {"cphm", h.cphm},
          {"khmc", h.khmc}, {"khdm", h.khdm}, {"lxr", h.lxr}, {"lxdh", h.lxdh}, {"jclr", h.jclr}, {"gsdz", h.gsdz},
          {"yb", h.yb}, {"cx", h.cx}, {"yc", h.yc}, {"lc", h.lc}, {"fdjh", h.fdjh}, {"dpvin", h.dpvin}, {"bsxh", h.bsxh},
          {"yhyy", h.yhyy}, {"zy", h.zy}, {"scwxrq_lc", h.scwxrq_lc}})
        put(v, c, value);
    // An empty date leaves the stored vm_hzrq as it is, unlike the texts above. A date that is
    // given sets all three columns, which keeps nd_sj1 equal to vm_hzrq.
    if (!h.vm_hzrq.isEmpty()) {
        put(v, "vm_hzrq", h.vm_hzrq);
        put(v, "nd_sj_bs", QStringLiteral("1"));
        put(v, "nd_sj1", h.vm_hzrq);
    }
    if (!h.vm_hfrq.isEmpty()) put(v, "vm_hfrq", h.vm_hfrq);
    // A code the window already holds is kept; otherwise it is made from the text beside it. The
    // same rule applies in addVehicle.
    put(v, "cphm_ty", h.cphm_ty.isEmpty() ? shortCode(h.cphm) : h.cphm_ty);
    put(v, "khmc_ty", h.khmc_ty.isEmpty() ? shortCode(h.khmc) : h.khmc_ty);
    put(v, "lxr_ty", h.lxr_ty.isEmpty() ? shortCode(h.lxr) : h.lxr_ty);
    for (const auto& [c, m] : {std::pair{"gsf", a.gsf}, {"clf", a.clf}, {"wjgf", a.wjgf}, {"qtfy", a.qtfy}, {"yhje", a.yhje},
                               {"se", a.se}, {"ysje", a.ysje}, {"ssje", a.ssje}, {"sqje", a.sqje}}) {
        put(v, c, fmt::amount(m));
        // The joined name is a temporary that lives until the end of this statement. put copies it
        // into a QString in time; keeping the pointer in a variable first would leave it dangling.
        put(v, QByteArray(c).append("_px").constData(), fmt::px(m));
    }
    // The rate is stored as text, trimmed, and an empty one becomes "0".
    put(v, "se_z", h.se_z.trimmed().isEmpty() ? QStringLiteral("0") : h.se_z.trimmed());
    const LineSums& s = r.sums;
    for (const auto& [c, m] : {std::pair{"gsf_kd", s.gsfBilled}, {"clf_kd", s.clfBilled}, {"clf_cbj", s.clfCost}}) {
        put(v, c, fmt::amount(m));
        put(v, QByteArray(c).append("_px").constData(), fmt::px(m));
    }
    put(v, "qtfy_kd", fmt::amount(s.qtfyBilled));
    put(v, "kdzje", fmt::px(s.billedTotal()));
    put(v, "kdzje_px", fmt::px(s.billedTotal()));
    put(v, "vm_name", s_.login().currentUser);
    put(v, "vm_rq", fmt::date(now.date()));
    put(v, "vm_sj", fmt::time(now.time()));
    // Set here and cleared nowhere in this function, so saving a settled order again leaves it
    // settled.
    if (settle) put(v, "kd", QStringLiteral("1"));
    db.updateRow(kHeader, head.id(), v);

    // The labour lines carry the order's date and count for the commission from now on.
    db.exec(QStringLiteral("UPDATE kv_wxgl_wxd_wxxm SET vm_kdrq = :rq, kd = '1' WHERE vm_dh = :dh"),
            {{QStringLiteral(":rq"), h.kdrq}, {QStringLiteral(":dh"), n}});
    // addVehicle opens a Transaction of its own while the caller's is still open, so this call
    // depends on transactions being nestable.
    r.vehicleAdded = addVehicle(h);
    return r;
}

SaveResult RepairOrderRules::save(const QString& number, const OrderHeader& h) {
    Database& db = s_.conn();
    Transaction tx(db);
    SaveResult r = writeHeader(db, number, h, false);
    tx.commit();
    return r;
}

// Looks at the window's header alone, without the database, and reports the first failure with the
// field it belongs to. requireWindowTaken uses it too, so a requirement added here will also bind
// later saves and line commands on orders already settled.
Status RepairOrderRules::checkSettle(const OrderHeader& h) {
    if (h.cphm.trimmed().isEmpty()) return Status::fail(QStringLiteral("【车牌号码】不能为空！"), QStringLiteral("cphm"));
    if (h.vm_fkfs.trimmed().isEmpty()) return Status::fail(QStringLiteral("【付款方式】不能为空！"), QStringLiteral("vm_fkfs"));
    // A text that cannot be read as a date is refused with the same message as an empty one.
    if (!fmt::parseDate(h.kdrq).isValid()) return Status::fail(QStringLiteral("【开单日期】不能为空！"), QStringLiteral("kdrq"));
    // The amounts the settling asks about and writes are computed with the rate.
    return capture([&] { taxRate(h.se_z, QStringLiteral("结算")); });
}

// Lets a window ask beforehand, as a Status, what a command would refuse by an exception. The
// answer is not held by a transaction, so the commands still check for themselves.
Status RepairOrderRules::windowTaken(const QString& number, const OrderHeader& window) const {
    return capture([&] { requireWindowTaken(requireHeader(s_.conn(), number), window); });
}

SaveResult RepairOrderRules::settle(const QString& number, const OrderHeader& h) {
    // Checks what the window alone can answer before the transaction is opened; whether the order
    // exists, is settled already or has lines is checked by writeHeader inside it.
    if (const Status s = checkSettle(h); !s) throw s.error();
    Database& db = s_.conn();
    Transaction tx(db);
    SaveResult r = writeHeader(db, number, h, true);
    tx.commit();
    return r;
}

// Removes an order with its lines and urgent records and returns the stock its parts hold, all in
// one transaction. A single part whose quantity is no number stops the whole void, so stock is not
// returned for some lines only.
void RepairOrderRules::voidOrder(const QString& number) {
    Database& db = s_.conn();
    const QString n = number.trimmed();
    const Params p{{QStringLiteral(":dh"), n}};
    Transaction tx(db);
    if (db.scalar(QStringLiteral("SELECT count(*) FROM kv_wxgl_cwgl_wxjsjl WHERE vm_dh = :dh"), p).toInt() > 0)
        throw Error(QStringLiteral("维修单【%1】已有收款记录，不能作废！").arg(n));
    // Reads only the fields giveBack needs: glid and kc_sl for the move, ljdh and ljmc to name the
    // part in a refusal. If giveBack comes to use another field, it must be added here. The loop
    // has to run before the lines are deleted.
    for (const Row& line : db.select(QStringLiteral("SELECT id, glid, ljdh, ljmc, kc_sl FROM kv_wxgl_wxd_wxpj WHERE vm_dh = :dh ORDER BY id"), p))
        giveBack(db, line, QStringLiteral("作废"));
    db.exec(QStringLiteral("DELETE FROM kv_wxgl_wxd_wxpj WHERE vm_dh = :dh"), p);
    // Clears the urgent records by document number in one go, so deleteUrgentRecord is not needed
    // for each line.
    db.exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd_jj WHERE vm_dh = :dh"), p);
    db.exec(QStringLiteral("DELETE FROM kv_wxgl_wxd_wxxm WHERE vm_dh = :dh"), p);
    db.exec(QStringLiteral("DELETE FROM kv_wxgl_wxd_qtxm WHERE vm_dh = :dh"), p);
    db.exec(QStringLiteral("DELETE FROM kv_wxgl_wxd WHERE vm_dh = :dh"), p);
    tx.commit();
}

bool RepairOrderRules::abandon(const QString& number) {
    Database& db = s_.conn();
    const QString n = number.trimmed();
    Transaction tx(db);
    // A single line of any kind keeps the order, and the header is left as it is.
    if (lineCount(db, n) > 0) return false;
    // In SQL a comparison with NULL is not true, so without COALESCE a header whose kd was never
    // set would not be deleted. A settled order is kept, and the result is then false.
    const int gone = db.exec(QStringLiteral("DELETE FROM kv_wxgl_wxd WHERE vm_dh = :dh AND COALESCE(kd, '') <> '1'"),
                             {{QStringLiteral(":dh"), n}});
    tx.commit();
    return gone > 0;
}

// A malformed amount stops the opening with its column named. Shown as 0 instead, it would be
// written back as 0 by the next save.
Money storedHeaderFigure(const Row& r, const char* column, const char* caption) {
    return amountsql::documentFigure(r, QString::fromLatin1(column), QString::fromUtf8(caption), QStringLiteral("打开"));
}

// Fills the part of the header that does not depend on an order's own fields; read() calls it
// first and then adds the rest. Throws if the stored wjgf is no number.
void readRepairHeader(const Row& r, RepairHeader& h) {
    readVehicle(r, h);
    h.kdrq = r.text(QStringLiteral("kdrq"));
    h.jiaocherq = r.text(QStringLiteral("jiaocherq"));
    h.jclr = r.text(QStringLiteral("jclr"));
    h.wjgf = storedHeaderFigure(r, "wjgf", "外加工费");
}

std::optional<StoredOrder> RepairOrderRules::read(const QString& number) const {
    const auto r = s_.conn().selectOne(QStringLiteral("SELECT * FROM kv_wxgl_wxd WHERE vm_dh = :dh ORDER BY id LIMIT 1"),
                                       {{QStringLiteral(":dh"), number.trimmed()}});
    if (!r) return std::nullopt;
    StoredOrder o;
    auto t = [&](const char* c) { return r->text(QString::fromLatin1(c)); };
    o.number = t("vm_dh");
    o.kd = t("kd");
    o.save_bs = t("save_bs");
    OrderHeader& h = o.header;
    readRepairHeader(*r, h);
    h.dqzt = t("dqzt");
    h.jcrq = t("jcrq");
    h.vm_fplx = t("vm_fplx");
    h.vm_fkfs = t("vm_fkfs");
    h.vm_fph = t("vm_fph");
    h.wxfl = t("wxfl");
    h.jcry = t("jcry");
    h.yhyy = t("yhyy");
    h.zy = t("zy");
    h.scwxrq_lc = t("scwxrq_lc");
    h.vm_hzrq = t("vm_hzrq");
    h.vm_hfrq = t("vm_hfrq");
    h.yhje = storedHeaderFigure(*r, "yhje", "优惠金额");
    h.ssje = storedHeaderFigure(*r, "ssje", "实收金额");
    // A rate that is no number ("17%") opens as it stands, for the window to show: 保存 and 结算
    // refuse it until a rate is chosen, and no tax is computed from it meanwhile.
    h.se_z = t("se_z");
    return o;
}

// --- the vehicle ---

std::optional<QString> RepairOrderRules::lastVisit(const QString& plate) const {
    // An empty plate would otherwise match orders stored without one and report the visit of some
    // other vehicle.
    if (plate.trimmed().isEmpty()) return std::nullopt;
    // The latest visit is the settled order with the highest id, not the latest date, and its
    // number must contain WX. The result joins kdrq and lc with a slash, so an empty lc leaves the
    // slash at the end.
    const auto r = s_.conn().selectOne(
        QStringLiteral("SELECT kdrq, lc FROM kv_wxgl_wxd WHERE cphm = :p AND kd = '1' AND vm_dh LIKE '%WX%' "
                       "ORDER BY id DESC LIMIT 1"),
        {{QStringLiteral(":p"), plate.trimmed()}});
    if (!r) return std::nullopt;
    return kLastVisit + r->text(QStringLiteral("kdrq")) + u'/' + r->text(QStringLiteral("lc"));
}

// Puts a plate into the vehicle file the first time an order is saved with it. Returns true only
// when a row was added, which the save result passes on as vehicleAdded.
bool RepairOrderRules::addVehicle(const RepairHeader& h) {
    const QString plate = h.cphm.trimmed();
    if (plate.isEmpty()) return false;
    Database& db = s_.conn();
    Transaction tx(db);
    // A known plate is left exactly as it is: a different owner or telephone number on the order
    // does not change the vehicle file.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM kv_khgl_clda WHERE cphm = :p"), {{QStringLiteral(":p"), plate}}).toInt() > 0)
        return false;
    const WubiTable& wubi = s_.wubi();
    // The code columns filled here are the ones the vehicle pickers search besides the plain text.
    // Left empty, the vehicle could be found by its written plate, name or contact but not by
    // code.
    db.insertRow(QStringLiteral("kv_khgl_clda"),
                 {{QStringLiteral("cphm"), plate},
                  {QStringLiteral("cphm_ty"), h.cphm_ty.isEmpty() ? shortCode(plate) : h.cphm_ty},
                  {QStringLiteral("wbdm_cp"), wubi.code(plate)},
                  {QStringLiteral("khmc"), h.khmc},
                  {QStringLiteral("khmc_ty"), h.khmc_ty.isEmpty() ? shortCode(h.khmc) : h.khmc_ty},
                  {QStringLiteral("wbdm"), wubi.code(h.khmc)},
                  {QStringLiteral("khdm"), h.khdm},
                  {QStringLiteral("lxr"), h.lxr},
                  {QStringLiteral("lxr_ty"), h.lxr_ty.isEmpty() ? shortCode(h.lxr) : h.lxr_ty},
                  {QStringLiteral("lxdh"), h.lxdh},
                  {QStringLiteral("tzwl"), kNo}});
    tx.commit();
    return true;
}

// Lists the settled orders of one plate. An empty plate gets the condition 0 = 1, hence an empty
// list, and no parameter, since that condition has no :r_p to bind.
std::unique_ptr<ListQuery> RepairOrderRules::historyQuery(const QString& plate) const {
    auto q = query(s_.conn(), kHeader,
                   {col("kdrq", "开单日期", 80), col("vm_dh", "维修单号", 110), col("wxfl", "维修分类", 70),
                    money("gsf", "工时费", 70), money("clf", "材料费", 70), money("qtfy", "其它项目费", 75),
                    money("wjgf", "外加工费", 70), money("yhje", "优惠金额", 70), money("ysje", "应收金额", 75),
                    money("ssje", "实收金额", 75), money("sqje", "尚欠金额", 75), money("kdzje", "开单金额", 75),
                    col("vm_fkfs", "付款方式", 70), col("vm_fplx", "发票类型", 80), col("vm_hfrq", "回访日期", 80)},
                   {}, QStringLiteral("kdrq DESC, id DESC"),
                   plate.trimmed().isEmpty() ? QStringLiteral("0 = 1") : QStringLiteral("cphm = :r_p AND kd = '1'"),
                   plate.trimmed().isEmpty() ? Params{} : Params{{QStringLiteral(":r_p"), plate.trimmed()}});
    q->setLimit(100);
    // A past order is named by its number, not by the date the list begins with.
    q->setSumKey(QStringLiteral("vm_dh"), QStringLiteral("单据编号"));
    return q;
}

// Close to linesQuery, but it shows the line amounts of parts and reads no extra fields, so kdd_bs
// and glid are not available from these rows.
std::unique_ptr<ListQuery> RepairOrderRules::historyLinesQuery(LineKind kind, const QString& number) const {
    const Params p{{QStringLiteral(":r_dh"), number.trimmed()}};
    const QString cond = QStringLiteral("vm_dh = :r_dh");
    const QString order = QStringLiteral("CAST(xh AS INTEGER), id");
    Database& db = s_.conn();
    switch (kind) {
        case LineKind::Labour:
            return query(db, lineTable(kind),
                         {num("xh", "序号", 40), col("wxxmbm", "维修项目代码", 100), col("wxxmmc", "维修项目名称", 200),
                          num("bzgs", "标准工时", 70, true), money("gsf", "工时费", 80), money("kdgs", "开单工时费", 80),
                          col("zxr", "主修人", 80)},
                         {}, order, cond, p);
        case LineKind::Parts:
            return query(db, lineTable(kind),
                         {num("xh", "序号", 40), col("ljdh", "零件编码", 100), col("ljmc", "零件名称", 150),
                          col("dw", "单位", 40), num("sl", "数量", 50, true), money("xsdj", "销售单价", 75),
                          money("xsje", "销售金额", 80), money("kddj", "开单单价", 75), money("kdje", "开单金额", 80)},
                         {}, order, cond, p);
        case LineKind::Other:
            return query(db, lineTable(kind),
                         {num("xh", "序号", 40), col("qtxmdm", "其它项目代码", 110), col("qtxmmc", "其它项目名称", 220),
                          money("je", "金额", 90), money("kdje", "开单金额", 90)},
                         {}, order, cond, p);
    }
    return nullptr;
}

// The fields tsnr, gzzd and cljg travel with each row without a column, ready for showing the
// chosen complaint in full. An empty plate lists nothing.
std::unique_ptr<ListQuery> RepairOrderRules::complaintsQuery(const QString& plate) const {
    auto q = query(s_.conn(), QStringLiteral("kv_wxgl_tsgl"),
                   {col("vm_dh", "投诉单号", 120), col("tsrq", "投诉日期", 80), col("tsfl", "投诉分类", 90),
                    col("jbr", "经手人", 70), col("ccrq", "出厂日期", 80), col("wxdh", "维修单号", 120)},
                   {QStringLiteral("tsnr"), QStringLiteral("gzzd"), QStringLiteral("cljg")}, QStringLiteral("id DESC"),
                   plate.trimmed().isEmpty() ? QStringLiteral("0 = 1") : QStringLiteral("cphm = :r_p"),
                   plate.trimmed().isEmpty() ? Params{} : Params{{QStringLiteral(":r_p"), plate.trimmed()}});
    q->setLimit(100);
    return q;
}

// Lists settled orders whose balance is not zero, so an overpaid order with a negative sqje
// appears as well. Unlike the history and complaints lists, it sets no limit on the rows.
std::unique_ptr<ListQuery> RepairOrderRules::owingQuery(const QString& plate) const {
    auto q = query(s_.conn(), kHeader,
                   {col("kdrq", "开单日期", 80), col("vm_dh", "维修单号", 110), col("wxfl", "维修分类", 70),
                    money("ysje", "应收金额", 75), money("ssje", "已收金额", 75), money("sqje", "尚欠金额", 75),
                    money("gsf", "工时费", 70), money("clf", "材料费", 70), money("qtfy", "其它费", 70),
                    money("wjgf", "外加工费", 70), money("yhje", "优惠金额", 70)},
                   {}, QStringLiteral("id DESC"),
                   plate.trimmed().isEmpty() ? QStringLiteral("0 = 1")
                                             : QStringLiteral("kd = '1' AND cphm = :r_p AND ") + amountsql::isNotZero(QStringLiteral("sqje")),
                   plate.trimmed().isEmpty() ? Params{} : Params{{QStringLiteral(":r_p"), plate.trimmed()}});
    q->setSumKey(QStringLiteral("vm_dh"), QStringLiteral("单据编号"));
    return q;
}

}  // namespace kv::repair

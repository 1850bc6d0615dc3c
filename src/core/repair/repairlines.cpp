/*
 * Prices and stores the labour, parts and other lines of a repair document, and supplies the
 * dialogs and lists those lines are chosen from. Each save opens a transaction, checks the header
 * against the window, builds the column values, writes the line, checks the document's totals and
 * commits. Parts lines also move stock: kc_sl records the quantity a line holds, and later edits
 * move the difference from it. BigBillMode runs through all of this: such a line keeps its billed
 * amounts but stores its own amounts as zero and takes no stock.
 */
#include "repair/repairlines.h"

#include "db/amountsql.h"
#include "db/listcolumns.h"
#include "repair/repairorder.h"
#include "text/entrylimits.h"
#include "shell/session.h"
#include "text/formats.h"
#include "text/searchcodes.h"

namespace kv::repair {

namespace {

// The two marks of kdd_bs: 是 for a BigBillMode line, 否 for a normal one. Code that reads a stored
// mark compares with 否, so another value counts as BigBillMode.
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

using Align = ListColumn::Align;

ListColumn col(const char* field, const char* title, int width, Align align = Align::Left) {
    return columns::text(field, title, width, align);
}

ListColumn moneyCol(const char* field, const char* title, int width) {
    ListColumn c = col(field, title, width, Align::Right);
    c.numeric = true;
    c.money = true;
    return c;
}

ListColumn numCol(const char* field, const char* title, int width) {
    ListColumn c = col(field, title, width, Align::Right);
    c.numeric = true;
    return c;
}

// Selects id first, then the displayed columns, then the extra ones, which reach the result
// without a list column of their own. Rows come newest first.
std::unique_ptr<ListQuery> listOf(Database& db, const QString& table, const QList<ListColumn>& columns, const QStringList& extra) {
    QStringList f{QStringLiteral("id")};
    for (const ListColumn& c : columns) f << c.field;
    f << extra;
    return std::make_unique<ListQuery>(db, QStringLiteral("FROM ") + table, columns, QStringLiteral("id DESC"),
                                       f.join(QStringLiteral(", ")));
}

// The columns one kind of picker is searched by; pickerFilter and typedFilter build their
// conditions from them.
struct PickerColumns {
    QString code, name, shortCode, wubi;
};

// These are columns of the catalogue and stock tables, not of the lines. For other items the
// catalogue code is qtxmbm, while a stored line keeps it in qtxmdm.
PickerColumns pickerColumns(LineKind kind) {
    switch (kind) {
        case LineKind::Labour:
            return {QStringLiteral("wxxmbm"), QStringLiteral("wxxmmc"), QStringLiteral("wxxmmc_ty"), QStringLiteral("wbdm")};
        case LineKind::Other:
            return {QStringLiteral("qtxmbm"), QStringLiteral("qtxmmc"), QStringLiteral("qtxmmc_ty"), QStringLiteral("wbdm")};
        case LineKind::Parts:
            return {QStringLiteral("ljdh"), QStringLiteral("ljmc"), QStringLiteral("ljmc_ty"), QStringLiteral("wbdm")};
    }
    return {};
}

// `column` LIKE the bound contains-pattern, the typed % and _ escaped.
QString like(const QString& column, const QString& param) {
    // Both arguments are spliced into the SQL text, so they must be a fixed column name and a
    // placeholder name. What the user typed belongs in the bound value, passed through
    // likeContains.
    return column + QStringLiteral(" LIKE ") + param + QStringLiteral(" ESCAPE '\\'");
}

void put(Params& p, const char* column, const QString& value) { p.insert(QString::fromLatin1(column), value); }

void stamp(Params& v, const Session& s) {
    // One reading of the clock serves both date and time, so a save at midnight cannot pair the
    // old date with the new time.
    const QDateTime now = s.clock().now();
    put(v, "vm_name", s.login().currentUser);
    put(v, "vm_rq", fmt::date(now.date()));
    put(v, "vm_sj", fmt::time(now.time()));
}

// The BigBillMode of a line being saved: a new line takes the one asked for, a stored line keeps
// its own. Error `gone` when the stored line was deleted meanwhile.
bool lineIsBig(Database& db, const QString& table, qint64 id, bool asked, const QString& gone) {
    // Id 0 means a line not stored yet, so there is no old mode to look up.
    if (!id) return asked;
    const auto old = db.selectOne(QStringLiteral("SELECT kdd_bs FROM %1 WHERE id = :id").arg(table), {{QStringLiteral(":id"), id}});
    if (!old) throw Error(gone);
    // Only the exact mark 否 makes a stored line a normal one; an empty mark counts as BigBillMode.
    return old->text(QStringLiteral("kdd_bs")) != kNo;
}

// The line's own amount (none on a BigBillMode line, which is billed only) and its billed amount,
// each with its "0.00" twin, and the mode.
void putAmounts(Params& v, bool big, const QString& amount, Money a, const QString& billed, Money b) {
    v.insert(amount, big ? QStringLiteral("0") : fmt::amount(a));
    v.insert(amount + QStringLiteral("_px"), big ? QStringLiteral("0.00") : fmt::px(a));
    put(v, "kdd_bs", big ? kYes : kNo);
    v.insert(billed, fmt::amount(b));
    v.insert(billed + QStringLiteral("_px"), fmt::px(b));
}

// Stamps and stores a line; a new one (`id` 0) is appended. Returns its id.
qint64 storeLine(Database& db, const Session& s, const QString& table, qint64 id, Params& v) {
    // The stamp goes in before the branch, so that an edit records its user and time just as an
    // insert does.
    stamp(v, s);
    if (id) db.updateRow(table, id, v);
    else id = db.insertRow(table, v);
    return id;
}

// The stock row a parts line is issued from, with the figures the line takes of it: the retail
// price (offered as the line's prices), the cost (copied onto a normal line) and the quantity
// (computed with when stock moves). A figure that is no number ("询价", "面议") stops the issue,
// naming the part and the column; it is never taken as 0.
struct IssuedStock {
    // The row is held by value next to the checked figures, so callers can still take its other
    // columns, such as the storage place kw.
    Row row;
    Money ckjj, lsjg;
};

// Shared by stockOffer and addPart, so a part is refused for the same reasons when it is chosen
// and when it is saved. Which figures are checked depends on big and moves; the retail price is
// checked in either case.
IssuedStock issuedStock(Database& db, qint64 glid, bool big, bool moves) {
    const auto stock = db.selectOne(QStringLiteral("SELECT id, ljdh, ljmc, ljmc_ty, cx, cd, dw, kcsl, ckjj, lsjg, kw FROM vm64_xsgl_xsd "
                                                   "WHERE id = :id"),
                                    {{QStringLiteral(":id"), glid}});
    if (!stock) throw Error(QStringLiteral("库存中已没有这条配件记录，不能开单！"));
    const QString action = QStringLiteral("开单");
    IssuedStock s{*stock, Money(), Money()};
    // A big-bill line carries no cost.
    if (!big) s.ckjj = amountsql::partFigure(*stock, QStringLiteral("ckjj"), QStringLiteral("进货单价"), action);
    // The result is dropped because the call is made for its check: the stock quantity must be a
    // number before anything is subtracted from it.
    if (moves) amountsql::partUnits(*stock, QStringLiteral("kcsl"), QStringLiteral("数量"), action);
    s.lsjg = amountsql::partFigure(*stock, QStringLiteral("lsjg"), QStringLiteral("销售单价"), action);
    return s;
}

// A figure of a catalogue item or a line, named by its code, or by its name when it has no code.
Money labourFigure(const Row& r, const char* column, const char* caption, const QString& action) {
    // Column names are plain Latin-1, but the captions are Chinese literals and must be decoded as
    // UTF-8 to appear correctly in the error text.
    return amountsql::keyedFigure(r, QStringLiteral("wxxmbm"), QStringLiteral("维修项目代码"), QStringLiteral("wxxmmc"),
                                  QStringLiteral("维修项目名称"), QString::fromLatin1(column), QString::fromUtf8(caption), action);
}

Money otherFigure(const Row& r, const char* codeColumn, const char* column, const char* caption, const QString& action) {
    // The code column is a parameter because the catalogue names it qtxmbm and a stored line
    // qtxmdm.
    return amountsql::keyedFigure(r, QString::fromLatin1(codeColumn), QStringLiteral("其它项目代码"), QStringLiteral("qtxmmc"),
                                  QStringLiteral("其它项目名称"), QString::fromLatin1(column), QString::fromUtf8(caption), action);
}

// addPart and editPart both call this before they open their transaction, so a wrong box is
// reported without taking the write lock.
void checkPart(const PartsEntry& e) {
    if (e.ljmc.trimmed().isEmpty()) throw Error(QStringLiteral("【零件名称】不能为空！"), QStringLiteral("ljmc"));
    // Zero and negative quantities are both refused. A line therefore cannot put goods back into
    // stock by carrying a quantity below zero.
    if (e.sl <= Money()) throw Error(QStringLiteral("【销售数量】不能为空！"), QStringLiteral("sl"));
    // Within the boxes' limits, so that every amount of the line fits.
    limits::check(e.sl, limits::kQuantityDigits, QStringLiteral("销售数量"), QStringLiteral("sl"));
    limits::check(e.xsdj, limits::kPriceDigits, QStringLiteral("销售单价"), QStringLiteral("xsdj"));
    limits::check(e.kddj, limits::kPriceDigits, QStringLiteral("开单单价"), QStringLiteral("kddj"));
    limits::check(e.cbdj, limits::kPriceDigits, QStringLiteral("成本单价"), QStringLiteral("cbdj"));
}

// The parts amounts of a line: real set (zero in BigBillMode), billed set, cost and profit.
void partAmounts(Params& v, bool big, Money sl, Money ckjj, Money xsdj, Money kddj) {
    // For quantity 2, cost 30, price 50 and billed price 60, a normal line gets xsje 100, kdje
    // 120, ckje 60 and kv_pjlr 40. In BigBillMode kdje stays 120 and the other three become zero.
    const Money cost = big ? Money() : ckjj;
    const Money price = big ? Money() : xsdj;
    put(v, "xsdj", fmt::amount(price));
    put(v, "xsdj_px", fmt::px(price));
    put(v, "xsje", fmt::amount(price * sl));
    put(v, "xsje_px", fmt::px(price * sl));
    put(v, "kddj", fmt::amount(kddj));
    put(v, "kddj_px", fmt::px(kddj));
    put(v, "kdje", fmt::amount(kddj * sl));
    put(v, "kdje_px", fmt::px(kddj * sl));
    put(v, "ckje", fmt::amount(cost * sl));
    put(v, "ckje_px", fmt::px(cost * sl));
    // Profit is measured from the line's own price, not from the billed one, and goes negative
    // when a part is sold below cost.
    const Exact profit = big ? Exact() : (xsdj - ckjj) * sl;
    put(v, "kv_pjlr", big ? fmt::px(profit) : fmt::amount(profit));
    put(v, "kv_pjlr_px", fmt::px(profit));
}

}  // namespace

// Returns the numbers for the next line of a document: first its place among all lines, then its
// place counted over the normal lines. The callers ask inside their transaction, so the answer
// still holds when the line is inserted.
std::pair<QString, QString> nextLineNumbers(Database& db, LineKind kind, const QString& number) {
    const QString table = lineTable(kind);
    const Params p{{QStringLiteral(":dh"), number.trimmed()}};
    // The numbers are compared as integers because as text 9 would sort above 10. A document
    // without lines gives 0, so its first line becomes 1.
    const qint64 xh = db.scalar(QStringLiteral("SELECT COALESCE(MAX(CAST(xh AS INTEGER)), 0) FROM %1 WHERE vm_dh = :dh").arg(table), p)
                          .toLongLong();
    // BigBillMode lines are left out of this maximum. With a normal line, a BigBillMode line and
    // another normal line added in that order, xh runs 1, 2, 3 and xh_wdd runs 1, 2, 2.
    const qint64 wdd =
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(CAST(xh_wdd AS INTEGER)), 0) FROM %1 WHERE vm_dh = :dh AND kdd_bs = '否'")
                      .arg(table),
                  p)
            .toLongLong();
    return {QString::number(xh + 1), QString::number(wdd + 1)};
}

// Adds a labour line when the id is 0 and rewrites the stored one otherwise. Returns the line's id
// in both cases.
qint64 RepairLineRules::saveLabour(const LabourEntry& e) {
    if (e.wxxmbm.trimmed().isEmpty()) throw Error(QStringLiteral("【项目代码】不能为空！"), QStringLiteral("wxxmbm"));
    if (e.wxxmmc.trimmed().isEmpty()) throw Error(QStringLiteral("【项目名称】不能为空！"), QStringLiteral("wxxmmc"));
    Database& db = s_.conn();
    const QString table = lineTable(LineKind::Labour);
    Transaction tx(db);
    // The header is checked inside the transaction, so that what is found there still holds when
    // the line is written.
    requireWindowTaken(requireHeader(db, e.vm_dh), e.window);
    const bool big = lineIsBig(db, table, e.id, isBigBill(e.mode), QStringLiteral("此维修项目已被删除，不能修改！"));
    Params v;
    put(v, "vm_dh", e.vm_dh.trimmed());
    put(v, "kd", QStringLiteral("0"));
    put(v, "vm_kdrq", fmt::date(s_.clock().today()));
    // Line numbers and mechanic are set for a new line alone. On an edit these columns stay out of
    // the update, so the line keeps its place and the mechanic given by assignMechanic.
    if (!e.id) {
        const auto [xh, wdd] = nextLineNumbers(db, LineKind::Labour, e.vm_dh);
        put(v, "xh", xh);
        put(v, "xh_wdd", wdd);
        put(v, "zxr", QString());
    }
    put(v, "wxxmbm", e.wxxmbm.trimmed());
    put(v, "wxxmmc", e.wxxmmc.trimmed());
    // A short code supplied with the entry is kept; without one it is derived from the trimmed
    // name. The pickers search such codes beside the name.
    put(v, "wxxmmc_ty", e.wxxmmc_ty.isEmpty() ? shortCode(e.wxxmmc.trimmed()) : e.wxxmmc_ty);
    put(v, "bzgs", e.bzgs.trimmed().isEmpty() ? QStringLiteral("0") : e.bzgs.trimmed());
    put(v, "tcbl", e.tcbl.trimmed());
    // The commission follows the amount typed, also on a BigBillMode line; a percentage that is no
    // number is refused, never taken as 0 (an empty one is no commission).
    const Money percent = amountsql::figure(e.tcbl, QStringLiteral("维修项目代码"), e.wxxmbm.trimmed(), QStringLiteral("提成比例"),
                                            e.id ? QStringLiteral("修改") : QStringLiteral("开单"));
    // An amount of 200 at 15 percent gives 200 * 15 / 100 = 30.
    put(v, "tcgz", fmt::amount(e.gsf * percent / Money::fromInt(100)));
    putAmounts(v, big, QStringLiteral("gsf"), e.gsf, QStringLiteral("kdgs"), e.kdgs);
    const qint64 id = storeLine(db, s_, table, e.id, v);
    // This runs after the line is stored, so that the document's totals include it, and before the
    // commit that makes it final.
    requireTotalsInRange(db, e.vm_dh, e.typed);
    tx.commit();
    return id;
}

// Issues a part from a stock row onto a document. The line and the stock movement belong to one
// transaction, so neither is kept without the other.
qint64 RepairLineRules::addPart(const PartsEntry& e) {
    checkPart(e);
    Database& db = s_.conn();
    const QString number = e.vm_dh.trimmed();
    Transaction tx(db);
    requireWindowTaken(requireHeader(db, number), e.window);
    const bool big = isBigBill(e.mode);
    // Stock moves only for a normal line on a number that is not an estimate's. The same flag
    // decides on the quantity check, on kc_sl and on the movement, and these must agree.
    const bool moves = !big && !isEstimateNumber(number);
    const IssuedStock issued = issuedStock(db, e.glid, big, moves);
    const Row* stock = &issued.row;
    const Money ckjj = issued.ckjj;
    const auto [xh, wdd] = nextLineNumbers(db, LineKind::Parts, number);
    Params v;
    // Ties the line to its stock row; editPart follows this id to move stock, and lastPrice uses
    // it to recognise the same part.
    put(v, "glid", QString::number(e.glid));
    put(v, "vm_dh", number);
    put(v, "xh", xh);
    put(v, "xh_wdd", wdd);
    put(v, "kd", QStringLiteral("0"));
    put(v, "ljdh", e.ljdh.trimmed());
    put(v, "ljmc", e.ljmc.trimmed());
    put(v, "ljmc_ty", e.ljmc_ty.isEmpty() ? shortCode(e.ljmc.trimmed()) : e.ljmc_ty);
    put(v, "cx", e.cx);
    put(v, "cd", e.cd);
    put(v, "dw", e.dw);
    put(v, "sl", fmt::amount(e.sl));
    // The cost comes from the stock row just read, not from the cost box of the entry.
    put(v, "ckjj", big ? QStringLiteral("0") : fmt::amount(ckjj));
    put(v, "ckjj_px", big ? QStringLiteral("0.00") : fmt::px(ckjj));
    partAmounts(v, big, e.sl, ckjj, e.xsdj, e.kddj);
    put(v, "kdd_bs", big ? kYes : kNo);
    put(v, "hw", stock->text(QStringLiteral("kw")));
    // Records what this line took out of stock, which can differ from sl: an estimate line with
    // quantity 3 holds 0. editPart works out its movement from this figure.
    put(v, "kc_sl", moves ? fmt::amount(e.sl) : QStringLiteral("0"));
    stamp(v, s_);
    const qint64 id = db.insertRow(lineTable(LineKind::Parts), v);
    // The change is signed and counted in ten-thousandths, negative for goods going out: issuing
    // 1.5 passes -15000.
    if (moves) moveStock(db, e.glid, -qint64(e.sl.tenThousandths()), QStringLiteral("开单"));
    requireTotalsInRange(db, e.vm_dh, e.typed);
    tx.commit();
    return id;
}

// Rewrites a parts line and moves the difference between what it held and what it now holds. An
// urgent part takes its cost from the entry, other lines keep the cost recorded when they were
// issued.
void RepairLineRules::editPart(const PartsEntry& e) {
    checkPart(e);
    Database& db = s_.conn();
    const QString table = lineTable(LineKind::Parts);
    Transaction tx(db);
    // Document number, mode, stock link and held quantity are all taken from the stored line, so
    // values the dialog loaded earlier cannot misdirect the stock movement.
    const auto line = db.selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = :id").arg(table), {{QStringLiteral(":id"), e.id}});
    if (!line) throw Error(QStringLiteral("此维修配件已被删除，不能修改！"));
    const QString number = line->text(QStringLiteral("vm_dh"));
    requireWindowTaken(requireHeader(db, number), e.window);
    const bool big = line->text(QStringLiteral("kdd_bs")) != kNo;  // a line keeps its own mode
    // The storage place doubles as the mark of an urgent part; there is no separate flag on the
    // line.
    const bool urgent = line->text(QStringLiteral("hw")) == kUrgentLocation;
    // An empty or non-numeric link becomes 0, which the code below treats as a line without a
    // stock row.
    const qint64 glid = line->text(QStringLiteral("glid")).toLongLong();
    const bool estimate = isEstimateNumber(number);
    // The line's own cost is computed with: one that is no number is refused, never taken as 0.
    const Money ckjj =
        urgent ? e.cbdj : amountsql::partFigure(*line, QStringLiteral("ckjj"), QStringLiteral("进货单价"), QStringLiteral("修改"));

    Params v;
    put(v, "ljdh", e.ljdh.trimmed());
    put(v, "ljmc", e.ljmc.trimmed());
    // The short code is derived afresh because the name may have been changed in the dialog.
    put(v, "ljmc_ty", shortCode(e.ljmc.trimmed()));
    put(v, "cx", e.cx);
    put(v, "cd", e.cd);
    put(v, "sl", fmt::amount(e.sl));
    partAmounts(v, big, e.sl, ckjj, e.xsdj, e.kddj);
    // The unit cost is written back only where the user may change it. For other lines the columns
    // stay out of the update and keep their stored values.
    if (urgent && !big) {
        put(v, "ckjj", fmt::amount(ckjj));
        put(v, "ckjj_px", fmt::px(ckjj));
    }
    // Stock: the line now holds its new quantity; the difference moves, computed in SQL. What the
    // line holds, and the stock quantity, must be numbers: nothing moves by a quantity taken as 0.
    const QString action = QStringLiteral("修改");
    const Money held = glid != 0 ? amountsql::partFigure(*line, QStringLiteral("kc_sl"), QStringLiteral("出库数量"), action) : Money();
    // A line that held 3 and now needs 5 passes 3 - 5 = -2 units, so two more leave stock. For a
    // BigBillMode, estimate or urgent line the new holding is 0, and whatever it still held goes
    // back.
    Money nowHeld = (!big && !estimate && !urgent && glid != 0) ? e.sl : Money();
    if (glid != 0 && nowHeld != held) {
        if (moveStock(db, glid, held.tenThousandths() - nowHeld.tenThousandths(), action) == 0) nowHeld = Money();  // the stock row is gone
    }
    // Stored after the movement, because the holding is set to zero when no stock row was changed.
    put(v, "kc_sl", fmt::amount(nowHeld));
    stamp(v, s_);
    db.updateRow(table, e.id, v);
    // Carries the new cost over to the urgent-part record. In that table glid holds the id of the
    // repair line, not that of a stock row, hence e.id in the condition.
    if (urgent && !big && !estimate)
        db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd_jj SET ckjj = :c WHERE vm_dh = :dh AND glid = :g"),
                {{QStringLiteral(":c"), fmt::amount(ckjj)}, {QStringLiteral(":dh"), number}, {QStringLiteral(":g"), QString::number(e.id)}});
    requireTotalsInRange(db, number, e.typed);
    tx.commit();
}

// Adds or rewrites a line for an other item. It follows the same steps as saveLabour, with neither
// commission nor stock involved.
qint64 RepairLineRules::saveOther(const OtherEntry& e) {
    if (e.qtxmmc.trimmed().isEmpty()) throw Error(QStringLiteral("【项目名称】不能为空！"), QStringLiteral("qtxmmc"));
    Database& db = s_.conn();
    const QString table = lineTable(LineKind::Other);
    Transaction tx(db);
    requireWindowTaken(requireHeader(db, e.vm_dh), e.window);
    const bool big = lineIsBig(db, table, e.id, isBigBill(e.mode), QStringLiteral("此其它项目已被删除，不能修改！"));
    Params v;
    put(v, "vm_dh", e.vm_dh.trimmed());
    // Numbers and the kd mark are given once, when the line is created; an edit leaves them
    // untouched.
    if (!e.id) {
        const auto [xh, wdd] = nextLineNumbers(db, LineKind::Other, e.vm_dh);
        put(v, "xh", xh);
        put(v, "xh_wdd", wdd);
        put(v, "kd", QStringLiteral("0"));
    }
    put(v, "qtxmdm", e.qtxmdm.trimmed());
    put(v, "qtxmmc", e.qtxmmc.trimmed());
    put(v, "qtxmmc_ty", e.qtxmmc_ty.isEmpty() ? shortCode(e.qtxmmc.trimmed()) : e.qtxmmc_ty);
    putAmounts(v, big, QStringLiteral("je"), e.je, QStringLiteral("kdje"), e.kdje);
    const qint64 id = storeLine(db, s_, table, e.id, v);
    requireTotalsInRange(db, e.vm_dh, e.typed);
    tx.commit();
    return id;
}

// Changes the mechanic of one labour line and nothing else: amounts and the line's user and time
// stamp stay as they were. Returns false when the line no longer exists.
bool RepairLineRules::assignMechanic(qint64 lineId, const QString& mechanic, const std::optional<OrderHeader>& window) {
    Database& db = s_.conn();
    Transaction tx(db);
    const auto line = db.selectOne(QStringLiteral("SELECT vm_dh FROM kv_wxgl_wxd_wxxm WHERE id = :id"), {{QStringLiteral(":id"), lineId}});
    if (!line) return false;
    // The document is found through the stored line, since the caller passes just the line's id.
    requireWindowTaken(requireHeader(db, line->text(QStringLiteral("vm_dh"))), window);
    db.exec(QStringLiteral("UPDATE kv_wxgl_wxd_wxxm SET zxr = :m WHERE id = :id"), {{QStringLiteral(":m"), mechanic}, {QStringLiteral(":id"), lineId}});
    tx.commit();
    return true;
}

std::optional<Row> RepairLineRules::line(LineKind kind, qint64 id) const {
    return s_.conn().selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = :id").arg(lineTable(kind)), {{QStringLiteral(":id"), id}});
}

// Fills the line dialog from a catalogue entry, or returns nothing when the entry is gone. Each
// kind other than Other is looked up in the labour catalogue, so parts must go through stockOffer.
std::optional<DialogFields> RepairLineRules::catalogueOffer(LineKind kind, qint64 id) const {
    const QString action = QStringLiteral("开单");
    const Params p{{QStringLiteral(":id"), id}};
    DialogFields f;
    if (kind == LineKind::Other) {
        const auto r = s_.conn().selectOne(QStringLiteral("SELECT qtxmbm, qtxmmc, qtxmmc_ty, je FROM kv_zd_qtxm WHERE id = :id"), p);
        if (!r) return std::nullopt;
        const QString amount = otherFigure(*r, "qtxmbm", "je", "金额", action).text();
        // The catalogue's qtxmbm is handed on as qtxmdm, the name the line uses. The one catalogue
        // amount is offered both as own and as billed amount.
        f = {{QStringLiteral("qtxmdm"), r->text(QStringLiteral("qtxmbm"))}, {QStringLiteral("qtxmmc"), r->text(QStringLiteral("qtxmmc"))},
             {QStringLiteral("qtxmmc_ty"), r->text(QStringLiteral("qtxmmc_ty"))}, {QStringLiteral("je"), amount},
             {QStringLiteral("kdje"), amount}};
        return f;
    }
    const auto r = s_.conn().selectOne(QStringLiteral("SELECT wxxmbm, wxxmmc, wxxmmc_ty, bzgs, gsf, tcbl FROM kv_zd_wxxm WHERE id = :id"), p);
    if (!r) return std::nullopt;
    const QString amount = labourFigure(*r, "gsf", "金额", action).text();
    labourFigure(*r, "tcbl", "提成比例", action);  // the commission is computed from it
    for (const char* c : {"wxxmbm", "wxxmmc", "wxxmmc_ty", "bzgs", "tcbl"}) f.insert(QString::fromLatin1(c), r->text(QString::fromLatin1(c)));
    f.insert(QStringLiteral("gsf"), amount);
    f.insert(QStringLiteral("kdgs"), amount);
    return f;
}

// Fills the parts dialog from a stock row. It reserves nothing, so addPart reads and checks the
// row again when the line is saved.
DialogFields RepairLineRules::stockOffer(qint64 stockId, const QString& number, const QString& mode) const {
    const bool big = isBigBill(mode);
    const IssuedStock issued = issuedStock(s_.conn(), stockId, big, !big && !isEstimateNumber(number));
    const Row& r = issued.row;
    // The retail price is offered both as own and as billed price, and the quantity starts at 1.
    DialogFields f{{QStringLiteral("id"), QString::number(stockId)},
                   {QStringLiteral("hw"), r.text(QStringLiteral("kw"))},
                   {QStringLiteral("xsdj"), issued.lsjg.text()},
                   {QStringLiteral("kddj"), issued.lsjg.text()},
                   {QStringLiteral("sl"), QStringLiteral("1")}};
    for (const char* c : {"ljdh", "ljmc", "ljmc_ty", "cx", "cd", "dw", "ckjj"}) f.insert(QString::fromLatin1(c), r.text(QString::fromLatin1(c)));
    return f;
}

// Loads a stored line into its dialog. Figures pass the same checks as in a save, so an unreadable
// one is reported when the line is opened.
std::optional<DialogFields> RepairLineRules::lineForEdit(LineKind kind, qint64 id) const {
    const auto r = line(kind, id);
    if (!r) return std::nullopt;
    const QString action = QStringLiteral("修改");
    DialogFields f{{QStringLiteral("kdd_bs"), modeOfLine(r->text(QStringLiteral("kdd_bs")))}};
    auto texts = [&](std::initializer_list<const char*> columns) {
        for (const char* c : columns) f.insert(QString::fromLatin1(c), r->text(QString::fromLatin1(c)));
    };
    switch (kind) {
        case LineKind::Labour:
            texts({"wxxmbm", "wxxmmc", "wxxmmc_ty", "bzgs", "tcbl"});
            f.insert(QStringLiteral("gsf"), labourFigure(*r, "gsf", "金额", action).text());
            f.insert(QStringLiteral("kdgs"), labourFigure(*r, "kdgs", "开单金额", action).text());
            // Called for the check alone; the text itself was already copied above.
            labourFigure(*r, "tcbl", "提成比例", action);
            break;
        case LineKind::Parts: {
            texts({"glid", "ljdh", "ljmc", "cx", "cd", "hw"});
            auto figure = [&](const char* c, const char* caption) {
                return amountsql::partFigure(*r, QString::fromLatin1(c), QString::fromUtf8(caption), action).text();
            };
            const QString quantity = figure("sl", "数量");
            f.insert(QStringLiteral("sl"), quantity);
            // Keeps the quantity as it was on opening. editPart does not use it for stock: the
            // difference there comes from kc_sl.
            f.insert(QStringLiteral("sl_old"), quantity);
            f.insert(QStringLiteral("xsdj"), figure("xsdj", "销售单价"));
            f.insert(QStringLiteral("kddj"), figure("kddj", "开单单价"));
            // The cost is handed out under two names; cbdj is the one that comes back in the entry
            // and that editPart takes for an urgent part.
            const QString cost = figure("ckjj", "进货单价");
            f.insert(QStringLiteral("ckjj"), cost);
            f.insert(QStringLiteral("cbdj"), cost);
            break;
        }
        case LineKind::Other:
            texts({"qtxmdm", "qtxmmc", "qtxmmc_ty"});
            f.insert(QStringLiteral("je"), otherFigure(*r, "qtxmdm", "je", "金额", action).text());
            f.insert(QStringLiteral("kdje"), otherFigure(*r, "qtxmdm", "kdje", "开单金额", action).text());
            break;
    }
    return f;
}

// Finds what the same vehicle was last charged for the same item, together with the document it
// stands on. Without a plate there is no vehicle to compare, so nothing is returned.
std::optional<LastPrice> RepairLineRules::lastPrice(LineKind kind, const QString& plate, const QString& key, qint64 exceptLine) const {
    if (plate.trimmed().isEmpty()) return std::nullopt;
    QString keyColumn, amount;
    // Labour and other items are matched by name, parts by the id of their stock row. The key
    // passed in must suit the kind.
    switch (kind) {
        case LineKind::Labour: keyColumn = QStringLiteral("wxxmmc"); amount = QStringLiteral("gsf_px"); break;
        case LineKind::Parts: keyColumn = QStringLiteral("glid"); amount = QStringLiteral("xsdj_px"); break;
        case LineKind::Other: keyColumn = QStringLiteral("qtxmmc"); amount = QStringLiteral("je_px"); break;
    }
    // The highest line id counts as the latest. The line being edited is excluded, or it would
    // report its own price. Only fixed column and table names are spliced in; plate, key and id
    // are bound.
    const auto r = s_.conn().selectOne(
        QStringLiteral("SELECT l.%1 AS amount, h.vm_dh AS dh FROM kv_wxgl_wxd h JOIN %2 l ON l.vm_dh = h.vm_dh "
                       "WHERE h.cphm = :p AND l.%3 = :k AND l.id <> :x ORDER BY l.id DESC LIMIT 1")
            .arg(amount, lineTable(kind), keyColumn),
        {{QStringLiteral(":p"), plate.trimmed()}, {QStringLiteral(":k"), key}, {QStringLiteral(":x"), exceptLine}});
    if (!r) return std::nullopt;
    return LastPrice{r->text(QStringLiteral("amount")), r->text(QStringLiteral("dh"))};
}

std::unique_ptr<ListQuery> RepairLineRules::catalogueQuery(LineKind kind) const {
    if (kind == LineKind::Other)
        return listOf(s_.conn(), QStringLiteral("kv_zd_qtxm"),
                      {col("qtxmbm", "其它项目代码", 110), col("qtxmmc", "其它项目名称", 200), moneyCol("je", "金额", 80),
                       col("bz", "备注", 150)},
                      {QStringLiteral("qtxmmc_ty")});
    // The short code and the commission percentage are selected without being displayed.
    return listOf(s_.conn(), QStringLiteral("kv_zd_wxxm"),
                  {col("wxxmbm", "维修项目代码", 110), col("wxxmmc", "维修项目名称", 200), numCol("bzgs", "标准工时", 70),
                   moneyCol("gsf", "金额", 80), col("bz", "备注", 150)},
                  {QStringLiteral("wxxmmc_ty"), QStringLiteral("tcbl")});
}

std::unique_ptr<ListQuery> RepairLineRules::stockQuery() const {
    return listOf(s_.conn(), QStringLiteral("vm64_xsgl_xsd"),
                  {col("ljdh", "零件编码", 110), col("ljmc", "零件名称", 160), col("cx", "车型", 90), col("cd", "产地", 60),
                   col("dw", "单位", 45), numCol("kcsl", "数量", 60), moneyCol("lsjg", "销售单价", 80),
                   moneyCol("ckjj", "进货单价", 80), moneyCol("pfjg", "批发价", 80), moneyCol("tbjg", "调拨价", 80),
                   col("kw", "货位", 70)},
                  {QStringLiteral("ljmc_ty")});
}

std::unique_ptr<ListQuery> RepairLineRules::mechanicsQuery() const {
    return listOf(s_.conn(), QStringLiteral("kv_zd_wxry"),
                  {col("rybm", "维修人员代码", 110), col("ryxm", "维修人员姓名", 120), col("bm", "部门", 90), col("cj", "车间", 80),
                   col("banzu", "班组", 80)},
                  {});
}

// Builds the condition for the picker's two search boxes. With both empty the filter stays empty
// and the row limit depends on the kind: 200 for labour, 100 for parts, 0 for other items. Once
// something is typed the limit is set to 0. The limit pointer may be null.
Filter RepairLineRules::pickerFilter(LineKind kind, const QString& code, const QString& name, int* limit) {
    const PickerColumns c = pickerColumns(kind);
    const QString tc = code.trimmed(), tn = name.trimmed();
    Filter f;
    if (tc.isEmpty() && tn.isEmpty()) {
        if (limit) *limit = kind == LineKind::Labour ? 200 : kind == LineKind::Parts ? 100 : 0;
        return f;
    }
    if (limit) *limit = 0;
    if (!tc.isEmpty()) f.contains(c.code, tc);
    // One bound pattern serves both columns, so the name box accepts either part of a name or part
    // of its short code.
    if (!tn.isEmpty())
        f.raw(QStringLiteral("(") + like(c.name, QStringLiteral(":p_n")) + QStringLiteral(" OR ") + like(c.shortCode, QStringLiteral(":p_n")) +
                  QStringLiteral(")"),
              {{QStringLiteral(":p_n"), likeContains(tn)}});
    return f;
}

// Builds the condition for text typed straight into a line's code or name box. Blank text gives an
// empty filter. Unlike pickerFilter, the name box here also searches the wbdm column.
Filter RepairLineRules::typedFilter(LineKind kind, bool codeBox, const QString& text) {
    const PickerColumns c = pickerColumns(kind);
    const QString t = text.trimmed();
    Filter f;
    if (t.isEmpty()) return f;
    if (codeBox) {
        f.contains(c.code, t);
        return f;
    }
    // For parts the text must follow an @@ mark in wbdm: typing abc searches for @@abc, so abc in
    // the middle of a code does not match. The other kinds match anywhere in the column.
    const QString wubi = kind == LineKind::Parts ? likeContains(QStringLiteral("@@") + t) : likeContains(t);
    f.raw(QStringLiteral("(") + like(c.name, QStringLiteral(":t_n")) + QStringLiteral(" OR ") + like(c.shortCode, QStringLiteral(":t_n")) +
              QStringLiteral(" OR ") + like(c.wubi, QStringLiteral(":t_w")) + QStringLiteral(")"),
          {{QStringLiteral(":t_n"), likeContains(t)}, {QStringLiteral(":t_w"), wubi}});
    return f;
}

// Here the name box searches ryxm and its companion ryxm_ty. Empty boxes add no condition, so two
// empty ones leave the list unfiltered.
Filter RepairLineRules::mechanicFilter(const QString& code, const QString& name) {
    Filter f;
    if (!code.trimmed().isEmpty()) f.contains(QStringLiteral("rybm"), code.trimmed());
    if (!name.trimmed().isEmpty())
        f.raw(QStringLiteral("(") + like(QStringLiteral("ryxm"), QStringLiteral(":m_n")) + QStringLiteral(" OR ") +
                  like(QStringLiteral("ryxm_ty"), QStringLiteral(":m_n")) + QStringLiteral(")"),
              {{QStringLiteral(":m_n"), likeContains(name.trimmed())}});
    return f;
}

}  // namespace kv::repair

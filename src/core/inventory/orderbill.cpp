/*
 * Keeps purchase orders as a header row and line rows joined by the trimmed order number, from
 * entry through hold, issue, re-opening and deletion. Line input passes checkLine inside
 * lineValues before it is written, and the header's amount is summed afresh from the stored lines
 * when the order is held or issued. Methods that write rows do so inside a Transaction and commit
 * at the end, so an error thrown midway leaves without a commit. The look-up methods return a
 * table and a filter, and searchQuery builds the grid query that such a filter narrows.
 */
#include "inventory/orderbill.h"

#include "db/amountsql.h"
#include "db/collation.h"
#include "db/rowfields.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "stock/quantitysql.h"
#include "text/entrylimits.h"
#include "text/formats.h"
#include "text/searchcodes.h"
#include "text/tax.h"

namespace kv::inventory {

namespace {

using A = ListColumn::Align;

// Table names for insertRow and updateRow. The SQL texts below spell the same names out, so a
// rename has to touch both.
const QString kLines = QStringLiteral("vm64_dhgl_dhd_kd");
const QString kHeaders = QStringLiteral("vm64_dhgl_danju");

// Trims the number, so callers may pass the window's text as it stands. Statements with more
// parameters add them to the returned map.
Params dh(const QString& number) { return {{QStringLiteral(":dh"), number.trimmed()}}; }

ListColumn text(const char* field, const char* title, int width) {
    return ListColumn{QString::fromLatin1(field), QString::fromUtf8(title), width};
}

ListColumn money(const char* field, const char* title, int width = 80) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, A::Right, true};
    c.money = true;
    return c;
}

// An amount with thousands separators (",0.00").
ListColumn grouped(ListColumn c) {
    // The column is a copy, so separators appear just where a list asks for them; the prices of
    // the search grid use money() without this wrapper.
    c.thousands = true;
    return c;
}

// Aligned like money(), but the money flag stays unset.
ListColumn quantity(const char* field, const char* title, int width = 55) {
    return ListColumn{QString::fromLatin1(field), QString::fromUtf8(title), width, A::Right, true};
}

// Builds the field list with id first, then the shown columns, then the fields a row must carry
// unseen. Column names cannot be bound as values, so they pass checkedIdentifier before they are
// joined into the SQL. Columns ljdh and ljmc with hidden glid give "id, ljdh, ljmc, glid".
QString selectOf(const QList<ListColumn>& columns, const QStringList& hidden) {
    QStringList fields{QStringLiteral("id")};
    for (const ListColumn& c : columns) fields << checkedIdentifier(c.field);
    for (const QString& h : hidden) fields << checkedIdentifier(h);
    return fields.join(QStringLiteral(", "));
}

// Should a number have several header rows, the lowest id wins, so hold(), issue() and
// storedHeader() work on the same row.
std::optional<Row> headerRow(Database& db, const QString& number) {
    return db.selectOne(QStringLiteral("SELECT * FROM vm64_dhgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"), dh(number));
}

// Lines of the order in the order given, numbered 1, 2, 3 ...
void renumber(Database& db, const QString& number, const QString& order) {
    // The order argument is SQL text, not a bound value: callers pass a fixed expression or the
    // result of columnSortOrder.
    db.numberRows(QStringLiteral("vm64_dhgl_dhd_kd"), QStringLiteral("xh"), QStringLiteral("vm_dh = :dh"), dh(number), order);
}

// A quantity text is refused when it is empty, zero or not a number ("0", "00", "0.0" ...).
bool isOrderQuantity(const QString& text) {
    const auto q = Money::parse(text);
    // A negative figure fails here as well, so a line from the picked dialogs orders more than
    // nothing.
    return q && !q->isZero() && !q->isNegative();
}

// The columns that hold() and issue() both write. The state is left out because the two set
// different ones, and the amount is a parameter so that it comes from the stored lines and not
// from the window.
Params headerValues(const OrderHeader& h, Money amount) {
    return {
        {QStringLiteral("wldw"), h.wldw},
        {QStringLiteral("wldw_ty"), shortCode(h.wldw)},
        {QStringLiteral("wldw_code"), h.wldw_code},
        {QStringLiteral("lxr"), h.lxr},
        {QStringLiteral("lxr_ty"), shortCode(h.lxr)},
        {QStringLiteral("lxdh"), h.lxdh},
        {QStringLiteral("vm_ywy"), h.vm_ywy},
        {QStringLiteral("vm_rq"), h.vm_rq},
        {QStringLiteral("zy"), h.zy},
        {QStringLiteral("vm_fkfs"), h.fkfs.trimmed()},
        {QStringLiteral("vm_fplx"), h.fplx.trimmed()},
        {QStringLiteral("vm_fph"), h.fph},
        // The amount box shows the lines' total as "0.00"; the header keeps that text.
        {QStringLiteral("vm_pjzje"), fmt::px(amount)},
        {QStringLiteral("vm_pjzje_px"), fmt::px(amount)},
    };
}

}  // namespace

// --- lists ---

QStringList OrderBillRules::dictionary(const QString& table, const QString& column) const {
    // Table and column go into the SQL as names, hence the identifier checks. Blank and repeated
    // entries stay in the list.
    QStringList out;
    QSqlQuery q = s_.conn().prepare(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(checkedIdentifier(column), checkedIdentifier(table)));
    Database::run(q);
    while (Database::next(q)) out << q.value(0).toString();
    return out;
}

QStringList OrderBillRules::paymentMethods() const { return dictionary(QStringLiteral("vm64_zd_fkfs"), QStringLiteral("fkfs")); }

QStringList OrderBillRules::invoiceTypes() const { return dictionary(QStringLiteral("vm64_zd_fplx"), QStringLiteral("fplx")); }

QStringList OrderBillRules::handlers() const {
    QStringList out;
    for (const Row& r : s_.conn().select(QStringLiteral("SELECT dlxm FROM vm64_users WHERE kv_yhbs = '0' ORDER BY id")))
        out << r.text(QStringLiteral("dlxm"));
    return out;
}

Money OrderBillRules::invoiceRate(const QString& fplx) const { return amountsql::invoiceRate(s_.conn(), fplx); }

// --- lines ---

std::unique_ptr<ListQuery> OrderBillRules::linesQuery(const QString& number) const {
    const QList<ListColumn> c{
        {QStringLiteral("xh"), QStringLiteral("序号"), 40, A::Center, true},
        text("ljdh", "零件编码", 110),
        text("ljmc", "零件名称", 150),
        text("cx", "车型", 80),
        text("cd", "产地", 60),
        quantity("kcsl", "数量"),
        text("dw", "单位", 45),
        grouped(money("ckjj", "进货单价")),
        grouped(money("jh_zje", "进货金额", 90)),
        text("kcfl", "货物分类", 80),
        text("kw", "货位", 60),
        text("pmzjf", "品牌商标", 80),
    };
    // Line numbers are sorted as numbers: as text, "10" would come before "2". The id settles
    // lines that share a number. The fields glid and bz are read with the row without being shown
    // as columns.
    auto q = std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_dhgl_dhd_kd"), c,
                                         QStringLiteral("CAST(xh AS REAL), id"),
                                         selectOf(c, {QStringLiteral("glid"), QStringLiteral("bz")}));
    Filter f;
    f.raw(QStringLiteral("vm_dh = :dh"), dh(number));
    q->setFilter(f);
    return q;
}

int OrderBillRules::lineCount(const QString& number) const {
    return s_.conn().scalar(QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh"), dh(number)).toInt();
}

OrderLineSummary OrderBillRules::summary(const QString& number) const {
    OrderLineSummary s;
    // Without lines the sum is skipped and the amount keeps its default. addLine and updateLine
    // call this after their write and before the commit, so the total includes the changed line.
    s.count = lineCount(number);
    // Exact; an amount that is no number stops the total (and the header it would be written to),
    // naming the part and the column.
    if (s.count > 0)
        s.amount = amountsql::sum(s_.conn(), QStringLiteral("FROM vm64_dhgl_dhd_kd"), QStringLiteral("WHERE vm_dh = :dh"), dh(number),
                                  {{QStringLiteral("jh_zje"), QStringLiteral("进货金额")}}, {QStringLiteral("ljdh"), QStringLiteral("零件编码")})
                       .value(0);
    return s;
}

qint64 OrderBillRules::lineWithGlid(const QString& number, const QString& glid, const QString& ljdh, const QString& ljmc) const {
    // Lines that were not picked store an empty glid, so searching for an empty one could return a
    // hand-typed line that merely has the same code and name.
    if (glid.isEmpty()) return 0;
    Params p = dh(number);
    p.insert(QStringLiteral(":g"), glid);
    p.insert(QStringLiteral(":c"), ljdh.trimmed());
    p.insert(QStringLiteral(":n"), ljmc.trimmed());
    // COALESCE makes a NULL code or name equal to an empty text; a plain comparison with NULL is
    // not true and would miss the line.
    return s_.conn()
        .scalar(QStringLiteral("SELECT id FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh AND glid = :g AND COALESCE(ljdh, '') = :c "
                               "AND COALESCE(ljmc, '') = :n ORDER BY id LIMIT 1"),
                p)
        .toLongLong();
}

std::optional<Row> OrderBillRules::line(qint64 id) const {
    return s_.conn().selectOne(QStringLiteral("SELECT * FROM vm64_dhgl_dhd_kd WHERE id = :id"), {{QStringLiteral(":id"), id}});
}

// Stops at the first failure, so the order of the tests decides which message and field come back.
// The manual dialog needs a name and a short code but accepts a blank quantity and price; the two
// picked dialogs need a positive quantity and a price other than zero. An empty kcsl therefore
// passes for Manual and fails for Picked.
Status OrderBillRules::checkLine(LineDialog dialog, const OrderLineInput& in) {
    if (dialog == LineDialog::Manual) {
        if (in.ljmc.trimmed().isEmpty()) return Status::fail(QStringLiteral("零件名称不能为空！"), QStringLiteral("ljmc"));
        if (in.ljjm.trimmed().isEmpty()) return Status::fail(QStringLiteral("零件简码不能为空！"), QStringLiteral("ljjm"));
        if (!in.kcsl.trimmed().isEmpty() && !Money::parse(in.kcsl))
            return Status::fail(QStringLiteral("数量必须是数字！"), QStringLiteral("kcsl"));
        if (!in.ckjj.trimmed().isEmpty() && !Money::parse(in.ckjj))
            return Status::fail(QStringLiteral("进货单价必须是数字！"), QStringLiteral("ckjj"));
        return Status::ok();
    }
    if (in.ljmc.trimmed().isEmpty()) return Status::fail(QStringLiteral("【零件名称】不能为空！"), QStringLiteral("ljmc"));
    if (!isOrderQuantity(in.kcsl))
        return Status::fail(dialog == LineDialog::Picked ? QStringLiteral("【进货数量】不能为空！") : QStringLiteral("【订货数量】不能为空！"),
                            QStringLiteral("kcsl"));
    const auto price = Money::parse(in.ckjj);
    // Blank, zero and non-numeric prices share this one refusal.
    if (!price || price->isZero()) return Status::fail(QStringLiteral("【进货单价】不能为空！"), QStringLiteral("ckjj"));
    return Status::ok();
}

Params OrderBillRules::lineValues(LineDialog dialog, const OrderLineInput& in) const {
    // The check runs here too, so addLine and updateLine refuse bad input whether or not the
    // dialog checked it first. Dereferencing the parse result below depends on it.
    const Status check = checkLine(dialog, in);
    if (!check) throw check.error();
    // Numbers once checked: checkLine refuses a text that is no number; only the manual dialog lets
    // a box stay empty, which is 0.
    const auto checked = [](const QString& text) { return text.trimmed().isEmpty() ? Money() : *Money::parse(text); };
    const Money q = checked(in.kcsl);
    const Money price = checked(in.ckjj);
    // Quantity and price have separate digit limits, tested before their product is formed.
    limits::check(q, limits::kQuantityDigits, QStringLiteral("数量"), QStringLiteral("kcsl"));
    limits::check(price, limits::kPriceDigits, QStringLiteral("进货单价"), QStringLiteral("ckjj"));
    // Multiplies the full figures, not the two-decimal twins: a price of 1.2375 and a quantity of
    // 10 give 12.375, where the twin 1.24 would give 12.40.
    const Exact amount = price * q;
    // The clock is read once, so the date and time stored on the line belong to the same moment,
    // even around midnight.
    const QDateTime now = s_.clock().now();
    const bool manual = dialog == LineDialog::Manual;
    // Derived columns are filled together with their sources, so a changed name or price cannot
    // leave an old code or twin behind. The manual dialog supplies its own codes, stored behind
    // "@@" (a typed "abc" becomes "@@abc"); the picked dialogs compute both from the name.
    Params v{
        {QStringLiteral("ljdh"), in.ljdh.trimmed()},
        {QStringLiteral("ljmc"), in.ljmc.trimmed()},
        {QStringLiteral("ljdh_ty"), shortCode(in.ljdh.trimmed())},
        {QStringLiteral("ljmc_ty"), manual ? QStringLiteral("@@") + in.ljjm.trimmed() : shortCode(in.ljmc.trimmed())},
        {QStringLiteral("wbdm"), manual ? QStringLiteral("@@") + in.wbdm.trimmed() : s_.wubi().code(in.ljmc.trimmed())},
        {QStringLiteral("cx"), in.cx.trimmed()},
        {QStringLiteral("cd"), in.cd.trimmed()},
        {QStringLiteral("dw"), in.dw.trimmed()},
        {QStringLiteral("kcfl"), in.kcfl.trimmed()},
        {QStringLiteral("pmzjf"), in.pmzjf.trimmed()},
        {QStringLiteral("kw"), in.kw.trimmed()},
        {QStringLiteral("kcsl"), q.text()},
        {QStringLiteral("ckjj"), price.text()},
        {QStringLiteral("ckjj_px"), fmt::px(price)},
        {QStringLiteral("jh_zje"), fmt::amount(amount)},
        {QStringLiteral("jh_zje_px"), fmt::px(amount)},
        {QStringLiteral("vm_name"), s_.login().currentUser},
        {QStringLiteral("vm_rq"), fmt::date(now.date())},
        {QStringLiteral("vm_sj"), manual ? fmt::shortTime(now.time()) : fmt::time(now.time())},
    };
    // The picked dialogs pass no remark column at all, so editing such a line does not overwrite
    // the remark it already has.
    if (manual) v.insert(QStringLiteral("bz"), in.bz.trimmed());
    return v;
}

namespace {

// What an order stores of its lines: their amount, in the 配件金额 box.
QList<limits::Figure> figuresOf(Money amount) { return {{QStringLiteral("配件金额"), QStringLiteral("vm_pjzje"), amount}}; }

}  // namespace

qint64 OrderBillRules::addLine(const QString& number, LineDialog dialog, const OrderLineInput& in) {
    // Input is checked before the transaction opens, so a refused line takes no lock.
    Params values = lineValues(dialog, in);
    const QString n = number.trimmed();
    Database& db = s_.conn();
    Transaction tx(db);
    // Tested inside the transaction, because another window may have voided the order in the
    // meantime and the new line would then have no header.
    if (!headerRow(db, n)) throw Error(QStringLiteral("订货单【%1】已不存在，不能再添加配件！").arg(n));
    // The highest number is taken numerically, so "10" counts above "9". An order without lines
    // yields NULL, read as 0, and its first line becomes 1; after a highest number of 7 the next
    // is 8, even where lower numbers are free.
    const qint64 last =
        db.scalar(QStringLiteral("SELECT MAX(CAST(xh AS INTEGER)) FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh"), dh(n)).toLongLong();
    values.insert(QStringLiteral("vm_dh"), n);
    values.insert(QStringLiteral("xh"), QString::number(last + 1));
    values.insert(QStringLiteral("kd"), QStringLiteral("0"));
    // A picked line carries the search row's id; a line typed by hand an empty one.
    values.insert(QStringLiteral("glid"), dialog == LineDialog::Picked ? in.glid.trimmed() : QStringLiteral(""));
    const qint64 id = db.insertRow(kLines, values);
    // The limit concerns the order's total, so it is tested once the new line is in the table. It
    // has to stand before the commit, or a refused line would stay stored.
    limits::requireEntered(figuresOf(summary(n).amount));
    tx.commit();
    return id;
}

void OrderBillRules::updateLine(qint64 id, LineDialog dialog, const OrderLineInput& in) {
    Params values = lineValues(dialog, in);
    Database& db = s_.conn();
    Transaction tx(db);
    // A quantity or price nobody typed over keeps the text the line stores ("21.117", "12.50"); the
    // amount is its product in full either way.
    if (const auto stored = line(id))
        for (const char* column : {"kcsl", "ckjj"}) {
            const QString c = QString::fromLatin1(column);
            // Just the quantity and price texts are put back. The twins and the amount keep what
            // lineValues made of the input.
            if (const auto kept = fmt::keptFigure(values.value(c).toString(), stored->text(c))) values.insert(c, kept->text);
        }
    // A count other than 1 means that the line has gone since the dialog opened.
    if (db.updateRow(kLines, id, values) != 1) throw Error(QStringLiteral("该配件已被删除，修改没有保存！"));
    // The caller knows just the line's id, so the order whose total must be tested is read from
    // the row itself.
    const QString n = db.scalarText(QStringLiteral("SELECT vm_dh FROM vm64_dhgl_dhd_kd WHERE id = :id"), {{QStringLiteral(":id"), id}});
    limits::requireEntered(figuresOf(summary(n).amount));
    tx.commit();
}

void OrderBillRules::deleteLine(const QString& number, qint64 id) {
    Database& db = s_.conn();
    Transaction tx(db);
    Params p = dh(number);
    p.insert(QStringLiteral(":id"), id);
    // The order number in the condition keeps an id that belongs to another order from being
    // deleted here.
    if (db.exec(QStringLiteral("DELETE FROM vm64_dhgl_dhd_kd WHERE id = :id AND vm_dh = :dh"), p) != 1)
        throw Error(QStringLiteral("该配件已被删除！"));
    renumber(db, number, QStringLiteral("CAST(xh AS REAL), id"));
    tx.commit();
}

void OrderBillRules::renumberBy(const QString& number, const QString& column, bool descending) {
    Database& db = s_.conn();
    Transaction tx(db);
    // The new sequence is stored in the rows, and linesQuery sorts by it, so the chosen order is
    // still there when the bill is opened again.
    renumber(db, number,
             columnSortOrder(column, false, descending));
    tx.commit();
}

// --- the order ---

void OrderBillRules::hold(const QString& number, const OrderHeader& h) {
    // Supplier and payment method may still be blank on a held order; issue() is where they are
    // required.
    if (h.vm_rq.trimmed().isEmpty()) throw Error(QStringLiteral("订货日期不能为空！"), QStringLiteral("vm_rq"));
    Database& db = s_.conn();
    Transaction tx(db);
    const auto row = headerRow(db, number);
    if (!row) throw Error(QStringLiteral("订货单【%1】已不存在，不能保存！").arg(number.trimmed()));
    // Adding, editing or deleting a line does not touch the header, so the total is brought up to
    // date here, in the same transaction as the header fields.
    const Money amount = summary(number).amount;
    limits::requireStored(figuresOf(amount));
    Params values = headerValues(h, amount);
    // The stored state is not consulted: an issued order that is held goes back to "1" and can
    // then be issued like a held one.
    values.insert(QStringLiteral("kd"), kOrderOpen);
    db.updateRow(kHeaders, row->id(), values);
    tx.commit();
}

void OrderBillRules::voidOrder(const QString& number) {
    Database& db = s_.conn();
    Transaction tx(db);
    // Both deletes go by number whatever the state, and their row counts are not examined, so
    // voiding an order that is already gone ends without an error.
    db.exec(QStringLiteral("DELETE FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh"), dh(number));
    db.exec(QStringLiteral("DELETE FROM vm64_dhgl_danju WHERE vm_dh = :dh"), dh(number));
    tx.commit();
}

bool OrderBillRules::abandon(const QString& number) {
    Database& db = s_.conn();
    Transaction tx(db);
    // Returning here skips the commit, but nothing has been written yet.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh"), dh(number)).toInt() > 0) return false;
    // The state condition spares an issued order: no row is deleted then, and the method returns
    // false.
    const int n = db.exec(QStringLiteral("DELETE FROM vm64_dhgl_danju WHERE vm_dh = :dh AND kd = '1'"), dh(number));
    tx.commit();
    return n > 0;
}

QString OrderBillRules::newNumber() { return reserveDocNumber(s_, DocKind::DH); }

IssueResult OrderBillRules::issue(const QString& number, const OrderHeader& h, const QString& expectedState) {
    // The required fields are tested before the transaction starts, and the first blank one is
    // reported. A blank invoice type is accepted and means that no VAT split is made.
    if (h.wldw.trimmed().isEmpty()) throw Error(QStringLiteral("供应商名称不能为空！"), QStringLiteral("wldw"));
    if (h.vm_rq.trimmed().isEmpty()) throw Error(QStringLiteral("订货日期不能为空！"), QStringLiteral("vm_rq"));
    if (h.fkfs.trimmed().isEmpty()) throw Error(QStringLiteral("付款方式不能为空！"), QStringLiteral("fkfs"));
    const QString n = number.trimmed();
    Database& db = s_.conn();
    IssueResult result;

    Transaction tx(db);  // holds the write lock: nothing is half issued
    const auto head = headerRow(db, n);
    if (!head) throw Error(QStringLiteral("订货单【%1】已不存在，不能开单！").arg(n));
    const QString state = head->text(QStringLiteral("kd"));
    // A stored "2" passes just when the caller expected an issued order, that is, when it was
    // re-opened to be issued again. A window that still takes the order for open is refused if
    // another one has issued it first. A stored "1" passes with either expectation.
    if (state == kOrderIssued && expectedState != kOrderIssued)
        throw Error(QStringLiteral("订货单【%1】已经开单，不能重复开单！").arg(n));
    if (state != kOrderOpen && state != kOrderIssued) throw Error(QStringLiteral("订货单【%1】不能开单！").arg(n));
    // The rows are fetched completely before the first update, so no open query runs over the
    // table while its lines change. An order without lines is refused before anything is written.
    const std::vector<Row> lines =
        db.select(QStringLiteral("SELECT * FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh ORDER BY CAST(xh AS REAL), id"), dh(n));
    if (lines.empty()) throw Error(QStringLiteral("订货单【%1】没有配件，不能开单！").arg(n));

    // The VAT split of every line at the rate of the invoice type, from the line's price with every
    // decimal it has (a typed 1.2375, not its twin 1.24): the line's tax and net amount add up to
    // its amount, quantity times that price, as the stock-in posting splits it.
    const Money rate = invoiceRate(h.fplx);
    if (!h.fplx.trimmed().isEmpty() && !rate.isZero()) {
        // Prepared once and bound anew for each line. The named values appear twice so that a
        // column and its _px twin receive the same text.
        QSqlQuery upd = db.prepare(QStringLiteral(
            "UPDATE vm64_dhgl_dhd_kd SET bhsj = :bhsj, bhsj_px = :bhsj, se = :se, se_px = :se, hsdj = :hsdj, hsdj_px = :hsdj, "
            "bhse = :bhse, bhse_px = :bhse WHERE id = :id"));
        for (const Row& l : lines) {
            // The stored quantity is parsed again, since a line may have been written by something
            // other than lineValues. A refusal names the line's number and part, and the throw
            // leaves the splits of earlier lines uncommitted.
            const auto q = Money::parse(l.text(QStringLiteral("kcsl")));
            if (!q)
                throw Error(QStringLiteral("第%1行【%2】的数量不是数字，不能开单！")
                                .arg(l.text(QStringLiteral("xh")), l.text(QStringLiteral("ljmc"))));
            // The split of a price that is no number ("询价") is refused, never computed from 0.
            const Money price = amountsql::partFigure(l, QStringLiteral("ckjj"), QStringLiteral("进货单价"), QStringLiteral("开单"));
            const TaxSplit t = splitTax(price, *q, rate);
            upd.bindValue(QStringLiteral(":bhsj"), fmt::tax(t.bhsj));
            upd.bindValue(QStringLiteral(":se"), fmt::tax(t.se));
            upd.bindValue(QStringLiteral(":hsdj"), fmt::tax(t.hsdj));
            upd.bindValue(QStringLiteral(":bhse"), fmt::tax(t.bhse));
            upd.bindValue(QStringLiteral(":id"), l.id());
            Database::run(upd);
            // Each line is rounded to four decimals before it is added, so the result is a sum of
            // rounded figures: two lines of 1.00004 give 2.0000, while rounding their exact sum
            // would give 2.0001.
            result.goodsExTax += t.bhse.rounded(4);
            result.tax += t.se.rounded(4);
        }
        result.split = true;
    }

    // The split does not write jh_zje, so this total is the same with or without an invoice type.
    const Money amount = summary(n).amount;
    limits::requireStored(figuresOf(amount));
    Params values = headerValues(h, amount);
    values.insert(QStringLiteral("kd"), kOrderIssued);
    db.updateRow(kHeaders, head->id(), values);
    // addLine already stores "0"; this brings lines written in another way to the same value.
    db.exec(QStringLiteral("UPDATE vm64_dhgl_dhd_kd SET kd = '0' WHERE vm_dh = :dh"), dh(n));

    // A supplier not on file joins the supplier file.
    if (supplierId(h.wldw.trimmed()) == 0) {
        // Part of the same transaction, so an issue that fails adds no supplier. The look-up and
        // the insert both use the trimmed name, so issuing another order for this supplier finds
        // the row and adds no second one.
        db.insertRow(QStringLiteral("kv_khgl_gysda"), {{QStringLiteral("khmc"), h.wldw.trimmed()},
                                                       {QStringLiteral("khmc_ty"), shortCode(h.wldw.trimmed())},
                                                       {QStringLiteral("wbdm"), s_.wubi().code(h.wldw.trimmed())},
                                                       {QStringLiteral("khdm"), h.wldw_code},
                                                       {QStringLiteral("lxr"), h.lxr},
                                                       {QStringLiteral("lxr_ty"), shortCode(h.lxr)},
                                                       {QStringLiteral("lxdh"), h.lxdh},
                                                       {QStringLiteral("tzwl"), QStringLiteral("否")}});
        result.supplierAdded = true;
    }
    tx.commit();
    return result;
}

// --- re-opening ---

std::optional<OrderHeader> OrderBillRules::storedHeader(const QString& number, QString* state, Money* amount) const {
    const auto r = headerRow(s_.conn(), number);
    // For a missing order the output arguments are left as the caller set them, so a state passed
    // in empty stays empty.
    if (!r) return std::nullopt;
    OrderHeader h;
    // The counterpart of headerValues: a header field added to one must be added to the other, or
    // it is lost on re-opening. Some columns are named differently from their members, such as
    // vm_fkfs for fkfs.
    readTexts(*r, h, {{&OrderHeader::vm_rq, "vm_rq"}, {&OrderHeader::wldw, "wldw"}, {&OrderHeader::wldw_code, "wldw_code"},
                      {&OrderHeader::lxr, "lxr"}, {&OrderHeader::lxdh, "lxdh"}, {&OrderHeader::vm_ywy, "vm_ywy"},
                      {&OrderHeader::zy, "zy"}, {&OrderHeader::fkfs, "vm_fkfs"}, {&OrderHeader::fplx, "vm_fplx"},
                      {&OrderHeader::fph, "vm_fph"}});
    if (state) *state = r->text(QStringLiteral("kd"));
    // The amount is read on request, so a stored amount that is no number stops callers that ask
    // for it but not takeUp, which passes no pointer.
    if (amount) *amount = amountsql::documentFigure(*r, QStringLiteral("vm_pjzje"), QStringLiteral("配件金额"), QStringLiteral("打开"));
    return h;
}

OrderHeader OrderBillRules::takeUp(const QString& number, const QString& freshNumber, QString* state) {
    Database& db = s_.conn();
    Transaction tx(db);
    QString st;
    const auto h = storedHeader(number, &st);
    // A state other than open or issued is treated like a missing order.
    if (!h || (st != kOrderOpen && st != kOrderIssued))
        throw Error(QStringLiteral("订货单【%1】已不存在，不能打开！").arg(number.trimmed()));
    // The claim comes before the deletes, so when the order is refused the window's fresh
    // placeholder is still there.
    DocumentLease(db, s_.leaseHolder()).claim(number);  // not while a window of another program shows it
    // When the window already shows this order, deleting the "fresh" number would delete the order
    // itself. Both sides are trimmed because dh() trims what it binds.
    if (number.trimmed() != freshNumber.trimmed()) {
        db.exec(QStringLiteral("DELETE FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh"), dh(freshNumber));
        // Limited to the open state, so a header that has been issued under that number is not
        // removed.
        db.exec(QStringLiteral("DELETE FROM vm64_dhgl_danju WHERE vm_dh = :dh AND kd = '1'"), dh(freshNumber));
    }
    tx.commit();
    // Handed out after the commit, so a failure leaves the caller's variable unchanged. The value
    // suits issue() as its expectedState.
    if (state) *state = st;
    return *h;
}

// --- the search grid ---

std::unique_ptr<ListQuery> OrderBillRules::searchQuery(PartSource source) const {
    // One column list serves both tables, so the grid keeps its shape when the source changes. A
    // column added here must exist in the stock table and in the catalogue.
    const QList<ListColumn> c{
        text("ljdh", "零件编码", 110), text("ljmc", "零件名称", 150),  text("cx", "车型", 80),
        text("cd", "产地", 60),        text("dw", "单位", 45),         quantity("kcsl", "数量"),
        money("ckjj", "进货单价"),     money("lsjg", "零售价格"),      money("pfjg", "批发价格"),
        money("tbjg", "调拨价格"),     text("kw", "货位", 60),         text("kcfl", "货物分类", 80),
        text("pmzjf", "品牌商标", 80), text("bz", "备注", 100),
    };
    const QString from = source == PartSource::Stock ? QStringLiteral("FROM vm64_xsgl_xsd") : QStringLiteral("FROM vm64_ljzldy");
    auto q = std::make_unique<ListQuery>(
        s_.conn(), from, c, columnSortOrder(QStringLiteral("ljmc"), false, false),
        selectOf(c, {QStringLiteral("ljdh_ty"), QStringLiteral("ljmc_ty"), QStringLiteral("wbdm")}));
    // The grid starts empty and fills once a search sets its own filter; without this the whole
    // table would be listed at first.
    Filter none;
    none.nothing();
    q->setFilter(none);
    return q;
}

OrderSearch OrderBillRules::stockLookup(const StockLookup& s) {
    OrderSearch out;
    out.source = PartSource::Stock;
    Filter& f = out.filter;
    const QString ljdh = s.ljdh.trimmed(), ljmc = s.ljmc.trimmed(), cx = s.cx.trimmed(), cd = s.cd.trimmed();
    // Blank boxes add no condition. The exact switch concerns the four text boxes; the quantity
    // bounds further down apply in both modes.
    if (s.exact) {
        if (!ljdh.isEmpty()) f.equals(QStringLiteral("ljdh"), ljdh);
        if (!ljmc.isEmpty()) f.equals(QStringLiteral("ljmc"), ljmc);
        if (!cx.isEmpty()) f.equals(QStringLiteral("cx"), cx);
        if (!cd.isEmpty()) f.equals(QStringLiteral("cd"), cd);
    } else {
        if (!ljdh.isEmpty()) f.contains(QStringLiteral("ljdh"), ljdh);
        // Typing "abc" looks for "abc" anywhere in the name or short code and for "@@abc" in the
        // wubi code. As codes are stored behind "@@", the prefix ties the wubi match to the start
        // of the code.
        if (!ljmc.isEmpty())
            f.raw(QStringLiteral("ljmc LIKE :dk_name ESCAPE '\\' OR ljmc_ty LIKE :dk_name ESCAPE '\\' "
                                 "OR wbdm LIKE :dk_wubi ESCAPE '\\'"),
                  {{QStringLiteral("dk_name"), likeContains(ljmc)}, {QStringLiteral("dk_wubi"), likeContains(QStringLiteral("@@") + ljmc)}});
        if (!cx.isEmpty()) f.contains(QStringLiteral("cx"), cx);
        if (!cd.isEmpty()) f.contains(QStringLiteral("cd"), cd);
    }
    // A bound that is blank or no number is ignored, not refused. Both bounds are strict: more
    // than 5 and less than 10 finds whole quantities from 6 to 9. The comparison goes through
    // amountsql because stored figures are text, and as text "10" sorts before "9".
    if (const auto more = Money::parse(s.more))
        f.raw(amountsql::compareFigures(QStringLiteral("kcsl"), QStringLiteral(">"), amountsql::figureParam(QStringLiteral(":dk_more"))),
              {{QStringLiteral("dk_more"), more->text()}});
    if (const auto less = Money::parse(s.less))
        f.raw(amountsql::compareFigures(QStringLiteral("kcsl"), QStringLiteral("<"), amountsql::figureParam(QStringLiteral(":dk_less"))),
              {{QStringLiteral("dk_less"), less->text()}});
    return out;
}

OrderSearch OrderBillRules::catalogueByCode(const QString& code) {
    OrderSearch out;
    out.source = PartSource::Catalogue;
    const QString c = code.trimmed();
    // A blank code leaves the filter without a condition and so lists the whole catalogue, whereas
    // catalogueNames answers blank input with no rows.
    if (!c.isEmpty())
        out.filter.raw(QStringLiteral("ljdh LIKE :ds_code ESCAPE '\\' OR ljdh_ty LIKE :ds_code ESCAPE '\\'"),
                       {{QStringLiteral("ds_code"), likeContains(c)}});
    return out;
}

OrderSearch OrderBillRules::stockByName(const QString& name) {
    OrderSearch out;
    out.source = PartSource::Stock;
    out.filter.startsWith(QStringLiteral("ljmc"), name);
    return out;
}

std::unique_ptr<ListQuery> OrderBillRules::catalogueNamesQuery() const {
    // No filter is set here, unlike in searchQuery, so the caller has to apply the one from
    // catalogueNames before the list is narrowed.
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_ljzldy"),
                                       QList<ListColumn>{text("ljmc", "零件名称", 220)}, columnSortOrder(QStringLiteral("ljmc"), false, false));
}

Filter OrderBillRules::catalogueNames(const QString& typed) {
    Filter f;
    const QString t = typed.trimmed();
    // Without this case the pattern for blank input would match every row that has a name.
    if (t.isEmpty()) {
        f.nothing();
        return f;
    }
    // The name matches anywhere, the two codes from their start: "abc" is sought as "abc" in the
    // name and as "@@abc" in both codes. stockLookup differs here, as it searches the short code
    // without the prefix.
    f.raw(QStringLiteral("ljmc LIKE :dn_name ESCAPE '\\' OR ljmc_ty LIKE :dn_code ESCAPE '\\' OR wbdm LIKE :dn_code ESCAPE '\\'"),
          {{QStringLiteral("dn_name"), likeContains(t)}, {QStringLiteral("dn_code"), likeContains(QStringLiteral("@@") + t)}});
    return f;
}

qint64 OrderBillRules::supplierId(const QString& name) const {
    // A blank name counts as not on file without a query. issue() takes 0 as the signal to add a
    // supplier, but it has already refused a blank name by then.
    if (name.trimmed().isEmpty()) return 0;
    return s_.conn()
        .scalar(QStringLiteral("SELECT id FROM kv_khgl_gysda WHERE khmc = :mc ORDER BY id LIMIT 1"), {{QStringLiteral(":mc"), name.trimmed()}})
        .toLongLong();
}

}  // namespace kv::inventory

/*
 * Turns what the stock-in window enters into rows of vm64_rkgl_rkd_kd (lines) and vm64_rkgl_danju
 * (headers) for as long as a bill is unposted. The amounts take one path: the open lines are
 * summed, computeAmounts derives the other figures, figuresOf hands them to the range checks and
 * headerValues to the header row. State sits in `kd`: "0" on an open line, "1" on a held header,
 * "2" on a posted one. Each method that changes a bill's lines or header works in a transaction
 * and commits last, so a throw before the commit undoes its writes.
 */
#include "stockin/stockinbill.h"

#include "db/amountsql.h"
#include "db/collation.h"
#include "db/rowfields.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"
#include "text/searchcodes.h"
#include "text/tax.h"

namespace kv::stockin {

// paidFor compares the trimmed method with this text exactly, so a method spelled in any other way
// counts as paid in full.
const QString kOnAccount = QStringLiteral("挂帐");

namespace {

using stock::partRecordOf;
using stock::partRecordValues;

// Only insertRow and updateRow take the table names from these two constants; the SQL texts spell
// them out, so a renamed table has to be changed in both places.
const QString kLines = QStringLiteral("vm64_rkgl_rkd_kd");
const QString kHeaders = QStringLiteral("vm64_rkgl_danju");

// Trims the number, so one handed over with blanks around it still finds its rows; addLine trims
// the number it stores for the same reason.
Params dh(const QString& number) { return {{QStringLiteral(":dh"), number.trimmed()}}; }

// The first header row of a number.
std::optional<Row> headerRow(Database& db, const QString& number) {
    // Should a number have several header rows, the one with the lowest id is read, and save
    // writes back to that same row by its id.
    return db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_danju WHERE vm_dh = :dh ORDER BY id LIMIT 1"), dh(number));
}

// Lines of the bill in the order given, numbered 1, 2, 3 ...
void renumber(Database& db, const QString& number, const QString& order) {
    // The condition tests the bill number alone, so posted lines are numbered along with the open
    // ones. Callers hold the transaction.
    db.numberRows(QStringLiteral("vm64_rkgl_rkd_kd"), QStringLiteral("xh"), QStringLiteral("vm_dh = :dh"), dh(number), order);
}

}  // namespace

// The prefix test is case-sensitive and follows the trim: " RK001" is StockIn, "rk001" is Other.
BillKind billKindOf(const QString& number) {
    const QString n = number.trimmed();
    if (n.startsWith(QStringLiteral("RDB"))) return BillKind::TransferIn;
    if (n.startsWith(QStringLiteral("RK"))) return BillKind::StockIn;
    return BillKind::Other;
}

// A number of neither kind gives nullopt, which newNumber turns into an empty number without
// reserving anything.
std::optional<DocKind> docKindOf(const QString& number) {
    switch (billKindOf(number)) {
        case BillKind::StockIn: return DocKind::RK;
        case BillKind::TransferIn: return DocKind::RDB;
        default: return std::nullopt;
    }
}

QString logKindOf(const QString& number) {
    return billKindOf(number) == BillKind::StockIn ? QStringLiteral("入库单") : QStringLiteral("入库调拨单");
}

QString logText(const QString& number, const QString& action) {
    return logKindOf(number) + QStringLiteral("(") + action + QStringLiteral(")");
}

// Looks the command up in a fixed table and picks the column by kind: Save gives "qx79" for an RK
// bill and "qx116" for an RDB bill.
QString rightFor(BillCommand command, BillKind kind) {
    struct Codes {
        BillCommand command;
        const char* rk;
        const char* rdb;
    };
    // The codes cannot be computed from each other: the RDB code is the RK code plus 37 in every
    // row but Import, where it is one lower. A new command needs its own row.
    static const Codes codes[] = {
        {BillCommand::Query, "qx76", "qx113"},        {BillCommand::Edit, "qx77", "qx114"},
        {BillCommand::Delete, "qx78", "qx115"},       {BillCommand::Save, "qx79", "qx116"},
        {BillCommand::Void, "qx80", "qx117"},         {BillCommand::Open, "qx81", "qx118"},
        {BillCommand::Post, "qx82", "qx119"},         {BillCommand::Transfer, "qx75", "qx112"},
        {BillCommand::Import, "qx399", "qx398"},      {BillCommand::SalesHistory, "qx83", "qx120"},
        {BillCommand::StockInHistory, "qx84", "qx121"}, {BillCommand::Ledger, "qx85", "qx122"},
        {BillCommand::SupplierFile, "qx86", "qx123"},
    };
    if (kind == BillKind::Other) return {};
    for (const Codes& c : codes)
        if (c.command == command) return QString::fromLatin1(kind == BillKind::StockIn ? c.rk : c.rdb);
    // Reached only by a command without a row in the table; it then looks the same as a number of
    // another kind.
    return {};
}

BillAmounts computeAmounts(Money parts, Money freight, Money discount, Money paid, Money ratePercent) {
    // Each figure as its box shows it, to the fen: a bill paid in full owes nothing.
    BillAmounts a;
    a.parts = parts.rounded(2);
    a.freight = freight.rounded(2);
    a.discount = discount.rounded(2);
    a.payable = a.parts + a.freight - a.discount;
    a.paid = paid.rounded(2);
    a.owed = a.payable - a.paid;
    // Kept unrounded so that both tax figures are rounded from the same value; taking the fen from
    // the four-decimal figure could turn 1.00496 into 1.0050 and then 1.01. Payable 113.00 at 13
    // per cent gives 113 / 1.13 × 0.13 = 13.00.
    const Exact tax = taxOf(a.payable, ratePercent);
    a.tax = tax.rounded(2);
    a.taxShown = tax.rounded(4);
    return a;
}

Money paidFor(const QString& method, Money payable) {
    const QString m = method.trimmed();
    // A bill for which no method was chosen is treated like one on account, so it is never taken
    // as paid by default.
    if (m.isEmpty() || m == kOnAccount) return {};
    return payable;
}

// A NULL `sfrk` counts as not posted, while a NULL `kd` fails the comparison and leaves the line
// out. The parts are joined by AND alone, so callers can append the text to another condition
// without brackets. updateLine repeats the two state tests in its own UPDATE; keep them in step.
QString openLinesCondition() {
    return QStringLiteral("vm_dh = :dh AND kd = '0' AND COALESCE(sfrk, '0') <> '1'");
}

// taxShown is left out because no header column stores it. The same list serves the check after
// each line change and the check before a save.
QList<limits::Figure> figuresOf(const BillAmounts& a) {
    return {
        {QStringLiteral("配件金额"), QStringLiteral("vm_pjzje"), a.parts},
        {QStringLiteral("运输费用"), QStringLiteral("vm_yf"), a.freight},
        {QStringLiteral("优惠金额"), QStringLiteral("vm_yhje"), a.discount},
        {QStringLiteral("应付金额"), QStringLiteral("vm_yfje"), a.payable},
        {QStringLiteral("实付金额"), QStringLiteral("vm_sfje"), a.paid},
        {QStringLiteral("尚欠金额"), QStringLiteral("vm_sqje"), a.owed},
        {QStringLiteral("税额"), QStringLiteral("vm_se"), a.tax},
    };
}

void requireTotalsInRange(Database& db, const QString& number, const std::optional<limits::TypedAmounts>& typed, const QString& action) {
    // The open lines, as the window and the posting sum them (a text that is no number stops here too).
    const Money parts = amountsql::sum(db, QStringLiteral("FROM vm64_rkgl_rkd_kd"), QStringLiteral("WHERE ") + openLinesCondition(),
                                       dh(number), {{QStringLiteral("jh_zje"), QStringLiteral("进货金额")}},
                                       {QStringLiteral("xh"), QStringLiteral("序号")})
                            .value(0);
    // Without typed amounts and without a header row this keeps its defaults, and the check then
    // rests on the sum of the lines.
    limits::TypedAmounts header;
    // The window's amounts go before the stored ones, because the header row may still hold the
    // figures of the last save.
    if (typed) {
        header = *typed;
    } else if (const auto row = headerRow(db, number)) {
        auto stored = [&](const char* column, const char* caption) {
            return amountsql::documentFigure(*row, QString::fromLatin1(column), QString::fromUtf8(caption), action);
        };
        header.freight = stored("vm_yf", "运输费用");
        header.discount = stored("vm_yhje", "优惠金额");
        header.paid = stored("vm_sfje", "实付金额");
    }
    // The tax is a share of the payable amount: within range whenever the payable amount is.
    limits::requireEntered(figuresOf(computeAmounts(parts, header.freight, header.discount, header.paid, Money())));
}

// Each amount goes out twice, as a plain column and as its `_px` twin, and both must come from the
// same figure. `kd` is missing on purpose: the caller adds the state it is moving the bill to.
// Each write also puts kv_thje back to 0 and kv_ysje_true to the payable amount.
Params headerValues(const BillHeader& h, const BillAmounts& a) {
    auto two = [](Money m) { return fmt::amount(m.rounded(2)); };
    return {
        {QStringLiteral("wldw"), h.wldw},
        {QStringLiteral("wldw_ty"), shortCode(h.wldw)},
        {QStringLiteral("wldw_code"), h.wldw_code},
        {QStringLiteral("lxr"), h.lxr},
        {QStringLiteral("lxr_ty"), shortCode(h.lxr)},
        {QStringLiteral("lxdh"), h.lxdh},
        {QStringLiteral("vm_ywy"), h.vm_ywy},
        // An emptied date box is stored as the empty date.
        {QStringLiteral("vm_rq"), h.vm_rq.trimmed().isEmpty() ? fmt::kEmptyDate : h.vm_rq},
        {QStringLiteral("yhyy"), h.yhyy},
        {QStringLiteral("zy"), h.zy},
        // The chosen names as the sales bill keeps them, without blanks around them.
        {QStringLiteral("vm_fkfs"), h.fkfs.trimmed()},
        {QStringLiteral("vm_fplx"), h.fplx.trimmed()},
        {QStringLiteral("vm_fph"), h.fph},
        {QStringLiteral("vm_pjzje"), two(a.parts)},
        {QStringLiteral("vm_yf"), two(a.freight)},
        {QStringLiteral("vm_yhje"), two(a.discount)},
        {QStringLiteral("vm_yfje"), two(a.payable)},
        {QStringLiteral("vm_sfje"), two(a.paid)},
        {QStringLiteral("vm_sqje"), two(a.owed)},
        {QStringLiteral("vm_se"), two(a.tax)},
        {QStringLiteral("kv_thje"), QStringLiteral("0")},
        {QStringLiteral("kv_ysje_true"), two(a.payable)},
        {QStringLiteral("vm_pjzje_px"), fmt::px(a.parts)},
        {QStringLiteral("vm_yf_px"), fmt::px(a.freight)},
        {QStringLiteral("vm_yhje_px"), fmt::px(a.discount)},
        {QStringLiteral("vm_yfje_px"), fmt::px(a.payable)},
        {QStringLiteral("vm_sfje_px"), fmt::px(a.paid)},
        {QStringLiteral("vm_sqje_px"), fmt::px(a.owed)},
        {QStringLiteral("vm_se_px"), fmt::px(a.tax)},
        {QStringLiteral("kv_thje_px"), QStringLiteral("0.00")},
        {QStringLiteral("kv_ysje_true_px"), fmt::px(a.payable)},
    };
}

QStringList StockInBillRules::dictionary(Dictionary d) const {
    // The switch has no default, so a new dictionary needs its own case; otherwise this stays null
    // and an empty statement is prepared.
    const char* sql = nullptr;
    switch (d) {
        case Dictionary::GoodsClass: sql = "SELECT flmmc FROM vm64_zd_hwfl ORDER BY id"; break;
        case Dictionary::VehicleModel: sql = "SELECT cllx FROM vm64_zd_cllx ORDER BY id"; break;
        case Dictionary::Unit: sql = "SELECT jldw FROM vm64_zd_jldw ORDER BY id"; break;
        case Dictionary::Origin: sql = "SELECT spcd FROM vm64_zd_spcd ORDER BY id"; break;
        case Dictionary::Location: sql = "SELECT ckmc FROM vm64_zd_cksz ORDER BY id"; break;
        case Dictionary::PaymentMethod: sql = "SELECT fkfs FROM vm64_zd_fkfs ORDER BY id"; break;
        case Dictionary::InvoiceType: sql = "SELECT fplx FROM vm64_zd_fplx ORDER BY id"; break;
    }
    QStringList out;
    QSqlQuery q = s_.conn().prepare(QString::fromLatin1(sql));
    Database::run(q);
    while (Database::next(q)) out << q.value(0).toString();
    return out;
}

QStringList StockInBillRules::handlers() const {
    QStringList out;
    for (const Row& r : s_.conn().select(QStringLiteral("SELECT dlxm FROM vm64_users WHERE kv_yhbs = '0' ORDER BY id")))
        out << r.text(QStringLiteral("dlxm"));
    return out;
}

QString StockInBillRules::handlerByCode(const QString& typed) const {
    // An empty text would leave "@@" as the whole pattern and pick the first user whose code holds
    // that mark.
    if (typed.isEmpty()) return {};
    // The "@@" in front ties the text to a marked position: "zh" finds a code containing "@@zh",
    // not one with "zh" only further along. The doubled backslash reaches SQL as a single one.
    return s_.conn().scalarText(
        QStringLiteral("SELECT dlxm FROM vm64_users WHERE dlxm_ty LIKE :t ESCAPE '\\' ORDER BY id LIMIT 1"),
        {{QStringLiteral(":t"), likeContains(QStringLiteral("@@") + typed)}});
}

Money StockInBillRules::invoiceRate(const QString& fplx) const { return amountsql::invoiceRate(s_.conn(), fplx); }

std::unique_ptr<ListQuery> StockInBillRules::openLinesQuery(const QString& number) const {
    using A = ListColumn::Align;
    // The grid shows prices and amounts from the `_px` columns while openLines sums jh_zje, so
    // whoever writes a line must write both. The caller owns the query.
    auto q = std::make_unique<ListQuery>(
        s_.conn(), QStringLiteral("FROM vm64_rkgl_rkd_kd"),
        QList<ListColumn>{
            {QStringLiteral("xh"), QStringLiteral("序号"), 40, A::Center, true},
            {QStringLiteral("ljdh"), QStringLiteral("零件编码"), 110},
            {QStringLiteral("ljmc"), QStringLiteral("零件名称"), 150},
            {QStringLiteral("cx"), QStringLiteral("车型"), 70},
            {QStringLiteral("cd"), QStringLiteral("产地"), 60},
            {QStringLiteral("dw"), QStringLiteral("单位"), 40},
            {QStringLiteral("kcsl"), QStringLiteral("数量"), 55, A::Right, true},
            {QStringLiteral("ckjj_px"), QStringLiteral("进货单价"), 75, A::Right, true},
            {QStringLiteral("jh_zje_px"), QStringLiteral("进货金额"), 80, A::Right, true},
            {QStringLiteral("lsjg_px"), QStringLiteral("零售价格"), 75, A::Right, true},
            {QStringLiteral("pfjg_px"), QStringLiteral("批发价格"), 75, A::Right, true},
            {QStringLiteral("tbjg_px"), QStringLiteral("调拨价格"), 75, A::Right, true},
            {QStringLiteral("kw"), QStringLiteral("货位"), 60},
            {QStringLiteral("bz"), QStringLiteral("备注"), 100},
        },
        QStringLiteral("id"));
    // The same condition as in openLineCount and openLines, so the grid lists exactly the lines
    // that the count and the total cover.
    Filter f;
    f.raw(openLinesCondition(), dh(number));
    q->setFilter(f);
    return q;
}

int StockInBillRules::openLineCount(const QString& number) const {
    return s_.conn().scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE ") + openLinesCondition(), dh(number)).toInt();
}

LineSummary StockInBillRules::openLines(const QString& number) const {
    // The one sum of the lines' amounts: the window's total, the saved and the posted header (and so
    // the prints) all come from here, exact (see amountsql::sum).
    const QString where = QStringLiteral("WHERE ") + openLinesCondition();
    LineSummary s;
    // Counted separately from the sum, which fails on an amount that is no number; callers that
    // need only the count can use openLineCount.
    s.count = openLineCount(number);
    s.parts = amountsql::sum(s_.conn(), QStringLiteral("FROM vm64_rkgl_rkd_kd"), where, dh(number),
                             {{QStringLiteral("jh_zje"), QStringLiteral("进货金额")}}, {QStringLiteral("xh"), QStringLiteral("序号")})
                  .value(0);
    return s;
}

qint64 StockInBillRules::addLine(const QString& number, const PartRecord& r, const std::optional<limits::TypedAmounts>& typed) {
    // Built before the transaction opens, so a record that fails its checks ends here with nothing
    // written.
    Params values = partRecordValues(s_, r);
    const QString n = number.trimmed();
    Database& db = s_.conn();
    Transaction tx(db);
    const qint64 last =
        db.scalar(QStringLiteral("SELECT MAX(CAST(xh AS INTEGER)) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), dh(n)).toLongLong();
    const QString zero = QStringLiteral("0");
    values.insert(QStringLiteral("vm_dh"), n);
    values.insert(QStringLiteral("xh"), QString::number(last + 1));
    values.insert(QStringLiteral("sl_th"), zero);
    values.insert(QStringLiteral("sl_kts"), r.kcsl.trimmed());
    for (const char* c : {"bhsj", "se", "hsdj", "bhse", "bhsj_px", "se_px", "hsdj_px", "bhse_px"})
        values.insert(QString::fromLatin1(c), zero);
    // These values make the line meet openLinesCondition; without them the check below would not
    // see it in the sum.
    values.insert(QStringLiteral("kd"), zero);
    values.insert(QStringLiteral("bs"), zero);
    values.insert(QStringLiteral("sfrk"), zero);
    const qint64 id = db.insertRow(kLines, values);
    // Runs after the insert so that the sum includes the new line; a throw skips the commit and
    // takes the line back out.
    requireTotalsInRange(db, n, typed);
    tx.commit();
    return id;
}

void StockInBillRules::updateLine(qint64 id, const PartRecord& r, const std::optional<limits::TypedAmounts>& typed) {
    // Checked ahead of everything else, so a refused record leaves neither a log entry nor a
    // change.
    const Status check = stock::checkPartRecord(r);
    if (!check) throw check.error();
    Database& db = s_.conn();
    const Params line{{QStringLiteral(":id"), id}};
    const QString number = db.scalarText(QStringLiteral("SELECT vm_dh FROM vm64_rkgl_rkd_kd WHERE id = :id"), line);
    // Logged before the transaction begins, so the entry is not part of what a refused update
    // rolls back.
    writeLog(s_, logText(number, QStringLiteral("修改")));
    Transaction tx(db);
    // The quantity and the prices nobody typed over stay as the line stores them.
    const auto stored = db.selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd WHERE id = :id"), line);
    // A line deleted meanwhile gives a null pointer here; the update then matches no row and the
    // count check below reports it.
    Params values = partRecordValues(s_, r, stored ? &*stored : nullptr);
    values.insert(QStringLiteral("sl_th"), QStringLiteral("0"));
    // Taken from the finished values, not from the record, so it repeats the quantity text exactly
    // even when the stored text was kept.
    values.insert(QStringLiteral("sl_kts"), values.value(QStringLiteral("kcsl")));
    QStringList sets;
    for (auto it = values.cbegin(); it != values.cend(); ++it) sets << it.key() + QStringLiteral(" = :") + it.key();
    // Added after the SET list is built, so it is bound for the WHERE clause without being written
    // as a column.
    values.insert(QStringLiteral("kv_line_id"), id);
    // Only a line that is still open: a posted line is changed by returns alone.
    const int n = db.exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET %1 WHERE id = :kv_line_id AND kd = '0' "
                                         "AND COALESCE(sfrk, '0') <> '1'")
                              .arg(sets.join(QStringLiteral(", "))),
                          values);
    if (n != 1) throw Error(QStringLiteral("该配件已入库或已被删除，修改没有保存！"));
    requireTotalsInRange(db, number, typed, QStringLiteral("修改"));
    tx.commit();
}

void StockInBillRules::deleteLine(const QString& number, qint64 id) {
    Database& db = s_.conn();
    Transaction tx(db);
    Params p = dh(number);
    p.insert(QStringLiteral(":id"), id);
    // The condition includes the bill number, so the id of another bill's line deletes nothing and
    // throws. No totals check follows, which lets a line whose amount is no number be removed.
    if (db.exec(QStringLiteral("DELETE FROM vm64_rkgl_rkd_kd WHERE id = :id AND ") + openLinesCondition(), p) != 1)
        throw Error(QStringLiteral("该配件已入库或已被删除！"));
    renumber(db, number, QStringLiteral("CAST(xh AS REAL), id"));
    tx.commit();
}

void StockInBillRules::renumberBy(const QString& number, const QString& column, bool descending) {
    Database& db = s_.conn();
    Transaction tx(db);
    // The sort is stored, not just shown: `xh` is overwritten and the earlier numbering is gone.
    renumber(db, number, columnSortOrder(column, false, descending));
    tx.commit();
}

// Finds the line by id alone, so a posted line is returned as well; updateLine is what refuses to
// change it.
std::optional<PartRecord> StockInBillRules::line(qint64 id) const {
    const auto r = s_.conn().selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd WHERE id = :id"), {{QStringLiteral(":id"), id}});
    if (!r) return std::nullopt;
    return partRecordOf(*r);
}

void StockInBillRules::save(const QString& number, const BillHeader& h) {
    Database& db = s_.conn();
    Transaction tx(db);
    // Read inside the transaction, together with the lines, so the state test, the sum and the
    // write belong to one unit of work.
    const auto row = headerRow(db, number);
    if (!row) throw Error(QStringLiteral("单据【%1】已不存在，不能保存！").arg(number.trimmed()));
    // Only "2" is refused, so a bill already held can be saved again and its header is
    // overwritten.
    if (row->text(QStringLiteral("kd")) == QStringLiteral("2"))
        throw Error(QStringLiteral("单据【%1】已经入库，不能再保存！").arg(number.trimmed()));
    const LineSummary lines = openLines(number);
    const BillAmounts a = computeAmounts(lines.parts, h.yf, h.yhje, h.sfje, invoiceRate(h.fplx));
    // Must come before the update: figures out of range stop the save while the header is still
    // untouched.
    limits::requireStored(figuresOf(a));
    Params values = headerValues(h, a);
    values.insert(QStringLiteral("kd"), QStringLiteral("1"));
    db.updateRow(kHeaders, row->id(), values);
    tx.commit();
}

void StockInBillRules::voidBill(const QString& number) {
    Database& db = s_.conn();
    Transaction tx(db);
    // Posted lines fail the condition and stay, and a bill with nothing left to delete passes
    // without an error.
    db.exec(QStringLiteral("DELETE FROM vm64_rkgl_rkd_kd WHERE ") + openLinesCondition(), dh(number));
    // A NULL `kd` compared with '2' would be neither true nor false and the row would stay;
    // COALESCE makes such a header count as unposted.
    db.exec(QStringLiteral("DELETE FROM vm64_rkgl_danju WHERE vm_dh = :dh AND COALESCE(kd, '') <> '2'"), dh(number));
    tx.commit();
}

bool StockInBillRules::abandon(const QString& number) {
    Database& db = s_.conn();
    Transaction tx(db);
    // Counts all lines, posted ones too, unlike openLineCount: a header must not vanish while any
    // line still refers to its number. The early return leaves without a commit, and nothing has
    // been changed by then.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), dh(number)).toInt() > 0)
        return false;
    // A placeholder and a held bill both carry "1", so a held bill without lines is deleted here
    // too.
    const int n = db.exec(QStringLiteral("DELETE FROM vm64_rkgl_danju WHERE vm_dh = :dh AND kd = '1'"), dh(number));
    tx.commit();
    return n > 0;
}

QString StockInBillRules::newNumber(const QString& number) {
    const auto kind = docKindOf(number);
    if (!kind) return {};
    return reserveDocNumber(s_, *kind);
}

std::optional<BillHeader> StockInBillRules::heldBill(const QString& number) const {
    const auto r = headerRow(s_.conn(), number);
    // A missing header and one that is not held give the same answer; takeUp reports both with one
    // message.
    if (!r || r->text(QStringLiteral("kd")) != QStringLiteral("1")) return std::nullopt;
    BillHeader h;
    readTexts(*r, h, {{&BillHeader::vm_rq, "vm_rq"}, {&BillHeader::wldw, "wldw"}, {&BillHeader::wldw_code, "wldw_code"},
                      {&BillHeader::lxr, "lxr"}, {&BillHeader::lxdh, "lxdh"}, {&BillHeader::vm_ywy, "vm_ywy"},
                      {&BillHeader::yhyy, "yhyy"}, {&BillHeader::zy, "zy"}, {&BillHeader::fkfs, "vm_fkfs"},
                      {&BillHeader::fplx, "vm_fplx"}, {&BillHeader::fph, "vm_fph"}});
    // The boxes show these figures and a save writes them back: one that is no number is refused,
    // never shown (and saved) as 0.
    auto figure = [&](const char* column, const char* caption) {
        return amountsql::documentFigure(*r, QString::fromLatin1(column), QString::fromUtf8(caption), QStringLiteral("打开"));
    };
    // Only the amounts a user types are read back. Parts, payable, owed and tax are computed
    // afresh from the lines when the bill is saved.
    h.yf = figure("vm_yf", "运输费用");
    h.yhje = figure("vm_yhje", "优惠金额");
    h.sfje = figure("vm_sfje", "实付金额");
    return h;
}

BillHeader StockInBillRules::takeUp(const QString& heldNumber, const QString& currentNumber) {
    Database& db = s_.conn();
    Transaction tx(db);
    // The header is read before anything is deleted, and this copy is what the caller gets.
    const auto held = heldBill(heldNumber);
    if (!held) throw Error(QStringLiteral("单据【%1】已不是保存的单据，不能打开！").arg(heldNumber.trimmed()));
    if (openLines(currentNumber).count > 0)
        throw Error(QStringLiteral("当前单据【%1】还有未入库的配件，请先保存或作废后再打开旧单！").arg(currentNumber.trimmed()));
    DocumentLease(db, s_.leaseHolder()).claim(heldNumber);  // not while a window of another program shows it
    // When the window already shows the held bill, deleting the current number would remove the
    // very header just read. Both sides are trimmed because dh trims as well. The `kd` test leaves
    // a posted header in place.
    if (heldNumber.trimmed() != currentNumber.trimmed())
        db.exec(QStringLiteral("DELETE FROM vm64_rkgl_danju WHERE vm_dh = :dh AND kd = '1'"), dh(currentNumber));
    tx.commit();
    return *held;
}

qint64 StockInBillRules::supplierId(const QString& name) const {
    // The name is matched exactly as given, without trimming; among suppliers of the same name the
    // lowest id is returned.
    if (name.isEmpty()) return 0;
    return s_.conn()
        .scalar(QStringLiteral("SELECT id FROM kv_khgl_gysda WHERE khmc = :mc ORDER BY id LIMIT 1"), {{QStringLiteral(":mc"), name}})
        .toLongLong();
}

}  // namespace kv::stockin

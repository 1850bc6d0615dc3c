#pragma once

#include "db/amountsql.h"
#include "db/database.h"
#include "db/listquery.h"
#include "shell/numbering.h"
#include "text/entrylimits.h"
#include "text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kv {

class Session;

namespace returns {

// What the sales return and the stock-in return have in common: a return number with its open
// header, return lines that each point at one line of the bill returned against (`glid`) and that,
// while the return is open, have already moved their quantity from returnable (`sl_kts`) to
// returned (`sl_th`) on that line. The rules below are written once for both; each return names its
// tables in a ReturnTables.

// The partner block and payment fields of the bill a return is made against.
struct ReturnSource {
    QString vm_dh;
    QString wldw, wldw_ty, lxr, lxr_ty, lxdh, khdh;
    QString fkfs, fplx;
    int lines = 0;  // lines of the bill
};

// The lines of a return: count, returned quantity, refund due (应退金额) and cost (the sales
// return's; 0 for the stock-in return).
struct ReturnTotals {
    int count = 0;
    Money quantity;
    Money refund;
    Money cost;
};

// An unfinished return of the user taken over by a new return window.
struct AdoptedReturn {
    QString number;  // the number whose lines were moved
    QString vm_dh;   // the bill of its newest line ("" when it had none)
    int lines = 0;
};

// The search of bill lines to return against (销售退货查询, 入库退货查询).
struct ReturnSearchFilter {
    QString vm_dh, wldw, lxr, ljdh, ljmc, khdm;
    bool exact = false;
    QDate from, to;  // a date counts when valid; one of them alone means exactly that day
};

// The tables and keys of one return.
struct ReturnTables {
    QString header;      // return headers (vm64_xsgl_khzl_th, vm64_rkgl_khzl_th)
    QString lines;       // return lines
    QString billLines;   // lines of the bills returned against
    QString returnable;  // SQL of what is still returnable on such a line
    DocKind kind;        // the numbering of the returns
    QString cost;        // the lines' cost amount the totals sum ("" when the return keeps none)
};

// "【退货数量】不能为空！" and "【退货单价】不能为空！" with their fields, the checks both line
// dialogs share: a quantity that is empty, "0" or only zeros and a point, a price that is empty or
// 0, and texts that are not numbers. `negatives` false refuses quantities and prices below 0.
struct CheckedReturnLine {
    Money quantity, price;
};
CheckedReturnLine checkReturnLine(const QString& quantity, const QString& price, bool negatives);

// A line as the line dialogs show it: the part, the quantity and price proposed or entered, what
// may be returned at most (without a warning, or at all) and the bill's price the return price is
// compared with.
struct ReturnLineForm {
    QString ljdh, ljmc;
    QString limit, billPrice;
    QString sl, thdj;
};

// What a bill line holds of the quantities a return moves: returned already (`sl_th`) and still
// returnable (`sl_kts`, or the line's own quantity where that was never written).
struct BillLineQuantities {
    Money returned, returnable;
};
// Both read from a row that holds `sl_th`, `sl_kts` and the return's returnable SQL as
// `returnable`, with the part's `ljdh` and `ljmc`: a quantity that is no number is refused, naming
// the part and the column ("零件编码为【A100】的记录中，【可退数量】“abc”不是数字，不能退货！"), never
// read as 0 (so never lets a return through).
BillLineQuantities billLineQuantities(const Row& billLine, const QString& action);

// The figures of a return line that its prints show or compute with, and the tax split that only
// the VAT forms print: the lines of both returns hold these columns.
inline constexpr amountsql::FigureColumn kPrintedLineFigures[] = {
    {"sl", "数量"}, {"thdj", "退货单价"}, {"thdj_px", "退货单价"}, {"thdj_hj", "退货金额"}, {"thdj_hj_px", "退货金额"}};
inline constexpr amountsql::FigureColumn kPrintedTaxSplit[] = {
    {"bhsj_px", "不含税价"}, {"bhse_px", "不含税额"}, {"se_px", "税额"}, {"hsdj_px", "含税单价"}};

// A stored figure shown in a box of a line dialog: a number in its short form ("12.50" shows 12.5),
// any other text as it stands (the dialog's check refuses it until it is typed over).
QString shownFigure(const QString& text);

// The rules of a return that do not depend on what is returned. Every command is one transaction.
class ReturnRules {
public:
    virtual ~ReturnRules() = default;

    // --- the bill returned against ---
    // Its partner block; nullopt when the bill may not be returned against.
    virtual std::optional<ReturnSource> source(const QString& billNumber) const = 0;
    // The lines of the chosen bill for the upper grid, by line number.
    virtual std::unique_ptr<ListQuery> billLinesQuery(const QString& billNumber) const = 0;
    // True when the bill still owes money (its 尚欠金额 above 0), so a refund can be set off
    // against it.
    virtual bool billOwes(const QString& billNumber) const = 0;

    // --- return lines ---
    virtual std::unique_ptr<ListQuery> linesQuery(const QString& number) const = 0;
    // The sums of the return's lines, exact, in one statement. A line whose quantity, refund or
    // cost is no number stops them, naming the line by its part code and the column, "…不能
    // `action`！" ("零件编码为【A100】的记录中，【退货金额】“abc”不是数字，不能合计！"): no total
    // passes it by as nothing. An empty figure counts as 0.
    ReturnTotals totals(const QString& number, const QString& action = QStringLiteral("合计")) const;
    // How many lines the return has, without their sums.
    int lineCount(const QString& number) const;
    // The entry dialog's proposal for a bill line; the edit dialog's fields of a return line
    // (nullopt when the line is gone).
    virtual std::optional<ReturnLineForm> proposal(qint64 billLineId) const = 0;
    virtual std::optional<ReturnLineForm> entered(qint64 id) const = 0;
    // 开单: appends a return line for a bill line and moves its quantity, together; 退货开单修改:
    // new quantity and price of an open return line (one handed back as the line stores it keeps
    // its stored text). Both throw Error with the field at fault.
    virtual qint64 addLine(const QString& number, qint64 billLineId, const QString& quantity, const QString& price) = 0;
    virtual void updateLine(qint64 id, const QString& quantity, const QString& price) = 0;
    // The return line of this return made from a bill line (0 when there is none).
    qint64 lineFor(const QString& number, qint64 billLineId) const;
    // A return takes the goods of one bill, and its refund is owed to that bill's partner: while
    // the return holds lines (of any user) taken from another bill than `billNumber`, that bill
    // may not be chosen nor its lines entered. Throws Error with the return's own message.
    void requireSameBill(const QString& number, const QString& billNumber) const;
    // The bill the return's lines were taken from ("" while it has none).
    QString heldBill(const QString& number) const;
    // 删除: deletes a line of an open return, gives its quantity back to its bill line (when that
    // still exists) and numbers the remaining lines 1, 2, 3 ... again.
    void deleteLine(const QString& number, qint64 id);
    // 取消: drops every line of an open return, giving the quantities back; the header stays.
    int dropLines(const QString& number);
    // Numbers the lines 1, 2, 3 ... in the order of `column`.
    void renumberBy(const QString& number, const QString& column, bool descending);

    // --- the return ---
    // A window closed without lines: deletes the open header. False when the return has lines or
    // is posted (nothing deleted then).
    bool abandon(const QString& number);
    // Closed with 否: lines dropped (quantities given back) and the open header deleted.
    void discard(const QString& number);
    // The next return number with its placeholder header.
    QString newNumber();
    // A new return window takes over the newest open return of the same user that no window shows
    // (`liveNumbers`): its lines move to `number` and its header is deleted.
    std::optional<AdoptedReturn> adoptUnfinished(const QString& number, const QStringList& liveNumbers);
    // Header kd of a return ("" when the header row is gone).
    QString state(const QString& number) const;

protected:
    ReturnRules(const Session& session, const ReturnTables& tables) : s_(session), t_(tables) {}

    // The bill of the newest line of a taken-over return.
    virtual QString adoptedBill(const QString& number, const QString& user) const = 0;
    // The refusal of requireSameBill: the return holds lines of `held`, `chosen` was asked for.
    virtual QString otherBillRefused(const QString& held, const QString& chosen) const = 0;

    // The return must still be open (its header there and not posted).
    void requireOpen(Database& db, const QString& number) const;
    // Moves `units` ten-thousandths from returnable to returned on a bill line (negative: back).
    // With `guarded` the move happens only while enough is returnable. Rows changed (0 when the
    // bill line is gone or, guarded, too little is returnable). A bill line whose returned or
    // returnable quantity is no number is never moved (nor turned into nothing): Error naming the
    // part and the column, "…不能`action`！".
    int moveReturned(Database& db, qint64 billLineId, qint64 units, const QString& action, bool guarded = false) const;
    // The quantities of bill line `billLineId` as a return moves them; Error as moveReturned's.
    // nullopt when the line is gone.
    std::optional<BillLineQuantities> billLineQuantities(Database& db, qint64 billLineId, const QString& action) const;
    // The next line number of a return.
    qint64 nextLineNumber(Database& db, const QString& number) const;
    // Every line written to a return ends here, inside its transaction: the return's totals (应退金额
    // and the cost) stay within the range of amounts, or MoneyRangeError ("金额或数量超出允许的范围！")
    // undoes the change. What is paid is a box of its own, so what is owed stays in range with it.
    // A line whose figure is no number undoes it as well, named as `totals` names it (`action`).
    void requireTotalsInRange(const QString& number, const QString& action) const;
    // The bill returned against as its header row `header` holds it (the partner's code in
    // `codeColumn`), with the count of its lines.
    ReturnSource sourceOf(Database& db, const Row& header, const QString& codeColumn) const;

    const Session& s_;
    const ReturnTables& t_;

private:
    void renumber(Database& db, const QString& number, const QString& order);
    int dropAll(Database& db, const QString& number, const QString& action);
};

// The refund block of a return (费用结算) as its window shows it and its posting stores it:
// 应退金额 is the lines' sum to the fen, 本次付款 is taken to the fen as well, and 尚欠金额 is what
// lies between the two, so that a return paid in full (本次付款 = 应退金额) owes nothing.
struct RefundAmounts {
    Money refund;  // 应退金额
    Money paid;    // 本次付款
    Money owed;    // 尚欠金额
};
RefundAmounts refundAmounts(Money linesRefund, Money paid);

// The amounts a return stores when it is posted, named by their boxes (应退金额 kv_ytje ...).
QList<limits::Figure> figuresOf(Money refund, Money paid, Money owed);

// The parameter `:th` of a return number.
Params returnNumberParam(const QString& number);

// A return about to be posted, read inside the posting's transaction: its header row and its
// lines in line order.
struct ReturnToPost {
    qint64 headerId = 0;
    std::vector<Row> lines;
};
// How the lines are read: all their columns (no `columns`), or the lines' `columns` with what
// `joined` reads of the tables `joins` joins to the lines `l` (LEFT JOIN t ON ... l.glid ...),
// binding `params`: the header and its lines then come in one statement.
struct LinesRead {
    QStringList columns;
    QStringList joined;
    QString joins;
    Params params;
};
// The header (in `headers`) must still be there and open (`kd` "0"), and the return must hold
// lines (in `lines`). Throws Error: `goneMessage` (with the number for %1) when the header is gone,
// "退货单【…】已经结款，不能重复结款！", "退货单【…】没有退货的配件！".
ReturnToPost returnToPost(Database& db, const QString& headers, const QString& lines, const QString& number,
                          const QString& goneMessage, const LinesRead& read = {});

// What a posting writes for all of a return's lines at once, so that its statements do not grow
// with the lines (each one is a round trip to the shop's server).

// `sql` holds "%1" where a list of bound values goes ("UPDATE t SET a = '1' WHERE id IN (%1)"); it
// runs for the distinct values, in one statement for any return (on a file more only past
// thousands of values), the same statement whatever the number of values on the server
// (Database::valuesList). No values: nothing runs. Rows changed, or the rows read; or the changes,
// to be run later.
int execForValues(Database& db, const QString& sql, const QVariantList& values);
std::vector<Row> selectForValues(Database& db, const QString& sql, const QVariantList& values);
QList<Change> changesForValues(Database& db, const QString& sql, const QVariantList& values);

// Reads of the same columns, each over a list of values ("%1" in its SQL, as selectForValues) or
// over none: on the server in one statement (their UNION ALL, one round trip), whatever the
// number of values; on a file one after the other. A read over an empty list reads nothing. The
// reads' own parameters must not meet.
struct ListRead {
    QString sql;
    QVariantList values;
    Params params;
};
std::vector<Row> selectTogether(Database& db, const QList<ListRead>& reads);

// The lines (indexes into `keys`, one key per line) in rounds: a round takes the next line of each
// key, in line order, so that lines of the same key (a part or a row the return holds twice) act
// one after the other as they would line by line, and lines of different keys act together. A
// return without a key twice is one round.
QList<QList<int>> roundsByKey(const QStringList& keys);

// The returned quantity `sl` of a return line; a text that is no number stops the posting:
// "第…行【…】的数量不是数字，不能结款！".
Money returnedQuantity(const Row& line);

// Sets columns of rows found by id from a list of values, in one UPDATE for any return: `sets` is
// the SET clause, naming each row's values v.column2, v.column3 ... (a value may serve two columns,
// as an amount and its "0.00" twin do); each row gives its id first, then its values. As few values
// are bound as the rows need (the file's engine reads each name of a statement against all those
// before it); on the server each column is one array (Database::rowsList). Rows changed; or the
// changes, to be run later.
int updateFromList(Database& db, const QString& table, const QString& sets, const QList<QVariantList>& rows);
QList<Change> updatesFromList(Database& db, const QString& table, const QString& sets, const QList<QVariantList>& rows);

// Writes the tax split of each line of a return (table `table`) at `rate` (percent) from its price
// `thdj` with every decimal it has (an imported 1.23745, not its twin 1.24) and its quantity, so
// that the return books the tax its bill booked for the same goods: each figure "0.0000" with its
// `_px` twin; the sums of the lines' goods and tax are added to `goods` and `tax`. A price that is
// no number stops the posting, named with `action`.
void writeTaxSplits(Database& db, const QString& table, const std::vector<Row>& lines, Money rate, const QString& action, Money& goods,
                    Money& tax);
// The same split, worked out (and its prices checked) now, written by the changes returned.
QList<Change> taxSplits(Database& db, const QString& table, const std::vector<Row>& lines, Money rate, const QString& action, Money& goods,
                        Money& tax);

}  // namespace returns
}  // namespace kv

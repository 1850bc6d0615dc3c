#pragma once

#include "db/database.h"
#include "db/listquery.h"
#include "shell/numbering.h"
#include "stock/partrecord.h"
#include "text/entrylimits.h"
#include "text/money.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;

namespace stockin {

// A line of the bill holds one part record.
using stock::PartRecord;

// The stock-in window serves two kinds of bill that differ only by the prefix of their number.
enum class BillKind { StockIn, TransferIn, Other };
BillKind billKindOf(const QString& number);  // "RK..." stock-in, "RDB..." transfer-in
std::optional<DocKind> docKindOf(const QString& number);
// The kind as the action log names it: "入库单" for RK numbers, "入库调拨单" otherwise.
QString logKindOf(const QString& number);
// "入库单(保存)" and the like.
QString logText(const QString& number, const QString& action);

// The commands of the bill window that are gated by a right.
enum class BillCommand {
    Query, Edit, Delete, Save, Void, Open, Post, Transfer, Import,
    SalesHistory, StockInHistory, Ledger, SupplierFile
};
// The right of a command: RK bills test the first code, RDB bills the second ("" for other numbers).
QString rightFor(BillCommand command, BillKind kind);

// The payment method "挂帐" (on account) and the invoice type of the VAT layouts.
extern const QString kOnAccount;

// The amounts block of a bill ("费用结算"): parts, freight, discount and paid to the fen, as the
// boxes show them.
struct BillAmounts {
    Money parts;     // 配件金额: the sum of the lines' amounts
    Money freight;   // 运输费用
    Money discount;  // 优惠金额
    Money payable;   // 应付金额 = parts + freight - discount
    Money paid;      // 实付金额
    Money owed;      // 尚欠金额 = payable - paid
    Money tax;       // 税额 = payable / (1 + rate/100) × rate/100 (taxOf), to the fen: what is stored
    Money taxShown;  // the same tax to four decimals, as its box shows it; both rounded once
};
BillAmounts computeAmounts(Money parts, Money freight, Money discount, Money paid, Money ratePercent);
// The amounts as the header stores them, named by their boxes (配件金额 vm_pjzje ...).
QList<limits::Figure> figuresOf(const BillAmounts& a);
// What a chosen payment method pays at once: nothing on account or without a method, else all
// (the method read without blanks around it).
Money paidFor(const QString& method, Money payable);

// The header of a bill as the window holds it.
struct BillHeader {
    QString vm_rq;  // yyyy-MM-dd
    QString wldw, wldw_code, lxr, lxdh;
    QString vm_ywy, yhyy, zy;
    QString fkfs, fplx, fph;
    Money yf, yhje, sfje;  // freight, discount, paid as typed
};

// The open lines of a bill: count and amount.
struct LineSummary {
    int count = 0;
    Money parts;
};

// The dictionaries the window's lists come from.
enum class Dictionary { GoodsClass, VehicleModel, Unit, Origin, Location, PaymentMethod, InvoiceType };

// The rules of the stock-in and transfer-in bill: its lines, totals, hold, void, close and reopen.
// Posting is stock::StockPosting (stock/stockposting.h). A bill's open lines are its lines not yet posted
// (`kd` "0", `sfrk` not "1"), whoever entered them: the numbers are reserved under a lock, so one
// number is one bill, and a held bill reopened by another user shows all of its lines.
class StockInBillRules {
public:
    explicit StockInBillRules(const Session& session) : s_(session) {}

    // Lists of the window, in `id` order.
    QStringList dictionary(Dictionary d) const;
    // The handlers: ordinary users (kv_yhbs "0") by id.
    QStringList handlers() const;
    // The first user whose ShortCode contains "@@" + typed text; "" when none.
    QString handlerByCode(const QString& typed) const;
    // The tax rate (per cent) of an invoice type (amountsql::invoiceRate): 0 for an empty or unknown
    // type; Error for a rate that is no number.
    Money invoiceRate(const QString& fplx) const;

    // --- lines ---
    // The open lines for the line grid, in entry order.
    std::unique_ptr<ListQuery> openLinesQuery(const QString& number) const;
    LineSummary openLines(const QString& number) const;
    // How many open lines there are, without their sum: a bill whose lines do not add up can
    // still be edited, voided and closed.
    int openLineCount(const QString& number) const;
    // Appends a line to the bill (the entry panel and the part search). Its number is the
    // highest line number of the bill + 1; its prices are kept as their boxes show them, whole
    // (a proposed "1.2375" as it is, beside its twin 1.24), the amounts computed from them
    // (partRecordValues). Throws Error (check failures name their field).
    // `typed`: the header amounts the window shows (see requireTotalsInRange).
    qint64 addLine(const QString& number, const PartRecord& r, const std::optional<limits::TypedAmounts>& typed = std::nullopt);
    // The line dialog's save of an open line (mode "rk_xg"): log "入库单(修改)" or
    // "入库调拨单(修改)" by the line's bill, then the line is overwritten. A quantity or price handed
    // back as the line stores it keeps its stored text (partRecordValues).
    void updateLine(qint64 id, const PartRecord& r, const std::optional<limits::TypedAmounts>& typed = std::nullopt);
    // Deletes an open line of the bill and numbers the bill's lines 1, 2, 3 ... again.
    void deleteLine(const QString& number, qint64 id);
    // Numbers the bill's lines 1, 2, 3 ... in the order of a column (the title sort of the grid).
    void renumberBy(const QString& number, const QString& column, bool descending);
    // A line as a part record (for the line dialog).
    std::optional<PartRecord> line(qint64 id) const;

    // --- the bill ---
    // Holds the bill (header `kd` "1"): header fields and amounts are written, the lines stay
    // open. The amounts are computed from the open lines. Throws Error when the header row is gone
    // or the bill was posted meanwhile.
    void save(const QString& number, const BillHeader& h);
    // Deletes the open lines and the header of an unposted bill.
    void voidBill(const QString& number);
    // Closing a bill without lines: deletes its placeholder header. False when the bill has lines
    // or is posted (nothing is deleted then).
    bool abandon(const QString& number);
    // Reserves the next number of the same kind as `number` with its placeholder; "" for a number
    // of another kind.
    QString newNumber(const QString& number);
    // The header of a held bill. Throws Error when a figure its window shows and saves back (运费,
    // 优惠金额, 实付金额) is no number.
    std::optional<BillHeader> heldBill(const QString& number) const;
    // Takes up a held bill in a window that shows `currentNumber`: the window's placeholder is
    // deleted and the held bill's header returned. Throws Error when the held bill is no longer
    // held, or when the window's bill has open lines (they must be saved or voided first).
    BillHeader takeUp(const QString& heldNumber, const QString& currentNumber);
    // The row id of the supplier named `name` in the supplier file, 0 when not on file.
    qint64 supplierId(const QString& name) const;

private:
    const Session& s_;
};

// Header columns written by save and posting (everything but `kd`).
Params headerValues(const BillHeader& h, const BillAmounts& a);
// The condition of a bill's open lines, with the bill number bound as ":dh".
QString openLinesCondition();
// Every line written to a bill ends here, inside its transaction: the bill's lines (of every user)
// must still add up, and the header amounts they give (配件金额, 应付金额, 尚欠金额) with the
// freight, discount and payment of `typed` (the window's boxes; without it, the header row's) must
// stay within the range of amounts, or MoneyRangeError ("金额或数量超出允许的范围！") undoes the
// change. A bill whose totals cannot be stored could be neither saved nor posted. A stored header
// figure read without `typed` that is no number stops the command (`action`), naming the bill and
// the column, never reads as 0.
void requireTotalsInRange(Database& db, const QString& number, const std::optional<limits::TypedAmounts>& typed = std::nullopt,
                          const QString& action = QStringLiteral("开单"));

}  // namespace stockin
}  // namespace kv

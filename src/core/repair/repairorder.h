#pragma once

#include "text/entrylimits.h"

#include "db/database.h"
#include "db/listquery.h"
#include "repair/repairtypes.h"
#include "repair/vehicle.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;

namespace repair {

// What an order and an estimate share: the vehicle, the sender, the dates and the outside work.
struct RepairHeader : Vehicle {
    QString kdrq, jiaocherq;
    QString jclr;  // 送修人
    Money wjgf;    // 外加工费
};

// The header of a repair order as the window holds it. Dates are "yyyy-MM-dd"; the repay and
// visit dates are empty while their tick box is off.
struct OrderHeader : RepairHeader {
    QString dqzt;                                   // state label
    QString jcrq;
    QString vm_fplx, vm_fkfs, vm_fph, wxfl, jcry;
    QString yhyy, zy;
    QString scwxrq_lc;                              // the last-visit label's text
    QString vm_hzrq, vm_hfrq;                       // "" when unticked
    Money yhje, ssje;
    QString se_z;                                   // the chosen tax multiplier, "" = 0
};

// The fields of a stored header row that an order and an estimate share.
void readRepairHeader(const Row& r, RepairHeader& h);
// A figure of a stored header row that the window shows and a save writes back: an empty text
// reads 0; one that is no number throws Error naming the document and the column ("…不能打开！").
Money storedHeaderFigure(const Row& r, const char* column, const char* caption);

// A stored order header (for reopening and prints).
struct StoredOrder {
    OrderHeader header;
    QString number, kd, save_bs;
    bool settled() const { return kd == QStringLiteral("1"); }
};

// What a save wrote.
struct SaveResult {
    OrderAmounts amounts;
    LineSums sums;
    bool vehicleAdded = false;
};

// The dictionaries the order window's lists come from.
enum class OrderList { TaxRate, RepairClass, Mechanic, VehicleType, InvoiceType, PaymentMethod };

// The rules of the repair order window: its line grids and sums, save, work states, settlement,
// void, line deletion and the vehicle's history. Every command that writes several rows runs in
// one transaction: a failure leaves nothing half done. The repair screens write no action log.
class RepairOrderRules {
public:
    explicit RepairOrderRules(const Session& session) : s_(session) {}

    // Lists in `id` order; the tax rates are the multipliers of kv_zd_se, or "0" alone.
    QStringList list(OrderList which) const;

    // --- lines ---
    // The line grids of a number, in line-number order. Extra fields: kdd_bs (and the fields
    // the edit dialogs need).
    std::unique_ptr<ListQuery> linesQuery(LineKind kind, const QString& number) const;
    // The sums of the lines; a figure that is no number throws Error naming the line ("…不能合计！",
    // or what `action` names: "打印" for a sheet's totals).
    LineSums sums(const QString& number, const QString& action = QStringLiteral("合计")) const;
    // The number of lines, whatever they hold.
    int lines(const QString& number) const;
    // Deletes one line of the number and numbers the rest of that table again (xh 1..n, and
    // xh_wdd 1..m over the normal lines). A parts line gives back what it took from stock, an
    // urgent line loses its urgent record. One transaction. False when the line is gone.
    // `window`: the header the order's window holds (see requireWindowTaken).
    bool deleteLine(LineKind kind, const QString& number, qint64 lineId, const std::optional<OrderHeader>& window = std::nullopt);
    // Numbers the lines of a table 1..n in the order of a column (the grid's title sort); a column
    // other than the table's titleSortFields numbers nothing.
    void renumberBy(LineKind kind, const QString& number, const QString& column, bool descending);

    // --- the order ---
    // The amounts of the header with the lines as stored now.
    OrderAmounts amounts(const QString& number, const OrderHeader& h) const;
    // 保存: writes the header row of the number (save_bs "1", every field, the amounts computed
    // from the lines), stamps the labour lines (kd "1", vm_kdrq = order date) and appends a plate
    // not yet in the vehicle file. One transaction. Throws Error when the header row is gone, and
    // when the tax rate is no number ("【税金率】“17%”不是数字，不能保存！", field se_z).
    SaveResult save(const QString& number, const OrderHeader& h);
    // The checks of 结算 in their order: plate, payment method, order date, a tax rate that is a
    // number (field named).
    static Status checkSettle(const OrderHeader& h);
    // requireWindowTaken of the order `number` for its window, before it opens a line dialog or
    // asks a question; an order gone is told as its save tells it.
    Status windowTaken(const QString& number, const OrderHeader& window) const;
    // 结算: the checks, the save and `kd` "1" in one transaction. Refuses an order without
    // lines and an order settled already (a settled order is never settled twice).
    SaveResult settle(const QString& number, const OrderHeader& h);
    // 作废: gives the stock of every parts line back and deletes the lines, urgent records and
    // header of the number, in one transaction. Refused when finance has payment records of
    // the order.
    void voidOrder(const QString& number);
    // Closing a window whose order has no line: deletes its header (a settled order is kept).
    bool abandon(const QString& number);
    // A stored order for its window. Throws Error when a figure the window shows and saves back
    // (外加工费, 优惠金额, 实收金额) is no number. A tax rate that is no number is read as it stands
    // (`se_z`): the window shows it, and save and settle refuse it until another is chosen.
    std::optional<StoredOrder> read(const QString& number) const;

    // --- the vehicle ---
    // "上次施工日期/里程：" + date + "/" + mileage of the plate's newest settled order; nullopt
    // when it has none (or the plate is empty).
    std::optional<QString> lastVisit(const QString& plate) const;
    // Appends a plate not yet in the vehicle file (an empty plate is never appended). True
    // when a row was added.
    bool addVehicle(const RepairHeader& h);
    // The history tabs: settled documents of the plate (first 100, newest date first), the
    // lines of one of them, the plate's complaints (first 100) and its settled orders still owing.
    std::unique_ptr<ListQuery> historyQuery(const QString& plate) const;
    std::unique_ptr<ListQuery> historyLinesQuery(LineKind kind, const QString& number) const;
    std::unique_ptr<ListQuery> complaintsQuery(const QString& plate) const;
    std::unique_ptr<ListQuery> owingQuery(const QString& plate) const;

    static const QString kLastVisit;  // "上次施工日期/里程："

private:
    SaveResult writeHeader(Database& db, const QString& number, const OrderHeader& h, bool settle);
    const Session& s_;
};

// The header row of a repair order or estimate, read inside the caller's transaction; throws
// Error "维修单【…】已不存在…" (or "估价单【…】…") when another station voided or deleted it, so that
// neither a save nor a line is written under a number that no longer exists.
Row requireHeader(Database& db, const QString& number);
// A settled order keeps what its settling asked of it: the save that follows every line command
// refuses a header without it (RepairOrderRules::checkSettle: plate, payment method, date, a rate
// that is a number). So a line command of a settled order (a mechanic's dispatch too, whose state
// the window saves next) whose window holds such a header is refused with that message, naming the
// box, before anything is written: never a line and its stock moved under a header that cannot be
// saved. `head` is the order's header row; nothing is checked on an open order or an estimate, nor
// without the window's header.
void requireWindowTaken(const Row& head, const std::optional<OrderHeader>& window);
// The running sums of an order's or estimate's lines on `db` (inside or outside a transaction). A
// figure that is no number stops the reading, naming the line and the column, with `action` ("保存",
// "结算" ...; the window's own display "合计"): it never counts as 0.
LineSums readSums(Database& db, const QString& number, const QString& action = QStringLiteral("合计"));
// The number of lines of an order or estimate in the three line tables, whatever they hold.
int lineCount(Database& db, const QString& number);
// The amounts an order or estimate stores in its header, named by their boxes (工时费 gsf ...).
QList<limits::Figure> figuresOf(const OrderAmounts& a, const LineSums& s);
// Every line written to an order or estimate ends here, inside its transaction: the header amounts
// the lines give with the extra work, discount, received amount and tax rate of `typed` (the
// window's boxes; without it, the header row's) stay within the range of amounts, or
// MoneyRangeError ("金额或数量超出允许的范围！") undoes the change.
void requireTotalsInRange(Database& db, const QString& number, const std::optional<limits::TypedAmounts>& typed);
// Moves stock row `glid` by `units` ten-thousandths (negative lowers it), by arithmetic in SQL inside
// the caller's transaction. Returns the rows changed: 0 when the stock row is gone. A stock quantity
// that is no number is never made empty: Error naming the part ("零件编码为【A100】的记录中，【数量】
// “abc”不是数字，不能作废！", `action` the command), nothing moved.
int moveStock(Database& db, qint64 glid, qint64 units, const QString& action);
// Numbers the lines of a table again: xh 1..n in `order`, xh_wdd 1..m over the normal lines.
void renumberLines(Database& db, LineKind kind, const QString& number, const QString& xhOrder, const QString& wddOrder);

}  // namespace repair
}  // namespace kv

#pragma once

#include "db/database.h"
#include "repair/repairorder.h"
#include "repair/repairprint.h"
#include "repair/repairtypes.h"

#include <QString>

#include <optional>

namespace kv {

class Session;

namespace repair {

// The header of an estimate (估价单) as its window holds it. Dates are "yyyy-MM-dd".
struct EstimateHeader : RepairHeader {};

// A stored estimate.
struct StoredEstimate {
    QString number, kd, save_bs, dqzt, vm_name;
    QString zwxdh;  // set only by an earlier version, which copied an estimate into an order
    EstimateHeader header;
    bool finished() const { return kd == QStringLiteral("1"); }
    bool converted() const { return !zwxdh.isEmpty(); }
};

// The amounts an estimate shows: 估价金额 = labour + parts + outside work + other items (real),
// and the sheet's 合计金额 = the billed totals + outside work.
Money estimateAmount(const LineSums& sums, Money wjgf);
Money estimateSheetTotal(const LineSums& sums, Money wjgf);

// The rules of the estimate window: save, finish (估价), void, the placeholder of an abandoned
// estimate, reopening, the sheet, and the conversion into a repair order. An estimate's lines
// never move stock (RepairLineRules skips every "GJ" number). Each command is one transaction.
class EstimateRules {
public:
    explicit EstimateRules(const Session& session) : s_(session) {}

    // The next "GJ" number with its placeholder header, under the write lock.
    QString newNumber();
    // The sums of the lines; a figure that is no number throws Error naming the line ("…不能合计！").
    LineSums sums(const QString& number, const QString& action = QStringLiteral("合计")) const;
    // The number of lines, whatever they hold.
    int lines(const QString& number) const;

    // 保存: writes the header of the number (save_bs "1", dqzt "估价", the boxes, the totals of
    // the lines, no discount, payment or tax) and appends a plate not yet in the vehicle file.
    // Throws Error when the header row is gone (converted elsewhere, voided, deleted).
    LineSums save(const QString& number, const EstimateHeader& h);
    // The checks of 估价 and 打印: plate, then 开单日期 (field named).
    static Status checkFinish(const EstimateHeader& h);
    // 估价: the checks, the save and `kd` "1" in one transaction.
    LineSums finish(const QString& number, const EstimateHeader& h);
    // 作废: deletes the lines and the header of the number. No stock moves.
    void voidEstimate(const QString& number);
    // Leaving an estimate without lines (closing, 新建, opening another): its header is deleted.
    // False when it has lines (kept) or was gone already.
    bool abandon(const QString& number);
    // A stored estimate for its window. Throws Error when its 外加工费 is no number.
    std::optional<StoredEstimate> read(const QString& number) const;

    // The labels of the estimate sheet for what the window shows.
    RepairSheetLabels sheetLabels(const QString& number, const EstimateHeader& h, const LineSums& sums) const;

    // 转维修单: turns the estimate into a repair order in place, in ONE transaction:
    //  - with `onScreen`, the estimate is first saved from the window;
    //  - a new "WX" + LoginDate + "-" + four digits number is made under the write lock
    //    (DocKind::WX of the system numbering: never a number that exists);
    //  - the header and every line take that number (`kd` "0"; the header `save_bs` "1" and state
    //    派工); urgent-part and payment records and complaints naming the estimate follow it, so
    //    afterwards no row carries the estimate number;
    //  - each parts line taken from a stock row lowers that row's `kcsl` by an UPDATE computed in
    //    SQL and records what it holds in `kc_sl` (so a delete or void gives exactly that back);
    //  - the order header is written as a saved order (the repair order's save: amounts at the
    //    first tax rate of the list, labour lines marked for the commission, plate added to the
    //    vehicle file).
    // Returns the order number. Throws Error: estimate gone, without lines, converted already by
    // an earlier version (marked `zwxdh`).
    QString convert(const QString& number, const EstimateHeader* onScreen = nullptr);

private:
    void writeHeader(Database& db, const QString& number, const EstimateHeader& h, const LineSums& sums, bool finish);
    const Session& s_;
};

}  // namespace repair
}  // namespace kv

#pragma once

#include "db/database.h"
#include "db/listquery.h"

#include <QString>

#include <optional>
#include <vector>

namespace kv::repair {

// The repair sheets: check-in 接车单, dispatch 派工单, parts issue 领料单, the customer's
// settlement sheet 结算单 (billed amounts), the shop's own settlement sheet (财务单, real amounts,
// normal lines only) and the estimate sheet 估价单.
enum class RepairSheet { CheckIn, Dispatch, PartsIssue, Settlement, ShopSettlement, Estimate };

// The labels the opener fills (QRL_...); a label left empty prints empty.
struct RepairSheetLabels {
    QString dh;                                   // QRL_dh_1: the number; the sheet loads its lines by it
    QString dw, lxdh, khdz, lxr, khdm;            // customer block
    QString cphm, fdjh, cx, jcrq, lc, dph, yc, jcr, bsxh, jiaocherq, scrqlc;  // vehicle block
    QString kdrq, fkfs, fplx, fph;                // settlement block
    QString gsf, clf, qtfy, wjgf, yhje, se, hjje, rmbdx;  // totals ("0.00") and the total in words
};

// The lines a sheet prints, loaded by the number: the settlement and estimate sheets all lines of
// the three tables in line-number order, the shop's sheet the normal lines only, the check-in and
// dispatch sheets the normal labour lines and the parts issue sheet the normal parts lines in the
// order of their normal-line numbers.
struct RepairSheetLines {
    std::vector<Row> labour, parts, other;
};
RepairSheetLines readSheetLines(Database& db, RepairSheet sheet, const QString& number);

// The labels of a stored order or estimate (for the query screens): the header's fields and its
// totals, billed (customer sheets) or real (the shop's sheet). nullopt when the number is gone.
// A stored figure the totals are computed from that is no number (税金率 "17%") throws Error naming
// the order and the column ("…不能打印！"): nothing is printed with it taken as 0.
std::optional<RepairSheetLabels> sheetLabelsFromHeader(Database& db, const QString& number, bool billed);

// The list of repair orders (or estimates) found by a query screen: the opener's statement with
// its bound values, the order it wants ("column" or "column DESC") in place of the statement's
// "order by id desc", and the text of its date range.
struct RepairListPrint {
    QString sql;
    Params params;
    QString order;
    QString dateRange;
    QString title = QStringLiteral("维修清单");
};
// The statement the list runs: every "order by id desc" replaced by the order (a column name,
// checked, optionally " DESC"). Throws Error on an order that is not a plain column.
QString listStatement(const RepairListPrint& p);

}  // namespace kv::repair

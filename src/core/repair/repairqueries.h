#pragma once

#include "db/listquery.h"
#include "repair/repairprint.h"
#include "repair/repairtypes.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

class Session;

namespace repair {

// --- conditions shared by the repair lists ---

// A name box with its ShortCode twin (plate, customer, contact). Exact: the name equal to the
// text, or the ShortCode equal to the text or to "@@" + text (letter case ignored). Fuzzy: the
// name or the ShortCode contains the text (typed % and _ match themselves). Nothing for "".
void nameCondition(Filter& f, bool exact, const QString& text, const QString& column, const QString& shortCodeColumn);
// A date window on a stored "yyyy-MM-dd" column: both days give the inclusive range, one day
// that day alone, none no condition.
void dateWindow(Filter& f, const QString& column, const QDate& from, const QDate& to);
// The date line of a list print: "日期从：a 至：b", "日期：a", "日期：未指定日期".
QString dateRangeText(const QDate& from, const QDate& to);

// The repair lists with a filter panel.
enum class RepairList {
    Progress,          // 维修－在厂进度查询: orders not settled, by 接车日期
    Settled,           // 维修－出厂结算查询: settled orders, by 开单日期
    EstimateHistory,   // 估价历史查询: finished estimates, by 开单日期
    Commission,        // 维修－工时提成查询: labour lines of settled-marked orders, by line date
    ComplaintHistory,  // 投诉历史查询: complaints, by 投诉日期
};

// What a filter panel holds: the boxes by object name (texts trimmed), the exact/fuzzy choice
// and the two dates (invalid when not ticked).
struct ListFilter {
    bool exact = false;
    QMap<QString, QString> boxes;
    QDate from, to;
    QString box(const QString& name) const { return boxes.value(name).trimmed(); }
};

// The dates a list screen opens with (and 取消 puts back): the from-date one calendar month
// before today, the to-date today. The to-date is ticked and the from-date not, so the screen
// opens on today's rows; a screen opened on a plate (维修历史, 估价历史, 投诉历史 of an estimate)
// leaves the to-date unticked so every date of the plate shows; the commission query opened from
// the wage dialog (`fromWage`) ticks the from-date too: the last month up to today.
struct DateDefaults {
    QDate from, to;
    bool fromTicked = false, toTicked = true;
};
DateDefaults defaultDates(RepairList which, const QDate& today, bool plateGiven, bool fromWage);

// The three finders of old documents (查找旧单).
enum class FinderKind {
    Orders,      // TForm_wxgl_cxjd: repair orders of the window's series, or finished estimates
    Estimates,   // TForm_wxgl_gjd_cxjd: every estimate but the one on screen
    Complaints,  // TForm_wxgl_ts_cxjd: every complaint but the one on screen
};
// The choice of the order finder.
enum class OrderFinderChoice { Open, Settled, All, Estimates };

// The queries of the repair lists, the finders and their deletes. Sorting, counting and the
// footer sums happen in SQL; every typed value is bound. The repair screens write no action log.
class RepairQueryRules {
public:
    explicit RepairQueryRules(const Session& session) : s_(session) {}

    // The list of a screen with its columns (amounts with footer sums).
    std::unique_ptr<ListQuery> listQuery(RepairList which) const;
    // The conditions of a screen's 查询: the screen's own base condition and one condition per
    // filled box, each value bound.
    static Filter filter(RepairList which, const ListFilter& f);

    // The lines of one order or estimate under the lists (with their number column), ordered by
    // line number; extra field kdd_bs marks BigBillMode lines.
    std::unique_ptr<ListQuery> linesQuery(LineKind kind, const QString& number) const;

    // 删除 of an order or estimate from a list: its lines, then its header, in one transaction.
    // Stock is never moved, and the urgent-part and payment records made for it stay (what was
    // bought in and what was paid remain on record). False when the number has no rows any more.
    bool deleteDocument(const QString& number);

    // The list print of what a list shows: every header column of the rows the filter finds, in
    // the order the grid shows them (its sorted column, or newest first).
    static RepairListPrint listPrint(const Filter& f, const ListQuery& shown, const QString& dateRange,
                                     const QString& title = QStringLiteral("维修清单"));

    // --- the finders ---
    std::unique_ptr<ListQuery> finderQuery(FinderKind kind) const;
    // The finder's search: `current` is the number of the document on screen (never listed);
    // the boxes vm_dh, wldw, lxr, khdm, cphm contain-match.
    static Filter finderFilter(FinderKind kind, const QMap<QString, QString>& boxes, const QString& current,
                               OrderFinderChoice choice = OrderFinderChoice::Open);

private:
    const Session& s_;
};

}  // namespace repair
}  // namespace kv

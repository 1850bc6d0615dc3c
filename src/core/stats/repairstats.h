#pragma once

#include "db/error.h"
#include "db/listquery.h"
#include "repair/repairprint.h"
#include "text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

class Session;

namespace stats {

// The filters of the repair order statistics. Empty texts add nothing. Dates on the order date:
// both -> from..to (inclusive), one -> exactly that day, none -> no date condition. `settled`:
// "" any, "是" nothing owed ("0" or "0.00" as stored), "否" something owed.
struct RepairStatsSearch {
    bool exact = false;
    QString plate, company, contact;  // cphm, khmc, lxr: the column or its ShortCode as typed
    QString clerk, number, repairClass, method, invoiceType, model, policy;
    QDate from, to;
    QString settled;
};

// The three figures of the listed orders: the mechanics' commission on the saved labour lines,
// the cost of the parts lines, and the receivable less both.
struct RepairFigures {
    Money receivable, commission, partsCost, profit;
};

// The repair order statistics: settled repair orders (never estimates or open orders), their
// figures, the detail lines of one order, the list print and the delete of an order.
class RepairStatsRules {
public:
    explicit RepairStatsRules(const Session& session);

    std::unique_ptr<ListQuery> ordersQuery() const;  // newest first
    Filter filter(const RepairStatsSearch& s) const;
    // Computed by the database over every listed order.
    RepairFigures figures(const Filter& orders) const;

    // The lines of one order, by line number.
    std::unique_ptr<ListQuery> labourQuery() const;
    std::unique_ptr<ListQuery> partsQuery() const;
    std::unique_ptr<ListQuery> otherQuery() const;
    static Filter linesOf(const QString& number);

    // Deletes the order with its labour, parts and other-item lines, in one transaction. Stock
    // and payment records stay as they are. Error "该单据已不存在，请重新查询！" when it is gone.
    Status deleteOrder(qint64 id) const;

    // The list print of the orders a grid lists, in the grid's order (its filter and sort).
    repair::RepairListPrint listPrint(const ListQuery& listed, const QDate& from, const QDate& to) const;
    // "日期从：a 至：b", "日期：a" or "日期：未指定日期".
    static QString dateRangeText(const QDate& from, const QDate& to);

    // Dictionaries of the combo boxes, in id order.
    QStringList clerks() const;
    QStringList repairClasses() const;
    QStringList paymentMethods() const;
    QStringList invoiceTypes() const;
    QStringList vehicleModels() const;

private:
    const Session& s_;
};

}  // namespace stats
}  // namespace kv

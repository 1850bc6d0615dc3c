#pragma once

#include "text/money.h"

#include <QDate>
#include <QString>

namespace kv {

class Session;

namespace stats {

// The ten sums of the operating statement and the figures derived from them.
struct OperatingFigures {
    Money sales;           // X: receivables of posted sales and transfer bills (no quotations)
    Money salesCost;       // C: their cost
    Money returns;         // T: refunds due of posted sales returns
    Money returnCost;      // TC: cost of the parts returned
    Money stockIn;         // I: payables of posted stock-in bills
    Money stockInReturns;  // IR: refunds due of posted stock-in returns
    Money otherIncome;     // O
    Money wages;           // W
    Money fixedAssets;     // A
    Money otherExpenses;   // E

    Money salesProfit() const { return sales - salesCost; }
    Money netSalesProfit() const { return (sales - returns) - (salesCost - returnCost); }
    Money netPurchase() const { return stockIn - stockInReturns; }
    // The return cost enters the net sales profit only.
    Money netProfit() const {
        return sales - salesCost - returns - stockIn + stockInReturns + otherIncome - wages - fixedAssets - otherExpenses;
    }
};

// Computes the operating statement of a period: each sum is made exactly by the database over
// the stored "yyyy-MM-dd" date texts. Both dates valid -> the range with both days; only one ->
// exactly that day; none -> every row.
class OperatingStatementRules {
public:
    explicit OperatingStatementRules(Session& session);

    OperatingFigures compute(const QDate& from, const QDate& to) const;
    void log() const;  // "经营情况报表(统计)"

    // The label text: "￥" and the amount with two decimals, a minus sign after the "￥".
    static QString label(Money m);

private:
    Session& s_;
};

}  // namespace stats
}  // namespace kv

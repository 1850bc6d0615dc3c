#pragma once

#include "db/listquery.h"
#include "text/entrylimits.h"
#include "text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;

namespace inventory {

// The filters of the order history's bill page (订货单号). Empty texts add nothing; an invalid
// date is an unticked box: both -> between (inclusive), only one -> that day.
struct OrderBillSearch {
    bool exact = false;
    QString vm_dh, wldw, khdh, lxr, ywy;
    QDate from, to;
};

// The filters of the part page (订货配件).
struct OrderPartSearch {
    bool exact = false;
    QString ljdh, ljmc, wldw, lxr, ywy;
    QDate from, to;
};

// The filters of 查找旧单 (TForm_dhd_save): held and issued orders other than `freshNumber`.
struct OrderReopenSearch {
    bool exact = false;
    QString vm_dh, lxr, wldw;
    QDate from, to;
    QString freshNumber;
};

// The order history (订货历史查询) and the reopen list: lists of issued orders by bill and by line,
// deletion, reprint data and the transfer of an order's lines into a stock-in bill.
class OrderHistoryRules {
public:
    explicit OrderHistoryRules(const Session& session) : s_(session) {}

    // Issued orders (`kd` "2"), newest first; the money column sums in the footer.
    std::unique_ptr<ListQuery> billsQuery() const;
    // The lines of one order, by line number (filter: linesOf).
    std::unique_ptr<ListQuery> billLinesQuery() const;
    // Lines of issued orders with their header's fields, newest order first.
    std::unique_ptr<ListQuery> partsQuery() const;
    Filter billFilter(const OrderBillSearch& s) const;
    static Filter linesOf(const QString& number);
    Filter partFilter(const OrderPartSearch& s) const;

    // 查找旧单: held and issued orders, newest first.
    std::unique_ptr<ListQuery> reopenQuery() const;
    Filter reopenFilter(const OrderReopenSearch& s) const;

    // Deletes an issued order with all its lines in one transaction and writes the log row
    // "订货询价查询－单号(删除)". Stock and stock-in bills are never touched.
    void deleteOrder(const QString& number);

    // 入库: appends every line of the issued order `order` (in entry order) to the open lines of
    // the stock-in bill `stockInNumber`, numbered on from its highest line number, priced with the
    // price factors of the settings — all in ONE transaction. The order is not changed. Returns the
    // number of lines appended. Throws Error: the stock-in bill is gone or already posted, the
    // order is not an issued order, a price factor of the settings is not a number, or
    // MoneyRangeError when the stock-in bill's totals would leave the range of amounts, counted
    // with `typed`: the freight, discount and payment its window shows (without it, the header
    // row's; see stockin::requireTotalsInRange).
    int transferToStockIn(const QString& order, const QString& stockInNumber,
                          const std::optional<limits::TypedAmounts>& typed = std::nullopt);

    // Sums of the stored lines' `bhse_px` and `se_px` of an order (zero when its first line
    // carries no split). A figure that is no number throws Error naming the part ("…不能合计！").
    void taxSums(const QString& number, Money& goodsExTax, Money& tax) const;

    // "订货询价查询－单号(查询)": page "单号" or "配件", action "查询", "删除" …
    static QString logText(const QString& page, const QString& action);
    void log(const QString& page, const QString& action) const;

    QStringList handlers() const;

private:
    void addDates(Filter& f, const QString& column, const QDate& from, const QDate& to) const;

    const Session& s_;
};

}  // namespace inventory
}  // namespace kv

#pragma once

#include "text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace kv {

class Session;

namespace stats {

// The sections of the combined statistics report, in the order they are built.
enum class CombinedSection { Purchase, Sales, SalesReturn, StockInReturn, Receivable, Payable };
constexpr int kCombinedSections = 6;

// The filters and the four kinds of the combined report. Empty texts add nothing; the invoice
// type always matches as "contains". Dates: both valid -> the range with both days, only one ->
// exactly that day, none -> no date condition.
struct CombinedSearch {
    bool exact = false;
    QString ljdh, ljmc, wldw, fplx;
    QDate from, to;
    bool purchase = true, sales = true, returns = true, settlement = true;  // 采购 销售 退货 结算

    bool any() const { return purchase || sales || returns || settlement; }
    bool all() const { return purchase && sales && returns && settlement; }
    bool builds(CombinedSection s) const;
};

// The laid-out report: a grid of text cells, 10 columns, row 0 and column 0 left empty (the grid's
// fixed row and column). Each ticked section has a heading row, one block per payment method
// ("支付方式:", column titles, data rows, "小计") and a "合计" row; with all four kinds a "总计"
// block closes the report. The blocks are the dictionary's methods, then those of the period's
// documents that it does not list (the empty method last, "支付方式:（空）"): every document of
// the period is in exactly one block, and every total is the sum of the documents.
struct CombinedReport {
    static constexpr int kColumns = 10;
    using Row = std::array<QString, kColumns>;

    std::vector<Row> rows;
    // The figure of each amount cell with every decimal it has ("100.005" where the cell shows
    // "100.01"), for an export that keeps the value; empty where a cell is no single figure.
    std::vector<Row> values;
    CombinedSearch search;                      // the kinds the report was built with
    std::array<int, kCombinedSections> heading{-1, -1, -1, -1, -1, -1};
    std::array<int, kCombinedSections> total{-1, -1, -1, -1, -1, -1};  // the 合计 rows (-1: none)
    int grand = -1;                             // the "总计" row (-1: none)
    Money receivable, salesReturns, payable, stockInReturns;  // R, S, P, Q of the 总计 block

    int rowCount() const { return int(rows.size()); }
    QString cell(int row, int column) const;
    QString value(int row, int column) const;
    // The section whose heading or 合计 row `row` is, or -1.
    int headingOf(int row) const;
    int totalOf(int row) const;
    Money profit() const { return (receivable - salesReturns) - (payable - stockInReturns); }
};

// The data rows, subtotals, totals and profit of a period. Sums are exact and made by the
// database; the rows of each section come from one query.
class CombinedReportRules {
public:
    explicit CombinedReportRules(Session& session);

    // The report of a search that ticks at least one kind (Error otherwise, with the message the
    // screen shows). Writes nothing.
    CombinedReport build(const CombinedSearch& search) const;
    // The empty grid before the first search: 2 rows.
    static CombinedReport empty();

    static QString nothingChosenMessage();  // "请选择您要统计的项目！…"
    void logSearch() const;  // "综合统计报表(查询)"
    void logExport() const;  // "综合统计报表(导出)"
    QStringList invoiceTypes() const;

private:
    Session& s_;
};

// ",0.00": thousands separators and two decimals ("1,234.50", "-12.00").
QString groupedAmount(Money m);

}  // namespace stats
}  // namespace kv

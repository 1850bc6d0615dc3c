#pragma once

#include "db/listquery.h"
#include "text/money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kv {

class Session;
class SettingsCache;

namespace stats {

// The statistics of sales documents: settled sales bills, finished quotations and posted sales
// returns, each listed by header (tab 1) and by line (tab 2). One design, three variants.
enum class SalesStatsKind { Sales, Quotation, SalesReturn };

struct SalesStatsVariant {
    SalesStatsKind kind;
    QString screenClass;       // TForm_cwgl_xstj / TForm_cwgl_xsthtj
    QString mode;              // text every listed number contains: XS, BJ, XSTH
    QString caption;           // 销售单统计
    QString tab1, tab2;        // tab captions
    QString headerTable, lineTable;
    QString number;            // the header's own number column: vm_dh, or vm_dh_th on returns
    QString printRight1, exportRight1, printRight2, exportRight2;
    QString nameTag1, nameTag2, partTag;  // CallerTags of the look-ups
    QString billTitle, lineTitle;         // print titles after the company name ("－销售清单")
    bool isReturn() const { return kind == SalesStatsKind::SalesReturn; }
};

const SalesStatsVariant& salesStatsVariant(SalesStatsKind kind);

// The filters of a tab. Empty texts add nothing. Dates: both -> from..to (inclusive), only one ->
// exactly that day, none -> no date condition. `settled`: "" any, "是" nothing owed ("0" or
// "0.00" as stored), "否" something owed.
struct SalesStatsSearch {
    bool exact = false;
    QString returnNumber;  // vm_dh_th (returns)
    QString number;        // vm_dh (returns: the sales bill returned against)
    QString partner, code, contact;
    QString method, invoiceType, salesman;
    QString partCode, partName;
    QDate from, to;
    QString settled;
};

// Totals of a bill list (sales and quotations): parts amount, parts cost and parts profit, each
// the sum of its column over the listed bills. The profit is the bills' own, summed, never the
// amount less the cost: a return settled with its bill takes its goods' cost off the bill and
// moves the bill's profit by the refund less that cost, while the bill's parts amount stays whole.
struct BillTotals {
    Money parts, cost, profit;
};
// Totals of a line list: selling amounts, cost amounts and their difference (the figure the line
// grid shows under 付款方式 beside the sum of the lines' own profits under 利润).
struct LineTotals {
    Money sales, cost, profit;
};

// The rows of a list report as printed, and the sums of its summed columns in column order.
struct PrintList {
    std::vector<QStringList> rows;
    QList<Money> sums;
};

// The date text of the prints: "开单日期：d", "开单日期从：a 至：b" or "开单日期：未指定日期".
QString printDateText(const QDate& from, const QDate& to);

// Lists, totals, log texts and text prints of one variant. Reads only; every failure is a
// kv::Error (DbError) with the database's words.
class SalesStatsRules {
public:
    SalesStatsRules(const Session& session, SalesStatsKind kind);
    const SalesStatsVariant& variant() const { return v_; }

    // Tab 1: one row per header, newest first. Tab 2: one row per line, by number descending.
    std::unique_ptr<ListQuery> billsQuery() const;
    std::unique_ptr<ListQuery> linesQuery() const;
    Filter billFilter(const SalesStatsSearch& s) const;
    Filter lineFilter(const SalesStatsSearch& s) const;

    // Exact sums over every row of a list (not only the rows a grid has fetched).
    BillTotals billTotals(const Filter& bills) const;
    LineTotals lineTotals(const Filter& lines) const;
    // The line totals from sums already read (a list's footer sums the same columns).
    static LineTotals lineTotals(Money sales, Money cost);

    // Dictionaries of the combo boxes, in id order.
    QStringList paymentMethods() const;
    QStringList invoiceTypes() const;
    QStringList salesmen() const;

    // "<caption>－单据(<action>)" (tab 0) or "<caption>－明细(<action>)" (tab 1).
    QString logText(int tab, const QString& action) const;
    void log(int tab, const QString& action) const;
    void logOpened() const;  // the row written when the screen is shown (sales and quotations)

    // The print title: company name + "－销售清单" and so on.
    QString printTitle(int tab) const;

    // The report rows: bills (单据编号, 开单日期, 客户名称, 付款方式, 配件金额, 配件成本, 配件利润,
    // 尚欠金额; sums of the four amounts) newest first, lines (零件编码, 零件名称, 车型, 数量, 销售单价,
    // 销售金额, 成本单价, 成本金额, 利润; sums of 销售金额, 成本金额, 利润) by number descending.
    PrintList billPrint(const Filter& bills) const;
    PrintList linePrint(const Filter& lines) const;

    // The bill list / line list as text for the dot-matrix printer (GBK, CR LF, ESC/P and FS
    // codes): filter line, heading, one line per listed row, totals and the maker credit.
    // `partner` is the customer box as it stands ("" = 全部客户), `method` the payment box.
    // The totals are summed from the rows as this print reads them (parts amount, cost and profit
    // of the bills; selling amounts, cost amounts and profits of the lines), never taken from an
    // earlier search, and a printed profit is the sum of the printed rows' profits, as under the
    // grids and in the page prints: a summed figure that is no number stops the print with an
    // Error naming the bill and the column
    // ("单据编号为【XS…】的记录中，【配件金额】“询价”不是数字，不能打印！"), before anything is sent.
    // Also throws Error when a print setting is not a whole number or a text cannot be held in GBK.
    QByteArray billText(const Filter& bills, const QString& partner, const QString& dateText, const QString& method,
                        const SettingsCache& settings) const;
    QByteArray lineText(const Filter& lines, const QString& partner, const QString& dateText, const SettingsCache& settings) const;

private:
    void addDates(Filter& f, const QString& column, const QDate& from, const QDate& to) const;

    const Session& s_;
    const SalesStatsVariant& v_;
};

// The maker credit of the list prints: "Korvex软件(<support phone>)".
QString makerCredit();

}  // namespace stats
}  // namespace kv

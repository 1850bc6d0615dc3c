#pragma once

#include "db/historysearch.h"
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

// The stock-in statistics (posted stock-in and transfer-in bills) and the stock-in return
// statistics (posted returns to suppliers) are one design: a page of bill headers and a page of
// lines joined with their headers, each with its own filters, footers, print and export.
enum class StockStatsKind { StockIn, Return };

struct StockStatsVariant {
    StockStatsKind kind;
    QString screen;        // window class
    QString caption;       // "入库单统计"
    QString billPage, linePage;  // tab captions
    QString printBillsRight, exportBillsRight, printLinesRight, exportLinesRight;
    QString supplierTag, supplierTagLines, partTag;  // CallerTags of the look-ups
    bool isReturn() const { return kind == StockStatsKind::Return; }
};

const StockStatsVariant& stockStatsVariant(StockStatsKind kind);

// The filters of the bill page; empty texts add nothing. Dates: both valid -> the range with both
// days, only one -> exactly that day, none -> no date condition.
struct StockBillSearch : HistoryBillSearch {
    QString settled;   // 是否结清: "", "是", "否"
};

// The filters of the line page.
using StockLineSearch = HistoryPartSearch;

// One row of the bill-list print / text print of the stock-in statistics.
struct StockBillPrintRow {
    QString vm_dh, vm_rq, wldw, vm_fkfs, vm_pjzje, vm_sqje;
};

// One row of the line-list print / text print.
struct StockLinePrintRow {
    QString ljdh, ljmc, cx, cd, kcsl, dw, ckjj, jh_zje;
};

// The rows of the bill-list print with the totals of those rows.
struct StockBillPrint {
    std::vector<StockBillPrintRow> rows;
    Money partsTotal;  // Σ vm_pjzje
    Money owedTotal;   // Σ vm_sqje
};

// The rows of the line-list print with the total of those rows.
struct StockLinePrint {
    std::vector<StockLinePrintRow> rows;
    Money purchaseTotal;  // Σ jh_zje
};

// What the bill-list and line-list prints show besides the rows.
struct StockStatsPrintHead {
    QString title;     // company name + "－入库清单" / "－配件入库清单"
    QString supplier;  // the supplier filter or "全部供应商"
    QString dateText;  // "入库日期：…"
    QString payment;   // the payment filter or "全部方式" (bill list)
};

// Queries and print data of one statistics screen. Lists sort, count and sum in SQL.
class StockStatsRules {
public:
    StockStatsRules(Session& session, StockStatsKind kind);
    const StockStatsVariant& variant() const { return v_; }

    std::unique_ptr<ListQuery> billsQuery() const;  // newest bill first
    std::unique_ptr<ListQuery> linesQuery() const;  // by bill number, descending
    Filter billFilter(const StockBillSearch& s) const;
    Filter lineFilter(const StockLineSearch& s) const;

    // "入库单统计－单据(查询)": page "单据" or "明细".
    QString logText(const QString& page, const QString& action) const;
    void log(const QString& page, const QString& action) const;

    // The drop-downs, in id order: payment methods, invoice types, handlers (ordinary users).
    QStringList paymentMethods() const;
    QStringList invoiceTypes() const;
    QStringList handlers() const;

    // The rows of a search as printed (the bill list newest first, the line list by bill number
    // descending) with their totals, summed from the same rows as they are read: a summed figure
    // that is no number stops the print, naming the bill (or the part) and the column.
    StockBillPrint billPrint(const Filter& f) const;
    StockLinePrint linePrint(const Filter& f) const;
    // The exact totals of a search, summed by the database.
    Money billPartsTotal(const Filter& f) const;     // sum of vm_pjzje
    Money billOwedTotal(const Filter& f) const;      // sum of vm_sqje
    Money linePurchaseTotal(const Filter& f) const;  // sum of jh_zje

private:
    Session& s_;
    const StockStatsVariant& v_;
};

// The date text of the prints: only one day -> caption + "：" + day; both -> caption + "从：" +
// from + " 至：" + to; none -> caption + "：未指定日期". `caption` is "入库日期" or "开单日期".
QString stockStatsDateText(const QString& caption, const QDate& from, const QDate& to);

// The text print ("打印退纸") of the two lists: GBK lines ending CR LF with the printer's control
// codes; widths count bytes of GBK (a Chinese character takes two) and a value as long as its
// width or longer is written whole (a figure with one space after it). The whole text is made
// before anything is sent. Throws Error when kv_tzs / kv_zzs is not a whole number or a character
// cannot be written in GBK.
QByteArray stockBillListText(const StockStatsPrintHead& head, const std::vector<StockBillPrintRow>& rows, Money partsTotal,
                             const SettingsCache& settings, const QString& credit);
QByteArray stockLineListText(const StockStatsPrintHead& head, const std::vector<StockLinePrintRow>& rows,
                             Money purchaseTotal, const SettingsCache& settings, const QString& credit);

}  // namespace stats
}  // namespace kv

#pragma once

#include "db/historysearch.h"
#include "db/listquery.h"
#include "stockin/stockinprint.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

class Session;

namespace stockin {

// The histories of posted stock-in bills (RK), transfer-in bills (RDB) and stock-in returns
// (RKTH): one design. Each has a page of bill headers with the lines of the selected bill and a
// page of lines joined with their headers, searched by part.
enum class HistoryKind { StockIn, Transfer, Return };

struct HistoryVariant {
    HistoryKind kind;
    QString marker;     // every listed number contains it: "RK", "RDB", "RKTH"
    QString logPrefix;  // "入库查询" / "入库调拨查询" / "入库退货查询"
    QString deleteRight, printBillsRight, reprintRight, exportBillsRight, printPartsRight, exportPartsRight;
    bool isReturn() const { return kind == HistoryKind::Return; }
};

const HistoryVariant& historyVariant(HistoryKind kind);

// The filters of the bill and part pages.
using BillSearch = HistoryBillSearch;
using PartSearch = HistoryPartSearch;

// Queries, deletion and reprint data of one history. Lists sort, count and sum in SQL.
class StockInHistoryRules {
public:
    StockInHistoryRules(Session& session, HistoryKind kind);
    const HistoryVariant& variant() const { return v_; }

    // Posted headers (stock-in `kd` "2", returns `kd` "1"), newest first.
    std::unique_ptr<ListQuery> billsQuery() const;
    // The lines of one bill, by line number (filter: linesOf).
    std::unique_ptr<ListQuery> billLinesQuery() const;
    // Lines of posted bills with their header's fields, newest bill first.
    std::unique_ptr<ListQuery> partsQuery() const;

    Filter billFilter(const BillSearch& s) const;
    // The lines of bill `number`; an empty number gives no rows.
    Filter linesOf(const QString& number) const;
    Filter partFilter(const PartSearch& s) const;

    // Deletes a posted bill and what hangs on its number in one transaction, then writes the log
    // row "…－单号(删除)". A stock-in bill takes its lines, its returns with their lines, its
    // payment and refund records; a return its lines and refund records. Stock rows, the parts
    // catalogue, the supplier file and the returned bill's lines are not touched.
    void deleteBill(const QString& number);

    // The bill as its print shows it, read from the stored header and lines (handler of a return:
    // the user printing it). Throws Error when the bill is gone.
    BillPrintData printData(const QString& number) const;

    // "入库查询－单号(查询)": page "单号" or "配件", action "查询", "删除" …
    QString logText(const QString& page, const QString& action) const;
    void log(const QString& page, const QString& action) const;

    // The drop-downs: payment methods, invoice types, handlers (ordinary users), in id order.
    QStringList paymentMethods() const;
    QStringList invoiceTypes() const;
    QStringList handlers() const;

private:
    Session& s_;
    const HistoryVariant& v_;
};

}  // namespace stockin
}  // namespace kv

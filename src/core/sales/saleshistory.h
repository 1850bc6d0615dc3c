#pragma once

#include "db/historysearch.h"
#include "db/listquery.h"
#include "text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

class Session;

namespace sales {

// The histories of settled sales bills (XS), quotations (BJ) and transfer bills (DB), and of
// posted sales returns (XSTH). The three bill kinds share one design of three pages (bills with
// their lines, lines searched by part, the statement page with lines and returns of a bill); the
// return history has the first two pages.
enum class HistoryKind { Sale, Quotation, Transfer, Return };

struct HistoryVariant {
    HistoryKind kind;
    QString marker;     // every listed number contains it: "XS", "BJ", "DB", "XSTH"
    QString logPrefix;  // "销售查询" / "报价查询" / "调拨查询" / "销售退货查询"
    QStringList pageTitles;  // the tab captions
    // Rights of the gated commands; the statement page's are empty for returns.
    QString deleteRight, printBillsRight, reprintRight, exportBillsRight, printPartsRight, exportPartsRight;
    QString deleteStatementRight, printStatementRight, exportStatementRight;
    bool isReturn() const { return kind == HistoryKind::Return; }
};

const HistoryVariant& historyVariant(HistoryKind kind);
// The sales kind named by the hidden kind box ("XS", "BJ", "DB"); anything else is XS.
HistoryKind historyKindOf(const QString& bs);

// The filters of the bill and part pages.
using BillSearch = HistoryBillSearch;
using PartSearch = HistoryPartSearch;

// The goods and tax amounts of a bill's lines (sales: the billed split `bhse_px_kddj`,
// `se_px_kddj`; returns: `bhse_px`, `se_px`). Zero when the bill has no lines or its first
// line carries no split.
struct GoodsTaxSums {
    Money goods, tax;
};

// Queries, deletion and log texts of one history. Lists sort, count and sum in SQL.
class SalesHistoryRules {
public:
    SalesHistoryRules(Session& session, HistoryKind kind);
    const HistoryVariant& variant() const { return v_; }

    // Settled headers of the kind (returns: posted), newest first (page 1).
    std::unique_ptr<ListQuery> billsQuery() const;
    // The lines of one bill or return, by line number (filter: linesOf).
    std::unique_ptr<ListQuery> billLinesQuery() const;
    // Settled lines of settled bills with their header's fields, newest bill first (page 2).
    std::unique_ptr<ListQuery> partsQuery() const;
    // The statement page: the bills, the lines of one bill (linesOf) and the return lines
    // written against it (returnsOf). Not for returns.
    std::unique_ptr<ListQuery> statementQuery() const;
    std::unique_ptr<ListQuery> statementLinesQuery() const;
    std::unique_ptr<ListQuery> statementReturnsQuery() const;

    Filter billFilter(const BillSearch& s) const;
    Filter partFilter(const PartSearch& s) const;
    // The lines of bill (or return) `number`; an empty number gives no rows.
    Filter linesOf(const QString& number) const;
    // The return lines whose sales bill is `number`; an empty number gives no rows.
    Filter returnsOf(const QString& number) const;

    GoodsTaxSums sums(const QString& number) const;

    // Deletes a bill (or return) and what is recorded against its number, in one transaction,
    // then writes the log row "…－<page>(删除)". A sales bill takes its lines, the returns made
    // against it with their lines, its receipts, refunds and urgent-part records; a return its
    // lines and refund rows. Stock, customers and other bills are not touched.
    void deleteBill(const QString& number, const QString& page);

    // "销售查询－单号(查询)": page "单号", "配件" or "对帐", action "查询", "删除" …
    QString logText(const QString& page, const QString& action) const;
    void log(const QString& page, const QString& action) const;

    // The drop-downs, in id order: payment methods, invoice types, salesmen (ordinary users).
    QStringList paymentMethods() const;
    QStringList invoiceTypes() const;
    QStringList salesmen() const;

private:
    Session& s_;
    const HistoryVariant& v_;
};

}  // namespace sales
}  // namespace kv

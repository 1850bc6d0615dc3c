#pragma once

#include "db/database.h"
#include "db/listquery.h"
#include "text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Session;

namespace stockin {

// The stock-in return (入库退货, numbers "RKTH..."): goods of a posted stock-in bill sent back to
// the supplier. One return covers lines of one stock-in bill; one number is one return, whoever
// entered its lines (numbers are reserved under a lock). Entering a return line moves the returned
// (`sl_th`) and returnable (`sl_kts`) quantities of its stock-in line at once; deleting or dropping
// it gives them back. Every command below is one transaction; quantities move by arithmetic in the
// database, refusing more than is returnable, so two stations never lose each other's change.

// The supplier block and payment fields of the stock-in bill a return is made against.
struct ReturnSource {
    QString vm_dh;
    QString wldw, wldw_ty, lxr, lxr_ty, lxdh, khdh;
    QString fkfs, fplx;
    int lines = 0;  // lines of the bill
};

// A stock-in line as the entry dialog proposes it: the whole returnable quantity at the stock-in
// price.
struct ReturnDraft {
    qint64 stockInLineId = 0;
    QString vm_dh;
    QString ljdh, ljmc;
    QString returnable;  // sl_kts
    QString price;       // the stock-in price (ckjj), the proposed return price
};

// A return line as the edit dialog shows it.
struct ReturnLine {
    qint64 id = 0;
    qint64 stockInLineId = 0;  // glid
    QString vm_dh_th, vm_dh;
    QString ljdh, ljmc;
    QString sl, thdj, ckjj;
    QString returnable;  // what may be returned at most on this line: the stock-in line's
                         // returnable quantity plus this line's own quantity
};

// The lines of a return: count, returned quantity and refund due (应退金额).
struct ReturnTotals {
    int count = 0;
    Money quantity;
    Money refund;
};

// An unfinished return of the user taken over by a new return window.
struct AdoptedReturn {
    QString number;  // the number whose lines were moved
    QString vm_dh;   // the stock-in bill of its newest line ("" when it had none)
    int lines = 0;
};

// The search for stock-in lines to return (入库退货查询).
struct ReturnSearchFilter {
    QString vm_dh, wldw, lxr, ljdh, ljmc, khdm;
    bool exact = false;
    QDate from, to;  // a date counts when valid; one of them alone means exactly that day
};
// Posted stock-in bills (`kd` "2") with their lines, one row per line, newest bill first.
std::unique_ptr<ListQuery> returnSearchQuery(Database& db);
Filter returnSearchFilter(const ReturnSearchFilter& f);

class StockInReturnRules {
public:
    explicit StockInReturnRules(const Session& session) : s_(session) {}

    // --- the stock-in bill returned against ---
    // Its supplier block; nullopt when the bill is not a posted stock-in bill.
    std::optional<ReturnSource> source(const QString& billNumber) const;
    // The lines of the chosen stock-in bill for the upper grid, by line number.
    std::unique_ptr<ListQuery> stockInLinesQuery(const QString& billNumber) const;
    // True when the stock-in bill still owes the supplier something (its 尚欠金额 is above 0), so
    // a refund can be netted against it.
    bool billOwes(const QString& billNumber) const;

    // Enter in a supplier box of the window: the first supplier on file whose ShortCode contains
    // "@@" + text or whose name begins with it (by name), the same on the contact (by contact), or
    // whose code is the text (by code). Only the supplier block of the result is filled.
    enum class SupplierKey { Name, Contact, Code };
    std::optional<ReturnSource> supplierByEnter(SupplierKey key, const QString& text) const;

    // --- return lines ---
    std::unique_ptr<ListQuery> linesQuery(const QString& number) const;
    ReturnTotals totals(const QString& number) const;
    // The stock-in bill the return's lines belong to ("" without lines).
    QString billOf(const QString& number) const;
    // The return line of this return made from a stock-in line (0 when there is none).
    qint64 lineFor(const QString& number, qint64 stockInLineId) const;
    std::optional<ReturnDraft> draft(qint64 stockInLineId) const;
    std::optional<ReturnLine> line(qint64 id) const;

    // 入库退货开单: appends a return line for a stock-in line and takes the quantity off what is
    // returnable, together. Throws Error: quantity missing ("【退货数量】不能为空！", field `sl`),
    // negative or above what is returnable, price missing ("【退货单价】不能为空！", field `thdj`), a
    // text that is not a number, the return no longer open, the stock-in line gone or not posted,
    // already on this return, or of another bill than the return's other lines.
    qint64 addLine(const QString& number, qint64 stockInLineId, const QString& quantity, const QString& price);
    // 退货开单修改: new quantity and price of an open return line; the stock-in line moves by the
    // difference. Same checks.
    void updateLine(qint64 id, const QString& quantity, const QString& price);
    // 删除: deletes a line of an open return, gives its quantity back and numbers the remaining
    // lines 1, 2, 3 ... again.
    void deleteLine(const QString& number, qint64 id);
    // 取消: drops every line of an open return, giving the quantities back; the header stays.
    int dropLines(const QString& number);
    // Numbers the lines 1, 2, 3 ... in the order of `column` (ljdh or ljmc).
    void renumberBy(const QString& number, const QString& column, bool descending);

    // --- the return ---
    // A window closed without lines: deletes the open header. False when lines exist or the return
    // is posted (nothing deleted then).
    bool abandon(const QString& number);
    // Closed with 否: lines dropped (quantities given back) and the open header deleted.
    void discard(const QString& number);
    // The next return number with its placeholder header.
    QString newNumber();
    // A new return window of the user takes over the newest open return of the same user that no
    // window shows (`liveNumbers`): its lines move to `number` and its header is deleted.
    std::optional<AdoptedReturn> adoptUnfinished(const QString& number, const QStringList& liveNumbers);
    // Header kd of a return ("" when the header row is gone).
    QString state(const QString& number) const;

private:
    const Session& s_;
};

// "入库退货(查询)" and the like.
QString returnLogText(const QString& action);

}  // namespace stockin
}  // namespace kv

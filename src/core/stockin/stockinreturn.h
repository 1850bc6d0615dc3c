#pragma once

#include "returns/returnrules.h"

namespace kv {

class Session;

namespace stockin {

// The stock-in return (入库退货, numbers "RKTH..."): goods of a posted stock-in bill sent back to
// the supplier. One return covers lines of one stock-in bill; one number is one return, whoever
// entered its lines (numbers are reserved under a lock). Entering a return line moves the returned
// (`sl_th`) and returnable (`sl_kts`) quantities of its stock-in line at once; deleting or dropping
// it gives them back. Every command below is one transaction; quantities move by arithmetic in the
// database, refusing more than is returnable, so two stations never lose each other's change.

using returns::AdoptedReturn;
using returns::ReturnSearchFilter;
using returns::ReturnSource;
using returns::ReturnTotals;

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

// Posted stock-in bills (`kd` "2") with their lines, one row per line, newest bill first.
std::unique_ptr<ListQuery> returnSearchQuery(Database& db);
Filter returnSearchFilter(const ReturnSearchFilter& f);

class StockInReturnRules : public returns::ReturnRules {
public:
    explicit StockInReturnRules(const Session& session);

    // --- the stock-in bill returned against ---
    // Its supplier block; nullopt when the bill is not a posted stock-in bill.
    std::optional<ReturnSource> source(const QString& billNumber) const override;
    // The lines of the chosen stock-in bill for the upper grid, by line number.
    std::unique_ptr<ListQuery> billLinesQuery(const QString& billNumber) const override;
    std::unique_ptr<ListQuery> stockInLinesQuery(const QString& billNumber) const { return billLinesQuery(billNumber); }
    // True when the stock-in bill still owes the supplier something (its 尚欠金额 is above 0), so
    // a refund can be netted against it.
    bool billOwes(const QString& billNumber) const override;

    // Enter in a supplier box of the window: the first supplier on file whose ShortCode contains
    // "@@" + text or whose name begins with it (by name), the same on the contact (by contact), or
    // whose code is the text (by code). Only the supplier block of the result is filled.
    enum class SupplierKey { Name, Contact, Code };
    std::optional<ReturnSource> supplierByEnter(SupplierKey key, const QString& text) const;

    // --- return lines (deleting, dropping, renumbering and the return itself: ReturnRules) ---
    std::unique_ptr<ListQuery> linesQuery(const QString& number) const override;
    // The stock-in bill the return's lines belong to ("" without lines).
    QString billOf(const QString& number) const;
    std::optional<ReturnDraft> draft(qint64 stockInLineId) const;
    std::optional<ReturnLine> line(qint64 id) const;

    // 入库退货开单: appends a return line for a stock-in line and takes the quantity off what is
    // returnable, together. Throws Error: quantity missing ("【退货数量】不能为空！", field `sl`),
    // negative or above what is returnable, price missing ("【退货单价】不能为空！", field `thdj`), a
    // text that is not a number, the return no longer open, the stock-in line gone or not posted,
    // already on this return, or of another bill than the return's other lines.
    qint64 addLine(const QString& number, qint64 stockInLineId, const QString& quantity, const QString& price) override;
    // 退货开单修改: new quantity and price of an open return line; the stock-in line moves by the
    // difference. Same checks.
    void updateLine(qint64 id, const QString& quantity, const QString& price) override;
    std::optional<returns::ReturnLineForm> proposal(qint64 billLineId) const override;
    std::optional<returns::ReturnLineForm> entered(qint64 id) const override;

protected:
    QString adoptedBill(const QString& number, const QString& user) const override;
    QString otherBillRefused(const QString& held, const QString& chosen) const override;
};

// "入库退货(查询)" and the like.
QString returnLogText(const QString& action);

}  // namespace stockin
}  // namespace kv

#pragma once

#include "returns/returnrules.h"

namespace kv {

class Session;

namespace sales {

// The sales return (销售退货, numbers "XSTH..."): goods of settled sales or transfer bills taken
// back from the customer. A return line points at one sales line (its `glid`) and, while the return
// is open, has already moved its quantity from returnable (`sl_kts`) to returned (`sl_th`) on that
// line; deleting, dropping or discarding the line moves it back. One number is one return, whoever
// entered its lines; its totals and its posting cover all of its lines. Every command below is one
// transaction, and the returned quantities move by arithmetic in the database, so two stations
// returning against one sales line never lose each other's change.

// "销售退货(查询)" and the like.
QString salesReturnLogText(const QString& action);

// The customer block and payment fields of the sales bill a return is made against.
using returns::ReturnSource;
// A sales line as the add dialog proposes it: the whole returnable quantity at the sale price.
struct ReturnDraft {
    qint64 salesLineId = 0;
    QString vm_dh;
    QString ljdh, ljmc;
    QString returnable;  // sl_kts: the proposed quantity, and the limit of the warning
    QString returned;    // sl_th
    QString sxsj, kddj, cbj;
};

// A return line as the edit dialog shows it.
struct SalesReturnLine {
    qint64 id = 0;
    qint64 salesLineId = 0;  // glid
    QString vm_dh_th, vm_dh;
    QString ljdh, ljmc, kw;
    QString sl, sl_xs, thdj, sxsj, kddj, cbj;
    // What may be returned at most without the warning: the sales line's returnable quantity plus
    // this line's own quantity ("" when the sales line is gone).
    QString limit;
};

// The lines of a return: count, returned quantity, refund due (应退金额) and cost.
using SalesReturnTotals = returns::ReturnTotals;
// An unfinished return of the user taken over by a new return window.
using AdoptedSalesReturn = returns::AdoptedReturn;

// The search of sales lines to return against (销售退货查询).
// The same filter as the stock-in return's search.
using SalesReturnSearch = returns::ReturnSearchFilter;
// Lines of settled sales and transfer bills (never quotations), one row per line, newest bill first.
std::unique_ptr<ListQuery> salesReturnSearchQuery(Database& db);
Filter salesReturnSearchFilter(const SalesReturnSearch& f);

// The checks of 确定 in the line dialogs: a quantity that is "0", empty or only zeros and a point
// ("【退货数量】不能为空！", field `sl`), a price that is empty or 0 ("【退货单价】不能为空！", field
// `thdj`), and texts that are not numbers. Negative quantities pass.
// The price is kept to two decimals.
using returns::CheckedReturnLine;
CheckedReturnLine checkReturnLine(const QString& quantity, const QString& price);

class SalesReturnRules : public returns::ReturnRules {
public:
    explicit SalesReturnRules(const Session& session);

    // --- the sales bill returned against ---
    // Its customer block; nullopt when the bill is not a settled sales or transfer bill.
    std::optional<ReturnSource> source(const QString& billNumber) const override;
    // The lines of the chosen bill for the upper grid, by line number.
    std::unique_ptr<ListQuery> billLinesQuery(const QString& billNumber) const override;
    std::unique_ptr<ListQuery> salesLinesQuery(const QString& billNumber) const { return billLinesQuery(billNumber); }
    // True when the sales bill still owes money (its 尚欠金额 above 0), so a refund can be set off
    // against it.
    bool billOwes(const QString& billNumber) const override;

    // --- return lines (deleting, dropping, renumbering and the return itself: ReturnRules) ---
    std::unique_ptr<ListQuery> linesQuery(const QString& number) const override;
    // The sales bill of the newest line of the return written by `user` ("" without such a line).
    QString billOf(const QString& number, const QString& user = {}) const;
    std::optional<ReturnDraft> draft(qint64 salesLineId) const;
    std::optional<SalesReturnLine> line(qint64 id) const;

    // 销售退货开单: appends a return line for a sales line and moves the quantity from returnable
    // to returned on it, together. Throws Error: the checks of checkReturnLine, the return no
    // longer open, the sales line gone, or already on this return.
    qint64 addLine(const QString& number, qint64 salesLineId, const QString& quantity, const QString& price) override;
    // 退货开单修改: new quantity and price of an open return line; its amounts are recomputed and the
    // sales line moves by the difference (nothing moves when the sales line is gone).
    void updateLine(qint64 id, const QString& quantity, const QString& price) override;
    std::optional<returns::ReturnLineForm> proposal(qint64 billLineId) const override;
    std::optional<returns::ReturnLineForm> entered(qint64 id) const override;

protected:
    QString adoptedBill(const QString& number, const QString& user) const override;
    QString otherBillRefused(const QString& held, const QString& chosen) const override;
};

}  // namespace sales
}  // namespace kv

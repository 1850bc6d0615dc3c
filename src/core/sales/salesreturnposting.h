#pragma once

#include "db/error.h"
#include "text/money.h"

#include <QString>
#include <QStringList>

namespace kv {

class Session;

namespace sales {

// The header of a sales return as the window holds it when 结款 is pressed.
struct SalesReturnHeader {
    QString vm_dh;  // the sales bill the window loaded last (the header names the bill of the lines)
    QString vm_rq;  // yyyy-MM-dd; empty when the date box is empty
    QString wldw, wldw_ty, lxr, lxr_ty, lxdh, khdh;
    QString fkfs, fplx, zy;
    Money paid;  // 实付金额: paid out to the customer now
};

// How the refund is settled: set off against what the customer still owes on the sales bill
// (退到原始销售单一起结算), or left open on the return for the refund settlement (单独结算).
enum class ReturnSettle { Together, Alone };

// What a posting did.
struct SalesReturnPostResult {
    int lines = 0;
    Money refund;  // 应退金额: the sum of the return's line amounts, to the fen
    Money cost;    // the sum of their cost amounts
    Money paid;    // 实付金额, to the fen
    Money owed;    // 尚欠金额 = refund - paid
    QString settledWith;  // the sales bill the refund was set off against ("" when none)
    Money setOff;         // how much of the owed refund that bill took
    bool refundRecorded = false;   // a vm64_cwgl_yskjl_th row was written
    bool customerAdded = false;
    int newStockRows = 0;          // stock rows made for parts whose stock row was gone
    Money goods, tax;              // sums of the lines' tax split (zero without a rate)
};

// 结款 of a sales return, in ONE transaction that first checks that the return is still open
// (another window of the user may have taken it over: then nothing at all is changed):
//  - the header gets the window's fields, the amounts and `kd` "1";
//  - with an invoice type whose rate is not 0, each line gets its tax split;
//  - the header names the sales bill the lines come from; settled together while that bill still
//    owes money, the owed refund is set off against the bill's owed amount (never more than the
//    bill owes; the rest stays owed on the return), the bill's returned amount, cost and profit
//    follow. A return whose lines come from several bills (written before one return took one
//    bill only) is never set off against one of them: settling it together is refused;
//  - each line not of an urgent part (told by its link `glid_kc`, not by its location) marks its
//    sales line and bill returned (`kv_sfth` "1"),
//    lowers the sales line's profit and gives its quantity back to its stock row, by one UPDATE
//    whose new quantity is arithmetic on the stored one; a stock row that is gone is made again
//    (`vm_dh` "XSTH");
//  - the urgent-part record of a returned line gets the quantity back from sold to left over, and
//    goes when nothing of it stays sold;
//  - money paid out now gives a refund record; a customer not on file joins the customer file.
// A failure anywhere rolls everything back. Throws Error: the header's checks (check), the return
// gone or already posted, no lines, or the database's message.
class SalesReturnPosting {
public:
    explicit SalesReturnPosting(const Session& session) : s_(session) {}
    // The header's checks of 结款, in their order, before anything is asked or written: an empty
    // date ("【退货日期】不能为空！", field `vm_rq`); an empty payment method ("【付款方式】不能为空！",
    // field `vm_fkfs`): the reports list a posted return under its payment method, so none is
    // posted without one.
    static Status check(const SalesReturnHeader& header);
    SalesReturnPostResult post(const QString& number, const SalesReturnHeader& header, ReturnSettle choice);

private:
    const Session& s_;
};

}  // namespace sales
}  // namespace kv

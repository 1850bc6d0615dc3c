#pragma once

#include "text/money.h"

#include <QString>
#include <QStringList>

namespace kv {

class Session;

namespace stockin {

// The header of a return as the window holds it when 结款 is pressed.
struct ReturnHeader {
    QString vm_rq;  // yyyy-MM-dd
    QString wldw, wldw_ty, lxr, lxr_ty, lxdh, khdh;
    QString fkfs, fplx, zy;
    Money paid;  // 本次付款: refunded by the supplier now
};

// How the refund is settled: netted against what the shop still owes on the stock-in bill
// (退到原始入库单一起结算), or left open on the return for the return settlement (单独结算).
enum class SettleChoice { Together, Alone };

// The header checks of 结款 in their order: "【供应商名称】不能为空！", "【付款方式】不能为空！",
// "【退货日期】不能为空！"; the failed Error names the field to focus (wldw, vm_fkfs, vm_rq).
void checkReturnHeader(const ReturnHeader& h);

// What a posting did.
struct ReturnPostResult {
    QString vm_dh;             // the stock-in bill returned against
    int lines = 0;
    Money refund;              // 应退金额: the sum of all lines of the return, to the fen
    Money paid;                // 本次付款, to the fen
    Money owed;                // 尚欠金额 = refund - paid, as the window showed it
    bool settledTogether = false;  // netted against the stock-in bill
    bool refundRecorded = false;   // a vm64_cwgl_yfkjl_th row was written
    bool supplierAdded = false;
    Money bhse_hj, se_hj;      // the tax split of the lines (zero without a rate)
    QStringList stockNotes;    // lines whose stock row was not found, or went below zero
};

// 结款 of a stock-in return, in ONE transaction that first checks that the return is still open:
//  - the header gets the window's fields, the amounts and `kd` "1";
//  - with an invoice type whose rate is not 0, each line gets its tax split;
//  - settled together with a stock-in bill that still owes something, the refund is netted
//    against that bill and the return owes nothing more;
//  - the stock-in lines and bill are marked returned (`kv_sfth` "1");
//  - each line lowers its stock row by one UPDATE whose new quantity is arithmetic on the stored
//    one; the row is found by the part columns of the match key and the line's stock-in price
//    (never the storage location), or by the part columns alone when no row holds that price;
//  - a refund paid now gives a refund record; a supplier not on file joins the supplier file.
// A failure anywhere rolls everything back. Throws Error: a header check, the return gone or
// already posted, no lines, a quantity or price that is not a number, or the database's message.
class ReturnPosting {
public:
    explicit ReturnPosting(const Session& session) : s_(session) {}
    ReturnPostResult post(const QString& number, const ReturnHeader& header, SettleChoice choice);

private:
    const Session& s_;
};

}  // namespace stockin
}  // namespace kv

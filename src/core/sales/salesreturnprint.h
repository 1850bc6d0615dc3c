#pragma once

#include "sales/salesprint.h"
#include "text/money.h"

#include <QString>

#include <vector>

namespace kv {

class Database;

namespace sales {

// One printed line of a sales return, as stored (texts).
struct SalesReturnPrintLine {
    QString xh;
    QString ljdh, ljmc, cx, cd, dw, kw, sl;
    QString thdj, thdj_px, thdj_hj, thdj_hj_px;  // return price and amount with their "0.00" twins
    QString bhsj_px, bhse_px, se_px, hsdj_px;    // tax split, "0.0000"
};

// Everything a print of a sales return shows (page layout or text).
struct SalesReturnPrintData {
    QString vm_dh_th;
    QString wldw, lxdh, vm_rq;
    QString fkfs, fplx, zy;
    QString handler;     // 业务员: the user printing
    Money refund;        // 应退金额
    Money goods, tax;    // sums of the lines' tax split (VAT forms; zero otherwise)
    CustomerBank bank;   // customer file row of `wldw`; empty when not on file
    std::vector<SalesReturnPrintLine> lines;

    // The VAT layouts are used for the invoice type "增值税发票".
    bool isVat() const { return fplx.trimmed() == kVatInvoice; }  // a type stored with blanks around it too
};

// Lines of return `number` (all of them, whoever entered them), by line number taken as a number. A
// figure a print shows or computes with that is no number stops the print, naming the part and the
// column; the tax split is read only for the VAT forms (`vat`).
std::vector<SalesReturnPrintLine> readSalesReturnPrintLines(Database& db, const QString& number, bool vat);
// Header, lines and customer of a return; the handler is `currentUser`. Throws Error
// "单据【...】不存在！" when the return has no header row, and the Error of a figure that is no
// number ("退货单号为【XSTH…】的记录中，【应退金额】“abc”不是数字，不能打印！"), so that nothing is printed.
// The tax sums are those of the VAT forms (0 on a plain return).
SalesReturnPrintData readSalesReturnPrint(Database& db, const QString& number, const QString& currentUser);

}  // namespace sales
}  // namespace kv

#pragma once

#include "sales/salesbill.h"
#include "text/money.h"

#include <QString>

#include <vector>

namespace kv {

class Database;

namespace sales {

// One printed line of a sales bill, as stored (texts). The prints show the billed price.
struct SalesPrintLine {
    QString xh;
    QString ljdh, ljmc, cx, cd, dw, kw, sl;
    QString kddj, kddj_px, kddj_hj, kddj_hj_px;      // billed price and amount with their "0.00" twins
    QString bhsj_px_kddj, bhse_px_kddj, se_px_kddj;  // tax split at the billed price, "0.0000"
    QString kddj_px_zzs;                             // billed price "0.0000"
};

// Tax number, bank account and bank of a customer on file; empty when the customer is not on file.
struct CustomerBank {
    QString sh, khzh, khyh;
};

// Everything a print of a sales bill, quotation or transfer bill shows (page layout or text).
struct SalesPrintData {
    QString vm_dh;
    QString wldw, lxdh, vm_rq;
    QString fkfs, fplx, fph, zy, vm_ywy;
    Money freight, discount;    // 运输费用 and 优惠金额 as their boxes show them (two decimals)
    Money billed;               // 开单金额: the lines' billed amounts
    Money billedExTax, billedTax;  // sums of the lines' billed split
    CustomerBank bank;
    std::vector<SalesPrintLine> lines;
    // The header's stored texts of 运输费用, 优惠金额 and 开单金额 (kv_ysfy, kv_yhje, kv_kdj), as the
    // history reprint prints them.
    QString storedFreight, storedDiscount, storedBilled;

    SalesKind kind() const { return kindOf(vm_dh); }
    // The VAT layouts are used for the invoice type "增值税发票".
    bool isVat() const { return fplx.trimmed() == kVatInvoice; }  // a type stored with blanks around it too
    // 合计: billed amount + freight - discount.
    Money total() const;
    // Freight and discount both "0": the freight row is left out.
    bool hasFreightRow() const;
};

// Lines of sales bill `number`, by line number taken as a number (1, 2, 10). A figure a print shows
// or computes with that is no number stops the print before anything is printed, naming the part
// and the column ("零件编码为【A100】的记录中，【开单单价】“询价”不是数字，不能打印！"); the tax split
// is read only for the VAT forms (`vat`), which print it.
std::vector<SalesPrintLine> readSalesPrintLines(Database& db, const QString& number, bool vat);
// The first customer-file row named `wldw`; all empty when there is none.
CustomerBank readCustomerBank(Database& db, const QString& wldw);
// Header, lines and customer of a saved bill. Throws Error "单据【...】不存在！" when the bill has no
// header row, and the Error of a figure that is no number (the header's named by the bill's number:
// "单据编号为【XS…】的记录中，【运输费用】“abc”不是数字，不能打印！"), so that nothing is printed. The
// tax sums are those of the VAT forms (0 on a plain bill).
SalesPrintData readSalesBillPrint(Database& db, const QString& number);

}  // namespace sales
}  // namespace kv

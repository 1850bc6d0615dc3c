#pragma once

#include "text/money.h"

#include <QString>

#include <vector>

namespace kv {

class Database;
class Row;

namespace stockin {

// One printed line of a stock-in bill or of a stock-in return, as stored (texts).
// For a return the quantity, price and amount come from `sl`, `thdj` and `thdj_hj`.
struct BillPrintLine {
    QString xh;
    QString ljdh, ljmc, cx, cd, dw, kw;
    QString kcsl;               // quantity
    QString ckjj, ckjj_px;      // unit price and its "0.00" twin
    QString jh_zje, jh_zje_px;  // line amount and its "0.00" twin
    QString bhsj_px, bhse_px, se_px, hsdj_px;  // tax split, "0.0000"
};

// Tax number, account and bank of a supplier on file; empty when the supplier is not on file.
struct SupplierBank {
    QString sh, khzh, khyh;
};

// Everything a stock-in bill print (page layout or text) shows. Filled by the reads below, or by
// a bill window from its own fields; the prints write nothing back.
struct BillPrintData {
    enum class Kind { StockIn, Return };
    Kind kind = Kind::StockIn;

    QString vm_dh;                 // bill number (return number for a return)
    QString wldw, lxdh, vm_rq;     // supplier, telephone, date
    QString fkfs, fplx, fph;       // payment method, invoice type, invoice number
    QString zy;                    // memo (return reason for a return)
    QString vm_ywy;                // handler (the current user for a return)
    QString vm_pjzje, vm_yf, vm_yhje;  // parts amount, freight, discount (stock-in only)
    QString vm_yfje;               // payable (amount to refund for a return)
    SupplierBank bank;             // supplier file row of `wldw`
    Money bhse_hj, se_hj;          // goods without tax and tax, summed over the lines
    std::vector<BillPrintLine> lines;

    // The VAT layouts are used for the invoice type "增值税发票".
    bool isVat() const;
};

// Lines of stock-in bill `number` (all of them, whoever entered them), by line number. A figure a
// print shows or computes with that is no number stops the print before anything is printed,
// naming the part and the column ("零件编码为【A100】的记录中，【进货单价】“询价”不是数字，不能打印！");
// the tax split is read only for the VAT forms (`vat`), which print it.
std::vector<BillPrintLine> readStockInPrintLines(Database& db, const QString& number, bool vat);
// Lines of stock-in return `number`, by line number; as above.
std::vector<BillPrintLine> readReturnPrintLines(Database& db, const QString& number, bool vat);
// A stored line of a stock-in bill (or of an order: the same columns) as printed.
BillPrintLine stockInPrintLineOf(const Row& line);
// The header fields a stock-in bill and an order print alike, from the header row: number,
// supplier, telephone, date, payment, invoice type and number, memo, handler, parts amount.
BillPrintData readBillPrintHeader(const Row& header);
// The first supplier-file row named `wldw`; all empty when there is none.
SupplierBank readSupplierBank(Database& db, const QString& wldw);

// Header, lines and supplier of a stock-in or transfer-in bill; bhse_hj and se_hj are the sums of
// the lines' tax split. Throws Error "单据【...】不存在！" when the bill has no header row, and the
// Error of a figure that is no number (the header's named by the bill's number: "单据编号为【RK…】的
// 记录中，【运输费用】“abc”不是数字，不能打印！"), so that nothing is printed.
BillPrintData readStockInBillPrint(Database& db, const QString& number);
// The same for a stock-in return; the handler printed on a return is the user printing it.
BillPrintData readReturnBillPrint(Database& db, const QString& number, const QString& currentUser);

// Sums of the lines' `bhse_px` and `se_px` on a VAT bill (0 on a plain one, which does not print
// them); an empty text counts as 0, one that is no number is refused as above.
void sumTaxTotals(BillPrintData& data);

}  // namespace stockin
}  // namespace kv

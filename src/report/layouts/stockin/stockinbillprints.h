#pragma once

#include "engine/document.h"
#include "shell/printpictures.h"
#include "shell/settingscache.h"
#include "stockin/stockinprint.h"

#include <QStringList>

#include <vector>

namespace kv {
class Database;
}

namespace kv::report {

// The cells of the lines of a stock-in bill (and of an order, printed in the same form) on the
// plain form and on the VAT form.
std::vector<QStringList> stockInPlainRows(const stockin::BillPrintData& bill);
std::vector<QStringList> stockInVatRows(const stockin::BillPrintData& bill);

// The four page layouts of the stock-in bills (BillPrintTemplate members). Each lays out the data
// as given; nothing is read from the database.
//   layoutRkdPrint      入库单 / 入库调拨单, plain        (window caption "入库单")
//   layoutRkdPrintZzs   入库单 / 入库调拨单, VAT invoice
//   layoutRkthPrint     入库退货单, plain                (window caption "入库退货单")
//   layoutRkthPrintZzs  入库退货单, VAT invoice
Document layoutRkdPrint(const stockin::BillPrintData& bill, const SettingsCache& settings,
                        const std::vector<PrintPicture>& pictures);
Document layoutRkdPrintZzs(const stockin::BillPrintData& bill, const SettingsCache& settings,
                           const std::vector<PrintPicture>& pictures);
Document layoutRkthPrint(const stockin::BillPrintData& bill, const SettingsCache& settings,
                         const std::vector<PrintPicture>& pictures);
Document layoutRkthPrintZzs(const stockin::BillPrintData& bill, const SettingsCache& settings,
                            const std::vector<PrintPicture>& pictures);

// One of the four by the bill's kind and invoice type ("增值税发票" -> VAT).
Document layoutStockInBill(const stockin::BillPrintData& bill, const SettingsCache& settings,
                           const std::vector<PrintPicture>& pictures);

// Reads the bill (and the pictures when the settings print them) and lays it out: the page print
// of a stock-in / transfer-in bill by number, and of a stock-in return (handler = the user printing).
// Throw Error when the bill does not exist or the database fails.
Document stockInBillDocument(Database& db, const SettingsCache& settings, const QString& number);
Document stockInReturnDocument(Database& db, const SettingsCache& settings, const QString& number,
                               const QString& currentUser);

}  // namespace kv::report

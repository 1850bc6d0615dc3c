#pragma once

#include "engine/document.h"
#include "shell/printpictures.h"
#include "shell/settingscache.h"
#include "inventory/orderprint.h"

#include <QByteArray>

namespace kv {
class Database;
}

namespace kv::report {

// The prints of the purchase order / inquiry (订货单). The data is a stockin::BillPrintData filled
// with the order: `vm_pjzje` (and `vm_yfje`) the order amount, `bhse_hj` / `se_hj` the VAT sums,
// `bank` the supplier's tax number, account and bank. Nothing is read from the database by the
// layouts.
//   layoutOrderPrint     订货单, plain layout (BillPrintTemplate, caption "订货单")
//   layoutOrderPrintZzs  订货单, VAT layout for the invoice type "增值税发票"
Document layoutOrderPrint(const stockin::BillPrintData& order, const SettingsCache& settings,
                          const std::vector<PrintPicture>& pictures);
Document layoutOrderPrintZzs(const stockin::BillPrintData& order, const SettingsCache& settings,
                             const std::vector<PrintPicture>& pictures);
// One of the two by the invoice type; the pictures are read when the settings print them.
Document orderDocument(Database& db, const stockin::BillPrintData& order, const SettingsCache& settings);

// The text prints ("打印退纸") of an order: GBK lines with the printer's control codes; a figure is
// never cut (one that fills its column or is wider is followed by one space). Throw Error for a
// setting or amount that is not a number, or a character GBK cannot hold.
QByteArray orderTextPlain(const stockin::BillPrintData& order, const SettingsCache& settings);
QByteArray orderTextVat(const stockin::BillPrintData& order, const SettingsCache& settings);
// The plain or VAT text by the invoice type, sent to the printer device of the print settings.
void printOrderText(const stockin::BillPrintData& order, const SettingsCache& settings);

}  // namespace kv::report

#pragma once

#include "engine/document.h"
#include "sales/salesreturnprint.h"
#include "shell/printpictures.h"
#include "shell/settingscache.h"

namespace kv {
class Database;
}

namespace kv::report {

// The page layouts of the sales return (BillPrintTemplate members, window caption "销售退货单"):
// title "销 售 退 货 单", "退货单位：", the return price and amount; the discount and freight row
// is left out and the rows below it close up. Each lays out the data as given.
//   layoutXsthPrint      plain
//   layoutXsthPrintZzs   VAT invoice ("增值税发票"): the customer's tax number and bank, the split
Document layoutXsthPrint(const sales::SalesReturnPrintData& ret, const SettingsCache& settings,
                         const std::vector<PrintPicture>& pictures);
Document layoutXsthPrintZzs(const sales::SalesReturnPrintData& ret, const SettingsCache& settings,
                            const std::vector<PrintPicture>& pictures);
// One of the two by the return's invoice type.
Document layoutSalesReturn(const sales::SalesReturnPrintData& ret, const SettingsCache& settings,
                           const std::vector<PrintPicture>& pictures);

// Reads the return (and the pictures when the settings print them) and lays it out; the handler
// printed is `currentUser`. Throws Error when the return does not exist or the database fails.
Document salesReturnDocument(Database& db, const SettingsCache& settings, const QString& number,
                             const QString& currentUser);

}  // namespace kv::report

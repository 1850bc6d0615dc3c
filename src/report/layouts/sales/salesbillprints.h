#pragma once

#include "engine/band.h"
#include "engine/document.h"
#include "layouts/billprinttemplate.h"
#include "sales/salesprint.h"
#include "shell/printpictures.h"
#include "shell/settingscache.h"

namespace kv {
class Database;
}

namespace kv::report {

// The page layouts of the sales bill, quotation and transfer bill (BillPrintTemplate members,
// window caption "销售单"): the title and the customer caption follow the number's prefix
// ("销 售 单" / "报 价 单" / "调 拨 单", "购货单位：" or "询价单位："); prices and amounts are the
// billed ones. Each lays out the data as given; nothing is read from the database.
//   layoutXsdPrint      plain
//   layoutXsdPrintZzs   VAT invoice ("增值税发票"): the customer's tax number and bank, the split
Document layoutXsdPrint(const sales::SalesPrintData& bill, const SettingsCache& settings,
                        const std::vector<PrintPicture>& pictures);
Document layoutXsdPrintZzs(const sales::SalesPrintData& bill, const SettingsCache& settings,
                           const std::vector<PrintPicture>& pictures);
// One of the two by the bill's invoice type.
Document layoutSalesBill(const sales::SalesPrintData& bill, const SettingsCache& settings,
                         const std::vector<PrintPicture>& pictures);

// The piece the sales and sales-return forms share: the document block with the column titles,
// arranged as the sales forms have it (plain: party, telephone, number / payment, invoice type, date; VAT: party, telephone,
// number / payment, tax number, date / bank, account, invoice type).
Band salesHeaderBand(const BillPrintTemplate& form, const BillPrintTemplate::Labels& labels);

// Reads the bill (and the pictures when the settings print them) and lays it out. Throws Error
// when the bill does not exist or the database fails.
Document salesBillDocument(Database& db, const SettingsCache& settings, const QString& number);

}  // namespace kv::report

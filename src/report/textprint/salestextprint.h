#pragma once

#include "sales/salesprint.h"
#include "shell/settingscache.h"

#include <QByteArray>
#include <QString>

namespace kv::report {

// The text print ("打印退纸") of a sales bill, quotation or transfer bill: GBK text lines (CR LF)
// with the printer's control codes, widths counted in bytes of GBK (a Chinese character takes two).
// A text cut to a width keeps whole characters only (a character that would be split is left out
// and the gap filled with a space). A figure (quantity, price, amount) is never cut: one that fills
// its column or is wider is printed whole with one space after it, and the rest of its line moves
// right. The whole text is made before anything is sent: a setting (kv_tzs, kv_zzs) that is not a
// whole number, or a character GBK cannot hold, prints nothing (Error).
QByteArray salesTextPlain(const sales::SalesPrintData& bill, const SettingsCache& settings);
QByteArray salesTextVat(const sales::SalesPrintData& bill, const SettingsCache& settings);
// Plain or VAT by the invoice type ("增值税发票").
QByteArray salesText(const sales::SalesPrintData& bill, const SettingsCache& settings);

// The text reprint of an old bill from the sales history (打旧单): layouts of their own, 106
// columns. Texts are cut to a number of characters (a Chinese character counting one) and padded
// to a number of bytes, so a long Chinese value is printed whole up to its cut and pushes the rest
// of its line to the right; figures are never cut, as above. Freight, discount and billed amount
// are the header's stored texts: the freight line is left out only when freight and discount are
// both exactly "0"; 合计 is billed + freight - discount with four decimals. The VAT layout shows the
// goods and tax sums of the bill (`billedExTax`, `billedTax`). Errors as above.
QByteArray salesReprintTextPlain(const sales::SalesPrintData& bill, const SettingsCache& settings);
QByteArray salesReprintTextVat(const sales::SalesPrintData& bill, const SettingsCache& settings);
// Plain or VAT by the invoice type ("增值税发票").
QByteArray salesReprintText(const sales::SalesPrintData& bill, const SettingsCache& settings);

// Sends the text print of a bill to the printer of the print settings (TextPrintTarget). Throws
// Error whose message begins "未安装打印机或打印机驱动程序错误？" when the device fails.
void printSalesText(const sales::SalesPrintData& bill, const SettingsCache& settings);

}  // namespace kv::report

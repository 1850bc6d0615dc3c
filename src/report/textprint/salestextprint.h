#pragma once

#include "sales/salesprint.h"
#include "shell/settingscache.h"

#include <QByteArray>
#include <QString>

namespace kv::report {

// The text print ("打印退纸") of a sales bill, quotation or transfer bill: GBK text lines (CR LF)
// with the printer's control codes, widths counted in bytes of GBK (a Chinese character takes two).
// A value cut to a width keeps whole characters only (a character that would be split is left
// out and the gap filled with a space). The whole text is made before anything is sent: a setting
// (kv_tzs, kv_zzs) that is not a whole number, or a character GBK cannot hold, prints nothing
// (Error).
QByteArray salesTextPlain(const sales::SalesPrintData& bill, const SettingsCache& settings);
QByteArray salesTextVat(const sales::SalesPrintData& bill, const SettingsCache& settings);
// Plain or VAT by the invoice type ("增值税发票").
QByteArray salesText(const sales::SalesPrintData& bill, const SettingsCache& settings);

// Sends the text print of a bill to the printer of the print settings (TextPrintTarget). Throws
// Error whose message begins "未安装打印机或打印机驱动程序错误？" when the device fails.
void printSalesText(const sales::SalesPrintData& bill, const SettingsCache& settings);

}  // namespace kv::report

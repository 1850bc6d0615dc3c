#pragma once

#include "sales/salesreturnprint.h"
#include "shell/settingscache.h"

#include <QByteArray>
#include <QString>

namespace kv::report {

// The text print ("打印退纸") of a sales return: GBK text lines (CR LF) with the printer's control
// codes, widths counted in bytes of GBK (a Chinese character takes two). A value wider than its
// column is printed whole and pushes the rest of the line to the right; a figure that fills its
// column or is wider is followed by one space. The whole text is made before anything is sent: a
// setting (kv_tzs, kv_zzs) that is not a whole number, or a character GBK cannot hold, prints
// nothing (Error).
QByteArray salesReturnTextPlain(const sales::SalesReturnPrintData& ret, const SettingsCache& settings);
QByteArray salesReturnTextVat(const sales::SalesReturnPrintData& ret, const SettingsCache& settings);
// Plain or VAT by the invoice type ("增值税发票").
QByteArray salesReturnText(const sales::SalesReturnPrintData& ret, const SettingsCache& settings);

}  // namespace kv::report

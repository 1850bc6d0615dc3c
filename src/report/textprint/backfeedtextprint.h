#pragma once

#include "shell/settingscache.h"
#include "stockin/stockinprint.h"

#include <QByteArray>
#include <QString>

namespace kv::report {

// The print style "打印退纸": the bill as lines of GBK text (CR LF) with ESC/P control codes and the
// Chinese FS commands of dot-matrix printers, for continuous or pre-cut paper. Before the bill the
// paper is fed back kv_tzs times, after it kv_zzs blank lines follow. Columns are padded with
// spaces; widths count bytes of GBK (a Chinese character takes two). A figure is never cut: one
// that fills its column or is wider is printed whole with one space after it.

// True when the print settings choose the text print instead of the page layouts.
bool usesBackFeedText(const PrintSettings& settings);

// The bytes of a bill: plain or VAT layout by the invoice type ("增值税发票"), stock-in or return
// layout by the bill's kind. The whole text is made before anything is sent, so a bad setting or
// amount prints nothing. Throws Error: a setting (kv_tzs, kv_zzs) or an amount that is not a
// number, or a character GBK cannot hold.
QByteArray backFeedText(const stockin::BillPrintData& bill, const SettingsCache& settings);
QByteArray backFeedTextPlain(const stockin::BillPrintData& bill, const SettingsCache& settings);
QByteArray backFeedTextVat(const stockin::BillPrintData& bill, const SettingsCache& settings);

// Where the bytes go.
//  - Printer mode (the print setting kv_dyj): a name with a slash must be an existing character
//    device (a printer port such as /dev/usb/lp0), opened without creating or truncating anything;
//    any other path is refused. A name without a slash is a printer queue: the bytes go to
//    `lp -d <queue> -o raw` on its standard input.
//  - File mode, chosen explicitly: the bytes go into a new file; an existing file is never
//    overwritten.
struct TextPrintTarget {
    enum class Mode { Printer, File };
    Mode mode = Mode::Printer;
    QString name;
    QString lpProgram = QStringLiteral("lp");  // the print command for queues

    static TextPrintTarget fromSettings(const PrintSettings& settings);
    static TextPrintTarget toFile(const QString& path);
};

// Sends the bytes. Throws Error with the reason; what reached the device before a failure stays.
void sendTextPrint(const QByteArray& bytes, const TextPrintTarget& target);

// The text print of a bill to the device of the print settings.
void printBackFeedText(const stockin::BillPrintData& bill, const SettingsCache& settings);

}  // namespace kv::report

#pragma once

#include "shell/settingscache.h"
#include "text/money.h"
#include "text/textcolumns.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <utility>

// The pieces every text print ("打印退纸") is made of: GBK bytes, padding by bytes, the ESC/P and
// Chinese FS commands, the opening with the company title and the closing feed.
namespace kv::report::textprint {

inline const QByteArray kInit("\x1b\x40", 2);              // ESC @
inline const QByteArray kReverseFeed("\x1b\x6a\x32", 3);   // ESC j 50: back 50/180 inch
inline const QByteArray kChineseMode("\x1c\x26", 2);       // FS &
inline const QByteArray kDoubleWidth("\x1c\x0e", 2);       // FS SO
inline const QByteArray kQuadrupleOn("\x1c\x57\x01", 3);   // FS W 1
inline const QByteArray kQuadrupleOff("\x1c\x57\x00", 3);  // FS W 0
inline const QByteArray kCrLf("\r\n", 2);

// The text in GBK. Throws Error naming the first character GBK cannot hold.
QByteArray gbk(const QString& text);
// n spaces (none for n <= 0).
QByteArray spaces(qsizetype n);
// The value followed by spaces up to `width` bytes (none when it is as wide or wider).
QByteArray padded(const QByteArray& value, int width);
QByteArray padded(const QString& value, int width);
// A figure (quantity, price, amount, total, running number) in its column: padded like a value,
// never cut, and followed by at least one space when it fills its column or is wider.
using kv::figureColumn;
QByteArray figureColumn(const QString& figure, int width);
// `n` dashes; the rule between the blocks of a bill is 106 wide.
QByteArray dashes(int n);
const QByteArray& rule();
QString yuan(Money m, int decimals);
// Column titles, each followed by its run of dashes, then the last title.
QByteArray heading(const std::initializer_list<std::pair<const char*, int>>& titles, const char* last);
// The footer note "*** note ***" (nothing when there is none) padded to `width`, then the brand credit.
QByteArray footerLine(const SettingsCache& s, int width);

// A whole number of the print settings. Throws Error "<prefix>打印设置【caption】“text”不是有效的整数，未打印。".
int wholeSetting(const QString& text, const QString& caption, const QString& prefix);

// The bill as lines ending CR LF.
class TextOut {
public:
    void line(const QByteArray& bytes) { out_ += bytes + kCrLf; }
    void line(const QString& text) { line(gbk(text)); }
    const QByteArray& bytes() const { return out_; }

private:
    QByteArray out_;
};

// Before the bill lines: initialise (plain layouts only), the reverse feeds of kv_tzs, Chinese mode,
// the company name centred with `title` after it in the size of kv_ztdx_tz (no such line when
// `title` is empty), normal width, one blank line. `settingPrefix` goes before a bad setting's message.
void writeOpening(TextOut& out, const SettingsCache& s, bool plain, const QString& title, const QString& settingPrefix);
// After the bill: the blank lines of kv_zzs.
void writeClosing(TextOut& out, const SettingsCache& s, const QString& settingPrefix);

// The printer-fault words in front of a bad setting's message on the trade bills.
inline const QString kPrinterFaultPrefix = QStringLiteral("未安装打印机或打印机驱动程序错误？\n");

}  // namespace kv::report::textprint

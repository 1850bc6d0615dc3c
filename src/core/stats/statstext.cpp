/*
 * Builds the bytes of a list print in one growing buffer that the caller fetches with bytes(). The
 * constructor reads both feeds, so a bad setting throws before anything is written. begin() writes
 * the opening, the caller adds headings, rules and rows, and end() closes the list. The title size
 * and company name are read only in begin(), so the settings must still be alive then.
 */
#include "stats/statstext.h"

#include "db/error.h"
#include "shell/settingscache.h"

#include "text/printable.h"
#include "text/textcolumns.h"

#include <QStringEncoder>

namespace kv::stats {

namespace {

int wholeNumber(const QString& text, const QString& name) {
    const QString t = text.trimmed();
    // Tested after trimming, so blanks alone also count as 0; "3.5" or a number too big for int
    // leaves ok false below.
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    // The printer's words first: the print stops as a printer that cannot print would.
    if (!ok || n < 0) throw Error(QStringLiteral("未安装打印机或打印机驱动程序错误？\n打印设置【%1】“%2”不是有效的整数，未打印。").arg(name, t));
    return n;
}

}  // namespace

TextListWriter::TextListWriter(const SettingsCache& settings) : settings_(settings) {
    backFeed_ = wholeNumber(settings.cstwo.kv_tzs, QStringLiteral("退纸行数"));
    forwardFeed_ = wholeNumber(settings.cstwo.kv_zzs, QStringLiteral("走纸行数"));
}

QByteArray TextListWriter::gbk(const QString& text) {
    QStringEncoder enc("GBK");
    if (!enc.isValid()) throw Error(QStringLiteral("系统缺少GBK编码，无法打印退纸。"));
    // encode() converts only when its result becomes a QByteArray, so the error check has to come
    // after this line.
    QByteArray b = enc.encode(printableText(text));
    if (enc.hasError()) throw Error(QStringLiteral("打印内容中有不能用打印机的GBK字符集打印的字符，请改用打印表格。"));
    return b;
}

QByteArray TextListWriter::padded(const QString& text, int width) {
    QByteArray b = gbk(text);
    if (b.size() < width) b.append(QByteArray(width - b.size(), ' '));
    return b;
}

QByteArray TextListWriter::figure(const QString& text, int width) { return figureColumn(gbk(text), width); }

void TextListWriter::line(const QByteArray& bytes) { out_ += bytes + "\r\n"; }

void TextListWriter::rule() { line(QByteArray(106, '-')); }

void TextListWriter::heading(const QList<QPair<QString, int>>& columns) {
    QByteArray b;
    for (const auto& c : columns) {
        QByteArray t = gbk(c.first);
        if (t.size() < c.second) t.append(QByteArray(c.second - t.size(), '-'));
        b += t;
    }
    line(b);
}

void TextListWriter::begin(const QString& title) {
    line(QByteArray("\x1b\x40", 2));
    for (int i = 0; i < backFeed_; ++i) line(QByteArray("\x1b\x6a\x32", 3));
    line(QByteArray("\x1c\x26", 2));
    const QByteArray size = settings_.cstwo.kv_ztdx_tz == QStringLiteral("中号字体") ? QByteArray("\x1c\x0e", 2)
                                                                                   : QByteArray("\x1c\x57\x01", 3);
    const QByteArray name = gbk(settings_.qyxx.qymc);
    // A 20-byte name gets (48 - 20) / 2 = 14 spaces; beyond 48 bytes the result is not positive
    // and no space is written. The title does not count in the centring.
    const int pad = (48 - int(name.size())) / 2;
    line(size + QByteArray(pad > 0 ? pad : 0, ' ') + name + gbk(title));
    line(QByteArray("\x1c\x57\x00", 3));
    line(" ");
}

void TextListWriter::end(const QString& credit) {
    rule();
    line(QByteArray(80, ' ') + gbk(credit));
    for (int i = 0; i < forwardFeed_; ++i) line(" ");
}

}  // namespace kv::stats

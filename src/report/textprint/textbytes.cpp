/*
 * Builds the byte pieces of a text print in GBK, so every width here is counted in bytes: a
 * Chinese character takes two and an ASCII one takes one. Text goes through gbk() before it is
 * measured or padded, and a character the set cannot hold stops the print with an Error. A bill
 * calls writeOpening first and writeClosing last on the same TextOut, which collects the lines.
 */
#include "textprint/textbytes.h"

#include "db/error.h"
#include "layouts/billprinttemplate.h"
#include "text/printable.h"

#include <QStringEncoder>

namespace kv::report::textprint {

QByteArray gbk(const QString& text) {
    QStringEncoder enc("GBK");
    if (!enc.isValid()) throw Error(QStringLiteral("系统缺少GBK编码，无法打印退纸。"));
    QByteArray out = enc.encode(printableText(text));
    if (!enc.hasError()) return out;
    // Only after the whole text has failed is it encoded character by character, to find the one
    // to name. The throw after the loop covers a failure that no single character reproduces.
    for (const QChar ch : text) {
        QStringEncoder one("GBK");
        (void)one.encode(QString(ch));
        if (one.hasError())
            throw Error(QStringLiteral("打印内容中的字符“%1”不能用打印机的GBK字符集打印，请改用打印表格。").arg(ch));
    }
    throw Error(QStringLiteral("打印内容中有不能用打印机的GBK字符集打印的字符，请改用打印表格。"));
}

QByteArray spaces(qsizetype n) { return n > 0 ? QByteArray(n, ' ') : QByteArray(); }

// "中文" is 4 bytes, so a width of 10 adds 6 spaces. A value wider than its column is not cut and
// moves the rest of the line right.
QByteArray padded(const QByteArray& value, int width) { return value + spaces(width - value.size()); }

QByteArray padded(const QString& value, int width) { return padded(gbk(value), width); }

QByteArray figureColumn(const QString& figure, int width) { return kv::figureColumn(gbk(figure), width); }

QByteArray dashes(int n) { return QByteArray(n, '-'); }

const QByteArray& rule() {
    static const QByteArray r(106, '-');
    return r;
}

QString yuan(Money m, int decimals) { return QStringLiteral("￥") + m.fixed(decimals); }

QByteArray heading(const std::initializer_list<std::pair<const char*, int>>& titles, const char* last) {
    QByteArray out;
    // The number is the run of dashes after a title, not the column width: "数量" with 6 gives 4 + 6
    // = 10 bytes.
    for (const auto& [title, run] : titles) out += gbk(QString::fromUtf8(title)) + dashes(run);
    return out + gbk(QString::fromUtf8(last));
}

QByteArray footerLine(const SettingsCache& s, int width) {
    const QString note = s.qyxx.zjxx.isEmpty() ? QString() : QStringLiteral("*** ") + s.qyxx.zjxx + QStringLiteral(" ***");
    return padded(note, width) + gbk(brandCredit());
}

// Blanks around the number are accepted; empty text and "2.5" throw. A negative number passes, and
// the loops of the callers then run zero times.
int wholeSetting(const QString& text, const QString& caption, const QString& prefix) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) throw Error(prefix + QStringLiteral("打印设置【%1】“%2”不是有效的整数，未打印。").arg(caption, text));
    return v;
}

void writeOpening(TextOut& out, const SettingsCache& s, bool plain, const QString& title, const QString& settingPrefix) {
    // Read before the first line is written, so a bad setting throws while `out` is still
    // untouched.
    const int back = wholeSetting(s.cstwo.kv_tzs, QStringLiteral("退纸行数"), settingPrefix);
    if (plain) out.line(kInit);
    for (int i = 0; i < back; ++i) out.line(kReverseFeed);
    out.line(kChineseMode);
    if (!title.isEmpty()) {
        const QByteArray name = gbk(s.qyxx.qymc);
        const QByteArray prefix = s.cstwo.kv_ztdx_tz == QStringLiteral("中号字体") ? kDoubleWidth : kQuadrupleOn;
        // A name of 16 bytes gets (48 - 16) / 2 = 16 spaces in front; one of 48 bytes or more gets
        // none. The title is not counted in the centring.
        out.line(prefix + spaces((48 - name.size()) / 2) + name + gbk(title));
    }
    out.line(kQuadrupleOff);
    out.line(QByteArray(" "));
}

void writeClosing(TextOut& out, const SettingsCache& s, const QString& settingPrefix) {
    const int feed = wholeSetting(s.cstwo.kv_zzs, QStringLiteral("走纸行数"), settingPrefix);
    for (int i = 0; i < feed; ++i) out.line(QByteArray(" "));
}

}  // namespace kv::report::textprint

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace kv {

class SettingsCache;

namespace stats {

// Writes a statistics list for the dot-matrix printer ("打印退纸"): GBK text, each line ending in
// CR LF, widths counted in GBK bytes (a Chinese character takes two), fields padded with spaces on
// the right (a field as long as its width or longer is written whole, without a space; a figure
// so long is written whole with one space after it).
class TextListWriter {
public:
    // Reads the feeds (kv_tzs, kv_zzs) and the title size (kv_ztdx_tz); throws Error when a feed
    // is not a whole number (an empty setting counts as 0), its message beginning with the
    // printer's words "未安装打印机或打印机驱动程序错误？".
    explicit TextListWriter(const SettingsCache& settings);

    // Printer reset, the back feed, the Chinese mode and the centred company name with `title`.
    void begin(const QString& title);
    // A rule of 106 "-", 80 spaces and the maker credit, then the forward feed.
    void end(const QString& credit);

    void line(const QByteArray& bytes);
    void rule();
    // Column titles, each followed by "-" up to its width.
    void heading(const QList<QPair<QString, int>>& columns);

    // The GBK bytes of a text; throws Error for a character GBK cannot hold.
    static QByteArray gbk(const QString& text);
    static QByteArray padded(const QString& text, int width);
    // A figure (a quantity, price or amount) in its column: never cut (figureColumn).
    static QByteArray figure(const QString& text, int width);

    const QByteArray& bytes() const { return out_; }

private:
    const SettingsCache& settings_;
    int backFeed_ = 0;
    int forwardFeed_ = 0;
    QByteArray out_;
};

}  // namespace stats
}  // namespace kv

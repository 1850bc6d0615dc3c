/*
 * Gives laid-out pages two outlets: a plain text dump with one record per item, and painting
 * through QPainter. Both walk the items in stored order, so on paper a later item covers an
 * earlier one. paintPage() sets up the mapping from report units to the target rectangle and hands
 * the page to paintItems(), which draws in report units and relies on its caller for the scale and
 * the page clip.
 */
#include "engine/document.h"

#include <QPaintDevice>
#include <QPen>

namespace kv::report {

namespace {

QString num(double v) {
    QString s = QString::number(v, 'f', 1);
    // A value such as -0.04 is written "-0.0"; without this, positions that look equal could
    // differ in the dump.
    if (s == QLatin1String("-0.0")) s = QStringLiteral("0.0");
    return s;
}

QString alignCode(Qt::Alignment a) {
    QString s;
    // Right is tested before centre, and left and middle are the fallbacks: right with vertical
    // centre gives "rm".
    s += (a & Qt::AlignRight) ? u'r' : (a & Qt::AlignHCenter) ? u'c' : u'l';
    s += (a & Qt::AlignTop) ? u't' : (a & Qt::AlignBottom) ? u'b' : u'm';
    return s;
}

QString colourSuffix(const QColor& c) {
    if (c == QColor(0, 0, 0)) return {};
    return u' ' + c.name();
}

QString styleCode(const TextStyle& s) {
    QString out = QStringLiteral("\"%1\" %2").arg(s.family, QString::number(s.pointSize, 'g', 4));
    if (s.bold) out += u'b';
    if (s.italic) out += u'i';
    if (s.underline) out += u'u';
    if (s.strikeOut) out += u's';
    return out + colourSuffix(s.color);
}

}  // namespace

QSizeF Document::pageSizeUnits() const { return QSizeF(mmToUnits(sizeMm_.width()), mmToUnits(sizeMm_.height())); }

QString Document::dumpPage(const Page& page) {
    QString out;
    for (const PageItem& i : page.items) {
        const QRectF& r = i.rect;
        switch (i.kind) {
        case PageItem::Kind::Text:
            // One arg() call with all the strings fills the markers in a single pass, so a "%1"
            // within the item's text is not replaced.
            out += QStringLiteral("T %1 %2 %3 %4 %5 %6 | %7\n")
                       .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), alignCode(i.align),
                            styleCode(i.style), i.text);
            break;
        case PageItem::Kind::Line:
            out += QStringLiteral("L %1 %2 %3 %4 w=%5%6\n")
                       .arg(num(r.left()), num(r.top()), num(r.right()), num(r.bottom()), num(i.penWidth),
                            colourSuffix(i.color));
            break;
        case PageItem::Kind::Rect:
            out += QStringLiteral("R %1 %2 %3 %4 w=%5%6%7\n")
                       .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), num(i.penWidth),
                            i.filled ? QStringLiteral(" fill") : QString(), colourSuffix(i.color));
            break;
        case PageItem::Kind::Picture:
            out += QStringLiteral("P %1 %2 %3 %4 %5x%6\n")
                       .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()))
                       .arg(i.image.width())
                       .arg(i.image.height());
            break;
        }
    }
    return out;
}

QString Document::dump() const {
    QString out;
    for (std::size_t p = 0; p < pages_.size(); ++p) {
        out += QStringLiteral("page %1/%2\n").arg(p + 1).arg(pages_.size());
        out += dumpPage(pages_[p]);
    }
    return out;
}

void paintItems(const Page& page, QPainter& painter) {
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : kUnitsPerInch;
    for (const PageItem& i : page.items) {
        switch (i.kind) {
        case PageItem::Kind::Text: {
            if (i.text.isEmpty()) break;
            painter.save();
            // Narrows the page clip instead of replacing it; restore() then lifts it for the next
            // item.
            painter.setClipRect(i.rect, Qt::IntersectClip);
            painter.setFont(i.style.font(dpi));
            painter.setPen(i.style.color);
            painter.drawText(i.rect, int(i.align) | Qt::TextSingleLine, i.text);
            painter.restore();
            break;
        }
        case PageItem::Kind::Line: {
            // A flat cap ends the line at its points; Qt's default square cap would add half the
            // pen width at both ends.
            QPen pen(i.color, i.penWidth, Qt::SolidLine, Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(i.rect.topLeft(), i.rect.bottomRight());
            break;
        }
        case PageItem::Kind::Rect:
            painter.setPen(QPen(i.color, i.penWidth));
            painter.setBrush(i.filled ? QBrush(i.color) : QBrush(Qt::NoBrush));
            painter.drawRect(i.rect);
            painter.setBrush(Qt::NoBrush);
            break;
        case PageItem::Kind::Picture:
            painter.drawImage(i.rect, i.image);
            break;
        }
    }
}

void Document::paintPage(int index, QPainter& painter, const QRectF& target) const {
    if (index < 0 || index >= pageCount()) return;
    const QSizeF units = pageSizeUnits();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Translating before scaling keeps the offset in the target's units. A page 100 wide on a
    // target at x 50, 200 wide, has its right edge at 250; the other order would give 300.
    painter.translate(target.topLeft());
    painter.scale(target.width() / units.width(), target.height() / units.height());
    // Set after the scale, so the rectangle is in report units; items of an overflowing band are
    // cut at the page edge.
    painter.setClipRect(QRectF(QPointF(0, 0), units), Qt::IntersectClip);
    paintItems(pages_[std::size_t(index)], painter);
    painter.restore();
}

}  // namespace kv::report

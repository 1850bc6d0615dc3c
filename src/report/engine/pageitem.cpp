#include "engine/pageitem.h"

#include "engine/printfont.h"

#include <algorithm>

namespace kv::report {

QFont TextStyle::font(double deviceDpi) const {
    // Qt turns points into user-space pixels with the device's resolution; the painter's scale
    // then maps report units to device pixels. Scale the point size so that the glyphs come out
    // at pointSize * 96 / 72 report units on any device.
    QFont f = printFont(family, pointSize * kUnitsPerInch / (deviceDpi > 0 ? deviceDpi : kUnitsPerInch), bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

PageItem PageItem::makeText(const QRectF& box, const QString& text, const TextStyle& style, Qt::Alignment align) {
    PageItem i;
    i.kind = Kind::Text;
    i.rect = box;
    i.text = text;
    i.style = style;
    i.align = align;
    return i;
}

PageItem PageItem::makeLine(const QPointF& from, const QPointF& to, double width, const QColor& color) {
    PageItem i;
    i.kind = Kind::Line;
    i.rect = QRectF(from, to);
    i.penWidth = width;
    i.color = color;
    return i;
}

PageItem PageItem::makeRect(const QRectF& box, double width, const QColor& color, bool filled) {
    PageItem i;
    i.kind = Kind::Rect;
    i.rect = box;
    i.penWidth = width;
    i.color = color;
    i.filled = filled;
    return i;
}

PageItem PageItem::makePicture(const QRectF& box, const QImage& image) {
    PageItem i;
    i.kind = Kind::Picture;
    i.rect = box;
    i.image = image;
    return i;
}

PageItem PageItem::translated(double dx, double dy) const {
    PageItem i = *this;
    i.rect.translate(dx, dy);
    return i;
}

double PageItem::bottom() const {
    if (kind == Kind::Line) return std::max(rect.top(), rect.bottom()) + penWidth / 2;
    return rect.bottom();
}

}  // namespace kv::report

#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

namespace kv::report {

// Report units: 1/96 inch ("report pixels"), the unit bill layouts are designed in.
// A4 portrait is 793.7 x 1122.5 units; 10 mm is 37.8 units. Font sizes stay in points.
inline constexpr double kUnitsPerInch = 96.0;
inline constexpr double mmToUnits(double mm) { return mm * kUnitsPerInch / 25.4; }
inline constexpr double unitsToMm(double units) { return units * 25.4 / kUnitsPerInch; }

// Font of a text item. An empty family means the default print family.
struct TextStyle {
    QString family;
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = QColor(0, 0, 0);

    // The base font of bills: default family, 10 pt, black.
    static TextStyle base() { return {}; }
    // The font at a given point size for a device of `dpi` dots per inch whose painter is scaled
    // so that one report unit is one user-space unit.
    QFont font(double deviceDpi = kUnitsPerInch) const;
    bool operator==(const TextStyle&) const = default;
};

// One positioned thing on a page, in report units from the page's top-left corner.
struct PageItem {
    enum class Kind { Text, Line, Rect, Picture };

    Kind kind = Kind::Text;
    QRectF rect;      // Text: box (text is clipped to it); Rect, Picture: box; Line: from topLeft to bottomRight
    QString text;     // Text only
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    TextStyle style;  // Text only
    double penWidth = 1.0;     // Line, Rect
    QColor color = QColor(0, 0, 0);  // Line, Rect
    bool filled = false;       // Rect: filled with `color`
    QImage image;              // Picture only
    bool pageNumbers = false;  // Text: "{page}" and "{pages}" are replaced when the pages are known

    static PageItem makeText(const QRectF& box, const QString& text, const TextStyle& style,
                             Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    static PageItem makeLine(const QPointF& from, const QPointF& to, double width = 1.0,
                             const QColor& color = QColor(0, 0, 0));
    static PageItem makeRect(const QRectF& box, double width = 1.0, const QColor& color = QColor(0, 0, 0),
                             bool filled = false);
    static PageItem makePicture(const QRectF& box, const QImage& image);

    PageItem translated(double dx, double dy) const;
    // Lowest y the item reaches.
    double bottom() const;
};

struct Page {
    std::vector<PageItem> items;
};

}  // namespace kv::report

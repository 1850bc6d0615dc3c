#include "shell/appicons.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace kv::ui {

namespace {

// Both icons are drawn on a 256-unit square.
constexpr double kUnits = 256.0;

void paintTile(QPainter& p, const QColor& from, const QColor& to) {
    QLinearGradient g(QPointF(0, 0), QPointF(kUnits, kUnits));
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(12, 12, 232, 232), 48, 48);
}

// A gear of eight teeth with a hole, white on the program's blue (the colours of its main window).
void paintWorkshop(QPainter& p) {
    paintTile(p, QColor(0x1d, 0x4e, 0x89), QColor(0x4f, 0x8f, 0xd2));
    const QPointF c(128, 128);
    QPainterPath gear;
    gear.addEllipse(c, 66, 66);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-17, -92, 34, 40), 6, 6);
        gear = gear.united(QTransform().translate(c.x(), c.y()).rotate(i * 45.0).map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(c, 28, 28);
    p.setBrush(Qt::white);
    p.drawPath(gear.subtracted(hole));
    // A ring inside the rim, in the tile's colour: the gear reads as a part, not a flower.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x2b, 0x63, 0xa6), 8));
    p.drawEllipse(c, 48, 48);
}

// A database (a stack of discs) with a turning arrow: back up and restore.
void paintRestore(QPainter& p) {
    paintTile(p, QColor(0x17, 0x5e, 0x4f), QColor(0x3c, 0xa6, 0x86));
    const QColor band(0x23, 0x7d, 0x68);
    const double left = 60, width = 120, top = 52, rise = 26, body = 120;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath cylinder;
    cylinder.setFillRule(Qt::WindingFill);
    cylinder.addEllipse(QRectF(left, top, width, 2 * rise));
    cylinder.addRect(QRectF(left, top + rise, width, body));
    cylinder.addEllipse(QRectF(left, top + body, width, 2 * rise));
    p.drawPath(cylinder.simplified());
    // The rims of the top and of the two lower discs.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(band, 7));
    p.drawEllipse(QRectF(left + 6, top + 5, width - 12, 2 * rise - 10));
    for (const double y : {top + body / 3.0, top + 2.0 * body / 3.0})
        p.drawArc(QRectF(left, y, width, 2 * rise), 180 * 16, 180 * 16);

    // The arrow: an orange disc at the lower right, a white arc that ends in a head.
    const QPointF c(178, 180);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0x8a, 0x24));
    p.drawEllipse(c, 50, 50);
    p.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const double r = 27;
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 100 * 16, 250 * 16);
    // The head sits where the arc starts (100 degrees, counter-clockwise from three o'clock).
    const double a = 100.0 * std::numbers::pi / 180.0;
    const QPointF tip(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF{tip + QPointF(-20, 0), tip + QPointF(10, -17), tip + QPointF(10, 17)});
}

}  // namespace

QImage programIconImage(ProgramIcon which, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kUnits, size / kUnits);
    if (which == ProgramIcon::Workshop)
        paintWorkshop(p);
    else
        paintRestore(p);
    p.end();
    return image;
}

QIcon programIcon(ProgramIcon which) {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(programIconImage(which, size)));
    return icon;
}

}  // namespace kv::ui

#include "shell/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kv::ui {

void paintBackground(QPainter& p, const QRect& area, bool withTitle) {
    QLinearGradient g(area.topLeft(), area.bottomRight());
    g.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    g.setColorAt(1, QColor(0x7f, 0xb2, 0xe5));
    p.fillRect(area, g);
    // A gear-like ring and the product name.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 40), 18));
    const int r = area.height() / 3;
    p.drawEllipse(QPoint(area.right() - r, area.bottom() - r / 2), r, r);
    if (!withTitle) return;
    QFont f = p.font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(area.adjusted(24, 24, -24, -24), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Tarvane汽配汽修管理软件"));
}

QPixmap splashPicture(const QSize& size) {
    QPixmap pm(size);
    QPainter p(&pm);
    paintBackground(p, QRect(QPoint(0, 0), size));
    QFont f = p.font();
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), size).adjusted(24, 24, -24, -16), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("正在启动，请稍候……"));
    return pm;
}

}  // namespace kv::ui

#include "shell/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <iterator>

namespace kv::ui {

namespace {

// The standard pictures of the twelve toolbar buttons, in toolbar order.
constexpr QStyle::StandardPixmap kToolbarPixmaps[] = {
    QStyle::SP_FileDialogNewFolder,    QStyle::SP_DialogApplyButton, QStyle::SP_FileDialogDetailedView,
    QStyle::SP_FileDialogInfoView,     QStyle::SP_ArrowDown,         QStyle::SP_DialogSaveButton,
    QStyle::SP_FileDialogListView,     QStyle::SP_FileDialogContentsView, QStyle::SP_DirHomeIcon,
    QStyle::SP_DriveNetIcon,           QStyle::SP_ComputerIcon,      QStyle::SP_BrowserReload};

}  // namespace

QIcon toolbarPicture(int index, const QStyle& style, const QSize& size, qreal dpr) {
    const QIcon icon = style.standardIcon(kToolbarPixmaps[index % int(std::size(kToolbarPixmaps))]);
    const QSize pixels = (QSizeF(size) * dpr).toSize();
    // The largest picture the icon has, brought to the size: an icon never draws larger than its
    // largest picture, so one that a style or theme has only small would stand out smaller.
    QSize largest;
    for (const QSize& s : icon.availableSizes())
        if (qint64(s.width()) * s.height() > qint64(largest.width()) * largest.height()) largest = s;
    const QPixmap source = icon.pixmap(largest.isValid() ? largest.expandedTo(pixels) : pixels, 1.0);
    QPixmap picture(pixels);
    picture.fill(Qt::transparent);
    if (!source.isNull()) {
        const QPixmap scaled = source.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&picture);
        p.drawPixmap((pixels.width() - scaled.width()) / 2, (pixels.height() - scaled.height()) / 2, scaled);
    }
    picture.setDevicePixelRatio(dpr);
    return QIcon(picture);
}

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

const QString kStartingLine = QStringLiteral("正在启动，请稍候……");

QPixmap splashPicture(const QSize& size, const QString& line) {
    QPixmap pm(size);
    QPainter p(&pm);
    paintBackground(p, QRect(QPoint(0, 0), size));
    if (line.isEmpty()) return pm;
    QFont f = p.font();
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.setPen(Qt::white);
    // A line too long for the picture's width goes on below, never cut off.
    p.drawText(QRect(QPoint(0, 0), size).adjusted(24, 24, -24, -16), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, line);
    return pm;
}

}  // namespace kv::ui

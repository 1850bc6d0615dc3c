#include "shell/fast.h"

#include "shell/artwork.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QThread>

TForm_Fast::TForm_Fast(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TForm_Fast"));
    setWindowTitle(QStringLiteral("启动窗口"));
    setFixedSize(480, 280);
}

void TForm_Fast::showNow() {
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    show();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    shownAt_ = QDateTime::currentDateTime();
}

void TForm_Fast::holdAtLeast(int ms) const {
    const qint64 left = ms - shownAt_.msecsTo(QDateTime::currentDateTime());
    if (left > 0) QThread::msleep(static_cast<unsigned long>(left));
}

void TForm_Fast::showStatus(const QString& text) {
    status_ = text;
    if (!isVisible()) return;
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TForm_Fast::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(rect(), kv::ui::splashPicture(size()));
    if (status_.isEmpty()) return;
    const QRect band(0, height() - 34, width(), 34);
    p.fillRect(band, QColor(0, 0, 0, 150));
    p.setPen(Qt::white);
    p.drawText(band.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, status_);
}

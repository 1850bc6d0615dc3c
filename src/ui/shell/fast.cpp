/*
 * Shows a splash window that gets painted even while no event loop is running. showNow() and
 * showStatus() repaint directly, then process pending events but leave user input queued.
 * showNow() must come before holdAtLeast(), which counts from the time it stored.
 */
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
    // With ms = 1000 and 300 ms gone, the thread sleeps 700 ms; a rest of zero or less returns at
    // once.
    const qint64 left = ms - shownAt_.msecsTo(QDateTime::currentDateTime());
    if (left > 0) QThread::msleep(static_cast<unsigned long>(left));
}

void TForm_Fast::showStatus(const QString& text) {
    status_ = text;
    // Before the window is visible the text is just stored, and the first paint picks it up.
    if (!isVisible()) return;
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TForm_Fast::paintEvent(QPaintEvent*) {
    // One line at the picture's foot: what start-up is doing takes the place of the starting line.
    QPainter p(this);
    p.drawPixmap(rect(), kv::ui::splashPicture(size(), status_.isEmpty() ? kv::ui::kStartingLine : status_));
}

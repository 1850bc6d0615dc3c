/*
 * Works out sizes and positions with the window frame included, so that title bar and borders stay
 * within the screen's free area too. centreOn places the window first and then leaves any
 * correction to fitOnScreen.
 */
#include "framework/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kv::ui {

void fitOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    // The frame (title bar, borders) comes on top of the window's own size.
    const QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
    const QSize room = free.size() - frameExtra;
    QSize size = window->size();
    const bool shrink = size.width() > room.width() || size.height() > room.height();
    if (shrink) {
        // With a free area of 1366 × 728 and a frame adding 16 × 39, the room is 1350 × 689, and a
        // 1400 × 600 window becomes 1350 × 600. The minimum size wins over the room.
        size = size.boundedTo(room).expandedTo(window->minimumSize());
        window->resize(size);
        window->move(free.center() - QPoint(size.width() / 2, size.height() / 2) - QPoint(frameExtra.width() / 2, frameExtra.height() / 2));
        return;
    }
    QRect g = window->frameGeometry();
    if (g.right() > free.right()) g.moveRight(free.right());
    if (g.bottom() > free.bottom()) g.moveBottom(free.bottom());
    if (g.left() < free.left()) g.moveLeft(free.left());
    if (g.top() < free.top()) g.moveTop(free.top());
    // move() places the frame's corner, so the corner of `g` fits without correction.
    if (g.topLeft() != window->frameGeometry().topLeft()) window->move(g.topLeft());
}

void centreOn(QWidget* window, const QWidget* over) {
    if (over) window->move(over->frameGeometry().center() - QPoint(window->frameGeometry().width() / 2, window->frameGeometry().height() / 2));
    fitOnScreen(window);
}

}  // namespace kv::ui

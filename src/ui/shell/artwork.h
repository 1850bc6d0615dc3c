#pragma once

#include <QPixmap>
#include <QSize>

namespace kv::ui {

// The pictures of the shell: splash and main-window background, drawn by the program itself.
QPixmap splashPicture(const QSize& size);
void paintBackground(class QPainter& p, const QRect& area, bool withTitle = true);

}  // namespace kv::ui

#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

class QStyle;

namespace kv::ui {

// The pictures of the shell: splash and main-window background, drawn by the program itself.
QPixmap splashPicture(const QSize& size);
void paintBackground(class QPainter& p, const QRect& area, bool withTitle = true);
// The picture of the main window's toolbar button `index` (in toolbar order), exactly `size` at the
// device pixel ratio `dpr` whatever sizes the style or the icon theme has of it: every button's
// picture is drawn as large as the others.
QIcon toolbarPicture(int index, const QStyle& style, const QSize& size, qreal dpr);

}  // namespace kv::ui

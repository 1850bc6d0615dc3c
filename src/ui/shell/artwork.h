#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QStyle;

namespace kv::ui {

// The start window's line while nothing else is said: "正在启动，请稍候……".
extern const QString kStartingLine;

// The pictures of the shell, drawn by the program itself: the splash picture with `line` at its
// foot (none when empty), and the main window's background.
QPixmap splashPicture(const QSize& size, const QString& line = {});
void paintBackground(class QPainter& p, const QRect& area, bool withTitle = true);
// The picture of the main window's toolbar button `index` (in toolbar order), exactly `size` at the
// device pixel ratio `dpr` whatever sizes the style or the icon theme has of it: every button's
// picture is drawn as large as the others.
QIcon toolbarPicture(int index, const QStyle& style, const QSize& size, qreal dpr);

}  // namespace kv::ui

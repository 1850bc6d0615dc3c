#pragma once

class QWidget;

namespace kv::ui {

// Keeps a window on its screen: a window larger than the screen's free area is made smaller,
// and one that reaches past an edge is moved back (centred when it had to shrink). Shop screens
// are often 1366 × 768.
void fitOnScreen(QWidget* window);

// Centres a window on another one (a dialog on the main window) and keeps it on the screen: a
// dialog wider than the window it is centred on does not reach past the screen's edge.
void centreOn(QWidget* window, const QWidget* over);

}  // namespace kv::ui

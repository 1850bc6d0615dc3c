#pragma once

#include <QString>

class QWidget;

namespace kv::test {

// Saves a picture of the window as <KV_SCREENSHOT_DIR>/<name>.png when that variable is set,
// so a person can look at what a test left on the screen. Does nothing otherwise.
void saveScreenshot(QWidget* window, const QString& name);

}  // namespace kv::test

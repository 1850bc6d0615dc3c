#pragma once

#include <QByteArray>

#include <functional>

class QWidget;

namespace kv {
class SettingsCache;
}

namespace kv::ui {

// The text print ("打印退纸") of a list or a bill to the device of the print settings. The whole
// text is made first (`make`): what stops it there (a figure that is no number, a print setting
// that is no whole number, a character the printer cannot print) is told in its own words and
// nothing is sent. A device that cannot be opened or written shows "未安装打印机或打印机驱动程序错误？";
// what was sent before stays with the printer. True when the whole text was sent.
bool printText(QWidget* parent, const std::function<QByteArray()>& make, const SettingsCache& settings);

}  // namespace kv::ui

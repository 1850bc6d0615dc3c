#pragma once

#include "framework/messages.h"

namespace kv::ui {

// A warning with the caption its Part gives (for example "信息提示").
void warn(QWidget* parent, const QString& text, const QString& caption);
// The caption of the last message box shown or answered by the hook.
QString lastCaption();

}  // namespace kv::ui

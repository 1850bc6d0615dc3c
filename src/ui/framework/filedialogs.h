#pragma once

#include <QString>

#include <functional>

class QFileDialog;

namespace kv::ui {

// Shows a file dialog set up by the caller and returns the chosen file, "" when the user
// cancelled.
QString runFileDialog(QFileDialog& dialog);

// Tests answer the next file dialog without showing it: the hook gets the dialog as set up
// (title, filters, the name it offers) and returns the file chosen, "" for cancel. It answers
// one dialog only.
using FileDialogHook = std::function<QString(QFileDialog&)>;
void answerNextFileDialog(FileDialogHook hook);

}  // namespace kv::ui

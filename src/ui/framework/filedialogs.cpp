#include "framework/filedialogs.h"

#include <QFileDialog>
#include <utility>

namespace kv::ui {

namespace {
FileDialogHook& hook() {
    static FileDialogHook h;
    return h;
}
}  // namespace

void answerNextFileDialog(FileDialogHook h) { hook() = std::move(h); }

QString runFileDialog(QFileDialog& dialog) {
    if (hook()) {
        const FileDialogHook answer = std::exchange(hook(), FileDialogHook());
        return answer(dialog);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace kv::ui

/*
 * Starts file dialogs in a sensible folder and remembers where they ended. The folders sit in a
 * static hash keyed by the dialog's object name, and a one-shot hook sits beside it. A dialog gets
 * its folder first and its offered name second, is answered by the hook or the user, and a
 * non-empty answer updates the hash.
 */
#include "framework/filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>

#include <utility>

namespace kv::ui {

namespace {

FileDialogHook& hook() {
    static FileDialogHook h;
    return h;
}

// The folder of the last file chosen, per kind of dialog, for this run of the program.
QHash<QString, QString>& lastFolders() {
    static QHash<QString, QString> folders;
    return folders;
}

QString startFolder(const QString& kind, const QString& proposed) {
    const QString last = lastFolders().value(kind);
    // A remembered folder may be gone by now, so it is checked again before it wins over the
    // proposal.
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    if (!proposed.isEmpty() && QFileInfo(proposed).isDir()) return QFileInfo(proposed).absoluteFilePath();
    return QDir::homePath();
}

}  // namespace

void answerNextFileDialog(FileDialogHook h) { hook() = std::move(h); }

void forgetFileDialogFolders() { lastFolders().clear(); }

QString runFileDialog(QFileDialog& dialog, const QString& offeredName, const QString& proposedFolder) {
    const QString kind = dialog.objectName();
    dialog.setDirectory(startFolder(kind, proposedFolder));
    if (!offeredName.isEmpty()) dialog.selectFile(offeredName);
    QString chosen;
    if (hook()) {
        // The hook is taken out before it runs, so a dialog opened from inside it is not answered
        // by the same hook.
        const FileDialogHook answer = std::exchange(hook(), FileDialogHook());
        chosen = answer(dialog);
    } else if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        chosen = dialog.selectedFiles().constFirst();
    }
    if (!chosen.isEmpty()) lastFolders().insert(kind, QFileInfo(chosen).absolutePath());
    return chosen;
}

}  // namespace kv::ui

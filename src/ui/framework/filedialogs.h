#pragma once

#include <QString>

#include <functional>

class QFileDialog;

namespace kv::ui {

// Shows a file dialog set up by the caller and returns the chosen file, "" when the user
// cancelled. Every open, save and export dialog goes through here, so all of them start alike:
// in the folder where the user last chose a file in a dialog of the same kind (the dialog's
// object name) while the program runs, else in `proposedFolder` when that is an existing folder,
// else in the user's home folder; never in the folder the program happened to be started from.
// `offeredName` is the file name the dialog offers in that folder ("" for none).
QString runFileDialog(QFileDialog& dialog, const QString& offeredName = {}, const QString& proposedFolder = {});

// Forgets the folders last used, so the next dialogs start as on a fresh start of the program.
void forgetFileDialogFolders();

// Tests answer the next file dialog without showing it: the hook gets the dialog as set up
// (title, filters, the folder it starts in, the name it offers) and returns the file chosen, ""
// for cancel. It answers one dialog only.
using FileDialogHook = std::function<QString(QFileDialog&)>;
void answerNextFileDialog(FileDialogHook hook);

}  // namespace kv::ui

#pragma once

class QApplication;

namespace kv::ui {

// Fonts that draw Chinese correctly, Qt's own Chinese texts for standard buttons and dialogs,
// and the program's names.
void setupApplication(QApplication& app);

// The start-up chain: splash, account-set chooser, login, main window. Returns the exit code.
int runStartup(QApplication& app);

}  // namespace kv::ui

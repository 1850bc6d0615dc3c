#pragma once

#include <QStringList>

class QApplication;

namespace kv {
class DataPlace;
}

namespace kv::ui {

// What both programs do first: the first password taken out of the environment (see
// passwords::takeEnvironmentPassword), fonts that draw Chinese correctly, Qt's own Chinese texts
// for standard buttons and dialogs, and the program's names.
void setupApplication(QApplication& app);

// The question asked when the main database is missing but the data folder still holds `found`.
QString missingMainQuestion(const DataPlace& place, const QStringList& found);

// The start-up chain: splash, account-set chooser, login, main window. Returns the exit code.
int runStartup(QApplication& app);

}  // namespace kv::ui

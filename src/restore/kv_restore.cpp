/*
 * Starts the backup and restore tool with one window, working on the data place taken from the
 * environment, and runs until the event loop ends.
 */
#include "restorewindow.h"
#include "shell/appicons.h"
#include "shell/startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kv::ui::setupApplication(app);
    QApplication::setWindowIcon(kv::ui::programIcon(kv::ui::ProgramIcon::Restore));
    QGuiApplication::setDesktopFileName(QStringLiteral("korvex-restore"));
    restore::TForm_main window(kv::DataPlace::fromEnvironment());
    window.show();
    return app.exec();
}

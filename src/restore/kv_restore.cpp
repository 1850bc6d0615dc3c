#include "restorewindow.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kv::ui::setupApplication(app);
    restore::TForm_main window(kv::DataPlace::fromEnvironment());
    window.show();
    return app.exec();
}

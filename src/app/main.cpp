#include "shell/startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kv::ui::setupApplication(app);
    return kv::ui::runStartup(app);
}

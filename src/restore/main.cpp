/*
 * Shows the data folder resolved from the environment in a message box and exits once the box is
 * closed.
 */
#include "db/dataplace.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvex"));
    QMessageBox::information(nullptr, QStringLiteral("Korvex软件"),
                             QStringLiteral("数据文件夹：%1").arg(kv::DataPlace::fromEnvironment().dir()));
    return 0;
}

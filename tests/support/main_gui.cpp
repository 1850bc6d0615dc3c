#include "shell/passwords.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // GUI tests run offscreen unless told otherwise (also when CTest lists them).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvex-test"));
    kv::passwords::useMinimumCost(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

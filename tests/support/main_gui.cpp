#include "shell/passwords.h"
#ifdef KV_TEST_WINDOWS
#include "framework/fieldkeys.h"
#endif

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

// What CTest takes for "skipped".
constexpr int kSkipped = 77;

int main(int argc, char** argv) {
    // The run against the database server needs one named (scripts/test starts a throw-away one).
    if (!qEnvironmentVariableIsEmpty("KV_TEST_SERVER") && qEnvironmentVariableIsEmpty("PGHOST")) {
        std::puts("KV_TEST_SERVER is set but no server is named (PGHOST): skipped");
        return kSkipped;
    }
    // GUI tests run offscreen unless told otherwise (also when CTest lists them).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvex-test"));
    kv::passwords::useMinimumCost(true);
#ifdef KV_TEST_WINDOWS
    kv::ui::guardDialogDefaults(app);
    kv::ui::letWindowKeysWin(app);
#endif
    ::testing::InitGoogleTest(&argc, argv);

    // A modal window that nobody answers would hang the run offscreen: name it and stop.
    QPointer<QWidget> stuck;
    int seconds = 0;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->isModal()) m = w;
        }
        if (m != stuck) {
            stuck = m;
            seconds = 0;
            return;
        }
        if (m && ++seconds >= 60) {
            std::fprintf(stderr, "a modal window stayed open for a minute: %s \"%s\"\n", m->metaObject()->className(),
                         m->windowTitle().toLocal8Bit().constData());
            std::fflush(stderr);
            std::abort();
        }
    });
    watchdog.start(1000);
    return RUN_ALL_TESTS();
}

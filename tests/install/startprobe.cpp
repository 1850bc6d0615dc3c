// Loaded into an installed program with LD_PRELOAD, this follows its start-up as a user would and
// reports what the windows show, so a test can start the real program without a test hook in it.
//
//   KV_PROBE_STEPS  "window>button;window>button..." : wait for the visible window of that object
//                   name, write what it shows, then click the button of that object name (or close
//                   the window when the button is "close")
//   KV_PROBE_OUT    the file the report goes to
//
// A message box that shows up instead is written out and the program ends with status 3; no
// window after 60 seconds ends it with status 4.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

struct Step {
    QString window;
    QString button;
};

QList<Step> g_steps;
QFile* g_out = nullptr;
QElapsedTimer g_clock;

void say(const QString& line) {
    g_out->write(line.toUtf8() + '\n');
    g_out->flush();
}

void describe(QWidget* w) {
    say(QStringLiteral("window %1 \"%2\"").arg(w->objectName(), w->windowTitle()));
    for (auto* view : w->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = view->model();
        if (!m) continue;
        for (int r = 0; r < m->rowCount() && r < 20; ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
            say(QStringLiteral("  row %1: %2").arg(view->objectName(), cells.join(u'|')));
        }
    }
    for (auto* box : w->findChildren<QComboBox*>()) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        say(QStringLiteral("  list %1: %2").arg(box->objectName(), items.join(u'|')));
    }
}

void poll() {
    if (g_steps.isEmpty()) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            say(QStringLiteral("message \"%1\"").arg(box->text()));
            std::_Exit(3);
        }
        if (w->objectName() != g_steps.first().window) continue;
        const Step step = g_steps.takeFirst();
        describe(w);
        if (step.button == QLatin1String("close")) {
            w->close();
        } else if (auto* b = w->findChild<QPushButton*>(step.button)) {
            say(QStringLiteral("click %1").arg(step.button));
            QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection);
        } else {
            say(QStringLiteral("no button %1").arg(step.button));
            std::_Exit(5);
        }
        g_clock.restart();
        return;
    }
    if (g_clock.elapsed() > 60000) {
        QStringList shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) shown << w->objectName();
        say(QStringLiteral("timeout waiting for %1; shown: %2").arg(g_steps.first().window, shown.join(u',')));
        std::_Exit(4);
    }
}

void start() {
    const QString out = qEnvironmentVariable("KV_PROBE_OUT");
    const QString steps = qEnvironmentVariable("KV_PROBE_STEPS");
    if (out.isEmpty() || steps.isEmpty()) return;
    g_out = new QFile(out);
    if (!g_out->open(QIODevice::WriteOnly | QIODevice::Append)) std::_Exit(6);
    for (const QString& s : steps.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = s.split(u'>');
        g_steps.append({parts.value(0), parts.value(1)});
    }
    g_clock.start();
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &poll);
    timer->start(50);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(start)

#pragma once

#include "support/fixture.h"
#include "support/screenshots.h"

#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace kv::ui {
void register_masterdata_screens(ScreenCatalog& catalog);
}

namespace kv::test {

// A logged-in session with the screens of this subsystem.
struct Screens {
    SessionFixture fx;
    QTemporaryDir dir;
    DataPlace place{dir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog catalog;
    ui::AppContext ctx{fx.session(), place, windows, catalog};
    Screens() { ui::register_masterdata_screens(catalog); }
    Database& db() { return fx.db(); }
};

// Answers every message box: Yes to questions, OK otherwise; keeps the texts.
struct Messages {
    QStringList texts;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons buttons) {
            texts << text;
            return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    ~Messages() { ui::setMessageHook({}); }
};

// Runs `act` on the next modal window as soon as it shows. The timer stops by itself once used;
// delete it to stop waiting.
inline QPointer<QTimer> onNextModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
    return timer;
}

inline qint64 countOf(Database& db, const char* table, const QString& where = {}) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1 %2").arg(QLatin1String(table), where)).toLongLong();
}

}  // namespace kv::test

#pragma once

// Helpers of the ordering and inventory window tests: message answers, an application context
// with the screens of this subsystem (and of stock-in), modal windows answered by timers.
#include "support/fixture.h"
#include "support/screenshots.h"

#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace kv::ui {
void register_stockin_screens(ScreenCatalog& catalog);
void register_inventory_screens(ScreenCatalog& catalog);
void register_masterdata_screens(ScreenCatalog& catalog);
}  // namespace kv::ui

namespace kv::test {

// Answers message boxes in order (then `fallback`) and keeps their texts.
struct Messages {
    QStringList texts;
    std::deque<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton fallback = QMessageBox::Ok;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            texts << text;
            if (answers.empty()) return fallback;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~Messages() { ui::setMessageHook({}); }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
};

struct App {
    SessionFixture f;
    QTemporaryDir dataDir;
    DataPlace place{dataDir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    App() {
        QDir().mkpath(place.backupDir());
        ui::register_masterdata_screens(screens);
        ui::register_stockin_screens(screens);
        ui::register_inventory_screens(screens);
        // Two employees for the handler lists.
        f.db().exec(QStringLiteral("INSERT INTO vm64_users (dlxm, dlxm_ty, kv_yhbs) VALUES ('张三', '@@ZS', '0'), ('李四', '@@LS', '0')"));
    }
    int count(const QString& sql, const Params& p = {}) { return f.db().scalar(sql, p).toInt(); }
    QString text(const QString& sql, const Params& p = {}) { return f.db().scalarText(sql, p); }
    template <class T>
    T* newest() {
        QList<QWidget*> docs = windows.documents();
        for (qsizetype i = docs.size() - 1; i >= 0; --i)
            if (auto* w = qobject_cast<T*>(docs[i])) return w;
        return nullptr;
    }
};

// Runs `act` on the next modal window of type T once it is shown (the caller then blocks in exec()).
template <class T>
void onModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            QApplication::setActiveWindow(w);
            act(w);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
        }
    });
    timer->start();
}

template <class T = QWidget>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

inline void activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// A key pressed in a window, as the user does it: the window is the active one first.
inline void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, key, mods);
}

// A window fits a 1366 × 768 screen.
inline void expectFits(QWidget* w) {
    EXPECT_LE(w->frameGeometry().width(), 1366) << w->objectName().toStdString();
    EXPECT_LE(w->frameGeometry().height(), 768) << w->objectName().toStdString();
}

}  // namespace kv::test

#pragma once

// What the finance screen tests share: an application context over a fresh shop database with the
// finance screens registered, answers to message boxes, and helpers to act on modal windows.
#include "../../core/finance/financefixture.h"

#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "shell/session.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace kv::ui {
void register_finance_screens(ScreenCatalog& catalog);
}  // namespace kv::ui

namespace financeui {

using namespace kv;

// Answers message boxes in order (then `fallback`) and keeps their texts.
struct Messages {
    QStringList texts;
    std::deque<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton fallback = QMessageBox::Yes;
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

struct App : test::FinanceShop {
    QTemporaryDir dataDir;
    DataPlace place{dataDir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    App() {
        ui::register_finance_screens(screens);
        db().insertRow(QStringLiteral("vm64_users"), {{QStringLiteral("dlxm"), QStringLiteral("小李")}, {QStringLiteral("kv_yhbs"), QStringLiteral("0")}});
    }
    void withoutRight(const char* code) {
        QString& rights = f.session().loginState().userRights;
        rights.remove(QStringLiteral("*%1@").arg(QString::fromLatin1(code)), Qt::CaseInsensitive);
    }
};

// Runs `act` on the next modal window of type T once it is shown (the caller then blocks in exec()).
template <class T>
void onModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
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

inline void press(QWidget* w, Qt::Key key) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, key);
}

inline void choose(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    if (i >= 0) c->setCurrentIndex(i);
    else c->setEditText(text);
}

// Fills a settlement dialog's payment, method and handler.
template <class D>
void pay(D* d, const char* amount) {
    auto* box = d->payment();
    box->clear();
    QTest::keyClicks(box, QString::fromLatin1(amount));
    choose(child<QComboBox>(d, "vm_fkfs"), QStringLiteral("现金"));
    child<QComboBox>(d, "vm_ywy")->setEditText(QStringLiteral("小李"));
    child<QLineEdit>(d, "zph")->setText(QStringLiteral("T-9"));
}

}  // namespace financeui

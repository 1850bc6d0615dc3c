// Shared set-up of the estimate, complaint and repair query screen tests: a logged-in session on
// a fresh database with the repair dictionaries, a stock row, and helpers to answer modal windows.
#pragma once

#include "support/fixture.h"

#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "shell/session.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace kv::ui {
// Puts a test on a prepared repair shop: one object fills a fresh database with dictionary rows
// and a stock row and bundles the context that windows are built from, while another intercepts
// message boxes and answers them from a queue. A test creates both, adds its documents through the
// row helpers, opens a window with the context and then reads the database back through the query
// helpers. Message boxes go through the hook; real modal windows are met by a polling timer, which
// has to be armed before the window opens.
void register_repair_screens(ScreenCatalog& catalog);
void register_masterdata_screens(ScreenCatalog& catalog);
}  // namespace kv::ui

namespace repair2test {

using namespace kv;

// The hook captures this object's address, so the object must stay in place while it is installed.
// The destructor clears the hook altogether and does not bring back an earlier one.
struct Messages {
    QStringList texts;
    QStringList captions;  // the caption of each box
    // Taken from the front, one per box; an empty queue answers Ok. With {No, Yes} queued, the
    // first box gets No, the second Yes and the third Ok.
    std::deque<QMessageBox::StandardButton> answers;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            texts << text;
            captions << ui::lastCaption();
            if (answers.empty()) return QMessageBox::Ok;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~Messages() { ui::setMessageHook({}); }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
};

// Member order matters: the members are built from top to bottom, so the folder exists before
// `place` takes its path, and `ctx` comes after everything it is given.
struct App {
    test::SessionFixture f;
    QTemporaryDir dataDir;
    DataPlace place{dataDir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    qint64 oil = 0;
    App() {
        QDir().mkpath(place.backupDir());
        ui::register_repair_screens(screens);
        ui::register_masterdata_screens(screens);
        Database& db = f.db();
        db.exec(QStringLiteral("INSERT INTO kv_zd_wxry (rybm, ryxm, ryxm_ty, bm) VALUES ('R01', '张师傅', '@@ZSF', '维修部'), ('R02', '王小二', '@@WXE', '维修部')"));
        db.exec(QStringLiteral("INSERT INTO kv_zd_wxfl (wxfl) VALUES ('保养'), ('事故')"));
        db.exec(QStringLiteral("INSERT INTO kv_zd_tsfl (tsfl) VALUES ('服务态度'), ('维修质量')"));
        db.exec(QStringLiteral("INSERT INTO kv_zd_wxxm (wxxmbm, wxxmmc, wxxmmc_ty, bzgs, gsf, tcbl) VALUES "
                               "('BY01', '小保养', '@@XBY', '1', '100', '10')"));
        db.exec(QStringLiteral("INSERT INTO kv_zd_qtxm (qtxmbm, qtxmmc, qtxmmc_ty, je) VALUES ('QT01', '拖车费', '@@TCF', '200')"));
        oil = db.insertRow(QStringLiteral("vm64_xsgl_xsd"),
                           {{QStringLiteral("ljdh"), QStringLiteral("JY-5W30")}, {QStringLiteral("ljmc"), QStringLiteral("机油5W30")},
                            {QStringLiteral("kcsl"), QStringLiteral("10")}, {QStringLiteral("ckjj"), QStringLiteral("40.00")},
                            {QStringLiteral("lsjg"), QStringLiteral("55.00")}, {QStringLiteral("kw"), QStringLiteral("A-01")},
                            {QStringLiteral("dw"), QStringLiteral("瓶")}});
        // Runs after the inserts, so what the session reads here already sees the rows above.
        f.session().reloadSettings();
    }
    // toInt also gives 0 for a value that is no number, so an expected 0 does not tell the two
    // apart.
    int count(const QString& sql) { return f.db().scalar(sql).toInt(); }
    QString text(const QString& sql) { return f.db().scalarText(sql); }
    // A header row of kv_wxgl_wxd with the given columns.
    qint64 header(const QString& number, std::initializer_list<std::pair<const char*, const char*>> columns) {
        Params p{{QStringLiteral("vm_dh"), number}};
        for (const auto& [c, v] : columns) p.insert(QString::fromLatin1(c), QString::fromUtf8(v));
        return f.db().insertRow(QStringLiteral("kv_wxgl_wxd"), p);
    }
    // A line of one of the three line tables.
    void line(const char* table, const QString& number, std::initializer_list<std::pair<const char*, const char*>> columns) {
        Params p{{QStringLiteral("vm_dh"), number}};
        for (const auto& [c, v] : columns) p.insert(QString::fromLatin1(c), QString::fromUtf8(v));
        f.db().insertRow(QString::fromLatin1(table), p);
    }
};

// Runs `act` on the modal window of class T as soon as it is shown.
template <class T>
void onModal(std::function<void(T*)> act) {
    // On the heap and without a parent, because this function returns before the first tick; both
    // branches below that end the polling delete it.
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before `act` runs: `act` may spin an event loop of its own, and another tick
            // there would run it a second time.
            timer->stop();
            timer->deleteLater();
            QApplication::setActiveWindow(w);
            act(w);
        } else if (++*tries > 500) {
            // Reached on the 501st tick without a match, about five seconds at 10 ms. A modal
            // window of another class counts as a miss too.
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
        }
    });
    // Ticks arrive only while an event loop runs, so call this before the code that opens the
    // window; the window's own modal loop then delivers them.
    timer->start();
}

// A missing child is recorded as a failure but does not stop the test, and the null pointer is
// returned to the caller.
template <class T = QWidget>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

inline void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, key, mods);
}

}  // namespace repair2test

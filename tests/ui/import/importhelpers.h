#pragma once

// Workbooks written with libxlsxwriter, a logged-in application and helpers for the windows.
#include "support/fixture.h"
#include "support/screenshots.h"

#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <deque>
#include <functional>
#include <memory>

namespace kv::ui {
void register_masterdata_screens(ScreenCatalog& catalog);
void register_stockin_screens(ScreenCatalog& catalog);
}  // namespace kv::ui

namespace kv::test {

// One sheet of a workbook: its name and its rows of cells. A QString cell is written as text, a
// number as a number, a QDate as a date formatted "yyyy-mm-dd"; an invalid QVariant stays empty.
struct SheetCells {
    QString name;
    QList<QVariantList> rows;
};

inline void writeWorkbook(const QString& path, const QList<SheetCells>& sheets) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    ASSERT_NE(wb, nullptr);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    for (const SheetCells& s : sheets) {
        const QByteArray name = s.name.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
        for (int r = 0; r < s.rows.size(); ++r) {
            const QVariantList& row = s.rows.at(r);
            for (int c = 0; c < row.size(); ++c) {
                const QVariant& v = row.at(c);
                const auto rr = static_cast<lxw_row_t>(r);
                const auto cc = static_cast<lxw_col_t>(c);
                if (!v.isValid()) continue;
                if (v.typeId() == QMetaType::QString) {
                    const QByteArray t = v.toString().toUtf8();
                    worksheet_write_string(ws, rr, cc, t.constData(), nullptr);
                } else if (v.typeId() == QMetaType::QDate) {
                    const QDate d = v.toDate();
                    lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, rr, cc, &dt, date);
                } else {
                    worksheet_write_number(ws, rr, cc, v.toDouble(), nullptr);
                }
            }
        }
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// A logged-in application with the screens of the master data and the stock-in.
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
    }
    Database& db() { return f.db(); }
    int count(const QString& sql, const Params& p = {}) { return f.db().scalar(sql, p).toInt(); }
    QString text(const QString& sql, const Params& p = {}) { return f.db().scalarText(sql, p); }
    QString path(const QString& file) const { return dataDir.filePath(file); }
};

// Answers message boxes in order (then `fallback`: Yes to questions, OK otherwise) and keeps
// their texts.
struct Messages {
    QStringList texts;
    std::deque<QMessageBox::StandardButton> answers;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons buttons) {
            texts << text;
            if (!answers.empty()) {
                const auto a = answers.front();
                answers.pop_front();
                return a;
            }
            return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    ~Messages() { ui::setMessageHook({}); }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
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

inline void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, key, mods);
}

}  // namespace kv::test

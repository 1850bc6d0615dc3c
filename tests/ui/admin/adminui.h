// What the administration screen tests share: a logged-in session on a fresh database, the
// window registry and screens, and the message boxes answered and recorded.
#pragma once

#include "support/fixture.h"
#include "support/screenshots.h"

#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTest>

namespace kv::test {

// Answers every message box with `answer` and keeps icon and text.
struct Messages {
    QStringList texts;
    QStringList captions;  // the caption of each box
    QList<QMessageBox::Icon> icons;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
            texts << text;
            captions << ui::lastCaption();
            icons << icon;
            if (buttons & answer) return answer;
            return QMessageBox::Ok;
        });
    }
    ~Messages() { ui::setMessageHook({}); }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
};

struct AdminApp {
    SessionFixture f;
    DataPlace place{f.temp().dir()};  // the fixture's Kvwxdb.db is the main database of this folder
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    AdminApp() {
        QFont font = QApplication::font();
        font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
        QApplication::setFont(font);
        ui::registerAllScreens(screens);
    }
    Database& db() { return f.db(); }
    QString lastLog() {
        return f.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1"));
    }
};

// Every visible caption of a window (labels, buttons, check boxes, tab captions) gets at least
// the width its text needs: nothing is cut off. Returns the captions that are.
inline QStringList cutCaptions(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->pixmap().isNull()) text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        else continue;
        if (text.trimmed().isEmpty()) continue;
        if (w->width() < w->minimumSizeHint().width()) out << text;
    }
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisibleTo(window)) continue;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i) && bar->tabRect(i).width() < bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                out << bar->tabText(i);
    }
    return out;
}

// Types text into a widget key by key, Chinese characters included (as an input method delivers them).
inline void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Shows a window offscreen and makes it the active one, so that keys reach it.
inline void showActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
}

}  // namespace kv::test

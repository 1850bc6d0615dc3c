// Change of user, lock screen and tips.
#include "support/fixture.h"
#include "support/screenshots.h"

#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"
#include "shell/help_bbxx.h"
#include "shell/help_nzdm.h"
#include "shell/main.h"
#include "shell/passwords.h"
#include "shell/shellrules.h"
#include "shell/xtgl_ghyh.h"
#include "shell/xtgl_lock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kv;

namespace {
// Members are built in the order declared and destroyed in reverse: place needs dir's path, and
// ctx takes the session, place, windows and screens, so ctx has to stay below them. The screens
// under test take ctx, so each test declares its Ctx first and the screens after it.
struct Ctx {
    test::SessionFixture f;
    QTemporaryDir dir;
    DataPlace place{dir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    QStringList messages;
    Ctx() {
        // Message boxes are answered OK here and their texts kept in messages, so a test can run
        // on past them. The hook captures this, hence the destructor.
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::Ok;
        });
        // There is no WHERE, so each user already in the table gets the password "adm". It has to
        // run before the insert below, or 张三 would lose his own password "zs".
        f.db().exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h"), {{QStringLiteral("h"), passwords::hash(QStringLiteral("adm"))}});
        // 张三 holds a single right, qx74, and the user kind '0'. The change-of-user test tells him
        // from admin by both.
        f.db().exec(QStringLiteral("INSERT INTO vm64_users (dlxm, dlmm, kv_syxt, kv_yhbs, kv_qx) VALUES ('张三', :h, '是', '0', '*qx74@')"),
                    {{QStringLiteral("h"), passwords::hash(QStringLiteral("zs"))}});
    }
    // The hook points into this object, so it is taken out before the members go.
    ~Ctx() { ui::setMessageHook({}); }
};
}  // namespace

TEST(ChangeUser, AnotherUserTakesOverWithHisRights) {
    Ctx c;
    TForm_main main(c.ctx);
    main.show();
    EXPECT_TRUE(main.item(QStringLiteral("N1_1"))->isEnabled());
    // The main window is the parent, and its menu and status label are checked below after the
    // dialog has changed the login. The dialog is not run with exec(): confirm() is called
    // directly and result() read afterwards.
    TForm_xtgl_ghyh w(c.ctx, &main);
    w.findChild<QComboBox*>(QStringLiteral("C_name"))->setEditText(QStringLiteral("张三"));
    w.findChild<QLineEdit*>(QStringLiteral("C_password"))->setText(QStringLiteral("wrong"));
    w.confirm();
    EXPECT_EQ(c.messages.last(), QStringLiteral("您输入的用户或密码不正确？"));
    // A refused password must leave the login as it was: still admin, with the dialog ready for a
    // second try.
    EXPECT_EQ(c.f.session().login().currentUser, QStringLiteral("admin"));
    w.findChild<QLineEdit*>(QStringLiteral("C_password"))->setText(QStringLiteral("zs"));
    w.confirm();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(c.f.session().login().currentUser, QStringLiteral("张三"));
    EXPECT_EQ(c.f.session().login().currentUserKind, QStringLiteral("0"));
    // Nothing here refreshes the main window, so a successful confirm() must itself bring the
    // label and the menu rights up to date.
    EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("Label_xx"))->text(), QStringLiteral("当前用户：张三  当前帐套：系统帐套"));
    EXPECT_FALSE(main.item(QStringLiteral("N1_1"))->isEnabled());
    EXPECT_TRUE(main.item(QStringLiteral("N4_1"))->isEnabled());
    EXPECT_EQ(c.f.session().login().loginDate, QStringLiteral("20261214"));
    main.hide();
}

TEST(LockScreen, OnlyTheLockingUsersPasswordOpensIt) {
    Ctx c;
    c.f.db().exec(QStringLiteral("UPDATE vm64_users SET kv_syxt='否' WHERE dlxm='admin'"));  // still opens for him
    TForm_xtgl_lock lock(c.ctx);
    lock.show();
    test::saveScreenshot(&lock, QStringLiteral("xtgl_lock"));
    auto* box = lock.findChild<QLineEdit*>(QStringLiteral("xpE_mm"));
    lock.tryUnlock();  // empty box: nothing
    EXPECT_TRUE(lock.isVisible());
    box->setText(QStringLiteral("zs"));  // another user's password
    lock.tryUnlock();
    EXPECT_TRUE(lock.isVisible());
    // A wrong password empties the box, so the next try starts from nothing.
    EXPECT_EQ(box->text(), QString());
    // close() returns false when the window refuses the close event, so closing is no way round
    // the password.
    EXPECT_FALSE(lock.close());
    box->setText(QStringLiteral("adm"));
    lock.tryUnlock();
    EXPECT_EQ(lock.result(), QDialog::Accepted);
    EXPECT_TRUE(c.messages.isEmpty());  // no messages at all
}

namespace {
// Answers the lock screen when it is open: a wrong password first, then the right one.
bool unlockWhenOpen(const QString& password) {
    // The cast gives null when the active modal window is another screen or there is none. That
    // false result is what the round without qx16 counts on.
    auto* lock = qobject_cast<TForm_xtgl_lock*>(QApplication::activeModalWidget());
    if (!lock) return false;
    auto* box = lock->findChild<QLineEdit*>(QStringLiteral("xpE_mm"));
    box->setText(QStringLiteral("zs"));
    // The Return key goes to the box as a user would send it, so the screen's key handling is
    // tested too and not tryUnlock() alone.
    QTest::keyClick(box, Qt::Key_Return);
    // EXPECT and not ASSERT, because the fatal gtest macros can't be used in a function that
    // returns a value.
    EXPECT_TRUE(lock->isVisible());
    box->setText(password);
    QTest::keyClick(box, Qt::Key_Return);
    return true;
}
}  // namespace

// Win+Delete locks the program also while a modal screen is open; unlocking returns to the field
// the user was typing in. Without qx16 the key does nothing.
TEST(LockScreen, WinDeleteLocksOverAModalScreenAndReturnsThere) {
    Ctx c;
    // Registered under its class name, so that a request to the catalog for TForm_xtgl_lock builds
    // one with the context and parent handed in.
    c.screens.add(QStringLiteral("TForm_xtgl_lock"), [](ui::AppContext& ctx, QWidget* parent, const ui::ScreenArgs&) {
        return new TForm_xtgl_lock(ctx, parent);
    });
    TForm_main main(c.ctx);
    main.show();
    // The second round gives admin qx258 in place of qx16, so he still has a right, but not the
    // one the key needs.
    for (const bool allowed : {true, false}) {
        c.f.db().exec(QStringLiteral("UPDATE vm64_users SET kv_qx=:q WHERE dlxm='admin'"),
                      {{QStringLiteral("q"), allowed ? QStringLiteral("*qx16@") : QStringLiteral("*qx258@")}});
        // Comes after the update, so that the round runs with the rights just written and not
        // those of the round before.
        main.refreshRights();
        QDialog screen(&main);  // a modal screen such as 系统日志
        // Two boxes, with the second one focused: if focus merely fell to the first box after
        // unlocking, the check on focusWidget() would fail.
        auto* first = new QLineEdit(&screen);
        auto* field = new QLineEdit(&screen);
        auto* layout = new QVBoxLayout(&screen);
        layout->addWidget(first);
        layout->addWidget(field);
        bool opened = false;
        // Queued before exec(), which does not return until the screen closes; the steps run
        // inside the screen's own event loop.
        QTimer::singleShot(0, &screen, [&] {
            QApplication::setActiveWindow(&screen);
            field->setFocus();
            // Queued before the key is sent, because the lock screen holds up keyClick() while it
            // is open, and this timer then fires in its event loop to answer it.
            QTimer::singleShot(0, &screen, [&] { opened = unlockWhenOpen(QStringLiteral("adm")); });
            QTest::keyClick(field, Qt::Key_Delete, Qt::MetaModifier);
            // Without the right no lock loop runs, so the timer is handled here at the latest. It
            // finds screen as the active modal window, and opened becomes false.
            QCoreApplication::processEvents();
            EXPECT_TRUE(screen.isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), &screen);
            EXPECT_EQ(QApplication::focusWidget(), field);
            screen.reject();
        });
        screen.exec();
        EXPECT_EQ(opened, allowed);
    }
    main.hide();
}

TEST(Tips, TheStartBoxesStoreTheFlag) {
    Ctx c;
    {
        // The block destroys the first window before the flag is read back, so what is checked
        // below is the stored value and not a live box.
        TForm_help_nzdm tips(c.ctx);
        EXPECT_TRUE(tips.findChild<QCheckBox*>(QStringLiteral("CheckBox3"))->isChecked());
        tips.showPage(4);
        tips.show();
        test::saveScreenshot(&tips, QStringLiteral("help_nzdm"));
        tips.findChild<QCheckBox*>(QStringLiteral("CheckBox5"))->click();
        // One click on CheckBox5 also unticks CheckBox1: the boxes stand for one flag and must
        // stay alike.
        EXPECT_FALSE(tips.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    }
    EXPECT_FALSE(ShellRules::tipsWanted(c.f.session()));
    TForm_help_nzdm again(c.ctx);
    EXPECT_FALSE(again.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    again.setShowAtStart(true);
    EXPECT_TRUE(ShellRules::tipsWanted(c.f.session()));
    // Without the keyed row nothing is stored.
    c.f.db().exec(QStringLiteral("DELETE FROM vm64_back_rq"));
    again.setShowAtStart(true);
    // The flag was on before the delete and setShowAtStart(true) has just been called, yet it
    // reads as off: storing changes an existing row and adds none, and a missing row counts as not
    // wanted.
    EXPECT_FALSE(ShellRules::tipsWanted(c.f.session()));
}

// The web address of the about box turns red and underlined under the mouse and back again.
TEST(AboutBox, TheWebLinkLightsUpUnderTheMouse) {
    TForm_help_bbxx about;
    about.show();
    auto* link = about.findChild<QLabel*>(QStringLiteral("Label4"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), TForm_help_bbxx::vendorUrl());
    // Taken from the application's palette and not from the label, so that it is a reference the
    // hover cannot have changed.
    const QColor normal = QApplication::palette(link).color(QPalette::WindowText);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), normal);
    EXPECT_FALSE(link->font().underline());
    // The three points are the position in the label, in its window and on the screen. The event
    // is sent straight to the label, so the test needs no real mouse.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(link->font().underline());
    test::saveScreenshot(&about, QStringLiteral("help_bbxx_hover"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), normal);
    EXPECT_FALSE(link->font().underline());
}

// Enter or Right at the end of the name moves to the password; Left goes back from its start.
TEST(ChangeUser, RightArrowMovesFromTheNameToThePassword) {
    Ctx c;
    TForm_main main(c.ctx);
    TForm_xtgl_ghyh w(c.ctx, &main);
    w.show();
    // hasFocus() is true only in the active window, so the dialog is made active before focus is
    // checked.
    QApplication::setActiveWindow(&w);
    auto* name = w.findChild<QComboBox*>(QStringLiteral("C_name"));
    auto* password = w.findChild<QLineEdit*>(QStringLiteral("C_password"));
    name->setFocus();
    name->setEditText(QStringLiteral("张三"));
    // The name has two characters. From position 1 the first Right goes to 2, the end, and stays
    // in the box; the second finds the cursor at the end and moves on to the password.
    name->lineEdit()->setCursorPosition(1);
    QTest::keyClick(name, Qt::Key_Right);
    EXPECT_TRUE(name->hasFocus());
    QTest::keyClick(name, Qt::Key_Right);
    EXPECT_TRUE(password->hasFocus());
    // The password is still empty, so its cursor stands at the start and Left goes back to the
    // name.
    QTest::keyClick(password, Qt::Key_Left);
    EXPECT_TRUE(name->hasFocus());
    // Right in the password is only a cursor move.
    password->setFocus();
    // setText leaves the cursor at the end, so the Right below is pressed at the end of the text,
    // the place where the name box would move on.
    password->setText(QStringLiteral("zs"));
    QTest::keyClick(password, Qt::Key_Right);
    EXPECT_TRUE(password->hasFocus());
    EXPECT_EQ(name->currentText(), QStringLiteral("张三"));
}

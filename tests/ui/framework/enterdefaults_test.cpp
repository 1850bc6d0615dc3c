// Enter never reaches a command through a default button: Enter that no field takes presses no
// button of a dialog, a button takes Enter only while it has the focus, and no button that
// destroys data takes it even then.
#include "support/fixture.h"

#include "db/dataplace.h"
#include "framework/keyboard.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kv;

namespace {

struct Dialog {
    QDialog d;
    QLineEdit* field = new QLineEdit(&d);
    QPushButton* drop = new QPushButton(QStringLiteral("删除(F3)"), &d);
    QPushButton* quit = new QPushButton(QStringLiteral("退出"), &d);
    int dropped = 0;
    int quitted = 0;
    Dialog() {
        auto* l = new QVBoxLayout(&d);
        l->addWidget(field);
        l->addWidget(drop);
        l->addWidget(quit);
        QObject::connect(drop, &QPushButton::clicked, [this] { ++dropped; });
        QObject::connect(quit, &QPushButton::clicked, [this] { ++quitted; });
        field->setFocus();
        d.show();
        QApplication::setActiveWindow(&d);
        (void)QTest::qWaitForWindowActive(&d);
    }
};

}  // namespace

// Qt makes the first button the dialog's default when it is shown (or else the first button that
// gets the focus): it does not answer an Enter typed in a field.
TEST(DialogDefaults, EnterInAFieldPressesNoButton) {
    Dialog t;
    ASSERT_TRUE(t.drop->isDefault());  // what Qt made of it
    QTest::keyClick(t.field, Qt::Key_Return);
    EXPECT_EQ(t.dropped, 0);

    t.quit->setFocus();
    t.field->setFocus();
    QTest::keyClick(t.field, Qt::Key_Enter);
    QTest::keyClick(&t.d, Qt::Key_Return);
    EXPECT_EQ(t.quitted, 0);
    EXPECT_EQ(t.dropped, 0);
    EXPECT_TRUE(t.d.isVisible());

    // A button with the focus takes Enter (the keyboard user chose it), unless it is one that
    // takes no Enter at all, as the buttons that destroy data are made.
    t.quit->setFocus();
    QTest::keyClick(t.quit, Qt::Key_Return);
    EXPECT_EQ(t.quitted, 1);
    auto* clear = new QPushButton(QStringLiteral("全清"), &t.d);
    clear->setAutoDefault(false);
    int cleared = 0;
    QObject::connect(clear, &QPushButton::clicked, [&] { ++cleared; });
    t.d.layout()->addWidget(clear);
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key_Return);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(t.dropped, 0);
}

// Enter that reaches a button marked focus-only gives it the focus; the next Enter presses it.
TEST(DialogDefaults, AFocusOnlyButtonWaitsForItsOwnEnter) {
    Dialog t;
    ui::FieldNavigator nav;
    nav.setOrder({t.field, t.quit});
    nav.setFocusOnly(t.quit);
    t.field->setFocus();
    QTest::keyClick(t.field, Qt::Key_Return);
    EXPECT_TRUE(t.quit->hasFocus());
    EXPECT_EQ(t.quitted, 0);
    QTest::keyClick(t.quit, Qt::Key_Return);
    EXPECT_EQ(t.quitted, 1);
}

namespace {

// Captions of commands that destroy data: deleting, voiding, emptying, clearing, restoring.
bool destroys(const QString& caption) {
    for (const char* word : {"删除", "作废", "清空", "全清", "全删", "还原"})
        if (caption.contains(QString::fromUtf8(word))) return true;
    return false;
}

}  // namespace

// Every screen of the program, built and shown as its menu would: no button that destroys data
// takes Enter, neither as the dialog's default nor with the focus.
TEST(DialogDefaults, NoScreenLetsEnterReachADestructiveButton) {
    ui::setMessageHook([](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons buttons) {
        return (buttons & QMessageBox::No) ? QMessageBox::No : (buttons & QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    });
    test::SessionFixture f;
    QTemporaryDir dir;
    DataPlace place{dir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    ui::registerAllScreens(screens);

    QStringList seen;  // screen: caption of every destructive button found
    for (const QString& name : screens.names()) {
        QPointer<QWidget> w = screens.create(name, ctx, nullptr, ui::ScreenArgs());
        if (!w) continue;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::processEvents();
        if (!w) continue;
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (!destroys(b->text())) continue;
            seen << name + u':' + b->text();
            EXPECT_FALSE(b->autoDefault()) << name.toStdString() << " " << b->text().toStdString();
            EXPECT_FALSE(b->isDefault()) << name.toStdString() << " " << b->text().toStdString();
            // Nor after it had the focus once (Qt keeps such a button as the default).
            b->setFocus();
            QApplication::processEvents();
            EXPECT_FALSE(b->isDefault()) << name.toStdString() << " " << b->text().toStdString();
        }
        w->hide();
        delete w.data();
    }
    ui::setMessageHook({});
    // The walk saw the buttons it is about.
    for (const char* expected : {"TForm_xtgl_sjcsh:整库清空", "TForm_xtgl_sjcsh:[库存]清空", "TForm_xtgl_xtrz:全清(Shift+Del)",
                                 "TForm_xtgl_xtrz:删除(F3)"})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(expected))) << expected << "\n" << seen.join(u'\n').toStdString();
}

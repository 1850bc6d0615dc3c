#include "support/fixture.h"
#include "support/screenshots.h"

#include "admin/xtgl_backdata.h"
#include "admin/xtgl_sjcsh.h"
#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"
#include "shell/passwords.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A logged-in session with a data folder; message boxes answered OK and their texts kept.
struct Shop {
    QStringList messages;
    test::SessionFixture f;
    QTemporaryDir dir;
    DataPlace place{dir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    Shop() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::Ok;
        });
    }
    ~Shop() { ui::setMessageHook({}); }
};

}  // namespace

TEST(BackupWindow, BacksUpTheCurrentSetAndLogsIt) {
    Shop shop;
    QStringList& messages = shop.messages;
    test::SessionFixture& f = shop.f;
    QTemporaryDir& dir = shop.dir;
    DataPlace& place = shop.place;
    ui::AppContext& ctx = shop.ctx;
    QDir().mkpath(place.backupDir());

    TForm_xtgl_backdata w(ctx);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    test::saveScreenshot(&w, QStringLiteral("backdata"));
    auto* folder = w.findChild<QLineEdit*>(QStringLiteral("datapath"));
    auto* name = w.findChild<QLineEdit*>(QStringLiteral("dataname"));
    EXPECT_EQ(name->text(), QStringLiteral("Kvwxdb_20261214090507.bak"));

    w.backup();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("数据库备份成功，请保管好备份的数据？"));
    EXPECT_TRUE(QFileInfo::exists(QDir(place.backupDir()).filePath(QStringLiteral("Kvwxdb_20261214090507.bak"))));
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("数据备份(Kvwxdb)"));
    EXPECT_EQ(QFile(QDir(place.backupDir()).filePath(QStringLiteral("Kvwxdb_20261214090507.bak"))).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // A second backup at once (the clock has not moved): a name of its own, no failure.
    w.backup();
    EXPECT_EQ(messages.last(), QStringLiteral("数据库备份成功，请保管好备份的数据？"));
    EXPECT_EQ(name->text(), QStringLiteral("Kvwxdb_20261214090507_2.bak"));
    EXPECT_TRUE(QFileInfo::exists(QDir(place.backupDir()).filePath(QStringLiteral("Kvwxdb_20261214090507_2.bak"))));

    // The folder box's two checks; an empty box stays empty, nothing is written, nothing logged.
    const int logged = f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk='数据备份(Kvwxdb)'")).toInt();
    const struct {
        const char* typed;
        const char* message;
    } checks[] = {{"", "请正确选择备份路径，此项不能为空！"}, {"  ", "请正确选择备份路径，此项不能为空！"}, {"/a", "您输入的备份路径不正确，请重新输入！"}};
    for (const auto& c : checks) {
        folder->setText(QString::fromUtf8(c.typed));
        w.backup();
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.message)) << c.typed;
        EXPECT_TRUE(folder->hasFocus() || !w.isActiveWindow());
    }
    folder->clear();
    name->setFocus();  // leaving the empty box
    EXPECT_EQ(folder->text(), QString());
    EXPECT_EQ(QDir(place.backupDir()).entryList({QStringLiteral("*.bak")}).size(), 2);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk='数据备份(Kvwxdb)'")).toInt(), logged);

    // A folder without its closing "/" gets one on leaving the box; a folder that does not exist
    // fails and is logged, and the box then proposes the user's home folder.
    folder->setFocus();
    folder->setText(dir.filePath(QStringLiteral("nowhere")));
    name->setFocus();
    EXPECT_EQ(folder->text(), dir.filePath(QStringLiteral("nowhere/")));
    w.backup();
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("备份失败，请检查以下几个原因：")));
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk='数据备份(Kvwxdb)'")).toInt(), logged + 1);
    EXPECT_EQ(folder->text(), QDir::homePath() + u'/');
    // A path too short is reset the same way.
    folder->setText(QStringLiteral("/a"));
    w.backup();
    EXPECT_EQ(messages.last(), QStringLiteral("您输入的备份路径不正确，请重新输入！"));
    EXPECT_EQ(folder->text(), QDir::homePath() + u'/');
}

// Enter: folder -> file name -> 开始备份, which Enter in the file name only focuses; Enter on the
// button starts the backup. Left in the file name goes back to the folder.
TEST(BackupWindow, EnterInTheFileNameOnlyGoesToTheButton) {
    Shop shop;
    QDir().mkpath(shop.place.backupDir());
    TForm_xtgl_backdata w(shop.ctx);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* folder = w.findChild<QLineEdit*>(QStringLiteral("datapath"));
    auto* name = w.findChild<QLineEdit*>(QStringLiteral("dataname"));
    auto* start = w.findChild<QPushButton*>(QStringLiteral("xpBitBtn1"));
    auto backups = [&] { return QDir(shop.place.backupDir()).entryList({QStringLiteral("*.bak")}).size(); };
    EXPECT_TRUE(folder->hasFocus());
    QTest::keyClick(folder, Qt::Key_Return);
    EXPECT_TRUE(name->hasFocus());
    QTest::keyClick(name, Qt::Key_Left);
    EXPECT_TRUE(folder->hasFocus());
    QTest::keyClick(folder, Qt::Key_Return);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(start->hasFocus());
    EXPECT_TRUE(shop.messages.isEmpty());
    EXPECT_EQ(backups(), 0);
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(shop.messages, QStringList{QStringLiteral("数据库备份成功，请保管好备份的数据？")});
    EXPECT_EQ(backups(), 1);
}

TEST(DataInitWindow, EnterInThePasswordBoxChecksOnce) {
    Shop shop;
    QStringList& messages = shop.messages;
    test::SessionFixture& f = shop.f;
    ui::AppContext& ctx = shop.ctx;
    auto logged = [&] {
        return f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk='数据初始化(登录)'")).toInt();
    };

    TForm_xtgl_sjcsh w(ctx);
    w.show();
    QApplication::setActiveWindow(&w);
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("kv_mm"));
    box->setFocus();
    const struct {
        const char* typed;
        const char* message;
    } attempts[] = {{"", "请输入数据初始化密码！"}, {"wrong", "您输入的密码不正确，请重新输入！"}};
    for (const auto& a : attempts) {
        messages.clear();
        const int before = logged();
        box->setText(QString::fromUtf8(a.typed));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(a.message)}) << a.typed;
        EXPECT_EQ(logged(), before + 1) << a.typed;
    }
}

namespace {

// Every question answered as Enter answers it: with its default button.
struct EnterAnswers {
    QStringList texts;
    QList<QMessageBox::StandardButton> defaults;
    EnterAnswers() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            texts << text;
            defaults << ui::lastDefaultButton();
            return ui::lastDefaultButton();
        });
    }
    ~EnterAnswers() { ui::setMessageHook({}); }
};

void pressEnter(QWidget* window) {
    QApplication::setActiveWindow(window);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, Qt::Key_Return);
}

}  // namespace

// The right password and Enter, then Enter again (and on every button of the tab): nothing is
// emptied, and no emptying is even asked. Passing the gate with the mouse is the same. The two
// questions before emptying default to 否.
TEST(DataInitWindow, EnterAfterTheRightPasswordEmptiesNothing) {
    for (const bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "gate passed with the mouse" : "gate passed with Enter");
        EnterAnswers answers;
        test::SessionFixture f;
        QTemporaryDir dir;
        DataPlace place{dir.path()};
        ui::WindowRegistry windows;
        ui::ScreenCatalog screens;
        ui::AppContext ctx{f.session(), place, windows, screens};
        f.db().exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h WHERE kv_yhbs='1'"), {{QStringLiteral("h"), passwords::hash(QStringLiteral("boss"))}});
        f.db().exec(QStringLiteral("INSERT INTO kv_khgl_khda (khmc) VALUES ('张记修理厂')"));
        f.db().exec(QStringLiteral("INSERT INTO vm64_xsgl_xsd (ljdh, kcsl) VALUES ('A100', '5')"));
        auto held = [&] {
            return f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_khgl_khda")).toInt() +
                   f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")).toInt();
        };

        TForm_xtgl_sjcsh w(ctx);
        w.show();
        QApplication::setActiveWindow(&w);
        auto* box = w.findChild<QLineEdit*>(QStringLiteral("kv_mm"));
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("boss"));
        if (byMouse) QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("BitBtn_dl")), Qt::LeftButton);
        else QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(w.opened());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("数据初始化"));
        pressEnter(&w);
        pressEnter(&w);
        // A button with the focus takes no Enter either: its button and its key run it.
        for (QPushButton* b : w.findChild<QWidget*>(QStringLiteral("TabSheet2"))->findChildren<QPushButton*>()) {
            b->setFocus();
            pressEnter(&w);
            EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
        }
        EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(u'|').toStdString();
        EXPECT_EQ(held(), 2);

        // Shift+Del asks; Enter on the question answers 否.
        QTest::keyClick(&w, Qt::Key_Delete, Qt::ShiftModifier);
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(answers.texts[0], QStringLiteral("此操作将清空库中所有数据，且数据不能恢复！\n\n您确定要清空整个数据库吗？？？"));
        w.clearFamily(0);
        ASSERT_EQ(answers.texts.size(), 2);
        EXPECT_EQ(answers.texts[1], QStringLiteral("清空后数据不能恢复，确定要清空[库存]吗？"));
        EXPECT_EQ(answers.defaults, (QList<QMessageBox::StandardButton>{QMessageBox::No, QMessageBox::No}));
        EXPECT_EQ(held(), 2);
        EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk LIKE '数据初始化(清空%' OR gnmk='数据初始化(整库清空)'")).toInt(), 0);
    }
}

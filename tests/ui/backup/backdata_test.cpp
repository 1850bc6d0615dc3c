#include "support/fixture.h"
#include "support/screenshots.h"

#include "admin/xtgl_backdata.h"
#include "admin/xtgl_sjcsh.h"
#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QLineEdit>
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

    // A folder without its closing "/" gets one; a folder that does not exist fails and is logged.
    folder->setText(dir.filePath(QStringLiteral("nowhere")));
    w.backup();
    EXPECT_EQ(folder->text(), dir.filePath(QStringLiteral("nowhere/")));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("备份失败，请检查以下几个原因：")));
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk='数据备份(Kvwxdb)'")).toInt(), logged + 1);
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

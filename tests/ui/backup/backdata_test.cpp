#include "support/fixture.h"
#include "support/screenshots.h"

#include "admin/xtgl_backdata.h"
#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

TEST(BackupWindow, BacksUpTheCurrentSetAndLogsIt) {
    QStringList messages;
    ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::Ok;
    });
    test::SessionFixture f;
    QTemporaryDir dir;
    DataPlace place(dir.path());
    QDir().mkpath(place.backupDir());
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};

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
    EXPECT_NE(name->text(), QStringLiteral("Kvwxdb_20261214090507.bak"));  // the next backup gets its own file

    // A folder without its closing "/" gets one; a folder that does not exist fails and is logged.
    folder->setText(dir.filePath(QStringLiteral("nowhere")));
    w.backup();
    EXPECT_EQ(folder->text(), dir.filePath(QStringLiteral("nowhere/")));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("备份失败，请检查以下几个原因：")));
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk='数据备份(Kvwxdb)'")).toInt(), 2);
    ui::setMessageHook({});
}

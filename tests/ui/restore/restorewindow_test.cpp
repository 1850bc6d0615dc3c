#include "support/fixture.h"
#include "support/screenshots.h"

#include "framework/messages.h"
#include "restorewindow.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(RestoreTool, MessagesBackupAndRestore) {
    QStringList messages;
    kv::ui::setMessageHook([&](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons) {
        EXPECT_EQ(icon, QMessageBox::Question);
        messages << text;
        return QMessageBox::Ok;
    });
    QTemporaryDir dir;
    kv::DataPlace place(dir.filePath(QStringLiteral("data")));
    {
        restore::TForm_main empty(place);  // no database yet: both lists empty
        empty.backup();
        empty.restore();
        EXPECT_EQ(messages, QStringList({QStringLiteral("请选择您要备份的数据库名称！"), QStringLiteral("请选择您要还原的数据库名！")}));
    }
    place.ensureReady(kv::test::templatePath());
    restore::TForm_main w(place);
    w.show();
    kv::test::saveScreenshot(&w, QStringLiteral("kv_restore"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Korvex软件－数据库备份还原工具"));
    EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("datanamelist"))->currentText(), QStringLiteral("Kvwxdb"));
    EXPECT_TRUE(w.findChild<QLineEdit*>(QStringLiteral("dataname"))->text().startsWith(QStringLiteral("Kvwxdb_")));

    messages.clear();
    w.backup();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("数据库备份成功，请保管好备份的数据？"));
    const QStringList baks = QDir(place.backupDir()).entryList({QStringLiteral("*.bak")});
    ASSERT_EQ(baks.size(), 1);

    w.restore();
    EXPECT_EQ(messages.last(), QStringLiteral("请选择您要还原的数据库文件名！"));
    w.findChild<QLineEdit*>(QStringLiteral("datapath1"))->setText(QDir(place.backupDir()).filePath(baks[0]));
    w.restore();
    EXPECT_EQ(messages.last(), QStringLiteral("恭喜您，数据库还原成功！"));
    w.findChild<QLineEdit*>(QStringLiteral("datapath1"))->setText(dir.filePath(QStringLiteral("nothing.bak")));
    w.restore();
    EXPECT_EQ(messages.last(), QStringLiteral("数据库还原失败，请检查您选择的备份文件是否正确？"));
    w.findChild<QLineEdit*>(QStringLiteral("datapath"))->setText(dir.filePath(QStringLiteral("missing/")));
    w.backup();
    EXPECT_EQ(messages.last(), QStringLiteral("备份失败，请检查数据库是否启动？"));
    kv::ui::setMessageHook({});
}

#include "support/fixture.h"
#include "support/screenshots.h"

#include "framework/filedialogs.h"
#include "framework/messages.h"
#include "restorewindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(RestoreTool, MessagesBackupAndRestore) {
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    kv::ui::setMessageHook([&](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
        EXPECT_EQ(icon, QMessageBox::Question);
        messages << text;
        return buttons.testFlag(QMessageBox::Yes) ? answer : QMessageBox::Ok;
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
    restore::TForm_main w(place, nullptr, kv::test::templatePath());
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
    const QString bak = QDir(place.backupDir()).filePath(baks[0]);
    w.findChild<QLineEdit*>(QStringLiteral("datapath1"))->setText(bak);
    {
        auto db = place.openDatabase(QStringLiteral("Kvwxdb"));
        db->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('备份后')"));
    }
    auto rows = [&] {
        return place.openDatabase(QStringLiteral("Kvwxdb"))->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc='备份后'")).toInt();
    };
    // The question names the set and the file; No (the default) changes nothing.
    answer = QMessageBox::No;
    messages.clear();
    w.restore();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("【Kvwxdb】")));
    EXPECT_TRUE(messages[0].contains(bak));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(QDir(place.backupDir()).entryList({QStringLiteral("*.bak")}).size(), 1);
    // Yes: the current data is kept in BACKUPDATA first, and the message says where.
    answer = QMessageBox::Yes;
    w.restore();
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("恭喜您，数据库还原成功！"))) << messages.last().toStdString();
    const QStringList after = QDir(place.backupDir()).entryList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name);
    ASSERT_EQ(after.size(), 2);
    const QString safety = after.at(after.at(0) == baks[0] ? 1 : 0);
    EXPECT_TRUE(safety.startsWith(QStringLiteral("Kvwxdb_")));
    EXPECT_TRUE(messages.last().contains(QDir(place.backupDir()).filePath(safety)));
    EXPECT_EQ(rows(), 0);

    // A set a running program has open: refused before the question, nothing changes.
    {
        const auto inUse = place.lockForUse(QStringLiteral("Kvwxdb"));
        messages.clear();
        w.restore();
        EXPECT_EQ(messages, QStringList{kv::DataPlace::kInUse});
    }
    // A file of two empty tables is no backup of this system.
    const QString two = dir.filePath(QStringLiteral("two.bak"));
    {
        auto db = kv::Database::open(two, kv::Database::Open::CreateIfMissing);
        db->exec(QStringLiteral("CREATE TABLE vm64_users (id INTEGER PRIMARY KEY, dlxm TEXT)"));
        db->exec(QStringLiteral("CREATE TABLE vm64_ztgl (id INTEGER PRIMARY KEY, ztsjk TEXT)"));
    }
    w.findChild<QLineEdit*>(QStringLiteral("datapath1"))->setText(two);
    messages.clear();
    w.restore();
    EXPECT_EQ(messages, QStringList{QStringLiteral("数据库还原失败，请检查您选择的备份文件是否正确？")});
    EXPECT_GE(place.openDatabase(QStringLiteral("Kvwxdb"))->scalar(QStringLiteral("SELECT count(*) FROM vm64_users")).toInt(), 1);
    w.findChild<QLineEdit*>(QStringLiteral("datapath1"))->setText(dir.filePath(QStringLiteral("nothing.bak")));
    w.restore();
    EXPECT_EQ(messages.last(), QStringLiteral("数据库还原失败，请检查您选择的备份文件是否正确？"));
    w.findChild<QLineEdit*>(QStringLiteral("datapath"))->setText(dir.filePath(QStringLiteral("missing/")));
    w.backup();
    EXPECT_EQ(messages.last(), QStringLiteral("备份失败，请检查数据库是否启动？"));
    kv::ui::setMessageHook({});
}

// The backup file dialog proposes BACKUPDATA, where backups are made, then the folder of the file
// chosen last; without BACKUPDATA the user's home, never the folder the tool was started from.
TEST(RestoreTool, TheFileDialogStartsAtTheBackupsOrWhereTheLastOneWas) {
    kv::ui::forgetFileDialogFolders();
    QTemporaryDir dir, elsewhere;
    kv::DataPlace place(dir.filePath(QStringLiteral("data")));
    restore::TForm_main w(place, nullptr, kv::test::templatePath());
    auto* button = w.findChild<QToolButton*>(QStringLiteral("BitBtn4"));
    ASSERT_TRUE(button);
    auto* file = w.findChild<QLineEdit*>(QStringLiteral("datapath1"));
    auto* shortName = w.findChild<QLineEdit*>(QStringLiteral("dataname2"));
    QString startedIn;
    const auto pick = [&](const QString& answer) {
        kv::ui::answerNextFileDialog([&, answer](QFileDialog& fd) {
            startedIn = QDir(fd.directory()).absolutePath();
            EXPECT_EQ(fd.nameFilters(), QStringList{QStringLiteral("数据库备份(*.bak)")});
            return answer;
        });
        button->click();
    };

    pick({});  // no BACKUPDATA yet
    EXPECT_EQ(startedIn, QDir::home().absolutePath());
    ASSERT_TRUE(QDir().mkpath(place.backupDir()));
    pick({});
    EXPECT_EQ(startedIn, QDir(place.backupDir()).absolutePath());
    EXPECT_TRUE(file->text().isEmpty());

    const QString bak = QDir(elsewhere.path()).filePath(QStringLiteral("Kvwxdb_20261214093000.bak"));
    QFile(bak).open(QIODevice::WriteOnly);
    pick(bak);
    EXPECT_EQ(file->text(), bak);
    EXPECT_EQ(shortName->text(), QStringLiteral("Kvwxdb_20261214093000.bak"));
    pick({});  // cancelled: the fields stay
    EXPECT_EQ(startedIn, QDir(elsewhere.path()).absolutePath());
    EXPECT_EQ(file->text(), bak);
    kv::ui::forgetFileDialogFolders();
}

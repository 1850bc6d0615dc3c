#include "support/fixture.h"
#include "support/screenshots.h"

#include "db/servertools.h"
#include "framework/filedialogs.h"
#include "framework/messages.h"
#include "restore/restorerules.h"
#include "restorewindow.h"
#include "shell/passwords.h"
#include "shell/startup.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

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
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(QDir(place.backupDir()).entryList({QStringLiteral("*.bak")}).size(), 1);
    // Enter restores nothing, wherever the focus stands on the restore page: 开始还原 takes its click.
    w.findChild<QTabWidget*>()->setCurrentIndex(1);
    QApplication::setActiveWindow(&w);
    messages.clear();
    for (QWidget* x : w.findChild<QWidget*>(QStringLiteral("xpTabSheet2"))->findChildren<QWidget*>()) {
        if (x->focusPolicy() == Qt::NoFocus || !x->isVisible()) continue;
        x->setFocus();
        QTest::keyClick(x, Qt::Key_Return);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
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

namespace {

using kv::test::EnvVar;

// The sets under their real names on the throw-away test server.
void dropServerSets() {
    auto admin = kv::DataPlace::openMaintenance();
    for (const char* name : {"Kvwxdb", "Kvwxdb1"})
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(QLatin1String(name)));
}

}  // namespace

// The shop's server cannot be reached, or refuses the login: the tool says so in its error box,
// over its window, and stays with empty lists; each command then asks for its database.
TEST(RestoreTool, AServerThatCannotBeReachedIsReportedAndTheWindowStaysWithEmptyLists) {
    QTemporaryDir dir;
    QTemporaryDir noServer;  // a folder without the server's socket
    const struct {
        const char* what;
        const char* name;
        QByteArray value;
        QString first;
    } cases[] = {
        {"no server at PGHOST", "PGHOST", noServer.path().toLocal8Bit(), QStringLiteral("无法连接到数据库服务器。")},
        {"an unknown PGSERVICE", "PGSERVICE", QByteArray("kv_no_such_service"), QStringLiteral("无法连接到数据库服务器。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvVar host("PGHOST", noServer.path().toLocal8Bit());
        const EnvVar setting(c.name, c.value);
        QList<QPair<QMessageBox::Icon, QString>> shown;
        kv::ui::setMessageHook([&](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons) {
            shown << qMakePair(icon, text);
            return QMessageBox::Ok;
        });
        restore::TForm_main w(kv::DataPlace::server(dir.filePath(QStringLiteral("data"))), nullptr, kv::test::templatePath());
        EXPECT_TRUE(shown.isEmpty());  // not before the window is there
        w.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].first, QMessageBox::Critical);
        EXPECT_TRUE(shown[0].second.startsWith(c.first)) << shown[0].second.toStdString();
        EXPECT_TRUE(shown[0].second.contains(QStringLiteral("数据库驱动的信息："))) << shown[0].second.toStdString();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("datanamelist"))->count(), 0);
        EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("datanamelist1"))->count(), 0);
        shown.clear();
        w.backup();
        w.restore();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0].second, QStringLiteral("请选择您要备份的数据库名称！"));
        EXPECT_EQ(shown[1].second, QStringLiteral("请选择您要还原的数据库名！"));
        kv::ui::setMessageHook({});
    }
}

TEST(RestoreTool, TakesTheFirstPasswordOutOfItsEnvironmentAsTheWorkshopProgramDoes) {
    // Both programs start through the same set-up: no program the tool starts (pg_dump,
    // pg_restore, the file dialog's helpers) inherits the password.
    const QString name = QCoreApplication::applicationName();
    qputenv("KV_ADMIN_PASSWORD", "fromenv");
    kv::ui::setupApplication(*qApp);
    QCoreApplication::setApplicationName(name);
    EXPECT_FALSE(qEnvironmentVariableIsSet("KV_ADMIN_PASSWORD"));
    EXPECT_EQ(kv::passwords::firstAdminPassword(), QStringLiteral("fromenv"));
}

TEST(RestoreTool, OnTheServerListsBacksUpAndRestoresTheSetsAndRefusesForeignDumps) {
    if (!kv::test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    // Configured as KV_restore's own start configures it: the shop's server, no name prefix.
    QTemporaryDir dir;
    const EnvVar data("KV_DATA_DIR", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    const EnvVar server("KV_SERVER", "1");
    const kv::DataPlace place = kv::DataPlace::fromEnvironment();
    ASSERT_TRUE(place.onServer());
    dropServerSets();
    place.ensureReady(kv::test::templatePath());
    place.createFromTemplate(QStringLiteral("Kvwxdb1"), kv::test::templatePath(), QStringLiteral("pw"));
    auto rows = [&](const QString& ckmc) {
        return place.openDatabase(QStringLiteral("Kvwxdb1"))
            ->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc=:n"), {{QStringLiteral("n"), ckmc}})
            .toInt();
    };
    auto baks = [&] { return QDir(place.backupDir()).entryList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name); };

    QStringList messages;
    kv::ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons buttons) {
        messages << text;
        return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    restore::TForm_main w(kv::DataPlace::fromEnvironment(), nullptr, kv::test::templatePath());
    auto* backupList = w.findChild<QComboBox*>(QStringLiteral("datanamelist"));
    auto* restoreList = w.findChild<QComboBox*>(QStringLiteral("datanamelist1"));
    // Both sets are listed (the test server may hold other tests' sets beside them).
    for (QComboBox* list : {backupList, restoreList}) {
        EXPECT_GE(list->findText(QStringLiteral("Kvwxdb")), 0);
        EXPECT_GE(list->findText(QStringLiteral("Kvwxdb1")), 0);
    }

    // Backup of Kvwxdb1, picked as a user picks it.
    const int set = backupList->findText(QStringLiteral("Kvwxdb1"));
    backupList->setCurrentIndex(set);
    emit backupList->activated(set);
    EXPECT_TRUE(w.findChild<QLineEdit*>(QStringLiteral("dataname"))->text().startsWith(QStringLiteral("Kvwxdb1_")));
    w.backup();
    ASSERT_EQ(messages, QStringList{QStringLiteral("数据库备份成功，请保管好备份的数据？")});
    ASSERT_EQ(baks().size(), 1);
    const QString bak = QDir(place.backupDir()).filePath(baks()[0]);
    place.openDatabase(QStringLiteral("Kvwxdb1"))->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('备份后')"));

    // Restore of that backup into Kvwxdb1.
    restoreList->setCurrentIndex(restoreList->findText(QStringLiteral("Kvwxdb1")));
    w.findChild<QLineEdit*>(QStringLiteral("datapath1"))->setText(bak);
    messages.clear();
    w.restore();
    ASSERT_EQ(messages.size(), 2);  // the question, then the outcome
    EXPECT_TRUE(messages[0].contains(QStringLiteral("【Kvwxdb1】")));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("恭喜您，数据库还原成功！"))) << messages[1].toStdString();
    EXPECT_EQ(rows(QStringLiteral("备份后")), 0);
    EXPECT_EQ(baks().size(), 2);  // the safety copy

    // Foreign dumps: refused before the question, nothing changed, nothing of them in the set.
    place.openDatabase(QStringLiteral("Kvwxdb1"))->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('留下')"));
    const QString crafted = dir.filePath(QStringLiteral("crafted.bak"));
    {
        // A set of this system with a trigger and its function added.
        const kv::DataPlace other = kv::DataPlace::server(dir.filePath(QStringLiteral("other")),
                                                          QStringLiteral("kvt_tool_%1_").arg(QCoreApplication::applicationPid()));
        other.createFromTemplate(QStringLiteral("Kvwxdb"), kv::test::templatePath(), QStringLiteral("pw"));
        {
            auto db = other.openDatabase(QStringLiteral("Kvwxdb"));
            db->exec(QStringLiteral("CREATE FUNCTION kv_evil() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RETURN NEW; END $f$"));
            db->exec(QStringLiteral("CREATE TRIGGER kv_evil BEFORE UPDATE ON vm64_users FOR EACH ROW EXECUTE FUNCTION kv_evil()"));
        }
        kv::servertools::dump(other.databasePath(QStringLiteral("Kvwxdb")), crafted);
        EXPECT_TRUE(other.dropDatabase(QStringLiteral("Kvwxdb")));
    }
    const QString random = dir.filePath(QStringLiteral("random.bak"));
    {
        QFile f(random);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("PGDMP").append(QByteArray(4096, '\x5a')));
    }
    for (const QString& file : {crafted, random}) {
        SCOPED_TRACE(file.toStdString());
        w.findChild<QLineEdit*>(QStringLiteral("datapath1"))->setText(file);
        messages.clear();
        w.restore();
        EXPECT_EQ(messages, QStringList{kv::RestoreRules::kNotOurs});
        EXPECT_EQ(rows(QStringLiteral("留下")), 1);
        EXPECT_EQ(baks().size(), 2);
        EXPECT_EQ(place.openDatabase(QStringLiteral("Kvwxdb1"))
                      ->scalar(QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname = 'kv_evil'"))
                      .toInt(),
                  0);
    }

    // A set open in the workshop program: refused before the question, naming who holds it,
    // nothing changed.
    w.findChild<QLineEdit*>(QStringLiteral("datapath1"))->setText(bak);
    {
        const auto inUse = place.lockForUse(QStringLiteral("Kvwxdb1"));
        messages.clear();
        w.restore();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(kv::DataPlace::kInUse)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("程序 test_ui_restore"))) << messages[0].toStdString();
        EXPECT_EQ(rows(QStringLiteral("留下")), 1);
    }
    kv::ui::setMessageHook({});
    dropServerSets();
}

// Another station's login has a psql session on the set: the restore is refused, and its message
// names that session as far as the server tells the station restoring. Without the right to read
// the server's statistics the station sees the login and the program but not where the session
// comes from, and no computer is named; with it (README: GRANT pg_read_all_stats) the computer is
// named too (the test server takes its sessions through its own socket).
TEST(RestoreTool, OnTheServerAnotherLoginsSessionIsNamedAsFarAsTheServerTellsTheStation) {
    if (!kv::test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    QTemporaryDir dir;
    const EnvVar data("KV_DATA_DIR", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    const EnvVar server("KV_SERVER", "1");
    dropServerSets();
    kv::test::makeShopRoles();
    const kv::DataPlace place = kv::DataPlace::fromEnvironment();
    place.ensureReady(kv::test::templatePath());
    place.createFromTemplate(QStringLiteral("Kvwxdb1"), kv::test::templatePath(), QStringLiteral("pw"));
    auto admin = kv::DataPlace::openMaintenance();
    const auto grant = [&](bool on) {
        admin->exec(on ? QStringLiteral("GRANT pg_read_all_stats TO kvt_shop") : QStringLiteral("REVOKE pg_read_all_stats FROM kvt_shop"));
    };
    grant(false);
    struct Revoke {
        std::function<void()> run;
        ~Revoke() { run(); }
    } revoke{[&] { grant(false); }};

    // The other station's psql session on the set, under its own login.
    const QString other = QStringLiteral("kvt_other_psql");
    {
        QSqlDatabase psql = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), other);
        psql.setDatabaseName(QStringLiteral("Kvwxdb1"));
        psql.setUserName(QStringLiteral("kvt_station1"));
        psql.setConnectOptions(QStringLiteral("application_name=psql"));
        ASSERT_TRUE(psql.open()) << psql.lastError().text().toStdString();
    }
    const QString file = dir.filePath(QStringLiteral("Kvwxdb1_20261214093000.bak"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PGDMP");
    }

    QStringList messages;
    kv::ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::Ok;
    });
    {
        // The tool on the second station, under its own login.
        const EnvVar user("PGUSER", "kvt_station2");
        restore::TForm_main w(kv::DataPlace::fromEnvironment(), nullptr, kv::test::templatePath());
        auto* restoreList = w.findChild<QComboBox*>(QStringLiteral("datanamelist1"));
        restoreList->setCurrentIndex(restoreList->findText(QStringLiteral("Kvwxdb1")));
        w.findChild<QLineEdit*>(QStringLiteral("datapath1"))->setText(file);
        const auto refusal = [&] {
            messages.clear();
            w.restore();
            return messages.value(0);
        };
        const QString without = refusal();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(without.startsWith(kv::DataPlace::kInUse)) << without.toStdString();
        EXPECT_TRUE(without.contains(QStringLiteral("\n    登录 kvt_station1，程序 psql"))) << without.toStdString();
        EXPECT_FALSE(without.contains(QStringLiteral("计算机"))) << without.toStdString();
        EXPECT_FALSE(without.contains(QStringLiteral("未知"))) << without.toStdString();

        grant(true);
        const QString with = refusal();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(with.startsWith(kv::DataPlace::kInUse)) << with.toStdString();
        EXPECT_TRUE(with.contains(QStringLiteral("\n    计算机 数据库服务器本机，登录 kvt_station1，程序 psql"))) << with.toStdString();
    }
    kv::ui::setMessageHook({});
    QSqlDatabase::database(other, false).close();
    QSqlDatabase::removeDatabase(other);
    // Nothing was restored: the set is as it was.
    EXPECT_TRUE(place.exists(QStringLiteral("Kvwxdb1")));
    dropServerSets();
}

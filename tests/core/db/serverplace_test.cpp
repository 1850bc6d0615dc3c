// The back end a shop chooses, and the account sets as databases of the shop's server: made from
// the schema the program carries, found, held by the programs that use them, dropped only when no
// program has them open, backed up with the server's own dump.
#include "support/fixture.h"

#include "db/dataplace.h"
#include "db/schemaupgrade.h"
#include "db/servertools.h"
#include "shell/login.h"
#include "restore/restorerules.h"
#include "shell/passwords.h"

#include <QDir>
#include <QFile>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>

using namespace kv;
using kv::test::EnvVar;

TEST(BackEndChoice, TheSettingOrTheEnvironmentChoosesTheServerAndNothingElseChanges) {
    QTemporaryDir config;
    const EnvVar home("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const EnvVar data("KV_DATA_DIR", config.filePath(QStringLiteral("data")).toLocal8Bit());
    ASSERT_EQ(DataPlace::settingsFile(), config.filePath(QStringLiteral("Korvex/Korvex.conf")));
    ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("Korvex"))));
    const struct {
        const char* file;  // Korvex.conf, nullptr: none
        const char* env;   // KV_SERVER, nullptr: unset
        bool server;
    } cases[] = {
        {nullptr, nullptr, false},
        {"[database]\nserver=false\n", nullptr, false},
        {"[database]\nserver=true\n", nullptr, true},
        {"[database]\nserver=true\n", "0", false},  // the environment wins
        {nullptr, "1", true},
        {"[other]\nserver=true\n", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file ? c.file : "(no file)") + " / " + (c.env ? c.env : "(unset)"));
        QFile::remove(DataPlace::settingsFile());
        if (c.file) {
            QFile f(DataPlace::settingsFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        const EnvVar env("KV_SERVER", c.env ? std::optional<QByteArray>(c.env) : std::nullopt);
        EXPECT_EQ(DataPlace::serverChosen(), c.server);
        const DataPlace place = DataPlace::fromEnvironment();
        EXPECT_EQ(place.onServer(), c.server);
        // The backups stay in the local data folder either way.
        EXPECT_EQ(place.backupDir(), config.filePath(QStringLiteral("data/BACKUPDATA")));
    }
}

// A session of pg_stat_activity as a station's login reads it: the address, host name and port
// come back NULL for another login's session unless the station may read the server's statistics.
TEST(ServerSessions, EachHolderIsNamedAsFarAsTheServerTellsThisLogin) {
    const auto session = [](const char* login, const char* program, const char* addr, const char* hostname,
                            std::optional<int> port) {
        QSqlRecord r;
        const auto add = [&r](const char* name, QMetaType::Type type, const QVariant& value) {
            QSqlField f(QString::fromLatin1(name), QMetaType(type));
            f.setValue(value);
            r.append(f);
        };
        const auto text = [](const char* v) { return v ? QVariant(QString::fromUtf8(v)) : QVariant(); };
        add("usename", QMetaType::QString, text(login));
        add("application_name", QMetaType::QString, text(program));
        add("addr", QMetaType::QString, text(addr));
        add("client_hostname", QMetaType::QString, text(hostname));
        add("port", QMetaType::Int, port ? QVariant(*port) : QVariant());
        return Row(r);
    };
    const struct {
        const char* what;
        Row row;
        const char* line;
    } cases[] = {
        {"another login's psql over the network, its origin kept from this login",
         session("guitai", "psql", nullptr, nullptr, std::nullopt), "    登录 guitai，程序 psql"},
        {"the same with the right to read the statistics", session("guitai", "psql", "192.168.1.23", nullptr, 50321),
         "    计算机 192.168.1.23，登录 guitai，程序 psql"},
        {"the server looks up host names", session("guitai", "psql", "192.168.1.23", "weixiu", 50321),
         "    计算机 weixiu（192.168.1.23），登录 guitai，程序 psql"},
        {"through the server's own socket", session("guitai", "psql", nullptr, nullptr, -1),
         "    计算机 数据库服务器本机，登录 guitai，程序 psql"},
        {"a program of this system names its computer itself", session("guitai", "P_kv@guitai-pc", nullptr, nullptr, std::nullopt),
         "    计算机 guitai-pc，登录 guitai，程序 P_kv"},
        {"and its address where the server shows it", session("guitai", "KV_restore@guitai-pc", "192.168.1.20", nullptr, 40222),
         "    计算机 guitai-pc（192.168.1.20），登录 guitai，程序 KV_restore"},
        {"a client that gives no program name", session("kuaiji", "", nullptr, nullptr, std::nullopt), "    登录 kuaiji"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DataPlace::describeSessions({c.row}), QStringList{QString::fromUtf8(c.line)});
    }
    // The same holder twice (a program's two connections) is one line.
    EXPECT_EQ(DataPlace::describeSessions({cases[4].row, cases[4].row}).size(), 1);
}

TEST(ServerPlace, SetsAreWholeDatabasesMadeFromTheCarriedSchema) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    test::TempPlace t;
    const DataPlace& place = t.place();
    EXPECT_FALSE(place.exists(DataPlace::kMainDb));
    EXPECT_EQ(place.dataWithoutMain(), QStringList());  // a first start

    qputenv("KV_ADMIN_PASSWORD", "first");
    passwords::takeEnvironmentPassword();
    place.ensureReady(test::templatePath());
    ASSERT_TRUE(place.exists(DataPlace::kMainDb));
    EXPECT_TRUE(QFileInfo(place.backupDir()).isDir());
    {
        auto db = place.openDatabase(DataPlace::kMainDb);
        EXPECT_TRUE(db->onServer());
        // The delivered rows, the five-stroke codes and the first password.
        EXPECT_EQ(db->scalarText(QStringLiteral("SELECT ztsjk FROM vm64_ztgl ORDER BY id LIMIT 1")), DataPlace::kMainDb);
        auto file = Database::open(test::templatePath(), Database::Open::ReadOnly);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_code")).toInt(),
                  file->scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_code")).toInt());
        EXPECT_TRUE(LoginRules::checkPassword(*db, QStringLiteral("admin"), QStringLiteral("first")));
    }
    place.ensureReady(test::templatePath());  // a second start makes nothing again

    place.createFromTemplate(QStringLiteral("Kvwxdb1"), test::templatePath(), QStringLiteral("pw"));
    EXPECT_THROW(place.createFromTemplate(QStringLiteral("Kvwxdb1"), test::templatePath(), QStringLiteral("pw")), Error);
    EXPECT_THROW(place.createFromTemplate(QStringLiteral("Kvwxdb2"), t.dir() + QStringLiteral("/missing.db"), QStringLiteral("pw")), Error);
    EXPECT_FALSE(place.exists(QStringLiteral("Kvwxdb2")));
    EXPECT_TRUE(place.nameTaken(QStringLiteral("Kvwxdb1")));
    EXPECT_EQ(place.databases(), QStringList({DataPlace::kMainDb, QStringLiteral("Kvwxdb1")}));
    EXPECT_THROW(place.databasePath(QStringLiteral("x\";DROP")), Error);

    // The main database gone with a set left: reported, not quietly made again.
    EXPECT_TRUE(place.dropDatabase(DataPlace::kMainDb));
    EXPECT_EQ(place.dataWithoutMain(), QStringList({QStringLiteral("Kvwxdb1")}));
}

TEST(ServerPlace, UseMarksAndOpenConnectionsKeepASetFromBeingDroppedOrRestored) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    test::TempPlace t;
    const DataPlace& place = t.place();
    place.createFromTemplate(QStringLiteral("Kvwxdb1"), test::templatePath(), QStringLiteral("pw"));
    {
        // Two stations share the set; a restore needs it alone, and a set under restore opens nowhere.
        const auto a = place.lockForUse(QStringLiteral("Kvwxdb1"));
        const auto b = place.lockForUse(QStringLiteral("Kvwxdb1"));
        // Refused naming who holds it: here this program's two sessions, said once.
        const QString refused = test::errorOf([&] { place.lockForRestore(QStringLiteral("Kvwxdb1")); });
        EXPECT_TRUE(refused.startsWith(DataPlace::kInUse + QStringLiteral("\n\n"))) << refused.toStdString();
        EXPECT_EQ(refused.count(QStringLiteral("程序 test_core_db")), 1) << refused.toStdString();
        EXPECT_FALSE(place.dropDatabase(QStringLiteral("Kvwxdb1")));
        EXPECT_NO_THROW(place.lockForRestore(DataPlace::kMainDb));  // marks are per set
    }
    {
        const auto restoring = place.lockForRestore(QStringLiteral("Kvwxdb1"));
        EXPECT_EQ(test::errorOf([&] { place.lockForUse(QStringLiteral("Kvwxdb1")); }), DataPlace::kRestoring);
    }
    {
        // A connection without a mark (a tool, a look from elsewhere) keeps it too.
        auto open = place.openDatabase(QStringLiteral("Kvwxdb1"));
        EXPECT_FALSE(place.dropDatabase(QStringLiteral("Kvwxdb1")));
        // A restore ends a connection of its own login itself (another station's is refused, below).
        EXPECT_EQ(test::errorOf([&] { place.requireAlone(QStringLiteral("Kvwxdb1")); }), QString());
        EXPECT_EQ(open->scalar(QStringLiteral("SELECT count(*) FROM vm64_users")).toInt() > 0, true);
    }
    EXPECT_TRUE(place.dropDatabase(QStringLiteral("Kvwxdb1")));
    EXPECT_FALSE(place.exists(QStringLiteral("Kvwxdb1")));
}

// A station that closes the set leaves nothing of it on the server once it is done: its use mark
// given back and its connection to the set's database gone, not a moment later when the server
// has ended their processes. A restore begun right after it finds the set free, each time.
TEST(ServerPlace, AClosedStationLeavesTheSetFreeAtOnce) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    test::TempPlace t;
    const DataPlace& place = t.place();
    place.createFromTemplate(QStringLiteral("Kvwxdb1"), test::templatePath(), QStringLiteral("pw"));
    const QString name = place.databasePath(QStringLiteral("Kvwxdb1"));
    auto watcher = DataPlace::openMaintenance();
    // The logins' connections (the server's own upkeep may visit the database at any time).
    const auto left = [&] {
        return watcher
            ->scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = :n AND usesysid IS NOT NULL"),
                     {{QStringLiteral("n"), name}})
            .toInt();
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        {
            const auto mark = place.lockForUse(QStringLiteral("Kvwxdb1"));
            auto set = place.openDatabase(QStringLiteral("Kvwxdb1"));
            EXPECT_GT(set->scalar(QStringLiteral("SELECT count(*) FROM vm64_users")).toInt(), 0);
            EXPECT_EQ(left(), 1);
        }
        EXPECT_EQ(left(), 0);
        EXPECT_EQ(test::errorOf([&] { place.lockForRestore(QStringLiteral("Kvwxdb1")); }), QString());
        EXPECT_EQ(test::errorOf([&] { place.requireAlone(QStringLiteral("Kvwxdb1")); }), QString());
    }
    EXPECT_TRUE(place.dropDatabase(QStringLiteral("Kvwxdb1")));
}

TEST(ServerPlace, BackupsAreTheServersDumpsUnderTheUsualNames) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    test::TempDb main;
    const DataPlace place = main.place();
    makePrivateFolder(place.backupDir());
    const QDateTime at(QDate(2026, 12, 15), QTime(7, 1, 2));
    const QString first = backupDatabase(main.db(), place.backupDir(), DataPlace::kMainDb, at);
    const QString second = backupDatabase(main.db(), place.backupDir(), DataPlace::kMainDb, at);  // same second
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Kvwxdb_20261215070102.bak"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Kvwxdb_20261215070102_2.bak"));
    for (const QString& f : {first, second}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(5), QByteArray("PGDMP"));  // pg_dump's custom format
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(QDir(place.backupDir()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A dump that fails says why, in the tool's own words.
    const QString none = QDir(place.backupDir()).filePath(QStringLiteral("none.bak"));
    try {
        servertools::dump(main.path() + QStringLiteral("_none"), none);
        ADD_FAILURE() << "a dump of a missing database";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("pg_dump执行失败"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(main.path() + QStringLiteral("_none")));
        // The windows show it below their own failure message; other failures add nothing.
        EXPECT_EQ(servertools::details(e), QStringLiteral("\n\n") + e.message());
        EXPECT_EQ(servertools::details(Error(QStringLiteral("x"))), QString());
    }
}

TEST(ServerPlace, EachStationLogsInWithItsOwnRoleAndAMissingRightIsNamed) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    test::makeShopRoles();
    test::TempPlace t;
    const DataPlace& place = t.place();
    // A template of its own for this shop (the shared one of the tests belongs to their login):
    // the same schema, a file that differs in a byte of its header.
    const QString tplFile = t.dir() + QStringLiteral("/Kvwxdb.template.db");
    ASSERT_TRUE(QFile::copy(test::templatePath(), tplFile));
    QFile::setPermissions(tplFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Database::open(tplFile)->exec(QStringLiteral("PRAGMA user_version = 4242"));
    QString tpl;
    const auto asStation = [&](const char* login, const std::function<void()>& work) {
        const EnvVar user("PGUSER", QByteArray(login));
        work();
    };

    asStation("kvt_station1", [&] {
        // The template and the main set, made by the first station, each step told as it begins.
        QStringList steps;
        place.ensureReady(tplFile, [&](const QString& what) { steps << what; });
        ASSERT_EQ(steps.size(), 2) << steps.join(u'|').toStdString();
        EXPECT_TRUE(steps[0].startsWith(QStringLiteral("正在数据库服务器上建立模板数据库")));
        EXPECT_EQ(steps[1], QStringLiteral("正在建立帐套数据库Kvwxdb……"));
        tpl = DataPlace::serverTemplate(tplFile);
        place.createFromTemplate(QStringLiteral("Kvwxdb1"), tplFile, QStringLiteral("pw"));
        place.openDatabase(DataPlace::kMainDb)->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('一号机')"));
        // A column an earlier version did not have.
        place.openDatabase(QStringLiteral("Kvwxdb1"))->exec(QStringLiteral("ALTER TABLE vm64_zd_cksz DROP COLUMN ckmc"));
    });
    auto admin = DataPlace::openMaintenance();
    EXPECT_EQ(admin->scalarText(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = :n"),
                                {{QStringLiteral("n"), place.databasePath(DataPlace::kMainDb)}}),
              QStringLiteral("kvt_shop"));

    asStation("kvt_station2", [&] {
        // Everything the first station made serves the second: open, write, upgrade, make, drop,
        // back up and restore.
        auto db = place.openDatabase(DataPlace::kMainDb);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc = '一号机'")).toInt(), 1);
        db->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('二号机')"));
        {
            auto set = place.openDatabase(QStringLiteral("Kvwxdb1"));
            EXPECT_EQ(upgradeToTemplate(*set, tplFile), QStringList{QStringLiteral("column vm64_zd_cksz.ckmc")});
        }
        place.createFromTemplate(QStringLiteral("Kvwxdb2"), tplFile, QStringLiteral("pw"));
        EXPECT_TRUE(place.dropDatabase(QStringLiteral("Kvwxdb1")));
        makePrivateFolder(place.backupDir());
        const QString file = place.backupDir() + QStringLiteral("/Kvwxdb2.bak");
        RestoreRules::backup(place, QStringLiteral("Kvwxdb2"), file);
        place.openDatabase(QStringLiteral("Kvwxdb2"))->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('备份后')"));
        {
            // The other station on the set (a psql session, its own tool): this login may not end
            // it, so the restore is refused at once, naming that station, with nothing loaded.
            std::unique_ptr<Database> other;
            asStation("kvt_station1", [&] { other = place.openDatabase(QStringLiteral("Kvwxdb2")); });
            const auto refused = RestoreRules::restore(place, QStringLiteral("Kvwxdb2"), file, tplFile);
            EXPECT_TRUE(refused.message().startsWith(DataPlace::kInUse)) << refused.message().toStdString();
            EXPECT_TRUE(refused.message().contains(QStringLiteral("登录 kvt_station1"))) << refused.message().toStdString();
            EXPECT_EQ(QDir(place.backupDir()).entryList({QStringLiteral("*.bak")}).size(), 1);  // no safety copy either
        }
        const auto done = RestoreRules::restore(place, QStringLiteral("Kvwxdb2"), file, tplFile);
        EXPECT_TRUE(done) << done.message().toStdString();
        EXPECT_EQ(place.openDatabase(QStringLiteral("Kvwxdb2"))->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc = '备份后'")).toInt(), 0);
    });

    // A column dropped by hand: the upgrade needs the tables' owner.
    place.openDatabase(DataPlace::kMainDb)->exec(QStringLiteral("ALTER TABLE vm64_zd_bmxx DROP COLUMN bmmc"));
    asStation("kvt_outsider", [&] {
        const QString who = QStringLiteral("数据库用户“kvt_outsider”");
        const QString use = test::errorOf([&] { place.openDatabase(DataPlace::kMainDb); });
        EXPECT_TRUE(use.startsWith(who + QStringLiteral("没有使用帐套数据库“Kvwxdb”的权限：不能读写表"))) << use.toStdString();
        const QString upgrade = test::errorOf([&] { upgradeToTemplate(*Database::openServer(place.databasePath(DataPlace::kMainDb)), tplFile); });
        EXPECT_TRUE(upgrade.startsWith(who) && upgrade.contains(QStringLiteral("不是表vm64_zd_bmxx的所有者"))) << upgrade.toStdString();
        const QString make = test::errorOf([&] { place.createFromTemplate(QStringLiteral("Kvwxdb3"), tplFile, QStringLiteral("pw")); });
        EXPECT_TRUE(make.startsWith(who + QStringLiteral("没有建立数据库的权限（CREATEDB）"))) << make.toStdString();
        const QString drop = test::errorOf([&] { place.dropDatabase(QStringLiteral("Kvwxdb2")); });
        EXPECT_TRUE(drop.startsWith(who + QStringLiteral("不是数据库“Kvwxdb2”的所有者"))) << drop.toStdString();
    });
    EXPECT_TRUE(place.exists(QStringLiteral("Kvwxdb2")));
    EXPECT_FALSE(place.exists(QStringLiteral("Kvwxdb3")));
    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(tpl));
}

TEST(ServerConnection, AFailedConnectionSaysWhatFailedAndWhichSettingToLookAt) {
    // The words for each kind of failure, the driver's text below them.
    const QString driver = QStringLiteral("QPSQL: 无法连接：驱动的原文");
    const struct {
        servertools::ConnectFailure kind;
        const char* first;    // how the message begins
        const char* setting;  // the setting it names
    } kinds[] = {
        {servertools::ConnectFailure::Unreachable, "无法连接到数据库服务器。", "PGSERVICE"},
        {servertools::ConnectFailure::NoPassword, "数据库服务器要求输入密码", "~/.pgpass"},
        {servertools::ConnectFailure::LoginRefused, "数据库服务器拒绝了登录。", "PGUSER"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.first);
        const QString m = servertools::connectionMessage(k.kind, driver);
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(k.first))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(k.setting))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(QStringLiteral("\n") + driver)) << m.toStdString();
    }
    EXPECT_EQ(servertools::connectionMessage(servertools::ConnectFailure::Other, driver), driver);
    // libpq's hint line comes indented with a tab, which a message box draws as a wide gap.
    const QString libpq = QStringLiteral("QPSQL: 无法连接：connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: No such file or directory\n"
                                         "\tIs the server running locally and accepting connections on that socket?\n");
    EXPECT_TRUE(servertools::connectionMessage(servertools::ConnectFailure::Unreachable, libpq)
                    .endsWith(QStringLiteral("No such file or directory\nIs the server running locally and accepting connections on that socket?")));

    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    QTemporaryDir empty;
    const QString services = empty.filePath(QStringLiteral("pg_service.conf"));
    {
        QFile f(services);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[korvex_test]\ndbname=postgres\n");
    }
    const EnvVar serviceFile("PGSERVICEFILE", services.toLocal8Bit());
    // A real failing connection of each kind the test server can give, as the programs open them
    // (the maintenance database that the restore tool lists the sets from, and a set).
    const struct {
        const char* what;
        const char* name;
        std::optional<QByteArray> value;
        const char* first;
    } failing[] = {
        {"no server at PGHOST", "PGHOST", empty.path().toLocal8Bit(), "无法连接到数据库服务器。"},
        {"an unknown PGSERVICE", "PGSERVICE", QByteArray("kv_no_such_service"), "无法连接到数据库服务器。"},
        {"an unknown login", "PGUSER", QByteArray("kvt_nobody_here"), "数据库服务器拒绝了登录。"},
    };
    for (const auto& f : failing) {
        SCOPED_TRACE(f.what);
        const EnvVar setting(f.name, f.value);
        for (const auto& open : std::initializer_list<std::function<void()>>{[] { DataPlace::openMaintenance(); },
                                                                           [] { Database::openServer(DataPlace::kMainDb); }}) {
            try {
                open();
                ADD_FAILURE() << "connected";
            } catch (const servertools::ConnectionError& e) {
                EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(f.first))) << e.message().toStdString();
                // The driver's own text follows, and the windows add it below their own message.
                const QString below = e.message().section(QStringLiteral("数据库驱动的信息：\n"), 1);
                EXPECT_FALSE(below.trimmed().isEmpty()) << e.message().toStdString();
                EXPECT_EQ(servertools::details(e), QStringLiteral("\n\n") + e.message());
            }
        }
    }
    // A service that is there connects as before.
    const EnvVar service("PGSERVICE", QByteArray("korvex_test"));
    EXPECT_NO_THROW(DataPlace::openMaintenance());
}

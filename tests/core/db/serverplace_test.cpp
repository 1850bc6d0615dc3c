// The back end a shop chooses, and the account sets as databases of the shop's server: made from
// the schema the program carries, found, held by the programs that use them, dropped only when no
// program has them open, backed up with the server's own dump.
#include "support/fixture.h"

#include "db/dataplace.h"
#include "db/servertools.h"
#include "shell/login.h"
#include "shell/passwords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace kv;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<QByteArray>& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ~EnvVar() {
        if (old_) qputenv(name_, *old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

}  // namespace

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
        auto file = Database::open(test::templatePath());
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
        EXPECT_EQ(test::errorOf([&] { place.lockForRestore(QStringLiteral("Kvwxdb1")); }), DataPlace::kInUse);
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
        EXPECT_EQ(open->scalar(QStringLiteral("SELECT count(*) FROM vm64_users")).toInt() > 0, true);
    }
    EXPECT_TRUE(place.dropDatabase(QStringLiteral("Kvwxdb1")));
    EXPECT_FALSE(place.exists(QStringLiteral("Kvwxdb1")));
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

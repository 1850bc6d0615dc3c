// The data folder keeps its data to its owner: folder and file modes, backups that never write
// through a link or over a file, a lost main database, the first password's sources.
#include "support/fixture.h"

#include "db/dataplace.h"
#include "shell/passwords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kv;

namespace {

// Reads the mode with lstat, so a link would be judged itself and not the file it points to. The
// mask 07777 keeps the setuid, setgid and sticky bits, so a stray one also breaks a comparison
// with 0700. If lstat fails, the zeroed struct gives 0, which matches no mode expected here.
mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// The permissions are set after the file is closed, replacing whatever mode the umask gave it. A
// failed open ends only this helper: the calling test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions perms) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QFile::setPermissions(path, perms);
}

}  // namespace

TEST(DataFolder, FolderDatabaseAndBackupsAreTheOwnersOnly) {
    QTemporaryDir tmp;
    // Neither "a" nor "a/data" exists yet, so ensureReady has to make the whole path.
    const DataPlace place(tmp.filePath(QStringLiteral("a/data")));
    place.ensureReady(test::templatePath());
    EXPECT_EQ(modeOf(place.dir()), 0700u);
    EXPECT_EQ(modeOf(place.backupDir()), 0700u);
    EXPECT_EQ(modeOf(place.databasePath(DataPlace::kMainDb)), 0600u);

    // An earlier version's open folders are closed on the next start.
    ::chmod(QFile::encodeName(place.dir()).constData(), 0755);
    ::chmod(QFile::encodeName(place.backupDir()).constData(), 0755);
    place.ensureReady(test::templatePath());
    EXPECT_EQ(modeOf(place.dir()), 0700u);
    EXPECT_EQ(modeOf(place.backupDir()), 0700u);

    auto db = place.openDatabase(DataPlace::kMainDb);
    // A fixed time makes the names predictable: 2026-12-15 01:02:03 becomes 20261215010203, and
    // the second backup of that same second gets "_2" instead of replacing the first.
    const QDateTime at(QDate(2026, 12, 15), QTime(1, 2, 3));
    const QString first = backupDatabase(*db, place.backupDir(), DataPlace::kMainDb, at);
    const QString second = backupDatabase(*db, place.backupDir(), DataPlace::kMainDb, at);  // same second
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Kvwxdb_20261215010203.bak"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Kvwxdb_20261215010203_2.bak"));
    for (const QString& f : {first, second}) {
        EXPECT_EQ(modeOf(f), 0600u);
        EXPECT_TRUE(Database::open(f)->hasTable(QStringLiteral("vm64_users")));
    }
    // No temporary copy is left beside the database.
    EXPECT_EQ(QDir(place.dir()).entryList({QStringLiteral(".backup-*")}, QDir::Files | QDir::Hidden), QStringList());
}

TEST(DataFolder, ABackupNeverWritesThroughALinkNorOverAFile) {
    QTemporaryDir tmp;
    const DataPlace place(tmp.filePath(QStringLiteral("data")));
    place.ensureReady(test::templatePath());
    auto db = place.openDatabase(DataPlace::kMainDb);
    const QString victim = tmp.filePath(QStringLiteral("victim.txt"));
    writeFile(victim, "precious", QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString linked = QDir(place.backupDir()).filePath(QStringLiteral("linked.bak"));
    ASSERT_TRUE(QFile::link(victim, linked));
    const QString dangling = QDir(place.backupDir()).filePath(QStringLiteral("dangling.bak"));
    // The link's target does not exist, so a plain existence test, which follows links, would call
    // this name free, and an ordinary open for writing would then create the target.
    ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("created-by-link")), dangling));
    const QString existing = QDir(place.backupDir()).filePath(QStringLiteral("existing.bak"));
    writeFile(existing, "old backup", QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    for (const QString& target : {linked, dangling, existing}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_THROW(backupDatabaseTo(*db, target), Error);
    }
    // A throw alone does not prove that nothing was written first, so the contents are read back
    // after all three attempts.
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("created-by-link"))));
    QFile e(existing);
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    EXPECT_EQ(e.readAll(), QByteArray("old backup"));
}

TEST(DataFolder, AMissingMainDatabaseBesideOtherDataIsReported) {
    QTemporaryDir tmp;
    const DataPlace place(tmp.filePath(QStringLiteral("data")));
    EXPECT_EQ(place.dataWithoutMain(), QStringList());  // a first start: nothing there
    place.ensureReady(test::templatePath());
    place.createFromTemplate(QStringLiteral("Kvwxdb1"), test::templatePath(), QStringLiteral("pw"));
    {
        // This handle goes out of scope at the closing brace, before the database file is renamed
        // below.
        auto db = place.openDatabase(DataPlace::kMainDb);
        backupDatabase(*db, place.backupDir(), DataPlace::kMainDb, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    }
    EXPECT_EQ(place.dataWithoutMain(), QStringList());  // the main database is there
    // Renaming stands for the loss: the data is still in the folder, but no longer under the name
    // the main database is looked up by.
    ASSERT_TRUE(QFile::rename(place.databasePath(DataPlace::kMainDb), place.dir() + QStringLiteral("/Kvwxdb-old.db")));
    // SQLite may keep these two side files next to a database. They go too, so that nothing is
    // left under the main name; if they are not there, remove just returns false.
    QFile::remove(place.databasePath(DataPlace::kMainDb) + QStringLiteral("-wal"));
    QFile::remove(place.databasePath(DataPlace::kMainDb) + QStringLiteral("-shm"));
    // The lists are compared in order: the databases in the data folder come first, then the
    // backups. The backup's name comes from 2026-12-01 08:00 with the seconds filled in as 00.
    EXPECT_EQ(place.dataWithoutMain(),
              QStringList({place.dir() + QStringLiteral("/Kvwxdb-old.db"), place.databasePath(QStringLiteral("Kvwxdb1")),
                           place.backupDir() + QStringLiteral("/Kvwxdb_20261201080000.bak")}));
}

TEST(FirstPassword, AFileOthersCanReachIsRefusedAndTheEnvironmentIsClearedOnceRead) {
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("admin-password"));
    EXPECT_EQ(passwords::readPasswordFile(file), QString());  // none: the default applies
    writeFile(file, "fromfile\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The line end an editor leaves after the password is not part of it: "fromfile\n" reads as
    // "fromfile".
    EXPECT_EQ(passwords::readPasswordFile(file), QStringLiteral("fromfile"));
    // One extra bit at a time, so each must be enough for a refusal by itself. Write bits count as
    // well as read bits, since whoever can write the file can choose the password.
    for (const auto others : {QFileDevice::ReadGroup, QFileDevice::ReadOther, QFileDevice::WriteGroup, QFileDevice::WriteOther}) {
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | others);
        try {
            passwords::readPasswordFile(file);
            // Reached only when nothing was thrown. ADD_FAILURE does not leave the test, so the
            // remaining bits are still tried.
            ADD_FAILURE() << "accepted with " << int(others);
        } catch (const Error& e) {
            // The message has to name the file, so that the user knows which one to correct.
            EXPECT_TRUE(e.message().contains(file));
        }
    }

    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    qputenv("KV_ADMIN_PASSWORD", "fromenv");
    passwords::takeEnvironmentPassword();
    EXPECT_FALSE(qEnvironmentVariableIsSet("KV_ADMIN_PASSWORD"));  // no child program inherits it
    // The variable is already unset here, so the answer must come from what
    // takeEnvironmentPassword kept in the process.
    EXPECT_EQ(passwords::firstAdminPassword(), QStringLiteral("fromenv"));
}

TEST(FirstPassword, OnlyARegularFileOfTheUsersOwnIsUsed) {
    QTemporaryDir tmp;
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QString good = tmp.filePath(QStringLiteral("good"));
    writeFile(good, "secret\n", ownerOnly);
    // The control case: a regular file with this mode and owner is accepted, so the refusals below
    // come from what the path is, not from its permissions.
    ASSERT_EQ(passwords::readPasswordFile(good), QStringLiteral("secret"));

    const QString link = tmp.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(good, link));
    const QString dangling = tmp.filePath(QStringLiteral("dangling"));
    ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("nowhere")), dangling));
    const QString folder = tmp.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Mode 0700 gives group and others nothing, so the folder can't be refused merely for being
    // open to them.
    QFile::setPermissions(folder, ownerOnly | QFileDevice::ExeOwner);
    const QString fifo = tmp.filePath(QStringLiteral("fifo"));
    // Opening a pipe for reading normally blocks until a writer appears, and there is none here: a
    // reader that opened it that way before checking its kind would hang this test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QList<std::pair<const char*, QString>> refused = {
        {"a link to the user's own good file", link},
        {"a link to nothing", dangling},
        {"a folder", folder},
        {"a pipe", fifo},
    };
    // Another user's file with the right mode: only a superuser can make one here.
    const QString foreign = tmp.filePath(QStringLiteral("foreign"));
    // Giving a file away needs superuser rights. For an ordinary user this case is left out of the
    // list and the other four still run.
    if (::geteuid() == 0) {
        writeFile(foreign, "theirs\n", ownerOnly);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        refused.append({"another user's file", foreign});
    }
    for (const auto& [what, path] : refused) {
        SCOPED_TRACE(what);
        const QString message = test::errorOf([&] { passwords::readPasswordFile(path); });
        // Checking the beginning of the text, path included, makes sure the refusal is for the
        // kind or owner of the file and not some other error.
        EXPECT_TRUE(message.startsWith(QStringLiteral("密码文件") + path + QStringLiteral("不是属于您自己的普通文件"))) << message.toStdString();
    }
    // The file the program looks for is judged the same way: a link there stops the first start
    // instead of giving the default password or another file's.
    QTemporaryDir config;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Points the lookup at an empty temporary folder, so that a password file of the person
    // running the tests neither affects the result nor gets touched.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString place = passwords::passwordFilePath();
    // Must stop the test if the redirection did not work: the steps below create and remove a file
    // at this path, which would otherwise be in the user's real configuration.
    ASSERT_TRUE(place.startsWith(config.path())) << place.toStdString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(place).absolutePath()));
    EXPECT_EQ(passwords::firstAdminPassword(), passwords::defaultAdminPassword());  // none there
    // The link leads to a file that is accepted when read directly, so following it would give
    // "secret" without an error.
    ASSERT_TRUE(QFile::link(good, place));
    EXPECT_FALSE(test::errorOf([] { passwords::firstAdminPassword(); }).isEmpty());
    // Removes the link, not its target. Without this step writeFile would write through the link
    // into the good file, and the path would still be a link.
    QFile::remove(place);
    writeFile(place, "own\n", ownerOnly);
    EXPECT_EQ(passwords::firstAdminPassword(), QStringLiteral("own"));
    // qgetenv gives an empty value both for an unset and for an empty variable; either way the
    // variable ends up unset.
    if (oldConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldConfig);
}

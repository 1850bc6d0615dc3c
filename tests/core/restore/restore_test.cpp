/*
 * Exercises backing up a data set and restoring it, on a folder of database files or on a database
 * server, depending on the test run. The tests build their own Place with one set in it and judge
 * by marker rows, written before or after a backup, whether a restore replaced the data. Refusals
 * are checked through checkRestore and through the restore itself, together with the set staying
 * as it was. Use and restore exclude each other by locks that live as long as the objects
 * returned, so the scopes in the tests matter.
 */
#include "support/fixture.h"

#include "db/dataplace.h"
#include "db/schemaupgrade.h"
#include "db/servertools.h"
#include "restore/restorerules.h"
#include "shell/login.h"

#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv;

namespace {

const QString kSet = QStringLiteral("Kvwxdb1");
// Passed to the restore as its current time, which makes the safety copy's name predictable:
// Kvwxdb1_20261215083000.bak.
const QDateTime kAt(QDate(2026, 12, 15), QTime(8, 30, 0));

// A temporary data place holding the main database and kSet. temp has to be declared before place
// and dir, because members are initialised in order of declaration and both are taken from it.
struct Place {
    test::TempPlace temp;
    const DataPlace& place{temp.place()};
    QDir dir{temp.dir()};
    Place() {
        place.ensureReady(test::templatePath());
        place.createFromTemplate(kSet, test::templatePath(), QStringLiteral("pw"));
        // Opening for writing creates an empty file beside the databases; it belongs to no set and
        // must not be listed.
        QFile(dir.filePath(QStringLiteral("data/other.db"))).open(QIODevice::WriteOnly);
    }
    // Opens a connection of its own for every call, so it reads the set as it is now, also after a
    // restore has exchanged it.
    int count(const QString& db, const QString& ckmc) {
        return place.openDatabase(db)
            ->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc=:n"), {{QStringLiteral("n"), ckmc}})
            .toInt();
    }
    int users(const QString& db) { return place.openDatabase(db)->scalar(QStringLiteral("SELECT count(*) FROM vm64_users")).toInt(); }
    // Looks only into the place's own backup folder. Backups that tests write through path() lie
    // elsewhere, so unless a test puts a file there itself, what appears here are safety copies
    // made by a restore.
    QStringList backups() { return QDir(place.backupDir()).entryList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name); }
    Result<QString> restore(const QString& file) { return RestoreRules::restore(place, kSet, file, test::templatePath(), kAt); }
    QString path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
};

const auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Qt reports the rights of the current user beside those of the owner. Masking the user bits off
// leaves owner, group and others, so the result can be compared with kOwnerOnly.
QFileDevice::Permissions modeOf(const QString& path) {
    return QFile(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

}  // namespace

TEST(Restore, ListsTheProgramsDatabasesOnly) {
    Place p;
    EXPECT_EQ(RestoreRules::databases(p.place), QStringList({QStringLiteral("Kvwxdb"), kSet}));
}

TEST(Restore, RoundTripBringsBackEveryRowAfterASafetyCopyOfTheCurrentData) {
    Place p;
    {
        auto db = p.place.openDatabase(kSet);
        db->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('备份前')"));
    }
    const QString file = QDir(p.place.backupDir()).filePath(QStringLiteral("Kvwxdb1_20261214090000.bak"));
    RestoreRules::backup(p.place, kSet, file);
    EXPECT_EQ(modeOf(file), kOwnerOnly);
    EXPECT_THROW(RestoreRules::backup(p.place, kSet, file), Error);  // never overwritten

    qint64 lastId = 0;
    {
        auto db = p.place.openDatabase(kSet);
        db->exec(QStringLiteral("DELETE FROM vm64_zd_cksz WHERE ckmc='备份前'"));
        // Gets the id after that of the deleted row. Were 备份前 number 7, this one is 8; after the
        // restore the counter stands at 7 again and the next insert must also get 8.
        lastId = db->insert(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('备份后')"), {});
    }
    EXPECT_TRUE(RestoreRules::checkRestore(p.place, kSet, file, test::templatePath()));
    // A connection that is no program's use of the set (the tool itself, a second look) may stay open.
    auto other = p.place.openDatabase(kSet);
    const auto done = p.restore(file);
    ASSERT_TRUE(done) << done.message().toStdString();
    EXPECT_EQ(p.count(kSet, QStringLiteral("备份前")), 1);
    EXPECT_EQ(p.count(kSet, QStringLiteral("备份后")), 0);
    // On the server the restored set is a new database: a connection to the old one was ended.
    if (p.place.onServer()) other = p.place.openDatabase(kSet);
    // In a data folder this is the connection opened before the restore: it must see the restored
    // rows without being opened again.
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc='备份前'")).toInt(), 1);
    // The id counters come back with the rows: the next id follows the backup's last one.
    EXPECT_EQ(other->insert(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('x')"), {}), lastId);

    // The data replaced lies in BACKUPDATA under the backup window's naming, for its owner only,
    // and is itself a file the tool restores.
    EXPECT_EQ(*done, QDir(p.place.backupDir()).filePath(QStringLiteral("Kvwxdb1_20261215083000.bak")));
    EXPECT_EQ(modeOf(*done), kOwnerOnly);
    EXPECT_TRUE(RestoreRules::checkBackupFile(p.place, *done, test::templatePath()));
    other.reset();
    const auto back = p.restore(*done);
    ASSERT_TRUE(back) << back.message().toStdString();
    // The time is fixed, so the second safety copy would take the first one's name, which is the
    // very file being restored.
    EXPECT_EQ(*back, QDir(p.place.backupDir()).filePath(QStringLiteral("Kvwxdb1_20261215083000_2.bak")));  // a free name
    EXPECT_EQ(p.count(kSet, QStringLiteral("备份后")), 1);
}

TEST(Restore, AFileThatIsNotADatabaseOfThisSystemIsRefusedAndNothingChanges) {
    Place p;
    {
        auto db = p.place.openDatabase(kSet);
        db->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('留下')"));
    }
    const QString good = p.dir.filePath(QStringLiteral("good.bak"));
    RestoreRules::backup(p.place, kSet, good);

    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(p.path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    auto sqlite = [&](const char* name, const QStringList& statements) {
        auto db = Database::open(p.path(name), Database::Open::CreateIfMissing);
        for (const QString& s : statements) db->exec(s);
        // Brings the content of the write-ahead log into the main file, so that the file alone is
        // a complete database.
        db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        return p.path(name);
    };
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();

    // Runs from files that cannot be a database at all to ones that are a database but not ours.
    // The last has two tables of the right names and still lacks the rest of the schema, so a few
    // matching names do not prove a set.
    const QList<std::pair<const char*, QString>> refused = {
        {"missing", p.path("missing.bak")},
        {"empty", write("empty.bak", {})},
        {"bytes", write("junk.bak", QByteArray("not a database at all, just some bytes").repeated(40))},
        {"truncated", write("half.bak", goodBytes.left(goodBytes.size() / 2))},
        {"another program", sqlite("foreign.bak", {QStringLiteral("CREATE TABLE t (a TEXT)")})},
        {"two empty tables",
         sqlite("two.bak", {QStringLiteral("CREATE TABLE vm64_users (id INTEGER PRIMARY KEY, dlxm TEXT, dlmm TEXT)"),
                            QStringLiteral("CREATE TABLE vm64_ztgl (id INTEGER PRIMARY KEY, ztsjk TEXT)")})},
    };
    // Every table present but one column missing.
    const QString lacking = p.path("lacking.bak");
    // On the server the backup is a dump, which cannot be altered like a database, so a second set
    // loses the column and is backed up. With files the backup is itself a database and a copy of
    // it is altered directly.
    if (p.place.onServer()) {
        p.place.createFromTemplate(QStringLiteral("Kvwxdb9"), test::templatePath(), QStringLiteral("pw"));
        p.place.openDatabase(QStringLiteral("Kvwxdb9"))->exec(QStringLiteral("ALTER TABLE vm64_zd_cksz DROP COLUMN ckmc"));
        RestoreRules::backup(p.place, QStringLiteral("Kvwxdb9"), lacking);
    } else {
        QFile::copy(good, lacking);
        Database::open(lacking)->exec(QStringLiteral("ALTER TABLE vm64_zd_cksz DROP COLUMN ckmc"));
    }

    auto cases = refused;
    cases.append({"a column missing", lacking});
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(RestoreRules::checkRestore(p.place, kSet, file, test::templatePath()).message(), RestoreRules::kNotOurs);
        EXPECT_EQ(p.restore(file).message(), RestoreRules::kNotOurs);
        // The row, the users and the password are those from before, so neither the data nor the
        // logins were touched.
        EXPECT_EQ(p.count(kSet, QStringLiteral("留下")), 1);
        EXPECT_GE(p.users(kSet), 1);
        auto db = p.place.openDatabase(kSet);
        EXPECT_TRUE(LoginRules::checkPassword(*db, QStringLiteral("admin"), QStringLiteral("pw")));
    }
    EXPECT_TRUE(p.backups().isEmpty());  // nothing to keep a safety copy of: nothing was replaced
    // The tool's connection keeps no attachment: the good file still restores.
    EXPECT_TRUE(p.restore(good));
}

// A backup made by an earlier release lacks the columns later releases added: it is a whole set of
// this system all the same, restores with its rows, and the set gets the columns when it is opened.
TEST(Restore, ABackupOfAnEarlierReleaseRestoresAndGetsTheNewColumnsWhenOpened) {
    // Unlike ckmc in the test above, whose absence gets a backup refused, th_fs may be missing.
    Place p;
    const QString earlier = p.path("earlier.bak");
    const QString dropped = QStringLiteral("ALTER TABLE vm64_xsgl_khzl_th DROP COLUMN th_fs");
    const QString row = QStringLiteral("INSERT INTO vm64_xsgl_khzl_th (vm_dh_th, kd, kv_ytje) VALUES ('XSTH202612140001', '1', '12.50')");
    if (p.place.onServer()) {
        p.place.createFromTemplate(QStringLiteral("Kvwxdb9"), test::templatePath(), QStringLiteral("pw"));
        auto db = p.place.openDatabase(QStringLiteral("Kvwxdb9"));
        db->exec(row);
        db->exec(dropped);
        db.reset();
        RestoreRules::backup(p.place, QStringLiteral("Kvwxdb9"), earlier);
    } else {
        // The row goes into the backup and is deleted from the live set afterwards; finding it
        // again later proves that it came out of the backup.
        p.place.openDatabase(kSet)->exec(row);
        RestoreRules::backup(p.place, kSet, earlier);
        Database::open(earlier)->exec(dropped);
        p.place.openDatabase(kSet)->exec(QStringLiteral("DELETE FROM vm64_xsgl_khzl_th"));
    }
    EXPECT_TRUE(RestoreRules::checkRestore(p.place, kSet, earlier, test::templatePath()));
    const auto done = p.restore(earlier);
    ASSERT_TRUE(done) << done.message().toStdString();
    auto db = p.place.openDatabase(kSet);
    upgradeToTemplate(*db, test::templatePath());
    EXPECT_TRUE(db->columns(QStringLiteral("vm64_xsgl_khzl_th")).contains(QStringLiteral("th_fs"), Qt::CaseInsensitive));
    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT kv_ytje FROM vm64_xsgl_khzl_th WHERE vm_dh_th = 'XSTH202612140001'")), QStringLiteral("12.50"));
    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT COALESCE(th_fs, '') FROM vm64_xsgl_khzl_th")), QString());
}

TEST(Restore, ASetAProgramHasOpenIsNotRestoredAndARestoreKeepsProgramsOut) {
    Place p;
    const QString file = p.path("set.bak");
    RestoreRules::backup(p.place, kSet, file);
    {
        // Written after the backup, so its presence tells that nothing was replaced and its
        // absence that the restore took place.
        auto db = p.place.openDatabase(kSet);
        db->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('使用中')"));
    }
    {
        const auto inUse = p.place.lockForUse(kSet);  // as a running P_kv holds its set
        // Locks for use are shared: a second one is given while the first is held, and both last
        // to the end of the block.
        const auto second = p.place.lockForUse(kSet);  // and a second station
        // Refused with the system's words; on the server also naming who holds the set.
        for (const QString& refused : {RestoreRules::checkRestore(p.place, kSet, file, test::templatePath()).message(), p.restore(file).message()}) {
            EXPECT_TRUE(refused.startsWith(DataPlace::kInUse)) << refused.toStdString();
            if (p.place.onServer()) {
                EXPECT_TRUE(refused.contains(QStringLiteral("程序 test_core_restore"))) << refused.toStdString();
            }
        }
        EXPECT_EQ(p.count(kSet, QStringLiteral("使用中")), 1);
        EXPECT_TRUE(p.backups().isEmpty());
        // Another set is free.
        EXPECT_TRUE(RestoreRules::checkRestore(p.place, DataPlace::kMainDb, file, test::templatePath()));
    }
    {
        // The other direction: while the restore lock is held, no lock for use is given. It is
        // released at the end of the block, before the restore that has to succeed.
        const auto restoring = p.place.lockForRestore(kSet);
        try {
            p.place.lockForUse(kSet);
            ADD_FAILURE() << "a program opened a set under restore";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), DataPlace::kRestoring);
        }
    }
    EXPECT_TRUE(p.restore(file));
    EXPECT_EQ(p.count(kSet, QStringLiteral("使用中")), 0);
}

TEST(Restore, TheUseMarkWorksAcrossProgramsAndGoesWithAProgramThatDies) {
    Place p;
    // Two pipes keep the processes in step: the child reports over toParent once it holds the
    // lock, then waits on toChild until the parent has made its checks.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another P_kv: opens the set, says so, and is killed while it has it open.
        char c = 'x';
        // If the lock cannot be had, c is still x and is sent all the same; the parent then fails
        // on it instead of waiting for a report.
        try {
            const auto held = p.place.lockForUse(kSet);
            c = 'y';
            (void)!::write(toParent[1], &c, 1);
            (void)!::read(toChild[0], &c, 1);
            ::kill(::getpid(), SIGKILL);
        } catch (...) {
        }
        (void)!::write(toParent[1], &c, 1);
        ::_exit(1);
    }
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_THROW(p.place.lockForRestore(kSet), Error);
    // The file does not exist, yet the answer is that the set is in use: the lock is asked for
    // before the file is examined.
    EXPECT_TRUE(p.restore(p.path("whatever.bak")).message().startsWith(DataPlace::kInUse));
    (void)!::write(toChild[1], &c, 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Ended by the signal, so no destructor ran in the child and the program itself never gave its
    // lock back.
    EXPECT_TRUE(WIFSIGNALED(status));
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
    // The crash left no mark behind (the server ends the dead program's session once it sees
    // the connection gone).
    QDeadlineTimer gone(10000);
    // With files the lock has to be free at once, so the first failure ends the loop. On the
    // server it tries again every 50 ms for up to ten seconds. The lock gained here is dropped
    // immediately, which leaves it free for the final check.
    for (;;) {
        try {
            p.place.lockForRestore(kSet);
            break;
        } catch (const Error&) {
            if (!p.place.onServer() || gone.hasExpired()) break;
            QThread::msleep(50);
        }
    }
    EXPECT_NO_THROW(p.place.lockForRestore(kSet));
}

TEST(Restore, ABackupOfTheOtherBackEndIsRefusedAndARestoreLeavesNoDatabaseBehind) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    Place server;
    const QString dump = server.path("server.bak");
    RestoreRules::backup(server.place, kSet, dump);

    // The same set as a data folder of files.
    QTemporaryDir folder;
    // A second place made of files, beside the one on the server, so that each can be offered the
    // other's backup.
    const DataPlace files(folder.filePath(QStringLiteral("data")));
    files.ensureReady(test::templatePath());
    files.createFromTemplate(kSet, test::templatePath(), QStringLiteral("pw"));
    const QString copy = folder.filePath(QStringLiteral("files.bak"));
    RestoreRules::backup(files, kSet, copy);

    EXPECT_EQ(RestoreRules::checkRestore(server.place, kSet, copy, test::templatePath()).message(), RestoreRules::kNotOurs);
    EXPECT_EQ(server.restore(copy).message(), RestoreRules::kNotOurs);
    EXPECT_EQ(RestoreRules::checkRestore(files, kSet, dump, test::templatePath()).message(), RestoreRules::kNotOurs);
    EXPECT_EQ(RestoreRules::restore(files, kSet, dump, test::templatePath(), kAt).message(), RestoreRules::kNotOurs);
    EXPECT_TRUE(server.backups().isEmpty());

    // A restore on the server swaps whole databases: afterwards the sets are the same two, and
    // the restored one answers under its own name.
    const auto done = server.restore(dump);
    ASSERT_TRUE(done) << done.message().toStdString();
    EXPECT_EQ(RestoreRules::databases(server.place), QStringList({DataPlace::kMainDb, kSet}));
    auto admin = DataPlace::openMaintenance();
    // Taking the main name off the end of its full database name leaves the prefix that the
    // place's databases share. Two matches are the main database and the set; a database left over
    // from the exchange under that prefix would raise the count.
    EXPECT_EQ(admin->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE starts_with(datname, :p)"),
                            {{QStringLiteral("p"), server.place.databasePath(DataPlace::kMainDb).chopped(DataPlace::kMainDb.size())}})
                  .toInt(),
              2);
    EXPECT_GE(server.users(kSet), 1);
}

namespace {

// A backup of a set of this system with something added by `sql` (a crafted dump): made as a
// set of the place under `name`, dumped, and the set dropped again.
QString craftedDump(Place& p, const QString& name, const QStringList& sql, const char* file) {
    p.place.createFromTemplate(name, test::templatePath(), QStringLiteral("pw"));
    {
        auto db = p.place.openDatabase(name);
        for (const QString& s : sql) db->exec(s);
    }
    const QString path = p.path(file);
    RestoreRules::backup(p.place, name, path);
    // The name must be free again, since one scratch name serves for one dump after another.
    EXPECT_TRUE(p.place.dropDatabase(name));
    return path;
}

int functionsNamed(Database& db, const QString& name) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname = :n"), {{QStringLiteral("n"), name}}).toInt();
}

}  // namespace

TEST(Restore, OnTheServerADumpHoldingAnythingButThisSystemsOwnIsRefusedWithNothingChanged) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    Place p;
    p.place.openDatabase(kSet)->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('留下')"));
    const QString scratch = QStringLiteral("Kvwxdb7");
    // The order matters: the entry at index 3, the extra table, is used again for the loader
    // below. Each set is otherwise made from the template, so the refusal comes from the addition.
    const QList<std::pair<const char*, QStringList>> crafted = {
        {"a function", {QStringLiteral("CREATE FUNCTION kv_evil() RETURNS integer LANGUAGE sql AS $f$ SELECT 1 $f$")}},
        {"a trigger on a table of ours",
         {QStringLiteral("CREATE FUNCTION kv_evil() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RETURN NEW; END $f$"),
          QStringLiteral("CREATE TRIGGER kv_evil BEFORE INSERT ON vm64_users FOR EACH ROW EXECUTE FUNCTION kv_evil()")}},
        {"a view", {QStringLiteral("CREATE VIEW kv_evil AS SELECT dlxm, dlmm FROM vm64_users")}},
        {"another table with rows", {QStringLiteral("CREATE TABLE kv_evil (a text)"), QStringLiteral("INSERT INTO kv_evil VALUES ('x')")}},
        {"an index of its own", {QStringLiteral("CREATE INDEX kv_evil ON vm64_users (kv_qx)")}},
    };
    for (const auto& [what, sql] : crafted) {
        SCOPED_TRACE(what);
        const QString file = craftedDump(p, scratch, sql, "crafted.bak");
        EXPECT_EQ(RestoreRules::checkRestore(p.place, kSet, file, test::templatePath()).message(), RestoreRules::kNotOurs);
        EXPECT_EQ(p.restore(file).message(), RestoreRules::kNotOurs);
        EXPECT_EQ(p.count(kSet, QStringLiteral("留下")), 1);
        auto db = p.place.openDatabase(kSet);
        EXPECT_EQ(functionsNamed(*db, QStringLiteral("kv_evil")), 0);
        EXPECT_FALSE(db->hasTable(QStringLiteral("kv_evil")));
        EXPECT_TRUE(LoginRules::checkPassword(*db, QStringLiteral("admin"), QStringLiteral("pw")));
        EXPECT_TRUE(p.backups().isEmpty());  // refused before the safety copy
        // backup never overwrites, so the next round needs the name crafted.bak free.
        QFile::remove(file);
    }
    // A dump of another database altogether.
    const QString foreign = p.path("postgres.bak");
    servertools::dump(QStringLiteral("postgres"), foreign);
    EXPECT_EQ(p.restore(foreign).message(), RestoreRules::kNotOurs);
    EXPECT_EQ(p.count(kSet, QStringLiteral("留下")), 1);

    // The loader alone also takes only rows of the database's own tables.
    const QString extraTable = craftedDump(p, scratch, crafted[3].second, "extra.bak");
    // Has the tables of this system, kv_evil not among them. loadRows is called on it directly,
    // without the checks of RestoreRules before it.
    test::ServerScratchDb target(QStringLiteral("kvt_rows"));
    const int users = target.open()->scalar(QStringLiteral("SELECT count(*) FROM vm64_users")).toInt();
    const QString refused = test::errorOf([&] { servertools::loadRows(extraTable, target.name(), p.temp.dir()); });
    EXPECT_TRUE(refused.contains(QStringLiteral("kv_evil"))) << refused.toStdString();
    // A single foreign table stops the whole load: no row was added to the users.
    EXPECT_EQ(target.open()->scalar(QStringLiteral("SELECT count(*) FROM vm64_users")).toInt(), users);
}

TEST(Restore, OnTheServerTheRestoredSetHasTheProgramsOwnSchemaWithTheDumpsRows) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    Place p;
    // A dump whose own function was changed (same name, another body) and whose rows differ.
    const QString file = craftedDump(p, QStringLiteral("Kvwxdb7"),
                                      {QStringLiteral("CREATE OR REPLACE FUNCTION kv_units(t text) RETURNS bigint LANGUAGE sql "
                                                      "IMMUTABLE AS $f$ SELECT 42::bigint $f$"),
                                       QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('来自备份')")},
                                      "changed.bak");
    const qint64 before = p.place.openDatabase(kSet)->scalar(QStringLiteral("SELECT kv_units('1.5')")).toLongLong();
    // The changed body answers 42 for anything; were this also the program's own answer, the test
    // could not tell the two apart.
    ASSERT_NE(before, 42);
    const auto done = p.restore(file);
    ASSERT_TRUE(done) << done.message().toStdString();
    auto db = p.place.openDatabase(kSet);
    EXPECT_EQ(p.count(kSet, QStringLiteral("来自备份")), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT kv_units('1.5')")).toLongLong(), before);
    // Every row of the dump, no row of the template beside them: the users are the dump's own.
    EXPECT_TRUE(LoginRules::checkPassword(*db, QStringLiteral("admin"), QStringLiteral("pw")));
    auto backup = p.place.openDatabase(DataPlace::kMainDb);
    // Both databases start from the same template, so a load that put the dump's rows beside the
    // template's would show up as a larger count.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_code")).toInt(),
              backup->scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_code")).toInt());
}

#include "support/fixture.h"

#include "db/dataplace.h"
#include "restore/restorerules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {

struct Place {
    QTemporaryDir dir;
    DataPlace place{dir.filePath(QStringLiteral("data"))};
    Place() {
        place.ensureReady(test::templatePath());
        place.createFromTemplate(QStringLiteral("Kvwxdb1"), test::templatePath(), QStringLiteral("pw"));
        QFile(dir.filePath(QStringLiteral("data/other.db"))).open(QIODevice::WriteOnly);
    }
    int count(const QString& db, const QString& ckmc) {
        return place.openDatabase(db)
            ->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc=:n"), {{QStringLiteral("n"), ckmc}})
            .toInt();
    }
};

}  // namespace

TEST(Restore, ListsTheProgramsDatabasesOnly) {
    Place p;
    EXPECT_EQ(RestoreRules::databases(p.place), QStringList({QStringLiteral("Kvwxdb"), QStringLiteral("Kvwxdb1")}));
}

TEST(Restore, BackupThenRestoreBringsBackEveryRowAndTheCounters) {
    Place p;
    {
        auto db = p.place.openDatabase(QStringLiteral("Kvwxdb1"));
        db->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('备份前')"));
    }
    const QString file = QDir(p.place.backupDir()).filePath(QStringLiteral("Kvwxdb1_20261214090000.bak"));
    RestoreRules::backup(p.place, QStringLiteral("Kvwxdb1"), file);
    EXPECT_THROW(RestoreRules::backup(p.place, QStringLiteral("Kvwxdb1"), file), Error);  // never overwritten

    qint64 lastId = 0;
    {
        auto db = p.place.openDatabase(QStringLiteral("Kvwxdb1"));
        db->exec(QStringLiteral("DELETE FROM vm64_zd_cksz WHERE ckmc='备份前'"));
        lastId = db->insert(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('备份后')"), {});
    }
    // Another program keeps the database open meanwhile.
    auto other = p.place.openDatabase(QStringLiteral("Kvwxdb1"));
    RestoreRules::restore(p.place, QStringLiteral("Kvwxdb1"), file);
    EXPECT_EQ(p.count(QStringLiteral("Kvwxdb1"), QStringLiteral("备份前")), 1);
    EXPECT_EQ(p.count(QStringLiteral("Kvwxdb1"), QStringLiteral("备份后")), 0);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc='备份前'")).toInt(), 1);
    // The id counters come back with the rows: the next id follows the backup's last one.
    EXPECT_EQ(other->insert(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('x')"), {}), lastId);
}

TEST(Restore, AFileThatIsNoBackupChangesNothing) {
    Place p;
    {
        auto db = p.place.openDatabase(QStringLiteral("Kvwxdb"));
        db->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('留下')"));
    }
    const QString junk = p.dir.filePath(QStringLiteral("junk.bak"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just some bytes that are long enough to look like a header");
    f.close();
    EXPECT_THROW(RestoreRules::restore(p.place, QStringLiteral("Kvwxdb"), junk), Error);
    EXPECT_THROW(RestoreRules::restore(p.place, QStringLiteral("Kvwxdb"), p.dir.filePath(QStringLiteral("missing.bak"))), Error);
    // A database of another program.
    const QString foreign = p.dir.filePath(QStringLiteral("foreign.bak"));
    Database::open(foreign, Database::Open::CreateIfMissing)->exec(QStringLiteral("CREATE TABLE t (a TEXT)"));
    EXPECT_THROW(RestoreRules::restore(p.place, QStringLiteral("Kvwxdb"), foreign), Error);
    EXPECT_EQ(p.count(QStringLiteral("Kvwxdb"), QStringLiteral("留下")), 1);
    // The restore left no attachment behind: the same connection can restore again.
    EXPECT_THROW(RestoreRules::restore(p.place, QStringLiteral("Kvwxdb"), junk), Error);
}

// Account sets in a temporary data folder: create from the template, rename, drop.
#include "support/fixture.h"

#include "admin/accountsetrules.h"
#include "db/dataplace.h"
#include "shell/login.h"
#include "shell/passwords.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The order of the members matters: they are built from top to bottom, place from main and rules
// from both, so moving rules up would hand it members not yet built. Each test makes its own Sets
// and so starts with one row in vm64_ztgl, the main set's.
struct Sets {
    test::TempDb main;  // the main set of a data place of its own
    DataPlace place{main.place()};
    AccountSetRules rules{main.db(), place};

    Sets() {
        // Hashing is slow by design; the lowest cost keeps tests that hash several passwords
        // quick.
        passwords::useMinimumCost(true);
        // A password of its own lets a test tell what was carried over from the main set from what
        // came with the template.
        setPassword(QStringLiteral("admin"), QStringLiteral("mainpw"));
    }
    // Writes the hash straight into the main set's users, past any rules for changing a password.
    // A user without a row there is not added, as this is a plain UPDATE.
    void setPassword(const QString& user, const QString& pw) {
        main.db().exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h WHERE dlxm=:u"),
                       {{QStringLiteral("h"), passwords::hash(pw)}, {QStringLiteral("u"), user}});
    }
    // The date is fixed so that the stored ztsj can be compared as text. Tests that need another
    // template call rules.create themselves.
    Result<AccountSet> create(const QString& code, const QString& name) {
        return rules.create({code, name, QDate(2026, 12, 14)}, test::templatePath());
    }
    int rows() { return main.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_ztgl")).toInt(); }
    // rename and drop take the row's id, which is not the number in the database name, so tests
    // look it up by that name.
    qint64 idOf(const QString& db) {
        return main.db().scalar(QStringLiteral("SELECT id FROM vm64_ztgl WHERE ztsjk=:d"), {{QStringLiteral("d"), db}}).toLongLong();
    }
};

}  // namespace

TEST(AccountSets, OnlyTheMainSetManagesSets) {
    LoginState s;
    s.accountSetDb = QStringLiteral("Kvwxdb");
    EXPECT_TRUE(AccountSetRules::canManage(s));
    // Kvwxdb1 begins with the main set's name, so a check of the prefix alone would wrongly let it
    // pass.
    s.accountSetDb = QStringLiteral("Kvwxdb1");
    EXPECT_FALSE(AccountSetRules::canManage(s));
}

TEST(AccountSets, CreateNumbersTheSetAndCopiesTheTemplate) {
    Sets t;
    EXPECT_EQ(t.create({}, QStringLiteral("分店")).message(), QStringLiteral("【帐套编号】不能为空！"));
    EXPECT_EQ(t.create(QStringLiteral("002"), {}).status().field(), QStringLiteral("ztmc"));
    // Only the main set's row is there: neither refused attempt stored anything.
    EXPECT_EQ(t.rows(), 1);

    const auto a = t.create(QStringLiteral("002"), QStringLiteral("分店"));
    // ASSERT, not EXPECT: the lines below read through the result, which holds a set only on
    // success.
    ASSERT_TRUE(a) << a.message().toStdString();
    EXPECT_EQ(a->ztsjk, QStringLiteral("Kvwxdb1"));
    const auto row = t.main.db().selectOne(QStringLiteral("SELECT * FROM vm64_ztgl WHERE id=:id"), {{QStringLiteral("id"), a->id}});
    // ztbh is the running number, which also ends the database name: the main set is 0, so this
    // one is 1 and Kvwxdb1. The code typed by the user, 002, goes to ztdm and has no part in the
    // name.
    EXPECT_EQ(row->text(QStringLiteral("ztbh")), QStringLiteral("1"));
    EXPECT_EQ(row->text(QStringLiteral("ztdm")), QStringLiteral("002"));
    EXPECT_EQ(row->text(QStringLiteral("ztmc")), QStringLiteral("分店"));
    EXPECT_EQ(row->text(QStringLiteral("ztbs")), QStringLiteral("NO"));
    EXPECT_EQ(row->text(QStringLiteral("ztsj")), QStringLiteral("2026-12-14"));
    // A full database from the template; its built-in user has the main set's password.
    ASSERT_TRUE(t.place.exists(QStringLiteral("Kvwxdb1")));
    auto db = t.place.openDatabase(QStringLiteral("Kvwxdb1"));
    EXPECT_TRUE(db->hasTable(QStringLiteral("vm64_rkgl_danju")));
    EXPECT_TRUE(LoginRules::checkPassword(*db, QStringLiteral("admin"), QStringLiteral("mainpw")));
    // The chooser lists it.
    EXPECT_EQ(LoginRules::accountSets(t.main.db()).size(), 2);
}

TEST(AccountSets, NumbersFollowTheHighestAndTheLimitCountsAllRows) {
    Sets t;
    ASSERT_TRUE(t.create(QStringLiteral("1"), QStringLiteral("一")));
    ASSERT_TRUE(t.create(QStringLiteral("2"), QStringLiteral("二")));
    ASSERT_TRUE(t.create(QStringLiteral("3"), QStringLiteral("三")));  // rows 0,1,2,3
    // Dropping number 2 leaves 0, 1 and 3; the next set is number 4.
    ASSERT_TRUE(t.rules.drop(t.idOf(QStringLiteral("Kvwxdb2"))));
    const auto next = t.create(QStringLiteral("4"), QStringLiteral("四"));
    ASSERT_TRUE(next);
    // The number is the highest plus one, 3 + 1 = 4. Counting the three rows left would give 3, a
    // database that is in use.
    EXPECT_EQ(next->ztsjk, QStringLiteral("Kvwxdb4"));
    EXPECT_EQ(t.rows(), 4);
    ASSERT_TRUE(t.create(QStringLiteral("5"), QStringLiteral("五")));
    EXPECT_EQ(t.rows(), 5);
    ASSERT_TRUE(t.create(QStringLiteral("6"), QStringLiteral("六")));  // with five rows the sixth is made
    EXPECT_EQ(t.rows(), 6);
    // The main set's row counts towards the limit: five rows still let a sixth be made, six rows
    // refuse the next. So five sets can stand beside the main one.
    const auto refused = t.create(QStringLiteral("7"), QStringLiteral("七"));
    EXPECT_EQ(refused.message(), QStringLiteral("帐套数已超出五个，您不能再建立新帐套了！"));
    EXPECT_EQ(t.rows(), 6);
    // The numbers now run up to 6, so the refused set would have been Kvwxdb7. No such database
    // may be left behind by the refusal.
    EXPECT_FALSE(t.place.exists(QStringLiteral("Kvwxdb7")));
}

TEST(AccountSets, AFailedCopyLeavesNoRow) {
    Sets t;
    // Calls the rules directly because the helper always passes the real template. A row left
    // after the failed copy would be a set without a database.
    const auto r = t.rules.create({QStringLiteral("002"), QStringLiteral("分店"), QDate(2026, 12, 14)},
                                  t.main.dir() + QStringLiteral("/missing.db"));
    ASSERT_FALSE(r);
    EXPECT_EQ(t.rows(), 1);
}

TEST(AccountSets, LeftoverFilesAreKeptAndPassedOver) {
    Sets t;
    // Files in the way of the next names (a database, a lone journal; on the server databases
    // made by hand) are never overwritten: the set takes the next free name, now and at every
    // later try.
    QFile blocker(t.place.onServer() ? QString() : t.place.databasePath(QStringLiteral("Kvwxdb1")));
    // Both branches block numbers 1 and 2, so the loop below expects the same names on either kind
    // of data place.
    if (t.place.onServer()) {
        t.place.createFromTemplate(QStringLiteral("Kvwxdb1"), test::templatePath(), QStringLiteral("pw"));
        t.place.openDatabase(QStringLiteral("Kvwxdb1"))->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('keep me')"));
        t.place.createFromTemplate(QStringLiteral("Kvwxdb2"), test::templatePath(), QStringLiteral("pw"));
    } else {
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("keep me");
        blocker.close();
        // Only the journal exists here, with no database beside it. SQLite ties a -wal file to a
        // database by name, so a new Kvwxdb2 would meet this leftover; the name has to count as
        // taken.
        QFile wal(t.place.databasePath(QStringLiteral("Kvwxdb2")) + QStringLiteral("-wal"));
        ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
        wal.close();
    }
    // First round: the highest number is 0, 1 and 2 are blocked, so 3 is taken. Second round: the
    // highest is 3, so 4. Both rounds use the same code and name, which need not be unique.
    for (const char* expected : {"Kvwxdb3", "Kvwxdb4"}) {
        const auto a = t.create(QStringLiteral("002"), QStringLiteral("分店"));
        ASSERT_TRUE(a) << a.message().toStdString();
        EXPECT_EQ(a->ztsjk, QString::fromLatin1(expected));
        // mid(6) cuts off "Kvwxdb" and leaves "3" or "4". The stored number must be that of the
        // name finally taken, not the first one tried, or row and database would disagree.
        EXPECT_EQ(t.main.db().scalarText(QStringLiteral("SELECT ztbh FROM vm64_ztgl WHERE id=:id"), {{QStringLiteral("id"), a->id}}),
                  a->ztsjk.mid(6));
        EXPECT_TRUE(t.place.exists(a->ztsjk));
    }
    if (t.place.onServer()) {
        EXPECT_EQ(t.place.openDatabase(QStringLiteral("Kvwxdb1"))->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc='keep me'")).toInt(), 1);
        return;
    }
    ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), QByteArray("keep me"));
}

TEST(AccountSets, BuiltInUsersTakeTheMainSetsPasswordsAsTheyAreNow) {
    Sets t;
    // The server makes a set from the schema the program carries, not from rows added to a
    // template file.
    if (t.place.onServer()) GTEST_SKIP() << "a template file with users of its own: files only";
    // The shop changed the password after the first start; a second built-in user has its own.
    t.setPassword(QStringLiteral("admin"), QStringLiteral("changed"));
    // The test adds users to a copy, so the template shared by the other tests stays as it is.
    ASSERT_TRUE(QFile::copy(test::templatePath(), t.main.dir() + QStringLiteral("/tmpl.db")));
    // QFile::copy also copies the permissions; from a read-only template the copy could not be
    // written to.
    QFile::setPermissions(t.main.dir() + QStringLiteral("/tmpl.db"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        auto db = Database::open(t.main.dir() + QStringLiteral("/tmpl.db"));
        // Neither user gets a password here, so one that opens the new set later must have come
        // from the main set.
        db->exec(QStringLiteral("INSERT INTO vm64_users (dlxm, kv_syxt, kv_yhbs) VALUES ('boss', '是', '1'), ('nobody', '是', '1')"));
        // Moves the new rows from the -wal file into tmpl.db itself. create is given the path of
        // that file only, and a copy of it alone could otherwise lack both users.
        db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // boss exists in both places and keeps a password of its own; nobody is left out of the main
    // set on purpose, to reach the fallback.
    t.main.db().exec(QStringLiteral("INSERT INTO vm64_users (dlxm, dlmm, kv_syxt, kv_yhbs) VALUES ('boss', :h, '是', '1')"),
                     {{QStringLiteral("h"), passwords::hash(QStringLiteral("bosspw"))}});
    const auto a = t.rules.create({QStringLiteral("002"), QStringLiteral("分店"), QDate(2026, 12, 14)},
                                  t.main.dir() + QStringLiteral("/tmpl.db"));
    ASSERT_TRUE(a) << a.message().toStdString();
    auto db = t.place.openDatabase(a->ztsjk);
    // The false rows matter as much as the true ones: "mainpw" was replaced by "changed" before
    // the set was made, and "admin" must open none of the three users.
    const struct {
        const char* user;
        const char* password;
        bool opens;
    } cases[] = {
        {"admin", "changed", true}, {"admin", "admin", false}, {"admin", "mainpw", false},
        {"boss", "bosspw", true},   {"boss", "admin", false},
        {"nobody", "changed", true},  // a user the main set lacks: the main set's first built-in user's
        {"nobody", "admin", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginRules::checkPassword(*db, QString::fromLatin1(c.user), QString::fromLatin1(c.password)), c.opens)
            << c.user << " " << c.password;
    // Stored as the same hashes, never in clear.
    EXPECT_EQ(db->scalarText(QStringLiteral("SELECT dlmm FROM vm64_users WHERE dlxm='admin'")),
              t.main.db().scalarText(QStringLiteral("SELECT dlmm FROM vm64_users WHERE dlxm='admin'")));
}

TEST(AccountSets, RenameChangesOnlyTheRow) {
    Sets t;
    const auto a = t.create(QStringLiteral("002"), QStringLiteral("分店"));
    ASSERT_TRUE(a);
    EXPECT_EQ(t.rules.rename(a->id, {QStringLiteral("003"), {}, QDate(2027, 1, 2)}).message(), QStringLiteral("【帐套名称】不能为空！"));
    ASSERT_TRUE(t.rules.rename(a->id, {QStringLiteral("003"), QStringLiteral("总店二"), QDate(2027, 1, 2)}));
    const auto row = t.main.db().selectOne(QStringLiteral("SELECT * FROM vm64_ztgl WHERE id=:id"), {{QStringLiteral("id"), a->id}});
    EXPECT_EQ(row->text(QStringLiteral("ztdm")) + u'|' + row->text(QStringLiteral("ztmc")) + u'|' + row->text(QStringLiteral("ztsj")),
              QStringLiteral("003|总店二|2027-01-02"));
    // The new code 003 does not reach the database name: row and database still meet under
    // Kvwxdb1.
    EXPECT_EQ(row->text(QStringLiteral("ztsjk")), QStringLiteral("Kvwxdb1"));
    EXPECT_TRUE(t.place.exists(QStringLiteral("Kvwxdb1")));
    // An id without a row must be reported as a failure, although an UPDATE that matches nothing
    // is no SQL error.
    EXPECT_FALSE(t.rules.rename(9999, {QStringLiteral("x"), QStringLiteral("y"), QDate(2027, 1, 2)}));
}

TEST(AccountSets, DropRemovesFileAndRowButNeverTheSystemSetOrOneInUse) {
    Sets t;
    const qint64 system = t.idOf(QStringLiteral("Kvwxdb"));
    EXPECT_EQ(t.rules.checkDroppable(system).message(), QStringLiteral("此帐套为系统帐套，您无法删除此帐套！"));
    // drop makes the same check itself, so a caller that skips checkDroppable is refused too.
    EXPECT_EQ(t.rules.drop(system).message(), QStringLiteral("此帐套为系统帐套，您无法删除此帐套！"));
    EXPECT_TRUE(t.place.exists(QStringLiteral("Kvwxdb")));

    // A created set marked as a system set is not dropped either.
    const auto marked = t.create(QStringLiteral("009"), QStringLiteral("保留"));
    ASSERT_TRUE(marked);
    // The mark alone protects the set: its database name is an ordinary one, and create had stored
    // NO.
    t.main.db().exec(QStringLiteral("UPDATE vm64_ztgl SET ztbs='YES' WHERE id=:id"), {{QStringLiteral("id"), marked->id}});
    EXPECT_FALSE(t.rules.drop(marked->id));

    const auto a = t.create(QStringLiteral("002"), QStringLiteral("分店"));
    ASSERT_TRUE(a);
    // Kept from before the drop, to look for the side files afterwards.
    const QString path = t.place.databasePath(a->ztsjk);
    const auto there = [&] { return t.place.exists(a->ztsjk); };
    {
        // Open in another program: refused, nothing removed.
        auto inUse = t.place.openDatabase(a->ztsjk);
        // The row written here shows after the refusal that the data is still there and the open
        // connection still works.
        inUse->exec(QStringLiteral("INSERT INTO vm64_zd_cksz (ckmc) VALUES ('二号库')"));
        const Status busy = t.rules.drop(a->id);
        EXPECT_FALSE(busy);
        EXPECT_TRUE(busy.message().contains(QStringLiteral("正在使用")));
        EXPECT_TRUE(there());
        // The main set, the marked one and this one.
        EXPECT_EQ(t.rows(), 3);
        EXPECT_EQ(inUse->scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_cksz WHERE ckmc='二号库'")).toInt(), 1);
    }
    // The block above has ended and closed its connection; with it still open the drop would be
    // refused again.
    ASSERT_TRUE(t.rules.drop(a->id));
    EXPECT_FALSE(there());
    // SQLite's side files have to go with the database: a leftover -wal would block the name for a
    // later set.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
    EXPECT_EQ(t.rows(), 2);
    // The main database is untouched.
    EXPECT_TRUE(t.place.exists(QStringLiteral("Kvwxdb")));
    EXPECT_EQ(t.main.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_users")).toInt(), 1);
}

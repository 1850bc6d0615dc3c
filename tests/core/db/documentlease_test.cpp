// Document leases: who holds a document, when a holder counts as gone, and what a second program
// may do with a document another one holds.
#include "support/fixture.h"

#include "db/documentlease.h"
#include "db/schemaupgrade.h"
#include "shell/numbering.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace kv;

namespace {

LeaseHolder otherComputer() { return {QStringLiteral("OTHERPC"), 4242, QStringLiteral("1")}; }

QString refusal(DocumentLease& lease, const QString& number) {
    return test::errorOf([&] { lease.claim(number); });
}

// The server ends a session a moment after its program closed the connection: waits (at most ten
// seconds) until `lease` sees `number` free.
bool freeSoon(DocumentLease& lease, const QString& number) {
    QDeadlineTimer deadline(10000);
    while (lease.heldByOther(number) && !deadline.hasExpired()) QThread::msleep(20);
    return !lease.heldByOther(number).has_value();
}

}  // namespace

TEST(DocumentLease, EachRunningProgramHasANameOfItsOwn) {
    const LeaseHolder& self = LeaseHolder::thisProcess();
    EXPECT_EQ(self.pid, QCoreApplication::applicationPid());
    // Host name, machine id and the boot's own mark; the start after boot and a random mark.
    EXPECT_EQ(self.host.count(u'/'), 2) << qPrintable(self.host);
    EXPECT_FALSE(self.host.section(u'/', 2).isEmpty());
    EXPECT_FALSE(self.started.section(u'/', 0, 0).isEmpty());
    EXPECT_FALSE(self.started.section(u'/', 1).isEmpty());
}

TEST(DocumentLease, WhenAHolderCountsAsGoneOnADataFile) {
    const LeaseHolder self = LeaseHolder::thisProcess();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A computer made from the same image: same host name and machine id, a boot of its own, and
    // by chance a program of the same process id started at the same tick.
    const LeaseHolder clone{self.host.section(u'/', 0, 1) + QStringLiteral("/another-boot"), self.pid,
                            self.started.section(u'/', 0, 0) + QStringLiteral("/1")};
    struct Case {
        const char* name;
        LeaseHolder holder;
        qint64 renewed;
        bool alive;
    } cases[] = {
        {"this program, renewed long ago", self, 0, true},
        {"other computer, renewed just now", otherComputer(), now, true},
        {"other computer, renewed within the limit", otherComputer(), now - DocumentLease::kExpireSeconds + 5, true},
        {"other computer, stopped renewing", otherComputer(), now - DocumentLease::kExpireSeconds - 5, false},
        // The clone's process is not asked of this computer's process table: its renewals tell.
        {"a clone of this computer, renewing", clone, now, true},
        {"a clone of this computer, stopped renewing", clone, now - DocumentLease::kExpireSeconds - 5, false},
#ifdef Q_OS_LINUX
        // On this running system the process table decides, whatever the renewal says.
        {"this system, no such process", {self.host, 0x3fffffff, QStringLiteral("12/ab")}, now, false},
        {"this system, the id taken by a later process", {self.host, self.pid, QStringLiteral("1/ab")}, now, false},
        {"this system, another program of this process (its own random mark)",
         {self.host, self.pid, self.started.section(u'/', 0, 0) + QStringLiteral("/ab")}, 0, true},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeaseHolder::alive(c.holder, c.renewed, self, now), c.alive);
    }
}

TEST(DocumentLease, AnotherProgramCannotTakeWhatALiveHolderHas) {
    test::TempDb tmp;
    auto second = tmp.openAnother();
    DocumentLease mine(tmp.db(), LeaseHolder::thisProcess());
    const QString n = QStringLiteral("RKTH20261214-0001");
    {
        DocumentLease theirs(*second, otherComputer());
        EXPECT_TRUE(mine.take(n));
        EXPECT_TRUE(mine.take(n));  // renewing
        EXPECT_FALSE(theirs.take(n));
        EXPECT_EQ(theirs.heldByOthers(), QStringList{n});
        EXPECT_TRUE(mine.heldByOthers().isEmpty());
        EXPECT_TRUE(refusal(theirs, n).startsWith(QStringLiteral("单据【RKTH20261214-0001】正在其他电脑（"))) << qPrintable(refusal(theirs, n));
        theirs.release(n);  // not theirs to give back
        EXPECT_FALSE(theirs.take(n));

        mine.release(n);
        EXPECT_TRUE(theirs.take(n));
        EXPECT_TRUE(theirs.take(n));  // their window renews
        ASSERT_TRUE(mine.heldByOther(n).has_value());
        EXPECT_EQ(refusal(mine, n), QStringLiteral("单据【RKTH20261214-0001】正在其他电脑（OTHERPC）上使用，不能打开！"));
        EXPECT_EQ(mine.heldByOthers(), QStringList{n});
    }
    // Their renewals now read ten minutes old here (their clock behind ours, or ours ahead).
    second->exec(QStringLiteral("UPDATE kv_xtgl_djzy SET zy_renewed = zy_renewed - 600"));
    if (test::onServer()) {
        // The server keeps their program's lock while their connection lives: no clock is asked.
        EXPECT_TRUE(mine.heldByOther(n).has_value());
        EXPECT_FALSE(mine.take(n));
        second.reset();  // their program ends
    }
    // A file: a holder of another computer lives by its renewals.
    EXPECT_TRUE(freeSoon(mine, n));
    EXPECT_TRUE(mine.heldByOthers().isEmpty());
    mine.claim(n);
    EXPECT_EQ(tmp.db().scalar(QStringLiteral("SELECT zy_pid FROM kv_xtgl_djzy WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}).toLongLong(),
              QCoreApplication::applicationPid());
}

TEST(DocumentLease, OnTheServerHoldersOnTwoComputersNeedNoAgreeingClocks) {
    if (!test::onServer()) GTEST_SKIP() << "needs the server (KV_TEST_SERVER)";
    // The counter and the office, and a third computer cloned from the counter's image (same host
    // name and machine id, by chance even the same process id and start tick).
    const LeaseHolder counter{QStringLiteral("COUNTER/4f1d/boot-a"), 2201, QStringLiteral("777/1")};
    const LeaseHolder office{QStringLiteral("OFFICE/9c2e/boot-b"), 2201, QStringLiteral("777/2")};
    const LeaseHolder clone{QStringLiteral("COUNTER/4f1d/boot-c"), 2201, QStringLiteral("777/3")};
    test::SessionFixture f;
    auto officeDb = f.temp().openAnother();
    auto cloneDb = f.temp().openAnother();
    Session officeSession(*officeDb, *officeDb, f.clock());
    officeSession.loginState() = f.session().login();
    officeSession.setLeaseHolder(office);
    f.session().setLeaseHolder(counter);
    DocumentLease atCounter(f.db(), counter), atClone(*cloneDb, clone);

    // The office opens a new sales bill and a stock-in bill; the clone opens one of its own.
    const QString bill = reserveDocNumber(officeSession, DocKind::XS);
    const QString stockIn = reserveDocNumber(officeSession, DocKind::RK);
    const QString cloned = QStringLiteral("XS20261214-0099");
    ASSERT_TRUE(atClone.take(cloned));
    // The office's clock runs ten minutes behind the counter's, the clone's an hour ahead.
    officeDb->exec(QStringLiteral("UPDATE kv_xtgl_djzy SET zy_renewed = zy_renewed - 600 WHERE vm_dh <> :n"), {{QStringLiteral(":n"), cloned}});
    cloneDb->exec(QStringLiteral("UPDATE kv_xtgl_djzy SET zy_renewed = zy_renewed + 3600 WHERE vm_dh = :n"), {{QStringLiteral(":n"), cloned}});

    EXPECT_FALSE(atCounter.take(bill));
    EXPECT_EQ(refusal(atCounter, bill), QStringLiteral("单据【%1】正在其他电脑（OFFICE）上使用，不能打开！").arg(bill));
    EXPECT_EQ(refusal(atCounter, cloned), QStringLiteral("单据【%1】正在其他电脑（COUNTER）上使用，不能打开！").arg(cloned));
    EXPECT_FALSE(atClone.take(bill));
    QStringList held = atCounter.heldByOthers();
    held.sort();
    QStringList expected{bill, stockIn, cloned};
    expected.sort();
    EXPECT_EQ(held, expected);
    // The counter's own adoption of an unfinished bill leaves the office's alone.
    EXPECT_FALSE(unfinishedToAdopt(f.session(), DocKind::XS, QStringLiteral("XS20261214-0050"), {}).has_value());

    // The office's program ends (or its computer goes): the server drops its lock at once, and
    // with it its hold on both bills; the clone's stays.
    officeDb.reset();
    EXPECT_TRUE(freeSoon(atCounter, bill));
    EXPECT_EQ(atCounter.heldByOthers(), QStringList{cloned});
    const auto adopted = unfinishedToAdopt(f.session(), DocKind::XS, QStringLiteral("XS20261214-0050"), {});
    ASSERT_TRUE(adopted.has_value());
    EXPECT_EQ(adopted->text(QStringLiteral("vm_dh")), bill);
    atCounter.claim(bill);
    EXPECT_TRUE(atCounter.take(stockIn));
    EXPECT_FALSE(atClone.take(bill));
}

TEST(DocumentLease, AnAccountSetWithoutTheTableGetsIt) {
    // A set made before leases existed: opening it brings it up to the template, leases included.
    test::TempDb tmp;
    tmp.db().exec(QStringLiteral("DROP TABLE kv_xtgl_djzy"));
    const auto old = tmp.openAnother();
    ASSERT_FALSE(old->hasTable(QStringLiteral("kv_xtgl_djzy")));
    EXPECT_TRUE(upgradeToTemplate(*old, test::templatePath()).contains(QStringLiteral("table kv_xtgl_djzy")));
    EXPECT_TRUE(old->hasTable(QStringLiteral("kv_xtgl_djzy")));
    EXPECT_TRUE(DocumentLease(*old, LeaseHolder::thisProcess()).take(QStringLiteral("XS20261214-0001")));
}

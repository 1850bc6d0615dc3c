// Document leases: who holds a document, when a holder counts as gone, and what a second program
// may do with a document another one holds.
#include "support/fixture.h"

#include "db/documentlease.h"
#include "db/schemaupgrade.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace kv;

namespace {

LeaseHolder otherComputer() { return {QStringLiteral("OTHERPC"), 4242, QStringLiteral("1")}; }

}  // namespace

TEST(DocumentLease, WhenAHolderCountsAsGone) {
    const LeaseHolder self = LeaseHolder::thisProcess();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(self.pid, QCoreApplication::applicationPid());
    EXPECT_FALSE(self.host.isEmpty());
    EXPECT_FALSE(self.started.isEmpty());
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
#ifdef Q_OS_LINUX
        // On this computer the process table decides, whatever the renewal says.
        {"this computer, no such process", {self.host, 0x3fffffff, QStringLiteral("12")}, now, false},
        {"this computer, the id taken by a later process", {self.host, self.pid, self.started + QStringLiteral("0")}, now, false},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeaseHolder::alive(c.holder, c.renewed, self, now), c.alive);
    }
}

TEST(DocumentLease, AnotherProgramCannotTakeWhatALiveHolderHas) {
    test::TempDb tmp;
    const auto second = tmp.openAnother();
    DocumentLease mine(tmp.db(), LeaseHolder::thisProcess());
    DocumentLease theirs(*second, otherComputer());
    const QString n = QStringLiteral("RKTH20261214-0001");

    EXPECT_TRUE(mine.take(n));
    EXPECT_TRUE(mine.take(n));  // renewing
    EXPECT_FALSE(theirs.take(n));
    EXPECT_EQ(theirs.heldByOthers(), QStringList{n});
    EXPECT_TRUE(mine.heldByOthers().isEmpty());
    try {
        theirs.claim(n);
        ADD_FAILURE() << "claimed a document in use";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("单据【RKTH20261214-0001】正在其他电脑（"))) << e.what();
    }
    theirs.release(n);  // not theirs to give back
    EXPECT_FALSE(theirs.take(n));

    mine.release(n);
    EXPECT_TRUE(theirs.take(n));
    EXPECT_TRUE(mine.heldByOther(n).has_value());
    // Their program stops renewing: the document is free again.
    second->exec(QStringLiteral("UPDATE kv_xtgl_djzy SET zy_renewed = 0"));
    EXPECT_FALSE(mine.heldByOther(n).has_value());
    mine.claim(n);
    EXPECT_EQ(tmp.db().scalar(QStringLiteral("SELECT zy_pid FROM kv_xtgl_djzy WHERE vm_dh = :n"), {{QStringLiteral(":n"), n}}).toLongLong(),
              QCoreApplication::applicationPid());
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

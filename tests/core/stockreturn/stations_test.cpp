// Two programs on one data folder under one login: a stock-in return that a window of one program
// shows is never taken over by the other; a return left by a program that is gone is.
#include "returnfixture.h"

#include "shell/numbering.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::stockin;

namespace {

// Program A (the shop's session) and program B on the same database, both logged in as admin.
struct ReturnStations : ::testing::Test {
    test::ReturnShop shop;
    test::SecondProgram b{shop.f};
    StockInReturnRules a{shop.f.session()}, other{b.session()};

    int leases(const QString& number) {
        return shop.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_djzy WHERE vm_dh = :n"), {{QStringLiteral(":n"), number}});
    }
};

}  // namespace

TEST_F(ReturnStations, AReturnInUseByAnotherProgramIsNotTakenOver) {

    // Program A opens a return and enters a line; then a bare placeholder of a second window.
    const QString mine = a.newNumber();
    a.addLine(mine, shop.lineA, QStringLiteral("2"), QStringLiteral("12.5"));
    const QString bare = a.newNumber();

    // Program B, same login, opens its return window: nothing of A's is adopted, renumbered or deleted.
    const QString theirs = other.newNumber();
    EXPECT_FALSE(other.adoptUnfinished(theirs, {theirs}));
    EXPECT_EQ(a.state(mine), QStringLiteral("0"));
    EXPECT_EQ(a.state(bare), QStringLiteral("0"));
    EXPECT_EQ(a.totals(mine).count, 1);
    EXPECT_EQ(other.totals(theirs).count, 0);
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("2/8"));

    // A's settlement still works on A's own number.
    const ReturnPostResult r = ReturnPosting(shop.f.session()).post(mine, test::returnHeader(QStringLiteral("挂帐")), SettleChoice::Alone);
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(a.state(mine), QStringLiteral("1"));
}

TEST_F(ReturnStations, AReturnLeftByAProgramThatIsGoneIsTakenOver) {
    const QString left = a.newNumber();
    a.addLine(left, shop.lineB, QStringLiteral("1"), QStringLiteral("150"));

    // A crashed on another computer long ago: its lease was not renewed.
    shop.db().exec(QStringLiteral("UPDATE kv_xtgl_djzy SET zy_host = 'GONEPC', zy_renewed = 0 WHERE vm_dh = :n"),
                   {{QStringLiteral(":n"), left}});
    const QString theirs = other.newNumber();
    const auto adopted = other.adoptUnfinished(theirs, {theirs});
    ASSERT_TRUE(adopted);
    EXPECT_EQ(adopted->number, left);
    EXPECT_EQ(adopted->lines, 1);
    EXPECT_EQ(other.totals(theirs).count, 1);
    EXPECT_EQ(a.state(left), QString());
    EXPECT_EQ(leases(left), 0);  // the dead program's lease went with the header
    EXPECT_EQ(shop.moved(shop.lineB), QStringLiteral("1/3"));
}

TEST_F(ReturnStations, AWindowThatClosedLeavesItsReturnToTheNextWindow) {
    const QString left = a.newNumber();
    a.addLine(left, shop.lineA, QStringLiteral("1"), QStringLiteral("12.5"));
    // The window closed with 是 but without settling: the return stays open, its lease is given back.
    DocumentLease(shop.db(), shop.f.session().leaseHolder()).release(left);
    const QString theirs = other.newNumber();
    const auto adopted = other.adoptUnfinished(theirs, {theirs});
    ASSERT_TRUE(adopted);
    EXPECT_EQ(adopted->number, left);
}

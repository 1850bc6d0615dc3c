// Two programs on one data folder under one login: a sales return that a window of one program
// shows is never taken over by the other; a return left by a program that is gone is.
#include "salesreturnfixture.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

TEST(SalesReturnStations, OnlyAReturnNoLiveProgramHoldsIsTakenOver) {
    ReturnShop s;
    const QString bill = s.settledBill({{s.b200, "10", "220"}});
    const qint64 brakes = s.lineOf(bill, 1);
    SecondProgram b(s.f);
    sales::SalesReturnRules other(b.session());

    const QString mine = s.newReturn();
    s.returns().addLine(mine, brakes, QStringLiteral("2"), QStringLiteral("220"));
    const QString theirs = other.newNumber();
    EXPECT_FALSE(other.adoptUnfinished(theirs, {theirs}));
    EXPECT_EQ(s.returnHeader(mine, QStringLiteral("kd")), QStringLiteral("0"));
    EXPECT_EQ(s.returns().totals(mine).count, 1);
    EXPECT_EQ(other.totals(theirs).count, 0);
    // A settles its return under its own number.
    EXPECT_EQ(s.post(mine, returnHeader(bill)).lines, 1);
    EXPECT_EQ(s.returnHeader(mine, QStringLiteral("kd")), QStringLiteral("1"));

    // A second return of A, whose program then died on its computer: taken over.
    const QString left = s.newReturn();
    s.returns().addLine(left, brakes, QStringLiteral("1"), QStringLiteral("220"));
    s.db().exec(QStringLiteral("UPDATE kv_xtgl_djzy SET zy_host = 'GONEPC', zy_renewed = 0 WHERE vm_dh = :n"), {{QStringLiteral(":n"), left}});
    const auto adopted = other.adoptUnfinished(theirs, {theirs});
    ASSERT_TRUE(adopted);
    EXPECT_EQ(adopted->number, left);
    EXPECT_EQ(adopted->lines, 1);
    EXPECT_EQ(other.totals(theirs).count, 1);
}

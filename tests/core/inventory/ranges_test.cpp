// An order's 配件金额 stays within the range of an amount, and an order transferred into a
// stock-in bill may not take that bill's totals out of it.
#include "inventoryfixture.h"

#include "inventory/orderhistory.h"
#include "stockin/stockinbill.h"

#include "text/formats.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::inventory;
using kv::test::orderHeader;
using kv::test::picked;

namespace {

const QString kRange = QStringLiteral("金额或数量超出允许的范围！");

struct Orders {
    test::SessionFixture f;
    OrderBillRules bill{f.session()};
    int count(const QString& sql) { return f.db().scalar(sql).toInt(); }
    // An order of ten lines of 1000 x 99999999: 999999990000 yuan, 9999.9999 below the top.
    QString nearTheTop() {
        const QString n = bill.newNumber();
        for (int i = 0; i < 10; ++i)
            bill.addLine(n, LineDialog::Picked, picked(QStringLiteral("A%1").arg(i), QStringLiteral("机油"), QStringLiteral("1000"), QStringLiteral("99999999")));
        return n;
    }
};

}  // namespace

TEST(OrderRanges, ALineThatTakesTheOrderAmountOutOfRangeIsNotStored) {
    Orders o;
    const QString n = o.nearTheTop();
    const Status added = capture([&] { o.bill.addLine(n, LineDialog::Picked, picked(QStringLiteral("B1"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("10000"))); });
    EXPECT_EQ(added.message(), kRange);
    EXPECT_EQ(o.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd")), 10);
    const qint64 first = o.f.db().scalar(QStringLiteral("SELECT min(id) FROM vm64_dhgl_dhd_kd")).toLongLong();
    const Status changed = capture([&] {
        o.bill.updateLine(first, LineDialog::Picked, picked(QStringLiteral("A0"), QStringLiteral("机油"), QStringLiteral("1001"), QStringLiteral("99999999")));
    });
    EXPECT_EQ(changed.message(), kRange);
    EXPECT_EQ(o.f.db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_dhgl_dhd_kd WHERE id = :id"), {{QStringLiteral(":id"), first}}),
              QStringLiteral("1000"));
    EXPECT_TRUE(capture([&] { o.bill.addLine(n, LineDialog::Picked, picked(QStringLiteral("B1"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("9999.99"))); }));
    EXPECT_EQ(fmt::px(o.bill.summary(n).amount), QStringLiteral("999999999999.99"));
}

// The stock-in bill the order goes into already holds a line: together they leave the range, and
// nothing of the order is transferred.
TEST(OrderRanges, ATransferThatTakesTheStockInTotalOutOfRangeMovesNothing) {
    Orders o;
    const QString order = o.nearTheTop();
    o.bill.issue(order, orderHeader(), kOrderOpen);
    const QString rk = reserveDocNumber(o.f.session(), DocKind::RK);
    stockin::StockInBillRules rules(o.f.session());
    stockin::PartRecord spark;
    spark.ljdh = QStringLiteral("C1");
    spark.ljmc = QStringLiteral("火花塞");
    spark.kcsl = QStringLiteral("1");
    spark.ckjj = QStringLiteral("10000");
    spark.lsjg = spark.pfjg = spark.tbjg = QStringLiteral("12000");
    spark.ljjm = QStringLiteral("HHS");
    rules.addLine(rk, spark);
    const Status moved = capture([&] { OrderHistoryRules(o.f.session()).transferToStockIn(order, rk); });
    EXPECT_EQ(moved.message(), kRange);
    EXPECT_EQ(o.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")), 1);
}

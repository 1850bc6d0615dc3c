// An order's 配件金额 stays within the range of an amount, and an order transferred into a
// stock-in bill may not take that bill's totals out of it.
#include "inventoryfixture.h"

#include "inventory/orderhistory.h"
#include "stockin/stockinbill.h"

#include "text/formats.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

// The stock-in bill's totals with the order's lines are counted with the freight, discount and
// payment its window shows, saved or not: an order that would take one of them out of range moves
// nothing, into a stock-in bill and into a transfer-in bill alike.
TEST(OrderRanges, ATransferCountsTheFiguresTheStockInWindowShows) {
    auto money = [](const char* t) { return *Money::parse(QString::fromLatin1(t)); };
    struct Case {
        const char* name;
        std::optional<limits::TypedAmounts> shown;
        bool moved;
    } cases[] = {
        {"the order once more is beyond the top with the typed freight", limits::TypedAmounts{money("999999999985"), {}, {}, {}}, false},
        {"a typed discount makes room", limits::TypedAmounts{money("999999999985"), money("6"), {}, {}}, true},
        {"a typed negative payment takes 尚欠金额 beyond the top", limits::TypedAmounts{money("999999999979"), {}, money("-1"), {}}, false},
        {"without a window the saved header counts", std::nullopt, true},
    };
    for (const DocKind kind : {DocKind::RK, DocKind::RDB}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kind == DocKind::RK ? " / RK" : " / RDB"));
            Orders o;
            const QString order = o.bill.newNumber();
            o.bill.addLine(order, LineDialog::Picked, picked(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("2"), QStringLiteral("5")));
            o.bill.issue(order, orderHeader(), kOrderOpen);
            const QString rk = reserveDocNumber(o.f.session(), kind);
            OrderHistoryRules history(o.f.session());
            // Taken in once (10): the window then shows 运输费用 999999999985, not saved.
            history.transferToStockIn(order, rk, limits::TypedAmounts{money("999999999985"), {}, {}, {}});
            const Status moved = capture([&] { history.transferToStockIn(order, rk, c.shown); });
            EXPECT_EQ(bool(moved), c.moved) << moved.message().toStdString();
            if (!c.moved) {
                EXPECT_EQ(moved.message(), kRange);
            }
            EXPECT_EQ(o.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")), c.moved ? 2 : 1);
        }
    }
}

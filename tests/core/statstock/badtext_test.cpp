// A summed column holding text that is not a number stops the computation with an error naming the
// bill and the column; it is never summed as its numeric prefix or as 0. A number in a form the
// database does not read (blanks, "+", a fifth decimal) is still summed exactly.
#include "statstockfixture.h"

#include "stats/operatingstatement.h"
#include "stats/stockstats.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::stats;

TEST(StatisticsBadText, ANonNumberStopsTheSumsNamingBillAndColumn) {
    struct Case {
        const char* stored;  // vm_sqje of the bill RK20261201-0002
        const char* owed;    // the owed total then, "" when refused
    };
    const Case cases[] = {
        {"1,000.00", ""},
        {"abc", ""},
        {"12abc", ""},
        {"1e3", ""},
        {" 7 ", "57.5"},      // 50.5 owed on the transfer-in bill besides
        {"+7", "57.5"},
        {"7.00001", "57.50001"},  // every decimal summed
        {"", "50.5"},         // an empty amount is 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        test::SessionFixture f;
        test::statstock::stockBills(f.db());
        f.db().exec(QStringLiteral("UPDATE vm64_rkgl_danju SET vm_sqje = :t WHERE vm_dh = 'RK20261201-0002'"),
                    {{QStringLiteral(":t"), QString::fromUtf8(c.stored)}});
        StockStatsRules rules(f.session(), StockStatsKind::StockIn);
        const Filter all = rules.billFilter({});
        const auto total = capture([&] { return rules.billOwedTotal(all); });
        // The grid's footer runs the same sum; the list print sums the rows it prints.
        auto q = rules.billsQuery();
        q->setFilter(all);
        const auto footer = capture([&] { return q->sum(QStringLiteral("vm_sqje")); });
        const auto printed = capture([&] { return rules.billPrint(all).owedTotal; });
        if (*c.owed) {
            ASSERT_TRUE(total) << total.message().toStdString();
            EXPECT_EQ(total->text(), QString::fromLatin1(c.owed));
            EXPECT_EQ(footer->text(), QString::fromLatin1(c.owed));
            ASSERT_TRUE(printed) << printed.message().toStdString();
            EXPECT_EQ(printed->text(), QString::fromLatin1(c.owed));
        } else {
            ASSERT_FALSE(total);
            EXPECT_TRUE(total.message().contains(QStringLiteral("RK20261201-0002"))) << total.message().toStdString();
            EXPECT_TRUE(total.message().contains(QStringLiteral("尚欠金额"))) << total.message().toStdString();
            EXPECT_TRUE(total.message().contains(QString::fromUtf8(c.stored))) << total.message().toStdString();
            EXPECT_EQ(footer.message(), total.message());
            ASSERT_FALSE(printed);
            EXPECT_EQ(printed.message(), QStringLiteral("单据编号为【RK20261201-0002】的记录中，【尚欠金额】“%1”不是数字，不能打印！")
                                             .arg(QString::fromUtf8(c.stored)));
        }
    }
}

TEST(StatisticsBadText, TheOperatingStatementRefusesToo) {
    test::SessionFixture f;
    test::statstock::stockBills(f.db());
    f.db().exec(QStringLiteral("UPDATE vm64_rkgl_danju SET vm_yfje = '1,234.50' WHERE vm_dh = 'RK20261201-0002'"));
    const auto figures = capture([&] { return OperatingStatementRules(f.session()).compute(QDate(2026, 11, 14), QDate(2026, 12, 14)); });
    ASSERT_FALSE(figures);
    EXPECT_TRUE(figures.message().contains(QStringLiteral("RK20261201-0002"))) << figures.message().toStdString();
    EXPECT_TRUE(figures.message().contains(QStringLiteral("应付金额"))) << figures.message().toStdString();
}

// A sales return's 应退金额 stays within the range of an amount: a line that would take it out is
// not stored (nothing moves on the sales line), and the posting refuses figures out of range by name.
#include "salesreturnfixture.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(SalesReturnRanges, ALineThatTakesTheRefundOutOfRangeIsNotStored) {
    test::ReturnShop shop;
    const qint64 tyre = shop.stock(QStringLiteral("D1"), QStringLiteral("轮胎"), QStringLiteral("20000"), QStringLiteral("1"), QStringLiteral("1"));
    const QString bill = shop.settledBill({{tyre, "20000", "1"}});
    const qint64 line = shop.lineOf(bill, 1);
    sales::SalesReturnRules rules = shop.returns();
    const QString n = shop.newReturn();
    const QString moved = QStringLiteral("SELECT sl_th || '/' || sl_kts FROM vm64_xsgl_xsd_kd WHERE id = :id");
    const auto failure = [](auto&& f) { return capture(f).message(); };
    EXPECT_EQ(failure([&] { rules.addLine(n, line, QStringLiteral("10001"), QStringLiteral("99999999")); }),
              QStringLiteral("金额或数量超出允许的范围！"));
    EXPECT_EQ(shop.text(moved, {{QStringLiteral(":id"), line}}), QStringLiteral("0/20000"));
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd_th")), 0);

    const qint64 id = rules.addLine(n, line, QStringLiteral("10000"), QStringLiteral("99999999"));
    EXPECT_EQ(failure([&] { rules.updateLine(id, QStringLiteral("10001"), QStringLiteral("99999999")); }),
              QStringLiteral("金额或数量超出允许的范围！"));
    EXPECT_EQ(shop.text(moved, {{QStringLiteral(":id"), line}}), QStringLiteral("10000/10000"));

    // Posting: a negative payment would take 尚欠金额 beyond the top.
    EXPECT_EQ(failure([&] { shop.post(n, test::returnHeader(bill, QStringLiteral("现金"), *Money::parse(u"-10000"))); }),
              QStringLiteral("【尚欠金额】超出允许的范围！"));
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl_th")), 0);
}

// A bill line whose returnable quantity is beyond what the quantity arithmetic holds
// ("999999999999999"): 删除, 取消 and closing with 否 give nothing back and are refused as every other
// overflow, never writing the quantity back as nothing; the return's lines stay.
TEST(SalesReturnRanges, AReturnableQuantityBeyondTheRangeIsNeverWrittenBackAsNothing) {
    const std::pair<const char*, std::function<void(sales::SalesReturnRules&, const QString&, qint64)>> commands[] = {
        {"删除", [](sales::SalesReturnRules& r, const QString& n, qint64 id) { r.deleteLine(n, id); }},
        {"取消", [](sales::SalesReturnRules& r, const QString& n, qint64) { r.dropLines(n); }},
        {"否", [](sales::SalesReturnRules& r, const QString& n, qint64) { r.discard(n); }},
    };
    for (const auto& [what, command] : commands) {
        test::ReturnShop shop;
        const QString bill = shop.settledBill({{shop.a100, "5", "20"}});
        const qint64 line = shop.lineOf(bill, 1);
        sales::SalesReturnRules rules = shop.returns();
        const QString n = shop.newReturn();
        const qint64 id = rules.addLine(n, line, QStringLiteral("1"), QStringLiteral("20"));
        shop.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET sl_kts = '999999999999999' WHERE id = :id"), {{QStringLiteral(":id"), line}});
        EXPECT_EQ(capture([&] { command(rules, n, id); }).message(), QStringLiteral("金额或数量超出允许的范围！")) << what;
        EXPECT_EQ(shop.line(line, QStringLiteral("sl_th || '/' || sl_kts")), QStringLiteral("1/999999999999999")) << what;
        EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd_th")), 1) << what;
    }
}

// A return's 应退金额 stays within the range of an amount: a line that would take it out is not
// stored (nothing moves on the bill line), and the posting refuses figures out of range by name.
#include "returnfixture.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(StockReturnRanges, ALineThatTakesTheRefundOutOfRangeIsNotStored) {
    test::ReturnShop shop;
    const QString bill = shop.postBill({test::part(QStringLiteral("C1"), QStringLiteral("火花塞"), QStringLiteral("20000"), QStringLiteral("1"))});
    const qint64 line = shop.lineOf(bill, QStringLiteral("C1"));
    stockin::StockInReturnRules rules = shop.rules();
    const QString n = shop.newReturn();
    EXPECT_EQ(test::failure([&] { rules.addLine(n, line, QStringLiteral("10001"), QStringLiteral("99999999")); }),
              QStringLiteral("金额或数量超出允许的范围！"));
    EXPECT_EQ(shop.moved(line), QStringLiteral("0/20000"));
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd_th")), 0);

    const qint64 id = rules.addLine(n, line, QStringLiteral("10000"), QStringLiteral("99999999"));
    EXPECT_EQ(test::failure([&] { rules.updateLine(id, QStringLiteral("10001"), QStringLiteral("99999999")); }),
              QStringLiteral("金额或数量超出允许的范围！"));
    EXPECT_EQ(shop.moved(line), QStringLiteral("10000/10000"));

    // Posting: a negative payment would take 尚欠金额 beyond the top.
    const QString before = shop.text(QStringLiteral("SELECT kd FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :th"), {{QStringLiteral(":th"), n}});
    EXPECT_EQ(test::failure([&] {
                  stockin::ReturnPosting(shop.f.session())
                      .post(n, test::returnHeader(QStringLiteral("现金"), *Money::parse(u"-10000")), stockin::SettleChoice::Alone);
              }),
              QStringLiteral("【尚欠金额】超出允许的范围！"));
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kd FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :th"), {{QStringLiteral(":th"), n}}), before);
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yfkjl_th")), 0);
}

// A stock row whose quantity is beyond what the stock arithmetic holds ("999999999999999") is
// never passed over as if it had been lowered, nor as a part without stock: the posting is refused
// as every other overflow is, and nothing is written.
TEST(StockReturnRanges, AStockQuantityBeyondTheRangeIsRefusedNeverPassedOver) {
    test::ReturnShop shop;
    stockin::StockInReturnRules rules = shop.rules();
    const QString n = shop.newReturn();
    rules.addLine(n, shop.lineA, QStringLiteral("1"), QStringLiteral("12.5"));
    shop.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '999999999999999' WHERE ljdh = 'A100'"));
    const Params th{{QStringLiteral(":th"), n}};
    EXPECT_EQ(test::failure([&] {
                  stockin::ReturnPosting(shop.f.session()).post(n, test::returnHeader(QStringLiteral("挂帐")), stockin::SettleChoice::Alone);
              }),
              QStringLiteral("金额或数量超出允许的范围！"));
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kd FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :th"), th), QStringLiteral("0"));
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'A100'")), QStringLiteral("999999999999999"));
    EXPECT_EQ(shop.text(QStringLiteral("SELECT COALESCE(kv_sfth, '') FROM vm64_rkgl_rkd_kd WHERE ljdh = 'A100'")), QString());
}

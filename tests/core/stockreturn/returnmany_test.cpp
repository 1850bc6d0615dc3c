// A stock-in return of many lines: its posting costs the same statements for 10 lines as for 100,
// and lines of one part lower the stock one after the other, as line-by-line posting did.
#include "returnfixture.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::stockin;

namespace {

std::string show(const QString& text) { return text.toStdString(); }

// The lines of a stock-in bill, in line order.
QList<qint64> billLines(test::ReturnShop& shop, const QString& bill) {
    QList<qint64> ids;
    for (const Row& r : shop.db().select(QStringLiteral("SELECT id FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh ORDER BY CAST(xh AS INTEGER)"),
                                         {{QStringLiteral(":dh"), bill}}))
        ids << r.id();
    return ids;
}

// "code:quantity:price:jh_zje:lsjg_zje" of every stock row of these parts, in id order.
QString stockOf(test::ReturnShop& shop) {
    return shop.text(QStringLiteral("SELECT group_concat(ljdh || ':' || kcsl || ':' || ckjj || ':' || COALESCE(jh_zje, '') || ':' || COALESCE(lsjg_zje, ''), ' ') "
                                    "FROM (SELECT * FROM vm64_xsgl_xsd WHERE ljdh IN ('A100', 'C300', 'D400') ORDER BY id)"));
}

}  // namespace

// 10 lines or 100 (with the tax split, a line whose part has no stock row, netting against the
// bill and a refund paid now): the same statements.
TEST(StockReturnMany, StatementsDoNotGrowWithTheLines) {
    test::ReturnShop shop;
    auto statementsFor = [&](int lines) {
        std::vector<PartRecord> parts;
        for (int i = 0; i < lines; ++i)
            parts.push_back(test::part(QStringLiteral("P%1-%2").arg(lines).arg(i), QStringLiteral("配件%1").arg(i), QStringLiteral("5"), QStringLiteral("12.5")));
        const QString bill = shop.postBill(parts);
        // The last part's stock row is gone meanwhile.
        shop.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE ljdh = :c"), {{QStringLiteral(":c"), parts.back().ljdh}});
        const QString n = shop.newReturn();
        for (qint64 line : billLines(shop, bill)) shop.rules().addLine(n, line, QStringLiteral("2"), QStringLiteral("12.5"));
        StatementLog log;
        const ReturnPostResult r = ReturnPosting(shop.f.session())
                                       .post(n, test::returnHeader(QStringLiteral("现金"), Money::fromInt(10), QStringLiteral("增值税发票")),
                                             SettleChoice::Together);
        EXPECT_EQ(r.lines, lines);
        EXPECT_TRUE(r.settledTogether);
        EXPECT_TRUE(r.refundRecorded);
        EXPECT_EQ(int(r.stockNotes.size()), 1);
        EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh AND kv_sfth = '1'"), {{QStringLiteral(":dh"), bill}}),
                  lines);
        EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd WHERE ljdh LIKE :p AND kcsl = '3' AND jh_zje = '37.50'"),
                             {{QStringLiteral(":p"), QStringLiteral("P%1-%").arg(lines)}}),
                  lines - 1);
        return log.statements().size();
    };
    const qsizetype few = statementsFor(10);
    EXPECT_EQ(statementsFor(100), few);
    EXPECT_LT(few, 30);
}

// On the server the posting's tax split of the lines, written just after they were entered, stays
// in the lines' own pages: no index entry is written anew for them.
TEST(StockReturnMany, OnTheServerTheLinesTaxSplitIsWrittenInPlace) {
    test::ReturnShop shop;
    if (!shop.db().onServer()) GTEST_SKIP() << "the server's storage only";
    std::vector<PartRecord> parts;
    for (int i = 0; i < 60; ++i) parts.push_back(test::part(QStringLiteral("H%1").arg(i), QStringLiteral("配件%1").arg(i), QStringLiteral("5"), QStringLiteral("12.5")));
    const QString bill = shop.postBill(parts);
    const QString n = shop.newReturn();
    for (qint64 line : billLines(shop, bill)) shop.rules().addLine(n, line, QStringLiteral("1"), QStringLiteral("12.5"));
    Transaction outer(shop.db());  // the counts below are the posting's, read before it ends
    ReturnPosting(shop.f.session()).post(n, test::returnHeader(QStringLiteral("挂帐"), Money(), QStringLiteral("增值税发票")), SettleChoice::Alone);
    const auto r = shop.db().selectOne(QStringLiteral("SELECT n_tup_upd, n_tup_hot_upd FROM pg_stat_xact_user_tables WHERE relname = 'vm64_rkgl_rkd_kd_th'"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(QStringLiteral("n_tup_upd")).toInt(), 60);
    EXPECT_EQ(r->value(QStringLiteral("n_tup_hot_upd")).toInt(), 60);
    outer.commit();
}

// Lines of one part lower its rows in line order: each sees what the line before it left, so the
// second line of A100 passes over the row the first one emptied below its quantity; C300 goes
// below zero on its second line; notes come in line order; a row lowered twice keeps the amounts
// of its last quantity.
TEST(StockReturnMany, LinesOfOnePartLowerTheStockOneAfterTheOther) {
    test::ReturnShop shop;
    const QString bill = shop.postBill({test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("2"), QStringLiteral("20")),
                                        test::part(QStringLiteral("C300"), QStringLiteral("火花塞"), QStringLiteral("1"), QStringLiteral("5")),
                                        test::part(QStringLiteral("D400"), QStringLiteral("雨刮"), QStringLiteral("1"), QStringLiteral("30")),
                                        test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("2"), QStringLiteral("20")),
                                        test::part(QStringLiteral("C300"), QStringLiteral("火花塞"), QStringLiteral("1"), QStringLiteral("5"))});
    Database& db = shop.db();
    // The stock as it stands now: A100 at no row of the line's price, an older row holding 3 and a
    // newer one holding 10; C300 one row of 1; D400 none.
    db.exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE ljdh IN ('A100', 'C300', 'D400')"));
    auto row = [&](const char* code, const char* qty, const char* price) {
        test::stockRow(db, {{QStringLiteral("ljdh"), QString::fromLatin1(code)}, {QStringLiteral("kcsl"), QString::fromLatin1(qty)},
                            {QStringLiteral("ckjj"), QString::fromLatin1(price)}, {QStringLiteral("lsjg"), QStringLiteral("25")}});
    };
    row("A100", "3", "18");
    row("A100", "10", "19");
    row("C300", "1", "5");

    const QString n = shop.newReturn();
    for (qint64 line : billLines(shop, bill)) {
        const QString qty = shop.text(QStringLiteral("SELECT kcsl FROM vm64_rkgl_rkd_kd WHERE id = :id"), {{QStringLiteral(":id"), line}});
        const QString price = shop.text(QStringLiteral("SELECT ckjj FROM vm64_rkgl_rkd_kd WHERE id = :id"), {{QStringLiteral(":id"), line}});
        shop.rules().addLine(n, line, qty, price);
    }
    const ReturnPostResult r = ReturnPosting(shop.f.session()).post(n, test::returnHeader(QStringLiteral("挂帐")), SettleChoice::Alone);
    EXPECT_EQ(r.lines, 5);
    EXPECT_EQ(show(stockOf(shop)), "A100:1:18:18.00:25.00 A100:8:19:152.00:200.00 C300:-1:5:-5.00:-25.00");
    EXPECT_EQ(show(r.stockNotes.join(u'|')), "第3行【雨刮】在库存中没有找到，库存没有减少。|第5行【火花塞】退货后库存数量为-1。");
}

// A figure that is no number stops the posting with the message of the first line at fault, and
// nothing is written: the line's own price, or a figure of the stock row it lowers.
TEST(StockReturnMany, TheFirstFigureAtFaultInLineOrderSpeaks) {
    struct Case {
        const char* name;
        const char* setup;     // SQL run before the posting
        const char* message;
    };
    const Case cases[] = {
        {"a later line's price", "UPDATE vm64_rkgl_rkd_kd_th SET ckjj = '询价' WHERE ljdh = 'B200'",
         "零件编码为【B200】的记录中，【进货单价】“询价”不是数字，不能结款！"},
        {"the first line's stock row before a later line's price",
         "UPDATE vm64_rkgl_rkd_kd_th SET ckjj = '询价' WHERE ljdh = 'B200'; UPDATE vm64_xsgl_xsd SET lsjg = '面议' WHERE ljdh = 'A100'",
         "零件编码为【A100】的记录中，【零售价格】“面议”不是数字，不能结款！"},
        {"a later line's stock row", "UPDATE vm64_xsgl_xsd SET ckjj = '待定' WHERE ljdh = 'B200'",
         "零件编码为【B200】的记录中，【进货单价】“待定”不是数字，不能结款！"},
        // Arithmetic on it would leave the stock row's quantity NULL: it is never lowered.
        {"a stock row's quantity", "UPDATE vm64_xsgl_xsd SET kcsl = '待查' WHERE ljdh = 'B200'",
         "零件编码为【B200】的记录中，【数量】“待查”不是数字，不能结款！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ReturnShop shop;
        const QString n = shop.newReturn();
        shop.rules().addLine(n, shop.lineA, QStringLiteral("2"), QStringLiteral("12.5"));
        shop.rules().addLine(n, shop.lineB, QStringLiteral("1"), QStringLiteral("150"));
        shop.db().execScript(QString::fromUtf8(c.setup));
        const QString before = shop.stock();
        EXPECT_EQ(show(test::failure([&] {
                      ReturnPosting(shop.f.session()).post(n, test::returnHeader(QStringLiteral("现金"), Money::fromInt(10)), SettleChoice::Together);
                  })),
                  c.message);
        EXPECT_EQ(shop.stock(), before);
        EXPECT_EQ(shop.rules().state(n), QStringLiteral("0"));
        EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE kv_sfth = '1'")), 0);
        EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yfkjl_th")), 0);
    }
}

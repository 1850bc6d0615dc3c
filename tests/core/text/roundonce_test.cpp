// Every computed figure is rounded once, to the decimals of the figure written: the exact product
// (or product and quotient) of the C++ arithmetic and of kv_times in SQL, on both back ends.
#include "db/amountsql.h"
#include "support/fixture.h"
#include "text/formats.h"
#include "text/tax.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// a × b (/ c) to the fen; the exact values lie just below a half fen, where rounding to four
// decimals first gave one fen too much (too little when negative).
struct Case {
    const char* what;
    const char* a;
    const char* b;
    const char* divisor;  // nullptr: a plain product
    const char* fen;
};
const Case kCases[] = {
    {"price from a factor: 2.29 × 1.155 = 2.64495", "2.29", "1.155", nullptr, "2.64"},
    {"the tax in 100.70 at 13 %: 100.70 × 13 / 113 = 11.5849…", "100.70", "13", "113", "11.58"},
    {"an imported line: 2.35 × 21.117 = 49.62495", "2.35", "21.117", nullptr, "49.62"},
    {"an imported line: 12.357 × 5.14 = 63.51498", "12.357", "5.14", nullptr, "63.51"},
    {"repair tax: 100.23 × 0.065 = 6.51495", "100.23", "0.065", nullptr, "6.51"},
    {"commission: 100.11 × 4.5 / 100 = 4.50495", "100.11", "4.5", "100", "4.50"},
    {"negative: −2.29 × 1.155 = −2.64495", "-2.29", "1.155", nullptr, "-2.64"},
    {"a half fen exactly rounds away from zero: 0.5 × 0.01", "0.5", "0.01", nullptr, "0.01"},
    {"and so below zero", "-0.5", "0.01", nullptr, "-0.01"},
};

}  // namespace

TEST(RoundOnce, TheCppArithmetic) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Exact e = c.divisor ? m(c.a) * m(c.b) / m(c.divisor) : m(c.a) * m(c.b);
        EXPECT_EQ(fmt::px(e), QString::fromLatin1(c.fen));
        EXPECT_EQ(e.rounded(2), m(c.fen));
    }
    // The tax of a bill and its "0.0000" twin, written from the two-decimal tax.
    EXPECT_EQ(fmt::tax(taxOf(m("100.70"), m("13")).rounded(2)), QStringLiteral("11.5800"));
    EXPECT_EQ(fmt::tax(taxOf(m("100.70"), m("13"))), QStringLiteral("11.5850"));
    // Three factors at once (a re-priced amount: base × factor × quantity).
    EXPECT_EQ(fmt::px(m("2.29") * m("1.155") * m("1")), QStringLiteral("2.64"));
    EXPECT_EQ(fmt::px(m("2.29") * m("1.155") * m("3")), QStringLiteral("7.93"));  // 7.93485
}

TEST(RoundOnce, TextsWithMoreDecimalsThanFour) {
    // A stored text read for a two-decimal figure is rounded once, from the text itself.
    EXPECT_EQ(Money::parse(u"2.64495", 2), m("2.64"));
    EXPECT_EQ(Money::parse(u"2.645", 2), m("2.65"));
    EXPECT_EQ(Money::parse(u"-2.64495", 2), m("-2.64"));
    EXPECT_EQ(Money::parse(u"2.64495", 4), m("2.645"));  // to four decimals when four are asked for
    EXPECT_EQ(Money::parse(u"2.64495")->text(), QStringLiteral("2.64495"));  // every decimal, unless fewer are asked for
    EXPECT_EQ(Money::parse(u"0.0049999999999999999999999", 2), Money());
    EXPECT_EQ(Money::parse(u"0.0050000000000000000000001", 2), m("0.01"));
    EXPECT_EQ(fmt::moneyCell(QStringLiteral("2.64495")), QStringLiteral("2.64"));
    // Every decimal takes part in a product.
    EXPECT_EQ(fmt::px(*Exact::parse(u"2.64495") * m("1")), QStringLiteral("2.64"));
    EXPECT_EQ(fmt::px(*Exact::parse(u"2.64495") * m("3")), QStringLiteral("7.93"));  // 7.93485
    // Decimals far beyond what is kept still decide a rounding they touch.
    EXPECT_EQ(Exact::parse(u"2.6449999999999999999999999")->rounded(2), m("2.64"));
    EXPECT_EQ(Exact::parse(u"2.6450000000000000000000001")->rounded(2), m("2.65"));
    EXPECT_FALSE(Exact::parse(u"12a"));
    EXPECT_FALSE(Exact::parse(u""));
}

// The exact SQL products on the database this test runs on: the file here, the server when PGHOST
// names one. The factors are texts with every decimal they have.
TEST(RoundOnce, TheProductInSql) {
    test::TempDb t;
    Database& db = t.db();
    auto sql = [&](const QString& expr, const Params& p) { return db.scalarText(QStringLiteral("SELECT ") + expr, p); };
    const QString a = amountsql::figureParam(QStringLiteral(":a")), b = amountsql::figureParam(QStringLiteral(":b")),
                  c = amountsql::figureParam(QStringLiteral(":c"));
    for (const Case& k : kCases) {
        if (k.divisor) continue;
        SCOPED_TRACE(k.what);
        const Params p{{QStringLiteral(":a"), QString::fromLatin1(k.a)}, {QStringLiteral(":b"), QString::fromLatin1(k.b)},
                       {QStringLiteral(":c"), QStringLiteral("3")}};
        EXPECT_EQ(sql(amountsql::product(a, b, 2), p), QString::fromLatin1(k.fen));
        EXPECT_EQ(sql(amountsql::product(a, b, 4), p), (m(k.a) * m(k.b)).fixed(4));
        EXPECT_EQ(sql(amountsql::product(a, b, c, 2), p), (m(k.a) * m(k.b) * Money::fromInt(3)).fixed(2));
        // The product in full.
        EXPECT_EQ(sql(amountsql::times(a, b), p), (m(k.a) * m(k.b)).rounded(Money::kDecimals).text());
    }
    // A factor of the settings with five decimals takes part whole: 50.00 × 1.16667 = 58.3335.
    EXPECT_EQ(sql(amountsql::product(a, b, 2), {{QStringLiteral(":a"), QStringLiteral("50.00")}, {QStringLiteral(":b"), QStringLiteral("1.16667")}}),
              QStringLiteral("58.33"));
    // A product of more than twenty decimals just below a half fen: 0.99999999999999999999 × 0.005 =
    // 0.00499999999999999999995 is 0.00, never 0.01 by way of twenty decimals.
    EXPECT_EQ(sql(amountsql::product(a, b, 2), {{QStringLiteral(":a"), QStringLiteral("0.99999999999999999999")}, {QStringLiteral(":b"), QStringLiteral("0.005")}}),
              QStringLiteral("0.00"));
    EXPECT_EQ((*Money::parse(u"0.99999999999999999999") * *Money::parse(u"0.005")).held().fixed(2), QStringLiteral("0.00"));
    // The mean of two prices: (10.00 + 20.00995) / 2 = 15.004975.
    EXPECT_EQ(sql(amountsql::product(amountsql::plus(a, b), QStringLiteral("'0.5'"), 2),
                  {{QStringLiteral(":a"), QStringLiteral("10.00")}, {QStringLiteral(":b"), QStringLiteral("20.00995")}}),
              QStringLiteral("15.00"));
    // A text that is no number makes the product NULL; an empty one reads as 0.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT ") + amountsql::product(a, b, 2), {{QStringLiteral(":a"), QStringLiteral("面议")}, {QStringLiteral(":b"), QStringLiteral("2")}})
                    .isNull());
    EXPECT_EQ(sql(amountsql::product(a, b, 2), {{QStringLiteral(":a"), QString()}, {QStringLiteral(":b"), QStringLiteral("2")}}), QStringLiteral("0.00"));
    // Figures compared exactly: 2.64495 is not 2.645.
    const auto compared = [&](const char* x, const char* op, const char* y) {
        return db.scalar(QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(amountsql::compareFigures(a, QString::fromLatin1(op), b)),
                         {{QStringLiteral(":a"), QString::fromLatin1(x)}, {QStringLiteral(":b"), QString::fromLatin1(y)}})
                   .toInt() == 1;
    };
    EXPECT_FALSE(compared("2.64495", "=", "2.645"));
    EXPECT_TRUE(compared("2.64495", "<", "2.645"));
    EXPECT_TRUE(compared("2.6450", "=", "2.645"));
}

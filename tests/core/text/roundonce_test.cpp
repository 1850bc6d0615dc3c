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
    EXPECT_EQ(Money::parse(u"2.64495"), m("2.645"));  // to four decimals when four are asked for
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

// kv_times on the database this test runs on: the file here, the server when PGHOST names one.
TEST(RoundOnce, TheProductInSql) {
    test::TempDb t;
    Database& db = t.db();
    auto sqlProduct = [&](const QString& expr, const Params& p) {
        return Money::fromUnits(db.scalar(QStringLiteral("SELECT ") + expr, p).toLongLong());
    };
    const QString a = amountsql::unitsParam(QStringLiteral(":a")), b = amountsql::unitsParam(QStringLiteral(":b")),
                  c = amountsql::unitsParam(QStringLiteral(":c"));
    for (const Case& k : kCases) {
        if (k.divisor) continue;
        SCOPED_TRACE(k.what);
        const Params p{{QStringLiteral(":a"), qint64(m(k.a).units())}, {QStringLiteral(":b"), qint64(m(k.b).units())},
                       {QStringLiteral(":c"), qint64(Money::fromInt(3).units())}};
        EXPECT_EQ(sqlProduct(amountsql::product(a, b, 2), p), m(k.fen));
        EXPECT_EQ(sqlProduct(amountsql::product(a, b, 4), p), (m(k.a) * m(k.b)).rounded(4));
        EXPECT_EQ(sqlProduct(amountsql::product(a, b, c, 2), p), (m(k.a) * m(k.b) * Money::fromInt(3)).rounded(2));
        // The "0.00" text the columns are written with.
        EXPECT_EQ(db.scalarText(QStringLiteral("SELECT ") + amountsql::pxOfUnits(amountsql::product(a, b, 2)), p), QString::fromLatin1(k.fen));
    }
    // NULL in, NULL out; a result beyond the range fails the statement as an amount out of range.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT ") + amountsql::product(QStringLiteral("NULL"), a, 2),
                          {{QStringLiteral(":a"), qint64(1)}})
                    .isNull());
    const Params big{{QStringLiteral(":a"), qint64(INT64_MAX / 2)}, {QStringLiteral(":b"), qint64(30000)}};
    EXPECT_EQ(capture([&] { db.scalar(QStringLiteral("SELECT ") + amountsql::product(a, b, 2), big); }).message(),
              QStringLiteral("金额或数量超出允许的范围！"));
}

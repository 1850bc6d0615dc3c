/*
 * Checks decimal amounts from text to Money, through arithmetic, and back to the texts shown or
 * stored. Values stay unrounded while they are parsed and calculated; rounding belongs to the
 * formatting calls, which is why one amount is compared in several forms. Dates, times and grid
 * cells are checked too, including what stands in for a missing or unreadable value.
 */
#include "text/formats.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(Money, ParsesStoredAndTypedTexts) {
    // plain is the text from fmt::amount, px has two decimals and tax has four. Rows with ok false
    // leave all three empty because nothing is formatted for them.
    struct Case { const char* in; bool ok; const char* plain; const char* px; const char* tax; };
    const Case cases[] = {
        {"12.5", true, "12.5", "12.50", "12.5000"},
        {"12.50", true, "12.5", "12.50", "12.5000"},
        {"0", true, "0", "0.00", "0.0000"},
        {"0.00", true, "0", "0.00", "0.0000"},
        {"-3", true, "-3", "-3.00", "-3.0000"},
        {" 7 ", true, "7", "7.00", "7.0000"},
        {".5", true, "0.5", "0.50", "0.5000"},
        {"2.345", true, "2.345", "2.35", "2.3450"},    // half away from zero
        {"-2.345", true, "-2.345", "-2.35", "-2.3450"},
        {"0.004", true, "0.004", "0.00", "0.0040"},
        {"1.00005", true, "1.00005", "1.00", "1.0001"},  // every decimal kept; each form rounded once
        {"1.23456789", true, "1.23456789", "1.23", "1.2346"},
        {"2.64495", true, "2.64495", "2.64", "2.6450"},
        {"123456789012345.67", true, "123456789012345.67", "123456789012345.67", "123456789012345.6700"},
        {"99999999.99", true, "99999999.99", "99999999.99", "99999999.9900"},
        {"", false, "", "", ""},
        {"abc", false, "", "", ""},
        {"1.2.3", false, "", "", ""},
        {"1,000", false, "", "", ""},
        {"-", false, "", "", ""},
        {"１２", false, "", "", ""},  // full-width digits are not amounts
        {"٣", false, "", "", ""},
    };
    for (const Case& c : cases) {
        const auto m = Money::parse(QString::fromUtf8(c.in));
        // ASSERT ends the test on a wrong accept or reject, so a refused text never reaches the
        // dereferences below.
        ASSERT_EQ(m.has_value(), c.ok) << c.in;
        if (!m) continue;
        EXPECT_EQ(fmt::amount(*m), QString::fromUtf8(c.plain)) << c.in;
        // Both rounded forms must start from the full value. 2.64495 gives 2.64 here; rounding its
        // four-decimal form 2.6450 again would give 2.65.
        EXPECT_EQ(fmt::px(*m), QString::fromUtf8(c.px)) << c.in;
        EXPECT_EQ(fmt::tax(*m), QString::fromUtf8(c.tax)) << c.in;
    }
}

TEST(Money, ArithmeticIsExact) {
    const Money a = *Money::parse(u"1.10"), b = *Money::parse(u"2.20");
    EXPECT_EQ(a + b, *Money::parse(u"3.30"));
    EXPECT_EQ(fmt::px(a + b), QStringLiteral("3.30"));
    Money sum;
    // Binary floating point would drift over a thousand additions of 0.1; the decimal sum must
    // equal 100 exactly. The default Money is the zero it starts from.
    for (int i = 0; i < 1000; ++i) sum += *Money::parse(u"0.1");
    EXPECT_EQ(sum, Money::fromInt(100));
    // A product or quotient is exact until it is written. A computed figure's plain text is its full
    // value; a quotient that does not end, 15 significant digits of it.
    EXPECT_EQ(fmt::amount(*Money::parse(u"12.37") * *Money::parse(u"1.35")), QStringLiteral("16.6995"));
    // The exact product has five decimals, so plain text must not be cut to the two or four of the
    // other forms.
    EXPECT_EQ(fmt::amount(*Money::parse(u"2.35") * *Money::parse(u"21.117")), QStringLiteral("49.62495"));
    EXPECT_EQ(fmt::amount(*Money::parse(u"12.357") * *Money::parse(u"5.14")), QStringLiteral("63.51498"));
    EXPECT_EQ(fmt::amount(Money::fromInt(10) / Money::fromInt(3)), QStringLiteral("3.33333333333333"));
    EXPECT_EQ(fmt::amount(Money::fromInt(2) / Money::fromInt(3)), QStringLiteral("0.666666666666667"));
    // Significant digits count from the first nonzero one: the zeros after the point are extra,
    // and 142857142857143 makes up the 15.
    EXPECT_EQ(fmt::amount(*Money::parse(u"0.01") / Money::fromInt(7)), QStringLiteral("0.00142857142857143"));
    // Five digits before the point leave ten after it, the last rounded up.
    EXPECT_EQ(fmt::amount(Money::fromInt(200000) / Money::fromInt(3)), QStringLiteral("66666.6666666667"));
    EXPECT_EQ(fmt::px(*Money::parse(u"12.37") * *Money::parse(u"1.35")), QStringLiteral("16.70"));
    EXPECT_EQ(fmt::amount(*Money::parse(u"3") * *Money::parse(u"0.5")), QStringLiteral("1.5"));
    EXPECT_EQ(fmt::tax(Money::fromInt(10) / Money::fromInt(3)), QStringLiteral("3.3333"));
    EXPECT_EQ(fmt::px(Money::fromInt(20) / Money::fromInt(3)), QStringLiteral("6.67"));
    // Money() is zero, and dividing by it gives 0 rather than an error.
    EXPECT_EQ(fmt::amount(Money::fromInt(10) / Money()), QStringLiteral("0"));
    EXPECT_FALSE(Money::parse(u"bad"));
    EXPECT_FALSE(Money::parse(u""));
    EXPECT_EQ(fmt::amount(*Money::parse(u"05.10")), QStringLiteral("5.1"));
}

TEST(Formats, DatesTimesAndYuan) {
    EXPECT_EQ(fmt::date(QDate(2026, 3, 4)), QStringLiteral("2026-03-04"));
    // An invalid date is written as 1899-12-30, and parseDate below turns that text back into an
    // invalid date, so "no date" survives the round trip.
    EXPECT_EQ(fmt::date(QDate()), QStringLiteral("1899-12-30"));
    EXPECT_EQ(fmt::time(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    // Only the hour loses its leading zero.
    EXPECT_EQ(fmt::shortTime(QTime(9, 5, 7)), QStringLiteral("9:05:07"));
    EXPECT_EQ(fmt::loginDate(QDate(2026, 3, 4)), QStringLiteral("20260304"));
    EXPECT_EQ(fmt::parseDate(QStringLiteral("2026-03-04")), QDate(2026, 3, 4));
    EXPECT_FALSE(fmt::parseDate(QStringLiteral("1899-12-30")).isValid());
    EXPECT_FALSE(fmt::parseDate(QStringLiteral("")).isValid());
    EXPECT_EQ(fmt::yuan(*Money::parse(u"1234567.5")), QStringLiteral("￥1,234,567.50"));
    EXPECT_EQ(fmt::yuan(*Money::parse(u"-12")), QStringLiteral("-￥12.00"));
    EXPECT_EQ(fmt::yuan(Money()), QStringLiteral("￥0.00"));
}

TEST(Formats, MoneyCellsOfTheGrids) {
    struct Case {
        const char* stored;
        const char* plain;    // "0.00"
        const char* grouped;  // ",0.00"
    };
    const Case cases[] = {
        {"1234567.5", "1234567.50", "1,234,567.50"},
        {"999.999", "1000.00", "1,000.00"},  // rounded first, then grouped
        {"-1234.5", "-1234.50", "-1,234.50"},
        {"-0.001", "0.00", "0.00"},          // no minus on a zero
        {"12", "12.00", "12.00"},
        {" 5.5 ", "5.50", "5.50"},
        {"", "0.00", "0.00"},                // an empty amount reads as 0, as in the sums
        {"  ", "0.00", "0.00"},
        {"abc", "abc", "abc"},               // no number: shown as stored
        {"12元", "12元", "12元"},
        {"1,234", "1,234", "1,234"},         // a stored text with a separator is no stored amount
    };
    for (const Case& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        // The same stored text goes through both forms; the second argument only adds the
        // thousands separators. Text that is not a number must come back unchanged from both.
        EXPECT_EQ(fmt::moneyCell(stored), QString::fromUtf8(c.plain)) << c.stored;
        EXPECT_EQ(fmt::moneyCell(stored, true), QString::fromUtf8(c.grouped)) << c.stored;
    }
    EXPECT_EQ(fmt::grouped(*Money::parse(u"-1234567.891")), QStringLiteral("-1,234,567.89"));
    // The sign is decided after rounding: -0.004 becomes 0.00 and loses its minus, while -12 above
    // keeps it in front of the currency sign.
    EXPECT_EQ(fmt::yuan(*Money::parse(u"-0.004")), QStringLiteral("￥0.00"));
}

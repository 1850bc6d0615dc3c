/*
 * Checks amounts written out in Chinese capital numerals. A table pairs decimal texts with the
 * full expected wording, so zeros between digits, the closing 整 and the sign are compared too;
 * each text goes through Money before it is worded.
 */
#include "text/amountinwords.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(AmountInWords, TableOfAmounts) {
    struct Case { const char* amount; const char* text; };
    const Case cases[] = {
        {"0", "零"},
        {"0.05", "伍分"},
        {"0.5", "伍角整"},
        {"0.55", "伍角伍分"},
        {"1", "壹圆整"},
        {"10", "壹拾圆整"},
        {"10.1", "壹拾圆壹角整"},
        {"10.01", "壹拾圆零壹分"},
        {"101", "壹佰零壹圆整"},
        {"1005", "壹仟零伍圆整"},
        {"10500", "壹万零伍佰圆整"},
        {"60010", "陆万零壹拾圆整"},
        {"100005", "壹拾万零伍圆整"},
        {"100000000", "壹亿圆整"},
        {"100010000", "壹亿零壹万圆整"},
        {"120000000", "壹亿贰仟万圆整"},
        {"1234567.89", "壹佰贰拾叁万肆仟伍佰陆拾柒圆捌角玖分"},
        {"-12.3", "-壹拾贰圆叁角整"},
        // Negative amounts read like their absolute value.
        {"-10", "-壹拾圆整"},
        {"-10.05", "-壹拾圆零伍分"},
        {"-0.5", "-伍角整"},
        {"-0.001", "-整"},           // rounds to 0.00
        {"2.005", "贰圆零壹分"},      // two decimals, half away from zero
        {"12345678901234", "壹贰万叁仟肆佰伍拾陆亿柒仟捌佰玖拾万壹仟贰佰叁拾肆圆整"},  // no unit from the 14th digit on
        {"123456789012345", "壹贰叁万肆仟伍佰陆拾柒亿捌仟玖佰零壹万贰仟叁佰肆拾伍圆整"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amountInWords(*Money::parse(QString::fromUtf8(c.amount))), QString::fromUtf8(c.text)) << c.amount;
    // Passes a double instead of a parsed text: 10.1 has no exact binary form, yet it must read as
    // one 角 with no stray 分.
    EXPECT_EQ(amountInWords(10.1), QStringLiteral("壹拾圆壹角整"));
}

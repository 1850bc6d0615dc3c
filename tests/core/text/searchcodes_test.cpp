#include "support/fixture.h"

#include "text/searchcodes.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace kv;

TEST(PinyinInitials, TableOfNames) {
    struct Case { const char* name; const char* initials; };
    const Case cases[] = {
        {"客户", "KH"},              // BFCD BBA7
        {"汽车", "QC"},              // C6FB B3B5
        {"", ""},
        {"abc客户", "abcKH"},        // Latin letters keep their case
        {"ABC123", "ABC123"},
        {"机油滤清器", "JYLQQ"},
        {"啊", "A"},                 // B0A1, first of the table
        {"座", "Z"},                 // D7F9, last of the table
        {"亍", "亍"},                // D8A1: second level, kept as the character itself
        {"亍啊", "亍A"},             // the next character is not swallowed
        {"（前）", "（Q）"},          // punctuation of the first rows is kept
        {"😀车", "😀C"},             // no GBK code at all
        {"中1号", "Z1H"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pinyinInitials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials)) << c.name;
    EXPECT_EQ(shortCode(QStringLiteral("客户")), QStringLiteral("@@KH"));
    EXPECT_EQ(shortCode(QString()), QStringLiteral("@@"));
}

// Every first-level character gets the letter of the range its GBK code lies in.
TEST(PinyinInitials, AgreesWithTheRangeRuleOnEveryFirstLevelCharacter) {
    struct Range { char letter; unsigned from, to; };
    const Range ranges[] = {{'A', 0xB0A1, 0xB0C4}, {'H', 0xB9FE, 0xBBF6}, {'O', 0xC5B6, 0xC5BD}, {'Z', 0xD4D1, 0xD7F9}};
    QStringDecoder gbk("GBK");
    int checked = 0;
    for (const Range& r : ranges) {
        for (unsigned w = r.from; w <= r.to; ++w) {
            if ((w & 0xFF) < 0xA1 || (w & 0xFF) > 0xFE) continue;
            const char bytes[2] = {char(w >> 8), char(w & 0xFF)};
            const QString ch = gbk.decode(QByteArrayView(bytes, 2));
            ASSERT_FALSE(gbk.hasError());
            EXPECT_EQ(pinyinInitials(ch), QString(QLatin1Char(r.letter))) << std::hex << w;
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);
}

TEST(WubiInitials, FromTheCharacterTable) {
    test::TempDb t;
    const WubiTable wubi(t.db());
    struct Case { const char* name; const char* code; };
    const Case cases[] = {
        {"客户", "@@PY"},
        {"一", "@@G"},
        {"ABC123", "@@"},  // letters and digits have no row
        {"", "@@"},
        {"客A户", "@@PY"},
    };
    for (const Case& c : cases) EXPECT_EQ(wubi.code(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
    // Codes are stored in capitals like the pinyin codes; searches ignore case anyway.
    EXPECT_EQ(wubi.initials(QStringLiteral("汽车")), QStringLiteral("IL"));
}

TEST(WubiInitials, SessionLoadsTheTableOnce) {
    test::SessionFixture f;
    const WubiTable* first = &f.session().wubi();
    EXPECT_EQ(first->code(QStringLiteral("客户")), QStringLiteral("@@PY"));
    f.db().exec(QStringLiteral("DELETE FROM kv_xtgl_code"));
    EXPECT_EQ(f.session().wubi().code(QStringLiteral("客户")), QStringLiteral("@@PY"));  // cached
}

// The part-name look-up: its two sources and its exact / fuzzy rules.
#include "support/fixture.h"

#include "masterdata/partnamelookup.h"

#include <gtest/gtest.h>

using namespace kv;

// Seeds the stock table and the catalogue table, then runs one table of look-ups through
// partNames(). Each result is compared as a whole ordered list, so a missing, extra, repeated or
// misplaced name fails the case.
TEST(PartNameLookup, SourcesAndRules) {
    test::SessionFixture fx;
    // A1 to A3 share one name, so a look-up that does not merge repeats shows it three times. F1
    // and F2 have an empty and a NULL name, and neither may appear in the full list. E2 is there
    // for the "100%" case: with % as a wildcard, 1000号机油 would match too.
    fx.db().exec(QStringLiteral(
        "INSERT INTO vm64_xsgl_xsd (ljdh, ljmc, ljmc_ty, wbdm) VALUES "
        "('A1', '机油滤清器', '@@JYLQQ', '@@SIIIK'), ('A2', '机油滤清器', '@@JYLQQ', '@@SIIIK'), ('A3', '机油滤清器', '@@JYLQQ', '@@SIIIK'),"
        "('B1', '机油', '@@JY', '@@SI'), ('C1', '刹车片', '@@SCP', '@@QLT'), ('D1', '火花塞', '@@HHS', '@@OAP'),"
        "('E1', '100%机油', '@@100%JY', '@@100%SI'), ('E2', '1000号机油', '@@1000HJY', '@@1000KSI'),"
        "('F1', '', '@@', '@@'), ('F2', NULL, NULL, NULL)"));
    fx.db().exec(QStringLiteral("INSERT INTO vm64_ljzldy (ljdh, ljmc, ljmc_ty, wbdm) VALUES ('K1', '空气滤芯', '@@KQLX', '@@PRIA')"));
    const auto S = PartNameSource::Stock;
    struct Case {
        const char* what;
        PartNameSource source;
        bool exact;
        const char* text;
        QStringList expected;
    };
    // ShortCodes match from their start, behind the stored "@@": "jy" finds @@JY and @@JYLQQ but
    // not @@100%JY. A WubiCode counts only in full, even in a fuzzy look-up.
    const Case cases[] = {
        {"all names once, in pinyin order", S, false, "",
         {"100%机油", "1000号机油", "火花塞", "机油", "机油滤清器", "刹车片"}},
        {"name at its start", S, false, "机油", {"机油", "机油滤清器"}},
        {"name not later on", S, false, "滤清", {}},
        {"ShortCode at its start, lower case", S, false, "jy", {"机油", "机油滤清器"}},
        {"ShortCode not later on", S, false, "lq", {}},
        {"WubiCode in full", S, false, "qlt", {"刹车片"}},
        {"WubiCode not in part", S, false, "ql", {}},
        {"% is a plain character", S, false, "100%", {"100%机油"}},
        {"exact name", S, true, "机油", {"机油"}},
        {"exact ShortCode", S, true, "JY", {"机油"}},
        {"exact WubiCode", S, true, "siiik", {"机油滤清器"}},
        {"exact needs the whole name", S, true, "机", {}},
        {"the catalogue", PartNameSource::Catalogue, false, "", {"空气滤芯"}},
        {"the catalogue by ShortCode", PartNameSource::Catalogue, false, "kq", {"空气滤芯"}},
        {"the catalogue knows no stock names", PartNameSource::Catalogue, false, "jy", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(partNames(fx.db(), c.source, c.exact, QString::fromUtf8(c.text)), c.expected);
    }
}

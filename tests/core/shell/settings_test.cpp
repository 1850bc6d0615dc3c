/*
 * Checks that settings are read from the newest row of their tables, with missing values as empty
 * text, and that a session can be moved to another database. A cache keeps what it last read, so
 * each change made in the tables is followed by a reload before the checks.
 */
#include "support/fixture.h"

#include "shell/shellrules.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(SettingsCache, NewestRowWinsAndNullReadsEmpty) {
    test::TempDb t;
    SettingsCache cache;
    cache.reload(t.db());
    EXPECT_EQ(cache.xtcs.jjrk, QStringLiteral("1"));
    EXPECT_EQ(cache.cstwo.kv_size, QStringLiteral("18"));

    // Gives jjrk an explicit NULL and leaves kcsx out, two ways for a column to have no value in
    // the newest row.
    t.db().exec(QStringLiteral("INSERT INTO vm64_xtsz_xtcs (xsjg, jjrk) VALUES ('1.5', NULL)"));
    t.db().exec(QStringLiteral("INSERT INTO vm64_xtxz_qyxx (qymc) VALUES ('新店')"));
    cache.reload(t.db());
    EXPECT_EQ(cache.xtcs.xsjg, QStringLiteral("1.5"));
    EXPECT_EQ(cache.xtcs.jjrk, QStringLiteral(""));
    EXPECT_EQ(cache.xtcs.kcsx, QStringLiteral(""));  // the newest row has no value, not the older one's
    EXPECT_EQ(cache.qyxx.qymc, QStringLiteral("新店"));
    // A null QString also equals "", so the comparisons alone cannot tell the two apart.
    EXPECT_FALSE(cache.qyxx.qymc.isNull());
    EXPECT_FALSE(cache.xtcs.jjrk.isNull());

    t.db().exec(QStringLiteral("DELETE FROM vm64_xtsz_cstwo"));
    cache.reload(t.db());
    // With no row left the reload must clear the field, or the earlier 18 would stay in kv_size.
    EXPECT_EQ(cache.cstwo.kv_dyys, QStringLiteral(""));
    EXPECT_EQ(cache.cstwo.kv_size, QStringLiteral(""));
}

TEST(Session, RightsAndSettingsComeFromTheCurrentAccountSet) {
    test::SessionFixture f;
    EXPECT_TRUE(f.session().login().userRights.contains(QStringLiteral("*qx605@")));
    EXPECT_EQ(f.session().settings().xtcs.wx_qz1, QStringLiteral("WX"));
    EXPECT_EQ(f.session().login().loginDate, QStringLiteral("20261214"));

    test::TempDb other;
    other.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET wx_qz1='WY'"));
    other.db().exec(QStringLiteral("UPDATE vm64_users SET kv_qx='*qx1@' WHERE dlxm='admin'"));
    // The connection moves first, so that the settings and then the rights are read from the other
    // database.
    f.session().repoint(other.db());
    f.session().reloadSettings();
    ShellRules::refreshRights(f.session());
    EXPECT_EQ(f.session().settings().xtcs.wx_qz1, QStringLiteral("WY"));
    EXPECT_EQ(f.session().login().userRights, QStringLiteral("*qx1@"));
    EXPECT_EQ(&f.session().connAll(), &f.db());  // the main database stays where it was
}

// NumberingSet: prefix + year + month + four-digit sequence, the remembered series choice, and
// numbers that never repeat, also between two programs.
#include "support/fixture.h"

#include "repair/numberingset.h"

#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

using namespace kv;
using kv::repair::NumberingSet;

namespace {

void order(Database& db, const QString& number) {
    db.insertRow(QStringLiteral("kv_wxgl_wxd"), {{QStringLiteral("vm_dh"), number}, {QStringLiteral("kd"), QStringLiteral("0")}});
}

}  // namespace

TEST(NumberingSet, SeriesMonthAndSequence) {
    test::SessionFixture f(QStringLiteral("张三"));
    NumberingSet ns(f.session());
    struct Case {
        const char* existing;  // rows added before (comma separated), in id order
        const char* prefix;
        const char* date;
        const char* expected;
    } cases[] = {
        {"", "WX", "2005-06-17", "WX2005060001"},                             // first of the month
        {"WX2005060001", "WX", "2005-06-30", "WX2005060002"},                 // counts on whatever the day
        {"", "WX", "2005-07-01", "WX2005070001"},                             // a new month starts again
        {"", "WXB", "2005-06-01", "WXB2005060001"},                           // the other series counts apart
        {"WX20050612-0003", "WX", "2005-06-02", "WX2005060004"},              // a converted order takes part
        {"WX2005069999", "WX", "2005-06-02", "WX20050610000"},                // five digits after 9999
        {"WX2005080007,WX200508ab", "WX", "2005-08-08", "WX2005080008"},          // an odd newest row is skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        for (const QString& n : QString::fromUtf8(c.existing).split(u',', Qt::SkipEmptyParts)) order(f.db(), n);
        EXPECT_EQ(ns.reserve(QString::fromUtf8(c.prefix), QString::fromLatin1(c.date)), QString::fromUtf8(c.expected));
    }
    // The placeholder of a reserved number.
    const auto row = f.db().selectOne(QStringLiteral("SELECT * FROM kv_wxgl_wxd WHERE vm_dh = 'WX2005060001'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("kd")), QStringLiteral("0"));
    EXPECT_EQ(row->text(QStringLiteral("save_bs")), QStringLiteral("0"));
    EXPECT_EQ(row->text(QStringLiteral("vm_name")), QStringLiteral("张三"));
    EXPECT_EQ(row->text(QStringLiteral("dqzt")), QString());
}

TEST(NumberingSet, ANumberOnFileIsNeverGivenAgain) {
    test::SessionFixture f;
    NumberingSet ns(f.session());
    // The newest row says 0002, but 0003 exists already (an older row).
    order(f.db(), QStringLiteral("WX2026120003"));
    order(f.db(), QStringLiteral("WX2026120002"));
    EXPECT_EQ(ns.reserve(QStringLiteral("WX"), QStringLiteral("2026-12-14")), QStringLiteral("WX2026120004"));
}

TEST(NumberingSet, ADateThatIsNoDateMakesNoNumber) {
    test::SessionFixture f;
    NumberingSet ns(f.session());
    for (const char* d : {"", "2026-13-01", "abc"}) {
        try {
            ns.reserve(QStringLiteral("WX"), QString::fromLatin1(d), QStringLiteral("wx_rq1"));
            ADD_FAILURE() << d;
        } catch (const Error& e) {
            EXPECT_EQ(e.field(), QStringLiteral("wx_rq1"));
        }
    }
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd")).toInt(), 0);
}

// A prefix that is empty (never set) or lacks "WX" would make an order that no order list, no
// receivable and no last-visit note ever finds: the number is refused and nothing is written.
TEST(NumberingSet, APrefixTheListsCannotFindMakesNoNumber) {
    test::SessionFixture f;
    NumberingSet ns(f.session());
    struct Case {
        const char* prefix;
        const char* says;
    } cases[] = {
        {"", "维修单号前缀为空"},
        {"   ", "维修单号前缀为空"},
        {"AB", "维修单号前缀【AB】中没有“WX”"},
        {"wx", "维修单号前缀【wx】中没有“WX”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        try {
            ns.reserve(QString::fromUtf8(c.prefix), QStringLiteral("2026-12-14"), QStringLiteral("wx_rq1"));
            ADD_FAILURE() << "a number was made";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.says))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("不能开单"))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd")).toInt(), 0);
    // Prefixes that carry the mark anywhere are fine.
    EXPECT_EQ(ns.reserve(QStringLiteral("WXB"), QStringLiteral("2026-12-14")), QStringLiteral("WXB2026120001"));
    EXPECT_EQ(ns.reserve(QStringLiteral("BWX"), QStringLiteral("2026-12-14")), QStringLiteral("BWX2026120001"));
}

TEST(NumberingSet, TwoProgramsAtOnceGetDifferentNumbers) {
    test::SessionFixture f;
    const QString path = f.temp().path();
    std::set<QString> all;
    std::mutex m;
    auto worker = [&] {
        auto db = test::openDatabase(path);
        Session s(*db, *db, f.clock());
        s.loginState() = f.session().login();
        NumberingSet ns(s);
        for (int i = 0; i < 25; ++i) {
            const QString n = ns.reserve(QStringLiteral("WX"), QStringLiteral("2026-12-14"));
            std::lock_guard lock(m);
            all.insert(n);
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_EQ(all.size(), 50u);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(DISTINCT vm_dh) FROM kv_wxgl_wxd")).toInt(), 50);
    EXPECT_EQ(*all.rbegin(), QStringLiteral("WX2026120050"));
}

TEST(NumberingSet, TheDialogShowsAndRemembersTheChoice) {
    test::SessionFixture f;
    Database& db = f.db();
    f.session().reloadSettings();
    NumberingSet ns(f.session());
    // Delivered: series one "WX" in use, series two "WXB" not; nothing remembered yet: series one
    // ticked as designed, both dates today.
    repair::SeriesSetup s = ns.setup();
    EXPECT_EQ(s.prefix1, QStringLiteral("WX"));
    EXPECT_EQ(s.prefix2, QStringLiteral("WXB"));
    EXPECT_TRUE(s.enabled1);
    EXPECT_FALSE(s.enabled2);
    EXPECT_TRUE(s.ticked1);
    EXPECT_FALSE(s.ticked2);
    EXPECT_EQ(s.date1, QStringLiteral("2026-12-14"));
    EXPECT_EQ(s.date2, QStringLiteral("2026-12-14"));

    ns.remember(false, true, QStringLiteral("2026-11-30"), QStringLiteral("2026-10-01"));
    const auto row = db.selectOne(QStringLiteral("SELECT * FROM vm64_xtsz_xtcs ORDER BY id DESC LIMIT 1"));
    EXPECT_EQ(row->text(QStringLiteral("wx_qz3")), QStringLiteral("0"));
    EXPECT_EQ(row->text(QStringLiteral("wx_qz4")), QStringLiteral("1"));
    EXPECT_EQ(row->text(QStringLiteral("wx_qz4_rq")), QStringLiteral("2026-10-01"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_xtsz_xtcs")).toInt(), 1);
    // Series two is not in use: it cannot be ticked, but its remembered date shows.
    s = ns.setup();
    EXPECT_FALSE(s.ticked1);
    EXPECT_FALSE(s.ticked2);
    EXPECT_EQ(s.date1, QStringLiteral("2026-11-30"));
    EXPECT_EQ(s.date2, QStringLiteral("2026-10-01"));
    // Both in use, series two remembered.
    db.exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET wx_qz2_true = '1'"));
    f.session().reloadSettings();
    s = ns.setup();
    EXPECT_FALSE(s.ticked1);
    EXPECT_TRUE(s.ticked2);
    EXPECT_EQ(ns.prefix(false), QStringLiteral("WXB"));
    // Without a parameters row the choice makes one.
    db.exec(QStringLiteral("DELETE FROM vm64_xtsz_xtcs"));
    ns.remember(true, false, QStringLiteral("2026-12-01"), QString());
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT wx_qz3 || '@' || wx_qz3_rq FROM vm64_xtsz_xtcs")), QStringLiteral("1@2026-12-01"));
}

// A series switched off after the last order used it is neither ticked nor used; with both off the
// number is made with series two's prefix.
TEST(NumberingSet, ASwitchedOffSeriesIsNeverUsed) {
    test::SessionFixture f;
    Database& db = f.db();
    db.exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET wx_qz1_true = '0', wx_qz2_true = '1', wx_qz3 = '1', wx_qz4 = '0'"));
    f.session().reloadSettings();
    NumberingSet ns(f.session());
    repair::SeriesSetup s = ns.setup();
    EXPECT_FALSE(s.ticked1);
    EXPECT_FALSE(s.ticked2);
    EXPECT_FALSE(ns.usesSeriesOne(true));
    EXPECT_EQ(ns.prefix(ns.usesSeriesOne(true)), QStringLiteral("WXB"));
    EXPECT_EQ(ns.reserve(ns.prefix(ns.usesSeriesOne(true)), QStringLiteral("2026-10-05")), QStringLiteral("WXB2026100001"));

    db.exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET wx_qz2_true = '0'"));
    f.session().reloadSettings();
    s = ns.setup();
    EXPECT_FALSE(s.ticked1);
    EXPECT_FALSE(s.ticked2);
    EXPECT_EQ(ns.prefix(ns.usesSeriesOne(false)), QStringLiteral("WXB"));

    // Switched on again, series one is used when ticked.
    db.exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET wx_qz1_true = '1'"));
    f.session().reloadSettings();
    EXPECT_TRUE(ns.usesSeriesOne(true));
    EXPECT_TRUE(ns.setup().ticked1);
}

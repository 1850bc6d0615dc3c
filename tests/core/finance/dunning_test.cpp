// The debt-chasing date of a sales bill and of a repair order: what a first opening reads, each
// mode as stored, switching modes, the repair order's repayment date, and the refusals.
#include "support/fixture.h"

#include "db/database.h"
#include "finance/dunningrules.h"
#include "text/formats.h"

#include <gtest/gtest.h>

using namespace kv;
using Bill = DunningRules::Bill;

namespace {

struct Shop {
    test::SessionFixture f;
    Database& db() { return f.db(); }
    qint64 sale() { return db().insertRow(QStringLiteral("vm64_xsgl_khzl"), {{QStringLiteral("vm_dh"), QStringLiteral("XS20261214-0001")}}); }
    qint64 order() { return db().insertRow(QStringLiteral("kv_wxgl_wxd"), {{QStringLiteral("vm_dh"), QStringLiteral("WX2026120001")}}); }
    QString column(Bill b, qint64 id, const char* col) {
        return db().scalarText(QStringLiteral("SELECT %1 FROM %2 WHERE id = :id")
                                   .arg(QString::fromLatin1(col), b == Bill::Sales ? QStringLiteral("vm64_xsgl_khzl") : QStringLiteral("kv_wxgl_wxd")),
                               {{QStringLiteral(":id"), id}});
    }
    int logs() { return db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt(); }
    QString lastLog() { return db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")); }
};

}  // namespace

TEST(DunningDate, EachModeIsStoredAndReadBack) {
    struct Case {
        Bill bill;
        DunningRules::Dates set;
        const char *mode, *first, *second, *log;
    } cases[] = {
        {Bill::Sales, {1, QDate(2026, 12, 20), {}}, "1", "2026-12-20", "", "销售应收款结算(设置追款时间)"},
        {Bill::Sales, {2, QDate(2026, 12, 20), QDate(2026, 12, 31)}, "2", "2026-12-20", "2026-12-31", "销售应收款结算(设置追款时间)"},
        {Bill::Sales, {3, QDate(2027, 1, 5), {}}, "3", "2027-01-05", "", "销售应收款结算(设置追款时间)"},
        {Bill::Repair, {2, QDate(2026, 12, 16), QDate(2026, 12, 18), QDate(2026, 12, 14)}, "2", "2026-12-16", "2026-12-18",
         "维修应收款结算(设置追款时间)"},
        {Bill::Repair, {3, QDate(2026, 12, 21), {}, QDate(2026, 12, 14)}, "3", "2026-12-21", "", "维修应收款结算(设置追款时间)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Shop s;
        const qint64 id = c.bill == Bill::Sales ? s.sale() : s.order();
        // A bill without a date: nothing chosen.
        EXPECT_EQ(DunningRules::load(s.f.session(), c.bill, id).mode, 0);
        ASSERT_TRUE(DunningRules::save(s.f.session(), c.bill, id, c.set));
        EXPECT_EQ(s.column(c.bill, id, "nd_sj_bs"), QString::fromLatin1(c.mode));
        EXPECT_EQ(s.column(c.bill, id, "nd_sj1"), QString::fromLatin1(c.first));
        EXPECT_EQ(s.column(c.bill, id, "nd_sj2"), QString::fromLatin1(c.second));
        EXPECT_EQ(s.lastLog(), QString::fromUtf8(c.log));
        const auto back = DunningRules::load(s.f.session(), c.bill, id);
        EXPECT_EQ(back.mode, c.set.mode);
        EXPECT_EQ(back.first, c.set.first);
        if (c.set.mode == 2) {
            EXPECT_EQ(back.second, c.set.second);
        }
    }
}

// The repair order's repayment date is the date of the one-day picker in every mode, not the first
// day of the chosen period or of "from a day on"; the sales bill has no such column written.
TEST(DunningDate, TheRepairRepaymentDateIsTheOneDayPickersDate) {
    struct Case {
        int mode;
        QDate first, second;
        const char* mode_;
    } cases[] = {
        {1, QDate(2026, 12, 20), {}, "1"},
        {2, QDate(2026, 12, 16), QDate(2026, 12, 18), "2"},
        {3, QDate(2026, 12, 21), {}, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Shop s;
        const qint64 id = s.order();
        const QDate oneDay = c.mode == 1 ? c.first : QDate(2026, 12, 14);  // the picker shows today unless mode 1 is chosen
        ASSERT_TRUE(DunningRules::save(s.f.session(), Bill::Repair, id, {c.mode, c.first, c.second, oneDay}));
        EXPECT_EQ(s.column(Bill::Repair, id, "nd_sj_bs"), QString::fromLatin1(c.mode_));
        EXPECT_EQ(s.column(Bill::Repair, id, "nd_sj1"), fmt::date(c.first));
        EXPECT_EQ(s.column(Bill::Repair, id, "vm_hzrq"), fmt::date(oneDay));
    }
}

TEST(DunningDate, SwitchingFromAPeriodToOneDayKeepsTheOldLastDay) {
    Shop s;
    const qint64 id = s.sale();
    ASSERT_TRUE(DunningRules::save(s.f.session(), Bill::Sales, id, {2, QDate(2026, 12, 20), QDate(2026, 12, 31)}));
    ASSERT_TRUE(DunningRules::save(s.f.session(), Bill::Sales, id, {1, QDate(2026, 12, 24), {}}));
    EXPECT_EQ(s.column(Bill::Sales, id, "nd_sj_bs"), QStringLiteral("1"));
    EXPECT_EQ(s.column(Bill::Sales, id, "nd_sj1"), QStringLiteral("2026-12-24"));
    EXPECT_EQ(s.column(Bill::Sales, id, "nd_sj2"), QStringLiteral("2026-12-31"));  // mode 1 ignores it
}

TEST(DunningDate, RefusalsWriteNothing) {
    Shop s;
    const qint64 sale = s.sale();
    const qint64 order = s.order();
    const int logs = s.logs();
    const QDate day(2026, 12, 20);
    struct Case {
        Bill bill;
        qint64 id;
        DunningRules::Dates d;
        const char* message;
        const char* field;  // the picker the message asks for
    } cases[] = {
        {Bill::Sales, sale, {0, day, {}}, "请选择是【具体某一天/某一段日期/某日期以后】追款！", ""},
        {Bill::Sales, sale, {2, day, day.addDays(-1)}, "追款日期的起止顺序不对，请重新选择！", ""},
        {Bill::Sales, sale, {1, QDate(), {}}, "请选择追款日期！", "nd_bs1_sj"},
        {Bill::Sales, sale, {2, day, QDate()}, "请选择追款日期！", "nd_bs2_sj2"},
        {Bill::Sales, sale, {3, QDate(), {}}, "请选择追款日期！", "nd_bs3_sj1"},
        {Bill::Sales, sale + 100, {1, day, {}}, "该单据已不存在，请刷新后再设置！", ""},
        // The repayment date is the one-day picker's: an emptied one is asked for, never taken
        // from the period or the day the mode writes.
        {Bill::Repair, order, {2, day, day.addDays(11), QDate()}, "请选择追款日期！", "nd_bs1_sj"},
        {Bill::Repair, order, {3, day, {}, QDate()}, "请选择追款日期！", "nd_bs1_sj"},
        {Bill::Repair, order, {2, QDate(), day, day}, "请选择追款日期！", "nd_bs2_sj1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Status st = DunningRules::save(s.f.session(), c.bill, c.id, c.d);
        EXPECT_FALSE(st);
        EXPECT_EQ(st.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(st.field(), QString::fromLatin1(c.field));
    }
    EXPECT_EQ(s.column(Bill::Sales, sale, "nd_sj_bs"), QString());
    EXPECT_EQ(s.column(Bill::Repair, order, "nd_sj_bs"), QString());
    EXPECT_EQ(s.column(Bill::Repair, order, "vm_hzrq"), QString());
    EXPECT_EQ(s.logs(), logs);  // a refused or failed setting leaves no log row behind
}

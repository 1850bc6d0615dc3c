/*
 * Checks how document numbers are made: prefix, login date and a sequence of at least four digits,
 * each reserved by a placeholder row in the table of its kind. Because the next number is worked
 * out from the rows already there, the tests steer it by inserting and deleting rows directly.
 * They also cover the day change, two connections reserving at once, and a session without a login
 * date.
 */
#include "support/fixture.h"

#include "shell/numbering.h"

#include <QThread>

#include <set>
#include <thread>

#include <gtest/gtest.h>

using namespace kv;

namespace {

QString number(test::SessionFixture& f, DocKind k) { return reserveDocNumber(f.session(), k); }

// Table and column names cannot be bound as parameters, so they come from docKindInfo and only the
// number is bound. The result is dereferenced unchecked: call this only for a number that was just
// reserved.
Row header(Database& db, DocKind k, const QString& n) {
    const DocKindInfo& i = docKindInfo(k);
    return *db.selectOne(QStringLiteral("SELECT * FROM %1 WHERE %2=:n").arg(QLatin1String(i.table), QLatin1String(i.column)),
                         {{QStringLiteral("n"), n}});
}

}  // namespace

TEST(Numbering, FormatAndPlaceholderOfEveryKind) {
    test::SessionFixture f(QStringLiteral("张三"), QDateTime(QDate(2026, 12, 14), QTime(8, 3, 9)));
    // The kd and saveBs fields hold the expected column texts, with "" for a column that the
    // placeholder leaves without a value. A stamped kind also gets its date and time at once.
    struct Case { DocKind kind; const char* first; const char* kd; const char* saveBs; bool stamped; };
    const Case cases[] = {
        {DocKind::XS, "XS20261214-0001", "0", "0", false},
        {DocKind::BJ, "BJ20261214-0001", "0", "0", false},
        {DocKind::DB, "DB20261214-0001", "0", "0", false},
        {DocKind::XSTH, "XSTH20261214-0001", "0", "0", false},
        {DocKind::RK, "RK20261214-0001", "1", "", true},
        {DocKind::RDB, "RDB20261214-0001", "1", "", true},
        {DocKind::DH, "DH20261214-0001", "1", "", true},
        {DocKind::RKTH, "RKTH20261214-0001", "0", "0", false},
        {DocKind::PD, "PD20261214-0001", "0", "", false},
        {DocKind::TS, "TS20261214-0001", "", "", false},
        {DocKind::GJ, "GJ20261214-0001", "0", "0", false},
        {DocKind::WX, "WX20261214-0001", "0", "0", false},
    };
    for (const Case& c : cases) {
        const QString n = number(f, c.kind);
        EXPECT_EQ(n, QString::fromUtf8(c.first));
        const Row r = header(f.db(), c.kind, n);
        EXPECT_EQ(r.text(QStringLiteral("vm_name")), QStringLiteral("张三")) << c.first;
        // The tables differ in their columns, so each check runs only where the column exists;
        // elsewhere the value in the case is not used.
        const QStringList cols = f.db().columns(QLatin1String(docKindInfo(c.kind).table));
        if (cols.contains(QStringLiteral("kd"))) {
            EXPECT_EQ(r.text(QStringLiteral("kd")), QString::fromUtf8(c.kd)) << c.first;
        }
        if (cols.contains(QStringLiteral("save_bs"))) {
            EXPECT_EQ(r.text(QStringLiteral("save_bs")), QString::fromUtf8(c.saveBs)) << c.first;
        }
        if (c.stamped) {
            EXPECT_EQ(r.text(QStringLiteral("vm_rq")), QStringLiteral("2026-12-14"));
            // The hour has no leading zero here, unlike the action log, which stores 09:05:00.
            EXPECT_EQ(r.text(QStringLiteral("vm_sj")), QStringLiteral("8:03:09"));
        } else if (cols.contains(QStringLiteral("vm_rq"))) {
            // The date must be null, and an empty text would fail.
            EXPECT_TRUE(r.isNull(QStringLiteral("vm_rq"))) << c.first;
        }
    }
    // XS, BJ and DB live in one table but count apart.
    EXPECT_EQ(number(f, DocKind::XS), QStringLiteral("XS20261214-0002"));
    // XS has just reached 0002 in the same table, yet BJ goes from its own 0001 to 0002.
    EXPECT_EQ(number(f, DocKind::BJ), QStringLiteral("BJ20261214-0002"));
    EXPECT_EQ(number(f, DocKind::XS), QStringLiteral("XS20261214-0003"));
    EXPECT_EQ(number(f, DocKind::RDB), QStringLiteral("RDB20261214-0002"));
}

TEST(Numbering, DayChangeAndPurchaseOrdersAcrossDays) {
    test::SessionFixture f(QStringLiteral("admin"), QDateTime(QDate(2026, 12, 13), QTime(17, 0)));
    // Leaves DH20261213-0041 as the newest purchase order of the first day.
    for (int i = 0; i < 41; ++i) number(f, DocKind::DH);
    number(f, DocKind::XS);
    number(f, DocKind::XS);
    // A new login on the next day.
    f.session().loginState().loginDate = QStringLiteral("20261214");
    EXPECT_EQ(number(f, DocKind::XS), QStringLiteral("XS20261214-0001"));
    // Purchase orders carry on across days: 0041 is followed by 0042 under the new date, while the
    // sales bill above starts again at 0001.
    EXPECT_EQ(number(f, DocKind::DH), QStringLiteral("DH20261214-0042"));
    // The clock passing midnight does not move the login date.
    f.clock().set(QDateTime(QDate(2026, 12, 15), QTime(0, 5)));
    EXPECT_EQ(number(f, DocKind::XS), QStringLiteral("XS20261214-0002"));
}

TEST(Numbering, FollowsTheNewestRowAndNeverRepeats) {
    test::SessionFixture f;
    Database& db = f.db();
    number(f, DocKind::XS);
    const QString second = number(f, DocKind::XS);
    // Deleting the newest placeholder lets its number be made again.
    db.exec(QStringLiteral("DELETE FROM vm64_xsgl_khzl WHERE vm_dh=:n"), {{QStringLiteral("n"), second}});
    // With that row gone 0001 is the newest again, so the next number is 0002: a number is held
    // only by its row.
    EXPECT_EQ(number(f, DocKind::XS), second);
    // Rows of another form are skipped, never fatal.
    db.exec(QStringLiteral("INSERT INTO vm64_xsgl_khzl (vm_dh) VALUES ('XS20261214-12AB'), ('XS20261214-'), ('XS20261214')"));
    // The three odd rows have letters in the sequence, no sequence, and no dash. The newest usable
    // row is still 0002, which gives 0003.
    EXPECT_EQ(number(f, DocKind::XS), QStringLiteral("XS20261214-0003"));
    // The newest row may point below a number that exists: that one is taken, so the next follows.
    db.exec(QStringLiteral("INSERT INTO vm64_xsgl_khzl (vm_dh) VALUES ('XS20261214-0005'), ('XS20261214-0003')"));
    // Inserted last, so it is the newest row although 0005 is the higher number.
    db.exec(QStringLiteral("INSERT INTO vm64_xsgl_khzl (vm_dh) VALUES ('XS20261214-0004')"));
    // The newest row 0004 leads to 0005, which exists, so the result is 0006.
    EXPECT_EQ(number(f, DocKind::XS), QStringLiteral("XS20261214-0006"));
    // Past 9999 the sequence goes on with five digits.
    db.exec(QStringLiteral("INSERT INTO vm64_xsgl_khzl (vm_dh) VALUES ('XS20261214-9999')"));
    EXPECT_EQ(number(f, DocKind::XS), QStringLiteral("XS20261214-10000"));
    // The step from 10000 to 10001 shows that a five-digit row is read back properly. Compared as
    // text, 10000 would sort below 9999.
    EXPECT_EQ(number(f, DocKind::XS), QStringLiteral("XS20261214-10001"));
    // Purchase orders skip odd rows too.
    db.exec(QStringLiteral("INSERT INTO vm64_dhgl_danju (vm_dh) VALUES ('DH2026121-0007'), ('手工单号')"));
    // The first row has a date of only seven digits and the second no prefix at all, so no usable
    // order is left and counting starts at 0001.
    EXPECT_EQ(number(f, DocKind::DH), QStringLiteral("DH20261214-0001"));
}

TEST(Numbering, TwoProgramsAtOnceGetDifferentNumbers) {
    test::SessionFixture f;
    const QString path = f.temp().path();
    std::set<QString> all;
    std::mutex m;
    auto worker = [&] {
        // A Qt SQL connection may be used only in the thread that opened it, so each worker opens
        // its own on the same file.
        auto db = test::openDatabase(path);
        Session s(*db, *db, f.clock());
        s.loginState() = f.session().login();
        for (int i = 0; i < 25; ++i) {
            const QString n = reserveDocNumber(s, DocKind::RK);
            // The lock guards the set alone. The reservation above runs outside it, otherwise the
            // two workers would take turns and prove nothing.
            std::lock_guard lock(m);
            all.insert(n);
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    // A set drops duplicates, so 2 x 25 = 50 entries mean that no number was handed out twice.
    EXPECT_EQ(all.size(), 50u);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(DISTINCT vm_dh) FROM vm64_rkgl_danju")).toInt(), 50);
}

TEST(Numbering, NoLoginDateNoNumber) {
    test::SessionFixture f;
    f.session().loginState().loginDate.clear();
    EXPECT_THROW(reserveDocNumber(f.session(), DocKind::XS), Error);
    // The refusal must leave no placeholder row behind.
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl")).toInt(), 0);
}

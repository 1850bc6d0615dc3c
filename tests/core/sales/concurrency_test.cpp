// Two programs selling from one stock row at the same moment lose nothing.
#include "salesfixture.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace kv;

// Two threads, each with its own connection, session and document, sell from the same stock row of
// one database. Each reserves a number, waits for the other, then adds twenty lines and enlarges
// five of them. The test joins both before comparing the remaining stock with the stored lines, so
// a lost update shows as a mismatch.
TEST(SalesConcurrency, TwoConnectionsSellingFromOneRowLoseNothing) {
    test::SalesShop shop;
    shop.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '100' WHERE id = :id"), {{QStringLiteral(":id"), shop.b200}});
    const QString path = shop.f.temp().path();
    const qint64 row = shop.b200;
    std::atomic<int> failures{0}, ready{0};
    auto worker = [&](DocKind kind) {
        // kind is copied because worker returns before the thread runs; the references stay valid
        // because the test waits for both threads.
        return QThread::create([&, kind] {
            try {
                auto db = test::openDatabase(path);
                FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
                Session s(*db, *db, clock);
                s.loginState().currentUser = QStringLiteral("admin");
                s.loginState().loginDate = QStringLiteral("20261214");
                s.reloadSettings();
                sales::SalesBillRules rules(s);
                const QString n = reserveDocNumber(s, kind);
                ++ready;
                test::waitForOthers(ready, 2);
                for (int i = 0; i < 20; ++i) {
                    const qint64 id = rules.addLine(n, row, {QStringLiteral("B200"), QStringLiteral("刹车片"), QStringLiteral("1.5"),
                                                             QStringLiteral("220"), QStringLiteral("220")});
                    // True for i = 0, 4, 8, 12 and 16; going from 1.5 to 2 must take only the 0.5
                    // difference from stock.
                    if (i % 4 == 0)  // now and then one more on the line just entered
                        rules.updateLine(id, {QStringLiteral("B200"), QStringLiteral("刹车片"), {}, {}, QStringLiteral("2"),
                                              QStringLiteral("220"), QStringLiteral("220"), QStringLiteral("150")});
                }
            } catch (const std::exception& e) {
                // An exception leaving the thread function would end the whole process.
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    };
    std::unique_ptr<QThread> a(worker(DocKind::XS)), b(worker(DocKind::DB));
    a->start();
    b->start();
    a->wait();
    b->wait();
    EXPECT_EQ(failures.load(), 0);
    // Each program: 20 × 1.5 plus 5 × 0.5 more = 32.5; together 65 of 100.
    EXPECT_EQ(shop.kcsl(row), QStringLiteral("35"));
    // 2 × 20 added lines; the updates must not create rows.
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 40);
    EXPECT_EQ(shop.text(QStringLiteral("SELECT SUM(CAST(sl AS REAL)) FROM vm64_xsgl_xsd_kd")), QStringLiteral("65"));
}

// The shared reference prices across account sets made and dropped in a real data folder: each
// set's rows go with the set's own clear and drop, and a set made later under a database name used
// before owns nothing of the earlier one.
#include "support/fixture.h"

#include "admin/accountsetrules.h"
#include "admin/datainitrules.h"
#include "db/dataplace.h"
#include "masterdata/referenceprices.h"
#include "shell/passwords.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {

struct Shop {
    QTemporaryDir dir;
    DataPlace place{dir.path()};
    std::unique_ptr<Database> main;
    FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(9, 0, 0))};

    Shop() {
        passwords::useMinimumCost(true);
        place.ensureReady(test::templatePath());
        main = place.openDatabase(DataPlace::kMainDb);
    }
    AccountSet create(const QString& name) {
        const auto r = AccountSetRules(*main, place).create({name, name, QDate(2026, 12, 15)}, test::templatePath());
        EXPECT_TRUE(r) << r.message().toStdString();
        return *r;
    }
    // A logged-in session on a set (the main set uses the main connection for both).
    struct On {
        std::unique_ptr<Database> own;
        std::unique_ptr<Session> session;
    };
    On on(const QString& db) {
        On o;
        Database* conn = main.get();
        if (db != DataPlace::kMainDb) {
            o.own = place.openDatabase(db);
            conn = o.own.get();
        }
        o.session = std::make_unique<Session>(*conn, *main, clock);
        o.session->loginState().currentUser = QStringLiteral("admin");
        o.session->loginState().accountSetDb = db;
        o.session->loginState().accountSetName = db;
        return o;
    }
    void addPrices(Session& s, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            ReferencePrice p;
            p.ljmc = QString::fromUtf8(n);
            ASSERT_TRUE(ReferencePriceRules(s).save(p));
        }
    }
    int shared(const QString& db) {
        return main->scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all WHERE data_bs = :d"), {{QStringLiteral("d"), db}})
            .toInt();
    }
};

}  // namespace

TEST(SharedPrices, ClearingTheWholeSetRemovesItsOwnSharedRowsOnly) {
    Shop shop;
    const AccountSet a = shop.create(QStringLiteral("分店"));
    auto onMain = shop.on(DataPlace::kMainDb);
    auto onA = shop.on(a.ztsjk);
    shop.addPrices(*onMain.session, {"轮胎", "机油"});
    shop.addPrices(*onA.session, {"刹车片", "雨刮", "火花塞"});

    // Emptied in the main set: its prices and its shared rows go, the branch's shared rows stay.
    DataInitRules::clearAll(*onMain.session);
    EXPECT_EQ(shop.shared(DataPlace::kMainDb), 0);
    EXPECT_EQ(shop.shared(a.ztsjk), 3);
    EXPECT_EQ(shop.main->scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")).toInt(), 0);

    // Emptied in the branch: its shared rows go with it, the main set's new ones stay.
    shop.addPrices(*onMain.session, {"轮胎"});
    DataInitRules::clearAll(*onA.session);
    EXPECT_EQ(shop.shared(a.ztsjk), 0);
    EXPECT_EQ(onA.own->scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")).toInt(), 0);
    EXPECT_EQ(shop.shared(DataPlace::kMainDb), 1);
    // The configuration stays, the user list included.
    EXPECT_GE(onA.own->scalar(QStringLiteral("SELECT count(*) FROM vm64_users")).toInt(), 1);
}

TEST(SharedPrices, ADroppedSetTakesItsRowsAndASetUnderItsNameLaterInheritsNothing) {
    Shop shop;
    const AccountSet a = shop.create(QStringLiteral("一店"));
    const AccountSet b = shop.create(QStringLiteral("二店"));
    qint64 oldPrice = 0;
    {
        auto onB = shop.on(b.ztsjk);
        shop.addPrices(*onB.session, {"刹车片", "雨刮"});
        oldPrice = onB.own->scalar(QStringLiteral("SELECT MIN(id) FROM kv_jbxx_ljckje")).toLongLong();
        shop.addPrices(*shop.on(a.ztsjk).session, {"机油"});
    }
    ASSERT_EQ(shop.shared(b.ztsjk), 2);
    ASSERT_TRUE(AccountSetRules(*shop.main, shop.place).drop(b.id));
    EXPECT_EQ(shop.shared(b.ztsjk), 0);
    EXPECT_EQ(shop.shared(a.ztsjk), 1);

    // Rows under the name that outlived their set (written by an older program, or copied back
    // by hand) belong to the dropped set's key, never to the next set of that name.
    shop.main->exec(QStringLiteral("INSERT INTO kv_jbxx_ljckje_all (glid, data_bs, ztid, ljmc) VALUES (:g, :d, :k, '旧价格')"),
                    {{QStringLiteral("g"), QString::number(oldPrice)}, {QStringLiteral("d"), b.ztsjk},
                     {QStringLiteral("k"), QString::number(b.id)}});
    const AccountSet again = shop.create(QStringLiteral("新二店"));
    ASSERT_EQ(again.ztsjk, b.ztsjk);  // the highest number was dropped: its name comes back
    ASSERT_NE(again.id, b.id);
    auto onAgain = shop.on(again.ztsjk);
    ReferencePriceRules rules(*onAgain.session);
    shop.addPrices(*onAgain.session, {"轮胎"});
    const qint64 newPrice = onAgain.own->scalar(QStringLiteral("SELECT MIN(id) FROM kv_jbxx_ljckje")).toLongLong();
    ASSERT_EQ(newPrice, oldPrice);  // a new database numbers its prices from 1 again
    EXPECT_NE(rules.sharedId(newPrice), 0);
    EXPECT_EQ(shop.main->scalarText(QStringLiteral("SELECT ljmc FROM kv_jbxx_ljckje_all WHERE id = :i"),
                                    {{QStringLiteral("i"), rules.sharedId(newPrice)}}),
              QStringLiteral("轮胎"));
    ASSERT_TRUE(rules.removeAll());
    EXPECT_EQ(shop.main->scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all WHERE ljmc = '旧价格'")).toInt(), 1);
    EXPECT_EQ(shop.main->scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all WHERE ljmc = '轮胎'")).toInt(), 0);
    EXPECT_EQ(shop.shared(a.ztsjk), 1);
}

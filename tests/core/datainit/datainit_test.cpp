/*
 * Runs the data-clearing rules against a fresh session database per test: seed rows, call the
 * rule, then count what is left. The cases cover clearing one bill family, clearing the whole
 * account set, and the password check. Bill families share tables, so the counts show whether rows
 * are told apart by the prefix of their bill number.
 */
#include "support/fixture.h"

#include "admin/datainitrules.h"
#include "shell/passwords.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {
// Table and condition are pasted into the SQL as text, so pass literals only; the default 1=1
// counts the whole table.
int rows(Database& db, const QString& table, const QString& where = QStringLiteral("1=1")) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where)).toInt();
}
const DataInitRules::Family& family(const QString& name) {
    for (const auto& f : DataInitRules::families())
        if (f.name == name) return f;
    // An unknown name throws, so a renamed family fails the test instead of clearing nothing
    // unnoticed.
    throw Error(name);
}
}  // namespace

TEST(DataInit, FamiliesClearTheirOwnBillsOnly) {
    test::SessionFixture f;
    Database& db = f.db();
    // Three prefixes in one table: clearing the XS family must take one row and leave BJ and DB,
    // hence the 2 expected below.
    db.exec(QStringLiteral("INSERT INTO vm64_xsgl_khzl (vm_dh) VALUES ('XS20261214-0001'), ('BJ20261214-0001'), ('DB20261214-0001')"));
    db.exec(QStringLiteral("INSERT INTO vm64_xsgl_xsd_kd (vm_dh) VALUES ('XS20261214-0001'), ('BJ20261214-0001')"));
    db.exec(QStringLiteral("INSERT INTO vm64_rkgl_danju (vm_dh) VALUES ('RK20261214-0001'), ('RDB20261214-0001')"));
    db.exec(QStringLiteral("INSERT INTO vm64_rkgl_rkd_kd (vm_dh) VALUES ('RK20261214-0001'), ('RDB20261214-0001')"));

    DataInitRules::clearFamily(f.session(), family(QStringLiteral("销售单")));
    EXPECT_EQ(rows(db, QStringLiteral("vm64_xsgl_khzl")), 2);  // quotations and transfers stay
    EXPECT_EQ(rows(db, QStringLiteral("vm64_xsgl_xsd_kd")), 1);
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("数据初始化(清空[销售单])"));

    DataInitRules::clearFamily(f.session(), family(QStringLiteral("入库单")));
    EXPECT_EQ(rows(db, QStringLiteral("vm64_rkgl_danju")), 1);  // the transfer-in bill stays
    // RDB is the one row left in each stock-in table, so both counts drop from 1 to 0.
    DataInitRules::clearFamily(f.session(), family(QStringLiteral("调拨入库")));
    EXPECT_EQ(rows(db, QStringLiteral("vm64_rkgl_danju")), 0);
    EXPECT_EQ(rows(db, QStringLiteral("vm64_rkgl_rkd_kd")), 0);
    EXPECT_EQ(DataInitRules::families().size(), 15);
}

TEST(DataInit, WholeClearKeepsTheConfiguration) {
    test::SessionFixture f;
    Database& db = f.db();
    db.exec(QStringLiteral("INSERT INTO kv_zd_se (se) VALUES ('6')"));
    db.exec(QStringLiteral("INSERT INTO kv_zd_wxxm (wxxmmc) VALUES ('换机油')"));
    db.exec(QStringLiteral("INSERT INTO kv_khgl_khda (khmc) VALUES ('客户')"));
    // Uses up an id, so that the last check can tell a continued numbering from one restarted at
    // 1.
    db.exec(QStringLiteral("INSERT INTO vm64_xsgl_xsd (ljdh) VALUES ('P1')"));
    const QStringList emptied = DataInitRules::clearAll(f.session());
    EXPECT_TRUE(emptied.contains(QStringLiteral("kv_xtgl_xtrz")));
    // The log is expected empty too, so the whole clear leaves no entry of its own, unlike a
    // family clear.
    for (const char* t : {"kv_zd_se", "kv_khgl_khda", "vm64_xsgl_xsd", "kv_xtgl_xtrz"})
        EXPECT_EQ(rows(db, QString::fromLatin1(t)), 0) << t;
    for (const char* t : {"vm64_users", "vm64_ztgl", "vm64_xtsz_xtcs", "vm64_zd_fplx", "kv_zd_wxxm", "kv_xtgl_code", "vm64_back_rq"})
        EXPECT_GT(rows(db, QString::fromLatin1(t)), 0) << t;
    // Ids go on after the clear.
    EXPECT_GT(db.insert(QStringLiteral("INSERT INTO vm64_xsgl_xsd (ljdh) VALUES ('P2')"), {}), 1);
}

TEST(DataInit, OnlyABuiltInUsersPasswordOpensTheWindow) {
    test::SessionFixture f;
    // No WHERE: every user already present gets this password. The clerk must be inserted
    // afterwards, or his hash would be overwritten as well.
    f.db().exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h"), {{QStringLiteral("h"), passwords::hash(QStringLiteral("boss"))}});
    f.db().exec(QStringLiteral("INSERT INTO vm64_users (dlxm, dlmm, kv_yhbs) VALUES ('张三', :h, '0')"),
                {{QStringLiteral("h"), passwords::hash(QStringLiteral("clerk"))}});
    EXPECT_TRUE(DataInitRules::checkGate(f.session(), QStringLiteral("boss")));
    EXPECT_FALSE(DataInitRules::checkGate(f.session(), QStringLiteral("clerk")));
    EXPECT_FALSE(DataInitRules::checkGate(f.session(), QString()));
}

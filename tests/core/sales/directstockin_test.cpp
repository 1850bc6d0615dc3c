// The direct-sale stock-in of the sales bill (one posted stock-in bill onto the chosen stock row)
// and the reference prices of every account set read from the main database.
#include "salesfixture.h"

#include "sales/directstockin.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::sales;

namespace {

DirectStockIn purchase(qint64 stockId, const QString& sl = QStringLiteral("3"), const QString& ckjj = QStringLiteral("13.5")) {
    DirectStockIn in;
    in.stockId = stockId;
    in.sl = sl;
    in.ckjj = ckjj;
    in.lsjg = QStringLiteral("19.8");
    in.pfjg = QStringLiteral("17");
    in.tbjg = QStringLiteral("15.25");
    in.wldw = QStringLiteral("华南汽配");
    return in;
}

TEST(DirectStockIn, PostsOneLineOnePostedHeaderAndRaisesTheChosenRow) {
    test::SalesShop s;
    DirectStockInRules rules(s.f.session());
    EXPECT_EQ(rules.nextNumber(), QStringLiteral("RK20261214-0001"));
    const auto n = rules.post(purchase(s.a100));
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, QStringLiteral("RK20261214-0001"));

    const auto line = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd"));
    ASSERT_TRUE(line);
    const std::pair<const char*, QString> l[] = {
        {"vm_dh", *n},        {"xh", "1"},             {"glid", QString::number(s.a100)}, {"ljdh", "A100"},
        {"ljmc", "机油滤清器"}, {"ljdh_ty", "@@A100"},   {"wbdm", "@@WB"},        {"kcfl", "发动机配件"},
        {"cx", "轿车"},        {"dw", "个"},             {"cd", "国产"},          {"kw", "A-01"},
        {"kcsl", "3"},         {"sl_th", "0"},           {"sl_kts", "3"},         {"ckjj", "13.5"},
        {"ckjj_px", "13.50"},  {"jh_zje", "40.5"},       {"jh_zje_px", "40.50"},  {"lsjg", "19.8"},
        {"lsjg_px", "19.80"},  {"lsjg_zje", "59.4"},     {"lsjg_zje_px", "59.40"}, {"pfjg", "17"},
        {"pfjg_px", "17.00"},  {"tbjg", "15.25"},        {"tbjg_px", "15.25"},    {"bhsj", "0"},
        {"hsdj_px", "0"},      {"kcsx", "100"},          {"kcxx", "1"},           {"kd", "0"},
        {"bs", "0"},           {"sfrk", "1"},            {"vm_name", "admin"},    {"vm_rq", "2026-12-14"},
        {"vm_sj", "9:05:07"},
    };
    for (const auto& [col, value] : l) EXPECT_EQ(line->text(QString::fromLatin1(col)), value) << col;

    const auto head = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_danju"));
    ASSERT_TRUE(head);
    const std::pair<const char*, QString> h[] = {
        {"vm_dh", *n},         {"kd", "2"},               {"wldw", "华南汽配"},     {"wldw_ty", shortCode(QStringLiteral("华南汽配"))},
        {"vm_fkfs", "挂帐"},  // owed in full: on account, and so in that block of 综合统计报表
        {"vm_rq", "2026-12-14"}, {"vm_pjzje", "40.50"},  {"vm_yfje", "40.50"},     {"vm_sqje", "40.50"},
        {"kv_ysje_true", "40.50"}, {"vm_pjzje_px", "40.50"}, {"kv_ysje_true_px", "40.50"}, {"vm_yf", "0"},
        {"vm_yhje", "0"},      {"vm_sfje", "0"},          {"vm_se", "0"},           {"kv_thje", "0"},
        {"vm_yf_px", "0.00"},  {"vm_sfje_px", "0.00"},    {"kv_thje_px", "0.00"},   {"vm_name", ""},
    };
    for (const auto& [col, value] : h) EXPECT_EQ(head->text(QString::fromLatin1(col)), value) << col;

    // The chosen row: quantity raised, the four prices as typed, its value following quantity and
    // purchase price (8 x 13.50); nothing else of it changes.
    const auto row = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), s.a100}});
    ASSERT_TRUE(row);
    const std::pair<const char*, QString> r[] = {
        {"kcsl", "8"},     {"ckjj", "13.5"},  {"ckjj_px", "13.50"}, {"lsjg", "19.8"}, {"lsjg_px", "19.80"},
        {"pfjg", "17"},    {"tbjg", "15.25"}, {"tbjg_px", "15.25"}, {"kw", "A-01"},   {"ljdh", "A100"},
        {"jh_zje", "108.00"}, {"jh_zje_px", "108.00"},
    };
    for (const auto& [col, value] : r) EXPECT_EQ(row->text(QString::fromLatin1(col)), value) << col;
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), 3);  // no new stock row
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yfkjl")), 0);  // nothing paid
    // One log row, as every stock-in path writes.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), 1);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '入库单(直销入库)'")), 1);
    EXPECT_EQ(rules.nextNumber(), QStringLiteral("RK20261214-0002"));
}

TEST(DirectStockIn, QuantitiesNumbersAndRefusals) {
    test::SalesShop s;
    DirectStockInRules rules(s.f.session());
    // A negative quantity lowers the stock and owes a negative amount.
    ASSERT_TRUE(rules.post(purchase(s.b200, QStringLiteral("-2"), QStringLiteral("150"))));
    EXPECT_EQ(s.kcsl(s.b200), QStringLiteral("8"));
    EXPECT_EQ(s.text(QStringLiteral("SELECT vm_sqje FROM vm64_rkgl_danju")), QStringLiteral("-300.00"));
    EXPECT_EQ(s.text(QStringLiteral("SELECT jh_zje FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), s.b200}}),
              QStringLiteral("1200.00"));  // what is left, at the new price
    // An empty quantity is one.
    ASSERT_TRUE(rules.post(purchase(s.c300, QString())));
    EXPECT_EQ(s.kcsl(s.c300), QStringLiteral("5"));
    // The number shown was taken meanwhile by another station: the next free one is used.
    const QString shown = rules.nextNumber();
    s.db().insertRow(QStringLiteral("vm64_rkgl_danju"), {{QStringLiteral("vm_dh"), shown}, {QStringLiteral("kd"), QStringLiteral("0")}});
    const auto used = rules.post(purchase(s.c300, QStringLiteral("1")));
    ASSERT_TRUE(used);
    EXPECT_NE(*used, shown);
    EXPECT_EQ(*used, QStringLiteral("RK20261214-0004"));

    const int heads = s.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju"));
    // A stock row deleted meanwhile: nothing is written.
    EXPECT_FALSE(rules.post(purchase(4711)));
    // No purchase price, or a number that is not one: refused before anything is written.
    try {
        rules.post(purchase(s.a100, QStringLiteral("1"), QStringLiteral(" ")));
        FAIL() << "an empty purchase price was taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("进货单价不能为空！"));
        EXPECT_EQ(e.field(), QStringLiteral("ckjj"));
    }
    DirectStockIn bad = purchase(s.a100);
    bad.lsjg = QStringLiteral("1.2.3");
    EXPECT_THROW(rules.post(bad), Error);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju")), heads);
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("5"));
    // A log row per bill made, none for the refusals.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '入库单(直销入库)'")), 3);
}

TEST(DirectStockIn, PriceHelpByTheFactors) {
    struct Case {
        const char* ckjj;
        const char* factor;
        const char* price;
    };
    const Case cases[] = {{"10", "1.3", "13.00"}, {"12.35", "1.5", "18.53"}, {"10", "", ""}, {"", "1.3", ""}, {"abc", "1.2", ""},
                          {"10", "x", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(priceByFactor(QString::fromLatin1(c.ckjj), QString::fromLatin1(c.factor)), QString::fromLatin1(c.price)) << c.ckjj << "×" << c.factor;
}

// The shared prices of all account sets lie in the main database; the look-up of an account set
// reads them there.
TEST(ReferencePriceLookup, ReadsEveryAccountSetFromTheMainDatabase) {
    test::TempDb main;
    test::SessionFixture onSetA;  // its own account set, reading the shared table through connAll
    Session session(onSetA.db(), main.db(), onSetA.clock());
    auto add = [&](const char* zt, const char* khmc, const char* ljdh, const char* ljmc) {
        main.db().insertRow(QStringLiteral("kv_jbxx_ljckje_all"),
                            {{QStringLiteral("zt_name"), QString::fromUtf8(zt)},
                             {QStringLiteral("khmc"), QString::fromUtf8(khmc)},
                             {QStringLiteral("ljdh"), QString::fromUtf8(ljdh)},
                             {QStringLiteral("ljmc"), QString::fromUtf8(ljmc)},
                             {QStringLiteral("ljmc_ty"), shortCode(QString::fromUtf8(ljmc))},
                             {QStringLiteral("wbdm"), QStringLiteral("@@WBXX")},
                             {QStringLiteral("cbdj"), QStringLiteral("12.5")},
                             {QStringLiteral("xsdj"), QStringLiteral("20")}});
    };
    add("总店帐套", "永达修理厂", "BP-100", "刹车片");
    add("分店帐套", "永达修理厂二厂", "BP-100", "刹车片前");
    add("分店帐套", "宏达汽修", "LV-9", "滤芯");

    struct Case {
        bool exact;
        const char* khmc;
        const char* ljdh;
        const char* ljmc;
        const char* expected;
    };
    const Case cases[] = {
        {false, "", "", "", "永达修理厂,永达修理厂二厂,宏达汽修"},
        {false, "永达", "", "", "永达修理厂,永达修理厂二厂"},
        {true, "永达修理厂", "", "", "永达修理厂"},
        {false, "", "BP", "", "永达修理厂,永达修理厂二厂"},
        {true, "", "BP", "", ""},
        {false, "", "", "刹车片", "永达修理厂,永达修理厂二厂"},
        {true, "", "", "刹车片", "永达修理厂"},
        {true, "", "", "SCP", ""},               // exact: the ShortCode only with its "@@"
        {true, "", "", "@@scp", "永达修理厂"},   // letters in either case
        {false, "", "", "scp", "永达修理厂,永达修理厂二厂"},
        {true, "", "", "@@WBXX", "永达修理厂,永达修理厂二厂,宏达汽修"},
        {false, "宏达", "BP", "", ""},
    };
    for (const Case& c : cases) {
        auto q = referencePriceQuery(session.connAll());
        q->setFilter(referencePriceFilter({c.exact, QString::fromUtf8(c.khmc), QString::fromUtf8(c.ljdh), QString::fromUtf8(c.ljmc)}));
        QStringList got;
        QSqlQuery r = q->run();
        while (r.next()) got << r.value(QStringLiteral("khmc")).toString();
        EXPECT_EQ(got.join(u','), QString::fromUtf8(c.expected)) << c.exact << c.khmc << c.ljdh << c.ljmc;
    }
    // Nothing of it is in the account set's own database.
    EXPECT_EQ(onSetA.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all")).toInt(), 0);
}

// The chosen stock row's quantity is raised by arithmetic: one that is no number stops the entry,
// naming the part, before anything is written (no bill, no line, the row as it was).
TEST(DirectStockIn, AStockQuantityThatIsNoNumberIsNotRaised) {
    test::SalesShop s;
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '待查' WHERE id = :id"), {{QStringLiteral(":id"), s.a100}});
    EXPECT_EQ(test::errorOf([&] { DirectStockInRules(s.f.session()).post(purchase(s.a100)); }),
              QStringLiteral("零件编码为【A100】的记录中，【数量】“待查”不是数字，不能入库！"));
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("待查"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju")), 0);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")), 0);
    EXPECT_EQ(s.text(QStringLiteral("SELECT ckjj FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), s.a100}}), QStringLiteral("12.50"));
}

}  // namespace

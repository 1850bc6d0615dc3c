// Reference prices: each price of an account set with its shared copy in the main database, the
// list's filter, and the import of a sheet of prices.
#include "support/fixture.h"

#include "masterdata/referenceprices.h"
#include "text/searchcodes.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The main database Kvwxdb and a second account set "ZT_A" beside it, one session on each.
struct TwoSets {
    // Holds the shared table kv_jbxx_ljckje_all for both sets. The databases and the clock are
    // declared before the sessions because members are initialised in that order and the sessions
    // are built from them.
    test::TempDb main;
    test::TempDb setA;
    // Fixed so that the stamps of a saved price can be compared exactly: vm_rq becomes 2026-12-14
    // and vm_sj 9:05:07, with no leading zero on the hour.
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7))};
    // The main set passes the same database twice: it is both the account set and the place of the
    // shared copies.
    Session onMain{main.db(), main.db(), clock};
    // Here the two differ, so a save through onA has to write to two databases.
    Session onA{setA.db(), main.db(), clock};

    TwoSets() {
        login(onMain, QStringLiteral("Kvwxdb"), QStringLiteral("系统帐套"));
        login(onA, QStringLiteral("ZT_A"), QStringLiteral("分店帐套"));
    }
    // Fills the login state directly. The rules take their marks from it: accountSetDb becomes
    // data_bs of the shared copy, accountSetName its zt_name, and currentUser the price's vm_name.
    static void login(Session& s, const QString& db, const QString& name) {
        LoginState& l = s.loginState();
        l.currentUser = QStringLiteral("admin");
        l.accountSetDb = db;
        l.accountSetName = name;
    }
    // Counts shared rows of both sets unless a condition narrows it. The default 1 = 1 keeps the
    // WHERE clause valid, and the condition is joined in as SQL text, so pass only conditions
    // written in the test.
    int shared(const QString& where = QStringLiteral("1 = 1")) {
        return main.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all WHERE ") + where).toInt();
    }
};

// A price that passes every check. Its id is left at the default, which save takes as a new price;
// tests that edit set the id afterwards.
ReferencePrice price(const QString& ljmc, const QString& cbdj = QStringLiteral("12.5"), const QString& khmc = QStringLiteral("永达修理厂")) {
    ReferencePrice p;
    p.khmc = khmc;
    p.ljdh = QStringLiteral("BP-100");
    p.ljmc = ljmc;
    p.cbdj = cbdj;
    p.xsdj = QStringLiteral("20");
    p.sl = QStringLiteral("3");
    p.cx = QStringLiteral("桑塔纳");
    p.cd = QStringLiteral("上海");
    return p;
}

TEST(ReferencePrices, ANewPriceGetsItsSharedCopyInTheMainDatabase) {
    TwoSets t;
    ReferencePriceRules rules(t.onA);
    const Result<qint64> id = rules.save(price(QStringLiteral("刹车片")));
    ASSERT_TRUE(id) << id.message().toStdString();

    const auto own = t.setA.db().selectOne(QStringLiteral("SELECT * FROM kv_jbxx_ljckje WHERE id = :id"), {{QStringLiteral("id"), *id}});
    ASSERT_TRUE(own);
    // The code columns are derived on save, not given by the caller: ljdh_ty is the code behind
    // the mark "@@", while ljmc_ty and wbdm come from the name.
    EXPECT_EQ(own->text(QStringLiteral("ljdh_ty")), QStringLiteral("@@BP-100"));
    EXPECT_EQ(own->text(QStringLiteral("ljmc_ty")), shortCode(QStringLiteral("刹车片")));
    EXPECT_EQ(own->text(QStringLiteral("wbdm")), t.onA.wubi().code(QStringLiteral("刹车片")));
    EXPECT_EQ(own->text(QStringLiteral("cbdj")), QStringLiteral("12.5"));
    EXPECT_EQ(own->text(QStringLiteral("vm_name")), QStringLiteral("admin"));
    EXPECT_EQ(own->text(QStringLiteral("vm_rq")), QStringLiteral("2026-12-14"));
    EXPECT_EQ(own->text(QStringLiteral("vm_sj")), QStringLiteral("9:05:07"));

    // No condition is needed, as this is the first shared row in a fresh database.
    const auto copy = t.main.db().selectOne(QStringLiteral("SELECT * FROM kv_jbxx_ljckje_all"));
    ASSERT_TRUE(copy);
    // glid holds the id of the price in its own set, stored as text. Ids repeat between sets, so
    // it identifies a copy only together with data_bs.
    EXPECT_EQ(copy->text(QStringLiteral("glid")), QString::number(*id));
    EXPECT_EQ(copy->text(QStringLiteral("data_bs")), QStringLiteral("ZT_A"));
    EXPECT_EQ(copy->text(QStringLiteral("zt_name")), QStringLiteral("分店帐套"));
    // The copy must carry the derived codes and the stamps as well as the typed fields, so they
    // are compared with the stored price and not with the input.
    for (const char* c : {"khmc", "ljdh", "ljdh_ty", "ljmc", "ljmc_ty", "wbdm", "cbdj", "xsdj", "sl", "cx", "cd", "vm_rq", "vm_sj"})
        EXPECT_EQ(copy->text(QLatin1String(c)), own->text(QLatin1String(c))) << c;
    // Nothing of it lands in the main database's own price table, nor in the action log.
    EXPECT_EQ(t.main.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")).toInt(), 0);
    EXPECT_EQ(t.setA.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt(), 0);
    // sharedId goes from the id in the account set to the id of the copy's row in the main
    // database.
    EXPECT_EQ(rules.sharedId(*id), copy->id());
}

TEST(ReferencePrices, TheMainDatabaseAsAccountSetKeepsBothTablesInOne) {
    test::SessionFixture f;
    ReferencePriceRules rules(f.session());
    const Result<qint64> id = rules.save(price(QStringLiteral("机油滤清器")));
    ASSERT_TRUE(id);
    // With one database for both roles, the copy is still written and is marked with the main
    // database's own name.
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT data_bs FROM kv_jbxx_ljckje_all WHERE glid = :g"), {{QStringLiteral("g"), QString::number(*id)}}),
              QStringLiteral("Kvwxdb"));
    ASSERT_TRUE(rules.remove(*id));
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all")).toInt(), 0);
}

TEST(ReferencePrices, SaveChecksTheNameAndTheAmountsBeforeWriting) {
    TwoSets t;
    ReferencePriceRules rules(t.onA);
    struct Case {
        ReferencePrice p;
        QString message, field;
    };
    // Two blanks count as an empty name, so the check looks at the trimmed text.
    ReferencePrice noName = price(QStringLiteral("  "));
    ReferencePrice badCost = price(QStringLiteral("刹车片"), QStringLiteral("十二"));
    ReferencePrice badQuantity = price(QStringLiteral("刹车片"));
    // A leading digit is not enough: the whole text must be a number.
    badQuantity.sl = QStringLiteral("3个");
    // Each case has a single fault, so the expected message does not depend on the order of the
    // checks. The field is the price's own field name, not an E_ slot as in the errors about a
    // column map.
    const Case cases[] = {
        {noName, QStringLiteral("【零件名称】不能为空！"), QStringLiteral("ljmc")},
        {badCost, QStringLiteral("【成本单价】必须是数字！"), QStringLiteral("cbdj")},
        {badQuantity, QStringLiteral("【数量】必须是数字！"), QStringLiteral("sl")},
    };
    for (const Case& c : cases) {
        const Result<qint64> r = rules.save(c.p);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.message(), c.message);
        EXPECT_EQ(r.status().field(), c.field);
    }
    // Counted once after the loop, so that it covers all three refused saves in both databases.
    EXPECT_EQ(t.setA.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")).toInt(), 0);
    EXPECT_EQ(t.shared(), 0);
}

TEST(ReferencePrices, EmptyAmountsAreZeroAndAnEmptyCodeIsStoredAsTheBareMark) {
    TwoSets t;
    ReferencePrice p = price(QStringLiteral("火花塞"));
    p.ljdh.clear();
    p.cbdj.clear();
    p.sl.clear();
    const Result<qint64> id = ReferencePriceRules(t.onA).save(p);
    ASSERT_TRUE(id);
    const auto row = t.setA.db().selectOne(QStringLiteral("SELECT * FROM kv_jbxx_ljckje"));
    EXPECT_EQ(row->text(QStringLiteral("ljdh_ty")), QStringLiteral("@@"));
    // An empty amount is stored as "0" and does not count as text that is not a number, so it
    // passes the check which refuses 十二.
    EXPECT_EQ(row->text(QStringLiteral("cbdj")), QStringLiteral("0"));
    EXPECT_EQ(row->text(QStringLiteral("sl")), QStringLiteral("0"));
}

TEST(ReferencePrices, AnEditChangesThePriceAndItsCopyAndNoOtherSetsRow) {
    TwoSets t;
    // Set A and the main set both have a price with id 1: their shared rows have the same glid.
    const Result<qint64> a = ReferencePriceRules(t.onA).save(price(QStringLiteral("刹车片")));
    const Result<qint64> m = ReferencePriceRules(t.onMain).save(price(QStringLiteral("刹车片")));
    ASSERT_TRUE(a && m);
    // The rest of the test depends on this collision. If the ids differed, a write that matched on
    // glid alone would go unnoticed.
    ASSERT_EQ(*a, *m);

    ReferencePrice changed = price(QStringLiteral("刹车盘"), QStringLiteral("30"));
    // The id makes save an update of the existing price instead of an insert.
    changed.id = *a;
    ASSERT_TRUE(ReferencePriceRules(t.onA).save(changed));
    // One changed row for ZT_A, one untouched row for Kvwxdb and a total of 2 together show that
    // the edit neither reached the other set nor added a second copy.
    EXPECT_EQ(t.shared(QStringLiteral("data_bs = 'ZT_A' AND ljmc = '刹车盘' AND cbdj = '30'")), 1);
    EXPECT_EQ(t.shared(QStringLiteral("data_bs = 'Kvwxdb' AND ljmc = '刹车片' AND cbdj = '12.5'")), 1);
    EXPECT_EQ(t.shared(), 2);

    // Deleting A's price leaves the main set's shared row with the same glid.
    ASSERT_TRUE(ReferencePriceRules(t.onA).remove(*a));
    EXPECT_EQ(t.shared(QStringLiteral("data_bs = 'ZT_A'")), 0);
    EXPECT_EQ(t.shared(QStringLiteral("data_bs = 'Kvwxdb'")), 1);
    EXPECT_EQ(t.setA.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")).toInt(), 0);
}

TEST(ReferencePrices, AnEditOfAVanishedPriceChangesNothingAndAMissingCopyIsMadeAgain) {
    TwoSets t;
    ReferencePriceRules rules(t.onA);
    const Result<qint64> id = rules.save(price(QStringLiteral("刹车片")));
    ASSERT_TRUE(id);

    ReferencePrice ghost = price(QStringLiteral("不存在"));
    // Only one price exists, so an id 100 higher matches no row.
    ghost.id = *id + 100;
    const Result<qint64> r = rules.save(ghost);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.message(), QStringLiteral("该参考价格已不存在（可能已被其他用户删除），修改没有保存！"));
    // The refused edit must not leave a shared copy without a price behind it.
    EXPECT_EQ(t.shared(QStringLiteral("ljmc = '不存在'")), 0);

    // Removes the copy directly, leaving the price in set A without one.
    t.main.db().exec(QStringLiteral("DELETE FROM kv_jbxx_ljckje_all"));
    // 0 stands for no copy.
    EXPECT_EQ(rules.sharedId(*id), 0);
    ReferencePrice p = price(QStringLiteral("刹车片"), QStringLiteral("15"));
    p.id = *id;
    // The price itself still exists, so the edit succeeds, and the absent copy is inserted instead
    // of being updated.
    ASSERT_TRUE(rules.save(p));
    EXPECT_EQ(t.shared(QStringLiteral("data_bs = 'ZT_A' AND cbdj = '15' AND glid = '%1'").arg(*id)), 1);
}

// Two stations edit the same price: the later save of a price changed since the dialog opened
// it is refused and changes neither the price nor its shared copy; opened again, it saves.
TEST(ReferencePrices, AnEditOfAPriceChangedMeanwhileWritesNothing) {
    TwoSets t;
    ReferencePriceRules rules(t.onA);
    const Result<qint64> id = rules.save(price(QStringLiteral("刹车片")));
    ASSERT_TRUE(id);
    // The price as the dialog read it. save gets it as a second argument to tell whether the
    // stored row has changed since.
    const std::optional<ReferencePrice> opened = rules.load(*id);
    // A second connection to the same database plays the other station. It writes past the rules,
    // so the shared copy keeps its old selling price.
    t.setA.openAnother()->exec(QStringLiteral("UPDATE kv_jbxx_ljckje SET xsdj = '25' WHERE id = :id"), {{QStringLiteral("id"), *id}});

    ReferencePrice typed = *opened;
    // The two stations change different fields, cbdj here and xsdj there. That is still a
    // conflict, because typed carries the old xsdj of 20 and saving it would undo the 25.
    typed.cbdj = QStringLiteral("14");
    const Result<qint64> refused = rules.save(typed, opened);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), QStringLiteral("该参考价格已被其他用户修改，修改没有保存，请重新打开后再修改！"));
    // The stored price keeps the other station's 25 and takes nothing of the refused edit, and the
    // copy below still has the old cost.
    EXPECT_EQ(rules.load(*id)->cbdj, QStringLiteral("12.5"));
    EXPECT_EQ(rules.load(*id)->xsdj, QStringLiteral("25"));
    EXPECT_EQ(t.shared(QStringLiteral("cbdj = '12.5'")), 1);

    // Reading the price again gives a new basis for the comparison, one that already contains the
    // 25.
    const std::optional<ReferencePrice> fresh = rules.load(*id);
    typed = *fresh;
    typed.cbdj = QStringLiteral("14");
    ASSERT_TRUE(rules.save(typed, fresh));
    // Both changes survive: 14 from this edit and 25 from the other station.
    EXPECT_EQ(rules.load(*id)->cbdj, QStringLiteral("14"));
    EXPECT_EQ(rules.load(*id)->xsdj, QStringLiteral("25"));
    EXPECT_EQ(t.shared(QStringLiteral("cbdj = '14'")), 1);
}

TEST(ReferencePrices, AFailedSharedWriteLeavesNoPriceBehind) {
    TwoSets t;
    // The price table of set A stays intact, so the save can fail only at the shared copy.
    t.main.db().exec(QStringLiteral("DROP TABLE kv_jbxx_ljckje_all"));
    const Result<qint64> r = ReferencePriceRules(t.onA).save(price(QStringLiteral("刹车片")));
    EXPECT_FALSE(r);
    // The two writes stand or fall together: a price without its copy must not remain in set A.
    EXPECT_EQ(t.setA.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")).toInt(), 0);
}

TEST(ReferencePrices, DeleteAllTakesEveryPriceOfTheSetAndOnlyItsSharedCopies) {
    TwoSets t;
    ReferencePriceRules a(t.onA);
    for (const char* n : {"刹车片", "机油", "雨刮"}) ASSERT_TRUE(a.save(price(QString::fromUtf8(n))));
    // A price of the other set, there to show that removeAll leaves it and its copy alone.
    ASSERT_TRUE(ReferencePriceRules(t.onMain).save(price(QStringLiteral("轮胎"))));
    const Result<int> removed = a.removeAll();
    ASSERT_TRUE(removed);
    // Three prices and their three copies are gone, but the result counts prices only.
    EXPECT_EQ(*removed, 3);
    EXPECT_EQ(t.shared(QStringLiteral("data_bs = 'ZT_A'")), 0);
    EXPECT_EQ(t.shared(QStringLiteral("data_bs = 'Kvwxdb'")), 1);
    EXPECT_EQ(t.main.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")).toInt(), 1);
}

TEST(ReferencePrices, TheListFiltersByCustomerCodeAndNameOrItsCodes) {
    test::SessionFixture f;
    ReferencePriceRules rules(f.session());
    // The three prices are chosen to overlap: the first two share the code BP-100, the beginning
    // 刹车 of the name and the beginning 永达 of the customer, while the third differs in all of them.
    ASSERT_TRUE(rules.save(price(QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("永达修理厂"))));
    ASSERT_TRUE(rules.save(price(QStringLiteral("刹车线"), QStringLiteral("2"), QStringLiteral("永达"))));
    ReferencePrice other = price(QStringLiteral("机油"), QStringLiteral("3"), QStringLiteral("顺风"));
    other.ljdh = QStringLiteral("OIL-1");
    ASSERT_TRUE(rules.save(other));
    // The codes are computed with the same functions the program uses, so the cases below need no
    // spelled-out letters.
    const QString scp = pinyinInitials(QStringLiteral("刹车片"));
    const QString wb = f.session().wubi().initials(QStringLiteral("刹车片"));

    struct Case {
        PriceFilter filter;
        qint64 rows;
    };
    // The filter's parts are exact, customer, code and name, in that order. An empty part does not
    // restrict the list, and filled parts must all match. Exact compares the whole value, so 永达
    // finds one price, while fuzzy also finds 永达修理厂 and gives two.
    const Case cases[] = {
        {{false, {}, {}, {}}, 3},
        {{true, QStringLiteral("永达"), {}, {}}, 1},
        {{false, QStringLiteral("永达"), {}, {}}, 2},
        {{true, {}, QStringLiteral("OIL"), {}}, 0},
        {{false, {}, QStringLiteral("oil"), {}}, 1},
        {{true, {}, {}, QStringLiteral("刹车片")}, 1},
        {{true, {}, {}, scp.toLower()}, 1},  // the ShortCode typed without "@@", any case
        {{true, {}, {}, wb}, 1},             // the WubiCode
        {{false, {}, {}, QStringLiteral("刹车")}, 2},
        {{false, {}, {}, scp.left(2)}, 2},
        {{false, QStringLiteral("永达"), {}, QStringLiteral("线")}, 1},
        {{false, QStringLiteral("%"), {}, {}}, 0},  // typed wildcards are plain text
    };
    // One query serves all cases, so each setFilter must replace the filter before it. If filters
    // added up, the third case could not rise to 2 after the second gave 1.
    auto q = rules.listQuery();
    for (const Case& c : cases) {
        q->setFilter(ReferencePriceRules::filter(c.filter));
        EXPECT_EQ(q->count(), c.rows) << c.filter.khmc.toStdString() << "/" << c.filter.ljdh.toStdString() << "/"
                                      << c.filter.ljmc.toStdString() << (c.filter.exact ? " exact" : " fuzzy");
    }
}

// Two good records for sheet rows 2 and 3. The second has an empty customer, an empty cost, a code
// with leading zeros and a price in full-width digits. Tests that change the sheet rely on the
// column order, such as 进价 at index 3 and 车型 at index 5.
ImportSheet priceSheet() {
    ImportSheet s;
    s.sheetName = QStringLiteral("Sheet1");
    s.columns = {QStringLiteral("客户"), QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("进价"), QStringLiteral("售价"),
                 QStringLiteral("车型")};
    s.records = {
        {QStringLiteral("永达修理厂"), QStringLiteral("BP-100"), QStringLiteral("刹车片"), QStringLiteral("12.50"), QStringLiteral("1,280"),
         QStringLiteral("桑塔纳")},
        {QString(), QStringLiteral("0042"), QStringLiteral("机油滤清器"), QString(), QStringLiteral("３５"), QString()},
    };
    return s;
}

TEST(ReferencePrices, AnImportedSheetBecomesPricesWithSharedCopies) {
    TwoSets t;
    // 车型 is left unmapped on purpose, and 数量 is not in the sheet at all, so cx and sl show what
    // becomes of targets without a column.
    const ColumnMap map{{QStringLiteral("khmc"), QStringLiteral("客户")}, {QStringLiteral("ljdh"), QStringLiteral("编码")},
                        {QStringLiteral("ljmc"), QStringLiteral("名称")}, {QStringLiteral("cbdj"), QStringLiteral("进价")},
                        {QStringLiteral("xsdj"), QStringLiteral("售价")}};
    EXPECT_EQ(ReferencePriceRules(t.onA).importSheet(priceSheet(), map), 2);
    // Ids rise in the order of writing, so rows[0] is the first record of the sheet.
    const auto rows = t.setA.db().select(QStringLiteral("SELECT * FROM kv_jbxx_ljckje ORDER BY id"));
    ASSERT_EQ(rows.size(), 2u);
    // Amounts are stored as the parsed number and not as the cell's text: "12.50" becomes 12.5 and
    // "1,280" becomes 1280.
    EXPECT_EQ(rows[0].text(QStringLiteral("cbdj")), QStringLiteral("12.5"));
    EXPECT_EQ(rows[0].text(QStringLiteral("xsdj")), QStringLiteral("1280"));
    // A target without a column depends on its kind: an amount is written as 0, a text stays NULL.
    EXPECT_EQ(rows[0].text(QStringLiteral("sl")), QStringLiteral("0"));  // not mapped
    EXPECT_TRUE(rows[0].isNull(QStringLiteral("cx")));                  // not mapped: not written
    EXPECT_TRUE(rows[0].isNull(QStringLiteral("cd")));
    EXPECT_EQ(rows[0].text(QStringLiteral("ljmc_ty")), shortCode(QStringLiteral("刹车片")));
    // A code remains text, so its leading zeros survive.
    EXPECT_EQ(rows[1].text(QStringLiteral("ljdh")), QStringLiteral("0042"));
    EXPECT_EQ(rows[1].text(QStringLiteral("ljdh_ty")), QStringLiteral("@@0042"));
    EXPECT_EQ(rows[1].text(QStringLiteral("khmc")), QString());  // mapped, empty cell
    // An empty cell in a mapped column is stored as an empty string. text() looks the same for
    // NULL, so isNull is needed to tell them apart.
    EXPECT_FALSE(rows[1].isNull(QStringLiteral("khmc")));
    EXPECT_EQ(rows[1].text(QStringLiteral("cbdj")), QStringLiteral("0"));  // empty amount
    EXPECT_EQ(rows[1].text(QStringLiteral("xsdj")), QStringLiteral("35"));
    EXPECT_EQ(t.shared(QStringLiteral("data_bs = 'ZT_A' AND zt_name = '分店帐套'")), 2);
    // The glid ties the copy to the id of its own price, also when several rows are written in one
    // import.
    EXPECT_EQ(t.shared(QStringLiteral("glid = '%1' AND ljmc = '机油滤清器'").arg(rows[1].id())), 1);

    // Importing the same sheet again appends the rows again.
    EXPECT_EQ(ReferencePriceRules(t.onA).importSheet(priceSheet(), map), 2);
    // No row is matched with an existing price, so two imports of two records give four copies.
    EXPECT_EQ(t.shared(), 4);
}

TEST(ReferencePrices, AnImportWithoutPriceColumnsWritesZeroAmounts) {
    test::SessionFixture f;
    ReferencePriceRules(f.session()).importSheet(priceSheet(), {{QStringLiteral("ljmc"), QStringLiteral("名称")}});
    // With no code column mapped, ljdh_ty stays NULL as well. This differs from save, which stores
    // the bare "@@" for an empty code.
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje WHERE cbdj = '0' AND xsdj = '0' AND sl = '0' "
                                           "AND khmc IS NULL AND ljdh IS NULL AND ljdh_ty IS NULL")).toInt(),
              2);
}

TEST(ReferencePrices, ASheetWithABadRowWritesNothingInEitherDatabase) {
    TwoSets t;
    ImportSheet s = priceSheet();
    // The third record becomes sheet row 4. The two before it are good, so writing row by row
    // without undoing would leave two prices behind.
    s.records << QStringList{QStringLiteral("顺风"), QStringLiteral("X"), QStringLiteral("雨刮"), QStringLiteral("八块"), QString(), QString()};
    const ColumnMap map{{QStringLiteral("ljmc"), QStringLiteral("名称")}, {QStringLiteral("cbdj"), QStringLiteral("进价")}};
    try {
        ReferencePriceRules(t.onA).importSheet(s, map);
        FAIL();
    } catch (const ImportRefused& e) {
        ASSERT_EQ(e.problems().size(), 1);
        EXPECT_EQ(e.problems()[0].sheetRow, 4);
        // The message names the target's label 成本单价, not the sheet's heading 进价.
        EXPECT_EQ(e.problems()[0].message, QStringLiteral("【成本单价】“八块”不是数字"));
    }
    EXPECT_EQ(t.setA.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")).toInt(), 0);
    EXPECT_EQ(t.shared(), 0);
}

// Each figure as far as its box in the dialog goes, and one step beyond: a row beyond is refused,
// named by its sheet row and column, and neither database gets a price.
TEST(ReferencePrices, AnImportTakesEachFigureOnlyAsFarAsItsBox) {
    struct Case {
        const char* column;  // 进价 (成本单价), 售价 (销售单价) or 数量
        const char* cell;
        const char* refused;  // the row's problem, or nullptr: imported
    };
    // The limits differ by field: a cost may reach 99999999.99 with either sign, a quantity
    // 999999. The problem quotes the cell as typed, separators included.
    const Case cases[] = {
        {"进价", "99999999.99", nullptr},
        {"进价", "-99999999.99", nullptr},
        {"进价", "12345678901234", "【成本单价】“12345678901234”超出允许的范围"},
        {"进价", "100000000", "【成本单价】“100000000”超出允许的范围"},
        {"售价", "99,999,999,999.99", "【销售单价】“99,999,999,999.99”超出允许的范围"},
        {"数量", "999999", nullptr},
        {"数量", "123456789", "【数量】“123456789”超出允许的范围"},
        {"数量", "1000000", "【数量】“1000000”超出允许的范围"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.cell);
        // New databases for each case, because the counts at the end expect to start from none.
        TwoSets t;
        ImportSheet s = priceSheet();
        s.columns << QStringLiteral("数量");
        // Each record needs a cell for the added heading, so that headings and cells stay aligned.
        // The reference makes the append change the sheet itself.
        for (QStringList& r : s.records) r << QStringLiteral("1");
        // The tested figure goes into the second record, which is sheet row 3. The first record
        // stays valid and shows that one bad row holds back the whole sheet.
        s.records[1][static_cast<int>(s.columns.indexOf(QString::fromUtf8(c.column)))] = QString::fromUtf8(c.cell);
        const ColumnMap map{{QStringLiteral("ljmc"), QStringLiteral("名称")}, {QStringLiteral("cbdj"), QStringLiteral("进价")},
                            {QStringLiteral("xsdj"), QStringLiteral("售价")}, {QStringLiteral("sl"), QStringLiteral("数量")}};
        try {
            EXPECT_EQ(ReferencePriceRules(t.onA).importSheet(s, map), 2);
            // Reached only when the import did not throw, so the case must be one that expects
            // success. The catch block makes the opposite check.
            EXPECT_EQ(c.refused, nullptr);
        } catch (const ImportRefused& e) {
            ASSERT_NE(c.refused, nullptr) << e.message().toStdString();
            ASSERT_EQ(e.problems().size(), 1);
            EXPECT_EQ(e.problems()[0].sheetRow, 3);
            EXPECT_EQ(e.problems()[0].message, QString::fromUtf8(c.refused));
            EXPECT_TRUE(e.message().contains(QStringLiteral("第3行：") + QString::fromUtf8(c.refused)));
        }
        // It is all or nothing in both databases: two prices with two copies, or none.
        EXPECT_EQ(t.setA.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")).toInt(), c.refused ? 0 : 2);
        EXPECT_EQ(t.shared(), c.refused ? 0 : 2);
    }
}

// A formula whose result the workbook does not store is no price of 0: the sheet is refused,
// naming the cell, whichever column it is in.
TEST(ReferencePrices, AFormulaWithoutItsResultRefusesTheSheet) {
    TwoSets t;
    ImportSheet s = priceSheet();
    // Each pair is a record index and a column index, both from 0, so {1, 3} is sheet row 1 + 2 =
    // 3. That cell's text is empty in priceSheet, and an empty amount would otherwise be imported
    // as 0.
    s.formulasWithoutValue = {{1, 3}, {0, 5}};  // 进价 of sheet row 3; 车型 of row 2 is not mapped
    const ColumnMap map{{QStringLiteral("ljmc"), QStringLiteral("名称")}, {QStringLiteral("cbdj"), QStringLiteral("进价")}};
    try {
        ReferencePriceRules(t.onA).importSheet(s, map);
        FAIL();
    } catch (const ImportRefused& e) {
        // One problem for two listed formulas: the one in the unmapped 车型 column is not reported.
        ASSERT_EQ(e.problems().size(), 1);
        EXPECT_EQ(e.problems()[0].sheetRow, 3);
        // Only the beginning is compared, which leaves the rest of the message free to change.
        EXPECT_TRUE(e.problems()[0].message.startsWith(QStringLiteral("【成本单价】是公式，工作簿中没有保存它的计算结果")))
            << e.problems()[0].message.toStdString();
    }
    EXPECT_EQ(t.setA.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")).toInt(), 0);
    EXPECT_EQ(t.shared(), 0);
}

}  // namespace

// The parts catalogue: filters, the configurable duplicate key, proposed prices, limits, save.
#include "support/fixture.h"

#include "masterdata/partscatalogue.h"
#include "shell/session.h"
#include "text/formats.h"

#include <gtest/gtest.h>

#include <set>

using namespace kv;

namespace {

// Writes the four match flags and has the session read its settings again. Without the reload,
// rules that take their settings from the session would go on with the old flags. The UPDATE has
// no WHERE and so sets every row of the settings table.
void setFlags(test::SessionFixture& fx, const char* ljdh, const char* ljmc, const char* cx, const char* cd) {
    fx.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET ljdh = :a, ljmc = :b, cx = :c, cd = :d"),
                 {{"a", QString::fromLatin1(ljdh)}, {"b", QString::fromLatin1(ljmc)}, {"c", QString::fromLatin1(cx)}, {"d", QString::fromLatin1(cd)}});
    fx.session().reloadSettings();
}

// A record with just enough in it to be saved: name and ljjm are required, and the cost is part of
// the duplicate test. The id is not set, so save() adds it.
CataloguePart part(const QString& code, const QString& name, const QString& cost) {
    CataloguePart p;
    p.ljdh = code;
    p.ljmc = name;
    p.ljjm = QStringLiteral("JM");
    p.ckjj = cost;
    return p;
}

// Row ids of a list query without their order, read from its first column. The unnamed namespace
// keeps this helper local, so another test source may have its own ids().
std::set<qint64> ids(const ListQuery& q) {
    std::set<qint64> out;
    QSqlQuery r = q.run();
    while (r.next()) out.insert(r.value(0).toLongLong());
    return out;
}

}  // namespace

// Runs through all 16 settings of the four flags. Bit i of the mask stands for cols[i], so mask 5
// (binary 0101) sets ljdh and cx and must give those two in that order. Mask 0 would leave no key
// at all, and the part code takes its place.
TEST(PartsCatalogue, DuplicateKeyFollowsTheMatchFlags) {
    const char* cols[] = {"ljdh", "ljmc", "cx", "cd"};
    for (int mask = 0; mask < 16; ++mask) {
        ParameterSettings p;
        // Must be in the same order as cols, because one index picks both the flag to set and the
        // column name to expect.
        QString* flags[] = {&p.ljdh, &p.ljmc, &p.cx, &p.cd};
        QStringList expected;
        for (int i = 0; i < 4; ++i) {
            *flags[i] = (mask >> i) & 1 ? QStringLiteral("1") : QStringLiteral("0");
            if ((mask >> i) & 1) expected << QString::fromLatin1(cols[i]);
        }
        if (expected.isEmpty()) expected << QStringLiteral("ljdh");
        EXPECT_EQ(PartsCatalogueRules::duplicateKey(p), expected) << "mask " << mask;
    }
    // Settings never filled in have empty flags, which count as not set and lead to the same
    // fallback as "0".
    EXPECT_EQ(PartsCatalogueRules::duplicateKey(ParameterSettings{}), QStringList{QStringLiteral("ljdh")});  // empty flags
}

// A proposed price is cost times factor, rounded to two decimals, while priceText() only formats
// and keeps further decimals. Texts are compared, so the trailing zeros matter too.
TEST(PartsCatalogue, ProposedPricesAreExact) {
    struct Case {
        const char *cost, *factor, *expected;
    };
    // 19.99 x 1.15 is 22.9885 and becomes 22.99. If cost or factor is empty, blank or not a
    // number, the proposal is an empty text and not "0.00", so a caller can tell "nothing to
    // propose" from a price of zero.
    const Case cases[] = {
        {"12.5", "1.2", "15.00"},
        {"10", "1.0", "10.00"},
        {"1.005", "1", "1.01"},      // half away from zero on the exact value (a double gives 1.00)
        {"19.99", "1.15", "22.99"},  // 22.9885
        {"0.335", "1", "0.34"},
        {"10", "", ""},              // no factor: nothing proposed
        {"10", "  ", ""},
        {"10", "abc", ""},
        {"", "1.2", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PartsCatalogueRules::proposedPrice(QString::fromLatin1(c.cost), QString::fromLatin1(c.factor)),
                  QString::fromLatin1(c.expected))
            << c.cost << " x " << c.factor;
    // For a single price an empty text does read "0.00". Zeros are added or dropped to reach two
    // decimals, but digits that count are kept.
    EXPECT_EQ(PartsCatalogueRules::priceText(QString()), QStringLiteral("0.00"));
    EXPECT_EQ(PartsCatalogueRules::priceText(QStringLiteral("3.5")), QStringLiteral("3.50"));
    EXPECT_EQ(PartsCatalogueRules::priceText(QStringLiteral("3.500")), QStringLiteral("3.50"));
    EXPECT_EQ(PartsCatalogueRules::priceText(QStringLiteral("1.2375")), QStringLiteral("1.2375"));  // whole, never 1.24
}

// A record is a duplicate when the columns chosen by the flags and the cost price all match
// another one. The test changes the flags as it goes and keeps the rows of the earlier steps, so
// the later steps depend on what was saved before.
TEST(PartsCatalogue, DuplicateTestComparesKeyAndCostPriceAsNumbers) {
    test::SessionFixture fx;
    PartsCatalogueRules rules(fx.session());
    // The rules object was made before this call and still has to follow the new flags, so it may
    // not keep the key it would have had when it was constructed.
    setFlags(fx, "1", "0", "0", "0");
    ASSERT_TRUE(rules.save(part(QStringLiteral("P001"), QStringLiteral("机油滤清器"), QStringLiteral("10"))));
    const qint64 logs = fx.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toLongLong();
    // The name differs, but only the code is in the key, and "10.00" equals the stored cost of 10
    // as a number. The refusal also adds nothing to the log.
    auto again = rules.save(part(QStringLiteral("P001"), QStringLiteral("别的名字"), QStringLiteral("10.00")));
    EXPECT_EQ(again.message(), PartsCatalogueRules::kDuplicate);
    EXPECT_EQ(fx.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toLongLong(), logs);
    // A new cost under the same code, and then a new code at the same cost, are each enough to
    // make a record of its own.
    EXPECT_TRUE(rules.save(part(QStringLiteral("P001"), QStringLiteral("机油滤清器"), QStringLiteral("10.5"))));
    EXPECT_TRUE(rules.save(part(QStringLiteral("P002"), QStringLiteral("机油滤清器"), QStringLiteral("10"))));

    // Name and vehicle type: another code with the same name, type and price is the same part.
    setFlags(fx, "0", "1", "1", "0");
    CataloguePart a = part(QStringLiteral("A1"), QStringLiteral("刹车片"), QStringLiteral("80"));
    a.cx = QStringLiteral("轿车");
    ASSERT_TRUE(rules.save(a));
    CataloguePart b = a;
    b.ljdh = QStringLiteral("B2");
    // With name and vehicle type as the key, the changed code does not help: 刹车片, 轿车 and 80 all
    // match the first record. Changing the type to 货车 does.
    EXPECT_EQ(rules.save(b).message(), PartsCatalogueRules::kDuplicate);
    b.cx = QStringLiteral("货车");
    EXPECT_TRUE(rules.save(b));
    // An empty vehicle type matches a stored empty one as well as a missing one.
    CataloguePart c = part(QStringLiteral("C1"), QStringLiteral("雨刮片"), QStringLiteral("5"));
    ASSERT_TRUE(rules.save(c));
    fx.db().exec(QStringLiteral("UPDATE vm64_ljzldy SET cx = NULL WHERE ljmc = '雨刮片'"));
    c.ljdh = QStringLiteral("C2");
    // The stored type is NULL and the new one is an empty text. In SQL a plain = with NULL is
    // never true, so the comparison has to treat the two as the same or this duplicate would slip
    // in.
    EXPECT_EQ(rules.save(c).message(), PartsCatalogueRules::kDuplicate);

    // No flag set: the part code and the price.
    setFlags(fx, "0", "0", "0", "0");
    // P001 at 10 was saved in the first step. With no flags the key falls back to the code, so the
    // name "x" is ignored and "10.0" matches.
    EXPECT_EQ(rules.save(part(QStringLiteral("P001"), QStringLiteral("x"), QStringLiteral("10.0"))).message(),
              PartsCatalogueRules::kDuplicate);
    EXPECT_TRUE(rules.save(part(QStringLiteral("P001"), QStringLiteral("x"), QStringLiteral("11"))));

    // The cost as the save stores it, whole as the box shows it: typed 4.995 is a cost of its own
    // beside the record at 5.00 and is stored 4.995; 5 and 4.9950 are the costs of those two.
    ASSERT_TRUE(rules.save(part(QStringLiteral("E0"), QStringLiteral("机油"), QStringLiteral("5.00"))));
    EXPECT_TRUE(rules.save(part(QStringLiteral("E0"), QStringLiteral("机油"), QStringLiteral("4.995"))));
    EXPECT_EQ(rules.save(part(QStringLiteral("E0"), QStringLiteral("机油"), QStringLiteral("5"))).message(), PartsCatalogueRules::kDuplicate);
    EXPECT_EQ(rules.save(part(QStringLiteral("E0"), QStringLiteral("机油"), QStringLiteral("4.9950"))).message(), PartsCatalogueRules::kDuplicate);
    // Two rows come back, so neither refused save was written. The second shows the pair of
    // columns apart: ckjj keeps 4.995 while ckjj_px holds it rounded to 5.00. Rows are sorted in
    // the inner query so that they are joined in the order they were saved.
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT group_concat(ckjj || ':' || ckjj_px, '/') FROM (SELECT ckjj, ckjj_px FROM vm64_ljzldy "
                                                "WHERE ljdh = 'E0' ORDER BY id) AS t")),
              QStringLiteral("5.00:5.00/4.995:5.00"));
}

// A record's prices as the dialog shows them and the save keeps them: whole, beside their "0.00"
// twins. A record that stock-in posting left at 1.2375 beside another of the part at 1.24 (one
// stock row per price) shows 1.2375 and, with only 备注 changed, is saved as it was and is no
// duplicate of the other; one at 12.345 keeps 12.345 beside the amount posted from it; a price
// nobody typed over keeps its stored text. A typed price is kept as typed, whole: typed 1.24 over
// 1.2375 is the other record's price.
TEST(PartsCatalogue, ARecordKeepsThePricesItsDialogShows) {
    struct Case {
        const char* name;
        const char* other;   // the cost of another record of the part, or none
        const char* stored;  // the edited record's cost, as posting left it (8 on hand, jh_zje 98.76)
        const char* loaded;  // its cost box
        const char* typed;   // typed over the cost box, or none: only 备注 is typed
        const char* saved;   // ckjj|ckjj_px afterwards, or none when refused as a duplicate
    };
    // The first case passes because 1.2375 and 1.24 are compared whole; only their ckjj_px twins
    // are equal. Typing 1.24 makes the costs themselves equal, and the save is refused. The two
    // 12.5 cases differ in who wrote the text: an untouched "12.5" stays as stored although its
    // box shows 12.50, while a typed 12.5 is stored as 12.50.
    const Case cases[] = {
        {"1.2375 beside 1.24, only the remark", "1.24", "1.2375", "1.2375", nullptr, "1.2375|1.24"},
        {"12.345, only the remark", nullptr, "12.345", "12.345", nullptr, "12.345|12.35"},
        {"2.64495 as an imported price left it", nullptr, "2.64495", "2.64495", nullptr, "2.64495|2.64"},
        {"two decimals stay", "1.24", "12.50", "12.50", nullptr, "12.50|12.50"},
        {"a stored 12.5 nobody typed over", nullptr, "12.5", "12.50", nullptr, "12.5|12.50"},
        {"1.24 typed over 1.2375 beside 1.24", "1.24", "1.2375", "1.2375", "1.24", nullptr},
        {"1.2375 typed over 1.24 beside 1.24", "1.24", "12.50", "12.50", "1.2375", "1.2375|1.24"},
        {"12.5 typed", nullptr, "12.345", "12.345", "12.5", "12.50|12.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SessionFixture fx;
        PartsCatalogueRules rules(fx.session());
        setFlags(fx, "1", "0", "0", "0");
        // Inserts straight into the table, since save() would format the cost and could not leave
        // a text such as "12.5" or refuse to compare it with the other record. The amount 98.76 is
        // 8 x 12.345; it is the same in all cases because only its being left alone is tested.
        auto record = [&](const char* cost) {
            const QString price = QString::fromLatin1(cost);
            return fx.db().insertRow(QStringLiteral("vm64_ljzldy"),
                                     {{QStringLiteral("ljdh"), QStringLiteral("P1")}, {QStringLiteral("ljmc"), QStringLiteral("火花塞")},
                                      {QStringLiteral("ljmc_ty"), QStringLiteral("@@HHS")}, {QStringLiteral("kcsl"), QStringLiteral("8")},
                                      {QStringLiteral("ckjj"), price}, {QStringLiteral("ckjj_px"), fmt::moneyCell(price)},
                                      {QStringLiteral("jh_zje"), QStringLiteral("98.76")}, {QStringLiteral("jh_zje_px"), QStringLiteral("98.76")},
                                      {QStringLiteral("lsjg"), QStringLiteral("18.00")}, {QStringLiteral("lsjg_px"), QStringLiteral("18.00")}});
        };
        if (c.other) record(c.other);
        const qint64 id = record(c.stored);
        // Kept unchanged as the base for the save. The edit is made in a copy, so a price box that
        // still equals the opened one can be told from one that was typed over.
        const CataloguePart opened = *rules.load(id);
        EXPECT_EQ(opened.ckjj, QString::fromLatin1(c.loaded));
        CataloguePart edit = opened;
        edit.bz = QStringLiteral("原厂");
        if (c.typed) edit.ckjj = QString::fromLatin1(c.typed);
        const auto saved = rules.save(edit, opened);
        // Joins the columns into one text so that a single comparison covers them all. The remark
        // needs COALESCE because in SQL anything joined with NULL is NULL, which would lose the
        // whole text.
        const QString after = fx.db().scalarText(
            QStringLiteral("SELECT ckjj || '|' || ckjj_px || '|' || jh_zje || '|' || kcsl || '|' || lsjg || '|' || COALESCE(bz, '') FROM vm64_ljzldy WHERE id = :id"),
            {{QStringLiteral(":id"), id}});
        if (!c.saved) {
            EXPECT_EQ(saved.message(), PartsCatalogueRules::kDuplicate);
            // After a refusal the row must be as it was inserted. The text ends in a bar with
            // nothing behind it: the remark typed along with the price was not written either.
            EXPECT_EQ(after, QString::fromLatin1(c.stored) + QStringLiteral("|") + fmt::moneyCell(QString::fromLatin1(c.stored)) +
                                 QStringLiteral("|98.76|8|18.00|"));
            continue;
        }
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_EQ(after, QString::fromLatin1(c.saved) + QStringLiteral("|98.76|8|18.00|原厂"));
        // Loaded again, the dialog shows what was kept.
        EXPECT_EQ(rules.load(id)->ckjj, fmt::wholePrice(*Money::parse(QString::fromLatin1(c.saved).section(u'|', 0, 0))));
    }
}

// Adds a fully filled part and checks the stored columns, among them those that save() works out
// itself. It then edits the part after its quantity has changed, to show that the edit leaves the
// quantity alone.
TEST(PartsCatalogue, SaveWritesTheRecordAndKeepsTheRecordedQuantityOnEdit) {
    test::SessionFixture fx;
    PartsCatalogueRules rules(fx.session());
    CataloguePart p = part(QStringLiteral("油-01"), QStringLiteral("机油滤清器"), QStringLiteral("12.5"));
    p.ljjm = QStringLiteral("JYLQQ");
    p.wbdm = QStringLiteral("SIIIK");
    p.kcfl = QStringLiteral("发动机配件");
    p.cx = QStringLiteral("轿车");
    p.dw = QStringLiteral("个");
    p.cd = QStringLiteral("国产");
    p.kw = QStringLiteral("一号库");
    p.lsjg = QStringLiteral("15");
    p.pmzjf = QStringLiteral("博世");
    auto id = rules.save(p);
    ASSERT_TRUE(id) << id.message().toStdString();
    auto row = fx.db().selectOne(QStringLiteral("SELECT * FROM vm64_ljzldy WHERE id = :id"), {{"id", *id}});
    // Several values were never typed. ljdh_ty comes from the code, with 油-01 giving @@Y-01; the
    // empty pfjg and tbjg become 0.00; 100, 1 and 0 are the limits and quantity of a new part.
    // User, date and time come from the fixture, so its clock must be fixed; the hour has no
    // leading zero.
    const std::pair<const char*, const char*> expected[] = {
        {"ljdh", "油-01"}, {"ljdh_ty", "@@Y-01"}, {"ljmc", "机油滤清器"}, {"ljmc_ty", "@@JYLQQ"}, {"wbdm", "@@SIIIK"},
        {"kcfl", "发动机配件"}, {"cx", "轿车"}, {"dw", "个"}, {"cd", "国产"}, {"pmzjf", "博世"},
        {"ckjj", "12.50"}, {"ckjj_px", "12.50"}, {"lsjg", "15.00"}, {"lsjg_px", "15.00"}, {"pfjg", "0.00"},
        {"tbjg_px", "0.00"}, {"kw", "一号库"}, {"kcsx", "100"}, {"kcxx", "1"}, {"kcsl", "0"},
        {"vm_name", "admin"}, {"vm_rq", "2026-12-14"}, {"vm_sj", "9:05:07"}};
    for (const auto& [col, value] : expected) EXPECT_EQ(row->text(QString::fromLatin1(col)), QString::fromUtf8(value)) << col;
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("零件资料定义(新增)"));

    // Stock-in posting recorded a quantity; an edit of name and price keeps it.
    fx.db().exec(QStringLiteral("UPDATE vm64_ljzldy SET kcsl = '7' WHERE id = :id"), {{"id", *id}});
    // Loaded after the quantity was changed, so the edit starts from the row as it now stands. The
    // code comes back without "@@" and the cost with two decimals.
    CataloguePart edit = *rules.load(*id);
    EXPECT_EQ(edit.ljjm, QStringLiteral("JYLQQ"));
    EXPECT_EQ(edit.ckjj, QStringLiteral("12.50"));
    // The part's own row has the same key and cost, so the duplicate test has to leave it out, or
    // no record could be saved twice.
    ASSERT_TRUE(rules.save(edit));  // unchanged: passes the duplicate test
    edit.ljmc = QStringLiteral("机滤");
    edit.ckjj = QStringLiteral("13");
    ASSERT_TRUE(rules.save(edit));
    row = fx.db().selectOne(QStringLiteral("SELECT * FROM vm64_ljzldy WHERE id = :id"), {{"id", *id}});
    // Writing the new part's "0" on an edit would wipe out the 7 recorded here.
    EXPECT_EQ(row->text("kcsl"), QStringLiteral("7"));
    EXPECT_EQ(row->text("ljmc"), QStringLiteral("机滤"));
    EXPECT_EQ(row->text("ckjj"), QStringLiteral("13.00"));
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("零件资料定义(修改)"));
}

// First the two required boxes, each with its message and the field it names, then the choice of
// the stock limits. The refused saves write nothing, so calling save() twice on the same record
// does no harm.
TEST(PartsCatalogue, RequiredFieldsAndLimits) {
    test::SessionFixture fx;
    PartsCatalogueRules rules(fx.session());
    CataloguePart p = part(QStringLiteral("X"), QString(), QStringLiteral("1"));
    EXPECT_EQ(rules.save(p).message(), QStringLiteral("零件名称不能为空！"));
    EXPECT_EQ(rules.save(p).status().field(), QStringLiteral("ljmc"));
    p.ljmc = QStringLiteral("火花塞");
    p.ljjm.clear();
    EXPECT_EQ(rules.save(p).message(), QStringLiteral("零件简码不能为空！"));
    EXPECT_EQ(rules.save(p).status().field(), QStringLiteral("ljjm"));

    struct Case {
        const char *configuredUpper, *configuredLower, *boxUpper, *boxLower, *upper, *lower;
    };
    const Case cases[] = {
        {"50", "5", "", "", "50", "5"},
        {"", "", "", "", "100", "1"},
        {"50", "5", "80", "8", "80", "8"},
    };
    // What is typed in the box wins, then the configured limit, then 100 and 1. With 50/5
    // configured and 80/8 typed the result is 80/8; with nothing configured and nothing typed it
    // is 100/1.
    for (const Case& c : cases) {
        fx.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET kcsx = :a, kcxx = :b"),
                     {{"a", QString::fromLatin1(c.configuredUpper)}, {"b", QString::fromLatin1(c.configuredLower)}});
        // The UPDATE goes past the session, which has to read the settings again before the limits
        // are asked for.
        fx.session().reloadSettings();
        EXPECT_EQ(rules.upperLimit(QString::fromLatin1(c.boxUpper)), QString::fromLatin1(c.upper));
        EXPECT_EQ(rules.lowerLimit(QString::fromLatin1(c.boxLower)), QString::fromLatin1(c.lower));
    }
    p.ljjm = QStringLiteral("HHS");
    auto id = rules.save(p);  // limits from the last case's settings with empty boxes
    ASSERT_TRUE(id);
    // The typed 80/8 of the last case was passed to the limit functions only and is not part of
    // the record, so the configured 50/5 is stored.
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT kcsx || '/' || kcxx FROM vm64_ljzldy WHERE id = :id"), {{"id", *id}}),
              QStringLiteral("50/5"));
}

// Runs the catalogue's filter cases on one set of rows, as reading changes nothing. The last part
// checks the empty filter, the sum for the footer and the price format of the list.
TEST(PartsCatalogue, FilterCases) {
    test::SessionFixture fx;
    // The order gives the ids 1 to 4. P001 is also the start of P0010, and 发动机 is only part of the
    // class 发动机配件, which is what separates exact from fuzzy matching.
    fx.db().exec(QStringLiteral(
        "INSERT INTO vm64_ljzldy (ljdh, ljmc, ljmc_ty, wbdm, cx, cd, kcfl, ckjj) VALUES "
        "('P001', '机油滤清器', '@@JYLQQ', '@@SIIIK', '轿车', '国产', '发动机配件', '12.5'),"
        "('P002', '刹车片', '@@SCP', '@@QLT', '货车', '进口', '底盘配件', '80'),"
        "('P0010', '空气滤清器', '@@KQLQQ', '@@PRIIK', '轿车', '原厂', '发动机配件', '30'),"
        "('Q9', '100%纯机油', '@@100%CJY', '@@100%GSI', '客车', '国产', '油品', '60')"));
    struct Case {
        const char* what;
        CatalogueFilter f;
        std::set<qint64> expected;
    };
    auto F = [](bool exact, const char* ljdh, const char* ljmc, const char* cx = "", const char* cd = "", const char* kcfl = "") {
        return CatalogueFilter{exact, QString::fromUtf8(ljdh), QString::fromUtf8(ljmc), QString::fromUtf8(cx), QString::fromUtf8(cd),
                          QString::fromUtf8(kcfl)};
    };
    // In a fuzzy search the two codes behave differently. A ShortCode may match anywhere, so "lqq"
    // finds JYLQQ and KQLQQ; a WubiCode must match from its start, so "iiik" misses SIIIK although
    // it is in there. Origin 国产 gives rows 1 and 4, class 发动机 gives 1 and 3, and both together
    // leave 1.
    const Case cases[] = {
        {"no filter", F(false, "", ""), {1, 2, 3, 4}},
        {"fuzzy code", F(false, "P001", ""), {1, 3}},
        {"exact code", F(true, "P001", ""), {1}},
        {"fuzzy name", F(false, "", "滤清"), {1, 3}},
        {"exact name", F(true, "", "刹车片"), {2}},
        {"fuzzy ShortCode inside, lower case", F(false, "", "lqq"), {1, 3}},
        {"exact ShortCode", F(true, "", "scp"), {2}},
        {"fuzzy WubiCode at its start", F(false, "", "siii"), {1}},
        {"fuzzy WubiCode not later on", F(false, "", "iiik"), {}},
        {"exact WubiCode", F(true, "", "qlt"), {2}},
        {"a name with %", F(false, "", "100%"), {4}},
        {"vehicle type fuzzy", F(false, "", "", "车"), {1, 2, 3, 4}},
        {"vehicle type exact", F(true, "", "", "轿车"), {1, 3}},
        {"origin and class", F(false, "", "", "", "国产", "发动机"), {1}},
        {"class exact", F(true, "", "", "", "", "发动机"), {}},
    };
    PartsCatalogueRules rules(fx.session());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto q = rules.listQuery();
        q->setFilter(PartsCatalogueRules::filter(c.f));
        EXPECT_EQ(ids(*q), c.expected);
    }
    auto q = rules.listQuery();
    // nothing() is a filter that no row passes. It is not the same as an empty Filter(), which
    // lets all four rows through again below.
    q->setFilter(PartsCatalogueRules::nothing());
    EXPECT_EQ(q->count(), 0);
    // Prices show two decimals; the footer sums the cost prices exactly.
    q->setFilter(Filter());
    // 12.5 + 80 + 30 + 60 = 182.5, compared as Money so that no floating-point error can enter.
    EXPECT_EQ(q->sum(QStringLiteral("ckjj")), Money::parse(QStringLiteral("182.5")).value());
    QSqlQuery r = q->run();
    ASSERT_TRUE(r.next());
    // The first row is the one inserted last, so the list has the newest record on top; its stored
    // "60" is shown with two decimals.
    EXPECT_EQ(r.value(QStringLiteral("ckjj")).toString(), QStringLiteral("60.00"));
}

// Covers a record deleted by another station and an insert the database refuses. In both cases the
// table must hold no new row afterwards.
TEST(PartsCatalogue, FailuresWriteNothing) {
    test::SessionFixture fx;
    PartsCatalogueRules rules(fx.session());
    auto id = rules.save(part(QStringLiteral("P1"), QStringLiteral("水泵"), QStringLiteral("40")));
    ASSERT_TRUE(id);
    // Loaded while the row still exists, as a dialog would hold it during the delete on the second
    // connection.
    CataloguePart p = *rules.load(*id);
    fx.temp().openAnother()->exec(QStringLiteral("DELETE FROM vm64_ljzldy"));
    p.ljmc = QStringLiteral("水泵总成");
    auto gone = rules.save(p);
    EXPECT_TRUE(gone.message().contains(QStringLiteral("已不存在")));
    // Still empty: the edit of a missing record is not turned into a new one.
    EXPECT_EQ(fx.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_ljzldy")).toInt(), 0);

    // The trigger lets every insert into the catalogue fail. The user gets the general kSaveFailed
    // text instead of the database's own message.
    test::failWrites(fx.db(), QStringLiteral("kv_full"), QStringLiteral("BEFORE INSERT ON vm64_ljzldy"), QStringLiteral("disk full"));
    EXPECT_EQ(rules.save(part(QStringLiteral("P2"), QStringLiteral("水泵"), QStringLiteral("40"))).message(),
              PartsCatalogueRules::kSaveFailed);
    test::dropTrigger(fx.db(), QStringLiteral("kv_full"));
    // The same part again, now without the trigger. Had the failed attempt left a row behind, the
    // duplicate test would refuse this one.
    id = rules.save(part(QStringLiteral("P2"), QStringLiteral("水泵"), QStringLiteral("40")));
    ASSERT_TRUE(id);
    ASSERT_TRUE(rules.remove(*id));
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("零件资料定义(删除)"));
}

// Each combo box asks for its list by the column it fills. The names and the count expected here
// are those a new database comes with, so changing its initial entries means changing this test.
TEST(PartsCatalogue, DictionariesOfTheCombos) {
    test::SessionFixture fx;
    PartsCatalogueRules rules(fx.session());
    fx.db().exec(QStringLiteral("INSERT INTO vm64_zd_cllx (cllx) VALUES (''), ('面包车')"));
    // The row with the empty name is left out, and the added 面包车 comes after the three types
    // already there.
    EXPECT_EQ(rules.dictionary(QStringLiteral("cx")),
              (QStringList{QStringLiteral("轿车"), QStringLiteral("客车"), QStringLiteral("货车"), QStringLiteral("面包车")}));
    EXPECT_EQ(rules.dictionary(QStringLiteral("kw")), QStringList{QStringLiteral("一号库")});
    EXPECT_EQ(rules.dictionary(QStringLiteral("dw")).size(), 8);
}

// Another station changed the record while the dialog was open: its save writes nothing.
TEST(PartsCatalogue, AnEditOfARecordChangedMeanwhileWritesNothing) {
    test::SessionFixture fx;
    PartsCatalogueRules rules(fx.session());
    const auto id = rules.save(part(QStringLiteral("油-01"), QStringLiteral("机油滤清器"), QStringLiteral("12.5")));
    ASSERT_TRUE(id);
    const CataloguePart opened = *rules.load(*id);
    // Changes the place of storage, while the dialog below changes the remark. Though the two do
    // not overlap, the save is refused, or it would write the old place back over the new one.
    fx.temp().openAnother()->exec(QStringLiteral("UPDATE vm64_ljzldy SET kw = '二号库' WHERE id = :id"), {{QStringLiteral(":id"), *id}});
    CataloguePart typed = opened;
    typed.bz = QStringLiteral("原厂");
    const auto saved = rules.save(typed, opened);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.message(), QStringLiteral("该零件资料已被其他用户修改，修改没有保存，请重新打开后再修改！"));
    // Reads both columns again: the other station's value has stayed and the typed remark was not
    // written.
    EXPECT_EQ(rules.load(*id)->kw, QStringLiteral("二号库"));
    EXPECT_EQ(rules.load(*id)->bz, opened.bz);
}

// A stored price that is no number ("询价") is read for the dialog as it stands, never as "0.00";
// saved back unchanged it is refused naming its box, and nothing is written; a number typed over
// it is saved. An empty price reads "0.00" as before.
TEST(PartsCatalogue, AStoredPriceThatIsNoNumberIsShownAsItIsAndRefusedUntilTypedOver) {
    test::SessionFixture fx;
    PartsCatalogueRules rules(fx.session());
    auto id = rules.save(part(QStringLiteral("P001"), QStringLiteral("机油滤清器"), QStringLiteral("12.5")));
    ASSERT_TRUE(id);
    struct Case {
        const char *column, *caption, *stored, *loaded;
        bool refused;
    };
    // The first four put a text into each price column in turn and expect the caption of that very
    // box in the message. The last two are the accepted forms: an empty price is loaded as 0.00
    // and "15" as 15.00, and saving either back passes.
    const Case cases[] = {
        {"ckjj", "进货单价", "询价", "询价", true},  {"lsjg", "零售价格", "询价", "询价", true},
        {"pfjg", "批发价格", "面议", "面议", true},  {"tbjg", "调拨价格", "abc", "abc", true},
        {"lsjg", "零售价格", "", "0.00", false},     {"lsjg", "零售价格", "15", "15.00", false},
    };
    const auto logs = [&] { return fx.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column + std::string("=") + c.stored);
        const QString column = QString::fromLatin1(c.column);
        // Gives all four prices a valid number before one is spoilt. Otherwise the bad price of
        // the previous case would still be there, and the refusal could name the wrong box.
        fx.db().exec(QStringLiteral("UPDATE vm64_ljzldy SET ckjj = '12.5', lsjg = '15', pfjg = '14', tbjg = '13'"));
        // A column name cannot be bound as a parameter, so it is put into the statement by arg();
        // the value is bound. There is no WHERE because the table holds just the one part.
        fx.db().exec(QStringLiteral("UPDATE vm64_ljzldy SET %1 = :v").arg(column), {{"v", QString::fromUtf8(c.stored)}});
        const CataloguePart loaded = *rules.load(*id);
        const QString shown = column == QStringLiteral("ckjj")   ? loaded.ckjj
                              : column == QStringLiteral("lsjg") ? loaded.lsjg
                              : column == QStringLiteral("pfjg") ? loaded.pfjg
                                                                 : loaded.tbjg;
        EXPECT_EQ(shown, QString::fromUtf8(c.loaded));
        const int logsBefore = logs();
        // The same record serves as typed and as opened, so no box was changed. It is refused all
        // the same: a price that is no number is not let through for having been there before.
        const auto saved = rules.save(loaded, loaded);
        if (!c.refused) {
            EXPECT_TRUE(saved) << saved.message().toStdString();
            continue;
        }
        EXPECT_EQ(saved.message(), QString::fromUtf8(c.caption) + QStringLiteral("必须是数字！"));
        EXPECT_EQ(saved.status().field(), column);
        // The stored text must survive the refusal as it was, neither emptied nor turned into
        // 0.00, and the attempt leaves no log entry.
        EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT %1 FROM vm64_ljzldy").arg(column)), QString::fromUtf8(c.stored));
        EXPECT_EQ(logs(), logsBefore);
    }

    // Typed over, the price is saved.
    fx.db().exec(QStringLiteral("UPDATE vm64_ljzldy SET lsjg = '询价'"));
    CataloguePart edit = *rules.load(*id);
    edit.lsjg = QStringLiteral("18");
    // The record is loaded a second time as the base, since edit has already been typed into. The
    // row still holds 询价, so it matches that base and the number replaces the text in both lsjg
    // and lsjg_px.
    ASSERT_TRUE(rules.save(edit, *rules.load(*id)));
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT lsjg || '/' || lsjg_px FROM vm64_ljzldy")), QStringLiteral("18.00/18.00"));
}

// The duplicate test compares the cost as a number: a stored cost that is no number equals no
// cost, not 0.
TEST(PartsCatalogue, AStoredCostThatIsNoNumberIsNoDuplicateOfACostOfNothing) {
    test::SessionFixture fx;
    PartsCatalogueRules rules(fx.session());
    setFlags(fx, "1", "0", "0", "0");
    ASSERT_TRUE(rules.save(part(QStringLiteral("P001"), QStringLiteral("机油滤清器"), QStringLiteral("10"))));
    fx.db().exec(QStringLiteral("UPDATE vm64_ljzldy SET ckjj = '询价'"));
    // Same code as the stored part and a cost of 0, so only the cost can keep the two apart.
    const auto saved = rules.save(part(QStringLiteral("P001"), QStringLiteral("机油滤清器"), QStringLiteral("0")));
    EXPECT_TRUE(saved) << saved.message().toStdString();
    // Numbers still compare as numbers, and the stored text stays.
    EXPECT_EQ(rules.save(part(QStringLiteral("P001"), QStringLiteral("机油滤清器"), QString())).message(), PartsCatalogueRules::kDuplicate);
    // One row with the text and one with cost 0: the refused save added none, and the duplicate
    // test did not rewrite the stored text.
    EXPECT_EQ(fx.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_ljzldy")).toInt(), 2);
    EXPECT_EQ(fx.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_ljzldy WHERE ckjj = '询价'")).toInt(), 1);
}

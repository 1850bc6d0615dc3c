// The vehicle file: filters with the insurance dates, checks, the owner's copies.
#include "support/fixture.h"

#include "masterdata/partnerfile.h"
#include "masterdata/vehiclefile.h"

#include <gtest/gtest.h>

#include <set>

using namespace kv;

namespace {

// Inserted into an empty table, the three rows get ids 1, 2 and 3 in this order, and the tests
// name vehicles by those ids. Codes are stored in upper case behind the marker "@@". Vehicles 1
// and 3 share an owner but differ in policy, contact and date, so a filter on the owner must find
// both.
void fillVehicles(Database& db) {
    db.exec(QStringLiteral(
        "INSERT INTO kv_khgl_clda (cphm, cphm_ty, wbdm_cp, khmc, khmc_ty, wbdm, khdm, lxr, lxr_ty, lxdh, khlb, bxfrq) VALUES "
        "('京A12345', '@@JA12345', '@@YA12345', '汽配城', '@@QPC', '@@ISF', 'BD01', '张三', '@@ZS', '13800001111', '零售客户', '2026-12-14'),"
        "('京B66666', '@@JB66666', '@@YB66666', '李四', '@@LS', '@@SL', 'BD02', '李四', '@@LS', '13900002222', '单位客户', '2026-11-20'),"
        "('沪C00001', '@@HC00001', '@@IC00001', '汽配城', '@@QPC', '@@ISF', 'BD03', '王五', '@@WW', '13700003333', '单位客户', '2026-12-01')"));
}

// Relies on the id being the first column of the list query. A set drops order and repeats, so the
// expectations don't depend on how the list is sorted.
std::set<qint64> ids(const ListQuery& q) {
    std::set<qint64> out;
    QSqlQuery r = q.run();
    while (r.next()) out.insert(r.value(0).toLongLong());
    return out;
}

// Fills just the four required fields. The plate doubles as its own code, so an empty plate leaves
// both cphm and cphm_ty empty, while the owner's code is fixed and stays filled even when the
// owner is empty.
VehicleRecord vehicle(const QString& plate, const QString& owner) {
    VehicleRecord v;
    v.cphm = plate;
    v.cphm_ty = plate;
    v.khmc = owner;
    v.khmc_ty = QStringLiteral("CZ");
    return v;
}

// A table name can't be bound as an SQL parameter, so it is pasted into the text; pass literals.
int count(Database& db, const char* table) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
}

}  // namespace

TEST(VehicleFile, FilterCases) {
    // These are the insurance dates of vehicles 2, 3 and 1, so the ranges below begin and end
    // exactly on stored values.
    const QDate d1114(2026, 11, 20), d1201(2026, 12, 1), d1214(2026, 12, 14);
    struct Case {
        const char* what;
        VehicleFilter f;
        std::set<qint64> expected;
    };
    // An argument left empty does not narrow the list: with nothing given, all three vehicles come
    // back.
    auto F = [](bool exact, const char* cphm, const char* khmc = "", const char* khdm = "", const char* lxr = "") {
        VehicleFilter f;
        f.exact = exact;
        f.cphm = QString::fromUtf8(cphm);
        f.khmc = QString::fromUtf8(khmc);
        f.khdm = QString::fromUtf8(khdm);
        f.lxr = QString::fromUtf8(lxr);
        return f;
    };
    // Takes the filter by value and returns the changed copy. A null QDate stands for a box that
    // is not ticked.
    auto dates = [](VehicleFilter f, QDate from, QDate to) {
        f.insuredFrom = from;
        f.insuredTo = to;
        return f;
    };
    // Class and phone have no parameter in F, so they are set by hand. "0000" sits in the middle
    // of all three phone numbers, which shows that the phone matches inside the number.
    VehicleFilter byClass = F(false, "");
    byClass.khlb = QStringLiteral("单位客户");
    VehicleFilter byPhone = F(false, "");
    byPhone.lxdh = QStringLiteral("0000");
    // Exact search ignores case and the stored marker: "qpc" finds "@@QPC". It accepts the plate's
    // WubiCode but not the owner's, so "isf" finds nothing when exact and vehicles 1 and 3 when
    // fuzzy. Conditions combine with AND: the owner gives 1 and 3, and BD03 leaves 3. A single
    // date means that day, not an open range, so 至 with 14 December gives vehicle 1 alone.
    const Case cases[] = {
        {"no filter", F(false, ""), {1, 2, 3}},
        {"exact plate", F(true, "京A12345"), {1}},
        {"exact plate ShortCode, lower case", F(true, "ja12345"), {1}},
        {"exact plate WubiCode", F(true, "YA12345"), {1}},
        {"fuzzy plate", F(false, "666"), {2}},
        {"fuzzy plate ShortCode", F(false, "jb"), {2}},
        {"exact owner ShortCode", F(true, "", "qpc"), {1, 3}},
        {"exact owner ignores the WubiCode", F(true, "", "isf"), {}},
        {"fuzzy owner WubiCode", F(false, "", "isf"), {1, 3}},
        {"owner and policy narrow each other", F(true, "", "汽配城", "BD03"), {3}},
        {"fuzzy policy", F(false, "", "", "BD0"), {1, 2, 3}},
        {"exact contact ShortCode", F(true, "", "", "", "ls"), {2}},
        {"class", byClass, {2, 3}},
        {"phone", byPhone, {1, 2, 3}},
        {"only 至 ticked: that day", dates(F(false, ""), QDate(), d1214), {1}},
        {"only 从 ticked: that day", dates(F(false, ""), d1201, QDate()), {3}},
        {"both ticked: a range, inclusive", dates(F(false, ""), d1114, d1201), {2, 3}},
        {"dates with a name", dates(F(false, "", "汽配城"), d1114, d1214), {1, 3}},
    };
    test::SessionFixture fx;
    fillVehicles(fx.db());
    VehicleFileRules rules(fx.session());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new query for each case keeps one case's filter from reaching the next.
        auto q = rules.listQuery(false);
        q->setFilter(VehicleFileRules::filter(c.f));
        EXPECT_EQ(ids(*q), c.expected);
    }
}

// The first case lacks plate, plate code and owner together, and the plate is the one reported;
// this pins the order of the checks.
TEST(VehicleFile, RequiredFieldsInOrderAndDuplicatePlate) {
    test::SessionFixture fx;
    fillVehicles(fx.db());
    VehicleFileRules rules(fx.session());
    struct Case {
        VehicleRecord r;
        const char* message;
        const char* field;
    };
    // The helper fills both codes, so each must be cleared for the missing code to be the first
    // failure met.
    VehicleRecord noPlateCode = vehicle(QStringLiteral("京C1"), QStringLiteral("车主"));
    noPlateCode.cphm_ty.clear();
    VehicleRecord noOwnerCode = vehicle(QStringLiteral("京C1"), QStringLiteral("车主"));
    noOwnerCode.khmc_ty.clear();
    const Case cases[] = {
        {vehicle(QString(), QString()), "【车牌号码】不能为空！", "cphm"},
        {noPlateCode, "【车牌号码助记码】不能为空！", "cphm_ty"},
        {vehicle(QStringLiteral("京C1"), QString()), "【客户名称】不能为空！", "khmc"},
        {noOwnerCode, "【客户名称助记码】不能为空！", "khmc_ty"},
        {vehicle(QStringLiteral("京A12345"), QStringLiteral("车主")), "该车牌号码已存在,请重新输入！", "cphm"},
    };
    // Counted beforehand because the check is on the difference: a refused save must add no log
    // row.
    const int logs = count(fx.db(), "kv_xtgl_xtrz");
    for (const Case& c : cases) {
        auto r = rules.save(c.r);
        EXPECT_EQ(r.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(r.status().field(), QString::fromLatin1(c.field));
    }
    EXPECT_EQ(count(fx.db(), "kv_xtgl_xtrz"), logs);
    EXPECT_EQ(count(fx.db(), "kv_khgl_clda"), 3);
    // The vehicle's own plate does not count against it.
    VehicleRecord first = *rules.load(1);
    first.bz = QStringLiteral("换了机油");
    ASSERT_TRUE(rules.save(first));
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT bz FROM kv_khgl_clda WHERE id = 1")), QStringLiteral("换了机油"));
    // The highest id is the newest log entry, here the one written by the edit just made.
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("车辆档案(修改)"));
}

TEST(VehicleFile, NewVehicleCopiesItsOwnerOnce) {
    test::SessionFixture fx;
    VehicleFileRules rules(fx.session());
    VehicleRecord v = vehicle(QStringLiteral("京D88888"), QStringLiteral("赵六"));
    // Codes are given without the marker; saving puts "@@" in front, as the stored row shows
    // below.
    v.cphm_ty = QStringLiteral("JD88888");
    v.khmc_ty = QStringLiteral("ZL");
    v.khdm = QStringLiteral("BD88");
    v.khlb = QStringLiteral("零售客户");
    v.lxr = QStringLiteral("赵六");
    v.lxr_ty = QStringLiteral("ZL");
    v.lxdh = QStringLiteral("135");
    v.gsdz = QStringLiteral("朝阳");
    v.sh = QStringLiteral("S1");
    v.khyh = QStringLiteral("建行");
    v.khzh = QStringLiteral("6227");
    v.bz = QStringLiteral("老车");
    v.yc = QStringLiteral("珍珠白");
    v.bxfrq = QStringLiteral("2027-01-05");
    // With both flags set, saving the new vehicle also files its owner as customer and as
    // supplier. The flags are stored as 是; tzwl, left untouched here, is stored as 否.
    v.khbs = true;
    v.gysbs = true;
    auto id = rules.save(v);
    ASSERT_TRUE(id) << id.message().toStdString();

    const auto row = fx.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_clda"));
    EXPECT_EQ(row->text("cphm_ty"), QStringLiteral("@@JD88888"));
    EXPECT_EQ(row->text("khmc_ty"), QStringLiteral("@@ZL"));
    EXPECT_EQ(row->text("khbs"), QStringLiteral("是"));
    EXPECT_EQ(row->text("gysbs"), QStringLiteral("是"));
    EXPECT_EQ(row->text("tzwl"), QStringLiteral("否"));
    EXPECT_EQ(row->text("yc"), QStringLiteral("珍珠白"));
    EXPECT_EQ(row->text("bxfrq"), QStringLiteral("2027-01-05"));
    // The test never sets this code, so saving must have derived it. The check stops at the marker
    // and doesn't pin the code itself.
    EXPECT_TRUE(row->text("wbdm_cp").startsWith(QStringLiteral("@@")));

    const auto c = fx.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_khda"));
    ASSERT_TRUE(c);
    const std::pair<const char*, const char*> customer[] = {
        {"khmc", "赵六"}, {"khmc_ty", "@@ZL"}, {"khdm", "BD88"}, {"khlb", "零售客户"}, {"lxr", "赵六"}, {"lxr_ty", "@@ZL"},
        {"lxdh", "135"},  {"gsdz", "朝阳"},   {"sh", "S1"},      {"khyh", "建行"},     {"khzh", "6227"}, {"bz", "老车"}};
    for (const auto& [col, value] : customer) EXPECT_EQ(c->text(QString::fromLatin1(col)), QString::fromUtf8(value)) << col;
    // The copy carries over the ShortCode but leaves the owner's WubiCode NULL.
    EXPECT_TRUE(c->isNull("wbdm"));
    const auto s = fx.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_gysda"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text("khmc"), QStringLiteral("赵六"));
    EXPECT_EQ(s->text("khdm"), QStringLiteral("BD88"));
    // The class goes to the customer row but not to the supplier row, although the vehicle has
    // one.
    EXPECT_TRUE(s->isNull("khlb"));

    // A second vehicle of the same owner adds no partner.
    v.cphm = QStringLiteral("京D99999");
    // The plate alone was changed and cphm_ty is still JD88888: the plate must be unique, its code
    // need not be.
    ASSERT_TRUE(rules.save(v));
    EXPECT_EQ(count(fx.db(), "kv_khgl_khda"), 1);
    EXPECT_EQ(count(fx.db(), "kv_khgl_gysda"), 1);

    // Editing never copies, whatever the boxes say; the stored flag stays "是".
    fx.db().exec(QStringLiteral("DELETE FROM kv_khgl_khda"));
    // With both partner tables emptied, a copy made by the edit would show up as a count of 1.
    fx.db().exec(QStringLiteral("DELETE FROM kv_khgl_gysda"));
    VehicleRecord edited = *rules.load(*id);
    EXPECT_TRUE(edited.khbs);
    ASSERT_TRUE(rules.save(edited));
    EXPECT_EQ(count(fx.db(), "kv_khgl_khda"), 0);
    EXPECT_EQ(count(fx.db(), "kv_khgl_gysda"), 0);
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT khbs FROM kv_khgl_clda WHERE id = :id"), {{"id", *id}}), QStringLiteral("是"));
}

TEST(VehicleFile, AFailedCopyLeavesNoVehicleAndNoPartner) {
    test::SessionFixture fx;
    VehicleFileRules rules(fx.session());
    // The trigger makes the supplier insert fail, so the save breaks while the owner is being
    // copied.
    test::failWrites(fx.db(), QStringLiteral("no_copy"), QStringLiteral("BEFORE INSERT ON kv_khgl_gysda"), QStringLiteral("disk full"));
    VehicleRecord v = vehicle(QStringLiteral("京E1"), QStringLiteral("孙七"));
    v.khbs = true;
    v.gysbs = true;
    auto saved = rules.save(v);
    // The caller gets the general message, not the database's "disk full".
    EXPECT_EQ(saved.message(), PartnerFileRules::kSaveFailed);
    // Vehicle and partners stand or fall together: neither the vehicle nor the customer row may
    // remain. The log entry checked below is there in spite of the failure.
    EXPECT_EQ(count(fx.db(), "kv_khgl_clda"), 0);
    EXPECT_EQ(count(fx.db(), "kv_khgl_khda"), 0);
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("车辆档案(新增)"));
}

TEST(VehicleFile, AnEditOfADeletedVehicleWritesNothing) {
    test::SessionFixture fx;
    fillVehicles(fx.db());
    VehicleFileRules rules(fx.session());
    VehicleRecord v = *rules.load(2);
    // Deleted by plain SQL behind the rules' back, so the loaded record still carries id 2.
    fx.db().exec(QStringLiteral("DELETE FROM kv_khgl_clda WHERE id = 2"));
    v.bz = QStringLiteral("x");
    auto saved = rules.save(v);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(saved.message().contains(QStringLiteral("已不存在")));
    // Two rows left means that the save did not bring the vehicle back as a new row.
    EXPECT_EQ(count(fx.db(), "kv_khgl_clda"), 2);
    ASSERT_TRUE(rules.remove(1));
    EXPECT_EQ(count(fx.db(), "kv_khgl_clda"), 1);
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("车辆档案(删除)"));
}

// Another station changed the vehicle while the dialog was open: its save writes nothing.
TEST(VehicleFile, AnEditOfAVehicleChangedMeanwhileWritesNothing) {
    test::SessionFixture fx;
    fillVehicles(fx.db());
    VehicleFileRules rules(fx.session());
    // Kept unchanged as the baseline; the edits go into a copy, because the save needs both states
    // to notice a foreign change.
    const VehicleRecord opened = *rules.load(2);
    fx.temp().openAnother()->exec(QStringLiteral("UPDATE kv_khgl_clda SET lxdh = '13911112222' WHERE id = 2"));
    VehicleRecord typed = opened;
    typed.bz = QStringLiteral("换机油");
    // The other station changed the phone and this one the remark. The save is refused even though
    // the two changes don't overlap.
    const auto saved = rules.save(typed, opened);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.message(), QStringLiteral("该车辆已被其他用户修改，修改没有保存，请重新打开后再修改！"));
    EXPECT_EQ(rules.load(2)->bz, opened.bz);
    EXPECT_EQ(rules.load(2)->lxdh, QStringLiteral("13911112222"));
    // Opened again, the same change goes through.
    typed = *rules.load(2);
    typed.bz = QStringLiteral("换机油");
    // The baseline is read afresh and matches the stored row, so the save is accepted.
    ASSERT_TRUE(rules.save(typed, *rules.load(2)));
    EXPECT_EQ(rules.load(2)->bz, QStringLiteral("换机油"));
}

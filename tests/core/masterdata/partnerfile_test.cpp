// The customer and supplier files: filters, checks, copies into the other file, delete.
#include "support/fixture.h"

#include "masterdata/partnerfile.h"
#include "shell/shellrules.h"

#include <gtest/gtest.h>

#include <set>

using namespace kv;

namespace {

// Tests that loop over this run the same checks on both files and build a new fixture for each
// kind, so nothing written for customers is there when suppliers are tested.
const PartnerKind kKinds[] = {PartnerKind::Customer, PartnerKind::Supplier};

// Four partners with their codes as the dialogs store them.
void fillPartners(Database& db, const QString& table) {
    // The tests address these rows as ids 1 to 4, so the table must be new and the order of the
    // rows must stay. Rows 1 and 3 overlap on purpose in name, code, contact and phone, to tell
    // exact from fuzzy. Rows 2 and 4 both contain 100, but only row 2 has "100%". The table name
    // goes in through arg(), so a seeded text must not itself contain the marker used for it.
    db.exec(QStringLiteral(
                "INSERT INTO %1 (khmc, khmc_ty, wbdm, khdm, lxr, lxr_ty, lxdh, khlb) VALUES "
                "('汽配城', '@@QPC', '@@ISF', 'K001', '张三', '@@ZS', '13800001111', '零售客户'),"
                "('100%配件', '@@100%PJ', '@@100%SW', 'K002', '李四', '@@LS', '13900002222', '单位客户'),"
                "('汽配城东店', '@@QPCDD', '@@ISFAY', 'K0010', '张三丰', '@@ZSF', '13800001111', '单位客户'),"
                "('配件100个', '@@PJ100G', '@@SW100W', 'K100', '王五', '@@WW', '13700003333', '')")
                .arg(table));
}

// Reads the first column of the list query as the row id, so the id has to stay in front there.
// The set drops order and repeats; a test that cares for either must check it separately.
std::set<qint64> ids(const ListQuery& q) {
    std::set<qint64> out;
    QSqlQuery r = q.run();
    while (r.next()) out.insert(r.value(0).toLongLong());
    return out;
}

// The entry with the highest id is the latest one, so this gives the log text of the action just
// done, provided nothing else has logged in between.
QString lastLog(Database& db) { return db.scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")); }
qint64 logCount(Database& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toLongLong(); }

// The smallest record that save() accepts: a name and its ShortCode, typed without "@@". The id is
// left alone, which makes save() add a row rather than change one.
PartnerRecord partner(const QString& name, const QString& code) {
    PartnerRecord r;
    r.khmc = name;
    r.khmc_ty = code;
    return r;
}

}  // namespace

// Every case runs against both files with the same expected ids, since the two tables get the same
// four rows. A filter that worked for one kind only would fail under the other's caption.
TEST(PartnerFile, FilterCases) {
    struct Case {
        const char* what;
        PartnerFilter f;
        std::set<qint64> expected;
    };
    // The trailing defaults leave a box empty, and an empty box does not narrow the list, so a
    // case names just the boxes it is about. The texts hold Chinese characters and therefore go
    // through fromUtf8().
    auto F = [](bool exact, const char* khmc, const char* khdm = "", const char* khlb = "", const char* lxr = "", const char* lxdh = "") {
        return PartnerFilter{exact, QString::fromUtf8(khmc), QString::fromUtf8(khdm), QString::fromUtf8(khlb),
                             QString::fromUtf8(lxr), QString::fromUtf8(lxdh)};
    };
    // Exact and fuzzy cases come in pairs over the same text: "qpc" gives row 1 when exact,
    // because row 3 holds @@QPCDD, and rows 1 and 3 when fuzzy. The class is the exception and is
    // compared whole in both modes, so "单位" finds nothing although two rows have 单位客户. Filled
    // boxes are joined by AND: contact 张三 alone gives 1 and 3, and code K0010 leaves 3.
    const Case cases[] = {
        {"no filter", F(false, ""), {1, 2, 3, 4}},
        {"fuzzy name part", F(false, "汽配"), {1, 3}},
        {"blanks around the text", F(false, " 汽配 "), {1, 3}},
        {"exact name", F(true, "汽配城"), {1}},
        {"exact ShortCode in lower case", F(true, "qpc"), {1}},
        {"fuzzy ShortCode in lower case", F(false, "qpc"), {1, 3}},
        {"exact WubiCode", F(true, "ISF"), {1}},
        {"exact WubiCode in lower case", F(true, "isf"), {1}},
        {"fuzzy WubiCode", F(false, "isfa"), {3}},
        {"a name with % in it", F(false, "100%"), {2}},
        {"exact name with %", F(true, "100%配件"), {2}},
        {"_ is no wildcard", F(false, "_"), {}},
        {"fuzzy code", F(false, "", "K001"), {1, 3}},
        {"exact code", F(true, "", "K001"), {1}},
        {"class is exact even when fuzzy", F(false, "", "", "单位"), {}},
        {"class", F(false, "", "", "单位客户"), {2, 3}},
        {"exact contact", F(true, "", "", "", "张三"), {1}},
        {"fuzzy contact", F(false, "", "", "", "张三"), {1, 3}},
        {"exact contact ShortCode", F(true, "", "", "", "zs"), {1}},
        {"fuzzy contact ShortCode", F(false, "", "", "", "zs"), {1, 3}},
        {"fuzzy phone", F(false, "", "", "", "", "0000111"), {1, 3}},
        {"exact phone", F(true, "", "", "", "", "13800001111"), {1, 3}},
        {"contact and code narrow each other", F(false, "", "K0010", "", "张三"), {3}},
        {"name and class narrow each other", F(false, "qpc", "", "零售客户"), {1}},
    };
    // The fixture is made inside the loop so that the ids start at 1 again for each kind.
    for (PartnerKind kind : kKinds) {
        test::SessionFixture fx;
        PartnerFileRules rules(fx.session(), kind);
        fillPartners(fx.db(), rules.variant().table);
        for (const Case& c : cases) {
            SCOPED_TRACE((rules.variant().caption + QStringLiteral(": ") + QString::fromUtf8(c.what)).toStdString());
            auto q = rules.listQuery(false);
            q->setFilter(PartnerFileRules::filter(c.f));
            EXPECT_EQ(ids(*q), c.expected);
            // The set in ids() hides a row returned twice, and count() is a call of its own, so
            // the number is compared as well as the ids.
            EXPECT_EQ(q->count(), qint64(c.expected.size()));
        }
    }
}

// Checks what the list shows apart from its filter: the newest row first, column titles that carry
// the supplier's noun, and the classes offered for each kind.
TEST(PartnerFile, ListOrderAndColumns) {
    test::SessionFixture fx;
    PartnerFileRules rules(fx.session(), PartnerKind::Supplier);
    fillPartners(fx.db(), rules.variant().table);
    auto all = rules.listQuery(true);
    QSqlQuery r = all->run();
    ASSERT_TRUE(r.next());
    // Four rows were filled in, so id 4 on top shows descending order.
    EXPECT_EQ(r.value(0).toLongLong(), 4);  // newest first
    EXPECT_EQ(rules.listQuery(false)->columns()[1].title, QStringLiteral("供应商名称"));
    EXPECT_EQ(rules.listQuery(false)->columns()[5].title, QStringLiteral("供应商类别"));
    // The expected classes are those a new database already holds. Each kind sees its own and none
    // of the other's.
    EXPECT_EQ(rules.classes(), QStringList{QStringLiteral("配件供应商")});
    EXPECT_EQ(PartnerFileRules(fx.session(), PartnerKind::Customer).classes(),
              (QStringList{QStringLiteral("零售客户"), QStringLiteral("单位客户")}));
    // A class whose kind an earlier release stored with a blank behind it is of that kind.
    fx.db().insertRow(QStringLiteral("kv_jbxx_khlb"), {{QStringLiteral("khmc"), QStringLiteral("修理厂")}, {QStringLiteral("khlb"), QStringLiteral("客户\u3000")}});
    // The blank behind 客户 in the inserted row is U+3000, the full-width space, so trimming ASCII
    // spaces alone would miss it. The added class comes after the two that were there.
    EXPECT_EQ(PartnerFileRules(fx.session(), PartnerKind::Customer).classes(),
              (QStringList{QStringLiteral("零售客户"), QStringLiteral("单位客户"), QStringLiteral("修理厂")}));
    // The new class belongs to customers, so the supplier's list must not grow.
    EXPECT_EQ(rules.classes(), QStringList{QStringLiteral("配件供应商")});
}

// Pins the rights, tables and form names of both variants as literal values. The two sets of
// rights have no entry in common, so permission for one file gives none for the other.
TEST(PartnerFile, EachFileHasItsOwnRightsAndTexts) {
    const PartnerVariant& c = partnerVariant(PartnerKind::Customer);
    const PartnerVariant& s = partnerVariant(PartnerKind::Supplier);
    EXPECT_EQ((QStringList{c.addRight, c.editRight, c.deleteRight, c.printRight, c.exportRight}),
              (QStringList{"qx298", "qx299", "qx300", "qx301", "qx302"}));
    EXPECT_EQ((QStringList{s.addRight, s.editRight, s.deleteRight, s.printRight, s.exportRight}),
              (QStringList{"qx303", "qx304", "qx305", "qx306", "qx307"}));
    EXPECT_EQ(c.table, QStringLiteral("kv_khgl_khda"));
    // The two files point at each other: the copy made on saving a customer goes into the table
    // the supplier file lists, and the other way round.
    EXPECT_EQ(c.copyTable, s.table);
    EXPECT_EQ(s.copyTable, c.table);
    EXPECT_EQ(s.listName, QStringLiteral("TForm_khgl_gysda"));
    EXPECT_EQ(s.dialogName, QStringLiteral("TForm_khgl_gysda_lrxg"));
}

// Goes through the refusals of save() for both kinds: an empty name, an empty ShortCode, and a
// name that another row has. Every refusal must leave the log and the rows as they were; a save of
// an unchanged row must still pass.
TEST(PartnerFile, RequiredFieldsAndDuplicatesStopBeforeAnythingIsWritten) {
    for (PartnerKind kind : kKinds) {
        test::SessionFixture fx;
        PartnerFileRules rules(fx.session(), kind);
        const QString noun = rules.variant().noun;
        SCOPED_TRACE(noun.toStdString());
        fillPartners(fx.db(), rules.variant().table);
        // Taken after the rows are filled in and before the first refused save, so that one
        // comparison further down covers all the refusals together.
        const qint64 logs = logCount(fx.db());

        auto r = rules.save(partner(QString(), QStringLiteral("X")));
        EXPECT_EQ(r.message(), QStringLiteral("【%1名称】不能为空！").arg(noun));
        // The status also carries the column of the box at fault, so a caller can tell which input
        // was refused without reading the message.
        EXPECT_EQ(r.status().field(), QStringLiteral("khmc"));
        r = rules.save(partner(QStringLiteral("新客"), QString()));
        EXPECT_EQ(r.message(), QStringLiteral("【%1名称助记码】不能为空！").arg(noun));
        EXPECT_EQ(r.status().field(), QStringLiteral("khmc_ty"));
        // A new record under the name of row 1. The other columns are empty, which shows that the
        // name alone decides.
        r = rules.save(partner(QStringLiteral("汽配城"), QStringLiteral("QPC")));
        EXPECT_EQ(r.message(), QStringLiteral("该%1名称已存在,请重新输入！").arg(noun));

        // Renaming a row to another row's name is refused as well.
        PartnerRecord second = *rules.load(2);
        second.khmc = QStringLiteral("汽配城");
        EXPECT_FALSE(rules.save(second));
        EXPECT_EQ(logCount(fx.db()), logs);
        // Row 2 must still have its old name, since a refused rename may not reach the table.
        EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT khmc FROM %1 WHERE id = 2").arg(rules.variant().table)),
                  QStringLiteral("100%配件"));

        // Saving a row unchanged passes: its own name does not count.
        const PartnerRecord first = *rules.load(1);
        auto same = rules.save(first);
        ASSERT_TRUE(same) << same.message().toStdString();
        // A save that changes no value is logged as an edit all the same.
        EXPECT_EQ(lastLog(fx.db()), rules.variant().caption + QStringLiteral("(修改)"));
    }
}

// Follows one new customer into the table and back. Codes are typed plain and stored with "@@",
// ticks are stored as 是 or 否, and load() turns both back into what the dialog shows.
TEST(PartnerFile, SaveStoresCodesFlagsAndLog) {
    test::SessionFixture fx;
    PartnerFileRules rules(fx.session(), PartnerKind::Customer);
    PartnerRecord r = partner(QStringLiteral("汽配城"), QStringLiteral("QPC"));
    r.lxr = QStringLiteral("张三");
    r.lxr_ty = QStringLiteral("ZS");
    // This class is not among those classes() offers. Save keeps it as typed, so the class box is
    // not bound to its list.
    r.khlb = QStringLiteral("自定类别");
    r.tzwl = true;
    auto id = rules.save(r);
    ASSERT_TRUE(id) << id.message().toStdString();
    const auto row = fx.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_khda WHERE id = :id"), {{"id", *id}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("khmc_ty"), QStringLiteral("@@QPC"));
    // The test sets no wbdm, so this value is worked out by save() from the name: 汽配城 gives @@ISF,
    // as in the rows of fillPartners().
    EXPECT_EQ(row->text("wbdm"), QStringLiteral("@@ISF"));
    EXPECT_EQ(row->text("lxr_ty"), QStringLiteral("@@ZS"));
    EXPECT_EQ(row->text("khlb"), QStringLiteral("自定类别"));
    EXPECT_EQ(row->text("tzwl"), QStringLiteral("是"));
    EXPECT_EQ(row->text("gysbs"), QStringLiteral("否"));
    EXPECT_EQ(lastLog(fx.db()), QStringLiteral("客户档案(新增)"));
    // Without the gysbs tick, saving a customer must not touch the supplier table.
    EXPECT_EQ(fx.db().scalar(QStringLiteral("SELECT count(*) FROM kv_khgl_gysda")).toInt(), 0);

    // Loading gives the boxes back: codes without "@", ticks from "是".
    const PartnerRecord back = *rules.load(*id);
    EXPECT_EQ(back.khmc_ty, QStringLiteral("QPC"));
    EXPECT_EQ(back.lxr_ty, QStringLiteral("ZS"));
    EXPECT_TRUE(back.tzwl);
    EXPECT_FALSE(back.gysbs);
    EXPECT_EQ(rules.findByName(QStringLiteral("汽配城"))->id, *id);
    // An unknown name gives an empty result, so callers must test it before they dereference it.
    EXPECT_FALSE(rules.findByName(QStringLiteral("没有的客户")));
}

// Saves a customer with all its boxes filled and both ticks set, then compares the supplier row
// column by column. The second half saves again to show that an existing supplier is left alone.
TEST(PartnerFile, AlsoSupplierCopyHasTheStatedColumns) {
    test::SessionFixture fx;
    PartnerFileRules customers(fx.session(), PartnerKind::Customer);
    PartnerRecord r = partner(QStringLiteral("汽配城"), QStringLiteral("QPC"));
    r.khdm = QStringLiteral("K9");
    r.khlb = QStringLiteral("零售客户");
    r.lxr = QStringLiteral("张三");
    r.lxr_ty = QStringLiteral("ZS");
    r.lxdh = QStringLiteral("138");
    r.cz = QStringLiteral("010");
    r.yb = QStringLiteral("100000");
    r.email = QStringLiteral("a@b.cn");
    r.wz = QStringLiteral("qpc.cn");
    r.gsdz = QStringLiteral("北京");
    r.sh = QStringLiteral("SH1");
    r.khyh = QStringLiteral("工行");
    r.khzh = QStringLiteral("6222");
    r.bz = QStringLiteral("备注");
    r.tzwl = true;
    r.gysbs = true;
    ASSERT_TRUE(customers.save(r));
    // There is no WHERE because the copy is the only row the supplier table can hold here.
    const auto s = fx.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_gysda"));
    ASSERT_TRUE(s);
    const std::pair<const char*, const char*> expected[] = {
        {"khmc", "汽配城"}, {"khmc_ty", "@@QPC"}, {"khdm", "K9"}, {"lxr", "张三"}, {"lxr_ty", "@@ZS"}, {"lxdh", "138"},
        {"cz", "010"}, {"yb", "100000"}, {"email", "a@b.cn"}, {"wz", "qpc.cn"}, {"gsdz", "北京"}, {"sh", "SH1"},
        {"khyh", "工行"}, {"khzh", "6222"}, {"bz", "备注"}};
    for (const auto& [col, value] : expected) EXPECT_EQ(s->text(QString::fromLatin1(col)), QString::fromUtf8(value)) << col;
    // These must be NULL, not just empty. The customer row does have values in them, such as 零售客户
    // as its class, so this shows that they are left out of the copy on purpose.
    for (const char* empty : {"khlb", "wbdm", "tzwl", "gysbs"}) EXPECT_TRUE(s->isNull(QString::fromLatin1(empty))) << empty;

    // A supplier of that name exists already: nothing is added or changed.
    r.id = 1;
    // With the id set, this save is an edit of the first customer. The new code K10 belongs to the
    // customer only; the supplier found under the same name keeps K9.
    r.khdm = QStringLiteral("K10");
    ASSERT_TRUE(customers.save(r));
    EXPECT_EQ(fx.db().scalar(QStringLiteral("SELECT count(*) FROM kv_khgl_gysda")).toInt(), 1);
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT khdm FROM kv_khgl_gysda")), QStringLiteral("K9"));
}

// The copy is not tied to adding a record: a customer first saved without the tick gets its
// supplier row when a later edit sets it.
TEST(PartnerFile, TickingAlsoSupplierOnAnEditAddsTheSupplier) {
    test::SessionFixture fx;
    PartnerFileRules customers(fx.session(), PartnerKind::Customer);
    auto id = customers.save(partner(QStringLiteral("老客户"), QStringLiteral("LKH")));
    ASSERT_TRUE(id);
    // Loading the saved row brings its id along, without which the next save would try to add a
    // second customer and be refused for its name.
    PartnerRecord r = *customers.load(*id);
    r.gysbs = true;
    ASSERT_TRUE(customers.save(r));
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT khmc FROM kv_khgl_gysda")), QStringLiteral("老客户"));
    EXPECT_EQ(fx.db().scalarText(QStringLiteral("SELECT gysbs FROM kv_khgl_khda")), QStringLiteral("是"));
}

// The same tick on a supplier means a copy in the customer file. That table has xyed and its
// two-decimal twin xyed_px, which the copy must fill with "0" and "0.00", while class and wbdm
// stay NULL.
TEST(PartnerFile, AlsoCustomerCopyOfASupplierHasCreditLimitZero) {
    test::SessionFixture fx;
    PartnerFileRules suppliers(fx.session(), PartnerKind::Supplier);
    PartnerRecord r = partner(QStringLiteral("配件批发"), QStringLiteral("PJPF"));
    r.khlb = QStringLiteral("配件供应商");
    r.gysbs = true;
    ASSERT_TRUE(suppliers.save(r));
    EXPECT_EQ(lastLog(fx.db()), QStringLiteral("供应商档案(新增)"));
    const auto c = fx.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_khda"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->text("khmc"), QStringLiteral("配件批发"));
    EXPECT_EQ(c->text("khmc_ty"), QStringLiteral("@@PJPF"));
    EXPECT_EQ(c->text("xyed"), QStringLiteral("0"));
    EXPECT_EQ(c->text("xyed_px"), QStringLiteral("0.00"));
    EXPECT_TRUE(c->isNull("khlb"));
    EXPECT_TRUE(c->isNull("wbdm"));
}

// The partner's row and its copy stand or fall together. If the copy cannot be written, the
// partner's own row must be gone too, or a second try would be refused because the name exists.
TEST(PartnerFile, AFailedCopyLeavesNeitherRow) {
    for (PartnerKind kind : kKinds) {
        test::SessionFixture fx;
        PartnerFileRules rules(fx.session(), kind);
        SCOPED_TRACE(rules.variant().noun.toStdString());
        // The trigger is on the other file's table only, so the partner's own insert is not what
        // fails. The caller gets the general kSaveFailed text, not the database's "disk full".
        test::failWrites(fx.db(), QStringLiteral("no_copy"), QStringLiteral("BEFORE INSERT ON %1").arg(rules.variant().copyTable),
                         QStringLiteral("disk full"));
        PartnerRecord r = partner(QStringLiteral("新伙伴"), QStringLiteral("XHB"));
        r.gysbs = true;
        auto saved = rules.save(r);
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.message(), PartnerFileRules::kSaveFailed);
        EXPECT_EQ(fx.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(rules.variant().table)).toInt(), 0);
        // The log row of the attempt stays.
        EXPECT_EQ(lastLog(fx.db()), rules.variant().caption + QStringLiteral("(新增)"));
        // Without the copy the same partner saves.
        r.gysbs = false;
        // The trigger is still in place, so success here also shows that a save without the tick
        // never inserts into the other table.
        EXPECT_TRUE(rules.save(r));
    }
}

// An edit whose row has vanished must neither bring the row back nor leave a copy behind. The
// gysbs tick is set so that a copy would be made if save() did not stop in time.
TEST(PartnerFile, AnEditOfADeletedRowWritesNothing) {
    test::SessionFixture fx;
    PartnerFileRules rules(fx.session(), PartnerKind::Customer);
    fillPartners(fx.db(), rules.variant().table);
    // The row has to be loaded before the delete, because load() of a missing id gives nothing to
    // dereference.
    PartnerRecord r = *rules.load(3);
    // Another station deletes the row while the dialog is open.
    fx.temp().openAnother()->exec(QStringLiteral("DELETE FROM kv_khgl_khda WHERE id = 3"));
    r.khmc = QStringLiteral("改名");
    r.gysbs = true;
    auto saved = rules.save(r);
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.message().contains(QStringLiteral("已不存在"))) << saved.message().toStdString();
    // Four rows less the deleted one make 3; a count of 4 would mean that the edit had added the
    // partner again.
    EXPECT_EQ(fx.db().scalar(QStringLiteral("SELECT count(*) FROM kv_khgl_khda")).toInt(), 3);
    EXPECT_EQ(fx.db().scalar(QStringLiteral("SELECT count(*) FROM kv_khgl_khda WHERE khmc = '改名'")).toInt(), 0);
    EXPECT_EQ(fx.db().scalar(QStringLiteral("SELECT count(*) FROM kv_khgl_gysda")).toInt(), 0);
}

// Two stations edit the same partner: the later save of a row changed since it was opened is
// refused, in both files; a save on the row as it still is goes through.
TEST(PartnerFile, AnEditOfARowChangedMeanwhileWritesNothing) {
    for (PartnerKind kind : kKinds) {
        test::SessionFixture fx;
        PartnerFileRules rules(fx.session(), kind);
        fillPartners(fx.db(), rules.variant().table);
        const PartnerRecord opened = *rules.load(1);
        // The other station changes the phone, while the edit below changes the code. The save is
        // refused although the two touch different columns, so the check is on the record and not
        // just on the box that was typed in.
        fx.temp().openAnother()->exec(QStringLiteral("UPDATE %1 SET lxdh = '13800009999' WHERE id = 1").arg(rules.variant().table));
        PartnerRecord typed = opened;
        typed.khdm = QStringLiteral("K009");
        // The second argument is the record as it was when the dialog opened. Save compares the
        // stored row with it, so a caller must pass the loaded record untouched and type into a
        // copy.
        const auto saved = rules.save(typed, opened);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.message(), QStringLiteral("该%1已被其他用户修改，修改没有保存，请重新打开后再修改！").arg(rules.variant().noun));
        // Both columns are read back: the typed code was not written, and the other station's
        // phone was not overwritten with the old one.
        EXPECT_EQ(rules.load(1)->khdm, QStringLiteral("K001"));
        EXPECT_EQ(rules.load(1)->lxdh, QStringLiteral("13800009999"));

        // Opening again gives a base that matches the stored row, and the same typing then goes
        // through.
        const PartnerRecord fresh = *rules.load(1);
        typed = fresh;
        typed.khdm = QStringLiteral("K009");
        ASSERT_TRUE(rules.save(typed, fresh));
        EXPECT_EQ(rules.load(1)->khdm, QStringLiteral("K009"));
    }
}

// Deletes one of four suppliers and checks that it is gone, that a neighbour is still there, and
// that the log names the supplier file.
TEST(PartnerFile, RemoveDeletesAndLogs) {
    test::SessionFixture fx;
    PartnerFileRules rules(fx.session(), PartnerKind::Supplier);
    fillPartners(fx.db(), rules.variant().table);
    ASSERT_TRUE(rules.remove(2));
    EXPECT_FALSE(rules.load(2));
    EXPECT_TRUE(rules.load(1));
    EXPECT_EQ(lastLog(fx.db()), QStringLiteral("供应商档案(删除)"));
}

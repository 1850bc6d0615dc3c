// The nine dictionaries through one rules class: every variant runs the same cases.
#include "support/fixture.h"

#include "admin/dictionaryrules.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

QString lastLog(Database& db) {
    return db.scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1"));
}

int rows(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

DictionaryEntry entry(const DictionaryVariant& v, const QString& name, const QString& code, const QString& bz) {
    DictionaryEntry e{name, code, bz, {}, {}};
    if (v.extra == DictionaryVariant::Extra::TaxRate) e.sl = QStringLiteral("13");
    if (v.extra == DictionaryVariant::Extra::PartnerKind) e.khlb = QStringLiteral("供应商");
    return e;
}

}  // namespace

TEST(DictionaryVariants, NineTabsWithTheirTablesAndColumns) {
    const auto& v = dictionaryVariants();
    ASSERT_EQ(v.size(), 9);
    QStringList captions, tables, names, suffixes, refresh;
    for (const auto& d : v) {
        captions << d.caption;
        tables << d.table;
        names << d.nameColumn + u'/' + d.nameLabel;
        suffixes << d.suffix;
        refresh << d.refreshButton;
    }
    EXPECT_EQ(captions.join(u','), QStringLiteral("发票类型,付款方式,计量单位,商品产地,车辆类型,货物分类,货位设置,部门信息,客户类别"));
    EXPECT_EQ(tables.join(u','), QStringLiteral("vm64_zd_fplx,vm64_zd_fkfs,vm64_zd_jldw,vm64_zd_spcd,vm64_zd_cllx,"
                                                "vm64_zd_hwfl,vm64_zd_cksz,vm64_zd_bmxx,kv_jbxx_khlb"));
    EXPECT_EQ(names[5], QStringLiteral("flmmc/货物分类"));
    EXPECT_EQ(names[6], QStringLiteral("ckmc/货位名称"));
    EXPECT_EQ(names[8], QStringLiteral("khmc/类别名称"));
    EXPECT_EQ(suffixes.join(u','), QStringLiteral(",1,2,3,4,5,6,7,8"));
    EXPECT_EQ(refresh[6], QStringLiteral("B_hwsz"));
    QStringList titles;
    for (const auto& c : v[0].columns()) titles << c.title;
    EXPECT_EQ(titles.join(u','), QStringLiteral("发票类型,税率(%),备注"));
    titles.clear();
    for (const auto& c : v[8].columns()) titles << c.title;
    EXPECT_EQ(titles.join(u','), QStringLiteral("类别名称,标识,备注"));
    titles.clear();
    for (const auto& c : v[3].columns()) titles << c.title;
    EXPECT_EQ(titles.join(u','), QStringLiteral("商品产地,备注"));
}

// Add, a duplicate, change, the change of a vanished row and delete, for every dictionary.
TEST(DictionaryRules, EveryVariantAddsChangesAndDeletes) {
    for (const DictionaryVariant& v : dictionaryVariants()) {
        SCOPED_TRACE(v.table.toStdString());
        test::SessionFixture f;
        Database& db = f.db();
        DictionaryRules rules(f.session(), v);
        const int before = rows(db, v.table);

        const auto id = rules.add(entry(v, QStringLiteral("测试名称"), QStringLiteral("CSMC"), QStringLiteral("备注一")));
        ASSERT_TRUE(id) << id.message().toStdString();
        EXPECT_EQ(lastLog(db), v.caption + QStringLiteral("(新增)"));
        const auto row = db.selectOne(QStringLiteral("SELECT * FROM %1 WHERE id=:id").arg(v.table), {{QStringLiteral("id"), *id}});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(v.nameColumn), QStringLiteral("测试名称"));
        EXPECT_EQ(row->text(v.shortCodeColumn()), QStringLiteral("@@CSMC"));
        EXPECT_EQ(row->text(QStringLiteral("bz")), QStringLiteral("备注一"));
        if (v.extra == DictionaryVariant::Extra::TaxRate) {
            EXPECT_EQ(row->text(QStringLiteral("sl")), QStringLiteral("13"));
            EXPECT_EQ(row->text(QStringLiteral("sl_px")), QStringLiteral("13%"));
        }
        if (v.extra == DictionaryVariant::Extra::PartnerKind) {
            EXPECT_EQ(row->text(QStringLiteral("khlb")), QStringLiteral("供应商"));
        }

        // A name the dictionary holds is refused, naming it (blanks around it count for nothing,
        // full-width ones too), before anything is logged; a change to another row's name too. A
        // name that two rows hold from earlier stays theirs: such a row is changed keeping it.
        const QString taken = QStringLiteral("该") + v.nameLabel + QStringLiteral("【测试名称】已存在,请重新输入！");
        const int logs = rows(db, QStringLiteral("kv_xtgl_xtrz"));
        for (const QString& name : {QStringLiteral("测试名称"), QStringLiteral(" 测试名称 "), QStringLiteral("测试名称\u3000")}) {
            const auto again = rules.add(entry(v, name, QStringLiteral("CSMC"), QString()));
            EXPECT_FALSE(again);
            EXPECT_EQ(again.message(), taken);
            EXPECT_EQ(again.status().field(), v.nameColumn);
        }
        const auto other = rules.add(entry(v, QStringLiteral("另一名称"), QStringLiteral("LYMC"), QString()));
        ASSERT_TRUE(other);
        const Status renamed = rules.change(*other, entry(v, QStringLiteral("测试名称"), QStringLiteral("CSMC"), QString()));
        EXPECT_FALSE(renamed);
        EXPECT_EQ(renamed.message(), taken);
        EXPECT_EQ(rules.read(*other)->name, QStringLiteral("另一名称"));
        EXPECT_EQ(rows(db, QStringLiteral("kv_xtgl_xtrz")), logs + 1);  // only the add that stored
        // The twin from earlier holds the same name (a class: of the same kind).
        Params old{{v.nameColumn, QStringLiteral("测试名称")}};
        if (v.extra == DictionaryVariant::Extra::PartnerKind) old.insert(QStringLiteral("khlb"), QStringLiteral("供应商"));
        const qint64 twin = db.insertRow(v.table, old);
        ASSERT_TRUE(rules.change(twin, entry(v, QStringLiteral("测试名称"), QStringLiteral("CSMC"), QStringLiteral("旧数据"))));
        EXPECT_EQ(rules.read(twin)->bz, QStringLiteral("旧数据"));
        EXPECT_EQ(rows(db, v.table), before + 3);

        // Change: the same columns on the chosen row only.
        ASSERT_TRUE(rules.change(*id, entry(v, QStringLiteral("改后名称"), QStringLiteral("GHMC"), QStringLiteral("备注二"))));
        EXPECT_EQ(lastLog(db), v.caption + QStringLiteral("(修改)"));
        const auto changed = rules.read(*id);
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->name, QStringLiteral("改后名称"));
        EXPECT_EQ(changed->shortCode, QStringLiteral("GHMC"));
        EXPECT_EQ(changed->bz, QStringLiteral("备注二"));
        EXPECT_EQ(rules.read(twin)->name, QStringLiteral("测试名称"));

        // Delete, then the log row.
        ASSERT_TRUE(rules.remove(*id));
        EXPECT_EQ(lastLog(db), v.caption + QStringLiteral("(删除)"));
        EXPECT_FALSE(rules.read(*id));

        // A change of the vanished row is refused and lands nowhere else.
        const QString snapshot = db.scalarText(QStringLiteral("SELECT group_concat(%1, '|') FROM %2").arg(v.nameColumn, v.table));
        const Status gone = rules.change(*id, entry(v, QStringLiteral("不应出现"), QStringLiteral("BYCX"), QString()));
        EXPECT_FALSE(gone);
        EXPECT_EQ(gone.message(), DictionaryRules::kRowGone);
        const Status none = rules.change(0, entry(v, QStringLiteral("不应出现"), QStringLiteral("BYCX"), QString()));
        EXPECT_FALSE(none);
        EXPECT_EQ(db.scalarText(QStringLiteral("SELECT group_concat(%1, '|') FROM %2").arg(v.nameColumn, v.table)), snapshot);
        EXPECT_EQ(lastLog(db), v.caption + QStringLiteral("(修改)"));  // the attempt keeps its log row

        // The list shows the rows in the order they were added.
        auto q = rules.listQuery();
        EXPECT_EQ(q->count(), before + 2);
    }
}

// The name is required on add and on change, in every dictionary: refused with the name's label,
// nothing logged or stored, the row as it was. The other boxes may stay empty and are stored as
// empty texts (the short code as the bare "@@").
TEST(DictionaryRules, AnEmptyNameIsRefusedOnAddAndChange) {
    const QString labels[] = {QStringLiteral("发票类型"), QStringLiteral("付款方式"), QStringLiteral("计量单位"),
                              QStringLiteral("商品产地"), QStringLiteral("车辆类型"), QStringLiteral("货物分类"),
                              QStringLiteral("货位名称"), QStringLiteral("部门名称"), QStringLiteral("类别名称")};
    for (int i = 0; i < dictionaryVariants().size(); ++i) {
        const DictionaryVariant& v = dictionaryVariants()[i];
        SCOPED_TRACE(v.table.toStdString());
        test::SessionFixture f;
        Database& db = f.db();
        DictionaryRules rules(f.session(), v);
        const QString message = QStringLiteral("【") + labels[i] + QStringLiteral("】不能为空！");
        const int before = rows(db, v.table);
        const int logs = rows(db, QStringLiteral("kv_xtgl_xtrz"));

        for (const QString& name : {QString(), QStringLiteral("  ")}) {
            const auto added = rules.add(entry(v, name, QStringLiteral("KB"), QStringLiteral("备注")));
            EXPECT_FALSE(added);
            EXPECT_EQ(added.message(), message);
            EXPECT_EQ(added.status().field(), v.nameColumn);
        }
        EXPECT_EQ(rows(db, v.table), before);

        const auto id = rules.add(entry(v, QStringLiteral("名称"), QString(), QString()));
        ASSERT_TRUE(id) << id.message().toStdString();
        const auto stored = db.selectOne(QStringLiteral("SELECT * FROM %1 WHERE id=:id").arg(v.table), {{QStringLiteral("id"), *id}});
        EXPECT_EQ(stored->text(v.shortCodeColumn()), QStringLiteral("@@"));
        EXPECT_FALSE(stored->isNull(QStringLiteral("bz")));
        EXPECT_EQ(stored->text(QStringLiteral("bz")), QString());

        const Status changed = rules.change(*id, entry(v, QString(), QString(), QString()), rules.read(*id));
        EXPECT_FALSE(changed);
        EXPECT_EQ(changed.message(), message);
        EXPECT_EQ(rules.read(*id)->name, QStringLiteral("名称"));
        EXPECT_EQ(rows(db, QStringLiteral("kv_xtgl_xtrz")), logs + 1);  // only the add that stored
    }
}

TEST(DictionaryRules, TaxRateForms) {
    struct Case {
        const char* typed;
        bool ok;
        const char* sl;
        const char* slPx;
    };
    const Case cases[] = {
        {"13", true, "13", "13%"},     {"0", true, "0", "0%"},           {"", false, "", ""},
        {"12.5", true, "12.5", "12.5%"}, {"2000", true, "2000", "2000%"}, {"2000.5", false, "", ""},
        {"abc", false, "", ""},        {"-1", false, "", ""},            {"1.2.3", false, "", ""},
        {"13.123456", true, "13.123456", "13.123456%"},  // every decimal typed, as typed
        // A point at either end, as the box takes it: the same number, a digit on each side of the
        // point; a point alone is no number.
        {".5", true, "0.5", "0.5%"},   {"5.", true, "5", "5%"},          {".", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        test::SessionFixture f;
        DictionaryRules rules(f.session(), dictionaryVariants()[0]);
        const int logs = f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt();
        DictionaryEntry e{QStringLiteral("专用发票"), QStringLiteral("ZYFP"), {}, QString::fromUtf8(c.typed), {}};
        const Result<qint64> id = rules.add(e);
        // Every attempt leaves its log row, but an empty rate: a type without one is refused as
        // the name is, before anything is logged.
        const bool empty = e.sl.isEmpty();
        EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt(), logs + (empty ? 0 : 1));
        ASSERT_EQ(bool(id), c.ok) << id.message().toStdString();
        if (!c.ok) {
            EXPECT_EQ(id.message(), DictionaryRules::kRateRange);
            EXPECT_EQ(id.status().field(), QStringLiteral("sl"));
            EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_fplx WHERE fplx = '专用发票'")).toInt(), 0);
            continue;
        }
        const auto row = f.db().selectOne(QStringLiteral("SELECT sl, sl_px FROM vm64_zd_fplx WHERE id=:id"), {{QStringLiteral("id"), *id}});
        EXPECT_EQ(row->text(QStringLiteral("sl")), QString::fromUtf8(c.sl));
        EXPECT_EQ(row->text(QStringLiteral("sl_px")), QString::fromUtf8(c.slPx));
    }
}

// A rate emptied on 修改 is refused as on 新增: the row keeps its rate, nothing is logged.
TEST(DictionaryRules, AnEmptyRateIsRefusedOnChange) {
    test::SessionFixture f;
    DictionaryRules rules(f.session(), dictionaryVariants()[0]);
    const auto id = rules.add({QStringLiteral("专用发票"), QStringLiteral("ZYFP"), {}, QStringLiteral("17"), {}});
    ASSERT_TRUE(id);
    const int logs = rows(f.db(), QStringLiteral("kv_xtgl_xtrz"));
    for (const QString& typed : {QString(), QStringLiteral(" ")}) {
        const Status changed = rules.change(*id, {QStringLiteral("专用发票"), QStringLiteral("ZYFP"), {}, typed, {}}, rules.read(*id));
        EXPECT_FALSE(changed);
        EXPECT_EQ(changed.message(), DictionaryRules::kRateRange);
        EXPECT_EQ(changed.field(), QStringLiteral("sl"));
    }
    EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT sl || '|' || sl_px FROM vm64_zd_fplx WHERE id = :id"), {{QStringLiteral(":id"), *id}}),
              QStringLiteral("17|17%"));
    EXPECT_EQ(rows(f.db(), QStringLiteral("kv_xtgl_xtrz")), logs);
}

// Every dictionary keeps a name and its short code without the blanks typed around them (a code
// "@@\tZFB\t" is never found by "zfb"), on 新增 and on 修改, and a class keeps its kind so.
TEST(DictionaryRules, NamesAreStoredTrimmed) {
    for (const DictionaryVariant& v : dictionaryVariants()) {
        SCOPED_TRACE(v.table.toStdString());
        test::SessionFixture f;
        DictionaryRules rules(f.session(), v);
        DictionaryEntry e = entry(v, QStringLiteral("\u3000名称 "), QStringLiteral("\u3000MC "), QStringLiteral(" 备注 "));
        if (v.extra == DictionaryVariant::Extra::PartnerKind) e.khlb = QStringLiteral("客户\u3000");
        const auto id = rules.add(e);
        ASSERT_TRUE(id) << id.message().toStdString();
        const QString stored = QStringLiteral("SELECT %1 || '|' || %2 FROM %3 WHERE id = :id").arg(v.nameColumn, v.shortCodeColumn(), v.table);
        EXPECT_EQ(f.db().scalarText(stored, {{QStringLiteral(":id"), *id}}), QStringLiteral("名称|@@MC"));
        EXPECT_EQ(rules.read(*id)->bz, QStringLiteral(" 备注 "));  // the remark as typed
        if (v.extra == DictionaryVariant::Extra::PartnerKind) {
            EXPECT_EQ(rules.read(*id)->khlb, QStringLiteral("客户"));
        }
        e.name = QStringLiteral(" 新名称\t");
        e.shortCode = QStringLiteral("\tXMC\t");
        ASSERT_TRUE(rules.change(*id, e, rules.read(*id)));
        EXPECT_EQ(f.db().scalarText(stored, {{QStringLiteral(":id"), *id}}), QStringLiteral("新名称|@@XMC"));
    }
}

// Which names are one name: compared without the blanks around them on both sides (a full-width
// blank too), also against a row stored with them by an earlier release; the classes within their
// kind only, as the customer file and the supplier file each offer only their own.
TEST(DictionaryRules, ANameIsTakenWithinItsKind) {
    struct Case {
        const char* what;
        int variant;
        const char* held;  // the row there before
        const char* heldKind;
        bool old;  // written into the table as an earlier release left it, not through the rules
        const char* typed;
        const char* typedKind;
        bool taken;
    };
    const Case cases[] = {
        {"a full-width blank behind the first", 1, "微信\u3000", "", false, "微信", "", true},
        {"a full-width blank behind the second", 1, "微信", "", false, "微信\u3000", "", true},
        {"an old row with a full-width blank", 1, "微信\u3000", "", true, "微信", "", true},
        {"an old row with blanks, typed with others", 1, " 微信 ", "", true, "\t微信\u3000", "", true},
        {"another name", 1, "微信", "", false, "微信支付", "", false},
        {"a class of the other kind", 8, "其他", "客户", false, "其他", "供应商", false},
        {"a supplier class beside a customer class", 8, "其他", "供应商", false, "其他", "客户", false},
        {"a class of the same kind", 8, "其他", "客户", false, "其他", "客户", true},
        {"an old class whose kind has a blank", 8, "其他", "客户 ", true, "其他\u3000", "客户", true},
        {"a class of a kind neither file offers", 8, "其他", "客户", false, "其他", "合作方", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::SessionFixture f;
        Database& db = f.db();
        const DictionaryVariant& v = dictionaryVariants()[c.variant];
        DictionaryRules rules(f.session(), v);
        const DictionaryEntry held{QString::fromUtf8(c.held), {}, {}, {}, QString::fromUtf8(c.heldKind)};
        if (c.old) {
            Params row{{v.nameColumn, held.name}};
            if (v.extra == DictionaryVariant::Extra::PartnerKind) row.insert(QStringLiteral("khlb"), held.khlb);
            db.insertRow(v.table, row);
        } else {
            ASSERT_TRUE(rules.add(held));
        }
        const int before = rows(db, v.table);
        const int logs = rows(db, QStringLiteral("kv_xtgl_xtrz"));
        const DictionaryEntry typed{QString::fromUtf8(c.typed), {}, {}, {}, QString::fromUtf8(c.typedKind)};
        const auto added = rules.add(typed);
        ASSERT_EQ(!added, c.taken) << added.message().toStdString();
        if (c.taken) {
            EXPECT_EQ(added.message(), QStringLiteral("该%1【%2】已存在,请重新输入！").arg(v.nameLabel, typed.name.trimmed()));
            EXPECT_EQ(rows(db, v.table), before);
            EXPECT_EQ(rows(db, QStringLiteral("kv_xtgl_xtrz")), logs);
            continue;
        }
        EXPECT_EQ(rules.read(*added)->name, typed.name.trimmed());
        // The two stand side by side; neither can take the other's kind on 修改.
        if (v.extra == DictionaryVariant::Extra::PartnerKind && c.old == false && QString::fromUtf8(c.held) == typed.name) {
            const Status moved = rules.change(*added, held, rules.read(*added));
            EXPECT_FALSE(moved);
            EXPECT_EQ(rules.read(*added)->khlb, typed.khlb);
        }
    }
}

TEST(DictionaryRules, ClassAcceptsAnyKind) {
    test::SessionFixture f;
    DictionaryRules rules(f.session(), dictionaryVariants()[8]);
    const auto id = rules.add({QStringLiteral("其他类"), QStringLiteral("QTL"), {}, {}, QStringLiteral("合作方")});
    ASSERT_TRUE(id);
    EXPECT_EQ(rules.read(*id)->khlb, QStringLiteral("合作方"));
}

// The six repair dictionaries: what the edits store, what a selected row shows again, the
// change of a row and its refusal, deletion with its log row; one table of cases.
#include "support/fixture.h"

#include "masterdata/repairdefinitions.h"

#include <QSqlQueryModel>

#include <gtest/gtest.h>

#include <tuple>

using namespace kv;

namespace {

struct Case {
    const char* caption;                        // the tab
    RepairEntry typed;                          // the edits as typed
    QMap<QString, QString> stored;              // columns after 保存
    RepairEntry shown;                          // the edits after selecting the row again
};

QString S(const char* s) { return QString::fromUtf8(s); }

const RepairDictionary& dictionary(const QString& caption) {
    for (const RepairDictionary& d : repairDictionaries())
        if (d.caption == caption) return d;
    throw std::logic_error("no such dictionary");
}

std::vector<Case> cases() {
    return {
        {"维修项目",
         {{S("wxxmbm"), S("X01")}, {S("wxxmmc"), S("换机油")}, {S("wxxmmc_ty"), S("HJY")}, {S("bzgs"), S("1.5")},
          {S("khgs"), S("1")}, {S("gsf"), S("35.00")}, {S("tcbl"), S("")}, {S("bz"), S("含机滤")}},
         {{S("wxxmbm"), S("X01")}, {S("wxxmmc"), S("换机油")}, {S("wxxmmc_ty"), S("@@HJY")}, {S("wbdm"), S("@@RSI")},
          {S("bzgs"), S("1.5")}, {S("khgs"), S("1")}, {S("gsf"), S("35")}, {S("tcbl"), S("0")}, {S("bz"), S("含机滤")}},
         {{S("wxxmbm"), S("X01")}, {S("wxxmmc"), S("换机油")}, {S("wxxmmc_ty"), S("HJY")}, {S("bzgs"), S("1.5")},
          {S("khgs"), S("1")}, {S("gsf"), S("35")}, {S("tcbl"), S("0")}, {S("bz"), S("含机滤")}}},
        {"其它项目",
         {{S("qtxmbm"), S("Q1")}, {S("qtxmmc"), S("拖车")}, {S("qtxmmc_ty"), S("TC")}, {S("je"), S("")}, {S("bz1"), S("市内")}},
         {{S("qtxmbm"), S("Q1")}, {S("qtxmmc"), S("拖车")}, {S("qtxmmc_ty"), S("@@TC")}, {S("wbdm"), S("@@RL")},
          {S("je"), S("0")}, {S("bz"), S("市内")}},
         {{S("qtxmbm"), S("Q1")}, {S("qtxmmc"), S("拖车")}, {S("qtxmmc_ty"), S("TC")}, {S("je"), S("0")}, {S("bz1"), S("市内")}}},
        {"维修人员",
         {{S("rybm"), S("R7")}, {S("ryxm"), S("李四")}, {S("ryxm_ty"), S("ls")}, {S("bm"), S("维修部")}, {S("cj"), S("2车间")},
          {S("banzu"), S("自定班")}, {S("bz2"), S("")}},
         {{S("rybm"), S("R7")}, {S("ryxm"), S("李四")}, {S("ryxm_ty"), S("@@ls")}, {S("wbdm"), S("@@SL")}, {S("bm"), S("维修部")},
          {S("cj"), S("2车间")}, {S("banzu"), S("自定班")}, {S("bz"), S("")}},
         {{S("rybm"), S("R7")}, {S("ryxm"), S("李四")}, {S("ryxm_ty"), S("ls")}, {S("bm"), S("维修部")}, {S("cj"), S("2车间")},
          {S("banzu"), S("自定班")}, {S("bz2"), S("")}}},
        {"维修分类",
         {{S("wxfl"), S("保养")}, {S("wxfl_ty"), S("BY")}, {S("bz3"), S("定期")}},
         {{S("wxfl"), S("保养")}, {S("wxfl_ty"), S("@@BY")}, {S("bz"), S("定期")}},
         {{S("wxfl"), S("保养")}, {S("wxfl_ty"), S("BY")}, {S("bz3"), S("定期")}}},
        {"投诉分类",
         {{S("tsfl"), S("服务")}, {S("tsfl_ty"), S("")}, {S("bz4"), S("")}},  // only the name is required
         {{S("tsfl"), S("服务")}, {S("tsfl_ty"), S("@@")}, {S("bz"), S("")}},
         {{S("tsfl"), S("服务")}, {S("tsfl_ty"), S("")}, {S("bz4"), S("")}}},
        {"税金", {{S("se"), S("0.17")}}, {{S("se"), S("0.17")}}, {{S("se"), S("0.17")}}},
    };
}

}  // namespace

TEST(RepairDefinitions, EveryTabStoresShowsChangesAndDeletes) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.caption);
        test::SessionFixture f;
        const RepairDictionary& d = dictionary(S(c.caption));
        RepairDefinitionRules rules(f.session(), d);

        // 保存 twice: duplicates are stored as typed; no log row.
        const qint64 id = rules.add(c.typed);
        const qint64 second = rules.add(c.typed);
        EXPECT_GT(second, id);
        const auto row = f.db().selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = :id").arg(d.table), {{QStringLiteral("id"), id}});
        ASSERT_TRUE(row);
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it) EXPECT_EQ(row->text(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt(), 0);

        // Selecting the row shows the edits again (short code without "@").
        EXPECT_EQ(rules.read(id).value(), c.shown);

        // The grid: newest first, counted.
        auto list = rules.listQuery();
        EXPECT_EQ(list->count(), 2);
        QSqlQueryModel model;
        list->fill(model);
        EXPECT_EQ(model.record(0).value(QStringLiteral("id")).toLongLong(), second);

        // 修改 overwrites only the selected row.
        RepairEntry changed = c.typed;
        const QString firstBox = d.fields.first().box;
        const bool figure = d.fields.first().kind == RepairField::Kind::TaxRate;
        changed[firstBox] = figure ? QStringLiteral("0.13") : QStringLiteral("改");
        ASSERT_TRUE(rules.change(id, changed).isOk());
        EXPECT_EQ(rules.read(id)->value(firstBox), changed[firstBox]);
        EXPECT_EQ(rules.read(second)->value(firstBox), c.typed.value(firstBox));

        // 删除: the row goes and the log names the tab.
        rules.remove(second);
        EXPECT_FALSE(rules.read(second));
        EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz")), S(c.caption) + QStringLiteral("(删除)"));

        // 修改 of a row deleted meanwhile, or with nothing selected, changes nothing.
        const Status gone = rules.change(second, changed);
        EXPECT_EQ(gone.message(), RepairDefinitionRules::kRowGone);
        EXPECT_EQ(gone.field(), firstBox);
        EXPECT_EQ(rules.change(0, changed).message(), RepairDefinitionRules::kNothingSelected);
        EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(d.table)).toInt(), 1);
    }
}

// Each tab's name (税金: the rate) is required on 保存 and on 修改: the refusal names the edit's
// label and object name and writes nothing; the row keeps its name.
TEST(RepairDefinitions, AnEmptyNameIsRefused) {
    const char* expected[][2] = {{"维修项目", "【维修项目名称】不能为空！"}, {"其它项目", "【其它项目名称】不能为空！"},
                                 {"维修人员", "【人员姓名】不能为空！"},     {"维修分类", "【维修分类】不能为空！"},
                                 {"投诉分类", "【投诉分类】不能为空！"},     {"税金", "【税金】不能为空！"}};
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.caption);
        test::SessionFixture f;
        const RepairDictionary& d = dictionary(S(c.caption));
        RepairDefinitionRules rules(f.session(), d);
        QString message;
        for (const auto& e : expected)
            if (S(e[0]) == S(c.caption)) message = S(e[1]);
        QString nameBox;
        for (const RepairField& x : d.fields)
            if (x.kind == RepairField::Kind::Name || x.kind == RepairField::Kind::TaxRate) nameBox = x.box;
        ASSERT_FALSE(nameBox.isEmpty());

        RepairEntry blank = c.typed;
        blank[nameBox] = QStringLiteral(" ");
        EXPECT_EQ(rules.check(blank).message(), message);
        EXPECT_EQ(rules.check(blank).field(), nameBox);
        EXPECT_THROW(rules.add(blank), Error);
        EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(d.table)).toInt(), 0);

        const qint64 id = rules.add(c.typed);
        blank.remove(nameBox);  // an edit that is not there reads as empty
        EXPECT_EQ(rules.change(id, blank, rules.read(id)).message(), message);
        EXPECT_EQ(rules.read(id)->value(nameBox), c.typed.value(nameBox));
    }
}

// An amount that is no number, as a row stored by hand shows it again ("面议"), is refused by
// 保存 and 修改 at its box, and the stored text stays; it is never saved as 0.
TEST(RepairDefinitions, AnAmountThatIsNoNumberIsRefusedNotSavedAsNothing) {
    for (const auto& [caption, box, label] : {std::tuple{"维修项目", "gsf", "金额"}, std::tuple{"其它项目", "je", "金额"}}) {
        SCOPED_TRACE(caption);
        test::SessionFixture f;
        const RepairDictionary& d = dictionary(S(caption));
        RepairDefinitionRules rules(f.session(), d);
        RepairEntry typed;
        for (const Case& c : cases())
            if (S(c.caption) == S(caption)) typed = c.typed;
        const qint64 id = rules.add(typed);
        f.db().exec(QStringLiteral("UPDATE %1 SET %2 = '面议'").arg(d.table, S(box)));
        const auto shown = rules.read(id);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->value(S(box)), S("面议"));
        const QString message = QStringLiteral("【%1】必须是数字！").arg(S(label));
        EXPECT_EQ(rules.check(*shown).message(), message);
        EXPECT_EQ(rules.check(*shown).field(), S(box));
        EXPECT_EQ(rules.change(id, *shown, shown).message(), message);
        EXPECT_THROW(rules.add(*shown), Error);
        EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT group_concat(%2, '/') FROM %1").arg(d.table, S(box))), S("面议"));
        // Typed over, it is saved as a number.
        RepairEntry fixed = *shown;
        fixed[S(box)] = S("80.50");
        EXPECT_TRUE(rules.change(id, fixed, shown));
        EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT %2 FROM %1").arg(d.table, S(box))), S("80.5"));
    }
}

// A box of hours, a commission percentage or a tax rate takes a sign or a point while it is
// typed; what it holds at 保存 is refused by its label when it is no number ("-", "."), and kept
// with a digit on each side of its point when it is one (".5" is 0.5); nothing is stored then.
TEST(RepairDefinitions, AFigureBoxThatHoldsNoNumberIsRefusedByItsLabel) {
    struct Figure {
        const char* tab;
        const char* box;
        const char* label;
        const char* typed;
        const char* stored;  // nullptr: refused
    };
    const Figure figures[] = {
        {"维修项目", "tcbl", "提成比例(%)", ".", nullptr}, {"维修项目", "tcbl", "提成比例(%)", "-", nullptr},
        {"维修项目", "tcbl", "提成比例(%)", "-.", nullptr}, {"维修项目", "tcbl", "提成比例(%)", ".5", "0.5"},
        {"维修项目", "tcbl", "提成比例(%)", "5.", "5"},     {"维修项目", "tcbl", "提成比例(%)", "", "0"},
        {"维修项目", "tcbl", "提成比例(%)", "4.5", "4.5"},  {"维修项目", "bzgs", "标准工时", "-", nullptr},
        {"维修项目", "bzgs", "标准工时", "-.5", "-0.5"},    {"维修项目", "khgs", "考核工时", "", ""},
        {"税金", "se", "税金", ".", nullptr},              {"税金", "se", "税金", ".17", "0.17"},
        {"税金", "se", "税金", "0.17", "0.17"},
    };
    for (const Figure& c : figures) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.box + " [" + c.typed + "]");
        test::SessionFixture f;
        const RepairDictionary& d = dictionary(S(c.tab));
        RepairDefinitionRules rules(f.session(), d);
        RepairEntry typed;
        for (const Case& k : cases())
            if (S(k.caption) == S(c.tab)) typed = k.typed;
        const qint64 id = rules.add(typed);
        RepairEntry entry = typed;
        entry[S(c.box)] = S(c.typed);
        const QString before = f.db().scalarText(QStringLiteral("SELECT %2 FROM %1 WHERE id = :id").arg(d.table, S(c.box)), {{QStringLiteral(":id"), id}});
        const Status changed = rules.change(id, entry, rules.read(id));
        const QString after = f.db().scalarText(QStringLiteral("SELECT %2 FROM %1 WHERE id = :id").arg(d.table, S(c.box)), {{QStringLiteral(":id"), id}});
        if (!c.stored) {
            EXPECT_EQ(changed.message(), QStringLiteral("【%1】必须是数字！").arg(S(c.label)));
            EXPECT_EQ(changed.field(), S(c.box));
            EXPECT_EQ(after, before);
            EXPECT_THROW(rules.add(entry), Error);
        } else {
            EXPECT_TRUE(changed) << changed.message().toStdString();
            EXPECT_EQ(after, S(c.stored));
        }
    }
}

TEST(RepairDefinitions, CommissionShowsWithPercentAndSortsAsNumber) {
    test::SessionFixture f;
    RepairDefinitionRules rules(f.session(), repairDictionaries().first());
    for (const char* rate : {"5", "12.5", "9"})
        rules.add({{QStringLiteral("wxxmmc"), QStringLiteral("项目")}, {QStringLiteral("tcbl"), QString::fromLatin1(rate)}});
    auto list = rules.listQuery();
    int column = -1;
    for (int i = 0; i < list->columns().size(); ++i)
        if (list->columns()[i].title == QStringLiteral("提成比例")) column = i;
    ASSERT_GE(column, 0);
    list->setSort(column, false);
    QSqlQueryModel model;
    list->fill(model);
    QStringList shown;
    for (int r = 0; r < model.rowCount(); ++r) shown << model.record(r).value(list->columns()[column].field).toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("5%"), QStringLiteral("9%"), QStringLiteral("12.5%")}));
}

TEST(RepairDefinitions, ListsOfTheMechanicsTab) {
    test::SessionFixture f;
    RepairDefinitionRules rules(f.session(), repairDictionaries()[2]);
    EXPECT_EQ(rules.departments(), (QStringList{QStringLiteral("销售部"), QStringLiteral("维修部"), QStringLiteral("财务部")}));
    EXPECT_EQ(RepairDefinitionRules::workshops().first(), QStringLiteral("1车间"));
    EXPECT_EQ(RepairDefinitionRules::teams().last(), QStringLiteral("5班组"));
}

// Two stations edit the same row of a tab: the later 修改 of a row changed since it was selected
// is refused and writes nothing; selected again, the same 修改 goes through.
TEST(RepairDefinitions, AChangeFromAnotherStationIsNotOverwritten) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.caption);
        test::SessionFixture f;
        const RepairDictionary& d = dictionary(S(c.caption));
        RepairDefinitionRules rules(f.session(), d);
        const qint64 id = rules.add(c.typed);
        const RepairField& first = d.fields.first();
        const std::optional<RepairEntry> read = rules.read(id);
        f.temp().openAnother()->exec(QStringLiteral("UPDATE %1 SET %2 = '7' WHERE id = :id").arg(d.table, first.column),
                                     {{QStringLiteral("id"), id}});

        RepairEntry typed = *read;
        typed[first.box] = QStringLiteral("8");
        const Status refused = rules.change(id, typed, read);
        EXPECT_EQ(refused.message(), QStringLiteral("该%1已被其他用户修改，修改没有保存，请重新打开后再修改！").arg(d.caption));
        EXPECT_EQ(refused.field(), first.box);
        EXPECT_EQ(rules.read(id)->value(first.box), QStringLiteral("7"));

        const std::optional<RepairEntry> again = rules.read(id);
        typed = *again;
        typed[first.box] = QStringLiteral("8");
        ASSERT_TRUE(rules.change(id, typed, again).isOk());
        EXPECT_EQ(rules.read(id)->value(first.box), QStringLiteral("8"));
    }
}

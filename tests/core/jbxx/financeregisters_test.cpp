// The wage, fixed-asset, expense and income registers: saving with stamps and log rows, the
// filters of each page, the people lists, and the wage proposal from repair labour lines.
#include "support/fixture.h"

#include "masterdata/financeregisters.h"

#include <QSqlQueryModel>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Drives the finance registers through FinanceRegisterRules, where the RegisterKind given to the
// constructor picks the register. The helpers prepare the data: user() and labour() insert source
// rows directly, record() builds what a page would save, and names() reads a filtered list back as
// one column. Each test that needs a database opens its own SessionFixture, whose user and clock
// are fixed at admin, 2026-12-14 09:05:07; the expected stamps and the wage window depend on that.
// The last test needs no database, as it checks a plain computation on three texts.
QString S(const char* s) { return QString::fromUtf8(s); }

// The wage and allowance are passed as text so that a test can leave them empty. A kind of "1"
// marks a built-in user, whom the people lists leave out.
void user(Database& db, const char* name, const char* gz, const char* jt, const char* kind = "0") {
    db.insertRow(QStringLiteral("vm64_users"), {{QStringLiteral("dlxm"), S(name)},
                                                {QStringLiteral("kv_yhbs"), S(kind)},
                                                {QStringLiteral("kv_syxt"), QStringLiteral("是")},
                                                {QStringLiteral("kv_gz"), S(gz)},
                                                {QStringLiteral("kv_jt"), S(jt)}});
}

// The commission is text, so a test can store one that is no number. With kd "0" the line belongs
// to an order not settled and does not count towards a wage.
void labour(Database& db, const char* order, const char* mechanic, const char* day, const char* commission, const char* kd = "1") {
    db.insertRow(QStringLiteral("kv_wxgl_wxd_wxxm"), {{QStringLiteral("vm_dh"), S(order)},
                                                      {QStringLiteral("zxr"), S(mechanic)},
                                                      {QStringLiteral("vm_kdrq"), S(day)},
                                                      {QStringLiteral("tcgz"), S(commission)},
                                                      {QStringLiteral("kd"), S(kd)}});
}

// Fills a model through the list query, so the filter runs as it does for a page and the rows keep
// the list's own order, which the expected values rely on.
QStringList names(FinanceRegisterRules& rules, const Filter& filter, const QString& column) {
    auto list = rules.listQuery();
    list->setFilter(filter);
    QSqlQueryModel model;
    list->fill(model);
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.record(r).value(column).toString();
    return out;
}

// An id of 0 makes save() add a row; a record that carries an id changes that row instead.
RegisterRecord record(std::initializer_list<std::pair<const char*, const char*>> values, qint64 id = 0) {
    RegisterRecord r;
    r.id = id;
    for (const auto& [k, v] : values) r.values.insert(QString::fromLatin1(k), S(v));
    return r;
}

}  // namespace

TEST(FinanceRegisters, SaveStampsLogsAndRefusesAVanishedRow) {
    test::SessionFixture f;
    FinanceRegisterRules rules(f.session(), RegisterKind::FixedAssets);
    const auto id = rules.save(record({{"zcmc", "举升机"}, {"sl", "2"}, {"je", "12000"}, {"cgr", "张三"}, {"cgrq", "2026-12-01"},
                                       {"dqzk", "正在使用"}, {"bz", ""}}));
    ASSERT_TRUE(id.isOk());
    // Read straight from the table rather than through load(), so the stamps are checked as they
    // were stored.
    const auto row = f.db().selectOne(QStringLiteral("SELECT * FROM vqnd_cwgl_gdzc WHERE id = :id"), {{QStringLiteral("id"), *id}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("zcmc"), S("举升机"));
    EXPECT_EQ(row->text("sl"), QStringLiteral("2"));
    EXPECT_EQ(row->text("je"), QStringLiteral("12000"));
    EXPECT_EQ(row->text("cgrq"), QStringLiteral("2026-12-01"));
    // The record passed in held none of these three stamps; save() takes them from the session.
    EXPECT_EQ(row->text("vm_name"), QStringLiteral("admin"));
    EXPECT_EQ(row->text("vm_rq"), QStringLiteral("2026-12-14"));
    EXPECT_EQ(row->text("vm_sj"), QStringLiteral("09:05:07"));

    // An edit changes the row and stamps it again.
    RegisterRecord edit = *rules.load(*id);
    // The loaded record keeps its id, so the next save is an edit. The same record is saved once
    // more after the removal, like a page still open on a deleted row.
    edit.values[QStringLiteral("dqzk")] = S("已破损");
    ASSERT_TRUE(rules.save(edit).isOk());
    EXPECT_EQ(rules.load(*id)->value(QStringLiteral("dqzk")), S("已破损"));

    // An edit of a row deleted meanwhile changes nothing and adds nothing.
    rules.remove(*id);
    const auto refused = rules.save(edit);
    EXPECT_FALSE(refused.isOk());
    EXPECT_EQ(refused.message(), FinanceRegisterRules::kRowGone);
    // A save that fell back to adding the row when its id was not found would leave 1 here.
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM vqnd_cwgl_gdzc")).toInt(), 0);

    // Log rows: written before the save, so the refused edit left one too.
    QStringList log;
    for (const Row& r : f.db().select(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id"))) log << r.text("gnmk");
    EXPECT_EQ(log, (QStringList{S("固定资产(新增)"), S("固定资产(修改)"), S("固定资产(删除)"), S("固定资产(修改)")}));
}

TEST(FinanceRegisters, FiltersOfEachPage) {
    struct Case {
        RegisterKind kind;
        RegisterSearch search;
        QStringList expected;  // first column, newest first
    };
    test::SessionFixture f;
    // A failed ASSERT inside the lambda leaves the lambda, not the test, so the cases below would
    // still run with a row missing.
    const auto add = [&](RegisterKind k, std::initializer_list<std::pair<const char*, const char*>> v) {
        ASSERT_TRUE(FinanceRegisterRules(f.session(), k).save(record(v)).isOk());
    };
    // 张三丰 begins with 张三 and names are matched in part, so in the first case it is the month, 12
    // against 3, that keeps it out.
    add(RegisterKind::Wages, {{"xm", "张三"}, {"gcffyf", "3"}, {"gcffnf", "2026"}});
    add(RegisterKind::Wages, {{"xm", "张三丰"}, {"gcffyf", "12"}, {"gcffnf", "2026"}});
    add(RegisterKind::Wages, {{"xm", "李四"}, {"gcffyf", "3"}, {"gcffnf", "2025"}});
    add(RegisterKind::FixedAssets, {{"zcmc", "举升机"}, {"cgr", "王五"}});
    // 王五六 contains 王五: the buyer is matched in part as well, and the search for 王五 must find both
    // rows.
    add(RegisterKind::FixedAssets, {{"zcmc", "扳手套装"}, {"cgr", "王五六"}});
    add(RegisterKind::OtherExpenses, {{"zcmc", "房租"}, {"jbr", "赵六"}});
    add(RegisterKind::OtherExpenses, {{"zcmc", "水电费"}, {"jbr", "钱七"}});
    add(RegisterKind::OtherIncome, {{"srmc", "废品回收"}, {"jbr", "赵六"}});
    add(RegisterKind::OtherIncome, {{"srmc", "场地出租"}, {"jbr", "钱七"}});

    // A search holds name, person, month and year in that order, and an empty one sets no
    // condition. Conditions must hold together: 费 with 钱 finds 水电费, while 费 with 赵 finds nothing,
    // because the 赵六 row is 房租.
    const std::vector<Case> cases = {
        {RegisterKind::Wages, {S("张三"), {}, QStringLiteral("3"), QStringLiteral("2026")}, {S("张三")}},
        {RegisterKind::Wages, {S("张"), {}, {}, QStringLiteral("2026")}, {S("张三丰"), S("张三")}},
        {RegisterKind::Wages, {{}, {}, QStringLiteral("3"), {}}, {S("李四"), S("张三")}},
        {RegisterKind::Wages, {{}, {}, QStringLiteral("03"), {}}, {}},  // months are stored without a leading zero
        {RegisterKind::FixedAssets, {S("升"), {}, {}, {}}, {S("举升机")}},
        {RegisterKind::FixedAssets, {{}, S("王五"), {}, {}}, {S("扳手套装"), S("举升机")}},
        {RegisterKind::OtherExpenses, {S("费"), S("钱"), {}, {}}, {S("水电费")}},
        {RegisterKind::OtherExpenses, {S("费"), S("赵"), {}, {}}, {}},
        {RegisterKind::OtherIncome, {{}, S("赵六"), {}, {}}, {S("废品回收")}},
        {RegisterKind::OtherIncome, {{}, {}, {}, {}}, {S("场地出租"), S("废品回收")}},
        {RegisterKind::OtherIncome, {S("100%"), {}, {}, {}}, {}},  // typed wildcards are plain text
    };
    for (const Case& c : cases) {
        FinanceRegisterRules rules(f.session(), c.kind);
        SCOPED_TRACE(rules.variant().caption.toStdString() + " " + c.search.name.toStdString() + "/" + c.search.people.toStdString());
        // The name column differs between registers (xm, zcmc, srmc), so it is taken from the
        // variant's first field.
        EXPECT_EQ(names(rules, rules.filter(c.search), rules.variant().fields.first()), c.expected);
    }
}

TEST(FinanceRegisters, PeopleListsAndFooterSums) {
    test::SessionFixture f;
    user(f.db(), "张三", "3000", "200");
    user(f.db(), "内置", "0", "0", "1");
    user(f.db(), "李四", "2800", "0");
    f.db().exec(QStringLiteral("INSERT INTO kv_zd_wxry (ryxm) VALUES ('王师傅'), ('赵师傅')"));
    // With true, the repair staff follow the users; without it, as below, only users are listed.
    // 内置 appears in neither.
    EXPECT_EQ(FinanceRegisterRules(f.session(), RegisterKind::Wages).people(true),
              (QStringList{S("张三"), S("李四"), S("王师傅"), S("赵师傅")}));
    EXPECT_EQ(FinanceRegisterRules(f.session(), RegisterKind::Wages).people(), (QStringList{S("张三"), S("李四")}));
    EXPECT_EQ(FinanceRegisterRules(f.session(), RegisterKind::OtherIncome).people(), (QStringList{S("张三"), S("李四")}));

    FinanceRegisterRules wages(f.session(), RegisterKind::Wages);
    // The paid amount is 200 more than wage and allowance together. It is kept as given, so the
    // footer shows 3400.3 + 2800 = 6200.3.
    ASSERT_TRUE(wages.save(record({{"xm", "张三"}, {"gzje", "3000.10"}, {"jt", "200.2"}, {"sfje", "3400.3"}})).isOk());
    // The empty allowance adds nothing to the sum and does not stop it.
    ASSERT_TRUE(wages.save(record({{"xm", "李四"}, {"gzje", "2800"}, {"jt", ""}, {"sfje", "2800"}})).isOk());
    auto list = wages.listQuery();
    EXPECT_EQ(list->sum(QStringLiteral("gzje")).text(), QStringLiteral("5800.1"));
    EXPECT_EQ(list->sum(QStringLiteral("jt")).text(), QStringLiteral("200.2"));
    EXPECT_EQ(list->sum(QStringLiteral("sfje")).text(), QStringLiteral("6200.3"));
    // The wage list shows no commission column; its paid column includes it.
    for (const ListColumn& c : list->columns()) EXPECT_NE(c.field, QStringLiteral("tcgz"));
    EXPECT_EQ(list->columns().first().footer, S("合计"));
}

TEST(WageProposal, FromUserRecordAndSettledLabourOfTheLastMonth) {
    test::SessionFixture f;  // today 2026-12-14: the window is 2026-11-14 … 2026-12-14
    user(f.db(), "张三", "3000", "200.5");
    user(f.db(), "李四", "2800", "0");
    user(f.db(), "空白", "", "");
    labour(f.db(), "WX2026120001", "张三", "2026-12-14", "12.5");  // today
    labour(f.db(), "WX2026110007", "张三", "2026-11-14", "30");    // first day of the window
    // The lines that must not count carry 99, so one let in by mistake shifts the total plainly.
    labour(f.db(), "WX2026110003", "张三", "2026-11-13", "99");    // a day too early
    labour(f.db(), "WX2026120002", "张三", "2026-12-15", "99");    // tomorrow
    labour(f.db(), "WX2026120003", "张三", "2026-12-01", "99", "0");  // order not settled
    labour(f.db(), "GJ20261201-0001", "张三", "2026-12-01", "99");  // an estimate
    labour(f.db(), "WX2026120004", "张三丰", "2026-12-01", "99");   // another mechanic
    labour(f.db(), "WX2026120005", "张三", "2026-12-02 10:30:00", "0.25");  // date with a time
    // 王师傅 has a commission inside the window but no user record, so the proposal must still come
    // back as not found.
    labour(f.db(), "WX2026120006", "王师傅", "2026-12-02", "50");

    FinanceRegisterRules rules(f.session(), RegisterKind::Wages);
    struct Case {
        const char* name;
        bool found;
        const char *gzje, *jt, *tcgz, *sfje;
    };
    // For 张三 the commission is 12.5 + 30 + 0.25 = 42.75, and the paid wage 3000 + 200.5 + 42.75 =
    // 3243.25. For 空白 the missing wage and allowance stay empty, while commission and paid wage
    // show 0.
    const Case cases[] = {
        {"张三", true, "3000", "200.5", "42.75", "3243.25"},
        {"李四", true, "2800", "0", "0", "2800"},         // no labour lines: commission 0
        {"王师傅", false, "", "", "", ""},                 // a mechanic who is no user: all emptied
        {"空白", true, "", "", "0", "0"},                  // no wage defaults on file count as 0
        {"", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WageProposal p = rules.proposeWage(S(c.name));
        EXPECT_EQ(p.found, c.found);
        EXPECT_EQ(p.gzje, S(c.gzje));
        EXPECT_EQ(p.jt, S(c.jt));
        EXPECT_EQ(p.tcgz, S(c.tcgz));
        EXPECT_EQ(p.sfje, S(c.sfje));
    }

    // A commission that is not a number stops the proposal with a message naming it.
    labour(f.db(), "WX2026120009", "李四", "2026-12-10", "十元");
    try {
        // The same name gave 2800 above, so the new labour line, dated inside the window, is what
        // stops the proposal.
        rules.proposeWage(S("李四"));
        FAIL() << "no error";
    } catch (const Error& e) {
        // The message must show both the wrong text and the order number, so that the user can
        // find the line to correct.
        EXPECT_TRUE(e.message().contains(S("十元"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(S("WX2026120009"))) << e.message().toStdString();
    }
}

// 实发 of the wage dialog: the three amounts added exactly, an empty one counting 0; one that is no
// number stops the computation naming its box, never counting as 0.
TEST(WagePaid, TheThreeAmountsAddedOrTheOneThatIsNoNumberNamed) {
    struct Case {
        const char *gzje, *jt, *tcgz;
        const char* paid;     // "" when refused
        const char* message;  // the refusal
        const char* field;
    };
    // 0.1 + 0.2 must give 0.3, which binary floating point would miss. Each refused case has a
    // single wrong amount, so the box named does not depend on the order of checking.
    const Case cases[] = {
        {"3000", "200.5", "12.25", "3212.75", "", ""},
        {"", "100", "50", "150", "", ""},
        {"0.1", "0.2", "", "0.3", "", ""},
        {"面议", "200", "50", "", "基本工资“面议”不是有效的数字，无法计算工资！", "gzje"},
        {"3000", "abc", "50", "", "津贴“abc”不是有效的数字，无法计算工资！", "jt"},
        {"3000", "100", "十元", "", "提成工资“十元”不是有效的数字，无法计算工资！", "tcgz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gzje) + "/" + c.jt + "/" + c.tcgz);
        try {
            const QString paid = FinanceRegisterRules::paidWage(S(c.gzje), S(c.jt), S(c.tcgz));
            EXPECT_EQ(paid, S(c.paid));
            // Reached only when nothing was thrown: a case that expects a refusal has a message
            // and fails here.
            EXPECT_EQ(S(c.message), QString());
        } catch (const Error& e) {
            // An accepted case has an empty message, so an unexpected refusal fails here.
            EXPECT_EQ(e.message(), S(c.message));
            EXPECT_EQ(e.field(), S(c.field));
        }
    }
}

/*
 * Checks a list query against real rows in a temporary database: which rows a filter keeps, in
 * what order they come, and whether count and sum agree with them. Each test inserts its rows
 * first, builds a ListQuery from a FROM clause, its columns and a default order, then sets a
 * filter or a sort before running it. The customer tests share the helpers below, which store the
 * search codes along with each name and read the names back in row order.
 */
#include "support/fixture.h"

#include "db/listquery.h"
#include "text/searchcodes.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The codes are computed from the name and contact at insert time, so a filter on khmc_ty, wbdm or
// lxr_ty has real values to match. An omitted code leaves khdm empty.
void addCustomer(test::TempDb& t, const QString& name, const QString& contact, const QString& code = {}) {
    const WubiTable wubi(t.db());
    t.db().insertRow(QStringLiteral("kv_khgl_khda"), {{QStringLiteral("khmc"), name},
                                                      {QStringLiteral("khmc_ty"), shortCode(name)},
                                                      {QStringLiteral("wbdm"), wubi.code(name)},
                                                      {QStringLiteral("khdm"), code},
                                                      {QStringLiteral("lxr"), contact},
                                                      {QStringLiteral("lxr_ty"), shortCode(contact)}});
}

// Keeps the order of the result, so comparing with an expected list checks the sort as well as the
// filter.
QStringList names(ListQuery& q) {
    QStringList out;
    QSqlQuery r = q.run();
    while (r.next()) out << r.value(QStringLiteral("khmc")).toString();
    return out;
}

// Ordering by id makes the expected lists follow insertion order. The filters also use columns
// that are not listed here, such as khmc_ty and khdm.
ListQuery customers(Database& db) {
    return ListQuery(db, QStringLiteral("FROM kv_khgl_khda"),
                     {{QStringLiteral("khmc"), QStringLiteral("客户名称")}, {QStringLiteral("lxr"), QStringLiteral("联系人")}},
                     QStringLiteral("id ASC"));
}

}  // namespace

TEST(ListQuery, NameFilterByNameShortCodeAndWubiCode) {
    test::TempDb t;
    addCustomer(t, QStringLiteral("客户甲"), QStringLiteral("张三"), QStringLiteral("K001"));
    addCustomer(t, QStringLiteral("汽车配件厂"), QStringLiteral("李四"), QStringLiteral("K002"));
    addCustomer(t, QStringLiteral("100%纯油"), QStringLiteral("王五"), QStringLiteral("K003"));
    addCustomer(t, QStringLiteral("客户"), QStringLiteral("张三"), QStringLiteral("K004"));

    struct Case { bool exact; const char* typed; QStringList expected; };
    const Case cases[] = {
        {true, "客户", {QStringLiteral("客户")}},
        {true, "KH", {QStringLiteral("客户")}},                // ShortCode "@@KH"
        {true, "kh", {QStringLiteral("客户")}},                // lower case finds it too
        {true, "py", {QStringLiteral("客户")}},                // WubiCode "@@PY"
        {false, "客户", {QStringLiteral("客户甲"), QStringLiteral("客户")}},
        {false, "kh", {QStringLiteral("客户甲"), QStringLiteral("客户")}},
        {false, "qcpj", {QStringLiteral("汽车配件厂")}},
        {false, "%", {QStringLiteral("100%纯油")}},             // typed % is a plain character
        {false, "_", {}},
        {false, "", {QStringLiteral("客户甲"), QStringLiteral("汽车配件厂"), QStringLiteral("100%纯油"), QStringLiteral("客户")}},
    };
    for (const Case& c : cases) {
        // A new query and filter for each case, so no condition carries over from the one before.
        ListQuery q = customers(t.db());
        Filter f;
        // One typed text is tried against the name and both code columns; a match in one of them
        // is enough.
        f.name(c.exact, QString::fromUtf8(c.typed), QStringLiteral("khmc"), QStringLiteral("khmc_ty"), QStringLiteral("wbdm"));
        q.setFilter(f);
        EXPECT_EQ(names(q), c.expected) << c.exact << " " << c.typed;
        // The count must obey the same filter as the rows.
        EXPECT_EQ(q.count(), c.expected.size()) << c.typed;
    }

    // Two filled fields narrow each other.
    ListQuery q = customers(t.db());
    Filter f;
    // "zs" alone matches the contact 张三 of K001 and K004; the code condition then leaves only
    // K004.
    f.name(false, QStringLiteral("zs"), QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    f.field(true, QStringLiteral("khdm"), QStringLiteral("K004"));
    q.setFilter(f);
    EXPECT_EQ(names(q), QStringList{QStringLiteral("客户")});
}

TEST(ListQuery, ChosenNameFoundWhateverBlanksEitherSideKeepsAroundIt) {
    test::TempDb t;
    // Names as a dictionary of an earlier release let a document keep them.
    for (const char* n : {"现金", "现金 ", "\t现金\u3000", "现金\u00A0", "\u3000现金\r\n", "现金卡", "现 金"})
        addCustomer(t, QString::fromUtf8(n), QStringLiteral("张三"));
    // The padded names are expected back exactly as stored: blanks are ignored for matching, not
    // removed from the result.
    const QStringList cash{QStringLiteral("现金"), QStringLiteral("现金 "), QStringLiteral("\t现金\u3000"), QStringLiteral("现金\u00A0"),
                           QStringLiteral("\u3000现金\r\n")};

    // Only outer blanks are ignored. "现 金" has one inside, so it appears just in the blank case,
    // which sets no condition.
    struct Case { bool exact; const char* chosen; QStringList expected; };
    const Case cases[] = {
        {true, "现金", cash},
        {true, "\u3000现金 ", cash},  // a padded dictionary row chosen
        {true, "现", {}},
        {true, "金卡", {}},
        {false, "现金", cash + QStringList{QStringLiteral("现金卡")}},
        {false, " 现金\t", cash + QStringList{QStringLiteral("现金卡")}},
        {true, " \u3000", cash + QStringList{QStringLiteral("现金卡"), QStringLiteral("现 金")}},  // blank: no condition
    };
    for (const Case& c : cases) {
        ListQuery q = customers(t.db());
        Filter f;
        f.chosenName(c.exact, QStringLiteral("khmc"), QString::fromUtf8(c.chosen));
        q.setFilter(f);
        EXPECT_EQ(names(q), c.expected) << c.exact << " [" << c.chosen << "]";
        EXPECT_EQ(q.count(), c.expected.size()) << c.chosen;
    }
}

TEST(ListQuery, SortsCountsAndSumsInTheDatabase) {
    test::TempDb t;
    {
        Transaction tx(t.db());
        // 37 shares no factor with 1000, so kcsl takes each value from 0 to 999 once, out of
        // insertion order: i = 1 gives 37, i = 27 gives 999, i = 28 gives 36.
        for (int i = 0; i < 1000; ++i)
            t.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljmc"), QStringLiteral("件%1").arg(i)},
                                                              {QStringLiteral("kcsl"), QString::number((i * 37) % 1000)},
                                                              {QStringLiteral("ckjj"), QStringLiteral("1.1")}});
        tx.commit();
    }
    // By the default order the first row would be i = 999 with kcsl 963, so the checks below pass
    // only if setSort takes precedence.
    ListQuery q(t.db(), QStringLiteral("FROM vm64_xsgl_xsd"),
                {{QStringLiteral("ljmc"), QStringLiteral("零件名称")},
                 {QStringLiteral("kcsl"), QStringLiteral("库存数量"), 60, ListColumn::Align::Right, true, true},
                 {QStringLiteral("ckjj"), QStringLiteral("进价"), 60, ListColumn::Align::Right, true, true}},
                QStringLiteral("id DESC"));
    EXPECT_EQ(q.count(), 1000);
    EXPECT_EQ(q.sum(QStringLiteral("ckjj")), Money::fromInt(1100));  // exact: 1000 x 1.1
    // The first argument is the column's index from 0, here kcsl; the second asks for descending
    // order.
    q.setSort(1, false);  // numeric: 0, 1, 2 ... not "0", "1", "10"
    QSqlQuery r = q.run();
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(QStringLiteral("kcsl")).toString(), QStringLiteral("0"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(QStringLiteral("kcsl")).toString(), QStringLiteral("1"));
    // This third row tells the orders apart: sorted as text, "10" would come before "2".
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(QStringLiteral("kcsl")).toString(), QStringLiteral("2"));
    q.setSort(1, true);
    r = q.run();
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(QStringLiteral("kcsl")).toString(), QStringLiteral("999"));
}

// The statement of one sales bill: its header, its lines, the returns made against it and the
// lines of all those returns, each read by the bill number and nothing of any other bill.
#include "support/fixture.h"

#include "db/database.h"
#include "finance/statement.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace kv;
using finance::StatementRules;

namespace {

struct Shop {
    test::SessionFixture f;
    Database& db() { return f.db(); }
    void row(const char* table, const Params& p) { db().insertRow(QString::fromLatin1(table), p); }

    Shop() {
        const QString bill = QStringLiteral("XS20261214-0001");
        const QString other = QStringLiteral("XS20261214-0002");
        row("vm64_xsgl_khzl", {{QStringLiteral("vm_dh"), bill}, {QStringLiteral("wldw"), QStringLiteral("宏达汽配")},
                               {QStringLiteral("kv_ysje"), QStringLiteral("100")}, {QStringLiteral("kv_sfth"), QStringLiteral("1")}});
        row("vm64_xsgl_khzl", {{QStringLiteral("vm_dh"), other}, {QStringLiteral("wldw"), QStringLiteral("远东贸易")}});
        // Lines out of their written order: the list follows the line number.
        for (const char* xh : {"2", "10", "1"})
            row("vm64_xsgl_xsd_kd", {{QStringLiteral("vm_dh"), bill}, {QStringLiteral("xh"), QString::fromLatin1(xh)},
                                     {QStringLiteral("ljdh"), QStringLiteral("P") + QString::fromLatin1(xh)}});
        row("vm64_xsgl_xsd_kd", {{QStringLiteral("vm_dh"), other}, {QStringLiteral("xh"), QStringLiteral("1")}});
        // Two returns of the bill, with one and two lines, and a return of the other bill.
        for (const char* th : {"XSTH20261214-0001", "XSTH20261214-0002"})
            row("vm64_xsgl_khzl_th", {{QStringLiteral("vm_dh"), bill}, {QStringLiteral("vm_dh_th"), QString::fromLatin1(th)},
                                      {QStringLiteral("vm_zy"), QStringLiteral("质量问题")}});
        row("vm64_xsgl_khzl_th", {{QStringLiteral("vm_dh"), other}, {QStringLiteral("vm_dh_th"), QStringLiteral("XSTH20261214-0003")}});
        for (const char* th : {"XSTH20261214-0001", "XSTH20261214-0002", "XSTH20261214-0002"})
            row("vm64_xsgl_xsd_kd_th", {{QStringLiteral("vm_dh"), bill}, {QStringLiteral("vm_dh_th"), QString::fromLatin1(th)}});
        row("vm64_xsgl_xsd_kd_th", {{QStringLiteral("vm_dh"), other}, {QStringLiteral("vm_dh_th"), QStringLiteral("XSTH20261214-0003")}});
    }
};

struct Counts {
    qint64 header, lines, returns, returnLines;
};

Counts countsOf(const StatementRules& r, const QString& number) {
    const Filter f = StatementRules::ofBill(number);
    Counts c{};
    qint64* out[] = {&c.header, &c.lines, &c.returns, &c.returnLines};
    std::unique_ptr<ListQuery> queries[] = {r.headerQuery(), r.linesQuery(), r.returnsQuery(), r.returnLinesQuery()};
    for (int i = 0; i < 4; ++i) {
        queries[i]->setFilter(f);
        *out[i] = queries[i]->count();
    }
    return c;
}

}  // namespace

TEST(SalesStatement, ShowsOneBillWithAllItsReturns) {
    Shop s;
    const StatementRules r(s.f.session());
    struct Case {
        const char* number;
        Counts expected;
    } cases[] = {
        {"XS20261214-0001", {1, 3, 2, 3}},  // both returns, the lines of both in one list
        {"XS20261214-0002", {1, 1, 1, 1}},
        {"XS20261214-9999", {0, 0, 0, 0}},  // no such bill: four empty lists
        {"", {0, 0, 0, 0}},                 // no number matches nothing (not the rows without one)
        {"XS2026%", {0, 0, 0, 0}},          // the number is a value, not a pattern
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const Counts got = countsOf(r, QString::fromLatin1(c.number));
        EXPECT_EQ(got.header, c.expected.header);
        EXPECT_EQ(got.lines, c.expected.lines);
        EXPECT_EQ(got.returns, c.expected.returns);
        EXPECT_EQ(got.returnLines, c.expected.returnLines);
    }
}

TEST(SalesStatement, LinesInLineOrderWithTheReturnedFlag) {
    Shop s;
    const StatementRules r(s.f.session());
    auto lines = r.linesQuery();
    lines->setFilter(StatementRules::ofBill(QStringLiteral("XS20261214-0001")));
    QStringList order;
    for (QSqlQuery q = lines->run(); q.next();) order << q.value(QStringLiteral("ljdh")).toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P10")}));

    // The header carries the returned flag the window draws in red, and the return's reason.
    auto header = r.headerQuery();
    header->setFilter(StatementRules::ofBill(QStringLiteral("XS20261214-0001")));
    QSqlQuery h = header->run();
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(QStringLiteral("kv_sfth")).toString(), QStringLiteral("1"));
    EXPECT_FALSE(h.next());
    auto returns = r.returnsQuery();
    returns->setFilter(StatementRules::ofBill(QStringLiteral("XS20261214-0001")));
    QSqlQuery t = returns->run();
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(QStringLiteral("vm_zy")).toString(), QStringLiteral("质量问题"));
}

// A CAST of a stored text to a number reads it as SQLite does, on a file and on the server: the
// leading number after blanks (its sign, decimals and, but for INTEGER, its exponent), 0 when the
// text has none, a whole number beyond 64 bits at the nearest end, NULL for NULL. The plain forms
// the rows hold (whole numbers and decimals, either sign) are read at once on the server; every
// other text by its full reading. A list sorted by a number column sorts by these values.
#include "support/fixture.h"

#include <QList>

#include <algorithm>
#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

using namespace kv;

namespace {

struct Case {
    const char* text;
    double real;
    qint64 integer;
    double numeric;
};

// What SQLite answers.
const Case kCases[] = {
    // Whole numbers (up to three digits the quickest).
    {"12", 12, 12, 12},
    {"007", 7, 7, 7},
    {"05", 5, 5, 5},
    {"0", 0, 0, 0},
    {"000", 0, 0, 0},
    {"999", 999, 999, 999},
    {"1000", 1000, 1000, 1000},
    {"", 0, 0, 0},
    {"123456789012345678", 123456789012345678.0, 123456789012345678, 123456789012345678.0},
    {"1234567890123456789", 1234567890123456789.0, 1234567890123456789, 1234567890123456789.0},
    {"9223372036854775808", 9223372036854775808.0, INT64_MAX, 9223372036854775808.0},
    {"123456789012345678901", 123456789012345678901.0, INT64_MAX, 123456789012345678901.0},
    // Decimals.
    {"12.5", 12.5, 12, 12.5},
    {"00.50", 0.5, 0, 0.5},
    {".5", 0.5, 0, 0.5},
    {"5.", 5, 5, 5},
    {".", 0, 0, 0},
    {"3.14159265358979", 3.14159265358979, 3, 3.14159265358979},
    {"0.0001", 0.0001, 0, 0.0001},
    {"1.9999999999999999", 2, 1, 2},
    {"12345678901234567.5", 12345678901234567.5, 12345678901234567, 12345678901234567.5},
    {"123456789012345678.5", 123456789012345678.5, 123456789012345678, 123456789012345678.5},
    {"12345678901234567890.5", 12345678901234567890.5, INT64_MAX, 12345678901234567890.5},
    // Below zero.
    {"-12", -12, -12, -12},
    {"-0", 0, 0, 0},
    {"-", 0, 0, 0},
    {"-123456789012345678", -123456789012345678.0, -123456789012345678, -123456789012345678.0},
    {"-9223372036854775809", -9223372036854775809.0, INT64_MIN, -9223372036854775809.0},
    {"-12.5", -12.5, -12, -12.5},
    {"-0.5", -0.5, 0, -0.5},
    {"-.5", -0.5, 0, -0.5},
    {"-5.", -5, -5, -5},
    {"-.", 0, 0, 0},
    {"-0.0001", -0.0001, 0, -0.0001},
    // A sign or a point out of its place ends the number.
    {"5-", 5, 5, 5},
    {"12-3", 12, 12, 12},
    {".-5", 0, 0, 0},
    {"5.-", 5, 5, 5},
    {"1-.5", 1, 1, 1},
    {"-5-", -5, -5, -5},
    {"--5", 0, 0, 0},
    {"+-5", 0, 0, 0},
    {"1.2.3", 1.2, 1, 1.2},
    // Signs, blanks, exponents and the rest.
    {"+5", 5, 5, 5},
    {"+.5", 0.5, 0, 0.5},
    {" 5", 5, 5, 5},
    {"5 ", 5, 5, 5},
    {"\t7", 7, 7, 7},
    {" -3.25", -3.25, -3, -3.25},
    {"  ", 0, 0, 0},
    {"1e3", 1000, 1, 1000},
    {"1.5e3", 1500, 1, 1500},
    {"-1E-2", -0.01, -1, -0.01},
    {"1e", 1, 1, 1},
    {"1e+", 1, 1, 1},
    {"12abc", 12, 12, 12},
    {"abc", 0, 0, 0},
    {"1,000", 1, 1, 1},
    {"0x10", 0, 0, 0},
    {"\xef\xbc\x93", 0, 0, 0},  // a full-width digit is no digit
};

}  // namespace

TEST(NumberCast, ReadsEveryTextAsSqliteDoes) {
    test::TempDb t;
    Database& db = t.db();
    QList<std::pair<qint64, const Case*>> rows;
    for (const Case& c : kCases)
        rows.push_back({db.insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("kcsl"), QString::fromUtf8(c.text)}}), &c});
    const QString sql = QStringLiteral("SELECT CAST(kcsl AS REAL) AS r, CAST(kcsl AS INTEGER) AS i, CAST(kcsl AS NUMERIC) AS n "
                                       "FROM vm64_xsgl_xsd WHERE id = :id");
    for (const auto& [id, c] : rows) {
        SCOPED_TRACE(c->text);
        const auto r = db.selectOne(sql, {{QStringLiteral(":id"), id}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->value(QStringLiteral("r")).toDouble(), c->real);
        EXPECT_EQ(r->value(QStringLiteral("i")).toLongLong(), c->integer);
        EXPECT_EQ(r->value(QStringLiteral("n")).toDouble(), c->numeric);
    }
    // NULL stays NULL.
    const qint64 none = db.insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("P1")}});
    const auto r = db.selectOne(sql, {{QStringLiteral(":id"), none}});
    ASSERT_TRUE(r);
    for (const char* column : {"r", "i", "n"}) EXPECT_TRUE(r->isNull(QString::fromLatin1(column))) << column;

    // Sorted by the number, ties by the row: the order of the values above.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second->real < b.second->real; });
    QList<qint64> expected;
    for (const auto& row : rows) expected << row.first;
    QList<qint64> sorted;
    for (const Row& row : db.select(QStringLiteral("SELECT id FROM vm64_xsgl_xsd WHERE kcsl IS NOT NULL ORDER BY CAST(kcsl AS REAL), id")))
        sorted << row.id();
    EXPECT_EQ(sorted, expected);
}

// A CAST of a stored text to a number reads it as SQLite does, on a file and on the server: the
// leading number after blanks (its sign, decimals and, but for INTEGER, its exponent), 0 when the
// text has none, a whole number beyond 64 bits at the nearest end, NULL for NULL. A number beyond
// what a double holds reads as infinity (REAL, NUMERIC), one too close to 0 as 0: never an error
// that would fail the statement. The plain forms the rows hold (whole numbers and decimals, either
// sign) are read at once on the server; every other text by its full reading. A list sorted by a
// number column sorts by these values.
#include "support/fixture.h"

#include <QList>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

using namespace kv;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
    std::optional<QString> text;  // nullopt: NULL
    std::optional<double> real;   // nullopt: NULL
    std::optional<qint64> integer;
    std::optional<double> numeric;
};

QString repeated(char c, int n) { return QString(n, QChar::fromLatin1(c)); }

// What SQLite answers.
QList<Case> cases() {
    struct Plain {
        const char* text;
        double real;
        qint64 integer;
        double numeric;
    };
    const Plain plain[] = {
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
        {"\xe3\x80\x80" "5", 0, 0, 0},  // nor a full-width blank a blank
        // More digits than SQLite keeps (18 or 19): the rest only moves the point, and the number
        // is not the double nearest the text.
        {"93794331480173305898", 9.37943314801733e19, INT64_MAX, 9.37943314801733e19},
        // Beyond what a double holds: the largest or the smallest number there is, or 0.
        {"1e400", kInf, 1, kInf},
        {"-1e400", -kInf, -1, -kInf},
        {"+1e400", kInf, 1, kInf},
        {" 1e400kg", kInf, 1, kInf},
        {"1e-400", 0, 1, 0},
        {"-1e-400", 0, -1, 0},
        {"1e999999", kInf, 1, kInf},
        {"-1E999999", -kInf, -1, -kInf},
        {"1e-999999", 0, 1, 0},
        {"1e99999999999999999999", kInf, 1, kInf},
        {"0e999999", 0, 0, 0},
        {"1.8e308", kInf, 1, kInf},
        {"1e308", 1e308, 1, 1e308},
        {"-1.5e307", -1.5e307, -1, -1.5e307},
        {"1e-300", 1e-300, 1, 1e-300},
        {"0.001e311", 1e308, 0, 1e308},
        {"1000e-303", 1e-300, 1000, 1e-300},
        // At the edges as SQLite's own steps (in a long double, then in doubles) end, which is not
        // always at the double nearest the text.
        {"1.7976931348623158e308", DBL_MAX, 1, DBL_MAX},
        {"1.7976931348623159e308", kInf, 1, kInf},
        {"2.4703282292062328e-324", 0, 2, 0},
        {"2.470328229206233e-324", 4.9406564584124654e-324, 2, 4.9406564584124654e-324},
        {"7e289", 6.9999999999999996e289, 7, 6.9999999999999996e289},
        // Every digit of the double an exponent gives, also as NUMERIC.
        {"1.2345678901234567e5", 123456.78901234567, 1, 123456.78901234567},
    };
    QList<Case> out;
    for (const Plain& p : plain) out.push_back({QString::fromUtf8(p.text), p.real, p.integer, p.numeric});
    // Numbers of hundreds of digits, and one of a hundred thousand (more than the server's own
    // decimals hold).
    out.push_back({repeated('9', 400), kInf, INT64_MAX, kInf});
    out.push_back({QStringLiteral("-") + repeated('9', 400), -kInf, INT64_MIN, -kInf});
    out.push_back({repeated('7', 100000), kInf, INT64_MAX, kInf});
    out.push_back({QStringLiteral("1") + repeated('0', 400) + QStringLiteral(".5"), kInf, INT64_MAX, kInf});
    out.push_back({QStringLiteral("0.") + repeated('0', 400) + QStringLiteral("1"), 0, 0, 0});
    out.push_back({QStringLiteral("-0.") + repeated('0', 400) + QStringLiteral("1"), 0, 0, 0});
    out.push_back({QStringLiteral("0.") + repeated('0', 20000) + QStringLiteral("1"), 0, 0, 0});
    out.push_back({QStringLiteral("0.") + repeated('0', 400) + QStringLiteral("1e405"), 1e4, 0, 1e4});
    out.push_back({QStringLiteral("1") + repeated('0', 300), 1e300, INT64_MAX, 1e300});
    out.push_back({repeated('0', 400) + QStringLiteral("12"), 12, 12, 12});
    // NULL stays NULL.
    out.push_back({std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    return out;
}

// A value read back as a double: NULL as nullopt. The server hands its decimals over as text,
// infinity too.
std::optional<double> number(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    const QString text = v.toString().trimmed();
    if (text.compare(QLatin1String("Infinity"), Qt::CaseInsensitive) == 0 || text.compare(QLatin1String("inf"), Qt::CaseInsensitive) == 0)
        return kInf;
    if (text.compare(QLatin1String("-Infinity"), Qt::CaseInsensitive) == 0 || text.compare(QLatin1String("-inf"), Qt::CaseInsensitive) == 0)
        return -kInf;
    return v.toDouble();
}

std::optional<qint64> integer(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong()); }

// A short name for the trace: long texts by their length.
std::string shown(const std::optional<QString>& text) {
    if (!text) return "NULL";
    if (text->size() <= 40) return text->toStdString();
    return text->left(20).toStdString() + "... (" + std::to_string(text->size()) + " characters)";
}

}  // namespace

TEST(NumberCast, ReadsEveryTextAsSqliteDoes) {
    test::TempDb t;
    Database& db = t.db();
    const QList<Case> all = cases();
    QList<std::pair<qint64, const Case*>> rows;
    for (const Case& c : all)
        rows.push_back({db.insertRow(QStringLiteral("vm64_xsgl_xsd"),
                                     {{QStringLiteral("ljdh"), QStringLiteral("P1")}, {QStringLiteral("kcsl"), c.text ? QVariant(*c.text) : QVariant()}}),
                        &c});
    const QString sql = QStringLiteral("SELECT CAST(kcsl AS REAL) AS r, CAST(kcsl AS INTEGER) AS i, CAST(kcsl AS NUMERIC) AS n "
                                       "FROM vm64_xsgl_xsd WHERE id = :id");
    for (const auto& [id, c] : rows) {
        SCOPED_TRACE(shown(c->text));
        const auto r = db.selectOne(sql, {{QStringLiteral(":id"), id}});
        ASSERT_TRUE(r);
        EXPECT_EQ(number(r->value(QStringLiteral("r"))), c->real);
        EXPECT_EQ(integer(r->value(QStringLiteral("i"))), c->integer);
        EXPECT_EQ(number(r->value(QStringLiteral("n"))), c->numeric);
    }

    // Every text of the table in one statement, in a condition and in the order, as a list sorted
    // by a number column reads them: sorted by the number, ties by the row, NULL first.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const std::optional<double>& x = a.second->real;
        const std::optional<double>& y = b.second->real;
        return !x ? bool(y) : y && *x < *y;
    });
    QList<qint64> expected;
    for (const auto& row : rows) expected << row.first;
    QList<qint64> sorted;
    for (const Row& row : db.select(QStringLiteral("SELECT id FROM vm64_xsgl_xsd WHERE CAST(kcsl AS REAL) >= :low OR kcsl IS NULL "
                                                   "ORDER BY CASE WHEN kcsl IS NULL THEN 0 ELSE 1 END, CAST(kcsl AS REAL), id"),
                                    {{QStringLiteral(":low"), -kInf}}))
        sorted << row.id();
    EXPECT_EQ(sorted, expected);
}

// A number computed in SQL (a sum, a product) converted again reads as SQLite reads it: beyond
// the 64 bits a whole number stops at the nearest end, beyond a double's range it is infinity.
TEST(NumberCast, ConvertsComputedNumbersWithoutFailing) {
    test::TempDb t;
    Database& db = t.db();
    struct Computed {
        const char* text;  // a number as a stored text, made a REAL or a NUMERIC in SQL first
        const char* first;
        double real;
        qint64 integer;
    };
    const Computed computed[] = {
        {"1e400", "REAL", kInf, INT64_MAX},
        {"-1e400", "REAL", -kInf, INT64_MIN},
        {"1e19", "REAL", 1e19, INT64_MAX},
        {"-1e19", "REAL", -1e19, INT64_MIN},
        {"-12.75", "REAL", -12.75, -12},
        {"1e400", "NUMERIC", kInf, INT64_MAX},
        {"-1e400", "NUMERIC", -kInf, INT64_MIN},
        {"123456789012345678901", "NUMERIC", 123456789012345678901.0, INT64_MAX},
        {"-12.75", "NUMERIC", -12.75, -12},
        {"1.2345678901234567e5", "REAL", 123456.78901234567, 123456},  // a double as NUMERIC keeps every digit
        {"1.7976931348623158e308", "REAL", DBL_MAX, INT64_MAX},
        {"-9223372036854775807", "INTEGER", -9223372036854775807.0, -9223372036854775807},  // a whole number as it is
    };
    for (const Computed& c : computed) {
        SCOPED_TRACE(std::string(c.text) + " " + c.first);
        const QString inner = QStringLiteral("CAST(CAST(:t AS TEXT) AS %1)").arg(QString::fromLatin1(c.first));
        const auto r = db.selectOne(QStringLiteral("SELECT CAST(%1 AS REAL) AS r, CAST(%1 AS INTEGER) AS i, CAST(%1 AS NUMERIC) AS n").arg(inner),
                                    {{QStringLiteral(":t"), QString::fromLatin1(c.text)}});
        ASSERT_TRUE(r);
        EXPECT_EQ(number(r->value(QStringLiteral("r"))), c.real);
        EXPECT_EQ(integer(r->value(QStringLiteral("i"))), c.integer);
        EXPECT_EQ(number(r->value(QStringLiteral("n"))), c.real);
    }
}

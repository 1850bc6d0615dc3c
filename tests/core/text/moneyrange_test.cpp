// Money never wraps: every operation that would leave its range reports it; the boxes' limits
// keep every product of one entry inside the range; the SQL forms of amounts are exact.
#include "db/amountsql.h"
#include "support/fixture.h"
#include "text/entrylimits.h"
#include "text/formats.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace kv;

TEST(MoneyRange, EveryOperationLeavingTheRangeReportsIt) {
    // The top of the range: 2^127 − 1 steps of 10^-20.
    const Money top = Money::fromInt(1701411834604692317) + *Money::parse(u"0.31687303715884105727");
    const Money big = Money::fromInt(999999999999999999), unit = *Money::parse(u"0.00000000000000000001");
    // The SQL forms, on the database these tests run on: the file here, the server when PGHOST names one.
    test::TempDb t;
    Database& db = t.db();
    const auto inSql = [&](const QString& sql) { return amountsql::summed(db.scalar(sql)); };
    // A product of two texts of twenty decimals each has forty: summed with a product of one
    // decimal, the sum aligned to forty decimals leaves 128 bits (the server sums its decimals
    // exactly, below).
    const QString productsOfOneAndFortyDecimals =
        QStringLiteral("SELECT %1 FROM (SELECT '0.1' AS a, '1' AS b UNION ALL SELECT '0.12345678901234567891', '0.12345678901234567891') AS v")
            .arg(amountsql::exactSumOfProducts(db, QStringLiteral("a"), QStringLiteral("b")));
    struct Case {
        const char* name;
        std::function<Money()> op;
        bool onTheServerToo = true;
    };
    const Case cases[] = {
        {"sum above the top", [&] { return top + unit; }},
        {"difference below the bottom", [&] { return -top - unit - unit; }},
        {"accumulated sum", [&] { Money m = big; m += big; return m; }},
        {"accumulated difference", [&] { Money m = -big; m -= big; return m; }},
        {"whole number beyond the range", [] { return Money::fromInt(INT64_MAX); }},
        {"quantity 10^10 times price 10^9", [] { return (Money::fromInt(10000000000) * Money::fromInt(1000000000)).rounded(2); }},
        {"quotient beyond the range", [&] { return (big / *Money::parse(u"0.0001")).rounded(4); }},
        {"three factors beyond 128 bits", [&] { return (big * big * big).rounded(2); }},
        {"rounded up beyond the top", [&] { return top.rounded(19); }},
        {"from a double beyond the range", [] { return Money::fromDouble(1e19); }},
        {"from a double that is not a number", [] { return Money::fromDouble(std::nan("")); }},
        {"a quantity with more than four decimals moved in ten-thousandths",
         [] { return Money::fromTenThousandths(Money::parse(u"1.00005")->tenThousandths()); }},
        {"rounded in SQL up to 19 whole digits",
         [&] { return inSql(QStringLiteral("SELECT ") + amountsql::rounded(QStringLiteral("'999999999999999999.995'"), 2)); }},
        {"rounded in SQL down to 19 whole digits",
         [&] { return inSql(QStringLiteral("SELECT ") + amountsql::rounded(QStringLiteral("'-999999999999999999.995'"), 2)); }},
        {"a sum in SQL of products aligned beyond 128 bits", [&] { return inSql(productsOfOneAndFortyDecimals); }, false},
    };
    for (const Case& c : cases) {
        if (db.onServer() && !c.onTheServerToo) continue;
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.op(), MoneyRangeError);
        // A command running into it stops with a message for the user.
        const Status s = capture([&] { c.op(); });
        EXPECT_FALSE(s);
        EXPECT_EQ(s.message(), QStringLiteral("金额或数量超出允许的范围！"));
    }
    // The edges themselves are fine, and print without wrapping.
    EXPECT_EQ(top - unit + unit, top);
    EXPECT_EQ(top.text(), QStringLiteral("1701411834604692317.31687303715884105727"));
    EXPECT_EQ((-top).fixed(0), QStringLiteral("-1701411834604692317"));
    // A text of more than 18 whole digits is not an amount (it never wraps into a negative one).
    EXPECT_EQ(Money::parse(QStringLiteral("999999999999999999.99999999999999999999")), big + *Money::parse(u"0.99999999999999999999"));
    EXPECT_FALSE(Money::parse(QStringLiteral("1000000000000000000")));
    EXPECT_FALSE(Money::parse(QStringLiteral("-1000000000000000000.5")));
    EXPECT_EQ(Money::parse(QStringLiteral("-000999999999999999999")), -big);
    // Just below, a rounding in SQL is written; the sum of forty decimals is exact on the server.
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT ") + amountsql::rounded(QStringLiteral("'999999999999999999.994'"), 2)),
              QStringLiteral("999999999999999999.99"));
    if (db.onServer()) {
        EXPECT_EQ(inSql(productsOfOneAndFortyDecimals).text(), QStringLiteral("0.11524157875323883675"));
    }
}

TEST(MoneyRange, WhatTheBoxesAcceptAlwaysFits) {
    const Money q = limits::largest(limits::kQuantityDigits), p = limits::largest(limits::kPriceDigits);
    EXPECT_EQ(q.text(), QStringLiteral("999999.9999"));
    EXPECT_EQ(p.text(), QStringLiteral("99999999.9999"));
    // The largest line, and its "0.00" form, exactly; it also stays within the 14 whole digits
    // that the exact SQL sums read.
    EXPECT_EQ(fmt::px(q * p), QStringLiteral("99999999989900.00"));
    EXPECT_EQ(fmt::px(-q * p), QStringLiteral("-99999999989900.00"));
    // One step beyond is refused with the field named.
    try {
        limits::check(q + Money::fromTenThousandths(1), limits::kQuantityDigits, QStringLiteral("数量"), QStringLiteral("kcsl"));
        FAIL() << "accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("【数量】超出允许的范围！"));
        EXPECT_EQ(e.field(), QStringLiteral("kcsl"));
    }
    EXPECT_NO_THROW(limits::check(-q, limits::kQuantityDigits, QStringLiteral("数量"), QStringLiteral("kcsl")));
}

// The database reads a stored text exactly as Money does, to the unit, with no floating point.
TEST(AmountSql, ReadsEveryTextAsMoneyDoes) {
    test::TempDb t;
    Database& db = t.db();
    struct Case {
        const char* text;
        bool number;
        bool zero;
    };
    const Case cases[] = {
        {"12", true, false},
        {"12.5", true, false},
        {"12.50", true, false},
        {"-3", true, false},
        {"0.0001", true, false},
        {".5", true, false},
        {"1.", true, false},
        {"-0.25", true, false},
        {"3.125", true, false},
        {"-0.005", true, false},
        {"1.2345", true, false},
        {"-12345678901234.5", true, false},
        {" 5", true, false},
        {"+5", true, false},
        {"1.23456", true, false},                 // a quantity is read to the fourth decimal
        {"99999999999999.9999", true, false},     // beyond what a double holds to the unit
        {"-99999999989900.01", true, false},
        {"922337203685477.5807", true, false},    // the top of the range
        {"12345678901234", true, false},          // the longest whole number read at once on the server
        {"123456789012345", true, false},         // one digit more: read by the full parser
        {"12345678901234.5678", true, false},
        {"-12345678901234", true, false},         // the longest negative whole number read at once
        {"-123456789012345", true, false},
        {"-12345678901234.5678", true, false},
        {"-123456789012345.5", true, false},
        {"-1.23455", true, false},
        {" -5", true, false},
        {"+0.5", true, false},
        {"-.5", true, false},
        {"007.50", true, false},
        {"0", true, true},
        {"0.00", true, true},
        {"0.0", true, true},
        {"-0", true, true},
        {"0.00001", true, true},
        {"", true, true},
        {"  ", true, true},
        {"1,000.00", false, false},
        {"abc", false, false},
        {"12abc", false, false},
        {"1-2", false, false},
        {"1.2.3", false, false},
        {"1..2", false, false},
        {"1.2.", false, false},
        {".", false, false},
        {"-", false, false},
        {"1e5", false, false},
        {"922337203685477.5808", false, false},   // beyond the range: not an amount
        {"-922337203685477.5809", false, false},
        {"--5", false, false},
        {"+-5", false, false},
        {"5-", false, false},
        {"5.", true, false},
        {".5", true, false},
        {"+.5", true, false},
        {"-5.", true, false},
        {"+", false, false},
        {"- 5", false, false},
        {"\v5", true, false},
        {"\f\r5", true, false},
        {"5\r", true, false},
        // Forms the server's own reading of a number takes and Money does not, or takes otherwise.
        {"1E5", false, false},
        {"1.5e1", false, false},
        {"1e9999999999", false, false},   // beyond the server's decimals
        {"NaN", false, false},
        {"nan", false, false},
        {"Infinity", false, false},
        {"-inf", false, false},
        {"+Infinity", false, false},
        {"1_000", false, false},          // the server's forms from version 16
        {"0x1F", false, false},
        {"0o17", false, false},
        {"0b101", false, false},
        {"5 ", true, false},
        {"\t5\n", true, false},
        {"\xc2\xa0" "5", true, false},      // a no-break blank first
        {"5\xe3\x80\x80", true, false},     // a full-width blank last
        {"\xe3\x80\x80", true, true},
        {"999999999999999999", false, false},  // 18 whole digits: a figure, beyond the quantities' range
        {"-999999999999999999", false, false},
        {"000000000000000000012.5", true, false},
        {"1000000000000000000", false, false},
        {"1.000000000000000000001", true, false},
    };
    // The text as a column holds it (a bare parameter has no type on the server).
    const QString p = QStringLiteral(":t");
    const QString c = QStringLiteral("CAST(:t AS TEXT)");
    const QString sql = QStringLiteral("SELECT %1 AS w, %2 AS z, %3 AS nz, %4 AS u")
                            .arg(amountsql::wellFormed(c), amountsql::isZero(c), amountsql::isNotZero(c), amountsql::units(c));
    // Summed with a plain figure, each text is read as Money reads it, or stops the sum naming its
    // row; also inside a write, which goes on.
    const QString sums = QStringLiteral("vm64_rkgl_rkd_kd");
    const auto summedAlike = [&](const QString& text) {
        db.exec(QStringLiteral("DELETE FROM vm64_rkgl_rkd_kd"));
        db.insertRow(sums, {{QStringLiteral("ljdh"), QStringLiteral("A1")}, {QStringLiteral("jh_zje"), QStringLiteral("0.50")}});
        db.insertRow(sums, {{QStringLiteral("ljdh"), QStringLiteral("B2")}, {QStringLiteral("jh_zje"), text}});
        const std::optional<Money> read = text.trimmed().isEmpty() ? Money() : Money::parse(text);
        for (const bool inWrite : {false, true}) {
            SCOPED_TRACE(inWrite ? "inside a write" : "alone");
            std::optional<Transaction> tx;
            if (inWrite) tx.emplace(db);
            const Result<QList<Money>> sum = capture([&] {
                return amountsql::sum(db, QStringLiteral("FROM vm64_rkgl_rkd_kd"), {}, {}, {{QStringLiteral("jh_zje"), QStringLiteral("金额")}},
                                      {QStringLiteral("ljdh"), QStringLiteral("零件编码")});
            });
            if (read) {
                ASSERT_TRUE(sum) << sum.message().left(200).toStdString();
                EXPECT_EQ(sum.value().value(0), *read + *Money::parse(u"0.5"));
            } else {
                EXPECT_EQ(sum.message(), QStringLiteral("零件编码为【B2】的记录中，【金额】“%1”不是数字，不能合计！").arg(text));
            }
            if (tx) {
                EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")).toInt(), 2);
                tx->commit();
            }
        }
    };
    const auto check = [&](const QString& text, bool number, bool zero) {
        summedAlike(text);
        const auto r = db.selectOne(sql, {{p, text}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->value(QStringLiteral("w")).toInt() == 1, number);
        EXPECT_EQ(r->value(QStringLiteral("z")).toInt() == 1, zero);
        EXPECT_EQ(r->value(QStringLiteral("nz")).toInt() == 1, !zero);  // a text that is no number owes something
        EXPECT_EQ(amountsql::isZeroText(text), zero);                    // one test, in SQL and on the client
        if (number) {
            EXPECT_EQ(r->value(QStringLiteral("u")).toLongLong(), Money::parse(text, 4).value_or(Money()).tenThousandths());
        } else {
            EXPECT_TRUE(r->isNull(QStringLiteral("u")));
        }
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        check(QString::fromUtf8(k.text), k.number, k.zero);
    }
    // Texts of hundreds of thousands of characters: a whole number far beyond the range (more
    // digits than the server's own decimals hold) is no amount; leading zeros and decimals beyond
    // the fourth change nothing.
    const struct {
        QString text;
        bool number;
        bool zero;
    } longTexts[] = {
        {QString(400, u'9'), false, false},
        {QStringLiteral("-") + QString(200000, u'9'), false, false},
        {QString(200000, u'7') + QStringLiteral(".5"), false, false},
        {QString(300000, u'0') + QStringLiteral("12.5"), true, false},
        {QStringLiteral("0.") + QString(300000, u'0') + QStringLiteral("1"), true, true},
        {QStringLiteral("3.") + QString(300000, u'9'), true, false},
        {QStringLiteral("1e400"), false, false},
    };
    for (const auto& k : longTexts) {
        SCOPED_TRACE(k.text.left(12).toStdString() + "... (" + std::to_string(k.text.size()) + " characters)");
        check(k.text, k.number, k.zero);
    }
    // NULL reads as an empty amount: zero.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT %1").arg(amountsql::isZero(QStringLiteral("NULL")))).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT %1").arg(amountsql::isNotZero(QStringLiteral("NULL")))).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT %1").arg(amountsql::units(QStringLiteral("NULL")))).toLongLong(), 0);
    // The "0.00" form rounds half away from zero, once, from every decimal, as Money does.
    for (const char* v : {"2.345", "-2.345", "0.005", "99999999999999.995", "12", "922337203685477.5807", "-922337203685477.5808",
                          "2.64495", "-2.64495", "999999999999999999.994", "0.0049999999999999999999999"})
        EXPECT_EQ(db.scalarText(QStringLiteral("SELECT %1").arg(amountsql::px(c)), {{p, QString::fromLatin1(v)}}),
                  Money::parse(QString::fromLatin1(v)).value().fixed(2))
            << v;
}

TEST(AmountSql, FixedTextOfWholeNumbersKeepsEveryDecimal) {
    test::TempDb t;
    struct Case {
        qint64 n;
        int decimals;
        const char* text;
    };
    const Case cases[] = {{0, 2, "0.00"},       {5, 2, "0.05"},         {-5, 2, "-0.05"},        {1205, 2, "12.05"},
                          {-120000, 2, "-1200.00"}, {7, 4, "0.0007"},    {-123456, 4, "-12.3456"}, {90, 1, "9.0"},
                          {922337203685477580, 4, "92233720368547.7580"}, {INT64_MAX, 4, "922337203685477.5807"},
                          {INT64_MIN, 4, "-922337203685477.5808"}};
    for (const Case& c : cases)
        EXPECT_EQ(t.db().scalarText(QStringLiteral("SELECT ") + amountsql::fixedText(QStringLiteral("CAST(:n AS BIGINT)"), c.decimals), {{QStringLiteral(":n"), c.n}}),
                  QString::fromLatin1(c.text))
            << c.n << " " << c.decimals;
}

// Texts of more than twenty decimals (a product a script wrote, a pasted figure) are summed as
// Money holds them, on both back ends: to twenty places, the last made odd where more follows.
TEST(AmountSql, TextsOfManyDecimalsAreSummedAsMoneyHoldsThem) {
    test::TempDb t;
    Database& db = t.db();
    const QString texts[] = {QStringLiteral("2.64495"), QStringLiteral("0.000000000000000000015"), QStringLiteral("1.000000000000000000020"),
                             QStringLiteral("3.") + QString(300000, u'9'), QStringLiteral("-0.") + QString(300000, u'0') + QStringLiteral("7")};
    Money expected;
    int i = 0;
    for (const QString& text : texts) {
        db.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"), {{QStringLiteral("ljdh"), QStringLiteral("P%1").arg(++i)}, {QStringLiteral("jh_zje"), text}});
        expected = expected + *Money::parse(text);
    }
    EXPECT_EQ(expected.text(), QStringLiteral("7.64495000000000000001"));
    const Money sum = amountsql::sum(db, QStringLiteral("FROM vm64_rkgl_rkd_kd"), {}, {}, {{QStringLiteral("jh_zje"), QStringLiteral("金额")}},
                                     {QStringLiteral("ljdh"), QStringLiteral("零件编码")})
                          .value(0);
    EXPECT_EQ(sum.text(), expected.text());
    EXPECT_EQ(fmt::px(sum), QStringLiteral("7.64"));
}

// A text that is no number names its row, also when the sum runs inside a write (where the
// server's transaction must stay usable for the look-up and what follows).
TEST(AmountSql, ASumOverATextThatIsNoNumberNamesItsRowInsideAWrite) {
    test::TempDb t;
    Database& db = t.db();
    db.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"), {{QStringLiteral("ljdh"), QStringLiteral("A1")}, {QStringLiteral("jh_zje"), QStringLiteral("12.50")}});
    // A figure beyond the range of quantities is a number all the same: not the row named.
    db.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"), {{QStringLiteral("ljdh"), QStringLiteral("A2")}, {QStringLiteral("jh_zje"), QStringLiteral("1000000000000000")}});
    db.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"), {{QStringLiteral("ljdh"), QStringLiteral("B2")}, {QStringLiteral("jh_zje"), QStringLiteral("十元")}});
    for (const bool inWrite : {false, true}) {
        SCOPED_TRACE(inWrite ? "inside a write" : "alone");
        std::optional<Transaction> tx;
        if (inWrite) tx.emplace(db);
        try {
            amountsql::sum(db, QStringLiteral("FROM vm64_rkgl_rkd_kd"), {}, {}, {{QStringLiteral("jh_zje"), QStringLiteral("金额")}},
                           {QStringLiteral("ljdh"), QStringLiteral("零件编码")});
            ADD_FAILURE() << "summed a text that is no number";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("零件编码为【B2】的记录中，【金额】“十元”不是数字，不能合计！"));
        }
        if (tx) {
            db.insertRow(QStringLiteral("kv_xtgl_xtrz"), {{QStringLiteral("gnmk"), QStringLiteral("合计")}});
            tx->commit();
        }
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '合计'")).toInt(), 1);
}

// A sum that leaves the range reads as what it is, an amount beyond the system's range, on every
// path that sums in the database: never the driver's "integer overflow", never a wrapped or zero sum.
TEST(AmountSql, ASumBeyondTheRangeIsReportedAsSuch) {
    test::TempDb t;
    Database& db = t.db();
    for (const char* code : {"A1", "A2"})
        db.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"),
                     {{QStringLiteral("ljdh"), QString::fromLatin1(code)}, {QStringLiteral("jh_zje"), QStringLiteral("500000000000000")}});
    // Ten-thousandths of them leave 64 bits; the figures themselves sum exactly.
    EXPECT_EQ(amountsql::sum(db, QStringLiteral("FROM vm64_rkgl_rkd_kd"), {}, {}, {{QStringLiteral("jh_zje"), QStringLiteral("金额")}},
                             {QStringLiteral("ljdh"), QStringLiteral("零件编码")}),
              QList<Money>{Money::fromInt(1000000000000000)});
    const Status direct = capture([&] {
        amountsql::summedUnits(db.scalar(QStringLiteral("SELECT SUM(%1) FROM vm64_rkgl_rkd_kd").arg(amountsql::units(QStringLiteral("jh_zje")))));
    });
    EXPECT_EQ(direct.message(), QStringLiteral("金额或数量超出允许的范围！"));
    // A sum of figures beyond the range, as the server hands it back, is refused all the same.
    const Status exact = capture([&] {
        for (int i = 0; i < 3; ++i)
            db.insertRow(QStringLiteral("vm64_rkgl_rkd_kd"), {{QStringLiteral("ljdh"), QStringLiteral("B")}, {QStringLiteral("jh_zje"), QStringLiteral("900000000000000000")}});
        amountsql::sum(db, QStringLiteral("FROM vm64_rkgl_rkd_kd"), QStringLiteral("WHERE ljdh = 'B'"), {}, {{QStringLiteral("jh_zje"), QStringLiteral("金额")}},
                       {QStringLiteral("ljdh"), QStringLiteral("零件编码")});
    });
    EXPECT_EQ(exact.message(), QStringLiteral("金额或数量超出允许的范围！"));
    EXPECT_THROW(amountsql::summed(QVariant(QStringLiteral("10000000000000000000"))), MoneyRangeError);
    EXPECT_EQ(amountsql::summed(QVariant(QStringLiteral("12.5000"))), *Money::parse(u"12.5"));
    EXPECT_EQ(amountsql::summedUnits(QVariant(qint64(125000))), *Money::parse(u"12.5"));
    EXPECT_EQ(amountsql::summed(QVariant()), Money());
}

// The tax share of an amount near the top of the range: the product in between does not count
// against the range; only the result has to fit.
TEST(MoneyRange, ATaxShareOfALargeAmountIsComputed) {
    const Money rate = Money::fromInt(13), hundredAndRate = Money::fromInt(113);
    EXPECT_EQ((Money::fromInt(900000000000000) * rate / hundredAndRate).rounded(4).text(), QStringLiteral("103539823008849.5575"));
    EXPECT_EQ((Money::fromInt(5) * rate / Money()).rounded(2), Money());  // a divisor of zero gives zero
    EXPECT_THROW((Money::fromInt(999999999999999999) * Money::fromInt(2) / Money::fromInt(1)).rounded(4), MoneyRangeError);
}

#pragma once

#include "db/database.h"
#include "text/money.h"

#include <QHash>
#include <QList>
#include <QString>

// Exact arithmetic on amounts stored as text, in the database and on the client, and the one test of
// "owes nothing". No floating point anywhere: a text becomes whole ten-thousandths (kv::Money units).
namespace kv::amountsql {

// SQL: a well-formed text (below) as a whole number of ten-thousandths; NULL and '' read as 0.
// Integers only: the digits without the dot read as an integer, times 10^(4 − decimals). A well-formed
// text has at most 14 whole and 4 decimal digits, so that integer is below 10^18 < 2^63 and the
// product with 10^(4 − decimals) is still below 10^18: the result is exact. Only for texts that
// `wellFormed` admits; anything else gives a meaningless number.
QString units(const QString& column);

// SQL: the integer expression `a` / `d` rounded half away from zero (as Money rounds); `d` a positive
// even constant. Integers only.
QString divRound(const QString& a, long long d);
// SQL: a well-formed text rounded to whole fen (cents), as an integer.
QString cents(const QString& column);

// SQL: the "0.00" text of a number of units held in the integer expression `u`.
QString pxOfUnits(const QString& u);
// SQL: a column shown "0.00" (rounded half away from zero, exactly); a text that is not well-formed
// is shown as stored.
QString px(const QString& column);

// SQL condition: NULL, '', or an optional leading "-", digits with at most one ".", at least one
// digit, at most four decimals and at most 14 whole digits. Every amount and quantity this system
// writes is of this form.
QString wellFormed(const QString& column);

// SQL condition: the amount is zero ("owes nothing"): a well-formed text without a digit 1-9, so
// "0", "0.00", "0.0", "-0" and also NULL and '' (an empty amount reads as 0 everywhere); a text that
// is not a number is not zero. `isZeroText` is the same test on the client.
QString isZero(const QString& column);
QString isNotZero(const QString& column);
bool isZeroText(const QString& text);

// SQL condition: the amounts of two columns compared exactly (`op` one of < <= = <> >= >); false
// when either text is not well-formed.
QString compareColumns(const QString& a, const QString& op, const QString& b);
// SQL condition: a column's amount compared exactly with a bound parameter holding Money units.
QString compareUnits(const QString& column, const QString& op, const QString& unitsParam);

// A column to sum: the field and the caption that an error names.
struct Summed {
    QString field;
    QString caption;
};

// Exact sums of text columns over `from` (a FROM clause) and `where` ("" or "WHERE ..."): the
// well-formed texts are summed in SQL as integers in one pass (SQLite reports an integer overflow
// instead of wrapping); the other rows, normally none, are read on the client with Money::parse
// (blanks, "+", more decimals, more digits). A text that is not a number at all stops the sum with
// an Error naming the row by `key` (a field of the same rows, e.g. the bill number) and the column.
QList<Money> sum(Database& db, const QString& from, const QString& where, const Params& params, const QList<Summed>& columns,
                 const Summed& key);

// As `sum`, per value of `group` (a field of the same rows; GROUP BY in SQL).
QHash<QString, QList<Money>> sumBy(Database& db, const QString& from, const QString& where, const Params& params,
                                   const QList<Summed>& columns, const Summed& key, const QString& group);

// The error for a text that is not a number: "单据编号为【RK…】的记录中，【尚欠金额】“abc”不是数字，不能合计！".
Error notANumber(const QString& keyCaption, const QString& keyValue, const QString& caption, const QString& text);

}  // namespace kv::amountsql

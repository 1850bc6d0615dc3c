#pragma once

#include "db/database.h"
#include "text/money.h"

#include <QHash>
#include <QList>
#include <QString>

#include <span>

// Exact arithmetic on amounts stored as text, in the database and on the client, and the one test of
// "owes nothing". No floating point anywhere: a text becomes whole ten-thousandths (kv::Money units).
//
// The database reads a text through the SQL function kv_units(text), which this layer adds to every
// connection (addFunctions): it is Money::parse itself, so SQL and client read every text alike,
// to the unit. It returns NULL for a text that is not a number (or beyond Money's range) and 0 for
// NULL and an empty or blank text (an empty amount reads as 0 everywhere). kv_units_strict(text)
// fails the statement instead of returning NULL (sums read each value once). A back end without
// them offers the same functions under the same names.
namespace kv::amountsql {

// Adds kv_units and kv_units_strict to a SQLite connection of the Qt driver.
void addFunctions(QSqlDatabase& db);

// SQL: a text as a whole number of ten-thousandths; NULL when it is not a number.
QString units(const QString& column);
// SQL: the product of two (or three) integer expressions of units, in units, rounded once, half away
// from zero, to `decimals` places (as (a * b).rounded(decimals) does); NULL when a factor is NULL.
// Exact for every product whose result is in range; one beyond it fails the statement with
// MoneyRangeError, never a rounded or wrapped figure.
QString product(const QString& a, const QString& b, int decimals);
QString product(const QString& a, const QString& b, const QString& c, int decimals);
// A bound parameter that holds ten-thousandths (an integer), typed so that both back ends
// compute with it: ":name" -> "CAST(:name AS BIGINT)".
QString unitsParam(const QString& name);
// SQL condition: the text reads as a number (NULL and '' do, as 0).
QString wellFormed(const QString& column);

// SQL: the integer expression `a` / `d` rounded half away from zero (as Money rounds); `d` a positive
// even constant. Integers only.
QString divRound(const QString& a, long long d);
// SQL: a text rounded to whole fen (cents), as an integer.
QString cents(const QString& column);
// SQL: the text of the integer expression `n` counted in 1/10^decimals: "-12.05" for -1205 with
// two decimals (always `decimals` of them; decimals 1 to 4). Plain SQL both back ends read alike.
QString fixedText(const QString& n, int decimals);
// SQL: the "0.00" text of a number of units held in the integer expression `u`.
QString pxOfUnits(const QString& u);
// SQL: a column shown "0.00" (rounded half away from zero, exactly); a text that is not a number is
// shown as stored.
QString px(const QString& column);

// SQL condition: the amount is zero ("owes nothing"): "0", "0.00", "0.0", "-0", NULL and '' alike;
// a text that is not a number is not zero. `isZeroText` is the same test on the client.
QString isZero(const QString& column);
QString isNotZero(const QString& column);
bool isZeroText(const QString& text);

// SQL condition: the amounts of two columns compared exactly (`op` one of < <= = <> >= >); false
// when either text is not a number.
QString compareColumns(const QString& a, const QString& op, const QString& b);
// SQL condition: a column's amount compared exactly with a bound parameter holding Money units.
QString compareUnits(const QString& column, const QString& op, const QString& unitsParam);

// A column to sum: the field and the caption that an error names.
struct Summed {
    QString field;
    QString caption;
};

// Exact sums of text columns over `from` (a FROM clause) and `where` ("" or "WHERE ..."), in one
// pass of the database as integers (SQLite reports an integer overflow instead of wrapping). A text
// that is not a number stops the sum with an Error naming the row by `key` (a field of the same
// rows, e.g. the bill number) and the column; it is never summed as its numeric prefix or as 0.
// `action` is what the refusal says cannot be done ("合计", or the command the sum serves: "作废",
// "结款" ...). An empty text counts as 0.
QList<Money> sum(Database& db, const QString& from, const QString& where, const Params& params, const QList<Summed>& columns,
                 const Summed& key, const QString& action = QStringLiteral("合计"));
// As `sum`, per value of `group` (a field of the same rows; GROUP BY in SQL).
QHash<QString, QList<Money>> sumBy(Database& db, const QString& from, const QString& where, const Params& params,
                                   const QList<Summed>& columns, const Summed& key, const QString& group,
                                   const QString& action = QStringLiteral("合计"));

// `sum` and the number of rows, in the same statement (a list's count and its footer's sums in
// one pass of its rows).
struct CountedSums {
    qint64 rows = 0;
    QList<Money> sums;
};
CountedSums countAndSum(Database& db, const QString& from, const QString& where, const Params& params, const QList<Summed>& columns,
                        const Summed& key, const QString& action = QStringLiteral("合计"));

// A sum of units read back from the database: NULL is 0. The server sums exactly (in numeric),
// so a sum beyond the range of Money arrives as a longer number: MoneyRangeError, never 0.
Money summed(const QVariant& units);

// The error for a text that is not a number: "单据编号为【RK…】的记录中，【尚欠金额】“abc”不是数字，不能合计！";
// `action` names what cannot be done with it ("合计", "转入", "盘点" ...).
Error notANumber(const QString& keyCaption, const QString& keyValue, const QString& caption, const QString& text,
                 const QString& action = QStringLiteral("合计"));

// A stored figure read to be copied into another record or computed with: an empty text reads as
// 0, as the sums read it; a text that is no number ("询价", "面议") stops the command with
// notANumber, never becomes 0. Reading before writing, the command writes nothing.
Money figure(const QString& text, const QString& keyCaption, const QString& keyValue, const QString& caption, const QString& action);
// The same for a column of a part's row (stock, order, bill or return line), named by its part
// code, or by its part name when it has no code: "零件编码为【A100】的记录中，【进货单价】“询价”不是数字，不能转入！".
Money partFigure(const Row& row, const QString& column, const QString& caption, const QString& action);
// The same for a part read into a record of texts before (a line of a print), named by its code, or
// by its name when it has no code.
Money partFigure(const QString& text, const QString& code, const QString& name, const QString& caption, const QString& action);
// A column of a part's row read with every decimal it has (an imported price "2.64495"), refused as
// partFigure refuses it: for a product, or a figure of fewer decimals, that is then rounded once.
Exact exactPartFigure(const Row& row, const QString& column, const QString& caption, const QString& action);
// A column of a part's row that a command reads as a figure, and the caption its refusal names.
struct FigureColumn {
    const char* column;
    const char* caption;  // UTF-8
};
// Each of `columns` of a part's row read as partFigure reads it, in their order: the first that is
// no number stops the command (`action`) before anything is written or printed.
void checkPartFigures(const Row& row, std::span<const FigureColumn> columns, const QString& action);
// The same for a row named by a code column, or by a name column when its code is empty (a labour
// or other item: "维修项目代码为【W01】…", "维修项目名称为【换机油】…").
Money keyedFigure(const Row& row, const QString& codeColumn, const QString& codeCaption, const QString& nameColumn,
                  const QString& nameCaption, const QString& column, const QString& caption, const QString& action);
// The same for a column of a document's header row, named by its number (vm_dh): "单据编号为
// 【XS…】的记录中，【优惠金额】“abc”不是数字，不能打开！".
Money documentFigure(const Row& row, const QString& column, const QString& caption, const QString& action);

// The tax rate (per cent) of invoice type `fplx` in the dictionary vm64_zd_fplx: 0 for an empty or
// unknown type and for an empty rate; a rate that is no number stops with notANumber ("发票类型为
// 【增值税票】的记录中，【税率】“17%”不是数字，不能计算税金！"), never taken as 0.
Money invoiceRate(Database& db, const QString& fplx);

}  // namespace kv::amountsql

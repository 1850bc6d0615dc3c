#pragma once

#include "db/database.h"
#include "text/money.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <span>
#include <vector>

// Exact arithmetic on amounts stored as text, in the database and on the client, and the one test of
// "owes nothing". No floating point anywhere.
//
// Figures. A stored figure takes part in a sum, a product or a rounding with every decimal its text
// has ("2.64495", a factor "1.16667"), on both back ends alike: the SQL functions kv_sum (an
// aggregate; see exactSum), kv_mul, kv_plus, kv_round and kv_cmp read a text as kv::Money::parse
// does and answer with a text (the server computes in its exact numeric type). A text that is not
// a number makes them NULL (kv_sum fails the statement instead); NULL and an empty or blank text
// read as 0, as everywhere.
//
// Quantities. Stock moves in SQL as whole ten-thousandths, through kv_units(text): a quantity has
// at most four decimals (every box and import takes four at most), so that is exact for it. It
// returns NULL for a text that is not a number (or beyond the range) and 0 for NULL and an empty
// or blank text; kv_units_strict(text) fails the statement instead of returning NULL. Besides
// quantities it serves only as a test of number-ness and of "owes nothing", and for sorting: no
// figure that is shown or written is computed from it.
namespace kv::amountsql {

// Adds the functions above to a SQLite connection of the Qt driver.
void addFunctions(QSqlDatabase& db);

// SQL: a text as a whole number of ten-thousandths (a quantity); NULL when it is not a number.
QString units(const QString& column);
// A bound parameter that holds ten-thousandths (an integer), typed so that both back ends
// compute with it: ":name" -> "CAST(:name AS BIGINT)".
QString unitsParam(const QString& name);
// SQL condition: the text reads as a number (NULL and '' do, as 0).
QString wellFormed(const QString& column);
// SQL condition: the text reads as a figure (NULL and '' do, as 0), as the figure functions and the
// sums read it: unlike wellFormed, also one beyond the range of quantities.
QString isFigure(const QString& column);

// SQL: the exact product of two (or three) text expressions, as a text without trailing zeros; NULL
// when a factor is no number.
QString times(const QString& a, const QString& b);
QString times(const QString& a, const QString& b, const QString& c);
// SQL: the exact sum of two text expressions, as a text.
QString plus(const QString& a, const QString& b);
// SQL: a text expression rounded once, half away from zero, to `decimals` places and written with
// exactly that many ("2.64" for "2.64495"); NULL when it is no number or NULL (a product of a text
// that is no number stays NULL), "0.00" for an empty text.
QString rounded(const QString& text, int decimals);
// SQL condition: the figure of a text expression has no more than `decimals` places ("12.5" and
// "12.500" have one, "1.2375" four); NULL and an empty text do, as 0. False for a text that is no
// number.
QString fitsDecimals(const QString& text, int decimals);
// SQL: the product of two (or three) text expressions rounded once to `decimals` places, as its
// "0.00" (or "0.0000") text: exact whatever the decimals of the factors.
QString product(const QString& a, const QString& b, int decimals);
QString product(const QString& a, const QString& b, const QString& c, int decimals);
// A bound parameter that holds a figure as text: ":name" -> "CAST(:name AS TEXT)".
QString figureParam(const QString& name);
// How a statement of sums reads its texts on the server. Quick: the server's own decimal type reads
// a text of up to 18 characters, which can then only be a plain number as Money reads it (no more
// than 18 whole digits, no more than 20 decimals), and the statement fails at any other form
// (an exponent, "NaN", a blank at its end ...); longer texts are read as Exact reads them. Exact:
// every text read as Money reads it, by the preamble's kv_dec_strict, row by row; a text that is no
// number fails the statement as such (see isNotANumber). The two give the same sums to the last
// decimal; Quick costs the server about a fourth of Exact over many rows. On a file both are the
// one aggregate kv_sum. See selectSums, which tries Quick first.
enum class Reading { Quick, Exact };
// SQL: the exact sum of a text expression over the rows, as text (read back with `summed`); a text
// that is not a number fails the statement (see `sum`, which names the row). NULL over no rows.
QString exactSum(const Database& db, const QString& text, Reading reading = Reading::Exact);
// SQL: the exact sum of the products of two text expressions over the rows (a quantity times a
// price), as text; strict as exactSum.
QString exactSumOfProducts(const Database& db, const QString& a, const QString& b, Reading reading = Reading::Exact);
// SQL on the server: a text expression as the exact number (numeric) that `reading` reads; NULL
// or 0 for NULL and an empty text, which a sum passes over alike.
QString serverFigure(const Database& db, const QString& text, Reading reading);
// The rows of a statement of sums that `statement` writes for a reading: read Quick first and, on
// the server when that fails (a text it does not take, one that is no number), again Exact, whose
// failure is the one thrown. Inside a write each runs under a savepoint, so that the server's
// transaction stays usable for what follows (the look-up of the row to name, say).
std::vector<Row> selectSums(Database& db, const std::function<QString(Reading)>& statement, const Params& params);
// Whether a failed statement of exact sums met a text that is not a number.
bool isNotANumber(const DbError& e);

// SQL: the text of the integer expression `n` counted in 1/10^decimals: "-12.05" for -1205 with
// two decimals (always `decimals` of them; decimals 1 to 4). Plain SQL both back ends read alike.
QString fixedText(const QString& n, int decimals);
// SQL: a column shown "0.00" (rounded once from every decimal it has); a text that is not a number
// is shown as stored.
QString px(const QString& column);

// SQL condition: the amount is zero ("owes nothing"): "0", "0.00", "0.0", "-0", NULL and '' alike;
// a text that is not a number is not zero. `isZeroText` is the same test on the client.
QString isZero(const QString& column);
QString isNotZero(const QString& column);
bool isZeroText(const QString& text);

// SQL condition: the quantities of two columns compared (`op` one of < <= = <> >= >); false when
// either text is not a number.
QString compareColumns(const QString& a, const QString& op, const QString& b);
// SQL condition: a column's quantity compared with a bound parameter holding ten-thousandths.
QString compareUnits(const QString& column, const QString& op, const QString& unitsParam);
// SQL condition: two figures (text expressions) compared exactly, with every decimal; false when
// either is not a number.
QString compareFigures(const QString& a, const QString& op, const QString& b);

// A column to sum: the field and the caption that an error names.
struct Summed {
    QString field;
    QString caption;
};

// Exact sums of text columns over `from` (a FROM clause) and `where` ("" or "WHERE ..."), in one
// pass of the database, every decimal of every text taking part (see exactSum). A text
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

// A sum read back from the database (the text of exactSum; a whole number of ten-thousandths where
// quantities were summed as such, see `summedUnits`): NULL is 0. A sum beyond the range of Money
// is MoneyRangeError, never 0.
Money summed(const QVariant& sum);
Money summedUnits(const QVariant& units);

// The error for a text that is not a number: "单据编号为【RK…】的记录中，【尚欠金额】“abc”不是数字，不能合计！";
// `action` names what cannot be done with it ("合计", "转入", "盘点" ...).
Error notANumber(const QString& keyCaption, const QString& keyValue, const QString& caption, const QString& text,
                 const QString& action = QStringLiteral("合计"));

// A stored figure read to be copied into another record or computed with, with every decimal it
// has ("2.64495"; the caller rounds once, to the decimals of what it writes): an empty text reads as
// 0, as the sums read it; a text that is no number ("询价", "面议") stops the command with
// notANumber, never becomes 0. Reading before writing, the command writes nothing.
Money figure(const QString& text, const QString& keyCaption, const QString& keyValue, const QString& caption, const QString& action);
// The same for a column of a part's row (stock, order, bill or return line), named by its part
// code, or by its part name when it has no code: "零件编码为【A100】的记录中，【进货单价】“询价”不是数字，不能转入！".
Money partFigure(const Row& row, const QString& column, const QString& caption, const QString& action);
// A part's quantity (or price) that a command moves by arithmetic on it in SQL (units): read as
// partFigure reads it, and also refused when its ten-thousandths are more than 64 bits hold, which
// units reads as NULL ("999999999999999"): MoneyRangeError ("金额或数量超出允许的范围！"). So a
// row that such an UPDATE passed over is never taken as moved (nor as gone) for either reason.
Money partUnits(const Row& row, const QString& column, const QString& caption, const QString& action);
Money partUnits(const QString& text, const QString& code, const QString& name, const QString& caption, const QString& action);
// The same for a part read into a record of texts before (a line of a print), named by its code, or
// by its name when it has no code.
Money partFigure(const QString& text, const QString& code, const QString& name, const QString& caption, const QString& action);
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

// The tax rate (per cent) of invoice type `fplx` in the dictionary vm64_zd_fplx, its name compared
// without blanks around it on both sides (the stored name first when it is exact): 0 for an empty or
// unknown type and for an empty rate; a rate that is no number stops with notANumber ("发票类型为
// 【增值税票】的记录中，【税率】“17%”不是数字，不能计算税金！"), never taken as 0.
Money invoiceRate(Database& db, const QString& fplx);
// The same for a statement that reads the rate with other things: the query that reads the text
// of the rate of the type of that exact name (the type trimmed, bound as ":t"): NULL when no type
// has the exact name (unknown, or stored earlier with blanks: invoiceRate finds it then), "" for
// an empty rate; and the rate made of the text read.
QString invoiceRateQuery();
Money invoiceRateOf(const QString& fplx, const QString& stored);

}  // namespace kv::amountsql

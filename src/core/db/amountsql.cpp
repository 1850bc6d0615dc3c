#include "db/amountsql.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace kv::amountsql {

namespace {

const char* const kNotANumber = "kv_units: not a number";

// The units of a value as kv_units reads it; false when it is not a number.
bool unitsOf(sqlite3_value* v, sqlite3_int64& out) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: out = 0; return true;
        // Not written by this system (the columns are text), but read exactly all the same.
        case SQLITE_INTEGER: return !__builtin_mul_overflow(sqlite3_value_int64(v), sqlite3_int64(Money::kScale), &out);
        case SQLITE_FLOAT: return false;  // a binary fraction is no stored amount
        default: break;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const QString text = QString::fromUtf8(bytes, sqlite3_value_bytes(v));
    if (text.trimmed().isEmpty()) {
        out = 0;
        return true;
    }
    const auto m = Money::parse(text);
    if (m) out = m->units();
    return bool(m);
}

// kv_units(text): Money::parse in SQL (see the header); NULL for a text that is not a number.
void unitsFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_int64 u = 0;
    if (unitsOf(argv[0], u)) sqlite3_result_int64(ctx, u);
    else sqlite3_result_null(ctx);
}

// kv_units_strict(text): the same, but a text that is not a number fails the statement (sums read
// every value once and name the offending row afterwards).
void strictUnitsFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_int64 u = 0;
    if (unitsOf(argv[0], u)) sqlite3_result_int64(ctx, u);
    else sqlite3_result_error(ctx, kNotANumber, -1);
}

// kv_times(a, b, d) and kv_times(a, b, c, d): the product of two or three numbers of units, in
// units, rounded once, half away from zero, to d decimals (0 to 4): the figure as its "0.00" text
// (d = 2) or its "0.0000" text (d = 4) shows it, never rounded to four decimals first. NULL when a
// factor is NULL. The product is held whole in 128 bits; one beyond them, or a result beyond 64
// bits, fails the statement as an integer overflow does (an amount out of range).
void timesFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const int factors = argc - 1;
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_INTEGER) {
            sqlite3_result_error(ctx, "kv_times: not a whole number of units", -1);
            return;
        }
    const sqlite3_int64 decimals = sqlite3_value_int64(argv[factors]);
    if (decimals < 0 || decimals > Money::kDecimals) {
        sqlite3_result_error(ctx, "kv_times: decimals out of range", -1);
        return;
    }
    __int128 p = sqlite3_value_int64(argv[0]);
    for (int i = 1; i < factors; ++i)
        if (__builtin_mul_overflow(p, static_cast<__int128>(sqlite3_value_int64(argv[i])), &p)) {
            sqlite3_result_error(ctx, "integer overflow", -1);
            return;
        }
    // The product counts in units^factors; one step of the result is 10^(4 - d) units.
    __int128 step = 1;
    for (int i = 1; i < factors; ++i) step *= Money::kScale;
    __int128 unitStep = 1;
    for (sqlite3_int64 i = decimals; i < Money::kDecimals; ++i) unitStep *= 10;
    step *= unitStep;
    __int128 q = p / step;
    const __int128 r = p % step;
    if (r * 2 >= step) ++q;
    else if (r * 2 <= -step) --q;
    q *= unitStep;
    if (q > std::numeric_limits<sqlite3_int64>::max() || q < std::numeric_limits<sqlite3_int64>::min()) {
        sqlite3_result_error(ctx, "integer overflow", -1);
        return;
    }
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(q));
}

}  // namespace

void addFunctions(QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) throw DbError(QStringLiteral("数据库驱动不是SQLite，不能读取金额"));
    sqlite3* handle = *static_cast<sqlite3* const*>(h.data());
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function_v2(handle, "kv_units", 1, flags, nullptr, &unitsFunction, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(handle, "kv_units_strict", 1, flags, nullptr, &strictUnitsFunction, nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_function_v2(handle, "kv_times", 3, flags, nullptr, &timesFunction, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(handle, "kv_times", 4, flags, nullptr, &timesFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
}

QString units(const QString& column) { return QStringLiteral("kv_units(") + column + QStringLiteral(")"); }

QString product(const QString& a, const QString& b, int decimals) {
    return QStringLiteral("kv_times(%1, %2, %3)").arg(a, b, QString::number(std::clamp(decimals, 0, Money::kDecimals)));
}

QString product(const QString& a, const QString& b, const QString& c, int decimals) {
    return QStringLiteral("kv_times(%1, %2, %3, %4)").arg(a, b, c, QString::number(std::clamp(decimals, 0, Money::kDecimals)));
}

QString unitsParam(const QString& name) { return QStringLiteral("CAST(") + name + QStringLiteral(" AS BIGINT)"); }

QString wellFormed(const QString& column) { return QStringLiteral("(") + units(column) + QStringLiteral(" IS NOT NULL)"); }

QString divRound(const QString& a, long long d) {
    const QString n = QString::number(d);
    const QString half = QString::number(d / 2);
    // The whole quotient, and one more away from zero where the remainder is half the divisor or
    // more: no step leaves the 64 bits, also at the ends of the range (where adding half the
    // divisor, or negating the lowest number, would). Both back ends divide toward zero and give
    // the remainder the sign of `a`. The casts keep the division whole where `a` is a decimal (the
    // server's sum of integers).
    return QStringLiteral("(CAST((") + a + QStringLiteral(") / ") + n + QStringLiteral(" AS INTEGER) + CAST(((") + a +
           QStringLiteral(") % ") + n + QStringLiteral(") / ") + half + QStringLiteral(" AS INTEGER))");
}

QString cents(const QString& column) { return divRound(units(column), Money::kScale / 100); }

QString fixedText(const QString& n, int decimals) {
    static const long long kPowers[] = {1, 10, 100, 1000, 10000};
    if (decimals < 1 || decimals > 4) throw Error(QStringLiteral("小数位数超出范围"));
    const QString scale = QString::number(kPowers[decimals]);
    // The fraction padded by adding the scale and dropping its leading "1": 5 -> "105" -> "05".
    // The sign apart from the quotient and the remainder, each made positive: the lowest number
    // itself has no positive twin in 64 bits.
    return QStringLiteral("(CASE WHEN (%1) < 0 THEN '-' ELSE '' END || CAST(CAST(abs((%1) / %2) AS INTEGER) AS TEXT) || '.' || "
                          "substr(CAST(CAST(abs((%1) % %2) AS INTEGER) + %2 AS TEXT), 2))")
        .arg(n, scale);
}

QString pxOfUnits(const QString& u) { return fixedText(divRound(u, Money::kScale / 100), 2); }

QString px(const QString& column) {
    return QStringLiteral("(CASE WHEN ") + wellFormed(column) + QStringLiteral(" THEN ") + pxOfUnits(units(column)) +
           QStringLiteral(" ELSE ") + column + QStringLiteral(" END)");
}

// A text that is not a number reads as 1 here: never zero. The texts the program writes for nothing
// owed or paid are told at once, without reading them as a number: most bills of a shop's years
// are settled, and the open-bill lists test every one of them.
QString isZero(const QString& column) {
    return QStringLiteral("(%1 IS NULL OR %1 IN ('', '0', '0.00') OR COALESCE(%2, 1) = 0)").arg(column, units(column));
}

QString isNotZero(const QString& column) {
    return QStringLiteral("(%1 IS NOT NULL AND %1 NOT IN ('', '0', '0.00') AND COALESCE(%2, 1) <> 0)").arg(column, units(column));
}

bool isZeroText(const QString& text) {
    if (text.trimmed().isEmpty()) return true;
    const auto m = Money::parse(text);
    return m && m->isZero();
}

QString compareColumns(const QString& a, const QString& op, const QString& b) {
    return QStringLiteral("(%1 %2 %3)").arg(units(a), op, units(b));
}

QString compareUnits(const QString& column, const QString& op, const QString& unitsParam) {
    return QStringLiteral("(%1 %2 %3)").arg(units(column), op, unitsParam);
}

Error notANumber(const QString& keyCaption, const QString& keyValue, const QString& caption, const QString& text,
                 const QString& action) {
    return Error(QStringLiteral("%1为【%2】的记录中，【%3】“%4”不是数字，不能%5！").arg(keyCaption, keyValue, caption, text, action));
}

Money figure(const QString& text, const QString& keyCaption, const QString& keyValue, const QString& caption, const QString& action) {
    if (text.trimmed().isEmpty()) return Money();
    const auto m = Money::parse(text);
    if (!m) throw notANumber(keyCaption, keyValue, caption, text, action);
    return *m;
}

Money keyedFigure(const Row& row, const QString& codeColumn, const QString& codeCaption, const QString& nameColumn,
                  const QString& nameCaption, const QString& column, const QString& caption, const QString& action) {
    const QString code = row.text(codeColumn).trimmed();
    if (!code.isEmpty() || row.text(nameColumn).trimmed().isEmpty()) return figure(row.text(column), codeCaption, code, caption, action);
    return figure(row.text(column), nameCaption, row.text(nameColumn).trimmed(), caption, action);
}

Exact exactPartFigure(const Row& row, const QString& column, const QString& caption, const QString& action) {
    // Refused by the very reader of the part's other figures, then read whole.
    partFigure(row, column, caption, action);
    const QString text = row.text(column);
    if (text.trimmed().isEmpty()) return Exact();
    return *Exact::parse(text);
}

Money partFigure(const QString& text, const QString& code, const QString& name, const QString& caption, const QString& action) {
    const QString c = code.trimmed();
    if (!c.isEmpty() || name.trimmed().isEmpty()) return figure(text, QStringLiteral("零件编码"), c, caption, action);
    return figure(text, QStringLiteral("零件名称"), name.trimmed(), caption, action);
}

Money partFigure(const Row& row, const QString& column, const QString& caption, const QString& action) {
    return keyedFigure(row, QStringLiteral("ljdh"), QStringLiteral("零件编码"), QStringLiteral("ljmc"), QStringLiteral("零件名称"), column,
                       caption, action);
}

void checkPartFigures(const Row& row, std::span<const FigureColumn> columns, const QString& action) {
    for (const FigureColumn& c : columns) partFigure(row, QString::fromLatin1(c.column), QString::fromUtf8(c.caption), action);
}

Money documentFigure(const Row& row, const QString& column, const QString& caption, const QString& action) {
    return figure(row.text(column), QStringLiteral("单据编号"), row.text(QStringLiteral("vm_dh")), caption, action);
}

Money invoiceRate(Database& db, const QString& fplx) {
    const QString type = fplx.trimmed();
    if (type.isEmpty()) return {};
    const QString rate = db.scalarText(QStringLiteral("SELECT sl FROM vm64_zd_fplx WHERE fplx = :t ORDER BY id LIMIT 1"),
                                       {{QStringLiteral(":t"), type}});
    return figure(rate, QStringLiteral("发票类型"), type, QStringLiteral("税率"), QStringLiteral("计算税金"));
}

namespace {

// The sums' statement, with the rows counted too when `counted`: its rows, one per group.
std::vector<Row> sumRows(Database& db, const QString& from, const QString& where, const Params& params, const QList<Summed>& columns,
                         const Summed& key, const QString& group, bool counted, const QString& action) {
    const QString g = group.isEmpty() ? QStringLiteral("''") : checkedIdentifier(group);
    QStringList parts{g + QStringLiteral(" AS g")};
    if (counted) parts << QStringLiteral("count(*) AS n");
    for (qsizetype i = 0; i < columns.size(); ++i)
        parts << QStringLiteral("SUM(kv_units_strict(%1)) AS s%2").arg(checkedIdentifier(columns[i].field)).arg(i);
    QString sql = QStringLiteral("SELECT %1 %2 %3").arg(parts.join(QStringLiteral(", ")), from, where);
    if (!group.isEmpty()) sql += QStringLiteral(" GROUP BY ") + g;
    std::vector<Row> rows;
    try {
        // Inside a write the sum runs under a savepoint: a failed statement leaves the server's
        // transaction usable only when rolled back to one, and the bad row is looked up next.
        std::optional<Transaction> savepoint;
        if (db.transactionDepth() > 0) savepoint.emplace(db);
        rows = db.select(sql, params);
        if (savepoint) savepoint->commit();
    } catch (const DbError& e) {
        if (!e.message().contains(QLatin1String(kNotANumber))) throw;
        // Name the first row whose text is no number.
        for (const Summed& c : columns) {
            const QString rest = (where.trimmed().isEmpty() ? QStringLiteral("WHERE ") : where + QStringLiteral(" AND ")) +
                                 units(c.field) + QStringLiteral(" IS NULL");
            const auto bad = db.selectOne(
                QStringLiteral("SELECT %1 AS k, %2 AS v %3 %4 LIMIT 1").arg(checkedIdentifier(key.field), c.field, from, rest), params);
            if (bad) throw notANumber(key.caption, bad->text(QStringLiteral("k")), c.caption, bad->text(QStringLiteral("v")), action);
        }
        throw;
    }
    return rows;
}

QList<Money> sumsOf(const Row& r, qsizetype columns) {
    QList<Money> sums;
    for (qsizetype i = 0; i < columns; ++i) sums << summed(r.value(QStringLiteral("s%1").arg(i)));
    return sums;
}

}  // namespace

QHash<QString, QList<Money>> sumBy(Database& db, const QString& from, const QString& where, const Params& params,
                                   const QList<Summed>& columns, const Summed& key, const QString& group, const QString& action) {
    QHash<QString, QList<Money>> out;
    if (columns.isEmpty()) return out;
    for (const Row& r : sumRows(db, from, where, params, columns, key, group, false, action))
        out[r.text(QStringLiteral("g"))] = sumsOf(r, columns.size());
    return out;
}

CountedSums countAndSum(Database& db, const QString& from, const QString& where, const Params& params, const QList<Summed>& columns,
                        const Summed& key, const QString& action) {
    CountedSums out;
    const std::vector<Row> rows = sumRows(db, from, where, params, columns, key, QString(), true, action);
    if (!rows.empty()) {
        out.rows = rows.front().value(QStringLiteral("n")).toLongLong();
        out.sums = sumsOf(rows.front(), columns.size());
    }
    while (out.sums.size() < columns.size()) out.sums << Money();
    return out;
}

Money summed(const QVariant& units) {
    if (units.isNull()) return Money();
    bool ok = false;
    const qlonglong u = units.toLongLong(&ok);
    if (!ok) throw MoneyRangeError();
    return Money::fromUnits(u);
}

QList<Money> sum(Database& db, const QString& from, const QString& where, const Params& params, const QList<Summed>& columns,
                 const Summed& key, const QString& action) {
    QList<Money> out = sumBy(db, from, where, params, columns, key, QString(), action).value(QString());
    while (out.size() < columns.size()) out << Money();
    return out;
}

}  // namespace kv::amountsql

#include "db/amountsql.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace kv::amountsql {

namespace {

const char* const kNotANumber = "kv_units: not a number";

// Whether a text that is no number is blank all the same: blanks of other kinds than ASCII's (a
// full-width one, a no-break one), as Money::parse and the server drop them around a figure.
bool isBlank(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed().isEmpty();
}

// The text of a value as the figure functions read it: NULL and a blank text are 0; false when it
// is not a number.
bool figureOf(sqlite3_value* v, Money& out) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: out = Money(); return true;
        // Not written by this system (the columns are text), but read exactly all the same.
        case SQLITE_INTEGER: {
            const sqlite3_int64 n = sqlite3_value_int64(v);
            if (n >= 1000000000000000000LL || n <= -1000000000000000000LL) return false;
            out = Money::fromInt(n);
            return true;
        }
        case SQLITE_FLOAT: return false;  // a binary fraction is no stored amount
        default: break;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const std::string_view text(bytes ? bytes : "", std::size_t(sqlite3_value_bytes(v)));
    if (text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos) {
        out = Money();
        return true;
    }
    const auto m = Money::parseUtf8(text);
    if (m) out = *m;
    else if (isBlank(text)) out = Money();
    else return false;
    return true;
}

// The units of a value as kv_units reads it (a quantity, to four decimals); false when it is not a
// number.
bool unitsOf(sqlite3_value* v, sqlite3_int64& out) {
    Money m;
    if (!figureOf(v, m)) return false;
    try {
        out = m.rounded(4).tenThousandths();
        return true;
    } catch (const MoneyRangeError&) {
        return false;
    }
}

// kv_units(text) (see the header); NULL for a text that is not a number.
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

void resultText(sqlite3_context* ctx, const QString& text) {
    const QByteArray b = text.toLatin1();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// A figure written by a function: one of more whole digits than a stored text may have (it could
// never be read again) is beyond the range, as on the server.
void checkWritable(Money m) {
    static const Money beyond = Money::fromInt(1000000000000000000);
    if (m.abs() >= beyond) throw MoneyRangeError();
}

// Runs `f` and reports an amount beyond the range as SQLite reports an integer overflow.
template <class F>
void guarded(sqlite3_context* ctx, F&& f) {
    try {
        f();
    } catch (const MoneyRangeError&) {
        sqlite3_result_error(ctx, "integer overflow", -1);
    }
}

// kv_mul(a, b [, c]): the exact product, as a text without trailing zeros; NULL when a factor is
// no number.
void mulFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        Exact p = Exact::fromInt(1);
        for (int i = 0; i < argc; ++i) {
            Money m;
            if (!figureOf(argv[i], m)) {
                sqlite3_result_null(ctx);
                return;
            }
            p = p * Exact(m);
        }
        const Money product = p.held();
        checkWritable(product);
        resultText(ctx, product.text());
    });
}

// kv_plus(a, b): the exact sum, as a text; NULL when either is no number.
void plusFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        Money a, b;
        if (!figureOf(argv[0], a) || !figureOf(argv[1], b)) {
            sqlite3_result_null(ctx);
            return;
        }
        checkWritable(a + b);
        resultText(ctx, (a + b).text());
    });
}

// kv_round(text, d): rounded once, half away from zero, to d places (0 to 20), written with
// exactly d of them; NULL for a text that is no number and for NULL.
void roundFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const sqlite3_int64 d = sqlite3_value_int64(argv[1]);
        if (sqlite3_value_type(argv[1]) != SQLITE_INTEGER || d < 0 || d > Money::kDecimals) {
            sqlite3_result_error(ctx, "kv_round: decimals out of range", -1);
            return;
        }
        // NULL stays NULL (a product of a text that is no number); '' is 0.
        Money m;
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !figureOf(argv[0], m)) {
            sqlite3_result_null(ctx);
            return;
        }
        checkWritable(m.rounded(int(d)));
        resultText(ctx, m.fixed(int(d)));
    });
}

// kv_cmp(a, b): -1, 0 or 1 as a is below, equal to or above b, every decimal compared; NULL when
// either is no number.
void cmpFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Money a, b;
    if (!figureOf(argv[0], a) || !figureOf(argv[1], b)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, a < b ? -1 : a > b ? 1 : 0);
}

// A figure as a whole number of 10^-scale: the exact form of a sum of products, whose decimals may
// exceed Money's (a price of 20 decimals times a quantity of four).
struct Decimal {
    __extension__ typedef __int128 i128;
    i128 coef = 0;
    int scale = 0;

    static Decimal of(Money m) {
        const Money::Digits d = m.digits();
        return {d.coef, d.places};
    }
    static i128 checkedMul(i128 a, i128 b) {
        i128 r = 0;
        if (__builtin_mul_overflow(a, b, &r)) throw MoneyRangeError();
        return r;
    }
    // 10^n; beyond 128 bits (n above 38) a sum's alignment cannot be held.
    static i128 pow10(int n) {
        i128 p = 1;
        while (n-- > 0) p = checkedMul(p, 10);
        return p;
    }
    Decimal times(const Decimal& o) const { return {checkedMul(coef, o.coef), scale + o.scale}; }
    // A sum aligned to the larger scale of the two; one that 128 bits cannot hold at that scale is
    // beyond the range (a zero adds nothing and is never aligned).
    void add(Decimal o) {
        if (o.coef == 0) return;
        if (coef == 0) {
            *this = o;
            return;
        }
        if (o.scale > scale) {
            coef = checkedMul(coef, pow10(o.scale - scale));
            scale = o.scale;
        } else if (o.scale < scale) {
            o.coef = checkedMul(o.coef, pow10(scale - o.scale));
        }
        if (__builtin_add_overflow(coef, o.coef, &coef)) throw MoneyRangeError();
    }
    QString text() const {
        const bool neg = coef < 0;
        __extension__ unsigned __int128 u = neg ? (unsigned __int128)0 - (unsigned __int128)coef : (unsigned __int128)coef;
        QString digits;
        do {
            digits.prepend(QChar(u'0' + int(u % 10)));
            u /= 10;
        } while (u != 0);
        if (scale > 0) {
            if (digits.size() <= scale) digits = QString(scale - digits.size() + 1, u'0') + digits;
            digits.insert(digits.size() - scale, u'.');
            while (digits.endsWith(u'0')) digits.chop(1);
            if (digits.endsWith(u'.')) digits.chop(1);
        }
        return neg && digits != QStringLiteral("0") ? u'-' + digits : digits;
    }
};

// A value read as figureOf reads it, straight into a Decimal.
bool decimalOf(sqlite3_value* v, Decimal& out) {
    if (sqlite3_value_type(v) != SQLITE_TEXT) {
        Money m;
        if (!figureOf(v, m)) return false;
        out = Decimal::of(m);
        return true;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const std::string_view text(bytes ? bytes : "", std::size_t(sqlite3_value_bytes(v)));
    if (text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos) {
        out = Decimal();
        return true;
    }
    const auto d = Money::digitsOfUtf8(text);
    if (d) out = {d->coef, d->places};
    else if (isBlank(text)) out = Decimal();
    else return false;
    return true;
}

// kv_sum(text) and kv_sum(a, b): the exact sum of the texts, or of the products of the two texts
// of each row, as a text; NULL over no rows. A text that is not a number fails the statement, a sum
// beyond 128 bits too. SQLite's aggregate memory is aligned for 8 bytes only: the sum is copied in
// and out of it.
struct SumState {
    unsigned char sum[sizeof(Decimal)];
    bool any;
};

void sumStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    Decimal a, b;
    if (!decimalOf(argv[0], a) || (argc > 1 && !decimalOf(argv[1], b))) {
        sqlite3_result_error(ctx, kNotANumber, -1);
        return;
    }
    guarded(ctx, [&] {
        Decimal sum;
        if (s->any) std::memcpy(static_cast<void*>(&sum), s->sum, sizeof(Decimal));
        const Decimal term = argc > 1 ? a.times(b) : a;
        sum.add(term);
        std::memcpy(s->sum, static_cast<const void*>(&sum), sizeof(Decimal));
        s->any = true;
    });
}

void sumFinal(sqlite3_context* ctx) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->any) {
        sqlite3_result_null(ctx);
        return;
    }
    Decimal sum;
    std::memcpy(static_cast<void*>(&sum), s->sum, sizeof(Decimal));
    resultText(ctx, sum.text());
}

}  // namespace

void addFunctions(QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) throw DbError(QStringLiteral("数据库驱动不是SQLite，不能读取金额"));
    sqlite3* handle = *static_cast<sqlite3* const*>(h.data());
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const struct {
        const char* name;
        int args;
        void (*f)(sqlite3_context*, int, sqlite3_value**);
    } scalars[] = {{"kv_units", 1, &unitsFunction}, {"kv_units_strict", 1, &strictUnitsFunction}, {"kv_mul", 2, &mulFunction},
                   {"kv_mul", 3, &mulFunction},     {"kv_plus", 2, &plusFunction},                {"kv_round", 2, &roundFunction},
                   {"kv_cmp", 2, &cmpFunction}};
    for (const auto& f : scalars)
        if (sqlite3_create_function_v2(handle, f.name, f.args, flags, nullptr, f.f, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    for (int args : {1, 2})
        if (sqlite3_create_function_v2(handle, "kv_sum", args, flags, nullptr, nullptr, &sumStep, &sumFinal, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
}

QString units(const QString& column) { return QStringLiteral("kv_units(") + column + QStringLiteral(")"); }

QString times(const QString& a, const QString& b) { return QStringLiteral("kv_mul(%1, %2)").arg(a, b); }

QString times(const QString& a, const QString& b, const QString& c) { return QStringLiteral("kv_mul(%1, %2, %3)").arg(a, b, c); }

QString plus(const QString& a, const QString& b) { return QStringLiteral("kv_plus(%1, %2)").arg(a, b); }

QString rounded(const QString& text, int decimals) {
    return QStringLiteral("kv_round(%1, %2)").arg(text, QString::number(std::clamp(decimals, 0, Money::kDecimals)));
}

QString fitsDecimals(const QString& text, int decimals) {
    return compareFigures(rounded(QStringLiteral("COALESCE(%1, '')").arg(text), decimals), QStringLiteral("="), text);
}

QString product(const QString& a, const QString& b, int decimals) { return rounded(times(a, b), decimals); }

QString product(const QString& a, const QString& b, const QString& c, int decimals) { return rounded(times(a, b, c), decimals); }

QString figureParam(const QString& name) { return QStringLiteral("CAST(") + name + QStringLiteral(" AS TEXT)"); }

QString serverFigure(const Database& db, const QString& text, Reading reading) {
    if (reading == Reading::Exact) return QStringLiteral("kv_dec_strict(%1)").arg(text);
    // A text of up to 18 characters that the server's numeric takes with "E+0" after it is a
    // number as Money reads it, of the same value and decimals: digits with a point and a sign,
    // blanks before them. Whatever else the server would take is no number with it: an exponent
    // ("1e5E+0"), "NaN" and "Infinity", a blank at the end, and from version 16 a number in another
    // base ("0x1FE+0"). From version 16 it also takes '_' between digits: made a character it never
    // takes. NULL and the empty text are NULL, which a sum passes over; a longer text is read by kv_dec.
    const QString plain = db.serverVersion() >= 160000 ? QStringLiteral("replace(%1, '_', '#')").arg(text) : text;
    return QStringLiteral("CASE WHEN octet_length(%1) BETWEEN 1 AND 18 THEN (%2 || 'E+0')::numeric WHEN coalesce(%1, '') = '' THEN NULL "
                          "ELSE kv_dec_strict(%1) END")
        .arg(text, plain);
}

QString exactSum(const Database& db, const QString& text, Reading reading) {
    // SQLite sums in our own aggregate; the server in its exact numeric type.
    if (db.onServer()) return QStringLiteral("CAST(sum(%1) AS TEXT)").arg(serverFigure(db, text, reading));
    return QStringLiteral("kv_sum(%1)").arg(text);
}

QString exactSumOfProducts(const Database& db, const QString& a, const QString& b, Reading reading) {
    if (db.onServer()) return QStringLiteral("CAST(sum(%1 * %2) AS TEXT)").arg(serverFigure(db, a, reading), serverFigure(db, b, reading));
    return QStringLiteral("kv_sum(%1, %2)").arg(a, b);
}

std::vector<Row> selectSums(Database& db, const std::function<QString(Reading)>& statement, const Params& params) {
    const auto run = [&](Reading reading) {
        // A failed statement leaves the server's transaction usable only when rolled back to a
        // savepoint.
        std::optional<Transaction> savepoint;
        if (db.transactionDepth() > 0) savepoint.emplace(db);
        std::vector<Row> rows = db.select(statement(reading), params);
        if (savepoint) savepoint->commit();
        return rows;
    };
    if (!db.onServer()) return run(Reading::Exact);
    try {
        return run(Reading::Quick);
    } catch (const DbError& e) {
        // A text longer than the quick reading takes that is no number: the exact reading fails alike.
        if (isNotANumber(e)) throw;
    } catch (const MoneyRangeError&) {
        // An exponent beyond the server's decimals ("1e99999999"), which it refuses as out of range.
    }
    return run(Reading::Exact);
}

bool isNotANumber(const DbError& e) { return e.message().contains(QLatin1String(kNotANumber)); }

QString unitsParam(const QString& name) { return QStringLiteral("CAST(") + name + QStringLiteral(" AS BIGINT)"); }

QString wellFormed(const QString& column) { return QStringLiteral("(") + units(column) + QStringLiteral(" IS NOT NULL)"); }

QString isFigure(const QString& column) { return QStringLiteral("(kv_cmp(%1, '0') IS NOT NULL)").arg(column); }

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

QString px(const QString& column) {
    return QStringLiteral("COALESCE(%1, %2)").arg(rounded(QStringLiteral("COALESCE(%1, '')").arg(column), 2), column);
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
    // Zero to the ten-thousandth, as kv_units reads it in SQL.
    const auto m = Money::parse(text, 4);
    return m && m->isZero();
}

QString compareColumns(const QString& a, const QString& op, const QString& b) {
    return QStringLiteral("(%1 %2 %3)").arg(units(a), op, units(b));
}

QString compareUnits(const QString& column, const QString& op, const QString& unitsParam) {
    return QStringLiteral("(%1 %2 %3)").arg(units(column), op, unitsParam);
}

QString compareFigures(const QString& a, const QString& op, const QString& b) {
    return QStringLiteral("(kv_cmp(%1, %2) %3 0)").arg(a, b, op);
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

Money partFigure(const QString& text, const QString& code, const QString& name, const QString& caption, const QString& action) {
    const QString c = code.trimmed();
    if (!c.isEmpty() || name.trimmed().isEmpty()) return figure(text, QStringLiteral("零件编码"), c, caption, action);
    return figure(text, QStringLiteral("零件名称"), name.trimmed(), caption, action);
}

Money partFigure(const Row& row, const QString& column, const QString& caption, const QString& action) {
    return keyedFigure(row, QStringLiteral("ljdh"), QStringLiteral("零件编码"), QStringLiteral("ljmc"), QStringLiteral("零件名称"), column,
                       caption, action);
}

Money partUnits(const Row& row, const QString& column, const QString& caption, const QString& action) {
    return partUnits(row.text(column), row.text(QStringLiteral("ljdh")), row.text(QStringLiteral("ljmc")), caption, action);
}

Money partUnits(const QString& text, const QString& code, const QString& name, const QString& caption, const QString& action) {
    const Money m = partFigure(text, code, name, caption, action);
    // As units reads it: to four decimals, in ten-thousandths that 64 bits hold (else it throws).
    (void)m.rounded(4).tenThousandths();
    return m;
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
    // The bills keep the chosen name trimmed; a type stored earlier with blanks around its name
    // is the same type. One statement over the few rows that hold the name, the row of the exact
    // name first, then in the order they were added.
    const std::vector<Row> rows =
        db.select(QStringLiteral("SELECT fplx, sl FROM vm64_zd_fplx WHERE fplx LIKE :like ESCAPE '\\' "
                                 "ORDER BY CASE WHEN fplx = :t THEN 0 ELSE 1 END, id"),
                  {{QStringLiteral(":like"), likeContains(type)}, {QStringLiteral(":t"), type}});
    for (const Row& r : rows)
        if (r.text(QStringLiteral("fplx")).trimmed() == type)
            return figure(r.text(QStringLiteral("sl")), QStringLiteral("发票类型"), type, QStringLiteral("税率"), QStringLiteral("计算税金"));
    return {};
}

QString invoiceRateQuery() { return QStringLiteral("SELECT COALESCE(sl, '') FROM vm64_zd_fplx WHERE fplx = :t ORDER BY id LIMIT 1"); }

Money invoiceRateOf(const QString& fplx, const QString& stored) {
    const QString type = fplx.trimmed();
    if (type.isEmpty()) return {};
    return figure(stored, QStringLiteral("发票类型"), type, QStringLiteral("税率"), QStringLiteral("计算税金"));
}

namespace {

// The sums' statement, with the rows counted too when `counted`: its rows, one per group.
std::vector<Row> sumRows(Database& db, const QString& from, const QString& where, const Params& params, const QList<Summed>& columns,
                         const Summed& key, const QString& group, bool counted, const QString& action) {
    const QString g = group.isEmpty() ? QStringLiteral("''") : checkedIdentifier(group);
    const auto statement = [&](Reading reading) {
        QStringList parts{g + QStringLiteral(" AS g")};
        if (counted) parts << QStringLiteral("count(*) AS n");
        for (qsizetype i = 0; i < columns.size(); ++i)
            parts << exactSum(db, checkedIdentifier(columns[i].field), reading) + QStringLiteral(" AS s%1").arg(i);
        QString sql = QStringLiteral("SELECT %1 %2 %3").arg(parts.join(QStringLiteral(", ")), from, where);
        if (!group.isEmpty()) sql += QStringLiteral(" GROUP BY ") + g;
        return sql;
    };
    std::vector<Row> rows;
    try {
        // Inside a write a failed sum leaves the transaction usable: the bad row is looked up next.
        rows = selectSums(db, statement, params);
    } catch (const DbError& e) {
        if (!isNotANumber(e)) throw;
        // Name the first row whose text is no number (a figure beyond the quantities' range is one).
        for (const Summed& c : columns) {
            const QString rest = (where.trimmed().isEmpty() ? QStringLiteral("WHERE ") : where + QStringLiteral(" AND ")) +
                                 QStringLiteral("NOT ") + isFigure(c.field);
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

Money summed(const QVariant& sum) {
    if (sum.isNull()) return Money();
    const auto m = Money::parse(sum.toString());
    if (!m) throw MoneyRangeError();
    return *m;
}

Money summedUnits(const QVariant& units) {
    if (units.isNull()) return Money();
    bool ok = false;
    const qlonglong u = units.toLongLong(&ok);
    if (!ok) throw MoneyRangeError();
    return Money::fromTenThousandths(u);
}

QList<Money> sum(Database& db, const QString& from, const QString& where, const Params& params, const QList<Summed>& columns,
                 const Summed& key, const QString& action) {
    QList<Money> out = sumBy(db, from, where, params, columns, key, QString(), action).value(QString());
    while (out.size() < columns.size()) out << Money();
    return out;
}

}  // namespace kv::amountsql

#include "db/amountsql.h"

namespace kv::amountsql {

namespace {

QString text(const QString& column) { return QStringLiteral("COALESCE(") + column + QStringLiteral(", '')"); }

}  // namespace

QString units(const QString& column) {
    const QString t = text(column);
    const QString decimals = QStringLiteral("(CASE WHEN instr(%1, '.') = 0 THEN 0 ELSE length(%1) - instr(%1, '.') END)").arg(t);
    return QStringLiteral("(CAST(replace(%1, '.', '') AS INTEGER) * CAST(substr('10000', 1, 5 - %2) AS INTEGER))").arg(t, decimals);
}

QString divRound(const QString& a, long long d) {
    const QString n = QString::number(d);
    const QString half = QString::number(d / 2);
    return QStringLiteral("(CASE WHEN (") + a + QStringLiteral(") >= 0 THEN ((") + a + QStringLiteral(") + ") + half +
           QStringLiteral(") / ") + n + QStringLiteral(" ELSE -((-(") + a + QStringLiteral(") + ") + half + QStringLiteral(") / ") +
           n + QStringLiteral(") END)");
}

QString cents(const QString& column) { return divRound(units(column), Money::kScale / 100); }

QString pxOfUnits(const QString& u) {
    const QString c = divRound(u, Money::kScale / 100);  // cents
    // Built by concatenation: the printf format must not meet QString::arg.
    return QStringLiteral("printf('%s%d.%02d', CASE WHEN ") + c + QStringLiteral(" < 0 THEN '-' ELSE '' END, abs(") + c +
           QStringLiteral(") / 100, abs(") + c + QStringLiteral(") % 100)");
}

QString px(const QString& column) {
    return QStringLiteral("(CASE WHEN ") + wellFormed(column) + QStringLiteral(" THEN ") + pxOfUnits(units(column)) +
           QStringLiteral(" ELSE ") + column + QStringLiteral(" END)");
}

QString wellFormed(const QString& column) {
    const QString t = text(column);
    // Characters other than digits, "." and "-"; a "-" after the first place; two dots; no digit;
    // five or more decimals; more than 14 whole digits (the place of the first dot, or of the end).
    return QStringLiteral(
               "(%1 = '' OR (NOT %1 GLOB '*[^0-9.-]*' AND NOT %1 GLOB '?*-*' AND NOT %1 GLOB '*.*.*' AND %1 GLOB '*[0-9]*' "
               "AND NOT %1 GLOB '*.?????*' AND instr(%1 || '.', '.') <= 15 + (%1 GLOB '-*')))")
        .arg(t);
}

QString isZero(const QString& column) {
    return QStringLiteral("(%1 AND NOT %2 GLOB '*[1-9]*')").arg(wellFormed(column), text(column));
}

QString isNotZero(const QString& column) { return QStringLiteral("NOT ") + isZero(column); }

QString compareColumns(const QString& a, const QString& op, const QString& b) {
    return QStringLiteral("(%1 AND %2 AND %3 %4 %5)").arg(wellFormed(a), wellFormed(b), units(a), op, units(b));
}

QString compareUnits(const QString& column, const QString& op, const QString& unitsParam) {
    return QStringLiteral("(%1 AND %2 %3 %4)").arg(wellFormed(column), units(column), op, unitsParam);
}

bool isZeroText(const QString& text) {
    // The client twin of isZero: the same well-formed shape, then no digit 1-9.
    if (text.isEmpty()) return true;
    int dots = 0, digits = 0, whole = 0, decimals = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'-') {
            if (i != 0) return false;
        } else if (c == u'.') {
            if (++dots > 1) return false;
        } else if (c >= u'0' && c <= u'9') {
            if (c != u'0') return false;
            ++digits;
            (dots ? decimals : whole)++;
        } else {
            return false;
        }
    }
    return digits > 0 && decimals <= 4 && whole <= 14;
}

Error notANumber(const QString& keyCaption, const QString& keyValue, const QString& caption, const QString& text) {
    return Error(QStringLiteral("%1为【%2】的记录中，【%3】“%4”不是数字，不能合计！").arg(keyCaption, keyValue, caption, text));
}

QHash<QString, QList<Money>> sumBy(Database& db, const QString& from, const QString& where, const Params& params,
                                   const QList<Summed>& columns, const Summed& key, const QString& group) {
    QHash<QString, QList<Money>> out;
    if (columns.isEmpty()) return out;
    const QString g = group.isEmpty() ? QStringLiteral("''") : checkedIdentifier(group);
    QStringList parts{g + QStringLiteral(" AS g")};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString& f = checkedIdentifier(columns[i].field);
        parts << QStringLiteral("SUM(CASE WHEN %1 THEN %2 END) AS s%3").arg(wellFormed(f), units(f)).arg(i)
              << QStringLiteral("SUM(CASE WHEN %1 THEN 0 ELSE 1 END) AS b%2").arg(wellFormed(f)).arg(i);
    }
    QString sql = QStringLiteral("SELECT %1 %2 %3").arg(parts.join(QStringLiteral(", ")), from, where);
    if (!group.isEmpty()) sql += QStringLiteral(" GROUP BY ") + g;
    QList<qsizetype> outside;  // columns with texts outside the SQL form
    for (const Row& r : db.select(sql, params)) {
        QList<Money>& sums = out[r.text(QStringLiteral("g"))];
        for (qsizetype i = 0; i < columns.size(); ++i) {
            sums << Money::fromUnits(r.value(QStringLiteral("s%1").arg(i)).toLongLong());
            if (r.value(QStringLiteral("b%1").arg(i)).toLongLong() > 0 && !outside.contains(i)) outside << i;
        }
    }
    for (const qsizetype i : outside) {
        // The few texts outside the SQL form: read as Money reads a typed amount, or refused.
        const QString& f = columns[i].field;
        const QString rest = (where.trimmed().isEmpty() ? QStringLiteral("WHERE NOT ") : where + QStringLiteral(" AND NOT ")) + wellFormed(f);
        for (const Row& r : db.select(QStringLiteral("SELECT %1 AS g, %2 AS k, %3 AS v %4 %5").arg(g, checkedIdentifier(key.field), f, from, rest),
                                      params)) {
            const QString v = r.text(QStringLiteral("v"));
            const auto m = Money::parse(v);
            if (!m) throw notANumber(key.caption, r.text(QStringLiteral("k")), columns[i].caption, v);
            Money& total = out[r.text(QStringLiteral("g"))][i];
            total += *m;
        }
    }
    return out;
}

QList<Money> sum(Database& db, const QString& from, const QString& where, const Params& params, const QList<Summed>& columns,
                 const Summed& key) {
    QList<Money> out = sumBy(db, from, where, params, columns, key, QString()).value(QString());
    while (out.size() < columns.size()) out << Money();
    return out;
}

}  // namespace kv::amountsql

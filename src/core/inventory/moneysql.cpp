#include "inventory/moneysql.h"

#include "stockin/stockposting.h"

namespace kv::inventory::sql {

QString units(const QString& column) { return stockin::unitsOf(column); }

QString divRound(const QString& a, long long d) {
    const QString n = QString::number(d);
    const QString half = QString::number(d / 2);
    return QStringLiteral("(CASE WHEN (") + a + QStringLiteral(") >= 0 THEN ((") + a + QStringLiteral(") + ") + half +
           QStringLiteral(") / ") + n + QStringLiteral(" ELSE -((-(") + a + QStringLiteral(") + ") + half + QStringLiteral(") / ") +
           n + QStringLiteral(") END)");
}

QString times(const QString& a, const QString& b) {
    return divRound(QStringLiteral("(") + a + QStringLiteral(") * (") + b + QStringLiteral(")"), 10000);
}

QString px(const QString& u) {
    const QString c = divRound(u, 100);  // cents
    // Built by concatenation: the printf format must not meet QString::arg.
    return QStringLiteral("printf('%s%d.%02d', CASE WHEN ") + c + QStringLiteral(" < 0 THEN '-' ELSE '' END, abs(") + c +
           QStringLiteral(") / 100, abs(") + c + QStringLiteral(") % 100)");
}

QString plain(const QString& u) { return stockin::unitsText(u); }

}  // namespace kv::inventory::sql

#include "inventory/moneysql.h"

#include "db/amountsql.h"
#include "stockin/stockposting.h"

namespace kv::inventory::sql {

QString units(const QString& column) { return stockin::unitsOf(column); }

QString divRound(const QString& a, long long d) { return amountsql::divRound(a, d); }

QString times(const QString& a, const QString& b) {
    return divRound(QStringLiteral("(") + a + QStringLiteral(") * (") + b + QStringLiteral(")"), 10000);
}

QString px(const QString& u) { return amountsql::pxOfUnits(u); }

QString plain(const QString& u) { return stockin::unitsText(u); }

}  // namespace kv::inventory::sql

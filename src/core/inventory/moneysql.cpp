#include "inventory/moneysql.h"

#include "db/amountsql.h"
#include "stock/quantitysql.h"

namespace kv::inventory::sql {

QString units(const QString& column) { return stock::unitsOf(column); }

QString divRound(const QString& a, long long d) { return amountsql::divRound(a, d); }

QString times(const QString& a, const QString& b) {
    return divRound(QStringLiteral("(") + a + QStringLiteral(") * (") + b + QStringLiteral(")"), 10000);
}

QString product(const QString& a, const QString& b) { return amountsql::product(a, b); }

QString px(const QString& u) { return amountsql::pxOfUnits(u); }

QString plain(const QString& u) { return stock::unitsText(u); }

}  // namespace kv::inventory::sql

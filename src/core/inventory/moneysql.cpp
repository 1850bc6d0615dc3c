/*
 * Forwards SQL text builders for ten-thousandth units to two helpers: amountsql does the
 * arithmetic and the "0.00" text, stock reads stored quantities and writes their shortest text, so
 * the rounding rules stay there.
 */
#include "inventory/moneysql.h"

#include "db/amountsql.h"
#include "stock/quantitysql.h"

namespace kv::inventory::sql {

QString units(const QString& column) { return stock::unitsOf(column); }

QString divRound(const QString& a, long long d) { return amountsql::divRound(a, d); }

QString product(const QString& a, const QString& b, int decimals) { return amountsql::product(a, b, decimals); }

QString product(const QString& a, const QString& b, const QString& c, int decimals) { return amountsql::product(a, b, c, decimals); }

QString px(const QString& u) { return amountsql::pxOfUnits(u); }

QString plain(const QString& u) { return stock::unitsText(u); }

}  // namespace kv::inventory::sql

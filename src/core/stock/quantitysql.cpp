#include "stock/quantitysql.h"

#include "db/amountsql.h"

namespace kv::stock {

// A stored quantity as whole ten-thousandths, in SQL (an empty or NULL text counts as 0), exact.
QString unitsOf(const QString& column) { return amountsql::units(column); }

// The text of a number of ten-thousandths held in the SQL expression `u`: no trailing zeros, a
// whole number without decimals ("12", "12.5", "-0.25").
QString unitsText(const QString& u) {
    return QStringLiteral("CASE WHEN ") + u + QStringLiteral(" % 10000 = 0 THEN CAST(CAST(") + u + QStringLiteral(" / 10000 AS INTEGER) AS TEXT) ELSE rtrim(") +
           amountsql::fixedText(u, 4) + QStringLiteral(", '0') END");
}

}  // namespace kv::stock

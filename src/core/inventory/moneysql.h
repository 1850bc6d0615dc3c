#pragma once

#include <QString>

// SQL pieces for amounts stored as text, so that stock rows change by arithmetic in the database
// (one UPDATE) instead of being read, computed and written back. Numbers travel as whole
// ten-thousandths (units), the scale of kv::Money; products round half away from zero like Money.
namespace kv::inventory::sql {

// The stored text of `column` as units (an empty or NULL text counts as 0).
QString units(const QString& column);
// `a` / `d` rounded half away from zero; `d` is a positive even constant.
QString divRound(const QString& a, long long d);
// The product of two unit expressions, in units (rounded to the fourth decimal as Money does), in
// plain integer arithmetic: only for factors known to be small enough that their product of units
// fits 64 bits (below 303 700 each, the totals' guard).
QString times(const QString& a, const QString& b);
// The same for any two figures: exact whenever the product is in range, MoneyRangeError beyond.
QString product(const QString& a, const QString& b);
// The "0.00" text of a number of units held in `u`.
QString px(const QString& u);
// The shortest text ("12", "12.5", "-0.25") of a number of units held in `u`.
QString plain(const QString& u);

}  // namespace kv::inventory::sql

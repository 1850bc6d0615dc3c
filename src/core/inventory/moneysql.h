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
// The product of two or three unit expressions, in units, rounded once to `decimals` places: exact
// whenever the result is in range, MoneyRangeError beyond.
QString product(const QString& a, const QString& b, int decimals);
QString product(const QString& a, const QString& b, const QString& c, int decimals);
// The "0.00" text of a number of units held in `u`.
QString px(const QString& u);
// The shortest text ("12", "12.5", "-0.25") of a number of units held in `u`.
QString plain(const QString& u);

}  // namespace kv::inventory::sql

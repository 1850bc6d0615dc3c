#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// Names sort as a Chinese reader expects (by pinyin, ICU's "zh" collation), not by code point.
// The collation is registered on every connection Database::open makes; SQL names it only
// through these helpers, so another back end can map it to its own name.
//   QStringLiteral("ORDER BY ") + collatedByName(QStringLiteral("ljmc")) + QStringLiteral(", id")
const QString& nameCollation();                     // "zh"
QString collatedByName(const QString& expression);  // expression + " COLLATE zh"

// Sorts names into that same order on the client: one order on every back end.
void sortByName(QStringList& names);

// The ORDER BY text of a list sorted by one of its columns: numbers by value, texts (names above
// all) in the name order; rows that tie keep the order they were entered in:
// "CAST(kcsl AS REAL) DESC, id" or "ljmc COLLATE zh ASC, id". Stored line numbers that follow a
// grid sorted by a title read the lines in this same order.
QString columnSortOrder(const QString& field, bool numeric, bool descending);

}  // namespace kv

#pragma once

#include "db/listquery.h"

#include <QStringList>

// The column kinds of the list queries, shared by the rules that build grids.
namespace kv::columns {

// A plain text column (left-aligned unless told otherwise).
ListColumn text(const char* field, const char* title, int width, ListColumn::Align align = ListColumn::Align::Left);
// The first column of a list with footer sums: its footer reads "合计".
ListColumn first(const char* field, const char* title, int width);
// An amount, right-aligned with two decimals ("0.00", or ",0.00" with `thousands`), summed in the
// footer unless `sum` is false.
ListColumn money(const char* field, const char* title, int width, bool sum = true, bool thousands = false);
// A quantity, right-aligned, its footer sum a plain number.
ListColumn quantity(const char* field, const char* title, int width, bool sum = true);

// The select list of a ListQuery: id, the columns' fields, then `hidden` fields that are read
// but not shown (each field once).
QString selectOf(const QList<ListColumn>& columns, const QStringList& hidden);

}  // namespace kv::columns

#pragma once

#include "db/database.h"

namespace kv {

// Whether a stored text still is what a screen read: numbers by value ("12" is "12.00"), other
// texts without the spaces around them.
bool sameAsRead(const QString& stored, const QString& read);

// The guard of a write that rests on what a screen read of a row earlier: run inside the write's
// transaction (which holds the write lock), it throws Error(`changed`) when a column named in
// `asRead` (column -> text as read) no longer holds what was read, because another station
// changed it, and Error(`gone`) when row `id` of `table` is gone.
void requireAsRead(Database& db, const QString& table, qint64 id, const Params& asRead, const QString& changed,
                   const QString& gone);

}  // namespace kv

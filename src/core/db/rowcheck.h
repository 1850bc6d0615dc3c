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

// "该<noun>已被其他用户修改，修改没有保存，请重新打开后再修改！"
QString changedMeanwhile(const QString& noun);

// The same guard for the save of a whole record that a dialog loaded earlier (`asRead`), run
// inside the save's transaction: fails with `changed` when the stored record (`load(id)`) is no
// longer the one read. A new record (id 0), none read, or a row gone (the save reports that
// itself) pass.
template <class Record, class Load>
Status unchangedSinceRead(const std::optional<Record>& asRead, qint64 id, Load&& load, const QString& changed) {
    if (!asRead || id == 0) return Status::ok();
    const std::optional<Record> stored = load(id);
    if (stored && !(*stored == *asRead)) return Status::fail(changed);
    return Status::ok();
}

}  // namespace kv

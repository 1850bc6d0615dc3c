#pragma once

#include <QString>

namespace kv {

class Database;
class Session;

// The reference prices shared by all account sets: kv_jbxx_ljckje_all of the main database. A
// row belongs to its set by `data_bs` (the set's database name, shown to users) together with
// `ztid`, the id of the set's row in vm64_ztgl: ids are never reused, so a set made later under
// a database name used before owns none of the earlier set's rows.
class SharedPrices {
public:
    static const QString kTable;  // "kv_jbxx_ljckje_all"

    // The database holding the shared table: the session's own when logged in to the main set.
    static Database& of(const Session& s);
    // The key `ztid` of the set `dbName` ("" when the list has no row for it).
    static QString setKey(Database& mainDb, const QString& dbName);
    // "data_bs = :data_bs AND COALESCE(ztid, '') = :ztid" and its values for the set.
    static QString ownCondition();
    static QVariantMap ownParams(Database& mainDb, const QString& dbName);
    // Deletes the shared rows of the set; returns the rows deleted.
    static int removeSet(Database& mainDb, const QString& dbName);
    // Deletes every shared row under the dropped set's database name or key.
    static void dropSet(Database& mainDb, const QString& dbName, qint64 setId);
};

}  // namespace kv

/*
 * Finds the database that holds the shared reference prices and deletes an account set's rows from
 * it. The narrow deletion uses ownCondition with ownParams, whose key setKey looks up first; the
 * wide one takes the id from its caller.
 */
#include "masterdata/sharedprices.h"

#include "db/database.h"
#include "shell/session.h"


namespace kv {

const QString SharedPrices::kTable = QStringLiteral("kv_jbxx_ljckje_all");

Database& SharedPrices::of(const Session& s) {
    Database& own = s.conn();
    Database& all = s.connAll();
    // When both connections reach one database, the session's own is used, so statements join a
    // transaction already open on it.
    return own.sameDatabase(all) ? own : all;
}

QString SharedPrices::setKey(Database& mainDb, const QString& dbName) {
    return mainDb.scalarText(QStringLiteral("SELECT id FROM vm64_ztgl WHERE ztsjk = :n ORDER BY id LIMIT 1"),
                             {{QStringLiteral(":n"), dbName}});
}

// A NULL ztid is compared as '', since a plain = would not match it.
QString SharedPrices::ownCondition() { return QStringLiteral("data_bs = :data_bs AND COALESCE(ztid, '') = :ztid"); }

QVariantMap SharedPrices::ownParams(Database& mainDb, const QString& dbName) {
    return {{QStringLiteral(":data_bs"), dbName}, {QStringLiteral(":ztid"), setKey(mainDb, dbName)}};
}

int SharedPrices::removeSet(Database& mainDb, const QString& dbName) {
    return mainDb.exec(QStringLiteral("DELETE FROM kv_jbxx_ljckje_all WHERE ") + ownCondition(), ownParams(mainDb, dbName));
}

void SharedPrices::dropSet(Database& mainDb, const QString& dbName, qint64 setId) {
    // OR is wider than ownCondition: either match alone deletes the row.
    mainDb.exec(QStringLiteral("DELETE FROM kv_jbxx_ljckje_all WHERE data_bs = :n OR ztid = :id"),
                {{QStringLiteral(":n"), dbName}, {QStringLiteral(":id"), QString::number(setId)}});
}

}  // namespace kv

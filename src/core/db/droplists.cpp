/*
 * Each list is one fixed single-column SELECT run through a shared helper; payment methods are
 * filtered in memory afterwards, and nothing is kept between calls.
 */
#include "db/droplists.h"

#include "db/database.h"

namespace kv {

namespace {

// Takes the first field of each row by position, so the wanted column must come first in the
// SELECT.
QStringList column(Database& db, const QString& sql) {
    QStringList out;
    for (const Row& r : db.select(sql)) out << r.text(r.record().fieldName(0));
    return out;
}

}  // namespace

QStringList paymentMethodList(Database& db, bool withOnAccount) {
    QStringList out = column(db, QStringLiteral("SELECT fkfs FROM vm64_zd_fkfs ORDER BY id"));
    // "挂帐" as the bills read it, without blanks around it.
    if (!withOnAccount) out.removeIf([](const QString& m) { return m.trimmed() == QStringLiteral("挂帐"); });
    return out;
}

QStringList invoiceTypeList(Database& db) { return column(db, QStringLiteral("SELECT fplx FROM vm64_zd_fplx ORDER BY id")); }

QStringList handlerList(Database& db) {
    return column(db, QStringLiteral("SELECT dlxm FROM vm64_users WHERE kv_yhbs = '0' ORDER BY id"));
}

}  // namespace kv

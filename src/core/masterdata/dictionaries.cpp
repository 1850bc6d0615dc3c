/*
 * Reads name lists from dictionary tables in id order and leaves out empty names; nothing is
 * cached, so a call always queries the database.
 */
#include "masterdata/dictionaries.h"

#include "db/database.h"

namespace kv {

QStringList dictionaryValues(Database& db, const QString& table, const QString& column) {
    QStringList out;
    // SQL parameters cannot stand for identifiers, so both names pass checkedIdentifier before
    // they are joined into the statement.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY id ASC").arg(checkedIdentifier(column), checkedIdentifier(table));
    for (const Row& r : db.select(sql)) {
        const QString v = r.text(column);
        if (!v.isEmpty()) out << v;
    }
    return out;
}

QStringList partnerClasses(Database& db, const QString& kind) {
    QStringList out;
    for (const Row& r : db.select(QStringLiteral("SELECT khmc, khlb FROM kv_jbxx_khlb ORDER BY id ASC"))) {
        const QString v = r.text(QStringLiteral("khmc"));
        if (!v.isEmpty() && r.text(QStringLiteral("khlb")).trimmed() == kind) out << v;
    }
    return out;
}

}  // namespace kv

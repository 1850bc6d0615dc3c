/*
 * Compares a row's present texts with those a screen read earlier and throws at the first column
 * that differs, before the caller writes anything over it.
 */
#include "db/rowcheck.h"

#include "text/money.h"

namespace kv {

bool sameAsRead(const QString& stored, const QString& read) {
    const QString s = stored.trimmed(), r = read.trimmed();
    if (s == r) return true;
    // Text that does not parse as Money has only the exact comparison above, so a difference in
    // letter case counts as a change.
    const auto sm = Money::parse(s), rm = Money::parse(r);
    return sm && rm && *sm == *rm;
}

QString changedMeanwhile(const QString& noun) {
    return QStringLiteral("该%1已被其他用户修改，修改没有保存，请重新打开后再修改！").arg(noun);
}

void requireAsRead(Database& db, const QString& table, qint64 id, const Params& asRead, const QString& changed,
                   const QString& gone) {
    // Without a transaction, the row could change between this check and the caller's write.
    if (db.transactionDepth() == 0) throw Error(QStringLiteral("内部错误：修改检查不在事务中"));
    const auto row = db.selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = :id").arg(checkedIdentifier(table)),
                                  {{QStringLiteral(":id"), id}});
    if (!row) throw Error(gone);
    for (auto it = asRead.cbegin(); it != asRead.cend(); ++it) {
        QString column = it.key();
        // Keys may be bind names: ":name" checks column "name".
        if (column.startsWith(u':')) column.remove(0, 1);
        if (!row->record().contains(column)) continue;  // a screen field that is no column
        if (!sameAsRead(row->text(column), it.value().toString())) throw Error(changed);
    }
}

}  // namespace kv

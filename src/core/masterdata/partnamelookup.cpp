/*
 * Builds one SELECT for the part names of the chosen table, adds search conditions only when a
 * text was typed, and reads the single result column into a list.
 */
#include "masterdata/partnamelookup.h"

#include "db/collation.h"
#include "db/database.h"

namespace kv {

QStringList partNames(Database& db, PartNameSource source, bool exact, const QString& text) {
    const QString table = source == PartNameSource::Catalogue ? QStringLiteral("vm64_ljzldy") : QStringLiteral("vm64_xsgl_xsd");
    QString sql = QStringLiteral("SELECT ljmc FROM %1 WHERE ljmc IS NOT NULL AND ljmc <> ''").arg(table);
    Params params;
    if (!text.isEmpty()) {
        // Stored codes begin with "@@", so the typed text gets the same prefix before it is
        // compared with them: "ab" is looked up as "@@ab".
        const QString code = QStringLiteral("@@") + text;
        params.insert(QStringLiteral("code"), code);
        if (exact) {
            sql += QStringLiteral(" AND (ljmc = :text OR ljmc_ty = :code COLLATE NOCASE OR wbdm = :code COLLATE NOCASE)");
            params.insert(QStringLiteral("text"), text);
        } else {
            sql += QStringLiteral(
                " AND (ljmc LIKE :name ESCAPE '\\' OR ljmc_ty LIKE :initials ESCAPE '\\' OR wbdm = :code COLLATE NOCASE)");
            // The ESCAPE clauses above belong to the patterns likePrefix makes; both sides have to
            // agree on the backslash.
            params.insert(QStringLiteral("name"), likePrefix(text));
            params.insert(QStringLiteral("initials"), likePrefix(code));
        }
    }
    // GROUP BY rather than DISTINCT: the server orders a DISTINCT list only by what it selects.
    sql += QStringLiteral(" GROUP BY ljmc ORDER BY ") + collatedByName(QStringLiteral("ljmc"));
    QStringList names;
    QSqlQuery q = db.prepare(sql, params);
    Database::run(q);
    while (Database::next(q)) names << q.value(0).toString();
    return names;
}

}  // namespace kv

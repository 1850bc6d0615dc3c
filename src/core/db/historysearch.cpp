/*
 * Turns the boxes of a bill history search into conditions on a Filter, which joins them with AND.
 * The part and bill searches share one date rule and rely on the Filter's own methods to skip
 * empty boxes. The last two functions pick or delete what belongs to one document number.
 */
#include "db/historysearch.h"

#include "db/database.h"
#include "db/listquery.h"
#include "text/formats.h"

namespace kv {

// A `from` later than `to` is not swapped: the two conditions then contradict each other and match
// no row.
void addDayOrRange(Filter& f, const QString& column, const QDate& from, const QDate& to) {
    if (from.isValid() && to.isValid()) {
        f.dateFrom(column, from);
        f.dateTo(column, to);
    } else if (from.isValid()) {
        f.equals(column, fmt::date(from));
    } else if (to.isValid()) {
        f.equals(column, fmt::date(to));
    }
}

void addPartSearch(Filter& f, const HistoryPartSearch& s, bool returns) {
    f.name(s.exact, s.ljdh, QStringLiteral("ljdh"), QStringLiteral("ljdh_ty"));
    if (!s.ljmc.isEmpty()) {
        if (s.exact) {
            f.name(true, s.ljmc, QStringLiteral("ljmc"), QStringLiteral("ljmc_ty"), QStringLiteral("wbdm"));
        } else {
            // Written by hand because Filter::name would look for the plain text in `wbdm` too,
            // where it must follow "@@" here. raw puts the ORs in brackets, which keeps them apart
            // from the other AND conditions.
            f.raw(QStringLiteral("ljmc LIKE :pm_name ESCAPE '\\' OR ljmc_ty LIKE :pm_name ESCAPE '\\' "
                                 "OR wbdm LIKE :pm_wubi ESCAPE '\\'"),
                  {{QStringLiteral("pm_name"), likeContains(s.ljmc)},
                   {QStringLiteral("pm_wubi"), likeContains(QStringLiteral("@@") + s.ljmc)}});
        }
    }
    f.name(s.exact, s.wldw, QStringLiteral("wldw"), QStringLiteral("wldw_ty"));
    f.name(s.exact, s.lxr, QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    f.chosenName(s.exact, QStringLiteral("vm_fkfs"), s.fkfs);
    f.chosenName(s.exact, QStringLiteral("vm_fplx"), s.fplx);
    if (returns) {
        f.field(s.exact, QStringLiteral("vm_dh_th"), s.vm_dh_th);
        f.field(s.exact, QStringLiteral("vm_dh"), s.vm_dh);
    } else {
        f.field(s.exact, QStringLiteral("vm_ywy"), s.ywy);
    }
    addDayOrRange(f, QStringLiteral("vm_rq"), s.from, s.to);
}

void addBillSearch(Filter& f, const HistoryBillSearch& s, bool returns, const QString& marker, const char* state,
                   const QString& codeColumn) {
    // The state becomes part of the SQL text instead of a bound value, so it must be a fixed code
    // without quote marks.
    f.raw(QStringLiteral("kd = '%1'").arg(QLatin1String(state)));
    if (returns) {
        // contains has no empty check, so the marker is required even when no number is typed; a
        // typed number adds a second condition on this column.
        f.contains(QStringLiteral("vm_dh_th"), marker);
        f.field(s.exact, QStringLiteral("vm_dh_th"), s.vm_dh_th);
    } else {
        f.contains(QStringLiteral("vm_dh"), marker);
    }
    f.field(s.exact, QStringLiteral("vm_dh"), s.vm_dh);
    f.name(s.exact, s.wldw, QStringLiteral("wldw"), QStringLiteral("wldw_ty"));
    f.field(s.exact, codeColumn, s.khdh);
    f.name(s.exact, s.lxr, QStringLiteral("lxr"), QStringLiteral("lxr_ty"));
    f.chosenName(s.exact, QStringLiteral("vm_fkfs"), s.fkfs);
    f.chosenName(s.exact, QStringLiteral("vm_fplx"), s.fplx);
    if (!returns) f.field(s.exact, QStringLiteral("vm_ywy"), s.ywy);
    addDayOrRange(f, QStringLiteral("vm_rq"), s.from, s.to);
}

Filter linesOfNumber(const QString& number, bool returns) {
    Filter f;
    // equals does not skip empty text and would select the lines stored with an empty number.
    if (number.isEmpty()) f.nothing();
    else f.equals(returns ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh"), number);
    return f;
}

void deleteByNumber(Database& db, const QString& number, const QStringList& statements) {
    if (number.isEmpty()) return;
    const Params p{{QStringLiteral(":dh"), number}};
    Transaction tx(db);
    for (const QString& sql : statements) db.exec(sql, p);
    // Reached only when every statement has run; an exec that throws skips the commit.
    tx.commit();
}

}  // namespace kv

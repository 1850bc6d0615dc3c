/*
 * Builds the two halves of a customer pick list: a query over the customer table that fixes
 * columns and order, and a filter made from the typed text, both for the same kind of search.
 */
#include "sales/customerlookup.h"

#include "db/database.h"

namespace kv::sales {

std::unique_ptr<ListQuery> customerQuery(Database& db, CustomerSearch by) {
    QList<ListColumn> columns;
    // Goes in ahead of khmc because the by-contact select below also names lxr first after id; the
    // two orders must change together.
    if (by == CustomerSearch::ByContact) columns << ListColumn{QStringLiteral("lxr"), QStringLiteral("联系人"), 110};
    columns << ListColumn{QStringLiteral("khmc"), QStringLiteral("客户名称"), 260};
    // The grid shows the columns in select order; the other fields follow, hidden.
    const QString select = by == CustomerSearch::ByContact ? QStringLiteral("id, lxr, khmc, khmc_ty, lxr_ty, lxdh, khdm")
                                                           : QStringLiteral("id, khmc, lxr, khmc_ty, lxr_ty, lxdh, khdm");
    return std::make_unique<ListQuery>(db, QStringLiteral("FROM kv_khgl_khda"), columns, QStringLiteral("id DESC"), select);
}

Filter customerFilter(CustomerSearch by, const QString& text, bool all) {
    Filter f;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (!all) f.nothing();
        return f;
    }
    const QString pattern = likeContains(t);
    // The wbdm test needs the whole code: typing "abc" finds "@@ABC" but not "@@ABCD".
    if (by == CustomerSearch::ByName)
        f.raw(QStringLiteral("khmc LIKE :c_p ESCAPE '\\' OR khmc_ty LIKE :c_p ESCAPE '\\' OR wbdm = :c_w COLLATE NOCASE"),
              {{QStringLiteral(":c_p"), pattern}, {QStringLiteral(":c_w"), QStringLiteral("@@") + t}});
    else
        f.raw(QStringLiteral("lxr LIKE :c_p ESCAPE '\\' OR lxr_ty LIKE :c_p ESCAPE '\\'"), {{QStringLiteral(":c_p"), pattern}});
    return f;
}

}  // namespace kv::sales

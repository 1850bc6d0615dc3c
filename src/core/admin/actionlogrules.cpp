/*
 * Lists, filters and deletes the entries of the log table kv_xtgl_xtrz. filter() builds the
 * conditions for the query that list() returns, and userNames() supplies the names from the user
 * table. Both deleting methods write a log entry of their own in the same transaction, so a
 * deletion is never stored without its trace.
 */
#include "admin/actionlogrules.h"

#include "shell/actionlog.h"
#include "shell/session.h"

namespace kv {

std::unique_ptr<ListQuery> ActionLogRules::list(Database& db) {
    return std::make_unique<ListQuery>(db, QStringLiteral("FROM kv_xtgl_xtrz"),
                                       QList<ListColumn>{{QStringLiteral("gnmk"), QStringLiteral("功能模块"), 260},
                                                         {QStringLiteral("rq"), QStringLiteral("日期"), 90},
                                                         {QStringLiteral("sj"), QStringLiteral("时间"), 70},
                                                         {QStringLiteral("yh"), QStringLiteral("用户"), 90},
                                                         {QStringLiteral("jsj"), QStringLiteral("计算机"), 120}},
                                       QStringLiteral("id DESC"));
}

Filter ActionLogRules::filter(const Criteria& c) {
    Filter f;
    f.field(c.exact, QStringLiteral("gnmk"), c.gnmk);
    f.field(c.exact, QStringLiteral("yh"), c.yh);
    f.field(c.exact, QStringLiteral("jsj"), c.jsj);
    if (c.from.isValid() && c.to.isValid()) {
        f.dateFrom(QStringLiteral("rq"), c.from);
        f.dateTo(QStringLiteral("rq"), c.to);
    } else if (c.from.isValid() || c.to.isValid()) {
        // A single date means that one day, not an open range: only `from` = 2026-12-14 sets both
        // bounds to 2026-12-14.
        const QDate day = c.from.isValid() ? c.from : c.to;
        f.dateFrom(QStringLiteral("rq"), day);
        f.dateTo(QStringLiteral("rq"), day);
    }
    return f;
}

QStringList ActionLogRules::userNames(Database& db) {
    QStringList out;
    for (const Row& r : db.select(QStringLiteral("SELECT dlxm FROM vm64_users ORDER BY id ASC"))) out << r.text(QStringLiteral("dlxm"));
    return out;
}

void ActionLogRules::deleteRow(const Session& s, qint64 id) {
    Transaction tx(s.conn());
    // An id that no longer exists deletes nothing, yet the entry below is still written.
    s.conn().exec(QStringLiteral("DELETE FROM kv_xtgl_xtrz WHERE id = :id"), {{QStringLiteral("id"), id}});
    writeLog(s, QStringLiteral("系统日志(删除)"));
    tx.commit();
}

void ActionLogRules::clearAll(const Session& s) {
    Transaction tx(s.conn());
    s.conn().exec(QStringLiteral("DELETE FROM kv_xtgl_xtrz"));
    // Must follow the DELETE, since an entry put into this table earlier would be wiped with the
    // rest.
    writeLog(s, QStringLiteral("系统日志(全清)"));
    tx.commit();
}

}  // namespace kv

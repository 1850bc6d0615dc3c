#pragma once

#include "db/listquery.h"

#include <QDate>
#include <QStringList>

namespace kv {

class Session;

// The log viewer: the action log listed, filtered, and cleared.
class ActionLogRules {
public:
    struct Criteria {
        bool exact = false;
        QString gnmk, yh, jsj;
        QDate from, to;  // invalid when not ticked
    };

    static std::unique_ptr<ListQuery> list(Database& db);
    // Both dates: the range; one date: that day; none: no date condition.
    static Filter filter(const Criteria& c);
    static QStringList userNames(Database& db);
    // Deletes one row, then writes "系统日志(删除)".
    static void deleteRow(const Session& s, qint64 id);
    // Empties the log, then writes "系统日志(全清)".
    static void clearAll(const Session& s);
};

}  // namespace kv

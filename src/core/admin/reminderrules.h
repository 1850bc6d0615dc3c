#pragma once

#include "db/listquery.h"

#include <QDate>

#include <memory>

namespace kv {

// The daily reminder: what needs attention today.
class ReminderRules {
public:
    enum class Page { RepairDebt, RepairFollowUp, SalesDebt, StockShort, StockOver, Insurance };

    // The list of a page on `today`; the stock pages list at most `limit` rows (0: all).
    static std::unique_ptr<ListQuery> list(Database& db, Page page, const QDate& today, int limit = 0);
};

}  // namespace kv

#pragma once

#include "engine/document.h"
#include "stats/salesstats.h"

#include <QString>

namespace kv::ui {

// The heading texts of a statistics list report.
struct SalesStatsPrintHead {
    QString title;     // company name + "－销售清单" ...
    QString customer;  // the customer box, or "全部客户"
    QString dateText;  // "开单日期：..."
    QString payment;   // the payment box, or "全部方式" (bill list only)
};

// "销售统计打印": one line per bill with the four amounts, their sums and the maker credit.
kv::report::Document salesBillListDocument(const SalesStatsPrintHead& head, const kv::stats::PrintList& list);
// "销售配件统计打印": one line per sold part, the sums of sales, cost and profit.
kv::report::Document salesLineListDocument(const SalesStatsPrintHead& head, const kv::stats::PrintList& list);

}  // namespace kv::ui

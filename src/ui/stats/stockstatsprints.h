#pragma once

#include "engine/document.h"
#include "stats/stockstats.h"

#include <vector>

namespace kv::ui {

// The bill list of the stock-in statistics (入库统计打印): A4 portrait, the title in 18 pt, the
// supplier, date and payment filters, one line per bill (number, date, supplier, payment,
// parts amount, owed) and the totals of the parts and owed amounts with the maker credit. A bill's
// amount that is no number throws Error naming the bill: nothing is printed with it as 0.00.
kv::report::Document stockBillListDocument(const kv::stats::StockStatsPrintHead& head,
                                           const std::vector<kv::stats::StockBillPrintRow>& rows, kv::Money partsTotal,
                                           kv::Money owedTotal);

// The line list (入库配件统计打印): one line per bill line with the purchase total.
kv::report::Document stockLineListDocument(const kv::stats::StockStatsPrintHead& head,
                                           const std::vector<kv::stats::StockLinePrintRow>& rows, kv::Money purchaseTotal);

}  // namespace kv::ui

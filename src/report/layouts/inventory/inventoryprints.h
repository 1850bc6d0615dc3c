#pragma once

#include "engine/document.h"
#include "inventory/stockquery.h"
#include "inventory/stocktake.h"

#include <QString>

#include <array>
#include <vector>

namespace kv::report {

// The stock list (库存清单, TForm_kc_print): A4 portrait, a list form without the bill header.
struct StockListPrint {
    // The columns in print order; a column that is not shown leaves its place empty.
    enum Column { Ljdh, Ljmc, Cx, Cd, Kcsl, Dw, Ckjj, Lsjg, Kw, ColumnCount };
    QString title;      // print_title
    QString dateLine;   // dy_rq: "入库日期: …", "" hides the line
    QString printDate;  // dy_sj: "打印日期:yyyy-MM-dd"
    std::array<bool, ColumnCount> shown{true, true, true, true, true, true, true, true, true};
    std::vector<inventory::StockListRow> rows;
    inventory::StockTotals totals;  // of the rows printed, read with them
};

// Header band (title, date line, print date, column titles) on every page, one detail line per
// row, and the summary: "[合计]", 品种, 总数量, 总成本 (with 进货单价), 总销售额 (with 零售单价),
// 利润 (with both).
Document stockListDocument(const StockListPrint& print);

// The stock-take print (TForm_kcgl_pdd_print): the title (company name + "－盘点单") in 18 pt,
// date and number above the column titles, one line per counted line, and the summary with the
// stored totals, scope, explanation, supervisor, counter, operator and the maker credit.
Document stockTakeDocument(const QString& title, const inventory::StockTakePrint& print);

}  // namespace kv::report

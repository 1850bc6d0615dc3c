/*
 * Builds the two printed lists of the stock-in statistics, bills and bill lines. Each function
 * copies its rows into a StatsPrintList, adds totals the caller has already worked out, and passes
 * it to statsListDocument with the shared geometry. Both column sets add up to a width of 705.
 */
#include "stats/stockstatsprints.h"

#include "stats/statslistprint.h"
#include "db/amountsql.h"

namespace kv::ui {

namespace {

const StatsPrintGeometry kGeometry{40, 50, 26, 48, 52, 30, 300};

}  // namespace

kv::report::Document stockBillListDocument(const kv::stats::StockStatsPrintHead& head,
                                           const std::vector<kv::stats::StockBillPrintRow>& rows, kv::Money partsTotal,
                                           kv::Money owedTotal) {
    StatsPrintList p;
    p.columns = {{"单据编号", 140, kPrintLeft},  {"入库日期", 85, kPrintCentre},  {"供应商名称", 180, kPrintLeft},
                 {"付款方式", 80, kPrintCentre}, {"配件金额", 110, kPrintRight}, {"尚欠金额", 110, kPrintRight}};
    p.title = head.title;
    p.heading = {QStringLiteral("供应商名称：") + head.supplier, head.dateText, QStringLiteral("付款方式：") + head.payment};
    // Each amount is parsed while the rows are collected, so an error leaves before any layout
    // starts.
    for (const kv::stats::StockBillPrintRow& r : rows)
        // The amounts "0.00": one that is no number stops the print, naming the bill (never 0.00).
        p.rows.push_back({r.vm_dh, r.vm_rq, r.wldw, r.vm_fkfs,
                          kv::amountsql::figure(r.vm_pjzje, QStringLiteral("单据编号"), r.vm_dh, QStringLiteral("配件金额"), QStringLiteral("打印")).fixed(2),
                          kv::amountsql::figure(r.vm_sqje, QStringLiteral("单据编号"), r.vm_dh, QStringLiteral("尚欠金额"), QStringLiteral("打印")).fixed(2)});
    p.totalsCaption = QStringLiteral("合计：");
    // The numbers are zero-based positions in p.columns and must move with them. The caption keeps
    // its default width of 80, which fits inside the first column of 140.
    p.totals = {{4, partsTotal.fixed(2)}, {5, owedTotal.fixed(2)}};
    return statsListDocument(p, kGeometry, QStringLiteral("入库统计打印"));
}

kv::report::Document stockLineListDocument(const kv::stats::StockStatsPrintHead& head,
                                           const std::vector<kv::stats::StockLinePrintRow>& rows, kv::Money purchaseTotal) {
    StatsPrintList p;
    p.columns = {{"零件编码", 100, kPrintLeft}, {"零件名称", 150, kPrintLeft}, {"车型", 85, kPrintLeft},     {"产地", 65, kPrintLeft},
                 {"数量", 50, kPrintRight},     {"单位", 40, kPrintCentre}, {"进货单价", 80, kPrintRight}, {"进货金额", 135, kPrintRight}};
    p.title = head.title;
    p.heading = {QStringLiteral("供应商名称：") + head.supplier, head.dateText};
    // These cells are printed as the texts they arrive as; unlike the bill amounts they are
    // neither parsed nor rounded to two decimals.
    for (const kv::stats::StockLinePrintRow& r : rows) p.rows.push_back({r.ljdh, r.ljmc, r.cx, r.cd, r.kcsl, r.dw, r.ckjj, r.jh_zje});
    p.totalsCaption = QStringLiteral("合计：");
    // Column 7 is 进货金额, the last of the eight.
    p.totals = {{7, purchaseTotal.fixed(2)}};
    return statsListDocument(p, kGeometry, QStringLiteral("入库配件统计打印"));
}

}  // namespace kv::ui

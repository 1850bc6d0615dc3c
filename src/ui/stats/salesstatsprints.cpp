/*
 * Turns the bill list and the line list of the sales statistics into printable documents. Both
 * public functions supply their columns, heading texts and the indexes of the summed columns, and
 * listDocument fills a StatsPrintList that statsListDocument lays out with one shared geometry.
 */
#include "stats/salesstatsprints.h"

#include "stats/statslistprint.h"

namespace kv::ui {

namespace {

const StatsPrintGeometry kGeometry{42, 52, 27, 50, 54, 32, 320};

// The sums stand under `summed` (in the order of the list's sums), "合计" left of the first.
kv::report::Document listDocument(std::vector<StatsPrintColumn> cols, const QStringList& heading, const QString& totalsCaption,
                                  const SalesStatsPrintHead& head, const kv::stats::PrintList& list, const QList<int>& summed,
                                  const QString& name) {
    // The widths are added up before `cols` is moved away. For bills the first sum is in column 4,
    // so the caption may take 122 + 74 + 146 + 62 = 404, less a gap of 4: 400.
    StatsPrintList p;
    double captionRight = 0;
    for (int i = 0; i < summed.value(0, 1) && size_t(i) < cols.size(); ++i) captionRight += cols[size_t(i)].width;
    p.columns = std::move(cols);
    p.title = head.title;
    p.heading = heading;
    p.rows = list.rows;
    p.totalsCaption = totalsCaption;
    p.captionWidth = captionRight - 4;
    // Sums and columns pair by position, and a surplus on either side is dropped, so the index
    // lists below must follow the order of list.sums.
    for (qsizetype i = 0; i < list.sums.size() && i < summed.size(); ++i) p.totals.append({summed[i], list.sums[i].fixed(2)});
    return statsListDocument(p, kGeometry, name);
}

}  // namespace

kv::report::Document salesBillListDocument(const SalesStatsPrintHead& head, const kv::stats::PrintList& list) {
    return listDocument({{"单据编号", 122, kPrintLeft}, {"开单日期", 74, kPrintCentre}, {"客户名称", 146, kPrintLeft},
                         {"付款方式", 62, kPrintCentre}, {"配件金额", 78, kPrintRight}, {"配件成本", 78, kPrintRight},
                         {"配件利润", 78, kPrintRight}, {"尚欠金额", 78, kPrintRight}},
                        {QStringLiteral("客户名称：") + head.customer, head.dateText, QStringLiteral("付款方式：") + head.payment},
                        QStringLiteral("合计："), head, list, {4, 5, 6, 7}, QStringLiteral("销售统计打印"));
}

kv::report::Document salesLineListDocument(const SalesStatsPrintHead& head, const kv::stats::PrintList& list) {
    return listDocument({{"零件编码", 88, kPrintLeft}, {"零件名称", 132, kPrintLeft}, {"车型", 70, kPrintLeft},
                         {"数量", 44, kPrintRight}, {"销售单价", 68, kPrintRight}, {"销售金额", 76, kPrintRight},
                         {"成本单价", 68, kPrintRight}, {"成本金额", 76, kPrintRight}, {"利润", 70, kPrintRight}},
                        {QStringLiteral("客户名称：") + head.customer, head.dateText},
                        QStringLiteral("销售总额/成本总额/利润总额 合计："), head, list, {5, 7, 8}, QStringLiteral("销售配件统计打印"));
}

}  // namespace kv::ui

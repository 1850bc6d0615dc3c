#include "stats/salesstatsprints.h"

#include "engine/band.h"
#include "engine/printfont.h"
#include "layouts/billprinttemplate.h"

#include <algorithm>

namespace kv::ui {

namespace {

using kv::report::Band;
using kv::report::Report;
using kv::report::TextStyle;

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

TextStyle font(double points, bool bold = false) {
    TextStyle t;
    t.family = kv::report::defaultPrintFamily();
    t.pointSize = points;
    t.bold = bold;
    return t;
}

struct Column {
    const char* title;
    double width;
    Qt::Alignment align;
};

// A list on A4 portrait: the title once, the heading texts and column titles on every page,
// a line per row, then the sums under their columns with the maker credit.
kv::report::Document listDocument(const std::vector<Column>& cols, const QStringList& heading, const QString& totalsCaption,
                                  const SalesStatsPrintHead& head, const kv::stats::PrintList& list, const QList<int>& summedColumns,
                                  const QString& name) {
    std::vector<double> x{0};
    for (const Column& c : cols) x.push_back(x.back() + c.width);
    const double width = x.back();
    Report report;
    Band title(42);
    title.addText(QRectF(0, 0, width, 36), head.title, font(18, true), kCentre);
    report.setReportHeader(title);
    Band page(52);
    const double part = width / double(std::max<qsizetype>(1, heading.size()));
    for (qsizetype i = 0; i < heading.size(); ++i) page.addText(QRectF(part * double(i), 2, part - 4, 18), heading[i], font(10), kLeft);
    page.addHLine(26, 0, width);
    for (size_t i = 0; i < cols.size(); ++i)
        page.addText(QRectF(x[i] + 2, 27, cols[i].width - 4, 22), QString::fromUtf8(cols[i].title), font(10, true), kCentre);
    page.addHLine(50, 0, width);
    report.setPageHeader(page);
    for (const QStringList& cells : list.rows) {
        Band line(20);
        for (size_t i = 0; i < cols.size() && qsizetype(i) < cells.size(); ++i)
            line.addText(QRectF(x[i] + 2, 0, cols[i].width - 4, 20), cells[qsizetype(i)], font(9), cols[i].align);
        line.addHLine(20, 0, width, 0.5, QColor(160, 160, 160));
        report.addDetail(line);
    }
    Band sum(54);
    sum.addHLine(2, 0, width, 1.5);
    sum.addText(QRectF(0, 6, x[size_t(summedColumns.value(0, 1))] - 4, 18), totalsCaption, font(10, true), kLeft);
    for (qsizetype i = 0; i < list.sums.size() && i < summedColumns.size(); ++i) {
        const size_t c = size_t(summedColumns[i]);
        if (c < cols.size()) sum.addText(QRectF(x[c] + 2, 6, cols[c].width - 4, 18), list.sums[i].fixed(2), font(10, true), kRight);
    }
    sum.addText(QRectF(width - 320, 32, 320, 18), kv::report::brandCredit(), font(10), kRight);
    report.setSummary(sum);
    return report.layout(name);
}

}  // namespace

kv::report::Document salesBillListDocument(const SalesStatsPrintHead& head, const kv::stats::PrintList& list) {
    const std::vector<Column> cols{{"单据编号", 122, kLeft}, {"开单日期", 74, kCentre}, {"客户名称", 146, kLeft}, {"付款方式", 62, kCentre},
                                   {"配件金额", 78, kRight}, {"配件成本", 78, kRight},  {"配件利润", 78, kRight},  {"尚欠金额", 78, kRight}};
    return listDocument(cols,
                        {QStringLiteral("客户名称：") + head.customer, head.dateText, QStringLiteral("付款方式：") + head.payment},
                        QStringLiteral("合计："), head, list, {4, 5, 6, 7}, QStringLiteral("销售统计打印"));
}

kv::report::Document salesLineListDocument(const SalesStatsPrintHead& head, const kv::stats::PrintList& list) {
    const std::vector<Column> cols{{"零件编码", 88, kLeft},  {"零件名称", 132, kLeft}, {"车型", 70, kLeft},
                                   {"数量", 44, kRight},     {"销售单价", 68, kRight}, {"销售金额", 76, kRight},
                                   {"成本单价", 68, kRight}, {"成本金额", 76, kRight}, {"利润", 70, kRight}};
    return listDocument(cols, {QStringLiteral("客户名称：") + head.customer, head.dateText},
                        QStringLiteral("销售总额/成本总额/利润总额 合计："), head, list, {5, 7, 8}, QStringLiteral("销售配件统计打印"));
}

}  // namespace kv::ui

/*
 * Builds two inventory documents from prepared print data, without the print settings: a list of
 * the stock and a stock-take sheet. In both, a column table gives the widths, their running sum
 * gives the left edges, and header and rows place their texts by those edges before the report is
 * laid out. Totals are printed as handed in, not added up here.
 */
#include "layouts/inventory/inventoryprints.h"

#include "engine/band.h"
#include "engine/printfont.h"
#include "layouts/billprinttemplate.h"
#include "text/formats.h"

namespace kv::report {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

TextStyle style(double points, bool bold = false) {
    TextStyle t;
    t.family = defaultPrintFamily();
    t.pointSize = points;
    t.bold = bold;
    return t;
}

struct Col {
    const char* title;
    double width;
    Qt::Alignment align;
};

}  // namespace

// The title sits in the page header, so it comes back on every page, unlike the stock-take sheet,
// which has it in the report header.
Document stockListDocument(const StockListPrint& p) {
    // The order must match the column numbers behind p.shown and the cells array below; moving an
    // entry here alone would put texts under the wrong title. The widths add up to 718.
    static const Col cols[StockListPrint::ColumnCount] = {
        {"零件编码", 100, kLeft}, {"零件名称", 150, kLeft}, {"车型", 80, kLeft},      {"产地", 60, kLeft}, {"数量", 55, kRight},
        {"单位", 45, kCentre},   {"进货单价", 75, kRight}, {"零售单价", 75, kRight}, {"货位", 78, kLeft}};
    // One entry more than there are columns: x[0] is 0, x[1] is 100, x[2] is 250, and the last,
    // 718, is the full width.
    double x[StockListPrint::ColumnCount + 1] = {0};
    for (int i = 0; i < StockListPrint::ColumnCount; ++i) x[i + 1] = x[i] + cols[i].width;
    const double width = x[StockListPrint::ColumnCount];
    const TextStyle base = style(10);
    const TextStyle small = style(9);
    const double rowHeight = 20;

    Report report;
    Band header(86);
    header.addText(QRectF(0, 0, width, 34), p.title, style(17, true), kCentre);
    if (!p.dateLine.isEmpty()) header.addText(QRectF(0, 40, 360, 18), p.dateLine, base, kLeft);
    header.addText(QRectF(width - 260, 40, 260, 18), p.printDate, base, kRight);
    header.addHLine(62, 0, width);
    // A hidden column leaves its space empty; the others do not close up, as x is worked out from
    // all widths.
    for (int i = 0; i < StockListPrint::ColumnCount; ++i)
        if (p.shown[i])
            header.addText(QRectF(x[i] + 2, 62, cols[i].width - 4, 22), QString::fromUtf8(cols[i].title), style(10, true), kCentre);
    header.addHLine(84, 0, width);
    report.setPageHeader(header);

    for (const inventory::StockListRow& r : p.rows) {
        const QString cells[StockListPrint::ColumnCount] = {r.ljdh, r.ljmc, r.cx, r.cd, r.kcsl, r.dw, r.ckjj_px, r.lsjg_px, r.kw};
        Band line(rowHeight);
        for (int i = 0; i < StockListPrint::ColumnCount; ++i)
            if (p.shown[i]) line.addText(QRectF(x[i] + 2, 0, cols[i].width - 4, rowHeight), cells[i], small, cols[i].align);
        line.addHLine(rowHeight, 0, width, 0.5, QColor(160, 160, 160));
        report.addDetail(line);
    }

    // The totals follow the columns: hiding the purchase price also hides the total cost, and the
    // profit needs both prices shown.
    const bool cost = p.shown[StockListPrint::Ckjj];
    const bool sales = p.shown[StockListPrint::Lsjg];
    Band summary(56);
    summary.addHLine(2, 0, width, 1.5);
    summary.addText(QRectF(0, 8, 60, 18), QStringLiteral("[合计]"), style(10, true), kLeft);
    // A pair ends at left + 62 + valueWidth: the quantity caption starts at 190 and its value ends
    // at 328, just before the cost at 330.
    auto pair = [&](double left, const QString& caption, const QString& value, double valueWidth) {
        summary.addText(QRectF(left, 8, 60, 18), caption, base, kRight);
        summary.addText(QRectF(left + 62, 8, valueWidth, 18), value, base, kLeft);
    };
    pair(50, QStringLiteral("品种："), QString::number(p.totals.rows), 76);
    pair(190, QStringLiteral("总数量："), p.totals.quantity.text(), 76);
    if (cost) pair(330, QStringLiteral("总成本："), QStringLiteral("￥") + p.totals.purchase.fixed(2), 76);
    if (sales) {
        summary.addText(QRectF(470, 8, 80, 18), QStringLiteral("总销售额："), base, kRight);
        summary.addText(QRectF(552, 8, width - 552, 18), QStringLiteral("￥") + p.totals.sales.fixed(2), base, kLeft);
    }
    if (cost && sales) {
        summary.addText(QRectF(470, 30, 80, 18), QStringLiteral("利润："), base, kRight);
        summary.addText(QRectF(552, 30, width - 552, 18), QStringLiteral("￥") + p.totals.margin().fixed(2), base, kLeft);
    }
    report.setSummary(summary);
    return report.layout(QStringLiteral("库存清单"));
}

Document stockTakeDocument(const QString& title, const inventory::StockTakePrint& p) {
    static const Col cols[] = {{"零件编码", 100, kLeft}, {"零件名称", 150, kLeft}, {"车型", 75, kLeft},   {"产地", 55, kLeft},
                               {"货位", 60, kLeft},     {"单位", 40, kCentre},    {"帐存数", 58, kRight}, {"实际数", 58, kRight},
                               {"盈亏数", 58, kRight},   {"盈亏额", 64, kRight}};
    // Counted from the table, so edges and loops follow when a column is added; the cells list and
    // the fixed indexes 5 to 9 in the summary have to be changed by hand.
    constexpr int n = int(sizeof(cols) / sizeof(cols[0]));
    double x[n + 1] = {0};
    for (int i = 0; i < n; ++i) x[i + 1] = x[i] + cols[i].width;
    const double width = x[n];
    const TextStyle base = style(10);
    const double rowHeight = 22;

    Report report;
    Band titleBand(40);
    titleBand.addText(QRectF(0, 0, width, 36), title, style(18, true), kCentre);
    report.setReportHeader(titleBand);

    Band header(52);
    header.addText(QRectF(0, 4, 360, 18), QStringLiteral("盘点日期：") + p.vm_rq, base, kLeft);
    header.addText(QRectF(width - 300, 4, 300, 18), QStringLiteral("单号：") + p.vm_dh, base, kRight);
    // The title box runs from 28 to the band's bottom at 52, so its lower rule also closes the top
    // of the first row, which draws none itself.
    header.addHLine(28, 0, width);
    header.addVLine(0, 28, 52);
    for (int i = 0; i < n; ++i) {
        if (i > 0) header.addVLine(x[i], 28, 52);
        header.addText(QRectF(x[i] + 2, 28, cols[i].width - 4, 24), QString::fromUtf8(cols[i].title), style(10, true), kCentre);
    }
    header.addVLine(width, 28, 52);
    header.addHLine(52, 0, width);
    report.setPageHeader(header);

    for (const inventory::StockTakePrint::Line& l : p.lines) {
        // The stored texts; the amount "0.00", or as it stands when it is no number (never "0.00").
        const QString cells[n] = {l.ljdh, l.ljmc, l.cx, l.cd, l.kw, l.dw, l.sl, l.sjs, l.yks, fmt::moneyCell(l.yke)};
        Band line(rowHeight);
        line.addVLine(0, 0, rowHeight);
        for (int i = 0; i < n; ++i) {
            if (i > 0) line.addVLine(x[i], 0, rowHeight);
            line.addText(QRectF(x[i] + 3, 0, cols[i].width - 6, rowHeight), cells[i], base, cols[i].align);
        }
        line.addVLine(width, 0, rowHeight);
        line.addHLine(rowHeight, 0, width);
        report.addDetail(line);
    }

    Band summary(116);
    summary.addText(QRectF(x[5], 4, x[6] - x[5] + 20, 18), QStringLiteral("合计："), style(10, true), kLeft);
    const QString totals[4] = {p.vm_zcs, p.vm_sjs, p.vm_yks, fmt::moneyCell(p.vm_yke)};
    // The totals go under columns 6 to 9, from 帐存数 to 盈亏额, with the same 3 units of padding as the
    // rows, so the figures line up with the cells above.
    for (int i = 0; i < 4; ++i) summary.addText(QRectF(x[6 + i] + 3, 4, cols[6 + i].width - 6, 18), totals[i], base, kRight);
    summary.addHLine(26, 0, width);
    summary.addText(QRectF(0, 32, 80, 18), QStringLiteral("盘点范围："), base, kLeft);
    summary.addText(QRectF(80, 32, width - 80, 18), p.vm_pdfw, base, kLeft);
    summary.addText(QRectF(0, 54, 80, 18), QStringLiteral("盘点说明："), base, kLeft);
    summary.addText(QRectF(80, 54, width - 80, 18), p.vm_pdsm, base, kLeft);
    // Three equal parts of about 239.3; a value is third - 66 wide after its caption of 62, which
    // leaves 4 free before the next part.
    const double third = width / 3;
    const QString people[3][2] = {{QStringLiteral("主管："), p.vm_zg}, {QStringLiteral("经办人："), p.vm_jbr}, {QStringLiteral("操作员："), p.vm_name}};
    for (int i = 0; i < 3; ++i) {
        summary.addText(QRectF(third * i, 76, 62, 18), people[i][0], base, kLeft);
        summary.addText(QRectF(third * i + 62, 76, third - 66, 18), people[i][1], base, kLeft);
    }
    summary.addText(QRectF(width - 300, 98, 300, 18), brandCredit(), base, kRight);
    report.setSummary(summary);
    return report.layout(QStringLiteral("盘点单"));
}

}  // namespace kv::report

/*
 * Lays out a statistics list as a report: a title band, a page heading, one band per row and a
 * closing summary. The x positions computed from the column widths serve titles, cells and totals
 * alike, which keeps them aligned.
 */
#include "stats/statslistprint.h"

#include "engine/band.h"
#include "engine/printfont.h"
#include "layouts/billprinttemplate.h"

#include <algorithm>

namespace kv::ui {

namespace {

kv::report::TextStyle font(double points, bool bold = false) {
    kv::report::TextStyle t;
    t.family = kv::report::defaultPrintFamily();
    t.pointSize = points;
    t.bold = bold;
    return t;
}

}  // namespace

kv::report::Document statsListDocument(const StatsPrintList& list, const StatsPrintGeometry& g, const QString& name) {
    using kv::report::Band;
    const std::vector<StatsPrintColumn>& cols = list.columns;
    // Holds one entry more than there are columns: x[i] is the left edge of column i and the last
    // entry the full width. Widths 100, 150, 85 give 0, 100, 250, 335.
    std::vector<double> x{0};
    for (const StatsPrintColumn& c : cols) x.push_back(x.back() + c.width);
    const double width = x.back();
    kv::report::Report report;
    Band title(g.titleBand);
    title.addText(QRectF(0, 0, width, 36), list.title, font(18, true), kPrintCentre);
    report.setReportHeader(title);
    Band page(g.headBand);
    // The heading texts share the width equally, whatever their length; the max avoids dividing by
    // zero when there are none.
    const double part = width / double(std::max<qsizetype>(1, list.heading.size()));
    for (qsizetype i = 0; i < list.heading.size(); ++i)
        page.addText(QRectF(part * double(i), 2, part - 4, 18), list.heading[i], font(10), kPrintLeft);
    page.addHLine(26, 0, width);
    for (size_t i = 0; i < cols.size(); ++i)
        page.addText(QRectF(x[i] + 2, g.columnTitlesTop, cols[i].width - 4, 22), QString::fromUtf8(cols[i].title), font(10, true),
                     kPrintCentre);
    page.addHLine(g.headLine, 0, width);
    report.setPageHeader(page);
    for (const QStringList& cells : list.rows) {
        Band line(20);
        // A row with too few cells leaves its last columns blank, and surplus cells are not
        // printed.
        for (size_t i = 0; i < cols.size() && qsizetype(i) < cells.size(); ++i)
            line.addText(QRectF(x[i] + 2, 0, cols[i].width - 4, 20), cells[qsizetype(i)], font(9), cols[i].align);
        line.addHLine(20, 0, width, 0.5, QColor(160, 160, 160));
        report.addDetail(line);
    }
    Band sum(g.summaryBand);
    sum.addHLine(2, 0, width, 1.5);
    sum.addText(QRectF(0, 6, list.captionWidth, 18), list.totalsCaption, font(10, true), kPrintLeft);
    for (const auto& [column, text] : list.totals) {
        // A negative column becomes a huge size_t, so the bounds check drops it too.
        const size_t c = size_t(column);
        if (c < cols.size()) sum.addText(QRectF(x[c] + 2, 6, cols[c].width - 4, 18), text, font(10, true), kPrintRight);
    }
    sum.addText(QRectF(width - g.creditWidth, g.creditTop, g.creditWidth, 18), kv::report::brandCredit(), font(10), kPrintRight);
    report.setSummary(sum);
    return report.layout(name);
}

}  // namespace kv::ui

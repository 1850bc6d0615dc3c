#include "layouts/tablelayout.h"

#include "engine/band.h"

namespace kv::report {

Document tableDocument(const QString& title, TableSource& rows) {
    const QList<TableColumn> cols = rows.columns();
    double gridWidth = 0;
    for (const TableColumn& c : cols) gridWidth += c.widthPx > 0 ? c.widthPx : 80;

    PageSetup setup;
    const double portraitWidth = mmToUnits(setup.sizeMm.width() - 20);
    if (gridWidth > portraitWidth * 1.15) setup.sizeMm = QSizeF(297.0, 210.0);
    Report report(setup);
    const double width = report.contentWidth();
    const double scale = gridWidth > width || gridWidth < width * 0.6 ? width / std::max(gridWidth, 1.0) : 1.0;
    QList<double> x{0};
    for (const TableColumn& c : cols) x << x.last() + (c.widthPx > 0 ? c.widthPx : 80) * scale;

    TextStyle titleStyle;
    titleStyle.pointSize = 16;
    titleStyle.bold = true;
    TextStyle headStyle;
    headStyle.pointSize = 9;
    headStyle.bold = true;
    TextStyle cellStyle;
    cellStyle.pointSize = 9;
    const double rowHeight = 20;

    Band header(40);
    header.addText(QRectF(0, 0, width, 34), title, titleStyle, Qt::AlignCenter);
    report.setReportHeader(header);

    Band pageHeader(rowHeight + 2);
    pageHeader.addHLine(0, 0, x.last());
    for (int i = 0; i < cols.size(); ++i)
        pageHeader.addText(QRectF(x[i] + 2, 0, x[i + 1] - x[i] - 4, rowHeight), cols[i].title, headStyle, Qt::AlignCenter);
    pageHeader.addHLine(rowHeight, 0, x.last());
    report.setPageHeader(pageHeader);

    int count = 0;
    while (rows.next()) {
        Band line(rowHeight);
        for (int i = 0; i < cols.size(); ++i)
            line.addText(QRectF(x[i] + 2, 0, x[i + 1] - x[i] - 4, rowHeight), rows.text(i), cellStyle);
        line.addHLine(rowHeight, 0, x.last(), 0.5, QColor(160, 160, 160));
        report.addDetail(line);
        ++count;
    }

    Band summary(rowHeight + 4);
    summary.addText(QRectF(0, 4, width, rowHeight), QStringLiteral("共有[%1]条记录").arg(count), cellStyle);
    report.setSummary(summary);

    Band footer(rowHeight);
    footer.addPageNumber(QRectF(0, 0, width, rowHeight), QStringLiteral("第{page}页 共{pages}页"), cellStyle);
    report.setPageFooter(footer);
    return report.layout(title);
}

}  // namespace kv::report

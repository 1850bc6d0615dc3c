#include "layouts/tablelayout.h"

#include "engine/band.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace kv::report {

namespace {

constexpr double kPad = 4;          // room inside a cell on either side of its text
constexpr double kRowHeight = 20;   // a line of the list at the full type size
constexpr double kHeadPoints = 9;
constexpr double kCellPoints = 9;

// Widths of texts in report units, as they come out on paper: measured on a device of 96 dots per
// inch, where a report unit is a pixel, with the font the paint pass draws them in.
class TextWidths {
public:
    explicit TextWidths(const TextStyle& style) : device_(1, 1, QImage::Format_RGB32) {
        const int dotsPerMetre = int(std::lround(kUnitsPerInch / 0.0254));
        device_.setDotsPerMeterX(dotsPerMetre);
        device_.setDotsPerMeterY(dotsPerMetre);
        metrics_.emplace(style.font(kUnitsPerInch), &device_);
    }
    double of(const QString& text) {
        if (text.isEmpty()) return 0;
        const auto known = cache_.constFind(text);
        if (known != cache_.cend()) return *known;
        // A little to spare: a printer's type may come out a hair wider than the screen's.
        const double w = metrics_->horizontalAdvance(text) * 1.03 + 1;
        cache_.insert(text, w);
        return w;
    }

private:
    QImage device_;
    std::optional<QFontMetricsF> metrics_;
    QHash<QString, double> cache_;
};

TextStyle headStyle(double scale) {
    TextStyle s;
    s.pointSize = kHeadPoints * scale;
    s.bold = true;
    return s;
}

TextStyle cellStyle(double scale) {
    TextStyle s;
    s.pointSize = kCellPoints * scale;
    return s;
}

double total(const QList<double>& w) { return std::accumulate(w.cbegin(), w.cend(), 0.0); }

Qt::Alignment inCell(Qt::Alignment a) { return (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter; }

// The grid's footer places a text under a left-aligned column at the right, next to the sums.
Qt::Alignment inFooter(Qt::Alignment a) {
    const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    return (h == Qt::AlignLeft || !h ? Qt::AlignRight : h) | Qt::AlignVCenter;
}

}  // namespace

Document tableDocument(const QString& title, TableSource& rows, const TablePrint& look) {
    const QList<TableColumn> cols = rows.columns();
    const qsizetype n = cols.size();

    // Every row first: a column is as wide as its widest text, known only once all are read.
    std::vector<QStringList> cells;
    while (rows.next()) {
        QStringList line;
        line.reserve(n);
        for (int i = 0; i < n; ++i) line << rows.text(i);
        cells.push_back(std::move(line));
    }
    QStringList footer = rows.footer();
    const bool hasFooter = std::any_of(footer.cbegin(), footer.cend(), [](const QString& t) { return !t.isEmpty(); });
    footer.resize(n);

    // The room each column's texts take at a type size (1 = full size).
    const auto needed = [&](double scale) {
        TextWidths head(headStyle(scale)), cell(cellStyle(scale));
        QList<double> w(n, 0.0);
        for (int i = 0; i < n; ++i) {
            w[i] = head.of(cols[i].title);
            for (const QStringList& line : cells) w[i] = std::max(w[i], cell.of(line[i]));
            if (hasFooter) w[i] = std::max(w[i], cell.of(footer[i]));
            w[i] += 2 * kPad;
        }
        return w;
    };

    PageSetup setup;
    const auto roomOn = [&setup](double paperWidthMm) {
        return mmToUnits(paperWidthMm - setup.marginsMm.left() - setup.marginsMm.right());
    };
    double scale = 1.0;
    QList<double> need = needed(scale);
    double room = roomOn(setup.sizeMm.width());
    if (total(need) > room) {
        setup.sizeMm = QSizeF(setup.sizeMm.height(), setup.sizeMm.width());
        room = roomOn(setup.sizeMm.width());
        // Too wide for landscape paper too: a smaller type, every text still whole.
        for (int tries = 0; tries < 20 && total(need) > room; ++tries) {
            scale *= room / total(need) * 0.99;
            need = needed(scale);
        }
    }

    // The grid's own widths where the paper has room for them; else each column its texts and a
    // share of what is left in the measure it is wider on the screen.
    QList<double> width(n, 0.0), extra(n, 0.0);
    for (int i = 0; i < n; ++i) {
        const double grid = (cols[i].widthPx > 0 ? cols[i].widthPx : 80) * scale;
        width[i] = std::max(need[i], grid);
        extra[i] = width[i] - need[i];
    }
    if (total(width) <= room) {
        if (n > 0 && total(width) < room * 0.6) {
            const double widen = room / total(width);
            for (double& w : width) w *= widen;
        }
    } else {
        const double spare = std::max(0.0, room - total(need));
        const double wanted = total(extra);
        for (int i = 0; i < n; ++i) width[i] = need[i] + (wanted > 0 ? spare * extra[i] / wanted : 0);
    }
    QList<double> x{0};
    for (double w : width) x << x.last() + w;

    const TextStyle head = headStyle(scale), cell = cellStyle(scale);
    const double rowHeight = kRowHeight * scale;
    const auto box = [&x, rowHeight](int i, double y) { return QRectF(x[i] + kPad, y, x[i + 1] - x[i] - 2 * kPad, rowHeight); };

    Report report(setup);
    const double pageWidth = report.contentWidth();
    if (look.titled) {
        TextStyle titleStyle;
        titleStyle.pointSize = 16;
        titleStyle.bold = true;
        Band header(40);
        header.addText(QRectF(0, 0, pageWidth, 34), title, titleStyle, Qt::AlignCenter);
        report.setReportHeader(header);
    }

    Band pageHeader(rowHeight + 2);
    pageHeader.addHLine(0, 0, x.last());
    for (int i = 0; i < n; ++i) pageHeader.addText(box(i, 0), cols[i].title, head, Qt::AlignCenter);
    pageHeader.addHLine(rowHeight, 0, x.last());
    report.setPageHeader(pageHeader);

    for (const QStringList& line : cells) {
        Band band(rowHeight);
        for (int i = 0; i < n; ++i) band.addText(box(i, 0), line[i], cell, inCell(cols[i].align));
        band.addHLine(rowHeight, 0, x.last(), 0.5, QColor(160, 160, 160));
        report.addDetail(band);
    }

    // Under the last row the footer as the grid shows it, then the number of rows.
    const double footerHeight = hasFooter ? rowHeight : 0;
    Band summary(footerHeight + kRowHeight + 4);
    if (hasFooter) {
        summary.addHLine(0, 0, x.last());
        for (int i = 0; i < n; ++i) summary.addText(box(i, 0), footer[i], cell, inFooter(cols[i].align));
        summary.addHLine(rowHeight, 0, x.last());
    }
    TextStyle countStyle;
    countStyle.pointSize = kCellPoints;
    summary.addText(QRectF(0, footerHeight + 4, pageWidth, kRowHeight), QStringLiteral("共有[%1]条记录").arg(cells.size()), countStyle);
    report.setSummary(summary);

    if (look.pageNumbers) {
        Band pageFooter(kRowHeight);
        pageFooter.addPageNumber(QRectF(0, 0, pageWidth, kRowHeight), QStringLiteral("第{page}页 共{pages}页"), countStyle);
        report.setPageFooter(pageFooter);
    }
    return report.layout(title);
}

}  // namespace kv::report

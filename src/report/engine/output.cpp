/*
 * Sends a document's pages to a printer, a PDF file or an image by having paintPage fit each one
 * into a target rectangle in device pixels. Printing keeps the page's real size where the paper
 * allows, while PDF and image output fill the whole sheet. The device's paper and resolution must
 * be set before that rectangle is measured. Printer and file failures surface as Error.
 */
#include "engine/output.h"

#include "db/error.h"
#include "engine/pageitem.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

#include <cmath>

namespace kv::report {

QPageLayout pageLayoutOf(const PageSource& doc) {
    const QSizeF mm = doc.pageSizeMm();
    // QPageSize takes the upright size and the orientation turns it, so a 297 x 210 page becomes
    // 210 x 297 with Landscape.
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

namespace {

// Where one page goes on a device page of `paper` pixels at `dpi`: at its own size from the top
// left corner, scaled down only when the paper is smaller than the document's page.
QRectF pageTarget(const PageSource& doc, const QRectF& paper, double dpi) {
    const QSizeF mm = doc.pageSizeMm();
    QSizeF size(mm.width() / 25.4 * dpi, mm.height() / 25.4 * dpi);
    // The 0.999 limit below keeps pixel rounding from shrinking a page on its own paper: A4 at 600
    // dpi is 4960.6 pixels wide, so a paper width of 4960 gives 0.9999 and the size stays. A5
    // paper gives about 0.705 and does scale.
    const double scale = std::min({1.0, paper.width() / size.width(), paper.height() / size.height()});
    if (scale < 0.999) size *= scale;
    return QRectF(paper.topLeft(), size);
}

const QString kPrinterError = QStringLiteral("未安装打印机或打印机驱动程序错误？");

}  // namespace

void printPages(const PageSource& doc, QPrinter& printer, int first, int last) {
    first = std::max(first, 1);
    last = std::min(last, doc.pageCount());
    if (first > last) return;
    // Full page mode puts the origin at the paper's corner rather than the printable area's, which
    // is what `paper` starting at (0, 0) relies on.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) throw Error(kPrinterError);
    const QRectF paper(QPointF(0, 0), printer.paperRect(QPrinter::DevicePixel).size());
    for (int p = first; p <= last; ++p) {
        if (p > first && !printer.newPage()) throw Error(kPrinterError);
        painter.save();
        doc.paintPage(p - 1, painter, pageTarget(doc, paper, printer.resolution()));
        painter.restore();
    }
    if (!painter.end()) throw Error(kPrinterError);
}

void printDocument(const PageSource& doc, QPrinter& printer) {
    // The layout goes first because printPages measures the paper. A from or to page of 0 means
    // unset: from 3 and to 0 prints page 3 to the end.
    printer.setPageLayout(pageLayoutOf(doc));
    int first = 1;
    int last = doc.pageCount();
    if (printer.fromPage() > 0) first = printer.fromPage();
    if (printer.toPage() > 0) last = printer.toPage();
    printPages(doc, printer, first, last);
}

void writePdf(const PageSource& doc, const QString& path, const QString& title, int dpi) {
    const Error failed(QStringLiteral("无法写入PDF文件“%1”。").arg(QFileInfo(path).absoluteFilePath()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw failed;
    {
        // Writer and painter live in this block so that both are gone before commit puts the
        // finished file in place.
        QPdfWriter writer(&file);
        writer.setResolution(dpi);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Korvex软件"));
        writer.setPageLayout(pageLayoutOf(doc));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            throw failed;
        }
        const QRectF page(0, 0, writer.width(), writer.height());
        for (int p = 0; p < doc.pageCount(); ++p) {
            if (p > 0) writer.newPage();
            painter.save();
            doc.paintPage(p, painter, page);
            painter.restore();
        }
        if (!painter.end()) {
            file.cancelWriting();
            throw failed;
        }
    }
    if (!file.commit()) throw failed;
}

QImage renderPage(const PageSource& doc, int index, double dpi) {
    const QSizeF mm = doc.pageSizeMm();
    // A4 at 96 dpi is 793.7 x 1122.5, rounded to 794 x 1123 pixels. The target below uses the
    // rounded size so that the page reaches the image's edges.
    const QSize px(int(std::lround(mm.width() / 25.4 * dpi)), int(std::lround(mm.height() / 25.4 * dpi)));
    QImage img(px, QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage has uninitialised pixels, so it is filled before painting.
    img.fill(Qt::white);
    QPainter painter(&img);
    doc.paintPage(index, painter, QRectF(QPointF(0, 0), QSizeF(px)));
    painter.end();
    return img;
}

}  // namespace kv::report

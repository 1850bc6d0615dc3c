#include "engine/output.h"

#include "db/error.h"
#include "engine/pageitem.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>

namespace kv::report {

void printDocument(const PageSource& doc, QPrinter& printer) {
    const QPageSize size(doc.pageSizeMm(), QPageSize::Millimeter);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(size, doc.pageSizeMm().width() > doc.pageSizeMm().height()
                                                ? QPageLayout::Landscape
                                                : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    int from = 1;
    int to = doc.pageCount();
    if (printer.fromPage() > 0) from = std::max(from, printer.fromPage());
    if (printer.toPage() > 0) to = std::min(to, printer.toPage());

    QPainter painter;
    if (!painter.begin(&printer)) throw Error(QStringLiteral("未安装打印机或打印机驱动程序错误？"));
    const QRectF target = printer.paperRect(QPrinter::DevicePixel);
    for (int p = from; p <= to; ++p) {
        if (p > from) printer.newPage();
        doc.paintPage(p - 1, painter, QRectF(QPointF(0, 0), target.size()));
    }
    painter.end();
}

void writePdf(const PageSource& doc, const QString& path, const QString& title, int dpi) {
    QPdfWriter writer(path);
    writer.setResolution(dpi);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Korvex软件"));
    writer.setPageSize(QPageSize(doc.pageSizeMm(), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("无法写入PDF文件“%1”。").arg(QFileInfo(path).absoluteFilePath()));
    const QRectF target(0, 0, writer.width(), writer.height());
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0) writer.newPage();
        doc.paintPage(p, painter, target);
    }
    if (!painter.end()) throw Error(QStringLiteral("无法写入PDF文件“%1”。").arg(QFileInfo(path).absoluteFilePath()));
}

QImage renderPage(const PageSource& doc, int index, double dpi) {
    const QSizeF mm = doc.pageSizeMm();
    const QSize px(int(std::lround(mm.width() / 25.4 * dpi)), int(std::lround(mm.height() / 25.4 * dpi)));
    QImage img(px, QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter painter(&img);
    doc.paintPage(index, painter, QRectF(QPointF(0, 0), QSizeF(px)));
    painter.end();
    return img;
}

}  // namespace kv::report

#pragma once

#include <QPainter>
#include <QSizeF>

namespace kv::report {

// A finished document: a number of pages of one size that can be painted on any painter
// (the preview, a printer, a PDF file).
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    // Page size in millimetres (portrait A4 = 210 x 297).
    virtual QSizeF pageSizeMm() const = 0;
    // Paints page `index` (0-based) so that it fills `target` (in the painter's coordinates).
    virtual void paintPage(int index, QPainter& painter, const QRectF& target) const = 0;
};

}  // namespace kv::report

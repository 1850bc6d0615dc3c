#pragma once

#include "engine/pageitem.h"
#include "engine/pagesource.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv::report {

// Laid-out pages of one size, ready to paint: what the layout pass of a report produces and what
// the preview, the printer and PDF output consume.
class Document : public PageSource {
public:
    explicit Document(QSizeF pageSizeMm = QSizeF(210.0, 297.0), QString title = {})
        : sizeMm_(pageSizeMm), title_(std::move(title)) {}

    // Shown as the preview's caption and stored as the PDF title.
    const QString& title() const { return title_; }
    void setTitle(const QString& t) { title_ = t; }

    std::vector<Page>& pages() { return pages_; }
    const std::vector<Page>& pages() const { return pages_; }
    // Page size in report units (1/96 inch).
    QSizeF pageSizeUnits() const;

    // Problems met while the layout was set up (a setting that is not a number, a picture that
    // cannot be read). The document is still complete; the caller may show them.
    const QStringList& warnings() const { return warnings_; }
    void addWarning(const QString& w) { warnings_ << w; }

    int pageCount() const override { return int(pages_.size()); }
    QSizeF pageSizeMm() const override { return sizeMm_; }
    void paintPage(int index, QPainter& painter, const QRectF& target) const override;

    // The page contents as text, one line per item, positions in report units with one decimal:
    //   page <n>/<count>
    //   T <x> <y> <w> <h> <align> "<family>" <pt>[b][i][u][s] [#rrggbb] | <text>
    //   L <x1> <y1> <x2> <y2> w=<width> [#rrggbb]
    //   R <x> <y> <w> <h> w=<width> [fill] [#rrggbb]
    //   P <x> <y> <w> <h> <image width>x<image height>
    // <align> is two letters: l/c/r and t/m/b. Colours other than black are shown.
    QString dump() const;
    static QString dumpPage(const Page& page);

private:
    QSizeF sizeMm_;
    QString title_;
    std::vector<Page> pages_;
    QStringList warnings_;
};

// Paints the items of one page; the painter is already set so that one unit is one report unit.
void paintItems(const Page& page, QPainter& painter);

}  // namespace kv::report

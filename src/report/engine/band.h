#pragma once

#include "engine/pageitem.h"

#include <QMarginsF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace kv::report {

class Document;

// A horizontal strip of a report: items placed relative to the band's top-left corner (the left
// page margin), and the height the band takes in the flow of the page.
class Band {
public:
    explicit Band(double height = 0) : height_(height) {}

    double height() const { return height_; }
    void setHeight(double h) { height_ = h; }
    const std::vector<PageItem>& items() const { return items_; }

    void add(const PageItem& item) { items_.push_back(item); }
    void addText(const QRectF& box, const QString& text, const TextStyle& style,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    // Text with "{page}" and "{pages}" filled in once the report is laid out.
    void addPageNumber(const QRectF& box, const QString& pattern, const TextStyle& style,
                       Qt::Alignment align = Qt::AlignCenter);
    void addLine(const QPointF& from, const QPointF& to, double width = 1.0, const QColor& color = QColor(0, 0, 0));
    void addHLine(double y, double x1, double x2, double width = 1.0, const QColor& color = QColor(0, 0, 0));
    void addVLine(double x, double y1, double y2, double width = 1.0, const QColor& color = QColor(0, 0, 0));
    void addRect(const QRectF& box, double width = 1.0, const QColor& color = QColor(0, 0, 0), bool filled = false);
    void addPicture(const QRectF& box, const QImage& image);

    // How far down the band's items reach: at least its height. A band that does not fit in
    // what is left of a page by this measure goes to the next page.
    double extent() const;

private:
    double height_;
    std::vector<PageItem> items_;
};

// Paper and margins in millimetres. Defaults: A4 portrait, 10 mm on every side.
struct PageSetup {
    QSizeF sizeMm{210.0, 297.0};
    QMarginsF marginsMm{10.0, 10.0, 10.0, 10.0};
};

// A report: the bands and, through layout(), the pages they make.
//
// Flow of the layout pass: the report header once at the top of the first page; the page header
// at the top of every page (under the report header on the first); then the body bands in order
// (details, group headers and footers); the summary once after the last body band; the page
// footer at the bottom of every page. A body band that does not fit in the rest of the page starts
// a new page; a group header is kept on the page of the band after it; a group header marked to
// repeat is printed again under the page header when a page breaks inside its group. A band
// taller than an empty page is placed anyway (it overflows rather than looping).
// The pass measures no text: it depends on the bands only, never on the screen.
class Report {
public:
    explicit Report(PageSetup setup = {}) : setup_(setup) {}

    const PageSetup& setup() const { return setup_; }
    // Width between the left and right margins, in report units.
    double contentWidth() const;

    void setReportHeader(Band band) { reportHeader_ = std::move(band); }
    void setPageHeader(Band band) { pageHeader_ = std::move(band); }
    void setPageFooter(Band band) { pageFooter_ = std::move(band); }
    void setSummary(Band band) { summary_ = std::move(band); }

    void addDetail(Band band);
    void beginGroup(Band header, bool repeatOnNewPage = false);
    void endGroup(Band footer);
    void endGroup();  // a group without footer

    Document layout(const QString& title = {}) const;

private:
    enum class BodyKind { Detail, GroupHeader, GroupFooter };
    struct BodyBand {
        BodyKind kind;
        Band band;
        bool repeat = false;
    };

    PageSetup setup_;
    std::optional<Band> reportHeader_, pageHeader_, pageFooter_, summary_;
    std::vector<BodyBand> body_;
    int openGroups_ = 0;
};

}  // namespace kv::report

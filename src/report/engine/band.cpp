/*
 * Collects bands of page items and flows them into pages. Bands hold items in their own
 * coordinates; layout() walks the body in the order it was added, copies the items to page
 * positions and tracks one running y, which a new page resets to the top margin. Page numbers are
 * filled in by a last pass, when the page count is known. layout() changes nothing in the report,
 * so it can be run again.
 */
#include "engine/band.h"

#include "engine/document.h"

#include <algorithm>

namespace kv::report {

void Band::addText(const QRectF& box, const QString& text, const TextStyle& style, Qt::Alignment align) {
    items_.push_back(PageItem::makeText(box, text, style, align));
}

void Band::addPageNumber(const QRectF& box, const QString& pattern, const TextStyle& style, Qt::Alignment align) {
    PageItem i = PageItem::makeText(box, pattern, style, align);
    i.pageNumbers = true;
    items_.push_back(i);
}

void Band::addLine(const QPointF& from, const QPointF& to, double width, const QColor& color) {
    items_.push_back(PageItem::makeLine(from, to, width, color));
}

void Band::addHLine(double y, double x1, double x2, double width, const QColor& color) {
    addLine(QPointF(x1, y), QPointF(x2, y), width, color);
}

void Band::addVLine(double x, double y1, double y2, double width, const QColor& color) {
    addLine(QPointF(x, y1), QPointF(x, y2), width, color);
}

void Band::addRect(const QRectF& box, double width, const QColor& color, bool filled) {
    items_.push_back(PageItem::makeRect(box, width, color, filled));
}

void Band::addPicture(const QRectF& box, const QImage& image) { items_.push_back(PageItem::makePicture(box, image)); }

double Band::extent() const {
    double e = height_;
    // An item may reach below the band: height 20 with an item down to 26 gives 26. That decides
    // the page break, while the flow still moves on by 20.
    for (const PageItem& i : items_) e = std::max(e, i.bottom());
    return e;
}

double Report::contentWidth() const {
    return mmToUnits(setup_.sizeMm.width() - setup_.marginsMm.left() - setup_.marginsMm.right());
}

void Report::addDetail(Band band) { body_.push_back({BodyKind::Detail, std::move(band), false}); }

void Report::beginGroup(Band header, bool repeatOnNewPage) {
    body_.push_back({BodyKind::GroupHeader, std::move(header), repeatOnNewPage});
    ++openGroups_;
}

void Report::endGroup(Band footer) {
    body_.push_back({BodyKind::GroupFooter, std::move(footer), false});
    if (openGroups_ > 0) --openGroups_;
}

// The empty footer still goes into the body, as layout() closes the group when it meets it.
void Report::endGroup() { endGroup(Band(0)); }

Document Report::layout(const QString& title) const {
    Document doc(setup_.sizeMm, title);
    std::vector<Page>& pages = doc.pages();

    const double left = mmToUnits(setup_.marginsMm.left());
    const double top = mmToUnits(setup_.marginsMm.top());
    const double pageBottom = mmToUnits(setup_.sizeMm.height() - setup_.marginsMm.bottom());
    const double footerHeight = pageFooter_ ? pageFooter_->height() : 0.0;
    const double limit = pageBottom - footerHeight;
    // Absorbs rounding in the summed heights, so bands that fill the page exactly still fit.
    constexpr double kSlack = 1e-6;

    double y = top;
    bool bodyOnPage = false;
    std::vector<const BodyBand*> groups;

    auto place = [&](const Band& b) {
        Page& p = pages.back();
        for (const PageItem& i : b.items()) p.items.push_back(i.translated(left, y));
        y += b.height();
    };
    auto startPage = [&] {
        const bool first = pages.empty();
        pages.emplace_back();
        y = top;
        if (first && reportHeader_) place(*reportHeader_);
        if (pageHeader_) place(*pageHeader_);
        for (const BodyBand* g : groups)
            if (g->repeat) place(g->band);
        // Headers don't count as body: a band too tall for a fresh page is then placed instead of
        // asking for yet another page.
        bodyOnPage = false;
    };
    auto finishPage = [&] {
        if (pageFooter_) {
            y = limit;
            place(*pageFooter_);
        }
    };
    auto fits = [&](double need) { return y + need <= limit + kSlack; };

    startPage();
    for (std::size_t n = 0; n < body_.size(); ++n) {
        const BodyBand& b = body_[n];
        double need = b.band.extent();
        // A header 20 high before a band reaching 30 asks for 50, so both move together. It looks
        // one band ahead, no further.
        if (b.kind == BodyKind::GroupHeader && n + 1 < body_.size())
            need = std::max(need, b.band.height() + body_[n + 1].band.extent());
        if (!fits(need) && bodyOnPage) {
            finishPage();
            startPage();
        }
        place(b.band);
        bodyOnPage = true;
        // Opened after placing, or a break just before a repeating header would print it twice.
        if (b.kind == BodyKind::GroupHeader) groups.push_back(&b);
        // Closed after placing, so a footer moved to a new page still gets the repeated headers
        // above it.
        if (b.kind == BodyKind::GroupFooter && !groups.empty()) groups.pop_back();
    }
    if (summary_) {
        if (!fits(summary_->extent()) && bodyOnPage) {
            finishPage();
            startPage();
        }
        place(*summary_);
    }
    finishPage();

    const QString total = QString::number(pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (PageItem& i : pages[p].items)
            if (i.pageNumbers) {
                // "{page}" does not match inside "{pages}", so this replacement leaves the other
                // marker whole.
                i.text.replace(QStringLiteral("{page}"), QString::number(p + 1));
                i.text.replace(QStringLiteral("{pages}"), total);
            }
    return doc;
}

}  // namespace kv::report

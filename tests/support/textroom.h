#pragma once

// The texts of a laid-out print that would come out cut: each text measured in the font the paint
// pass draws it with, on a device of a printer's resolution, against the width of its box (the
// paint pass clips a text to its box).
#include "engine/document.h"

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>

#include <cmath>

namespace kv::test {

inline QStringList cutTexts(const report::Document& doc, int dpi = 600) {
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    device.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    QStringList cut;
    for (const report::Page& page : doc.pages())
        for (const report::PageItem& i : page.items) {
            if (i.kind != report::PageItem::Kind::Text || i.text.isEmpty() || i.pageNumbers) continue;
            // The font's size is set for the device; its advances are in report units.
            const double needs = QFontMetricsF(i.style.font(dpi), &device).horizontalAdvance(i.text);
            if (needs > i.rect.width())
                cut << QStringLiteral("%1 (needs %2, has %3)").arg(i.text).arg(needs, 0, 'f', 1).arg(i.rect.width(), 0, 'f', 1);
        }
    return cut;
}

// The texts of a print's pages in the order they are placed.
inline QStringList printedTexts(const report::Document& doc) {
    QStringList out;
    for (const report::Page& page : doc.pages())
        for (const report::PageItem& i : page.items)
            if (i.kind == report::PageItem::Kind::Text) out << i.text;
    return out;
}

}  // namespace kv::test

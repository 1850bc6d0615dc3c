/*
 * Pads a figure to its column; the one-space minimum also covers negative widths.
 */
#include "text/textcolumns.h"

#include <algorithm>

namespace kv {

QByteArray figureColumn(const QByteArray& figure, int width) {
    const qsizetype fill = std::max<qsizetype>(width - figure.size(), 1);
    return figure + QByteArray(fill, ' ');
}

}  // namespace kv

#pragma once

#include <QByteArray>

namespace kv {

// A figure (a quantity, price, amount, total or running number) in a column of a text print:
// its GBK bytes followed by spaces up to `width` bytes. A figure is never cut: one as wide as its
// column or wider is printed whole and followed by one space, so that it never runs into what
// comes after it. Texts (names, codes) keep their own rules and may be cut; figures go through here.
QByteArray figureColumn(const QByteArray& figure, int width);

}  // namespace kv

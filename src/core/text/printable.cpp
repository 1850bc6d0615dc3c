/*
 * Swaps unwanted characters one for one in a copy, so the length stays the same.
 */
#include "text/printable.h"

namespace kv {

QString printableText(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029) c = u' ';
    }
    return out;
}

}  // namespace kv

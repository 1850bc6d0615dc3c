/*
 * Builds print fonts with a fallback chain: the named family (the default when the name is empty),
 * the default family, then a CJK family for glyphs the others lack.
 */
#include "engine/printfont.h"
#include <QStringList>

#include <QStringList>

namespace kv::report {

QString defaultPrintFamily() { return QStringLiteral("WenQuanYi Micro Hei"); }

QFont printFont(const QString& family, double pointSize, bool bold) {
    QFont f(family.isEmpty() ? defaultPrintFamily() : family);
    f.setFamilies({family.isEmpty() ? defaultPrintFamily() : family, defaultPrintFamily(),
                   QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

}  // namespace kv::report

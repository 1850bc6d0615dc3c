#include "text/formats.h"

namespace kv::fmt {

QDate parseDate(const QString& text) {
    if (text.isEmpty() || text == kEmptyDate) return {};
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

QString yuan(Money m) {
    QString s = m.abs().fixed(2);
    const qsizetype dot = s.indexOf(u'.');
    for (qsizetype i = dot - 3; i > 0; i -= 3) s.insert(i, u',');
    return (m.isNegative() ? QStringLiteral("-￥") : QStringLiteral("￥")) + s;
}

}  // namespace kv::fmt

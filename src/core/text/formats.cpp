/*
 * Converts dates and figures between their stored, typed and displayed forms. keptFigure and
 * shownPrice rest on keptAsStored, so an untouched figure keeps its stored text and only a typed
 * price is reformatted.
 */
#include "text/formats.h"

#include <QRegularExpression>

namespace kv::fmt {

QDate parseDate(const QString& text) {
    if (text.isEmpty() || text == kEmptyDate) return {};
    // Only the first ten characters count, so a time after the date is ignored.
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

namespace {

// The amount rounded to two decimals, its whole part in groups of three, with `sign` before the
// digits ("-￥1,234.50"). An amount that rounds to zero carries no minus.
QString groupedText(Money m, const QString& sign) {
    const Money r = m.rounded(2);
    QString s = r.abs().fixed(2);
    const qsizetype dot = s.indexOf(u'.');
    // Going from right to left keeps the positions still to come valid; stopping above 0 avoids a
    // leading comma, as in "123,456.00".
    for (qsizetype i = dot - 3; i > 0; i -= 3) s.insert(i, u',');
    return (r.isNegative() ? QStringLiteral("-") : QString()) + sign + s;
}

}  // namespace

QString yuan(Money m) { return groupedText(m, QStringLiteral("￥")); }

QString grouped(Money m) { return groupedText(m, QString()); }

std::optional<QString> ungrouped(const QString& text) {
    if (!text.contains(u',')) return text;
    static const QRegularExpression grouped(QStringLiteral("^\\s*[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?\\s*$"));
    if (!grouped.match(text).hasMatch()) return std::nullopt;
    return QString(text).remove(u',');
}

QString typedNumber(const QString& text) {
    QString t = text.trimmed();
    if (!Money::parse(t)) return t;
    // The parse above required a digit, so a lone "." never gets here to be emptied.
    if (t.endsWith(u'.')) t.chop(1);
    const qsizetype sign = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    if (t.mid(sign).startsWith(u'.')) t.insert(sign, u'0');
    return t;
}

bool keptAsStored(const QString& given, const QString& stored) {
    const QString was = stored.trimmed();
    // Comparing text first lets equal texts that are no numbers count as untouched too.
    if (given.trimmed() == was) return true;
    const auto a = Money::parse(given), b = Money::parse(was);
    return a && b && *a == *b;
}

std::optional<KeptFigure> keptFigure(const QString& given, const QString& stored) {
    if (!keptAsStored(given, stored)) return std::nullopt;
    const auto m = Money::parse(stored);
    // Equal texts can still be no number, and then there is no value to keep.
    if (!m) return std::nullopt;
    return KeptFigure{stored.trimmed(), *m};
}

std::optional<KeptFigure> shownPrice(const QString& given, const std::optional<QString>& stored) {
    // "12.50" handed back for a stored "12.5" returns "12.5"; without a usable stored figure the
    // given text decides.
    if (stored)
        if (auto kept = keptFigure(given, *stored)) return kept;
    const auto m = Money::parse(given);
    if (!m) return std::nullopt;
    return KeptFigure{wholePrice(*m), *m};
}

QString moneyCell(const QString& text, bool thousands) {
    const QString t = text.trimmed();
    Money m;
    if (!t.isEmpty()) {
        // Rounded once from the text itself: "2.64495" shows 2.64.
        const auto parsed = Money::parse(t, 2);
        if (!parsed) return text;
        m = *parsed;
    }
    return thousands ? grouped(m) : px(m);
}

}  // namespace kv::fmt

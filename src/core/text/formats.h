#pragma once

#include "text/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The stored text forms of the system, in one place.
namespace kv::fmt {

// The stored form of an empty date box.
inline const QString kEmptyDate = QStringLiteral("1899-12-30");

// Amount as stored in a plain column: "12.5", "0".
inline QString amount(Money m) { return m.text(); }
// The `_px` twin: exactly two decimals.
inline QString px(Money m) { return m.fixed(2); }
// Tax amounts: four decimals.
inline QString tax(Money m) { return m.fixed(4); }
// A price carried on whole to a line that stores it beside its "0.00" twin: the "0.00" form while it
// has no more than two decimals (as such a line always stored it), else every decimal it has
// ("1.2375"), so that the amounts, the tax split and the stock valued from it are the goods' own.
inline QString wholePrice(Money m) { return m.decimalPlaces() > 2 ? m.text() : m.fixed(2); }
// A computed figure as its `_px` twin or its tax text, rounded once.
inline QString px(const Exact& e) { return e.fixed(2); }
inline QString tax(const Exact& e) { return e.fixed(4); }
// A computed figure stored as plain number text: its full value, without trailing zeros ("4.50495"
// for 2.35 × 21.117 × …, "63.51498"); a quotient that does not end, or a figure of more than 15
// significant digits, rounded once to 15 of them. Every reader reads it whole, and its "0.00" twin
// and everything shown from it are that value rounded once.
inline QString amount(const Exact& e) { return e.significant().text(); }

// Dates and times.
inline QString date(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : kEmptyDate; }
inline QString time(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }
inline QString shortTime(const QTime& t) { return t.toString(QStringLiteral("H:mm:ss")); }
// LoginDate: eight digits "yyyyMMdd".
inline QString loginDate(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
// Parses a stored "yyyy-MM-dd" date; the empty date and bad texts give an invalid QDate.
QDate parseDate(const QString& text);

// A typed number without the commas that group its thousands ("1,234.5" -> "1234.5"); a text
// without a comma as it is; nullopt for a text with any other comma ("12,5", "1,2", "1,2,3"),
// which is no number of this system.
std::optional<QString> ungrouped(const QString& text);

// A number typed into a box that takes a point at either end of it (".5", "5.", "-.5"): the same
// number with a digit on each side of its point ("0.5", "5", "-0.5"), as every reader of it reads
// it; any other text as it is (trimmed), "13.00" too.
QString typedNumber(const QString& text);

// Whether a figure a dialog hands back is the stored one that nobody typed over: the same text, or
// the same number in another form ("12.50" for "12.5").
// Such a figure is written back as stored, to its last decimal ("4.995", "127.005").
bool keptAsStored(const QString& given, const QString& stored);

// A stored number that a dialog handed back untouched: its text as stored (written back as it is)
// and its value with every decimal (its "0.00" twin and the amounts computed from it).
struct KeptFigure {
    QString text;
    Money value;
};
// The figure `given` for the stored text `stored` when nobody typed over it (keptAsStored) and the
// stored text is a number; nullopt for a typed figure, which its writer stores its own way.
std::optional<KeptFigure> keptFigure(const QString& given, const QString& stored);
// A price a box hands back, as every writer of a price beside its "0.00" twin keeps it: the stored
// text when nobody typed over it (keptFigure against `stored`, when given), else the price the box
// shows, whole (wholePrice: "12.50" for a typed "12.5", "1.2375" for a proposed "1.2375"). Its
// value has every decimal: the twin and every amount computed from the price come from it, each
// rounded once. nullopt for a text that is no number.
std::optional<KeptFigure> shownPrice(const QString& given, const std::optional<QString>& stored = std::nullopt);

// Money for display in footers: "￥1,234.50".
QString yuan(Money m);
// Money with thousands separators and two decimals, the ",0.00" of the grids: "1,234.50", "-12.00".
QString grouped(Money m);
// An amount cell of a list as shown: "0.00", or ",0.00" with `thousands`. An empty or blank text reads
// as 0, as in the sums; a text that is no number is shown as it is stored, never as "0.00".
QString moneyCell(const QString& text, bool thousands = false);

}  // namespace kv::fmt

#pragma once

#include "db/error.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kv {

class Session;

namespace repair {

// The two numbering series of repair orders (第一套单 / 第二套单) as the new-order dialog shows
// them: prefixes and switches from the settings, the remembered choice and dates from the newest
// parameters row.
struct SeriesSetup {
    QString prefix1, prefix2;
    bool enabled1 = false, enabled2 = false;
    bool ticked1 = false, ticked2 = false;
    QString date1, date2;  // "yyyy-MM-dd"
};

// NumberingSet: a repair order number is prefix + four-digit year + two-digit month + four-digit
// sequence, without a separator (WX2005060001). The sequence counts on from the newest order
// (highest id) whose number contains prefix + year-month anywhere; a number that exists already is
// never handed out again, and past 9999 the sequence goes on with five digits.
class NumberingSet {
public:
    explicit NumberingSet(const Session& session) : s_(session) {}

    // What the dialog shows: a disabled series is not ticked; a series whose date was never
    // remembered shows today; when neither series was ever remembered the first enabled one is
    // ticked, as the dialog is designed.
    SeriesSetup setup() const;
    // Remembers the choice in the newest parameters row (a row is made when there is none).
    void remember(bool ticked1, bool ticked2, const QString& date1, const QString& date2);

    // Whether a new order is numbered in series one: only when series one is ticked and in use
    // (`wx_qz1_true` "1"). Otherwise series two's prefix and date make the number, also when
    // neither series is in use; a series switched off is never used while it is.
    bool usesSeriesOne(bool ticked1) const;
    // The prefix of series one or two.
    QString prefix(bool seriesOne) const;
    // "yyyyMM" of a "yyyy-MM-dd" date text; nullopt for a text that is not a date.
    static std::optional<QString> yearMonth(const QString& dateText);

    // The next free number of a prefix and month (not reserved).
    QString next(const QString& prefix, const QString& yearMonth) const;
    // A prefix orders can be numbered with: not empty, and containing "WX", the mark by which the
    // order lists, receivables and the last-visit note find repair orders (a number without it
    // would be made and then shown nowhere).
    static Status checkPrefix(const QString& prefix);
    // Makes the next number and appends its placeholder header (vm_dh, kd "0", save_bs "0",
    // vm_name) in one transaction that holds the write lock: two programs never get one number.
    // Throws Error for a prefix that checkPrefix refuses and for a date that is not a date (field
    // `dateField`).
    QString reserve(const QString& prefix, const QString& dateText, const QString& dateField = {});

private:
    const Session& s_;
};

}  // namespace repair
}  // namespace kv

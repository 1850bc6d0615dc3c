/*
 * Numbers repair orders in one of two series, each with its own prefix and date, and reserves a
 * number by writing a placeholder header for it. The dialog's choice is loaded and stored through
 * the newest parameters row, then turned into a prefix. Reserving validates prefix and date first,
 * then opens a transaction, asks for the next number and inserts the header. The search for the
 * next number holds nothing itself, so its result can be relied on only inside that transaction.
 */
#include "repair/numberingset.h"

#include "db/database.h"
#include "shell/session.h"
#include "text/formats.h"

namespace kv::repair {

namespace {

const QString kOne = QStringLiteral("1");

// Accepts the ASCII digits 0 to 9 alone, where QChar::isDigit would also take digits of other
// scripts. An empty text does not count as digits.
bool allDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The sequence a stored number carries for `stem` (prefix + year-month): the digits after the
// stem when the number has exactly that form, otherwise its last four characters (a number of
// another form that contains the stem, such as an order converted from an estimate).
std::optional<qint64> sequenceOf(const QString& number, const QString& stem) {
    // With the stem WX202005, WX2020050012 leaves 0012 and gives 12, and WX20200510000 gives
    // 10000. The limit of 15 digits keeps the value within qint64; a longer rest falls through to
    // the last four characters.
    if (number.startsWith(stem)) {
        const QStringView rest = QStringView(number).mid(stem.size());
        if (allDigits(rest) && rest.size() <= 15) return rest.toLongLong();
    }
    if (number.size() < 4) return std::nullopt;
    const QStringView last = QStringView(number).right(4);
    if (!allDigits(last)) return std::nullopt;
    return last.toLongLong();
}

}  // namespace

SeriesSetup NumberingSet::setup() const {
    const ParameterSettings& x = s_.settings().xtcs;
    SeriesSetup s;
    s.prefix1 = x.wx_qz1;
    s.prefix2 = x.wx_qz2;
    s.enabled1 = x.wx_qz1_true == kOne;
    s.enabled2 = x.wx_qz2_true == kOne;
    const auto row = s_.conn().selectOne(
        QStringLiteral("SELECT wx_qz3, wx_qz4, wx_qz3_rq, wx_qz4_rq FROM vm64_xtsz_xtcs ORDER BY id DESC LIMIT 1"));
    const bool remembered1 = row && row->text(QStringLiteral("wx_qz3")) == kOne;
    const bool remembered2 = row && row->text(QStringLiteral("wx_qz4")) == kOne;
    // Series one wins when both were remembered, so the two are not ticked together. A remembered
    // series that is now switched off loses its tick, and the default below does not step in for
    // it.
    s.ticked1 = s.enabled1 && remembered1;
    s.ticked2 = s.enabled2 && remembered2 && !s.ticked1;
    if (!remembered1 && !remembered2) {
        // Never chosen before: the design ticks series one (or the only series in use).
        s.ticked1 = s.enabled1;
        s.ticked2 = !s.enabled1 && s.enabled2;
    }
    const QString today = fmt::date(s_.clock().today());
    auto dateOr = [&](const QString& column) {
        // A missing row, an empty date and a text that is no date all end in today's date.
        const QString d = row ? row->text(column).trimmed() : QString();
        return yearMonth(d) ? d : today;
    };
    s.date1 = dateOr(QStringLiteral("wx_qz3_rq"));
    s.date2 = dateOr(QStringLiteral("wx_qz4_rq"));
    return s;
}

void NumberingSet::remember(bool ticked1, bool ticked2, const QString& date1, const QString& date2) {
    Database& db = s_.conn();
    const Params values{{QStringLiteral("wx_qz3"), ticked1 ? kOne : QStringLiteral("0")},
                        {QStringLiteral("wx_qz4"), ticked2 ? kOne : QStringLiteral("0")},
                        {QStringLiteral("wx_qz3_rq"), date1.trimmed()},
                        {QStringLiteral("wx_qz4_rq"), date2.trimmed()}};
    Transaction tx(db);
    // With no row the id becomes 0, which selects the insert below. The row chosen here is the one
    // setup reads back.
    const qint64 id = db.scalar(QStringLiteral("SELECT id FROM vm64_xtsz_xtcs ORDER BY id DESC LIMIT 1")).toLongLong();
    if (id) db.updateRow(QStringLiteral("vm64_xtsz_xtcs"), id, values);
    else db.insertRow(QStringLiteral("vm64_xtsz_xtcs"), values);
    tx.commit();
}

bool NumberingSet::usesSeriesOne(bool ticked1) const { return ticked1 && s_.settings().xtcs.wx_qz1_true == kOne; }

QString NumberingSet::prefix(bool seriesOne) const {
    const ParameterSettings& x = s_.settings().xtcs;
    return (seriesOne ? x.wx_qz1 : x.wx_qz2).trimmed();
}

std::optional<QString> NumberingSet::yearMonth(const QString& dateText) {
    const QDate d = fmt::parseDate(dateText.trimmed());
    if (!d.isValid()) return std::nullopt;
    return d.toString(QStringLiteral("yyyyMM"));
}

QString NumberingSet::next(const QString& prefix, const QString& ym) const {
    Database& db = s_.conn();
    const QString stem = prefix + ym;
    // The newest row by id decides, not the highest number, so the sequence follows the order in
    // which headers were added.
    QSqlQuery q = db.prepare(QStringLiteral("SELECT vm_dh FROM kv_wxgl_wxd WHERE vm_dh LIKE :p ESCAPE '\\' ORDER BY id DESC"),
                             {{QStringLiteral(":p"), likeContains(stem)}});
    Database::run(q);
    qint64 seq = 1;
    while (Database::next(q)) {
        // LIKE ignores the case of letters; the stem must stand in the number as written.
        const QString n = q.value(0).toString();
        if (!n.contains(stem)) continue;
        // A number without a readable sequence is passed over for the next older one. When none is
        // usable, seq stays 1.
        if (const auto s = sequenceOf(n, stem)) {
            seq = *s + 1;
            break;
        }
    }
    q.finish();
    QSqlQuery exists = db.prepare(QStringLiteral("SELECT 1 FROM kv_wxgl_wxd WHERE vm_dh = :n LIMIT 1"));
    // The number after the newest may be taken already, because ids and sequences need not run in
    // step; the loop counts up to the first free one.
    for (;; ++seq) {
        // Padding turns 13 into 0013 and leaves 10000 as it is.
        const QString candidate = stem + QString::number(seq).rightJustified(4, u'0');
        exists.bindValue(QStringLiteral(":n"), candidate);
        Database::run(exists);
        const bool taken = Database::next(exists);
        exists.finish();
        if (!taken) return candidate;
    }
}

Status NumberingSet::checkPrefix(const QString& prefix) {
    const QString p = prefix.trimmed();
    if (p.isEmpty())
        return Status::fail(QStringLiteral("维修单号前缀为空，不能开单！请先在【系统设置】中设置维修单号前缀。"));
    // The comparison heeds case: a prefix wx is refused, while AWX passes because the mark may
    // stand anywhere.
    if (!p.contains(QLatin1String("WX")))
        return Status::fail(QStringLiteral("维修单号前缀【%1】中没有“WX”，开出的维修单在维修单的各个查询中都查不到，不能开单！"
                                           "请先在【系统设置】中修改维修单号前缀。")
                                .arg(p));
    return Status::ok();
}

QString NumberingSet::reserve(const QString& prefix, const QString& dateText, const QString& dateField) {
    // Prefix and date are checked before the transaction opens, so a refused entry never takes the
    // write lock.
    if (const Status st = checkPrefix(prefix); !st) throw st.error();
    const auto ym = yearMonth(dateText);
    if (!ym) throw Error(QStringLiteral("“%1”不是有效的日期！").arg(dateText.trimmed()), dateField);
    Database& db = s_.conn();
    Transaction tx(db);  // the write lock is held from reading the last number to the placeholder
    const QString number = next(prefix.trimmed(), *ym);
    db.insertRow(QStringLiteral("kv_wxgl_wxd"), {{QStringLiteral("vm_dh"), number},
                                                 {QStringLiteral("kd"), QStringLiteral("0")},
                                                 {QStringLiteral("save_bs"), QStringLiteral("0")},
                                                 {QStringLiteral("vm_name"), s_.login().currentUser}});
    DocumentLease(db, s_.leaseHolder()).take(number);  // the window that shows it holds it from the start
    tx.commit();
    return number;
}

}  // namespace kv::repair

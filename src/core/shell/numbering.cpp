/*
 * Makes document numbers from prefix, login date and sequence, and finds unfinished documents that
 * a window can take over. A static table tells where the headers of each kind live, and the
 * queries are built from it. reserveDocNumber() chains the steps: nextDocNumber() picks a number,
 * placeholderHeader() inserts the row that occupies it, and a lease marks it as held.
 * unfinishedToAdopt() later searches such rows by kd and vm_name and passes over the held ones.
 */
#include "shell/numbering.h"

#include "db/database.h"
#include "db/documentlease.h"
#include "shell/session.h"
#include "text/formats.h"

namespace kv {

namespace {

// Several kinds share a table and column (XS, BJ and DB; RK and RDB; GJ and WX), so there only the
// prefix in the number tells them apart. The first row is also what docKindInfo() falls back to.
const DocKindInfo kKinds[] = {
    {DocKind::XS, "XS", "vm64_xsgl_khzl", "vm_dh", false},
    {DocKind::BJ, "BJ", "vm64_xsgl_khzl", "vm_dh", false},
    {DocKind::DB, "DB", "vm64_xsgl_khzl", "vm_dh", false},
    {DocKind::XSTH, "XSTH", "vm64_xsgl_khzl_th", "vm_dh_th", false},
    {DocKind::RK, "RK", "vm64_rkgl_danju", "vm_dh", false},
    {DocKind::RDB, "RDB", "vm64_rkgl_danju", "vm_dh", false},
    {DocKind::DH, "DH", "vm64_dhgl_danju", "vm_dh", true},
    {DocKind::RKTH, "RKTH", "vm64_rkgl_khzl_th", "vm_dh_th", false},
    {DocKind::PD, "PD", "vm64_kcgl_pdd", "vm_dh", false},
    {DocKind::TS, "TS", "kv_wxgl_tsgl", "vm_dh", false},
    {DocKind::GJ, "GJ", "kv_wxgl_wxd", "vm_dh", false},
    {DocKind::WX, "WX", "kv_wxgl_wxd", "vm_dh", false},
};

// Accepts ASCII digits only, where QChar::isDigit() would also take digits of other scripts. Empty
// text is refused, so a number ending in "-" has no sequence.
bool allDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The sequence of `number` when it has the form prefix + 8 date digits + "-" + digits
// (with `stem` = prefix + date + "-" when the date is fixed); nullopt for any other form.
std::optional<qint64> sequenceOf(const QString& number, const QString& prefix, const QString& stem) {
    QStringView rest;
    if (!stem.isEmpty()) {
        if (!number.startsWith(stem)) return std::nullopt;
        rest = QStringView(number).mid(stem.size());
    } else {
        const qsizetype p = prefix.size();
        // The 10 stands for eight date digits, the dash and at least one sequence digit. With
        // prefix "DH", p is 2: the dash must be at index 10, the sequence starts at index 11, and
        // the shortest accepted number has 12 characters.
        if (number.size() < p + 10 || !number.startsWith(prefix) || number[p + 8] != u'-' ||
            !allDigits(QStringView(number).mid(p, 8)))
            return std::nullopt;
        rest = QStringView(number).mid(p + 9);
    }
    // Fifteen digits always fit into qint64, so neither the conversion nor the later + 1 can
    // overflow.
    if (!allDigits(rest) || rest.size() > 15) return std::nullopt;
    return rest.toLongLong();
}

QString table(const DocKindInfo& k) { return QLatin1String(k.table); }
QString column(const DocKindInfo& k) { return QLatin1String(k.column); }

}  // namespace

const DocKindInfo& docKindInfo(DocKind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

std::optional<DocKind> docKindFromPrefix(const QString& prefix) {
    for (const auto& k : kKinds)
        if (prefix == QLatin1String(k.prefix)) return k.kind;
    return std::nullopt;
}

QString nextDocNumber(const Session& session, DocKind kind) {
    const DocKindInfo& k = docKindInfo(kind);
    const QString loginDate = session.login().loginDate;
    // The number form relies on exactly eight date characters; only the length is checked here.
    if (loginDate.size() != 8) throw Error(QStringLiteral("登录日期无效，不能生成单号！"));
    const QString prefix = QLatin1String(k.prefix);
    const QString stem = prefix + loginDate + u'-';
    Database& db = session.conn();

    // The newest row (highest id) whose number has the exact form gives the sequence; rows of
    // another form are skipped. Day-bound kinds read only that day's numbers through the index.
    QSqlQuery q = k.acrossDays
                      ? db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY id DESC").arg(column(k), table(k)))
                      : db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= :lo AND %1 < :hi ORDER BY id DESC")
                                       .arg(column(k), table(k)),
                                   {{QStringLiteral("lo"), stem}, {QStringLiteral("hi"), prefix + loginDate + u'.'}});
    Database::run(q);
    // Stays 1 when no row has a matching number, which gives "0001".
    qint64 seq = 1;
    while (Database::next(q)) {
        // An empty stem makes sequenceOf() accept any date, so a DH counter continues from an
        // earlier day's number.
        const auto s = sequenceOf(q.value(0).toString(), prefix, k.acrossDays ? QString() : stem);
        if (s) {
            seq = *s + 1;
            break;
        }
    }
    q.finish();

    // Never hand out a number that exists already.
    QSqlQuery exists = db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :n LIMIT 1").arg(table(k), column(k)));
    for (;; ++seq) {
        // Four digits are a minimum, not a limit: 12 gives "0012", while 10000 keeps its five
        // digits.
        const QString candidate = stem + QString::number(seq).rightJustified(4, u'0');
        exists.bindValue(QStringLiteral(":n"), candidate);
        Database::run(exists);
        const bool taken = Database::next(exists);
        // Ends the result set so that the same prepared query can be bound and run again for the
        // next candidate.
        exists.finish();
        if (!taken) return candidate;
    }
}

void placeholderHeader(const Session& session, DocKind kind, const QString& number) {
    const DocKindInfo& k = docKindInfo(kind);
    const QString user = session.login().currentUser;
    const QString zero = QStringLiteral("0");
    Params row{{column(k), number}, {QStringLiteral("vm_name"), user}};
    switch (kind) {
        case DocKind::XS:
        case DocKind::BJ:
        case DocKind::DB:
        case DocKind::XSTH:
        case DocKind::RKTH:
        case DocKind::GJ:
        case DocKind::WX:
            // With kd "0" the row counts as unfinished, which is what unfinishedToAdopt() selects
            // on.
            row.insert(QStringLiteral("save_bs"), zero);
            row.insert(QStringLiteral("kd"), zero);
            break;
        case DocKind::RK:
        case DocKind::RDB:
        case DocKind::DH: {
            const QDateTime now = session.clock().now();
            // These kinds start with kd "1", so unfinishedToAdopt() does not pick up their
            // placeholders.
            row.insert(QStringLiteral("kd"), QStringLiteral("1"));
            row.insert(QStringLiteral("vm_rq"), fmt::date(now.date()));
            row.insert(QStringLiteral("vm_sj"), fmt::shortTime(now.time()));
            break;
        }
        case DocKind::PD:
            row.insert(QStringLiteral("kd"), zero);
            break;
        case DocKind::TS:
            break;
    }
    session.conn().insertRow(table(k), row);
}

QString reserveDocNumber(const Session& session, DocKind kind) {
    Transaction tx(session.conn());  // takes the write lock before reading the last number
    const QString number = nextDocNumber(session, kind);
    placeholderHeader(session, kind, number);
    // The window that shows the number holds it from the start: no other program adopts the
    // bare placeholder in between.
    DocumentLease(session.conn(), session.leaseHolder()).take(number);
    // Header row and lease were written on this connection and become visible to other programs
    // together.
    tx.commit();
    return number;
}

std::optional<Row> unfinishedToAdopt(const Session& session, DocKind kind, const QString& number, const QStringList& liveNumbers) {
    const DocKindInfo& k = docKindInfo(kind);
    Database& db = session.conn();
    Params p{{QStringLiteral(":own"), number.trimmed()}, {QStringLiteral(":u"), session.login().currentUser}};
    QStringList marks;
    for (const QStringList& held : {liveNumbers, DocumentLease(db, session.leaseHolder()).heldByOthers()}) {
        for (const QString& n : held) {
            // Numbering by the size of `marks` runs on across both lists, so names stay unique:
            // two live numbers and one foreign lease give :held0, :held1 and :held2.
            const QString mark = QStringLiteral(":held%1").arg(marks.size());
            marks << mark;
            p.insert(mark, n.trimmed());
        }
    }
    // The kind only selects the table, so for XS an open BJ or DB header of the same user
    // qualifies too.
    QString sql = QStringLiteral("SELECT id, %2 FROM %1 WHERE kd = '0' AND %2 <> :own AND vm_name = :u").arg(table(k), column(k));
    if (!marks.isEmpty()) sql += QStringLiteral(" AND %1 NOT IN (").arg(column(k)) + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    return db.selectOne(sql + QStringLiteral(" ORDER BY id DESC LIMIT 1"), p);
}

void adopted(const Session& session, const QString& adoptedNumber) {
    DocumentLease(session.conn(), session.leaseHolder()).forget(adoptedNumber);
}

}  // namespace kv

/*
 * Turns a pair of dates into the figures of the operating statement. compute() asks sums() for one
 * or two column totals per table; sums() joins the table's fixed state condition with the text
 * from dateCondition() and lets the database add up the amounts. The date placeholders are bound
 * anew for each query, so the queries share nothing but the connection. The profits are not
 * computed here: OperatingFigures derives them from the stored sums.
 */
#include "stats/operatingstatement.h"

#include "db/amountsql.h"

#include <QHash>

#include "db/database.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"

#include <array>
#include <optional>

namespace kv::stats {

namespace {

// The date condition on `column` with its bound values (":os_from", ":os_to").
QString dateCondition(const char* column, const QDate& from, const QDate& to, Params& p) {
    const QString c = QLatin1String(column);
    // The bounds are compared as texts, which gives calendar order only because year, month and
    // day stand in that order with leading zeros.
    if (from.isValid() && to.isValid()) {
        p.insert(QStringLiteral(":os_from"), fmt::date(from));
        p.insert(QStringLiteral(":os_to"), fmt::date(to));
        return c + QStringLiteral(" >= :os_from AND ") + c + QStringLiteral(" <= :os_to");
    }
    if (from.isValid() || to.isValid()) {
        // One placeholder serves whichever date was given: with only `to` = 2024-03-05 the
        // condition becomes "= '2024-03-05'", not everything up to that day.
        p.insert(QStringLiteral(":os_from"), fmt::date(from.isValid() ? from : to));
        return c + QStringLiteral(" = :os_from");
    }
    // A condition that is true for every row keeps the SQL valid, since sums() has already written
    // "AND" before this text.
    return QStringLiteral("1 = 1");
}

// The caption an error names for a summed column.
QString captionOf(const char* column) {
    static const QHash<QString, QString> captions{
        {QStringLiteral("kv_ysje"), QStringLiteral("应收金额")}, {QStringLiteral("kv_cbj"), QStringLiteral("成本金额")},
        {QStringLiteral("kv_ytje"), QStringLiteral("应退金额")}, {QStringLiteral("vm_yfje"), QStringLiteral("应付金额")},
        {QStringLiteral("je"), QStringLiteral("金额")},          {QStringLiteral("sfje"), QStringLiteral("实发金额")}};
    const QString c = QString::fromLatin1(column);
    return captions.value(c, c);
}

// Exact sums of `first` and `second` over the rows of `table` that meet `state` and the date
// condition; a text that is not a number stops the statement naming the row by `key`.
std::array<Money, 2> sums(Database& db, const char* table, const char* state, const char* dateColumn, const char* first,
                          const char* second, const QDate& from, const QDate& to, const char* key = "vm_dh") {
    Params p;
    // `state` goes in front of the AND without brackets, so it may join its tests with AND, but an
    // OR would need brackets of its own.
    const QString where = QStringLiteral("WHERE ") + QString::fromLatin1(state) + QStringLiteral(" AND ") + dateCondition(dateColumn, from, to, p);
    QList<amountsql::Summed> columns{{QString::fromLatin1(first), captionOf(first)}};
    if (second) columns.append({QString::fromLatin1(second), captionOf(second)});
    const QString k = QString::fromLatin1(key);
    const QList<Money> s = amountsql::sum(db, QStringLiteral("FROM ") + QString::fromLatin1(table), where, p, columns,
                                          {k, k == QStringLiteral("id") ? QStringLiteral("序号") : QStringLiteral("单据编号")});
    // With `second` null the list holds one sum, and value(1) gives a default Money instead of
    // reading past the end.
    return {s.value(0), s.value(1)};
}

}  // namespace

OperatingStatementRules::OperatingStatementRules(Session& session) : s_(session) {}

OperatingFigures OperatingStatementRules::compute(const QDate& from, const QDate& to) const {
    Database& db = s_.conn();
    OperatingFigures f;
    // Quotations lie in the same table as sales and are told apart only by the "BJ" in their
    // number.
    auto s = sums(db, "vm64_xsgl_khzl", "kd = '1' AND vm_dh NOT LIKE '%BJ%'", "vm_rq", "kv_ysje", "kv_cbj", from, to);
    f.sales = s[0];
    f.salesCost = s[1];
    // Return tables identify a bill by vm_dh_th, so that key is passed for the error message in
    // place of the default vm_dh.
    s = sums(db, "vm64_xsgl_khzl_th", "kd = '1'", "vm_rq", "kv_ytje", "kv_cbj", from, to, "vm_dh_th");
    f.returns = s[0];
    f.returnCost = s[1];
    f.stockIn = sums(db, "vm64_rkgl_danju", "kd = '2'", "vm_rq", "vm_yfje", nullptr, from, to)[0];
    f.stockInReturns = sums(db, "vm64_rkgl_khzl_th", "kd = '1'", "vm_rq", "kv_ytje", nullptr, from, to, "vm_dh_th")[0];
    // From here on the tables are summed without a state condition, save for the period, and each
    // has its own date column.
    f.otherIncome = sums(db, "vqnd_cwgl_qtsr", "1 = 1", "rq", "je", nullptr, from, to, "id")[0];
    f.wages = sums(db, "vm64_users_gzb", "1 = 1", "ffrq", "sfje", nullptr, from, to, "id")[0];
    f.fixedAssets = sums(db, "vqnd_cwgl_gdzc", "1 = 1", "cgrq", "je", nullptr, from, to, "id")[0];
    f.otherExpenses = sums(db, "vqnd_cwgl_qtzc", "1 = 1", "rq", "je", nullptr, from, to, "id")[0];
    return f;
}

void OperatingStatementRules::log() const { writeLog(s_, QStringLiteral("经营情况报表(统计)")); }

QString OperatingStatementRules::label(Money m) { return QStringLiteral("￥") + m.fixed(2); }

}  // namespace kv::stats

#include "stats/operatingstatement.h"

#include "db/database.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"

#include <array>
#include <optional>

namespace kv::stats {

namespace {

QString exactSum(const char* column) {
    return QStringLiteral("SUM(CAST(ROUND(CAST(%1 AS REAL) * %2) AS INTEGER))").arg(QLatin1String(column)).arg(Money::kScale);
}

// The date condition on `column` with its bound values (":os_from", ":os_to").
QString dateCondition(const char* column, const QDate& from, const QDate& to, Params& p) {
    const QString c = QLatin1String(column);
    if (from.isValid() && to.isValid()) {
        p.insert(QStringLiteral(":os_from"), fmt::date(from));
        p.insert(QStringLiteral(":os_to"), fmt::date(to));
        return c + QStringLiteral(" >= :os_from AND ") + c + QStringLiteral(" <= :os_to");
    }
    if (from.isValid() || to.isValid()) {
        p.insert(QStringLiteral(":os_from"), fmt::date(from.isValid() ? from : to));
        return c + QStringLiteral(" = :os_from");
    }
    return QStringLiteral("1 = 1");
}

// Sums of `columns` over the rows of `table` that meet `state` and the date condition.
std::array<Money, 2> sums(Database& db, const char* table, const char* state, const char* dateColumn, const char* first,
                          const char* second, const QDate& from, const QDate& to) {
    Params p;
    const QString where = QString::fromLatin1(state) + QStringLiteral(" AND ") + dateCondition(dateColumn, from, to, p);
    const QString cols = exactSum(first) + QStringLiteral(" AS s1, ") + (second ? exactSum(second) : QStringLiteral("0")) +
                         QStringLiteral(" AS s2");
    const std::optional<Row> r =
        db.selectOne(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols, QLatin1String(table), where), p);
    if (!r) return {};
    return {Money::fromUnits(r->value(QStringLiteral("s1")).toLongLong()), Money::fromUnits(r->value(QStringLiteral("s2")).toLongLong())};
}

}  // namespace

OperatingStatementRules::OperatingStatementRules(Session& session) : s_(session) {}

OperatingFigures OperatingStatementRules::compute(const QDate& from, const QDate& to) const {
    Database& db = s_.conn();
    OperatingFigures f;
    auto s = sums(db, "vm64_xsgl_khzl", "kd = '1' AND vm_dh NOT LIKE '%BJ%'", "vm_rq", "kv_ysje", "kv_cbj", from, to);
    f.sales = s[0];
    f.salesCost = s[1];
    s = sums(db, "vm64_xsgl_khzl_th", "kd = '1'", "vm_rq", "kv_ytje", "kv_cbj", from, to);
    f.returns = s[0];
    f.returnCost = s[1];
    f.stockIn = sums(db, "vm64_rkgl_danju", "kd = '2'", "vm_rq", "vm_yfje", nullptr, from, to)[0];
    f.stockInReturns = sums(db, "vm64_rkgl_khzl_th", "kd = '1'", "vm_rq", "kv_ytje", nullptr, from, to)[0];
    f.otherIncome = sums(db, "vqnd_cwgl_qtsr", "1 = 1", "rq", "je", nullptr, from, to)[0];
    f.wages = sums(db, "vm64_users_gzb", "1 = 1", "ffrq", "sfje", nullptr, from, to)[0];
    f.fixedAssets = sums(db, "vqnd_cwgl_gdzc", "1 = 1", "cgrq", "je", nullptr, from, to)[0];
    f.otherExpenses = sums(db, "vqnd_cwgl_qtzc", "1 = 1", "rq", "je", nullptr, from, to)[0];
    return f;
}

void OperatingStatementRules::log() const { writeLog(s_, QStringLiteral("经营情况报表(统计)")); }

QString OperatingStatementRules::label(Money m) { return QStringLiteral("￥") + m.fixed(2); }

}  // namespace kv::stats

#pragma once

#include "db/listquery.h"
#include "text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

class Session;

namespace finance {

// The filters of the partner ledger; one set serves both sides.
struct LedgerSearch {
    bool exact = false;
    QString partner;      // 单位名称: the name or its ShortCode
    QString method;       // 付款方式
    QString invoiceType;  // 发票类型
    QDate from, to;       // both: the range; one: that day; none: no date condition
    QString settled;      // 是否结清: "" all, "是" nothing owed, "否" something owed
};

// The partner ledger (往来帐): the posted stock-in bills (payables) and the settled sales bills of
// every kind (receivables) that match one set of filters, and the balance of what is still owed:
// receivables minus payables. Reads only; sums are exact and made by the database.
class LedgerRules {
public:
    explicit LedgerRules(const Session& session) : s_(session) {}

    std::unique_ptr<ListQuery> receivablesQuery() const;  // vm64_xsgl_khzl, kd "1"
    std::unique_ptr<ListQuery> payablesQuery() const;     // vm64_rkgl_danju, kd "2"

    Filter receivablesFilter(const LedgerSearch& s) const;
    Filter payablesFilter(const LedgerSearch& s) const;

    struct Totals {
        Money receivable;  // still owed to the shop
        Money payable;     // still owed by the shop
        Money balance() const { return receivable - payable; }
    };
    Totals totals(const LedgerSearch& s) const;

    void logSearch() const;  // "应收应付往来帐(查询)"

    QStringList paymentMethods() const;
    QStringList invoiceTypes() const;

private:
    Filter filter(const LedgerSearch& s, const QString& settledFlag, const QString& owedColumn) const;
    const Session& s_;
};

}  // namespace finance
}  // namespace kv

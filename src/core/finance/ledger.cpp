/*
 * Builds the two lists of the partner ledger, receivables and payables, and adds up what is still
 * owed on each. One search drives both sides through filter, which treats them alike except for
 * the value of kd and the owed column. totals gives each query its own filter and lets the query
 * do the sum, so its figures cover the same rows as a list given the same search.
 */
#include "finance/ledger.h"

#include "finance/settlement.h"
#include "shell/actionlog.h"
#include "shell/session.h"
#include "text/formats.h"

namespace kv::finance {

namespace {

using A = ListColumn::Align;

ListColumn text(const char* field, const char* title, int width, const char* footer = nullptr, const char* footerColor = nullptr) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width};
    if (footer) c.footer = QString::fromUtf8(footer);
    if (footerColor) c.footerColor = QString::fromLatin1(footerColor);
    return c;
}

// The partner column's footer counts the rows of its side.
ListColumn counted(const char* field, const char* title, int width) {
    ListColumn c = text(field, title, width, nullptr, "blue");
    c.footerCount = true;
    return c;
}

ListColumn money(const char* field, const char* title, const char* footerColor = nullptr) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), 90, A::Right, true, true};
    c.money = true;
    c.thousands = true;  // ",0.00"
    if (footerColor) c.footerColor = QString::fromLatin1(footerColor);
    return c;
}

}  // namespace

std::unique_ptr<ListQuery> LedgerRules::receivablesQuery() const {
    const QList<ListColumn> c{text("vm_dh", "单据编号", 150, "应收款", "red"), text("vm_rq", "开单日期", 90, "合计"),
                              counted("wldw", "客户名称", 150),         text("lxr", "联系人", 70),
                              money("kv_ysje", "应收金额"),             money("kv_thje", "退货金额", "blue"),
                              money("kv_ysje_true", "实际应收", "blue"), money("kv_ssje", "已收金额"),
                              money("kv_sqje", "尚欠金额"),             text("vm_fkfs", "付款方式", 70),
                              text("vm_fplx", "发票类型", 80),          text("vm_ywy", "业务员", 60),
                              text("vm_name", "录入员", 60),            text("kv_zy", "摘要", 150)};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_xsgl_khzl"), c, QStringLiteral("id DESC"));
}

std::unique_ptr<ListQuery> LedgerRules::payablesQuery() const {
    const QList<ListColumn> c{text("vm_dh", "单据编号", 150, "应付款", "red"), text("vm_rq", "开单日期", 90, "合计"),
                              counted("wldw", "供应商名称", 150),       text("lxr", "联系人", 70),
                              money("vm_yfje", "应付金额"),             money("kv_thje", "退货金额"),
                              money("kv_ysje_true", "实际应付"),        money("vm_sfje", "已付金额"),
                              money("vm_sqje", "尚欠金额"),             text("vm_fkfs", "付款方式", 70),
                              text("vm_fplx", "发票类型", 80),          text("vm_ywy", "业务员", 60),
                              text("vm_name", "录入员", 60),            text("zy", "摘要", 150)};
    return std::make_unique<ListQuery>(s_.conn(), QStringLiteral("FROM vm64_rkgl_danju"), c, QStringLiteral("id DESC"));
}

Filter LedgerRules::filter(const LedgerSearch& s, const QString& settledFlag, const QString& owedColumn) const {
    Filter f;
    // The flag goes into the SQL text as it stands, so it must stay a literal like the "1" and "2"
    // of the two callers and never come from search input.
    f.raw(QStringLiteral("kd = '%1'").arg(settledFlag));
    f.name(s.exact, s.partner.trimmed(), QStringLiteral("wldw"), QStringLiteral("wldw_ty"));
    f.chosenName(s.exact, QStringLiteral("vm_fkfs"), s.method);
    f.chosenName(s.exact, QStringLiteral("vm_fplx"), s.invoiceType);
    const QString date = QStringLiteral("vm_rq");
    // Two dates make a range, but one alone means that single day and not an open range: 5 March
    // as the start with no end lists only the bills of 5 March. With neither date set, the bill
    // date is not tested.
    if (s.from.isValid() && s.to.isValid()) {
        f.dateFrom(date, s.from);
        f.dateTo(date, s.to);
    } else if (s.from.isValid()) {
        f.equals(date, fmt::date(s.from));
    } else if (s.to.isValid()) {
        f.equals(date, fmt::date(s.to));
    }
    // Settled or not on the exact amount: "0", "0.00" and "0.000" owe nothing alike.
    const QString owing = SettlementRules::owedCondition(owedColumn);
    // Any other value of settled, such as the empty one, adds no condition and lists paid and
    // unpaid bills together.
    if (s.settled == QStringLiteral("是")) f.raw(QStringLiteral("NOT (") + owing + QStringLiteral(")"));
    else if (s.settled == QStringLiteral("否")) f.raw(owing);
    return f;
}

Filter LedgerRules::receivablesFilter(const LedgerSearch& s) const { return filter(s, QStringLiteral("1"), QStringLiteral("kv_sqje")); }

Filter LedgerRules::payablesFilter(const LedgerSearch& s) const { return filter(s, QStringLiteral("2"), QStringLiteral("vm_sqje")); }

// The filter has to be set before sum is called, or the sum would not be limited to the search.
// With 500 still owed to the shop and 300 owed by it, balance() gives 200; a negative balance
// means that the shop owes more than it is owed.
LedgerRules::Totals LedgerRules::totals(const LedgerSearch& s) const {
    Totals t;
    auto r = receivablesQuery();
    r->setFilter(receivablesFilter(s));
    t.receivable = r->sum(QStringLiteral("kv_sqje"));
    auto p = payablesQuery();
    p->setFilter(payablesFilter(s));
    t.payable = p->sum(QStringLiteral("vm_sqje"));
    return t;
}

void LedgerRules::logSearch() const { writeLog(s_, QStringLiteral("应收应付往来帐(查询)")); }

QStringList LedgerRules::paymentMethods() const { return paymentMethodList(s_.conn(), true); }
QStringList LedgerRules::invoiceTypes() const { return invoiceTypeList(s_.conn()); }

}  // namespace kv::finance

// The partner ledger over a fixture of stock-in and sales bills: which bills each side lists, the
// sums and the balance of what is still owed.
#include "support/fixture.h"

#include "finance/ledger.h"
#include "text/searchcodes.h"

#include <gtest/gtest.h>

using namespace kv;
using finance::LedgerRules;
using finance::LedgerSearch;

namespace {

// A database filled on construction, with bills chosen so that each search condition changes a
// count or a sum. Posted stock-in bills owe 300, 0, 250, 77 and 80, together 707; settled sales
// bills owe 120, 30, 40 and 0, together 190. Changing a row shifts the expected figures of several
// cases in the test below.
struct Ledger {
    test::SessionFixture f;
    Ledger() {
        // Stock-in bills: posted ("2") or held ("1").
        stockIn("RK20261210-0001", "宏达汽配", "2", "2026-12-10", "500", "200", "300", "现金");
        // Owes nothing, so it adds to the number of payables but not to their sum, and it is the
        // one payable found when searching for settled bills.
        stockIn("RK20261201-0001", "宏达汽配", "2", "2026-12-01", "100", "100", "0.00", "挂帐");
        // Held, so it must stay out of every case; its 999 would stand out in any payable sum.
        stockIn("RK20261213-0001", "宏达汽配", "1", "2026-12-13", "999", "0", "999", "挂帐");
        // The blank behind the invoice type must not hide this bill from an exact search for the
        // type without it.
        stockIn("RK20261212-0001", "远东贸易", "2", "2026-12-12", "250", "0", "250", "挂帐", "普通发票 ");
        // Older than the three-month range, so its 77 counts just in the case without dates: 630 +
        // 77 = 707.
        stockIn("RK20260801-0001", "宏达汽配", "2", "2026-08-01", "77", "0", "77", "挂帐");
        // This partner has no sales bill, which gives the case with an empty receivable side.
        stockIn("RK20261211-0001", "诚信配件", "2", "2026-12-11", "80", "0", "80", "挂帐");
        // Sales bills of every kind once settled ("1"); "0" is open or a placeholder. A bill of each
        // side keeps a name as an earlier release stored it, with a blank behind it.
        sale("XS20261211-0001", "宏达汽配", "1", "2026-12-11", "120", "0", "120");
        // A different number prefix from the bill above, yet it counts as a receivable too: 120 +
        // 30 = 150 for this partner.
        sale("BJ20261211-0001", "宏达汽配", "1", "2026-12-11", "30", "0", "30");
        // The method ends in a full-width blank, which an exact search has to disregard as well.
        sale("DB20261209-0001", "远东贸易", "1", "2026-12-09", "40", "0", "40", "挂帐　");
        // Its date is within the range, so the open state alone keeps its 1000 out of the
        // receivables.
        sale("XS20261214-0001", "宏达汽配", "0", "2026-12-14", "1000", "0", "1000");
        // A third spelling of zero, which has to count as settled just like "0.00".
        sale("XS20261205-0001", "老客户", "1", "2026-12-05", "60", "60", "0.000");
    }
    // Writes the amount due to both vm_yfje and kv_ysje_true, and the short code of the partner to
    // wldw_ty, which lets the search by initials find the bill.
    void stockIn(const char* n, const char* who, const char* kd, const char* date, const char* due, const char* paid, const char* owed,
                 const char* method, const char* invoiceType = "普通发票") {
        const QString w = QString::fromUtf8(who);
        f.db().insertRow(QStringLiteral("vm64_rkgl_danju"),
                         {{QStringLiteral("vm_dh"), QString::fromLatin1(n)}, {QStringLiteral("wldw"), w}, {QStringLiteral("wldw_ty"), shortCode(w)},
                          {QStringLiteral("kd"), QString::fromLatin1(kd)}, {QStringLiteral("vm_rq"), QString::fromLatin1(date)},
                          {QStringLiteral("vm_yfje"), QString::fromLatin1(due)}, {QStringLiteral("kv_ysje_true"), QString::fromLatin1(due)},
                          {QStringLiteral("vm_sfje"), QString::fromLatin1(paid)}, {QStringLiteral("vm_sqje"), QString::fromLatin1(owed)},
                          {QStringLiteral("vm_fkfs"), QString::fromUtf8(method)}, {QStringLiteral("vm_fplx"), QString::fromUtf8(invoiceType)}});
    }
    // Leaves the invoice type unset, so a search by invoice type finds no receivables.
    void sale(const char* n, const char* who, const char* kd, const char* date, const char* due, const char* paid, const char* owed,
              const char* method = "挂帐") {
        const QString w = QString::fromUtf8(who);
        f.db().insertRow(QStringLiteral("vm64_xsgl_khzl"),
                         {{QStringLiteral("vm_dh"), QString::fromLatin1(n)}, {QStringLiteral("wldw"), w}, {QStringLiteral("wldw_ty"), shortCode(w)},
                          {QStringLiteral("kd"), QString::fromLatin1(kd)}, {QStringLiteral("vm_rq"), QString::fromLatin1(date)},
                          {QStringLiteral("kv_ysje"), QString::fromLatin1(due)}, {QStringLiteral("kv_ysje_true"), QString::fromLatin1(due)},
                          {QStringLiteral("kv_ssje"), QString::fromLatin1(paid)}, {QStringLiteral("kv_sqje"), QString::fromLatin1(owed)},
                          {QStringLiteral("vm_fkfs"), QString::fromUtf8(method)}});
    }
};

// Fixed days instead of the current date keep the expected figures the same whenever the test
// runs. The last day is that of the open sales bill, so that bill is not left out by its date.
LedgerSearch lastThreeMonths() {
    LedgerSearch s;
    s.from = QDate(2026, 9, 14);
    s.to = QDate(2026, 12, 14);
    return s;
}

}  // namespace

// Runs each search through the list queries and through totals(), which must agree with each other
// and with the figures worked out from the fixture.
TEST(PartnerLedger, SidesSumsAndBalance) {
    Ledger l;
    LedgerRules r(l.f.session());
    struct Case {
        const char* name;
        LedgerSearch search;
        qint64 receivables, payables;
        const char* owedIn;
        const char* owedOut;
        const char* balance;
    };
    // Takes the search by value and returns the changed copy, so each case starts from a fresh set
    // of conditions.
    auto with = [](LedgerSearch s, auto change) {
        change(s);
        return s;
    };
    // For all partners, 120 + 30 + 40 + 0 = 190 is owed to the shop and 300 + 0 + 250 + 80 = 630
    // by it, a balance of -440. In the "one day" case an end date without a start date means that
    // single day: 150 and 80 are the bills of 11 December, whereas a range open at the start would
    // also take in the 40 owed since 9 December.
    const Case cases[] = {
        // Opened from the menu: every partner of the last three months.
        {"all partners", lastThreeMonths(), 4, 4, "190", "630", "-440"},
        // Opened from a bill: that partner by exact name, on both sides.
        {"one partner", with(lastThreeMonths(), [](LedgerSearch& s) { s.exact = true; s.partner = QStringLiteral("宏达汽配"); }), 2, 2,
         "150", "300", "-150"},
        {"by pinyin initials", with(lastThreeMonths(), [](LedgerSearch& s) { s.exact = true; s.partner = QStringLiteral("hdqp"); }), 2,
         2, "150", "300", "-150"},
        {"fuzzy part of the name", with(lastThreeMonths(), [](LedgerSearch& s) { s.partner = QStringLiteral("远东"); }), 1, 1, "40", "250",
         "-210"},
        {"only a supplier", with(lastThreeMonths(), [](LedgerSearch& s) { s.exact = true; s.partner = QStringLiteral("诚信配件"); }), 0,
         1, "0", "80", "-80"},
        {"still owing", with(lastThreeMonths(), [](LedgerSearch& s) { s.settled = QStringLiteral("否"); }), 3, 3, "190", "630", "-440"},
        {"settled", with(lastThreeMonths(), [](LedgerSearch& s) { s.settled = QStringLiteral("是"); }), 1, 1, "0", "0", "0"},
        {"no dates", LedgerSearch{}, 4, 5, "190", "707", "-517"},
        {"one day", with(LedgerSearch{}, [](LedgerSearch& s) { s.to = QDate(2026, 12, 11); }), 2, 1, "150", "80", "70"},
        {"payment method", with(lastThreeMonths(), [](LedgerSearch& s) { s.method = QStringLiteral("现"); }), 0, 1, "0", "300", "-300"},
        {"exact payment method, also kept \"挂帐　\"",
         with(lastThreeMonths(), [](LedgerSearch& s) { s.exact = true; s.method = QStringLiteral("挂帐"); }), 4, 3, "190", "330", "-140"},
        {"exact invoice type, also kept \"普通发票 \"",
         with(lastThreeMonths(), [](LedgerSearch& s) { s.exact = true; s.invoiceType = QStringLiteral("普通发票"); }), 0, 4, "0", "630",
         "-630"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = r.receivablesQuery();
        in->setFilter(r.receivablesFilter(c.search));
        auto out = r.payablesQuery();
        out->setFilter(r.payablesFilter(c.search));
        EXPECT_EQ(in->count(), c.receivables);
        EXPECT_EQ(out->count(), c.payables);
        // Gets the search itself, not the two filters, so this also checks that the totals apply
        // the same conditions as the lists.
        const auto t = r.totals(c.search);
        EXPECT_EQ(t.receivable, Money::parse(QString::fromLatin1(c.owedIn)).value());
        EXPECT_EQ(t.payable, Money::parse(QString::fromLatin1(c.owedOut)).value());
        // The balance is receivable less payable, so it is negative when the shop owes more than
        // it is owed.
        EXPECT_EQ(t.balance(), Money::parse(QString::fromLatin1(c.balance)).value());
        // The grid footers show the same sums.
        EXPECT_EQ(in->sum(QStringLiteral("kv_sqje")), t.receivable);
        EXPECT_EQ(out->sum(QStringLiteral("vm_sqje")), t.payable);
    }
}

// The log row comes from an explicit call to logSearch(), with no query run before it.
TEST(PartnerLedger, SearchWritesItsLogRow) {
    Ledger l;
    LedgerRules(l.f.session()).logSearch();
    EXPECT_EQ(l.f.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("应收应付往来帐(查询)"));
}

// The settlement of the five kinds of open money, driven by one table of cases: which bills are
// open, a part payment, a full payment with change, settle-all and deleting a bill; then the
// guards: overpayment, stale amounts, two stations, failures midway.
#include "financefixture.h"

#include "shell/session.h"

#include <gtest/gtest.h>

using namespace kv;
using finance::SettlementKind;
using finance::SettlementRules;
using finance::SettlementSearch;
using kv::test::FinanceShop;
using kv::test::payment;

namespace {

struct Case {
    SettlementKind kind;
    const char* name;
    const char* prefix;        // bill numbers
    const char* excluded;      // a number this kind never lists
    const char* excludedKd;    // and its kd
    const char* journalPaid;   // the amount column of the journal
    const char* cascadeTable;  // a table that goes with a deleted bill
};

const Case kCases[] = {
    {SettlementKind::SalesReceivable, "sales receivable", "XS20261214-", "BJ20261214-0009", "1", "kv_ssje", "vm64_xsgl_xsd_kd"},
    {SettlementKind::StockInPayable, "stock-in payable", "RK20261214-", "RK20261214-0009", "1", "vm_sfje", "vm64_rkgl_rkd_kd"},
    {SettlementKind::SalesReturnRefund, "sales-return refund", "XSTH20261214-", "XSTH20261214-0009", "0", "kv_ssje",
     "vm64_xsgl_xsd_kd_th"},
    {SettlementKind::StockInReturnRefund, "stock-in-return refund", "RKTH20261214-", "RKTH20261214-0009", "0", "kv_ssje",
     "vm64_rkgl_rkd_kd_th"},
    {SettlementKind::RepairReceivable, "repair receivable", "WX20261200", "GJ2026120009", "1", "ssje", "kv_wxgl_wxd_wxxm"},
};

QString number(const Case& c, int n) { return QString::fromLatin1(c.prefix) + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }
// The bill a return was made against (the return kinds' records are keyed on it).
QString sourceOf(const Case& c, int n) {
    return c.kind == SettlementKind::SalesReturnRefund ? QStringLiteral("XS20261201-%1").arg(n, 4, 10, QLatin1Char('0'))
                                                        : QStringLiteral("RK20261201-%1").arg(n, 4, 10, QLatin1Char('0'));
}
bool isReturn(const Case& c) { return finance::settlementVariant(c.kind).isReturn(); }

qint64 listed(SettlementRules& r, const SettlementSearch& s) {
    auto q = r.billsQuery();
    q->setFilter(r.billFilter(s));
    return q->count();
}

SettlementSearch today() {
    SettlementSearch s;
    s.to = QDate(2026, 12, 14);  // the screen's first list: only the to-date ticked
    return s;
}

finance::SettlementBill shown(SettlementRules& r, qint64 id) { return *r.bill(id); }

}  // namespace

TEST(Settlement, OpenBillsOfEveryKind) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FinanceShop s;
        const auto& v = finance::settlementVariant(c.kind);
        const QString src = isReturn(c) ? sourceOf(c, 1) : QString();
        s.bill(c.kind, number(c, 1), QStringLiteral("宏达汽配"), "100", "0", "100", QStringLiteral("2026-12-14"), src);
        s.bill(c.kind, number(c, 2), QStringLiteral("宏达汽配"), "100", "100", "0.00", QStringLiteral("2026-12-14"), src);
        s.bill(c.kind, number(c, 3), QStringLiteral("宏达汽配"), "100", "100", "0", QStringLiteral("2026-12-14"), src);
        s.bill(c.kind, number(c, 4), QStringLiteral("宏达汽配"), "100", "100", "0.000", QStringLiteral("2026-12-14"), src);
        // Its method and type kept with a blank behind them, as an earlier release stored them.
        s.bill(c.kind, number(c, 5), QStringLiteral("远东贸易"), "80", "0", "80", QStringLiteral("2026-12-01"), src,
               {{QStringLiteral("vm_fkfs"), QStringLiteral("微信\u3000")}, {QStringLiteral("vm_fplx"), QStringLiteral("增值税发票 ")}});
        s.bill(c.kind, QString::fromLatin1(c.excluded), QStringLiteral("宏达汽配"), "50", "0", "50", QStringLiteral("2026-12-14"), src,
               {{QStringLiteral("kd"), QString::fromLatin1(c.excludedKd)}});
        SettlementRules r = s.rules(c.kind);

        EXPECT_EQ(listed(r, today()), 1);  // opened: the open bills of today
        EXPECT_EQ(listed(r, SettlementSearch{}), 2);
        SettlementSearch month;
        month.from = QDate(2026, 11, 14);
        month.to = QDate(2026, 12, 14);
        EXPECT_EQ(listed(r, month), 2);

        // A name is found by itself or by its pinyin initials; fuzzy finds a part of either.
        SettlementSearch byCode;
        byCode.exact = true;
        byCode.partner = QStringLiteral("hdqp");
        EXPECT_EQ(listed(r, byCode), 1);
        SettlementSearch fuzzy;
        fuzzy.partner = QStringLiteral("远东");
        EXPECT_EQ(listed(r, fuzzy), 1);
        // A method and a type are found by their names, also chosen from a dictionary row kept padded.
        for (const QString& m : {QStringLiteral("微信"), QStringLiteral("微信\u3000")}) {
            SettlementSearch method;
            method.exact = true;
            method.method = m;
            EXPECT_EQ(listed(r, method), 1);
        }
        SettlementSearch type;
        type.exact = true;
        type.invoiceType = QStringLiteral("增值税发票");
        EXPECT_EQ(listed(r, type), 1);
        // Typed % and _ are plain characters, not wildcards.
        SettlementSearch wild;
        wild.number = QStringLiteral("%");
        EXPECT_EQ(listed(r, wild), 0);

        auto q = r.billsQuery();
        q->setFilter(r.billFilter(SettlementSearch{}));
        EXPECT_EQ(q->sum(v.owed), Money::fromInt(180));
        EXPECT_EQ(r.owedTotal(r.billFilter(SettlementSearch{})), Money::fromInt(180));
        EXPECT_EQ(r.partnersOf(r.billFilter(SettlementSearch{})).size(), 2);
        EXPECT_EQ(r.partnersOf(r.billFilter(today())), QStringList{QStringLiteral("宏达汽配")});
    }
}

TEST(Settlement, PayInPartInFullSettleAllAndDelete) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FinanceShop s;
        const auto& v = finance::settlementVariant(c.kind);
        const QString src = isReturn(c) ? sourceOf(c, 1) : QString();
        const qint64 a = s.bill(c.kind, number(c, 1), QStringLiteral("宏达汽配"), "100", "0", "100", QStringLiteral("2026-12-10"), src);
        const qint64 e = s.bill(c.kind, number(c, 2), QStringLiteral("宏达汽配"), "40", "0", "40", QStringLiteral("2026-12-11"),
                                isReturn(c) ? sourceOf(c, 2) : QString());
        const qint64 g = s.bill(c.kind, number(c, 3), QStringLiteral("宏达汽配"), "70.5", "10", "60.5", QStringLiteral("2026-12-12"),
                                isReturn(c) ? sourceOf(c, 3) : QString());
        SettlementRules r = s.rules(c.kind);
        const QString recordKey = isReturn(c) ? src : number(c, 1);
        const QString paidCol = QString::fromLatin1(c.journalPaid);

        // Part payment: 30 of 100.
        auto part = r.settle(shown(r, a), payment("30"));
        ASSERT_TRUE(part) << part.message().toStdString();
        EXPECT_FALSE(part->closed);
        EXPECT_EQ(part->recorded, Money::fromInt(30));
        EXPECT_EQ(s.column(c.kind, a, v.paid), QStringLiteral("30.00"));
        EXPECT_EQ(s.column(c.kind, a, v.owed), QStringLiteral("70.00"));
        EXPECT_EQ(s.column(c.kind, a, v.owed + QStringLiteral("_px")), QStringLiteral("70.00"));
        EXPECT_EQ(s.lastLog(), v.logPrefix + QStringLiteral("(单结)"));
        auto records = r.recordsQuery();
        records->setFilter(r.recordsOf(recordKey));
        EXPECT_EQ(records->count(), 1);
        EXPECT_EQ(records->sum(paidCol), Money::fromInt(30));
        const auto j = s.db().selectOne(QStringLiteral("SELECT * FROM %1 ORDER BY id DESC LIMIT 1").arg(v.journal));
        EXPECT_EQ(j->text(paidCol), QStringLiteral("30.00"));
        EXPECT_EQ(j->text(QStringLiteral("vm_ph")), QStringLiteral("P-001"));
        EXPECT_EQ(j->text(QStringLiteral("vm_fkfs")), QStringLiteral("现金"));
        EXPECT_EQ(j->text(QStringLiteral("vm_rq")), QStringLiteral("2026-12-14"));
        EXPECT_EQ(j->text(QStringLiteral("vm_name")), QStringLiteral("admin"));
        if (v.isRepair()) {
            EXPECT_EQ(j->text(QStringLiteral("jsr")), QStringLiteral("小李"));
            EXPECT_EQ(j->text(QStringLiteral("jsrq")), QStringLiteral("2026-12-14"));
            EXPECT_EQ(j->text(QStringLiteral("cphm")), QStringLiteral("京A12345"));
            EXPECT_EQ(j->text(QStringLiteral("khmc_ty")), QStringLiteral("@@HDQP"));
        } else {
            EXPECT_EQ(j->text(QStringLiteral("vm_ywy")), QStringLiteral("小李"));
            EXPECT_EQ(j->text(QStringLiteral("vm_jsrq")), QStringLiteral("2026-12-10"));  // the bill's own date
            EXPECT_EQ(j->text(QStringLiteral("wldw_ty")), QStringLiteral("@@HDQP"));
            EXPECT_EQ(j->text(v.isReturn() || c.kind == SettlementKind::SalesReceivable ? QStringLiteral("kv_sqje") : QStringLiteral("vm_sqje")),
                      QStringLiteral("100.00"));  // owed before this payment
            EXPECT_EQ(j->text(QStringLiteral("vm_rmb")), QStringLiteral("壹佰圆整"));
        }

        // Full payment with change: 100 against 70 owed records 70; the bill closes.
        auto full = r.settle(shown(r, a), payment("100"));
        ASSERT_TRUE(full) << full.message().toStdString();
        EXPECT_TRUE(full->closed);
        EXPECT_EQ(full->recorded, Money::fromInt(70));
        EXPECT_EQ(full->change, Money::fromInt(30));
        EXPECT_EQ(s.column(c.kind, a, v.owed), QStringLiteral("0"));
        // The owed twin as the kind's row of the settlement table gives it ("0" or "0.00").
        EXPECT_EQ(s.column(c.kind, a, v.owed + QStringLiteral("_px")), v.owedTwinWhenClosed);
        EXPECT_EQ(s.column(c.kind, a, v.paid), QStringLiteral("100.00"));
        EXPECT_EQ(s.journalRows(c.kind), 2);
        EXPECT_EQ(listed(r, SettlementSearch{}), 2);
        // A closed bill cannot be paid again.
        EXPECT_FALSE(r.settle(shown(r, a), payment("10")));
        EXPECT_EQ(s.journalRows(c.kind), 2);

        // Settle all that is listed: 40 + 60.5.
        const Filter all = r.billFilter(SettlementSearch{});
        const Money total = r.owedTotal(all);
        EXPECT_EQ(total, Money::parse(u"100.5").value());
        EXPECT_FALSE(r.settleAll(all, total, payment("100.49")));
        auto n = r.settleAll(all, total, payment("120"));
        ASSERT_TRUE(n) << n.message().toStdString();
        EXPECT_EQ(*n, 2);
        EXPECT_EQ(s.lastLog(), v.logPrefix + QStringLiteral("(查结)"));
        EXPECT_EQ(listed(r, SettlementSearch{}), 0);
        EXPECT_EQ(s.column(c.kind, e, v.paid), QStringLiteral("40.00"));
        EXPECT_EQ(s.column(c.kind, g, v.paid), QStringLiteral("70.50"));  // 10 before + 60.5 now
        EXPECT_EQ(s.column(c.kind, g, v.owed), QStringLiteral("0"));
        EXPECT_EQ(s.journalRows(c.kind), 4);
        EXPECT_EQ(s.text(QStringLiteral("SELECT %1 FROM %2 ORDER BY id DESC LIMIT 1").arg(paidCol, v.journal)), QStringLiteral("60.50"));

        // Deleting a bill takes what hangs on its number, and nothing of the other bills.
        const QString key = isReturn(c) ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh");
        for (int i : {1, 2})
            s.db().insertRow(QString::fromLatin1(c.cascadeTable), {{key, number(c, i)}});
        ASSERT_TRUE(r.deleteBill(a));
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM %1 WHERE id = %2").arg(v.billTable).arg(a)), 0);
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(c.cascadeTable))), 1);
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :n").arg(v.journal, v.number), {{QStringLiteral(":n"), number(c, 1)}}), 0);
        EXPECT_EQ(s.journalRows(c.kind), 2);  // the two of settle-all stay
        EXPECT_EQ(s.lastLog(), v.logPrefix + QStringLiteral("(删除)"));
        EXPECT_FALSE(r.deleteBill(a));  // gone
    }
}

TEST(Settlement, ChecksOfTheDialogs) {
    FinanceShop s;
    const qint64 id = s.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261214-0001"), QStringLiteral("宏达汽配"), "100", "0", "100");
    SettlementRules r = s.rules(SettlementKind::StockInPayable);
    const auto b = shown(r, id);
    struct Check {
        finance::PaymentInput in;
        const char* message;
        const char* field;
    } checks[] = {
        {payment(""), "[本次付款金额]不能为空！", "jsjes"},
        {payment("abc"), "[本次付款金额]必须是数字！", "jsjes"},
        {payment("-5"), "[本次付款金额]不能小于0！", "jsjes"},
        {payment("10", ""), "[付款方式]不能为空！", "vm_fkfs"},
    };
    for (const Check& c : checks) {
        const Status st = r.checkSingle(b, c.in);
        EXPECT_EQ(st.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(st.field(), QString::fromLatin1(c.field));
        EXPECT_FALSE(r.settle(b, c.in));
    }
    auto noHandler = payment("10");
    noHandler.handler.clear();
    EXPECT_EQ(r.checkSingle(b, noHandler).message(), QStringLiteral("经手人不能为空！"));
    auto noPartner = b;
    noPartner.partner.clear();
    EXPECT_EQ(r.checkSingle(noPartner, payment("10")).message(), QStringLiteral("供应商名称不能为空！"));
    EXPECT_EQ(s.journalRows(SettlementKind::StockInPayable), 0);
    EXPECT_EQ(s.column(SettlementKind::StockInPayable, id, QStringLiteral("vm_sqje")), QStringLiteral("100"));

    // Settle-all: the payment must cover the total shown.
    EXPECT_EQ(r.checkAll(Money::fromInt(1234), payment("1000")).message(), QStringLiteral("[本次付款金额]不能小于[尚欠总金额:￥1,234.00]！"));
    EXPECT_TRUE(r.checkAll(Money::fromInt(1234), payment("1234")));
    EXPECT_EQ(s.rules(SettlementKind::SalesReturnRefund).checkAll(Money(), payment("")).message(), QStringLiteral("[本次支付金额]不能为空！"));
    EXPECT_EQ(s.rules(SettlementKind::SalesReceivable).checkSingle(b, payment("1", "")).message(), QStringLiteral("[收款方式]不能为空！"));

    // The dialogs offer every payment method but 挂帐, also one stored with a blank behind it.
    s.db().insertRow(QStringLiteral("vm64_zd_fkfs"), {{QStringLiteral("fkfs"), QStringLiteral("挂帐\u3000")}});
    s.db().insertRow(QStringLiteral("vm64_zd_fkfs"), {{QStringLiteral("fkfs"), QStringLiteral("挂帐卡")}});
    EXPECT_EQ(r.paymentMethods(false), (QStringList{QStringLiteral("现金"), QStringLiteral("转帐"), QStringLiteral("支票"), QStringLiteral("挂帐卡")}));
    EXPECT_EQ(r.paymentMethods(true).size(), 6);

    // The payment hint.
    EXPECT_EQ(finance::paymentHint(QStringLiteral("100"), QStringLiteral("120")).kind, finance::PaymentHint::Kind::Change);
    EXPECT_EQ(finance::paymentHint(QStringLiteral("100"), QStringLiteral("100.00")).kind, finance::PaymentHint::Kind::Exact);
    const auto shortHint = finance::paymentHint(QStringLiteral("100"), QStringLiteral("60"));
    EXPECT_EQ(shortHint.kind, finance::PaymentHint::Kind::Short);
    EXPECT_EQ(shortHint.difference, Money::fromInt(-40));
    EXPECT_EQ(finance::paymentHint(QStringLiteral("100"), QString()).kind, finance::PaymentHint::Kind::None);
}

// A zero payment is accepted as the dialog allows it: a record of 0.00, the bill unchanged.
TEST(Settlement, ZeroPaymentRecordsNothingOwed) {
    FinanceShop s;
    const qint64 id = s.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0001"), QStringLiteral("老客户"), "20", "0", "20");
    SettlementRules r = s.rules(SettlementKind::SalesReceivable);
    auto out = r.settle(shown(r, id), payment("0"));
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->closed);
    EXPECT_EQ(s.column(SettlementKind::SalesReceivable, id, QStringLiteral("kv_sqje")), QStringLiteral("20.00"));
    EXPECT_EQ(s.text(QStringLiteral("SELECT kv_ssje FROM vm64_cwgl_yskjl")), QStringLiteral("0.00"));
}

// What the dialog showed is checked against the bill as stored when the payment is written.
TEST(Settlement, TwoStationsCannotBothPayOneBill) {
    FinanceShop s;
    const qint64 id = s.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0001"), QStringLiteral("老客户"), "100", "0", "100");
    auto otherDb = s.f.temp().openAnother();
    Session other(*otherDb, *otherDb, s.f.clock());
    other.loginState().currentUser = QStringLiteral("王五");
    SettlementRules here = s.rules(SettlementKind::SalesReceivable);
    SettlementRules there(other, SettlementKind::SalesReceivable);
    // Both stations show the bill owing 100.
    const auto seenHere = shown(here, id);
    const auto seenThere = shown(there, id);

    ASSERT_TRUE(here.settle(seenHere, payment("100")));
    const auto late = there.settle(seenThere, payment("60"));
    EXPECT_FALSE(late);
    EXPECT_EQ(late.message(), QStringLiteral("该单据的尚欠金额已被其他用户修改，请重新查询后再结算！"));
    EXPECT_EQ(s.journalRows(SettlementKind::SalesReceivable), 1);
    EXPECT_EQ(s.column(SettlementKind::SalesReceivable, id, QStringLiteral("kv_ssje")), QStringLiteral("100.00"));

    // Settle-all too re-reads its bills: a total that changed meanwhile is refused.
    s.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0002"), QStringLiteral("老客户"), "50", "0", "50");
    const Filter list = there.billFilter(SettlementSearch{});
    const Money total = there.owedTotal(list);
    s.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0003"), QStringLiteral("老客户"), "30", "0", "30");
    const auto all = there.settleAll(list, total, payment("100"));
    EXPECT_FALSE(all);
    EXPECT_EQ(all.message(), QStringLiteral("单据已被其他用户修改，尚欠总金额已变为【￥80.00】，请重新确认！"));
    EXPECT_EQ(s.journalRows(SettlementKind::SalesReceivable), 1);
}

// The UPDATE itself is conditional on the owed amount read: a write that slipped in between the
// read and the update (simulated by a trigger) makes the whole settlement roll back.
TEST(Settlement, ConditionalUpdateRefusesAnAmountChangedUnderneath) {
    FinanceShop s;
    const qint64 id = s.bill(SettlementKind::RepairReceivable, QStringLiteral("WX2026120001"), QStringLiteral("李四"), "300", "0", "300");
    test::addTrigger(s.db(), QStringLiteral("kv_sneak"), QStringLiteral("BEFORE INSERT ON kv_wxgl_cwgl_wxjsjl"),
                     QStringLiteral("UPDATE kv_wxgl_wxd SET sqje = '250' WHERE id = %1").arg(id));
    SettlementRules r = s.rules(SettlementKind::RepairReceivable);
    const auto out = r.settle(shown(r, id), payment("100"));
    EXPECT_FALSE(out);
    EXPECT_EQ(s.column(SettlementKind::RepairReceivable, id, QStringLiteral("sqje")), QStringLiteral("300"));
    EXPECT_EQ(s.journalRows(SettlementKind::RepairReceivable), 0);
}

TEST(Settlement, FailureMidwayRollsBack) {
    FinanceShop s;
    const qint64 a = s.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261214-0001"), QStringLiteral("宏达汽配"), "100", "0", "100");
    const qint64 b = s.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261214-0002"), QStringLiteral("宏达汽配"), "50", "0", "50");
    SettlementRules r = s.rules(SettlementKind::StockInPayable);
    const int logs = s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz"));

    // The bill's update fails after the journal row was written.
    test::failWrites(s.db(), QStringLiteral("kv_fail"), QStringLiteral("BEFORE UPDATE ON vm64_rkgl_danju"), QStringLiteral("bills locked"));
    const auto one = r.settle(shown(r, a), payment("40"));
    EXPECT_FALSE(one);
    EXPECT_TRUE(one.message().contains(QStringLiteral("bills locked")));
    EXPECT_EQ(s.journalRows(SettlementKind::StockInPayable), 0);
    EXPECT_EQ(s.column(SettlementKind::StockInPayable, a, QStringLiteral("vm_sqje")), QStringLiteral("100"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), logs);
    test::dropTrigger(s.db(), QStringLiteral("kv_fail"));

    // Settle-all fails on the second bill's journal row: the first stays open too.
    test::failWrites(s.db(), QStringLiteral("kv_fail"), QStringLiteral("BEFORE INSERT ON vm64_cwgl_yfkjl"), QStringLiteral("journal locked"), QStringLiteral("NEW.vm_dh = 'RK20261214-0002'"));
    const Filter list = r.billFilter(SettlementSearch{});
    EXPECT_FALSE(r.settleAll(list, r.owedTotal(list), payment("150")));
    EXPECT_EQ(s.journalRows(SettlementKind::StockInPayable), 0);
    EXPECT_EQ(s.column(SettlementKind::StockInPayable, a, QStringLiteral("vm_sqje")), QStringLiteral("100"));
    EXPECT_EQ(s.column(SettlementKind::StockInPayable, b, QStringLiteral("vm_sqje")), QStringLiteral("50"));
    test::dropTrigger(s.db(), QStringLiteral("kv_fail"));

    // Deleting a bill fails on its last statement: its lines and records stay.
    s.db().insertRow(QStringLiteral("vm64_rkgl_rkd_kd"), {{QStringLiteral("vm_dh"), QStringLiteral("RK20261214-0001")}});
    ASSERT_TRUE(r.settle(shown(r, a), payment("10")));
    test::failWrites(s.db(), QStringLiteral("kv_fail"), QStringLiteral("BEFORE DELETE ON vm64_rkgl_danju"), QStringLiteral("no"));
    EXPECT_FALSE(r.deleteBill(a));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")), 1);
    EXPECT_EQ(s.journalRows(SettlementKind::StockInPayable), 1);
    test::dropTrigger(s.db(), QStringLiteral("kv_fail"));
}

// A bill owing a negative amount (more paid than due, as an earlier version stored "-0.01" after
// a return ending in half a fen) is not open: on every screen it is neither listed nor summed, so
// the footer and the settle-all total agree with what can be settled; asked for by itself (a list
// that lets it in, or the bill read for 单结) it is refused before anything is written, in words that
// say its owed amount is below 0.
TEST(Settlement, ABillOwingLessThanNothingIsNeitherListedNorSettled) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FinanceShop s;
        const QString src = isReturn(c) ? sourceOf(c, 1) : QString();
        s.bill(c.kind, number(c, 1), QStringLiteral("老客户"), "30", "0", "30", QStringLiteral("2026-12-14"), src);
        const qint64 below = s.bill(c.kind, number(c, 2), QStringLiteral("老客户"), "18.11", "18.12", "-0.01", QStringLiteral("2026-12-14"), src);
        SettlementRules r = s.rules(c.kind);
        const QString label = isReturn(c) ? QStringLiteral("退货单号") : QStringLiteral("单据编号");
        const QString refusal = QStringLiteral("%1为【%2】的记录中，【尚欠金额】“-0.01”小于0，不能结算！").arg(label, number(c, 2));

        // The open list, its footer's sum and the settle-all total: the one bill that can be settled.
        const Filter list = r.billFilter(SettlementSearch{});
        EXPECT_EQ(listed(r, SettlementSearch{}), 1);
        auto q = r.billsQuery();
        q->setFilter(list);
        EXPECT_EQ(q->sum(finance::settlementVariant(c.kind).owed), Money::fromInt(30));
        EXPECT_EQ(r.owedTotal(list), Money::fromInt(30));
        const auto total = r.listedTotal(list);
        ASSERT_TRUE(total) << total.message().toStdString();
        EXPECT_EQ(*total, Money::fromInt(30));

        // Asked for by itself: refused before any dialog, and by the commands themselves.
        const auto b = r.bill(below);
        ASSERT_TRUE(b);
        EXPECT_EQ(r.checkOwed(*b).message(), refusal);
        EXPECT_EQ(r.settle(*b, payment("10")).message(), refusal);
        Filter itself;
        itself.equals(finance::settlementVariant(c.kind).number, number(c, 2));
        EXPECT_EQ(r.listedTotal(itself).message(), refusal);
        EXPECT_EQ(r.settleAll(itself, Money(), payment("0")).message(), refusal);
        Filter both;
        both.raw(QStringLiteral("1 = 1"));
        EXPECT_EQ(r.listedTotal(both).message(), refusal);
        EXPECT_EQ(s.journalRows(c.kind), 0);
        EXPECT_EQ(s.column(c.kind, below, finance::settlementVariant(c.kind).owed), QStringLiteral("-0.01"));

        // Settling the whole list leaves it as it was.
        ASSERT_TRUE(r.settleAll(list, *total, payment("30")));
        EXPECT_EQ(s.journalRows(c.kind), 1);
        EXPECT_EQ(s.column(c.kind, below, finance::settlementVariant(c.kind).owed), QStringLiteral("-0.01"));
        EXPECT_EQ(listed(r, SettlementSearch{}), 0);
    }
}

// What a bill's owed amount must be to be settled at all, asked before any dialog opens.
TEST(Settlement, TheOwedAmountABillMustHoldToBeSettled) {
    const struct {
        const char* owed;
        const char* message;  // nullptr: it may be settled
    } cases[] = {
        {"12.5", nullptr},
        {"0.01", nullptr},
        {"0", "该单据已没有尚欠金额，不能结算！"},
        {"0.000", "该单据已没有尚欠金额，不能结算！"},
        {"-20", "单据编号为【XS20261214-0001】的记录中，【尚欠金额】“-20”小于0，不能结算！"},
        {"面议", "单据编号为【XS20261214-0001】的记录中，【尚欠金额】“面议”不是数字，不能结算！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owed);
        FinanceShop s;
        const qint64 id = s.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0001"), QStringLiteral("老客户"), "20", "0", "20",
                                 QStringLiteral("2026-12-14"), {}, {{QStringLiteral("kv_sqje"), QString::fromUtf8(c.owed)}});
        SettlementRules r = s.rules(SettlementKind::SalesReceivable);
        const auto b = r.bill(id);
        ASSERT_TRUE(b);
        const Status st = r.checkOwed(*b);
        if (!c.message) {
            EXPECT_TRUE(st) << st.message().toStdString();
            continue;
        }
        EXPECT_EQ(st.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(r.settle(*b, payment("5")).message(), QString::fromUtf8(c.message));
        EXPECT_EQ(s.journalRows(SettlementKind::SalesReceivable), 0);
        EXPECT_EQ(s.column(SettlementKind::SalesReceivable, id, QStringLiteral("kv_sqje")), QString::fromUtf8(c.owed));
    }
    // No hint is drawn against an owed amount that is no number.
    EXPECT_EQ(finance::paymentHint(QStringLiteral("面议"), QStringLiteral("10")).kind, finance::PaymentHint::Kind::None);
    EXPECT_EQ(finance::paymentHint(QStringLiteral("12"), QStringLiteral("10")).kind, finance::PaymentHint::Kind::Short);
}

// A listed bill whose owed amount is no number stops the settle-all total: the message names the
// bill by its number and the amount as 尚欠金额, on every screen; nothing is settled.
TEST(Settlement, ATotalOverAnOwedTextThatIsNoNumberNamesTheBill) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FinanceShop s;
        s.bill(c.kind, number(c, 1), QStringLiteral("老客户"), "100", "0", "100", QStringLiteral("2026-12-14"), isReturn(c) ? sourceOf(c, 1) : QString());
        s.bill(c.kind, number(c, 2), QStringLiteral("老客户"), "100", "0", "1O0", QStringLiteral("2026-12-14"), isReturn(c) ? sourceOf(c, 2) : QString());
        SettlementRules r = s.rules(c.kind);
        const Filter list = r.billFilter(SettlementSearch{});
        ASSERT_EQ(listed(r, SettlementSearch{}), 2);
        const QString label = isReturn(c) ? QStringLiteral("退货单号") : QStringLiteral("单据编号");
        try {
            r.owedTotal(list);
            ADD_FAILURE() << "summed";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("%1为【%2】的记录中，【尚欠金额】“1O0”不是数字，不能合计！").arg(label, number(c, 2)));
        }
        EXPECT_FALSE(r.settleAll(list, Money::fromInt(200), payment("200")));
        EXPECT_EQ(s.journalRows(c.kind), 0);
    }
}

// Sums are exact: 0.1 + 0.2 owed is 0.30, and the payment of 0.30 closes both.
TEST(Settlement, TotalsAreExact) {
    FinanceShop s;
    s.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0001"), QStringLiteral("老客户"), "0.1", "0", "0.1");
    s.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0002"), QStringLiteral("老客户"), "0.2", "0", "0.2");
    SettlementRules r = s.rules(SettlementKind::SalesReceivable);
    const Filter list = r.billFilter(SettlementSearch{});
    EXPECT_EQ(r.owedTotal(list), Money::parse(u"0.3").value());
    ASSERT_TRUE(r.settleAll(list, r.owedTotal(list), payment("0.30")));
    EXPECT_EQ(r.owedTotal(list), Money());
}

// A figure of the bill that the payment copies into the journal or writes back is never read as 0:
// one that is no number stops the payment, naming the bill and the column, and nothing is written.
TEST(Settlement, ABillFigureThatIsNoNumberStopsThePayment) {
    const struct {
        const char* column;
        const char* payment;
        const char* message;
    } cases[] = {
        {"kv_pjje", "5", "单据编号为【XS20261214-0001】的记录中，【配件金额】“面议”不是数字，不能结算！"},
        {"kv_ysje_true", "20", "单据编号为【XS20261214-0001】的记录中，【实际应收】“面议”不是数字，不能结算！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        FinanceShop s;
        const qint64 id = s.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0001"), QStringLiteral("老客户"), "20", "0", "20",
                                 QStringLiteral("2026-12-14"), {}, {{QString::fromLatin1(c.column), QStringLiteral("面议")}});
        SettlementRules r = s.rules(SettlementKind::SalesReceivable);
        const auto out = r.settle(shown(r, id), payment(c.payment));
        EXPECT_FALSE(out);
        EXPECT_EQ(out.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(s.journalRows(SettlementKind::SalesReceivable), 0);
        EXPECT_EQ(s.column(SettlementKind::SalesReceivable, id, QStringLiteral("kv_sqje")), QStringLiteral("20"));
        EXPECT_EQ(s.column(SettlementKind::SalesReceivable, id, QStringLiteral("kv_ssje")), QStringLiteral("0"));
    }
}

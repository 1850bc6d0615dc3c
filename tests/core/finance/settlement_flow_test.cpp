// A bill's life through the settlement rules: payments in several parts up to the exact rest,
// the refund records of several returns of one bill, what a delete takes with it (and what it
// leaves: stock, the source bill, other bills), a bill deleted meanwhile, the history filters, and
// settle-all limited to exactly the bills the filters list.
#include "financefixture.h"

#include "shell/session.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace kv;
using finance::SettlementKind;
using finance::SettlementRules;
using finance::SettlementSearch;
using kv::test::FinanceShop;
using kv::test::payment;

namespace {

qint64 listed(const SettlementRules& r, const SettlementSearch& s) {
    auto q = r.billsQuery();
    q->setFilter(r.billFilter(s));
    return q->count();
}

qint64 inHistory(const SettlementRules& r, const SettlementSearch& s) {
    auto q = r.historyQuery();
    q->setFilter(r.historyFilter(s));
    return q->count();
}

}  // namespace

// 10, 20 and 30 paid in turn on 100 owed, then the exact rest: four records, each with the owed
// amount before it; the bill's paid and owed move with every payment and it closes on the last.
TEST(SettlementFlow, PartPaymentsUpToTheExactRest) {
    FinanceShop s;
    const qint64 id = s.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0001"), QStringLiteral("宏达汽配"), "100", "0", "100");
    SettlementRules r = s.rules(SettlementKind::SalesReceivable);
    struct Step {
        const char* pay;
        const char *paid, *owed, *owedBefore, *recorded;
        bool closed;
    } steps[] = {
        {"10", "10.00", "90.00", "100.00", "10.00", false},
        {"20.5", "30.50", "69.50", "90.00", "20.50", false},
        {"30", "60.50", "39.50", "69.50", "30.00", false},
        {"39.50", "100.00", "0", "39.50", "39.50", true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.pay);
        auto out = r.settle(*r.bill(id), payment(st.pay));
        ASSERT_TRUE(out) << out.message().toStdString();
        EXPECT_EQ(out->closed, st.closed);
        EXPECT_TRUE(out->change.isZero());
        EXPECT_EQ(s.column(SettlementKind::SalesReceivable, id, QStringLiteral("kv_ssje")), QString::fromLatin1(st.paid));
        EXPECT_EQ(s.column(SettlementKind::SalesReceivable, id, QStringLiteral("kv_ssje_px")), QString::fromLatin1(st.paid));
        EXPECT_EQ(s.column(SettlementKind::SalesReceivable, id, QStringLiteral("kv_sqje")), QString::fromLatin1(st.owed));
        const auto j = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_cwgl_yskjl ORDER BY id DESC LIMIT 1"));
        EXPECT_EQ(j->text(QStringLiteral("kv_sqje")), QString::fromLatin1(st.owedBefore));
        EXPECT_EQ(j->text(QStringLiteral("kv_sqje_px")), QString::fromLatin1(st.owedBefore));
        EXPECT_EQ(j->text(QStringLiteral("kv_ssje")), QString::fromLatin1(st.recorded));
        // The bill's full amount in words, not the payment.
        EXPECT_EQ(j->text(QStringLiteral("vm_rmb")), QStringLiteral("壹佰圆整"));
        EXPECT_EQ(j->text(QStringLiteral("kv_ysje_true")), QStringLiteral("100.00"));
    }
    EXPECT_EQ(s.text(QStringLiteral("SELECT kv_sqje_px FROM vm64_xsgl_khzl WHERE id = :id"), {{QStringLiteral(":id"), id}}),
              QStringLiteral("0.00"));
    EXPECT_EQ(listed(r, SettlementSearch{}), 0);

    // The records of the bill: newest first, the footer adds up to what was paid.
    auto records = r.recordsQuery();
    records->setFilter(r.recordsOf(QStringLiteral("XS20261214-0001")));
    EXPECT_EQ(records->count(), 4);
    EXPECT_EQ(records->sum(QStringLiteral("kv_ssje")), Money::fromInt(100));
    QSqlQuery q = records->run();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("kv_ssje")).toString(), QStringLiteral("39.50"));
    // An empty number lists no records at all (not those without a number).
    s.db().insertRow(QStringLiteral("vm64_cwgl_yskjl"), {{QStringLiteral("kv_ssje"), QStringLiteral("5")}});
    records->setFilter(r.recordsOf(QString()));
    EXPECT_EQ(records->count(), 0);
}

// A bill deleted at another station after the list was read: nothing is written.
TEST(SettlementFlow, BillDeletedMeanwhile) {
    FinanceShop s;
    const qint64 id = s.bill(SettlementKind::RepairReceivable, QStringLiteral("WX2026120001"), QStringLiteral("李四"), "300", "0", "300");
    SettlementRules r = s.rules(SettlementKind::RepairReceivable);
    const auto shown = *r.bill(id);
    s.db().exec(QStringLiteral("DELETE FROM kv_wxgl_wxd"));
    auto out = r.settle(shown, payment("300"));
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->billGone);
    EXPECT_EQ(s.journalRows(SettlementKind::RepairReceivable), 0);
    EXPECT_FALSE(r.bill(id).has_value());
}

// Two returns of one sales bill: each is refunded on its own; the records of either list the
// refunds of both (keyed on the source bill); deleting one return takes only its lines and
// refunds, and the source bill keeps its amounts.
TEST(SettlementFlow, RefundsOfSeveralReturnsOfOneBill) {
    FinanceShop s;
    const QString source = QStringLiteral("XS20261201-0001");
    const qint64 sale = s.bill(SettlementKind::SalesReceivable, source, QStringLiteral("宏达汽配"), "500", "0", "500",
                               QStringLiteral("2026-12-01"), {}, {{QStringLiteral("kv_thje"), QStringLiteral("80")}});
    const qint64 a = s.bill(SettlementKind::SalesReturnRefund, QStringLiteral("XSTH20261214-0001"), QStringLiteral("宏达汽配"), "50", "0",
                            "50", QStringLiteral("2026-12-14"), source);
    const qint64 b = s.bill(SettlementKind::SalesReturnRefund, QStringLiteral("XSTH20261214-0002"), QStringLiteral("宏达汽配"), "30", "0",
                            "30", QStringLiteral("2026-12-14"), source);
    for (const char* th : {"XSTH20261214-0001", "XSTH20261214-0002", "XSTH20261214-0002"})
        s.db().insertRow(QStringLiteral("vm64_xsgl_xsd_kd_th"), {{QStringLiteral("vm_dh"), source}, {QStringLiteral("vm_dh_th"), QString::fromLatin1(th)}});
    SettlementRules r = s.rules(SettlementKind::SalesReturnRefund);

    ASSERT_TRUE(r.settle(*r.bill(a), payment("20")));
    ASSERT_TRUE(r.settle(*r.bill(b), payment("30")));
    const auto j = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_cwgl_yskjl_th ORDER BY id DESC LIMIT 1"));
    EXPECT_EQ(j->text(QStringLiteral("vm_dh_th")), QStringLiteral("XSTH20261214-0002"));
    EXPECT_EQ(j->text(QStringLiteral("vm_dh")), source);
    EXPECT_EQ(j->text(QStringLiteral("kv_ytje")), QStringLiteral("30.00"));
    EXPECT_EQ(j->text(QStringLiteral("vm_rmb")), QStringLiteral("叁拾圆整"));
    auto records = r.recordsQuery();
    records->setFilter(r.recordsOf(r.bill(a)->sourceNumber));
    EXPECT_EQ(records->count(), 2);
    EXPECT_EQ(listed(r, SettlementSearch{}), 1);  // the second return is closed

    // By return number, exact or a part of it.
    SettlementSearch byReturn;
    byReturn.exact = true;
    byReturn.returnNumber = QStringLiteral("XSTH20261214-0001");
    EXPECT_EQ(listed(r, byReturn), 1);
    byReturn.returnNumber = QStringLiteral("0001");
    EXPECT_EQ(listed(r, byReturn), 0);
    byReturn.exact = false;
    EXPECT_EQ(listed(r, byReturn), 1);

    ASSERT_TRUE(r.deleteBill(a));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd_th")), 2);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl_th")), 1);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl_th WHERE id = :id"), {{QStringLiteral(":id"), b}}), 1);
    EXPECT_EQ(s.column(SettlementKind::SalesReceivable, sale, QStringLiteral("kv_sqje")), QStringLiteral("500"));
    EXPECT_EQ(s.column(SettlementKind::SalesReceivable, sale, QStringLiteral("kv_thje")), QStringLiteral("80"));
}

// Deleting a sales bill takes its lines, returns, return lines, refunds, receipts and urgent
// parts; stock and every other bill stay as they are.
TEST(SettlementFlow, DeletingASalesBillLeavesStockAndOtherBills) {
    FinanceShop s;
    const QString bill = QStringLiteral("XS20261214-0001");
    const QString other = QStringLiteral("XS20261214-0002");
    const qint64 id = s.bill(SettlementKind::SalesReceivable, bill, QStringLiteral("宏达汽配"), "100", "40", "60");
    s.bill(SettlementKind::SalesReceivable, other, QStringLiteral("远东贸易"), "50", "0", "50");
    const char* tables[] = {"vm64_xsgl_xsd_kd", "vm64_xsgl_xsd_kd_th", "vm64_xsgl_khzl_th", "vm64_cwgl_yskjl", "vm64_cwgl_yskjl_th",
                            "vm64_xsgl_xsd_jj"};
    for (const char* t : tables)
        for (const QString& n : {bill, other}) s.db().insertRow(QString::fromLatin1(t), {{QStringLiteral("vm_dh"), n}});
    s.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("A100")}, {QStringLiteral("kcsl"), QStringLiteral("7")}});
    SettlementRules r = s.rules(SettlementKind::SalesReceivable);

    ASSERT_TRUE(r.deleteBill(id));
    for (const char* t : tables) {
        SCOPED_TRACE(t);
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM %1 WHERE vm_dh = :n").arg(QString::fromLatin1(t)), {{QStringLiteral(":n"), bill}}), 0);
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM %1 WHERE vm_dh = :n").arg(QString::fromLatin1(t)), {{QStringLiteral(":n"), other}}), 1);
    }
    EXPECT_EQ(s.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("7"));
    EXPECT_EQ(listed(r, SettlementSearch{}), 1);
}

// The history page searches the journal: by the payment's date (not the bill's), by name or its
// initials, exact or a part, and by the journal's own code column.
TEST(SettlementFlow, HistoryFilters) {
    FinanceShop s;
    const qint64 a = s.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261201-0001"), QStringLiteral("宏达汽配"), "100", "0", "100",
                            QStringLiteral("2026-12-01"));
    const qint64 b = s.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261202-0001"), QStringLiteral("远东贸易"), "80", "0", "80",
                            QStringLiteral("2026-12-02"), {},
                            {{QStringLiteral("wldw_code"), QStringLiteral("G77")}, {QStringLiteral("vm_fplx"), QStringLiteral("增值税发票\u3000")}});
    SettlementRules r = s.rules(SettlementKind::StockInPayable);
    ASSERT_TRUE(r.settle(*r.bill(a), payment("10")));
    s.f.clock().set(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    ASSERT_TRUE(r.settle(*r.bill(a), payment("20")));
    ASSERT_TRUE(r.settle(*r.bill(b), payment("80", "转帐")));

    struct Case {
        const char* name;
        SettlementSearch search;
        qint64 rows;
    };
    auto with = [](auto change) {
        SettlementSearch q;
        change(q);
        return q;
    };
    const Case cases[] = {
        {"all", SettlementSearch{}, 3},
        {"paid on the 14th", with([](SettlementSearch& q) { q.to = QDate(2026, 12, 14); }), 1},
        {"paid on the 15th", with([](SettlementSearch& q) { q.from = QDate(2026, 12, 15); }), 2},
        {"range", with([](SettlementSearch& q) { q.from = QDate(2026, 12, 1); q.to = QDate(2026, 12, 14); }), 1},
        {"bill's date is not the payment's", with([](SettlementSearch& q) { q.to = QDate(2026, 12, 1); }), 0},
        {"initials exact", with([](SettlementSearch& q) { q.exact = true; q.partner = QStringLiteral("ydmy"); }), 1},
        {"part of a name exact", with([](SettlementSearch& q) { q.exact = true; q.partner = QStringLiteral("远东"); }), 0},
        {"part of a name fuzzy", with([](SettlementSearch& q) { q.partner = QStringLiteral("远东"); }), 1},
        {"code", with([](SettlementSearch& q) { q.code = QStringLiteral("G7"); }), 1},
        {"method", with([](SettlementSearch& q) { q.exact = true; q.method = QStringLiteral("转帐"); }), 1},
        {"type copied from a bill that kept it padded",
         with([](SettlementSearch& q) { q.exact = true; q.invoiceType = QStringLiteral("增值税发票"); }), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inHistory(r, c.search), c.rows);
    }
}

// Settle-all pays exactly the listed bills: the filters travel with their bound values.
TEST(SettlementFlow, SettleAllTakesOnlyTheListedBills) {
    FinanceShop s;
    const qint64 a = s.bill(SettlementKind::RepairReceivable, QStringLiteral("WX2026120001"), QStringLiteral("李四"), "300", "100", "200");
    const qint64 b = s.bill(SettlementKind::RepairReceivable, QStringLiteral("WX2026120002"), QStringLiteral("李四"), "50", "0", "50");
    const qint64 c = s.bill(SettlementKind::RepairReceivable, QStringLiteral("WX2026120003"), QStringLiteral("王五"), "70", "0", "70");
    SettlementRules r = s.rules(SettlementKind::RepairReceivable);
    SettlementSearch one;
    one.exact = true;
    one.partner = QStringLiteral("李四");
    const Filter list = r.billFilter(one);
    EXPECT_EQ(r.partnersOf(list), QStringList{QStringLiteral("李四")});
    const Money total = r.owedTotal(list);
    EXPECT_EQ(total, Money::fromInt(250));
    auto n = r.settleAll(list, total, payment("250"));
    ASSERT_TRUE(n) << n.message().toStdString();
    EXPECT_EQ(*n, 2);
    EXPECT_EQ(s.column(SettlementKind::RepairReceivable, a, QStringLiteral("ssje")), QStringLiteral("300.00"));
    EXPECT_EQ(s.column(SettlementKind::RepairReceivable, a, QStringLiteral("sqje")), QStringLiteral("0"));
    EXPECT_EQ(s.column(SettlementKind::RepairReceivable, b, QStringLiteral("ssje")), QStringLiteral("50.00"));
    EXPECT_EQ(s.column(SettlementKind::RepairReceivable, c, QStringLiteral("sqje")), QStringLiteral("70"));
    // One record per bill with that bill's owed amount; the order's full amount beside it.
    const auto j = s.db().selectOne(QStringLiteral("SELECT * FROM kv_wxgl_cwgl_wxjsjl WHERE vm_dh = 'WX2026120001'"));
    EXPECT_EQ(j->text(QStringLiteral("ssje")), QStringLiteral("200.00"));
    EXPECT_EQ(j->text(QStringLiteral("ysje")), QStringLiteral("300.00"));
    EXPECT_EQ(j->text(QStringLiteral("jsr")), QStringLiteral("小李"));
    EXPECT_EQ(j->text(QStringLiteral("vm_ph")), QStringLiteral("P-001"));
    EXPECT_EQ(s.journalRows(SettlementKind::RepairReceivable), 2);
    EXPECT_EQ(listed(r, SettlementSearch{}), 1);
    // Nothing listed any more: a second settle-all of the same list does nothing.
    auto again = r.settleAll(list, Money(), payment("0"));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, 0);
    EXPECT_EQ(s.journalRows(SettlementKind::RepairReceivable), 2);
}

// The messages of a shown field left empty, per kind: the receivable dialogs word an empty partner
// box as the payables dialog does; returns name their own number.
TEST(SettlementFlow, EmptyShownFieldsPerKind) {
    struct Case {
        SettlementKind kind;
        const char *partner, *number, *full, *paid;
    } cases[] = {
        {SettlementKind::SalesReceivable, "供应商名称不能为空！", "单据编号不能为空！", "实际应收不能为空！", "已收金额不能为空！"},
        {SettlementKind::StockInPayable, "供应商名称不能为空！", "单据编号不能为空！", "应付金额不能为空！", "已付金额不能为空！"},
        {SettlementKind::StockInReturnRefund, "供应商名称不能为空！", "退货单号不能为空！", "应退金额不能为空！", "已收金额不能为空！"},
        {SettlementKind::SalesReturnRefund, "客户名称不能为空！", "退货单号不能为空！", "应退金额不能为空！", "已付金额不能为空！"},
        {SettlementKind::RepairReceivable, "供应商名称不能为空！", "单据编号不能为空！", "实际应收不能为空！", "已收金额不能为空！"},
    };
    for (const Case& c : cases) {
        FinanceShop s;
        SCOPED_TRACE(finance::settlementVariant(c.kind).screenClass.toStdString());
        const qint64 id = s.bill(c.kind, QStringLiteral("N-0001"), QStringLiteral("宏达汽配"), "100", "0", "100");
        SettlementRules r = s.rules(c.kind);
        const finance::SettlementBill b = *r.bill(id);
        const auto numberBox = finance::settlementVariant(c.kind).isReturn() ? QStringLiteral("vm_dh_th") : QStringLiteral("vm_dh");
        struct Blank {
            QString finance::SettlementBill::*field;
            const char* message;
            QString box;
        } blanks[] = {{&finance::SettlementBill::partner, c.partner, QStringLiteral("wldw")},
                      {&finance::SettlementBill::number, c.number, numberBox},
                      {&finance::SettlementBill::full, c.full, QStringLiteral("vm_ysje_true")},
                      {&finance::SettlementBill::paid, c.paid, QStringLiteral("vm_ysje")},
                      {&finance::SettlementBill::owed, "尚欠金额不能为空！", QStringLiteral("vm_yisje")}};
        for (const Blank& bl : blanks) {
            finance::SettlementBill shown = b;
            shown.*bl.field = QString();
            const Status st = r.checkSingle(shown, payment("10"));
            EXPECT_EQ(st.message(), QString::fromUtf8(bl.message));
            EXPECT_EQ(st.field(), bl.box);
        }
        EXPECT_TRUE(r.checkSingle(b, payment("10")));
    }
}

// Return lines of a sales return: entry, edit, delete, drop, numbering, adoption and the search of
// sales lines to return against, on a real database.
#include "salesreturnfixture.h"

#include "shell/numbering.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;
using kv::sales::SalesReturnSearch;

namespace {

struct ReturnLines : ::testing::Test {
    ReturnShop s;
    QString bill;
    qint64 brakes = 0;  // B200 刹车片, 10 sold at 220

    void SetUp() override {
        bill = s.settledBill({{s.b200, "10", "220"}, {s.a100, "2", "18"}, {s.c300, "4", "10"}});
        brakes = s.lineOf(bill, 1);
    }
};

TEST_F(ReturnLines, EntryCopiesTheSalesLineAndMovesTheReturnedQuantity) {
    const QString n = s.newReturn();
    EXPECT_TRUE(n.startsWith(QStringLiteral("XSTH20261214-")));
    EXPECT_EQ(s.returnHeader(n, QStringLiteral("kd")), QStringLiteral("0"));
    const auto d = s.returns().draft(brakes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->returnable, QStringLiteral("10"));
    EXPECT_EQ(d->sxsj, QStringLiteral("220"));
    // The preset quantity returns the whole remaining quantity.
    const qint64 id = s.returns().addLine(n, brakes, d->returnable, d->sxsj);
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_kts")), QStringLiteral("0"));
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_th")), QStringLiteral("10"));
    const std::pair<const char*, const char*> expected[] = {
        {"vm_dh", nullptr}, {"xh", "1"}, {"ljdh", "B200"}, {"ljmc", "刹车片"}, {"sl", "10"}, {"sl_xs", "10"},
        {"thdj", "220"}, {"thdj_px", "220.00"}, {"thdj_hj", "2200"}, {"thdj_hj_px", "2200.00"},
        {"sxsj_hj", "2200"}, {"kddj_px", "220.00"}, {"cbj", "150"}, {"cbj_hj", "1500"}, {"cbj_hj_px", "1500.00"},
        {"pfjg", "16"}, {"dbjg", "14"}, {"kw", "A-01"}, {"vm_name", "admin"}, {"vm_rq", "2026-12-14"}, {"vm_sj", "09:05:07"}};
    for (const auto& [column, value] : expected) {
        const QString want = value ? QString::fromUtf8(value) : bill;
        EXPECT_EQ(s.returnLine(id, QString::fromLatin1(column)), want) << column;
    }
    EXPECT_EQ(s.returnLine(id, QStringLiteral("glid")), QString::number(brakes));
    EXPECT_EQ(s.returnLine(id, QStringLiteral("glid_kc")), QString::number(s.b200));
    // The same sales line again: the existing line is to be edited instead.
    EXPECT_EQ(s.returns().lineFor(n, brakes), id);
    EXPECT_THROW(s.returns().addLine(n, brakes, QStringLiteral("1"), QStringLiteral("220")), Error);
    const auto t = s.returns().totals(n);
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t.refund, Money::fromInt(2200));
    EXPECT_EQ(t.cost, Money::fromInt(1500));
}

// The totals read the sales return's cost as they read its refund and quantity (see the stock-in
// return's lines): a cost that is no number is named, never summed as nothing; an empty one is 0.
TEST_F(ReturnLines, TheTotalsNameALineWhoseCostIsNoNumber) {
    const QString n = s.newReturn();
    const qint64 id = s.returns().addLine(n, brakes, QStringLiteral("3"), QStringLiteral("220"));
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd_th SET cbj_hj = '待定' WHERE id = :id"), {{QStringLiteral(":id"), id}});
    EXPECT_EQ(test::errorOf([&] { s.returns().totals(n); }), QStringLiteral("零件编码为【B200】的记录中，【成本金额】“待定”不是数字，不能合计！"));
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd_th SET cbj_hj = '' WHERE id = :id"), {{QStringLiteral(":id"), id}});
    const auto t = s.returns().totals(n);
    EXPECT_EQ(t.refund.text() + u'|' + t.cost.text(), QStringLiteral("660|0"));
}

TEST_F(ReturnLines, EditMovesTheDifferenceAndKeepsTheReturnableSeenAtEntry) {
    const QString n = s.newReturn();
    const qint64 id = s.returns().addLine(n, brakes, QStringLiteral("3"), QStringLiteral("200"));
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_kts")), QStringLiteral("7"));
    const auto before = s.returns().line(id);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->limit, QStringLiteral("10"));  // 7 still returnable + the 3 of this line
    s.returns().updateLine(id, QStringLiteral("5"), QStringLiteral("210"));
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_th")), QStringLiteral("5"));
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_kts")), QStringLiteral("5"));
    EXPECT_EQ(s.returnLine(id, QStringLiteral("sl")), QStringLiteral("5"));
    EXPECT_EQ(s.returnLine(id, QStringLiteral("sl_xs")), QStringLiteral("10"));
    EXPECT_EQ(s.returnLine(id, QStringLiteral("thdj_hj_px")), QStringLiteral("1050.00"));
    EXPECT_EQ(s.returnLine(id, QStringLiteral("cbj_hj")), QStringLiteral("750"));
    EXPECT_EQ(s.returnLine(id, QStringLiteral("kddj_hj")), QStringLiteral("1100"));
}

TEST_F(ReturnLines, ChecksOfTheLineDialogs) {
    struct Case {
        const char* quantity;
        const char* price;
        const char* field;  // nullptr: accepted
    } cases[] = {{"0", "10", "sl"},   {"", "10", "sl"},    {"00", "10", "sl"},   {"0.0", "10", "sl"},  {"abc", "10", "sl"},
                 {"0.5", "10", nullptr}, {"10", "10", nullptr}, {"-2", "10", nullptr}, {"1", "", "thdj"}, {"1", "0", "thdj"},
                 {"1", "x", "thdj"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " / " + c.price);
        try {
            sales::checkReturnLine(QString::fromLatin1(c.quantity), QString::fromLatin1(c.price));
            EXPECT_EQ(c.field, nullptr);
        } catch (const Error& e) {
            ASSERT_NE(c.field, nullptr) << e.message().toStdString();
            EXPECT_EQ(e.field(), QString::fromLatin1(c.field));
        }
    }
    // A negative quantity raises what is returnable; more than returnable is the user's call.
    const QString n = s.newReturn();
    s.returns().addLine(n, brakes, QStringLiteral("-2"), QStringLiteral("220"));
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_kts")), QStringLiteral("12"));
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_th")), QStringLiteral("-2"));
}

TEST_F(ReturnLines, DeleteGivesBackAndRenumbers) {
    const QString n = s.newReturn();
    const qint64 one = s.returns().addLine(n, s.lineOf(bill, 1), QStringLiteral("1"), QStringLiteral("220"));
    const qint64 two = s.returns().addLine(n, s.lineOf(bill, 2), QStringLiteral("2"), QStringLiteral("18"));
    const qint64 three = s.returns().addLine(n, s.lineOf(bill, 3), QStringLiteral("1"), QStringLiteral("10"));
    EXPECT_EQ(s.line(s.lineOf(bill, 2), QStringLiteral("sl_kts")), QStringLiteral("0"));
    s.returns().deleteLine(n, two);
    EXPECT_EQ(s.line(s.lineOf(bill, 2), QStringLiteral("sl_kts")), QStringLiteral("2"));
    EXPECT_EQ(s.line(s.lineOf(bill, 2), QStringLiteral("sl_th")), QStringLiteral("0"));
    EXPECT_EQ(s.returnLine(one, QStringLiteral("xh")), QStringLiteral("1"));
    EXPECT_EQ(s.returnLine(three, QStringLiteral("xh")), QStringLiteral("2"));
    const qint64 again = s.returns().addLine(n, s.lineOf(bill, 2), QStringLiteral("1"), QStringLiteral("18"));
    EXPECT_EQ(s.returnLine(again, QStringLiteral("xh")), QStringLiteral("3"));

    // Renumbering by part code, descending: C300, B200, A100.
    s.returns().renumberBy(n, QStringLiteral("ljdh"), true);
    EXPECT_EQ(s.returnLine(three, QStringLiteral("xh")), QStringLiteral("1"));
    EXPECT_EQ(s.returnLine(one, QStringLiteral("xh")), QStringLiteral("2"));
    EXPECT_EQ(s.returnLine(again, QStringLiteral("xh")), QStringLiteral("3"));
    EXPECT_THROW(s.returns().renumberBy(n, QStringLiteral("ljdh; DROP TABLE x"), true), Error);
}

TEST_F(ReturnLines, DropDiscardAndAbandon) {
    const QString n = s.newReturn();
    s.returns().addLine(n, s.lineOf(bill, 1), QStringLiteral("4"), QStringLiteral("220"));
    s.returns().addLine(n, s.lineOf(bill, 3), QStringLiteral("1"), QStringLiteral("10"));
    // A sales line deleted since: nothing to give back, the rest still goes back.
    s.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd_kd WHERE id = :id"), {{QStringLiteral(":id"), s.lineOf(bill, 3)}});
    EXPECT_FALSE(s.returns().abandon(n));  // lines exist
    EXPECT_EQ(s.returns().dropLines(n), 2);
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_kts")), QStringLiteral("10"));
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_th")), QStringLiteral("0"));
    EXPECT_EQ(s.returns().state(n), QStringLiteral("0"));  // the header stays

    s.returns().addLine(n, brakes, QStringLiteral("2"), QStringLiteral("220"));
    s.returns().discard(n);
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_kts")), QStringLiteral("10"));
    EXPECT_EQ(s.returns().state(n), QString());
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd_th")), 0);

    const QString empty = s.newReturn();
    EXPECT_TRUE(s.returns().abandon(empty));
    EXPECT_EQ(s.returns().state(empty), QString());
}

TEST_F(ReturnLines, APostedReturnTakesNoMoreChanges) {
    const QString n = s.newReturn();
    const qint64 id = s.returns().addLine(n, brakes, QStringLiteral("1"), QStringLiteral("220"));
    s.post(n, returnHeader(bill));
    EXPECT_THROW(s.returns().addLine(n, s.lineOf(bill, 2), QStringLiteral("1"), QStringLiteral("18")), Error);
    EXPECT_THROW(s.returns().updateLine(id, QStringLiteral("2"), QStringLiteral("220")), Error);
    EXPECT_THROW(s.returns().deleteLine(n, id), Error);
    EXPECT_THROW(s.returns().dropLines(n), Error);
    s.returns().discard(n);
    EXPECT_FALSE(s.returns().abandon(n));
    EXPECT_EQ(s.returns().state(n), QStringLiteral("1"));
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_th")), QStringLiteral("1"));
}

TEST_F(ReturnLines, ANewWindowAdoptsTheNewestUnfinishedReturnOfTheUser) {
    const QString older = s.newReturn();
    s.returns().addLine(older, s.lineOf(bill, 3), QStringLiteral("1"), QStringLiteral("10"));
    const QString newest = s.newReturn();
    s.returns().addLine(newest, brakes, QStringLiteral("2"), QStringLiteral("220"));
    // Another user's open return is never taken.
    s.db().insertRow(QStringLiteral("vm64_xsgl_khzl_th"), {{QStringLiteral("vm_dh_th"), QStringLiteral("XSTH20261214-0099")},
                                                           {QStringLiteral("kd"), QStringLiteral("0")},
                                                           {QStringLiteral("vm_name"), QStringLiteral("other")}});
    const QString mine = s.newReturn();
    // A number another open window shows is left alone: the older one is taken instead.
    const auto a = s.returns().adoptUnfinished(mine, {newest});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->number, older);
    EXPECT_EQ(a->vm_dh, bill);
    EXPECT_EQ(a->lines, 1);
    EXPECT_EQ(s.returns().state(older), QString());
    EXPECT_EQ(s.returns().totals(mine).count, 1);
    EXPECT_EQ(s.returns().state(newest), QStringLiteral("0"));

    const QString next = s.newReturn();
    const auto b = s.returns().adoptUnfinished(next, {mine});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->number, newest);
    EXPECT_FALSE(s.returns().adoptUnfinished(s.newReturn(), {mine, next}).has_value());
    EXPECT_EQ(s.returns().state(QStringLiteral("XSTH20261214-0099")), QStringLiteral("0"));
}

TEST_F(ReturnLines, SearchListsSettledSalesAndTransferLinesOnly) {
    // A quotation and an unsettled bill never appear; a transfer bill does.
    const QString quote = s.newBill(DocKind::BJ);
    s.sell(quote, s.a100, QStringLiteral("1"));
    s.rules().settle(quote, salesHeader());
    const QString open = s.newBill();
    s.sell(open, s.a100, QStringLiteral("1"));
    const QString transfer = s.settledBill({{s.c300, "1", "9"}}, QStringLiteral("现金"), DocKind::DB);
    // Returned in full: still listed, with 0 returnable.
    s.returns().addLine(s.newReturn(), brakes, QStringLiteral("10"), QStringLiteral("220"));

    auto run = [&](const SalesReturnSearch& f) {
        auto q = sales::salesReturnSearchQuery(s.db());
        q->setFilter(sales::salesReturnSearchFilter(f));
        QStringList rows;
        QSqlQuery r = q->run();
        while (r.next()) rows << r.value(QStringLiteral("vm_dh")).toString() + u'/' + r.value(QStringLiteral("ljdh")).toString() + u'/' +
                                     r.value(QStringLiteral("sl_kts")).toString();
        return rows;
    };
    SalesReturnSearch today;
    today.to = QDate(2026, 12, 14);
    const QStringList all = run(today);
    EXPECT_EQ(all.size(), 4);
    EXPECT_EQ(all.first().section(u'/', 0, 0), bill);  // by number, descending
    EXPECT_EQ(all.last(), transfer + QStringLiteral("/C300/1"));
    EXPECT_TRUE(all.contains(bill + QStringLiteral("/B200/0")));
    for (const QString& r : all) {
        EXPECT_FALSE(r.startsWith(quote));
        EXPECT_FALSE(r.startsWith(open));
    }
    // Only the from-date ticked: that day only.
    SalesReturnSearch yesterday;
    yesterday.from = QDate(2026, 12, 13);
    EXPECT_TRUE(run(yesterday).isEmpty());

    SalesReturnSearch byCode;
    byCode.wldw = QStringLiteral("zjxl");  // the customer's ShortCode, any case
    byCode.ljdh = QStringLiteral("B2");
    EXPECT_EQ(run(byCode), QStringList{bill + QStringLiteral("/B200/0")});
    byCode.exact = true;
    EXPECT_TRUE(run(byCode).isEmpty());
    SalesReturnSearch exact;
    exact.exact = true;
    exact.vm_dh = bill;
    exact.ljmc = QStringLiteral("火花塞");
    EXPECT_EQ(run(exact), QStringList{bill + QStringLiteral("/C300/4")});
    SalesReturnSearch quoted;
    quoted.vm_dh = QStringLiteral("%");
    EXPECT_TRUE(run(quoted).isEmpty());  // typed wildcards are plain text
}

TEST_F(ReturnLines, SourceIsASettledSalesOrTransferBill) {
    const auto src = s.returns().source(bill);
    ASSERT_TRUE(src);
    EXPECT_EQ(src->wldw, QStringLiteral("张记修理厂"));
    EXPECT_EQ(src->khdh, QStringLiteral("K001"));
    EXPECT_EQ(src->fkfs, QStringLiteral("现金"));
    EXPECT_EQ(src->lines, 3);
    EXPECT_FALSE(s.returns().billOwes(bill));
    const QString owing = s.settledBill({{s.a100, "1", "18"}}, QStringLiteral("挂帐"));
    EXPECT_TRUE(s.returns().billOwes(owing));
    const QString open = s.newBill();
    EXPECT_FALSE(s.returns().source(open).has_value());
    EXPECT_FALSE(s.returns().source(QStringLiteral("XS-none")).has_value());
}

}  // namespace

// The line dialogs and the return window see a return only through the rules both returns share.
TEST_F(ReturnLines, TheSharedRulesGiveTheLineDialogsTheirFields) {
    sales::SalesReturnRules sales = s.returns();
    returns::ReturnRules& rules = sales;
    const QString n = s.newReturn();

    const auto proposed = rules.proposal(brakes);  // all that is returnable, at the sale price
    ASSERT_TRUE(proposed);
    EXPECT_EQ(proposed->ljdh + u'|' + proposed->ljmc + u'|' + proposed->limit + u'|' + proposed->billPrice + u'|' + proposed->sl + u'|' +
                  proposed->thdj,
              QStringLiteral("B200|刹车片|10|220|10|220"));

    const qint64 id = rules.addLine(n, brakes, QStringLiteral("3"), QStringLiteral("200"));
    const auto entered = rules.entered(id);  // its own 3 on top of the 7 still returnable
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->limit + u'|' + entered->billPrice + u'|' + entered->sl + u'|' + entered->thdj, QStringLiteral("10|220|3|200"));
    rules.updateLine(id, QStringLiteral("4"), QStringLiteral("200"));
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_kts")), QStringLiteral("6"));

    EXPECT_EQ(rules.dropLines(n), 1);
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_kts")), QStringLiteral("10"));
    EXPECT_FALSE(rules.entered(id));
    EXPECT_FALSE(rules.proposal(brakes + 1000));

    // A sold price that is no number is refused when the dialog opens, never proposed as 0.
    for (const char* column : {"sxsj", "kddj", "cbj"}) {
        SCOPED_TRACE(column);
        const QString c = QString::fromLatin1(column);
        s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET %1 = '询价' WHERE id = :id").arg(c), {{QStringLiteral(":id"), brakes}});
        try {
            rules.proposal(brakes);
            ADD_FAILURE() << "proposed";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("零件编码为【B200】的记录中，【"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("】“询价”不是数字，不能退货！"))) << e.message().toStdString();
        }
        s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET %1 = '220' WHERE id = :id").arg(c), {{QStringLiteral(":id"), brakes}});
    }
}

// A quantity that a return moves — what the sales line has returned (sl_th) or still returnable
// (sl_kts), or the return line's own — is never read as 0 nor left as nothing by arithmetic on it:
// every command that reads it is refused, naming the part and the column, and nothing moves.
TEST_F(ReturnLines, AQuantityThatIsNoNumberLetsNoReturnThrough) {
    const QString n = s.newReturn();
    const qint64 id = s.returns().addLine(n, brakes, QStringLiteral("3"), QStringLiteral("220"));
    struct Command {
        const char* name;
        const char* action;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"proposal", "退货", [&] { s.returns().proposal(brakes); }},
        {"entry on another return", "退货", [&] { s.returns().addLine(s.newReturn(), brakes, QStringLiteral("1"), QStringLiteral("220")); }},
        {"edit dialog", "修改", [&] { s.returns().entered(id); }},
        {"edit", "修改", [&] { s.returns().updateLine(id, QStringLiteral("5"), QStringLiteral("220")); }},
        {"delete", "删除", [&] { s.returns().deleteLine(n, id); }},
        {"cancel", "取消", [&] { s.returns().dropLines(n); }},
    };
    const struct {
        const char* table;
        const char* column;
        const char* caption;
        bool own;  // the return line's own quantity: the proposal and a new entry do not read it
    } spoilt[] = {
        {"vm64_xsgl_xsd_kd", "sl_th", "已退数量", false},
        {"vm64_xsgl_xsd_kd", "sl_kts", "可退数量", false},
        {"vm64_xsgl_xsd_kd_th", "sl", "数量", true},
    };
    for (const auto& q : spoilt) {
        for (const Command& c : commands) {
            if (q.own && QString::fromUtf8(c.action) == QStringLiteral("退货")) continue;
            SCOPED_TRACE(std::string(q.column) + " " + c.name);
            const qint64 row = q.own ? id : brakes;
            const QString table = QString::fromLatin1(q.table), column = QString::fromLatin1(q.column);
            const QString before = s.text(QStringLiteral("SELECT %1 FROM %2 WHERE id = :id").arg(column, table), {{QStringLiteral(":id"), row}});
            s.db().exec(QStringLiteral("UPDATE %1 SET %2 = '待定' WHERE id = :id").arg(table, column), {{QStringLiteral(":id"), row}});
            EXPECT_EQ(test::errorOf(c.run),
                      QStringLiteral("零件编码为【B200】的记录中，【%1】“待定”不是数字，不能%2！").arg(QString::fromUtf8(q.caption), QString::fromUtf8(c.action)));
            EXPECT_EQ(s.text(QStringLiteral("SELECT %1 FROM %2 WHERE id = :id").arg(column, table), {{QStringLiteral(":id"), row}}), QStringLiteral("待定"));
            EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd_th")), 1);
            EXPECT_EQ(s.returnLine(id, QStringLiteral("thdj")), QStringLiteral("220"));
            s.db().exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE id = :id").arg(table, column), {{QStringLiteral(":v"), before}, {QStringLiteral(":id"), row}});
        }
    }
    EXPECT_EQ(s.line(brakes, QStringLiteral("sl_th")) + u'/' + s.line(brakes, QStringLiteral("sl_kts")), QStringLiteral("3/7"));

    // The return line's own price is a box: the edit dialog shows it as it stands, and its check
    // refuses it until it is typed over.
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd_th SET thdj = '面议' WHERE id = :id"), {{QStringLiteral(":id"), id}});
    const auto shown = s.returns().entered(id);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->thdj, QStringLiteral("面议"));
    EXPECT_EQ(shown->limit, QStringLiteral("10"));

    // The bill's owed amount a refund would be set off against: named, never read as nothing owed.
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET kv_sqje = '待定' WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), bill}});
    EXPECT_EQ(test::errorOf([&] { s.returns().billOwes(bill); }),
              QStringLiteral("单据编号为【%1】的记录中，【尚欠金额】“待定”不是数字，不能结款！").arg(bill));
}

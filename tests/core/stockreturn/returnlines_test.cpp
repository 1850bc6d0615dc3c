// Return lines: the returned and returnable quantities of the stock-in line move with every
// entry, edit, delete and drop, in one transaction each, never beyond what is returnable.
#include "returnfixture.h"

#include "text/formats.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace kv;
using namespace kv::stockin;

TEST(ReturnLines, QuantitiesMoveWhenEnteredAndComeBack) {
    test::ReturnShop shop;
    StockInReturnRules rules = shop.rules();
    const QString n = shop.newReturn();
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("0/10"));

    // The entry dialog proposes the whole returnable quantity at the stock-in price.
    const auto d = rules.draft(shop.lineA);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->returnable, QStringLiteral("10"));
    EXPECT_EQ(d->price, QStringLiteral("12.5"));
    EXPECT_EQ(d->vm_dh, shop.bill);

    const qint64 a = rules.addLine(n, shop.lineA, QStringLiteral("4"), QStringLiteral("12.5"));
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("4/6"));
    const auto row = shop.db().selectOne(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd_th WHERE id = :id"), {{QStringLiteral(":id"), a}});
    const auto t = [&](const char* c) { return row->text(QString::fromLatin1(c)); };
    EXPECT_EQ(t("vm_dh_th") + u'|' + t("vm_dh") + u'|' + t("xh") + u'|' + t("glid"),
              n + u'|' + shop.bill + QStringLiteral("|1|") + QString::number(shop.lineA));
    EXPECT_EQ(t("sl") + u'|' + t("sl_xs") + u'|' + t("thdj") + u'|' + t("thdj_px") + u'|' + t("thdj_hj") + u'|' + t("thdj_hj_px"),
              QStringLiteral("4|10|12.5|12.50|50|50.00"));
    EXPECT_EQ(t("ckjj") + u'|' + t("ckjj_px") + u'|' + t("jh_zje") + u'|' + t("jh_zje_px"), QStringLiteral("12.50|12.50|50|50.00"));
    EXPECT_EQ(t("ljdh") + t("ljmc") + t("ljmc_ty") + t("cx") + t("dw") + t("kw"), QStringLiteral("A100机油滤清器@@JYLQQ轿车个一号库"));
    EXPECT_EQ(t("lsdj") + u'|' + t("pfjg") + u'|' + t("dbjg"), QStringLiteral("18.00|16.00|14.00"));
    EXPECT_EQ(t("vm_name") + u'|' + t("vm_rq") + u'|' + t("vm_sj"), QStringLiteral("admin|2026-12-14|09:05:07"));
    EXPECT_TRUE(row->isNull(QStringLiteral("se")));

    const qint64 b = rules.addLine(n, shop.lineB, QStringLiteral("1.5"), QStringLiteral("149.9"));
    EXPECT_EQ(shop.moved(shop.lineB), QStringLiteral("1.5/2.5"));
    ReturnTotals tot = rules.totals(n);
    EXPECT_EQ(tot.count, 2);
    EXPECT_EQ(tot.quantity.text(), QStringLiteral("5.5"));
    EXPECT_EQ(tot.refund.text(), QStringLiteral("274.85"));

    // Edit 4 -> 7: the stock-in line moves by the difference; the typed price is written with two
    // decimals, the stock-in price the dialog does not offer stays as the line holds it (12.5).
    shop.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd_th SET ckjj = '12.5' WHERE id = :id"), {{QStringLiteral(":id"), a}});
    rules.updateLine(a, QStringLiteral("7"), QStringLiteral("12"));
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("7/3"));
    EXPECT_EQ(shop.text(QStringLiteral("SELECT sl || '|' || thdj || '|' || thdj_px || '|' || thdj_hj || '|' || ckjj || '|' || ckjj_px "
                                       "|| '|' || jh_zje FROM vm64_rkgl_rkd_kd_th WHERE id = :id"),
                        {{QStringLiteral(":id"), a}}),
              QStringLiteral("7|12.00|12.00|84|12.5|12.50|87.5"));
    // The edit dialog offers the line's own quantity on top of what is still returnable.
    EXPECT_EQ(rules.line(a)->returnable, QStringLiteral("10"));
    // Edit back down 7 -> 2.
    rules.updateLine(a, QStringLiteral("2"), QStringLiteral("12"));
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("2/8"));

    // Delete: its quantity comes back and the rest is numbered 1, 2, ... again.
    rules.deleteLine(n, a);
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("0/10"));
    EXPECT_EQ(shop.text(QStringLiteral("SELECT group_concat(xh) FROM vm64_rkgl_rkd_kd_th WHERE vm_dh_th = :n"), {{QStringLiteral(":n"), n}}),
              QStringLiteral("1"));
    EXPECT_EQ(rules.line(b)->vm_dh_th, n);

    // 取消 drops every line and gives everything back; the header stays for the next entry.
    rules.addLine(n, shop.lineA, QStringLiteral("3"), QStringLiteral("12.5"));
    EXPECT_EQ(rules.dropLines(n), 2);
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("0/10"));
    EXPECT_EQ(shop.moved(shop.lineB), QStringLiteral("0/4"));
    EXPECT_EQ(rules.state(n), QStringLiteral("0"));

    // Closing with 否 drops lines and header; closing without lines drops the header.
    rules.addLine(n, shop.lineB, QStringLiteral("4"), QStringLiteral("150"));
    EXPECT_FALSE(rules.abandon(n));
    rules.discard(n);
    EXPECT_EQ(shop.moved(shop.lineB), QStringLiteral("0/4"));
    EXPECT_EQ(rules.state(n), QString());
    const QString m = shop.newReturn();
    EXPECT_TRUE(rules.abandon(m));
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_khzl_th")), 0);
}

TEST(ReturnLines, NeverMoreThanIsReturnableAcrossReturns) {
    test::ReturnShop shop;
    StockInReturnRules rules = shop.rules();
    const QString first = shop.newReturn();
    const QString second = shop.newReturn();
    const qint64 a = rules.addLine(first, shop.lineA, QStringLiteral("7"), QStringLiteral("12.5"));
    const QString tooMuch = QStringLiteral("退货数量不能大于可退数量【3】！");
    // A second return of the same stock-in line sees only what is left.
    try {
        rules.addLine(second, shop.lineA, QStringLiteral("4"), QStringLiteral("12.5"));
        ADD_FAILURE() << "more than returnable";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), tooMuch);
        EXPECT_EQ(e.field(), QStringLiteral("sl"));
    }
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd_th WHERE vm_dh_th = :n"), {{QStringLiteral(":n"), second}}), 0);
    const qint64 b = rules.addLine(second, shop.lineA, QStringLiteral("3"), QStringLiteral("12.5"));
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("10/0"));
    // Raising either line now is refused and moves nothing; lowering one frees room for the other.
    EXPECT_EQ(test::failure([&] { rules.updateLine(a, QStringLiteral("8"), QStringLiteral("12.5")); }),
              QStringLiteral("退货数量不能大于可退数量【7】！"));
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("10/0"));
    rules.updateLine(a, QStringLiteral("5"), QStringLiteral("12.5"));
    rules.updateLine(b, QStringLiteral("5"), QStringLiteral("12.5"));
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("10/0"));
    // The same stock-in line twice on one return: the first line is to be edited instead.
    EXPECT_EQ(test::failure([&] { rules.addLine(first, shop.lineA, QStringLiteral("1"), QStringLiteral("1")); }),
              QStringLiteral("此零件已退货，请修改已开的退货单！"));
    EXPECT_EQ(rules.lineFor(first, shop.lineA), a);
    EXPECT_EQ(rules.lineFor(first, shop.lineB), 0);
}

TEST(ReturnLines, TheChecksOfTheLineDialogs) {
    test::ReturnShop shop;
    StockInReturnRules rules = shop.rules();
    const QString n = shop.newReturn();
    struct Check {
        const char* qty;
        const char* price;
        const char* message;  // "" = accepted
        const char* field;
    };
    const Check checks[] = {
        {"0", "12", "【退货数量】不能为空！", "sl"},
        {"", "12", "【退货数量】不能为空！", "sl"},
        {"00", "12", "【退货数量】不能为空！", "sl"},
        {"0.0", "12", "【退货数量】不能为空！", "sl"},
        {"-0", "12", "【退货数量】不能为空！", "sl"},
        {"-1", "12", "退货数量不能小于零！", "sl"},
        {"abc", "12", "退货数量必须是数字！", "sl"},
        {"11", "12", "退货数量不能大于可退数量【10】！", "sl"},
        {"1", "0", "【退货单价】不能为空！", "thdj"},
        {"1", "", "【退货单价】不能为空！", "thdj"},
        {"1", "0.00", "【退货单价】不能为空！", "thdj"},
        {"1", "x", "退货单价必须是数字！", "thdj"},
        {"1", "-5", "退货单价不能小于零！", "thdj"},
        {"10", "13.456", "", ""},  // more than the stock-in price is allowed; kept to four decimals
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(std::string(c.qty) + " / " + c.price);
        try {
            rules.addLine(n, shop.lineA, QString::fromLatin1(c.qty), QString::fromLatin1(c.price));
            EXPECT_EQ(QString::fromUtf8(c.message), QString());
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.field(), QString::fromLatin1(c.field));
        }
    }
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("10/0"));
    EXPECT_EQ(shop.text(QStringLiteral("SELECT thdj || '|' || thdj_px || '|' || thdj_hj || '|' || thdj_hj_px FROM vm64_rkgl_rkd_kd_th")),
              QStringLiteral("13.456|13.46|134.56|134.56"));
}

TEST(ReturnLines, OnlyPostedLinesOfOneBill) {
    test::ReturnShop shop;
    StockInReturnRules rules = shop.rules();
    const QString n = shop.newReturn();
    // A bill still being entered: its lines cannot be returned.
    const QString open = reserveDocNumber(shop.f.session(), DocKind::RK);
    const qint64 unposted = StockInBillRules(shop.f.session()).addLine(open, test::part(QStringLiteral("C300"), QStringLiteral("火花塞"),
                                                                                          QStringLiteral("4"), QStringLiteral("25")));
    EXPECT_EQ(test::failure([&] { rules.addLine(n, unposted, QStringLiteral("1"), QStringLiteral("25")); }),
              QStringLiteral("该配件还没有入库，不能退货！"));
    EXPECT_FALSE(rules.source(open));
    EXPECT_EQ(test::failure([&] { rules.addLine(n, 999999, QStringLiteral("1"), QStringLiteral("25")); }),
              QStringLiteral("该入库配件已不存在，不能退货！"));
    // One return covers one stock-in bill.
    const QString other = shop.postBill({test::part(QStringLiteral("D400"), QStringLiteral("雨刮片"), QStringLiteral("6"), QStringLiteral("30"))});
    rules.addLine(n, shop.lineA, QStringLiteral("1"), QStringLiteral("12.5"));
    EXPECT_EQ(test::failure([&] { rules.addLine(n, shop.lineOf(other, QStringLiteral("D400")), QStringLiteral("1"), QStringLiteral("30")); }),
              QStringLiteral("一张退货单只能退一张入库单的配件，本单已在退【%1】！").arg(shop.bill));
    EXPECT_EQ(rules.billOf(n), shop.bill);
    // The chosen bill's supplier block.
    const auto s = rules.source(shop.bill);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->wldw + u'|' + s->wldw_ty + u'|' + s->lxr + u'|' + s->khdh + u'|' + s->fkfs, QStringLiteral("宏达汽配|@@HDQP|王经理|G001|挂帐"));
    EXPECT_EQ(s->lines, 2);
    EXPECT_TRUE(rules.billOwes(shop.bill));
    // A return number that is gone takes no lines.
    EXPECT_EQ(test::failure([&] { rules.addLine(QStringLiteral("RKTH20261214-9999"), shop.lineB, QStringLiteral("1"), QStringLiteral("1")); }),
              QStringLiteral("退货单【RKTH20261214-9999】已不存在！"));
    EXPECT_EQ(shop.moved(shop.lineB), QStringLiteral("0/4"));
}

TEST(ReturnLines, ANewWindowTakesOverTheUsersUnfinishedReturn) {
    test::ReturnShop shop;
    StockInReturnRules rules = shop.rules();
    const QString left = shop.newReturn();
    rules.addLine(left, shop.lineA, QStringLiteral("2"), QStringLiteral("12.5"));
    rules.addLine(left, shop.lineB, QStringLiteral("1"), QStringLiteral("150"));
    // Another user's open return is never taken.
    shop.db().insertRow(QStringLiteral("vm64_rkgl_khzl_th"), {{QStringLiteral("vm_dh_th"), QStringLiteral("RKTH20261213-0001")},
                                                             {QStringLiteral("kd"), QStringLiteral("0")},
                                                             {QStringLiteral("save_bs"), QStringLiteral("0")},
                                                             {QStringLiteral("vm_name"), QStringLiteral("李四")}});
    const QString fresh = shop.newReturn();
    // Shown by a window that is still open: not taken.
    EXPECT_FALSE(rules.adoptUnfinished(fresh, {fresh, left}));
    const auto a = rules.adoptUnfinished(fresh, {fresh});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->number, left);
    EXPECT_EQ(a->vm_dh, shop.bill);
    EXPECT_EQ(a->lines, 2);
    EXPECT_EQ(rules.state(left), QString());
    EXPECT_EQ(rules.totals(fresh).count, 2);
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("2/8"));  // adoption gives nothing back
    EXPECT_FALSE(rules.adoptUnfinished(shop.newReturn(), {fresh}));
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_khzl_th WHERE vm_name = '李四'")), 1);
}

TEST(ReturnLines, TheSearchListsPostedBillsOnly) {
    test::ReturnShop shop;
    const QString open = reserveDocNumber(shop.f.session(), DocKind::RK);
    StockInBillRules(shop.f.session()).addLine(open, test::part(QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("4"), QStringLiteral("25")));
    shop.db().exec(QStringLiteral("UPDATE vm64_rkgl_danju SET vm_rq = '2026-12-01', wldw = '宏达汽配', wldw_ty = '@@HDQP' WHERE vm_dh = :o"),
                   {{QStringLiteral(":o"), open}});
    auto rows = [&](const ReturnSearchFilter& f) {
        auto q = returnSearchQuery(shop.db());
        q->setFilter(returnSearchFilter(f));
        QStringList out;
        QSqlQuery r = q->run();
        while (r.next()) out << r.value(QStringLiteral("vm_dh")).toString() + u':' + r.value(QStringLiteral("ljdh")).toString() + u':' +
                                    r.value(QStringLiteral("sl_kts")).toString();
        return out.join(u' ');
    };
    const QString a = shop.bill + QStringLiteral(":A100:10 ") + shop.bill + QStringLiteral(":B200:4");
    ReturnSearchFilter today;
    today.to = QDate(2026, 12, 14);
    EXPECT_EQ(rows(today), a);
    ReturnSearchFilter fuzzy;
    fuzzy.wldw = QStringLiteral("hdqp");  // ShortCode, either case
    EXPECT_EQ(rows(fuzzy), a);
    fuzzy.ljmc = QStringLiteral("刹车");
    EXPECT_EQ(rows(fuzzy), shop.bill + QStringLiteral(":B200:4"));
    ReturnSearchFilter exact;
    exact.exact = true;
    exact.wldw = QStringLiteral("宏达");
    EXPECT_EQ(rows(exact), QString());
    exact.wldw = QStringLiteral("宏达汽配");
    exact.khdm = QStringLiteral("G001");
    EXPECT_EQ(rows(exact), a);
    ReturnSearchFilter otherDay;
    otherDay.from = QDate(2026, 12, 13);  // alone: exactly that day
    EXPECT_EQ(rows(otherDay), QString());
    otherDay.to = QDate(2026, 12, 14);
    EXPECT_EQ(rows(otherDay), a);
    // Fully returned lines are listed too, with nothing returnable.
    shop.rules().addLine(shop.newReturn(), shop.lineB, QStringLiteral("4"), QStringLiteral("150"));
    EXPECT_EQ(rows(today), shop.bill + QStringLiteral(":A100:10 ") + shop.bill + QStringLiteral(":B200:0"));
}

// Two programs enter return lines of the same stock-in line at the same moment: together they
// never return more than came in, and nothing moved is lost.
TEST(ReturnLines, TwoConnectionsNeverReturnMoreThanCameIn) {
    test::ReturnShop shop;
    const QString path = shop.f.temp().path();
    std::atomic<int> added{0}, refused{0}, failures{0}, ready{0};
    const qint64 line = shop.lineA;
    auto worker = [&] {
        return QThread::create([&] {
            try {
                auto db = test::openDatabase(path);
                FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
                Session s(*db, *db, clock);
                s.loginState().currentUser = QStringLiteral("admin");
                s.loginState().loginDate = QStringLiteral("20261214");
                s.reloadSettings();
                StockInReturnRules rules(s);
                ++ready;
                test::waitForOthers(ready, 2);
                for (int i = 0; i < 8; ++i) {
                    const QString n = rules.newNumber();
                    try {
                        rules.addLine(n, line, QStringLiteral("1.5"), QStringLiteral("12.5"));
                        ++added;
                    } catch (const Error& e) {
                        if (e.field() == QStringLiteral("sl")) ++refused;
                        else throw;
                    }
                }
            } catch (const std::exception& e) {
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    };
    std::unique_ptr<QThread> a(worker()), b(worker());
    a->start();
    b->start();
    a->wait();
    b->wait();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(added.load(), 6);  // 6 × 1.5 = 9 of 10; a seventh would be 10.5
    EXPECT_EQ(refused.load(), 10);
    EXPECT_EQ(shop.moved(line), QStringLiteral("9/1"));
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd_th")), 6);
}

// The line dialogs and the return window see a return only through the rules both returns share.
TEST(ReturnLines, TheSharedRulesGiveTheLineDialogsTheirFields) {
    test::ReturnShop shop;
    StockInReturnRules stockIn = shop.rules();
    returns::ReturnRules& rules = stockIn;
    const QString n = shop.newReturn();

    const auto proposed = rules.proposal(shop.lineA);  // all that is returnable, at the stock-in price
    ASSERT_TRUE(proposed);
    EXPECT_EQ(proposed->ljdh + u'|' + proposed->ljmc + u'|' + proposed->limit + u'|' + proposed->billPrice + u'|' + proposed->sl + u'|' +
                  proposed->thdj,
              QStringLiteral("A100|机油滤清器|10|12.5|10|12.5"));

    const qint64 a = rules.addLine(n, shop.lineA, QStringLiteral("4"), QStringLiteral("12"));
    const auto entered = rules.entered(a);  // its own 4 on top of the 6 still returnable
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->limit + u'|' + entered->billPrice + u'|' + entered->sl + u'|' + entered->thdj, QStringLiteral("10|12.5|4|12"));
    rules.updateLine(a, QStringLiteral("5"), QStringLiteral("12"));
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("5/5"));

    rules.deleteLine(n, a);
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("0/10"));
    EXPECT_FALSE(rules.entered(a));
    EXPECT_FALSE(rules.proposal(shop.lineA + 1000));

    // A bill price that is no number is refused when the dialog opens, never proposed as 0.
    shop.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET ckjj = '询价' WHERE id = :id"), {{QStringLiteral(":id"), shop.lineA}});
    EXPECT_EQ(kv::test::failure([&] { rules.proposal(shop.lineA); }), QStringLiteral("零件编码为【A100】的记录中，【进货单价】“询价”不是数字，不能退货！"));
}

// A quantity that a return moves — what the stock-in line has returned (sl_th) or still returnable
// (sl_kts, or its own quantity where that was never written), or the return line's own — is never
// read as 0 nor left as nothing: every command that reads it is refused, naming the part and the
// column, and nothing moves. (A returnable quantity read as 0 used to refuse the entry as "more
// than returnable【0】".)
TEST(ReturnLines, AQuantityThatIsNoNumberLetsNoReturnThrough) {
    test::ReturnShop shop;
    StockInReturnRules rules = shop.rules();
    const QString n = shop.newReturn();
    const qint64 a = rules.addLine(n, shop.lineA, QStringLiteral("4"), QStringLiteral("12"));
    struct Command {
        const char* name;
        const char* action;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"proposal", "退货", [&] { rules.proposal(shop.lineA); }},
        {"entry on another return", "退货", [&] { rules.addLine(shop.newReturn(), shop.lineA, QStringLiteral("1"), QStringLiteral("12")); }},
        {"edit dialog", "修改", [&] { rules.entered(a); }},
        {"edit", "修改", [&] { rules.updateLine(a, QStringLiteral("5"), QStringLiteral("12")); }},
        {"delete", "删除", [&] { rules.deleteLine(n, a); }},
        {"cancel", "取消", [&] { rules.dropLines(n); }},
    };
    const struct {
        const char* table;
        const char* column;
        const char* value;  // the spoilt text
        const char* caption;
        bool own;
    } spoilt[] = {
        {"vm64_rkgl_rkd_kd", "sl_th", "待定", "已退数量", false},
        {"vm64_rkgl_rkd_kd", "sl_kts", "待定", "可退数量", false},
        {"vm64_rkgl_rkd_kd_th", "sl", "待定", "数量", true},
    };
    for (const auto& q : spoilt) {
        for (const Command& c : commands) {
            if (q.own && QString::fromUtf8(c.action) == QStringLiteral("退货")) continue;
            SCOPED_TRACE(std::string(q.column) + " " + c.name);
            const qint64 row = q.own ? a : shop.lineA;
            const QString table = QString::fromLatin1(q.table), column = QString::fromLatin1(q.column);
            const QString before = shop.text(QStringLiteral("SELECT %1 FROM %2 WHERE id = :id").arg(column, table), {{QStringLiteral(":id"), row}});
            shop.db().exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE id = :id").arg(table, column),
                           {{QStringLiteral(":v"), QString::fromUtf8(q.value)}, {QStringLiteral(":id"), row}});
            EXPECT_EQ(test::failure(c.run), QStringLiteral("零件编码为【A100】的记录中，【%1】“%2”不是数字，不能%3！")
                                                .arg(QString::fromUtf8(q.caption), QString::fromUtf8(q.value), QString::fromUtf8(c.action)));
            EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd_th")), 1);
            EXPECT_EQ(shop.text(QStringLiteral("SELECT sl FROM vm64_rkgl_rkd_kd_th WHERE id = :id"), {{QStringLiteral(":id"), a}}),
                      q.own ? QString::fromUtf8(q.value) : QStringLiteral("4"));
            shop.db().exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE id = :id").arg(table, column), {{QStringLiteral(":v"), before}, {QStringLiteral(":id"), row}});
        }
    }
    EXPECT_EQ(shop.moved(shop.lineA), QStringLiteral("4/6"));

    // A line written without its returnable quantity counts its own quantity, by that caption.
    shop.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET sl_kts = '', kcsl = '十' WHERE id = :id"), {{QStringLiteral(":id"), shop.lineB}});
    EXPECT_EQ(test::failure([&] { rules.proposal(shop.lineB); }), QStringLiteral("零件编码为【B200】的记录中，【数量】“十”不是数字，不能退货！"));

    // The return price is a box shown as it stands; the bill's price is compared with, so refused.
    shop.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd_th SET thdj = '面议' WHERE id = :id"), {{QStringLiteral(":id"), a}});
    const auto shown = rules.entered(a);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->thdj + u'|' + shown->limit, QStringLiteral("面议|10"));
    shop.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd_th SET ckjj = '询价' WHERE id = :id"), {{QStringLiteral(":id"), a}});
    EXPECT_EQ(test::failure([&] { rules.entered(a); }), QStringLiteral("零件编码为【A100】的记录中，【进货单价】“询价”不是数字，不能修改！"));

    // The bill's owed amount a refund would be netted against: named, never read as nothing owed.
    shop.db().exec(QStringLiteral("UPDATE vm64_rkgl_danju SET vm_sqje = '待定' WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), shop.bill}});
    EXPECT_EQ(test::failure([&] { rules.billOwes(shop.bill); }),
              QStringLiteral("单据编号为【%1】的记录中，【尚欠金额】“待定”不是数字，不能结款！").arg(shop.bill));
}

// 应退金额 and 退货总数 are summed from the lines: a line whose figure is no number stops the
// totals, naming the line and the column, and is never added as nothing; an edit that would leave
// such totals behind is refused and moves nothing. An empty figure counts as 0.
TEST(ReturnLines, TheTotalsNameALineWhoseFigureIsNoNumber) {
    test::ReturnShop shop;
    StockInReturnRules rules = shop.rules();
    const QString n = shop.newReturn();
    const qint64 a = rules.addLine(n, shop.lineA, QStringLiteral("2"), QStringLiteral("12.5"));
    const qint64 b = rules.addLine(n, shop.lineB, QStringLiteral("1"), QStringLiteral("150"));
    const auto set = [&](const QString& column, const QString& value) {
        shop.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd_th SET %1 = :v WHERE id = :id").arg(column),
                       {{QStringLiteral(":v"), value}, {QStringLiteral(":id"), a}});
    };
    const struct {
        const char* column;
        const char* caption;
        const char* kept;  // the column's text before
    } spoilt[] = {{"thdj_hj", "退货金额", "25"}, {"sl", "数量", "2"}};
    for (const auto& c : spoilt) {
        SCOPED_TRACE(c.column);
        const QString column = QString::fromLatin1(c.column);
        set(column, QStringLiteral("abc"));
        const QString named = QStringLiteral("零件编码为【A100】的记录中，【%1】“abc”不是数字，").arg(QString::fromUtf8(c.caption));
        EXPECT_EQ(test::failure([&] { rules.totals(n); }), named + QStringLiteral("不能合计！"));
        EXPECT_EQ(test::failure([&] { rules.updateLine(b, QStringLiteral("2"), QStringLiteral("150")); }), named + QStringLiteral("不能修改！"));
        EXPECT_EQ(shop.moved(shop.lineB), QStringLiteral("1/3"));
        EXPECT_EQ(shop.text(QStringLiteral("SELECT sl || '|' || thdj_hj FROM vm64_rkgl_rkd_kd_th WHERE id = :id"), {{QStringLiteral(":id"), b}}),
                  QStringLiteral("1|150"));
        set(column, QString::fromLatin1(c.kept));
    }
    set(QStringLiteral("thdj_hj"), QString());
    const ReturnTotals t = rules.totals(n);
    EXPECT_EQ(QString::number(t.count) + u'|' + t.quantity.text() + u'|' + t.refund.text(), QStringLiteral("2|3|150"));
}

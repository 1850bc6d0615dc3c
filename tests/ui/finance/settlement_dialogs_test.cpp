// The settlement dialogs and the screen's smaller commands as a bookkeeper meets them: the payment
// hint while typing, No and Esc that write nothing, commands on an empty list, 取消 and the dates,
// the customer look-up of both pages, the history page's own exact/fuzzy choice, and the ledger's
// footers, keys and 取消.
#include "financeapp.h"

#include "finance/cwgl_wlz.h"
#include "finance/ysk_dz.h"
#include "finance/ysk_js.h"
#include "finance/ysk_jsall.h"
#include "finance/ysk_main.h"
#include "finance/yskjs_sj.h"
#include "framework/filedialogs.h"
#include "framework/datefield.h"
#include "framework/listgrid.h"
#include "sales/xsgl_khcx.h"
#include "shell/main.h"
#include "support/screenshots.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace kv;
using finance::SettlementKind;
using namespace financeui;

namespace kv::ui {
void register_sales_screens(ScreenCatalog& catalog);
}  // namespace kv::ui

namespace {

// Opens the screen of menu item `item` and runs `act` on it; the test fails when it never shows.
void onScreen(App& app, const char* item, const std::function<void(SettlementScreen*)>& act) {
    TForm_main main(app.ctx);
    bool ran = false;
    onModal<SettlementScreen>([&](SettlementScreen* s) {
        ran = true;
        act(s);
        s->reject();
    });
    main.runItem(QString::fromLatin1(item));
    EXPECT_TRUE(ran) << item;
}

// The date field whose date box carries `name`.
ui::DateField* dateField(QWidget* w, const char* name) { return qobject_cast<ui::DateField*>(child<QDateEdit>(w, name)->parentWidget()); }

int logRows(App& app, const QString& text) {
    return app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = :t"), {{QStringLiteral(":t"), text}});
}

}  // namespace

// The hint follows the typed payment: change, exact, short; a lone "-" leaves it as it was.
// No in the question and then Esc leave the bill, the journal and the log untouched.
TEST(SettleDialogs, HintWhileTypingAndNothingWrittenOnNoOrEsc) {
    struct Case {
        const char* item;
        SettlementKind kind;
        const char* exact;
    } cases[] = {{"N6_1_1", SettlementKind::SalesReceivable, "收款刚好"}, {"N6_1_2", SettlementKind::StockInPayable, "付款刚好"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Messages msg;
        App app;
        const auto& v = finance::settlementVariant(c.kind);
        const qint64 id = app.bill(c.kind, QStringLiteral("B-0001"), QStringLiteral("宏达汽配"), "100", "0", "100");
        onScreen(app, c.item, [&](SettlementScreen* s) {
            ASSERT_EQ(s->billGrid()->rowCount(), 1);
            onModal<SettleBillDialog>([&](SettleBillDialog* d) {
                auto* caption = child<QLabel>(d, "L_ye_bt");
                auto* amount = child<QLabel>(d, "L_ye");
                auto* words = child<QLabel>(d, "L_rmb");
                auto* exact = child<QLabel>(d, "L_ok");
                EXPECT_FALSE(caption->isVisible());
                // The bill's amounts stand right-aligned over the payment, as in 查结.
                for (const char* figure : {"vm_ysje_true", "vm_ysje", "vm_yisje", "jsjes"})
                    EXPECT_TRUE(child<QLineEdit>(d, figure)->alignment() & Qt::AlignRight) << figure;
                EXPECT_FALSE(child<QLineEdit>(d, "wldw")->alignment() & Qt::AlignRight);
                d->payment()->setText(QStringLiteral("120"));
                EXPECT_TRUE(caption->isVisible());
                EXPECT_EQ(caption->text(), QStringLiteral("找零："));
                EXPECT_EQ(amount->text(), QStringLiteral("￥20.00"));
                EXPECT_EQ(words->text(), QStringLiteral("贰拾圆整"));
                EXPECT_FALSE(exact->isVisible());
                d->payment()->setText(QStringLiteral("100.00"));
                EXPECT_TRUE(exact->isVisible());
                EXPECT_EQ(exact->text(), QString::fromUtf8(c.exact));
                EXPECT_FALSE(caption->isVisible());
                d->payment()->setText(QStringLiteral("1234.5"));
                EXPECT_EQ(amount->text(), QStringLiteral("￥1,134.50"));
                d->payment()->setText(QStringLiteral("40"));
                EXPECT_EQ(caption->text(), QStringLiteral("欠款："));
                EXPECT_EQ(amount->text(), QStringLiteral("-￥60.00"));
                d->payment()->setText(QStringLiteral("-"));
                EXPECT_TRUE(caption->isVisible());
                EXPECT_EQ(amount->text(), QStringLiteral("-￥60.00"));
                d->payment()->setText(QString());
                EXPECT_FALSE(caption->isVisible());
                EXPECT_FALSE(exact->isVisible());

                // Confirmed with No: the dialog stays, nothing is written.
                pay(d, "30");
                msg.answers = {QMessageBox::No};
                QTest::keyClick(d, Qt::Key_F1);
                EXPECT_EQ(msg.last(), QStringLiteral("确认结算？\n\n"));
                EXPECT_TRUE(d->isVisible());
                QTest::keyClick(d, Qt::Key_Escape);
            });
            press(s, Qt::Key_F5);
            EXPECT_EQ(QApplication::activeModalWidget(), s);
        });
        EXPECT_EQ(app.journalRows(c.kind), 0);
        EXPECT_EQ(app.column(c.kind, id, v.owed), QStringLiteral("100"));
        EXPECT_EQ(logRows(app, v.logPrefix + QStringLiteral("(单结)")), 0);
    }
}

// The checks name the field they stop at: the payment, then the method, then the handler.
TEST(SettleDialogs, ChecksFocusTheirField) {
    Messages msg;
    App app;
    app.bill(SettlementKind::RepairReceivable, QStringLiteral("WX2026120001"), QStringLiteral("李四"), "300", "0", "300");
    onScreen(app, "N6_1_6", [&](SettlementScreen* s) {
        onModal<SettleBillDialog>([&](SettleBillDialog* d) {
            EXPECT_EQ(child<QLineEdit>(d, "cphm")->text(), QStringLiteral("京A12345"));
            QTest::keyClick(d, Qt::Key_F1);
            EXPECT_EQ(msg.last(), QStringLiteral("[本次收款金额]不能为空！"));
            EXPECT_TRUE(d->payment()->hasFocus());
            QTest::keyClicks(d->payment(), QStringLiteral("50"));
            QTest::keyClick(d, Qt::Key_F1);
            EXPECT_EQ(msg.last(), QStringLiteral("[收款方式]不能为空！"));
            EXPECT_TRUE(child<QComboBox>(d, "vm_fkfs")->hasFocus());
            choose(child<QComboBox>(d, "vm_fkfs"), QStringLiteral("现金"));
            QTest::keyClick(d, Qt::Key_F1);
            EXPECT_EQ(msg.last(), QStringLiteral("经手人不能为空！"));
            EXPECT_TRUE(child<QComboBox>(d, "vm_ywy")->hasFocus());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        press(s, Qt::Key_F5);
    });
    EXPECT_EQ(app.journalRows(SettlementKind::RepairReceivable), 0);
}

// Settle-all closes on F4 and on Esc without writing a record.
TEST(SettleDialogs, SettleAllClosesOnF4AndEsc) {
    Messages msg;
    App app;
    app.bill(SettlementKind::SalesReturnRefund, QStringLiteral("XSTH20261214-0001"), QStringLiteral("宏达汽配"), "30", "0", "30",
             QStringLiteral("2026-12-14"), QStringLiteral("XS20261201-0001"));
    onScreen(app, "N6_1_4", [&](SettlementScreen* s) {
        for (Qt::Key k : {Qt::Key_F4, Qt::Key_Escape}) {
            onModal<SettleAllDialog>([&](SettleAllDialog* d) {
                EXPECT_EQ(child<QLineEdit>(d, "vm_yfje")->text(), QStringLiteral("30.00"));
                EXPECT_TRUE(child<QLineEdit>(d, "vm_yfje")->alignment() & Qt::AlignRight);
                pay(d, "30");
                QTest::keyClick(d, k);
            });
            QApplication::setActiveWindow(s);
            press(s, Qt::Key_F6);
            // One customer listed: the question names it.
            EXPECT_EQ(msg.last(), QStringLiteral("注意：结算中存在 [宏达汽配] 的一个或多个单据\n\n确认一起结算？"));
        }
        EXPECT_EQ(s->billGrid()->rowCount(), 1);
    });
    EXPECT_EQ(app.journalRows(SettlementKind::SalesReturnRefund), 0);
}

namespace {

// The five settlement screens, each with one open bill of its kind.
struct Member {
    const char* item;
    SettlementKind kind;
    const char* number;
    const char* source;  // the bill a return belongs to
} const kMembers[] = {{"N6_1_1", SettlementKind::SalesReceivable, "XS20261214-0001", ""},
                      {"N6_1_2", SettlementKind::StockInPayable, "RK20261214-0001", ""},
                      {"N6_1_4", SettlementKind::SalesReturnRefund, "XSTH20261214-0001", "XS20261201-0001"},
                      {"N6_1_5", SettlementKind::StockInReturnRefund, "RKTH20261214-0001", "RK20261201-0001"},
                      {"N6_1_6", SettlementKind::RepairReceivable, "WX2026120001", ""}};

// Types a payment beyond the range of amounts, then walks the dialog with Enter: the payment keeps
// twelve whole digits, Enter from 经手人 only reaches 确定, and only Enter on 确定 asks (answered No).
template <class D>
void enterWalk(D* d, Messages& msg) {
    auto* box = d->payment();
    box->clear();
    QTest::keyClicks(box, QStringLiteral("12345678901234"));
    EXPECT_EQ(box->text(), QStringLiteral("123456789012"));
    box->clear();
    QTest::keyClicks(box, QStringLiteral("-99999999999999.999"));
    EXPECT_EQ(box->text(), QStringLiteral("-999999999999.99"));
    pay(d, "100");
    auto* handler = child<QComboBox>(d, "vm_ywy");
    auto* ok = child<QPushButton>(d, "Btn_ysk_js1");
    handler->setFocus();
    const auto shown = msg.texts.size();
    QTest::keyClick(handler, Qt::Key_Return);
    EXPECT_TRUE(ok->hasFocus());
    EXPECT_EQ(msg.texts.size(), shown);  // nothing asked, nothing written
    msg.answers = {QMessageBox::No};
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(msg.last(), QStringLiteral("确认结算？\n\n"));
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d, Qt::Key_Escape);
}

}  // namespace

// On all five screens, 单结 and 查结 alike: Enter, Enter from 经手人 records no payment, and the
// payment box refuses what leaves the range as it is typed.
TEST(SettleDialogs, EnterStopsOnConfirmAndThePaymentStaysInRange) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.item);
        Messages msg;
        App app;
        const qint64 id = app.bill(m.kind, QString::fromLatin1(m.number), QStringLiteral("宏达汽配"), "100", "0", "100",
                                   QStringLiteral("2026-12-14"), QString::fromLatin1(m.source));
        onScreen(app, m.item, [&](SettlementScreen* s) {
            ASSERT_EQ(s->billGrid()->rowCount(), 1);
            bool single = false, all = false;
            onModal<SettleBillDialog>([&](SettleBillDialog* d) {
                single = true;
                enterWalk(d, msg);
            });
            press(s, Qt::Key_F5);
            onModal<SettleAllDialog>([&](SettleAllDialog* d) {
                all = true;
                enterWalk(d, msg);
            });
            QApplication::setActiveWindow(s);
            press(s, Qt::Key_F6);
            EXPECT_TRUE(single && all);
        });
        EXPECT_EQ(app.journalRows(m.kind), 0);
        EXPECT_EQ(app.column(m.kind, id, finance::settlementVariant(m.kind).owed), QStringLiteral("100"));
    }
}

// A listed bill whose owed amount is no number: F6 names it before its question, and the
// settle-all dialog opened over such a list (another station wrote the text after the question)
// shows why there is no total, and F1 says it again instead of asking to settle; nothing is written.
TEST(SettleDialogs, SettleAllWithoutATotalAsksNothing) {
    Messages msg;
    App app;
    app.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0001"), QStringLiteral("宏达汽配"), "100", "0", "100");
    const qint64 bad = app.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0002"), QStringLiteral("宏达汽配"), "50", "0", "50");
    app.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET kv_sqje = 'abc' WHERE id = :id"), {{QStringLiteral(":id"), bad}});
    const QString why = QStringLiteral("单据编号为【XS20261214-0002】的记录中，【尚欠金额】“abc”不是数字，不能结算！");
    onScreen(app, "N6_1_1", [&](SettlementScreen* s) {
        ASSERT_EQ(s->billGrid()->rowCount(), 2);
        press(s, Qt::Key_F6);
        EXPECT_EQ(msg.last(), why);
        EXPECT_FALSE(msg.texts.join(u'|').contains(QStringLiteral("确认一起结算")));
        EXPECT_EQ(QApplication::activeModalWidget(), s);

        bool ran = false;
        onModal<SettleAllDialog>([&](SettleAllDialog* d) {
            ran = true;
            const QString shown = msg.last();
            EXPECT_TRUE(shown.contains(QStringLiteral("XS20261214-0002"))) << shown.toStdString();
            EXPECT_FALSE(d->total().has_value());
            EXPECT_EQ(child<QLineEdit>(d, "kv_ssje")->text(), QString());
            pay(d, "150");
            const auto count = msg.texts.size();
            QTest::keyClick(d, Qt::Key_F1);
            EXPECT_EQ(msg.texts.size(), count + 1);
            EXPECT_EQ(msg.last(), shown);
            EXPECT_FALSE(msg.texts.contains(QStringLiteral("确认结算？\n\n")));
            EXPECT_TRUE(d->isVisible());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        std::unique_ptr<SettleAllDialog> d(createSettleAllDialog(app.ctx, SettlementKind::SalesReceivable, s,
                                                                 finance::SettlementRules(app.f.session(), SettlementKind::SalesReceivable)
                                                                     .billFilter(finance::SettlementSearch{})));
        d->exec();
        EXPECT_TRUE(ran);
    });
    EXPECT_EQ(app.journalRows(SettlementKind::SalesReceivable), 0);
    EXPECT_EQ(logRows(app, QStringLiteral("销售应收款结算(查结)")), 0);
}

// A sales return stored by an earlier version owing -0.01 is not listed on 销售退货结算 and not in
// its footer, so F6's total is the footer's and settles what can be settled. A listed bill that comes
// to owe less than nothing (another station) is refused by F5 before its dialog opens, in words that
// say its owed amount is below 0, and F6 leaves it out. The same on every settlement screen.
TEST(SettleDialogs, ABillOwingLessThanNothingIsRefusedBeforeAnyQuestion) {
    struct Case {
        const char* item;
        SettlementKind kind;
        const char* prefix;
        int owedColumn;  // the footer cell of 尚欠金额
    } cases[] = {{"N6_1_4", SettlementKind::SalesReturnRefund, "XSTH20261214-", 7},
                 {"N6_1_5", SettlementKind::StockInReturnRefund, "RKTH20261214-", 7},
                 {"N6_1_1", SettlementKind::SalesReceivable, "XS20261214-", 7},
                 {"N6_1_2", SettlementKind::StockInPayable, "RK20261214-", 8},
                 {"N6_1_6", SettlementKind::RepairReceivable, "WX20261200", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Messages msg;
        App app;
        const auto& v = finance::settlementVariant(c.kind);
        const QString prefix = QString::fromLatin1(c.prefix);
        const QString src = v.isReturn() ? QStringLiteral("S-0001") : QString();
        const QString label = v.isReturn() ? QStringLiteral("退货单号") : QStringLiteral("单据编号");
        const qint64 old =
            app.bill(c.kind, prefix + QStringLiteral("0001"), QStringLiteral("宏达汽配"), "18.11", "18.12", "-0.01", QStringLiteral("2026-12-14"), src);
        const qint64 open = app.bill(c.kind, prefix + QStringLiteral("0002"), QStringLiteral("宏达汽配"), "40", "10", "30", QStringLiteral("2026-12-14"), src);
        const qint64 other = app.bill(c.kind, prefix + QStringLiteral("0003"), QStringLiteral("宏达汽配"), "20", "0", "20", QStringLiteral("2026-12-14"), src);
        const auto totalShown = [&](const char* expected) {
            onModal<SettleAllDialog>([&](SettleAllDialog* d) {
                EXPECT_EQ(child<QLineEdit>(d, v.allTotalField.toLatin1().constData())->text(), QString::fromLatin1(expected));
                QTest::keyClick(d, Qt::Key_Escape);
            });
        };
        onScreen(app, c.item, [&](SettlementScreen* s) {
            // Listed and summed: only what can be settled; F6 asks for the footer's total.
            ASSERT_EQ(s->billGrid()->rowCount(), 2);
            EXPECT_EQ(s->billGrid()->footerText(c.owedColumn), QStringLiteral("￥50.00"));
            totalShown("50.00");
            press(s, Qt::Key_F6);

            // Another station leaves the current bill owing less than nothing: F5 refuses it at once.
            app.db().exec(QStringLiteral("UPDATE %1 SET %2 = '-0.01' WHERE id = :id").arg(v.billTable, v.owed), {{QStringLiteral(":id"), other}});
            ASSERT_EQ(s->billGrid()->currentId(), other);
            const qsizetype before = msg.texts.size();
            press(s, Qt::Key_F5);
            ASSERT_EQ(msg.texts.size(), before + 1);
            EXPECT_EQ(msg.last(), QStringLiteral("%1为【%2】的记录中，【尚欠金额】“-0.01”小于0，不能结算！").arg(label, prefix + QStringLiteral("0003")));
            EXPECT_EQ(QApplication::activeModalWidget(), s);

            // F6 settles what can be settled and leaves both bills owing less than nothing alone.
            onModal<SettleAllDialog>([&](SettleAllDialog* d) {
                EXPECT_EQ(child<QLineEdit>(d, v.allTotalField.toLatin1().constData())->text(), QStringLiteral("30.00"));
                pay(d, "30");
                QTest::keyClick(d, Qt::Key_F1);
            });
            press(s, Qt::Key_F6);
            EXPECT_EQ(s->billGrid()->rowCount(), 0);
        });
        EXPECT_EQ(app.journalRows(c.kind), 1);
        EXPECT_EQ(app.column(c.kind, open, v.owed), QStringLiteral("0"));
        EXPECT_EQ(app.column(c.kind, other, v.owed), QStringLiteral("-0.01"));
        EXPECT_EQ(app.column(c.kind, old, v.owed), QStringLiteral("-0.01"));
    }
}

// With nothing listed, every command on a row does nothing, and the records are empty.
TEST(SettlementScreenCommands, EmptyListDoesNothing) {
    Messages msg;
    App app;
    // Listed on another day only: the first list (today) is empty.
    app.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261201-0001"), QStringLiteral("宏达汽配"), "100", "0", "100",
             QStringLiteral("2026-12-01"));
    onScreen(app, "N6_1_1", [&](SettlementScreen* s) {
        EXPECT_EQ(s->billGrid()->rowCount(), 0);
        EXPECT_EQ(s->recordGrid()->rowCount(), 0);
        EXPECT_TRUE(child<QLineEdit>(s, "vm_dh")->hasFocus());
        for (Qt::Key k : {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F8}) press(s, k);
        press(s->billGrid()->view(), Qt::Key_Return);
        EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'|').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), s);

        // Unticking both dates lists every open bill; its records follow at once.
        dateField(s, "vm_rq2")->tick()->setChecked(false);
        press(s, Qt::Key_Insert);
        EXPECT_EQ(s->billGrid()->rowCount(), 1);
    });
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl")), 1);
}

// The records grid follows the first bill of a fresh list without a click.
TEST(SettlementScreenCommands, RecordsOfTheFirstBillAfterAQuery) {
    Messages msg;
    App app;
    const qint64 id = app.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261201-0001"), QStringLiteral("宏达汽配"), "100", "0", "100",
                               QStringLiteral("2026-12-01"));
    auto r = app.rules(SettlementKind::StockInPayable);
    ASSERT_TRUE(r.settle(*r.bill(id), test::payment("10")));
    ASSERT_TRUE(r.settle(*r.bill(id), test::payment("15")));
    onScreen(app, "N6_1_2", [&](SettlementScreen* s) {
        EXPECT_EQ(s->billGrid()->rowCount(), 0);
        dateField(s, "vm_rq2")->tick()->setChecked(false);
        press(s, Qt::Key_Insert);
        ASSERT_EQ(s->billGrid()->rowCount(), 1);
        EXPECT_EQ(s->recordGrid()->rowCount(), 2);
        EXPECT_EQ(s->recordGrid()->footerText(5), QStringLiteral("￥25.00"));
    });
}

// 取消 empties the filters and puts the dates back: from a month ago unticked, to today ticked.
// It does not query. Home and End jump to the number and the salesman.
TEST(SettlementScreenCommands, CancelAndKeys) {
    Messages msg;
    App app;
    onScreen(app, "N6_1_5", [&](SettlementScreen* s) {
        auto* from = dateField(s, "vm_rq1");
        auto* to = dateField(s, "vm_rq2");
        EXPECT_EQ(from->date(), QDate(2026, 11, 14));
        EXPECT_FALSE(from->isTicked());
        EXPECT_TRUE(to->isTicked());
        child<QLineEdit>(s, "vm_dh_th")->setText(QStringLiteral("RKTH"));
        child<QLineEdit>(s, "wldw")->setText(QStringLiteral("宏达"));
        child<QComboBox>(s, "vm_ywy")->setEditText(QStringLiteral("小李"));
        from->set(QDate(2026, 1, 1), true);
        to->set(QDate(2026, 2, 1), false);
        const int queries = logRows(app, QStringLiteral("入库退货结算(查询)"));
        press(s, Qt::Key_F4);
        EXPECT_EQ(child<QLineEdit>(s, "vm_dh_th")->text(), QString());
        EXPECT_EQ(child<QLineEdit>(s, "wldw")->text(), QString());
        EXPECT_EQ(child<QComboBox>(s, "vm_ywy")->currentText(), QString());
        EXPECT_EQ(from->date(), QDate(2026, 11, 14));
        EXPECT_FALSE(from->isTicked());
        EXPECT_EQ(to->date(), QDate(2026, 12, 14));
        EXPECT_TRUE(to->isTicked());
        EXPECT_EQ(logRows(app, QStringLiteral("入库退货结算(查询)")), queries);

        press(s, Qt::Key_End);
        EXPECT_TRUE(child<QComboBox>(s, "vm_ywy")->hasFocus());
        press(s, Qt::Key_Home);
        EXPECT_TRUE(child<QLineEdit>(s, "vm_dh")->hasFocus());
        // Enter walks the filters in their order.
        press(child<QLineEdit>(s, "vm_dh"), Qt::Key_Return);
        EXPECT_TRUE(child<QLineEdit>(s, "wldw")->hasFocus());
    });
}

// The customer look-up writes into the box of the page it was opened from; the history page
// searches with its own exact/fuzzy choice.
TEST(SettlementScreenCommands, LookUpOfBothPagesAndTheHistoryMatchChoice) {
    Messages msg;
    App app;
    ui::register_sales_screens(app.screens);
    app.db().insertRow(QStringLiteral("kv_khgl_khda"), {{QStringLiteral("khmc"), QStringLiteral("宏达汽配")},
                                                        {QStringLiteral("khmc_ty"), QStringLiteral("@@HDQP")},
                                                        {QStringLiteral("lxr"), QStringLiteral("王经理")}});
    const qint64 id = app.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0001"), QStringLiteral("宏达汽配"), "100", "0", "100");
    auto r = app.rules(SettlementKind::SalesReceivable);
    ASSERT_TRUE(r.settle(*r.bill(id), test::payment("10")));
    onScreen(app, "N6_1_1", [&](SettlementScreen* s) {
        const auto pick = [&](const char* tag) {
            onModal<CustomerLookup>([tag](CustomerLookup* l) {
                EXPECT_EQ(l->findChild<QLineEdit*>(QStringLiteral("form_bs"))->text(), QString::fromLatin1(tag));
                l->findChild<QLineEdit*>(QStringLiteral("khmc"))->setText(QStringLiteral("宏达"));
                l->grid()->setCurrentRow(0);
                l->confirm();
            });
        };
        pick("ysk");
        child<QToolButton>(s, "SB_wldw")->click();
        EXPECT_EQ(child<QLineEdit>(s, "wldw")->text(), QStringLiteral("宏达汽配"));
        EXPECT_EQ(child<QLineEdit>(s, "wldw1")->text(), QString());

        s->pages()->setCurrentIndex(1);
        EXPECT_EQ(s->historyGrid()->rowCount(), 1);
        EXPECT_EQ(s->focusWidget(), child<QLineEdit>(s, "vm_dh1"));
        pick("ysk1");
        QApplication::setActiveWindow(s);
        child<QToolButton>(s, "SB_wldw1")->click();
        EXPECT_EQ(child<QLineEdit>(s, "wldw1")->text(), QStringLiteral("宏达汽配"));

        // A part of the name: found fuzzy, not exact; page 1's choice plays no part.
        child<QLineEdit>(s, "wldw1")->setText(QStringLiteral("宏达"));
        child<QRadioButton>(s, "R_jq")->setChecked(true);
        press(s, Qt::Key_Insert);
        EXPECT_EQ(s->historyGrid()->rowCount(), 1);
        child<QRadioButton>(s, "R_jq1")->setChecked(true);
        child<QRadioButton>(s, "R_mh")->setChecked(true);
        press(s, Qt::Key_Insert);
        EXPECT_EQ(s->historyGrid()->rowCount(), 0);
        // The initials, exact.
        child<QLineEdit>(s, "wldw1")->setText(QStringLiteral("hdqp"));
        press(s, Qt::Key_Insert);
        EXPECT_EQ(s->historyGrid()->rowCount(), 1);
        EXPECT_EQ(app.lastLog(), QStringLiteral("销售应收款结算－历史(查询)"));
    });
}

// The ledger's footers count and total each side; 取消 resets names and dates but keeps 是否结清;
// Enter walks name, method, invoice type and runs 查询.
TEST(PartnerLedgerScreenMore, FootersClearAndKeys) {
    Messages msg;
    App app;
    app.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261201-0001"), QStringLiteral("宏达汽配"), "500", "200", "300",
             QStringLiteral("2026-12-01"));
    app.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261202-0001"), QStringLiteral("远东贸易"), "80", "0", "80",
             QStringLiteral("2026-12-02"));
    app.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261203-0001"), QStringLiteral("宏达汽配"), "120", "20", "100",
             QStringLiteral("2026-12-03"));
    app.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20260803-0001"), QStringLiteral("宏达汽配"), "70", "0", "70",
             QStringLiteral("2026-08-03"));  // older than three months
    TForm_main main(app.ctx);
    bool ran = false;
    onModal<TForm_cwgl_wlz>([&](TForm_cwgl_wlz* w) {
        ran = true;
        EXPECT_EQ(w->receivables()->footerText(0), QStringLiteral("应收款"));
        EXPECT_EQ(w->receivables()->footerText(1), QStringLiteral("合计"));
        EXPECT_EQ(w->receivables()->footerText(2), QStringLiteral("1"));
        EXPECT_EQ(w->receivables()->footerText(8), QStringLiteral("￥100.00"));
        EXPECT_EQ(w->payables()->footerText(0), QStringLiteral("应付款"));
        EXPECT_EQ(w->payables()->footerText(2), QStringLiteral("2"));
        EXPECT_EQ(w->payables()->footerText(8), QStringLiteral("￥380.00"));
        EXPECT_EQ(w->balance()->text(), QStringLiteral("-￥280.00"));
        EXPECT_TRUE(w->receivables()->view()->hasFocus());

        // No dates: the older bill counts too.
        child<QCheckBox>(w, "C_vm_rq1")->setChecked(false);
        child<QCheckBox>(w, "C_vm_rq2")->setChecked(false);
        choose(child<QComboBox>(w, "vm_sfjq"), QStringLiteral("否"));
        press(w, Qt::Key_Insert);
        EXPECT_EQ(w->receivables()->footerText(2), QStringLiteral("2"));
        EXPECT_EQ(w->balance()->text(), QStringLiteral("-￥210.00"));

        child<QLineEdit>(w, "wldw")->setText(QStringLiteral("宏达"));
        child<QRadioButton>(w, "R_jq")->setChecked(true);
        press(w, Qt::Key_F4);
        EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QString());
        EXPECT_TRUE(child<QRadioButton>(w, "R_mh")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(w, "C_vm_rq1")->isChecked());
        EXPECT_EQ(child<QDateEdit>(w, "vm_rq1")->date(), QDate(2026, 9, 14));
        EXPECT_EQ(child<QComboBox>(w, "vm_sfjq")->currentText(), QStringLiteral("否"));
        EXPECT_EQ(w->balance()->text(), QStringLiteral("-￥210.00"));  // no search ran

        press(child<QLineEdit>(w, "wldw"), Qt::Key_Return);
        EXPECT_TRUE(child<QComboBox>(w, "vm_fkfs")->hasFocus());
        press(child<QComboBox>(w, "vm_fkfs"), Qt::Key_Return);
        EXPECT_TRUE(child<QComboBox>(w, "vm_fplx")->hasFocus());
        // Enter in the last field runs 查询.
        const int searches = logRows(app, QStringLiteral("应收应付往来帐(查询)"));
        press(child<QComboBox>(w, "vm_fplx"), Qt::Key_Return);
        EXPECT_EQ(logRows(app, QStringLiteral("应收应付往来帐(查询)")), searches + 1);
        EXPECT_EQ(w->balance()->text(), QStringLiteral("-￥280.00"));  // the last three months again, still owing
        EXPECT_TRUE(w->receivables()->view()->hasFocus());
        press(w, Qt::Key_PageDown);
        EXPECT_TRUE(w->payables()->view()->hasFocus());
        w->reject();
    });
    main.runItem(QStringLiteral("N6_1_3"));
    EXPECT_TRUE(ran);
}

namespace {

// Whether row `row` of a grid is drawn with red text (some pixels strongly red, none selected).
bool drawnRed(ui::ListGrid* g, int row) {
    g->view()->clearSelection();
    g->view()->setCurrentIndex(QModelIndex());
    const QImage img = g->view()->viewport()->grab().toImage();
    const int top = g->view()->rowViewportPosition(row), height = g->view()->rowHeight(row);
    for (int y = top; y < top + height && y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) return true;
        }
    return false;
}

}  // namespace

// A returned line and a header with something returned are drawn red; the others are not. A
// number without a bill shows four empty lists and no message.
TEST(SalesStatementWindow, ReturnedRowsInRed) {
    Messages msg;
    App app;
    const QString bill = QStringLiteral("XS20261214-0001");
    app.bill(SettlementKind::SalesReceivable, bill, QStringLiteral("宏达汽配"), "100", "0", "100", QStringLiteral("2026-12-14"), {},
             {{QStringLiteral("kv_sfth"), QStringLiteral("1")}});
    app.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0002"), QStringLiteral("远东贸易"), "50", "0", "50");
    for (const char* xh : {"1", "2"})
        app.db().insertRow(QStringLiteral("vm64_xsgl_xsd_kd"), {{QStringLiteral("vm_dh"), bill}, {QStringLiteral("xh"), QString::fromLatin1(xh)},
                                                              {QStringLiteral("ljdh"), QStringLiteral("A100")}, {QStringLiteral("ljmc"), QStringLiteral("刹车片")},
                                                              {QStringLiteral("sl"), QStringLiteral("2")},
                                                              {QStringLiteral("kv_sfth"), QString::fromLatin1(*xh == '1' ? "1" : "0")}});
    {
        TForm_ysk_dz d(app.ctx);
        d.setBillNo(bill);
        d.show();
        ASSERT_EQ(d.lineGrid()->rowCount(), 2);
        EXPECT_TRUE(drawnRed(d.lineGrid(), 0));
        EXPECT_FALSE(drawnRed(d.lineGrid(), 1));
        EXPECT_TRUE(drawnRed(d.headerGrid(), 0));
        EXPECT_EQ(d.returnGrid()->rowCount(), 0);
    }
    {
        TForm_ysk_dz d(app.ctx);
        d.setBillNo(QStringLiteral("XS20261214-0002"));
        d.show();
        EXPECT_EQ(d.headerGrid()->rowCount(), 1);
        EXPECT_FALSE(drawnRed(d.headerGrid(), 0));
    }
    {
        TForm_ysk_dz d(app.ctx);
        d.setBillNo(QStringLiteral("XS20269999-0001"));
        d.show();
        for (ui::ListGrid* g : {d.headerGrid(), d.lineGrid(), d.returnGrid(), d.returnLineGrid()}) EXPECT_EQ(g->rowCount(), 0);
    }
    EXPECT_TRUE(msg.texts.isEmpty());
}

// 追款 on the repair screen names the plate and sets the order's date; opened again it shows the
// stored choice. Without its right the command is off.
TEST(SettlementScreenCommands, RepairDebtChasing) {
    Messages msg;
    App app;
    const qint64 id = app.bill(SettlementKind::RepairReceivable, QStringLiteral("WX2026120001"), QStringLiteral("李四"), "300", "0", "300");
    onScreen(app, "N6_1_6", [&](SettlementScreen* s) {
        for (int round = 0; round < 2; ++round) {
            onModal<TForm_yskjs_sj>([&](TForm_yskjs_sj* d) {
                EXPECT_EQ(d->objectName(), QStringLiteral("TWx_yskjs_sj_Form"));
                EXPECT_EQ(d->windowTitle(), QStringLiteral("设置追款时间"));
                EXPECT_EQ(child<QLabel>(d, "wldw")->text(), QStringLiteral("设置车辆【京A12345】追款时间："));
                if (round == 0) {
                    EXPECT_FALSE(child<QRadioButton>(d, "nd_sj_bs1")->isChecked());
                    child<QRadioButton>(d, "nd_sj_bs1")->setChecked(true);
                    child<QDateEdit>(d, "nd_bs1_sj")->setDate(QDate(2026, 12, 20));
                    QTest::keyClick(d, Qt::Key_F1);
                } else {
                    EXPECT_TRUE(child<QRadioButton>(d, "nd_sj_bs1")->isChecked());
                    EXPECT_EQ(child<QDateEdit>(d, "nd_bs1_sj")->date(), QDate(2026, 12, 20));
                    EXPECT_EQ(child<QDateEdit>(d, "nd_bs3_sj1")->date(), QDate(2026, 12, 14));
                    QTest::keyClick(d, Qt::Key_Escape);
                }
            });
            QApplication::setActiveWindow(s);
            press(s, Qt::Key_F8);
        }
    });
    EXPECT_EQ(app.column(SettlementKind::RepairReceivable, id, QStringLiteral("nd_sj_bs")), QStringLiteral("1"));
    EXPECT_EQ(app.column(SettlementKind::RepairReceivable, id, QStringLiteral("nd_sj1")), QStringLiteral("2026-12-20"));
    EXPECT_EQ(app.column(SettlementKind::RepairReceivable, id, QStringLiteral("vm_hzrq")), QStringLiteral("2026-12-20"));
    EXPECT_EQ(app.lastLog(), QStringLiteral("维修应收款结算(设置追款时间)"));  // the screen does not query again
    EXPECT_EQ(logRows(app, QStringLiteral("维修应收款结算(设置追款时间)")), 1);

    App denied;
    denied.withoutRight("qx574");
    denied.bill(SettlementKind::RepairReceivable, QStringLiteral("WX2026120001"), QStringLiteral("李四"), "300", "0", "300");
    onScreen(denied, "N6_1_6", [&](SettlementScreen* s) {
        EXPECT_FALSE(child<QPushButton>(s, "zk")->isEnabled());
        const int shown = int(msg.texts.size());
        press(s, Qt::Key_F8);
        EXPECT_EQ(int(msg.texts.size()), shown);
        EXPECT_EQ(QApplication::activeModalWidget(), s);
    });
}

// An export the user cancels still writes its log row, on either page; nothing is written to disk.
TEST(SettlementScreenCommands, CancelledExportStillLogs) {
    Messages msg;
    App app;
    const qint64 id = app.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0001"), QStringLiteral("宏达汽配"), "100", "0", "100");
    auto r = app.rules(SettlementKind::SalesReceivable);
    ASSERT_TRUE(r.settle(*r.bill(id), test::payment("10")));
    onScreen(app, "N6_1_1", [&](SettlementScreen* s) {
        for (int page : {0, 1}) {
            s->pages()->setCurrentIndex(page);
            kv::ui::answerNextFileDialog([](QFileDialog&) { return QString(); });
            QApplication::setActiveWindow(s);
            press(s, Qt::Key_F11);
        }
    });
    EXPECT_EQ(logRows(app, QStringLiteral("销售应收款结算(导出)")), 1);
    EXPECT_EQ(logRows(app, QStringLiteral("销售应收款结算－历史(导出)")), 1);
}

// The finance screens used offscreen as a bookkeeper would, from the main menu: the five settlement
// screens with their single-bill and settle-all dialogs, the delete, the statement of a sales bill,
// the debt-chasing date and the partner ledger, with the database checked afterwards.
#include "financeapp.h"
#include "support/screenshots.h"
#include "support/titleclicks.h"

#include "db/dataplace.h"
#include "finance/cwgl_wlz.h"
#include "finance/ysk_dz.h"
#include "finance/ysk_js.h"
#include "finance/ysk_jsall.h"
#include "finance/ysk_main.h"
#include "finance/yskjs_sj.h"
#include "framework/filedialogs.h"
#include "framework/billwindow.h"
#include "framework/datefield.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "shell/main.h"
#include "shell/mainmenu.h"
#include "framework/preview.h"
#include "shell/session.h"
#include "stockin/rkgl_khcx.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>

using namespace kv;
using finance::SettlementKind;

namespace kv::ui {
// Declared by hand because the two tests that open a stock-in bill or the supplier look-up must
// add these screens to app.screens themselves before they use them.
void register_stockin_screens(ScreenCatalog& catalog);
}  // namespace kv::ui

using namespace financeui;

namespace {

// One row per settlement screen. item is the menu entry handed to runItem, kind picks the rules
// and table names through settlementVariant, caption is the expected window title as UTF-8 bytes,
// and shot is the base name of the screenshots, to which "-js", "-jsall" and "-history" are
// appended.
struct Variant {
    const char* item;
    SettlementKind kind;
    const char* caption;
    const char* shot;
};

// The order matters in one place: the test of the record total takes index 1 and expects the sales
// receivables there. The other tests walk the whole table, so a row added here is run through all
// of them.
const Variant kVariants[] = {
    {"N6_1_6", SettlementKind::RepairReceivable, "维修应收款", "finance-wx-ysk"},
    {"N6_1_1", SettlementKind::SalesReceivable, "应收款", "finance-ysk"},
    {"N6_1_4", SettlementKind::SalesReturnRefund, "销售退货结算", "finance-ysk-th"},
    {"N6_1_2", SettlementKind::StockInPayable, "应付款", "finance-yfk"},
    {"N6_1_5", SettlementKind::StockInReturnRefund, "入库退货结算", "finance-yfk-th"},
};

// Builds a bill number whose counter is padded to four digits, so that up to 9999 the text order
// equals the numeric order. SalesReceivable with 1 gives "XS20261214-0001", while the repair
// number has no dash: "WX202612000001". Repair is the final else, so a kind added to the enum gets
// the WX prefix unless it is given a branch of its own.
QString numberOf(SettlementKind k, int n) {
    const char* prefix = k == SettlementKind::SalesReceivable     ? "XS20261214-"
                         : k == SettlementKind::StockInPayable    ? "RK20261214-"
                         : k == SettlementKind::SalesReturnRefund ? "XSTH20261214-"
                         : k == SettlementKind::StockInReturnRefund ? "RKTH20261214-"
                                                                    : "WX20261200";
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

}  // namespace

// Every settlement screen from its menu item: today's open bills listed, one bill paid in part
// through 单结, then all listed bills through 查结, and the payments found on the history page.
TEST(SettlementScreens, SettleFromEveryMenuItem) {
    // Each pass builds its own Messages and App, so the row counts and the last log line checked
    // below belong to one variant alone. The trace puts the menu item into any failure message, as
    // the same lines run for five screens.
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.item);
        Messages msg;
        App app;
        const auto& var = finance::settlementVariant(v.kind);
        const bool ret = var.isReturn();
        // The three amounts are the total, the part already paid and the part still owed. The
        // return kinds also get the number of a source bill; the others pass an empty string. The
        // returned id is kept to read the row back from the database later.
        const qint64 a = app.bill(v.kind, numberOf(v.kind, 1), QStringLiteral("宏达汽配"), "100", "0", "100", QStringLiteral("2026-12-14"),
                                  ret ? QStringLiteral("SRC-1") : QString());
        const qint64 b = app.bill(v.kind, numberOf(v.kind, 2), QStringLiteral("远东贸易"), "50", "0", "50", QStringLiteral("2026-12-14"),
                                  ret ? QStringLiteral("SRC-2") : QString());
        // Still open, but dated outside the day the screen starts on. It must be missing from the
        // two rows listed at the start and from the 120.00 that 查结 adds up, which would be 200.00
        // with it.
        app.bill(v.kind, numberOf(v.kind, 3), QStringLiteral("远东贸易"), "80", "0", "80", QStringLiteral("2026-11-30"),
                 ret ? QStringLiteral("SRC-3") : QString());
        TForm_main main(app.ctx);
        // The expectations sit in a callback that runs only if the screen really opens. Without
        // this flag a menu item that opened nothing would skip them all and the test would still
        // pass.
        bool ran = false;
        // The handler has to be set before runItem, because runItem does not come back until the
        // modal screen is closed. The same holds for each dialog inside: first onModal, then the
        // key that opens it.
        onModal<SettlementScreen>([&](SettlementScreen* s) {
            ran = true;
            EXPECT_EQ(s->objectName(), var.screenClass);
            EXPECT_EQ(s->windowTitle(), QString::fromUtf8(v.caption));
            EXPECT_EQ(s->pages()->currentIndex(), 0);
            EXPECT_EQ(s->pages()->tabText(0), var.tab1);
            EXPECT_LE(s->width(), 1366);
            EXPECT_LE(s->height(), 768);
            // It fits a 1024 x 768 screen.
            EXPECT_LE(s->minimumSizeHint().width(), 1024);
            EXPECT_LE(s->minimumSizeHint().height(), 740);
            // Opened on the open bills of today, newest first.
            EXPECT_EQ(s->billGrid()->rowCount(), 2);
            EXPECT_EQ(app.lastLog(), var.logPrefix + QStringLiteral("(查询)"));
            EXPECT_EQ(child<QComboBox>(s, "vm_fkfs")->count(), 4);
            // The button must be present exactly when the variant has dunning, so this one line
            // checks both its presence and its absence.
            EXPECT_EQ(s->findChild<QPushButton*>(QStringLiteral("zk")) != nullptr, var.dunning);
            test::saveScreenshot(s, QString::fromLatin1(v.shot));

            // 单结 on the older bill: 30 of 100.
            s->billGrid()->setCurrentRow(1);
            // Both bills bear the same date, so row 0 is the one entered second and row 1 the
            // first, the bill of 100. The later steps rely on this order too.
            EXPECT_EQ(s->billGrid()->currentId(), a);
            onModal<SettleBillDialog>([&](SettleBillDialog* d) {
                EXPECT_EQ(d->objectName(), var.singleClass);
                EXPECT_EQ(child<QLineEdit>(d, "wldw")->text(), QStringLiteral("宏达汽配"));
                EXPECT_EQ(child<QLineEdit>(d, "vm_yisje")->text(), QStringLiteral("100"));
                // findText gives -1 when there is no such entry: putting the amount on account is
                // not offered as a way of paying a bill.
                EXPECT_EQ(child<QComboBox>(d, "vm_fkfs")->findText(QStringLiteral("挂帐")), -1);
                EXPECT_TRUE(d->payment()->hasFocus());
                // Paying 30 of 100 leaves 70, which the dialog shows as a debt with a minus sign,
                // in figures and in Chinese capital numerals. The labels are checked before F1, so
                // they must follow the typed amount at once.
                pay(d, "30");
                EXPECT_EQ(child<QLabel>(d, "L_ye_bt")->text(), QStringLiteral("欠款："));
                EXPECT_EQ(child<QLabel>(d, "L_ye")->text(), QStringLiteral("-￥70.00"));
                EXPECT_EQ(child<QLabel>(d, "L_rmb")->text(), QStringLiteral("-柒拾圆整"));
                test::saveScreenshot(d, QString::fromLatin1(v.shot) + QStringLiteral("-js"));
                QTest::keyClick(d, Qt::Key_F1);
            });
            press(s, Qt::Key_F5);
            EXPECT_EQ(msg.last(), QStringLiteral("确认结算？\n\n"));
            // Read from the database and compared as text, so the two decimals count: 100 - 30 is
            // stored as "70.00".
            EXPECT_EQ(app.column(v.kind, a, var.owed), QStringLiteral("70.00"));
            // A bill paid in part is still open and stays on the list. The selection is then set
            // again, first to the paid bill and then to the other, to show that the record grid
            // follows the current row and does not keep the payment of the previous one.
            EXPECT_EQ(s->billGrid()->rowCount(), 2);
            s->billGrid()->setCurrentRow(1);
            EXPECT_EQ(s->recordGrid()->rowCount(), 1);  // the payment record of the selected bill
            s->billGrid()->setCurrentRow(0);
            EXPECT_EQ(s->recordGrid()->rowCount(), 0);

            // 查结: both listed bills, 70 + 50.
            onModal<SettleAllDialog>([&](SettleAllDialog* d) {
                EXPECT_EQ(d->objectName(), var.allClass);
                EXPECT_EQ(child<QLineEdit>(d, var.allTotalField.toLatin1().constData())->text(), QStringLiteral("120.00"));
                // 100 is less than the 120.00 due, so F1 is refused and the dialog stays open.
                // That is why the second amount can be typed into the same dialog, and only its F1
                // closes it.
                pay(d, "100");
                QTest::keyClick(d, Qt::Key_F1);
                EXPECT_TRUE(msg.last().startsWith(QStringLiteral("[")));  // refused: below the total
                EXPECT_TRUE(msg.last().contains(QStringLiteral("￥120.00")));
                test::saveScreenshot(d, QString::fromLatin1(v.shot) + QStringLiteral("-jsall"));
                pay(d, "120");
                QTest::keyClick(d, Qt::Key_F1);
            });
            // The closed dialog was the active window. The screen is made active again before the
            // next key is sent to it.
            QApplication::setActiveWindow(s);
            press(s, Qt::Key_F6);
            // The list holds bills of two partners, which brings up this extra question. It is
            // looked for among all the messages, not as the last one, because the refusal in the
            // dialog and others may come after or before it.
            EXPECT_TRUE(msg.texts.contains(var.isRepair() ? QStringLiteral("注意：结算中存在有多个客户的单据\n\n确认一起结算？")
                                                          : QStringLiteral("注意：结算中存在有多个供应商的单据\n\n确认一起结算？")));
            EXPECT_EQ(s->billGrid()->rowCount(), 0);
            EXPECT_EQ(app.column(v.kind, a, var.owed), QStringLiteral("0"));
            EXPECT_EQ(app.column(v.kind, b, var.paid), QStringLiteral("50.00"));
            // One journal row per payment and bill: 30 from the single settlement, then 70 and 50
            // from settling all. Settling two bills together therefore writes two rows, not one of
            // 120.
            EXPECT_EQ(app.journalRows(v.kind), 3);

            // The history page lists the three payments.
            s->pages()->setCurrentIndex(1);
            EXPECT_EQ(s->historyGrid()->rowCount(), 3);
            EXPECT_EQ(app.lastLog(), var.logPrefix + QStringLiteral("－历史(查询)"));
            if (var.isRepair()) {
                const QTableView* view = s->historyGrid()->view();
                QStringList titles;
                // Starts at 1 to leave out the first column of the view, and passes over hidden
                // ones, so the list holds just the titles a user reads. In it 发票号 stands at
                // position 9 counted from 0, the same index that is used for the query column
                // checked next.
                for (int c = 1; c < view->model()->columnCount(); ++c)
                    if (!view->isColumnHidden(c)) titles << view->model()->headerData(c, Qt::Horizontal).toString();
                EXPECT_EQ(titles, (QStringList{QStringLiteral("单据编号"), QStringLiteral("结算日期"), QStringLiteral("车牌号码"),
                                               QStringLiteral("客户名称"), QStringLiteral("联系人"), QStringLiteral("保单号"),
                                               QStringLiteral("应收金额"), QStringLiteral("已收金额"), QStringLiteral("付款方式"),
                                               QStringLiteral("发票号"), QStringLiteral("经手人")}));
                // The invoice number of the journal, not the cheque number typed at the payment.
                EXPECT_EQ(s->historyGrid()->query()->columns()[9].field, QStringLiteral("vm_fph"));
            }
            test::saveScreenshot(s, QString::fromLatin1(v.shot) + QStringLiteral("-history"));
            // Closing the screen ends its modal loop and lets runItem return; the checks after it
            // depend on this.
            s->reject();
        });
        main.runItem(QString::fromLatin1(v.item));
        EXPECT_TRUE(ran);
    }
}

// Sales receivables: the statement on Enter, the debt-chasing date, delete with its question,
// and the rights that gate them.
TEST(SettlementScreens, StatementDunningAndDelete) {
    Messages msg;
    App app;
    const QString bill = QStringLiteral("XS20261214-0001");
    const qint64 id = app.bill(SettlementKind::SalesReceivable, bill, QStringLiteral("宏达汽配"), "100", "0", "100");
    app.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET kv_sfth = '1' WHERE id = %1").arg(id));
    // Two bill lines here and, below, two returns with one line each: the statement must show
    // exactly 2, 2 and 2 under its single header row. The same rows serve later to prove that the
    // delete takes them along.
    for (const char* part : {"A100", "B200"})
        app.db().insertRow(QStringLiteral("vm64_xsgl_xsd_kd"), {{QStringLiteral("vm_dh"), bill}, {QStringLiteral("ljdh"), QString::fromLatin1(part)},
                                                              {QStringLiteral("sl"), QStringLiteral("2")}, {QStringLiteral("sxsj"), QStringLiteral("25")}});
    for (const char* ret : {"XSTH20261214-0001", "XSTH20261214-0002"}) {
        app.db().insertRow(QStringLiteral("vm64_xsgl_khzl_th"), {{QStringLiteral("vm_dh"), bill}, {QStringLiteral("vm_dh_th"), QString::fromLatin1(ret)}});
        app.db().insertRow(QStringLiteral("vm64_xsgl_xsd_kd_th"), {{QStringLiteral("vm_dh"), bill}, {QStringLiteral("vm_dh_th"), QString::fromLatin1(ret)}});
    }
    // A second bill, without lines or returns. It puts the bill under test in row 1, and because
    // it owns no detail rows, the table counts after the delete can be compared with 0 without a
    // condition.
    app.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261214-0002"), QStringLiteral("远东贸易"), "60", "0", "60");
    TForm_main main(app.ctx);
    bool ran = false;
    onModal<SettlementScreen>([&](SettlementScreen* s) {
        ran = true;
        s->billGrid()->setCurrentRow(1);
        // Everything below acts on the selected row, so a wrong row must stop here. Inside a
        // lambda ASSERT leaves only the lambda, not the test function.
        ASSERT_EQ(s->billGrid()->currentText(QStringLiteral("vm_dh")), bill);

        // Enter on the bill: its statement.
        onModal<TForm_ysk_dz>([&](TForm_ysk_dz* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("销售财务对帐"));
            EXPECT_EQ(d->headerGrid()->rowCount(), 1);
            EXPECT_EQ(d->lineGrid()->rowCount(), 2);
            EXPECT_EQ(d->returnGrid()->rowCount(), 2);
            EXPECT_EQ(d->returnLineGrid()->rowCount(), 2);
            test::saveScreenshot(d, QStringLiteral("finance-ysk-dz"));
            d->reject();
        });
        // The key goes to the table view, not to the screen, since Enter opens the statement only
        // for the bill under the cursor of that grid.
        press(s->billGrid()->view(), Qt::Key_Return);

        // 追款 (F8): from a day on.
        onModal<TForm_yskjs_sj>([&](TForm_yskjs_sj* d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("TXs_yskjs_sj_Form"));
            EXPECT_EQ(child<QLabel>(d, "wldw")->text(), QStringLiteral("设置客户【宏达汽配】追款时间："));
            EXPECT_FALSE(child<QRadioButton>(d, "nd_sj_bs1")->isChecked());
            EXPECT_EQ(child<QDateEdit>(d, "nd_bs2_sj2")->date(), QDate(2026, 12, 15));
            test::saveScreenshot(d, QStringLiteral("finance-yskjs-sj"));
            // No kind of date has been chosen yet, so the first F1 is refused with a message and
            // the dialog stays open. After the third choice, from a day on, and its date are set,
            // the second F1 is accepted and the row holds "3" and "2026-12-20".
            QTest::keyClick(d, Qt::Key_F1);
            EXPECT_EQ(msg.last(), QStringLiteral("请选择是【具体某一天/某一段日期/某日期以后】追款！"));
            child<QRadioButton>(d, "nd_sj_bs3")->setChecked(true);
            child<QDateEdit>(d, "nd_bs3_sj1")->setDate(QDate(2026, 12, 20));
            QTest::keyClick(d, Qt::Key_F1);
        });
        QApplication::setActiveWindow(s);
        press(s, Qt::Key_F8);
        EXPECT_EQ(msg.last(), QStringLiteral("\n设置追款时间成功，系统会自动提醒您追款！\n"));
        EXPECT_EQ(app.column(SettlementKind::SalesReceivable, id, QStringLiteral("nd_sj_bs")), QStringLiteral("3"));
        EXPECT_EQ(app.column(SettlementKind::SalesReceivable, id, QStringLiteral("nd_sj1")), QStringLiteral("2026-12-20"));

        // 删除 (F3): the question names the bill; No keeps it, Yes deletes it with its lines and returns.
        msg.answers = {QMessageBox::No};
        // The one queued answer, No, is used up by this press. The second F3 finds the queue empty
        // and gets the default answer of Messages, which lets the delete go through.
        press(s, Qt::Key_F3);
        EXPECT_EQ(msg.last(), QStringLiteral("删除后数据将不能恢复，且数量不能回归库存\n\n若要数量回归库存，请到销售退货中退货！！\n\n确定要删除【%1】号单吗？？").arg(bill));
        EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
        EXPECT_EQ(s->billGrid()->rowCount(), 2);
        press(s, Qt::Key_F3);
        EXPECT_EQ(s->billGrid()->rowCount(), 1);
        EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 0);
        EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl_th")), 0);
        EXPECT_EQ(app.lastLog(), QStringLiteral("销售应收款结算(删除)"));
        s->reject();
    });
    main.runItem(QStringLiteral("N6_1_1"));
    EXPECT_TRUE(ran);
}

// Takes two rights away before the window is built, then tries the same commands by button and by
// key. A disabled button is not enough, as F3 and F5 could still reach the command, so both ways
// are checked.
TEST(SettlementScreens, RightsGateTheCommands) {
    Messages msg;
    App app;
    app.withoutRight("qx240");  // 删除 of the payables
    app.withoutRight("qx241");  // 单结
    const qint64 id = app.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261214-0001"), QStringLiteral("宏达汽配"), "100", "0", "100");
    TForm_main main(app.ctx);
    bool ran = false;
    onModal<SettlementScreen>([&](SettlementScreen* s) {
        ran = true;
        EXPECT_FALSE(child<QPushButton>(s, "del")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(s, "Btn_js")->isEnabled());
        // Settling all hangs on a right of its own: losing 单结 must not disable it.
        EXPECT_TRUE(child<QPushButton>(s, "Btn_jsall")->isEnabled());
        const int shown = int(msg.texts.size());
        press(s, Qt::Key_F3);
        press(s, Qt::Key_F5);
        // No new message means the keys did not even ask a question, and the active modal window
        // still being the screen means no dialog was opened.
        EXPECT_EQ(int(msg.texts.size()), shown);
        EXPECT_EQ(QApplication::activeModalWidget(), s);
        s->reject();
    });
    main.runItem(QStringLiteral("N6_1_2"));
    EXPECT_TRUE(ran);
    // Still the text "100" as inserted. A settlement would have rewritten it in the form seen in
    // the first test, such as "70.00".
    EXPECT_EQ(app.column(SettlementKind::StockInPayable, id, QStringLiteral("vm_sqje")), QStringLiteral("100"));
}

// A posted payment record stays: no screen offers a command that deletes one, and no key on the
// record grid or the history grid removes it; the bill keeps what was paid. (F3 on page 1 is the
// delete of the whole bill, asked first; answered No it changes nothing.)
TEST(SettlementScreens, PaymentRecordsCannotBeDeleted) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.item);
        Messages msg;
        App app;
        const auto& var = finance::settlementVariant(v.kind);
        const qint64 id = app.bill(v.kind, numberOf(v.kind, 1), QStringLiteral("李四"), "300", "0", "300", QStringLiteral("2026-12-14"),
                                   var.isReturn() ? QStringLiteral("SRC-1") : QString());
        // The payment is posted through the rules, without the dialogs, so the screen opens on a
        // bill that already has one record: 100 paid of 300, with 200 still owed.
        auto r = app.rules(v.kind);
        ASSERT_TRUE(r.settle(*r.bill(id), test::payment("100")));
        // Reads both columns afresh at each call and joins them into one text, so a single
        // comparison before and after the screen covers the paid and the owed amount.
        const auto amounts = [&] { return app.column(v.kind, id, var.paid) + u'/' + app.column(v.kind, id, var.owed); };
        const QString before = amounts();
        TForm_main main(app.ctx);
        bool ran = false;
        onModal<SettlementScreen>([&](SettlementScreen* s) {
            ran = true;
            // Gathers every button and action with 删除 in its text. The expected list has one
            // entry, the delete of the whole bill, so any further delete command, visible or
            // hidden, makes the comparison fail.
            QStringList deletes;
            for (QPushButton* b : s->findChildren<QPushButton*>())
                if (b->text().contains(QStringLiteral("删除"))) deletes << b->objectName() + u':' + b->text();
            for (QAction* a : s->findChildren<QAction*>())
                if (a->text().contains(QStringLiteral("删除"))) deletes << a->text();
            EXPECT_EQ(deletes, QStringList{QStringLiteral("del:删除(F3)")});

            ASSERT_EQ(s->billGrid()->rowCount(), 1);
            ASSERT_EQ(s->recordGrid()->rowCount(), 1);
            // From here on all questions are answered No. F3 on the first page may ask about
            // deleting the bill, and a Yes would remove the bill this test still has to look at.
            msg.fallback = QMessageBox::No;
            s->recordGrid()->view()->setFocus();
            for (Qt::Key key : {Qt::Key_Delete, Qt::Key_F3, Qt::Key_Return}) press(s->recordGrid()->view(), key);
            EXPECT_EQ(s->recordGrid()->rowCount(), 1);

            s->pages()->setCurrentIndex(1);
            ASSERT_EQ(s->historyGrid()->rowCount(), 1);
            const int shown = int(msg.texts.size());
            s->historyGrid()->view()->setFocus();
            for (Qt::Key key : {Qt::Key_Delete, Qt::Key_F3, Qt::Key_Return}) press(s->historyGrid()->view(), key);
            EXPECT_EQ(int(msg.texts.size()), shown);  // nothing asked on the history page
            EXPECT_EQ(s->historyGrid()->rowCount(), 1);
            s->reject();
        });
        main.runItem(QString::fromLatin1(v.item));
        EXPECT_TRUE(ran);
        EXPECT_EQ(app.journalRows(v.kind), 1);
        EXPECT_EQ(amounts(), before);
    }
}

// A payment whose amount is no number: the records of its bill cannot form their total, which
// each search tells once (the records follow the bill once, not twice).
TEST(SettlementScreens, ARecordTotalThatCannotBeFormedIsToldOncePerSearch) {
    Messages msg;
    App app;
    const Variant& v = kVariants[1];  // 应收款
    const auto& var = finance::settlementVariant(v.kind);
    const qint64 id = app.bill(v.kind, numberOf(v.kind, 1), QStringLiteral("李四"), "300", "0", "300", QStringLiteral("2026-12-14"));
    auto r = app.rules(v.kind);
    ASSERT_TRUE(r.settle(*r.bill(id), test::payment("100")));
    // Done after the settlement, which needs proper numbers to work with. The update has no
    // condition because the journal holds only the one row just written.
    app.db().exec(QStringLiteral("UPDATE %1 SET %2 = 'abc'").arg(var.journal, var.journalPaid));
    const QString told = QStringLiteral("单据编号为【%1】的记录中，【已收到金额】“abc”不是数字，不能合计！").arg(numberOf(v.kind, 1));
    TForm_main main(app.ctx);
    bool ran = false;
    onModal<SettlementScreen>([&](SettlementScreen* s) {
        ran = true;
        // Comparing the whole list checks the wording and the number of times at once: a second
        // telling during the opening search would make it two entries. The record itself must
        // still be listed although its total cannot be formed.
        EXPECT_EQ(msg.texts, QStringList{told});
        EXPECT_EQ(s->recordGrid()->rowCount(), 1);
        // Emptied so that the search started by Insert is counted alone; it must tell the same
        // message once more, and once only.
        msg.texts.clear();
        press(s, Qt::Key_Insert);
        EXPECT_EQ(msg.texts, QStringList{told});
        s->reject();
    });
    main.runItem(QString::fromLatin1(v.item));
    EXPECT_TRUE(ran);
}

// The ledger from the menu (every partner) and from a stock-in bill (its supplier, exact).
TEST(PartnerLedgerScreen, FromTheMenuAndFromABill) {
    Messages msg;
    App app;
    ui::register_stockin_screens(app.screens);
    // The three bills give the balances expected below, which count what is still owed and not the
    // totals. Over all partners that is 120 receivable less 300 + 80 payable, so -260; for 宏达汽配
    // alone it is 120 - 300 = -180.
    app.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261201-0001"), QStringLiteral("宏达汽配"), "500", "200", "300",
             QStringLiteral("2026-12-01"));
    app.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261202-0001"), QStringLiteral("远东贸易"), "80", "0", "80",
             QStringLiteral("2026-12-02"));
    app.bill(SettlementKind::SalesReceivable, QStringLiteral("XS20261203-0001"), QStringLiteral("宏达汽配"), "120", "0", "120",
             QStringLiteral("2026-12-03"));
    TForm_main main(app.ctx);

    bool ran = false;
    onModal<TForm_cwgl_wlz>([&](TForm_cwgl_wlz* w) {
        ran = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("往来帐"));
        EXPECT_EQ(w->receivables()->rowCount(), 1);
        EXPECT_EQ(w->payables()->rowCount(), 2);
        EXPECT_EQ(w->balance()->text(), QStringLiteral("-￥260.00"));
        // The period starts three months before 2026-12-14 and its box is ticked, so the three
        // December bills fall inside it.
        EXPECT_EQ(child<QDateEdit>(w, "vm_rq1")->date(), QDate(2026, 9, 14));
        EXPECT_TRUE(child<QCheckBox>(w, "C_vm_rq1")->isChecked());
        EXPECT_EQ(app.lastLog(), QStringLiteral("应收应付往来帐(查询)"));
        test::saveScreenshot(w, QStringLiteral("finance-cwgl-wlz"));
        // Both footers are yellow.
        for (ui::ListGrid* g : {w->receivables(), w->payables()}) {
            // The footer has no accessor used here and is found by elimination: a direct child of
            // the grid that is neither the table nor the count label. Another direct child added
            // to ListGrid could be picked up instead.
            QWidget* footer = nullptr;
            for (QWidget* c : g->findChildren<QWidget*>())
                if (c->parentWidget() == g && c != g->view() && c != g->countLabel()) footer = c;
            ASSERT_NE(footer, nullptr);
            const QImage bar = footer->grab().toImage();
            int yellow = 0;
            // Walks along the middle line of the drawn footer and counts pixels of pure yellow.
            // More than half is asked for, not all, because the totals and borders are drawn over
            // the background.
            for (int x = 0; x < bar.width(); ++x) yellow += QColor(bar.pixel(x, bar.height() / 2)) == QColor(255, 255, 0) ? 1 : 0;
            EXPECT_GT(yellow, bar.width() / 2) << g->view()->objectName().toStdString();
        }
        // 否: only what is still owed; the balance follows.
        choose(child<QComboBox>(w, "vm_sfjq"), QStringLiteral("是"));
        press(w, Qt::Key_Insert);
        // Each of the three bills still has an amount owed, so asking for the settled ones leaves
        // both lists without a row and the balance at zero.
        EXPECT_EQ(w->payables()->rowCount(), 0);
        EXPECT_EQ(w->balance()->text(), QStringLiteral("￥0.00"));
        w->reject();
    });
    main.runItem(QStringLiteral("N6_1_3"));
    EXPECT_TRUE(ran);

    // A stock-in bill of 宏达汽配: 往来帐 (F7) opens the ledger on that supplier by exact name.
    main.runItem(QStringLiteral("N4_1"));
    // Takes the document opened last. With an empty list the index is -1, for which value()
    // returns a null entry, so the ASSERT reports it where at() or [] would be out of range.
    auto* doc = app.windows.documents().value(app.windows.documents().size() - 1);
    ASSERT_TRUE(doc);
    doc->show();
    child<QLineEdit>(doc, "wldw")->setText(QStringLiteral("宏达汽配"));
    // Still true from the ledger opened through the menu; without the reset the check after F7
    // would prove nothing.
    ran = false;
    onModal<TForm_cwgl_wlz>([&](TForm_cwgl_wlz* w) {
        ran = true;
        EXPECT_TRUE(child<QRadioButton>(w, "R_jq")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QStringLiteral("宏达汽配"));
        EXPECT_EQ(w->receivables()->rowCount(), 1);
        EXPECT_EQ(w->payables()->rowCount(), 1);
        EXPECT_EQ(w->balance()->text(), QStringLiteral("-￥180.00"));
        w->reject();
    });
    // The bill has not been saved, so the supplier can come only from the text in its box. The
    // press returns once the handler has closed the ledger, and the last log line is then the one
    // of the stock-in bill.
    press(doc, Qt::Key_F7);
    EXPECT_TRUE(ran);
    EXPECT_EQ(app.lastLog(), QStringLiteral("入库单(往来帐查询)"));
    doc->close();
}

// Print and export of both pages write their log rows; the supplier look-up writes the chosen
// name into this screen's filter box; 取消 empties it again.
TEST(SettlementScreens, PrintExportAndLookUp) {
    Messages msg;
    App app;
    ui::register_stockin_screens(app.screens);
    app.bill(SettlementKind::StockInPayable, QStringLiteral("RK20261214-0001"), QStringLiteral("宏达汽配"), "100", "0", "100");
    app.db().insertRow(QStringLiteral("kv_khgl_gysda"), {{QStringLiteral("khmc"), QStringLiteral("宏达汽配")},
                                                        {QStringLiteral("khmc_ty"), QStringLiteral("@@HDQP")},
                                                        {QStringLiteral("lxr"), QStringLiteral("王经理")}});
    QTemporaryDir out;
    // The file is expected under exactly this name. The handler further down keeps the name the
    // dialog offers and changes only the folder, so the file appears here only if the screen
    // proposed 应付款结算.xlsx.
    const QString path = out.filePath(QStringLiteral("应付款结算.xlsx"));
    TForm_main main(app.ctx);
    bool ran = false;
    onModal<SettlementScreen>([&](SettlementScreen* s) {
        ran = true;
        // The preview is dismissed without printing, and the log row for 打印 is expected all the
        // same.
        onModal<ui::TForm_preview>([](ui::TForm_preview* p) { p->reject(); });
        press(s, Qt::Key_F9);
        EXPECT_EQ(app.lastLog(), QStringLiteral("采购应付款结算(打印)"));
        kv::ui::answerNextFileDialog([&](QFileDialog& fd) {  // the name offered: the page's caption
            return QDir(out.path()).filePath(QFileInfo(fd.selectedFiles().value(0)).fileName());
        });
        QApplication::setActiveWindow(s);
        press(s, Qt::Key_F11);
        EXPECT_TRUE(QFileInfo(path).isFile()) << msg.texts.join(u'|').toStdString();
        EXPECT_EQ(app.lastLog(), QStringLiteral("采购应付款结算(导出)"));

        // The look-up of 供应商名称 writes into this screen's box; nothing is queried until 查询.
        onModal<SupplierLookup>([](SupplierLookup* l) {
            // Tells the look-up which screen called it; here the payables.
            EXPECT_EQ(l->findChild<QLineEdit*>(QStringLiteral("form_bs"))->text(), QStringLiteral("yfk"));
            l->findChild<QLineEdit*>(QStringLiteral("khmc"))->setText(QStringLiteral("宏达"));
            l->grid()->setCurrentRow(0);
            l->confirm();
        });
        QApplication::setActiveWindow(s);
        child<QToolButton>(s, "SB_wldw")->click();
        EXPECT_EQ(child<QLineEdit>(s, "wldw")->text(), QStringLiteral("宏达汽配"));
        press(s, Qt::Key_Insert);
        EXPECT_EQ(s->billGrid()->rowCount(), 1);
        press(s, Qt::Key_F4);
        EXPECT_EQ(child<QLineEdit>(s, "wldw")->text(), QString());

        // From here F9 works on the other page, and its log row must carry the 历史 mark.
        s->pages()->setCurrentIndex(1);
        onModal<ui::TForm_preview>([](ui::TForm_preview* p) { p->reject(); });
        QApplication::setActiveWindow(s);
        press(s, Qt::Key_F9);
        EXPECT_EQ(app.lastLog(), QStringLiteral("采购应付款结算－历史(打印)"));
        s->reject();
    });
    main.runItem(QStringLiteral("N6_1_2"));
    EXPECT_TRUE(ran);
}

// Every settlement screen on three pages of open bills: a click into the bills, Ctrl+End, then a
// click on a title shown there sorts the whole list by it; the grid stays where it is sideways, so
// a second click on the same title sorts it the other way.
TEST(SettlementScreens, CtrlEndThenATitleClickSortsTheWholeList) {
    static const char* const clerks[] = {"张三", "李四", "王五", "赵六", "钱七"};
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.item);
        Messages msg;
        App app;
        const auto& var = finance::settlementVariant(v.kind);
        {
            // Puts the 583 inserts into one transaction instead of one each, and the block ends it
            // before the screen starts to read.
            Transaction tx(app.db());
            // The clerk index (i * 2) % 5 runs 2, 4, 1, 3, 0 and repeats, so the names are spread
            // over all the pages and a sort of the loaded rows alone would give a wrong order.
            // Each clerk has over a hundred bills, which makes the order among equal names matter.
            for (int i = 1; i <= 583; ++i)
                app.bill(v.kind, numberOf(v.kind, i), QStringLiteral("宏达汽配"), "100", "0", "100", QStringLiteral("2026-12-14"),
                         var.isReturn() ? QStringLiteral("SRC-%1").arg(i) : QString(),
                         {{QStringLiteral("vm_name"), QString::fromUtf8(clerks[(i * 2) % 5])}});
            tx.commit();
        }
        const ui::MainMenuItem* m = ui::mainMenuItem(QString::fromLatin1(v.item));
        ASSERT_TRUE(m);
        // The screen is built from the menu entry's own name and arguments but shown without a
        // modal loop, so the test can drive it directly. Declared after app, it is destroyed
        // before the database and context it uses.
        std::unique_ptr<QWidget> w(app.screens.create(m->screen, app.ctx, nullptr, m->args));
        auto* s = qobject_cast<SettlementScreen*>(w.get());
        ASSERT_TRUE(s);
        ui::applyScreenArgs(s, m->args);
        s->show();
        QApplication::setActiveWindow(s);
        ASSERT_TRUE(QTest::qWaitForWindowActive(s));
        // Selects the same rows as the screen does on opening: open bills of the day. The expected
        // orders are worked out by the database over the whole list, independently of the grid,
        // one for the first click and one for the second, with the bill number deciding between
        // equal names.
        const QString open = QStringLiteral("SELECT id, %1 FROM %2 WHERE %3 AND %4 = '2026-12-14'")
                                 .arg(var.number, var.billTable, var.openCondition, var.billDate);
        test::expectCtrlEndThenTitleClicksSort(s->billGrid(), QStringLiteral("vm_name"), var.number,
                                               test::sqlOrder(app.db(), open, QStringLiteral("vm_name"), false, var.number),
                                               test::sqlOrder(app.db(), open, QStringLiteral("vm_name"), true, var.number));
    }
}

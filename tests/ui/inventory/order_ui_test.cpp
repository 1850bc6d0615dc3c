// The purchase order bill with its look-ups and line dialogs, the reopen dialog, the order
// history, and the transfer of an order into a stock-in bill, used offscreen as a shop assistant
// would, with the database checked afterwards.
#include "inventory_ui_support.h"
#include "support/titleclicks.h"

#include "framework/listgrid.h"
#include "inventory/dhd_kd.h"
#include "inventory/dhd_save.h"
#include "inventory/dhgl_kccx.h"
#include "inventory/dhgl_kd.h"
#include "inventory/dhgl_lscx.h"
#include "inventory/dhgl_search.h"
#include "inventory/orderbill.h"
#include "inventory/rkgl_dhd.h"
#include "shell/main.h"
#include "framework/preview.h"
#include "masterdata/khgl_khda_lrxg.h"
#include "stockin/rkgl_khcx.h"
#include "stockin/rkgl_lscx.h"
#include "stockin/rkgl_rkd.h"

#include <QSqlQuery>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTest>

using namespace kv;
using namespace kv::test;

namespace {

void stockUp(App& app) {
    Database& db = app.f.db();
    auto row = [&db](const char* ljdh, const char* ljmc, const char* ty, const char* kcsl, const char* ckjj) {
        db.insertRow(QStringLiteral("vm64_xsgl_xsd"),
                     {{QStringLiteral("ljdh"), QString::fromLatin1(ljdh)}, {QStringLiteral("ljmc"), QString::fromUtf8(ljmc)},
                      {QStringLiteral("ljmc_ty"), QString::fromLatin1(ty)}, {QStringLiteral("kcsl"), QString::fromLatin1(kcsl)},
                      {QStringLiteral("ckjj"), QString::fromLatin1(ckjj)}, {QStringLiteral("cx"), QStringLiteral("捷达")},
                      {QStringLiteral("cd"), QStringLiteral("国产")},        {QStringLiteral("dw"), QStringLiteral("个")},
                      {QStringLiteral("kw"), QStringLiteral("A-01")},       {QStringLiteral("kcfl"), QStringLiteral("发动机配件")},
                      {QStringLiteral("sfrk"), QStringLiteral("1")}});
    };
    row("JY-100", "机油滤清器", "@@JYLQQ", "8", "12.5");
    row("SC-200", "刹车片", "@@SCP", "3", "120");
    db.insertRow(QStringLiteral("vm64_ljzldy"), {{QStringLiteral("ljdh"), QStringLiteral("HH-3")}, {QStringLiteral("ljmc"), QStringLiteral("火花塞")},
                                                 {QStringLiteral("ljmc_ty"), QStringLiteral("@@HHS")}, {QStringLiteral("ckjj"), QStringLiteral("15")}});
}

TForm_rkgl_dhd* openOrder(App& app, TForm_main& main) {
    main.runItem(QStringLiteral("N4_3"));
    auto* w = app.newest<TForm_rkgl_dhd>();
    EXPECT_TRUE(w);
    if (w) activate(w);
    return w;
}

}  // namespace

// The main path: 采购管理 / 订货询价单, parts from the stock look-up, the catalogue look-up and by
// hand, a supplier, 开单 without print; the order is issued and the window moves on.
TEST(OrderBillWindow, OrderPartsAndIssue) {
    Messages msg;
    App app;
    stockUp(app);
    TForm_main main(app.ctx);
    TForm_rkgl_dhd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("订单开单"));
    EXPECT_EQ(w->number(), QStringLiteral("DH20261214-0001"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || vm_name FROM vm64_dhgl_danju")), QStringLiteral("1@admin"));
    EXPECT_EQ(child<QComboBox>(w, "fkfs")->count(), 4);
    EXPECT_EQ(child<QComboBox>(w, "vm_ywy")->count(), 2);
    EXPECT_FALSE(w->isCommandVisible(QStringLiteral("SB_11")));
    EXPECT_FALSE(w->isCommandVisible(QStringLiteral("SB_8")));

    // 查库存订货 (Ins): ShortCode "jy", more than 5 on hand.
    onModal<TForm_dhgl_kccx>([](TForm_dhgl_kccx* d) {
        saveScreenshot(d, QStringLiteral("order-stock-lookup"));
        child<QLineEdit>(d, "ljmc")->setText(QStringLiteral("jy"));
        child<QLineEdit>(d, "dysl")->setText(QStringLiteral("5"));
        press(d, Qt::Key_F1);
    });
    press(w, Qt::Key_Insert);
    ASSERT_EQ(w->searchGrid()->rowCount(), 1);
    EXPECT_EQ(child<QLineEdit>(w, "sfcx")->text(), QStringLiteral("1"));

    // Enter on the row: 订货开单 with the row's values, quantity 1 preset; 3 ordered.
    onModal<TForm_dhgl_kd>([](TForm_dhgl_kd* d) {
        EXPECT_EQ(d->field(QStringLiteral("ljmc")), QStringLiteral("机油滤清器"));
        EXPECT_EQ(d->field(QStringLiteral("kcsl")), QStringLiteral("1"));
        EXPECT_EQ(d->field(QStringLiteral("ckjg")), QStringLiteral("12.5"));
        EXPECT_EQ(child<QComboBox>(d, "cx")->itemText(0), QStringLiteral("捷达"));
        saveScreenshot(d, QStringLiteral("order-picked-line"));
        d->setField(QStringLiteral("kcsl"), QStringLiteral("3"));
        press(d, Qt::Key_F1);
    });
    w->searchGrid()->view()->setFocus();
    press(w->searchGrid()->view(), Qt::Key_Return);
    EXPECT_EQ(w->lineGrid()->rowCount(), 1);
    EXPECT_EQ(child<QLabel>(w, "L_xssl")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_pjzje")->text(), QStringLiteral("37.50"));

    // The same row again: 是－修改 opens the edit of that line (4 now).
    msg.answers = {QMessageBox::Yes};
    onModal<TForm_dhgl_kd_xg>([](TForm_dhgl_kd_xg* d) {
        EXPECT_EQ(d->field(QStringLiteral("sl_old")), QStringLiteral("3"));
        d->setField(QStringLiteral("kcsl"), QStringLiteral("4"));
        press(d, Qt::Key_F1);
    });
    press(w->searchGrid()->view(), Qt::Key_Return);
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("此零件已开单，是修改还是新增开单？")));
    EXPECT_EQ(w->lineGrid()->rowCount(), 1);
    EXPECT_EQ(child<QLineEdit>(w, "vm_pjzje")->text(), QStringLiteral("50.00"));

    // 查属性订货 (Shift+Ins): an empty code lists the catalogue; Enter adds its record.
    onModal<TForm_dhgl_search>([](TForm_dhgl_search* d) {
        auto* code = child<QLineEdit>(d, "ljdh");
        code->setFocus();
        QTest::keyClick(code, Qt::Key_Return);
    });
    press(w, Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(w->searchGrid()->rowCount(), 1);
    EXPECT_EQ(w->searchGrid()->currentText(QStringLiteral("ljmc")), QStringLiteral("火花塞"));
    onModal<TForm_dhgl_kd>([](TForm_dhgl_kd* d) {
        d->setField(QStringLiteral("kcsl"), QStringLiteral("2"));
        d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1"))->click();
    });
    press(w->searchGrid()->view(), Qt::Key_Return);
    EXPECT_EQ(w->lineGrid()->rowCount(), 2);

    // 直接订货 (Ctrl+Ins): two lines by hand, the dialog staying open between them.
    onModal<TForm_dhd_kd>([w](TForm_dhd_kd* d) {
        saveScreenshot(d, QStringLiteral("order-manual-line"));
        d->setField(QStringLiteral("ljdh"), QStringLiteral("YG-1"));
        d->setField(QStringLiteral("ljmc"), QStringLiteral("雨刮片"));
        EXPECT_FALSE(d->field(QStringLiteral("ljjm")).isEmpty());
        d->setField(QStringLiteral("kcsl"), QStringLiteral("2"));
        d->setField(QStringLiteral("ckjj"), QStringLiteral("20"));
        press(d, Qt::Key_F1);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->field(QStringLiteral("ljmc")), QString());
        EXPECT_EQ(w->lineGrid()->rowCount(), 3);  // the bill shows it at once
        d->setField(QStringLiteral("ljmc"), QStringLiteral("空滤"));
        d->setField(QStringLiteral("kcsl"), QStringLiteral("1"));
        d->setField(QStringLiteral("ckjj"), QStringLiteral("8"));
        press(d, Qt::Key_F1);
        press(d, Qt::Key_F4);
    });
    press(w, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(w->lineGrid()->rowCount(), 4);
    EXPECT_EQ(child<QLineEdit>(w, "vm_pjzje")->text(), QStringLiteral("128.00"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(xh) FROM vm64_dhgl_dhd_kd")), QStringLiteral("1,2,3,4"));

    // 修改 (F2) of the last line in the manual dialog.
    w->lineGrid()->setCurrentRow(3);
    onModal<TForm_dhd_kd>([](TForm_dhd_kd* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("订货单开单【修改】"));
        EXPECT_EQ(d->field(QStringLiteral("ljmc")), QStringLiteral("空滤"));
        d->setField(QStringLiteral("kcsl"), QStringLiteral("3"));
        press(d, Qt::Key_F1);
    });
    press(w, Qt::Key_F2);
    EXPECT_EQ(child<QLineEdit>(w, "vm_pjzje")->text(), QStringLiteral("144.00"));
    EXPECT_EQ(w->lineGrid()->currentRow(), 3);  // stays on the edited line

    // 开单 checks the header first.
    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("供应商名称不能为空！"));
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("宁波远通"));
    child<QLineEdit>(w, "lxr")->setText(QStringLiteral("王经理"));
    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("付款方式不能为空！"));
    child<QComboBox>(w, "fkfs")->setCurrentIndex(0);
    child<QComboBox>(w, "fplx")->setEditText(QStringLiteral("增值税发票"));
    EXPECT_EQ(child<QLineEdit>(w, "fplx_sl")->text(), QStringLiteral("13"));
    saveScreenshot(w, QStringLiteral("order-bill-filled"));
    expectFits(w);

    // Enter in 发票编号 issues: 否 = issue without print.
    msg.answers = {QMessageBox::No};
    auto* fph = child<QLineEdit>(w, "fph");
    fph->setFocus();
    QTest::keyClick(fph, Qt::Key_Return);
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("本次开单情况如下：配件金额：￥144.00")));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || wldw || '@' || vm_pjzje || '@' || vm_fplx FROM vm64_dhgl_danju "
                                      "WHERE vm_dh = 'DH20261214-0001'")),
              QStringLiteral("2@宁波远通@144.00@增值税发票"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd WHERE se IS NOT NULL")), 4);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_khgl_gysda WHERE khmc = '宁波远通'")), 1);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), 0);  // the order bill writes no log
    EXPECT_EQ(w->number(), QStringLiteral("DH20261214-0002"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QString());
    EXPECT_EQ(w->lineGrid()->rowCount(), 0);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_danju")), 1);
}

// 打开: a held order is taken up in place of the fresh number; 开单 with 是 prints it.
TEST(OrderBillWindow, ReopenAHeldOrderIssueAndPrint) {
    Messages msg;
    App app;
    stockUp(app);
    TForm_main main(app.ctx);
    TForm_rkgl_dhd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    // A held order of this morning with one line.
    onModal<TForm_dhd_kd>([](TForm_dhd_kd* d) {
        d->setField(QStringLiteral("ljmc"), QStringLiteral("空滤"));
        d->setField(QStringLiteral("kcsl"), QStringLiteral("2"));
        d->setField(QStringLiteral("ckjj"), QStringLiteral("8"));
        press(d, Qt::Key_F1);
        d->reject();
    });
    press(w, Qt::Key_Insert, Qt::ControlModifier);
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("杭州汽配"));
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(w->number(), QStringLiteral("DH20261214-0002"));
    const QString fresh = w->number();

    onModal<TForm_dhd_save>([](TForm_dhd_save* d) {
        EXPECT_EQ(d->grid()->rowCount(), 1);  // today's held order, never the fresh number
        saveScreenshot(d, QStringLiteral("order-reopen"));
        press(d, Qt::Key_S, Qt::ControlModifier);
    });
    press(w, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(w->number(), QStringLiteral("DH20261214-0001"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QStringLiteral("杭州汽配"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 1);
    EXPECT_TRUE(w->isCommandVisible(QStringLiteral("SB_11")));
    EXPECT_FALSE(w->isCommandVisible(QStringLiteral("SB_6")));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_danju WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), fresh}}), 0);

    // 开单 with 是: issued and printed (the preview is closed).
    child<QComboBox>(w, "fkfs")->setCurrentIndex(1);
    msg.answers = {QMessageBox::Yes};
    bool previewed = false;
    onModal<ui::TForm_preview>([&previewed](ui::TForm_preview* p) {
        previewed = true;
        saveScreenshot(p, QStringLiteral("order-preview"));
        p->reject();
    });
    press(w, Qt::Key_F1);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_dhgl_danju WHERE vm_dh = 'DH20261214-0001'")), QStringLiteral("2"));
    EXPECT_FALSE(w->isCommandVisible(QStringLiteral("SB_11")));
    // Closing a fresh order with lines and answering 否 leaves nothing of it.
    onModal<TForm_dhd_kd>([](TForm_dhd_kd* d) {
        d->setField(QStringLiteral("ljmc"), QStringLiteral("垫片"));
        press(d, Qt::Key_F1);
        d->reject();
    });
    press(w, Qt::Key_Insert, Qt::ControlModifier);
    const QString last = w->number();
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("要在关闭之前保存对【订货单】的修改吗？")));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), last}}), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_danju WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), last}}), 0);
}

// The stock-in bill's 转入 (F4): the order history in conversion mode; 入库 appends the order's
// lines to that bill, which shows them at once. From the main menu the same screen only looks.
TEST(OrderTransferWindow, IssuedOrderGoesIntoTheStockInBillThatAsked) {
    Messages msg;
    App app;
    stockUp(app);
    TForm_main main(app.ctx);
    // An issued order of two lines.
    TForm_rkgl_dhd* order = openOrder(app, main);
    ASSERT_TRUE(order);
    onModal<TForm_dhd_kd>([](TForm_dhd_kd* d) {
        for (const auto& [name, qty, price] : {std::tuple{"刹车片", "2", "120"}, std::tuple{"空滤", "1", "8"}}) {
            d->setField(QStringLiteral("ljmc"), QString::fromUtf8(name));
            d->setField(QStringLiteral("kcsl"), QString::fromLatin1(qty));
            d->setField(QStringLiteral("ckjj"), QString::fromLatin1(price));
            press(d, Qt::Key_F1);
        }
        d->reject();
    });
    press(order, Qt::Key_Insert, Qt::ControlModifier);
    child<QLineEdit>(order, "wldw")->setText(QStringLiteral("杭州汽配"));
    child<QComboBox>(order, "fkfs")->setCurrentIndex(0);
    msg.answers = {QMessageBox::No};
    press(order, Qt::Key_F1);
    ASSERT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_dhgl_danju WHERE vm_dh = 'DH20261214-0001'")), QStringLiteral("2"));
    EXPECT_TRUE(order->close());

    // From the menu: listed, but F1 and double-click change nothing.
    onModal<TForm_dhgl_lscx>([](TForm_dhgl_lscx* h) {
        EXPECT_FALSE(h->isConversion());
        EXPECT_FALSE(child<QPushButton>(h, "Btn_rk")->isVisible());
        EXPECT_EQ(h->billGrid()->rowCount(), 1);
        EXPECT_EQ(h->lineGrid()->rowCount(), 2);
        saveScreenshot(h, QStringLiteral("order-history"));
        expectFits(h);
        press(h, Qt::Key_F1);
        h->pages()->setCurrentIndex(1);  // the part page searches as it is shown
        EXPECT_EQ(h->partGrid()->rowCount(), 2);
        ASSERT_NE(h->partGrid()->frozenView(), nullptr);  // the order's number stays in view sideways
        h->reject();
    });
    main.runItem(QStringLiteral("N4_4"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")), 0);

    // Two stock-in bills are open; the second asks for the order.
    main.runItem(QStringLiteral("N4_1"));
    auto* other = app.newest<TForm_rkgl_rkd>();
    main.runItem(QStringLiteral("N4_1"));
    auto* bill = app.newest<TForm_rkgl_rkd>();
    ASSERT_TRUE(other && bill && other != bill);
    activate(bill);
    msg.answers = {QMessageBox::No, QMessageBox::Yes};
    onModal<TForm_dhgl_lscx>([&msg](TForm_dhgl_lscx* h) {
        EXPECT_TRUE(h->isConversion());
        EXPECT_TRUE(child<QPushButton>(h, "Btn_rk")->isVisible());
        press(h, Qt::Key_F1);  // 否: the history stays open on the same order
        EXPECT_TRUE(h->isVisible());
        EXPECT_TRUE(msg.last().startsWith(QStringLiteral("确认将[DH20261214-0001]订货单转入到入库开单？")));
        saveScreenshot(h, QStringLiteral("order-transfer"));
        press(h, Qt::Key_F1);  // 是
    });
    press(bill, Qt::Key_F4);
    EXPECT_EQ(bill->lineGrid()->rowCount(), 2);  // refreshed with the new lines
    EXPECT_EQ(child<QLineEdit>(bill, "vm_pjzje")->text(), QStringLiteral("248.00"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), bill->number()}}), 2);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), other->number()}}), 0);
    EXPECT_EQ(other->lineGrid()->rowCount(), 0);
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("入库单(转入)"));
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(bill->close());
    EXPECT_TRUE(other->close());
}

namespace {

// Lines typed by hand through 直接订货 (Ctrl+Ins): (name, quantity, price) each.
void typeLines(TForm_rkgl_dhd* w, const QList<std::tuple<QString, QString, QString>>& lines) {
    onModal<TForm_dhd_kd>([lines](TForm_dhd_kd* d) {
        for (const auto& [name, qty, price] : lines) {
            d->setField(QStringLiteral("ljmc"), name);
            d->setField(QStringLiteral("kcsl"), qty);
            d->setField(QStringLiteral("ckjj"), price);
            press(d, Qt::Key_F1);
        }
        d->reject();
    });
    press(w, Qt::Key_Insert, Qt::ControlModifier);
}

// An issued order of 杭州汽配 with one line: 机油 (JY-1), `quantity` at `price`.
QString issuedOrder(App& app, const QString& quantity, const QString& price) {
    inventory::OrderBillRules rules(app.f.session());
    const QString order = rules.newNumber();
    inventory::OrderLineInput in;
    in.ljdh = QStringLiteral("JY-1");
    in.ljmc = QStringLiteral("机油");
    in.ljjm = QStringLiteral("JY");
    in.kcsl = quantity;
    in.ckjj = price;
    rules.addLine(order, inventory::LineDialog::Manual, in);
    inventory::OrderHeader h;
    h.vm_rq = QStringLiteral("2026-12-14");
    h.wldw = QStringLiteral("杭州汽配");
    h.fkfs = QStringLiteral("现金");
    rules.issue(order, h, inventory::kOrderOpen);
    return order;
}

}  // namespace

// Without the right qx100 neither F1 nor Enter in 发票编号 issues. With it: a deleted line closes
// up the numbering, 取消 at the question leaves the order as it was, 作废 removes a fresh order;
// in the history (from the menu) 打旧单 reprints and 删除 removes the order with its lines.
TEST(OrderBillWindow, RightsCancelDeleteVoidAndTheHistorysCommands) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    const QString rights = app.f.session().login().userRights;
    app.f.session().loginState().userRights = QString(rights).remove(QStringLiteral("*qx100@"));
    TForm_rkgl_dhd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    typeLines(w, {{QStringLiteral("空滤"), QStringLiteral("1"), QStringLiteral("8")}});
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("杭州汽配"));
    child<QComboBox>(w, "fkfs")->setCurrentIndex(0);
    const qsizetype asked = msg.texts.size();
    press(w, Qt::Key_F1);
    auto* fph = child<QLineEdit>(w, "fph");
    fph->setFocus();
    QTest::keyClick(fph, Qt::Key_Return);
    EXPECT_EQ(msg.texts.size(), asked);  // no question, nothing issued
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_danju WHERE kd = '2'")), 0);
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd")), 0);

    app.f.session().loginState().userRights = rights;
    w = openOrder(app, main);
    ASSERT_TRUE(w);
    typeLines(w, {{QStringLiteral("空滤"), QStringLiteral("1"), QStringLiteral("8")},
                  {QStringLiteral("垫片"), QStringLiteral("2"), QStringLiteral("1.5")},
                  {QStringLiteral("雨刮"), QStringLiteral("3"), QStringLiteral("20")}});
    ASSERT_EQ(w->lineGrid()->rowCount(), 3);
    w->lineGrid()->setCurrentRow(1);
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_F3);
    EXPECT_EQ(msg.last(), QStringLiteral("确认删除该记录吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(xh || ljmc) FROM (SELECT xh, ljmc FROM vm64_dhgl_dhd_kd ORDER BY id)")),
              QStringLiteral("1空滤,2雨刮"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_pjzje")->text(), QStringLiteral("68.00"));

    // 取消 at the question: the order stays open and unchanged.
    const QString n = w->number();
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("杭州汽配"));
    child<QComboBox>(w, "fkfs")->setCurrentIndex(0);
    msg.answers = {QMessageBox::Cancel};
    press(w, Qt::Key_F1);
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("本次开单情况如下：配件金额：￥68.00")));
    EXPECT_EQ(w->number(), n);
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QStringLiteral("杭州汽配"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || COALESCE(wldw, '') FROM vm64_dhgl_danju WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}}),
              QStringLiteral("1@"));
    msg.answers = {QMessageBox::No};
    press(w, Qt::Key_F1);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_dhgl_danju WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}}), QStringLiteral("2"));
    EXPECT_NE(w->number(), n);

    // 作废 (Shift+Del) of a fresh order with a line: nothing of it stays, the window moves on.
    typeLines(w, {{QStringLiteral("火花塞"), QStringLiteral("4"), QStringLiteral("15")}});
    const QString voided = w->number();
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(msg.last(), QStringLiteral("您试图作废此单据，确认此项操作吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), voided}}), 0);
    EXPECT_EQ(w->lineGrid()->rowCount(), 0);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_danju")), 1);  // the issued order only

    // The history: 打旧单 (F10) previews the stored order, 删除 (F3) removes it with its lines.
    onModal<TForm_dhgl_lscx>([&msg, n](TForm_dhgl_lscx* h) {
        ASSERT_EQ(h->billGrid()->rowCount(), 1);
        msg.answers = {QMessageBox::Yes};
        bool previewed = false;
        onModal<ui::TForm_preview>([&previewed](ui::TForm_preview* p) {
            previewed = true;
            p->reject();
        });
        press(h, Qt::Key_F10);
        EXPECT_TRUE(previewed);
        EXPECT_EQ(msg.last(), QStringLiteral("确定要打印【%1】号单吗？").arg(n));
        msg.answers = {QMessageBox::No};
        press(h, Qt::Key_F3);  // 否: kept
        EXPECT_EQ(h->billGrid()->rowCount(), 1);
        msg.answers = {QMessageBox::Yes};
        press(h, Qt::Key_F3);
        EXPECT_EQ(h->billGrid()->rowCount(), 0);
        EXPECT_EQ(h->lineGrid()->rowCount(), 0);
        h->reject();
    });
    main.runItem(QStringLiteral("N4_4"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_danju")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd")), 0);
    const QString logs = app.text(QStringLiteral("SELECT group_concat(gnmk) FROM kv_xtgl_xtrz"));
    for (const char* l : {"订货询价查询－单号(查询)", "订货询价查询－单号(打旧单)", "订货询价查询－单号(删除)"})
        EXPECT_TRUE(logs.contains(QString::fromUtf8(l))) << l;
}

// The header's hand-offs: the supplier look-up by name (Down arrow) writes the whole partner block
// and moves on to 业务员; 进货历史 (F6) opens the stock-in history on its lines page for the
// supplier; 供应商资料 (F8) edits the supplier's file row; with an empty supplier and no search
// 销售历史 (F5) and 进货历史 (F6) open nothing.
TEST(OrderBillWindow, SupplierLookupHistoryAndSupplierFile) {
    Messages msg;
    App app;
    app.f.db().insertRow(QStringLiteral("kv_khgl_gysda"), {{QStringLiteral("khmc"), QStringLiteral("杭州汽配")},
                                                           {QStringLiteral("khmc_ty"), QStringLiteral("@@HZQP")},
                                                           {QStringLiteral("khdm"), QStringLiteral("G07")},
                                                           {QStringLiteral("lxr"), QStringLiteral("李经理")},
                                                           {QStringLiteral("lxdh"), QStringLiteral("0571-88")}});
    TForm_main main(app.ctx);
    TForm_rkgl_dhd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    const qsizetype asked = msg.texts.size();
    press(w, Qt::Key_F5);
    press(w, Qt::Key_F6);
    press(w, Qt::Key_F8);
    EXPECT_EQ(msg.texts.size(), asked);  // nothing opened, nothing said

    onModal<TForm_rkgl_khcx>([](TForm_rkgl_khcx* d) {
        child<QLineEdit>(d, "khmc")->setText(QStringLiteral("杭州"));
        ASSERT_EQ(d->grid()->rowCount(), 1);
        press(d, Qt::Key_F1);
    });
    auto* wldw = child<QLineEdit>(w, "wldw");
    wldw->setFocus();
    QTest::keyClick(wldw, Qt::Key_Down);
    EXPECT_EQ(wldw->text(), QStringLiteral("杭州汽配"));
    EXPECT_EQ(child<QLineEdit>(w, "lxr")->text(), QStringLiteral("李经理"));
    EXPECT_EQ(child<QLineEdit>(w, "lxdh")->text(), QStringLiteral("0571-88"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw_code")->text(), QStringLiteral("G07"));
    auto* ywy = child<QComboBox>(w, "vm_ywy");
    EXPECT_TRUE(w->focusWidget() == ywy || w->focusWidget() == ywy->lineEdit());

    bool opened = false;
    onModal<TForm_rkgl_lscx>([&opened](TForm_rkgl_lscx* h) {
        opened = true;
        EXPECT_EQ(child<QTabWidget>(h, "PageControl1")->currentIndex(), 1);
        EXPECT_EQ(child<QLineEdit>(h, "wldw1")->text(), QStringLiteral("杭州汽配"));
        EXPECT_EQ(child<QLineEdit>(h, "His_jh")->text(), QStringLiteral("1"));
        h->reject();
    });
    press(w, Qt::Key_F6);
    EXPECT_TRUE(opened);

    opened = false;
    onModal<TForm_khgl_khda_lrxg>([&opened](TForm_khgl_khda_lrxg* d) {
        opened = true;
        EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral("【修改】")));
        EXPECT_EQ(child<QLineEdit>(d, "khmc")->text(), QStringLiteral("杭州汽配"));
        d->reject();
    });
    press(w, Qt::Key_F8);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(w->close());  // no lines: closes without a question
}

// 转入 (F4) of a transfer-in bill (入库调拨单): the same hand-off, its own log row, and a history
// closed without 入库 appends nothing but still logs.
TEST(OrderTransferWindow, TransferInBillTakesTheOrderToo) {
    Messages msg;
    App app;
    const QString order = issuedOrder(app, QStringLiteral("3"), QStringLiteral("40"));

    TForm_main main(app.ctx);
    main.runItem(QStringLiteral("N4_5"));
    auto* bill = app.newest<TForm_rkgl_rkd>();
    ASSERT_TRUE(bill);
    ASSERT_TRUE(bill->number().startsWith(QStringLiteral("RDB")));
    activate(bill);
    onModal<TForm_dhgl_lscx>([](TForm_dhgl_lscx* hst) { hst->reject(); });
    press(bill, Qt::Key_F4);
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("入库调拨单(转入)"));
    EXPECT_EQ(bill->lineGrid()->rowCount(), 0);

    msg.answers = {QMessageBox::Yes};
    onModal<TForm_dhgl_lscx>([](TForm_dhgl_lscx* hst) {
        ASSERT_EQ(hst->billGrid()->rowCount(), 1);
        hst->billGrid()->view()->setFocus();
        press(hst->billGrid()->view(), Qt::Key_Return);  // Enter on the bill runs 入库
    });
    press(bill, Qt::Key_F4);
    ASSERT_EQ(bill->lineGrid()->rowCount(), 1);
    EXPECT_EQ(app.text(QStringLiteral("SELECT xh || '@' || ljmc || '@' || kcsl || '@' || ckjj || '@' || jh_zje FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"),
                       {{QStringLiteral(":dh"), bill->number()}}),
              QStringLiteral("1@机油@3@40.00@120.00"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '入库调拨单(转入)'")), 2);
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(bill->close());
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")), 0);  // discarded with the bill
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_dhgl_dhd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), order}}), 1);
}

// The stock-in bill's figures with the order's lines are counted with what its window shows, saved
// or not: an order of 2 x 5 taken in once, then 运输费用 999999999985 typed; taking the order in
// again would take 应付金额 past the top, so the transfer is refused whole, nothing is written and
// the history stays open. In the stock-in and the transfer-in bill alike.
TEST(OrderTransferWindow, RefusedWholeWhenTheBillWindowsTypedFiguresWouldLeaveTheirRange) {
    for (const char* item : {"N4_1", "N4_5"}) {
        SCOPED_TRACE(item);
        Messages msg;
        App app;
        const QString order = issuedOrder(app, QStringLiteral("2"), QStringLiteral("5"));

        TForm_main main(app.ctx);
        main.runItem(QString::fromLatin1(item));
        auto* bill = app.newest<TForm_rkgl_rkd>();
        ASSERT_TRUE(bill);
        activate(bill);
        const auto lines = [&] {
            return app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), bill->number()}});
        };
        const auto figures = [&] {
            QStringList f;
            // As numbers: a box left may show its typed figure with two decimals.
            for (const char* box : {"vm_pjzje", "vm_yf", "vm_yfje", "vm_sfje", "vm_sqje"}) {
                const QString t = child<QLineEdit>(bill, box)->text();
                f << (t.trimmed().isEmpty() ? QStringLiteral("0") : Money::parse(t).value().text());
            }
            return f.join(u'/');
        };

        msg.answers = {QMessageBox::Yes};
        onModal<TForm_dhgl_lscx>([](TForm_dhgl_lscx* hst) { press(hst, Qt::Key_F1); });
        press(bill, Qt::Key_F4);
        ASSERT_EQ(lines(), 1);
        EXPECT_EQ(child<QLineEdit>(bill, "vm_pjzje")->text(), QStringLiteral("10.00"));

        auto* yf = child<QLineEdit>(bill, "vm_yf");
        yf->setFocus();
        yf->selectAll();
        QTest::keyClicks(yf, QStringLiteral("999999999985"));
        EXPECT_EQ(child<QLineEdit>(bill, "vm_yfje")->text(), QStringLiteral("999999999995.00"));
        const QString shown = figures();

        msg.answers = {QMessageBox::Yes};
        bool refused = false;
        onModal<TForm_dhgl_lscx>([&](TForm_dhgl_lscx* hst) {
            press(hst, Qt::Key_F1);
            refused = hst->isVisible();
            EXPECT_EQ(msg.last(), QStringLiteral("金额或数量超出允许的范围！"));
            hst->reject();
        });
        press(bill, Qt::Key_F4);
        EXPECT_TRUE(refused);
        EXPECT_EQ(lines(), 1);
        EXPECT_EQ(bill->lineGrid()->rowCount(), 1);
        EXPECT_EQ(figures(), shown);
        EXPECT_EQ(app.text(QStringLiteral("SELECT COALESCE(vm_yf, '') FROM vm64_rkgl_danju WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), bill->number()}}),
                  QString());
        msg.answers = {QMessageBox::No};
        EXPECT_TRUE(bill->close());
    }
}

// 零件属性查询: typing a name lists catalogue names live (by name, ShortCode or WubiCode); Enter on
// a name hands the stock rows whose names begin with it to the bill's search grid; a line taken
// from there carries the stock row's id.
TEST(OrderBillWindow, CatalogueNamePicksStockRows) {
    Messages msg;
    App app;
    stockUp(app);
    TForm_main main(app.ctx);
    TForm_rkgl_dhd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    onModal<TForm_dhgl_search>([](TForm_dhgl_search* d) {
        auto* name = child<QLineEdit>(d, "ljmc");
        EXPECT_EQ(d->grid()->rowCount(), 0);
        name->setText(QStringLiteral("hhs"));  // ShortCode of 火花塞
        EXPECT_EQ(d->grid()->rowCount(), 1);
        name->setText(QStringLiteral("刹车"));
        EXPECT_EQ(d->grid()->rowCount(), 0);  // not in the catalogue
        name->setText(QStringLiteral("火花"));
        ASSERT_EQ(d->grid()->rowCount(), 1);
        d->grid()->view()->setFocus();
        press(d->grid()->view(), Qt::Key_Return);
    });
    press(w, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(w->searchGrid()->rowCount(), 0);  // no stock row begins with 火花塞
    EXPECT_EQ(child<QLineEdit>(w, "sfcx")->text(), QStringLiteral("0"));
    // The same with a name that is stocked.
    app.f.db().insertRow(QStringLiteral("vm64_ljzldy"), {{QStringLiteral("ljdh"), QStringLiteral("JY-100")},
                                                         {QStringLiteral("ljmc"), QStringLiteral("机油滤清器")},
                                                         {QStringLiteral("ljmc_ty"), QStringLiteral("@@JYLQQ")}});
    onModal<TForm_dhgl_search>([](TForm_dhgl_search* d) {
        child<QLineEdit>(d, "ljmc")->setText(QStringLiteral("jylqq"));
        ASSERT_EQ(d->grid()->rowCount(), 1);
        d->grid()->view()->setFocus();
        press(d->grid()->view(), Qt::Key_Return);
    });
    press(w, Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(w->searchGrid()->rowCount(), 1);
    const qint64 stockId = app.f.db().scalar(QStringLiteral("SELECT id FROM vm64_xsgl_xsd WHERE ljdh = 'JY-100'")).toLongLong();
    EXPECT_EQ(w->searchGrid()->currentId(), stockId);
    onModal<TForm_dhgl_kd>([](TForm_dhgl_kd* d) { press(d, Qt::Key_F1); });
    w->searchGrid()->view()->setFocus();
    press(w->searchGrid()->view(), Qt::Key_Return);
    EXPECT_EQ(app.text(QStringLiteral("SELECT glid || '@' || kcsl || '@' || ckjj_px FROM vm64_dhgl_dhd_kd")),
              QString::number(stockId) + QStringLiteral("@1@12.50"));
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(w->close());
}

// The order history shows its amounts ",0.00" in all three grids and sums them "￥" with
// thousands separators; quantities are summed plainly.
TEST(OrderHistoryWindow, AmountsWithThousandsSeparators) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    db.insertRow(QStringLiteral("vm64_dhgl_danju"), {{QStringLiteral("vm_dh"), QStringLiteral("DH20261214-0007")},
                                                     {QStringLiteral("kd"), QStringLiteral("2")},
                                                     {QStringLiteral("vm_rq"), QStringLiteral("2026-12-14")},
                                                     {QStringLiteral("wldw"), QStringLiteral("杭州汽配")},
                                                     {QStringLiteral("vm_pjzje"), QStringLiteral("3969.5")}});
    for (const auto& [xh, kcsl, ckjj, zje] : {std::tuple{"1", "2", "1234.5", "2469"}, std::tuple{"2", "1000", "1.5", "1500.5"}})
        db.insertRow(QStringLiteral("vm64_dhgl_dhd_kd"),
                     {{QStringLiteral("vm_dh"), QStringLiteral("DH20261214-0007")}, {QStringLiteral("xh"), QString::fromLatin1(xh)},
                      {QStringLiteral("ljmc"), QStringLiteral("刹车片")},           {QStringLiteral("kcsl"), QString::fromLatin1(kcsl)},
                      {QStringLiteral("ckjj"), QString::fromLatin1(ckjj)},         {QStringLiteral("jh_zje"), QString::fromLatin1(zje)}});
    TForm_main main(app.ctx);
    auto cell = [](ui::ListGrid* g, int r, int c) { return g->view()->model()->index(r, c + 1).data().toString(); };
    onModal<TForm_dhgl_lscx>([&](TForm_dhgl_lscx* h) {
        ASSERT_EQ(h->billGrid()->rowCount(), 1);
        EXPECT_EQ(cell(h->billGrid(), 0, 5), QStringLiteral("3,969.50"));  // 配件金额
        EXPECT_EQ(h->billGrid()->footerText(0), QStringLiteral("合计"));
        EXPECT_EQ(h->billGrid()->footerText(5), QStringLiteral("￥3,969.50"));
        ASSERT_EQ(h->lineGrid()->rowCount(), 2);
        EXPECT_EQ(cell(h->lineGrid(), 0, 7), QStringLiteral("1,234.50"));  // 进货单价
        EXPECT_EQ(cell(h->lineGrid(), 0, 8), QStringLiteral("2,469.00"));  // 进货总金额
        EXPECT_EQ(cell(h->lineGrid(), 1, 5), QStringLiteral("1000"));      // 数量 as stored
        EXPECT_EQ(h->lineGrid()->footerText(5), QStringLiteral("1002"));
        EXPECT_EQ(h->lineGrid()->footerText(7), QStringLiteral("￥1,236.00"));
        EXPECT_EQ(h->lineGrid()->footerText(8), QStringLiteral("￥3,969.50"));
        h->pages()->setCurrentIndex(1);
        ASSERT_EQ(h->partGrid()->rowCount(), 2);
        QStringList costs;
        for (int r = 0; r < 2; ++r) costs << cell(h->partGrid(), r, 10) + QLatin1Char('|') + cell(h->partGrid(), r, 11);
        EXPECT_EQ(costs, (QStringList{QStringLiteral("1,234.50|2,469.00"), QStringLiteral("1.50|1,500.50")}));
        EXPECT_EQ(h->partGrid()->footerText(8), QStringLiteral("1002"));
        EXPECT_EQ(h->partGrid()->footerText(11), QStringLiteral("￥3,969.50"));
        h->reject();
    });
    main.runItem(QStringLiteral("N4_4"));
}

// Three pages of issued orders: a click into the list, Ctrl+End, then a click on a title shown
// there sorts the whole list by it; the grid stays where it is sideways, so a second click on the
// same title sorts it the other way.
TEST(OrderHistoryWindow, CtrlEndThenATitleClickSortsTheWholeList) {
    Messages msg;
    App app;
    static const char* const handlers[] = {"张三", "李四", "王五", "赵六", "钱七"};
    {
        Transaction tx(app.f.db());
        QSqlQuery q = app.f.db().prepare(QStringLiteral("INSERT INTO vm64_dhgl_danju (vm_dh, kd, vm_rq, wldw, vm_ywy, vm_pjzje) "
                                                        "VALUES (:dh, '2', '2026-12-14', '东风配件', :ywy, '10')"));
        for (int i = 0; i < 583; ++i) {
            q.bindValue(QStringLiteral(":dh"), QStringLiteral("DH20261214-%1").arg(i + 1, 4, 10, QChar(u'0')));
            q.bindValue(QStringLiteral(":ywy"), QString::fromUtf8(handlers[(i * 2) % 5]));
            Database::run(q);
        }
        tx.commit();
    }
    TForm_dhgl_lscx w(app.ctx);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QString today = QStringLiteral("SELECT id, vm_dh FROM vm64_dhgl_danju WHERE kd = '2' AND vm_rq = '2026-12-14'");
    expectCtrlEndThenTitleClicksSort(w.billGrid(), QStringLiteral("vm_ywy"), QStringLiteral("vm_dh"),
                                     sqlOrder(app.f.db(), today, QStringLiteral("vm_ywy"), false, QStringLiteral("vm_dh")),
                                     sqlOrder(app.f.db(), today, QStringLiteral("vm_ywy"), true, QStringLiteral("vm_dh")));
}

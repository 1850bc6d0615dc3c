// The purchase order bill with its look-ups and line dialogs, the reopen dialog, the order
// history, and the transfer of an order into a stock-in bill, used offscreen as a shop assistant
// would, with the database checked afterwards.
#include "inventory_ui_support.h"

#include "framework/listgrid.h"
#include "inventory/dhd_kd.h"
#include "inventory/dhd_save.h"
#include "inventory/dhgl_kccx.h"
#include "inventory/dhgl_kd.h"
#include "inventory/dhgl_lscx.h"
#include "inventory/dhgl_search.h"
#include "inventory/rkgl_dhd.h"
#include "shell/main.h"
#include "shell/preview.h"
#include "stockin/rkgl_rkd.h"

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

using namespace kv;
using namespace kv::test;

namespace {

void stock(App& app) {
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
    stock(app);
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
    stock(app);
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
    stock(app);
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

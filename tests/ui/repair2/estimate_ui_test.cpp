// The estimate window as a service adviser uses it, offscreen: 估价单 from the main menu, lines
// through the pickers (no stock moves), the amounts, 保存, 估价, 打开 an old estimate, 转维修单,
// the close path and the rights of the quick-query buttons.
#include "support.h"
#include "support/screenshots.h"
#include "headeredits.h"

#include "framework/datefield.h"
#include "framework/listgrid.h"
#include "repair/repairqueryscreen.h"
#include "repair/wxgl_cxjd.h"
#include "repair/wxgl_gjd.h"
#include "repair/wxgl_wxd.h"
#include "repair/wxgl_wxd_cphm.h"
#include "repair/wxgl_wxll_jj.h"
#include "repair/wxgl_wxll_kd.h"
#include "repair/wxgl_wxll_xz.h"
#include "repair/wxgl_wxmm_kd.h"
#include "repair/wxgl_wxmm_xz.h"
#include "shell/main.h"
#include "framework/preview.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

#include <tuple>

using namespace repair2test;
using kv::repair::LineKind;

namespace {

// Counts the documents before and after the menu item, so that a menu item that merely raised an
// existing window would fail here. The new estimate is then the last entry, or null if the cast
// fails, which callers assert on. It is made active so that its shortcuts work.
TForm_wxgl_gjd* openEstimate(App& app, TForm_main& main) {
    const int before = int(app.windows.documents().size());
    main.runItem(QStringLiteral("N8_3"));
    const auto docs = app.windows.documents();
    EXPECT_EQ(int(docs.size()), before + 1);
    auto* w = qobject_cast<TForm_wxgl_gjd*>(docs.value(docs.size() - 1));
    if (w) {
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    return w;
}

// A labour line of 100 (billed 150) and a parts line of one bottle at 50 (billed 80).
void addTwoLines(TForm_wxgl_gjd* w) {
    // The handlers are nested in the order the dialogs open: the outer one runs in the picker that
    // F5 brings up, and it must set the inner one before choose(), because choose() returns only
    // when the line dialog has closed. The picker stays open after a line is added, so reject() is
    // needed to let the key press return.
    onModal<TForm_wxgl_wxmm_xz>([](TForm_wxgl_wxmm_xz* p) {
        p->grid()->setCurrentRow(0);
        onModal<TForm_wxgl_wxxm_kd>([](TForm_wxgl_wxxm_kd* d) {
            // Only the billed amount is changed to 150; the real amount of 100 comes with the
            // chosen catalogue row.
            d->setField(QStringLiteral("kdgs"), QStringLiteral("150"));
            d->confirm();
        });
        p->choose();
        p->reject();
    });
    press(w, Qt::Key_F5);
    onModal<TForm_wxgl_wxll_xz>([](TForm_wxgl_wxll_xz* p) {
        p->grid()->setCurrentRow(0);
        onModal<TForm_wxgl_wxll_kd>([](TForm_wxgl_wxll_kd* d) {
            EXPECT_EQ(d->field(QStringLiteral("kdd_bs")), QStringLiteral("正常开单"));
            // Quantity, real price and billed price are all set, so the line adds 1 x 50 to the
            // real amounts and 1 x 80 to the billed total.
            d->setField(QStringLiteral("sl"), QStringLiteral("1"));
            d->setField(QStringLiteral("xsdj"), QStringLiteral("50"));
            d->setField(QStringLiteral("kddj"), QStringLiteral("80"));
            d->confirm();
        });
        p->choose();
        p->reject();
    });
    press(w, Qt::Key_F6);
}

}  // namespace

TEST(EstimateWindow, PricesARepairWithoutTouchingStockAndFinishesIt) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_wxgl_gjd* w = openEstimate(app, main);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("估价单"));
    EXPECT_EQ(w->number(), QStringLiteral("GJ20261214-0001"));
    // Opening the window already stores a header row with save_bs 0 and kd 0. This placeholder
    // reserves the number until the first save or until the window gives it back.
    EXPECT_EQ(app.text(QStringLiteral("SELECT save_bs || '/' || kd FROM kv_wxgl_wxd WHERE vm_dh = 'GJ20261214-0001'")), QStringLiteral("0/0"));
    EXPECT_EQ(child<QLabel>(w, "L_kdje")->text(), QStringLiteral("￥0.00"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_name")->text(), QStringLiteral("admin"));

    // Finishing, printing and converting an estimate without lines do nothing.
    press(w, Qt::Key_F1);
    press(w, Qt::Key_F9);
    press(w, Qt::Key_F12);
    // Nothing at all may appear, not even a warning, so the message list is checked as a whole.
    EXPECT_TRUE(msg.texts.isEmpty());

    child<QLineEdit>(w, "cphm")->setText(QStringLiteral("浙B12345"));
    child<QLineEdit>(w, "khmc")->setText(QStringLiteral("宁波顺达物流"));
    child<QLineEdit>(w, "lxr")->setText(QStringLiteral("王师傅"));
    addTwoLines(w);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("10"));  // no stock moved
    // gsf and clf show the real amounts, 100 and 50, while L_kdje adds up the billed ones, 150 +
    // 80 = 230. The two sums are kept apart through the whole test.
    EXPECT_EQ(child<QLineEdit>(w, "gsf")->text(), QStringLiteral("100"));
    EXPECT_EQ(child<QLineEdit>(w, "clf")->text(), QStringLiteral("50"));
    EXPECT_EQ(child<QLineEdit>(w, "qtfy")->text(), QStringLiteral("0"));
    EXPECT_EQ(child<QLabel>(w, "L_kdje")->text(), QStringLiteral("￥230.00"));
    // Each line saved the estimate, and the plate went into the vehicle file once.
    EXPECT_EQ(app.text(QStringLiteral("SELECT save_bs || '/' || dqzt || '/' || lxr_ty FROM kv_wxgl_wxd WHERE vm_dh = 'GJ20261214-0001'")),
              QStringLiteral("1/估价/@@WSF"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_khgl_clda WHERE cphm = '浙B12345'")), 1);

    // 外加工费 typed: 估价金额 = 100 + 50 + 30.
    auto* wjgf = child<QLineEdit>(w, "wjgf");
    // The field is selected first so that the typed 30 replaces its content instead of being added
    // to it. Real key strokes are used because QLineEdit emits textEdited only for user input, not
    // for setText.
    wjgf->setFocus();
    wjgf->selectAll();
    QTest::keyClicks(wjgf, QStringLiteral("30"));
    // The billed total of 230 has no part in this amount; it is built from the real amounts and
    // the outside work.
    EXPECT_EQ(child<QLineEdit>(w, "ysje")->text(), QStringLiteral("180"));
    EXPECT_TRUE(w->command(QStringLiteral("SB_3"))->isEnabled());
    test::saveScreenshot(w, QStringLiteral("repair2-estimate"));

    // 打印: the estimate sheet through the preview.
    onModal<kv::ui::TForm_preview>([](kv::ui::TForm_preview* p) { p->reject(); });
    press(w, Qt::Key_F9);

    // 估价 without a plate stops at the plate.
    child<QLineEdit>(w, "cphm")->clear();
    // The plate is checked before the closing question, so the estimate is still unfinished
    // afterwards and the same key can be pressed again once the plate is back.
    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("【车牌号码】不能为空！"));
    child<QLineEdit>(w, "cphm")->setText(QStringLiteral("浙B12345"));

    // 估价, answered 否: finished without a print, the window moves on to the next number.
    msg.answers = {QMessageBox::No};
    // Of the three answers, 否 still finishes the estimate and merely skips the print; 取消 would
    // leave it open.
    press(w, Qt::Key_F1);
    // The question quotes 180.00, the real amounts with the outside work, not the billed 230.
    EXPECT_EQ(msg.last(), QStringLiteral("本次估价情况如下：估价金额：￥180.00\n\n您确定要结束估价吗？\n\n是－估价并打印  否－估价不打印  取消－继续开单"));
    EXPECT_EQ(msg.captions.last(), QStringLiteral("结款提示"));
    EXPECT_EQ(msg.captions.value(msg.captions.size() - 2), QStringLiteral("Korvex软件"));  // the plate check before it
    // kd has gone from 0 to 1, which marks the estimate as finished. kdzje stays at 230.00 because
    // the 30 of outside work counts in ysje only.
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '/' || ysje || '/' || wjgf || '/' || kdzje || '/' || yhje || '/' || ssje FROM kv_wxgl_wxd "
                                      "WHERE vm_dh = 'GJ20261214-0001'")),
              QStringLiteral("1/180/30/230.00/0/0"));
    EXPECT_EQ(w->number(), QStringLiteral("GJ20261214-0002"));
    EXPECT_EQ(child<QLineEdit>(w, "cphm")->text(), QString());
    EXPECT_EQ(w->grid(LineKind::Labour)->rowCount(), 0);
    // Finishing saves once more, and the plate must still not be entered in the vehicle file a
    // second time.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_khgl_clda WHERE cphm = '浙B12345'")), 1);

    // Closing the new, empty estimate gives its number back.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd WHERE vm_dh = 'GJ20261214-0002'")), 0);
    // Giving back the empty number must not reach the finished estimate; its labour line is still
    // stored.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd_wxxm WHERE vm_dh = 'GJ20261214-0001'")), 1);
}

TEST(EstimateWindow, ConvertsIntoARepairOrderOpenedInItsOwnWindow) {
    Messages msg;
    App app;
    // A finished order of the same day is stored first, so the conversion has to continue the
    // order series at 0010 instead of starting at 0001.
    app.header(QStringLiteral("WX20261214-0009"), {{"save_bs", "1"}, {"kd", "1"}});
    TForm_main main(app.ctx);
    TForm_wxgl_gjd* w = openEstimate(app, main);
    ASSERT_TRUE(w);
    // Kept for the checks after the conversion, when the window may already be deleted and can no
    // longer be asked for its number.
    const QString gj = w->number();
    child<QLineEdit>(w, "cphm")->setText(QStringLiteral("沪C55555"));
    addTwoLines(w);

    // No keeps the estimate as it is.
    msg.answers = {QMessageBox::No};
    press(w, Qt::Key_F12);
    EXPECT_EQ(msg.last(), QStringLiteral("您确认将【估价单】转成【维修单】吗？"));
    // The one order found is the one stored at the start, so answering 否 created nothing.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd WHERE vm_dh LIKE 'WX%'")), 1);

    // The conversion closes the estimate window, which may delete it. QPointer turns null in that
    // case, whereas w would be left dangling and must not be used after the second F12.
    QPointer<TForm_wxgl_gjd> estimate(w);
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_F12);
    // A deleteLater() waits for the event loop, which the test does not return to here, so the
    // pending deletions are carried out by hand. The next check accepts a deleted window as well
    // as a hidden one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(estimate.isNull() || !estimate->isVisible());
    // The new order opens in a window of its own, which is therefore the last document in the
    // list.
    auto* order = qobject_cast<TForm_wxgl_wxd*>(app.windows.documents().value(app.windows.documents().size() - 1));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->number(), QStringLiteral("WX20261214-0010"));
    EXPECT_EQ(child<QLabel>(order, "dqzt")->text(), QStringLiteral("派工"));
    EXPECT_EQ(child<QLineEdit>(order, "cphm")->text(), QStringLiteral("沪C55555"));
    EXPECT_EQ(order->grid(LineKind::Labour)->rowCount(), 1);
    EXPECT_EQ(order->grid(LineKind::Parts)->rowCount(), 1);
    // The order starts as saved but not settled: save_bs is 1 and kd is 0, with 派工 as its state in
    // place of the estimate's 估价.
    EXPECT_EQ(app.text(QStringLiteral("SELECT dqzt || '/' || save_bs || '/' || kd FROM kv_wxgl_wxd WHERE vm_dh = 'WX20261214-0010'")),
              QStringLiteral("派工/1/0"));
    // The estimate became the order: no row of the header or line tables keeps its number.
    for (const char* table : {"kv_wxgl_wxd", "kv_wxgl_wxd_wxxm", "kv_wxgl_wxd_wxpj", "kv_wxgl_wxd_qtxm"})
        EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE vm_dh = '%2'").arg(QLatin1String(table), gj)), 0) << table;
    // The two rows are the order stored at the start and the converted one, so the estimate's
    // header was not left beside its order.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd")), 2);
    // The window shows the rate the order was stored with.
    EXPECT_EQ(child<QComboBox>(order, "se_z")->currentText(),
              app.text(QStringLiteral("SELECT se_z FROM kv_wxgl_wxd WHERE vm_dh = 'WX20261214-0010'")));
    EXPECT_EQ(child<QLineEdit>(order, "ysje")->text(), app.text(QStringLiteral("SELECT ysje FROM kv_wxgl_wxd WHERE vm_dh = 'WX20261214-0010'")));
    // The order's parts line is issued from stock, so voiding the order later gives back only what it took.
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("9"));
    // Nothing is expected of this close; it just ends the test with the order window put away.
    order->close();
}

TEST(EstimateWindow, OpensAnOldEstimateAndCancelsBackToANewOne) {
    Messages msg;
    App app;
    // The three headers test the finder from different sides: a finished estimate, a placeholder
    // with another plate, and an order with the same plate as the finished estimate. The last one
    // shows that the plate filter cannot bring in an order.
    app.header(QStringLiteral("GJ20261213-0001"), {{"save_bs", "1"}, {"kd", "1"}, {"cphm", "京A12345"}, {"khmc", "北京顺风"},
                                                  {"wjgf", "30"}, {"cphm_ty", "@@JA"}, {"kdrq", "2026-12-13"}});
    app.line("kv_wxgl_wxd_wxxm", QStringLiteral("GJ20261213-0001"), {{"xh", "1"}, {"xh_wdd", "1"}, {"wxxmmc", "小保养"}, {"gsf", "100"}, {"kdgs", "150"}, {"kdd_bs", "否"}});
    app.header(QStringLiteral("GJ20261213-0002"), {{"save_bs", "0"}, {"kd", "0"}, {"cphm", "京B1"}});
    app.header(QStringLiteral("WX20261213-0001"), {{"save_bs", "1"}, {"kd", "0"}, {"cphm", "京A12345"}});
    TForm_main main(app.ctx);
    TForm_wxgl_gjd* w = openEstimate(app, main);
    ASSERT_TRUE(w);
    const QString fresh = w->number();

    // The number is captured by value, so the handler has its own copy whenever the dialog comes
    // up.
    onModal<TForm_wxgl_gjd_cxjd>([fresh](TForm_wxgl_gjd_cxjd* d) {
        EXPECT_EQ(child<QLineEdit>(d, "vm_dh_new")->text(), fresh);
        d->search();
        // Every other estimate, placeholders included; never the one on screen nor an order.
        EXPECT_EQ(d->grid()->rowCount(), 2);
        child<QLineEdit>(d, "cphm")->setText(QStringLiteral("京A"));
        d->search();
        // 京A matches 京A12345 but not 京B1, which leaves one of the two estimates. The order with
        // the plate 京A12345 still stays out.
        ASSERT_EQ(d->grid()->rowCount(), 1);
        test::saveScreenshot(d, QStringLiteral("repair2-estimate-finder"));
        d->choose();
    });
    press(w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w->number(), QStringLiteral("GJ20261213-0001"));
    EXPECT_EQ(child<QLineEdit>(w, "khmc")->text(), QStringLiteral("北京顺风"));
    EXPECT_EQ(child<QLineEdit>(w, "wjgf")->text(), QStringLiteral("30"));
    // The amount is worked out on loading: gsf 100 + wjgf 30 = 130. The stored header had no ysje,
    // and the billed 150 is not used.
    EXPECT_EQ(child<QLineEdit>(w, "ysje")->text(), QStringLiteral("130"));
    EXPECT_EQ(w->grid(LineKind::Labour)->rowCount(), 1);
    EXPECT_EQ(w->command(QStringLiteral("SB_2"))->text(), QStringLiteral("取消"));
    // A freshly loaded estimate has no change to save, so the save button is off.
    EXPECT_FALSE(w->command(QStringLiteral("SB_3"))->isEnabled());
    // The untouched new estimate was given back.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd WHERE vm_dh = '") + fresh + QStringLiteral("'")), 0);

    // A save keeps the estimate's own ShortCode.
    ASSERT_TRUE(w->save());
    EXPECT_EQ(app.text(QStringLiteral("SELECT cphm_ty || '/' || wjgf FROM kv_wxgl_wxd WHERE vm_dh = 'GJ20261213-0001'")), QStringLiteral("@@JA/30"));

    // 取消: a new estimate with the next number; 打开 again.
    press(w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w->command(QStringLiteral("SB_2"))->text(), QStringLiteral("打开"));
    EXPECT_TRUE(w->number().startsWith(QStringLiteral("GJ20261214-")));
    EXPECT_EQ(child<QLineEdit>(w, "khmc")->text(), QString());
    // Leaving the old estimate takes it off the screen only; its row must survive.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd WHERE vm_dh = 'GJ20261213-0001'")), 1);
    EXPECT_TRUE(w->close());
}

TEST(EstimateWindow, CloseQuestionVoidLineDeleteAndQuickQueryRights) {
    Messages msg;
    App app;
    // Everything of the estimate but 1.维修历史.
    QString rights = QStringLiteral("*qx535@");
    for (int r = 536; r <= 550; ++r)
        if (r != 548) rights += QStringLiteral("*qx%1@").arg(r);
    // The rights are set before any window is built, so that the estimate finds them when it
    // decides which buttons to enable.
    app.f.session().loginState().userRights = rights;
    TForm_main main(app.ctx);
    TForm_wxgl_gjd* w = openEstimate(app, main);
    ASSERT_TRUE(w);
    EXPECT_FALSE(child<QToolButton>(w, "SpeedButton1")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(w, "SpeedButton2")->isEnabled());
    child<QLineEdit>(w, "cphm")->setText(QStringLiteral("苏E00001"));
    // Called twice so that a second parts line remains after the first is deleted; with a single
    // line the renumbering could not be seen.
    addTwoLines(w);
    addTwoLines(w);
    EXPECT_EQ(w->grid(LineKind::Labour)->rowCount(), 2);

    // Ctrl+2 shows the parts; 删除 of the first parts line renumbers the rest from 1.
    press(w, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(w->tabs()->currentIndex(), 1);
    w->grid(LineKind::Parts)->setCurrentRow(0);
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_F3);
    EXPECT_EQ(msg.last(), QStringLiteral("此维修配件已开单，您确定要删除吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    // Each remaining line would appear as xh:xh_wdd, so 1:1 says both that one line is left and
    // that it moved up from 2 in both number columns.
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(xh || ':' || xh_wdd) FROM kv_wxgl_wxd_wxpj")), QStringLiteral("1:1"));
    // An estimate takes nothing from stock, so deleting its line must give nothing back; a return
    // of the part would show 11.
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("10"));

    // 2.估价历史 opens the history on the plate (every date).
    onModal<TForm_wxgl_gjls>([](TForm_wxgl_gjls* h) {
        EXPECT_EQ(child<QLineEdit>(h, "cphm")->text(), QStringLiteral("苏E00001"));
        // With the end date unticked, the history is not limited to a period and finds the plate
        // on whatever day it was used.
        EXPECT_FALSE(h->toDate()->isTicked());
        h->reject();
    });
    press(w, Qt::Key_2, Qt::AltModifier);

    // A change, then closing: Cancel stays open.
    child<QLineEdit>(w, "jclr")->setText(QStringLiteral("赵六"));
    msg.answers = {QMessageBox::Cancel};
    // The refused close leaves the change unsaved in the window, and the void that follows works
    // on this same estimate.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(msg.last(), QStringLiteral("要在关闭之前保存对【估价单】的修改吗？"));

    // 作废: lines and header go, no stock moves, and the window starts a new estimate.
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(msg.last(), QStringLiteral("您试图作废此单据，确认此项操作吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    // The number is free again, so the new estimate takes it as a fresh placeholder.
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(vm_dh || '/' || save_bs) FROM kv_wxgl_wxd")), w->number() + QStringLiteral("/0"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd_wxxm")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd_wxpj")), 0);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("10"));
    EXPECT_EQ(w->grid(LineKind::Labour)->rowCount(), 0);
    EXPECT_EQ(child<QLineEdit>(w, "cphm")->text(), QString());
    EXPECT_TRUE(w->close());
    // The placeholder that the void created goes as well when the window closes untouched, which
    // leaves the table empty.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd")), 0);
}

// As on the repair order: once the lines are saved, any change of a header field marks the
// estimate unsaved, so that Esc asks before the change is lost.
TEST(EstimateWindow, EveryHeaderEditMarksTheEstimateUnsavedAndEscAsks) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    // Esc at the end closes the window and may delete it, so the pointer must be able to turn
    // null.
    QPointer<TForm_wxgl_gjd> w = openEstimate(app, main);
    ASSERT_TRUE(w);
    // Read now because the stored row is looked up after the window has gone.
    const QString gj = w->number();
    addTwoLines(w);
    // Builds a setter for a given day. The field's widget is passed in later by the helper, and
    // the day is captured by value because the lambda outlives this call.
    auto date = [](QDate d) { return [d](QWidget* c) { qobject_cast<QDateEdit*>(c)->setDate(d); }; };
    // Each entry names a field and the text to put in it. Where a plain text will not do, as for
    // the two dates and the outside work, the text is null and a function makes the edit instead.
    // The lines were saved just before, so the estimate starts out unchanged.
    repairtest::expectEachEditMarksUnsaved(
        w.data(), {{"cphm", "浙B7"},
                   {"khdm", "PA01"},
                   {"gsdz", "宁波"},
                   {"lxdh", "139"},
                   {"fdjh", "E1"},
                   {"dpvin", "V1"},
                   {"bsxh", "G1"},
                   {"yb", "315000"},
                   {"jclr", "赵六"},
                   {"lc", "1200"},
                   {"cx", "轿车"},
                   {"yc", "白色"},
                   {"wjgf", nullptr, [](QWidget* c) {
                        c->setFocus();
                        QTest::keyClicks(c, QStringLiteral("5"));
                    }},
                   {"kdrq", nullptr, date(QDate(2026, 12, 13))},
                   {"jiaocherq", nullptr, date(QDate(2026, 12, 20))}});
    // Yes saves and then closes, so the values read from the table afterwards are those that the
    // edits above left in the fields.
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_Escape);
    EXPECT_EQ(msg.last(), QStringLiteral("要在关闭之前保存对【估价单】的修改吗？"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Both outcomes are accepted, deleted or just hidden, since either means that Esc closed the
    // window.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(app.text(QStringLiteral("SELECT cphm || '/' || cx || '/' || yc || '/' || lc || '/' || kdrq || '/' || jiaocherq FROM kv_wxgl_wxd "
                                      "WHERE vm_dh = '") + gj + QStringLiteral("'")),
              QStringLiteral("浙B7/轿车/白色/1200/2026-12-13/2026-12-20"));
}

TEST(OldOrderFinder, LoadsAnOrderOrTurnsAFinishedEstimateIntoAnOrder) {
    Messages msg;
    App app;
    // The rows cover the cases the finder has to tell apart: an open order, a settled one (kd 1),
    // a placeholder (save_bs 0), a finished estimate with one line, and a saved estimate that is
    // not finished.
    app.header(QStringLiteral("WX2026120005"), {{"save_bs", "1"}, {"kd", "0"}, {"dqzt", "在修"}, {"cphm", "京A1"}});
    app.header(QStringLiteral("WX2026120006"), {{"save_bs", "1"}, {"kd", "1"}, {"dqzt", "在修"}, {"cphm", "京A2"}});
    app.header(QStringLiteral("WX2026120007"), {{"save_bs", "0"}, {"kd", "0"}});
    app.header(QStringLiteral("GJ20261210-0001"), {{"save_bs", "1"}, {"kd", "1"}, {"cphm", "京G9"}});
    app.line("kv_wxgl_wxd_wxxm", QStringLiteral("GJ20261210-0001"), {{"xh", "1"}, {"xh_wdd", "1"}, {"wxxmmc", "喷漆"}, {"gsf", "500"}, {"kdgs", "500"}, {"kdd_bs", "否"}});
    app.header(QStringLiteral("GJ20261210-0002"), {{"save_bs", "1"}, {"kd", "0"}, {"cphm", "京G8"}});
    // This order window is created directly, without the main window. WA_DeleteOnClose makes it
    // free itself on closing, so the test does not delete it.
    auto* w = new TForm_wxgl_wxd(app.ctx);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setNumber(QStringLiteral("WX2026120008"));
    // The window shows a number that needs its placeholder row, just as a new order would have, so
    // that the test can see the row removed once another order is loaded.
    app.header(QStringLiteral("WX2026120008"), {{"save_bs", "0"}, {"kd", "0"}});
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    onModal<TForm_wxgl_cxjd>([](TForm_wxgl_cxjd* d) {
        d->search();  // open saved orders of the series only
        EXPECT_EQ(d->grid()->rowCount(), 1);
        // R_all adds the settled order to the open one, which makes two. The two placeholders,
        // 0007 and the window's own 0008, stay out here too.
        child<QRadioButton>(d, "R_all")->setChecked(true);
        d->search();
        EXPECT_EQ(d->grid()->rowCount(), 2);
        child<QRadioButton>(d, "R_gjd")->setChecked(true);
        d->search();  // finished estimates only
        // Only GJ20261210-0001 has kd 1; the other estimate is saved but unfinished and cannot be
        // turned into an order from here.
        ASSERT_EQ(d->grid()->rowCount(), 1);
        EXPECT_EQ(d->grid()->currentText(QStringLiteral("vm_dh")), QStringLiteral("GJ20261210-0001"));
        d->choose();
    });
    press(w, Qt::Key_O, Qt::ControlModifier);
    // The order gets a number of the current day. The stored orders have numbers of another form,
    // without a dash, and do not raise the count, so it starts at 0001.
    EXPECT_EQ(w->number(), QStringLiteral("WX20261214-0001"));
    EXPECT_EQ(child<QLabel>(w, "dqzt")->text(), QStringLiteral("派工"));
    EXPECT_EQ(child<QLineEdit>(w, "cphm")->text(), QStringLiteral("京G9"));
    EXPECT_EQ(w->grid(LineKind::Labour)->rowCount(), 1);
    // The untouched placeholder the window showed is gone.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026120008'")), 0);

    // 取消 then 打开 a settled order: it shows as 已结算.
    press(w, Qt::Key_O, Qt::ControlModifier);
    onModal<TForm_wxgl_cxjd>([](TForm_wxgl_cxjd* d) {
        child<QRadioButton>(d, "R_ykd")->setChecked(true);
        d->search();
        ASSERT_EQ(d->grid()->rowCount(), 1);
        d->choose();
    });
    press(w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w->number(), QStringLiteral("WX2026120006"));
    // The stored state is still 在修; the label shows 已结算 because kd is 1, so the settled mark
    // outranks the state column.
    EXPECT_EQ(child<QLabel>(w, "dqzt")->text(), QStringLiteral("已结算"));
    // An answer is kept ready in case the close asks whether to save, as a question without one
    // could hold up the test.
    msg.answers = {QMessageBox::No};
    w->close();
}

TEST(UrgentPartDialog, AddsAnUrgentLineToTheDocumentThatOpenedThePicker) {
    Messages msg;
    App app;
    app.f.db().exec(QStringLiteral("INSERT INTO vm64_zd_jldw (jldw) VALUES ('套')"));
    TForm_main main(app.ctx);
    TForm_wxgl_gjd* w = openEstimate(app, main);
    ASSERT_TRUE(w);
    // Three levels are involved: F6 in the estimate opens the picker, F6 in the picker opens the
    // urgent part dialog, and each handler is set before the key that needs it. The picker has to
    // be closed by hand afterwards.
    onModal<TForm_wxgl_wxll_xz>([](TForm_wxgl_wxll_xz* p) {
        onModal<TForm_wxgl_wxll_jj>([](TForm_wxgl_wxll_jj* d) {
            EXPECT_EQ(d->field(QStringLiteral("kdd_bs")), QStringLiteral("正常开单"));
            // The refusal leaves the dialog open with its fields usable, so the same dialog is
            // filled in and confirmed below.
            press(d, Qt::Key_F1);  // no name: refused
            d->setField(QStringLiteral("ljdh"), QStringLiteral("SC-01"));
            d->setField(QStringLiteral("ljmc"), QStringLiteral("刹车片"));
            d->setField(QStringLiteral("dw"), QStringLiteral("套"));
            auto* sl = child<QLineEdit>(d, "sl");
            sl->selectAll();
            // The quantity is typed rather than set because the dialog copies it to nhsl as the
            // user types. The selection before it makes 2 replace the existing value.
            QTest::keyClicks(sl, QStringLiteral("2"));
            EXPECT_EQ(d->field(QStringLiteral("nhsl")), QStringLiteral("2"));
            auto* price = child<QLineEdit>(d, "sxsj");
            price->setFocus();
            QTest::keyClicks(price, QStringLiteral("120"));
            // The billed price follows the typed selling price in the same way, without being
            // entered itself.
            EXPECT_EQ(d->field(QStringLiteral("kddj")), QStringLiteral("120"));
            // The purchase price is set apart from the selling price; it is the 80 that appears as
            // ckjj in the stored line.
            d->setField(QStringLiteral("nhdj"), QStringLiteral("80"));
            test::saveScreenshot(d, QStringLiteral("repair2-urgent"));
            d->confirm();
        });
        press(p, Qt::Key_F6);
        p->reject();
    });
    // The answers are used in the order of the messages: Ok for the missing name, then No to the
    // question about adding another part. Yes there would keep the dialog open for the next one.
    msg.answers = {QMessageBox::Ok, QMessageBox::No};
    press(w, Qt::Key_F6);
    EXPECT_EQ(msg.texts.value(0), QStringLiteral("【零件名称】不能为空！"));
    EXPECT_EQ(msg.last(), QStringLiteral("数据已保存，是继续新增还是关闭窗口？\n\n是－继续新增   否－关闭窗口"));
    EXPECT_EQ(w->grid(LineKind::Parts)->rowCount(), 1);
    // The parts amount is quantity times selling price, 2 x 120 = 240; the purchase price of 80
    // does not enter it.
    EXPECT_EQ(child<QLineEdit>(w, "clf")->text(), QStringLiteral("240"));
    // The line has no stock row behind it: glid is 0 and the place is the fixed JJ**, while
    // quantity and purchase price come from the dialog.
    EXPECT_EQ(app.text(QStringLiteral("SELECT glid || '/' || hw || '/' || sl || '/' || ckjj FROM kv_wxgl_wxd_wxpj")), QStringLiteral("0/JJ**/2/80"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM vm64_xsgl_xsd_jj")), 0);  // never on an estimate
    msg.answers = {QMessageBox::No};
    w->close();
}

TEST(EstimateWindow, PickersFillTheBlockAndTheLineEditChangesTheLine) {
    Messages msg;
    App app;
    app.f.db().exec(QStringLiteral("INSERT INTO kv_khgl_clda (cphm, cphm_ty, khmc, khmc_ty, lxr, dpwin, cx, tzwl) "
                                   "VALUES ('浙B88888', '@@ZB88888', '顺丰速运', '@@SFSY', '李经理', 'LVIN0001', '货车', '否')"));
    TForm_main main(app.ctx);
    TForm_wxgl_gjd* w = openEstimate(app, main);
    ASSERT_TRUE(w);
    onModal<TForm_wxgl_wxd_khmc>([](TForm_wxgl_wxd_khmc* p) {
        // The letters are not part of the name 顺丰速运; they match its short code @@SFSY, so the
        // picker searches the code as well.
        QTest::keyClicks(p->findChild<QLineEdit*>(QStringLiteral("khmc")), QStringLiteral("SFSY"));
        ASSERT_EQ(p->grid()->rowCount(), 1);
        p->confirm();
    });
    child<QToolButton>(w, "Btn_khmc")->click();
    // Picking a customer also brings in the vehicle stored in the same row, including the chassis
    // number, which is dpwin in the file and dpvin in the window.
    EXPECT_EQ(child<QLineEdit>(w, "cphm")->text(), QStringLiteral("浙B88888"));
    EXPECT_EQ(child<QLineEdit>(w, "dpvin")->text(), QStringLiteral("LVIN0001"));
    EXPECT_EQ(child<QComboBox>(w, "cx")->currentText(), QStringLiteral("货车"));
    EXPECT_EQ(child<QLineEdit>(w, "khmc_ty")->text(), QStringLiteral("@@SFSY"));
    EXPECT_EQ(w->focusWidget(), child<QWidget>(w, "jclr"));

    addTwoLines(w);
    // Both short codes must come from the picked row, and they have to last through the saves that
    // adding the lines caused.
    EXPECT_EQ(app.text(QStringLiteral("SELECT cphm_ty || '/' || khmc_ty FROM kv_wxgl_wxd WHERE vm_dh = '") + w->number() + QStringLiteral("'")),
              QStringLiteral("@@ZB88888/@@SFSY"));
    // 修改 (F2) of the labour line: the dialog gets the line, and the change is saved.
    w->tabs()->setCurrentIndex(0);
    w->grid(LineKind::Labour)->setCurrentRow(0);
    onModal<TForm_wxgl_wxxm_kd>([](TForm_wxgl_wxxm_kd* d) {
        // The dialog must start from the stored line with its billed 150, not from the catalogue
        // row, or an edit would lose earlier changes.
        EXPECT_EQ(d->field(QStringLiteral("kdgs")), QStringLiteral("150"));
        EXPECT_EQ(d->field(QStringLiteral("kdd_bs")), QStringLiteral("正常开单"));
        d->setField(QStringLiteral("kdgs"), QStringLiteral("180"));
        d->confirm();
    });
    press(w, Qt::Key_F2);
    // The billed total is worked out again from the changed line: 180 + 80 = 260.
    EXPECT_EQ(child<QLabel>(w, "L_kdje")->text(), QStringLiteral("￥260.00"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT gsf_kd || '/' || kdzje FROM kv_wxgl_wxd WHERE vm_dh = '") + w->number() + QStringLiteral("'")),
              QStringLiteral("180/260.00"));
    msg.answers = {QMessageBox::No};
    w->close();
}

// Each toolbar button's hint names its key as the window writes it: "估价：F1", and 退出 the
// window's own Esc.
TEST(EstimateWindow, ButtonHintsNameTheirKeys) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_wxgl_gjd* w = openEstimate(app, main);
    ASSERT_TRUE(w);
    // The hints are those of a new estimate. SB_2 is listed as 打开 because the window has not
    // loaded an old one, where the button reads 取消.
    const std::pair<const char*, const char*> hints[] = {
        {"SB_1", "新建：Ctrl+N"},   {"SB_2", "打开：Ctrl+O"},   {"SB_3", "保存：Ctrl+S"}, {"SB_4", "作废：Shift+Del"},
        {"SB_5", "维修项目：F5"},   {"SB_6", "维修材料：F6"},   {"SB_7", "其它项目：F7"}, {"SB_8", "修改：F2"},
        {"SB_9", "删除：F3"},       {"SB_10", "估价：F1"},      {"SB_11", "转维修单：F12"}, {"SB_12", "打印：F9"},
        {"SB_13", "退出：Esc"}};
    // The button's name is added to the failure text, since a mismatch in a loop would not
    // otherwise tell which button it was.
    for (const auto& [name, hint] : hints) EXPECT_EQ(child<QToolButton>(w, name)->toolTip(), QString::fromUtf8(hint)) << name;
    EXPECT_TRUE(w->close());
}

// The estimate shares the order's line grids: their titles, only the code and name titles sort,
// numbering the lines as shown (数量 sorts nothing), and a stock row whose 销售单价 is no number
// opens no dialog.
TEST(EstimateWindow, LineTitlesAndStoredPricesAsOnTheRepairOrder) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_wxgl_gjd* w = openEstimate(app, main);
    ASSERT_TRUE(w);
    const QString n = w->number();
    // The codes are out of order so that a sort by name shows. The quantities 1, 3, 2 would also
    // give a new order, ZZ-9 MM-5 AA-1, if the quantity title sorted. Code and name are the same,
    // so either column tells the row order.
    for (auto [xh, code, qty] : {std::tuple{"1", "ZZ-9", "1"}, {"2", "AA-1", "3"}, {"3", "MM-5", "2"}})
        app.line("kv_wxgl_wxd_wxpj", n, {{"xh", xh}, {"xh_wdd", xh}, {"ljdh", code}, {"ljmc", code}, {"sl", qty}, {"kdd_bs", "否"}});
    w->tabs()->setCurrentIndex(1);
    // The lines were written straight to the table, so the grid must read them again before it can
    // show them.
    w->reloadLineGrid(LineKind::Parts);
    kv::ui::ListGrid* g = w->grid(LineKind::Parts);
    // The real price's title reads 销售单位 here, as on the order; the history's reads 销售单价.
    QStringList titles;
    // Model column 0 is not one of the query's columns, so query column c is found at model column
    // c + 1. The loop starts at 1 and stops at whichever of the two counts ends first.
    for (int c = 1; c < g->view()->model()->columnCount() && c <= g->query()->columns().size(); ++c)
        titles << g->view()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles.join(u' '), QStringLiteral("序号 零件编码 零件名称 车型 产地 单位 数量 销售单位 开单单价 货位"));
    // Reads one field down the rows as the view shows them, which can differ from the stored order
    // until a sort has been written back.
    auto shown = [g](const char* field) {
        QStringList out;
        const auto& cols = g->query()->columns();
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].field == QLatin1String(field))
                for (int r = 0; r < g->view()->model()->rowCount(); ++r) out << g->view()->model()->index(r, c + 1).data().toString();
        return out.join(u' ');
    };
    auto click = [g](const char* field) {
        const auto& cols = g->query()->columns();
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].field == QLatin1String(field)) {
                // The click goes to the header's viewport, whose coordinates
                // sectionViewportPosition() uses, and to the middle of the title, away from the
                // edges where a press would start resizing the column.
                QHeaderView* h = g->view()->horizontalHeader();
                QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                                  QPoint(h->sectionViewportPosition(c + 1) + h->sectionSize(c + 1) / 2, h->height() / 2));
            }
    };
    // The line number is cast because text would sort 10 before 2. The inner query fixes the order
    // in which the codes are joined.
    const QString stored = QStringLiteral("SELECT group_concat(ljdh, ' ') FROM (SELECT ljdh FROM kv_wxgl_wxd_wxpj ORDER BY CAST(xh AS INTEGER))");
    click("sl");
    EXPECT_EQ(shown("ljdh"), QStringLiteral("ZZ-9 AA-1 MM-5"));
    EXPECT_EQ(app.text(stored), QStringLiteral("ZZ-9 AA-1 MM-5"));
    click("ljmc");
    EXPECT_EQ(shown("ljdh"), QStringLiteral("AA-1 MM-5 ZZ-9"));
    EXPECT_EQ(shown("xh"), QStringLiteral("1 2 3"));
    EXPECT_EQ(app.text(stored), QStringLiteral("AA-1 MM-5 ZZ-9"));

    // The price column can hold text, so a stock row may say 询价 where a number is needed for the
    // line.
    app.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET lsjg = '询价'"));
    bool opened = false;
    // The line dialog is expected not to open, so no handler waits for it. Should it appear, its
    // own event loop still runs the timer, which notes it and closes it; the test then fails
    // instead of hanging. The timer ends with the handler.
    onModal<TForm_wxgl_wxll_xz>([&](TForm_wxgl_wxll_xz* p) {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<TForm_wxgl_wxll_kd*>(QApplication::activeModalWidget())) {
                opened = true;
                d->reject();
            }
        });
        watch.start(10);
        p->grid()->setCurrentRow(0);
        p->choose();
        p->reject();
    });
    press(w, Qt::Key_F6);
    EXPECT_FALSE(opened);
    EXPECT_EQ(msg.last(), QStringLiteral("零件编码为【JY-5W30】的记录中，【销售单价】“询价”不是数字，不能开单！"));
    // Still the three lines from the start: the refused part left no half-made line behind.
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 3);
    msg.answers = {QMessageBox::No};
    w->close();
}

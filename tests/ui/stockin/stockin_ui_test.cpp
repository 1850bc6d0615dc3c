// The stock-in bill window, its line dialog, part search, reopen dialog and supplier look-ups,
// used offscreen as a shop assistant would, with the database checked afterwards.
#include "core/stockin/stockinfixture.h"
#include "support/fixture.h"
#include "support/screenshots.h"

#include "db/dataplace.h"
#include "framework/billwindow.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "masterdata/khgl_khda_lrxg.h"
#include "shell/main.h"
#include "shell/numbering.h"
#include "framework/preview.h"
#include "stockin/rkgl_khcx.h"
#include "stockin/rkgl_khcx_lxr.h"
#include "stockin/rkgl_ljzldy_cx.h"
#include "stockin/rkgl_rkd.h"
#include "inventory/dhd_save.h"
#include "stockin/rkgl_rkd_save.h"
#include "stockin/rkgl_rkd_xg.h"
#include "stockin/stockinbill.h"
#include "text/formats.h"
#include "text/searchcodes.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>

using namespace kv;

namespace kv::ui {
void register_stockin_screens(ScreenCatalog& catalog);
}

namespace {

// Answers message boxes in order (then `fallback`) and keeps their texts.
struct Messages {
    QStringList texts;
    QStringList captions;  // the caption of each box
    std::deque<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton fallback = QMessageBox::Ok;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            texts << text;
            captions << ui::lastCaption();
            if (answers.empty()) return fallback;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~Messages() { ui::setMessageHook({}); }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
};

struct App {
    test::SessionFixture f;
    QTemporaryDir dataDir;
    DataPlace place{dataDir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    App() {
        QDir().mkpath(place.backupDir());
        ui::register_stockin_screens(screens);
    }
    int count(const QString& sql, const Params& p = {}) { return f.db().scalar(sql, p).toInt(); }
    QString text(const QString& sql, const Params& p = {}) { return f.db().scalarText(sql, p); }
};

// Runs `act` on the next modal window of type T once it is shown (the caller then blocks in exec()).
template <class T>
void onModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            QApplication::setActiveWindow(w);  // its keys reach it
            act(w);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
        }
    });
    timer->start();
}

template <class T = QWidget>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

void activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// A key pressed in a window, as the user does it: the window is the active one first (a modal
// dialog that closed does not give the activation back on the offscreen platform).
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, key, mods);
}

// Types a line into the entry panel and adds it with Ctrl+A.
void enterLine(TForm_rkgl_rkd* w, const QString& code, const QString& name, const QString& qty, const QString& price) {
    auto* ljdh = child<QLineEdit>(w, "ljdh");
    ljdh->setFocus();
    QTest::keyClicks(ljdh, code);
    QTest::keyClick(ljdh, Qt::Key_Return);  // hides the search panel, on to the name
    auto* ljmc = child<QLineEdit>(w, "ljmc");
    ljmc->setText(name);
    child<QLineEdit>(w, "kcsl")->setText(qty);
    auto* ckjj = child<QLineEdit>(w, "ckjj");
    ckjj->setFocus();
    QTest::keyClicks(ckjj, price);
    // Enter proposes the selling prices from the price factors of the settings.
    QTest::keyClick(ckjj, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    press(w, Qt::Key_A, Qt::ControlModifier);
}

TForm_rkgl_rkd* openBill(App& app, TForm_main& main, const char* item = "N4_1") {
    main.runItem(QString::fromLatin1(item));
    auto* w = qobject_cast<TForm_rkgl_rkd*>(app.windows.documents().value(app.windows.documents().size() - 1));
    EXPECT_TRUE(w);
    if (w) activate(w);
    return w;
}

}  // namespace

// The main path: 采购管理 / 入库单, three lines, supplier and payment, 入库 with print.
TEST(StockInBillWindow, ReceivePartsPostAndPrint) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    // One part is in stock already (it is raised), two are new; retail factor 1.5.
    test::SessionFixture& f = app.f;
    db.exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET xsjg = '1.5', pfjg = '1.3', tbjg = '1.2', jjrk = '0'"));
    db.exec(QStringLiteral("INSERT INTO vm64_users (dlxm, dlxm_ty, kv_yhbs) VALUES ('李四', '@@LS', '0'), ('张三', '@@ZS', '0')"));
    f.session().reloadSettings();
    db.insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("JY-5W30")}, {QStringLiteral("ljmc"), QStringLiteral("机油5W30")},
                                                   {QStringLiteral("kcsl"), QStringLiteral("10")}, {QStringLiteral("ckjj"), QStringLiteral("40.00")}});
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* w = openBill(app, main);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("入库单"));
    EXPECT_EQ(w->number(), QStringLiteral("RK20261214-0001"));
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(child<QDateEdit>(w, "vm_rq")->date(), QDate(2026, 12, 14));
    EXPECT_EQ(child<QComboBox>(w, "fkfs")->count(), 4);

    enterLine(w, QStringLiteral("JY-5W30"), QStringLiteral("机油5W30"), QStringLiteral("4"), QStringLiteral("44"));
    EXPECT_EQ(child<QLabel>(w, "L_xssl")->text(), QStringLiteral("1"));
    enterLine(w, QStringLiteral("LQ-01"), QStringLiteral("机油滤清器"), QStringLiteral("10"), QStringLiteral("12.5"));
    enterLine(w, QStringLiteral("SC-88"), QStringLiteral("刹车片"), QStringLiteral("2"), QStringLiteral("150"));
    EXPECT_EQ(child<QLabel>(w, "L_xssl")->text(), QStringLiteral("3"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_pjzje")->text(), QStringLiteral("601.00"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 3);
    // The proposals: retail 1.5, wholesale 1.3, transfer 1.2 times the purchase price.
    EXPECT_EQ(app.text(QStringLiteral("SELECT lsjg || '/' || pfjg || '/' || tbjg FROM vm64_rkgl_rkd_kd WHERE ljdh = 'LQ-01'")),
              QStringLiteral("18.75/16.25/15.00"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(xh) FROM vm64_rkgl_rkd_kd")), QStringLiteral("1,2,3"));
    EXPECT_TRUE(child<QLineEdit>(w, "ljdh")->hasFocus());

    // Header: supplier typed (not on file yet), freight, cash paid in full, VAT invoice; the
    // handler found by the initials of the name.
    auto* ywy = child<QComboBox>(w, "vm_ywy");
    ywy->setFocus();
    QTest::keyClicks(ywy, QStringLiteral("zs"));
    QTest::keyClick(ywy, Qt::Key_Return);
    EXPECT_EQ(ywy->currentText(), QStringLiteral("张三"));
    EXPECT_EQ(QApplication::focusWidget(), child<QDateEdit>(w, "vm_rq"));
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("宏达汽配"));
    child<QLineEdit>(w, "lxr")->setText(QStringLiteral("王经理"));
    auto* freight = child<QLineEdit>(w, "vm_yf");
    freight->setFocus();
    freight->selectAll();
    QTest::keyClicks(freight, QStringLiteral("9"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_yfje")->text(), QStringLiteral("610.00"));
    auto* fkfs = child<QComboBox>(w, "fkfs");
    fkfs->setFocus();
    QTest::keyClick(fkfs, Qt::Key_Down);  // 现金
    EXPECT_EQ(fkfs->currentText(), QStringLiteral("现金"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_sfje")->text(), QStringLiteral("610.00"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_sqje")->text(), QStringLiteral("0.00"));
    child<QComboBox>(w, "fplx")->setEditText(QStringLiteral("增值税发票"));
    EXPECT_EQ(child<QLineEdit>(w, "fplx_sl")->text(), QStringLiteral("13"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_se")->text(), QStringLiteral("￥70.1770"));
    test::saveScreenshot(w, QStringLiteral("stockin-bill-filled"));

    // Enter in 摘要 asks the posting question too; Cancel goes on with the bill.
    msg.answers = {QMessageBox::Cancel};
    auto* zy = child<QLineEdit>(w, "zy");
    zy->setFocus();
    QTest::keyClick(zy, Qt::Key_Return);
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("本次付款情况如下：")));
    EXPECT_TRUE(w->command(QStringLiteral("SB_7"))->isEnabled());
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_rkgl_danju WHERE vm_dh = 'RK20261214-0001'")), QStringLiteral("1"));
    msg.texts.clear();

    // 入库 (F1): Yes = post and print; the preview comes up and is closed.
    msg.answers = {QMessageBox::Yes};
    onModal<ui::TForm_preview>([](ui::TForm_preview* p) {
        test::saveScreenshot(p, QStringLiteral("stockin-bill-preview"));
        p->reject();
    });
    press(w, Qt::Key_F1);
    ASSERT_FALSE(msg.texts.isEmpty());
    EXPECT_TRUE(msg.texts.first().startsWith(QStringLiteral("本次付款情况如下：应付金额：￥610.00   \n                  实付金额：￥610.00")))
        << msg.texts.first().toStdString();
    EXPECT_TRUE(msg.texts.first().endsWith(QStringLiteral("是-结款并打印   否-结款不打印   取消-继续开单")));
    EXPECT_EQ(msg.captions.first(), QStringLiteral("结款提示"));

    // The database: stock raised and made, the catalogue following, the bill posted.
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl || '@' || ckjj FROM vm64_xsgl_xsd WHERE ljdh = 'JY-5W30'")), QStringLiteral("14@42.00"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl || '@' || ckjj || '@' || lsjg FROM vm64_xsgl_xsd WHERE ljdh = 'LQ-01'")),
              QStringLiteral("10@12.50@18.75"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), 3);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_ljzldy")), 3);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || vm_yfje || '@' || vm_sfje || '@' || vm_sqje || '@' || vm_se || '@' || vm_ywy "
                                      "FROM vm64_rkgl_danju WHERE vm_dh = 'RK20261214-0001'")),
              QStringLiteral("2@610@610@0@70.18@张三"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE sfrk = '1' AND se <> '0'")), 3);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yfkjl WHERE vm_dh = 'RK20261214-0001' AND vm_sfje = '610.00'")), 1);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_khgl_gysda WHERE khmc = '宏达汽配' AND lxr = '王经理'")), 1);
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(gnmk, '|') FROM kv_xtgl_xtrz")),
              QStringLiteral("入库单(添加)|入库单(添加)|入库单(添加)|入库单(入库并打印)"));

    // The window moved on to the next number with an empty header and no lines.
    EXPECT_EQ(w->number(), QStringLiteral("RK20261214-0002"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QString());
    EXPECT_EQ(child<QLabel>(w, "L_xssl")->text(), QStringLiteral("0"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE vm_dh = 'RK20261214-0002' AND kd = '1'")), 1);
    test::saveScreenshot(w, QStringLiteral("stockin-bill-after-post"));

    // F1 again with nothing entered does nothing; closing gives the fresh number back.
    const int asked = int(msg.texts.size());
    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.texts.size(), asked);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(msg.texts.size(), asked);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE vm_dh = 'RK20261214-0002'")), 0);
}

// Each figure the window computes is rounded once: a retail price proposed from the factor
// (2.29 × 1.155 = 2.64495), line amounts of three-decimal quantities (21.117 × 2.35 = 49.62495,
// 12.357 × 5.14 = 63.51498, 1.001 × 4.95 = 4.95495), and the tax in the payable (100.70 at 13 %).
TEST(StockInBillWindow, EveryComputedFigureIsRoundedOnce) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    db.exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET xsjg = '1.155', pfjg = '1', tbjg = '1', jjrk = '0'"));
    app.f.session().reloadSettings();
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* w = openBill(app, main);
    ASSERT_TRUE(w);
    enterLine(w, QStringLiteral("P-1"), QStringLiteral("火花塞"), QStringLiteral("1"), QStringLiteral("2.29"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT lsjg FROM vm64_rkgl_rkd_kd WHERE ljdh = 'P-1'")), QStringLiteral("2.64"));
    enterLine(w, QStringLiteral("P-2"), QStringLiteral("机油"), QStringLiteral("21.117"), QStringLiteral("2.35"));
    enterLine(w, QStringLiteral("P-3"), QStringLiteral("齿轮油"), QStringLiteral("12.357"), QStringLiteral("5.14"));
    enterLine(w, QStringLiteral("P-4"), QStringLiteral("刹车油"), QStringLiteral("1.001"), QStringLiteral("4.95"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(jh_zje_px, '/') FROM (SELECT jh_zje_px FROM vm64_rkgl_rkd_kd WHERE ljdh <> 'P-1' "
                                      "ORDER BY id) AS t")),
              QStringLiteral("49.62/63.51/4.95"));
    // 2.29 + 49.62 + 63.51 + 4.95; the tax of 120.37 at 13 % is 13.8477…
    EXPECT_EQ(child<QLineEdit>(w, "vm_pjzje")->text(), QStringLiteral("120.37"));
    auto* freight = child<QLineEdit>(w, "vm_yf");
    freight->setFocus();
    freight->selectAll();
    QTest::keyClicks(freight, QStringLiteral("0"));
    auto* discount = child<QLineEdit>(w, "vm_yhje");
    discount->setFocus();
    discount->selectAll();
    QTest::keyClicks(discount, QStringLiteral("19.67"));  // a payable of 100.70
    EXPECT_EQ(child<QLineEdit>(w, "vm_yfje")->text(), QStringLiteral("100.70"));
    child<QComboBox>(w, "fplx")->setEditText(QStringLiteral("增值税发票"));
    // 100.70 × 13 / 113 = 11.58495…: shown to four decimals, stored to the fen, each once.
    EXPECT_EQ(child<QLineEdit>(w, "vm_se")->text(), QStringLiteral("￥11.5850"));
    test::saveScreenshot(w, QStringLiteral("stockin-bill-rounded-once"));
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("宏达汽配"));
    child<QComboBox>(w, "fkfs")->setCurrentText(QStringLiteral("挂帐"));
    msg.answers = {QMessageBox::No};
    press(w, Qt::Key_F1);
    EXPECT_EQ(app.text(QStringLiteral("SELECT vm_pjzje || '@' || vm_yfje || '@' || vm_sqje || '@' || vm_se || '@' || vm_se_px "
                                      "FROM vm64_rkgl_danju WHERE vm_dh = 'RK20261214-0001'")),
              QStringLiteral("120.37@100.7@100.7@11.58@11.58"));
    // The stock amounts of the posted lines.
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(jh_zje, '/') FROM (SELECT jh_zje FROM vm64_xsgl_xsd WHERE ljdh <> 'P-1' "
                                      "ORDER BY id) AS t")),
              QStringLiteral("49.62/63.51/4.95"));
}

// 入库 of a bill whose payment method was left empty (the reports list posted bills by their
// method): refused by name before the question, the focus in the box, nothing written; with a
// method chosen the same bill posts. Held (保存) without one it is kept as it is.
TEST(StockInBillWindow, APostingWithoutPaymentMethodIsRefusedAtItsBox) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* w = openBill(app, main);
    ASSERT_TRUE(w);
    const QString n = w->number();
    enterLine(w, QStringLiteral("LQ-01"), QStringLiteral("机油滤清器"), QStringLiteral("4"), QStringLiteral("55.37"));
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("宏达汽配"));
    auto* fkfs = child<QComboBox>(w, "fkfs");
    EXPECT_EQ(fkfs->currentText(), QString());
    const QString bill = QStringLiteral("SELECT kd || '@' || COALESCE(vm_fkfs, '') || '@' || COALESCE(vm_yfje, '') FROM vm64_rkgl_danju WHERE vm_dh = :n");
    const QString before = app.text(bill, {{QStringLiteral(":n"), n}});
    msg.texts.clear();
    child<QLineEdit>(w, "zy")->setFocus();
    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【付款方式】不能为空！")});
    EXPECT_EQ(msg.captions.value(0), QStringLiteral("Korvex软件"));
    EXPECT_TRUE(fkfs->hasFocus());
    EXPECT_TRUE(w->command(QStringLiteral("SB_7"))->isEnabled());
    EXPECT_EQ(app.text(bill, {{QStringLiteral(":n"), n}}), before);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")), 0);
    EXPECT_EQ(w->number(), n);

    // 保存 holds it without a method.
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(app.text(bill, {{QStringLiteral(":n"), n}}), QStringLiteral("1@@221.48"));

    // Reopened, a method chosen: it posts.
    onModal<TForm_rkd_save>([&](TForm_rkd_save* d) {
        d->grid()->setCurrentRow(0);
        QTest::keyClick(d->grid()->view(), Qt::Key_Return);
    });
    press(w, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(w->number(), n);
    fkfs->setFocus();
    QTest::keyClick(fkfs, Qt::Key_Down);  // 现金
    msg.texts.clear();
    msg.answers = {QMessageBox::No};
    press(w, Qt::Key_F1);
    ASSERT_FALSE(msg.texts.isEmpty());
    EXPECT_TRUE(msg.texts.first().startsWith(QStringLiteral("本次付款情况如下：")));
    EXPECT_EQ(app.text(bill, {{QStringLiteral(":n"), n}}), QStringLiteral("2@现金@221.48"));
}

TEST(StockInBillWindow, TransferInVariantCaptionsAndRights) {
    Messages msg;
    App app;
    // Rights of the transfer-in bill only for posting and the part search.
    app.f.session().loginState().userRights = QStringLiteral("*qx111@*qx119@*qx113@*qx82@*qx79@");
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* w = openBill(app, main, "N4_5");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("入库调拨单"));
    EXPECT_EQ(child<QLabel>(w, "Label1")->text(), QStringLiteral("调拨单号："));
    EXPECT_EQ(child<QLabel>(w, "Label2")->text(), QStringLiteral("调拨日期："));
    EXPECT_FALSE(child<QLabel>(w, "Image1")->isVisible());
    EXPECT_TRUE(child<QLabel>(w, "Image2")->isVisible());
    EXPECT_EQ(w->number(), QStringLiteral("RDB20261214-0001"));
    for (const char* on : {"SB_7", "SB_1", "SB_10"}) EXPECT_TRUE(child<QToolButton>(w, on)->isEnabled()) << on;
    for (const char* off : {"SB_4", "SB_5", "SB_6", "SB_0", "SB_001", "B_2", "B_5", "SB_2", "SB_3"})
        EXPECT_FALSE(child<QToolButton>(w, off)->isEnabled()) << off;
    EXPECT_FALSE(w->command(QStringLiteral("SB_4"))->isEnabled());  // Ctrl+S does nothing either
    test::saveScreenshot(w, QStringLiteral("stockin-transfer-bill"));
    EXPECT_TRUE(w->close());
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju")), 0);
}

TEST(StockInBillWindow, ClosePathsSaveDiscardOrStay) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    const QString question = QStringLiteral("要在关闭之前保存对【入库单】的修改吗？\n\n是---保存退出,否---不保存退出,取消---返回   ");
    // Cancel stays, No discards lines and number.
    TForm_rkgl_rkd* a = openBill(app, main);
    enterLine(a, QStringLiteral("A1"), QStringLiteral("垫片"), QStringLiteral("1"), QStringLiteral("2"));
    msg.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(a->close());
    EXPECT_EQ(msg.last(), question);
    msg.answers = {QMessageBox::No};
    const QString na = a->number();
    EXPECT_TRUE(a->close());
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), na}}), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")), 0);

    // Yes holds the bill with its header and amounts.
    TForm_rkgl_rkd* b = openBill(app, main);
    enterLine(b, QStringLiteral("A1"), QStringLiteral("垫片"), QStringLiteral("3"), QStringLiteral("2.5"));
    child<QLineEdit>(b, "wldw")->setText(QStringLiteral("汽配城"));
    const QString nb = b->number();
    msg.answers = {QMessageBox::Yes};
    EXPECT_TRUE(b->close());
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || wldw || '@' || vm_pjzje || '@' || vm_yfje_px FROM vm64_rkgl_danju WHERE vm_dh = :n"),
                       {{QStringLiteral(":n"), nb}}),
              QStringLiteral("1@汽配城@7.5@7.50"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE kd = '0' AND sfrk = '0'")), 1);
}

TEST(StockInBillWindow, SaveVoidReopenAndTheOpenLinesGuard) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* w = openBill(app, main);
    ASSERT_TRUE(w);
    // Another window's live placeholder is never offered for reopening.
    TForm_rkgl_rkd* other = openBill(app, main);
    activate(w);

    // Save (Ctrl+S): held, and the window moves on.
    enterLine(w, QStringLiteral("A1"), QStringLiteral("垫片"), QStringLiteral("2"), QStringLiteral("3"));
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("汽配城"));
    auto* fkfs = child<QComboBox>(w, "fkfs");
    fkfs->setFocus();
    QTest::keyClick(fkfs, Qt::Key_Down);
    QTest::keyClick(fkfs, Qt::Key_Down);  // 挂帐
    EXPECT_EQ(child<QLineEdit>(w, "vm_sfje")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_sqje")->text(), QStringLiteral("6.00"));
    const QString held = w->number();
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(msg.last(), QStringLiteral("确认要保存吗？"));
    EXPECT_NE(w->number(), held);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || vm_fkfs || vm_sqje FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), held}}),
              QStringLiteral("1挂帐6"));

    // Open lines on the current bill: 打开 asks to save or void them first.
    enterLine(w, QStringLiteral("B2"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("1"));
    press(w, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(msg.last(), QStringLiteral("当前单据还有未入库的配件，请先保存或作废后再打开旧单！"));
    // Void (Shift+Del): lines and number gone, a new number.
    const QString voided = w->number();
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(msg.last(), QStringLiteral("您试图作废此单据，确认此项操作吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    // The voided number was the newest, so the window is given the same number again, bare.
    EXPECT_EQ(w->number(), voided);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE vm_dh = :n AND wldw IS NULL"), {{QStringLiteral(":n"), voided}}), 1);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :n"), {{QStringLiteral(":n"), voided}}), 0);
    EXPECT_EQ(w->lineGrid()->rowCount(), 0);

    // 打开 (Ctrl+D): only the saved bill is listed; taking it up replaces this window's number.
    const QString fresh = w->number();
    QStringList listed;
    onModal<TForm_rkd_save>([&](TForm_rkd_save* d) {
        QSqlQuery q = d->grid()->query()->run();
        while (q.next()) listed << q.value(QStringLiteral("vm_dh")).toString();
        test::saveScreenshot(d, QStringLiteral("stockin-reopen"));
        d->grid()->setCurrentRow(0);
        QTest::keyClick(d->grid()->view(), Qt::Key_Return);
    });
    press(w, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(listed, QStringList({held}));
    EXPECT_EQ(w->number(), held);
    EXPECT_EQ(w->mode(), ui::BillWindow::Mode::Reopened);
    EXPECT_FALSE(w->isCommandVisible(QStringLiteral("SB_6")));
    EXPECT_TRUE(w->isCommandVisible(QStringLiteral("SB_11")));
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QStringLiteral("汽配城"));
    EXPECT_EQ(child<QComboBox>(w, "fkfs")->currentText(), QStringLiteral("挂帐"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_sqje")->text(), QStringLiteral("6.00"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 1);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), fresh}}), 0);
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("入库单(查询旧单)"));
    EXPECT_EQ(other->number(), QStringLiteral("RK20261214-0002"));  // the other window kept its own number

    // Closing a reopened bill always asks; No leaves it as stored.
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), held}}), QStringLiteral("1"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :n"), {{QStringLiteral(":n"), held}}), 1);
    EXPECT_TRUE(other->close());
}

// 入库日期 clicked into and cleared with BackSpace and Delete (Ctrl+A adds a line here, Home and End
// move the focus), then typed anew: the date typed is the one the bill is held with.
TEST(StockInBillWindow, TheDateTypedAfterClearingFromInsideIsTheOneHeld) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* w = openBill(app, main);
    ASSERT_TRUE(w);
    enterLine(w, QStringLiteral("A1"), QStringLiteral("垫片"), QStringLiteral("2"), QStringLiteral("3"));
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("汽配城"));
    auto* date = child<QDateEdit>(w, "vm_rq");
    date->setFocus();
    date->findChild<QLineEdit*>()->setCursorPosition(6);
    for (int i = 0; i < 12; ++i) QTest::keyClick(date, Qt::Key_Backspace);
    for (int i = 0; i < 12; ++i) QTest::keyClick(date, Qt::Key_Delete);
    EXPECT_EQ(date->text(), QString());
    QTest::keyClicks(date, QStringLiteral("2026-1-5"));
    EXPECT_EQ(date->text(), QStringLiteral("2026-1-5"));
    const QString held = w->number();
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("确认要保存吗？")});
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '|' || vm_rq FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), held}}),
              QStringLiteral("1|2026-01-05"));
}

TEST(StockInBillWindow, LineDialogEditDeleteAndTitleSort) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* w = openBill(app, main);
    enterLine(w, QStringLiteral("C3"), QStringLiteral("火花塞"), QStringLiteral("4"), QStringLiteral("25"));
    enterLine(w, QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("1"), QStringLiteral("40"));
    enterLine(w, QStringLiteral("B2"), QStringLiteral("刹车片"), QStringLiteral("2"), QStringLiteral("150"));

    // F2 on the second line: the line dialog in mode "rk_xg", the quantity changed.
    w->lineGrid()->setCurrentRow(1);
    onModal<TForm_rkd_xg>([](TForm_rkd_xg* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("入库单开单【修改】"));
        EXPECT_EQ(d->field(QStringLiteral("bs")), QStringLiteral("rk_xg"));
        EXPECT_EQ(d->field(QStringLiteral("ljmc")), QStringLiteral("机油"));
        EXPECT_EQ(d->field(QStringLiteral("ljjm")), QStringLiteral("JY"));
        EXPECT_EQ(d->field(QStringLiteral("kcfl")), QString());
        d->setField(QStringLiteral("kcsl"), QStringLiteral("3"));
        test::saveScreenshot(d, QStringLiteral("stockin-line-dialog"));
        QTest::keyClick(d, Qt::Key_F1);
    });
    press(w, Qt::Key_F2);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl || '@' || jh_zje FROM vm64_rkgl_rkd_kd WHERE ljdh = 'A1'")), QStringLiteral("3@120.00"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_pjzje")->text(), QStringLiteral("520.00"));
    EXPECT_EQ(w->lineGrid()->currentRow(), 1);
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("入库单(修改)"));

    // F3 deletes the current line and renumbers the rest.
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_F3);
    EXPECT_EQ(msg.last(), QStringLiteral("确认删除该记录吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(ljdh || xh) FROM (SELECT ljdh, xh FROM vm64_rkgl_rkd_kd ORDER BY id) AS lines")), QStringLiteral("C31,B22"));
    EXPECT_EQ(child<QLabel>(w, "L_xssl")->text(), QStringLiteral("2"));

    // A click on the 零件编码 title sorts the grid and numbers the lines in that order.
    QHeaderView* header = w->lineGrid()->view()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(ljdh || xh) FROM (SELECT ljdh, xh FROM vm64_rkgl_rkd_kd ORDER BY id) AS lines")), QStringLiteral("C32,B21"));
    EXPECT_EQ(w->lineGrid()->currentText(QStringLiteral("xh")), QStringLiteral("1"));
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(w->close());
}

TEST(StockInBillWindow, PartSearchAddsToTheBillThatOpenedIt) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    const WubiTable& wubi = app.f.session().wubi();
    for (const QString& name : {QStringLiteral("机油"), QStringLiteral("刹车片")})
        db.insertRow(QStringLiteral("vm64_ljzldy"), {{QStringLiteral("ljdh"), name == QStringLiteral("机油") ? QStringLiteral("JY-1") : QStringLiteral("SC-1")},
                                                     {QStringLiteral("ljmc"), name}, {QStringLiteral("ljmc_ty"), shortCode(name)},
                                                     {QStringLiteral("wbdm"), wubi.code(name)}, {QStringLiteral("ckjj"), QStringLiteral("30.00")},
                                                     {QStringLiteral("lsjg"), QStringLiteral("45.00")}, {QStringLiteral("dw"), QStringLiteral("桶")}});
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* first = openBill(app, main);
    TForm_rkgl_rkd* second = openBill(app, main);  // the newest bill window
    activate(first);

    // Ins on the first window: the search lists the catalogue; 选中返回 on 刹车片 hands it to the
    // line dialog, where the quantity is typed.
    onModal<TForm_ljzldy_cx>([](TForm_ljzldy_cx* s) {
        EXPECT_EQ(s->grid()->rowCount(), 2);
        EXPECT_FALSE(s->findChild<QPushButton*>(QStringLiteral("Btn_sav"))->isEnabled());
        s->findChild<QLineEdit*>(QStringLiteral("ljmc"))->setText(QStringLiteral("scp"));
        EXPECT_EQ(s->grid()->rowCount(), 1);
        EXPECT_TRUE(s->findChild<QPushButton*>(QStringLiteral("Btn_sav"))->isEnabled());
        EXPECT_TRUE(s->findChild<QRadioButton*>(QStringLiteral("R_mh"))->isChecked());
        EXPECT_TRUE(s->findChild<QRadioButton*>(QStringLiteral("R_sx"))->isChecked());
        QTableView* list = s->grid()->view();
        EXPECT_EQ(list->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("进货单价"));
        EXPECT_EQ(list->model()->index(0, 6).data().toString(), QStringLiteral("30.00"));
        test::saveScreenshot(s, QStringLiteral("stockin-part-search"));
        onModal<TForm_rkd_xg>([](TForm_rkd_xg* d) {
            EXPECT_EQ(d->field(QStringLiteral("bs")), QStringLiteral("rk_ljzldy_kd"));
            EXPECT_EQ(d->field(QStringLiteral("ckjj")), QStringLiteral("30.00"));
            EXPECT_EQ(d->field(QStringLiteral("dw")), QStringLiteral("桶"));
            EXPECT_TRUE(d->findChild<QLineEdit*>(QStringLiteral("kcsl"))->hasFocus());
            QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("kcsl")), QStringLiteral("6"));
            // The catalogue holds no wholesale price for this part: the check says so.
            d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1"))->click();
            EXPECT_TRUE(d->isVisible());
            d->setField(QStringLiteral("pfjg"), QStringLiteral("40"));
            d->setField(QStringLiteral("tbjg"), QStringLiteral("35"));
            d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1"))->click();
            if (d->isVisible()) {
                ADD_FAILURE() << "the line dialog did not close";
                d->reject();
            }
        });
        QTest::keyClick(s, Qt::Key_S, Qt::ControlModifier);
    });
    press(first, Qt::Key_Insert);
    EXPECT_EQ(first->lineGrid()->rowCount(), 1);
    EXPECT_EQ(second->lineGrid()->rowCount(), 0);
    EXPECT_EQ(app.text(QStringLiteral("SELECT vm_dh || '@' || ljmc || '@' || kcsl || '@' || jh_zje FROM vm64_rkgl_rkd_kd")),
              first->number() + QStringLiteral("@刹车片@6@180.00"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("入库单(查询)"));
    EXPECT_TRUE(msg.texts.contains(QStringLiteral("批发价格不能为空！")));

    // The inline search of the entry panel: typed initials show the panel; Enter on a row copies
    // the part without its quantity; Ctrl+2 searches the stock instead.
    QApplication::setActiveWindow(first);
    auto* ljmc = child<QLineEdit>(first, "ljmc");
    ljmc->setFocus();
    QTest::keyClicks(ljmc, QStringLiteral("jy"));
    auto* panel = child<QFrame>(first, "Panel6");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(child<QLineEdit>(first, "ljdh_ljmc_bs")->text(), QStringLiteral("ljmc"));
    EXPECT_EQ(child<QLineEdit>(first, "ljjm")->text(), QStringLiteral("jy"));
    // The list shows each value under its own title, and no field it only carries.
    auto* found = child<QTableView>(first, "DBGridEh_ljdh_ljmc");
    EXPECT_EQ(found->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("成本价"));
    EXPECT_EQ(found->model()->index(0, 6).data().toString(), QStringLiteral("30.00"));
    EXPECT_EQ(found->model()->index(0, 5).data().toString(), QString());  // no quantity in the catalogue
    EXPECT_TRUE(found->isColumnHidden(7));
    test::saveScreenshot(first, QStringLiteral("stockin-inline-search"));
    QTest::keyClick(ljmc, Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(ljmc->text(), QStringLiteral("机油"));
    EXPECT_EQ(child<QLineEdit>(first, "ljdh")->text(), QStringLiteral("JY-1"));
    EXPECT_EQ(child<QLineEdit>(first, "lsjg")->text(), QStringLiteral("45.00"));
    EXPECT_EQ(child<QComboBox>(first, "dw")->currentText(), QStringLiteral("桶"));
    EXPECT_EQ(child<QLineEdit>(first, "kcsl")->text(), QString());
    EXPECT_TRUE(child<QLineEdit>(first, "kcsl")->hasFocus());
    // Esc closes an open panel before it would close the window.
    ljmc->setFocus();
    QTest::keyClicks(ljmc, QStringLiteral("x"));
    ljmc->clear();
    QTest::keyClicks(ljmc, QStringLiteral("scp"));
    EXPECT_TRUE(panel->isVisible());
    QTest::keyClick(ljmc, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(first->isVisible());
    QTest::keyClick(ljmc, Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(child<QRadioButton>(first, "R_kc")->isChecked());

    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(first->close());
    EXPECT_TRUE(second->close());
}

// A price the window proposes from a catalogue record is the price the line keeps: a record at
// 1.2375 (as an import or an order's 转入 leaves one) chosen in the entry panel (零件编码, Down,
// Enter) shows 1.2375 and is kept so beside its twin 1.24, the amount computed from it (123.75,
// never 100 × 1.24); 修改 with nothing typed leaves the line as it is. The same on the transfer-in
// bill, and in the line dialog of the part search (Ins, 选择); two-decimal prices as ever.
TEST(StockInBillWindow, AProposedPriceIsThePriceTheLineKeeps) {
    struct Case {
        const char* name;
        const char* item;   // the menu item: 1.入库单 or 5.入库调拨单
        bool dialog;        // chosen in the part search (Ins) and confirmed in the line dialog
        const char* price;  // the catalogue record's 进货单价
        const char* qty;
        const char* line;   // ckjj|ckjj_px|jh_zje|jh_zje_px of the line
        const char* parts;  // 配件金额
    };
    const Case cases[] = {
        {"entry panel, 1.2375", "N4_1", false, "1.2375", "100", "1.2375|1.24|123.75|123.75", "123.75"},
        {"transfer-in entry panel, ten of it", "N4_5", false, "1.2375", "10", "1.2375|1.24|12.38|12.38", "12.38"},
        {"entry panel, two decimals", "N4_1", false, "12.50", "10", "12.50|12.50|125.00|125.00", "125.00"},
        {"line dialog, 12.345", "N4_1", true, "12.345", "8", "12.345|12.35|98.76|98.76", "98.76"},
        {"transfer-in line dialog, 12.5", "N4_5", true, "12.5", "8", "12.50|12.50|100.00|100.00", "100.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Messages msg;
        App app;
        const QString price = QString::fromLatin1(c.price);
        app.f.db().insertRow(QStringLiteral("vm64_ljzldy"),
                             {{QStringLiteral("ljdh"), QStringLiteral("P1")}, {QStringLiteral("ljmc"), QStringLiteral("火花塞")},
                              {QStringLiteral("ljmc_ty"), QStringLiteral("@@HHS")}, {QStringLiteral("ckjj"), price},
                              {QStringLiteral("lsjg"), QStringLiteral("1.60")}, {QStringLiteral("pfjg"), QStringLiteral("1.50")},
                              {QStringLiteral("tbjg"), QStringLiteral("1.40")}});
        TForm_main main(app.ctx);
        TForm_rkgl_rkd* w = openBill(app, main, c.item);
        ASSERT_TRUE(w);
        // What the price box shows: the record's price whole, "0.00" while it has two decimals at most.
        const QString shown = fmt::wholePrice(*Money::parse(price));
        if (c.dialog) {
            onModal<TForm_ljzldy_cx>([&](TForm_ljzldy_cx* s) {
                s->findChild<QLineEdit*>(QStringLiteral("ljdh"))->setText(QStringLiteral("P1"));
                ASSERT_EQ(s->grid()->rowCount(), 1);
                onModal<TForm_rkd_xg>([&](TForm_rkd_xg* d) {
                    EXPECT_EQ(d->field(QStringLiteral("ckjj")), shown);
                    QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("kcsl")), QString::fromLatin1(c.qty));
                    QTest::keyClick(d, Qt::Key_F1);
                    if (d->isVisible()) {
                        ADD_FAILURE() << "the line dialog did not close: " << msg.last().toStdString();
                        d->reject();
                    }
                });
                s->findChild<QPushButton*>(QStringLiteral("Btn_sav1"))->click();
                s->reject();
            });
            press(w, Qt::Key_Insert);
        } else {
            auto* ljdh = child<QLineEdit>(w, "ljdh");
            ljdh->setFocus();
            QTest::keyClicks(ljdh, QStringLiteral("P1"));
            QTest::keyClick(ljdh, Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(child<QLineEdit>(w, "ckjj")->text(), shown);
            auto* kcsl = child<QLineEdit>(w, "kcsl");
            EXPECT_TRUE(kcsl->hasFocus());
            QTest::keyClicks(kcsl, QString::fromLatin1(c.qty));
            press(w, Qt::Key_A, Qt::ControlModifier);
        }
        const QString figures = QStringLiteral("SELECT ckjj || '|' || ckjj_px || '|' || jh_zje || '|' || jh_zje_px FROM vm64_rkgl_rkd_kd");
        EXPECT_EQ(app.text(figures), QString::fromLatin1(c.line));
        EXPECT_EQ(child<QLineEdit>(w, "vm_pjzje")->text(), QString::fromLatin1(c.parts));
        if (&c == &cases[0]) test::saveScreenshot(w, QStringLiteral("stockin-kept-price"));

        // 修改 (F2) with nothing typed: the dialog shows the price the line keeps, and 确定 keeps it.
        onModal<TForm_rkd_xg>([&](TForm_rkd_xg* d) {
            EXPECT_EQ(d->field(QStringLiteral("ckjj")), QString::fromLatin1(c.line).section(u'|', 0, 0));
            QTest::keyClick(d, Qt::Key_F1);
        });
        w->lineGrid()->setCurrentRow(0);
        press(w, Qt::Key_F2);
        EXPECT_EQ(app.text(figures), QString::fromLatin1(c.line));
        EXPECT_EQ(child<QLineEdit>(w, "vm_pjzje")->text(), QString::fromLatin1(c.parts));
        EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'\n').toStdString();
        msg.answers = {QMessageBox::No};
        EXPECT_TRUE(w->close());
    }
}

TEST(StockInBillWindow, NewNumberActsOnItsOwnWindow) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* first = openBill(app, main);
    TForm_rkgl_rkd* second = openBill(app, main);
    first->findChild<QPushButton*>(QStringLiteral("Btn_newdh"))->click();
    EXPECT_EQ(first->number(), QStringLiteral("RK20261214-0003"));
    EXPECT_EQ(second->number(), QStringLiteral("RK20261214-0002"));
    EXPECT_TRUE(first->close());
    EXPECT_TRUE(second->close());
}

TEST(StockInBillWindow, StockRecordModeRefreshesItsOwnOpener) {
    Messages msg;
    App app;
    // The row as the stock query shows it (the dialog's save checks it is still so).
    const qint64 id = app.f.db().insertRow(QStringLiteral("vm64_xsgl_xsd"),
                                           {{QStringLiteral("ljdh"), QStringLiteral("A1")}, {QStringLiteral("ljmc"), QStringLiteral("机油")},
                                            {QStringLiteral("kcsl"), QStringLiteral("9")},  {QStringLiteral("ckjj"), QStringLiteral("30")},
                                            {QStringLiteral("lsjg"), QStringLiteral("45")}, {QStringLiteral("pfjg"), QStringLiteral("40")},
                                            {QStringLiteral("tbjg"), QStringLiteral("35")}, {QStringLiteral("kcfl"), QStringLiteral("油品")}});
    // A stand-in for the stock query with its hidden refresh button.
    QWidget stockQuery;
    stockQuery.setObjectName(QStringLiteral("TForm_kccx"));
    auto* refresh = new QPushButton(&stockQuery);
    refresh->setObjectName(QStringLiteral("Btn_xg_sx"));
    int refreshed = 0;
    QObject::connect(refresh, &QPushButton::clicked, [&] { ++refreshed; });
    ui::ScreenArgs args;
    args.caption = QStringLiteral("库存查询【修改】");
    args.texts = {{QStringLiteral("ljdh"), QStringLiteral("A1")}, {QStringLiteral("ljmc"), QStringLiteral("机油")},
                  {QStringLiteral("kcsl"), QStringLiteral("9")},  {QStringLiteral("ckjj"), QStringLiteral("30")},
                  {QStringLiteral("lsjg"), QStringLiteral("45")}, {QStringLiteral("pfjg"), QStringLiteral("40")},
                  {QStringLiteral("tbjg"), QStringLiteral("35")}, {QStringLiteral("kcfl"), QStringLiteral("油品")},
                  {QStringLiteral("id"), QString::number(id)},   {QStringLiteral("bs"), QStringLiteral("kc_xg")}};
    onModal<TForm_rkd_xg>([](TForm_rkd_xg* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("库存查询【修改】"));
        EXPECT_EQ(d->field(QStringLiteral("kcfl")), QStringLiteral("油品"));
        auto* kcfl = d->findChild<QComboBox*>(QStringLiteral("kcfl"));
        EXPECT_EQ(kcfl->itemText(0), QStringLiteral("油品"));  // its own value first, then the dictionary
        EXPECT_EQ(kcfl->count(), 5);
        d->setField(QStringLiteral("kcsl"), QStringLiteral("7"));
        d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1"))->click();
    });
    ASSERT_TRUE(ui::openModalScreen(app.ctx, &stockQuery, QStringLiteral("TForm_rkd_xg"), args, QStringLiteral("库存查询")));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl || '@' || jh_zje || '@' || kcfl FROM vm64_xsgl_xsd")), QStringLiteral("7@210.00@油品"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("库存查询(修改)"));

    // The checks stop 确定 with their message and focus.
    onModal<TForm_rkd_xg>([](TForm_rkd_xg* d) {
        d->setField(QStringLiteral("ljjm"), QString());
        d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1"))->click();
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    args.texts.insert(QStringLiteral("ljmc"), QStringLiteral("机油"));
    ui::openModalScreen(app.ctx, &stockQuery, QStringLiteral("TForm_rkd_xg"), args, QStringLiteral("库存查询"));
    EXPECT_EQ(msg.last(), QStringLiteral("零件简码不能为空！"));
    EXPECT_EQ(refreshed, 1);
}

TEST(SupplierLookups, TagTablesWriteIntoTheWindowThatOpenedThem) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    db.insertRow(QStringLiteral("kv_khgl_gysda"), {{QStringLiteral("khmc"), QStringLiteral("宏达汽配")}, {QStringLiteral("khmc_ty"), QStringLiteral("@@HDQP")},
                                                   {QStringLiteral("wbdm"), app.f.session().wubi().code(QStringLiteral("宏达汽配"))},
                                                   {QStringLiteral("khdm"), QStringLiteral("G07")}, {QStringLiteral("lxr"), QStringLiteral("欧阳明")},
                                                   {QStringLiteral("lxr_ty"), QStringLiteral("@@OYM")}, {QStringLiteral("lxdh"), QStringLiteral("0571-1")}});
    EXPECT_EQ(supplierTagsByName().tags().size(), 22);
    EXPECT_EQ(supplierTagsByContact().tags().size(), 20);
    EXPECT_FALSE(supplierTagsByContact().find(QStringLiteral("xsd_rk")));
    EXPECT_FALSE(supplierTagsByContact().find(QStringLiteral("rkthd_tj")));

    // Every tag of both tables, against a stand-in of its window (and a second one of the same
    // class that must stay untouched).
    for (const ui::TagTable* table : {&supplierTagsByName(), &supplierTagsByContact()}) {
        const bool byName = table == &supplierTagsByName();
        for (const ui::CallerTag& tag : table->tags()) {
            QWidget opener, twin;
            for (QWidget* w : {&opener, &twin}) {
                w->setObjectName(tag.opener);
                for (const auto& [field, control] : tag.fields) {
                    auto* box = new QLineEdit(w);
                    box->setObjectName(control);
                }
                if (!tag.focusAfter.isEmpty()) (new QLineEdit(w))->setObjectName(tag.focusAfter);
            }
            ui::ScreenArgs args;
            args.texts.insert(QStringLiteral("form_bs"), tag.tag);
            onModal<SupplierLookup>([byName](SupplierLookup* l) {
                auto* box = l->findChild<QLineEdit*>(byName ? QStringLiteral("khmc") : QStringLiteral("lxr"));
                box->setText(byName ? QStringLiteral("hd") : QStringLiteral("阳"));
                EXPECT_EQ(l->grid()->rowCount(), 1);
                QTest::keyClick(l, Qt::Key_F1);
            });
            ui::openModalScreen(app.ctx, &opener, byName ? QStringLiteral("TForm_rkgl_khcx") : QStringLiteral("TForm_rkgl_khcx_lxr"), args,
                                QStringLiteral("供应商查询"));
            for (const auto& [field, control] : tag.fields) {
                const QString want = field == QStringLiteral("khmc") ? QStringLiteral("宏达汽配")
                                     : field == QStringLiteral("lxr") ? QStringLiteral("欧阳明")
                                     : field == QStringLiteral("khdm") ? QStringLiteral("G07")
                                     : field == QStringLiteral("lxdh") ? QStringLiteral("0571-1")
                                     : field == QStringLiteral("khmc_ty") ? QStringLiteral("@@HDQP")
                                                                          : QStringLiteral("@@OYM");
                EXPECT_EQ(opener.findChild<QLineEdit*>(control)->text(), want) << tag.tag.toStdString() << " " << control.toStdString();
                EXPECT_EQ(twin.findChild<QLineEdit*>(control)->text(), QString()) << tag.tag.toStdString();
            }
        }
    }

    // The stock-in bill's own boxes: name, codes, contact, telephone and code; then 付款方式.
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* w = openBill(app, main);
    onModal<SupplierLookup>([](SupplierLookup* l) {
        QTest::keyClick(l->findChild<QLineEdit*>(QStringLiteral("khmc")), Qt::Key_Return);  // empty box: every supplier
        EXPECT_EQ(l->grid()->rowCount(), 1);
        QTest::keyClick(l->grid()->view(), Qt::Key_Return);
    });
    child<QToolButton>(w, "Btn_wldw")->click();
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QStringLiteral("宏达汽配"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw_ty")->text(), QStringLiteral("@@HDQP"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw_code")->text(), QStringLiteral("G07"));
    EXPECT_EQ(child<QLineEdit>(w, "lxdh")->text(), QStringLiteral("0571-1"));
    EXPECT_EQ(w->focusWidget(), child<QComboBox>(w, "fkfs"));  // where the focus stands when the bill is active again

    // A tag of another window writes nothing into the bill; an unknown tag writes nothing at all.
    for (const char* tag : {"dhd", "nosuchtag"}) {
        child<QLineEdit>(w, "wldw")->clear();
        ui::ScreenArgs args;
        args.texts.insert(QStringLiteral("form_bs"), QString::fromLatin1(tag));
        onModal<SupplierLookup>([](SupplierLookup* l) {
            l->findChild<QLineEdit*>(QStringLiteral("khmc"))->setText(QStringLiteral("宏达"));
            l->confirm();
            EXPECT_FALSE(l->isVisible());
        });
        ui::openModalScreen(app.ctx, w, QStringLiteral("TForm_rkgl_khcx"), args, QStringLiteral("供应商查询"));
        EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QString()) << tag;
    }
    // 新增 opens the supplier file's dialog for a new supplier.
    bool dialogShown = false;
    onModal<SupplierLookup>([&dialogShown](SupplierLookup* l) {
        onModal<TForm_khgl_khda_lrxg>([&dialogShown](TForm_khgl_khda_lrxg* d) {
            dialogShown = true;
            d->reject();
        });
        QTest::keyClick(l, Qt::Key_F2);
        l->reject();
    });
    child<QToolButton>(w, "Btn_lxr")->click();
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(w->close());
}

TEST(StockInBillWindow, ScreensNotBuiltYetAreNamedHonestly) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* w = openBill(app, main);
    // With neither supplier nor lines the sales history opens nothing but is logged.
    press(w, Qt::Key_F5);
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("入库单(销售历史查询)"));
    EXPECT_TRUE(msg.texts.isEmpty());
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("宏达汽配"));
    press(w, Qt::Key_F4);
    EXPECT_EQ(msg.last(), QStringLiteral("【订货询价单查询】功能在本版本中尚未提供。"));
    // The supplier record: logged also when the supplier is not on file.
    press(w, Qt::Key_F8);
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("入库单(供应商资料查询)"));
    EXPECT_TRUE(w->close());
}

// The header's key chain: the Right arrow moves along it like Enter once the cursor stands at the
// end of a text (inside a text it moves the cursor); in 摘要 it presses 入库. Left goes back.
TEST(StockInBillWindow, RightArrowMovesAlongTheHeaderChain) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* w = openBill(app, main);
    ASSERT_TRUE(w);
    const char* chain[] = {"wldw", "lxr", "lxdh", "wldw_code", "fkfs", "fplx", "fph", "vm_yf", "vm_yhje", "vm_sfje",
                           "vm_ywy", "vm_rq", "yhyy", "zy"};
    auto* wldw = child<QLineEdit>(w, "wldw");
    wldw->setFocus();
    wldw->setText(QStringLiteral("东风配件"));
    wldw->setCursorPosition(2);
    press(wldw, Qt::Key_Right);
    EXPECT_TRUE(wldw->hasFocus());  // editing inside the text
    EXPECT_EQ(wldw->cursorPosition(), 3);
    wldw->end(false);
    for (size_t i = 1; i < std::size(chain); ++i) {
        QWidget* from = QApplication::focusWidget();
        for (int presses = 0; presses < 12 && QApplication::focusWidget() == from; ++presses) press(from, Qt::Key_Right);
        ASSERT_EQ(QApplication::focusWidget(), w->findChild<QWidget*>(QString::fromLatin1(chain[i])))
            << "after " << chain[i - 1] << " expected " << chain[i];
    }
    QSignalSpy posted(child<QToolButton>(w, "SB_7"), &QToolButton::clicked);
    press(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(posted.count(), 1);
    auto* zy = child<QLineEdit>(w, "zy");
    zy->setFocus();
    zy->setCursorPosition(0);
    press(zy, Qt::Key_Left);
    EXPECT_TRUE(child<QLineEdit>(w, "yhyy")->hasFocus());
    msg.answers = {QMessageBox::No};
    w->close();
}

// The part search: prices with thousands separators and two decimals; Home and End switch the
// source also while a filter box has the focus.
// A line whose stored 零售价格 is no number ("询价"): its dialog shows the text, not 0.00, and 确定
// refuses it until a price is typed; the line keeps its text meanwhile.
TEST(StockInBillWindow, AStoredPriceThatIsNoNumberShowsAndIsRefusedNotSavedAs0) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* w = openBill(app, main);
    enterLine(w, QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("2"), QStringLiteral("40"));
    app.f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET lsjg = '询价'"));
    w->lineGrid()->setCurrentRow(0);
    onModal<TForm_rkd_xg>([&msg](TForm_rkd_xg* d) {
        EXPECT_EQ(d->field(QStringLiteral("lsjg")), QStringLiteral("询价"));
        EXPECT_EQ(d->field(QStringLiteral("ckjj")), QStringLiteral("40.00"));
        QTest::keyClick(d, Qt::Key_F1);
        EXPECT_EQ(msg.last(), QStringLiteral("零售价格必须是数字！"));
        EXPECT_TRUE(d->isVisible());
        d->setField(QStringLiteral("lsjg"), QStringLiteral("55"));
        QTest::keyClick(d, Qt::Key_F1);
    });
    press(w, Qt::Key_F2);
    EXPECT_EQ(app.text(QStringLiteral("SELECT lsjg FROM vm64_rkgl_rkd_kd")), QStringLiteral("55.00"));
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(w->close());
}

TEST(StockInBillWindow, PartSearchPricesAndSourceKeys) {
    Messages msg;
    App app;
    app.f.db().insertRow(QStringLiteral("vm64_ljzldy"), {{QStringLiteral("ljdh"), QStringLiteral("JY-1")}, {QStringLiteral("ljmc"), QStringLiteral("机油")},
                                                         {QStringLiteral("ckjj"), QStringLiteral("1234.5")}, {QStringLiteral("lsjg"), QStringLiteral("30")},
                                                         {QStringLiteral("pfjg"), QStringLiteral("1000000")}, {QStringLiteral("tbjg"), QStringLiteral("0")}});
    app.f.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("SC-1")}, {QStringLiteral("ljmc"), QStringLiteral("刹车片")},
                                                          {QStringLiteral("kcsl"), QStringLiteral("3")}, {QStringLiteral("ckjj"), QStringLiteral("88")}});
    TForm_ljzldy_cx s(app.ctx);
    activate(&s);
    QTableView* list = s.grid()->view();
    auto shown = [list](int column) {
        const QModelIndex i = list->model()->index(0, column);
        return static_cast<QStyledItemDelegate*>(list->itemDelegateForIndex(i))->displayText(i.data(), QLocale());
    };
    auto title = [list](int column) { return list->model()->headerData(column, Qt::Horizontal).toString(); };
    ASSERT_EQ(title(6), QStringLiteral("进货单价"));
    EXPECT_EQ(shown(6), QStringLiteral("1,234.50"));
    EXPECT_EQ(shown(7), QStringLiteral("30.00"));
    EXPECT_EQ(shown(8), QStringLiteral("1,000,000.00"));
    EXPECT_EQ(shown(9), QStringLiteral("0.00"));
    EXPECT_EQ(shown(1), QStringLiteral("JY-1"));  // codes stay as they are
    // End in the code box: the stock, with its 数量 column before the prices.
    auto* ljdh = child<QLineEdit>(&s, "ljdh");
    ljdh->setFocus();
    press(ljdh, Qt::Key_End);
    EXPECT_TRUE(child<QRadioButton>(&s, "R_kc")->isChecked());
    EXPECT_EQ(s.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("SC-1"));
    ASSERT_EQ(title(7), QStringLiteral("进货单价"));
    EXPECT_EQ(shown(6), QStringLiteral("3"));
    EXPECT_EQ(shown(7), QStringLiteral("88.00"));
    auto* ljmc = child<QLineEdit>(&s, "ljmc");
    ljmc->setFocus();
    press(ljmc, Qt::Key_Home);
    EXPECT_TRUE(child<QRadioButton>(&s, "R_sx")->isChecked());
    EXPECT_EQ(s.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("JY-1"));
    s.reject();
}

TEST(ReopenDialogs, StockInAndOrderFindersShareTheirFiltersAndKeys) {
    App app;
    const QDate today = app.f.session().clock().today();
    std::unique_ptr<ui::ReopenDialog> dialogs[] = {std::make_unique<TForm_rkd_save>(app.ctx), std::make_unique<TForm_dhd_save>(app.ctx)};
    const char* numberCaptions[] = {"入库单号", "订货单号"};
    for (int i = 0; i < 2; ++i) {
        ui::ReopenDialog* d = dialogs[i].get();
        SCOPED_TRACE(d->objectName().toStdString());
        activate(d);
        // On show: from a month back (off) to today (on); nothing held, so 选中返回 stays off.
        EXPECT_EQ(child<QDateEdit>(d, "vm_rq1")->date(), today.addMonths(-1));
        EXPECT_FALSE(child<QCheckBox>(d, "C_vm_rq1")->isChecked());
        EXPECT_EQ(child<QDateEdit>(d, "vm_rq2")->date(), today);
        EXPECT_TRUE(child<QCheckBox>(d, "C_vm_rq2")->isChecked());
        EXPECT_FALSE(child<QPushButton>(d, "Btn_sav")->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(d, "R_mh")->isChecked());
        QStringList captions;
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->buddy() == child<QLineEdit>(d, "rkdh")) captions << l->text();
        EXPECT_EQ(captions, QStringList{QString::fromUtf8(numberCaptions[i])});

        // F4 empties the boxes and puts both dates on today, off; Ctrl+S without a find does nothing.
        for (const char* box : {"rkdh", "lxr", "wldw"}) child<QLineEdit>(d, box)->setText(QStringLiteral("x"));
        press(child<QLineEdit>(d, "rkdh"), Qt::Key_F4);
        for (const char* box : {"rkdh", "lxr", "wldw"}) EXPECT_TRUE(child<QLineEdit>(d, box)->text().isEmpty()) << box;
        EXPECT_EQ(child<QDateEdit>(d, "vm_rq1")->date(), today);
        EXPECT_FALSE(child<QCheckBox>(d, "C_vm_rq1")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "C_vm_rq2")->isChecked());
        press(d, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(d->isVisible());
        d->close();
    }
}

// Lines that add up near the top of what an amount can hold. A freight that takes the total out of
// range is refused with the system's message: the box keeps what it held before, the totals still
// add up, and F1 asks with those figures. A line that takes the total out of range is refused the
// same way; with lines that do not add up (stored by an older program) F1 asks nothing at all.
TEST(StockInBillWindow, AnAmountBeyondTheRangeLeavesTheBoxAndTotalsAsTheyWere) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* w = openBill(app, main);
    ASSERT_TRUE(w);
    stockin::StockInBillRules rules(app.f.session());
    // Ten lines of 1000 x 99999999: 999999990000 yuan, 9999.9999 below the top of an amount.
    for (int i = 0; i < 10; ++i)
        rules.addLine(w->number(), test::part(QStringLiteral("A%1").arg(i), QStringLiteral("机油"), QStringLiteral("1000"), QStringLiteral("99999999")));
    child<QPushButton>(w, "Btn_lr_sx")->click();
    EXPECT_EQ(child<QLineEdit>(w, "vm_pjzje")->text(), QStringLiteral("999999990000.00"));

    auto* freight = child<QLineEdit>(w, "vm_yf");
    freight->setFocus();
    freight->selectAll();
    QTest::keyClicks(freight, QStringLiteral("9999"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_yfje")->text(), QStringLiteral("999999999999.00"));
    EXPECT_TRUE(msg.texts.isEmpty());
    QTest::keyClicks(freight, QStringLiteral("9"));
    EXPECT_EQ(msg.last(), QStringLiteral("金额或数量超出允许的范围！"));
    EXPECT_EQ(freight->text(), QStringLiteral("9999"));
    EXPECT_TRUE(freight->hasFocus());
    EXPECT_EQ(child<QLineEdit>(w, "vm_yfje")->text(), QStringLiteral("999999999999.00"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_sqje")->text(), QStringLiteral("999999999999.00"));

    child<QComboBox>(w, "fkfs")->setCurrentText(QStringLiteral("挂帐"));  // on account: nothing paid
    msg.texts.clear();
    msg.answers = {QMessageBox::Cancel};
    press(w, Qt::Key_F1);
    ASSERT_EQ(msg.texts.size(), 1);
    EXPECT_TRUE(msg.texts.first().startsWith(QStringLiteral("本次付款情况如下：应付金额：￥999999999999.00   \n"
                                                            "                  实付金额：￥0.00\n"
                                                            "                  尚欠金额：￥999999999999.00")))
        << msg.texts.first().toStdString();

    // One line more that the lines' own sum could hold, but 应付金额 with the freight typed could
    // not: refused, the ten stay and so do the boxes.
    msg.texts.clear();
    enterLine(w, QStringLiteral("B1"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_TRUE(msg.texts.contains(QStringLiteral("金额或数量超出允许的范围！"))) << msg.texts.join(u'|').toStdString();
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")), 10);
    EXPECT_EQ(child<QLineEdit>(w, "vm_pjzje")->text(), QStringLiteral("999999990000.00"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_yfje")->text(), QStringLiteral("999999999999.00"));
    // Choosing a payment method afterwards pays what the boxes show, and says nothing.
    msg.texts.clear();
    auto* method = child<QComboBox>(w, "fkfs");
    const int cash = method->findText(QStringLiteral("现金"));
    ASSERT_GE(cash, 0);
    method->setCurrentIndex(cash);
    emit method->activated(cash);
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'|').toStdString();
    EXPECT_EQ(child<QLineEdit>(w, "vm_sfje")->text(), QStringLiteral("999999999999.00"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_sqje")->text(), QStringLiteral("0.00"));
    method->setCurrentText(QStringLiteral("挂帐"));
    auto* paid = child<QLineEdit>(w, "vm_sfje");
    paid->setText(QStringLiteral("0.00"));
    emit paid->textEdited(paid->text());

    // A line stored without these rules takes the sum out of range: the window says so, and F1
    // asks no question on figures that do not add up.
    app.f.db().insertRow(QStringLiteral("vm64_rkgl_rkd_kd"), {{QStringLiteral("vm_dh"), w->number()}, {QStringLiteral("xh"), QStringLiteral("11")},
                                                             {QStringLiteral("ljmc"), QStringLiteral("旧数据")}, {QStringLiteral("kd"), QStringLiteral("0")},
                                                             {QStringLiteral("sfrk"), QStringLiteral("0")}, {QStringLiteral("vm_name"), QStringLiteral("admin")},
                                                             {QStringLiteral("jh_zje"), QStringLiteral("500000000000000")}});
    msg.texts.clear();
    child<QPushButton>(w, "Btn_lr_sx")->click();
    EXPECT_EQ(msg.last(), QStringLiteral("金额或数量超出允许的范围！"));
    msg.texts.clear();
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("金额或数量超出允许的范围！")});
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_rkgl_danju WHERE vm_dh = :n"), {{QStringLiteral(":n"), w->number()}}), QStringLiteral("1"));
    EXPECT_TRUE(w->command(QStringLiteral("SB_7"))->isEnabled());
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(w->close());
}

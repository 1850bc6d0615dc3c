// The sales bill window with its part search, line dialogs, customer pick lists and find-old-bill
// dialog, used offscreen as a counter clerk would, with the database checked afterwards.
#include "support/fixture.h"
#include "support/screenshots.h"

#include "db/dataplace.h"
#include "finance/settlement.h"
#include "framework/billwindow.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "sales/xsgl_cxjd.h"
#include "sales/xsgl_kd.h"
#include "sales/xsgl_khcx.h"
#include "sales/xsgl_search.h"
#include "sales/xsgl_xsd.h"
#include "shell/main.h"
#include "framework/preview.h"
#include "text/searchcodes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>

using namespace kv;

namespace kv::ui {
void register_sales_screens(ScreenCatalog& catalog);
void register_masterdata_screens(ScreenCatalog& catalog);
}  // namespace kv::ui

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
        ui::register_sales_screens(screens);
        ui::register_masterdata_screens(screens);
        Database& db = f.db();
        db.exec(QStringLiteral("INSERT INTO vm64_users (dlxm, dlxm_ty, kv_yhbs) VALUES ('李四', '@@LS', '0'), ('张三', '@@ZS', '0')"));
        stock(QStringLiteral("JY-5W30"), QStringLiteral("机油5W30"), QStringLiteral("10"), QStringLiteral("40"), QStringLiteral("60"));
        stock(QStringLiteral("JL-001"), QStringLiteral("机油滤清器"), QStringLiteral("5"), QStringLiteral("12.5"), QStringLiteral("20"));
        stock(QStringLiteral("SC-220"), QStringLiteral("刹车片"), QStringLiteral("8"), QStringLiteral("150"), QStringLiteral("230"));
        db.insertRow(QStringLiteral("kv_khgl_khda"), {{QStringLiteral("khmc"), QStringLiteral("宏达汽修")},
                                                      {QStringLiteral("khmc_ty"), QStringLiteral("@@HDQX")},
                                                      {QStringLiteral("lxr"), QStringLiteral("王经理")},
                                                      {QStringLiteral("lxr_ty"), QStringLiteral("@@WJL")},
                                                      {QStringLiteral("lxdh"), QStringLiteral("13800001111")},
                                                      {QStringLiteral("khdm"), QStringLiteral("K-08")},
                                                      {QStringLiteral("tzwl"), QStringLiteral("否")}});
        f.session().reloadSettings();
    }
    void stock(const QString& ljdh, const QString& ljmc, const QString& kcsl, const QString& ckjj, const QString& lsjg) {
        f.db().insertRow(QStringLiteral("vm64_xsgl_xsd"),
                         {{QStringLiteral("ljdh"), ljdh}, {QStringLiteral("ljdh_ty"), QStringLiteral("@@") + ljdh},
                          {QStringLiteral("ljmc"), ljmc}, {QStringLiteral("ljmc_ty"), shortCode(ljmc)},
                          {QStringLiteral("cx"), QStringLiteral("轿车")}, {QStringLiteral("cd"), QStringLiteral("国产")},
                          {QStringLiteral("dw"), QStringLiteral("个")}, {QStringLiteral("kw"), QStringLiteral("A-01")},
                          {QStringLiteral("kcfl"), QStringLiteral("油品")}, {QStringLiteral("kcsl"), kcsl},
                          {QStringLiteral("ckjj"), ckjj}, {QStringLiteral("lsjg"), lsjg}, {QStringLiteral("pfjg"), lsjg},
                          {QStringLiteral("tbjg"), lsjg}});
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
            QApplication::setActiveWindow(w);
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

void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, key, mods);
}

TForm_xsgl_xsd* openBill(App& app, TForm_main& main, const char* item = "N5_1") {
    main.runItem(QString::fromLatin1(item));
    auto* w = qobject_cast<TForm_xsgl_xsd*>(app.windows.documents().value(app.windows.documents().size() - 1));
    EXPECT_TRUE(w);
    if (w) activate(w);
    return w;
}

// Ins, then a part name typed into the search and Enter in the name list.
void searchByName(TForm_xsgl_xsd* w, const QString& name) {
    onModal<TForm_xsgl_search>([name](TForm_xsgl_search* s) {
        auto* ljmc = s->findChild<QLineEdit*>(QStringLiteral("ljmc"));
        ljmc->setFocus();
        ljmc->setText(name);  // as typed (an input method delivers the characters)
        QTest::keyClick(ljmc, Qt::Key_Down);  // into the name list
        QTest::keyClick(s->names()->view(), Qt::Key_Return);
    });
    press(w->stockGrid()->view(), Qt::Key_Insert);
}

// Enter on the current stock row; the entry dialog takes `qty` at `price` (when given) with F1.
void enterLine(TForm_xsgl_xsd* w, const QString& qty, const QString& price = {}) {
    onModal<TForm_xsgl_kd>([qty, price](TForm_xsgl_kd* d) {
        auto* sl = d->findChild<QDoubleSpinBox*>(QStringLiteral("sl"));
        sl->setValue(qty.toDouble());
        if (!price.isEmpty()) {
            auto* xsdj = d->findChild<QLineEdit*>(QStringLiteral("xsdj"));
            xsdj->selectAll();
            QTest::keyClicks(xsdj, price);
        }
        test::saveScreenshot(d, QStringLiteral("sales-line-entry"));
        QTest::keyClick(d, Qt::Key_F1);
    });
    press(w->stockGrid()->view(), Qt::Key_Return);
}

// 打开 (Ctrl+O) → 查找旧单 with 已结束开单 → 查询 → Enter on the newest settled bill.
void openNewestSettled(TForm_xsgl_xsd* w) {
    onModal<TForm_xsgl_cxjd>([](TForm_xsgl_cxjd* d) {
        d->findChild<QRadioButton*>(QStringLiteral("R_ykd"))->setChecked(true);
        QTest::keyClick(d, Qt::Key_Insert);
        QTest::keyClick(d->grid()->view(), Qt::Key_Return);
    });
    press(w, Qt::Key_O, Qt::ControlModifier);
}

}  // namespace

// The counter sale: 销售管理 / 销售单, search stock, two lines, customer from the pick list, cash,
// 结款 with print; the receipt, the stock, the next number.
TEST(SalesBillWindow, CounterSaleFromMenuToNextNumber) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_xsd* w = openBill(app, main);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("销售单"));
    EXPECT_EQ(w->number(), QStringLiteral("XS20261214-0001"));
    EXPECT_EQ(child<QLabel>(w, "Label1")->text(), QStringLiteral("销售单号："));
    EXPECT_EQ(child<QLabel>(w, "Label2")->text(), QStringLiteral("销售日期："));
    EXPECT_TRUE(child<QLabel>(w, "Image1")->isVisible());
    EXPECT_FALSE(child<QLabel>(w, "Image2")->isVisible());
    EXPECT_EQ(child<QDateEdit>(w, "vm_rq")->date(), QDate(2026, 12, 14));
    EXPECT_EQ(child<QLabel>(w, "L_xssl")->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->command(QStringLiteral("SB_4"))->isEnabled());
    EXPECT_FALSE(w->isCommandVisible(QStringLiteral("SB_8")));
    EXPECT_EQ(w->stockGrid()->rowCount(), 0);
    EXPECT_EQ(child<QComboBox>(w, "vm_fkfs")->count(), 4);
    EXPECT_EQ(child<QComboBox>(w, "vm_ywy")->count(), 2);
    EXPECT_EQ(app.text(QStringLiteral("SELECT save_bs || kd || vm_name FROM vm64_xsgl_khzl")), QStringLiteral("00admin"));
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->frameGeometry().height(), 768);
    test::saveScreenshot(w, QStringLiteral("sales-new"));

    // Ins: the search lists the names in stock; Enter hands the search to this window.
    onModal<TForm_xsgl_search>([](TForm_xsgl_search* s) {
        auto* ljmc = s->findChild<QLineEdit*>(QStringLiteral("ljmc"));
        ljmc->setText(QStringLiteral("机油"));
        EXPECT_EQ(s->names()->rowCount(), 2);
        EXPECT_EQ(s->findChild<QLineEdit*>(QStringLiteral("ljmc_key"))->text(), QStringLiteral("机油5W30"));
        QTest::keyClick(ljmc, Qt::Key_Down);
        QTest::keyClick(s->names()->view(), Qt::Key_Down);
        EXPECT_EQ(s->findChild<QLineEdit*>(QStringLiteral("ljmc_key"))->text(), QStringLiteral("机油滤清器"));
        QTest::keyClick(s->names()->view(), Qt::Key_Up);
        test::saveScreenshot(s, QStringLiteral("sales-search"));
        QTest::keyClick(s->names()->view(), Qt::Key_Return);
    });
    press(w->stockGrid()->view(), Qt::Key_Insert);
    EXPECT_TRUE(w->hasStockSearch());
    ASSERT_EQ(w->stockGrid()->rowCount(), 1);
    EXPECT_EQ(w->stockGrid()->currentText(QStringLiteral("ljmc")), QStringLiteral("机油5W30"));
    EXPECT_EQ(child<QLabel>(w, "kv_cbjs")->text(), QStringLiteral("40"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '销售单(查询)'")), 1);

    // Enter on the stock row: 2 at the retail price; the stock is lowered at once.
    enterLine(w, QStringLiteral("2"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'JY-5W30'")), QStringLiteral("8"));
    EXPECT_EQ(w->stockGrid()->currentText(QStringLiteral("kcsl")), QStringLiteral("8"));
    EXPECT_EQ(child<QLabel>(w, "L_xssl")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_pjje")->text(), QStringLiteral("120.00"));
    EXPECT_FALSE(w->command(QStringLiteral("SB_4"))->isEnabled());  // the entry saved the bill
    EXPECT_EQ(app.text(QStringLiteral("SELECT save_bs FROM vm64_xsgl_khzl WHERE vm_dh = 'XS20261214-0001'")), QStringLiteral("1"));

    // A second part, sold below its list price.
    searchByName(w, QStringLiteral("刹车"));
    enterLine(w, QStringLiteral("1"), QStringLiteral("220"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 2);
    EXPECT_EQ(child<QLineEdit>(w, "kv_pjje")->text(), QStringLiteral("340.00"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kddj_px FROM vm64_xsgl_xsd_kd WHERE ljdh = 'SC-220'")), QStringLiteral("220.00"));

    // The customer from the pick list (Down in 客户名称), then cash.
    onModal<TForm_xsgl_khcx>([](TForm_xsgl_khcx* k) {
        QTest::keyClicks(k->findChild<QLineEdit*>(QStringLiteral("khmc")), QStringLiteral("hd"));
        EXPECT_EQ(k->grid()->rowCount(), 1);
        test::saveScreenshot(k, QStringLiteral("sales-customer-lookup"));
        QTest::keyClick(k, Qt::Key_F1);
    });
    auto* wldw = child<QLineEdit>(w, "wldw");
    wldw->setFocus();
    press(wldw, Qt::Key_Down);
    EXPECT_EQ(wldw->text(), QStringLiteral("宏达汽修"));
    EXPECT_EQ(child<QLineEdit>(w, "lxr")->text(), QStringLiteral("王经理"));
    EXPECT_EQ(child<QLineEdit>(w, "khdh")->text(), QStringLiteral("K-08"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw_ty")->text(), QStringLiteral("@@HDQX"));
    auto* fkfs = child<QComboBox>(w, "vm_fkfs");
    EXPECT_EQ(w->focusWidget(), fkfs);
    QTest::keyClicks(fkfs, QStringLiteral("xj"));
    QTest::keyClick(fkfs, Qt::Key_Return);  // the ShortCode finds 现金
    EXPECT_EQ(fkfs->currentText(), QStringLiteral("现金"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_ssje")->text(), QStringLiteral("340.00"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(w->command(QStringLiteral("SB_4"))->isEnabled());
    auto* ywy = child<QComboBox>(w, "vm_ywy");
    ywy->setFocus();
    QTest::keyClicks(ywy, QStringLiteral("ls"));
    QTest::keyClick(ywy, Qt::Key_Return);
    EXPECT_EQ(ywy->currentText(), QStringLiteral("李四"));
    test::saveScreenshot(w, QStringLiteral("sales-filled"));

    // 结款 (F1), Yes: settled, printed through the preview, the next number.
    msg.answers = {QMessageBox::Yes};
    onModal<ui::TForm_preview>([](ui::TForm_preview* p) {
        test::saveScreenshot(p, QStringLiteral("sales-preview"));
        p->reject();
    });
    press(w, Qt::Key_F1);
    ASSERT_FALSE(msg.texts.isEmpty());
    EXPECT_EQ(msg.texts.first(), QStringLiteral("本次收银情况如下：应收金额：￥340.00   \n                  实收金额：￥340.00\n"
                                                "                  尚欠金额：￥0.00\n\n付款方式：现金  发票类型：\n\n您确定要结款吗？\n\n"
                                                "是－结款并打印  否－结款不打印  取消－继续开单"));
    EXPECT_EQ(msg.captions.first(), QStringLiteral("结款提示"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || kv_ysje || '@' || kv_ssje || '@' || kv_sqje || '@' || wldw || '@' || vm_ywy "
                                      "FROM vm64_xsgl_khzl WHERE vm_dh = 'XS20261214-0001'")),
              QStringLiteral("1@340@340@0@宏达汽修@李四"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(kd) FROM vm64_xsgl_xsd_kd")), QStringLiteral("1,1"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT vm_dh || '@' || kv_ssje FROM vm64_cwgl_yskjl")), QStringLiteral("XS20261214-0001@340"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_khgl_khda")), 1);  // on file already
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'SC-220'")), QStringLiteral("7"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(gnmk, '|') FROM kv_xtgl_xtrz")),
              QStringLiteral("销售单(查询)|销售单(开单)|销售单(保存)|销售单(查询)|销售单(开单)|销售单(保存)|销售单(保存)|销售单(结款并打印)"));
    EXPECT_EQ(w->lastSettled(), QStringLiteral("XS20261214-0001"));
    EXPECT_EQ(w->number(), QStringLiteral("XS20261214-0002"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QString());
    EXPECT_EQ(child<QLineEdit>(w, "kv_pjje")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 0);
    EXPECT_EQ(w->stockGrid()->rowCount(), 0);
    EXPECT_FALSE(w->hasStockSearch());
    EXPECT_EQ(w->focusWidget(), w->stockGrid()->view());  // ready for the next Ins
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE vm_dh = 'XS20261214-0002' AND save_bs = '0'")), 1);
    test::saveScreenshot(w, QStringLiteral("sales-after-settle"));

    // Closing the empty new bill gives its number back.
    w->close();
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE vm_dh = 'XS20261214-0002'")), 0);
}

// A quotation from the menu: its captions, no stock moved, no receipt, an unknown customer added,
// and the next quotation number.
TEST(SalesBillWindow, QuotationMovesNoStock) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_xsd* w = openBill(app, main, "N5_3");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("报价单"));
    EXPECT_EQ(w->number(), QStringLiteral("BJ20261214-0001"));
    EXPECT_EQ(child<QLabel>(w, "Label1")->text(), QStringLiteral("报价单号："));
    EXPECT_EQ(child<QLabel>(w, "Label2")->text(), QStringLiteral("报价日期："));
    EXPECT_TRUE(child<QLabel>(w, "Image2")->isVisible());
    EXPECT_FALSE(child<QLabel>(w, "Image1")->isVisible());
    searchByName(w, QStringLiteral("刹车"));
    enterLine(w, QStringLiteral("3"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'SC-220'")), QStringLiteral("8"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl_kc FROM vm64_xsgl_xsd_kd")), QStringLiteral("5"));
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("新来的客户"));
    child<QComboBox>(w, "vm_fkfs")->setCurrentIndex(0);  // 现金
    // No, settle without printing.
    msg.answers = {QMessageBox::No};
    auto* zy = child<QLineEdit>(w, "kv_zy");
    zy->setFocus();
    press(zy, Qt::Key_Return);  // Enter in 摘要 settles
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_xsgl_khzl WHERE vm_dh = 'BJ20261214-0001'")), QStringLiteral("1"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_khgl_khda WHERE khmc = '新来的客户'")), 1);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '报价单(结款未打印)'")), 1);
    EXPECT_EQ(w->number(), QStringLiteral("BJ20261214-0002"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'SC-220'")), QStringLiteral("8"));
    w->close();
}

// The money fields follow freight, payment method and invoice type as the clerk types.
TEST(SalesBillWindow, MoneyFieldsFollowTheHeader) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_xsd* w = openBill(app, main);
    ASSERT_TRUE(w);
    searchByName(w, QStringLiteral("机油滤"));
    enterLine(w, QStringLiteral("1"));  // 20.00
    auto* fkfs = child<QComboBox>(w, "vm_fkfs");
    fkfs->setCurrentIndex(0);
    emit fkfs->activated(0);
    auto* freight = child<QLineEdit>(w, "kv_ysfy");
    freight->setFocus();
    freight->selectAll();
    QTest::keyClicks(freight, QStringLiteral("5"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_ysje")->text(), QStringLiteral("25.00"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_ssje")->text(), QStringLiteral("25.00"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("0.00"));
    fkfs->setCurrentIndex(1);  // 挂帐
    emit fkfs->activated(1);
    EXPECT_EQ(child<QLineEdit>(w, "kv_ssje")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("25.00"));
    // A part payment typed over.
    auto* paid = child<QLineEdit>(w, "kv_ssje");
    paid->setFocus();
    paid->selectAll();
    QTest::keyClicks(paid, QStringLiteral("10"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("15.00"));
    // The invoice type's rate gives the tax; rate 0 gives 0.
    child<QComboBox>(w, "vm_fplx")->setEditText(QStringLiteral("增值税发票"));
    EXPECT_EQ(child<QLineEdit>(w, "fplx_sl")->text(), QStringLiteral("13"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sl")->text(), QStringLiteral("￥2.8800"));
    child<QComboBox>(w, "vm_fplx")->setEditText(QStringLiteral("普通发票"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sl")->text(), QStringLiteral("￥0.0000"));

    // Space in the stock grid shows and hides the three price columns.
    QTableView* view = w->stockGrid()->view();
    auto priceHidden = [&] {
        for (int c = 1; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("进货单价")) return view->isColumnHidden(c);
        return false;
    };
    EXPECT_TRUE(priceHidden());
    press(view, Qt::Key_Space);
    EXPECT_FALSE(priceHidden());
    press(view, Qt::Key_Space);
    EXPECT_TRUE(priceHidden());

    // Closing with unsaved changes asks; Cancel stays, No closes and keeps the saved lines.
    msg.answers = {QMessageBox::Cancel, QMessageBox::No};
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(msg.last(), QStringLiteral("要在关闭之前保存对【销售单】的修改吗？"));
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 1);
}

// Edit (F2), a second Enter on the same stock row, delete (F3), reopen (Ctrl+O) and void.
TEST(SalesBillWindow, EditDeleteReopenAndVoid) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_xsd* w = openBill(app, main, "N5_6");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("调拨单"));
    searchByName(w, QStringLiteral("机油5"));
    enterLine(w, QStringLiteral("2"));
    // The same stock row again: 是 edits the line already entered.
    msg.answers = {QMessageBox::Yes};
    onModal<TForm_xsgl_kd_xg>([](TForm_xsgl_kd_xg* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("销售开单[修改]"));
        EXPECT_EQ(d->findChild<QComboBox*>(QStringLiteral("cx"))->currentText(), QStringLiteral("轿车"));
        EXPECT_FALSE(d->findChild<QLineEdit*>(QStringLiteral("cbdj"))->isVisible());
        d->findChild<QDoubleSpinBox*>(QStringLiteral("sl"))->setValue(3);
        test::saveScreenshot(d, QStringLiteral("sales-line-edit"));
        QTest::keyClick(d, Qt::Key_F1);
    });
    press(w->stockGrid()->view(), Qt::Key_Return);
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("此零件已开单，是修改还是新增开单？")));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'JY-5W30'")), QStringLiteral("7"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '调拨单(开单修改)'")), 1);
    // 否 enters a second line.
    msg.answers = {QMessageBox::No};
    enterLine(w, QStringLiteral("1"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 2);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'JY-5W30'")), QStringLiteral("6"));
    // F3 on the first line gives its 3 back.
    w->lineGrid()->setCurrentRow(0);
    msg.answers = {QMessageBox::Yes};
    press(w->lineGrid()->view(), Qt::Key_F3);
    EXPECT_EQ(msg.last(), QStringLiteral("此零件已开单，您确定要删除吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'JY-5W30'")), QStringLiteral("9"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT xh || '@' || sl FROM vm64_xsgl_xsd_kd")), QStringLiteral("1@1"));
    const QString first = w->number();
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("城西分店"));
    ASSERT_TRUE(w->save());

    // Ctrl+N: a new bill; the first stays open and is found again by 打开 (Ctrl+O). Its stored date
    // is no "yyyy-MM-dd" date: it shows and stays as it stands (never today), and 结款 asks for one.
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(w->number(), QStringLiteral("DB20261214-0002"));
    app.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET vm_rq = '2026/12/1' WHERE vm_dh = :n"), {{QStringLiteral(":n"), first}});
    onModal<TForm_xsgl_cxjd>([first](TForm_xsgl_cxjd* d) {
        QTest::keyClick(d, Qt::Key_Insert);
        EXPECT_EQ(d->grid()->rowCount(), 1);
        EXPECT_EQ(d->grid()->currentText(QStringLiteral("vm_dh")), first);
        test::saveScreenshot(d, QStringLiteral("sales-find-old"));
        QTest::keyClick(d->grid()->view(), Qt::Key_Return);
    });
    press(w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w->number(), first);
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QStringLiteral("城西分店"));
    EXPECT_EQ(w->command(QStringLiteral("SB_6"))->text(), QStringLiteral("取消"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 1);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE vm_dh = 'DB20261214-0002'")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '调拨单(修改旧单选择)'")), 1);
    EXPECT_EQ(child<QDateEdit>(w, "vm_rq")->text(), QStringLiteral("2026/12/1"));
    const QString storedDate = QStringLiteral("SELECT vm_rq || '|' || kd FROM vm64_xsgl_khzl WHERE vm_dh = '%1'").arg(first);
    EXPECT_EQ(app.text(storedDate), QStringLiteral("2026/12/1|0"));  // the reopening's save kept it
    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("【销售日期】“2026/12/1”不是日期，请重新选择！"));
    EXPECT_EQ(app.text(storedDate), QStringLiteral("2026/12/1|0"));

    // Shift+Del voids the reopened bill: stock back, rows gone, window closed.
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(msg.last(), QStringLiteral("您试图作废此单据，确认此项操作吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'JY-5W30'")), QStringLiteral("10"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '调拨单(作废)'")), 1);
    EXPECT_FALSE(w->isVisible());
}

// Rights per kind: without qx152 a sales bill cannot be settled by F1, the button or Enter in 摘要;
// a settled bill reopened is not settled twice.
TEST(SalesBillWindow, RightsAndSettledBills) {
    Messages msg;
    App app;
    QString rights = app.f.session().login().userRights;
    app.f.session().loginState().userRights = rights.remove(QStringLiteral("*qx152@"));
    TForm_main main(app.ctx);
    TForm_xsgl_xsd* w = openBill(app, main);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->command(QStringLiteral("SB_7"))->isEnabled());
    EXPECT_TRUE(w->command(QStringLiteral("SB_4"))->isEnabled() == false);
    searchByName(w, QStringLiteral("机油5"));
    enterLine(w, QStringLiteral("1"));
    press(w, Qt::Key_F1);
    auto* zy = child<QLineEdit>(w, "kv_zy");
    zy->setFocus();
    press(zy, Qt::Key_Return);
    EXPECT_TRUE(msg.texts.isEmpty());
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_xsgl_khzl")), QStringLiteral("0"));
    w->close();

    // With the right: settled once; reopened, F1 offers a reprint only.
    app.f.session().loginState().userRights = rights + QStringLiteral("*qx152@");
    TForm_xsgl_xsd* v = openBill(app, main);
    ASSERT_TRUE(v);
    searchByName(v, QStringLiteral("机油5"));
    enterLine(v, QStringLiteral("1"));
    child<QComboBox>(v, "vm_fkfs")->setCurrentText(QStringLiteral("挂帐"));
    msg.answers = {QMessageBox::No};
    press(v, Qt::Key_F1);
    const QString settled = v->lastSettled();
    ASSERT_FALSE(settled.isEmpty());
    openNewestSettled(v);
    EXPECT_EQ(v->number(), settled);
    EXPECT_TRUE(child<QLineEdit>(v, "kv_ssje")->isReadOnly());
    msg.texts.clear();
    msg.answers = {QMessageBox::No};
    press(v, Qt::Key_F1);
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("单据【%1】已经结款，不能重复结款。").arg(settled)));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk LIKE '销售单(结款%'")), 1);
    // 取消 leaves the reopened bill as it is and starts a new one.
    press(v, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(v->number(), QStringLiteral("XS20261214-0003"));
    EXPECT_EQ(v->command(QStringLiteral("SB_6"))->text(), QStringLiteral("打开"));
    EXPECT_EQ(child<QLineEdit>(v, "kv_ssje")->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(child<QLineEdit>(v, "kv_ssje")->isReadOnly());
    v->close();
}

// A credit bill of 32 with a receipt of 10 through 应收款结算, opened on another station (打开 →
// 查找旧单 → 选择) and closed untouched: its header row is the same, byte for byte.
TEST(SalesBillWindow, OpeningASettledPartPaidBillChangesNothing) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_xsd* w = openBill(app, main);
    ASSERT_TRUE(w);
    searchByName(w, QStringLiteral("机油滤"));
    enterLine(w, QStringLiteral("2"), QStringLiteral("16"));
    auto* fkfs = child<QComboBox>(w, "vm_fkfs");
    fkfs->setCurrentIndex(fkfs->findText(QStringLiteral("挂帐")));
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("宏达汽修"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("32.00"));
    msg.answers = {QMessageBox::No};  // 结款不打印
    press(w, Qt::Key_F1);
    const QString n = w->lastSettled();
    ASSERT_FALSE(n.isEmpty());
    w->close();

    // 应收款结算 takes 10.
    const finance::SettlementRules receivables(app.f.session(), finance::SettlementKind::SalesReceivable);
    const auto shown = receivables.bill(app.f.db().scalar(QStringLiteral("SELECT id FROM vm64_xsgl_khzl WHERE vm_dh = :dh"),
                                                          {{QStringLiteral(":dh"), n}})
                                            .toLongLong());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(receivables.settle(*shown, {QStringLiteral("10"), QStringLiteral("现金"), QString(), QStringLiteral("李四")}));
    auto headerRow = [&] {
        const auto r = app.f.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}});
        QStringList fields;
        for (int i = 0; r && i < r->record().count(); ++i) fields << r->record().fieldName(i) + u'=' + r->record().value(i).toString();
        return fields.join(u'|');
    };
    const QString before = headerRow();
    EXPECT_TRUE(before.contains(QStringLiteral("|kv_ysje_true=32|"))) << before.toStdString();
    EXPECT_TRUE(before.contains(QStringLiteral("|kv_sqje=22.00|"))) << before.toStdString();

    // Another user opens it, looks, and closes the window.
    app.f.session().loginState().currentUser = QStringLiteral("张三");
    TForm_xsgl_xsd* v = openBill(app, main);
    ASSERT_TRUE(v);
    openNewestSettled(v);
    ASSERT_EQ(v->number(), n);
    EXPECT_EQ(child<QLineEdit>(v, "kv_ysje")->text(), QStringLiteral("32.00"));
    EXPECT_EQ(child<QLineEdit>(v, "kv_ssje")->text(), QStringLiteral("10.00"));
    EXPECT_EQ(child<QLineEdit>(v, "kv_sqje")->text(), QStringLiteral("22.00"));
    msg.texts.clear();
    QPointer<TForm_xsgl_xsd> closing = v;
    v->close();
    EXPECT_TRUE(closing.isNull() || !closing->isVisible());
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.last().toStdString();  // nothing to ask: nothing was changed
    EXPECT_EQ(headerRow(), before);
}

// Two open bills: each pick list and dialog writes into the window that opened it.
TEST(SalesBillWindow, DialogsWriteBackIntoTheirOpener) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_xsd* first = openBill(app, main);
    TForm_xsgl_xsd* second = openBill(app, main);
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    // The pick list opened by the first window, while the second is the newer one.
    activate(first);
    onModal<TForm_xsgl_khcx_lxr>([](TForm_xsgl_khcx_lxr* k) {
        QTest::keyClick(k->findChild<QLineEdit*>(QStringLiteral("lxr")), Qt::Key_Return);  // all customers
        QTest::keyClick(k->grid()->view(), Qt::Key_Return);
    });
    QTest::mouseClick(child<QToolButton>(first, "Btn_lxr"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(first, "wldw")->text(), QStringLiteral("宏达汽修"));
    EXPECT_EQ(child<QLineEdit>(second, "wldw")->text(), QString());
    // The part search too.
    searchByName(first, QStringLiteral("刹车"));
    EXPECT_EQ(first->stockGrid()->rowCount(), 1);
    EXPECT_EQ(second->stockGrid()->rowCount(), 0);
    enterLine(first, QStringLiteral("1"));
    EXPECT_EQ(first->lineGrid()->rowCount(), 1);
    EXPECT_EQ(second->lineGrid()->rowCount(), 0);
    EXPECT_EQ(app.text(QStringLiteral("SELECT vm_dh FROM vm64_xsgl_xsd_kd")), first->number());
    // A stopped customer warns on leaving the name box.
    app.f.db().exec(QStringLiteral("UPDATE kv_khgl_khda SET tzwl = '是'"));
    activate(first);
    auto* wldw = child<QLineEdit>(first, "wldw");
    wldw->setFocus();
    child<QLineEdit>(first, "lxdh")->setFocus();
    EXPECT_EQ(msg.last(), QStringLiteral("您与此客户已停止往来，请慎重操作！"));
    second->close();
    first->close();
}

// The part search remembers its stock filter and search box for every user; the stock grid shows
// the customer's last price of a row and the cost hint.
TEST(SalesBillWindow, SearchRemembersItsChoicesAndTheLastPriceShows) {
    Messages msg;
    App app;
    app.f.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET kv_cbjs = '3'"));
    app.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '0' WHERE ljdh = 'JL-001'"));
    app.f.session().reloadSettings();
    TForm_main main(app.ctx);
    TForm_xsgl_xsd* w = openBill(app, main);
    ASSERT_TRUE(w);
    onModal<TForm_xsgl_search>([](TForm_xsgl_search* s) {
        EXPECT_TRUE(s->findChild<QRadioButton*>(QStringLiteral("R_all"))->isChecked());
        EXPECT_TRUE(s->findChild<QRadioButton*>(QStringLiteral("R_ljmc"))->isChecked());
        QTest::mouseClick(s->findChild<QRadioButton*>(QStringLiteral("R_max")), Qt::LeftButton);
        QTest::mouseClick(s->findChild<QRadioButton*>(QStringLiteral("R_cx")), Qt::LeftButton);
        EXPECT_EQ(s->findChild<QComboBox*>(QStringLiteral("cx"))->count(), 1);  // the models in stock
        auto* code = s->findChild<QLineEdit*>(QStringLiteral("ljdh"));
        code->setFocus();
        QTest::keyClick(code, Qt::Key_Return);  // every row on hand
    });
    press(w->stockGrid()->view(), Qt::Key_Insert);
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(kv_xskc_cx || kv_ljdh_ljmc) FROM vm64_xtsz_xtcs")), QStringLiteral("MAXCX"));
    EXPECT_EQ(app.f.session().settings().xtcs.kv_xskc_cx, QStringLiteral("MAX"));
    EXPECT_EQ(w->stockGrid()->rowCount(), 2);  // JL-001 has nothing on hand
    // The next opening starts where the clerk left it.
    onModal<TForm_xsgl_search>([](TForm_xsgl_search* s) {
        EXPECT_TRUE(s->findChild<QRadioButton*>(QStringLiteral("R_max"))->isChecked());
        EXPECT_TRUE(s->findChild<QRadioButton*>(QStringLiteral("R_cx"))->isChecked());
        EXPECT_EQ(s->focusWidget(), s->findChild<QComboBox*>(QStringLiteral("cx")));
        s->reject();  // Esc: no search, the grid keeps its rows
    });
    press(w->stockGrid()->view(), Qt::Key_Insert);
    EXPECT_EQ(w->stockGrid()->rowCount(), 2);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '销售单(查询)'")), 2);

    // A settled sale to 宏达汽修 at 55; the next bill for the customer shows it on that row.
    w->stockGrid()->setCurrentRow(1);
    w->stockGrid()->setCurrentRow(0);  // 机油5W30 (ji sorts before 刹车片, sha)
    EXPECT_EQ(w->stockGrid()->currentText(QStringLiteral("ljdh")), QStringLiteral("JY-5W30"));
    EXPECT_EQ(child<QLabel>(w, "kv_cbjs")->text(), QStringLiteral("43"));  // 40 + 3
    enterLine(w, QStringLiteral("1"), QStringLiteral("55"));
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("宏达汽修"));
    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("挂帐"));
    msg.answers = {QMessageBox::No};
    press(w, Qt::Key_F1);
    ASSERT_EQ(w->lastSettled(), QStringLiteral("XS20261214-0001"));
    onModal<TForm_xsgl_search>([](TForm_xsgl_search* s) {
        auto* code = s->findChild<QLineEdit*>(QStringLiteral("ljdh"));
        code->setText(QStringLiteral("jy"));
        code->setFocus();
        QTest::keyClick(code, Qt::Key_Return);
    });
    press(w->stockGrid()->view(), Qt::Key_Insert);
    ASSERT_EQ(w->stockGrid()->rowCount(), 1);
    EXPECT_EQ(child<QLabel>(w, "kv_scxsdj")->text(), QString());  // no customer yet
    auto* wldw = child<QLineEdit>(w, "wldw");
    wldw->setText(QStringLiteral("宏达汽修"));
    emit wldw->editingFinished();
    EXPECT_EQ(child<QLabel>(w, "kv_scxsdj")->text(), QStringLiteral("上次售价：55.00"));
    onModal<TForm_xsgl_kd>([](TForm_xsgl_kd* d) {
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("L_scxsdj"))->text(), QStringLiteral("￥55.00"));
        d->reject();
    });
    press(w->stockGrid()->view(), Qt::Key_Return);
    w->close();
}

// The settle question is the settling box of the system: captioned "结款提示", warning icon,
// 是/否/取消; 取消 leaves the bill open.
TEST(SalesBillWindow, TheSettleQuestionIsCaptionedForSettling) {
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_xsd* w = nullptr;
    {
        Messages msg;
        w = openBill(app, main);
        ASSERT_TRUE(w);
        searchByName(w, QStringLiteral("机油5"));
        enterLine(w, QStringLiteral("1"));
    }
    ASSERT_EQ(w->lineGrid()->rowCount(), 1);
    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("挂帐"));
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    onModal<QMessageBox>([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::Cancel)->click();
    });
    press(w, Qt::Key_F1);
    EXPECT_EQ(caption, QStringLiteral("结款提示"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("本次收银情况如下：应收金额：￥60.00"))) << text.toStdString();
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_xsgl_khzl")), QStringLiteral("0"));
    Messages msg;
    w->close();
}

// 结款 of a bill whose 付款方式 is empty (the reports list settled bills by their method): refused
// by name before the question, the focus in the box, the bill not settled. Settled, then reopened
// (打开 → 已结束开单), it keeps its method: emptied and saved (Ctrl+S), it is refused the same way.
TEST(SalesBillWindow, ASettleWithoutPaymentMethodIsRefusedAtItsBox) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_xsd* w = openBill(app, main);
    ASSERT_TRUE(w);
    searchByName(w, QStringLiteral("机油5"));
    enterLine(w, QStringLiteral("1"));
    ASSERT_EQ(w->lineGrid()->rowCount(), 1);
    auto* fkfs = child<QComboBox>(w, "vm_fkfs");
    EXPECT_EQ(fkfs->currentText(), QString());
    msg.texts.clear();
    child<QLineEdit>(w, "kv_zy")->setFocus();
    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【付款方式】不能为空！")});
    EXPECT_EQ(msg.captions.value(0), QStringLiteral("Korvex软件"));
    EXPECT_TRUE(fkfs->hasFocus());
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_xsgl_khzl")), QStringLiteral("0"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl")), 0);
    EXPECT_TRUE(w->lastSettled().isEmpty());

    fkfs->setCurrentText(QStringLiteral("挂帐"));
    msg.answers = {QMessageBox::No};
    press(w, Qt::Key_F1);
    const QString settled = w->lastSettled();
    ASSERT_FALSE(settled.isEmpty());
    openNewestSettled(w);
    ASSERT_EQ(w->number(), settled);
    EXPECT_EQ(fkfs->currentText(), QStringLiteral("挂帐"));
    fkfs->setEditText(QString());
    msg.texts.clear();
    press(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【付款方式】不能为空！")});
    EXPECT_TRUE(fkfs->hasFocus());
    const Params dh{{QStringLiteral(":dh"), settled}};
    EXPECT_EQ(app.text(QStringLiteral("SELECT vm_fkfs FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), dh), QStringLiteral("挂帐"));
    // Nor is a line entered, changed or deleted under it: Enter on a stock row, 修改 (F2), 删除 (F3)
    // and 急件 (F4) are each refused at the box before any dialog or question opens, and nothing of
    // the bill or the stock is written.
    const QString before = app.text(QStringLiteral("SELECT group_concat(id || ':' || sl, ' ') FROM vm64_xsgl_xsd_kd")) + u'|' +
                           app.text(QStringLiteral("SELECT group_concat(kcsl, ' ') FROM vm64_xsgl_xsd")) + u'|' +
                           app.text(QStringLiteral("SELECT kv_pjje || '/' || kv_sqje FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), dh);
    searchByName(w, QStringLiteral("机油5"));
    ASSERT_GT(w->stockGrid()->rowCount(), 0);
    int opened = 0;  // a line dialog that opened all the same is counted and closed
    QTimer guard;
    guard.setInterval(10);
    QObject::connect(&guard, &QTimer::timeout, [&opened] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++opened;
            d->reject();
        }
    });
    guard.start();
    const std::pair<QWidget*, Qt::Key> lineKeys[] = {
        {w->stockGrid()->view(), Qt::Key_Return}, {w, Qt::Key_F2}, {w, Qt::Key_F3}, {w, Qt::Key_F4}};
    for (const auto& [target, key] : lineKeys) {
        w->stockGrid()->view()->setFocus();
        msg.texts.clear();
        press(target, key);
        EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【付款方式】不能为空！")}) << key;
        EXPECT_TRUE(fkfs->hasFocus()) << key;
    }
    guard.stop();
    test::saveScreenshot(w, QStringLiteral("sales-settled-bill-line-refused"));
    EXPECT_EQ(opened, 0);
    // A line dialog opened while the box held the method, the box emptied behind it: the rules
    // refuse its line all the same, the dialog closes and the bill's box takes the focus.
    fkfs->setCurrentText(QStringLiteral("挂帐"));
    searchByName(w, QStringLiteral("刹车片"));
    ASSERT_GT(w->stockGrid()->rowCount(), 0);
    bool dialogClosed = false;
    onModal<TForm_xsgl_kd>([&](TForm_xsgl_kd* d) {
        d->findChild<QDoubleSpinBox*>(QStringLiteral("sl"))->setValue(1);
        fkfs->setEditText(QString());
        msg.texts.clear();
        QTest::keyClick(d, Qt::Key_F1);
        dialogClosed = !d->isVisible();
    });
    w->stockGrid()->view()->setFocus();
    press(w->stockGrid()->view(), Qt::Key_Return);
    EXPECT_TRUE(dialogClosed);
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【付款方式】不能为空！")});
    EXPECT_EQ(w->focusWidget(), fkfs);  // the bill's box, as the window is active again
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(id || ':' || sl, ' ') FROM vm64_xsgl_xsd_kd")) + u'|' +
                  app.text(QStringLiteral("SELECT group_concat(kcsl, ' ') FROM vm64_xsgl_xsd")) + u'|' +
                  app.text(QStringLiteral("SELECT kv_pjje || '/' || kv_sqje FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), dh),
              before);
    // Chosen again, the save goes through.
    fkfs->setCurrentText(QStringLiteral("现金"));
    msg.texts.clear();
    press(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'|').toStdString();
    EXPECT_EQ(app.text(QStringLiteral("SELECT vm_fkfs FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), dh), QStringLiteral("现金"));
    msg.answers = {QMessageBox::No};
    w->close();
}

// A freight up to the top of an amount, then a negative discount that would take the receivable
// beyond it: refused as it is typed, the boxes as they were. A line that would do the same is not
// stored (its stock stays), and the boxes stay.
TEST(SalesBillWindow, AFigureOutOfRangeIsRefusedWhereItIsTyped) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_xsd* w = openBill(app, main);
    ASSERT_TRUE(w);
    searchByName(w, QStringLiteral("机油滤"));
    enterLine(w, QStringLiteral("1"));  // 20.00
    auto* freight = child<QLineEdit>(w, "kv_ysfy");
    freight->setFocus();
    freight->selectAll();
    QTest::keyClicks(freight, QStringLiteral("999999999979.99"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_ysje")->text(), QStringLiteral("999999999999.99"));
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'|').toStdString();

    auto* discount = child<QLineEdit>(w, "kv_yhje");
    discount->setFocus();
    discount->selectAll();
    QTest::keyClicks(discount, QStringLiteral("-1"));
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("金额或数量超出允许的范围！")});
    EXPECT_EQ(discount->text(), QStringLiteral("-"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_ysje")->text(), QStringLiteral("999999999999.99"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("999999999999.99"));

    // One part more at 0.01 would take the receivable beyond the top: refused, nothing stored.
    msg.texts.clear();
    searchByName(w, QStringLiteral("刹车"));
    onModal<TForm_xsgl_kd>([](TForm_xsgl_kd* d) {
        d->findChild<QDoubleSpinBox*>(QStringLiteral("sl"))->setValue(1);
        auto* xsdj = d->findChild<QLineEdit*>(QStringLiteral("xsdj"));
        xsdj->selectAll();
        QTest::keyClicks(xsdj, QStringLiteral("0.01"));
        QTest::keyClick(d, Qt::Key_F1);
        EXPECT_TRUE(d->isVisible());  // the dialog stays for another figure
        d->reject();
    });
    press(w->stockGrid()->view(), Qt::Key_Return);
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("金额或数量超出允许的范围！")});
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 1);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'SC-220'")), QStringLiteral("8"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_pjje")->text(), QStringLiteral("20.00"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_ysje")->text(), QStringLiteral("999999999999.99"));

    msg.answers = {QMessageBox::No};
    w->close();
    EXPECT_FALSE(w->isVisible());
}

// A stock row whose 销售单价 is no number ("询价"): Enter on it tells so and opens no entry dialog,
// and nothing is written; a line whose stored price is no number opens no edit dialog. In the line
// grid only the code and name titles sort, and they number the lines as shown; 销售单价 sorts nothing.
TEST(SalesBillWindow, AStoredPriceThatIsNoNumberOpensNoDialogAndOnlyCodeAndNameSortTheLines) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_xsd* w = openBill(app, main);
    ASSERT_TRUE(w);
    searchByName(w, QStringLiteral("刹车"));
    enterLine(w, QStringLiteral("1"), QStringLiteral("230"));
    searchByName(w, QStringLiteral("机油滤"));
    enterLine(w, QStringLiteral("2"), QStringLiteral("20"));
    ASSERT_EQ(w->lineGrid()->rowCount(), 2);

    auto watchFor = [](bool* opened) {
        auto* t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [opened] {
            if (auto* d = qobject_cast<SalesLineDialog*>(QApplication::activeModalWidget())) {
                *opened = true;
                d->reject();
            }
        });
        t->start(10);
        return t;
    };
    app.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET lsjg = '询价' WHERE ljdh = 'JY-5W30'"));
    searchByName(w, QStringLiteral("机油5"));
    bool opened = false;
    std::unique_ptr<QTimer> watch(watchFor(&opened));
    press(w->stockGrid()->view(), Qt::Key_Return);
    EXPECT_FALSE(opened);
    EXPECT_EQ(msg.last(), QStringLiteral("零件编码为【JY-5W30】的记录中，【销售单价】“询价”不是数字，不能开单！"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 2);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd WHERE ljdh = 'JY-5W30'")), QStringLiteral("10"));

    // The line grid: 销售单价 leaves the order and the numbers; 零件编码 numbers the lines as shown.
    ui::ListGrid* g = w->lineGrid();
    const auto& cols = g->query()->columns();
    auto section = [&](const char* field) {
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].field == QLatin1String(field)) return c + 1;
        return -1;
    };
    auto shown = [&](const char* field) {
        QStringList out;
        for (int r = 0; r < g->view()->model()->rowCount(); ++r) out << g->view()->model()->index(r, section(field)).data().toString();
        return out.join(u' ');
    };
    auto click = [&](const char* field) {
        QHeaderView* h = g->view()->horizontalHeader();
        const int s = section(field);
        ASSERT_GT(s, 0) << field;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(s) + h->sectionSize(s) / 2, h->height() / 2));
    };
    const QString stored = QStringLiteral("SELECT group_concat(ljdh, ' ') FROM (SELECT ljdh FROM vm64_xsgl_xsd_kd ORDER BY CAST(xh AS INTEGER))");
    ASSERT_EQ(shown("ljdh"), QStringLiteral("SC-220 JL-001"));
    for (const char* title : {"sxsj_px", "sl"}) {
        click(title);
        EXPECT_EQ(shown("ljdh"), QStringLiteral("SC-220 JL-001")) << title;
        EXPECT_EQ(g->view()->horizontalHeader()->sortIndicatorSection(), -1) << title;
        EXPECT_EQ(app.text(stored), QStringLiteral("SC-220 JL-001")) << title;
    }
    click("ljdh");
    EXPECT_EQ(shown("ljdh"), QStringLiteral("JL-001 SC-220"));
    EXPECT_EQ(shown("xh"), QStringLiteral("1 2"));
    EXPECT_EQ(app.text(stored), QStringLiteral("JL-001 SC-220"));

    // 修改 (F2) on a line whose stored price is no number: the message, no dialog.
    app.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET sxsj = '待定' WHERE ljdh = 'JL-001'"));
    g->setCurrentRow(0);
    ASSERT_EQ(g->currentText(QStringLiteral("ljdh")), QStringLiteral("JL-001"));
    press(g->view(), Qt::Key_F2);
    EXPECT_FALSE(opened);
    EXPECT_EQ(msg.last(), QStringLiteral("零件编码为【JL-001】的记录中，【销售单价】“待定”不是数字，不能修改！"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT sxsj FROM vm64_xsgl_xsd_kd WHERE ljdh = 'JL-001'")), QStringLiteral("待定"));
    watch.reset();
    app.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET sxsj = '20' WHERE ljdh = 'JL-001'"));
    msg.answers = {QMessageBox::No};
    w->close();
}

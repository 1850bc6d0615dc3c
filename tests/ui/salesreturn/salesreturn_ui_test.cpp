// The sales return window with its search, line dialogs and settle choice, used offscreen as a
// shop assistant would, from the main menu, with the database checked afterwards.
#include "core/sales/salesfixture.h"
#include "support/returntotals.h"
#include "support/screenshots.h"

#include "db/dataplace.h"
#include "framework/billwindow.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "sales/xsgl_khcx.h"
#include "sales/xsgl_lscx.h"
#include "sales/xsgl_thd.h"
#include "sales/xsgl_thd_cx.h"
#include "sales/xsgl_thd_kd.h"
#include "sales/xsgl_thd_sel.h"
#include "shell/main.h"
#include "framework/preview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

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
    std::deque<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton fallback = QMessageBox::Ok;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            texts << text;
            if (answers.empty()) return fallback;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~Messages() { ui::setMessageHook({}); }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
};

// A shop with a settled bill on account to return against: 5 x A100 at 20 and 2 x C300 at 10
// (120.00 owed) for 张记修理厂.
struct App {
    test::SalesShop shop;
    QTemporaryDir dataDir;
    DataPlace place{dataDir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{shop.f.session(), place, windows, screens};
    QString bill;
    App() {
        QDir().mkpath(place.backupDir());
        ui::register_sales_screens(screens);
        ui::register_masterdata_screens(screens);
        bill = shop.newBill();
        shop.sell(bill, shop.a100, QStringLiteral("5"), QStringLiteral("20"));
        shop.sell(bill, shop.c300, QStringLiteral("2"), QStringLiteral("10"));
        shop.rules().settle(bill, test::salesHeader(QStringLiteral("张记修理厂"), QStringLiteral("挂帐")));
    }
    QString text(const QString& sql, const Params& p = {}) { return shop.db().scalarText(sql, p); }
    int count(const QString& sql, const Params& p = {}) { return shop.db().scalar(sql, p).toInt(); }
    QString moved(const char* code) {
        return text(QStringLiteral("SELECT sl_th || '/' || sl_kts FROM vm64_xsgl_xsd_kd WHERE ljdh = :c"), {{QStringLiteral(":c"), QString::fromLatin1(code)}});
    }
    QString logs() { return text(QStringLiteral("SELECT group_concat(gnmk, '|') FROM (SELECT gnmk FROM kv_xtgl_xtrz WHERE gnmk LIKE '销售退货%' ORDER BY id)")); }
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

TForm_xsgl_thd* openReturn(App& app, TForm_main& main) {
    main.runItem(QStringLiteral("N5_8"));
    auto* w = qobject_cast<TForm_xsgl_thd*>(app.windows.documents().value(app.windows.documents().size() - 1));
    EXPECT_TRUE(w);
    if (w) activate(w);
    return w;
}

// Ins, and the bill of the search's first row chosen.
void chooseBill(TForm_xsgl_thd* w) {
    onModal<TForm_xsgl_xsth_cx>([](TForm_xsgl_xsth_cx* s) {
        s->grid()->setCurrentRow(0);
        QTest::keyClick(s->grid()->view(), Qt::Key_Return);
    });
    press(w, Qt::Key_Insert);
}

// Ins, and a row of the bill `number` chosen in the search.
void chooseBill(TForm_xsgl_thd* w, const QString& number) {
    onModal<TForm_xsgl_xsth_cx>([number](TForm_xsgl_xsth_cx* s) {
        for (int r = 0; r < s->grid()->rowCount(); ++r) {
            s->grid()->setCurrentRow(r);
            if (s->grid()->currentText(QStringLiteral("vm_dh")) == number) break;
        }
        EXPECT_EQ(s->grid()->currentText(QStringLiteral("vm_dh")), number);
        QTest::keyClick(s->grid()->view(), Qt::Key_Return);
    });
    press(w, Qt::Key_Insert);
}

// Enter on a sales line of the upper grid; the entry dialog returns `qty`.
void returnLine(TForm_xsgl_thd* w, int row, const QString& qty) {
    onModal<TForm_xsgl_thd_kd>([qty](TForm_xsgl_thd_kd* d) {
        d->setField(QStringLiteral("sl"), qty);
        QTest::keyClick(d, Qt::Key_F1);
        if (d->isVisible()) {
            ADD_FAILURE() << "the line dialog did not close";
            d->reject();
        }
    });
    w->upperGrid()->setCurrentRow(row);
    press(w->upperGrid()->view(), Qt::Key_Return);
}

}  // namespace

// The main path: 销售管理 / 销售退货单, the bill found by the search, two lines returned, one of
// them edited, settled on account together with the bill, printed.
TEST(SalesReturnWindow, ReturnLinesSettleTogetherAndPrint) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("销售退货"));
    EXPECT_EQ(w->number(), QStringLiteral("XSTH20261214-0001"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || save_bs || vm_name FROM vm64_xsgl_khzl_th")), QStringLiteral("00admin"));
    EXPECT_TRUE(w->isCommandVisible(QStringLiteral("SB_1")));
    EXPECT_FALSE(w->isCommandVisible(QStringLiteral("SB_7")));
    EXPECT_EQ(child<QDateEdit>(w, "vm_rq")->date(), QDate(2026, 12, 14));
    EXPECT_EQ(child<QComboBox>(w, "vm_fkfs")->count(), 4);
    EXPECT_EQ(child<QComboBox>(w, "vm_fplx")->currentText(), QString());
    EXPECT_TRUE(child<QPushButton>(w, "SpeedButton1")->isEnabled());
    EXPECT_LE(w->width(), 1024);
    test::saveScreenshot(w, QStringLiteral("salesreturn-new"));

    // 查询 (Ins): today's settled lines; Enter on a line loads the whole bill.
    onModal<TForm_xsgl_xsth_cx>([&](TForm_xsgl_xsth_cx* s) {
        EXPECT_EQ(s->windowTitle(), QStringLiteral("销售退货查询"));
        EXPECT_EQ(s->grid()->rowCount(), 2);
        EXPECT_TRUE(s->findChild<QPushButton*>(QStringLiteral("xpBitBtn2"))->isEnabled());
        EXPECT_TRUE(s->findChild<QRadioButton*>(QStringLiteral("R_mh"))->isChecked());
        test::saveScreenshot(s, QStringLiteral("salesreturn-search"));
        s->grid()->setCurrentRow(1);
        QTest::keyClick(s->grid()->view(), Qt::Key_Return);
    });
    press(w, Qt::Key_Insert);
    EXPECT_EQ(w->upperGrid()->rowCount(), 2);
    EXPECT_TRUE(w->isCommandVisible(QStringLiteral("SB_7")));
    EXPECT_EQ(child<QLineEdit>(w, "vm_dh")->text(), app.bill);
    EXPECT_EQ(child<QLineEdit>(w, "sfcx")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QStringLiteral("张记修理厂"));
    EXPECT_EQ(child<QLineEdit>(w, "khdh")->text(), QStringLiteral("K001"));
    EXPECT_EQ(child<QComboBox>(w, "vm_fkfs")->currentText(), QStringLiteral("挂帐"));

    // Enter on 机油滤清器: the whole returnable quantity at the sale price is proposed; 3 go back.
    onModal<TForm_xsgl_thd_kd>([](TForm_xsgl_thd_kd* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("销售退货开单"));
        EXPECT_EQ(d->field(QStringLiteral("ljmc")), QStringLiteral("机油滤清器"));
        EXPECT_EQ(d->field(QStringLiteral("sl")), QStringLiteral("5"));
        EXPECT_EQ(d->field(QStringLiteral("thdj")), QStringLiteral("20"));
        auto* sl = d->findChild<QLineEdit*>(QStringLiteral("sl"));
        EXPECT_TRUE(sl->hasFocus());
        QTest::keyClicks(sl, QStringLiteral("3"));
        QTest::keyClick(sl, Qt::Key_Return);
        EXPECT_TRUE(d->findChild<QLineEdit*>(QStringLiteral("thdj"))->hasFocus());
        test::saveScreenshot(d, QStringLiteral("salesreturn-line-dialog"));
        QTest::keyClick(d, Qt::Key_F1);
    });
    w->upperGrid()->setCurrentRow(0);
    press(w->upperGrid()->view(), Qt::Key_Return);
    EXPECT_EQ(app.moved("A100"), QStringLiteral("3/2"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 1);
    EXPECT_EQ(w->upperGrid()->currentText(QStringLiteral("sl_th")), QStringLiteral("3"));

    // Enter on it again: already on the return, so its line is edited (3 -> 2).
    msg.answers = {QMessageBox::Yes};
    onModal<TForm_xsgl_thd_kd>([](TForm_xsgl_thd_kd* d) {
        EXPECT_EQ(d->variant(), TForm_xsgl_thd_kd::Variant::Edit);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("退货开单修改"));
        EXPECT_EQ(d->field(QStringLiteral("sl")), QStringLiteral("3"));
        d->setField(QStringLiteral("sl"), QStringLiteral("2"));
        QTest::keyClick(d, Qt::Key_F1);
    });
    w->upperGrid()->setCurrentRow(0);
    press(w->upperGrid()->view(), Qt::Key_Return);
    EXPECT_EQ(msg.last(), QStringLiteral("此零件已退货，您是否要修改退货开单？\n\n是－修改退货开单    否－不开单"));
    EXPECT_EQ(app.moved("A100"), QStringLiteral("2/3"));

    // 火花塞: 5 is more than was sold and asks; No goes back to the quantity; 1 is taken.
    onModal<TForm_xsgl_thd_kd>([&](TForm_xsgl_thd_kd* d) {
        auto* sl = d->findChild<QLineEdit*>(QStringLiteral("sl"));
        sl->selectAll();
        QTest::keyClicks(sl, QStringLiteral("5"));
        msg.answers = {QMessageBox::No};
        QTest::keyClick(sl, Qt::Key_Return);
        EXPECT_EQ(msg.last(), QStringLiteral("[退货数量]大于[销售数量]是否继续开单？\n\n是－继续开单     否－修改退货数量"));
        EXPECT_TRUE(sl->hasFocus());
        sl->selectAll();
        QTest::keyClicks(sl, QStringLiteral("1"));
        QTest::keyClick(sl, Qt::Key_Return);
        QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("thdj")), Qt::Key_Return);
        EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1"))->hasFocus());
        QTest::keyClick(d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1")), Qt::Key_Return);
    });
    w->upperGrid()->setCurrentRow(1);
    press(w->upperGrid()->view(), Qt::Key_Return);
    EXPECT_EQ(app.moved("C300"), QStringLiteral("1/1"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 2);

    // Totals: 2 x 20 + 1 x 10; on account nothing is paid out now.
    EXPECT_EQ(child<QLineEdit>(w, "kv_ytje")->text(), QStringLiteral("50.00"));
    EXPECT_EQ(child<QLabel>(w, "L_thzs")->text(), QStringLiteral("3"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_bcfk")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("50.00"));
    // Cash pays all at once; a lone "-" shows the whole refund owed.
    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("现金"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("0.00"));
    auto* bcfk = child<QLineEdit>(w, "kv_bcfk");
    bcfk->setFocus();
    bcfk->selectAll();
    QTest::keyClicks(bcfk, QStringLiteral("-"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("50.00"));
    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("挂帐"));
    child<QLineEdit>(w, "vm_zy")->setText(QStringLiteral("质量问题"));
    w->upperGrid()->view()->setFocus();
    press(w->upperGrid()->view(), Qt::Key_Space);  // the cost column
    EXPECT_EQ(child<QLineEdit>(w, "open_close")->text(), QStringLiteral("1"));
    test::saveScreenshot(w, QStringLiteral("salesreturn-filled"));

    // 结款 (F1): Yes = settle and print; set off against the bill; the preview comes up.
    msg.texts.clear();
    msg.answers = {QMessageBox::Yes};
    onModal<TForm_xsgl_thd_sel>([](TForm_xsgl_thd_sel* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("信息提示"));
        auto* together = d->findChild<QRadioButton*>(QStringLiteral("R_together"));
        EXPECT_TRUE(together->isEnabled());
        EXPECT_TRUE(together->isChecked());
        test::saveScreenshot(d, QStringLiteral("salesreturn-settle-choice"));
        QTest::keyClick(d, Qt::Key_Escape);  // no way out but 确定
        EXPECT_TRUE(d->isVisible());
        onModal<ui::TForm_preview>([](ui::TForm_preview* p) {
            test::saveScreenshot(p, QStringLiteral("salesreturn-preview"));
            p->reject();
        });
        QTest::keyClick(d, Qt::Key_F1);
    });
    press(w, Qt::Key_F1);
    ASSERT_FALSE(msg.texts.isEmpty());
    EXPECT_EQ(msg.texts.first(), QStringLiteral("本次退款情况如下：应退金额：￥50.00   \n                  本次付款：￥0.00\n"
                                                "                  尚欠金额：￥50.00\n\n付款方式：挂帐  发票类型：\n\n您确定要开单吗？\n\n"
                                                "是-开单并打印   否-开单不打印   取消-继续开单"));

    const Params first{{QStringLiteral(":n"), QStringLiteral("XSTH20261214-0001")}};
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || vm_dh || '@' || wldw || '@' || kv_ytje || '@' || kv_bcfk || '@' || kv_ssje || '@' || "
                                      "kv_sqje || '@' || vm_zy FROM vm64_xsgl_khzl_th WHERE vm_dh_th = :n"),
                       first),
              QStringLiteral("1@") + app.bill + QStringLiteral("@张记修理厂@50.00@0.00@50.00@0@质量问题"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kv_sqje || '@' || kv_thje || '@' || kv_sfth FROM vm64_xsgl_khzl WHERE vm_dh = :b"),
                       {{QStringLiteral(":b"), app.bill}}),
              QStringLiteral("70.00@50.00@1"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT th_fs FROM vm64_xsgl_khzl_th WHERE vm_dh_th = :n"), first), QStringLiteral("0"));  // with the bill
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl_th")), 0);
    EXPECT_EQ(app.shop.kcsl(app.shop.a100), QStringLiteral("2"));
    EXPECT_EQ(app.shop.kcsl(app.shop.c300), QStringLiteral("3"));
    EXPECT_EQ(app.logs(), QStringLiteral("销售退货(查询)|销售退货(选择)|销售退货(开单)|销售退货(开单修改)|销售退货(开单)|销售退货(结款并打印)"));

    // The window moved on to the next number, empty, ready for the next return.
    EXPECT_EQ(w->number(), QStringLiteral("XSTH20261214-0002"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QString());
    EXPECT_EQ(w->lineGrid()->rowCount(), 0);
    EXPECT_EQ(w->upperGrid()->rowCount(), 0);
    EXPECT_FALSE(w->isCommandVisible(QStringLiteral("SB_7")));
    EXPECT_EQ(child<QLabel>(w, "L_thzs")->text(), QStringLiteral("0"));

    // F1 with nothing entered does nothing; closing gives the fresh number back without a question.
    const int asked = int(msg.texts.size());
    press(w, Qt::Key_F1);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(msg.texts.size(), asked);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl_th WHERE vm_dh_th = 'XSTH20261214-0002'")), 0);
}

// A cash return whose lines end in half a fen (0.5 x 13.75 = 6.875, with 1 x 10): 应退金额 16.88,
// and 实付金额 takes the same 16.88, so 尚欠金额 is 0.00 in the window, in the question, in the
// return's header and in the refund record (F1, 否, F1).
TEST(SalesReturnWindow, ACashReturnEndingInHalfAFenOwesNothing) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    chooseBill(w);
    onModal<TForm_xsgl_thd_kd>([](TForm_xsgl_thd_kd* d) {
        d->setField(QStringLiteral("sl"), QStringLiteral("0.5"));
        d->setField(QStringLiteral("thdj"), QStringLiteral("13.75"));
        QTest::keyClick(d, Qt::Key_F1);
    });
    w->upperGrid()->setCurrentRow(0);
    press(w->upperGrid()->view(), Qt::Key_Return);  // 机油滤清器, sold at 20
    returnLine(w, 1, QStringLiteral("1"));          // 火花塞 at 10
    ASSERT_EQ(w->lineGrid()->rowCount(), 2);
    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("现金"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_ytje")->text(), QStringLiteral("16.88"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_bcfk")->text(), QStringLiteral("16.88"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("0.00"));

    msg.texts.clear();
    msg.answers = {QMessageBox::No};  // 开单不打印
    onModal<TForm_xsgl_thd_sel>([](TForm_xsgl_thd_sel* d) { QTest::keyClick(d, Qt::Key_F1); });
    press(w, Qt::Key_F1);
    ASSERT_FALSE(msg.texts.isEmpty());
    EXPECT_TRUE(msg.texts.first().startsWith(QStringLiteral("本次退款情况如下：应退金额：￥16.88   \n                  本次付款：￥16.88\n"
                                                            "                  尚欠金额：￥0.00\n")))
        << msg.texts.first().toStdString();
    const Params first{{QStringLiteral(":n"), QStringLiteral("XSTH20261214-0001")}};
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || kv_ytje || '@' || kv_bcfk || '@' || kv_ssje || '@' || kv_sqje || '@' || kv_sqje_px "
                                      "FROM vm64_xsgl_khzl_th WHERE vm_dh_th = :n"),
                       first),
              QStringLiteral("1@16.88@16.88@16.88@0@0.00"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kv_ytje || '@' || kv_ssje || '@' || kv_sqje || '@' || kv_sqje_px FROM vm64_cwgl_yskjl_th "
                                      "WHERE vm_dh_th = :n"),
                       first),
              QStringLiteral("16.88@16.88@0@0.00"));
    // Paid out in full now: nothing set off against the bill, which still owes its 120.00.
    EXPECT_EQ(app.text(QStringLiteral("SELECT kv_sqje || '@' || kv_thje FROM vm64_xsgl_khzl WHERE vm_dh = :b"), {{QStringLiteral(":b"), app.bill}}),
              QStringLiteral("120.00@16.88"));
    EXPECT_EQ(w->number(), QStringLiteral("XSTH20261214-0002"));
    EXPECT_TRUE(w->close());
}

// 结款 of a return whose 付款方式 was emptied (the reports list posted returns by their method):
// refused by name before the question, the focus in the box, nothing posted.
TEST(SalesReturnWindow, ASettleWithoutPaymentMethodIsRefusedAtItsBox) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    chooseBill(w);
    returnLine(w, 1, QStringLiteral("1"));  // 火花塞 at 10
    ASSERT_EQ(w->lineGrid()->rowCount(), 1);
    auto* fkfs = child<QComboBox>(w, "vm_fkfs");
    fkfs->setCurrentIndex(-1);
    fkfs->setEditText(QString());
    msg.texts.clear();
    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【付款方式】不能为空！")});
    EXPECT_TRUE(fkfs->hasFocus());
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_xsgl_khzl_th WHERE vm_dh_th = :n"), {{QStringLiteral(":n"), w->number()}}),
              QStringLiteral("0"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl_th")), 0);
    msg.answers = {QMessageBox::No};
    w->close();
}

// Delete, 取消, the close question and the next window of the user taking the return over.
TEST(SalesReturnWindow, DeleteCancelCloseAndTakeOver) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    // 退货历史 with no customer and no bill opens nothing but writes its log row.
    press(w, Qt::Key_F5);
    EXPECT_EQ(app.logs(), QStringLiteral("销售退货(退货历史)"));
    chooseBill(w);
    returnLine(w, 0, QStringLiteral("2"));
    returnLine(w, 1, QStringLiteral("1"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 2);

    // A click on the title 零件编码 sorts the lines and numbers them in the order shown (the print
    // lists them so); a second click turns the order round.
    auto* titles = w->lineGrid()->view()->horizontalHeader();
    const int codeSection = 2;  // after the row marker and 序号
    const QString order = QStringLiteral("SELECT group_concat(ljdh || ':' || xh, ' ') FROM (SELECT * FROM vm64_xsgl_xsd_kd_th ORDER BY ljdh)");
    emit titles->sectionClicked(codeSection);
    EXPECT_EQ(app.text(order), QStringLiteral("A100:1 C300:2"));
    emit titles->sectionClicked(codeSection);
    EXPECT_EQ(app.text(order), QStringLiteral("A100:2 C300:1"));

    // F3 deletes the current line: its quantity comes back, the rest is numbered again.
    w->lineGrid()->setCurrentRow(1);  // A100, shown second now
    ASSERT_EQ(w->lineGrid()->currentText(QStringLiteral("ljdh")), QStringLiteral("A100"));
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_F3);
    EXPECT_EQ(msg.last(), QStringLiteral("此零件已开单，您确定要删除吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.moved("A100"), QStringLiteral("0/5"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(ljdh || xh) FROM vm64_xsgl_xsd_kd_th")), QStringLiteral("C3001"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("销售退货(删除)"));

    // 取消 (Ctrl+Del): every line given back, the header kept, the window empty again.
    press(w, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(app.moved("C300"), QStringLiteral("0/2"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd_th")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl_th WHERE vm_dh_th = 'XSTH20261214-0001'")), 1);
    EXPECT_FALSE(w->isCommandVisible(QStringLiteral("SB_7")));
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QString());
    EXPECT_EQ(w->upperGrid()->rowCount(), 0);

    // Closing with lines asks; Cancel stays, No gives everything back and deletes the return.
    chooseBill(w);
    returnLine(w, 0, QStringLiteral("1"));
    msg.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(msg.last(), QStringLiteral("要在关闭之前保存对【销售退货】的修改吗？"));
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(app.moved("A100"), QStringLiteral("0/5"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl_th")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd_th")), 0);

    // Closed with Yes but the settling called off: the return stays open under its number, and the
    // next window of the user takes it over.
    TForm_xsgl_thd* second = openReturn(app, main);
    ASSERT_TRUE(second);
    chooseBill(second);
    returnLine(second, 1, QStringLiteral("2"));
    const QString left = second->number();
    msg.answers = {QMessageBox::Yes, QMessageBox::Cancel};
    EXPECT_TRUE(second->close());
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_xsgl_khzl_th WHERE vm_dh_th = :n"), {{QStringLiteral(":n"), left}}), QStringLiteral("0"));
    EXPECT_EQ(app.moved("C300"), QStringLiteral("2/0"));

    TForm_xsgl_thd* third = openReturn(app, main);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->adoptedNumber(), left);
    EXPECT_EQ(third->lineGrid()->rowCount(), 1);
    EXPECT_EQ(third->upperGrid()->rowCount(), 0);
    EXPECT_TRUE(third->isCommandVisible(QStringLiteral("SB_7")));
    EXPECT_EQ(child<QLineEdit>(third, "vm_dh")->text(), app.bill);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl_th WHERE vm_dh_th = :n"), {{QStringLiteral(":n"), left}}), 0);
    EXPECT_EQ(child<QLineEdit>(third, "kv_ytje")->text(), QStringLiteral("20.00"));
    test::saveScreenshot(third, QStringLiteral("salesreturn-adopted"));
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(third->close());
    EXPECT_EQ(app.moved("C300"), QStringLiteral("0/2"));
}

// The line dialog's two warnings come when the field is left by any means: Tab, the mouse, 确定
// (or F1); 否 (their default) keeps the user in the field and writes nothing, and a warning once
// answered 是 is not asked again for the same value.
TEST(SalesReturnWindow, LineWarningsComeWhenTheFieldIsLeft) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    chooseBill(w);
    const QString quantityAsk = QStringLiteral("[退货数量]大于[销售数量]是否继续开单？\n\n是－继续开单     否－修改退货数量");
    const QString priceAsk = QStringLiteral("[退货单价]大于[销售单价]是否继续开单？\n\n是－继续开单     否－修改退货单价");
    QList<QMessageBox::StandardButton> defaults;
    ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        msg.texts << text;
        defaults << ui::lastDefaultButton();
        if (msg.answers.empty()) return msg.fallback;
        const auto a = msg.answers.front();
        msg.answers.pop_front();
        return a;
    });
    onModal<TForm_xsgl_thd_kd>([&](TForm_xsgl_thd_kd* d) {
        auto* sl = d->findChild<QLineEdit*>(QStringLiteral("sl"));
        auto* thdj = d->findChild<QLineEdit*>(QStringLiteral("thdj"));
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1"));
        msg.texts.clear();
        // 火花塞: 2 sold at 10. Five leave by Tab: asked, 否 stays; 是 goes on to the price.
        sl->selectAll();
        QTest::keyClicks(sl, QStringLiteral("5"));
        msg.answers = {QMessageBox::No};
        QTest::keyClick(sl, Qt::Key_Tab);
        EXPECT_EQ(msg.texts, QStringList{quantityAsk});
        EXPECT_TRUE(sl->hasFocus());
        msg.answers = {QMessageBox::Yes};
        QTest::keyClick(sl, Qt::Key_Tab);
        EXPECT_EQ(msg.texts.size(), 2);
        EXPECT_TRUE(thdj->hasFocus());
        // A price above the sale price, left with the mouse: asked; 否 keeps the price's box.
        thdj->selectAll();
        QTest::keyClicks(thdj, QStringLiteral("15"));
        msg.answers = {QMessageBox::No};
        QTest::mouseClick(sl, Qt::LeftButton);
        EXPECT_EQ(msg.texts.size(), 3);
        EXPECT_EQ(msg.texts.last(), priceAsk);
        EXPECT_TRUE(thdj->hasFocus());
        // A click on 确定 asks the price once more (the quantity was answered); 否 writes nothing.
        msg.answers = {QMessageBox::No};
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(msg.texts.size(), 4);
        EXPECT_EQ(msg.texts.last(), priceAsk);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(thdj->hasFocus());
        EXPECT_EQ(app.moved("C300"), QStringLiteral("0/2"));
        // F1 with the price still unanswered: 是 writes the line.
        msg.answers = {QMessageBox::Yes};
        QTest::keyClick(thdj, Qt::Key_F1);
        EXPECT_EQ(msg.texts.size(), 5);
        EXPECT_EQ(msg.texts.last(), priceAsk);
        if (d->isVisible()) {
            ADD_FAILURE() << "the line dialog did not close";
            d->reject();
        }
    });
    w->upperGrid()->setCurrentRow(1);
    press(w->upperGrid()->view(), Qt::Key_Return);
    EXPECT_EQ(app.moved("C300"), QStringLiteral("5/-3"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT thdj FROM vm64_xsgl_xsd_kd_th WHERE ljdh='C300'")), QStringLiteral("15"));
    for (const auto d : defaults) EXPECT_EQ(d, QMessageBox::No);
}

// Down arrow in 客户名称 opens the customer pick list with this window's tag; the chosen customer
// lands in this window's boxes and the focus moves on to 结算方式.
TEST(SalesReturnWindow, CustomerPickListWritesIntoThisWindow) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    onModal<CustomerLookup>([](CustomerLookup* l) {
        EXPECT_EQ(l->findChild<QLineEdit*>(QStringLiteral("form_bs"))->text(), QStringLiteral("xsthd"));
        l->searchAll();
        ASSERT_GT(l->grid()->rowCount(), 0);
        l->grid()->setCurrentRow(0);
        l->confirm();
    });
    auto* wldw = child<QLineEdit>(w, "wldw");
    wldw->setFocus();
    press(wldw, Qt::Key_Down);
    EXPECT_EQ(wldw->text(), QStringLiteral("张记修理厂"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw_ty")->text(), QStringLiteral("@@ZJXLC"));
    EXPECT_EQ(child<QLineEdit>(w, "khdh")->text(), QStringLiteral("K001"));
    QApplication::setActiveWindow(w);
    EXPECT_EQ(QApplication::focusWidget(), child<QComboBox>(w, "vm_fkfs"));
    EXPECT_TRUE(w->close());  // no lines: the placeholder goes without a question
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl_th")), 0);
}

// The text print route to a printer that is not there: the user reads the printer message, the
// return stays posted (paid out in cash, a refund record) and the window moves on.
TEST(SalesReturnWindow, TextPrintTroubleDoesNotStopThePosting) {
    Messages msg;
    App app;
    app.shop.db().exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET kv_dyys = '打印退纸', kv_dyj = '/nonexistent/lp0', kv_tzs = '0', kv_zzs = '0'"));
    if (app.count(QStringLiteral("SELECT count(*) FROM vm64_xtsz_cstwo")) == 0)
        app.shop.db().insertRow(QStringLiteral("vm64_xtsz_cstwo"), {{QStringLiteral("kv_dyys"), QStringLiteral("打印退纸")},
                                                                    {QStringLiteral("kv_dyj"), QStringLiteral("/nonexistent/lp0")},
                                                                    {QStringLiteral("kv_tzs"), QStringLiteral("0")},
                                                                    {QStringLiteral("kv_zzs"), QStringLiteral("0")}});
    app.shop.f.session().reloadSettings();
    TForm_main main(app.ctx);
    TForm_xsgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    chooseBill(w);
    returnLine(w, 0, QStringLiteral("1"));
    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("现金"));
    child<QComboBox>(w, "vm_fplx")->setCurrentText(QStringLiteral("增值税发票"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_bcfk")->text(), QStringLiteral("20.00"));
    msg.texts.clear();
    msg.answers = {QMessageBox::Yes};
    onModal<TForm_xsgl_thd_sel>([](TForm_xsgl_thd_sel* d) { QTest::keyClick(d, Qt::Key_F1); });
    press(w, Qt::Key_F1);
    ASSERT_EQ(msg.texts.size(), 2);
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("未安装打印机或打印机驱动程序错误？"))) << msg.last().toStdString();
    const Params first{{QStringLiteral(":n"), QStringLiteral("XSTH20261214-0001")}};
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || kv_bcfk || '@' || kv_sqje FROM vm64_xsgl_khzl_th WHERE vm_dh_th = :n"), first),
              QStringLiteral("1@20.00@0"));  // settled together: nothing owed
    EXPECT_EQ(app.text(QStringLiteral("SELECT kv_ytje || '@' || kv_ssje || '@' || kv_sqje || '@' || vm_rmb FROM vm64_cwgl_yskjl_th"
                                      " WHERE vm_dh_th = :n"),
                       first),
              QStringLiteral("20@20@0@贰拾圆整"));
    // VAT split at 13%: 20 = 17.6991 + 2.3009.
    EXPECT_EQ(app.text(QStringLiteral("SELECT bhse_px || '@' || se_px FROM vm64_xsgl_xsd_kd_th WHERE vm_dh_th = :n"), first),
              QStringLiteral("17.6991@2.3009"));
    EXPECT_EQ(w->number(), QStringLiteral("XSTH20261214-0002"));
    EXPECT_TRUE(w->close());
}

// One return, one customer: while the return holds lines of bill A, bill B chosen in the search is
// refused with the reason, the header keeps A's customer and the return posts under A and its
// customer. Without lines any bill may be chosen, one after the other.
TEST(SalesReturnWindow, AnotherBillIsRefusedWhileTheReturnHoldsLines) {
    Messages msg;
    App app;
    const QString other = app.shop.newBill();
    app.shop.sell(other, app.shop.b200, QStringLiteral("2"), QStringLiteral("220"));
    app.shop.rules().settle(other, test::salesHeader(QStringLiteral("李记车行"), QStringLiteral("挂帐")));
    TForm_main main(app.ctx);
    TForm_xsgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    auto* wldw = child<QLineEdit>(w, "wldw");
    auto* vmDh = child<QLineEdit>(w, "vm_dh");

    chooseBill(w, other);
    EXPECT_EQ(wldw->text(), QStringLiteral("李记车行"));
    chooseBill(w, app.bill);
    EXPECT_EQ(wldw->text(), QStringLiteral("张记修理厂"));
    EXPECT_EQ(w->upperGrid()->rowCount(), 2);
    returnLine(w, 0, QStringLiteral("2"));
    ASSERT_EQ(w->lineGrid()->rowCount(), 1);

    msg.texts.clear();
    chooseBill(w, other);
    EXPECT_EQ(msg.last(), QStringLiteral("本退货单已有销售单【%1】的退货配件，一张退货单只能退一张销售单的配件！\n\n"
                                         "请先将本退货单结款，再退销售单【%2】的配件。")
                              .arg(app.bill, other));
    EXPECT_EQ(vmDh->text(), app.bill);
    EXPECT_EQ(wldw->text(), QStringLiteral("张记修理厂"));
    EXPECT_EQ(child<QComboBox>(w, "vm_fkfs")->currentText(), QStringLiteral("挂帐"));
    EXPECT_EQ(w->upperGrid()->rowCount(), 2);
    EXPECT_EQ(w->upperGrid()->currentText(QStringLiteral("vm_dh")), app.bill);
    EXPECT_EQ(app.moved("B200"), QStringLiteral("0/2"));

    // Settled: the refund is owed to A's customer, for A's goods.
    msg.answers = {QMessageBox::No};
    onModal<TForm_xsgl_thd_sel>([](TForm_xsgl_thd_sel* d) { QTest::keyClick(d, Qt::Key_F1); });
    press(w, Qt::Key_F1);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || vm_dh || '@' || wldw FROM vm64_xsgl_khzl_th WHERE vm_dh_th = 'XSTH20261214-0001'")),
              QStringLiteral("1@") + app.bill + QStringLiteral("@张记修理厂"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kv_sqje || '@' || COALESCE(kv_sfth, '') FROM vm64_xsgl_khzl WHERE vm_dh = :b"),
                       {{QStringLiteral(":b"), other}}),
              QStringLiteral("440@"));
    EXPECT_TRUE(w->close());
}

// 取消 drops the lines and empties the header, but a bill was loaded in this window: 退货历史 (F5)
// still opens, on its part page.
TEST(SalesReturnWindow, HistoryStillOpensAfterCancel) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    chooseBill(w);
    returnLine(w, 0, QStringLiteral("1"));
    press(w, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(child<QLineEdit>(w, "wldw")->text(), QString());
    EXPECT_EQ(child<QLineEdit>(w, "sfcx")->text(), QStringLiteral("1"));
    bool opened = false;
    onModal<TForm_xsgl_thlscx>([&](TForm_xsgl_thlscx* h) {
        opened = true;
        h->reject();
    });
    press(w, Qt::Key_F5);
    EXPECT_TRUE(opened) << msg.texts.join(u'|').toStdString();
    EXPECT_TRUE(app.logs().contains(QStringLiteral("销售退货(退货历史)"))) << app.logs().toStdString();
    EXPECT_TRUE(w->close());
}

// The buttons' hints name their keys as the window writes them; Home and End jump between the
// customer and the refund also while the text cursor stands inside a box.
TEST(SalesReturnWindow, ButtonHintsAndHomeEndFromInsideABox) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_xsgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    const std::pair<const char*, const char*> hints[] = {{"SB_1", "查询：Ins/0"}, {"SB_2", "修改：F2"}, {"SB_3", "删除：F3"},
                                                         {"SB_4", "结款：F1"},   {"SB_5", "打印：F9"}, {"SB_6", "退出：Esc"},
                                                         {"SB_7", "取消：Ctrl+Del"}};
    for (const auto& [name, hint] : hints) EXPECT_EQ(w->command(QString::fromLatin1(name))->toolTip(), QString::fromUtf8(hint)) << name;
    EXPECT_EQ(child<QToolButton>(w, "SB_1")->toolTip(), QStringLiteral("查询：Ins/0"));

    auto* wldw = child<QLineEdit>(w, "wldw");
    auto* bcfk = child<QLineEdit>(w, "kv_bcfk");
    wldw->setFocus();
    wldw->setText(QStringLiteral("宏达"));
    wldw->setCursorPosition(1);
    press(wldw, Qt::Key_End);
    EXPECT_TRUE(bcfk->hasFocus());
    bcfk->setText(QStringLiteral("12"));
    bcfk->setCursorPosition(1);
    press(bcfk, Qt::Key_Home);
    EXPECT_TRUE(wldw->hasFocus());
    EXPECT_EQ(wldw->cursorPosition(), 1);  // the key was the window's, not the box's
    EXPECT_TRUE(w->close());
}

// Four lines whose amounts end in half a fen or less: one total on screen, 应退金额, the refund
// rounded once from the exact line amounts (6.875 + 1.005 + 0.225 + 10 = 18.105 → 18.11), and no
// line amount or footer beside it adding the rounded amounts (18.12). The lower grid shows the
// return's own columns; 零件编码, 零件名称 and 单据编号 sort.
TEST(SalesReturnWindow, OneTotalForLinesEndingInHalfAFen) {
    Messages msg;
    App app;
    // A second bill sold at the four prices.
    const QString bill = app.shop.newBill();
    app.shop.sell(bill, app.shop.a100, QStringLiteral("2"), QStringLiteral("13.75"));
    app.shop.sell(bill, app.shop.b200, QStringLiteral("2"), QStringLiteral("3.35"));
    app.shop.sell(bill, app.shop.c300, QStringLiteral("2"), QStringLiteral("0.15"));
    app.shop.sell(bill, app.shop.stock(QStringLiteral("D400"), QStringLiteral("垫片"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("10")),
                  QStringLiteral("2"), QStringLiteral("10"));
    app.shop.rules().settle(bill, test::salesHeader(QStringLiteral("张记修理厂"), QStringLiteral("挂帐")));
    TForm_main main(app.ctx);
    TForm_xsgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    chooseBill(w, bill);
    ASSERT_EQ(w->upperGrid()->rowCount(), 4);
    returnLine(w, 0, QStringLiteral("0.5"));  // at 13.75
    returnLine(w, 1, QStringLiteral("0.3"));  // at 3.35
    returnLine(w, 2, QStringLiteral("1.5"));  // at 0.15
    returnLine(w, 3, QStringLiteral("1"));    // at 10.00
    ui::ListGrid* lower = w->lineGrid();
    ASSERT_NO_FATAL_FAILURE(test::expectOneReturnTotal(w, lower));
    EXPECT_EQ(child<QLabel>(w, "L_thzs")->text(), QStringLiteral("3.3"));
    test::saveScreenshot(w, QStringLiteral("salesreturn-one-total"));

    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("现金"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_bcfk")->text(), QStringLiteral("18.11"));
    msg.texts.clear();
    msg.answers = {QMessageBox::No};  // 开单不打印
    onModal<TForm_xsgl_thd_sel>([](TForm_xsgl_thd_sel* d) { QTest::keyClick(d, Qt::Key_F1); });
    press(w, Qt::Key_F1);
    ASSERT_FALSE(msg.texts.isEmpty());
    EXPECT_TRUE(msg.texts.first().startsWith(QStringLiteral("本次退款情况如下：应退金额：￥18.11   \n"))) << msg.texts.first().toStdString();
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || kv_ytje || '@' || kv_bcfk FROM vm64_xsgl_khzl_th WHERE vm_dh_th = :n"),
                       {{QStringLiteral(":n"), QStringLiteral("XSTH20261214-0001")}}),
              QStringLiteral("1@18.11@18.11"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(thdj_hj, '+') FROM (SELECT thdj_hj FROM vm64_xsgl_xsd_kd_th ORDER BY xh)")),
              QStringLiteral("6.875+1.005+0.225+10"));
    EXPECT_TRUE(w->close());
}

// The stock-in return window with its search, line dialogs and settle choice, used offscreen as a
// shop assistant would, from the main menu, with the database checked afterwards.
#include "support/fixture.h"
#include "support/returntotals.h"
#include "support/screenshots.h"
#include "support/titleclicks.h"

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
#include "stockin/rkgl_thd.h"
#include "stockin/rkgl_thd_cx.h"
#include "stockin/rkgl_thd_kd.h"
#include "stockin/rkgl_thd_sel.h"
#include "stockin/stockinbill.h"
#include "stockin/stockinreturn.h"
#include "stock/stockposting.h"
#include "text/searchcodes.h"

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

// A shop whose posted stock-in bill (宏达汽配, on account, 875.00 owed) is there to return against.
struct App {
    test::SessionFixture f;
    QTemporaryDir dataDir;
    DataPlace place{dataDir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    QString bill;
    App() {
        QDir().mkpath(place.backupDir());
        ui::register_stockin_screens(screens);
        bill = reserveDocNumber(f.session(), DocKind::RK);
        stockin::StockInBillRules b(f.session());
        auto part = [](const char* code, const char* name, const char* qty, const char* price) {
            stockin::PartRecord r;
            r.ljdh = QString::fromLatin1(code);
            r.ljmc = QString::fromUtf8(name);
            r.cx = QStringLiteral("轿车");
            r.dw = QStringLiteral("个");
            r.kcsl = QString::fromLatin1(qty);
            r.ckjj = QString::fromLatin1(price);
            r.lsjg = r.pfjg = r.tbjg = QStringLiteral("200");
            r.ljjm = pinyinInitials(r.ljmc);
            return r;
        };
        b.addLine(bill, part("A100", "机油滤清器", "10", "12.5"));
        b.addLine(bill, part("B200", "刹车片", "4", "150"));
        b.addLine(bill, part("C300", "火花塞", "6", "25"));
        stockin::BillHeader h;
        h.vm_rq = QStringLiteral("2026-12-14");
        h.wldw = QStringLiteral("宏达汽配");
        h.wldw_code = QStringLiteral("G001");
        h.lxr = QStringLiteral("王经理");
        h.lxdh = QStringLiteral("13800000000");
        h.fkfs = QStringLiteral("挂帐");
        stock::StockPosting(f.session()).post(bill, h);
    }
    int count(const QString& sql, const Params& p = {}) { return f.db().scalar(sql, p).toInt(); }
    QString text(const QString& sql, const Params& p = {}) { return f.db().scalarText(sql, p); }
    qint64 line(const char* code) {
        return f.db().scalar(QStringLiteral("SELECT id FROM vm64_rkgl_rkd_kd WHERE ljdh = :c"), {{QStringLiteral(":c"), QString::fromLatin1(code)}})
            .toLongLong();
    }
    QString moved(const char* code) {
        return text(QStringLiteral("SELECT sl_th || '/' || sl_kts FROM vm64_rkgl_rkd_kd WHERE ljdh = :c"), {{QStringLiteral(":c"), QString::fromLatin1(code)}});
    }
    QString stock() {
        return text(QStringLiteral("SELECT group_concat(ljdh || ':' || kcsl, ' ') FROM (SELECT * FROM vm64_xsgl_xsd ORDER BY id)"));
    }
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

TForm_rkgl_thd* openReturn(App& app, TForm_main& main) {
    main.runItem(QStringLiteral("N4_7"));
    auto* w = qobject_cast<TForm_rkgl_thd*>(app.windows.documents().value(app.windows.documents().size() - 1));
    EXPECT_TRUE(w);
    if (w) activate(w);
    return w;
}

// Ins, and the search's first row of the bill chosen.
void chooseBill(TForm_rkgl_thd* w, int row = 0) {
    onModal<TForm_rkgl_rkth_cx>([row](TForm_rkgl_rkth_cx* s) {
        s->grid()->setCurrentRow(row);
        QTest::keyClick(s->grid()->view(), Qt::Key_Return);
    });
    press(w, Qt::Key_Insert);
}

// Enter on a stock-in line of the upper grid; the entry dialog returns `qty` at `price`.
void returnLine(TForm_rkgl_thd* w, int row, const QString& qty, const QString& price = {}) {
    onModal<TForm_rkgl_thd_kd>([qty, price](TForm_rkgl_thd_kd* d) {
        d->setField(QStringLiteral("sl"), qty);
        if (!price.isEmpty()) d->setField(QStringLiteral("thdj"), price);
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

// The main path: 采购管理 / 入库退货单, the bill found by the search, two lines returned, one of them
// edited, refunded partly in cash and settled together with the bill, printed.
TEST(StockInReturnWindow, ReturnTwoLinesSettleAndPrint) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("入库退货"));
    EXPECT_EQ(w->number(), QStringLiteral("RKTH20261214-0001"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || save_bs || vm_name FROM vm64_rkgl_khzl_th")), QStringLiteral("00admin"));
    EXPECT_TRUE(w->isCommandVisible(QStringLiteral("SB_1")));
    EXPECT_FALSE(w->isCommandVisible(QStringLiteral("SB_7")));
    EXPECT_EQ(child<QDateEdit>(w, "vm_rq")->date(), QDate(2026, 12, 14));
    EXPECT_EQ(child<QComboBox>(w, "vm_fkfs")->count(), 4);
    EXPECT_EQ(child<QComboBox>(w, "vm_fkfs")->currentText(), QString());
    test::saveScreenshot(w, QStringLiteral("stockreturn-new"));

    // 查询 (Ins): today's posted bills, one row per line; Enter on a line loads the whole bill.
    onModal<TForm_rkgl_rkth_cx>([&](TForm_rkgl_rkth_cx* s) {
        EXPECT_EQ(s->grid()->rowCount(), 3);
        EXPECT_TRUE(s->findChild<QPushButton*>(QStringLiteral("xpBitBtn2"))->isEnabled());
        EXPECT_TRUE(s->findChild<QRadioButton*>(QStringLiteral("R_mh"))->isChecked());
        test::saveScreenshot(s, QStringLiteral("stockreturn-search"));
        s->grid()->setCurrentRow(1);
        QTest::keyClick(s->grid()->view(), Qt::Key_Return);
    });
    press(w, Qt::Key_Insert);
    EXPECT_EQ(w->upperGrid()->rowCount(), 3);
    EXPECT_FALSE(w->isCommandVisible(QStringLiteral("SB_1")));
    EXPECT_TRUE(w->isCommandVisible(QStringLiteral("SB_7")));
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QStringLiteral("宏达汽配"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw_ty")->text(), QStringLiteral("@@HDQP"));
    EXPECT_EQ(child<QLineEdit>(w, "khdh")->text(), QStringLiteral("G001"));
    EXPECT_EQ(child<QComboBox>(w, "vm_fkfs")->currentText(), QStringLiteral("挂帐"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("入库退货(查询)"));
    // Ins does nothing while a bill is chosen: one return covers one bill.
    press(w, Qt::Key_Insert);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Enter on 机油滤清器: the whole returnable quantity at the stock-in price is proposed; 3 are returned.
    onModal<TForm_rkgl_thd_kd>([](TForm_rkgl_thd_kd* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("入库退货开单"));
        EXPECT_EQ(d->field(QStringLiteral("ljmc")), QStringLiteral("机油滤清器"));
        EXPECT_EQ(d->field(QStringLiteral("sl")), QStringLiteral("10"));
        EXPECT_EQ(d->field(QStringLiteral("thdj")), QStringLiteral("12.5"));
        EXPECT_EQ(d->field(QStringLiteral("L_kts")), QStringLiteral("10"));
        auto* sl = d->findChild<QLineEdit*>(QStringLiteral("sl"));
        EXPECT_TRUE(sl->hasFocus());
        QTest::keyClicks(sl, QStringLiteral("3"));
        QTest::keyClick(sl, Qt::Key_Return);
        EXPECT_TRUE(d->findChild<QLineEdit*>(QStringLiteral("thdj"))->hasFocus());
        test::saveScreenshot(d, QStringLiteral("stockreturn-line-dialog"));
        QTest::keyClick(d, Qt::Key_F1);
    });
    w->upperGrid()->setCurrentRow(0);
    press(w->upperGrid()->view(), Qt::Key_Return);
    EXPECT_EQ(app.moved("A100"), QStringLiteral("3/7"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 1);
    EXPECT_EQ(w->upperGrid()->currentRow(), 0);
    EXPECT_EQ(w->upperGrid()->currentText(QStringLiteral("sl_th")), QStringLiteral("3"));

    // 刹车片: 5 is more than came in and is refused at Enter; 2 at a higher price asks first.
    onModal<TForm_rkgl_thd_kd>([&](TForm_rkgl_thd_kd* d) {
        auto* sl = d->findChild<QLineEdit*>(QStringLiteral("sl"));
        sl->selectAll();
        QTest::keyClicks(sl, QStringLiteral("5"));
        QTest::keyClick(sl, Qt::Key_Return);
        EXPECT_EQ(msg.last(), QStringLiteral("退货数量不能大于可退数量【4】！"));
        EXPECT_TRUE(sl->hasFocus());
        sl->selectAll();
        QTest::keyClicks(sl, QStringLiteral("2"));
        QTest::keyClick(sl, Qt::Key_Return);
        auto* thdj = d->findChild<QLineEdit*>(QStringLiteral("thdj"));
        thdj->selectAll();
        QTest::keyClicks(thdj, QStringLiteral("160"));
        msg.answers = {QMessageBox::Yes};
        QTest::keyClick(thdj, Qt::Key_Return);
        EXPECT_EQ(msg.last(), QStringLiteral("[退货单价]大于[进货单价]是否继续开单？\n\n是－继续开单     否－修改退货单价"));
        EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1"))->hasFocus());
        QTest::keyClick(d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1")), Qt::Key_Return);
    });
    w->upperGrid()->setCurrentRow(1);
    press(w->upperGrid()->view(), Qt::Key_Return);
    EXPECT_EQ(app.moved("B200"), QStringLiteral("2/2"));

    // Enter on 机油滤清器 again: it is on the return already, so its line is edited (3 -> 4).
    msg.answers = {QMessageBox::Yes};
    onModal<TForm_rkgl_thd_kd>([](TForm_rkgl_thd_kd* d) {
        EXPECT_EQ(d->variant(), TForm_rkgl_thd_kd::Variant::Edit);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("退货开单修改"));
        EXPECT_EQ(d->field(QStringLiteral("sl")), QStringLiteral("3"));
        EXPECT_EQ(d->field(QStringLiteral("L_kts")), QStringLiteral("10"));
        d->setField(QStringLiteral("sl"), QStringLiteral("4"));
        QTest::keyClick(d, Qt::Key_F1);
    });
    w->upperGrid()->setCurrentRow(0);
    press(w->upperGrid()->view(), Qt::Key_Return);
    EXPECT_EQ(msg.last(), QStringLiteral("此零件已退货，您是否要修改退货开单？\n\n是－修改退货开单    否－不开单"));
    EXPECT_EQ(app.moved("A100"), QStringLiteral("4/6"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 2);

    // Totals: 4 × 12.50 + 2 × 160.00; on account nothing is paid now.
    EXPECT_EQ(child<QLineEdit>(w, "kv_ytje")->text(), QStringLiteral("370.00"));
    EXPECT_EQ(child<QLabel>(w, "L_thzs")->text(), QStringLiteral("6"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_bcfk")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("370.00"));
    // Cash pays all at once; then part of it is typed.
    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("现金"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_bcfk")->text(), QStringLiteral("370.00"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("0.00"));
    auto* bcfk = child<QLineEdit>(w, "kv_bcfk");
    bcfk->setFocus();
    bcfk->selectAll();
    QTest::keyClicks(bcfk, QStringLiteral("-"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("370.00"));
    bcfk->selectAll();
    QTest::keyClicks(bcfk, QStringLiteral("300"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("70.00"));
    child<QLineEdit>(w, "vm_zy")->setText(QStringLiteral("质量问题"));
    // Space in the upper grid shows the cost column.
    w->upperGrid()->view()->setFocus();
    press(w->upperGrid()->view(), Qt::Key_Space);
    EXPECT_EQ(child<QLineEdit>(w, "open_close")->text(), QStringLiteral("1"));
    test::saveScreenshot(w, QStringLiteral("stockreturn-filled"));
    press(w->upperGrid()->view(), Qt::Key_Space);
    EXPECT_EQ(child<QLineEdit>(w, "open_close")->text(), QStringLiteral("0"));

    // 结款 (F1): Yes = settle and print; netted against the bill; the preview comes up.
    msg.texts.clear();
    msg.answers = {QMessageBox::Yes};
    onModal<TForm_rkgl_thd_sel>([](TForm_rkgl_thd_sel* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("信息提示"));
        auto* together = d->findChild<QRadioButton*>(QStringLiteral("R_together"));
        EXPECT_TRUE(together->isEnabled());
        EXPECT_TRUE(together->isChecked());
        test::saveScreenshot(d, QStringLiteral("stockreturn-settle-choice"));
        QTest::keyClick(d, Qt::Key_Escape);  // no way out but 确定
        EXPECT_TRUE(d->isVisible());
        onModal<ui::TForm_preview>([](ui::TForm_preview* p) {
            test::saveScreenshot(p, QStringLiteral("stockreturn-preview"));
            p->reject();
        });
        QTest::keyClick(d, Qt::Key_F1);
    });
    press(w, Qt::Key_F1);
    ASSERT_FALSE(msg.texts.isEmpty());
    EXPECT_EQ(msg.texts.first(), QStringLiteral("本次退款情况如下：应退金额：￥370.00   \n                  本次付款：￥300.00\n"
                                                "                  尚欠金额：￥70.00\n\n付款方式：现金  发票类型：\n\n您确定要开单吗？\n\n"
                                                "是-开单并打印   否-开单不打印   取消-继续开单"));

    const Params first{{QStringLiteral(":n"), QStringLiteral("RKTH20261214-0001")}};
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || vm_dh || '@' || wldw || '@' || kv_ytje || '@' || kv_bcfk || '@' || kv_ssje || '@' || "
                                      "kv_sqje || '@' || vm_zy FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :n"),
                       first),
              QStringLiteral("1@") + app.bill + QStringLiteral("@宏达汽配@370.00@300.00@370.00@0@质量问题"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT vm_sqje || '@' || kv_thje || '@' || kv_sfth FROM vm64_rkgl_danju WHERE vm_dh = :b"),
                       {{QStringLiteral(":b"), app.bill}}),
              QStringLiteral("805.00@370.00@1"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kv_ytje || '@' || kv_ssje || '@' || kv_sqje FROM vm64_cwgl_yfkjl_th WHERE vm_dh_th = :n"), first),
              QStringLiteral("370@300@70"));
    EXPECT_EQ(app.stock(), QStringLiteral("A100:6 B200:2 C300:6"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT jh_zje FROM vm64_xsgl_xsd WHERE ljdh = 'A100'")), QStringLiteral("75.00"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(gnmk, '|') FROM kv_xtgl_xtrz")),
              QStringLiteral("入库退货(查询)|入库退货(开单)|入库退货(开单)|入库退货(开单修改)|入库退货(结款并打印)"));

    // The window moved on to the next number, empty, ready for the next return.
    EXPECT_EQ(w->number(), QStringLiteral("RKTH20261214-0002"));
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QString());
    EXPECT_EQ(w->lineGrid()->rowCount(), 0);
    EXPECT_EQ(w->upperGrid()->rowCount(), 0);
    EXPECT_TRUE(w->isCommandVisible(QStringLiteral("SB_1")));
    EXPECT_EQ(child<QLabel>(w, "L_thzs")->text(), QStringLiteral("0"));
    test::saveScreenshot(w, QStringLiteral("stockreturn-after-post"));

    // F1 with nothing entered does nothing; closing gives the fresh number back without a question.
    const int asked = int(msg.texts.size());
    press(w, Qt::Key_F1);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(msg.texts.size(), asked);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_khzl_th WHERE vm_dh_th = 'RKTH20261214-0002'")), 0);
}

// A cash return whose lines end in half a fen (0.5 x 13.75 = 6.875, with 4 x 12.50 and 2 x 25):
// 应退金额 106.88, and 本次付款 takes the same 106.88, so 尚欠金额 is 0.00 in the window, in the
// question, in the return's header and in the refund record (F1, 否, F1).
TEST(StockInReturnWindow, ACashReturnEndingInHalfAFenOwesNothing) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    chooseBill(w);
    returnLine(w, 1, QStringLiteral("0.5"), QStringLiteral("13.75"));  // 刹车片
    returnLine(w, 0, QStringLiteral("4"));                               // 机油滤清器 at 12.50
    returnLine(w, 2, QStringLiteral("2"));                               // 火花塞 at 25
    ASSERT_EQ(w->lineGrid()->rowCount(), 3);
    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("现金"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_ytje")->text(), QStringLiteral("106.88"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_bcfk")->text(), QStringLiteral("106.88"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_sqje")->text(), QStringLiteral("0.00"));

    msg.texts.clear();
    msg.answers = {QMessageBox::No};  // 开单不打印
    onModal<TForm_rkgl_thd_sel>([](TForm_rkgl_thd_sel* d) { QTest::keyClick(d, Qt::Key_F1); });
    press(w, Qt::Key_F1);
    ASSERT_FALSE(msg.texts.isEmpty());
    EXPECT_TRUE(msg.texts.first().startsWith(QStringLiteral("本次退款情况如下：应退金额：￥106.88   \n                  本次付款：￥106.88\n"
                                                            "                  尚欠金额：￥0.00\n")))
        << msg.texts.first().toStdString();
    const Params first{{QStringLiteral(":n"), QStringLiteral("RKTH20261214-0001")}};
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || kv_ytje || '@' || kv_bcfk || '@' || kv_ssje || '@' || kv_sqje || '@' || kv_sqje_px "
                                      "FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :n"),
                       first),
              QStringLiteral("1@106.88@106.88@106.88@0@0.00"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kv_ytje || '@' || kv_ssje || '@' || kv_sqje || '@' || kv_sqje_px FROM vm64_cwgl_yfkjl_th "
                                      "WHERE vm_dh_th = :n"),
                       first),
              QStringLiteral("106.88@106.88@0@0.00"));
    // Refunded in full now: nothing netted against the bill, which still owes its 875.00.
    EXPECT_EQ(app.text(QStringLiteral("SELECT vm_sqje || '@' || kv_thje FROM vm64_rkgl_danju WHERE vm_dh = :b"), {{QStringLiteral(":b"), app.bill}}),
              QStringLiteral("875.00@106.88"));
    EXPECT_EQ(w->number(), QStringLiteral("RKTH20261214-0002"));
    EXPECT_TRUE(w->close());
}

// Delete, 取消, the close question and the next window of the user taking the return over.
TEST(StockInReturnWindow, DeleteCancelCloseAndTakeOver) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    chooseBill(w);
    returnLine(w, 0, QStringLiteral("2"));
    returnLine(w, 1, QStringLiteral("1"));
    returnLine(w, 2, QStringLiteral("3"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 3);

    // F3 deletes the current line: its quantity comes back, the rest is numbered again.
    w->lineGrid()->setCurrentRow(1);
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_F3);
    EXPECT_EQ(msg.last(), QStringLiteral("此零件已开单，您确定要删除吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.moved("B200"), QStringLiteral("0/4"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(ljdh || xh) FROM vm64_rkgl_rkd_kd_th")), QStringLiteral("A1001,C3002"));
    EXPECT_EQ(w->upperGrid()->rowCount(), 3);
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("入库退货(删除)"));

    // Closing with lines asks; Cancel stays.
    msg.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(msg.last(), QStringLiteral("要在关闭之前保存对【入库退货】的修改吗？"));
    // Yes runs 结款; its own Cancel leaves the return open, and the window closes.
    msg.answers = {QMessageBox::Yes, QMessageBox::Cancel};
    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("挂帐"));
    const QString left = w->number();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("本次退款情况如下：")));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :n"), {{QStringLiteral(":n"), left}}), QStringLiteral("0"));
    EXPECT_EQ(app.moved("A100"), QStringLiteral("2/8"));
    // Closed: the window's lease is given back, so the next window of any program may take the return.
    const QString leases = QStringLiteral("SELECT count(*) FROM kv_xtgl_djzy WHERE vm_dh = :n");
    EXPECT_EQ(app.count(leases, {{QStringLiteral(":n"), left}}), 0);
    QApplication::processEvents();

    // The next return window of the user takes the open return over, with its bill.
    TForm_rkgl_thd* next = openReturn(app, main);
    ASSERT_TRUE(next);
    EXPECT_EQ(app.count(leases, {{QStringLiteral(":n"), next->number()}}), 1);  // held while it is open
    EXPECT_NE(next->number(), left);
    EXPECT_EQ(next->adoptedNumber(), left);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :n"), {{QStringLiteral(":n"), left}}), 0);
    EXPECT_EQ(next->lineGrid()->rowCount(), 2);
    EXPECT_FALSE(next->isCommandVisible(QStringLiteral("SB_1")));
    EXPECT_TRUE(next->isCommandVisible(QStringLiteral("SB_7")));
    EXPECT_EQ(next->upperGrid()->rowCount(), 3);
    EXPECT_EQ(child<QLineEdit>(next, "wldw")->text(), QStringLiteral("宏达汽配"));
    test::saveScreenshot(next, QStringLiteral("stockreturn-taken-over"));
    // A second window opened meanwhile does not take this live return away.
    TForm_rkgl_thd* third = openReturn(app, main);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->adoptedNumber().isEmpty());
    EXPECT_TRUE(third->close());
    activate(next);

    // 取消 (Ctrl+Del): every line dropped and given back, the header emptied, 查询 back.
    press(next, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(app.moved("A100"), QStringLiteral("0/10"));
    EXPECT_EQ(app.moved("C300"), QStringLiteral("0/6"));
    EXPECT_EQ(next->lineGrid()->rowCount(), 0);
    EXPECT_EQ(next->upperGrid()->rowCount(), 0);
    EXPECT_TRUE(next->isCommandVisible(QStringLiteral("SB_1")));
    EXPECT_EQ(child<QLineEdit>(next, "wldw")->text(), QString());

    // Lines again, closed with 否: lines and number gone, quantities back.
    chooseBill(next);
    returnLine(next, 1, QStringLiteral("4"));
    EXPECT_EQ(app.moved("B200"), QStringLiteral("4/0"));
    const QString n = next->number();
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(next->close());
    EXPECT_EQ(app.moved("B200"), QStringLiteral("0/4"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd_th")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_khzl_th")), 0);
    EXPECT_EQ(app.stock(), QStringLiteral("A100:10 B200:4 C300:6"));
    Q_UNUSED(n);
}

// The header checks of 结款 and the rights of the buttons.
TEST(StockInReturnWindow, SettleChecksAndRights) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_rkgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    chooseBill(w);
    returnLine(w, 2, QStringLiteral("1"));
    // The supplier is typed away: 结款 names it and puts the focus there; nothing is written.
    child<QLineEdit>(w, "wldw")->clear();
    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("【供应商名称】不能为空！"));
    EXPECT_TRUE(child<QLineEdit>(w, "wldw")->hasFocus());
    // Enter in 供应商名称 finds the supplier on file by its initials, and goes on to 付款方式.
    QTest::keyClicks(child<QLineEdit>(w, "wldw"), QStringLiteral("HD"));
    press(child<QLineEdit>(w, "wldw"), Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QStringLiteral("宏达汽配"));
    EXPECT_EQ(child<QLineEdit>(w, "lxr")->text(), QStringLiteral("王经理"));
    EXPECT_TRUE(child<QComboBox>(w, "vm_fkfs")->hasFocus());
    child<QComboBox>(w, "vm_fkfs")->setCurrentIndex(-1);
    child<QComboBox>(w, "vm_fkfs")->setEditText(QString());
    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("【付款方式】不能为空！"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_rkgl_khzl_th")), QStringLiteral("0"));
    // The ledger is a screen of another part of the program: where it is not registered the user
    // is told so. The supplier file opens on the bill's supplier.
    press(w, Qt::Key_F6);
    EXPECT_EQ(msg.last(), QStringLiteral("【往来帐目】功能在本版本中尚未提供。"));
    QString supplierTitle;
    onModal<TForm_khgl_khda_lrxg>([&supplierTitle](TForm_khgl_khda_lrxg* d) {
        supplierTitle = d->windowTitle();
        d->reject();
    });
    press(w, Qt::Key_F7);
    EXPECT_TRUE(supplierTitle.startsWith(QStringLiteral("供应商"))) << supplierTitle.toStdString();
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("入库退货(供应商档案)"));
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(w->close());

    // Without the rights of the return's buttons they stay disabled, their keys too.
    app.f.session().loginState().userRights = QStringLiteral("*qx130@*qx131@");
    TForm_rkgl_thd* limited = openReturn(app, main);
    ASSERT_TRUE(limited);
    EXPECT_TRUE(child<QToolButton>(limited, "SB_1")->isEnabled());
    for (const char* off : {"SB_2", "SB_3", "SB_4", "SpeedButton1", "SpeedButton2", "SpeedButton3"})
        EXPECT_FALSE(child<QToolButton>(limited, off)->isEnabled()) << off;
    EXPECT_TRUE(child<QToolButton>(limited, "SB_6")->isEnabled());
    EXPECT_TRUE(limited->close());
}

// A return taken over without lines (its window went before a line was entered) shows 取消 and
// hides the 查询 button, but Ins searches at once; once a bill is chosen Ins rests as usual.
TEST(StockInReturnWindow, ATakenOverReturnWithoutLinesSearchesAtOnce) {
    Messages msg;
    App app;
    const QString left = reserveDocNumber(app.f.session(), DocKind::RKTH);
    TForm_main main(app.ctx);
    TForm_rkgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->adoptedNumber(), left);
    EXPECT_TRUE(w->isCommandVisible(QStringLiteral("SB_7")));
    EXPECT_FALSE(child<QToolButton>(w, "SB_1")->isVisible());
    EXPECT_EQ(child<QLineEdit>(w, "vm_dh")->text(), QString());
    chooseBill(w);
    EXPECT_EQ(w->upperGrid()->rowCount(), 3);
    EXPECT_EQ(child<QLineEdit>(w, "wldw")->text(), QStringLiteral("宏达汽配"));
    EXPECT_FALSE(w->isCommandVisible(QStringLiteral("SB_1")));
    // 取消 brings 查询 back.
    press(w, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(w->isCommandVisible(QStringLiteral("SB_1")));
    QApplication::processEvents();  // the tool bar lays its buttons out
    EXPECT_TRUE(child<QToolButton>(w, "SB_1")->isVisible());
    EXPECT_TRUE(w->close());
}

// Four lines whose amounts end in half a fen or less: the return shows one total, 应退金额, the
// refund rounded once from the exact line amounts (6.875 + 1.005 + 0.225 + 10 = 18.105 → 18.11),
// and no line amount or footer beside it that adds the rounded amounts (18.12). The lower grid
// shows the return's own columns, only 零件编码 and 零件名称 sort.
TEST(StockInReturnWindow, OneTotalForLinesEndingInHalfAFen) {
    Messages msg;
    App app;
    // A second bill bought at the four prices.
    const QString bill = reserveDocNumber(app.f.session(), DocKind::RK);
    {
        stockin::StockInBillRules b(app.f.session());
        const char* parts[][3] = {{"D100", "机油", "13.75"}, {"D200", "刹车片", "3.35"}, {"D300", "垫片", "0.15"}, {"D400", "火花塞", "10"}};
        for (const auto& p : parts) {
            stockin::PartRecord r;
            r.ljdh = QString::fromLatin1(p[0]);
            r.ljmc = QString::fromUtf8(p[1]);
            r.dw = QStringLiteral("个");
            r.kcsl = QStringLiteral("5");
            r.ckjj = QString::fromLatin1(p[2]);
            r.lsjg = r.pfjg = r.tbjg = QStringLiteral("20");
            r.ljjm = pinyinInitials(r.ljmc);
            b.addLine(bill, r);
        }
        stockin::BillHeader h;
        h.vm_rq = QStringLiteral("2026-12-14");
        h.wldw = QStringLiteral("宏达汽配");
        h.fkfs = QStringLiteral("挂帐");
        stock::StockPosting(app.f.session()).post(bill, h);
    }
    TForm_main main(app.ctx);
    TForm_rkgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    onModal<TForm_rkgl_rkth_cx>([bill](TForm_rkgl_rkth_cx* s) {
        for (int r = 0; r < s->grid()->rowCount(); ++r) {
            s->grid()->setCurrentRow(r);
            if (s->grid()->currentText(QStringLiteral("vm_dh")) == bill) break;
        }
        EXPECT_EQ(s->grid()->currentText(QStringLiteral("vm_dh")), bill);
        QTest::keyClick(s->grid()->view(), Qt::Key_Return);
    });
    press(w, Qt::Key_Insert);
    ASSERT_EQ(w->upperGrid()->rowCount(), 4);
    returnLine(w, 0, QStringLiteral("0.5"));  // at 13.75
    returnLine(w, 1, QStringLiteral("0.3"));  // at 3.35
    returnLine(w, 2, QStringLiteral("1.5"));  // at 0.15
    returnLine(w, 3, QStringLiteral("1"));    // at 10.00
    ui::ListGrid* lower = w->lineGrid();
    ASSERT_NO_FATAL_FAILURE(test::expectOneReturnTotal(w, lower));
    QStringList fields;
    for (const ListColumn& c : lower->query()->columns()) fields << c.field;
    // The prices as entered, two decimals.
    QStringList prices;
    for (int r = 0; r < 4; ++r) prices << lower->model()->index(r, fields.indexOf(QStringLiteral("thdj")) + 1).data().toString();
    EXPECT_EQ(prices, QStringList({"13.75", "3.35", "0.15", "10.00"}));
    // Titles: 零件编码 and 零件名称 sort (and number the lines), the others leave the order.
    const QStringList before = test::gridColumn(lower, QStringLiteral("ljdh"));
    for (const char* field : {"cx", "sl", "thdj", "vm_dh"}) {
        lower->view()->horizontalHeader()->sectionClicked(int(fields.indexOf(QString::fromLatin1(field))) + 1);
        EXPECT_EQ(test::gridColumn(lower, QStringLiteral("ljdh")), before) << field;
    }
    lower->view()->horizontalHeader()->sectionClicked(int(fields.indexOf(QStringLiteral("ljmc"))) + 1);
    EXPECT_NE(test::gridColumn(lower, QStringLiteral("ljdh")), before);
    test::saveScreenshot(w, QStringLiteral("stockreturn-one-total"));

    // 18.11 is what is refunded and stored.
    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("现金"));
    EXPECT_EQ(child<QLineEdit>(w, "kv_bcfk")->text(), QStringLiteral("18.11"));
    msg.texts.clear();
    msg.answers = {QMessageBox::No};  // 开单不打印
    onModal<TForm_rkgl_thd_sel>([](TForm_rkgl_thd_sel* d) { QTest::keyClick(d, Qt::Key_F1); });
    press(w, Qt::Key_F1);
    ASSERT_FALSE(msg.texts.isEmpty());
    EXPECT_TRUE(msg.texts.first().startsWith(QStringLiteral("本次退款情况如下：应退金额：￥18.11   \n"))) << msg.texts.first().toStdString();
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || kv_ytje || '@' || kv_bcfk FROM vm64_rkgl_khzl_th WHERE vm_dh_th = :n"),
                       {{QStringLiteral(":n"), QStringLiteral("RKTH20261214-0001")}}),
              QStringLiteral("1@18.11@18.11"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(thdj_hj, '+') FROM (SELECT thdj_hj FROM vm64_rkgl_rkd_kd_th ORDER BY ljdh)")),
              QStringLiteral("6.875+1.005+0.225+10"));
    EXPECT_TRUE(w->close());
}

// The search's 可退数 title does not sort (a click leaves the rows and the marker); 零件编码 sorts.
TEST(StockInReturnWindow, TheSearchsReturnableTitleDoesNotSort) {
    Messages msg;
    App app;
    app.f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET sl_kts = CASE ljdh WHEN 'A100' THEN '7' WHEN 'B200' THEN '1' ELSE '3' END"));
    TForm_main main(app.ctx);
    TForm_rkgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    bool checked = false;
    onModal<TForm_rkgl_rkth_cx>([&](TForm_rkgl_rkth_cx* s) {
        ui::ListGrid* g = s->grid();
        const QStringList listed = test::gridColumn(g, QStringLiteral("ljdh"));
        EXPECT_EQ(listed, QStringList({"A100", "B200", "C300"}));
        QHeaderView* h = g->view()->horizontalHeader();
        const auto& cols = g->query()->columns();
        int returnable = -1, code = -1;
        for (int i = 0; i < cols.size(); ++i) {
            if (cols[i].field == QLatin1String("sl_kts")) returnable = i + 1;
            if (cols[i].field == QLatin1String("ljdh")) code = i + 1;
        }
        ASSERT_GT(returnable, 0);
        g->view()->scrollTo(g->view()->model()->index(0, returnable));
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(returnable) + 20, h->height() / 2));
            EXPECT_EQ(test::gridColumn(g, QStringLiteral("ljdh")), listed) << click;
            EXPECT_NE(h->sortIndicatorSection(), returnable);
        }
        h->sectionClicked(code);
        h->sectionClicked(code);  // descending
        EXPECT_EQ(test::gridColumn(g, QStringLiteral("ljdh")), QStringList({"C300", "B200", "A100"}));
        checked = true;
        s->reject();
    });
    press(w, Qt::Key_Insert);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(w->close());
}

// The user's open return that the window takes up holds a line whose 退货金额 is no number: 应退金额,
// 退货总数 and 尚欠金额 show no figure, and the line under the grid names the line and its column,
// without a box (the method and the paid box change nothing of that); 结款 refuses it, once, and
// posts nothing. Once the line is mended, the figures are back and the note is gone.
TEST(StockInReturnWindow, ATotalThatCannotBeFormedShowsNoFigure) {
    Messages msg;
    App app;
    {
        stockin::StockInReturnRules rules(app.f.session());
        const QString open = rules.newNumber();
        rules.addLine(open, app.line("A100"), QStringLiteral("2"), QStringLiteral("12.5"));
        rules.addLine(open, app.line("B200"), QStringLiteral("1"), QStringLiteral("150"));
    }
    app.f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd_th SET thdj_hj = 'abc' WHERE ljdh = 'A100'"));
    TForm_main main(app.ctx);
    TForm_rkgl_thd* w = openReturn(app, main);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->lineGrid()->rowCount(), 2);
    auto* note = child<QLabel>(w, "L_hjts");
    ASSERT_TRUE(note);
    const auto figures = [&] {
        return child<QLineEdit>(w, "kv_ytje")->text() + u'|' + child<QLineEdit>(w, "kv_bcfk")->text() + u'|' +
               child<QLineEdit>(w, "kv_sqje")->text() + u'|' + child<QLabel>(w, "L_thzs")->text();
    };
    const QString named = QStringLiteral("零件编码为【A100】的记录中，【退货金额】“abc”不是数字，");
    EXPECT_EQ(figures(), QStringLiteral("|0.00||"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), named + QStringLiteral("不能合计！"));
    child<QLineEdit>(w, "wldw")->setText(QStringLiteral("宏达汽配"));
    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("现金"));
    EXPECT_EQ(figures(), QStringLiteral("|||"));  // all of 应退金额 at once: no figure either
    QTest::keyClicks(child<QLineEdit>(w, "kv_bcfk"), QStringLiteral("20"));
    EXPECT_EQ(figures(), QStringLiteral("|20||"));
    child<QComboBox>(w, "vm_fkfs")->setCurrentText(QStringLiteral("挂帐"));
    EXPECT_EQ(figures(), QStringLiteral("|0.00||"));
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.last().toStdString();
    test::saveScreenshot(w, QStringLiteral("stockreturn-unformed-total"));

    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.texts, QStringList{named + QStringLiteral("不能结款！")});
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_khzl_th WHERE kd = '1'")), 0);
    EXPECT_EQ(app.moved("A100"), QStringLiteral("2/8"));

    app.f.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd_th SET thdj_hj = '25' WHERE ljdh = 'A100'"));
    child<QPushButton>(w, "BitBtn_th")->click();
    EXPECT_EQ(figures(), QStringLiteral("175.00|0.00|175.00|3"));
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(msg.texts.size(), 1);
    msg.fallback = QMessageBox::No;  // closed without posting: the lines go back
    EXPECT_TRUE(w->close());
}

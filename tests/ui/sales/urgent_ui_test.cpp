// The sales bill's extras used offscreen as a clerk would: the urgent-part dialog (F4), the
// urgent-part handling screen of the main menu, the reference prices (F12) and the direct-sale
// stock-in (Ctrl+A), each checked in the database afterwards.
#include "support/fixture.h"
#include "support/screenshots.h"

#include "db/dataplace.h"
#include "framework/billwindow.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "masterdata/ljmc_search.h"
#include "sales/xsgl_khcx.h"
#include "stockin/rkgl_khcx.h"
#include "sales/xsgl_jj.h"
#include "sales/xsgl_jjcl.h"
#include "sales/xsgl_ljckje.h"
#include "sales/xsgl_rk.h"
#include "sales/xsgl_search.h"
#include "sales/xsgl_xsd.h"
#include "shell/main.h"
#include "text/searchcodes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>

using namespace kv;

namespace kv::ui {
// Declared by hand, so each signature has to match its definition exactly, or the test program
// does not link.
void register_sales_screens(ScreenCatalog& catalog);
void register_masterdata_screens(ScreenCatalog& catalog);
void register_stockin_screens(ScreenCatalog& catalog);
}  // namespace kv::ui

namespace {

// Stands in for the message boxes: each message text is recorded and answered from the queue,
// front first. With {Yes, Ok, No} the first message gets Yes, the second Ok, the third No and a
// fourth Ok again. The tests declare it before Shop and the windows, so it is destroyed after them
// and the hook still has a live object while they close.
struct Answers {
    QStringList texts;
    std::deque<QMessageBox::StandardButton> queue;
    Answers() {
        // The hook keeps this pointer, so an Answers must stay where it was built until its
        // destructor has run.
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            texts << text;
            // An unscripted message is answered Ok instead of blocking the test. It still lands in
            // texts, which is how the tests notice messages they did not expect.
            if (queue.empty()) return QMessageBox::Ok;
            const auto a = queue.front();
            queue.pop_front();
            return a;
        });
    }
    // An empty hook replaces the lambda, so nothing calls into the destroyed object afterwards.
    ~Answers() { ui::setMessageHook({}); }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
};

// One shop per test: a session on a test database, a temporary data directory and the screens a
// clerk opens. The member order matters. place reads dataDir's path and ctx is built from the four
// members before it, so ctx has to come last; destruction then runs the other way and takes ctx
// down first.
struct Shop {
    test::SessionFixture f;
    QTemporaryDir dataDir;
    DataPlace place{dataDir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    Shop() {
        QDir().mkpath(place.backupDir());
        ui::register_sales_screens(screens);
        ui::register_masterdata_screens(screens);
        ui::register_stockin_screens(screens);
        Database& db = f.db();
        // The F4 test expects exactly one entry in the nhr box, and fillUrgent types this name
        // there.
        db.exec(QStringLiteral("INSERT INTO vm64_users (dlxm, dlxm_ty, kv_yhbs) VALUES ('李四', '@@LS', '0')"));
        // The literals hold Chinese text, hence fromUtf8 below. fillUrgent relies on the same
        // model name, 桑塔纳, for its cx box.
        for (const char* sql : {"INSERT INTO vm64_zd_cllx (cllx) VALUES ('桑塔纳')", "INSERT INTO vm64_zd_spcd (spcd) VALUES ('上海')",
                                "INSERT INTO vm64_zd_jldw (jldw) VALUES ('个')"})
            db.exec(QString::fromUtf8(sql));
        // The one stock row the tests calculate from: 10 pieces, cost 40, retail 60, wholesale 55,
        // tbjg 50. Several queries read vm64_xsgl_xsd without a WHERE, which works only while this
        // is the sole row; a second row added here would make them ambiguous.
        db.insertRow(QStringLiteral("vm64_xsgl_xsd"),
                     {{QStringLiteral("ljdh"), QStringLiteral("JY-5W30")}, {QStringLiteral("ljdh_ty"), QStringLiteral("@@JY-5W30")},
                      {QStringLiteral("ljmc"), QStringLiteral("机油5W30")}, {QStringLiteral("ljmc_ty"), shortCode(QStringLiteral("机油5W30"))},
                      {QStringLiteral("kw"), QStringLiteral("A-01")}, {QStringLiteral("kcsl"), QStringLiteral("10")},
                      {QStringLiteral("ckjj"), QStringLiteral("40")}, {QStringLiteral("lsjg"), QStringLiteral("60")},
                      {QStringLiteral("pfjg"), QStringLiteral("55")}, {QStringLiteral("tbjg"), QStringLiteral("50")}});
        // The rows above went in by plain SQL. Tests that later change vm64_xtsz_xtcs the same way
        // call this again before they open the main window.
        f.session().reloadSettings();
    }
    int count(const QString& sql) { return f.db().scalar(sql).toInt(); }
    QString text(const QString& sql) { return f.db().scalarText(sql); }
};

// Arms a script for the next modal dialog of type T. Call it before the key or click that opens
// the dialog: that call does not return until the dialog closes, so act has to run from a timer
// inside the dialog's own event loop. Whatever act captures by reference must live until then, and
// act itself has to close the dialog, or the opening call never returns.
template <class T>
void onModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The count is shared through a pointer because the lambda is not mutable and outlives this
    // function.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        // With dialogs nested, this is the topmost one. While another type is on top the cast
        // gives null and the tick only counts as a try.
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before act runs: act may open a further dialog whose event loop would fire
            // this timer again and start the script a second time. The timer is emitting its own
            // signal here, so it is released with deleteLater, not delete.
            timer->stop();
            timer->deleteLater();
            // The scripts check focusWidget and send keys, and both depend on the dialog being the
            // active window.
            QApplication::setActiveWindow(w);
            act(w);
        } else if (++*tries > 500) {
            // After 500 fruitless ticks of 10 ms, about five seconds, the wait ends as a test
            // failure.
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
        }
    });
    timer->start();
}

// Looks a widget up by object name and type, so a box of another class counts as missing too. The
// function returns a value, which rules out gtest's ASSERT macros; a miss is reported with the
// name and null is returned.
template <class T = QWidget>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

// The key goes to the given widget, whether or not it has the focus. Passing the dialog itself
// tests its window-wide keys; passing a box tests what that box does with the key.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, key, mods);
}

// Runs a menu item and takes the last registered document as the bill just opened. If there is
// none, or it is another kind of window, the result is null, so each test asserts it before going
// on.
TForm_xsgl_xsd* openBill(Shop& shop, TForm_main& main, const char* item = "N5_1") {
    main.runItem(QString::fromLatin1(item));
    auto* w = qobject_cast<TForm_xsgl_xsd*>(shop.windows.documents().value(shop.windows.documents().size() - 1));
    EXPECT_TRUE(w);
    if (w) {
        w->show();
        QApplication::setActiveWindow(w);
        // Focus checks mean nothing until the window is really active, so the activation is waited
        // for.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    return w;
}

// Ins with the part code: the stock grid lists the oil.
void searchOil(TForm_xsgl_xsd* w) {
    // The code is typed in lower case and only in part, while the stock row holds JY-5W30; the
    // callers then expect exactly one row. The dialog is gone once press returns, so they can read
    // the grid at once.
    onModal<TForm_xsgl_search>([](TForm_xsgl_search* s) {
        auto* code = s->findChild<QLineEdit*>(QStringLiteral("ljdh"));
        code->setText(QStringLiteral("jy"));
        code->setFocus();
        QTest::keyClick(code, Qt::Key_Return);
    });
    press(w->stockGrid()->view(), Qt::Key_Insert);
}

// Fills the dialog for one line without saving it. The order of the boxes is part of the check:
// nhsl copies each change of sl, so the fetched quantity has to be set after the sold one. With
// sold 2 and fetched 5, nhsl first reads 2 and is then raised to 5, which leaves 3 over.
void fillUrgent(TForm_xsgl_jj* d, const QString& name, int sold, int fetched) {
    child<QLineEdit>(d, "ljdh")->setText(QStringLiteral("SB-01"));
    child<QLineEdit>(d, "ljmc")->setText(name);
    child<QComboBox>(d, "cx")->setEditText(QStringLiteral("桑塔纳"));
    child<QSpinBox>(d, "sl")->setValue(sold);
    EXPECT_EQ(child<QSpinBox>(d, "nhsl")->value(), sold);  // fetched follows sold
    child<QSpinBox>(d, "nhsl")->setValue(fetched);
    auto* sxsj = child<QLineEdit>(d, "sxsj");
    // Typed key by key, because keystrokes make a line edit emit textEdited and setText does not;
    // the check on kddj so covers what a clerk's typing sets off.
    sxsj->setFocus();
    QTest::keyClicks(sxsj, QStringLiteral("120"));
    EXPECT_EQ(child<QLineEdit>(d, "kddj")->text(), QStringLiteral("120"));  // billed follows real
    child<QLineEdit>(d, "nhdj")->setText(QStringLiteral("80"));
    child<QComboBox>(d, "nhr")->setEditText(QStringLiteral("李四"));
    child<QLineEdit>(d, "ghdw")->setText(QStringLiteral("汽配城三号"));
}

}  // namespace

// The whole dialog session runs inside the single F4 press further down; the checks on the
// database and on the bill follow once the dialog has closed. The bill itself gets no save key, so
// a saved bill can only come from the dialog's work.
TEST(SalesUrgentPart, F4EntersUrgentLinesAndTheBillSavesItself) {
    Answers answers;
    Shop shop;
    TForm_main main(shop.ctx);
    TForm_xsgl_xsd* w = openBill(shop, main);
    ASSERT_TRUE(w);
    const QString n = w->number();

    // In order: Yes after the first line keeps the dialog open, Ok acknowledges the missing name,
    // No after the second line closes it. A message added or dropped in between would shift each
    // later answer.
    answers.queue = {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No};
    onModal<TForm_xsgl_jj>([&](TForm_xsgl_jj* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("销售急件"));
        EXPECT_EQ(child<QLineEdit>(d, "vm_dh")->text(), n);
        EXPECT_FALSE(child<QLineEdit>(d, "vm_dh")->isVisible());
        EXPECT_EQ(d->focusWidget(), child<QLineEdit>(d, "ljdh"));
        // A literal date, so the test depends on the session working on 14 December 2026 and not
        // on today. The RK20261214 number of the direct stock-in rests on the same day.
        EXPECT_EQ(child<QDateEdit>(d, "nhrq")->date(), QDate(2026, 12, 14));
        EXPECT_EQ(child<QComboBox>(d, "nhr")->count(), 1);
        fillUrgent(d, QStringLiteral("水泵总成"), 2, 5);
        test::saveScreenshot(d, QStringLiteral("sales-urgent"));
        press(d, Qt::Key_F1);  // saved; 是: the next one
        // After Yes the same dialog is ready for the next line: boxes emptied, quantity back at 0
        // and the focus on the part code.
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(child<QLineEdit>(d, "ljmc")->text().isEmpty());
        EXPECT_EQ(child<QSpinBox>(d, "nhsl")->value(), 0);
        EXPECT_EQ(d->focusWidget(), child<QLineEdit>(d, "ljdh"));
        // The part code is empty at this point as well, yet the name is the only thing complained
        // about: a line may lack a code but not a name.
        press(d, Qt::Key_F1);  // no name
        EXPECT_EQ(answers.last(), QStringLiteral("【零件名称】不能为空！"));
        EXPECT_EQ(d->focusWidget(), child<QLineEdit>(d, "ljmc"));
        fillUrgent(d, QStringLiteral("节温器"), 1, 1);
        press(d, Qt::Key_F1);  // 否: close
    });
    // Returns only when the dialog has closed, so what follows sees both lines written.
    press(w, Qt::Key_F4);
    EXPECT_EQ(answers.texts.value(0), QStringLiteral("数据已保存，是继续新增还是关闭窗口？\n\n是－继续新增   否－关闭窗口"));
    // An empty queue shows that all three messages really came up.
    EXPECT_TRUE(answers.queue.empty());

    // Both lines lie on the bill under the location JJ**. The refused save left nothing behind.
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd WHERE glid = '0' AND kw = 'JJ**'")), 2);
    // What is left over is fetched minus sold: 5 - 2 = 3 for the first part and 1 - 1 = 0 for the
    // second. The inner ORDER BY id makes the joined text follow the order of entry.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT group_concat(kcsl, ',') FROM (SELECT kcsl FROM vm64_xsgl_xsd_jj ORDER BY id)")),
              QStringLiteral("3,0"));
    // Urgent parts are sold past the stock, so the oil keeps its 10 pieces.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("10"));
    // The bill reloaded and saved itself after each line.
    EXPECT_EQ(child<QLabel>(w, "L_xssl")->text(), QStringLiteral("3"));
    // 2 x 120 + 1 x 120 = 360. The billed price counts here, not the purchase price of 80.
    EXPECT_EQ(child<QLineEdit>(w, "kv_pjje")->text(), QStringLiteral("360.00"));
    // In SQL a NULL operand turns the whole joined text into NULL, so this one comparison also
    // proves that both columns are filled.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT save_bs || '/' || kv_pjje FROM vm64_xsgl_khzl")), QStringLiteral("1/360"));
    EXPECT_FALSE(w->command(QStringLiteral("SB_4"))->isEnabled());
    // One log row for each line saved; the refused attempt adds none.
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '销售单(急件)'")), 2);
    test::saveScreenshot(w, QStringLiteral("sales-urgent-lines"));
    w->close();
}

// Both handling pages work in turn on the same two records, so the order is fixed: the stock-in
// page marks one as handled, and the return page must then list only the other.
TEST(SalesUrgentPart, HandlingFromTheMenuBooksAndDrops) {
    Answers answers;
    Shop shop;
    QString rights = shop.f.session().login().userRights;
    // The marks around the number belong to the search text, so no longer number containing 227
    // can be hit. The right is taken away before the main window is built.
    shop.f.session().loginState().userRights = QString(rights).remove(QStringLiteral("*qx227@"));
    TForm_main main(shop.ctx);
    // Two urgent parts on a sales bill: one with two left over, one sold out.
    TForm_xsgl_xsd* w = openBill(shop, main);
    ASSERT_TRUE(w);
    // Yes keeps the dialog open for the second part, No closes it.
    answers.queue = {QMessageBox::Yes, QMessageBox::No};
    onModal<TForm_xsgl_jj>([](TForm_xsgl_jj* d) {
        fillUrgent(d, QStringLiteral("水泵总成"), 1, 3);
        press(d, Qt::Key_F1);
        fillUrgent(d, QStringLiteral("节温器"), 1, 1);
        press(d, Qt::Key_F1);
    });
    press(w, Qt::Key_F4);
    w->close();
    // The texts are read by position below, so each step starts again from an empty list.
    answers.texts.clear();

    // 急件入库: the waiting record with a left-over; F1 books it.
    answers.queue = {QMessageBox::Yes, QMessageBox::Ok};
    onModal<TForm_xsgl_jjcl>([&](TForm_xsgl_jjcl* s) {
        EXPECT_EQ(s->windowTitle(), QStringLiteral("急件处理【急件入库】"));
        EXPECT_EQ(s->page(), 0);
        EXPECT_FALSE(s->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->tabBar()->isVisible());
        // The missing right blocks only BitBtn_qbrk; BitBtn_dgrk, for the single record, stays
        // usable.
        EXPECT_FALSE(child<QPushButton>(s, "BitBtn_qbrk")->isEnabled());  // without its right
        EXPECT_TRUE(child<QPushButton>(s, "BitBtn_dgrk")->isEnabled());
        // Only the record with something left over waits here: 3 fetched - 1 sold = 2. The
        // sold-out one has 0 left and shows up under R_2 instead.
        ASSERT_EQ(s->stockInGrid()->rowCount(), 1);
        EXPECT_EQ(s->stockInGrid()->currentText(QStringLiteral("ljmc")), QStringLiteral("水泵总成"));
        EXPECT_EQ(s->focusWidget(), child<QLineEdit>(s, "ljdh"));
        test::saveScreenshot(s, QStringLiteral("sales-urgent-handling"));
        // Yes answers the question, Ok the notice of success. The booked record leaves this list
        // at once.
        press(s, Qt::Key_F1);
        EXPECT_EQ(answers.texts.value(0), QStringLiteral("您确定将此急件放入库存中吗？"));
        EXPECT_EQ(answers.texts.value(1), QStringLiteral("急件已成功转入库存，请注意库存变化？"));
        EXPECT_EQ(s->stockInGrid()->rowCount(), 0);
        // 已处理急件: the record is there; neither F1 nor F5 asks anything for it.
        QTest::mouseClick(child<QRadioButton>(s, "R_3"), Qt::LeftButton);
        press(s, Qt::Key_Insert);
        ASSERT_EQ(s->stockInGrid()->rowCount(), 1);
        // The queue is empty by now, so a question would be answered Ok and raise the count above
        // 2. The unchanged count shows that nothing was asked.
        press(s, Qt::Key_F1);
        EXPECT_EQ(answers.texts.size(), 2);
        // 免处理急件 lists the sold-out one.
        QTest::mouseClick(child<QRadioButton>(s, "R_2"), Qt::LeftButton);
        press(s, Qt::Key_Insert);
        ASSERT_EQ(s->stockInGrid()->rowCount(), 1);
        EXPECT_EQ(s->stockInGrid()->currentText(QStringLiteral("ljmc")), QStringLiteral("节温器"));
        press(s, Qt::Key_F5);  // no right: nothing
        EXPECT_EQ(answers.texts.size(), 2);
        // Closes the screen, which lets the runItem call below return.
        s->reject();
    });
    main.runItem(QStringLiteral("N5_10_1"));
    // The left-over becomes a stock row of its own with 2 pieces; the piece already sold is not
    // booked in. It keeps the location JJ** of the bill line.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kcsl || '/' || kw || '/' || vm_dh FROM vm64_xsgl_xsd WHERE ljmc = '水泵总成'")),
              QStringLiteral("2/JJ**/XSTH"));
    // Booking also puts the part's name into vm64_ljzldy, once.
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_ljzldy WHERE ljmc = '水泵总成'")), 1);

    // 急件退货: the records not handled; F3 drops one, Shift+Del all of them.
    answers.texts.clear();
    // Only the first Yes is used. F3 empties the list, so Shift+Del has nothing to ask about and
    // the other two answers stay in the queue.
    answers.queue = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes};
    onModal<TForm_xsgl_jjcl>([&](TForm_xsgl_jjcl* s) {
        EXPECT_EQ(s->windowTitle(), QStringLiteral("急件处理【急件退货】"));
        EXPECT_EQ(s->page(), 1);
        ASSERT_EQ(s->returnGrid()->rowCount(), 1);  // the handled one is not listed
        press(s, Qt::Key_F3);
        EXPECT_EQ(answers.texts.value(0), QStringLiteral("删除后不能恢复，确定要删除吗？"));
        EXPECT_EQ(s->returnGrid()->rowCount(), 0);
        press(s, Qt::Key_Delete, Qt::ShiftModifier);  // an empty list: nothing asked
        EXPECT_EQ(answers.texts.size(), 1);
        s->reject();
    });
    main.runItem(QStringLiteral("N5_10_2"));
    // The record that remains is the one booked into stock; F3 removed the other for good.
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj")), 1);
    // The handling writes no log rows: the two are the urgent lines'.
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk LIKE '%急件%'")), 2);
}

// Follows one dialog through its filters: prefilled with the current part, then narrowed by
// customer, then matched exactly, and at last with no filter at all. Looking prices up must leave
// neither messages nor log rows.
TEST(SalesReferencePrices, F12ListsThePricesOfTheCurrentPart) {
    Answers answers;
    Shop shop;
    // Each row gets the same part code, also the one for 刹车片. The code cannot tell them apart, so
    // a list of two on opening proves that the name is used as a filter.
    auto add = [&](const char* zt, const char* khmc, const char* ljmc, const char* xsdj) {
        shop.f.db().insertRow(QStringLiteral("kv_jbxx_ljckje_all"),
                              {{QStringLiteral("zt_name"), QString::fromUtf8(zt)}, {QStringLiteral("khmc"), QString::fromUtf8(khmc)},
                               {QStringLiteral("ljdh"), QStringLiteral("JY-5W30")}, {QStringLiteral("ljmc"), QString::fromUtf8(ljmc)},
                               {QStringLiteral("ljmc_ty"), shortCode(QString::fromUtf8(ljmc))},
                               {QStringLiteral("cbdj"), QStringLiteral("38")}, {QStringLiteral("xsdj"), QString::fromUtf8(xsdj)}});
    };
    add("系统帐套", "宏达汽修", "机油5W30", "58");
    add("分店帐套", "永达修理厂", "机油5W30", "62.5");
    add("分店帐套", "永达修理厂", "刹车片", "200");
    TForm_main main(shop.ctx);
    TForm_xsgl_xsd* w = openBill(shop, main);
    ASSERT_TRUE(w);
    // No script is armed here, so a dialog opening by mistake would hold the test up.
    press(w, Qt::Key_F12);  // no search yet: nothing opens
    searchOil(w);
    ASSERT_EQ(w->stockGrid()->rowCount(), 1);
    onModal<TForm_xsgl_ljckje>([](TForm_xsgl_ljckje* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("零件参考价格"));
        EXPECT_EQ(child<QLineEdit>(d, "ljmc")->text(), QStringLiteral("机油5W30"));
        EXPECT_EQ(d->focusWidget(), child<QLineEdit>(d, "khmc"));
        EXPECT_TRUE(child<QRadioButton>(d, "R_mh")->isChecked());
        ASSERT_EQ(d->grid()->rowCount(), 2);
        EXPECT_EQ(d->grid()->currentText(QStringLiteral("zt_name")), QStringLiteral("系统帐套"));
        test::saveScreenshot(d, QStringLiteral("sales-reference-prices"));
        // Customer typed, Enter runs to the search.
        auto* khmc = child<QLineEdit>(d, "khmc");
        khmc->setText(QStringLiteral("永达"));
        // Each Return moves the focus on, so the next one goes to whatever box has it by then. The
        // third starts the search, and the partial 永达 finds 永达修理厂.
        press(khmc, Qt::Key_Return);
        press(d->focusWidget(), Qt::Key_Return);
        press(d->focusWidget(), Qt::Key_Return);
        ASSERT_EQ(d->grid()->rowCount(), 1);
        EXPECT_EQ(d->grid()->currentText(QStringLiteral("xsdj")), QStringLiteral("62.5"));
        // Exact: the customer's whole name is needed.
        child<QRadioButton>(d, "R_jq")->setChecked(true);
        // In exact matching 永达 is no longer equal to 永达修理厂, so the list is empty.
        press(d, Qt::Key_Insert);
        EXPECT_EQ(d->grid()->rowCount(), 0);
        // Empty boxes do not filter, even in exact matching: all three rows appear, the one for
        // 刹车片 included.
        khmc->clear();
        child<QLineEdit>(d, "ljmc")->clear();
        press(d, Qt::Key_Insert);
        EXPECT_EQ(d->grid()->rowCount(), 3);
        d->reject();
    });
    press(w, Qt::Key_F12);
    EXPECT_TRUE(answers.texts.isEmpty());
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk LIKE '%参考%'")), 0);
    w->close();
}

// Follows one purchase from the cancelled dialog through the price chain to the stock row, the
// stock-in bill and its line.
TEST(SalesDirectStockIn, CtrlABooksAPurchaseOntoTheStockRow) {
    Answers answers;
    Shop shop;
    // Price factors on the cost: retail 1.5, wholesale 1.3 and none for tbjg. They are written by
    // SQL, so the settings are reloaded before the bill opens.
    shop.f.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET xsjg = '1.5', pfjg = '1.3', tbjg = ''"));
    shop.f.db().insertRow(QStringLiteral("kv_khgl_gysda"), {{QStringLiteral("khmc"), QStringLiteral("华南汽配")},
                                                          {QStringLiteral("khmc_ty"), QStringLiteral("@@HNQP")},
                                                          {QStringLiteral("tzwl"), QStringLiteral("否")}});
    shop.f.session().reloadSettings();
    TForm_main main(shop.ctx);
    TForm_xsgl_xsd* w = openBill(shop, main);
    ASSERT_TRUE(w);
    searchOil(w);
    ASSERT_EQ(w->stockGrid()->rowCount(), 1);

    // 取消 writes nothing.
    onModal<TForm_xsgl_rk>([](TForm_xsgl_rk* d) { press(d, Qt::Key_Escape); });
    press(w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju")), 0);

    onModal<TForm_xsgl_rk>([&](TForm_xsgl_rk* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("直销入库"));
        // Still the first number of the day, although a dialog was opened and cancelled before:
        // cancelling uses up no number.
        EXPECT_EQ(child<QLabel>(d, "rkdh")->text(), QStringLiteral("RK20261214-0001"));
        EXPECT_EQ(child<QLineEdit>(d, "ljdh")->text(), QStringLiteral("JY-5W30"));
        EXPECT_TRUE(child<QLineEdit>(d, "ljmc")->isReadOnly());
        EXPECT_EQ(child<QLineEdit>(d, "ckjj")->text(), QStringLiteral("40.00"));
        EXPECT_EQ(child<QLineEdit>(d, "tbjg")->text(), QStringLiteral("50.00"));
        EXPECT_EQ(child<QDoubleSpinBox>(d, "sl")->value(), 1.0);
        auto* sl = child<QDoubleSpinBox>(d, "sl");
        // The focus may rest on the spin box or on a widget inside it; either one counts.
        EXPECT_TRUE(d->focusWidget() == sl || sl->isAncestorOf(d->focusWidget()));
        child<QDoubleSpinBox>(d, "sl")->setValue(4);
        auto* ckjj = child<QLineEdit>(d, "ckjj");
        // Return is pressed while the box still has the focus and is really empty. Once left, a
        // cleared price box would read 0.00 instead.
        ckjj->clear();
        ckjj->setFocus();
        press(ckjj, Qt::Key_Return);  // empty: refused, the focus stays
        EXPECT_EQ(answers.last(), QStringLiteral("进货单价不能为空！"));
        EXPECT_EQ(d->focusWidget(), ckjj);
        QTest::keyClicks(ckjj, QStringLiteral("42"));
        // 42 x 1.5 = 63.00, and the focus moves to the retail box.
        press(ckjj, Qt::Key_Return);  // retail by its factor
        EXPECT_EQ(child<QLineEdit>(d, "lsjg")->text(), QStringLiteral("63.00"));
        EXPECT_EQ(d->focusWidget(), child<QLineEdit>(d, "lsjg"));
        // The factor applies to the cost, not to the retail price just worked out: 42 x 1.3 =
        // 54.60, where 63 x 1.3 would give 81.90.
        press(d->focusWidget(), Qt::Key_Return);  // wholesale by its factor
        EXPECT_EQ(child<QLineEdit>(d, "pfjg")->text(), QStringLiteral("54.60"));
        press(d->focusWidget(), Qt::Key_Return);  // no transfer factor: the transfer price stays
        EXPECT_EQ(child<QLineEdit>(d, "tbjg")->text(), QStringLiteral("50.00"));
        // The supplier from the supplier file, into this dialog.
        onModal<TForm_rkgl_khcx>([](TForm_rkgl_khcx* k) {
            QTest::keyClick(k->findChild<QLineEdit*>(QStringLiteral("khmc")), Qt::Key_Return);
            QTest::keyClick(k->grid()->view(), Qt::Key_Return);
        });
        // The script armed above waits for a second dialog on top of this one. Its first Return
        // lists the suppliers with no name given, the second takes the current row, and only then
        // does this click return.
        QTest::mouseClick(child<QToolButton>(d, "Btn_wldw"), Qt::LeftButton);
        EXPECT_EQ(child<QLineEdit>(d, "wldw")->text(), QStringLiteral("华南汽配"));
        test::saveScreenshot(d, QStringLiteral("sales-direct-stockin"));
        press(d, Qt::Key_F1);
        EXPECT_EQ(d->postedNumber(), QStringLiteral("RK20261214-0001"));
    });
    press(w, Qt::Key_A, Qt::ControlModifier);
    // 10 + 4 = 14 pieces. The new cost replaces the old one and is not averaged with it: an
    // average would be (10 x 40 + 4 x 42) / 14, about 40.57. Prices are stored without closing
    // zeros, so 54.60 in the box is 54.6 here.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kcsl || '/' || ckjj || '/' || lsjg || '/' || pfjg || '/' || tbjg FROM vm64_xsgl_xsd")),
              QStringLiteral("14/42/63/54.6/50"));
    // The bill's total is 4 x 42 = 168.00; the 10 pieces already in stock have no part in it.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kd || '/' || wldw || '/' || vm_sqje FROM vm64_rkgl_danju")), QStringLiteral("2/华南汽配/168.00"));
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kcsl || '/' || sfrk FROM vm64_rkgl_rkd_kd")), QStringLiteral("4/1"));
    // The bill's stock grid shows the row anew.
    EXPECT_EQ(w->stockGrid()->currentText(QStringLiteral("kcsl")), QStringLiteral("14"));
    // The stock row's value follows: 14 at 42.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT jh_zje || '/' || jh_zje_px FROM vm64_xsgl_xsd")), QStringLiteral("588.00/588.00"));
    // Logged as the stock-in paths log.
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk LIKE '%入库%'")), 1);
    // Together with the count above: one log row mentions 入库, and it is this one, so the booking
    // is not logged twice.
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '入库单(直销入库)'")), 1);
    w->close();
}

// The boxes of 直销入库 in their forms: the prices are currency boxes ("0.00", never empty, also
// for a stock row without a price), the quantity a decimal spin box showing the number itself
// that reads "1" again when it is left empty.
TEST(SalesDirectStockIn, EmptyPricesReadZeroAndAnEmptyQuantityOne) {
    Answers answers;
    Shop shop;
    // One price is an empty text and one is NULL; both have to come up as 0.00.
    shop.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET pfjg = '', tbjg = NULL"));
    TForm_main main(shop.ctx);
    TForm_xsgl_xsd* w = openBill(shop, main);
    ASSERT_TRUE(w);
    searchOil(w);
    ASSERT_EQ(w->stockGrid()->rowCount(), 1);
    onModal<TForm_xsgl_rk>([&](TForm_xsgl_rk* d) {
        auto* sl = child<QDoubleSpinBox>(d, "sl");
        // The text is compared and not only the value, because 1.00 would have the same value.
        EXPECT_EQ(sl->text(), QStringLiteral("1"));
        EXPECT_EQ(child<QLineEdit>(d, "ckjj")->text(), QStringLiteral("40.00"));
        EXPECT_EQ(child<QLineEdit>(d, "pfjg")->text(), QStringLiteral("0.00"));
        EXPECT_EQ(child<QLineEdit>(d, "tbjg")->text(), QStringLiteral("0.00"));
        // A decimal quantity as typed; emptied and left, it is 1 again.
        sl->selectAll();
        QTest::keyClicks(sl, QStringLiteral("2.5"));
        press(sl, Qt::Key_Return);
        EXPECT_EQ(sl->text(), QStringLiteral("2.5"));
        // Return has moved the focus on, so it is brought back before the box is emptied.
        sl->setFocus();
        sl->selectAll();
        QTest::keyClick(sl, Qt::Key_Backspace);
        EXPECT_EQ(sl->text(), QString());
        auto* lsjg = child<QLineEdit>(d, "lsjg");
        // Moving the focus away is what restores the 1; until then the quantity box stays empty.
        lsjg->setFocus();
        EXPECT_EQ(sl->text(), QStringLiteral("1"));
        EXPECT_EQ(sl->value(), 1.0);
        // A cleared price reads 0.00 once it is left.
        lsjg->clear();
        // Any other box would do: the point is that the price box loses the focus.
        child<QLineEdit>(d, "wldw")->setFocus();
        EXPECT_EQ(lsjg->text(), QStringLiteral("0.00"));
        // Cancelled, so the zero prices shown must not produce a stock-in bill.
        press(d, Qt::Key_Escape);
    });
    press(w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju")), 0);
    w->close();
}

// Prices of the stock row with three decimals (an imported price) show as stored in 直销入库 and,
// nobody typing over them, are written back to the row as stored; only the quantity was typed.
TEST(SalesDirectStockIn, PricesNobodyTypedOverStayAsStored) {
    Answers answers;
    Shop shop;
    // Two decimals could hold neither price, so any rounding on the way through the dialog would
    // show in the results. The wholesale price stays 55 and appears as 55.00.
    shop.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET ckjj = '40.125', lsjg = '60.005'"));
    TForm_main main(shop.ctx);
    TForm_xsgl_xsd* w = openBill(shop, main);
    ASSERT_TRUE(w);
    searchOil(w);
    ASSERT_EQ(w->stockGrid()->rowCount(), 1);
    onModal<TForm_xsgl_rk>([&](TForm_xsgl_rk* d) {
        EXPECT_EQ(child<QLineEdit>(d, "ckjj")->text(), QStringLiteral("40.125"));
        EXPECT_EQ(child<QLineEdit>(d, "lsjg")->text(), QStringLiteral("60.005"));
        EXPECT_EQ(child<QLineEdit>(d, "pfjg")->text(), QStringLiteral("55.00"));
        auto* sl = child<QDoubleSpinBox>(d, "sl");
        sl->setFocus();
        sl->selectAll();
        QTest::keyClicks(sl, QStringLiteral("2"));
        press(sl, Qt::Key_Return);  // on to the cost, which is left as it shows
        EXPECT_EQ(d->focusWidget(), child<QLineEdit>(d, "ckjj"));
        // The cost box is left by moving the focus, not with Return, which would work out the
        // retail price from its factor.
        child<QLineEdit>(d, "wldw")->setFocus();
        EXPECT_EQ(child<QLineEdit>(d, "ckjj")->text(), QStringLiteral("40.125"));
        // No supplier was picked, and the posting still goes through without a message.
        press(d, Qt::Key_F1);
    });
    press(w, Qt::Key_A, Qt::ControlModifier);
    // On a failure the joined texts show which messages came up.
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(u'\n').toStdString();
    // 10 + 2 = 12 pieces; the prices are the stored ones to the last decimal.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kcsl || '/' || ckjj || '/' || lsjg || '/' || pfjg FROM vm64_xsgl_xsd")),
              QStringLiteral("12/40.125/60.005/55"));
    // The line of the stock-in bill carries the same unrounded prices as the stock row.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kcsl || '/' || ckjj || '/' || lsjg FROM vm64_rkgl_rkd_kd")), QStringLiteral("2/40.125/60.005"));
    w->close();
}

// Counts the dialogs of type T shown within about 300 ms and closes each (a key that must not open
// one leaves the count at 0 instead of blocking the test). Wait out one watch before the next.
template <class T>
std::shared_ptr<int> closeAnyShown() {
    // Watches for a few seconds (a loaded machine opens a dialog slowly); a newer watch ends the
    // older one, so each counts only what came after it was set.
    static int generation = 0;
    // A static in a template exists once per type, so a watch for one dialog type does not end a
    // watch for another. Without the number an older watch could close the dialog first and add it
    // to a count nobody reads any more.
    const int mine = ++generation;
    // The caller gets the live count, not a snapshot: it may still rise after this function has
    // returned, while events are processed.
    auto shown = std::make_shared<int>(0);
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, shown, tries, mine] {
        if (mine == generation) {
            // Unlike onModal, the timer runs on after a hit, so a dialog that opens twice is
            // counted twice.
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                ++*shown;
                d->reject();
            }
        }
        // A replaced watch ends at its next tick; otherwise it runs out after 500 ticks, about
        // five seconds.
        if (mine != generation || ++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return shown;
}

// Ctrl+A makes a posted stock-in bill: only a user who may post stock-in bills gets it, and in an
// input box Ctrl+A keeps selecting the box's text.
TEST(SalesDirectStockIn, GatedByTheStockInRightAndLeftToInputBoxes) {
    Answers answers;
    Shop shop;
    TForm_main main(shop.ctx);
    const QString rights = shop.f.session().login().userRights;
    // Asserted first, because taking away a right the user never had would prove nothing later on.
    ASSERT_TRUE(rights.contains(QStringLiteral("*qx82@")));

    TForm_xsgl_xsd* w = openBill(shop, main);
    ASSERT_TRUE(w);
    searchOil(w);
    ASSERT_EQ(w->stockGrid()->rowCount(), 1);
    EXPECT_TRUE(w->command(QStringLiteral("K_rk"))->isEnabled());
    // In the customer box: the text is selected, no dialog, nothing written.
    auto* wldw = child<QLineEdit>(w, "wldw");
    wldw->setText(QStringLiteral("宏达汽修"));
    wldw->setFocus();
    // Starts without a selection, so the one found afterwards must come from Ctrl+A.
    wldw->deselect();
    auto shown = closeAnyShown<TForm_xsgl_rk>();
    press(wldw, Qt::Key_A, Qt::ControlModifier);
    // The watch ticks only while events are processed. These 400 ms give it about 40 ticks to
    // catch a dialog.
    QTest::qWait(400);
    EXPECT_EQ(*shown, 0);
    EXPECT_EQ(wldw->selectedText(), QStringLiteral("宏达汽修"));
    // Elsewhere in the window the key opens the dialog.
    shown = closeAnyShown<TForm_xsgl_rk>();
    w->stockGrid()->view()->setFocus();
    press(w->stockGrid()->view(), Qt::Key_A, Qt::ControlModifier);
    // No wait is needed: the key press returned only because the watch had closed the dialog, so
    // it is already counted.
    EXPECT_EQ(*shown, 1);
    QTest::qWait(400);
    w->close();

    // Without the stock-in bill's posting right: neither the key nor the hidden button opens it.
    shop.f.session().loginState().userRights = QString(rights).remove(QStringLiteral("*qx82@"));
    TForm_xsgl_xsd* v = openBill(shop, main);
    ASSERT_TRUE(v);
    searchOil(v);
    EXPECT_FALSE(v->command(QStringLiteral("K_rk"))->isEnabled());
    shown = closeAnyShown<TForm_xsgl_rk>();
    // Two ways in are tried under one watch, and a dialog from either would raise the count.
    press(v->stockGrid()->view(), Qt::Key_A, Qt::ControlModifier);
    child<QPushButton>(v, "BitBtn_rk")->click();
    QTest::qWait(400);
    EXPECT_EQ(*shown, 0);
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju")), 0);
    shop.f.session().loginState().userRights = rights;
    v->close();
}

// The part search's keys and its name list, with the search box remembered as the part code.
TEST(SalesPartSearchKeys, KeysMoveBetweenTheBoxesAndTheNameListFeedsTheSearch) {
    Answers answers;
    Shop shop;
    // A second part whose name also begins with 机油. Its quantity is 0, so it turns up only in a
    // search that leaves empty stock in.
    shop.f.db().insertRow(QStringLiteral("vm64_xsgl_xsd"),
                          {{QStringLiteral("ljdh"), QStringLiteral("JL-001")}, {QStringLiteral("ljmc"), QStringLiteral("机油滤清器")},
                           {QStringLiteral("ljmc_ty"), shortCode(QStringLiteral("机油滤清器"))}, {QStringLiteral("kcsl"), QStringLiteral("0")}});
    // The first setting makes the part code the preferred box. The second holds a value the dialog
    // does not know, to see what it falls back on.
    shop.f.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET kv_ljdh_ljmc = 'LJDH', kv_xskc_cx = 'odd'"));
    shop.f.session().reloadSettings();
    TForm_main main(shop.ctx);
    TForm_xsgl_xsd* w = openBill(shop, main);
    ASSERT_TRUE(w);
    onModal<TForm_xsgl_search>([](TForm_xsgl_search* s) {
        auto* ljdh = child<QLineEdit>(s, "ljdh");
        auto* ljmc = child<QLineEdit>(s, "ljmc");
        auto* key = child<QLineEdit>(s, "ljmc_key");
        EXPECT_TRUE(child<QRadioButton>(s, "R_ljdh")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(s, "R_all")->isChecked());  // an unknown filter is 全部库存
        EXPECT_EQ(s->focusWidget(), ljdh);
        EXPECT_EQ(child<QComboBox>(s, "cx")->count(), 0);  // models only when they are the preferred box
        press(ljdh, Qt::Key_Down);
        EXPECT_EQ(s->focusWidget(), ljmc);
        ljmc->setText(QStringLiteral("机油"));
        // 机油 is part of both names. The first of the two goes into the key box, 机油5W30.
        EXPECT_EQ(s->names()->rowCount(), 2);
        EXPECT_EQ(key->text(), QStringLiteral("机油5W30"));
        ljmc->setText(QStringLiteral("jyl"));  // by the ShortCode's beginning
        EXPECT_EQ(key->text(), QStringLiteral("机油滤清器"));
        ljmc->setText(QStringLiteral("没有"));  // nothing matches: the last name stays
        EXPECT_EQ(s->names()->rowCount(), 0);
        EXPECT_EQ(key->text(), QStringLiteral("机油滤清器"));
        ljmc->clear();
        // Emptying the name box clears the key, unlike a name without a match, which leaves the
        // last one standing.
        EXPECT_TRUE(key->text().isEmpty());
        press(ljmc, Qt::Key_Up);
        EXPECT_EQ(s->focusWidget(), ljdh);
        // These keys are sent to the dialog itself, so they have to work whichever box has the
        // focus.
        press(s, Qt::Key_PageUp);
        EXPECT_EQ(s->focusWidget(), key);
        press(s, Qt::Key_End);
        EXPECT_EQ(s->focusWidget(), child<QComboBox>(s, "cx"));
        press(s, Qt::Key_PageDown);
        EXPECT_EQ(s->focusWidget(), s->names()->view());
        press(s->names()->view(), Qt::Key_Left);
        EXPECT_EQ(s->focusWidget(), ljmc);
        press(s, Qt::Key_Home);
        EXPECT_EQ(s->focusWidget(), ljdh);
        press(ljdh, Qt::Key_Return);  // every box empty: every stock row
    });
    press(w->stockGrid()->view(), Qt::Key_Insert);
    // Both rows are there, including the one with quantity 0, because the unknown filter fell back
    // to the whole stock.
    ASSERT_EQ(w->stockGrid()->rowCount(), 2);
    EXPECT_EQ(w->stockGrid()->currentText(QStringLiteral("ljmc")), QStringLiteral("机油5W30"));  // by name
    // Nothing was remembered by opening.
    EXPECT_EQ(shop.text(QStringLiteral("SELECT kv_xskc_cx FROM vm64_xtsz_xtcs")), QStringLiteral("odd"));
    w->close();
}

// The supplier box picks from the customer file and the name box from the part names, each
// writing into the urgent-part dialog that opened it.
TEST(SalesUrgentPart, PickListsWriteIntoTheDialog) {
    Answers answers;
    Shop shop;
    shop.f.db().insertRow(QStringLiteral("kv_khgl_khda"), {{QStringLiteral("khmc"), QStringLiteral("汽配城三号")},
                                                          {QStringLiteral("khmc_ty"), QStringLiteral("@@QPCSH")},
                                                          {QStringLiteral("tzwl"), QStringLiteral("否")}});
    TForm_main main(shop.ctx);
    TForm_xsgl_xsd* w = openBill(shop, main);
    ASSERT_TRUE(w);
    onModal<TForm_xsgl_jj>([](TForm_xsgl_jj* d) {
        // Each pick list is armed just before the click that opens it. The click returns only
        // after the list has closed, so the box can be read in the next line.
        onModal<TForm_xsgl_khcx>([](TForm_xsgl_khcx* k) {
            QTest::keyClick(k->findChild<QLineEdit*>(QStringLiteral("khmc")), Qt::Key_Return);  // every customer
            QTest::keyClick(k->grid()->view(), Qt::Key_Return);
        });
        QTest::mouseClick(child<QToolButton>(d, "Btn_ghdw"), Qt::LeftButton);
        EXPECT_EQ(child<QLineEdit>(d, "ghdw")->text(), QStringLiteral("汽配城三号"));
        onModal<TForm_ljmc_search>([](TForm_ljmc_search* look) {
            EXPECT_FALSE(look->names().isEmpty());
            // Takes the name the list stands on, which turns the typed 机油 into the full 机油5W30.
            look->confirm();
        });
        child<QLineEdit>(d, "ljmc")->setText(QStringLiteral("机油"));
        QTest::mouseClick(child<QToolButton>(d, "Btn_ljmc"), Qt::LeftButton);
        EXPECT_EQ(child<QLineEdit>(d, "ljmc")->text(), QStringLiteral("机油5W30"));
        // Picking only fills the boxes; closed without saving, the dialog leaves no line on the
        // bill.
        d->reject();
    });
    press(w, Qt::Key_F4);
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 0);
    w->close();
}

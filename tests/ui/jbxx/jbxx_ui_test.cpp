// The repair data definitions and the four registers (wages, fixed assets, other expenses and
// income), used offscreen as a shop assistant would, opened with the main menu's arguments.
#include "support/fixture.h"
#include "support/frozenrows.h"
#include "support/screenshots.h"

#include "db/dataplace.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "masterdata/jbxx.h"
#include "masterdata/jbxx_lrxg.h"
#include "masterdata/jbxx_wxsjdy.h"
#include "shell/mainmenu.h"
#include "framework/preview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace kv::ui {
// Tests the repair data definitions window and the four registers on real screens, created from
// the main menu's item table and driven by keys, input-method text and button clicks. App holds
// the session, the database and the catalog the screens are created from, so it has to outlive the
// windows. Messages takes the place of message boxes, keeps their texts in order and agrees to
// questions. A modal dialog blocks the action that opens it, so its steps are queued with onModal
// beforehand and run inside the dialog's own event loop. Results are read from the widgets, the
// tables and the log.
void register_masterdata_screens(ScreenCatalog& catalog);
}

namespace {

// Decodes a UTF-8 literal; the Chinese texts kept as char pointers need this, while fromLatin1
// suits plain ASCII names.
QString S(const char* s) { return QString::fromUtf8(s); }

// The order of the members matters: ctx is built from the session, place, windows and catalog, and
// place from the path of dir, so these have to be declared before their users.
struct App {
    test::SessionFixture f;
    QTemporaryDir dir;
    DataPlace place{dir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog catalog;
    ui::AppContext ctx{f.session(), place, windows, catalog};
    // The catalog starts without these screens; open() can create them by name once they are
    // registered here.
    App() { ui::register_masterdata_screens(catalog); }
    Database& db() { return f.db(); }
    QString text(const QString& sql) { return db().scalarText(sql); }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    // Returned in id order, so a test can compare the exact sequence of actions and not just their
    // presence.
    QStringList log() {
        QStringList out;
        for (const Row& r : db().select(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id"))) out << r.text("gnmk");
        return out;
    }
    // The screen of a main-menu item, created and shown as the main window does it.
    template <class T>
    std::unique_ptr<T> open(const char* item, QWidget* parent = nullptr) {
        const ui::MainMenuItem* m = ui::mainMenuItem(QString::fromLatin1(item));
        EXPECT_TRUE(m) << item;
        // qobject_cast yields null if the catalog creates a widget of another class than T, which
        // the expectation below reports.
        std::unique_ptr<T> w(qobject_cast<T*>(catalog.create(m->screen, ctx, parent, m->args)));
        EXPECT_TRUE(w) << item;
        // The menu's arguments are used twice: at creation, and again on the finished widget
        // before it is shown.
        ui::applyScreenArgs(w.get(), m->args);
        w->show();
        // Focus checks and key shortcuts need an active window, so the screen is activated and
        // waited for before the test gets it.
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
};

// Answers 是 where a box offers it and OK otherwise, so deletions go through without further setup
// and no box waits for a user.
struct Messages {
    QStringList texts;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons buttons) {
            texts << text;
            return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    // The hook captured this object, so it has to be taken out before the object is gone.
    ~Messages() { ui::setMessageHook({}); }
};

// Runs `act` on the next modal window of class T once it shows.
template <class T>
void onModal(std::function<void(T*)> act) {
    // Polls every 10 ms from the event loop, because the caller will be blocked inside the modal
    // window by then. The timer belongs to qApp and outlives this function. It stays armed until a
    // T shows, so queue a handler just before the action that opens one.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // A modal window of another class gives null here, and polling goes on.
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        // Stopped before act runs: act may enter another event loop, for example by opening a
        // further dialog, and a running timer would start act a second time there.
        timer->stop();
        // The timer is still emitting its signal at this point, so it must not be deleted on the
        // spot.
        timer->deleteLater();
        QApplication::setActiveWindow(w);  // its keys and focus changes reach it
        act(w);
    });
    timer->start();
}

// Finds a descendant at any depth by its object name, a QLineEdit unless told otherwise. A missing
// one is recorded as a failure and returned as null, and the callers use the result without a
// check of their own.
template <class T = QLineEdit>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

// Text as an input method delivers it (Chinese cannot come as key clicks).
void typeIn(QWidget* w, const QString& text) {
    QApplication::setActiveWindow(w->window());  // focus and keys reach it
    w->setFocus();
    // The commit string goes in at the cursor or replaces a selection; unlike type(), nothing is
    // cleared first.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// The key goes to w itself and not to the widget with the focus. Pressing on the window is how the
// tests reach function keys such as F1.
void press(QWidget* w, Qt::Key key) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, key);
}

// Types real key clicks, so validators and key handling take part, which setText() would bypass.
// Only a line edit is emptied first; for a spin box select its text before typing.
void type(QWidget* w, const QString& text) {
    QApplication::setActiveWindow(w->window());
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    QTest::keyClicks(w, text);
}

}  // namespace

// The steps build on each other in one window: X01 is saved and changed, X02 is added and deleted.
// The row counts and the log further down depend on this sequence.
TEST(RepairDefinitionsScreen, SaveChangeDeleteOnTheTabs) {
    App app;
    Messages msg;
    auto w = app.open<TForm_jbxx_wxsjdy>("N2_7");
    EXPECT_EQ(w->windowTitle(), S("维修数据定义"));
    EXPECT_EQ(w->tabs()->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "wxxmbm"));

    // 维修项目: type an item; the short code follows the name; 保存 (F1) appends it.
    QTest::keyClicks(child(w.get(), "wxxmbm"), QStringLiteral("X01"));
    // Enter moves on to the next box; it does not save.
    QTest::keyClick(child(w.get(), "wxxmbm"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "wxxmmc"));
    // setText() emits textChanged but not textEdited, so the short code has to follow the former
    // for this to work.
    child(w.get(), "wxxmmc")->setText(S("换机油"));
    EXPECT_EQ(child(w.get(), "wxxmmc_ty")->text(), QStringLiteral("HJY"));
    type(child(w.get(), "bzgs"), QStringLiteral("1.5a-"));  // letters are not taken
    EXPECT_EQ(child(w.get(), "bzgs")->text(), QStringLiteral("1.5"));
    type(child(w.get(), "gsf"), QStringLiteral("35"));
    // The commission box starts with a proposed 0. type() clears it first, otherwise the digits
    // would be added to it.
    EXPECT_EQ(child(w.get(), "tcbl")->text(), QStringLiteral("0"));
    type(child(w.get(), "tcbl"), QStringLiteral("10"));
    test::saveScreenshot(w.get(), QStringLiteral("jbxx_wxsjdy_items"));
    press(w.get(), Qt::Key_F1);
    // The short code is stored with a leading @@ that its box does not show: HJY in the window,
    // @@HJY in the table.
    EXPECT_EQ(app.text(QStringLiteral("SELECT wxxmbm || '|' || wxxmmc || '|' || wxxmmc_ty || '|' || bzgs || '|' || gsf || '|' || tcbl "
                                      "FROM kv_zd_wxxm")),
              S("X01|换机油|@@HJY|1.5|35|10"));
    EXPECT_EQ(w->grid(0)->countLabel()->text(), S("共有[1]条记录"));
    // The list has its own column for the commission with a percent sign; the table holds the bare
    // 10.
    EXPECT_EQ(w->grid(0)->currentText(QStringLiteral("tcbl_pct")), QStringLiteral("10%"));
    // Kept because the selection moves to the new row after the next 保存, and the first row is then
    // checked by its id.
    const qint64 first = w->grid(0)->currentId();
    // The hidden link between edits and list: id0 holds the id of the selected row.
    EXPECT_EQ(child(w.get(), "id0")->text(), QString::number(first));

    // Editing the name proposes a new short code; 修改 (F2) keeps the commission.
    child(w.get(), "wxxmmc")->setText(S("换机油机滤"));
    EXPECT_EQ(child(w.get(), "wxxmmc_ty")->text(), QStringLiteral("HJYJL"));
    press(w.get(), Qt::Key_F2);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_zd_wxxm")), 1);
    EXPECT_EQ(app.text(QStringLiteral("SELECT wxxmmc || '|' || wxxmmc_ty || '|' || tcbl FROM kv_zd_wxxm")), S("换机油机滤|@@HJYJL|10"));

    // 保存 with the row selected appends a second row; the first stays.
    child(w.get(), "wxxmbm")->setText(QStringLiteral("X02"));
    press(w.get(), Qt::Key_F1);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_zd_wxxm")), 2);
    // Looked up by id, this shows that X01 was not overwritten by the X02 typed over it in the
    // box.
    EXPECT_EQ(app.text(QStringLiteral("SELECT wxxmbm FROM kv_zd_wxxm WHERE id = %1").arg(first)), QStringLiteral("X01"));
    EXPECT_EQ(w->grid(0)->currentText(QStringLiteral("wxxmbm")), QStringLiteral("X02"));  // newest first

    // 删除 (F3): asked, deleted, logged.
    press(w.get(), Qt::Key_F3);
    // Messages agrees, so the selected row goes, which is the X02 just added.
    EXPECT_EQ(msg.texts.value(0), S("删除后不能恢复，确定要删除吗？"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_zd_wxxm")), 1);
    // The deletion is the sole entry: saving and changing above have left none.
    EXPECT_EQ(app.log(), QStringList{S("维修项目(删除)")});
    EXPECT_EQ(w->grid(0)->countLabel()->text(), S("共有[1]条记录"));

    // 维修人员: department list from the dictionary, workshops and teams fixed.
    w->tabs()->setCurrentIndex(2);
    auto* bm = child<QComboBox>(w.get(), "bm");
    // Nothing was added to the dictionary in this test; the three departments come with the
    // fixture's database.
    EXPECT_EQ(bm->count(), 3);
    EXPECT_EQ(bm->itemText(1), S("维修部"));
    EXPECT_EQ(child<QComboBox>(w.get(), "cj")->itemText(0), S("1车间"));
    child(w.get(), "ryxm")->setText(S("李四"));
    bm->setCurrentIndex(1);
    // The team box takes free text, not just its list entries.
    child<QComboBox>(w.get(), "banzu")->setEditText(S("夜班"));
    // The number at the end of the button's name is the index of its tab, here 2, as with Btn_bc5
    // on tab 5.
    child<QPushButton>(w.get(), "Btn_bc2")->click();
    // The form fills two codes from the name by itself: ryxm_ty and wbdm, both stored with the
    // leading @@.
    EXPECT_EQ(app.text(QStringLiteral("SELECT ryxm || '|' || ryxm_ty || '|' || bm || '|' || banzu || '|' || wbdm FROM kv_zd_wxry")),
              S("李四|@@LS|维修部|夜班|@@SL"));
    test::saveScreenshot(w.get(), QStringLiteral("jbxx_wxsjdy_mechanics"));

    // 税金: the keys do nothing, the buttons work.
    w->tabs()->setCurrentIndex(5);
    child(w.get(), "se")->setText(QStringLiteral("0.13"));
    press(w.get(), Qt::Key_F1);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_zd_se")), 0);
    child<QPushButton>(w.get(), "Btn_bc5")->click();
    EXPECT_EQ(app.text(QStringLiteral("SELECT se FROM kv_zd_se")), QStringLiteral("0.13"));
    press(w.get(), Qt::Key_F3);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_zd_se")), 1);
    test::saveScreenshot(w.get(), QStringLiteral("jbxx_wxsjdy_tax"));

    // 修改 with nothing selected changes nothing and says why.
    w->tabs()->setCurrentIndex(3);
    EXPECT_EQ(w->grid(3)->rowCount(), 0);
    // The name is filled in, so the refusal below can come from the missing selection and not from
    // an empty name.
    child(w.get(), "wxfl")->setText(S("保养"));
    // The question from the deletion is still in the list; without clearing, value(0) would return
    // that one.
    msg.texts.clear();
    press(w.get(), Qt::Key_F2);
    EXPECT_EQ(msg.texts.value(0), RepairDefinitionRules::kNothingSelected);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_zd_wxfl")), 0);
}

// After 修改 the edits show the selected row as stored, so a second 修改 with one box changed keeps
// the others; a name emptied by hand is refused on 修改 and 保存 with its label, nothing written.
TEST(RepairDefinitionsScreen, ASecondChangeKeepsTheRowAndAnEmptyNameIsRefused) {
    App app;
    Messages msg;
    // Written by SQL with values in all the columns that are compared later, since joining with ||
    // gives NULL as soon as one part is NULL.
    app.db().exec(QStringLiteral("INSERT INTO kv_zd_wxxm (wxxmbm, wxxmmc, wxxmmc_ty, bzgs, khgs, gsf, tcbl, bz) VALUES "
                                 "('X01', '换机油', '@@HJY', '1', '1', '35', '10', '含机滤')"));
    auto w = app.open<TForm_jbxx_wxsjdy>("N2_7");
    ASSERT_EQ(w->grid(0)->rowCount(), 1);
    // Joins the row into one string, so that a change which wipes another field shows up too. It
    // reads without WHERE and relies on the table holding a single row.
    const auto stored = [&] {
        return app.text(QStringLiteral("SELECT wxxmbm || '|' || wxxmmc || '|' || wxxmmc_ty || '|' || bzgs || '|' || gsf || '|' || tcbl || '|' || bz "
                                       "FROM kv_zd_wxxm"));
    };
    EXPECT_EQ(child(w.get(), "wxxmmc")->text(), S("换机油"));

    // A change with nothing edited has to write the same values back and leave the boxes filled.
    press(w.get(), Qt::Key_F2);
    EXPECT_EQ(stored(), S("X01|换机油|@@HJY|1|35|10|含机滤"));
    EXPECT_EQ(child(w.get(), "wxxmmc")->text(), S("换机油"));
    type(child(w.get(), "bzgs"), QStringLiteral("2"));
    press(w.get(), Qt::Key_F2);
    EXPECT_EQ(stored(), S("X01|换机油|@@HJY|2|35|10|含机滤"));
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'/').toStdString();

    // Both keys have to refuse: F2 might overwrite the row, which stored() would show, and F1
    // might append one, which the count would show.
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F1}) {
        msg.texts.clear();
        child(w.get(), "wxxmmc")->clear();
        // The focus is moved away first, so finding it in the name box afterwards proves that the
        // refusal put it there.
        child(w.get(), "bz")->setFocus();
        press(w.get(), key);
        EXPECT_EQ(msg.texts, QStringList{S("【维修项目名称】不能为空！")});
        EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "wxxmmc"));
        EXPECT_EQ(stored(), S("X01|换机油|@@HJY|2|35|10|含机滤"));
        EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_zd_wxxm")), 1);
    }
}

TEST(RepairDefinitionsScreen, RightsAndTheOpeningPicker) {
    App app;
    Messages msg;
    // Without the right to save, every 保存 and F1 are off; 修改 and 删除 stay.
    app.f.session().loginState().userRights = QStringLiteral("*qx590@*qx592@*qx593@");
    {
        // The rights are set before the window is created. The string lacks *qx591@, which the
        // second half of the test puts back.
        auto w = app.open<TForm_jbxx_wxsjdy>("N2_7");
        for (const char* b : {"Btn_bc0", "Btn_bc1", "Btn_bc5"}) EXPECT_FALSE(child<QPushButton>(w.get(), b)->isEnabled()) << b;
        EXPECT_TRUE(child<QPushButton>(w.get(), "Btn_xg0")->isEnabled());
        // With a name entered, F1 cannot be refused for an empty box; what stops it is the right.
        child(w.get(), "wxxmmc")->setText(S("洗车"));
        press(w.get(), Qt::Key_F1);
        EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_zd_wxxm")), 0);
    }
    app.f.session().loginState().userRights = QStringLiteral("*qx590@*qx591@*qx592@*qx593@");

    // Opened by the other-item picker: 其它项目 first; closing presses the picker's query.
    QDialog picker;
    // A bare dialog plays the picker: it offers the object name and a button called xpBitBtn1, and
    // counts the clicks on that button.
    picker.setObjectName(QStringLiteral("TForm_wxgl_qtmm_xz"));
    auto* query = new QPushButton(QStringLiteral("查询(Ins)"), &picker);
    query->setObjectName(QStringLiteral("xpBitBtn1"));
    int queried = 0;
    QObject::connect(query, &QPushButton::clicked, [&] { ++queried; });
    ui::ScreenArgs args;
    // The value 2 opens the second tab, index 1.
    args.texts.insert(QStringLiteral("xz_bs"), QStringLiteral("2"));
    // The window has picker as its parent and is owned by the unique_ptr as well. It works because
    // w is declared after picker: it is destroyed first and leaves the parent's children, so it is
    // not deleted twice.
    std::unique_ptr<TForm_jbxx_wxsjdy> w(qobject_cast<TForm_jbxx_wxsjdy*>(app.catalog.create(QStringLiteral("TForm_jbxx_wxsjdy"), app.ctx, &picker, args)));
    ui::applyScreenArgs(w.get(), args);
    w->show();
    EXPECT_EQ(w->tabs()->currentIndex(), 1);
    child(w.get(), "qtxmmc")->setText(S("拖车"));
    child<QPushButton>(w.get(), "Btn_bc1")->click();
    EXPECT_EQ(app.text(QStringLiteral("SELECT qtxmmc_ty || wbdm FROM kv_zd_qtxm")), S("@@TC@@RL"));
    // Saving alone does not press the query button; closing the window does.
    EXPECT_EQ(queried, 0);
    w->reject();
    EXPECT_EQ(queried, 1);
}

TEST(RegistersScreen, WagesProposedSavedAndEdited) {
    App app;
    Messages msg;
    // 张三 has a wage of 3000 and an allowance of 200; these are the amounts proposed for him below.
    app.db().exec(QStringLiteral("INSERT INTO vm64_users (dlxm, kv_yhbs, kv_syxt, kv_gz, kv_jt) VALUES "
                                 "('张三', '0', '是', '3000', '200'), ('李四', '0', '是', '2800', '0')"));
    app.db().exec(QStringLiteral("INSERT INTO kv_zd_wxry (ryxm) VALUES ('王师傅')"));
    // Of the two repair jobs only the December one, 12.5, may reach the proposed commission; the
    // 80 from October must stay out.
    app.db().exec(QStringLiteral("INSERT INTO kv_wxgl_wxd_wxxm (vm_dh, zxr, vm_kdrq, tcgz, kd) VALUES "
                                 "('WX2026120001', '张三', '2026-12-03', '12.5', '1'), ('WX2026100001', '张三', '2026-10-03', '80', '1')"));
    app.db().exec(QStringLiteral("INSERT INTO vm64_users_gzb (xm, gzje, jt, sfje, gcffyf, gcffnf, ffrq) VALUES "
                                 "('李四', '2800', '0', '2800', '3', '2026', '2026-03-31')"));

    auto w = app.open<TForm_jbxx>("N2_3");
    EXPECT_EQ(w->windowTitle(), S("员工工资"));
    EXPECT_EQ(child<QSpinBox>(w.get(), "gcffyf")->value(), 12);
    EXPECT_EQ(child<QSpinBox>(w.get(), "gcffnf")->value(), 2026);
    EXPECT_EQ(w->grid()->rowCount(), 0);  // the March wage is not this month's
    EXPECT_EQ(QApplication::focusWidget(), child<QComboBox>(w.get(), "xm"));
    // Opening the page already searches, and logs that search once.
    EXPECT_EQ(app.log(), QStringList{S("员工工资(查询)")});
    auto* people = child<QComboBox>(w.get(), "xm");
    EXPECT_EQ(people->count(), 2);  // users only

    // 打印 on an empty wage list does nothing.
    w->command(QStringLiteral("print"))->trigger();
    // Still the single entry from opening. The other three registers, tested further down, do
    // print and log an empty list.
    EXPECT_EQ(app.log().size(), 1);

    // 新增: picking a user proposes the amounts; 确定 saves and empties the dialog.
    bool stayedOpen = false;
    // The handler captures locals by reference, which holds because trigger() below does not
    // return before the dialog is closed.
    onModal<RegisterDialog>([&](RegisterDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TForm_jbxx_yggz"));
        auto* xm = child<QComboBox>(d, "xm");
        EXPECT_EQ(xm->count(), 3);  // users, then mechanics
        EXPECT_EQ(xm->itemText(2), S("王师傅"));
        EXPECT_EQ(xm->currentText(), QString());
        xm->setFocus();
        // The name has to arrive in the box's inner line edit as committed text for the amounts to
        // be proposed.
        typeIn(xm->lineEdit(), S("张三"));
        EXPECT_EQ(child(d, "gzje")->text(), QStringLiteral("3000"));
        EXPECT_EQ(child(d, "jt")->text(), QStringLiteral("200"));
        EXPECT_EQ(child(d, "tcgz")->text(), QStringLiteral("12.5"));
        // 3000 + 200 + 12.5 = 3212.5.
        EXPECT_EQ(child(d, "sfje")->text(), QStringLiteral("3212.5"));
        // Changing the month does not change the proposal; a changed allowance changes the paid amount.
        child<QSpinBox>(d, "gcffyf")->setValue(11);
        EXPECT_EQ(child(d, "tcgz")->text(), QStringLiteral("12.5"));
        type(child(d, "jt"), QStringLiteral("300"));
        // Enter finishes the box and has the paid amount worked out again: 3000 + 300 + 12.5 =
        // 3312.5.
        QTest::keyClick(child(d, "jt"), Qt::Key_Return);
        EXPECT_EQ(child(d, "sfje")->text(), QStringLiteral("3312.5"));
        child(d, "jsr")->setText(S("老板"));
        // The commission query of the repair workshop is not part of this build.
        child<QPushButton>(d, "Btn_tccx")->click();
        EXPECT_EQ(msg.texts.value(0), S("【维修－工时提成查询】功能在本版本中尚未提供。"));
        test::saveScreenshot(d, QStringLiteral("jbxx_yggz_new"));
        child<QPushButton>(d, "Btn_qd")->click();
        EXPECT_EQ(msg.texts.value(1), S("数据保存成功，您可以继续录入数据！"));
        // Noted inside the handler, because the dialog is closed by the time the outer test can
        // look. A new entry keeps the dialog open for the next one.
        stayedOpen = d->isVisible();
        EXPECT_EQ(xm->currentText(), QString());
        EXPECT_EQ(child(d, "sfje")->text(), QString());
        // The month is back at the current one after the 11 set above.
        EXPECT_EQ(child<QSpinBox>(d, "gcffyf")->value(), 12);
        // A mechanic who is no user empties the amounts.
        xm->setCurrentIndex(2);
        // setCurrentIndex() does not emit textActivated, which Qt sends for a choice by the user,
        // so the signal is sent by hand.
        emit xm->textActivated(xm->currentText());
        EXPECT_EQ(child(d, "gzje")->text(), QString());
        d->reject();
    });
    w->command(QStringLiteral("add"))->trigger();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(app.text(QStringLiteral("SELECT xm || '|' || gzje || '|' || jt || '|' || tcgz || '|' || sfje || '|' || gcffyf || '|' || "
                                      "gcffnf || '|' || ffrq || '|' || jsr || '|' || vm_name FROM vm64_users_gzb WHERE xm = '张三'")),
              S("张三|3000|300|12.5|3312.5|11|2026|2026-12-14|老板|admin"));
    EXPECT_EQ(w->grid()->rowCount(), 0);  // the wage list waits for 查询

    // 查询 by month 11 finds it; Enter edits it and the stored values stay.
    child<QSpinBox>(w.get(), "gcffyf")->setValue(11);
    w->query();
    ASSERT_EQ(w->grid()->rowCount(), 1);
    bool closed = false;
    // Editing differs from adding here: 确定 closes the dialog after saving.
    onModal<RegisterDialog>([&](RegisterDialog* d) {
        auto* xm = child<QComboBox>(d, "xm");
        EXPECT_EQ(xm->itemText(0), S("张三"));
        EXPECT_EQ(xm->currentIndex(), 0);
        EXPECT_EQ(child(d, "xm_old")->text(), S("张三"));
        // The stored commission is shown, not a new proposal; there is no repair job dated
        // November that could give 12.5.
        EXPECT_EQ(child(d, "tcgz")->text(), QStringLiteral("12.5"));
        EXPECT_EQ(child<QSpinBox>(d, "gcffyf")->value(), 11);
        child(d, "bz")->setText(S("补发"));
        test::saveScreenshot(d, QStringLiteral("jbxx_yggz_edit"));
        child<QPushButton>(d, "Btn_qd")->click();
        closed = !d->isVisible();
    });
    QTest::keyClick(w->grid()->view(), Qt::Key_Return);
    EXPECT_TRUE(closed);
    // The allowance is still the 300 typed earlier and not the 200 held for the user.
    EXPECT_EQ(app.text(QStringLiteral("SELECT bz || '|' || jt FROM vm64_users_gzb WHERE xm = '张三'")), S("补发|300"));
    EXPECT_EQ(w->grid()->currentText(QStringLiteral("bz")), S("补发"));
    EXPECT_EQ(w->grid()->footerText(0), S("合计"));
    EXPECT_EQ(w->grid()->footerText(3), S("￥3,312.50"));
    test::saveScreenshot(w.get(), QStringLiteral("jbxx_wages"));

    // F4: the name empties, month and year return to the current ones.
    people->setEditText(S("张"));
    press(w.get(), Qt::Key_F4);
    EXPECT_EQ(people->currentText(), QString());
    EXPECT_EQ(child<QSpinBox>(w.get(), "gcffyf")->value(), 12);
    // The two searches are the one on opening and the one for month 11. Neither F4 nor the refresh
    // after the change adds an entry.
    EXPECT_EQ(app.log(), (QStringList{S("员工工资(查询)"), S("员工工资(新增)"), S("员工工资(查询)"), S("员工工资(修改)")}));
}

// The wage list's year filter typed with two digits, as shops type it: 查询 is refused naming the
// box, which keeps "25", and nothing is searched with the year the box held before; the full year
// finds the row.
TEST(RegistersScreen, AYearFilterTheBoxCannotTakeSearchesNothing) {
    App app;
    Messages msg;
    // Same month, different years, so the year alone decides which of the two rows is found.
    app.db().exec(QStringLiteral("INSERT INTO vm64_users_gzb (xm, gzje, sfje, gcffyf, gcffnf, ffrq) VALUES "
                                 "('李四', '2800', '2800', '11', '2026', '2026-11-30'), ('王五', '2600', '2600', '11', '2025', '2025-11-30')"));
    auto w = app.open<TForm_jbxx>("N2_3");
    EXPECT_EQ(w->grid()->rowCount(), 0);  // December 2026
    child<QSpinBox>(w.get(), "gcffyf")->setValue(11);
    auto* year = child<QSpinBox>(w.get(), "gcffnf");
    QApplication::setActiveWindow(w.get());
    year->setFocus();
    year->selectAll();
    // Typed as keys, because setValue() would force the number into the box's range and the
    // unfinished text would never arise.
    QTest::keyClicks(year, QStringLiteral("25"));
    w->query();
    EXPECT_EQ(msg.texts, QStringList{S("【年份】“25”不是1980至2200之间的整数！")});
    EXPECT_EQ(w->grid()->rowCount(), 0);  // not 李四's wage of November 2026
    // Read from the spin box's inner line edit, since value() would not show a text the box cannot
    // accept.
    EXPECT_EQ(year->findChild<QLineEdit*>()->text(), QStringLiteral("25"));
    EXPECT_EQ(QApplication::focusWidget(), year);

    // Selecting first lets the full year replace the 25 left in the box.
    year->selectAll();
    QTest::keyClicks(year, QStringLiteral("2025"));
    w->query();
    ASSERT_EQ(w->grid()->rowCount(), 1);
    EXPECT_EQ(w->grid()->currentText(QStringLiteral("xm")), S("王五"));
    EXPECT_EQ(msg.texts.size(), 1);
}

// A wage row stored with 基本工资 "面议": leaving 津贴 after typing over it names 基本工资 once and
// leaves 实发 as it was, never computed with 面议 as 0; typed over, 实发 follows again.
TEST(RegistersScreen, APaidAmountIsNeverComputedFromAnAmountThatIsNoNumber) {
    App app;
    Messages msg;
    // The stored 150 is allowance plus commission, 100 + 50. The row lies in month 12 of 2026, the
    // filter's opening values, so query() finds it unchanged.
    app.db().exec(QStringLiteral("INSERT INTO vm64_users_gzb (xm, gzje, jt, tcgz, sfje, gcffyf, gcffnf, ffrq) VALUES "
                                 "('李四', '面议', '100', '50', '150', '12', '2026', '2026-12-10')"));
    auto w = app.open<TForm_jbxx>("N2_3");
    w->query();
    ASSERT_EQ(w->grid()->rowCount(), 1);
    bool closed = false;
    onModal<RegisterDialog>([&](RegisterDialog* d) {
        EXPECT_EQ(child(d, "gzje")->text(), S("面议"));
        // From here on, the messages raised by leaving the box are the ones that count.
        msg.texts.clear();
        QLineEdit* jt = child(d, "jt");
        jt->setFocus();
        jt->selectAll();
        QTest::keyClicks(jt, QStringLiteral("200"));
        // Tab leaves the box, and this starts the calculation.
        QTest::keyClick(jt, Qt::Key_Tab);
        EXPECT_EQ(msg.texts, QStringList{S("基本工资“面议”不是有效的数字，无法计算工资！")});
        // Taking 面议 as 0 would have given 0 + 200 + 50 = 250.
        EXPECT_EQ(child(d, "sfje")->text(), QStringLiteral("150"));
        // The focus goes to the amount at fault and not to the next box in tab order.
        EXPECT_EQ(QApplication::focusWidget(), child(d, "gzje"));
        // Typed over, the paid amount follows.
        child(d, "gzje")->setText(QStringLiteral("3000"));
        QTest::keyClick(child(d, "gzje"), Qt::Key_Return);
        // 3000 + 200 + 50 = 3250, with no further message.
        EXPECT_EQ(child(d, "sfje")->text(), QStringLiteral("3250"));
        EXPECT_EQ(msg.texts.size(), 1);
        child<QPushButton>(d, "Btn_qd")->click();
        closed = !d->isVisible();
    });
    QTest::keyClick(w->grid()->view(), Qt::Key_Return);
    EXPECT_TRUE(closed);
    EXPECT_EQ(app.text(QStringLiteral("SELECT gzje || '|' || jt || '|' || tcgz || '|' || sfje FROM vm64_users_gzb")), S("3000|200|50|3250"));
}

TEST(RegistersScreen, FixedAssetsExpensesAndIncome) {
    App app;
    Messages msg;
    app.db().exec(QStringLiteral("INSERT INTO vm64_users (dlxm, kv_yhbs, kv_syxt) VALUES ('张三', '0', '是')"));
    // One entry for each register. nameBox is a widget in the dialog and nameColumn a column of
    // the list; they are looked up separately although their names agree here.
    struct Page {
        const char* item;
        const char* caption;
        const char* dialog;
        const char* nameBox;
        const char* table;
        const char* nameColumn;
    };
    const Page pages[] = {
        {"N2_4", "固定资产", "TForm_jbxx_gdzc", "zcmc", "vqnd_cwgl_gdzc", "zcmc"},
        {"N2_5", "其它支出", "TForm_jbxx_qtzc", "zcmc", "vqnd_cwgl_qtzc", "zcmc"},
        {"N2_6", "其它收入", "TForm_jbxx_qtsr", "srmc", "vqnd_cwgl_qtsr", "srmc"},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.caption);
        // The window lives for one round of the loop, so each register starts with a window of its
        // own.
        auto w = app.open<TForm_jbxx>(p.item);
        EXPECT_EQ(w->windowTitle(), S(p.caption));
        // 打印 of an empty list still prints the empty grid.
        onModal<ui::TForm_preview>([](ui::TForm_preview* pv) { pv->reject(); });
        w->command(QStringLiteral("print"))->trigger();
        EXPECT_EQ(app.log().last(), S(p.caption) + S("(打印)"));

        onModal<RegisterDialog>([&](RegisterDialog* d) {
            EXPECT_EQ(d->objectName(), QString::fromLatin1(p.dialog));
            child(d, p.nameBox)->setText(S("测试项目"));
            child(d, "je")->setText(QStringLiteral("1200.5"));
            // Fixed assets have a cgr box, the other two a jbr box. The plain findChild tests for
            // it without recording a failure, which child() would do.
            auto* person = d->findChild<QComboBox*>(QStringLiteral("cgr")) ? child<QComboBox>(d, "cgr") : child<QComboBox>(d, "jbr");
            person->setCurrentIndex(0);
            // Quantity and condition exist in the fixed asset dialog; for the others the lookup
            // gives null and the block is skipped.
            if (auto* sl = d->findChild<QSpinBox*>(QStringLiteral("sl"))) {
                EXPECT_EQ(sl->value(), 1);
                sl->setValue(3);
                child<QComboBox>(d, "dqzk")->setCurrentIndex(0);
            }
            test::saveScreenshot(d, QString::fromLatin1(p.dialog));
            child<QPushButton>(d, "Btn_qd")->click();
            // 确定 leaves the dialog open for another entry, so it has to be closed here for
            // trigger() to return.
            d->reject();
        });
        w->command(QStringLiteral("add"))->trigger();
        // The list shows the new row at once.
        EXPECT_EQ(w->grid()->rowCount(), 1);
        EXPECT_EQ(w->grid()->currentText(QString::fromLatin1(p.nameColumn)), S("测试项目"));
        // A table name cannot be bound as a parameter, so it is put into the text; the names come
        // from the list above.
        EXPECT_EQ(app.text(QStringLiteral("SELECT je FROM %1").arg(QLatin1String(p.table))), QStringLiteral("1200.5"));
        if (QString::fromLatin1(p.table) == QStringLiteral("vqnd_cwgl_gdzc")) {
            // The date was not entered in this test: 2026-12-14 is the dialog's own proposal.
            EXPECT_EQ(app.text(QStringLiteral("SELECT sl || '|' || cgr || '|' || cgrq || '|' || dqzk FROM vqnd_cwgl_gdzc")),
                      S("3|张三|2026-12-14|正在使用"));
            EXPECT_EQ(w->grid()->footerText(1), QStringLiteral("3"));  // a quantity, not money
        }
        EXPECT_EQ(w->grid()->footerText(0), S("合计"));
        test::saveScreenshot(w.get(), QStringLiteral("jbxx_") + QString::fromLatin1(p.table));

        // 删除 (F3).
        press(w.get(), Qt::Key_F3);
        // Messages has agreed to the question, and the row created in this round was the one
        // selected.
        EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(p.table))), 0);
        EXPECT_EQ(app.log().last(), S(p.caption) + S("(删除)"));
        EXPECT_EQ(w->grid()->rowCount(), 0);
    }
}

TEST(RegistersScreen, TheNameStaysInViewOnTheWageAndFixedAssetPages) {
    App app;
    Messages msg;
    {
        Transaction tx(app.db());
        for (int i = 1; i <= 60; ++i) {
            const QString n = QStringLiteral("员工%1").arg(i, 2, 10, QChar(u'0'));
            // Month 12 of 2026 matches the wage page's opening filter, so all 60 rows are listed
            // there.
            app.db().insertRow(QStringLiteral("vm64_users_gzb"), {{QStringLiteral("xm"), n}, {QStringLiteral("gzje"), QStringLiteral("3000")},
                                                                 {QStringLiteral("sfje"), QStringLiteral("3000")},
                                                                 {QStringLiteral("gcffyf"), QStringLiteral("12")},
                                                                 {QStringLiteral("gcffnf"), QStringLiteral("2026")}});
            app.db().insertRow(QStringLiteral("vqnd_cwgl_gdzc"), {{QStringLiteral("zcmc"), QStringLiteral("资产%1").arg(i)}});
        }
        tx.commit();
    }
    struct Page {
        const char* item;
        const char* first;  // the field of the first column
        bool frozen;
    };
    // Other expenses and income keep no column in view: their lists are narrow.
    for (const Page& p : {Page{"N2_3", "xm", true}, Page{"N2_4", "zcmc", true}, Page{"N2_5", "zcmc", false}}) {
        SCOPED_TRACE(p.item);
        auto w = app.open<TForm_jbxx>(p.item);
        w->resize(520, 400);  // narrower than the list: the grid scrolls sideways
        ui::ListGrid* g = w->grid();
        // A page without a frozen column ends here; the scrolling checks below need the frozen
        // view.
        if (!p.frozen) {
            EXPECT_EQ(g->frozenView(), nullptr);
            continue;
        }
        ASSERT_NE(g->frozenView(), nullptr);
        // Insert runs 查询 and loads the rows; the row numbers used below depend on the full 60.
        press(w.get(), Qt::Key_Insert);
        ASSERT_EQ(g->rowCount(), 60);
        QTableView* v = g->view();
        // A click on a cell gives the grid the focus and a current cell, from which Ctrl+End moves
        // to the last row and column.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(2, 3)).center());
        QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(g->currentRow(), 59);
        EXPECT_GT(v->horizontalScrollBar()->value(), 0);  // the grid moved sideways to its last column
        QTableView* f = g->frozenView();
        EXPECT_TRUE(f->isVisible());
        // The frozen view works on all columns of its model and hides those that scroll, so the
        // visible ones are counted; the name alone should be left.
        int shown = 0;
        for (int c = 0; c < f->model()->columnCount(); ++c) shown += f->isColumnHidden(c) ? 0 : 1;
        EXPECT_EQ(shown, 1);
        // Only the height of this cell is used: at the same height, 5 pixels from the left edge,
        // the frozen view has to show the name of the current row.
        const QRect current = v->visualRect(v->model()->index(59, 1));
        EXPECT_EQ(f->indexAt(QPoint(5, current.center().y())).data().toString(), g->currentText(QString::fromLatin1(p.first)));
        test::expectFrozenRowsLevel(g, QString::fromLatin1(p.item));
    }
}

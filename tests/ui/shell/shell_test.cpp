// Chooser, login and main window on a fresh database, offscreen.
#include "support/fixture.h"
#include "support/screenshots.h"

#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "shell/dl.h"
#include "shell/main.h"
#include "shell/mainmenu.h"
#include "shell/passwords.h"
#include "shell/zt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Answers every message box and keeps its text.
struct Messages {
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    Messages() {
        // The hook captures this, so the object has to stay in place while boxes can appear. The
        // offered buttons are ignored: whatever answer holds at that moment is returned, so a test
        // sets it before the step that asks.
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            texts << text;
            return answer;
        });
    }
    // An empty hook takes the lambda out before the object it points to is gone.
    ~Messages() { ui::setMessageHook({}); }
};

// Members are built in declaration order: place needs the path of dataDir, and ctx needs the
// session, place, windows and screens, so ctx stays last. Destruction runs the other way, so ctx
// goes first.
struct App {
    test::SessionFixture f;
    QTemporaryDir dataDir;
    DataPlace place{dataDir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    // The backup folder exists from the start; the exit test deletes it to provoke the backup
    // error.
    App() { QDir().mkpath(place.backupDir()); }
};

// A stand-in document window for the dispatch tests.
class FakeDoc : public QWidget {
public:
    explicit FakeDoc(QWidget* parent) : QWidget(parent) {
        // The object names are what the dispatch tests look up afterwards: the number is expected
        // in rkdh, and the caption in Label1 may be replaced by the menu item that opened the
        // window.
        setObjectName(QStringLiteral("TForm_rkgl_rkd"));
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("rkdh"));
        auto* l = new QLabel(QStringLiteral("入库单号："), this);
        l->setObjectName(QStringLiteral("Label1"));
    }
    // While true, close() returns false and the window stays visible, like a bill that will not be
    // left.
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (refuse) e->ignore();
        else e->accept();
    }
};

}  // namespace

TEST(Chooser, ListsSetsAndReturnsTheCurrentRow) {
    // The fresh database already holds one account set, so the inserted 002 becomes the second
    // row, index 1.
    test::TempDb t;
    t.db().exec(QStringLiteral("INSERT INTO vm64_ztgl (ztbh, ztdm, ztmc, ztsjk, ztbs) VALUES ('1','002','分店','Kvwxdb1','NO')"));
    TForm_zt chooser(LoginRules::accountSets(t.db()));
    auto* grid = chooser.findChild<QTableWidget*>(QStringLiteral("DBGridEh_zt"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("帐套名称"));
    grid->selectRow(1);
    grid->setCurrentCell(1, 0);
    // click() fires the button without the dialog being shown, and result() can then be read
    // because no exec() loop is involved.
    chooser.findChild<QPushButton*>(QStringLiteral("xpBitBtn_qd"))->click();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.chosen().ztsjk, QStringLiteral("Kvwxdb1"));
    EXPECT_EQ(chooser.chosen().ztmc, QStringLiteral("分店"));
}

// A click on a row and Enter choose that row (Enter in the grid is 确定); Enter does not reach 退出
// nor 确定 through a default button from anywhere else.
TEST(Chooser, EnterAfterAClickOnARowChoosesIt) {
    test::TempDb t;
    t.db().exec(QStringLiteral("INSERT INTO vm64_ztgl (ztbh, ztdm, ztmc, ztsjk, ztbs) VALUES ('1','002','分店','Kvwxdb1','NO')"));
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are
    // tried, each on a new chooser because the result of the last one would stick.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        TForm_zt chooser(LoginRules::accountSets(t.db()));
        chooser.show();
        // QApplication::focusWidget() is null unless one of the program's windows is active, so
        // the key press below depends on this activation.
        QApplication::setActiveWindow(&chooser);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));
        auto* grid = chooser.findChild<QTableWidget*>(QStringLiteral("DBGridEh_zt"));
        // 确定 holds the focus at first, so the click on the row has to move it before Enter can be
        // tested from the grid.
        EXPECT_TRUE(chooser.findChild<QPushButton*>(QStringLiteral("xpBitBtn_qd"))->hasFocus());
        const QRect cell = grid->visualRect(grid->model()->index(1, 1));
        // visualRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the grid itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        EXPECT_EQ(grid->currentRow(), 1);
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
        EXPECT_EQ(chooser.chosen().ztsjk, QStringLiteral("Kvwxdb1"));
    }
    // Enter that reaches the window itself presses neither button.
    TForm_zt chooser(LoginRules::accountSets(t.db()));
    chooser.show();
    QApplication::setActiveWindow(&chooser);
    QTest::keyClick(&chooser, Qt::Key_Return);
    // result() is 0 both for an untouched dialog and for a rejected one, so only the visible
    // window shows that 退出 was not pressed.
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), 0);
}

TEST(LoginWindow, MessagesAndSuccess) {
    Messages msg;
    test::TempDb t;
    // There is no WHERE, so the users already in the table, admin among them, get the password pw
    // that the last login uses.
    t.db().exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h"), {{QStringLiteral("h"), passwords::hash(QStringLiteral("pw"))}});
    t.db().exec(QStringLiteral("INSERT INTO vm64_users (dlxm, dlmm, kv_syxt, kv_yhbs) VALUES ('张三', :h, '是', '0')"),
                {{QStringLiteral("h"), passwords::hash(QStringLiteral("pw"))}});
    TForm_dl dl(t.db(), QStringLiteral("Kvwxdb"), QStringLiteral("系统帐套"));
    auto* name = dl.findChild<QComboBox*>(QStringLiteral("C_name"));
    auto* password = dl.findChild<QLineEdit*>(QStringLiteral("C_password"));
    ASSERT_TRUE(name && password);
    EXPECT_EQ(name->count(), 1);  // the built-in user is not listed
    EXPECT_EQ(name->itemText(0), QStringLiteral("张三"));

    // Enter moves name -> password -> 确定; Left at the start of the password goes back.
    dl.show();
    QApplication::setActiveWindow(&dl);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dl));
    name->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), password);
    // The password is still empty, so its cursor is at the start and Left leaves the field.
    QTest::keyClick(password, Qt::Key_Left);
    EXPECT_TRUE(name->hasFocus());

    // Three calls, each getting one check further: no name, then a name without a password, then a
    // wrong password. The exact list below also proves that each call shows one message and stops
    // there.
    dl.confirm();
    name->setEditText(QStringLiteral("张三"));
    dl.confirm();
    password->setText(QStringLiteral("bad"));
    dl.confirm();
    EXPECT_EQ(password->text(), QString());  // cleared after a wrong password
    EXPECT_EQ(msg.texts, QStringList({QStringLiteral("【用户名称】不能为空！"), QStringLiteral("【用户密码】不能为空！"),
                                      QStringLiteral("您输入的用户或密码不正确？")}));
    dl.resetMarks();
    EXPECT_EQ(msg.texts.last(), QStringLiteral("用户刷新成功，请输入用户名、密码登录！"));

    // The built-in user is missing from the list but can still log in when the name is typed.
    name->setEditText(QStringLiteral("admin"));
    password->setText(QStringLiteral("pw"));
    dl.confirm();
    EXPECT_EQ(dl.result(), QDialog::Accepted);
    EXPECT_EQ(dl.user().kvYhbs, QStringLiteral("1"));
}

TEST(MainWindow, LoginPeriodStartsOnFirstShow) {
    App app;
    // With the login date cleared, the value checked below can only come from showing the window.
    // The expected texts rely on the fixture's fixed time, 2026-12-14 09:05:07.
    app.f.session().loginState().loginDate.clear();
    TForm_main w(app.ctx);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Korvex软件"));
    EXPECT_EQ(app.f.session().login().loginDate, QStringLiteral("20261214"));
    EXPECT_EQ(app.f.session().settings().xtcs.wx_qz1, QStringLiteral("WX"));
    // The highest id is the newest log row, so this reads the entry written by the login.
    EXPECT_EQ(app.f.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("登录系统：2026-12-14 09:05:07"));
    test::saveScreenshot(&w, QStringLiteral("main"));
    for (const auto& i : ui::mainMenu()) {
        if (i.kind != ui::MainMenuItem::Kind::Menu) continue;
        QMenu* m = w.findChild<QMenu*>(i.name);
        // popup() returns at once, unlike exec(), so the open menu can be captured and then
        // hidden.
        m->popup(QPoint(0, 0));
        test::saveScreenshot(m, QStringLiteral("menu-") + i.name);
        m->hide();
    }
    // Hidden, not closed: closing would ask the backup question, and no Messages object is here to
    // answer it.
    w.hide();
}

TEST(MainWindow, RightsGateTheMenuAndToolbar) {
    App app;
    struct Case { const char* rights; QStringList enabled; };
    // Each right is a number between *qx and @. In the third case 1, 10 and 100 share leading
    // digits, yet just two items may light up, so a loose match on the digits would fail here. The
    // last case mixes upper and lower case.
    const Case cases[] = {
        {"", {}},
        {"*qx74@", {QStringLiteral("N4_1")}},
        {"*qx1@,*qx10@,*qx100@", {QStringLiteral("N1_1"), QStringLiteral("N1_4")}},
        {"*QX257@,*qx2@", {QStringLiteral("N1_2"), QStringLiteral("N1_2_1")}},
    };
    TForm_main w(app.ctx);
    w.show();
    int gated = 0;
    // Counts the entries that are not submenus and need a right; the fixed total shows when an
    // item gains or loses its right.
    for (const auto& i : ui::mainMenu()) gated += i.right.isEmpty() || i.kind == ui::MainMenuItem::Kind::Menu ? 0 : 1;
    EXPECT_EQ(gated, 70);
    for (const Case& c : cases) {
        app.f.db().exec(QStringLiteral("UPDATE vm64_users SET kv_qx=:q WHERE dlxm='admin'"), {{QStringLiteral("q"), QString::fromUtf8(c.rights)}});
        // Rights are read again from the user's row, so a change takes effect without a new login.
        w.refreshRights();
        for (const auto& i : ui::mainMenu()) {
            if (i.kind == ui::MainMenuItem::Kind::Menu) continue;
            // An item without a right stays enabled in every case, even with the empty rights
            // string.
            const bool want = i.right.isEmpty() || c.enabled.contains(i.name);
            EXPECT_EQ(w.item(i.name)->isEnabled(), want) << c.rights << " " << i.name.toStdString();
        }
        // This button follows the same right as N4_1, while RxSpeedButton11 stays enabled whatever
        // the rights are.
        EXPECT_EQ(w.findChild<QToolButton*>(QStringLiteral("RxSpeedButton5"))->isEnabled(), c.enabled.contains(QStringLiteral("N4_1")));
        EXPECT_TRUE(w.findChild<QToolButton*>(QStringLiteral("RxSpeedButton11"))->isEnabled());
    }
    // A deleted user keeps the rights the window had.
    app.f.db().exec(QStringLiteral("DELETE FROM vm64_users WHERE dlxm='admin'"));
    w.refreshRights();
    // The last case granted N1_2_1 but not N1_1, so this pair tells kept rights apart from both
    // cleared and fully granted ones.
    EXPECT_FALSE(w.item(QStringLiteral("N1_1"))->isEnabled());
    EXPECT_TRUE(w.item(QStringLiteral("N1_2_1"))->isEnabled());
    w.hide();
}

TEST(MainWindow, DocumentItemsReserveANumberAndOpenBesideTheMainWindow) {
    Messages msg;
    App app;
    // This is the only screen registered, which is why N5_1 further down has nothing to open.
    app.screens.add(QStringLiteral("TForm_rkgl_rkd"), [](ui::AppContext&, QWidget* parent, const ui::ScreenArgs&) {
        return new FakeDoc(parent);
    });
    TForm_main w(app.ctx);
    w.show();
    w.runItem(QStringLiteral("N4_5"));  // 入库调拨单
    auto docs = app.windows.documents();
    ASSERT_EQ(docs.size(), 1);
    // The number is a prefix, the fixture date and a counter: RDB, 20261214 and 0001 for the first
    // one of the day.
    EXPECT_EQ(docs[0]->findChild<QLineEdit*>(QStringLiteral("rkdh"))->text(), QStringLiteral("RDB20261214-0001"));
    // FakeDoc starts with 入库单号：, so the new caption shows that the menu item adapted the shared
    // screen.
    EXPECT_EQ(docs[0]->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("调拨单号："));
    EXPECT_EQ(docs[0]->windowTitle(), QStringLiteral("入库调拨单"));
    EXPECT_TRUE(docs[0]->isVisible());
    // FakeDoc sets no window flags itself, so being a top-level window is the work of the code
    // that opens it.
    EXPECT_TRUE(docs[0]->isWindow());
    // The number is stored as soon as the window opens, before anything is saved in it.
    EXPECT_EQ(app.f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE vm_dh='RDB20261214-0001' AND kd='1'")).toInt(), 1);

    // A screen this build does not have: an honest message, no number, no window.
    w.runItem(QStringLiteral("N5_1"));
    EXPECT_EQ(msg.texts.last(), QStringLiteral("【销售单】功能在本版本中尚未提供。"));
    EXPECT_EQ(app.f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl")).toInt(), 0);
    EXPECT_EQ(app.windows.documents().size(), 1);

    // A disabled item does nothing.
    app.f.db().exec(QStringLiteral("UPDATE vm64_users SET kv_qx=''"));
    w.refreshRights();
    w.runItem(QStringLiteral("N4_1"));
    EXPECT_EQ(app.windows.documents().size(), 1);
    for (QWidget* d : app.windows.documents()) d->close();
    w.hide();
}

TEST(MainWindow, ExitQuestionThreeAnswersAndTheOpenBills) {
    Messages msg;
    App app;
    // The account set's database name becomes the start of the backup file name checked at the
    // end.
    app.f.session().loginState().accountSetDb = QStringLiteral("Kvwxdb");
    FakeDoc* doc = nullptr;
    // doc is captured by reference, so the test gets hold of the window that runItem creates.
    app.screens.add(QStringLiteral("TForm_rkgl_rkd"), [&doc](ui::AppContext&, QWidget* parent, const ui::ScreenArgs&) {
        doc = new FakeDoc(parent);
        return doc;
    });
    TForm_main w(app.ctx);
    w.show();
    const QString question = QStringLiteral("退出系统之前您是否要备份数据库？\n\n\n是－备份退出  否－直接退出  取消－不退出");

    msg.answer = QMessageBox::Cancel;
    EXPECT_FALSE(w.close());
    EXPECT_EQ(msg.texts.last(), question);

    // A bill that refuses to close keeps the program open.
    w.runItem(QStringLiteral("N4_1"));
    ASSERT_TRUE(doc);
    // No skips the backup but not the closing of open bills, so one refusal is enough to make
    // close() return false.
    doc->refuse = true;
    msg.answer = QMessageBox::No;
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(doc->isVisible());
    doc->refuse = false;

    // Yes with a missing backup folder: the error is shown and the program stays.
    QDir(app.place.backupDir()).removeRecursively();
    msg.answer = QMessageBox::Yes;
    EXPECT_FALSE(w.close());
    // Looks in the data folder itself: the backup must not land there when its own folder is
    // missing.
    EXPECT_TRUE(QDir(app.place.dir()).entryList({QStringLiteral("*.bak")}).isEmpty());
    EXPECT_TRUE(msg.texts.last().contains(QStringLiteral("备份文件夹不存在")));

    // Yes: the bill closes through its own close, the backup is written, the window closes.
    QDir().mkpath(app.place.backupDir());
    // The answer is still Yes and the bill no longer refuses, so the restored folder is what lets
    // the exit go through.
    EXPECT_TRUE(w.close());
    const QStringList baks = QDir(app.place.backupDir()).entryList({QStringLiteral("*.bak")});
    ASSERT_EQ(baks.size(), 1);
    // Database name, then date and time: 2026-12-14 09:05:07 gives 20261214090507. The rest of the
    // name is left open.
    EXPECT_TRUE(baks[0].startsWith(QStringLiteral("Kvwxdb_20261214090507")));
}

TEST(MainWindow, NoAnswerEndsWithoutBackup) {
    Messages msg;
    App app;
    TForm_main w(app.ctx);
    w.show();
    msg.answer = QMessageBox::No;
    EXPECT_TRUE(w.close());
    // App has created the backup folder, so an empty list means that no backup was written, not
    // that the folder is missing.
    EXPECT_TRUE(QDir(app.place.backupDir()).entryList({QStringLiteral("*.bak")}).isEmpty());
}

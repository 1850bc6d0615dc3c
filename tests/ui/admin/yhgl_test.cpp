// "用户管理", "修改用户", the rights editor and "修改密码" offscreen.
#include "adminui.h"

#include "admin/rightscatalogue.h"
#include "admin/rightseditor.h"
#include "admin/userform.h"
#include "admin/xtgl_xgmm.h"
#include "admin/xtgl_yhgl.h"
#include "admin/xtgl_yhgl_xg.h"
#include "framework/listgrid.h"
#include "shell/main.h"
#include "shell/passwords.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace {

// Finds a widget by class and object name. A missing one is recorded as a failure and null is
// returned, because ASSERT needs a function returning void; using that null crashes the test.
template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

// Reads one column of a user as text. The column name is spliced in, as SQL cannot bind it, while
// the user's name goes in as a parameter.
QString stored(Database& db, const char* column, const QString& name) {
    return db.scalarText(QStringLiteral("SELECT %1 FROM vm64_users WHERE dlxm=:n").arg(QLatin1String(column)),
                         {{QStringLiteral("n"), name}});
}

// Adds a user who may log in, with the password "old" and no rights, and returns the new id. The
// short code is stored with its "@@" in front, as the screens store it. Kind "0" is an ordinary
// user.
qint64 addUser(Database& db, const QString& name, const QString& kind = QStringLiteral("0")) {
    return db.insert(QStringLiteral("INSERT INTO vm64_users (dlxm, dlxm_ty, dlmm, kv_syxt, kv_yhbs, kv_qx) "
                                    "VALUES (:n, '@@X', :h, '是', :k, '')"),
                     {{QStringLiteral("n"), name}, {QStringLiteral("h"), passwords::hash(QStringLiteral("old"))}, {QStringLiteral("k"), kind}});
}

}  // namespace

TEST(UserScreen, AddAUserFromTheForm) {
    test::AdminApp app;
    test::Messages msg;
    TForm_xtgl_yhgl w(app.ctx);
    test::showActive(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("用户管理"));
    auto* tabs = child<QTabWidget>(&w, "PageControl1");
    EXPECT_EQ(tabs->tabText(0) + u',' + tabs->tabText(1) + u',' + tabs->tabText(2), QStringLiteral("新增用户,用户列表,用户权限"));
    auto* name = child<QLineEdit>(&w, "dlxm");
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(child<QComboBox>(&w, "kv_xb")->currentText(), QStringLiteral("男"));
    EXPECT_EQ(child<QComboBox>(&w, "kv_mz")->currentText(), QStringLiteral("汉族"));
    EXPECT_EQ(child<QComboBox>(&w, "kv_syxt")->currentText(), QStringLiteral("允许使用"));
    EXPECT_EQ(child<QLineEdit>(&w, "dlmm")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(&w, "qrmm")->echoMode(), QLineEdit::Password);

    // F1 with nothing typed: the first check.
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("【姓名】不能为空！"));

    // Enter walks the fields: name, short code, password, confirmation, 性别 …
    test::typeText(name, QStringLiteral("王小明"));
    // The short code follows the name while it is typed: the first letters of Wang, Xiao and Ming
    // give WXM.
    EXPECT_EQ(child<QLineEdit>(&w, "dlxm_ty")->text(), QStringLiteral("WXM"));
    QTest::keyClick(name, Qt::Key_Return);
    // The keys go to whichever widget has the focus, so the walk itself is under test: the first
    // Enter led to the short code and this one leads to the password.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(&w, "dlmm"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("secret"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(&w, "qrmm"));
    // Leaving 确认密码 with another text: both boxes emptied, back to 密码.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("secreT"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(msg.last(), QStringLiteral("您两次输入的密码不一致，请重新输入！"));
    EXPECT_TRUE(child<QLineEdit>(&w, "dlmm")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(&w, "qrmm")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(&w, "dlmm"));

    child<QLineEdit>(&w, "dlmm")->setText(QStringLiteral("secret"));
    child<QLineEdit>(&w, "qrmm")->setText(QStringLiteral("secret"));
    child<QLineEdit>(&w, "kv_dh")->setText(QStringLiteral("13900001111"));
    child<QLineEdit>(&w, "kv_gz")->setText(QStringLiteral("3500"));
    // The second entry means that the user may not use the system; it is stored as 否.
    child<QComboBox>(&w, "kv_syxt")->setCurrentIndex(1);
    child<ui::OptionalDateEdit>(&w, "kv_rzsj")->setDate(QDate(2026, 3, 1));
    child<QTextEdit>(&w, "kv_grjj")->setPlainText(QStringLiteral("老员工"));
    test::saveScreenshot(&w, QStringLiteral("yhgl-1"));
    EXPECT_EQ(test::cutCaptions(&w), QStringList());
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("新增用户成功，请设定此用户的权限！"));
    EXPECT_EQ(app.lastLog(), QStringLiteral("用户管理(新增用户)"));
    EXPECT_TRUE(name->text().isEmpty());  // 取消 ran: ready for the next
    EXPECT_EQ(child<QComboBox>(&w, "kv_syxt")->currentText(), QStringLiteral("允许使用"));
    Database& db = app.db();
    // The box shows WXM, while the table holds it with "@@" in front. The edit dialog takes the
    // prefix off again.
    EXPECT_EQ(stored(db, "dlxm_ty", QStringLiteral("王小明")), QStringLiteral("@@WXM"));
    // The password is stored as a hash, so it is checked with verify() and not by comparing text.
    EXPECT_TRUE(passwords::verify(stored(db, "dlmm", QStringLiteral("王小明")), QStringLiteral("secret")));
    // 3500 was typed; amounts are saved with two decimals.
    EXPECT_EQ(stored(db, "kv_gz", QStringLiteral("王小明")), QStringLiteral("3500.00"));
    EXPECT_EQ(stored(db, "kv_syxt", QStringLiteral("王小明")), QStringLiteral("否"));
    EXPECT_EQ(stored(db, "kv_rzsj", QStringLiteral("王小明")), QStringLiteral("2026-03-01"));
    // The birth date was never filled in, and an empty date is stored as 1899-12-30.
    EXPECT_EQ(stored(db, "kv_csrq", QStringLiteral("王小明")), QStringLiteral("1899-12-30"));
    EXPECT_EQ(stored(db, "kv_grjj", QStringLiteral("王小明")), QStringLiteral("老员工"));
    EXPECT_EQ(stored(db, "kv_yhbs", QStringLiteral("王小明")), QStringLiteral("0"));

    // The same name again is refused; the focus goes to 姓名.
    name->setText(QStringLiteral("王小明"));
    // The passwords are filled in and equal, so that the save gets as far as the check for a name
    // already in use.
    child<QLineEdit>(&w, "dlmm")->setText(QStringLiteral("x"));
    child<QLineEdit>(&w, "qrmm")->setText(QStringLiteral("x"));
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("此用户名已存在，请改名后再保存！"));
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_users WHERE dlxm='王小明'")).toInt(), 1);
    // 取消 (F4) empties the form.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_TRUE(name->text().isEmpty());
}

TEST(UserScreen, ListEditAndDelete) {
    test::AdminApp app;
    test::Messages msg;
    Database& db = app.db();
    const qint64 zs = addUser(db, QStringLiteral("张三"));
    addUser(db, QStringLiteral("李四"));
    // One wage is a word and the other a number without decimals. The save from the dialog must
    // leave the first alone and turn the second into 500.00.
    db.exec(QStringLiteral("UPDATE vm64_users SET kv_dh='111', kv_xb='女', kv_gz='面议', kv_jt='500' WHERE id=:id"), {{QStringLiteral("id"), zs}});
    // The stored hash is kept as text, so that the comparison after the edit shows whether the
    // column was touched at all.
    const QString hashBefore = stored(db, "dlmm", QStringLiteral("张三"));
    TForm_xtgl_yhgl w(app.ctx);
    test::showActive(&w);
    auto* tabs = child<QTabWidget>(&w, "PageControl1");
    tabs->setCurrentIndex(1);
    ui::ListGrid* list = w.list();
    // The administrator and the two users added above make three rows.
    EXPECT_EQ(list->rowCount(), 3);  // a built-in user sees everyone
    QStringList titles;
    // Column 0 is left out, so the titles start at the second column of the model.
    for (int c = 1; c < list->view()->model()->columnCount(); ++c) titles << list->view()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles.join(u','), QStringLiteral("ID,姓名,性别,民族,电话,工资,津贴,使用系统"));
    test::saveScreenshot(&w, QStringLiteral("yhgl-2"));
    EXPECT_EQ(test::cutCaptions(&w), QStringList());

    // The edit dialog: no password in its boxes; empty boxes keep it.
    {
        // The inner block destroys the dialog before the list window is used again. The dialog is
        // built from the id, so it reads the user as stored now.
        TForm_xtgl_yhgl_xg d(app.ctx, zs, &w);
        test::showActive(&d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改用户"));
        EXPECT_EQ(child<QLineEdit>(&d, "dlxm")->text(), QStringLiteral("张三"));
        EXPECT_EQ(child<QLineEdit>(&d, "dlxm_ty")->text(), QStringLiteral("X"));
        EXPECT_TRUE(child<QLineEdit>(&d, "dlmm")->text().isEmpty());
        EXPECT_TRUE(child<QLineEdit>(&d, "qrmm")->text().isEmpty());
        EXPECT_EQ(child<QComboBox>(&d, "kv_xb")->currentText(), QStringLiteral("女"));
        EXPECT_EQ(child<QPushButton>(&d, "Btn_xg")->text(), QStringLiteral("修改(F1)"));
        EXPECT_EQ(child<QPushButton>(&d, "Btn_gb")->text(), QStringLiteral("关闭(Esc)"));
        test::saveScreenshot(&d, QStringLiteral("yhgl-xg"));
        EXPECT_EQ(test::cutCaptions(&d), QStringList());
        // A rename onto another user's name is refused.
        child<QLineEdit>(&d, "dlxm")->setText(QStringLiteral("李四"));
        QTest::keyClick(&d, Qt::Key_F1);
        EXPECT_EQ(msg.last(), QStringLiteral("此用户名已存在，请改名后再保存！"));
        // 0 is the result a dialog has before it is accepted, so the refused save has not closed
        // it with success.
        EXPECT_EQ(d.result(), 0);
        // Giving the user his own name back has to pass: the check for a name in use must not
        // count the row being edited.
        child<QLineEdit>(&d, "dlxm")->setText(QStringLiteral("张三"));
        child<QLineEdit>(&d, "dlxm_ty")->setText(QStringLiteral("ZS"));
        child<QLineEdit>(&d, "kv_dh")->setText(QStringLiteral("222"));
        QTest::keyClick(&d, Qt::Key_F1);
        EXPECT_EQ(msg.last(), QStringLiteral("修改用户成功，请牢记登录姓名及密码！"));
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // The dialog had taken the activation. The list window gets it back here, as the later keys
    // and focus depend on it.
    test::showActive(&w);
    EXPECT_EQ(stored(db, "kv_dh", QStringLiteral("张三")), QStringLiteral("222"));
    EXPECT_EQ(stored(db, "dlxm_ty", QStringLiteral("张三")), QStringLiteral("@@ZS"));
    // Both password boxes were left empty, and that must keep the old hash and not store the hash
    // of an empty password.
    EXPECT_EQ(stored(db, "dlmm", QStringLiteral("张三")), hashBefore);
    // A stored wage that is no number stays as it was; a number keeps its two decimals.
    EXPECT_EQ(stored(db, "kv_gz", QStringLiteral("张三")), QStringLiteral("面议"));
    EXPECT_EQ(stored(db, "kv_jt", QStringLiteral("张三")), QStringLiteral("500.00"));
    EXPECT_EQ(app.lastLog(), QStringLiteral("用户管理(修改用户)"));

    // F2 opens the dialog on the selected row (closed again here).
    list->setCurrentRow(1);
    QString opened;
    // F2 blocks until the dialog is closed, so the timer is set first. It runs inside the dialog's
    // event loop, notes the name shown and rejects the dialog.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = d->findChild<QLineEdit*>(QStringLiteral("dlxm"))->text();
            d->reject();
        }
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(opened, QStringLiteral("张三"));
    test::showActive(&w);

    // The built-in user is never deleted.
    list->setCurrentRow(0);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(msg.last(), QStringLiteral("此用户为系统内置用户不能删除？"));
    EXPECT_EQ(msg.icons.last(), QMessageBox::Warning);
    // The built-in user brings a warning and no deletion, so all three rows are still there.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_users")).toInt(), 3);
    // An ordinary one after Yes, then its log row.
    list->setCurrentRow(2);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(msg.last(), QStringLiteral("删除后数据将不能恢复，确定要删除吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM vm64_users WHERE dlxm='李四'")).toInt(), 0);
    EXPECT_EQ(app.lastLog(), QStringLiteral("用户管理(删除用户)"));
    EXPECT_EQ(list->rowCount(), 2);
}

TEST(UserScreen, OrdinaryUserSeesNoBuiltInUsersAndRightsGateButtons) {
    test::AdminApp app;
    test::Messages msg;
    addUser(app.db(), QStringLiteral("张三"));
    // loginState() is taken by reference, so these assignments change the session itself. They
    // come before the window, which reads user, kind and rights from there.
    LoginState& s = app.f.session().loginState();
    s.currentUser = QStringLiteral("张三");
    s.currentUserKind = QStringLiteral("0");
    // Rights are kept as one text, each code written between "*" and "@" and the codes parted by
    // commas. With qx257 and qx4 alone, editing is allowed while adding and deleting are not.
    s.userRights = QStringLiteral("*qx257@,*qx4@");
    TForm_xtgl_yhgl w(app.ctx);
    test::showActive(&w);
    EXPECT_FALSE(child<QPushButton>(&w, "Btn_qd")->isEnabled());
    child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(1);
    // The database holds the administrator too, but an ordinary user is shown 张三 alone, here and
    // in the name box of the third tab.
    EXPECT_EQ(w.list()->rowCount(), 1);
    EXPECT_TRUE(child<QPushButton>(&w, "Btn_xg")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&w, "Btn_sc")->isEnabled());
    child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(2);
    auto* names = child<QComboBox>(&w, "kv_name");
    ASSERT_EQ(names->count(), 1);
    EXPECT_EQ(names->itemText(0), QStringLiteral("张三"));
    EXPECT_FALSE(child<QPushButton>(&w, "BitBtn_sdqx")->isEnabled());  // no qx6
    const QString before = stored(app.db(), "kv_qx", QStringLiteral("张三"));
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(stored(app.db(), "kv_qx", QStringLiteral("张三")), before);
}

TEST(RightsEditorScreen, LoadTickAllSaveAndOwnRights) {
    test::AdminApp app;
    test::Messages msg;
    Database& db = app.db();
    addUser(db, QStringLiteral("张三"));
    // One code is in small and one in capital letters, to show further down that loading ignores
    // case.
    db.exec(QStringLiteral("UPDATE vm64_users SET kv_qx='*qx1@,*QX3@' WHERE dlxm='张三'"));
    TForm_main main(app.ctx);
    TForm_xtgl_yhgl w(app.ctx, &main);
    test::showActive(&w);
    child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(2);
    ui::RightsEditor* editor = w.rights();
    auto* rightsTabs = child<QTabWidget>(&w, "PageControl2");
    // The loop below runs over eight tabs, so a different count has to stop the test first.
    ASSERT_EQ(rightsTabs->count(), 8);
    EXPECT_EQ(rightsTabs->currentIndex(), 0);
    QStringList captions;
    for (int i = 0; i < 8; ++i) captions << rightsTabs->tabText(i);
    EXPECT_EQ(captions.join(u','), QStringLiteral("系统管理,基本信息,库存管理,采购管理,销售管理,维修管理,财务管理,客户管理"));
    // 415 boxes named after their codes, with their captions.
    const QStringList& codes = RightsCatalogue::codes();
    int boxes = 0;
    for (const QString& code : codes) {
        auto* b = w.findChild<QCheckBox*>(code);
        // The check boxes carry the codes as object names, and a missing one ends the test with
        // its code in the message.
        ASSERT_TRUE(b) << code.toStdString();
        ++boxes;
    }
    EXPECT_EQ(boxes, 415);
    EXPECT_EQ(child<QCheckBox>(&w, "qx257")->text(), QStringLiteral("用户管理 →"));
    // The codes have gaps: there is no box for qx222, so the codes cannot be produced by counting
    // upwards.
    EXPECT_FALSE(w.findChild<QCheckBox*>(QStringLiteral("qx222")));

    // The names in id order; the first (admin, all rights) is loaded.
    auto* names = child<QComboBox>(&w, "kv_name");
    EXPECT_EQ(names->itemText(0), QStringLiteral("admin"));
    EXPECT_EQ(editor->ticked().size(), 415);
    test::saveScreenshot(&w, QStringLiteral("yhgl-3"));
    // The first tab has been photographed above, so the loop starts at 1 and its pictures are
    // numbered from 2 to 8.
    for (int i = 1; i < 8; ++i) {
        rightsTabs->setCurrentIndex(i);
        test::saveScreenshot(&w, QStringLiteral("yhgl-3-%1").arg(i + 1));
        EXPECT_EQ(test::cutCaptions(&w), QStringList()) << i;
    }
    rightsTabs->setCurrentIndex(0);

    // Choosing 张三 loads his rights, letters in any case.
    names->setCurrentText(QStringLiteral("张三"));
    EXPECT_EQ(editor->ticked(), QSet<QString>({QStringLiteral("qx1"), QStringLiteral("qx3")}));
    // 全部选择(F5) / 全部清除(F5) toggles without saving.
    auto* all = child<QPushButton>(&w, "BitBtn_qbxz");
    // F5 ticks everything when two boxes are ticked and clears everything when pressed again. The
    // button's caption tells what the next press will do.
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(editor->ticked().size(), 415);
    EXPECT_EQ(all->text(), QStringLiteral("全部清除(F5)"));
    // Still the text written at the start, in its mixed case: ticking on screen writes nothing
    // until F1.
    EXPECT_EQ(stored(db, "kv_qx", QStringLiteral("张三")), QStringLiteral("*qx1@,*QX3@"));
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_TRUE(editor->ticked().isEmpty());
    EXPECT_EQ(all->text(), QStringLiteral("全部选择(F5)"));
    // Tick qx3 without its heading, save.
    child<QCheckBox>(&w, "qx3")->setChecked(true);
    child<QCheckBox>(&w, "qx605")->setChecked(true);
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("用户【张三】权限设定成功，请注意管理！"));
    EXPECT_EQ(app.lastLog(), QStringLiteral("用户管理(设定权限)"));
    // The saved text is built anew from the ticked boxes, so the capitals of the old value are
    // gone. qx605 is added, and no heading is added for either.
    EXPECT_EQ(stored(db, "kv_qx", QStringLiteral("张三")), QStringLiteral("*qx3@,*qx605@"));
    // Everything, saved: 415 tokens that load back.
    QTest::keyClick(&w, Qt::Key_F5);
    QTest::keyClick(&w, Qt::Key_F1);
    // 415 pieces also means that there is no comma at the end, since that would give an empty
    // 416th piece.
    EXPECT_EQ(stored(db, "kv_qx", QStringLiteral("张三")).split(u',').size(), 415);
    QTest::keyClick(&w, Qt::Key_F5);  // all off on screen
    // The boxes are all off at this point, so the 415 ticks that follow can only have come from
    // the database.
    child<QPushButton>(&w, "BitBtn_qx")->click();  // 取权限
    EXPECT_EQ(editor->ticked().size(), 415);

    // Deleted meanwhile: the load leaves the boxes, the save reports an error.
    db.exec(QStringLiteral("DELETE FROM vm64_users WHERE dlxm='张三'"));
    // One box is switched off as a marker. If the load of the deleted user changed the boxes after
    // all, it could come back on.
    child<QCheckBox>(&w, "qx1")->setChecked(false);
    child<QPushButton>(&w, "BitBtn_qx")->click();
    EXPECT_FALSE(child<QCheckBox>(&w, "qx1")->isChecked());
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("用户【张三】已不存在，权限设定失败！"));
    EXPECT_EQ(msg.icons.last(), QMessageBox::Critical);

    // One's own rights reach the main window at once.
    names->setCurrentText(QStringLiteral("admin"));
    QTest::keyClick(&w, Qt::Key_F5);
    // Depending on its state, the first F5 has cleared the boxes or ticked all of them. In the
    // second case another press clears them, so both ways start from nothing.
    if (editor->ticked().size() == 415) QTest::keyClick(&w, Qt::Key_F5);
    child<QCheckBox>(&w, "qx1")->setChecked(true);
    child<QCheckBox>(&w, "qx6")->setChecked(true);
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(app.f.session().login().userRights, QStringLiteral("*qx1@,*qx6@"));
    // The menu follows the new rights without a new login: N1_1 stays usable and N2_1 goes grey.
    EXPECT_TRUE(main.item(QStringLiteral("N1_1"))->isEnabled());
    EXPECT_FALSE(main.item(QStringLiteral("N2_1"))->isEnabled());
}

TEST(PasswordScreen, ChangeOwnPassword) {
    test::AdminApp app;
    test::Messages msg;
    addUser(app.db(), QStringLiteral("张三"));
    // The dialog has no box to choose a user. It takes the one logged in, so the session is
    // changed before it is built.
    app.f.session().loginState().currentUser = QStringLiteral("张三");
    TForm_xtgl_xgmm w(app.ctx);
    test::showActive(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("修改密码"));
    EXPECT_EQ(child<QLineEdit>(&w, "xm")->text(), QStringLiteral("张三"));
    EXPECT_TRUE(child<QLineEdit>(&w, "xm")->isReadOnly());
    auto* oldBox = child<QLineEdit>(&w, "ymm");
    EXPECT_TRUE(oldBox->hasFocus());
    test::saveScreenshot(&w, QStringLiteral("xgmm"));
    EXPECT_EQ(test::cutCaptions(&w), QStringList());

    // The old password is wrong and the two new ones differ. The message speaks of the new ones,
    // so they are compared before the old one is checked.
    QTest::keyClicks(oldBox, QStringLiteral("bad"));
    child<QLineEdit>(&w, "xmm")->setText(QStringLiteral("new1"));
    child<QLineEdit>(&w, "qrmm")->setText(QStringLiteral("new2"));
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("新密码与确认密码不一致，请重新输入！"));
    EXPECT_TRUE(child<QLineEdit>(&w, "xmm")->text().isEmpty());
    child<QLineEdit>(&w, "xmm")->setText(QStringLiteral("new1"));
    child<QLineEdit>(&w, "qrmm")->setText(QStringLiteral("new1"));
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("您输入的原密码不正确，请重新输入！"));
    EXPECT_TRUE(oldBox->text().isEmpty());
    EXPECT_TRUE(oldBox->hasFocus());
    // A wrong old password empties its own box alone, and the new one does not have to be typed
    // again. After two differing new passwords, the new box was emptied as well.
    EXPECT_EQ(child<QLineEdit>(&w, "xmm")->text(), QStringLiteral("new1"));
    // The log row is already there at this point, before any change of the password has succeeded.
    EXPECT_EQ(app.lastLog(), QStringLiteral("修改密码"));
    oldBox->setText(QStringLiteral("old"));
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("密码修改成功，请牢记新密码！"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(passwords::verify(stored(app.db(), "dlmm", QStringLiteral("张三")), QStringLiteral("new1")));
}

// The main menu reaches the four administration screens.
TEST(AdminMenu, MainWindowOpensTheScreens) {
    test::AdminApp app;
    test::Messages msg;
    TForm_main main(app.ctx);
    const std::pair<const char*, const char*> items[] = {{"N1_1", "系统设置"}, {"N1_2_1", "用户管理"}, {"N1_3", "修改密码"},
                                                         {"N2_1", "数据定义"}};
    for (const auto& [item, title] : items) {
        QString seen;
        // runItem() does not return while its modal window is open, so the timer that reads the
        // title and closes the window has to be set before it.
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                seen = m->windowTitle();
                m->close();
            }
        });
        main.runItem(QString::fromLatin1(item));
        // If no window opens, seen stays empty and the failure names the menu item.
        EXPECT_EQ(seen, QString::fromUtf8(title)) << item;
    }
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.last().toStdString();
}

// 修改用户 as a clerk types the 出生日期: with dashes it is saved as typed; emptied it is saved as
// the empty date, not as the date it showed before; a typed text that is no date is refused by
// name and nothing is written.
TEST(UserScreen, TheBirthDateTypedIsTheOneSaved) {
    test::AdminApp app;
    test::Messages msg;
    Database& db = app.db();
    const qint64 id = addUser(db, QStringLiteral("张三"));
    db.exec(QStringLiteral("UPDATE vm64_users SET kv_csrq='1980-03-15' WHERE id=:id"), {{QStringLiteral("id"), id}});
    // Opens a fresh dialog for the user, lets the caller type into the date box, presses F1 and
    // tells whether the dialog was accepted. Each call loads what the call before it has stored.
    const auto edit = [&](const std::function<void(QWidget* box)>& keys) {
        TForm_xtgl_yhgl_xg d(app.ctx, id);
        test::showActive(&d);
        auto* box = child<ui::OptionalDateEdit>(&d, "kv_csrq");
        box->setFocus();
        keys(box);
        // F1 is pressed with the cursor still in the box, so the save has to take in a date whose
        // typing has not been finished by leaving the field.
        QTest::keyClick(box, Qt::Key_F1);
        return d.result() == QDialog::Accepted;
    };
    const QString saved = QStringLiteral("修改用户成功，请牢记登录姓名及密码！");

    // The date is typed without clearing the box first, and 1980-03-15 must be replaced as a whole
    // and not mixed with the new digits.
    EXPECT_TRUE(edit([](QWidget* box) { QTest::keyClicks(box, QStringLiteral("1990-05-12")); }));
    EXPECT_EQ(msg.last(), saved);
    EXPECT_EQ(stored(db, "kv_csrq", QStringLiteral("张三")), QStringLiteral("1990-05-12"));

    // Clicked inside the year and cleared with BackSpace and Delete: the date typed next is saved,
    // nothing of the old one.
    EXPECT_TRUE(edit([](QWidget* box) {
        // In 1990-05-12 the cursor stands after "19". Backspace removes these two characters and
        // Delete the other eight; twelve presses of each are more than enough, and the surplus
        // ones must do no harm.
        box->findChild<QLineEdit*>()->setCursorPosition(2);
        for (int i = 0; i < 12; ++i) QTest::keyClick(box, Qt::Key_Backspace);
        for (int i = 0; i < 12; ++i) QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QStringLiteral("1985-7-20"));
    }));
    EXPECT_EQ(msg.last(), saved);
    // The month was typed with one digit and is stored with two.
    EXPECT_EQ(stored(db, "kv_csrq", QStringLiteral("张三")), QStringLiteral("1985-07-20"));

    EXPECT_TRUE(edit([](QWidget* box) {
        // Ctrl+A and Backspace empty the box in one go, and the empty date must replace 1985-07-20
        // in the table.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
    }));
    EXPECT_EQ(msg.last(), saved);
    EXPECT_EQ(stored(db, "kv_csrq", QStringLiteral("张三")), QStringLiteral("1899-12-30"));

    // Both texts have the form of a date, but February has no 30th day and there is no 13th month.
    for (const char* typed : {"1990-2-30", "1990-13-01"}) {
        msg.texts.clear();
        EXPECT_FALSE(edit([typed](QWidget* box) {
            QTest::keyClicks(box, QString::fromLatin1(typed));
            // The box must keep the text exactly as typed until the save, and not correct it to a
            // nearby date. Otherwise there would be nothing left to refuse.
            EXPECT_EQ(qobject_cast<QAbstractSpinBox*>(box)->text(), QString::fromLatin1(typed));
        }));
        EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【出生日期】“%1”不是日期，请重新输入！").arg(QLatin1String(typed))});
        // The empty date saved in the step before is still there, so the refused save has written
        // nothing.
        EXPECT_EQ(stored(db, "kv_csrq", QStringLiteral("张三")), QStringLiteral("1899-12-30"));
    }
}

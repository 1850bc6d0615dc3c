// Home and End of the small administration windows jump to the first and the last field also while
// a box with text has the focus, which is always the case there: the window's keys win over the
// box's own cursor keys.
#include "adminui.h"

#include "admin/xtgl_backdata.h"
#include "admin/xtgl_xgmm.h"
#include "admin/xtgl_yhgl.h"
#include "admin/xtgl_yhgl_xg.h"
#include "shell/dl.h"
#include "shell/main.h"
#include "shell/xtgl_ghyh.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kv;

namespace {

// Puts text into a box and the cursor in its middle.
void fillMiddle(QWidget* w) {
    const QString text = QStringLiteral("一二三四");
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A line edit keeps the text its window already gave it, and only an empty one gets the
        // sample. The combo box and the text edit below are overwritten.
        if (e->text().isEmpty()) e->setText(text);
        // Position 1 of the four sample characters leaves text on both sides, so Home and End
        // would each have somewhere to go inside the box.
        e->setCursorPosition(1);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setEditText(text);
        // lineEdit() is null for a combo box that is not editable, so a combo box named as the
        // start of a jump has to be an editable one.
        c->lineEdit()->setCursorPosition(1);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->setPlainText(text);
        // textCursor() returns a copy. Moving the copy changes nothing on screen until it is
        // handed back with setTextCursor().
        QTextCursor cur = t->textCursor();
        cur.setPosition(1);
        t->setTextCursor(cur);
    }
}

// Both names are object names, looked up with findChild, so renaming a field in a window breaks
// its row here.
struct Jump {
    const char* from;  // the box that has the focus
    Qt::Key key;
    const char* to;  // the field the key goes to
};

// The jumps of a case run in order in one window, and text filled in by an earlier jump is still
// there for the later ones.
struct Case {
    const char* window;
    std::function<std::unique_ptr<QWidget>(test::AdminApp&, TForm_main&)> make;
    std::vector<Jump> jumps;
};

}  // namespace

TEST(WindowKeys, HomeAndEndJumpFromInsideTheBoxes) {
    const std::vector<Case> cases = {
        {"登录", [](test::AdminApp& a, TForm_main&) { return std::make_unique<TForm_dl>(a.db(), QStringLiteral("Kvwxdb"), QStringLiteral("系统帐套")); },
         {{"C_password", Qt::Key_Home, "C_name"}, {"C_name", Qt::Key_End, "C_password"}}},
        {"更换用户", [](test::AdminApp& a, TForm_main& m) { return std::make_unique<TForm_xtgl_ghyh>(a.ctx, &m); },
         {{"C_password", Qt::Key_Home, "C_name"}, {"C_name", Qt::Key_End, "C_password"}}},
        {"数据备份", [](test::AdminApp& a, TForm_main& m) { return std::make_unique<TForm_xtgl_backdata>(a.ctx, &m); },
         {{"dataname", Qt::Key_Home, "datapath"}, {"datapath", Qt::Key_End, "dataname"}}},
        {"修改密码", [](test::AdminApp& a, TForm_main& m) { return std::make_unique<TForm_xtgl_xgmm>(a.ctx, &m); },
         {{"qrmm", Qt::Key_Home, "ymm"}, {"xmm", Qt::Key_End, "qrmm"}, {"ymm", Qt::Key_End, "qrmm"}}},
        {"用户管理", [](test::AdminApp& a, TForm_main& m) { return std::make_unique<TForm_xtgl_yhgl>(a.ctx, &m); },
         {{"kv_dh", Qt::Key_Home, "dlxm"}, {"kv_dh", Qt::Key_End, "kv_grjj"}, {"kv_grjj", Qt::Key_Home, "dlxm"},
          {"dlxm", Qt::Key_End, "kv_grjj"}}},
        {"修改用户",
         [](test::AdminApp& a, TForm_main& m) {
             // The edit window needs the id of an existing user. The lowest one is read from the
             // case's own database, just before the window is built.
             const qint64 id = a.db().scalar(QStringLiteral("SELECT min(id) FROM vm64_users")).toLongLong();
             return std::make_unique<TForm_xtgl_yhgl_xg>(a.ctx, id, &m);
         },
         {{"kv_zz", Qt::Key_Home, "dlxm"}, {"kv_zz", Qt::Key_End, "kv_grjj"}, {"kv_grjj", Qt::Key_Home, "dlxm"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // The order of these locals matters: they are destroyed in reverse, so the window goes
        // first, then the main window it was given, then the application.
        test::Messages msg;
        test::AdminApp app;
        TForm_main main(app.ctx);
        std::unique_ptr<QWidget> w = c.make(app, main);
        test::showActive(w.get());
        for (const Jump& j : c.jumps) {
            SCOPED_TRACE(j.from);
            auto* from = w->findChild<QWidget*>(QString::fromLatin1(j.from));
            auto* to = w->findChild<QWidget*>(QString::fromLatin1(j.to));
            // A misspelt name ends the whole test here, as ASSERT returns from the function, so
            // the remaining windows are not tried.
            ASSERT_TRUE(from && to);
            from->setFocus();
            fillMiddle(from);
            // Without this check a box that refuses the focus would make the jump below look like
            // a fault of the key handling.
            ASSERT_TRUE(from->hasFocus());
            // The key is sent to the box itself, so the window has to take it before the box moves
            // its own cursor.
            QTest::keyClick(from, j.key);
            EXPECT_TRUE(to->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        }
        // Moving out of a half-filled box must not set off a message, such as a check made on
        // leaving a field.
        EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'|').toStdString();
    }
}

// Change of user, lock screen and tips.
#include "support/fixture.h"
#include "support/screenshots.h"

#include "db/dataplace.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"
#include "shell/help_nzdm.h"
#include "shell/main.h"
#include "shell/passwords.h"
#include "shell/shellrules.h"
#include "shell/xtgl_ghyh.h"
#include "shell/xtgl_lock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {
struct Ctx {
    test::SessionFixture f;
    QTemporaryDir dir;
    DataPlace place{dir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    QStringList messages;
    Ctx() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::Ok;
        });
        f.db().exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h"), {{QStringLiteral("h"), passwords::hash(QStringLiteral("adm"))}});
        f.db().exec(QStringLiteral("INSERT INTO vm64_users (dlxm, dlmm, kv_syxt, kv_yhbs, kv_qx) VALUES ('张三', :h, '是', '0', '*qx74@')"),
                    {{QStringLiteral("h"), passwords::hash(QStringLiteral("zs"))}});
    }
    ~Ctx() { ui::setMessageHook({}); }
};
}  // namespace

TEST(ChangeUser, AnotherUserTakesOverWithHisRights) {
    Ctx c;
    TForm_main main(c.ctx);
    main.show();
    EXPECT_TRUE(main.item(QStringLiteral("N1_1"))->isEnabled());
    TForm_xtgl_ghyh w(c.ctx, &main);
    w.findChild<QComboBox*>(QStringLiteral("C_name"))->setEditText(QStringLiteral("张三"));
    w.findChild<QLineEdit*>(QStringLiteral("C_password"))->setText(QStringLiteral("wrong"));
    w.confirm();
    EXPECT_EQ(c.messages.last(), QStringLiteral("您输入的用户或密码不正确？"));
    EXPECT_EQ(c.f.session().login().currentUser, QStringLiteral("admin"));
    w.findChild<QLineEdit*>(QStringLiteral("C_password"))->setText(QStringLiteral("zs"));
    w.confirm();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(c.f.session().login().currentUser, QStringLiteral("张三"));
    EXPECT_EQ(c.f.session().login().currentUserKind, QStringLiteral("0"));
    EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("Label_xx"))->text(), QStringLiteral("当前用户：张三  当前帐套：系统帐套"));
    EXPECT_FALSE(main.item(QStringLiteral("N1_1"))->isEnabled());
    EXPECT_TRUE(main.item(QStringLiteral("N4_1"))->isEnabled());
    EXPECT_EQ(c.f.session().login().loginDate, QStringLiteral("20261214"));
    main.hide();
}

TEST(LockScreen, OnlyTheLockingUsersPasswordOpensIt) {
    Ctx c;
    c.f.db().exec(QStringLiteral("UPDATE vm64_users SET kv_syxt='否' WHERE dlxm='admin'"));  // still opens for him
    TForm_xtgl_lock lock(c.ctx);
    lock.show();
    test::saveScreenshot(&lock, QStringLiteral("xtgl_lock"));
    auto* box = lock.findChild<QLineEdit*>(QStringLiteral("xpE_mm"));
    lock.tryUnlock();  // empty box: nothing
    EXPECT_TRUE(lock.isVisible());
    box->setText(QStringLiteral("zs"));  // another user's password
    lock.tryUnlock();
    EXPECT_TRUE(lock.isVisible());
    EXPECT_EQ(box->text(), QString());
    EXPECT_FALSE(lock.close());
    box->setText(QStringLiteral("adm"));
    lock.tryUnlock();
    EXPECT_EQ(lock.result(), QDialog::Accepted);
    EXPECT_TRUE(c.messages.isEmpty());  // no messages at all
}

TEST(Tips, TheStartBoxesStoreTheFlag) {
    Ctx c;
    {
        TForm_help_nzdm tips(c.ctx);
        EXPECT_TRUE(tips.findChild<QCheckBox*>(QStringLiteral("CheckBox3"))->isChecked());
        tips.showPage(4);
        tips.show();
        test::saveScreenshot(&tips, QStringLiteral("help_nzdm"));
        tips.findChild<QCheckBox*>(QStringLiteral("CheckBox5"))->click();
        EXPECT_FALSE(tips.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    }
    EXPECT_FALSE(ShellRules::tipsWanted(c.f.session()));
    TForm_help_nzdm again(c.ctx);
    EXPECT_FALSE(again.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    again.setShowAtStart(true);
    EXPECT_TRUE(ShellRules::tipsWanted(c.f.session()));
    // Without the keyed row nothing is stored.
    c.f.db().exec(QStringLiteral("DELETE FROM vm64_back_rq"));
    again.setShowAtStart(true);
    EXPECT_FALSE(ShellRules::tipsWanted(c.f.session()));
}

#include "support/fixture.h"
#include "support/screenshots.h"

#include "admin/xtgl_xtrz.h"
#include "db/dataplace.h"
#include "framework/datebox.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"
#include "shell/actionlog.h"
#include "shell/shellrules.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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
};
}  // namespace

TEST(LogViewer, OpensWithTodaysRowsQueriesDeletesAndClears) {
    QStringList messages;
    ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::Yes;
    });
    Ctx c;
    writeLog(c.f.session(), QStringLiteral("销售单(保存)"));
    writeLog(c.f.session(), QStringLiteral("入库单(保存)"));
    c.f.db().exec(QStringLiteral("INSERT INTO kv_xtgl_xtrz (yh, gnmk, rq, sj, jsj) VALUES ('张三', '客户档案(保存)', '2026-12-01', '08:00:00', 'PC2')"));

    TForm_xtgl_xtrz w(c.ctx);
    w.show();
    test::saveScreenshot(&w, QStringLiteral("xtgl_xtrz"));
    // Today's rows only (rq2 ticked), newest first: the viewer's own query row leads.
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("系统日志  3个事件"));
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("gnmk")), QStringLiteral("系统日志(查询)"));

    w.findChild<QLineEdit*>(QStringLiteral("gnmk"))->setText(QStringLiteral("保存"));
    w.cancel();
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("gnmk"))->text(), QString());
    w.findChild<QLineEdit*>(QStringLiteral("gnmk"))->setText(QStringLiteral("保存"));
    w.findChild<QCheckBox*>(QStringLiteral("C_rq2"))->setChecked(false);
    w.query();
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("系统日志  3个事件"));

    w.remove();
    EXPECT_EQ(messages.last(), QStringLiteral("删除后不能恢复，确定要删除吗？"));
    EXPECT_EQ(c.f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk LIKE '%保存%'")).toInt(), 2);

    w.clearAll();
    w.findChild<QLineEdit*>(QStringLiteral("gnmk"))->clear();
    w.query();
    // The clearing and the queries after it.
    EXPECT_EQ(c.f.db().scalarText(QStringLiteral("SELECT group_concat(gnmk, '|') FROM (SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id)")),
              QStringLiteral("系统日志(全清)|系统日志(查询)|系统日志(查询)"));
    ui::setMessageHook({});
}

TEST(LogViewer, WithoutTheQueryRightTheListStillShowsOnce) {
    Ctx c;
    c.f.db().exec(QStringLiteral("UPDATE vm64_users SET kv_qx='*qx258@'"));
    ShellRules::refreshRights(c.f.session());
    TForm_xtgl_xtrz w(c.ctx);
    w.show();
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("Btn_cx"))->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("BitBtn3"))->isEnabled());
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("系统日志  1个事件"));
}

// The window's keys act wherever the focus is: in a filter box Shift+Del is 全清 (not Cut), Home and
// End move to the first and the last text filter.
TEST(LogViewer, KeysActAlsoInAFilterBox) {
    QStringList messages;
    ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::No;
    });
    Ctx c;
    TForm_xtgl_xtrz w(c.ctx);
    w.show();
    QApplication::setActiveWindow(&w);
    auto* gnmk = w.findChild<QLineEdit*>(QStringLiteral("gnmk"));
    auto* jsj = w.findChild<QLineEdit*>(QStringLiteral("jsj"));
    for (QLineEdit* box : {gnmk, jsj}) {
        box->setFocus();
        box->setText(QStringLiteral("保存"));
        box->selectAll();
        messages.clear();
        QTest::keyClick(box, Qt::Key_Delete, Qt::ShiftModifier);
        ASSERT_EQ(messages.size(), 1) << box->objectName().toStdString();
        EXPECT_EQ(messages[0], QStringLiteral("此操作将删除所有日志，请慎重操作！\n\n是－全部删除     否－不删除"));
        EXPECT_EQ(box->text(), QStringLiteral("保存"));  // not cut
    }
    jsj->setFocus();
    QTest::keyClick(jsj, Qt::Key_Home);
    EXPECT_TRUE(gnmk->hasFocus());
    QTest::keyClick(gnmk, Qt::Key_End);
    EXPECT_TRUE(jsj->hasFocus());
    ui::setMessageHook({});
}

// Enter runs 功能模块 → 用户 → 计算机 → 查询, the Left arrow back; the date boxes are not on the way,
// and Enter where no field takes it neither deletes nor clears.
TEST(LogViewer, EnterGoesFromTheComputerToTheQuery) {
    QStringList messages;
    ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        messages << text;
        return ui::lastDefaultButton();
    });
    Ctx c;
    TForm_xtgl_xtrz w(c.ctx);
    w.show();
    QApplication::setActiveWindow(&w);
    auto* gnmk = w.findChild<QLineEdit*>(QStringLiteral("gnmk"));
    auto* yh = w.findChild<QWidget*>(QStringLiteral("yh"));
    auto* jsj = w.findChild<QLineEdit*>(QStringLiteral("jsj"));
    auto queries = [&] {
        return c.f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk='系统日志(查询)'")).toInt();
    };
    const int before = queries();
    gnmk->setFocus();
    QTest::keyClick(gnmk, Qt::Key_Return);
    EXPECT_TRUE(yh->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(jsj->hasFocus());
    EXPECT_EQ(queries(), before);
    QTest::keyClick(jsj, Qt::Key_Left);
    EXPECT_TRUE(yh->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_TRUE(gnmk->hasFocus());

    jsj->setFocus();
    QTest::keyClick(jsj, Qt::Key_Return);
    EXPECT_EQ(queries(), before + 1);
    EXPECT_TRUE(w.grid()->view()->hasFocus());  // rows found

    const int rows = c.f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt();
    for (const char* name : {"rq1", "rq2"}) {
        auto* date = w.findChild<QWidget*>(QString::fromLatin1(name));
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Return);
        EXPECT_TRUE(date->hasFocus()) << name;
    }
    QTest::keyClick(w.grid()->view(), Qt::Key_Return);
    EXPECT_EQ(queries(), before + 1);
    EXPECT_EQ(c.f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt(), rows);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // The two questions before deleting default to 否: Enter on them deletes nothing.
    w.remove();
    w.clearAll();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("删除后不能恢复，确定要删除吗？"),
                                     QStringLiteral("此操作将删除所有日志，请慎重操作！\n\n是－全部删除     否－不删除")}));
    EXPECT_EQ(c.f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt(), rows);
    ui::setMessageHook({});
}

// The dates as a clerk types them: a range with dashes lists the rows of those days; a 至 emptied
// while ticked is no bound, never the date it showed before (today); a typed text that is no date
// is refused by its caption, and nothing is searched or logged.
TEST(LogViewer, SearchesTheDatesTypedAndNoDateItDoesNotShow) {
    QStringList messages;
    ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::Ok;
    });
    Ctx c;
    c.f.db().exec(QStringLiteral("INSERT INTO kv_xtgl_xtrz (yh, gnmk, rq, sj, jsj) VALUES "
                                 "('张三', '客户档案(保存)', '2026-11-03', '08:00:00', 'PC2'), "
                                 "('李四', '入库单(保存)', '2026-11-04', '09:00:00', 'PC2'), "
                                 "('王五', '销售单(保存)', '2026-12-01', '10:00:00', 'PC2')"));
    TForm_xtgl_xtrz w(c.ctx);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* status = w.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* from = w.findChild<ui::DateBox*>(QStringLiteral("rq1"));
    auto* to = w.findChild<ui::DateBox*>(QStringLiteral("rq2"));
    ASSERT_TRUE(from && to);
    EXPECT_EQ(status->text(), QStringLiteral("系统日志  1个事件"));  // today's: the opening query
    const auto days = [&] {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r) {
            w.grid()->setCurrentRow(r);
            out << w.grid()->currentText(QStringLiteral("rq"));
        }
        return out.join(u' ');
    };

    from->setFocus();
    QTest::keyClicks(from, QStringLiteral("2026-11-03"));
    to->setFocus();
    QTest::keyClicks(to, QStringLiteral("2026-11-4"));
    QTest::keyClick(to, Qt::Key_Insert);
    EXPECT_TRUE(w.findChild<QCheckBox*>(QStringLiteral("C_rq1"))->isChecked());
    EXPECT_EQ(days(), QStringLiteral("2026-11-04 2026-11-03"));

    // 从 unticked, 至 emptied but ticked: every row, not only today's.
    w.findChild<QCheckBox*>(QStringLiteral("C_rq1"))->setChecked(false);
    to->setFocus();
    QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(to, Qt::Key_Backspace);
    QTest::keyClick(to, Qt::Key_Insert);
    EXPECT_TRUE(w.findChild<QCheckBox*>(QStringLiteral("C_rq2"))->isChecked());
    EXPECT_EQ(to->text(), QString());
    EXPECT_EQ(days(), QStringLiteral("2026-12-14 2026-12-14 2026-12-14 2026-12-01 2026-11-04 2026-11-03"));

    // A text that is no date: refused by name, the focus on it, the list and the log unchanged.
    const QString logged = c.f.db().scalarText(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz"));
    from->setFocus();
    QTest::keyClicks(from, QStringLiteral("2026-11"));
    QTest::keyClick(from, Qt::Key_Insert);
    EXPECT_EQ(messages, QStringList{QStringLiteral("【日期从】“2026-11”不是日期，请重新输入！")});
    EXPECT_TRUE(from->hasFocus());
    EXPECT_EQ(status->text(), QStringLiteral("系统日志  6个事件"));
    EXPECT_EQ(c.f.db().scalarText(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), logged);
    ui::setMessageHook({});
}

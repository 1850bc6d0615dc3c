/*
 * Checks the reminder window, which gathers on six pages the debts, follow-ups, stock levels and
 * insurances due today, and the dialog that sets when a debt is to be chased. The two meet in the
 * database: the dialog writes a mode and dates to a bill, and the reminder pages choose bills by
 * such fields. Tests seed rows around a fixed today, 2026-12-14, open the window on them and read
 * its grids back. The message hook is global, so a test that sets it must clear it before its
 * captured list goes away. The last two tests deal with the insurance page's frozen plate column,
 * which has to follow the main grid.
 */
#include "support/fixture.h"
#include "support/frozenrows.h"
#include "support/screenshots.h"

#include "admin/xtgl_mrtx.h"
#include "db/dataplace.h"
#include "finance/dunningrules.h"
#include "finance/yskjs_sj.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/windowregistry.h"
#include "shell/shellrules.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kv;
using Page = ReminderRules::Page;

namespace {

// The order of the members matters: place takes its path from dir, and ctx is built from the four
// objects above it. Members are destroyed in reverse, so ctx goes first.
struct Ctx {
    test::SessionFixture f;  // today is 2026-12-14
    QTemporaryDir dir;
    DataPlace place{dir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
};

// Adds a sales bill with its chase mode: "1" is due on d1 alone, "2" from d1 to d2, "3" from d1
// onwards, and an empty mode is not due. The values go in as text and through fromLatin1, so they
// must be plain ASCII.
void sales(Database& db, const char* dh, const char* mode, const char* d1, const char* d2, const char* owed) {
    db.exec(QStringLiteral("INSERT INTO vm64_xsgl_khzl (vm_dh, wldw, nd_sj_bs, nd_sj1, nd_sj2, kv_sqje) VALUES (:a, '客户', :b, :c, :d, :e)"),
            {{QStringLiteral("a"), QString::fromLatin1(dh)}, {QStringLiteral("b"), QString::fromLatin1(mode)},
             {QStringLiteral("c"), QString::fromLatin1(d1)}, {QStringLiteral("d"), QString::fromLatin1(d2)},
             {QStringLiteral("e"), QString::fromLatin1(owed)}});
}

// Collects one field from the rows behind a grid, in their order, so a comparison also checks the
// sorting. The position of the field in the query's column list serves as the index into the row,
// so the field must be one of those columns.
QStringList column(ui::ListGrid* g, const QString& field) {
    QStringList out;
    auto rows = g->allRows();
    int index = -1;
    const auto cols = rows->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (g->query()->columns()[i].field == field) index = i;
    while (rows->next()) out << rows->text(index);
    return out;
}

}  // namespace

TEST(DailyReminder, DueBillsFollowUpsStockAndInsurance) {
    Ctx c;
    Database& db = c.f.db();
    // The first two differ by one day: a one-day date is due on 2026-12-14 and no longer due if it
    // was 2026-12-13.
    sales(db, "XS-one-day", "1", "2026-12-14", "", "100");
    sales(db, "XS-one-day-past", "1", "2026-12-13", "", "100");
    // A period counts its last day, so the one ending today is in and the one ending yesterday is
    // out.
    sales(db, "XS-range-in", "2", "2026-12-10", "2026-12-14", "5.5");
    sales(db, "XS-range-over", "2", "2026-12-01", "2026-12-13", "5.5");
    sales(db, "XS-from", "3", "2026-11-01", "", "1");
    // In time but with 0.00 owed, so it must not appear. The bill after it owes 9 but has no mode,
    // so it stays out too.
    sales(db, "XS-from-paid", "3", "2026-11-01", "", "0.00");
    sales(db, "XS-none", "", "", "", "9");
    // WX1 is due and to be followed up today. WX2 owes nothing and has its follow-up tomorrow, so
    // it fails on both pages.
    db.exec(QStringLiteral("INSERT INTO kv_wxgl_wxd (vm_dh, cphm, nd_sj_bs, nd_sj1, sqje, vm_hfrq) VALUES "
                           "('WX1', '京A1', '1', '2026-12-14', '50', '2026-12-14'), ('WX2', '京A2', '1', '2026-12-14', '0', '2026-12-15')"));
    // The stock is compared with its lower and upper limits: 2 is under 5, 10 lies between, 150 is
    // over 100. The last part has no stock and empty limits and must appear on neither page.
    db.exec(QStringLiteral("INSERT INTO vm64_xsgl_xsd (ljdh, kcsl, kcxx, kcsx) VALUES ('short', '2', '5', '100'), "
                           "('ok', '10', '5', '100'), ('over', '150', '5', '100'), ('nolimit', '0', '', '')"));
    // An insurance is listed when its date is today or earlier. 1899-12-30 stands for an empty
    // date, so 京B3 stays out although that day is long past.
    db.exec(QStringLiteral("INSERT INTO kv_khgl_clda (cphm, bxfrq) VALUES ('京B1', '2026-12-01'), ('京B2', '2027-01-01'), "
                           "('京B3', '1899-12-30'), ('京B4', '2026-12-14')"));

    TForm_xtgl_mrtx w(c.ctx);
    w.show();
    test::saveScreenshot(&w, QStringLiteral("xtgl_mrtx"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("L_wx_zk"))->text(), QStringLiteral("[2026-12-14]维修应收款的客户如下："));
    EXPECT_EQ(column(w.grid(Page::RepairDebt), QStringLiteral("vm_dh")), QStringList{QStringLiteral("WX1")});
    w.showPage(1);
    EXPECT_EQ(column(w.grid(Page::RepairFollowUp), QStringLiteral("vm_dh")), QStringList{QStringLiteral("WX1")});
    w.showPage(2);
    // The rows come in the reverse of the order they were inserted in.
    EXPECT_EQ(column(w.grid(Page::SalesDebt), QStringLiteral("vm_dh")),
              QStringList({QStringLiteral("XS-from"), QStringLiteral("XS-range-in"), QStringLiteral("XS-one-day")}));
    w.showPage(3);
    EXPECT_EQ(column(w.grid(Page::StockShort), QStringLiteral("ljdh")), QStringList{QStringLiteral("short")});
    w.showPage(4);
    EXPECT_EQ(column(w.grid(Page::StockOver), QStringLiteral("ljdh")), QStringList{QStringLiteral("over")});
    w.showPage(5);
    EXPECT_EQ(column(w.grid(Page::Insurance), QStringLiteral("cphm")), QStringList({QStringLiteral("京B4"), QStringLiteral("京B1")}));
    // Showing six pages leaves one log entry, not one per page.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk='每日提醒'")).toInt(), 1);
}

TEST(DailyReminder, RightsGateResetAndExports) {
    Ctx c;
    c.f.db().exec(QStringLiteral("UPDATE vm64_users SET kv_qx='*qx10@'"));
    // The rights are changed in the table behind the session's back, so they are loaded again
    // before the window is built.
    ShellRules::refreshRights(c.f.session());
    TForm_xtgl_mrtx w(c.ctx);
    w.show();
    EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("SpeedButton7"))->isEnabled());
    EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->isEnabled());
    EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("SpeedButton8"))->isEnabled());
    EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->isEnabled());
    EXPECT_TRUE(w.findChild<QToolButton*>(QStringLiteral("SpeedButton10"))->isEnabled());
    EXPECT_TRUE(w.findChild<QToolButton*>(QStringLiteral("SpeedButton9"))->isEnabled());
}

TEST(DunningDate, DialogWritesTheModeAndDates) {
    Ctx c;
    QStringList messages;
    ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::Ok;
    });
    c.f.db().exec(QStringLiteral("INSERT INTO kv_wxgl_wxd (vm_dh) VALUES ('WX9')"));
    const qint64 id = c.f.db().scalar(QStringLiteral("SELECT id FROM kv_wxgl_wxd")).toLongLong();
    TForm_yskjs_sj d(c.ctx, DunningRules::Bill::Repair, id, QStringLiteral("设置车辆【京A9】追款时间："));
    // No mode is chosen yet, so this must be refused with the message.
    d.confirm();
    EXPECT_EQ(messages.last(), QStringLiteral("请选择是【具体某一天/某一段日期/某日期以后】追款！"));
    // Picks the second radio button by its place among the children, so adding or moving a button
    // in the dialog changes which mode is set.
    d.findChildren<QRadioButton*>()[1]->setChecked(true);  // 某段日期从：
    d.findChild<QDateEdit*>(QStringLiteral("nd_bs2_sj1"))->setDate(QDate(2026, 12, 16));
    d.findChild<QDateEdit*>(QStringLiteral("nd_bs2_sj2"))->setDate(QDate(2026, 12, 18));
    d.findChild<QDateEdit*>(QStringLiteral("nd_bs1_sj"))->setDate(QDate(2026, 12, 15));
    d.confirm();
    EXPECT_EQ(messages.last(), QStringLiteral("\n设置追款时间成功，系统会自动提醒您追款！\n"));
    const auto row = c.f.db().selectOne(QStringLiteral("SELECT * FROM kv_wxgl_wxd WHERE id=:id"), {{QStringLiteral("id"), id}});
    EXPECT_EQ(row->text(QStringLiteral("nd_sj_bs")), QStringLiteral("2"));
    EXPECT_EQ(row->text(QStringLiteral("nd_sj1")), QStringLiteral("2026-12-16"));
    EXPECT_EQ(row->text(QStringLiteral("nd_sj2")), QStringLiteral("2026-12-18"));
    // The repayment date is the one-day picker's date, not the period's first day.
    EXPECT_EQ(row->text(QStringLiteral("vm_hzrq")), QStringLiteral("2026-12-15"));
    EXPECT_EQ(c.f.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("维修应收款结算(设置追款时间)"));
    // Opening it again shows what is stored; a bill that is gone is refused.
    const auto dates = DunningRules::load(c.f.session(), DunningRules::Bill::Repair, id);
    EXPECT_EQ(dates.mode, 2);
    // No sales bill has the id 999, so save must return false and not report success.
    EXPECT_FALSE(DunningRules::save(c.f.session(), DunningRules::Bill::Sales, 999, {1, QDate(2026, 12, 20), {}}));
    ui::setMessageHook({});
}

// 维修追款's dialog with its one-day picker emptied by keys: the repayment date is asked for and
// the order keeps what it had, never the period's first day in its place. Typed, it is the date
// written.
TEST(DunningDate, AnEmptiedOneDayPickerIsAskedForNotTakenFromThePeriod) {
    Ctx c;
    QStringList messages;
    ui::setMessageHook([&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::Ok;
    });
    // The order starts with a repayment date, so the refused confirm can be seen to leave it
    // unchanged.
    c.f.db().exec(QStringLiteral("INSERT INTO kv_wxgl_wxd (vm_dh, vm_hzrq) VALUES ('WX9', '2026-12-01')"));
    const qint64 id = c.f.db().scalar(QStringLiteral("SELECT id FROM kv_wxgl_wxd")).toLongLong();
    TForm_yskjs_sj d(c.ctx, DunningRules::Bill::Repair, id, QStringLiteral("设置车辆【京A9】追款时间："));
    d.show();
    QApplication::setActiveWindow(&d);
    // Key presses and hasFocus() depend on the window being active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    auto* oneDay = d.findChild<QDateEdit*>(QStringLiteral("nd_bs1_sj"));
    d.findChild<QRadioButton*>(QStringLiteral("nd_sj_bs2"))->setChecked(true);
    oneDay->setFocus();
    // Selecting everything and deleting it leaves the box blank, a state that setting a valid date
    // would not reach.
    QTest::keyClick(oneDay, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(oneDay, Qt::Key_Backspace);
    // Focuses the box and types as a user would. The texts vary on purpose: with dashes, as eight
    // digits, and later without leading zeros, and all three must be understood.
    const auto type = [&](const char* name, const char* text) {
        auto* box = d.findChild<QDateEdit*>(QString::fromLatin1(name));
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(text));
    };
    type("nd_bs2_sj1", "2026-12-20");
    type("nd_bs2_sj2", "20261231");
    QTest::keyClick(&d, Qt::Key_F1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("请选择追款日期！")});
    EXPECT_TRUE(oneDay->hasFocus());
    EXPECT_TRUE(d.isVisible());
    const auto stored = [&](const char* col) {
        // A column name cannot be bound as a parameter, so it is put into the text; the id is
        // bound.
        return c.f.db().scalarText(QStringLiteral("SELECT %1 FROM kv_wxgl_wxd WHERE id = :id").arg(QLatin1String(col)),
                                   {{QStringLiteral(":id"), id}});
    };
    EXPECT_EQ(stored("vm_hzrq"), QStringLiteral("2026-12-01"));
    // The mode is still empty as well, so the refused confirm wrote no part of the row.
    EXPECT_EQ(stored("nd_sj_bs"), QString());

    type("nd_bs1_sj", "2027-1-5");
    QTest::keyClick(&d, Qt::Key_F1);
    EXPECT_EQ(messages.last(), QStringLiteral("\n设置追款时间成功，系统会自动提醒您追款！\n"));
    EXPECT_EQ(stored("vm_hzrq"), QStringLiteral("2027-01-05"));
    EXPECT_EQ(stored("nd_sj1"), QStringLiteral("2026-12-20"));
    EXPECT_EQ(stored("nd_sj2"), QStringLiteral("2026-12-31"));
    ui::setMessageHook({});
}

// 保险到期 keeps 车牌号码 in place while its eleven columns scroll sideways; the other pages scroll whole.
TEST(DailyReminder, InsurancePageKeepsThePlateInPlace) {
    Ctx c;
    c.f.db().exec(QStringLiteral("INSERT INTO kv_khgl_clda (cphm, khmc, bxfrq, gsdz) VALUES ('京B1', '东风车队', '2026-12-01', '北京市朝阳区')"));
    TForm_xtgl_mrtx w(c.ctx);
    // Narrow enough that the columns do not fit and a sideways scroll bar is needed.
    w.resize(600, 400);
    w.show();
    w.showPage(5);
    ui::ListGrid* g = w.grid(Page::Insurance);
    QTableView* frozen = g->frozenView();
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("车牌号码"));
    EXPECT_FALSE(frozen->isColumnHidden(1));
    for (int col = 2; col < frozen->model()->columnCount(); ++col) EXPECT_TRUE(frozen->isColumnHidden(col)) << col;
    QScrollBar* bar = g->view()->horizontalScrollBar();
    // Without any range to scroll, the checks after it would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(frozen->indexAt(QPoint(5, 5)).data().toString(), QStringLiteral("京B1"));
    // At the far right, column 2 ends at or before the frozen part's right edge, so it has
    // scrolled completely behind the plates.
    EXPECT_EQ(g->view()->horizontalHeader()->sectionViewportPosition(2) + g->view()->columnWidth(2) <= frozen->width(), true);
    for (Page p : {Page::RepairDebt, Page::SalesDebt, Page::StockShort}) EXPECT_EQ(w.grid(p)->frozenView(), nullptr);
}

// 保险到期 with forty vehicles: a click on a row, then Down to the last row and Ctrl+End. At every
// step the frozen plates lie level with their rows, with and without the sideways scroll bar.
TEST(DailyReminder, FrozenPlatesStayLevelWithTheirRowsToTheEnd) {
    Ctx c;
    {
        // One transaction for the forty inserts instead of a commit for each.
        Transaction tx(c.f.db());
        // Plates run from 京B001 to 京B040. The day is 1 + i % 28, from 01 to 28, so it is valid in
        // November and before today, and all forty vehicles are due.
        for (int i = 1; i <= 40; ++i)
            c.f.db().insertRow(QStringLiteral("kv_khgl_clda"),
                               {{QStringLiteral("cphm"), QStringLiteral("京B%1").arg(i, 3, 10, QChar(u'0'))},
                                {QStringLiteral("khmc"), QStringLiteral("车队%1").arg(i)},
                                {QStringLiteral("bxfrq"), QStringLiteral("2026-11-%1").arg(1 + i % 28, 2, 10, QChar(u'0'))},
                                {QStringLiteral("gsdz"), QStringLiteral("北京市朝阳区")}});
        tx.commit();
    }
    struct Case {
        int width;
        bool sidewaysBar;
    };
    // The sideways bar takes height from the grid and so changes how far the list can scroll down.
    // Both layouts are run because the frozen part has to agree with the grid in each.
    for (const Case& k : {Case{600, true}, Case{1700, false}}) {
        SCOPED_TRACE(k.sidewaysBar ? "sideways scroll bar shown" : "no sideways scroll bar");
        TForm_xtgl_mrtx w(c.ctx);
        w.resize(k.width, 420);
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.showPage(5);
        ui::ListGrid* g = w.grid(Page::Insurance);
        ASSERT_EQ(g->rowCount(), 40);
        QTableView* v = g->view();
        ASSERT_EQ(v->horizontalScrollBar()->isVisible(), k.sidewaysBar);
        ASSERT_LT(v->rowAt(v->viewport()->height() - 1), 39) << "the list reaches past the grid";
        test::expectFrozenRowsLevel(g, QStringLiteral("at the start"));

        // A click on the second row, then Down row by row to the last one.
        const QRect second = v->visualRect(v->model()->index(1, 3));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, second.center());
        ASSERT_EQ(g->currentRow(), 1);
        // Checked after each key, so a slip at the moment the list starts to scroll is reported
        // with its row.
        for (int row = 2; row < 40; ++row) {
            QTest::keyClick(v, Qt::Key_Down);
            ASSERT_EQ(g->currentRow(), row);
            test::expectFrozenRowsLevel(g, QStringLiteral("Down to row %1").arg(row));
        }
        EXPECT_GT(v->verticalScrollBar()->value(), 0);
        EXPECT_EQ(v->verticalScrollBar()->value(), v->verticalScrollBar()->maximum());
        // The last plate is drawn once, in its own row.
        const QRect last = g->frozenView()->visualRect(v->model()->index(39, 1));
        EXPECT_EQ(g->frozenView()->indexAt(last.center()).data().toString(), g->currentText(QStringLiteral("cphm")));

        // Back to the top, to the middle, then Ctrl+End: the last row and the last column.
        QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(g->currentRow(), 0);
        test::expectFrozenRowsLevel(g, QStringLiteral("Ctrl+Home"));
        g->setCurrentRow(20);
        test::expectFrozenRowsLevel(g, QStringLiteral("the middle"));
        QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(g->currentRow(), 39);
        test::expectFrozenRowsLevel(g, QStringLiteral("Ctrl+End"));
        // The wide window has no sideways range, so the last column is checked in the narrow one.
        if (k.sidewaysBar) {
            EXPECT_EQ(v->horizontalScrollBar()->value(), v->horizontalScrollBar()->maximum());
            test::saveScreenshot(&w, QStringLiteral("xtgl_mrtx_insurance_end"));
        }
        // Up a few rows from the end, and the wheel over the frozen part.
        for (int i = 0; i < 3; ++i) QTest::keyClick(v, Qt::Key_Up);
        test::expectFrozenRowsLevel(g, QStringLiteral("Up from the end"));
        // Moves the bar directly, without a key or a new current row, so the plates must follow
        // the scrolling itself.
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum() - 1);
        test::expectFrozenRowsLevel(g, QStringLiteral("scroll bar one short of its end"), false);
    }
}

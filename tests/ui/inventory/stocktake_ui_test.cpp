// The stock-take bill with its part picker, and the stock-take history, opened from the main
// menu and used offscreen.
#include "inventory_ui_support.h"
#include "support/titleclicks.h"

#include "framework/listgrid.h"
#include "inventory/kcgl_pd_lscx.h"
#include "inventory/kcgl_pdcx.h"
#include "inventory/kcgl_pdd.h"
#include "shell/main.h"
#include "framework/preview.h"

#include <QSqlQuery>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace kv;
using namespace kv::test;

// Drives the stock-take bill, its part picker and the history window by key presses, and checks
// the widgets as well as the rows behind them. A bill is opened from the main menu, filled through
// the modal picker, then saved, closed or discarded; the history reads the saved rows back.
// Whatever a modal window or a question needs is set up before the key that opens it: the handler
// goes to onModal, the reply into msg.answers. The last test fills the table directly and checks
// sorting over a long list.
TEST(StockTakeWindow, CountSaveAndFindInTheHistory) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    // Booked stock: 5 pieces at 2.5 and 3 at 10. The totals checked further down all come from
    // these figures and the two counts made in the picker.
    for (const auto& [ljdh, ljmc, kcsl, ckjj] : {std::tuple{"JY-100", "机油滤清器", "5", "2.5"}, std::tuple{"SC-200", "刹车片", "3", "10"}})
        db.insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QString::fromLatin1(ljdh)},
                                                       {QStringLiteral("ljmc"), QString::fromUtf8(ljmc)},
                                                       {QStringLiteral("kcsl"), QString::fromLatin1(kcsl)},
                                                       {QStringLiteral("ckjj"), QString::fromLatin1(ckjj)},
                                                       {QStringLiteral("sfrk"), QStringLiteral("1")}});
    TForm_main main(app.ctx);
    main.runItem(QStringLiteral("N3_3"));
    auto* w = app.newest<TForm_kcgl_pdd>();
    ASSERT_TRUE(w);
    activate(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("盘点单"));
    // The number holds the day, 2026-12-14, and a four-digit counter, so this expectation depends
    // on the session working with that date.
    EXPECT_EQ(w->number(), QStringLiteral("PD20261214-0001"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_name")->text(), QStringLiteral("admin"));
    EXPECT_EQ(child<QComboBox>(w, "vm_zg")->count(), 2);

    // 查询 (Ins): the picker; two counts, the picker staying open.
    onModal<TForm_kcgl_pdcx>([w](TForm_kcgl_pdcx* p) {
        press(p, Qt::Key_Insert);
        ASSERT_EQ(p->grid()->rowCount(), 2);  // by name (pinyin): 机油滤清器, 刹车片
        // First count: 7 against 5 booked for 机油滤清器, a surplus of 2 pieces.
        child<QLineEdit>(p, "sjs")->setText(QStringLiteral("7"));
        press(p, Qt::Key_F1);
        // A count taken puts the box back to 1, ready for the next part.
        EXPECT_EQ(child<QLineEdit>(p, "sjs")->text(), QStringLiteral("1"));
        EXPECT_EQ(w->lineGrid()->rowCount(), 1);  // the stock-take shows it at once
        p->grid()->setCurrentRow(1);
        // Row 1 is 刹车片. The message this refusal raises is checked after the picker has closed.
        child<QLineEdit>(p, "sjs")->setText(QStringLiteral("abc"));
        press(p, Qt::Key_F1);  // no number: refused, nothing written
        child<QLineEdit>(p, "sjs")->setText(QStringLiteral("1"));
        // Enter in the grid is the second way to take a count, beside F1; the valid count of 1
        // goes in this way.
        p->grid()->view()->setFocus();
        press(p->grid()->view(), Qt::Key_Return);
        saveScreenshot(p, QStringLiteral("stocktake-picker"));
        p->reject();
    });
    // The picker is modal, so this press returns after its reject(); the checks below therefore
    // see both counts.
    press(w, Qt::Key_Insert);
    EXPECT_TRUE(msg.texts.contains(QStringLiteral("实际数必须是数字！")));
    EXPECT_EQ(w->lineGrid()->rowCount(), 2);
    // Booked pieces: 5 + 3 = 8. The counted pieces below also give 8, from 7 + 1.
    EXPECT_EQ(child<QLineEdit>(w, "vm_zcs")->text(), QStringLiteral("8"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_sjs")->text(), QStringLiteral("8"));
    // Booked minus counted: (5 - 7) + (3 - 1) = 0. Surplus and shortage cancel out in pieces but
    // not in money, as the next box shows.
    EXPECT_EQ(child<QLineEdit>(w, "vm_yks")->text(), QStringLiteral("0"));
    EXPECT_EQ(child<QLineEdit>(w, "vm_yke")->text(), QStringLiteral("15.00"));  // (5 - 7) × 2.5 + (3 - 1) × 10
    // Value of the booked stock, 5 × 2.5 + 3 × 10 = 42.5; the counted stock would give 7 × 2.5 + 1
    // × 10 = 27.5.
    EXPECT_EQ(child<QLineEdit>(w, "vm_jhdj_hj")->text(), QStringLiteral("42.50"));
    // Counts the lines of the bill, not the pieces.
    EXPECT_EQ(child<QLabel>(w, "L_xm")->text(), QStringLiteral("2"));
    child<QLineEdit>(w, "vm_pdfw")->setText(QStringLiteral("A区"));
    child<QComboBox>(w, "vm_zg")->setCurrentIndex(0);
    saveScreenshot(w, QStringLiteral("stocktake-bill"));
    expectFits(w);

    // 盘点 (F1): 否 saves without print and starts the next stock-take.
    msg.answers = {QMessageBox::No};
    press(w, Qt::Key_F1);
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("盘点前是否打印盘点单？")));
    // The table keeps plain numbers, 15 and 42.5, where the boxes show 15.00 and 42.50. 张三 is the
    // entry at index 0 chosen above.
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || vm_zcs || '@' || vm_yke || '@' || vm_jhdj_hj || '@' || vm_zg || '@' || vm_pdfw "
                                      "FROM vm64_kcgl_pdd WHERE vm_dh = 'PD20261214-0001'")),
              QStringLiteral("1@8@15@42.5@张三@A区"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(kcsl) FROM vm64_xsgl_xsd")), QStringLiteral("5,3"));  // no stock change
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("盘点单(开单)"));
    // The same window goes on with a fresh, empty bill, so w is still the window to test.
    EXPECT_EQ(w->number(), QStringLiteral("PD20261214-0002"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 0);
    EXPECT_EQ(child<QLineEdit>(w, "vm_pdfw")->text(), QString());
    EXPECT_TRUE(w->close());  // without lines: the placeholder goes
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd")), 1);

    // 盘点查询: the saved stock-take with its lines; print (the preview closed) and delete.
    onModal<TForm_kcgl_pd_lscx>([&msg](TForm_kcgl_pd_lscx* h) {
        // No key has been pressed yet: the history searches by itself on opening and shows the
        // lines of its current header row.
        ASSERT_EQ(h->headerGrid()->rowCount(), 1);
        EXPECT_EQ(h->lineGrid()->rowCount(), 2);
        // The footer sums the value difference, here the 15.00 of the single bill.
        EXPECT_EQ(h->headerGrid()->footerText(5), QStringLiteral("￥15.00"));
        // "合计" in red under the number of the upper grid, in the default colour below.
        EXPECT_EQ(h->headerGrid()->footerText(0), QStringLiteral("合计"));
        EXPECT_EQ(h->headerGrid()->query()->columns()[0].footerColor, QStringLiteral("red"));
        EXPECT_EQ(h->lineGrid()->footerText(0), QStringLiteral("合计"));
        EXPECT_EQ(h->lineGrid()->query()->columns()[0].footerColor, QString());
        saveScreenshot(h, QStringLiteral("stocktake-history"));
        expectFits(h);
        msg.answers = {QMessageBox::Yes};
        // The checks in the handler below would simply not run if no preview came up; this flag
        // turns that into a failure.
        bool previewed = false;
        onModal<ui::TForm_preview>([&previewed](ui::TForm_preview* p) {
            previewed = true;
            saveScreenshot(p, QStringLiteral("stocktake-preview"));
            p->reject();
        });
        // The preview is modal as well, so its handler has to be queued before this press, which
        // returns once the preview is closed.
        press(h, Qt::Key_F9);
        EXPECT_TRUE(previewed);
        msg.answers = {QMessageBox::Yes};
        press(h, Qt::Key_F3);
        EXPECT_EQ(h->headerGrid()->rowCount(), 0);
        h->reject();
    });
    // The handler above runs during this call, which comes back after its h->reject().
    main.runItem(QStringLiteral("N3_4"));
    // Deleting in the history has to clear both tables, the header row and its lines.
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd_kd")), 0);
    // The entries are searched for one by one, so the order in which group_concat joins them does
    // not matter.
    const QString logs = app.text(QStringLiteral("SELECT group_concat(gnmk) FROM kv_xtgl_xtrz"));
    for (const char* l : {"盘点查询(查询)", "盘点查询(打印)", "盘点查询(删除)"}) EXPECT_TRUE(logs.contains(QString::fromUtf8(l))) << l;
}

TEST(StockTakeWindow, CloseWithLinesAsks) {
    Messages msg;
    App app;
    app.f.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("A")}, {QStringLiteral("ljmc"), QStringLiteral("垫片")},
                                                           {QStringLiteral("kcsl"), QStringLiteral("2")}, {QStringLiteral("ckjj"), QStringLiteral("1")},
                                                           {QStringLiteral("sfrk"), QStringLiteral("1")}});
    TForm_main main(app.ctx);
    main.runItem(QStringLiteral("N3_3"));
    auto* w = app.newest<TForm_kcgl_pdd>();
    ASSERT_TRUE(w);
    activate(w);
    onModal<TForm_kcgl_pdcx>([](TForm_kcgl_pdcx* p) {
        press(p, Qt::Key_Insert);
        // The count box is left alone, so the line is taken with the proposed count of 1 against 2
        // booked.
        press(p, Qt::Key_F1);
        p->reject();
    });
    press(w, Qt::Key_Insert);
    ASSERT_EQ(w->lineGrid()->rowCount(), 1);
    // Cancel makes close() return false and leaves the bill open, which lets the same window be
    // asked again with 否 below.
    msg.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(msg.last(), QStringLiteral("要在关闭之前保存对【盘点单】的修改吗？"));
    msg.answers = {QMessageBox::No};
    EXPECT_TRUE(w->close());
    // After 否 neither the header nor the line picked above may be left behind.
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd_kd")), 0);
}

// 盘点 on an empty stock-take does nothing; 删除 (F3) asks and removes the line; 盘点 with 是
// saves, logs and previews the stock-take; closing with lines and 是 keeps it as saved.
TEST(StockTakeWindow, DeletePrintAndCloseWithSave) {
    Messages msg;
    App app;
    // The code is appended to the name, giving 垫片A and 垫片B, so the two parts can be told apart and
    // sort as A, B.
    for (const auto& [ljdh, kcsl] : {std::pair{"A", "2"}, std::pair{"B", "6"}})
        app.f.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QString::fromLatin1(ljdh)},
                                                               {QStringLiteral("ljmc"), QStringLiteral("垫片") + QString::fromLatin1(ljdh)},
                                                               {QStringLiteral("kcsl"), QString::fromLatin1(kcsl)},
                                                               {QStringLiteral("ckjj"), QStringLiteral("1.5")},
                                                               {QStringLiteral("sfrk"), QStringLiteral("1")}});
    TForm_main main(app.ctx);
    main.runItem(QStringLiteral("N3_3"));
    auto* w = app.newest<TForm_kcgl_pdd>();
    ASSERT_TRUE(w);
    activate(w);
    // The number of messages so far is the baseline, so that messages from opening the window do
    // not disturb the check.
    const qsizetype asked = msg.texts.size();
    press(w, Qt::Key_F1);
    EXPECT_EQ(msg.texts.size(), asked);  // no lines: no question

    // Takes every part shown in the picker with the proposed count of 1. The row is set before
    // each F1, so the loop does not depend on where F1 leaves the selection.
    auto pickAll = [w] {
        onModal<TForm_kcgl_pdcx>([](TForm_kcgl_pdcx* p) {
            press(p, Qt::Key_Insert);
            for (int row = 0; row < p->grid()->rowCount(); ++row) {
                p->grid()->setCurrentRow(row);
                press(p, Qt::Key_F1);
            }
            p->reject();
        });
        press(w, Qt::Key_Insert);
    };
    pickAll();
    ASSERT_EQ(w->lineGrid()->rowCount(), 2);
    // Row 0 is part A. With it gone, the bill holds B alone, which the saved totals below rely on.
    w->lineGrid()->setCurrentRow(0);
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_F3);
    EXPECT_EQ(msg.last(), QStringLiteral("此零件正在盘点，确定要删除吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(w->lineGrid()->rowCount(), 1);
    EXPECT_EQ(child<QLabel>(w, "L_xm")->text(), QStringLiteral("1"));

    // 盘点 with 是: saved, logged, previewed; the window goes on with the next number.
    const QString first = w->number();
    msg.answers = {QMessageBox::Yes};
    bool previewed = false;
    onModal<ui::TForm_preview>([&previewed](ui::TForm_preview* p) {
        previewed = true;
        p->reject();
    });
    press(w, Qt::Key_F1);
    EXPECT_TRUE(previewed);
    // The bill is looked up by the number read before F1, because the window has moved on to the
    // next one by now.
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd || '@' || vm_zcs || '@' || vm_yke FROM vm64_kcgl_pdd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), first}}),
              QStringLiteral("1@6@7.5"));  // B: 6 booked, 1 counted, 5 × 1.5
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '盘点单(开单)'")), 1);
    EXPECT_NE(w->number(), first);

    // Closing with lines and 是: saved without a log row.
    pickAll();
    // Read while the window is still open. Both parts can be picked again, since a stock-take
    // leaves the stock as it was.
    const QString second = w->number();
    msg.answers = {QMessageBox::Yes};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(app.text(QStringLiteral("SELECT kd FROM vm64_kcgl_pdd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), second}}), QStringLiteral("1"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_kcgl_pdd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), second}}), 2);
    // Still the one entry from the F1 above.
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '盘点单(开单)'")), 1);
}

// Three pages of finished stock-takes: a click into the list, Ctrl+End, then a click on a title
// shown there sorts the whole list by it; the grid stays where it is sideways, so a second click
// on the same title sorts it the other way.
TEST(StockTakeHistoryWindow, CtrlEndThenATitleClickSortsTheWholeList) {
    Messages msg;
    App app;
    static const char* const handlers[] = {"张三", "李四", "王五", "赵六", "钱七"};
    {
        // One transaction around the 583 inserts spares a commit for each row.
        Transaction tx(app.f.db());
        QSqlQuery q = app.f.db().prepare(QStringLiteral("INSERT INTO vm64_kcgl_pdd (vm_dh, kd, vm_rq, vm_zg, vm_jbr, vm_name) "
                                                        "VALUES (:dh, '1', '2026-12-14', '张三', :jbr, 'admin')"));
        for (int i = 0; i < 583; ++i) {
            // The counter is padded to four digits, from 0001 for i = 0 to 0583 for i = 582, so
            // text order and number order agree.
            q.bindValue(QStringLiteral(":dh"), QStringLiteral("PD20261214-%1").arg(i + 1, 4, 10, QChar(u'0')));
            // The index runs 0, 2, 4, 1, 3 and starts again, so neighbouring bills have different
            // handlers and the stored order is not already the sorted one.
            q.bindValue(QStringLiteral(":jbr"), QString::fromUtf8(handlers[(i * 2) % 5]));
            Database::run(q);
        }
        tx.commit();
    }
    // Built directly and shown without a modal loop, so the test can drive it from outside instead
    // of through onModal.
    TForm_kcgl_pd_lscx w(app.ctx);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The expected orders come from SQL over the same day's finished bills. With five handlers for
    // 583 rows there are many ties, which vm_dh settles.
    const QString today = QStringLiteral("SELECT id, vm_dh FROM vm64_kcgl_pdd WHERE kd = '1' AND vm_rq = '2026-12-14'");
    expectCtrlEndThenTitleClicksSort(w.headerGrid(), QStringLiteral("vm_jbr"), QStringLiteral("vm_dh"),
                                     sqlOrder(app.f.db(), today, QStringLiteral("vm_jbr"), false, QStringLiteral("vm_dh")),
                                     sqlOrder(app.f.db(), today, QStringLiteral("vm_jbr"), true, QStringLiteral("vm_dh")));
}

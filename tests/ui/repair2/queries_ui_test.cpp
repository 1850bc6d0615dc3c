// The repair query screens offscreen: in-shop progress, settled orders (also as 维修历史 of a
// plate), the estimate history, the labour commission and the complaint history: what they
// list at show, the filters, the lines following the selected row, delete, prints and rights.
#include "support.h"
#include "support/caughtoutput.h"
#include "support/screenshots.h"
#include "support/titleclicks.h"

#include "framework/datefield.h"
#include "framework/filedialogs.h"
#include "framework/listgrid.h"
#include "repair/repairqueryscreen.h"
#include "repair/wxgl_wxd_cphm.h"
#include "framework/preview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace repair2test;
using kv::repair::LineKind;

namespace {

// Orders and estimates of several states and dates, with lines.
void seed(App& app) {
    // The first two orders are open (kd 0) and differ in jcrq: 0001 is from 2026-12-14, which the
    // tests treat as today, and 0002 is from 2026-12-01. A filter by day therefore splits them,
    // and one without a date lists both.
    app.header(QStringLiteral("WX2026120001"), {{"save_bs", "1"}, {"kd", "0"}, {"jcrq", "2026-12-14"}, {"cphm", "京A12345"}, {"dqzt", "在修"}});
    app.header(QStringLiteral("WX2026120002"), {{"save_bs", "1"}, {"kd", "0"}, {"jcrq", "2026-12-01"}, {"cphm", "京A12345"}});
    // The amounts agree with one another: 100 + 50 + 0 + 0 less the 10 in yhje is 140, and 140 ×
    // 1.17 gives the 163.8 in ysje. Change one of them and ysje has to follow.
    app.header(QStringLiteral("WX2026120003"), {{"save_bs", "1"}, {"kd", "1"}, {"kdrq", "2026-12-14"}, {"cphm", "京A12345"},
                                               {"gsf_kd", "100"}, {"clf_kd", "50"}, {"qtfy_kd", "0"}, {"wjgf", "0"}, {"yhje", "10"},
                                               {"se_z", "0.17"}, {"ysje", "163.8"}});
    // Settled long before today, so it is missing from a list of the day but present in the
    // history of its plate. It gets no lines here, and the tests use it as the order with empty
    // line grids.
    app.header(QStringLiteral("WX2026120004"), {{"save_bs", "1"}, {"kd", "1"}, {"kdrq", "2026-11-02"}, {"cphm", "京A12345"}, {"ysje", "50"}});
    // Same day as 0003 but another plate, so a plate filter that is ignored shows up as an extra
    // row.
    app.header(QStringLiteral("WX2026120005"), {{"save_bs", "1"}, {"kd", "1"}, {"kdrq", "2026-12-14"}, {"cphm", "沪B1"}, {"ysje", "20"}});
    // A finished estimate is kept in the same table as the orders and told apart by its number.
    // Its date and plate match 0003, so an order list that forgets to check the number would show
    // it.
    app.header(QStringLiteral("GJ20261214-0001"), {{"save_bs", "1"}, {"kd", "1"}, {"kdrq", "2026-12-14"}, {"cphm", "京A12345"}});
    // The order and the estimate get identical lines, so a delete that reached beyond its own
    // vm_dh would be noticed by counting the other's lines.
    for (const char* n : {"WX2026120003", "GJ20261214-0001"}) {
        const QString dh = QString::fromLatin1(n);
        app.line("kv_wxgl_wxd_wxxm", dh, {{"xh", "1"}, {"wxxmmc", "小保养"}, {"gsf", "100"}, {"kdgs", "100"}, {"kdd_bs", "否"}});
        // The line with kdd_bs 是 has gsf 0 and its amount in kdgs, unlike the line above, where
        // both hold 100. It must still be listed, which makes two labour lines per number.
        app.line("kv_wxgl_wxd_wxxm", dh, {{"xh", "2"}, {"wxxmmc", "洗车"}, {"gsf", "0"}, {"kdgs", "30"}, {"kdd_bs", "是"}});
        app.line("kv_wxgl_wxd_wxpj", dh, {{"xh", "1"}, {"ljmc", "机油"}, {"sl", "1"}, {"xsje", "50"}, {"kdje", "50"}, {"glid", "1"}, {"kdd_bs", "否"}});
    }
}

// Opens a screen the way the program does with start values: the texts are applied before show,
// because the first search runs at show and has to see them already. The caller owns the window
// and gets it active, so that key presses and focus checks work.
template <class T>
std::unique_ptr<T> openScreen(App& app, std::initializer_list<std::pair<const char*, const char*>> texts = {}) {
    auto s = std::make_unique<T>(app.ctx);
    kv::ui::ScreenArgs args;
    for (const auto& [k, v] : texts) args.texts.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    kv::ui::applyScreenArgs(s.get(), args);
    s->show();
    QApplication::setActiveWindow(s.get());
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(QTest::qWaitForWindowActive(s.get()));
    return s;
}

// Reads the numbers in list order by making each row current in turn, so the selection moves while
// it runs. It ends on the first row, and callers rely on that when they look at the lines right
// afterwards; an empty list gives an empty result.
QStringList numbers(kv::ui::ListGrid* g) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) {
        g->setCurrentRow(r);
        out << g->currentText(QStringLiteral("vm_dh"));
    }
    if (g->rowCount() > 0) g->setCurrentRow(0);
    return out;
}

}  // namespace

TEST(RepairQueries, ProgressListsTodaysOpenOrdersAndDeletesWithoutStock) {
    Messages msg;
    App app;
    seed(app);
    auto s = openScreen<TForm_wxgl_wxls_jdcx>(app);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("维修－在厂进度查询"));
    // With the upper date ticked alone the list covers that single day, not everything up to it:
    // 0002 of 2026-12-01 is open too, yet only 0001 is expected.
    EXPECT_FALSE(s->fromDate()->isTicked());
    EXPECT_TRUE(s->toDate()->isTicked());
    EXPECT_EQ(numbers(s->grid()), QStringList{QStringLiteral("WX2026120001")});
    EXPECT_EQ(child<QComboBox>(s.get(), "jcry")->count(), 2);
    // No date: every unsettled order; fuzzy plate.
    s->toDate()->tick()->setChecked(false);
    // Part of a plate is enough in the default fuzzy mode: 京A finds 京A12345. The settled-order
    // test types the same text in exact mode and finds nothing.
    child<QLineEdit>(s.get(), "cphm")->setText(QStringLiteral("京A"));
    s->query();
    EXPECT_EQ(numbers(s->grid()), (QStringList{QStringLiteral("WX2026120002"), QStringLiteral("WX2026120001")}));
    test::saveScreenshot(s.get(), QStringLiteral("repair2-progress"));
    // 取消 empties the boxes and puts the dates back; the list stays.
    press(s.get(), Qt::Key_F4);
    EXPECT_EQ(child<QLineEdit>(s.get(), "cphm")->text(), QString());
    EXPECT_TRUE(s->toDate()->isTicked());
    // Two rows prove that no new search ran: with today's date back in place it would have left
    // 0001 alone.
    EXPECT_EQ(s->grid()->rowCount(), 2);
    // 删除 of the current order: asked, then gone with its lines.
    s->grid()->setCurrentRow(0);
    // The answer is queued before the key press, because the question is asked and answered while
    // press is still running.
    msg.answers = {QMessageBox::Yes};
    press(s.get(), Qt::Key_F3);
    // The number in the question must be that of the current row. Row 0 is 0002, as the higher
    // number stands first.
    EXPECT_EQ(msg.last(), QStringLiteral("删除后数据将不能恢复，且配件数量不能回归库存\n\n您确定要删除【WX2026120002】号单吗？？？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026120002'")), 0);
    EXPECT_EQ(s->grid()->rowCount(), 1);
}

TEST(RepairQueries, SettledOrdersAsHistoryOfAPlateWithLinesAndSheets) {
    Messages msg;
    App app;
    seed(app);
    {
        auto s = openScreen<TForm_wxgl_wxls_jscx>(app);
        // 0004 is settled but from November, and the estimate has the right date but no order
        // number, so both stay out.
        EXPECT_EQ(numbers(s->grid()), (QStringList{QStringLiteral("WX2026120005"), QStringLiteral("WX2026120003")}));
    }
    // 维修历史 of a plate: every settled order of it, whatever the date.
    auto s = openScreen<TForm_wxgl_wxls_jscx>(app, {{"cphm", "京A12345"}});
    // A plate handed over at opening unticks the date; otherwise 0004 from November would be
    // missing from the history below.
    EXPECT_FALSE(s->toDate()->isTicked());
    EXPECT_EQ(numbers(s->grid()), (QStringList{QStringLiteral("WX2026120004"), QStringLiteral("WX2026120003")}));
    // The lines follow the selected order; the BigBillMode line is listed too.
    s->grid()->setCurrentRow(1);
    // Row 1 is 0003, with two labour lines and one part. Going back to row 0, which is 0004
    // without lines, must empty the grid and not leave the previous order's lines standing.
    EXPECT_EQ(s->linesGrid(LineKind::Labour)->rowCount(), 2);
    EXPECT_EQ(s->linesGrid(LineKind::Parts)->rowCount(), 1);
    s->grid()->setCurrentRow(0);
    EXPECT_EQ(s->linesGrid(LineKind::Labour)->rowCount(), 0);
    // Exact plate that is not there: nothing.
    child<QRadioButton>(s.get(), "R_jq")->setChecked(true);
    child<QLineEdit>(s.get(), "cphm")->setText(QStringLiteral("京A"));
    s->query();
    EXPECT_EQ(s->grid()->rowCount(), 0);
    // 打旧单 and 财务单 of 0003, and the list, through the preview.
    child<QLineEdit>(s.get(), "cphm")->setText(QStringLiteral("京A12345"));
    s->query();
    // The new search has moved the selection, so 0003 is picked again: the order has lines and
    // amounts to print.
    s->grid()->setCurrentRow(1);
    for (Qt::Key k : {Qt::Key_F10, Qt::Key_F9, Qt::Key_F8}) {
        // The handler is set before the key press, since the preview is modal and press does not
        // return until it is closed. It is set anew for every key.
        onModal<kv::ui::TForm_preview>([](kv::ui::TForm_preview* p) { p->reject(); });
        press(s.get(), k);
    }
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.last().toStdString();
}

TEST(RepairQueries, SettledScreenRightsGateButtonsAndKeys) {
    Messages msg;
    App app;
    seed(app);
    // The rights are replaced before the screen opens, leaving a single one, and of the four
    // buttons checked below just BitBtn5 stays enabled.
    app.f.session().loginState().userRights = QStringLiteral("*qx527@");
    auto s = openScreen<TForm_wxgl_wxls_jscx>(app);
    EXPECT_EQ(s->grid()->rowCount(), 2);  // the search runs once at show
    EXPECT_FALSE(child<QPushButton>(s.get(), "BitBtn1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(s.get(), "BitBtn5")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(s.get(), "BitBtn6")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(s.get(), "BitBtn7")->isEnabled());
    // A disabled button does not by itself stop its shortcut, so the keys are tried as well. No
    // preview handler is set and no answer queued, because neither a preview nor a question may
    // appear.
    press(s.get(), Qt::Key_F9);
    press(s.get(), Qt::Key_F10);
    press(s.get(), Qt::Key_F3);
    EXPECT_TRUE(msg.texts.isEmpty());
    // All six headers of seed are still there: five orders and one estimate.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd")), 6);
}

TEST(RepairQueries, EstimateHistoryListsFinishedEstimatesAndDeletesOne) {
    Messages msg;
    App app;
    seed(app);
    // Two estimates that must stay out of the list, each for one reason: 0002 is not finished (kd
    // 0), and 0003 is finished but already carries an order number in zwxdh.
    app.header(QStringLiteral("GJ20261214-0002"), {{"save_bs", "1"}, {"kd", "0"}, {"kdrq", "2026-12-14"}, {"cphm", "京A12345"}});
    app.header(QStringLiteral("GJ20261214-0003"), {{"save_bs", "1"}, {"kd", "1"}, {"kdrq", "2026-12-14"}, {"zwxdh", "WX20261214-0001"}});
    auto s = openScreen<TForm_wxgl_gjls>(app);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("估价历史查询"));
    EXPECT_EQ(s->grid()->view()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("维修单号"));
    EXPECT_EQ(numbers(s->grid()), QStringList{QStringLiteral("GJ20261214-0001")});
    // numbers() left the first row selected, so these are the lines of GJ20261214-0001.
    EXPECT_EQ(s->linesGrid(LineKind::Labour)->rowCount(), 2);
    onModal<kv::ui::TForm_preview>([](kv::ui::TForm_preview* p) { p->reject(); });
    press(s.get(), Qt::Key_F10);
    msg.answers = {QMessageBox::Yes};
    press(s.get(), Qt::Key_F3);
    // Deleting has to clear three tables, the header and both kinds of lines. Lines left behind
    // would belong to a number that no longer exists.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd WHERE vm_dh = 'GJ20261214-0001'")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd_wxxm WHERE vm_dh = 'GJ20261214-0001'")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd_wxpj WHERE vm_dh = 'GJ20261214-0001'")), 0);
    // 0003 has the same lines under its own number, so both surviving shows that the delete was
    // limited to the estimate's vm_dh.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd_wxxm WHERE vm_dh = 'WX2026120003'")), 2);
    EXPECT_EQ(s->grid()->rowCount(), 0);
}

TEST(RepairQueries, CommissionFromTheWageDialogCoversTheLastMonth) {
    Messages msg;
    App app;
    app.header(QStringLiteral("WX2026120001"), {{"save_bs", "1"}, {"kd", "1"}, {"cphm", "京A1"}});
    app.header(QStringLiteral("GJ20261214-0001"), {{"save_bs", "1"}, {"kd", "1"}});
    // The rate is a percentage of gsf: 100 at 10 gives 10, 50 at 10 gives 5, and 80 at 1.16667
    // gives 0.9333 after rounding to four decimals.
    app.line("kv_wxgl_wxd_wxxm", QStringLiteral("WX2026120001"),
             {{"kd", "1"}, {"vm_kdrq", "2026-12-14"}, {"zxr", "王小二"}, {"bzgs", "2"}, {"gsf", "100"}, {"tcbl", "10"}, {"tcgz", "10"}});
    app.line("kv_wxgl_wxd_wxxm", QStringLiteral("WX2026120001"),
             {{"kd", "1"}, {"vm_kdrq", "2026-11-20"}, {"zxr", "王小二"}, {"bzgs", "1"}, {"gsf", "50"}, {"tcbl", "10"}, {"tcgz", "5"}});
    app.line("kv_wxgl_wxd_wxxm", QStringLiteral("WX2026120001"),
             {{"kd", "1"}, {"vm_kdrq", "2026-12-14"}, {"zxr", "张师傅"}, {"bzgs", "1"}, {"gsf", "80"}, {"tcbl", "1.16667"}, {"tcgz", "0.9333"}});
    // This line belongs to an estimate and must not count. Its figures are large, so letting it in
    // would change the row counts and push the sums far off.
    app.line("kv_wxgl_wxd_wxxm", QStringLiteral("GJ20261214-0001"),
             {{"kd", "1"}, {"vm_kdrq", "2026-12-14"}, {"zxr", "王小二"}, {"bzgs", "9"}, {"gsf", "900"}, {"tcgz", "90"}});
    {
        auto s = openScreen<TForm_wxgl_wxls_tccx>(app);
        // The two lines of 2026-12-14 on the order, one per worker. The one of 2026-11-20 is
        // outside the day and the estimate's line is excluded.
        EXPECT_EQ(s->grid()->rowCount(), 2);  // today's lines of orders
    }
    auto s = openScreen<TForm_wxgl_wxls_tccx>(app, {{"yggz_bs", "1"}});
    // Opened from the wage dialog, the lower date is ticked too, and the range reaches back far
    // enough to take in the line of 2026-11-20.
    EXPECT_TRUE(s->fromDate()->isTicked());
    EXPECT_EQ(s->grid()->rowCount(), 3);
    // 比率(%) shows each rate as stored, every decimal the commission was computed from.
    QAbstractItemModel* m = s->grid()->model();
    // The column is looked up by its title, so moving columns does not break the test. If the
    // title is gone, -1 fails the ASSERT before it can be used as an index.
    int rate = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("比率(%)")) rate = c;
    ASSERT_GE(rate, 0);
    QStringList rates;
    for (int r = 0; r < 3; ++r) rates << m->index(r, rate).data().toString();
    // Sorted as text to be independent of the row order: 1.16667 comes before 10 because the point
    // sorts before the digit 0.
    rates.sort();
    EXPECT_EQ(rates, (QStringList{QStringLiteral("1.16667"), QStringLiteral("10"), QStringLiteral("10")}));
    // One character of the name is enough. It keeps both lines of 王小二 and drops 张师傅, so the
    // footers must add up to 2 + 1 = 3 hours, 100 + 50 = 150.00 and 10 + 5 = 15.00.
    child<QComboBox>(s.get(), "zxr")->setEditText(QStringLiteral("王"));
    s->query();
    EXPECT_EQ(s->grid()->rowCount(), 2);
    const QStringList sums = {s->grid()->footerText(4), s->grid()->footerText(5), s->grid()->footerText(7)};
    EXPECT_TRUE(sums[0].contains(QStringLiteral("3"))) << sums[0].toStdString();
    EXPECT_TRUE(sums[1].contains(QStringLiteral("150.00"))) << sums[1].toStdString();
    EXPECT_TRUE(sums[2].contains(QStringLiteral("15.00"))) << sums[2].toStdString();
    test::saveScreenshot(s.get(), QStringLiteral("repair2-commission"));
}

TEST(RepairQueries, ComplaintHistoryShowsTextsAndDeletesExactlyOne) {
    Messages msg;
    App app;
    // Every complaint gets the same customer name and ShortCode, so a search by customer finds all
    // of them while plate and date still tell them apart.
    auto complaint = [&](const char* dh, const char* date, const char* plate, const char* text) {
        app.f.db().insertRow(QStringLiteral("kv_wxgl_tsgl"),
                             {{QStringLiteral("vm_dh"), QString::fromLatin1(dh)}, {QStringLiteral("tsrq"), QString::fromLatin1(date)},
                              {QStringLiteral("cphm"), QString::fromUtf8(plate)}, {QStringLiteral("tsnr"), QString::fromUtf8(text)},
                              {QStringLiteral("khmc"), QStringLiteral("ABC")}, {QStringLiteral("khmc_ty"), QStringLiteral("@@XYZ")}});
    };
    complaint("TS20261214-0001", "2026-12-14", "京A12345", "刹车异响");
    complaint("TS20261201-0001", "2026-12-01", "京A12345", "漏油");
    complaint("TS20261214-0002", "2026-12-14", "沪B1", "等待太久");
    auto s = openScreen<TForm_wxgl_tsgl_lscx>(app, {{"cphm", "京A12345"}});
    // Both dates appear, as the plate unticks the date here too. The expected order is the reverse
    // of insertion, not that of number or date: TS20261201-0001 was inserted after
    // TS20261214-0001.
    EXPECT_EQ(numbers(s->grid()), (QStringList{QStringLiteral("TS20261201-0001"), QStringLiteral("TS20261214-0001")}));
    s->grid()->setCurrentRow(1);
    EXPECT_EQ(child<QPlainTextEdit>(s.get(), "tsnr")->toPlainText(), QStringLiteral("刹车异响"));
    // Exact customer: the name, or its ShortCode typed with or without "@@".
    child<QLineEdit>(s.get(), "cphm")->clear();
    // With the plate cleared and no date, the customer alone decides. XYZ is not the name ABC, so
    // the three rows can only come from the stored @@XYZ.
    s->toDate()->tick()->setChecked(false);
    child<QRadioButton>(s.get(), "R_jq")->setChecked(true);
    child<QLineEdit>(s.get(), "khmc")->setText(QStringLiteral("XYZ"));
    s->query();
    EXPECT_EQ(s->grid()->rowCount(), 3);
    // Row 0 is now TS20261214-0002, the complaint inserted last. The question must name it, and
    // two of the three must remain.
    s->grid()->setCurrentRow(0);
    msg.answers = {QMessageBox::Yes};
    press(s.get(), Qt::Key_F3);
    EXPECT_EQ(msg.last(), QStringLiteral("删除后数据将不能恢复，请慎重操作！\n\n确定要删除【TS20261214-0002】号单吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_tsgl")), 2);
}

TEST(RepairQueries, ThePlatePickerWritesIntoTheSearchBoxOfItsScreen) {
    Messages msg;
    App app;
    seed(app);
    // The picker finds vehicles in this table, not in the orders, so the plate needs a record
    // here. The record has a customer name on purpose: the last check expects that the name is not
    // carried over.
    app.f.db().exec(QStringLiteral("INSERT INTO kv_khgl_clda (cphm, cphm_ty, khmc, lxr, tzwl) VALUES ('京A12345', '@@JA12345', '北京顺风', '张三', '否')"));
    auto s = openScreen<TForm_wxgl_gjls>(app);
    // Set before the click, which blocks while the picker is open. An ASSERT failing inside leaves
    // just this lambda, not the test.
    onModal<TForm_wxgl_wxd_cphm>([](TForm_wxgl_wxd_cphm* p) {
        QTest::keyClicks(p->findChild<QLineEdit*>(QStringLiteral("cphm")), QStringLiteral("12345"));
        ASSERT_EQ(p->grid()->rowCount(), 1);
        p->confirm();
    });
    child<QToolButton>(s.get(), "Btn_cphm")->click();
    EXPECT_EQ(child<QLineEdit>(s.get(), "cphm")->text(), QStringLiteral("京A12345"));
    EXPECT_EQ(child<QLineEdit>(s.get(), "khmc")->text(), QString());
}

// The settled-order, progress, commission and estimate-history lists and the line grids under
// them draw their footer row yellow with the sums in red.
TEST(RepairQueries, SumFootersAreRedOnYellow) {
    Messages msg;
    App app;
    seed(app);
    // The lines from seed have no vm_kdrq, so the commission screen would be empty without this
    // one. It also gives the progress screen's order a labour line.
    app.line("kv_wxgl_wxd_wxxm", QStringLiteral("WX2026120001"), {{"kd", "1"}, {"vm_kdrq", "2026-12-14"}, {"zxr", "王小二"}, {"gsf", "80"}, {"tcgz", "8"}});
    const QColor yellow(255, 255, 0);
    // Checks the footer twice: first the colour each summed column asks for, then the pixels
    // really drawn, since a colour that is set may still not be painted.
    auto check = [&](kv::ui::ListGrid* g, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(g->query());
        int sums = 0;
        for (const kv::ListColumn& c : g->query()->columns()) {
            if (!c.footerSum) continue;
            ++sums;
            EXPECT_EQ(QColor(c.footerColor), QColor(Qt::red)) << c.field.toStdString();
        }
        // Without this, a list that had lost all its sums would pass, because the loop would have
        // checked nothing.
        EXPECT_GT(sums, 0);
        // The footer is the second item in the grid's layout; a change to that layout has to be
        // followed here and in the complaint check below.
        QWidget* footer = g->layout()->itemAt(1)->widget();
        ASSERT_TRUE(footer);
        const QImage bar = footer->grab().toImage();
        // Sampled one pixel from the left edge at half height, to hit the background and not a
        // figure.
        EXPECT_EQ(QColor(bar.pixel(1, bar.height() / 2)), yellow);
        int red = 0;
        for (int x = 0; x < bar.width(); ++x)
            for (int y = 1; y < bar.height(); ++y) {
                const QColor p(bar.pixel(x, y));
                // The limits allow for smoothed letter edges, which are not pure red. Yellow does
                // not count, as its green is 255. More than five hits are required, so a few stray
                // pixels are not taken for a sum.
                if (p.red() > 180 && p.green() < 120 && p.blue() < 120) ++red;
            }
        EXPECT_GT(red, 5);
    };
    // Each screen's list, and the labour lines under it where it has them.
    auto screen = [&](std::unique_ptr<RepairQueryScreen> s, const char* what) {
        // The window is passed by value and so closes when the call ends, before the next
        // statement opens another one.
        ASSERT_GT(s->grid()->rowCount(), 0) << what;
        check(s->grid(), what);
        // A screen may have no labour grid, or one that has run no query; both are passed over.
        if (kv::ui::ListGrid* lines = s->linesGrid(LineKind::Labour); lines && lines->query()) check(lines, what);
    };
    screen(openScreen<TForm_wxgl_wxls_jscx>(app), "settled");
    screen(openScreen<TForm_wxgl_wxls_jdcx>(app), "progress");
    screen(openScreen<TForm_wxgl_gjls>(app), "estimate history");
    screen(openScreen<TForm_wxgl_wxls_tccx>(app), "commission");
    // The complaint history has no sums and keeps the plain footer.
    auto s = openScreen<TForm_wxgl_tsgl_lscx>(app);
    // The same pixel as in check, so the yellow above is shown to come with the sums and not from
    // every grid.
    const QImage bar = s->grid()->layout()->itemAt(1)->widget()->grab().toImage();
    EXPECT_NE(QColor(bar.pixel(1, bar.height() / 2)), yellow);
}

// Three pages of settled orders: a click into the list, Ctrl+End, then a click on a title shown
// there sorts the whole list by it; the grid stays where it is sideways, so a second click on the
// same title sorts it the other way.
TEST(RepairQueries, SettledOrdersCtrlEndThenATitleClickSortsTheWholeList) {
    Messages msg;
    App app;
    static const char* const models[] = {"捷达", "桑塔纳", "奥迪", "宝来", "帕萨特"};
    {
        // One transaction for all 583 rows spares a commit per row, and it is committed before the
        // screen opens and searches.
        kv::Transaction tx(app.f.db());
        // The number is padded to four digits, giving WX2026120001 to WX2026120583. As 2 and 5
        // share no factor, (i * 2) % 5 runs through all five models: 2, 4, 1, 3, 0. Equal models
        // are thus scattered over all pages, and sorting just the loaded rows would give a wrong
        // order.
        for (int i = 1; i <= 583; ++i)
            app.f.db().insertRow(QStringLiteral("kv_wxgl_wxd"), {{QStringLiteral("vm_dh"), QStringLiteral("WX202612%1").arg(i, 4, 10, QChar(u'0'))},
                                                                {QStringLiteral("save_bs"), QStringLiteral("1")},
                                                                {QStringLiteral("kd"), QStringLiteral("1")},
                                                                {QStringLiteral("kdrq"), QStringLiteral("2026-12-14")},
                                                                {QStringLiteral("cphm"), QStringLiteral("京A12345")},
                                                                {QStringLiteral("cx"), QString::fromUtf8(models[(i * 2) % 5])}});
        tx.commit();
    }
    auto s = openScreen<TForm_wxgl_wxls_jscx>(app);
    // Repeats the screen's opening filter in SQL, so that the database supplies the expected
    // order. If the screen's default filter changes, this has to change with it.
    const QString today = QStringLiteral("SELECT id, vm_dh FROM kv_wxgl_wxd WHERE vm_dh LIKE '%WX%' AND kd = '1' AND kdrq = '2026-12-14'");
    // The two expected orders differ just in the direction flag. Each model occurs well over a
    // hundred times, so vm_dh is named as well to settle the order among equals.
    kv::test::expectCtrlEndThenTitleClicksSort(s->grid(), QStringLiteral("cx"), QStringLiteral("vm_dh"),
                                               kv::test::sqlOrder(app.f.db(), today, QStringLiteral("cx"), false, QStringLiteral("vm_dh")),
                                               kv::test::sqlOrder(app.f.db(), today, QStringLiteral("cx"), true, QStringLiteral("vm_dh")));
}

// The lines of the selected order hold a figure that is no number: the search tells it once, and
// the order's other lines are read all the same.
TEST(RepairQueries, LinesWhoseTotalCannotBeFormedAreToldOncePerSearch) {
    Messages msg;
    App app;
    seed(app);
    // 0004 is used because it comes first in the history of this plate, so its lines are loaded
    // during the search itself. 面议 in gsf is text that cannot be summed; the part below has proper
    // figures.
    app.line("kv_wxgl_wxd_wxxm", QStringLiteral("WX2026120004"), {{"xh", "1"}, {"wxxmmc", "换油"}, {"gsf", "面议"}, {"kdgs", "10"}, {"kdd_bs", "否"}});
    app.line("kv_wxgl_wxd_wxpj", QStringLiteral("WX2026120004"),
             {{"xh", "1"}, {"ljmc", "机油"}, {"sl", "1"}, {"xsje", "50"}, {"kdje", "50"}, {"glid", "1"}, {"kdd_bs", "否"}});
    const QString told = QStringLiteral("序号为【1】的记录中，【工时费】“面议”不是数字，不能合计！");
    auto s = openScreen<TForm_wxgl_wxls_jscx>(app, {{"cphm", "京A12345"}});
    // The message depends on which order is selected, so the test stops here if it is another one.
    ASSERT_EQ(s->grid()->currentText(QStringLiteral("vm_dh")), QStringLiteral("WX2026120004"));
    EXPECT_EQ(msg.texts, QStringList{told});
    // The line with the bad figure is still shown; what fails is its total, and the parts grid is
    // filled as usual.
    EXPECT_EQ(s->linesGrid(LineKind::Labour)->rowCount(), 1);
    EXPECT_EQ(s->linesGrid(LineKind::Parts)->rowCount(), 1);
    // Emptied so that the second search is counted alone. It must tell the message again, once:
    // having told it before does not silence it.
    msg.texts.clear();
    s->query();
    EXPECT_EQ(msg.texts, QStringList{told});
}

// A date bound typed that is no date is refused by the list prints and the export by name, as
// 查询 refuses it: nothing is printed or written, and the box has the focus.
TEST(RepairQueries, ADateBoundThatIsNoDateIsRefusedByPrintsAndExport) {
    // Pairs a screen with the key of its print or export. The lambdas name their return type
    // because each opens a different class, and all must fit the one function type.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<RepairQueryScreen>(App&)> open;
        Qt::Key key;
    };
    const Case cases[] = {
        {"出厂结算查询 打印", [](App& a) -> std::unique_ptr<RepairQueryScreen> { return openScreen<TForm_wxgl_wxls_jscx>(a); }, Qt::Key_F8},
        {"出厂结算查询 导出", [](App& a) -> std::unique_ptr<RepairQueryScreen> { return openScreen<TForm_wxgl_wxls_jscx>(a); }, Qt::Key_F11},
        {"估价历史查询 打印", [](App& a) -> std::unique_ptr<RepairQueryScreen> { return openScreen<TForm_wxgl_gjls>(a); }, Qt::Key_F9},
        {"工时提成查询 打印",
         [](App& a) -> std::unique_ptr<RepairQueryScreen> {
             // None of the lines from seed has a vm_kdrq, so without this one the commission list
             // would be empty and the ASSERT on its row count would stop the case.
             a.line("kv_wxgl_wxd_wxxm", QStringLiteral("WX2026120003"),
                    {{"kd", "1"}, {"vm_kdrq", "2026-12-14"}, {"zxr", "王小二"}, {"gsf", "100"}, {"tcbl", "10"}, {"tcgz", "10"}});
             return openScreen<TForm_wxgl_wxls_tccx>(a);
         },
         Qt::Key_F9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Messages msg;
        App app;
        seed(app);
        // Declared after app and msg, so the window is destroyed before them at the end of each
        // round.
        const auto s = c.open(app);
        // Without date bounds the list is sure to have rows. A print that then does nothing is
        // refused because of the date, not for want of data.
        s->fromDate()->tick()->setChecked(false);
        s->toDate()->tick()->setChecked(false);
        s->query();
        ASSERT_GT(s->grid()->rowCount(), 0);
        kv::ui::DateBox* to = s->toDate()->edit();
        to->setFocus();
        QTest::keyClicks(to, QStringLiteral("2026-13-01"));
        // The wording is taken from the box itself, as its beginning names the field and may
        // differ between screens. Just the ending is fixed here: month 13 makes the text no date.
        const QString said = to->typedTextMessage();
        EXPECT_TRUE(said.endsWith(QStringLiteral("“2026-13-01”不是日期，请重新输入！"))) << said.toStdString();

        msg.texts.clear();
        // What a print or an export would open is caught and counted, never waited for.
        const kv::test::CaughtOutput caught = kv::test::catchOutput([&] { press(s.get(), c.key); });
        // Exactly one message, the same as the box gives, so the refusal is neither repeated nor
        // followed by a second complaint from the print or export.
        EXPECT_EQ(msg.texts, QStringList{said});
        EXPECT_EQ(caught.previews, 0);
        EXPECT_FALSE(caught.fileWritten);
        EXPECT_TRUE(to->hasFocus());
    }
}

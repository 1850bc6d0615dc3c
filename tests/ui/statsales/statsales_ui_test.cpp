// The statistics of sales, quotations, sales returns and repair orders used offscreen as a
// bookkeeper would, from the main menu: the lists and their filters, tab switching, footers and
// totals, the statement and detail windows, prints, exports, the text print and the delete.
#include "../../core/statsales/salesshop.h"
#include "support/caughtoutput.h"
#include "support/screenshots.h"
#include "support/textroom.h"

#include "db/dataplace.h"
#include "finance/ysk_dz.h"
#include "framework/datebox.h"
#include "framework/filedialogs.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "masterdata/ljmc_search.h"
#include "sales/xsgl_khcx.h"
#include "shell/main.h"
#include "framework/preview.h"
#include "shell/session.h"
#include "stats/cwgl_wxtj.h"
#include "stats/cwgl_xstj.h"
#include "stats/salesstatsprints.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace kv;

namespace kv::ui {
// Declared by hand, so the signatures have to match the definitions they are linked with.
void register_stats_sales_screens(ScreenCatalog& catalog);
void register_finance_screens(ScreenCatalog& catalog);
void register_sales_screens(ScreenCatalog& catalog);
}  // namespace kv::ui

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
// The opening lists show one day, and the tests count on the bills of this date being in them, so
// it has to agree with the day the session works with.
const QString kToday = QStringLiteral("2026-12-14");

// Stands in for the user at the message boxes: keeps each text and gives the scripted answers in
// turn, then Yes. With answers = {No}, the first question gets No and the next one Yes. Tests
// declare it before App and the screens, so it outlives them.
struct Messages {
    QStringList texts;
    std::deque<QMessageBox::StandardButton> answers;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            texts << text;
            // Yes without a script, so prints and deletes go ahead unless a test says otherwise.
            if (answers.empty()) return QMessageBox::Yes;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    // The hook captured this, so it must not outlive the object.
    ~Messages() { ui::setMessageHook({}); }
};

// A shop with its session and data from the base class, plus what the screens need to run. The
// base is built first, so f.session() is there for ctx, and ctx comes last because it takes the
// members above it.
struct App : test::SalesShop {
    QTemporaryDir dataDir;
    DataPlace place{dataDir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    // The finance and sales screens are registered too, because the statistics open windows from
    // other areas, such as a bill's statement and the customer look-up.
    App() {
        ui::register_stats_sales_screens(screens);
        ui::register_finance_screens(screens);
        ui::register_sales_screens(screens);
    }
    // Takes "*qx287@" out of the rights of the running login; the table is not touched. The marks
    // on both sides keep a short code from cutting into a longer one. Tests call it before they
    // build the screen, whose buttons are then checked.
    void withoutRight(const char* code) {
        f.session().loginState().userRights.remove(QStringLiteral("*%1@").arg(QString::fromLatin1(code)), Qt::CaseInsensitive);
    }
    // Counts the log entries equal to the whole text, not those that merely contain it.
    int logCount(const QString& text) { return logs().count(text); }
    // Switches to the text print and sends it to device, which may be a path such as /dev/null or
    // the name of a print queue.
    void printTo(const char* device) {
        // The settings in force are the row with the highest id, so just that one is changed.
        db().exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET kv_dyys = '打印退纸', kv_dyj = :d, kv_tzs = '0', kv_zzs = '0' "
                                 "WHERE id = (SELECT max(id) FROM vm64_xtsz_cstwo)"),
                  {{QStringLiteral("d"), QString::fromLatin1(device)}});
        // The session keeps the settings it has read, so without this the next print would still
        // use the old device.
        f.session().reloadSettings();
    }
};

// Runs act on the next visible modal window of type T. It has to be called before the step that
// opens the window, since that step returns only when the window is closed. act must therefore
// close the window itself, or the step would not come back.
template <class T>
void onModal(std::function<void(T*)> act) {
    // Has no parent, so both ways out, found or given up, stop it and delete it.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Shared through a pointer, because the lambda's own captures are const and could not be
    // counted up.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            // Stopped before act runs: act may open further windows with event loops of their own,
            // and a timer still ticking there would call act a second time.
            timer->stop();
            timer->deleteLater();
            QApplication::setActiveWindow(w);
            act(w);
        } else if (++*tries > 500) {
            // At 10 ms a tick this gives up after about five seconds. It records the failure but
            // closes nothing.
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
        }
    });
    timer->start();
}

// Finds a control by object name. A missing one is recorded with its name and null is returned,
// which most callers use at once, so the name has to exist on that screen.
template <class T = QWidget>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

void press(QWidget* w, Qt::Key key) {
    // Shortcuts and focus depend on the active window, so it is set anew before each key. Passing
    // the screen itself sends the key to the window, passing a box sends it to that box.
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, key);
}

// With both bounds off a search covers all dates.
void untickDates(QWidget* s, const char* from, const char* to) {
    child<QCheckBox>(s, from)->setChecked(false);
    child<QCheckBox>(s, to)->setChecked(false);
}

// Five bills, each there for a filter. The last three figures are the sale, its cost and what is
// still owed. Two sales of today give 100 + 250.5 = 350.50 and a profit of 40 + 50.50 = 90.50. One
// sale is of an earlier day, one has kd '0' and must stay out of the lists, and one is a quotation
// (BJ).
void salesData(App& app) {
    app.bill(S("XS20261214-0001"), S("华通汽修"), kToday, "100", "60", "0");
    app.bill(S("XS20261214-0002"), S("宏达运输"), kToday, "250.5", "200", "50.5");
    app.bill(S("XS20261201-0001"), S("华通汽修"), S("2026-12-01"), "80", "50", "0");
    app.bill(S("XS20261214-0003"), S("华通汽修"), kToday, "999", "1", "0", {{QStringLiteral("kd"), QStringLiteral("0")}});
    app.bill(S("BJ20261214-0001"), S("华通汽修"), kToday, "70", "0", "70");
    // The lines add up to their bills: 2 × 30 + 1 × 40 = 100 and 3 × 83.5 = 250.50. Their cost is
    // 40 + 20 + 200.0001 = 260.0001, which puts the rounding of the footers to the test.
    app.line(S("XS20261214-0001"), S("A100"), S("机油滤清器"), "2", "30", "20");
    app.line(S("XS20261214-0001"), S("B200"), S("刹车片"), "1", "40", "20");
    app.line(S("XS20261214-0002"), S("A100"), S("机油滤清器"), "3", "83.5", "66.6667");
    app.line(S("BJ20261214-0001"), S("A100"), S("机油滤清器"), "1", "70", "0");
}

TEST(SalesStatsScreen, SalesFromTheMenuListsTotalsAndSwitchesTabs) {
    Messages msg;
    App app;
    salesData(app);
    QTemporaryDir out;
    TForm_main main(app.ctx);
    bool ran = false;
    // Runs inside main.runItem() at the end of the test, which returns once the screen is
    // rejected. ran proves that the menu item opened this screen at all.
    onModal<SalesStatsScreen>([&](SalesStatsScreen* s) {
        ran = true;
        EXPECT_EQ(s->objectName(), S("TForm_cwgl_xstj"));
        EXPECT_EQ(s->windowTitle(), S("销售单统计"));
        EXPECT_EQ(child<QLineEdit>(s, "vm_dh_bs")->text(), S("XS"));
        // Opening: "001" and two bill searches; today's settled sales bills, newest first.
        EXPECT_EQ(app.logs(), (QStringList{S("001"), S("销售单统计－单据(查询)"), S("销售单统计－单据(查询)")}));
        // With just the second date ticked the bill of 2026-12-01 is not listed: a single bound
        // means that day alone, not everything up to it.
        EXPECT_FALSE(child<QCheckBox>(s, "C_vm_rq1")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(s, "C_vm_rq2")->isChecked());
        EXPECT_EQ(s->billGrid()->rowCount(), 2);
        EXPECT_EQ(s->billGrid()->currentText(QStringLiteral("vm_dh")), S("XS20261214-0002"));
        EXPECT_EQ(s->billGrid()->footerText(6), S("￥350.50"));  // 配件金额
        // (100 - 60) + (250.50 - 200) = 90.50.
        EXPECT_EQ(s->billTotals().profit.fixed(2), S("90.50"));
        EXPECT_EQ(child<QComboBox>(s, "vm_fkfs")->currentText(), QString());
        // The column over kv_ysje_true is the bill's 实际应收, as on every other screen: 250.50 on the
        // current bill, of which 200 came in; no column calls it what was received.
        {
            // The columns are found by title, so the check on the neighbouring column does not
            // hang on a fixed number.
            const QAbstractItemModel* m = s->billGrid()->view()->model();
            QStringList titles;
            for (int c = 0; c < m->columnCount(); ++c) titles << m->headerData(c, Qt::Horizontal).toString();
            EXPECT_FALSE(titles.contains(S("实收金额")));
            const int due = int(titles.indexOf(S("实际应收")));
            ASSERT_GE(due, 0);
            EXPECT_EQ(m->index(0, due).data().toString(), S("250.50"));
            EXPECT_EQ(titles.value(due + 1), S("已收金额"));
            // 250.50 due less the 50.50 still owed.
            EXPECT_EQ(m->index(0, due + 1).data().toString(), S("200.00"));
        }
        test::saveScreenshot(s, QStringLiteral("statsales-xstj-bills"));

        // All dates, only settled ones ("是").
        untickDates(s, "C_vm_rq1", "C_vm_rq2");
        // The second entry keeps the bills with nothing owed: 0001 of today and the one of
        // 2026-12-01. 0002 still owes 50.50 and drops out.
        child<QComboBox>(s, "vm_sfjq")->setCurrentIndex(1);
        press(child<QLineEdit>(s, "vm_dh"), Qt::Key_Insert);
        EXPECT_EQ(s->billGrid()->rowCount(), 2);
        EXPECT_EQ(s->billGrid()->currentText(QStringLiteral("vm_dh")), S("XS20261201-0001"));

        // Customer by pinyin initials with 精确查询.
        child<QComboBox>(s, "vm_sfjq")->setCurrentIndex(-1);
        child<QRadioButton>(s, "R_jq")->setChecked(true);
        // The initials of 宏达运输 match even with the exact search, which the name typed in part
        // would not have to.
        child<QLineEdit>(s, "wldw")->setText(QStringLiteral("hdys"));
        press(child<QLineEdit>(s, "wldw"), Qt::Key_Insert);
        EXPECT_EQ(s->billGrid()->rowCount(), 1);

        // 取消 empties the boxes and resets the dates, keeps the rows and the exact choice.
        press(child<QLineEdit>(s, "wldw"), Qt::Key_F4);
        EXPECT_EQ(child<QLineEdit>(s, "wldw")->text(), QString());
        EXPECT_TRUE(child<QCheckBox>(s, "C_vm_rq2")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(s, "R_jq")->isChecked());
        EXPECT_EQ(s->billGrid()->rowCount(), 1);
        // The emptied box and the date set back bring today's two bills again. R_jq is still on,
        // but with empty boxes it holds nothing back.
        press(s, Qt::Key_Insert);
        ASSERT_EQ(s->billGrid()->rowCount(), 2);

        // Enter on a bill: its statement.
        bool statement = false;
        // Set up before Return is pressed, because the statement opens inside that key press.
        onModal<TForm_ysk_dz>([&](TForm_ysk_dz* d) {
            statement = true;
            EXPECT_EQ(d->BillNo, S("XS20261214-0002"));
            EXPECT_EQ(d->lineGrid()->rowCount(), 1);
            d->reject();
        });
        press(s->billGrid()->view(), Qt::Key_Return);
        EXPECT_TRUE(statement);

        // The lines tab searches on showing it; the 付款方式 footer shows sales less cost.
        const int before = app.logCount(S("销售单统计－明细(查询)"));
        s->pages()->setCurrentIndex(1);
        // The tab change alone makes exactly one search.
        EXPECT_EQ(app.logCount(S("销售单统计－明细(查询)")), before + 1);
        EXPECT_EQ(s->lineGrid()->rowCount(), 3);
        // 350.5 - 260.0001 = 90.4999, shown as 90.50.
        EXPECT_EQ(s->lineGrid()->footerText(18), S("￥90.50"));  // 350.5 - 260.0001
        EXPECT_EQ(s->lineGrid()->footerText(16), S("￥90.50"));  // the stored line profits
        // 2 + 1 + 3 pieces.
        EXPECT_EQ(s->lineGrid()->footerText(9), S("6"));
        test::saveScreenshot(s, QStringLiteral("statsales-xstj-lines"));
        child<QLineEdit>(s, "ljmc")->setText(QStringLiteral("WBX"));
        press(child<QLineEdit>(s, "ljmc"), Qt::Key_Insert);
        EXPECT_EQ(s->lineGrid()->rowCount(), 3);
        // Part of the number is enough: B2 finds B200, whose profit is 40 - 20 = 20.
        child<QLineEdit>(s, "ljdh")->setText(QStringLiteral("B2"));
        press(child<QLineEdit>(s, "ljdh"), Qt::Key_Insert);
        EXPECT_EQ(s->lineGrid()->rowCount(), 1);
        EXPECT_EQ(s->lineGrid()->footerText(18), S("￥20.00"));

        // Print (question, then the preview) and export of the lines.
        onModal<ui::TForm_preview>([](ui::TForm_preview* p) { p->reject(); });
        press(s, Qt::Key_F9);
        EXPECT_TRUE(msg.texts.contains(S("确定要打印吗？")));
        EXPECT_EQ(app.logs().last(), S("销售单统计－明细(打印)"));
        // Keeps the file name the dialog offers but puts it into the temporary folder, so the
        // check below also proves the offered name.
        kv::ui::answerNextFileDialog([&](QFileDialog& fd) {  // the name offered: the screen and the tab
            return QDir(out.path()).filePath(QFileInfo(fd.selectedFiles().value(0)).fileName());
        });
        press(s, Qt::Key_F11);
        EXPECT_TRUE(QFileInfo(out.filePath(S("销售单统计－销售明细.xlsx"))).isFile()) << msg.texts.join(u'|').toStdString();
        EXPECT_EQ(app.logs().last(), S("销售单统计－明细(导出)"));

        // Back on tab 1 the bill search runs again.
        const int bills = app.logCount(S("销售单统计－单据(查询)"));
        s->pages()->setCurrentIndex(0);
        EXPECT_EQ(app.logCount(S("销售单统计－单据(查询)")), bills + 1);
        // Ends the screen's event loop, and with it runItem().
        s->reject();
    });
    main.runItem(QStringLiteral("N6_2_1"));
    EXPECT_TRUE(ran);
}

TEST(SalesStatsScreen, QuotationModeRightsAndTextPrint) {
    Messages msg;
    App app;
    salesData(app);
    // Removed before the menu opens the screen, so the export button is disabled and F11 must be
    // refused as well.
    app.withoutRight("qx287");  // export of the quotation list
    TForm_main main(app.ctx);
    bool ran = false;
    onModal<SalesStatsScreen>([&](SalesStatsScreen* s) {
        ran = true;
        EXPECT_EQ(s->windowTitle(), S("销售报价单统计"));
        EXPECT_EQ(s->pages()->tabText(0), S("报价单号"));
        EXPECT_EQ(s->pages()->tabText(1), S("报价配件"));
        // Of the five bills just the quotation is listed; the sales of the same day stay out.
        EXPECT_EQ(s->billGrid()->rowCount(), 1);
        EXPECT_EQ(s->billGrid()->currentText(QStringLiteral("vm_dh")), S("BJ20261214-0001"));
        EXPECT_EQ(app.logs().at(1), S("销售报价单统计－单据(查询)"));
        EXPECT_TRUE(child<QPushButton>(s, "xpBitBtn3")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(s, "xpBitBtn4")->isEnabled());
        const int logs = int(app.logs().size());
        press(s, Qt::Key_F11);  // no right: nothing
        // The key has to respect the right by itself; a disabled button alone would not stop it.
        EXPECT_EQ(int(app.logs().size()), logs);

        // Text print to a port that takes it: no preview, no log row.
        app.printTo("/dev/null");
        // The texts are emptied before each print, so that the counts below belong to that print
        // alone.
        msg.texts.clear();
        press(s, Qt::Key_F9);
        EXPECT_EQ(msg.texts, QStringList{S("确定要打印吗？")});
        EXPECT_EQ(int(app.logs().size()), logs);
        // A port that is not there: the printer fault.
        app.printTo("/dev/kv-no-such-port");
        msg.texts.clear();
        press(s, Qt::Key_F9);
        ASSERT_EQ(msg.texts.size(), 2);
        // The question comes first and the fault after it, since the port is not tried until the
        // user has agreed.
        EXPECT_EQ(msg.texts[1], S("未安装打印机或打印机驱动程序错误？"));
        // No answered: nothing printed.
        msg.texts.clear();
        // The missing port is still set, so the single text also shows that nothing was sent after
        // No.
        msg.answers = {QMessageBox::No};
        press(s, Qt::Key_F9);
        EXPECT_EQ(msg.texts.size(), 1);
        s->reject();
    });
    main.runItem(QStringLiteral("N6_2_3"));
    EXPECT_TRUE(ran);
}

// A printer queue whose print command keeps what it gets in `out`, while it lives.
struct SpoolQueue {
    // Declared first because out is a path inside it.
    QTemporaryDir dir;
    QString out = dir.filePath(QStringLiteral("out.prn"));
    // Read before the constructor changes PATH, so that the destructor can put it back.
    QByteArray path = qgetenv("PATH");
    explicit SpoolQueue(App& app) {
        // A small script named lp that writes whatever comes in on its standard input to out,
        // replacing what was there.
        QFile lp(dir.filePath(QStringLiteral("lp")));
        lp.open(QIODevice::WriteOnly);
        lp.write("#!/bin/sh\ncat > '" + QFile::encodeName(out) + "'\n");
        lp.close();
        // Without the execute bit the script would be passed over in the search of PATH.
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Put in front, so this lp is found before the system's; the rest of PATH stays, because
        // the script itself needs cat.
        qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
        // A plain name and not a path under /dev, so the print goes to the queue through lp.
        app.printTo("kvtest");
    }
    ~SpoolQueue() { qputenv("PATH", path); }
    // What was printed since the last take ("" when nothing).
    QString take() {
        // No file means that nothing was printed, which the tests compare with an empty string.
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly)) return {};
        // The text print sends GBK bytes, so they are decoded before Chinese text can be compared.
        const QString text = QStringDecoder("GBK").decode(f.readAll());
        // Removed once read, so a later print that sends nothing cannot be mistaken for this one.
        f.remove();
        return text;
    }
};

// A settled bill whose 配件金额 is no number: each search tells it once (the opening too), and
// the text print of a list that holds it refuses, naming it, and sends nothing: never the total
// of the search before, nor 0.00.
TEST(SalesStatsScreen, ATotalThatCannotBeFormedIsToldOncePerSearchAndNeverPrinted) {
    Messages msg;
    App app;
    salesData(app);
    // Both the amount and its companion kv_pjje_px get the text, so neither can supply a number
    // for the total.
    app.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET kv_pjje = '询价', kv_pjje_px = '询价' WHERE vm_dh = 'XS20261214-0002'"));
    SpoolQueue printer(app);
    // Shown without exec(), so the test goes on at once and can press keys from outside, with no
    // onModal around it.
    TForm_cwgl_xstj s(app.ctx, nullptr, QStringLiteral("XS"));
    s.show();
    const QString told = S("单据编号为【XS20261214-0002】的记录中，【配件金额】“询价”不是数字，不能合计！");
    // Opening logs two searches, as the next line counts, yet the user is told once.
    EXPECT_EQ(msg.texts, QStringList{told});
    EXPECT_EQ(app.logCount(S("销售单统计－单据(查询)")), 2);  // the opening's and the tab's
    EXPECT_EQ(s.billGrid()->rowCount(), 2);
    // The footer stays empty rather than showing 100.00, the sum of the one row that can be added.
    EXPECT_EQ(s.billGrid()->footerText(6), QString());

    // One customer: the list and its own total print.
    child<QLineEdit>(&s, "wldw")->setText(S("华通"));
    msg.texts.clear();
    press(child<QLineEdit>(&s, "wldw"), Qt::Key_Insert);
    ASSERT_EQ(s.billGrid()->rowCount(), 1);
    EXPECT_TRUE(msg.texts.isEmpty());
    press(&s, Qt::Key_F9);
    EXPECT_EQ(msg.texts, QStringList{S("确定要打印吗？")});
    EXPECT_TRUE(printer.take().contains(S("合计：  配件金额：￥100.00   配件成本：￥60.00   配件利润：￥40.00")));

    // The whole list again: told once; its print refuses and sends nothing.
    child<QLineEdit>(&s, "wldw")->clear();
    msg.texts.clear();
    press(child<QLineEdit>(&s, "wldw"), Qt::Key_Insert);
    EXPECT_EQ(msg.texts, QStringList{told});
    msg.texts.clear();
    press(&s, Qt::Key_F9);
    // The refusal follows the question and says 不能打印 where the search said 不能合计.
    EXPECT_EQ(msg.texts, (QStringList{S("确定要打印吗？"), S("单据编号为【XS20261214-0002】的记录中，【配件金额】“询价”不是数字，不能打印！")}));
    EXPECT_EQ(printer.take(), QString());

    // The lines tab alike, for a line whose selling amount is no number.
    app.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET sxsj_hj = 'abc' WHERE vm_dh = 'XS20261214-0002'"));
    msg.texts.clear();
    // Showing the tab runs its search, which does the telling.
    s.pages()->setCurrentIndex(1);
    EXPECT_EQ(msg.texts, QStringList{S("单据编号为【XS20261214-0002】的记录中，【销售金额】“abc”不是数字，不能合计！")});
    msg.texts.clear();
    press(&s, Qt::Key_F9);
    EXPECT_EQ(msg.texts, (QStringList{S("确定要打印吗？"), S("单据编号为【XS20261214-0002】的记录中，【销售金额】“abc”不是数字，不能打印！")}));
    EXPECT_EQ(printer.take(), QString());
}

TEST(SalesStatsScreen, PrintOfAnEmptyListAsksNothing) {
    Messages msg;
    App app;
    // No data was put in, so the opening search finds nothing.
    TForm_cwgl_xstj s(app.ctx, nullptr, QStringLiteral("XS"));
    s.show();
    ASSERT_EQ(s.billGrid()->rowCount(), 0);
    press(&s, Qt::Key_F9);
    EXPECT_TRUE(msg.texts.isEmpty());
    // The statement does not open from an empty grid either.
    s.openStatement();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(SalesReturnStatsScreen, ReturnsTabsLookUpPrintAndExport) {
    Messages msg;
    App app;
    app.salesReturn(S("XSTH20261214-0001"), S("XS20261201-0001"), S("华通汽修"), kToday, "60", "0");
    app.salesReturn(S("XSTH20261214-0002"), S("XS20261202-0001"), S("宏达运输"), kToday, "30", "30");
    // The last argument marks this return '0', and it must stay out: the footer below is 60 + 30 =
    // 90 without its 9.
    app.salesReturn(S("XSTH20261214-0003"), S("XS20261202-0002"), S("宏达运输"), kToday, "9", "9", QStringLiteral("0"));
    app.returnLine(S("XSTH20261214-0001"), S("XS20261201-0001"), S("机油滤清器"), "2", "30");
    app.returnLine(S("XSTH20261214-0002"), S("XS20261202-0001"), S("刹车片"), "1", "30");
    // The look-up lists customers from this table, so the one customer put in is its first row.
    app.db().insertRow(QStringLiteral("kv_khgl_khda"),
                       {{QStringLiteral("khmc"), S("宏达运输")}, {QStringLiteral("khmc_ty"), S("@@HDYS")}, {QStringLiteral("lxr"), S("李四")}});
    QTemporaryDir out;
    TForm_main main(app.ctx);
    bool ran = false;
    onModal<SalesStatsScreen>([&](SalesStatsScreen* s) {
        ran = true;
        EXPECT_EQ(s->objectName(), S("TForm_cwgl_xsthtj"));
        EXPECT_EQ(s->windowTitle(), S("销售退货单统计"));
        // One search and one log entry on opening, where the sales screen writes "001" and
        // searches twice.
        EXPECT_EQ(app.logs(), QStringList{S("销售退货单统计－单据(查询)")});
        EXPECT_EQ(s->billGrid()->rowCount(), 2);
        EXPECT_EQ(s->billGrid()->footerText(5), S("￥90.00"));
        test::saveScreenshot(s, QStringLiteral("statsales-xsthtj-bills"));

        // The customer look-up writes into this screen's box; nothing is searched until 查询.
        onModal<CustomerLookup>([](CustomerLookup* l) {
            // form_bs names the screen that asked, which decides whose box the chosen customer
            // goes into.
            EXPECT_EQ(l->findChild<QLineEdit*>(QStringLiteral("form_bs"))->text(), QStringLiteral("xsthlscx_tj"));
            l->searchAll();
            l->grid()->setCurrentRow(0);
            l->confirm();
        });
        child<QToolButton>(s, "SB_wldw")->click();
        EXPECT_EQ(child<QLineEdit>(s, "wldw")->text(), S("宏达运输"));
        EXPECT_EQ(s->billGrid()->rowCount(), 2);
        press(s, Qt::Key_Insert);
        // 0003 belongs to the same customer but stays out, so one return is left.
        EXPECT_EQ(s->billGrid()->rowCount(), 1);

        // Tab 2 searches on showing; found by the sales bill number too.
        s->pages()->setCurrentIndex(1);
        EXPECT_EQ(app.logs().last(), S("销售退货单统计－明细(查询)"));
        // Both lines are there although the first tab is still limited to one customer: each tab
        // has its own filters.
        EXPECT_EQ(s->lineGrid()->rowCount(), 2);
        child<QLineEdit>(s, "vm_dh1")->setText(QStringLiteral("XS20261201"));
        press(s, Qt::Key_Insert);
        EXPECT_EQ(s->lineGrid()->rowCount(), 1);
        EXPECT_EQ(s->lineGrid()->currentText(QStringLiteral("ljmc")), S("机油滤清器"));
        test::saveScreenshot(s, QStringLiteral("statsales-xsthtj-lines"));
        // Back to tab 1: no search.
        const int logs = int(app.logs().size());
        s->pages()->setCurrentIndex(0);
        // Unlike the sales screen, which searches again whenever its first tab is shown.
        EXPECT_EQ(int(app.logs().size()), logs);

        // The grid print: the rows with the footer's sums under them, no page header or footer text.
        QStringList printed;
        onModal<ui::TForm_preview>([&](ui::TForm_preview* p) {
            // The cast gives null for another kind of document. printed then stays empty and the
            // checks below fail, instead of the test reading something that is not there.
            if (const auto* doc = dynamic_cast<const kv::report::Document*>(&p->document())) printed = test::printedTexts(*doc);
            p->reject();
        });
        press(s, Qt::Key_F9);
        EXPECT_EQ(printed.value(0), S("退货单号"));
        // One record, because the first tab still holds the result for the chosen customer.
        EXPECT_EQ(printed.value(printed.size() - 1), S("共有[1]条记录"));
        QStringList footer;
        for (int i = 0; i < 12; ++i) footer << s->billGrid()->footerText(i);
        EXPECT_EQ(footer.value(0), S("合计"));
        const qsizetype at = printed.indexOf(S("合计"));
        ASSERT_GE(at, 0);
        // The twelve texts from 合计 on are the footer cells in column order, empty ones included,
        // so the paper repeats what the screen shows.
        EXPECT_EQ(printed.mid(at, 12), footer);

        // An empty grid still prints (the grid print, no question) and exports, with their rows.
        child<QLineEdit>(s, "vm_dh_th")->setText(QStringLiteral("nothing"));
        press(s, Qt::Key_Insert);
        ASSERT_EQ(s->billGrid()->rowCount(), 0);
        msg.texts.clear();
        // Set up although the list is empty, because this grid print still opens its preview.
        onModal<ui::TForm_preview>([](ui::TForm_preview* p) { p->reject(); });
        press(s, Qt::Key_F9);
        EXPECT_TRUE(msg.texts.isEmpty());
        EXPECT_EQ(app.logs().last(), S("销售退货单统计－单据(打印)"));
        // An empty name is what a cancelled file dialog gives. The export is logged all the same.
        kv::ui::answerNextFileDialog([](QFileDialog&) { return QString(); });
        press(s, Qt::Key_F11);
        EXPECT_EQ(app.logs().last(), S("销售退货单统计－单据(导出)"));
        s->reject();
    });
    main.runItem(QStringLiteral("N6_2_2"));
    EXPECT_TRUE(ran);
}

TEST(SalesStatsPrints, ReportsCarryHeadRowsSumsAndCredit) {
    App app;
    salesData(app);
    // Works on the session alone: the documents are built and dumped as text without a window or a
    // printer.
    stats::SalesStatsRules r(app.f.session(), stats::SalesStatsKind::Sales);
    ui::SalesStatsPrintHead head{S("科沃汽配－销售清单"), S("全部客户"), stats::printDateText({}, {}), S("全部方式")};
    // An empty filter takes all dates, so the bill of 2026-12-01 counts too: sales 100 + 250.5 +
    // 80 = 430.50, cost 60 + 200 + 50 = 310.00, profit 120.50 and 50.50 on credit.
    const QString bills = ui::salesBillListDocument(head, r.billPrint(r.billFilter({}))).dump();
    for (const QString& t : {S("科沃汽配－销售清单"), S("客户名称：全部客户"), S("开单日期：未指定日期"), S("付款方式：全部方式"),
                             S("XS20261201-0001"), S("250.50"), S("430.50"), S("310.00"), S("120.50"), S("50.50"), S("Korvex软件")})
        EXPECT_TRUE(bills.contains(t)) << t.toStdString();
    // Its kd is '0', and its 999 is missing from the sums as well.
    EXPECT_FALSE(bills.contains(S("XS20261214-0003")));
    // Here the cost of 260.0001 is printed as 260.00, and the profit as 90.50.
    const QString lines = ui::salesLineListDocument(head, r.linePrint(r.lineFilter({}))).dump();
    for (const QString& t : {S("销售总额/成本总额/利润总额 合计："), S("机油滤清器"), S("350.50"), S("260.00"), S("90.50")})
        EXPECT_TRUE(lines.contains(t)) << t.toStdString();
}

// ---- Repair order statistics ----

void repairData(App& app) {
    // Two repair orders (WX) and one GJ order that the list must leave out. Only the first order
    // has lines: parts for 300 + 200, labour of 50 and 40 with different last flags, and 15 of
    // other charges.
    app.order(S("WX202612140001"), S("京A12345"), S("华通物流"), kToday, "1000", "0");
    app.order(S("WX202612140002"), S("京B88888"), S("宏达运输"), kToday, "500", "200");
    app.order(S("GJ202612140001"), S("京A12345"), S("华通物流"), kToday, "777", "0");
    app.part(S("WX202612140001"), "1", "300");
    app.part(S("WX202612140001"), "2", "200");
    app.labour(S("WX202612140001"), "1", "50", "1");
    app.labour(S("WX202612140001"), "2", "40", "0");
    app.other(S("WX202612140001"), "1", "15");
}

TEST(RepairStatsScreen, FiguresDetailDeleteAndPrint) {
    Messages msg;
    App app;
    repairData(app);
    TForm_main main(app.ctx);
    bool ran = false;
    onModal<TForm_cwgl_wxtj>([&](TForm_cwgl_wxtj* s) {
        ran = true;
        EXPECT_EQ(s->windowTitle(), S("维修单统计"));
        // This screen writes no log entries at all, which is checked again after the delete.
        EXPECT_TRUE(app.logs().isEmpty());
        EXPECT_EQ(s->grid()->rowCount(), 2);
        // 1000 + 500; the 777 of the GJ order is not in it.
        EXPECT_EQ(s->grid()->footerText(14), S("￥1,500.00"));
        // Just the labour line of 50 counts; the one of 40 has the flag '0'.
        EXPECT_EQ(child<QLabel>(s, "L_cltc")->text(), S("￥50.00"));
        EXPECT_EQ(child<QLabel>(s, "L_pjcb")->text(), S("￥500.00"));
        // 1,500 less 500 for parts and 50 for labour shares. The other charges of 15 are not taken
        // off.
        EXPECT_EQ(child<QLabel>(s, "L_lr")->text(), S("￥950.00"));
        test::saveScreenshot(s, QStringLiteral("statsales-wxtj"));

        // One order by its plate, exactly.
        child<QRadioButton>(s, "R_jq")->setChecked(true);
        child<QLineEdit>(s, "cphm")->setText(S("京A12345"));
        press(child<QLineEdit>(s, "cphm"), Qt::Key_Insert);
        ASSERT_EQ(s->grid()->rowCount(), 1);
        // 1,000 - 500 - 50 = 450.
        EXPECT_EQ(child<QLabel>(s, "L_lr")->text(), S("￥450.00"));

        // The detail window of the order.
        bool detail = false;
        onModal<TForm_cwgl_wxtj_mx>([&](TForm_cwgl_wxtj_mx* d) {
            detail = true;
            EXPECT_EQ(d->windowTitle(), S("维修单明细"));
            EXPECT_EQ(d->labourGrid()->rowCount(), 2);
            EXPECT_EQ(d->partsGrid()->rowCount(), 2);
            EXPECT_EQ(d->otherGrid()->rowCount(), 1);
            EXPECT_EQ(d->partsGrid()->footerText(9), S("￥0.00"));
            test::saveScreenshot(d, QStringLiteral("statsales-wxtj-mx"));
            press(d, Qt::Key_Escape);
        });
        press(s->grid()->view(), Qt::Key_Return);
        EXPECT_TRUE(detail);

        // The print of the list.
        onModal<ui::TForm_preview>([](ui::TForm_preview* p) { p->reject(); });
        press(s, Qt::Key_F9);

        // 取消: empty boxes, 模糊查询, the rows stay.
        press(s, Qt::Key_F4);
        EXPECT_EQ(child<QLineEdit>(s, "cphm")->text(), QString());
        EXPECT_TRUE(child<QRadioButton>(s, "R_mh")->isChecked());
        EXPECT_EQ(s->grid()->rowCount(), 1);

        // 删除: No keeps it; Yes removes the order with its lines; the figures stay.
        msg.answers = {QMessageBox::No};
        press(s, Qt::Key_F3);
        EXPECT_EQ(msg.texts.last(), S("删除后数据将不能恢复，且配件数量不能回归库存\n\n您确定要删除【WX202612140001】号单吗？？？"));
        EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
        // The second F3 needs the order still there, so both part lines must have survived the No.
        EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 2);
        press(s, Qt::Key_F3);
        EXPECT_EQ(s->grid()->rowCount(), 0);
        EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 0);
        EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd WHERE vm_dh = 'WX202612140001'")), 0);
        // The delete empties the list but does not work the figures out again; they are still
        // those of the deleted order.
        EXPECT_EQ(child<QLabel>(s, "L_lr")->text(), S("￥450.00"));
        EXPECT_TRUE(app.logs().isEmpty());
        s->reject();
    });
    main.runItem(QStringLiteral("N6_2_6"));
    EXPECT_TRUE(ran);
}

TEST(RepairStatsScreen, WithoutTheQueryRightTheOpeningListStillRuns) {
    Messages msg;
    App app;
    repairData(app);
    app.withoutRight("qx578");
    app.withoutRight("qx579");
    TForm_cwgl_wxtj s(app.ctx);
    // The opening search does not ask for the query right; the button and the Insert key do.
    s.show();
    EXPECT_FALSE(child<QPushButton>(&s, "BitBtn1")->isEnabled());
    EXPECT_EQ(s.grid()->rowCount(), 2);
    untickDates(&s, "C_vm_rq1", "C_vm_rq2");
    press(&s, Qt::Key_Insert);
    press(&s, Qt::Key_F3);
    // A delete would have asked first, so no message and three orders left mean that F3 did not
    // start.
    EXPECT_TRUE(msg.texts.isEmpty());
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd")), 3);
}

}  // namespace

namespace {

// Enter walks the filters in the screen's order and ends by running 查询.
// A date bound typed that is no date is refused by the prints and the exports by name, as 查询
// refuses it: nothing is printed, written or logged, and the box has the focus.
TEST(StatsPrints, ADateBoundThatIsNoDateIsRefusedByName) {
    // One run for each pair of screen and key; repair picks the screen and name labels a failure.
    struct Case {
        const char* name;
        bool repair;  // 维修单统计, else 销售单统计
        Qt::Key key;
    };
    const Case cases[] = {
        {"销售单统计 打印", false, Qt::Key_F9},
        {"销售单统计 导出", false, Qt::Key_F11},
        {"维修单统计 打印", true, Qt::Key_F9},
        {"维修单统计 导出", true, Qt::Key_F11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so that messages, logs and data of one case cannot reach the
        // next.
        Messages msg;
        App app;
        salesData(app);
        repairData(app);
        // Held by the common base class, so one body serves both screens. Declared after app, so
        // the screen is gone before the context it uses.
        std::unique_ptr<QDialog> s;
        if (c.repair) s = std::make_unique<TForm_cwgl_wxtj>(app.ctx);
        else s = std::make_unique<TForm_cwgl_xstj>(app.ctx, nullptr, QStringLiteral("XS"));
        s->show();
        QApplication::setActiveWindow(s.get());
        // Typing and the focus check at the end need a window that really is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
        auto* to = child<ui::DateBox>(s.get(), "vm_rq2");
        to->setFocus();
        // Empties the whole box first; otherwise the typed text would mix with the date already in
        // it.
        QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(to, Qt::Key_Delete);
        // There is no month 13, and the text has to stay in the box as typed for the message to
        // quote it.
        QTest::keyClicks(to, QStringLiteral("2026-13-01"));
        // Asked from the box itself, so the comparison below includes the name it gives the field.
        const QString said = to->typedTextMessage();
        EXPECT_TRUE(said.endsWith(S("“2026-13-01”不是日期，请重新输入！"))) << said.toStdString();

        const QStringList logs = app.logs();
        msg.texts.clear();
        // What a print or an export would open is caught and counted, never waited for.
        const kv::test::CaughtOutput caught = kv::test::catchOutput([&] { press(s.get(), c.key); });
        // The refusal is the one message: the print question must not come before the date has
        // been checked.
        EXPECT_EQ(msg.texts, QStringList{said});
        EXPECT_EQ(caught.previews, 0);
        EXPECT_FALSE(caught.fileWritten);
        EXPECT_EQ(app.logs(), logs);
        EXPECT_TRUE(to->hasFocus());
    }
}

TEST(StatsKeyboard, EnterWalksTheFiltersIntoTheQuery) {
    Messages msg;
    App app;
    repairData(app);
    TForm_cwgl_wxtj r(app.ctx);
    r.show();
    QApplication::setActiveWindow(&r);
    // The order in which Enter must go through the boxes; khdm is the last, and Enter there runs
    // the query.
    const char* order[] = {"cphm", "khmc", "lxr", "jcry", "vm_dh", "wxfl", "vm_fkfs", "vm_fplx", "vm_sfjq", "cx", "khdm"};
    child(&r, order[0])->setFocus();
    for (size_t i = 1; i < std::size(order); ++i) {
        // Sent to whatever has the focus now, so a box that was skipped or holds on to the focus
        // shows up at the next name.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(order[i]));
    }
    // A plate typed into the first box, then Enter through to 查询.
    child<QLineEdit>(&r, "khdm")->setFocus();
    // Without the day limit the plate alone decides.
    child<QCheckBox>(&r, "C_vm_rq2")->setChecked(false);
    child<QLineEdit>(&r, "cphm")->setText(QStringLiteral("B8"));
    QTest::keyClick(child<QLineEdit>(&r, "khdm"), Qt::Key_Return);
    // B8 is part of 京B88888 and not of 京A12345.
    EXPECT_EQ(r.grid()->rowCount(), 1);

    // A second shop with its own data and log, so the searches counted below are those of the
    // sales screen alone.
    App sales;
    salesData(sales);
    TForm_cwgl_xstj s(sales.ctx, nullptr, QStringLiteral("XS"));
    s.show();
    QApplication::setActiveWindow(&s);
    child<QCheckBox>(&s, "C_vm_rq2")->setChecked(false);
    // Part of the number finds XS20261201-0001, which shows just because the date was unticked
    // above.
    child<QLineEdit>(&s, "vm_dh")->setText(QStringLiteral("1201"));
    auto* salesman = child<QComboBox>(&s, "vm_ywy");
    salesman->setFocus();
    // Taken after opening, which already searched, so that the one search made by Enter can be
    // told apart.
    const int searches = sales.logCount(S("销售单统计－单据(查询)"));
    QTest::keyClick(salesman, Qt::Key_Return);
    EXPECT_EQ(sales.logCount(S("销售单统计－单据(查询)")), searches + 1);
    EXPECT_EQ(s.billGrid()->rowCount(), 1);
    // Home: the first filter; End: the salesman.
    press(&s, Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), salesman);
    press(&s, Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("vm_dh"));
}

}  // namespace

namespace {

// Tab 2: its own rights, and the part-name look-up writes into this screen's 零件名称 box.
TEST(SalesStatsScreen, LinesTabRightsAndPartNameLookUp) {
    Messages msg;
    App app;
    salesData(app);
    // Each tab has its own print right: the first tab's button stays enabled while the second
    // tab's is not.
    app.withoutRight("qx280");  // print of the sales lines
    // The look-up offers names from this table and not from the sold lines. ljmc_ty holds the
    // initials, and scp typed in small letters has to find them.
    app.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), S("B200")},
                                                        {QStringLiteral("ljmc"), S("刹车片")},
                                                        {QStringLiteral("ljmc_ty"), S("@@SCP")},
                                                        {QStringLiteral("kcsl"), S("5")}});
    TForm_cwgl_xstj s(app.ctx, nullptr, QStringLiteral("XS"));
    s.show();
    EXPECT_TRUE(child<QPushButton>(&s, "xpBitBtn3")->isEnabled());
    s.pages()->setCurrentIndex(1);
    EXPECT_FALSE(child<QPushButton>(&s, "xpBitBtn8")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&s, "xpBitBtn9")->isEnabled());
    ASSERT_EQ(s.lineGrid()->rowCount(), 3);
    bool looked = false;
    // Set up before the click, because the look-up is modal and the click returns only when it has
    // been confirmed.
    onModal<TForm_ljmc_search>([&](TForm_ljmc_search* l) {
        looked = true;
        EXPECT_EQ(l->findChild<QLineEdit*>(QStringLiteral("form_bs"))->text(), QStringLiteral("xstj"));
        EXPECT_EQ(l->names(), QStringList{S("刹车片")});
        l->confirm();
    });
    child<QLineEdit>(&s, "ljmc")->setText(QStringLiteral("scp"));
    child<QToolButton>(&s, "SB_ljmc")->click();
    EXPECT_TRUE(looked);
    EXPECT_EQ(child<QLineEdit>(&s, "ljmc")->text(), S("刹车片"));
    EXPECT_EQ(s.lineGrid()->rowCount(), 3);  // nothing searched until 查询
    press(&s, Qt::Key_Insert);
    // The name now filters the three lines down to the one for 刹车片.
    EXPECT_EQ(s.lineGrid()->rowCount(), 1);
}

}  // namespace

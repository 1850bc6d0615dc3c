// The sales, quotation, transfer and sales return histories offscreen: opened with the main
// menu's and a bill's arguments, filtered on their pages, a settled bill reprinted (preview and
// text) and deleted, the statement page, rights and the customer pick list.
#include "support/fixture.h"
#include "support/screenshots.h"
#include "support/titleclicks.h"

#include "../../core/saleshistory/saleshistoryfixture.h"

#include "db/collation.h"
#include "db/dataplace.h"
#include "framework/datefield.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "sales/xsgl_lscx.h"
#include "shell/mainmenu.h"
#include "framework/preview.h"
#include "textprint/salesreturntextprint.h"
#include "textprint/salestextprint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace kv::ui {
// Defined with the screens themselves; as they are only declared here, a changed parameter list
// shows up when linking, not when compiling this file.
void register_sales_screens(ScreenCatalog& catalog);
void register_masterdata_screens(ScreenCatalog& catalog);
}  // namespace kv::ui

namespace {

// Turns the bytes of a literal into a QString as UTF-8, so the Chinese texts compare right as long
// as the compiler stores narrow literals in UTF-8.
QString S(const char* s) { return QString::fromUtf8(s); }

// One test's whole world: session and database, data folder, window registry and screen catalog.
// The member order matters: `place` needs `dir`, and `ctx` takes the four things declared before
// it. Tests declare App first, then Messages, then the window, so the window goes first at the
// end, while the hook and the database still exist.
struct App {
    test::SessionFixture f;
    QTemporaryDir dir;
    DataPlace place{dir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog catalog;
    ui::AppContext ctx{f.session(), place, windows, catalog};
    // The screens must be in the catalog before open() can create one, and the bills must be in
    // the database before a window opens, since a window runs its first query while opening.
    App() {
        ui::register_sales_screens(catalog);
        ui::register_masterdata_screens(catalog);
        test::salesHistoryBills(f.db());
    }
    Database& db() { return f.db(); }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    // The function names written to the log, oldest first, so last() is the entry of the latest
    // action and comparing the whole list also catches a query that ran twice.
    QStringList log() {
        QStringList out;
        for (const Row& r : db().select(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id"))) out << r.text("gnmk");
        return out;
    }
    // Creates the screen by its catalog name and hands it its arguments before it is shown. It
    // gets no parent, so the returned pointer is its owner. The wait for activation is needed
    // because the tests read QApplication::focusWidget(), which is only set within an active
    // window.
    template <class T>
    std::unique_ptr<T> open(const QString& screen, const ui::ScreenArgs& args) {
        std::unique_ptr<T> w(qobject_cast<T*>(catalog.create(screen, ctx, nullptr, args)));
        EXPECT_TRUE(w) << screen.toStdString();
        ui::applyScreenArgs(w.get(), args);
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Takes screen name and arguments from the main menu's own table, so a test opens the window
    // as the menu entry does. "N5_2" and "N5_4" lead to the same class and differ in their
    // arguments.
    template <class T>
    std::unique_ptr<T> openItem(const char* item) {
        const ui::MainMenuItem* m = ui::mainMenuItem(QString::fromLatin1(item));
        EXPECT_TRUE(m) << item;
        return open<T>(m->screen, m->args);
    }
    // Switches printing to text on `device`, which the tests give as a queue name ("kvtest") or as
    // a port path ("/dev/..."). The row with the highest id is changed, and the settings are then
    // reloaded because the session works from a cached copy.
    void printAsText(const QString& device) {
        db().exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET kv_dyys = '打印退纸', kv_dyj = :d, kv_tzs = '0', kv_zzs = '0' "
                                 "WHERE id = (SELECT max(id) FROM vm64_xtsz_cstwo)"),
                  {{QStringLiteral("d"), device}});
        f.session().reloadSettings();
    }
};

// Answers every box: Yes (or No when `answerNo`), OK; keeps the texts.
struct Messages {
    QStringList texts;
    bool answerNo = false;
    // The hook keeps a pointer to this object, so it must stay where it is while boxes can appear.
    // A box offering Yes is taken as a question and answered by `answerNo`, which is read anew for
    // each box and may be changed between two keys; other boxes get OK.
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons buttons) {
            texts << text;
            if (buttons.testFlag(QMessageBox::Yes)) return answerNo ? QMessageBox::No : QMessageBox::Yes;
            return QMessageBox::Ok;
        });
    }
    // Removes the hook before `texts` goes away; otherwise a later box would write into a
    // destroyed object.
    ~Messages() { ui::setMessageHook({}); }
};

// Runs `act` on the next modal window of type T. Call it before the key or click that opens the
// dialog: that call returns only when the dialog closes, and the timer fires inside the dialog's
// own event loop. `act` must therefore close the dialog, or the test hangs there. Modal windows of
// another type are passed over and the polling goes on.
template <class T>
void onModal(std::function<void(T*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        // Stopped before `act`, which may run events itself (a screenshot, a click); a further
        // timeout would otherwise enter `act` a second time. The timer is deleted later because
        // this code runs within its own signal.
        timer->stop();
        timer->deleteLater();
        QApplication::setActiveWindow(w);  // its keys and focus changes reach it
        act(w);
    });
    timer->start();
}

// Finds a control by its object name at any depth below `w`. The type must fit as well: the
// default is a line edit, so check boxes, buttons and date fields need theirs spelled out.
template <class T = QLineEdit>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

// Sends the key to `w` itself and not to the focused control. The tests pass the window, so
// function keys are tried as window commands, wherever the focus is.
void press(QWidget* w, Qt::Key key) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, key);
}

// One field's texts over all rows of the list, in list order. They are the query's plain values: a
// line amount reads "90.00" here, while the footer of the same grid shows "￥90.00".
QStringList column(kv::ui::ListGrid* g, const char* field) {
    QStringList out;
    auto rows = g->allRows();
    int index = -1;
    for (int i = 0; i < g->query()->columns().size(); ++i)
        if (g->query()->columns()[i].field == QString::fromLatin1(field)) index = i;
    while (rows->next()) out << rows->text(index);
    return out;
}

// Position of a field among the query's columns, which is the number footerText() takes; -1 if the
// query has no such field. The header's sections are counted one higher, see clickTitle below.
int columnOf(kv::ui::ListGrid* g, const char* field) {
    for (int i = 0; i < g->query()->columns().size(); ++i)
        if (g->query()->columns()[i].field == QString::fromLatin1(field)) return i;
    return -1;
}

}  // namespace

// The fixture's day is 2026-12-14. The steps share one window and one database and build on each
// other: filter, selected row and deleted bills carry over, so a step moved or removed changes
// what the later ones find.
TEST(SalesHistoryScreen, MenuOpensTodaysSalesReprintsAndDeletes) {
    App app;
    Messages msg;
    auto w = app.openItem<TForm_xsgl_lscx>("N5_2");
    EXPECT_EQ(w->windowTitle(), S("销售历史查询"));
    EXPECT_EQ(w->pages()->currentIndex(), 0);
    EXPECT_EQ(w->pages()->tabText(2), S("销售对帐"));
    // Today's settled sales only; the selected bill's lines by line number, with footer sums.
    EXPECT_EQ(column(w->billGrid(), "vm_dh"), QStringList{QStringLiteral("XS20261214-0001")});
    // Line numbers sort as numbers: as text, 10 would come before 2.
    EXPECT_EQ(column(w->lineGrid(), "xh"), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10")}));
    EXPECT_EQ(w->lineGrid()->footerText(0), S("合计"));
    // 19 pieces in all, 8 of them JY-5W30: the part page below adds up to 13 for that part, 5 of
    // which belong to the bill of 1 December.
    EXPECT_EQ(w->lineGrid()->footerText(columnOf(w->lineGrid(), "sl")), QStringLiteral("19"));
    EXPECT_EQ(w->lineGrid()->footerText(columnOf(w->lineGrid(), "kddj_hj")), S("￥610.00"));
    EXPECT_EQ(w->billGrid()->footerText(columnOf(w->billGrid(), "kv_ysje_true")), S("￥520.00"));
    EXPECT_FALSE(w->billGrid()->countLabel()->isVisible());
    // The goods amount is the line total without tax: 610 / 1.13 = 539.823, kept to three places.
    EXPECT_EQ(w->selectedSums().goods.text(), QStringLiteral("539.823"));
    EXPECT_EQ(QApplication::focusWidget(), w->billGrid()->view());
    // Exactly one entry: opening queries the first page once, and the other pages are not queried
    // until they are shown.
    EXPECT_EQ(app.log(), QStringList{S("销售查询－单号(查询)")});
    test::saveScreenshot(w.get(), QStringLiteral("xsgl_lscx_today"));

    // Ticking 日期从 widens the list to the last month; unticking 至 leaves that single day.
    child<QCheckBox>(w.get(), "C_vm_rq1")->setChecked(true);
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(column(w->billGrid(), "vm_dh"), (QStringList{QStringLiteral("XS20261201-0002"), QStringLiteral("XS20261214-0001")}));
    child<QCheckBox>(w.get(), "C_vm_rq2")->setChecked(false);
    child<QDateEdit>(w.get(), "vm_rq1")->setDate(QDate(2026, 12, 1));
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(column(w->billGrid(), "vm_dh"), QStringList{QStringLiteral("XS20261201-0002")});
    EXPECT_EQ(column(w->lineGrid(), "sl"), QStringList{QStringLiteral("5")});
    // Its lines carry no tax split: the goods and tax amounts are 0.
    EXPECT_TRUE(w->selectedSums().goods.isZero());

    // 打旧单 (F10) reprints page 1's bill, also while page 2 is shown.
    child<QCheckBox>(w.get(), "C_vm_rq2")->setChecked(true);
    press(w.get(), Qt::Key_F4);
    child<QCheckBox>(w.get(), "C_vm_rq1")->setChecked(true);
    press(w.get(), Qt::Key_Insert);
    w->billGrid()->setCurrentRow(1);
    w->pages()->setCurrentIndex(1);
    EXPECT_EQ(QApplication::focusWidget(), w->partGrid()->view());
    // Stays 0 if the preview never opens, so the check for at least one page below also proves
    // that it was shown.
    int pages = 0;
    onModal<ui::TForm_preview>([&](ui::TForm_preview* p) {
        pages = p->pagesAvailable();
        test::saveScreenshot(p, QStringLiteral("xsgl_lscx_reprint"));
        p->reject();
    });
    // Emptied before the key, so that entry 0 is the question of this very action.
    msg.texts.clear();
    press(w.get(), Qt::Key_F10);
    EXPECT_EQ(msg.texts.value(0), S("确定要打印【XS20261214-0001】号单吗？"));
    EXPECT_GE(pages, 1);
    EXPECT_EQ(app.log().last(), S("销售查询－单号(打旧单)"));

    // The part page: today's settled lines; exact part code over the month.
    child(w.get(), "ljdh")->setText(QStringLiteral("JY-5W30"));
    child<QRadioButton>(w.get(), "R_jq1")->setChecked(true);
    child<QCheckBox>(w.get(), "C_vm_rq1_1")->setChecked(true);
    press(w.get(), Qt::Key_Insert);
    // The part page lists the newer bill first, unlike page 1, which goes up by bill number.
    EXPECT_EQ(column(w->partGrid(), "vm_dh"), (QStringList{QStringLiteral("XS20261214-0001"), QStringLiteral("XS20261201-0002")}));
    // 8 pieces on today's bill and 5 on that of 1 December.
    EXPECT_EQ(w->partGrid()->footerText(columnOf(w->partGrid(), "sl")), QStringLiteral("13"));
    EXPECT_EQ(app.log().last(), S("销售查询－配件(查询)"));
    test::saveScreenshot(w.get(), QStringLiteral("xsgl_lscx_parts"));
    // F3 does nothing on the part page; F4 clears its boxes and dates.
    press(w.get(), Qt::Key_F3);
    // Six sales and quotation heads come with the fixture; the same number after F3 shows that
    // nothing was deleted.
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl")), 6);
    press(w.get(), Qt::Key_F4);
    EXPECT_EQ(child(w.get(), "ljdh")->text(), QString());
    EXPECT_FALSE(child<QCheckBox>(w.get(), "C_vm_rq1_1")->isChecked());
    // F4 clears texts and dates but leaves the choice between fuzzy and exact as the user set it.
    EXPECT_TRUE(child<QRadioButton>(w.get(), "R_jq1")->isChecked());

    // Page 1 delete answered No: nothing goes, no log row.
    w->pages()->setCurrentIndex(0);
    // Selected again by row: coming back from the part page, page 1 still has its list of two
    // bills.
    w->billGrid()->setCurrentRow(1);
    msg.answerNo = true;
    msg.texts.clear();
    press(w.get(), Qt::Key_F3);
    EXPECT_TRUE(msg.texts.value(0).startsWith(S("删除后数据将不能恢复，且数量不能回归库存\n\n若要数量回归库存，请到销售退货中退货！！")));
    EXPECT_TRUE(msg.texts.value(0).endsWith(S("确定要删除【XS20261214-0001】号单吗？？")));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE vm_dh = 'XS20261214-0001'")), 1);
    EXPECT_EQ(app.log().filter(S("删除")).size(), 0);
    // Yes: the bill and everything on its number go; the stock stays. The lines of the bill the
    // list keeps cannot form their footer: told once.
    app.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET kddj_hj = 'abc' WHERE vm_dh = 'XS20261201-0002'"));
    msg.answerNo = false;
    msg.texts.clear();
    press(w.get(), Qt::Key_F3);
    // Question first, then the footer's complaint. This has to be an ASSERT because texts[1] is
    // read next, and a count of exactly two shows that the footer complains once and not for each
    // repaint or reload.
    ASSERT_EQ(msg.texts.size(), 2);
    EXPECT_TRUE(msg.texts[1].contains(S("“abc”不是数字，不能合计！"))) << msg.texts[1].toStdString();
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE vm_dh = 'XS20261214-0001'")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl_th WHERE vm_dh = 'XS20261214-0001'")), 0);
    // Counted without a bill number: the fixture's rows in this table all hang on the deleted
    // bill, so it must end up empty.
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj")), 0);
    // The stock is still the 12 it was before, as the question warned: deleting a bill does not
    // bring its goods back.
    EXPECT_EQ(app.count(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), 12);
    EXPECT_EQ(w->billGrid()->rowCount(), 1);
    EXPECT_EQ(column(w->lineGrid(), "ljdh"), QStringList{QStringLiteral("JY-5W30")});
    EXPECT_EQ(app.log().last(), S("销售查询－单号(删除)"));
}

// The statement page has its own copies of the filter boxes, with names ending in 2 such as
// `wldw2`. A value typed there must not reach page 1, nor the other way round.
TEST(SalesHistoryScreen, StatementPageHasItsOwnFiltersAndDeletes) {
    App app;
    Messages msg;
    auto w = app.openItem<TForm_xsgl_lscx>("N5_2");
    // Page 1 fuzzy, page 3 switched to exact: the statement page follows its own choice.
    w->pages()->setCurrentIndex(2);
    // Showing the page for the first time runs its query, without Insert.
    EXPECT_EQ(app.log().last(), S("销售查询－对帐(查询)"));
    EXPECT_EQ(column(w->statementGrid(), "vm_dh"), QStringList{QStringLiteral("XS20261214-0001")});
    EXPECT_EQ(column(w->statementLineGrid(), "ljdh"),
              (QStringList{QStringLiteral("JY-5W30"), QStringLiteral("SCP-01"), QStringLiteral("LQ-01")}));
    EXPECT_EQ(column(w->statementReturnGrid(), "vm_dh_th"), QStringList{QStringLiteral("XSTH20261214-0001")});
    EXPECT_EQ(w->statementReturnGrid()->footerText(columnOf(w->statementReturnGrid(), "thdj_hj")), S("￥90.00"));
    test::saveScreenshot(w.get(), QStringLiteral("xsgl_lscx_statement"));

    child<QCheckBox>(w.get(), "C_vm_rq1_2")->setChecked(true);
    // Letters instead of a customer's name: they find the bill of 1 December even with exact
    // matching chosen, and today's bill drops out although the dates would admit it.
    child(w.get(), "wldw2")->setText(QStringLiteral("lsch"));
    child<QRadioButton>(w.get(), "RadioButton1")->setChecked(true);
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(column(w->statementGrid(), "vm_dh"), QStringList{QStringLiteral("XS20261201-0002")});
    EXPECT_EQ(column(w->statementReturnGrid(), "vm_dh_th"), QStringList{QStringLiteral("XSTH20261201-0003")});
    // Page 1 still matches fuzzily with its own (empty) boxes.
    EXPECT_TRUE(child<QRadioButton>(w.get(), "R_mh")->isChecked());
    EXPECT_EQ(child(w.get(), "wldw")->text(), QString());

    // End goes to 业务员, Home back to the number; the lists of the page do not sort.
    press(w.get(), Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), child<QComboBox>(w.get(), "vm_ywy2"));
    press(w.get(), Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "vm_dh2"));
    EXPECT_FALSE(w->statementGrid()->view()->horizontalHeader()->sectionsClickable());

    // Delete from the statement page.
    press(w.get(), Qt::Key_F3);
    EXPECT_TRUE(msg.texts.value(0).endsWith(S("确定要删除【XS20261201-0002】号单吗？？")));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl WHERE vm_dh = 'XS20261201-0002'")), 0);
    // The return lines recorded under the sale's number go together with it.
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd_th WHERE vm_dh = 'XS20261201-0002'")), 0);
    EXPECT_EQ(w->statementGrid()->rowCount(), 0);
    EXPECT_TRUE(column(w->statementReturnGrid(), "vm_dh_th").isEmpty());
    EXPECT_EQ(app.log().last(), S("销售查询－对帐(删除)"));
}

TEST(SalesHistoryScreen, QuotationKindAndRights) {
    App app;
    Messages msg;
    // Quotation history without the delete, reprint and part-export rights.
    app.f.session().loginState().userRights = QStringLiteral("*qx179@*qx181@*qx182@*qx183@*qx185@");
    auto w = app.openItem<TForm_xsgl_lscx>("N5_4");
    EXPECT_EQ(w->windowTitle(), S("销售历史查询"));
    EXPECT_EQ(w->pages()->tabText(0), S("报价单号"));
    EXPECT_EQ(w->pages()->tabText(1), S("报价配件"));
    EXPECT_EQ(column(w->billGrid(), "vm_dh"), QStringList{QStringLiteral("BJ20261214-0001")});
    EXPECT_FALSE(child<QPushButton>(w.get(), "Btn_sc")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w.get(), "dy_old")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w.get(), "Btn_dy")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w.get(), "Btn_dc")->isEnabled());
    // The keys obey the same rights as the buttons: without the right they do not even ask, so no
    // message is recorded.
    press(w.get(), Qt::Key_F3);
    press(w.get(), Qt::Key_F10);
    EXPECT_TRUE(msg.texts.isEmpty());
    // Page 2: print yes (qx183), export no (qx184); page 3: delete yes (qx185), print no (qx186).
    w->pages()->setCurrentIndex(1);
    EXPECT_TRUE(child<QPushButton>(w.get(), "Btn_dy")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w.get(), "Btn_dc")->isEnabled());
    // Delete is off on the part page whatever the rights are, in line with F3 doing nothing there.
    EXPECT_FALSE(child<QPushButton>(w.get(), "Btn_sc")->isEnabled());
    w->pages()->setCurrentIndex(2);
    EXPECT_TRUE(child<QPushButton>(w.get(), "Btn_sc")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w.get(), "Btn_dy")->isEnabled());
    // The log names follow the kind of history (报价查询) although the window title is the same as for
    // sales. Each page logs one query when first shown.
    EXPECT_EQ(app.log(), (QStringList{S("报价查询－单号(查询)"), S("报价查询－配件(查询)"), S("报价查询－对帐(查询)")}));
}

TEST(SalesHistoryScreen, OpenedFromABillOnACustomerAndAPart) {
    App app;
    Messages msg;
    ui::ScreenArgs args;
    // Pages count from 0, so this opens the part page. The texts are keyed by the names of the
    // controls they fill; filled this way, the page switches itself to exact matching and to a
    // start date three months back, 14 September for 14 December.
    args.page = 1;
    args.texts = {{QStringLiteral("vm_dh_bs"), QStringLiteral("XS")},
                  {QStringLiteral("His_xs"), QStringLiteral("1")},
                  {QStringLiteral("wldw1"), S("张三汽修")},
                  {QStringLiteral("ljdh"), QStringLiteral("JY-5W30")},
                  {QStringLiteral("ljmc"), S("机油")}};
    auto w = app.open<TForm_xsgl_lscx>(QStringLiteral("TForm_xsgl_lscx"), args);
    EXPECT_EQ(w->pages()->currentIndex(), 1);
    EXPECT_TRUE(child<QRadioButton>(w.get(), "R_jq1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w.get(), "C_vm_rq1_1")->isChecked());
    EXPECT_EQ(child<QDateEdit>(w.get(), "vm_rq1_1")->date(), QDate(2026, 9, 14));
    // That customer's lines of that part over three months; the focus rests in the customer box.
    EXPECT_EQ(column(w->partGrid(), "vm_dh"), QStringList{QStringLiteral("XS20261214-0001")});
    EXPECT_EQ(column(w->partGrid(), "kv_sfth"), QStringList{QStringLiteral("1")});
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "wldw1"));
    // A single entry: the arguments are in place before the first query, and page 1 is not queried
    // on the way.
    EXPECT_EQ(app.log(), QStringList{S("销售查询－配件(查询)")});
    // Nothing found: the focus goes to the part code.
    child(w.get(), "wldw1")->setText(S("分店"));
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(w->partGrid()->rowCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "ljdh"));
}

// The same kind of window for returns, without a statement page and without the box that holds the
// bill kind. Bills here are known by the return number `vm_dh_th`; `vm_dh` is the number of the
// sale they came from.
TEST(SalesReturnHistoryScreen, ListsPostedReturnsReprintsAndDeletes) {
    App app;
    Messages msg;
    auto w = app.openItem<TForm_xsgl_thlscx>("N5_9");
    EXPECT_EQ(w->windowTitle(), S("销售退货历史查询"));
    EXPECT_FALSE(w->findChild<QLineEdit*>(QStringLiteral("vm_dh_bs")));
    EXPECT_EQ(w->pages()->count(), 2);
    EXPECT_EQ(w->pages()->tabText(0), S("销售退货单号"));
    // Today's posted returns; the open return of the day is not listed.
    EXPECT_EQ(column(w->billGrid(), "vm_dh_th"), QStringList{QStringLiteral("XSTH20261214-0001")});
    EXPECT_EQ(column(w->lineGrid(), "thdj_hj"), QStringList{QStringLiteral("90.00")});
    // A unit price of 45 and a line amount of 90 make two pieces, the same 2 that the sale's line
    // holds as `sl_th` further down.
    EXPECT_EQ(w->lineGrid()->footerText(columnOf(w->lineGrid(), "thdj")), S("￥45.00"));
    // 90 / 1.13 = 79.646 of goods, which leaves 10.354 of tax.
    EXPECT_EQ(w->selectedSums().tax.text(), QStringLiteral("10.354"));
    test::saveScreenshot(w.get(), QStringLiteral("xsgl_thlscx"));

    // The sales bill filter; F4 empties the boxes and puts the focus into the return number.
    child<QCheckBox>(w.get(), "C_vm_rq1")->setChecked(true);
    // The beginning of a sale's number is enough, since matching is fuzzy by default.
    child(w.get(), "vm_dh")->setText(QStringLiteral("XS20261201"));
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(column(w->billGrid(), "vm_dh_th"), QStringList{QStringLiteral("XSTH20261201-0003")});
    press(w.get(), Qt::Key_F4);
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "vm_dh_th"));
    EXPECT_EQ(child(w.get(), "vm_dh")->text(), QString());
    // F4 only clears the boxes; this Insert brings back today's list, so that the reprint and the
    // delete below meet XSTH20261214-0001.
    press(w.get(), Qt::Key_Insert);

    // Reprint of the selected return.
    int pages = 0;
    onModal<ui::TForm_preview>([&](ui::TForm_preview* p) {
        pages = p->pagesAvailable();
        test::saveScreenshot(p, QStringLiteral("xsgl_thlscx_reprint"));
        p->reject();
    });
    press(w.get(), Qt::Key_F10);
    // Entry 0 without clearing first: none of the filter steps above raised a box.
    EXPECT_EQ(msg.texts.value(0), S("确定要打印【XSTH20261214-0001】号单吗？"));
    EXPECT_GE(pages, 1);

    // Delete: the return, its lines and refunds; the sale and its lines keep what the posting wrote.
    msg.texts.clear();
    press(w.get(), Qt::Key_F3);
    EXPECT_TRUE(msg.texts.value(0).startsWith(S("删除后数据将不能恢复，且数量不能退回\n\n原单据中，同时数量也不能回归库存中！！")));
    EXPECT_TRUE(msg.texts.value(0).endsWith(S("确定要删除【XSTH20261214-0001】号单吗？")));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl_th WHERE vm_dh_th = 'XSTH20261214-0001'")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl_th WHERE vm_dh_th = 'XSTH20261214-0001'")), 0);
    // Deleting the return does not undo its posting: the sale's line still counts 2 pieces
    // returned, and the stock stays at 12.
    EXPECT_EQ(app.count(QStringLiteral("SELECT sl_th FROM vm64_xsgl_xsd_kd WHERE vm_dh = 'XS20261214-0001' AND ljdh = 'JY-5W30'")), 2);
    EXPECT_EQ(app.count(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), 12);

    // The part page: the focus in the part code, End on 发票类型; F3 does nothing there.
    w->pages()->setCurrentIndex(1);
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "ljdh"));
    // Today's only posted return has just been deleted, so the part page has nothing to list.
    EXPECT_EQ(column(w->partGrid(), "vm_dh_th"), QStringList());
    press(w.get(), Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), child<QComboBox>(w.get(), "vm_fplx1"));
    msg.texts.clear();
    press(w.get(), Qt::Key_F3);
    EXPECT_TRUE(msg.texts.isEmpty());
    // Three page 1 queries: on opening and for the two Inserts. Ticking a box, F4 and the reload
    // after the delete add none.
    EXPECT_EQ(app.log(), (QStringList{S("销售退货查询－单号(查询)"), S("销售退货查询－单号(查询)"), S("销售退货查询－单号(查询)"),
                                      S("销售退货查询－单号(打旧单)"), S("销售退货查询－单号(删除)"), S("销售退货查询－配件(查询)")}));
}

// Both windows go through the same two rounds: a print queue that works, then a port that does not
// exist. The printed bytes are compared with a text built straight from the database.
TEST(SalesHistoryScreen, ReprintAsText) {
    App app;
    Messages msg;
    struct Case {
        const char* item;
        bool returns;
        const char* number;
    };
    for (const Case& c : {Case{"N5_2", false, "XS20261214-0001"}, Case{"N5_9", true, "XSTH20261214-0001"}}) {
        SCOPED_TRACE(c.item);
        std::unique_ptr<SalesHistoryWindow> w;
        if (c.returns) w = app.openItem<TForm_xsgl_thlscx>(c.item);
        else w = app.openItem<TForm_xsgl_lscx>(c.item);
        // F10 reprints the selected bill, so the list must hold exactly the one the case names.
        ASSERT_EQ(w->billGrid()->rowCount(), 1);
        // A printer queue whose print command keeps what it gets: no preview, no message but the
        // question, and the bytes are the reprint's own layout of the bill.
        QTemporaryDir spool;
        const QString out = spool.filePath(QStringLiteral("out.prn"));
        QFile lp(spool.filePath(QStringLiteral("lp")));
        ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
        // Stands in for the print command: a script named lp that copies its standard input to
        // out.prn.
        lp.write("#!/bin/sh\ncat > '" + QFile::encodeName(out) + "'\n");
        lp.close();
        // Without the execute bit the script would not be run as a command.
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // Put in front of the old path: this lp is found first, while the script can still find
        // cat in the usual folders.
        qputenv("PATH", QFile::encodeName(spool.path()) + ':' + path);
        app.printAsText(QStringLiteral("kvtest"));
        msg.texts.clear();
        press(w.get(), Qt::Key_F10);
        // Restored right after the key, before any ASSERT can leave the test, because the
        // environment belongs to the whole process.
        qputenv("PATH", path);
        EXPECT_EQ(msg.texts, QStringList{S("确定要打印【%1】号单吗？").arg(QString::fromLatin1(c.number))});
        QFile printed(out);
        ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
        const QString n = QString::fromLatin1(c.number);
        const SettingsCache& settings = app.f.session().settings();
        // Built from the number alone, independently of the window. The return's print also takes
        // the current user, the sale's does not.
        QByteArray expected;
        if (c.returns) {
            expected = kv::report::salesReturnText(kv::sales::readSalesReturnPrint(app.db(), n, app.f.session().login().currentUser), settings);
        } else {
            expected = kv::report::salesReprintText(kv::sales::readSalesBillPrint(app.db(), n), settings);
        }
        const QByteArray got = printed.readAll();
        EXPECT_EQ(got, expected);
        if (!c.returns) {
            // Not the settle print's layout: the VAT reprint's own heading.
            QStringEncoder gbk("GBK");
            // The text goes to the printer in GBK, so the heading has to be encoded before it can
            // be searched for in the bytes.
            const QByteArray heading = gbk.encode(S("序号---零件编码--------零件名称----------车型----单位-数量-不含税价--"));
            EXPECT_TRUE(expected.contains(heading));
        }
        // A port that is not there: the printer fault, after the log row.
        app.printAsText(QStringLiteral("/dev/kv-no-such-port"));
        msg.texts.clear();
        press(w.get(), Qt::Key_F10);
        // The question and then the fault. The log row checked below exists all the same, so a
        // reprint is logged even when the printer fails.
        ASSERT_EQ(msg.texts.size(), 2);
        EXPECT_TRUE(msg.texts[1].startsWith(S("未安装打印机或打印机驱动程序错误？"))) << msg.texts[1].toStdString();
        EXPECT_EQ(app.log().last(), c.returns ? S("销售退货查询－单号(打旧单)") : S("销售查询－单号(打旧单)"));
        w->close();
    }
}

TEST(SalesHistoryScreen, CustomerPickListWritesIntoThePagesBox) {
    App app;
    Messages msg;
    // The `_ty` columns hold the search letters in capitals after "@@". Typing "zs" or "wjl" finds
    // them, so the search takes part of the code and ignores case.
    app.db().exec(QStringLiteral("INSERT INTO kv_khgl_khda (khmc, khmc_ty, lxr, lxr_ty) VALUES ('张三汽修', '@@ZSQX', '王经理', '@@WJL')"));
    auto w = app.openItem<TForm_xsgl_lscx>("N5_2");
    w->pages()->setCurrentIndex(2);
    // Set up before the click, which returns only once the pick list is closed. The button press
    // in it both closes the list and hands over the row found, as the box is read right
    // afterwards.
    onModal<QDialog>([](QDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TForm_xsgl_khcx"));
        d->findChild<QLineEdit*>(QStringLiteral("khmc"))->setText(QStringLiteral("zs"));
        d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1"))->click();
    });
    child<QToolButton>(w.get(), "SB_wldw2")->click();
    EXPECT_EQ(child(w.get(), "wldw2")->text(), S("张三汽修"));
    // Page 1's customer box stays empty: a pick goes into the page whose button was pressed.
    EXPECT_EQ(child(w.get(), "wldw")->text(), QString());
    // The contact pick list of page 1.
    w->pages()->setCurrentIndex(0);
    onModal<QDialog>([](QDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TForm_xsgl_khcx_lxr"));
        d->findChild<QLineEdit*>(QStringLiteral("lxr"))->setText(QStringLiteral("wjl"));
        d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1"))->click();
    });
    child<QToolButton>(w.get(), "SB_lxr")->click();
    EXPECT_EQ(child(w.get(), "lxr")->text(), S("王经理"));
}

TEST(SalesHistoryScreen, TitleClicksSortExceptOnTheExcludedTitles) {
    App app;
    Messages msg;
    auto w = app.openItem<TForm_xsgl_lscx>("N5_2");
    w->pages()->setCurrentIndex(1);
    child<QCheckBox>(w.get(), "C_vm_rq1_1")->setChecked(true);
    press(w.get(), Qt::Key_Insert);
    kv::ui::ListGrid* g = w->partGrid();
    // The starting order has the two JY-5W30 lines apart, so a first click that sorts nothing
    // could not pass for an ascending sort.
    ASSERT_EQ(column(g, "ljdh"), (QStringList{QStringLiteral("JY-5W30"), QStringLiteral("SCP-01"), QStringLiteral("JY-5W30")}));
    QHeaderView* header = g->view()->horizontalHeader();
    const auto clickTitle = [&](const char* field) {
        // One section stands before the query's columns, hence the 1. The column is scrolled into
        // view first, because a click outside the visible part of the header would miss; the
        // middle of the title keeps clear of the edges used for resizing.
        const int section = columnOf(g, field) + 1;
        g->view()->scrollTo(g->view()->model()->index(0, section));
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    // 零件编码: sorted by the database, ascending, then descending.
    clickTitle("ljdh");
    EXPECT_EQ(column(g, "ljdh"), (QStringList{QStringLiteral("JY-5W30"), QStringLiteral("JY-5W30"), QStringLiteral("SCP-01")}));
    clickTitle("ljdh");
    EXPECT_EQ(column(g, "ljdh").first(), QStringLiteral("SCP-01"));
    // 是否退货 does not sort.
    const int sorted = g->query()->sortColumn();
    clickTitle("kv_sfth");
    EXPECT_EQ(g->query()->sortColumn(), sorted);
    // F11 carries no command: nothing opens, nothing is logged.
    const QStringList before = app.log();
    press(w.get(), Qt::Key_F11);
    EXPECT_EQ(app.log(), before);
}

namespace {

// `n` more settled sales of today and as many posted sales returns, their salesmen and customers
// in an order of their own: lists of several pages of the grid.
void manySales(Database& db, int n) {
    static const char* const salesmen[] = {"张三", "李四", "王五", "赵六", "钱七"};
    static const char* const customers[] = {"张三汽修", "李四车行", "王五修理厂", "赵六汽配", "钱七车行", "孙八汽修", "周九车队"};
    Transaction tx(db);
    QSqlQuery bill = db.prepare(QStringLiteral("INSERT INTO vm64_xsgl_khzl (vm_dh, kd, vm_rq, wldw, vm_ywy, vm_fkfs, kv_pjje, kv_ysje) "
                                               "VALUES (:dh, '1', '2026-12-14', :kh, :ywy, '现金', '10', '10')"));
    QSqlQuery ret = db.prepare(QStringLiteral("INSERT INTO vm64_xsgl_khzl_th (vm_dh_th, vm_dh, kd, vm_rq, wldw, vm_name, vm_fkfs, kv_ytje) "
                                              "VALUES (:th, :dh, '1', '2026-12-14', :kh, :name, '现金', '10')"));
    for (int i = 0; i < n; ++i) {
        const QString dh = QStringLiteral("XS20261214-%1").arg(i + 100, 4, 10, QChar(u'0'));
        bill.bindValue(QStringLiteral(":dh"), dh);
        // The factors share no divisor with the list lengths, so every name turns up, but not in
        // bill order: for i = 0 to 4 the salesmen come as 0, 2, 4, 1, 3. Sorting by name therefore
        // visibly rearranges the list.
        bill.bindValue(QStringLiteral(":kh"), QString::fromUtf8(customers[(i * 3) % 7]));
        bill.bindValue(QStringLiteral(":ywy"), QString::fromUtf8(salesmen[(i * 2) % 5]));
        Database::run(bill);
        ret.bindValue(QStringLiteral(":th"), QStringLiteral("XSTH20261214-%1").arg(i + 100, 4, 10, QChar(u'0')));
        ret.bindValue(QStringLiteral(":dh"), dh);
        // Another factor than for the sale, so a return's customer need not be that of the sale it
        // refers to; the lists are only meant for sorting.
        ret.bindValue(QStringLiteral(":kh"), QString::fromUtf8(customers[(i * 5) % 7]));
        ret.bindValue(QStringLiteral(":name"), QString::fromUtf8(salesmen[(i * 3) % 5]));
        Database::run(ret);
    }
    tx.commit();
}

}  // namespace

// Three pages of settled sales: a click into the bills, Ctrl+End, then a click on a title shown
// there sorts the whole list by it, and the grid stays where it is sideways, so a second click on
// the same title sorts it the other way (not by whatever title had slid under the mouse).
TEST(SalesHistoryScreen, CtrlEndThenATitleClickSortsTheWholeList) {
    App app;
    Messages msg;
    manySales(app.db(), 583);
    auto w = app.openItem<TForm_xsgl_lscx>("N5_2");
    // The same choice of rows as the window's opening filter, written as SQL: settled, of today,
    // and with a sales number, which keeps the quotations out. If that filter changes, this text
    // has to follow.
    const QString today = QStringLiteral("SELECT id, vm_dh FROM vm64_xsgl_khzl WHERE kd = '1' AND vm_dh LIKE '%XS%' AND vm_rq = '2026-12-14'");
    // Expected are the ascending order after the first click and the descending one after the
    // second. The salesmen repeat many times over, so the bill numbers are compared, which also
    // pins the order among equal names.
    test::expectCtrlEndThenTitleClicksSort(w->billGrid(), QStringLiteral("vm_ywy"), QStringLiteral("vm_dh"),
                                           test::sqlOrder(app.db(), today, QStringLiteral("vm_ywy"), false, QStringLiteral("vm_dh")),
                                           test::sqlOrder(app.db(), today, QStringLiteral("vm_ywy"), true, QStringLiteral("vm_dh")));
    // The lines follow the first bill.
    EXPECT_EQ(w->selectedNumber(), test::sqlOrder(app.db(), today, QStringLiteral("vm_ywy"), true, QStringLiteral("vm_dh")).first());
}

// The same run on the returns, whose salesman column is `vm_name` and whose rows are told apart by
// the return number.
TEST(SalesReturnHistoryScreen, CtrlEndThenATitleClickSortsTheWholeList) {
    App app;
    Messages msg;
    manySales(app.db(), 583);
    auto w = app.openItem<TForm_xsgl_thlscx>("N5_9");
    const QString today = QStringLiteral("SELECT id, vm_dh_th FROM vm64_xsgl_khzl_th WHERE kd = '1' AND vm_dh_th LIKE '%XSTH%' AND vm_rq = '2026-12-14'");
    test::expectCtrlEndThenTitleClicksSort(w->billGrid(), QStringLiteral("vm_name"), QStringLiteral("vm_dh_th"),
                                           test::sqlOrder(app.db(), today, QStringLiteral("vm_name"), false, QStringLiteral("vm_dh_th")),
                                           test::sqlOrder(app.db(), today, QStringLiteral("vm_name"), true, QStringLiteral("vm_dh_th")));
}

// The stock-in, transfer-in and return histories offscreen: opened with the main menu's and a
// bill's arguments, filtered, a posted bill reprinted into the preview and deleted.
#include "support/fixture.h"
#include "support/screenshots.h"
#include "support/titleclicks.h"

#include "../../core/history/historyfixture.h"

#include "db/dataplace.h"
#include "framework/datefield.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "shell/mainmenu.h"
#include "framework/preview.h"
#include "stockin/rkgl_lscx.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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
void register_stockin_screens(ScreenCatalog& catalog);
void register_masterdata_screens(ScreenCatalog& catalog);
}  // namespace kv::ui

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

struct App {
    test::SessionFixture f;
    QTemporaryDir dir;
    DataPlace place{dir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog catalog;
    ui::AppContext ctx{f.session(), place, windows, catalog};
    App() {
        ui::register_stockin_screens(catalog);
        ui::register_masterdata_screens(catalog);
        test::historyBills(f.db());
    }
    Database& db() { return f.db(); }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    QStringList log() {
        QStringList out;
        for (const Row& r : db().select(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id"))) out << r.text("gnmk");
        return out;
    }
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
    template <class T>
    std::unique_ptr<T> openItem(const char* item) {
        const ui::MainMenuItem* m = ui::mainMenuItem(QString::fromLatin1(item));
        EXPECT_TRUE(m) << item;
        return open<T>(m->screen, m->args);
    }
};

struct Messages {
    QStringList texts;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons buttons) {
            texts << text;
            return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    ~Messages() { ui::setMessageHook({}); }
};

template <class T>
void onModal(std::function<void(T*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        QApplication::setActiveWindow(w);  // its keys and focus changes reach it
        act(w);
    });
    timer->start();
}

template <class T = QLineEdit>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

void press(QWidget* w, Qt::Key key) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, key);
}

QStringList column(kv::ui::ListGrid* g, const char* field) {
    QStringList out;
    auto rows = g->allRows();
    int index = -1;
    for (int i = 0; i < g->query()->columns().size(); ++i)
        if (g->query()->columns()[i].field == QString::fromLatin1(field)) index = i;
    while (rows->next()) out << rows->text(index);
    return out;
}

}  // namespace

TEST(StockInHistoryScreen, MenuOpensTodaysBillsReprintsAndDeletes) {
    App app;
    Messages msg;
    auto w = app.openItem<TForm_rkgl_lscx>("N4_2");
    EXPECT_EQ(w->windowTitle(), S("入库历史查询"));
    EXPECT_EQ(w->pages()->currentIndex(), 0);
    // From the menu: today's bills only, the first one's lines beneath, returned rows in red.
    EXPECT_EQ(column(w->billGrid(), "vm_dh"), QStringList{QStringLiteral("RK20261214-0001")});
    EXPECT_EQ(column(w->lineGrid(), "ljdh"), (QStringList{QStringLiteral("JY-5W30"), QStringLiteral("SCP-01")}));
    EXPECT_EQ(w->lineGrid()->footerText(0), S("合计"));
    EXPECT_EQ(w->lineGrid()->footerText(6), QStringLiteral("18"));
    EXPECT_EQ(w->lineGrid()->footerText(9), S("￥610.00"));
    EXPECT_EQ(QApplication::focusWidget(), w->billGrid()->view());
    EXPECT_EQ(app.log(), QStringList{S("入库查询－单号(查询)")});
    test::saveScreenshot(w.get(), QStringLiteral("rkgl_lscx_today"));

    // Ticking 日 期 从 widens it to the last month.
    child<QCheckBox>(w.get(), "C_vm_rq1")->setChecked(true);
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(column(w->billGrid(), "vm_dh"), (QStringList{QStringLiteral("RK20261201-0002"), QStringLiteral("RK20261214-0001")}));
    // Selecting the other bill shows its lines.
    w->billGrid()->setCurrentRow(0);
    EXPECT_EQ(column(w->lineGrid(), "kcsl"), QStringList{QStringLiteral("5")});

    // 打旧单 (F10): the stored bill in the page print, whichever page is shown.
    w->billGrid()->setCurrentRow(1);
    w->pages()->setCurrentIndex(1);
    int pages = 0;
    onModal<ui::TForm_preview>([&](ui::TForm_preview* p) {
        pages = p->pagesAvailable();
        test::saveScreenshot(p, QStringLiteral("rkgl_lscx_reprint"));
        p->reject();
    });
    msg.texts.clear();
    press(w.get(), Qt::Key_F10);
    EXPECT_EQ(msg.texts.value(0), S("确定要打印【RK20261214-0001】号单吗？"));
    EXPECT_GE(pages, 1);
    EXPECT_EQ(app.log().last(), S("入库查询－单号(打旧单)"));

    // The part page: its own query, exact by code.
    EXPECT_EQ(app.log().at(app.log().size() - 2), S("入库查询－配件(查询)"));
    child(w.get(), "ljdh")->setText(QStringLiteral("JY-5W30"));
    child<QRadioButton>(w.get(), "R_jq1")->setChecked(true);
    child<QCheckBox>(w.get(), "C_vm_rq1_1")->setChecked(true);
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(column(w->partGrid(), "vm_dh"), (QStringList{QStringLiteral("RK20261214-0001"), QStringLiteral("RK20261201-0002")}));
    EXPECT_EQ(w->partGrid()->footerText(9), QStringLiteral("13"));
    // The bill's number stays in view while the lines scroll sideways.
    ASSERT_NE(w->partGrid()->frozenView(), nullptr);
    EXPECT_TRUE(w->partGrid()->frozenView()->isVisible());
    test::saveScreenshot(w.get(), QStringLiteral("rkgl_lscx_parts"));
    // F3 does nothing on the part page.
    press(w.get(), Qt::Key_F3);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju")), 5);
    // F4 clears the page's filters and resets its dates.
    press(w.get(), Qt::Key_F4);
    EXPECT_EQ(child(w.get(), "ljdh")->text(), QString());
    EXPECT_FALSE(child<QCheckBox>(w.get(), "C_vm_rq1_1")->isChecked());

    // 删除 (F3) on the bill page: asked, then the bill and what hangs on it go; stock stays.
    w->pages()->setCurrentIndex(0);
    w->billGrid()->setCurrentRow(1);
    msg.texts.clear();
    press(w.get(), Qt::Key_F3);
    EXPECT_TRUE(msg.texts.value(0).startsWith(S("删除后数据将不能恢复，且库存数量不会减少\n\n若要退回此单零件，请到入库退货中退货！！")));
    EXPECT_TRUE(msg.texts.value(0).endsWith(S("确定要删除【RK20261214-0001】号单吗？？")));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju WHERE vm_dh = 'RK20261214-0001'")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_khzl_th WHERE vm_dh = 'RK20261214-0001'")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), 12);
    EXPECT_EQ(w->billGrid()->rowCount(), 1);
    EXPECT_EQ(column(w->lineGrid(), "ljdh"), QStringList{QStringLiteral("JY-5W30")});
    EXPECT_EQ(app.log().last(), S("入库查询－单号(删除)"));
}

TEST(StockInHistoryScreen, TransferKindAndRights) {
    App app;
    Messages msg;
    // Without the RDB delete and reprint rights.
    app.f.session().loginState().userRights = QStringLiteral("*qx124@*qx126@*qx127@*qx128@");
    auto w = app.openItem<TForm_rkgl_lscx>("N4_6");
    EXPECT_EQ(w->windowTitle(), S("入库调拨历史查询"));
    EXPECT_EQ(w->pages()->tabText(0), S("调拨单号"));
    EXPECT_EQ(w->pages()->tabText(1), S("调拨配件"));
    EXPECT_EQ(column(w->billGrid(), "vm_dh"), QStringList{QStringLiteral("RDB20261214-0001")});
    EXPECT_FALSE(child<QPushButton>(w.get(), "Btn_sc")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w.get(), "Btn_djd")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w.get(), "Btn_dy")->isEnabled());
    press(w.get(), Qt::Key_F3);
    EXPECT_TRUE(msg.texts.isEmpty());
    // The part page has its own print and export rights (qx128 yes, qx129 no).
    w->pages()->setCurrentIndex(1);
    EXPECT_TRUE(child<QPushButton>(w.get(), "Btn_dy")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w.get(), "Btn_dc")->isEnabled());
    EXPECT_EQ(app.log(), (QStringList{S("入库调拨查询－单号(查询)"), S("入库调拨查询－配件(查询)")}));
}

TEST(StockInHistoryScreen, OpenedFromABillOnASupplierAndAPart) {
    App app;
    Messages msg;
    ui::ScreenArgs args;
    args.page = 1;
    args.texts = {{QStringLiteral("vm_dh_bs"), QStringLiteral("RK")},
                  {QStringLiteral("His_jh"), QStringLiteral("1")},
                  {QStringLiteral("wldw1"), S("宏达汽配")},
                  {QStringLiteral("ljdh"), QStringLiteral("JY-5W30")},
                  {QStringLiteral("ljmc"), S("机油")}};
    auto w = app.open<TForm_rkgl_lscx>(QStringLiteral("TForm_rkgl_lscx"), args);
    EXPECT_EQ(w->pages()->currentIndex(), 1);
    EXPECT_TRUE(child<QRadioButton>(w.get(), "R_jq1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w.get(), "C_vm_rq1_1")->isChecked());
    EXPECT_EQ(child<QDateEdit>(w.get(), "vm_rq1_1")->date(), QDate(2026, 9, 14));
    // The exact-match lines of the last three months; the focus rests in the supplier filter.
    EXPECT_EQ(column(w->partGrid(), "vm_dh"), QStringList{QStringLiteral("RK20261214-0001")});
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "wldw1"));
    EXPECT_EQ(app.log(), QStringList{S("入库查询－配件(查询)")});
}

TEST(StockInReturnHistoryScreen, ListsPostedReturnsReprintsAndDeletes) {
    App app;
    Messages msg;
    auto w = app.openItem<TForm_rkgl_thlscx>("N4_8");
    EXPECT_EQ(w->windowTitle(), S("入库退货历史查询"));
    EXPECT_FALSE(w->findChild<QLineEdit*>(QStringLiteral("vm_dh_bs")));
    // Today's posted returns; the open placeholder of the same day is not listed.
    EXPECT_EQ(column(w->billGrid(), "vm_dh_th"), QStringList{QStringLiteral("RKTH20261214-0001")});
    EXPECT_EQ(column(w->lineGrid(), "thdj_hj"), QStringList{QStringLiteral("90.00")});
    test::saveScreenshot(w.get(), QStringLiteral("rkgl_thlscx"));

    // The stock-in bill filter.
    child<QCheckBox>(w.get(), "C_vm_rq1")->setChecked(true);
    child(w.get(), "vm_dh")->setText(QStringLiteral("RK20261201"));
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(column(w->billGrid(), "vm_dh_th"), QStringList{QStringLiteral("RKTH20261201-0003")});
    press(w.get(), Qt::Key_F4);
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "vm_dh_th"));
    press(w.get(), Qt::Key_Insert);

    // Reprint of the selected return.
    int pages = 0;
    onModal<ui::TForm_preview>([&](ui::TForm_preview* p) {
        pages = p->pagesAvailable();
        test::saveScreenshot(p, QStringLiteral("rkgl_thlscx_reprint"));
        p->reject();
    });
    press(w.get(), Qt::Key_F10);
    EXPECT_EQ(msg.texts.value(0), S("确定要打印【RKTH20261214-0001】号单吗？"));
    EXPECT_GE(pages, 1);

    // Delete: the return, its lines and refunds; the source line keeps its returned quantity.
    msg.texts.clear();
    press(w.get(), Qt::Key_F3);
    EXPECT_TRUE(msg.texts.value(0).startsWith(S("删除后数据将不能恢复，且数量不能退回")));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_khzl_th WHERE vm_dh_th = 'RKTH20261214-0001'")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd_th WHERE vm_dh_th = 'RKTH20261214-0001'")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT sl_th FROM vm64_rkgl_rkd_kd WHERE vm_dh = 'RK20261214-0001' AND ljdh = 'JY-5W30'")), 2);

    // The part page: End goes to 发票类型, Enter runs along to 查询. Its first column, the return's
    // number, stays in view sideways.
    w->pages()->setCurrentIndex(1);
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "ljdh"));
    ASSERT_NE(w->partGrid()->frozenView(), nullptr);
    EXPECT_TRUE(w->partGrid()->frozenView()->isVisible());
    press(w.get(), Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), child<QComboBox>(w.get(), "vm_fplx1"));
    EXPECT_EQ(app.log(), (QStringList{S("入库退货查询－单号(查询)"), S("入库退货查询－单号(查询)"), S("入库退货查询－单号(查询)"),
                                      S("入库退货查询－单号(打旧单)"), S("入库退货查询－单号(删除)"), S("入库退货查询－配件(查询)")}));
}

TEST(StockInHistoryScreen, SupplierAndPartLookupsWriteBackIntoTheFilters) {
    App app;
    Messages msg;
    app.db().exec(QStringLiteral("INSERT INTO kv_khgl_gysda (khmc, khmc_ty, lxr, lxr_ty) VALUES ('宏达汽配', '@@HDQP', '王经理', '@@WJL')"));
    auto w = app.openItem<TForm_rkgl_lscx>("N4_2");
    onModal<QDialog>([](QDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TForm_rkgl_khcx"));
        auto* box = d->findChild<QLineEdit*>(QStringLiteral("khmc"));
        box->setText(QStringLiteral("hd"));
        d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1"))->click();
    });
    child<QToolButton>(w.get(), "SB_wldw")->click();
    EXPECT_EQ(child(w.get(), "wldw")->text(), S("宏达汽配"));
}

TEST(StockInHistoryScreen, ReprintAsBackFeedText) {
    App app;
    Messages msg;
    const auto printTo = [&](const char* device) {
        app.db().exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET kv_dyys = '打印退纸', kv_dyj = :d, kv_tzs = '0', kv_zzs = '0' "
                                     "WHERE id = (SELECT max(id) FROM vm64_xtsz_cstwo)"),
                      {{QStringLiteral("d"), QString::fromLatin1(device)}});
        app.f.session().reloadSettings();
    };
    auto w = app.openItem<TForm_rkgl_lscx>("N4_2");
    ASSERT_EQ(w->billGrid()->rowCount(), 1);

    // A printer port that takes the text: no preview, no message.
    printTo("/dev/null");
    press(w.get(), Qt::Key_F10);
    EXPECT_EQ(msg.texts, QStringList{S("确定要打印【RK20261214-0001】号单吗？")});

    // A port that is not there: the printer fault, after the log row.
    printTo("/dev/kv-no-such-port");
    msg.texts.clear();
    press(w.get(), Qt::Key_F10);
    ASSERT_EQ(msg.texts.size(), 2);
    EXPECT_TRUE(msg.texts[1].startsWith(S("未安装打印机或打印机驱动程序错误？"))) << msg.texts[1].toStdString();
    EXPECT_EQ(app.log().count(S("入库查询－单号(打旧单)")), 2);
}

namespace {

// `n` more posted stock-in bills and as many posted stock-in returns of today, their handlers in
// an order of their own: lists of several pages of the grid.
void manyStockIns(Database& db, int n) {
    static const char* const handlers[] = {"张三", "李四", "王五", "赵六", "钱七"};
    Transaction tx(db);
    QSqlQuery bill = db.prepare(QStringLiteral("INSERT INTO vm64_rkgl_danju (vm_dh, kd, vm_rq, wldw, vm_ywy, vm_pjzje, vm_yfje) "
                                               "VALUES (:dh, '2', '2026-12-14', '东风配件', :ywy, '10', '10')"));
    QSqlQuery ret = db.prepare(QStringLiteral("INSERT INTO vm64_rkgl_khzl_th (vm_dh_th, vm_dh, kd, vm_rq, wldw, vm_name, kv_ytje) "
                                              "VALUES (:th, :dh, '1', '2026-12-14', '东风配件', :name, '10')"));
    for (int i = 0; i < n; ++i) {
        const QString dh = QStringLiteral("RK20261214-%1").arg(i + 100, 4, 10, QChar(u'0'));
        bill.bindValue(QStringLiteral(":dh"), dh);
        bill.bindValue(QStringLiteral(":ywy"), QString::fromUtf8(handlers[(i * 2) % 5]));
        Database::run(bill);
        ret.bindValue(QStringLiteral(":th"), QStringLiteral("RKTH20261214-%1").arg(i + 100, 4, 10, QChar(u'0')));
        ret.bindValue(QStringLiteral(":dh"), dh);
        ret.bindValue(QStringLiteral(":name"), QString::fromUtf8(handlers[(i * 3) % 5]));
        Database::run(ret);
    }
    tx.commit();
}

}  // namespace

// Three pages of posted bills (and returns): a click into the list, Ctrl+End, then a click on a
// title shown there sorts the whole list by it; the grid stays where it is sideways, so a second
// click on the same title sorts it the other way.
TEST(StockInHistoryScreen, CtrlEndThenATitleClickSortsTheWholeList) {
    App app;
    Messages msg;
    manyStockIns(app.db(), 583);
    {
        auto w = app.openItem<TForm_rkgl_lscx>("N4_2");
        const QString today = QStringLiteral("SELECT id, vm_dh FROM vm64_rkgl_danju WHERE kd = '2' AND vm_dh LIKE '%RK%' AND vm_rq = '2026-12-14'");
        test::expectCtrlEndThenTitleClicksSort(w->billGrid(), QStringLiteral("vm_ywy"), QStringLiteral("vm_dh"),
                                               test::sqlOrder(app.db(), today, QStringLiteral("vm_ywy"), false, QStringLiteral("vm_dh")),
                                               test::sqlOrder(app.db(), today, QStringLiteral("vm_ywy"), true, QStringLiteral("vm_dh")));
    }
    auto w = app.openItem<TForm_rkgl_thlscx>("N4_8");
    const QString today =
        QStringLiteral("SELECT id, vm_dh_th FROM vm64_rkgl_khzl_th WHERE kd = '1' AND vm_dh_th LIKE '%RKTH%' AND vm_rq = '2026-12-14'");
    test::expectCtrlEndThenTitleClicksSort(w->billGrid(), QStringLiteral("vm_name"), QStringLiteral("vm_dh_th"),
                                           test::sqlOrder(app.db(), today, QStringLiteral("vm_name"), false, QStringLiteral("vm_dh_th")),
                                           test::sqlOrder(app.db(), today, QStringLiteral("vm_name"), true, QStringLiteral("vm_dh_th")));
}

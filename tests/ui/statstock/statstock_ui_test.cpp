// The stock-in statistics, the return statistics, the combined report and the operating statement
// offscreen: opened from the main menu, searched, printed, exported, and the log rows they leave.
#include "support/fixture.h"
#include "support/caughtoutput.h"
#include "support/screenshots.h"
#include "support/textroom.h"
#include "support/xlsxcells.h"

#include "../../core/statstock/statstockfixture.h"

#include "db/dataplace.h"
#include "framework/filedialogs.h"
#include "framework/datefield.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "shell/mainmenu.h"
#include "framework/preview.h"
#include "stats/cwgl_jyqkbb.h"
#include "stats/cwgl_rktj.h"
#include "stats/stockstatsprints.h"
#include "stats/zh_tj.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace kv::ui {
void register_stats_stock_screens(ScreenCatalog& catalog);
void register_stockin_screens(ScreenCatalog& catalog);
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
        ui::register_stats_stock_screens(catalog);
        ui::register_stockin_screens(catalog);
        test::statstock::stockBills(f.db());
        test::statstock::salesBills(f.db());
        test::statstock::methods(f.db(), {"现金", "挂帐"});
    }
    Database& db() { return f.db(); }
    QStringList log() {
        QStringList out;
        for (const Row& r : db().select(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id"))) out << r.text("gnmk");
        return out;
    }
    template <class T>
    std::unique_ptr<T> openItem(const char* item) {
        const ui::MainMenuItem* m = ui::mainMenuItem(QString::fromLatin1(item));
        EXPECT_TRUE(m) << item;
        std::unique_ptr<T> w(qobject_cast<T*>(catalog.create(m->screen, ctx, nullptr, m->args)));
        EXPECT_TRUE(w) << item;
        ui::applyScreenArgs(w.get(), m->args);
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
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
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, key);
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

TEST(StockInStatisticsScreen, MenuSearchPagesPrintAndExport) {
    App app;
    Messages msg;
    auto w = app.openItem<TForm_cwgl_rktj>("N6_2_4");
    EXPECT_EQ(w->windowTitle(), S("入库单统计"));
    EXPECT_EQ(w->pages()->tabText(0), S("入库单据"));
    // Opening: posted bills of today only (first date unticked), fuzzy matching, the log row.
    EXPECT_FALSE(child<QCheckBox>(w.get(), "C_vm_rq1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w.get(), "C_vm_rq2")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(w.get(), "R_mh")->isChecked());
    EXPECT_EQ(column(w->billGrid(), "vm_dh"), (QStringList{QStringLiteral("RDB20261214-0001"), QStringLiteral("RK20261214-0001")}));
    EXPECT_EQ(w->billGrid()->footerText(0), S("合计"));
    EXPECT_EQ(w->billGrid()->footerText(4), S("￥150.50"));
    EXPECT_EQ(app.log(), QStringList{S("入库单统计－单据(查询)")});
    EXPECT_EQ(child<QComboBox>(w.get(), "vm_fkfs")->count(), 2);
    EXPECT_EQ(child<QComboBox>(w.get(), "vm_fkfs")->currentText(), QString());
    test::saveScreenshot(w.get(), QStringLiteral("cwgl_rktj_bills"));

    // No date, 是否结清 "否", Ins.
    child<QCheckBox>(w.get(), "C_vm_rq2")->setChecked(false);
    child<QComboBox>(w.get(), "vm_sfjq")->setCurrentIndex(2);
    press(w.get(), Qt::Key_Insert);
    // RK20261110-0004 owes "0.0": nothing, like "0" and "0.00".
    EXPECT_EQ(column(w->billGrid(), "vm_dh"), (QStringList{QStringLiteral("RDB20261214-0001")}));
    // F4 clears the filters, resets the dates, keeps the rows and runs no search.
    child(w.get(), "wldw")->setText(S("华通"));
    press(w.get(), Qt::Key_F4);
    EXPECT_EQ(child(w.get(), "wldw")->text(), QString());
    EXPECT_EQ(child<QComboBox>(w.get(), "vm_sfjq")->currentIndex(), -1);
    EXPECT_TRUE(child<QCheckBox>(w.get(), "C_vm_rq2")->isChecked());
    EXPECT_EQ(w->billGrid()->rowCount(), 1);
    EXPECT_EQ(app.log().size(), 2);

    // Print (F9) in the page style: asked, logged, previewed.
    int pages = 0;
    onModal<ui::TForm_preview>([&](ui::TForm_preview* p) {
        pages = p->pagesAvailable();
        test::saveScreenshot(p, QStringLiteral("cwgl_rktj_print"));
        p->reject();
    });
    msg.texts.clear();
    press(w.get(), Qt::Key_F9);
    EXPECT_EQ(msg.texts.value(0), S("确定要打印吗？"));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(app.log().last(), S("入库单统计－单据(打印)"));

    // The text print to a printer that is not there: the message, no log row.
    app.db().exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET kv_dyys = '打印退纸', kv_dyj = '/nonexistent/lp0', kv_tzs = '0', kv_zzs = '0'"));
    app.f.session().reloadSettings();
    msg.texts.clear();
    const int before = int(app.log().size());
    press(w.get(), Qt::Key_F9);
    EXPECT_EQ(msg.texts, (QStringList{S("确定要打印吗？"), S("未安装打印机或打印机驱动程序错误？")}));
    EXPECT_EQ(app.log().size(), before);

    // The line page: searched each time it is shown, with its own log row.
    w->pages()->setCurrentIndex(1);
    EXPECT_EQ(app.log().last(), S("入库单统计－明细(查询)"));
    EXPECT_EQ(column(w->lineGrid(), "ljdh"), (QStringList{QStringLiteral("SCP-01"), QStringLiteral("JL-01")}));
    EXPECT_EQ(w->lineGrid()->footerText(10), S("进货总金额："));
    EXPECT_EQ(w->lineGrid()->footerText(11), S("￥150.50"));
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "ljdh"));
    child(w.get(), "ljmc")->setText(QStringLiteral("SIIX"));  // the wubi code of 机油滤清器
    child<QRadioButton>(w.get(), "R_jq1")->setChecked(true);
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(column(w->lineGrid(), "ljmc"), QStringList{S("机油滤清器")});
    test::saveScreenshot(w.get(), QStringLiteral("cwgl_rktj_lines"));

    // Print on an empty list does nothing: no question, no log row.
    child(w.get(), "ljdh")->setText(QStringLiteral("NO-SUCH-PART"));
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(w->lineGrid()->rowCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "ljdh"));
    msg.texts.clear();
    const int searched = int(app.log().size());
    press(w.get(), Qt::Key_F9);
    EXPECT_TRUE(msg.texts.isEmpty());
    EXPECT_EQ(app.log().size(), searched);

    // Export (F11), on the empty list too: the save dialog cancelled still leaves the log row.
    kv::ui::answerNextFileDialog([](QFileDialog&) { return QString(); });
    press(w.get(), Qt::Key_F11);
    EXPECT_EQ(app.log().last(), S("入库单统计－明细(导出)"));

    // Without the print right the page's print button is off.
    app.f.session().loginState().userRights = QString();
    w->pages()->setCurrentIndex(0);
    EXPECT_FALSE(child<QPushButton>(w.get(), "xpBitBtn3")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w.get(), "xpBitBtn4")->isEnabled());
}

TEST(StockInReturnStatisticsScreen, MenuSearchAndGridPrint) {
    App app;
    Messages msg;
    auto w = app.openItem<TForm_cwgl_rkthtj>("N6_2_5");
    EXPECT_EQ(w->windowTitle(), S("入库退货单统计"));
    EXPECT_EQ(column(w->billGrid(), "vm_dh_th"), QStringList{QStringLiteral("RKTH20261214-0001")});
    EXPECT_EQ(app.log(), QStringList{S("入库退货单统计－单据(查询)")});
    EXPECT_EQ(QApplication::focusWidget(), w->billGrid()->view());
    test::saveScreenshot(w.get(), QStringLiteral("cwgl_rkthtj_bills"));

    // Home, End and PgDn on the return page.
    press(w.get(), Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "vm_dh_th"));
    press(w.get(), Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), child<QComboBox>(w.get(), "vm_fplx"));
    press(w.get(), Qt::Key_PageDown);
    EXPECT_EQ(QApplication::focusWidget(), w->billGrid()->view());

    // Exact stock-in number, no dates.
    child<QCheckBox>(w.get(), "C_vm_rq2")->setChecked(false);
    child(w.get(), "vm_dh")->setText(QStringLiteral("RK20261214-0001"));
    child<QRadioButton>(w.get(), "R_jq")->setChecked(true);
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(column(w->billGrid(), "vm_dh_th"), QStringList{QStringLiteral("RKTH20261213-0002")});

    // Print: the grid as shown with its footer sums under the rows, no title of its own, every
    // number and date whole; no question, then the log row.
    int pages = 0;
    QStringList printed, cut;
    onModal<ui::TForm_preview>([&](ui::TForm_preview* p) {
        pages = p->pagesAvailable();
        const auto* doc = dynamic_cast<const report::Document*>(&p->document());
        if (doc) {
            printed = test::printedTexts(*doc);
            cut = test::cutTexts(*doc);
        }
        test::saveScreenshot(p, QStringLiteral("cwgl_rkthtj_print"));
        p->reject();
    });
    msg.texts.clear();
    child<QPushButton>(w.get(), "xpBitBtn3")->click();
    EXPECT_TRUE(msg.texts.isEmpty());
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(app.log().last(), S("入库退货单统计－单据(打印)"));
    EXPECT_EQ(printed.value(0), S("退货单号"));
    QStringList footer;
    for (int i = 0; i < 12; ++i) footer << w->billGrid()->footerText(i);
    EXPECT_EQ(footer.mid(0, 8), (QStringList{S("合计"), {}, {}, {}, {}, S("￥50.00"), S("￥45.00"), S("￥5.00")}));
    const qsizetype at = printed.indexOf(S("合计"));
    ASSERT_GT(at, printed.indexOf(QStringLiteral("RKTH20261213-0002")));
    EXPECT_EQ(printed.mid(at, 12), footer);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();

    // The line page sums both prices and amounts.
    w->pages()->setCurrentIndex(1);
    EXPECT_EQ(column(w->lineGrid(), "vm_dh_th"), QStringList{QStringLiteral("RKTH20261214-0001")});
    EXPECT_EQ(w->lineGrid()->footerText(10), S("￥20.00"));
    EXPECT_EQ(app.log().last(), S("入库退货单统计－明细(查询)"));
    test::saveScreenshot(w.get(), QStringLiteral("cwgl_rkthtj_lines"));
}

TEST(CombinedReportScreen, KindsKeysSearchAndColours) {
    App app;
    Messages msg;
    auto w = app.openItem<TForm_zh_tj>("N6_3");
    EXPECT_EQ(w->windowTitle(), S("综合统计报表"));
    EXPECT_FALSE(w->grid()->isVisible());
    EXPECT_TRUE(app.log().isEmpty());  // no search on opening
    EXPECT_EQ(QApplication::focusWidget(), child(w.get(), "ljdh"));
    EXPECT_EQ(child<QComboBox>(w.get(), "fplx")->count(), app.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_fplx")).toInt());

    // F10 with all four ticked unticks all; a search then only complains.
    press(w.get(), Qt::Key_F10);
    for (const char* box : {"cg", "xs", "th", "js"}) EXPECT_FALSE(child<QCheckBox>(w.get(), box)->isChecked()) << box;
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(msg.texts, QStringList{S("请选择您要统计的项目！\r\r(采购－销售－退货－结算)至少选择其中一项")});
    EXPECT_EQ(app.log(), QStringList{S("综合统计报表(查询)")});
    EXPECT_TRUE(w->grid()->isVisible());
    EXPECT_EQ(w->report().rowCount(), 2);

    // F5 ticks 采购 alone; then F10 ticks all four again.
    press(w.get(), Qt::Key_F5);
    EXPECT_TRUE(child<QCheckBox>(w.get(), "cg")->isChecked());
    press(w.get(), Qt::Key_F10);
    for (const char* box : {"cg", "xs", "th", "js"}) EXPECT_TRUE(child<QCheckBox>(w.get(), box)->isChecked()) << box;

    // Everything ever: the full report.
    child<QCheckBox>(w.get(), "C_vm_rq2")->setChecked(false);
    press(w.get(), Qt::Key_Insert);
    const kv::stats::CombinedReport& r = w->report();
    EXPECT_EQ(r.rowCount(), 83);
    QAbstractItemModel* m = w->grid()->model();
    while (m->canFetchMore({})) m->fetchMore({});
    EXPECT_EQ(m->rowCount(), 83);
    EXPECT_EQ(w->grid()->columnWidth(1), 130);
    // The fixed row and column stay in place as the report scrolls: the grid's headers stand for
    // them, the report's own empty first row and column are not drawn again.
    EXPECT_TRUE(w->grid()->isRowHidden(0));
    EXPECT_TRUE(w->grid()->isColumnHidden(0));
    EXPECT_TRUE(w->grid()->horizontalHeader()->isVisibleTo(w.get()));
    EXPECT_TRUE(w->grid()->verticalHeader()->isVisibleTo(w.get()));
    const auto cell = [m](int row, int col, int role) { return m->index(row, col).data(role); };
    EXPECT_EQ(cell(1, 3, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));      // a heading row
    EXPECT_EQ(cell(12, 1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));        // 合计
    EXPECT_EQ(cell(12, 7, Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    EXPECT_EQ(cell(4, 5, Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, int(Qt::AlignLeft));  // part code above 结算
    EXPECT_EQ(cell(51, 5, Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    EXPECT_EQ(cell(79, 1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));       // 总利润:
    EXPECT_EQ(cell(79, 2, Qt::DisplayRole).toString(), S("-￥580.00"));
    test::saveScreenshot(w.get(), QStringLiteral("zh_tj_report"));

    // 取消 (F4) restores the opening filters and leaves the grid alone.
    child(w.get(), "wldw")->setText(S("客户甲"));
    child<QRadioButton>(w.get(), "R_jq")->setChecked(true);
    press(w.get(), Qt::Key_F5);
    press(w.get(), Qt::Key_F4);
    EXPECT_EQ(child(w.get(), "wldw")->text(), QString());
    EXPECT_TRUE(child<QRadioButton>(w.get(), "R_mh")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w.get(), "cg")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w.get(), "C_vm_rq2")->isChecked());
    EXPECT_EQ(w->report().rowCount(), 83);

    // Export cancelled: no log row.
    const int before = int(app.log().size());
    kv::ui::answerNextFileDialog([](QFileDialog&) { return QString(); });
    press(w.get(), Qt::Key_F11);
    EXPECT_EQ(app.log().size(), before);
}

TEST(CombinedReportScreen, ExportWritesTheGridCellByCell) {
    App app;
    Messages msg;
    // A line stored with three decimals: shown 100.01, kept whole in the sheet.
    app.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET jh_zje = '100.005' WHERE vm_dh = 'RK20261214-0001'"));
    auto w = app.openItem<TForm_zh_tj>("N6_3");
    child<QCheckBox>(w.get(), "C_vm_rq2")->setChecked(false);
    press(w.get(), Qt::Key_Insert);  // everything ever, all four kinds
    const QString path = app.dir.filePath(QStringLiteral("zh.xlsx"));
    kv::ui::answerNextFileDialog([&app](QFileDialog&) { return app.dir.filePath(QStringLiteral("zh.xlsx")); });
    child<QPushButton>(w.get(), "dcexcel")->click();
    EXPECT_TRUE(QFileInfo::exists(path)) << msg.texts.join(u'|').toStdString();
    EXPECT_EQ(msg.texts.last(), S("数据成功导出到Excel！"));
    EXPECT_EQ(app.log().last(), S("综合统计报表(导出)"));

    // The amounts are numbers a spreadsheet sums, the part codes of the same column stay texts
    // (report row r is sheet row r + 1, under the empty title row).
    const kv::stats::CombinedReport& r = w->report();
    struct Case {
        int row, col;
        const char* type;
    };
    const Case cases[] = {{12, 7, "n"}, {4, 5, "inlineStr"}, {51, 5, "n"}, {79, 2, "n"}, {4, 1, "inlineStr"}};
    for (const Case& c : cases) {
        const QString ref = QString(QChar(u'A' + c.col)) + QString::number(c.row + 1);
        const test::XlsxCell x = test::xlsxCell(path, ref);
        EXPECT_EQ(x.type, QLatin1String(c.type)) << ref.toStdString() << " " << r.cell(c.row, c.col).toStdString();
    }
    EXPECT_EQ(r.cell(79, 2), S("-￥580.00"));
    EXPECT_EQ(test::xlsxCell(path, QStringLiteral("C80")).value, QStringLiteral("-580"));
    EXPECT_EQ(test::xlsxCell(path, QStringLiteral("C80")).format, S("\"￥\"#,##0.00"));
    // Each amount keeps its full figure, shown as the grid shows it: the line, its 小计 and the
    // section's 合计; every summed column of every kind of section holds its own figure (a
    // settlement row's 应收 800, 已收 700, 尚欠 100; a bill on account 50.5, 0, 50.5; a sale's cost,
    // sale and profit; a return's amount).
    struct Kept {
        const char* ref;
        const char* shown;
        const char* value;
        const char* format;
    };
    const char* const yuan = "\"￥\"#,##0.00";
    const Kept kept[] = {{"H5", "100.01", "100.005", "0.00"},     {"H6", "￥100.01", "100.005", yuan},
                         {"H13", "￥1,395.01", "1395.005", yuan}, {"F52", "800.00", "800", "0.00"},
                         {"H52", "800.00", "800", "0.00"},      {"I52", "700.00", "700", "0.00"},
                         {"J52", "100.00", "100", "0.00"},      {"I53", "￥700.00", "700", yuan},
                         {"H67", "50.50", "50.5", "0.00"},      {"I67", "0.00", "0", "0.00"},
                         {"J67", "50.50", "50.5", "0.00"},      {"I71", "￥1,337.50", "1337.5", yuan},
                         {"H18", "300.00", "300", "0.00"},      {"I18", "500.00", "500", "0.00"},   // a sale: cost, sale, profit
                         {"J18", "200.00", "200", "0.00"},      {"J20", "￥300.00", "300", yuan},
                         {"I30", "100.00", "100", "0.00"},      {"I41", "20.00", "20", "0.00"}};  // the two returns
    for (const Kept& k : kept) {
        const QString ref = QString::fromLatin1(k.ref);
        EXPECT_EQ(r.cell(ref.mid(1).toInt() - 1, ref.at(0).unicode() - u'A'), S(k.shown)) << k.ref;
        const test::XlsxCell x = test::xlsxCell(path, ref);
        EXPECT_EQ(x.value, QString::fromLatin1(k.value)) << k.ref;
        EXPECT_EQ(x.format, S(k.format)) << k.ref;
    }
}

TEST(OperatingStatementScreen, ComputesOnOpeningAndOnF1) {
    App app;
    auto w = app.openItem<TForm_cwgl_jyqkbb>("N6_4");
    EXPECT_EQ(w->windowTitle(), S("经营情况报表"));
    EXPECT_TRUE(child<QCheckBox>(w.get(), "C_vm_rq1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w.get(), "C_vm_rq2")->isChecked());
    // XS 800 + transfer-out 40, cost 500 + 30; sales return 100 / 60; stock-in 103 + 50.5 (today) +
    // 1234.5 (12-01) = 1388; stock-in returns 20 + 50 + 8.
    EXPECT_EQ(w->value(QStringLiteral("L_xszje"))->text(), S("￥840.00"));
    EXPECT_EQ(w->value(QStringLiteral("Lxs_lr"))->text(), S("￥310.00"));
    EXPECT_EQ(w->value(QStringLiteral("Lxs_clr"))->text(), S("￥270.00"));
    EXPECT_EQ(w->value(QStringLiteral("L_rkzje"))->text(), S("￥1388.00"));
    EXPECT_EQ(w->value(QStringLiteral("L_rkthzje"))->text(), S("￥78.00"));
    EXPECT_EQ(w->value(QStringLiteral("Label18"))->text(), S("￥-1100.00"));
    EXPECT_EQ(app.log(), QStringList{S("经营情况报表(统计)")});
    test::saveScreenshot(w.get(), QStringLiteral("cwgl_jyqkbb"));

    // Only today: F1 computes again.
    child<QCheckBox>(w.get(), "C_vm_rq1")->setChecked(false);
    press(w.get(), Qt::Key_F1);
    EXPECT_EQ(w->value(QStringLiteral("L_rkzje"))->text(), S("￥153.50"));
    EXPECT_EQ(app.log().size(), 2);

    // A figure that cannot be summed: told, and no figure of the dates before stays.
    Messages msg;
    app.db().exec(QStringLiteral("UPDATE vm64_rkgl_danju SET vm_yfje = 'abc' WHERE vm_dh = 'RK20261214-0001'"));
    press(w.get(), Qt::Key_F1);
    EXPECT_EQ(msg.texts.size(), 1);
    EXPECT_EQ(w->value(QStringLiteral("L_rkzje"))->text(), QString());
    EXPECT_EQ(w->value(QStringLiteral("L_xszje"))->text(), QString());
}

// A date bound typed that is no date is refused by the print and the export by name, as 查询
// refuses it: nothing is printed, written or logged, and the box has the focus.
TEST(StockInStatisticsScreen, ADateBoundThatIsNoDateIsRefusedByName) {
    for (const Qt::Key key : {Qt::Key_F9, Qt::Key_F11}) {
        SCOPED_TRACE(key == Qt::Key_F9 ? "打印" : "导出");
        App app;
        Messages msg;
        auto w = app.openItem<TForm_cwgl_rktj>("N6_2_4");
        child<QCheckBox>(w.get(), "C_vm_rq1")->setChecked(false);
        child<QCheckBox>(w.get(), "C_vm_rq2")->setChecked(false);
        press(w.get(), Qt::Key_Insert);
        ASSERT_GT(w->billGrid()->rowCount(), 0);
        auto* to = child<ui::DateBox>(w.get(), "vm_rq2");
        to->setFocus();
        QTest::keyClicks(to, QStringLiteral("2026-13-01"));
        const QString said = to->typedTextMessage();
        EXPECT_TRUE(said.endsWith(S("“2026-13-01”不是日期，请重新输入！"))) << said.toStdString();

        const QStringList logs = app.log();
        msg.texts.clear();
        // What a print or an export would open is caught and counted, never waited for.
        const kv::test::CaughtOutput caught = kv::test::catchOutput([&] { press(w.get(), key); });
        EXPECT_EQ(msg.texts, QStringList{said});
        EXPECT_EQ(caught.previews, 0);
        EXPECT_FALSE(caught.fileWritten);
        EXPECT_EQ(app.log(), logs);
        EXPECT_TRUE(to->hasFocus());
    }
}

TEST(StockInStatisticsScreen, LookupsWriteBackAndTheTextPrintReachesTheDevice) {
    App app;
    Messages msg;
    app.db().exec(QStringLiteral("INSERT INTO kv_khgl_gysda (khmc, khmc_ty, lxr, lxr_ty) VALUES ('华通汽配', '@@HTQP', '张三', '@@ZS')"));
    auto w = app.openItem<TForm_cwgl_rktj>("N6_2_4");
    const int searches = int(app.log().size());
    onModal<QDialog>([](QDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TForm_rkgl_khcx"));
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("form_bs"))->text(), QStringLiteral("tj_rklscx"));
        d->findChild<QLineEdit*>(QStringLiteral("khmc"))->setText(QStringLiteral("ht"));
        d->findChild<QPushButton*>(QStringLiteral("xpBitBtn1"))->click();
    });
    child<QToolButton>(w.get(), "SB_wldw")->click();
    EXPECT_EQ(child(w.get(), "wldw")->text(), S("华通汽配"));
    EXPECT_EQ(app.log().size(), searches);  // no search when a look-up writes back

    // The text print to a port that takes it: no message, no log row.
    app.db().exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET kv_dyys = '打印退纸', kv_dyj = '/dev/null', kv_tzs = '0', kv_zzs = '0'"));
    app.f.session().reloadSettings();
    press(w.get(), Qt::Key_Insert);
    ASSERT_EQ(w->billGrid()->rowCount(), 1);
    msg.texts.clear();
    const int before = int(app.log().size());
    press(w.get(), Qt::Key_F9);
    EXPECT_EQ(msg.texts, QStringList{S("确定要打印吗？")});
    EXPECT_EQ(app.log().size(), before);
}

// The bill list print shows the amounts "0.00"; a bill's amount that is no number stops the print
// naming the bill and the column, never printed as 0.00.
TEST(StockInStatisticsPrint, ABillAmountThatIsNoNumberPrintsNothing) {
    const kv::stats::StockStatsPrintHead head{QStringLiteral("入库统计"), QStringLiteral("华通汽配"), QStringLiteral("入库日期：未指定日期"),
                                              QStringLiteral("全部方式")};
    std::vector<kv::stats::StockBillPrintRow> rows{
        {QStringLiteral("RK2026120001"), QStringLiteral("2026-12-01"), QStringLiteral("华通汽配"), QStringLiteral("现金"), QStringLiteral("100.5"),
         QStringLiteral("")}};
    const kv::report::Document doc = kv::ui::stockBillListDocument(head, rows, kv::Money::fromInt(100), kv::Money());
    EXPECT_GT(doc.pageCount(), 0);
    for (const auto& [column, caption] : {std::pair{&kv::stats::StockBillPrintRow::vm_pjzje, "配件金额"},
                                          std::pair{&kv::stats::StockBillPrintRow::vm_sqje, "尚欠金额"}}) {
        auto spoiled = rows;
        spoiled[0].*column = QStringLiteral("abc");
        EXPECT_EQ(kv::test::errorOf([&] { kv::ui::stockBillListDocument(head, spoiled, kv::Money(), kv::Money()); }),
                  QStringLiteral("单据编号为【RK2026120001】的记录中，【%1】“abc”不是数字，不能打印！").arg(QString::fromUtf8(caption)));
    }
}

// A line whose 进货总金额 is no number: each search of the line page tells it once; the text print
// of the list refuses, naming it, and prints the list of the last search, not the boxes' filters.
TEST(StockInStatisticsScreen, ATotalThatCannotBeFormedIsToldOncePerSearchAndNeverPrinted) {
    App app;
    Messages msg;
    app.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET jh_zje = 'abc' WHERE vm_dh = 'RDB20261214-0001'"));
    app.db().exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET kv_dyys = '打印退纸', kv_dyj = '/dev/null', kv_tzs = '0', kv_zzs = '0'"));
    app.f.session().reloadSettings();
    auto w = app.openItem<TForm_cwgl_rktj>("N6_2_4");
    msg.texts.clear();
    w->pages()->setCurrentIndex(1);
    const QString told = S("单据编号为【RDB20261214-0001】的记录中，【进货总金额】“abc”不是数字，不能合计！");
    EXPECT_EQ(msg.texts, QStringList{told});
    EXPECT_EQ(w->lineGrid()->rowCount(), 2);
    msg.texts.clear();
    press(w.get(), Qt::Key_Insert);
    EXPECT_EQ(msg.texts, QStringList{told});
    msg.texts.clear();
    press(w.get(), Qt::Key_F9);
    EXPECT_EQ(msg.texts, (QStringList{S("确定要打印吗？"), S("零件编码为【JL-01】的记录中，【进货金额】“abc”不是数字，不能打印！")}));

    // A part typed after the search that leaves the line out: the print is still the list shown.
    child(w.get(), "ljdh")->setText(QStringLiteral("SCP-01"));
    msg.texts.clear();
    press(w.get(), Qt::Key_F9);
    EXPECT_EQ(msg.texts.value(1), S("零件编码为【JL-01】的记录中，【进货金额】“abc”不是数字，不能打印！"));
}

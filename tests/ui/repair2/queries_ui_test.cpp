// The repair query screens offscreen: in-shop progress, settled orders (also as 维修历史 of a
// plate), the estimate history, the labour commission and the complaint history: what they
// list at show, the filters, the lines following the selected row, delete, prints and rights.
#include "support.h"
#include "support/screenshots.h"

#include "framework/datefield.h"
#include "framework/listgrid.h"
#include "repair/repairqueryscreen.h"
#include "repair/wxgl_wxd_cphm.h"
#include "shell/preview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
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
    app.header(QStringLiteral("WX2026120001"), {{"save_bs", "1"}, {"kd", "0"}, {"jcrq", "2026-12-14"}, {"cphm", "京A12345"}, {"dqzt", "在修"}});
    app.header(QStringLiteral("WX2026120002"), {{"save_bs", "1"}, {"kd", "0"}, {"jcrq", "2026-12-01"}, {"cphm", "京A12345"}});
    app.header(QStringLiteral("WX2026120003"), {{"save_bs", "1"}, {"kd", "1"}, {"kdrq", "2026-12-14"}, {"cphm", "京A12345"},
                                               {"gsf_kd", "100"}, {"clf_kd", "50"}, {"qtfy_kd", "0"}, {"wjgf", "0"}, {"yhje", "10"},
                                               {"se_z", "0.17"}, {"ysje", "163.8"}});
    app.header(QStringLiteral("WX2026120004"), {{"save_bs", "1"}, {"kd", "1"}, {"kdrq", "2026-11-02"}, {"cphm", "京A12345"}, {"ysje", "50"}});
    app.header(QStringLiteral("WX2026120005"), {{"save_bs", "1"}, {"kd", "1"}, {"kdrq", "2026-12-14"}, {"cphm", "沪B1"}, {"ysje", "20"}});
    app.header(QStringLiteral("GJ20261214-0001"), {{"save_bs", "1"}, {"kd", "1"}, {"kdrq", "2026-12-14"}, {"cphm", "京A12345"}});
    for (const char* n : {"WX2026120003", "GJ20261214-0001"}) {
        const QString dh = QString::fromLatin1(n);
        app.line("kv_wxgl_wxd_wxxm", dh, {{"xh", "1"}, {"wxxmmc", "小保养"}, {"gsf", "100"}, {"kdgs", "100"}, {"kdd_bs", "否"}});
        app.line("kv_wxgl_wxd_wxxm", dh, {{"xh", "2"}, {"wxxmmc", "洗车"}, {"gsf", "0"}, {"kdgs", "30"}, {"kdd_bs", "是"}});
        app.line("kv_wxgl_wxd_wxpj", dh, {{"xh", "1"}, {"ljmc", "机油"}, {"sl", "1"}, {"xsje", "50"}, {"kdje", "50"}, {"glid", "1"}, {"kdd_bs", "否"}});
    }
}

template <class T>
std::unique_ptr<T> openScreen(App& app, std::initializer_list<std::pair<const char*, const char*>> texts = {}) {
    auto s = std::make_unique<T>(app.ctx);
    kv::ui::ScreenArgs args;
    for (const auto& [k, v] : texts) args.texts.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    kv::ui::applyScreenArgs(s.get(), args);
    s->show();
    QApplication::setActiveWindow(s.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(s.get()));
    return s;
}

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
    EXPECT_FALSE(s->fromDate()->isTicked());
    EXPECT_TRUE(s->toDate()->isTicked());
    EXPECT_EQ(numbers(s->grid()), QStringList{QStringLiteral("WX2026120001")});
    EXPECT_EQ(child<QComboBox>(s.get(), "jcry")->count(), 2);
    // No date: every unsettled order; fuzzy plate.
    s->toDate()->tick()->setChecked(false);
    child<QLineEdit>(s.get(), "cphm")->setText(QStringLiteral("京A"));
    s->query();
    EXPECT_EQ(numbers(s->grid()), (QStringList{QStringLiteral("WX2026120002"), QStringLiteral("WX2026120001")}));
    test::saveScreenshot(s.get(), QStringLiteral("repair2-progress"));
    // 取消 empties the boxes and puts the dates back; the list stays.
    press(s.get(), Qt::Key_F4);
    EXPECT_EQ(child<QLineEdit>(s.get(), "cphm")->text(), QString());
    EXPECT_TRUE(s->toDate()->isTicked());
    EXPECT_EQ(s->grid()->rowCount(), 2);
    // 删除 of the current order: asked, then gone with its lines.
    s->grid()->setCurrentRow(0);
    msg.answers = {QMessageBox::Yes};
    press(s.get(), Qt::Key_F3);
    EXPECT_EQ(msg.last(), QStringLiteral("删除后数据将不能恢复，且配件数量不能回归库存\n\n您确定要删除【WX2026120002】号单吗？？？"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026120002'")), 0);
    EXPECT_EQ(s->grid()->rowCount(), 1);
}

TEST(RepairQueries, SettledOrdersAsHistoryOfAPlateWithLinesAndSheets) {
    Messages msg;
    App app;
    seed(app);
    // Each screen's list, and the labour lines under it where it has them.
    auto screen = [&](std::unique_ptr<RepairQueryScreen> s, const char* what) {
        ASSERT_GT(s->grid()->rowCount(), 0) << what;
        check(s->grid(), what);
        if (kv::ui::ListGrid* lines = s->linesGrid(LineKind::Labour); lines && lines->query()) check(lines, what);
    };
    screen(openScreen<TForm_wxgl_wxls_jscx>(app), "settled");
    screen(openScreen<TForm_wxgl_wxls_jdcx>(app), "progress");
    screen(openScreen<TForm_wxgl_gjls>(app), "estimate history");
    screen(openScreen<TForm_wxgl_wxls_tccx>(app), "commission");
    // The complaint history has no sums and keeps the plain footer.
    auto s = openScreen<TForm_wxgl_tsgl_lscx>(app);
    const QImage bar = s->grid()->layout()->itemAt(1)->widget()->grab().toImage();
    EXPECT_NE(QColor(bar.pixel(1, bar.height() / 2)), yellow);
}

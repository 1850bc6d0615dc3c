// The Excel import window of the stock-in bill: opened by 导入 of a bill window, it fills that bill
// (and no other open bill) and refreshes it.
#include "ui/import/importhelpers.h"

#include "framework/billwindow.h"
#include "framework/listgrid.h"
#include "masterdata/excelimportpanel.h"
#include "shell/main.h"
#include "stockin/rkgl_excel.h"
#include "stockin/rkgl_rkd.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kv;
using kv::test::child;

namespace {

TForm_rkgl_rkd* openBill(test::App& app, TForm_main& main, const char* item = "N4_1") {
    main.runItem(QString::fromLatin1(item));
    auto* w = qobject_cast<TForm_rkgl_rkd*>(app.windows.documents().value(app.windows.documents().size() - 1));
    EXPECT_TRUE(w);
    if (w) test::activate(w);
    return w;
}

QString partsSheet(test::App& app) {
    const QString file = app.path(QStringLiteral("到货清单.xlsx"));
    test::writeWorkbook(file, {{QStringLiteral("Sheet1"),
                                {{QStringLiteral("编号"), QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("单价"),
                                  QStringLiteral("零售价"), QStringLiteral("到货日期")},
                                 {QStringLiteral("AB-12"), QStringLiteral("前刹车片"), 2, 12.5, 20, QDate(2026, 12, 1)},
                                 {QStringLiteral("0042"), QStringLiteral("机油滤清器"), QStringLiteral("10"), QStringLiteral("8"), QVariant(),
                                  QDate(2026, 12, 2)},
                                 {},
                                 {7788, QStringLiteral("雨刮片"), 1, QStringLiteral("1,200.50"), 1500, QVariant()}}}});
    return file;
}

// Reads the sheet in the import window and maps its columns.
void mapSheet(TForm_rkgl_excel* d, const QString& file) {
    ASSERT_TRUE(d->importPanel()->setFile(file));
    child<QPushButton>(d, "BitBtn3")->click();  // 保存: read the sheet
    const std::pair<const char*, const char*> map[] = {{"E_1", "编号"}, {"E_2", "品名"}, {"E_8", "数量"},
                                                       {"E_9", "单价"}, {"E_10", "零售价"}, {"E_16", "到货日期"}};
    for (const auto& [combo, column] : map) child<QComboBox>(d, combo)->setCurrentText(QString::fromUtf8(column));
}

TEST(StockInExcelImport, FillsTheBillThatAskedAndRefreshesIt) {
    test::Messages msg;
    test::App app;
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* first = openBill(app, main);
    TForm_rkgl_rkd* second = openBill(app, main);
    ASSERT_TRUE(first && second);
    ASSERT_NE(first->number(), second->number());
    const QString file = partsSheet(app);

    bool seen = false;
    test::onModal<TForm_rkgl_excel>([&](TForm_rkgl_excel* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Excel导入库存"));
        EXPECT_EQ(d->billNumber(), second->number());
        EXPECT_EQ(child<QLabel>(d, "lb_dh")->text(), QStringLiteral("导入到单据：") + second->number());
        EXPECT_TRUE(child<QLineEdit>(d, "excel_name")->hasFocus());
        EXPECT_EQ(d->findChildren<QComboBox*>().size(), 17);  // 16 targets and the sheet box
        // 保存 without a file.
        child<QPushButton>(d, "BitBtn3")->click();
        EXPECT_EQ(msg.last(), QStringLiteral("请选择您要导入库存的Excel！"));
        mapSheet(d, file);
        EXPECT_EQ(msg.last(), QStringLiteral("Excel数据保存成功，请设置对应字段！"));
        child<QPushButton>(d, "BitBtn2")->click();  // 保存设置
        EXPECT_EQ(msg.last(), QStringLiteral("保存设置成功！"));
        test::saveScreenshot(d, QStringLiteral("stockin-excel-import"));
        child<QPushButton>(d, "BitBtn1")->click();  // 导入Excel
    });
    second->command(QStringLiteral("SB_001"))->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(msg.texts.contains(QStringLiteral("是否确认要Excel数据导入库存？")));
    EXPECT_EQ(msg.last(), QStringLiteral("Excel数据转入库存成功，返回后填写其它相关信息！"));

    // The asking bill shows the three lines and their total; the other bill has none.
    EXPECT_EQ(second->lineGrid()->rowCount(), 3);
    EXPECT_EQ(child<QLabel>(second, "L_xssl")->text(), QStringLiteral("3"));
    EXPECT_EQ(child<QLineEdit>(second, "vm_pjzje")->text(), QStringLiteral("1305.50"));
    EXPECT_EQ(first->lineGrid()->rowCount(), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), {{QStringLiteral("dh"), first->number()}}), 0);
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(xh || ':' || ljdh || ':' || kcsl || ':' || ckjj || ':' || jh_zje || ':' || bz, '|') "
                                      "FROM (SELECT * FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh ORDER BY id) AS lines"),
                       {{QStringLiteral("dh"), second->number()}}),
              QStringLiteral("1:AB-12:2:12.5:25.00:2026-12-01|2:0042:10:8:80.00:2026-12-02|3:7788:1:1200.5:1200.50:"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_rkgl_excel")), 16);
    // The import window writes no action-log rows.
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk LIKE '%导入%'")), 0);
    test::saveScreenshot(second, QStringLiteral("stockin-bill-after-import"));

    // A second import into the same bill goes on numbering after its lines, with the stored map.
    test::onModal<TForm_rkgl_excel>([&](TForm_rkgl_excel* d) {
        ASSERT_TRUE(d->importPanel()->setFile(file));
        child<QPushButton>(d, "BitBtn3")->click();
        child<QPushButton>(d, "BitBtn4")->click();  // 打开设置
        EXPECT_EQ(child<QComboBox>(d, "E_9")->currentText(), QStringLiteral("单价"));
        EXPECT_TRUE(child<QPushButton>(d, "BitBtn1")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(d, "BitBtn2")->isEnabled());
        child<QPushButton>(d, "BitBtn1")->click();
    });
    second->command(QStringLiteral("SB_001"))->trigger();
    EXPECT_EQ(second->lineGrid()->rowCount(), 6);
    EXPECT_EQ(app.text(QStringLiteral("SELECT max(CAST(xh AS INTEGER)) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"),
                       {{QStringLiteral("dh"), second->number()}}),
              QStringLiteral("6"));
    first->close();
    second->close();
}

TEST(StockInExcelImport, ABadSheetLeavesTheWindowOpenAndTheBillAsItWas) {
    test::Messages msg;
    test::App app;
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* bill = openBill(app, main, "N4_5");  // a transfer-in bill
    ASSERT_TRUE(bill);
    const QString file = app.path(QStringLiteral("坏表.xlsx"));
    test::writeWorkbook(file, {{QStringLiteral("Sheet1"),
                                {{QStringLiteral("编号"), QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("单价")},
                                 {QStringLiteral("A1"), QStringLiteral("前刹车片"), 2, 12.5},
                                 {QStringLiteral("A2"), QStringLiteral("机油"), QStringLiteral("两箱"), 8}}},
                               {QStringLiteral("Sheet2"), {{QStringLiteral("编号"), QStringLiteral("品名")}}}});
    test::onModal<TForm_rkgl_excel>([&](TForm_rkgl_excel* d) {
        ASSERT_TRUE(d->importPanel()->setFile(file));
        child<QPushButton>(d, "BitBtn3")->click();
        child<QComboBox>(d, "E_1")->setCurrentText(QStringLiteral("编号"));
        child<QComboBox>(d, "E_2")->setCurrentText(QStringLiteral("品名"));
        child<QComboBox>(d, "E_8")->setCurrentText(QStringLiteral("数量"));
        child<QComboBox>(d, "E_9")->setCurrentText(QStringLiteral("单价"));
        child<QPushButton>(d, "BitBtn1")->click();
        EXPECT_TRUE(msg.last().contains(QStringLiteral("第3行：【数量】“两箱”不是数字"))) << msg.last().toStdString();
        EXPECT_TRUE(d->isVisible());

        // A sheet with titles only: nothing to import, the window stays open.
        child<QComboBox>(d, "C_page")->setCurrentText(QStringLiteral("Sheet2"));
        child<QPushButton>(d, "BitBtn3")->click();
        child<QComboBox>(d, "E_2")->setCurrentText(QStringLiteral("品名"));
        child<QPushButton>(d, "BitBtn1")->click();
        EXPECT_EQ(msg.last(), QStringLiteral("工作表“Sheet2”中没有可导入的数据！"));
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    bill->command(QStringLiteral("SB_001"))->trigger();
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")), 0);
    EXPECT_EQ(bill->lineGrid()->rowCount(), 0);
    bill->close();
}

// Number cells of a workbook as the sheet shows them: a price of 0.00001 is that price (never the
// "1e-05" a program might print), and a quantity of five decimals, which the stock cannot hold, is
// refused by row and column with nothing written, never rounded to fit.
TEST(StockInExcelImport, NumberCellsAreTakenAsTheSheetHoldsThemOrRefused) {
    test::Messages msg;
    test::App app;
    TForm_main main(app.ctx);
    TForm_rkgl_rkd* bill = openBill(app, main);
    ASSERT_TRUE(bill);
    const QString file = app.path(QStringLiteral("小数.xlsx"));
    test::writeWorkbook(file, {{QStringLiteral("Sheet1"),
                                {{QStringLiteral("编号"), QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("单价")},
                                 {QStringLiteral("A1"), QStringLiteral("垫片"), 1.00005, 50},
                                 {QStringLiteral("A2"), QStringLiteral("卡子"), 100000, 0.00001}}}});
    const auto map = [](TForm_rkgl_excel* d) {
        child<QComboBox>(d, "E_1")->setCurrentText(QStringLiteral("编号"));
        child<QComboBox>(d, "E_2")->setCurrentText(QStringLiteral("品名"));
        child<QComboBox>(d, "E_8")->setCurrentText(QStringLiteral("数量"));
        child<QComboBox>(d, "E_9")->setCurrentText(QStringLiteral("单价"));
    };
    test::onModal<TForm_rkgl_excel>([&](TForm_rkgl_excel* d) {
        ASSERT_TRUE(d->importPanel()->setFile(file));
        child<QPushButton>(d, "BitBtn3")->click();
        map(d);
        child<QPushButton>(d, "BitBtn1")->click();
        EXPECT_TRUE(msg.last().contains(QStringLiteral("第2行：【数量】“1.00005”的小数不能超过4位"))) << msg.last().toStdString();
        EXPECT_FALSE(msg.last().contains(QStringLiteral("第3行"))) << msg.last().toStdString();
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    bill->command(QStringLiteral("SB_001"))->trigger();
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")), 0);

    // The quantity put right in the sheet: both rows go in as the sheet holds them.
    test::writeWorkbook(file, {{QStringLiteral("Sheet1"),
                                {{QStringLiteral("编号"), QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("单价")},
                                 {QStringLiteral("A1"), QStringLiteral("垫片"), 1.0001, 50},
                                 {QStringLiteral("A2"), QStringLiteral("卡子"), 100000, 0.00001}}}});
    test::onModal<TForm_rkgl_excel>([&](TForm_rkgl_excel* d) {
        ASSERT_TRUE(d->importPanel()->setFile(file));
        child<QPushButton>(d, "BitBtn3")->click();
        map(d);
        child<QPushButton>(d, "BitBtn1")->click();
    });
    bill->command(QStringLiteral("SB_001"))->trigger();
    EXPECT_EQ(msg.last(), QStringLiteral("Excel数据转入库存成功，返回后填写其它相关信息！"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(kcsl || ':' || ckjj || ':' || ckjj_px || ':' || jh_zje, '|') "
                                      "FROM (SELECT * FROM vm64_rkgl_rkd_kd ORDER BY id) AS lines")),
              QStringLiteral("1.0001:50:50.00:50.01|100000:0.00001:0.00:1.00"));
    bill->close();
}

// The bill's figures with the imported lines are counted with what its window shows, saved or not:
// with 运输费用 999999999985 typed after a line of 2 x 5, a row of 1 x 10 would take 应付金额 past
// the top; the import is refused whole, nothing is written and the window stays as it was. A row
// of 1 x 4 reaches the top exactly and is taken. In the stock-in and the transfer-in bill alike.
TEST(StockInExcelImport, RefusedWholeWhenTheWindowsTypedFiguresWouldLeaveTheirRange) {
    for (const char* item : {"N4_1", "N4_5"}) {
        SCOPED_TRACE(item);
        test::Messages msg;
        test::App app;
        TForm_main main(app.ctx);
        TForm_rkgl_rkd* bill = openBill(app, main, item);
        ASSERT_TRUE(bill);
        const QString file = app.path(QStringLiteral("到货.xlsx"));
        const QVariantList titles{QStringLiteral("编号"), QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("单价")};
        test::writeWorkbook(file, {{QStringLiteral("Sheet1"), {titles, {QStringLiteral("A1"), QStringLiteral("机油"), 2, 5}}},
                                   {QStringLiteral("Sheet2"), {titles, {QStringLiteral("B1"), QStringLiteral("刹车片"), 1, 10}}},
                                   {QStringLiteral("Sheet3"), {titles, {QStringLiteral("C1"), QStringLiteral("火花塞"), 1, 4}}}});
        // Imports one sheet; `refused`: the import window stays open and is left with Esc.
        const auto importSheet = [&](const char* sheetName, bool refused) {
            test::onModal<TForm_rkgl_excel>([&, sheetName, refused](TForm_rkgl_excel* d) {
                ASSERT_TRUE(d->importPanel()->setFile(file));
                child<QComboBox>(d, "C_page")->setCurrentText(QString::fromLatin1(sheetName));
                child<QPushButton>(d, "BitBtn3")->click();
                const std::pair<const char*, const char*> map[] = {{"E_1", "编号"}, {"E_2", "品名"}, {"E_8", "数量"}, {"E_9", "单价"}};
                for (const auto& [combo, column] : map) child<QComboBox>(d, combo)->setCurrentText(QString::fromUtf8(column));
                child<QPushButton>(d, "BitBtn1")->click();
                EXPECT_EQ(d->isVisible(), refused);
                if (refused) {
                    EXPECT_EQ(msg.last(), QStringLiteral("金额或数量超出允许的范围！"));
                    d->reject();
                }
            });
            bill->command(QStringLiteral("SB_001"))->trigger();
        };
        const auto lines = [&] {
            return app.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), {{QStringLiteral("dh"), bill->number()}});
        };
        const auto figures = [&] {
            QStringList f;
            // As numbers: a box left may show its typed figure with two decimals.
            for (const char* box : {"vm_pjzje", "vm_yf", "vm_yfje", "vm_sfje", "vm_sqje"}) f << Money::parse(child<QLineEdit>(bill, box)->text()).value().text();
            return f.join(u'/');
        };

        importSheet("Sheet1", false);
        EXPECT_EQ(msg.last(), QStringLiteral("Excel数据转入库存成功，返回后填写其它相关信息！"));
        auto* yf = child<QLineEdit>(bill, "vm_yf");
        yf->setFocus();
        yf->selectAll();
        QTest::keyClicks(yf, QStringLiteral("999999999985"));
        EXPECT_EQ(child<QLineEdit>(bill, "vm_yfje")->text(), QStringLiteral("999999999995.00"));
        const QString shown = figures();

        importSheet("Sheet2", true);
        EXPECT_EQ(lines(), 1);
        EXPECT_EQ(bill->lineGrid()->rowCount(), 1);
        EXPECT_EQ(figures(), shown);
        EXPECT_EQ(child<QLineEdit>(bill, "vm_pjzje")->text(), QStringLiteral("10.00"));
        // The freight was typed, not saved: the header row still holds none.
        EXPECT_EQ(app.text(QStringLiteral("SELECT COALESCE(vm_yf, '') FROM vm64_rkgl_danju WHERE vm_dh = :dh"), {{QStringLiteral("dh"), bill->number()}}),
                  QString());

        importSheet("Sheet3", false);
        EXPECT_EQ(lines(), 2);
        EXPECT_EQ(bill->lineGrid()->rowCount(), 2);
        EXPECT_EQ(child<QLineEdit>(bill, "vm_pjzje")->text(), QStringLiteral("14.00"));
        EXPECT_EQ(child<QLineEdit>(bill, "vm_yfje")->text(), QStringLiteral("999999999999.00"));
        msg.answers = {QMessageBox::No};
        EXPECT_TRUE(bill->close());
    }
}

// A workbook saved by a spreadsheet program (workbooks/README.md), as .xls and as .xlsx: a sheet
// with figures beyond the boxes is refused whole by row and column, then the sheet of formulas
// fills the bill with the formulas' stored results.
TEST(StockInExcelImport, ASpreadsheetProgramsWorkbookWithFormulas) {
    for (const char* name : {"formulas.xls", "formulas.xlsx"}) {
        SCOPED_TRACE(name);
        test::Messages msg;
        test::App app;
        TForm_main main(app.ctx);
        TForm_rkgl_rkd* bill = openBill(app, main);
        ASSERT_TRUE(bill);
        const QString file = QStringLiteral(KV_WORKBOOKS_DIR "/") + QString::fromLatin1(name);
        const auto map = [](TForm_rkgl_excel* d) {
            const std::pair<const char*, const char*> columns[] = {
                {"E_1", "编码"}, {"E_2", "名称"}, {"E_8", "数量"}, {"E_9", "进价"}, {"E_10", "零售"}, {"E_16", "备注"}};
            for (const auto& [combo, column] : columns) child<QComboBox>(d, combo)->setCurrentText(QString::fromUtf8(column));
        };
        test::onModal<TForm_rkgl_excel>([&](TForm_rkgl_excel* d) {
            ASSERT_TRUE(d->importPanel()->setFile(file));
            child<QComboBox>(d, "C_page")->setCurrentText(QStringLiteral("Sheet3"));
            child<QPushButton>(d, "BitBtn3")->click();
            map(d);
            child<QPushButton>(d, "BitBtn1")->click();
            EXPECT_TRUE(msg.last().contains(QStringLiteral("第2行：【数量】“123456789”超出允许的范围"))) << msg.last().toStdString();
            EXPECT_TRUE(msg.last().contains(QStringLiteral("第3行：【进货单价】“99999999999.99”超出允许的范围")));
            EXPECT_TRUE(d->isVisible());

            child<QComboBox>(d, "C_page")->setCurrentText(QStringLiteral("Sheet1"));
            child<QPushButton>(d, "BitBtn3")->click();
            map(d);
            child<QPushButton>(d, "BitBtn1")->click();
        });
        bill->command(QStringLiteral("SB_001"))->trigger();
        EXPECT_EQ(msg.last(), QStringLiteral("Excel数据转入库存成功，返回后填写其它相关信息！"));
        EXPECT_EQ(bill->lineGrid()->rowCount(), 2);
        EXPECT_EQ(child<QLineEdit>(bill, "vm_pjzje")->text(), QStringLiteral("105.00"));
        EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(xh || ':' || ljdh || ':' || ljmc || ':' || kcsl || ':' || ckjj || ':' || lsjg "
                                          "|| ':' || bz, '|') FROM (SELECT * FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh ORDER BY id) AS lines"),
                           {{QStringLiteral("dh"), bill->number()}}),
                  QStringLiteral("1:AB-12:刹车片:2:12.5:25:2024-06-01|2:0042:机油滤清器:10:8:12:公式行"));
        bill->close();
    }
}

}  // namespace

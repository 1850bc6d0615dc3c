// The reference-price screen and its dialog, used offscreen as a shop assistant would, with the
// database checked afterwards: list, search, add, edit, delete, rights and the Excel import.
#include "ui/import/importhelpers.h"

#include "framework/listgrid.h"
#include "masterdata/excelimportpanel.h"
#include "masterdata/jbxx_ljckje.h"
#include "masterdata/jbxx_ljckje_add_xg.h"
#include "masterdata/referenceprices.h"
#include "shell/main.h"
#include "framework/preview.h"
#include "text/searchcodes.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace kv;
using kv::test::child;

namespace {

// Every seeded price gets the selling price 20 and the quantity 1. Only customer, code, name and
// cost vary, and the cost is passed as text, so "12.5" goes in exactly as written.
ReferencePrice price(const QString& khmc, const QString& ljdh, const QString& ljmc, const QString& cbdj) {
    ReferencePrice p;
    p.khmc = khmc;
    p.ljdh = ljdh;
    p.ljmc = ljmc;
    p.cbdj = cbdj;
    p.xsdj = QStringLiteral("20");
    p.sl = QStringLiteral("1");
    return p;
}

// Leaves three prices: two for 永达修理厂 and then one for 顺风快修. The tests rely on these numbers and on
// 前刹车片 being the first row of the list. They are saved through the rules class, which fills
// kv_jbxx_ljckje_all as well; the delete test counts the rows of both tables. A failed ASSERT
// leaves only this function, so the calling test runs on with fewer rows.
void seed(test::App& app) {
    ReferencePriceRules rules(app.f.session());
    ASSERT_TRUE(rules.save(price(QStringLiteral("永达修理厂"), QStringLiteral("BP-100"), QStringLiteral("前刹车片"), QStringLiteral("85"))));
    ASSERT_TRUE(rules.save(price(QStringLiteral("永达修理厂"), QStringLiteral("OF-7"), QStringLiteral("机油滤清器"), QStringLiteral("12.5"))));
    ASSERT_TRUE(rules.save(price(QStringLiteral("顺风快修"), QStringLiteral("WB-3"), QStringLiteral("雨刮片"), QStringLiteral("30"))));
}

// The screen is opened through the main window's menu item, so this covers the registration in the
// catalog as well as the window itself. The other tests construct the screen directly.
TEST(ReferencePriceScreen, OpensFromTheMenuWithEveryPrice) {
    test::Messages msg;
    test::App app;
    seed(app);
    TForm_main main(app.ctx);
    // If runItem opened no window it could return before the timer of onModal had fired, and none
    // of the checks inside would run. This flag turns that case into a failure.
    bool seen = false;
    test::onModal<TForm_jbxx_ljckje>([&](TForm_jbxx_ljckje* w) {
        seen = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("零件参考价格"));
        EXPECT_EQ(w->grid()->rowCount(), 3);
        EXPECT_EQ(w->grid()->countLabel()->text(), QStringLiteral("共有[3]条记录"));
        EXPECT_EQ(w->grid()->view()->objectName(), QStringLiteral("DBGridEh_show"));
        EXPECT_EQ(w->grid()->view()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("客户名称"));
        EXPECT_EQ(w->grid()->currentText(QStringLiteral("ljmc")), QStringLiteral("前刹车片"));
        EXPECT_TRUE(child<QRadioButton>(w, "R_mh")->isChecked());
        EXPECT_EQ(child<QGroupBox>(w, "GroupBox_excel")->title(), QStringLiteral("上传参考价格Execl文件"));
        // The three import buttons wait for a sheet to be read; only BitBtn2, which reads it, is
        // usable from the start.
        EXPECT_FALSE(child<QPushButton>(w, "Btn_1")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(w, "Btn_2")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(w, "Btn_3")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(w, "BitBtn2")->isEnabled());
        test::saveScreenshot(w, QStringLiteral("reference-prices-list"));
        // Ends the modal loop. Without it runItem below would not return.
        w->reject();
    });
    // Blocks until the window closes, so the handler has to be registered before this call.
    main.runItem(QStringLiteral("N2_8"));
    EXPECT_TRUE(seen);
}

TEST(ReferencePriceScreen, SearchesExactlyOrFuzzilyAndWritesNoLog) {
    test::Messages msg;
    test::App app;
    seed(app);
    TForm_jbxx_ljckje w(app.ctx, nullptr);
    test::activate(&w);
    auto* khmc = child<QLineEdit>(&w, "khmc_1");
    auto* ljmc = child<QLineEdit>(&w, "ljmc_1");
    auto* query = child<QPushButton>(&w, "BitBtn3");
    struct Case {
        bool exact;
        QString khmc, ljmc;
        int rows;
    };
    // The seed holds two prices for 永达修理厂. The fuzzy search for 永达 finds both, while the exact one
    // finds none because no customer has just that name. The fifth case shows that the exact
    // search also accepts the pinyin initials of a part name. In the last case both fields must
    // match: 永达 leaves two rows and 滤 keeps only 机油滤清器.
    const Case cases[] = {
        {false, QStringLiteral("永达"), {}, 2},
        {true, QStringLiteral("永达"), {}, 0},
        {true, QStringLiteral("永达修理厂"), {}, 2},
        {false, {}, QStringLiteral("刹车"), 1},
        {true, {}, pinyinInitials(QStringLiteral("雨刮片")), 1},
        {false, QStringLiteral("永达"), QStringLiteral("滤"), 1},
    };
    // Each pass sets the mode and both texts, empty ones too, so no case inherits a filter from
    // the one before.
    for (const Case& c : cases) {
        child<QRadioButton>(&w, c.exact ? "R_jq" : "R_mh")->setChecked(true);
        khmc->setText(c.khmc);
        ljmc->setText(c.ljmc);
        query->click();
        EXPECT_EQ(w.grid()->rowCount(), c.rows) << c.khmc.toStdString() << "/" << c.ljmc.toStdString();
    }
    // Enter walks the search fields to 查询.
    khmc->setText(QStringLiteral("顺风"));
    // The last case left 滤 in this box, which together with 顺风 would match nothing.
    ljmc->clear();
    child<QRadioButton>(&w, "R_mh")->setChecked(true);
    khmc->setFocus();
    test::press(khmc, Qt::Key_Return);
    EXPECT_TRUE(child<QLineEdit>(&w, "ljdh_1")->hasFocus());
    test::press(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(ljmc->hasFocus());
    // Enter in the last search field has to run the query itself, as 查询 is not clicked here.
    test::press(ljmc, Qt::Key_Return);
    EXPECT_EQ(w.grid()->rowCount(), 1);
    // The previous search also ended with one row, 机油滤清器, so the count alone would not show that a
    // new query ran. The part name does.
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("ljmc")), QStringLiteral("雨刮片"));
    // 打印 (F9) previews the list as it is filtered.
    bool previewed = false;
    // The preview is modal too, so its handler is set before F9 is pressed, and it must close the
    // preview for the key press to return.
    test::onModal<ui::TForm_preview>([&](ui::TForm_preview* p) {
        previewed = true;
        p->reject();
    });
    test::press(&w, Qt::Key_F9);
    EXPECT_TRUE(previewed);
    // Seeding, searching and previewing together leave this table empty.
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), 0);
}

// Adding and editing share one dialog class but end differently: after an add the dialog stays
// open with its fields reset, after an edit it closes. The first handler therefore has to reject
// the dialog, the second does not.
TEST(ReferencePriceScreen, TheDialogAddsPricesOneAfterAnotherAndEditsInPlace) {
    test::Messages msg;
    test::App app;
    seed(app);
    TForm_jbxx_ljckje w(app.ctx, nullptr);
    test::activate(&w);
    // The filter stays in force while the dialog is open. The new price is for 永达修理厂, so it
    // matches, and the list grows from 2 to 3 rows when it is queried again.
    child<QLineEdit>(&w, "khmc_1")->setText(QStringLiteral("永达"));
    w.query();
    ASSERT_EQ(w.grid()->rowCount(), 2);

    test::onModal<TForm_jbxx_ljckje_add_xg>([&](TForm_jbxx_ljckje_add_xg* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("零件参考价格【新增】"));
        EXPECT_TRUE(child<QLineEdit>(d, "khmc")->hasFocus());
        // Without a part name nothing is saved and the name box gets the focus.
        child<QLineEdit>(d, "khmc")->setText(QStringLiteral("永达修理厂"));
        // F1 is the save key of the dialog. This first attempt has a customer but no part name.
        test::press(d, Qt::Key_F1);
        EXPECT_EQ(msg.last(), QStringLiteral("【零件名称】不能为空！"));
        EXPECT_TRUE(child<QLineEdit>(d, "ljmc")->hasFocus());
        // The Enter order: customer, code, name, model, origin, cost, price, quantity, 保存.
        auto* khmc = child<QLineEdit>(d, "khmc");
        // The refused save moved the focus to ljmc, so the walk has to be started again from the
        // first field.
        khmc->setFocus();
        const char* order[] = {"ljdh", "ljmc", "cx", "cd", "cbdj", "xsdj", "sl", "BitBtn1"};
        // Each pass sends Enter to the widget that has the focus and expects the next name in the
        // list. The loop leaves at BitBtn1 before sending a key, so the focus rests in sl and the
        // walk itself saves nothing.
        for (const char* next : order) {
            QWidget* before = QApplication::focusWidget();
            if (QString::fromLatin1(next) == QStringLiteral("BitBtn1")) break;
            test::press(before, Qt::Key_Return);
            QWidget* now = QApplication::focusWidget();
            // The focus may sit on an inner editor whose parent carries the expected name, so a
            // match on either of the two counts.
            EXPECT_TRUE(now && (now->objectName() == QLatin1String(next) || now->parentWidget()->objectName() == QLatin1String(next)))
                << next << " got " << (now ? now->objectName().toStdString() : "none");
        }
        child<QLineEdit>(d, "ljdh")->setText(QStringLiteral("SP-9"));
        child<QLineEdit>(d, "ljmc")->setText(QStringLiteral("火花塞"));
        child<QLineEdit>(d, "cbdj")->setText(QStringLiteral("18.5"));
        child<QLineEdit>(d, "sl")->setText(QStringLiteral("4"));
        test::press(d, Qt::Key_F1);
        // Saved: the fields are empty for the next price, the list ran its query.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(child<QLineEdit>(d, "ljmc")->text(), QString());
        // The cost box does not go blank like the name; it returns to 0.00.
        EXPECT_EQ(child<QLineEdit>(d, "cbdj")->text(), QStringLiteral("0.00"));
        EXPECT_EQ(child<QLabel>(d, "lb_saved")->text(), QStringLiteral("已保存：火花塞"));
        EXPECT_EQ(w.grid()->rowCount(), 3);
        test::saveScreenshot(d, QStringLiteral("reference-price-dialog"));
        d->reject();
    });
    // Returns only after the handler has rejected the dialog, so the queries below see the
    // finished save.
    child<QAction>(&w, "BitBtn1")->trigger();
    // ljdh_ty holds the code with @@ in front, so SP-9 becomes @@SP-9. The cost is stored as
    // typed, 18.5, without being padded to two decimals.
    EXPECT_EQ(app.text(QStringLiteral("SELECT khmc || '|' || ljdh_ty || '|' || cbdj || '|' || sl FROM kv_jbxx_ljckje WHERE ljmc = '火花塞'")),
              QStringLiteral("永达修理厂|@@SP-9|18.5|4"));
    // Saving a price also writes one row to kv_jbxx_ljckje_all, marked with data_bs.
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all WHERE ljmc = '火花塞' AND data_bs = 'Kvwxdb'")), 1);

    // 修改 on the second row: the dialog shows it, saves, closes; the list stays on that row.
    w.grid()->setCurrentRow(1);
    // The id is read before the edit so that it can be compared with the id box in the dialog and,
    // further down, with glid in the second table.
    const qint64 id = w.grid()->currentId();
    test::onModal<TForm_jbxx_ljckje_add_xg>([&](TForm_jbxx_ljckje_add_xg* d) {
        EXPECT_EQ(child<QLineEdit>(d, "id")->text(), QString::number(id));
        // Anything but 0 here means that the price is linked to a row of the second table.
        EXPECT_NE(child<QLineEdit>(d, "all_id")->text(), QStringLiteral("0"));
        EXPECT_EQ(child<QLineEdit>(d, "ljmc")->text(), QStringLiteral("机油滤清器"));
        // The box shows two decimals although the stored text is 12.5. After the edit the list
        // shows 13 and not 13.00, because the stored text is what was typed.
        EXPECT_EQ(child<QLineEdit>(d, "cbdj")->text(), QStringLiteral("12.50"));
        child<QLineEdit>(d, "cbdj")->setText(QStringLiteral("13"));
        // A successful save of an edit closes the dialog, and this is what lets the trigger below
        // return. A refused save would keep it open and the test would hang there.
        test::press(d, Qt::Key_F1);
    });
    child<QAction>(&w, "BitBtn6")->trigger();
    // The list is refreshed by the save, yet the selection must not jump back to the first row.
    EXPECT_EQ(w.grid()->currentRow(), 1);
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("cbdj")), QStringLiteral("13"));
    // glid in the second table holds the id of the price. The edit has to reach that row too, not
    // just the main table.
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all WHERE glid = :g AND cbdj = '13'"),
                        {{QStringLiteral("g"), QString::number(id)}}),
              1);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), 0);
}

// The quantity box shows a stored quantity as it stands and saves what it shows: a quantity
// beyond the old box's ±10000 is neither cut nor shown otherwise, a text that is no number shows
// as it is (never 0.00) and is refused until a number is typed over it.
TEST(ReferencePriceScreen, AnEditLeavesAStoredQuantityTheBoxCannotShowAsItIs) {
    test::Messages msg;
    test::App app;
    seed(app);
    // Both quantities are written straight into the table, because the dialog refuses a text such
    // as 询价 and could not be used to store it.
    app.db().exec(QStringLiteral("UPDATE kv_jbxx_ljckje SET sl = '20000' WHERE ljmc = '前刹车片'"));
    app.db().exec(QStringLiteral("UPDATE kv_jbxx_ljckje SET sl = '询价' WHERE ljmc = '机油滤清器'"));
    TForm_jbxx_ljckje w(app.ctx, nullptr);
    test::activate(&w);
    child<QLineEdit>(&w, "khmc_1")->setText(QStringLiteral("永达"));
    w.query();
    ASSERT_EQ(w.grid()->rowCount(), 2);
    // Finds the row by part name, opens it with 修改 and runs the given steps in the dialog. The
    // steps are captured by reference, which holds because the trigger returns only once the
    // dialog has closed. A name that is not in the list leaves the last row selected.
    const auto editRow = [&](const QString& ljmc, const std::function<void(TForm_jbxx_ljckje_add_xg*)>& inDialog) {
        for (int r = 0; r < w.grid()->rowCount(); ++r) {
            w.grid()->setCurrentRow(r);
            if (w.grid()->currentText(QStringLiteral("ljmc")) == ljmc) break;
        }
        test::onModal<TForm_jbxx_ljckje_add_xg>([&](TForm_jbxx_ljckje_add_xg* d) { inDialog(d); });
        child<QAction>(&w, "BitBtn6")->trigger();
    };
    // Reads cost and quantity from the table as one text, for example 86|20000. As it does not go
    // through the window, it can also be used while the dialog is still open.
    const auto stored = [&](const char* ljmc) {
        return app.text(QStringLiteral("SELECT cbdj || '|' || sl FROM kv_jbxx_ljckje WHERE ljmc = :m"), {{QStringLiteral(":m"), QString::fromUtf8(ljmc)}});
    };

    // Only the cost is changed, from 85 to 86. The quantity must come back as 20000, since saving
    // writes whatever the box shows.
    editRow(QStringLiteral("前刹车片"), [&](TForm_jbxx_ljckje_add_xg* d) {
        EXPECT_EQ(child<QLineEdit>(d, "sl")->text(), QStringLiteral("20000"));
        child<QLineEdit>(d, "cbdj")->setText(QStringLiteral("86"));
        test::press(d, Qt::Key_F1);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(stored("前刹车片"), QStringLiteral("86|20000"));

    editRow(QStringLiteral("机油滤清器"), [&](TForm_jbxx_ljckje_add_xg* d) {
        EXPECT_EQ(child<QLineEdit>(d, "sl")->text(), QStringLiteral("询价"));
        child<QLineEdit>(d, "cbdj")->setText(QStringLiteral("13"));
        test::press(d, Qt::Key_F1);
        EXPECT_EQ(msg.last(), QStringLiteral("【数量】必须是数字！"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(d, "sl"));
        // The refusal concerns the quantity, but the new cost 13 must not be stored either: both
        // columns keep their old values.
        EXPECT_EQ(stored("机油滤清器"), QStringLiteral("12.5|询价"));
        // A number typed into the box is saved.
        auto* sl = child<QLineEdit>(d, "sl");
        sl->setFocus();
        // Selects the whole text so that the typed 3 replaces 询价 and is not added to it. Real key
        // events are used here in place of setText, so the box handles the input as it would from
        // a user.
        QTest::keyClick(sl, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(sl, QStringLiteral("3"));
        test::press(d, Qt::Key_F1);
        EXPECT_FALSE(d->isVisible());
    });
    // The cost of 13 typed before the refusal was still in its box, so the second F1 stored both
    // values.
    EXPECT_EQ(stored("机油滤清器"), QStringLiteral("13|3"));
}

TEST(ReferencePriceScreen, DeletesOneOrAllAfterAsking) {
    test::Messages msg;
    test::App app;
    seed(app);
    TForm_jbxx_ljckje w(app.ctx, nullptr);
    test::activate(&w);
    w.grid()->setCurrentRow(0);
    // Only one answer is queued. The first question gets No; the later ones find the queue empty
    // and get the fallback, which is Yes.
    msg.answers = {QMessageBox::No};
    child<QAction>(&w, "BitBtn4")->trigger();
    EXPECT_EQ(msg.last(), QStringLiteral("是否确认删除该项记录？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")), 3);
    // The same command again, this time answered Yes. It removes the first row, 前刹车片, from both
    // tables, so one price of each customer remains.
    child<QAction>(&w, "BitBtn4")->trigger();
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")), 2);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all")), 2);
    EXPECT_EQ(w.grid()->rowCount(), 2);

    // 全部删除 while the list is filtered still deletes every price of the account set.
    child<QLineEdit>(&w, "khmc_1")->setText(QStringLiteral("顺风"));
    w.query();
    EXPECT_EQ(w.grid()->rowCount(), 1);
    // The list shows one row but the table still holds two, so a count of 0 below proves that the
    // filter did not limit the deletion.
    child<QAction>(&w, "BitBtn5")->trigger();
    EXPECT_EQ(msg.last(), QStringLiteral("是否确认删除所有记录？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all")), 0);
    EXPECT_EQ(w.grid()->rowCount(), 0);
    // On an empty list neither asks.
    msg.texts.clear();
    // The texts were cleared just before, so an empty list afterwards shows that neither command
    // opened a message box.
    child<QAction>(&w, "BitBtn5")->trigger();
    child<QAction>(&w, "BitBtn4")->trigger();
    EXPECT_TRUE(msg.texts.isEmpty());
}

TEST(ReferencePriceScreen, RightsDisableTheirCommands) {
    test::Messages msg;
    test::App app;
    // Rights are kept as one string in which each right is written as *name@. Just qx420 and qx422
    // are granted here, and this is done before the screen is built so that it finds them when it
    // sets up its commands.
    app.f.session().loginState().userRights = QStringLiteral("*qx420@*qx422@");
    TForm_jbxx_ljckje w(app.ctx, nullptr);
    test::activate(&w);
    EXPECT_FALSE(child<QPushButton>(&w, "BitBtn2")->isEnabled());  // reading a workbook: qx421
    EXPECT_TRUE(child<QAction>(&w, "BitBtn1")->isEnabled());       // 新增: qx422
    EXPECT_FALSE(child<QAction>(&w, "BitBtn4")->isEnabled());      // 单个删除: qx423
    EXPECT_FALSE(child<QAction>(&w, "BitBtn5")->isEnabled());      // 全部删除: qx424
    EXPECT_FALSE(child<QAction>(&w, "BitBtn6")->isEnabled());      // 修改: qx425
    EXPECT_TRUE(child<QAction>(&w, "SB_4")->isEnabled());          // 打印
    EXPECT_TRUE(child<QAction>(&w, "SB_5")->isEnabled());          // 导出
}

TEST(ReferencePriceScreen, ImportsASheetWithTheStoredMap) {
    test::Messages msg;
    test::App app;
    const QString file = app.path(QStringLiteral("参考价格.xlsx"));
    // The cells mix types on purpose. The code 0042 is text and must keep its zeros, 7788 is a
    // number and must become plain text, and １２．５ is written in full-width characters and must be
    // read as 12.5. The date column is left unmapped, and the first sheet holds only a note, so
    // the import has to work on the second.
    test::writeWorkbook(file, {{QStringLiteral("说明"), {{QStringLiteral("本表由供应商提供")}}},
                               {QStringLiteral("Sheet1"),
                                {{QStringLiteral("客户"), QStringLiteral("配件编号"), QStringLiteral("配件名称"), QStringLiteral("进价"),
                                  QStringLiteral("售价"), QStringLiteral("报价日期")},
                                 {QStringLiteral("永达修理厂"), QStringLiteral("0042"), QStringLiteral("前刹车片"), 85.5, QStringLiteral("120"),
                                  QDate(2026, 12, 1)},
                                 {QStringLiteral("顺风快修"), 7788, QStringLiteral("机油滤清器"), QStringLiteral("１２．５"), 18, QDate(2026, 12, 2)}}}});
    {
        // The inner block destroys this window before the second visit, so whatever comes back
        // there was stored outside the window.
        TForm_jbxx_ljckje w(app.ctx, nullptr);
        test::activate(&w);
        ui::ExcelImportPanel* panel = w.importPanel();
        // 保存 without a file.
        child<QPushButton>(&w, "BitBtn2")->click();
        EXPECT_EQ(msg.last(), QStringLiteral("请选择您要导入的Excel文件！"));
        ASSERT_TRUE(panel->setFile(file));
        auto* page = child<QComboBox>(&w, "C_page");
        EXPECT_EQ(page->count(), 2);
        // Choosing the file already fills the sheet box, and the second sheet is preselected, not
        // the one with the note.
        EXPECT_EQ(page->currentText(), QStringLiteral("Sheet1"));
        child<QPushButton>(&w, "BitBtn2")->click();
        EXPECT_EQ(msg.last(), QStringLiteral("Excel数据保存成功，请设置对应字段！"));
        EXPECT_EQ(child<QLineEdit>(&w, "dr_bs")->text(), QStringLiteral("1"));
        EXPECT_TRUE(child<QPushButton>(&w, "Btn_3")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(&w, "Btn_1")->isEnabled());
        auto* e3 = child<QComboBox>(&w, "E_3");
        // The six entries are the six column headings, without an extra blank one. Index 2 is
        // therefore the third heading, 配件名称, and an empty current text means that nothing is
        // chosen.
        EXPECT_EQ(e3->count(), 6);
        EXPECT_EQ(e3->itemText(2), QStringLiteral("配件名称"));
        // Nothing stored yet: 打开设置 does nothing.
        child<QPushButton>(&w, "Btn_3")->click();
        EXPECT_EQ(e3->currentText(), QString());
        // Choosing the column for the part name is enough to enable both the import and the saving
        // of the map.
        e3->setCurrentIndex(2);
        EXPECT_TRUE(child<QPushButton>(&w, "Btn_1")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(&w, "Btn_2")->isEnabled());
        child<QComboBox>(&w, "E_1")->setCurrentText(QStringLiteral("客户"));
        child<QComboBox>(&w, "E_2")->setCurrentText(QStringLiteral("配件编号"));
        child<QComboBox>(&w, "E_4")->setCurrentText(QStringLiteral("进价"));
        child<QComboBox>(&w, "E_5")->setCurrentText(QStringLiteral("售价"));
        // Stores the map that the second visit loads again with 打开设置.
        child<QPushButton>(&w, "Btn_2")->click();
        EXPECT_EQ(msg.last(), QStringLiteral("保存设置成功！"));
        test::saveScreenshot(&w, QStringLiteral("reference-prices-import-mapped"));

        // No at the question imports nothing; Yes imports the two rows.
        msg.answers = {QMessageBox::No};
        // The queued No is used up here; the next click gets the fallback Yes and really imports.
        child<QPushButton>(&w, "Btn_1")->click();
        EXPECT_EQ(msg.last(), QStringLiteral("是否确认要Excel数据码？"));
        EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")), 0);
        child<QPushButton>(&w, "Btn_1")->click();
        EXPECT_EQ(msg.last(), QStringLiteral("Excel数据导入成功！\n共导入2条参考价格。"));
        EXPECT_EQ(w.grid()->rowCount(), 2);
        // The numeric cell 7788 arrives without decimals, the full-width cost as 12.5 and the
        // selling price as 18. No column was mapped to the quantity, so it is stored as 0.
        EXPECT_EQ(app.text(QStringLiteral("SELECT ljdh || '|' || cbdj || '|' || xsdj || '|' || sl FROM kv_jbxx_ljckje WHERE ljmc = '机油滤清器'")),
                  QStringLiteral("7788|12.5|18|0"));
        EXPECT_EQ(app.text(QStringLiteral("SELECT ljdh FROM kv_jbxx_ljckje WHERE ljmc = '前刹车片'")), QStringLiteral("0042"));
        EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all WHERE data_bs = 'Kvwxdb'")), 2);
    }
    {
        // A second visit: the stored map comes back with 打开设置, and the import appends again.
        TForm_jbxx_ljckje w(app.ctx, nullptr);
        test::activate(&w);
        // The file itself is not remembered between visits; it has to be chosen and read again
        // before the map can be used.
        ASSERT_TRUE(w.importPanel()->setFile(file));
        child<QPushButton>(&w, "BitBtn2")->click();
        // Reading the sheet again simply reads it again.
        msg.texts.clear();
        child<QPushButton>(&w, "BitBtn2")->click();
        // Comparing the whole list, and not just the last text, shows that the second reading
        // brought no question or warning.
        EXPECT_EQ(msg.texts, QStringList{QStringLiteral("Excel数据保存成功，请设置对应字段！")});
        child<QPushButton>(&w, "Btn_3")->click();
        EXPECT_EQ(child<QComboBox>(&w, "E_3")->currentText(), QStringLiteral("配件名称"));
        EXPECT_EQ(child<QComboBox>(&w, "E_5")->currentText(), QStringLiteral("售价"));
        // This field was left empty when the map was stored, and it comes back empty.
        EXPECT_EQ(child<QComboBox>(&w, "E_6")->currentText(), QString());
        EXPECT_TRUE(child<QPushButton>(&w, "Btn_1")->isEnabled());
        child<QPushButton>(&w, "Btn_1")->click();
        // Two rows from the first visit and two from this one make 4: equal prices are neither
        // merged nor skipped.
        EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")), 4);
        // Shift+Del forgets the sheet: an import needs it read again.
        test::press(&w, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_FALSE(w.importPanel()->isLoaded());
        // click() does nothing on a disabled button, so the message below also shows that Btn_1
        // stays enabled after the sheet has been dropped. The import itself has to notice that no
        // data is loaded.
        child<QPushButton>(&w, "Btn_1")->click();
        EXPECT_EQ(msg.last(), QStringLiteral("请先点“保存”读取Excel数据！"));
        EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")), 4);
    }
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), 0);
}

TEST(ReferencePriceScreen, ASheetWithBadRowsIsRefusedWhole) {
    test::Messages msg;
    test::App app;
    const QString file = app.path(QStringLiteral("bad.xlsx"));
    // Row 1 holds the headings and row 2 is a good price. Row 3 has a cost that is no number, and
    // row 4 has a cost but no name.
    test::writeWorkbook(file, {{QStringLiteral("Sheet1"),
                                {{QStringLiteral("名称"), QStringLiteral("进价")},
                                 {QStringLiteral("前刹车片"), 85},
                                 {QStringLiteral("机油"), QStringLiteral("面议")},
                                 {QVariant(), 3}}}});
    TForm_jbxx_ljckje w(app.ctx, nullptr);
    test::activate(&w);
    ASSERT_TRUE(w.importPanel()->setFile(file));
    child<QPushButton>(&w, "BitBtn2")->click();
    // The map is used straight from the boxes; it does not have to be saved with Btn_2 before an
    // import.
    child<QComboBox>(&w, "E_3")->setCurrentText(QStringLiteral("名称"));
    child<QComboBox>(&w, "E_4")->setCurrentText(QStringLiteral("进价"));
    child<QPushButton>(&w, "Btn_1")->click();
    // Both bad rows are reported in one message. Their numbers are those of the sheet with the
    // heading counted, so the second data row is 第3行.
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Excel数据有2行不符合要求，本次没有导入任何数据。"))) << msg.last().toStdString();
    EXPECT_TRUE(msg.last().contains(QStringLiteral("第3行：【成本单价】“面议”不是数字")));
    EXPECT_TRUE(msg.last().contains(QStringLiteral("第4行：【零件名称】不能为空")));
    // Row 2 was valid, but it is not stored either: one bad row is enough to stop the whole
    // import, in both tables.
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")), 0);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all")), 0);

    // A map naming a column the sheet does not have.
    child<QComboBox>(&w, "E_5")->setCurrentText(QStringLiteral("售价"));
    // The bad rows are still in the sheet, yet the message is about the missing column, so that
    // problem is reported in place of the row errors. The focus then goes to the box that names
    // the column.
    child<QPushButton>(&w, "Btn_1")->click();
    EXPECT_EQ(msg.last(), QStringLiteral("Excel工作表中没有【售价】列（对应【销售单价】），请重新设置对应字段！"));
    EXPECT_TRUE(child<QComboBox>(&w, "E_5")->hasFocus());
}

}  // namespace

// "数据定义" offscreen: every tab adds, follows, changes and deletes through its panel.
#include "adminui.h"

#include "admin/dictionaryrules.h"
#include "admin/xtgl_sjdy.h"
#include "framework/listgrid.h"
#include "framework/messages.h"

#include <QLabel>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

using namespace kv;

namespace {

QString cell(Database& db, const QString& sql, qint64 id) {
    return db.scalarText(sql, {{QStringLiteral("id"), id}});
}

// The payment methods hold `names` (in that order); the window shows their tab.
QWidget* paymentTab(test::AdminApp& app, TForm_xtgl_sjdy& w, std::initializer_list<const char*> names) {
    app.db().exec(QStringLiteral("DELETE FROM vm64_zd_fkfs"));
    for (const char* n : names)
        app.db().exec(QStringLiteral("INSERT INTO vm64_zd_fkfs (fkfs, fkfs_ty, bz) VALUES (:n, '@@', '')"), {{QStringLiteral("n"), QString::fromUtf8(n)}});
    test::showActive(&w);
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    tabs->setCurrentIndex(1);
    return tabs->widget(1);
}

// The window shown on its first tab, the invoice types: that tab, its list and its boxes.
struct InvoiceTab {
    QWidget* page;
    ui::ListGrid* grid;
    QLineEdit* name;
    QLineEdit* code;
    QLineEdit* sl;
    QLineEdit* bz;
};
InvoiceTab invoiceTab(TForm_xtgl_sjdy& w) {
    test::showActive(&w);
    QWidget* page = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->widget(0);
    return {page, page->findChild<ui::ListGrid*>(), page->findChild<QLineEdit*>(QStringLiteral("fplx")),
            page->findChild<QLineEdit*>(QStringLiteral("fplx_ty")), page->findChild<QLineEdit*>(QStringLiteral("sl")),
            page->findChild<QLineEdit*>(QStringLiteral("bz"))};
}

}  // namespace

TEST(DictionaryScreen, EveryTabAddsChangesAndDeletes) {
    test::AdminApp app;
    test::Messages msg;
    TForm_xtgl_sjdy w(app.ctx);
    test::showActive(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("数据定义"));
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 9);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(test::cutCaptions(&w), QStringList());

    const auto& variants = dictionaryVariants();
    for (int i = 0; i < variants.size(); ++i) {
        const DictionaryVariant& v = variants[i];
        SCOPED_TRACE(v.caption.toStdString());
        tabs->setCurrentIndex(i);
        EXPECT_EQ(tabs->tabText(i), v.caption);
        QWidget* page = tabs->widget(i);
        auto* name = page->findChild<QLineEdit*>(v.nameColumn);
        auto* code = page->findChild<QLineEdit*>(v.shortCodeColumn());
        auto* bz = page->findChild<QLineEdit*>(QStringLiteral("bz") + v.suffix);
        auto* id = page->findChild<QLineEdit*>(QStringLiteral("id") + v.suffix);
        auto* grid = page->findChild<ui::ListGrid*>();
        ASSERT_TRUE(name && code && bz && id && grid);
        EXPECT_FALSE(id->isVisibleTo(&w));
        EXPECT_TRUE(page->findChild<QPushButton*>(v.refreshButton));
        EXPECT_TRUE(name->hasFocus());
        const int before = grid->rowCount();

        // Typing the name writes its short code; a name pasted with blanks around it (a tab, a
        // full-width blank) gives the code of the name as it is stored, without them.
        name->clear();
        test::typeText(name, QStringLiteral("测试"));
        EXPECT_EQ(code->text(), QStringLiteral("CS"));
        name->setText(QStringLiteral("\t测试\u3000"));
        EXPECT_EQ(code->text(), QStringLiteral("CS"));
        bz->setText(QStringLiteral("界面"));
        if (auto* sl = page->findChild<QLineEdit*>(QStringLiteral("sl"))) sl->setText(QStringLiteral("6"));
        if (auto* khlb = page->findChild<QComboBox*>(QStringLiteral("khlb"))) khlb->setEditText(QStringLiteral("供应商"));
        page->findChild<QPushButton*>(QStringLiteral("Btn_xz") + v.suffix)->click();
        ASSERT_TRUE(msg.texts.isEmpty()) << msg.last().toStdString();
        EXPECT_EQ(grid->rowCount(), before + 1);
        EXPECT_EQ(grid->countLabel()->text(), QStringLiteral("共有[%1]条记录").arg(before + 1));
        // The panel shows the selected row again.
        EXPECT_EQ(name->text(), grid->currentText(v.nameColumn));
        EXPECT_EQ(id->text(), QString::number(grid->currentId()));
        EXPECT_EQ(app.lastLog(), v.caption + QStringLiteral("(新增)"));
        const qint64 newId = app.db().scalar(QStringLiteral("SELECT max(id) FROM %1").arg(v.table)).toLongLong();
        EXPECT_EQ(cell(app.db(), QStringLiteral("SELECT %1 || '|' || %2 FROM %3 WHERE id=:id").arg(v.nameColumn, v.shortCodeColumn(), v.table), newId),
                  QStringLiteral("测试|@@CS"));
        if (v.extra == DictionaryVariant::Extra::TaxRate) {
            EXPECT_EQ(cell(app.db(), QStringLiteral("SELECT sl_px FROM vm64_zd_fplx WHERE id=:id"), newId), QStringLiteral("6%"));
        }
        if (v.extra == DictionaryVariant::Extra::PartnerKind) {
            EXPECT_EQ(cell(app.db(), QStringLiteral("SELECT khlb FROM kv_jbxx_khlb WHERE id=:id"), newId), QStringLiteral("供应商"));
        }

        // Choosing the new row (the last) fills the panel; the short code shows without "@@".
        grid->setCurrentRow(grid->rowCount() - 1);
        EXPECT_EQ(name->text(), QStringLiteral("测试"));
        EXPECT_EQ(code->text(), QStringLiteral("CS"));
        EXPECT_EQ(id->text(), QString::number(newId));

        // 修改 (F2): a new name and a short code typed over by hand.
        name->setText(QStringLiteral("改名"));
        code->setText(QStringLiteral("GMX"));
        QTest::keyClick(&w, Qt::Key_F2);
        ASSERT_TRUE(msg.texts.isEmpty()) << msg.last().toStdString();
        EXPECT_EQ(cell(app.db(), QStringLiteral("SELECT %1 || '/' || %2 FROM %3 WHERE id=:id").arg(v.nameColumn, v.shortCodeColumn(), v.table), newId),
                  QStringLiteral("改名/@@GMX"));
        EXPECT_EQ(app.lastLog(), v.caption + QStringLiteral("(修改)"));

        // 删除 (F3) asks, then deletes the selected row and logs.
        grid->setCurrentRow(grid->rowCount() - 1);
        msg.answer = QMessageBox::No;
        QTest::keyClick(&w, Qt::Key_F3);
        EXPECT_EQ(msg.last(), QStringLiteral("删除后不能恢复，确定要删除吗？"));
        EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);
        EXPECT_EQ(app.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(v.table)).toInt(), before + 1);
        msg.answer = QMessageBox::Yes;
        QTest::keyClick(&w, Qt::Key_F3);
        EXPECT_EQ(app.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(v.table)).toInt(), before);
        EXPECT_EQ(grid->countLabel()->text(), QStringLiteral("共有[%1]条记录").arg(before));
        EXPECT_EQ(app.lastLog(), v.caption + QStringLiteral("(删除)"));
        msg.texts.clear();

        test::saveScreenshot(&w, QStringLiteral("sjdy-%1").arg(i + 1));
        EXPECT_EQ(test::cutCaptions(&w), QStringList());
    }
}

TEST(DictionaryScreen, AddKeepsTheSelectedRowAndAVanishedRowIsNotChanged) {
    test::AdminApp app;
    test::Messages msg;
    TForm_xtgl_sjdy w(app.ctx);
    QWidget* page = paymentTab(app, w, {"一", "二", "三", "四", "五"});  // five payment methods
    auto* grid = page->findChild<ui::ListGrid*>();
    auto* name = page->findChild<QLineEdit*>(QStringLiteral("fkfs"));
    grid->setCurrentRow(2);
    name->setText(QStringLiteral("六"));
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->currentRow(), 2);

    // The selected row is deleted by another station; 修改 must not land anywhere.
    grid->setCurrentRow(1);
    const QString idText = page->findChild<QLineEdit*>(QStringLiteral("id1"))->text();
    app.db().exec(QStringLiteral("DELETE FROM vm64_zd_fkfs WHERE id=:id"), {{QStringLiteral("id"), idText.toLongLong()}});
    name->setText(QStringLiteral("不应出现"));
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(msg.last(), DictionaryRules::kRowGone);
    EXPECT_EQ(msg.icons.last(), QMessageBox::Critical);
    EXPECT_EQ(app.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_fkfs WHERE fkfs='不应出现'")).toInt(), 0);
    EXPECT_EQ(name->text(), QStringLiteral("不应出现"));  // kept for another try

    // 删除 on an empty list asks nothing.
    app.db().exec(QStringLiteral("DELETE FROM vm64_zd_fkfs"));
    page->findChild<QPushButton*>(QStringLiteral("B_fkfs"))->click();
    msg.texts.clear();
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(msg.texts.isEmpty());
}

TEST(DictionaryScreen, RightsGateTheCommands) {
    test::AdminApp app;
    test::Messages msg;
    app.f.session().loginState().userRights = QStringLiteral("*qx17@,*qx19@");
    TForm_xtgl_sjdy w(app.ctx);
    QWidget* page = invoiceTab(w).page;
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("Btn_xz"))->isEnabled());
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("Btn_xg"))->isEnabled());
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("Btn_sc"))->isEnabled());
    const int rows = app.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_fplx")).toInt();
    page->findChild<QLineEdit*>(QStringLiteral("fplx"))->setText(QStringLiteral("不许"));
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(app.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_fplx")).toInt(), rows);
}

TEST(DictionaryScreen, TaxRateLeftEmptyHoldsZero) {
    test::AdminApp app;
    test::Messages msg;
    TForm_xtgl_sjdy w(app.ctx);
    test::showActive(&w);
    auto* name = w.findChild<QLineEdit*>(QStringLiteral("fplx"));
    auto* sl = w.findChild<QLineEdit*>(QStringLiteral("sl"));
    name->clear();
    test::typeText(name, QStringLiteral("专票"));
    // Enter walks name -> short code -> rate; leaving the empty rate box puts 0 there.
    QTest::keyClick(name, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), sl);
    sl->clear();
    QTest::keyClick(sl, Qt::Key_Return);
    EXPECT_EQ(sl->text(), QStringLiteral("0"));
    EXPECT_EQ(QApplication::focusWidget(), w.findChild<QLineEdit*>(QStringLiteral("bz")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // the last field: 新增
    EXPECT_EQ(app.db().scalarText(QStringLiteral("SELECT sl || '|' || sl_px FROM vm64_zd_fplx WHERE fplx='专票'")),
              QStringLiteral("0|0%"));
}

// A rate box never entered after the panel was cleared holds nothing: 新增 and 修改 refuse it as they
// refuse a rate that is no number ("."), with the box's message and the focus in the rate box; the
// panel keeps what was typed, nothing is stored or logged.
TEST(DictionaryScreen, AnEmptyRateIsRefusedInTheRateBox) {
    test::AdminApp app;
    test::Messages msg;
    TForm_xtgl_sjdy w(app.ctx);
    const auto [page, grid, name, code, sl, bz] = invoiceTab(w);
    const auto count = [&](const char* table) { return app.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).toInt(); };
    const int rows = count("vm64_zd_fplx"), logs = count("kv_xtgl_xtrz");
    const auto refused = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(msg.texts, QStringList{DictionaryRules::kRateRange});
        EXPECT_EQ(msg.icons.last(), QMessageBox::Critical);
        EXPECT_EQ(msg.captions.last(), QStringLiteral("Korvex软件"));
        EXPECT_TRUE(sl->hasFocus());
        EXPECT_EQ(count("vm64_zd_fplx"), rows);
        msg.texts.clear();
    };

    // (Emptied while the focus is elsewhere: a box left empty by the user holds 0.)
    name->clear();
    test::typeText(name, QStringLiteral("专用发票"));
    sl->clear();
    page->findChild<QPushButton*>(QStringLiteral("Btn_xz"))->click();
    refused("新增");
    EXPECT_EQ(name->text(), QStringLiteral("专用发票"));
    EXPECT_EQ(count("kv_xtgl_xtrz"), logs);

    grid->setCurrentRow(1);
    grid->setCurrentRow(0);
    const qint64 first = grid->currentId();
    ASSERT_EQ(page->findChild<QLineEdit*>(QStringLiteral("id"))->text(), QString::number(first));
    const QString before = cell(app.db(), QStringLiteral("SELECT fplx || '|' || sl || '|' || sl_px FROM vm64_zd_fplx WHERE id=:id"), first);
    name->setFocus();
    sl->clear();
    QTest::keyClick(&w, Qt::Key_F2);
    refused("修改");
    EXPECT_EQ(cell(app.db(), QStringLiteral("SELECT fplx || '|' || sl || '|' || sl_px FROM vm64_zd_fplx WHERE id=:id"), first), before);
    EXPECT_EQ(count("kv_xtgl_xtrz"), logs);

    // A point alone takes the same way (its attempt is logged, as a failed save is).
    name->setFocus();
    name->setText(QStringLiteral("专用发票"));
    sl->setText(QStringLiteral("."));
    QTest::keyClick(&w, Qt::Key_F1);
    refused(".");
}

// Two stations: a row another station changed after this panel read it is not overwritten; the
// panel keeps what was typed. Read again, the change goes through, and so does a second change
// of the same row from this panel.
TEST(DictionaryScreen, ARowChangedAtAnotherStationIsNotOverwritten) {
    test::AdminApp app;
    test::Messages msg;
    TForm_xtgl_sjdy w(app.ctx);
    QWidget* page = paymentTab(app, w, {"一", "二"});
    const qint64 first = app.db().scalar(QStringLiteral("SELECT min(id) FROM vm64_zd_fkfs")).toLongLong();
    auto* grid = page->findChild<ui::ListGrid*>();
    auto* name = page->findChild<QLineEdit*>(QStringLiteral("fkfs"));
    grid->setCurrentRow(1);
    grid->setCurrentRow(0);
    ASSERT_EQ(page->findChild<QLineEdit*>(QStringLiteral("id1"))->text(), QString::number(first));

    app.f.temp().openAnother()->exec(QStringLiteral("UPDATE vm64_zd_fkfs SET bz='另一站' WHERE id=:id"), {{QStringLiteral("id"), first}});
    name->setText(QStringLiteral("本站"));
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(msg.last(), QStringLiteral("该付款方式已被其他用户修改，修改没有保存，请重新打开后再修改！"));
    EXPECT_EQ(cell(app.db(), QStringLiteral("SELECT fkfs || '/' || bz FROM vm64_zd_fkfs WHERE id=:id"), first), QStringLiteral("一/另一站"));
    EXPECT_EQ(name->text(), QStringLiteral("本站"));

    msg.texts.clear();
    grid->setCurrentRow(1);
    grid->setCurrentRow(0);
    name->setText(QStringLiteral("本站"));
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_TRUE(msg.texts.isEmpty()) << msg.last().toStdString();
    EXPECT_EQ(cell(app.db(), QStringLiteral("SELECT fkfs || '/' || bz FROM vm64_zd_fkfs WHERE id=:id"), first), QStringLiteral("本站/另一站"));

    name->setText(QStringLiteral("再改"));
    page->findChild<QLineEdit*>(QStringLiteral("bz1"))->setText(QStringLiteral("另一站"));
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_TRUE(msg.texts.isEmpty()) << msg.last().toStdString();
    EXPECT_EQ(cell(app.db(), QStringLiteral("SELECT fkfs FROM vm64_zd_fkfs WHERE id=:id"), first), QStringLiteral("再改"));
}

// 修改 twice on 增值税发票: after the first the panel shows the row again, so the second, with only
// the rate typed, changes the rate alone. A name emptied by hand is refused on 修改 and on 新增 with
// the name's label, focus in the name, nothing logged or stored.
TEST(DictionaryScreen, ASecondChangeKeepsTheRowAndAnEmptyNameIsRefused) {
    test::AdminApp app;
    test::Messages msg;
    TForm_xtgl_sjdy w(app.ctx);
    const auto [page, grid, name, code, sl, bz] = invoiceTab(w);
    auto* id = page->findChild<QLineEdit*>(QStringLiteral("id"));
    const qint64 vat = app.db().scalar(QStringLiteral("SELECT id FROM vm64_zd_fplx WHERE fplx='增值税发票'")).toLongLong();
    app.db().exec(QStringLiteral("UPDATE vm64_zd_fplx SET bz='专用' WHERE id=:id"), {{QStringLiteral("id"), vat}});
    page->findChild<QPushButton*>(QStringLiteral("B_fplx"))->click();
    for (int r = 0; r < grid->rowCount(); ++r) {
        grid->setCurrentRow(r);
        if (grid->currentId() == vat) break;
    }
    ASSERT_EQ(id->text(), QString::number(vat));
    const auto stored = [&] {
        return cell(app.db(), QStringLiteral("SELECT fplx || '|' || fplx_ty || '|' || sl || '|' || sl_px || '|' || bz FROM vm64_zd_fplx WHERE id=:id"), vat);
    };
    const int rows = grid->rowCount();

    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_TRUE(msg.texts.isEmpty()) << msg.last().toStdString();
    EXPECT_EQ(stored(), QStringLiteral("增值税发票|@@ZZSFP|13|13%|专用"));
    EXPECT_EQ(grid->currentId(), vat);
    EXPECT_EQ(name->text(), QStringLiteral("增值税发票"));
    EXPECT_EQ(code->text(), QStringLiteral("ZZSFP"));
    EXPECT_EQ(sl->text(), QStringLiteral("13"));
    EXPECT_EQ(bz->text(), QStringLiteral("专用"));
    EXPECT_EQ(id->text(), QString::number(vat));

    sl->setText(QStringLiteral("17"));
    page->findChild<QPushButton*>(QStringLiteral("Btn_xg"))->click();
    ASSERT_TRUE(msg.texts.isEmpty()) << msg.last().toStdString();
    EXPECT_EQ(stored(), QStringLiteral("增值税发票|@@ZZSFP|17|17%|专用"));
    EXPECT_EQ(name->text(), QStringLiteral("增值税发票"));
    EXPECT_EQ(sl->text(), QStringLiteral("17"));

    const int logs = app.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt();
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F1}) {
        SCOPED_TRACE(key == Qt::Key_F2 ? "修改" : "新增");
        msg.texts.clear();
        name->clear();
        code->setText(QStringLiteral("X"));
        bz->setFocus();
        QTest::keyClick(&w, key);
        EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【发票类型】不能为空！")});
        EXPECT_EQ(msg.icons.last(), QMessageBox::Information);
        EXPECT_EQ(msg.captions.last(), QStringLiteral("Korvex软件"));
        EXPECT_TRUE(name->hasFocus());
        EXPECT_EQ(code->text(), QStringLiteral("X"));  // the panel keeps what was typed
        EXPECT_EQ(stored(), QStringLiteral("增值税发票|@@ZZSFP|17|17%|专用"));
        EXPECT_EQ(app.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_zd_fplx")).toInt(), rows);
        EXPECT_EQ(app.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")).toInt(), logs);
    }
}

// A new entry while the third of five rows is selected: the list grows, the third row stays
// selected and fills the panel again (not the values just added).
TEST(DictionaryScreen, AfterAnAddThePanelShowsTheSelectedRow) {
    test::AdminApp app;
    test::Messages msg;
    TForm_xtgl_sjdy w(app.ctx);
    QWidget* page = paymentTab(app, w, {"一", "二", "三", "四", "五"});
    auto* grid = page->findChild<ui::ListGrid*>();
    auto* name = page->findChild<QLineEdit*>(QStringLiteral("fkfs"));
    auto* bz = page->findChild<QLineEdit*>(QStringLiteral("bz1"));
    grid->setCurrentRow(2);
    const QString third = page->findChild<QLineEdit*>(QStringLiteral("id1"))->text();
    name->setText(QStringLiteral("六"));
    bz->setText(QStringLiteral("新的"));
    page->findChild<QPushButton*>(QStringLiteral("Btn_xz1"))->click();
    ASSERT_TRUE(msg.texts.isEmpty()) << msg.last().toStdString();
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(name->text(), QStringLiteral("三"));
    EXPECT_EQ(bz->text(), QString());
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("id1"))->text(), third);
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(app.db().scalarText(QStringLiteral("SELECT bz FROM vm64_zd_fkfs WHERE fkfs='六'")), QStringLiteral("新的"));
}

// Enter and Left move through the entry panel on the invoice-type tab only; on the other tabs
// they do nothing (and Enter in the last box adds nothing).
TEST(DictionaryScreen, OnlyTheInvoiceTypesHaveTheEnterChain) {
    test::AdminApp app;
    test::Messages msg;
    TForm_xtgl_sjdy w(app.ctx);
    test::showActive(&w);
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    QWidget* invoices = tabs->widget(0);
    auto* fplx = invoices->findChild<QLineEdit*>(QStringLiteral("fplx"));
    fplx->setFocus();
    fplx->setCursorPosition(0);
    QTest::keyClick(fplx, Qt::Key_Return);
    auto* fplxTy = invoices->findChild<QLineEdit*>(QStringLiteral("fplx_ty"));
    EXPECT_EQ(QApplication::focusWidget(), fplxTy);
    fplxTy->setCursorPosition(0);
    QTest::keyClick(fplxTy, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), fplx);

    const auto& variants = dictionaryVariants();
    for (int i = 1; i < variants.size(); ++i) {
        const DictionaryVariant& v = variants[i];
        SCOPED_TRACE(v.caption.toStdString());
        tabs->setCurrentIndex(i);
        QWidget* page = tabs->widget(i);
        auto* name = page->findChild<QLineEdit*>(v.nameColumn);
        auto* code = page->findChild<QLineEdit*>(v.shortCodeColumn());
        auto* bz = page->findChild<QLineEdit*>(QStringLiteral("bz") + v.suffix);
        const int rows = app.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(v.table)).toInt();
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), name);
        code->setFocus();
        code->setCursorPosition(0);
        QTest::keyClick(code, Qt::Key_Left);
        EXPECT_EQ(QApplication::focusWidget(), code);
        name->setText(QStringLiteral("回车"));
        bz->setFocus();
        QTest::keyClick(bz, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), bz);
        EXPECT_EQ(app.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(v.table)).toInt(), rows);
    }
    EXPECT_TRUE(msg.texts.isEmpty());
}

// The customer and supplier screens: list, dialog, rights, and the partner dialog protocol.
#include "framework/filedialogs.h"
#include "uihelpers.h"

#include "masterdata/khgl_khda.h"
#include "masterdata/khgl_khda_lrxg.h"
#include "shell/shellrules.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

std::unique_ptr<TForm_khgl_khda> openList(test::Screens& s, const char* name) {
    // The window is created without a parent, so the unique_ptr is its owner. The customer and the
    // supplier list are the same C++ class; the catalogue name decides which of them opens.
    std::unique_ptr<TForm_khgl_khda> list(
        qobject_cast<TForm_khgl_khda*>(s.catalog.create(QString::fromLatin1(name), s.ctx, nullptr, {})));
    list->show();
    // Qt matches window shortcuts only in the active window, so the list has to be active before a
    // test sends it keys.
    QApplication::setActiveWindow(list.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(list.get()));
    return list;
}

// T defaults to QLineEdit, the usual case; other widgets name their type. A missing child is
// reported by name here, before the caller dereferences the null result.
template <class T = QLineEdit>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

}  // namespace

TEST(PartnerScreens, CustomerListAddEditDelete) {
    test::Screens s;
    // Must live as long as boxes can appear: the hook points into this object and its destructor
    // removes it. It also answers Yes to the delete questions below.
    test::Messages messages;
    s.db().exec(QStringLiteral("INSERT INTO kv_khgl_khda (khmc, khmc_ty, khdm, lxdh) VALUES ('老主顾', '@@LZG', 'K1', '111'),"
                               "('修理厂', '@@XLC', 'K2', '222')"));
    auto list = openList(s, "TForm_khgl_khda");
    EXPECT_EQ(list->windowTitle(), QStringLiteral("客户档案"));
    EXPECT_EQ(list->grid()->view()->objectName(), QStringLiteral("DBGridEh_kh"));
    EXPECT_EQ(list->grid()->countLabel()->text(), QStringLiteral("共有[2]条记录"));
    EXPECT_EQ(list->grid()->currentText(QStringLiteral("khmc")), QStringLiteral("修理厂"));  // newest first
    test::saveScreenshot(list.get(), QStringLiteral("khgl_khda_list"));

    // 新增: the dialog saves, empties itself and stays open for the next customer.
    bool stayedOpen = false;
    // The handler has to be waiting before the command is triggered, since trigger() comes back
    // only after the dialog has closed.
    test::onNextModal([&](QWidget* m) {
        auto* d = qobject_cast<TForm_khgl_khda_lrxg*>(m);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("客户档案【新增】"));
        child(d, "khmc")->setText(QStringLiteral("汽配城"));
        // The dialog shows the bare code; the saved row carries it with the @@ prefix, so QPC here
        // becomes @@QPC in the table.
        EXPECT_EQ(child(d, "khmc_ty")->text(), QStringLiteral("QPC"));  // follows the name
        child(d, "lxr")->setText(QStringLiteral("张三"));
        EXPECT_EQ(child(d, "lxr_ty")->text(), QStringLiteral("ZS"));
        child<QComboBox>(d, "khlb")->setCurrentIndex(1);
        child(d, "lxdh")->setText(QStringLiteral("13800001111"));
        // This tick has two effects checked below: 是 in the customer's own row and one row of the
        // same name in the supplier table.
        child<QCheckBox>(d, "gysbs")->setChecked(true);
        test::saveScreenshot(d, QStringLiteral("khgl_khda_lrxg_new"));
        child<QPushButton>(d, "Btn_qd")->click();
        // click() runs the save before it returns, so the state of the dialog can be read straight
        // away.
        stayedOpen = d->isVisible();
        EXPECT_EQ(child(d, "khmc")->text(), QString());
        EXPECT_FALSE(child<QCheckBox>(d, "gysbs")->isChecked());
        // A saved record opened for editing has an id other than 0. Back at 0, the emptied dialog
        // stands for a new customer again and not for the one just saved.
        EXPECT_EQ(child(d, "id")->text(), QStringLiteral("0"));
        // The save leaves the dialog open, so it must be closed here or trigger() would not
        // return.
        d->reject();
    });
    list->command(QStringLiteral("add"))->trigger();
    EXPECT_TRUE(stayedOpen);
    const auto row = s.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_khda WHERE khmc = '汽配城'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("khmc_ty"), QStringLiteral("@@QPC"));
    EXPECT_EQ(row->text("khlb"), QStringLiteral("单位客户"));
    EXPECT_EQ(row->text("gysbs"), QStringLiteral("是"));
    EXPECT_EQ(test::countOf(s.db(), "kv_khgl_gysda", QStringLiteral("WHERE khmc = '汽配城'")), 1);
    EXPECT_EQ(list->grid()->countLabel()->text(), QStringLiteral("共有[3]条记录"));
    EXPECT_EQ(list->grid()->currentText(QStringLiteral("khmc")), QStringLiteral("汽配城"));
    // No box at all has appeared, so the save raised neither an error nor a question.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();

    // A query by ShortCode in lower case, then Enter on the row edits it; the dialog closes after the save.
    child(list.get(), "khmc")->setText(QStringLiteral("xlc"));
    list->query();
    EXPECT_EQ(list->grid()->countLabel()->text(), QStringLiteral("共有[1]条记录"));
    bool closed = false;
    test::onNextModal([&](QWidget* m) {
        auto* d = qobject_cast<TForm_khgl_khda_lrxg*>(m);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("客户档案【修改】"));
        EXPECT_EQ(child(d, "khmc")->text(), QStringLiteral("修理厂"));
        EXPECT_EQ(child(d, "khmc_ty")->text(), QStringLiteral("XLC"));
        child(d, "lxdh")->setText(QStringLiteral("333"));
        test::saveScreenshot(d, QStringLiteral("khgl_khda_lrxg_edit"));
        child<QPushButton>(d, "Btn_qd")->click();
        // Unlike after 新增, no reject() is needed: the save itself has to close the dialog.
        closed = !d->isVisible();
    });
    QTest::keyClick(list->grid()->view(), Qt::Key_Return);
    EXPECT_TRUE(closed);
    EXPECT_EQ(s.db().scalarText(QStringLiteral("SELECT lxdh FROM kv_khgl_khda WHERE khmc = '修理厂'")), QStringLiteral("333"));
    EXPECT_EQ(list->grid()->currentText(QStringLiteral("lxdh")), QStringLiteral("333"));

    // 导出: every row of the result into a workbook.
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("客户.xlsx"));
    // The answer is registered first, so that exportRows() gets this path from its file dialog
    // instead of waiting for a user.
    kv::ui::answerNextFileDialog([&](QFileDialog&) { return path; });
    list->exportRows();
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("数据成功导出到Excel！"));
    // The highest id is the latest log entry, so this reads what the export has just logged.
    EXPECT_EQ(s.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("客户档案(导出)"));
    // Emptied so that value(0) below is the delete question and not the export message.
    messages.texts.clear();

    // 删除 asks first.
    list->command(QStringLiteral("delete"))->trigger();
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("删除后不能恢复，确定要删除吗？"));
    EXPECT_EQ(test::countOf(s.db(), "kv_khgl_khda", QStringLiteral("WHERE khmc = '修理厂'")), 0);
    // The xlc query still applies, so the list shows 0 although two customers remain in the table.
    EXPECT_EQ(list->grid()->countLabel()->text(), QStringLiteral("共有[0]条记录"));
    EXPECT_EQ(s.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("客户档案(删除)"));

    // Deleting the last row of the list leaves the cursor on the new last row.
    list->reloadAll();
    ASSERT_EQ(list->grid()->rowCount(), 2);
    list->grid()->setCurrentRow(1);
    EXPECT_EQ(list->grid()->currentText(QStringLiteral("khmc")), QStringLiteral("老主顾"));
    // Row 1 of two is removed, so index 1 no longer exists and the cursor has to move up to row 0.
    list->remove();
    EXPECT_EQ(list->grid()->currentRow(), 0);
    EXPECT_EQ(list->grid()->currentText(QStringLiteral("khmc")), QStringLiteral("汽配城"));
    EXPECT_EQ(list->grid()->countLabel()->text(), QStringLiteral("共有[1]条记录"));
}

TEST(PartnerScreens, SupplierFileTestsItsOwnRights) {
    test::Screens s;
    s.db().exec(QStringLiteral("INSERT INTO kv_khgl_gysda (khmc, khmc_ty) VALUES ('配件批发', '@@PJPF')"));
    // Every supplier right except 修改, and none of the customer file.
    s.db().exec(QStringLiteral("UPDATE vm64_users SET kv_qx = '*qx303@*qx305@*qx306@*qx307@'"));
    // Comes after the UPDATE and before the window opens, so that the commands are enabled by the
    // new rights string.
    ShellRules::refreshRights(s.fx.session());
    auto suppliers = openList(s, "TForm_khgl_gysda");
    EXPECT_EQ(suppliers->windowTitle(), QStringLiteral("供应商档案"));
    EXPECT_TRUE(suppliers->command(QStringLiteral("add"))->isEnabled());
    EXPECT_FALSE(suppliers->command(QStringLiteral("edit"))->isEnabled());
    EXPECT_TRUE(suppliers->command(QStringLiteral("delete"))->isEnabled());
    EXPECT_TRUE(suppliers->command(QStringLiteral("print"))->isEnabled());
    EXPECT_TRUE(suppliers->command(QStringLiteral("export"))->isEnabled());
    // Without 修改 neither F2 nor Enter nor a double-click opens the dialog.
    bool opened = false;
    // If a dialog did open, rejecting it keeps the test from hanging, and the flag records the
    // failure.
    auto waiting = test::onNextModal([&](QWidget* m) {
        opened = true;
        static_cast<QDialog*>(m)->reject();
    });
    QTest::keyClick(suppliers.get(), Qt::Key_F2);
    QTest::keyClick(suppliers->grid()->view(), Qt::Key_Return);
    const QModelIndex cell = suppliers->grid()->view()->model()->index(0, 2);
    // The click goes to the viewport because visualRect() gives viewport coordinates; its centre
    // lies inside the cell.
    QTest::mouseDClick(suppliers->grid()->view()->viewport(), Qt::LeftButton, {},
                       suppliers->grid()->view()->visualRect(cell).center());
    // The timer polls every 10 ms, so 30 ms also gives it time to see a dialog that opens late.
    QTest::qWait(30);
    EXPECT_FALSE(opened);
    // The unused timer is still running and would reject the next modal window. Had it fired, the
    // QPointer would be null by now and the delete would do nothing.
    delete waiting.data();
    suppliers.reset();

    auto customers = openList(s, "TForm_khgl_khda");
    for (const char* c : {"add", "edit", "delete", "print", "export"})
        EXPECT_FALSE(customers->command(QString::fromLatin1(c))->isEnabled()) << c;
}

TEST(PartnerScreens, DialogProtocolForLookUpsAndBills) {
    test::Screens s;
    test::Messages messages;
    QWidget opener;
    // A look-up's 新增: one save closes the dialog; the supplier's copy into the customer file.
    test::onNextModal([&](QWidget* m) {
        auto* d = qobject_cast<TForm_khgl_khda_lrxg*>(m);
        ASSERT_TRUE(d);
        // The supplier dialog is the same C++ class as the customer one, so the object name and
        // the title tell them apart.
        EXPECT_EQ(d->objectName(), QStringLiteral("TForm_khgl_gysda_lrxg"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("供应商档案【新增】"));
        EXPECT_EQ(d->add_bs, QStringLiteral("add"));
        EXPECT_EQ(child<QCheckBox>(d, "gysbs")->text(), QStringLiteral("也是客户"));
        // An empty name is refused first.
        child<QPushButton>(d, "Btn_qd")->click();
        EXPECT_EQ(messages.texts.value(0), QStringLiteral("【供应商名称】不能为空！"));
        EXPECT_TRUE(d->isVisible());
        child(d, "khmc")->setText(QStringLiteral("配件批发"));
        child<QCheckBox>(d, "gysbs")->setChecked(true);
        // Nothing rejects the dialog after this click, so addPartner() returns only if the save
        // closes it.
        child<QPushButton>(d, "Btn_qd")->click();
    });
    QString name;
    EXPECT_TRUE(ui::addPartner(s.ctx, &opener, PartnerKind::Supplier, &name));
    EXPECT_EQ(name, QStringLiteral("配件批发"));
    // The amount is read from the customer table, so it also shows that the tick made a copy
    // there.
    EXPECT_EQ(s.db().scalarText(QStringLiteral("SELECT xyed_px FROM kv_khgl_khda WHERE khmc = '配件批发'")), QStringLiteral("0.00"));
    EXPECT_EQ(s.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("供应商档案(新增)"));

    // A bill's partner command: no row of that name opens nothing.
    EXPECT_FALSE(ui::editBillPartner(s.ctx, &opener, PartnerKind::Supplier, QStringLiteral("没有的供应商")));
    // The named row opens with idz "2" and closes after the save.
    test::onNextModal([&](QWidget* m) {
        auto* d = qobject_cast<TForm_khgl_khda_lrxg*>(m);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("供应商档案【修改】"));
        EXPECT_EQ(child(d, "idz")->text(), QStringLiteral("2"));
        EXPECT_NE(child(d, "id")->text(), QStringLiteral("0"));
        // The tick set in the first half was stored with the supplier and comes back on opening.
        EXPECT_TRUE(child<QCheckBox>(d, "gysbs")->isChecked());
        child(d, "bz")->setText(QStringLiteral("月结"));
        child<QPushButton>(d, "Btn_qd")->click();
    });
    EXPECT_TRUE(ui::editBillPartner(s.ctx, &opener, PartnerKind::Supplier, QStringLiteral("配件批发")));
    EXPECT_EQ(s.db().scalarText(QStringLiteral("SELECT bz FROM kv_khgl_gysda WHERE khmc = '配件批发'")), QStringLiteral("月结"));
}

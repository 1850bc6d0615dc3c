// The vehicle screens: the list with its insurance dates, the dialog with the owner's copies.
#include "uihelpers.h"

#include "masterdata/khgl_clda.h"
#include "masterdata/khgl_clda_lrxg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {
// Finds a child by object name and type. QLineEdit is the default type, so child(d, "cphm") is a
// text box and other widgets name theirs. EXPECT_TRUE does not end the test, so a wrong name is
// reported here and null still goes back to the caller.
template <class T = QLineEdit>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}
}  // namespace

// Walks one vehicle through its whole life: filter the list, add the vehicle, refuse its
// duplicate, edit it, remove it. The steps build on each other, since the edit and the removal act
// on the row that the add left current.
TEST(VehicleScreens, ListDatesAndNewVehicleWithOwnerCopies) {
    test::Screens s;
    test::Messages messages;
    // The insurance dates sit around today, 2026-12-14. One falls on that very day, the other on
    // 2026-11-30, inside the month from 2026-11-14 that the two date boxes open with.
    s.db().exec(QStringLiteral("INSERT INTO kv_khgl_clda (cphm, cphm_ty, khmc, khmc_ty, bxfrq) VALUES "
                               "('京A12345', '@@JA12345', '汽配城', '@@QPC', '2026-12-14'),"
                               "('京B66666', '@@JB66666', '李四', '@@LS', '2026-11-30')"));
    std::unique_ptr<TForm_khgl_clda> list(
        qobject_cast<TForm_khgl_clda*>(s.catalog.create(QStringLiteral("TForm_khgl_clda"), s.ctx, nullptr, {})));
    ASSERT_TRUE(list);
    list->show();
    QApplication::setActiveWindow(list.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    // Both vehicles show although the second date is already ticked, so the opening list is not
    // filtered until a query runs.
    EXPECT_EQ(list->grid()->countLabel()->text(), QStringLiteral("共有[2]条记录"));
    EXPECT_EQ(child<QDateEdit>(list.get(), "vm_rq1")->date(), QDate(2026, 11, 14));
    EXPECT_FALSE(child<QCheckBox>(list.get(), "C_vm_rq1")->isChecked());
    EXPECT_EQ(child<QDateEdit>(list.get(), "vm_rq2")->date(), QDate(2026, 12, 14));
    EXPECT_TRUE(child<QCheckBox>(list.get(), "C_vm_rq2")->isChecked());
    test::saveScreenshot(list.get(), QStringLiteral("khgl_clda_list"));

    // 查询 straight after opening: the vehicles insured today.
    QTest::keyClick(list.get(), Qt::Key_Insert);
    // With just the second date ticked the filter means that one day, not "up to that day":
    // 2026-11-30 drops out.
    EXPECT_EQ(list->grid()->countLabel()->text(), QStringLiteral("共有[1]条记录"));
    EXPECT_EQ(list->grid()->currentText(QStringLiteral("cphm")), QStringLiteral("京A12345"));
    // With both days ticked, a range.
    child<QCheckBox>(list.get(), "C_vm_rq1")->setChecked(true);
    // The range 2026-11-14 to 2026-12-14 takes in both stored dates, so the count goes from 1 back
    // to 2.
    list->query();
    EXPECT_EQ(list->grid()->countLabel()->text(), QStringLiteral("共有[2]条记录"));
    // 取消 empties the text filters but leaves the dates.
    child(list.get(), "cphm")->setText(QStringLiteral("jb"));
    list->cancel();
    EXPECT_EQ(child(list.get(), "cphm")->text(), QString());
    EXPECT_TRUE(child<QCheckBox>(list.get(), "C_vm_rq1")->isChecked());

    bool stayedOpen = false;
    // Set up before the add command is triggered, because the dialog lives and closes inside that
    // call. What the dialog showed has to be carried out in stayedOpen.
    test::onNextModal([&](QWidget* m) {
        auto* d = qobject_cast<TForm_khgl_clda_lrxg*>(m);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("车辆档案【新增】"));
        EXPECT_EQ(child<QDateEdit>(d, "bxfrq")->date(), QDate(2026, 12, 14));
        child(d, "cphm")->setText(QStringLiteral("京D88888"));
        // Setting the plate fills the code box at once: 京 becomes J and the rest stays, giving
        // JD88888 without the @@ of the stored codes.
        EXPECT_EQ(child(d, "cphm_ty")->text(), QStringLiteral("JD88888"));
        // The two code boxes are labelled as the vehicle file names them.
        for (const auto& [field, label] : {std::pair{"cphm_ty", "车牌号码助记码"}, std::pair{"khmc_ty", "客户名称助记码"}}) {
            QString caption;
            // A label carries no name to look up here, so it is found as the one whose buddy is
            // the box.
            for (QLabel* l : d->findChildren<QLabel*>())
                if (l->buddy() == child(d, field)) caption = l->text();
            // remove() changes caption in place and drops the full-width colon and the mnemonic's
            // ampersand before comparing.
            EXPECT_EQ(caption.remove(u'：').remove(u'&'), QString::fromUtf8(label)) << field;
        }
        child(d, "khmc")->setText(QStringLiteral("赵六"));
        child(d, "khdm")->setText(QStringLiteral("BD88"));
        child<QComboBox>(d, "yc")->setEditText(QStringLiteral("银色"));
        child<QComboBox>(d, "cx")->setCurrentIndex(0);
        child<QDateEdit>(d, "bxfrq")->setDate(QDate(2027, 1, 5));
        child<QCheckBox>(d, "khbs")->setChecked(true);
        child<QCheckBox>(d, "gysbs")->setChecked(true);
        child<QCheckBox>(d, "tzwl")->setChecked(true);
        test::saveScreenshot(d, QStringLiteral("khgl_clda_lrxg_new"));
        child<QPushButton>(d, "Btn_qd")->click();
        // Read straight after the click: in add mode a successful save keeps the dialog open for
        // the next vehicle.
        stayedOpen = d->isVisible();
        // Emptied as 取消 does: 也是客户 keeps its state, the dates are today again.
        EXPECT_EQ(child(d, "cphm")->text(), QString());
        EXPECT_TRUE(child<QCheckBox>(d, "khbs")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "gysbs")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "tzwl")->isChecked());
        EXPECT_EQ(child<QDateEdit>(d, "bxfrq")->date(), QDate(2026, 12, 14));
        // The same plate again is refused.
        child(d, "cphm")->setText(QStringLiteral("京D88888"));
        child(d, "khmc")->setText(QStringLiteral("赵六"));
        child<QPushButton>(d, "Btn_qd")->click();
        // A refused save leaves the dialog open, so it is closed by hand to let the trigger
        // return.
        d->reject();
    });
    list->command(QStringLiteral("add"))->trigger();
    EXPECT_TRUE(stayedOpen);
    // Comparing the whole list also shows that the first, successful save put up no message.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("该车牌号码已存在,请重新输入！")});
    const auto v = s.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_clda WHERE cphm = '京D88888'"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text("bxfrq"), QStringLiteral("2027-01-05"));
    EXPECT_EQ(v->text("yc"), QStringLiteral("银色"));
    EXPECT_EQ(v->text("cx"), QStringLiteral("轿车"));
    EXPECT_EQ(v->text("tzwl"), QStringLiteral("是"));
    // Still one customer, although khbs was ticked during the refused second save as well.
    EXPECT_EQ(test::countOf(s.db(), "kv_khgl_khda", QStringLiteral("WHERE khmc = '赵六' AND khdm = 'BD88'")), 1);
    EXPECT_EQ(test::countOf(s.db(), "kv_khgl_gysda", QStringLiteral("WHERE khmc = '赵六'")), 1);
    EXPECT_EQ(list->grid()->countLabel()->text(), QStringLiteral("共有[3]条记录"));  // SB_sx: all, newest first
    EXPECT_EQ(list->grid()->currentText(QStringLiteral("cphm")), QStringLiteral("京D88888"));

    // 修改: the row with its dates and ticks; an empty stored date shows blank and stays the empty date.
    s.db().exec(QStringLiteral("UPDATE kv_khgl_clda SET nsrq = NULL WHERE cphm = '京D88888'"));
    bool closed = false;
    test::onNextModal([&](QWidget* m) {
        auto* d = qobject_cast<TForm_khgl_clda_lrxg*>(m);
        ASSERT_TRUE(d);
        EXPECT_EQ(child<QDateEdit>(d, "bxfrq")->date(), QDate(2027, 1, 5));
        EXPECT_EQ(child<QDateEdit>(d, "nsrq")->text().trimmed(), QString());
        EXPECT_TRUE(child<QCheckBox>(d, "khbs")->isChecked());
        EXPECT_EQ(child<QComboBox>(d, "cx")->itemText(0), QStringLiteral("轿车"));
        child(d, "sj")->setText(QStringLiteral("老王"));
        child<QPushButton>(d, "Btn_qd")->click();
        // In edit mode a successful save closes the dialog, the opposite of add mode.
        closed = !d->isVisible();
    });
    list->edit();
    EXPECT_TRUE(closed);
    // The row went in with NULL and comes back with 1899-12-30, the stored form of the empty date.
    // In SQL, joining text with NULL gives NULL, so this comparison would fail if nsrq were still
    // NULL.
    EXPECT_EQ(s.db().scalarText(QStringLiteral("SELECT sj || '|' || nsrq FROM kv_khgl_clda WHERE cphm = '京D88888'")),
              QStringLiteral("老王|1899-12-30"));
    EXPECT_EQ(list->grid()->currentText(QStringLiteral("sj")), QStringLiteral("老王"));

    // 删除: the list follows at once.
    list->remove();
    // The current row, 京D88888, is the one removed; the two seeded vehicles remain.
    EXPECT_EQ(test::countOf(s.db(), "kv_khgl_clda"), 2);
    EXPECT_EQ(list->grid()->countLabel()->text(), QStringLiteral("共有[2]条记录"));
    EXPECT_NE(list->grid()->currentText(QStringLiteral("cphm")), QStringLiteral("京D88888"));
}

// The same dialog opened from a picker takes one vehicle. The handler never closes it, so the
// return of addVehicle shows that the save did.
TEST(VehicleScreens, PickerAddsOneVehicleAndCloses) {
    test::Screens s;
    QWidget picker;
    test::onNextModal([&](QWidget* m) {
        auto* d = qobject_cast<TForm_khgl_clda_lrxg*>(m);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->add_bs, QStringLiteral("add"));
        child(d, "cphm")->setText(QStringLiteral("沪C00001"));
        child(d, "khmc")->setText(QStringLiteral("王五"));
        child<QPushButton>(d, "Btn_qd")->click();
    });
    QString plate;
    EXPECT_TRUE(ui::addVehicle(s.ctx, &picker, &plate));
    EXPECT_EQ(plate, QStringLiteral("沪C00001"));
    EXPECT_EQ(test::countOf(s.db(), "kv_khgl_clda"), 1);
    // khbs was left unticked, so the owner is not copied to the customer table.
    EXPECT_EQ(test::countOf(s.db(), "kv_khgl_khda"), 0);
}

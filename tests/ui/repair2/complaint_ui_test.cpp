// The complaint register offscreen: 投诉登记 from the main menu, save, the close path, opening an
// old complaint and 取消 back to a new one, and 作废.
#include "support.h"
#include "support/screenshots.h"

#include "framework/listgrid.h"
#include "repair/wxgl_cxjd.h"
#include "repair/wxgl_tsgl.h"
#include "repair/wxgl_wxd_cphm.h"
#include "shell/main.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace repair2test;

namespace {

// Runs the menu item and takes the last entry of the window list as the new complaint. The cast
// gives null if that entry is another kind of window, so callers assert on the result. The window
// is made active because Qt shortcuts such as Ctrl+S fire only in the active window, and offscreen
// nothing else activates it.
TForm_wxgl_tsgl* openComplaint(App& app, TForm_main& main) {
    main.runItem(QStringLiteral("N8_5"));
    const auto docs = app.windows.documents();
    auto* w = qobject_cast<TForm_wxgl_tsgl*>(docs.value(docs.size() - 1));
    if (w) {
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    return w;
}

}  // namespace

TEST(ComplaintWindow, RegistersSavesAndDiscardsAComplaintNeverSaved) {
    Messages msg;
    App app;
    app.f.db().exec(QStringLiteral("INSERT INTO vm64_users (dlxm, kv_yhbs) VALUES ('小李', '0')"));
    TForm_main main(app.ctx);
    TForm_wxgl_tsgl* w = openComplaint(app, main);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->number(), QStringLiteral("TS20261214-0001"));
    // SB_1 stays off until the complaint has been stored once. The check after Ctrl+S below sees
    // it switched on.
    EXPECT_FALSE(w->command(QStringLiteral("SB_1"))->isEnabled());
    auto* jbr = child<QComboBox>(w, "jbr");
    EXPECT_NE(jbr->findText(QStringLiteral("小李")), -1);
    EXPECT_EQ(jbr->findText(QStringLiteral("admin")), -1);  // employees only
    EXPECT_EQ(child<QComboBox>(w, "tsfl")->count(), 2);

    child<QLineEdit>(w, "cphm")->setText(QStringLiteral("京A12345"));
    child<QLineEdit>(w, "khmc")->setText(QStringLiteral("北京顺风"));
    child<QPlainTextEdit>(w, "tsnr")->setPlainText(QStringLiteral("刹车异响"));
    test::saveScreenshot(w, QStringLiteral("repair2-complaint"));
    press(w, Qt::Key_S, Qt::ControlModifier);
    // COALESCE is needed because no tsfl was chosen: joining a NULL with || would make the whole
    // result NULL. The expected text ends in a bare slash for that reason. khmc_ty was never
    // typed; the save derives it, 北京顺风 giving @@BJSF.
    EXPECT_EQ(app.text(QStringLiteral("SELECT cphm || '/' || khmc_ty || '/' || tsnr || '/' || tsrq || '/' || COALESCE(tsfl, '') FROM kv_wxgl_tsgl "
                                      "WHERE vm_dh = 'TS20261214-0001'")),
              QStringLiteral("京A12345/@@BJSF/刹车异响/2026-12-14/"));
    EXPECT_TRUE(w->command(QStringLiteral("SB_1"))->isEnabled());

    // A change, then closing: Cancel stays.
    child<QPlainTextEdit>(w, "cljg")->setPlainText(QStringLiteral("更换刹车片"));
    // The answer has to be in place before close(), since the question is asked and answered
    // inside that call. Cancel makes close() return false and the window stays usable for the next
    // steps.
    msg.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(msg.last(), QStringLiteral("要在关闭之前保存对【投诉登记】的修改吗？"));

    // 新增: the next number; typing and closing without a save discards it silently.
    msg.answers = {};
    press(w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(w->number(), QStringLiteral("TS20261214-0002"));
    EXPECT_EQ(child<QLineEdit>(w, "cphm")->text(), QString());
    child<QLineEdit>(w, "cphm")->setText(QStringLiteral("沪B1"));
    // msg.last() would still hold the earlier question, so silence can be proved only by counting
    // the messages before and after the close.
    const int asked = int(msg.texts.size());
    EXPECT_TRUE(w->close());
    EXPECT_EQ(int(msg.texts.size()), asked);
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_tsgl WHERE vm_dh = 'TS20261214-0002'")), 0);
    // The discard must touch the new number alone; the complaint saved earlier keeps its row.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_tsgl WHERE vm_dh = 'TS20261214-0001'")), 1);
}

TEST(ComplaintWindow, OpensAnOldComplaintAndVoidsIt) {
    Messages msg;
    App app;
    app.f.db().insertRow(QStringLiteral("kv_wxgl_tsgl"), {{QStringLiteral("vm_dh"), QStringLiteral("TS20261201-0001")},
                                                          {QStringLiteral("cphm"), QStringLiteral("京A12345")},
                                                          {QStringLiteral("cphm_ty"), QStringLiteral("@@JA")},
                                                          {QStringLiteral("tsrq"), QStringLiteral("2026-12-01")},
                                                          {QStringLiteral("tsnr"), QStringLiteral("漏油")}});
    TForm_main main(app.ctx);
    TForm_wxgl_tsgl* w = openComplaint(app, main);
    ASSERT_TRUE(w);
    // Kept now because opening the old complaint replaces the window's number, and the check that
    // the unused one left no row needs it.
    const QString fresh = w->number();
    // The handler is set before the key press because Ctrl+O does not return until the finder has
    // closed. A failing ASSERT inside the lambda leaves the lambda only, not the test, and
    // choose() is then skipped.
    onModal<TForm_wxgl_ts_cxjd>([](TForm_wxgl_ts_cxjd* d) {
        d->search();
        ASSERT_EQ(d->grid()->rowCount(), 1);  // never the one on screen
        d->choose();
    });
    press(w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w->number(), QStringLiteral("TS20261201-0001"));
    EXPECT_EQ(child<QPlainTextEdit>(w, "tsnr")->toPlainText(), QStringLiteral("漏油"));
    // While an old complaint is shown, the button that normally opens one turns into the way back
    // to a new one.
    EXPECT_EQ(w->command(QStringLiteral("SB_2"))->text(), QStringLiteral("取消"));
    EXPECT_TRUE(w->isSaved());
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_tsgl WHERE vm_dh = '") + fresh + QStringLiteral("'")), 0);

    // Saving rewrites the same row with its own ShortCode.
    child<QLineEdit>(w, "wxdh")->setText(QStringLiteral("WX2026120001"));
    press(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(app.text(QStringLiteral("SELECT cphm_ty || '/' || wxdh FROM kv_wxgl_tsgl WHERE vm_dh = 'TS20261201-0001'")), QStringLiteral("@@JA/WX2026120001"));

    // 作废: the row goes, and a new complaint starts.
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(msg.last(), QStringLiteral("您试图作废此单据，确认此项操作吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_tsgl WHERE vm_dh = 'TS20261201-0001'")), 0);
    // Only the day part is compared, so the test does not depend on which running number the new
    // complaint gets.
    EXPECT_TRUE(w->number().startsWith(QStringLiteral("TS20261214-")));
    EXPECT_TRUE(w->close());
    // The count covers the whole table: the voided row is gone, and the new complaint, closed
    // without a save, has left none behind.
    EXPECT_EQ(app.count(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_tsgl")), 0);
}

// Two complaint windows are open together, and the picker is started from the older one, so a
// picker that filled the latest window instead would be caught by the empty plate in the second.
TEST(ComplaintWindow, ThePlatePickerFillsTheVehicleBlockOfThisWindowOnly) {
    Messages msg;
    App app;
    app.f.db().exec(QStringLiteral("INSERT INTO kv_khgl_clda (cphm, cphm_ty, khmc, lxr, lxdh, dpwin, cx, tzwl) "
                                   "VALUES ('浙B88888', '@@ZB88888', '顺丰速运', '李经理', '0571-1', 'LVIN0001', '货车', '否')"));
    TForm_main main(app.ctx);
    TForm_wxgl_tsgl* first = openComplaint(app, main);
    TForm_wxgl_tsgl* second = openComplaint(app, main);
    ASSERT_TRUE(first && second);
    // Neither complaint has been saved yet, so the second window must already treat the first
    // one's number as taken.
    EXPECT_NE(first->number(), second->number());
    onModal<TForm_wxgl_wxd_cphm>([](TForm_wxgl_wxd_cphm* p) {
        // The digits are typed key by key, as a user would, and 888 is found in the middle of
        // 浙B88888, so the filter does not need the start of the plate.
        QTest::keyClicks(p->findChild<QLineEdit*>(QStringLiteral("cphm")), QStringLiteral("888"));
        ASSERT_EQ(p->grid()->rowCount(), 1);
        p->confirm();
    });
    child<QToolButton>(first, "Btn_cphm")->click();
    EXPECT_EQ(child<QLineEdit>(first, "khmc")->text(), QStringLiteral("顺丰速运"));
    EXPECT_EQ(child<QLineEdit>(first, "lxdh")->text(), QStringLiteral("0571-1"));
    // The vehicle file names this column dpwin while the window's field is dpvin, so the value has
    // to be carried across the two spellings.
    EXPECT_EQ(child<QLineEdit>(first, "dpvin")->text(), QStringLiteral("LVIN0001"));
    EXPECT_EQ(child<QComboBox>(first, "cx")->currentText(), QStringLiteral("货车"));
    // After the pick, the cursor moves on to the first field the vehicle file did not fill in this
    // test.
    EXPECT_EQ(first->focusWidget(), child<QWidget>(first, "ccrq"));
    EXPECT_EQ(child<QLineEdit>(second, "cphm")->text(), QString());
    // The short code is not a field the test typed; the save must store the one belonging to the
    // picked vehicle.
    press(first, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(app.text(QStringLiteral("SELECT cphm_ty FROM kv_wxgl_tsgl WHERE vm_dh = '") + first->number() + QStringLiteral("'")),
              QStringLiteral("@@ZB88888"));
    EXPECT_TRUE(first->close());
    EXPECT_TRUE(second->close());
}

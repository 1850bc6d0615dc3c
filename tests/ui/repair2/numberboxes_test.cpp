// The number boxes of the repair line dialogs as a user types into them: whole numbers only in the
// quantity and hours boxes (the urgent quantities 0 to 2000), prices without a sign, amounts with
// one. A key the box does not take is refused as it is typed, so the box shows what it saves.
#include "support.h"

#include "repair/wxgl_wxll_jj.h"
#include "repair/wxgl_wxll_kd.h"
#include "repair/wxgl_wxmm_kd.h"

#include <QLineEdit>

using namespace repair2test;

TEST(RepairLineDialogs, EachNumberBoxTakesWhatItsKindTakes) {
    Messages msg;
    App app;
    TForm_wxgl_wxll_kd parts(app.ctx);
    TForm_wxgl_wxll_jj urgent(app.ctx);
    TForm_wxgl_wxxm_kd labour(app.ctx);
    const struct {
        QWidget* dialog;
        const char* box;
        const char* typed;
        const char* shown;
    } cases[] = {
        // 维修配件－开单
        {&parts, "sl", "1.5", "15"},
        {&parts, "sl", "-2", "2"},
        {&parts, "xsdj", "-12.5", "12.5"},
        {&parts, "kddj", "12.345", "12.34"},
        // 维修领料－急件: 0 to 2000 pieces
        {&urgent, "sl", "2000", "2000"},
        {&urgent, "sl", "2500", "250"},
        {&urgent, "nhsl", "20001", "2000"},
        {&urgent, "nhsl", "1.5", "15"},
        {&urgent, "sxsj", "-8", "8"},
        {&urgent, "nhdj", "-3.5", "3.5"},
        // 维修项目－开单: hours are whole, an amount may carry a sign
        {&labour, "bzgs", "1.5", "15"},
        {&labour, "gsf", "-10.5", "-10.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString() + " " + c.box + " " + c.typed);
        c.dialog->show();
        QApplication::setActiveWindow(c.dialog);
        auto* e = child<QLineEdit>(c.dialog, c.box);
        ASSERT_TRUE(e);
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, QString::fromLatin1(c.typed));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.shown));
    }
}

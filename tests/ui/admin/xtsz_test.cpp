// "系统设置" offscreen: each tab saves into the database and the main window's settings cache.
#include "adminui.h"

#include "admin/xtgl_xtsz.h"
#include "admin/xtgl_xtsz_zj.h"
#include "framework/listgrid.h"
#include "shell/login.h"
#include "shell/main.h"
#include "shell/passwords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Column and table names cannot be bound as SQL parameters, so they are spliced into the text; the
// callers pass literals. The row with the highest id counts as the newest.
QString newest(Database& db, const char* column, const char* table) {
    return db.scalarText(QStringLiteral("SELECT %1 FROM %2 ORDER BY id DESC LIMIT 1").arg(QLatin1String(column), QLatin1String(table)));
}

// Finds a widget by class and object name. ASSERT cannot be used in a function that returns a
// value, so a missing widget is recorded as a failure and null comes back; a caller that
// dereferences it then crashes.
template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

}  // namespace

TEST(SettingsScreen, CompanySaveReloadsTheMainWindowsCache) {
    test::AdminApp app;
    test::Messages msg;
    TForm_main main(app.ctx);  // registers itself: the settings screen reaches its reload
    TForm_xtgl_xtsz w(app.ctx, &main);
    test::showActive(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("系统设置"));
    auto* tabs = child<QTabWidget>(&w, "PageControl1");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
    EXPECT_EQ(captions, QStringList({QStringLiteral("企业信息"), QStringLiteral("系统参数一"), QStringLiteral("系统参数二"),
                                     QStringLiteral("帐套管理")}));
    // The fresh database already holds a company row, so the save below changes an existing row
    // instead of adding the first one.
    EXPECT_EQ(child<QLineEdit>(&w, "qymc")->text(), QStringLiteral("汽配汽修店"));
    test::saveScreenshot(&w, QStringLiteral("xtsz-1"));
    EXPECT_EQ(test::cutCaptions(&w), QStringList());

    child<QLineEdit>(&w, "qymc")->setText(QStringLiteral("新兴汽配"));
    child<QLineEdit>(&w, "dh")->setText(QStringLiteral("0571-88888888"));
    child<QLineEdit>(&w, "zjxx")->setText(QStringLiteral("多谢光临"));
    // F1 goes to the window and saves the tab that is showing. Here that is the first one; the
    // tests below switch tabs before they press the same key.
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("数据已保存"));
    EXPECT_EQ(app.lastLog(), QStringLiteral("企业信息(保存)"));
    EXPECT_EQ(newest(app.db(), "qymc", "vm64_xtxz_qyxx"), QStringLiteral("新兴汽配"));
    // Reading the newest row alone would also pass if the save had appended a second one. The
    // count shows that the row was updated in place.
    EXPECT_EQ(app.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_xtxz_qyxx")).toInt(), 1);
    // These values come from the session's settings and not from the database, so they show that
    // the save was followed by a reload.
    EXPECT_EQ(app.f.session().settings().qyxx.qymc, QStringLiteral("新兴汽配"));
    EXPECT_EQ(app.f.session().settings().qyxx.zjxx, QStringLiteral("多谢光临"));
    EXPECT_TRUE(child<QLineEdit>(&w, "bmmc")->hasFocus());
}

TEST(SettingsScreen, FooterNotesDialog) {
    test::AdminApp app;
    test::Messages msg;
    // The dialog edits the notes of one company row and is told which by its id, so the row has to
    // exist before the dialog is built.
    const qint64 id = app.db().scalar(QStringLiteral("SELECT id FROM vm64_xtxz_qyxx")).toLongLong();
    TForm_xtgl_zjxx d(app.ctx, id);
    test::showActive(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("详细注脚信息"));
    auto* zj1 = child<QLineEdit>(&d, "zj1");
    EXPECT_TRUE(zj1->hasFocus());
    test::typeText(zj1, QStringLiteral("保修三个月"));
    // Enter moves from one note line to the next; in the last line, zj8, it saves instead, as the
    // end of this test shows.
    QTest::keyClick(zj1, Qt::Key_Return);
    EXPECT_TRUE(child<QLineEdit>(&d, "zj2")->hasFocus());
    child<QLineEdit>(&d, "zj8")->setText(QStringLiteral("第八行"));
    test::saveScreenshot(&d, QStringLiteral("xtsz-zjxx"));
    EXPECT_EQ(test::cutCaptions(&d), QStringList());
    // Enter in the last line saves.
    child<QLineEdit>(&d, "zj8")->setFocus();
    QTest::keyClick(child<QLineEdit>(&d, "zj8"), Qt::Key_Return);
    EXPECT_EQ(msg.last(), QStringLiteral("数据已保存"));
    EXPECT_EQ(app.f.session().settings().qyxx.zj1, QStringLiteral("保修三个月"));  // no main window: the session reloads
    EXPECT_EQ(app.f.session().settings().qyxx.zj8, QStringLiteral("第八行"));
}

TEST(SettingsScreen, MoreDoesNothingWithoutACompanyRow) {
    test::AdminApp app;
    test::Messages msg;
    // The row is removed before the window is built, so that the window loads without a company.
    app.db().exec(QStringLiteral("DELETE FROM vm64_xtxz_qyxx"));
    TForm_xtgl_xtsz w(app.ctx);
    test::showActive(&w);
    bool opened = false;
    // A modal dialog would block inside click(), so the timer is set beforehand and would fire in
    // the dialog's own event loop. The test for &w keeps the settings window itself from counting
    // as an opened dialog.
    QTimer::singleShot(0, [&] {
        if (QWidget* m = QApplication::activeModalWidget(); m && m != &w) {
            opened = true;
            m->close();
        }
    });
    child<QPushButton>(&w, "Btn_more")->click();
    // When no dialog opens, click() returns with the timer still waiting. It has to fire here, or
    // the check of opened would pass without anything having been looked at.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    // The first save appends the company row; "更多.." then opens the notes of that row.
    child<QLineEdit>(&w, "qymc")->setText(QStringLiteral("第一次"));
    // Calls the save directly, without the F1 key. With the table empty it has to insert, hence
    // the count of 1 below.
    w.saveCompany();
    EXPECT_EQ(app.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_xtxz_qyxx")).toInt(), 1);
    QString title;
    // The timer closes the dialog from within its event loop. click() returns after that, so title
    // is already filled when it is compared.
    QTimer::singleShot(0, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            title = m->windowTitle();
            m->close();
        }
    });
    child<QPushButton>(&w, "Btn_more")->click();
    EXPECT_EQ(title, QStringLiteral("详细注脚信息"));
}

TEST(SettingsScreen, ParametersCheckSaveAndReload) {
    test::AdminApp app;
    test::Messages msg;
    TForm_main main(app.ctx);
    TForm_xtgl_xtsz w(app.ctx, &main);
    test::showActive(&w);
    auto* tabs = child<QTabWidget>(&w, "PageControl1");
    // The tab has to be showing before F1 is pressed, since the key saves the current tab.
    tabs->setCurrentIndex(1);
    auto* xsjg = child<QLineEdit>(&w, "xsjg");
    auto* tbjg = child<QLineEdit>(&w, "tbjg");
    EXPECT_EQ(xsjg->text(), QStringLiteral("1.0"));
    EXPECT_TRUE(child<QRadioButton>(&w, "jjrk1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(&w, "ljdh")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(&w, "C_qz1")->isChecked());
    // The first of these switches is ticked and cannot be changed by the user; C_qz2 further down
    // is the one that can be switched.
    EXPECT_FALSE(child<QCheckBox>(&w, "C_qz1")->isEnabled());
    // isVisibleTo() tells whether the box itself is hidden, whatever the state of its parents. Its
    // value must still survive a save, which the check for 17 at the end covers.
    EXPECT_FALSE(child<QLineEdit>(&w, "sjcs")->isVisibleTo(&w));
    test::saveScreenshot(&w, QStringLiteral("xtsz-2"));
    EXPECT_EQ(test::cutCaptions(&w), QStringList());

    // The key filter takes digits and one "."; a factor of 0 is refused at save with its field's message.
    xsjg->clear();
    // Traced key by key: "1" is taken, "a" dropped, "." taken, "2" taken, the second "." dropped
    // and "5" taken, which gives 1.25.
    QTest::keyClicks(xsjg, QStringLiteral("1a.2.5"));
    EXPECT_EQ(xsjg->text(), QStringLiteral("1.25"));
    // The sales factor is valid by now, so the refusal below can come from this field alone. The 0
    // passes the key filter, being a digit, and is caught at save.
    tbjg->setText(QStringLiteral("0"));
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("调拨价格系数必须是大于0的数字！"));
    EXPECT_TRUE(tbjg->hasFocus());
    // The factor has to be valid again, or the next save would stop at it and never reach the
    // check of the match flags.
    tbjg->setText(QStringLiteral("1.1"));

    // Only 仓位 among the match flags.
    child<QCheckBox>(&w, "ljdh")->setChecked(false);
    child<QCheckBox>(&w, "kw")->setChecked(true);
    QTest::keyClick(&w, Qt::Key_F1);
    // 仓位 on its own is refused with the same words as an empty choice: it may accompany another
    // flag but does not count as a match standard itself.
    EXPECT_EQ(msg.last(), QStringLiteral("入库匹配标准不能为空，至少选择一项！"));
    child<QCheckBox>(&w, "ljmc")->setChecked(true);
    child<QRadioButton>(&w, "jjrk2")->setChecked(true);
    child<QCheckBox>(&w, "C_qz2")->setChecked(true);
    auto* cbjs = child<QLineEdit>(&w, "kv_cbjs");
    // The box needs the focus before it is cleared, because the 0 is filled in when the focus
    // leaves it. Clearing it from outside would not run that step.
    cbjs->setFocus();
    cbjs->clear();
    xsjg->setFocus();  // leaving 成本基数 empty puts 0 there
    EXPECT_EQ(cbjs->text(), QStringLiteral("0"));
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("数据已保存"));
    EXPECT_EQ(app.lastLog(), QStringLiteral("系统参数(保存)"));
    // The session's settings are read after the successful save; the two refused saves above are
    // not looked at here.
    const auto& x = app.f.session().settings().xtcs;
    EXPECT_EQ(x.xsjg, QStringLiteral("1.25"));
    EXPECT_EQ(x.tbjg, QStringLiteral("1.1"));
    EXPECT_EQ(x.jjrk, QStringLiteral("2"));
    // The flags are strings, so + joins them in this order: ljdh 0, ljmc 1, cx 0, cd 0, kw 1,
    // which gives 01001. Beside the new 零件 name flag, 仓位 is stored as well.
    EXPECT_EQ(x.ljdh + x.ljmc + x.cx + x.cd + x.kw, QStringLiteral("01001"));
    EXPECT_EQ(x.wx_qz2_true, QStringLiteral("1"));
    // The hidden box was never touched, and its stored value comes through the save unchanged.
    EXPECT_EQ(x.sjcs, QStringLiteral("17"));
    EXPECT_EQ(app.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_xtsz_xtcs")).toInt(), 1);
}

// Each print size or count that 保存 refuses is named by its caption, and the focus goes back to
// its box, whichever tab or box had it.
TEST(SettingsScreen, ARefusedPrintSizeTakesTheFocusToItsBox) {
    // The column in the table and the box on the screen do not always share a name: kv_size is
    // shown in D_size, while kv_zzs has the same name in both places.
    const struct {
        const char* column;
        const char* box;
        const char* refusal;
    } cases[] = {
        {"kv_size", "D_size", "【标题大小】“面议”不是数字！"},
        {"kv_hhjj", "D_hhjj", "【行横间距】“面议”不是数字！"},
        {"kv_zzs", "kv_zzs", "【走纸行数】“面议”不是数字！"},
        {"kv_tzs", "kv_tzs", "【退纸行数】“面议”不是数字！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Each case starts from a fresh database, so one bad value is present at a time and no
        // earlier refusal can hide a later one.
        test::AdminApp app;
        test::Messages msg;
        // The text is written into the table before the window is built, so the box loads it as
        // stored data and nobody has to type it.
        app.db().exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET %1 = '面议'").arg(QLatin1String(c.column)));
        TForm_xtgl_xtsz w(app.ctx);
        test::showActive(&w);
        child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(2);
        // The focus is first put into a different box. Otherwise the check at the end could pass
        // without the save having moved it.
        child<QLineEdit>(&w, "kv_dyj")->setFocus();
        // With the list emptied, the comparison below proves that F1 brought exactly one message
        // and no second refusal or notice of success.
        msg.texts.clear();
        QTest::keyClick(&w, Qt::Key_F1);
        EXPECT_EQ(msg.texts, QStringList{QString::fromUtf8(c.refusal)});
        // The boxes are of different classes, so they are looked up as plain QWidget.
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(&w, c.box));
    }
}

TEST(SettingsScreen, PrintSettingsAndPictures) {
    test::AdminApp app;
    test::Messages msg;
    // kv_dycx empty: the prints show the vehicle type for any text but "否", and so does the switch.
    app.db().exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET kv_btys='花体', kv_size='', kv_dycx=''"));
    TForm_xtgl_xtsz w(app.ctx);
    test::showActive(&w);
    auto* tabs = child<QTabWidget>(&w, "PageControl1");
    tabs->setCurrentIndex(2);
    auto* btys = child<QComboBox>(&w, "D_btys");
    EXPECT_EQ(btys->currentText(), QStringLiteral("花体"));  // a stored style outside the list shows as it is
    // The stored style is also put into the list as its first entry, so it can be chosen again
    // after another one was picked.
    EXPECT_EQ(btys->itemText(0), QStringLiteral("花体"));
    EXPECT_TRUE(child<QCheckBox>(&w, "D_dycx")->isChecked());
    auto* size = child<DefaultSpinBox>(&w, "D_size");
    // The column holds an empty text, so the box shows its default of 18, and the save further
    // down writes that 18 into the column.
    EXPECT_EQ(size->value(), 18);
    // An emptied size box gets its default back when it is left.
    size->setFocus();
    // Selecting everything and pressing Backspace empties the box as a user would. It may stay
    // empty while it has the focus; the default returns on leaving.
    size->selectAll();
    QTest::keyClick(size, Qt::Key_Backspace);
    EXPECT_EQ(size->text(), QString());
    child<QLineEdit>(&w, "kv_dyj")->setFocus();
    EXPECT_EQ(size->text(), QStringLiteral("18"));

    // The boxes that the text print's refusal of a port that is no device names (系统管理／系统配置,
    // tab 系统参数二), by their captions.
    const auto caption = [&](const char* box) {
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->buddy() == child<QWidget>(&w, box)) return l->text();
        return QString();
    };
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("系统参数二"));
    EXPECT_EQ(caption("kv_dyj"), QStringLiteral("打印端口"));
    EXPECT_EQ(caption("D_dyys"), QStringLiteral("打印样式"));
    EXPECT_NE(child<QComboBox>(&w, "D_dyys")->findText(QStringLiteral("打印表格")), -1);

    child<QCheckBox>(&w, "D_dyhb")->setChecked(false);
    // This print style makes the save add a reminder before its usual message, which is why two
    // texts are expected below, in that order.
    child<QComboBox>(&w, "D_dyys")->setCurrentText(QStringLiteral("打印退纸"));
    child<QLineEdit>(&w, "kv_dyj")->setText(QStringLiteral("/dev/usb/lp0"));
    child<QComboBox>(&w, "kv_ztdx_tz")->setCurrentText(QStringLiteral("大号字体"));
    msg.texts.clear();
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.texts, QStringList({QStringLiteral("请设置[打印退纸]中的项目，以保证打印的正确性！"), QStringLiteral("数据已保存")}));
    EXPECT_EQ(app.lastLog(), QStringLiteral("系统参数二(保存)"));
    const auto& c = app.f.session().settings().cstwo;
    // The unticked switch is stored as the word 否 and a ticked one as 是, not as 0 and 1.
    EXPECT_EQ(c.kv_dyhb, QStringLiteral("否"));
    EXPECT_EQ(c.kv_dycx, QStringLiteral("是"));  // printed before the save and after it
    EXPECT_EQ(c.kv_dyys, QStringLiteral("打印退纸"));
    EXPECT_EQ(c.kv_btys, QStringLiteral("花体"));
    // The empty size of the database has become the default the box was showing.
    EXPECT_EQ(c.kv_size, QStringLiteral("18"));
    EXPECT_EQ(c.kv_dyj, QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(c.kv_ztdx_tz, QStringLiteral("大号字体"));

    // Pictures: nothing chosen, then a bitmap and a PNG as the files hold them.
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("logo.bmp"));
    const QString png = dir.filePath(QStringLiteral("mark.png"));
    // Width and height differ, so a list that mixed the two up would show 32x64 and fail below.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(bmp));
    image.fill(Qt::darkRed);
    ASSERT_TRUE(image.save(png));
    // Ctrl+S uploads the chosen picture. Nothing has been chosen yet, so it is refused with a
    // message.
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(msg.last(), QStringLiteral("对不起，请选择您要上传的徽标！"));
    // Uploading takes two steps: loading a file puts its absolute path into the box, and the
    // upload then stores it as a new row of the list.
    ASSERT_TRUE(w.loadPictureFile(bmp));
    EXPECT_EQ(child<QLineEdit>(&w, "Edit_path")->text(), QFileInfo(bmp).absoluteFilePath());
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(w.loadPictureFile(png));
    w.uploadPicture();
    EXPECT_EQ(app.lastLog(), QStringLiteral("系统参数二(保存微标)"));
    auto* list = child<QTableWidget>(&w, "DBGridEh_photo");
    // The rows are needed below: item() returns null for a row that does not exist, so a wrong
    // count has to stop the test here.
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("logo.bmp"));
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("mark.png"));
    EXPECT_EQ(list->item(0, 2)->text() + u'x' + list->item(0, 3)->text(), QStringLiteral("64x32"));
    QFile f(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The stored picture must equal the file byte for byte, so it is kept as read and not encoded
    // anew from the image on screen.
    EXPECT_EQ(app.db().scalar(QStringLiteral("SELECT PHOTO FROM vm64_xtxz_photo WHERE xh='1'")).toByteArray(), f.readAll());
    EXPECT_EQ(app.db().scalarText(QStringLiteral("SELECT Hd_lx FROM vm64_xtxz_photo WHERE xh='2'")), QStringLiteral("png"));
    EXPECT_FALSE(child<QLabel>(&w, "Image_photo")->pixmap().isNull());
    // A file that is no picture is not taken.
    const QString junk = dir.filePath(QStringLiteral("junk.bmp"));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write("not a picture");
    // The file is closed before it is loaded, so that the written bytes have left the buffer and
    // the refusal is due to the content, not to an empty file.
    j.close();
    EXPECT_FALSE(w.loadPictureFile(junk));

    // Only the two position cells are editable, as whole numbers.
    EXPECT_FALSE(list->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(list->item(0, 4)->flags() & Qt::ItemIsEditable);
    // Changing the item's text raises the table's change signal, as an edit in the cell does. The
    // value is in the database at once, without F1.
    list->item(0, 4)->setText(QStringLiteral("15"));
    EXPECT_EQ(app.db().scalarText(QStringLiteral("SELECT p_top FROM vm64_xtxz_photo WHERE xh='1'")), QStringLiteral("15"));
    // Column 5 is the distance from the left. "x9" is refused and the stored 2 stays; the cell
    // itself is put right a little later, once events have run.
    list->item(0, 5)->setText(QStringLiteral("x9"));
    EXPECT_EQ(msg.last(), QStringLiteral("【靠左距离】必须是整数！"));
    EXPECT_EQ(app.db().scalarText(QStringLiteral("SELECT p_left FROM vm64_xtxz_photo WHERE xh='1'")), QStringLiteral("2"));
    QApplication::processEvents();  // the list shows the stored value again
    EXPECT_EQ(list->item(0, 5)->text(), QStringLiteral("2"));
    test::saveScreenshot(&w, QStringLiteral("xtsz-3"));
    EXPECT_EQ(test::cutCaptions(&w), QStringList());

    // Shift+Del asks and deletes the selected picture; the other keeps its slot.
    list->setCurrentCell(0, 0);
    // The answer is given in advance, since the message box is answered for the test. With No the
    // question is asked and both rows stay.
    msg.answer = QMessageBox::No;
    QTest::keyClick(&w, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(msg.last(), QStringLiteral("您确定要删除该徵标吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(list->rowCount(), 2);
    msg.answer = QMessageBox::Yes;
    QTest::keyClick(&w, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("2"));
}

TEST(SettingsScreen, AccountSetsCreateRenameDrop) {
    test::AdminApp app;
    test::Messages msg;
    passwords::useMinimumCost(true);
    // The administrator gets a password known to the test, stored as a hash, so that the login
    // into the new account set can be tried with it further down.
    app.db().exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h WHERE dlxm='admin'"),
                  {{QStringLiteral("h"), passwords::hash(QStringLiteral("shoppw"))}});
    TForm_xtgl_xtsz w(app.ctx);
    test::showActive(&w);
    auto* tabs = child<QTabWidget>(&w, "PageControl1");
    tabs->setCurrentIndex(3);
    // The grid is found by its class alone, so a second ListGrid in this window would make the
    // lookup ambiguous.
    auto* grid = w.findChild<ui::ListGrid*>();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rowCount(), 1);
    // The list's first row is followed into the boxes: the main set's own date (the day its
    // database was made), not the clock's.
    EXPECT_EQ(child<QDateEdit>(&w, "ztsj")->date().toString(QStringLiteral("yyyy-MM-dd")),
              app.db().scalarText(QStringLiteral("SELECT ztsj FROM vm64_ztgl ORDER BY id LIMIT 1")));
    auto* ztdm = child<QLineEdit>(&w, "ztdm");
    auto* ztmc = child<QLineEdit>(&w, "ztmc");

    // Both boxes are empty, and the message names the number, so the number is checked before the
    // name.
    ztdm->clear();
    ztmc->clear();
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("【帐套编号】不能为空！"));
    EXPECT_TRUE(ztdm->hasFocus());
    ztdm->setText(QStringLiteral("002"));
    ztmc->setText(QStringLiteral("城东分店"));
    child<QDateEdit>(&w, "ztsj")->setDate(QDate(2026, 12, 1));
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(msg.last(), QStringLiteral("帐套创建成功，请注意管理您的帐套！"));
    EXPECT_EQ(ui::lastCaption(), QStringLiteral("信息提示"));
    EXPECT_EQ(grid->rowCount(), 2);
    // The database name does not come from the number typed: set 002 gets Kvwxdb1.
    EXPECT_TRUE(app.place.exists(QStringLiteral("Kvwxdb1")));
    // The administrator can log in to the new set with the password of the main one, so the
    // account and its hash have been carried over.
    EXPECT_TRUE(LoginRules::checkPassword(*app.place.openDatabase(QStringLiteral("Kvwxdb1")), QStringLiteral("admin"),
                                          QStringLiteral("shoppw")));
    // Joining the three columns with "|" checks them in one comparison. The NO in ztbs is what a
    // created set carries.
    EXPECT_EQ(app.db().scalarText(QStringLiteral("SELECT ztmc || '|' || ztsj || '|' || ztbs FROM vm64_ztgl WHERE ztsjk='Kvwxdb1'")),
              QStringLiteral("城东分店|2026-12-01|NO"));
    test::saveScreenshot(&w, QStringLiteral("xtsz-4"));
    EXPECT_EQ(test::cutCaptions(&w), QStringList());

    // 修改 (F2) on the selected row: the row only.
    grid->setCurrentRow(1);
    EXPECT_EQ(ztmc->text(), QStringLiteral("城东分店"));
    ztmc->setText(QStringLiteral("城西分店"));
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(msg.last(), QStringLiteral("帐套修改成功，请注意管理您的帐套！"));
    EXPECT_EQ(ui::lastCaption(), QStringLiteral("信息提示"));
    // The row is looked up by its database name, which a rename of the set leaves as it was.
    EXPECT_EQ(app.db().scalarText(QStringLiteral("SELECT ztmc FROM vm64_ztgl WHERE ztsjk='Kvwxdb1'")), QStringLiteral("城西分店"));

    // 删除 (F3): never the system set; a created one after Yes.
    grid->setCurrentRow(0);
    // With the list emptied, the comparison shows that the system set is refused straight away,
    // without the question being asked first.
    msg.texts.clear();
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(msg.texts, QStringList({QStringLiteral("此帐套为系统帐套，您无法删除此帐套！")}));
    EXPECT_EQ(ui::lastCaption(), QStringLiteral("信息提示"));
    grid->setCurrentRow(1);
    // No answer has been set in this test, and the helper's default lets the deletion go ahead. It
    // removes the database as well as the row.
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(msg.last(), QStringLiteral("删除后帐套内的数据不能恢复，确定要删除吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(ui::lastCaption(), QStringLiteral("Korvex软件"));
    EXPECT_FALSE(app.place.exists(QStringLiteral("Kvwxdb1")));
    EXPECT_EQ(grid->rowCount(), 1);
    // No command of this tab logs.
    EXPECT_EQ(app.db().scalar(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk LIKE '%帐套%'")).toInt(), 0);
}

TEST(SettingsScreen, AccountSetTabClosesTheWindowOutsideTheMainSet) {
    test::AdminApp app;
    test::Messages msg;
    // The session is switched to another set before the window is built. The tab objects when it
    // is opened, not when the window is.
    app.f.session().loginState().accountSetDb = QStringLiteral("Kvwxdb1");
    TForm_xtgl_xtsz w(app.ctx);
    test::showActive(&w);
    w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
    EXPECT_EQ(msg.last(), QStringLiteral("当前帐套不能用来管理帐套！"));
    // The window is checked after pending events have run, so a close that is put off until the
    // tab change has finished also counts.
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
}

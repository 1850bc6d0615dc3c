// The repair order as a workshop clerk uses it, offscreen: 维修单 from the main menu, the
// new-order dialog, the order window with labour, dispatch, parts from stock, other items,
// payment, 施工, the sheets through the preview, settlement and void; and the pickers writing
// into the window that opened them.
#include "support/fixture.h"
#include "support/screenshots.h"
#include "ui/repair2/headeredits.h"

#include "db/dataplace.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "repair/wxd_zt.h"
#include "repair/wxgl_pg_xz.h"
#include "repair/wxgl_wxd.h"
#include "repair/repairlines.h"
#include "repair/wxgl_wxd_cphm.h"
#include "repair/wxgl_wxll_kd.h"
#include "repair/wxgl_wxll_xz.h"
#include "repair/wxgl_wxmm_kd.h"
#include "repair/wxgl_wxmm_xz.h"
#include "shell/main.h"
#include "framework/preview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <tuple>

using namespace kv;

namespace kv::ui {
void register_repair_screens(ScreenCatalog& catalog);
void register_masterdata_screens(ScreenCatalog& catalog);
}  // namespace kv::ui

namespace {

struct Messages {
    QStringList texts;
    QStringList captions;  // the caption of each box
    std::deque<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton fallback = QMessageBox::Ok;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            texts << text;
            captions << ui::lastCaption();
            if (answers.empty()) return fallback;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~Messages() { ui::setMessageHook({}); }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
};

struct App {
    test::SessionFixture f;
    QTemporaryDir dataDir;
    DataPlace place{dataDir.path()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    qint64 oil = 0;
    App() {
        QDir().mkpath(place.backupDir());
        ui::register_repair_screens(screens);
        ui::register_masterdata_screens(screens);
        Database& db = f.db();
        db.exec(QStringLiteral("INSERT INTO kv_zd_se (se) VALUES ('0'), ('0.17')"));
        db.exec(QStringLiteral("INSERT INTO kv_zd_wxry (rybm, ryxm, ryxm_ty, bm) VALUES ('R01', '张师傅', '@@ZSF', '维修部'), ('R02', '李师傅', '@@LSF', '维修部')"));
        db.exec(QStringLiteral("INSERT INTO kv_zd_wxfl (wxfl) VALUES ('保养'), ('事故')"));
        db.exec(QStringLiteral("INSERT INTO kv_zd_wxxm (wxxmbm, wxxmmc, wxxmmc_ty, bzgs, gsf, tcbl) VALUES "
                               "('BY01', '小保养', '@@XBY', '1', '100', '10'), ('PQ01', '喷漆', '@@PQ', '4', '500', '5')"));
        db.exec(QStringLiteral("INSERT INTO kv_zd_qtxm (qtxmbm, qtxmmc, qtxmmc_ty, je) VALUES ('QT01', '拖车费', '@@TCF', '200')"));
        oil = db.insertRow(QStringLiteral("vm64_xsgl_xsd"),
                           {{QStringLiteral("ljdh"), QStringLiteral("JY-5W30")}, {QStringLiteral("ljmc"), QStringLiteral("机油5W30")},
                            {QStringLiteral("kcsl"), QStringLiteral("10")}, {QStringLiteral("ckjj"), QStringLiteral("40.00")},
                            {QStringLiteral("lsjg"), QStringLiteral("55.00")}, {QStringLiteral("kw"), QStringLiteral("A-01")},
                            {QStringLiteral("dw"), QStringLiteral("瓶")}});
        f.session().reloadSettings();
    }
    int count(const QString& sql) { return f.db().scalar(sql).toInt(); }
    QString text(const QString& sql) { return f.db().scalarText(sql); }
};

template <class T>
void onModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            QApplication::setActiveWindow(w);
            act(w);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
        }
    });
    timer->start();
}

template <class T = QWidget>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, key, mods);
}

// 维修单 from the main menu: the dialog with its defaults, 确定, the new order window.
TForm_wxgl_wxd* openOrder(App& app, TForm_main& main) {
    const int before = int(app.windows.documents().size());
    onModal<TForm_wxd_zt>([](TForm_wxd_zt* d) {
        test::saveScreenshot(d, QStringLiteral("repair-new-order-dialog"));
        d->confirm();
    });
    main.runItem(QStringLiteral("N8_1"));
    const auto docs = app.windows.documents();
    EXPECT_EQ(int(docs.size()), before + 1);
    auto* w = qobject_cast<TForm_wxgl_wxd*>(docs.value(docs.size() - 1));
    if (w) {
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    return w;
}

// Picks the catalogue row `row` in a picker and confirms the line dialog after `fill`.
template <class Picker, class Dialog>
void pickLine(int row, std::function<void(Dialog*)> fill) {
    onModal<Picker>([row, fill](Picker* p) {
        p->grid()->setCurrentRow(row);
        onModal<Dialog>([fill](Dialog* d) {
            fill(d);
            d->confirm();
        });
        p->choose();
        p->reject();
    });
}

// Watches for a modal T while it lives: one that opens is noted and closed, so that a dialog that
// should not open fails the test instead of waiting for a user.
template <class T>
struct NoModal {
    bool opened = false;
    QTimer timer;
    NoModal() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                opened = true;
                d->reject();
            }
        });
        timer.start(10);
    }
};

// A settled order of 32 of labour (one line 小保养), stored as an earlier session left it; `fields`
// adds to the header row or overrides it.
void storeSettledOrder(Database& db, const QString& number, const Params& fields) {
    Params head{{QStringLiteral("vm_dh"), number},          {QStringLiteral("save_bs"), QStringLiteral("1")},
                {QStringLiteral("kd"), QStringLiteral("1")}, {QStringLiteral("dqzt"), QStringLiteral("结算")},
                {QStringLiteral("se_z"), QStringLiteral("0")}, {QStringLiteral("gsf"), QStringLiteral("32")},
                {QStringLiteral("ysje"), QStringLiteral("32")}, {QStringLiteral("wjgf"), QStringLiteral("0")},
                {QStringLiteral("yhje"), QStringLiteral("0")}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) head.insert(it.key(), it.value());
    db.insertRow(QStringLiteral("kv_wxgl_wxd"), head);
    db.insertRow(QStringLiteral("kv_wxgl_wxd_wxxm"),
                 {{QStringLiteral("vm_dh"), number}, {QStringLiteral("xh"), QStringLiteral("1")},
                  {QStringLiteral("xh_wdd"), QStringLiteral("1")}, {QStringLiteral("wxxmmc"), QStringLiteral("小保养")},
                  {QStringLiteral("gsf"), QStringLiteral("32")}, {QStringLiteral("kdgs"), QStringLiteral("32")},
                  {QStringLiteral("kdd_bs"), QStringLiteral("否")}});
}

// The texts of a field down a grid, as the grid shows them.
QString column(ui::ListGrid* g, const char* field) {
    QStringList out;
    const auto& cols = g->query()->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field == QLatin1String(field))
            for (int r = 0; r < g->view()->model()->rowCount(); ++r) out << g->view()->model()->index(r, c + 1).data().toString();
    return out.join(u' ');
}

// A click on the title of a field's column, as the mouse gives it.
void clickTitle(ui::ListGrid* g, const char* field) {
    const auto& cols = g->query()->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field == QLatin1String(field)) {
            QHeaderView* h = g->view()->horizontalHeader();
            const int section = c + 1;
            ASSERT_FALSE(h->isSectionHidden(section)) << field;
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
            return;
        }
    ADD_FAILURE() << "no column " << field;
}

}  // namespace

TEST(RepairOrderWindow, AClerksOrderFromCheckInToSettlement) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_wxgl_wxd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("维修单"));
    EXPECT_EQ(w->number(), QStringLiteral("WX2026120001"));
    EXPECT_EQ(child<QLabel>(w, "dqzt")->text(), QStringLiteral("接车"));
    EXPECT_EQ(child<QLabel>(w, "L_kdje")->text(), QStringLiteral("￥0.00"));
    EXPECT_EQ(child<QLineEdit>(w, "R_zt1")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QComboBox>(w, "se_z")->count(), 2);
    EXPECT_FALSE(w->command(QStringLiteral("SB_1"))->isEnabled());
    EXPECT_EQ(app.text(QStringLiteral("SELECT wx_qz3 || '@' || wx_qz3_rq FROM vm64_xtsz_xtcs")), QStringLiteral("1@2026-12-14"));

    // Registration: an unknown plate typed.
    child<QLineEdit>(w, "cphm")->setText(QStringLiteral("浙B12345"));
    child<QLineEdit>(w, "khmc")->setText(QStringLiteral("宁波顺达物流"));
    child<QLineEdit>(w, "lxr")->setText(QStringLiteral("王师傅"));
    child<QLineEdit>(w, "lxdh")->setText(QStringLiteral("13800000000"));
    child<QLineEdit>(w, "lc")->setText(QStringLiteral("56000"));
    child<QComboBox>(w, "wxfl")->setEditText(QStringLiteral("保养"));

    // Labour (F5): 小保养 at the catalogue price, then a changed billed amount on 喷漆.
    pickLine<TForm_wxgl_wxmm_xz, TForm_wxgl_wxxm_kd>(1, [](TForm_wxgl_wxxm_kd* d) {
        EXPECT_EQ(d->field(QStringLiteral("gsf")), QStringLiteral("100"));
        EXPECT_EQ(d->field(QStringLiteral("kdgs")), QStringLiteral("100"));
        test::saveScreenshot(d, QStringLiteral("repair-labour-dialog"));
    });
    press(w, Qt::Key_F5);
    pickLine<TForm_wxgl_wxmm_xz, TForm_wxgl_wxxm_kd>(0, [](TForm_wxgl_wxxm_kd* d) { d->setField(QStringLiteral("kdgs"), QStringLiteral("520")); });
    press(w, Qt::Key_F5);
    EXPECT_EQ(w->grid(repair::LineKind::Labour)->rowCount(), 2);
    EXPECT_EQ(child<QLineEdit>(w, "gsf")->text(), QStringLiteral("600"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(tcgz, '/') FROM kv_wxgl_wxd_wxxm")), QStringLiteral("10/25"));

    // Dispatch (F8) of the first line to 李师傅 (the list is newest first).
    w->tabs()->setCurrentIndex(0);
    w->grid(repair::LineKind::Labour)->setCurrentRow(0);
    onModal<TForm_wxgl_pg_xz>([](TForm_wxgl_pg_xz* d) {
        EXPECT_EQ(d->grid()->rowCount(), 2);
        d->grid()->setCurrentRow(0);
        d->choose();
    });
    press(w, Qt::Key_F8);
    EXPECT_EQ(child<QLabel>(w, "dqzt")->text(), QStringLiteral("派工"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT zxr FROM kv_wxgl_wxd_wxxm WHERE wxxmmc = '小保养'")), QStringLiteral("李师傅"));

    // Parts from stock (F6): two bottles of oil; the stock row drops at once.
    onModal<TForm_wxgl_wxll_xz>([&app](TForm_wxgl_wxll_xz* p) {
        EXPECT_EQ(p->grid()->rowCount(), 1);
        p->grid()->setCurrentRow(0);
        onModal<TForm_wxgl_wxll_kd>([](TForm_wxgl_wxll_kd* d) {
            EXPECT_EQ(d->field(QStringLiteral("xsdj")), QStringLiteral("55"));
            d->setField(QStringLiteral("sl"), QStringLiteral("2"));
            d->confirm();
        });
        p->choose();
        EXPECT_EQ(p->grid()->currentText(QStringLiteral("kcsl")), QStringLiteral("8"));  // 库存刷新
        test::saveScreenshot(p, QStringLiteral("repair-stock-picker"));
        (void)app;
        p->reject();
    });
    press(w, Qt::Key_F6);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("8"));
    EXPECT_EQ(child<QLabel>(w, "dqzt")->text(), QStringLiteral("领料"));
    EXPECT_EQ(child<QLineEdit>(w, "clf")->text(), QStringLiteral("110"));

    // Other items (F7) in BigBillMode (F4): billed only.
    press(w, Qt::Key_F4);
    EXPECT_EQ(child<QLabel>(w, "L_kdd")->text(), QStringLiteral("开大单"));
    pickLine<TForm_wxgl_qtmm_xz, TForm_wxgl_qtxm_kd>(0, [](TForm_wxgl_qtxm_kd*) {});
    press(w, Qt::Key_F7);
    press(w, Qt::Key_F4);
    EXPECT_EQ(app.text(QStringLiteral("SELECT je || '/' || kdje || '/' || kdd_bs FROM kv_wxgl_wxd_qtxm")), QStringLiteral("0/200/是"));
    EXPECT_EQ(child<QLineEdit>(w, "qtfy")->text(), QStringLiteral("0"));
    EXPECT_EQ(child<QLabel>(w, "L_kdje")->text(), QStringLiteral("￥930.00"));  // 100 + 520 + 110 + 200

    // Amounts: tax 0.17 on top, cash pays all.
    child<QComboBox>(w, "se_z")->setCurrentIndex(1);
    EXPECT_EQ(child<QLineEdit>(w, "se")->text(), QStringLiteral("120.7"));
    EXPECT_EQ(child<QLineEdit>(w, "ysje")->text(), QStringLiteral("830.7"));
    auto* fkfs = child<QComboBox>(w, "vm_fkfs");
    fkfs->setCurrentIndex(fkfs->findText(QStringLiteral("现金")));
    emit fkfs->activated(fkfs->currentIndex());
    EXPECT_EQ(child<QLineEdit>(w, "ssje")->text(), QStringLiteral("830.7"));
    EXPECT_EQ(child<QLineEdit>(w, "sqje")->text(), QStringLiteral("0"));
    w->tabs()->setCurrentIndex(1);
    test::saveScreenshot(w, QStringLiteral("repair-order-filled"));

    // The check-in sheet (F9) through the preview; 结算单 before 施工 does nothing.
    onModal<ui::TForm_preview>([](ui::TForm_preview* p) {
        test::saveScreenshot(p, QStringLiteral("repair-checkin-preview"));
        p->reject();
    });
    press(w, Qt::Key_F9);
    const int asked = int(msg.texts.size());
    press(w, Qt::Key_F12);
    EXPECT_EQ(int(msg.texts.size()), asked);

    // 施工 (F1): state 在修, saved at once; the button now settles.
    press(w, Qt::Key_F1);
    EXPECT_EQ(child<QLabel>(w, "dqzt")->text(), QStringLiteral("在修"));
    EXPECT_EQ(w->command(QStringLiteral("SB_11"))->text(), QStringLiteral("结算"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT dqzt || '/' || save_bs || '/' || ysje FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026120001'")),
              QStringLiteral("在修/1/830.7"));
    EXPECT_TRUE(w->command(QStringLiteral("SB_1"))->isEnabled());

    // 结算 (F1): the question, Yes settles and prints the settlement sheet, the next number comes.
    msg.answers = {QMessageBox::Yes};
    onModal<ui::TForm_preview>([](ui::TForm_preview* p) {
        test::saveScreenshot(p, QStringLiteral("repair-settlement-preview"));
        p->reject();
    });
    press(w, Qt::Key_F1);
    ASSERT_FALSE(msg.texts.isEmpty());
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("本次收银情况如下：应收金额：￥830.70   \n                  实收金额：￥830.70")))
        << msg.last().toStdString();
    EXPECT_TRUE(msg.last().endsWith(QStringLiteral("是－结款并打印  否－结款不打印  取消－继续开单")));
    EXPECT_EQ(msg.captions.last(), QStringLiteral("结款提示"));
    const auto row = app.f.db().selectOne(QStringLiteral("SELECT * FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026120001'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("kd")), QStringLiteral("1"));
    EXPECT_EQ(row->text(QStringLiteral("ssje")), QStringLiteral("830.7"));
    EXPECT_EQ(row->text(QStringLiteral("sqje")), QStringLiteral("0"));
    EXPECT_EQ(row->text(QStringLiteral("kdzje")), QStringLiteral("930.00"));
    EXPECT_EQ(row->text(QStringLiteral("se_z")), QStringLiteral("0.17"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_khgl_clda WHERE cphm = '浙B12345' AND khmc = '宁波顺达物流'")), 1);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxxm WHERE kd = '1' AND vm_kdrq = '2026-12-14'")), 2);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk LIKE '%维修%'")), 0);
    EXPECT_EQ(w->number(), QStringLiteral("WX2026120002"));
    EXPECT_EQ(child<QLabel>(w, "dqzt")->text(), QStringLiteral("接车"));
    EXPECT_EQ(child<QLineEdit>(w, "cphm")->text(), QString());
    EXPECT_EQ(w->grid(repair::LineKind::Labour)->rowCount(), 0);

    // The same plate again: the last visit shows, the history tab lists the settled order.
    auto* cphm = child<QLineEdit>(w, "cphm");
    cphm->setFocus();
    cphm->setText(QStringLiteral("浙B12345"));
    QTest::keyClick(cphm, Qt::Key_Return);
    EXPECT_TRUE(child<QLabel>(w, "L_scrqlc")->isVisible());
    EXPECT_EQ(child<QLabel>(w, "L_scrqlc")->text(), QStringLiteral("上次施工日期/里程：2026-12-14/56000"));
    w->tabs()->setCurrentIndex(3);
    EXPECT_EQ(child<QTableView>(w, "DBGridEh_wxls")->model()->rowCount(), 1);
    EXPECT_EQ(child<QTableView>(w, "DBGridEh_ls_wxxm")->model()->rowCount(), 2);
    test::saveScreenshot(w, QStringLiteral("repair-order-history"));

    // Closing the untouched next order gives its number back without a question.
    cphm->clear();
    const int before = int(msg.texts.size());
    EXPECT_TRUE(w->close());
    EXPECT_EQ(int(msg.texts.size()), before);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026120002'")), 0);
}

TEST(RepairOrderWindow, VoidGivesStockBackAndPickersWriteIntoTheirOwnWindow) {
    Messages msg;
    App app;
    app.f.db().exec(QStringLiteral("INSERT INTO kv_khgl_clda (cphm, cphm_ty, khmc, lxr, dpwin, cx, tzwl) "
                                   "VALUES ('浙B88888', '@@ZB88888', '顺丰速运', '李经理', 'LVIN0001', '货车', '否')"));
    TForm_main main(app.ctx);
    TForm_wxgl_wxd* first = openOrder(app, main);
    TForm_wxgl_wxd* second = openOrder(app, main);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->number(), QStringLiteral("WX2026120002"));

    // The plate picker opened from the first window fills the first window only.
    onModal<TForm_wxgl_wxd_cphm>([](TForm_wxgl_wxd_cphm* p) {
        EXPECT_EQ(p->grid()->rowCount(), 0);  // empty until something is typed
        QTest::keyClicks(p->findChild<QLineEdit*>(QStringLiteral("cphm")), QStringLiteral("888"));
        EXPECT_EQ(p->grid()->rowCount(), 1);
        p->confirm();
    });
    child<QToolButton>(first, "Btn_cphm")->click();
    EXPECT_EQ(child<QLineEdit>(first, "cphm")->text(), QStringLiteral("浙B88888"));
    EXPECT_EQ(child<QLineEdit>(first, "dpvin")->text(), QStringLiteral("LVIN0001"));
    EXPECT_EQ(child<QComboBox>(first, "cx")->currentText(), QStringLiteral("货车"));
    EXPECT_EQ(child<QLineEdit>(first, "cphm_ty")->text(), QStringLiteral("@@ZB88888"));
    EXPECT_EQ(child<QLineEdit>(second, "cphm")->text(), QString());

    // A part issued on the first order, edited from 2 to 5, then the order voided.
    QApplication::setActiveWindow(first);
    onModal<TForm_wxgl_wxll_xz>([](TForm_wxgl_wxll_xz* p) {
        p->grid()->setCurrentRow(0);
        onModal<TForm_wxgl_wxll_kd>([](TForm_wxgl_wxll_kd* d) {
            d->setField(QStringLiteral("sl"), QStringLiteral("2"));
            d->confirm();
        });
        p->choose();
        p->reject();
    });
    press(first, Qt::Key_F6);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("8"));
    EXPECT_EQ(second->grid(repair::LineKind::Parts)->rowCount(), 0);
    first->tabs()->setCurrentIndex(1);
    first->grid(repair::LineKind::Parts)->setCurrentRow(0);
    onModal<TForm_wxgl_wxll_kd1>([](TForm_wxgl_wxll_kd1* d) {
        EXPECT_FALSE(d->findChild<QLineEdit*>(QStringLiteral("cbdj"))->isVisible());
        d->setField(QStringLiteral("sl"), QStringLiteral("5"));
        d->confirm();
    });
    press(first, Qt::Key_F2);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("5"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT xsje FROM kv_wxgl_wxd_wxpj")), QStringLiteral("275"));

    msg.answers = {QMessageBox::Yes};
    press(first, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(msg.last(), QStringLiteral("您试图作废此单据，确认此项操作吗？"));
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("10"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026120001'")), 0);
    EXPECT_EQ(first->number(), QStringLiteral("WX2026120003"));
    EXPECT_EQ(first->grid(repair::LineKind::Parts)->rowCount(), 0);

    // Both close quietly and give their numbers back.
    EXPECT_TRUE(first->close());
    EXPECT_TRUE(second->close());
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd")), 0);
}

TEST(RepairOrderWindow, RightsCloseQuestionAndAnOrderWithoutRights) {
    Messages msg;
    App app;
    // Only the menu item, saving and labour.
    app.f.session().loginState().userRights = QStringLiteral("*qx500@*qx503@*qx505@");
    TForm_main main(app.ctx);
    TForm_wxgl_wxd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    for (const char* off : {"SB_1", "SB_2", "SB_4", "SB_6", "SB_8", "SB_11", "SB_15", "SB_16"})
        EXPECT_FALSE(child<QToolButton>(w, off)->isEnabled()) << off;
    EXPECT_TRUE(child<QToolButton>(w, "SB_5")->isEnabled());
    press(w, Qt::Key_F1);  // no right: nothing happens
    EXPECT_TRUE(msg.texts.isEmpty());
    pickLine<TForm_wxgl_wxmm_xz, TForm_wxgl_wxxm_kd>(0, [](TForm_wxgl_wxxm_kd*) {});
    press(w, Qt::Key_F5);
    EXPECT_EQ(w->grid(repair::LineKind::Labour)->rowCount(), 1);
    // A change after the save: closing asks; Cancel stays, No leaves the order as saved.
    child<QLineEdit>(w, "zy")->setText(QStringLiteral("客户自带机油"));
    child<QLineEdit>(w, "jclr")->setText(QStringLiteral("王五"));
    msg.answers = {QMessageBox::Cancel, QMessageBox::No};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(msg.last(), QStringLiteral("要在关闭之前保存对【维修单】的修改吗？"));
    EXPECT_TRUE(w->close());
    EXPECT_EQ(app.text(QStringLiteral("SELECT COALESCE(jclr, '') || '/' || save_bs FROM kv_wxgl_wxd")), QStringLiteral("/1"));
}

// Once the lines are saved (保存 disabled), a change of any header field marks the order unsaved
// again, so that Esc asks before the change is lost: the summary, discount reason, invoice number
// and tax rate as much as the registration fields.
TEST(RepairOrderWindow, EveryHeaderEditMarksTheOrderUnsavedAndEscAsks) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    QPointer<TForm_wxgl_wxd> w = openOrder(app, main);
    ASSERT_TRUE(w);
    pickLine<TForm_wxgl_wxmm_xz, TForm_wxgl_wxxm_kd>(0, [](TForm_wxgl_wxxm_kd*) {});
    press(w, Qt::Key_F5);
    ASSERT_EQ(w->grid(repair::LineKind::Labour)->rowCount(), 1);
    repairtest::expectEachEditMarksUnsaved(
        w.data(), {{"zy", "客户自带机油"},
                   {"yhyy", "老客户"},
                   {"vm_fph", "No.0042"},
                   {"se_z", nullptr, [](QWidget* c) { qobject_cast<QComboBox*>(c)->setCurrentIndex(1); }},
                   {"jclr", "王五"},
                   {"vm_fplx", "增值税发票"},
                   {"wxfl", "事故"},
                   {"kdrq", nullptr, [](QWidget* c) { qobject_cast<QDateEdit*>(c)->setDate(QDate(2026, 12, 13)); }}});
    // Esc asks; Yes keeps everything typed.
    msg.answers = {QMessageBox::Yes};
    press(w, Qt::Key_Escape);
    EXPECT_EQ(msg.last(), QStringLiteral("要在关闭之前保存对【维修单】的修改吗？"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(app.text(QStringLiteral("SELECT zy || '/' || yhyy || '/' || vm_fph || '/' || se_z || '/' || jclr || '/' || vm_fplx || '/' || "
                                      "wxfl || '/' || kdrq FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026120001'")),
              QStringLiteral("客户自带机油/老客户/No.0042/0.17/王五/增值税发票/事故/2026-12-13"));
}

// An order is shown with the tax rate it was stored with, also when that rate is no longer in
// 数据定义 (it is added to the list for that order alone), and its 应收 is computed with it; a
// save keeps it. The next order offers today's list again.
TEST(RepairOrderWindow, ShowsComputesAndKeepsTheStoredTaxRate) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    auto order = [&](const char* number, const char* rate, const char* labour, const char* due) {
        db.insertRow(QStringLiteral("kv_wxgl_wxd"),
                     {{QStringLiteral("vm_dh"), QString::fromLatin1(number)}, {QStringLiteral("save_bs"), QStringLiteral("1")},
                      {QStringLiteral("kd"), QStringLiteral("0")}, {QStringLiteral("dqzt"), QStringLiteral("在修")},
                      {QStringLiteral("cphm"), QStringLiteral("京A1")}, {QStringLiteral("se_z"), QString::fromLatin1(rate)},
                      {QStringLiteral("gsf"), QString::fromLatin1(labour)}, {QStringLiteral("ysje"), QString::fromLatin1(due)},
                      {QStringLiteral("wjgf"), QStringLiteral("0")}, {QStringLiteral("yhje"), QStringLiteral("0")},
                      {QStringLiteral("ssje"), QStringLiteral("0")}, {QStringLiteral("sqje"), QString::fromLatin1(due)}});
        db.insertRow(QStringLiteral("kv_wxgl_wxd_wxxm"),
                     {{QStringLiteral("vm_dh"), QString::fromLatin1(number)}, {QStringLiteral("xh"), QStringLiteral("1")},
                      {QStringLiteral("xh_wdd"), QStringLiteral("1")}, {QStringLiteral("wxxmmc"), QStringLiteral("小保养")},
                      {QStringLiteral("gsf"), QString::fromLatin1(labour)}, {QStringLiteral("kdgs"), QString::fromLatin1(labour)},
                      {QStringLiteral("kdd_bs"), QStringLiteral("否")}});
    };
    order("WX2026110001", "0.13", "100", "113");  // 0.13 was removed from the tax list since
    order("WX2026110002", "0.17", "200", "234");
    TForm_main main(app.ctx);
    TForm_wxgl_wxd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    auto* rate = child<QComboBox>(w, "se_z");
    auto shown = [&] {
        return rate->currentText() + u'|' + child<QLineEdit>(w, "se")->text() + u'|' + child<QLineEdit>(w, "ysje")->text() + u'|' +
               QString::number(rate->count());
    };

    ASSERT_TRUE(w->takeUpOrder(QStringLiteral("WX2026110001")));
    EXPECT_EQ(shown(), QStringLiteral("0.13|13|113|3"));
    EXPECT_FALSE(w->command(QStringLiteral("SB_3"))->isEnabled());  // nothing changed
    ASSERT_TRUE(w->save());
    EXPECT_EQ(app.text(QStringLiteral("SELECT se_z || '/' || se || '/' || ysje FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026110001'")),
              QStringLiteral("0.13/13/113"));

    // Another order: its own rate from the list, the order-only rate gone.
    ASSERT_TRUE(w->takeUpOrder(QStringLiteral("WX2026110002")));
    EXPECT_EQ(shown(), QStringLiteral("0.17|34|234|2"));

    // Back to the first, then 取消 to the next order: today's list, the first rate.
    ASSERT_TRUE(w->takeUpOrder(QStringLiteral("WX2026110001")));
    EXPECT_EQ(rate->count(), 3);
    press(w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w->command(QStringLiteral("SB_2"))->text(), QStringLiteral("打开"));
    EXPECT_EQ(rate->count(), 2);
    EXPECT_EQ(rate->currentText(), QStringLiteral("0"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT se_z FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026110001'")), QStringLiteral("0.13"));
    msg.answers = {QMessageBox::No};
    w->close();
}

namespace {

// An open order WX2026110003 of one labour line of 200, with the tax rate and the due amount given.
void addOpenOrder(Database& db, const char* rate, const char* due) {
    db.insertRow(QStringLiteral("kv_wxgl_wxd"),
                 {{QStringLiteral("vm_dh"), QStringLiteral("WX2026110003")}, {QStringLiteral("save_bs"), QStringLiteral("1")},
                  {QStringLiteral("kd"), QStringLiteral("0")}, {QStringLiteral("dqzt"), QStringLiteral("在修")},
                  {QStringLiteral("cphm"), QStringLiteral("京A1")}, {QStringLiteral("se_z"), QString::fromLatin1(rate)},
                  {QStringLiteral("kdrq"), QStringLiteral("2026-12-10")}, {QStringLiteral("vm_fkfs"), QStringLiteral("现金")},
                  {QStringLiteral("gsf"), QStringLiteral("200")}, {QStringLiteral("ysje"), QString::fromLatin1(due)},
                  {QStringLiteral("wjgf"), QStringLiteral("0")}, {QStringLiteral("yhje"), QStringLiteral("0")},
                  {QStringLiteral("ssje"), QStringLiteral("0")}, {QStringLiteral("sqje"), QString::fromLatin1(due)}});
    db.insertRow(QStringLiteral("kv_wxgl_wxd_wxxm"),
                 {{QStringLiteral("vm_dh"), QStringLiteral("WX2026110003")}, {QStringLiteral("xh"), QStringLiteral("1")},
                  {QStringLiteral("xh_wdd"), QStringLiteral("1")}, {QStringLiteral("wxxmmc"), QStringLiteral("小保养")},
                  {QStringLiteral("gsf"), QStringLiteral("200")}, {QStringLiteral("kdgs"), QStringLiteral("200")},
                  {QStringLiteral("kdd_bs"), QStringLiteral("否")}});
}

}  // namespace

// An order whose stored tax rate is no number ("17%", written by hand) opens, showing the rate as it
// stands and told once; its tax, due and owing stay empty (never computed as no tax); 保存 and 结算
// refuse it at the rate's box and write nothing, before any question. A rate chosen, it saves with
// its tax.
TEST(RepairOrderWindow, AStoredTaxRateThatIsNoNumberOpensAndWaitsForARate) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    addOpenOrder(db, "17%", "234");
    const auto stored = [&] {
        return app.text(QStringLiteral("SELECT se_z || '/' || se || '/' || ysje || '/' || kd FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026110003'"));
    };
    const QString before = stored();
    TForm_main main(app.ctx);
    TForm_wxgl_wxd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    auto* rate = child<QComboBox>(w, "se_z");
    msg.texts.clear();
    ASSERT_TRUE(w->takeUpOrder(QStringLiteral("WX2026110003")));
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【税金率】“17%”不是数字，不能计算税金！")});
    EXPECT_EQ(rate->currentText(), QStringLiteral("17%"));
    EXPECT_EQ(child<QLineEdit>(w, "gsf")->text(), QStringLiteral("200"));
    for (const char* box : {"se", "ysje", "sqje"}) EXPECT_EQ(child<QLineEdit>(w, box)->text(), QString()) << box;

    // 保存 and 结算: refused at the rate's box, nothing written, nothing asked.
    msg.texts.clear();
    EXPECT_FALSE(w->save());
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【税金率】“17%”不是数字，不能保存！")});
    EXPECT_EQ(QApplication::focusWidget(), rate);
    msg.texts.clear();
    w->command(QStringLiteral("SB_11"))->trigger();  // 结算
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【税金率】“17%”不是数字，不能结算！")});
    EXPECT_EQ(stored(), before);
    // Typing another figure computes nothing from the rate either.
    auto* discount = child<QLineEdit>(w, "yhje");
    discount->setFocus();
    discount->selectAll();
    QTest::keyClicks(discount, QStringLiteral("10"));
    EXPECT_EQ(discount->text(), QStringLiteral("10"));
    EXPECT_EQ(child<QLineEdit>(w, "se")->text(), QString());

    // A rate chosen: the tax is computed and saved.
    rate->setCurrentIndex(rate->findText(QStringLiteral("0.17")));
    EXPECT_EQ(child<QLineEdit>(w, "se")->text(), QStringLiteral("32.3"));
    EXPECT_EQ(child<QLineEdit>(w, "ysje")->text(), QStringLiteral("222.3"));
    ASSERT_TRUE(w->save());
    EXPECT_EQ(stored(), QStringLiteral("0.17/32.3/222.3/0"));
    msg.answers = {QMessageBox::No};
    w->close();
}

// A settled order that finance took part of the money for, opened by another user and closed
// untouched: nothing is asked and its header row stays as it was, byte for byte.
TEST(RepairOrderWindow, OpeningASettledPartPaidOrderChangesNothing) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    storeSettledOrder(db, QStringLiteral("WX2026110007"),
                      {{QStringLiteral("cphm"), QStringLiteral("京A1")}, {QStringLiteral("ssje"), QStringLiteral("10.00")},
                       {QStringLiteral("ssje_px"), QStringLiteral("10.00")}, {QStringLiteral("sqje"), QStringLiteral("22.00")},
                       {QStringLiteral("sqje_px"), QStringLiteral("22.00")}, {QStringLiteral("vm_name"), QStringLiteral("李四")},
                       {QStringLiteral("vm_rq"), QStringLiteral("2026-11-20")}});
    auto headerRow = [&] {
        const auto r = db.selectOne(QStringLiteral("SELECT * FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026110007'"));
        QStringList fields;
        for (int i = 0; r && i < r->record().count(); ++i) fields << r->record().fieldName(i) + u'=' + r->record().value(i).toString();
        return fields.join(u'|');
    };
    const QString before = headerRow();
    app.f.session().loginState().currentUser = QStringLiteral("张三");
    TForm_main main(app.ctx);
    QPointer<TForm_wxgl_wxd> w = openOrder(app, main);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->takeUpOrder(QStringLiteral("WX2026110007")));
    EXPECT_FALSE(w->command(QStringLiteral("SB_3"))->isEnabled());  // nothing changed
    msg.texts.clear();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.last().toStdString();
    EXPECT_EQ(headerRow(), before);
}

// A settled order opened again with its 付款方式 emptied: a line is neither added (维修项目,
// 维修配件, 其它项目), changed, deleted nor given a mechanic (派工) under it. Each command is refused
// at the box before any picker, dialog or question opens, and nothing of the order is written.
TEST(RepairOrderWindow, ASettledOrderWithItsPaymentMethodEmptiedTakesNoLine) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    storeSettledOrder(db, QStringLiteral("WX2026110008"),
                      {{QStringLiteral("cphm"), QStringLiteral("京A2")}, {QStringLiteral("vm_fkfs"), QStringLiteral("现金")},
                       {QStringLiteral("kdrq"), QStringLiteral("2026-11-20")}, {QStringLiteral("ssje"), QStringLiteral("32")},
                       {QStringLiteral("sqje"), QStringLiteral("0")}});
    auto stored = [&] {
        QStringList out;
        for (const char* table : {"kv_wxgl_wxd", "kv_wxgl_wxd_wxxm", "kv_wxgl_wxd_wxpj", "kv_wxgl_wxd_qtxm", "vm64_xsgl_xsd"})
            for (const Row& r : db.select(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table) + QStringLiteral(" ORDER BY id")))
                for (int i = 0; i < r.record().count(); ++i) out << r.record().value(i).toString();
        return out.join(u'|');
    };
    const QString before = stored();
    TForm_main main(app.ctx);
    QPointer<TForm_wxgl_wxd> w = openOrder(app, main);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->takeUpOrder(QStringLiteral("WX2026110008")));
    auto* fkfs = child<QComboBox>(w, "vm_fkfs");
    ASSERT_EQ(fkfs->currentText(), QStringLiteral("现金"));
    fkfs->setEditText(QString());
    w->tabs()->setCurrentIndex(0);
    {
        NoModal<QDialog> noDialog;
        for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F2, Qt::Key_F3, Qt::Key_F8}) {
            w->grid(repair::LineKind::Labour)->view()->setFocus();
            msg.texts.clear();
            press(w, key);
            EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【付款方式】不能为空！")}) << key;
            EXPECT_TRUE(fkfs->hasFocus()) << key;
        }
        EXPECT_FALSE(noDialog.opened);
    }
    EXPECT_EQ(stored(), before);
    // Chosen again, the same command goes on to its question.
    fkfs->setCurrentText(QStringLiteral("现金"));
    msg.texts.clear();
    msg.answers = {QMessageBox::No};
    press(w, Qt::Key_F3);
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("此维修项目已开单，您确定要删除吗？")});
    EXPECT_EQ(stored(), before);
    // 派工 opens its dialog then; its 选择 checks the header the window holds as well: emptied
    // behind the dialog, it is refused at the box (the dialog closes) and no mechanic is written.
    msg.texts.clear();
    bool closed = false;
    onModal<TForm_wxgl_pg_xz>([&](TForm_wxgl_pg_xz* d) {
        fkfs->setEditText(QString());
        d->choose();
        closed = !d->isVisible();
        if (!closed) d->reject();
    });
    press(w, Qt::Key_F8);
    EXPECT_TRUE(closed);
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【付款方式】不能为空！")});
    EXPECT_EQ(w->focusWidget(), fkfs);  // the window's box, as the window is active again
    EXPECT_EQ(stored(), before);
    msg.fallback = QMessageBox::No;
    w->close();
}

// 维修单开单 with a prefix that is empty in the settings: a clear message, no number, no window.
TEST(NewOrderDialog, RefusesAPrefixTheOrderListsCannotFind) {
    Messages msg;
    App app;
    app.f.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET wx_qz1 = ''"));
    app.f.session().reloadSettings();
    TForm_main main(app.ctx);
    onModal<TForm_wxd_zt>([](TForm_wxd_zt* d) {
        EXPECT_EQ(d->confirm(), nullptr);
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    main.runItem(QStringLiteral("N8_1"));
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("维修单号前缀为空，不能开单！"))) << msg.last().toStdString();
    EXPECT_TRUE(app.windows.documents().isEmpty());
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd")), 0);
}

// A numbering series switched off in the settings after an order used it is shown unticked and is
// not used; with both switched off the number comes from series two's prefix and remembered date.
TEST(NewOrderDialog, ASwitchedOffSeriesIsNeitherTickedNorUsed) {
    struct Case {
        const char* on2;       // wx_qz2_true
        const char* expected;  // the number made
    } cases[] = {{"1", "WXB2026120001"}, {"0", "WXB2026100001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.on2);
        Messages msg;
        App app;
        app.f.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET wx_qz1_true = '0', wx_qz2_true = :on2, wx_qz3 = '1', "
                                       "wx_qz4 = '0', wx_qz3_rq = '2026-11-20', wx_qz4_rq = '2026-10-05'"),
                        {{QStringLiteral(":on2"), QString::fromLatin1(c.on2)}});
        app.f.session().reloadSettings();
        TForm_main main(app.ctx);
        onModal<TForm_wxd_zt>([&](TForm_wxd_zt* d) {
            auto* one = child<QRadioButton>(d, "R_zt1");
            auto* two = child<QRadioButton>(d, "R_zt2");
            EXPECT_FALSE(one->isEnabled());
            EXPECT_FALSE(one->isChecked());
            EXPECT_EQ(two->isEnabled(), *c.on2 == '1');
            EXPECT_FALSE(two->isChecked());
            if (two->isEnabled()) {
                child<QDateEdit>(d, "wx_rq2")->setDate(QDate(2026, 12, 14));
                two->click();
                EXPECT_TRUE(two->isChecked());
                EXPECT_FALSE(one->isChecked());
            }
            EXPECT_NE(d->confirm(), nullptr);
        });
        main.runItem(QStringLiteral("N8_1"));
        EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'|').toStdString();
        EXPECT_EQ(app.f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd WHERE vm_dh = :n"),
                                    {{QStringLiteral(":n"), QString::fromLatin1(c.expected)}})
                      .toInt(),
                  1);
        // Series one, switched off, is not remembered as the choice.
        EXPECT_EQ(app.text(QStringLiteral("SELECT wx_qz3 FROM vm64_xtsz_xtcs")), QStringLiteral("0"));
        for (QWidget* w : app.windows.documents()) w->close();
    }
}

// The series' date box takes a date typed in any of the usual forms, as every date box does; a
// typed text that is no date makes no number and is refused by the box's name. The choice is
// remembered as the box shows it before the number is made.
TEST(NewOrderDialog, TheDateIsTakenAsTypedAndATextThatIsNoDateMakesNoNumber) {
    struct Case {
        const char* typed;
        const char* number;      // the number made, "" for none
        const char* remembered;  // wx_qz3_rq
        const char* message;
    } cases[] = {
        {"2026-1-5", "WX2026010001", "2026-01-05", ""},
        {"2027/2/3", "WX2027020001", "2027-02-03", ""},
        {"2026-13-01", "", "2026-13-01", "【日期】“2026-13-01”不是日期，请重新输入！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Messages msg;
        App app;
        TForm_main main(app.ctx);
        onModal<TForm_wxd_zt>([&](TForm_wxd_zt* d) {
            auto* box = child<QDateEdit>(d, "wx_rq1");
            EXPECT_EQ(QApplication::focusWidget(), box);
            // Clicked into, cleared with BackSpace and Delete from inside the text, typed anew.
            box->findChild<QLineEdit*>()->setCursorPosition(6);
            for (int i = 0; i < 10; ++i) QTest::keyClick(box, Qt::Key_Backspace);
            for (int i = 0; i < 10; ++i) QTest::keyClick(box, Qt::Key_Delete);
            EXPECT_EQ(box->text(), QString());
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            if (*c.number) {
                EXPECT_NE(d->confirm(), nullptr);
                return;
            }
            EXPECT_EQ(d->confirm(), nullptr);
            EXPECT_TRUE(box->hasFocus());
            EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
            d->reject();
        });
        main.runItem(QStringLiteral("N8_1"));
        EXPECT_EQ(msg.texts, *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(vm_dh) FROM kv_wxgl_wxd")), QString::fromLatin1(c.number));
        EXPECT_EQ(app.text(QStringLiteral("SELECT wx_qz3_rq FROM vm64_xtsz_xtcs")), QString::fromLatin1(c.remembered));
        for (QWidget* w : app.windows.documents()) w->close();
    }
}

TEST(RepairOrderWindow, ATaxRateThatTakesAFigureOutOfRangeIsRefusedAndTheRateBeforeStays) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    db.insertRow(QStringLiteral("kv_wxgl_wxd"),
                 {{QStringLiteral("vm_dh"), QStringLiteral("WX2026110001")}, {QStringLiteral("save_bs"), QStringLiteral("1")},
                  {QStringLiteral("kd"), QStringLiteral("0")}, {QStringLiteral("dqzt"), QStringLiteral("在修")},
                  {QStringLiteral("cphm"), QStringLiteral("京A1")}, {QStringLiteral("se_z"), QStringLiteral("0")},
                  {QStringLiteral("gsf"), QStringLiteral("900000000000")}, {QStringLiteral("ysje"), QStringLiteral("900000000000")},
                  {QStringLiteral("wjgf"), QStringLiteral("0")}, {QStringLiteral("yhje"), QStringLiteral("0")},
                  {QStringLiteral("ssje"), QStringLiteral("0")}, {QStringLiteral("sqje"), QStringLiteral("900000000000")}});
    db.insertRow(QStringLiteral("kv_wxgl_wxd_wxxm"),
                 {{QStringLiteral("vm_dh"), QStringLiteral("WX2026110001")}, {QStringLiteral("xh"), QStringLiteral("1")},
                  {QStringLiteral("xh_wdd"), QStringLiteral("1")}, {QStringLiteral("wxxmmc"), QStringLiteral("大修")},
                  {QStringLiteral("gsf"), QStringLiteral("900000000000")}, {QStringLiteral("kdgs"), QStringLiteral("900000000000")},
                  {QStringLiteral("kdd_bs"), QStringLiteral("否")}});
    TForm_main main(app.ctx);
    TForm_wxgl_wxd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->takeUpOrder(QStringLiteral("WX2026110001")));
    auto* rate = child<QComboBox>(w, "se_z");
    ASSERT_EQ(rate->currentText(), QStringLiteral("0"));
    const int at = rate->findText(QStringLiteral("0.17"));
    ASSERT_GE(at, 0);
    const int told = int(msg.texts.size());
    rate->setCurrentIndex(at);  // 17% on 900,000,000,000 takes 应收金额 past twelve whole digits
    ASSERT_GT(int(msg.texts.size()), told);
    EXPECT_EQ(msg.last(), QStringLiteral("金额或数量超出允许的范围！"));
    EXPECT_EQ(rate->currentText(), QStringLiteral("0"));
    EXPECT_EQ(child<QLineEdit>(w, "ysje")->text(), QStringLiteral("900000000000"));
    msg.answers = {QMessageBox::No};
    w->close();
}

// The tax-rate list stands outside the Enter order and takes the colour box's keys: Enter goes to
// 邮编 and Left to 车型, and neither changes the rate.
TEST(RepairOrderWindow, TheTaxRateListTakesTheColourBoxKeys) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_wxgl_wxd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    auto* rate = child<QComboBox>(w, "se_z");
    rate->setCurrentIndex(1);
    const struct {
        const char* from;
        Qt::Key key;
        const char* to;
    } cases[] = {
        {"se_z", Qt::Key_Return, "yb"}, {"se_z", Qt::Key_Enter, "yb"}, {"se_z", Qt::Key_Left, "cx"},
        {"yc", Qt::Key_Return, "yb"},   {"yc", Qt::Key_Left, "cx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(int(c.key)));
        QWidget* from = child<QWidget>(w, c.from);
        from->setFocus();
        ASSERT_EQ(w->focusWidget(), from);
        QTest::keyClick(from, c.key);
        EXPECT_EQ(w->focusWidget(), child<QWidget>(w, c.to));
    }
    EXPECT_EQ(rate->currentText(), QStringLiteral("0.17"));
    msg.answers = {QMessageBox::No};
    w->close();
}

// The three line grids' titles. Only the code and name titles sort, and a sort numbers the lines in the
// order shown, so a reload and the prints list them so; a click on any other title (金额, 数量 ...)
// leaves the grid, its sort mark and the stored numbers as they were.
TEST(RepairOrderWindow, OnlyCodeAndNameTitlesSortTheLinesAndNumberThem) {
    Messages msg;
    App app;
    TForm_main main(app.ctx);
    TForm_wxgl_wxd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    Database& db = app.f.db();
    const qint64 filter = db.insertRow(QStringLiteral("vm64_xsgl_xsd"),
                                       {{QStringLiteral("ljdh"), QStringLiteral("AA-01")}, {QStringLiteral("ljmc"), QStringLiteral("空滤")},
                                        {QStringLiteral("kcsl"), QStringLiteral("5")}, {QStringLiteral("ckjj"), QStringLiteral("10")},
                                        {QStringLiteral("lsjg"), QStringLiteral("30")}, {QStringLiteral("kw"), QStringLiteral("A-02")}});
    repair::RepairLineRules rules(app.f.session());
    const QString n = w->number();
    // Entered in the order C, A, B by code, with amounts 300, 100, 200.
    for (auto [code, amount] : {std::pair{"C", "300"}, {"A", "100"}, {"B", "200"}}) {
        repair::LabourEntry l;
        l.vm_dh = n;
        l.mode = repair::kNormalMode;
        l.wxxmbm = QString::fromLatin1(code);
        l.wxxmmc = QStringLiteral("项目") + QString::fromLatin1(code);
        l.gsf = l.kdgs = Money::parse(QString::fromLatin1(amount)).value();
        rules.saveLabour(l);
        repair::OtherEntry o;
        o.vm_dh = n;
        o.mode = repair::kNormalMode;
        o.qtxmdm = QString::fromLatin1(code);
        o.qtxmmc = QStringLiteral("其它") + QString::fromLatin1(code);
        o.je = o.kdje = Money::parse(QString::fromLatin1(amount)).value();
        rules.saveOther(o);
    }
    for (auto [stock, code, qty] : {std::tuple{app.oil, "JY-5W30", "3"}, {filter, "AA-01", "1"}}) {
        repair::PartsEntry p;
        p.glid = stock;
        p.vm_dh = n;
        p.mode = repair::kNormalMode;
        p.ljdh = QString::fromLatin1(code);
        p.ljmc = QString::fromLatin1(code);
        p.sl = Money::parse(QString::fromLatin1(qty)).value();
        rules.addPart(p);
    }
    const struct {
        repair::LineKind kind;
        const char* table;
        const char* codeField;
        const char* otherTitles[2];
        const char* entered;  // the codes as entered
        const char* sorted;   // ascending by code
        const char* titles;   // the grid's titles (the parts' real price reads 销售单位)
    } cases[] = {
        {repair::LineKind::Labour, "kv_wxgl_wxd_wxxm", "wxxmbm", {"gsf", "kdgs"}, "C A B", "A B C", "序号 维修项目代码 维修项目 标准工时 金额 开单金额 主修人"},
        {repair::LineKind::Parts, "kv_wxgl_wxd_wxpj", "ljdh", {"sl", "kddj"}, "JY-5W30 AA-01", "AA-01 JY-5W30",
         "序号 零件编码 零件名称 车型 产地 单位 数量 销售单位 开单单价 货位"},
        {repair::LineKind::Other, "kv_wxgl_wxd_qtxm", "qtxmdm", {"je", "kdje"}, "C A B", "A B C", "序号 其它项目代码 其它项目名称 金额 开单金额"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        w->tabs()->setCurrentIndex(int(c.kind));
        w->reloadLineGrid(c.kind);
        ui::ListGrid* g = w->grid(c.kind);
        QStringList titles;
        for (int col = 1; col <= g->query()->columns().size(); ++col) titles << g->view()->model()->headerData(col, Qt::Horizontal).toString();
        EXPECT_EQ(titles.join(u' '), QString::fromUtf8(c.titles));
        const QString stored = QStringLiteral("SELECT group_concat(%1, ' ') FROM (SELECT %1 FROM %2 WHERE vm_dh = :dh ORDER BY CAST(xh AS INTEGER))")
                                   .arg(QString::fromLatin1(c.codeField), QString::fromLatin1(c.table));
        const Params dh{{QStringLiteral(":dh"), n}};
        const QString numbers = c.kind == repair::LineKind::Parts ? QStringLiteral("1 2") : QStringLiteral("1 2 3");
        ASSERT_EQ(column(g, c.codeField), QString::fromLatin1(c.entered));
        for (const char* title : c.otherTitles) {
            clickTitle(g, title);
            EXPECT_EQ(column(g, c.codeField), QString::fromLatin1(c.entered)) << title;
            EXPECT_EQ(column(g, "xh"), numbers) << title;
            EXPECT_EQ(g->view()->horizontalHeader()->sortIndicatorSection(), -1) << title;
            EXPECT_EQ(app.f.db().scalarText(stored, dh), QString::fromLatin1(c.entered)) << title;
        }
        // The code title: ascending, numbered 1, 2, 3 down the grid as shown; again: descending.
        clickTitle(g, c.codeField);
        EXPECT_EQ(column(g, c.codeField), QString::fromLatin1(c.sorted));
        EXPECT_EQ(column(g, "xh"), numbers);
        EXPECT_EQ(app.f.db().scalarText(stored, dh), QString::fromLatin1(c.sorted));
        clickTitle(g, c.codeField);
        QStringList reversed = QString::fromLatin1(c.sorted).split(u' ');
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(column(g, c.codeField), reversed.join(u' '));
        EXPECT_EQ(column(g, "xh"), numbers);
        // A click on another title now leaves that order and its mark alone.
        const int marked = g->view()->horizontalHeader()->sortIndicatorSection();
        clickTitle(g, c.otherTitles[0]);
        EXPECT_EQ(column(g, c.codeField), reversed.join(u' '));
        EXPECT_EQ(g->view()->horizontalHeader()->sortIndicatorSection(), marked);
        // The reload shows the numbered order.
        w->reloadLineGrid(c.kind);
        EXPECT_EQ(column(g, c.codeField), reversed.join(u' '));
        EXPECT_EQ(app.f.db().scalarText(stored, dh), reversed.join(u' '));
    }
    msg.answers = {QMessageBox::No};
    w->close();
}

// A stored figure that is no number opens no line dialog and writes nothing: a stock row's 销售单价
// (F6 → the part → 选择), a labour item's 金额 (F5), a stored line's price (修改, F2).
TEST(RepairOrderWindow, AStoredFigureThatIsNoNumberOpensNoLineDialog) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    db.exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET lsjg = '询价' WHERE id = :id"), {{QStringLiteral(":id"), app.oil}});
    db.exec(QStringLiteral("UPDATE kv_zd_wxxm SET gsf = '面议' WHERE wxxmbm = 'BY01'"));
    TForm_main main(app.ctx);
    TForm_wxgl_wxd* w = openOrder(app, main);
    ASSERT_TRUE(w);

    // F6, the part, Enter: the message, no dialog, no line, the stock as it was.
    onModal<TForm_wxgl_wxll_xz>([&](TForm_wxgl_wxll_xz* p) {
        NoModal<TForm_wxgl_wxll_kd> none;
        p->grid()->setCurrentRow(0);
        QTest::keyClick(p->grid()->view(), Qt::Key_Return);
        EXPECT_FALSE(none.opened);
        EXPECT_EQ(msg.last(), QStringLiteral("零件编码为【JY-5W30】的记录中，【销售单价】“询价”不是数字，不能开单！"));
        p->reject();
    });
    press(w, Qt::Key_F6);
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 0);
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("10"));

    // F5: the labour item whose amount is no number opens nothing; the other item does.
    onModal<TForm_wxgl_wxmm_xz>([&](TForm_wxgl_wxmm_xz* p) {
        {
            NoModal<TForm_wxgl_wxxm_kd> none;
            p->grid()->setCurrentRow(1);  // newest first: BY01 is the second row
            ASSERT_EQ(p->grid()->currentText(QStringLiteral("wxxmbm")), QStringLiteral("BY01"));
            p->choose();
            EXPECT_FALSE(none.opened);
            EXPECT_EQ(msg.last(), QStringLiteral("维修项目代码为【BY01】的记录中，【金额】“面议”不是数字，不能开单！"));
        }
        p->grid()->setCurrentRow(0);
        onModal<TForm_wxgl_wxxm_kd>([](TForm_wxgl_wxxm_kd* d) {
            EXPECT_EQ(d->field(QStringLiteral("gsf")), QStringLiteral("500"));
            d->confirm();
        });
        p->choose();
        p->reject();
    });
    press(w, Qt::Key_F5);
    EXPECT_EQ(app.text(QStringLiteral("SELECT group_concat(wxxmbm) FROM kv_wxgl_wxd_wxxm")), QStringLiteral("PQ01"));

    // 修改 (F2) on a line whose stored amount is no number: the message, no dialog, the line as it was.
    db.exec(QStringLiteral("UPDATE kv_wxgl_wxd_wxxm SET kdgs = '待定'"));
    w->tabs()->setCurrentIndex(0);
    w->reloadLineGrid(repair::LineKind::Labour);
    w->grid(repair::LineKind::Labour)->setCurrentRow(0);
    {
        NoModal<TForm_wxgl_wxxm_kd> none;
        press(w, Qt::Key_F2);
        EXPECT_FALSE(none.opened);
    }
    EXPECT_EQ(msg.last(), QStringLiteral("维修项目代码为【PQ01】的记录中，【开单金额】“待定”不是数字，不能修改！"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kdgs FROM kv_wxgl_wxd_wxxm")), QStringLiteral("待定"));
    db.exec(QStringLiteral("DELETE FROM kv_wxgl_wxd_wxxm"));
    w->reloadLineGrid(repair::LineKind::Labour);
    msg.answers = {QMessageBox::No};
    w->close();
}

// A settled order of the plate whose 优惠金额 is no number: entering the plate tells it once, by
// the order's number; the plate's complaints and debts are read all the same, and opening the
// history tab reads the same lists again without telling it again.
TEST(RepairOrderWindow, APastOrderWhoseTotalCannotBeFormedIsToldOnceByItsNumber) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    db.insertRow(QStringLiteral("kv_wxgl_wxd"),
                 {{QStringLiteral("vm_dh"), QStringLiteral("WX2005060001")}, {QStringLiteral("kd"), QStringLiteral("1")},
                  {QStringLiteral("cphm"), QStringLiteral("浙B12345")}, {QStringLiteral("kdrq"), QStringLiteral("2005-06-11")},
                  {QStringLiteral("gsf"), QStringLiteral("100")}, {QStringLiteral("yhje"), QStringLiteral("优惠")},
                  {QStringLiteral("ysje"), QStringLiteral("100")}, {QStringLiteral("sqje"), QStringLiteral("100")}});
    db.insertRow(QStringLiteral("kv_wxgl_tsgl"), {{QStringLiteral("vm_dh"), QStringLiteral("TS2005060001")},
                                                  {QStringLiteral("cphm"), QStringLiteral("浙B12345")},
                                                  {QStringLiteral("tsrq"), QStringLiteral("2005-06-12")}});
    TForm_main main(app.ctx);
    TForm_wxgl_wxd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    msg.texts.clear();
    auto* cphm = child<QLineEdit>(w, "cphm");
    cphm->setFocus();
    cphm->setText(QStringLiteral("浙B12345"));
    QTest::keyClick(cphm, Qt::Key_Return);
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("单据编号为【WX2005060001】的记录中，【优惠金额】“优惠”不是数字，不能合计！")});
    EXPECT_EQ(child<QTableView>(w, "DBGridEh_wxls")->model()->rowCount(), 1);
    EXPECT_EQ(child<QTableView>(w, "DBGridEh_tsls")->model()->rowCount(), 1);
    EXPECT_EQ(child<QTableView>(w, "DBGridEh_wgqk")->model()->rowCount(), 1);
    w->tabs()->setCurrentIndex(3);
    EXPECT_EQ(msg.texts.size(), 1);
    EXPECT_EQ(child<QTableView>(w, "DBGridEh_wxls")->model()->rowCount(), 1);
    msg.answers = {QMessageBox::No};
    w->close();
}

// The 开单日期 as a clerk types it: with dashes it is saved as typed, never as another date;
// emptied, 结算 stops at "【开单日期】不能为空！" with nothing written, where it used to settle with
// the date shown before; a typed text that is no date is refused by its caption.
TEST(RepairOrderWindow, TheOrderDateTypedIsTheOneSaved) {
    Messages msg;
    App app;
    Database& db = app.f.db();
    addOpenOrder(db, "0", "200");
    const auto stored = [&] { return app.text(QStringLiteral("SELECT kdrq || '/' || kd FROM kv_wxgl_wxd WHERE vm_dh = 'WX2026110003'")); };
    TForm_main main(app.ctx);
    TForm_wxgl_wxd* w = openOrder(app, main);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->takeUpOrder(QStringLiteral("WX2026110003")));
    auto* kdrq = child<QDateEdit>(w, "kdrq");
    ASSERT_EQ(w->command(QStringLiteral("SB_11"))->text(), QStringLiteral("结算"));

    kdrq->setFocus();
    QTest::keyClicks(kdrq, QStringLiteral("2026-11-03"));
    press(kdrq, Qt::Key_S, Qt::ControlModifier);  // 保存, the cursor still in the box
    EXPECT_EQ(stored(), QStringLiteral("2026-11-03/0"));

    msg.texts.clear();
    QTest::keyClick(kdrq, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(kdrq, Qt::Key_Backspace);
    press(kdrq, Qt::Key_F1);  // 结算
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【开单日期】不能为空！")});
    EXPECT_EQ(QApplication::focusWidget(), kdrq);
    EXPECT_EQ(stored(), QStringLiteral("2026-11-03/0"));

    msg.texts.clear();
    QTest::keyClicks(kdrq, QStringLiteral("2026-11"));
    press(kdrq, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(msg.texts, QStringList{QStringLiteral("【开单日期】“2026-11”不是日期，请重新输入！")});
    EXPECT_EQ(stored(), QStringLiteral("2026-11-03/0"));

    msg.answers = {QMessageBox::No};
    w->close();
}

// The parts catalogue screens: the list, the dialog with its proposed prices, the name look-up.
#include "uihelpers.h"

#include "support/frozenrows.h"
#include "support/titleclicks.h"

#include "framework/listscreen.h"
#include "masterdata/ljmc_search.h"
#include "masterdata/ljzldy.h"
#include "masterdata/ljzldy_lr.h"
#include "masterdata/partscatalogue.h"
#include "text/formats.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace kv;

namespace {
template <class T = QLineEdit>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}
}  // namespace

TEST(CatalogueScreens, ListDialogPricesAndLookUp) {
    test::Screens s;
    test::Messages messages;
    s.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET xsjg = '1.5', pfjg = '1.2', tbjg = '1.1', kcsx = '60', kcxx = '6'"));
    s.fx.session().reloadSettings();
    std::unique_ptr<TForm_ljzldy> list(qobject_cast<TForm_ljzldy*>(s.catalog.create(QStringLiteral("TForm_ljzldy"), s.ctx, nullptr, {})));
    ASSERT_TRUE(list);
    list->show();
    QApplication::setActiveWindow(list.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    EXPECT_EQ(list->grid()->countLabel()->text(), QString());  // opens empty
    EXPECT_EQ(list->grid()->view()->model()->rowCount(), 0);
    EXPECT_EQ(list->command(QStringLiteral("export"))->shortcut(), QKeySequence(Qt::Key_F10));

    bool stayedOpen = false;
    test::onNextModal([&](QWidget* m) {
        auto* d = qobject_cast<TForm_ljzldy_lr*>(m);
        ASSERT_TRUE(d);
        QApplication::setActiveWindow(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("零件资料定义【新增】"));
        EXPECT_EQ(child<QComboBox>(d, "kw")->itemText(0), QStringLiteral("一号库"));
        child(d, "ljdh")->setText(QStringLiteral("P001"));
        child(d, "ljmc")->setText(QStringLiteral("机油滤清器"));
        EXPECT_EQ(child(d, "ljjm")->text(), QStringLiteral("JYLQQ"));
        EXPECT_EQ(child(d, "wbdm")->text(), QStringLiteral("SIIIK"));
        child<QComboBox>(d, "dw")->setCurrentIndex(0);
        // Enter in the price boxes proposes the next price from the cost price.
        QLineEdit* cost = child(d, "ckjj");
        cost->setFocus();
        cost->setText(QString());
        QTest::keyClick(cost, Qt::Key_Return);
        EXPECT_EQ(messages.texts.value(0), QStringLiteral("进货单价不能为空！"));
        cost->setText(QStringLiteral("10.1"));
        QTest::keyClick(cost, Qt::Key_Return);
        EXPECT_EQ(child(d, "lsjg")->text(), QStringLiteral("15.15"));
        EXPECT_EQ(QApplication::focusWidget(), child(d, "lsjg"));
        QTest::keyClick(child(d, "lsjg"), Qt::Key_Return);
        EXPECT_EQ(child(d, "pfjg")->text(), QStringLiteral("12.12"));
        QTest::keyClick(child(d, "pfjg"), Qt::Key_Return);
        EXPECT_EQ(child(d, "tbjg")->text(), QStringLiteral("11.11"));
        QTest::keyClick(child(d, "tbjg"), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), child<QComboBox>(d, "kw"));
        test::saveScreenshot(d, QStringLiteral("ljzldy_lr_new"));
        child<QPushButton>(d, "Btn_qd")->click();
        stayedOpen = d->isVisible();
        EXPECT_EQ(child(d, "ljmc")->text(), QString());
        EXPECT_EQ(child(d, "ckjj")->text(), QStringLiteral("0.00"));
        // The same code at the same price, typed differently, is the same part.
        child(d, "ljdh")->setText(QStringLiteral("P001"));
        child(d, "ljmc")->setText(QStringLiteral("机滤"));
        child(d, "ckjj")->setText(QStringLiteral("10.10"));
        child<QPushButton>(d, "Btn_qd")->click();
        EXPECT_EQ(messages.texts.value(1), PartsCatalogueRules::kDuplicate);
        QTest::keyClick(d, Qt::Key_F4);  // 取消 closes this dialog
    });
    list->command(QStringLiteral("add"))->trigger();
    EXPECT_TRUE(stayedOpen);
    const auto row = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_ljzldy"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("ljmc_ty"), QStringLiteral("@@JYLQQ"));
    EXPECT_EQ(row->text("wbdm"), QStringLiteral("@@SIIIK"));
    EXPECT_EQ(row->text("ckjj"), QStringLiteral("10.10"));
    EXPECT_EQ(row->text("lsjg_px"), QStringLiteral("15.15"));
    EXPECT_EQ(row->text("tbjg"), QStringLiteral("11.11"));
    EXPECT_EQ(row->text("dw"), QStringLiteral("个"));
    EXPECT_EQ(row->text("kcsx") + u'/' + row->text("kcxx"), QStringLiteral("60/6"));
    EXPECT_EQ(test::countOf(s.db(), "vm64_ljzldy"), 1);
    EXPECT_EQ(list->grid()->countLabel()->text(), QStringLiteral("共有[1]条记录"));
    EXPECT_EQ(list->grid()->currentText(QStringLiteral("ckjj")), QStringLiteral("10.10"));
    EXPECT_EQ(list->grid()->footerText(5), QStringLiteral("￥10.10"));
    EXPECT_EQ(list->grid()->footerText(4), QStringLiteral("合计"));  // under 单位, beside the sum
    EXPECT_EQ(list->grid()->footerText(0), QString());
    test::saveScreenshot(list.get(), QStringLiteral("ljzldy_list"));

    // The name box's look-up: the catalogue's names (Home), chosen into this list's name box.
    test::onNextModal([&](QWidget* m) {
        auto* look = qobject_cast<TForm_ljmc_search*>(m);
        ASSERT_TRUE(look);
        EXPECT_EQ(child(look, "form_bs")->text(), QStringLiteral("ljzldy_main"));
        child(look, "ljmc")->setText(QStringLiteral("jy"));
        EXPECT_TRUE(look->names().isEmpty());  // the stock holds nothing yet
        look->useSource(PartNameSource::Catalogue);
        EXPECT_EQ(look->names(), QStringList{QStringLiteral("机油滤清器")});
        test::saveScreenshot(look, QStringLiteral("ljmc_search"));
        look->confirm();
    });
    list->findChild<QAction*>(QStringLiteral("ljmc_search"))->trigger();
    EXPECT_EQ(child(list.get(), "ljmc")->text(), QStringLiteral("机油滤清器"));
    list->query();
    EXPECT_EQ(list->grid()->countLabel()->text(), QStringLiteral("共有[1]条记录"));

    // 打印: the grid through the preview, under the screen's caption.
    QString printed;
    test::onNextModal([&](QWidget* m) {
        printed = m->objectName();
        test::saveScreenshot(m, QStringLiteral("ljzldy_print"));
        static_cast<QDialog*>(m)->reject();
    });
    list->print();
    EXPECT_EQ(printed, QStringLiteral("TForm_preview"));
    EXPECT_EQ(s.db().scalarText(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")),
              QStringLiteral("零件资料定义(打印)"));

    // 修改: the record's values, the stored quantity stays.
    s.db().exec(QStringLiteral("UPDATE vm64_ljzldy SET kcsl = '4'"));
    bool closed = false;
    test::onNextModal([&](QWidget* m) {
        auto* d = qobject_cast<TForm_ljzldy_lr*>(m);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("零件资料定义【修改】"));
        EXPECT_EQ(child(d, "id")->text(), QStringLiteral("1"));
        EXPECT_EQ(child(d, "idz")->text(), QString::number(row->id()));
        EXPECT_EQ(child<QComboBox>(d, "dw")->itemText(0), QStringLiteral("个"));
        EXPECT_EQ(child<QComboBox>(d, "dw")->findText(QStringLiteral("个")), 0);  // once only
        EXPECT_EQ(child(d, "ckjj")->text(), QStringLiteral("10.10"));
        child(d, "pmzjf")->setText(QStringLiteral("博世"));
        child<QPushButton>(d, "Btn_qd")->click();
        closed = !d->isVisible();
    });
    QTest::keyClick(list->grid()->view(), Qt::Key_Return);
    EXPECT_TRUE(closed);
    EXPECT_EQ(s.db().scalarText(QStringLiteral("SELECT pmzjf || '/' || kcsl FROM vm64_ljzldy")), QStringLiteral("博世/4"));

    // 取消 keeps the exact / fuzzy choice here.
    child<QRadioButton>(list.get(), "R_jq")->setChecked(true);
    list->cancel();
    EXPECT_TRUE(list->exact());
    EXPECT_EQ(child(list.get(), "ljmc")->text(), QString());
}

// 修改 (F2) of a record whose price has more decimals than two (stock-in posting leaves one at
// 1.2375 or 12.345 when the goods were bought so): its box shows the price whole, and with only 备注
// typed 确定 keeps it beside its twin; a record of the part at 1.24 beside it is no duplicate.
TEST(CatalogueScreens, ARecordIsSavedAtThePriceItsBoxShows) {
    struct Case {
        const char* name;
        const char* other;   // the cost of an older record of the part, or none
        const char* stored;  // the edited record's cost
        const char* saved;   // ckjj|ckjj_px|jh_zje afterwards
    };
    const Case cases[] = {
        {"1.2375 beside 1.24", "1.24", "1.2375", "1.2375|1.24|98.76"},
        {"12.345", nullptr, "12.345", "12.345|12.35|98.76"},
        {"two decimals", "1.24", "12.50", "12.50|12.50|98.76"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Screens s;
        test::Messages messages;
        s.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET ljdh = '1', ljmc = '0', cx = '0', cd = '0'"));
        s.fx.session().reloadSettings();
        auto record = [&](const char* cost) {
            const QString price = QString::fromLatin1(cost);
            s.db().insertRow(QStringLiteral("vm64_ljzldy"),
                             {{QStringLiteral("ljdh"), QStringLiteral("P1")}, {QStringLiteral("ljmc"), QStringLiteral("火花塞")},
                              {QStringLiteral("kcsl"), QStringLiteral("8")}, {QStringLiteral("ckjj"), price},
                              {QStringLiteral("ckjj_px"), fmt::moneyCell(price)}, {QStringLiteral("jh_zje"), QStringLiteral("98.76")},
                              {QStringLiteral("jh_zje_px"), QStringLiteral("98.76")}});
        };
        if (c.other) record(c.other);
        record(c.stored);
        std::unique_ptr<TForm_ljzldy> list(qobject_cast<TForm_ljzldy*>(s.catalog.create(QStringLiteral("TForm_ljzldy"), s.ctx, nullptr, {})));
        ASSERT_TRUE(list);
        list->show();
        QApplication::setActiveWindow(list.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
        list->query();
        list->grid()->setCurrentRow(0);  // the newest record first
        bool closed = false;
        test::onNextModal([&](QWidget* m) {
            auto* d = qobject_cast<TForm_ljzldy_lr*>(m);
            ASSERT_TRUE(d);
            QApplication::setActiveWindow(d);
            EXPECT_EQ(child(d, "ckjj")->text(), fmt::wholePrice(*Money::parse(QString::fromLatin1(c.stored))));
            QLineEdit* remark = child(d, "bz");
            remark->setFocus();
            QTest::keyClicks(remark, QStringLiteral("OEM"));
            QTest::keyClick(d, Qt::Key_F1);
            closed = !d->isVisible();
        });
        QTest::keyClick(list.get(), Qt::Key_F2);
        EXPECT_TRUE(closed) << messages.texts.join(u'\n').toStdString();
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'\n').toStdString();
        EXPECT_EQ(s.db().scalarText(QStringLiteral("SELECT ckjj || '|' || ckjj_px || '|' || jh_zje FROM vm64_ljzldy WHERE bz = 'OEM'")),
                  QString::fromLatin1(c.saved));
        EXPECT_EQ(test::countOf(s.db(), "vm64_ljzldy"), c.other ? 2 : 1);
    }
}

// The price boxes take the system's price limit (8 whole digits) and the stock limits its quantity
// limit; a price beyond it that reaches the box otherwise (proposed by a factor, or as a text) is
// refused by 确定 with a clear message at its box, and nothing is stored.
TEST(CatalogueScreens, PricesBeyondTheSystemsLimitAreRefused) {
    test::Screens s;
    test::Messages messages;
    s.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET xsjg = '1.5', pfjg = '', tbjg = ''"));
    s.fx.session().reloadSettings();
    TForm_ljzldy_lr d(s.ctx, nullptr);
    d.startNew();
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    child(&d, "ljdh")->setText(QStringLiteral("P009"));
    child(&d, "ljmc")->setText(QStringLiteral("发动机总成"));

    // Typed: no more than eight whole digits get in.
    QLineEdit* cost = child(&d, "ckjj");
    cost->setFocus();
    cost->clear();
    QTest::keyClicks(cost, QStringLiteral("999999999999"));
    EXPECT_EQ(cost->text(), QStringLiteral("99999999"));
    QLineEdit* upper = child(&d, "kcsx");
    upper->setFocus();
    QTest::keyClicks(upper, QStringLiteral("12345678"));
    EXPECT_EQ(upper->text(), QStringLiteral("123456"));

    // Proposed: 1.5 times the largest cost is beyond the limit.
    QTest::keyClick(cost, Qt::Key_Return);
    EXPECT_EQ(child(&d, "lsjg")->text(), QStringLiteral("149999998.50"));
    child<QPushButton>(&d, "Btn_qd")->click();
    EXPECT_EQ(messages.texts.value(messages.texts.size() - 1), QStringLiteral("【零售价格】超出允许的范围！"));
    EXPECT_EQ(QApplication::focusWidget(), child(&d, "lsjg"));
    EXPECT_EQ(test::countOf(s.db(), "vm64_ljzldy"), 0);

    // As a text, as an old program stored it: refused too.
    child(&d, "lsjg")->setText(QStringLiteral("180.00"));
    cost->setText(QStringLiteral("999999999999.00"));
    child<QPushButton>(&d, "Btn_qd")->click();
    EXPECT_EQ(messages.texts.value(messages.texts.size() - 1), QStringLiteral("【进货单价】超出允许的范围！"));
    EXPECT_EQ(test::countOf(s.db(), "vm64_ljzldy"), 0);

    // Within the limits it is stored.
    cost->setText(QStringLiteral("99999999.99"));
    child<QPushButton>(&d, "Btn_qd")->click();
    EXPECT_EQ(s.db().scalarText(QStringLiteral("SELECT ckjj || '/' || lsjg || '/' || kcsx FROM vm64_ljzldy")),
              QStringLiteral("99999999.99/180.00/123456"));
}

// A stored price that is no number shows in its box as it stands: 确定 without typing refuses it
// at its box and stores nothing; Enter in a cost that is no number proposes nothing over the
// retail price and keeps the focus; typed over, the prices are saved and proposed again.
TEST(CatalogueScreens, AStoredPriceThatIsNoNumberIsShownRefusedAndNeverProposedFrom) {
    test::Screens s;
    test::Messages messages;
    s.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET xsjg = '1.5', pfjg = '1.2', tbjg = '1.1'"));
    s.fx.session().reloadSettings();
    PartsCatalogueRules rules(s.fx.session());
    CataloguePart p;
    p.ljdh = QStringLiteral("P001");
    p.ljmc = QStringLiteral("机油滤清器");
    p.ljjm = QStringLiteral("JYLQQ");
    p.ckjj = QStringLiteral("10");
    const auto id = rules.save(p);
    ASSERT_TRUE(id);
    const auto stored = [&] {
        return s.db().scalarText(QStringLiteral("SELECT ckjj || '/' || lsjg || '/' || pfjg || '/' || tbjg FROM vm64_ljzldy"));
    };

    // 零售价格 "询价": shown, refused by 确定 at its box, nothing stored.
    s.db().exec(QStringLiteral("UPDATE vm64_ljzldy SET lsjg = '询价', lsjg_px = '询价'"));
    {
        TForm_ljzldy_lr d(s.ctx, nullptr);
        d.startEdit(*rules.load(*id));
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(child(&d, "lsjg")->text(), QStringLiteral("询价"));
        EXPECT_EQ(child(&d, "ckjj")->text(), QStringLiteral("10.00"));
        const QString before = stored();
        child<QPushButton>(&d, "Btn_qd")->click();
        EXPECT_EQ(messages.texts.value(messages.texts.size() - 1), QStringLiteral("零售价格必须是数字！"));
        EXPECT_EQ(QApplication::focusWidget(), child(&d, "lsjg"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(stored(), QStringLiteral("10.00/询价/0.00/0.00"));
        // Leaving the box by Enter keeps the text (the cost is a number: the wholesale price follows
        // only a retail price that is a number).
        QTest::keyClick(child(&d, "lsjg"), Qt::Key_Return);
        EXPECT_EQ(child(&d, "lsjg")->text(), QStringLiteral("询价"));
        EXPECT_EQ(child(&d, "pfjg")->text(), QStringLiteral("0.00"));
        // Typed over, it is saved.
        child(&d, "lsjg")->setText(QStringLiteral("16"));
        child<QPushButton>(&d, "Btn_qd")->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(stored(), QStringLiteral("10.00/16.00/0.00/0.00"));
    }

    // 进货单价 "询价" and 零售价格 15: Enter in the cost proposes nothing and keeps the focus.
    s.db().exec(QStringLiteral("UPDATE vm64_ljzldy SET ckjj = '询价', lsjg = '15'"));
    {
        TForm_ljzldy_lr d(s.ctx, nullptr);
        d.startEdit(*rules.load(*id));
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QLineEdit* cost = child(&d, "ckjj");
        EXPECT_EQ(cost->text(), QStringLiteral("询价"));
        EXPECT_EQ(child(&d, "lsjg")->text(), QStringLiteral("15.00"));
        cost->setFocus();
        messages.texts.clear();
        QTest::keyClick(cost, Qt::Key_Return);
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("进货单价必须是数字！")});
        EXPECT_EQ(cost->text(), QStringLiteral("询价"));
        EXPECT_EQ(child(&d, "lsjg")->text(), QStringLiteral("15.00"));
        EXPECT_EQ(QApplication::focusWidget(), cost);
        // Enter in the retail price proposes no wholesale price from it either.
        QTest::keyClick(child(&d, "lsjg"), Qt::Key_Return);
        EXPECT_EQ(child(&d, "pfjg")->text(), QStringLiteral("0.00"));
        child<QPushButton>(&d, "Btn_qd")->click();
        EXPECT_EQ(messages.texts.value(messages.texts.size() - 1), QStringLiteral("进货单价必须是数字！"));
        EXPECT_EQ(stored(), QStringLiteral("询价/15/0.00/0.00"));
        // A cost typed over it proposes the prices again.
        cost->setText(QStringLiteral("20"));
        QTest::keyClick(cost, Qt::Key_Return);
        EXPECT_EQ(child(&d, "lsjg")->text(), QStringLiteral("30.00"));
        d.reject();
    }
}

// A catalogue longer than a page of rows and wider than its window: 零件编码 and 零件名称 stay in
// place sideways and level with their rows up and down, to the last row (Down and Ctrl+End).
TEST(CatalogueScreens, FrozenCodeAndNameStayLevelOnALongList) {
    test::Screens s;
    test::Messages messages;
    const int n = 700;
    {
        Transaction tx(s.db());
        for (int i = 1; i <= n; ++i)
            s.db().insertRow(QStringLiteral("vm64_ljzldy"), {{QStringLiteral("ljdh"), QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0'))},
                                                            {QStringLiteral("ljmc"), QStringLiteral("机油滤清器")},
                                                            {QStringLiteral("cx"), QStringLiteral("桑塔纳")},
                                                            {QStringLiteral("ckjj"), QString::number(i)},
                                                            {QStringLiteral("bz"), QStringLiteral("备注%1").arg(i)}});
        tx.commit();
    }
    std::unique_ptr<TForm_ljzldy> list(qobject_cast<TForm_ljzldy*>(s.catalog.create(QStringLiteral("TForm_ljzldy"), s.ctx, nullptr, {})));
    ASSERT_TRUE(list);
    list->resize(560, 520);
    list->show();
    QApplication::setActiveWindow(list.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    list->query();
    ui::ListGrid* g = list->grid();
    ASSERT_EQ(g->rowCount(), n);
    QTableView* v = g->view();
    EXPECT_TRUE(v->horizontalScrollBar()->isVisible());
    test::expectFrozenRowsLevel(g, QStringLiteral("at the start"));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(2, 4)).center());
    ASSERT_EQ(g->currentRow(), 2);
    for (int i = 0; i < 30; ++i) QTest::keyClick(v, Qt::Key_Down);
    test::expectFrozenRowsLevel(g, QStringLiteral("Down past the first screen"));
    g->setCurrentRow(n / 2);
    test::expectFrozenRowsLevel(g, QStringLiteral("the middle"));
    QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(g->currentRow(), n - 1);
    test::expectFrozenRowsLevel(g, QStringLiteral("Ctrl+End"));
    EXPECT_EQ(g->currentText(QStringLiteral("ljdh")), QStringLiteral("P0001"));  // newest first
    const QRect last = g->frozenView()->visualRect(v->model()->index(n - 1, 1));
    EXPECT_EQ(g->frozenView()->indexAt(last.center()).data().toString(), QStringLiteral("P0001"));
    QTest::keyClick(v, Qt::Key_Up);
    test::expectFrozenRowsLevel(g, QStringLiteral("Up from the end"));
    v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum() - 3);
    test::expectFrozenRowsLevel(g, QStringLiteral("scroll bar short of its end"), false);
    v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
    test::expectFrozenRowsLevel(g, QStringLiteral("scroll bar at its end"), false);
    // The wheel over the frozen part moves the grid, and the frozen part with it.
    const int at = v->verticalScrollBar()->value();
    QWheelEvent up(QPointF(10, 30), g->frozenView()->viewport()->mapToGlobal(QPointF(10, 30)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(g->frozenView()->viewport(), &up);
    EXPECT_LT(v->verticalScrollBar()->value(), at);
    test::expectFrozenRowsLevel(g, QStringLiteral("wheel over the frozen part"), false);
    test::saveScreenshot(list.get(), QStringLiteral("ljzldy_list_end"));
}

// A footer figure is never shown cut: a sum wider than its column widens the column; in a column
// the user narrowed again it is shortened with a visible mark and shown whole as the cell's tip.
TEST(CatalogueScreens, AFooterFigureIsShownWholeNeverCut) {
    struct Case {
        const char* name;
        QStringList prices;
        const char* footer;
        bool widens;
    };
    const Case cases[] = {
        {"a small sum fits its column", {"10.1"}, "￥10.10", false},
        {"eleven digits", {"22100000000", "9388.04"}, "￥22,100,009,388.04", true},
        {"a negative sum", {"-22100000000", "-9388.04"}, "-￥22,100,009,388.04", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Screens s;
        test::Messages messages;
        for (const QString& p : c.prices)
            s.db().insertRow(QStringLiteral("vm64_ljzldy"),
                             {{QStringLiteral("ljdh"), QStringLiteral("A1")}, {QStringLiteral("ljmc"), QStringLiteral("机油")}, {QStringLiteral("ckjj"), p}});
        std::unique_ptr<TForm_ljzldy> list(qobject_cast<TForm_ljzldy*>(s.catalog.create(QStringLiteral("TForm_ljzldy"), s.ctx, nullptr, {})));
        ASSERT_TRUE(list);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        ui::ListGrid* g = list->grid();
        const int before = g->view()->columnWidth(6);  // 进货单价 (the hidden id is column 0)
        list->query();
        ASSERT_EQ(g->footerText(5), QString::fromUtf8(c.footer));
        QTableView* v = g->view();
        v->scrollTo(v->model()->index(0, 6));
        EXPECT_EQ(g->footerShown(5), QString::fromUtf8(c.footer));
        EXPECT_EQ(g->footerShown(4), QStringLiteral("合计"));
        QWidget* bar = nullptr;
        for (QWidget* w : g->findChildren<QWidget*>())
            if (w->objectName().endsWith(QStringLiteral("_footer"))) bar = w;
        ASSERT_TRUE(bar);
        const QFontMetrics fm = bar->fontMetrics();
        EXPECT_GE(v->columnWidth(6), fm.horizontalAdvance(QString::fromUtf8(c.footer)) + 6);
        EXPECT_EQ(v->columnWidth(6) > before, c.widens);
        if (c.widens) test::saveScreenshot(list.get(), QStringLiteral("ljzldy_wide_footer"));

        // Narrowed by the user: shortened with a mark, never the figure's last digits alone.
        v->setColumnWidth(6, 60);
        const QString shown = g->footerShown(5);
        if (fm.horizontalAdvance(QString::fromUtf8(c.footer)) + 6 > 60) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(QString::fromUtf8(c.footer).startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_LE(fm.horizontalAdvance(shown), 60 - 6);
        } else {
            EXPECT_EQ(shown, QString::fromUtf8(c.footer));
        }
        // A new search widens it again.
        list->query();
        v->scrollTo(v->model()->index(0, 6));
        EXPECT_EQ(g->footerShown(5), QString::fromUtf8(c.footer));

        // Partly out of view at the grid's right edge: shortened with the mark too.
        v->horizontalScrollBar()->setValue(0);
        const QHeaderView* h = v->horizontalHeader();
        bool partly = false;
        for (int width = 300; width < 1400 && !partly; width += 7) {
            list->resize(width, list->height());
            QCoreApplication::processEvents();
            const int left = h->sectionViewportPosition(6);
            partly = left + 40 < v->viewport()->width() && v->viewport()->width() < left + h->sectionSize(6) - 10;
        }
        ASSERT_TRUE(partly);
        const QString cut = g->footerShown(5);
        if (fm.horizontalAdvance(QString::fromUtf8(c.footer)) + 6 > v->viewport()->width() - h->sectionViewportPosition(6)) {
            EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
            EXPECT_TRUE(QString::fromUtf8(c.footer).startsWith(cut.chopped(1))) << cut.toStdString();
        }
    }
}

// The titles that do not sort: 备注 of the catalogue, 保险费日期 of the vehicle file. A click on
// one leaves the rows and the sort marker as they were; the other titles sort.
TEST(CatalogueScreens, TitlesThatDoNotSort) {
    struct Case {
        const char* window;
        const char* table;
        const char* fixed;
        const char* sorting;
        const char* key;
    };
    const Case cases[] = {
        {"TForm_ljzldy", "vm64_ljzldy", "bz", "ljmc", "ljdh"},
        {"TForm_khgl_clda", "kv_khgl_clda", "bxfrq", "khmc", "cphm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        test::Screens s;
        test::Messages messages;
        // Three rows whose 备注 / date order differs from their entry order and from the names'.
        const char* keys[] = {"K2", "K3", "K1"};
        const char* names[] = {"b", "c", "a"};
        const char* fixed[] = {"2026-12-13", "2026-12-11", "2026-12-12"};
        for (int i = 0; i < 3; ++i)
            s.db().insertRow(QString::fromLatin1(c.table), {{QString::fromLatin1(c.key), QString::fromLatin1(keys[i])},
                                                            {QString::fromLatin1(c.sorting), QString::fromLatin1(names[i])},
                                                            {QString::fromLatin1(c.fixed), QString::fromLatin1(fixed[i])}});
        std::unique_ptr<ui::ListScreen> list(qobject_cast<ui::ListScreen*>(s.catalog.create(QString::fromLatin1(c.window), s.ctx, nullptr, {})));
        ASSERT_TRUE(list);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        ui::ListGrid* g = list->grid();
        g->run(Filter());
        const QStringList shown = test::gridColumn(g, QString::fromLatin1(c.key));
        ASSERT_EQ(shown.size(), 3);
        QHeaderView* h = g->view()->horizontalHeader();
        const auto section = [&](const char* field) {
            const auto& cols = g->query()->columns();
            for (int i = 0; i < cols.size(); ++i)
                if (cols[i].field == QLatin1String(field)) return i + 1;
            ADD_FAILURE() << field;
            return -1;
        };
        const int markerBefore = h->sortIndicatorSection();
        g->view()->scrollTo(g->view()->model()->index(0, section(c.fixed)));
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(section(c.fixed)) + 20, h->height() / 2));
            EXPECT_EQ(test::gridColumn(g, QString::fromLatin1(c.key)), shown) << "click " << click;
            EXPECT_EQ(h->sortIndicatorSection(), markerBefore);
        }
        h->sectionClicked(section(c.sorting));
        EXPECT_EQ(test::gridColumn(g, QString::fromLatin1(c.key)), QStringList({"K1", "K2", "K3"}));
        EXPECT_EQ(h->sortIndicatorSection(), section(c.sorting));
    }
}

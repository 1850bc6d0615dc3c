// The number and date boxes of the dialogs opened on a stored row: a stored figure shows as it
// stands, one the box cannot take is refused by F1 until it is typed over, and a figure or date the
// user did not type is never saved (not cut to the range, rounded, or replaced by 1, today or a
// default).
#include "support/fixture.h"
#include "ui/masterdata/uihelpers.h"

#include "admin/xtgl_xtsz.h"
#include "db/dataplace.h"
#include "framework/billwindow.h"
#include "framework/datebox.h"
#include "framework/messages.h"
#include "framework/quantitybox.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "masterdata/financeregisters.h"
#include "masterdata/jbxx_lrxg.h"
#include "sales/salesbill.h"
#include "sales/xsgl_kd.h"
#include "text/formats.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kv;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

using test::Messages;

struct App {
    test::SessionFixture f;
    DataPlace place{f.temp().dir()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    Database& db() { return f.db(); }
    QString text(const QString& sql, const Params& p = {}) { return db().scalarText(sql, p); }
};

void activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A dialog opened on a row whose figure in one box is `stored`: the window, the box, and what the
// stored row (and what it moves) reads now.
struct Opened {
    std::unique_ptr<QWidget> window;
    QAbstractSpinBox* box = nullptr;
    std::function<QString()> row;
};

// 固定资产 修改 on an asset of quantity `stored` (its purchase date is no date either, and stays).
Opened fixedAsset(App& app, const QString& stored) {
    const qint64 id = app.db().insertRow(QStringLiteral("vqnd_cwgl_gdzc"), {{QStringLiteral("zcmc"), S("空压机")},
                                                                           {QStringLiteral("sl"), stored},
                                                                           {QStringLiteral("je"), QStringLiteral("3200")},
                                                                           {QStringLiteral("cgrq"), S("去年")}});
    auto* d = ui::makeRegisterDialog(app.ctx, nullptr, RegisterKind::FixedAssets);
    d->startEdit(*FinanceRegisterRules(app.f.session(), RegisterKind::FixedAssets).load(id));
    return {std::unique_ptr<QWidget>(d), d->findChild<QAbstractSpinBox*>(QStringLiteral("sl")), [&app, id] {
                return app.text(QStringLiteral("SELECT zcmc || '|' || sl || '|' || je || '|' || cgrq FROM vqnd_cwgl_gdzc WHERE id = :id"),
                                {{QStringLiteral(":id"), id}});
            }};
}

// 员工工资 修改 on a wage row of month `month` and year `year`; the box `box` (gcffyf or gcffnf).
Opened wageRow(App& app, const QString& month, const QString& year, const QString& box) {
    const qint64 id = app.db().insertRow(QStringLiteral("vm64_users_gzb"), {{QStringLiteral("xm"), S("李四")},
                                                                           {QStringLiteral("gzje"), QStringLiteral("2800")},
                                                                           {QStringLiteral("sfje"), QStringLiteral("2800")},
                                                                           {QStringLiteral("gcffyf"), month},
                                                                           {QStringLiteral("gcffnf"), year},
                                                                           {QStringLiteral("ffrq"), QStringLiteral("2026-03-31")}});
    auto* d = ui::makeRegisterDialog(app.ctx, nullptr, RegisterKind::Wages);
    d->startEdit(*FinanceRegisterRules(app.f.session(), RegisterKind::Wages).load(id));
    return {std::unique_ptr<QWidget>(d), d->findChild<QAbstractSpinBox*>(box), [&app, id] {
                return app.text(QStringLiteral("SELECT gcffyf || '|' || gcffnf || '|' || ffrq FROM vm64_users_gzb WHERE id = :id"),
                                {{QStringLiteral(":id"), id}});
            }};
}

// 员工工资 修改 on a wage row whose month is `stored`.
Opened wageMonth(App& app, const QString& stored) { return wageRow(app, stored, QStringLiteral("2026"), QStringLiteral("gcffyf")); }

// 员工工资 修改 on a wage row of March of the year `stored`.
Opened wageYear(App& app, const QString& stored) { return wageRow(app, QStringLiteral("3"), stored, QStringLiteral("gcffnf")); }

// 销售开单[修改] on a line of a sales bill whose quantity is `stored` (and its cost `cost`, when
// given); the stock row it came from.
Opened salesLine(App& app, const QString& stored, const QString& cost) {
    const qint64 stock = app.db().insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljdh"), QStringLiteral("JL-001")},
                                                                             {QStringLiteral("ljmc"), S("机油滤清器")},
                                                                             {QStringLiteral("kcsl"), QStringLiteral("10")},
                                                                             {QStringLiteral("ckjj"), QStringLiteral("12.5")},
                                                                             {QStringLiteral("lsjg"), QStringLiteral("20")}});
    sales::SalesBillRules rules(app.f.session());
    const QString number = rules.newNumber(QStringLiteral("XS"));
    const qint64 line = rules.addLine(number, stock, {QStringLiteral("JL-001"), S("机油滤清器"), QStringLiteral("2"), QStringLiteral("20"),
                                                      QStringLiteral("20")});
    app.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET sl = :s WHERE id = :id"), {{QStringLiteral(":s"), stored}, {QStringLiteral(":id"), line}});
    if (!cost.isEmpty())
        app.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET cbj = :c, cbj_px = :p WHERE id = :id"),
                      {{QStringLiteral(":c"), cost}, {QStringLiteral(":p"), fmt::px(*Money::parse(cost))}, {QStringLiteral(":id"), line}});
    auto* d = new SalesLineDialog(app.ctx, nullptr, SalesLineDialog::Variant::Edit, line, number, QString());
    return {std::unique_ptr<QWidget>(d), d->findChild<QAbstractSpinBox*>(QStringLiteral("sl")), [&app, line, stock] {
                return app.text(QStringLiteral("SELECT l.sl || '|' || s.kcsl FROM vm64_xsgl_xsd_kd l, vm64_xsgl_xsd s "
                                               "WHERE l.id = :l AND s.id = :s"),
                                {{QStringLiteral(":l"), line}, {QStringLiteral(":s"), stock}});
            }};
}

Opened salesLine(App& app, const QString& stored) { return salesLine(app, stored, QString()); }

// 系统设置, 系统参数二, with the stored title size `stored`.
Opened titleSize(App& app, const QString& stored) {
    app.db().exec(QStringLiteral("UPDATE vm64_xtsz_cstwo SET kv_size = :s"), {{QStringLiteral(":s"), stored}});
    auto* w = new TForm_xtgl_xtsz(app.ctx);
    return {std::unique_ptr<QWidget>(w), w->findChild<QAbstractSpinBox*>(QStringLiteral("D_size")), [&app] {
                return app.text(QStringLiteral("SELECT group_concat(kv_size, '|') FROM vm64_xtsz_cstwo"));
            }};
}

}  // namespace

TEST(StoredFigures, ADialogShowsAStoredFigureAsItStandsAndSavesOnlyOneItsBoxTakes) {
    using Open = Opened (*)(App&, const QString&);
    struct Case {
        const char* dialog;
        Open open;
        const char* stored;
        const char* refusal;  // "" when the box takes the figure: F1 saves it unchanged
    };
    const Case cases[] = {
        // A whole number from 1 to 100000.
        {"固定资产", fixedAsset, "面议", "【数量】“面议”不是数字！"},
        {"固定资产", fixedAsset, "12.5", "【数量】“12.5”不是1至100000之间的整数！"},
        {"固定资产", fixedAsset, "200000", "【数量】“200000”不是1至100000之间的整数！"},
        {"固定资产", fixedAsset, "0", "【数量】“0”不是1至100000之间的整数！"},
        {"固定资产", fixedAsset, "", "【数量】不能为空！"},
        {"固定资产", fixedAsset, "37", ""},
        // A month from 1 to 12.
        {"员工工资", wageMonth, "面议", "【月份】“面议”不是数字！"},
        {"员工工资", wageMonth, "0", "【月份】“0”不是1至12之间的整数！"},
        {"员工工资", wageMonth, "3", ""},
        // A decimal quantity from -1000 to 10000 with two decimals, that moves stock (a line whose
        // quantity is no number opens no dialog at all). One within the range with more decimals
        // is the line's own, kept to its last decimal: nothing moves.
        {"销售开单[修改]", salesLine, "200000", "【销售数量】“200000”不是-1000至10000之间、最多2位小数的数字！"},
        {"销售开单[修改]", salesLine, "2.345", ""},
        {"销售开单[修改]", salesLine, "12.5", ""},
        {"销售开单[修改]", salesLine, "0", ""},
        // A size from 1 to 100.
        {"系统设置", titleSize, "面议", "【标题大小】“面议”不是数字！"},
        {"系统设置", titleSize, "200000", "【标题大小】“200000”不是1至100之间的整数！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 “%2”").arg(S(c.dialog), S(c.stored)).toStdString());
        App app;
        Messages msg;
        Opened o = c.open(app, S(c.stored));
        ASSERT_TRUE(o.box);
        activate(o.window.get());
        if (auto* tabs = o.window->findChild<QTabWidget*>(QStringLiteral("PageControl1"))) tabs->setCurrentIndex(2);
        const QString before = o.row();
        EXPECT_EQ(o.box->findChild<QLineEdit*>()->text(), S(c.stored).isEmpty() ? QString() : S(c.stored));
        msg.texts.clear();
        QTest::keyClick(o.window.get(), Qt::Key_F1);
        EXPECT_EQ(o.row(), before);
        if (*c.refusal) {
            EXPECT_EQ(msg.texts, QStringList{S(c.refusal)});
            EXPECT_EQ(QApplication::focusWidget(), o.box);
            EXPECT_TRUE(o.window->isVisible());
        } else {
            EXPECT_TRUE(msg.texts.filter(QStringLiteral("不是")).isEmpty()) << msg.texts.join(u'\n').toStdString();
            EXPECT_FALSE(o.window->isVisible());  // saved, and the edit closed
        }
    }
}

// Typed over, the figure is the user's and is saved; a date the user did not pick stays as stored.
TEST(StoredFigures, AFigureTypedOverIsSavedAndADateNobodyPickedStaysAsStored) {
    App app;
    Messages msg;
    Opened o = fixedAsset(app, S("面议"));
    activate(o.window.get());
    auto* sl = qobject_cast<ui::WholeNumberBox*>(o.box);
    ASSERT_TRUE(sl);
    EXPECT_EQ(o.window->findChild<ui::DateBox*>(QStringLiteral("cgrq"))->text(), S("去年"));
    sl->setFocus();  // the stored text is selected: the first key replaces it
    QTest::keyClicks(sl, QStringLiteral("3"));
    QTest::keyClick(o.window.get(), Qt::Key_F1);
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'\n').toStdString();
    EXPECT_EQ(o.row(), S("空压机|3|3200|去年"));

    // An arrow key steps from the nearest figure the box takes.
    Opened big = fixedAsset(app, QStringLiteral("200000"));
    activate(big.window.get());
    big.box->setFocus();
    QTest::keyClick(big.box, Qt::Key_Down);
    EXPECT_EQ(big.box->findChild<QLineEdit*>()->text(), QStringLiteral("99999"));
}

// Typed into each kind of number box, then 确定 (F1) pressed with the text cursor still in the box
// or after leaving it with Enter: what the box shows is what is saved. A text the box does not take
// as it stands (a comma that groups no thousands, below the range, a sign alone) is refused naming
// the box and stays shown; it is never replaced by the figure the box held before.
TEST(StoredFigures, ATypedFigureIsSavedAsShownOrRefusedNamingTheBox) {
    using Open = Opened (*)(App&, const QString&);
    struct Case {
        const char* dialog;
        Open open;
        const char* stored;
        const char* typed;
        bool leave;           // Enter first: the box is left before F1
        const char* refusal;  // "" when the figure is saved
        const char* saved;    // the row after F1 when it is saved
    };
    const Case cases[] = {
        // A decimal quantity from -1000 to 10000 (the line of 2 and its stock row of 8).
        {"销售开单[修改]", salesLine, "2", "12,5", false, "【销售数量】“12,5”不是数字！", ""},
        {"销售开单[修改]", salesLine, "2", "1,2", true, "【销售数量】“1,2”不是数字！", ""},
        {"销售开单[修改]", salesLine, "2", "-", false, "【销售数量】“-”不是数字！", ""},
        {"销售开单[修改]", salesLine, "2", "-", true, "【销售数量】“-”不是数字！", ""},
        {"销售开单[修改]", salesLine, "2", "1,234", false, "", "1234|-1224"},
        {"销售开单[修改]", salesLine, "2", "2.5", true, "", "2.5|7.5"},
        // A whole number from 1 to 100000.
        {"固定资产", fixedAsset, "37", "0", false, "【数量】“0”不是1至100000之间的整数！", ""},
        {"固定资产", fixedAsset, "37", "0", true, "【数量】“0”不是1至100000之间的整数！", ""},
        {"固定资产", fixedAsset, "37", "1,2", true, "【数量】“1,2”不是数字！", ""},
        {"固定资产", fixedAsset, "37", "1,234", true, "", "空压机|1234|3200|去年"},
        // A year from 1980 to 2200, typed with two digits as shops do.
        {"员工工资", wageYear, "2026", "24", false, "【年份】“24”不是1980至2200之间的整数！", ""},
        {"员工工资", wageYear, "2026", "24", true, "【年份】“24”不是1980至2200之间的整数！", ""},
        {"员工工资", wageYear, "2026", "2025", false, "", "3|2025|2026-03-31"},
        // A size from 1 to 100 whose emptied box shows its default.
        {"系统设置", titleSize, "18", "0", false, "【标题大小】“0”不是1至100之间的整数！", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 “%2”%3").arg(S(c.dialog), S(c.typed), c.leave ? S(" 离开") : QString()).toStdString());
        App app;
        Messages msg;
        Opened o = c.open(app, S(c.stored));
        ASSERT_TRUE(o.box);
        activate(o.window.get());
        if (auto* tabs = o.window->findChild<QTabWidget*>(QStringLiteral("PageControl1"))) tabs->setCurrentIndex(2);
        const QString before = o.row();
        auto* text = o.box->findChild<QLineEdit*>();
        o.box->setFocus();
        o.box->selectAll();
        QTest::keyClicks(o.box, S(c.typed));
        if (c.leave) QTest::keyClick(o.box, Qt::Key_Return);
        msg.texts.clear();
        QTest::keyClick(c.leave ? static_cast<QWidget*>(o.window.get()) : o.box, Qt::Key_F1);
        if (*c.refusal) {
            EXPECT_EQ(msg.texts, QStringList{S(c.refusal)});
            EXPECT_EQ(o.row(), before);
            EXPECT_EQ(text->text(), S(c.typed));  // still what was typed, not the figure before
            EXPECT_EQ(QApplication::focusWidget(), o.box);
            EXPECT_TRUE(o.window->isVisible());
        } else {
            EXPECT_TRUE(msg.texts.filter(QStringLiteral("不是")).isEmpty()) << msg.texts.join(u'\n').toStdString();
            EXPECT_EQ(o.row(), S(c.saved));
        }
    }
}

// Up or Down on a box that holds a stored figure it cannot take steps from that figure (brought
// into the range) to the nearest figure the box shows on that side, never from it rounded.
TEST(StoredFigures, AnArrowKeyStepsFromTheStoredFigure) {
    using Open = Opened (*)(App&, const QString&);
    const struct {
        const char* dialog;
        Open open;
        const char* stored;
        Qt::Key key;
        const char* shown;
    } cases[] = {
        {"固定资产", fixedAsset, "12.5", Qt::Key_Up, "13"},
        {"固定资产", fixedAsset, "12.5", Qt::Key_Down, "12"},
        {"固定资产", fixedAsset, "200000", Qt::Key_Down, "99999"},
        {"固定资产", fixedAsset, "面议", Qt::Key_Up, "2"},  // no number: from the box's own start, 1
        {"销售开单[修改]", salesLine, "2.345", Qt::Key_Up, "3.34"},
        {"销售开单[修改]", salesLine, "2.345", Qt::Key_Down, "1.35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 “%2”").arg(S(c.dialog), S(c.stored)).toStdString());
        App app;
        Messages msg;
        Opened o = c.open(app, S(c.stored));
        ASSERT_TRUE(o.box);
        activate(o.window.get());
        o.box->setFocus();
        QTest::keyClick(o.box, c.key);
        EXPECT_EQ(o.box->findChild<QLineEdit*>()->text(), S(c.shown));
    }
}

// 销售开单[修改] keeps the line's cost as stored in its hidden 进货单价 box: three decimals of an
// imported price stay, and the line's cost and profit are computed from them.
TEST(StoredFigures, TheSalesLineEditKeepsAStoredCostOfThreeDecimals) {
    App app;
    Messages msg;
    Opened o = salesLine(app, QStringLiteral("2"), QStringLiteral("12.345"));
    activate(o.window.get());
    auto* cost = o.window->findChild<ui::AmountEdit*>(QStringLiteral("cbdj"));
    ASSERT_TRUE(cost);
    EXPECT_EQ(cost->text(), QStringLiteral("12.345"));
    // Only the quantity changes: 3 at the price of 20.
    o.box->setFocus();
    o.box->selectAll();
    QTest::keyClicks(o.box, QStringLiteral("3"));
    QTest::keyClick(o.box, Qt::Key_F1);
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'\n').toStdString();
    EXPECT_EQ(o.row(), QStringLiteral("3|7"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT cbj || '|' || cbj_px || '|' || cbj_hj || '|' || kv_pjlr FROM vm64_xsgl_xsd_kd")),
              QStringLiteral("12.345|12.35|37.035|22.965"));  // 3 × 12.345; (20 − 12.345) × 3
}

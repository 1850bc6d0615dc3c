// The stock query with its correction, re-pricing and print, and the stock edit with its field
// groups, opened from the main menu and used offscreen.
#include "inventory_ui_support.h"

#include "db/listpages.h"
#include "framework/datefield.h"
#include "framework/listgrid.h"
#include "inventory/kc_dy_sel.h"
#include "inventory/kccx.h"
#include "inventory/kcgl_kccx_tj.h"
#include "inventory/rkd_xgN.h"
#include "shell/main.h"
#include "framework/preview.h"
#include "stockin/rkgl_rkd_xg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace kv;
using namespace kv::test;

namespace {

qint64 row(App& app, const char* ljdh, const char* ljmc, const char* ty, const char* kcsl, const char* ckjj, const char* lsjg,
           const char* kw) {
    return app.f.db().insertRow(QStringLiteral("vm64_xsgl_xsd"),
                                {{QStringLiteral("ljdh"), QString::fromLatin1(ljdh)}, {QStringLiteral("ljmc"), QString::fromUtf8(ljmc)},
                                 {QStringLiteral("ljmc_ty"), QString::fromLatin1(ty)}, {QStringLiteral("kcsl"), QString::fromLatin1(kcsl)},
                                 {QStringLiteral("ckjj"), QString::fromLatin1(ckjj)}, {QStringLiteral("lsjg"), QString::fromLatin1(lsjg)},
                                 {QStringLiteral("pfjg"), QString::fromLatin1(lsjg)}, {QStringLiteral("tbjg"), QString::fromLatin1(lsjg)},
                                 {QStringLiteral("kw"), QString::fromUtf8(kw)},       {QStringLiteral("cx"), QStringLiteral("捷达")},
                                 {QStringLiteral("vm_rq"), QStringLiteral("2026-12-01")}, {QStringLiteral("sfrk"), QStringLiteral("1")}});
}

}  // namespace

TEST(StockQueryWindow, SearchCorrectRepriceAndPrint) {
    Messages msg;
    App app;
    const qint64 a = row(app, "JY-100", "机油滤清器", "@@JYLQQ", "5", "10", "15", "A-01");
    row(app, "JY-200", "机油", "@@JY", "2", "30", "40", "A-02");
    row(app, "SC-300", "刹车片", "@@SCP", "4", "50", "70", "B-01");
    TForm_main main(app.ctx);
    onModal<TForm_kccx>([&](TForm_kccx* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("库存查询"));
        EXPECT_EQ(w->grid()->rowCount(), 0);  // nothing before the first search
        EXPECT_EQ(w->grid()->footerText(7), QStringLiteral("￥0.00"));
        // Typing the code searches on every keystroke (prefix, fuzzy).
        auto* ljdh = child<QLineEdit>(w, "ljdh");
        ljdh->setFocus();
        QTest::keyClicks(ljdh, QStringLiteral("jy"));
        EXPECT_EQ(w->grid()->rowCount(), 2);
        EXPECT_EQ(w->grid()->footerText(3), QStringLiteral("2"));
        EXPECT_EQ(w->grid()->footerText(5), QStringLiteral("7"));
        EXPECT_EQ(w->grid()->footerText(7), QStringLiteral("￥110.00"));  // 50 + 60
        EXPECT_EQ(w->grid()->footerText(9), QStringLiteral("￥155.00"));  // 75 + 80
        EXPECT_EQ(w->grid()->footerText(11), QStringLiteral("￥45.00"));
        saveScreenshot(w, QStringLiteral("stock-query"));
        expectFits(w);

        // 修改 (F2) on the second row (机油滤清器, the older row): the stock record dialog.
        w->grid()->setCurrentRow(1);
        onModal<TForm_rkd_xg>([](TForm_rkd_xg* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("库存查询【修改】"));
            EXPECT_EQ(d->field(QStringLiteral("ljmc")), QStringLiteral("机油滤清器"));
            d->setField(QStringLiteral("kcsl"), QStringLiteral("6"));
            press(d, Qt::Key_F1);
        });
        press(w, Qt::Key_F2);
        EXPECT_EQ(w->grid()->currentRow(), 1);  // the refresh keeps the row
        EXPECT_EQ(w->grid()->footerText(5), QStringLiteral("8"));
        EXPECT_EQ(w->grid()->footerText(7), QStringLiteral("￥120.00"));

        // 查询调价 (F3): factors, two confirmations, success; the search runs again.
        msg.answers = {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Yes};  // the empty-factor notice, then both questions
        onModal<Tkcgl_kccx_tj_Form>([](Tkcgl_kccx_tj_Form* d) {
            saveScreenshot(d, QStringLiteral("stock-reprice"));
            press(d, Qt::Key_F1);  // an empty factor is reported first
            child<QLineEdit>(d, "ckjj")->setText(QStringLiteral("1"));
            child<QLineEdit>(d, "lsjg")->setText(QStringLiteral("1.5"));
            child<QLineEdit>(d, "pfjg")->setText(QStringLiteral("1.3"));
            child<QLineEdit>(d, "tbjg")->setText(QStringLiteral("1.2"));
            press(d, Qt::Key_F1);
        });
        press(w, Qt::Key_F3);
        EXPECT_TRUE(msg.texts.contains(QStringLiteral("进货单价系数不能为空！")));
        EXPECT_TRUE(msg.texts.contains(QStringLiteral("      调价成功！    ")));
        EXPECT_EQ(w->grid()->footerText(9), QStringLiteral("￥180.00"));  // retail 15 × 6 + 45 × 2

        // 打印 (F9): the options dialog, then the preview.
        onModal<TForm_kc_dy_sel>([](TForm_kc_dy_sel* d) {
            EXPECT_EQ(d->totals().rows, 2);
            EXPECT_TRUE(child<QLineEdit>(d, "dy_title")->text().endsWith(QStringLiteral("库存清单")));  // after the shop name
            saveScreenshot(d, QStringLiteral("stock-print-options"));
            for (QCheckBox* c : d->findChildren<QCheckBox*>()) c->setChecked(false);
            press(d, Qt::Key_F1);
            child<QCheckBox>(d, "C_ljmc")->setChecked(true);
            onModal<ui::TForm_preview>([](ui::TForm_preview* p) { p->reject(); });
            press(d, Qt::Key_F1);
        });
        press(w, Qt::Key_F9);
        EXPECT_TRUE(msg.texts.contains(QStringLiteral("至少要选择一个打印项目！")));

        // 删除 (Del) of the current row: after the new search the first one, 机油 (JY-200).
        EXPECT_EQ(w->grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("JY-200"));
        msg.answers = {QMessageBox::Yes};
        press(w->grid()->view(), Qt::Key_Delete);
        EXPECT_EQ(w->grid()->rowCount(), 1);
        w->reject();
    });
    main.runItem(QStringLiteral("N3_1"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl || '@' || ckjj || '@' || lsjg || '@' || pfjg || '@' || tbjg || '@' || lsjg_zje "
                                      "FROM vm64_xsgl_xsd WHERE id = :id"),
                       {{QStringLiteral(":id"), a}}),
              QStringLiteral("6@10.00@15.00@13.00@12.00@90.00"));
    EXPECT_EQ(app.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd WHERE ljdh = 'JY-200'")), 0);
    EXPECT_EQ(app.text(QStringLiteral("SELECT ckjj FROM vm64_xsgl_xsd WHERE ljdh = 'SC-300'")), QStringLiteral("50"));  // not listed
    const QString logs = app.text(QStringLiteral("SELECT group_concat(DISTINCT gnmk) FROM kv_xtgl_xtrz"));
    for (const char* l : {"库存查询(查询)", "库存查询(修改)", "库存查询(调价)", "库存查询(打印)", "库存查询(删除)"})
        EXPECT_TRUE(logs.contains(QString::fromUtf8(l))) << l;
}

// Each factor box of 调价 takes every decimal typed and the re-pricing reads it in full: 1.16667
// typed re-prices one unit of 50.00 to 58.33 and four of them to 233.33 (58.3335 and 233.334,
// each rounded once), where a factor cut to 1.1666 gives 58.33 and 233.32.
TEST(StockRepriceWindow, EachFactorBoxIsReadWithEveryDecimalTyped) {
    struct Case {
        const char* box;
        const char* figures;  // ckjj/jh_zje/lsjg/lsjg_zje/pfjg/tbjg afterwards
    };
    const Case cases[] = {
        {"ckjj", "58.33/233.33/50.00/200.00/50.00/50.00"},
        {"lsjg", "50.00/200.00/58.33/233.33/50.00/50.00"},
        {"pfjg", "50.00/200.00/50.00/200.00/58.33/50.00"},
        {"tbjg", "50.00/200.00/50.00/200.00/50.00/58.33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Messages msg;
        msg.answers = {QMessageBox::Yes, QMessageBox::Yes};
        App app;
        const qint64 id = row(app, "SC-300", "刹车片", "@@SCP", "4", "50.00", "70", "B-01");
        Tkcgl_kccx_tj_Form d(app.ctx);
        d.setSelection(kv::inventory::StockSearch());
        activate(&d);
        for (const char* name : {"ckjj", "lsjg", "pfjg", "tbjg"}) {
            auto* box = child<QLineEdit>(&d, name);
            box->setFocus();
            QTest::keyClicks(box, QString::fromLatin1(qstrcmp(name, c.box) == 0 ? "1.16667" : "1"));
        }
        EXPECT_EQ(child<QLineEdit>(&d, c.box)->text(), QStringLiteral("1.16667"));
        press(&d, Qt::Key_F1);
        EXPECT_EQ(msg.last(), QStringLiteral("      调价成功！    "));
        EXPECT_EQ(app.text(QStringLiteral("SELECT ckjj || '/' || jh_zje || '/' || lsjg || '/' || lsjg_zje || '/' || pfjg || '/' || tbjg "
                                          "FROM vm64_xsgl_xsd WHERE id = :id"),
                           {{QStringLiteral(":id"), id}}),
                  QString::fromLatin1(c.figures));
    }
}

// The prices of both stock lists show thousands separators; the stock query's footer carries its
// figures in blue under their captions, the money totals "￥,0.00".
TEST(StockQueryWindow, PricesWithThousandsSeparatorsAndBlueFooterFigures) {
    Messages msg;
    App app;
    row(app, "JY-100", "机油滤清器", "@@JYLQQ", "3", "1234.5", "2000", "A-01");
    row(app, "JY-200", "机油", "@@JY", "1000", "1.1", "12345.678", "A-02");
    TForm_main main(app.ctx);
    auto cell = [](kv::ui::ListGrid* g, int r, const char* field) {
        const auto& cols = g->query()->columns();
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].field == QLatin1String(field)) return g->view()->model()->index(r, c + 1).data().toString();
        return QStringLiteral("no column");
    };
    onModal<TForm_kccx>([&](TForm_kccx* w) {
        child<QLineEdit>(w, "ljdh")->setText(QStringLiteral("JY"));
        ASSERT_EQ(w->grid()->rowCount(), 2);
        // Newest first: 机油 (JY-200), then 机油滤清器.
        EXPECT_EQ(cell(w->grid(), 0, "lsjg"), QStringLiteral("12,345.68"));
        EXPECT_EQ(cell(w->grid(), 0, "pfjg"), QStringLiteral("12,345.68"));
        EXPECT_EQ(cell(w->grid(), 1, "ckjj"), QStringLiteral("1,234.50"));
        EXPECT_EQ(cell(w->grid(), 1, "tbjg"), QStringLiteral("2,000.00"));
        EXPECT_EQ(cell(w->grid(), 0, "kcsl"), QStringLiteral("1000"));  // a quantity stays as stored
        EXPECT_EQ(w->grid()->footerText(5), QStringLiteral("1003"));
        EXPECT_EQ(w->grid()->footerText(7), QStringLiteral("￥4,803.50"));       // 1234.5 × 3 + 1.1 × 1000
        EXPECT_EQ(w->grid()->footerText(9), QStringLiteral("￥12,351,678.00"));  // 2000 × 3 + 12345.678 × 1000
        EXPECT_EQ(w->grid()->footerText(11), QStringLiteral("￥12,346,874.50"));
        const auto& cols = w->grid()->query()->columns();
        for (int c = 0; c < cols.size(); ++c) {
            const bool figure = c == 3 || c == 5 || c == 7 || c == 9 || c == 11;  // count, quantity, three values
            EXPECT_EQ(cols[c].footerColor, figure ? QStringLiteral("blue") : QString()) << c;
        }
        w->reject();
    });
    main.runItem(QStringLiteral("N3_1"));

    // 库存修改: the same cells, and a price that is no number is shown as it is stored.
    app.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET tbjg = '面议' WHERE ljdh = 'JY-200'"));
    onModal<TForm_kcxg>([&](TForm_kcxg* w) {
        child<QLineEdit>(w, "ljdh")->setText(QStringLiteral("JY"));
        ASSERT_EQ(w->grid()->rowCount(), 2);
        EXPECT_EQ(cell(w->grid(), 0, "tbjg"), QStringLiteral("面议"));
        EXPECT_EQ(cell(w->grid(), 0, "lsjg"), QStringLiteral("12,345.68"));
        EXPECT_EQ(cell(w->grid(), 1, "ckjj"), QStringLiteral("1,234.50"));
        w->reject();
    });
    main.runItem(QStringLiteral("N3_2"));
}

// A retail price that is no number keeps the money totals from being formed: the search still
// lists its rows, the footers keep their captions and the count of rows and show no money figures
// (never those of the search before), and the note under the grid names the part, without a
// message box; mended, the figures come back on the refresh and the note goes.
TEST(StockQueryWindow, APriceThatIsNoNumberLeavesNoFiguresOfTheSearchBefore) {
    Messages msg;
    App app;
    row(app, "JY-100", "机油滤清器", "@@JYLQQ", "3", "10", "15", "A-01");
    row(app, "JY-200", "机油", "@@JY", "2", "30", "40", "A-02");
    TForm_main main(app.ctx);
    onModal<TForm_kccx>([&](TForm_kccx* w) {
        auto* note = child<QLabel>(w, "L_hjts");
        child<QLineEdit>(w, "ljdh")->setText(QStringLiteral("JY"));
        ASSERT_EQ(w->grid()->rowCount(), 2);
        EXPECT_EQ(w->grid()->footerText(9), QStringLiteral("￥125.00"));
        EXPECT_FALSE(note->isVisible());

        app.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET lsjg = '待定' WHERE ljdh = 'JY-100'"));
        msg.texts.clear();
        w->search();
        EXPECT_TRUE(msg.texts.isEmpty());
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QStringLiteral("零件编码为【JY-100】的记录中，【零售价格】“待定”不是数字，不能合计！"));
        ASSERT_EQ(w->grid()->rowCount(), 2);
        EXPECT_EQ(w->grid()->view()->model()->index(1, 8).data().toString(), QStringLiteral("待定"));  // 零售价格
        EXPECT_FALSE(w->totals().known);
        const QStringList captions{QStringLiteral("合计"), QStringLiteral("品种总数："), QStringLiteral("总数量："),
                                   QStringLiteral("进货总金额："), QStringLiteral("销售总金额："), QStringLiteral("利润：")};
        for (int c : {0, 2, 4, 6, 8, 10}) EXPECT_EQ(w->grid()->footerText(c), captions[c / 2]) << c;
        EXPECT_EQ(w->grid()->footerText(3), QStringLiteral("2"));  // 品种总数 counts rows, no figure
        for (int c : {5, 7, 9, 11}) EXPECT_EQ(w->grid()->footerText(c), QString()) << c;

        app.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET lsjg = '15' WHERE ljdh = 'JY-100'"));
        w->refreshAfterEdit();
        EXPECT_TRUE(msg.texts.isEmpty());
        EXPECT_FALSE(note->isVisible());
        EXPECT_EQ(w->grid()->footerText(3), QStringLiteral("2"));
        EXPECT_EQ(w->grid()->footerText(9), QStringLiteral("￥125.00"));

        // The same on the refresh: no figures of the list before it.
        app.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET ckjj = '?' WHERE ljdh = 'JY-200'"));
        w->refreshAfterEdit();
        EXPECT_TRUE(msg.texts.isEmpty());
        EXPECT_EQ(note->text(), QStringLiteral("零件编码为【JY-200】的记录中，【进货单价】“?”不是数字，不能合计！"));
        EXPECT_EQ(w->grid()->rowCount(), 2);
        EXPECT_EQ(w->grid()->footerText(3), QStringLiteral("2"));
        for (int c : {5, 7, 9, 11}) EXPECT_EQ(w->grid()->footerText(c), QString()) << c;
        w->reject();
    });
    main.runItem(QStringLiteral("N3_1"));
}

// A search runs at every keystroke in the name box: with a stored quantity that is no number each
// one is listed and told under the grid, no message box takes the keyboard, and every character
// typed stays in the box.
TEST(StockQueryWindow, TypingASearchOverAQuantityThatIsNoNumberLosesNoCharacter) {
    Messages msg;
    App app;
    row(app, "SC-100", "刹车片", "@@SCP", "abc", "10", "15", "A-01");
    row(app, "SC-200", "刹车盘", "@@SCP", "2", "30", "40", "A-02");
    row(app, "JY-300", "机油", "@@JY", "1", "30", "40", "A-03");
    TForm_main main(app.ctx);
    onModal<TForm_kccx>([&](TForm_kccx* w) {
        auto* name = child<QLineEdit>(w, "ljmc");
        QApplication::setActiveWindow(w);
        name->setFocus();
        msg.texts.clear();
        // Each character as an input method commits it, to whatever holds the keyboard then.
        for (const QChar c : QStringLiteral("刹车")) {
            QInputMethodEvent e;
            e.setCommitString(QString(c));
            QApplication::sendEvent(QApplication::focusWidget(), &e);
        }
        EXPECT_EQ(name->text(), QStringLiteral("刹车"));
        EXPECT_EQ(QApplication::focusWidget(), name);
        EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'|').toStdString();
        ASSERT_EQ(w->grid()->rowCount(), 2);
        EXPECT_EQ(child<QLabel>(w, "L_hjts")->text(), QStringLiteral("零件编码为【SC-100】的记录中，【数量】“abc”不是数字，不能合计！"));
        EXPECT_EQ(w->grid()->footerText(3), QStringLiteral("2"));
        EXPECT_EQ(w->grid()->footerText(5), QString());
        w->reject();
    });
    main.runItem(QStringLiteral("N3_1"));
}

TEST(StockEditWindow, OnlyTheChosenGroupChanges) {
    Messages msg;
    App app;
    const qint64 a = row(app, "JY-100", "机油滤清器", "@@JYLQQ", "5", "10", "15", "A-01");
    // A user who may change locations only.
    app.f.session().loginState().userRights = QStringLiteral("*qx60@*qx64@");
    TForm_main main(app.ctx);
    onModal<TForm_kcxg>([&](TForm_kcxg* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("库存修改"));
        EXPECT_TRUE(child<QPushButton>(w, "xg")->isEnabled());
        EXPECT_FALSE(child<QRadioButton>(w, "R_jg")->isEnabled());
        press(w, Qt::Key_F7);  // 价格: not allowed
        EXPECT_EQ(w->editMode(), QString());
        press(w, Qt::Key_F8);  // 货位
        EXPECT_EQ(w->editMode(), QStringLiteral("kw"));
        child<QLineEdit>(w, "ljmc")->setText(QStringLiteral("机油"));
        ASSERT_EQ(w->grid()->rowCount(), 1);
        saveScreenshot(w, QStringLiteral("stock-edit"));
        expectFits(w);
        onModal<TForm_rkd_xgN>([](TForm_rkd_xgN* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("库存查询【修改】"));
            EXPECT_TRUE(child<QComboBox>(d, "kw")->isEnabled());
            EXPECT_FALSE(child<QLineEdit>(d, "ljmc")->isEnabled());
            EXPECT_FALSE(child<QLineEdit>(d, "ckjj")->isEnabled());
            saveScreenshot(d, QStringLiteral("stock-edit-record"));
            d->setField(QStringLiteral("kw"), QStringLiteral("Z-9"));
            press(d, Qt::Key_F1);
        });
        w->grid()->view()->setFocus();
        press(w->grid()->view(), Qt::Key_Return);
        EXPECT_EQ(w->grid()->currentText(QStringLiteral("kw")), QStringLiteral("Z-9"));  // refreshed
        w->reject();
    });
    main.runItem(QStringLiteral("N3_2"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT kw || '@' || kcsl || '@' || ckjj || '@' || jh_zje FROM vm64_xsgl_xsd WHERE id = :id"),
                       {{QStringLiteral(":id"), a}}),
              QStringLiteral("Z-9@5@10@50.00"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT gnmk FROM kv_xtgl_xtrz ORDER BY id DESC LIMIT 1")), QStringLiteral("库存修改(修改)"));
}

// 全部 (F9) on a row whose quantity and prices carry three decimals (a return of 0.005 leaves
// "4.995"; an import keeps a cell's decimals): they show as stored, and changing only 备注 keeps
// them as stored, the "0.00" twins too.
TEST(StockEditWindow, AQuantityAndPricesNobodyTypedOverStayAsStored) {
    Messages msg;
    App app;
    const qint64 a = row(app, "JY-100", "机油滤清器", "@@JYLQQ", "4.995", "2.345", "127.005", "A-01");
    app.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET ckjj_px = '2.35', lsjg_px = '127.01'"));
    TForm_main main(app.ctx);
    onModal<TForm_kcxg>([](TForm_kcxg* w) {
        press(w, Qt::Key_F9);
        EXPECT_EQ(w->editMode(), QStringLiteral("qb"));
        child<QLineEdit>(w, "ljdh")->setText(QStringLiteral("JY"));
        ASSERT_EQ(w->grid()->rowCount(), 1);
        onModal<TForm_rkd_xgN>([](TForm_rkd_xgN* d) {
            EXPECT_EQ(d->field(QStringLiteral("kcsl")), QStringLiteral("4.995"));
            EXPECT_EQ(d->field(QStringLiteral("ckjj")), QStringLiteral("2.345"));
            EXPECT_EQ(d->field(QStringLiteral("lsjg")), QStringLiteral("127.005"));
            // Through the quantity and the cost with Enter, as a user walks the form, then 备注.
            auto* kcsl = child<QLineEdit>(d, "kcsl");
            kcsl->setFocus();
            QTest::keyClick(kcsl, Qt::Key_Return);
            auto* bz = child<QLineEdit>(d, "bz");
            bz->setFocus();
            QInputMethodEvent typed;  // Chinese comes through the input method
            typed.setCommitString(QStringLiteral("换包装"));
            QApplication::sendEvent(bz, &typed);
            press(d, Qt::Key_F1);
        });
        w->grid()->view()->setFocus();
        press(w->grid()->view(), Qt::Key_Return);
        w->reject();
    });
    main.runItem(QStringLiteral("N3_2"));
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'\n').toStdString();
    EXPECT_EQ(app.text(QStringLiteral("SELECT kcsl || '@' || ckjj || '@' || ckjj_px || '@' || lsjg || '@' || lsjg_px || '@' || pfjg || '@' || bz "
                                      "FROM vm64_xsgl_xsd WHERE id = :id"),
                       {{QStringLiteral(":id"), a}}),
              QStringLiteral("4.995@2.345@2.35@127.005@127.01@127.005@换包装"));
}

// 价格 (F7): only the four prices are open; 取消 (F4) sets them to 0; Enter in a price proposes the
// next one from the configured factors; the saved row carries the new prices and amounts.
TEST(StockEditWindow, PriceGroupProposesFromTheFactors) {
    Messages msg;
    App app;
    const qint64 a = row(app, "JY-100", "机油滤清器", "@@JYLQQ", "5", "8", "15", "A-01");
    const qint64 settings = app.f.db().scalar(QStringLiteral("SELECT max(id) FROM vm64_xtsz_xtcs")).toLongLong();
    app.f.db().updateRow(QStringLiteral("vm64_xtsz_xtcs"), settings,
                         {{QStringLiteral("xsjg"), QStringLiteral("1.2")}, {QStringLiteral("pfjg"), QStringLiteral("1.1")},
                          {QStringLiteral("tbjg"), QStringLiteral("1.05")}});
    app.f.session().reloadSettings();
    TForm_main main(app.ctx);
    onModal<TForm_kcxg>([](TForm_kcxg* w) {
        press(w, Qt::Key_F7);
        EXPECT_EQ(w->editMode(), QStringLiteral("jg"));
        child<QLineEdit>(w, "ljdh")->setText(QStringLiteral("JY"));
        ASSERT_EQ(w->grid()->rowCount(), 1);
        onModal<TForm_rkd_xgN>([](TForm_rkd_xgN* d) {
            EXPECT_FALSE(child<QLineEdit>(d, "ljmc")->isEnabled());
            EXPECT_FALSE(child<QComboBox>(d, "kw")->isEnabled());
            auto* ckjj = child<QLineEdit>(d, "ckjj");
            EXPECT_TRUE(ckjj->isEnabled());
            press(d, Qt::Key_F4);  // 取消: the group's prices go to 0
            EXPECT_EQ(d->field(QStringLiteral("lsjg")), QStringLiteral("0.00"));
            d->setField(QStringLiteral("ckjj"), QStringLiteral("10"));
            for (const char* name : {"ckjj", "lsjg", "pfjg"}) {
                auto* e = child<QLineEdit>(d, name);
                e->setFocus();
                QTest::keyClick(e, Qt::Key_Return);
            }
            EXPECT_EQ(d->field(QStringLiteral("lsjg")), QStringLiteral("12.00"));
            EXPECT_EQ(d->field(QStringLiteral("pfjg")), QStringLiteral("11.00"));
            EXPECT_EQ(d->field(QStringLiteral("tbjg")), QStringLiteral("10.50"));
            press(d, Qt::Key_F1);
        });
        w->grid()->view()->setFocus();
        press(w->grid()->view(), Qt::Key_Return);
        w->reject();
    });
    main.runItem(QStringLiteral("N3_2"));
    EXPECT_EQ(app.text(QStringLiteral("SELECT ckjj_px || '@' || lsjg_px || '@' || pfjg_px || '@' || tbjg_px || '@' || jh_zje || '@' || lsjg_zje || "
                                      "'@' || kcsl || '@' || kw FROM vm64_xsgl_xsd WHERE id = :id"),
                       {{QStringLiteral(":id"), a}}),
              QStringLiteral("10.00@12.00@11.00@10.50@50.00@60.00@5@A-01"));
}

// One 查询 over a long stock list: the list and its count run once each (the list is counted by
// the statement that sums its money), on a file and on the server; the grid shows the first rows and, on the
// server, holds a few pages of the list however far it is scrolled; a title click sorts without
// counting again; the export still writes every row.
TEST(StockQueryWindow, OneSearchRunsTheListAndTheCountOnceAndHoldsAFewPages) {
    if (onServer() && qEnvironmentVariableIsEmpty("PGHOST")) GTEST_SKIP() << "no server named (PGHOST)";
    Messages msg;
    App app;
    const int n = 3000;
    {
        Transaction tx(app.f.db());
        QSqlQuery q = app.f.db().prepare(QStringLiteral("INSERT INTO vm64_xsgl_xsd (ljdh, ljmc, kcsl, ckjj, lsjg, cx) VALUES (:d, :m, :s, '2', '3', :c)"));
        for (int i = 1; i <= n; ++i) {
            q.bindValue(QStringLiteral(":d"), QStringLiteral("P%1").arg(i, 5, 10, QChar(u'0')));
            q.bindValue(QStringLiteral(":m"), QStringLiteral("配件%1").arg(i % 13));
            q.bindValue(QStringLiteral(":s"), QStringLiteral("1"));
            q.bindValue(QStringLiteral(":c"), QStringLiteral("车型%1").arg(i % 5));
            Database::run(q);
        }
        tx.commit();
    }
    TForm_kccx w(app.ctx);
    w.resize(1000, 600);
    w.show();
    QApplication::processEvents();

    StatementLog log;
    w.search();
    QApplication::processEvents();  // the grid paints its first rows
    EXPECT_EQ(log.count({QStringLiteral("count(")}), 1) << log.statements().join(u'\n').toStdString();
    EXPECT_EQ(log.count({QStringLiteral("FROM vm64_xsgl_xsd"), QStringLiteral("ORDER BY")}), 1) << log.statements().join(u'\n').toStdString();
    EXPECT_EQ(log.count({QStringLiteral("SUM(")}), 1);  // the money totals, after the rows
    EXPECT_EQ(log.count({QStringLiteral("count("), QStringLiteral("SUM(")}), 1);  // with the count
    EXPECT_EQ(w.grid()->rowCount(), n);
    EXPECT_EQ(w.grid()->countLabel()->text(), QStringLiteral("共有[3000]条记录"));
    EXPECT_EQ(w.grid()->footerText(3), QStringLiteral("3000"));
    EXPECT_EQ(w.grid()->footerText(5), QStringLiteral("3000"));
    EXPECT_EQ(w.grid()->footerText(7), QStringLiteral("￥6,000.00"));
    EXPECT_EQ(w.grid()->footerText(11), QStringLiteral("￥3,000.00"));
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("P03000"));  // newest first

    // Down to the last row and back: every row as listed, a few pages held.
    const ListPages* pages = w.grid()->model()->pages();
    ASSERT_NE(pages, nullptr);
    for (int r = 0; r < n; r += 97) {
        w.grid()->setCurrentRow(r);
        QApplication::processEvents();
        ASSERT_EQ(w.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("P%1").arg(n - r, 5, 10, QChar(u'0')));
    }
    w.grid()->setCurrentRow(n - 1);
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("P00001"));
    w.grid()->setCurrentRow(0);
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("P03000"));
    EXPECT_LE(pages->mostPagesHeld(), ListPages::kMaxPages);
    EXPECT_LE(pages->pagesHeld() * pages->pageRows(), ListPages::kMaxPages * ListPages::kPageRows);

    // A title click (车型) sorts the whole list in the database: the list runs again, the count not.
    log.clear();
    w.grid()->view()->horizontalHeader()->sectionClicked(3);
    QApplication::processEvents();
    EXPECT_EQ(log.count({QStringLiteral("count(")}), 0);
    EXPECT_EQ(log.count({QStringLiteral("FROM vm64_xsgl_xsd"), QStringLiteral("ORDER BY")}), 1);
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("cx")), QStringLiteral("车型0"));
    w.grid()->setCurrentRow(n - 1);
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("cx")), QStringLiteral("车型4"));

    // The export reads every row, in the order shown.
    auto rows = w.grid()->allRows();
    int exported = 0;
    QString first;
    while (rows->next()) {
        if (exported++ == 0) first = rows->text(2);
    }
    EXPECT_EQ(exported, n);
    EXPECT_EQ(first, QStringLiteral("车型0"));

    // A price that is no number: the statement of the totals fails, the grid counts the list by
    // itself, the footers keep their captions and the count, and the note names the part.
    app.f.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET lsjg = '待定' WHERE ljdh = 'P01500'"));
    msg.texts.clear();
    w.search();
    EXPECT_TRUE(msg.texts.isEmpty());
    EXPECT_TRUE(child<QLabel>(&w, "L_hjts")->text().contains(QStringLiteral("P01500"))) << child<QLabel>(&w, "L_hjts")->text().toStdString();
    EXPECT_EQ(w.grid()->footerText(3), QStringLiteral("3000"));
    EXPECT_EQ(w.grid()->rowCount(), n);
    EXPECT_EQ(w.grid()->countLabel()->text(), QStringLiteral("共有[3000]条记录"));
    EXPECT_FALSE(w.totals().known);
    EXPECT_EQ(w.grid()->footerText(6), QStringLiteral("进货总金额："));
    EXPECT_EQ(w.grid()->footerText(7), QString());
    w.reject();
}

// Ctrl+End in a long stock list selects its last row in one press, newest first or sorted by a
// title click, reading the list's last rows and not the rows on the way; the rows above the last
// page come from its sort key. What the grid holds stays a few pages.
TEST(StockQueryWindow, CtrlEndSelectsTheLastRowOfALongListInOnePress) {
    if (onServer() && qEnvironmentVariableIsEmpty("PGHOST")) GTEST_SKIP() << "no server named (PGHOST)";
    Messages msg;
    App app;
    const int n = 20000;  // many pages of the grid
    {
        Transaction tx(app.f.db());
        QSqlQuery q = app.f.db().prepare(QStringLiteral("INSERT INTO vm64_xsgl_xsd (ljdh, ljmc, kcsl, ckjj, lsjg, cx) VALUES (:d, :m, '1', '2', '3', :c)"));
        for (int i = 1; i <= n; ++i) {
            q.bindValue(QStringLiteral(":d"), QStringLiteral("P%1").arg(i, 5, 10, QChar(u'0')));
            q.bindValue(QStringLiteral(":m"), QStringLiteral("配件%1").arg(i % 13));
            q.bindValue(QStringLiteral(":c"), QStringLiteral("车型%1").arg(i % 5));
            Database::run(q);
        }
        tx.commit();
    }
    TForm_kccx w(app.ctx);
    w.resize(1000, 600);
    w.show();
    QApplication::processEvents();
    w.search();
    QApplication::processEvents();
    ASSERT_EQ(w.grid()->rowCount(), n);
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("P20000"));
    const ListPages* pages = w.grid()->model()->pages();
    ASSERT_NE(pages, nullptr);
    ASSERT_GT(n, 20 * pages->pageRows());

    auto* view = w.grid()->view();
    view->setFocus();
    StatementLog log;
    press(view, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->currentRow(), n - 1);
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("P00001"));
    EXPECT_LE(log.count({QStringLiteral("FROM vm64_xsgl_xsd"), QStringLiteral("ORDER BY")}), 2) << log.statements().join(u'\n').toStdString();
    EXPECT_EQ(log.count({QStringLiteral("OFFSET")}), 0) << log.statements().join(u'\n').toStdString();
    // Up from there: the row above, and the page above the last one.
    press(view, Qt::Key_Up);
    EXPECT_EQ(w.grid()->currentRow(), n - 2);
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("P00002"));
    w.grid()->setCurrentRow(n - 200);
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("P00200"));
    EXPECT_EQ(log.count({QStringLiteral("OFFSET")}), 0) << log.statements().join(u'\n').toStdString();
    press(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w.grid()->currentRow(), 0);
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("P20000"));

    // Sorted by 车型 (ties by the order of entry): the last row is the last of 车型4.
    w.grid()->view()->horizontalHeader()->sectionClicked(3);
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("P00005"));
    view->setFocus();
    press(view, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->currentRow(), n - 1);
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("cx")), QStringLiteral("车型4"));
    EXPECT_EQ(w.grid()->currentText(QStringLiteral("ljdh")), QStringLiteral("P19999"));
    EXPECT_LE(pages->mostPagesHeld(), ListPages::kMaxPages);
    EXPECT_EQ(w.grid()->countLabel()->text(), QStringLiteral("共有[20000]条记录"));
    w.reject();
}

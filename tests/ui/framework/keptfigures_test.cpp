// The line dialogs opened on a stored line whose figures carry more decimals than their boxes show
// (an imported price "2.64495", a quantity "21.117"): 确定 with nothing typed writes the line back
// as it was: its texts, their "0.00" twins, the amounts computed from them, what the line moved
// and the document's totals. And the prices proposed from a cost come from that one cost, every
// decimal of it and of the factor taking part.
#include "support/fixture.h"
#include "ui/masterdata/uihelpers.h"

#include "db/dataplace.h"
#include "framework/billwindow.h"
#include "framework/messages.h"
#include "framework/screens.h"
#include "framework/windowregistry.h"
#include "inventory/orderbill.h"
#include "inventory/rkgl_dhd.h"
#include "masterdata/excelimport.h"
#include "masterdata/ljzldy_lr.h"
#include "repair/numberingset.h"
#include "repair/repairlines.h"
#include "repair/repairorder.h"
#include "sales/salesbill.h"
#include "sales/salesreturn.h"
#include "sales/xsgl_kd.h"
#include "sales/xsgl_rk.h"
#include "sales/xsgl_thd_kd.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "stock/stockposting.h"
#include "stockin/rkgl_rkd.h"
#include "stockin/rkgl_thd_kd.h"
#include "stockin/stockinbill.h"
#include "stockin/stockinimport.h"
#include "stockin/stockinreturn.h"
#include "text/formats.h"

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kv;

namespace kv::ui {
void registerAllScreens(ScreenCatalog& catalog);
}

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
QString L(const char* s) { return QString::fromLatin1(s); }

// The figures of the issue: an imported retail and wholesale price, and a quantity of three
// decimals.
const QString kQty = QStringLiteral("21.117");
const QString kRetail = QStringLiteral("2.64495");
const QString kWholesale = QStringLiteral("1.62495");

struct App {
    test::SessionFixture f;
    DataPlace place{f.temp().dir()};
    ui::WindowRegistry windows;
    ui::ScreenCatalog screens;
    ui::AppContext ctx{f.session(), place, windows, screens};
    App() { ui::registerAllScreens(screens); }
    Database& db() { return f.db(); }
    Session& session() { return f.session(); }
    QString text(const QString& sql, const Params& p = {}) { return db().scalarText(sql, p); }

    // "column=text" of each of `columns` of the row `id` of `table`.
    QString figures(const char* table, qint64 id, std::initializer_list<const char*> columns) {
        const auto row = db().selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = :id").arg(L(table)), {{QStringLiteral(":id"), id}});
        if (!row) return QStringLiteral("(gone)");
        QStringList out;
        for (const char* c : columns) out << L(c) + u'=' + row->text(L(c));
        return out.join(u' ');
    }
    qint64 stockRow(const QString& kcsl, const QString& ckjj, const QString& lsjg) {
        return db().insertRow(QStringLiteral("vm64_xsgl_xsd"),
                              {{QStringLiteral("ljdh"), QStringLiteral("JY-01")}, {QStringLiteral("ljmc"), S("机油")},
                               {QStringLiteral("ljmc_ty"), QStringLiteral("@@JY")}, {QStringLiteral("dw"), S("桶")},
                               {QStringLiteral("kw"), QStringLiteral("A-01")}, {QStringLiteral("kcsl"), kcsl},
                               {QStringLiteral("ckjj"), ckjj}, {QStringLiteral("ckjj_px"), fmt::moneyCell(ckjj)},
                               {QStringLiteral("lsjg"), lsjg}, {QStringLiteral("lsjg_px"), fmt::moneyCell(lsjg)},
                               {QStringLiteral("pfjg"), kWholesale}, {QStringLiteral("tbjg"), kWholesale},
                               {QStringLiteral("sfrk"), QStringLiteral("1")}});
    }
};

// A dialog opened on a stored line, and what must not change when it is confirmed untouched.
struct Opened {
    std::unique_ptr<QWidget> dialog;
    std::function<QString()> figures;
};

// The dialog `screen` as its opener makes it: created with the opener's texts, which the screen
// and then the generic arguments write into its boxes.
std::unique_ptr<QWidget> openAsTheOpenerDoes(App& app, const char* screen, const ui::ScreenArgs& args) {
    QWidget* w = app.screens.create(L(screen), app.ctx, nullptr, args);
    if (w) ui::applyScreenArgs(w, args);
    return std::unique_ptr<QWidget>(w);
}

// 入库单 修改 (F2) on lines imported from a sheet, its figures as the cells render them.
Opened stockInLine(App& app) {
    const QString n = reserveDocNumber(app.session(), DocKind::RK);
    ImportSheet sheet;
    sheet.sheetName = QStringLiteral("Sheet1");
    sheet.columns = {S("名称"), S("数量"), S("进价"), S("零售"), S("批发"), S("调拨")};
    sheet.records = {{S("机油"), kQty, QStringLiteral("2.35"), kRetail, kWholesale, kWholesale},
                     {S("火花塞"), QStringLiteral("3"), kRetail, kRetail, kWholesale, kQty}};
    const ColumnMap map{{QStringLiteral("ljmc"), S("名称")}, {QStringLiteral("kcsl"), S("数量")}, {QStringLiteral("ckjj"), S("进价")},
                        {QStringLiteral("lsjg"), S("零售")}, {QStringLiteral("pfjg"), S("批发")}, {QStringLiteral("tbjg"), S("调拨")}};
    stockin::StockInImportRules(app.session()).importLines(n, sheet, map);
    stockin::StockInBillRules rules(app.session());
    const qint64 id = app.db().scalar(QStringLiteral("SELECT id FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh AND xh = '1'"),
                                      {{QStringLiteral(":dh"), n}}).toLongLong();
    // The bill's 修改 hands the line over so.
    const auto r = rules.line(id);
    return {openAsTheOpenerDoes(app, "TForm_rkd_xg", TForm_rkgl_rkd::lineEditArgs(*r, id)), [&app, id, n] {
                return app.figures("vm64_rkgl_rkd_kd", id,
                                   {"kcsl", "sl_kts", "ckjj", "ckjj_px", "jh_zje", "jh_zje_px", "lsjg", "lsjg_px", "lsjg_zje",
                                    "lsjg_zje_px", "pfjg", "pfjg_px", "tbjg", "tbjg_px"}) +
                       S(" 配件金额=") + stockin::StockInBillRules(app.session()).openLines(n).parts.text();
            }};
}

// A sales line of 21.117 taken from stock at the imported price 2.64495, at the cost 1.62495.
struct SoldLine {
    QString number;
    qint64 stock = 0, line = 0;
};

SoldLine soldLine(App& app) {
    SoldLine s;
    s.stock = app.stockRow(QStringLiteral("50"), kWholesale, kRetail);
    sales::SalesBillRules rules(app.session());
    s.number = rules.newNumber(QStringLiteral("XS"));
    s.line = rules.addLine(s.number, s.stock, {QStringLiteral("JY-01"), S("机油"), kQty, QStringLiteral("2.64"), QStringLiteral("2.64")});
    // The prices as a line of an earlier release stored them, with every decimal of the stock row;
    // each amount from every decimal.
    const Money q = *Money::parse(kQty), p = *Money::parse(kRetail), c = *Money::parse(kWholesale);
    Params v{{QStringLiteral(":id"), s.line}};
    for (const char* col : {"sxsj", "kddj"}) {
        v.insert(QStringLiteral(":") + L(col), kRetail);
        v.insert(QStringLiteral(":") + L(col) + QStringLiteral("_px"), fmt::px(p));
        v.insert(QStringLiteral(":") + L(col) + QStringLiteral("_px_zzs"), fmt::tax(p));
        v.insert(QStringLiteral(":") + L(col) + QStringLiteral("_hj"), fmt::amount(p * q));
        v.insert(QStringLiteral(":") + L(col) + QStringLiteral("_hj_px"), fmt::px(p * q));
    }
    v.insert(QStringLiteral(":pl"), fmt::amount((p - c) * q));
    v.insert(QStringLiteral(":pl_px"), fmt::px((p - c) * q));
    app.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET sxsj = :sxsj, sxsj_px = :sxsj_px, sxsj_px_zzs = :sxsj_px_zzs, "
                                 "sxsj_hj = :sxsj_hj, sxsj_hj_px = :sxsj_hj_px, kddj = :kddj, kddj_px = :kddj_px, "
                                 "kddj_px_zzs = :kddj_px_zzs, kddj_hj = :kddj_hj, kddj_hj_px = :kddj_hj_px, kv_pjlr = :pl, "
                                 "kv_pjlr_px = :pl_px WHERE id = :id"),
                  v);
    return s;
}

// 销售开单[修改] on that line.
Opened salesLine(App& app) {
    const SoldLine s = soldLine(app);
    auto* d = new SalesLineDialog(app.ctx, nullptr, SalesLineDialog::Variant::Edit, s.line, s.number, QString());
    return {std::unique_ptr<QWidget>(d), [&app, s] {
                return app.figures("vm64_xsgl_xsd_kd", s.line,
                                   {"sl", "sl_kts", "sxsj", "sxsj_px", "sxsj_px_zzs", "sxsj_hj", "sxsj_hj_px", "kddj", "kddj_px",
                                    "kddj_px_zzs", "kddj_hj", "kddj_hj_px", "cbj", "cbj_px", "cbj_hj", "cbj_hj_px", "kv_pjlr",
                                    "kv_pjlr_px"}) +
                       S(" 库存=") + app.figures("vm64_xsgl_xsd", s.stock, {"kcsl"}) + S(" 配件金额=") +
                       sales::SalesBillRules(app.session()).lineTotals(s.number).parts.text();
            }};
}

// An order line of 21.117 at 2.64495, typed by hand.
std::pair<QString, qint64> orderLine(App& app) {
    const QString n = reserveDocNumber(app.session(), DocKind::DH);
    inventory::OrderLineInput in;
    in.ljdh = QStringLiteral("JY-01");
    in.ljmc = S("机油");
    in.ljjm = QStringLiteral("JY");
    in.kcsl = kQty;
    in.ckjj = kRetail;
    return {n, inventory::OrderBillRules(app.session()).addLine(n, inventory::LineDialog::Manual, in)};
}

std::function<QString()> orderFigures(App& app, const QString& n, qint64 id) {
    return [&app, n, id] {
        return app.figures("vm64_dhgl_dhd_kd", id, {"kcsl", "ckjj", "ckjj_px", "jh_zje", "jh_zje_px"}) + S(" 配件金额=") +
               inventory::OrderBillRules(app.session()).summary(n).amount.text();
    };
}

// 订货单开单【修改】 (修改 of the order bill).
Opened orderLineTypedByHand(App& app) {
    const auto [n, id] = orderLine(app);
    const auto l = inventory::OrderBillRules(app.session()).line(id);
    return {openAsTheOpenerDoes(app, "TForm_dhd_kd", TForm_rkgl_dhd::lineEditArgs(*l, id, n)), orderFigures(app, n, id)};
}

// 订货开单[修改] (是－修改 on a part picked again).
Opened orderLineOfAPickedPart(App& app) {
    const auto [n, id] = orderLine(app);
    const auto l = inventory::OrderBillRules(app.session()).line(id);
    return {openAsTheOpenerDoes(app, "TForm_dhgl_kd_xg", TForm_rkgl_dhd::pickedLineEditArgs(*l, id, n)), orderFigures(app, n, id)};
}

// 退货开单修改 of a stock-in return: 21.117 returned at 1.62495 of a line bought at 2.64495.
Opened stockInReturnLine(App& app) {
    const QString bill = reserveDocNumber(app.session(), DocKind::RK);
    stockin::PartRecord p;
    p.ljdh = QStringLiteral("JY-01");
    p.ljmc = S("机油");
    p.ljjm = QStringLiteral("JY");
    p.kcsl = QStringLiteral("30");
    p.ckjj = QStringLiteral("2.64");
    p.lsjg = p.pfjg = p.tbjg = QStringLiteral("3");
    stockin::StockInBillRules(app.session()).addLine(bill, p);
    stockin::BillHeader h;
    h.vm_rq = QStringLiteral("2026-12-14");
    h.wldw = S("宏达汽配");
    h.fkfs = S("挂帐");
    stock::StockPosting(app.session()).post(bill, h);
    const qint64 bought = app.db().scalar(QStringLiteral("SELECT id FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), bill}}).toLongLong();
    app.db().exec(QStringLiteral("UPDATE vm64_rkgl_rkd_kd SET ckjj = :c WHERE id = :id"), {{QStringLiteral(":c"), kRetail}, {QStringLiteral(":id"), bought}});
    stockin::StockInReturnRules rules(app.session());
    const QString n = rules.newNumber();
    const qint64 id = rules.addLine(n, bought, kQty, kWholesale);
    auto* d = new TForm_rkgl_thd_kd(app.ctx, nullptr, ui::ReturnLineDialog::Variant::Edit, id, n);
    return {std::unique_ptr<QWidget>(d), [&app, id, n, bought] {
                return app.figures("vm64_rkgl_rkd_kd_th", id,
                                   {"sl", "thdj", "thdj_px", "thdj_hj", "thdj_hj_px", "ckjj", "ckjj_px", "jh_zje", "jh_zje_px"}) +
                       S(" 入库行=") + app.figures("vm64_rkgl_rkd_kd", bought, {"sl_th", "sl_kts"}) + S(" 应退金额=") +
                       stockin::StockInReturnRules(app.session()).totals(n).refund.text();
            }};
}

// 退货开单修改 of a sales return: 21.117 returned at 1.62495 of the sales line above.
Opened salesReturnLine(App& app) {
    const SoldLine s = soldLine(app);
    sales::SalesReturnRules rules(app.session());
    const QString n = rules.newNumber();
    const qint64 id = rules.addLine(n, s.line, kQty, kWholesale);
    auto* d = new TForm_xsgl_thd_kd(app.ctx, nullptr, ui::ReturnLineDialog::Variant::Edit, id, n);
    return {std::unique_ptr<QWidget>(d), [&app, id, n, s] {
                return app.figures("vm64_xsgl_xsd_kd_th", id,
                                   {"sl", "thdj", "thdj_px", "thdj_hj", "thdj_hj_px", "sxsj", "sxsj_hj", "kddj", "kddj_hj", "cbj",
                                    "cbj_hj"}) +
                       S(" 销售行=") + app.figures("vm64_xsgl_xsd_kd", s.line, {"sl_th", "sl_kts"}) + S(" 应退金额=") +
                       sales::SalesReturnRules(app.session()).totals(n).refund.text();
            }};
}

// A repair order with a parts line of 21.117 at 2.64495 from stock costing 1.62495, a labour line
// and an other item of 2.64495 billed 21.117.
struct Workshop {
    QString order;
    qint64 stock = 0, part = 0, labour = 0, other = 0;
};

Workshop workshop(App& app) {
    Workshop w;
    app.session().reloadSettings();
    w.order = repair::NumberingSet(app.session()).reserve(QStringLiteral("WX"), QStringLiteral("2026-12-14"));
    w.stock = app.stockRow(QStringLiteral("50"), kWholesale, kRetail);
    repair::RepairLineRules rules(app.session());
    const QString normal = S("正常开单");
    repair::PartsEntry p;
    p.glid = w.stock;
    p.vm_dh = w.order;
    p.mode = normal;
    p.ljdh = QStringLiteral("JY-01");
    p.ljmc = S("机油");
    p.dw = S("桶");
    p.sl = *Money::parse(kQty);
    p.xsdj = p.kddj = *Money::parse(kRetail);
    w.part = rules.addPart(p);
    repair::LabourEntry l;
    l.vm_dh = w.order;
    l.mode = normal;
    l.wxxmbm = QStringLiteral("BY01");
    l.wxxmmc = S("保养");
    l.bzgs = QStringLiteral("1.5");
    l.tcbl = QStringLiteral("10");
    l.gsf = *Money::parse(kRetail);
    l.kdgs = *Money::parse(kQty);
    w.labour = rules.saveLabour(l);
    repair::OtherEntry o;
    o.vm_dh = w.order;
    o.mode = normal;
    o.qtxmdm = QStringLiteral("QT01");
    o.qtxmmc = S("洗车");
    o.je = *Money::parse(kRetail);
    o.kdje = *Money::parse(kQty);
    w.other = rules.saveOther(o);
    return w;
}

QString repairFigures(App& app, const Workshop& w) {
    const repair::LineSums s = repair::RepairOrderRules(app.session()).sums(w.order);
    return app.figures("kv_wxgl_wxd_wxpj", w.part,
                       {"sl", "ckjj", "ckjj_px", "xsdj", "xsdj_px", "xsje", "xsje_px", "kddj", "kddj_px", "kdje", "kdje_px", "ckje",
                        "ckje_px", "kv_pjlr", "kv_pjlr_px", "kc_sl"}) +
           u' ' + app.figures("kv_wxgl_wxd_wxxm", w.labour, {"gsf", "gsf_px", "kdgs", "kdgs_px", "tcgz"}) + u' ' +
           app.figures("kv_wxgl_wxd_qtxm", w.other, {"je", "je_px", "kdje", "kdje_px"}) + S(" 库存=") +
           app.figures("vm64_xsgl_xsd", w.stock, {"kcsl"}) +
           QStringLiteral(" sums=%1/%2/%3/%4/%5/%6/%7")
               .arg(s.gsf.text(), s.gsfBilled.text(), s.clf.text(), s.clfBilled.text(), s.clfCost.text(), s.qtfy.text(),
                    s.qtfyBilled.text());
}

// The repair order's 修改 on the line `id` of `kind`, in the dialog `screen`.
Opened repairLine(App& app, repair::LineKind kind, const char* screen) {
    const Workshop w = workshop(app);
    const qint64 id = kind == repair::LineKind::Parts ? w.part : kind == repair::LineKind::Labour ? w.labour : w.other;
    ui::ScreenArgs args;
    args.texts = *repair::RepairLineRules(app.session()).lineForEdit(kind, id);
    args.texts.insert(QStringLiteral("vm_dh"), w.order);
    args.texts.insert(QStringLiteral("id"), QString::number(id));
    if (kind == repair::LineKind::Parts) args.texts.insert(QStringLiteral("cphm"), S("浙B12345"));
    return {openAsTheOpenerDoes(app, screen, args), [&app, w] { return repairFigures(app, w); }};
}

Opened repairPartsLine(App& app) { return repairLine(app, repair::LineKind::Parts, "TForm_wxgl_wxll_kd1"); }
Opened repairLabourLine(App& app) { return repairLine(app, repair::LineKind::Labour, "TForm_wxgl_wxxm_kd"); }
Opened repairOtherLine(App& app) { return repairLine(app, repair::LineKind::Other, "TForm_wxgl_qtxm_kd"); }

}  // namespace

TEST(KeptFigures, ALineConfirmedWithNothingTypedIsWrittenBackAsItWasStored) {
    struct Case {
        const char* dialog;
        Opened (*open)(App&);
    };
    const Case cases[] = {
        {"入库单开单【修改】", stockInLine},
        {"销售开单[修改]", salesLine},
        {"订货单开单【修改】", orderLineTypedByHand},
        {"订货开单[修改]", orderLineOfAPickedPart},
        {"入库退货 退货开单修改", stockInReturnLine},
        {"销售退货 退货开单修改", salesReturnLine},
        {"维修配件－修改", repairPartsLine},
        {"维修项目－开单 (修改)", repairLabourLine},
        {"其它项目－开单 (修改)", repairOtherLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        App app;
        test::Messages msg;
        Opened o = c.open(app);
        ASSERT_TRUE(o.dialog);
        const QString before = o.figures();
        // The stored figures are the issue's, to their last decimal.
        EXPECT_TRUE(before.contains(u'=' + kQty + u' ') && before.contains(u'=' + kRetail)) << before.toStdString();
        o.dialog->show();
        QApplication::setActiveWindow(o.dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(o.dialog.get()));
        QTest::keyClick(o.dialog.get(), Qt::Key_F1);
        EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'\n').toStdString();
        EXPECT_FALSE(o.dialog->isVisible());  // written, and closed
        EXPECT_EQ(o.figures().toStdString(), before.toStdString());
    }
}

// Typed over, a price is the user's: written "0.00" where its line writes typed prices so, its
// amounts from it; the figures nobody typed over stay as stored.
TEST(KeptFigures, ATypedPriceIsWrittenAsTypedBesideTheFiguresKeptAsStored) {
    App app;
    test::Messages msg;
    Opened o = stockInLine(app);
    o.dialog->show();
    QApplication::setActiveWindow(o.dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(o.dialog.get()));
    auto* retail = o.dialog->findChild<QLineEdit*>(QStringLiteral("lsjg"));
    ASSERT_TRUE(retail);
    EXPECT_EQ(retail->text(), kRetail);
    retail->setFocus();
    retail->selectAll();
    QTest::keyClicks(retail, QStringLiteral("3"));
    QTest::keyClick(o.dialog.get(), Qt::Key_F1);
    EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'\n').toStdString();
    // 21.117 × 3 = 63.351; the quantity, the cost and the other prices as the sheet had them.
    EXPECT_EQ(o.figures().toStdString(), S("kcsl=21.117 sl_kts=21.117 ckjj=2.35 ckjj_px=2.35 jh_zje=49.62 jh_zje_px=49.62 lsjg=3.00 lsjg_px=3.00 "
                             "lsjg_zje=63.35 lsjg_zje_px=63.35 pfjg=1.62495 pfjg_px=1.62 tbjg=1.62495 tbjg_px=1.62 配件金额=57.55")
                                         .toStdString());
}

// The retail, wholesale and transfer prices proposed on Enter in the price boxes come from the one
// cost, every decimal of it and of the factor: typed 4.995 in the catalogue's cost box (which keeps
// showing it whole, as the record keeps it), or stored so in the boxes of two decimals.
TEST(KeptFigures, PricesAreProposedFromTheOneCostReadInFull) {
    struct Case {
        const char* dialog;
        const char* cost;
        const char* factors;  // 零售/批发/调拨
        const char* proposed;
        const char* shown;  // the cost box afterwards: whole, "0.00" while it has two decimals at most
    };
    const Case cases[] = {
        {"TForm_ljzldy_lr", "4.995", "1.5/1.2/1.1", "7.49/5.99/5.49", "4.995"},
        {"TForm_ljzldy_lr", "50", "1.16667/1.16667/1.16667", "58.33/58.33/58.33", "50.00"},
        {"TForm_rkd_xg", "4.995", "1.5/1.2/1.1", "7.49/5.99/5.49", "4.995"},
        {"TForm_rkd_xg", "50", "1.16667/1.16667/1.16667", "58.33/58.33/58.33", "50.00"},
        {"TForm_xsgl_rk", "4.995", "1.5/1.2/1.1", "7.49/5.99/5.49", "4.995"},
        {"TForm_xsgl_rk", "50", "1.16667/1.16667/1.16667", "58.33/58.33/58.33", "50.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 × %3").arg(L(c.dialog), L(c.cost), L(c.factors)).toStdString());
        App app;
        test::Messages msg;
        const QStringList f = L(c.factors).split(u'/');
        app.db().exec(QStringLiteral("UPDATE vm64_xtsz_xtcs SET xsjg = :a, pfjg = :b, tbjg = :c"),
                      {{QStringLiteral(":a"), f[0]}, {QStringLiteral(":b"), f[1]}, {QStringLiteral(":c"), f[2]}});
        app.session().reloadSettings();
        const bool catalogue = L(c.dialog) == QStringLiteral("TForm_ljzldy_lr");
        std::unique_ptr<QWidget> d;
        if (catalogue) {
            auto* lr = new TForm_ljzldy_lr(app.ctx, nullptr);
            lr->startNew();
            d.reset(lr);
        } else {
            // A stored cost handed over by the opener: the box of two decimals shows it as stored.
            ui::ScreenArgs args;
            args.texts = {{QStringLiteral("ljmc"), S("机油")}, {QStringLiteral("kcsl"), QStringLiteral("1")}, {QStringLiteral("ckjj"), L(c.cost)},
                          {QStringLiteral("lsjg"), QStringLiteral("0")}, {QStringLiteral("pfjg"), QStringLiteral("0")},
                          {QStringLiteral("tbjg"), QStringLiteral("0")}};
            d = openAsTheOpenerDoes(app, c.dialog, args);
        }
        ASSERT_TRUE(d);
        d->show();
        QApplication::setActiveWindow(d.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        auto box = [&d](const char* name) { return d->findChild<QLineEdit*>(L(name)); };
        QLineEdit* cost = box("ckjj");
        ASSERT_TRUE(cost);
        if (catalogue) {
            cost->setFocus();
            cost->selectAll();
            QTest::keyClicks(cost, L(c.cost));
        }
        QTest::keyClick(cost, Qt::Key_Return);
        QTest::keyClick(box("lsjg"), Qt::Key_Return);
        QTest::keyClick(box("pfjg"), Qt::Key_Return);
        EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'\n').toStdString();
        EXPECT_EQ(box("lsjg")->text() + u'/' + box("pfjg")->text() + u'/' + box("tbjg")->text(), L(c.proposed));
        EXPECT_EQ(cost->text(), L(c.shown));
    }
}

// Every box of a factor or a rate takes each decimal typed, as the settings' price factors do:
// what is computed from it (a re-pricing, a bill's tax, a commission) reads it in full.
TEST(KeptFigures, FactorAndRateBoxesTakeEveryDecimalTyped) {
    struct Case {
        const char* screen;
        const char* box;
        const char* typed;
    };
    const Case cases[] = {
        {"TForm_xtgl_xtsz", "xsjg", "1.16667"},           // 系统设置: 零售价格 factor
        {"Tkcgl_kccx_tj_Form", "ckjj", "1.16667"},        // 库存查询调价 (each of its four boxes: the stock test)
        {"TForm_xtgl_sjdy", "sl", "13.123456"},           // 数据定义: an invoice type's tax rate
        {"TForm_jbxx_wxsjdy", "tcbl", "12.345678"},       // 维修数据定义: a labour item's commission percentage
        {"TForm_jbxx_wxsjdy", "se", "0.171717"},          // 维修数据定义: a tax rate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(L(c.screen), L(c.box)).toStdString());
        App app;
        test::Messages msg;
        std::unique_ptr<QWidget> w(app.screens.create(L(c.screen), app.ctx, nullptr, {}));
        ASSERT_TRUE(w);
        auto* box = w->findChild<QLineEdit*>(L(c.box));
        ASSERT_TRUE(box);
        // The page that holds the box is the one shown.
        for (QWidget* page = box; page->parentWidget(); page = page->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget())) stack->setCurrentWidget(page);
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, L(c.typed));
        EXPECT_EQ(box->text(), L(c.typed));
        EXPECT_TRUE(msg.texts.isEmpty()) << msg.texts.join(u'\n').toStdString();
    }
}

// The repair order: amounts with tax on top, save, the vehicle file, settlement states, void,
// abandoning, and one transaction per command (a failure in the middle leaves nothing).
#include "repairfixture.h"

#include "repair/repairurgent.h"

#include "repair/estimate.h"
#include "text/formats.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using namespace kv::repair;
using kv::test::Workshop;

namespace {

Row header(Workshop& w, const QString& number) {
    return *w.db().selectOne(QStringLiteral("SELECT * FROM kv_wxgl_wxd WHERE vm_dh = :n"), {{QStringLiteral(":n"), number}});
}

}  // namespace

TEST(RepairAmounts, TaxOnTopOfTheBase) {
    struct Case {
        const char *gsf, *clf, *wjgf, *qtfy, *yhje, *rate, *ssje;
        const char *base, *se, *ysje, *sqje;
    } cases[] = {
        {"100", "50", "0", "0", "10", "0.17", "0", "140", "23.8", "163.8", "163.8"},
        {"100", "50", "0", "0", "10", "0.17", "163.8", "140", "23.8", "163.8", "0"},
        {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
        {"33.33", "0", "0", "0", "0", "0.06", "0", "33.33", "2", "35.33", "35.33"},        // 1.9998 to the cent
        {"10.01", "20.02", "5", "3.5", "0", "0.13", "20", "38.53", "5.01", "43.54", "23.54"},
        {"100", "0", "0", "0", "120", "0.17", "0", "-20", "-3.4", "-23.4", "-23.4"},      // discount above the base
    };
    for (const Case& c : cases) {
        auto m = [](const char* t) { return Money::parse(QString::fromLatin1(t)).value(); };
        const OrderAmounts a = computeOrderAmounts(m(c.gsf), m(c.clf), m(c.wjgf), m(c.qtfy), m(c.yhje), m(c.rate), m(c.ssje));
        SCOPED_TRACE(c.base);
        EXPECT_EQ(fmt::amount(a.base), QString::fromLatin1(c.base));
        EXPECT_EQ(fmt::amount(a.se), QString::fromLatin1(c.se));
        EXPECT_EQ(fmt::amount(a.ysje), QString::fromLatin1(c.ysje));
        EXPECT_EQ(fmt::amount(a.sqje), QString::fromLatin1(c.sqje));
    }
    // Payment methods: on account pays nothing (also as stored with a blank around it), any other
    // pays what is due.
    EXPECT_TRUE(paidFor(QStringLiteral("挂帐"), Money::fromInt(50)).isZero());
    EXPECT_TRUE(paidFor(QStringLiteral(" 挂帐\u3000"), Money::fromInt(50)).isZero());
    EXPECT_EQ(paidFor(QStringLiteral("现金"), Money::fromInt(50)), Money::fromInt(50));
    // The settlement sheet's billed totals: outside work, billed lines, discount, tax on top.
    LineSums s;
    s.gsfBilled = Money::fromInt(150);
    s.clfBilled = Money::fromInt(110);
    s.qtfyBilled = Money::fromInt(40);
    const BilledTotals b = billedTotals(s, Money::fromInt(20), Money::fromInt(20), Money::parse(QStringLiteral("0.1")).value());
    EXPECT_EQ(fmt::px(b.se), QStringLiteral("30.00"));
    EXPECT_EQ(fmt::px(b.total), QStringLiteral("330.00"));
}

TEST(RepairOrder, SaveWritesHeaderStampsLabourAndFilesTheVehicle) {
    Workshop w;
    RepairLineRules lines(w.f.session());
    RepairOrderRules rules(w.f.session());
    lines.saveLabour(w.labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QStringLiteral("100"), QStringLiteral("120")));
    lines.saveLabour(w.labour(QStringLiteral("BJ01"), QStringLiteral("钣金"), QStringLiteral("80"), QStringLiteral("90"), QStringLiteral("开大单")));
    lines.addPart(w.part(w.oil, QStringLiteral("1"), QStringLiteral("50")));
    OrderHeader h = w.header();
    h.yhje = Money::fromInt(10);
    h.se_z = QStringLiteral("0.17");
    h.vm_hzrq = QStringLiteral("2026-12-15");
    h.scwxrq_lc = RepairOrderRules::kLastVisit;
    const SaveResult r = rules.save(w.order, h);
    EXPECT_TRUE(r.vehicleAdded);
    const Row row = header(w, w.order);
    auto t = [&](const char* c) { return row.text(QString::fromLatin1(c)); };
    EXPECT_EQ(t("save_bs"), QStringLiteral("1"));
    EXPECT_EQ(t("kd"), QStringLiteral("0"));
    EXPECT_EQ(t("dqzt"), QStringLiteral("接车"));
    EXPECT_EQ(t("gsf") + u'/' + t("gsf_px"), QStringLiteral("100/100.00"));
    EXPECT_EQ(t("clf") + u'/' + t("clf_px"), QStringLiteral("50/50.00"));
    EXPECT_EQ(t("se") + u'/' + t("se_px"), QStringLiteral("23.8/23.80"));
    EXPECT_EQ(t("ysje") + u'/' + t("sqje"), QStringLiteral("163.8/163.8"));
    EXPECT_EQ(t("ssje") + u'/' + t("ssje_px"), QStringLiteral("0/0.00"));
    EXPECT_EQ(t("gsf_kd") + u'/' + t("clf_kd") + u'/' + t("clf_cbj") + u'/' + t("qtfy_kd"), QStringLiteral("210/50/40/0"));
    EXPECT_EQ(t("kdzje") + u'/' + t("kdzje_px"), QStringLiteral("260.00/260.00"));
    EXPECT_EQ(t("se_z"), QStringLiteral("0.17"));
    EXPECT_EQ(t("vm_hzrq") + u'/' + t("nd_sj_bs") + u'/' + t("nd_sj1"), QStringLiteral("2026-12-15/1/2026-12-15"));
    EXPECT_EQ(t("vm_hfrq"), QString());
    EXPECT_EQ(t("cphm_ty"), QStringLiteral("@@ZB12345"));
    EXPECT_EQ(t("khmc_ty"), QStringLiteral("@@NBSDWL"));
    EXPECT_EQ(t("vm_rq") + u' ' + t("vm_sj"), QStringLiteral("2026-12-14 09:05:07"));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxxm WHERE kd = '1' AND vm_kdrq = '2026-12-14'")), 2);
    // The vehicle joined the file once.
    const auto v = w.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_clda"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text(QStringLiteral("khmc")), QStringLiteral("宁波顺达物流"));
    EXPECT_EQ(v->text(QStringLiteral("tzwl")), QStringLiteral("否"));
    EXPECT_EQ(v->text(QStringLiteral("wbdm")), w.f.session().wubi().code(QStringLiteral("宁波顺达物流")));
    EXPECT_FALSE(rules.save(w.order, h).vehicleAdded);
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_khgl_clda")), 1);
    // An empty plate never joins the file; unticking the repay date leaves what was stored.
    h.cphm.clear();
    h.vm_hzrq.clear();
    EXPECT_FALSE(rules.save(w.order, h).vehicleAdded);
    EXPECT_EQ(header(w, w.order).text(QStringLiteral("vm_hzrq")), QStringLiteral("2026-12-15"));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_khgl_clda")), 1);
    // A header deleted meanwhile: the save says so and writes nothing.
    w.db().exec(QStringLiteral("DELETE FROM kv_wxgl_wxd"));
    EXPECT_TRUE(test::errorOf([&] { rules.save(w.order, h); }).contains(QStringLiteral("已不存在")));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd")), 0);
}

TEST(RepairOrder, SettlementStates) {
    Workshop w;
    RepairOrderRules rules(w.f.session());
    RepairLineRules lines(w.f.session());
    // No line: nothing to settle.
    EXPECT_TRUE(test::errorOf([&] { rules.settle(w.order, w.header()); }).contains(QStringLiteral("不能结算")));
    lines.saveLabour(w.labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QStringLiteral("100"), QStringLiteral("100")));
    // The checks in their order, each naming its field.
    struct Check {
        const char* plate;
        const char* method;
        const char* date;
        const char* message;
        const char* field;
    } checks[] = {
        {"", "", "", "【车牌号码】不能为空！", "cphm"},
        {"浙B1", "", "", "【付款方式】不能为空！", "vm_fkfs"},
        {"浙B1", "现金", "", "【开单日期】不能为空！", "kdrq"},
    };
    for (const Check& c : checks) {
        OrderHeader h = w.header(QString::fromUtf8(c.plate), QString::fromUtf8(c.method));
        h.kdrq = QString::fromLatin1(c.date);
        const Status s = rules.checkSettle(h);
        EXPECT_EQ(s.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(s.field(), QString::fromLatin1(c.field));
        EXPECT_EQ(test::errorOf([&] { rules.settle(w.order, h); }), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(header(w, w.order).text(QStringLiteral("save_bs")), QStringLiteral("0"));
    // On account: nothing received, all owed; settled once.
    OrderHeader h = w.header(QStringLiteral("浙B12345"), QStringLiteral("挂帐"));
    h.dqzt = kStateInRepair;
    h.vm_hzrq = QStringLiteral("2026-12-31");
    const SaveResult r = rules.settle(w.order, h);
    EXPECT_EQ(fmt::amount(r.amounts.sqje), QStringLiteral("100"));
    Row row = header(w, w.order);
    EXPECT_EQ(row.text(QStringLiteral("kd")), QStringLiteral("1"));
    EXPECT_EQ(row.text(QStringLiteral("ssje")), QStringLiteral("0"));
    EXPECT_EQ(row.text(QStringLiteral("sqje")), QStringLiteral("100"));
    EXPECT_EQ(row.text(QStringLiteral("nd_sj_bs")), QStringLiteral("1"));
    EXPECT_EQ(row.text(QStringLiteral("dqzt")), QStringLiteral("在修"));
    EXPECT_EQ(test::errorOf([&] { rules.settle(w.order, h); }), QStringLiteral("维修单【%1】已经结算，不能重复结算！").arg(w.order));
    // A settled order can still be saved; it stays settled, and closing its window keeps it.
    h.zy = QStringLiteral("补记");
    rules.save(w.order, h);
    row = header(w, w.order);
    EXPECT_EQ(row.text(QStringLiteral("kd")) + row.text(QStringLiteral("zy")), QStringLiteral("1补记"));
    // But it keeps what its settling asked of it: a save that empties the plate, the payment method
    // or the date is refused as 结算 refuses it, and nothing of it is written.
    for (const Check& c : checks) {
        OrderHeader emptied = h;
        emptied.cphm = QString::fromUtf8(c.plate);
        emptied.vm_fkfs = QString::fromUtf8(c.method);
        emptied.kdrq = QString::fromLatin1(c.date);
        emptied.zy = QStringLiteral("不应保存");
        const QString error = test::errorOf([&] { rules.save(w.order, emptied); });
        EXPECT_EQ(error, QString::fromUtf8(c.message));
        EXPECT_EQ(header(w, w.order).text(QStringLiteral("zy")) + header(w, w.order).text(QStringLiteral("vm_fkfs")), QStringLiteral("补记挂帐"));
        // Nor is a line written while the window holds that header (labour, parts from stock, other
        // items, urgent parts, a change, a delete or a mechanic dispatched): each is refused at the
        // box before anything is written, so the lines, the stock and the header stay as the order
        // was settled.
        const auto state = [&] {
            return w.text(QStringLiteral("SELECT group_concat(id || ':' || gsf || ':' || COALESCE(zxr, ''), ' ') FROM kv_wxgl_wxd_wxxm")) + u'|' +
                   QString::number(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj"))) + u'|' +
                   QString::number(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_qtxm"))) + u'|' + w.kcsl(w.oil) + u'|' +
                   header(w, w.order).text(QStringLiteral("gsf")) + u'/' + header(w, w.order).text(QStringLiteral("ysje"));
        };
        const QString settledState = state();
        const qint64 labourLine = w.db().scalar(QStringLiteral("SELECT id FROM kv_wxgl_wxd_wxxm ORDER BY id LIMIT 1")).toLongLong();
        repair::LabourEntry changed = w.labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QStringLiteral("150"), QStringLiteral("150"));
        changed.id = labourLine;
        repair::PartsEntry issued = w.part(w.oil, QStringLiteral("1"), QStringLiteral("55"));
        repair::OtherEntry otherItem = w.other(QStringLiteral("洗车"), QStringLiteral("20"), QStringLiteral("20"));
        repair::UrgentPartEntry urgent;
        urgent.vm_dh = w.order;
        urgent.mode = QStringLiteral("正常开单");
        urgent.ljmc = QStringLiteral("水泵总成");
        urgent.sl = urgent.nhsl = Money::fromInt(1);
        urgent.sxsj = urgent.kddj = Money::fromInt(300);
        for (auto* window : {&changed.window, &issued.window, &otherItem.window, &urgent.window}) *window = emptied;
        const std::pair<const char*, std::function<void()>> lineCommands[] = {
            {"labour", [&] { lines.saveLabour(changed); }},
            {"parts", [&] { lines.addPart(issued); }},
            {"other", [&] { lines.saveOther(otherItem); }},
            {"urgent", [&] { repair::RepairUrgentRules(w.f.session()).add(urgent); }},
            {"delete", [&] { rules.deleteLine(LineKind::Labour, w.order, labourLine, emptied); }},
            {"dispatch", [&] { lines.assignMechanic(labourLine, QStringLiteral("张师傅"), emptied); }},
        };
        for (const auto& [what, command] : lineCommands) {
            const Status refused = capture(command);
            EXPECT_EQ(refused.message(), QString::fromUtf8(c.message)) << what;
            EXPECT_EQ(refused.field(), QString::fromLatin1(c.field)) << what;
            EXPECT_EQ(state(), settledState) << what;
        }
        EXPECT_EQ(rules.windowTaken(w.order, emptied).field(), QString::fromLatin1(c.field));
    }
    // With the header as it was settled, a line is taken, and the save after it.
    EXPECT_TRUE(rules.windowTaken(w.order, h));
    repair::OtherEntry taken = w.other(QStringLiteral("洗车"), QStringLiteral("20"), QStringLiteral("20"));
    taken.window = h;
    lines.saveOther(taken);
    const qint64 dispatched = w.db().scalar(QStringLiteral("SELECT id FROM kv_wxgl_wxd_wxxm ORDER BY id LIMIT 1")).toLongLong();
    EXPECT_TRUE(lines.assignMechanic(dispatched, QStringLiteral("张师傅"), h));
    rules.save(w.order, h);
    EXPECT_EQ(header(w, w.order).text(QStringLiteral("qtfy")), QStringLiteral("20"));
    EXPECT_EQ(w.text(QStringLiteral("SELECT zxr FROM kv_wxgl_wxd_wxxm WHERE id = :id"), {{QStringLiteral(":id"), dispatched}}),
              QStringLiteral("张师傅"));
    EXPECT_EQ(*rules.lastVisit(QStringLiteral("浙B12345")), QStringLiteral("上次施工日期/里程：2026-12-14/"));
    EXPECT_FALSE(rules.lastVisit(QStringLiteral("浙B99999")));
    // The history tabs of the plate.
    EXPECT_EQ(rules.historyQuery(QStringLiteral("浙B12345"))->count(), 1);
    EXPECT_EQ(rules.owingQuery(QStringLiteral("浙B12345"))->count(), 1);
    EXPECT_EQ(rules.historyQuery(QString())->count(), 0);
}

TEST(RepairOrder, AFailureInTheMiddleOfACommandLeavesNothing) {
    Workshop w;
    RepairOrderRules rules(w.f.session());
    RepairLineRules lines(w.f.session());
    lines.saveLabour(w.labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QStringLiteral("100"), QStringLiteral("100")));
    lines.addPart(w.part(w.oil, QStringLiteral("2"), QStringLiteral("55")));
    EXPECT_EQ(w.kcsl(w.oil), QStringLiteral("8"));
    Database& db = w.db();

    // The vehicle file refuses the new plate after the header was written: the settlement fails whole.
    test::failWrites(db, QStringLiteral("kv_test_fail"), QStringLiteral("BEFORE INSERT ON kv_khgl_clda"), QStringLiteral("vehicle refused"));
    EXPECT_TRUE(test::errorOf([&] { rules.settle(w.order, w.header()); }).contains(QStringLiteral("vehicle refused")));
    EXPECT_EQ(db.transactionDepth(), 0);
    Row row = header(w, w.order);
    EXPECT_EQ(row.text(QStringLiteral("kd")) + row.text(QStringLiteral("save_bs")), QStringLiteral("00"));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxxm WHERE kd = '1'")), 0);
    test::dropTrigger(db, QStringLiteral("kv_test_fail"));

    // The void fails at the last delete: the stock given back and the lines deleted come back.
    test::failWrites(db, QStringLiteral("kv_test_fail"), QStringLiteral("BEFORE DELETE ON kv_wxgl_wxd"), QStringLiteral("header kept"));
    EXPECT_TRUE(test::errorOf([&] { rules.voidOrder(w.order); }).contains(QStringLiteral("header kept")));
    EXPECT_EQ(w.kcsl(w.oil), QStringLiteral("8"));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 1);
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxxm")), 1);
    test::dropTrigger(db, QStringLiteral("kv_test_fail"));

    // Issuing a part fails at the stock row: no line, no stock moved.
    test::failWrites(db, QStringLiteral("kv_test_fail"), QStringLiteral("BEFORE UPDATE ON vm64_xsgl_xsd"), QStringLiteral("stock refused"));
    EXPECT_TRUE(test::errorOf([&] { lines.addPart(w.part(w.oil, QStringLiteral("1"), QStringLiteral("55"))); }).contains(QStringLiteral("stock refused")));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 1);
    // Deleting the line fails at the stock: the line stays.
    const qint64 line = db.scalar(QStringLiteral("SELECT id FROM kv_wxgl_wxd_wxpj")).toLongLong();
    EXPECT_TRUE(test::errorOf([&] { rules.deleteLine(LineKind::Parts, w.order, line); }).contains(QStringLiteral("stock refused")));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 1);
    test::dropTrigger(db, QStringLiteral("kv_test_fail"));

    // Without the causes everything runs through.
    rules.voidOrder(w.order);
    EXPECT_EQ(w.kcsl(w.oil), QStringLiteral("10"));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd")), 0);
}

TEST(RepairOrder, DeleteRenumbersAndCloseAbandonsOnlyEmptyOrders) {
    Workshop w;
    RepairOrderRules rules(w.f.session());
    RepairLineRules lines(w.f.session());
    // Closing an order without lines gives its number back.
    EXPECT_TRUE(rules.abandon(w.order));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd")), 0);
    w.order = NumberingSet(w.f.session()).reserve(QStringLiteral("WX"), QStringLiteral("2026-12-14"));
    const qint64 a = lines.saveLabour(w.labour(QStringLiteral("A"), QStringLiteral("一"), QStringLiteral("1"), QStringLiteral("1")));
    const qint64 b = lines.saveLabour(w.labour(QStringLiteral("B"), QStringLiteral("二"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("开大单")));
    const qint64 c = lines.saveLabour(w.labour(QStringLiteral("C"), QStringLiteral("三"), QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_FALSE(rules.abandon(w.order));
    EXPECT_TRUE(rules.deleteLine(LineKind::Labour, w.order, a));
    auto numbers = [&](qint64 id) {
        const Row r = *lines.line(LineKind::Labour, id);
        return r.text(QStringLiteral("xh")) + u'/' + r.text(QStringLiteral("xh_wdd"));
    };
    EXPECT_EQ(numbers(b), QStringLiteral("1/2"));  // a BigBillMode line keeps its normal-line number
    EXPECT_EQ(numbers(c), QStringLiteral("2/1"));
    // The title sort numbers the lines in the order shown.
    rules.renumberBy(LineKind::Labour, w.order, QStringLiteral("wxxmbm"), true);
    EXPECT_EQ(numbers(c), QStringLiteral("1/1"));
    EXPECT_EQ(numbers(b), QStringLiteral("2/2"));
    // Only the code and name titles sort the lines: another column, or another table's code,
    // numbers nothing.
    for (const char* column : {"gsf", "kdgs", "xh", "ljdh", "qtxmmc"}) {
        rules.renumberBy(LineKind::Labour, w.order, QString::fromLatin1(column), false);
        EXPECT_EQ(numbers(c), QStringLiteral("1/1")) << column;
        EXPECT_EQ(numbers(b), QStringLiteral("2/2")) << column;
    }
    // A settled order without lines is kept when its window closes.
    rules.deleteLine(LineKind::Labour, w.order, b);
    rules.deleteLine(LineKind::Labour, w.order, c);
    w.db().exec(QStringLiteral("UPDATE kv_wxgl_wxd SET kd = '1'"));
    EXPECT_FALSE(rules.abandon(w.order));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd")), 1);
}

TEST(RepairOrder, AnOrderWithPaymentsIsNotVoided) {
    Workshop w;
    RepairOrderRules rules(w.f.session());
    RepairLineRules(w.f.session()).addPart(w.part(w.oil, QStringLiteral("1"), QStringLiteral("55")));
    w.db().insertRow(QStringLiteral("kv_wxgl_cwgl_wxjsjl"), {{QStringLiteral("vm_dh"), w.order}});
    EXPECT_EQ(test::errorOf([&] { rules.voidOrder(w.order); }), QStringLiteral("维修单【%1】已有收款记录，不能作废！").arg(w.order));
    EXPECT_EQ(w.kcsl(w.oil), QStringLiteral("9"));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd")), 1);
}

// A stored header figure that the window shows and a save writes back that is no number: the
// order (or estimate) is not opened.
TEST(RepairOrder, AStoredHeaderFigureThatIsNoNumberIsRefused) {
    const struct {
        const char* column;
        const char* caption;
        bool estimateToo;
    } cases[] = {{"wjgf", "外加工费", true}, {"yhje", "优惠金额", false}, {"ssje", "实收金额", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        Workshop w;
        RepairOrderRules orders(w.f.session());
        RepairLineRules(w.f.session()).addPart(w.part(w.oil, QStringLiteral("1"), QStringLiteral("55")));
        orders.save(w.order, w.header());
        EstimateRules estimates(w.f.session());
        const QString estimate = estimates.newNumber();
        w.db().exec(QStringLiteral("UPDATE kv_wxgl_wxd SET %1 = '待定'").arg(QString::fromLatin1(c.column)));
        const QString message = QStringLiteral("单据编号为【%1】的记录中，【%2】“待定”不是数字，不能打开！");
        EXPECT_EQ(test::errorOf([&] { orders.read(w.order); }), message.arg(w.order, QString::fromUtf8(c.caption)));
        if (c.estimateToo) {
            EXPECT_EQ(test::errorOf([&] { estimates.read(estimate); }), message.arg(estimate, QString::fromUtf8(c.caption)));
        } else {
            EXPECT_NO_THROW(estimates.read(estimate));
        }
    }
}

// A stored tax rate that is no number ("17%") opens with the order, as it stands, so the shop can
// choose a rate and finish it; until then 保存 and 结算 refuse it naming the rate's box, compute no
// tax as 0 and write nothing. With a rate chosen the order saves and settles.
TEST(RepairOrder, ATaxRateThatIsNoNumberOpensAndIsRefusedBySaveAndSettleUntilChosen) {
    Workshop w;
    RepairOrderRules orders(w.f.session());
    RepairLineRules(w.f.session()).saveLabour(w.labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QStringLiteral("100"), QStringLiteral("100")));
    orders.save(w.order, w.header());
    w.db().exec(QStringLiteral("UPDATE kv_wxgl_wxd SET se_z = '17%'"));
    const QString before = w.text(QStringLiteral("SELECT se_z || '/' || se || '/' || ysje || '/' || kd FROM kv_wxgl_wxd"));

    const auto stored = orders.read(w.order);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->header.se_z, QStringLiteral("17%"));
    const OrderHeader h = stored->header;
    const struct {
        const char* command;
        std::function<void()> run;
        const char* message;
    } cases[] = {
        {"save", [&] { orders.save(w.order, h); }, "【税金率】“17%”不是数字，不能保存！"},
        {"settle", [&] { orders.settle(w.order, h); }, "【税金率】“17%”不是数字，不能结算！"},
        {"amounts", [&] { orders.amounts(w.order, h); }, "【税金率】“17%”不是数字，不能计算税金！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        try {
            c.run();
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.field(), QStringLiteral("se_z"));
        }
        EXPECT_EQ(w.text(QStringLiteral("SELECT se_z || '/' || se || '/' || ysje || '/' || kd FROM kv_wxgl_wxd")), before);
    }
    // The settling's checks name the rate too, before any question is asked.
    const Status check = orders.checkSettle(h);
    EXPECT_EQ(check.message(), QStringLiteral("【税金率】“17%”不是数字，不能结算！"));
    EXPECT_EQ(check.field(), QStringLiteral("se_z"));

    // A rate chosen: saved and settled with its tax.
    OrderHeader chosen = h;
    chosen.se_z = QStringLiteral("0.17");
    EXPECT_TRUE(orders.checkSettle(chosen));
    orders.settle(w.order, chosen);
    EXPECT_EQ(w.text(QStringLiteral("SELECT se_z || '/' || se || '/' || ysje || '/' || kd FROM kv_wxgl_wxd")), QStringLiteral("0.17/17/117/1"));
    // An empty rate is no tax.
    OrderHeader none = h;
    none.se_z = QString();
    EXPECT_EQ(orders.amounts(w.order, none).ysje.text(), QStringLiteral("100"));
}

// The sums of the lines never count a figure that is no number as 0: the window's display is
// refused naming the line; the number of lines needs no figure.
TEST(RepairOrder, TheSumsOfTheLinesNameAFigureThatIsNoNumber) {
    Workshop w;
    RepairOrderRules orders(w.f.session());
    RepairLineRules lines(w.f.session());
    const qint64 labour =
        lines.saveLabour(w.labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QStringLiteral("100"), QStringLiteral("100")));
    lines.addPart(w.part(w.filter, QStringLiteral("1"), QStringLiteral("20")));
    EXPECT_EQ(orders.sums(w.order).gsf.text(), QStringLiteral("100"));
    w.db().exec(QStringLiteral("UPDATE kv_wxgl_wxd_wxxm SET kdgs = '一百' WHERE id = :id"), {{QStringLiteral(":id"), labour}});
    EXPECT_EQ(test::errorOf([&] { orders.sums(w.order); }), QStringLiteral("维修项目为【小保养】的记录中，【开单工时费】“一百”不是数字，不能合计！"));
    EXPECT_EQ(orders.lines(w.order), 2);
    // A line that is no number keeps an order with lines from being abandoned all the same.
    EXPECT_FALSE(orders.abandon(w.order));
}

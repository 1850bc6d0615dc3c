// 转维修单: an estimate becomes a repair order in place, in one transaction: the new "WX" number
// taken by the header and every line (no row keeps the estimate number), the parts issued from
// stock, the order saved at the tax rate its window will show. A failure in the middle leaves the
// estimate as it was.
#include "core/repair/repairfixture.h"

#include "repair/estimate.h"
#include "repair/repairqueries.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::repair::EstimateHeader;
using kv::repair::EstimateRules;
using kv::repair::LineKind;
using kv::repair::RepairLineRules;

namespace {

struct Conversion : test::Workshop {
    EstimateRules est{f.session()};
    RepairLineRules lines{f.session()};
    QString gj;
    Conversion() { gj = est.newNumber(); }

    EstimateHeader header() {
        EstimateHeader h;
        h.kdrq = QStringLiteral("2026-12-10");
        h.jiaocherq = QStringLiteral("2026-12-20");
        h.cphm = QStringLiteral("浙B88888");
        h.khmc = QStringLiteral("宁波顺达物流");
        h.lxr = QStringLiteral("王师傅");
        h.wjgf = Money::fromInt(30);
        return h;
    }
    void addLabour(const char* amount, const char* billed) {
        repair::LabourEntry l = labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QString::fromLatin1(amount), QString::fromLatin1(billed));
        l.vm_dh = gj;
        lines.saveLabour(l);
    }
    void addPart(qint64 glid, const char* qty, const char* price) {
        lines.addPart(part(glid, QString::fromLatin1(qty), QString::fromLatin1(price), QStringLiteral("正常开单"), gj));
    }
    void addOther(const char* amount) {
        repair::OtherEntry o = other(QStringLiteral("拖车费"), QString::fromLatin1(amount), QString::fromLatin1(amount));
        o.vm_dh = gj;
        lines.saveOther(o);
    }
    int linesOf(const QString& table, const QString& number) {
        return count(QStringLiteral("SELECT count(*) FROM %1 WHERE vm_dh = :dh").arg(table), {{QStringLiteral(":dh"), number}});
    }
    // Rows of the header and line tables that carry `number`.
    int nowhere(const QString& number) {
        int n = 0;
        for (const char* table : {"kv_wxgl_wxd", "kv_wxgl_wxd_wxxm", "kv_wxgl_wxd_wxpj", "kv_wxgl_wxd_qtxm"})
            n += linesOf(QString::fromLatin1(table), number);
        return n;
    }
    QString headerOf(const QString& number, const char* column) {
        return text(QStringLiteral("SELECT %1 FROM kv_wxgl_wxd WHERE vm_dh = :dh").arg(QLatin1String(column)), {{QStringLiteral(":dh"), number}});
    }
    void number(const QString& n) {
        db().insertRow(QStringLiteral("kv_wxgl_wxd"), {{QStringLiteral("vm_dh"), n}, {QStringLiteral("kd"), QStringLiteral("1")},
                                                       {QStringLiteral("save_bs"), QStringLiteral("1")}});
    }
};

struct Case {
    const char* name;
    QStringList before;     // numbers on file before the conversion (in id order)
    const char* oilQty;     // parts line of the oil (10 on hand), or nullptr
    const char* filterQty;  // parts line of the filter (2 on hand), or nullptr
    bool filterRowGone;     // the filter's stock row deleted before converting
    const char* number;     // expected order number
    const char* oilAfter;
    const char* filterAfter;
};

class ConversionCases : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(ConversionCases, NumbersStockLinesAndTheEstimate) {
    const Case& c = GetParam();
    Conversion s;
    for (const QString& n : c.before) s.number(n);
    s.addLabour("100", "150");
    s.addLabour("60", "60");
    if (c.oilQty) s.addPart(s.oil, c.oilQty, "55");
    if (c.filterQty) s.addPart(s.filter, c.filterQty, "20");
    s.addOther("200");
    if (c.filterRowGone) s.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), s.filter}});
    const EstimateHeader h = s.header();
    s.est.save(s.gj, h);
    const int parts = s.linesOf(QStringLiteral("kv_wxgl_wxd_wxpj"), s.gj);
    const QString estimateRow = s.headerOf(s.gj, "id");

    const QString wx = s.est.convert(s.gj, &h);
    EXPECT_EQ(wx, QString::fromLatin1(c.number));

    // Stock: each normal parts line lowered its row and holds what it took.
    EXPECT_EQ(s.kcsl(s.oil), QString::fromLatin1(c.oilAfter));
    if (!c.filterRowGone) {
        EXPECT_EQ(s.kcsl(s.filter), QString::fromLatin1(c.filterAfter));
    }
    const QString held = s.text(QStringLiteral("SELECT group_concat(kc_sl, '/') FROM (SELECT kc_sl FROM kv_wxgl_wxd_wxpj WHERE vm_dh = :dh ORDER BY id)"),
                                {{QStringLiteral(":dh"), wx}});
    QStringList expectHeld;
    if (c.oilQty) expectHeld << QString::fromLatin1(c.oilQty);
    if (c.filterQty) expectHeld << (c.filterRowGone ? QStringLiteral("0") : QString::fromLatin1(c.filterQty));
    EXPECT_EQ(held, expectHeld.join(u'/'));

    // Every line moved under the order, in its order and numbering, open; no row keeps the
    // estimate number.
    EXPECT_EQ(s.linesOf(QStringLiteral("kv_wxgl_wxd_wxxm"), wx), 2);
    EXPECT_EQ(s.linesOf(QStringLiteral("kv_wxgl_wxd_wxpj"), wx), parts);
    EXPECT_EQ(s.linesOf(QStringLiteral("kv_wxgl_wxd_qtxm"), wx), 1);
    EXPECT_EQ(s.nowhere(s.gj), 0);
    EXPECT_EQ(s.text(QStringLiteral("SELECT group_concat(xh || ':' || kd, ',') FROM (SELECT xh, kd FROM kv_wxgl_wxd_qtxm WHERE vm_dh = :dh)"),
                     {{QStringLiteral(":dh"), wx}}),
              QStringLiteral("1:0"));
    // The labour lines count for the commission from the order's date (today).
    EXPECT_EQ(s.text(QStringLiteral("SELECT group_concat(xh || ':' || kd || ':' || vm_kdrq, ',') FROM (SELECT * FROM kv_wxgl_wxd_wxxm WHERE vm_dh = :dh ORDER BY id)"),
                     {{QStringLiteral(":dh"), wx}}),
              QStringLiteral("1:1:2026-12-14,2:1:2026-12-14"));

    // The order: the estimate's own header row, saved, in state 派工, open, with the estimate's
    // vehicle and amounts.
    EXPECT_EQ(s.headerOf(wx, "id"), estimateRow);
    EXPECT_EQ(s.headerOf(wx, "save_bs") + s.headerOf(wx, "kd") + s.headerOf(wx, "dqzt"), QStringLiteral("10派工"));
    EXPECT_EQ(s.headerOf(wx, "cphm"), QStringLiteral("浙B88888"));
    EXPECT_EQ(s.headerOf(wx, "kdrq"), QStringLiteral("2026-12-14"));
    EXPECT_EQ(s.headerOf(wx, "jiaocherq"), QStringLiteral("2026-12-20"));
    EXPECT_EQ(s.headerOf(wx, "gsf"), QStringLiteral("160"));
    EXPECT_EQ(s.headerOf(wx, "wjgf"), QStringLiteral("30"));
    EXPECT_EQ(s.headerOf(wx, "sqje"), s.headerOf(wx, "ysje"));
    EXPECT_EQ(s.headerOf(wx, "zwxdh"), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Estimates, ConversionCases,
    ::testing::Values(
        Case{"FirstOfTheDay", {}, "2", nullptr, false, "WX20261214-0001", "8", "2"},
        Case{"AfterNine", {QStringLiteral("WX20261214-0008"), QStringLiteral("WX20261214-0009")}, "1", "2", false, "WX20261214-0010", "9", "0"},
        Case{"SeriesNumbersDoNotCount", {QStringLiteral("WX2026121401"), QStringLiteral("WX20261213-0005")}, nullptr, "1", false,
             "WX20261214-0001", "10", "1"},
        Case{"ATakenNumberIsSkipped", {QStringLiteral("WX20261214-0002"), QStringLiteral("WX20261214-0001")}, "1.5", nullptr, false,
             "WX20261214-0003", "8.5", "2"},
        Case{"AStockRowThatIsGoneHoldsNothing", {}, "3", "1", true, "WX20261214-0001", "7", "-"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(Conversion, TheOrderGivesItsPartsBackWhenVoided) {
    Conversion s;
    s.addPart(s.oil, "4", "55");
    s.addLabour("100", "100");
    const QString wx = s.est.convert(s.gj);
    EXPECT_EQ(s.kcsl(s.oil), QStringLiteral("6"));
    repair::RepairOrderRules(s.f.session()).voidOrder(wx);
    EXPECT_EQ(s.kcsl(s.oil), QStringLiteral("10"));
    // The estimate became the order, so the void leaves nothing of either behind: nothing stays
    // marked as converted, and nothing of the estimate is left to convert again.
    EXPECT_EQ(s.nowhere(wx), 0);
    EXPECT_EQ(s.nowhere(s.gj), 0);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd")), 1);  // the workshop's own order
}

// A new estimate of the same vehicle converts like the first (the voided order blocks nothing;
// its number is free again, as any voided number is).
TEST(Conversion, AnotherEstimateConvertsAfterAVoidedOne) {
    Conversion s;
    s.addPart(s.oil, "1", "55");
    const QString first = s.est.convert(s.gj);
    repair::RepairOrderRules(s.f.session()).voidOrder(first);
    s.gj = s.est.newNumber();
    s.addPart(s.oil, "2", "55");
    const QString second = s.est.convert(s.gj, nullptr);
    EXPECT_EQ(second, QStringLiteral("WX20261214-0001"));
    EXPECT_EQ(s.kcsl(s.oil), QStringLiteral("8"));
    EXPECT_EQ(s.headerOf(second, "dqzt"), QStringLiteral("派工"));
    EXPECT_EQ(s.linesOf(QStringLiteral("kv_wxgl_wxd_wxpj"), second), 1);
    EXPECT_EQ(s.nowhere(s.gj), 0);
}

TEST(Conversion, AFailureInTheMiddleLeavesTheEstimateAsItWas) {
    Conversion s;
    s.addLabour("100", "100");
    s.addPart(s.oil, "2", "55");
    s.addOther("200");
    const EstimateHeader h = s.header();
    // Moving the other items fails after the header, the labour and the parts took the order
    // number and before the stock moved.
    test::failWrites(s.db(), QStringLiteral("fail_move"), QStringLiteral("BEFORE UPDATE ON kv_wxgl_wxd_qtxm"), QStringLiteral("disk full"), QStringLiteral("NEW.vm_dh LIKE 'WX%'"));
    EXPECT_THROW(s.est.convert(s.gj, &h), Error);
    EXPECT_EQ(s.nowhere(QStringLiteral("WX20261214-0001")), 0);
    EXPECT_EQ(s.linesOf(QStringLiteral("kv_wxgl_wxd_wxxm"), s.gj), 1);
    EXPECT_EQ(s.linesOf(QStringLiteral("kv_wxgl_wxd_wxpj"), s.gj), 1);
    EXPECT_EQ(s.linesOf(QStringLiteral("kv_wxgl_wxd_qtxm"), s.gj), 1);
    EXPECT_EQ(s.kcsl(s.oil), QStringLiteral("10"));
    EXPECT_EQ(s.headerOf(s.gj, "kd"), QStringLiteral("0"));
    EXPECT_EQ(s.headerOf(s.gj, "save_bs"), QStringLiteral("0"));  // the save from the window rolled back too
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_khgl_clda")), 0);

    // Once the fault is gone the same estimate converts.
    test::dropTrigger(s.db(), QStringLiteral("fail_move"));
    EXPECT_EQ(s.est.convert(s.gj, &h), QStringLiteral("WX20261214-0001"));
    EXPECT_EQ(s.kcsl(s.oil), QStringLiteral("8"));
    EXPECT_EQ(s.nowhere(s.gj), 0);
}

// A stock row whose quantity is no number ("abc") is never lowered into an empty quantity: the
// conversion stops naming the part, and the estimate stays as it was with its stock text.
TEST(Conversion, AStockQuantityThatIsNoNumberStopsTheConversion) {
    Conversion s;
    s.addLabour("100", "100");
    s.addPart(s.filter, "1", "20");
    s.addPart(s.oil, "2", "55");
    const EstimateHeader h = s.header();
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = 'abc' WHERE id = :id"), {{QStringLiteral(":id"), s.oil}});
    EXPECT_EQ(test::errorOf([&] { s.est.convert(s.gj, &h); }),
              QStringLiteral("零件编码为【JY-5W30】的记录中，【数量】“abc”不是数字，不能转维修单！"));
    EXPECT_EQ(s.kcsl(s.oil), QStringLiteral("abc"));
    EXPECT_EQ(s.kcsl(s.filter), QStringLiteral("2"));
    EXPECT_EQ(s.nowhere(QStringLiteral("WX20261214-0001")), 0);
    EXPECT_EQ(s.linesOf(QStringLiteral("kv_wxgl_wxd_wxpj"), s.gj), 2);
    EXPECT_EQ(s.headerOf(s.gj, "kd"), QStringLiteral("0"));
}

// The order's header is written at the tax rate a new order window chooses (the first of the
// dictionary), so the window that opens on it shows and computes the stored amount.
TEST(Conversion, StoresTheTaxRateTheOrderWindowUses) {
    Conversion s;
    s.db().exec(QStringLiteral("INSERT INTO kv_zd_se (se) VALUES ('0.17'), ('0')"));
    s.addLabour("100", "100");
    const QString wx = s.est.convert(s.gj);
    EXPECT_EQ(s.headerOf(wx, "se_z"), QStringLiteral("0.17"));
    EXPECT_EQ(s.headerOf(wx, "se"), QStringLiteral("17"));
    EXPECT_EQ(s.headerOf(wx, "ysje"), QStringLiteral("117"));
    EXPECT_EQ(repair::RepairOrderRules(s.f.session()).list(repair::OrderList::TaxRate).value(0), s.headerOf(wx, "se_z"));
}

// Whatever else names the estimate follows it to the order: a complaint that gives the estimate
// as its repair order now gives the order.
TEST(Conversion, ComplaintsNamingTheEstimateFollowIt) {
    Conversion s;
    s.addLabour("100", "100");
    s.db().insertRow(QStringLiteral("kv_wxgl_tsgl"), {{QStringLiteral("vm_dh"), QStringLiteral("TS20261214-0001")}, {QStringLiteral("wxdh"), s.gj}});
    s.db().insertRow(QStringLiteral("kv_wxgl_tsgl"), {{QStringLiteral("vm_dh"), QStringLiteral("TS20261214-0002")}, {QStringLiteral("wxdh"), s.order}});
    const QString wx = s.est.convert(s.gj);
    EXPECT_EQ(s.text(QStringLiteral("SELECT group_concat(wxdh, ',') FROM (SELECT wxdh FROM kv_wxgl_tsgl ORDER BY id)")), wx + u',' + s.order);
}

TEST(Conversion, IsRefusedTwiceWithoutLinesAndForAnEstimateCopiedBefore) {
    Conversion s;
    try {
        s.est.convert(s.gj);
        FAIL() << "an estimate without lines was converted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("没有任何项目")));
    }
    s.addPart(s.oil, "1", "55");
    s.est.convert(s.gj);
    try {
        s.est.convert(s.gj);  // a second station still showing the estimate
        FAIL() << "converted twice";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("已不存在"))) << e.message().toStdString();
    }
    EXPECT_EQ(s.kcsl(s.oil), QStringLiteral("9"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd WHERE vm_dh LIKE 'WX20261214-%'")), 1);
    EXPECT_THROW(s.est.convert(QStringLiteral("GJ20261214-0099")), Error);

    // An estimate an earlier version copied into an order (and marked) stays as it is.
    s.gj = s.est.newNumber();
    s.addPart(s.oil, "1", "55");
    s.db().exec(QStringLiteral("UPDATE kv_wxgl_wxd SET zwxdh = 'WX20261213-0004', kd = '1' WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), s.gj}});
    try {
        s.est.convert(s.gj);
        FAIL() << "a copied estimate was converted again";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("WX20261213-0004")));
    }
    EXPECT_EQ(s.linesOf(QStringLiteral("kv_wxgl_wxd_wxpj"), s.gj), 1);
}

TEST(Conversion, TheOrderFinderListsFinishedEstimatesNotYetConverted) {
    Conversion s;
    repair::RepairQueryRules q(s.f.session());
    auto list = q.finderQuery(repair::FinderKind::Orders);
    auto estimates = [&] {
        list->setFilter(repair::RepairQueryRules::finderFilter(repair::FinderKind::Orders, {}, s.order, repair::OrderFinderChoice::Estimates));
        return list->count();
    };
    s.addPart(s.oil, "1", "55");
    s.est.save(s.gj, s.header());
    EXPECT_EQ(estimates(), 0);  // saved, not finished
    s.est.finish(s.gj, s.header());
    EXPECT_EQ(estimates(), 1);
    const QString wx = s.est.convert(s.gj);
    EXPECT_EQ(estimates(), 0);
    EXPECT_EQ(s.nowhere(s.gj), 0);
    EXPECT_EQ(s.headerOf(wx, "kd"), QStringLiteral("0"));
    // The new order is an open order of the WX series.
    list->setFilter(repair::RepairQueryRules::finderFilter(repair::FinderKind::Orders, {}, s.order, repair::OrderFinderChoice::Open));
    EXPECT_EQ(list->count(), 1);
}

// Estimates: numbers and placeholders, lines that never move stock, save, 估价, void, the
// placeholder of an abandoned estimate and the estimate sheet's labels.
#include "core/repair/repairfixture.h"

#include "repair/estimate.h"
#include "text/amountinwords.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::repair::EstimateHeader;
using kv::repair::EstimateRules;
using kv::repair::LineKind;
using kv::repair::RepairLineRules;

namespace {

// The constructor takes an estimate number first, so every test starts with a placeholder row on
// file under `gj`. `fill()`, `head()` and the default-number calls read `gj` at the moment they
// run, so a test that assigns a new number to it redirects all of them to the new estimate.
struct EstimateShop : test::Workshop {
    EstimateRules est{f.session()};
    RepairLineRules lines{f.session()};
    QString gj;
    EstimateShop() { gj = est.newNumber(); }

    EstimateHeader header(const QString& plate = QStringLiteral("浙B88888")) {
        EstimateHeader h;
        h.kdrq = h.jiaocherq = QStringLiteral("2026-12-14");
        h.cphm = plate;
        h.khmc = QStringLiteral("宁波顺达物流");
        h.lxr = QStringLiteral("王师傅");
        h.lxdh = QStringLiteral("13800000000");
        // The 30 goes into the real total (180) and the sheet total (260) expected below, so
        // changing it breaks those figures.
        h.wjgf = Money::parse(QStringLiteral("30")).value();
        return h;
    }
    // One labour line (100 real, 150 billed) and one parts line (1 x 50 real, 80 billed).
    void fill() {
        repair::LabourEntry l = labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QStringLiteral("100"), QStringLiteral("150"));
        l.vm_dh = gj;
        lines.saveLabour(l);
        repair::PartsEntry p = part(oil, QStringLiteral("1"), QStringLiteral("50"), QStringLiteral("正常开单"), gj);
        // `part()` is given only the real price, so the billed price is set separately; the gap
        // between 50 and 80 shows whether a total took the wrong one.
        p.kddj = Money::parse(QStringLiteral("80")).value();
        lines.addPart(p);
    }
    QString head(const char* column) {
        // A column name can't be bound as a parameter, so it is pasted into the SQL text; only the
        // number is bound.
        return text(QStringLiteral("SELECT %1 FROM kv_wxgl_wxd WHERE vm_dh = :dh").arg(QLatin1String(column)), {{QStringLiteral(":dh"), gj}});
    }
};

}  // namespace

TEST(Estimate, NumberAndPlaceholder) {
    EstimateShop s;
    EXPECT_EQ(s.gj, QStringLiteral("GJ20261214-0001"));
    // The three columns are joined into one string: kd 0, save_bs 0, then the user name.
    EXPECT_EQ(s.head("kd") + s.head("save_bs") + s.head("vm_name"), QStringLiteral("00admin"));
    EXPECT_EQ(s.est.newNumber(), QStringLiteral("GJ20261214-0002"));
}

TEST(Estimate, SaveWritesTheTotalsAndNeverMovesStock) {
    EstimateShop s;
    s.fill();
    const repair::LineSums sums = s.est.save(s.gj, s.header());
    EXPECT_EQ(sums.lines(), 2);
    EXPECT_EQ(s.kcsl(s.oil), QStringLiteral("10"));  // the parts line took nothing
    // Needs no WHERE because `fill()` adds the only parts line on file. A held quantity of 0 means
    // there is nothing to give back to stock later.
    EXPECT_EQ(s.text(QStringLiteral("SELECT kc_sl FROM kv_wxgl_wxd_wxpj")), QStringLiteral("0"));
    // Values are compared as stored text, so "180" and "180.00" are different results. The real
    // total ysje is 100 + 50 + 0 + 30 = 180, while kdzje is 150 + 80 = 230 and leaves out the
    // outside work of 30.
    const struct {
        const char* column;
        const char* value;
    } expected[] = {{"save_bs", "1"},   {"dqzt", "估价"},     {"kd", "0"},          {"gsf", "100"},     {"gsf_px", "100.00"},
                    {"gsf_kd", "150"},  {"clf", "50"},        {"clf_kd", "80"},     {"clf_cbj", "40"},  {"qtfy", "0"},
                    {"qtfy_kd", "0"},   {"wjgf", "30"},       {"wjgf_px", "30.00"}, {"ysje", "180"},    {"ysje_px", "180.00"},
                    {"yhje", "0"},      {"yhje_px", "0.00"},  {"ssje", "0"},        {"sqje_px", "0.00"}, {"kdzje", "230.00"},
                    {"cphm", "浙B88888"}, {"lxr_ty", "@@WSF"}, {"kdrq", "2026-12-14"}, {"vm_rq", "2026-12-14"}};
    for (const auto& e : expected) EXPECT_EQ(s.head(e.column), QString::fromUtf8(e.value)) << e.column;

    // The plate joins the vehicle file once, however often the estimate is saved.
    s.est.save(s.gj, s.header());
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_khgl_clda WHERE cphm = '浙B88888'")), 1);

    // Editing and deleting the parts line leave stock alone too.
    const qint64 line = s.db().scalar(QStringLiteral("SELECT id FROM kv_wxgl_wxd_wxpj")).toLongLong();
    repair::PartsEntry e = s.part(s.oil, QStringLiteral("4"), QStringLiteral("50"), QStringLiteral("正常开单"), s.gj);
    // The id points the edit at the existing line, whose quantity goes from 1 to 4.
    e.id = line;
    s.lines.editPart(e);
    EXPECT_EQ(s.kcsl(s.oil), QStringLiteral("10"));
    repair::RepairOrderRules(s.f.session()).deleteLine(LineKind::Parts, s.gj, line);
    EXPECT_EQ(s.kcsl(s.oil), QStringLiteral("10"));
}

TEST(Estimate, SheetLabelsCarryTheBilledTotalsAndOutsideWork) {
    EstimateShop s;
    s.fill();
    const EstimateHeader h = s.header();
    const repair::RepairSheetLabels l = s.est.sheetLabels(s.gj, h, s.est.sums(s.gj));
    EXPECT_EQ(l.gsf, QStringLiteral("150.00"));
    EXPECT_EQ(l.clf, QStringLiteral("80.00"));
    EXPECT_EQ(l.qtfy, QStringLiteral("0.00"));
    EXPECT_EQ(l.wjgf, QStringLiteral("30.00"));
    // Unlike kdzje in the header row, the sheet's total includes the outside work: 150 + 80 + 0 +
    // 30 = 260.
    EXPECT_EQ(l.hjje, QStringLiteral("260.00"));
    EXPECT_EQ(l.rmbdx, amountInWords(Money::fromInt(260)));
    // The same lines at their real prices: 100 + 50 + 30 = 180.
    EXPECT_EQ(repair::estimateAmount(s.est.sums(s.gj), h.wjgf).text(), QStringLiteral("180"));
}

TEST(Estimate, FinishChecksPlateAndDateThenMarksTheEstimate) {
    EstimateShop s;
    s.fill();
    // Only the plate is empty, so the refusal can't come from another field.
    EstimateHeader h = s.header(QString());
    try {
        s.est.finish(s.gj, h);
        // Without this, a `finish()` that throws nothing would pass the test.
        FAIL() << "an empty plate was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("【车牌号码】不能为空！"));
        EXPECT_EQ(e.field(), QStringLiteral("cphm"));
    }
    h = s.header();
    // A date mask left blank still holds spaces and dashes, so the string itself isn't empty.
    h.kdrq = QStringLiteral("    -  -  ");
    EXPECT_EQ(EstimateRules::checkFinish(h).field(), QStringLiteral("kdrq"));
    // Neither refused header has marked the row.
    EXPECT_EQ(s.head("kd"), QStringLiteral("0"));
    s.est.finish(s.gj, s.header());
    // `save()` was never called here, so `finish()` itself sets save_bs along with kd.
    EXPECT_EQ(s.head("kd") + s.head("save_bs") + s.head("dqzt"), QStringLiteral("11估价"));
}

TEST(Estimate, SaveOfAnEstimateThatIsGoneIsRefused) {
    EstimateShop s;
    s.est.voidEstimate(s.gj);
    EXPECT_THROW(s.est.save(s.gj, s.header()), Error);
    // The refused save must not bring the header row back either.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd WHERE vm_dh LIKE 'GJ%'")), 0);
}

TEST(Estimate, VoidDeletesLinesAndHeaderWithoutTouchingStock) {
    EstimateShop s;
    s.fill();
    s.est.save(s.gj, s.header());
    s.est.voidEstimate(s.gj);
    for (const char* table : {"kv_wxgl_wxd", "kv_wxgl_wxd_wxxm", "kv_wxgl_wxd_wxpj", "kv_wxgl_wxd_qtxm"})
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM %1 WHERE vm_dh = :dh").arg(QLatin1String(table)), {{QStringLiteral(":dh"), s.gj}}), 0)
            << table;
    EXPECT_EQ(s.kcsl(s.oil), QStringLiteral("10"));
    // The workshop's own order shares these tables and must survive the void.
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd WHERE vm_dh = :o"), {{QStringLiteral(":o"), s.order}}), 1);
}

TEST(Estimate, AbandonDeletesOnlyAnEstimateWithoutLines) {
    EstimateShop s;
    EXPECT_TRUE(s.est.abandon(s.gj));
    EXPECT_FALSE(s.est.read(s.gj).has_value());
    s.gj = s.est.newNumber();
    s.fill();
    // The estimate was never saved; its lines alone are enough to keep it.
    EXPECT_FALSE(s.est.abandon(s.gj));
    EXPECT_TRUE(s.est.read(s.gj).has_value());
}

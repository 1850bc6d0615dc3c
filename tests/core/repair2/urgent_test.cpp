// Urgent parts on repair documents: the parts line outside stock, the UrgentPart record of a
// repair order, none for an estimate or a BigBillMode line, and their removal with the line.
#include "support/fixture.h"

#include "repair/estimate.h"
#include "repair/repairorder.h"
#include "repair/repairurgent.h"
#include "shell/session.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::repair;

namespace {

// Builds an entry with the quantity fetched (nhsl) before the quantity used (sl) in the arguments.
// The prices are fixed so that the amounts below can be checked by hand: nhdj 80, sxsj 120, kddj
// 150.
UrgentPartEntry part(const QString& number, const QString& mode, const char* fetched, const char* used) {
    UrgentPartEntry e;
    e.vm_dh = number;
    e.mode = mode;
    e.ljdh = QStringLiteral("SC-01");
    e.ljmc = QStringLiteral("刹车片");
    e.dw = QStringLiteral("套");
    e.sl = Money::parse(QString::fromLatin1(used)).value();
    e.nhsl = Money::parse(QString::fromLatin1(fetched)).value();
    e.sxsj = Money::parse(QStringLiteral("120")).value();
    e.kddj = Money::parse(QStringLiteral("150")).value();
    e.nhdj = Money::parse(QStringLiteral("80")).value();
    e.nhrq = QStringLiteral("2026-12-14");
    e.nhr = QStringLiteral("小李");
    e.ghdw = QStringLiteral("城东汽配");
    return e;
}

}  // namespace

TEST(RepairUrgentParts, AnOrderLineWithItsRecordOutsideStock) {
    test::SessionFixture f;
    Database& db = f.db();
    db.insertRow(QStringLiteral("kv_wxgl_wxd"), {{QStringLiteral("vm_dh"), QStringLiteral("WX2026120001")}, {QStringLiteral("kd"), QStringLiteral("0")}});
    // A stock row with the same part name, there to show that it is left alone.
    db.insertRow(QStringLiteral("vm64_xsgl_xsd"), {{QStringLiteral("ljmc"), QStringLiteral("刹车片")}, {QStringLiteral("kcsl"), QStringLiteral("4")}});
    RepairUrgentRules rules(f.session());
    // Fetches 5 and uses 3. The returned id is that of the new parts line, and the record refers
    // to the line by it.
    const qint64 id = rules.add(part(QStringLiteral("WX2026120001"), kNormalMode, "5", "3"));
    const auto line = db.selectOne(QStringLiteral("SELECT * FROM kv_wxgl_wxd_wxpj WHERE id = :id"), {{QStringLiteral(":id"), id}});
    ASSERT_TRUE(line);
    auto t = [&](const char* c) { return line->text(QString::fromLatin1(c)); };
    EXPECT_EQ(t("glid"), QStringLiteral("0"));
    EXPECT_EQ(t("hw"), QStringLiteral("JJ**"));
    // Two texts joined, not a sum: xh and xh_wdd are both 1.
    EXPECT_EQ(t("xh") + t("xh_wdd"), QStringLiteral("11"));
    // With 3 used: ckje is 3 * 80 = 240, xsje 3 * 120 = 360, kdje 3 * 150 = 450, and kv_pjlr 360 -
    // 240 = 120.
    EXPECT_EQ(t("ckje") + u'/' + t("xsje") + u'/' + t("kdje") + u'/' + t("kv_pjlr") + u'/' + t("kdd_bs"), QStringLiteral("240/360/450/120/否"));
    EXPECT_EQ(t("ljmc_ty"), QStringLiteral("@@SCP"));
    const auto rec = db.selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd_jj"));
    ASSERT_TRUE(rec);
    auto r = [&](const char* c) { return rec->text(QString::fromLatin1(c)); };
    EXPECT_EQ(r("glid"), QString::number(id));
    // kcsl is what was fetched less what was used, 5 - 3 = 2. It belongs to this record, not to
    // the stock row, whose own kcsl stays at 4.
    EXPECT_EQ(r("nhsl") + u'/' + r("xssl") + u'/' + r("kcsl") + u'/' + r("ckjj") + u'/' + r("lsjg") + u'/' + r("kw"),
              QStringLiteral("5/3/2/80.00/120.00/JJ**"));
    EXPECT_EQ(r("nhr") + u'/' + r("ghdw") + u'/' + r("nhrq"), QStringLiteral("小李/城东汽配/2026-12-14"));
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("4"));
    // Using more than was fetched leaves a negative remainder; a quantity of 0 is accepted.
    rules.add(part(QStringLiteral("WX2026120001"), kNormalMode, "1", "2"));
    rules.add(part(QStringLiteral("WX2026120001"), kNormalMode, "0", "0"));
    // 5 - 3, 1 - 2 and 0 - 0, in the order the lines were added.
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT group_concat(kcsl, ',') FROM vm64_xsgl_xsd_jj")), QStringLiteral("2,-1,0"));
    // Deleting the line removes its record; stock is never touched.
    RepairOrderRules orders(f.session());
    EXPECT_TRUE(orders.deleteLine(LineKind::Parts, QStringLiteral("WX2026120001"), id));
    // Three records less the one of the deleted line.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM vm64_xsgl_xsd_jj")).toInt(), 2);
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT kcsl FROM vm64_xsgl_xsd")), QStringLiteral("4"));
}

TEST(RepairUrgentParts, NoRecordOnAnEstimateOrABigBillLineAndAMissingNameIsRefused) {
    test::SessionFixture f;
    Database& db = f.db();
    RepairUrgentRules rules(f.session());
    for (const char* n : {"GJ20261214-0001", "WX2026120001"})
        db.insertRow(QStringLiteral("kv_wxgl_wxd"), {{QStringLiteral("vm_dh"), QString::fromLatin1(n)}, {QStringLiteral("kd"), QStringLiteral("0")}});
    rules.add(part(QStringLiteral("GJ20261214-0001"), kNormalMode, "2", "2"));
    const qint64 big = rules.add(part(QStringLiteral("WX2026120001"), kBigBillMode, "2", "2"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM vm64_xsgl_xsd_jj")).toInt(), 0);
    // A big bill line keeps only kdje, 2 * 150 = 300; xsje, ckje and kv_pjlr are zero, and kdd_bs
    // is 是.
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT xsje || '/' || ckje || '/' || kdje || '/' || kv_pjlr || '/' || kdd_bs FROM kv_wxgl_wxd_wxpj WHERE id = ")
                                + QString::number(big)),
              QStringLiteral("0/0/300/0.00/是"));
    UrgentPartEntry e = part(QStringLiteral("WX2026120001"), kNormalMode, "1", "1");
    // Blanks alone count as an empty name.
    e.ljmc = QStringLiteral("  ");
    try {
        rules.add(e);
        // FAIL leaves the test here, so the checks in the catch block run only when add threw.
        FAIL() << "an empty name was accepted";
    } catch (const Error& err) {
        EXPECT_EQ(err.message(), QStringLiteral("【零件名称】不能为空！"));
        EXPECT_EQ(err.field(), QStringLiteral("ljmc"));
    }
    // The two lines are the ones accepted above; the refused entry left no line behind.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM kv_wxgl_wxd_wxpj")).toInt(), 2);
}

// Every figure a repair order or an estimate stores stays within the range of an amount: a line
// that would take a header figure out of it is not stored (checked against the amounts the window
// shows, or the header row's), and a save or a settle refuses such a header by name.
#include "repairfixture.h"

#include "repair/estimate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace kv;
using namespace kv::repair;

namespace {

const QString kRange = QStringLiteral("金额或数量超出允许的范围！");

Money money(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

}  // namespace

TEST(RepairRanges, ALineIsCheckedAgainstTheHeaderFiguresItChanges) {
    struct Case {
        const char* name;
        bool estimate;
        std::optional<limits::TypedAmounts> shown;
        const char* other;  // the other item added after a labour line of 999999999990
        bool stored;
    } cases[] = {
        {"up to the top", false, std::nullopt, "9.99", true},
        {"beyond 应收金额", false, std::nullopt, "10", false},
        {"extra work shown", false, limits::TypedAmounts{money("5"), {}, {}, {}}, "5", false},
        {"a discount shown makes room", false, limits::TypedAmounts{{}, money("100"), {}, {}}, "100", true},
        {"the tax on top", false, limits::TypedAmounts{{}, {}, {}, money("0.17")}, "1", false},
        {"an estimate up to the top", true, std::nullopt, "9.99", true},
        {"an estimate beyond", true, std::nullopt, "10", false},
        {"an estimate's extra work shown", true, limits::TypedAmounts{money("0.01"), {}, {}, {}}, "9.99", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Workshop w;
        const QString n = c.estimate ? EstimateRules(w.f.session()).newNumber() : w.order;
        RepairLineRules rules(w.f.session());
        LabourEntry l = w.labour(QStringLiteral("BY01"), QStringLiteral("大修"), QStringLiteral("999999999990"), QStringLiteral("0"));
        l.vm_dh = n;
        rules.saveLabour(l);
        OtherEntry o = w.other(QStringLiteral("拖车"), QString::fromLatin1(c.other), QStringLiteral("0"));
        o.vm_dh = n;
        o.typed = c.shown;
        const Status added = capture([&] { rules.saveOther(o); });
        EXPECT_EQ(bool(added), c.stored) << added.message().toStdString();
        EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_qtxm")), c.stored ? 1 : 0);
        if (c.stored) continue;
        EXPECT_EQ(added.message(), kRange);
        // A part issued from stock is refused the same way, and its stock stays.
        PartsEntry p = w.part(w.oil, QStringLiteral("1"), QString::fromLatin1(c.other), QStringLiteral("正常开单"), n);
        p.typed = c.shown;
        EXPECT_EQ(capture([&] { rules.addPart(p); }).message(), kRange);
        EXPECT_EQ(w.kcsl(w.oil), QStringLiteral("10"));
        EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 0);
    }
}

TEST(RepairRanges, SaveAndSettleRefuseAFigureOutOfRangeByName) {
    struct Case {
        const char* name;
        const char* wjgf;
        const char* yhje;
        const char* ssje;
        const char* rate;
        const char* message;  // "" when it is taken
    } cases[] = {
        {"extra work and a negative discount", "999999999999", "-999999999999", "0", "0", "【应收金额】超出允许的范围！"},
        {"the tax on top", "854700854700", "0", "0", "0.17", "【应收金额】超出允许的范围！"},
        {"received beyond the top", "0", "0", "1000000000000", "0", "【实收金额】超出允许的范围！"},
        {"at the top", "999999999899", "0", "0", "0", ""},
    };
    for (const bool settle : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (settle ? " / settle" : " / save"));
            test::Workshop w;
            RepairLineRules(w.f.session()).saveLabour(w.labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QStringLiteral("100"), QStringLiteral("150")));
            OrderHeader h = w.header();
            h.wjgf = money(c.wjgf);
            h.yhje = money(c.yhje);
            h.ssje = money(c.ssje);
            h.se_z = QString::fromLatin1(c.rate);
            const QString before = w.text(QStringLiteral("SELECT COALESCE(kd, '') || '/' || COALESCE(ysje, '') FROM kv_wxgl_wxd WHERE vm_dh = :dh"),
                                          {{QStringLiteral(":dh"), w.order}});
            RepairOrderRules orders(w.f.session());
            const Status done = capture([&] {
                if (settle) orders.settle(w.order, h);
                else orders.save(w.order, h);
            });
            if (!*c.message) {
                EXPECT_TRUE(done) << done.message().toStdString();
                continue;
            }
            EXPECT_EQ(done.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(w.text(QStringLiteral("SELECT COALESCE(kd, '') || '/' || COALESCE(ysje, '') FROM kv_wxgl_wxd WHERE vm_dh = :dh"),
                             {{QStringLiteral(":dh"), w.order}}),
                      before);
        }
    }
    // The estimate: its lines with the extra work.
    test::Workshop w;
    EstimateRules est(w.f.session());
    const QString gj = est.newNumber();
    LabourEntry l = w.labour(QStringLiteral("BY01"), QStringLiteral("大修"), QStringLiteral("999999999990"), QStringLiteral("0"));
    l.vm_dh = gj;
    RepairLineRules(w.f.session()).saveLabour(l);
    EstimateHeader h;
    h.kdrq = h.jiaocherq = QStringLiteral("2026-12-14");
    h.cphm = QStringLiteral("浙B88888");
    h.wjgf = money("10");
    EXPECT_EQ(capture([&] { est.save(gj, h); }).message(), QStringLiteral("【应收金额】超出允许的范围！"));
    h.wjgf = money("9.99");
    EXPECT_TRUE(capture([&] { est.save(gj, h); }));
}

// A stock row whose quantity is beyond what the stock arithmetic holds ("999999999999999") is
// never passed over: a part issued from it and a part line that gives its quantity back are each
// refused as every other overflow is, and nothing is written.
TEST(RepairRanges, AStockQuantityBeyondTheRangeIsRefusedNeverPassedOver) {
    test::Workshop w;
    RepairLineRules lines(w.f.session());
    const qint64 issued = lines.addPart(w.part(w.oil, QStringLiteral("1"), QStringLiteral("55")));
    w.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '999999999999999' WHERE id = :id"), {{QStringLiteral(":id"), w.oil}});
    EXPECT_EQ(capture([&] { lines.addPart(w.part(w.oil, QStringLiteral("1"), QStringLiteral("55"))); }).message(), kRange);
    EXPECT_EQ(capture([&] { RepairOrderRules(w.f.session()).deleteLine(LineKind::Parts, w.order, issued); }).message(), kRange);
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 1);
    EXPECT_EQ(w.kcsl(w.oil), QStringLiteral("999999999999999"));
}

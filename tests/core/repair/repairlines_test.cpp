// Repair lines: numbering, real and billed amounts, BigBillMode, and parts issued from stock with
// the stock moved in the same transaction (add, edit, delete, void), also by two programs at once.
#include "repairfixture.h"

#include "repair/estimate.h"
#include "repair/repairurgent.h"

#include <functional>
#include <thread>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::repair;
using kv::test::Workshop;

namespace {

Row lineRow(Workshop& w, LineKind kind, qint64 id) { return *RepairLineRules(w.f.session()).line(kind, id); }

}  // namespace

TEST(RepairLines, NumbersOfNormalAndBigBillLines) {
    Workshop w;
    RepairLineRules rules(w.f.session());
    const qint64 a = rules.saveLabour(w.labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QStringLiteral("100"), QStringLiteral("100")));
    rules.saveLabour(w.labour(QStringLiteral("BY02"), QStringLiteral("四轮定位"), QStringLiteral("80"), QStringLiteral("80")));
    const qint64 big = rules.saveLabour(
        w.labour(QStringLiteral("BY03"), QStringLiteral("钣金"), QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("开大单")));
    const qint64 next = rules.saveLabour(w.labour(QStringLiteral("BY04"), QStringLiteral("喷漆"), QStringLiteral("60"), QStringLiteral("60")));
    auto numbers = [&](qint64 id) {
        const Row r = lineRow(w, LineKind::Labour, id);
        return r.text(QStringLiteral("xh")) + u'/' + r.text(QStringLiteral("xh_wdd"));
    };
    EXPECT_EQ(numbers(a), QStringLiteral("1/1"));
    EXPECT_EQ(numbers(big), QStringLiteral("3/3"));
    EXPECT_EQ(numbers(next), QStringLiteral("4/3"));
    // Numbers, not texts, decide the highest: 10 follows 9.
    w.db().exec(QStringLiteral("UPDATE kv_wxgl_wxd_wxxm SET xh = '9', xh_wdd = '9' WHERE id = :id"), {{QStringLiteral(":id"), next}});
    const qint64 tenth = rules.saveLabour(w.labour(QStringLiteral("BY05"), QStringLiteral("洗车"), QStringLiteral("20"), QStringLiteral("20")));
    EXPECT_EQ(numbers(tenth), QStringLiteral("10/10"));
    // A BigBillMode line: no real amount, the billed amount, the commission of the amount typed.
    const Row b = lineRow(w, LineKind::Labour, big);
    EXPECT_EQ(b.text(QStringLiteral("gsf")), QStringLiteral("0"));
    EXPECT_EQ(b.text(QStringLiteral("gsf_px")), QStringLiteral("0.00"));
    EXPECT_EQ(b.text(QStringLiteral("kdgs")), QStringLiteral("150"));
    EXPECT_EQ(b.text(QStringLiteral("tcgz")), QStringLiteral("10"));
    EXPECT_EQ(b.text(QStringLiteral("kdd_bs")), QStringLiteral("是"));
    EXPECT_EQ(b.text(QStringLiteral("kd")), QStringLiteral("0"));
    EXPECT_EQ(b.text(QStringLiteral("vm_kdrq")), QStringLiteral("2026-12-14"));
}

// A new labour line has no mechanic yet, and 选择 on an empty mechanic list dispatches nobody:
// both store an empty text in zxr, never NULL (the commission and wage sums group by it).
TEST(RepairLines, NoMechanicIsAnEmptyText) {
    Workshop w;
    RepairLineRules rules(w.f.session());
    const qint64 id = rules.saveLabour(w.labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QStringLiteral("100"), QStringLiteral("100")));
    EXPECT_FALSE(lineRow(w, LineKind::Labour, id).isNull(QStringLiteral("zxr")));
    EXPECT_EQ(lineRow(w, LineKind::Labour, id).text(QStringLiteral("zxr")), QString());
    ASSERT_TRUE(rules.assignMechanic(id, QStringLiteral("李师傅")));
    EXPECT_EQ(lineRow(w, LineKind::Labour, id).text(QStringLiteral("zxr")), QStringLiteral("李师傅"));
    ASSERT_TRUE(rules.assignMechanic(id, QString()));  // the dialog's list was empty
    const Row r = lineRow(w, LineKind::Labour, id);
    EXPECT_FALSE(r.isNull(QStringLiteral("zxr")));
    EXPECT_EQ(r.text(QStringLiteral("zxr")), QString());
    EXPECT_EQ(w.db().scalar(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxxm WHERE zxr = ''")).toInt(), 1);
}

TEST(RepairLines, LabourEditKeepsNumbersMechanicAndMode) {
    Workshop w;
    RepairLineRules rules(w.f.session());
    LabourEntry e = w.labour(QStringLiteral("BY03"), QStringLiteral("钣金"), QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("开大单"));
    e.id = rules.saveLabour(e);
    rules.assignMechanic(e.id, QStringLiteral("李师傅"));
    w.db().exec(QStringLiteral("UPDATE kv_wxgl_wxd_wxxm SET kd = '1'"));
    // Edited while the order is in normal mode: the line stays a BigBillMode line.
    e.mode = QStringLiteral("正常开单");
    e.gsf = Money::fromInt(120);
    e.kdgs = Money::fromInt(120);
    e.tcbl = QStringLiteral("5");
    rules.saveLabour(e);
    const Row r = lineRow(w, LineKind::Labour, e.id);
    EXPECT_EQ(r.text(QStringLiteral("zxr")), QStringLiteral("李师傅"));
    EXPECT_EQ(r.text(QStringLiteral("xh")), QStringLiteral("1"));
    EXPECT_EQ(r.text(QStringLiteral("kdd_bs")), QStringLiteral("是"));
    EXPECT_EQ(r.text(QStringLiteral("gsf")), QStringLiteral("0"));
    EXPECT_EQ(r.text(QStringLiteral("tcgz")), QStringLiteral("6"));
    EXPECT_EQ(r.text(QStringLiteral("kd")), QStringLiteral("0"));
    // 100.11 × 4.5 / 100 = 4.50495: written in full, every reader rounding it once (4.50).
    e.gsf = *Money::parse(u"100.11");
    e.kdgs = e.gsf;
    e.tcbl = QStringLiteral("4.5");
    rules.saveLabour(e);
    EXPECT_EQ(lineRow(w, LineKind::Labour, e.id).text(QStringLiteral("tcgz")), QStringLiteral("4.50495"));
    // Checks come first and write nothing.
    LabourEntry bad = w.labour(QString(), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_THROW(rules.saveLabour(bad), Error);
    bad.id = 999;
    bad.wxxmbm = QStringLiteral("X");
    EXPECT_THROW(rules.saveLabour(bad), Error);  // the line is gone
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxxm")), 1);
}

// Parts issued from stock: what each step does to the line and to the stock row, normal and
// BigBillMode, on an order and on an estimate.
TEST(RepairLines, PartsIssueEditDeleteAndVoidMoveStock) {
    struct Case {
        const char* name;
        const char* mode;
        bool estimate;
        const char* afterAdd;     // oil stock after issuing 2
        const char* afterEdit;    // after editing to 5
        const char* afterBack;    // after editing back to 2
        const char* afterDelete;  // after deleting the line
    } cases[] = {
        {"normal", "正常开单", false, "8", "5", "8", "10"},
        {"big bill", "开大单", false, "10", "10", "10", "10"},
        {"estimate", "正常开单", true, "10", "10", "10", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workshop w;
        RepairLineRules rules(w.f.session());
        const QString number = c.estimate ? EstimateRules(w.f.session()).newNumber() : w.order;
        PartsEntry e = w.part(w.oil, QStringLiteral("2"), QStringLiteral("55"), QString::fromUtf8(c.mode), number);
        e.id = rules.addPart(e);
        EXPECT_EQ(w.kcsl(w.oil), QString::fromLatin1(c.afterAdd));
        Row r = lineRow(w, LineKind::Parts, e.id);
        const bool big = QString::fromUtf8(c.mode) != QStringLiteral("正常开单");
        EXPECT_EQ(r.text(QStringLiteral("glid")), QString::number(w.oil));
        EXPECT_EQ(r.text(QStringLiteral("hw")), QStringLiteral("A-01"));
        EXPECT_EQ(r.text(QStringLiteral("kdje")), QStringLiteral("110"));
        EXPECT_EQ(r.text(QStringLiteral("kdje_px")), QStringLiteral("110.00"));
        EXPECT_EQ(r.text(QStringLiteral("xsje")), big ? QStringLiteral("0") : QStringLiteral("110"));
        EXPECT_EQ(r.text(QStringLiteral("ckjj")), big ? QStringLiteral("0") : QStringLiteral("40"));
        EXPECT_EQ(r.text(QStringLiteral("ckje")), big ? QStringLiteral("0") : QStringLiteral("80"));
        EXPECT_EQ(r.text(QStringLiteral("kv_pjlr")), big ? QStringLiteral("0.00") : QStringLiteral("30"));
        EXPECT_EQ(r.text(QStringLiteral("kdd_bs")), big ? QStringLiteral("是") : QStringLiteral("否"));

        e.sl = Money::fromInt(5);
        rules.editPart(e);
        EXPECT_EQ(w.kcsl(w.oil), QString::fromLatin1(c.afterEdit));
        r = lineRow(w, LineKind::Parts, e.id);
        EXPECT_EQ(r.text(QStringLiteral("kdje")), QStringLiteral("275"));
        EXPECT_EQ(r.text(QStringLiteral("xsje")), big ? QStringLiteral("0") : QStringLiteral("275"));
        EXPECT_EQ(r.text(QStringLiteral("ckje")), big ? QStringLiteral("0") : QStringLiteral("200"));
        EXPECT_EQ(r.text(QStringLiteral("kv_pjlr_px")), big ? QStringLiteral("0.00") : QStringLiteral("75.00"));
        e.sl = Money::fromInt(2);
        rules.editPart(e);
        EXPECT_EQ(w.kcsl(w.oil), QString::fromLatin1(c.afterBack));

        RepairOrderRules order(w.f.session());
        EXPECT_TRUE(order.deleteLine(LineKind::Parts, number, e.id));
        EXPECT_EQ(w.kcsl(w.oil), QString::fromLatin1(c.afterDelete));
        EXPECT_FALSE(order.deleteLine(LineKind::Parts, number, e.id));  // once only
        EXPECT_EQ(w.kcsl(w.oil), QString::fromLatin1(c.afterDelete));

        // Void: every line gives back what it took, and the order is gone.
        rules.addPart(w.part(w.oil, QStringLiteral("2"), QStringLiteral("55"), QString::fromUtf8(c.mode), number));
        rules.addPart(w.part(w.filter, QStringLiteral("3"), QStringLiteral("20"), QString::fromUtf8(c.mode), number));
        order.voidOrder(number);
        EXPECT_EQ(w.kcsl(w.oil), QStringLiteral("10"));
        EXPECT_EQ(w.kcsl(w.filter), QStringLiteral("2"));
        EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 0);
    }
}

// A part the stock keeps at the whole price it was bought at (2.64495 beside its twin 2.64, as the
// stock-in posting leaves an imported price) is issued at that cost: 10 of it cost 26.4495, 26.45
// to the fen, and the order's 材料成本 follows, never 10 × 2.64.
TEST(RepairLines, APartKeptAtALongerPriceIsIssuedAtItsWholeCost) {
    Workshop w;
    const qint64 plug = w.stock(QStringLiteral("HH-01"), QStringLiteral("火花塞"), QStringLiteral("20"), QStringLiteral("2.64495"),
                                QStringLiteral("5.00"), QStringLiteral("A-03"));
    w.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET ckjj_px = '2.64', jh_zje = '52.90', jh_zje_px = '52.90' WHERE id = :id"),
                {{QStringLiteral(":id"), plug}});
    RepairLineRules rules(w.f.session());
    const qint64 id = rules.addPart(w.part(plug, QStringLiteral("10"), QStringLiteral("5")));
    const Row r = lineRow(w, LineKind::Parts, id);
    const std::pair<const char*, const char*> expected[] = {
        {"ckjj", "2.64495"}, {"ckjj_px", "2.64"}, {"ckje", "26.4495"}, {"ckje_px", "26.45"}, {"kv_pjlr", "23.5505"}, {"kv_pjlr_px", "23.55"},
    };
    for (const auto& [column, value] : expected) EXPECT_EQ(r.text(QString::fromLatin1(column)), QString::fromLatin1(value)) << column;
    EXPECT_EQ(w.kcsl(plug), QStringLiteral("10"));
    RepairOrderRules(w.f.session()).save(w.order, w.header());
    EXPECT_EQ(w.text(QStringLiteral("SELECT clf_cbj || '|' || clf_cbj_px FROM kv_wxgl_wxd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), w.order}}),
              QStringLiteral("26.4495|26.45"));
}

TEST(RepairLines, StockMayRunNegativeAndAGoneStockRowIsRefused) {
    Workshop w;
    RepairLineRules rules(w.f.session());
    // Issuing 3 from a row holding 2 leaves -1 (the shelf may hold what the books do not).
    rules.addPart(w.part(w.filter, QStringLiteral("3"), QStringLiteral("20")));
    EXPECT_EQ(w.kcsl(w.filter), QStringLiteral("-1"));
    // A quantity of 0 or less, an empty name, and a stock row deleted meanwhile write nothing.
    for (const char* q : {"0", "0.0", "-1"}) EXPECT_THROW(rules.addPart(w.part(w.oil, QString::fromLatin1(q), QStringLiteral("55"))), Error);
    PartsEntry noName = w.part(w.oil, QStringLiteral("1"), QStringLiteral("55"));
    noName.ljmc.clear();
    EXPECT_THROW(rules.addPart(noName), Error);
    w.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), w.oil}});
    EXPECT_THROW(rules.addPart(w.part(w.oil, QStringLiteral("1"), QStringLiteral("55"))), Error);
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 1);
    EXPECT_EQ(w.kcsl(w.filter), QStringLiteral("-1"));
}

// Stock given back or moved by a line whose stock row's quantity is no number ("abc"), or by a line
// whose held quantity is no number: the command is refused naming the part and the column, and
// nothing is written; the stored texts stay (never made empty, never moved by 0). A stock row
// that is gone still takes nothing back.
TEST(RepairLines, StockIsNeverMovedFromOrIntoAQuantityThatIsNoNumber) {
    struct Case {
        const char* name;
        const char* table;   // where the bad text is written
        const char* column;
        const char* message;
        std::function<void(Workshop&, qint64 line)> run;
    };
    const Case cases[] = {
        {"void", "vm64_xsgl_xsd", "kcsl", "零件编码为【JY-5W30】的记录中，【数量】“abc”不是数字，不能作废！",
         [](Workshop& w, qint64) { RepairOrderRules(w.f.session()).voidOrder(w.order); }},
        {"delete", "vm64_xsgl_xsd", "kcsl", "零件编码为【JY-5W30】的记录中，【数量】“abc”不是数字，不能删除！",
         [](Workshop& w, qint64 line) { RepairOrderRules(w.f.session()).deleteLine(LineKind::Parts, w.order, line); }},
        {"edit", "vm64_xsgl_xsd", "kcsl", "零件编码为【JY-5W30】的记录中，【数量】“abc”不是数字，不能修改！",
         [](Workshop& w, qint64 line) {
             PartsEntry e = w.part(w.oil, QStringLiteral("5"), QStringLiteral("55"));
             e.id = line;
             RepairLineRules(w.f.session()).editPart(e);
         }},
        {"void, held", "kv_wxgl_wxd_wxpj", "kc_sl", "零件编码为【JY-5W30】的记录中，【出库数量】“abc”不是数字，不能作废！",
         [](Workshop& w, qint64) { RepairOrderRules(w.f.session()).voidOrder(w.order); }},
        {"delete, held", "kv_wxgl_wxd_wxpj", "kc_sl", "零件编码为【JY-5W30】的记录中，【出库数量】“abc”不是数字，不能删除！",
         [](Workshop& w, qint64 line) { RepairOrderRules(w.f.session()).deleteLine(LineKind::Parts, w.order, line); }},
        {"edit, held", "kv_wxgl_wxd_wxpj", "kc_sl", "零件编码为【JY-5W30】的记录中，【出库数量】“abc”不是数字，不能修改！",
         [](Workshop& w, qint64 line) {
             PartsEntry e = w.part(w.oil, QStringLiteral("5"), QStringLiteral("55"));
             e.id = line;
             RepairLineRules(w.f.session()).editPart(e);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workshop w;
        RepairLineRules rules(w.f.session());
        const qint64 line = rules.addPart(w.part(w.oil, QStringLiteral("2"), QStringLiteral("55")));
        rules.addPart(w.part(w.filter, QStringLiteral("1"), QStringLiteral("20")));
        w.db().exec(QStringLiteral("UPDATE %1 SET %2 = 'abc' WHERE ljdh = 'JY-5W30'").arg(QLatin1String(c.table), QLatin1String(c.column)));
        const auto snapshot = [&] {
            return w.text(QStringLiteral("SELECT group_concat(kcsl, '/') FROM (SELECT kcsl FROM vm64_xsgl_xsd ORDER BY id)")) + u'|' +
                   w.text(QStringLiteral("SELECT group_concat(kc_sl || ':' || sl, '/') FROM (SELECT kc_sl, sl FROM kv_wxgl_wxd_wxpj ORDER BY id)")) +
                   u'|' + QString::number(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd")));
        };
        const QString before = snapshot();
        EXPECT_EQ(test::errorOf([&] { c.run(w, line); }), QString::fromUtf8(c.message));
        EXPECT_EQ(snapshot(), before);
    }

    // A stock row deleted meanwhile: the line goes, nothing is given back, nothing is refused.
    Workshop w;
    RepairLineRules rules(w.f.session());
    const qint64 line = rules.addPart(w.part(w.oil, QStringLiteral("2"), QStringLiteral("55")));
    w.db().exec(QStringLiteral("DELETE FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), w.oil}});
    EXPECT_TRUE(RepairOrderRules(w.f.session()).deleteLine(LineKind::Parts, w.order, line));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 0);
}

TEST(RepairLines, AnUrgentLineEditSetsItsCostAndItsRecord) {
    Workshop w;
    // An urgent line as the urgent-part dialog writes it, with its record.
    const qint64 line = w.db().insertRow(
        QStringLiteral("kv_wxgl_wxd_wxpj"),
        {{QStringLiteral("vm_dh"), w.order}, {QStringLiteral("glid"), QStringLiteral("0")}, {QStringLiteral("xh"), QStringLiteral("1")},
         {QStringLiteral("xh_wdd"), QStringLiteral("1")}, {QStringLiteral("kdd_bs"), QStringLiteral("否")}, {QStringLiteral("ljmc"), QStringLiteral("大灯")},
         {QStringLiteral("sl"), QStringLiteral("1")}, {QStringLiteral("ckjj"), QStringLiteral("100")}, {QStringLiteral("hw"), QStringLiteral("JJ**")}});
    w.db().insertRow(QStringLiteral("vm64_xsgl_xsd_jj"),
                     {{QStringLiteral("vm_dh"), w.order}, {QStringLiteral("glid"), QString::number(line)}, {QStringLiteral("ckjj"), QStringLiteral("100")}});
    PartsEntry e;
    e.id = line;
    e.vm_dh = w.order;
    e.ljmc = QStringLiteral("大灯");
    e.sl = Money::fromInt(2);
    e.xsdj = e.kddj = Money::fromInt(180);
    e.cbdj = Money::fromInt(120);
    RepairLineRules(w.f.session()).editPart(e);
    const Row r = lineRow(w, LineKind::Parts, line);
    EXPECT_EQ(r.text(QStringLiteral("ckjj")), QStringLiteral("120"));
    EXPECT_EQ(r.text(QStringLiteral("ckje")), QStringLiteral("240"));
    EXPECT_EQ(r.text(QStringLiteral("kv_pjlr")), QStringLiteral("120"));
    EXPECT_EQ(w.text(QStringLiteral("SELECT ckjj FROM vm64_xsgl_xsd_jj")), QStringLiteral("120"));
    EXPECT_EQ(w.kcsl(w.oil), QStringLiteral("10"));
    // Deleting it removes its record and moves no stock.
    EXPECT_TRUE(RepairOrderRules(w.f.session()).deleteLine(LineKind::Parts, w.order, line));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj")), 0);
}

TEST(RepairLines, TwoProgramsIssuingFromOneStockRowLoseNothing) {
    Workshop w;
    const QString path = w.f.temp().path();
    const qint64 oil = w.oil;
    const QString order = w.order;
    w.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '100' WHERE id = :id"), {{QStringLiteral(":id"), oil}});
    auto worker = [&] {
        auto db = test::openDatabase(path);
        Session s(*db, *db, w.f.clock());
        s.loginState() = w.f.session().login();
        RepairLineRules rules(s);
        for (int i = 0; i < 20; ++i) {
            PartsEntry e = w.part(oil, QStringLiteral("1"), QStringLiteral("55"), QStringLiteral("正常开单"), order);
            const qint64 id = rules.addPart(e);
            e.id = id;
            e.sl = Money::fromInt(2);
            rules.editPart(e);  // one more
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_EQ(w.kcsl(oil), QStringLiteral("20"));  // 100 - 40 lines x 2
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(DISTINCT xh) FROM kv_wxgl_wxd_wxpj")), 40);
}

TEST(RepairLines, OtherItemsAndTheLastPriceHint) {
    Workshop w;
    RepairLineRules rules(w.f.session());
    RepairOrderRules order(w.f.session());
    // Nothing charged before: no hint; no plate: no hint.
    EXPECT_FALSE(rules.lastPrice(LineKind::Other, QStringLiteral("浙B12345"), QStringLiteral("拖车费")));
    rules.saveOther(w.other(QStringLiteral("拖车费"), QStringLiteral("200"), QStringLiteral("200")));
    const qint64 big = rules.saveOther(w.other(QStringLiteral("拖车费"), QStringLiteral("200"), QStringLiteral("260"), QStringLiteral("开大单")));
    order.save(w.order, w.header());
    EXPECT_FALSE(rules.lastPrice(LineKind::Other, QString(), QStringLiteral("拖车费")));
    // The newest matching line is a BigBillMode line: its real amount 0.00 is shown.
    const auto hint = rules.lastPrice(LineKind::Other, QStringLiteral("浙B12345"), QStringLiteral("拖车费"));
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->amount, QStringLiteral("0.00"));
    EXPECT_EQ(hint->number, w.order);
    const Row r = lineRow(w, LineKind::Other, big);
    EXPECT_EQ(r.text(QStringLiteral("je")), QStringLiteral("0"));
    EXPECT_EQ(r.text(QStringLiteral("kdje")), QStringLiteral("260"));
    EXPECT_EQ(r.text(QStringLiteral("xh")) + r.text(QStringLiteral("xh_wdd")), QStringLiteral("22"));
    // Parts hint by stock row, leaving out the line being edited.
    const qint64 p1 = rules.addPart(w.part(w.oil, QStringLiteral("1"), QStringLiteral("50")));
    const qint64 p2 = rules.addPart(w.part(w.oil, QStringLiteral("1"), QStringLiteral("52")));
    EXPECT_EQ(rules.lastPrice(LineKind::Parts, QStringLiteral("浙B12345"), QString::number(w.oil))->amount, QStringLiteral("52.00"));
    EXPECT_EQ(rules.lastPrice(LineKind::Parts, QStringLiteral("浙B12345"), QString::number(w.oil), p2)->amount, QStringLiteral("50.00"));
    (void)p1;
}

TEST(RepairLines, PickerSearches) {
    Workshop w;
    Database& db = w.db();
    db.exec(QStringLiteral("INSERT INTO kv_zd_wxry (rybm, ryxm, ryxm_ty) VALUES ('R01', '张三', '@@ZS'), ('R02', '李四', '@@LS')"));
    db.exec(QStringLiteral("INSERT INTO kv_zd_wxxm (wxxmbm, wxxmmc, wxxmmc_ty, gsf) VALUES ('BY01', '小保养', '@@XBY', '100'), "
                           "('BY02', '大保养', '@@DBY', '300'), ('PQ01', '喷漆', '@@PQ', '500')"));
    RepairLineRules rules(w.f.session());
    auto count = [](std::unique_ptr<ListQuery> q, const Filter& f) {
        q->setFilter(f);
        return q->count();
    };
    EXPECT_EQ(count(rules.mechanicsQuery(), RepairLineRules::mechanicFilter(QString(), QStringLiteral("zs"))), 1);
    EXPECT_EQ(count(rules.mechanicsQuery(), RepairLineRules::mechanicFilter(QStringLiteral("R0"), QString())), 2);
    EXPECT_EQ(count(rules.mechanicsQuery(), RepairLineRules::mechanicFilter(QStringLiteral("R02"), QStringLiteral("张"))), 0);
    int limit = -1;
    EXPECT_EQ(count(rules.catalogueQuery(LineKind::Labour), RepairLineRules::pickerFilter(LineKind::Labour, QString(), QStringLiteral("by"), &limit)), 2);
    EXPECT_EQ(limit, 0);
    RepairLineRules::pickerFilter(LineKind::Labour, QString(), QString(), &limit);
    EXPECT_EQ(limit, 200);
    RepairLineRules::pickerFilter(LineKind::Parts, QString(), QString(), &limit);
    EXPECT_EQ(limit, 100);
    RepairLineRules::pickerFilter(LineKind::Other, QString(), QString(), &limit);
    EXPECT_EQ(limit, 0);
    EXPECT_EQ(count(rules.catalogueQuery(LineKind::Labour), RepairLineRules::typedFilter(LineKind::Labour, true, QStringLiteral("BY"))), 2);
    EXPECT_EQ(count(rules.stockQuery(), RepairLineRules::typedFilter(LineKind::Parts, false, QStringLiteral("机油"))), 2);
    EXPECT_EQ(count(rules.stockQuery(), RepairLineRules::typedFilter(LineKind::Parts, true, QStringLiteral("lq"))), 1);
    // A typed % is a character, not a wildcard.
    EXPECT_EQ(count(rules.stockQuery(), RepairLineRules::typedFilter(LineKind::Parts, false, QStringLiteral("%"))), 0);
}

// Another station voided the order (or deleted the estimate) while a line dialog was open: every
// line command finds the header inside its own transaction and refuses with the save's message;
// no line is written and no stock moves.
TEST(RepairLines, NoLineIsWrittenUnderADocumentThatIsGone) {
    Workshop w;
    RepairLineRules rules(w.f.session());
    // Lines that exist before the header goes (an edit of them is refused too).
    LabourEntry labour = w.labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QStringLiteral("100"), QStringLiteral("100"));
    labour.id = rules.saveLabour(labour);
    PartsEntry part = w.part(w.oil, QStringLiteral("1"), QStringLiteral("55"));
    part.id = rules.addPart(part);
    OtherEntry other = w.other(QStringLiteral("拖车费"), QStringLiteral("200"), QStringLiteral("200"));
    other.id = rules.saveOther(other);
    const QString estimate = QStringLiteral("GJ20261214-0001");

    struct Case {
        const char* name;
        bool onEstimate;
        std::function<void(const QString& number)> run;
    };
    const QList<Case> cases = {
        {"new labour", false, [&](const QString& n) { LabourEntry e = labour; e.id = 0; e.vm_dh = n; rules.saveLabour(e); }},
        {"labour edit", false, [&](const QString&) { rules.saveLabour(labour); }},
        {"new part", false, [&](const QString& n) { PartsEntry e = part; e.id = 0; e.vm_dh = n; rules.addPart(e); }},
        {"part edit", false, [&](const QString&) { PartsEntry e = part; e.sl = Money::fromInt(3); rules.editPart(e); }},
        {"new other item", false, [&](const QString& n) { OtherEntry e = other; e.id = 0; e.vm_dh = n; rules.saveOther(e); }},
        {"other item edit", false, [&](const QString&) { rules.saveOther(other); }},
        {"dispatch", false, [&](const QString&) { rules.assignMechanic(labour.id, QStringLiteral("张师傅")); }},
        {"urgent part", false,
         [&](const QString& n) {
             UrgentPartEntry u;
             u.vm_dh = n;
             u.mode = QStringLiteral("正常开单");
             u.ljmc = QStringLiteral("大灯");
             u.sl = u.nhsl = Money::fromInt(1);
             RepairUrgentRules(w.f.session()).add(u);
         }},
        {"estimate labour", true, [&](const QString& n) { LabourEntry e = labour; e.id = 0; e.vm_dh = n; rules.saveLabour(e); }},
        {"estimate part", true, [&](const QString& n) { PartsEntry e = part; e.id = 0; e.vm_dh = n; rules.addPart(e); }},
    };

    // Only the header rows go, so that editing the lines still on file is tried as well.
    w.db().exec(QStringLiteral("DELETE FROM kv_wxgl_wxd"));
    const auto snapshot = [&] {
        return w.text(QStringLiteral("SELECT (SELECT count(*) || '/' || group_concat(COALESCE(zxr, '') || kdgs) FROM kv_wxgl_wxd_wxxm) || '|' || "
                                     "(SELECT count(*) || '/' || group_concat(sl) FROM kv_wxgl_wxd_wxpj) || '|' || "
                                     "(SELECT count(*) || '/' || group_concat(kdje) FROM kv_wxgl_wxd_qtxm) || '|' || "
                                     "(SELECT count(*) FROM vm64_xsgl_xsd_jj) || '|' || (SELECT kcsl FROM vm64_xsgl_xsd WHERE id = :oil)"),
                      {{QStringLiteral(":oil"), w.oil}});
    };
    const QString before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = c.onEstimate ? estimate : w.order;
        try {
            c.run(number);
            ADD_FAILURE() << "written";
        } catch (const Error& e) {
            const QString says = c.onEstimate ? QStringLiteral("估价单【%1】已不存在（可能已在别处作废或删除），不能保存！")
                                              : QStringLiteral("维修单【%1】已不存在（可能已在别处作废），不能保存！");
            EXPECT_EQ(e.message(), says.arg(number));
        }
        EXPECT_EQ(snapshot(), before);
    }
}

// A stock cost that is no number ("面议") is never issued as 0, and a line figure that is no number
// stops the save that would total it; nothing is written either way.
TEST(RepairLines, AFigureThatIsNoNumberIsRefused) {
    Workshop w;
    RepairLineRules rules(w.f.session());
    w.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET ckjj = '面议' WHERE id = :id"), {{QStringLiteral(":id"), w.oil}});
    EXPECT_EQ(test::errorOf([&] { rules.addPart(w.part(w.oil, QStringLiteral("1"), QStringLiteral("55"))); }),
              QStringLiteral("零件编码为【JY-5W30】的记录中，【进货单价】“面议”不是数字，不能开单！"));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 0);
    EXPECT_EQ(w.kcsl(w.oil), QStringLiteral("10"));
    // A big-bill line carries no cost: it is entered as before.
    EXPECT_NO_THROW(rules.addPart(w.part(w.oil, QStringLiteral("1"), QStringLiteral("55"), kBigBillMode)));

    const qint64 line = rules.addPart(w.part(w.filter, QStringLiteral("1"), QStringLiteral("20")));
    w.db().exec(QStringLiteral("UPDATE kv_wxgl_wxd_wxpj SET xsje = '待定' WHERE id = :id"), {{QStringLiteral(":id"), line}});
    const QString before = w.text(QStringLiteral("SELECT COALESCE(clf, '') || '@' || COALESCE(save_bs, '') FROM kv_wxgl_wxd WHERE vm_dh = :dh"),
                                  {{QStringLiteral(":dh"), w.order}});
    RepairOrderRules orders(w.f.session());
    EXPECT_EQ(test::errorOf([&] { orders.save(w.order, w.header()); }),
              QStringLiteral("零件名称为【机油滤清器】的记录中，【销售金额】“待定”不是数字，不能保存！"));
    EXPECT_EQ(w.text(QStringLiteral("SELECT COALESCE(clf, '') || '@' || COALESCE(save_bs, '') FROM kv_wxgl_wxd WHERE vm_dh = :dh"),
                     {{QStringLiteral(":dh"), w.order}}),
              before);
}

// A stock row whose retail price is no number ("询价") is never offered nor issued as 0: the add
// dialog does not open on it and no line is written, on a normal or big-bill line of an order and
// on an estimate, whatever price was typed; the stock stays. An empty price is offered as 0.
TEST(RepairLines, AStockPriceThatIsNoNumberIssuesNothing) {
    const QString message = QStringLiteral("零件编码为【JY-5W30】的记录中，【销售单价】“询价”不是数字，不能开单！");
    const struct {
        const char* name;
        const char* mode;
        bool estimate;
    } cases[] = {{"normal line", "正常开单", false}, {"big-bill line", "开大单", false}, {"estimate", "正常开单", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workshop w;
        RepairLineRules rules(w.f.session());
        const QString number = c.estimate ? EstimateRules(w.f.session()).newNumber() : w.order;
        w.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET lsjg = '询价' WHERE id = :id"), {{QStringLiteral(":id"), w.oil}});
        EXPECT_EQ(test::errorOf([&] { rules.stockOffer(w.oil, number, QString::fromUtf8(c.mode)); }), message);
        EXPECT_EQ(test::errorOf([&] {
                      rules.addPart(w.part(w.oil, QStringLiteral("1"), QStringLiteral("55"), QString::fromUtf8(c.mode), number));
                  }),
                  message);
        EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxpj")), 0);
        EXPECT_EQ(w.text(QStringLiteral("SELECT kcsl || '/' || lsjg FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), w.oil}}),
                  QStringLiteral("10/询价"));
    }

    // A row whose figures are numbers: the dialog opens on its own values, the price offered twice.
    Workshop w;
    RepairLineRules rules(w.f.session());
    const DialogFields f = rules.stockOffer(w.filter, w.order, kNormalMode);
    EXPECT_EQ(f.value(QStringLiteral("id")), QString::number(w.filter));
    EXPECT_EQ(f.value(QStringLiteral("ljdh")) + u'/' + f.value(QStringLiteral("ljmc")) + u'/' + f.value(QStringLiteral("hw")) + u'/' +
                  f.value(QStringLiteral("sl")) + u'/' + f.value(QStringLiteral("xsdj")) + u'/' + f.value(QStringLiteral("kddj")),
              QStringLiteral("LQ-01/机油滤清器/A-02/1/20/20"));
    w.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET lsjg = '' WHERE id = :id"), {{QStringLiteral(":id"), w.filter}});
    EXPECT_EQ(rules.stockOffer(w.filter, w.order, kNormalMode).value(QStringLiteral("xsdj")), QStringLiteral("0"));
    // A gone stock row is told as addPart tells it.
    EXPECT_EQ(test::errorOf([&] { rules.stockOffer(w.filter + 100, w.order, kNormalMode); }),
              QStringLiteral("库存中已没有这条配件记录，不能开单！"));
}

// A catalogue amount or commission, or a stored line's figure, that is no number: the dialog does
// not open on it (the item, part or line and the column named), and a commission percentage that is
// no number is not saved as no commission.
TEST(RepairLines, ACatalogueOrLineFigureThatIsNoNumberOpensNoDialog) {
    Workshop w;
    RepairLineRules rules(w.f.session());
    Database& db = w.db();
    const qint64 labourItem = db.insertRow(QStringLiteral("kv_zd_wxxm"), {{QStringLiteral("wxxmbm"), QStringLiteral("BY01")},
                                                                          {QStringLiteral("wxxmmc"), QStringLiteral("小保养")},
                                                                          {QStringLiteral("gsf"), QStringLiteral("100")},
                                                                          {QStringLiteral("tcbl"), QStringLiteral("10")}});
    const qint64 otherItem = db.insertRow(QStringLiteral("kv_zd_qtxm"), {{QStringLiteral("qtxmbm"), QStringLiteral("QT01")},
                                                                         {QStringLiteral("qtxmmc"), QStringLiteral("拖车费")},
                                                                         {QStringLiteral("je"), QStringLiteral("200")}});
    const qint64 labour = rules.saveLabour(w.labour(QStringLiteral("BY01"), QStringLiteral("小保养"), QStringLiteral("100"), QStringLiteral("120")));
    const qint64 part = rules.addPart(w.part(w.oil, QStringLiteral("2"), QStringLiteral("55")));
    const qint64 other = rules.saveOther(w.other(QStringLiteral("拖车费"), QStringLiteral("200"), QStringLiteral("200")));
    // As numbers: the dialogs open on them.
    EXPECT_EQ(rules.catalogueOffer(LineKind::Labour, labourItem)->value(QStringLiteral("kdgs")), QStringLiteral("100"));
    EXPECT_EQ(rules.catalogueOffer(LineKind::Other, otherItem)->value(QStringLiteral("kdje")), QStringLiteral("200"));
    EXPECT_EQ(rules.lineForEdit(LineKind::Parts, part)->value(QStringLiteral("cbdj")), QStringLiteral("40"));
    EXPECT_EQ(rules.lineForEdit(LineKind::Parts, part)->value(QStringLiteral("kdd_bs")), kNormalMode);
    EXPECT_EQ(rules.lineForEdit(LineKind::Labour, labour)->value(QStringLiteral("kdgs")), QStringLiteral("120"));

    const struct {
        const char* table;
        qint64 id;
        const char* column;
        std::function<void()> open;
        const char* message;
    } cases[] = {
        {"kv_zd_wxxm", labourItem, "gsf", [&] { rules.catalogueOffer(LineKind::Labour, labourItem); },
         "维修项目代码为【BY01】的记录中，【金额】“待定”不是数字，不能开单！"},
        {"kv_zd_wxxm", labourItem, "tcbl", [&] { rules.catalogueOffer(LineKind::Labour, labourItem); },
         "维修项目代码为【BY01】的记录中，【提成比例】“待定”不是数字，不能开单！"},
        {"kv_zd_qtxm", otherItem, "je", [&] { rules.catalogueOffer(LineKind::Other, otherItem); },
         "其它项目代码为【QT01】的记录中，【金额】“待定”不是数字，不能开单！"},
        {"kv_wxgl_wxd_wxxm", labour, "kdgs", [&] { rules.lineForEdit(LineKind::Labour, labour); },
         "维修项目代码为【BY01】的记录中，【开单金额】“待定”不是数字，不能修改！"},
        {"kv_wxgl_wxd_wxpj", part, "xsdj", [&] { rules.lineForEdit(LineKind::Parts, part); },
         "零件编码为【JY-5W30】的记录中，【销售单价】“待定”不是数字，不能修改！"},
        {"kv_wxgl_wxd_wxpj", part, "sl", [&] { rules.lineForEdit(LineKind::Parts, part); },
         "零件编码为【JY-5W30】的记录中，【数量】“待定”不是数字，不能修改！"},
        {"kv_wxgl_wxd_qtxm", other, "kdje", [&] { rules.lineForEdit(LineKind::Other, other); },
         "其它项目代码为【QT01】的记录中，【开单金额】“待定”不是数字，不能修改！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const Params p{{QStringLiteral(":id"), c.id}};
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE id = :id").arg(QString::fromLatin1(c.column), QString::fromLatin1(c.table));
        const QString before = w.text(sql, p);
        db.exec(QStringLiteral("UPDATE %1 SET %2 = '待定' WHERE id = :id").arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column)), p);
        EXPECT_EQ(test::errorOf(c.open), QString::fromUtf8(c.message));
        db.exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE id = :id").arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column)),
                {{QStringLiteral(":id"), c.id}, {QStringLiteral(":v"), before}});
    }

    // A commission percentage that is no number is refused, not saved as no commission; an empty
    // one is no commission.
    const int lines = w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxxm"));
    EXPECT_EQ(test::errorOf([&] {
                  rules.saveLabour(w.labour(QStringLiteral("PQ01"), QStringLiteral("喷漆"), QStringLiteral("500"), QStringLiteral("500"),
                                            kNormalMode, QStringLiteral("5%")));
              }),
              QStringLiteral("维修项目代码为【PQ01】的记录中，【提成比例】“5%”不是数字，不能开单！"));
    EXPECT_EQ(w.count(QStringLiteral("SELECT count(*) FROM kv_wxgl_wxd_wxxm")), lines);
    const qint64 none = rules.saveLabour(
        w.labour(QStringLiteral("PQ01"), QStringLiteral("喷漆"), QStringLiteral("500"), QStringLiteral("500"), kNormalMode, QString()));
    EXPECT_EQ(lineRow(w, LineKind::Labour, none).text(QStringLiteral("tcgz")), QStringLiteral("0"));

    // A parts line whose own cost is no number is not changed: its profit would be computed from 0.
    db.exec(QStringLiteral("UPDATE kv_wxgl_wxd_wxpj SET ckjj = '面议' WHERE id = :id"), {{QStringLiteral(":id"), part}});
    PartsEntry e = w.part(w.oil, QStringLiteral("3"), QStringLiteral("55"));
    e.id = part;
    EXPECT_EQ(test::errorOf([&] { rules.editPart(e); }), QStringLiteral("零件编码为【JY-5W30】的记录中，【进货单价】“面议”不是数字，不能修改！"));
    EXPECT_EQ(w.kcsl(w.oil), QStringLiteral("8"));
    EXPECT_EQ(lineRow(w, LineKind::Parts, part).text(QStringLiteral("sl")), QStringLiteral("2"));
}

// Every figure a sales bill, quotation or transfer bill stores stays within the range of an amount
// (12 whole digits): a line that would take a header total out of it is not stored, and a save or a
// settle of such a header is refused naming the figure.
#include "salesfixture.h"
#include "../salesreturn/salesreturnfixture.h"
#include "sales/directstockin.h"
#include "sales/urgentparts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace kv;
using kv::test::SalesShop;
using kv::test::salesHeader;

namespace {

const DocKind kKinds[] = {DocKind::XS, DocKind::BJ, DocKind::DB};
const QString kRange = QStringLiteral("金额或数量超出允许的范围！");

Money money(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

limits::TypedAmounts typed(const char* freight, const char* discount = "0", const char* paid = "0") {
    return {money(freight), money(discount), money(paid), Money()};
}

sales::UrgentEntry urgent() {
    sales::UrgentEntry e;
    e.ljdh = QStringLiteral("SB-01");
    e.ljmc = QStringLiteral("水泵总成");
    e.dw = QStringLiteral("个");
    e.sl = QStringLiteral("1");
    e.sxsj = QStringLiteral("10");
    e.kddj = QStringLiteral("10");
    e.nhsl = QStringLiteral("1");
    e.nhdj = QStringLiteral("8");
    e.nhrq = QStringLiteral("2026-12-13");
    return e;
}

}  // namespace

// The bill holds a line of 10; the second line is of 10 or 10.01; the window shows a freight that
// leaves 10 below the top.
// What a line may add is checked against the header amounts the window shows.
TEST(SalesRanges, ALineThatTakesAHeaderTotalOutOfRangeIsNotStored) {
    struct Case {
        const char* name;
        limits::TypedAmounts shown;  // the window's freight, discount, received
        const char* price;           // of the second line (quantity 1)
        bool stored;
    } cases[] = {
        {"up to the top", typed("999999999979.99"), "10", true},
        {"one fen beyond", typed("999999999979.99"), "10.01", false},
        {"a negative discount raises the receivable", typed("0", "-999999999979.99"), "10.01", false},
        {"owed beyond the top through a negative receipt box", typed("0", "0", "-999999999999"), "10", false},
        {"nothing in the header boxes", typed("0"), "10", true},
    };
    for (const DocKind kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(int(kind)));
            SalesShop s;
            const QString n = s.newBill(kind);
            s.sell(n, s.c300, QStringLiteral("1"), QStringLiteral("10"));
            const QString stockBefore = s.kcsl(s.a100);
            const auto d = s.rules().stockRow(s.a100);
            const Status added = capture([&] {
                s.rules().addLine(n, s.a100, {d->ljdh, d->ljmc, QStringLiteral("1"), QString::fromLatin1(c.price), QString::fromLatin1(c.price)},
                                  c.shown);
            });
            if (c.stored) {
                EXPECT_TRUE(added) << added.message().toStdString();
                EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 2);
                continue;
            }
            EXPECT_EQ(added.message(), kRange);
            EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 1);
            EXPECT_EQ(s.kcsl(s.a100), stockBefore);
            // The same through a change of the line already there, and through an urgent line.
            const qint64 first = s.db().scalar(QStringLiteral("SELECT min(id) FROM vm64_xsgl_xsd_kd")).toLongLong();
            const Status changed = capture([&] {
                s.rules().updateLine(first, {QStringLiteral("C300"), QStringLiteral("火花塞"), QString(), QString(), QStringLiteral("1"),
                                             QStringLiteral("20.01"), QStringLiteral("10"), QStringLiteral("6")},
                                     c.shown);
            });
            EXPECT_EQ(changed.message(), kRange);
            EXPECT_EQ(s.line(first, QStringLiteral("sxsj_hj_px")), QStringLiteral("10.00"));
            const Status rushed = capture([&] {
                sales::UrgentEntry e = urgent();
                e.sxsj = QString::fromLatin1(c.price);
                sales::UrgentPartRules(s.f.session()).addUrgentLine(n, e, c.shown);
            });
            EXPECT_EQ(rushed.message(), kRange);
            EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 1);
            EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj")), 0);
        }
    }
}

// A held bill whose header row carries a freight: a line added without the window is checked
// against the freight the bill stored.
TEST(SalesRanges, WithoutAWindowTheStoredHeaderAmountsCount) {
    SalesShop s;
    const QString n = s.newBill();
    s.sell(n, s.c300, QStringLiteral("1"), QStringLiteral("10"));
    sales::SalesHeader h = salesHeader(QStringLiteral("老客户"), QStringLiteral("挂帐"));
    h.freight = money("999999999989.99");
    ASSERT_TRUE(s.rules().save(n, h));
    EXPECT_EQ(s.header(n, QStringLiteral("kv_ysje")), QStringLiteral("999999999999.99"));
    const auto d = s.rules().stockRow(s.a100);
    const Status added = capture([&] { s.rules().addLine(n, s.a100, {d->ljdh, d->ljmc, QStringLiteral("1"), QStringLiteral("0.01"), {}}); });
    EXPECT_EQ(added.message(), kRange);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 1);
}

// The save and the settle compute the header from the stored lines and the window's header: a figure
// out of range is refused by name and nothing is written (no receipt, the lines stay open).
TEST(SalesRanges, SaveAndSettleRefuseAFigureOutOfRange) {
    struct Case {
        const char* name;
        const char* freight;
        const char* discount;
        const char* received;
        const char* message;  // "" when it is taken
    } cases[] = {
        {"freight and a negative discount", "999999999999.99", "-999999999999.99", "0", "【应收金额】超出允许的范围！"},
        {"received beyond the top", "0", "0", "1000000000000", "【实收金额】超出允许的范围！"},
        {"a receipt far above a small bill", "0", "0", "999999999999.99", ""},
        {"at the top", "999999999989.99", "0", "999999999999.99", ""},
    };
    for (const DocKind kind : kKinds) {
        for (const bool settle : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (settle ? " / settle / " : " / save / ") + std::to_string(int(kind)));
                SalesShop s;
                const QString n = s.newBill(kind);
                s.sell(n, s.c300, QStringLiteral("1"), QStringLiteral("10"));
                sales::SalesHeader h = salesHeader(QStringLiteral("老客户"), QStringLiteral("现金"));
                h.freight = money(c.freight);
                h.discount = money(c.discount);
                h.received = money(c.received);
                const QString before = s.text(QStringLiteral("SELECT kd || '/' || COALESCE(save_bs, '') || '/' || COALESCE(kv_ysje, '') "
                                                             "FROM vm64_xsgl_khzl WHERE vm_dh = :dh"),
                                              {{QStringLiteral(":dh"), n}});
                const Status done = capture([&] {
                    if (settle) s.rules().settle(n, h);
                    else s.rules().save(n, h);
                });
                if (!*c.message) {
                    EXPECT_TRUE(done) << done.message().toStdString();
                    continue;
                }
                EXPECT_EQ(done.message(), QString::fromUtf8(c.message));
                EXPECT_EQ(s.text(QStringLiteral("SELECT kd || '/' || COALESCE(save_bs, '') || '/' || COALESCE(kv_ysje, '') "
                                                "FROM vm64_xsgl_khzl WHERE vm_dh = :dh"),
                                 {{QStringLiteral(":dh"), n}}),
                          before);
                EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl")), 0);
                EXPECT_EQ(s.text(QStringLiteral("SELECT group_concat(kd) FROM vm64_xsgl_xsd_kd")), QStringLiteral("0"));
            }
        }
    }
}

// The direct-sale stock-in posts a bill of one line: its amount is the bill's 配件金额.
TEST(SalesRanges, ADirectStockInBeyondTheRangeIsRefusedByName) {
    SalesShop s;
    sales::DirectStockInRules rules(s.f.session());
    sales::DirectStockIn in;
    in.stockId = s.a100;
    in.sl = QStringLiteral("10001");
    in.ckjj = QStringLiteral("99999999");
    in.wldw = QStringLiteral("华南汽配");
    EXPECT_EQ(capture([&] { rules.post(in); }).message(), QStringLiteral("【配件金额】超出允许的范围！"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_rkgl_danju")), 0);
    EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("5"));
    in.sl = QStringLiteral("10000");
    EXPECT_TRUE(capture([&] { rules.post(in); }));
    EXPECT_EQ(s.text(QStringLiteral("SELECT vm_yfje FROM vm64_rkgl_danju")), QStringLiteral("999999990000.00"));
}

// A stock row whose quantity is beyond what the stock arithmetic holds ("999999999999999") is never
// moved as if it were, nor taken as gone: a line sold from it, a change of such a line's quantity,
// a voided bill, a return that gives goods back to it and a direct stock-in onto it are each
// refused as every other overflow is, and nothing is written.
TEST(SalesRanges, AStockQuantityBeyondTheRangeIsRefusedNeverPassedOver) {
    struct Route {
        const char* what;
        std::function<void(test::ReturnShop&, const QString& bill, qint64 line)> run;
    };
    const Route routes[] = {
        {"开单", [](test::ReturnShop& s, const QString&, qint64) { s.sell(s.newBill(), s.a100, QStringLiteral("1")); }},
        {"修改 of the quantity",
         [](test::ReturnShop& s, const QString&, qint64 line) {
             s.rules().updateLine(line, {QStringLiteral("A100"), QStringLiteral("机油滤清器"), QStringLiteral("轿车"), QStringLiteral("国产"),
                                         QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("12.50")});
         }},
        {"作废", [](test::ReturnShop& s, const QString& bill, qint64) { s.rules().voidBill(bill); }},
        {"销售退货 结款",
         [](test::ReturnShop& s, const QString& bill, qint64 line) {
             const QString n = s.newReturn();
             s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '5' WHERE id = :id"), {{QStringLiteral(":id"), s.a100}});
             s.returns().addLine(n, line, QStringLiteral("1"), QStringLiteral("10"));
             s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '999999999999999' WHERE id = :id"), {{QStringLiteral(":id"), s.a100}});
             s.post(n, test::returnHeader(bill));
         }},
        {"直销入库",
         [](test::ReturnShop& s, const QString&, qint64) {
             sales::DirectStockIn in;
             in.stockId = s.a100;
             in.sl = QStringLiteral("1");
             in.ckjj = QStringLiteral("12.50");
             sales::DirectStockInRules(s.f.session()).post(in);
         }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        test::ReturnShop s;
        const QString bill = s.settledBill({{s.a100, "1", "10"}});
        const qint64 line = s.lineOf(bill, 1);
        s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET kcsl = '999999999999999' WHERE id = :id"), {{QStringLiteral(":id"), s.a100}});
        const QString state = QStringLiteral(
            "SELECT (SELECT group_concat(kcsl, '|') FROM vm64_xsgl_xsd) || '/' || (SELECT group_concat(sl || ':' || sl_th, '|') FROM vm64_xsgl_xsd_kd) "
            "|| '/' || (SELECT count(*) FROM vm64_rkgl_danju) || '/' || "
            "(SELECT count(*) FROM vm64_xsgl_khzl_th WHERE kd = '1')");
        const QString before = s.text(state);
        EXPECT_EQ(capture([&] { r.run(s, bill, line); }).message(), kRange);
        if (QString(r.what) != QStringLiteral("销售退货 结款")) {
            EXPECT_EQ(s.text(state), before);
        }
        EXPECT_EQ(s.kcsl(s.a100), QStringLiteral("999999999999999"));
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_khzl_th WHERE kd = '1'")), 0);
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd WHERE vm_dh = 'XSTH'")), 0);  // never given back as a new row
    }
}

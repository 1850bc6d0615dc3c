// Save and settle of the sales bill: amounts, VAT split, receipt, customer, all or nothing.
#include "salesfixture.h"
#include "core/stockin/stockinfixture.h"

#include "finance/settlement.h"
#include "sales/urgentparts.h"
#include "stockin/stockinimport.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::SalesShop;
using kv::test::salesHeader;

namespace {

void addInvoiceType(SalesShop& s, const char* name, const char* rate) {
    s.db().insertRow(QStringLiteral("vm64_zd_fplx"), {{QStringLiteral("fplx"), QString::fromUtf8(name)},
                                                      {QStringLiteral("fplx_ty"), QStringLiteral("@@X")},
                                                      {QStringLiteral("sl"), QString::fromLatin1(rate)}});
}

// A refused settle left the bill as it was, unsaved and unposted, with no receipt, no new
// customer and no log line.
void expectNothingSettled(SalesShop& s, const QString& n, int logs) {
    EXPECT_EQ(s.header(n, QStringLiteral("kd")), QStringLiteral("0"));
    EXPECT_EQ(s.header(n, QStringLiteral("save_bs")), QStringLiteral("0"));
    EXPECT_EQ(s.header(n, QStringLiteral("wldw")), QString());
    EXPECT_EQ(s.text(QStringLiteral("SELECT kd FROM vm64_xsgl_xsd_kd")), QStringLiteral("0"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl")), 0);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_khgl_khda")), 0);
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz")), logs);
}

}  // namespace

TEST(SalesSettle, TableOfSettlements) {
    struct Case {
        const char* name;
        DocKind kind;
        const char* customer;
        const char* fkfs;
        const char* received;  // 实收 as the window shows it
        int receipts;
        const char* ssje;
        const char* sqje;
        bool customerAdded;
    } cases[] = {
        {"paid in full", DocKind::XS, "老客户", "现金", "20", 1, "20", "0", false},
        {"partly paid", DocKind::XS, "老客户", "现金", "12.5", 1, "12.5", "7.5", false},
        {"on account", DocKind::XS, "老客户", "挂帐", "0", 0, "0", "20", false},
        {"new customer", DocKind::XS, "新客户", "转帐", "20", 1, "20", "0", true},
        {"no customer", DocKind::XS, "", "现金", "20", 1, "20", "0", false},
        {"transfer", DocKind::DB, "老客户", "现金", "20", 1, "20", "0", false},
        {"quotation", DocKind::BJ, "新客户", "现金", "20", 0, "20", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SalesShop s;
        s.db().insertRow(QStringLiteral("kv_khgl_khda"), {{QStringLiteral("khmc"), QStringLiteral("老客户")}});
        const QString n = s.newBill(c.kind);
        s.sell(n, s.c300, QStringLiteral("2"), QStringLiteral("10"));
        sales::SalesHeader h = salesHeader(QString::fromUtf8(c.customer), QString::fromUtf8(c.fkfs));
        h.received = Money::parse(QString::fromLatin1(c.received)).value();
        const auto r = s.rules().settle(n, h);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->receiptRecorded, c.receipts == 1);
        EXPECT_EQ(r->customerAdded, c.customerAdded);
        EXPECT_EQ(s.header(n, QStringLiteral("kd")), QStringLiteral("1"));
        EXPECT_EQ(s.header(n, QStringLiteral("save_bs")), QStringLiteral("1"));
        EXPECT_EQ(s.header(n, QStringLiteral("kv_ysje")), QStringLiteral("20"));
        EXPECT_EQ(s.header(n, QStringLiteral("kv_ssje")), QString::fromLatin1(c.ssje));
        EXPECT_EQ(s.header(n, QStringLiteral("kv_sqje")), QString::fromLatin1(c.sqje));
        EXPECT_EQ(s.header(n, QStringLiteral("kv_ysje_true")), QString::fromLatin1(c.sqje));
        EXPECT_EQ(s.text(QStringLiteral("SELECT group_concat(kd) FROM vm64_xsgl_xsd_kd")), QStringLiteral("1"));
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}}), c.receipts);
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_khgl_khda")), c.customerAdded ? 2 : 1);
        if (c.receipts) {
            EXPECT_EQ(s.text(QStringLiteral("SELECT kv_ssje || '/' || kv_ssje_px || '/' || kv_sqje || '/' || kv_ysje_px FROM vm64_cwgl_yskjl")),
                      QString::fromLatin1(c.ssje) + u'/' + Money::parse(QString::fromLatin1(c.ssje)).value().fixed(2) + u'/' + QString::fromLatin1(c.sqje) +
                          QStringLiteral("/20.00"));
        }
    }
}

TEST(SalesSettle, ReceiptAndCustomerRowsCarryTheBill) {
    SalesShop s;
    const QString n = s.newBill();
    s.sell(n, s.c300, QStringLiteral("2"), QStringLiteral("10"));
    sales::SalesHeader h = salesHeader(QStringLiteral("宏达汽修"), QStringLiteral("现金"));
    h.freight = Money::fromInt(5);
    h.discount = Money::parse(QStringLiteral("2.5")).value();
    h.received = Money::parse(QStringLiteral("22.5")).value();
    h.yhyy = QStringLiteral("老客户");
    s.rules().settle(n, h);
    const auto r = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_cwgl_yskjl"));
    ASSERT_TRUE(r);
    const std::pair<const char*, const char*> expected[] = {
        {"vm_dh", "XS20261214-0001"}, {"vm_jsrq", "2026-12-14"}, {"wldw", "宏达汽修"}, {"wldw_ty", "@@HDQX"}, {"lxr", "张师傅"},
        {"lxr_ty", "@@ZSF"}, {"lxdh", "13900000000"}, {"khdh", "K001"}, {"kv_yhyy", "老客户"}, {"kv_zy", "门市"},
        {"vm_fkfs", "现金"}, {"vm_ph", "FP-9"}, {"kv_pjje", "20"}, {"kv_pjje_px", "20.00"}, {"kv_ysfy", "5"},
        {"kv_ysfy_px", "5.00"}, {"kv_yhje", "2.5"}, {"kv_yhje_px", "2.50"}, {"kv_ysje", "22.5"}, {"kv_ysje_px", "22.50"},
        {"kv_ssje", "22.5"}, {"kv_sqje", "0"}, {"kv_sqje_px", "0.00"}, {"vm_ywy", "李四"}, {"vm_name", "admin"},
        {"vm_rq", "2026-12-14"}, {"vm_sj", "9:05:07"},
    };
    for (const auto& [column, value] : expected) EXPECT_EQ(r->text(QString::fromLatin1(column)), QString::fromUtf8(value)) << column;
    const auto k = s.db().selectOne(QStringLiteral("SELECT * FROM kv_khgl_khda WHERE khmc = '宏达汽修'"));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->text(QStringLiteral("khmc_ty")), QStringLiteral("@@HDQX"));
    EXPECT_EQ(k->text(QStringLiteral("khdm")), QStringLiteral("K001"));
    EXPECT_EQ(k->text(QStringLiteral("lxr_ty")), QStringLiteral("@@ZSF"));
    EXPECT_EQ(k->text(QStringLiteral("tzwl")), QStringLiteral("否"));
    EXPECT_TRUE(k->text(QStringLiteral("wbdm")).startsWith(QStringLiteral("@@")));
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz WHERE gnmk = '销售单(保存)'")), 1);
}

// The worked example: 2 at 10 of a part costing 6, invoice type of rate 17.
TEST(SalesSettle, SaveWritesAmountsAndTheVatSplit) {
    SalesShop s;
    addInvoiceType(s, "增值税17", "17");
    addInvoiceType(s, "无税票", "0");
    const QString n = s.newBill();
    const qint64 id = s.sell(n, s.c300, QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("11"));
    sales::SalesHeader h = salesHeader(QStringLiteral("老客户"), QStringLiteral("现金"), QStringLiteral("增值税17"));
    h.received = Money::fromInt(20);
    const auto r = s.rules().save(n, h);
    ASSERT_TRUE(r);
    const std::pair<const char*, const char*> head[] = {
        {"kv_pjje", "20"}, {"kv_pjje_px", "20.00"}, {"kv_ysje", "20"}, {"kv_ssje", "20"}, {"kv_sqje", "0"}, {"kv_cbj", "12"},
        {"kv_pjlr", "8"}, {"kv_pjlr_px", "8.00"}, {"kv_kdj", "22"}, {"kv_sl", "2.91"}, {"kv_sl_px", "2.9100"},
        {"kv_thje", "0.00"}, {"kv_ysje_true", "0"}, {"save_bs", "1"}, {"kd", "0"}, {"wldw_ty", "@@LKH"}, {"vm_fplx", "增值税17"},
    };
    for (const auto& [column, value] : head) EXPECT_EQ(s.header(n, QString::fromLatin1(column)), QString::fromUtf8(value)) << column;
    const std::pair<const char*, const char*> line[] = {
        {"bhsj", "8.5470"}, {"bhsj_px", "8.5470"}, {"se_px", "2.9060"}, {"bhse_px", "17.0940"},
        {"bhsj_px_kddj", "9.4017"}, {"se_px_kddj", "3.1966"}, {"bhse_px_kddj", "18.8034"},
    };
    for (const auto& [column, value] : line) EXPECT_EQ(s.line(id, QString::fromLatin1(column)), QString::fromUtf8(value)) << column;
    EXPECT_EQ(r->billedExTax.fixed(4), QStringLiteral("18.8034"));
    EXPECT_EQ(r->billedTax.fixed(4), QStringLiteral("3.1966"));

    // A type of rate 0 leaves the split as it was.
    h.fplx = QStringLiteral("无税票");
    s.rules().save(n, h);
    EXPECT_EQ(s.line(id, QStringLiteral("bhsj_px")), QStringLiteral("8.5470"));
    EXPECT_EQ(s.header(n, QStringLiteral("kv_sl")), QStringLiteral("0"));

    // On account: nothing received, everything owed.
    h.fkfs = QStringLiteral("挂帐");
    h.received = Money();
    s.rules().save(n, h);
    EXPECT_EQ(s.header(n, QStringLiteral("kv_ssje")), QStringLiteral("0"));
    EXPECT_EQ(s.header(n, QStringLiteral("kv_ssje_px")), QStringLiteral("0.00"));
    EXPECT_EQ(s.header(n, QStringLiteral("kv_sqje")), QStringLiteral("20"));
    EXPECT_EQ(s.header(n, QStringLiteral("kv_ysje_true")), QStringLiteral("20"));

    // Without lines nothing is written.
    const QString empty = s.newBill();
    EXPECT_FALSE(s.rules().save(empty, h));
    EXPECT_FALSE(s.rules().settle(empty, h));
    EXPECT_EQ(s.header(empty, QStringLiteral("save_bs")), QStringLiteral("0"));

    // A line that keeps its prices as stored with more decimals than its twins (1.23745 beside
    // 1.24, written back untouched) is split at them whole: 100 × 1.23745 at 17 % holds 17.9800 of
    // tax and 105.7650 without it, the 123.745 the line amounts to (its twins would give 124.00).
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET sl = '100', sxsj = '1.23745', sxsj_px = '1.24', kddj = '1.23745', kddj_px = '1.24', "
                               "sxsj_hj = '123.745', sxsj_hj_px = '123.75', kddj_hj = '123.745', kddj_hj_px = '123.75' WHERE id = :id"),
                {{QStringLiteral(":id"), id}});
    h.fplx = QStringLiteral("增值税17");
    s.rules().save(n, h);
    // Every column of the split, at the real and at the billed price alike.
    const std::pair<const char*, const char*> split[] = {{"se", "17.9800"}, {"bhse", "105.7650"}, {"bhsj", "1.0576"}};
    for (const auto& [column, value] : split)
        for (const char* form : {"", "_px"})
            for (const char* price : {"", "_kddj"}) {
                const QString c = QString::fromLatin1(column) + QString::fromLatin1(form) + QString::fromLatin1(price);
                EXPECT_EQ(s.line(id, c), QString::fromLatin1(value)) << c.toStdString();
            }
}

// A part imported at 2.64495 and posted into stock, 10 of it sold: the line costs the stock row's
// whole price (26.4495, its twin 26.45) and the saved bill's 配件成本 is 26.45, never 10 × 2.64.
TEST(SalesSettle, APartBoughtAtALongerPriceCostsItsWholePrice) {
    SalesShop s;
    const QString rk = reserveDocNumber(s.f.session(), DocKind::RK);
    ImportSheet sheet;
    sheet.sheetName = QStringLiteral("Sheet1");
    sheet.columns = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("进价"), QStringLiteral("零售")};
    sheet.records = {{QStringLiteral("D400"), QStringLiteral("火花塞"), QStringLiteral("20"), QStringLiteral("2.64495"), QStringLiteral("5")}};
    stockin::StockInImportRules(s.f.session())
        .importLines(rk, sheet,
                     {{QStringLiteral("ljdh"), QStringLiteral("编码")}, {QStringLiteral("ljmc"), QStringLiteral("名称")},
                      {QStringLiteral("kcsl"), QStringLiteral("数量")}, {QStringLiteral("ckjj"), QStringLiteral("进价")},
                      {QStringLiteral("lsjg"), QStringLiteral("零售")}});
    stock::StockPosting(s.f.session()).post(rk, test::header());
    const qint64 row = s.db().scalar(QStringLiteral("SELECT id FROM vm64_xsgl_xsd WHERE ljdh = 'D400'")).toLongLong();
    EXPECT_EQ(s.text(QStringLiteral("SELECT ckjj || '|' || ckjj_px || '|' || jh_zje FROM vm64_xsgl_xsd WHERE id = :id"), {{QStringLiteral(":id"), row}}),
              QStringLiteral("2.64495|2.64|52.90"));

    const QString n = s.newBill();
    const qint64 id = s.sell(n, row, QStringLiteral("10"), QStringLiteral("5"));
    ASSERT_TRUE(s.rules().save(n, salesHeader()));
    const std::pair<const char*, const char*> line[] = {
        {"cbj", "2.64495"}, {"cbj_px", "2.64"}, {"cbj_hj", "26.4495"}, {"cbj_hj_px", "26.45"}, {"kv_pjlr", "23.5505"}, {"kv_pjlr_px", "23.55"},
    };
    for (const auto& [column, value] : line) EXPECT_EQ(s.line(id, QString::fromLatin1(column)), QString::fromLatin1(value)) << column;
    const std::pair<const char*, const char*> head[] = {
        {"kv_pjje", "50"}, {"kv_cbj", "26.45"}, {"kv_cbj_px", "26.45"}, {"kv_pjlr", "23.55"}, {"kv_pjlr_px", "23.55"},
    };
    for (const auto& [column, value] : head) EXPECT_EQ(s.header(n, QString::fromLatin1(column)), QString::fromLatin1(value)) << column;
    EXPECT_EQ(s.kcsl(row), QStringLiteral("10"));
}

TEST(SalesSettle, AFailureMidwayLeavesNothingDone) {
    struct Case {
        const char* name;
        const char* event;
        const char* message;
    } cases[] = {
        {"receipt refused", "BEFORE INSERT ON vm64_cwgl_yskjl", "receipts locked"},
        {"customer refused", "BEFORE INSERT ON kv_khgl_khda", "customers locked"},
        {"lines refused", "BEFORE UPDATE OF kd ON vm64_xsgl_xsd_kd", "lines locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SalesShop s;
        const QString n = s.newBill();
        s.sell(n, s.c300, QStringLiteral("2"), QStringLiteral("10"));
        const int logs = s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz"));
        test::failWrites(s.db(), QStringLiteral("kv_fail"), QString::fromLatin1(c.event), QString::fromLatin1(c.message));
        sales::SalesHeader h = salesHeader(QStringLiteral("新客户"));
        h.received = Money::fromInt(20);
        EXPECT_THROW(s.rules().settle(n, h), DbError);
        expectNothingSettled(s, n, logs);
        // Once the fault is gone the same bill settles.
        test::dropTrigger(s.db(), QStringLiteral("kv_fail"));
        EXPECT_TRUE(s.rules().settle(n, h));
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl")), 1);
    }
}

TEST(SalesSettle, ABillIsSettledOnce) {
    SalesShop s;
    const QString n = s.newBill();
    s.sell(n, s.c300, QStringLiteral("2"), QStringLiteral("10"));
    sales::SalesHeader h = salesHeader();
    h.received = Money::fromInt(20);
    ASSERT_TRUE(s.rules().settle(n, h));
    try {
        s.rules().settle(n, h);
        FAIL() << "settled twice";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据【XS20261214-0001】已经结款，不能重复结款！"));
    }
    EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yskjl")), 1);
    EXPECT_TRUE(s.rules().state(n).settled);
    // An empty date is refused before anything is written.
    const QString m = s.newBill();
    s.sell(m, s.c300, QStringLiteral("1"));
    h.vm_rq.clear();
    EXPECT_THROW(s.rules().settle(m, h), Error);
    EXPECT_EQ(s.header(m, QStringLiteral("kd")), QStringLiteral("0"));
}

// A bill of any kind settles only with its date and its payment method: the reports list a settled
// bill under its method. Refused before anything is written, naming the box.
TEST(SalesSettle, WithoutDateOrPaymentMethodNothingIsSettled) {
    struct Case {
        const char* name;
        DocKind kind;
        const char* date;
        const char* fkfs;
        const char* message;
        const char* field;
    } cases[] = {
        {"no date", DocKind::XS, "", "现金", "【销售日期】不能为空！", "vm_rq"},
        {"no payment method", DocKind::XS, "2026-12-14", "", "【付款方式】不能为空！", "vm_fkfs"},
        {"blanks for a payment method", DocKind::XS, "2026-12-14", "  ", "【付款方式】不能为空！", "vm_fkfs"},
        {"a quotation without a payment method", DocKind::BJ, "2026-12-14", "", "【付款方式】不能为空！", "vm_fkfs"},
        {"a transfer without a payment method", DocKind::DB, "2026-12-14", "", "【付款方式】不能为空！", "vm_fkfs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SalesShop s;
        const QString n = s.newBill(c.kind);
        const qint64 sold = s.sell(n, s.c300, QStringLiteral("2"), QStringLiteral("10"));
        const int logs = s.count(QStringLiteral("SELECT count(*) FROM kv_xtgl_xtrz"));
        sales::SalesHeader h = salesHeader(QStringLiteral("新客户"), QString::fromUtf8(c.fkfs));
        h.vm_rq = QString::fromLatin1(c.date);
        h.received = Money::fromInt(20);
        try {
            s.rules().settle(n, h);
            ADD_FAILURE() << "settled";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.field(), QString::fromLatin1(c.field));
        }
        expectNothingSettled(s, n, logs);
        // Saved (held) without a payment method it is kept as it is.
        sales::SalesHeader held = h;
        held.vm_rq = QStringLiteral("2026-12-14");
        held.fkfs.clear();
        ASSERT_TRUE(s.rules().save(n, held));
        EXPECT_EQ(s.header(n, QStringLiteral("save_bs") + QStringLiteral(" || kd || COALESCE(vm_fkfs, '')")), QStringLiteral("10"));
        // Settled, it keeps both: a save that empties one again (打开, the box emptied, 保存) is
        // refused the same way, and the bill stays as it was settled.
        sales::SalesHeader settled = held;
        settled.fkfs = QStringLiteral("现金");
        ASSERT_TRUE(s.rules().settle(n, settled));
        const QString before = s.header(n, QStringLiteral("vm_rq || '|' || vm_fkfs || '|' || kv_ssje"));
        try {
            s.rules().save(n, h);
            ADD_FAILURE() << "saved";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.field(), QString::fromLatin1(c.field));
        }
        EXPECT_EQ(s.header(n, QStringLiteral("vm_rq || '|' || vm_fkfs || '|' || kv_ssje")), before);

        // Nor is a line written while the window holds such a header: 开单, 修改, 删除 and 急件 are
        // each refused at the box before anything is written, so lines, stock and header stay as
        // the bill was settled (never a line and its stock moved under a header left behind).
        const auto state = [&] {
            return s.text(QStringLiteral("SELECT group_concat(id || ':' || sl || ':' || sxsj || ':' || kd, ' ') FROM vm64_xsgl_xsd_kd")) + u'|' +
                   s.kcsl(s.a100) + u'|' + s.kcsl(s.c300) + u'|' +
                   s.header(n, QStringLiteral("kv_pjje || '/' || kv_ysje || '/' || kv_sqje || '/' || kv_cbj || '/' || kv_pjlr")) + u'|' +
                   QString::number(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_jj")));
        };
        const QString settledState = state();
        const std::pair<const char*, std::function<void()>> lineCommands[] = {
            {"开单", [&] { s.rules().addLine(n, s.a100, {QStringLiteral("A100"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("5")}, std::nullopt, h); }},
            {"修改", [&] { s.rules().updateLine(sold, {QStringLiteral("C300"), QStringLiteral("火花塞"), {}, {}, QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("6")}, std::nullopt, h); }},
            {"删除", [&] { s.rules().deleteLine(n, sold, h); }},
            {"急件", [&] {
                 sales::UrgentEntry e;
                 e.ljmc = QStringLiteral("水泵总成");
                 e.sl = QStringLiteral("1");
                 e.sxsj = QStringLiteral("50");
                 e.nhsl = QStringLiteral("1");
                 sales::UrgentPartRules(s.f.session()).addUrgentLine(n, e, std::nullopt, h);
             }},
        };
        for (const auto& [what, command] : lineCommands) {
            const Status refused = capture(command);
            EXPECT_EQ(refused.message(), QString::fromUtf8(c.message)) << what;
            EXPECT_EQ(refused.field(), QString::fromLatin1(c.field)) << what;
            EXPECT_EQ(s.rules().windowTaken(n, h).message(), QString::fromUtf8(c.message)) << what;
            EXPECT_EQ(state(), settledState) << what;
        }
        // With the header as it was settled, a line is taken, and its save after it.
        EXPECT_TRUE(s.rules().windowTaken(n, settled));
        s.rules().addLine(n, s.a100, {QStringLiteral("A100"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("5")},
                          std::nullopt, settled);
        EXPECT_TRUE(s.rules().save(n, settled));
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 2);
        // An open bill takes its lines whatever its window holds: only a settled bill was asked for both.
        const QString open = s.newBill(c.kind);
        s.sell(open, s.c300, QStringLiteral("1"));
        EXPECT_TRUE(s.rules().windowTaken(open, h));
        s.rules().addLine(open, s.a100, {QStringLiteral("A100"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("5")},
                          std::nullopt, h);
        EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), open}}), 2);
    }
}

TEST(SalesSettle, SavingASettledBillKeepsPaymentsAndReturns) {
    SalesShop s;
    const QString n = s.newBill();
    s.sell(n, s.b200, QStringLiteral("1"), QStringLiteral("100"));
    sales::SalesHeader h = salesHeader(QStringLiteral("老客户"), QStringLiteral("挂帐"));
    ASSERT_TRUE(s.rules().settle(n, h));
    EXPECT_EQ(s.header(n, QStringLiteral("kv_sqje")), QStringLiteral("100"));
    // Finance took 40 later; a return of 30 was settled against the bill.
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_khzl SET kv_ssje = '40', kv_ssje_px = '40.00', kv_sqje = '30', kv_sqje_px = '30.00', "
                               "kv_ysje_true = '70', kv_thje = '30', kv_thje_px = '30.00' WHERE vm_dh = :dh"),
                {{QStringLiteral(":dh"), n}});
    const sales::BillState st = s.rules().state(n);
    EXPECT_TRUE(st.settled);
    EXPECT_EQ(st.received.text(), QStringLiteral("40"));
    EXPECT_EQ(st.returnOffset.text(), QStringLiteral("30"));
    // Reopened and saved as the window shows it: on account, received 0 in the box.
    h.received = Money();
    h.zy = QStringLiteral("改过摘要");
    s.rules().save(n, h);
    EXPECT_EQ(s.header(n, QStringLiteral("kv_ssje")), QStringLiteral("40"));
    EXPECT_EQ(s.header(n, QStringLiteral("kv_sqje")), QStringLiteral("30"));
    // The actual receivable is what the return left, not lowered by the later payment.
    EXPECT_EQ(s.header(n, QStringLiteral("kv_ysje_true")), QStringLiteral("70"));
    EXPECT_EQ(s.header(n, QStringLiteral("kv_thje")), QStringLiteral("30"));
    EXPECT_EQ(s.header(n, QStringLiteral("kv_zy")), QStringLiteral("改过摘要"));
}

// The tax in the receivable is rounded once to the fen, from the exact share: 100.70 at 13 % holds
// 11.58495…, which rounded to four decimals first (11.5850) would have been written 11.59. A type
// that an earlier release stored with blanks around its name (" 专用发票 ") is the type the bill
// keeps trimmed, at its rate.
TEST(SalesSettle, TheTaxIsTheExactShareRoundedOnce) {
    struct Case {
        const char* fplx;  // the delivered 增值税发票 is of rate 13
        const char* price;
        const char* kv_sl;
        const char* kv_sl_px;
        const char* se;  // the line's share
    } cases[] = {
        {"增值税17", "20", "2.91", "2.9100", "2.9060"},
        {"增值税发票", "100.70", "11.58", "11.5800", "11.5850"},
        {"增值税17", "100.70", "14.63", "14.6300", "14.6316"},  // 14.6316…
        {"专用发票", "100", "14.53", "14.5300", "14.5299"},
        {" 专用发票\u3000", "100", "14.53", "14.5300", "14.5299"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " " + c.fplx);
        SalesShop s;
        addInvoiceType(s, "增值税17", "17");
        addInvoiceType(s, " 专用发票 ", "17");
        const QString n = s.newBill();
        const qint64 line = s.sell(n, s.c300, QStringLiteral("1"), QString::fromLatin1(c.price));
        sales::SalesHeader h = salesHeader(QStringLiteral("老客户"), QStringLiteral("现金"), QString::fromUtf8(c.fplx));
        h.received = *Money::parse(QString::fromLatin1(c.price));
        ASSERT_TRUE(s.rules().save(n, h));
        EXPECT_EQ(s.header(n, QStringLiteral("kv_sl")), QString::fromLatin1(c.kv_sl));
        EXPECT_EQ(s.header(n, QStringLiteral("kv_sl_px")), QString::fromLatin1(c.kv_sl_px));
        EXPECT_EQ(s.header(n, QStringLiteral("vm_fplx")), QString::fromUtf8(c.fplx).trimmed());
        EXPECT_EQ(s.line(line, QStringLiteral("se")), QString::fromLatin1(c.se));
    }
}

TEST(SalesSettle, AmountsFollowTheBoxRules) {
    const sales::LineTotals lines{1, Money::fromInt(2), Money::fromInt(20), Money::fromInt(12), Money::fromInt(22)};
    const sales::SalesAmounts a = sales::computeAmounts(lines, Money::fromInt(5), Money(), Money::fromInt(25), Money::fromInt(17));
    EXPECT_EQ(a.receivable.text(), QStringLiteral("25"));
    EXPECT_EQ(a.owed.text(), QStringLiteral("0"));
    EXPECT_EQ(a.tax.text(), QStringLiteral("3.63"));
    EXPECT_EQ(sales::receivedFor(QStringLiteral("挂帐"), Money::fromInt(25)).text(), QStringLiteral("0"));
    EXPECT_EQ(sales::receivedFor(QString(), Money::fromInt(25)).text(), QStringLiteral("0"));
    EXPECT_EQ(sales::receivedFor(QStringLiteral("现金"), Money::fromInt(25)).text(), QStringLiteral("25"));
    EXPECT_EQ(sales::computeAmounts(lines, {}, {}, {}, Money()).tax.text(), QStringLiteral("0"));
}

namespace {

// The whole header row of a bill, every column as stored.
QString headerRow(SalesShop& s, const QString& number) {
    const auto r = s.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), number}});
    if (!r) return {};
    QStringList fields;
    for (int i = 0; i < r->record().count(); ++i) fields << r->record().fieldName(i) + u'=' + r->record().value(i).toString();
    return fields.join(u'|');
}

// One payment through the receivables settlement (应收款结算), as finance records it.
void receive(SalesShop& s, const QString& number, const char* amount) {
    const finance::SettlementRules rules(s.f.session(), finance::SettlementKind::SalesReceivable);
    const qint64 id = s.db().scalar(QStringLiteral("SELECT id FROM vm64_xsgl_khzl WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), number}}).toLongLong();
    const auto shown = rules.bill(id);
    ASSERT_TRUE(shown);
    const auto r = rules.settle(*shown, {QString::fromLatin1(amount), QStringLiteral("现金"), QString(), QStringLiteral("李四")});
    ASSERT_TRUE(r) << r.message().toStdString();
}

}  // namespace

// Reopened on another station and saved as the window then holds it: the entering user stays,
// and payments through the receivables settlement never lower the actual receivable; an
// unchanged bill keeps its header row byte for byte.
TEST(SalesSettle, SavingAReopenedBillKeepsItsUserAndActualReceivable) {
    const struct {
        const char* name;
        DocKind kind;
        const char* fkfs;
        const char* receivedAtSettle;
        const char* later;      // paid through the receivables settlement ("" none)
        const char* addedLine;  // another line's quantity at 10 after reopening ("" none)
        const char* ssje;
        const char* sqje;
        const char* ysjeTrue;
    } cases[] = {
        {"credit bill part-paid later, unchanged", DocKind::XS, "挂帐", "0", "10", "", "10.00", "22.00", "32"},
        {"credit bill part-paid later, a line added", DocKind::XS, "挂帐", "0", "10", "1", "10.00", "32", "42"},
        {"cash part-paid, the rest paid later, unchanged", DocKind::XS, "现金", "20", "12", "", "12.00", "0", "12"},
        {"credit bill without payments, a line added", DocKind::XS, "挂帐", "0", "", "2", "0", "52", "52"},
        {"transfer bill part-paid later, unchanged", DocKind::DB, "挂帐", "0", "10", "", "10.00", "22.00", "32"},
        {"quotation, unchanged", DocKind::BJ, "挂帐", "0", "", "", "0", "32", "32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SalesShop s;
        const QString n = s.newBill(c.kind);
        s.sell(n, s.c300, QStringLiteral("2"), QStringLiteral("16"));  // 32
        sales::SalesHeader h = salesHeader(QStringLiteral("老客户"), QString::fromUtf8(c.fkfs));
        h.received = Money::parse(QString::fromLatin1(c.receivedAtSettle)).value();
        ASSERT_TRUE(s.rules().settle(n, h));
        if (*c.later) {
            receive(s, n, c.later);
        }
        const QString settled = headerRow(s, n);

        // Another user opens it (查找旧单 → 选择) and the window saves what it shows.
        s.f.session().loginState().currentUser = QStringLiteral("张三");
        const QString fresh = s.newBill(c.kind);
        const sales::ReopenedBill b = s.rules().reopen(n, fresh);
        if (*c.addedLine) s.sell(n, s.a100, QString::fromLatin1(c.addedLine), QStringLiteral("10"));
        ASSERT_TRUE(s.rules().save(n, b.header));
        if (!*c.addedLine) {
            EXPECT_EQ(headerRow(s, n), settled);
        }
        EXPECT_EQ(s.header(n, QStringLiteral("vm_name")), QStringLiteral("admin"));
        EXPECT_EQ(s.header(n, QStringLiteral("kd")), QStringLiteral("1"));
        EXPECT_EQ(s.header(n, QStringLiteral("kv_ssje")), QString::fromLatin1(c.ssje));
        EXPECT_EQ(s.header(n, QStringLiteral("kv_sqje")), QString::fromLatin1(c.sqje));
        EXPECT_EQ(s.header(n, QStringLiteral("kv_ysje_true")), QString::fromLatin1(c.ysjeTrue));
        EXPECT_EQ(s.rules().state(n).received.text(), Money::parse(QString::fromLatin1(c.ssje)).value().text());
    }
}

// An open bill: every save writes what its boxes say, and the user who entered it stays its 录入员.
TEST(SalesSettle, AnOpenBillKeepsTheUserWhoEnteredIt) {
    SalesShop s;
    const QString n = s.newBill();
    s.sell(n, s.c300, QStringLiteral("2"), QStringLiteral("10"));
    sales::SalesHeader h = salesHeader(QStringLiteral("老客户"), QStringLiteral("挂帐"));
    s.rules().save(n, h);
    s.f.session().loginState().currentUser = QStringLiteral("张三");
    s.sell(n, s.c300, QStringLiteral("1"), QStringLiteral("10"));
    h.zy = QStringLiteral("第二次保存");
    s.rules().save(n, h);
    EXPECT_EQ(s.header(n, QStringLiteral("vm_name")), QStringLiteral("admin"));
    EXPECT_EQ(s.header(n, QStringLiteral("kv_zy")), QStringLiteral("第二次保存"));
    EXPECT_EQ(s.header(n, QStringLiteral("kv_sqje")), QStringLiteral("30"));
    EXPECT_EQ(s.header(n, QStringLiteral("kv_ysje_true")), QStringLiteral("30"));
    // A bill first saved by another user than the one who made its number is that user's.
    const QString m = s.newBill();
    s.f.session().loginState().currentUser = QStringLiteral("李四");
    s.sell(m, s.c300, QStringLiteral("1"), QStringLiteral("10"));
    s.rules().save(m, h);
    EXPECT_EQ(s.header(m, QStringLiteral("vm_name")), QStringLiteral("李四"));
}

// The sales bill copies and computes with the stock row's figures: one that is no number is refused
// when the entry dialog would open on the row and when the line is written, on every kind of bill,
// whatever price was typed; nothing is written and the stock stays.
TEST(SalesSettle, AStockFigureThatIsNoNumberIsNotSold) {
    const struct {
        const char* column;
        const char* value;
        const char* message;
    } cases[] = {
        {"ckjj", "面议", "零件编码为【B200】的记录中，【进货单价】“面议”不是数字，不能开单！"},
        {"kcsl", "待查", "零件编码为【B200】的记录中，【数量】“待查”不是数字，不能开单！"},
        {"lsjg", "询价", "零件编码为【B200】的记录中，【销售单价】“询价”不是数字，不能开单！"},
    };
    for (const auto& c : cases) {
        for (const DocKind kind : {DocKind::XS, DocKind::BJ, DocKind::DB}) {
            SCOPED_TRACE(std::string(c.column) + " " + docKindInfo(kind).prefix);
            SalesShop s;
            s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET %1 = :v WHERE id = :id").arg(QString::fromLatin1(c.column)),
                        {{QStringLiteral(":v"), QString::fromUtf8(c.value)}, {QStringLiteral(":id"), s.b200}});
            const QString n = s.newBill(kind);
            EXPECT_EQ(test::errorOf([&] { s.rules().stockRow(s.b200); }), QString::fromUtf8(c.message));
            // A price typed in the dialog does not let the row's own figure through.
            EXPECT_EQ(test::errorOf([&] {
                          s.rules().addLine(n, s.b200, {QStringLiteral("B200"), QStringLiteral("刹车片"), QStringLiteral("1"),
                                                        QStringLiteral("220"), QStringLiteral("220")});
                      }),
                      QString::fromUtf8(c.message));
            EXPECT_EQ(s.count(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd_kd")), 0);
            EXPECT_EQ(s.text(QStringLiteral("SELECT kcsl || '/' || ckjj || '/' || lsjg FROM vm64_xsgl_xsd WHERE id = :id"),
                             {{QStringLiteral(":id"), s.b200}}),
                      QString::fromUtf8(c.column == std::string("kcsl")   ? "待查/150/220"
                                        : c.column == std::string("ckjj") ? "10/面议/220"
                                                                          : "10/150/询价"));
        }
    }
    // An empty retail price is offered as 0, as before.
    SalesShop s;
    s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd SET lsjg = '' WHERE id = :id"), {{QStringLiteral(":id"), s.b200}});
    const auto d = s.rules().stockRow(s.b200);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->price.text(), QStringLiteral("0"));
    EXPECT_EQ(s.rules().stockRow(s.a100)->price.text(), QStringLiteral("18"));
}

// A line whose stored quantity, returned quantity or price is no number: the edit dialog does not
// open on it, and neither a change nor a delete computes with it as 0 (stock would move by the
// wrong quantity); nothing is written and the stock stays.
TEST(SalesSettle, ALineFigureThatIsNoNumberIsNeitherChangedNorDeleted) {
    const struct {
        const char* column;
        const char* caption;
        bool stopsChange;  // the change computes with it (the prices are typed anew)
    } cases[] = {
        {"sl", "数量", true},
        {"sl_th", "退货数量", true},
        {"sxsj", "销售单价", false},
        {"kddj", "开单单价", false},
        {"cbj", "进货单价", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        SalesShop s;
        const QString n = s.newBill();
        const qint64 line = s.sell(n, s.b200, QStringLiteral("2"), QStringLiteral("220"));
        s.db().exec(QStringLiteral("UPDATE vm64_xsgl_xsd_kd SET %1 = '待定' WHERE id = :id").arg(QString::fromLatin1(c.column)),
                    {{QStringLiteral(":id"), line}});
        const QString message = QStringLiteral("零件编码为【B200】的记录中，【%1】“待定”不是数字，不能%2！").arg(QString::fromUtf8(c.caption));
        EXPECT_EQ(test::errorOf([&] { s.rules().line(line); }), message.arg(QStringLiteral("修改")));
        const QString change = test::errorOf([&] {
            s.rules().updateLine(line, {QStringLiteral("B200"), QStringLiteral("刹车片"), QString(), QString(), QStringLiteral("3"),
                                        QStringLiteral("220"), QStringLiteral("220"), QStringLiteral("150")});
        });
        if (c.stopsChange) {
            EXPECT_EQ(change, message.arg(QStringLiteral("修改")));
        }
        const QString del = test::errorOf([&] { s.rules().deleteLine(n, line); });
        if (c.stopsChange) {
            EXPECT_EQ(del, message.arg(QStringLiteral("删除")));
            EXPECT_EQ(s.kcsl(s.b200), QStringLiteral("8"));
            EXPECT_EQ(s.line(line, QString::fromLatin1(c.column)), QStringLiteral("待定"));
        }
    }
}

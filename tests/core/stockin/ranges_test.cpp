// Every figure a stock-in or transfer-in bill stores stays within the range of an amount (12 whole
// digits): a line that would take 配件金额, 应付金额 or 尚欠金额 out of it is not stored, and the
// save and the posting refuse a header out of range by name with nothing written.
#include "stockinfixture.h"

#include "text/formats.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace kv;
using namespace kv::stockin;
using kv::stock::StockPosting;

namespace {

const QString kRange = QStringLiteral("金额或数量超出允许的范围！");

Money money(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

struct Bill {
    test::SessionFixture f;
    StockInBillRules rules{f.session()};
    QString n;

    explicit Bill(DocKind kind) : n(reserveDocNumber(f.session(), kind)) {
        // Ten lines of 1000 x 99999999: 999999990000 yuan, 9999.9999 below the top of an amount.
        for (int i = 0; i < 10; ++i)
            rules.addLine(n, test::part(QStringLiteral("A%1").arg(i), QStringLiteral("机油"), QStringLiteral("1000"), QStringLiteral("99999999")));
    }
    int lines() { return f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")).toInt(); }
    QString headerRow() {
        return f.db().scalarText(QStringLiteral("SELECT kd || '/' || COALESCE(vm_yfje, '') || '/' || COALESCE(vm_sqje, '') FROM vm64_rkgl_danju "
                                                "WHERE vm_dh = :dh"),
                                 {{QStringLiteral(":dh"), n}});
    }
};

}  // namespace

// The eleventh line fits the lines' own sum; whether it is stored depends on the header amounts the
// window shows with it (or, without a window, the header row's).
TEST(StockInRanges, ALineIsCheckedAgainstTheHeaderTotalsItChanges) {
    struct Case {
        const char* name;
        std::optional<limits::TypedAmounts> shown;
        const char* price;  // of the eleventh line, quantity 1
        bool stored;
    } cases[] = {
        {"no header amounts, up to the top", std::nullopt, "9999.99", true},
        {"no header amounts, beyond 配件金额", std::nullopt, "10000", false},
        {"freight shown: fits the lines' sum, not 应付金额", limits::TypedAmounts{money("9999"), {}, {}, {}}, "1", false},
        {"freight and discount shown", limits::TypedAmounts{money("9999"), money("9999"), {}, {}}, "9999.99", true},
        {"a negative discount raises 应付金额", limits::TypedAmounts{{}, money("-0.01"), {}, {}}, "9999.99", false},
        {"a negative paid amount raises 尚欠金额", limits::TypedAmounts{{}, {}, money("-1"), {}}, "9999", false},
    };
    for (const DocKind kind : {DocKind::RK, DocKind::RDB}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(int(kind)));
            Bill b(kind);
            ASSERT_EQ(b.lines(), 10);
            const Status added = capture([&] {
                b.rules.addLine(b.n, test::part(QStringLiteral("B1"), QStringLiteral("刹车片"), QStringLiteral("1"), QString::fromLatin1(c.price)), c.shown);
            });
            EXPECT_EQ(bool(added), c.stored) << added.message().toStdString();
            EXPECT_EQ(b.lines(), c.stored ? 11 : 10);
            if (c.stored) continue;
            EXPECT_EQ(added.message(), kRange);
            EXPECT_EQ(fmt::px(b.rules.openLines(b.n).parts), QStringLiteral("999999990000.00"));
            // A change of a line that would do the same leaves the line as it was.
            const qint64 first = b.f.db().scalar(QStringLiteral("SELECT min(id) FROM vm64_rkgl_rkd_kd")).toLongLong();
            const Status edited = capture([&] {
                b.rules.updateLine(first, test::part(QStringLiteral("A0"), QStringLiteral("机油"), QStringLiteral("1001"), QStringLiteral("99999999")),
                                   c.shown);
            });
            EXPECT_EQ(edited.message(), kRange);
            EXPECT_EQ(b.f.db().scalarText(QStringLiteral("SELECT kcsl FROM vm64_rkgl_rkd_kd WHERE id = :id"), {{QStringLiteral(":id"), first}}),
                      QStringLiteral("1000"));
        }
    }
}

// A held bill: the freight it stored counts for a line added without the window (the import, an
// order transfer).
TEST(StockInRanges, WithoutAWindowTheHeldBillsAmountsCount) {
    Bill b(DocKind::RK);
    BillHeader h = test::header();
    h.yf = money("9999");
    b.rules.save(b.n, h);
    EXPECT_EQ(b.headerRow(), QStringLiteral("1/999999999999/999999999999"));
    const Status added = capture([&] { b.rules.addLine(b.n, test::part(QStringLiteral("B1"), QStringLiteral("刹车片"), QStringLiteral("1"), QStringLiteral("1"))); });
    EXPECT_EQ(added.message(), kRange);
    EXPECT_EQ(b.lines(), 10);
}

// Save and posting compute the header from the lines and the window's amounts: a figure out of range
// is refused by its caption; nothing is saved or posted (no stock row, no payables record).
TEST(StockInRanges, SaveAndPostRefuseAFigureOutOfRangeByName) {
    struct Case {
        const char* name;
        const char* freight;
        const char* discount;
        const char* paid;
        const char* message;  // "" when it is taken
    } cases[] = {
        {"应付金额 beyond the top", "10000", "0", "0", "【应付金额】超出允许的范围！"},
        {"a negative discount", "0", "-10000", "0", "【应付金额】超出允许的范围！"},
        {"尚欠金额 beyond the top", "0", "0", "-10000", "【尚欠金额】超出允许的范围！"},
        {"at the top", "9999.99", "0", "999999999999.99", ""},
    };
    for (const bool post : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (post ? " / post" : " / save"));
            Bill b(DocKind::RK);
            BillHeader h = test::header(QStringLiteral("汽配城"), QStringLiteral("现金"));
            h.yf = money(c.freight);
            h.yhje = money(c.discount);
            h.sfje = money(c.paid);
            const QString before = b.headerRow();
            const Status done = capture([&] {
                if (post) StockPosting(b.f.session()).post(b.n, h);
                else b.rules.save(b.n, h);
            });
            if (!*c.message) {
                EXPECT_TRUE(done) << done.message().toStdString();
                continue;
            }
            EXPECT_EQ(done.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(b.headerRow(), before);
            EXPECT_EQ(b.f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")).toInt(), 0);
            EXPECT_EQ(b.f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_cwgl_yfkjl")).toInt(), 0);
        }
    }
}

// A stock row whose quantity (or price) is beyond what the posting's arithmetic holds
// ("999999999999999") is never posted as if it had been raised: the posting is refused as every
// other overflow is, and nothing is written (the bill held, its line open, the row as it was).
TEST(StockInRanges, AStockFigureBeyondTheRangeIsRefusedNotPostedAsRaised) {
    for (const char* column : {"kcsl", "ckjj"}) {
        SCOPED_TRACE(column);
        test::SessionFixture f;
        // Matched by the code alone, at the mean price: the row is the line's whatever its price.
        test::setParameters(f, {{QStringLiteral("ljdh"), QStringLiteral("1")}, {QStringLiteral("ljmc"), QStringLiteral("0")},
                                {QStringLiteral("cx"), QStringLiteral("0")}, {QStringLiteral("cd"), QStringLiteral("0")},
                                {QStringLiteral("kw"), QStringLiteral("0")}, {QStringLiteral("jjrk"), QStringLiteral("0")}});
        StockInBillRules rules(f.session());
        const QString n = reserveDocNumber(f.session(), DocKind::RK);
        rules.addLine(n, test::part(QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("2"), QStringLiteral("5")));
        Params row{{QStringLiteral("ljdh"), QStringLiteral("A1")}, {QStringLiteral("ljmc"), QStringLiteral("机油")},
                   {QStringLiteral("cx"), QStringLiteral("轿车")},  {QStringLiteral("cd"), QStringLiteral("国产")},
                   {QStringLiteral("kcsl"), QStringLiteral("3")},  {QStringLiteral("ckjj"), QStringLiteral("5.00")},
                   {QStringLiteral("ckjj_px"), QStringLiteral("5.00")}, {QStringLiteral("sfrk"), QStringLiteral("1")}};
        row.insert(QString::fromLatin1(column), QStringLiteral("999999999999999"));
        test::stockRow(f.db(), row);
        EXPECT_EQ(capture([&] { StockPosting(f.session()).post(n, test::header()); }).message(), kRange);
        EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT kd FROM vm64_rkgl_danju WHERE vm_dh = :dh"), {{QStringLiteral(":dh"), n}}), QStringLiteral("1"));
        EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT kcsl || '|' || ckjj || '|' || COALESCE(jh_zje, '') FROM vm64_xsgl_xsd")),
                  QString::fromLatin1(column) == QStringLiteral("kcsl") ? QStringLiteral("999999999999999|5.00|") : QStringLiteral("3|999999999999999|"));
        EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_xsgl_xsd")).toInt(), 1);
        EXPECT_EQ(f.db().scalarText(QStringLiteral("SELECT sfrk FROM vm64_rkgl_rkd_kd")), QStringLiteral("0"));
    }
}

// The Excel import into a stock-in bill: one open line per sheet row, numbered on, all or nothing.
#include "core/stockin/stockinfixture.h"

#include "stockin/stockinimport.h"
#include "text/searchcodes.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kv;
using namespace kv::stock;
using namespace kv::stockin;

namespace {

ImportSheet sheet(const QStringList& columns, const QList<QStringList>& records) {
    ImportSheet s;
    s.sheetName = QStringLiteral("Sheet1");
    s.columns = columns;
    s.records = records;
    return s;
}

const QStringList kColumns{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("进价"),
                           QStringLiteral("零售"), QStringLiteral("备注")};

ImportSheet threeRows() {
    return sheet(kColumns, {{QStringLiteral("AB-12"), QStringLiteral("刹车片"), QStringLiteral("2"), QStringLiteral("12.5"),
                             QStringLiteral("20"), QStringLiteral("2024-06-01")},
                            {QStringLiteral("0042"), QStringLiteral("机油滤清器"), QStringLiteral("１０"), QStringLiteral("8"),
                             QString(), QString()},
                            {QStringLiteral("X9"), QStringLiteral("雨刮片"), QStringLiteral("1"), QStringLiteral("1,200.5"),
                             QStringLiteral("1500"), QStringLiteral("急件")}});
}

ColumnMap fullMap() {
    return {{QStringLiteral("ljdh"), QStringLiteral("编码")}, {QStringLiteral("ljmc"), QStringLiteral("名称")},
            {QStringLiteral("kcsl"), QStringLiteral("数量")}, {QStringLiteral("ckjj"), QStringLiteral("进价")},
            {QStringLiteral("lsjg"), QStringLiteral("零售")}, {QStringLiteral("bz"), QStringLiteral("备注")}};
}

struct Bill {
    test::SessionFixture f;
    QString number = reserveDocNumber(f.session(), DocKind::RK);

    std::vector<Row> lines(const QString& n = {}) {
        return f.db().select(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh ORDER BY CAST(xh AS INTEGER)"),
                             {{QStringLiteral("dh"), n.isEmpty() ? number : n}});
    }
};

TEST(StockInImport, ThreeRowsBecomeLinesOneToThreeWithTheirValues) {
    Bill b;
    EXPECT_EQ(StockInImportRules(b.f.session()).importLines(b.number, threeRows(), fullMap()), 3);
    const auto l = b.lines();
    ASSERT_EQ(l.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l[i].text(QStringLiteral("xh")), QString::number(i + 1));
        EXPECT_EQ(l[i].text(QStringLiteral("kd")), QStringLiteral("0"));
        EXPECT_EQ(l[i].text(QStringLiteral("sfrk")), QStringLiteral("0"));
        EXPECT_EQ(l[i].text(QStringLiteral("bs")), QStringLiteral("0"));
        EXPECT_EQ(l[i].text(QStringLiteral("sl_th")), QStringLiteral("0"));
        EXPECT_EQ(l[i].text(QStringLiteral("vm_name")), QStringLiteral("admin"));
        EXPECT_EQ(l[i].text(QStringLiteral("vm_rq")), QStringLiteral("2026-12-14"));
        EXPECT_EQ(l[i].text(QStringLiteral("vm_sj")), QStringLiteral("9:05:07"));
        for (const char* c : {"bhsj", "bhsj_px", "bhse", "bhse_px", "se", "se_px", "hsdj", "hsdj_px"})
            EXPECT_EQ(l[i].text(QLatin1String(c)), QStringLiteral("0")) << c;
    }
    // quantity 2 × purchase price 12.5
    EXPECT_EQ(l[0].text(QStringLiteral("ckjj")), QStringLiteral("12.5"));
    EXPECT_EQ(l[0].text(QStringLiteral("ckjj_px")), QStringLiteral("12.50"));
    EXPECT_EQ(l[0].text(QStringLiteral("jh_zje")), QStringLiteral("25.00"));
    EXPECT_EQ(l[0].text(QStringLiteral("jh_zje_px")), QStringLiteral("25.00"));
    EXPECT_EQ(l[0].text(QStringLiteral("lsjg")), QStringLiteral("20"));
    EXPECT_EQ(l[0].text(QStringLiteral("lsjg_px")), QStringLiteral("20.00"));
    EXPECT_EQ(l[0].text(QStringLiteral("lsjg_zje")), QStringLiteral("40.00"));
    EXPECT_EQ(l[0].text(QStringLiteral("kcsl")), QStringLiteral("2"));
    EXPECT_EQ(l[0].text(QStringLiteral("sl_kts")), QStringLiteral("2"));
    EXPECT_EQ(l[0].text(QStringLiteral("bz")), QStringLiteral("2024-06-01"));
    // codes: the part code as it is, the name's pinyin and five-stroke initials
    EXPECT_EQ(l[0].text(QStringLiteral("ljdh_ty")), QStringLiteral("@@AB-12"));
    EXPECT_EQ(l[0].text(QStringLiteral("ljmc_ty")), shortCode(QStringLiteral("刹车片")));
    EXPECT_EQ(l[0].text(QStringLiteral("wbdm")), b.f.session().wubi().code(QStringLiteral("刹车片")));
    EXPECT_NE(l[0].text(QStringLiteral("wbdm")), QStringLiteral("@@"));
    // full-width quantity, an empty retail price
    EXPECT_EQ(l[1].text(QStringLiteral("ljdh")), QStringLiteral("0042"));
    EXPECT_EQ(l[1].text(QStringLiteral("kcsl")), QStringLiteral("10"));
    EXPECT_EQ(l[1].text(QStringLiteral("lsjg")), QStringLiteral("0.00"));
    EXPECT_EQ(l[1].text(QStringLiteral("jh_zje")), QStringLiteral("80.00"));
    // thousands separator
    EXPECT_EQ(l[2].text(QStringLiteral("ckjj")), QStringLiteral("1200.5"));
    EXPECT_EQ(l[2].text(QStringLiteral("jh_zje")), QStringLiteral("1200.50"));

    // The bill sees them as its open lines.
    const LineSummary open = StockInBillRules(b.f.session()).openLines(b.number);
    EXPECT_EQ(open.count, 3);
    EXPECT_EQ(open.parts.fixed(2), QStringLiteral("1305.50"));
}

TEST(StockInImport, LinesAreNumberedOnFromTheBillsHighestLine) {
    Bill b;
    StockInBillRules bill(b.f.session());
    for (int i = 0; i < 5; ++i) bill.addLine(b.number, test::part(QStringLiteral("P%1").arg(i), QStringLiteral("配件"), QStringLiteral("1"), QStringLiteral("2")));
    StockInImportRules(b.f.session()).importLines(b.number, threeRows(), fullMap());
    const auto l = b.lines();
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[5].text(QStringLiteral("xh")), QStringLiteral("6"));
    EXPECT_EQ(l[5].text(QStringLiteral("ljmc")), QStringLiteral("刹车片"));
    EXPECT_EQ(l[7].text(QStringLiteral("xh")), QStringLiteral("8"));
    EXPECT_EQ(l[7].text(QStringLiteral("ljmc")), QStringLiteral("雨刮片"));
}

TEST(StockInImport, UnmappedPricesAreZeroAndTheLimitsFixedWhateverTheSettings) {
    Bill b;
    test::setParameters(b.f, {{QStringLiteral("kcsx"), QStringLiteral("200")}, {QStringLiteral("kcxx"), QStringLiteral("5")}});
    const ColumnMap map{{QStringLiteral("ljdh"), QStringLiteral("编码")}, {QStringLiteral("ljmc"), QStringLiteral("名称")},
                        {QStringLiteral("kcsl"), QStringLiteral("数量")}};
    StockInImportRules(b.f.session()).importLines(b.number, threeRows(), map);
    const Row l = b.lines().front();
    for (const char* c : {"ckjj", "ckjj_px", "jh_zje", "jh_zje_px", "lsjg", "lsjg_px", "lsjg_zje", "lsjg_zje_px", "pfjg", "pfjg_px",
                          "tbjg", "tbjg_px"})
        EXPECT_EQ(l.text(QLatin1String(c)), QStringLiteral("0.00")) << c;
    EXPECT_EQ(l.text(QStringLiteral("kcsx")), QStringLiteral("50"));
    EXPECT_EQ(l.text(QStringLiteral("kcxx")), QStringLiteral("1"));
    EXPECT_EQ(l.text(QStringLiteral("kcsl")), QStringLiteral("2"));
    EXPECT_EQ(l.text(QStringLiteral("bz")), QString());
}

TEST(StockInImport, WithoutAQuantityColumnTheQuantityIsZero) {
    Bill b;
    StockInImportRules(b.f.session()).importLines(b.number, threeRows(), {{QStringLiteral("ljmc"), QStringLiteral("名称")}});
    const Row l = b.lines().front();
    EXPECT_EQ(l.text(QStringLiteral("kcsl")), QStringLiteral("0"));
    EXPECT_EQ(l.text(QStringLiteral("sl_kts")), QStringLiteral("0"));
    EXPECT_EQ(l.text(QStringLiteral("ljdh")), QString());
    EXPECT_EQ(l.text(QStringLiteral("ljdh_ty")), QString());
}

TEST(StockInImport, ABadRowRefusesTheSheetAndTheBillKeepsItsLines) {
    Bill b;
    StockInBillRules(b.f.session()).addLine(b.number, test::part(QStringLiteral("P1"), QStringLiteral("配件"), QStringLiteral("1"), QStringLiteral("2")));
    ImportSheet s = threeRows();
    s.records[1][3] = QStringLiteral("八元");  // purchase price of sheet row 3
    s.records[2][2] = QString();              // quantity of sheet row 4
    try {
        StockInImportRules(b.f.session()).importLines(b.number, s, fullMap());
        FAIL();
    } catch (const ImportRefused& e) {
        ASSERT_EQ(e.problems().size(), 2);
        EXPECT_EQ(e.problems()[0].sheetRow, 3);
        EXPECT_EQ(e.problems()[0].message, QStringLiteral("【进货单价】“八元”不是数字"));
        EXPECT_EQ(e.problems()[1].sheetRow, 4);
        EXPECT_EQ(e.problems()[1].message, QStringLiteral("【数量】不能为空"));
    }
    EXPECT_EQ(b.lines().size(), 1u);
}

TEST(StockInImport, OnlyTheNamedBillGetsTheLines) {
    Bill b;
    const QString other = reserveDocNumber(b.f.session(), DocKind::RDB);
    StockInImportRules(b.f.session()).importLines(other, threeRows(), fullMap());
    EXPECT_EQ(b.lines().size(), 0u);
    EXPECT_EQ(b.lines(other).size(), 3u);
}

TEST(StockInImport, APostedOrMissingBillTakesNoLines) {
    Bill b;
    b.f.db().exec(QStringLiteral("UPDATE vm64_rkgl_danju SET kd = '2' WHERE vm_dh = :dh"), {{QStringLiteral("dh"), b.number}});
    StockInImportRules rules(b.f.session());
    try {
        rules.importLines(b.number, threeRows(), fullMap());
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据【%1】已经入库，不能再导入！").arg(b.number));
    }
    try {
        rules.importLines(QStringLiteral("RK20261214-9999"), threeRows(), fullMap());
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据【RK20261214-9999】已不存在，不能导入！"));
    }
    EXPECT_EQ(b.f.db().scalar(QStringLiteral("SELECT count(*) FROM vm64_rkgl_rkd_kd")).toInt(), 0);
}

// The bill's totals with the imported lines are counted with the freight, discount and payment
// its window shows, saved or not: a sheet that would take one of them out of range is refused
// whole, nothing of it written.
TEST(StockInImport, TheTotalsCountTheFiguresTheWindowShows) {
    const QStringList columns{QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("进价")};
    const ColumnMap map{{QStringLiteral("ljmc"), QStringLiteral("名称")}, {QStringLiteral("kcsl"), QStringLiteral("数量")},
                        {QStringLiteral("ckjj"), QStringLiteral("进价")}};
    auto money = [](const char* t) { return *Money::parse(QString::fromLatin1(t)); };
    struct Case {
        const char* name;
        std::optional<limits::TypedAmounts> shown;
        const char* price;  // of the sheet's one row, quantity 1
        bool imported;
    } cases[] = {
        {"typed freight: 10 + 10 + 999999999985 is beyond the top", limits::TypedAmounts{money("999999999985"), {}, {}, {}}, "10", false},
        {"typed freight: up to the top", limits::TypedAmounts{money("999999999985"), {}, {}, {}}, "4", true},
        {"typed discount makes room", limits::TypedAmounts{money("999999999985"), money("6"), {}, {}}, "10", true},
        {"a typed negative payment takes 尚欠金额 beyond the top", limits::TypedAmounts{money("999999999985"), {}, money("-5"), {}}, "4",
         false},
        {"without a window the saved header counts", std::nullopt, "10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bill b;
        StockInImportRules rules(b.f.session());
        // A line 2 x 5 is on the bill; the window shows the freight typed since, not saved.
        rules.importLines(b.number, sheet(columns, {{QStringLiteral("机油"), QStringLiteral("2"), QStringLiteral("5")}}), map);
        const Status done = capture([&] {
            rules.importLines(b.number, sheet(columns, {{QStringLiteral("刹车片"), QStringLiteral("1"), QString::fromLatin1(c.price)}}), map,
                              c.shown);
        });
        EXPECT_EQ(bool(done), c.imported) << done.message().toStdString();
        EXPECT_EQ(b.lines().size(), c.imported ? 2u : 1u);
        if (!c.imported) {
            EXPECT_EQ(done.message(), QStringLiteral("金额或数量超出允许的范围！"));
        }
    }
}

TEST(StockInImport, ImportedLinesPostIntoStock) {
    Bill b;
    StockInImportRules(b.f.session()).importLines(b.number, threeRows(), fullMap());
    const PostResult r = StockPosting(b.f.session()).post(b.number, test::header());
    EXPECT_EQ(r.lines, 3);
    const auto stock = b.f.db().selectOne(QStringLiteral("SELECT * FROM vm64_xsgl_xsd WHERE ljdh = 'AB-12'"));
    ASSERT_TRUE(stock);
    EXPECT_EQ(Money::parse(stock->text(QStringLiteral("kcsl"))).value().text(), QStringLiteral("2"));
    EXPECT_EQ(Money::parse(stock->text(QStringLiteral("ckjj"))).value().text(), QStringLiteral("12.5"));
}

// The lines keep each cell's decimals, and every figure made from them is rounded once: the line
// amounts, a price cell of five decimals and its twin, and what the posting makes of them (the
// stock row keeps the price whole and its amounts; the bill's 配件金额 / 应付 / 尚欠).
TEST(StockInImport, EveryFigureOfTheImportedLinesIsRoundedOnce) {
    Bill b;
    const ImportSheet s = sheet(kColumns, {{QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("21.117"), QStringLiteral("2.35"), QString(), QString()},
                                           {QStringLiteral("A2"), QStringLiteral("齿轮油"), QStringLiteral("12.357"), QStringLiteral("5.14"), QString(), QString()},
                                           {QStringLiteral("A3"), QStringLiteral("刹车油"), QStringLiteral("1.001"), QStringLiteral("4.95"), QString(), QString()},
                                           {QStringLiteral("A4"), QStringLiteral("火花塞"), QStringLiteral("1"), QStringLiteral("2.64495"), QString(), QString()}});
    ASSERT_EQ(StockInImportRules(b.f.session()).importLines(b.number, s, fullMap()), 4);
    QStringList lines;
    for (const Row& l : b.lines())
        lines << l.text(QStringLiteral("ckjj")) + u'|' + l.text(QStringLiteral("ckjj_px")) + u'|' + l.text(QStringLiteral("jh_zje"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("2.35|2.35|49.62"), QStringLiteral("5.14|5.14|63.51"), QStringLiteral("4.95|4.95|4.95"),
                                  QStringLiteral("2.64495|2.64|2.64")}));
    const PostResult r = StockPosting(b.f.session()).post(b.number, test::header());
    EXPECT_EQ(r.lines, 4);
    EXPECT_EQ(b.f.db().scalarText(QStringLiteral("SELECT group_concat(ckjj || '|' || jh_zje, ' ') FROM (SELECT * FROM vm64_xsgl_xsd ORDER BY id)")),
              QStringLiteral("2.35|49.62 5.14|63.51 4.95|4.95 2.64495|2.64"));
    // 49.62 + 63.51 + 4.95 + 2.64, owed in full.
    EXPECT_EQ(b.f.db().scalarText(QStringLiteral("SELECT vm_pjzje || '|' || vm_yfje || '|' || vm_sqje FROM vm64_rkgl_danju WHERE vm_dh = :dh"),
                                  {{QStringLiteral(":dh"), b.number}}),
              QStringLiteral("120.72|120.72|120.72"));
}

// A price cell of more decimals than its twin, imported and posted twice: one stock row that keeps
// the price whole beside its twin and is valued from it (200 × 1.2375 = 247.50, not 200 × 1.24), and
// its catalogue record with the same figures.
TEST(StockInImport, APriceOfMoreDecimalsPostedTwiceIsOneStockRowValuedWhole) {
    Bill b;
    test::setParameters(b.f, {{QStringLiteral("jjrk"), QStringLiteral("1")}});
    const ImportSheet s = sheet(kColumns, {{QStringLiteral("P7"), QStringLiteral("火花塞"), QStringLiteral("100"), QStringLiteral("1.2375"),
                                            QStringLiteral("2"), QString()}});
    for (int i = 0; i < 2; ++i) {
        const QString n = i == 0 ? b.number : reserveDocNumber(b.f.session(), DocKind::RK);
        ASSERT_EQ(StockInImportRules(b.f.session()).importLines(n, s, fullMap()), 1);
        StockPosting(b.f.session()).post(n, test::header());
    }
    const QString figures = QStringLiteral("SELECT group_concat(kcsl || '|' || ckjj || '|' || ckjj_px || '|' || jh_zje || '|' || jh_zje_px, ' / ') "
                                           "FROM (SELECT * FROM %1 WHERE ljdh = 'P7' ORDER BY id)");
    EXPECT_EQ(b.f.db().scalarText(figures.arg(QStringLiteral("vm64_xsgl_xsd"))), QStringLiteral("200|1.2375|1.24|247.50|247.50"));
    EXPECT_EQ(b.f.db().scalarText(figures.arg(QStringLiteral("vm64_ljzldy"))), QStringLiteral("200|1.2375|1.24|247.50|247.50"));
}

// Each quantity, price and stock limit as far as its box in the line dialog goes, and one step
// beyond: a row beyond is refused, named by its sheet row and column, and the bill keeps the lines
// it had; nothing can reach the stock through the import that the dialog would not take.
TEST(StockInImport, EachFigureGoesOnlyAsFarAsItsBox) {
    struct Case {
        const char* target;  // the target column, mapped onto a sheet column "值"
        const char* cell;
        const char* refused;  // the row's problem, or nullptr: imported
    };
    const Case cases[] = {
        {"kcsl", "999999", nullptr},
        {"kcsl", "123456789", "【数量】“123456789”超出允许的范围"},
        {"kcsl", "1,000,000", "【数量】“1,000,000”超出允许的范围"},
        {"ckjj", "99999999.99", nullptr},
        {"ckjj", "99999999999.99", "【进货单价】“99999999999.99”超出允许的范围"},
        {"lsjg", "100000000", "【零售价格】“100000000”超出允许的范围"},
        {"pfjg", "-100000000", "【批发价格】“-100000000”超出允许的范围"},
        {"tbjg", "12345678901234", "【调拨价格】“12345678901234”超出允许的范围"},
        {"kcsx", "999999", nullptr},
        {"kcsx", "1000000", "【库存上限】“1000000”超出允许的范围"},
        {"kcxx", "9999999", "【库存下限】“9999999”超出允许的范围"},
        // A quantity or a limit has the four decimals the stock holds: a cell with more is refused,
        // never rounded to fit; a price keeps every decimal its cell has.
        {"kcsl", "1.0001", nullptr},
        {"kcsl", "2.50000", nullptr},
        {"kcsl", "1.00005", "【数量】“1.00005”的小数不能超过4位"},
        {"kcsx", "50.00005", "【库存上限】“50.00005”的小数不能超过4位"},
        {"kcxx", "0.12345", "【库存下限】“0.12345”的小数不能超过4位"},
        {"ckjj", "0.00001", nullptr},
        {"lsjg", "12.3456789", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.cell);
        Bill b;
        StockInBillRules(b.f.session()).addLine(b.number, test::part(QStringLiteral("P1"), QStringLiteral("配件"), QStringLiteral("1"), QStringLiteral("2")));
        ImportSheet s = threeRows();
        s.columns << QStringLiteral("值");
        for (QStringList& r : s.records) r << QStringLiteral("1");
        s.records[2].last() = QString::fromUtf8(c.cell);
        ColumnMap map{{QStringLiteral("ljmc"), QStringLiteral("名称")}, {QStringLiteral("kcsl"), QStringLiteral("数量")},
                      {QStringLiteral("ckjj"), QStringLiteral("进价")}};
        map.insert(QString::fromLatin1(c.target), QStringLiteral("值"));
        try {
            EXPECT_EQ(StockInImportRules(b.f.session()).importLines(b.number, s, map), 3);
            EXPECT_EQ(c.refused, nullptr);
            EXPECT_EQ(Money::parse(b.lines().back().text(QString::fromLatin1(c.target))).value(), *importNumber(QString::fromUtf8(c.cell)));
        } catch (const ImportRefused& e) {
            ASSERT_NE(c.refused, nullptr) << e.message().toStdString();
            ASSERT_EQ(e.problems().size(), 1);
            EXPECT_EQ(e.problems()[0].sheetRow, 4);
            EXPECT_EQ(e.problems()[0].message, QString::fromUtf8(c.refused));
        }
        EXPECT_EQ(b.lines().size(), c.refused ? 1u : 4u);
    }
}

// A formula cell whose result the workbook does not store is neither "empty" nor 0: the sheet is
// refused naming the cell; an empty cell beside it is still reported as empty.
TEST(StockInImport, AFormulaWithoutItsResultRefusesTheSheet) {
    Bill b;
    ImportSheet s = threeRows();
    s.records[0][2] = QString();  // 数量 of sheet row 2: a formula without its result
    s.records[1][3] = QString();  // 进价 of sheet row 3: a formula without its result
    s.records[2][2] = QString();  // 数量 of sheet row 4: really empty
    s.formulasWithoutValue = {{0, 2}, {1, 3}};
    try {
        StockInImportRules(b.f.session()).importLines(b.number, s, fullMap());
        FAIL();
    } catch (const ImportRefused& e) {
        ASSERT_EQ(e.problems().size(), 3);
        EXPECT_EQ(e.problems()[0].sheetRow, 2);
        EXPECT_TRUE(e.problems()[0].message.startsWith(QStringLiteral("【数量】是公式，工作簿中没有保存它的计算结果")));
        EXPECT_EQ(e.problems()[1].sheetRow, 3);
        EXPECT_TRUE(e.problems()[1].message.startsWith(QStringLiteral("【进货单价】是公式，工作簿中没有保存它的计算结果")));
        EXPECT_EQ(e.problems()[2].sheetRow, 4);
        EXPECT_EQ(e.problems()[2].message, QStringLiteral("【数量】不能为空"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("第2行：【数量】是公式")));
    }
    EXPECT_TRUE(b.lines().empty());
}

}  // namespace

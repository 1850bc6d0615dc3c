// The sheet import: number cells, the stored column map and the checks of the rows of a sheet.
#include "support/fixture.h"

#include "masterdata/excelimport.h"
#include "masterdata/referenceprices.h"
#include "stockin/stockinimport.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Checks the sheet import in three stages: reading a number from a cell's text, keeping the map
// from target fields to sheet headings, and turning a sheet plus such a map into checked rows. The
// store tests save a map in a fresh temporary database and read it back, through the store and by
// direct SQL. The row tests pass a sheet built in memory to importRows with one of two import
// definitions, reference prices or stock-in. A bad map ends in an Error that names one field,
// while bad cells end in an ImportRefused that carries the whole list of problems.
struct NumberCase {
    const char* cell;
    const char* expected;  // nullptr: not a number
};

class ImportNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ImportNumber, ReadsWhatUsersTypeAndRefusesTheRest) {
    const NumberCase& c = GetParam();
    const auto m = importNumber(QString::fromUtf8(c.cell));
    if (!c.expected) {
        // The message reads m only when it holds a value, because it is built exactly when the
        // cell was wrongly accepted and must not touch an empty optional otherwise.
        EXPECT_FALSE(m.has_value()) << c.cell << " -> " << (m ? m->text().toStdString() : "");
        return;
    }
    // ASSERT rather than EXPECT, since the next check dereferences m.
    ASSERT_TRUE(m.has_value()) << c.cell;
    EXPECT_EQ(m->text(), QString::fromUtf8(c.expected)) << c.cell;
}

// Accepted cells come back normalised: "12.50" loses its trailing zero, ".5" gains a leading one
// and "+7" loses its sign. A comma is accepted only where it groups thousands, so "1,234.50" gives
// 1234.5 but "1,23" is refused.
INSTANTIATE_TEST_SUITE_P(
    Cells, ImportNumber,
    testing::Values(NumberCase{"12.5", "12.5"}, NumberCase{" 3 ", "3"}, NumberCase{"12.50", "12.5"},
                    NumberCase{"-2", "-2"}, NumberCase{"+7", "7"}, NumberCase{".5", "0.5"}, NumberCase{"4.", "4"},
                    NumberCase{"１２．５", "12.5"},      // full-width, as a Chinese input method types it
                    NumberCase{"1,234.50", "1234.5"},  // thousands separators
                    NumberCase{"12,345,678", "12345678"}, NumberCase{"￥8.8", "8.8"}, NumberCase{"0.00005", "0.00005"},
                    NumberCase{"", nullptr}, NumberCase{"   ", nullptr}, NumberCase{"abc", nullptr},
                    NumberCase{"12a", nullptr}, NumberCase{"1,23", nullptr}, NumberCase{"1e5", nullptr},
                    NumberCase{"1.2.3", nullptr}, NumberCase{"--1", nullptr}, NumberCase{"1 234", nullptr},
                    NumberCase{"٣", nullptr},  // digits of other scripts are not amounts
                    NumberCase{"99999999999999999999", nullptr}),
    // Named by position: the default name prints the pointers, which change from run to run.
    [](const testing::TestParamInfo<NumberCase>& p) { return "Cell" + std::to_string(p.index); });

const ImportDefinition& prices() { return ReferencePriceRules::importDefinition(); }

// A table name cannot be a bound parameter in SQL, so it is put into the statement text. Pass only
// literal names here.
int mapRows(Database& db, const char* table) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
}

TEST(ColumnMapStore, NothingStoredLoadsNothing) {
    test::TempDb t;
    // With no rows stored the map itself is empty. It is not filled with one empty entry per
    // target.
    EXPECT_TRUE(ColumnMapStore(t.db(), prices()).load().isEmpty());
}

TEST(ColumnMapStore, FirstSaveWritesOneRowPerTargetAndLoadGivesItBack) {
    test::TempDb t;
    // The blanks around 名称 are deliberate: the stored value is expected without them.
    ColumnMap map{{QStringLiteral("khmc"), QStringLiteral("客户")}, {QStringLiteral("ljmc"), QStringLiteral(" 名称 ")},
                  {QStringLiteral("cbdj"), QStringLiteral("进价")}};
    ColumnMapStore(t.db(), prices()).save(map);
    // Three entries go in and eight rows come out, one for each target of the price definition,
    // mapped or not.
    EXPECT_EQ(mapRows(t.db(), "kv_jbxx_ljckje_excel"), 8);
    // Rows are looked up by kck_zd, the target field. The excel_name beside it is the field's
    // numbered slot, E_3 for ljmc, which the errors of importRows use as well.
    const auto row = t.db().selectOne(QStringLiteral("SELECT * FROM kv_jbxx_ljckje_excel WHERE kck_zd = 'ljmc'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("excel_name")), QStringLiteral("E_3"));
    EXPECT_EQ(row->text(QStringLiteral("excel_value")), QStringLiteral("名称"));

    const ColumnMap back = ColumnMapStore(t.db(), prices()).load();
    EXPECT_EQ(back.size(), 8);  // every target has its row, empty ones too
    EXPECT_EQ(back.value(QStringLiteral("khmc")), QStringLiteral("客户"));
    EXPECT_EQ(back.value(QStringLiteral("ljmc")), QStringLiteral("名称"));
    EXPECT_EQ(back.value(QStringLiteral("cbdj")), QStringLiteral("进价"));
    // value() gives an empty string for an absent key too, so only the size check above proves
    // that the unmapped ljdh has a row.
    EXPECT_EQ(back.value(QStringLiteral("ljdh")), QString());
}

TEST(ColumnMapStore, SavingAgainUpdatesInPlaceAndTheLastSaveWins) {
    test::TempDb t;
    ColumnMapStore store(t.db(), stockin::StockInImportRules::importDefinition());
    store.save({{QStringLiteral("ljmc"), QStringLiteral("名称")}, {QStringLiteral("kcsl"), QStringLiteral("数量")}});
    // This map leaves out kcsl. A save replaces the whole mapping and does not merge into the
    // previous one, so the missing entry must clear the stored column.
    store.save({{QStringLiteral("ljmc"), QStringLiteral("配件名称")}});
    // The stock-in definition has 16 targets. A second save that inserted instead of updating
    // would leave 32 rows.
    EXPECT_EQ(mapRows(t.db(), "kv_rkgl_excel"), 16);
    const ColumnMap back = store.load();
    EXPECT_EQ(back.value(QStringLiteral("ljmc")), QStringLiteral("配件名称"));
    EXPECT_EQ(back.value(QStringLiteral("kcsl")), QString());  // emptied by the second save
    EXPECT_EQ(t.db().scalarText(QStringLiteral("SELECT excel_name FROM kv_rkgl_excel WHERE kck_zd = 'bz'")), QStringLiteral("E_16"));
}

TEST(ColumnMapStore, ATableWithSomeRowsGetsTheMissingOnesOnSave) {
    test::TempDb t;
    // Puts in one of the eight rows by hand, so that the save below has to update one row and
    // insert the other seven.
    t.db().exec(QStringLiteral("INSERT INTO kv_jbxx_ljckje_excel (excel_name, excel_value, kck_zd) VALUES ('E_3', '旧名称', 'ljmc')"));
    ColumnMapStore store(t.db(), prices());
    // load returns just the rows it finds and does not fill in the missing targets.
    EXPECT_EQ(store.load().size(), 1);
    store.save({{QStringLiteral("ljmc"), QStringLiteral("名称")}, {QStringLiteral("sl"), QStringLiteral("数量")}});
    EXPECT_EQ(mapRows(t.db(), "kv_jbxx_ljckje_excel"), 8);
    EXPECT_EQ(store.load().value(QStringLiteral("sl")), QStringLiteral("数量"));
    EXPECT_EQ(store.load().value(QStringLiteral("ljmc")), QStringLiteral("名称"));
}

// Without rowNumbers the records count as consecutive sheet rows below the heading, so record 0 is
// reported as row 2. Pass the numbers when the sheet had gaps.
ImportSheet sheetOf(QStringList columns, QList<QStringList> records, QList<int> rowNumbers = {}) {
    ImportSheet s;
    s.sheetName = QStringLiteral("Sheet1");
    s.columns = std::move(columns);
    s.records = std::move(records);
    s.rowNumbers = std::move(rowNumbers);
    return s;
}

TEST(ImportRows, NeedAMappingThePartNameAndColumnsThatExist) {
    const ImportSheet sheet = sheetOf({QStringLiteral("名称"), QStringLiteral("价格")}, {{QStringLiteral("刹车片"), QStringLiteral("5")}});
    try {
        // An empty map also lacks the part name, so this message shows that the check for an empty
        // map comes first. FAIL returns from the test, so a call that does not throw ends it here.
        importRows(prices(), sheet, {});
        FAIL() << "nothing mapped";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("请先设置对应字段！"));
    }
    try {
        // The mapped column 价格 does exist in the sheet, which leaves the missing part name as the
        // one reason to refuse.
        importRows(prices(), sheet, {{QStringLiteral("cbdj"), QStringLiteral("价格")}});
        FAIL() << "no part name";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("请设置【零件名称】对应的Excel字段！"));
        EXPECT_EQ(e.field(), QStringLiteral("E_3"));
    }
    try {
        // The part name is mapped correctly, but no column is headed 售价. The error has to name
        // both the heading and the label of its target, and point to the slot of xsdj.
        importRows(prices(), sheet, {{QStringLiteral("ljmc"), QStringLiteral("名称")}, {QStringLiteral("xsdj"), QStringLiteral("售价")}});
        FAIL() << "a column the sheet lacks";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("【售价】"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("【销售单价】")));
        EXPECT_EQ(e.field(), QStringLiteral("E_5"));
    }
}

TEST(ImportRows, GiveTheTrimmedCellsOfMappedTargetsOnly) {
    const ImportSheet sheet = sheetOf({QStringLiteral("名称"), QStringLiteral("价格"), QStringLiteral("车型")},
                                      {{QStringLiteral(" 刹车片 "), QStringLiteral("5"), QStringLiteral("轿车")}});
    const QList<ImportRow> rows =
        importRows(prices(), sheet, {{QStringLiteral("ljmc"), QStringLiteral("名称")}, {QStringLiteral("cbdj"), QStringLiteral("价格")}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].sheetRow, 2);
    EXPECT_EQ(rows[0].text(QStringLiteral("ljmc")), QStringLiteral("刹车片"));
    EXPECT_TRUE(rows[0].has(QStringLiteral("cbdj")));
    // The sheet does have a 车型 column, but nothing maps cx to it, so the row must report the
    // target as absent.
    EXPECT_FALSE(rows[0].has(QStringLiteral("cx")));
    EXPECT_EQ(rows[0].number(QStringLiteral("cbdj")).text(), QStringLiteral("5"));
}

TEST(ImportRows, ListEveryFailingRowByItsSheetRowNumber) {
    // Records of sheet rows 2, 4 and 7 (rows 3, 5 and 6 were empty).
    const ImportSheet sheet = sheetOf({QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("进价")},
                                      {{QStringLiteral("机油"), QStringLiteral("2"), QStringLiteral("30")},
                                       {QString(), QStringLiteral("二"), QStringLiteral("30")},
                                       {QStringLiteral("滤芯"), QStringLiteral("1"), QString()}},
                                      {2, 4, 7});
    // All three mapped targets must be filled for stock-in. Record 1 breaks two rules, an empty
    // name and a quantity that is not a number, and record 2 lacks its purchase price.
    const ColumnMap map{{QStringLiteral("ljmc"), QStringLiteral("名称")},
                        {QStringLiteral("kcsl"), QStringLiteral("数量")},
                        {QStringLiteral("ckjj"), QStringLiteral("进价")}};
    try {
        importRows(stockin::StockInImportRules::importDefinition(), sheet, map);
        FAIL() << "bad rows";
    } catch (const ImportRefused& e) {
        // Checking goes on after the first problem in a row and after the first bad row. The list
        // is in sheet order, and the good row 2 adds nothing to it.
        ASSERT_EQ(e.problems().size(), 3);
        EXPECT_EQ(e.problems()[0].sheetRow, 4);
        EXPECT_EQ(e.problems()[0].message, QStringLiteral("【零件名称】不能为空"));
        EXPECT_EQ(e.problems()[1].sheetRow, 4);
        EXPECT_EQ(e.problems()[1].message, QStringLiteral("【数量】“二”不是数字"));
        EXPECT_EQ(e.problems()[2].sheetRow, 7);
        EXPECT_EQ(e.problems()[2].message, QStringLiteral("【进货单价】不能为空"));
        // The headline counts rows, not problems: three problems in rows 4 and 7 make 2.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Excel数据有2行不符合要求，本次没有导入任何数据。")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("第4行：【数量】“二”不是数字")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("第7行：【进货单价】不能为空")));
    }
}

TEST(ImportRows, ALongListOfProblemsIsCutShort) {
    QList<QStringList> records;
    // Every record has a name and the price "x", so each of the 25 rows gives exactly one problem.
    for (int i = 0; i < 25; ++i) records << QStringList{QStringLiteral("件%1").arg(i), QStringLiteral("x")};
    const ImportSheet sheet = sheetOf({QStringLiteral("名称"), QStringLiteral("售价")}, records);
    try {
        importRows(prices(), sheet, {{QStringLiteral("ljmc"), QStringLiteral("名称")}, {QStringLiteral("xsdj"), QStringLiteral("售价")}});
        FAIL();
    } catch (const ImportRefused& e) {
        // Only the message text is shortened. The list of problems stays complete for callers.
        EXPECT_EQ(e.problems().size(), 25);
        EXPECT_EQ(e.message().count(u'\n'), 11);  // headline, ten rows, the total
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("……（共25处错误）")));
    }
}

}  // namespace

// Reading a workbook sheet the way the imports take it: titles, Chinese text, numbers, numbers
// typed as text, dates, empty rows, and the sheet chosen by its name.
#include "ui/import/importhelpers.h"

#include "masterdata/excelimportpanel.h"

using namespace kv;

namespace {

TEST(ImportSheetReader, ReadsTextNumbersDatesAndKeepsTheSheetRowNumbers) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("进货.xlsx"));
    // The sixth title is empty and the seventh repeats the second, which gives F6 and 名称7 below.
    // The 进价 cells are text in one row and a number in the other, so both kinds pass through one
    // column.
    test::writeWorkbook(file, {{QStringLiteral("Sheet1"),
                                {{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("进价"),
                                  QStringLiteral("到货日期"), QVariant(), QStringLiteral("名称")},
                                 {QStringLiteral("0042"), QStringLiteral("前刹车片"), 2, QStringLiteral("12.50"), QDate(2024, 6, 1)},
                                 {},
                                 {QStringLiteral("AB-1"), QStringLiteral("机油"), 10, 8.75, QDate(2026, 12, 31), QStringLiteral("x")}}}});
    // Asked for in lower case; the result must carry the workbook's own spelling, Sheet1.
    const ImportSheet s = ui::readImportSheet(file, QStringLiteral("sheet1"));
    EXPECT_EQ(s.sheetName, QStringLiteral("Sheet1"));
    // An empty title is named by its column, a repeated one gets its column number.
    EXPECT_EQ(s.columns, (QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("进价"),
                                      QStringLiteral("到货日期"), QStringLiteral("F6"), QStringLiteral("名称7")}));
    // Fatal on a mismatch, because the checks below index records 0 and 1 directly.
    ASSERT_EQ(s.records.size(), 2);
    // The text 12.50 keeps its trailing zero and 0042 its leading ones, while the number 2 gains
    // no decimals. This row was written with five cells, so mid(0, 5) leaves columns 6 and 7 out
    // of the comparison.
    EXPECT_EQ(s.records[0].mid(0, 5), (QStringList{QStringLiteral("0042"), QStringLiteral("前刹车片"), QStringLiteral("2"),
                                                   QStringLiteral("12.50"), QStringLiteral("2024-06-01")}));
    EXPECT_EQ(s.records[1][3], QStringLiteral("8.75"));
    EXPECT_EQ(s.records[1][4], QStringLiteral("2026-12-31"));
    // Record indexes start at 0 but sheet rows at 1, and the titles take row 1, so record 0 is row
    // 2.
    EXPECT_EQ(s.rowNumber(0), 2);
    EXPECT_EQ(s.rowNumber(1), 4);  // the empty row 3 is no record
}

TEST(ImportSheetReader, FindsTheSheetByNameAndSaysWhatIsWrong) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prices.xlsx"));
    // One sheet with a data row, one with titles only and one with nothing at all: the last two
    // must give different outcomes.
    test::writeWorkbook(file, {{QStringLiteral("价格表"), {{QStringLiteral("甲")}, {QStringLiteral("1")}}},
                               {QStringLiteral("Sheet1"), {{QStringLiteral("名称")}}},
                               {QStringLiteral("Sheet2"), {}}});
    EXPECT_EQ(ui::workbookSheetNames(file), (QStringList{QStringLiteral("价格表"), QStringLiteral("Sheet1"), QStringLiteral("Sheet2")}));
    EXPECT_EQ(ui::readImportSheet(file, QStringLiteral("价格表")).records.size(), 1);
    // Titles without data are a valid sheet with no records, not an error.
    const ImportSheet titlesOnly = ui::readImportSheet(file, QStringLiteral("Sheet1"));
    EXPECT_EQ(titlesOnly.columns, QStringList{QStringLiteral("名称")});
    EXPECT_TRUE(titlesOnly.records.isEmpty());

    struct Case {
        QString file, sheet, message;
    };
    // Sheet3 is not in the workbook, Sheet2 has no title row, and none.xlsx is never written to
    // the folder.
    const Case cases[] = {
        {file, QStringLiteral("Sheet3"), QStringLiteral("Excel文件中没有名为“Sheet3”的工作表！")},
        {file, QStringLiteral("Sheet2"), QStringLiteral("工作表“Sheet2”是空的，第一行应是各列的标题！")},
        {dir.filePath(QStringLiteral("none.xlsx")), QStringLiteral("Sheet1"), QStringLiteral("找不到文件")},
    };
    for (const Case& c : cases) {
        try {
            ui::readImportSheet(c.file, c.sheet);
            // Reached only when the read did not throw; the failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.sheet.toStdString();
        } catch (const Error& e) {
            // Only the start is compared, so a message may go on after the expected text.
            EXPECT_TRUE(e.message().startsWith(c.message)) << e.message().toStdString();
        }
    }
}

}  // namespace

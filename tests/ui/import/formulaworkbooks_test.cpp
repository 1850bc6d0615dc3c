// Workbooks saved by a spreadsheet program (workbooks/README.md), as .xls and as .xlsx: their
// formula cells import as the results the program stored with them, and figures beyond what the
// boxes take are refused by the sheet row and column, from the file to the database. A formula
// stored without its result (a file written by a library) is refused, naming the cell.
#include "ui/import/importhelpers.h"

#include "masterdata/excelimportpanel.h"
#include "masterdata/referenceprices.h"
#include "shell/numbering.h"
#include "stockin/stockinbill.h"
#include "stockin/stockinimport.h"

#include <zip.h>

using namespace kv;

namespace {

// KV_WORKBOOKS_DIR has to reach the compiler as a quoted string literal, since QStringLiteral
// prefixes it at compile time. This constant must stay above kSaved, which is built from it while
// the file's globals are initialised from top to bottom.
const QString kWorkbooks = QStringLiteral(KV_WORKBOOKS_DIR);
const QStringList kSaved{kWorkbooks + QStringLiteral("/formulas.xls"), kWorkbooks + QStringLiteral("/formulas.xlsx")};

// Pairs each database field with the title of the sheet column that fills it. Refusals name a
// column by the program's own label rather than by this title: ckjj is mapped from 进价, yet a bad
// figure in it is reported under 【进货单价】.
ColumnMap stockInMap() {
    return {{QStringLiteral("ljdh"), QStringLiteral("编码")}, {QStringLiteral("ljmc"), QStringLiteral("名称")},
            {QStringLiteral("kcsl"), QStringLiteral("数量")}, {QStringLiteral("ckjj"), QStringLiteral("进价")},
            {QStringLiteral("lsjg"), QStringLiteral("零售")}, {QStringLiteral("bz"), QStringLiteral("备注")}};
}

// Reads back what an import stored under one bill number, and gives an empty vector when nothing
// was stored, which the refusal tests rely on. The sort casts to a number because as text 10 would
// come before 2, and callers match the result to the sheet rows by position.
std::vector<Row> billLines(test::SessionFixture& f, const QString& number) {
    return f.db().select(QStringLiteral("SELECT * FROM vm64_rkgl_rkd_kd WHERE vm_dh = :dh ORDER BY CAST(xh AS INTEGER)"),
                         {{QStringLiteral(":dh"), number}});
}

// Takes each saved workbook from file to stored bill lines with one set of expectations, so the
// .xls and the .xlsx reader have to agree. Formula results must keep their kind on the way: a text
// such as 0042 keeps its leading zeros instead of turning into the number 42.
TEST(FormulaWorkbooks, StockInLinesTakeTheStoredResultsOfFormulas) {
    for (const QString& file : kSaved) {
        SCOPED_TRACE(file.toStdString());
        // A new session for each file, so the lines counted below cannot come from the previous
        // pass.
        test::SessionFixture f;
        // The number is reserved before the import because importLines files the lines under a
        // bill number it is given.
        const QString number = reserveDocNumber(f.session(), DocKind::RK);
        const ImportSheet sheet = ui::readImportSheet(file, QStringLiteral("Sheet1"));
        // Confirms that the workbook really stores its results; a formula listed here would make
        // the import refuse the sheet instead of returning 2.
        EXPECT_TRUE(sheet.formulasWithoutValue.isEmpty());
        EXPECT_EQ(stockin::StockInImportRules(f.session()).importLines(number, sheet, stockInMap()), 2);
        const auto l = billLines(f, number);
        // Fatal on a wrong count, because the checks below index both lines. Row 1 of the sheet
        // holds the titles, so l[0] is sheet row 2 and l[1] is sheet row 3.
        ASSERT_EQ(l.size(), 2u);
        // Row 2: 零售 =D2*2, 备注 =DATE(2024;6;1) shown as a date.
        EXPECT_EQ(l[0].text(QStringLiteral("lsjg")), QStringLiteral("25"));
        // The amount is worked out from the formula's result: D2 is 12.5, so the price is 25, and
        // 2 pieces make 50.00.
        EXPECT_EQ(l[0].text(QStringLiteral("lsjg_zje")), QStringLiteral("50.00"));
        // A spreadsheet stores this date as the serial number 45444; the import has to deliver the
        // text the cell shows.
        EXPECT_EQ(l[0].text(QStringLiteral("bz")), QStringLiteral("2024-06-01"));
        // Row 3: formulas throughout, texts and numbers.
        EXPECT_EQ(l[1].text(QStringLiteral("ljdh")), QStringLiteral("0042"));
        EXPECT_EQ(l[1].text(QStringLiteral("ljmc")), QStringLiteral("机油滤清器"));
        EXPECT_EQ(l[1].text(QStringLiteral("kcsl")), QStringLiteral("10"));
        EXPECT_EQ(l[1].text(QStringLiteral("ckjj")), QStringLiteral("8"));
        // Both factors come from formulas: 10 pieces at 8 give 80.00.
        EXPECT_EQ(l[1].text(QStringLiteral("jh_zje")), QStringLiteral("80.00"));
        EXPECT_EQ(l[1].text(QStringLiteral("lsjg")), QStringLiteral("12"));
        // The bill's parts total is taken at purchase prices: 2 × 12.5 = 25.00 for the first line
        // plus 80.00 for the second gives 105.00.
        EXPECT_EQ(stockin::StockInBillRules(f.session()).openLines(number).parts.fixed(2), QStringLiteral("105.00"));
    }
}

// Runs each sheet of bad figures through its import, in both file formats, and expects one refusal
// that lists the problems of several rows together, with nothing written to the database.
TEST(FormulaWorkbooks, FiguresBeyondTheBoxesAreRefusedByRowAndColumn) {
    // One sheet, the import it goes to and the complete list of problems expected from it.
    struct Case {
        const char* sheet;
        bool prices;  // the reference prices' import, else the stock-in's
        QStringList problems;
    };
    // A formula that ended in an error arrives as its error text, so #DIV/0! is reported as not a
    // number, while a readable but oversized figure is reported as out of range. Row 3 of either
    // sheet has two bad cells and must yield two problems, so checking may not stop at the first
    // one in a row.
    const Case cases[] = {
        {"Sheet2", true,
         {QStringLiteral("第3行：【成本单价】“10000000000000”超出允许的范围"), QStringLiteral("第3行：【数量】“123456789”超出允许的范围"),
          QStringLiteral("第4行：【成本单价】“#DIV/0!”不是数字")}},
        {"Sheet3", false,
         {QStringLiteral("第2行：【数量】“123456789”超出允许的范围"), QStringLiteral("第3行：【进货单价】“99999999999.99”超出允许的范围"),
          QStringLiteral("第3行：【零售价格】“99999999999.99”超出允许的范围")}},
    };
    const ColumnMap priceMap{{QStringLiteral("khmc"), QStringLiteral("客户名称")}, {QStringLiteral("ljmc"), QStringLiteral("零件名称")},
                             {QStringLiteral("cbdj"), QStringLiteral("成本单价")}, {QStringLiteral("xsdj"), QStringLiteral("销售单价")},
                             {QStringLiteral("sl"), QStringLiteral("数量")}};
    for (const QString& file : kSaved) {
        for (const Case& c : cases) {
            SCOPED_TRACE(file.toStdString() + " " + c.sheet);
            // A new database for each pairing of file and sheet, so the zero counts at the end
            // speak for this import alone.
            test::SessionFixture f;
            const QString number = reserveDocNumber(f.session(), DocKind::RK);
            const ImportSheet sheet = ui::readImportSheet(file, QString::fromLatin1(c.sheet));
            try {
                // The flag picks one of two unrelated imports; both signal a refusal with
                // ImportRefused, so one handler serves them.
                if (c.prices)
                    ReferencePriceRules(f.session()).importSheet(sheet, priceMap);
                else
                    stockin::StockInImportRules(f.session()).importLines(number, sheet, stockInMap());
                // Reached when no exception was thrown. ADD_FAILURE does not leave the test, so
                // the database checks below still run and show what was stored.
                ADD_FAILURE() << "imported";
            } catch (const ImportRefused& e) {
                for (const QString& p : c.problems) EXPECT_TRUE(e.message().contains(p)) << e.message().toStdString();
                // The loop above proves that the expected problems are present; the equal count
                // proves that no others were reported.
                EXPECT_EQ(e.problems().size(), c.problems.size()) << e.message().toStdString();
            }
            // The tables of both imports are checked whichever one ran. Sheet2 also has a good row
            // 2, which the next test imports by itself, so a count of 0 shows that one bad row
            // holds back the whole sheet.
            EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")).toInt(), 0);
            EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all")).toInt(), 0);
            EXPECT_TRUE(billLines(f, number).empty());
        }
    }
}

// The counterpart to the refusal of Sheet2: cut down to its good row, the same sheet imports, and
// the formula results land in the price table.
TEST(FormulaWorkbooks, ThePricesSheetWithinTheBoxesImportsTheFormulasResults) {
    for (const QString& file : kSaved) {
        SCOPED_TRACE(file.toStdString());
        test::SessionFixture f;
        // Not const, unlike in the other tests, because the bad rows are cut off before the
        // import.
        ImportSheet sheet = ui::readImportSheet(file, QStringLiteral("Sheet2"));
        // Guards the cut below: the records are sheet rows 2, 3 and 4, the title row not being
        // counted.
        ASSERT_EQ(sheet.records.size(), 3);
        sheet.records = sheet.records.mid(0, 1);  // row 2 only: 销售单价 =D2*1.5, 数量 =3+4
        // records and rowNumbers run in parallel, the second giving the sheet row of each record,
        // so they must be cut to the same length.
        sheet.rowNumbers = sheet.rowNumbers.mid(0, 1);
        // The customer name column is left out here, and the import accepts a map without it.
        const ColumnMap map{{QStringLiteral("ljmc"), QStringLiteral("零件名称")}, {QStringLiteral("cbdj"), QStringLiteral("成本单价")},
                            {QStringLiteral("xsdj"), QStringLiteral("销售单价")}, {QStringLiteral("sl"), QStringLiteral("数量")}};
        EXPECT_EQ(ReferencePriceRules(f.session()).importSheet(sheet, map), 1);
        const auto row = f.db().selectOne(QStringLiteral("SELECT * FROM kv_jbxx_ljckje"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(QStringLiteral("cbdj")), QStringLiteral("8"));
        // D2*1.5 with D2 at 8 gives 12.
        EXPECT_EQ(row->text(QStringLiteral("xsdj")), QStringLiteral("12"));
        EXPECT_EQ(row->text(QStringLiteral("sl")), QStringLiteral("7"));
    }
}

// An .xlsx of one sheet "Sheet1" holding `sheet` (the worksheet's XML), zipped by hand.
void writeOneSheet(const QString& path, const QByteArray& sheet) {
    // The package's entry point: a reader starts from this part and follows its target to the
    // workbook.
    const QByteArray rels = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)xml";
    // The sheet name must match the one passed to readImportSheet. The sheet is tied to its XML by
    // r:id, which has to equal an Id in the workbook's relationships.
    const QByteArray workbook = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)xml";
    // Resolves rId1 to worksheets/sheet1.xml. The target is relative to xl/, so the part is added
    // to the archive as xl/worksheets/sheet1.xml.
    const QByteArray workbookRels = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>)xml";
    int err = 0;
    // ZIP_TRUNCATE discards any archive already at the path, so no old parts remain. encodeName
    // turns the path into the platform's file name encoding, which matters for the Chinese names
    // used below.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // The fatal assertions need this function to return void. They leave this helper but not the
    // calling test, which carries on and would then fail on reading the file.
    ASSERT_NE(za, nullptr);
    // Holds pointers to the byte arrays, not copies, so the arrays must outlive the loop.
    const std::pair<const char*, const QByteArray*> parts[] = {{"_rels/.rels", &rels},
                                                               {"xl/workbook.xml", &workbook},
                                                               {"xl/_rels/workbook.xml.rels", &workbookRels},
                                                               {"xl/worksheets/sheet1.xml", &sheet}};
    for (const auto& [name, data] : parts) {
        // The final 0 tells libzip not to free the buffer, which the QByteArray still owns. libzip
        // reads it when the archive is closed, so the data must stay alive and unchanged until
        // then.
        zip_source_t* src = zip_source_buffer(za, data->constData(), static_cast<zip_uint64_t>(data->size()), 0);
        ASSERT_GE(zip_file_add(za, name, src, ZIP_FL_ENC_UTF_8), 0);
    }
    // The archive is written out here, so a failure to write shows up in this result and not in
    // the calls above.
    ASSERT_EQ(zip_close(za), 0);
}

// An .xlsx as a library writes it without calculating: formula cells with no stored result.
void writeUncalculated(const QString& path) {
    // Row 2 is complete. B3 lacks its value element as a numeric formula and C4 lacks it as a text
    // formula (t="str"), so both kinds are covered. The &amp;amp; is the XML spelling of the &
    // that joins texts in a formula.
    writeOneSheet(path, R"xml(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>名称</t></is></c><c r="B1" t="inlineStr"><is><t>数量</t></is></c><c r="C1" t="inlineStr"><is><t>进价</t></is></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><t>刹车片</t></is></c><c r="B2"><v>2</v></c><c r="C2"><v>12.5</v></c></row>
<row r="3"><c r="A3" t="inlineStr"><is><t>机油</t></is></c><c r="B3"><f>B2*5</f></c><c r="C3"><v>8</v></c></row>
<row r="4"><c r="A4" t="inlineStr"><is><t>雨刮片</t></is></c><c r="B4"><v>1</v></c><c r="C4" t="str"><f>C2&amp;""</f></c></row>
</sheetData></worksheet>)xml");
}

// Follows a missing result through both stages: the reader leaves the cell empty and remembers it
// as a formula without a value, and the import turns that into a refusal if the column is mapped.
TEST(FormulaWorkbooks, AFormulaStoredWithoutItsResultIsRefusedNamingTheCell) {
    test::SessionFixture f;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("未计算.xlsx"));
    writeUncalculated(file);
    const ImportSheet sheet = ui::readImportSheet(file, QStringLiteral("Sheet1"));
    ASSERT_EQ(sheet.records.size(), 3);
    // Indexes count from 0 without the title row, so [1][1] is cell B3.
    EXPECT_EQ(sheet.records[1][1], QString());  // no result: nothing to read, and not 0
    const QString number = reserveDocNumber(f.session(), DocKind::RK);
    const ColumnMap map{{QStringLiteral("ljmc"), QStringLiteral("名称")}, {QStringLiteral("kcsl"), QStringLiteral("数量")},
                        {QStringLiteral("ckjj"), QStringLiteral("进价")}};
    try {
        stockin::StockInImportRules(f.session()).importLines(number, sheet, map);
        FAIL();
    } catch (const ImportRefused& e) {
        // One problem each for B3 and C4. The count is fatal because the message checks below mean
        // little with a different set of problems.
        ASSERT_EQ(e.problems().size(), 2) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("第3行：【数量】是公式，工作簿中没有保存它的计算结果"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("第4行：【进货单价】是公式，工作簿中没有保存它的计算结果")));
        // The unread cell is an empty text, so it could also trip the check for required fields;
        // the user should see the real cause and not a second complaint about the same cell.
        EXPECT_FALSE(e.message().contains(QStringLiteral("不能为空")));
    }
    // Row 2 had nothing wrong with it, yet it must not be stored either.
    EXPECT_TRUE(billLines(f, number).empty());

    // The same sheet with the uncalculated columns left unmapped imports.
    EXPECT_EQ(stockin::StockInImportRules(f.session()).importLines(number, sheet, {{QStringLiteral("ljmc"), QStringLiteral("名称")}}), 3);
}

// What the imports make of a sheet whose formulas a script library wrote: the stock-in lines'
// and the reference prices' maps over the same columns.
const ColumnMap kScriptStockIn{{QStringLiteral("ljdh"), QStringLiteral("编码")}, {QStringLiteral("ljmc"), QStringLiteral("名称")},
                               {QStringLiteral("kcsl"), QStringLiteral("数量")}, {QStringLiteral("ckjj"), QStringLiteral("进价")},
                               {QStringLiteral("lsjg"), QStringLiteral("零售")}, {QStringLiteral("bz"), QStringLiteral("备注")}};

// One refusal to check. Unlike Case above it carries its own file, so built and saved workbooks
// can share a table.
struct RefusedImport {
    QString file, sheet;
    bool prices;          // the reference prices' import, else the stock-in's
    QStringList problems;  // the refusal's lines, each naming the row and the column
};

// Runs one import in a session of its own and checks the refusal, its exact number of problems and
// the untouched tables. The trace names file and sheet, since a failure would otherwise point here
// for every case.
void expectRefused(const RefusedImport& c) {
    SCOPED_TRACE((c.file + u' ' + c.sheet).toStdString());
    test::SessionFixture f;
    const QString number = reserveDocNumber(f.session(), DocKind::RK);
    const ImportSheet sheet = ui::readImportSheet(c.file, c.sheet);
    const ColumnMap priceMap{{QStringLiteral("khmc"), QStringLiteral("客户名称")}, {QStringLiteral("ljmc"), QStringLiteral("零件名称")},
                             {QStringLiteral("cbdj"), QStringLiteral("成本单价")}, {QStringLiteral("xsdj"), QStringLiteral("销售单价")},
                             {QStringLiteral("sl"), QStringLiteral("数量")}};
    try {
        if (c.prices)
            ReferencePriceRules(f.session()).importSheet(sheet, priceMap);
        else
            stockin::StockInImportRules(f.session()).importLines(number, sheet, kScriptStockIn);
        ADD_FAILURE() << "imported";
    } catch (const ImportRefused& e) {
        for (const QString& p : c.problems) EXPECT_TRUE(e.message().contains(p)) << e.message().toStdString();
        EXPECT_EQ(e.problems().size(), c.problems.size()) << e.message().toStdString();
        // A formula without a result must not be reported as an empty required field as well.
        EXPECT_FALSE(e.message().contains(QStringLiteral("不能为空"))) << e.message().toStdString();
    }
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje")).toInt(), 0);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM kv_jbxx_ljckje_all")).toInt(), 0);
    EXPECT_TRUE(billLines(f, number).empty());
}

// A script library writes a formula with an empty value element (`<f>D2*2</f><v></v>`): that is
// a formula without its result, never a price or a quantity of 0, in whichever column it stands.
TEST(FormulaWorkbooks, AFormulaWithAnEmptyResultIsRefusedNamingTheCell) {
    QTemporaryDir dir;
    const QString handBuilt = dir.filePath(QStringLiteral("空结果.xlsx"));
    // Numbers, a shared-string and a boolean formula with empty results; the text formula's empty
    // result (t="str") is an empty text.
    writeOneSheet(handBuilt, R"xml(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>客户名称</t></is></c><c r="B1" t="inlineStr"><is><t>零件名称</t></is></c><c r="C1" t="inlineStr"><is><t>成本单价</t></is></c><c r="D1" t="inlineStr"><is><t>销售单价</t></is></c><c r="E1" t="inlineStr"><is><t>数量</t></is></c><c r="F1" t="inlineStr"><is><t>名称</t></is></c><c r="G1" t="inlineStr"><is><t>进价</t></is></c><c r="H1" t="inlineStr"><is><t>零售</t></is></c><c r="I1" t="inlineStr"><is><t>备注</t></is></c><c r="J1" t="inlineStr"><is><t>编码</t></is></c></row>
<row r="2"><c r="A2" t="str"><f>""</f><v></v></c><c r="B2" t="inlineStr"><is><t>刹车片</t></is></c><c r="C2"><v>8</v></c><c r="D2"><f>C2*2</f><v></v></c><c r="E2"><v>2</v></c><c r="F2" t="inlineStr"><is><t>刹车片</t></is></c><c r="G2"><v>5</v></c><c r="H2"><f>G2*2</f><v></v></c><c r="I2" t="str"><f>""</f><v></v></c><c r="J2" t="inlineStr"><is><t>P1</t></is></c></row>
<row r="3"><c r="B3" t="inlineStr"><is><t>机油</t></is></c><c r="C3" t="s"><f>C2</f><v/></c><c r="D3"><v>12</v></c><c r="E3" t="b"><f>TRUE()</f><v></v></c><c r="F3" t="inlineStr"><is><t>机油</t></is></c><c r="G3" t="n"><f>G2</f><v/></c><c r="H3"><v>10</v></c><c r="I3"><v>1</v></c><c r="J3" t="inlineStr"><is><t>P2</t></is></c></row>
</sheetData></worksheet>)xml");
    // The common ending of the expected messages; the cases put the row and the column label in
    // front of it.
    const QString formula = QStringLiteral("是公式，工作簿中没有保存它的计算结果");
    // The built sheet serves both imports, each reading its own columns and sharing 数量. The price
    // map meets the gaps D2, C3 and E3, the stock-in map H2, E3 and G3. A gap in a column that is
    // not mapped goes unreported, which is why each list has three entries and not five.
    const RefusedImport cases[] = {
        {handBuilt, QStringLiteral("Sheet1"), true,
         {QStringLiteral("第2行：【销售单价】") + formula, QStringLiteral("第3行：【成本单价】") + formula,
          QStringLiteral("第3行：【数量】") + formula}},
        {handBuilt, QStringLiteral("Sheet1"), false,
         {QStringLiteral("第2行：【零售价格】") + formula, QStringLiteral("第3行：【数量】") + formula,
          QStringLiteral("第3行：【进货单价】") + formula}},
        // Written by openpyxl (workbooks/README.md): its formulas carry `<v></v>`.
        {kWorkbooks + QStringLiteral("/script.xlsx"), QStringLiteral("入库"), false,
         {QStringLiteral("第2行：【零售价格】") + formula, QStringLiteral("第3行：【数量】") + formula,
          QStringLiteral("第3行：【备注】") + formula}},
        {kWorkbooks + QStringLiteral("/script.xlsx"), QStringLiteral("参考价格"), true,
         {QStringLiteral("第2行：【销售单价】") + formula}},
    };
    for (const RefusedImport& c : cases) expectRefused(c);

    // The empty text results read as empty texts, not as formulas without a result.
    const ImportSheet sheet = ui::readImportSheet(handBuilt, QStringLiteral("Sheet1"));
    // The pairs are record and column, counted from 0: {0, 0} is A2 and {0, 8} is I2, both text
    // formulas whose stored result is an empty text.
    EXPECT_FALSE(sheet.formulasWithoutValue.contains({0, 0}));
    EXPECT_FALSE(sheet.formulasWithoutValue.contains({0, 8}));
    // The reader lists gaps without regard to any map: D2 and H2 in the first record, C3, E3 and
    // G3 in the second. E3 counts once here although both imports refuse it.
    EXPECT_EQ(sheet.formulasWithoutValue.size(), 5);
}

}  // namespace

// Grid export to .xlsx and reading workbooks back.
#include "excel/listtablesource.h"
#include "excel/workbookreader.h"
#include "excel/workbookwriter.h"
#include "support/xlsxcells.h"

#include "db/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <unistd.h>

using namespace kv;
using namespace kv::report;

namespace {

using test::zipMember;

// Returns false for a package that cannot be opened as well as for one without the member, so a
// false result proves absence only where the package is also read by other means. The name is
// matched exactly, with its folder and its case.
bool zipHas(const QString& path, const char* name) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) return false;
    const bool has = zip_name_locate(za, name, 0) >= 0;
    // Nothing was changed, so the archive is discarded rather than closed; closing is the step
    // that writes.
    zip_discard(za);
    return has;
}

// A package made of the given parts (name -> XML).
void writeZip(const QString& path, const QList<std::pair<const char*, QByteArray>>& parts) {
    // The function returns void because the ASSERT macros leave it with a plain return. A failed
    // ASSERT ends only this helper, not the calling test, which goes on with whatever is at the
    // path.
    int err = 0;
    // ZIP_TRUNCATE drops the contents of an archive already at the path, so the package holds just
    // the given parts and nothing from an earlier write.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : parts) {
        // The final 0 leaves the memory with the QByteArray: libzip keeps the bare pointer and
        // does not free it.
        zip_source_t* src = zip_source_buffer(za, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        ASSERT_GE(zip_file_add(za, name, src, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(za), 0);  // the buffers are read here, while `parts` is alive
}

QStringList filesIn(const QString& dir) {
    // Hidden files are listed too, so that a leftover temporary file with a leading dot would be
    // noticed. Directories are left out and the search does not descend, so a subfolder needs a
    // call of its own. Sorting by name makes two listings comparable, and a directory that does
    // not exist gives an empty list.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Attributes of the <c> element with reference `ref` in a sheet's XML.
QXmlStreamAttributes cellAttributes(const QByteArray& sheetXml, const QString& ref) {
    // Scans from the start on each call and stops at the first match. A parse error also makes
    // atEnd() true, so damaged XML ends the loop instead of spinning.
    QXmlStreamReader xml(sheetXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c") &&
            xml.attributes().value(QLatin1String("r")) == ref)
            return xml.attributes();
    }
    // Without such a cell the attributes are empty: value("t") is then an empty text, and
    // value("s").toInt() gives 0, the same as a cell that names no style.
    return {};
}

// Whether the cell format `xfIndex` of a styles part uses a bold font.
bool styleIsBold(const QByteArray& stylesXml, int xfIndex) {
    // A cell's style is resolved in two steps: its index picks an xf inside cellXfs, and that xf's
    // fontId picks a font inside fonts. One pass gathers both lists in document order, since the
    // indexes are positions in those lists, and the lookup comes after the loop.
    QXmlStreamReader xml(stylesXml);
    QList<bool> fontBold;
    QList<int> xfFont;
    // The flags restrict the match to the right section. The cellStyleXfs section also contains xf
    // elements, and counting those would shift every cell format index.
    bool inFonts = false, inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Each font enters the list as not bold, and a b element met afterwards turns the last
            // entry to true. This relies on b being nested in its font, so the list is not empty
            // by then.
            if (xml.name() == QLatin1String("fonts")) inFonts = true;
            else if (xml.name() == QLatin1String("cellXfs")) inCellXfs = true;
            else if (inFonts && xml.name() == QLatin1String("font")) fontBold << false;
            else if (inFonts && xml.name() == QLatin1String("b")) fontBold.last() = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf"))
                xfFont << xml.attributes().value(QLatin1String("fontId")).toInt();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("fonts")) inFonts = false;
            if (xml.name() == QLatin1String("cellXfs")) inCellXfs = false;
        }
    }
    // An index past the end of either list counts as not bold instead of reading out of bounds.
    return xfIndex >= 0 && xfIndex < xfFont.size() && xfFont[xfIndex] < fontBold.size() && fontBold[xfFont[xfIndex]];
}

// The second value is the grid width in pixels: 84 stands for 84 / 7 = 12 characters. The last
// column has width 0, meaning no width given, and the width test relies on it. Tests address these
// columns by position, so the order matters.
QList<TableColumn> partColumns() {
    return {{QStringLiteral("零件编码"), 84}, {QStringLiteral("零件名称"), 140}, {QStringLiteral("数量"), 49},
            {QStringLiteral("备注"), 0}};
}

// Fails with the given error after `okRows` rows, as a query that breaks off would.
class BreakingSource : public TableSource {
public:
    explicit BreakingSource(int okRows) : okRows_(okRows) {}
    QList<TableColumn> columns() const override { return partColumns(); }
    bool next() override {
        // The row number starts at -1 and is raised before the check. With okRows 3 the calls for
        // rows 0, 1 and 2 succeed and the fourth throws; with 0 the very first call throws. It
        // does not return false, so a writer cannot reach a normal end with this source.
        if (++row_ >= okRows_) throw Error(QStringLiteral("数据库连接中断"));
        return true;
    }
    // The text names its row and column, for example "r1c2" for the third column of the second
    // row.
    QString text(int column) const override { return QStringLiteral("r%1c%2").arg(row_).arg(column); }

private:
    int okRows_;
    int row_ = -1;
};

// Many rows made on the fly, so that nothing but the writer holds them.
class CountingSource : public TableSource {
public:
    explicit CountingSource(int rows) : rows_(rows) {}
    QList<TableColumn> columns() const override { return {{QStringLiteral("序号"), 50}, {QStringLiteral("名称"), 100}}; }
    // Must be called before the first text(), because the row number starts at -1. For 3 rows it
    // returns true three times, at 0, 1 and 2, and then false.
    bool next() override { return ++row_ < rows_; }
    QString text(int column) const override {
        // Numbers shown are one-based, so the first row gives "1". With the title in sheet row 0,
        // the number equals the zero-based index of the row in the sheet read back.
        return column == 0 ? QString::number(row_ + 1) : QStringLiteral("配件%1").arg(row_ + 1);
    }

private:
    int rows_;
    int row_ = -1;
};

}  // namespace

TEST(WorkbookExport, RowsReadBackAsTexts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出.xlsx"));
    // The values are ones a careless round trip would alter: leading zeros, trailing decimals, an
    // exponent, a negative zero, a date, text starting with an equals sign, outer spaces, a line
    // break and a tab. "a_x0041_b" looks like the file format's own escape for the letter A and
    // must come back literally. U+0001 and U+001F are not allowed in XML 1.0, so they survive only
    // if escaped.
    const QList<QStringList> rows = {
        {QStringLiteral("001"), QStringLiteral("前刹车片（原厂）"), QStringLiteral("12.50"), QString()},
        {QStringLiteral("0002"), QStringLiteral("机油滤清器"), QStringLiteral("3"), QStringLiteral("=SUM(A1:A2)")},
        {QStringLiteral("A-1"), QStringLiteral("火花塞\n四只装"), QStringLiteral("1E5"), QStringLiteral("a_x0041_b")},
        {QString(), QStringLiteral("空编码"), QStringLiteral("-0"), QStringLiteral("2024-06-01")},
        {QStringLiteral(" 前后空格 "), QStringLiteral("制表\t符"), QStringLiteral("控制") + QChar(0x01) + QChar(0x1F),
         QStringLiteral("😀 U+1F600")},
    };
    ListTableSource source(partColumns(), rows);
    // The count returned covers data rows only: 5 here, while the sheet read back has 6 rows with
    // the title.
    EXPECT_EQ(writeWorkbook(path, source), 5);

    const Workbook book = readWorkbook(path);
    ASSERT_EQ(book.sheetNames(), QStringList{QStringLiteral("Sheet1")});
    const WorkbookSheet& sheet = book.sheets.first();
    ASSERT_EQ(sheet.rows.size(), 6);
    EXPECT_EQ(sheet.rows[0], (QStringList{QStringLiteral("零件编码"), QStringLiteral("零件名称"), QStringLiteral("数量"),
                                          QStringLiteral("备注")}));
    // The offset of 1 skips the title row. An empty text and a missing cell compare equal here,
    // because cell() gives an empty text for both.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(sheet.cell(r + 1, c), rows[r].value(c)) << r << "," << c;

    // Values are stored as texts, not numbers or formulas.
    const QByteArray sheetXml = zipMember(path, "xl/worksheets/sheet1.xml");
    // Row 1 holds the titles, so A2 is "001" and C2 is "12.50", two values that could pass for
    // numbers. The type attribute is checked in the raw XML because reading back yields texts for
    // numbers too.
    EXPECT_EQ(cellAttributes(sheetXml, QStringLiteral("A2")).value(QLatin1String("t")), QLatin1String("inlineStr"));
    EXPECT_EQ(cellAttributes(sheetXml, QStringLiteral("C2")).value(QLatin1String("t")), QLatin1String("inlineStr"));
    EXPECT_FALSE(sheetXml.contains("<f>"));
}

TEST(WorkbookExport, AmountsAndQuantitiesAreNumbersShownAsInTheGrid) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.xlsx"));
    const QList<TableColumn> columns{{QStringLiteral("零件编码"), 80},   {QStringLiteral("数量"), 50},
                                     {QStringLiteral("进货单价"), 70}, {QStringLiteral("金额"), 90},
                                     {QStringLiteral("联系电话"), 100},  {QStringLiteral("单据编号"), 120}};
    // A number column holds numbers where the grid shows one, and text where it does not.
    struct Cell {
        // The grid's own text, which is the only input the writer gets. The other three fields are
        // what is expected in the file.
        const char* shown;
        // A null type means that no cell element is expected at all, which is the case for an
        // empty text.
        const char* type;    // "n" a number, "inlineStr" a text
        const char* value;   // what the cell holds
        const char* format;  // its number format
    };
    // In the first row "1,234.50" loses its separator and becomes the number 1234.5, and the
    // format "#,##0.00" restores the look. The first and the last two columns are not number
    // columns, so "12345", "88886666" and "20261214" stay texts although they would parse. The
    // position of each entry decides both its column rule and its cell reference.
    const QList<QList<Cell>> table{
        {{"00123", "inlineStr", "00123", "General"},
         {"3", "n", "3", "General"},
         {"12.50", "n", "12.5", "0.00"},
         {"1,234.50", "n", "1234.5", "#,##0.00"},
         {"013912345678", "inlineStr", "013912345678", "General"},
         {"XS202612140001", "inlineStr", "XS202612140001", "General"}},
        {{"12345", "inlineStr", "12345", "General"},
         {"1.5", "n", "1.5", "General"},
         {"0.00", "n", "0", "0.00"},
         {"￥645.00", "n", "645", "\"￥\"#,##0.00"},
         {"88886666", "inlineStr", "88886666", "General"},
         {"20261214", "inlineStr", "20261214", "General"}},
        {{"A-1", "inlineStr", "A-1", "General"},
         {"-2", "n", "-2", "General"},
         {"-0.50", "n", "-0.5", "0.00"},
         {"-￥5.00", "n", "-5", "\"￥\"#,##0.00"},
         {"", nullptr, "", ""},
         {"", nullptr, "", ""}},
        // Number columns keep as text what is no plain number: leading zeros, exponents, signs
        // and separators out of place, marks, and more digits than a sheet keeps exactly.
        {{"x", "inlineStr", "x", "General"},
         {"007", "inlineStr", "007", "General"},
         {"1E5", "inlineStr", "1E5", "General"},
         {"×", "inlineStr", "×", "General"},
         {"", nullptr, "", ""},
         {"", nullptr, "", ""}},
        {{"y", "inlineStr", "y", "General"},
         {"+5", "inlineStr", "+5", "General"},
         {"12,34.00", "inlineStr", "12,34.00", "General"},
         {"1234567890123456", "inlineStr", "1234567890123456", "General"},
         {"", nullptr, "", ""},
         {"", nullptr, "", ""}},
    };
    QList<QStringList> rows;
    for (const auto& r : table) {
        QStringList texts;
        // The literals are UTF-8 and hold characters such as the currency sign, so they are
        // decoded as UTF-8 and not as Latin-1.
        for (const Cell& c : r) texts << QString::fromUtf8(c.shown);
        rows << texts;
    }
    ListTableSource source(columns, rows);
    // The callback only makes a cell a candidate for a number; the text still decides. Column 1 is
    // marked, so "3" becomes a number, yet "007" in the same column stays a text.
    source.setNumberCells([](qsizetype, int column) { return column >= 1 && column <= 3; });
    writeWorkbook(path, source);

    for (int r = 0; r < table.size(); ++r)
        for (int c = 0; c < table[r].size(); ++c) {
            const Cell& cell = table[r][c];
            // Table row 0 is sheet row 2, below the titles, so r = 0 and c = 3 give "D2". A single
            // letter is enough for up to 26 columns.
            const QString ref = QString(QChar(u'A' + c)) + QString::number(r + 2);
            SCOPED_TRACE(ref.toStdString() + " " + cell.shown);
            const test::XlsxCell x = test::xlsxCell(path, ref);
            if (!cell.type) {
                EXPECT_FALSE(x.present);
                continue;
            }
            EXPECT_EQ(x.type, QLatin1String(cell.type));
            EXPECT_EQ(x.value, QString::fromUtf8(cell.value));
            EXPECT_EQ(x.format, QString::fromUtf8(cell.format));
        }
    // Read back, the numbers are the amounts themselves.
    const WorkbookSheet sheet = readWorkbook(path).sheets.value(0);
    // The reader returns the stored value without its number format, so "1,234.50" in the grid is
    // read as "1234.5", while the code beside it keeps its zeros.
    EXPECT_EQ(sheet.cell(1, 3), QStringLiteral("1234.5"));
    EXPECT_EQ(sheet.cell(1, 0), QStringLiteral("00123"));
}

TEST(WorkbookExport, CellsOfMixedGridsSayWhetherTheyAreNumbers) {
    // A report whose columns hold amounts in some rows and codes in others; a source that names
    // no number cells is all texts.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mixed.xlsx"));
    ListTableSource source({{QStringLiteral("甲"), 80}, {QStringLiteral("乙"), 80}},
                           {{QStringLiteral("0012"), QStringLiteral("25.00")}, {QStringLiteral("1,200.00"), QStringLiteral("7")}});
    // Rows are counted from the first data row, without the title. The callback marks (0, 1) and
    // (1, 0), which are cells B2 and A3 of the sheet.
    source.setNumberCells([](qsizetype row, int column) { return (row == 0 && column == 1) || (row == 1 && column == 0); });
    writeWorkbook(path, source);
    struct Case {
        const char* ref;
        const char* type;
        const char* value;
    };
    // "7" in B3 would pass as a number but is not marked, so it stays a text. "1,200.00" in A3 is
    // marked and is stored as 1200.
    const Case cases[] = {{"A2", "inlineStr", "0012"}, {"B2", "n", "25"}, {"A3", "n", "1200"}, {"B3", "inlineStr", "7"}};
    for (const Case& c : cases) {
        const test::XlsxCell x = test::xlsxCell(path, QLatin1String(c.ref));
        EXPECT_EQ(x.type, QLatin1String(c.type)) << c.ref;
        EXPECT_EQ(x.value, QLatin1String(c.value)) << c.ref;
    }
    // This source does not define number cells at all. Its first cell is "1", so a text type there
    // shows that the default is text and not a guess from the content.
    CountingSource plain(3);
    writeWorkbook(path, plain);
    EXPECT_EQ(test::xlsxCell(path, QStringLiteral("A2")).type, QStringLiteral("inlineStr"));
}

TEST(WorkbookExport, TitlesBoldAndColumnWidthsFromTheGrid) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.xlsx"));
    ListTableSource source(partColumns(), {{QStringLiteral("001"), QStringLiteral("x"), QStringLiteral("1")}});
    writeWorkbook(path, source);

    const QByteArray sheetXml = zipMember(path, "xl/worksheets/sheet1.xml");
    // Whether a title is bold takes both parts: the sheet gives the cell's style index, and the
    // styles part says which font that index leads to.
    const QByteArray stylesXml = zipMember(path, "xl/styles.xml");
    for (const char* ref : {"A1", "B1", "C1", "D1"})
        EXPECT_TRUE(styleIsBold(stylesXml, cellAttributes(sheetXml, QLatin1String(ref)).value(QLatin1String("s")).toInt()))
            << ref;
    // The counter-check on a data cell, without which a sheet that is bold throughout would pass.
    EXPECT_FALSE(styleIsBold(stylesXml, cellAttributes(sheetXml, QStringLiteral("A2")).value(QLatin1String("s")).toInt()));

    // Grid pixels / 7 characters, plus the padding the file format adds; a column without a
    // width keeps the sheet default rather than disappearing.
    QMap<int, double> widths;
    // Collects the width of each col element under its one-based first column. QMap keeps its keys
    // sorted, so they can be compared with a list in fixed order.
    QXmlStreamReader xml(sheetXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("col"))
            widths[xml.attributes().value(QLatin1String("min")).toInt()] = xml.attributes().value(QLatin1String("width")).toDouble();
    }
    // The fourth column has width 0 and must have no col element: a stored width of 0 would hide
    // the column.
    ASSERT_EQ(widths.keys(), (QList<int>{1, 2, 3}));
    // The expected widths are 12, 20 and 7 characters, and the tolerance of 1 leaves room for the
    // padding.
    EXPECT_NEAR(widths[1], 84 / 7.0, 1.0);
    EXPECT_NEAR(widths[2], 140 / 7.0, 1.0);
    EXPECT_NEAR(widths[3], 49 / 7.0, 1.0);
    EXPECT_LT(widths[1], widths[2]);
}

TEST(WorkbookExport, EmptyListGivesTheTitleRowAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.xlsx"));
    // A list without rows is not an error: the writer returns 0 but still produces a readable
    // workbook with one sheet and its titles.
    ListTableSource source(partColumns(), {});
    EXPECT_EQ(writeWorkbook(path, source), 0);
    const Workbook book = readWorkbook(path);
    ASSERT_EQ(book.sheets.size(), 1);
    ASSERT_EQ(book.sheets[0].rows.size(), 1);
    EXPECT_EQ(book.sheets[0].rows[0].first(), QStringLiteral("零件编码"));
}

TEST(WorkbookExport, WritesEveryRowInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.xlsx"));
    // The source makes each row when asked, so the test covers a long export without a prepared
    // list. The sheet read back has 5001 rows with the title.
    CountingSource source(5000);
    EXPECT_EQ(writeWorkbook(path, source), 5000);
    const WorkbookSheet sheet = readWorkbook(path).sheets.value(0);
    ASSERT_EQ(sheet.rows.size(), 5001);
    for (int r = 1; r <= 5000; ++r) {
        // ASSERT stops at the first row out of place, where EXPECT could print thousands of
        // failures for one missing row.
        ASSERT_EQ(sheet.cell(r, 0), QString::number(r));
        ASSERT_EQ(sheet.cell(r, 1), QStringLiteral("配件%1").arg(r));
    }
}

TEST(WorkbookExport, ReplacesAnEarlierFileKeepingItsPermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("again.xlsx"));
    {
        // The inner scope closes the file, which flushes the old content before the export
        // replaces it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    // Read and write for owner and group, read for others. Group write is not what a new file gets
    // under the common umask 022, so finding it afterwards shows that the permissions were carried
    // over.
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, perms));
    ListTableSource source(partColumns(), {{QStringLiteral("新")}});
    writeWorkbook(path, source);
    EXPECT_EQ(readWorkbook(path).sheets[0].cell(1, 0), QStringLiteral("新"));
    // Qt reports separate bits for the owner and for the current user. The mask 0x7077 keeps the
    // owner, group and other digits and drops the user digit, which perms does not set, so both
    // sides should come to 0x6064.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, perms & 0x7077);
    // The target must be the only file left, so a temporary file of the writer may not remain
    // beside it.
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("again.xlsx")});
}

TEST(WorkbookExport, UnwritableTargetsFailWithoutLeavingFiles) {
    QTemporaryDir dir;
    const QString base = dir.path();
    // A directory that bears the name of an export target, so the path exists but cannot be
    // written as a file.
    ASSERT_TRUE(QDir(base).mkdir(QStringLiteral("folder.xlsx")));
    ASSERT_TRUE(QDir(base).mkdir(QStringLiteral("locked")));
    {
        QFile f(base + QStringLiteral("/plain.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Read and execute let the test list the folder, while the missing write permission keeps new
    // files out.
    QFile::setPermissions(base + QStringLiteral("/locked"), QFile::ReadOwner | QFile::ExeOwner);
    const bool root = ::geteuid() == 0;  // permissions do not stop root

    struct Case {
        QString path;
        bool needsPermissions;
    };
    // In order: a folder that does not exist, a target that is a directory, a parent that is a
    // plain file, a file system that refuses new files, an empty path, and a folder without write
    // permission. Only the last depends on permissions and is skipped for root.
    const Case cases[] = {
        {base + QStringLiteral("/没有这个文件夹/导出.xlsx"), false},
        {base + QStringLiteral("/folder.xlsx"), false},
        {base + QStringLiteral("/plain.txt/导出.xlsx"), false},
        {QStringLiteral("/proc/kv-export-test.xlsx"), false},
        {QString(), false},
        {base + QStringLiteral("/locked/导出.xlsx"), true},
    };
    // Holds just plain.txt, because directories are not listed. Each failed export must leave this
    // listing as it was.
    const QStringList before = filesIn(base);
    for (const Case& c : cases) {
        if (c.needsPermissions && root) continue;
        ListTableSource source(partColumns(), {{QStringLiteral("001")}});
        try {
            writeWorkbook(c.path, source);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const Error& e) {
            EXPECT_FALSE(e.message().isEmpty());
            // The exact wording is left open; the message must contain at least one of the two
            // characters.
            EXPECT_TRUE(e.message().contains(QChar(0x6587)) || e.message().contains(QChar(0x8BF7)))  // 文 / 请
                << e.message().toStdString();
        }
        EXPECT_EQ(filesIn(base), before) << c.path.toStdString();
        // The two subfolders are checked separately because the listing of the base folder does
        // not look into them.
        EXPECT_TRUE(filesIn(base + QStringLiteral("/folder.xlsx")).isEmpty());
        EXPECT_TRUE(filesIn(base + QStringLiteral("/locked")).isEmpty());
    }
    QFile::setPermissions(base + QStringLiteral("/locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(WorkbookExport, AFailingSourceLeavesTheEarlierFileAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.xlsx"));
    ListTableSource first(partColumns(), {{QStringLiteral("原来的")}});
    writeWorkbook(path, first);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file is kept as bytes, since comparing cell contents would miss a file that was
    // rewritten with equal data. It is closed before the export and opened again by path later, so
    // the second read sees whatever file is there by then.
    const QByteArray before = f.readAll();
    f.close();

    // Three rows are delivered before the error, so the writer is already at work when it has to
    // give up.
    BreakingSource broken(3);
    EXPECT_THROW(writeWorkbook(path, broken), Error);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("keep.xlsx")});

    // This source fails on its first row and the target does not exist yet: the failed export may
    // not create it.
    BreakingSource brokenNew(0);
    EXPECT_THROW(writeWorkbook(dir.filePath(QStringLiteral("new.xlsx")), brokenNew), Error);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("keep.xlsx")});
}

// ---- reading ----------------------------------------------------------------------------

namespace {

// Writes the same content with libxlsxwriter, with shared strings or (constant memory) inline strings.
void writeFixture(const QString& path, bool constantMemory) {
    lxw_workbook_options options{};
    // In constant memory mode libxlsxwriter writes strings inline and flushes rows as it goes, so
    // cells must be written row by row from the top. The calls below keep that order; a cell added
    // to an earlier row after a later one would be lost.
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new_opt(name.constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_worksheet* ws2 = workbook_add_worksheet(wb, "价格");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* builtinDate = workbook_add_format(wb);
    // Format 14 is built in and has no format code in the file, so the reader must know it by its
    // number. The other date formats here are recognised from their codes.
    format_set_num_format_index(builtinDate, 14);
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "yyyy/m/d h:mm");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");

    worksheet_write_string(ws, 0, 0, "零件编码", nullptr);
    worksheet_write_string(ws, 0, 1, "入库日期", nullptr);
    worksheet_write_string(ws, 0, 2, "金额", nullptr);
    worksheet_write_string(ws, 1, 0, "001", nullptr);
    lxw_datetime day = {2024, 6, 1, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 1, &day, date);
    worksheet_write_number(ws, 1, 2, 1234.5, money);
    worksheet_write_string(ws, 2, 0, "前刹车片", nullptr);
    // 45444 is the serial number of 2024-06-01, so this cell and the one written as a date in the
    // row above must read as the same text.
    worksheet_write_number(ws, 2, 1, 45444, builtinDate);
    worksheet_write_number(ws, 2, 2, 7, nullptr);
    lxw_datetime moment = {2024, 6, 1, 14, 30, 0};
    worksheet_write_datetime(ws, 2, 3, &moment, dateTime);
    // Row index 3 is skipped on purpose, and so are the first two cells of this row. The reader
    // has to fill both gaps so that positions stay true.
    worksheet_write_string(ws, 4, 2, "隔一行", nullptr);
    worksheet_write_string(ws2, 0, 0, "单价", nullptr);
    // The sum is stored as 0.30000000000000004 and is expected to read as "0.3".
    worksheet_write_number(ws2, 1, 0, 0.1 + 0.2, nullptr);
    // Closing writes the file and frees the workbook with its sheets and formats, so none of these
    // pointers may be used afterwards.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// The root relationships name the workbook part. The packages built from hand-written parts share
// this, except the one that is meant to lack a workbook.
const QByteArray kRels = R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)xml";

// Only the workbookPr attribute depends on the argument. The chart sheet stands between the two
// worksheets, and the sheetId values run 1, 3, 2, so neither the ids nor a plain count gives the
// right order: the position in the list does.
QByteArray workbookXml(bool date1904) {
    return QByteArray(R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr )xml") + (date1904 ? "date1904=\"1\"" : "defaultThemeVersion=\"124226\"") + R"xml(/>
<sheets><sheet name="配件" sheetId="1" r:id="rId1"/><sheet name="图表" sheetId="3" r:id="rId5"/><sheet name="Sheet2" sheetId="2" r:id="rId2"/></sheets>
</workbook>)xml";
}

// The ids match those in workbookXml. One worksheet target is relative to the xl folder and the
// other is an absolute package path, so both forms must be resolved. The chart sheet's file is
// also called sheet1.xml, in another folder, and only its relationship type tells it apart.
const QByteArray kWorkbookRels = R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/>
</Relationships>)xml";

// A cell's s attribute is a zero-based index into cellXfs: 1 is the built-in date 14, 2 a date
// with time, 3 a plain number, 4 a date with quoted text and a locale tag, 5 the built-in time 20.
// In format 165 the letter d occurs only in the colour name [Red], which must not make it a date.
const QByteArray kStyles = R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="3"><numFmt numFmtId="164" formatCode="yyyy/m/d\ h:mm"/><numFmt numFmtId="165" formatCode="0.00_);[Red]\(0.00\)"/><numFmt numFmtId="166" formatCode="[$-804]yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>
<fonts count="1"><font><sz val="11"/><name val="宋体"/></font></fonts>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0"/></cellStyleXfs>
<cellXfs count="6"><xf numFmtId="0" fontId="0" xfId="0"/><xf numFmtId="14" fontId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="164" fontId="0" xfId="0"/><xf numFmtId="165" fontId="0" xfId="0"/><xf numFmtId="166" fontId="0" xfId="0"/><xf numFmtId="20" fontId="0" xfId="0"/></cellXfs>
</styleSheet>)xml";

// Cells refer to these entries by position from 0. Entry 1 is split into formatted runs that must
// be joined, keeping the trailing space, while the phonetic text "QIAN" must stay out. Entry 3
// holds escapes for a carriage return and a line feed.
const QByteArray kShared = R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
<si><t>零件编码</t></si>
<si><r><rPr><b/><sz val="11"/></rPr><t>前</t></r><r><t xml:space="preserve">刹车片 </t></r><rPh sb="0" eb="1"><t>QIAN</t></rPh><phoneticPr fontId="1"/></si>
<si><t>001</t></si>
<si><t>甲_x000D__x000A_乙</t></si>
</sst>)xml";

// Row 3 and cell C1 are missing and must appear as gaps. The row after row 4 and its cells carry
// no references, so they take the next places: row 5, columns A to C. Row 6 has only a styled cell
// without a value and must not add a row, which leaves 5 rows.
const QByteArray kSheet1 = R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:F6"/><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>名称</t></is></c><c r="D1" t="s"><v>2</v></c></row>
<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>12.5</v></c><c r="C2" s="1"><v>45444</v></c><c r="D2" s="2"><v>45444.5</v></c></row>
<row r="4"><c r="A4" t="b"><v>1</v></c><c r="B4" t="e"><v>#DIV/0!</v></c><c r="C4" t="str"><f>A1</f><v>零件编码</v></c><c r="D4" s="3"><v>0.1</v></c><c r="E4" s="4"><v>45444</v></c><c r="F4" s="5"><v>0.75</v></c></row>
<row><c><v>7</v></c><c><v>0.30000000000000004</v></c><c t="s"><v>3</v></c></row>
<row r="6"><c r="A6" s="1"/></row>
</sheetData><mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells></worksheet>)xml";

// _x005F_ is the escaped underscore, so the text reads "A_x0041_B". Decoding the result a second
// time would turn it into "AAB".
const QByteArray kSheet2 = R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="B1" t="inlineStr"><is><t>A_x005F_x0041_B</t></is></c></row>
</sheetData></worksheet>)xml";

// With withShared false the shared strings part is left out while the relationships still name it,
// and cells still refer to its entries.
void writeHandMade(const QString& path, bool date1904, bool withShared = true) {
    QList<std::pair<const char*, QByteArray>> parts = {
        {"[Content_Types].xml", R"xml(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)xml"},
        {"_rels/.rels", kRels},
        {"xl/workbook.xml", workbookXml(date1904)},
        {"xl/_rels/workbook.xml.rels", kWorkbookRels},
        {"xl/styles.xml", kStyles},
        {"xl/worksheets/sheet1.xml", kSheet1},
        {"xl/worksheets/sheet2.xml", kSheet2},
        {"xl/chartsheets/sheet1.xml", R"xml(<chartsheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)xml"},
    };
    if (withShared) parts.append({"xl/sharedStrings.xml", kShared});
    writeZip(path, parts);
}

}  // namespace

TEST(WorkbookReader, SharedAndInlineStringsWithDates) {
    QTemporaryDir dir;
    // The same content is stored in two ways and must read identically, so both rounds share one
    // set of expectations.
    for (const bool constantMemory : {false, true}) {
        SCOPED_TRACE(constantMemory ? "inline strings" : "shared strings");
        const QString path = dir.filePath(constantMemory ? QStringLiteral("inline.xlsx") : QStringLiteral("shared.xlsx"));
        writeFixture(path, constantMemory);
        // Confirms that the fixture really uses the intended storage; otherwise both rounds could
        // pass through the same branch of the reader.
        EXPECT_EQ(zipHas(path, "xl/sharedStrings.xml"), !constantMemory);

        const Workbook book = readWorkbook(path);
        ASSERT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("价格")}));
        // The name differs in case from "Sheet1": the lookup by name ignores case.
        const WorkbookSheet* s = book.sheet(QStringLiteral("sheet1"));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->rows.size(), 5);
        // A row ends at its last filled cell and is not padded to the widest one: this row has 3
        // entries, while the third row has 4.
        EXPECT_EQ(s->rows[0], (QStringList{QStringLiteral("零件编码"), QStringLiteral("入库日期"), QStringLiteral("金额")}));
        EXPECT_EQ(s->rows[1], (QStringList{QStringLiteral("001"), QStringLiteral("2024-06-01"), QStringLiteral("1234.5")}));
        EXPECT_EQ(s->rows[2], (QStringList{QStringLiteral("前刹车片"), QStringLiteral("2024-06-01"), QStringLiteral("7"),
                                           QStringLiteral("2024-06-01 14:30:00")}));
        EXPECT_TRUE(s->rows[3].isEmpty());
        EXPECT_EQ(s->rows[4], (QStringList{QString(), QString(), QStringLiteral("隔一行")}));
        // The widest row decides, here the one with the date and time in its fourth column.
        EXPECT_EQ(s->columnCount(), 4);
        EXPECT_EQ(book.sheet(QStringLiteral("价格"))->cell(1, 0), QStringLiteral("0.3"));
        EXPECT_EQ(book.sheet(QStringLiteral("Sheet3")), nullptr);
    }
}

TEST(WorkbookReader, HandMadePackageWithRichTextGapsAndOddCells) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.xlsx"));
    writeHandMade(path, false);
    const Workbook book = readWorkbook(path);
    ASSERT_EQ(book.sheetNames(), (QStringList{QStringLiteral("配件"), QStringLiteral("Sheet2")}));  // chart sheet left out
    const WorkbookSheet& s = book.sheets[0];
    ASSERT_EQ(s.rows.size(), 5);
    EXPECT_EQ(s.rows[0], (QStringList{QStringLiteral("零件编码"), QStringLiteral("名称"), QString(), QStringLiteral("001")}));
    // The fraction of a serial number is the part of the day, so 45444.5 is noon on 2024-06-01.
    // The trailing space of the first text comes from the shared string and must not be trimmed.
    EXPECT_EQ(s.rows[1], (QStringList{QStringLiteral("前刹车片 "), QStringLiteral("12.5"), QStringLiteral("2024-06-01"),
                                      QStringLiteral("2024-06-01 12:00:00")}));
    EXPECT_TRUE(s.rows[2].isEmpty());
    // A boolean reads as "TRUE" here, whereas the .xls tests expect "1". The value 0.75 has a pure
    // time format and reads as 18:00:00 without a date.
    EXPECT_EQ(s.rows[3], (QStringList{QStringLiteral("TRUE"), QStringLiteral("#DIV/0!"), QStringLiteral("零件编码"),
                                      QStringLiteral("0.1"), QStringLiteral("2024-06-01"), QStringLiteral("18:00:00")}));
    EXPECT_EQ(s.rows[4], (QStringList{QStringLiteral("7"), QStringLiteral("0.3"), QStringLiteral("甲\r\n乙")}));
    EXPECT_EQ(book.sheets[1].rows, (QList<QStringList>{{QString(), QStringLiteral("A_x0041_B")}}));
}

TEST(WorkbookReader, DateSystem1904AndMissingSharedStrings) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mac.xlsx"));
    // The same package as before, but counted from 1904 and without shared strings. The other day
    // count moves C2 from 2024-06-01 by 1462 days.
    writeHandMade(path, true, false);
    const WorkbookSheet s = readWorkbook(path).sheets.value(0);
    EXPECT_EQ(s.cell(1, 2), QStringLiteral("2028-06-02"));  // 45444 days after 1904-01-01
    EXPECT_EQ(s.cell(0, 0), QString());                      // a shared string that is not there
    EXPECT_EQ(s.cell(0, 1), QStringLiteral("名称"));
}

TEST(WorkbookReader, RefusesWhatIsNotAWorkbook) {
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its data is on disk before the reader opens
    // it. EXPECT is used because ASSERT needs a function that returns void, and this one returns
    // the path.
    const auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    const QString noWorkbook = dir.filePath(QStringLiteral("nowb.xlsx"));
    writeZip(noWorkbook, {{"hello.txt", "hi"}});
    const QString badSheet = dir.filePath(QStringLiteral("badsheet.xlsx"));
    // The relationships are in order but the sheet breaks off before its closing tags. The reader
    // must refuse it as a whole and not return the one row it has seen.
    writeZip(badSheet, {{"_rels/.rels", kRels},
                        {"xl/workbook.xml", workbookXml(false)},
                        {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row><c><v>1</v></row>"}});
    // The two broken files start with the genuine signatures of a zip and of a compound file and
    // continue with filler, so they pass a check of the first bytes and must fail later. The text
    // file has neither signature, and the last path is a directory.
    const QString paths[] = {
        dir.filePath(QStringLiteral("missing.xlsx")),
        write(QStringLiteral("text.xlsx"), "零件编码,零件名称\n001,刹车片\n"),
        write(QStringLiteral("broken.xlsx"), QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x')),
        write(QStringLiteral("broken.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')),
        noWorkbook,
        badSheet,
        dir.path(),
    };
    for (const QString& p : paths) {
        try {
            readWorkbook(p);
            ADD_FAILURE() << "read " << p.toStdString();
        } catch (const Error& e) {
            // The message must name the file, so that a user can tell which one was refused. For
            // the directory this is the last component of its path.
            EXPECT_TRUE(e.message().contains(QFileInfo(p).fileName())) << e.message().toStdString();
        }
    }
}

TEST(WorkbookReader, NumberTexts) {
    using excel_detail::DateKind;
    using excel_detail::numberText;
    // Without a date kind a number is rounded to 15 significant digits, which turns
    // 0.30000000000000004 into "0.3" and 123456789012345678 into "123456789012346000". The mac
    // flag selects the day count from 1904.
    struct Case { double v; DateKind kind; bool mac; const char* text; };
    // Serial 59 is 1900-02-28 and 61 is 1900-03-01, because the 1900 system counts a 29 February
    // that did not exist. 45444.999999 lies less than a tenth of a second before midnight and
    // rounds up to the next day. A negative serial is no date and falls back to the plain number.
    const Case cases[] = {
        {45444, DateKind::None, false, "45444"},
        {12.5, DateKind::None, false, "12.5"},
        {-3, DateKind::None, false, "-3"},
        {0.1 + 0.2, DateKind::None, false, "0.3"},
        {123456789012.34, DateKind::None, false, "123456789012.34"},
        // Plain decimals as the cell shows them, never an exponent.
        {1e20, DateKind::None, false, "100000000000000000000"},
        {0.00001, DateKind::None, false, "0.00001"},
        {-0.00000025, DateKind::None, false, "-0.00000025"},
        {1.23745, DateKind::None, false, "1.23745"},
        {1.0000500000000001, DateKind::None, false, "1.00005"},
        {123456789012345678.0, DateKind::None, false, "123456789012346000"},
        {45444, DateKind::Date, false, "2024-06-01"},
        {45444.999999, DateKind::Date, false, "2024-06-02"},
        {45444.25, DateKind::DateTime, false, "2024-06-01 06:00:00"},
        {0.5, DateKind::Time, false, "12:00:00"},
        {0, DateKind::Date, false, "1899-12-30"},
        {1, DateKind::Date, false, "1900-01-01"},
        {59, DateKind::Date, false, "1900-02-28"},
        {61, DateKind::Date, false, "1900-03-01"},
        {0, DateKind::Date, true, "1904-01-01"},
        {-1, DateKind::Date, false, "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberText(c.v, c.kind, c.mac), QString::fromUtf8(c.text)) << c.v;
}

TEST(WorkbookReader, DateFormatsRecognised) {
    using excel_detail::DateKind;
    // Built-in formats are told by their id and come with an empty code. From 164 on the code
    // decides.
    struct Case { int id; const char* code; DateKind kind; };
    // Letters in quotes, such as those of " days", do not count, and neither do colours or locale
    // tags in brackets. "[h]" is also in brackets but means elapsed hours and is a time. The m in
    // "mm:ss" stands for minutes, so that format is a time and not a date.
    const Case cases[] = {
        {0, "", DateKind::None},          {2, "", DateKind::None},         {14, "", DateKind::Date},
        {22, "", DateKind::DateTime},     {20, "", DateKind::Time},        {31, "", DateKind::Date},
        {49, "", DateKind::None},         {164, "yyyy-mm-dd", DateKind::Date},
        {164, "yyyy/m/d\\ h:mm", DateKind::DateTime},
        {164, "[$-804]yyyy\"年\"m\"月\"d\"日\"", DateKind::Date},
        {164, "h:mm:ss AM/PM", DateKind::Time},
        {164, "[h]:mm", DateKind::Time},
        {164, "mm:ss", DateKind::Time},
        {164, "0.00_);[Red]\\(0.00\\)", DateKind::None},
        {164, "#,##0.00\" days\"", DateKind::None},
        {164, "General", DateKind::None},
        {164, "@", DateKind::None},
        {164, "[Red]0.00;[Blue]-0.00", DateKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(excel_detail::formatDateKind(c.id, QString::fromUtf8(c.code)), c.kind) << c.code;
}

// ---- .xls (BIFF8) -----------------------------------------------------------------------

namespace {

// Builds a small BIFF8 workbook in a compound file, record by record, as old Excel versions
// save them: enough to check what the reader makes of labels, numbers, dates and sheet names.
class BiffBuilder {
public:
    // A record is its type, the length of its body and the body. The length has 16 bits, so a body
    // must stay below 65536 bytes.
    void record(quint16 type, const QByteArray& body) {
        put16(out_, type);
        put16(out_, static_cast<quint16>(body.size()));
        out_ += body;
    }
    // The place in the stream where the next record will start. The fixtures use it to learn where
    // a sheet begins.
    qsizetype offset() const { return out_.size(); }
    // Gives write access so that a field can be filled in later. A replacement must keep its
    // length, or the offsets already taken would no longer fit.
    QByteArray& bytes() { return out_; }

    // Low byte first, as the format demands on any host: 0x0600 is stored as 00 06.
    static void put16(QByteArray& b, quint16 v) { b += char(v & 0xFF), b += char(v >> 8); }
    static void put32(QByteArray& b, quint32 v) { put16(b, quint16(v & 0xFFFF)), put16(b, quint16(v >> 16)); }
    // Writes bare code units without a length or terminator, which the callers add. A character
    // outside the basic plane takes two units, and QString::size() counts it as two as well.
    static QByteArray utf16(const QString& s) {
        QByteArray b;
        for (QChar c : s) put16(b, c.unicode());
        return b;
    }
    // Starts each substream. The kind is 0x0005 for the workbook globals and 0x0010 for a
    // worksheet, and 0x0600 marks the version as BIFF8.
    static QByteArray bof(quint16 kind) {
        QByteArray b;
        put16(b, 0x0600), put16(b, kind), put16(b, 0x0DBB), put16(b, 0x07CC), put32(b, 0), put32(b, 6);
        return b;
    }
    // Opens each cell record. Row and column count from 0, and xf is the position of an XF record
    // in the order they were written.
    static QByteArray cellHead(quint16 row, quint16 col, quint16 xf) {
        QByteArray b;
        put16(b, row), put16(b, col), put16(b, xf);
        return b;
    }
    void label(quint16 row, quint16 col, const QString& text) {
        QByteArray b = cellHead(row, col, 0);
        put16(b, quint16(text.size()));
        // The flag byte 1 says that the text is UTF-16; 0 would mean one byte per character. The
        // length before it counts characters, not bytes.
        b += char(1);
        b += utf16(text);
        record(0x0204, b);
    }
    void number(quint16 row, quint16 col, double v, quint16 xf = 0) {
        QByteArray b = cellHead(row, col, xf);
        // Copies the double as it lies in memory, which matches the format on a little-endian
        // host.
        b.append(reinterpret_cast<const char*>(&v), 8);
        record(0x0203, b);
    }
    void rkInt(quint16 row, quint16 col, qint32 v) {
        QByteArray b = cellHead(row, col, 0);
        // An RK value keeps two flag bits at the bottom, and 0x02 marks an integer: 12 is stored
        // as 12 * 4 + 2 = 50. That leaves 30 bits for the number.
        put32(b, (quint32(v) << 2) | 0x02);
        record(0x027E, b);
    }
    void boolean(quint16 row, quint16 col, bool v) {
        QByteArray b = cellHead(row, col, 0);
        // The second byte tells a boolean (0) from an error code, as both use this record type.
        b += char(v ? 1 : 0), b += char(0);
        record(0x0205, b);
    }

private:
    QByteArray out_;
};

// Wraps a Workbook stream into a compound file: header, one FAT sector, one directory sector.
QByteArray compoundFile(QByteArray stream) {
    // Sector 0 is the FAT, sector 1 the directory, and the stream begins at sector 2; the header
    // lies before sector 0. The single FAT sector has 512 / 4 = 128 entries, two of them taken, so
    // the stream may fill at most 126 sectors, or 64512 bytes.
    const int sector = 512;
    if (stream.size() <= 4096) stream.append(4097 - stream.size(), '\0');  // a regular stream, not a mini stream
    const int streamSectors = static_cast<int>((stream.size() + sector - 1) / sector);
    // Taken after the padding to 4097 bytes but before the padding to whole sectors, because the
    // directory entry must state the stream's length. A short stream gives 4097 bytes in 9
    // sectors.
    const quint32 streamSize = static_cast<quint32>(stream.size());
    stream.append(streamSectors * sector - stream.size(), '\0');

    using B = BiffBuilder;
    QByteArray header;
    header += QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header += QByteArray(16, '\0');
    // The last two values are powers of two: 9 gives sectors of 512 bytes and 6 gives mini sectors
    // of 64.
    B::put16(header, 0x003E), B::put16(header, 0x0003), B::put16(header, 0xFFFE), B::put16(header, 9), B::put16(header, 6);
    header += QByteArray(6, '\0');
    B::put32(header, 0);           // directory sectors (version 3)
    B::put32(header, 1);           // FAT sectors
    B::put32(header, 1);           // first directory sector
    B::put32(header, 0);           // transaction
    B::put32(header, 4096);        // mini stream cutoff
    B::put32(header, 0xFFFFFFFE);  // no mini FAT
    B::put32(header, 0);
    B::put32(header, 0xFFFFFFFE);  // no DIFAT
    B::put32(header, 0);
    B::put32(header, 0);  // the FAT is sector 0
    while (header.size() < sector) B::put32(header, 0xFFFFFFFF);

    QByteArray fat;
    B::put32(fat, 0xFFFFFFFD);  // sector 0: the FAT itself
    B::put32(fat, 0xFFFFFFFE);  // sector 1: the directory
    // Each entry names the sector that follows. Stream sector i is file sector i + 2 and points to
    // i + 3, and the last one holds the end mark. With 9 sectors the chain runs from 2 to 10.
    for (int i = 0; i < streamSectors; ++i) B::put32(fat, i + 1 < streamSectors ? quint32(i + 3) : 0xFFFFFFFE);
    while (fat.size() < sector) B::put32(fat, 0xFFFFFFFF);

    // Builds one directory entry of 128 bytes, the first 64 for the name with its terminator, so a
    // name may have 31 characters. The length field counts bytes with the terminator: "Workbook"
    // gives (8 + 1) * 2 = 18.
    const auto entry = [](const QString& name, char type, quint32 child, quint32 start, quint32 size) {
        QByteArray e = B::utf16(name);
        B::put16(e, 0);
        e.append(64 - e.size(), '\0');
        B::put16(e, quint16((name.size() + 1) * 2));
        e += type, e += char(1);
        B::put32(e, 0xFFFFFFFF), B::put32(e, 0xFFFFFFFF), B::put32(e, child);
        e += QByteArray(16 + 4 + 16, '\0');
        B::put32(e, start), B::put32(e, size), B::put32(e, 0);
        return e;
    };
    // The root is entry 0 and points to entry 1 as its child, which is how the stream is found. It
    // has no start sector of its own, as there is no mini stream.
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
    dir += entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, streamSize);
    dir.append(sector - dir.size(), '\0');
    // The order must agree with the sector numbers used in the header, the FAT and the directory.
    return header + fat + dir + stream;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray xlsFixture() {
    BiffBuilder w;
    using B = BiffBuilder;
    w.record(0x0809, B::bof(0x0005));
    QByteArray cp;
    B::put16(cp, 1200);
    w.record(0x0042, cp);
    // A value of 0 selects the 1900 date system, on which the expected dates depend.
    w.record(0x0022, QByteArray(2, '\0'));
    QByteArray fmt;
    // The length 10 must equal the number of characters in "yyyy-mm-dd", or the reader would
    // misplace the text.
    B::put16(fmt, 164), B::put16(fmt, 10), fmt += char(1), fmt += B::utf16(QStringLiteral("yyyy-mm-dd"));
    w.record(0x041E, fmt);
    // The order fixes the indexes that cells use: 0 is general, 1 the built-in date 14, 2 the
    // custom date 164 and 3 the built-in date with time 22.
    for (quint16 f : {quint16(0), quint16(14), quint16(164), quint16(22)}) {
        QByteArray xf;
        B::put16(xf, 0), B::put16(xf, f);
        xf.append(20 - xf.size(), '\0');
        w.record(0x00E0, xf);
    }
    const auto boundSheet = [&](const QString& name) {
        QByteArray b;
        B::put32(b, 0);  // patched below
        b += char(0), b += char(0), b += char(name.size()), b += char(1), b += B::utf16(name);
        // Taken before the record is added: its header has 4 bytes, so this is where the body
        // starts, with the four bytes reserved for the sheet's position.
        const qsizetype at = w.offset() + 4;
        w.record(0x0085, b);
        return at;
    };
    const qsizetype sheet1Pos = boundSheet(QStringLiteral("Sheet1"));
    const qsizetype sheet2Pos = boundSheet(QStringLiteral("价格"));
    w.record(0x000A, {});

    // Must be called right before the sheet's first record, because it stores the current end of
    // the stream as the sheet's start. Positions count from the start of the stream, so wrapping
    // it into the compound file later does not change them.
    const auto patch = [&](qsizetype at) {
        QByteArray pos;
        B::put32(pos, quint32(w.offset()));
        w.bytes().replace(at, 4, pos);
    };
    const auto dimensions = [&](quint32 rows, quint16 cols) {
        QByteArray d;
        // The bounds are the first row, the row after the last, the first column and the column
        // after the last: 5 and 3 stand for rows 0 to 4 and columns 0 to 2.
        B::put32(d, 0), B::put32(d, rows), B::put16(d, 0), B::put16(d, cols), B::put16(d, 0);
        w.record(0x0200, d);
    };
    patch(sheet1Pos);
    w.record(0x0809, B::bof(0x0010));
    dimensions(5, 3);
    w.label(0, 0, QStringLiteral("零件编码")), w.label(0, 1, QStringLiteral("数量")), w.label(0, 2, QStringLiteral("日期"));
    w.label(1, 0, QStringLiteral("001")), w.rkInt(1, 1, 12), w.number(1, 2, 45444, 1);
    w.label(2, 0, QStringLiteral("前刹车片")), w.number(2, 1, 12.5), w.number(2, 2, 45444.25, 3);
    // Row 3 gets no record and row 4 has no cell in column 1, so the reader must fill a missing
    // row and a missing cell.
    w.boolean(4, 0, true), w.number(4, 2, 45444, 2);
    w.record(0x000A, {});

    patch(sheet2Pos);
    w.record(0x0809, B::bof(0x0010));
    dimensions(2, 1);
    w.label(0, 0, QStringLiteral("单价")), w.number(1, 0, 0.1 + 0.2);
    w.record(0x000A, {});
    return compoundFile(w.bytes());
}

}  // namespace

TEST(WorkbookReader, ReadsOldExcelFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("旧格式.xls"));
    writeFile(path, xlsFixture());
    const Workbook book = readWorkbook(path);
    ASSERT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("价格")}));
    const WorkbookSheet& s = book.sheets[0];
    ASSERT_EQ(s.rows.size(), 5);
    EXPECT_EQ(s.rows[0], (QStringList{QStringLiteral("零件编码"), QStringLiteral("数量"), QStringLiteral("日期")}));
    EXPECT_EQ(s.rows[1], (QStringList{QStringLiteral("001"), QStringLiteral("12"), QStringLiteral("2024-06-01")}));
    // 45444.25 is a quarter of a day past midnight and its format 22 shows the time. The same day
    // in the row above has format 14 and reads as a date alone.
    EXPECT_EQ(s.rows[2], (QStringList{QStringLiteral("前刹车片"), QStringLiteral("12.5"), QStringLiteral("2024-06-01 06:00:00")}));
    EXPECT_TRUE(s.rows[3].isEmpty());
    EXPECT_EQ(s.rows[4], (QStringList{QStringLiteral("1"), QString(), QStringLiteral("2024-06-01")}));
    EXPECT_EQ(book.sheets[1].rows, (QList<QStringList>{{QStringLiteral("单价")}, {QStringLiteral("0.3")}}));

    // The same file under an .xlsx name is still read by its content.
    const QString renamed = dir.filePath(QStringLiteral("named.xlsx"));
    // Only the name changes, so the reader must go by the first bytes and not by the extension.
    ASSERT_TRUE(QFile::copy(path, renamed));
    EXPECT_EQ(readWorkbook(renamed).sheetNames(), book.sheetNames());
}

TEST(WorkbookReader, SheetAsImportTable) {
    WorkbookSheet sheet;
    sheet.rows = {
        {QStringLiteral("零件编码"), QString(), QStringLiteral(" 数量 "), QStringLiteral("零件编码")},
        {QStringLiteral("001"), QStringLiteral("x"), QStringLiteral("2"), QStringLiteral("dup"), QStringLiteral("beyond")},
        {},
        {QString(), QStringLiteral("  ")},
        {QString(), QString(), QStringLiteral("5")},
    };
    // Titles are trimmed, an empty one becomes "F" with its column number, and a repeated one gets
    // its column number appended, so the second "零件编码" in column 4 becomes "零件编码4". Names are thus
    // distinct and can be looked up.
    const SheetTable t = sheetTable(sheet);
    EXPECT_EQ(t.columns, (QStringList{QStringLiteral("零件编码"), QStringLiteral("F2"), QStringLiteral("数量"),
                                      QStringLiteral("零件编码4")}));
    // Records are fitted to the four titled columns: "beyond" is dropped and the short last row is
    // padded. The empty row and the row of blanks give no record.
    EXPECT_EQ(t.records, (QList<QStringList>{{QStringLiteral("001"), QStringLiteral("x"), QStringLiteral("2"), QStringLiteral("dup")},
                                             {QString(), QString(), QStringLiteral("5"), QString()}}));
    EXPECT_EQ(t.column(QStringLiteral("数量")), 2);
    EXPECT_EQ(t.column(QStringLiteral("车型")), -1);
    // A sheet without rows has no title row to take names from, and the result is an empty table
    // instead of an error.
    EXPECT_TRUE(sheetTable(WorkbookSheet{}).columns.isEmpty());

    // A header row alone gives columns and no records.
    WorkbookSheet headerOnly;
    headerOnly.rows = {{QStringLiteral("客户名称"), QStringLiteral("单价")}};
    const SheetTable h = sheetTable(headerOnly);
    EXPECT_EQ(h.columns.size(), 2);
    EXPECT_TRUE(h.records.isEmpty());
}

// ---- formulas ------------------------------------------------------------------------------

TEST(WorkbookReader, FormulaCellsOfFilesSavedByASpreadsheetProgramReadAsTheirResults) {
    // Both formats are held to the same expectations, so a difference between the two readers
    // shows up here. The folder is a string literal defined by the build.
    for (const char* name : {"formulas.xls", "formulas.xlsx"}) {
        SCOPED_TRACE(name);
        const Workbook book = readWorkbook(QStringLiteral(KV_WORKBOOKS_DIR "/") + QString::fromLatin1(name));
        ASSERT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2"), QStringLiteral("Sheet3")}));
        const WorkbookSheet& s = book.sheets[0];
        ASSERT_EQ(s.rows.size(), 3);
        EXPECT_EQ(s.rows[1], (QStringList{QStringLiteral("AB-12"), QStringLiteral("刹车片"), QStringLiteral("2"), QStringLiteral("12.5"),
                                          QStringLiteral("25"), QStringLiteral("2024-06-01")}));
        EXPECT_EQ(s.rows[2], (QStringList{QStringLiteral("0042"), QStringLiteral("机油滤清器"), QStringLiteral("10"), QStringLiteral("8"),
                                          QStringLiteral("12"), QStringLiteral("公式行")}));
        const WorkbookSheet& prices = book.sheets[1];
        EXPECT_EQ(prices.cell(1, 4), QStringLiteral("12"));
        EXPECT_EQ(prices.cell(1, 5), QStringLiteral("7"));
        // A large whole number is written out in full and not with an exponent.
        EXPECT_EQ(prices.cell(2, 3), QStringLiteral("10000000000000"));
        EXPECT_EQ(prices.cell(3, 3), QStringLiteral("#DIV/0!"));
        EXPECT_EQ(book.sheets[2].cell(2, 4), QStringLiteral("99999999999.99"));
        for (const WorkbookSheet& sheet : book.sheets) EXPECT_TRUE(sheet.formulasWithoutValue.isEmpty());
    }
}

namespace {

// A BIFF8 sheet of formula cells as Excel saves them: every kind of stored result, and a text
// result longer than its STRING record (continued in a CONTINUE record, there as UTF-16).
QByteArray xlsFormulaFixture() {
    BiffBuilder w;
    using B = BiffBuilder;
    w.record(0x0809, B::bof(0x0005));
    QByteArray cp;
    B::put16(cp, 1200);
    w.record(0x0042, cp);
    w.record(0x0022, QByteArray(2, '\0'));
    QByteArray fmt;
    // The flag 0 announces one byte per character, unlike the UTF-16 format text in the other .xls
    // fixture.
    B::put16(fmt, 164), B::put16(fmt, 10), fmt += char(0), fmt += QByteArray("yyyy-mm-dd");
    w.record(0x041E, fmt);
    for (quint16 f : {quint16(0), quint16(164)}) {
        QByteArray xf;
        B::put16(xf, 0), B::put16(xf, f);
        xf.append(20 - xf.size(), '\0');
        w.record(0x00E0, xf);
    }
    QByteArray sheet;
    B::put32(sheet, 0);
    sheet += char(0), sheet += char(0), sheet += char(6), sheet += char(1), sheet += B::utf16(QStringLiteral("Sheet1"));
    const qsizetype at = w.offset() + 4;
    w.record(0x0085, sheet);
    w.record(0x000A, {});
    QByteArray pos;
    B::put32(pos, quint32(w.offset()));
    w.bytes().replace(at, 4, pos);

    w.record(0x0809, B::bof(0x0010));
    QByteArray d;
    B::put32(d, 0), B::put32(d, 2), B::put16(d, 0), B::put16(d, 7), B::put16(d, 0);
    w.record(0x0200, d);
    // The result must be exactly 8 bytes, either a double or a special value, since the fields
    // after it are found by position. The cells go into row 1, and row 0 has just a label.
    const auto formula = [&](quint16 col, quint16 xf, const QByteArray& value) {
        QByteArray b = B::cellHead(1, col, xf);
        b += value;
        B::put16(b, 0), B::put32(b, 0), B::put16(b, 0);  // flags, cache, an empty expression
        w.record(0x0006, b);
    };
    const auto special = [](quint8 kind, quint8 v) {
        QByteArray b(8, '\0');
        // Two bytes of 0xFF at the end mark a result that is not a number; read as a double, they
        // would give NaN. The first byte then tells the kind, and the third holds the boolean or
        // the error code.
        b[0] = char(kind), b[2] = char(v), b[6] = char(0xFF), b[7] = char(0xFF);
        return b;
    };
    const auto number = [](double v) { return QByteArray(reinterpret_cast<const char*>(&v), 8); };
    w.label(0, 0, QStringLiteral("甲"));
    formula(0, 0, number(25));
    formula(1, 1, number(45444));
    // The formula cell itself holds no characters, so the STRING record must come directly after
    // it.
    formula(2, 0, special(0, 0));  // a text: the STRING record follows, continued
    QByteArray text;  // six characters: two here, one byte each, four in the CONTINUE record
    // The count covers the whole text of 6 characters, although only 2 follow here. The reader
    // must carry the other 4 over into the next record.
    B::put16(text, 6), text += char(0), text += QByteArray("AB");
    w.record(0x0207, text);
    QByteArray more;
    // A continued text starts with a flag byte of its own, so the character width can change in
    // the middle. Taking that byte for text would shift what follows.
    more += char(1), more += B::utf16(QStringLiteral("滤清器机"));
    w.record(0x003C, more);
    formula(3, 0, special(1, 1));     // TRUE
    formula(4, 0, special(2, 0x07));  // #DIV/0!
    // No STRING record follows this kind. The cell adds nothing to the row read back, which ends
    // at the error text in column 4.
    formula(5, 0, special(3, 0));     // an empty text
    w.record(0x000A, {});
    return compoundFile(w.bytes());
}

}  // namespace

TEST(WorkbookReader, OldExcelFormulasReadAsTheirStoredResults) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("公式.xls"));
    writeFile(path, xlsFormulaFixture());
    const Workbook book = readWorkbook(path);
    ASSERT_EQ(book.sheets.size(), 1);
    const WorkbookSheet& s = book.sheets[0];
    ASSERT_EQ(s.rows.size(), 2);
    // The boolean reads as "1", as a plain boolean cell of an .xls file does, and the six
    // characters are joined across the two records.
    EXPECT_EQ(s.rows[1], (QStringList{QStringLiteral("25"), QStringLiteral("2024-06-01"), QStringLiteral("AB滤清器机"),
                                      QStringLiteral("1"), QStringLiteral("#DIV/0!")}));
}

TEST(WorkbookReader, AnXlsxFormulaWithoutItsResultIsMarked) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("uncalculated.xlsx"));
    const QByteArray sheet1 = R"xml(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>名称</t></is></c><c r="B1" t="inlineStr"><is><t>数量</t></is></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><t>刹车片</t></is></c><c r="B2"><f>1+1</f><v>2</v></c></row>
<row r="3"><c r="B3"><f>B2*2</f></c></row>
<row r="4"><c r="A4" t="str"><f>A2</f><v></v></c><c r="C4"><f>B2</f></c><c r="D4"><f>B2</f><v></v></c><c r="E4" t="b"><f>TRUE()</f><v/></c></row>
</sheetData></worksheet>)xml";
    // The shared strings, styles and chart sheet named in the relationships are absent, and the
    // package must still be read, because this sheet needs none of them.
    writeZip(path, {{"_rels/.rels", kRels},
                    {"xl/workbook.xml", workbookXml(false)},
                    {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                    {"xl/worksheets/sheet1.xml", sheet1},
                    {"xl/worksheets/sheet2.xml", kSheet2}});
    const WorkbookSheet s = readWorkbook(path).sheets.value(0);
    EXPECT_EQ(s.cell(1, 1), QStringLiteral("2"));
    EXPECT_EQ(s.cell(2, 1), QString());
    // B3 and C4 hold no result, nor do D4 and E4 with their empty values (as script libraries
    // write them); A4 holds an empty text as its result.
    EXPECT_EQ(s.formulasWithoutValue, (QSet<std::pair<int, int>>{{2, 1}, {3, 2}, {3, 3}, {3, 4}}));

    // As an import table: row 3 is a record though its only cell reads empty; C4 lies beyond the
    // titled columns, so row 4 is empty.
    const SheetTable t = sheetTable(s);
    ASSERT_EQ(t.records.size(), 2);
    // The row numbers are those of the sheet, counted from 1 with the title row, so the two
    // records come from rows 2 and 3.
    EXPECT_EQ(t.rowNumbers, (QList<int>{2, 3}));
    // Here the pair is the record index and the column: cell (2, 1) of the sheet becomes (1, 1),
    // because the title row is no record.
    EXPECT_EQ(t.formulasWithoutValue, (QSet<std::pair<int, int>>{{1, 1}}));
}

// Exporting a list to a workbook from the screen: the dialog, the messages, the grid.
#include "framework/filedialogs.h"
#include "framework/excelexport.h"
#include "framework/listgrid.h"
#include "framework/messages.h"
#include "sales/salesbill.h"
#include "support/fixture.h"
#include "support/xlsxcells.h"

#include "excel/listtablesource.h"
#include "excel/workbookreader.h"
#include "excel/workbookwriter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace {

// Stands in for the user at message boxes: each text is kept in order and answered at once, so no
// modal box blocks the test. The hook captures this object and there is one hook at a time, so
// keep one instance alive around the export. The destructor clears the hook, or a later message
// would write into a dead list.
struct Messages {
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    Messages() {
        ui::setMessageHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons buttons) {
            texts << text;
            // A box that offers Yes counts as a question and gets the current `answer`; any other
            // box is acknowledged with OK. A test may change `answer` between two exports.
            return buttons.testFlag(QMessageBox::Yes) ? answer : QMessageBox::Ok;
        });
    }
    ~Messages() { ui::setMessageHook({}); }
};

// Picks `path` in the save dialog and notes what the dialog offered.
struct Choose {
    // These stay empty until the dialog is really asked for, so checking them after the export
    // also shows that the dialog came up.
    QString filter, title, offered;
    explicit Choose(const QString& path) {
        // `path` is copied, but `this` is captured by address: the object has to be declared
        // before the export and outlive it.
        kv::ui::answerNextFileDialog([this, path](QFileDialog& fd) {
            filter = fd.nameFilters().join(QLatin1Char(';'));
            title = fd.windowTitle();
            // Read before the path is returned, so this is the dialog's own proposal. The folder
            // is cut off, and with no proposal value(0) gives an empty name.
            offered = QFileInfo(fd.selectedFiles().value(0)).fileName();
            return path;
        });
    }
};

// Counts how far the export walked the rows.
class CountingRows : public report::ListTableSource {
public:
    using ListTableSource::ListTableSource;
    // Counts calls, not rows: a call that finds no further row counts too. Zero therefore means
    // that the walk never began.
    bool next() override {
        ++calls;
        return ListTableSource::next();
    }
    int calls = 0;
};

// The codes have leading zeros, so a cell turned into a number would read back as 1 and fail the
// comparison.
CountingRows partRows() {
    return CountingRows({{QStringLiteral("零件编码"), 70}, {QStringLiteral("零件名称"), 140}},
                        {{QStringLiteral("001"), QStringLiteral("刹车片")}, {QStringLiteral("002"), QStringLiteral("机油")}});
}

// Hidden files are listed too, so a dot-named leftover of an unfinished write would show. Sorting
// by name gives the tests a fixed order to compare with.
QStringList files(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// A model that hands out its rows a hundred at a time, as a database model does.
class LazyModel : public QAbstractTableModel {
public:
    // Starts with no rows loaded; the first hundred come only after a fetchMore call.
    explicit LazyModel(int total) : total_(total) {}
    // Reports the loaded rows, not the total. Code that trusts this count without fetching sees
    // just part of the data.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : loaded_; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // Both values follow from the row number, so the last row can be checked: row 1233 gives
        // "01234" and 1233 * 0.5 = 616.5.
        return i.column() == 0 ? QVariant(QStringLiteral("%1").arg(i.row() + 1, 5, 10, QLatin1Char('0')))
                               : QVariant(i.row() * 0.5);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return section == 0 ? QStringLiteral("序号") : QStringLiteral("数量");
    }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && loaded_ < total_; }
    // Call it only while canFetchMore is true. With everything loaded `more` would be 0 and the
    // announced range would end before it begins.
    void fetchMore(const QModelIndex&) override {
        const int more = std::min(100, total_ - loaded_);
        // The last row of the range is inclusive, hence the -1. With 1200 of 1234 rows loaded,
        // `more` is 34 and the range is 1200 to 1233. The count has to change between the begin
        // and end calls, as views rely on that order.
        beginInsertRows({}, loaded_, loaded_ + more - 1);
        loaded_ += more;
        endInsertRows();
    }

private:
    int total_;
    int loaded_ = 0;
};

}  // namespace

TEST(ExcelExport, CancelWritesNothing) {
    Messages messages;
    QTemporaryDir dir;
    CountingRows rows = partRows();
    // An empty path is what a cancelled dialog gives back.
    kv::ui::answerNextFileDialog([](QFileDialog&) { return QString(); });
    EXPECT_FALSE(ui::ExportGridToExcel(nullptr, rows, QStringLiteral("客户档案")));
    // The path is settled before the source is touched, so cancelling costs no walk over the rows.
    EXPECT_EQ(rows.calls, 0);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_TRUE(files(dir.path()).isEmpty());
}

TEST(ExcelExport, WritesTheFileAndSaysSo) {
    Messages messages;
    QTemporaryDir dir;
    struct Case { QString typed, written; };
    // The name rules: no suffix gets .xlsx, .xls is replaced by it, an unrelated ending such as
    // .2024 is kept and .xlsx added after it, and an existing .xlsx is left alone whatever its
    // case.
    const Case cases[] = {
        {QStringLiteral("客户档案"), QStringLiteral("客户档案.xlsx")},
        {QStringLiteral("旧名字.xls"), QStringLiteral("旧名字.xlsx")},
        {QStringLiteral("报表.2024"), QStringLiteral("报表.2024.xlsx")},
        {QStringLiteral("ok.XLSX"), QStringLiteral("ok.XLSX")},
    };
    for (const Case& c : cases) {
        messages.texts.clear();
        // A new source for each name, so the call count and row position of one case don't carry
        // into the next.
        CountingRows rows = partRows();
        Choose chosen(dir.filePath(c.typed));
        EXPECT_TRUE(ui::ExportGridToExcel(nullptr, rows, QStringLiteral("客户档案")));
        EXPECT_EQ(chosen.filter, QStringLiteral("Microsoft Excel 工作簿 (*.xlsx)"));
        EXPECT_EQ(chosen.offered, QStringLiteral("客户档案.xlsx"));
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("数据成功导出到Excel！")});
        const report::Workbook book = report::readWorkbook(dir.filePath(c.written));
        ASSERT_EQ(book.sheets.size(), 1);
        EXPECT_EQ(book.sheets[0].rows,
                  (QList<QStringList>{{QStringLiteral("零件编码"), QStringLiteral("零件名称")},
                                      {QStringLiteral("001"), QStringLiteral("刹车片")},
                                      {QStringLiteral("002"), QStringLiteral("机油")}}));
    }
    // Exactly four files: none is left under a name as typed without its suffix, and no temporary
    // file remains.
    EXPECT_EQ(files(dir.path()), (QStringList{QStringLiteral("ok.XLSX"), QStringLiteral("客户档案.xlsx"),
                                             QStringLiteral("报表.2024.xlsx"), QStringLiteral("旧名字.xlsx")}));
}

TEST(ExcelExport, AsksBeforeReplacingAFile) {
    Messages messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Deliberately not a workbook: these bytes show whether the file was touched.
        f.write("earlier");
    }
    messages.answer = QMessageBox::No;
    CountingRows rows = partRows();
    {
        Choose chosen(path);
        EXPECT_FALSE(ui::ExportGridToExcel(nullptr, rows));
    }
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("文件已经存在，是否覆盖？")});
    EXPECT_EQ(kv::ui::lastDefaultButton(), QMessageBox::No);  // Enter on it destroys nothing
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier"));
    // Closed before the second export, because an open handle can keep a file from being replaced
    // on some platforms.
    f.close();

    messages.texts.clear();
    messages.answer = QMessageBox::Yes;
    Choose again(path);
    // The same source is used again after the refused export, and still has to deliver its rows
    // from the first one.
    EXPECT_TRUE(ui::ExportGridToExcel(nullptr, rows));
    EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("文件已经存在，是否覆盖？"), QStringLiteral("数据成功导出到Excel！")}));
    // Row 0 of the sheet holds the headings, so row 1 is the first part.
    EXPECT_EQ(report::readWorkbook(path).sheets[0].cell(1, 0), QStringLiteral("001"));
}

TEST(ExcelExport, FailureIsShownAndLeavesNoFile) {
    Messages messages;
    QTemporaryDir dir;
    CountingRows rows = partRows();
    // The parent folder is missing, so the file can't be created. The message has to name that
    // folder.
    Choose chosen(dir.filePath(QStringLiteral("不存在的文件夹/导出.xlsx")));
    EXPECT_FALSE(ui::ExportGridToExcel(nullptr, rows));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("不存在的文件夹"))) << messages.texts[0].toStdString();
    EXPECT_NE(messages.texts[0], QStringLiteral("数据成功导出到Excel！"));
    // Directories are listed as well here: a failed export must not have created the missing
    // folder either.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(ExcelExport, GridKeepsItsRowAndColumnsFollowTheScreen) {
    Messages messages;
    QTemporaryDir dir;
    QStandardItemModel model(4, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("内部号"), QStringLiteral("名称")});
    const char* names[] = {"丁", "甲", "丙", "乙"};
    for (int r = 0; r < 4; ++r) {
        // The model takes ownership of the items. Source rows run 001 丁, 002 甲, 003 丙, 004 乙.
        model.setItem(r, 0, new QStandardItem(QStringLiteral("00%1").arg(r + 1)));
        model.setItem(r, 1, new QStandardItem(QString::number(r)));
        model.setItem(r, 2, new QStandardItem(QString::fromUtf8(names[r])));
    }
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    // The codes are equally long texts, so descending text order is 004 down to 001. The sheet has
    // to follow this proxy order, not the source order.
    sorted.sort(0, Qt::DescendingOrder);
    QTableView grid;
    grid.setModel(&sorted);
    grid.setColumnHidden(1, true);
    // moveSection takes visual positions, while the width calls below take logical columns: 0 is
    // still 编码 after the move.
    grid.horizontalHeader()->moveSection(2, 0);  // 名称 shown first
    grid.setColumnWidth(0, 91);
    grid.setColumnWidth(2, 140);
    grid.show();
    grid.setCurrentIndex(sorted.index(2, 2));

    ui::ViewTableSource rows(grid);
    Choose chosen(dir.filePath(QStringLiteral("grid.xlsx")));
    ASSERT_TRUE(ui::ExportGridToExcel(&grid, rows));
    // Walking the rows must leave the user's selected cell where it was.
    EXPECT_EQ(grid.currentIndex(), sorted.index(2, 2));

    const report::WorkbookSheet sheet = report::readWorkbook(dir.filePath(QStringLiteral("grid.xlsx"))).sheets.value(0);
    EXPECT_EQ(sheet.rows, (QList<QStringList>{{QStringLiteral("名称"), QStringLiteral("编码")},
                                              {QStringLiteral("乙"), QStringLiteral("004")},
                                              {QStringLiteral("丙"), QStringLiteral("003")},
                                              {QStringLiteral("甲"), QStringLiteral("002")},
                                              {QStringLiteral("丁"), QStringLiteral("001")}}));
    const QList<report::TableColumn> cols = rows.columns();
    ASSERT_EQ(cols.size(), 2);
    // Widths come in the exported order: 名称 with 140 first, then 编码 with 91, and nothing for the
    // hidden column.
    EXPECT_EQ(cols[0].widthPx, 140);
    EXPECT_EQ(cols[1].widthPx, 91);
}

TEST(ExcelExport, LazyModelsGiveAllTheirRows) {
    QTemporaryDir dir;
    LazyModel model(1234);
    // Loads the first hundred rows, since an index for row 50 is valid only once that row is
    // loaded.
    model.fetchMore({});
    QTableView grid;
    grid.setModel(&model);
    grid.setCurrentIndex(model.index(50, 1));
    // Makes sure the view has not fetched more by itself; otherwise the test would not prove that
    // the export does the fetching.
    ASSERT_EQ(model.rowCount(), 100);
    ui::ViewTableSource rows(grid);
    const QString path = dir.filePath(QStringLiteral("lazy.xlsx"));
    // Writes directly, without dialog or messages. The returned count leaves out the heading row,
    // hence 1234 here and 1235 rows in the sheet.
    EXPECT_EQ(report::writeWorkbook(path, rows), 1234);
    const report::WorkbookSheet sheet = report::readWorkbook(path).sheets.value(0);
    ASSERT_EQ(sheet.rows.size(), 1235);
    EXPECT_EQ(sheet.cell(1234, 0), QStringLiteral("01234"));
    EXPECT_EQ(sheet.cell(1234, 1), QStringLiteral("616.5"));
    EXPECT_EQ(grid.currentIndex(), model.index(50, 1));
}

TEST(ExcelExport, ListAmountsAndQuantitiesBecomeNumbersCodesStayTexts) {
    Messages messages;
    QTemporaryDir dir;
    test::TempDb t;
    // The figures are inserted as texts, including an empty price, a price "x" and codes made of
    // digits, so the cell type can't simply follow from how a value looks.
    t.db().exec(QStringLiteral(
        "INSERT INTO vm64_xsgl_xsd (ljdh, ljmc, dw, kcsl, lsjg, ckjj, pfjg, tbjg, zbq, bz) VALUES "
        "('00123', '机油滤清器', '个', '3', '45', '12.5', '1234.5', '0', '0088', '13912345678'),"
        "('A-7', '刹车片', '套', '-1.5', '', 'x', '20', '20.125', '', '')"));
    ui::ListGrid grid(QStringLiteral("DBGridEh1"), QStringLiteral("库存"));
    grid.setQuery(sales::stockQuery(t.db()));
    grid.run(Filter());
    grid.show();
    auto rows = grid.allRows();
    const QString path = dir.filePath(QStringLiteral("stock.xlsx"));
    Choose chosen(path);
    ASSERT_TRUE(ui::ExportGridToExcel(&grid, *rows));

    // Sheet columns: A 零件编码, B 零件名称, ..., G 数量, H 销售单价, I 进货单价, J 批发单价,
    // K 调拨单价, L 副厂码, M 备注. The names come in the list's order (机油 ji before 刹车 sha).
    struct Case {
        const char* ref;
        const char* type;
        const char* value;
        const char* format;
    };
    const Case cases[] = {
        {"A2", "inlineStr", "00123", "General"},  // the part code as the grid shows it
        {"B2", "inlineStr", "机油滤清器", "General"},
        {"G2", "n", "3", "General"},              // a quantity, as shown
        {"H2", "n", "45", "0.00"},                // money with its two decimals
        {"I2", "n", "12.5", "0.00"},
        {"J2", "n", "1234.5", "0.00"},
        {"K2", "n", "0", "0.00"},
        {"L2", "inlineStr", "0088", "General"},
        {"M2", "inlineStr", "13912345678", "General"},
        {"A3", "inlineStr", "A-7", "General"},
        {"G3", "n", "-1.5", "General"},
        {"H3", "n", "0", "0.00"},                 // the grid shows "0.00" for an empty price
        {"I3", "inlineStr", "x", "General"},      // a price that is no number: the text the grid shows
        {"K3", "n", "20.125", "0.00"},            // the stored figure whole, shown as the grid shows it (20.13)
    };
    for (const Case& c : cases) {
        // Looks at the raw cell, as type and number format are not visible in the texts
        // readWorkbook returns. The value is compared unformatted: 45 under format 0.00, not
        // 45.00.
        const test::XlsxCell x = test::xlsxCell(path, QLatin1String(c.ref));
        EXPECT_EQ(x.type, QLatin1String(c.type)) << c.ref;
        EXPECT_EQ(x.value, QString::fromUtf8(c.value)) << c.ref;
        EXPECT_EQ(x.format, QLatin1String(c.format)) << c.ref;
    }
    // What the grid shows and what the workbook reads back agree.
    const report::WorkbookSheet sheet = report::readWorkbook(path).sheets.value(0);
    EXPECT_EQ(sheet.cell(0, 8), QStringLiteral("进货单价"));
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("刹车片"));
}

TEST(ExcelExport, ViewCellsAlignedRightAreNumbers) {
    // Grids outside the list framework: the cells they draw to the right are their amounts.
    Messages messages;
    QTemporaryDir dir;
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("金额")});
    // Column 0 holds codes that look like numbers and column 1 an amount with a thousands
    // separator above a plain word, so neither looks nor alignment alone decides the type.
    const char* cells[2][2] = {{"0123", "1,200.00"}, {"456", "合计"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            auto* item = new QStandardItem(QString::fromUtf8(cells[r][c]));
            // Alignment is the only thing that marks this column as amounts.
            if (c == 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model.setItem(r, c, item);
        }
    QTableView grid;
    grid.setModel(&model);
    ui::ViewTableSource rows(grid);
    const QString path = dir.filePath(QStringLiteral("view.xlsx"));
    Choose chosen(path);
    ASSERT_TRUE(ui::ExportGridToExcel(&grid, rows));
    EXPECT_EQ(test::xlsxCell(path, QStringLiteral("A2")).type, QStringLiteral("inlineStr"));
    EXPECT_EQ(test::xlsxCell(path, QStringLiteral("B2")).type, QStringLiteral("n"));
    // The separator moves from the text into the number format, so 1,200.00 becomes a number that
    // still displays with grouping.
    EXPECT_EQ(test::xlsxCell(path, QStringLiteral("B2")).format, QStringLiteral("#,##0.00"));
    // 456 would parse as a number, but it isn't aligned right and so stays text.
    EXPECT_EQ(test::xlsxCell(path, QStringLiteral("A3")).type, QStringLiteral("inlineStr"));
    EXPECT_EQ(test::xlsxCell(path, QStringLiteral("B3")).type, QStringLiteral("inlineStr"));  // right, but no number
}

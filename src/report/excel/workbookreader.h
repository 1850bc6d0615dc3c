#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kv::report {

// One worksheet as texts. rows[i] is sheet row i + 1 and rows[i][j] the cell of column j + 1;
// empty cells read as "", rows end at their last non-empty cell and the list at the last
// non-empty row. Numbers read as their plain text ("12.5", "45444"), cells formatted as dates as
// "yyyy-MM-dd" (with " HH:mm:ss" when the format shows a time, "HH:mm:ss" for times alone),
// booleans as "TRUE"/"FALSE" (.xls files give "1"/"0"). A formula cell reads as the result the
// file stores with it; a formula stored without its result (files written by libraries that do not
// calculate: no value, or an empty one that is not a text's) reads as "" and is listed in
// formulasWithoutValue.
struct WorkbookSheet {
    QString name;
    QList<QStringList> rows;
    QSet<std::pair<int, int>> formulasWithoutValue;  // 0-based (row, column)

    // The cell text at 0-based `row` / `column`, "" outside the rows read.
    QString cell(int row, int column) const;
    // The number of columns of the widest row.
    int columnCount() const;
};

struct Workbook {
    QList<WorkbookSheet> sheets;  // the worksheets in the order of the workbook's tabs

    QStringList sheetNames() const;
    // The sheet called `name` (letter case ignored, as in Excel), or nullptr.
    const WorkbookSheet* sheet(const QString& name) const;
};

// A sheet read the way the import screens take it: the first row names the columns, every
// further row is one record with one text per column. An empty title becomes "F" + the column's
// number (as database drivers name such columns), a title that repeats an earlier one gets the
// column's number appended, and rows left wholly empty are not records.
struct SheetTable {
    QStringList columns;
    QList<QStringList> records;  // each as long as `columns`
    QList<int> rowNumbers;       // the sheet row (1-based) of each record
    // (record, column) of the cells holding a formula without its result; such a cell is not empty.
    QSet<std::pair<int, int>> formulasWithoutValue;

    // The column called `name` (exact text), or -1.
    int column(const QString& name) const { return static_cast<int>(columns.indexOf(name)); }
};
SheetTable sheetTable(const WorkbookSheet& sheet);

// Reads every worksheet of an Excel workbook: .xlsx (Office Open XML) or .xls (BIFF8); the kind is
// recognised from the file's content, not its name. Throws kv::Error with a message for the user
// when the file is missing, is not a workbook, is damaged or protected by a password.
Workbook readWorkbook(const QString& path);

namespace excel_detail {

enum class DateKind { None, Date, Time, DateTime };

// The text of a number cell: integers without decimals, other values with up to 15 significant
// digits (as the number reads back in a program) written as plain decimals, never with an
// exponent; dates and times by `kind`.
QString numberText(double value, DateKind kind = DateKind::None, bool date1904 = false);
// Whether a number format shows a date, a time or both. `formatId` is the built-in number;
// `code` the format code of a custom format (empty for built-in ones).
DateKind formatDateKind(int formatId, const QString& code);

}  // namespace excel_detail

}  // namespace kv::report

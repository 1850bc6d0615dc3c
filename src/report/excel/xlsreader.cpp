// Reading .xls workbooks (BIFF8) through FreeXL, with the formulas' results read beside it.
#include "excel/readerparts.h"

#include "db/error.h"

#include <QFile>

#include <freexl.h>

namespace kv::report::excel_detail {

namespace {

// Closes the FreeXL handle on every way out of readXls, including the throws of damaged() halfway
// through a sheet. Copying is deleted because two owners would close the same handle twice.
class XlsHandle {
public:
    XlsHandle() = default;
    ~XlsHandle() {
        if (handle) freexl_close(handle);
    }
    XlsHandle(const XlsHandle&) = delete;
    XlsHandle& operator=(const XlsHandle&) = delete;
    const void* handle = nullptr;
};

[[noreturn]] void damaged(const QString& path, int code) {
    throw Error(QStringLiteral("Excel文件“%1”已损坏或格式不受支持，无法读取（FreeXL %2）。")
                    .arg(shownPath(path))
                    .arg(code));
}

QString cellText(const FreeXL_CellValue& v) {
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        // No date kind is passed here: FreeXL reports cells it recognises as dates under the date
        // types below, already as text.
        return numberText(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(v.value.text_value);  // already "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "HH:mm:ss"
    // Blank cells come back as empty text and so still hold their place in the row. The results of
    // formulas are filled in later by readFormulaResults.
    default:
        return {};
    }
}

}  // namespace

Workbook readXls(const QString& path) {
    XlsHandle xls;
    int rc = freexl_open(QFile::encodeName(path).constData(), &xls.handle);
    if (rc != FREEXL_OK) damaged(path, rc);

    unsigned int info = 0;
    // Checked before any cell is read, so that the user gets the password message instead of the
    // general one about damage. readFormulaResults also counts on it, as it returns without a word
    // on an encrypted stream.
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw Error(QStringLiteral("Excel文件“%1”设有密码保护，无法读取。").arg(shownPath(path)));
    unsigned int count = 0;
    rc = freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &count);
    if (rc != FREEXL_OK) damaged(path, rc);

    Workbook book;
    for (unsigned short i = 0; i < count; ++i) {
        WorkbookSheet sheet;
        const char* name = nullptr;
        rc = freexl_get_worksheet_name(xls.handle, i, &name);
        if (rc != FREEXL_OK) damaged(path, rc);
        // readFormulaResults looks the sheet up again by this name, so it has to stay as the file
        // has it until that call is done.
        sheet.name = QString::fromUtf8(name);
        // The dimensions and cell values asked for below are those of the active sheet, so the
        // selection has to come first.
        rc = freexl_select_active_worksheet(xls.handle, i);
        if (rc != FREEXL_OK) damaged(path, rc);
        unsigned int rows = 0;
        unsigned short columns = 0;
        rc = freexl_worksheet_dimensions(xls.handle, &rows, &columns);
        if (rc != FREEXL_OK) damaged(path, rc);
        sheet.rows.reserve(rows);
        for (unsigned int r = 0; r < rows; ++r) {
            QStringList cells;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                rc = freexl_get_cell_value(xls.handle, r, c, &v);
                if (rc != FREEXL_OK) damaged(path, rc);
                // Appended for empty cells too: the index in the list is the column number, which
                // is how readFormulaResults finds a cell.
                cells << cellText(v);
            }
            sheet.rows.append(std::move(cells));
        }
        book.sheets.append(std::move(sheet));
    }
    // Writes into the rows by absolute row and column, so it has to run before trimSheet. Its
    // texts replace what is in those cells.
    readFormulaResults(path, book);
    for (WorkbookSheet& sheet : book.sheets) trimSheet(sheet);
    return book;
}

}  // namespace kv::report::excel_detail

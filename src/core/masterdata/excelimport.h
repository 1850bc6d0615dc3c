#pragma once

#include "db/database.h"
#include "db/error.h"
#include "text/entrylimits.h"
#include "text/money.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// The import of one workbook sheet into a table of the system: the user maps the sheet's columns
// (titles of its first row) onto the target columns, the map is stored for the next import, and
// every further row of the sheet becomes rows of the target tables. The reference prices and the
// stock-in bill are its two users; each states its targets and writes the rows itself.
//
// The sheet is held in memory from the moment it is read (no scratch table in the database), so
// two stations never get in each other's way, and an import writes the whole sheet in one
// transaction or nothing: rows that fail a check are listed with their sheet row numbers.

// One target of an import: the combo that maps it (object name), its label and the target column.
struct ImportTarget {
    QString combo;           // "E_1"
    QString label;           // "客户名称"
    QString column;          // "khmc"
    bool number = false;     // the cell must be a number when it is not empty
    bool notEmpty = false;   // a mapped cell must not be empty
    bool mustMap = false;    // the import needs this target mapped
    int digits = 0;          // a number's whole digits at most, as its box takes it (entrylimits.h); 0: no limit
    int decimals = limits::kEveryDecimal;  // a number's decimals at most, where the target cannot hold
                                           // more (a quantity of the stock: four); else every decimal kept
};

// One import: the table its map is stored in and its targets in combo order.
struct ImportDefinition {
    QString mapTable;  // kv_jbxx_ljckje_excel, kv_rkgl_excel
    QList<ImportTarget> targets;

    const ImportTarget* target(const QString& column) const;
};

// A sheet as the import takes it: the titles of its first row name the columns, each further row
// that is not wholly empty is one record (one text per column).
struct ImportSheet {
    QString file;        // the workbook's path
    QString sheetName;   // the sheet's name in the workbook
    QStringList columns;
    QList<QStringList> records;
    QList<int> rowNumbers;  // the sheet row (1-based) of each record; empty: record i is row i + 2
    // Cells (record, column index) holding a formula whose result the workbook does not store (a
    // file written by a program that does not calculate): their text is empty, but they are not.
    QSet<std::pair<int, int>> formulasWithoutValue;

    int rowNumber(int record) const;
    int columnIndex(const QString& name) const { return static_cast<int>(columns.indexOf(name)); }
};

// Target column -> the sheet column chosen for it; an empty text (or no entry) is not mapped.
using ColumnMap = QMap<QString, QString>;

// The stored map of an import: one row per target (`excel_name` the combo, `excel_value` the sheet
// column, `kck_zd` the target column), shared by every user of the account set.
class ColumnMapStore {
public:
    ColumnMapStore(Database& db, const ImportDefinition& definition) : db_(db), definition_(definition) {}

    // The stored sheet column of every target that has a row (its first row); an empty map when
    // nothing was stored yet. Targets without a row are not in the result.
    ColumnMap load() const;
    // Stores the map: each target's row is updated, a target without a row gets one. One
    // transaction: the whole map or nothing.
    void save(const ColumnMap& map);

private:
    Database& db_;
    const ImportDefinition& definition_;
};

// A number cell as the user may have typed it: blanks around it, full-width digits, thousands
// separators ("1,234.5"). nullopt for anything else, and for an empty cell.
std::optional<Money> importNumber(const QString& cell);
// The same number as plain decimal text with every decimal the cell has, without a sign "+", a
// thousands separator, leading or trailing zeros ("1,234.50" -> "1234.5", "2.64495" as it is).
std::optional<QString> importNumberText(const QString& cell);

// One sheet row as a row writer sees it: the cells of the mapped targets, trimmed; unmapped
// targets are absent.
class ImportRow {
public:
    int sheetRow = 0;

    bool has(const QString& column) const { return cells_.contains(column); }
    // The cell; "" when the target is not mapped.
    QString text(const QString& column) const { return cells_.value(column, QStringLiteral("")); }
    // The cell of a number target (checked before); `absent` when not mapped or empty.
    Money number(const QString& column, Money absent = Money()) const;
    // The same with every decimal the cell has, as importNumberText gives it.
    QString numberText(const QString& column) const;
    void set(const QString& column, const QString& cell) { cells_.insert(column, cell.isNull() ? QStringLiteral("") : cell); }

private:
    QHash<QString, QString> cells_;
};

// A row that fails a check of its target.
struct RowProblem {
    int sheetRow = 0;
    QString message;  // "【进货单价】“abc”不是数字"
};

// An import refused before anything was written. The message lists the failing rows (the first
// ones, then how many there are in all).
class ImportRefused : public Error {
public:
    explicit ImportRefused(QList<RowProblem> problems);
    const QList<RowProblem>& problems() const { return problems_; }

private:
    QList<RowProblem> problems_;
};

// The rows of a sheet under a map, checked. Throws Error when no target is mapped, when a target
// the import needs is not mapped or when a mapped column is not in the sheet, and ImportRefused
// when any row fails a check of its targets (empty where a value is needed, not a number, a number
// beyond what its box takes or with more decimals than its target holds, a formula whose result the
// file does not store). A cell is never rounded to fit.
QList<ImportRow> importRows(const ImportDefinition& definition, const ImportSheet& sheet, const ColumnMap& map);

}  // namespace kv

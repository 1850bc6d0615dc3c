/*
 * Turns a worksheet into checked import rows under a stored map from target column to sheet
 * column. ColumnMapStore loads and saves that map; importRows resolves it to column indexes, tests
 * the mapped cells against their targets and either returns the rows or throws with the problems
 * it collected. The check and the later reading of a number cell both go through plainNumber, so a
 * text the check accepts is read back by the same rules. Nothing is written to the target tables
 * here; that is left to the caller.
 */
#include "masterdata/excelimport.h"

#include "text/entrylimits.h"
#include "text/formats.h"

#include <QRegularExpression>
#include <QSet>

namespace kv {

namespace {

// How many failing rows the message of a refused import names one by one.
constexpr int kShownProblems = 10;

// The headline counts distinct sheet rows, while the list is cut by problems: 12 problems in 5
// rows give a headline with 5, ten listed lines and a closing line with 12.
QString refusedMessage(const QList<RowProblem>& problems) {
    QSet<int> rows;
    for (const RowProblem& p : problems) rows.insert(p.sheetRow);
    QStringList lines;
    lines << QStringLiteral("Excel数据有%1行不符合要求，本次没有导入任何数据。请改正工作表后重新导入：").arg(rows.size());
    for (int i = 0; i < problems.size() && i < kShownProblems; ++i)
        lines << QStringLiteral("第%1行：%2").arg(problems.at(i).sheetRow).arg(problems.at(i).message);
    if (problems.size() > kShownProblems) lines << QStringLiteral("……（共%1处错误）").arg(problems.size());
    return lines.join(u'\n');
}

}  // namespace

// The result points into targets and is valid only while that list is unchanged; an unknown column
// gives nullptr.
const ImportTarget* ImportDefinition::target(const QString& column) const {
    for (const ImportTarget& t : targets)
        if (t.column == column) return &t;
    return nullptr;
}

int ImportSheet::rowNumber(int record) const {
    if (record >= 0 && record < rowNumbers.size()) return rowNumbers.at(record);
    // Sheet rows count from 1 and the titles take row 1, so record 0 is sheet row 2. This holds
    // only if no empty row was skipped before the record, which is why rowNumbers takes
    // precedence.
    return record + 2;
}

ColumnMap ColumnMapStore::load() const {
    const QString sql = QStringLiteral("SELECT excel_value FROM %1 WHERE kck_zd = :kck_zd ORDER BY rowid LIMIT 1")
                            .arg(checkedIdentifier(definition_.mapTable));
    ColumnMap map;
    for (const ImportTarget& t : definition_.targets)
        if (const auto row = db_.selectOne(sql, {{QStringLiteral(":kck_zd"), t.column}}))
            map.insert(t.column, row->text(QStringLiteral("excel_value")));
    return map;
}

void ColumnMapStore::save(const ColumnMap& map) {
    const QString table = checkedIdentifier(definition_.mapTable);
    Transaction tx(db_);
    for (const ImportTarget& t : definition_.targets) {
        // A target missing from the map is still written, without a sheet column, so an earlier
        // choice for it does not survive the save.
        const Params values = {{QStringLiteral(":excel_name"), t.combo},
                               {QStringLiteral(":excel_value"), map.value(t.column).trimmed()},
                               {QStringLiteral(":kck_zd"), t.column}};
        const int changed = db_.exec(
            QStringLiteral("UPDATE %1 SET excel_name = :excel_name, excel_value = :excel_value WHERE kck_zd = :kck_zd").arg(table),
            values);
        if (changed == 0)
            db_.exec(QStringLiteral("INSERT INTO %1 (excel_name, excel_value, kck_zd) VALUES (:excel_name, :excel_value, :kck_zd)")
                         .arg(table),
                     values);
    }
    tx.commit();
}

namespace {

// The cell as a plain number text ("+1,234.50" -> "+1234.50"), or nullopt.
std::optional<QString> plainNumber(const QString& cell) {
    // Full-width digits, signs, points and commas become their ASCII forms.
    QString t = cell.normalized(QString::NormalizationForm_KC).trimmed();
    // Normalization has already turned the full-width currency signs into these two characters, so
    // one test covers both widths.
    if (t.startsWith(u'¥') || t.startsWith(u'$')) t = t.mid(1).trimmed();
    // Accepts "5", "5." and ".5", but no exponent: "1E3" is not a number here.
    static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const std::optional<QString> u = fmt::ungrouped(t);
    if (!u || !plain.match(*u).hasMatch()) return std::nullopt;
    return u;
}

}  // namespace

std::optional<Money> importNumber(const QString& cell) {
    const auto t = plainNumber(cell);
    if (!t) return std::nullopt;
    return Money::parse(*t);
}

std::optional<QString> importNumberText(const QString& cell) {
    auto t = plainNumber(cell);
    // A number this system cannot hold is no number here either.
    if (!t || !Money::parse(*t)) return std::nullopt;
    // The sign comes off first so that the zero trimming meets digits only: "-007.50" goes through
    // "007.50", "007.5" and "7.5" to "-7.5".
    QString s = *t;
    bool negative = false;
    if (s.startsWith(u'+') || s.startsWith(u'-')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    // Trailing zeros may go only when there is a decimal point; otherwise "100" would shrink to
    // "1".
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    while (s.size() > 1 && s.startsWith(u'0') && s.at(1) != u'.') s.remove(0, 1);
    // Restores the zero before a bare point: ".50" arrives as ".5" and becomes "0.5", while ".0"
    // arrives empty and becomes "0".
    if (s.isEmpty() || s.startsWith(u'.')) s.prepend(u'0');
    // Zero never carries a sign, so "-0.00" gives "0".
    if (negative && s != QStringLiteral("0")) s.prepend(u'-');
    return s;
}

QString ImportRow::numberText(const QString& column) const {
    const QString cell = text(column);
    if (cell.isEmpty()) return {};
    return importNumberText(cell).value_or(QString());
}

Money ImportRow::number(const QString& column, Money absent) const {
    const QString cell = text(column);
    if (cell.isEmpty()) return absent;
    const auto m = importNumber(cell);
    // A text that is no number gives the fallback as well. After importRows this can happen only
    // for a target without the number flag, as the others were refused there.
    return m ? *m : absent;
}

ImportRefused::ImportRefused(QList<RowProblem> problems)
    : Error(refusedMessage(problems)), problems_(std::move(problems)) {}

QList<ImportRow> importRows(const ImportDefinition& definition, const ImportSheet& sheet, const ColumnMap& map) {
    struct Mapped {
        const ImportTarget* target;
        int index;
    };
    QList<Mapped> mapped;
    for (const ImportTarget& t : definition.targets) {
        const QString column = map.value(t.column).trimmed();
        if (!column.isEmpty()) mapped.append({&t, -1});
    }
    // An error in the map ends the import at once, because no cell can be located without it;
    // errors in cells are collected below and reported together.
    if (mapped.isEmpty()) throw Error(QStringLiteral("请先设置对应字段！"));
    for (const ImportTarget& t : definition.targets)
        if (t.mustMap && map.value(t.column).trimmed().isEmpty())
            throw Error(QStringLiteral("请设置【%1】对应的Excel字段！").arg(t.label), t.combo);
    for (Mapped& m : mapped) {
        const QString column = map.value(m.target->column).trimmed();
        m.index = sheet.columnIndex(column);
        if (m.index < 0)
            throw Error(QStringLiteral("Excel工作表中没有【%1】列（对应【%2】），请重新设置对应字段！").arg(column, m.target->label),
                        m.target->combo);
    }

    QList<ImportRow> rows;
    QList<RowProblem> problems;
    rows.reserve(sheet.records.size());
    for (int r = 0; r < sheet.records.size(); ++r) {
        const QStringList& record = sheet.records.at(r);
        ImportRow row;
        row.sheetRow = sheet.rowNumber(r);
        for (const Mapped& m : mapped) {
            // QStringList::value returns an empty string beyond the end, so a record shorter than
            // the title row reads as if its missing cells were blank.
            const QString cell = record.value(m.index).trimmed();
            const ImportTarget& t = *m.target;
            // Must come before the empty test: the text of such a cell is empty, and an optional
            // target would otherwise take it for a blank and lose the value unnoticed.
            if (sheet.formulasWithoutValue.contains({r, m.index})) {
                problems.append({row.sheetRow, QStringLiteral("【%1】是公式，工作簿中没有保存它的计算结果（请用Excel打开该文件并保存后再导入）")
                                                   .arg(t.label)});
            } else if (cell.isEmpty()) {
                if (t.notEmpty) problems.append({row.sheetRow, QStringLiteral("【%1】不能为空").arg(t.label)});
            } else if (t.number) {
                // A cell reports only its first failing check, in the order number, whole digits,
                // decimals. A digits value of 0 or a negative decimals value switches that limit
                // off.
                const std::optional<Money> value = importNumber(cell);
                if (!value)
                    problems.append({row.sheetRow, QStringLiteral("【%1】“%2”不是数字").arg(t.label, cell)});
                else if (t.digits > 0 && !limits::within(*value, t.digits))
                    problems.append({row.sheetRow, QStringLiteral("【%1】“%2”超出允许的范围").arg(t.label, cell)});
                else if (t.decimals >= 0 && value->decimalPlaces() > t.decimals)
                    problems.append({row.sheetRow, QStringLiteral("【%1】“%2”的小数不能超过%3位").arg(t.label, cell).arg(t.decimals)});
            }
            // Keeps the cell's text rather than the parsed value, so numberText can still deliver
            // every decimal.
            row.set(t.column, cell);
        }
        rows.append(row);
    }
    // Rows with problems were appended too, but the throw discards the list, so a caller receives
    // rows only from a sheet that passed completely.
    if (!problems.isEmpty()) throw ImportRefused(problems);
    return rows;
}

}  // namespace kv

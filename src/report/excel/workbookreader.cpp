/*
 * Opens Excel workbooks and gives their cells as text. readWorkbook checks the path, chooses the
 * .xlsx or .xls reader from the leading bytes and returns that reader's Workbook. sheetTable then
 * turns one sheet into records of equal width under the titles of its first row. The helpers in
 * excel_detail cover cell text: formatDateKind classifies a number format, and numberText takes
 * such a kind to write a serial number as a date, a time or a plain decimal.
 */
#include "excel/workbookreader.h"

#include "excel/readerparts.h"

#include "db/error.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <cmath>

namespace kv::report {

// Rows differ in length because their empty ends are dropped, so the column is checked against its
// own row, not the widest one.
QString WorkbookSheet::cell(int row, int column) const {
    if (row < 0 || row >= rows.size()) return {};
    const QStringList& r = rows.at(row);
    return column >= 0 && column < r.size() ? r.at(column) : QString();
}

int WorkbookSheet::columnCount() const {
    qsizetype n = 0;
    for (const QStringList& r : rows) n = std::max(n, r.size());
    return static_cast<int>(n);
}

QStringList Workbook::sheetNames() const {
    QStringList names;
    for (const WorkbookSheet& s : sheets) names << s.name;
    return names;
}

// The pointer refers into `sheets` and holds only while that list is neither changed nor
// destroyed. The first match wins.
const WorkbookSheet* Workbook::sheet(const QString& name) const {
    for (const WorkbookSheet& s : sheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

// The title row fixes the width: cells to the right of it are dropped and shorter rows are padded
// with empty texts. A sheet without rows gives an empty table.
SheetTable sheetTable(const WorkbookSheet& sheet) {
    SheetTable table;
    if (sheet.rows.isEmpty()) return table;
    const QStringList& header = sheet.rows.constFirst();
    for (int c = 0; c < header.size(); ++c) {
        QString name = header.at(c).trimmed();
        if (name.isEmpty()) name = QStringLiteral("F%1").arg(c + 1);
        // Two columns titled "Name" in positions 1 and 2 become "Name" and "Name2".
        if (table.columns.contains(name)) name += QString::number(c + 1);
        table.columns << name;
    }
    const int width = static_cast<int>(table.columns.size());
    // A row whose only content is a formula without its result still ends past the trimmed rows.
    int lastRow = static_cast<int>(sheet.rows.size()) - 1;
    // Formulas outside the titled columns are ignored here, as they would not appear in any
    // record.
    for (const auto& [row, column] : sheet.formulasWithoutValue)
        if (column < width) lastRow = std::max(lastRow, row);
    for (int r = 1; r <= lastRow; ++r) {
        // value() gives an empty list for a row past the end, so a row known only from its formula
        // still becomes a padded record.
        QStringList record = sheet.rows.value(r).mid(0, width);
        QList<int> unvalued;
        for (int c = 0; c < width; ++c)
            if (sheet.formulasWithoutValue.contains({r, c})) unvalued << c;
        // A row with an unvalued formula is kept even when all its texts are blank; otherwise
        // cells holding only spaces count as empty.
        bool empty = unvalued.isEmpty();
        for (const QString& cell : record) empty = empty && cell.trimmed().isEmpty();
        if (empty) continue;
        while (record.size() < width) record << QString();
        // The record is appended just after this, so the current size is its index. Skipped rows
        // make indexes and sheet rows drift apart: with sheet row 3 blank, record 1 has row number
        // 4.
        for (const int c : unvalued) table.formulasWithoutValue.insert({static_cast<int>(table.records.size()), c});
        table.records << record;
        table.rowNumbers << r + 1;
    }
    return table;
}

Workbook readWorkbook(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw Error(QStringLiteral("找不到文件“%1”。").arg(excel_detail::shownPath(path)));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法打开文件“%1”，请检查是否有读取权限。").arg(excel_detail::shownPath(path)));
    // Eight bytes cover both signatures: a ZIP entry starts with four fixed bytes, a compound file
    // with all eight. A shorter or empty file that matches neither ends in the last error.
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04"))) return excel_detail::readXlsx(path);
    if (head == QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return excel_detail::readXls(path);
    throw Error(QStringLiteral("文件“%1”不是Excel工作簿，无法读取。").arg(excel_detail::shownPath(path)));
}

namespace excel_detail {

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

// Cells go before rows, since a row of empty texts only becomes an empty list in the first pass.
// Empty rows in the middle stay, so that an index still gives the sheet row. A cell holding spaces
// is not empty here.
void trimSheet(WorkbookSheet& sheet) {
    for (QStringList& r : sheet.rows)
        while (!r.isEmpty() && r.constLast().isEmpty()) r.removeLast();
    while (!sheet.rows.isEmpty() && sheet.rows.constLast().isEmpty()) sheet.rows.removeLast();
}

namespace {

// A workbook stores numbers as doubles. Fifteen significant digits give back exactly the decimal
// that was typed whenever it had at most fifteen (DBL_DIG): every amount the boxes accept does.
// The text is the plain decimal a sheet shows in its cell, never an exponent: 0.00001 reads
// "0.00001", not "1e-05", and 1e20 reads as its 21 digits.
QString plainNumber(double value) {
    if (!std::isfinite(value)) return QString::number(value, 'g', 15);
    // Whole numbers below 1e15 fit a qint64 exactly and need no digit shifting; negative zero
    // comes out as "0".
    if (value == std::trunc(value) && std::fabs(value) < 1e15) return QString::number(static_cast<qint64>(value));
    // The fifteen significant digits and the power of ten of the first: "-1.23745000000000e-05".
    const QString e = QString::number(value, 'e', 14);
    const qsizetype at = e.indexOf(u'e');
    const bool negative = e.startsWith(u'-');
    QString digits = e.left(at).remove(u'-').remove(u'.');
    const int exponent = e.mid(at + 1).toInt();
    // Point after the first digit, moved by the exponent.
    const int point = 1 + exponent;
    // `point` is the number of digits before the decimal point. 1234.5 has exponent 3, so the
    // point goes after 4 digits; -1.23745e-05 has point -4, so four zeros follow "0." and the
    // result is "-0.0000123745".
    QString text;
    if (point <= 0) text = QStringLiteral("0.") + QString(-point, u'0') + digits;
    else if (point >= digits.size()) text = digits + QString(point - digits.size(), u'0');
    else text = digits.left(point) + u'.' + digits.mid(point);
    // Zeros are cut only behind a point, or 1e20 would lose its own. The point goes too when
    // rounding leaves no decimals: 999999.9999999999 becomes "1000000".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return negative && text != QStringLiteral("0") ? u'-' + text : text;
}

}  // namespace

// The whole part of a serial counts days and the fraction is the time of day: 45444.5 is
// 2024-06-01 12:00:00 in the 1900 system. Values outside the calendar range stay plain numbers
// whatever the kind.
QString numberText(double value, DateKind kind, bool date1904) {
    if (kind == DateKind::None || !std::isfinite(value) || value < 0 || value >= 2958466)  // after 9999-12-31
        return plainNumber(value);
    qint64 days = static_cast<qint64>(std::floor(value));
    qint64 msecs = std::llround((value - static_cast<double>(days)) * 86400000.0);
    msecs = (msecs + 500) / 1000 * 1000;  // to the nearest second
    // Rounding can reach a full day: 45444.999999 becomes midnight of the next date. The carry
    // also keeps msecs within what QTime accepts.
    if (msecs >= 86400000) {
        ++days;
        msecs -= 86400000;
    }
    QDate date;
    // In the 1900 system serial 61 is 1900-03-01 and serial 1 is 1900-01-01, which need bases one
    // day apart. Serial 60 has no real date and reads as 1900-02-28.
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61 || days == 0)
        date = QDate(1899, 12, 30).addDays(days);
    else  // serials 1 to 60 count from 1900-01-01, with the fictitious 1900-02-29 as 60
        date = QDate(1899, 12, 31).addDays(std::min<qint64>(days, 59));
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
    switch (kind) {
    case DateKind::Date:
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    case DateKind::Time:
        return time.toString(QStringLiteral("HH:mm:ss"));
    case DateKind::DateTime:
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    case DateKind::None:
        break;
    }
    return plainNumber(value);
}

// A custom code decides alone; the number is looked at only when the code is empty. For a code,
// the loop gathers the letters that matter into `plain`, which is then searched for date and time
// letters.
DateKind formatDateKind(int formatId, const QString& code) {
    if (code.isEmpty()) {
        // Built-in formats, including those of Chinese editions of Excel (27 to 36, 50 to 58).
        if ((formatId >= 14 && formatId <= 17) || (formatId >= 27 && formatId <= 31) || formatId == 36 ||
            (formatId >= 50 && formatId <= 54) || formatId == 57 || formatId == 58)
            return DateKind::Date;
        if ((formatId >= 18 && formatId <= 21) || (formatId >= 32 && formatId <= 35) || formatId == 45 ||
            formatId == 46 || formatId == 47 || formatId == 55 || formatId == 56)
            return DateKind::Time;
        if (formatId == 22) return DateKind::DateTime;
        return DateKind::None;
    }
    // Only the first section counts; quoted texts, escaped characters and [colour] / [condition]
    // parts say nothing about dates.
    QString plain;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) quoted = false;
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            // These signs apply to the character after them, so it is skipped too: the "d" in "\d"
            // does not make a date.
            ++i;
        } else if (ch == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            // A bracket that is never closed ends the scan; what was gathered so far still
            // decides.
            if (end < 0) break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed minutes are also stored as "h", because a bare "m" could be taken for a
            // month: "[mm]" alone is a time.
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m") ||
                inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                plain += QLatin1Char('h');  // elapsed time
            i = end;
        } else if (ch == QLatin1Char(';')) {
            break;
        } else {
            plain += ch.toLower();
        }
    }
    if (plain == QLatin1String("general")) return DateKind::None;
    // "m" is a month only when no hour or second is present: "yyyy-mm" is a date, "mm:ss" a time,
    // and "yyyy-mm-dd hh:mm" both, through its other letters.
    const bool hasTime = plain.contains(QLatin1Char('h')) || plain.contains(QLatin1Char('s'));
    const bool hasDate = plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d')) ||
                         (plain.contains(QLatin1Char('m')) && !hasTime);
    if (hasDate && hasTime) return DateKind::DateTime;
    if (hasDate) return DateKind::Date;
    if (hasTime) return DateKind::Time;
    return DateKind::None;
}

}  // namespace excel_detail

}  // namespace kv::report

#include "excel/workbookwriter.h"

#include "excel/numbercells.h"

#include "db/error.h"
#include "text/money.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <cstdio>
#include <optional>

namespace kv::report {

namespace {

constexpr int kMaxCellChars = 32767;  // the most one cell of a workbook holds

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// A file name beside `target` that does not exist yet, created empty so that nobody else takes it.
QString reserveTempFile(const QFileInfo& target) {
    const QDir dir = target.absoluteDir();
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString name = QStringLiteral(".~%1.%2.tmp")
                                 .arg(target.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return f.fileName();
        if (!QFileInfo::exists(f.fileName())) break;  // not a name clash: the folder refuses the file
    }
    throw Error(QStringLiteral("无法在文件夹“%1”中写入文件，请检查该文件夹是否存在以及是否有写入权限。")
                    .arg(shown(dir.absolutePath())));
}

// Removes the temporary file and releases the workbook unless the export got through.
class Cleanup {
public:
    explicit Cleanup(QString tmp) : tmp_(std::move(tmp)) {}
    ~Cleanup() {
        if (workbook) lxw_workbook_free(workbook);
        if (!done) QFile::remove(tmp_);
    }
    Cleanup(const Cleanup&) = delete;
    Cleanup& operator=(const Cleanup&) = delete;

    lxw_workbook* workbook = nullptr;
    bool done = false;

private:
    QString tmp_;
};

// A workbook reads "_x0041_" in a text as an escaped character; a literal one is escaped itself.
QString protectEscapes(const QString& text) {
    if (!text.contains(QLatin1String("_x"), Qt::CaseInsensitive)) return text;
    static const QRegularExpression re(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString out = text;
    out.replace(re, QStringLiteral("_x005F_\\1"));
    return out;
}

QByteArray cellText(const QString& text) {
    QString t = text;
    if (t.size() > kMaxCellChars) {
        int cut = kMaxCellChars;
        if (t.at(cut - 1).isHighSurrogate()) --cut;
        t.truncate(cut);
    }
    return protectEscapes(t).toUtf8();
}

// A value the grid shows as a number ("12.50", "1,234.50", "￥1,234.50", "-3"), with the number
// format that shows it the same way in the sheet (empty: the sheet's general format). Codes with
// leading zeros ("00123"), texts with anything else in them, and numbers longer than a sheet keeps
// exactly (15 digits) are not numbers here.
struct ShownNumber {
    double value = 0;
    QByteArray format;
};

std::optional<ShownNumber> shownNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(-?)(￥?)(\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const bool yuan = !m.captured(2).isEmpty();
    const bool grouped = m.captured(3).contains(u',');
    QString whole = m.captured(3);
    whole.remove(u',');
    const QString decimals = m.captured(4);
    if (whole.size() > 1 && whole.startsWith(u'0')) return std::nullopt;
    if ((whole == QLatin1String("0") ? 0 : whole.size()) + decimals.size() > 15) return std::nullopt;
    bool ok = false;
    const double value = (m.captured(1) + whole + (decimals.isEmpty() ? QString() : u'.' + decimals)).toDouble(&ok);
    if (!ok) return std::nullopt;
    QByteArray format;
    if (yuan || grouped || decimals.size() == 2) {
        format = QByteArray(yuan ? "\"￥\"" : "") + (grouped || yuan ? "#,##0" : "0");
        if (!decimals.isEmpty()) format += '.' + QByteArray(decimals.size(), '0');
    }
    return ShownNumber{value == 0 ? 0.0 : value, format};
}

// The figure a cell keeps: the source's full value ("100.005") where it has one that is a number,
// else the number the grid shows.
double keptValue(const QString& full, double shown) {
    if (full.trimmed().isEmpty()) return shown;
    const auto m = Money::parse(full);
    if (!m) return shown;
    // The double nearest the decimal: every figure of this system's range keeps its decimals in it.
    const double v = m->text().toDouble();
    return v == 0 ? 0.0 : v;
}

[[noreturn]] void fail(const QString& path, lxw_error err) {
    QString why;
    switch (err) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        why = QStringLiteral("无法创建文件，请检查文件夹是否存在以及是否有写入权限");
        break;
    case LXW_ERROR_CREATING_TMPFILE:
        why = QStringLiteral("无法创建临时文件，请检查磁盘空间");
        break;
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        why = QStringLiteral("内存不足");
        break;
    default:
        why = QString::fromUtf8(lxw_strerror(err));
        break;
    }
    throw Error(QStringLiteral("导出Excel文件“%1”失败：%2。").arg(shown(path), why));
}

void check(const QString& path, lxw_error err) {
    if (err != LXW_NO_ERROR) fail(path, err);
}

}  // namespace

int writeWorkbook(const QString& path, TableSource& rows) {
    if (path.trimmed().isEmpty()) throw Error(QStringLiteral("请指定导出的Excel文件名！"));
    const QFileInfo target(path);
    if (target.isDir())
        throw Error(QStringLiteral("无法写入文件“%1”：已有同名的文件夹。").arg(shown(target.absoluteFilePath())));
    if (target.exists() && !target.isWritable())
        throw Error(QStringLiteral("文件“%1”是只读的，无法覆盖，请换一个文件名。").arg(shown(target.absoluteFilePath())));
    if (!target.absoluteDir().exists())
        throw Error(QStringLiteral("文件夹“%1”不存在，请重新选择保存位置。").arg(shown(target.absolutePath())));

    const QList<TableColumn> columns = rows.columns();
    if (columns.size() > LXW_COL_MAX)
        throw Error(QStringLiteral("列数超过Excel工作表的上限（%1列），无法导出。").arg(LXW_COL_MAX));

    const QString tmpPath = reserveTempFile(target);
    Cleanup guard(tmpPath);
    const QByteArray tmpName = QFile::encodeName(tmpPath);

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    guard.workbook = workbook_new_opt(tmpName.constData(), &options);
    if (!guard.workbook) fail(path, LXW_ERROR_MEMORY_MALLOC_FAILED);
    lxw_worksheet* sheet = workbook_add_worksheet(guard.workbook, "Sheet1");
    lxw_format* bold = workbook_add_format(guard.workbook);
    if (!sheet || !bold) fail(path, LXW_ERROR_MEMORY_MALLOC_FAILED);
    format_set_bold(bold);

    const auto colCount = static_cast<lxw_col_t>(columns.size());
    for (lxw_col_t c = 0; c < colCount; ++c) {
        // A column without a known width keeps the sheet's default width instead of vanishing.
        const int px = columns.at(c).widthPx;
        if (px > 0) check(path, worksheet_set_column(sheet, c, c, px / 7.0, nullptr));
    }
    if (colCount > 0)
        worksheet_ignore_errors(sheet, LXW_IGNORE_NUMBER_STORED_AS_TEXT, "A1:XFD1048576");

    for (lxw_col_t c = 0; c < colCount; ++c) {
        const QByteArray title = cellText(columns.at(c).title);
        check(path, worksheet_write_string(sheet, 0, c, title.constData(), bold));
    }

    // The number formats in use, made once each.
    QHash<QByteArray, lxw_format*> numberFormats;
    auto numberFormat = [&](const QByteArray& code) -> lxw_format* {
        if (code.isEmpty()) return nullptr;
        lxw_format*& f = numberFormats[code];
        if (!f) {
            f = workbook_add_format(guard.workbook);
            if (!f) fail(path, LXW_ERROR_MEMORY_MALLOC_FAILED);
            format_set_num_format(f, code.constData());
        }
        return f;
    };

    const auto* numbers = dynamic_cast<const NumberCells*>(&rows);
    int written = 0;
    lxw_row_t row = 1;
    while (rows.next()) {
        if (row >= LXW_ROW_MAX)
            throw Error(QStringLiteral("记录数超过Excel工作表的上限（%1条），请缩小查询范围后再导出。")
                            .arg(LXW_ROW_MAX - 1));
        for (lxw_col_t c = 0; c < colCount; ++c) {
            const QString value = rows.text(static_cast<int>(c));
            if (value.isEmpty()) continue;
            // Amounts and quantities go in as numbers a spreadsheet can sum, each with every decimal
            // it has and shown as the grid shows it (the number format of the shown text): the
            // sheet's sums equal the grid's footers. Everything else, codes and document numbers
            // above all, stays the text the grid shows.
            if (numbers && numbers->isNumber(static_cast<int>(c))) {
                if (const auto n = shownNumber(value)) {
                    const double kept = keptValue(numbers->value(static_cast<int>(c)), n->value);
                    check(path, worksheet_write_number(sheet, row, c, kept, numberFormat(n->format)));
                    continue;
                }
            }
            const QByteArray utf8 = cellText(value);
            check(path, worksheet_write_string(sheet, row, c, utf8.constData(), nullptr));
        }
        ++row;
        ++written;
    }

    lxw_workbook* wb = guard.workbook;
    guard.workbook = nullptr;  // workbook_close frees it, whatever it returns
    check(path, workbook_close(wb));

    if (target.exists()) QFile::setPermissions(tmpPath, QFile::permissions(target.absoluteFilePath()));
    if (std::rename(tmpName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw Error(QStringLiteral("无法写入文件“%1”，文件可能正被其他程序使用。").arg(shown(target.absoluteFilePath())));
    guard.done = true;
    return written;
}

}  // namespace kv::report

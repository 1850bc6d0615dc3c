// The results an .xls workbook (BIFF8) stores with its formulas. FreeXL reads a formula cell as
// empty; the file holds the formula's last result in the FORMULA record itself (a number, a
// boolean, an error or an empty text) or, for a text, in the STRING record that follows it. The
// Workbook stream is taken out of the compound file with libgsf and those records are read here.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include "excel/readerparts.h"

#include "db/error.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>

namespace kv::report::excel_detail {

namespace {

// Record types of BIFF8.
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kString = 0x0207;

struct GObjectDeleter {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter>;

[[noreturn]] void unreadable(const QString& path, const QString& why) {
    throw Error(QStringLiteral("Excel文件“%1”已损坏或格式不受支持，无法读取（%2）。").arg(shownPath(path), why));
}

// The bytes of the compound file's Workbook stream; empty when the file has none (older formats).
QByteArray workbookStream(const QString& path) {
    static std::once_flag init;
    std::call_once(init, [] { gsf_init(); });
    GError* err = nullptr;
    GPtr<GsfInput> file(gsf_input_stdio_new(QFile::encodeName(path).constData(), &err));
    if (!file) {
        const QString why = err ? QString::fromUtf8(err->message) : QString();
        if (err) g_error_free(err);
        unreadable(path, why);
    }
    GPtr<GsfInfile> ole(gsf_infile_msole_new(file.get(), &err));
    if (!ole) {
        const QString why = err ? QString::fromUtf8(err->message) : QString();
        if (err) g_error_free(err);
        unreadable(path, why);
    }
    GPtr<GsfInput> stream(gsf_infile_child_by_name(ole.get(), "Workbook"));
    if (!stream) return {};
    const gsf_off_t size = gsf_input_size(stream.get());
    if (size <= 0 || size > 1024ll * 1024 * 1024) unreadable(path, QStringLiteral("Workbook"));
    QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (!gsf_input_read(stream.get(), static_cast<size_t>(size), reinterpret_cast<guint8*>(data.data())))
        unreadable(path, QStringLiteral("Workbook"));
    return data;
}

quint16 u16(QByteArrayView b, qsizetype at) {
    return at >= 0 && at + 2 <= b.size() ? static_cast<quint16>(quint8(b[at]) | (quint8(b[at + 1]) << 8)) : 0;
}
quint32 u32(QByteArrayView b, qsizetype at) { return u16(b, at) | (quint32(u16(b, at + 2)) << 16); }

struct Record {
    quint16 type = 0;
    QByteArrayView body;
};

// Walks the records of a stream from one offset on.
class Records {
public:
    Records(const QByteArray& stream, qsizetype at) : s_(stream), at_(at) {}
    bool next(Record& r) {
        if (at_ < 0 || at_ + 4 > s_.size()) return false;
        const quint16 length = u16(s_, at_ + 2);
        if (at_ + 4 + length > s_.size()) return false;
        r.type = u16(s_, at_);
        r.body = QByteArrayView(s_.constData() + at_ + 4, length);
        at_ += 4 + length;
        return true;
    }
    // The bodies of the CONTINUE records right after the current one.
    QList<QByteArrayView> continuations() {
        QList<QByteArrayView> parts;
        Records ahead = *this;
        Record r;
        while (ahead.next(r) && r.type == kContinue) {
            parts << r.body;
            *this = ahead;
        }
        return parts;
    }

private:
    QByteArrayView s_;
    qsizetype at_;
};

// `count` characters from `at` on: one byte each (the low byte of UTF-16) or two.
QString characters(QByteArrayView b, qsizetype at, qsizetype count, bool wide, qsizetype& used) {
    QString text;
    const qsizetype width = wide ? 2 : 1;
    count = std::max<qsizetype>(0, std::min(count, (b.size() - at) / width));
    text.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        text += QChar(wide ? u16(b, at + 2 * i) : static_cast<char16_t>(quint8(b[at + i])));
    used = count;
    return text;
}

// An XLUnicodeString at `at`: a 16-bit count, a flag byte, optional run and extension sizes, the
// characters. A text split over CONTINUE records goes on in `more`, each part with a flag byte of
// its own.
QString unicodeString(QByteArrayView b, qsizetype at, const QList<QByteArrayView>& more = {}) {
    qsizetype left = u16(b, at);
    const quint8 flags = at + 2 < b.size() ? quint8(b[at + 2]) : 0;
    qsizetype pos = at + 3;
    if (flags & 0x08) pos += 2;  // rich text runs
    if (flags & 0x04) pos += 4;  // phonetic extension
    qsizetype used = 0;
    QString text = characters(b, pos, left, flags & 0x01, used);
    left -= used;
    for (const QByteArrayView part : more) {
        if (left <= 0 || part.isEmpty()) break;
        text += characters(part, 1, left, quint8(part[0]) & 0x01, used);
        left -= used;
    }
    return text;
}

QString errorText(quint8 code) {
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

struct Sheet {
    QString name;
    qsizetype offset;
};

void put(WorkbookSheet& sheet, int row, int column, const QString& text) {
    if (text.isEmpty()) return;
    while (sheet.rows.size() <= row) sheet.rows.append(QStringList());
    QStringList& cells = sheet.rows[row];
    while (cells.size() <= column) cells.append(QString());
    cells[column] = text;
}

}  // namespace

void readFormulaResults(const QString& path, Workbook& book) {
    const QByteArray stream = workbookStream(path);
    Records globals(stream, 0);
    Record r;
    if (!globals.next(r) || r.type != kBof || u16(r.body, 0) != 0x0600) return;  // not BIFF8: nothing to add

    bool date1904 = false;
    QHash<int, QString> formats;
    QList<int> xfFormats;
    QList<Sheet> sheets;
    while (globals.next(r) && r.type != kEof) {
        switch (r.type) {
        case kFilePass:
            return;  // encrypted: FreeXL has refused it already
        case kDateMode:
            date1904 = u16(r.body, 0) == 1;
            break;
        case kFormat:
            formats.insert(u16(r.body, 0), unicodeString(r.body, 2, globals.continuations()));
            break;
        case kXf:
            xfFormats << u16(r.body, 2);
            break;
        case kBoundSheet: {
            if (r.body.size() < 8 || quint8(r.body[5]) != 0) break;  // worksheets only
            qsizetype used = 0;
            const QString name = characters(r.body, 8, quint8(r.body[6]), quint8(r.body[7]) & 0x01, used);
            sheets.append({name, static_cast<qsizetype>(u32(r.body, 0))});
            break;
        }
        default:
            break;
        }
    }
    auto dateKind = [&](int xf) {
        if (xf < 0 || xf >= xfFormats.size()) return DateKind::None;
        const int id = xfFormats.at(xf);
        return formatDateKind(id, id >= 164 ? formats.value(id) : QString());
    };

    for (const Sheet& s : sheets) {
        WorkbookSheet* target = nullptr;
        for (WorkbookSheet& w : book.sheets)
            if (w.name == s.name) target = &w;
        if (!target) continue;
        Records records(stream, s.offset);
        int depth = 0;
        int textRow = -1;  // the formula cell whose text result the next STRING record holds
        int textColumn = -1;
        while (records.next(r)) {
            if (r.type == kBof) {
                ++depth;
                continue;
            }
            if (r.type == kEof) {
                if (--depth <= 0) break;
                continue;
            }
            if (depth != 1) continue;  // embedded charts
            if (r.type == kFormula && r.body.size() >= 14) {
                const int row = u16(r.body, 0);
                const int column = u16(r.body, 2);
                const QByteArrayView value = r.body.sliced(6, 8);
                textRow = -1;
                if (u16(value, 6) != 0xFFFF) {
                    quint64 bits = 0;
                    std::memcpy(&bits, value.data(), 8);
                    bits = qFromLittleEndian(bits);
                    put(*target, row, column, numberText(std::bit_cast<double>(bits), dateKind(u16(r.body, 4)), date1904));
                } else if (quint8(value[0]) == 0) {
                    textRow = row;
                    textColumn = column;
                } else if (quint8(value[0]) == 1) {
                    put(*target, row, column, quint8(value[2]) ? QStringLiteral("1") : QStringLiteral("0"));
                } else if (quint8(value[0]) == 2) {
                    put(*target, row, column, errorText(quint8(value[2])));
                }
            } else if (r.type == kString && textRow >= 0) {
                put(*target, textRow, textColumn, unicodeString(r.body, 0, records.continuations()));
                textRow = -1;
            }
        }
    }
}

}  // namespace kv::report::excel_detail

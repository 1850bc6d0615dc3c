// Reading .xlsx workbooks: a zip of XML parts, found through the package relationships.
#include "excel/readerparts.h"

#include "db/error.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

namespace kv::report::excel_detail {

namespace {

constexpr zip_uint64_t kMaxPartBytes = 1024ull * 1024 * 1024;  // more is not a workbook but a zip bomb

[[noreturn]] void damaged(const QString& path, const QString& why) {
    throw Error(QStringLiteral("Excel文件“%1”已损坏或格式不受支持，无法读取（%2）。").arg(shownPath(path), why));
}

// Owns the zip archive, opened read-only, and hands out whole parts by name. A part that is absent
// reads as empty and the caller decides whether it can do without it; a part that is there but
// cannot be read throws.
class Package {
public:
    explicit Package(const QString& path) : path_(path) {
        int err = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!zip_) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, err);
            const QString why = QString::fromUtf8(zip_error_strerror(&ze));
            zip_error_fini(&ze);
            damaged(path, why);
        }
    }
    // Nothing is ever written, so the archive is discarded rather than closed with a save. When
    // the constructor throws, this destructor does not run, so it does not meet a null archive.
    ~Package() { zip_discard(zip_); }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool has(const QString& part) const { return locate(part) >= 0; }

    // The bytes of `part` (a path inside the package without a leading slash); empty when absent.
    QByteArray read(const QString& part) const {
        const zip_int64_t index = locate(part);
        if (index < 0) return {};
        zip_stat_t st;
        zip_stat_init(&st);
        // The buffer below is allocated from this size, so an entry whose size is not known counts
        // as damaged.
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            damaged(path_, part);
        // Compared before the allocation: this is the unpacked size the archive declares, which
        // can be far larger than the file on disk.
        if (st.size > kMaxPartBytes) damaged(path_, QStringLiteral("%1 过大").arg(part));
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
            zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0), zip_fclose);
        if (!file) damaged(path_, part);
        // Left uninitialized because the loop below either fills every byte or throws.
        QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        zip_int64_t done = 0;
        // One zip_fread may deliver less than it was asked for, so it is repeated until the
        // declared size is reached. Getting nothing, or an error, before that means the part is
        // cut short or corrupt.
        while (done < static_cast<zip_int64_t>(st.size)) {
            const zip_int64_t n = zip_fread(file.get(), data.data() + done, st.size - static_cast<zip_uint64_t>(done));
            if (n <= 0) damaged(path_, part);
            done += n;
        }
        return data;
    }

private:
    // Names are matched without regard to case, so a relationship to "xl/SharedStrings.xml" still
    // finds "xl/sharedStrings.xml". Negative when there is no such part.
    zip_int64_t locate(const QString& part) const {
        return zip_name_locate(zip_, part.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    QString path_;
    zip_t* zip_ = nullptr;
};

struct Relationship {
    QString type;    // the last segment of the relationship type ("worksheet", "sharedStrings")
    QString target;  // full part name inside the package
};

// Folder of a part name, with a trailing slash ("xl/" for "xl/workbook.xml").
QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Turns a relationship target into a full part name without a leading slash, the form
// Package::read takes. With the base "xl/workbook.xml", "worksheets/sheet1.xml" gives
// "xl/worksheets/sheet1.xml", while "/xl/styles.xml" starts at the package root and gives
// "xl/styles.xml".
QString resolve(const QString& base, const QString& target) {
    QString t = target;
    QStringList parts;
    if (t.startsWith(QLatin1Char('/'))) {
        t = t.mid(1);
    } else {
        parts = folderOf(base).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }
    for (const QString& seg : t.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("..")) {
            // A ".." beyond the package root is dropped.
            if (!parts.isEmpty()) parts.removeLast();
        } else if (seg != QLatin1String(".")) {
            parts << seg;
        }
    }
    return parts.join(QLatin1Char('/'));
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty name stands for the package
// itself and gives "_rels/.rels", because lastIndexOf returns -1 and both pieces around the folder
// come out empty.
QString relsPartOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// The relationships of `part` by their Id, with targets already resolved against that part. A part
// without a relationships file gives an empty table, which callers meet with default names.
QHash<QString, Relationship> readRelationships(const Package& pkg, const QString& part) {
    QHash<QString, Relationship> rels;
    const QByteArray data = pkg.read(relsPartOf(part));
    if (data.isEmpty()) return rels;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            // An external target is not a part of this package, so it must not be resolved to a
            // part name.
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
            const QString type = a.value(QLatin1String("Type")).toString();
            // Only the last segment of the type is kept, so files that use different namespace
            // addresses for the same kind of relationship are treated alike.
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1),
                         resolve(part, a.value(QLatin1String("Target")).toString())});
        }
    }
    return rels;
}

// "_x000D_" in a text stands for one UTF-16 character.
QString unescape(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x') &&
            text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // The escape is seven characters long: six are skipped here and the seventh by the
                // loop's own increment.
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// Text of a shared-string item or an inline string (<si> / <is>): its <t> parts, directly or in
// rich-text runs, without the phonetic guides (<rPh>). The reader stands on the start element.
QString readStringItem(QXmlStreamReader& xml) {
    QString text;
    // Copied, because the view that name() returns does not outlast the next readNext.
    const QString outer = xml.name().toString();
    // Number of open elements inside a skipped subtree. For <rPh><t>..</t></rPh> it goes 1, 2, 1,
    // 0, so the inner <t> is not taken for text and the end tags inside are not mistaken for the
    // end of the item.
    int skipDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (skipDepth > 0 || xml.name() == QLatin1String("rPh") || xml.name() == QLatin1String("phoneticPr")) {
                ++skipDepth;
            } else if (xml.name() == QLatin1String("t")) {
                // Reads past the matching </t>, so that end tag does not reach the branch below.
                text += xml.readElementText();
            }
        } else if (xml.isEndElement()) {
            if (skipDepth > 0)
                --skipDepth;
            else if (xml.name() == outer)
                break;
        }
    }
    return unescape(text);
}

// Cells refer to these strings by position, so each <si> has to add exactly one entry, even an
// empty one.
QStringList readSharedStrings(const Package& pkg, const QString& part) {
    QStringList strings;
    const QByteArray data = pkg.read(part);
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) strings << readStringItem(xml);
    }
    return strings;
}

// For each cell format (index of <cellXfs>/<xf>), whether its number format shows dates.
QList<DateKind> readDateStyles(const Package& pkg, const QString& part) {
    QList<DateKind> kinds;
    const QByteArray data = pkg.read(part);
    if (data.isEmpty()) return kinds;
    QHash<int, QString> custom;
    QXmlStreamReader xml(data);
    // <xf> elements also stand under <cellStyleXfs>. Counting those would shift the list against
    // the indexes that cells carry in their "s" attribute.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("numFmt")) {
                const QXmlStreamAttributes a = xml.attributes();
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            } else if (name == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (name == QLatin1String("xf") && inCellXfs) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                // The custom formats have to be known by now; <numFmts> comes before <cellXfs> in
                // a styles part. For an id without a custom format the code passed on is empty and
                // the id alone decides.
                kinds << formatDateKind(id, custom.value(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return kinds;
}

// "BC12" -> column 54 (0-based), row 11 (0-based); -1 where a part is missing.
void parseCellRef(QStringView ref, int& column, int& row) {
    column = -1;
    row = -1;
    qsizetype i = 0;
    int col = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        // Base 26 with digits from 1 to 26: for "BC", B gives 2 and C gives 2 * 26 + 3 = 55, which
        // is column 54 counted from 0.
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        // 16384 is column XFD, the last of a sheet. Stopping here also keeps a long run of letters
        // from overflowing `col`.
        if (col > 16384) return;
        ++i;
    }
    if (i == 0) return;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1) return;
    // Both results are set together only at the end, so "BC", "12" and "A0" each leave both at -1.
    column = col - 1;
    row = r - 1;
}

// What a cell needs from the rest of the workbook. The pointers refer to lists held by readXlsx,
// which have to outlive the reading of the sheets.
struct CellContext {
    const QStringList* shared;
    const QList<DateKind>* styles;
    bool date1904;
};

// Brings an ISO date to the "yyyy-MM-dd" form, with the time added unless it is midnight. A text
// that does not parse is returned unchanged rather than lost.
QString isoDateText(const QString& iso) {
    QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(iso, Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : iso;
    }
    if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Reads one <c> element; the reader stands on its start. `uncalculated`: the cell holds a formula
// and no result of it: no <v> (files written by libraries that do not calculate), or an empty one
// (`<f>D2*2</f><v></v>`, as script libraries write them). Only a text formula (t="str") can have
// an empty result: an empty text.
QString readCell(QXmlStreamReader& xml, const CellContext& ctx, const QString& type, int style, bool& uncalculated) {
    QString value;
    bool hasInline = false;
    bool hasFormula = false;
    bool hasValue = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("v")) {
                value = xml.readElementText();
                hasValue = true;
            } else if (xml.name() == QLatin1String("is")) {
                value = readStringItem(xml);
                hasInline = true;
            } else {
                hasFormula = hasFormula || xml.name() == QLatin1String("f");
                // Skips the whole element including its end tag, so that nothing nested in it can
                // be taken for the cell's value.
                xml.skipCurrentElement();  // formulas and extensions
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            break;
        }
    }
    // Worked out before the returns below, so it is set whichever of them is taken. A formula with
    // <v>0</v> is calculated; one with <v></v> is not, unless t="str".
    uncalculated = hasFormula && !hasInline && (!hasValue || (value.trimmed().isEmpty() && type != QLatin1String("str")));
    // Inline text is complete at this point: readStringItem has already undone the escapes, and a
    // second pass would change a literal "_x0041_".
    if (type == QLatin1String("inlineStr") || hasInline) return value;
    if (value.isEmpty()) return value;
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        // An index that is not a number or lies outside the table gives an empty cell, not an
        // error.
        return ok && index >= 0 && index < ctx.shared->size() ? ctx.shared->at(index) : QString();
    }
    if (type == QLatin1String("str")) return unescape(value);
    if (type == QLatin1String("e")) return value;
    if (type == QLatin1String("b")) return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == QLatin1String("d")) return isoDateText(value.trimmed());
    // Reached by cells without a type, by t="n" and by unknown types. A value that is not a number
    // is kept as the text it is.
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok) return value;
    // A style index outside the list means a plain number, which also covers workbooks without a
    // styles part.
    const DateKind kind = style >= 0 && style < ctx.styles->size() ? ctx.styles->at(style) : DateKind::None;
    return numberText(number, kind, ctx.date1904);
}

// Fills `sheet` in one pass over the XML. `row` and `column` hold the position of the last cell,
// so that rows and cells without a reference of their own can be placed after it.
void readWorksheet(const QString& path, const QString& part, const QByteArray& data, const CellContext& ctx,
                   WorkbookSheet& sheet) {
    QXmlStreamReader xml(data);
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        const auto name = xml.name();
        if (name == QLatin1String("row")) {
            bool ok = false;
            const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            // Without a usable number, a row follows the one before it; the first becomes row 0,
            // since `row` starts at -1.
            row = ok && r >= 1 ? r - 1 : row + 1;
            column = -1;
        } else if (name == QLatin1String("c")) {
            if (row < 0) row = 0;
            const QXmlStreamAttributes a = xml.attributes();
            int refCol = -1;
            int refRow = -1;
            if (a.hasAttribute(QLatin1String("r"))) parseCellRef(a.value(QLatin1String("r")), refCol, refRow);
            // The cell's own reference wins over counting, and later cells without one go on from
            // it: after "D2", a cell without a reference lands in column E.
            if (refCol >= 0) {
                column = refCol;
                if (refRow >= 0) row = refRow;
            } else {
                ++column;
            }
            const QString type = a.value(QLatin1String("t")).toString();
            bool styled = false;
            const int style = a.value(QLatin1String("s")).toInt(&styled);
            bool uncalculated = false;
            // Consumes the element up to </c>, so it has to be called even for cells that are
            // dropped just below. A cell without "s" uses style 0, the first cell format.
            const QString text = readCell(xml, ctx, type, styled ? style : 0, uncalculated);
            // The limits of an .xlsx sheet. They also bound the two filling loops below, which
            // would otherwise append rows or cells up to whatever position the file names.
            if (row >= 1048576 || column >= 16384) continue;
            // Noted before the check for empty text, because a formula without a result usually
            // has no text and would be passed over there.
            if (uncalculated) sheet.formulasWithoutValue.insert({row, column});
            if (text.isEmpty()) continue;
            while (sheet.rows.size() <= row) sheet.rows.append(QStringList());
            // Rows are only as long as their last filled cell, so their lengths differ and code
            // that uses them must check the size.
            QStringList& cells = sheet.rows[row];
            while (cells.size() <= column) cells.append(QString());
            cells[column] = text;
        } else if (name == QLatin1String("mergeCells") || name == QLatin1String("extLst")) {
            xml.skipCurrentElement();
        }
    }
    // An XML error ends the loop like a normal end of the data, so it is checked afterwards; a
    // sheet cut off halfway is refused, not returned in part.
    if (xml.hasError()) damaged(path, part + QStringLiteral(": ") + xml.errorString());
}

}  // namespace

// Goes from the package's relationships to the workbook part and from there to the shared strings,
// styles and sheets. Only the workbook part is indispensable at this level; without shared strings
// or styles, reading goes on with empty lists.
Workbook readXlsx(const QString& path) {
    Package pkg(path);

    QString workbookPart;
    for (const Relationship& rel : readRelationships(pkg, QString()))
        if (rel.type == QLatin1String("officeDocument")) workbookPart = rel.target;
    if (workbookPart.isEmpty()) workbookPart = QStringLiteral("xl/workbook.xml");
    const QByteArray workbookXml = pkg.read(workbookPart);
    if (workbookXml.isEmpty()) damaged(path, QStringLiteral("缺少 %1").arg(workbookPart));

    const QHash<QString, Relationship> rels = readRelationships(pkg, workbookPart);
    QString sharedPart;
    QString stylesPart;
    for (const Relationship& rel : rels) {
        if (rel.type == QLatin1String("sharedStrings")) sharedPart = rel.target;
        if (rel.type == QLatin1String("styles")) stylesPart = rel.target;
    }
    // Some packages hold these parts without listing them in the relationships, so the usual names
    // beside the workbook part are tried as well.
    if (sharedPart.isEmpty() && pkg.has(folderOf(workbookPart) + QStringLiteral("sharedStrings.xml")))
        sharedPart = folderOf(workbookPart) + QStringLiteral("sharedStrings.xml");
    if (stylesPart.isEmpty() && pkg.has(folderOf(workbookPart) + QStringLiteral("styles.xml")))
        stylesPart = folderOf(workbookPart) + QStringLiteral("styles.xml");

    // Sheet names, their parts and the date system.
    struct Entry {
        QString name, part;
    };
    // Collected in the order of the <sheet> elements, which becomes the order of the sheets in the
    // result; the relationships are a hash and have no order.
    QList<Entry> entries;
    bool date1904 = false;
    {
        QXmlStreamReader xml(workbookXml);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = a.value(QLatin1String("date1904"));
                // Both spellings of an XML boolean count. When the attribute or the whole element
                // is missing, the flag stays false.
                date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                QString rid;
                // The relationship id is the "id" attribute that has a namespace (usually written
                // r:id). Asking only for some namespace makes this independent of the prefix and
                // of the exact address.
                for (const QXmlStreamAttribute& attr : a)
                    if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty()) rid = attr.value().toString();
                const auto rel = rels.constFind(rid);
                if (rel == rels.constEnd() || rel->type != QLatin1String("worksheet")) continue;  // chart sheets
                // Sheet names can carry the same _xHHHH_ escapes as cell texts.
                entries.append({unescape(a.value(QLatin1String("name")).toString()), rel->target});
            }
        }
        if (xml.hasError()) damaged(path, xml.errorString());
    }

    // Both lists are loaded before any sheet, because cells hold only indexes into them.
    const QStringList shared = sharedPart.isEmpty() ? QStringList() : readSharedStrings(pkg, sharedPart);
    const QList<DateKind> styles = stylesPart.isEmpty() ? QList<DateKind>() : readDateStyles(pkg, stylesPart);
    const CellContext ctx{&shared, &styles, date1904};

    Workbook book;
    for (const Entry& e : entries) {
        WorkbookSheet sheet;
        sheet.name = e.name;
        readWorksheet(path, e.part, pkg.read(e.part), ctx, sheet);
        trimSheet(sheet);
        book.sheets.append(std::move(sheet));
    }
    return book;
}

}  // namespace kv::report::excel_detail

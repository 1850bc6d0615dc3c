#pragma once

// Reads cells of a written .xlsx file as the file holds them: whether a cell is a number or a
// text, its stored value and its number format. Header-only: the test binaries that use it link
// libzip through the report library.

#include <QFile>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>

#include <zip.h>

namespace kv::test {

// One part of a zip package ("xl/worksheets/sheet1.xml"), empty when it is not there.
inline QByteArray zipMember(const QString& path, const char* name) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) return {};
    QByteArray out;
    if (zip_file_t* f = zip_fopen(za, name, 0)) {
        char buf[8192];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<qsizetype>(n));
        zip_fclose(f);
    }
    zip_discard(za);
    return out;
}

struct XlsxCell {
    bool present = false;
    QString type;    // "n" for a number (also when the file leaves the type out), "inlineStr", "s", ...
    QString value;   // the <v> of a number, the <t> of an inline text
    QString format;  // the number format code ("General", "0.00", "#,##0.00", ...)
};

// The number format code of the cell format `xfIndex` of a styles part.
inline QString xlsxNumberFormat(const QByteArray& stylesXml, int xfIndex) {
    static const QHash<int, QString> builtIn{{0, QStringLiteral("General")}, {1, QStringLiteral("0")},
                                             {2, QStringLiteral("0.00")},    {3, QStringLiteral("#,##0")},
                                             {4, QStringLiteral("#,##0.00")}, {49, QStringLiteral("@")}};
    QXmlStreamReader xml(stylesXml);
    QHash<int, QString> custom;
    QList<int> xfFormat;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt"))
                custom.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                              xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf"))
                xfFormat << xml.attributes().value(QLatin1String("numFmtId")).toInt();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    const int id = xfIndex >= 0 && xfIndex < xfFormat.size() ? xfFormat[xfIndex] : 0;
    return custom.value(id, builtIn.value(id, QStringLiteral("?%1").arg(id)));
}

// The cell `ref` ("B2") of the first sheet of the workbook at `path`.
inline XlsxCell xlsxCell(const QString& path, const QString& ref) {
    const QByteArray sheetXml = zipMember(path, "xl/worksheets/sheet1.xml");
    XlsxCell cell;
    int style = 0;
    QXmlStreamReader xml(sheetXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("c")) {
            if (cell.present) break;  // the next cell
            if (xml.attributes().value(QLatin1String("r")) != ref) continue;
            cell.present = true;
            cell.type = xml.attributes().value(QLatin1String("t")).toString();
            if (cell.type.isEmpty()) cell.type = QStringLiteral("n");
            style = xml.attributes().value(QLatin1String("s")).toInt();
        } else if (cell.present && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
            cell.value = xml.readElementText();
            break;
        }
    }
    if (cell.present) cell.format = xlsxNumberFormat(zipMember(path, "xl/styles.xml"), style);
    return cell;
}

}  // namespace kv::test

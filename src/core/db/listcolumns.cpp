/*
 * Builds ListColumn settings for the usual kinds of grid column, and the SELECT list that goes
 * with them. Titles are read as UTF-8, so they may be Chinese, while field names are Latin-1.
 */
#include "db/listcolumns.h"

namespace kv::columns {

ListColumn text(const char* field, const char* title, int width, ListColumn::Align align) {
    return ListColumn{QString::fromLatin1(field), QString::fromUtf8(title), width, align};
}

ListColumn first(const char* field, const char* title, int width) {
    ListColumn c = text(field, title, width);
    c.footer = QStringLiteral("合计");
    return c;
}

ListColumn money(const char* field, const char* title, int width, bool sum, bool thousands) {
    // The values are matched to ListColumn by position, so their order must follow its
    // declaration.
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, ListColumn::Align::Right, true, sum};
    c.money = true;
    c.thousands = thousands;
    return c;
}

ListColumn quantity(const char* field, const char* title, int width, bool sum) {
    ListColumn c{QString::fromLatin1(field), QString::fromUtf8(title), width, ListColumn::Align::Right, true, sum};
    c.plainSum = true;
    return c;
}

QString selectOf(const QList<ListColumn>& columns, const QStringList& hidden) {
    QStringList fields{QStringLiteral("id")};
    for (const ListColumn& c : columns) fields << checkedIdentifier(c.field);
    // Columns wldw and lxr with hidden id, lxr and vm_rq give "id, wldw, lxr, vm_rq".
    for (const QString& h : hidden)
        if (!fields.contains(h)) fields << checkedIdentifier(h);
    return fields.join(QStringLiteral(", "));
}

}  // namespace kv::columns

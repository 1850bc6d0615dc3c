#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class Database;

// Where the part-name look-up takes its names from.
enum class PartNameSource {
    Stock,      // the stock table vm64_xsgl_xsd
    Catalogue,  // the parts catalogue vm64_ljzldy
};

// The distinct part names of a source that match a typed text, in the Chinese (pinyin) order of
// the names. An empty text matches every name. Exact: the name, or its ShortCode / WubiCode equal
// to "@@" + text. Fuzzy: the name begins with the text, or the ShortCode begins with "@@" + text,
// or the WubiCode equals "@@" + text. Codes ignore letter case; empty names are not offered.
QStringList partNames(Database& db, PartNameSource source, bool exact, const QString& text);

}  // namespace kv

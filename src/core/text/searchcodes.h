#pragma once

#include <QHash>
#include <QString>

namespace kv {

class Database;

// Pinyin initials of a name, computed on its GBK bytes: a first-level GB2312 character gives the
// capital letter of its pinyin range; any other character is kept as it is (Latin letters keep
// their case, digits stay digits, second-level characters stay themselves).
QString pinyinInitials(const QString& name);
// ShortCode: "@@" + pinyinInitials(name).
QString shortCode(const QString& name);

// Five-stroke initials from the character table kv_xtgl_code, read once into memory.
class WubiTable {
public:
    WubiTable() = default;
    explicit WubiTable(Database& db) { load(db); }
    void load(Database& db);
    bool isLoaded() const { return !first_.isEmpty(); }

    // First five-stroke key of each character that has a row; other characters add nothing.
    QString initials(const QString& name) const;
    // WubiCode: "@@" + initials(name).
    QString code(const QString& name) const { return QStringLiteral("@@") + initials(name); }

private:
    QHash<char32_t, QChar> first_;
};

}  // namespace kv

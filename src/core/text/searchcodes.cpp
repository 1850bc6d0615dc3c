/*
 * Turns names into two kinds of search code. One looks each UTF-16 unit up in a fixed letter
 * table, built on first use by decoding GBK codes, and needs no database. The other looks whole
 * code points up in a map that load() fills, so it finds nothing until that has run. They differ
 * on characters they don't know: the pinyin side keeps them, the five-stroke side drops them.
 */
#include "text/searchcodes.h"

#include "db/database.h"

#include <QStringDecoder>

#include <array>
#include <memory>

namespace kv {

namespace {

// Pinyin ranges of the first level of GB2312 (characters ordered by reading), by GBK code.
struct Range {
    char letter;
    unsigned from, to;
};
// Both bounds are inclusive. I, U and V are missing since no pinyin syllable starts with them.
constexpr Range kRanges[] = {
    {'A', 0xB0A1, 0xB0C4}, {'B', 0xB0C5, 0xB2C0}, {'C', 0xB2C1, 0xB4ED}, {'D', 0xB4EE, 0xB6E9},
    {'E', 0xB6EA, 0xB7A1}, {'F', 0xB7A2, 0xB8C0}, {'G', 0xB8C1, 0xB9FD}, {'H', 0xB9FE, 0xBBF6},
    {'J', 0xBBF7, 0xBFA5}, {'K', 0xBFA6, 0xC0AB}, {'L', 0xC0AC, 0xC2E7}, {'M', 0xC2E8, 0xC4C2},
    {'N', 0xC4C3, 0xC5B5}, {'O', 0xC5B6, 0xC5BD}, {'P', 0xC5BE, 0xC6D9}, {'Q', 0xC6DA, 0xC8BA},
    {'R', 0xC8BB, 0xC8F5}, {'S', 0xC8F6, 0xCBF9}, {'T', 0xCBFA, 0xCDD9}, {'W', 0xCDDA, 0xCEF3},
    {'X', 0xCEF4, 0xD1B8}, {'Y', 0xD1B9, 0xD4D0}, {'Z', 0xD4D1, 0xD7F9},
};

// Letter of every BMP character whose GBK code lies in a range; 0 for all others.
// Built once by decoding each GBK code of the ranges with the GBK converter.
const std::array<char, 0x10000>& letterTable() {
    static const std::unique_ptr<std::array<char, 0x10000>> table = [] {
        auto t = std::make_unique<std::array<char, 0x10000>>();
        t->fill(0);
        QStringDecoder gbk("GBK");
        for (const Range& r : kRanges) {
            for (unsigned w = r.from; w <= r.to; ++w) {
                const unsigned trail = w & 0xFF;
                // Ranges run across lead bytes: 'B' goes on from 0xB0FE to 0xB1A1, and the values
                // between are skipped here.
                if (trail < 0xA1 || trail > 0xFE) continue;  // not a character code
                const char bytes[2] = {char(w >> 8), char(trail)};
                const QString ch = gbk.decode(QByteArrayView(bytes, 2));
                if (gbk.hasError()) {
                    // Clears the error so that one bad code does not mark the good ones after it.
                    gbk.resetState();
                    continue;
                }
                if (ch.size() == 1) (*t)[ch[0].unicode()] = r.letter;
            }
        }
        return t;
    }();
    return *table;
}

}  // namespace

QString pinyinInitials(const QString& name) {
    const auto& table = letterTable();
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const char letter = table[c.unicode()];
        out += letter ? QChar(QLatin1Char(letter)) : c;
    }
    return out;
}

QString shortCode(const QString& name) { return QStringLiteral("@@") + pinyinInitials(name); }

void WubiTable::load(Database& db) {
    // Built aside and moved in at the end, so a second load replaces the old rows instead of
    // adding to them.
    QHash<char32_t, QChar> first;
    QSqlQuery q = db.prepare(QStringLiteral("SELECT CH_HZ, CH_WBJM FROM kv_xtgl_code"));
    Database::run(q);
    while (Database::next(q)) {
        const QString ch = q.value(0).toString();
        const QString code = q.value(1).toString();
        if (ch.isEmpty() || code.isEmpty()) continue;
        const auto ucs = ch.toUcs4();
        if (ucs.size() != 1) continue;
        // With two rows for one character, the one read later wins.
        first.insert(ucs[0], code[0]);
    }
    first_ = std::move(first);
}

QString WubiTable::initials(const QString& name) const {
    QString out;
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t cp = name[i].unicode();
        if (name[i].isHighSurrogate() && i + 1 < n && name[i + 1].isLowSurrogate()) {
            // A surrogate pair is one key in the map, so both halves are consumed here.
            cp = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        const auto it = first_.constFind(cp);
        if (it != first_.cend()) out += *it;
    }
    return out;
}

}  // namespace kv

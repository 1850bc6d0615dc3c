#pragma once

#include <QString>

#include <optional>

namespace kv {

class Database;
class Session;

// The document kinds numbered prefix + LoginDate + "-" + sequence.
// WX: a repair order made from an estimate (new repair orders take their NumberingSet number).
enum class DocKind { XS, BJ, DB, XSTH, RK, RDB, DH, RKTH, PD, TS, GJ, WX };

struct DocKindInfo {
    DocKind kind;
    const char* prefix;     // "XS"
    const char* table;      // header table
    const char* column;     // number column
    bool acrossDays;        // DH: the counter runs on across days
};

const DocKindInfo& docKindInfo(DocKind kind);
std::optional<DocKind> docKindFromPrefix(const QString& prefix);

// The next free number of the kind (not reserved).
QString nextDocNumber(const Session& session, DocKind kind);
// Appends the placeholder header row of an already made number.
void placeholderHeader(const Session& session, DocKind kind, const QString& number);
// Makes the next number and appends its placeholder in one transaction that holds the write
// lock, so two programs never get the same number. Returns the number.
QString reserveDocNumber(const Session& session, DocKind kind);

}  // namespace kv

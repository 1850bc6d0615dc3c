#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

class Database;
class Row;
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

// The user's unfinished document that a new window of the kind takes over: the newest open
// header (`kd` "0", highest `id`) of the current user in `kind`'s header table, other than
// `number`, that no window holds: neither one of this program (`liveNumbers`) nor one of a live
// other program (its document lease). Its columns: `id` and the number column. Call inside the
// adopting transaction; once its lines have moved, drop its lease with adopted().
std::optional<Row> unfinishedToAdopt(const Session& session, DocKind kind, const QString& number, const QStringList& liveNumbers);
// The adopted document's header is gone: its lease (a crashed program's) goes with it.
void adopted(const Session& session, const QString& adoptedNumber);

}  // namespace kv

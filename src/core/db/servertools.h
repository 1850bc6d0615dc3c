#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "db/error.h"

namespace kv::servertools {

// A failure of one of the server's programs: its message is what the program wrote.
class ToolError : public Error {
public:
    using Error::Error;
};

// What a window adds below its own failure message: the program's words when a server program
// failed ("\n\n" + its message), nothing otherwise.
QString details(const Error& e);

// PostgreSQL's own programs for whole databases, started without a shell; they reach the server
// through the same PG* settings as the program (the environment is passed on as it is). A
// program that fails throws ToolError with what it wrote to its error output.

// Writes the database into `file` in pg_dump's custom format (the file is overwritten).
void dump(const QString& database, const QString& file);
// The tables a dump file holds, each with its columns (names as the server keeps them), after
// the whole file has been read through; throws Error when the file is not a whole dump.
QMap<QString, QStringList> tablesInDump(const QString& file);
// Loads a dump file into an empty database, stopping at the first error.
void restore(const QString& file, const QString& database);

}  // namespace kv::servertools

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

// The entries of a dump's table of contents as pg_restore lists them ("<id>; <oids> <kind>
// <schema> <name> <owner>"), comments left out; throws when the file is no dump.
QStringList contents(const QString& file);
// The first entry of the dump `file` that a dump of `ownDatabase` (a database made from the
// program's own schema) could not hold: anything but the rows and key counters of its tables and
// the definitions it has itself (a function, a view or a trigger of its own, another table).
// Empty when there is none.
QString foreignEntry(const QString& file, const QString& ownDatabase);

// Loads the rows of a dump into `database`, a database made from the program's own schema: its
// tables are emptied first, then filled with the dump's rows, and the key counters are set as
// the dump has them; one transaction, nothing kept on a failure. Nothing else of the dump runs on
// the server (no definition, function, setting or statement of its own): the dump is read by
// pg_restore into a file of `workFolder` and only its rows reach the server, each into a table
// and columns of the database that the dump names. Throws Error when the dump names another
// table or column, or holds text that is not UTF-8; DbError with the server's message when the
// rows do not fit.
void loadRows(const QString& file, const QString& database, const QString& workFolder);

}  // namespace kv::servertools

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

// The server could not be reached or refused the login: the message says in the system's words
// what failed and which setting to look at, with the driver's own text below.
class ConnectionError : public DbError {
public:
    using DbError::DbError;
};

// What a window adds below its own failure message: the program's words when a server program
// failed or the server could not be reached ("\n\n" + its message), nothing otherwise.
QString details(const Error& e);

// How a connection to the server failed, as far as the system tells the user apart.
enum class ConnectFailure {
    Unreachable,   // no server at the address or service named, or the service is unknown
    NoPassword,    // the server asks for a password and none was found
    LoginRefused,  // the server refused the login (unknown login, wrong password, not let in)
    Other,         // anything else (a database missing, the server starting up ...)
};
// The user's message for a failure of that kind: what failed and which setting to look at (as
// the README names them), then `driverText`. `Other` gives `driverText` alone.
QString connectionMessage(ConnectFailure kind, const QString& driverText);
// Tries the connection to `database` once more with the same settings to learn how it fails
// (Other when it now succeeds). Never shows or keeps a password.
ConnectFailure probeConnection(const QString& database);
// What each connection of the programs tells the server about itself (application_name): the
// program and this computer's name, so that another station can be told who holds a set.
QByteArray applicationName();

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

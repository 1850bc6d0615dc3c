#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class Database;

// What the login of a computer may do on the shop's server, asked before the work that needs it,
// so that a missing right is named in the system's words instead of failing midway. Each station
// may log in with a login of its own; the account sets belong to one role the logins are members
// of (README, server section). Each check throws Error naming the login and what it lacks.
namespace serverrights {

// Reading and writing every table of the set `db` (shown to the user as `shownName`).
void requireTableUse(Database& db, const QString& shownName);
// Changing the tables `tables` of the set (new columns and indexes): only their owner (or a member
// of the owning role) may; `newTables`: tables are added too, which needs the right to create in
// the set's schema.
void requireSchemaChange(Database& db, const QString& shownName, const QStringList& tables, bool newTables);
// Making a database (a new set, the template, a restore): the acting role needs CREATEDB.
// `admin` is a connection to the maintenance database.
void requireCreateDatabase(Database& admin, const QString& shownName);
// Renaming or dropping the database `database` (`copying`: making a copy of it, the template):
// only its owner (or a member of the owning role) may.
void requireOwner(Database& admin, const QString& database, const QString& shownName, bool copying = false);

}  // namespace serverrights

}  // namespace kv

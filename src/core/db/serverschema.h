#pragma once

#include "db/database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kv {

// The schema files are written once, in SQLite's words. A database of the shop's PostgreSQL
// server is made from the same files: each statement is put into the server's words here
// (keys, dates, string aggregation), and the functions and collations the rules' SQL names
// (kv_units, kv_units_strict, zh, nocase) are made first.

// One schema statement in the server's words.
QString serverStatement(const QString& statement);

// A statement of the rules in the server's words: LIKE ignores the case of Latin letters as
// SQLite's does (ILIKE), a CAST to a number reads texts as SQLite does (kv_real, kv_int,
// kv_num), a derived table gets a name, and "rowid" is the key `id`. Quoted texts and comments
// are left as they are.
QString serverDialect(const QString& sql);

// The functions and collations every server database has before its tables.
QString serverPreamble();

// Makes the functions of a server database made by an earlier version anew from serverPreamble()
// when they differ and the login owns them; true when it did. Nothing on a file.
bool refreshServerFunctions(Database& db);

// Gives the tables of a server database made by an earlier version the storage settings that
// this version makes them with (serverStatement) when they lack them and the login owns them;
// returns the tables changed ("storage t"). Nothing on a file.
QStringList refreshServerStorage(Database& db);

// Makes anew the indexes of a server database made by an earlier version that keep NULL after
// every value where this version keeps it before every value, as SQLite does (serverStatement),
// so that they serve the lists' order again; `wanted` are the template's tables and indexes (in
// SQLite's words). Only indexes the login owns; returns those made anew ("index i"). Nothing on a
// file.
QStringList refreshServerIndexOrder(Database& db, const std::vector<Database::SchemaObject>& wanted);

// Gives a server database made by an earlier version the figures of its lowered bill numbers that
// this version keeps (serverStatement), for the tables the login owns, and gathers them at once;
// returns those added ("statistics s"). Nothing on a file.
QStringList refreshServerStatistics(Database& db, const std::vector<Database::SchemaObject>& wanted);

// The schema files the program carries (in the order they run).
QStringList serverSchemaFiles();

// Runs the schema files on an empty server database, inside one transaction.
void applyServerSchema(Database& db, const QStringList& schemaFiles);

// Copies the five-stroke codes (kv_xtgl_code) of a built template file into a server database.
void copyCodesFromTemplate(Database& server, const QString& templateFile);

}  // namespace kv

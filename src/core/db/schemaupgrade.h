#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class Database;

// Brings a database made by an earlier version up to the template's schema: tables, columns and
// indexes the template has and the database lacks are added; nothing is dropped or changed, no
// row is touched. One transaction. On the server the functions, the tables' storage settings and
// the place of NULL in the indexes are made as this version makes them, too (an index made anew
// takes a while on a big table, once). Returns what was added or made anew ("table t",
// "column t.c", "index i", "functions", "storage t").
QStringList upgradeToTemplate(Database& db, const QString& templatePath);

// Whether a column was added by a later version to a table that sets of earlier versions have
// (vm64_xsgl_khzl_th.th_fs): a set or a backup of an earlier version lacks it and is whole all the
// same, for the upgrade adds it when the set is next opened. Names compared without case.
bool addedByLaterVersion(const QString& table, const QString& column);

}  // namespace kv

#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class Database;

// Brings a database made by an earlier version up to the template's schema: tables, columns and
// indexes the template has and the database lacks are added; nothing is dropped or changed, no
// row is touched. One transaction. On the server the functions and the tables' storage settings
// are made as this version makes them, too. Returns what was added or made anew ("table t",
// "column t.c", "index i", "functions", "storage t").
QStringList upgradeToTemplate(Database& db, const QString& templatePath);

}  // namespace kv

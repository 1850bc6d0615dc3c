#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class Database;

// Brings a database made by an earlier version up to the template's schema: tables, columns and
// indexes the template has and the database lacks are added; nothing is dropped or changed, no
// row is touched. One transaction. Returns what was added ("table t", "column t.c", "index i").
QStringList upgradeToTemplate(Database& db, const QString& templatePath);

}  // namespace kv

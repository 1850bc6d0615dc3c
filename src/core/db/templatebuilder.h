#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace kv {

class Database;

// Five-stroke codes of single characters read from a Rime dictionary (wubi86.dict.yaml):
// character -> its full code (the longest one listed).
QHash<QString, QString> readWubiDictionary(const QString& path);

// Makes a fresh database: runs the schema files in the order given and fills kv_xtgl_code
// from the five-stroke dictionary. The file must not exist yet.
void buildTemplate(const QString& outPath, const QStringList& schemaFiles, const QString& wubiDictPath);

// Runs the schema files on an open database (tests build databases this way too).
void applySchema(Database& db, const QStringList& schemaFiles);

}  // namespace kv

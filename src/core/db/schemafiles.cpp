/*
 * Lists the SQL scripts embedded under the schema resource folder, as full paths sorted by name.
 */
#include "db/serverschema.h"

#include <QDir>

namespace kv {

QStringList serverSchemaFiles() {
    const QDir dir(QStringLiteral(":/kv/schema"));
    QStringList out;
    for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) out << dir.filePath(f);
    return out;
}

}  // namespace kv

#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class Database;

// The names of a dictionary in the order they were added ("order by id asc"), for combo boxes.
// Empty names are left out.
QStringList dictionaryValues(Database& db, const QString& table, const QString& column);

// The partner classes of kv_jbxx_khlb whose flag `khlb` is `kind` ("客户" or "供应商"; a flag
// stored earlier with blanks around it counts as its kind), in the order they were added; the
// class name is the column `khmc`.
QStringList partnerClasses(Database& db, const QString& kind);

}  // namespace kv

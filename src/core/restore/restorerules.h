#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class DataPlace;

// Backup and restore of the program's databases, for the separate restore tool.
class RestoreRules {
public:
    // The databases of the data folder whose names contain "Kvwxdb", in name order.
    static QStringList databases(const DataPlace& place);
    // Copies the database into `file` (which must not exist yet; its folder must).
    static void backup(const DataPlace& place, const QString& dbName, const QString& file);
    // Replaces every row of the database by the rows of the backup file, in one transaction:
    // another program working on the database waits, and either sees all of the old data or all
    // of the restored data. The file must be a backup of a database of this program.
    static void restore(const DataPlace& place, const QString& dbName, const QString& file);
};

}  // namespace kv

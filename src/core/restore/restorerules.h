#pragma once

#include "db/error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kv {

class DataPlace;

// Backup and restore of the program's databases, for the separate restore tool.
class RestoreRules {
public:
    static const QString kNotOurs;  // "数据库还原失败，请检查您选择的备份文件是否正确？"

    // The account-set databases whose names contain "Kvwxdb", in name order.
    static QStringList databases(const DataPlace& place);
    // Copies the database into `file` (which must not exist yet; its folder must).
    static void backup(const DataPlace& place, const QString& dbName, const QString& file);

    // Whether `file` is a database of this system: it holds every table of the template database,
    // each with every column the template gives it, and reads back whole. Fails with kNotOurs.
    // A backup of the other back end (a file copy given to the server, a server dump given to the
    // data folder) is refused the same way, and so is a server dump that holds anything a dump of
    // this system's own schema does not (a function, view, trigger, index or table of its own).
    static Status checkBackupFile(const DataPlace& place, const QString& file, const QString& templatePath);
    // What the tool checks before it asks: no program has the set open and, on the server, no
    // other station's connection is on it (DataPlace::kInUse, naming who holds it, see
    // DataPlace::requireAlone), then the file is ours.
    static Status checkRestore(const DataPlace& place, const QString& dbName, const QString& file,
                               const QString& templatePath);
    // The question asked before anything is replaced.
    static QString question(const QString& dbName, const QString& file);

    // Replaces every row of the database by the rows of the backup file, in one transaction (on
    // the server: the backup's rows loaded into a new database made from the program's own
    // schema, which takes the set's place when whole),
    // after the checks above and after a safety copy of the set's current data into the backup
    // folder (named as the backup window names its files). The set is held for the restore from
    // the checks to the end: a program cannot open it meanwhile, and a set a program has open is
    // refused with nothing changed. Returns the safety copy's path.
    static Result<QString> restore(const DataPlace& place, const QString& dbName, const QString& file,
                                   const QString& templatePath, const QDateTime& at = QDateTime::currentDateTime());
};

}  // namespace kv

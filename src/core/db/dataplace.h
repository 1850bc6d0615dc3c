#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

namespace kv {

class Database;

// The data folder: one SQLite file per account set ("<name>.db"), the main set Kvwxdb among
// them, and the backup folder BACKUPDATA. Default: the per-user data folder; KV_DATA_DIR overrides.
class DataPlace {
public:
    static const QString kMainDb;  // "Kvwxdb"

    explicit DataPlace(QString dir);
    static DataPlace fromEnvironment();

    const QString& dir() const { return dir_; }
    QString backupDir() const;
    // File of an account-set database; throws Error for a name that is not a plain name.
    QString databasePath(const QString& dbName) const;
    bool exists(const QString& dbName) const;

    static bool isValidDbName(const QString& dbName);

    // Makes the folder, its BACKUPDATA and the main database (from the template) when missing.
    void ensureReady(const QString& templatePath) const;
    // A new database copied from the template; the built-in users get `firstAdminPassword` as hash.
    void createFromTemplate(const QString& dbName, const QString& templatePath, const QString& firstAdminPassword) const;

    std::unique_ptr<Database> openDatabase(const QString& dbName) const;

private:
    QString dir_;
};

// The template database: KV_TEMPLATE, else beside the program, else where the build made it.
QString findTemplate();

// The one backup routine: a consistent copy of the open database into `folder`, named
// dbName + "_" + yyyyMMddhhmmss + ".bak". Returns the file written; throws on failure.
QString backupDatabase(Database& db, const QString& folder, const QString& dbName, const QDateTime& at);
// The same copy into a file the user named; an existing file is never overwritten.
void backupDatabaseTo(Database& db, const QString& file);
// The backup file name of a database at a moment: dbName + "_" + yyyyMMddhhmmss + ".bak".
QString backupFileName(const QString& dbName, const QDateTime& at);

}  // namespace kv

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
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
    // The same, each built-in user getting the stored password (hash) `storedPasswordOf(dlxm)`.
    void createFromTemplate(const QString& dbName, const QString& templatePath,
                            const std::function<QString(const QString& dlxm)>& storedPasswordOf) const;

    std::unique_ptr<Database> openDatabase(const QString& dbName) const;

    // When the main database is missing: the other account-set databases and the backups that
    // the folder still holds (full paths). Non-empty means the main database was lost or moved,
    // not that this is a first start.
    QStringList dataWithoutMain() const;

    // A set's use mark, held while a program has the set open and kept by the system until the
    // holder closes it or ends (a crash included). Many users share a set; the restore needs it
    // alone. Release by destroying the handle.
    class UseLock {
    public:
        ~UseLock();
        UseLock(const UseLock&) = delete;
        UseLock& operator=(const UseLock&) = delete;

    private:
        friend class DataPlace;
        explicit UseLock(int fd) : fd_(fd) {}
        int fd_;
    };
    static const QString kInUse;      // the set is open in a program: no restore
    static const QString kRestoring;  // a restore runs on the set: no program may open it
    // Marks the set as in use; throws Error(kRestoring) while a restore holds it.
    std::unique_ptr<UseLock> lockForUse(const QString& dbName) const;
    // Takes the set for a restore; throws Error(kInUse) while a program has it open.
    std::unique_ptr<UseLock> lockForRestore(const QString& dbName) const;

private:
    std::unique_ptr<UseLock> takeLock(const QString& dbName, bool exclusive) const;
    QString dir_;
};

// Makes `dir` (and its parents) when missing; the folder itself readable by its owner only.
void makePrivateFolder(const QString& dir);

// The template database: KV_TEMPLATE, else beside the program, else where the build made it.
QString findTemplate();

// The one backup routine: a consistent copy of the open database into `folder`, named
// dbName + "_" + yyyyMMddhhmmss + ".bak"; when a file of that name exists already, the name gets
// "_2", "_3" ... before ".bak". Returns the file written; throws on failure.
QString backupDatabase(Database& db, const QString& folder, const QString& dbName, const QDateTime& at);
// The same copy into a file the user named: the file is made new, readable by its owner only,
// never over an existing file and never through a symbolic link at its name.
void backupDatabaseTo(Database& db, const QString& file);

// The backup file name of a database at a moment: dbName + "_" + yyyyMMddhhmmss + ".bak".
QString backupFileName(const QString& dbName, const QDateTime& at);

}  // namespace kv

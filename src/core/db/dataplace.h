#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kv {

class Database;
class Row;

// Where the account sets live. By default the data folder: one SQLite file per account set
// ("<name>.db"), the main set Kvwxdb among them. A shop with a PostgreSQL server keeps each set
// as a database of that server (Kvwxdb, Kvwxdb1 ...); host, port, user and password are then
// PostgreSQL's own settings (PGHOST, PGPORT, PGUSER, ~/.pgpass). Either way the backup folder
// BACKUPDATA is in the local data folder (default: the per-user data folder; KV_DATA_DIR overrides).
class DataPlace {
public:
    static const QString kMainDb;  // "Kvwxdb"

    // Told what is being done during work that takes a while (making the server's template, a
    // set's database), for the splash window to show.
    using Progress = std::function<void(const QString& what)>;

    // The data folder with its SQLite files.
    explicit DataPlace(QString dir);
    // The server's databases; `dir` is the local data folder (backups). Every database name gets
    // `namePrefix` in front on the server (empty for a shop; tests keep their sets apart with it).
    static DataPlace server(QString dir, QString namePrefix = {});
    // The back end the shop chose (see serverChosen) and the local data folder.
    static DataPlace fromEnvironment();
    // Whether the shop uses its server: KV_SERVER ("1"/"0"), else `server=true` under [database]
    // in Korvex.conf of the user's configuration folder.
    static bool serverChosen();
    static QString settingsFile();

    bool onServer() const { return server_; }
    const QString& dir() const { return dir_; }
    QString backupDir() const;
    // File of an account-set database, or its database name on the server; throws Error for a
    // name that is not a plain name.
    QString databasePath(const QString& dbName) const;
    bool exists(const QString& dbName) const;
    // Whether a new set may not take this name: its database exists, or files of one are left.
    bool nameTaken(const QString& dbName) const;
    // The account-set databases whose names contain "Kvwxdb", in name order.
    QStringList databases() const;
    // Where a set lives, as the user is told: the data folder, or the server.
    QString shownPlace() const;
    QString shownName(const QString& dbName) const;

    static bool isValidDbName(const QString& dbName);

    // Makes the folder, its BACKUPDATA and the main database (from the template) when missing.
    void ensureReady(const QString& templatePath, const Progress& progress = {}) const;
    // A new database copied from the template; the built-in users get `firstAdminPassword` as hash.
    void createFromTemplate(const QString& dbName, const QString& templatePath, const QString& firstAdminPassword,
                            const Progress& progress = {}) const;
    // The same, each built-in user getting the stored password (hash) `storedPasswordOf(dlxm)`.
    void createFromTemplate(const QString& dbName, const QString& templatePath,
                            const std::function<QString(const QString& dlxm)>& storedPasswordOf, const Progress& progress = {}) const;
    // Removes a set's database. False, with nothing removed, while a program (of this or
    // another computer) has it open.
    bool dropDatabase(const QString& dbName) const;

    std::unique_ptr<Database> openDatabase(const QString& dbName) const;

    // When the main database is missing: the other account-set databases and the backups that
    // the folder still holds (full paths). Non-empty means the main database was lost or moved,
    // not that this is a first start.
    QStringList dataWithoutMain() const;

    // A set's use mark, held while a program has the set open and kept by the system until the
    // holder closes it or ends (a crash included). Many users share a set; the restore needs it
    // alone. Release by destroying the handle. On the server the mark is a lock of a session
    // of the server's maintenance database, so that every computer sees it.
    class UseLock {
    public:
        ~UseLock();
        UseLock(const UseLock&) = delete;
        UseLock& operator=(const UseLock&) = delete;

    private:
        friend class DataPlace;
        explicit UseLock(int fd);
        explicit UseLock(std::unique_ptr<Database> session);
        int fd_ = -1;
        std::unique_ptr<Database> session_;
    };
    static const QString kInUse;      // the set is open in a program: no restore
    static const QString kRestoring;  // a restore runs on the set: no program may open it
    // Marks the set as in use; throws Error(kRestoring) while a restore holds it.
    std::unique_ptr<UseLock> lockForUse(const QString& dbName) const;
    // Takes the set for a restore; throws Error(kInUse) while a program has it open (on the
    // server naming the computers and programs that hold it, see inUse).
    std::unique_ptr<UseLock> lockForRestore(const QString& dbName) const;
    // On the server: throws Error(kInUse, naming them) while a connection is on the set's
    // database that this login may not end (another station's program, tool or psql session),
    // which would keep a restore from putting the restored data in its place; those it may end
    // the restore ends (see replaceFromDump). Nothing on a data folder, where the use mark tells
    // it all.
    void requireAlone(const QString& dbName) const;
    // kInUse followed by who holds the set, one line each (as describeSessions gives them).
    static QString inUse(const QStringList& holders);
    // Who the sessions of pg_stat_activity are (rows of usename, application_name, addr,
    // client_hostname and port), one line each, as far as the server tells this login: the
    // computer (its name as the programs of this system give it, else the address it connects
    // from, or the server's own computer for its local socket), the login and the program. A
    // session whose origin the server keeps from this login is named by its login and program
    // alone.
    static QStringList describeSessions(const std::vector<Row>& sessions);

    // On the server: loads the rows of a dump file (pg_dump's custom format) into a new database
    // made from the program's own schema (`templatePath`'s, see serverTemplate), lets `isWhole`
    // look at it, and only then puts it in the place of the set; the set's old database stays
    // until the new one is in place. Nothing of the dump but its rows reaches the server, and a
    // dump that holds anything the program's own schema does not (another table, a function, a
    // view, a trigger) is refused before anything is made. Connections left on the old database
    // (none of them a program's use: the caller holds the set for the restore) are ended. Throws
    // Error with the tool's or the server's message, or `refused` when the dump holds something
    // else or `isWhole` says no.
    void replaceFromDump(const QString& dbName, const QString& file, const QString& templatePath,
                         const std::function<bool(Database&)>& isWhole, const QString& refused) const;

    // The server's template database of this program's schema and `templatePath`'s codes:
    // made once (the first program to need it makes it, under a lock), then every new set is a
    // copy of it. Its name ("kv_tpl_" + a digest of what it is made of) changes with the schema.
    static QString serverTemplate(const QString& templatePath, const Progress& progress = {});

    // The statement that makes a new empty database `name` on the server, its texts compared by
    // their bytes (the C collation) whatever the server's own locale; sets are copies of the
    // template database made so.
    static QString newServerDatabase(Database& admin, const QString& name);

    // The server's maintenance database (making, renaming and dropping databases).
    static std::unique_ptr<Database> openMaintenance();

private:
    std::unique_ptr<UseLock> takeLock(const QString& dbName, bool exclusive) const;
    QString dir_;
    bool server_ = false;
    QString prefix_;
};

// Makes `dir` (and its parents) when missing; the folder itself readable by its owner only.
void makePrivateFolder(const QString& dir);

// The template database: KV_TEMPLATE, else beside the program (the build folder), else the
// installed one in the program's data folder (bin/../share/korvex).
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

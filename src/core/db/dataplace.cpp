#include "db/dataplace.h"

#include "db/database.h"
#include "db/serverrights.h"
#include "db/serverschema.h"
#include "db/servertools.h"
#include "shell/passwords.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

const QString DataPlace::kMainDb = QStringLiteral("Kvwxdb");
const QString DataPlace::kInUse = QStringLiteral("数据库正在使用中，请先退出Korvex软件后再还原数据库！");
const QString DataPlace::kRestoring = QStringLiteral("数据库正在还原，请等还原完成后再打开！");

void makePrivateFolder(const QString& dir) {
    const bool existed = QFileInfo(dir).isDir();
    if (!existed && !QDir().mkpath(dir)) throw Error(QStringLiteral("无法建立数据文件夹：%1").arg(dir));
    // A folder of business data and password hashes: its owner only, also when an earlier
    // version left it open to others.
    const QFileInfo info(dir);
    if (info.isSymLink()) return;
    if (!existed || info.ownerId() == ::getuid())
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

DataPlace::DataPlace(QString dir) : dir_(QDir::cleanPath(std::move(dir))) {}

DataPlace DataPlace::server(QString dir, QString namePrefix) {
    DataPlace p(std::move(dir));
    p.server_ = true;
    p.prefix_ = std::move(namePrefix);
    return p;
}

QString DataPlace::settingsFile() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Korvex/Korvex.conf");
}

bool DataPlace::serverChosen() {
    const QByteArray env = qgetenv("KV_SERVER").trimmed().toLower();
    if (!env.isEmpty()) return env == "1" || env == "true" || env == "yes" || env == "on";
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    return settings.value(QStringLiteral("database/server"), false).toBool();
}

DataPlace DataPlace::fromEnvironment() {
    QString dir;
    const QByteArray env = qgetenv("KV_DATA_DIR");
    if (!env.isEmpty()) {
        dir = QString::fromLocal8Bit(env);
    } else {
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
        dir = base + QStringLiteral("/Korvex");
    }
    return serverChosen() ? server(dir) : DataPlace(dir);
}

std::unique_ptr<Database> DataPlace::openMaintenance() { return Database::openServer(QStringLiteral("postgres")); }

namespace {

// A database name in a statement: our names are plain (checked), kept in their case.
QString quotedName(const QString& name) { return u'"' + checkedIdentifier(name) + u'"'; }

bool serverHas(Database& admin, const QString& name) {
    return admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), name}}).toInt() > 0;
}

// Two programs making or dropping the same database wait for each other (key: the name).
constexpr int kSetLockClass = 0x4b56;       // the sets' use marks
constexpr int kBuildLockClass = 0x4b57;     // making a set's database

// The files of one SQLite database, the database itself last.
QStringList databaseFiles(const QString& path) {
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal"), path};
}

// Names the server keeps for a while during a make or a restore; never a set of their own.
const QString kBuilding = QStringLiteral("__new");
const QString kReplaced = QStringLiteral("__old");

// What describeSessions reads of a session in pg_stat_activity. The server shows a login the
// address, host name and port of another login's session only with the right to read its
// statistics (pg_read_all_stats); without it they come back NULL.
const QString kSessionColumns =
    QStringLiteral("usename, application_name, host(client_addr) AS addr, client_hostname, client_port AS port");

// A connection just closed lingers a moment in the server's list while its process ends (the
// programs of this system wait for that as they close; one of an earlier release does not): the
// connections to database `name` (other than `admin`'s own, and only those that meet `condition`
// when one is given) that are still listed after up to a second. The server's own upkeep of the
// database (an autovacuum worker, which it starts by itself at any time) is no one's connection
// and has no login, which every login sees (not so its kind, hidden with most of another login's
// session): the server ends it when the database is dropped or renamed.
std::vector<Row> connectionsTo(Database& admin, const QString& name, const QString& condition = {}) {
    const QString sql = QStringLiteral("SELECT %1 FROM pg_stat_activity WHERE datname = :n AND pid <> pg_backend_pid() "
                                       "AND usesysid IS NOT NULL%2")
                            .arg(kSessionColumns, condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition);
    for (int tries = 0;; ++tries) {
        std::vector<Row> rows = admin.select(sql, {{QStringLiteral("n"), name}});
        if (rows.empty() || tries == 20) return rows;
        QThread::msleep(50);
    }
}

// A session that this login may not end (pg_terminate_backend): another station's, under a login
// whose rights this one does not have.
const QString kNotEndable = QStringLiteral(
    "NOT (pg_has_role(usesysid, 'USAGE') OR (pg_has_role('pg_signal_backend', 'USAGE') "
    "AND NOT coalesce((SELECT rolsuper FROM pg_roles r WHERE r.oid = usesysid), false)))");

// The built-in users without a password get the one `storedPasswordOf` names.
void setBuiltInPasswords(Database& db, const std::function<QString(const QString& dlxm)>& storedPasswordOf) {
    Transaction tx(db);
    for (const Row& u : db.select(QStringLiteral("SELECT id, dlxm FROM vm64_users WHERE kv_yhbs='1' AND (dlmm IS NULL OR dlmm='')")))
        db.exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h WHERE id=:id"),
                {{QStringLiteral("h"), storedPasswordOf(u.text(QStringLiteral("dlxm")))}, {QStringLiteral("id"), u.id()}});
    tx.commit();
}

}  // namespace

QString DataPlace::newServerDatabase(Database& admin, const QString& name) {
    // Texts compare by their bytes, as in a data file, whatever locale the server was set up
    // with: under a language's rules a locale may pass over '-' and '.' (the day's numbers are
    // found between "XS<date>-" and "XS<date>."), and the server's order of texts would differ
    // from the file's. Names are sorted by the explicit collation zh.
    const bool ownProvider = admin.scalar(QStringLiteral("SELECT current_setting('server_version_num')::int")).toInt() >= 150000;
    return QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'%2 TEMPLATE template0")
        .arg(quotedName(name), ownProvider ? QStringLiteral(" LOCALE_PROVIDER libc") : QString());
}

QString DataPlace::serverTemplate(const QString& templatePath, const Progress& progress) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    QStringList inputs = serverSchemaFiles();
    inputs << templatePath;
    for (const QString& f : inputs) {
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("无法读取：%1").arg(f));
        const QByteArray bytes = file.readAll();
        h.addData(bytes);
        // The statements as the server runs them: a template made by a version that put them into
        // the server's words otherwise (an index's order, a table's storage) is not used.
        if (f != templatePath)
            for (const QString& statement : splitSqlScript(QString::fromUtf8(bytes))) h.addData(serverStatement(statement).toUtf8());
    }
    h.addData(serverPreamble().toUtf8());
    auto admin = openMaintenance();
    // How the database is made is part of what it is (a template made under an older rule is not used).
    h.addData(newServerDatabase(*admin, QStringLiteral("kv")).toUtf8());
    const QString name = QStringLiteral("kv_tpl_") + QString::fromLatin1(h.result().toHex().left(12));
    admin->exec(QStringLiteral("SELECT pg_advisory_lock(%1, 0)").arg(kBuildLockClass));
    try {
        if (!serverHas(*admin, name)) {
            serverrights::requireCreateDatabase(*admin, name);
            if (progress) progress(QStringLiteral("正在数据库服务器上建立模板数据库（只在第一次使用时）……"));
            const QString building = name + kBuilding;
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(building)));
            admin->exec(newServerDatabase(*admin, building));
            {
                auto db = Database::openServer(building);
                applyServerSchema(*db, serverSchemaFiles());
                copyCodesFromTemplate(*db, templatePath);
            }
            admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(building), quotedName(name)));
        }
    } catch (...) {
        admin->exec(QStringLiteral("SELECT pg_advisory_unlock(%1, 0)").arg(kBuildLockClass));
        throw;
    }
    admin->exec(QStringLiteral("SELECT pg_advisory_unlock(%1, 0)").arg(kBuildLockClass));
    return name;
}

QString DataPlace::backupDir() const { return dir_ + QStringLiteral("/BACKUPDATA"); }

bool DataPlace::isValidDbName(const QString& dbName) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return re.match(dbName).hasMatch();
}

QString DataPlace::databasePath(const QString& dbName) const {
    if (!isValidDbName(dbName)) throw Error(QStringLiteral("无效的数据库名称：%1").arg(dbName));
    if (server_) return prefix_ + dbName;
    return dir_ + u'/' + dbName + QStringLiteral(".db");
}

bool DataPlace::exists(const QString& dbName) const {
    if (server_) return serverHas(*openMaintenance(), databasePath(dbName));
    return QFileInfo(databasePath(dbName)).isFile();
}

bool DataPlace::nameTaken(const QString& dbName) const {
    if (server_) return exists(dbName);
    for (const QString& f : databaseFiles(databasePath(dbName)))
        if (QFileInfo(f).exists() || QFileInfo(f).isSymLink()) return true;
    return false;
}

QStringList DataPlace::databases() const {
    QStringList out;
    if (server_) {
        for (const Row& r : openMaintenance()->select(
                 QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND left(datname, :l) = :p"),
                 {{QStringLiteral("l"), int(prefix_.size())}, {QStringLiteral("p"), prefix_}})) {
            const QString name = r.text(QStringLiteral("datname")).mid(prefix_.size());
            if (name.contains(kMainDb) && isValidDbName(name) && !name.endsWith(kBuilding) && !name.endsWith(kReplaced)) out << name;
        }
        out.sort();
        return out;
    }
    for (const QFileInfo& f : QDir(dir_).entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)) {
        const QString name = f.completeBaseName();
        if (name.contains(kMainDb) && isValidDbName(name)) out << name;
    }
    return out;
}

QString DataPlace::shownPlace() const {
    return server_ ? QStringLiteral("数据库服务器") : QStringLiteral("数据文件夹") + QDir::toNativeSeparators(dir_);
}

QString DataPlace::shownName(const QString& dbName) const { return server_ ? dbName : dbName + QStringLiteral(".db"); }

void DataPlace::ensureReady(const QString& templatePath, const Progress& progress) const {
    makePrivateFolder(dir_);
    makePrivateFolder(backupDir());
    if (!exists(kMainDb)) createFromTemplate(kMainDb, templatePath, passwords::firstAdminPassword(), progress);
}

QStringList DataPlace::dataWithoutMain() const {
    QStringList found;
    if (exists(kMainDb)) return found;
    if (server_) {
        for (const QString& name : databases())
            if (name != kMainDb) found << name;
    } else {
        for (const QFileInfo& f : QDir(dir_).entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
            if (f.completeBaseName() != kMainDb) found << f.absoluteFilePath();
    }
    for (const QFileInfo& f : QDir(backupDir()).entryInfoList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name))
        found << f.absoluteFilePath();
    return found;
}

DataPlace::UseLock::UseLock(int fd) : fd_(fd) {}

DataPlace::UseLock::UseLock(std::unique_ptr<Database> session) : session_(std::move(session)) {}

DataPlace::UseLock::~UseLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the system drop the lock
    if (!session_) return;
    // The mark given back by the session itself, before it closes: a restore started as soon as
    // this program is done finds the set free. (Ending the session would end it too, but only
    // when the server's process of the session has ended.)
    try {
        session_->exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    } catch (const Error&) {
        // A session already lost: the server ends its locks with it.
    }
}

std::unique_ptr<DataPlace::UseLock> DataPlace::takeLock(const QString& dbName, bool exclusive) const {
    if (server_) {
        const QString name = databasePath(dbName);
        auto session = openMaintenance();
        const bool got = session->scalar(QStringLiteral("SELECT %1(%2, hashtext(:n))")
                                             .arg(exclusive ? QStringLiteral("pg_try_advisory_lock") : QStringLiteral("pg_try_advisory_lock_shared"))
                                             .arg(kSetLockClass),
                                         {{QStringLiteral("n"), name}})
                             .toBool();
        if (!got && exclusive) {
            // The programs that hold its mark, asked on the session that was refused.
            const auto holders = session->select(
                QStringLiteral("SELECT %1 FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND pid IN (SELECT pid FROM pg_locks "
                               "WHERE locktype = 'advisory' AND granted AND classid::bigint = %2 AND objsubid = 2 "
                               "AND objid::bigint = (hashtext(:n)::bigint & 4294967295) "
                               "AND database = (SELECT oid FROM pg_database WHERE datname = current_database()))")
                    .arg(kSessionColumns)
                    .arg(kSetLockClass),
                {{QStringLiteral("n"), name}});
            throw Error(inUse(describeSessions(holders)));
        }
        if (!got) throw Error(kRestoring);
        return std::unique_ptr<UseLock>(new UseLock(std::move(session)));
    }
    const QString path = databasePath(dbName) + QStringLiteral(".lock");
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw Error(QStringLiteral("无法打开数据库的使用标记：%1").arg(path));
    int rc;
    do {
        rc = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) throw Error(exclusive ? kInUse : kRestoring);
        throw Error(QStringLiteral("无法打开数据库的使用标记：%1").arg(path));
    }
    return std::unique_ptr<UseLock>(new UseLock(fd));
}

std::unique_ptr<DataPlace::UseLock> DataPlace::lockForUse(const QString& dbName) const { return takeLock(dbName, false); }

QStringList DataPlace::describeSessions(const std::vector<Row>& sessions) {
    QStringList out;
    for (const Row& r : sessions) {
        QString program = r.text(QStringLiteral("application_name"));
        QString computer = r.text(QStringLiteral("client_hostname"));
        // The programs of this system name themselves "program@computer".
        if (const qsizetype at = program.indexOf(u'@'); at >= 0) {
            if (computer.isEmpty()) computer = program.mid(at + 1);
            program.truncate(at);
        }
        const QString addr = r.text(QStringLiteral("addr"));
        if (computer.isEmpty()) computer = addr;
        else if (!addr.isEmpty() && addr != computer) computer += QStringLiteral("（%1）").arg(addr);
        // Port -1: through the server's own socket, so on the server's computer. No port at all:
        // the server does not tell this login where the session comes from.
        if (computer.isEmpty() && !r.isNull(QStringLiteral("port")) && r.value(QStringLiteral("port")).toInt() == -1)
            computer = QStringLiteral("数据库服务器本机");
        QStringList parts;
        if (!computer.isEmpty()) parts << QStringLiteral("计算机 %1").arg(computer);
        parts << QStringLiteral("登录 %1").arg(r.text(QStringLiteral("usename")));
        if (!program.isEmpty()) parts << QStringLiteral("程序 %1").arg(program);
        const QString line = QStringLiteral("    ") + parts.join(QStringLiteral("，"));
        if (!out.contains(line)) out << line;
    }
    return out;
}

QString DataPlace::inUse(const QStringList& holders) {
    if (holders.isEmpty()) return kInUse;
    return kInUse + QStringLiteral("\n\n正在使用这个帐套的有：\n") + holders.join(u'\n');
}

void DataPlace::requireAlone(const QString& dbName) const {
    if (!server_) return;
    // Those this login may end (its own computer's: a psql session, a tool) the restore ends when
    // it puts the new data in place; one it may not end would keep it from that, after the load.
    const auto others = connectionsTo(*openMaintenance(), databasePath(dbName), kNotEndable);
    if (!others.empty()) throw Error(inUse(describeSessions(others)));
}

std::unique_ptr<DataPlace::UseLock> DataPlace::lockForRestore(const QString& dbName) const {
    return takeLock(dbName, true);
}

void DataPlace::createFromTemplate(const QString& dbName, const QString& templatePath, const QString& firstAdminPassword,
                                   const Progress& progress) const {
    const QString h = passwords::hash(firstAdminPassword);
    createFromTemplate(dbName, templatePath, [&h](const QString&) { return h; }, progress);
}

void DataPlace::createFromTemplate(const QString& dbName, const QString& templatePath,
                                   const std::function<QString(const QString& dlxm)>& storedPasswordOf, const Progress& progress) const {
    const QString target = databasePath(dbName);
    if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile())
        throw Error(QStringLiteral("找不到模板数据库：%1").arg(templatePath));
    const auto making = [&] {
        if (progress) progress(QStringLiteral("正在建立帐套数据库%1……").arg(dbName));
    };
    if (server_) {
        // Made under a name of its own and renamed when whole: a set is there complete or not at all.
        auto admin = openMaintenance();
        const Params key{{QStringLiteral("n"), target}};
        admin->exec(QStringLiteral("SELECT pg_advisory_lock(%1, hashtext(:n))").arg(kBuildLockClass), key);
        const QString temp = target + kBuilding;
        try {
            if (serverHas(*admin, target)) throw Error(QStringLiteral("数据库已经存在：%1").arg(dbName));
            serverrights::requireCreateDatabase(*admin, dbName);
            const QString tpl = serverTemplate(templatePath, progress);
            serverrights::requireOwner(*admin, tpl, tpl, true);
            making();
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(temp)));
            admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(quotedName(temp), quotedName(tpl)));
            try {
                {
                    auto db = Database::openServer(temp);
                    setBuiltInPasswords(*db, storedPasswordOf);
                }
                admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(temp), quotedName(target)));
            } catch (...) {
                try {
                    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(temp)));
                } catch (const Error&) {
                }
                throw;
            }
        } catch (...) {
            admin->exec(QStringLiteral("SELECT pg_advisory_unlock(%1, hashtext(:n))").arg(kBuildLockClass), key);
            throw;
        }
        admin->exec(QStringLiteral("SELECT pg_advisory_unlock(%1, hashtext(:n))").arg(kBuildLockClass), key);
        return;
    }
    if (QFileInfo::exists(target)) throw Error(QStringLiteral("数据库已经存在：%1").arg(dbName));
    making();
    const QString temp = target + QStringLiteral(".new");
    QFile::remove(temp);
    if (!QFile::copy(templatePath, temp)) throw Error(QStringLiteral("无法复制模板数据库到：%1").arg(temp));
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        auto db = Database::open(temp);
        setBuiltInPasswords(*db, storedPasswordOf);
        db->checkpoint();
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    QFile::remove(temp + QStringLiteral("-wal"));
    QFile::remove(temp + QStringLiteral("-shm"));
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        throw Error(QStringLiteral("无法建立数据库：%1").arg(target));
    }
}

bool DataPlace::dropDatabase(const QString& dbName) const {
    const QString path = databasePath(dbName);
    if (server_) {
        // A program's use mark, or any connection at all (a tool, a station of an older
        // version): the database stays.
        std::unique_ptr<UseLock> alone;
        try {
            alone = lockForRestore(dbName);
        } catch (const Error&) {
            return false;
        }
        auto admin = openMaintenance();
        if (!serverHas(*admin, path)) return true;
        const auto connected = [&] { return !connectionsTo(*admin, path).empty(); };
        // A login that may not drop it is told so whether or not it is in use.
        serverrights::requireOwner(*admin, path, dbName);
        // Asked before dropping: the server itself would wait a while for them to go before it refuses.
        if (connected()) return false;
        try {
            admin->exec(QStringLiteral("DROP DATABASE %1").arg(quotedName(path)));
        } catch (const DbError&) {
            if (connected()) return false;  // one came meanwhile
            throw;
        }
        return true;
    }
    if (QFileInfo::exists(path)) {
        {
            // Leaving WAL mode needs the only connection to the file: a set that another program
            // has open is refused here instead of being deleted under it.
            auto set = Database::open(path);
            try {
                set->scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
            } catch (const DbError&) {
                return false;
            }
        }
    }
    for (const QString& f : databaseFiles(path))
        if (QFileInfo::exists(f) && !QFile::remove(f)) throw Error(QStringLiteral("无法删除数据库文件：%1").arg(f));
    return true;
}

void DataPlace::replaceFromDump(const QString& dbName, const QString& file, const QString& templatePath,
                                const std::function<bool(Database&)>& isWhole, const QString& refused) const {
    const QString target = databasePath(dbName);
    const QString fresh = target + kBuilding;
    const QString old = target + kReplaced;
    // The new database is made from the program's own schema, as a new set is, and only the
    // dump's rows go into it: a dump that holds anything but this schema's own is refused first.
    const QString tpl = serverTemplate(templatePath);
    if (!servertools::foreignEntry(file, tpl).isEmpty()) throw Error(refused);
    auto admin = openMaintenance();
    serverrights::requireCreateDatabase(*admin, dbName);
    serverrights::requireOwner(*admin, tpl, tpl, true);
    serverrights::requireOwner(*admin, target, dbName);
    auto dropFresh = [&] {
        try {
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(fresh)));
        } catch (const Error&) {
        }
    };
    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(fresh)));
    admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(quotedName(fresh), quotedName(tpl)));
    try {
        servertools::loadRows(file, fresh, backupDir());
        bool whole = false;
        {
            auto db = Database::openServer(fresh);
            whole = isWhole(*db);
        }
        if (!whole) throw Error(refused);
    } catch (...) {
        dropFresh();
        throw;
    }
    // The swap: the old database out of the way under a name of its own, the new one in.
    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(old)));
    for (int attempt = 1;; ++attempt) {
        // Each one that may be ended (another station's login may not end this one's: the rename
        // then waits and fails with the server's words).
        for (const Row& r : admin->select(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = :n AND pid <> pg_backend_pid()"),
                                          {{QStringLiteral("n"), target}})) {
            try {
                admin->exec(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{QStringLiteral("p"), r.value(QStringLiteral("pid"))}});
            } catch (const DbError&) {
            }
        }
        try {
            admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(target), quotedName(old)));
            break;
        } catch (const DbError&) {
            if (attempt >= 5) {
                dropFresh();
                throw;
            }
            QThread::msleep(200);
        }
    }
    try {
        admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(fresh), quotedName(target)));
    } catch (...) {
        admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(old), quotedName(target)));
        dropFresh();
        throw;
    }
    try {
        admin->exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quotedName(old)));
    } catch (const Error&) {
        // The restore is done; the old data is kept under its own name for the next restore to clear.
    }
}

std::unique_ptr<Database> DataPlace::openDatabase(const QString& dbName) const {
    if (server_) {
        auto db = Database::openServer(databasePath(dbName));
        serverrights::requireTableUse(*db, dbName);
        return db;
    }
    return Database::open(databasePath(dbName), Database::Open::MustExist);
}

QString findTemplate() {
    const QByteArray env = qgetenv("KV_TEMPLATE");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString name = QStringLiteral("Kvwxdb.template.db");
    if (!QCoreApplication::instance()) return name;
    // The build puts it beside the programs; an installed program keeps it with its data files
    // (bin/../share/korvex), wherever the whole was installed to.
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(name);
    if (QFileInfo::exists(beside)) return beside;
    return QDir::cleanPath(programDir.filePath(QStringLiteral(KV_DATA_FROM_PROGRAM "/") + name));
}

QString backupFileName(const QString& dbName, const QDateTime& at) {
    return dbName + u'_' + at.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".bak");
}

namespace {

// Writes all of `from` into a new file `to`: made exclusively with owner-only mode, never through
// a symbolic link and never over a file that exists. A failure leaves no part of `to` behind.
void copyIntoNewFile(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("无法读取备份数据：%1").arg(from));
    const QByteArray native = QFile::encodeName(to);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) throw Error(QStringLiteral("备份文件已经存在：%1").arg(to));
        throw Error(QStringLiteral("无法建立备份文件：%1").arg(to));
    }
    bool ok = true;
    while (ok) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty()) {
            ok = !source.error();
            break;
        }
        qsizetype done = 0;
        while (ok && done < chunk.size()) {
            const ssize_t n = ::write(fd, chunk.constData() + done, static_cast<size_t>(chunk.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ok = false;
            else done += n;
        }
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        ::unlink(native.constData());
        throw Error(QStringLiteral("无法写入备份文件：%1").arg(to));
    }
}

}  // namespace

void backupDatabaseTo(Database& db, const QString& file) {
    if (QFileInfo(file).exists() || QFileInfo(file).isSymLink()) throw Error(QStringLiteral("备份文件已经存在：%1").arg(file));
    if (!QFileInfo(QFileInfo(file).absolutePath()).isDir())
        throw Error(QStringLiteral("备份文件夹不存在：%1").arg(QFileInfo(file).absolutePath()));
    if (db.onServer()) {
        // The server's own dump (custom format, a consistent snapshot while others keep working),
        // first into a file of our own beside the backup, then into the new backup file.
        QTemporaryFile temp(QFileInfo(file).absolutePath() + QStringLiteral("/.backup-XXXXXX"));
        if (!temp.open()) throw Error(QStringLiteral("无法建立临时文件：%1").arg(QFileInfo(file).absolutePath()));
        temp.close();
        servertools::dump(db.filePath(), temp.fileName());
        copyIntoNewFile(temp.fileName(), file);
        return;
    }
    // VACUUM INTO writes a consistent copy while other connections keep working. It goes first
    // into a file beside the database (the private data folder), then into the new backup file,
    // which this program makes itself.
    QTemporaryFile temp(QFileInfo(db.filePath()).absolutePath() + QStringLiteral("/.backup-XXXXXX"));
    if (!temp.open()) throw Error(QStringLiteral("无法建立临时文件：%1").arg(QFileInfo(db.filePath()).absolutePath()));
    temp.close();
    db.exec(QStringLiteral("VACUUM INTO :f"), {{QStringLiteral("f"), temp.fileName()}});
    copyIntoNewFile(temp.fileName(), file);
}

QString backupDatabase(Database& db, const QString& folder, const QString& dbName, const QDateTime& at) {
    if (!DataPlace::isValidDbName(dbName)) throw Error(QStringLiteral("无效的数据库名称：%1").arg(dbName));
    if (!QFileInfo(folder).isDir()) throw Error(QStringLiteral("备份文件夹不存在：%1").arg(folder));
    const QString first = QDir(folder).filePath(backupFileName(dbName, at));
    QString file = first;
    for (int n = 2;; ++n) {
        try {
            backupDatabaseTo(db, file);
            return file;
        } catch (const DbError&) {
            throw;
        } catch (const Error&) {
            // Taken meanwhile (or before): the next suffix; anything else is a real failure.
            const QFileInfo taken(file);
            if (!(taken.exists() || taken.isSymLink()) || n > 99) throw;
        }
        file = first.chopped(4) + u'_' + QString::number(n) + QStringLiteral(".bak");
    }
}

}  // namespace kv

#include "db/dataplace.h"

#include "db/database.h"
#include "shell/passwords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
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

DataPlace DataPlace::fromEnvironment() {
    const QByteArray env = qgetenv("KV_DATA_DIR");
    if (!env.isEmpty()) return DataPlace(QString::fromLocal8Bit(env));
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return DataPlace(base + QStringLiteral("/Korvex"));
}

QString DataPlace::backupDir() const { return dir_ + QStringLiteral("/BACKUPDATA"); }

bool DataPlace::isValidDbName(const QString& dbName) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return re.match(dbName).hasMatch();
}

QString DataPlace::databasePath(const QString& dbName) const {
    if (!isValidDbName(dbName)) throw Error(QStringLiteral("无效的数据库名称：%1").arg(dbName));
    return dir_ + u'/' + dbName + QStringLiteral(".db");
}

bool DataPlace::exists(const QString& dbName) const { return QFileInfo(databasePath(dbName)).isFile(); }

void DataPlace::ensureReady(const QString& templatePath) const {
    makePrivateFolder(dir_);
    makePrivateFolder(backupDir());
    if (!exists(kMainDb)) createFromTemplate(kMainDb, templatePath, passwords::firstAdminPassword());
}

QStringList DataPlace::dataWithoutMain() const {
    QStringList found;
    if (exists(kMainDb)) return found;
    for (const QFileInfo& f : QDir(dir_).entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
        if (f.completeBaseName() != kMainDb) found << f.absoluteFilePath();
    for (const QFileInfo& f : QDir(backupDir()).entryInfoList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name))
        found << f.absoluteFilePath();
    return found;
}

DataPlace::UseLock::~UseLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the system drop the lock
}

std::unique_ptr<DataPlace::UseLock> DataPlace::takeLock(const QString& dbName, bool exclusive) const {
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

std::unique_ptr<DataPlace::UseLock> DataPlace::lockForRestore(const QString& dbName) const {
    return takeLock(dbName, true);
}

void DataPlace::createFromTemplate(const QString& dbName, const QString& templatePath,
                                   const QString& firstAdminPassword) const {
    const QString h = passwords::hash(firstAdminPassword);
    createFromTemplate(dbName, templatePath, [&h](const QString&) { return h; });
}

void DataPlace::createFromTemplate(const QString& dbName, const QString& templatePath,
                                   const std::function<QString(const QString& dlxm)>& storedPasswordOf) const {
    const QString target = databasePath(dbName);
    if (QFileInfo::exists(target)) throw Error(QStringLiteral("数据库已经存在：%1").arg(dbName));
    if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile())
        throw Error(QStringLiteral("找不到模板数据库：%1").arg(templatePath));
    const QString temp = target + QStringLiteral(".new");
    QFile::remove(temp);
    if (!QFile::copy(templatePath, temp)) throw Error(QStringLiteral("无法复制模板数据库到：%1").arg(temp));
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        auto db = Database::open(temp);
        Transaction tx(*db);
        for (const Row& u : db->select(QStringLiteral("SELECT id, dlxm FROM vm64_users WHERE kv_yhbs='1' AND (dlmm IS NULL OR dlmm='')")))
            db->exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h WHERE id=:id"),
                     {{QStringLiteral("h"), storedPasswordOf(u.text(QStringLiteral("dlxm")))}, {QStringLiteral("id"), u.id()}});
        tx.commit();
        db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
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

std::unique_ptr<Database> DataPlace::openDatabase(const QString& dbName) const {
    return Database::open(databasePath(dbName), Database::Open::MustExist);
}

QString findTemplate() {
    const QByteArray env = qgetenv("KV_TEMPLATE");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString name = QStringLiteral("Kvwxdb.template.db");
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + u'/' + name;
        if (QFileInfo::exists(beside)) return beside;
    }
#ifdef KV_TEMPLATE_BUILD_PATH
    return QStringLiteral(KV_TEMPLATE_BUILD_PATH);
#else
    return name;
#endif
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

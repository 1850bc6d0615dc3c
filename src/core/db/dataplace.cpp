#include "db/dataplace.h"

#include "db/database.h"
#include "shell/passwords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kv {

const QString DataPlace::kMainDb = QStringLiteral("Kvwxdb");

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
    if (!QDir().mkpath(dir_)) throw Error(QStringLiteral("无法建立数据文件夹：%1").arg(dir_));
    QDir().mkpath(backupDir());
    if (!exists(kMainDb)) createFromTemplate(kMainDb, templatePath, passwords::firstAdminPassword());
}

void DataPlace::createFromTemplate(const QString& dbName, const QString& templatePath,
                                   const QString& firstAdminPassword) const {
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
        const QString h = passwords::hash(firstAdminPassword);
        db->exec(QStringLiteral("UPDATE vm64_users SET dlmm=:h WHERE kv_yhbs='1' AND (dlmm IS NULL OR dlmm='')"),
                 {{QStringLiteral("h"), h}});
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

void backupDatabaseTo(Database& db, const QString& file) {
    if (QFileInfo::exists(file)) throw Error(QStringLiteral("备份文件已经存在：%1").arg(file));
    if (!QFileInfo(QFileInfo(file).absolutePath()).isDir())
        throw Error(QStringLiteral("备份文件夹不存在：%1").arg(QFileInfo(file).absolutePath()));
    // VACUUM INTO writes a consistent copy while other connections keep working.
    db.exec(QStringLiteral("VACUUM INTO :f"), {{QStringLiteral("f"), file}});
}

QString backupDatabase(Database& db, const QString& folder, const QString& dbName, const QDateTime& at) {
    if (!DataPlace::isValidDbName(dbName)) throw Error(QStringLiteral("无效的数据库名称：%1").arg(dbName));
    if (!QFileInfo(folder).isDir()) throw Error(QStringLiteral("备份文件夹不存在：%1").arg(folder));
    const QString file = QDir(folder).filePath(backupFileName(dbName, at));
    backupDatabaseTo(db, file);
    return file;
}

}  // namespace kv

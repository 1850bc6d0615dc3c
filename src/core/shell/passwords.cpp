#include "shell/passwords.h"

#include "db/error.h"

#include <QFile>
#include <QFileDevice>
#include <QStandardPaths>
#include <QtGlobal>

#include <sodium.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>
#include <utility>

namespace kv::passwords {

namespace {
std::atomic<bool> g_minimumCost{false};

void ensureSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium failed to initialise");
}
}  // namespace

void useMinimumCost(bool on) { g_minimumCost = on; }

QString hash(const QString& password) {
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops = g_minimumCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = g_minimumCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), ops, mem) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) { return stored.startsWith(QStringLiteral("$argon2")); }

bool verify(const QString& stored, const QString& typed) {
    if (stored.isEmpty()) return false;
    if (!isHash(stored)) return stored == typed;
    ensureSodium();
    const QByteArray h = stored.toLatin1();
    const QByteArray pw = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

QString defaultAdminPassword() { return QStringLiteral("admin"); }

namespace {

// A link, a folder, a device or another user's file in the password file's place.
QString notOwnFile(const QString& path) {
    return QStringLiteral("密码文件%1不是属于您自己的普通文件（它可能是一个链接、文件夹或者其他用户的文件），系统拒绝使用它。\n\n"
                          "请把它换成一个属于您自己、只有您自己可以读写（chmod 600）的普通文件后再启动本系统。")
        .arg(path);
}

// The password taken from the environment, kept here once the environment has lost it.
QString& takenFromEnvironment() {
    static QString pw;
    return pw;
}
}  // namespace

void takeEnvironmentPassword() {
    const QByteArray env = qgetenv("KV_ADMIN_PASSWORD");
    if (!env.isEmpty()) takenFromEnvironment() = QString::fromUtf8(env);
    // Gone from the environment: no program started from here (printing, calculator) inherits it.
    qunsetenv("KV_ADMIN_PASSWORD");
}

QString passwordFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/admin-password");
}

QString readPasswordFile(const QString& path) {
    // Opened without following a link at its name, and then judged by what was opened: a file
    // swapped in between a look and the opening is never read.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};  // none: the default applies
        if (errno == ELOOP) throw Error(notOwnFile(path));  // a symbolic link
        throw Error(QStringLiteral("无法读取密码文件：%1").arg(path));
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Error(QStringLiteral("无法读取密码文件：%1").arg(path));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw Error(QStringLiteral("无法读取密码文件：%1").arg(path));
    if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid()) throw Error(notOwnFile(path));
    if (st.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH))
        throw Error(QStringLiteral("密码文件%1可以被其他用户读取或修改，系统拒绝使用它。\n\n"
                                   "请把它的权限改为只有您自己可以读写（chmod 600）后再启动本系统。")
                        .arg(path));
    return QString::fromUtf8(f.readLine()).trimmed();
}

QString firstAdminPassword() {
    takeEnvironmentPassword();
    if (!takenFromEnvironment().isEmpty()) return std::exchange(takenFromEnvironment(), QString());
    const QString pw = readPasswordFile(passwordFilePath());
    return pw.isEmpty() ? defaultAdminPassword() : pw;
}

}  // namespace kv::passwords

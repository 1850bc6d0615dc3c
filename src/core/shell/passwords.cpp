#include "shell/passwords.h"

#include <QFile>
#include <QFileDevice>
#include <QStandardPaths>
#include <QtGlobal>

#include <sodium.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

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

QString firstAdminPassword() {
    const QByteArray env = qgetenv("KV_ADMIN_PASSWORD");
    if (!env.isEmpty()) return QString::fromUtf8(env);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QFile f(dir + QStringLiteral("/admin-password"));
    if (f.exists()) {
        const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (f.permissions() & others) {
            std::fprintf(stderr, "admin-password is readable by others; ignored\n");
        } else if (f.open(QIODevice::ReadOnly)) {
            const QString pw = QString::fromUtf8(f.readLine()).trimmed();
            if (!pw.isEmpty()) return pw;
        }
    }
    return defaultAdminPassword();
}

}  // namespace kv::passwords

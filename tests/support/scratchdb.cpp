#include "support/scratchdb.h"

#include "db/serverschema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <atomic>

namespace kv::test {

QString templatePath() {
    const QByteArray env = qgetenv("KV_TEMPLATE");
    return env.isEmpty() ? QStringLiteral(KV_TEMPLATE_DEFAULT) : QString::fromLocal8Bit(env);
}

QStringList schemaFiles() {
    QDir dir(QStringLiteral(KV_SCHEMA_DIR));
    QStringList out;
    for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) out << dir.filePath(f);
    return out;
}

bool onServer() { return !qEnvironmentVariableIsEmpty("KV_TEST_SERVER"); }

std::unique_ptr<Database> openDatabase(const QString& path) { return onServer() ? Database::openServer(path) : Database::open(path); }

QString serverTemplate() {
    static QString name;
    if (!name.isEmpty()) return name;
    QCryptographicHash h(QCryptographicHash::Sha1);
    QStringList inputs = schemaFiles();
    inputs << templatePath();
    for (const QString& f : inputs) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly)) h.addData(file.readAll());
    }
    h.addData(serverPreamble().toUtf8());
    const QString candidate = QStringLiteral("kv_tpl_") + QString::fromLatin1(h.result().toHex().left(12));
    auto admin = Database::openServer(QStringLiteral("postgres"));
    admin->exec(QStringLiteral("SELECT pg_advisory_lock(4242)"));
    try {
        if (admin->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), candidate}}).toInt() == 0) {
            const QString building = candidate + QStringLiteral("_new");
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
            admin->exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(building));
            {
                auto db = Database::openServer(building);
                applyServerSchema(*db, schemaFiles());
                copyCodesFromTemplate(*db, templatePath());
            }
            admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, candidate));
        }
    } catch (...) {
        admin->exec(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
        throw;
    }
    admin->exec(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
    name = candidate;
    return name;
}

namespace {
std::atomic<int> g_serverDbCounter{0};
}  // namespace

ServerScratchDb::ServerScratchDb(const QString& prefix) {
    const QString tpl = serverTemplate();
    name_ = QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++g_serverDbCounter);
    auto admin = Database::openServer(QStringLiteral("postgres"));
    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(checkedIdentifier(name_)));
    admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name_, tpl));
}

ServerScratchDb::~ServerScratchDb() {
    try {
        auto admin = Database::openServer(QStringLiteral("postgres"));
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(checkedIdentifier(name_)));
    } catch (const Error&) {
        // A database left behind goes with the throw-away cluster.
    }
}

}  // namespace kv::test

/*
 * Finds the template and schema files and opens databases for tests, with KV_TEST_SERVER deciding
 * between SQLite files and the server. ServerScratchDb clones the server's template under a name
 * of its own and drops the clone at the end.
 */
#include "support/scratchdb.h"

#include "db/dataplace.h"

#include <QCoreApplication>
#include <QDir>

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
    // Made at the first call and kept for the process; if that throws, the next call tries again.
    static const QString name = DataPlace::serverTemplate(templatePath());
    return name;
}

namespace {
std::atomic<int> g_serverDbCounter{0};
}  // namespace

ServerScratchDb::ServerScratchDb(const QString& prefix) {
    const QString tpl = serverTemplate();
    // The prefix must be lower case: PostgreSQL folds the unquoted name in the statements below,
    // while open() asks for it as written.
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

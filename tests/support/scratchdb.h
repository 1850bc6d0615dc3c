#pragma once

#include "db/database.h"

#include <QString>
#include <QStringList>

#include <memory>

// Fresh databases for tests, benchmarks and the stress driver, on either back end.
namespace kv::test {

// The built template file (KV_TEMPLATE overrides it) and the numbered schema files.
QString templatePath();
QStringList schemaFiles();

// Whether the tests run against the shop's server (KV_TEST_SERVER set, PGHOST & co. naming
// it) instead of SQLite files.
bool onServer();

// Another connection to a database made here (a file's path, or a server database's name), on
// whichever back end the tests run: what a second program or station opens.
std::unique_ptr<Database> openDatabase(const QString& path);

// The server's template database of this schema and template file: made once from the schema
// files and the template's five-stroke codes (whichever process comes first, under a lock),
// then cloned for every fresh database.
QString serverTemplate();

// A fresh database of the server cloned from serverTemplate(), named `prefix`_<pid>_<n>, and
// dropped (other connections ended) when this goes.
class ServerScratchDb {
public:
    explicit ServerScratchDb(const QString& prefix);
    ~ServerScratchDb();
    ServerScratchDb(const ServerScratchDb&) = delete;
    ServerScratchDb& operator=(const ServerScratchDb&) = delete;

    const QString& name() const { return name_; }
    std::unique_ptr<Database> open() const { return Database::openServer(name_); }

private:
    QString name_;
};

}  // namespace kv::test

/*
 * Builds the databases, data places, sessions and triggers that tests run on, either as SQLite
 * files in a temporary folder or as databases of a shared PostgreSQL server, with onServer()
 * choosing the branch. On the server an object owns a name prefix, creates its databases under it,
 * and its destructor drops whatever begins with it. Sessions stand on top: the first fills in its
 * login, and a second program copies that login and works over its own connection to the same
 * database.
 */
#include "support/fixture.h"

#include "db/serverschema.h"
#include "db/servertools.h"
#include "shell/shellrules.h"
#include "text/formats.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace kv::test {

namespace {

// Prefixes and backup names draw on this one counter; being atomic, it does not give two threads
// the same number.
std::atomic<int> g_serverDbCounter{0};

// A name prefix of this test's own on the shared server: "kvt_<process>_<n>_".
QString freshServerPrefix() {
    // The closing underscore keeps prefixes apart: process 812 gets kvt_812_1_, which does not
    // match kvt_812_12_Kvwxdb when the first is dropped.
    return QStringLiteral("kvt_%1_%2_").arg(QCoreApplication::applicationPid()).arg(++g_serverDbCounter);
}

// Drops every database whose name begins with `prefix` (connections to them are ended).
void dropServerDatabases(const QString& prefix) {
    // Destructors call this, and an exception leaving one would end the test program.
    try {
        auto admin = Database::openServer(QStringLiteral("postgres"));
        // left() compares the text as it stands, where LIKE would take each underscore as a
        // wildcard. An empty prefix would match every database, so it must be set.
        for (const Row& r : admin->select(QStringLiteral("SELECT datname FROM pg_database WHERE left(datname, :l) = :p"),
                                          {{QStringLiteral("l"), int(prefix.size())}, {QStringLiteral("p"), prefix}}))
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(checkedIdentifier(r.text(QStringLiteral("datname")))));
    } catch (const Error&) {
        // A database left behind goes with the throw-away cluster.
    }
}

}  // namespace

TempPlace::TempPlace() {
    if (!dir_.isValid()) throw Error(QStringLiteral("no temporary folder"));
    if (onServer()) {
        prefix_ = freshServerPrefix();
        place_ = std::make_unique<DataPlace>(DataPlace::server(dir_.filePath(QStringLiteral("data")), prefix_));
    } else {
        place_ = std::make_unique<DataPlace>(dir_.filePath(QStringLiteral("data")));
    }
}

TempPlace::~TempPlace() {
    if (!prefix_.isEmpty()) dropServerDatabases(prefix_);
}

TempDb::TempDb() {
    if (!dir_.isValid()) throw Error(QStringLiteral("no temporary folder"));
    if (onServer()) {
        const QString tpl = serverTemplate();
        // The main set of a place of its own (see place()).
        prefix_ = freshServerPrefix();
        path_ = prefix_ + QStringLiteral("Kvwxdb");
        auto admin = Database::openServer(QStringLiteral("postgres"));
        // Process ids come round again, so a database left by an earlier run may hold this name
        // and make CREATE fail.
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(checkedIdentifier(path_)));
        admin->exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE %2").arg(path_, tpl));
        db_ = Database::openServer(path_);
        return;
    }
    path_ = dir_.filePath(QStringLiteral("Kvwxdb.db"));
    if (!QFile::copy(templatePath(), path_)) throw Error(QStringLiteral("cannot copy the template: ") + templatePath());
    // QFile::copy carries the template's permissions over, so a read-only template would give a
    // database that cannot be written.
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db_ = Database::open(path_);
}

TempDb::~TempDb() {
    // This object's own connection closes before its database is dropped.
    db_.reset();
    if (onServer()) dropServerDatabases(prefix_);
}

std::unique_ptr<Database> TempDb::openBackup(const QString& file) const {
    if (!onServer()) return Database::open(file);
    // Starting with prefix_ puts the backup among the databases the destructor drops.
    const QString name = prefix_ + QStringLiteral("bak%1").arg(++g_serverDbCounter);
    Database::openServer(QStringLiteral("postgres"))->exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE %2").arg(checkedIdentifier(name), serverTemplate()));
    servertools::loadRows(file, name, dir());
    return Database::openServer(name);
}

DataPlace TempDb::place() const { return onServer() ? DataPlace::server(dir(), prefix_) : DataPlace(dir()); }

std::unique_ptr<Database> TempDb::openAnother() const { return openDatabase(path_); }

SessionFixture::SessionFixture(const QString& user, const QDateTime& now)
    : clock_(now), session_(tmp_.db(), tmp_.db(), clock_) {
    LoginState& s = session_.loginState();
    s.currentUser = user;
    s.currentUserKind = QStringLiteral("1");
    s.computerName = QStringLiteral("TESTPC");
    s.loginDate = fmt::loginDate(now.date());
    s.accountSetDb = QStringLiteral("Kvwxdb");
    s.accountSetName = QStringLiteral("系统帐套");
    session_.reloadSettings();
    ShellRules::refreshRights(session_);
}

SecondProgram::SecondProgram(SessionFixture& first)
    : db_(first.temp().openAnother()), session_(*db_, *db_, first.clock()) {
    session_.loginState() = first.session().login();
    session_.setLeaseHolder(holder());
    session_.reloadSettings();
    ShellRules::refreshRights(session_);
}

namespace {

void makeTrigger(Database& db, const QString& name, const QString& event, const QString& when,
                 const QString& sqliteBody, const QString& serverBody) {
    if (!onServer()) {
        db.exec(QStringLiteral("CREATE TRIGGER %1 %2%3 BEGIN %4; END")
                    .arg(checkedIdentifier(name), event, when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when,
                         sqliteBody));
        return;
    }
    // A BEFORE trigger must return the row: in a delete NEW is null, and returning null would
    // silently skip the delete.
    const bool deleting = event.contains(QStringLiteral("DELETE"), Qt::CaseInsensitive);
    db.exec(QStringLiteral("CREATE FUNCTION %1_fn() RETURNS trigger LANGUAGE plpgsql AS $kvt$ BEGIN %2; RETURN %3; END $kvt$")
                .arg(name, serverBody, deleting ? QStringLiteral("OLD") : QStringLiteral("NEW")));
    // With a condition such as "a > 1 OR b > 1" the inner brackets keep the depth test binding on
    // both halves; a direct write is at depth 0 and fires.
    db.exec(QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW%3 EXECUTE FUNCTION %1_fn()")
                .arg(name, event,
                     // Not fired again by its own writes, as SQLite's triggers are not.
                     QStringLiteral(" WHEN (pg_trigger_depth() < 1%1)").arg(when.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(when))));
}

}  // namespace

void failWrites(Database& db, const QString& name, const QString& event, const QString& message, const QString& when) {
    QString quoted = message;
    quoted.replace(u'\'', QStringLiteral("''"));
    // ABORT undoes only the failing statement and leaves SQLite's transaction open, while the
    // server's exception spoils the whole transaction until a rollback.
    makeTrigger(db, name, event, when, QStringLiteral("SELECT RAISE(ABORT, '%1')").arg(quoted),
                QStringLiteral("RAISE EXCEPTION '%1'").arg(quoted));
}

void addTrigger(Database& db, const QString& name, const QString& event, const QString& statement, const QString& when) {
    makeTrigger(db, name, event, when, statement, statement);
}

void dropTrigger(Database& db, const QString& name) {
    // CASCADE takes the trigger along with its function, so no table name is needed, which
    // PostgreSQL's DROP TRIGGER would ask for.
    if (onServer())
        db.exec(QStringLiteral("DROP FUNCTION %1_fn() CASCADE").arg(checkedIdentifier(name)));
    else
        db.exec(QStringLiteral("DROP TRIGGER %1").arg(checkedIdentifier(name)));
}

void makeShopRoles() {
    auto admin = DataPlace::openMaintenance();
    const QString make = QStringLiteral(R"(DO $r$ BEGIN
        IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kvt_shop') THEN CREATE ROLE kvt_shop NOLOGIN CREATEDB; END IF;
        IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kvt_station1') THEN CREATE ROLE kvt_station1 LOGIN IN ROLE kvt_shop; END IF;
        IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kvt_station2') THEN CREATE ROLE kvt_station2 LOGIN IN ROLE kvt_shop; END IF;
        IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kvt_outsider') THEN CREATE ROLE kvt_outsider LOGIN; END IF;
    END $r$)");
    // The block is a single statement: when it fails, none of the roles it made remain, so it is
    // run again whole.
    try {
        admin->exec(make);
    } catch (const DbError&) {
        admin->exec(make);  // another test program made one of them meanwhile: the rest now
    }
    // Takes effect at login: a station's session starts as kvt_shop, so what it creates belongs to
    // that role.
    admin->exec(QStringLiteral("ALTER ROLE kvt_station1 SET role = 'kvt_shop'"));
    admin->exec(QStringLiteral("ALTER ROLE kvt_station2 SET role = 'kvt_shop'"));
}

QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

void waitForOthers(const std::atomic<int>& ready, int expected) {
    // Returning does not tell the caller whether the others came or the time ran out.
    QDeadlineTimer deadline(30000);
    while (ready.load() < expected && !deadline.hasExpired()) QThread::yieldCurrentThread();
}

}  // namespace kv::test

#pragma once

#include "db/database.h"
#include "db/dataplace.h"
#include "shell/clock.h"
#include "shell/session.h"
#include "support/scratchdb.h"

#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace kv::test {

// A fresh database copied from the template, in its own temporary folder; on the server a
// fresh database cloned from a template database made once from the schema files.
class TempDb {
public:
    TempDb();
    ~TempDb();
    Database& db() { return *db_; }
    const QString& path() const { return path_; }
    QString dir() const { return dir_.path(); }
    // A second connection on the same file (another program, as far as SQLite can tell).
    std::unique_ptr<Database> openAnother() const;
    // The data place whose main set this database is: its folder, or on the server the
    // databases of this test's own name prefix (all dropped with it).
    DataPlace place() const;
    // A backup written by backupDatabase(), opened to be read: the file itself, or on the server
    // the dump loaded into a database of this test's own.
    std::unique_ptr<Database> openBackup(const QString& file) const;

private:
    QTemporaryDir dir_;
    QString path_;
    QString prefix_;
    std::unique_ptr<Database> db_;
};

// An empty data place of its own: a data folder "data" in a temporary folder, or on the server
// the databases of a name prefix of its own (dropped at the end).
class TempPlace {
public:
    TempPlace();
    ~TempPlace();
    const DataPlace& place() const { return *place_; }
    QString dir() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString prefix_;
    std::unique_ptr<DataPlace> place_;
};

// A fresh database with a session logged in as `user` on a fixed clock.
class SessionFixture {
public:
    explicit SessionFixture(const QString& user = QStringLiteral("admin"),
                            const QDateTime& now = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    Database& db() { return tmp_.db(); }
    Session& session() { return session_; }
    FixedClock& clock() { return clock_; }
    TempDb& temp() { return tmp_; }

private:
    TempDb tmp_;
    FixedClock clock_;
    Session session_;
};

// A second program on the database of `first`: its own connection and session under the same
// login, holding documents as a program of another computer (so only its renewals keep its
// leases alive).
class SecondProgram {
public:
    explicit SecondProgram(SessionFixture& first);
    Database& db() { return *db_; }
    Session& session() { return session_; }
    static LeaseHolder holder() { return {QStringLiteral("OTHERPC"), 4242, QStringLiteral("1")}; }

private:
    std::unique_ptr<Database> db_;
    Session session_;
};

// A trigger that makes a write fail with `message`, to see that a failure midway leaves nothing
// half done. `event` as in SQL ("BEFORE INSERT ON t", "BEFORE UPDATE OF c ON t"), `when` an
// optional condition on NEW/OLD; the same on both back ends.
void failWrites(Database& db, const QString& name, const QString& event, const QString& message,
                const QString& when = {});
// A trigger that runs `statement` (one statement, no values) before each row of `event`.
void addTrigger(Database& db, const QString& name, const QString& event, const QString& statement,
                const QString& when = {});

void dropTrigger(Database& db, const QString& name);

// The shop's roles on the throw-away server, as the README sets them up: `kvt_shop` owning the
// sets, the stations `kvt_station1` and `kvt_station2` logging in as themselves and acting as it,
// and `kvt_outsider`, a login that is no member. Made once; tests of several programs may ask at
// the same time.
void makeShopRoles();

// The message of the Error `f` throws; "" when it goes through.
QString errorOf(const std::function<void()>& f);

// Two threads meet here before they race; one that failed before it arrived must not leave the
// other spinning for ever, so the wait gives up after half a minute.
void waitForOthers(const std::atomic<int>& ready, int expected);

// Sets an environment variable (or, with no value, removes it) for one scope and puts the old
// value back.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<QByteArray>& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ~EnvVar() {
        if (old_) qputenv(name_, *old_);
        else qunsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

}  // namespace kv::test

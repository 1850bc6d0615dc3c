#include "support/fixture.h"

#include "shell/shellrules.h"
#include "text/formats.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace kv::test {

TempDb::TempDb() {
    if (!dir_.isValid()) throw Error(QStringLiteral("no temporary folder"));
    if (onServer()) {
        server_ = std::make_unique<ServerScratchDb>(QStringLiteral("kvt"));
        path_ = server_->name();
        db_ = server_->open();
        return;
    }
    path_ = dir_.filePath(QStringLiteral("Kvwxdb.db"));
    if (!QFile::copy(templatePath(), path_)) throw Error(QStringLiteral("cannot copy the template: ") + templatePath());
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db_ = Database::open(path_);
}

TempDb::~TempDb() {
    db_.reset();
    server_.reset();
}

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
    const bool deleting = event.contains(QStringLiteral("DELETE"), Qt::CaseInsensitive);
    db.exec(QStringLiteral("CREATE FUNCTION %1_fn() RETURNS trigger LANGUAGE plpgsql AS $kvt$ BEGIN %2; RETURN %3; END $kvt$")
                .arg(name, serverBody, deleting ? QStringLiteral("OLD") : QStringLiteral("NEW")));
    db.exec(QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW%3 EXECUTE FUNCTION %1_fn()")
                .arg(name, event, when.isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(when)));
}

}  // namespace

void failWrites(Database& db, const QString& name, const QString& event, const QString& message, const QString& when) {
    QString quoted = message;
    quoted.replace(u'\'', QStringLiteral("''"));
    makeTrigger(db, name, event, when, QStringLiteral("SELECT RAISE(ABORT, '%1')").arg(quoted),
                QStringLiteral("RAISE EXCEPTION '%1'").arg(quoted));
}

void addTrigger(Database& db, const QString& name, const QString& event, const QString& statement, const QString& when) {
    makeTrigger(db, name, event, when, statement, statement);
}

void dropTrigger(Database& db, const QString& name) {
    if (onServer())
        db.exec(QStringLiteral("DROP FUNCTION %1_fn() CASCADE").arg(checkedIdentifier(name)));
    else
        db.exec(QStringLiteral("DROP TRIGGER %1").arg(checkedIdentifier(name)));
}

void waitForOthers(const std::atomic<int>& ready, int expected) {
    QDeadlineTimer deadline(30000);
    while (ready.load() < expected && !deadline.hasExpired()) QThread::yieldCurrentThread();
}

}  // namespace kv::test

#include "support/fixture.h"

#include "shell/shellrules.h"
#include "text/formats.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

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

TempDb::TempDb() {
    if (!dir_.isValid()) throw Error(QStringLiteral("no temporary folder"));
    path_ = dir_.filePath(QStringLiteral("Kvwxdb.db"));
    if (!QFile::copy(templatePath(), path_)) throw Error(QStringLiteral("cannot copy the template: ") + templatePath());
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db_ = Database::open(path_);
}

std::unique_ptr<Database> TempDb::openAnother() const { return Database::open(path_); }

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

void waitForOthers(const std::atomic<int>& ready, int expected) {
    QDeadlineTimer deadline(30000);
    while (ready.load() < expected && !deadline.hasExpired()) QThread::yieldCurrentThread();
}

}  // namespace kv::test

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

std::unique_ptr<Database> TempDb::openAnother() const { return onServer() ? Database::openServer(path_) : Database::open(path_); }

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

#pragma once

#include "db/documentlease.h"
#include "shell/clock.h"
#include "shell/loginstate.h"
#include "shell/settingscache.h"
#include "text/searchcodes.h"

#include <memory>

namespace kv {

class Database;

// What a rules class needs of the running program: the connection of the current account set
// (`conn`), the one that stays on the main database (`connAll`), the login state, the settings
// cache and the clock. The shell owns it and is the only writer of login state and cache.
class Session {
public:
    // `connAll` may be the same object as `conn` (logged in to the main database).
    Session(Database& conn, Database& connAll, const Clock& clock) : conn_(&conn), connAll_(&connAll), clock_(&clock) {}

    Database& conn() const { return *conn_; }
    Database& connAll() const { return *connAll_; }
    const LoginState& login() const { return login_; }
    const SettingsCache& settings() const { return settings_; }
    const Clock& clock() const { return *clock_; }
    // Who this program is when it holds documents (tests play a second program with another).
    const LeaseHolder& leaseHolder() const { return holder_; }
    void setLeaseHolder(LeaseHolder h) { holder_ = std::move(h); }
    // The five-stroke table, read from the current account set on first use.
    const WubiTable& wubi() const;

    // --- writers: login, change of user and main window only ---
    LoginState& loginState() { return login_; }
    void repoint(Database& conn) {
        conn_ = &conn;
        wubi_ = WubiTable();
    }
    void reloadSettings();  // SettingsCache from the current account set

private:
    Database* conn_;
    Database* connAll_;
    const Clock* clock_;
    LeaseHolder holder_ = LeaseHolder::thisProcess();
    LoginState login_;
    SettingsCache settings_;
    mutable WubiTable wubi_;
};

}  // namespace kv

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

class Database;

// Who holds a document: one running program, named by its running system, its process id and a
// mark of its start: unique to each running program, also on computers cloned from one image
// (the running system includes the kernel's boot id, the start mark a random part).
struct LeaseHolder {
    QString host;     // the running system: host name, machine id and boot id, '/' between them
    qint64 pid = 0;   // the process id on that system
    QString started;  // its start after boot (clock ticks), '/', a random mark of this start

    // This program.
    static const LeaseHolder& thisProcess();
    // Whether the holder of a lease renewed at `renewed` (seconds since 1970) still lives, as a data
    // file lets `self` tell at `now`: a process of self's own running system lives while a process
    // of that id and start runs; any other holder lives while it renews its lease.
    static bool alive(const LeaseHolder& holder, qint64 renewed, const LeaseHolder& self, qint64 now);

    bool operator==(const LeaseHolder& o) const = default;
};

// The leases of open documents (table kv_xtgl_djzy): a window that shows a document number holds
// its lease for as long as it shows it, renewing it every kRenewSeconds; the commands that adopt
// a user's unfinished document or take up a stored one leave alone every document whose lease a
// live other program holds. On the server a holder lives while its connection does (a lock the
// server keeps for it; no station's clock is asked). Leases are per program: the windows of one
// program keep apart through their own window list. Every command is atomic, joining a caller's transaction.
class DocumentLease {
public:
    static constexpr int kRenewSeconds = 30;
    // A holder of another running system that has not renewed for this long is gone (data files).
    static constexpr int kExpireSeconds = 180;

    DocumentLease(Database& db, LeaseHolder holder);

    // Takes the lease of `number` (or renews it when the holder has it already). False, with
    // nothing changed, when a live other holder has it.
    bool take(const QString& number);
    // As take, but a lease of a live other holder throws Error ("单据【…】正在其他电脑（…）上使用，
    // 不能打开！").
    void claim(const QString& number);
    // Gives the lease of `number` back (only when this holder has it).
    void release(const QString& number);
    // Removes the lease of a document that no longer exists under its number (adopted or
    // deleted), whoever held it; callers check heldByOther first.
    void forget(const QString& number);
    // The live other holder of `number`, if any.
    std::optional<LeaseHolder> heldByOther(const QString& number);
    // The numbers whose leases live other holders have.
    QStringList heldByOthers();

private:
    Database& db_;
    LeaseHolder self_;
};

}  // namespace kv

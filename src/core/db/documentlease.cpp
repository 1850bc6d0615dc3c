#include "db/documentlease.h"

#include "db/database.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QUuid>
#include <QtEndian>

namespace kv {

namespace {

#ifdef Q_OS_LINUX
// The start time of a process in clock ticks after boot (field 22 of /proc/<pid>/stat); "" when
// no such process runs.
QString linuxStartMark(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray stat = f.readAll();
    // The command name (field 2) is in brackets and may hold spaces: count after its end.
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0) return {};
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}
#endif

// The kernel's mark of this boot: a system cloned from the same image, or this one after a
// restart, has another.
QString bootId() {
#ifdef Q_OS_LINUX
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (f.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromLatin1(f.readAll()).trimmed();
        if (!id.isEmpty()) return id;
    }
#endif
    // Without one no other program counts as being of this running system.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

LeaseHolder holderOf(const Row& r) {
    return {r.text(QStringLiteral("zy_host")), r.value(QStringLiteral("zy_pid")).toLongLong(), r.text(QStringLiteral("zy_start"))};
}

qint64 nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

// The computer's name, as users are told.
QString computerOf(const LeaseHolder& h) { return h.host.section(u'/', 0, 0); }

// On the server no station's clock is asked whether a holder lives: the server itself keeps a
// lock for each holder, a session lock that the holder's connection takes with its first lease and
// that the server drops when that connection ends: the program ends or crashes, or its computer is
// switched off or cut from the network and stops answering the server's keepalive probes (see
// Database::openServer). A holder lives while its lock is held. The lock is of the two-number kind
// (the one writing transactions take is of the one-number kind), the numbers made from the holder's
// name, which is unique to each running program.
struct ServerKey {
    qint32 first, second;
    // As the server lists them (pg_locks: classid, objid).
    qint64 listedFirst() const { return quint32(first); }
    qint64 listedSecond() const { return quint32(second); }
    qint64 listed() const { return (listedFirst() << 32) | listedSecond(); }
};

ServerKey serverKey(const LeaseHolder& h) {
    const QByteArray name = (h.host + u'\n' + QString::number(h.pid) + u'\n' + h.started).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(name, QCryptographicHash::Sha256);
    return {qFromBigEndian<qint32>(digest.constData()), qFromBigEndian<qint32>(digest.constData() + 4)};
}

// The session locks of that kind that connections to this database hold now.
QSet<qint64> serverKeysHeld(Database& db) {
    QSet<qint64> out;
    for (const Row& r : db.select(QStringLiteral(
             "SELECT classid::bigint AS k1, objid::bigint AS k2 FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 2 "
             "AND granted AND database = (SELECT oid FROM pg_database WHERE datname = current_database())")))
        out.insert((r.value(QStringLiteral("k1")).toLongLong() << 32) | r.value(QStringLiteral("k2")).toLongLong());
    return out;
}

}  // namespace

const LeaseHolder& LeaseHolder::thisProcess() {
    static const LeaseHolder self = [] {
        LeaseHolder h;
        const QByteArray machine = QSysInfo::machineUniqueId();
        h.host = QSysInfo::machineHostName() + u'/' + QString::fromLatin1(machine) + u'/' + bootId();
        h.pid = QCoreApplication::applicationPid();
#ifdef Q_OS_LINUX
        h.started = linuxStartMark(h.pid);
#endif
        if (h.started.isEmpty()) h.started = QString::number(QDateTime::currentMSecsSinceEpoch());
        h.started += u'/' + QString::number(QRandomGenerator::system()->generate64(), 16);
        return h;
    }();
    return self;
}

bool LeaseHolder::alive(const LeaseHolder& holder, qint64 renewed, const LeaseHolder& self, qint64 now) {
    if (holder == self) return true;
#ifdef Q_OS_LINUX
    // On our own running system the process table tells at once.
    if (holder.host == self.host) {
        const QString start = holder.started.section(u'/', 0, 0);
        return !start.isEmpty() && linuxStartMark(holder.pid) == start;
    }
#endif
    return now - renewed <= DocumentLease::kExpireSeconds;
}

DocumentLease::DocumentLease(Database& db, LeaseHolder holder) : db_(db), self_(std::move(holder)) {}

namespace {

// On the server: marks `self` as running, by its lock on this connection.
void markRunning(Database& db, const LeaseHolder& self) {
    if (!db.onServer()) return;
    // Taken once per connection (the server counts a lock taken twice): only when this session
    // does not hold it yet. Another connection of this same program may hold it already; it tells
    // the same.
    const ServerKey k = serverKey(self);
    db.exec(QStringLiteral("SELECT pg_try_advisory_lock(:a, :b) WHERE NOT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' "
                            "AND objsubid = 2 AND pid = pg_backend_pid() AND classid::bigint = :la AND objid::bigint = :lb)"),
             {{QStringLiteral(":a"), k.first},
              {QStringLiteral(":b"), k.second},
              {QStringLiteral(":la"), k.listedFirst()},
              {QStringLiteral(":lb"), k.listedSecond()}});
}

// Whether `holder` of a lease renewed at `renewed` runs, as `self` can tell.
bool runs(Database& db, const LeaseHolder& holder, qint64 renewed, const LeaseHolder& self) {
    if (holder == self) return true;
    if (!db.onServer()) return LeaseHolder::alive(holder, renewed, self, nowSeconds());
    return serverKeysHeld(db).contains(serverKey(holder).listed());
}

}  // namespace

std::optional<LeaseHolder> DocumentLease::heldByOther(const QString& number) {
    const auto r = db_.selectOne(QStringLiteral("SELECT zy_host, zy_pid, zy_start, zy_renewed FROM kv_xtgl_djzy WHERE vm_dh = :n"),
                                 {{QStringLiteral(":n"), number.trimmed()}});
    if (!r) return std::nullopt;
    const LeaseHolder h = holderOf(*r);
    if (h == self_ || !runs(db_, h, r->value(QStringLiteral("zy_renewed")).toLongLong(), self_)) return std::nullopt;
    return h;
}

bool DocumentLease::take(const QString& number) {
    const QString n = number.trimmed();
    if (n.isEmpty()) return true;
    markRunning(db_, self_);
    Transaction tx(db_);
    if (heldByOther(n)) return false;
    // The renewal time is the holder's own clock; on the server nobody reads it.
    const Params p{{QStringLiteral(":n"), n},
                   {QStringLiteral(":host"), self_.host},
                   {QStringLiteral(":pid"), self_.pid},
                   {QStringLiteral(":start"), self_.started},
                   {QStringLiteral(":at"), nowSeconds()}};
    if (db_.exec(QStringLiteral("UPDATE kv_xtgl_djzy SET zy_host = :host, zy_pid = :pid, zy_start = :start, zy_renewed = :at "
                                "WHERE vm_dh = :n"),
                 p) == 0)
        db_.exec(QStringLiteral("INSERT INTO kv_xtgl_djzy (vm_dh, zy_host, zy_pid, zy_start, zy_renewed) VALUES (:n, :host, :pid, :start, :at)"),
                 p);
    tx.commit();
    return true;
}

void DocumentLease::claim(const QString& number) {
    Transaction tx(db_);
    if (const auto other = heldByOther(number))
        throw Error(QStringLiteral("单据【%1】正在其他电脑（%2）上使用，不能打开！").arg(number.trimmed(), computerOf(*other)));
    take(number);
    tx.commit();
}

void DocumentLease::release(const QString& number) {
    db_.exec(QStringLiteral("DELETE FROM kv_xtgl_djzy WHERE vm_dh = :n AND zy_host = :host AND zy_pid = :pid AND zy_start = :start"),
             {{QStringLiteral(":n"), number.trimmed()},
              {QStringLiteral(":host"), self_.host},
              {QStringLiteral(":pid"), self_.pid},
              {QStringLiteral(":start"), self_.started}});
}

void DocumentLease::forget(const QString& number) {
    db_.exec(QStringLiteral("DELETE FROM kv_xtgl_djzy WHERE vm_dh = :n"), {{QStringLiteral(":n"), number.trimmed()}});
}

QStringList DocumentLease::heldByOthers() {
    QStringList out;
    const qint64 now = nowSeconds();
    QSet<qint64> held;
    if (db_.onServer()) held = serverKeysHeld(db_);
    for (const Row& r : db_.select(QStringLiteral("SELECT vm_dh, zy_host, zy_pid, zy_start, zy_renewed FROM kv_xtgl_djzy"))) {
        const LeaseHolder h = holderOf(r);
        if (h == self_) continue;
        const bool lives = db_.onServer() ? held.contains(serverKey(h).listed())
                                          : LeaseHolder::alive(h, r.value(QStringLiteral("zy_renewed")).toLongLong(), self_, now);
        if (lives) out << r.text(QStringLiteral("vm_dh"));
    }
    return out;
}

}  // namespace kv
